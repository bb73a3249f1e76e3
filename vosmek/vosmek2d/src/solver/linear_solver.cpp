/*
 * Solves a linear problem in one pass: number the spaces, have the discrete problem assemble the
 * matrix and the right-hand side into the storage of the back end, solve, and copy the result into
 * sln_vector. Two flags from the matrix-solver base steer the assembly: once a matrix has been
 * assembled and is declared constant, a solve assembles the right-hand side alone and keeps the
 * factorization. With static condensation on, a separate path solves a smaller system and then
 * completes the full solution. New spaces, a new weak form or a switch of condensation withdraw
 * the assembled matrix from reuse.
 */
#include "solver/linear_solver.h"

#include "common/algebra/sparse_matrix.h"
#include "common/algebra/vector.h"
#include "common/memory.h"
#include "common/solvers/linear_matrix_solver.h"
#include "discrete_problem/discrete_problem.h"
#include "space/space.h"

#include <algorithm>

namespace Vosmek::Vosmek2D
{

template <typename Scalar> LinearSolver<Scalar>::LinearSolver() : Solver<Scalar>()
{
    init();
}

// The base constructor refuses a null problem before init() dereferences it. The switch to linear
// assembly is made on the caller's own object.
template <typename Scalar>
LinearSolver<Scalar>::LinearSolver(DiscreteProblem<Scalar>* dp) : Solver<Scalar>(dp)
{
    init();
}

template <typename Scalar> void LinearSolver<Scalar>::init()
{
    this->dp->set_linear(true, true);
}

template <typename Scalar> LinearSolver<Scalar>::~LinearSolver() = default;

template <typename Scalar> void LinearSolver<Scalar>::solve(Scalar* coeff_vec)
{
    this->check();
    this->tick();
    this->on_solve_start();

    this->info("\tLinearSolver: assembling...");
    // The numbering comes before the assembly and fixes the length of the solution vector
    // allocated below.
    const int ndof = this->number_spaces();

    Algebra::SparseMatrix<Scalar>* matrix = this->get_jacobian();
    Algebra::Vector<Scalar>* rhs = this->get_residual();
    if (condensing) {
        solve_condensed(ndof, matrix, rhs);
        return;
    }
    // Both flags are needed: the first says that a matrix has been assembled, the second that it
    // may be kept. The first is set by each plain solve, so declaring the matrix constant after a
    // solve reuses that solve's matrix at once.
    if (this->jacobian_reusable && this->constant_jacobian) {
        this->info("\tLinearSolver: reusing Matrix, assembling RHS.");
        assemble_system(coeff_vec, nullptr, rhs);
        this->matrix_solver->set_reuse_scheme(Vosmek::Solvers::ReuseFactorization);
    } else {
        if (this->jacobian_reusable)
            this->info("\tLinearSolver: recalculating a reusable Matrix.");
        else
            this->info("\tLinearSolver: calculating the Matrix.");
        assemble_system(coeff_vec, matrix, rhs);
        // A new matrix on the pattern of the last one (a coefficient that changes in time) is
        // factorized on the kept analysis; the matrix solver analyses any other pattern anew.
        this->matrix_solver->set_reuse_scheme(Vosmek::Solvers::ReuseOrdering);
        this->jacobian_reusable = true;
    }

    this->process_matrix_output(matrix, 1);
    this->process_vector_output(rhs, 1);

    this->info("\tLinearSolver: assembling done. Solving...");
    this->matrix_solver->solve(coeff_vec);

    // The old solution is freed only here, after the back end has finished with coeff_vec, so a
    // caller may pass the previous solution as the initial guess.
    this->sln_vector.reset(malloc_with_check<Scalar>(ndof));
    const Scalar* solution = this->matrix_solver->get_sln_vector();
    std::copy(solution, solution + ndof, this->sln_vector.get());

    this->on_solve_end();
    this->tick();
    this->info("\tLinearSolver: done.");
    this->info("\tLinearSolver: solution duration: %f s.", this->last());
}

// The stored matrix may belong to the other kind of system, full or condensed, so it is given up
// even when the setting does not change.
template <typename Scalar> void LinearSolver<Scalar>::set_static_condensation(bool enabled)
{
    condensing = enabled;
    this->jacobian_reusable = false;
}

template <typename Scalar>
void LinearSolver<Scalar>::solve_condensed(int ndof, Algebra::SparseMatrix<Scalar>* matrix,
                                           Algebra::Vector<Scalar>* rhs)
{
    this->info("\tLinearSolver: assembling the condensed system.");
    // The discrete problem condenses only in this solve: other assemblies on it (a derived
    // solver's, a caller's) see the whole system.
    struct Condensing {
        DiscreteProblem<Scalar>* dp;
        explicit Condensing(DiscreteProblem<Scalar>* dp) : dp(dp)
        {
            dp->set_static_condensation(true);
        }
        // Runs on return and on an exception alike. As the scope is the whole function, the
        // discrete problem is still condensing when complete_condensed_solution() is called.
        ~Condensing() { dp->set_static_condensation(false); }
    } condensing_scope(this->dp);
    this->dp->assemble(nullptr, matrix, rhs);
    // The next plain solve assembles its own matrix.
    this->jacobian_reusable = false;
    this->process_matrix_output(matrix, 1);
    this->process_vector_output(rhs, 1);
    // A matrix of another size (or pattern) is analysed anew.
    this->matrix_solver->set_reuse_scheme(Vosmek::Solvers::ReuseOrdering);
    this->info("\tLinearSolver: assembling done. Solving %d of %d unknowns...",
               this->dp->get_num_condensed_dofs(), ndof);
    // No initial guess is passed: a vector of all ndof values would not fit the smaller system.
    this->matrix_solver->solve(nullptr);

    // The array has room for all ndof values, as the completion fills in the condensed-out
    // unknowns next to the solved ones.
    this->sln_vector.reset(malloc_with_check<Scalar>(ndof));
    this->dp->complete_condensed_solution(this->matrix_solver->get_sln_vector(),
                                          this->sln_vector.get());

    this->on_solve_end();
    this->tick();
    this->info("\tLinearSolver: done.");
    this->info("\tLinearSolver: solution duration: %f s.", this->last());
}

template <typename Scalar>
void LinearSolver<Scalar>::assemble_system(Scalar* coeff_vec, Algebra::SparseMatrix<Scalar>* matrix,
                                           Algebra::Vector<Scalar>* rhs)
{
    this->dp->assemble(coeff_vec, matrix, rhs);
}

template <typename Scalar> Scalar* LinearSolver<Scalar>::get_sln_vector()
{
    return this->sln_vector.get();
}

// Other spaces can change both the size and the pattern of the system, so even a matrix declared
// constant is assembled again in the next solve.
template <typename Scalar>
void LinearSolver<Scalar>::set_spaces(std::vector<SpaceSharedPtr<Scalar>> spaces)
{
    Solver<Scalar>::set_spaces(spaces);
    this->jacobian_reusable = false;
}

template <typename Scalar> void LinearSolver<Scalar>::set_weak_formulation(WeakForm<Scalar>* wf)
{
    Solver<Scalar>::set_weak_formulation(wf);
    this->jacobian_reusable = false;
}

// The member definitions live in this source file and the header declares this instantiation
// extern, so another scalar type needs its own line here and in the header.
template class LinearSolver<double>;

} // namespace Vosmek::Vosmek2D
