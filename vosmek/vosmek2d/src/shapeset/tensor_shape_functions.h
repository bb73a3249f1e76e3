#pragma once

#include "shapeset/legendre_lobatto.h"
#include "shapeset/shape_function_tables.h"

#include <array>
#include <cstddef>
#include <utility>

/// Shape functions on the reference quadrilateral that are products of one-variable families.
///
/// Every component of every quadrilateral function of the Hcurl, Hdiv and L2 shapesets is
/// sign * f(x) * g(y) with f and g a Legendre polynomial or a Lobatto function (or a derivative of
/// one), and the derivative entries only raise the derivative order in x or in y. A shapeset
/// describes each (index, component) by a TensorTerm; the tables below instantiate one plain
/// function per distinct term at compile time, so equal entries share one function and
/// identically zero entries all point to `zero_shape_function`.
namespace Vosmek::Vosmek2D::ShapeFunctionTables
{

enum class Basis1D { legendre, lobatto };

/// sign * basis_x^(dx)_(nx)(x) * basis_y^(dy)_(ny)(y); sign 0 is the zero function.
struct TensorTerm {
    int sign;
    Basis1D bx;
    int nx;
    int dx;
    Basis1D by;
    int ny;
    int dy;
};

constexpr TensorTerm zero_term()
{
    return {0, Basis1D::legendre, 0, 0, Basis1D::legendre, 0, 0};
}

constexpr int degree_1d(Basis1D basis, int n)
{
    return basis == Basis1D::lobatto && n < 2 ? 1 : n;
}

/// The term of the derivative of kind 1 (d/dx) or 2 (d/dy), kinds 3, 4, 5 (dxx, dyy, dxy).
constexpr TensorTerm derived(TensorTerm s, int kind)
{
    constexpr int ddx[6] = {0, 1, 0, 2, 0, 1};
    constexpr int ddy[6] = {0, 0, 1, 0, 2, 1};
    s.dx += ddx[kind];
    s.dy += ddy[kind];
    return s;
}

constexpr bool is_zero(const TensorTerm& s)
{
    return s.sign == 0 || s.dx > degree_1d(s.bx, s.nx) || s.dy > degree_1d(s.by, s.ny);
}

template <Basis1D B, int N, int D> inline double basis_1d(double s)
{
    if constexpr (B == Basis1D::legendre)
        return Polynomials::legendre<N, D>(s);
    else
        return Polynomials::lobatto<N, D>(s);
}

template <int Sign, Basis1D BX, int NX, int DX, Basis1D BY, int NY, int DY>
double tensor_term(double x, double y)
{
    const double value = basis_1d<BX, NX, DX>(x) * basis_1d<BY, NY, DY>(y);
    return Sign > 0 ? value : -value;
}

/// The function of derivative kind Kind of component Comp of function I, as `Layout::term`
/// (a constexpr (index, component) -> TensorTerm) describes it.
template <typename Layout, int Kind, int Comp, int I> constexpr shape_fn_t tensor_entry()
{
    constexpr TensorTerm s = derived(Layout::term(I, Comp), Kind);
    if constexpr (is_zero(s))
        return &zero_shape_function;
    else
        return &tensor_term<s.sign, s.bx, s.nx, s.dx, s.by, s.ny, s.dy>;
}

template <typename Layout, int Kind, int Comp, std::size_t... I>
constexpr std::array<shape_fn_t, sizeof...(I)> tensor_row(std::index_sequence<I...>)
{
    return {{tensor_entry<Layout, Kind, Comp, static_cast<int>(I)>()...}};
}

/// The table [kind][component][index] of a vector shapeset with `Layout::count` functions.
template <typename Layout, std::size_t Kinds>
constexpr VectorTable<Kinds, Layout::count> make_vector_table()
{
    using Seq = std::make_index_sequence<Layout::count>;
    VectorTable<Kinds, Layout::count> t{};
    static_assert(Kinds == 3, "vector shapesets supply values and first derivatives");
    t[0] = {tensor_row<Layout, 0, 0>(Seq{}), tensor_row<Layout, 0, 1>(Seq{})};
    t[1] = {tensor_row<Layout, 1, 0>(Seq{}), tensor_row<Layout, 1, 1>(Seq{})};
    t[2] = {tensor_row<Layout, 2, 0>(Seq{}), tensor_row<Layout, 2, 1>(Seq{})};
    return t;
}

/// The table [kind][index] of a scalar shapeset with `Layout::count` functions, all six kinds.
template <typename Layout> constexpr ScalarTable<6, Layout::count> make_scalar_table()
{
    using Seq = std::make_index_sequence<Layout::count>;
    return {tensor_row<Layout, 0, 0>(Seq{}), tensor_row<Layout, 1, 0>(Seq{}),
            tensor_row<Layout, 2, 0>(Seq{}), tensor_row<Layout, 3, 0>(Seq{}),
            tensor_row<Layout, 4, 0>(Seq{}), tensor_row<Layout, 5, 0>(Seq{})};
}

} // namespace Vosmek::Vosmek2D::ShapeFunctionTables
