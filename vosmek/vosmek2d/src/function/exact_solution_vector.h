#pragma once

#include "function/exact_solution.h"

namespace Vosmek::Vosmek2D
{

/// A pair of values: component 0 and component 1 of a vector field.
template <typename Scalar> struct VectorValue {
    VectorValue() : val{Scalar(0.0), Scalar(0.0)} {}
    VectorValue(Scalar v0, Scalar v1) : val{v0, v1} {}
    Scalar& operator[](int i) { return val[i]; }
    const Scalar& operator[](int i) const { return val[i]; }

    Scalar val[2];
};

/// A two-component formula: derived classes give `ord`, `value` and `derivatives`.
template <typename Scalar> class ExactSolutionVector : public ExactSolution<Scalar>
{
public:
    explicit ExactSolutionVector(MeshSharedPtr mesh);
    ~ExactSolutionVector() override;

    /// @return 2.
    int get_component_count() const override { return 2; }
    /// @return both components at the physical point (x, y).
    virtual VectorValue<Scalar> value(double x, double y) const = 0;
    /// Writes the x-derivatives (dx[0] of component 0, dx[1] of component 1) and the
    /// y-derivatives at the physical point (x, y).
    virtual void derivatives(double x, double y, VectorValue<Scalar>& dx,
                             VectorValue<Scalar>& dy) const = 0;
    /// Calls derivatives, then value; @return the value.
    virtual VectorValue<Scalar> exact_function(double x, double y, VectorValue<Scalar>& dx,
                                               VectorValue<Scalar>& dy) const;

protected:
    void evaluate_point(double x, double y, Scalar value[2], Scalar dx[2],
                        Scalar dy[2]) const final;
};

extern template class ExactSolutionVector<double>;

} // namespace Vosmek::Vosmek2D
