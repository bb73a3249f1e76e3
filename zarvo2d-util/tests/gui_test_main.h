#pragma once

// The entry point of a test program whose tests need widgets: one QApplication for all tests.
// Include it in exactly one source of the program.

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
