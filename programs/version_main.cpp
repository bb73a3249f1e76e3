/*
 * Prints the program's version on standard output, with no Qt application object made.
 */
#include "util/util.h"

#include <cstdio>

int main()
{
    std::printf("Zarvo2D %s\n", qPrintable(versionString()));
    return 0;
}
