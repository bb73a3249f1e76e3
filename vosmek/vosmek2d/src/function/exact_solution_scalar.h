#pragma once

#include "function/exact_solution.h"

namespace Vosmek::Vosmek2D
{

/// A one-component formula: derived classes give `ord`, `value` and `derivatives` (the
/// application's Dirichlet-value functions do).
template <typename Scalar> class ExactSolutionScalar : public ExactSolution<Scalar>
{
public:
    explicit ExactSolutionScalar(MeshSharedPtr mesh);
    ~ExactSolutionScalar() override;

    /// @return 1.
    int get_component_count() const override { return 1; }
    /// @return the value at the physical point (x, y).
    virtual Scalar value(double x, double y) const = 0;
    /// Writes the x- and y-derivatives at the physical point (x, y).
    virtual void derivatives(double x, double y, Scalar& dx, Scalar& dy) const = 0;

    /// Calls derivatives, then value; @return the value.
    Scalar exact_function(double x, double y, Scalar& dx, Scalar& dy) const;

protected:
    void evaluate_point(double x, double y, Scalar value[2], Scalar dx[2],
                        Scalar dy[2]) const final;
};

extern template class ExactSolutionScalar<double>;

} // namespace Vosmek::Vosmek2D
