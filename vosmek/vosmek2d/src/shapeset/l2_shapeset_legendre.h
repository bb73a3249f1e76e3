#pragma once

#include "shapeset/shapeset.h"

namespace Vosmek::Vosmek2D
{

/// Shape functions of discontinuous (L2) spaces: scalar, orders 0 to 10, every function an
/// interior one (no vertex or edge functions, nothing is matched across element edges).
///
/// Quadrilaterals: index 11i + j is P_i(x) P_j(y), a product of Legendre polynomials, with all
/// derivative kinds 0..5; the functions are mutually orthogonal. Triangles: index 0 is the
/// constant, 1..66 the hierarchic triangle functions that the H1 shapeset also uses (vertex
/// functions, then per order the edge functions of edges 0, 1, 2 in orientation 0 and the
/// interior functions), with value and first derivatives only. An element of order 0 has the
/// constant alone; from order 1 on the vertex functions span it instead.
class L2ShapesetLegendre : public Shapeset
{
public:
    L2ShapesetLegendre();

    std::unique_ptr<Shapeset> clone() const override;
    /// @return 66 for triangles, 120 for quadrilaterals.
    int get_max_index(int mode) const override;
    SpaceType get_space_type() const override { return VOSMEK_L2_SPACE; }
    int get_id() const override { return 30; }

protected:
    L2ShapesetLegendre(const L2ShapesetLegendre& other) = default;
};

} // namespace Vosmek::Vosmek2D
