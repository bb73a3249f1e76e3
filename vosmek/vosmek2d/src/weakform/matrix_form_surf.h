#pragma once

#include "weakform/matrix_form.h"

namespace Vosmek::Vosmek2D
{

/// A bilinear form integrated over boundary edges; its values are halved when assembled.
template <typename Scalar> class MatrixFormSurf : public MatrixForm<Scalar>
{
public:
    MatrixFormSurf(unsigned int i, unsigned int j);
    ~MatrixFormSurf() override;

    /// @return a new form of the same dynamic type; the caller owns it.
    /// @throws Exceptions::MethodNotOverridenException in this base version
    virtual MatrixFormSurf<Scalar>* clone() const;
};

extern template class MatrixFormSurf<double>;

} // namespace Vosmek::Vosmek2D
