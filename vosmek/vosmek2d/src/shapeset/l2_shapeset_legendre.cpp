/*
 * Fills the lookup tables of a scalar shapeset whose functions all belong to the element interior,
 * so the vertex and edge tables hold only -1. Constexpr builders first compute orders, index lists
 * and counts for triangles and quadrilaterals, and the list tables then store pointers into those
 * arrays. The constructor hands the finished arrays to the inherited table pointers, so copies
 * made by clone share the same static data.
 */
#include "shapeset/l2_shapeset_legendre.h"

#include "shapeset/shape_function_tables.h"

#include <array>

namespace Vosmek::Vosmek2D
{

namespace T = ShapeFunctionTables;

namespace
{

constexpr int max_order = 10;

/// Triangle: 0 the constant; 1 to 3 the vertex functions; order p >= 2 at p(p+1)/2 + 1 to
/// (p+1)(p+2)/2.
constexpr std::array<int, 67> make_triangle_orders()
{
    std::array<int, 67> t{};
    // Index 0 keeps the zero from the initialiser, which is its order; in the loop below p = 3
    // covers indices 7 to 10.
    t[1] = t[2] = t[3] = 1;
    for (int p = 2; p <= max_order; ++p)
        for (int i = p * (p + 1) / 2 + 1; i <= (p + 1) * (p + 2) / 2; ++i)
            t[i] = p;
    return t;
}

/// Quadrilateral: function 11i + j has the order code j·32 + i.
constexpr std::array<int, 121> make_quad_orders()
{
    // For example i = 2, j = 3 gives index 25 and code 3·32 + 2 = 98.
    std::array<int, 121> t{};
    for (int i = 0; i <= max_order; ++i)
        for (int j = 0; j <= max_order; ++j)
            t[11 * i + j] = j * 32 + i;
    return t;
}

/// 1 to 66: the list of a triangle of order p >= 1 is its first (p+1)(p+2)/2 entries.
constexpr std::array<int, 66> make_triangle_sequence()
{
    std::array<int, 66> s{};
    for (int i = 0; i < 66; ++i)
        s[i] = i + 1;
    return s;
}

// The largest slot is 10·32 + 10 = 330, hence 331 slots; those whose low part is 11 to 31 belong
// to no order.
constexpr int quad_slots = 331;
constexpr int quad_entries = 4356; // sum of (h+1)(v+1) over h, v = 0..10

struct QuadStorage {
    std::array<int, quad_entries> entries{};
    std::array<int, quad_slots> offset{};
    std::array<int, quad_slots> count{};
};

/// The list of order (h, v): 11i + j for i <= h, j <= v, increasing; at slot h·32 + v, its count
/// at v·32 + h.
constexpr QuadStorage make_quad_storage()
{
    QuadStorage q{};
    // Zero is a real offset, that of order (0, 0), so unused slots need -1 to be told apart; their
    // counts stay 0.
    for (int s = 0; s < quad_slots; ++s)
        q.offset[s] = -1;
    int next = 0;
    for (int h = 0; h <= max_order; ++h)
        for (int v = 0; v <= max_order; ++v) {
            q.offset[h * 32 + v] = next;
            q.count[v * 32 + h] = (h + 1) * (v + 1);
            // Order (1, 1), for example, gets the four entries 0, 1, 11, 12. The lists lie back to
            // back, and next ends at quad_entries.
            for (int i = 0; i <= h; ++i)
                for (int j = 0; j <= v; ++j)
                    q.entries[next++] = 11 * i + j;
        }
    return q;
}

// The list builders below take addresses inside triangle_sequence and quad_storage, so these must
// be namespace-scope constants defined before them.
constexpr auto triangle_orders = make_triangle_orders();
constexpr auto quad_orders = make_quad_orders();
constexpr auto triangle_sequence = make_triangle_sequence();
constexpr auto quad_storage = make_quad_storage();
constexpr int triangle_constant[1] = {0};

constexpr std::array<int, 11> make_triangle_counts()
{
    std::array<int, 11> c{};
    c[0] = 1;
    for (int p = 1; p <= max_order; ++p)
        c[p] = (p + 1) * (p + 2) / 2;
    return c;
}

constexpr std::array<const int*, 11> make_triangle_lists()
{
    std::array<const int*, 11> l{};
    // Order 0 needs its own list because the shared sequence starts at index 1. Higher orders
    // leave the constant out: the vertex functions already span it, and adding it would make the
    // set linearly dependent.
    l[0] = triangle_constant;
    // All these orders share one array and differ only in their count, 3 for p = 1 up to 66 for p
    // = 10.
    for (int p = 1; p <= max_order; ++p)
        l[p] = triangle_sequence.data();
    return l;
}

constexpr std::array<const int*, quad_slots> make_quad_lists()
{
    std::array<const int*, quad_slots> l{};
    for (int s = 0; s < quad_slots; ++s)
        l[s] = quad_storage.offset[s] < 0 ? nullptr
                                          : quad_storage.entries.data() + quad_storage.offset[s];
    return l;
}

constexpr auto triangle_counts = make_triangle_counts();
constexpr auto triangle_lists = make_triangle_lists();
constexpr auto quad_lists = make_quad_lists();

constexpr int max_index[2] = {66, 120};

/// [kind][mode][component]: triangles provide value, d/dx and d/dy, quadrilaterals all six kinds.
const shape_fn_t* const function_rows[6][2][1] = {
    {{T::l2_triangle[0].data()}, {T::l2_quad[0].data()}},
    {{T::l2_triangle[1].data()}, {T::l2_quad[1].data()}},
    {{T::l2_triangle[2].data()}, {T::l2_quad[2].data()}},
    {{nullptr}, {T::l2_quad[3].data()}},
    {{nullptr}, {T::l2_quad[4].data()}},
    {{nullptr}, {T::l2_quad[5].data()}},
};

constexpr int no_vertex_functions[4] = {-1, -1, -1, -1};
constexpr std::array<int, 22> no_edge_functions = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                   -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
const int* const no_edge_rows[4] = {no_edge_functions.data(), no_edge_functions.data(),
                                    no_edge_functions.data(), no_edge_functions.data()};

} // namespace

L2ShapesetLegendre::L2ShapesetLegendre()
{
    // A row array is never null itself, so its single component is tested; triangles thus get a
    // null table for kinds 3 to 5.
    for (int kind = 0; kind < 6; ++kind)
        for (int mode = 0; mode < 2; ++mode)
            function_tables[kind][mode] =
                function_rows[kind][mode][0] ? function_rows[kind][mode] : nullptr;
    vertex_index_table[0] = vertex_index_table[1] = no_vertex_functions;
    edge_index_table[0] = edge_index_table[1] = no_edge_rows;
    bubble_index_table[0] = triangle_lists.data();
    bubble_index_table[1] = quad_lists.data();
    bubble_count_table[0] = triangle_counts.data();
    bubble_count_table[1] = quad_storage.count.data();
    order_table[0] = triangle_orders.data();
    order_table[1] = quad_orders.data();
    T::set_reference_vertices(reference_vertices);
    // Here the name means the inherited member, which hides the file's constant of the same name.
    max_order = 10;
    min_order = 0;
    num_components = 1;
    ebias = 2;
}

std::unique_ptr<Shapeset> L2ShapesetLegendre::clone() const
{
    // The copy constructor is protected, so std::make_unique could not call it.
    return std::unique_ptr<Shapeset>(new L2ShapesetLegendre(*this));
}

int L2ShapesetLegendre::get_max_index(int mode) const
{
    // The mode is not range-checked and must be 0 (triangle) or 1 (quadrilateral).
    return max_index[mode];
}

} // namespace Vosmek::Vosmek2D
