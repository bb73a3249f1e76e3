#pragma once

#include "common/field_plugin.h"
#include "common/form_point.h"
#include "common/integrals.h"
#include "common/local_variables.h"
#include "common/order_rules.h"
#include "common/physical_constants.h"
#include "common/table_post.h"
#include "util/enums.h"
#include "value.h"
#include "vosmek2d/marker.h"
#include "weakform/func.h"
#include "weakform/geom.h"

#include <QCoreApplication>
#include <cmath>
#include <memory>
#include <optional>

/// What the transverse wave fields share (the radio-frequency TE and TM fields): one
/// time-harmonic field component F normal to the model plane (about an axis: the azimuthal one),
/// held as its real and imaginary parts, solution components 1 and 2, at omega = 2 pi f.
///
/// Both fields solve
///   -curl (1/a) curl F + omega^2 b F - j omega c F = j omega S,
/// with a, b and c the coefficients of their medium (the Medium traits below), row 1 the real
/// part and row 2 the imaginary part, multiplied by -1 as the forms are written. In the plane curl
/// curl is -div grad; about the axis it is the azimuthal component's, (1/r) d(r F)/dr in place of
/// dF/dr, and every term carries the radius r (the volume element r dr dz without 2 pi).
///
/// A Medium gives, at a form's point, `curl` (a), `mass` (b) and `loss` (c), each one number per
/// element (the material's).
namespace Kit::Wave
{

/// 1 / a for a coefficient that is one number per element: on orders it keeps the order of what
/// it multiplies, since the product is integrated exactly at that order (a quotient by a function
/// of the point takes the roughest order instead, Kit::quotient).
inline double inverseOfConstant(double a)
{
    return 1.0 / a;
}
inline Vosmek::Ord inverseOfConstant(const Vosmek::Ord&)
{
    return Vosmek::Ord(0);
}

template <typename Real> double angularFrequency(const FormPoint<Real>& p)
{
    return two_pi * p.frequency;
}

/// -(1/a) curl u . curl v: in the plane -(1/a) grad u . grad v; about the axis
/// -(1/a) (r u_r v_r + r u_z v_z + u v / r + u v_r + u_r v), the expansion of
/// (1/r) d(r u)/dr (1/r) d(r v)/dr r + u_z v_z r.
template <CoordinateType C, class Medium> struct Curl : Integrand {
    static constexpr bool gradientProduct = C == CoordinateType_Planar;
    template <typename Real> static Real coefficient(const FormPoint<Real>& p)
    {
        return -1.0 * inverseOfConstant(Medium::curl(p));
    }
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        const Real inverse = inverseOfConstant(Medium::curl(p));
        if constexpr (C == CoordinateType_Axisymmetric) {
            const Real r = p.x();
            return -1.0 * inverse *
                   (r * p.u_x() * p.v_x() + r * p.u_y() * p.v_y() + quotient(p.u() * p.v(), r) +
                    p.u() * p.v_x() + p.u_x() * p.v());
        } else {
            return -1.0 * inverse * (p.u_x() * p.v_x() + p.u_y() * p.v_y());
        }
    }
};

/// omega^2 b u v: the displacement (TE) or induction (TM) term, the same in both rows.
template <CoordinateType C, class Medium> struct Mass : Integrand {
    static constexpr bool frequency = true;
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        const double omega = angularFrequency(p);
        return measure<C>(p, Real(omega * omega * Medium::mass(p) * p.u() * p.v()));
    }
};

/// Sign omega c u v: the losses, coupling the rows (+ in row 1 on the imaginary part, - in row 2
/// on the real part); about the axis times r like every other term.
template <CoordinateType C, class Medium, int Sign> struct Loss : Integrand {
    static constexpr bool frequency = true;
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real(Sign * angularFrequency(p) * Medium::loss(p) * p.u() * p.v()));
    }
};

/// Sign omega s v for the coefficient function s in the slot: a volume source.
template <CoordinateType C, int Slot, int Sign> struct VolumeSource : Integrand {
    static constexpr bool frequency = true;
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real(Sign * angularFrequency(p) * p.slot(Slot) * p.v()));
    }
};

/// Sign omega s v for the boundary's value s of the id: a boundary source.
template <CoordinateType C, const char* Id, int Sign> struct BoundarySource : Integrand {
    static constexpr bool frequency = true;
    static constexpr std::array<const char*, 1> boundaryValues{Id};
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(p, Real(Sign * angularFrequency(p) * p.boundary[0] * p.v()));
    }
};

/// Sign omega s v / d for the boundary's values s and d of the ids: a boundary source divided by
/// a value of the same boundary.
template <CoordinateType C, const char* Id, const char* Divisor, int Sign>
struct BoundarySourcePer : Integrand {
    static constexpr bool frequency = true;
    static constexpr std::array<const char*, 2> boundaryValues{Id, Divisor};
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        return measure<C>(
            p, Real(quotient(Sign * angularFrequency(p) * p.boundary[0] * p.v(), p.boundary[1])));
    }
};

