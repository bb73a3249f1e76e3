#include "shapeset/hcurl_shapeset_grad_leg.h"

#include "common/exceptions.h"
#include "shapeset/shape_function_tables.h"
#include "shapeset/vector_quad_bubble_tables.h"

#include <array>

namespace Vosmek::Vosmek2D
{

namespace T = ShapeFunctionTables;

namespace
{

constexpr int max_order = 10;
constexpr int max_index[2] = {164, 307};

/// Edge e, order o, orientation r: 6o + 2e + r on triangles, 8o + 2e + r on quadrilaterals.
constexpr std::array<std::array<int, 22>, 4> make_edge_indices(int mode)
{
    std::array<std::array<int, 22>, 4> t{};
    const int edges = mode == 0 ? 3 : 4;
    for (int e = 0; e < 4; ++e)
        for (int o = 0; o <= max_order; ++o)
            for (int r = 0; r < 2; ++r)
                t[e][2 * o + r] = e < edges ? (2 * edges) * o + 2 * e + r : -1;
    return t;
}

/// The order of each triangle function: edge functions 6o + 2e + r have order o, edge bubbles
/// 66 + 3(q - 2) + e order q, and the 2(q - 2) interior bubbles of order q start at
/// 93 + (q - 3)(q - 2).
constexpr std::array<int, 165> make_triangle_orders()
{
    std::array<int, 165> t{};
    for (int i = 0; i < 66; ++i)
        t[i] = i / 6;
    for (int i = 66; i < 93; ++i)
        t[i] = (i - 66) / 3 + 2;
    for (int q = 3; q <= max_order; ++q)
        for (int k = 0; k < 2 * (q - 2); ++k)
            t[93 + (q - 3) * (q - 2) + k] = q;
    return t;
}

/// Edge functions of edges 0 and 2 have the order (0, 1) at o = 0 and (o + 1, 1) above; those of
/// edges 1 and 3 (1, 0) and (1, o + 1); codes v·32 + h.
constexpr std::array<int, 308> make_quad_orders()
{
    std::array<int, 308> t{};
    for (int i = 0; i < 88; ++i) {
        const int o = i / 8, e = i % 8 / 2;
        const int along = o == 0 ? 0 : o + 1;
        t[i] = e % 2 == 0 ? 32 + along : along * 32 + 1;
    }
    for (int i = 88; i < 308; ++i)
        t[i] = VectorQuadBubbles::order_of(i);
    return t;
}

/// For q = 2..10: the three edge bubbles of order q, then its interior bubbles in index order.
/// The list of an element of order p is the first p^2 - 1 entries.
constexpr std::array<int, 99> make_triangle_bubble_sequence()
{
    std::array<int, 99> s{};
    int next = 0;
    for (int q = 2; q <= max_order; ++q) {
        for (int e = 0; e < 3; ++e)
            s[next++] = 66 + 3 * (q - 2) + e;
        for (int k = 0; k < 2 * (q - 2); ++k)
            s[next++] = 93 + (q - 3) * (q - 2) + k;
    }
    return s;
}

constexpr auto triangle_edge_indices = make_edge_indices(0);
constexpr auto quad_edge_indices = make_edge_indices(1);
constexpr auto triangle_orders = make_triangle_orders();
constexpr auto quad_orders = make_quad_orders();
constexpr auto triangle_bubble_sequence = make_triangle_bubble_sequence();

constexpr std::array<int, 11> make_triangle_bubble_counts()
{
    std::array<int, 11> c{};
    for (int p = 1; p <= max_order; ++p)
        c[p] = p * p - 1;
    return c;
}

constexpr std::array<const int*, 11> make_triangle_bubble_lists()
{
    std::array<const int*, 11> l{};
    for (int p = 2; p <= max_order; ++p)
        l[p] = triangle_bubble_sequence.data();
    return l;
}

constexpr auto triangle_bubble_counts = make_triangle_bubble_counts();
constexpr auto triangle_bubble_lists = make_triangle_bubble_lists();

/// [kind][mode][component] for the kinds value, d/dx, d/dy.
const shape_fn_t* const function_rows[3][2][2] = {
    {{T::hcurl_triangle[0][0].data(), T::hcurl_triangle[0][1].data()},
     {T::hcurl_quad[0][0].data(), T::hcurl_quad[0][1].data()}},
    {{T::hcurl_triangle[1][0].data(), T::hcurl_triangle[1][1].data()},
     {T::hcurl_quad[1][0].data(), T::hcurl_quad[1][1].data()}},
    {{T::hcurl_triangle[2][0].data(), T::hcurl_triangle[2][1].data()},
     {T::hcurl_quad[2][0].data(), T::hcurl_quad[2][1].data()}},
};

constexpr int no_vertex_functions[4] = {-1, -1, -1, -1};

const int* const triangle_edge_rows[4] = {
    triangle_edge_indices[0].data(), triangle_edge_indices[1].data(),
    triangle_edge_indices[2].data(), triangle_edge_indices[3].data()};
const int* const quad_edge_rows[4] = {quad_edge_indices[0].data(), quad_edge_indices[1].data(),
                                      quad_edge_indices[2].data(), quad_edge_indices[3].data()};

} // namespace

HcurlShapesetGradLeg::HcurlShapesetGradLeg()
{
    for (int kind = 0; kind < 6; ++kind)
        for (int mode = 0; mode < 2; ++mode)
            function_tables[kind][mode] = kind < 3 ? function_rows[kind][mode] : nullptr;
    vertex_index_table[0] = vertex_index_table[1] = no_vertex_functions;
    edge_index_table[0] = triangle_edge_rows;
    edge_index_table[1] = quad_edge_rows;
    bubble_index_table[0] = triangle_bubble_lists.data();
    bubble_index_table[1] = VectorQuadBubbles::lists.data();
    bubble_count_table[0] = triangle_bubble_counts.data();
    bubble_count_table[1] = VectorQuadBubbles::counts.data();
    order_table[0] = triangle_orders.data();
    order_table[1] = quad_orders.data();
    T::set_reference_vertices(reference_vertices);
    max_order = 10;
    min_order = 0;
    num_components = 2;
    ebias = 0;
    check_bubble_tables();
}

std::unique_ptr<Shapeset> HcurlShapesetGradLeg::clone() const
{
    return std::unique_ptr<Shapeset>(new HcurlShapesetGradLeg(*this));
}

int HcurlShapesetGradLeg::get_max_index(int mode) const
{
    return max_index[mode];
}

void HcurlShapesetGradLeg::check_bubble_tables() const
{
    for (int p = 1; p <= max_order; ++p)
        if (get_num_bubbles(p, 0) != (p - 1) * (p - 2) + 3 * (p - 1))
            throw Exceptions::Exception("Wrong bubble count");
    const int count = bubble_count_table[0][max_order];
    const int* list = bubble_index_table[0][max_order];
    if (list == nullptr || count < 1 || list[count - 1] != max_index[0])
        throw Exceptions::Exception("Bad index of last bubble");
}

} // namespace Vosmek::Vosmek2D
