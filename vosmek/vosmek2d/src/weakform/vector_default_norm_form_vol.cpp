/*
 * Evaluates the linear form that pairs a test function with the first external function in a
 * chosen norm, delegating both the integral and its order to NormIntegrands. At least one external
 * function must therefore be supplied.
 */
#include "weakform/vector_default_norm_form_vol.h"

#include "weakform/norm_integrands.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
VectorDefaultNormFormVol<Scalar>::VectorDefaultNormFormVol(int i, NormType norm)
    : VectorFormVol<Scalar>(i), norm(norm)
{
}

template <typename Scalar> VectorDefaultNormFormVol<Scalar>::~VectorDefaultNormFormVol() = default;

template <typename Scalar>
Scalar VectorDefaultNormFormVol<Scalar>::value(int n, double* wt, Func<Scalar>**, Func<double>* v,
                                               Geom<double>*, Func<Scalar>** ext) const
{
    // With n = 0 the sum is 0 and the norm is never examined; otherwise NormUnset throws at the
    // first point.
    return NormIntegrands::integrate<double>(
        norm, n, wt, ext[0], v, "Unknown norm in VectorDefaultNormFormVol<Scalar>::value.");
}

template <typename Scalar>
Ord VectorDefaultNormFormVol<Scalar>::ord(int, double*, Func<Ord>**, Func<Ord>* v, Geom<Ord>*,
                                          Func<Ord>** ext) const
{
    return NormIntegrands::order(norm, ext[0], v,
                                 "Unknown norm in VectorDefaultNormFormVol<Scalar>::ord.");
}

template <typename Scalar> VectorFormVol<Scalar>* VectorDefaultNormFormVol<Scalar>::clone() const
{
    // Carries over only the equation index and the norm; WeakForm::clone_members sets offset,
    // scaling and external functions afterwards.
    return new VectorDefaultNormFormVol<Scalar>(this->i, norm);
}

template class VectorDefaultNormFormVol<double>;

} // namespace Vosmek::Vosmek2D
