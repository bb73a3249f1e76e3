/*
 * Supplies the lumped storage term with its geometry and its values. ElementVertices finds the
 * three vertex functions of a straight triangle in a list of shape functions, and derives each
 * vertex's share of the integral and the weights that recover vertex values from point values.
 * storageAt then evaluates the time scheme on the water content at one head. A call of find must
 * have returned true before the vertex data are used.
 */
#include "richards/richards_storage.h"

#include "vosmek2d/bdf2.h"
#include "weakform/func.h"

#include <algorithm>
#include <cmath>

namespace Richards
{

using Vosmek::Vosmek2D::Func;

// Keeps the last answer and rebuilds only when the element, the sizes, the weights, the radius or
// the values of the first or last function differ. A negative answer is kept too, so an unsuitable
// element is not analysed again for each form.
bool ElementVertices::find(int element, int n, const double* weights, const double* radius,
                           int count, Func<double>* const* functions)
{
    // The storage forms of one element ask one after the other.
    const auto same = [n](const std::vector<double>& kept, const double* values) {
        return values && kept.size() == std::size_t(n) &&
               std::equal(kept.begin(), kept.end(), values);
    };
    // A null radius matches only a kept planar request: the shares contain the radius, so planar
    // and axisymmetric answers must not mix.
    if (element == m_element && n == m_n && count == m_count && same(m_weights, weights) &&
        (radius ? same(m_radius, radius) : m_radius.empty()) && same(m_first, functions[0]->val) &&
        same(m_last, functions[count - 1]->val))
        return m_found;
    m_element = element;
    m_n = n;
    m_count = count;
    m_weights.assign(weights, weights + n);
    if (radius)
        m_radius.assign(radius, radius + n);
    else
        m_radius.clear();
    m_first.assign(functions[0]->val, functions[0]->val + n);
    m_last.assign(functions[count - 1]->val, functions[count - 1]->val + n);
    m_found = build(n, weights, radius, count, functions);
    return m_found;
}

bool ElementVertices::build(int n, const double* weights, const double* radius, int count,
                            Func<double>* const* functions)
{
    int vertices = 0;
    for (int c = 0; c < count; c++) {
        const Func<double>& f = *functions[c];
        // The largest gradient component makes the tolerance below relative, hence independent of
        // the element's size. A function with zero gradient everywhere does not count as linear.
        double scale = 0.0;
        for (int k = 0; k < n; k++)
            scale = std::max({scale, std::abs(f.dx[k]), std::abs(f.dy[k])});
        bool linear = scale > 0.0;
        for (int k = 1; k < n && linear; k++)
            linear = std::abs(f.dx[k] - f.dx[0]) <= 1e-9 * scale &&
                     std::abs(f.dy[k] - f.dy[0]) <= 1e-9 * scale;
        if (!linear)
            continue;
        // A fourth linear function leaves it open which three belong to the vertices, so the
        // element is refused.
        if (vertices == 3)
            return false;
        m_index[vertices++] = c;
    }
    if (vertices != 3)
        return false;
    // The vertex functions of a triangle add up to 1 at every point; three linear functions that
    // do not are something else.
    for (int k = 0; k < n; k++) {
        double sum = 0.0;
        for (int v = 0; v < 3; v++)
            sum += functions[m_index[v]]->val[k];
        if (std::abs(sum - 1.0) > 1e-9)
            return false;
    }
    // Because the functions add up to 1, the three shares add up to the sum of the weights (times
    // the radius), so lumping keeps the element's total.
    for (int v = 0; v < 3; v++) {
        const double* f = functions[m_index[v]]->val;
        double share = 0.0;
        for (int k = 0; k < n; k++)
            share += weights[k] * f[k] * (radius ? radius[k] : 1.0);
        m_share[v] = share;
    }

    // The Gram matrix of the list and its Cholesky factor L (G = L L^T).
    m_factor.assign(std::size_t(count) * count, 0.0);
    double largest = 0.0;
    for (int a = 0; a < count; a++)
        for (int b = 0; b <= a; b++) {
            const double* fa = functions[a]->val;
            const double* fb = functions[b]->val;
            // The radius is left out here: a function in the span has the same coefficients under
            // any weights that keep the matrix invertible.
            double sum = 0.0;
            for (int k = 0; k < n; k++)
                sum += weights[k] * fa[k] * fb[k];
            m_factor[std::size_t(a) * count + b] = sum;
            if (a == b)
                largest = std::max(largest, sum);
        }
    for (int a = 0; a < count; a++) {
        double* row = &m_factor[std::size_t(a) * count];
        for (int b = 0; b <= a; b++) {
            const double* other = &m_factor[std::size_t(b) * count];
            double sum = row[b];
            for (int k = 0; k < b; k++)
                sum -= row[k] * other[k];
            if (a == b) {
                // Functions that are linearly dependent at the points give a pivot near 0, for
                // instance when there are fewer points than functions. The negated comparison also
                // refuses NaN.
                if (!(sum > 1e-12 * largest))
                    return false;
                row[a] = std::sqrt(sum);
            } else {
                row[b] = sum / other[b];
            }
        }
    }
    // The value at vertex v of a function g of the list's span is its coefficient of the
    // vertex's function: (G^-1 b)_v with b_a = sum_k w_k g_k f_a(k), that is sum_k c_vk g_k with
    // c_vk = w_k sum_a (G^-1)_va f_a(k).
    std::vector<double>& z = m_solve;
    for (int v = 0; v < 3; v++) {
        z.assign(std::size_t(count), 0.0);
        z[m_index[v]] = 1.0;
        // L y = e_v, then L^T z = y.
        for (int a = 0; a < count; a++) {
            const double* row = &m_factor[std::size_t(a) * count];
            double sum = z[a];
            for (int k = 0; k < a; k++)
                sum -= row[k] * z[k];
            z[a] = sum / row[a];
        }
        // Row a of L^T is column a of L, hence the swapped indices. Going downwards, the z[k] with
        // k > a are already final.
        for (int a = count - 1; a >= 0; a--) {
            double sum = z[a];
            for (int k = a + 1; k < count; k++)
                sum -= m_factor[std::size_t(k) * count + a] * z[k];
            z[a] = sum / m_factor[std::size_t(a) * count + a];
        }
        std::vector<double>& c = m_functionals[v];
        c.assign(std::size_t(n), 0.0);
        for (int a = 0; a < count; a++) {
            const double* f = functions[a]->val;
            for (int k = 0; k < n; k++)
                c[k] += z[a] * f[k];
        }
        for (int k = 0; k < n; k++)
            c[k] *= weights[k];
    }
    return true;
}

// The values must be taken at the same points, in the same order, as those of the last find.
// Functions in the span are recovered up to rounding, though no integration point need lie on a
// vertex.
std::array<double, 3> ElementVertices::at(const double* values) const
{
    std::array<double, 3> result{};
    for (int v = 0; v < 3; v++) {
        const double* c = m_functionals[v].data();
        double sum = 0.0;
        for (int k = 0; k < m_n; k++)
            sum += c[k] * values[k];
        result[v] = sum;
    }
    return result;
}

// Differences the water content itself, not capacity times head, so that the change of theta over
// a step is accounted for exactly. rate is the scheme's dh/dt: with alpha0 = 10, one factor of 10,
// h = -1 and y[0] = -1.2 it is -10 + 12 = 2.
StorageAtPoint storageAt(const Soil& soil, const BDF2Table& scheme, double h, const double* y,
                         int levels)
{
    const double alpha0 = scheme.matrixFormCoefficient();
    double rate = alpha0 * h;
    StorageAtPoint s;
    for (int i = 0; i < levels; i++) {
        const double factor = scheme.previousLevelFactor(i);
        rate -= factor * y[i];
        s.history -= factor * waterValues(soil, y[i]).theta;
    }
    const WaterValues water = waterValues(soil, h);
    const double theta = water.theta;
    const double slope = water.slope;
    // With a thetaS of 0 the elastic part is dropped instead of dividing by zero.
    const double elastic = soil.thetaS > 0.0 ? soil.storativity / soil.thetaS : 0.0;
    s.current = alpha0 * theta + elastic * theta * rate;
    // The derivative of current by h, where rate changes by alpha0; history does not depend on h
    // and adds nothing. In saturated soil slope is 0 and elastic * theta is the storativity, which
    // leaves alpha0 * storativity.
    s.jacobian = alpha0 * slope + elastic * (slope * rate + theta * alpha0);
    s.capacity = elastic * theta + slope;
    return s;
}

} // namespace Richards
