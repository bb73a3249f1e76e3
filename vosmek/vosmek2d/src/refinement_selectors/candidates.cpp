/*
 * Maps each candidate list to a fixed name and builds candidates, whose number of sons is worked
 * out from the split at each request, not stored.
 */
#include "refinement_selectors/candidates.h"

#include "common/exceptions.h"
#include "refinement_selectors/refinement_type.h"

namespace Vosmek::Vosmek2D
{

const char* cand_list_name(int cand_list)
{
    switch (cand_list) {
    case CUSTOM:
        return "Custom";
    case P_ISO:
        return "P_ISO";
    case P_ANISO:
        return "P_ANISO";
    case H_ISO:
        return "H_ISO";
    case H_ANISO:
        return "H_ANISO";
    case HP_ISO:
        return "HP_ISO";
    case HP_ANISO_H:
        return "HP_ANISO_H";
    case HP_ANISO_P:
        return "HP_ANISO_P";
    case HP_ANISO:
        return "HP_ANISO";
    default:
        throw Exceptions::Exception("Invalid adapt type %d.", cand_list);
    }
}

Cand::Cand(int split, const int orders[4]) : split(split)
{
    // All four entries are read whatever the split, so the caller's array must hold four even for
    // a split with fewer sons.
    for (int i = 0; i < 4; i++)
        p[i] = orders[i];
}

Cand::Cand(int split, int order0, int order1, int order2, int order3) : split(split)
{
    p[0] = order0;
    p[1] = order1;
    p[2] = order2;
    p[3] = order3;
}

// Depends on the split alone, so a candidate made by the default constructor needs its split set
// first.
int Cand::get_num_sons() const
{
    // A candidate reports an unknown split in its own words, a full sentence.
    if (split < RefineP || split > RefineAnisoV)
        throw Exceptions::Exception("Invalid refinement type %d.", split);
    return refinement_sons(split);
}

} // namespace Vosmek::Vosmek2D
