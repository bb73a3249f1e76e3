#pragma once

#include "common/form_point.h"
#include "common/order_rules.h"
#include "richards/richards_slots.h"
#include "richards/richards_storage.h"
#include "util/enums.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <vector>

/// The integrands of the Richards forms, one template per term over values and orders, for
/// C(h) dh/dt - div(K(h) (grad h + e_y)) = 0 with y the second coordinate (the axial one about
/// an axis) pointing up. Both the diffusion and the gravity term are integrated by parts, so that
/// the natural boundary term is the normal Darcy flux and a flux of 0 closes an edge whatever its
/// orientation. The form classes sum weight times integrand over the points; a
/// residual is the bilinear integrand with the previous iterate as trial function (the kit hands it
/// over) unless the term has its own, and a Newton residual and the Picard right-hand side of the
/// same term differ in sign (Kit::Negated).
///
/// Notation: u the trial function (or the iterate it stands for), v the test function, U the
/// previous iterate of the form's component, K, K', K'' and C the van Genuchten functions at U.
/// Axisymmetric terms are the planar ones times the radius x.
namespace Richards::Integrands
{

using Kit::FormPoint;
using Kit::measure;

/// K grad u . grad v.
template <CoordinateType C> struct Conductivity : Kit::Integrand {
    static constexpr bool gradientProduct = true;
    template <typename Real> static Real coefficient(const FormPoint<Real>& p)
    {
        return measure<C>(p, Real(p.slot(re_k)));
    }
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return coefficient(p) * (p.u_x() * p.v_x() + p.u_y() * p.v_y());
    }
};

/// K v_y: the gravity term -dK/dy integrated by parts, so that the boundary term it leaves joins
/// the diffusion's into the normal Darcy flux -K (grad h + e_y) . n. Reads no trial function: the
/// residual at the previous iterate.
template <CoordinateType C> struct Gravity : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real(p.slot(re_k) * p.v_y()));
    }
};

/// The largest dK/dh that the Jacobian of a steady solve takes, in units of alpha Ks. Where n < 2
/// the law's slope grows without bound towards saturation (as (-alpha h)^(n - 2)) and is 0 above
/// it, so that the heads of a saturated zone (all at h = 0 under a ponded top) get a Jacobian
/// that swings between a huge slope and none from one iteration to the next, and the iteration
/// never settles. The bound takes effect for n = 1.56 within |alpha h| < 1e-4, for n = 1.7 within
/// about 3e-6 and for n >= 2 nowhere (the slope stays within 2 alpha Ks); the residual keeps the
/// law, so the solution is the same. Time steps keep the law's slope, whose steps are shortened
/// where Newton fails: bounded there too, the ponded infiltration's steps took another course and
/// its last one (0.5 s before the end of its day) was refused by the time-error estimate down
/// to 1e-34 s.
constexpr double steady_slope_bound = 64.0;

/// dK/dh at the previous iterate as a Newton Jacobian takes it: the law's, within
/// steady_slope_bound where Bounded.
template <bool Bounded, typename Real> Real jacobianSlope(const FormPoint<Real>& p)
{
    if constexpr (Bounded && std::is_same_v<Real, double>)
        return std::min(p.slot(re_dkdh), steady_slope_bound * p.slot(re_a) * p.slot(re_ks));
    else
        return p.slot(re_dkdh);
}

/// K' u v_y: the change of the gravity term K v_y with the head (K' bounded where Bounded).
template <CoordinateType C, bool Bounded = false> struct GravityJacobian : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real(jacobianSlope<Bounded>(p) * p.u() * p.v_y()));
    }
};

/// K' u grad U . grad v: the change of the conductivity with the head (K' bounded where
/// Bounded).
template <CoordinateType C, bool Bounded = false> struct ConductivityJacobian : Kit::Integrand {
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(
            p, Real(jacobianSlope<Bounded>(p) * p.u() * (p.U_x() * p.v_x() + p.U_y() * p.v_y())));
    }
};

/// What a storage form gives of the term (richards_storage.h): the Newton Jacobian, the Newton
/// residual's parts of the new level and of the earlier ones, Picard's matrix (the capacity
/// frozen at the previous iterate) and its right-hand side.
enum class StoragePart { Jacobian, Current, History, PicardMatrix, PicardRight };

