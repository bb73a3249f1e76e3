#pragma once

#include "common/solvers/linear_matrix_solver.h"

namespace Vosmek::Solvers
{

/// A solver that factorizes the matrix: it needs no initial guess and leaves no residual.
template <typename Scalar> class DirectSolver : public LinearMatrixSolver<Scalar>
{
public:
    DirectSolver(Algebra::SparseMatrix<Scalar>* matrix, Algebra::Vector<Scalar>* rhs);
    ~DirectSolver() override;

    using LinearMatrixSolver<Scalar>::solve;
    /// Ignores the guess and calls solve().
    void solve(Scalar* initial_guess) override;
    /// @return 0.
    double get_residual_norm() override;
};

} // namespace Vosmek::Solvers
