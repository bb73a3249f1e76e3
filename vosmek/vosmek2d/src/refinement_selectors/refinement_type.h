#pragma once

namespace Vosmek::Vosmek2D
{

/// How an element is refined: the `split` of a refinement record or a candidate.
enum RefinementType {
    /// The element keeps its shape and takes a new order (one son: the element itself).
    RefineP = 0,
    /// Four sons (isotropic split).
    RefineH = 1,
    /// Two sons, the bottom and top halves of a quadrilateral (sons 0 and 1).
    RefineAnisoH = 2,
    /// Two sons, the left and right halves of a quadrilateral (sons 2 and 3).
    RefineAnisoV = 3
};

/// @return the number of sons of a refinement: 1, 4, 2, 2.
/// @throws Exceptions::Exception "Invalid refinement type %d" for any other value.
int refinement_sons(int split);

} // namespace Vosmek::Vosmek2D
