#include "weakform/vector_default_norm_form_vol.h"

#include "common/exceptions.h"
#include "weakform/func.h"
#include "weakform/geom.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
VectorDefaultNormFormVol<Scalar>::VectorDefaultNormFormVol(int i, NormType norm)
    : VectorFormVol<Scalar>(i), norm(norm)
{
}

template <typename Scalar>
Scalar VectorDefaultNormFormVol<Scalar>::value(int n, double* wt, Func<Scalar>**, Func<double>* v,
                                               Geom<double>*, Func<Scalar>** ext) const
{
    const Func<Scalar>* u = ext[0];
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
        throw Exceptions::Exception("Unknown norm in VectorDefaultNormFormVol<Scalar>::value.");
    }
    return result;
}

template <typename Scalar>
Ord VectorDefaultNormFormVol<Scalar>::ord(int, double*, Func<Ord>**, Func<Ord>* v, Geom<Ord>*,
                                          Func<Ord>** ext) const
{
    const Func<Ord>* u = ext[0];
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
        throw Exceptions::Exception("Unknown norm in VectorDefaultNormFormVol<Scalar>::ord.");
    }
}

template <typename Scalar> VectorFormVol<Scalar>* VectorDefaultNormFormVol<Scalar>::clone() const
{
    return new VectorDefaultNormFormVol<Scalar>(static_cast<int>(this->i), norm);
}

template class VectorDefaultNormFormVol<double>;

} // namespace Vosmek::Vosmek2D
