// Solver containers: the conduction bar of the test plug-in solved through the container of its
// block with every linear back end, the dumps of the linear system, and the manufactured
// nonlinear problem -div((1 + u^2) grad u) = f, u = A sin(pi x) sin(pi y) on the unit square,
// solved by the Newton and Picard containers with the log lines they write.
#include "../../vosmek/vosmek2d/tests/assembly_test_support.h"
#include "app_environment.h"
#include "boundary_conditions/default_essential_bc_const.h"
#include "boundary_conditions/essential_bcs.h"
#include "common/exceptions.h"
#include "common/solvers/automatic_direct_solver.h"
#include "common/solvers/linear_matrix_solver.h"
#include "common/solvers/linear_solver_factories.h"
#include "common/solvers/loop_solver.h"
#include "common/solvers/precond.h"
#include "conduction_scene.h"
#include "function/solution.h"
#include "space/space_h1.h"
#include "util/conf.h"
#include "util/log.h"
#include "util/util.h"
#include "vosmek2d/block.h"
#include "vosmek2d/matrix_solver_naming.h"
#include "vosmek2d/solvercontainer.h"
#include "vosmek2d/solverzarvo.h"
#include "vosmek2d/weakform_zarvo.h"
#include "weakform/weakform.h"

#include <QDir>
#include <QRegularExpression>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Vosmek::Vosmek2D;
using Vosmek::Ord;

namespace
{

/// The lines the log receives while alive, as "module: message".
class LogLines
{
public:
    LogLines()
    {
        QObject::connect(Zarvo2D::log(), &Log::messageMsg, &m_context,
                         [this](const QString& module, const QString& message) {
                             messages.append(module + ": " + message);
                             if (onMessage)
                                 onMessage(message);
                         });
        QObject::connect(Zarvo2D::log(), &Log::debugMsg, &m_context,
                         [this](const QString& module, const QString& message) {
                             debug.append(module + ": " + message);
                         });
        QObject::connect(
            Zarvo2D::log(), &Log::updateNonlinearChart, &m_context,
            [this](SolverZarvo::Phase phase, const QVector<double>& steps, const QVector<double>&) {
                chartPhases.append(phase);
                chartSteps = steps;
            });
    }

    QStringList messages;
    QStringList debug;
    QList<SolverZarvo::Phase> chartPhases;
    QVector<double> chartSteps;
    std::function<void(const QString&)> onMessage;

private:
    QObject m_context;
};

/// The conduction bar's block with its boundary conditions, its weak form and a space of order 2
/// on the bar refined once; T = 1 + x is the exact solution.
struct ConductionBlock {
    ConductionBlock()
    {
        scene.field->setInitialMesh(ConductionScene::barMesh(/* refinements = */ 1));
        scene.problem()->createStructure();
        block = scene.problem()->blocks().first();
        block->createBoundaryConditions();
        block->weakForm()->updateExtField();
        space = std::make_shared<H1Space<double>>(scene.field->initialMesh(), block->bcs()[0],
                                                  /* p_init = */ 2);
    }

    /// The largest difference to 1 + x at a few points of the bar.
    double error(const double* coefficients) const
    {
        auto solution = std::make_shared<Solution<double>>();
        Solution<double>::vector_to_solution(coefficients, space, solution);
        double worst = 0.0;
        for (double x : {0.0, 0.3, 1.0, 1.7, 3.0})
            for (double y : {0.0, 0.45, 1.0})
                worst = std::max(worst, std::abs(solution->get_pt_value(x, y)->val[0] - 1.0 - x));
        return worst;
    }

    ConductionScene scene;
    Block* block = nullptr;
    SpaceSharedPtr<double> space;
};

QSharedPointer<VosmekSolverContainer<double>> containerOn(const ConductionBlock& bar)
{
    auto container = createSolverContainer(bar.block);
    container->setWeakForm(bar.block->weakForm());
    container->settableSpaces()->set_space(bar.space);
    return container;
}

} // namespace

