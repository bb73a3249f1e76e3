#pragma once

#include "weakform/matrix_form.h"

namespace Vosmek::Vosmek2D
{

/// A bilinear form integrated over inner edges, with the values of both sides (DiscontinuousFunc,
/// InterfaceGeom).
template <typename Scalar> class MatrixFormDG : public MatrixForm<Scalar>
{
public:
    MatrixFormDG(unsigned int i, unsigned int j);
    ~MatrixFormDG() override;

    /// @return a new form of the same dynamic type; the caller owns it.
    /// @throws Exceptions::MethodNotOverridenException in this base version
    virtual MatrixFormDG<Scalar>* clone() const;
};

extern template class MatrixFormDG<double>;

} // namespace Vosmek::Vosmek2D
