#pragma once

#include "quadrature/quad.h"

#include <array>
#include <vector>

namespace Vosmek::Vosmek2D::Views
{

/// The points at which the orderizer places the vertices of an element's order picture, offered
/// as a quadrature so that a reference map gives their physical coordinates, with the triangles
/// and the edge segments that connect them.
///
/// Every point's third entry (a weight elsewhere) is its region: 0 to 3 the order of that edge,
/// 4 the element's (horizontal) order, 5 its vertical order; point 0, the label anchor, has
/// region -1. Orders 0 and 1 hold the same table. Read-only once built.
class OrderPointSet : public Quad2D
{
public:
    /// A triangle: three point numbers.
    using Triangle = std::array<int, 3>;
    /// An edge segment: two point numbers and the element edge it lies on.
    using EdgeSegment = std::array<int, 3>;

    /// Regions of the points.
    static constexpr int anchor_region = -1;
    static constexpr int horizontal_region = 4;
    static constexpr int vertical_region = 5;

    /// The most points a table holds (the detailed quadrilateral).
    static constexpr int max_points = 77;

    /// @param detailed false: the picture without edge bands, one triangle per triangle element
    /// and four per quadrilateral (those on edges 0 and 2 showing the horizontal order, the
    /// others the vertical one); true: a band of width 0.15 along every edge shows that edge's
    /// order, the inside the element's order(s).
    explicit OrderPointSet(bool detailed);
    OrderPointSet(const OrderPointSet&) = delete;
    OrderPointSet& operator=(const OrderPointSet&) = delete;
    ~OrderPointSet() = default;

    const std::vector<Triangle>& get_triangles(int mode) const { return triangles[mode]; }
    const std::vector<EdgeSegment>& get_edge_segments(int mode) const { return segments[mode]; }

private:
    void build_simple();
    void build_detailed();
    void add_point(int mode, double x, double y, int region);

    double3 storage[2][max_points];
    const double3* tables[2][2];
    int sizes[2][2] = {{0, 0}, {0, 0}};
    std::vector<Triangle> triangles[2];
    std::vector<EdgeSegment> segments[2];
};

/// The two process-wide instances, read-only.
extern const OrderPointSet order_point_set_simple;
extern const OrderPointSet order_point_set_detailed;

} // namespace Vosmek::Vosmek2D::Views
