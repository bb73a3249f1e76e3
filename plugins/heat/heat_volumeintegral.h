#pragma once

#include "function/volumetric_integral_calculator.h"
#include "vosmek2d/plugin_interface.h"

#include <vector>

/// The volume integrals of a heat field over the labels selected in the scene, computed when the
/// object is made: volume, cross section, and the integrals of the temperature in kelvin and in
/// degrees Celsius (not divided by the volume). Empty when nothing is selected or the solution is
/// not stored.
class HeatVolumeIntegralValue : public IntegralValue
{
public:
    /// @throws Vosmek::Exceptions::ValueException for a time step the problem has not reached
    HeatVolumeIntegralValue(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                            SolutionMode solutionType);
};

/// The four volume integrals of a heat field, in the order of `ids`.
class HeatVolumetricIntegralCalculator
    : public Vosmek::Vosmek2D::PostProcessing::VolumetricIntegralCalculator<double>
{
public:
    static const char* const ids[4];

    HeatVolumetricIntegralCalculator(
        FieldInfo* fieldInfo, std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> sources,
        int integralCount);
    ~HeatVolumetricIntegralCalculator() override;

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;
    void integration_order(Vosmek::Vosmek2D::Func<Vosmek::Ord>** fns,
                           Vosmek::Ord* result) const override;

private:
    FieldInfo* m_fieldInfo;
};
