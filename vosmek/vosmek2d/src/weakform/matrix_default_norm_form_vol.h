#pragma once

#include "weakform/matrix_form_vol.h"
#include "weakform/norm_type.h"

namespace Vosmek::Vosmek2D
{

/// The symmetric bilinear form of a norm's inner product: the matrix of a projection.
template <typename Scalar> class MatrixDefaultNormFormVol : public MatrixFormVol<Scalar>
{
public:
    MatrixDefaultNormFormVol(int i, int j, NormType norm);
    ~MatrixDefaultNormFormVol() override;

    /// @throws Exceptions::Exception "Unknown norm in MatrixDefaultNormFormVol<Scalar>::value."
    Scalar value(int n, double* wt, Func<Scalar>** u_ext, Func<double>* u, Func<double>* v,
                 Geom<double>* e, Func<Scalar>** ext) const override;
    /// @throws Exceptions::Exception "Unknown norm in MatrixDefaultNormFormVol<Scalar>::ord."
    Ord ord(int n, double* wt, Func<Ord>** u_ext, Func<Ord>* u, Func<Ord>* v, Geom<Ord>* e,
            Func<Ord>** ext) const override;
    MatrixFormVol<Scalar>* clone() const override;

    NormType get_norm() const { return norm; }

protected:
    NormType norm;
};

extern template class MatrixDefaultNormFormVol<double>;

} // namespace Vosmek::Vosmek2D
