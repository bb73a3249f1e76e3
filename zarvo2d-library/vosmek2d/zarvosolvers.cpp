#include "vosmek2d/zarvosolvers.h"

#include "common/exceptions.h"
#include "discrete_problem/discrete_problem.h"
#include "util/global.h"
#include "util/log.h"
#include "vosmek2d/history_product.h"
#include "vosmek2d/new_level_matrices.h"

#include <QCoreApplication>
#include <algorithm>

namespace
{

using Vosmek::Mixins::OutputAttachable;

/// The last entry, 0 for an empty record (a solve that failed before its first assembly still
/// reports its end).
double lastOf(const std::vector<double>& values)
{
    // The test comes first because back() on an empty vector is undefined.
    return values.empty() ? 0.0 : values.back();
}

/// The entry before the last when the record holds at least `atLeast` entries, else the last.
double beforeLastOf(const std::vector<double>& values, std::size_t atLeast)
{
    // Callers pass 2 or 3, so the index size() - 2 stays in range. With {0, 5} and atLeast 3 the
    // result is 5; with {0, 5, 5.2} it is also 5, now as the entry before the last.
    return values.size() >= atLeast ? values[values.size() - 2] : lastOf(values);
}

// The texts of this file, in the translation context "SolverZarvo".
struct Text {
    // Supplies a static tr() without a QObject base; the solver templates cannot carry Q_OBJECT
    // themselves.
    Q_DECLARE_TR_FUNCTIONS(SolverZarvo)
};

} // namespace

// Newton

template <typename Scalar> void NewtonSolverZarvo<Scalar>::reportStep()
{
    const auto& residuals = OutputAttachable::get_parameter_value(this->residual_norms);
    const auto& solutionNorms = OutputAttachable::get_parameter_value(this->solution_norms);
    const auto& changes = OutputAttachable::get_parameter_value(this->solution_change_norms);
    const auto& dampingFactors = OutputAttachable::get_parameter_value(this->damping_factors);

    // The initial report is step 0 whatever the engine's counter holds, and the assertion in the
    // switch relies on that.
    const int iteration =
        m_phase == Phase_Init ? 0 : static_cast<int>(this->get_current_iteration_number());
    const double lastDamping = lastOf(dampingFactors);
    const double previousDamping = beforeLastOf(dampingFactors, 2);
    // In the first iteration only the start and the new iterate are recorded, and the start may
    // be zero: the change is measured against the new iterate.
    const double referenceNorm = beforeLastOf(solutionNorms, 3);
    // In percent. Solution norms {0, 5, 5.2} with a last change of 0.2 give 100 * 0.2 / 5 = 4. The
    // initial phase computes the value too, but neither stores nor prints it.
    const double relativeChange = 100.0 * lastOf(changes) / referenceNorm;

    // One entry per iterate: the start has none (the initial step's change belongs to the first
    // iterate), and a solve that ends right after the iteration it recorded adds no second one.
    const bool skip = m_phase == Phase_Init || repeatsLastStep(iteration);
    // These lists must grow together: the assertions below compare their lengths on every report,
    // skipped ones included.
    if (!skip) {
        m_steps.append(iteration);
        m_residualNorms.append(lastOf(residuals));
        m_solutionNorms.append(lastOf(solutionNorms));
        m_relativeChangeOfSolutions.append(relativeChange);
    }

    VOSMEK_ASSERT(m_steps.size() == m_residualNorms.size());
    VOSMEK_ASSERT(m_steps.size() == m_solutionNorms.size());
    VOSMEK_ASSERT(m_steps.size() == m_relativeChangeOfSolutions.size());

    const QString module = Text::tr("Solver (Newton)");
    const QString residual = QString::number(lastOf(residuals));
    const QString change = QString::number(relativeChange, 'f', 5);
    switch (m_phase) {
    case Phase_Init:
        VOSMEK_ASSERT(iteration == 0);
        Zarvo2D::log()->printMessage(module, Text::tr("Initial step, error: %1").arg(residual));
        break;
    case Phase_Iteration:
        Zarvo2D::log()->printMessage(
            module, Text::tr("Iteration: %1 (res. norm: %3, rel. change of sol.: %4 %, Jacobian "
                             "recalculated, damping: %2)")
                        .arg(QString::number(iteration), QString::number(previousDamping), residual,
                             change));
        break;
    // This message takes the last damping factor, while the one for a recalculated Jacobian takes
    // the entry before it: a record ending in 0.5, 1 prints 1 here and 0.5 there.
    case Phase_IterationJacobianReused:
        Zarvo2D::log()->printMessage(
            module,
            Text::tr("Iteration: %1 (res. norm: %3, rel. change of sol.: %4 %, Jacobian "
                     "reused, damping: %2)")
                .arg(QString::number(iteration), QString::number(lastDamping), residual, change));
        break;
    case Phase_Finished: {
        const auto& flags =
            OutputAttachable::get_parameter_value(this->jacobian_recalculated_flags);
        // The flags are counted at the end of the solve, one true for each recalculation, and the
        // total is kept even when the solve did not converge.
        m_jacobianCalculations = static_cast<int>(std::count(flags.begin(), flags.end(), true));
        // A failed solve is reported with its reason by the problem, not as finished.
        if (this->get_solve_converged())
            Zarvo2D::log()->printMessage(
                module, Text::tr("Calculation finished (Jacobian recalculated %1x)")
                            .arg(m_jacobianCalculations));
        break;
    }
    default:
        VOSMEK_ASSERT(0);
    }

    // Uses the same skip test as the other lists, so damping also has one entry per recorded step.
    // It stores the last factor even where the message printed the one before it.
    if (!skip)
        m_damping.append(lastDamping);
    Zarvo2D::log()->updateNonlinearChartInfo(m_phase, m_steps, m_relativeChangeOfSolutions);
}

