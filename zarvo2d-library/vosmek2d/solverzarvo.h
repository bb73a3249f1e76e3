#pragma once

#include <QMetaType>
#include <QVector>

class Block;

/// The application's side of the engine's linear, Picard and Newton solvers: it records every
/// iteration of a nonlinear solve (iteration number, residual norm, solution norm, relative change
/// of the solution in percent, damping coefficient, Jacobian assemblies), writes one log line per
/// iteration, feeds the nonlinear chart of the log and stops the solve when the problem is asked
/// to abort. The lists always describe the last solve; the per-block solver copies them into the
/// run-time record of the stored solution.
class SolverZarvo
{
public:
    /// The event a solver reports with its chart data.
    enum Phase {
        Phase_None = 0,
        /// The initial step ended.
        Phase_Init = 1,
        /// An iteration is done (Newton: with a freshly assembled Jacobian).
        Phase_Iteration = 2,
        /// A Newton iteration is done with a reused Jacobian.
        Phase_IterationJacobianReused = 3,
        /// The solve ended.
        Phase_Finished = 4
    };

    /// @param block the block whose solve is recorded; not owned
    explicit SolverZarvo(Block* block) : m_block(block) {}
    virtual ~SolverZarvo() = default;

    /// Records the engine's data of the current phase, logs it and updates the chart.
    virtual void reportStep() = 0;

    QVector<double> residualNorms() const { return m_residualNorms; }
    QVector<double> damping() const { return m_damping; }
    QVector<double> relativeChangeOfSolutions() const { return m_relativeChangeOfSolutions; }
    /// Iterations with a freshly assembled Jacobian in the last Newton solve.
    int jacobianCalculations() const { return m_jacobianCalculations; }

    /// Empties the steps, the damping, the residual norms and the solution norms.
    void clearRecord();

protected:
    /// Whether the solve may go on: the problem is not asked to abort.
    static bool mayContinue();
    /// Whether the end of a solve would record the iteration that is already the last entry.
    bool repeatsLastStep(int iteration) const
    {
        return m_phase == Phase_Finished && !m_steps.isEmpty() && m_steps.last() == iteration;
    }

    Block* m_block;
    Phase m_phase = Phase_None;
    QVector<double> m_steps;
    QVector<double> m_damping;
    QVector<double> m_residualNorms;
    QVector<double> m_solutionNorms;
    QVector<double> m_relativeChangeOfSolutions;
    int m_jacobianCalculations = 0;
};

Q_DECLARE_METATYPE(SolverZarvo::Phase)
