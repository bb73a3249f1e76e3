/*
 * Adapts a two-component formula to the common point interface. The derived class works with
 * VectorValue pairs, and evaluate_point spreads them over the plain arrays that the loop over
 * points expects.
 */
#include "function/exact_solution_vector.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
ExactSolutionVector<Scalar>::ExactSolutionVector(MeshSharedPtr mesh)
    : ExactSolution<Scalar>(std::move(mesh))
{
    this->num_components = 2;
}

template <typename Scalar> ExactSolutionVector<Scalar>::~ExactSolutionVector() = default;

template <typename Scalar>
VectorValue<Scalar> ExactSolutionVector<Scalar>::exact_function(double x, double y,
                                                                VectorValue<Scalar>& dx,
                                                                VectorValue<Scalar>& dy) const
{
    derivatives(x, y, dx, dy);
    return value(x, y);
}

template <typename Scalar>
void ExactSolutionVector<Scalar>::evaluate_point(double x, double y, Scalar value[2], Scalar dx[2],
                                                 Scalar dy[2]) const
{
    VectorValue<Scalar> d_x, d_y;
    // exact_function is virtual, so a formula that computes value and derivatives together can
    // override it, and evaluation through this path picks that up.
    const VectorValue<Scalar> v = exact_function(x, y, d_x, d_y);
    for (int l = 0; l < 2; ++l) {
        value[l] = v[l];
        dx[l] = d_x[l];
        dy[l] = d_y[l];
    }
}

template class ExactSolutionVector<double>;

} // namespace Vosmek::Vosmek2D
