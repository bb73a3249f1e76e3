#pragma once

#include "shapeset/shapeset.h"

namespace Vosmek::Vosmek2D
{

/// Shape functions of H(div)-conforming spaces on the reference quadrilateral, element orders 0
/// to 10, two components each, with first derivatives.
///
/// Each edge function carries the normal flux of one edge, -P_k(t) (orientation 0) or P_k(-t)
/// (orientation 1) along it, and has no normal component on the other edges; each interior
/// function is a Lobatto bubble in one coordinate times a Legendre polynomial in the other, in one
/// component. Indices: 0..87 edge functions 8k + 2s + o (slot s 0, 1, 2, 3 for edges 3, 1, 0, 2),
/// 88..197 functions (0, P_i(x) l_j(y)), 198..307 functions (-l_i(x) P_j(y), 0). There are no
/// vertex functions, no triangle functions and no second derivatives: evaluating on a triangle
/// throws, and a triangle element has no functions.
class HdivShapesetLegendre : public Shapeset
{
public:
    HdivShapesetLegendre();

    std::unique_ptr<Shapeset> clone() const override;
    /// @return 149 for triangles (which hold no functions), 307 for quadrilaterals.
    int get_max_index(int mode) const override;
    SpaceType get_space_type() const override { return VOSMEK_HDIV_SPACE; }
    int get_id() const override { return 20; }

protected:
    HdivShapesetLegendre(const HdivShapesetLegendre& other) = default;
};

} // namespace Vosmek::Vosmek2D
