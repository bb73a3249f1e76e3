#pragma once

#include "common/table_post.h"
#include "current/current_forms.h"
#include "current/current_local_variables.h"

/// The post-processing of a current field: point values, the view filter, the error calculator,
/// and the integrals over the selected labels and edges.

/// Volume, cross section, Joule losses and the conductive current density (its magnitude and, with
/// the sign of sigma grad phi, its components) over the selected labels.
class CurrentVolumetricIntegralCalculator : public Kit::FieldVolumeCalculator
{
public:
    static constexpr int count = 6;
    static const char* const ids[count];
    using Kit::FieldVolumeCalculator::FieldVolumeCalculator;

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;
};

/// Length, surface and the conductive current through the selected edges, each edge counted once
/// by the kit's edge rules (edge_sides.h): the current leaving the field on its outer boundary,
/// and through an inner edge the current towards the edge's right-hand side.
class CurrentSurfaceIntegralCalculator : public Kit::FieldSurfaceCalculator
{
public:
    static constexpr int count = 3;
    static const char* const ids[count];
    using Kit::FieldSurfaceCalculator::FieldSurfaceCalculator;

    /// The current field has no stress on its edges.
    static bool freeSpace(const Marker*) { return false; }

    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* e, double* result) const override;
};

namespace Current
{

/// The post-processing objects the plug-in object creates.
using Post = Kit::CalculatorPost<Variables, classTable, CurrentVolumetricIntegralCalculator,
                                 CurrentSurfaceIntegralCalculator>;

} // namespace Current
