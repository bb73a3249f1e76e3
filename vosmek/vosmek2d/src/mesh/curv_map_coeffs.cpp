// The projection of curved element maps onto the H1 shape functions (CurvMap coefficients).

#include "common/dense.h"
#include "mesh/curved.h"
#include "mesh/element.h"
#include "mesh/internal_check.h"
#include "mesh/refmap.h"
#include "quadrature/quad.h"
#include "shapeset/shapeset_h1.h"

#include <vector>

namespace Vosmek::Vosmek2D
{

namespace
{

const double reference_vertices[2][4][2] = {{{-1, -1}, {1, -1}, {-1, 1}, {0, 0}},
                                            {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};

/// The shapeset whose functions the coefficients multiply.
const H1ShapesetJacobi& curve_shapeset()
{
    static const H1ShapesetJacobi shapeset;
    return shapeset;
}

/// Key of the bubbles of an element of `order` in every direction.
int bubble_key(int order, int mode)
{
    return mode == 0 ? order : order * 32 + order;
}

/// A dense symmetric matrix with its Cholesky factor (as `choldc` leaves it).
struct GramMatrix {
    int size = 0;
    std::vector<std::vector<double>> entries; ///< the matrix itself
    std::vector<std::vector<double>> factor;  ///< factor below the diagonal
    std::vector<double> diagonal;             ///< the factor's diagonal

    void factorize()
    {
        factor = entries;
        diagonal.assign(size, 0.0);
        std::vector<double*> rows(size);
        for (int i = 0; i < size; i++)
            rows[i] = factor[i].data();
        choldc(rows.data(), size, diagonal.data());
    }

    /// Solves with the leading n x n block of the factor (the factor of the leading block).
    void solve_leading(int n, const double* rhs, double* x) const
    {
        std::vector<const double*> rows(n);
        for (int i = 0; i < n; i++)
            rows[i] = factor[i].data();
        cholsl(rows.data(), n, diagonal.data(), rhs, x);
    }
};

/// Gram matrices of the edge functions (Lobatto l_2 .. l_p on [-1, 1]) and of the bubbles of the
/// highest order of each element kind, built once.
struct CurvMapTables {
    GramMatrix edge;
    GramMatrix bubble[2];
    const int* bubble_list[2] = {nullptr, nullptr};
    /// Per mode: the value of every shape function (row) at every point of the highest-order
    /// volume table (column); the same for every element.
    std::vector<std::vector<double>> values[2];

    CurvMapTables()
    {
        const Shapeset& shapeset = curve_shapeset();
        const int p = shapeset.get_max_order();

        for (int mode = 0; mode < 2; mode++) {
            const int mo = g_quad_2d_std.get_max_order(mode);
            const int np = g_quad_2d_std.get_num_points(mo, mode);
            const double3* pt = g_quad_2d_std.get_points(mo, mode);
            values[mode].assign(shapeset.get_max_index(mode) + 1, std::vector<double>(np));
            for (int index = 0; index <= shapeset.get_max_index(mode); index++)
                for (int j = 0; j < np; j++)
                    values[mode][index][j] =
                        shapeset.get_fn_value(index, pt[j][0], pt[j][1], 0, mode);
        }

        edge.size = p - 1;
        edge.entries.assign(edge.size, std::vector<double>(edge.size, 0.0));
        for (int i = 0; i < edge.size; i++)
            for (int j = i; j < edge.size; j++) {
                int order = i + j + 4;
                const double2* pt = g_quad_1d_std.get_points(order);
                double sum = 0.0;
                for (int k = 0; k < g_quad_1d_std.get_num_points(order); k++)
                    sum += pt[k][1] * lobatto_fn(i + 2, pt[k][0]) * lobatto_fn(j + 2, pt[k][0]);
                edge.entries[i][j] = edge.entries[j][i] = sum;
            }
        edge.factorize();

        for (int mode = 0; mode < 2; mode++) {
            int key = bubble_key(p, mode);
            GramMatrix& g = bubble[mode];
            g.size = shapeset.get_num_bubbles(key, mode);
            bubble_list[mode] = shapeset.get_bubble_indices(key, mode);
            const int* list = bubble_list[mode];
            g.entries.assign(g.size, std::vector<double>(g.size, 0.0));
            for (int i = 0; i < g.size; i++)
                for (int j = i; j < g.size; j++) {
                    int oi = shapeset.get_order(list[i], mode),
                        oj = shapeset.get_order(list[j], mode);
                    int order = (mode == 0)
                                    ? oi + oj
                                    : std::max((oi & 31) + (oj & 31), (oi >> 5) + (oj >> 5));
                    const double3* pt = g_quad_2d_std.get_points(order, mode);
                    double sum = 0.0;
                    for (int k = 0; k < g_quad_2d_std.get_num_points(order, mode); k++)
                        sum += pt[k][2] *
                               shapeset.get_fn_value(list[i], pt[k][0], pt[k][1], 0, mode) *
                               shapeset.get_fn_value(list[j], pt[k][0], pt[k][1], 0, mode);
                    g.entries[i][j] = g.entries[j][i] = sum;
                }
            g.factorize();
        }
    }
};

const CurvMapTables& curv_map_tables()
{
    static const CurvMapTables tables;
    return tables;
}

} // namespace

void CurvMap::update_refmap_coeffs(Element* e)
{
    const Shapeset& shapeset = curve_shapeset();
    const int mode = e->get_mode();
    const int nvert = static_cast<int>(e->nvert);
    // The edge projection works in buffers of 15 points and 10 functions.
    internal_check(g_quad_1d_std.get_num_points(g_quad_1d_std.get_max_order()) <= 15 &&
                       order - 1 <= 10,
                   "np <= 15 && ne <= 10", "curved", __LINE__);
    if (order < 1 || order > shapeset.get_max_order())
        throw Exceptions::Exception("A curved map of order %d is not supported (orders 1 to %d).",
                                    order, shapeset.get_max_order());
    const int nb = shapeset.get_num_bubbles(bubble_key(order, mode), mode);
    coefficient_count = nvert * order + nb;
    coefficients.assign(coefficient_count, {0.0, 0.0});

    const Element* working = geometry_element(e, transform_m, transform_t);
    for (int i = 0; i < nvert; i++)
        coefficients[i] = {e->vn[i]->x, e->vn[i]->y};
    const Curve* const* working_curves = working->cm->curves;
    for (int edge = 0; edge < nvert; edge++)
        project_edge(working, edge, working_curves);
    project_bubbles(working, working_curves);

    // Sons take the order of their top-level ancestor when they are made.
    if (top_level)
        RefMap::set_element_iro_cache(e);
}

void CurvMap::project_edge(const Element* e, int edge, const Curve* const* curves)
{
    const int max_order = g_quad_1d_std.get_max_order();
    const int np = g_quad_1d_std.get_num_points(max_order);
    const double2* pt = g_quad_1d_std.get_points(max_order);
    const int ne = order - 1;
    internal_check(np <= 15 && ne <= 10, "np <= 15 && ne <= 10", "curved", __LINE__);
    if (ne <= 0)
        return;

    const int mode = e->get_mode();
    const int nvert = static_cast<int>(e->nvert);
    const double* ra = reference_vertices[mode][edge];
    const double* rb = reference_vertices[mode][e->next_vert(edge)];
    double a[2], b[2];
    for (int k = 0; k < 2; k++) {
        a[k] = transform_m[k] * ra[k] + transform_t[k];
        b[k] = transform_m[k] * rb[k] + transform_t[k];
    }
    double fa[2], fb[2];
    map_point(e, curves, a[0], a[1], fa[0], fa[1]);
    map_point(e, curves, b[0], b[1], fb[0], fb[1]);

    // Deviation of the curved edge from its chord at the quadrature points.
    double f[15][2];
    for (int j = 0; j < np; j++) {
        double s = (pt[j][0] + 1.0) / 2.0;
        double x, y;
        map_point(e, curves, a[0] + s * (b[0] - a[0]), a[1] + s * (b[1] - a[1]), x, y);
        f[j][0] = x - (fa[0] + s * (fb[0] - fa[0]));
        f[j][1] = y - (fa[1] + s * (fb[1] - fa[1]));
    }
    for (int comp = 0; comp < 2; comp++) {
        double rhs[10], solution[10];
        for (int i = 0; i < ne; i++) {
            rhs[i] = 0.0;
            for (int j = 0; j < np; j++)
                rhs[i] += pt[j][1] * lobatto_fn(i + 2, pt[j][0]) * f[j][comp];
        }
        curv_map_tables().edge.solve_leading(ne, rhs, solution);
        for (int i = 0; i < ne; i++)
            coefficients[nvert + edge * ne + i][comp] = solution[i];
    }
}

void CurvMap::project_bubbles(const Element* e, const Curve* const* curves)
{
    const Shapeset& shapeset = curve_shapeset();
    const CurvMapTables& tables = curv_map_tables();
    const int mode = e->get_mode();
    const int nvert = static_cast<int>(e->nvert);
    const int key = bubble_key(order, mode);
    const int nb = shapeset.get_num_bubbles(key, mode);
    if (nb <= 0)
        return;
    const int* bubbles = shapeset.get_bubble_indices(key, mode);
    const int mo = g_quad_2d_std.get_max_order(mode);
    const int np = g_quad_2d_std.get_num_points(mo, mode);
    const double3* pt = g_quad_2d_std.get_points(mo, mode);

    // The curved map minus the vertex and edge part of the approximation so far.
    std::vector<double> residual[2] = {std::vector<double>(np), std::vector<double>(np)};
    for (int j = 0; j < np; j++)
        map_point(e, curves, transform_m[0] * pt[j][0] + transform_t[0],
                  transform_m[1] * pt[j][1] + transform_t[1], residual[0][j], residual[1][j]);
    auto subtract = [&](int index, const std::array<double, 2>& c) {
        const std::vector<double>& v = tables.values[mode][index];
        for (int j = 0; j < np; j++) {
            residual[0][j] -= c[0] * v[j];
            residual[1][j] -= c[1] * v[j];
        }
    };
    for (int i = 0; i < nvert; i++)
        subtract(shapeset.get_vertex_index(i, mode), coefficients[i]);
    for (int edge = 0; edge < nvert; edge++)
        for (int k = 2; k <= order; k++)
            subtract(shapeset.get_edge_index(edge, 0, k, mode),
                     coefficients[nvert + edge * (order - 1) + (k - 2)]);

    // The bubbles of this order in the Gram matrix of the highest order.
    std::vector<int> position(nb, -1);
    bool leading = true;
    for (int b = 0; b < nb; b++) {
        for (int k = 0; k < tables.bubble[mode].size; k++)
            if (tables.bubble_list[mode][k] == bubbles[b])
                position[b] = k;
        internal_check(position[b] >= 0, "bubble of the order among the highest order's", "curved",
                       __LINE__);
        leading = leading && position[b] == b;
    }
    // Quadrilateral bubble lists of lower orders are no leading part of the highest order's list;
    // their Gram matrix is taken out of the full one and factorised here.
    GramMatrix own;
    if (!leading) {
        own.size = nb;
        own.entries.assign(nb, std::vector<double>(nb));
        for (int r = 0; r < nb; r++)
            for (int c = 0; c < nb; c++)
                own.entries[r][c] = tables.bubble[mode].entries[position[r]][position[c]];
        own.factorize();
    }
    const GramMatrix& gram = leading ? tables.bubble[mode] : own;

    std::vector<double> rhs(nb), solution(nb);
    for (int comp = 0; comp < 2; comp++) {
        for (int b = 0; b < nb; b++) {
            const std::vector<double>& v = tables.values[mode][bubbles[b]];
            rhs[b] = 0.0;
            for (int j = 0; j < np; j++)
                rhs[b] += pt[j][2] * v[j] * residual[comp][j];
        }
        gram.solve_leading(nb, rhs.data(), solution.data());
        for (int b = 0; b < nb; b++)
            coefficients[nvert * order + b][comp] = solution[b];
    }
}

} // namespace Vosmek::Vosmek2D
