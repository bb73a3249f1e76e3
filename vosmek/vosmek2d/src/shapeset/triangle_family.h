#pragma once

#include "shapeset/shape_jet.h"
#include "shapeset/triangle_bubble_norms.h"

/// The hierarchic scalar functions of the reference triangle (-1,-1), (1,-1), (-1,1), shared by the
/// H1 shapeset (all of them, both edge orientations) and the L2 shapeset (the constant, then the
/// orientation-0 functions): vertex functions, edge functions from the Lobatto kernels, and
/// bubbles from Jacobi polynomials with unit H1 seminorm. Each function is a template instance
/// evaluated by code from a few building blocks (barycentric coordinates, homogeneous Jacobi
/// recurrences), with its exact derivatives from the product rule; every derivative kind is one
/// plain function of (x, y) that a shapeset can put into its tables.
// Hidden from other libraries: calls between these helpers stay direct and inlinable.
#pragma GCC visibility push(hidden)

namespace Vosmek::Vosmek2D::TriangleFamily
{

using ShapeJets::Jet;

/// Which family a function belongs to.
enum Family { constant_function = 0, vertex_function = 1, edge_function = 2, bubble_function = 3 };

/// Barycentric coordinates l0 = -(x + y)/2, l1 = (x + 1)/2, l2 = (y + 1)/2 (each 1 at its vertex
/// and 0 on the opposite edge), with s = l1 - l0 and t = l0 + l1.
template <int D> struct Barycentric {
    Jet<D> l0, l1, l2, s, t, y;
    [[gnu::always_inline]] Barycentric(double x_, double y_)
        : l0(ShapeJets::linear<D>(0.0, -0.5, -0.5, x_, y_)),
          l1(ShapeJets::linear<D>(0.5, 0.5, 0.0, x_, y_)),
          l2(ShapeJets::linear<D>(0.5, 0.0, 0.5, x_, y_)),
          s(ShapeJets::linear<D>(0.5, 1.0, 0.5, x_, y_)),
          t(ShapeJets::linear<D>(0.5, 0.0, -0.5, x_, y_)),
          y(ShapeJets::linear<D>(0.0, 0.0, 1.0, x_, y_))
    {
    }
};

/// The vertex function of vertex V: its barycentric coordinate.
template <int V, int D> inline Jet<D> vertex(double x, double y)
{
    static_assert(V >= 0 && V <= 2, "a triangle has three vertices");
    Barycentric<D> b(x, y);
    if constexpr (V == 0)
        return b.l0;
    else if constexpr (V == 1)
        return b.l1;
    else
        return b.l2;
}

/// The edge function of edge E (from vertex E to vertex E + 1 mod 3), order K >= 2, orientation
/// R. On its own edge it is the Lobatto function l_K of the edge parameter (-1 at the edge's first
/// vertex) for R = 0, and l_K of the reversed parameter for R = 1; it vanishes on the other edges.
/// Edge 0 uses the kernel homogenised in s and t; edges 1 and 2 use the kernel of y alone.
template <int E, int K, int R, int D> inline Jet<D> edge(double x, double y)
{
    static_assert(E >= 0 && E <= 2 && K >= 2 && (R == 0 || R == 1), "no such edge function");
    Barycentric<D> b(x, y);
    const Jet<D> one = ShapeJets::constant<D>(1.0);
    if constexpr (E == 0) {
        const Jet<D> s = R == 0 ? b.s : -b.s;
        return b.l0 * b.l1 * ShapeJets::homogeneous_kernel<K - 2, D>(s, b.t);
    } else if constexpr (E == 1) {
        const Jet<D> s = R == 0 ? b.y : -b.y;
        return b.l1 * b.l2 * ShapeJets::homogeneous_kernel<K - 2, D>(s, one);
    } else {
        const Jet<D> s = R == 0 ? -b.y : b.y;
        return b.l2 * b.l0 * ShapeJets::homogeneous_kernel<K - 2, D>(s, one);
    }
}

/// The bubble (M, N) of order M + N + 3:
/// -c l0 l1 l2 t^M P_M^(1,1)(s / t) P_N^(2M+2,1)(y), c > 0 making its H1 seminorm 1.
template <int M, int N, int D> inline Jet<D> bubble(double x, double y)
{
    static_assert(M >= 0 && N >= 0 && M + N <= 7, "bubbles exist for orders 3 to 10");
    Barycentric<D> b(x, y);
    const Jet<D> one = ShapeJets::constant<D>(1.0);
    return (-bubble_norm[M][N]) * (b.l0 * b.l1 * b.l2) *
           (ShapeJets::homogeneous_jacobi<M, 1, 1, D>(b.s, b.t) *
            ShapeJets::homogeneous_jacobi<N, 2 * M + 2, 1, D>(b.y, one));
}

/// Derivative kind Kind (0 value, 1 dx, 2 dy, 3 dxx, 4 dyy, 5 dxy) of one function of the family:
/// the constant 1; vertex Item; the edge function of edge Item, order Order, orientation
/// Orientation; or bubble number Item (M = Item, N = Order - 3 - Item) of order Order.
template <int F, int Item, int Order, int Orientation, int Kind>
[[gnu::always_inline]] inline double function(double x, double y)
{
    constexpr int D = ShapeJets::order_of_kind(Kind);
    if constexpr (F == constant_function)
        return Kind == 0 ? 1.0 : 0.0;
    else if constexpr (F == vertex_function)
        return vertex<Item, D>(x, y).get(Kind);
    else if constexpr (F == edge_function)
        return edge<Item, Order, Orientation, D>(x, y).get(Kind);
    else
        return bubble<Item, Order - 3 - Item, D>(x, y).get(Kind);
}

} // namespace Vosmek::Vosmek2D::TriangleFamily

#pragma GCC visibility pop