// Every back end of a linear block solves the bar exactly; the factory says which one it chose
// under the block's solver name, and iterative solvers get the block's limits. A field that
// names no solver takes the fastest direct one that is right for its matrix: the bar's is
// symmetric positive definite, for a Cholesky factorization.
TEST(SolverContainer, LinearBlockSolvesTheBarWithEveryBackEnd)
{
    struct Case {
        Vosmek::MatrixSolverType solver;
        const char* logLine;
    };
    const Case cases[] = {
        {Vosmek::SolverAutomaticDirect,
         "Solver (conduction): Linear solver: CHOLMOD / UMFPACK / MUMPS"},
        {Vosmek::SolverUMFPACK, "Solver (conduction): Linear solver: UMFPACK"},
        {Vosmek::SolverMUMPS, "Solver (conduction): Linear solver: MUMPS"},
        {Vosmek::SolverParalutionIterative,
         "Solver (conduction): Linear solver: PARALUTION iter. (exp.)"},
        {Vosmek::SolverParalutionAMG, "Solver (conduction): Linear solver: PARALUTION AMG (exp.)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logLine);
        ConductionBlock bar;
        if (c.solver != Vosmek::SolverAutomaticDirect)
            bar.scene.field->setMatrixSolver(c.solver);
        EXPECT_EQ(isMatrixSolverNamed(bar.scene.field), c.solver != Vosmek::SolverAutomaticDirect);
        bar.scene.field->setValue(FieldInfo::LinearSolverIterToleranceAbsolute, 1e-13);
        LogLines log;
        auto container = containerOn(bar);
        EXPECT_EQ(log.debug, QStringList{c.logLine});
        EXPECT_EQ(container->solver()->jacobianCalculations(), 0);
        EXPECT_FALSE(container->linearMatrixSolver()->get_verbose_output());

        const double* solution = container->solve(nullptr);
        EXPECT_LT(bar.error(solution), 1e-9);
        if (c.solver == Vosmek::SolverAutomaticDirect) {
            const auto* automatic = dynamic_cast<Vosmek::Solvers::AutomaticDirectSolver<double>*>(
                container->linearMatrixSolver());
            ASSERT_NE(automatic, nullptr);
            EXPECT_EQ(automatic->back_end(),
                      Vosmek::Solvers::AutomaticDirectSolver<double>::BackEnd::Cholesky);
        }
        // A linear solve reports nothing.
        EXPECT_TRUE(log.messages.isEmpty());
        EXPECT_TRUE(container->solver()->residualNorms().isEmpty());
    }
}

// The iteration limit of the block reaches the iterative back ends and stops the solve early; a
// Krylov method or preconditioner number that names none fails the factory.
TEST(SolverContainer, IterativeSettingsReachTheBackEnds)
{
    {
        ConductionBlock bar;
        bar.scene.field->setMatrixSolver(Vosmek::SolverParalutionIterative);
        bar.scene.field->setValue(FieldInfo::LinearSolverIterToleranceAbsolute, 1e-13);
        bar.scene.field->setValue(FieldInfo::LinearSolverIterPreconditioner,
                                  int(Vosmek::Preconditioners::Jacobi));
        bar.scene.field->setValue(FieldInfo::LinearSolverIterIters, 2);
        auto container = containerOn(bar);
        EXPECT_GT(bar.error(container->solve(nullptr)), 1e-6);
        auto* loop =
            dynamic_cast<Vosmek::Solvers::LoopSolver<double>*>(container->linearMatrixSolver());
        ASSERT_NE(loop, nullptr);
        EXPECT_EQ(loop->get_iteration_count(), 2);
    }
    struct Case {
        Vosmek::MatrixSolverType solver;
        FieldInfo::Type setting;
        int value;
        const char* failure;
    };
    const Case cases[] = {
        {Vosmek::SolverParalutionIterative, FieldInfo::LinearSolverIterMethod, 5,
         "Variable LinearSolverIterMethod is 5 allowed range is 0 -- 4"},
        {Vosmek::SolverParalutionIterative, FieldInfo::LinearSolverIterPreconditioner, -1,
         "Variable LinearSolverIterPreconditioner is -1 allowed range is 0 -- 7"},
        {Vosmek::SolverParalutionAMG, FieldInfo::LinearSolverIterMethod, 99,
         "Variable LinearSolverIterMethod is 99 allowed range is 0 -- 4"},
        {Vosmek::SolverParalutionAMG, FieldInfo::LinearSolverIterPreconditioner, 8,
         "Variable LinearSolverIterPreconditioner is 8 allowed range is 0 -- 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        ConductionBlock bar;
        bar.scene.field->setMatrixSolver(c.solver);
        bar.scene.field->setValue(c.setting, c.value);
        std::string failure = "no failure";
        try {
            createSolverContainer(bar.block);
        } catch (const Vosmek::Exceptions::Exception& e) {
            failure = e.message();
        }
        EXPECT_EQ(failure, c.failure);
    }
}

// A linear container keeps the factorised matrix only while it is told that it may.
TEST(SolverContainer, LinearBlockReusesItsMatrixOnlyWhenAllowed)
{
    ConductionBlock bar;
    auto container = containerOn(bar);
    Vosmek::Solvers::LinearMatrixSolver<double>* linear = container->linearMatrixSolver();

    // A new matrix is factorised on the analysis of the last one where the pattern is the same
    // (the matrix solver analyses any other anew).
    container->solve(nullptr);
    EXPECT_EQ(linear->current_reuse_scheme(), Vosmek::Solvers::ReuseOrdering);
    container->setMatrixReuse(true);
    EXPECT_LT(bar.error(container->solve(nullptr)), 1e-9);
    EXPECT_EQ(linear->current_reuse_scheme(), Vosmek::Solvers::ReuseFactorization);
    container->setMatrixReuse(false);
    EXPECT_LT(bar.error(container->solve(nullptr)), 1e-9);
    EXPECT_EQ(linear->current_reuse_scheme(), Vosmek::Solvers::ReuseOrdering);
}

// With the dump switched on, the block's matrix and right-hand side of time step 0 and
// adaptivity step 1 land in the cache directory under the solver id; switched off, nothing does.
TEST(SolverContainer, DumpsTheLinearSystemOnlyWhenTheSettingIsOn)
{
    Config* config = Zarvo2D::configComputer();
    const QDir cache(cacheProblemDir());
    const QStringList pattern = {"conduction_0_1_*"};
    for (const QString& stale : cache.entryList(pattern, QDir::Files))
        QFile::remove(cache.filePath(stale));

    struct SaveOff {
        ~SaveOff() { Zarvo2D::configComputer()->setValue(Config::Config_LinearSystemSave, false); }
    } saveOff;
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "on" : "off");
        config->setValue(Config::Config_LinearSystemSave, save);
        config->setValue(Config::Config_LinearSystemFormat, int(Vosmek::Algebra::FormatPlainAscii));
        ConductionBlock bar;
        auto container = containerOn(bar);
        container->setMatrixRhsOutput("conduction", /* adaptivityStep = */ 1);
        container->solve(nullptr);

        const QStringList written = cache.entryList(pattern, QDir::Files, QDir::Name);
        ASSERT_EQ(written.size(), save ? 2 : 0) << written.join(", ").toStdString();
        if (save) {
            EXPECT_TRUE(written[0].startsWith("conduction_0_1_Matrix_1"))
                << written[0].toStdString();
            EXPECT_TRUE(written[1].startsWith("conduction_0_1_RHS_1")) << written[1].toStdString();
        }
        for (const QString& file : written)
            QFile::remove(cache.filePath(file));
    }
}

