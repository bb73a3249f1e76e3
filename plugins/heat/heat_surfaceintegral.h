#pragma once

#include "common/field_plugin.h"

/// The surface integrals of a heat field over the edges selected in the scene, computed when the
/// object is made: length, surface, the integral of the temperature and the heat flux. Each
/// selected edge counts once (the kit's rule). The heat flux through an edge on the outer
/// boundary is the heat leaving the field there; through an inner edge it is the heat crossing it
/// towards the right of the scene edge (from its start to its end), the same seen from either
/// side. Empty when nothing is selected or the solution is not stored.
class HeatSurfaceIntegralValue : public IntegralValue
{
public:
    /// @throws Vosmek::Exceptions::ValueException for a time step the problem has not reached
    HeatSurfaceIntegralValue(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                             SolutionMode solutionType);
};

/// The four surface integrals of a heat field on the sides of edges, in the order of `ids`.
class HeatSurfaceIntegralCalculator
    : public Kit::AnalysisSurfaceCalculator<Kit::steady_and_transient>
{
public:
    static constexpr int count = 4;
    static const char* const ids[count];
    using AnalysisSurfaceCalculator::AnalysisSurfaceCalculator;

    /// Whether the flux of a side is turned to the scene edge's right-hand normal (inner edges)
    /// or kept as the side's outflow (outer edges).
    void setOrientedByEdge(bool oriented) { m_orientedByEdge = oriented; }

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;

private:
    bool m_orientedByEdge = false;
};