template <typename Scalar> bool NewtonSolverZarvo<Scalar>::on_solve_start()
{
    m_residualNorms.clear();
    m_solutionNorms.clear();
    m_relativeChangeOfSolutions.clear();
    return mayContinue();
}

// The phase has to be set before the report, since reportStep takes no argument and branches on
// m_phase.
template <typename Scalar> bool NewtonSolverZarvo<Scalar>::on_first_step_done()
{
    m_phase = Phase_Init;
    reportStep();
    return mayContinue();
}

template <typename Scalar> bool NewtonSolverZarvo<Scalar>::on_solve_end()
{
    m_phase = Phase_Finished;
    reportStep();
    return mayContinue();
}

// Newton iterations are reported from here and from reused_jacobian_step_finished, not from
// on_step_done, because only these two hooks tell whether the Jacobian was recalculated.
template <typename Scalar> void NewtonSolverZarvo<Scalar>::damping_factor_updated()
{
    m_phase = Phase_Iteration;
    reportStep();
}

template <typename Scalar> void NewtonSolverZarvo<Scalar>::reused_jacobian_step_finished()
{
    m_phase = Phase_IterationJacobianReused;
    reportStep();
}

// Picard

template <typename Scalar> void PicardSolverZarvo<Scalar>::reportStep()
{
    const QString module = Text::tr("Solver (Picard)");
    // The initial step returns before any record is read, so it adds no entry and leaves the chart
    // untouched.
    if (m_phase == Phase_Init) {
        m_jacobianCalculations = 0;
        Zarvo2D::log()->printMessage(module, Text::tr("Initial step"));
        return;
    }

    const auto& solutionNorms = OutputAttachable::get_parameter_value(this->solution_norms);
    const auto& dampingFactors = OutputAttachable::get_parameter_value(this->damping_factors);

    // Reported iterations run one behind the engine's counter: a counter of 3 is recorded and
    // logged as iteration 2.
    const int iteration = static_cast<int>(this->get_current_iteration_number()) - 1;
    const double lastDamping = lastOf(dampingFactors);
    const double previousDamping = beforeLastOf(dampingFactors, 2);
    // Two entries are enough here, where Newton asks for three: norms {4, 5} give the reference 4,
    // so a tested change of 0.2 is recorded as 5 %.
    const double referenceNorm = beforeLastOf(solutionNorms, 2);

    const bool skip = repeatsLastStep(iteration);
    if (!skip) {
        m_steps.append(iteration);
        m_solutionNorms.append(lastOf(solutionNorms));
        // The change the stopping rule tests: the undamped one, from the point the system was
        // assembled at to its solution (a damped step is shorter by its damping alone).
        m_relativeChangeOfSolutions.append(100.0 * this->tested_solution_change() / referenceNorm);
    }

    VOSMEK_ASSERT(m_steps.size() == m_solutionNorms.size());
    VOSMEK_ASSERT(m_steps.size() == m_relativeChangeOfSolutions.size());

    switch (m_phase) {
    case Phase_Iteration:
        // The change is read back from the list, so a skipped repeat prints the value already
        // recorded for that iteration. The list must not be empty here.
        Zarvo2D::log()->printMessage(
            module, Text::tr("Iteration: %1 (rel. change of sol.: %3 %, damping: %2)")
                        .arg(QString::number(iteration), QString::number(previousDamping),
                             QString::number(m_relativeChangeOfSolutions.last(), 'f', 5)));
        break;
    case Phase_Finished:
        if (this->get_solve_converged())
            Zarvo2D::log()->printMessage(module, Text::tr("Calculation finished"));
        break;
    // Reached by the reused-Jacobian phase as well, which no Picard hook sets.
    default:
        VOSMEK_ASSERT(0);
    }

    if (!skip)
        m_damping.append(lastDamping);
    Zarvo2D::log()->updateNonlinearChartInfo(m_phase, m_steps, m_relativeChangeOfSolutions);
}

