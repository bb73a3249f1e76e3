#pragma once

#include <memory>
#include <vector>

namespace Vosmek::Vosmek2D
{

typedef double double2[2];
typedef double double3[3];

/// Element modes: the index of every per-mode table.
constexpr int VOSMEK_MODE_TRIANGLE = 0;
constexpr int VOSMEK_MODE_QUAD = 1;

/// The largest number of points of one table of the standard quadrature (quadrilateral order 24,
/// 13 by 13 points); per-point tables of the engine are sized by it.
constexpr int V2D_MAX_POINTS = 169;

/// One-dimensional integration rules on [-1, 1], indexed by the polynomial order they integrate
/// exactly. A rule is an array of (point, weight) pairs.
class Quad1D
{
public:
    /// @return the (point, weight) pairs of the rule of this order.
    /// @throws Exceptions::Exception (failed assertion) for an order outside 0..get_max_order().
    const double2* get_points(int order) const;
    /// @return the number of pairs of the rule of this order; same check as get_points.
    int get_num_points(int order) const;
    int get_max_order() const { return max_order; }
    /// @return -1.0 for n = 0, 1.0 for n = 1.
    double get_ref_vertex(int n) const { return ref_vertices[n]; }

protected:
    Quad1D() = default;
    ~Quad1D() = default;

    const double2* const* points = nullptr;
    const int* num_points = nullptr;
    double ref_vertices[2] = {-1.0, 1.0};
    int max_order = 0;
};

/// Gauss-Legendre rules: order k has k/2 + 1 points (orders 2m and 2m + 1 share one rule), points
/// in ascending order, weights summing to 2. Orders 0 to 24 are offered. Every instance shares one
/// set of constant tables, so building one on the stack is cheap.
class Quad1DStd : public Quad1D
{
public:
    Quad1DStd();
    virtual ~Quad1DStd() = default;
};

/// Two-dimensional point tables per element mode (0 triangle, 1 quadrilateral) and table index.
/// The volume tables of orders 0..max_order come first; edge tables follow them (get_edge_points).
/// A point is an (x, y, weight) record. Read-only once built: any number of threads may share it.
class Quad2D
{
public:
    /// @return the number of points of table `order` of the mode.
    /// @throws Exceptions::Exception (failed assertion "order < num_tables[mode]").
    int get_num_points(int order, int mode) const
    {
        if (order >= num_tables[mode])
            refuse_table();
        return num_points[mode][order];
    }
    /// @return the points of table `order` (a volume order or an index from get_edge_points).
    /// @throws Exceptions::Exception (failed assertion "order < num_tables[mode]").
    const double3* get_points(int order, int mode) const
    {
        if (order >= num_tables[mode])
            refuse_table();
        return points[mode][order];
    }
    /// @return the table index of the points of `order` on edge `edge` of the mode's reference
    /// element, to be passed to get_points and get_num_points.
    /// @throws Exceptions::Exception (failed assertion) for an order outside 0..max_order[mode].
    int get_edge_points(int edge, int order, int mode) const;

    int get_max_order(int mode) const { return max_order[mode]; }
    /// Whether every volume table of the mode (orders 0..get_max_order, not the edge tables) is
    /// a grid: n x n points, point i * n + j at (x of point i * n, y of point j), as
    /// tensor-product rules lay them out.
    bool has_grid_tables(int mode) const { return grid_tables[mode]; }
    /// The order to which integration orders are clamped (limit_order).
    int get_order_limit(int mode) const { return order_limit[mode]; }
    int get_num_tables(int mode) const { return num_tables[mode]; }
    /// @return the address of the (x, y) pair of reference vertex n of the mode.
    const double* get_ref_vertex(int n, int mode) const { return ref_vertices[mode][n]; }

protected:
    Quad2D();
    ~Quad2D() = default;

    /// Throws the failed assertion of a table index beyond the mode's tables (out of line: the
    /// lookups above are inlined into every loop over points).
    [[noreturn]] static void refuse_table();

    /// Per mode, per table index: the point records.
    const double3* const* points[2] = {nullptr, nullptr};
    /// Per mode, per table index: the number of point records.
    const int* num_points[2] = {nullptr, nullptr};
    int num_tables[2] = {0, 0};
    int max_order[2] = {0, 0};
    int order_limit[2] = {0, 0};
    bool grid_tables[2] = {false, false};
    double2 ref_vertices[2][4];
};

/// The standard quadrature: Dunavant's symmetric rules of degree 1..20 on the triangle (order 0
/// uses the rule of order 1), tensor-product Gauss rules of orders 0..24 on the quadrilateral, and
/// Gauss rules on every edge of both elements. Triangle orders are clamped to 19, one below the
/// largest rule; quadrilateral orders to 24.
class Quad2DStd : public Quad2D
{
public:
    Quad2DStd();
    virtual ~Quad2DStd();
    Quad2DStd(const Quad2DStd&) = delete;
    Quad2DStd& operator=(const Quad2DStd&) = delete;

private:
    /// Builds the table of the 1-D rule of `order` mapped onto the segment from v1 to v2; the
    /// weights stay those of the 1-D rule.
    const double3* make_edge_table(int order, const double2& v1, const double2& v2);
    const double3* make_quad_volume_table(int order);

    std::vector<std::unique_ptr<double3[]>> owned_tables;
    std::vector<const double3*> table_pointers[2];
    std::vector<int> table_sizes[2];
};

/// Points of a rule that lie on a grid: point i * x_stride + j * y_stride at (x[i], y[j]), for i
/// below nx and j below ny, one of the strides 1 and the other the count of the first.
struct PointGrid {
    int nx = 0;
    int ny = 0;
    int x_stride = 0;
    int y_stride = 0;
    std::vector<double> x;
    std::vector<double> y;
};

/// @return whether the `np` points form a grid, their coordinates equal to the bit (the
/// quadrilateral rules and the edge rules do, along x or along y first); the grid in `grid`, which
/// is left as it was otherwise.
bool find_point_grid(const double3* points, int np, PointGrid& grid);

/// The process-wide standard quadratures, built when the library is loaded (1-D first).
extern const Quad1DStd g_quad_1d_std;
extern const Quad2DStd g_quad_2d_std;

} // namespace Vosmek::Vosmek2D
