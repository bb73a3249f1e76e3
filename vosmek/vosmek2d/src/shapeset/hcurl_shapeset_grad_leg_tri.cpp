// The 165 Hcurl shape functions on the reference triangle and their first derivatives.
//
// With the barycentric coordinates l0 = -(x + y)/2, l1 = (x + 1)/2, l2 = (y + 1)/2 and the edge
// e running from vertex a = e to vertex b = e + 1 (mod 3), t = lb - la along it:
//  - order 0 (index 2e + r): 2 (la grad lb - lb grad la), negated for orientation 1;
//  - order p = 1..10 (index 6p + 2e + r): grad S, S = la lb K_(p-1)(t), whose tangential trace on
//    its own edge is sqrt((2p + 1)/2) P_p(t); orientation 1 swaps a and b, which gives the same
//    function for odd p and its negative for even p;
//  - edge bubbles (index 66 + 3(p - 2) + e): la lb P_(p-2)(t) n_e, n_e the outward unit normal;
//  - interior bubbles (from index 93): B = l0 l1 l2 P_(p-3-i)(l0 - l2) P_i(l1 - l0), first as
//    (B, 0), then as (0, B).

#include "shapeset/legendre_lobatto.h"
#include "shapeset/shape_function_tables.h"

#include <cmath>
#include <utility>

