#pragma once

#include "weakform/norm_type.h"
#include "weakform/vector_form_vol.h"

namespace Vosmek::Vosmek2D
{

/// The linear form of a norm's inner product with the form's first external function: the
/// right-hand side of a projection of that function.
template <typename Scalar> class VectorDefaultNormFormVol : public VectorFormVol<Scalar>
{
public:
    VectorDefaultNormFormVol(int i, NormType norm);
    ~VectorDefaultNormFormVol() override;

    /// @throws Exceptions::Exception "Unknown norm in VectorDefaultNormFormVol<Scalar>::value."
    Scalar value(int n, double* wt, Func<Scalar>** u_ext, Func<double>* v, Geom<double>* e,
                 Func<Scalar>** ext) const override;
    /// @throws Exceptions::Exception "Unknown norm in VectorDefaultNormFormVol<Scalar>::ord."
    Ord ord(int n, double* wt, Func<Ord>** u_ext, Func<Ord>* v, Geom<Ord>* e,
            Func<Ord>** ext) const override;
    VectorFormVol<Scalar>* clone() const override;

    NormType get_norm() const { return norm; }

protected:
    NormType norm;
};

extern template class VectorDefaultNormFormVol<double>;

} // namespace Vosmek::Vosmek2D
