/*
 * Throws the exception for a full assembly list, out of line from the inline add.
 */
#include "space/asmlist.h"

#include "common/exceptions.h"

namespace Vosmek::Vosmek2D
{

void AsmList::full()
{
    throw Exceptions::Exception("Failed assertion: %s in %s (%d)",
                                "cnt < V2D_MAX_LOCAL_BASIS_SIZE - 1", "src/asmlist", __LINE__);
}

} // namespace Vosmek::Vosmek2D
