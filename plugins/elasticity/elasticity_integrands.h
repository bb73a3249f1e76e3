#pragma once

#include "common/form_point.h"
#include "common/order_rules.h"
#include "elasticity/elasticity_slots.h"
#include "elasticity_module_names.h"
#include "util/enums.h"

#include <algorithm>
#include <cstddef>
#include <vector>

/// The integrands of the elasticity forms, one template per term over values and orders. The form
/// classes sum weight times integrand over the points (Kit::integrate); a Newton right-hand side
/// is its linear twin negated (Kit::Negated), a residual the stiffness integrand with the previous
/// iterate of its column as trial function.
///
/// Notation: u the trial function (component Col), v the test function (component Row); component
/// 1 is the displacement in x (the radius r in axisymmetric problems), component 2 the one in y
/// (axial). The stresses are those of plane strain, or of an axisymmetric body with the hoop
/// strain u_r / r; axisymmetric terms carry the radius r (no factor 2 pi). lambda and mu are the
/// Lame coefficients of the label's E and nu.
namespace Elasticity::Integrands
{

using Kit::FormPoint;

/// Keeps the hoop terms of the stiffness finite on the axis, where u_r vanishes anyway.
constexpr double axis_offset = 1e-12;

namespace Detail
{

using Function = Vosmek::Vosmek2D::Func<double>;

/// The x (D = 0) or y (D = 1) derivative of a function at the points.
template <int D> const double* derivative(const Function* f)
{
    return D == 0 ? f->dx : f->dy;
}

/// Entries c to c + Width of one row of twoProducts: sum over k of wt[k] (first[k * stride + c]
/// t[k] + second[k * stride + c] t2[k]).
template <std::size_t Width>
[[gnu::always_inline]] inline void rowSums(const double* first, const double* second,
                                           std::size_t stride, std::size_t points, const double* wt,
                                           const double* t, const double* t2, double* out)
{
    double sum[Width] = {};
    for (std::size_t k = 0; k < points; ++k) {
        const double w = wt[k];
        const double tk = t[k];
        const double t2k = t2[k];
        const double* ak = first + k * stride;
        const double* bk = second + k * stride;
        for (std::size_t j = 0; j < Width; ++j)
            sum[j] += w * (ak[j] * tk + bk[j] * t2k);
    }
    for (std::size_t j = 0; j < Width; ++j)
        out[j] = sum[j];
}

/// The element matrix of a term (a u_S) v_T + (b u_S2) v_T2 for all pairs at once, a and b at
/// each point, S, T, S2, T2 derivatives (0: x, 1: y) of the trial function u and the test
/// function v: block[r * nu + c] = sum over k of wt[k] ((a[k] u_c,S) v_r,T + (b[k] u_c,S2) v_r,T2),
/// summed in the order of the points as a loop over the points of that pair sums it, so that
/// each entry is that loop's to the last bit; the products a u of each trial function are made
/// once and the pairs of a row are summed side by side. With `upper`, only c >= r.
template <int S, int T, int S2, int T2>
void twoProducts(const double* a, const double* b, int n, const double* wt, int nu,
                 Function* const* u, int nv, Function* const* v, bool upper, double* block)
{
    // Each assembly thread has its own scratch.
    thread_local std::vector<double> first, second;
    const std::size_t points = static_cast<std::size_t>(n);
    const std::size_t columns = static_cast<std::size_t>(nu);
    first.resize(points * columns);
    second.resize(points * columns);
    for (std::size_t c = 0; c < columns; ++c) {
        const double* s = derivative<S>(u[c]);
        const double* s2 = derivative<S2>(u[c]);
        for (std::size_t k = 0; k < points; ++k) {
            first[k * columns + c] = a[k] * s[k];
            second[k * columns + c] = b[k] * s2[k];
        }
    }
    for (int r = 0; r < nv; ++r) {
        const double* t = derivative<T>(v[r]);
        const double* t2 = derivative<T2>(v[r]);
        double* row = block + static_cast<std::size_t>(r) * columns;
        // Eight columns at a time, then four, two and one keep their sums in registers over
        // the points, side by side.
        std::size_t c = upper ? static_cast<std::size_t>(r) : 0;
        for (; c + 8 <= columns; c += 8)
            rowSums<8>(first.data() + c, second.data() + c, columns, points, wt, t, t2, row + c);
        if (c + 4 <= columns) {
            rowSums<4>(first.data() + c, second.data() + c, columns, points, wt, t, t2, row + c);
            c += 4;
        }
        if (c + 2 <= columns) {
            rowSums<2>(first.data() + c, second.data() + c, columns, points, wt, t, t2, row + c);
            c += 2;
        }
        if (c < columns)
            rowSums<1>(first.data() + c, second.data() + c, columns, points, wt, t, t2, row + c);
    }
}

/// Entries c0 to c0 + Width of a row: sum over k of wt[k] term(k, c), the pairs side by side.
template <std::size_t Width, class Term>
[[gnu::always_inline]] inline void termSums(std::size_t c0, std::size_t points, const double* wt,
                                            const Term& term, double* out)
{
    double sum[Width] = {};
    for (std::size_t k = 0; k < points; ++k) {
        const double w = wt[k];
        for (std::size_t j = 0; j < Width; ++j)
            sum[j] += w * term(k, c0 + j);
    }
    for (std::size_t j = 0; j < Width; ++j)
        out[j] = sum[j];
}

/// block[r * nu + c] = sum over k of wt[k] term(r, k, c), in the order of the points as a loop
/// over the points of that pair sums it (with `upper`, only c >= r).
template <class Term>
void termRows(int n, const double* wt, int nu, int nv, bool upper, double* block, const Term& term)
{
    const std::size_t points = static_cast<std::size_t>(n);
    const std::size_t columns = static_cast<std::size_t>(nu);
    for (int r = 0; r < nv; ++r) {
        const auto of = [&](std::size_t k, std::size_t c) { return term(r, k, c); };
        double* row = block + static_cast<std::size_t>(r) * columns;
        std::size_t c = upper ? static_cast<std::size_t>(r) : 0;
        for (; c + 8 <= columns; c += 8)
            termSums<8>(c, points, wt, of, row + c);
        if (c + 4 <= columns) {
            termSums<4>(c, points, wt, of, row + c);
            c += 4;
        }
        if (c + 2 <= columns) {
            termSums<2>(c, points, wt, of, row + c);
            c += 2;
        }
        if (c < columns)
            termSums<1>(c, points, wt, of, row + c);
    }
}

/// Room for `count` arrays of n x nu numbers, [k * nu + c], of one assembly thread.
inline std::vector<double>* packs(std::size_t count, std::size_t size)
{
    thread_local std::vector<double> room[6];
    for (std::size_t q = 0; q < count; ++q)
        room[q].resize(size);
    return room;
}

} // namespace Detail

/// The block (Row, Col) of the stiffness: the virtual work of the stress of component Col's
/// displacement on the strain of component Row's test function. Its element matrix is summed
/// for all pairs at once, each entry that of operator() summed over the points to the last bit:
/// in the plane each block is two products of derivatives (twoProducts), about an axis the terms
/// of the radius take their trial factors from packs made once per element.
template <CoordinateType C, int Row, int Col> struct Stiffness : Kit::Integrand {
    static constexpr bool blockwise = true;
    static bool elementBlock(FormPoint<double>& p, int n, const double* wt, int nu,
                             Detail::Function* const* u, int nv, Detail::Function* const* v,
                             bool upper, double* block)
    {
        if constexpr (C == CoordinateType_Axisymmetric)
            return axisymmetricBlock(p, n, wt, nu, u, nv, v, upper, block);
        thread_local std::vector<double> a, b;
        a.resize(static_cast<std::size_t>(n));
        b.resize(static_cast<std::size_t>(n));
        // The coefficients of operator(), point by point: (a u_S) v_T + (b u_S2) v_T2.
        for (int k = 0; k < n; ++k) {
            p.k = k;
            const double lambda = p.slot(st_lambda);
            const double mu = p.slot(st_mu);
            a[k] = Row == Col ? lambda + 2.0 * mu : lambda;
            b[k] = mu;
        }
        constexpr int x = 0, y = 1;
        if constexpr (Row == 1 && Col == 1)
            Detail::twoProducts<x, x, y, y>(a.data(), b.data(), n, wt, nu, u, nv, v, upper, block);
        else if constexpr (Row == 1 && Col == 2)
            Detail::twoProducts<y, x, x, y>(a.data(), b.data(), n, wt, nu, u, nv, v, upper, block);
        else if constexpr (Row == 2 && Col == 1)
            Detail::twoProducts<x, y, y, x>(a.data(), b.data(), n, wt, nu, u, nv, v, upper, block);
        else
            Detail::twoProducts<y, y, x, x>(a.data(), b.data(), n, wt, nu, u, nv, v, upper, block);
        return true;
    }

    /// The axisymmetric blocks of operator(), for all pairs at once: what each term multiplies
    /// into a trial function before the test function is made once per trial function and
    /// point, the rest in the same order as operator() takes it.
    static bool axisymmetricBlock(FormPoint<double>& p, int n, const double* wt, int nu,
                                  Detail::Function* const* u, int nv, Detail::Function* const* v,
                                  bool upper, double* block)
    {
        const std::size_t points = static_cast<std::size_t>(n);
        const std::size_t columns = static_cast<std::size_t>(nu);
        thread_local std::vector<double> lambdas, mus, radii;
        lambdas.resize(points);
        mus.resize(points);
        radii.resize(points);
        for (int k = 0; k < n; ++k) {
            p.k = k;
            lambdas[k] = p.slot(st_lambda);
            mus[k] = p.slot(st_mu);
            radii[k] = p.x();
        }
        const double* lambda = lambdas.data();
        const double* mu = mus.data();
        const double* r = radii.data();
        // Of each trial function c at each point k, entry k * nu + c of each pack.
        std::vector<double>* room = Detail::packs(5, points * columns);
        double* q[5] = {room[0].data(), room[1].data(), room[2].data(), room[3].data(),
                        room[4].data()};
        const auto pack = [&](const auto& made) {
            for (std::size_t c = 0; c < columns; ++c)
                for (std::size_t k = 0; k < points; ++k)
                    made(k, k * columns + c, *u[c]);
        };
        if constexpr (Row == 1 && Col == 1) {
            pack([&](std::size_t k, std::size_t at, const Detail::Function& f) {
                q[0][at] = r[k] * f.dx[k];
                q[1][at] = 2.0 * r[k] * f.dx[k];
                q[2][at] = r[k] * f.dy[k];
                q[3][at] = f.val[k];
                q[4][at] = f.dx[k];
            });
            Detail::termRows(
                n, wt, nu, nv, upper, block, [&](int row, std::size_t k, std::size_t c) {
                    const Detail::Function& t = *v[row];
                    const std::size_t at = k * columns + c;
                    const double hoop = Kit::quotient(q[3][at] * t.val[k], r[k] + axis_offset);
                    return lambda[k] * (q[0][at] * t.dx[k] + q[3][at] * t.dx[k] +
                                        q[4][at] * t.val[k] + hoop) +
                           mu[k] * (q[1][at] * t.dx[k] + 2.0 * hoop + q[2][at] * t.dy[k]);
                });
        } else if constexpr (Row == 1 && Col == 2) {
            pack([&](std::size_t k, std::size_t at, const Detail::Function& f) {
                q[0][at] = r[k] * f.dy[k];
                q[1][at] = f.dy[k];
                q[2][at] = mu[k] * r[k] * f.dx[k];
            });
            Detail::termRows(n, wt, nu, nv, upper, block,
                             [&](int row, std::size_t k, std::size_t c) {
                                 const Detail::Function& t = *v[row];
                                 const std::size_t at = k * columns + c;
                                 return lambda[k] * (q[0][at] * t.dx[k] + q[1][at] * t.val[k]) +
                                        q[2][at] * t.dy[k];
                             });
        } else if constexpr (Row == 2 && Col == 1) {
            pack([&](std::size_t k, std::size_t at, const Detail::Function& f) {
                q[0][at] = r[k] * f.dx[k];
                q[1][at] = f.val[k];
                q[2][at] = mu[k] * r[k] * f.dy[k];
            });
            Detail::termRows(n, wt, nu, nv, upper, block,
                             [&](int row, std::size_t k, std::size_t c) {
                                 const Detail::Function& t = *v[row];
                                 const std::size_t at = k * columns + c;
                                 return lambda[k] * (q[0][at] * t.dy[k] + q[1][at] * t.dy[k]) +
                                        q[2][at] * t.dx[k];
                             });
        } else {
            pack([&](std::size_t k, std::size_t at, const Detail::Function& f) {
                q[0][at] = lambda[k] * r[k] * f.dy[k];
                q[1][at] = f.dx[k];
                q[2][at] = 2.0 * f.dy[k];
            });
            Detail::termRows(n, wt, nu, nv, upper, block,
                             [&](int row, std::size_t k, std::size_t c) {
                                 const Detail::Function& t = *v[row];
                                 const std::size_t at = k * columns + c;
                                 return q[0][at] * t.dy[k] +
                                        mu[k] * r[k] * (q[1][at] * t.dx[k] + q[2][at] * t.dy[k]);
                             });
        }
        return true;
    }

    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        const Real lambda = p.slot(st_lambda);
        const Real mu = p.slot(st_mu);
        if constexpr (C == CoordinateType_Planar) {
            if constexpr (Row == 1 && Col == 1)
                return (lambda + 2.0 * mu) * p.u_x() * p.v_x() + mu * p.u_y() * p.v_y();
            else if constexpr (Row == 1 && Col == 2)
                return lambda * p.u_y() * p.v_x() + mu * p.u_x() * p.v_y();
            else if constexpr (Row == 2 && Col == 1)
                return lambda * p.u_x() * p.v_y() + mu * p.u_y() * p.v_x();
            else
                return (lambda + 2.0 * mu) * p.u_y() * p.v_y() + mu * p.u_x() * p.v_x();
        } else {
            const Real r = p.x();
            if constexpr (Row == 1 && Col == 1) {
                // The hoop strain u / r meets the hoop strain of the test function.
                const Real hoop = Kit::quotient(p.u() * p.v(), r + axis_offset);
                return lambda * (r * p.u_x() * p.v_x() + p.u() * p.v_x() + p.u_x() * p.v() + hoop) +
                       mu * (2.0 * r * p.u_x() * p.v_x() + 2.0 * hoop + r * p.u_y() * p.v_y());
            } else if constexpr (Row == 1 && Col == 2) {
                return lambda * (r * p.u_y() * p.v_x() + p.u_y() * p.v()) +
                       mu * r * p.u_x() * p.v_y();
            } else if constexpr (Row == 2 && Col == 1) {
                return lambda * (r * p.u_x() * p.v_y() + p.u() * p.v_y()) +
                       mu * r * p.u_y() * p.v_x();
            } else {
                return lambda * r * p.u_y() * p.v_y() +
                       mu * r * (p.u_x() * p.v_x() + 2.0 * p.u_y() * p.v_y());
            }
        }
    }
};

