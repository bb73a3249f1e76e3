/*
 * Integrates energy, charge, force and torque over the elements and edges of an electrostatic
 * solution. Each integrand adds its weighted point values to a result array whose positions match
 * the ids of its calculator. The volume, egg-shell and surface integrands share the helpers for
 * the coordinate type, the permittivity and the Maxwell stress. About an axis the weights gain a
 * factor 2 pi r, and of the forces and torque just the axial force is summed.
 */
#include "electrostatic/electrostatic_post.h"

#include "common/egg_shell.h"
#include "common/integrals.h"
#include "common/physical_constants.h"
#include "common/post_processing.h"
#include "common/stress.h"
#include "electrostatic_module_names.h"
#include "util/global.h"
#include "value.h"
#include "vosmek2d/field.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "weakform/func.h"
#include "weakform/geom.h"

#include <cmath>
#include <cstdlib>
#include <memory>

using Vosmek::Ord;
using Vosmek::Vosmek2D::Func;
using Vosmek::Vosmek2D::Geom;
using Vosmek::Vosmek2D::MeshFunctionSharedPtr;

namespace
{

// Within this of 1 a relative permittivity is free space, where the Maxwell stress holds.
constexpr double free_space_tolerance = 1e-5;

bool axisymmetric()
{
    return Zarvo2D::problem()->config()->coordinateType() == CoordinateType_Axisymmetric;
}

bool steady(const FieldInfo* field)
{
    return field->analysisType() == AnalysisType_SteadyState;
}

// The result may be null, and callers decide what that means: the volume and surface integrands go
// on with 0, while the egg-shell integrand skips the element.
const Value* permittivityOf(const FieldInfo& field, int elementMarker)
{
    return Kit::valueOf(Kit::materialOfElement(field, elementMarker),
                        Electrostatic::q_permittivity);
}

/// The Maxwell stress eps_r eps0 (E_i E_j - delta_ij |E|^2 / 2), E = -grad phi.
Kit::PlaneStress maxwellStress(double epsr, double dx, double dy)
{
    // A field along x with dx = 2 and dy = 0 gives half = 2, so the stress is 2 eps along the
    // field and -2 eps across it: a pull along the field lines and a push sideways.
    const double eps = epsr * Kit::eps0;
    const double half = 0.5 * (dx * dx + dy * dy);
    return {eps * (dx * dx - half), eps * dx * dy, eps * (dy * dy - half)};
}

} // namespace

namespace Electrostatic
{

// The comparison is strict and absolute: 1.000005 counts as free space, 1.0006 does not.
bool isFreeSpace(double permittivity)
{
    return std::abs(permittivity - 1.0) < free_space_tolerance;
}

} // namespace Electrostatic

// ------------------------------------------------------------------------------------------------
// Volume integrals

const char* const ElectrostaticVolumetricIntegralCalculator::ids[count] = {
    "electrostatic_volume", "electrostatic_cross_section", "electrostatic_energy"};

void ElectrostaticVolumetricIntegralCalculator::integrand(int n, const double* wt,
                                                          Func<double>** fns, Geom<double>* e,
                                                          double* result) const
{
    // Leaving early adds nothing to result, so the entries keep what they held before the call.
    if (!steady(m_fieldInfo))
        return;
    const Value* permittivity = permittivityOf(*m_fieldInfo, e->elem_marker);
    // Without a permittivity the element adds no energy, yet its volume and cross section still
    // count.
    const double epsr = permittivity ? permittivity->number() : 0.0;
    const bool axi = axisymmetric();
    const Func<double>* phi = fns[0];
    Kit::addVolumeAndCrossSection(n, wt, e->x, result);
    for (int i = 0; i < n; i++) {
        const double gradient = phi->dx[i] * phi->dx[i] + phi->dy[i] * phi->dy[i];
        // The factors are multiplied in the same order as in Norms::Energy. With epsr = 2, radius
        // 1 and a squared gradient of 25 the axisymmetric density is 50 pi eps0; on the axis it is
        // 0.
        result[2] += (axi ? epsr * (Kit::two_pi * e->x[i] * 0.5) : epsr * 0.5) * Kit::eps0 *
                     gradient * wt[i];
    }
}

const char* const ElectrostaticVolumetricIntegralEggShellCalculator::ids[count] = {
    "electrostatic_tensor_torque", "electrostatic_tensor_force_x", "electrostatic_tensor_force_y"};