namespace
{

constexpr double pi = M_PI;
constexpr double amplitude = 1.5;
constexpr int sourceOrder = 12;

double exact(double x, double y)
{
    return amplitude * std::sin(pi * x) * std::sin(pi * y);
}

/// f = -div((1 + u^2) grad u) = 2 pi^2 u (1 + u^2) - 2 u |grad u|^2.
double source(double x, double y)
{
    const double u = exact(x, y);
    const double ux = amplitude * pi * std::cos(pi * x) * std::sin(pi * y);
    const double uy = amplitude * pi * std::sin(pi * x) * std::cos(pi * y);
    return 2.0 * pi * pi * u * (1.0 + u * u) - 2.0 * u * (ux * ux + uy * uy);
}

/// The Jacobian of the residual at the iterate w: (1 + w^2) grad u . grad v + 2 w u grad w .
/// grad v. With `picard`, only the first term: the matrix of the linearised problem.
class NonlinearMatrixForm : public MatrixFormVol<double>
{
public:
    explicit NonlinearMatrixForm(bool picard) : MatrixFormVol<double>(0, 0), m_picard(picard) {}
    double value(int n, double* wt, Func<double>** u_ext, Func<double>* u, Func<double>* v,
                 Geom<double>*, Func<double>**) const override
    {
        const Func<double>* w = u_ext[0];
        double sum = 0.0;
        for (int k = 0; k < n; k++) {
            const double gradUV = u->dx[k] * v->dx[k] + u->dy[k] * v->dy[k];
            const double gradWV = w->dx[k] * v->dx[k] + w->dy[k] * v->dy[k];
            sum += wt[k] * ((1.0 + w->val[k] * w->val[k]) * gradUV +
                            (m_picard ? 0.0 : 2.0 * w->val[k] * u->val[k] * gradWV));
        }
        return sum;
    }
    Ord ord(int, double*, Func<Ord>** u_ext, Func<Ord>* u, Func<Ord>* v, Geom<Ord>*,
            Func<Ord>**) const override
    {
        const Func<Ord>* w = u_ext[0];
        return w->val * w->val * u->dx * v->dx + w->val * u->val * w->dx * v->dx;
    }
    NonlinearMatrixForm* clone() const override { return new NonlinearMatrixForm(*this); }

private:
    bool m_picard;
};

/// Newton's residual at w: (1 + w^2) grad w . grad v - f v; Picard's right-hand side: f v.
class NonlinearVectorForm : public VectorFormVol<double>
{
public:
    explicit NonlinearVectorForm(bool picard) : VectorFormVol<double>(0), m_picard(picard) {}
    double value(int n, double* wt, Func<double>** u_ext, Func<double>* v, Geom<double>* e,
                 Func<double>**) const override
    {
        double sum = 0.0;
        for (int k = 0; k < n; k++) {
            const double f = source(e->x[k], e->y[k]) * v->val[k];
            if (m_picard) {
                sum += wt[k] * f;
                continue;
            }
            const Func<double>* w = u_ext[0];
            sum +=
                wt[k] *
                ((1.0 + w->val[k] * w->val[k]) * (w->dx[k] * v->dx[k] + w->dy[k] * v->dy[k]) - f);
        }
        return sum;
    }
    Ord ord(int, double*, Func<Ord>** u_ext, Func<Ord>* v, Geom<Ord>*, Func<Ord>**) const override
    {
        const Func<Ord>* w = u_ext[0];
        return w->val * w->val * w->dx * v->dx + Ord(sourceOrder) * v->val;
    }
    NonlinearVectorForm* clone() const override { return new NonlinearVectorForm(*this); }

private:
    bool m_picard;
};

/// The manufactured problem on a block of the conduction field whose settings the test sets:
/// zero on the boundary of the unit square, 8 x 8 squares, order 3.
struct NonlinearProblem {
    explicit NonlinearProblem(LinearityType linearity)
    {
        scene.field->setLinearityType(linearity);
        const bool picard = linearity == LinearityType_Picard;
        weakForm.add_matrix_form(new NonlinearMatrixForm(picard));
        weakForm.add_vector_form(new NonlinearVectorForm(picard));
    }

