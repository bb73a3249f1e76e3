#include "vosmek2d/solvercontainer.h"

#include "common/algebra/matrix_export_format.h"
#include "common/api.h"
#include "common/exceptions.h"
#include "common/solvers/amg_paralution_linear_matrix_solver.h"
#include "common/solvers/iterative_paralution_linear_matrix_solver.h"
#include "common/solvers/linear_solver_factories.h"
#include "common/solvers/loop_solver.h"
#include "common/solvers/paralution_precond.h"
#include "util/conf.h"
#include "util/enums.h"
#include "util/global.h"
#include "util/log.h"
#include "util/util.h"
#include "vosmek2d/block.h"
#include "vosmek2d/externalsolver.h"
#include "vosmek2d/field.h"
#include "vosmek2d/matrix_solver_naming.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/weakform_zarvo.h"
#include "vosmek2d/zarvosolvers.h"
#include "weakform/matrix_form_vol.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <utility>
#include <vector>

namespace
{

using Vosmek::Solvers::NonlinearMatrixSolver;

// The engine's residual limit of Newton solves; the block has no setting for it.
constexpr double newtonMaxResidualNorm = 1e15;

// Without a residual norm of its own (the setting 0), a nonlinear solve also waits until the
// residual has fallen this far below the initial one: the relative change of the solution alone
// stops while the flux next to a Dirichlet boundary is still percent off.
constexpr double defaultResidualRatio = 1e-6;

/// The stopping rules of a nonlinear solve, which must hold together: the residual and the
/// relative change of the solution. Then the iteration limit. The residual is the block's norm
/// where it sets one; without it, Newton's method also waits for the default drop from the
/// initial residual (which its quadratic convergence reaches within a step of the change), and
/// Picard's iteration stops on the relative change alone, as the field's settings say: its
/// residual falls only as fast as its change, times the condition of the matrix (an iron core
/// in air would iterate on long after the solution has stopped changing).
template <typename Scalar>
void setStoppingRules(NonlinearMatrixSolver<Scalar>& solver, const Block* block,
                      bool residualByDefault)
{
    using namespace Vosmek::Solvers;
    solver.clear_tolerances();
    if (block->nonlinearResidualNorm() < Block::noNonlinearTolerance)
        solver.set_tolerance(block->nonlinearResidualNorm(), AbsoluteResidual,
                             /* all_required = */ true);
    else if (residualByDefault)
        solver.set_tolerance(defaultResidualRatio, ResidualRatioToInitial,
                             /* all_required = */ true);
    // The setting is in percent; the engine measures a fraction.
    solver.set_tolerance(block->nonlinearRelativeChangeOfSolutions() / 100.0,
                         RelativeSolutionChange, /* all_required = */ true);
    solver.set_max_allowed_iterations(block->nonlinearMaxIterations());
}

/// Damping of a Newton or Picard solver from the block's damping settings.
template <typename Scalar>
void setDamping(NonlinearMatrixSolver<Scalar>& solver, const Block* block)
{
    switch (block->nonlinearDampingType()) {
    case DampingType_Off:
        solver.set_manual_damping_coeff(true, 1.0);
        break;
    case DampingType_Fixed:
        solver.set_manual_damping_coeff(true, block->nonlinearDampingCoeff());
        break;
    case DampingType_Automatic:
        // Automatic damping tries the full step first and shortens only a step that fails to
        // improve: a linear problem is solved by its first Newton step, and a shortened step
        // grows back to the full one after the block's number of successful steps.
        solver.set_manual_damping_coeff(false, 1.0);
        solver.set_initial_auto_damping_coeff(1.0);
        solver.set_necessary_successful_steps_to_increase(
            static_cast<unsigned int>(block->nonlinearStepsToIncreaseDampingFactor()));
        break;
    default:
        VOSMEK_ASSERT(0);
    }
}

/// The block's Krylov method and preconditioner of the iterative back ends.
/// @throws Vosmek::Exceptions::ValueException for a number that names neither
std::pair<Vosmek::Solvers::IterSolverType, Vosmek::Preconditioners::PreconditionerType>
iterativeMethod(const Block* block)
{
    using namespace Vosmek::Solvers;
    using namespace Vosmek::Preconditioners;
    // The numbers come from problem files; only the enumerators may become enum values.
    const int method = block->iterLinearSolverMethod();
    if (method < CG || method > IDR)
        throw Vosmek::Exceptions::ValueException("LinearSolverIterMethod", method, CG, IDR);
    const int preconditioner = block->iterLinearSolverPreconditionerType();
    if (preconditioner < Jacobi || preconditioner > SaddlePoint)
        throw Vosmek::Exceptions::ValueException("LinearSolverIterPreconditioner", preconditioner,
                                                 Jacobi, SaddlePoint);
    return {static_cast<IterSolverType>(method), static_cast<PreconditionerType>(preconditioner)};
}

/// Whether the block's equations leave the diagonal block of a component empty (no volume matrix
/// form of the component with itself, as the pressure of incompressible flow): a saddle-point
/// system, whose zero diagonal neither point nor incomplete-factorisation preconditioners take.
bool isSaddlePoint(const Block* block)
{
    std::vector<bool> diagonal(std::max(block->numSolutions(), 0), false);
    for (const auto* form : block->weakForm()->get_mfvol())
        if (form->i == form->j && form->i < diagonal.size())
            diagonal[form->i] = true;
    return std::find(diagonal.begin(), diagonal.end(), false) != diagonal.end();
}

QString fieldIds(const Block* block, const QString& separator)
{
    QStringList ids;
    for (const Field* field : block->fields())
        ids.append(field->fieldInfo()->fieldId());
    return ids.join(separator);
}

/// How far the residual of a failed Newton solve grew.
struct Divergence {
    bool diverged = false;
    double initial = 0.0;
    double last = 0.0;
    int iterations = 0;
};

// A Newton iteration that ends with its residual this many times above the smallest one it
// reached, and above the initial one, has diverged rather than converged too slowly.
constexpr double divergenceGrowth = 10.0;

/// Whether the residual of the last solve ended above the initial residual and `growth` times
/// above the smallest residual on the way.
template <typename Scalar>
Divergence divergenceOf(const NewtonSolverZarvo<Scalar>& solver, double growth)
{
    Divergence divergence;
    // Without an iteration the solve failed before its records of this solve began.
    if (solver.get_current_iteration_number() == 0)
        return divergence;
    const auto& residuals =
        Vosmek::Mixins::OutputAttachable::get_parameter_value(solver.residual_norms);
    if (residuals.size() < 2)
        return divergence;
    divergence.initial = residuals.front();
    divergence.last = residuals.back();
    divergence.iterations = static_cast<int>(solver.get_current_iteration_number());
    const double smallest = *std::min_element(residuals.begin(), residuals.end());
    divergence.diverged =
        divergence.last > divergence.initial && divergence.last > growth * smallest;
    return divergence;
}

/// What may converge where the damping of the block lets Newton's steps diverge.
QString dampingRemedy(const Block* block)
{
    if (block->nonlinearDampingType() == DampingType_Automatic)
        return QCoreApplication::translate(
            "ProblemSolver", "A start closer to the solution (a coarser mesh, a lower order or "
                             "a smaller load first) or Picard's iteration may converge.");
    return QCoreApplication::translate(
        "ProblemSolver", "Automatic damping (damping type \"automatic\") shortens the steps that "
                         "make the residual grow and may converge.");
}

/// The failure of a Newton solve whose residual grew: that it diverged, how, and what may
/// converge. `linearFailure` is the reason of a linear solver that failed on the Jacobian of
/// the iterate it reached (empty where the iteration itself gave up).
QString divergedText(const Divergence& divergence, const Block* block, const QString& linearFailure)
{
    QString text =
        QCoreApplication::translate(
            "ProblemSolver", "Newton solver diverged: the residual norm grew from %1 to %2 in %3 "
                             "iterations")
            .arg(divergence.initial, 0, 'g', 4)
            .arg(divergence.last, 0, 'g', 4)
            .arg(divergence.iterations);
    if (!linearFailure.isEmpty())
        text += QCoreApplication::translate(
                    "ProblemSolver", ", and the linear solver failed on the Jacobian there (%1)")
                    .arg(linearFailure);
    return text + ". " + dampingRemedy(block);
}

/// The failure of a solve that reached the block's iteration limit, with what may converge.
QString iterationLimitText(const Block* block, LinearityType linearity)
{
    const QString limit =
        QCoreApplication::translate("ProblemSolver", "Number of iterations exceeded limit.");
    QString remedy;
    if (linearity == LinearityType_Picard)
        remedy = block->picardAndersonAcceleration()
                     ? QCoreApplication::translate(
                           "ProblemSolver",
                           "Newton's method or more iterations (the limit is %1) may converge.")
                     : QCoreApplication::translate(
                           "ProblemSolver", "Newton's method, Anderson acceleration of Picard's "
                                            "iteration or more iterations (the limit is %1) may "
                                            "converge.");
    else
        remedy =
            block->nonlinearDampingType() == DampingType_Automatic
                ? QCoreApplication::translate("ProblemSolver",
                                              "More iterations (the limit is %1) may converge.")
                : QCoreApplication::translate("ProblemSolver",
                                              "Automatic damping or more iterations (the limit is "
                                              "%1) may converge.");
    return limit + " " + remedy.arg(block->nonlinearMaxIterations());
}

} // namespace

