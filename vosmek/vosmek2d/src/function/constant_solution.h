#pragma once

#include "function/exact_solution_scalar.h"

namespace Vosmek::Vosmek2D
{

/// The scalar field equal to `constant` everywhere (order 0). It can be cloned and saved (the
/// short constant file forms).
template <typename Scalar> class ConstantSolution : public ExactSolutionScalar<Scalar>
{
public:
    ConstantSolution(MeshSharedPtr mesh, Scalar constant);
    ~ConstantSolution() override;

    Scalar value(double x, double y) const override { return constant; }
    void derivatives(double x, double y, Scalar& dx, Scalar& dy) const override;
    Ord ord(double x, double y) const override { return Ord(0); }

    /// A new ConstantSolution on the same mesh with the same constant and scale factor (a plain
    /// Solution copy when this object holds coefficients).
    std::unique_ptr<MeshFunction<Scalar>> clone() const override;
    /// Writes the constant XML form (as Solution when this object holds coefficients).
    /// @throws Exceptions::SolutionSaveFailureException when the file cannot be written.
    void save(const char* filename) const override;
    /// Writes the constant BSON form (as Solution when this object holds coefficients).
    /// @throws Exceptions::SolutionSaveFailureException when the file cannot be written.
    void save_bson(const char* filename) const override;

    Scalar get_constant() const { return constant; }

private:
    Scalar constant;
};

extern template class ConstantSolution<double>;

} // namespace Vosmek::Vosmek2D
