/*
 * Supplies what solutions given by a formula share: the EXACT type, a scale factor of 1, the
 * default refusals and the loop over evaluation points. Cloning and saving work here only for an
 * object whose type has become COMPUTED, which is then treated as a plain Solution.
 */
#include "function/exact_solution.h"

#include "common/exceptions.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
ExactSolution<Scalar>::ExactSolution(MeshSharedPtr mesh)
    : Solution<Scalar>(std::move(mesh)), exact_factor(1.0)
{
    this->type = EXACT;
}

template <typename Scalar> ExactSolution<Scalar>::~ExactSolution() = default;

template <typename Scalar>
std::unique_ptr<MeshFunction<Scalar>> ExactSolution<Scalar>::clone() const
{
    if (this->type == COMPUTED)
        return Solution<Scalar>::clone();
    throw Exceptions::Exception(
        "Solution<Scalar>::clone() must be overridden in the case of exact solutions.");
}

template <typename Scalar> void ExactSolution<Scalar>::refuse_save_unless_computed() const
{
    if (this->type != COMPUTED)
        throw Exceptions::Exception(
            "Arbitrary exact solution can not be saved to disk. Only constant one can. Project "
            "to a space to get a saveable solution.");
}

template <typename Scalar> void ExactSolution<Scalar>::save(const char* filename) const
{
    // The check comes before the call to Solution, so a refused save never reaches the code that
    // writes the file.
    refuse_save_unless_computed();
    Solution<Scalar>::save(filename);
}

template <typename Scalar> void ExactSolution<Scalar>::save_bson(const char* filename) const
{
    refuse_save_unless_computed();
    Solution<Scalar>::save_bson(filename);
}

template <typename Scalar>
void ExactSolution<Scalar>::evaluate_points(int np, const double* x, const double* y,
                                            Scalar* const value[2], Scalar* const dx[2],
                                            Scalar* const dy[2]) const
{
    const int components = this->num_components == 1 ? 1 : 2;
    for (int i = 0; i < np; ++i) {
        // evaluate_point may leave the second entries unset for a scalar formula; the loop below
        // copies only the components that exist, so those entries are never read.
        Scalar point_value[2], point_dx[2], point_dy[2];
        evaluate_point(x[i], y[i], point_value, point_dx, point_dy);
        for (int l = 0; l < components; ++l) {
            // Results are regrouped from one point at a time to one array per component: for point
            // 3 of a vector field, the second component lands in value[1][3].
            value[l][i] = point_value[l];
            dx[l][i] = point_dx[l];
            dy[l][i] = point_dy[l];
        }
    }
}

template class ExactSolution<double>;

} // namespace Vosmek::Vosmek2D
