#include "weakform/matrix_default_norm_form_vol.h"

#include "common/exceptions.h"
#include "weakform/func.h"
#include "weakform/geom.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
MatrixDefaultNormFormVol<Scalar>::MatrixDefaultNormFormVol(int i, int j, NormType norm)
    : MatrixFormVol<Scalar>(i, j), norm(norm)
{
    this->set_sym(1);
}

template <typename Scalar>
Scalar MatrixDefaultNormFormVol<Scalar>::value(int n, double* wt, Func<Scalar>**, Func<double>* u,
                                               Func<double>* v, Geom<double>*, Func<Scalar>**) const
{
    Scalar result = 0;
    switch (norm) {
    case NormL2:
        for (int i = 0; i < n; i++)
            result += wt[i] * u->val[i] * v->val[i];
        break;
    case NormH1:
    case NormH1Semi:
        for (int i = 0; i < n; i++)
            result += wt[i] * (u->val[i] * v->val[i] + u->dx[i] * v->dx[i] + u->dy[i] * v->dy[i]);
        break;
    case NormHcurl:
        for (int i = 0; i < n; i++)
            result += wt[i] *
                      (u->val0[i] * v->val0[i] + u->val1[i] * v->val1[i] + u->curl[i] * v->curl[i]);
        break;
    case NormHdiv:
        for (int i = 0; i < n; i++)
            result +=
                wt[i] * (u->val0[i] * v->val0[i] + u->val1[i] * v->val1[i] + u->div[i] * v->div[i]);
        break;
    default:
        throw Exceptions::Exception("Unknown norm in MatrixDefaultNormFormVol<Scalar>::value.");
    }
    return result;
}

template <typename Scalar>
Ord MatrixDefaultNormFormVol<Scalar>::ord(int, double*, Func<Ord>**, Func<Ord>* u, Func<Ord>* v,
                                          Geom<Ord>*, Func<Ord>**) const
{
    switch (norm) {
    case NormL2:
        return u->val * v->val;
    case NormH1:
    case NormH1Semi:
        return u->val * v->val + u->dx * v->dx + u->dy * v->dy;
    case NormHcurl:
        return u->val0 * v->val0 + u->val1 * v->val1 + u->curl * v->curl;
    case NormHdiv:
        return u->val0 * v->val0 + u->val1 * v->val1 + u->div * v->div;
    default:
        throw Exceptions::Exception("Unknown norm in MatrixDefaultNormFormVol<Scalar>::ord.");
    }
}

template <typename Scalar> MatrixFormVol<Scalar>* MatrixDefaultNormFormVol<Scalar>::clone() const
{
    return new MatrixDefaultNormFormVol<Scalar>(static_cast<int>(this->i),
                                                static_cast<int>(this->j), norm);
}

template class MatrixDefaultNormFormVol<double>;

} // namespace Vosmek::Vosmek2D
