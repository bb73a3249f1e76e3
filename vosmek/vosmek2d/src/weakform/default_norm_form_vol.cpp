/*
 * Integrates products of two functions over the points of one element, with the terms chosen by
 * the stored norm. value() takes a pair of function records and serves all five norms;
 * difference_and_fine() takes raw tables and computes the squared error and the squared fine norm
 * in one loop for the three scalar norms. Results are sums without a square root, so the
 * contributions of several elements can simply be added.
 */
#include "weakform/default_norm_form_vol.h"

#include "common/exceptions.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
DefaultNormFormVol<Scalar>::DefaultNormFormVol(int i, int j, NormType norm)
    : NormFormVol<Scalar>(i, j, InputDifference, ""), norm(norm)
{
}

template <typename Scalar>
Scalar DefaultNormFormVol<Scalar>::value(int n, double* wt, Func<Scalar>* u, Func<Scalar>* v,
                                         Geom<double>* e) const
{
    Scalar result = 0;
    switch (norm) {
    case NormL2:
        for (int i = 0; i < n; i++)
            result += wt[i] * u->val[i] * v->val[i];
        break;
    case NormH1:
        for (int i = 0; i < n; i++)
            result += wt[i] * (u->val[i] * v->val[i] + u->dx[i] * v->dx[i] + u->dy[i] * v->dy[i]);
        break;
    // Values are left out, so two functions that differ by a constant have distance zero here.
    case NormH1Semi:
        for (int i = 0; i < n; i++)
            result += wt[i] * (u->dx[i] * v->dx[i] + u->dy[i] * v->dy[i]);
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
        throw Exceptions::Exception("Unknown norm in DefaultNormFormVol<Scalar>::value.");
    }
    return result;
}

// coarse and fine hold the values, x derivatives and y derivatives at index 0, 1 and 2. At one
// point with weight 0.5, coarse value 3 and fine value 1, NormL2 gives d = 2, error 2 and fine
// norm 0.5.
template <typename Scalar>
void DefaultNormFormVol<Scalar>::difference_and_fine(int n, const double* wt,
                                                     const Scalar* const coarse[3],
                                                     const Scalar* const fine[3], Scalar& error,
                                                     Scalar& fine_norm) const
{
    // Each sum takes the terms value() gives it, in the same order.
    Scalar e_sum = 0, f_sum = 0;
    switch (norm) {
    case NormL2:
        for (int i = 0; i < n; i++) {
            const Scalar d = coarse[0][i] - fine[0][i];
            // The weight is multiplied in at the same place as in value(); regrouping the product
            // could change the last bits and break the agreement of the two.
            e_sum += wt[i] * d * d;
            f_sum += wt[i] * fine[0][i] * fine[0][i];
        }
        break;
    case NormH1:
        for (int i = 0; i < n; i++) {
            const Scalar d = coarse[0][i] - fine[0][i];
            const Scalar dx = coarse[1][i] - fine[1][i], dy = coarse[2][i] - fine[2][i];
            e_sum += wt[i] * (d * d + dx * dx + dy * dy);
            f_sum += wt[i] *
                     (fine[0][i] * fine[0][i] + fine[1][i] * fine[1][i] + fine[2][i] * fine[2][i]);
        }
        break;
    case NormH1Semi:
        for (int i = 0; i < n; i++) {
            const Scalar dx = coarse[1][i] - fine[1][i], dy = coarse[2][i] - fine[2][i];
            e_sum += wt[i] * (dx * dx + dy * dy);
            f_sum += wt[i] * (fine[1][i] * fine[1][i] + fine[2][i] * fine[2][i]);
        }
        break;
    default:
        throw Exceptions::Exception("Unknown norm in DefaultNormFormVol<Scalar>::value.");
    }
    // Written only here, so an unknown norm throws with both outputs untouched.
    error = e_sum;
    fine_norm = f_sum;
}

template class DefaultNormFormVol<double>;

} // namespace Vosmek::Vosmek2D
