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
    /// The same expression evaluated on orders.
    /// @throws Exceptions::MethodNotOverridenException in this base version
    virtual Ord ord(int n, double* wt, Func<Ord>** u_ext, Func<Ord>* v, Geom<Ord>* e,
                    Func<Ord>** ext) const;
};

extern template class VectorForm<double>;

} // namespace Vosmek::Vosmek2D