template <typename Scalar> bool PicardSolverZarvo<Scalar>::on_solve_start()
{
    m_relativeChangeOfSolutions.clear();
    return mayContinue();
}

template <typename Scalar> bool PicardSolverZarvo<Scalar>::on_first_step_done()
{
    m_phase = Phase_Init;
    reportStep();
    return mayContinue();
}

template <typename Scalar> bool PicardSolverZarvo<Scalar>::on_step_done()
{
    m_phase = Phase_Iteration;
    reportStep();
    return mayContinue();
}

template <typename Scalar> bool PicardSolverZarvo<Scalar>::on_solve_end()
{
    m_phase = Phase_Finished;
    reportStep();
    return mayContinue();
}

template <typename Scalar>
void LinearSolverZarvo<Scalar>::assemble_system(Scalar* coeff_vec,
                                                Vosmek::Algebra::SparseMatrix<Scalar>* matrix,
                                                Vosmek::Algebra::Vector<Scalar>* rhs)
{
    using Base = Vosmek::Vosmek2D::LinearSolver<Scalar>;
    if (matrix != nullptr && m_newLevelMatrices != nullptr &&
        m_newLevelMatrices->form(this->dp->get_spaces(), *matrix)) {
        if (m_historyProduct == nullptr || !m_historyProduct->assemble(*this->dp, coeff_vec, rhs))
            Base::assemble_system(coeff_vec, nullptr, rhs);
        return;
    }
    if (m_historyProduct != nullptr) {
        if (matrix != nullptr)
            m_historyProduct->forgetKeptVector();
        else if (m_historyProduct->assemble(*this->dp, coeff_vec, rhs))
            return;
    }
    Base::assemble_system(coeff_vec, matrix, rhs);
    if (matrix != nullptr && m_newLevelMatrices != nullptr)
        m_newLevelMatrices->assembled(this->dp->get_spaces(), *matrix);
    // The factorization that follows runs on one thread: the others make H meanwhile.
    if (matrix != nullptr && m_historyProduct != nullptr)
        m_historyProduct->startMatrix(this->dp->get_spaces());
}

template <typename Scalar> void LinearSolverZarvo<Scalar>::solve(Scalar* coeff_vec)
{
    // H's assembly reads the spaces and values, which the caller may change once the solve is
    // done; it is waited for however the solve ends.
    struct Finished {
        HistoryProduct* product;
        ~Finished()
        {
            if (product != nullptr)
                product->finishMatrix();
        }
    } finished{m_historyProduct};
    Vosmek::Vosmek2D::LinearSolver<Scalar>::solve(coeff_vec);
}

// The member definitions are visible only in this source, and the header declares these
// instantiations extern, so another Scalar needs its own line here to link.
template class LinearSolverZarvo<double>;
template class NewtonSolverZarvo<double>;
template class PicardSolverZarvo<double>;