    /// Sets a setting of the field with the type of the value.
    void set(FieldInfo::Type type, const QVariant& value)
    {
        switch (value.type()) {
        case QVariant::Bool:
            scene.field->setValue(type, value.toBool());
            break;
        case QVariant::Int:
            scene.field->setValue(type, value.toInt());
            break;
        default:
            scene.field->setValue(type, value.toDouble());
        }
    }

    /// The container of the block with the settings made so far.
    QSharedPointer<VosmekSolverContainer<double>> container()
    {
        block = std::make_unique<Block>(QList<FieldInfo*>{scene.field}, QList<CouplingInfo*>{});
        auto result = createSolverContainer(block.get());
        result->setWeakForm(&weakForm);
        result->settableSpaces()->set_space(space);
        return result;
    }

    /// The largest difference to the exact solution at a few interior points.
    double error(const double* coefficients) const
    {
        auto solution = std::make_shared<Solution<double>>();
        Solution<double>::vector_to_solution(coefficients, space, solution);
        double worst = 0.0;
        for (auto [x, y] : {std::pair{0.3, 0.6}, {0.5, 0.5}, {0.8, 0.2}, {0.13, 0.41}})
            worst = std::max(worst, std::abs(solution->get_pt_value(x, y)->val[0] - exact(x, y)));
        return worst;
    }

