#pragma once

#include "common/edge_sides.h"
#include "common/error_norms.h"
#include "common/local_variables.h"
#include "common/surface_integral_calculator.h"
#include "electrostatic/electrostatic_forms.h"
#include "electrostatic/electrostatic_local_variables.h"
#include "function/volumetric_integral_calculator.h"
#include "vosmek2d/plugin_interface.h"

#include <vector>

/// The post-processing of an electrostatic field: point values, the view filter, the error
/// calculator, and the integrals over the selected labels and edges with the Maxwell force and
/// torque.

/// Every local variable at one point of a stored solution (empty outside the field).
class ElectrostaticLocalValue : public Kit::VariablesLocalValue<Electrostatic::Variables>
{
public:
    using VariablesLocalValue::VariablesLocalValue;
};

/// One view variable and component as a mesh function (0 where it has none).
class ElectrostaticViewScalarFilter
    : public Kit::VariablesViewFilter<Electrostatic::Variables, ElectrostaticViewScalarFilter>
{
public:
    using VariablesViewFilter::VariablesViewFilter;
};

/// The norm forms "l2", "h1" and "energy" of the field's components.
template <typename Scalar>
class ElectrostaticErrorCalculator : public Kit::TableErrorCalculator<Scalar>
{
public:
    ElectrostaticErrorCalculator(FieldInfo* fieldInfo, const QString& calculatorId,
                                 Vosmek::Vosmek2D::ErrorCalculationMode errorType)
        : Kit::TableErrorCalculator<Scalar>(fieldInfo, calculatorId, errorType,
                                            Electrostatic::classTable().norms)
    {
    }
};

/// Volume, cross section and energy over the selected labels.
class ElectrostaticVolumetricIntegralCalculator
    : public Vosmek::Vosmek2D::PostProcessing::VolumetricIntegralCalculator<double>
{
public:
    static const char* const ids[3];

    ElectrostaticVolumetricIntegralCalculator(
        FieldInfo* fieldInfo, std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> sources,
        int integralCount);

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;
    void integration_order(Vosmek::Vosmek2D::Func<Vosmek::Ord>** fns,
                           Vosmek::Ord* result) const override;

private:
    FieldInfo* m_fieldInfo;
};

/// The Maxwell torque and force on the selected labels from the stress over the egg shell around
/// them (the last source is the shell's weight function): F = -(integral of T grad g), torque
/// x F_y - y F_x about the origin; about an axis only the axial force (the radial one is 0 by
/// symmetry).
class ElectrostaticVolumetricIntegralEggShellCalculator
    : public Vosmek::Vosmek2D::PostProcessing::VolumetricIntegralCalculator<double>
{
public:
    static const char* const ids[3];

    ElectrostaticVolumetricIntegralEggShellCalculator(
        FieldInfo* fieldInfo, std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> sources,
        int integralCount);

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;
    void integration_order(Vosmek::Vosmek2D::Func<Vosmek::Ord>** fns,
                           Vosmek::Ord* result) const override;

private:
    FieldInfo* m_fieldInfo;
};

/// Length, surface, charge, and the Maxwell torque and force on the selected edges, each edge
/// counted once by the kit's edge rules (edge_sides.h): the charge is that of the body across
/// the edge (outside the mesh, or left of an inner edge); the stress is taken on sides of relative
/// permittivity 1 (within 1e-5) and gives the force on the body across.
class ElectrostaticSurfaceIntegralCalculator
    : public Vosmek::Vosmek2D::PostProcessing::SurfaceIntegralCalculator<double>
{
public:
    static const char* const ids[6];

    ElectrostaticSurfaceIntegralCalculator(
        FieldInfo* fieldInfo, std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> sources,
        int integralCount);

    /// The sides of the selected edges; every side counts as an outer one until it is set.
    void setEdgeSides(const Kit::EdgeSides* sides) { m_sides = sides; }

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;
    void integration_order(Vosmek::Vosmek2D::Func<Vosmek::Ord>** fns,
                           Vosmek::Ord* result) const override;

private:
    FieldInfo* m_fieldInfo;
    const Kit::EdgeSides* m_sides = nullptr;
};

/// The volume integrals of the selected labels, and the Maxwell force on them where some label
/// is left unselected around them; empty when nothing is selected or nothing is stored.
class ElectrostaticVolumeIntegralValue : public IntegralValue
{
public:
    ElectrostaticVolumeIntegralValue(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                                     SolutionMode solutionType);
};

/// The surface integrals of the selected edges; empty when nothing is selected or nothing is
/// stored.
class ElectrostaticSurfaceIntegralValue : public IntegralValue
{
public:
    ElectrostaticSurfaceIntegralValue(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                                      SolutionMode solutionType);
};

namespace Electrostatic
{

/// Whether a relative permittivity counts as free space for the Maxwell stress.
bool isFreeSpace(double permittivity);

} // namespace Electrostatic