/// Sign omega u v / Z (Divide) or Sign omega Z u v on an impedance boundary of value Z: the
/// boundary's coupling of the rows.
template <CoordinateType C, const char* Id, int Sign, bool Divide> struct Impedance : Integrand {
    static constexpr bool frequency = true;
    static constexpr std::array<const char*, 1> boundaryValues{Id};
    template <typename Real> Real operator()(const FormPoint<Real>& p) const
    {
        const double omega = Sign * angularFrequency(p);
        if constexpr (Divide)
            return measure<C>(p, Real(quotient(omega * p.u() * p.v(), p.boundary[0])));
        else
            return measure<C>(p, Real(p.boundary[0] * omega * p.u() * p.v()));
    }
};

/// Refuses a boundary whose value of the id is 0 where a boundary form divides by it (an
/// impedance, a boundary's conductivity), before anything is assembled.
/// @throws ZarvoException "The <name> of boundary "<boundary>" is 0: the field cannot be solved
///         with it."
inline void refuseZeroBoundary(const Marker& boundary, const char* id, const char* name)
{
    if (boundary.value(id)->number() == 0.0)
        throw ZarvoException(QCoreApplication::translate("Kit",
                                                         "The %1 of boundary \"%2\" is 0: "
                                                         "the field cannot be solved with it.")
                                 .arg(QCoreApplication::translate("Kit", name), boundary.name()));
}

/// The boundary form a factory made, refused (deleted) where its boundary is of the kind and
/// holds 0 for the value of the id, which the form divides by.
/// @throws ZarvoException as refuseZeroBoundary
template <class Form>
Form* refusingZero(Form* created, const Marker* marker, const char* kind, const char* id,
                   const char* name)
{
    const auto* boundary = dynamic_cast<const Boundary*>(marker);
    if (!created || !boundary || boundary->type() != kind)
        return created;
    std::unique_ptr<Form> owner(created);
    refuseZeroBoundary(*boundary, id, name);
    return owner.release();
}

/// Within this distance of the axis F / r is taken as its limit dF/dr (F vanishes on the axis).
constexpr double axis_distance = 1e-5;

/// The field component at one point: its parts, their derivatives, and the derivatives of the
/// curl of F times the normal to the plane: dx is dF/dx, plus F / r about the axis.
struct Phasor {
    double re = 0.0, im = 0.0;
    double dxRe = 0.0, dyRe = 0.0, dxIm = 0.0, dyIm = 0.0;
    /// +1 in the plane; -1 about the axis, where the normal to the r-z plane is minus the
    /// azimuthal direction.
    double orientation = 1.0;

    double magnitude() const { return std::sqrt(re * re + im * im); }
    /// The in-plane curl of F times the normal, of the real or the imaginary part.
    Point curlRe() const { return Point(orientation * dyRe, -orientation * dxRe); }
    Point curlIm() const { return Point(orientation * dyIm, -orientation * dxIm); }
    /// The length of both curls together.
    double curlMagnitude() const
    {
        return std::sqrt(dyIm * dyIm + dxIm * dxIm + dyRe * dyRe + dxRe * dxRe);
    }
    /// Im(F* grad F) along x and y, with the curl's derivatives: twice the mean power flow of the
    /// field times the medium's factor.
    Point powerFlow() const { return Point(im * dxRe - re * dxIm, im * dyRe - re * dyIm); }
};

/// The field component of the point state (solution components 0 and 1). About the axis the
/// same rule holds for both parts: F / r where r > axis_distance, dF/dr closer to the axis.
inline Phasor phasorAt(const PointState& s)
{
    Phasor f;
    f.re = s.value[0];
    f.im = s.value[1];
    f.dxRe = s.dx[0];
    f.dyRe = s.dy[0];
    f.dxIm = s.dx[1];
    f.dyIm = s.dy[1];
    if (s.coordinate == CoordinateType_Axisymmetric) {
        f.orientation = -1.0;
        const bool nearAxis = s.x <= axis_distance;
        f.dxRe += nearAxis ? s.dx[0] : s.value[0] / s.x;
        f.dxIm += nearAxis ? s.dx[1] : s.value[1] / s.x;
    }
    return f;
}

inline VariableValue vectorOf(const Point& p, double factor)
{
    return vectorValue(factor * p.x, factor * p.y);
}

/// The values of a wave field's material that its local variables read: the relative
/// permittivity and permeability and the conductivity, under the field's quantity ids.
struct WaveMaterial {
    /// @throws Vosmek::Exceptions::Exception "Failed assertion: m_values.contains(id) ..." for a
    ///         material without one of them
    WaveMaterial(const Marker& material, const char* permittivityId, const char* permeabilityId,
                 const char* conductivityId)
        : permittivity(material.valueNakedPtr(permittivityId)->number()),
          permeability(material.valueNakedPtr(permeabilityId)->number()),
          conductivity(material.valueNakedPtr(conductivityId)->number())
    {
    }
    double permittivity;
    double permeability;
    double conductivity;
};

/// A point of a wave field as its local variables read it: the field component, the angular
/// frequency and the medium's absolute permeability and permittivity.
struct WavePoint {
    Phasor field;
    double omega;
    double mu;
    double eps;
};

