#pragma once
// Closed-form scalar solutions for tests that compare against integrals worked out by hand.

#include "function/exact_solution_scalar.h"
#include "mesh/mesh.h"

#include <functional>
#include <memory>
#include <utility>

namespace Vosmek::Vosmek2D::Testing
{

/// A formula that gives its value and gradient at a point, as an exact solution integrated at
/// order `integration_order`.
template <int integration_order> class GradientFormula : public ExactSolutionScalar<double>
{
public:
    /// (x, y) -> value, d/dx, d/dy.
    using Fn = std::function<void(double, double, double&, double&, double&)>;

    GradientFormula(MeshSharedPtr mesh, Fn fn)
        : ExactSolutionScalar<double>(std::move(mesh)), fn(std::move(fn))
    {
    }
    double value(double x, double y) const override
    {
        double v, dx, dy;
        fn(x, y, v, dx, dy);
        return v;
    }
    void derivatives(double x, double y, double& dx, double& dy) const override
    {
        double v;
        fn(x, y, v, dx, dy);
    }
    Vosmek::Ord ord(double, double) const override { return Vosmek::Ord(integration_order); }
    std::unique_ptr<MeshFunction<double>> clone() const override
    {
        return std::make_unique<GradientFormula>(this->mesh, fn);
    }

private:
    Fn fn;
};

} // namespace Vosmek::Vosmek2D::Testing
