#pragma once

#include "common/table_post.h"
#include "electrostatic/electrostatic_forms.h"
#include "electrostatic/electrostatic_local_variables.h"

#include <string>
#include <vector>

/// The post-processing of an electrostatic field: point values, the view filter, the error
/// calculator, and the integrals over the selected labels and edges with the Maxwell force and
/// torque.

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
    /// The Maxwell torque and force: that on a body only where the edges close around it in
    /// free space.
    static constexpr int stress_indices[] = {3, 4, 5};
    using Kit::FieldSurfaceCalculator::FieldSurfaceCalculator;

    /// Whether a side's material is free space, where the Maxwell stress holds.
    static bool freeSpace(const Marker* material);

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;
};

namespace Electrostatic
{

/// The egg shell's force and torque on the selected labels where some label is left around them;
/// those the shell cannot give go to the failures with the reason.
struct EggShellForce {
    void operator()(FieldInfo* fieldInfo,
                    const std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>& solutions,
                    const std::vector<std::string>& selected, QMap<QString, double>& values,
                    QMap<QString, QString>& failures) const;
};

} // namespace Electrostatic

namespace Electrostatic
{

/// Whether a relative permittivity counts as free space for the Maxwell stress.
bool isFreeSpace(double permittivity);

/// The post-processing objects the plug-in object creates.
struct Post : Kit::TablePost<Variables, classTable,
                             Kit::SelectedLabelsIntegral<ElectrostaticVolumetricIntegralCalculator,
                                                         Electrostatic::EggShellForce>,
                             Kit::SelectedEdgesIntegral<ElectrostaticSurfaceIntegralCalculator>> {
    static constexpr const char* context = "ElectrostaticInterface";
};

} // namespace Electrostatic
