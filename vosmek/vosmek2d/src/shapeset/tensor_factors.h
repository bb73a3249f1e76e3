#pragma once

namespace Vosmek::Vosmek2D
{

/// The highest index of the one-dimensional Lobatto functions l_0 .. l_10 (legendre_lobatto.h)
/// that the quadrilateral H1 shape functions are products of.
constexpr int lobatto_max_index = 10;

/// A function on the reference quadrilateral written as a product X(x) Y(y) of two combinations
/// of Lobatto functions: X = sum of x_coef[t] l_(x_index[t]) over the x_count terms, Y likewise.
/// A shape function is one term in each factor, its sign in x_coef; a constrained edge function
/// is a combination of the edge functions of its edge, which share their factor across the edge.
struct TensorFactors {
    static constexpr int max_terms = lobatto_max_index + 1;
    int x_count = 0;
    int y_count = 0;
    int x_index[max_terms];
    double x_coef[max_terms];
    int y_index[max_terms];
    double y_coef[max_terms];

    /// Whether both factors are single Lobatto functions.
    bool single() const { return x_count == 1 && y_count == 1; }
};

/// The integrals over [-1, 1] of the products of two Lobatto functions and of their first
/// derivatives, each rounded once from its exact value: functions whose Legendre expansions share
/// no polynomial give exact zeros.
struct LobattoProducts {
    /// values[i][k] = integral of l_i l_k.
    double values[lobatto_max_index + 1][lobatto_max_index + 1];
    /// derivatives[i][k] = integral of l_i' l_k' (the identity from index 2 on).
    double derivatives[lobatto_max_index + 1][lobatto_max_index + 1];
    /// Bit k of pattern[i] is set where values[i][k] or derivatives[i][k] is not zero: at most
    /// five (k = i - 2, i, i + 2 and the vertex functions' 0 and 1).
    unsigned int pattern[lobatto_max_index + 1];
    /// Bit k of value_pattern[i] is set where values[i][k] is not zero, of
    /// derivative_pattern[i] where derivatives[i][k] is not zero.
    unsigned int value_pattern[lobatto_max_index + 1];
    unsigned int derivative_pattern[lobatto_max_index + 1];
};

/// @return the one table of the process, computed at its first use (thread-safe).
const LobattoProducts& lobatto_products();

} // namespace Vosmek::Vosmek2D
