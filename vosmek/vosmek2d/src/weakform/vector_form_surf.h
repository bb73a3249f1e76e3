#pragma once

#include "weakform/vector_form.h"

namespace Vosmek::Vosmek2D
{

/// A linear form integrated over boundary edges; its values are halved when assembled.
template <typename Scalar> class VectorFormSurf : public VectorForm<Scalar>
{
public:
    explicit VectorFormSurf(unsigned int i);
    ~VectorFormSurf() override;

    /// @return a new form of the same dynamic type; the caller owns it.
    /// @throws Exceptions::MethodNotOverridenException in this base version
    virtual VectorFormSurf<Scalar>* clone() const;
};

extern template class VectorFormSurf<double>;

} // namespace Vosmek::Vosmek2D