namespace Vosmek::Vosmek2D::ShapeFunctionTables
{
namespace
{

/// Gradients of the barycentric coordinates, [vertex][direction x or y].
constexpr double grad_lambda[3][2] = {{-0.5, -0.5}, {0.5, 0.0}, {0.0, 0.5}};
/// The same, doubled, as integers for the exact constants of the lowest-order functions.
constexpr int grad_lambda_2[3][2] = {{-1, -1}, {1, 0}, {0, 1}};

struct Barycentric {
    double l[3];
};

inline Barycentric barycentric(double x, double y)
{
    return {{-(x + y) / 2, (x + 1) / 2, (y + 1) / 2}};
}

constexpr int next_vertex(int e)
{
    return (e + 1) % 3;
}

template <int E, int Sign, int Comp> double whitney(double x, double y)
{
    constexpr int a = E, b = next_vertex(E);
    const Barycentric l = barycentric(x, y);
    return Sign * 2.0 * (l.l[a] * grad_lambda[b][Comp] - l.l[b] * grad_lambda[a][Comp]);
}

/// d/d(dir) of component comp of a lowest-order function, in units of 1/2.
constexpr int whitney_derivative_halves(int e, int sign, int comp, int dir)
{
    const int a = e, b = next_vertex(e);
    return sign * (grad_lambda_2[a][dir] * grad_lambda_2[b][comp] -
                   grad_lambda_2[b][dir] * grad_lambda_2[a][comp]);
}

template <int Halves> double half_constant(double, double)
{
    return Halves * 0.5;
}

/// The derivative d^(NX+NY) S / dx^NX dy^NY (one or two derivatives) of the potential
/// S = Sign la lb K_(P-1)(lb - la) of the order-P edge function of edge E.
template <int P, int E, int Sign, int NX, int NY> double gradient_edge(double x, double y)
{
    constexpr int a = E, b = next_vertex(E);
    constexpr int order = NX + NY;
    static_assert(order == 1 || order == 2, "edge functions hold first and second derivatives");
    const Barycentric l = barycentric(x, y);
    const double la = l.l[a], lb = l.l[b];
    const Polynomials::Jet<order> k = Polynomials::kernel_jet<P - 1, order>(lb - la);
    // d(la lb)/dd and dt/dd for a direction d.
    auto dprod = [&](int d) { return grad_lambda[a][d] * lb + la * grad_lambda[b][d]; };
    auto dt = [](int d) { return grad_lambda[b][d] - grad_lambda[a][d]; };
    double value;
    if constexpr (order == 1) {
        constexpr int d = NX == 1 ? 0 : 1;
        value = dprod(d) * k.d[0] + la * lb * k.d[1] * dt(d);
    } else {
        constexpr int d = NX > 0 ? 0 : 1;
        constexpr int e = NX == 2 ? 0 : 1;
        value = (grad_lambda[a][d] * grad_lambda[b][e] + grad_lambda[a][e] * grad_lambda[b][d]) *
                    k.d[0] +
                dprod(d) * k.d[1] * dt(e) + dprod(e) * k.d[1] * dt(d) +
                la * lb * k.d[2] * dt(d) * dt(e);
    }
    return Sign > 0 ? value : -value;
}

/// The non-zero component of the order-P bubble of edge E, la lb P_(P-2)(lb - la) times the
/// non-zero component of the outward normal (the same for both components on edge 1), or its
/// derivative in x (NX = 1) or y (NY = 1).
template <int P, int E, int NX, int NY> double edge_bubble(double x, double y)
{
    constexpr int a = E, b = next_vertex(E);
    const double normal = E == 1 ? 1.0 / std::sqrt(2.0) : -1.0;
    const Barycentric l = barycentric(x, y);
    const double la = l.l[a], lb = l.l[b];
    const Polynomials::Jet<1> p = Polynomials::legendre_jet<P - 2, 1>(lb - la);
    if constexpr (NX + NY == 0) {
        return normal * la * lb * p.d[0];
    } else {
        constexpr int d = NX == 1 ? 0 : 1;
        const double dprod = grad_lambda[a][d] * lb + la * grad_lambda[b][d];
        const double dt = grad_lambda[b][d] - grad_lambda[a][d];
        return normal * (dprod * p.d[0] + la * lb * p.d[1] * dt);
    }
}

/// B = l0 l1 l2 P_(P-3-I)(l0 - l2) P_I(l1 - l0), or its derivative in x (NX = 1) or y (NY = 1).
template <int P, int I, int NX, int NY> double interior_bubble(double x, double y)
{
    const Barycentric l = barycentric(x, y);
    const double cubic = l.l[0] * l.l[1] * l.l[2];
    const Polynomials::Jet<1> pm = Polynomials::legendre_jet<P - 3 - I, 1>(l.l[0] - l.l[2]);
    const Polynomials::Jet<1> pn = Polynomials::legendre_jet<I, 1>(l.l[1] - l.l[0]);
    if constexpr (NX + NY == 0) {
        return cubic * pm.d[0] * pn.d[0];
    } else {
        constexpr int d = NX == 1 ? 0 : 1;
        const double dcubic = grad_lambda[0][d] * l.l[1] * l.l[2] +
                              l.l[0] * grad_lambda[1][d] * l.l[2] +
                              l.l[0] * l.l[1] * grad_lambda[2][d];
        const double dm = grad_lambda[0][d] - grad_lambda[2][d];
        const double dn = grad_lambda[1][d] - grad_lambda[0][d];
        return dcubic * pm.d[0] * pn.d[0] +
               cubic * (pm.d[1] * dm * pn.d[0] + pm.d[0] * pn.d[1] * dn);
    }
}

enum class TriFamily { zero, whitney, gradient_edge, edge_bubble, interior_bubble };

struct TriangleTerm {
    TriFamily family;
    int p;
    int e;
    int sign;
    int i;
};

/// Which family, order, edge and sign component `comp` of function `index` has.
constexpr TriangleTerm triangle_term(int index, int comp)
{
    if (index < 6)
        return {TriFamily::whitney, 0, index / 2, index % 2 == 0 ? 1 : -1, 0};
    if (index < 66) {
        const int p = index / 6, e = index % 6 / 2, r = index % 2;
        return {TriFamily::gradient_edge, p, e, r == 0 || p % 2 == 1 ? 1 : -1, 0};
    }
    if (index < 93) {
        const int p = (index - 66) / 3 + 2, e = (index - 66) % 3;
        // The normal of edge 0 is (0, -1), that of edge 2 (-1, 0).
        if ((e == 0 && comp == 0) || (e == 2 && comp == 1))
            return {TriFamily::zero, 0, 0, 0, 0};
        return {TriFamily::edge_bubble, p, e, 1, 0};
    }
    // The interior bubbles of order p start at 93 + (p - 3)(p - 2).
    int p = 3;
    while (93 + (p - 2) * (p - 1) <= index)
        ++p;
    const int offset = index - 93 - (p - 3) * (p - 2);
    if (offset % 2 != comp)
        return {TriFamily::zero, 0, 0, 0, 0};
    return {TriFamily::interior_bubble, p, 0, 1, offset / 2};
}

template <int Kind, int Comp, int I> constexpr shape_fn_t tri_entry()
{
    constexpr TriangleTerm s = triangle_term(I, Comp);
    constexpr int nx = Kind == 1 ? 1 : 0;
    constexpr int ny = Kind == 2 ? 1 : 0;
    if constexpr (s.family == TriFamily::zero) {
        return &zero_shape_function;
    } else if constexpr (s.family == TriFamily::whitney) {
        if constexpr (Kind == 0) {
            return &whitney<s.e, s.sign, Comp>;
        } else {
            constexpr int halves = whitney_derivative_halves(s.e, s.sign, Comp, Kind - 1);
            if constexpr (halves == 0)
                return &zero_shape_function;
            else
                return &half_constant<halves>;
        }
    } else if constexpr (s.family == TriFamily::gradient_edge) {
        // Component c is dS/d(c); the derivative entries are second derivatives of S, so the
        // mixed one is shared by d/dy of component 0 and d/dx of component 1.
        return &gradient_edge<s.p, s.e, s.sign, (Comp == 0 ? 1 : 0) + nx, (Comp == 1 ? 1 : 0) + ny>;
    } else if constexpr (s.family == TriFamily::edge_bubble) {
        return &edge_bubble<s.p, s.e, nx, ny>;
    } else {
        return &interior_bubble<s.p, s.i, nx, ny>;
    }
}

template <int Kind, int Comp, std::size_t... I>
constexpr std::array<shape_fn_t, sizeof...(I)> tri_row(std::index_sequence<I...>)
{
    return {{tri_entry<Kind, Comp, static_cast<int>(I)>()...}};
}

constexpr VectorTable<3, hcurl_triangle_count> make_hcurl_triangle_table()
{
    using Seq = std::make_index_sequence<hcurl_triangle_count>;
    VectorTable<3, hcurl_triangle_count> t{};
    t[0] = {tri_row<0, 0>(Seq{}), tri_row<0, 1>(Seq{})};
    t[1] = {tri_row<1, 0>(Seq{}), tri_row<1, 1>(Seq{})};
    t[2] = {tri_row<2, 0>(Seq{}), tri_row<2, 1>(Seq{})};
    return t;
}

} // namespace

constexpr VectorTable<3, hcurl_triangle_count> hcurl_triangle = make_hcurl_triangle_table();

} // namespace Vosmek::Vosmek2D::ShapeFunctionTables
