#pragma once

#include "weakform/matrix_form.h"

#include <optional>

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

    /// Set by a form whose value is this constant times the integral of grad u . grad v and
    /// nothing else (no coordinates, external values or previous iterates). On an element that is
    /// a rectangle, of spaces whose shape functions are products of one-dimensional factors, the
    /// assembly then computes the form's block from one-dimensional tables instead of calling the
    /// form: equal to its values up to round-off, and with neither shape values nor geometry at
    /// the points when no other form of the element needs them.
    std::optional<double> gradient_product_coefficient;
};

extern template class MatrixFormVol<double>;

} // namespace Vosmek::Vosmek2D