/// f v: the volume force of the test function's component.
template <CoordinateType C, int Row> struct VolumeForce : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return Kit::measure<C>(p, Real(p.slot(Row == 1 ? st_fvx : st_fvy) * p.v()));
    }
};

/// (3 lambda + 2 mu) alpha dT div v: the thermal load. About an axis the divergence of the radial
/// test function holds its hoop strain v / r; written as r v_r + v (times r already) it needs no
/// division.
template <CoordinateType C, int Row> struct ThermalLoad : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        const Real load =
            (3.0 * p.slot(st_lambda) + 2.0 * p.slot(st_mu)) * p.slot(st_alpha) * p.slot(st_dT);
        if constexpr (C == CoordinateType_Planar)
            return load * (Row == 1 ? p.v_x() : p.v_y());
        else if constexpr (Row == 1)
            return load * (p.x() * p.v_x() + p.v());
        else
            return load * p.x() * p.v_y();
    }
};

/// F v: the surface load of the boundary in the test function's direction.
template <CoordinateType C, int Row> struct SurfaceLoad : Kit::Integrand {
    static constexpr const char* boundaryReal = Row == 1 ? b_force_x : b_force_y;
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return Kit::measure<C>(p, Real(p.boundaryReal * p.v()));
    }
};

} // namespace Elasticity::Integrands
