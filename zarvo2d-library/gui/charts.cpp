/*
 * Fetches the charts library's function table once and returns it on every call.
 */
#include "gui/chart_functions.h"
#include "util/module_path.h"

const ChartFunctions& charts()
{
    static const ChartFunctions* table = moduleFunctionTable<ChartFunctions>(
        "libzarvo2d_charts.so", ZARVO_CHART_FUNCTIONS, "charts");
    return *table;
}
