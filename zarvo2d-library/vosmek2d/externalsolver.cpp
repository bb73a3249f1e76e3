/*
 * Runs one linear solve in three steps: writeSystem() exports the system, runProgram() waits in a
 * local event loop for an exit, an error or the timer, and readSolution() replaces the array sln.
 * A step that fails throws, and solve() calls cleanUp() on both the normal and the throwing path.
 * The subclass adds only the command line, which it builds from file names that solve() has to set
 * first. The time limit and the program folder are statics of this file, shared by all solver
 * objects.
 */
#include "vosmek2d/externalsolver.h"

#include "common/algebra/csc_matrix.h"
#include "common/algebra/matrix_export_format.h"
#include "common/algebra/simple_vector.h"
#include "common/exceptions.h"
#include "util/global.h"
#include "util/log.h"
#include "util/util.h"
#include "vosmek2d/problem.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <algorithm>

namespace
{

using Vosmek::Algebra::FormatBson;

// An hour: far beyond any solve the program is used for, short enough to end a hung run.
int s_timeLimit = 3600 * 1000;
// Empty stands for the application's own folder, which programFolder() then looks up at each call.
QString s_programFolder;

} // namespace

ZarvoExternalSolverExternal::ZarvoExternalSolverExternal(Vosmek::Algebra::CSCMatrix<double>* matrix,
                                                         Vosmek::Algebra::SimpleVector<double>* rhs)
    : QObject(), ExternalSolver<double>(matrix, rhs)
{
}

ZarvoExternalSolverExternal::~ZarvoExternalSolverExternal()
{
    // By the end of a solve cleanUp() has already deleted the process and nulled the pointer, and
    // deleting null does nothing.
    delete m_process;
}

void ZarvoExternalSolverExternal::setTimeLimit(int milliseconds)
{
    s_timeLimit = milliseconds;
}

int ZarvoExternalSolverExternal::timeLimit()
{
    return s_timeLimit;
}

int ZarvoExternalSolverExternal::get_matrix_size()
{
    return static_cast<int>(csc_matrix->get_size());
}

void ZarvoExternalSolverExternal::solve()
{
    solve(nullptr);
}

void ZarvoExternalSolverExternal::solve(double* initial)
{
    // Kept because writeSystem() and cleanUp() both test it: the initial file is written, and
    // later removed, only when a vector was given.
    m_initialVector = initial;
    const QString cache = cacheProblemDir();
    m_fileMatrix = QString("%1/solver_matrix").arg(cache);
    m_fileRhs = QString("%1/solver_rhs").arg(cache);
    m_fileInitial = QString("%1/solver_initial").arg(cache);
    m_fileSln = QString("%1/solver_sln").arg(cache);

    try {
        writeSystem();
        runProgram();
        readSolution();
    } catch (...) {
        cleanUp();
        throw;
    }
    cleanUp();
}

void ZarvoExternalSolverExternal::writeSystem()
{
    // Taken first, because the matrix may be freed at the end of this method while readSolution()
    // still needs the size to check the answer.
    m_size = static_cast<int>(csc_matrix->get_size());

    set_matrix_export_format(FormatBson);
    set_matrix_filename(m_fileMatrix.toStdString());
    set_matrix_varname("matrix");
    set_matrix_number_format("%g");
    set_rhs_export_format(FormatBson);
    set_rhs_filename(m_fileRhs.toStdString());
    set_rhs_varname("rhs");
    set_rhs_number_format("%g");

    // Both are written under their plain names whatever the dump settings say.
    const bool matrixOutput = matrix_output_on;
    const bool rhsOutput = rhs_output_on;
    // The previous switches are put back on the normal and on the throwing path; otherwise one
    // external solve would leave both outputs on for whatever uses this object next.
    matrix_output_on = rhs_output_on = true;
    try {
        process_matrix_output(csc_matrix);
        process_vector_output(simple_rhs);
        if (m_initialVector) {
            // The raw array carries no length, so the right-hand side supplies it; this must
            // happen before simple_rhs is freed below.
            Vosmek::Algebra::SimpleVector<double> initial(simple_rhs->get_size());
            initial.assign_from(m_initialVector);
            initial.export_to_file(m_fileInitial.toStdString(), "initial", FormatBson, "%lf");
        }
    } catch (...) {
        matrix_output_on = matrixOutput;
        rhs_output_on = rhsOutput;
        throw;
    }
    matrix_output_on = matrixOutput;
    rhs_output_on = rhsOutput;

    // The program holds its own copy; a steady linear system is not solved again with this one.
    const Problem* problem = Zarvo2D::problem();
    if (!problem->isTransient() && !problem->isNonlinear())
        csc_matrix->free();
    simple_rhs->free();
}

