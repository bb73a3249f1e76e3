#pragma once

#include "common/solvers/external_solver.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <memory>

/// A linear solver that hands the system to a separate program through files of the problem's
/// cache directory: the matrix ("solver_matrix"), the right-hand side ("solver_rhs") and, when
/// given, the initial vector ("solver_initial") in the engine's BSON format; the program writes
/// the solution ("solver_sln"), its output goes to "solver.out" and "solver.err" of the
/// temporary directory. The solving thread runs a local event loop while the program runs, so a
/// solve on the GUI thread keeps the window responsive. The fixed names allow one external solve
/// at a time per problem directory.
///
/// A solve leaves none of these files behind, whatever its outcome. The program must end within
/// the time limit and with exit code 0; otherwise the solve fails.
class ZarvoExternalSolverExternal : public QObject, public Vosmek::Solvers::ExternalSolver<double>
{
    Q_OBJECT

public:
    /// The engine's matrix and right-hand side, borrowed; no command yet.
    ZarvoExternalSolverExternal(Vosmek::Algebra::CSCMatrix<double>* matrix,
                                Vosmek::Algebra::SimpleVector<double>* rhs);
    ~ZarvoExternalSolverExternal() override;

    /// Builds the command line from the file names.
    virtual void setSolverCommand() = 0;

    /// Solves with no initial vector.
    void solve() override;
    /// Writes the system, runs the program, reads its solution into the solution array.
    /// @param initial the initial guess (matrix size entries), written for the program; or null
    /// @throws Vosmek::Exceptions::LinearMatrixSolverException when the program cannot be started,
    ///         crashes, exceeds the time limit or ends with an exit code other than 0 (its error
    ///         output is in the log under "External solver"); Vosmek::Exceptions::IOException and
    ///         the engine's other import failures when the solution file is missing or unreadable
    void solve(double* initial) override;
    int get_matrix_size() override;

    /// The longest time a program may take before it is killed and the solve fails; process-wide.
    static void setTimeLimit(int milliseconds);
    static int timeLimit();

protected slots:
    /// Logs "Could not start external solver" and kills the program.
    void processError(QProcess::ProcessError error);
    /// Logs the program's output when verbose and its error output when the exit code is not 0.
    void processFinished(int exitCode);

protected:
    QProcess* m_process = nullptr;
    QString m_command;
    QString m_fileMatrix;
    QString m_fileRhs;
    QString m_fileInitial;
    QString m_fileSln;
    const double* m_initialVector = nullptr;

private:
    /// Writes the exchange files and releases the memory the program does not need here.
    void writeSystem();
    /// Runs the program to its end, its failure or the time limit.
    /// @throws Vosmek::Exceptions::LinearMatrixSolverException unless it ended with exit code 0
    void runProgram();
    /// Reads the solution file into the solution array.
    void readSolution();
    /// Removes every exchange and output file and the process object.
    void cleanUp();

    /// What ended the wait for the program.
    enum class Outcome { Running, Finished, Failed };
    Outcome m_outcome = Outcome::Running;
    int m_exitCode = 0;
    /// The size of the system, known before the matrix is released.
    int m_size = 0;
};

/// The external link to the MUMPS method of the separate solver program matrunner.
class ZarvoExternalSolverMUMPS : public ZarvoExternalSolverExternal
{
public:
    using ZarvoExternalSolverExternal::ZarvoExternalSolverExternal;

    /// "<program folder>/matrunner" -o mumps -m "<matrix>" -r "<rhs>" -s "<solution>", every
    /// path in double quotes; the initial vector is not passed.
    void setSolverCommand() override;

    /// The folder of the program: the application's folder unless set (an empty text restores
    /// it); process-wide.
    static void setProgramFolder(const QString& folder);
    static QString programFolder();
};

/// The engine's creation hook of external solvers: a ZarvoExternalSolverMUMPS over the engine's
/// matrix and right-hand side, owned by the caller.
std::unique_ptr<Vosmek::Solvers::ExternalSolver<double>>
createExternalSolverMUMPS(Vosmek::Algebra::CSCMatrix<double>* matrix,
                          Vosmek::Algebra::SimpleVector<double>* rhs);
