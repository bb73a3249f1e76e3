#include "space/asmlist.h"

#include "common/exceptions.h"

namespace Vosmek::Vosmek2D
{

void AsmList::add(int idx, int dof, double coef)
{
    if (!(cnt < V2D_MAX_LOCAL_BASIS_SIZE - 1))
        throw Exceptions::Exception("Failed assertion: %s in %s (%d)",
                                    "cnt < V2D_MAX_LOCAL_BASIS_SIZE - 1", "src/asmlist", __LINE__);
    this->idx[cnt] = idx;
    this->dof[cnt] = dof;
    this->coef[cnt] = coef;
    cnt++;
}

} // namespace Vosmek::Vosmek2D
