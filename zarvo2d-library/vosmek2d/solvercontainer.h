#pragma once

#include "common/exceptions.h"
#include "space/settable_spaces.h"

#include <QSharedPointer>
#include <QString>
#include <memory>

class Block;
class SolverZarvo;
template <typename Scalar> class LinearSolverZarvo;
template <typename Scalar> class NewtonSolverZarvo;
template <typename Scalar> class PicardSolverZarvo;

namespace Vosmek::Solvers
{
template <typename Scalar> class LinearMatrixSolver;
template <typename Scalar> class MatrixSolver;
} // namespace Vosmek::Solvers

namespace Vosmek::Vosmek2D
{
template <typename Scalar> class DiscreteProblem;
template <typename Scalar> class Solver;
template <typename Scalar> class WeakForm;
} // namespace Vosmek::Vosmek2D

/// A nonlinear solve of a block that failed: the engine's state, the solver that reports it
/// ("Newton" or "Picard", the log module "Solver (%1)") and, where the container can tell more
/// than the state (that the iteration diverged, what may converge), the text the log shows.
class NonlinearSolverFailure : public Vosmek::Exceptions::NonlinearException
{
public:
    NonlinearSolverFailure(int state, QString solverName, QString text = QString())
        : NonlinearException(state, "NonlinearException"), m_solverName(std::move(solverName)),
          m_text(std::move(text))
    {
    }
    const QString& solverName() const { return m_solverName; }
    /// Empty where the state says it all.
    const QString& text() const { return m_text; }

private:
    QString m_solverName;
    QString m_text;
};

/// The holder of the engine solver of one block: it owns the solver object that matches the
/// block's linearity, configures it once from the block's settings and offers the few operations
/// the per-block solver needs. Made by createSolverContainer; lives as long as its per-block
/// solver and is used only on the thread that solves.
template <typename Scalar> class VosmekSolverContainer
{
public:
    virtual ~VosmekSolverContainer();
    VosmekSolverContainer(const VosmekSolverContainer&) = delete;
    VosmekSolverContainer& operator=(const VosmekSolverContainer&) = delete;

    /// Solves once.
    /// @param initial the initial coefficient vector, or null for the engine's start (zero)
    /// @return the solution vector, owned by the engine solver and valid until its next solve
    /// @throws what the engine throws (Vosmek::Exceptions::Exception, the nonlinear exception)
    virtual Scalar* solve(Scalar* initial) = 0;
    /// The solver's spaces interface, through which the caller sets the spaces.
    virtual Vosmek::Vosmek2D::Mixins::SettableSpaces<Scalar>* settableSpaces();
    /// Hands the weak form to the solver, which forgets any matrix or Jacobian kept for reuse.
    virtual void setWeakForm(Vosmek::Vosmek2D::WeakForm<Scalar>* weakForm);
    /// Prepares the dump of matrix and right-hand side before a solve when the setting
    /// "Config_LinearSystemSave" is on: "<cache>/<solverId>_<time step>_<adaptivityStep>_Matrix"
    /// and "..._RHS" in the format "Config_LinearSystemFormat", one per assembly; otherwise does
    /// nothing.
    /// @param solverId the ids of the block's fields joined by "_"
    virtual void setMatrixRhsOutput(const QString& solverId, int adaptivityStep);
    /// Whether the matrix of the previous solve may be reused (linear blocks only; others ignore
    /// it). False also forgets a kept matrix.
    virtual void setMatrixReuse(bool reuse);
    /// The engine's linear matrix solver that the solver uses.
    virtual Vosmek::Solvers::LinearMatrixSolver<Scalar>* linearMatrixSolver();
    /// The solver object through its recording side.
    virtual SolverZarvo* solver();
    /// The discrete problem the solver assembles with.
    Vosmek::Vosmek2D::DiscreteProblem<Scalar>* discreteProblem() const;
    /// Tells the next solve that the Dirichlet lifts of the spaces were just computed for it, so
    /// that it does not compute them again while their numbering stays (see the engine solver's
    /// set_lifts_current).
    void
    setLiftsCurrent(const std::vector<std::shared_ptr<Vosmek::Vosmek2D::Space<Scalar>>>& spaces);

    Block* block() const { return m_block; }

protected:
    /// Stores the block; the derived constructor then adopts its solver object.
    explicit VosmekSolverContainer(Block* block);

    /// Takes the solver object and switches the verbose output of its matrix-solver part (and
    /// so of its linear matrix solver) off.
    template <typename SolverObject> void adoptSolver(std::unique_ptr<SolverObject> solver);

    /// The engine solve and the solution vector it leaves.
    Scalar* engineSolve(Scalar* initial);

    Block* m_block;
    Scalar* m_solutionVector = nullptr;
    /// Set as the last step of the linear container's constructor.
    bool m_constructed = false;

private:
    /// The one solver object, seen from its three sides.
    std::unique_ptr<SolverZarvo> m_solver;
    Vosmek::Vosmek2D::Solver<Scalar>* m_engineSolver = nullptr;
    Vosmek::Solvers::MatrixSolver<Scalar>* m_matrixSolver = nullptr;
};

