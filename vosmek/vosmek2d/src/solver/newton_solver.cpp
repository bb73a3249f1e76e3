/*
 * Connects the Newton iteration to a discrete problem. The iteration, inherited from the
 * matrix-solver side, calls the assembly methods here, which evaluate the weak form at the iterate
 * in sln_vector and write into the matrix and the right-hand side of the back end. The residual is
 * negated after each assembly, so that solving the system gives a correction to add.
 */
#include "solver/newton_solver.h"

#include "common/algebra/sparse_matrix.h"
#include "common/algebra/vector.h"
#include "discrete_problem/discrete_problem.h"
#include "space/space.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar> NewtonSolver<Scalar>::NewtonSolver() : Solver<Scalar>() {}

template <typename Scalar> NewtonSolver<Scalar>::~NewtonSolver() = default;

template <typename Scalar> void NewtonSolver<Scalar>::solve(Scalar* coeff_vec)
{
    Vosmek::Solvers::NewtonMatrixSolver<Scalar>::solve(coeff_vec);
}

template <typename Scalar> Scalar* NewtonSolver<Scalar>::get_sln_vector()
{
    return this->sln_vector.get();
}

// A kept matrix belongs to the old spaces; clearing the flag makes the next solve assemble one,
// even if it was declared constant.
template <typename Scalar>
void NewtonSolver<Scalar>::set_spaces(std::vector<SpaceSharedPtr<Scalar>> spaces)
{
    Solver<Scalar>::set_spaces(spaces);
    this->jacobian_reusable = false;
}

template <typename Scalar> void NewtonSolver<Scalar>::set_weak_formulation(WeakForm<Scalar>* wf)
{
    Solver<Scalar>::set_weak_formulation(wf);
    this->jacobian_reusable = false;
}

// A discrete problem that is not ready gives false before the tolerances are looked at; a missing
// tolerance throws instead.
template <typename Scalar> bool NewtonSolver<Scalar>::isOkay() const
{
    return Solver<Scalar>::isOkay() && Vosmek::Solvers::NewtonMatrixSolver<Scalar>::isOkay();
}

template <typename Scalar> void NewtonSolver<Scalar>::assemble_residual(bool)
{
    Algebra::Vector<Scalar>* rhs = this->get_residual();
    this->dp->assemble(this->sln_vector.get(), rhs);
    this->process_vector_output(rhs, this->get_current_iteration_number());
    rhs->negate();
}

// The null vector leaves the right-hand side out of this assembly: it still holds the negated
// residual of the same iterate, which the next linear solve uses.
template <typename Scalar> void NewtonSolver<Scalar>::assemble_jacobian(bool)
{
    Algebra::SparseMatrix<Scalar>* matrix = this->get_jacobian();
    this->dp->assemble(this->sln_vector.get(), matrix, nullptr);
    this->process_matrix_output(matrix, this->get_current_iteration_number());
}

template <typename Scalar> void NewtonSolver<Scalar>::assemble(bool, bool)
{
    Algebra::SparseMatrix<Scalar>* matrix = this->get_jacobian();
    Algebra::Vector<Scalar>* rhs = this->get_residual();
    this->dp->assemble(this->sln_vector.get(), matrix, rhs);
    rhs->negate();
    const int iteration = this->get_current_iteration_number();
    this->process_vector_output(rhs, iteration);
    this->process_matrix_output(matrix, iteration);
}

// The size has to be set before the base call, which allocates the iterate from it; the end of
// each solve sets it back to -1.
template <typename Scalar> void NewtonSolver<Scalar>::prepare_solving(Scalar* coeff_vec)
{
    this->problem_size = this->number_spaces();
    Vosmek::Solvers::NewtonMatrixSolver<Scalar>::prepare_solving(coeff_vec);
}

template class NewtonSolver<double>;

} // namespace Vosmek::Vosmek2D
