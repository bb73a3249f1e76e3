#pragma once

#include "weakform/vector_form.h"

#include <string>

namespace Vosmek::Vosmek2D
{

/// The area of inner-edge vector forms: only a form whose first area is this one is assembled.
inline const std::string VOSMEK_DG_INNER_EDGE = "-1234567";

/// A linear form integrated over inner edges, with the values of both sides. It is assembled on
/// the central element's DOFs of every inner-edge segment, from each side.
template <typename Scalar> class VectorFormDG : public VectorForm<Scalar>
{
public:
    /// A form of equation i on the inner edges (area VOSMEK_DG_INNER_EDGE).
    explicit VectorFormDG(unsigned int i);
    ~VectorFormDG() override;

    /// @return a new form of the same dynamic type; the caller owns it.
    /// @throws Exceptions::MethodNotOverridenException in this base version
    virtual VectorFormDG<Scalar>* clone() const;
};

extern template class VectorFormDG<double>;

} // namespace Vosmek::Vosmek2D
