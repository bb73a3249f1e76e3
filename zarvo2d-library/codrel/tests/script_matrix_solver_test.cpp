// The matrix solver of a field from a script reads what the solve uses: "automatic" where the
// field names none (the solve picks the fastest direct solver that is right for the matrix),
// the named key otherwise. Writing back what was read changes nothing, through a solve and
// through the problem file. The field is the uniform magnetic field of A = -B x, whose energy
// B^2 / (2 mu0) times the area is the closed form the solves meet.
#include "script_environment.h"
#include "uniform_field_script.h"
#include "util/log.h"
#include "vosmek2d/field.h"
#include "vosmek2d/matrix_solver_naming.h"
#include "vosmek2d/problem.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <cmath>

namespace
{

// The linear solver each solve announces in the log.
class SolverLines
{
public:
    SolverLines()
    {
        m_connection = QObject::connect(Zarvo2D::log(), &Log::debugMsg,
                                        [this](const QString&, const QString& text) {
                                            if (text.startsWith("Linear solver: "))
                                                lines << text.mid(15);
                                        });
    }
    ~SolverLines() { QObject::disconnect(m_connection); }
    QStringList lines;

private:
    QMetaObject::Connection m_connection;
};

class ScriptMatrixSolver : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(py(uniformFieldScript), "None"); }
    void TearDown() override { py("zarvo2d.problem(clear = True)"); }

    // Solves and checks the energy against B^2 / (2 mu0) over the square; returns the solver
    // the solve announced.
    static QString solve()
    {
        SolverLines solver;
        EXPECT_EQ(py("problem.solve()"), "None");
        const double mu0 = 4e-7 * M_PI, B = 0.01, area = 0.004 * 0.004;
        const double closed = B * B / (2 * mu0) * area;
        EXPECT_NEAR(pyNumber("m.volume_integrals()['Wm']"), closed, 1e-9 * closed);
        return solver.lines.join(" | ");
    }
};

} // namespace

TEST_F(ScriptMatrixSolver, ReadsWhatTheSolveUsesAndAnUnchangedValueChangesNothing)
{
    const QString automatic = "CHOLMOD / UMFPACK / MUMPS";
    FieldInfo* field = Zarvo2D::problem()->fieldInfo("magnetic");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(pyValue("m.matrix_solver"), "'automatic'");
    EXPECT_EQ(solve(), automatic);

    // What was read, written back: still the automatic choice, in the field and in the solve.
    ASSERT_EQ(py("m.matrix_solver = m.matrix_solver"), "None");
    EXPECT_EQ(pyValue("m.matrix_solver"), "'automatic'");
    EXPECT_FALSE(isMatrixSolverNamed(field));
    EXPECT_EQ(solve(), automatic);

    // A named solver is what the solve takes; writing it again changes nothing either, and
    // "automatic" gives the choice back.
    ASSERT_EQ(py("m.matrix_solver = 'mumps'"), "None");
    EXPECT_EQ(pyValue("m.matrix_solver"), "'mumps'");
    EXPECT_EQ(solve(), "MUMPS");
    ASSERT_EQ(py("m.matrix_solver = 'umfpack'\nm.matrix_solver = m.matrix_solver"), "None");
    EXPECT_EQ(pyValue("m.matrix_solver"), "'umfpack'");
    EXPECT_EQ(solve(), "UMFPACK");
    ASSERT_EQ(py("m.matrix_solver = 'automatic'"), "None");
    EXPECT_EQ(pyValue("m.matrix_solver"), "'automatic'");
    EXPECT_EQ(solve(), automatic);

    EXPECT_EQ(py("m.matrix_solver = 'cholmod'"),
              "ValueError: Invalid argument. Valid keys: automatic, umfpack, "
              "paralution_iterative, paralution_amg, mumps, external, empty");
    EXPECT_EQ(pyValue("m.matrix_solver"), "'automatic'");
}

// Through the file: a field that names no solver is saved without one and opens as
// "automatic"; one written back unchanged is saved the same; a named one reads back named.
TEST_F(ScriptMatrixSolver, TheProblemFileKeepsTheChoice)
{
    QTemporaryDir dir;
    const auto saved = [&dir](const std::string& statements, const std::string& name) {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        EXPECT_EQ(py(statements + "\nzarvo2d.save_file('" + path + "')"), "None");
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_EQ(py("zarvo2d.open_file('" + path + "')\nm = zarvo2d.field('magnetic')"), "None");
        return text;
    };
    EXPECT_FALSE(
        saved("m.matrix_solver = m.matrix_solver", "unchanged.z2d").contains("matrix_solver="));
    EXPECT_EQ(pyValue("m.matrix_solver"), "'automatic'");
    EXPECT_TRUE(
        saved("m.matrix_solver = 'umfpack'", "named.z2d").contains("matrix_solver=\"umfpack\""));
    EXPECT_EQ(pyValue("m.matrix_solver"), "'umfpack'");
    EXPECT_EQ(solve(), "UMFPACK");
}
