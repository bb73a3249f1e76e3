#pragma once

#include "function/exact_solution_vector.h"

namespace Vosmek::Vosmek2D
{

/// The vector field (0, 0) (order 0). It can be cloned, not saved.
template <typename Scalar> class ZeroSolutionVector : public ExactSolutionVector<Scalar>
{
public:
    explicit ZeroSolutionVector(MeshSharedPtr mesh);
    ~ZeroSolutionVector() override;

    VectorValue<Scalar> value(double x, double y) const override { return VectorValue<Scalar>(); }
    void derivatives(double x, double y, VectorValue<Scalar>& dx,
                     VectorValue<Scalar>& dy) const override;
    Ord ord(double x, double y) const override { return Ord(0); }

    /// A new ZeroSolutionVector on the same mesh (a plain Solution copy when this object holds
    /// coefficients).
    std::unique_ptr<MeshFunction<Scalar>> clone() const override;
};

extern template class ZeroSolutionVector<double>;

} // namespace Vosmek::Vosmek2D
