#pragma once

#include "common/ord.h"
#include "weakform/form.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar> class Func;
template <typename T> class Geom;

/// A linear form: the right-hand side of the equation of test function v of space i.
template <typename Scalar> class VectorForm : public Form<Scalar>
{
public:
    explicit VectorForm(unsigned int i = 0);
    ~VectorForm() override;

    /// The integral over the n points; arguments as MatrixForm::value without the basis function.
    /// @throws Exceptions::MethodNotOverridenException in this base version
    virtual Scalar value(int n, double* wt, Func<Scalar>** u_ext, Func<double>* v, Geom<double>* e,
                         Func<Scalar>** ext) const;
    /// The values of all test functions of one element at once, for forms that compute them
    /// faster together (what does not depend on the test function once per point): `out[r]`
    /// receives value(n, wt, u_ext, v[r], e, ext), the very number `value` gives, for the nv test
    /// functions `v`. A form derived from one that overrides this and changing `value` overrides
    /// this as well.
    /// @return false in this base version: the assembler then calls `value` function by function
    virtual bool values(int n, double* wt, Func<Scalar>** u_ext, int nv, Func<double>** v,
                        Geom<double>* e, Func<Scalar>** ext, Scalar* out) const;
    /// The same expression evaluated on orders.
    /// @throws Exceptions::MethodNotOverridenException in this base version
    virtual Ord ord(int n, double* wt, Func<Ord>** u_ext, Func<Ord>* v, Geom<Ord>* e,
                    Func<Ord>** ext) const;
};

extern template class VectorForm<double>;

} // namespace Vosmek::Vosmek2D
