#pragma once

#include <cmath>

/// One-variable polynomial families on [-1, 1] from which the Legendre-based shapesets (Hcurl,
/// Hdiv, L2) build their shape functions. Degrees and derivative orders are template parameters,
/// so every loop below has a trip count known to the compiler and unrolls into straight-line code;
/// the normalisation constants are square roots of constants, which the compiler folds.
namespace Vosmek::Vosmek2D::Polynomials
{

/// Derivatives 0 to D of one polynomial at one point.
template <int D> struct Jet {
    double d[D + 1];
};

/// P_N and its derivatives up to order D at s (Legendre polynomials with P_N(1) = 1).
///
/// The values come from the three-term recurrence (n+1) P_{n+1} = (2n+1) s P_n - n P_{n-1},
/// differentiated m times: (n+1) P_{n+1}^(m) = (2n+1) (s P_n^(m) + m P_n^(m-1)) - n P_{n-1}^(m).
/// The recurrence is stable on [-1, 1], which monomial coefficients of degree 11 (up to ~10^3 in
/// size, alternating in sign) are not.
template <int N, int D> inline Jet<D> legendre_jet(double s)
{
    static_assert(N >= 0 && D >= 0, "degree and derivative order are non-negative");
    Jet<D> prev{};
    Jet<D> cur{};
    cur.d[0] = 1.0;
#pragma GCC unroll 16
    for (int n = 0; n < N; ++n) {
        Jet<D> next;
        next.d[0] = ((2 * n + 1) * s * cur.d[0] - n * prev.d[0]) / (n + 1);
#pragma GCC unroll 4
        for (int m = 1; m <= D; ++m)
            next.d[m] = ((2 * n + 1) * (s * cur.d[m] + m * cur.d[m - 1]) - n * prev.d[m]) / (n + 1);
        prev = cur;
        cur = next;
    }
    return cur;
}

/// The D-th derivative of P_N at s.
template <int N, int D = 0> inline double legendre(double s)
{
    if constexpr (D > N)
        return 0.0;
    else
        return legendre_jet<N, D>(s).d[D];
}

/// The D-th derivative of the Lobatto function l_K at s: l_0 = (1 - s)/2, l_1 = (1 + s)/2 and,
/// for K >= 2, l_K = (P_K - P_(K-2)) / sqrt(2(2K - 1)), whose derivative is the L2-normalised
/// Legendre polynomial sqrt((2K - 1)/2) P_(K-1). The l_K with K >= 2 vanish at both ends.
template <int K, int D = 0> inline double lobatto(double s)
{
    static_assert(K >= 0 && D >= 0, "index and derivative order are non-negative");
    if constexpr (K < 2) {
        constexpr double slope = K == 0 ? -0.5 : 0.5;
        if constexpr (D == 0)
            return 0.5 + slope * s;
        else if constexpr (D == 1)
            return slope;
        else
            return 0.0;
    } else if constexpr (D == 0) {
        return (legendre<K>(s) - legendre<K - 2>(s)) / std::sqrt(2.0 * (2 * K - 1));
    } else {
        return std::sqrt((2 * K - 1) / 2.0) * legendre<K - 1, D - 1>(s);
    }
}

/// The Lobatto kernel K_J and its derivatives up to order D at t, defined by
/// l_(J+2)(t) = (1 - t^2)/4 K_J(t); in closed form
/// K_J = -4 sqrt((2J + 3)/2) / ((J + 1)(J + 2)) P'_(J+1), so K_0 = -sqrt 6, K_1 = -sqrt 10 t.
template <int J, int D> inline Jet<D> kernel_jet(double t)
{
    static_assert(J >= 0, "kernel index is non-negative");
    const double scale = -4.0 * std::sqrt((2 * J + 3) / 2.0) / ((J + 1) * (J + 2));
    const Jet<D + 1> p = legendre_jet<J + 1, D + 1>(t);
    Jet<D> k;
#pragma GCC unroll 4
    for (int m = 0; m <= D; ++m)
        k.d[m] = scale * p.d[m + 1];
    return k;
}

} // namespace Vosmek::Vosmek2D::Polynomials