void ElectrostaticVolumetricIntegralEggShellCalculator::integrand(int n, const double* wt,
                                                                  Func<double>** fns,
                                                                  Geom<double>* e,
                                                                  double* result) const
{
    if (!steady(m_fieldInfo))
        return;
    const Value* permittivity = permittivityOf(*m_fieldInfo, e->elem_marker);
    if (!permittivity)
        return;
    const double epsr = permittivity->number();
    const bool axi = axisymmetric();
    const Func<double>* phi = fns[0];
    // The potential is the first function and the shell's weighting function the last, so the
    // order of sources matters. The gradient of g, not its value, goes into the force.
    const Func<double>* g = fns[sources.size() - 1];
    for (int i = 0; i < n; i++) {
        double fx, fy;
        Kit::eggShellForce(maxwellStress(epsr, phi->dx[i], phi->dy[i]), g->dx[i], g->dy[i], fx, fy);
        // By symmetry the radial force and the torque cancel over a full turn, so entries 0 and 1
        // receive nothing and the axial force alone is summed around the circle.
        if (axi) {
            result[2] += Kit::two_pi * e->x[i] * fy * wt[i];
        } else {
            result[0] += Kit::torque(e->x[i], e->y[i], fx, fy) * wt[i];
            result[1] += fx * wt[i];
            result[2] += fy * wt[i];
        }
    }
}

namespace Electrostatic
{

// The solutions must not be empty, because the mesh is taken from the first one. The integrals are
// computed for the selected labels, with the names of the labels outside the selection passed
// along.
void EggShellForce::operator()(FieldInfo* fieldInfo,
                               const std::vector<MeshFunctionSharedPtr<double>>& solutions,
                               const std::vector<std::string>& selected,
                               QMap<QString, double>& values,
                               QMap<QString, QString>& failures) const
{
    using Calculator = ElectrostaticVolumetricIntegralEggShellCalculator;
    const auto forces = Kit::eggShellIntegrals<Calculator>(
        fieldInfo, solutions, selected,
        Kit::labelNames(solutions.front()->get_mesh(), /* selected = */ false), Calculator::count,
        axisymmetric());
    // The ids name the forces by position, so their order must stay torque, x, y, as the egg-shell
    // integrand fills them.
    Kit::storeShellForces(*fieldInfo, forces, Calculator::ids, Calculator::count, values, failures);
}

} // namespace Electrostatic

// ------------------------------------------------------------------------------------------------
// Surface integrals

const char* const ElectrostaticSurfaceIntegralCalculator::ids[count] = {
    "electrostatic_length",        "electrostatic_surface",  "electrostatic_charge",
    "electrostatic_tensor_torque", "electrostatic_tensor_x", "electrostatic_tensor_y"};

void ElectrostaticSurfaceIntegralCalculator::integrand(int n, const double* wt, Func<double>** fns,
                                                       Geom<double>* e, double* result) const
{
    if (!steady(m_fieldInfo))
        return;
    const Value* permittivity = permittivityOf(*m_fieldInfo, e->elem_marker);
    const double epsr = permittivity ? permittivity->number() : 0.0;
    // Decided once per call, since the permittivity belongs to the element and not to the point.
    const bool free = permittivity && Electrostatic::isFreeSpace(epsr);
    const bool axi = axisymmetric();
    const Func<double>* phi = fns[0];
    Kit::addLengthAndSurface(n, wt, e->x, sideWeight(*e), result);
    for (int i = 0; i < n; i++) {
        const double measure = axi ? Kit::two_pi * e->x[i] : 1.0;
        // eps dphi/dn with n the side's outer normal: the charge on the body across.
        const double across = acrossWeight(*e, i);
        // The outer normal is (ty, -tx): a tangent (0, 1) gives (1, 0), and the bracket reduces to
        // dx. The sign is positive because D = -eps grad phi, so flux that enters this element
        // from the body across counts as positive charge on that body.
        result[2] += epsr * measure * Kit::eps0 * (phi->dx[i] * e->ty[i] - e->tx[i] * phi->dy[i]) *
                     wt[i] * across;
        // Past this point just the stress terms remain. The charge above is added for any
        // permittivity, the force and torque solely from elements in free space.
        if (!free)
            continue;
        // The stress has its own side weight, separate from the one used for the charge, so the
        // two may count the same edge differently.
        const double weight = stressWeight(*e, i);
        double fx, fy;
        Kit::sideForce(maxwellStress(epsr, phi->dx[i], phi->dy[i]), e->tx[i], e->ty[i], fx, fy);
        // As in the egg shell, the axial force is the one component kept; here measure already
        // holds the factor 2 pi r.
        if (axi) {
            result[5] += measure * fy * wt[i] * weight;
        } else {
            result[3] += Kit::torque(e->x[i], e->y[i], fx, fy) * wt[i] * weight;
            result[4] += fx * wt[i] * weight;
            result[5] += fy * wt[i] * weight;
        }
    }
}

// Applies the same tolerance as the integrand, so both agree on which side is free space. A
// material without a permittivity is not free space.
bool ElectrostaticSurfaceIntegralCalculator::freeSpace(const Marker* material)
{
    const Value* epsr = Kit::valueOf(material, Electrostatic::q_permittivity);
    return epsr && Electrostatic::isFreeSpace(epsr->number());
}
