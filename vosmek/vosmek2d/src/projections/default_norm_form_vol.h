#pragma once

#include "projections/norm_form_vol.h"
#include "projections/norm_type.h"

namespace Vosmek::Vosmek2D
{

/// The inner product of one of the engine's norms as a norm form (on the difference of the
/// compared functions).
template <typename Scalar> class DefaultNormFormVol : public NormFormVol<Scalar>
{
public:
    DefaultNormFormVol(int i, int j, NormType norm);

    /// @throws Exceptions::Exception "Unknown norm in DefaultNormFormVol<Scalar>::value." for
    ///         a norm without integrand (NormUnset)
    Scalar value(int n, double* wt, Func<Scalar>* u, Func<Scalar>* v,
                 Geom<double>* e) const override;

    NormType get_norm() const { return norm; }

protected:
    NormType norm;
};

extern template class DefaultNormFormVol<double>;

} // namespace Vosmek::Vosmek2D
