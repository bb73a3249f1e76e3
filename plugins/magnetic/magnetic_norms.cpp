/*
 * Integrates the norms of the magnetic error calculator over one element by summing over its
 * quadrature points. The template arguments choose the integrand at compile time, so each instance
 * holds only the branch of its norm. The l2 and h1 norms need the two functions and the weights
 * alone, while the energy norm also looks up the element's material through the field and
 * evaluates its permeability at every point.
 */
#include "magnetic/magnetic_norms.h"

#include "common/integrals.h"
#include "common/physical_constants.h"
#include "common/post_processing.h"
#include "magnetic_module_names.h"
#include "util/global.h"
#include "value.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "weakform/func.h"
#include "weakform/geom.h"

#include <cmath>

using Vosmek::Vosmek2D::Func;
using Vosmek::Vosmek2D::Geom;
using Vosmek::Vosmek2D::NormFormVol;

namespace Magnetic
{

// Keeps the field pointer without owning it, so the field must outlive the form.
template <Norm N, AnalysisType A, CoordinateType C>
ErrorNormForm<N, A, C>::ErrorNormForm(int i, int j, const FieldInfo* fieldInfo)
    : NormFormVol<double>(i, j), m_fieldInfo(fieldInfo)
{
}

template <Norm N, AnalysisType A, CoordinateType C>
ErrorNormForm<N, A, C>::~ErrorNormForm() = default;

template <Norm N, AnalysisType A, CoordinateType C>
double ErrorNormForm<N, A, C>::value(int n, double* wt, Func<double>* u, Func<double>* v,
                                     Geom<double>* e) const
{
    double sum = 0.0;
    if constexpr (N == Norm::l2) {
        for (int i = 0; i < n; i++)
            sum += wt[i] * u->val[i] * v->val[i];
    } else if constexpr (N == Norm::h1) {
        for (int i = 0; i < n; i++)
            sum += wt[i] * (u->val[i] * v->val[i] + u->dx[i] * v->dx[i] + u->dy[i] * v->dy[i]);
    } else {
        // Looked up once per call, since the element's marker gives one material for all its
        // points. Without a permeability value, the relative permeability is 1 below.
        const Value* permeability =
            Kit::valueOf(Kit::materialOfElement(*m_fieldInfo, e->elem_marker), q_permeability);
        // A harmonic field's |B| sums the real and imaginary parts; one part at a time stands
        // for both here.
        const double parts = A == AnalysisType_Harmonic ? 2.0 : 1.0;
        const double factor = A == AnalysisType_Harmonic ? 0.25 : 0.5;
        for (int i = 0; i < n; i++) {
            // The weight starts afresh at each point because the axisymmetric branch multiplies it
            // by that point's radius.
            double b2, weight = factor;
            if constexpr (C == CoordinateType_Axisymmetric) {
                const double r = e->x[i];
                // The axial flux density A/r + dA/dr; the small addend keeps the quotient finite
                // on the axis.
                const double bz = u->val[i] / (r + 1e-12) + u->dx[i];
                b2 = bz * bz + u->dy[i] * u->dy[i];
                // Turns the integral over the half plane into one over the solid of revolution.
                // Only the energy norm has this factor.
                weight *= Kit::two_pi * r;
            } else {
                b2 = u->dx[i] * u->dx[i] + u->dy[i] * u->dy[i];
            }
            // b2 is used for this lookup alone and is taken from u. With b2 = 4 a harmonic field
            // reads the table at sqrt(2 * 4), about 2.83, and the others at 2.
            const double mur =
                permeability ? permeability->numberFromTable(std::sqrt(parts * b2)) : 1.0;
            sum += wt[i] * weight / Kit::permeability(mur) *
                   (u->dx[i] * v->dx[i] + u->dy[i] * v->dy[i]);
        }
    }
    return sum;
}

// The member definitions are in this source file, so other files can link only the combinations
// listed here. A new row in the class table needs its line too.
template class ErrorNormForm<Norm::l2, AnalysisType_SteadyState, CoordinateType_Planar>;
template class ErrorNormForm<Norm::l2, AnalysisType_Transient, CoordinateType_Planar>;
template class ErrorNormForm<Norm::l2, AnalysisType_Harmonic, CoordinateType_Planar>;
template class ErrorNormForm<Norm::l2, AnalysisType_SteadyState, CoordinateType_Axisymmetric>;
template class ErrorNormForm<Norm::l2, AnalysisType_Transient, CoordinateType_Axisymmetric>;
template class ErrorNormForm<Norm::l2, AnalysisType_Harmonic, CoordinateType_Axisymmetric>;
template class ErrorNormForm<Norm::h1, AnalysisType_SteadyState, CoordinateType_Planar>;
template class ErrorNormForm<Norm::h1, AnalysisType_Transient, CoordinateType_Planar>;
template class ErrorNormForm<Norm::h1, AnalysisType_Harmonic, CoordinateType_Planar>;
template class ErrorNormForm<Norm::h1, AnalysisType_SteadyState, CoordinateType_Axisymmetric>;
template class ErrorNormForm<Norm::h1, AnalysisType_Transient, CoordinateType_Axisymmetric>;
template class ErrorNormForm<Norm::h1, AnalysisType_Harmonic, CoordinateType_Axisymmetric>;
// The transient analysis is left out on purpose, as it has no energy norm.
template class ErrorNormForm<Norm::energy, AnalysisType_SteadyState, CoordinateType_Planar>;
template class ErrorNormForm<Norm::energy, AnalysisType_Harmonic, CoordinateType_Planar>;
template class ErrorNormForm<Norm::energy, AnalysisType_SteadyState, CoordinateType_Axisymmetric>;
template class ErrorNormForm<Norm::energy, AnalysisType_Harmonic, CoordinateType_Axisymmetric>;

} // namespace Magnetic