// The common part

template <typename Scalar>
VosmekSolverContainer<Scalar>::VosmekSolverContainer(Block* block) : m_block(block)
{
}

template <typename Scalar> VosmekSolverContainer<Scalar>::~VosmekSolverContainer() = default;

template <typename Scalar>
template <typename SolverObject>
void VosmekSolverContainer<Scalar>::adoptSolver(std::unique_ptr<SolverObject> solver)
{
    m_engineSolver = solver.get();
    m_matrixSolver = solver.get();
    m_matrixSolver->set_verbose_output(false);
    m_solver = std::move(solver);
}

template <typename Scalar> Scalar* VosmekSolverContainer<Scalar>::engineSolve(Scalar* initial)
{
    m_engineSolver->solve(initial);
    m_solutionVector = m_engineSolver->get_sln_vector();
    return m_solutionVector;
}

template <typename Scalar>
Vosmek::Vosmek2D::DiscreteProblem<Scalar>* VosmekSolverContainer<Scalar>::discreteProblem() const
{
    return m_engineSolver->get_dp();
}

template <typename Scalar>
void VosmekSolverContainer<Scalar>::setLiftsCurrent(
    const std::vector<std::shared_ptr<Vosmek::Vosmek2D::Space<Scalar>>>& spaces)
{
    m_engineSolver->set_lifts_current(spaces);
}

