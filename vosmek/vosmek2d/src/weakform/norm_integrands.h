#pragma once

#include "common/exceptions.h"
#include "common/ord.h"
#include "weakform/func.h"
#include "weakform/norm_type.h"

namespace Vosmek::Vosmek2D::NormIntegrands
{

/// The integrand of a norm's inner product of u and v at point i: values (L2), values and
/// gradients (H1), gradients (H1 seminorm), both components and the curl (Hcurl) or the
/// divergence (Hdiv). For orders, Func<Ord> answers every index with its order, so the same
/// expression gives the order of the integrand.
/// @return false for a norm that has no integrand
template <typename Result, typename FuncU, typename FuncV>
bool point_value(NormType norm, const FuncU* u, const FuncV* v, int i, Result& result)
{
    switch (norm) {
    case NormL2:
        result = u->val[i] * v->val[i];
        return true;
    case NormH1:
        result = u->val[i] * v->val[i] + u->dx[i] * v->dx[i] + u->dy[i] * v->dy[i];
        return true;
    case NormH1Semi:
        result = u->dx[i] * v->dx[i] + u->dy[i] * v->dy[i];
        return true;
    case NormHcurl:
        result = u->val0[i] * v->val0[i] + u->val1[i] * v->val1[i] + u->curl[i] * v->curl[i];
        return true;
    case NormHdiv:
        result = u->val0[i] * v->val0[i] + u->val1[i] * v->val1[i] + u->div[i] * v->div[i];
        return true;
    default:
        return false;
    }
}

/// The weighted sum of the integrand over n points.
/// @throws Exceptions::Exception with `unknown_norm_message` for a norm without integrand
template <typename Scalar>
Scalar integrate(NormType norm, int n, const double* wt, const Func<Scalar>* u,
                 const Func<Scalar>* v, const char* unknown_norm_message)
{
    Scalar sum = 0;
    for (int i = 0; i < n; ++i) {
        Scalar value = 0;
        if (!point_value(norm, u, v, i, value))
            throw Exceptions::Exception("%s", unknown_norm_message);
        sum += wt[i] * value;
    }
    return sum;
}

/// The order of the integrand.
/// @throws Exceptions::Exception with `unknown_norm_message` for a norm without integrand
inline Ord order(NormType norm, const Func<Ord>* u, const Func<Ord>* v,
                 const char* unknown_norm_message)
{
    Ord result(0);
    if (!point_value(norm, u, v, 0, result))
        throw Exceptions::Exception("%s", unknown_norm_message);
    return result;
}

} // namespace Vosmek::Vosmek2D::NormIntegrands