/// The container of a linear block: one assembly and linear solve per call, the matrix reused
/// while setMatrixReuse allows it.
template <typename Scalar> class LinearSolverContainer : public VosmekSolverContainer<Scalar>
{
public:
    explicit LinearSolverContainer(Block* block);

    Scalar* solve(Scalar* initial) override;
    void setMatrixReuse(bool reuse) override;

private:
    LinearSolverZarvo<Scalar>* m_linearSolver;
};

/// The container of a block solved by Newton's method. Converged when the residual norm and the
/// relative change of the solution are both below the block's settings (without a residual norm
/// of the block's, a fall of the residual to 1e-6 of the initial one); at most the block's
/// iterations.
/// @throws Vosmek::Exceptions::ValueException from the constructor for settings the engine
///         refuses; Vosmek::Exceptions::Exception (check "0") for an unknown damping type
template <typename Scalar> class NewtonSolverContainer : public VosmekSolverContainer<Scalar>
{
public:
    explicit NewtonSolverContainer(Block* block);

    /// Empties the record of the last solve, then solves.
    /// @throws NonlinearSolverFailure for a failed iteration, with the text that says whether it
    ///         diverged (its residual grew beyond the initial one: also where the linear solver
    ///         then fails on the Jacobian of a diverged iterate) and what may converge
    Scalar* solve(Scalar* initial) override;

private:
    NewtonSolverZarvo<Scalar>* m_newton;
};

/// The container of a block solved by the Picard iteration. Converged when the relative change
/// of the solution is below the block's setting, and the residual norm too where the block sets
/// one; at most the block's iterations.
/// @throws as NewtonSolverContainer's constructor
template <typename Scalar> class PicardSolverContainer : public VosmekSolverContainer<Scalar>
{
public:
    explicit PicardSolverContainer(Block* block);

    /// Empties the record of the last solve, then solves.
    /// @throws NonlinearSolverFailure for a failed iteration, naming what may converge
    Scalar* solve(Scalar* initial) override;
};

/// The solver container of the block, by its linearity. Selects the block's matrix solver in the
/// engine's parameters first (the engine solver builds its linear solver from it), installs the
/// external solver's creation hook when that is the block's matrix solver, switches the linear
/// solver's output off and gives iterative solvers the block's limits, method and
/// preconditioner.
/// @throws what the containers' constructors and the engine's setters throw
QSharedPointer<VosmekSolverContainer<double>> createSolverContainer(Block* block);

extern template class VosmekSolverContainer<double>;
extern template class LinearSolverContainer<double>;
extern template class NewtonSolverContainer<double>;
extern template class PicardSolverContainer<double>;
