#pragma once

#include "solver/linear_solver.h"
#include "solver/newton_solver.h"
#include "solver/picard_solver.h"
#include "vosmek2d/solverzarvo.h"

class HistoryProduct;
class NewLevelMatrices;

/// The engine's linear solver of a block. It keeps the engine's hooks (a linear solve always goes
/// on) and reports nothing.
template <typename Scalar>
class LinearSolverZarvo : public SolverZarvo, public Vosmek::Vosmek2D::LinearSolver<Scalar>
{
public:
    /// The engine part has neither spaces nor weak form yet.
    explicit LinearSolverZarvo(Block* block) : SolverZarvo(block) {}

    void reportStep() override {}
    std::string getClassName() const override { return "LinearSolver"; }

    /// Lets the right-hand sides of a reused matrix come from the product where it gives them
    /// (borrowed; null: always from the discrete problem).
    void setHistoryProduct(HistoryProduct* product) { m_historyProduct = product; }
    /// Lets the matrices of new time-step lengths come from the sums of kept ones where they
    /// give them (borrowed; null: always assembled).
    void setNewLevelMatrices(NewLevelMatrices* matrices) { m_newLevelMatrices = matrices; }

    using Vosmek::Vosmek2D::LinearSolver<Scalar>::solve;
    /// The engine's solve; the history product's H, started after a new matrix, is made by the
    /// time it returns.
    void solve(Scalar* coeff_vec) override;

protected:
    /// A new matrix is summed from the kept ones where they give it, or assembled (and kept);
    /// it makes the product forget its kept vector, and starts the product's H while the matrix
    /// is factorized.
    void assemble_system(Scalar* coeff_vec, Vosmek::Algebra::SparseMatrix<Scalar>* matrix,
                         Vosmek::Algebra::Vector<Scalar>* rhs) override;

private:
    HistoryProduct* m_historyProduct = nullptr;
    NewLevelMatrices* m_newLevelMatrices = nullptr;
};

/// The engine's Newton solver of a block, recording and logging every iteration under the module
/// "Solver (Newton)".
template <typename Scalar>
class NewtonSolverZarvo : public SolverZarvo, public Vosmek::Vosmek2D::NewtonSolver<Scalar>
{
public:
    explicit NewtonSolverZarvo(Block* block) : SolverZarvo(block) {}

    /// @throws Vosmek::Exceptions::Exception (failed assertion) when a recorded list lost step
    ///         with the steps, or for a phase outside Phase_Init ... Phase_Finished
    void reportStep() override;
    std::string getClassName() const override { return "NewtonSolver"; }

    /// Empties the residual norms, the solution norms and the relative changes.
    bool on_solve_start() override;
    bool on_step_start() override { return mayContinue(); }
    bool on_first_step_done() override;
    bool on_step_done() override { return mayContinue(); }
    bool on_solve_end() override;

protected:
    /// An iteration with a freshly assembled Jacobian is over and its damping settled.
    void damping_factor_updated() override;
    /// An iteration with a reused Jacobian is over.
    void reused_jacobian_step_finished() override;
};

/// The engine's Picard solver of a block, recording and logging every iteration under the module
/// "Solver (Picard)".
template <typename Scalar>
class PicardSolverZarvo : public SolverZarvo, public Vosmek::Vosmek2D::PicardSolver<Scalar>
{
public:
    explicit PicardSolverZarvo(Block* block) : SolverZarvo(block) {}

    /// @throws Vosmek::Exceptions::Exception (failed assertion) when a recorded list lost step
    ///         with the steps, or for a phase other than Phase_Init, Phase_Iteration and
    ///         Phase_Finished
    void reportStep() override;
    std::string getClassName() const override { return "PicardSolver"; }

    /// Empties the relative changes.
    bool on_solve_start() override;
    bool on_step_start() override { return mayContinue(); }
    bool on_first_step_done() override;
    bool on_step_done() override;
    bool on_solve_end() override;
};

extern template class LinearSolverZarvo<double>;
extern template class NewtonSolverZarvo<double>;
extern template class PicardSolverZarvo<double>;