void ZarvoExternalSolverExternal::runProgram()
{
    const QString temp = tempProblemDir();
    m_outcome = Outcome::Running;
    m_exitCode = 0;
    m_process = new QProcess();
    m_process->setStandardOutputFile(temp + "/solver.out", QIODevice::Truncate);
    m_process->setStandardErrorFile(temp + "/solver.err", QIODevice::Truncate);

    QEventLoop loop;
    bool crashed = false;
    connect(m_process, &QProcess::errorOccurred, this,
            [this, &loop, &crashed](QProcess::ProcessError error) {
                processError(error);
                crashed = error == QProcess::Crashed;
                m_outcome = Outcome::Failed;
                loop.quit();
            });
    connect(m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this, &loop](int exitCode, QProcess::ExitStatus status) {
                // A crash is reported through errorOccurred as well.
                if (status == QProcess::NormalExit) {
                    processFinished(exitCode);
                    m_exitCode = exitCode;
                    // Only Running becomes Finished, so a failure reported earlier is not
                    // overwritten.
                    if (m_outcome == Outcome::Running)
                        m_outcome = Outcome::Finished;
                } else {
                    m_outcome = Outcome::Failed;
                }
                loop.quit();
            });
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    connect(&timer, &QTimer::timeout, &loop, [&timedOut, &loop] {
        timedOut = true;
        loop.quit();
    });

    // Builds m_command, which must be complete before it is split.
    setSolverCommand();
    // Splitting honours double quotes, so a folder with a space stays one argument: "/a
    // b/matrunner" -o mumps gives the program /a b/matrunner and the arguments -o and mumps.
    QStringList arguments = QProcess::splitCommand(m_command);
    const QString program = arguments.isEmpty() ? QString() : arguments.takeFirst();
    timer.start(s_timeLimit);
    // When start() reports a failure at once, the handler's quit() comes before exec() and has no
    // effect; the loop is therefore entered only while the outcome is still Running.
    m_process->start(program, arguments, QIODevice::ReadWrite);
    // A program that cannot be started may have said so already.
    if (m_outcome == Outcome::Running)
        loop.exec();
    timer.stop();
    // Both handlers hold references to locals of this method, and a later kill() would report the
    // ended program through them.
    m_process->disconnect(this);

    // The message shows whole seconds: a limit of 90500 ms reads as 90 s.
    if (timedOut) {
        m_process->kill();
        m_process->waitForFinished(-1);
        throw Vosmek::Exceptions::LinearMatrixSolverException(
            "External solver did not finish within %d s.", s_timeLimit / 1000);
    }
    // A crash leaves the outcome at Failed too, so it is told apart first; with the tests swapped
    // it would be reported as a failed start.
    if (m_outcome == Outcome::Failed && crashed)
        throw Vosmek::Exceptions::LinearMatrixSolverException("External solver crashed (%s).",
                                                              m_command.toStdString().c_str());
    if (m_outcome == Outcome::Failed)
        throw Vosmek::Exceptions::LinearMatrixSolverException(
            "Could not start external solver (%s).", m_command.toStdString().c_str());
    if (m_exitCode != 0)
        throw Vosmek::Exceptions::LinearMatrixSolverException(
            "External solver failed with exit code %d.", m_exitCode);
}

void ZarvoExternalSolverExternal::readSolution()
{
    Vosmek::Algebra::SimpleVector<double> solution;
    solution.import_from_file(m_fileSln.toStdString(), "sln", FormatBson);
    // Checked before sln is touched, so an answer of the wrong length leaves the previous array in
    // place.
    if (static_cast<int>(solution.get_size()) != m_size)
        throw Vosmek::Exceptions::LinearMatrixSolverException(
            "The external solver's solution has %u entries instead of %d.", solution.get_size(),
            m_size);
    delete[] sln;
    sln = new double[solution.get_size()];
    std::copy(solution.get_c_array(), solution.get_c_array() + solution.get_size(), sln);
}

void ZarvoExternalSolverExternal::cleanUp()
{
    if (m_initialVector)
        QFile::remove(m_fileInitial);
    QFile::remove(m_fileMatrix);
    QFile::remove(m_fileRhs);
    QFile::remove(m_fileSln);
    const QString temp = tempProblemDir();
    QFile::remove(temp + "/solver.out");
    QFile::remove(temp + "/solver.err");
    // Null when writeSystem() threw, since the process is created only in runProgram().
    if (m_process) {
        m_process->disconnect(this);
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished(-1);
        }
        delete m_process;
        m_process = nullptr;
    }
}

void ZarvoExternalSolverExternal::processError(QProcess::ProcessError)
{
    Zarvo2D::log()->printError(tr("Solver"), tr("Could not start external solver"));
    m_process->kill();
}

void ZarvoExternalSolverExternal::processFinished(int exitCode)
{
    // The output has to reach the log here, while the program's end is being handled, because
    // cleanUp() later removes both files.
    const QString temp = tempProblemDir();
    if (get_verbose_output())
        Zarvo2D::log()->printError(tr("External solver"),
                                   "\n" + readFileContent(temp + "/solver.out") + "\n");
    if (exitCode != 0)
        Zarvo2D::log()->printError(tr("External solver"),
                                   "\n" + readFileContent(temp + "/solver.err") + "\n");
}

void ZarvoExternalSolverMUMPS::setProgramFolder(const QString& folder)
{
    s_programFolder = folder;
}

QString ZarvoExternalSolverMUMPS::programFolder()
{
    return s_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : s_programFolder;
}

void ZarvoExternalSolverMUMPS::setSolverCommand()
{
    // One arg() call with several texts fills all places in a single pass, so a path that itself
    // contains something like %2 is left alone; chained calls would replace it.
    m_command = QString("\"%1/matrunner\" -o mumps -m \"%2\" -r \"%3\" -s \"%4\"")
                    .arg(programFolder(), m_fileMatrix, m_fileRhs, m_fileSln);
}

std::unique_ptr<Vosmek::Solvers::ExternalSolver<double>>
createExternalSolverMUMPS(Vosmek::Algebra::CSCMatrix<double>* matrix,
                          Vosmek::Algebra::SimpleVector<double>* rhs)
{
    return std::make_unique<ZarvoExternalSolverMUMPS>(matrix, rhs);
}
