#pragma once

#include "weakform/vector_form.h"

namespace Vosmek::Vosmek2D
{

/// A linear form integrated over inner edges, with the values of both sides.
template <typename Scalar> class VectorFormDG : public VectorForm<Scalar>
{
public:
    explicit VectorFormDG(unsigned int i);
    ~VectorFormDG() override;

    /// @return a new form of the same dynamic type; the caller owns it.
    /// @throws Exceptions::MethodNotOverridenException in this base version
    virtual VectorFormDG<Scalar>* clone() const;
};

extern template class VectorFormDG<double>;

} // namespace Vosmek::Vosmek2D
