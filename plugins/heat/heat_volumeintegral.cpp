/*
 * Sums volume, cross section and the two temperature integrals over the quadrature points of an
 * element, adding to what result already holds.
 */
#include "heat/heat_volumeintegral.h"

#include "common/physical_constants.h"
#include "util/global.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "weakform/func.h"
#include "weakform/geom.h"

using Vosmek::Vosmek2D::Func;
using Vosmek::Vosmek2D::Geom;

namespace
{

constexpr double celsius_zero = 273.15;

} // namespace

const char* const HeatVolumetricIntegralCalculator::ids[count] = {
    "heat_volume", "heat_cross_section", "heat_temperature", "heat_temperature_degrees"};

void HeatVolumetricIntegralCalculator::integrand(int n, const double* wt, Func<double>** fns,
                                                 Geom<double>* e, double* result) const
{
    const bool axi = Zarvo2D::problem()->config()->coordinateType() == CoordinateType_Axisymmetric;
    const Func<double>* t = fns[0];
    for (int i = 0; i < n; i++) {
        // In axisymmetric problems each point is weighted by the ring it sweeps, 2 pi times its
        // radius x; the cross section below keeps the bare weight.
        const double measure = axi ? Kit::two_pi * e->x[i] * wt[i] : wt[i];
        result[0] += measure;
        result[1] += wt[i];
        result[2] += measure * t->val[i];
        // Equals the kelvin integral less 273.15 times the volume: 293.15 K over a volume of 2
        // gives 40.
        result[3] += measure * (t->val[i] - celsius_zero);
    }
}
