// The 67 L2 shape functions on the reference triangle, with their first derivatives: the
// constant, then the hierarchic triangle family in orientation 0.

#include "shapeset/shape_function_tables.h"
#include "shapeset/triangle_family.h"

#include <utility>

namespace Vosmek::Vosmek2D::ShapeFunctionTables
{
namespace
{

struct TriangleEntry {
    int family; // TriangleFamily::Family
    int item;   // vertex, edge or bubble number
    int order;
};

/// Index 0 the constant, 1..3 the vertex functions, then for p = 2..10 from p(p+1)/2 + 1 on the
/// edge functions of edges 0, 1, 2 and the p - 2 interior functions of order p.
constexpr TriangleEntry triangle_entry_of(int index)
{
    if (index == 0)
        return {TriangleFamily::constant_function, 0, 0};
    if (index <= 3)
        return {TriangleFamily::vertex_function, index - 1, 1};
    int p = 2;
    while ((p + 1) * (p + 2) / 2 < index)
        ++p;
    const int k = index - (p * (p + 1) / 2 + 1);
    if (k < 3)
        return {TriangleFamily::edge_function, k, p};
    return {TriangleFamily::bubble_function, k - 3, p};
}

template <int Kind, int I> constexpr shape_fn_t triangle_entry()
{
    constexpr TriangleEntry s = triangle_entry_of(I);
    if constexpr (s.family == TriangleFamily::constant_function && Kind > 0)
        return &zero_shape_function;
    else
        return &TriangleFamily::function<s.family, s.item, s.order, 0, Kind>;
}

template <int Kind, std::size_t... I>
constexpr std::array<shape_fn_t, sizeof...(I)> triangle_row(std::index_sequence<I...>)
{
    return {{triangle_entry<Kind, static_cast<int>(I)>()...}};
}

constexpr ScalarTable<3, l2_triangle_count> make_l2_triangle_table()
{
    using Seq = std::make_index_sequence<l2_triangle_count>;
    return {triangle_row<0>(Seq{}), triangle_row<1>(Seq{}), triangle_row<2>(Seq{})};
}

} // namespace

constexpr ScalarTable<3, l2_triangle_count> l2_triangle = make_l2_triangle_table();

} // namespace Vosmek::Vosmek2D::ShapeFunctionTables
