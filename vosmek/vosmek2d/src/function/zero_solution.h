#pragma once

#include "function/exact_solution_scalar.h"

namespace Vosmek::Vosmek2D
{

/// The scalar field 0 (order 0). It can be cloned, not saved.
template <typename Scalar> class ZeroSolution : public ExactSolutionScalar<Scalar>
{
public:
    explicit ZeroSolution(MeshSharedPtr mesh);
    ~ZeroSolution() override;

    Scalar value(double x, double y) const override { return Scalar(0.0); }
    void derivatives(double x, double y, Scalar& dx, Scalar& dy) const override;
    Ord ord(double x, double y) const override { return Ord(0); }

    /// A new ZeroSolution on the same mesh (a plain Solution copy when this object holds
    /// coefficients).
    std::unique_ptr<MeshFunction<Scalar>> clone() const override;
};

extern template class ZeroSolution<double>;

} // namespace Vosmek::Vosmek2D
