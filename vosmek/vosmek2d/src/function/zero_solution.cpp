/*
 * Provides a scalar field that is zero everywhere, with zero derivatives and order 0.
 */
#include "function/zero_solution.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
ZeroSolution<Scalar>::ZeroSolution(MeshSharedPtr mesh)
    : ExactSolutionScalar<Scalar>(std::move(mesh))
{
    this->order = 0;
}

template <typename Scalar> ZeroSolution<Scalar>::~ZeroSolution() = default;

template <typename Scalar>
void ZeroSolution<Scalar>::derivatives(double, double, Scalar& dx, Scalar& dy) const
{
    dx = Scalar(0.0);
    dy = Scalar(0.0);
}

template <typename Scalar> std::unique_ptr<MeshFunction<Scalar>> ZeroSolution<Scalar>::clone() const
{
    // Once the object holds computed coefficients, a new ZeroSolution on the mesh would lose them,
    // so the copy is left to the Solution base.
    if (this->type == COMPUTED)
        return Solution<Scalar>::clone();
    return std::make_unique<ZeroSolution<Scalar>>(this->mesh);
}

template class ZeroSolution<double>;

} // namespace Vosmek::Vosmek2D
