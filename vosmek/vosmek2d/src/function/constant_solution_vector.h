#pragma once

#include "function/exact_solution_vector.h"

namespace Vosmek::Vosmek2D
{

/// The vector field (constant_x, constant_y) everywhere (order 0). It can be cloned and saved (the
/// short constant file forms).
template <typename Scalar> class ConstantSolutionVector : public ExactSolutionVector<Scalar>
{
public:
    ConstantSolutionVector(MeshSharedPtr mesh, Scalar constant_x, Scalar constant_y);
    ~ConstantSolutionVector() override;

    VectorValue<Scalar> value(double x, double y) const override;
    void derivatives(double x, double y, VectorValue<Scalar>& dx,
                     VectorValue<Scalar>& dy) const override;
    Ord ord(double x, double y) const override { return Ord(0); }

    /// A new ConstantSolutionVector with both constants and the scale factor (a plain Solution
    /// copy when this object holds coefficients).
    std::unique_ptr<MeshFunction<Scalar>> clone() const override;
    /// Writes the constant XML form (as Solution when this object holds coefficients).
    /// @throws Exceptions::SolutionSaveFailureException when the file cannot be written.
    void save(const char* filename) const override;
    /// Writes the constant BSON form (as Solution when this object holds coefficients).
    /// @throws Exceptions::SolutionSaveFailureException when the file cannot be written.
    void save_bson(const char* filename) const override;

private:
    Scalar constant_x;
    Scalar constant_y;
};

extern template class ConstantSolutionVector<double>;

} // namespace Vosmek::Vosmek2D
