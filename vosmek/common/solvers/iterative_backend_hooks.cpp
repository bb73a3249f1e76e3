/*
 * Keeps the hooks in a function-local static, constructed on the first call.
 */
#include "common/solvers/iterative_backend_hooks.h"

namespace Vosmek::Solvers
{

IterativeBackendHooks& iterative_backend_hooks()
{
    static IterativeBackendHooks hooks;
    return hooks;
}

} // namespace Vosmek::Solvers
