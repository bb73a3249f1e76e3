#pragma once

#include "shapeset/shapeset.h"

namespace Vosmek::Vosmek2D
{

/// The shapeset of continuous (H1) scalar approximations, orders 1 to 10, hierarchic.
///
/// Triangles (78 functions, indices 0..77): the vertex functions 0, 1, 2, then per order p = 2..10
/// the edge functions of edges 0, 1, 2 (an odd order gives each edge two indices, orientation 0
/// then 1; an even order one index for both) followed by the p - 2 bubbles of order p.
///
/// Quadrilaterals (137 functions, indices 0..136): products +-l_i(x) l_j(y) of one-dimensional
/// Lobatto functions (l_0 = (1 - t)/2, l_1 = (1 + t)/2, l_k for k >= 2 vanishing at both ends),
/// grouped by i and, inside a group, by j; an odd-order edge function takes two indices
/// (orientation 0, then 1). Orders are encoded v * 32 + h.
///
/// An edge function of order k restricts on its own edge to l_k of the edge parameter (-1 at the
/// edge's first vertex) in orientation 0 and to l_k of the reversed parameter in orientation 1,
/// and vanishes on the other edges; bubbles vanish on the whole boundary.
///
/// Every derivative kind 0..5 is provided on both modes. The tables are constant data shared by
/// every instance, so construction and cloning are cheap.
class H1ShapesetJacobi : public Shapeset
{
public:
    H1ShapesetJacobi();

    std::unique_ptr<Shapeset> clone() const override;
    /// @return 77 for triangles, 136 for quadrilaterals.
    int get_max_index(int mode) const override;
    SpaceType get_space_type() const override { return VOSMEK_H1_SPACE; }
    int get_id() const override { return 1; }

    /// The triangle entries, by derivative kind (0..5) and index (0..77). The L2 shapeset shares
    /// the orientation-0 functions: vertex v is index v, the orientation-0 edge function of edge e
    /// and order p is get_edge_index(e, 0, p, 0), and the bubbles of order p are the entries
    /// of get_bubble_indices(p, 0) from position get_num_bubbles(p - 1, 0) on.
    static const shape_fn_t* triangle_functions(int kind);

protected:
    H1ShapesetJacobi(const H1ShapesetJacobi& other) = default;
    /// Every quadrilateral function is +-l_i(x) l_j(y).
    bool evaluate_product_on_grid(int kind, int index, int component, int mode,
                                  const PointGrid& grid, double* values) const override;
    /// The i, j and sign of a quadrilateral function; no triangle function is a product.
    bool get_lobatto_product(int index, int mode, int& x_index, int& y_index,
                             int& sign) const override;
};

} // namespace Vosmek::Vosmek2D
