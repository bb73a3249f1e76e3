#include "gui/chart_functions.h"
#include "util/module_path.h"

#include <QLibrary>
#include <QtGlobal>

const ChartFunctions& charts()
{
    static const ChartFunctions* table = [] {
        QLibrary library(moduleBesideLibrary("libzarvo2d_charts.so"));
        using Entry = const ChartFunctions* (*)();
        auto entry = reinterpret_cast<Entry>(library.resolve(ZARVO_CHART_FUNCTIONS));
        const ChartFunctions* found = entry ? entry() : nullptr;
        if (!found || found->version != ChartFunctions::currentVersion)
            qFatal("The charts library cannot be loaded: %s", qPrintable(library.errorString()));
        return found;
    }();
    return *table;
}
