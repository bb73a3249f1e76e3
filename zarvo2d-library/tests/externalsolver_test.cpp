// The external solver link: the conduction bar of the test plug-in solved by the solver program
// in a process of its own gives the in-process MUMPS solution and leaves no exchange files;
// a program that is missing, hangs, fails or writes nothing fails the solve with a clear error
// and leaves no files either.
#include "app_environment.h"
#include "common/exceptions.h"
#include "conduction_scene.h"
#include "function/solution.h"
#include "space/space_h1.h"
#include "util/log.h"
#include "util/util.h"
#include "vosmek2d/block.h"
#include "vosmek2d/externalsolver.h"
#include "vosmek2d/solvercontainer.h"
#include "vosmek2d/weakform_zarvo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

using namespace Vosmek::Vosmek2D;

namespace
{

/// The coefficients of the bar (conductivities 2 and 1, refined twice, order 3) solved with the
/// given matrix solver, as often as asked with the same spaces.
std::vector<double> solveBar(Vosmek::MatrixSolverType matrixSolver, int solves = 1)
{
    ConductionScene scene;
    scene.labels[1] = scene.makeMaterial("second", {{"conduction_lambda", 1.0}});
    scene.linkScene();
    scene.field->setMatrixSolver(matrixSolver);
    scene.field->setInitialMesh(ConductionScene::barMesh(/* refinements = */ 2));
    scene.problem()->createStructure();
    Block* block = scene.problem()->blocks().first();
    block->createBoundaryConditions();
    block->weakForm()->updateExtField();
    auto space = std::make_shared<H1Space<double>>(scene.field->initialMesh(), block->bcs()[0], 3);

    auto container = createSolverContainer(block);
    container->setWeakForm(block->weakForm());
    container->settableSpaces()->set_space(space);
    const double* solution = nullptr;
    for (int k = 0; k < solves; k++)
        solution = container->solve(nullptr);
    return std::vector<double>(solution, solution + space->get_num_dofs());
}

/// The exchange and output files of the link that exist now.
QStringList leftovers()
{
    QStringList found;
    const QDir cache(cacheProblemDir());
    for (const QString& name : cache.entryList({"solver_*"}, QDir::Files))
        found.append(cache.filePath(name));
    const QDir temp(tempProblemDir());
    for (const QString& name : temp.entryList({"solver.out", "solver.err"}, QDir::Files))
        found.append(temp.filePath(name));
    return found;
}

/// A stand-in for the solver program: a shell script "matrunner" in a folder of its own whose
/// name has a blank.
class FakeProgram
{
public:
    explicit FakeProgram(const QByteArray& script)
    {
        QDir(m_dir.path()).mkdir("solver folder");
        m_folder = m_dir.path() + "/solver folder";
        if (script.isEmpty())
            return;
        QFile file(m_folder + "/matrunner");
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + script + "\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString folder() const { return m_folder; }

private:
    QTemporaryDir m_dir;
    QString m_folder;
};

/// Points the link at a program folder and sets its time limit for the scope.
class ProgramScope
{
public:
    ProgramScope(const QString& folder, int timeLimit)
        : m_timeLimit(ZarvoExternalSolverExternal::timeLimit())
    {
        ZarvoExternalSolverMUMPS::setProgramFolder(folder);
        ZarvoExternalSolverExternal::setTimeLimit(timeLimit);
    }
    ~ProgramScope()
    {
        ZarvoExternalSolverMUMPS::setProgramFolder(QString());
        ZarvoExternalSolverExternal::setTimeLimit(m_timeLimit);
    }

private:
    int m_timeLimit;
};

} // namespace

TEST(ExternalSolver, GivesTheInProcessMumpsSolutionAndLeavesNoFiles)
{
    const std::vector<double> mumps = solveBar(Vosmek::SolverMUMPS);
    ASSERT_GT(mumps.size(), 20u);
    for (const QString& folder : {QString(), QString("link")}) {
        SCOPED_TRACE(folder.isEmpty() ? "the application's folder" : "a folder with a blank");
        // The real program reached through a folder whose name has a blank.
        FakeProgram linked("exec \"" + QCoreApplication::applicationDirPath().toUtf8() +
                           "/matrunner\" \"$@\"");
        ProgramScope scope(folder.isEmpty() ? QString() : linked.folder(), 60000);

        // The second solve assembles the same system again.
        const std::vector<double> external = solveBar(Vosmek::SolverExternal, /* solves = */ 2);
        ASSERT_EQ(external.size(), mumps.size());
        for (std::size_t i = 0; i < mumps.size(); i++)
            EXPECT_NEAR(external[i], mumps[i], 1e-10) << "coefficient " << i;
        EXPECT_EQ(leftovers(), QStringList());
    }
}

TEST(ExternalSolver, FailingProgramsFailTheSolveAndLeaveNoFiles)
{
    struct Case {
        const char* name;
        QByteArray script;
        const char* failure;
        const char* logLine;
    };
    const Case cases[] = {
        {"missing", "", "Could not start external solver",
         "Solver: Could not start external solver"},
        {"hanging", "exec sleep 30", "External solver did not finish within 1 s.", nullptr},
        {"exit code 3", "echo 'LU factorization could not be completed.' >&2\nexit 3",
         "External solver failed with exit code 3.",
         "External solver: \nLU factorization could not be completed.\n\n"},
        {"no solution written", "exit 0", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeProgram program(c.script);
        ProgramScope scope(program.folder(), 1000);
        QStringList errors;
        QObject context;
        QObject::connect(Zarvo2D::log(), &Log::errorMsg, &context,
                         [&errors](const QString& module, const QString& message) {
                             errors.append(module + ": " + message);
                         });

        std::string failure = "no failure";
        try {
            solveBar(Vosmek::SolverExternal);
        } catch (const Vosmek::Exceptions::Exception& e) {
            failure = e.message();
        }
        EXPECT_NE(failure, "no failure");
        EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
        if (c.logLine) {
            EXPECT_TRUE(errors.contains(c.logLine)) << errors.join(" | ").toStdString();
        }
        EXPECT_EQ(leftovers(), QStringList());
    }
}