template <typename Scalar>
Vosmek::Vosmek2D::Mixins::SettableSpaces<Scalar>* VosmekSolverContainer<Scalar>::settableSpaces()
{
    return m_engineSolver;
}

template <typename Scalar>
void VosmekSolverContainer<Scalar>::setWeakForm(Vosmek::Vosmek2D::WeakForm<Scalar>* weakForm)
{
    m_engineSolver->set_weak_formulation(weakForm);
}

template <typename Scalar>
void VosmekSolverContainer<Scalar>::setMatrixRhsOutput(const QString& solverId, int adaptivityStep)
{
    const Config* config = Zarvo2D::configComputer();
    if (!config->value(Config::Config_LinearSystemSave).toBool())
        return;

    const auto format = static_cast<Vosmek::Algebra::MatrixExportFormat>(
        config->value(Config::Config_LinearSystemFormat).toInt());
    const QString baseName = QString("%1/%2_%3_%4")
                                 .arg(cacheProblemDir(), solverId)
                                 .arg(Zarvo2D::problem()->actualTimeStep())
                                 .arg(adaptivityStep);

    m_engineSolver->output_matrix(/* only_last = */ false, /* iteration_limit = */ -1);
    m_engineSolver->output_rhs(/* only_last = */ false, /* iteration_limit = */ -1);
    m_engineSolver->set_matrix_export_format(format);
    m_engineSolver->set_matrix_filename(QString("%1_Matrix").arg(baseName).toStdString());
    m_engineSolver->set_matrix_varname("matrix");
    m_engineSolver->set_matrix_number_format("%g");
    m_engineSolver->set_rhs_export_format(format);
    m_engineSolver->set_rhs_filename(QString("%1_RHS").arg(baseName).toStdString());
    m_engineSolver->set_rhs_number_format("%g");
    m_engineSolver->set_rhs_varname("rhs");
}

template <typename Scalar> void VosmekSolverContainer<Scalar>::setMatrixReuse(bool) {}

template <typename Scalar>
Vosmek::Solvers::LinearMatrixSolver<Scalar>* VosmekSolverContainer<Scalar>::linearMatrixSolver()
{
    return m_matrixSolver->get_linear_matrix_solver();
}

template <typename Scalar> SolverZarvo* VosmekSolverContainer<Scalar>::solver()
{
    return m_solver.get();
}

// Linear

