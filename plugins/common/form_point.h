#pragma once

#include "util/enums.h"
#include "vosmek2d/bdf2.h"
#include "weakform/func.h"
#include "weakform/geom.h"

#include <array>

namespace Kit
{

/// The most values of its boundary that one boundary integrand reads (Integrand::boundaryValues).
constexpr int max_boundary_values = 8;

/// What an integrand needs beyond its point, read by the form once per call: the target field's
/// frequency, the time scheme (its current-level coefficient alpha0 and FormPoint::levels of any
/// component) or the history of the form's own component at the point,
/// and for boundary forms the ids of the boundary values it reads: one or two (boundaryReal,
/// boundaryImag) or a list of them (boundaryValues, read as FormPoint::boundary). An integrand
/// derives from this and sets what it uses.
///
/// A bilinear integrand that is a coefficient of the point times grad u . grad v sets
/// gradientProduct and gives that coefficient as `template <typename Real> static Real
/// coefficient(const FormPoint<Real>&)`: its element matrix is then summed for all pairs at once
/// with the coefficient folded into the weights. One that is such a coefficient times u v sets
/// valueProduct instead and gives its coefficient the same way.
///
/// An integrand whose element matrix or vector is not a sum over the points (a term lumped onto
/// the element's vertices) sets elementwise and gives `static bool elementMatrix(FormPoint<double>&
/// p, int n, const double* wt, int nu, Func<double>* const* u, int nv, Func<double>* const* v,
/// double* block)` (all nv x nu entries, row by row) or `static bool
/// elementVector(FormPoint<double>& p, int n, const double* wt, int nv, Func<double>* const* v,
/// double* out)`; where one answers false (an element it cannot treat so), the form sums its
/// operator() over the points as usual.
///
/// A bilinear integrand that sums its element matrix for all pairs at once by a road of its own
/// sets blockwise and gives `static bool elementBlock(FormPoint<double>& p, int n, const
/// double* wt, int nu, Func<double>* const* u, int nv, Func<double>* const* v, bool upper, double*
/// block)`: entry r * nu + c (of c >= r only with `upper`) bit for bit the sum of weight times
/// operator() over the points that the form would take; answering false leaves that sum to the
/// form.
///
/// An integrand whose term is 0 wherever some of its coefficients are (a motion term in a
/// material at rest) says so by `vanishes`: where it answers true for the points of an element,
/// its bilinear form adds nothing there.
template <typename Real> struct FormPoint;
struct Integrand {
    static constexpr bool frequency = false;
    /// The frequency of a coupling's source field instead of the target's.
    static constexpr bool sourceFrequency = false;
    static constexpr bool timeScheme = false;
    static constexpr bool history = false;
    /// The history is the trial function: the matrix whose product with the coefficients of the
    /// history gives a history form's value (a linear form's integrand is linear in its history).
    static constexpr bool historyOfTrial = false;
    static constexpr bool gradientProduct = false;
    static constexpr bool valueProduct = false;
    static constexpr bool elementwise = false;
    static constexpr bool blockwise = false;
    /// Whether the term is 0 at each of the n points from p on (p.k = 0 to n - 1).
    static bool vanishes(int, const FormPoint<double>&) { return false; }
    static constexpr const char* boundaryReal = nullptr;
    static constexpr const char* boundaryImag = nullptr;
    static constexpr std::array<const char*, 0> boundaryValues{};
};

/// What one integrand sees at one integration point k, on values (Real = double) or on orders
/// (Real = Vosmek::Ord; indexing an order gives the order itself, so the accessors serve both).
///
/// trial is the trial function of a bilinear form, or for a residual the previous iterate that
/// takes its place; iterate is the previous iterate of the form's own component j (Newton
/// Jacobians). Either may be null where the form does not read it. The coefficient functions of
/// the target field start at ext[quantities], its components of the previous iterate at
/// solutions[forms] (null where the assembly has none). The numbers below the pointers are read by
/// the form once per call (the field's frequency, the area of the form's material, the
/// current-level coefficient of the time scheme, the boundary's values); history is the time
/// scheme's value of the previous levels of the form's own component at this point. A coupling form
/// also reads its source field: the source's coefficient functions start at
/// ext[sourceQuantities], the components of a weakly coupled source's solution at
/// ext[sourceSolutions], and a hard source's components in the block at solutions[sourceForms].
/// Nothing is owned.
template <typename Real> struct FormPoint {
    using Function = Vosmek::Vosmek2D::Func<Real>;

    int k = 0;
    const Function* trial = nullptr;
    const Function* test = nullptr;
    const Function* iterate = nullptr;
    const Vosmek::Vosmek2D::Geom<Real>* geometry = nullptr;
    Function* const* ext = nullptr;
    int quantities = 0;
    Function* const* solutions = nullptr;
    int forms = 0;
    /// The time scheme of a transient field (set for integrands with timeScheme or history), the
    /// position of the field's previous levels in ext and its number of components.
    const BDF2Table* timeTable = nullptr;
    int previousLevels = 0;
    int components = 0;
    int sourceQuantities = 0;
    int sourceSolutions = 0;
    int sourceForms = 0;

    double frequency = 0.0;
    double volume = 0.0;
    double alpha0 = 0.0;
    double boundaryReal = 0.0;
    double boundaryImag = 0.0;
    /// The numbers of the integrand's boundaryValues, in their order.
    std::array<double, max_boundary_values> boundary{};
    Real history = Real(0);

    Real u() const { return trial->val[k]; }
    Real u_x() const { return trial->dx[k]; }
    Real u_y() const { return trial->dy[k]; }
    Real v() const { return test->val[k]; }
    Real v_x() const { return test->dx[k]; }
    Real v_y() const { return test->dy[k]; }
    Real U() const { return iterate->val[k]; }
    Real U_x() const { return iterate->dx[k]; }
    Real U_y() const { return iterate->dy[k]; }
    /// The previous iterate of the field's component c (0-based, counted from the field's first).
    Real U(int c) const { return solutions[forms + c]->val[k]; }
    Real U_x(int c) const { return solutions[forms + c]->dx[k]; }
    Real U_y(int c) const { return solutions[forms + c]->dy[k]; }
    /// The time scheme's value of the previous levels of the field's component c at this point:
    /// -(alpha1 y1 + ... + alphan yn), yk the component k levels back.
    Real levels(int c) const
    {
        return timeTable->vectorFormCoefficient(const_cast<Function**>(ext), c, components,
                                                previousLevels, k);
    }
    /// The previous levels of the field's component c extrapolated to the new level at the time
    /// scheme's order (BDF2Table::extrapolated).
    Real extrapolated(int c) const
    {
        return timeTable->extrapolated(const_cast<Function**>(ext), c, components, previousLevels,
                                       k);
    }
    Real x() const { return geometry->x[k]; }
    Real y() const { return geometry->y[k]; }
    /// The value of the coefficient function in the given slot of the target field.
    Real slot(int s) const { return ext[quantities + s]->val[k]; }
    /// The value of the coefficient function in the given slot of a coupling's source field.
    Real sourceSlot(int s) const { return ext[sourceQuantities + s]->val[k]; }
    /// Component c of a weakly coupled source field's solution: its value and derivatives.
    Real source(int c) const { return ext[sourceSolutions + c]->val[k]; }
    Real source_x(int c) const { return ext[sourceSolutions + c]->dx[k]; }
    Real source_y(int c) const { return ext[sourceSolutions + c]->dy[k]; }
    /// The previous iterate of block component c (a hard coupling's source components lie at
    /// sourceForms on).
    Real iterateAt(int c) const { return solutions[c]->val[k]; }
    /// The derivative by its argument that a special function gives beside its value
    /// (Kit::SpecialFunction writes it into dx).
    Real slotSlope(int s) const { return ext[quantities + s]->dx[k]; }
};

/// The planar integrand, or the axisymmetric one: the same times the radius x (no factor 2 pi),
/// the convention of every plug-in's forms.
template <CoordinateType C, typename Real> Real measure(const FormPoint<Real>& p, const Real& term)
{
    if constexpr (C == CoordinateType_Axisymmetric)
        return term * p.x();
    else
        return term;
}

} // namespace Kit
