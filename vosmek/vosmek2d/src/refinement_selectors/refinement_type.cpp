/*
 * Maps a refinement's split to its son count.
 */
#include "refinement_selectors/refinement_type.h"

#include "common/exceptions.h"

namespace Vosmek::Vosmek2D
{

int refinement_sons(int split)
{
    switch (split) {
    case RefineP:
        return 1;
    case RefineH:
        return 4;
    case RefineAnisoH:
    case RefineAnisoV:
        return 2;
    // The parameter is a plain int, so values outside the enum can reach this.
    default:
        throw Exceptions::Exception("Invalid refinement type %d", split);
    }
}

} // namespace Vosmek::Vosmek2D
