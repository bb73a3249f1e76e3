/*
 * Provides a two-component field that is zero everywhere, with zero derivatives and order 0.
 */
#include "function/zero_solution_vector.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
ZeroSolutionVector<Scalar>::ZeroSolutionVector(MeshSharedPtr mesh)
    : ExactSolutionVector<Scalar>(std::move(mesh))
{
    this->order = 0;
}

template <typename Scalar> ZeroSolutionVector<Scalar>::~ZeroSolutionVector() = default;

template <typename Scalar>
void ZeroSolutionVector<Scalar>::derivatives(double, double, VectorValue<Scalar>& dx,
                                             VectorValue<Scalar>& dy) const
{
    // A default-constructed VectorValue serves as the zero vector here, as it does in value().
    dx = VectorValue<Scalar>();
    dy = VectorValue<Scalar>();
}

template <typename Scalar>
std::unique_ptr<MeshFunction<Scalar>> ZeroSolutionVector<Scalar>::clone() const
{
    // Computed coefficients would be lost in a fresh zero field, so in that state the Solution
    // base makes the copy.
    if (this->type == COMPUTED)
        return Solution<Scalar>::clone();
    return std::make_unique<ZeroSolutionVector<Scalar>>(this->mesh);
}

template class ZeroSolutionVector<double>;

} // namespace Vosmek::Vosmek2D