template <typename Scalar>
LinearSolverContainer<Scalar>::LinearSolverContainer(Block* block)
    : VosmekSolverContainer<Scalar>(block)
{
    auto solver = std::make_unique<LinearSolverZarvo<Scalar>>(block);
    m_linearSolver = solver.get();
    this->adoptSolver(std::move(solver));
    this->m_constructed = true;
}

template <typename Scalar> Scalar* LinearSolverContainer<Scalar>::solve(Scalar* initial)
{
    return this->engineSolve(initial);
}

template <typename Scalar> void LinearSolverContainer<Scalar>::setMatrixReuse(bool reuse)
{
    m_linearSolver->set_jacobian_constant(reuse && this->m_constructed);
}

// Newton

template <typename Scalar>
NewtonSolverContainer<Scalar>::NewtonSolverContainer(Block* block)
    : VosmekSolverContainer<Scalar>(block)
{
    auto solver = std::make_unique<NewtonSolverZarvo<Scalar>>(block);
    NewtonSolverZarvo<Scalar>& newton = *solver;
    this->adoptSolver(std::move(solver));

    m_newton = &newton;
    setStoppingRules<Scalar>(newton, block, /* residualByDefault = */ true);
    newton.set_max_allowed_residual_norm(newtonMaxResidualNorm);
    newton.set_sufficient_improvement_factor_jacobian(block->newtonJacobianReuseRatio());
    newton.set_sufficient_improvement_factor(block->nonlinearDampingFactorDecreaseRatio());
    newton.set_max_steps_with_reused_jacobian(
        block->newtonReuseJacobian()
            ? static_cast<unsigned int>(std::max(0, block->newtonMaxStepsReuseJacobian()))
            : 0u);
    setDamping<Scalar>(newton, block);
}

template <typename Scalar> Scalar* NewtonSolverContainer<Scalar>::solve(Scalar* initial)
{
    this->solver()->clearRecord();
    const QString newton = QStringLiteral("Newton");
    try {
        return this->engineSolve(initial);
    } catch (const Vosmek::Exceptions::NonlinearException& e) {
        const Divergence divergence = divergenceOf(*m_newton, divergenceGrowth);
        if (divergence.diverged)
            throw NonlinearSolverFailure(e.get_state(), newton,
                                         divergedText(divergence, this->m_block, QString()));
        if (e.get_state() == Vosmek::Solvers::IterationsAboveMaximum)
            throw NonlinearSolverFailure(e.get_state(), newton,
                                         iterationLimitText(this->m_block, LinearityType_Newton));
        throw NonlinearSolverFailure(e.get_state(), newton);
    } catch (const Vosmek::Exceptions::LinearMatrixSolverException& e) {
        // A singular Jacobian at an iterate whose residual grew is the divergence's, not the
        // linear solver's fault; on the first Jacobian the linear solver's reason stands.
        const Divergence divergence = divergenceOf(*m_newton, 1.0);
        if (!divergence.diverged)
            throw;
        throw NonlinearSolverFailure(
            Vosmek::Solvers::ResidualAboveMaximum, newton,
            divergedText(divergence, this->m_block, QString::fromStdString(e.what())));
    }
}

// Picard

template <typename Scalar>
PicardSolverContainer<Scalar>::PicardSolverContainer(Block* block)
    : VosmekSolverContainer<Scalar>(block)
{
    auto solver = std::make_unique<PicardSolverZarvo<Scalar>>(block);
    PicardSolverZarvo<Scalar>& picard = *solver;
    this->adoptSolver(std::move(solver));

    setStoppingRules<Scalar>(picard, block, /* residualByDefault = */ false);
    setDamping<Scalar>(picard, block);
    // Automatic damping judges a step by the residual at the iterate it reached (the matrix is
    // assembled there anyway), as Newton's does: the length of a damped step says nothing of the
    // iterate, and doubles with the damping coefficient, so that a coefficient once reduced
    // would never grow back.
    picard.set_damping_on_solution_change(false);
    picard.set_sufficient_improvement_factor(block->nonlinearDampingFactorDecreaseRatio());
    if (block->picardAndersonAcceleration()) {
        // The extrapolation mixes the iterates by its beta; automatic damping, which judges a
        // step by the change before it, would shorten the steps the extrapolation takes.
        if (block->nonlinearDampingType() == DampingType_Automatic)
            picard.set_manual_damping_coeff(true, 1.0);
        picard.set_anderson_acceleration(true);
        picard.set_anderson_vector_count(block->picardAndersonNumberOfLastVectors());
        picard.set_anderson_beta(block->picardAndersonBeta());
    } else {
        picard.set_anderson_acceleration(false);
    }
}

