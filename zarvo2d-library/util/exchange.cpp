#include "util/exchange_functions.h"
#include "util/module_path.h"

#include <QLibrary>
#include <QtGlobal>

const ExchangeFunctions& exchange()
{
    static const ExchangeFunctions* table = [] {
        QLibrary library(moduleBesideLibrary("libzarvo2d_exchange.so"));
        using Entry = const ExchangeFunctions* (*)();
        auto entry = reinterpret_cast<Entry>(library.resolve(ZARVO_EXCHANGE_FUNCTIONS));
        const ExchangeFunctions* found = entry ? entry() : nullptr;
        if (!found || found->version != ExchangeFunctions::currentVersion)
            qFatal("The exchange library cannot be loaded: %s", qPrintable(library.errorString()));
        return found;
    }();
    return *table;
}
