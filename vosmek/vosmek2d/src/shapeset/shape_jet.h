#pragma once

#include <cmath>

// Hidden from other libraries: calls between these helpers stay direct and inlinable.
#pragma GCC visibility push(hidden)

namespace Vosmek::Vosmek2D::ShapeJets
{

/// The value of a function of (x, y) at one point with its derivatives up to order D (0, 1 or 2):
/// v, then dx, dy, then dxx, dyy, dxy. Shape functions are built as sums and products of jets of
/// linear functions and polynomial recurrences, so every derivative entry is the exact derivative
/// of the value polynomial, obtained by the product rule. Unused orders stay 0.
template <int D> struct Jet {
    static_assert(D >= 0 && D <= 2, "jets carry derivatives up to order 2");
    double v = 0.0;
    double dx = 0.0, dy = 0.0;
    double dxx = 0.0, dyy = 0.0, dxy = 0.0;

    /// The entry of a derivative kind: 0 value, 1 dx, 2 dy, 3 dxx, 4 dyy, 5 dxy.
    constexpr double get(int kind) const
    {
        switch (kind) {
        case 0:
            return v;
        case 1:
            return dx;
        case 2:
            return dy;
        case 3:
            return dxx;
        case 4:
            return dyy;
        default:
            return dxy;
        }
    }
};

/// The derivative order a kind needs.
constexpr int order_of_kind(int kind)
{
    return kind == 0 ? 0 : (kind <= 2 ? 1 : 2);
}

template <int D> constexpr Jet<D> constant(double c)
{
    Jet<D> r;
    r.v = c;
    return r;
}

/// The linear function c + cx x + cy y at (x, y).
template <int D> constexpr Jet<D> linear(double c, double cx, double cy, double x, double y)
{
    Jet<D> r;
    r.v = c + cx * x + cy * y;
    if constexpr (D >= 1) {
        r.dx = cx;
        r.dy = cy;
    }
    return r;
}

template <int D> constexpr Jet<D> operator+(const Jet<D>& a, const Jet<D>& b)
{
    Jet<D> r;
    r.v = a.v + b.v;
    if constexpr (D >= 1) {
        r.dx = a.dx + b.dx;
        r.dy = a.dy + b.dy;
    }
    if constexpr (D >= 2) {
        r.dxx = a.dxx + b.dxx;
        r.dyy = a.dyy + b.dyy;
        r.dxy = a.dxy + b.dxy;
    }
    return r;
}

template <int D> constexpr Jet<D> operator*(double c, const Jet<D>& a)
{
    Jet<D> r;
    r.v = c * a.v;
    if constexpr (D >= 1) {
        r.dx = c * a.dx;
        r.dy = c * a.dy;
    }
    if constexpr (D >= 2) {
        r.dxx = c * a.dxx;
        r.dyy = c * a.dyy;
        r.dxy = c * a.dxy;
    }
    return r;
}

template <int D> constexpr Jet<D> operator-(const Jet<D>& a)
{
    return -1.0 * a;
}

template <int D> constexpr Jet<D> operator-(const Jet<D>& a, const Jet<D>& b)
{
    return a + (-1.0 * b);
}

/// The product rule, up to second order.
template <int D> constexpr Jet<D> operator*(const Jet<D>& a, const Jet<D>& b)
{
    Jet<D> r;
    r.v = a.v * b.v;
    if constexpr (D >= 1) {
        r.dx = a.dx * b.v + a.v * b.dx;
        r.dy = a.dy * b.v + a.v * b.dy;
    }
    if constexpr (D >= 2) {
        r.dxx = a.dxx * b.v + 2.0 * a.dx * b.dx + a.v * b.dxx;
        r.dyy = a.dyy * b.v + 2.0 * a.dy * b.dy + a.v * b.dyy;
        r.dxy = a.dxy * b.v + a.dx * b.dy + a.dy * b.dx + a.v * b.dxy;
    }
    return r;
}

/// The Jacobi polynomial P_N^(A,B) (standard normalisation, P_N^(A,B)(1) = binomial(N + A, N))
/// in homogeneous form: t^N P_N^(A,B)(s / t), a polynomial in s and t, for jets s and t. With
/// t = 1 it is the polynomial itself. The three-term recurrence
///   2n (n + A + B) (2n + A + B - 2) P_n
///     = (2n + A + B - 1) ((2n + A + B)(2n + A + B - 2) s + A^2 - B^2) P_(n-1)
///       - 2 (n + A - 1)(n + B - 1)(2n + A + B) P_(n-2)
/// carries over with s -> s, 1 -> t, P_(n-2) -> t^2 P_(n-2); it never divides by t. N is a
/// template parameter so that the loop unrolls into straight-line code.
template <int N, int A, int B, int D>
constexpr Jet<D> homogeneous_jacobi(const Jet<D>& s, const Jet<D>& t)
{
    static_assert(N >= 0, "degree is non-negative");
    Jet<D> previous = constant<D>(1.0);
    if constexpr (N == 0) {
        return previous;
    } else {
        Jet<D> current = 0.5 * ((A + B + 2.0) * s + (A - B + 0.0) * t);
        Jet<D> t2 = t * t;
        for (int n = 2; n <= N; n++) {
            const double k = 2.0 * n + A + B;
            const double a = 2.0 * n * (n + A + B) * (k - 2.0);
            const double b = (k - 1.0) * k * (k - 2.0);
            const double c = (k - 1.0) * (A * A - B * B + 0.0);
            const double d = 2.0 * (n + A - 1.0) * (n + B - 1.0) * k;
            Jet<D> next = (1.0 / a) * ((b * s + c * t) * current - d * (t2 * previous));
            previous = current;
            current = next;
        }
        return current;
    }
}

/// The Lobatto kernel function phi_J, defined by l_(J+2)(s) = (1 - s^2)/4 phi_J(s) for the
/// normalised Lobatto function l_k = (P_k - P_(k-2)) / sqrt(2 (2k - 1)), in homogeneous form
/// t^J phi_J(s / t). In closed form phi_J = -(sqrt(2 (2J + 3)) / (J + 1)) P_J^(1,1).
template <int J, int D> inline Jet<D> homogeneous_kernel(const Jet<D>& s, const Jet<D>& t)
{
    const double scale = -std::sqrt(2.0 * (2 * J + 3)) / (J + 1);
    return scale * homogeneous_jacobi<J, 1, 1, D>(s, t);
}

} // namespace Vosmek::Vosmek2D::ShapeJets

#pragma GCC visibility pop