template <typename Scalar> Scalar* PicardSolverContainer<Scalar>::solve(Scalar* initial)
{
    this->solver()->clearRecord();
    try {
        return this->engineSolve(initial);
    } catch (const Vosmek::Exceptions::NonlinearException& e) {
        throw NonlinearSolverFailure(e.get_state(), QStringLiteral("Picard"),
                                     e.get_state() == Vosmek::Solvers::IterationsAboveMaximum
                                         ? iterationLimitText(this->m_block, LinearityType_Picard)
                                         : QString());
    }
}

// The factory

bool isMatrixSolverNamed(const Block* block)
{
    const QList<Field*> fields = block->fields();
    return std::any_of(fields.begin(), fields.end(),
                       [](const Field* field) { return isMatrixSolverNamed(field->fieldInfo()); });
}

QSharedPointer<VosmekSolverContainer<double>> createSolverContainer(Block* block)
{
    // A block whose fields name no solver takes the fastest direct one that is right for its
    // matrix: Cholesky for symmetric matrices, LU for the others.
    const bool named = isMatrixSolverNamed(block);
    const Vosmek::MatrixSolverType matrixSolver =
        named ? block->matrixSolver() : Vosmek::SolverAutomaticDirect;
    // The engine solver builds its linear solver from this parameter when it is made.
    Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::LinearSolverType, matrixSolver);
    Zarvo2D::log()->printDebug(
        QCoreApplication::translate("ProblemSolver", "Solver (%1)").arg(fieldIds(block, ", ")),
        QCoreApplication::translate("ProblemSolver", "Linear solver: %1")
            .arg(named ? matrixSolverTypeString(matrixSolver)
                       : QStringLiteral("CHOLMOD / UMFPACK / MUMPS")));
    // Stays installed for the rest of the process.
    if (matrixSolver == Vosmek::SolverExternal)
        Vosmek::Solvers::ExternalSolver<double>::create_external_solver = createExternalSolverMUMPS;

    QSharedPointer<VosmekSolverContainer<double>> container;
    switch (block->linearityType()) {
    case LinearityType_Linear:
        container.reset(new LinearSolverContainer<double>(block));
        break;
    case LinearityType_Newton:
        container.reset(new NewtonSolverContainer<double>(block));
        break;
    case LinearityType_Picard:
        container.reset(new PicardSolverContainer<double>(block));
        break;
    }
    VOSMEK_ASSERT(container);

    using namespace Vosmek::Solvers;
    LinearMatrixSolver<double>* linearSolver = container->linearMatrixSolver();
    linearSolver->set_verbose_output(false);
    if (auto* loop = dynamic_cast<LoopSolver<double>*>(linearSolver)) {
        loop->set_max_iterations(block->iterLinearSolverIters());
        loop->set_tolerance(block->iterLinearSolverToleranceAbsolute());
    }
    auto* iterative = dynamic_cast<IterativeParalutionLinearMatrixSolver<double>*>(linearSolver);
    auto* amg = dynamic_cast<AMGParalutionLinearMatrixSolver<double>*>(linearSolver);
    if (iterative || amg) {
        const auto [method, preconditioner] = iterativeMethod(block);
        if (iterative) {
            iterative->set_solver_type(method);
            // A saddle point is split into its two sets of unknowns, whatever preconditioner of
            // the diagonal the field's settings name.
            Vosmek::Preconditioners::PreconditionerType chosen = preconditioner;
            if (chosen != Vosmek::Preconditioners::SaddlePoint && isSaddlePoint(block)) {
                chosen = Vosmek::Preconditioners::SaddlePoint;
                Zarvo2D::log()->printDebug(
                    QCoreApplication::translate("ProblemSolver", "Solver (%1)")
                        .arg(fieldIds(block, ", ")),
                    QCoreApplication::translate(
                        "ProblemSolver",
                        "The equations have a component without a diagonal block (a saddle "
                        "point): the iterative solver is preconditioned by a field split."));
            }
            iterative->set_precond(new Vosmek::Preconditioners::ParalutionPrecond<double>(chosen));
        } else {
            amg->set_smoother(method, preconditioner);
        }
    }
    return container;
}

template class VosmekSolverContainer<double>;
template class LinearSolverContainer<double>;
template class NewtonSolverContainer<double>;
template class PicardSolverContainer<double>;
