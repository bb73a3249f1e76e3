#pragma once

#include "common/field_plugin.h"

/// The volume integrals of a heat field over the labels selected in the scene (the kit's
/// SelectedLabelsIntegral): volume, cross section, and the integrals of the temperature in kelvin
/// and in degrees Celsius (not divided by the volume), in the order of `ids`.
class HeatVolumetricIntegralCalculator
    : public Kit::AnalysisVolumeCalculator<Kit::steady_and_transient>
{
public:
    static constexpr int count = 4;
    static const char* const ids[count];
    using AnalysisVolumeCalculator::AnalysisVolumeCalculator;

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;
};