/// The point of a harmonic field's state; none in any other analysis (the wave fields have only
/// the harmonic one).
inline std::optional<WavePoint> wavePointAt(const PointState& s, const WaveMaterial& m)
{
    if (s.analysis != AnalysisType_Harmonic)
        return std::nullopt;
    return WavePoint{phasorAt(s), two_pi * s.frequency, m.permeability * mu0,
                     m.permittivity * eps0};
}

/// The variables every wave field lists at both ends of its ids: its own component's magnitude,
/// real and imaginary part (variables 0, 1, 2) and the material's three values (the last three of
/// `count`); none for the others.
inline std::optional<VariableValue> commonWaveVariable(int variable, int count, const WavePoint& p,
                                                       const WaveMaterial& m)
{
    switch (variable) {
    case 0:
        return scalarValue(p.field.magnitude());
    case 1:
        return scalarValue(p.field.re);
    case 2:
        return scalarValue(p.field.im);
    default:
        break;
    }
    if (variable == count - 3)
        return scalarValue(m.permittivity);
    if (variable == count - 2)
        return scalarValue(m.permeability);
    if (variable == count - 1)
        return scalarValue(m.conductivity);
    return std::nullopt;
}

/// What a wave field has of its own, declared here once for every wave and defined by each wave
/// in its own sources for its type Wave (a struct the wave declares to name itself; its header
/// declares these specializations for every file that reads them):
/// - `context`: the translation context of its messages;
/// - `ids`: its variable ids in the module file's order: its component's magnitude, real and
///   imaginary part first, the material's three values last, under the quantity ids of the
///   relative permittivity, the relative permeability and the conductivity;
/// - `variable`: its own variables between those (none for the others).
template <class Wave> struct OwnVariables {
    static const char* const context;
    /// The component's three variables, twelve of the wave's own and the material's three.
    static constexpr int count = 18;
    static const char* const ids[count];

    static std::optional<VariableValue> variable(int variable, const WavePoint& p,
                                                 const WaveMaterial& m);
};

/// The local variables of a wave field (Kit::VariablesLocalValue's Physics, local_variables.h),
/// shared by the point values and the view filter, from what is the wave's own
/// (OwnVariables<Wave>): every variable of a harmonic field; none in any other analysis.
template <class Wave> struct WaveVariables {
    using Own = OwnVariables<Wave>;
    static constexpr const char* const& context = Own::context;
    static constexpr int count = Own::count;
    static constexpr const char* const* ids = Own::ids;

    struct Material : WaveMaterial {
        /// @throws as WaveMaterial
        explicit Material(const Marker& material)
            : WaveMaterial(material, ids[count - 3], ids[count - 2], ids[count - 1])
        {
        }
    };

    static std::optional<VariableValue> evaluate(int variable, const PointState& s,
                                                 const Material& m)
    {
        const std::optional<WavePoint> point = wavePointAt(s, m);
        if (!point)
            return std::nullopt;
        if (auto common = commonWaveVariable(variable, count, *point, m))
            return common;
        return Own::variable(variable, *point, m);
    }
};

/// The integral ids of a wave field's module file, in its order, declared here once and defined
/// (and their specializations declared) by each wave for its type Wave: volume, cross section and
/// the integral of the field's magnitude; length and surface.
template <class Wave> struct IntegralNames {
    static const char* const volume[3];
    static const char* const surface[2];
};

/// The harmonic analysis, the only one of the wave fields.
constexpr unsigned harmonic = analysisBit(AnalysisType_Harmonic);

/// Volume, cross section and the integral of the field's magnitude over the selected labels
/// (Names::volume, three ids); about the axis the volume is 2 pi r times the area, the others are
/// taken over the cross section.
template <class Names> class VolumeCalculator : public AnalysisVolumeCalculator<harmonic>
{
public:
    static constexpr int count = 3;
    static constexpr const char* const* ids = Names::volume;
    using AnalysisVolumeCalculator<harmonic>::AnalysisVolumeCalculator;

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override
    {
        if (!servesAnalysis(harmonic, m_fieldInfo))
            return;
        addVolumeAndCrossSection(n, wt, e->x, result);
        for (int i = 0; i < n; i++) {
            const double re = fns[0]->val[i], im = fns[1]->val[i];
            result[2] += std::sqrt(re * re + im * im) * wt[i];
        }
    }
};

/// Length and surface of the selected edges (Names::surface, two ids), each edge once by the
/// kit's edge rules; about the axis the surface is 2 pi r times the length. The wave fields have
/// no stress on their edges.
template <class Names> using SurfaceCalculator = SizeSurfaceCalculator<harmonic, Names::surface>;

/// The post-processing objects of a wave field's plug-in: the point values and view filter of its
/// variables (WaveVariables), the norms of its class table, and the integrals above over its ids
/// (IntegralNames).
template <class Wave, const ClassTable& (*table)()>
using WavePost = CalculatorPost<WaveVariables<Wave>, table, VolumeCalculator<IntegralNames<Wave>>,
                                SurfaceCalculator<IntegralNames<Wave>>>;

} // namespace Kit::Wave
