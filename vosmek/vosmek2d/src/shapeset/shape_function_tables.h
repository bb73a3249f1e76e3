#pragma once

#include "shapeset/shapeset.h"

#include <array>
#include <cstddef>

/// The constant function tables of the Legendre-based shapesets (Hcurl, Hdiv, L2). Each entry is a
/// plain function of the reference point (x, y); the shapesets point their function tables into
/// these arrays, which live, unchanged, as long as the program.
namespace Vosmek::Vosmek2D::ShapeFunctionTables
{

/// The function shared by every entry that is identically zero.
double zero_shape_function(double x, double y);

/// Fills a shapeset's reference vertices: triangle (-1, -1), (1, -1), (-1, 1) with the fourth
/// slot zero; quadrilateral (-1, -1), (1, -1), (1, 1), (-1, 1).
void set_reference_vertices(double (&vertices)[2][4][2]);

/// [derivative kind][component][index], kinds in the order value, d/dx, d/dy: one contiguous
/// block of Kinds * 2 * N entries (value c0, value c1, d/dx c0, d/dx c1, d/dy c0, d/dy c1).
template <std::size_t Kinds, std::size_t N>
using VectorTable = std::array<std::array<std::array<shape_fn_t, N>, 2>, Kinds>;

/// [derivative kind][index] of a one-component shapeset.
template <std::size_t Kinds, std::size_t N>
using ScalarTable = std::array<std::array<shape_fn_t, N>, Kinds>;

constexpr std::size_t hcurl_triangle_count = 165;
constexpr std::size_t hcurl_quad_count = 308;
constexpr std::size_t hdiv_quad_count = 308;
constexpr std::size_t l2_quad_count = 121;
constexpr std::size_t l2_triangle_count = 67;

/// Hcurl, reference triangle: edge functions, edge bubbles, interior bubbles.
extern const VectorTable<3, hcurl_triangle_count> hcurl_triangle;
/// Hcurl, reference quadrilateral: edge functions, x- and y-directed bubbles.
extern const VectorTable<3, hcurl_quad_count> hcurl_quad;
/// Hdiv, reference quadrilateral: edge functions, y- and x-component bubbles.
extern const VectorTable<3, hdiv_quad_count> hdiv_quad;
/// L2, reference quadrilateral: products of Legendre polynomials, with second derivatives.
extern const ScalarTable<6, l2_quad_count> l2_quad;
/// L2, reference triangle: the constant, then the hierarchic triangle family in orientation 0.
extern const ScalarTable<3, l2_triangle_count> l2_triangle;

} // namespace Vosmek::Vosmek2D::ShapeFunctionTables
