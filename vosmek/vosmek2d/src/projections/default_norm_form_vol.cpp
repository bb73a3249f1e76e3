/*
 * Evaluates a norm's inner product by handing the stored norm type and the point data to the
 * shared NormIntegrands code.
 */
#include "projections/default_norm_form_vol.h"

#include "projections/norm_integrands.h"

namespace Vosmek::Vosmek2D
{

// Callers choose the norm but not the input: the base is constructed with InputDifference.
template <typename Scalar>
DefaultNormFormVol<Scalar>::DefaultNormFormVol(int i, int j, NormType norm)
    : NormFormVol<Scalar>(i, j, InputDifference), norm(norm)
{
}

template <typename Scalar>
Scalar DefaultNormFormVol<Scalar>::value(int n, double* wt, Func<Scalar>* u, Func<Scalar>* v,
                                         Geom<double>*) const
{
    return NormIntegrands::integrate(norm, n, wt, u, v,
                                     "Unknown norm in DefaultNormFormVol<Scalar>::value.");
}

template class DefaultNormFormVol<double>;

} // namespace Vosmek::Vosmek2D
