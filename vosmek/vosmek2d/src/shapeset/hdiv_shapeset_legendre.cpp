#include "shapeset/hdiv_shapeset_legendre.h"

#include "shapeset/shape_function_tables.h"
#include "shapeset/vector_quad_bubble_tables.h"

#include <array>

namespace Vosmek::Vosmek2D
{

namespace T = ShapeFunctionTables;

namespace
{

constexpr int max_order = 10;

/// The edge functions of order k and orientation o sit at 8k + 2s + o, the slot s being 0 for
/// edge 3, 1 for edge 1, 2 for edge 0 and 3 for edge 2.
constexpr int slot_of_edge[4] = {2, 1, 3, 0};

constexpr std::array<std::array<int, 22>, 4> make_edge_indices()
{
    std::array<std::array<int, 22>, 4> t{};
    for (int e = 0; e < 4; ++e)
        for (int k = 0; k <= max_order; ++k)
            for (int o = 0; o < 2; ++o)
                t[e][2 * k + o] = 8 * k + 2 * slot_of_edge[e] + o;
    return t;
}

/// Edge functions of edges 0 and 2 have the order (k, 1), those of edges 1 and 3 (1, k); codes
/// v·32 + h.
constexpr std::array<int, 308> make_orders()
{
    std::array<int, 308> t{};
    for (int i = 0; i < 88; ++i) {
        const int k = i / 8, slot = i % 8 / 2;
        const bool vertical_edge = slot < 2; // edges 3 and 1
        t[i] = vertical_edge ? 32 * k + 1 : 32 + k;
    }
    for (int i = 88; i < 308; ++i)
        t[i] = VectorQuadBubbles::order_of(i);
    return t;
}

constexpr auto edge_indices = make_edge_indices();
constexpr auto orders = make_orders();

constexpr int max_index[2] = {149, 307};

/// [kind][component] for the kinds value, d/dx, d/dy.
const shape_fn_t* const function_rows[3][2] = {
    {T::hdiv_quad[0][0].data(), T::hdiv_quad[0][1].data()},
    {T::hdiv_quad[1][0].data(), T::hdiv_quad[1][1].data()},
    {T::hdiv_quad[2][0].data(), T::hdiv_quad[2][1].data()},
};

constexpr int no_vertex_functions[4] = {-1, -1, -1, -1};
const int* const edge_rows[4] = {edge_indices[0].data(), edge_indices[1].data(),
                                 edge_indices[2].data(), edge_indices[3].data()};

/// Triangles hold no functions: no edge functions, no bubbles at any order.
constexpr std::array<int, 22> no_edge_functions = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                   -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
const int* const triangle_edge_rows[4] = {no_edge_functions.data(), no_edge_functions.data(),
                                          no_edge_functions.data(), no_edge_functions.data()};
constexpr int no_triangle_bubbles[11] = {};
const int* const no_triangle_bubble_lists[11] = {};

} // namespace

HdivShapesetLegendre::HdivShapesetLegendre()
{
    for (int kind = 0; kind < 6; ++kind) {
        function_tables[kind][0] = nullptr;
        function_tables[kind][1] = kind < 3 ? function_rows[kind] : nullptr;
    }
    vertex_index_table[0] = vertex_index_table[1] = no_vertex_functions;
    edge_index_table[0] = triangle_edge_rows;
    edge_index_table[1] = edge_rows;
    bubble_index_table[0] = no_triangle_bubble_lists;
    bubble_index_table[1] = VectorQuadBubbles::lists.data();
    bubble_count_table[0] = no_triangle_bubbles;
    bubble_count_table[1] = VectorQuadBubbles::counts.data();
    order_table[0] = nullptr;
    order_table[1] = orders.data();
    T::set_reference_vertices(reference_vertices);
    max_order = 10;
    min_order = 0;
    num_components = 2;
    ebias = 0;
}

std::unique_ptr<Shapeset> HdivShapesetLegendre::clone() const
{
    return std::unique_ptr<Shapeset>(new HdivShapesetLegendre(*this));
}

int HdivShapesetLegendre::get_max_index(int mode) const
{
    return max_index[mode];
}

} // namespace Vosmek::Vosmek2D
