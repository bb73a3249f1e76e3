#include "util/log.h"

Log::Log()
{
    // Chart data cross from the calculation thread to the GUI thread by value.
    qRegisterMetaType<QVector<double>>("QVector<double>");
    qRegisterMetaType<SolverZarvo::Phase>("SolverZarvo::Phase");
    qRegisterMetaType<const FieldInfo*>("const FieldInfo*");
}