    ConductionScene scene;
    std::unique_ptr<Block> block;
    WeakForm<double> weakForm{1};
    DefaultEssentialBCConst<double> zero{{"bottom", "right", "top", "left"}, 0.0};
    EssentialBCs bcs{&zero};
    MeshSharedPtr mesh = AssemblyTesting::square_mesh(8, /* triangles = */ false);
    SpaceSharedPtr<double> space = std::make_shared<H1Space<double>>(mesh, &bcs, 3);
};

QString number(double value)
{
    return QString::number(value);
}

QString percent(double value)
{
    return QString::number(value, 'f', 5);
}

} // namespace

// Newton converges on the manufactured problem, and every step is one log line built from the
// recorded residual norms, relative changes and damping coefficients; the lists hold one entry
// per iterate, the last one the solution's. Picard reaches the same solution with its own lines.
TEST(SolverContainer, NewtonAndPicardSolveTheManufacturedProblemWithTheirLogLines)
{
    NonlinearProblem newtonProblem(LinearityType_Newton);
    newtonProblem.set(FieldInfo::NonlinearResidualNorm, 1e-9);
    newtonProblem.set(FieldInfo::NonlinearRelativeChangeOfSolutions, 1e-6);
    newtonProblem.set(FieldInfo::NewtonReuseJacobian, false);
    newtonProblem.set(FieldInfo::NonlinearDampingType, int(DampingType_Off));
    auto newton = newtonProblem.container();
    EXPECT_EQ(dynamic_cast<Vosmek::Mixins::StateQueryable*>(newton->solver())->getClassName(),
              "NewtonSolver");

    LogLines log;
    const double* newtonSolution = newton->solve(nullptr);
    const int dofs = newtonProblem.space->get_num_dofs();
    const std::vector<double> newtonCoefficients(newtonSolution, newtonSolution + dofs);
    EXPECT_LT(newtonProblem.error(newtonSolution), 2e-3);

    const SolverZarvo* recorded = newton->solver();
    const QVector<double> residuals = recorded->residualNorms();
    const QVector<double> changes = recorded->relativeChangeOfSolutions();
    const QVector<double> damping = recorded->damping();
    // Entry k is the iterate of linear solve k + 1; the last one ended the solve unlogged.
    const int entries = residuals.size();
    ASSERT_GE(entries, 3);
    ASSERT_LE(entries, 9);
    ASSERT_EQ(changes.size(), entries);
    ASSERT_EQ(damping.size(), entries);

    ASSERT_FALSE(log.messages.isEmpty());
    EXPECT_TRUE(log.messages.first().startsWith("Solver (Newton): Initial step, error: "));
    QStringList expected = {log.messages.first()};
    for (int k = 1; k < entries; k++)
        expected.append(QString("Solver (Newton): Iteration: %1 (res. norm: %2, rel. change of "
                                "sol.: %3 %, Jacobian recalculated, damping: 1)")
                            .arg(k)
                            .arg(number(residuals[k - 1]), percent(changes[k - 1])));
    // Every linear solve assembled its Jacobian.
    expected.append(
        QString("Solver (Newton): Calculation finished (Jacobian recalculated %1x)").arg(entries));
    EXPECT_EQ(log.messages, expected);
    EXPECT_EQ(recorded->jacobianCalculations(), entries);
    // From zero, the first step changes the solution by all of it.
    EXPECT_EQ(percent(changes[0]), "100.00000");
    for (int k = 0; k + 1 < entries; k++)
        EXPECT_NE(changes[k], changes[k + 1]) << "entry " << k << " is listed twice";
    EXPECT_LT(residuals.last(), 1e-9);
    for (double d : damping)
        EXPECT_EQ(d, 1.0);
    EXPECT_EQ(log.chartPhases.first(), SolverZarvo::Phase_Init);
    EXPECT_EQ(log.chartPhases.last(), SolverZarvo::Phase_Finished);
    EXPECT_EQ(log.chartSteps.size(), entries);

    // Picard from zero, to a relative change of 1e-8 %.
    NonlinearProblem picardProblem(LinearityType_Picard);
    picardProblem.set(FieldInfo::NonlinearRelativeChangeOfSolutions, 1e-8);
    picardProblem.set(FieldInfo::NonlinearDampingType, int(DampingType_Off));
    auto picard = picardProblem.container();
    EXPECT_EQ(dynamic_cast<Vosmek::Mixins::StateQueryable*>(picard->solver())->getClassName(),
              "PicardSolver");
    log.messages.clear();
    const double* picardSolution = picard->solve(nullptr);
    double distance = 0.0;
    for (int i = 0; i < dofs; i++)
        distance = std::max(distance, std::abs(picardSolution[i] - newtonCoefficients[i]));
    EXPECT_LT(distance, 1e-8);

    const QVector<double> picardChanges = picard->solver()->relativeChangeOfSolutions();
    ASSERT_GE(picardChanges.size(), 3);
    QStringList picardExpected = {"Solver (Picard): Initial step"};
    for (int k = 0; k < picardChanges.size(); k++)
        picardExpected.append(QString("Solver (Picard): Iteration: %1 (rel. change of sol.: %2 %, "
                                      "damping: 1)")
                                  .arg(k + 1)
                                  .arg(percent(picardChanges[k])));
    picardExpected.append("Solver (Picard): Calculation finished");
    EXPECT_EQ(log.messages, picardExpected);
    EXPECT_NE(picardChanges.last(), picardChanges[picardChanges.size() - 2]);
    EXPECT_LT(picardChanges.last(), 1e-8);
    EXPECT_TRUE(picard->solver()->residualNorms().isEmpty());
    EXPECT_EQ(picard->solver()->jacobianCalculations(), 0);
}

