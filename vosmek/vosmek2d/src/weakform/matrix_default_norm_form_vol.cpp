/*
 * Supplies the matrix entries of a norm's inner product by handing both the numbers and the orders
 * to NormIntegrands. The norm chosen at construction selects the integrand in value() and ord()
 * alike, so the quadrature order belongs to the expression that is integrated.
 */
#include "weakform/matrix_default_norm_form_vol.h"

#include "weakform/norm_integrands.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
MatrixDefaultNormFormVol<Scalar>::MatrixDefaultNormFormVol(int i, int j, NormType norm)
    : MatrixFormVol<Scalar>(i, j), norm(norm)
{
    // An inner product gives the same number with u and v swapped, which is what flag 1 declares.
    this->set_sym(1);
}

template <typename Scalar> MatrixDefaultNormFormVol<Scalar>::~MatrixDefaultNormFormVol() = default;

template <typename Scalar>
Scalar MatrixDefaultNormFormVol<Scalar>::value(int n, double* wt, Func<Scalar>**, Func<double>* u,
                                               Func<double>* v, Geom<double>*, Func<Scalar>**) const
{
    return NormIntegrands::integrate<double>(
        norm, n, wt, u, v, "Unknown norm in MatrixDefaultNormFormVol<Scalar>::value.");
}

template <typename Scalar>
Ord MatrixDefaultNormFormVol<Scalar>::ord(int, double*, Func<Ord>**, Func<Ord>* u, Func<Ord>* v,
                                          Geom<Ord>*, Func<Ord>**) const
{
    return NormIntegrands::order(norm, u, v,
                                 "Unknown norm in MatrixDefaultNormFormVol<Scalar>::ord.");
}

template <typename Scalar> MatrixFormVol<Scalar>* MatrixDefaultNormFormVol<Scalar>::clone() const
{
    // The constructor sets the symmetry flag again, so a copy starts at 1 even if set_sym()
    // changed this object.
    return new MatrixDefaultNormFormVol<Scalar>(this->i, this->j, norm);
}

template class MatrixDefaultNormFormVol<double>;

} // namespace Vosmek::Vosmek2D
