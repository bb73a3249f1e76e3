/*
 * Connects the Picard iteration on matrices to a discrete problem, which supplies the matrix and
 * right-hand side at the current linearisation point. The assembly methods share a flag saying
 * that the matrix already belongs to the coming solve, so a residual assembly followed by a matrix
 * assembly does the work once. Replacing the spaces or the weak form rules out reuse of the old
 * matrix.
 */
#include "solver/picard_solver.h"

#include "common/algebra/sparse_matrix.h"
#include "common/algebra/vector.h"
#include "discrete_problem/discrete_problem.h"
#include "space/space.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar> PicardSolver<Scalar>::PicardSolver() : Solver<Scalar>()
{
    this->dp->set_linear(false, false);
}

template <typename Scalar> PicardSolver<Scalar>::~PicardSolver() = default;

template <typename Scalar> void PicardSolver<Scalar>::solve(Scalar* coeff_vec)
{
    // The qualified call picks the iteration of the matrix solver base.
    Vosmek::Solvers::PicardMatrixSolver<Scalar>::solve(coeff_vec);
}

template <typename Scalar> Scalar* PicardSolver<Scalar>::get_sln_vector()
{
    return this->sln_vector.get();
}

template <typename Scalar>
void PicardSolver<Scalar>::set_spaces(std::vector<SpaceSharedPtr<Scalar>> spaces)
{
    Solver<Scalar>::set_spaces(spaces);
    // A matrix assembled on the former spaces must not serve the next solve.
    this->jacobian_reusable = false;
}

template <typename Scalar> void PicardSolver<Scalar>::set_weak_formulation(WeakForm<Scalar>* wf)
{
    Solver<Scalar>::set_weak_formulation(wf);
    this->jacobian_reusable = false;
}

template <typename Scalar> bool PicardSolver<Scalar>::isOkay() const
{
    return Solver<Scalar>::isOkay() && Vosmek::Solvers::PicardMatrixSolver<Scalar>::isOkay();
}

// Has to run before an assembly overwrites the matrix it duplicates. Before iteration 2 there is
// no earlier matrix of this solve to keep, so previous_jacobian stays empty.
template <typename Scalar> void PicardSolver<Scalar>::keep_previous_jacobian()
{
    this->previous_jacobian.reset();
    if (this->get_current_iteration_number() >= 2)
        this->previous_jacobian = this->get_jacobian()->duplicate();
}

template <typename Scalar> void PicardSolver<Scalar>::assemble_residual(bool)
{
    // The residual of the iterate needs the matrix at the iterate: with the matrix of the solve
    // that gave the iterate it would vanish by construction. The next solve takes this matrix.
    Algebra::SparseMatrix<Scalar>* matrix = this->get_jacobian();
    Algebra::Vector<Scalar>* rhs = this->get_residual();
    this->dp->assemble(this->get_linearisation_point(), matrix, rhs);
    // Lets the next assemble_jacobian take this matrix instead of assembling it again.
    matrix_at_linearisation_point = true;
    this->process_vector_output(rhs, this->get_current_iteration_number());
}

template <typename Scalar>
void PicardSolver<Scalar>::assemble_jacobian(bool store_previous_jacobian)
{
    if (store_previous_jacobian && !matrix_at_linearisation_point)
        keep_previous_jacobian();
    Algebra::SparseMatrix<Scalar>* matrix = this->get_jacobian();
    if (!matrix_at_linearisation_point)
        this->dp->assemble(this->get_linearisation_point(), matrix, nullptr);
    // The flag holds for one solve only: the iterate then moves, and the next matrix must be
    // assembled afresh.
    matrix_at_linearisation_point = false;
    this->process_matrix_output(matrix, this->get_current_iteration_number());
}

template <typename Scalar> void PicardSolver<Scalar>::assemble(bool store_previous_jacobian, bool)
{
    if (store_previous_jacobian)
        keep_previous_jacobian();
    Algebra::SparseMatrix<Scalar>* matrix = this->get_jacobian();
    Algebra::Vector<Scalar>* rhs = this->get_residual();
    // One call fills both, so the matrix and the right-hand side belong to the same linearisation
    // point.
    this->dp->assemble(this->get_linearisation_point(), matrix, rhs);
    matrix_at_linearisation_point = false;
    const int iteration = this->get_current_iteration_number();
    this->process_vector_output(rhs, iteration);
    this->process_matrix_output(matrix, iteration);
}

template <typename Scalar> void PicardSolver<Scalar>::prepare_solving(Scalar* coeff_vec)
{
    this->problem_size = this->number_spaces();
    Vosmek::Solvers::PicardMatrixSolver<Scalar>::prepare_solving(coeff_vec);
}

template class PicardSolver<double>;

} // namespace Vosmek::Vosmek2D
