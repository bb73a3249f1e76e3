#pragma once
// Independent evaluation of the functions of a space (shape functions summed through the
// assembly lists, then mapped to physical coordinates with the reference map), and DOF vectors
// that make a space's function interpolate a given function in the least-squares sense.

#include "mesh/element.h"
#include "mesh/mesh.h"
#include "mesh/refmap.h"
#include "shapeset/shapeset.h"
#include "space/asmlist.h"
#include "space/space.h"

#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace Vosmek::Vosmek2D::FunctionTesting
{

/// A point of the domain known by its element and reference coordinates, with its physical
/// coordinates.
struct SamplePoint {
    Element* e;
    double xi1, xi2;
    double x, y;
};

/// Active elements of the mesh in id order.
inline std::vector<Element*> active_elements(const MeshSharedPtr& mesh)
{
    std::vector<Element*> result;
    for (int id = 0; id < mesh->get_max_element_id(); ++id) {
        Element* e = mesh->get_element(id);
        if (e->used && e->active)
            result.push_back(e);
    }
    return result;
}

/// Uniformly random points of the reference element of e (strictly inside).
inline void random_reference_point(const Element* e, std::mt19937& rng, double& xi1, double& xi2)
{
    std::uniform_real_distribution<double> u(-0.98, 0.98);
    do {
        xi1 = u(rng);
        xi2 = u(rng);
    } while (e->is_triangle() && xi1 + xi2 > -0.02);
}

/// `count` random points spread over the active elements of the mesh.
inline std::vector<SamplePoint> random_points(const MeshSharedPtr& mesh, int count, unsigned seed)
{
    std::mt19937 rng(seed);
    const std::vector<Element*> elements = active_elements(mesh);
    RefMap rm;
    std::vector<SamplePoint> points;
    for (int i = 0; i < count; ++i) {
        SamplePoint p;
        p.e = elements[i % elements.size()];
        random_reference_point(p.e, rng, p.xi1, p.xi2);
        rm.set_active_element(p.e);
        double2x2 m;
        rm.inv_ref_map_at_point(p.xi1, p.xi2, p.x, p.y, m);
        points.push_back(p);
    }
    return points;
}

/// Reference values (both components) of the space's function with DOF values `coeffs` (no lift)
/// at a reference point: the sum of coefficient times shape function over the assembly list.
inline std::array<double, 2> reference_value(const Space<double>& space,
                                             const std::vector<double>& coeffs, Element* e,
                                             double xi1, double xi2)
{
    AsmList al;
    space.get_element_assembly_list(e, &al);
    const Shapeset* ss = space.get_shapeset();
    std::array<double, 2> v = {0.0, 0.0};
    for (unsigned k = 0; k < al.cnt; ++k) {
        if (al.dof[k] < 0)
            continue;
        for (int c = 0; c < ss->get_num_components(); ++c)
            v[c] += coeffs[al.dof[k]] * al.coef[k] *
                    ss->get_fn_value(al.idx[k], xi1, xi2, c, e->get_mode());
    }
    return v;
}

/// The row of the collocation matrix of a scalar space at a point: the value of every DOF's
/// function there.
inline std::vector<double> collocation_row(const Space<double>& space, const SamplePoint& p)
{
    std::vector<double> row(space.get_num_dofs(), 0.0);
    AsmList al;
    space.get_element_assembly_list(p.e, &al);
    const Shapeset* ss = space.get_shapeset();
    for (unsigned k = 0; k < al.cnt; ++k)
        if (al.dof[k] >= 0)
            row[al.dof[k]] +=
                al.coef[k] * ss->get_fn_value(al.idx[k], p.xi1, p.xi2, 0, p.e->get_mode());
    return row;
}

/// Least-squares solution of A x = b (rows >= columns, full column rank) by Householder QR.
inline std::vector<double> least_squares(std::vector<std::vector<double>> a, std::vector<double> b)
{
    const std::size_t m = a.size(), n = a[0].size();
    for (std::size_t k = 0; k < n; ++k) {
        double norm = 0.0;
        for (std::size_t i = k; i < m; ++i)
            norm += a[i][k] * a[i][k];
        norm = std::sqrt(norm);
        const double alpha = a[k][k] > 0 ? -norm : norm;
        std::vector<double> v(m, 0.0);
        for (std::size_t i = k; i < m; ++i)
            v[i] = a[i][k];
        v[k] -= alpha;
        double vv = 0.0;
        for (std::size_t i = k; i < m; ++i)
            vv += v[i] * v[i];
        if (vv == 0.0)
            continue;
        for (std::size_t j = k; j < n; ++j) {
            double s = 0.0;
            for (std::size_t i = k; i < m; ++i)
                s += v[i] * a[i][j];
            s = 2.0 * s / vv;
            for (std::size_t i = k; i < m; ++i)
                a[i][j] -= s * v[i];
        }
        double s = 0.0;
        for (std::size_t i = k; i < m; ++i)
            s += v[i] * b[i];
        s = 2.0 * s / vv;
        for (std::size_t i = k; i < m; ++i)
            b[i] -= s * v[i];
    }
    std::vector<double> x(n, 0.0);
    for (std::size_t k = n; k-- > 0;) {
        double s = b[k];
        for (std::size_t j = k + 1; j < n; ++j)
            s -= a[k][j] * x[j];
        x[k] = s / a[k][k];
    }
    return x;
}

/// The DOF values of a scalar space whose function interpolates f (given at sample points) in
/// the least-squares sense; exact when f lies in the space.
inline std::vector<double> interpolating_dofs(const Space<double>& space,
                                              const std::function<double(const SamplePoint&)>& f,
                                              unsigned seed)
{
    const int n = space.get_num_dofs();
    const std::vector<SamplePoint> points = random_points(space.get_mesh(), 3 * n + 20, seed);
    std::vector<std::vector<double>> a;
    std::vector<double> b;
    for (const SamplePoint& p : points) {
        a.push_back(collocation_row(space, p));
        b.push_back(f(p));
    }
    return least_squares(a, b);
}

} // namespace Vosmek::Vosmek2D::FunctionTesting
