#pragma once

#include "common/error_norms.h"
#include "common/field_plugin.h"
#include "common/local_variables.h"
#include "electrostatic/electrostatic_forms.h"
#include "electrostatic/electrostatic_local_variables.h"

#include <string>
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
class ElectrostaticVolumetricIntegralCalculator : public Kit::FieldVolumeCalculator
{
public:
    static constexpr int count = 3;
    static const char* const ids[count];
    using Kit::FieldVolumeCalculator::FieldVolumeCalculator;

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;
};

/// The Maxwell torque and force on the selected labels from the stress over the egg shell around
/// them (the last source is the shell's weight function): F = -(integral of T grad g), torque
/// x F_y - y F_x about the origin; about an axis only the axial force (the radial one is 0 by
/// symmetry).
class ElectrostaticVolumetricIntegralEggShellCalculator : public Kit::FieldVolumeCalculator
{
public:
    static constexpr int count = 3;
    static const char* const ids[count];
    using Kit::FieldVolumeCalculator::FieldVolumeCalculator;

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;
};

/// Length, surface, charge, and the Maxwell torque and force on the selected edges, each edge
/// counted once by the kit's edge rules (edge_sides.h): the charge is that of the body across
/// the edge (outside the mesh, or left of an inner edge); the stress is taken on sides of relative
/// permittivity 1 (within 1e-5) and gives the force on the body across.
class ElectrostaticSurfaceIntegralCalculator : public Kit::FieldSurfaceCalculator
{
public:
    static constexpr int count = 6;
    static const char* const ids[count];
    using Kit::FieldSurfaceCalculator::FieldSurfaceCalculator;

    /// Whether a side's material is free space, where the Maxwell stress holds.
    static bool freeSpace(const Marker* material);

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;
};

namespace Electrostatic
{

/// The egg shell's force and torque on the selected labels where some label is left around them.
struct EggShellForce {
    void operator()(FieldInfo* fieldInfo,
                    const std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>& solutions,
                    const std::vector<std::string>& selected, QMap<QString, double>& values) const;
};

} // namespace Electrostatic

/// The volume integrals of the selected labels, and the Maxwell force on them where some label
/// is left unselected around them.
class ElectrostaticVolumeIntegralValue
    : public Kit::SelectedLabelsIntegral<ElectrostaticVolumetricIntegralCalculator,
                                         Electrostatic::EggShellForce>
{
public:
    using SelectedLabelsIntegral::SelectedLabelsIntegral;
};

/// The surface integrals of the selected edges.
class ElectrostaticSurfaceIntegralValue
    : public Kit::SelectedEdgesIntegral<ElectrostaticSurfaceIntegralCalculator>
{
public:
    using SelectedEdgesIntegral::SelectedEdgesIntegral;
};

namespace Electrostatic
{

/// Whether a relative permittivity counts as free space for the Maxwell stress.
bool isFreeSpace(double permittivity);

/// The post-processing objects the plug-in object creates.
struct Post {
    static constexpr const char* context = "ElectrostaticInterface";
    using ErrorCalculator = ElectrostaticErrorCalculator<double>;
    using ViewFilter = ElectrostaticViewScalarFilter;
    using LocalValue = ElectrostaticLocalValue;
    using SurfaceIntegral = ElectrostaticSurfaceIntegralValue;
    using VolumeIntegral = ElectrostaticVolumeIntegralValue;
};

} // namespace Electrostatic
