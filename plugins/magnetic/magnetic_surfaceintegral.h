#pragma once

#include "common/surface_integral_calculator.h"
#include "vosmek2d/plugin_interface.h"

#include <memory>
#include <string>
#include <vector>

namespace Kit
{
struct SelectedEdges;
class EdgeSides;
} // namespace Kit

/// The surface integrals of the magnetic field over the edges selected in the scene, computed
/// when the object is made: length and surface, and for a steady or transient field the force and
/// torque from the Maxwell stress on the edges.
class MagneticSurfaceIntegralValue : public IntegralValue
{
public:
    MagneticSurfaceIntegralValue(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                                 SolutionMode solutionType);

    /// The integrals of stored solutions over the given edges; only the ids of the field's
    /// analysis are stored, none when there is no edge.
    static QMap<QString, double>
    integrals(FieldInfo* fieldInfo,
              const std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>& solutions,
              const Kit::SelectedEdges& edges);
};

/// The five surface integrals of a magnetic field on the sides of edges, in the order of `ids`.
///
/// The stress integrals are one-sided: the Maxwell stress is taken on the side of a
/// non-magnetic material (relative permeability 1) and gives the force on what lies across the
/// edge from there, -(T n) with n the side's outer normal; a magnetic side contributes nothing.
/// An inner edge with non-magnetic material on both sides gives the force on what lies to its
/// left (the kit's edge rules, edge_sides.h).
class MagneticSurfaceIntegralCalculator
    : public Vosmek::Vosmek2D::PostProcessing::SurfaceIntegralCalculator<double>
{
public:
    static const char* const ids[5];
    static bool exists(int k, AnalysisType analysis);
    /// Whether the integral of index k is one-sided (summed over the sides of an edge) rather than
    /// the same from both sides (their mean).
    static bool oneSided(int k) { return k >= 2; }

    MagneticSurfaceIntegralCalculator(
        FieldInfo* fieldInfo, std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> sources,
        int integralCount);
    ~MagneticSurfaceIntegralCalculator() override;

    /// The sides of the selected edges, for the weights of the stress; without them every side
    /// counts fully.
    void setEdgeSides(const Kit::EdgeSides* sides) { m_sides = sides; }

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;
    void integration_order(Vosmek::Vosmek2D::Func<Vosmek::Ord>** fns,
                           Vosmek::Ord* result) const override;

private:
    FieldInfo* m_fieldInfo;
    const Kit::EdgeSides* m_sides = nullptr;
};
