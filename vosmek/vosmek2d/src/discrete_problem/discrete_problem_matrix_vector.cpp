/*
 * Keeps the two target pointers for a later assembly; each setter replaces just its own pointer,
 * and passing null detaches that target.
 */
#include "discrete_problem/discrete_problem_matrix_vector.h"

namespace Vosmek::Vosmek2D::Mixins
{

template <typename Scalar>
void DiscreteProblemMatrixVector<Scalar>::set_matrix(Algebra::SparseMatrix<Scalar>* mat)
{
    current_mat = mat;
}

template <typename Scalar>
void DiscreteProblemMatrixVector<Scalar>::set_rhs(Algebra::Vector<Scalar>* rhs)
{
    current_rhs = rhs;
}

template class DiscreteProblemMatrixVector<double>;

} // namespace Vosmek::Vosmek2D::Mixins
