#pragma once

#include "weakform/vector_form.h"

namespace Vosmek::Vosmek2D
{

/// A linear form integrated over the interiors of the elements.
template <typename Scalar> class VectorFormVol : public VectorForm<Scalar>
{
public:
    explicit VectorFormVol(unsigned int i);
    ~VectorFormVol() override;

    /// @return a new form of the same dynamic type; the caller owns it.
    /// @throws Exceptions::MethodNotOverridenException in this base version
    virtual VectorFormVol<Scalar>* clone() const;
};

extern template class VectorFormVol<double>;

} // namespace Vosmek::Vosmek2D