// The block's damping and Jacobian settings reach the engine.
TEST(SolverContainer, DampingAndJacobianReuseFollowTheBlock)
{
    struct Case {
        const char* name;
        DampingType damping;
        double coefficient;
        bool reuse;
        /// every recorded damping coefficient, 0 for "not all equal"
        double expectedDamping;
        bool expectReused;
    };
    const Case cases[] = {
        {"fixed 0.5", DampingType_Fixed, 0.5, false, 0.5, false},
        {"disabled ignores the coefficient", DampingType_Off, 0.3, false, 1.0, false},
        {"no reuse even with 10 steps allowed", DampingType_Off, 1.0, false, 1.0, false},
        {"reuse", DampingType_Off, 1.0, true, 1.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NonlinearProblem problem(LinearityType_Newton);
        problem.set(FieldInfo::NonlinearResidualNorm, 1e-8);
        problem.set(FieldInfo::NonlinearRelativeChangeOfSolutions, 1e-4);
        problem.set(FieldInfo::NonlinearDampingType, int(c.damping));
        problem.set(FieldInfo::NonlinearDampingCoeff, c.coefficient);
        problem.set(FieldInfo::NewtonReuseJacobian, c.reuse);
        problem.set(FieldInfo::NewtonMaxStepsReuseJacobian, 10);
        problem.set(FieldInfo::NewtonJacobianReuseRatio, 0.9);
        auto container = problem.container();
        LogLines log;
        EXPECT_LT(problem.error(container->solve(nullptr)), 2e-3);

        for (double d : container->solver()->damping())
            EXPECT_EQ(d, c.expectedDamping);
        const bool reused = !log.messages.filter("Jacobian reused").isEmpty();
        EXPECT_EQ(reused, c.expectReused);
        // Without reuse, the initial step and every iteration assemble the Jacobian.
        const int iterationLines = log.messages.filter("Iteration:").size();
        if (!c.expectReused)
            EXPECT_EQ(container->solver()->jacobianCalculations(), iterationLines + 1);
        else
            EXPECT_LT(container->solver()->jacobianCalculations(), iterationLines + 1);
    }
}

// Settings the engine refuses fail the factory before any solve; an unknown damping type is an
// internal-check failure.
TEST(SolverContainer, RefusedSettingsFailTheFactory)
{
    struct Case {
        LinearityType linearity;
        FieldInfo::Type setting;
        QVariant value;
        const char* failure;
    };
    const Case cases[] = {
        {LinearityType_Newton, FieldInfo::NonlinearDampingCoeff, 0.0, "coeff"},
        {LinearityType_Newton, FieldInfo::NonlinearDampingFactorDecreaseRatio, 0.0, "ratio"},
        {LinearityType_Newton, FieldInfo::NonlinearStepsToIncreaseDampingFactor, 0,
         "necessary_successful_steps_to_increase"},
        {LinearityType_Newton, FieldInfo::NewtonJacobianReuseRatio, -1.0,
         "sufficient_improvement_factor_jacobian"},
        {LinearityType_Newton, FieldInfo::NonlinearDampingType, 7, "Failed assertion: 0 in"},
        {LinearityType_Picard, FieldInfo::NonlinearDampingType, 7, "Failed assertion: 0 in"},
        {LinearityType_Picard, FieldInfo::PicardAndersonNumberOfLastVectors, 1,
         "anderson_vector_count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        NonlinearProblem problem(c.linearity);
        problem.set(c.setting, c.value);
        if (c.setting == FieldInfo::PicardAndersonNumberOfLastVectors)
            problem.set(FieldInfo::PicardAndersonAcceleration, true);
        // Automatic damping starts from full steps; the coefficient is that of fixed damping.
        if (c.setting == FieldInfo::NonlinearDampingCoeff)
            problem.set(FieldInfo::NonlinearDampingType, int(DampingType_Fixed));
        std::string failure = "no failure";
        try {
            problem.container();
        } catch (const Vosmek::Exceptions::Exception& e) {
            failure = e.message();
        }
        EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
    }

    // With Anderson acceleration off, its settings are not looked at.
    NonlinearProblem picard(LinearityType_Picard);
    picard.set(FieldInfo::PicardAndersonNumberOfLastVectors, 1);
    picard.set(FieldInfo::PicardAndersonBeta, -5.0);
    EXPECT_NO_THROW(picard.container());
}

// An abort request stops a Newton solve at the next iteration boundary, and the solve does not
// read as finished.
TEST(SolverContainer, AbortRequestStopsNewtonAtTheNextIteration)
{
    NonlinearProblem problem(LinearityType_Newton);
    problem.set(FieldInfo::NonlinearResidualNorm, 1e-12);
    problem.set(FieldInfo::NonlinearRelativeChangeOfSolutions, 1e-8);
    problem.set(FieldInfo::NewtonReuseJacobian, false);
    auto container = problem.container();
    struct AbortReset {
        ~AbortReset() { Zarvo2D::problem()->clearSolution(); }
    } abortReset;
    LogLines log;
    log.onMessage = [](const QString& message) {
        if (message.startsWith("Iteration: 1 "))
            Zarvo2D::problem()->doAbortSolve();
    };
    container->solve(nullptr);

    ASSERT_EQ(log.messages.size(), 2) << log.messages.join("\n").toStdString();
    EXPECT_TRUE(log.messages[1].startsWith("Solver (Newton): Iteration: 1 "));
}

// Picard hands its current iterate to the linear solver as the initial guess; through the solver
// program it reaches the in-process solution and leaves none of the exchange files, the initial
// vector's included.
TEST(SolverContainer, PicardThroughTheSolverProgramAgreesWithTheInProcessSolve)
{
    std::vector<std::vector<double>> solutions;
    for (Vosmek::MatrixSolverType matrixSolver : {Vosmek::SolverUMFPACK, Vosmek::SolverExternal}) {
        NonlinearProblem problem(LinearityType_Picard);
        problem.scene.field->setMatrixSolver(matrixSolver);
        problem.set(FieldInfo::NonlinearRelativeChangeOfSolutions, 1e-7);
        auto container = problem.container();
        const double* solution = container->solve(nullptr);
        solutions.emplace_back(solution, solution + problem.space->get_num_dofs());
    }
    ASSERT_EQ(solutions[0].size(), solutions[1].size());
    for (std::size_t i = 0; i < solutions[0].size(); i++)
        EXPECT_NEAR(solutions[0][i], solutions[1][i], 1e-8) << "coefficient " << i;
    EXPECT_EQ(QDir(cacheProblemDir()).entryList({"solver_*"}, QDir::Files), QStringList());
}
