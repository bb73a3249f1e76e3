/*
 * Provides a two-component field with the same pair of values at every point and zero derivatives,
 * in a form that can be copied and written to disk. Copying and both saves branch on the type: an
 * object filled with coefficients is handled by Solution, a formula through its two constants.
 */
#include "function/constant_solution_vector.h"

#include "function/constant_solution_writer.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
ConstantSolutionVector<Scalar>::ConstantSolutionVector(MeshSharedPtr mesh, Scalar constant_x,
                                                       Scalar constant_y)
    : ExactSolutionVector<Scalar>(std::move(mesh)), constant_x(constant_x), constant_y(constant_y)
{
    this->order = 0;
}

template <typename Scalar> ConstantSolutionVector<Scalar>::~ConstantSolutionVector() = default;

template <typename Scalar>
VectorValue<Scalar> ConstantSolutionVector<Scalar>::value(double, double) const
{
    return VectorValue<Scalar>(constant_x, constant_y);
}

template <typename Scalar>
void ConstantSolutionVector<Scalar>::derivatives(double, double, VectorValue<Scalar>& dx,
                                                 VectorValue<Scalar>& dy) const
{
    // A default VectorValue is (0, 0), so this clears the x-derivatives of both components, and
    // the next line does the same for y.
    dx = VectorValue<Scalar>();
    dy = VectorValue<Scalar>();
}

template <typename Scalar>
std::unique_ptr<MeshFunction<Scalar>> ConstantSolutionVector<Scalar>::clone() const
{
    if (this->type == COMPUTED)
        return Solution<Scalar>::clone();
    auto copy =
        std::make_unique<ConstantSolutionVector<Scalar>>(this->mesh, constant_x, constant_y);
    // The constructor resets the scale factor to 1, so it must be set again for the copy to
    // evaluate like this object.
    copy->set_exact_factor(this->exact_factor);
    return copy;
}

template <typename Scalar> void ConstantSolutionVector<Scalar>::save(const char* filename) const
{
    if (this->type == COMPUTED) {
        Solution<Scalar>::save(filename);
        return;
    }
    const double values[2] = {constant_x, constant_y};
    ConstantSolutionWriter::save_xml(filename, values, 2);
}

template <typename Scalar>
void ConstantSolutionVector<Scalar>::save_bson(const char* filename) const
{
    if (this->type == COMPUTED) {
        Solution<Scalar>::save_bson(filename);
        return;
    }
    // The x-constant goes first, and the count of 2 tells the writer that the second entry is real
    // data rather than padding.
    const double values[2] = {constant_x, constant_y};
    ConstantSolutionWriter::save_bson(filename, values, 2);
}

template class ConstantSolutionVector<double>;

} // namespace Vosmek::Vosmek2D
