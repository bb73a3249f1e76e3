/*
 * Loads the exchange library's function table once and hands out that same table thereafter.
 */
#include "util/exchange_functions.h"
#include "util/module_path.h"

const ExchangeFunctions& exchange()
{
    static const ExchangeFunctions* table = moduleFunctionTable<ExchangeFunctions>(
        "libzarvo2d_exchange.so", ZARVO_EXCHANGE_FUNCTIONS, "exchange");
    return *table;
}
