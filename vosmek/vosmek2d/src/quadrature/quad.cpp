#include "quadrature/quad.h"

#include "common/exceptions.h"
#include "quadrature/dunavant_tables.h"

#include <cmath>
#include <cstring>

namespace Vosmek::Vosmek2D
{

namespace
{

/// Orders offered by the standard rules.
constexpr int quad_1d_max_order = 24;
constexpr int tri_max_order = 20;
constexpr int quad_max_order = 24;
/// Triangle orders are clamped one below the largest rule.
constexpr int tri_order_limit = 19;
constexpr int quad_order_limit = 24;

int gauss_num_points(int order)
{
    return order / 2 + 1;
}

/// The Gauss-Legendre tables of orders 0..quad_1d_max_order, computed once. The nodes are the
/// roots of P_n, found by Newton's method in extended precision from the classic initial guesses
/// cos(pi (i + 3/4) / (n + 1/2)); the weights are 2 / ((1 - x^2) P_n'(x)^2). Both are rounded to
/// double once, and mirrored so that the rule is exactly symmetric.
struct GaussTables {
    static constexpr int max_points = quad_1d_max_order / 2 + 1;
    std::unique_ptr<double2[]> rules[max_points]; // by number of points - 1
    const double2* pointers[quad_1d_max_order + 1];
    int sizes[quad_1d_max_order + 1];

    GaussTables()
    {
        for (int n = 1; n <= max_points; n++)
            rules[n - 1] = make_rule(n);
        for (int order = 0; order <= quad_1d_max_order; order++) {
            int n = gauss_num_points(order);
            pointers[order] = rules[n - 1].get();
            sizes[order] = n;
        }
    }

