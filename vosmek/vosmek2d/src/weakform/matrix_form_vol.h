#pragma once

#include "weakform/matrix_form.h"

namespace Vosmek::Vosmek2D
{

/// A bilinear form integrated over the interiors of the elements.
template <typename Scalar> class MatrixFormVol : public MatrixForm<Scalar>
{
public:
    MatrixFormVol(unsigned int i, unsigned int j);
    ~MatrixFormVol() override;

    /// @return a new form of the same dynamic type; the caller owns it.
    /// @throws Exceptions::MethodNotOverridenException in this base version
    virtual MatrixFormVol<Scalar>* clone() const;
};

extern template class MatrixFormVol<double>;

} // namespace Vosmek::Vosmek2D
