#include "shapeset/tensor_factors.h"

#include <cmath>

namespace Vosmek::Vosmek2D
{

namespace
{

constexpr int lobatto_count = lobatto_max_index + 1;

/// Coefficients over the Legendre polynomials P_0 .. P_10: coef[k][n] of P_n in function k.
using LegendreExpansions = long double[lobatto_count][lobatto_count];

/// The integral of the product of two expansions: the P_n are orthogonal, of norm 2 / (2n + 1).
long double integral(const long double* a, const long double* b)
{
    long double sum = 0.0L;
    for (int n = 0; n < lobatto_count; n++)
        if (a[n] != 0.0L && b[n] != 0.0L)
            sum += a[n] * b[n] * (2.0L / (2 * n + 1));
    return sum;
}

// l_0 = (P_0 - P_1) / 2, l_1 = (P_0 + P_1) / 2 and l_k = (P_k - P_(k-2)) / sqrt(2 (2k - 1)) for
// k >= 2, whose derivative is sqrt((2k - 1) / 2) P_(k-1). The sums are taken in extended
// precision, so that each entry is its exact value rounded once.
LobattoProducts compute_lobatto_products()
{
    LegendreExpansions values = {};
    LegendreExpansions derivatives = {};
    values[0][0] = 0.5L;
    values[0][1] = -0.5L;
    values[1][0] = 0.5L;
    values[1][1] = 0.5L;
    derivatives[0][0] = -0.5L;
    derivatives[1][0] = 0.5L;
    for (int k = 2; k < lobatto_count; k++) {
        const long double scale = 1.0L / std::sqrt(2.0L * (2 * k - 1));
        values[k][k] = scale;
        values[k][k - 2] = -scale;
        derivatives[k][k - 1] = std::sqrt((2 * k - 1) / 2.0L);
    }
    LobattoProducts products = {};
    for (int i = 0; i < lobatto_count; i++)
        for (int k = 0; k < lobatto_count; k++) {
            products.values[i][k] = static_cast<double>(integral(values[i], values[k]));
            products.derivatives[i][k] =
                static_cast<double>(integral(derivatives[i], derivatives[k]));
            if (products.values[i][k] != 0.0)
                products.value_pattern[i] |= 1u << k;
            if (products.derivatives[i][k] != 0.0)
                products.derivative_pattern[i] |= 1u << k;
            products.pattern[i] = products.value_pattern[i] | products.derivative_pattern[i];
        }
    return products;
}

} // namespace

const LobattoProducts& lobatto_products()
{
    static const LobattoProducts products = compute_lobatto_products();
    return products;
}

} // namespace Vosmek::Vosmek2D