    static std::unique_ptr<double2[]> make_rule(int n)
    {
        using real = long double;
        const real pi = 3.141592653589793238462643383279502884L;
        std::unique_ptr<double2[]> rule(new double2[n]);
        for (int i = 0; i < (n + 1) / 2; i++) {
            real x = std::cos(pi * (i + 0.75L) / (n + 0.5L));
            real dp = 0;
            for (int iter = 0; iter < 100; iter++) {
                // P_n(x) (in p1) and P_(n-1)(x) (in p0) by the three-term recurrence.
                real p0 = 1, p1 = x;
                for (int k = 2; k <= n; k++) {
                    real p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
                    p0 = p1;
                    p1 = p2;
                }
                dp = n * (x * p1 - p0) / (x * x - 1);
                real dx = p1 / dp;
                x -= dx;
                if (std::fabs(dx) < 1e-19L)
                    break;
            }
            real w = 2 / ((1 - x * x) * dp * dp);
            // x is the i-th largest root: store it ascending, with its mirror image.
            rule[n - 1 - i][0] = static_cast<double>(x);
            rule[n - 1 - i][1] = static_cast<double>(w);
            rule[i][0] = -static_cast<double>(x);
            rule[i][1] = static_cast<double>(w);
        }
        if (n % 2 == 1)
            rule[n / 2][0] = 0.0;
        return rule;
    }
};

const GaussTables& gauss_tables()
{
    static const GaussTables tables;
    return tables;
}

} // namespace

const double2* Quad1D::get_points(int order) const
{
    VOSMEK_ASSERT(order >= 0 && order <= max_order);
    return points[order];
}

int Quad1D::get_num_points(int order) const
{
    VOSMEK_ASSERT(order >= 0 && order <= max_order);
    return num_points[order];
}

Quad1DStd::Quad1DStd()
{
    const GaussTables& tables = gauss_tables();
    points = tables.pointers;
    num_points = tables.sizes;
    max_order = quad_1d_max_order;
}

Quad2D::Quad2D()
{
    for (auto& mode : ref_vertices)
        for (auto& vertex : mode)
            vertex[0] = vertex[1] = 0.0;
}

bool find_point_grid(const double3* points, int np, PointGrid& grid)
{
    if (np <= 0)
        return false;
    // Bits, not values: 0 and -0 are different points to a function with a signed zero there.
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    // Along y first when the second point shares the first one's x, along x first otherwise: the
    // first line holds the points up to the first that leaves its coordinate.
    const int across = np > 1 && same(points[1][0], points[0][0]) ? 0 : 1;
    int line = 1;
    while (line < np && same(points[line][across], points[0][across]))
        line++;
    if (np % line != 0)
        return false;
    const int lines = np / line;
    // Point l * line + k lies on line l at position k.
    for (int l = 0; l < lines; l++)
        for (int k = 0; k < line; k++)
            if (!same(points[l * line + k][across], points[l * line][across]) ||
                !same(points[l * line + k][1 - across], points[k][1 - across]))
                return false;
    std::vector<double> by_line(lines), along(line);
    for (int l = 0; l < lines; l++)
        by_line[l] = points[l * line][across];
    for (int k = 0; k < line; k++)
        along[k] = points[k][1 - across];
    if (across == 0) {
        grid.nx = lines;
        grid.ny = line;
        grid.x_stride = line;
        grid.y_stride = 1;
        grid.x = std::move(by_line);
        grid.y = std::move(along);
    } else {
        grid.nx = line;
        grid.ny = lines;
        grid.x_stride = 1;
        grid.y_stride = line;
        grid.x = std::move(along);
        grid.y = std::move(by_line);
    }
    return true;
}

void Quad2D::refuse_table()
{
    throw Exceptions::Exception("Failed assertion: %s in %s (%d)", "order < num_tables[mode]",
                                __FILE__, __LINE__);
}

int Quad2D::get_edge_points(int edge, int order, int mode) const
{
    VOSMEK_ASSERT(order >= 0 && order <= max_order[mode]);
    return max_order[mode] + 1 + (3 + mode) * order + edge;
}

Quad2DStd::Quad2DStd()
{
    static const double2 tri_vertices[3] = {{-1, -1}, {1, -1}, {-1, 1}};
    static const double2 quad_vertices[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 3; i++) {
        ref_vertices[VOSMEK_MODE_TRIANGLE][i][0] = tri_vertices[i][0];
        ref_vertices[VOSMEK_MODE_TRIANGLE][i][1] = tri_vertices[i][1];
    }
    for (int i = 0; i < 4; i++) {
        ref_vertices[VOSMEK_MODE_QUAD][i][0] = quad_vertices[i][0];
        ref_vertices[VOSMEK_MODE_QUAD][i][1] = quad_vertices[i][1];
    }
    max_order[VOSMEK_MODE_TRIANGLE] = tri_max_order;
    max_order[VOSMEK_MODE_QUAD] = quad_max_order;
    order_limit[VOSMEK_MODE_TRIANGLE] = tri_order_limit;
    order_limit[VOSMEK_MODE_QUAD] = quad_order_limit;
    num_tables[VOSMEK_MODE_TRIANGLE] = (tri_max_order + 1) * 4;
    num_tables[VOSMEK_MODE_QUAD] = (quad_max_order + 1) * 5;

    for (int mode = 0; mode < 2; mode++) {
        table_pointers[mode].assign(num_tables[mode], nullptr);
        table_sizes[mode].assign(num_tables[mode], 0);
    }

    // Triangle: the constant Dunavant tables, then the edge tables.
    for (int k = 0; k <= tri_max_order; k++) {
        table_pointers[VOSMEK_MODE_TRIANGLE][k] = dunavant_tables[k];
        table_sizes[VOSMEK_MODE_TRIANGLE][k] = dunavant_num_points[k];
    }
    for (int k = 0; k <= tri_max_order; k++) {
        for (int e = 0; e < 3; e++) {
            int index = tri_max_order + 1 + 3 * k + e;
            table_pointers[VOSMEK_MODE_TRIANGLE][index] =
                make_edge_table(k, tri_vertices[e], tri_vertices[(e + 1) % 3]);
            table_sizes[VOSMEK_MODE_TRIANGLE][index] = gauss_num_points(k);
        }
    }

    // Quadrilateral: tensor-product volume tables and the edge tables.
    grid_tables[VOSMEK_MODE_QUAD] = true;
    for (int k = 0; k <= quad_max_order; k++) {
        int n = gauss_num_points(k);
        table_pointers[VOSMEK_MODE_QUAD][k] = make_quad_volume_table(k);
        table_sizes[VOSMEK_MODE_QUAD][k] = n * n;
        for (int e = 0; e < 4; e++) {
            int index = quad_max_order + 1 + 4 * k + e;
            table_pointers[VOSMEK_MODE_QUAD][index] =
                make_edge_table(k, quad_vertices[e], quad_vertices[(e + 1) % 4]);
            table_sizes[VOSMEK_MODE_QUAD][index] = n;
        }
    }

    for (int mode = 0; mode < 2; mode++) {
        points[mode] = table_pointers[mode].data();
        num_points[mode] = table_sizes[mode].data();
    }
}

Quad2DStd::~Quad2DStd() = default;

const double3* Quad2DStd::make_edge_table(int order, const double2& v1, const double2& v2)
{
    const double2* rule = gauss_tables().pointers[order];
    int n = gauss_num_points(order);
    std::unique_ptr<double3[]> table(new double3[n]);
    for (int i = 0; i < n; i++) {
        double t = (rule[i][0] + 1.0) * 0.5;
        table[i][0] = (1.0 - t) * v1[0] + t * v2[0];
        table[i][1] = (1.0 - t) * v1[1] + t * v2[1];
        table[i][2] = rule[i][1];
    }
    owned_tables.push_back(std::move(table));
    return owned_tables.back().get();
}

const double3* Quad2DStd::make_quad_volume_table(int order)
{
    const double2* rule = gauss_tables().pointers[order];
    int n = gauss_num_points(order);
    std::unique_ptr<double3[]> table(new double3[n * n]);
    for (int i = 0; i < n; i++) {
        for (int j = 0; j < n; j++) {
            table[i * n + j][0] = rule[i][0];
            table[i * n + j][1] = rule[j][0];
            table[i * n + j][2] = rule[i][1] * rule[j][1];
        }
    }
    owned_tables.push_back(std::move(table));
    return owned_tables.back().get();
}

const Quad1DStd g_quad_1d_std;
const Quad2DStd g_quad_2d_std;

} // namespace Vosmek::Vosmek2D
