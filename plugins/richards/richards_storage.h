#pragma once

#include "richards/richards_extfunction.h"

#include <array>
#include <vector>

class BDF2Table;

namespace Vosmek::Vosmek2D
{
template <typename Scalar> class Func;
}

/// The storage term of the Richards forms in its mass-conserving form: the time scheme applied
/// to the water content, alpha0 theta(h) + alpha1 theta(y1) + ..., instead of the capacity times
/// the scheme applied to the head (which loses water where the capacity changes within a step),
/// and lumped onto the vertices of each triangle. A consistent storage couples a node to its
/// neighbours: ahead of a steep front the wetting of one node then dries its neighbour, and in
/// dry soil, where the capacity and the conductivity all but vanish, nothing stops that head from
/// running away. Lumped, each vertex stores its own water only.
namespace Richards
{

/// The vertices of a straight triangle as its element functions show them at the integration
/// points: the three functions of the list that are linear and sum to 1 (the vertex functions of
/// the hierarchic basis, whose other functions vanish at the vertices). Gives the share of the
/// element that lumping gives each vertex (the integral of its function, times the radius about
/// an axis) and the value at each vertex of a function of the element's space known at the
/// points (the coefficient of the vertex's function in its projection on the element's list).
class ElementVertices
{
public:
    /// Finds the vertices among the `count` functions at the `n` points with the weights; the
    /// answer for the element asked for last (its id, the same points and functions) is kept.
    /// @param radius the radius at each point (axisymmetric), or null
    /// @return false where the list shows no such three functions (a quadrilateral, a curved
    ///         element, an element of a hanging node) or its functions are not independent
    bool find(int element, int n, const double* weights, const double* radius, int count,
              Vosmek::Vosmek2D::Func<double>* const* functions);

    /// The position of vertex v's function in the list.
    int index(int v) const { return m_index[v]; }
    /// The share of the element lumped onto vertex v.
    double share(int v) const { return m_share[v]; }
    /// The values at the three vertices of the function whose values at the points are given.
    std::array<double, 3> at(const double* values) const;

private:
    bool build(int n, const double* weights, const double* radius, int count,
               Vosmek::Vosmek2D::Func<double>* const* functions);

    int m_element = -1;
    int m_count = 0;
    bool m_found = false;
    std::vector<double> m_weights;
    std::vector<double> m_radius;
    std::vector<double> m_first;
    std::vector<double> m_last;
    int m_n = 0;
    std::array<int, 3> m_index{};
    std::array<double, 3> m_share{};
    /// The Cholesky factor of the functions' Gram matrix (lower triangle, row by row).
    std::vector<double> m_factor;
    std::vector<double> m_solve;
    /// Per vertex, the factors of the values at the points that give the value at the vertex.
    std::array<std::vector<double>, 3> m_functionals;
};

/// The storage term at one point (a vertex, or an integration point where the term is not
/// lumped), with rate = alpha0 h - sum_i f_i y_i the time scheme's dh/dt (f_i the factors of the
/// earlier levels y_i):
/// - current: alpha0 theta(h) + Ss theta(h) / theta_s * rate, the residual's part of the new level;
/// - history: -sum_i f_i theta(y_i), that of the earlier levels;
/// - jacobian: d current / dh;
/// - capacity: Ss theta(h) / theta_s + dtheta/dh, the capacity that Picard's matrix freezes.
struct StorageAtPoint {
    double current = 0.0;
    double history = 0.0;
    double jacobian = 0.0;
    double capacity = 0.0;
};

/// The storage at the head h with the earlier levels y[0 .. levels - 1] of the time scheme.
StorageAtPoint storageAt(const Soil& soil, const BDF2Table& scheme, double h, const double* y,
                         int levels);

} // namespace Richards
