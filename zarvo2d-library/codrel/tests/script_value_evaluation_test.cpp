// Values from problem files and scripts are expressions, never programs: what a hostile file
// carries in a value is refused at opening, at once, and runs nothing; a file's start-up script
// runs only where the user agrees (once per script), or where the user's own script opens it.
#include "codrel/pythonengine_zarvo.h"
#include "gui/startupscriptquestion.h"
#include "scene.h"
#include "script_environment.h"
#include "util/global.h"
#include "value.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_setting.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

namespace
{

QString capacitorExample()
{
    return QDir(ZARVO_TEST_PROBLEMS_DIR)
        .filePath("../../resources/examples/Electrostatic field/capacitor_dielectric.z2d");
}

// The capacitor example with the air's permittivity (and, given one, a start-up script) replaced,
// written into the folder. @return the file's path
QString capacitorWith(const QTemporaryDir& folder, const QString& permittivity,
                      const QString& startupScript = QString())
{
    QFile example(capacitorExample());
    EXPECT_TRUE(example.open(QIODevice::ReadOnly)) << capacitorExample().toStdString();
    QString text = QString::fromUtf8(example.readAll());
    const QString air = R"(<material_type key="electrostatic_permittivity" value="1"/>)";
    EXPECT_TRUE(text.contains(air));
    text.replace(air, QString(R"(<material_type key="electrostatic_permittivity" value="%1"/>)")
                          .arg(permittivity.toHtmlEscaped()));
    if (!startupScript.isNull()) {
        EXPECT_TRUE(text.contains("<config/>"));
        text.replace("<config/>",
                     QString(R"(<config><item key="Problem_StartupScript" value="%1"/></config>)")
                         .arg(startupScript.toHtmlEscaped().replace("\n", "&#10;")));
    }
    const QString path = folder.filePath("capacitor.z2d");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    return path;
}

std::string literal(const QString& path)
{
    return "r'" + path.toStdString() + "'";
}

class ValueEvaluation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Where a value that writes would write: its own folder, looked for afterwards.
        ASSERT_EQ(py("import os\nos.environ['TMPDIR'] = " + literal(folder.path())), "None");
    }
    void TearDown() override
    {
        ScriptEnvironment::engine()->setStartupScriptQuery({});
        py("zarvo2d.problem(clear = True)");
    }
    QString written() const { return folder.filePath("written_by_problem_file.txt"); }

    QTemporaryDir folder;
};

struct HostileValue {
    const char* name;
    const char* text;
    const char* reason;
};

class HostileProblemFile : public ValueEvaluation,
                           public ::testing::WithParamInterface<HostileValue>
{
};

