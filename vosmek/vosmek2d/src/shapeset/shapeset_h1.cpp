/*
 * Builds the H1 shape functions up to order 10 on the reference triangle and quadrilateral as
 * compile-time tables and hands them to the base class. For each element kind a layout function
 * numbers the shape functions and fills the order, edge and bubble tables; templates indexed by
 * that number then yield one plain function per index and derivative kind. The constructor points
 * the base's tables at this constant data, so instances share it. Quadrilateral functions are
 * products of one-dimensional Lobatto functions, which the two overridden hooks report or use to
 * evaluate whole grids. The counts, layouts and tables depend on each other and must change
 * together.
 */
#include "shapeset/shapeset_h1.h"

#include "quadrature/quad.h"
#include "shapeset/triangle_family.h"

#include <array>
#include <cmath>
#include <utility>

namespace Vosmek::Vosmek2D
{

namespace
{

constexpr int h1_max_order = 10;
// 3 vertex functions, 3 * (5 + 2 * 4) = 39 edge functions (one for each even order, two for each
// odd one) and 1 + 2 + ... + 8 = 36 bubbles.
constexpr int tri_count = 78;
// 4 vertex functions, 4 * (5 + 2 * 4) = 52 edge functions and 9 * 9 = 81 bubbles.
constexpr int quad_count = 137;
/// Edge rows hold 2 * order + orientation for orders 0..10.
constexpr int edge_row_length = 2 * (h1_max_order + 1);
/// Quadrilateral bubble keys h * 32 + v and counts v * 32 + h for h, v up to 10 (and h up to 31
/// in the counts).
constexpr int quad_order_slots = 352;
/// Sum over the orders (h, v), 2 <= h, v <= 10, of their (h - 1)(v - 1) bubbles.
constexpr int quad_bubble_list_storage = 45 * 45;

// ---------------------------------------------------------------------------------------------
// Triangle: which function each index holds, and the index tables.

struct TriEntry {
    // The item is the vertex, the edge or the number of the bubble within its order, depending on
    // the family.
    int family, item, order, orientation;
};

struct TriLayout {
    TriEntry fn[tri_count] = {};
    int order[tri_count] = {};
    int edge[3][edge_row_length] = {};
    int bubbles[36] = {};
    int bubble_count[h1_max_order + 1] = {};
};

// Numbers the functions by rising order: vertices 0 to 2, order 2 edges 3 to 5, order 3 edges 6 to
// 11 and bubble 12, order 4 edges 13 to 15 and bubbles 16 and 17. Bubbles are therefore recorded
// by rising order, which is what lets one list serve the different element orders.
constexpr TriLayout make_tri_layout()
{
    TriLayout layout;
    int n = 0;
    for (int v = 0; v < 3; v++) {
        layout.fn[n] = {TriangleFamily::vertex_function, v, 1, 0};
        layout.order[n] = 1;
        n++;
    }
    // Orders 0 and 1 of an edge row name the vertex functions at its ends: the first vertex
    // (orientation 0) and the second one (orientation 1), and for order 1 the reverse.
    for (int e = 0; e < 3; e++) {
        layout.edge[e][0] = e;
        layout.edge[e][1] = (e + 1) % 3;
        layout.edge[e][2] = (e + 1) % 3;
        layout.edge[e][3] = e;
    }
    int nb = 0;
    for (int p = 2; p <= h1_max_order; p++) {
        for (int e = 0; e < 3; e++) {
            // Odd orders have a function for each orientation; an even order has one, whose index
            // fills both slots so that lookups need not tell the cases apart.
            if (p % 2 == 1) {
                for (int r = 0; r < 2; r++) {
                    layout.fn[n] = {TriangleFamily::edge_function, e, p, r};
                    layout.order[n] = p;
                    layout.edge[e][2 * p + r] = n;
                    n++;
                }
            } else {
                layout.fn[n] = {TriangleFamily::edge_function, e, p, 0};
                layout.order[n] = p;
                layout.edge[e][2 * p] = layout.edge[e][2 * p + 1] = n;
                n++;
            }
        }
        for (int m = 0; m <= p - 3; m++) {
            layout.fn[n] = {TriangleFamily::bubble_function, m, p, 0};
            layout.order[n] = p;
            layout.bubbles[nb++] = n;
            n++;
        }
    }
    // The running total of the p - 2 bubbles that each order adds: order 4 counts 1 + 2 = 3,
    // namely 12, 16 and 17. Orders below 3 keep the initial 0.
    for (int p = 3; p <= h1_max_order; p++)
        layout.bubble_count[p] = (p - 1) * (p - 2) / 2;
    return layout;
}

constexpr TriLayout tri_layout = make_tri_layout();

template <int Index, int Kind> double tri_entry(double x, double y)
{
    // Has to be constexpr, as its fields serve as template arguments.
    constexpr TriEntry f = tri_layout.fn[Index];
    return TriangleFamily::function<f.family, f.item, f.order, f.orientation, Kind>(x, y);
}

template <int Kind, std::size_t... I>
constexpr std::array<shape_fn_t, tri_count> make_tri_table(std::index_sequence<I...>)
{
    // The pack expands in index order, so position n of the table holds function n of the layout.
    return {{&tri_entry<static_cast<int>(I), Kind>...}};
}

constexpr std::array<shape_fn_t, tri_count> tri_functions[6] = {
    make_tri_table<0>(std::make_index_sequence<tri_count>()),
    make_tri_table<1>(std::make_index_sequence<tri_count>()),
    make_tri_table<2>(std::make_index_sequence<tri_count>()),
    make_tri_table<3>(std::make_index_sequence<tri_count>()),
    make_tri_table<4>(std::make_index_sequence<tri_count>()),
    make_tri_table<5>(std::make_index_sequence<tri_count>()),
};

// The triangle has no vertex 3; the -1 answers for it.
constexpr int tri_vertices[4] = {0, 1, 2, -1};
constexpr const int* tri_edge_rows[3] = {tri_layout.edge[0], tri_layout.edge[1],
                                         tri_layout.edge[2]};
/// Every order from 3 on lists a prefix of the one sequence of all bubbles.
constexpr const int* tri_bubble_lists[h1_max_order + 1] = {nullptr,
                                                           nullptr,
                                                           nullptr,
                                                           tri_layout.bubbles,
                                                           tri_layout.bubbles,
                                                           tri_layout.bubbles,
                                                           tri_layout.bubbles,
                                                           tri_layout.bubbles,
                                                           tri_layout.bubbles,
                                                           tri_layout.bubbles,
                                                           tri_layout.bubbles};

// ---------------------------------------------------------------------------------------------
// Quadrilateral: sign * l_i(x) l_j(y) for each index, and the index tables.

struct QuadEntry {
    int i, j, sign;
};

// Offsets and counts are keyed in opposite ways, as the base class reads them: order h = 2, v = 3
// has its offset at 67 and its count at 98.
struct QuadLayout {
    QuadEntry fn[quad_count] = {};
    int order[quad_count] = {};
    int vertex[4] = {};
    int edge[4][edge_row_length] = {};
    int bubble_storage[quad_bubble_list_storage] = {};
    int bubble_offset[quad_order_slots] = {}; // by h * 32 + v; -1 where there is no list
    int bubble_count[quad_order_slots] = {};  // by v * 32 + h
};

// l_0 and l_1 are both linear, so index 0 counts as order 1: the vertex function with i = j = 0
// gets the encoded order 1 * 32 + 1 = 33.
constexpr int at_least_one(int k)
{
    return k < 1 ? 1 : k;
}

// Numbers the functions by i, then by j. Row i = 0 takes 0 to 14 and row i = 1 takes 15 to 29, so
// vertices 0 to 3 hold the indices 0, 15, 16 and 1. The bubble lists are built last, from the
// numbers recorded on the way.
constexpr QuadLayout make_quad_layout()
{
    QuadLayout layout;
    int bubble_index[h1_max_order + 1][h1_max_order + 1] = {};
    int n = 0;
    auto add = [&](int i, int j, int sign) {
        layout.fn[n] = {i, j, sign};
        layout.order[n] = V2D_MAKE_QUAD_ORDER(at_least_one(i), at_least_one(j));
        return n++;
    };
    // An edge function of order k of edge e: odd orders give two indices, orientation 0 first.
    // Orientation 0 restricts to +l_k of the edge parameter; the parameter runs against x on
    // edge 2 and against y on edge 3, where l_k(-s) = -l_k(s) for odd k, so the product there
    // takes the sign -1.
    auto add_edge = [&](int i, int j, int e, int k) {
        if (k % 2 == 1) {
            // Order 3 on edge 3, for example, gives index 3 the sign -1 for orientation 0 and
            // index 4 the sign +1 for orientation 1.
            int sign0 = (e == 0 || e == 1) ? 1 : -1;
            layout.edge[e][2 * k] = add(i, j, sign0);
            layout.edge[e][2 * k + 1] = add(i, j, -sign0);
        } else {
            layout.edge[e][2 * k] = layout.edge[e][2 * k + 1] = add(i, j, 1);
        }
    };
    for (int i = 0; i <= h1_max_order; i++) {
        for (int j = 0; j <= h1_max_order; j++) {
            bool linear_x = i <= 1, linear_y = j <= 1;
            if (linear_x && linear_y) {
                // Vertices 0 (-1,-1), 1 (1,-1), 2 (1,1), 3 (-1,1).
                int vertex = i == 0 ? (j == 0 ? 0 : 3) : (j == 0 ? 1 : 2);
                layout.vertex[vertex] = add(i, j, 1);
            } else if (linear_x) {
                // The linear factor picks the edge: l_0(x) is 1 at x = -1, on edge 3, and l_1(x)
                // is 1 at x = 1, on edge 1. The other factor gives the order along the edge.
                add_edge(i, j, i == 0 ? 3 : 1, j);
            } else if (linear_y) {
                add_edge(i, j, j == 0 ? 0 : 2, i);
            } else {
                bubble_index[i][j] = add(i, j, 1);
            }
        }
    }
    // Edge e runs from vertex e to the next, edge 3 back to vertex 0. These slots are filled apart
    // because add_edge is called for orders from 2 on.
    for (int e = 0; e < 4; e++) {
        layout.edge[e][0] = layout.vertex[e];
        layout.edge[e][1] = layout.vertex[(e + 1) % 4];
        layout.edge[e][2] = layout.vertex[(e + 1) % 4];
        layout.edge[e][3] = layout.vertex[e];
    }
    // 0 is a real offset, that of order (2, 2), so slots without a list need another mark.
    for (int slot = 0; slot < quad_order_slots; slot++)
        layout.bubble_offset[slot] = -1;
    int stored = 0;
    // Unlike on the triangle, each order stores a list of its own, since the bubbles with i <= h
    // and j <= v form no prefix of one common sequence. Order (2, 2) stores 1 index at offset 0,
    // (2, 3) stores 2 at offset 1 and (2, 4) stores 3 at offset 3.
    for (int h = 2; h <= h1_max_order; h++) {
        for (int v = 2; v <= h1_max_order; v++) {
            layout.bubble_offset[h * 32 + v] = stored;
            layout.bubble_count[V2D_MAKE_QUAD_ORDER(h, v)] = (h - 1) * (v - 1);
            for (int i = 2; i <= h; i++)
                for (int j = 2; j <= v; j++)
                    layout.bubble_storage[stored++] = bubble_index[i][j];
        }
    }
    return layout;
}

constexpr QuadLayout quad_layout = make_quad_layout();

/// Derivative Deriv (0, 1 or 2) of the one-dimensional Lobatto function l_K at t. For K >= 2:
/// l_K = (1 - t^2)/4 phi_(K-2), l_K' = c_K P_(K-1) and l_K'' = c_K P'_(K-1) = c_K (K/2)
/// P_(K-2)^(1,1), with c_K = sqrt((2K - 1)/2) and the Legendre polynomials P_n = P_n^(0,0).
template <int K, int Deriv> [[gnu::always_inline]] inline double lobatto(double t)
{
    using ShapeJets::Jet;
    // With the second argument fixed at 1 the homogeneous polynomials reduce to ordinary ones in
    // t.
    const Jet<0> s = ShapeJets::constant<0>(t);
    const Jet<0> one = ShapeJets::constant<0>(1.0);
    if constexpr (K <= 1) {
        // l_0 = (1 - t)/2 and l_1 = (1 + t)/2: each is 1 at one end and 0 at the other.
        constexpr double slope = K == 0 ? -0.5 : 0.5;
        if constexpr (Deriv == 0)
            return 0.5 + slope * t;
        else if constexpr (Deriv == 1)
            return slope;
        else
            return 0.0;
    } else if constexpr (Deriv == 0) {
        // The factor 1 - t^2 vanishes at both ends. That keeps edge functions zero at the vertices
        // and bubbles zero on the whole boundary.
        return 0.25 * (1.0 - t * t) * ShapeJets::homogeneous_kernel<K - 2, 0>(s, one).v;
    } else if constexpr (Deriv == 1) {
        // For K = 2 this is sqrt(3/2) * t, and the branch below gives the constant sqrt(3/2).
        return std::sqrt((2 * K - 1) / 2.0) *
               ShapeJets::homogeneous_jacobi<K - 1, 0, 0, 0>(s, one).v;
    } else {
        return std::sqrt((2 * K - 1) / 2.0) * (K / 2.0) *
               ShapeJets::homogeneous_jacobi<K - 2, 1, 1, 0>(s, one).v;
    }
}

// Read the two arrays as pairs by kind: kind 3 is (2, 0), the second derivative of the x factor
// alone, and kind 5 is (1, 1), the product of both first derivatives.
constexpr int kind_x_order[6] = {0, 1, 0, 2, 0, 1};
constexpr int kind_y_order[6] = {0, 0, 1, 0, 2, 1};

/// lobatto<K, Deriv> by [Deriv][K], for the factors of the products apart.
using lobatto_fn_t = double (*)(double);

template <int Deriv, std::size_t... K>
constexpr std::array<lobatto_fn_t, h1_max_order + 1> make_lobatto_row(std::index_sequence<K...>)
{
    return {{&lobatto<static_cast<int>(K), Deriv>...}};
}

// Made from the same template that quad_entry calls, so evaluation by grid and by point follows
// the same formulas.
constexpr std::array<lobatto_fn_t, h1_max_order + 1> lobatto_functions[3] = {
    make_lobatto_row<0>(std::make_index_sequence<h1_max_order + 1>()),
    make_lobatto_row<1>(std::make_index_sequence<h1_max_order + 1>()),
    make_lobatto_row<2>(std::make_index_sequence<h1_max_order + 1>()),
};

template <int Index, int Kind> double quad_entry(double x, double y)
{
    constexpr QuadEntry f = quad_layout.fn[Index];
    return f.sign * lobatto<f.i, kind_x_order[Kind]>(x) * lobatto<f.j, kind_y_order[Kind]>(y);
}

template <int Kind, std::size_t... I>
constexpr std::array<shape_fn_t, quad_count> make_quad_table(std::index_sequence<I...>)
{
    return {{&quad_entry<static_cast<int>(I), Kind>...}};
}

constexpr std::array<shape_fn_t, quad_count> quad_functions[6] = {
    make_quad_table<0>(std::make_index_sequence<quad_count>()),
    make_quad_table<1>(std::make_index_sequence<quad_count>()),
    make_quad_table<2>(std::make_index_sequence<quad_count>()),
    make_quad_table<3>(std::make_index_sequence<quad_count>()),
    make_quad_table<4>(std::make_index_sequence<quad_count>()),
    make_quad_table<5>(std::make_index_sequence<quad_count>()),
};

constexpr const int* quad_edge_rows[4] = {quad_layout.edge[0], quad_layout.edge[1],
                                          quad_layout.edge[2], quad_layout.edge[3]};

// Turns offsets into pointers to the lists. Slots with h or v below 2 become null, which
// get_bubble_indices passes on to its caller.
constexpr std::array<const int*, quad_order_slots> make_quad_bubble_lists()
{
    std::array<const int*, quad_order_slots> lists = {};
    for (int slot = 0; slot < quad_order_slots; slot++) {
        int offset = quad_layout.bubble_offset[slot];
        lists[slot] = offset < 0 ? nullptr : quad_layout.bubble_storage + offset;
    }
    return lists;
}

constexpr std::array<const int*, quad_order_slots> quad_bubble_lists = make_quad_bubble_lists();

// ---------------------------------------------------------------------------------------------
// The tables as the base class reads them: by kind, by mode, by component.

constexpr const shape_fn_t* tri_components[6][1] = {
    {tri_functions[0].data()}, {tri_functions[1].data()}, {tri_functions[2].data()},
    {tri_functions[3].data()}, {tri_functions[4].data()}, {tri_functions[5].data()}};
// Like the triangle table, this has a single component per kind, so 0 is the one component that
// may be asked for.
constexpr const shape_fn_t* quad_components[6][1] = {
    {quad_functions[0].data()}, {quad_functions[1].data()}, {quad_functions[2].data()},
    {quad_functions[3].data()}, {quad_functions[4].data()}, {quad_functions[5].data()}};

constexpr int max_index[2] = {tri_count - 1, quad_count - 1};

} // namespace

H1ShapesetJacobi::H1ShapesetJacobi()
{
    // The quadrilateral's vertices must keep the order the layout assumes, with edge e joining
    // vertex e to the next. The fourth pair of the triangle is a filler.
    static const double ref_vertices[2][4][2] = {{{-1, -1}, {1, -1}, {-1, 1}, {0, 0}},
                                                 {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
    // Only addresses are stored, and they point at data with static lifetime, so a clone can copy
    // them without owning anything.
    for (int kind = 0; kind < 6; kind++) {
        function_tables[kind][0] = tri_components[kind];
        function_tables[kind][1] = quad_components[kind];
    }
    vertex_index_table[0] = tri_vertices;
    vertex_index_table[1] = quad_layout.vertex;
    edge_index_table[0] = tri_edge_rows;
    edge_index_table[1] = quad_edge_rows;
    bubble_index_table[0] = tri_bubble_lists;
    bubble_index_table[1] = quad_bubble_lists.data();
    bubble_count_table[0] = tri_layout.bubble_count;
    bubble_count_table[1] = quad_layout.bubble_count;
    order_table[0] = tri_layout.order;
    order_table[1] = quad_layout.order;
    for (int mode = 0; mode < 2; mode++)
        for (int v = 0; v < 4; v++)
            for (int c = 0; c < 2; c++)
                reference_vertices[mode][v][c] = ref_vertices[mode][v][c];
    max_order = h1_max_order;
    min_order = 1;
    num_components = 1;
    // Orders 0 and 1 of an edge row are vertex functions, so combinations start at 2. This value
    // also makes calculate_constrained_edge_combination subtract the straight line between the end
    // values.
    ebias = 2;
}

std::unique_ptr<Shapeset> H1ShapesetJacobi::clone() const
{
    return std::unique_ptr<Shapeset>(new H1ShapesetJacobi(*this));
}

int H1ShapesetJacobi::get_max_index(int mode) const
{
    return max_index[mode];
}

bool H1ShapesetJacobi::evaluate_product_on_grid(int kind, int index, int component, int mode,
                                                const PointGrid& grid, double* values) const
{
    // Refusing is no error: get_grid_values then goes point by point. The limits on nx and ny
    // protect the two fixed-size arrays below.
    if (mode != VOSMEK_MODE_QUAD || component != 0 || index < 0 || index >= quad_count ||
        kind < 0 || kind >= 6 || grid.nx > V2D_MAX_POINTS || grid.ny > V2D_MAX_POINTS)
        return false;
    const QuadEntry& f = quad_layout.fn[index];
    const lobatto_fn_t fx = lobatto_functions[kind_x_order[kind]][f.i];
    const lobatto_fn_t fy = lobatto_functions[kind_y_order[kind]][f.j];
    // The sign times the factor in x, then times the factor in y, as quad_entry multiplies them.
    double along_x[V2D_MAX_POINTS], along_y[V2D_MAX_POINTS];
    // A 10 by 10 grid takes 20 factor evaluations this way, against 200 point by point.
    for (int i = 0; i < grid.nx; i++)
        along_x[i] = f.sign * fx(grid.x[i]);
    for (int j = 0; j < grid.ny; j++)
        along_y[j] = fy(grid.y[j]);
    for (int i = 0; i < grid.nx; i++)
        for (int j = 0; j < grid.ny; j++)
            values[i * grid.x_stride + j * grid.y_stride] = along_x[i] * along_y[j];
    return true;
}

bool H1ShapesetJacobi::get_lobatto_product(int index, int mode, int& x_index, int& y_index,
                                           int& sign) const
{
    // On false the three outputs are left as they were, so the caller must test the result before
    // using them.
    if (mode != VOSMEK_MODE_QUAD || index < 0 || index >= quad_count)
        return false;
    const QuadEntry& f = quad_layout.fn[index];
    x_index = f.i;
    y_index = f.j;
    sign = f.sign;
    return true;
}

const shape_fn_t* H1ShapesetJacobi::triangle_functions(int kind)
{
    // The kind is not checked and has to be 0 to 5. The array returned has tri_count entries in
    // the order of the layout and must not be freed.
    return tri_functions[kind].data();
}

} // namespace Vosmek::Vosmek2D
