#pragma once

#include "common/mixins.h"

namespace Vosmek::Algebra
{
template <typename Scalar> class SparseMatrix;
template <typename Scalar> class Vector;
} // namespace Vosmek::Algebra

namespace Vosmek::Solvers
{

/// How much of the previous factorization the next solve may keep. A back end falls back to
/// ReuseNothing when it has nothing to reuse.
enum ReuseScheme {
    /// Order, scale and factorize from scratch.
    ReuseNothing = 0,
    /// Keep the ordering of the previous analysis.
    ReuseOrdering = 1,
    /// Keep ordering and scaling.
    ReuseOrderingAndScaling = 2,
    /// Keep the whole factorization and only solve.
    ReuseFactorization = 3
};

/// A linear solver for the system of one matrix and one right-hand side, which it borrows. The
/// solution belongs to the solver; each solve replaces it.
template <typename Scalar>
class LinearMatrixSolver : public Vosmek::Mixins::Loggable, public Vosmek::Mixins::TimeMeasurable
{
public:
    /// Verbose output off, stopwatch "unnamed", reuse scheme ReuseNothing, no solution yet.
    LinearMatrixSolver(Algebra::SparseMatrix<Scalar>* matrix, Algebra::Vector<Scalar>* rhs);
    LinearMatrixSolver(const LinearMatrixSolver&) = delete;
    LinearMatrixSolver& operator=(const LinearMatrixSolver&) = delete;
    /// Releases the solution.
    ~LinearMatrixSolver() override;

    /// Solves the system starting from initial_guess (null: none). Direct solvers ignore it.
    /// @throws Exceptions::LinearMatrixSolverException when the back end fails.
    virtual void solve(Scalar* initial_guess) = 0;
    /// Solves the system.
    /// @throws Exceptions::LinearMatrixSolverException when the back end fails.
    virtual void solve() = 0;
    /// @return the number of unknowns.
    virtual int get_matrix_size() = 0;

    virtual ReuseScheme current_reuse_scheme() const;
    /// Sets ReuseNothing.
    virtual void set_reuse_scheme();
    virtual void set_reuse_scheme(ReuseScheme reuse_scheme);
    /// Stores a back-end option (no back end of the engine reads it) and resets the reuse
    /// scheme to ReuseNothing.
    virtual void set_solver_option(int option);
    /// Forgets the option and resets the reuse scheme to ReuseNothing.
    virtual void clear_solver_option();
    /// @return the residual norm of the last solve.
    /// @throws Exceptions::MethodNotOverridenException in this base version.
    virtual double get_residual_norm();

    /// The solution of the last successful solve, size get_matrix_size(); null before it.
    Scalar* get_sln_vector() const { return sln; }
    /// The borrowed matrix and right-hand side.
    Algebra::SparseMatrix<Scalar>* get_matrix() const { return matrix; }
    Algebra::Vector<Scalar>* get_rhs() const { return rhs; }

protected:
    ReuseScheme reuse_scheme = ReuseNothing;
    Algebra::SparseMatrix<Scalar>* matrix;
    Algebra::Vector<Scalar>* rhs;
    /// Owned (malloc_with_check or calloc_with_check, released with delete[]).
    Scalar* sln = nullptr;
    /// Seconds of the last solves as a back end records them; -1 until then.
    double time = -1.0;
    int solver_option = 1;
    bool solver_option_given = false;
};

} // namespace Vosmek::Solvers
