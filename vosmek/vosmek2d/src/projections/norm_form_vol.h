#pragma once

#include "projections/norm_form.h"

#include <string>

namespace Vosmek::Vosmek2D
{

template <typename Scalar> class Func;
template <typename T> class Geom;

/// A norm form integrated over element interiors, as the error calculation evaluates it.
template <typename Scalar> class NormFormVol : public NormForm
{
public:
    NormFormVol(int i, int j, NormFormInput input = InputDifference);

    /// The integral of the form over n points with weights `wt` (weights times Jacobian).
    virtual Scalar value(int n, double* wt, Func<Scalar>* u, Func<Scalar>* v,
                         Geom<double>* e) const = 0;

    /// The element marker the form is restricted to; empty: everywhere.
    std::string area;
};

extern template class NormFormVol<double>;

} // namespace Vosmek::Vosmek2D