// Opened by a script and by the reader the window uses: refused within a second, naming the
// value and why, and nothing written; the document is left empty.
TEST_P(HostileProblemFile, IsRefusedAtOnceAndRunsNothing)
{
    const QString path = capacitorWith(folder, GetParam().text);

    QElapsedTimer clock;
    clock.start();
    const std::string opened = py("zarvo2d.open_file(" + literal(path) + ")");
    EXPECT_LT(clock.elapsed(), 1000) << opened;
    EXPECT_EQ(opened.rfind("RuntimeError: ", 0), 0u) << opened;
    EXPECT_NE(opened.find("electrostatic_permittivity"), std::string::npos) << opened;
    EXPECT_NE(opened.find(GetParam().reason), std::string::npos) << opened;

    clock.restart();
    try {
        Zarvo2D::scene()->readFromFileChecked(path);
        ADD_FAILURE() << "the file was opened";
    } catch (const ZarvoException& e) {
        EXPECT_TRUE(e.toString().contains(QString::fromUtf8(GetParam().text).left(20)))
            << e.toString().toStdString();
        EXPECT_TRUE(e.toString().contains(GetParam().reason)) << e.toString().toStdString();
    }
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_FALSE(QFile::exists(written()));
    EXPECT_EQ(Zarvo2D::scene()->nodes->count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Values, HostileProblemFile,
    ::testing::Values(HostileValue{"WritesAFile",
                                   "(open(__import__('os').environ['TMPDIR'] + "
                                   "'/written_by_problem_file.txt', 'w').write('x'), 1)[1]",
                                   "names '__import__'"},
                      HostileValue{"NeverEnds", "any(iter(int, 1)) or 1",
                                   "name 'any' is not defined"},
                      HostileValue{"CallsAMethod", "(1.5).hex() and 1", "it calls '1.5.hex'"},
                      HostileValue{"HugePower", "9**9**9**9", "OverflowError"}),
    [](const auto& info) { return std::string(info.param.name); });

// What a value may be: numbers, arithmetic, comparisons, the functions of the help, the time and
// the coordinates; and what it may not, each refused with its reason.
TEST_F(ValueEvaluation, TheEvaluatorTakesExpressionsAndRefusesTheRest)
{
    struct Case {
        const char* text;
        double number;      // NaN: refused
        const char* reason; // part of the refusal
    };
    const double refused = std::nan("");
    const Case cases[] = {
        {"2 * (3 + 4) - 1 / 4", 13.75, ""},
        {"sqrt(16) + sin(pi / 2) + exp(0) + log(e) + max(1, 2) + abs(-1)", 10.0, ""},
        {"1 if 2 > 1 and not 0 else 5", 1.0, ""},
        {"True + 1", 2.0, ""},
        {"10 ** 400", refused, "OverflowError"},
        {"'text'", refused, "no number"},
        {"[1, 2][0]", refused, "a subscript"},
        {"(lambda: 1)()", refused, "a lambda"},
        {"x.__class__", refused, "attribute '__class__'"},
        {"__builtins__", refused, "names '__builtins__'"},
        {"min(1, key = abs)", refused, "keyword arguments"},
        {"globals()", refused, "name 'globals' is not defined"},
        {"1 << 4", refused, "operator LShift"},
        {"[i for i in range(9)]", refused, "a comprehension"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Value value{QString(c.text)};
        if (std::isnan(c.number)) {
            EXPECT_FALSE(value.isEvaluated());
            EXPECT_TRUE(value.evaluationError().contains(c.reason))
                << value.evaluationError().toStdString();
        } else {
            ASSERT_TRUE(value.isEvaluated()) << value.evaluationError().toStdString();
            EXPECT_DOUBLE_EQ(value.number(), c.number);
        }
    }
}

// A start-up script's function that never ends is stopped by the time limit, and the value is
// refused at once after; the start-up script's own functions may be called, nothing else.
TEST_F(ValueEvaluation, StartupFunctionsRunUnderATimeLimit)
{
    Zarvo2D::problem()->setting()->setValue(ProblemSetting::Problem_StartupScript,
                                            QString("def slow(x):\n"
                                                    "    while True:\n"
                                                    "        pass\n"
                                                    "def double(x):\n"
                                                    "    return 2 * x\n"
                                                    "import os\n"));
    EXPECT_DOUBLE_EQ(Value(QString("double(3)")).number(), 6.0);
    EXPECT_FALSE(Value(QString("os.getpid()")).isEvaluated());

    QElapsedTimer clock;
    clock.start();
    const Value slow(QString("slow(1)"));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_FALSE(slow.isEvaluated());
    EXPECT_TRUE(slow.evaluationError().contains("took longer than 0.5 s"))
        << slow.evaluationError().toStdString();
    clock.restart();
    const Value copy(slow);
    EXPECT_LT(clock.elapsed(), 100);
    Zarvo2D::problem()->setting()->setValue(ProblemSetting::Problem_StartupScript, QString());
}

// A file's start-up script: asked about when the window opens the file (not run on a refusal:
// the value that needs its names is refused, nothing is written), asked once when agreed to;
// not asked when the user's own script opens the file.
TEST_F(ValueEvaluation, AFilesStartupScriptRunsOnlyWhereTheUserAgrees)
{
    const QString path = capacitorWith(
        folder, "2 * a",
        "a = 1\nopen(__import__('os').environ['TMPDIR'] + '/written_by_problem_file.txt', "
        "'w').write('x')\n");
    int questions = 0;
    bool answer = false;
    ScriptEnvironment::engine()->setStartupScriptQuery(
        [&](const QString& fileName, const QString& script) {
            ++questions;
            EXPECT_EQ(fileName, path);
            EXPECT_TRUE(script.startsWith("a = 1\n"));
            return answer;
        });

    try {
        Zarvo2D::scene()->readFromFileChecked(path);
        ADD_FAILURE() << "the file was opened";
    } catch (const ZarvoException& e) {
        EXPECT_TRUE(e.toString().contains("name 'a' is not defined")) << e.toString().toStdString();
    }
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(QFile::exists(written()));
    // Neither before a script does the refused start-up script run.
    EXPECT_TRUE(ScriptEnvironment::engine()->runScript("b_after_refusal = 1"));
    EXPECT_FALSE(QFile::exists(written()));

    answer = true;
    ASSERT_NO_THROW(Zarvo2D::scene()->readFromFileChecked(path));
    EXPECT_EQ(questions, 2);
    EXPECT_TRUE(QFile::exists(written()));
    const SceneMaterial* air =
        Zarvo2D::scene()->labels->at(0)->marker(Zarvo2D::problem()->fieldInfo("electrostatic"));
    EXPECT_DOUBLE_EQ(air->value("electrostatic_permittivity")->number(), 2.0);
    answer = false;
    ASSERT_NO_THROW(Zarvo2D::scene()->readFromFileChecked(path));
    EXPECT_EQ(questions, 2);

    // The user's own script opens a file with another start-up script: no question.
    const QString other = capacitorWith(folder, "3 * c", "c = 1\n");
    ASSERT_TRUE(ScriptEnvironment::engine()->runScript(
        "import zarvo2d\nzarvo2d.open_file(" + QString::fromStdString(literal(other)) + ")"))
        << ScriptEnvironment::engine()->parseError().error().toStdString();
    EXPECT_EQ(questions, 2);
}

// The question itself: it names the file and shows the script; Run runs it, "Do not run" (the
// default) and Escape do not.
TEST_F(ValueEvaluation, TheQuestionRunsTheScriptOnlyByItsRunButton)
{
    const auto answer = [](const std::function<void(QMessageBox*)>& act) {
        QTimer::singleShot(0, [act] {
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget(); }, 5000));
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->objectName(), "startupScriptQuestion");
            EXPECT_TRUE(box->text().contains("'capacitor.z2d'")) << box->text().toStdString();
            EXPECT_EQ(box->detailedText(), "a = 1");
            act(box);
        });
        return StartupScriptQuestion::ask(nullptr, "/somewhere/capacitor.z2d", "a = 1");
    };
    EXPECT_TRUE(answer([](QMessageBox* box) {
        QTest::mouseClick(box->findChild<QPushButton*>("run"), Qt::LeftButton);
    }));
    EXPECT_FALSE(answer([](QMessageBox* box) {
        QTest::mouseClick(box->findChild<QPushButton*>("doNotRun"), Qt::LeftButton);
    }));
    EXPECT_FALSE(answer([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }));
    EXPECT_FALSE(answer([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }));
}

} // namespace