/// The storage term, the time scheme applied to the water content, lumped onto the vertices of
/// each straight triangle (elementMatrix, elementVector); per integration point (the same term,
/// not lumped) on other elements. Reads the soil's quantities, the previous iterate U and the
/// earlier levels of the field's one component.
template <CoordinateType C, StoragePart Part> struct Storage : Kit::Integrand {
    static constexpr bool timeScheme = true;
    static constexpr bool elementwise = true;
    static constexpr bool matrix =
        Part == StoragePart::Jacobian || Part == StoragePart::PicardMatrix;

    static Soil soil(const FormPoint<double>& p)
    {
        return Soil{p.slot(re_ks), p.slot(re_a),       p.slot(re_m),      p.slot(re_n),
                    p.slot(re_st), p.slot(re_theta_s), p.slot(re_theta_r)};
    }

    /// The part's coefficient at a head with the earlier levels: of u v (matrix) or of v.
    static double coefficient(const FormPoint<double>& p, double h, const double* y)
    {
        const int levels = std::min(p.timeTable->order(), max_levels);
        const StorageAtPoint s = storageAt(soil(p), *p.timeTable, h, y, levels);
        switch (Part) {
        case StoragePart::Jacobian:
            return s.jacobian;
        case StoragePart::Current:
            return s.current;
        case StoragePart::History:
            return s.history;
        case StoragePart::PicardMatrix:
            return p.alpha0 * s.capacity;
        case StoragePart::PicardRight:
            return p.alpha0 * s.capacity * h - s.current - s.history;
        }
        return 0.0;
    }

    /// The earlier levels of the component at point k.
    static void levelsAt(const FormPoint<double>& p, int k, double* y)
    {
        const int levels = std::min(p.timeTable->order(), max_levels);
        for (int i = 0; i < levels; i++)
            y[i] = p.ext[p.previousLevels + i * p.components]->val[k];
    }

    /// The lumped element matrix or vector; false where the element is no straight triangle.
    static bool lumped(FormPoint<double>& p, int n, const double* wt, int count,
                       Vosmek::Vosmek2D::Func<double>* const* functions, double* out)
    {
        thread_local ElementVertices vertices;
        thread_local std::vector<double> radius;
        if constexpr (C == CoordinateType_Axisymmetric) {
            radius.assign(p.geometry->x, p.geometry->x + n);
            if (!vertices.find(p.geometry->id, n, wt, radius.data(), count, functions))
                return false;
        } else if (!vertices.find(p.geometry->id, n, wt, nullptr, count, functions)) {
            return false;
        }
        const int levels = std::min(p.timeTable->order(), max_levels);
        std::array<std::array<double, 3>, max_levels> y{};
        for (int i = 0; i < levels; i++)
            y[i] = vertices.at(p.ext[p.previousLevels + i * p.components]->val);
        std::array<double, 3> h{};
        if (p.iterate)
            h = vertices.at(p.iterate->val);
        const int size = matrix ? count * count : count;
        std::fill(out, out + size, 0.0);
        for (int v = 0; v < 3; v++) {
            std::array<double, max_levels> earlier{};
            for (int i = 0; i < levels; i++)
                earlier[i] = y[i][v];
            const int at = vertices.index(v);
            out[matrix ? at * count + at : at] =
                vertices.share(v) * coefficient(p, h[v], earlier.data());
        }
        return true;
    }

    /// The lumped matrix of a diagonal block (the same list of rows and columns).
    static bool elementMatrix(FormPoint<double>& p, int n, const double* wt, int nu,
                              Vosmek::Vosmek2D::Func<double>* const* u, int nv,
                              Vosmek::Vosmek2D::Func<double>* const* v, double* block)
    {
        if (nu != nv)
            return false;
        for (int c = 0; c < nu; c++)
            if (u[c] != v[c])
                return false;
        return lumped(p, n, wt, nu, v, block);
    }
    static bool elementVector(FormPoint<double>& p, int n, const double* wt, int nv,
                              Vosmek::Vosmek2D::Func<double>* const* v, double* out)
    {
        return lumped(p, n, wt, nv, v, out);
    }

    /// At an integration point, where the element is not lumped (and the orders: those of
    /// C u v and C U v).
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        if constexpr (std::is_same_v<Real, double>) {
            std::array<double, max_levels> y{};
            levelsAt(p, p.k, y.data());
            const double h = p.iterate ? p.U() : 0.0;
            const double c = coefficient(p, h, y.data());
            return measure<C>(p, matrix ? c * p.u() * p.v() : c * p.v());
        } else {
            return measure<C>(p, Real(p.alpha0 * p.slot(re_c) * p.u() * p.v()));
        }
    }

    /// BDF formulas up to order 3.
    static constexpr int max_levels = 3;
};

/// q v: the prescribed normal Darcy flux q = -K (grad h + e_y) . n of a Darcy-velocity boundary,
/// n the outward normal (q > 0 where water leaves the domain, q < 0 where it enters).
template <CoordinateType C> struct BoundaryFlux : Kit::Integrand {
    static constexpr const char* boundaryReal = b_darcy_velocity;
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real(p.boundaryReal * p.v()));
    }
};

} // namespace Richards::Integrands
