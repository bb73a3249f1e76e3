/*
 * Provides a scalar field with one value everywhere and zero derivatives, in a form that can be
 * copied and written to disk. Copying and both saves look at the type first: once the object holds
 * coefficients (COMPUTED) they go to Solution, otherwise they work from the constant alone.
 */
#include "function/constant_solution.h"

#include "function/constant_solution_writer.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
ConstantSolution<Scalar>::ConstantSolution(MeshSharedPtr mesh, Scalar constant)
    : ExactSolutionScalar<Scalar>(std::move(mesh)), constant(constant)
{
    this->order = 0;
}

template <typename Scalar> ConstantSolution<Scalar>::~ConstantSolution() = default;

template <typename Scalar>
void ConstantSolution<Scalar>::derivatives(double, double, Scalar& dx, Scalar& dy) const
{
    dx = Scalar(0.0);
    dy = Scalar(0.0);
}

template <typename Scalar>
std::unique_ptr<MeshFunction<Scalar>> ConstantSolution<Scalar>::clone() const
{
    if (this->type == COMPUTED)
        return Solution<Scalar>::clone();
    // A new object starts with scale factor 1, so the factor is carried over separately; otherwise
    // the copy of a field scaled by 3 would evaluate to the bare constant.
    auto copy = std::make_unique<ConstantSolution<Scalar>>(this->mesh, constant);
    copy->set_exact_factor(this->exact_factor);
    return copy;
}

template <typename Scalar> void ConstantSolution<Scalar>::save(const char* filename) const
{
    if (this->type == COMPUTED) {
        Solution<Scalar>::save(filename);
        return;
    }
    const double values[1] = {constant};
    ConstantSolutionWriter::save_xml(filename, values, 1);
}

template <typename Scalar> void ConstantSolution<Scalar>::save_bson(const char* filename) const
{
    if (this->type == COMPUTED) {
        Solution<Scalar>::save_bson(filename);
        return;
    }
    const double values[1] = {constant};
    ConstantSolutionWriter::save_bson(filename, values, 1);
}

template class ConstantSolution<double>;

} // namespace Vosmek::Vosmek2D
