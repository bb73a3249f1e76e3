// Problem files: a two-field document that reads back into the model and is rewritten byte for
// byte, saves that cannot be written, reads that fail and leave nothing half-read, and the
// upgrade of older files into a copy.
#include "loopsinfo.h"
#include "pythonengine.h"
#include "scene_fixture.h"
#include "util/log.h"
#include "util/problem_document.h"
#include "util/util.h"
#include "util/xml_document.h"
#include "vosmek2d/coupling.h"
#include "vosmek2d/matrix_solver_naming.h"
#include "vosmek2d/problem_setting.h"
#include "xml_limits.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace
{

const QString problemData = QStringLiteral(ZARVO_TEST_DATA "/problem");

QByteArray readAll(const QString& fileName)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(fileName);
    return file.readAll();
}

void writeAll(const QString& fileName, const QByteArray& text)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(fileName);
    file.write(text);
}

// The fixture's text with the schema location of this data folder, as the writer puts it.
QByteArray fixture(const QString& name)
{
    return readAll(problemData + "/" + name)
        .replace("SCHEMA", XmlDocument::schemaLocation(ProblemDocument::schemaFile).toUtf8());
}

// The fields alpha and beta (the test field plug-in) and the coupling of alpha into beta.
class ProblemFolder : public PluginDataFolder
{
public:
    ProblemFolder()
    {
        for (const QString id : {"alpha", "beta"})
            addPluginCopy(id);
        QFile source(ZARVO_TEST_DATA "/coupling/alpha-beta.xml");
        EXPECT_TRUE(source.open(QIODevice::ReadOnly));
        QFile coupling(path() + "/resources/couplings/alpha-beta.xml");
        EXPECT_TRUE(coupling.open(QIODevice::WriteOnly));
        coupling.write(source.readAll().replace("SCHEMA", XmlDocument::schemaDirectory().toUtf8() +
                                                              "/module_xml.xsd"));
        EXPECT_TRUE(QFile::copy(ZARVO_TEST_COUPLING_PLUGIN,
                                librariesFolder() + "/libzarvo2d_plugin_alpha-beta.so"));
    }
};

// Everything the log receives while alive, one "heading: message" line each, by kind.
class LogCapture
{
public:
    LogCapture()
        : messages(Zarvo2D::log(), &Log::messageMsg), errors(Zarvo2D::log(), &Log::errorMsg),
          warnings(Zarvo2D::log(), &Log::warningMsg)
    {
    }
    static QStringList lines(const QSignalSpy& spy)
    {
        QStringList result;
        for (const QList<QVariant>& call : spy)
            result << call[0].toString() + ": " + call[1].toString();
        return result;
    }
    QStringList messageLines() const { return lines(messages); }
    QStringList errorLines() const { return lines(errors); }
    QStringList warningLines() const { return lines(warnings); }

    QSignalSpy messages;
    QSignalSpy errors;
    QSignalSpy warnings;
};

// Writes fail beyond this many bytes while alive (also for privileged users, whom folder
// permissions do not stop).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_previous{};
    void (*m_handler)(int);
};

class ProblemFile : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        Zarvo2D::problem()->setDataDir(folder.path());
    }
    void TearDown() override
    {
        SceneTest::TearDown();
        Zarvo2D::problem()->setDataDir(QString());
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    QString problemFileName() const { return Zarvo2D::problem()->config()->fileName(); }

    // Writes the text into the test folder and opens it as the main window does.
    void open(const QString& name, const QByteArray& text)
    {
        writeAll(path(name), text);
        scene->readFromFile(path(name));
    }

    ProblemFolder folder;
    QTemporaryDir dir;
};

// ---------------------------------------------------------------------------------------------
// Reading and writing

TEST_F(ProblemFile, TwoFieldDocumentReadsIntoTheModelAndIsRewrittenByteForByte)
{
    LogCapture log;
    open("two.z2d", fixture("two_fields.z2d"));
    ASSERT_EQ(log.errorLines(), QStringList());
    EXPECT_EQ(problemFileName(), path("two.z2d"));

    // The start-up script ran before the values that use its variable.
    ASSERT_EQ(scene->nodes->count(), 4);
    EXPECT_EQ(scene->nodes->at(2)->pointValue().y().text(), "w / 2 + 0.5");
    EXPECT_EQ(scene->nodes->at(2)->point(), Point(1.0, 1.0));
    ASSERT_EQ(scene->edges->count(), 4);
    const SceneEdge* arc = scene->edges->at(1);
    EXPECT_EQ(arc->angleValue().text(), "45 * 2");
    EXPECT_DOUBLE_EQ(arc->angle(), 90.0);
    EXPECT_EQ(arc->segments(), 5);
    EXPECT_FALSE(arc->isCurvilinear());
    ASSERT_EQ(scene->labels->count(), 1);
    EXPECT_EQ(scene->labels->at(0)->area(), 0.05);

    FieldInfo* alpha = Zarvo2D::problem()->fieldInfo("alpha");
    FieldInfo* beta = Zarvo2D::problem()->fieldInfo("beta");
    ASSERT_TRUE(alpha && beta);
    EXPECT_EQ(alpha->linearityType(), LinearityType_Newton);
    EXPECT_EQ(alpha->adaptivityType(), AdaptivityType_None);
    EXPECT_EQ(alpha->matrixSolver(), Vosmek::SolverMUMPS);
    EXPECT_EQ(alpha->edgeRefinement(scene->edges->at(1)), 2);
    EXPECT_EQ(alpha->labelRefinement(scene->labels->at(0)), 1);
    EXPECT_EQ(alpha->labelPolynomialOrder(scene->labels->at(0)), 3);
    EXPECT_EQ(alpha->value(FieldInfo::AdaptivitySteps).toInt(), 5);

    EXPECT_EQ(scene->edges->at(0)->marker(alpha)->name(), "ground");
    EXPECT_EQ(scene->edges->at(2)->marker(alpha)->name(), "ground");
    EXPECT_EQ(arc->marker(alpha)->name(), "charge & \"flux\"");
    EXPECT_EQ(arc->marker(alpha)->value("poisson_flux")->number(), 2.0);
    EXPECT_TRUE(scene->edges->at(3)->marker(alpha)->isNone());
    EXPECT_TRUE(scene->edges->at(0)->marker(beta)->isNone());
    const SceneMaterial* iron = scene->labels->at(0)->marker(alpha);
    EXPECT_EQ(iron->name(), "Železo");
    EXPECT_EQ(iron->value("poisson_epsilon")->number(), 2.5);
    EXPECT_TRUE(iron->value("poisson_rho")->hasTable());
    EXPECT_EQ(scene->labels->at(0)->marker(beta)->name(), "air");

    CouplingInfo* coupling = Zarvo2D::problem()->couplingInfo(alpha, beta);
    ASSERT_NE(coupling, nullptr);
    EXPECT_EQ(coupling->couplingType(), CouplingType_None);
    EXPECT_EQ(Zarvo2D::problem()->setting()->value(ProblemSetting::Problem_StartupScript), "w = 1");
    EXPECT_EQ(Zarvo2D::problem()->setting()->value(ProblemSetting::View_SolidViewHide),
              (QStringList{"iron", "air"}));
    EXPECT_EQ(Zarvo2D::problem()->config()->value(ProblemConfig::TimeTotal).toDouble(), 0.1 + 0.2);

    QSignalSpy fileName(scene, &Scene::fileNameChanged);
    scene->writeToFile(path("again.z2d"), false);
    EXPECT_EQ(readAll(path("again.z2d")), fixture("two_fields.z2d"));
    ASSERT_EQ(fileName.count(), 1);
    EXPECT_EQ(fileName[0][0].toString(), path("again.z2d"));
    // Saving without remembering the folder keeps the problem's file name.
    EXPECT_EQ(problemFileName(), path("two.z2d"));

    scene->writeToFile(path("saved.z2d"), true);
    EXPECT_EQ(problemFileName(), path("saved.z2d"));
    EXPECT_EQ(QSettings().value("General/LastProblemDir").toString(), path("saved.z2d"));
}

TEST_F(ProblemFile, ASaveThatCannotBeWrittenKeepsTheOldFile)
{
    open("two.z2d", fixture("two_fields.z2d"));
    const QByteArray before = readAll(path("two.z2d"));
    scene->labels->at(0)->setArea(0.25);

    std::string failure = "no exception";
    {
        const FileSizeLimit limit(64);
        try {
            scene->writeToFile(path("two.z2d"), false);
        } catch (const ZarvoException& e) {
            failure = e.toString().toStdString();
        }
    }
    EXPECT_EQ(failure, "File '" + path("two.z2d").toStdString() + "' cannot be saved.");
    EXPECT_EQ(readAll(path("two.z2d")), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"two.z2d"});

    EXPECT_THROW(scene->writeToFile(path("missing/folder/two.z2d"), false), ZarvoException);
}

TEST_F(ProblemFile, TemporarySavesNeitherAnnounceNorRememberTheirName)
{
    node(0, 0);
    QSettings().remove("General/LastProblemDir");
    QSignalSpy fileName(scene, &Scene::fileNameChanged);
    scene->writeToFile(tempProblemFileName() + ".z2d", true);
    EXPECT_EQ(fileName.count(), 0);
    EXPECT_FALSE(QSettings().contains("General/LastProblemDir"));
    EXPECT_TRUE(problemFileName().isEmpty());
    QFile::remove(tempProblemFileName() + ".z2d");
}

// The copy that a solve writes to the temporary folder skips the wait for the disk, and is still
// replaced whole or not at all.
TEST_F(ProblemFile, TheTemporaryCopyIsReplacedWholeOrKept)
{
    node(0, 0);
    const QString copy = tempProblemFileName() + ".z2d";
    scene->writeToFile(copy, false);
    const QByteArray before = readAll(copy);
    node(1, 0);
    {
        const FileSizeLimit limit(64);
        EXPECT_THROW(scene->writeToFile(copy, false), ZarvoException);
    }
    EXPECT_EQ(readAll(copy), before);
    EXPECT_FALSE(QFile::exists(copy + ".part"));
    scene->writeToFile(copy, false);
    EXPECT_NE(readAll(copy), before);
    QFile::remove(copy);
}

// Opening a problem remembers its folder; opening one of the same folder again leaves the settings
// file as it is (rewriting it waits for the disk, twice, and for its lock).
TEST_F(ProblemFile, ReopeningAProblemLeavesTheSettingsFileAlone)
{
    open("two.z2d", fixture("two_fields.z2d"));
    EXPECT_EQ(QSettings().value("General/LastProblemDir").toString(), dir.path());
    const QString settingsFile = QSettings().fileName();
    struct stat first {
    };
    ASSERT_EQ(stat(QFile::encodeName(settingsFile).constData(), &first), 0);
    scene->readFromFile(path("two.z2d"));
    struct stat second {
    };
    ASSERT_EQ(stat(QFile::encodeName(settingsFile).constData(), &second), 0);
    EXPECT_EQ(second.st_ino, first.st_ino);
    EXPECT_EQ(second.st_mtim.tv_nsec, first.st_mtim.tv_nsec);
    EXPECT_EQ(second.st_mtim.tv_sec, first.st_mtim.tv_sec);
}

TEST_F(ProblemFile, WrittenMarkersSkipTypelessBoundariesAndDepartedItems)
{
    FieldInfo* field = addField("poisson");
    SceneEdge* kept = edge(Point(0, 0), Point(1, 0));
    SceneEdge* gone = edge(Point(1, 0), Point(1, 1));
    field->setEdgeRefinement(kept, 1);
    field->setEdgeRefinement(gone, 2);
    scene->edges->remove(gone);
    auto* typeless = new SceneBoundary(field, "nothing");
    scene->addBoundary(typeless);
    kept->addMarker(typeless);

    scene->writeToFile(path("p.z2d"), false);
    const QByteArray text = readAll(path("p.z2d"));
    EXPECT_FALSE(text.contains("nothing"));
    EXPECT_TRUE(text.contains("<refinement_edge refinement_edge_id=\"0\" "
                              "refinement_edge_number=\"1\"/>"));
    EXPECT_FALSE(text.contains("refinement_edge_number=\"2\""));

    scene->readFromFile(path("p.z2d"));
    ASSERT_EQ(scene->edges->count(), 1);
    EXPECT_TRUE(scene->edges->at(0)->marker("poisson")->isNone());
}

// ---------------------------------------------------------------------------------------------
// Reads that fail

struct BrokenFile {
    const char* what;
    const char* from;
    const char* to;
    const char* error; // the logged message (heading "Problem"), contained
};

class BrokenFiles : public ProblemFile, public ::testing::WithParamInterface<BrokenFile>
{
};

// Each fixture is opened over an existing document, which must not survive half-read.
TEST_P(BrokenFiles, LeaveAnEmptyDocumentWithoutAFileName)
{
    const BrokenFile c = GetParam();
    open("good.z2d", fixture("two_fields.z2d"));
    ASSERT_EQ(scene->nodes->count(), 4);

    QByteArray text = fixture("two_fields.z2d");
    ASSERT_TRUE(text.contains(c.from)) << c.from;
    text.replace(c.from, c.to);
    LogCapture log;
    QSignalSpy invalidated(scene, &Scene::invalidated);
    open("broken.z2d", text);

    // A plug-in that cannot be loaded says so under a heading of its own first.
    const QStringList errors = log.errorLines().filter(QRegularExpression("^Problem: "));
    ASSERT_EQ(errors.count(), 1) << qPrintable(log.errorLines().join("\n"));
    EXPECT_TRUE(errors[0].contains(c.error)) << qPrintable(errors[0]);
    EXPECT_EQ(scene->nodes->count(), 0);
    EXPECT_EQ(scene->edges->count(), 0);
    EXPECT_EQ(scene->labels->count(), 0);
    EXPECT_TRUE(Zarvo2D::problem()->fieldInfos().isEmpty());
    EXPECT_TRUE(problemFileName().isEmpty());
    EXPECT_TRUE(scene->materials->filter(QString("alpha")).isEmpty());

    // The scene announces changes again.
    invalidated.clear();
    node(5, 5);
    EXPECT_EQ(invalidated.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenFiles,
    ::testing::Values(
        BrokenFile{"undefined variable", "valuey=\"w / 2 + 0.5\"", "valuey=\"undefined_v\"",
                   "undefined_v"},
        BrokenFile{"edge of a missing node", "end=\"0\" id=\"3\"", "end=\"9\" id=\"3\"", "node 9"},
        BrokenFile{"boundary of a missing edge", "<boundary_edge id=\"2\"/>",
                   "<boundary_edge id=\"4\"/>", "edge 4"},
        BrokenFile{"material of a missing label", "<material_label id=\"0\"/>",
                   "<material_label id=\"-1\"/>", "label -1"},
        BrokenFile{"refinement of a missing edge", "refinement_edge_id=\"1\"",
                   "refinement_edge_id=\"12\"", "edge 12"},
        BrokenFile{"unknown boundary type", "type=\"poisson_flux\"", "type=\"poisson_wind\"",
                   "Boundary type poisson_wind not found."},
        BrokenFile{"field without a plug-in", "field_id=\"beta\"", "field_id=\"gamma\"", "gamma"},
        BrokenFile{"empty field id", "field_id=\"beta\"", "field_id=\"\"", "fieldId"},
        BrokenFile{"bad table", "$0,1;1,2", "$0,1;x", ""}),
    [](const ::testing::TestParamInfo<BrokenFile>& info) {
        std::string name = info.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST_F(ProblemFile, FilesThatAreNoProblemFilesChangeNothing)
{
    open("good.z2d", fixture("two_fields.z2d"));
    const QStringList before = snapshot();

    struct Case {
        const char* text;
        const char* thrown; // by readFromFile, empty when it is logged
        const char* logged;
    };
    for (const Case& c :
         {Case{"<document version=\"3.1\"><geometry>", "is not valid Zarvo2D data file.", ""},
          Case{"<problem:document xmlns:problem=\"XMLProblem\" version=\"3.1\"/>", "",
               "expected element not encountered: geometry"},
          Case{"<document version=\"3.1\"/>", "", "unexpected element"},
          Case{"<document version=\"1\"/>", "",
               "It is impossible to transform data file '%FILE': the element 'document' ending "
               "at line 1, column 23 gives the version '1', which is none of 2, 2.1, 3, 3.1, "
               "3.2."},
          // Other documents, or a document of no version, are no problem of any format.
          Case{"<node/>", "is not a problem file: its root element is 'node', not 'document'.", ""},
          Case{"<material name=\"Copper\"><properties/></material>",
               "its root element is 'material'", ""},
          Case{"<document><geometry/><problem/><config/></document>",
               "is not a problem file: its element 'document' has no version.", ""},
          Case{"<document version=\"three\"/>", "its version 'three' is no number.", ""}}) {
        LogCapture log;
        std::string thrown;
        try {
            open("bad.z2d", c.text);
        } catch (const ZarvoException& e) {
            thrown = e.toString().toStdString();
        }
        EXPECT_NE(thrown.find(c.thrown), std::string::npos) << c.text << ": " << thrown;
        if (*c.logged) {
            ASSERT_EQ(log.errorLines().count(), 1) << c.text;
            const QString logged = QString(c.logged).replace("%FILE", path("bad.z2d"));
            EXPECT_TRUE(log.errorLines()[0].contains(logged)) << qPrintable(log.errorLines()[0]);
        }
        EXPECT_EQ(snapshot(), before) << c.text;
        EXPECT_EQ(problemFileName(), path("good.z2d")) << c.text;
    }

    std::string missing;
    try {
        scene->readFromFile(path("missing.z2d"));
    } catch (const ZarvoException& e) {
        missing = e.toString().toStdString();
    }
    EXPECT_EQ(
        missing.rfind("File '" + path("missing.z2d").toStdString() + "' cannot be opened (", 0), 0u)
        << missing;
}

// Numbers that do not parse, or are not finite, are refused before anything changes; the
// bindings would read a malformed integer as whatever the memory held.
TEST_F(ProblemFile, NumbersThatAreNoFiniteNumbersChangeNothing)
{
    open("good.z2d", fixture("two_fields.z2d"));
    const QStringList before = snapshot();

    struct Case {
        const char* from;
        const char* to;
        const char* logged;
    };
    const char* edge = "<edge angle=\"0\" end=\"1\" id=\"0\" is_curvilinear=\"1\" segments=\"3\" "
                       "start=\"0\" valueangle=\"0\"/>";
    for (const Case& c :
         {Case{"segments=\"5\"", "segments=\"x\"", "'x' in the attribute segments of edge"},
          Case{"segments=\"5\"", "segments=\"4294967296\"", "no integer of its range"},
          Case{"area=\"0.05\"", "area=\"NaN\"", "'NaN' in the attribute area of label"},
          Case{"x=\"0.5\" y=\"0.5\"", "x=\"1e400\" y=\"0.5\"", "no finite number"},
          Case{"x=\"0.5\" y=\"0.5\"", "x=\"1e309\" y=\"0.5\"", "no finite number"},
          Case{edge, "<edge angle=\"INF\" end=\"1\" id=\"0\" start=\"0\"/>", "'INF'"},
          Case{"valuex=\"0.5\"", "valuex=\"1e400\"", "not a finite number"},
          Case{"valueangle=\"45 * 2\"", "valueangle=\"1e308*10 - 1e308*10\"",
               "not a finite number"}}) {
        QByteArray text = fixture("two_fields.z2d");
        ASSERT_TRUE(text.contains(c.from)) << c.from;
        text.replace(c.from, c.to);
        LogCapture log;
        open("bad.z2d", text);
        ASSERT_EQ(log.errorLines().count(), 1) << c.to;
        EXPECT_TRUE(log.errorLines()[0].contains(c.logged)) << qPrintable(log.errorLines()[0]);
        if (QByteArray(c.logged) != "not a finite number") {
            // Refused by the check before the tree is read: the document is as it was.
            EXPECT_EQ(snapshot(), before) << c.to;
            EXPECT_EQ(problemFileName(), path("good.z2d")) << c.to;
        }
    }
}

// A setting outside its range, or a text that is no number of its type, ends the opening with
// the setting, its text and its range: read as 0, a number of steps of NaN solved in one step, -1
// hung the solve, and a time method or order outside its table reached the user as an engine
// assertion with its source file. A value that is not finite, or that is no number at all, is
// refused naming the file, the material, the key and the value.
TEST_F(ProblemFile, ValuesAndSettingsOutsideTheirRangesAreRefusedWithTheRange)
{
    struct Case {
        const char* from;
        const char* to;
        const char* error; // the whole logged message after "Problem: "
    };
    const char* steps = "problem_key=\"TimeSteps\" problem_value=\"10\"";
    const char* total = "problem_key=\"TimeTotal\" problem_value=\"0.30000000000000004\"";
    const char* method = "problem_key=\"TimeMethod\" problem_value=\"2\"";
    const char* order = "problem_key=\"TimeOrder\" problem_value=\"2\"";
    const char* frequency = "problem_key=\"Frequency\" problem_value=\"50\"";
    const char* refinements = "field_key=\"SpaceNumberOfRefinements\" field_value=\"1\"";
    const char* epsilon = "key=\"poisson_epsilon\" value=\"1\"";
    const auto setting = [](const char* key, const char* value) {
        return QString("problem_key=\"%1\" problem_value=\"%2\"").arg(key, value).toStdString();
    };
    const auto field = [](const char* value) {
        return QString("field_key=\"SpaceNumberOfRefinements\" field_value=\"%1\"")
            .arg(value)
            .toStdString();
    };
    const auto material = [](const char* value) {
        return QString("key=\"poisson_epsilon\" value=\"%1\"").arg(value).toStdString();
    };
    // The field's settings as the fixture has them, and with another value.
    const auto fieldItem = [](const char* key, const char* value) {
        return QString("field_key=\"%1\" field_value=\"%2\"").arg(key, value).toStdString();
    };
    const auto viewItem = [](const char* key, const char* value) {
        return QString("key=\"%1\" value=\"%2\"").arg(key, value).toStdString();
    };
    const std::string cases[][3] = {
        // Solved before with their ranges unchecked, read as 0 or left to the engine's texts.
        {fieldItem("AdaptivityTolerance", "1"), fieldItem("AdaptivityTolerance", "-1"),
         "Setting 'AdaptivityTolerance' is -1; allowed: greater than 0."},
        {fieldItem("AdaptivityTolerance", "1"), fieldItem("AdaptivityTolerance", "0"),
         "Setting 'AdaptivityTolerance' is 0; allowed: greater than 0."},
        {fieldItem("AdaptivityThreshold", "0.6"), fieldItem("AdaptivityThreshold", "-1"),
         "Setting 'AdaptivityThreshold' is -1; allowed: 0.01 - 1."},
        {fieldItem("NonlinearDampingCoeff", "0.8"), fieldItem("NonlinearDampingCoeff", "-1"),
         "Setting 'NonlinearDampingCoeff' is -1; allowed: greater than 0 and at most 1."},
        {fieldItem("AdaptivityOrderIncrease", "1"), fieldItem("AdaptivityOrderIncrease", "0"),
         "Setting 'AdaptivityOrderIncrease' is 0; allowed: 1 - 10."},
        {fieldItem("AdaptivityUseAniso", "1"), fieldItem("AdaptivityUseAniso", "abc"),
         "Setting 'AdaptivityUseAniso' is 'abc', which is neither 0 nor 1."},
        {fieldItem("LinearSolverIterToleranceAbsolute", "1e-16"),
         fieldItem("LinearSolverIterToleranceAbsolute", "0"),
         "Setting 'LinearSolverIterToleranceAbsolute' is 0; allowed: greater than 0."},
        {frequency, setting("Frequency", "abc"),
         "Setting 'Frequency' is 'abc', which is not a finite number; allowed: greater than 0."},
        {total, setting("TimeTotal", "1e-300"),
         "Setting 'TimeTotal' is 1e-300; allowed: 1e-15 or more."},
        {"problem_key=\"TimeInitialStepSize\" problem_value=\"0\"",
         setting("TimeInitialStepSize", "1e-300"),
         "Setting 'TimeInitialStepSize' is 1e-300; allowed: 0, or 1e-15 or more."},
        {viewItem("View_ContoursCount", "15"), viewItem("View_ContoursCount", "0"),
         "Setting 'View_ContoursCount' is 0; allowed: 1 - 100."},
        {viewItem("View_GridStep", "0.05"), viewItem("View_GridStep", "-1"),
         "Setting 'View_GridStep' is -1; allowed: greater than 0."},
        {steps, setting("TimeSteps", "-1"), "Setting 'TimeSteps' is -1; allowed: 1 - 10000."},
        {steps, setting("TimeSteps", "0"), "Setting 'TimeSteps' is 0; allowed: 1 - 10000."},
        {steps, setting("TimeSteps", "nan"),
         "Setting 'TimeSteps' is 'nan', which is not an integer; allowed: 1 - 10000."},
        {steps, setting("TimeSteps", "1e400"),
         "Setting 'TimeSteps' is '1e400', which is not an integer; allowed: 1 - 10000."},
        {total, setting("TimeTotal", "-inf"),
         "Setting 'TimeTotal' is '-inf', which is not a finite number; allowed: 1e-15 or more."},
        {total, setting("TimeTotal", "-1e300"),
         "Setting 'TimeTotal' is -1e+300; allowed: 1e-15 or more."},
        {method, setting("TimeMethod", "-1"), "Setting 'TimeMethod' is -1; allowed: 0 - 2."},
        {method, setting("TimeMethod", "NaN"),
         "Setting 'TimeMethod' is 'NaN', which is not an integer; allowed: 0 - 2."},
        {order, setting("TimeOrder", "7"), "Setting 'TimeOrder' is 7; allowed: 1 - 3."},
        {frequency, setting("Frequency", "-1"),
         "Setting 'Frequency' is -1; allowed: greater than 0."},
        {refinements, field("-1"), "Setting 'SpaceNumberOfRefinements' is -1; allowed: 0 - 5."},
        {refinements, field("1e300"),
         "Setting 'SpaceNumberOfRefinements' is '1e300', which is not an integer; allowed: 0 - 5."},
        {refinements, field("inf"),
         "Setting 'SpaceNumberOfRefinements' is 'inf', which is not an integer; allowed: 0 - 5."},
        {epsilon, material("1e400"),
         "Material 'air' of field 'beta': value inf of 'poisson_epsilon' is not a finite number."},
        {epsilon, material("1e308*10 - 1e308*10"),
         "Material 'air' of field 'beta': value nan of 'poisson_epsilon' is not a finite number."},
        // What is no expression of a number is refused with the evaluator's reason.
        {epsilon, material("1,5"),
         "File 'bad.z2d', material 'air' of field 'beta', key 'poisson_epsilon': value '1,5' must "
         "be a number or an expression giving one. ValueRefused: The value '1,5' is refused: a "
         "tuple is not allowed in a value."},
        {epsilon, material("None"),
         "File 'bad.z2d', material 'air' of field 'beta', key 'poisson_epsilon': value 'None' must "
         "be a number or an expression giving one. ValueRefused: The value 'None' is refused: it "
         "holds None, which is no number."},
        {epsilon, material("'abc'"),
         "File 'bad.z2d', material 'air' of field 'beta', key 'poisson_epsilon': value ''abc'' "
         "must be a number or an expression giving one. ValueRefused: The value ''abc'' is "
         "refused: it holds 'abc', which is no number."},
        {epsilon, material("[1]"),
         "File 'bad.z2d', material 'air' of field 'beta', key 'poisson_epsilon': value '[1]' must "
         "be a number or an expression giving one. ValueRefused: The value '[1]' is refused: a "
         "list is not allowed in a value."},
        {epsilon, material("1j"),
         "File 'bad.z2d', material 'air' of field 'beta', key 'poisson_epsilon': value '1j' must "
         "be a number or an expression giving one. ValueRefused: The value '1j' is refused: it "
         "holds 1j, which is no number."},
    };
    for (const auto& [from, to, error] : cases) {
        QByteArray text = fixture("two_fields.z2d");
        ASSERT_TRUE(text.contains(from.c_str())) << from;
        text.replace(from.c_str(), to.c_str());
        LogCapture log;
        open("bad.z2d", text);
        ASSERT_EQ(log.errorLines().count(), 1) << to;
        EXPECT_EQ(log.errorLines()[0].toStdString(), "Problem: " + error);
        EXPECT_TRUE(Zarvo2D::problem()->fieldInfos().isEmpty()) << to;
    }
}

// A problem that needs a field or a coupling whose definition file could not be read opened
// without it: the bus bar's heat was solved without its Joule losses, and the copy saved from it
// held no coupling.
TEST_F(ProblemFile, ADefinitionFileThatCannotBeReadRefusesTheProblemsThatNeedIt)
{
    const QString coupling = folder.path() + "/resources/couplings/alpha-beta.xml";
    writeAll(coupling, "<module:module xmlns:module=\"XMLModule\"><module:coupling>");
    LogCapture log;
    open("two.z2d", fixture("two_fields.z2d"));
    ASSERT_EQ(log.errorLines().count(), 1);
    const QString error = log.errorLines()[0];
    EXPECT_TRUE(error.startsWith("Problem: The problem couples field 'alpha' into field 'beta', "
                                 "but the definition file '" +
                                 coupling + "' of that coupling cannot be read: "))
        << qPrintable(error);
    EXPECT_TRUE(Zarvo2D::problem()->fieldInfos().isEmpty());
}

TEST(ProblemFileOfBrokenModule, IsRefusedNamingTheDefinitionFile)
{
    ProblemFolder folder;
    folder.writeModule("beta", "<module:module xmlns:module=\"XMLModule\"><module:field>");
    Zarvo2D::problem()->setDataDir(folder.path());
    QTemporaryDir dir;
    writeAll(dir.filePath("two.z2d"), fixture("two_fields.z2d"));
    LogCapture log;
    Zarvo2D::scene()->readFromFile(dir.filePath("two.z2d"));
    Zarvo2D::problem()->setDataDir(QString());
    ASSERT_EQ(log.errorLines().count(), 1);
    const QString error = log.errorLines()[0];
    EXPECT_TRUE(
        error.startsWith("Problem: The problem needs field 'beta', but its definition file '" +
                         folder.modulesFolder() + "/beta.xml' cannot be read: "))
        << qPrintable(error);
    EXPECT_TRUE(Zarvo2D::problem()->fieldInfos().isEmpty());
    Zarvo2D::scene()->clear();
}

// A material without a value of one of its field's quantities opened with 0 (a permittivity the
// solve refuses) and no word, and the copy saved from it was refused: the module's default is
// taken and the log says so; a key of no quantity is left out, also with a word.
TEST_F(ProblemFile, AMaterialLackingAQuantityTakesTheModulesDefault)
{
    const QByteArray epsilon = "<material_type key=\"poisson_epsilon\" value=\"w + 1.5\"/>";
    for (const char* replacement :
         {"", "<material_type key=\"poisson_epsilom\" value=\"w + 1.5\"/>"}) {
        SCOPED_TRACE(replacement);
        QByteArray text = fixture("two_fields.z2d");
        ASSERT_TRUE(text.contains(epsilon));
        text.replace(epsilon, replacement);
        LogCapture log;
        open("lacking.z2d", text);
        ASSERT_EQ(log.errorLines(), QStringList());
        QStringList expected;
        if (*replacement)
            expected << "Problem: Material 'Železo' of field 'alpha': 'poisson_epsilom' is no "
                        "quantity of the field and is left out.";
        expected << "Problem: Material 'Železo' of field 'alpha' has no value of "
                    "'poisson_epsilon'; the field's default 1.5 is used.";
        EXPECT_EQ(log.warningLines(), expected);
        const SceneMaterial* iron =
            scene->labels->at(0)->marker(Zarvo2D::problem()->fieldInfo("alpha"));
        // The material dialog's default, which a new material has too.
        EXPECT_EQ(iron->value("poisson_epsilon")->number(), 1.5);
        EXPECT_FALSE(iron->values().contains("poisson_epsilom"));

        // What is saved opens again as it was saved.
        scene->writeToFile(path("copy.z2d"), false);
        const QByteArray copy = readAll(path("copy.z2d"));
        EXPECT_FALSE(copy.contains("poisson_epsilom"));
        LogCapture again;
        open("copy.z2d", copy);
        EXPECT_EQ(again.errorLines(), QStringList());
        EXPECT_EQ(again.warningLines(), QStringList());
        scene->writeToFile(path("again.z2d"), false);
        EXPECT_EQ(readAll(path("again.z2d")), copy);
    }
}

// Segments beyond the editor's range would split a curved edge into millions of boundary pieces.
TEST_F(ProblemFile, HugeSegmentCountsLoadWithinBounds)
{
    QByteArray text = fixture("two_fields.z2d");
    text.replace("<edge angle=\"90\" end=\"2\" id=\"1\" is_curvilinear=\"0\" segments=\"5\" "
                 "start=\"1\" valueangle=\"45 * 2\"/>",
                 "<edge angle=\"90\" end=\"2\" id=\"1\" segments=\"2000000000\" start=\"1\"/>");
    text.replace("end=\"3\" id=\"2\" is_curvilinear=\"1\" segments=\"3\"",
                 "end=\"3\" id=\"2\" is_curvilinear=\"1\" segments=\"-7\"");
    LogCapture log;
    open("p.z2d", text);
    EXPECT_EQ(log.errorLines(), QStringList());
    ASSERT_EQ(scene->edges->count(), 4);
    EXPECT_EQ(scene->edges->at(1)->segments(), SceneEdge::maximumSegments);
    EXPECT_EQ(scene->edges->at(2)->segments(), SceneEdge::minimumSegments);
}

// An angle reads by one rule whether the file gives its text or only its number, so that what
// opens is saved with an angle that opens again: a negative angle is a straight edge, an arc of a
// full turn or more is refused (an angle of 1e17 degrees used to loop the loop search for good).
TEST_F(ProblemFile, EdgeAnglesOpenAgainAfterASave)
{
    const QByteArray arc = "<edge angle=\"90\" end=\"2\" id=\"1\" is_curvilinear=\"0\" "
                           "segments=\"5\" start=\"1\" valueangle=\"45 * 2\"/>";
    struct Case {
        const char* edge;
        double angle; // read; negative when refused
    };
    for (const Case& c :
         {Case{"<edge angle=\"1e30\" end=\"2\" id=\"1\" start=\"1\"/>", -1.0},
          Case{"<edge angle=\"1e17\" end=\"2\" id=\"1\" start=\"1\"/>", -1.0},
          Case{"<edge angle=\"360\" end=\"2\" id=\"1\" start=\"1\"/>", -1.0},
          Case{"<edge angle=\"0\" end=\"2\" id=\"1\" start=\"1\" valueangle=\"1e30\"/>", -1.0},
          Case{"<edge angle=\"359.5\" end=\"2\" id=\"1\" start=\"1\"/>", 359.5},
          Case{"<edge angle=\"-15\" end=\"2\" id=\"1\" start=\"1\"/>", 0.0},
          Case{"<edge angle=\"0\" end=\"2\" id=\"1\" start=\"1\" valueangle=\"-15\"/>", 0.0}}) {
        SCOPED_TRACE(c.edge);
        QByteArray text = fixture("two_fields.z2d");
        ASSERT_TRUE(text.contains(arc));
        text.replace(arc, c.edge);
        LogCapture log;
        open("p.z2d", text);
        if (c.angle < 0.0) {
            ASSERT_EQ(log.errorLines().count(), 1);
            EXPECT_TRUE(log.errorLines()[0].contains("an arc spans less than 360 deg."))
                << qPrintable(log.errorLines()[0]);
            EXPECT_EQ(scene->edges->count(), 0);
            continue;
        }
        ASSERT_EQ(log.errorLines(), QStringList());
        ASSERT_EQ(scene->edges->count(), 4);
        EXPECT_EQ(scene->edges->at(1)->angle(), c.angle);

        scene->writeToFile(path("saved.z2d"), false);
        LogCapture again;
        scene->readFromFile(path("saved.z2d"));
        EXPECT_EQ(again.errorLines(), QStringList());
        ASSERT_EQ(scene->edges->count(), 4);
        EXPECT_EQ(scene->edges->at(1)->angle(), c.angle);
    }
}

// A coupling type the program does not know is refused (it used to switch the coupling off
// without a word); hard, which runs as weak, is read with a warning that names the coupling.
TEST_F(ProblemFile, CouplingTypesAreKnownOrRefused)
{
    const QByteArray coupling = "source_fieldid=\"alpha\" target_fieldid=\"beta\" type=\"none\"";
    QByteArray text = fixture("two_fields.z2d");
    ASSERT_TRUE(text.contains(coupling));
    {
        LogCapture log;
        QSignalSpy warnings(Zarvo2D::log(), &Log::warningMsg);
        open("hard.z2d", QByteArray(text).replace(
                             coupling, QByteArray(coupling).replace("\"none\"", "\"hard\"")));
        EXPECT_EQ(log.errorLines(), QStringList());
        ASSERT_EQ(warnings.count(), 1);
        EXPECT_EQ(LogCapture::lines(warnings)[0],
                  "Problem: Hard coupling of 'alpha-beta' is not available yet: it is solved as "
                  "a weak coupling.");
        FieldInfo* alpha = Zarvo2D::problem()->fieldInfo("alpha");
        FieldInfo* beta = Zarvo2D::problem()->fieldInfo("beta");
        ASSERT_TRUE(alpha && beta);
        EXPECT_EQ(Zarvo2D::problem()->couplingInfo(alpha, beta)->couplingType(), CouplingType_Weak);
    }
    LogCapture log;
    open("banana.z2d", QByteArray(text).replace(
                           coupling, QByteArray(coupling).replace("\"none\"", "\"banana\"")));
    ASSERT_EQ(log.errorLines().count(), 1);
    EXPECT_EQ(log.errorLines()[0], "Problem: The coupling 'alpha-beta' has the type 'banana'; the "
                                   "coupling types are none, weak, hard.");
    EXPECT_TRUE(Zarvo2D::problem()->fieldInfos().isEmpty());
}

// Every real of the file is a double: a number without its text reads as the double of the
// text (0.1, not the single-precision 0.10000000149011612), and each is written as the shortest
// text that reads back to the same double.
TEST_F(ProblemFile, RealsReadAndWriteAsDoubles)
{
    QByteArray text = fixture("two_fields.z2d");
    const QByteArray node = "<node id=\"3\" valuex=\"0\" valuey=\"1\" x=\"0\" y=\"1\"/>";
    ASSERT_TRUE(text.contains(node));
    text.replace(node, "<node id=\"3\" x=\"0.1\" y=\"1\"/>");
    open("p.z2d", text);
    ASSERT_EQ(scene->nodes->count(), 4);
    EXPECT_EQ(scene->nodes->at(3)->point().x, 0.1);
    EXPECT_EQ(scene->nodes->at(3)->pointValue().x().toString(), "0.1");

    scene->labels->at(0)->setArea(0.1 + 0.2);
    scene->edges->at(1)->setAngleValue(Value(100.0 / 3.0));
    scene->writeToFile(path("saved.z2d"), false);
    const QByteArray saved = readAll(path("saved.z2d"));
    EXPECT_TRUE(saved.contains("area=\"0.30000000000000004\"")) << saved.constData();
    EXPECT_TRUE(saved.contains("angle=\"33.333333333333336\"")) << saved.constData();
    EXPECT_TRUE(saved.contains("x=\"0.1\" y=\"1\"")) << saved.constData();
    EXPECT_TRUE(saved.contains("version=\"3.2\"")) << saved.constData();
    scene->readFromFile(path("saved.z2d"));
    ASSERT_EQ(scene->labels->count(), 1);
    EXPECT_EQ(scene->labels->at(0)->area(), 0.1 + 0.2);
}

TEST_F(ProblemFile, NoneBoundariesAndDepartedRefinementsAreSkipped)
{
    QByteArray text = fixture("two_fields.z2d");
    text.replace("type=\"poisson_flux\"", "type=\"none\"");
    text.replace("refinement_edge_id=\"1\"", "refinement_edge_id=\"-1\"");
    LogCapture log;
    open("p.z2d", text);
    EXPECT_EQ(log.errorLines(), QStringList());
    FieldInfo* alpha = Zarvo2D::problem()->fieldInfo("alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_TRUE(scene->edges->at(1)->marker(alpha)->isNone());
    EXPECT_TRUE(alpha->edgesRefinement().isEmpty());
    EXPECT_EQ(scene->boundaries->filter(alpha).count(), 1);
}

// A field whose file names no solver is solved by the fastest direct one that is right for its
// matrix, and is saved naming none again; a named solver is kept and saved.
TEST_F(ProblemFile, AFieldThatNamesNoSolverIsSavedNamingNone)
{
    QByteArray text = fixture("two_fields.z2d");
    ASSERT_TRUE(text.contains(" linearity_type=\"newton\" matrix_solver=\"mumps\""));
    text.replace(" linearity_type=\"newton\" matrix_solver=\"mumps\"",
                 " linearity_type=\"newton\"");
    open("unnamed.z2d", text);
    FieldInfo* alpha = Zarvo2D::problem()->fieldInfo("alpha");
    FieldInfo* beta = Zarvo2D::problem()->fieldInfo("beta");
    ASSERT_TRUE(alpha && beta);
    EXPECT_FALSE(isMatrixSolverNamed(alpha));
    EXPECT_TRUE(isMatrixSolverNamed(beta));
    EXPECT_EQ(beta->matrixSolver(), Vosmek::SolverUMFPACK);

    scene->writeToFile(path("again.z2d"), false);
    EXPECT_EQ(readAll(path("again.z2d")), text);

    alpha->setMatrixSolver(Vosmek::SolverMUMPS);
    EXPECT_TRUE(isMatrixSolverNamed(alpha));
    scene->writeToFile(path("named.z2d"), false);
    EXPECT_EQ(readAll(path("named.z2d")), fixture("two_fields.z2d"));
}

TEST_F(ProblemFile, EdgeTextsAndMissingAttributes)
{
    QByteArray text = fixture("two_fields.z2d");
    // Angles beyond the edge editor's range (arcs of DXF drawings) are kept as written, a negative
    // one reads as 0; a bare number is kept.
    text.replace("valueangle=\"45 * 2\"", "valueangle=\"60 * 2\"");
    text.replace("<edge angle=\"0\" end=\"3\" id=\"2\" is_curvilinear=\"1\" segments=\"3\" "
                 "start=\"2\" valueangle=\"0\"/>",
                 "<edge id=\"2\" start=\"2\" end=\"3\" angle=\"120\"/>");
    text.replace("valueangle=\"0\"/>\n    </edges>", "valueangle=\"-15\"/>\n    </edges>");
    // Without both texts a node is placed from its numbers.
    text.replace("<node id=\"1\" valuex=\"w\" valuey=\"0\" x=\"1\" y=\"0\"/>",
                 "<node id=\"1\" x=\"0.1234567\" y=\"0\" valuex=\"w\"/>");
    open("p.z2d", text);

    ASSERT_EQ(scene->edges->count(), 4);
    EXPECT_DOUBLE_EQ(scene->edges->at(1)->angle(), 120.0);
    EXPECT_EQ(scene->edges->at(1)->angleValue().text(), "60 * 2");
    EXPECT_DOUBLE_EQ(scene->edges->at(2)->angle(), 120.0);
    EXPECT_EQ(scene->edges->at(2)->segments(), 3);
    EXPECT_TRUE(scene->edges->at(2)->isCurvilinear());
    EXPECT_DOUBLE_EQ(scene->edges->at(3)->angle(), 0.0);
    EXPECT_EQ(scene->nodes->at(1)->point().x, 0.1234567);
    EXPECT_TRUE(scene->nodes->at(1)->pointValue().x().isNumber());
}

TEST_F(ProblemFile, DuplicateNodesShiftLaterIndices)
{
    // A second node at the origin is dropped: the file's index 1 (that node) reaches the node
    // that follows it in the file.
    QByteArray text = fixture("two_fields.z2d");
    text.replace("y=\"0\"/>\n      <node id=\"1\"",
                 "y=\"0\"/>\n      <node id=\"1\" x=\"0\" y=\"0\"/>\n"
                 "      <node id=\"2\"");
    LogCapture log;
    open("p.z2d", text);
    ASSERT_EQ(log.errorLines(), QStringList());
    ASSERT_EQ(scene->nodes->count(), 4);
    EXPECT_EQ(scene->edges->at(0)->nodeEnd()->point(), Point(1.0, 0.0));
}

// ---------------------------------------------------------------------------------------------
// Older versions

struct OldFile {
    const char* name;
    int stylesheets;
};

class OldFiles : public ProblemFile, public ::testing::WithParamInterface<OldFile>
{
};

// Fixtures of the formats 2.0, 2.1 and 3.0 holding the problem of two_fields.z2d
// as far as those formats reach.
TEST_P(OldFiles, OpenThroughACopyAndKeepTheOriginal)
{
    const OldFile c = GetParam();
    const QByteArray original = readAll(problemData + "/" + c.name);
    LogCapture log;
    open(c.name, original);

    EXPECT_EQ(log.errorLines(), QStringList());
    EXPECT_EQ(log.messageLines().filter("Data file was transformed").count(), 1);
    EXPECT_EQ(readAll(path(c.name)), original);
    const QString copy = tempProblemDir() + "/" + c.name;
    EXPECT_EQ(problemFileName(), copy);
    EXPECT_EQ(ProblemDocument::fileVersion(copy), 3.1);

    ASSERT_EQ(scene->nodes->count(), 4);
    ASSERT_EQ(scene->edges->count(), 4);
    EXPECT_DOUBLE_EQ(scene->edges->at(1)->angle(), 90.0);
    ASSERT_EQ(scene->labels->count(), 1);
    EXPECT_EQ(scene->labels->at(0)->area(), 0.05);
    FieldInfo* alpha = Zarvo2D::problem()->fieldInfo("alpha");
    FieldInfo* beta = Zarvo2D::problem()->fieldInfo("beta");
    ASSERT_TRUE(alpha && beta);
    EXPECT_EQ(alpha->linearityType(), LinearityType_Newton);
    EXPECT_EQ(alpha->adaptivityType(), AdaptivityType_None);
    EXPECT_EQ(alpha->matrixSolver(), Vosmek::SolverMUMPS);
    EXPECT_EQ(beta->matrixSolver(), Vosmek::SolverMUMPS);
    EXPECT_EQ(alpha->value(FieldInfo::SpacePolynomialOrder).toInt(), 3);
    EXPECT_EQ(alpha->value(FieldInfo::NonlinearDampingType).toInt(), DampingType_Fixed);
    EXPECT_EQ(alpha->edgeRefinement(scene->edges->at(1)), 2);
    EXPECT_EQ(alpha->labelPolynomialOrder(scene->labels->at(0)), 4);
    EXPECT_EQ(scene->edges->at(0)->marker(alpha)->name(), "ground");
    EXPECT_EQ(scene->edges->at(1)->marker(alpha)->value("poisson_flux")->number(), 2.0);
    EXPECT_TRUE(scene->edges->at(3)->marker(alpha)->isNone());
    EXPECT_EQ(scene->labels->at(0)->marker(alpha)->value("poisson_epsilon")->number(), 2.5);
    EXPECT_EQ(Zarvo2D::problem()->couplingInfo(alpha, beta)->couplingType(), CouplingType_None);
    EXPECT_EQ(Zarvo2D::problem()->config()->value(ProblemConfig::TimeMethod).toInt(),
              TimeStepMethod_BDFTolerance);
    EXPECT_DOUBLE_EQ(Zarvo2D::problem()->config()->value(ProblemConfig::Frequency).toDouble(),
                     60.0);
    EXPECT_EQ(Zarvo2D::problem()->setting()->value(ProblemSetting::Problem_StartupScript), "w = 1");
}

// The stylesheets recurse level by level: an old file nested deeper than the XML reader's bound
// is refused before any transformation, and the open document stays; one within it converts.
TEST_F(ProblemFile, DeeplyNestedOldFilesAreRefusedBeforeTheUpgrade)
{
    open("good.z2d", fixture("two_fields.z2d"));
    const QStringList before = snapshot();
    const auto nested = [](int levels) {
        return QByteArray("<x>").repeated(levels) + QByteArray("</x>").repeated(levels);
    };
    const QByteArray old30 = readAll(problemData + "/version_30.z2d");
    ASSERT_TRUE(old30.contains("<nodes>"));
    const int bound = Vosmek::Vosmek2D::XmlLimits::max_nesting_depth;
    for (const char* version : {"version_30.z2d", "version_21.z2d", "version_20.z2d"}) {
        SCOPED_TRACE(version);
        LogCapture log;
        const QByteArray text = readAll(problemData + "/" + version);
        const int at = text.indexOf("<nodes>");
        ASSERT_GT(at, 0);
        // The unknown elements inside geometry sit three or four levels below the root.
        open("deep.z2d", QByteArray(text).insert(at, nested(bound)));
        ASSERT_EQ(log.errorLines().count(), 1);
        EXPECT_TRUE(log.errorLines()[0].contains(
            QString("nests elements deeper than %1 levels").arg(bound)))
            << qPrintable(log.errorLines()[0]);
        EXPECT_EQ(snapshot(), before);
    }
    // Within the bound the stylesheets run (what they make of unknown elements is theirs).
    LogCapture log;
    open("shallow.z2d", QByteArray(old30).insert(old30.indexOf("<nodes>"), nested(40)));
    EXPECT_TRUE(log.errorLines().filter("nests elements deeper").isEmpty());
    EXPECT_EQ(log.messageLines().filter("Data file was transformed").count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Versions, OldFiles,
                         ::testing::Values(OldFile{"version_30.z2d", 1},
                                           OldFile{"version_21.z2d", 2},
                                           OldFile{"version_20.z2d", 3}),
                         [](const ::testing::TestParamInfo<OldFile>& info) {
                             return "version_" + std::string(info.param.name).substr(8, 2);
                         });

// Format 3.1 held the adaptivity tolerance t as 100 times the relative error squared; it reads
// as the relative error in percent that stops at the same point, 10 sqrt(t), without a copy, and
// a file saved from it is of the current format and reads the same again.
TEST_F(ProblemFile, AFormat31ToleranceReadsAsTheRelativeErrorThatStoppedIt)
{
    QByteArray text = fixture("two_fields.z2d");
    text.replace("version=\"3.2\"", "version=\"3.1\"");
    const QByteArray alphaTolerance =
        "<field_item field_key=\"AdaptivityTolerance\" field_value=\"1\"/>";
    // alpha's tolerance 0.04 (a relative error of 2 %); beta without one: the default 1 of then
    // (10 %).
    const int alphaAt = text.indexOf(alphaTolerance);
    const int betaAt = text.indexOf(alphaTolerance, alphaAt + 1);
    ASSERT_TRUE(alphaAt > 0 && betaAt > alphaAt);
    text.remove(betaAt, alphaTolerance.size());
    text.replace(alphaAt, alphaTolerance.size(),
                 "<field_item field_key=\"AdaptivityTolerance\" field_value=\"0.04\"/>");
    LogCapture log;
    open("old.z2d", text);
    ASSERT_EQ(log.errorLines(), QStringList());
    EXPECT_EQ(problemFileName(), path("old.z2d"));
    const auto tolerance = [](const char* id) {
        return Zarvo2D::problem()->fieldInfo(id)->value(FieldInfo::AdaptivityTolerance).toDouble();
    };
    EXPECT_DOUBLE_EQ(tolerance("alpha"), 2.0);
    EXPECT_DOUBLE_EQ(tolerance("beta"), 10.0);

    scene->writeToFile(path("saved.z2d"), false);
    EXPECT_EQ(ProblemDocument::fileVersion(path("saved.z2d")), ProblemDocument::currentVersion);
    scene->readFromFile(path("saved.z2d"));
    EXPECT_DOUBLE_EQ(tolerance("alpha"), 2.0);
    EXPECT_DOUBLE_EQ(tolerance("beta"), 10.0);
}

TEST_F(ProblemFile, TwoOldFilesOfOneFolderKeepApartCopies)
{
    const QByteArray original = readAll(problemData + "/version_30.z2d");
    open("a.b.z2d", original);
    open("a.c.z2d", QByteArray(original).replace("valuey=\"w / 2 + 0.5\"", "valuey=\"3\""));
    EXPECT_TRUE(QFile::exists(tempProblemDir() + "/a.b.z2d"));
    EXPECT_EQ(problemFileName(), tempProblemDir() + "/a.c.z2d");
    EXPECT_NE(readAll(tempProblemDir() + "/a.b.z2d"), readAll(tempProblemDir() + "/a.c.z2d"));
}

// ---------------------------------------------------------------------------------------------
// The legacy reader of format 2.1

class LegacyFile : public ProblemFile
{
protected:
    void TearDown() override
    {
        Scene::setConversionQuestion({});
        ProblemFile::TearDown();
    }
};

TEST_F(LegacyFile, ReadsTheTreeAndRunsTheStartupScriptLast)
{
    int questions = 0;
    Scene::setConversionQuestion([&questions](const QString&) { return ++questions, true; });
    writeAll(path("old.z2d"), readAll(problemData + "/version_21.z2d"));
    scene->readFromFile21(path("old.z2d"));

    EXPECT_EQ(questions, 0);
    EXPECT_EQ(problemFileName(), path("old.z2d"));
    ASSERT_EQ(scene->nodes->count(), 4);
    ASSERT_EQ(scene->edges->count(), 4);
    EXPECT_DOUBLE_EQ(scene->edges->at(1)->angle(), 90.0);
    FieldInfo* alpha = Zarvo2D::problem()->fieldInfo("alpha");
    FieldInfo* beta = Zarvo2D::problem()->fieldInfo("beta");
    ASSERT_TRUE(alpha && beta);
    EXPECT_EQ(alpha->linearityType(), LinearityType_Newton);
    EXPECT_EQ(alpha->adaptivityType(), AdaptivityType_None);
    EXPECT_EQ(beta->matrixSolver(), Vosmek::SolverMUMPS);
    EXPECT_EQ(alpha->value(FieldInfo::AdaptivitySteps).toInt(), 5);
    EXPECT_EQ(alpha->value(FieldInfo::NonlinearDampingType).toInt(), DampingType_Fixed);
    EXPECT_EQ(alpha->edgeRefinement(scene->edges->at(1)), 2);
    EXPECT_EQ(alpha->labelPolynomialOrder(scene->labels->at(0)), 4);
    EXPECT_EQ(scene->edges->at(2)->marker(alpha)->name(), "ground");
    EXPECT_TRUE(scene->edges->at(3)->marker(alpha)->isNone());
    EXPECT_EQ(Zarvo2D::problem()->couplingInfo(alpha, beta)->couplingType(), CouplingType_None);
    EXPECT_EQ(Zarvo2D::problem()->config()->value(ProblemConfig::TimeMethod).toInt(),
              TimeStepMethod_BDFTolerance);
    // The values were made before the script defined w; they keep their texts.
    const Value epsilon = *scene->labels->at(0)->marker(alpha)->value("poisson_epsilon");
    EXPECT_EQ(epsilon.text(), "w + 1.5");
    double w = 0.0;
    EXPECT_TRUE(currentPythonEngine()->runExpression("w", &w));
    EXPECT_EQ(w, 1.0);
}

TEST_F(LegacyFile, MissingAttributesTakeTheFormatsDefaults)
{
    writeAll(path("bare.z2d"),
             "<document version=\"2.1\"><geometry>"
             "<nodes><node x=\"1\" y=\"2\"/><!-- a note --><node x=\"0\" y=\"0\"/>"
             "<node x=\"3\" y=\"0\"/></nodes>"
             "<edges><edge/><edge start=\"1\" end=\"2\"/></edges>"
             "<labels><label x=\"0.5\" y=\"0.5\"/></labels></geometry>"
             "<problem><fields><field field_id=\"alpha\" matrix_solver=\"mumps\">"
             "<boundaries><boundary name=\"b\" type=\"poisson_potential\" unknown=\"7\">"
             "<edge edge=\"1\"/></boundary></boundaries></field>"
             "<field field_id=\"beta\"/></fields>"
             "<couplings><coupling source_fieldid=\"alpha\" target_fieldid=\"beta\" "
             "type=\"strong\"/></couplings></problem></document>");
    Zarvo2D::problem()->setting()->setValue(ProblemSetting::Problem_StartupScript,
                                            QString("old = 1"));
    scene->readFromFile21(path("bare.z2d"));

    // The comment is a node at the origin, which the next node then merges with.
    ASSERT_EQ(scene->nodes->count(), 3);
    EXPECT_EQ(scene->nodes->at(1)->point(), Point(0.0, 0.0));
    ASSERT_EQ(scene->edges->count(), 2);
    const SceneEdge* first = scene->edges->at(0);
    EXPECT_EQ(first->nodeStart(), scene->nodes->at(0));
    EXPECT_EQ(first->nodeEnd(), scene->nodes->at(0));
    const SceneEdge* second = scene->edges->at(1);
    EXPECT_DOUBLE_EQ(second->angle(), 0.0);
    EXPECT_EQ(second->segments(), 3);
    EXPECT_TRUE(second->isCurvilinear());
    EXPECT_EQ(scene->labels->at(0)->area(), 0.0);

    const ProblemConfig* config = Zarvo2D::problem()->config();
    EXPECT_EQ(config->coordinateType(), CoordinateType_Planar);
    EXPECT_EQ(config->meshType(), MeshType_Triangle);
    EXPECT_EQ(config->value(ProblemConfig::Frequency).toDouble(), 0.0);
    EXPECT_EQ(config->value(ProblemConfig::TimeSteps).toInt(), 2);
    EXPECT_EQ(config->value(ProblemConfig::TimeTotal).toDouble(), 1.0);
    EXPECT_EQ(config->value(ProblemConfig::TimeOrder).toInt(), 1);
    EXPECT_EQ(config->value(ProblemConfig::TimeMethod).toInt(), TimeStepMethod_Fixed);
    EXPECT_EQ(config->value(ProblemConfig::TimeMethodTolerance).toDouble(), 0.05);
    EXPECT_EQ(config->value(ProblemConfig::TimeInitialStepSize).toDouble(), 0.0);
    // Without config every general setting is back at its default.
    EXPECT_EQ(Zarvo2D::problem()->setting()->value(ProblemSetting::Problem_StartupScript),
              QString());

    FieldInfo* alpha = Zarvo2D::problem()->fieldInfo("alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->analysisType(), AnalysisType_SteadyState);
    EXPECT_EQ(alpha->matrixSolver(), Vosmek::SolverUMFPACK);
    EXPECT_EQ(alpha->adaptivityType(), AdaptivityType_HP);
    EXPECT_EQ(alpha->linearityType(), LinearityType_Linear);
    EXPECT_EQ(alpha->value(FieldInfo::SpacePolynomialOrder),
              alpha->defaultValue(FieldInfo::SpacePolynomialOrder));
    EXPECT_EQ(alpha->value(FieldInfo::NonlinearResidualNorm).toDouble(), 0.0);
    EXPECT_EQ(alpha->value(FieldInfo::NonlinearDampingCoeff).toDouble(), 0.8);
    EXPECT_EQ(alpha->value(FieldInfo::NonlinearDampingType).toInt(), DampingType_Automatic);
    EXPECT_TRUE(alpha->value(FieldInfo::NewtonReuseJacobian).toBool());
    EXPECT_TRUE(alpha->value(FieldInfo::PicardAndersonAcceleration).toBool());
    EXPECT_EQ(alpha->value(FieldInfo::PicardAndersonBeta).toDouble(), 0.2);
    EXPECT_EQ(alpha->value(FieldInfo::PicardAndersonNumberOfLastVectors).toInt(), 3);
    const SceneBoundary* boundary = scene->edges->at(1)->marker(alpha);
    EXPECT_EQ(boundary->name(), "b");
    EXPECT_EQ(boundary->value("poisson_potential")->text(), "0");
    EXPECT_FALSE(boundary->values().contains("unknown"));
    EXPECT_TRUE(scene->edges->at(0)->marker(alpha)->isNone());
    EXPECT_EQ(Zarvo2D::problem()->couplingInfo("alpha", "beta")->couplingType(), CouplingType_None);
}

TEST_F(LegacyFile, AVersion20FileIsConvertedIntoACopyOnlyWhenTheUserAgrees)
{
    const QByteArray original = readAll(problemData + "/no_version.z2d");
    writeAll(path("older.z2d"), original);
    QStringList asked;
    bool answer = false;
    Scene::setConversionQuestion([&](const QString& fileName) {
        asked << fileName;
        return answer;
    });

    scene->readFromFile21(path("older.z2d"));
    EXPECT_EQ(asked, QStringList{path("older.z2d")});
    EXPECT_EQ(problemFileName(), path("older.z2d"));
    EXPECT_EQ(scene->nodes->count(), 4);

    answer = true;
    scene->readFromFile21(path("older.z2d"));
    const QString copy = tempProblemDir() + "/older.z2d";
    EXPECT_EQ(problemFileName(), copy);
    EXPECT_EQ(readAll(path("older.z2d")), original);
    EXPECT_EQ(ProblemDocument::fileVersion(copy), 2.1);
    EXPECT_EQ(scene->edges->count(), 4);
    EXPECT_NE(Zarvo2D::problem()->fieldInfo("beta"), nullptr);
}

// Blank values count as 0, so that the file the legacy reader's document saves opens again.
TEST_F(LegacyFile, BlankValuesSaveAFileThatOpensAgain)
{
    writeAll(path("blank.z2d"),
             "<document version=\"2.1\"><geometry>"
             "<nodes><node x=\"0\" y=\"0\"/><node x=\"1\" y=\"0\"/><node x=\"0\" y=\"1\"/>"
             "</nodes><edges><edge start=\"0\" end=\"1\"/><edge start=\"1\" end=\"2\"/>"
             "<edge start=\"2\" end=\"0\"/></edges>"
             "<labels><label x=\"0.2\" y=\"0.2\"/></labels></geometry>"
             "<problem><fields><field field_id=\"alpha\">"
             "<boundaries><boundary name=\"b\" type=\"poisson_potential\" "
             "poisson_potential=\"  \"><edge edge=\"0\"/></boundary></boundaries>"
             "<materials><material name=\"m\" poisson_epsilon=\" \t\"><label label=\"0\"/>"
             "</material></materials></field></fields></problem></document>");
    scene->readFromFile21(path("blank.z2d"));
    scene->writeToFile(path("saved.z2d"), false);
    try {
        scene->readFromFile31(path("saved.z2d"));
    } catch (const ZarvoException& e) {
        FAIL() << e.toString().toStdString();
    }
    FieldInfo* alpha = Zarvo2D::problem()->fieldInfo("alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(scene->labels->at(0)->marker(alpha)->value("poisson_epsilon")->number(), 0.0);
    EXPECT_EQ(scene->edges->at(0)->marker(alpha)->value("poisson_potential")->number(), 0.0);
}

// Numbers that are no numbers, or no finite ones, are refused; missing and empty ones take
// the format's defaults.
TEST_F(LegacyFile, NumbersThatAreNoFiniteNumbersAreRefused)
{
    for (const char* attributes :
         {"x=\"abc\" y=\"0\"", "x=\"nan\" y=\"0\"", "x=\"1e400\" y=\"0\"", "x=\"0\" y=\"inf\""}) {
        writeAll(path("bad.z2d"), QByteArray("<document version=\"2.1\"><geometry><nodes><node ") +
                                      attributes + "/></nodes></geometry></document>");
        EXPECT_THROW(scene->readFromFile21(path("bad.z2d")), ZarvoException) << attributes;
        EXPECT_EQ(scene->nodes->count(), 0) << attributes;
    }
    writeAll(path("bad.z2d"), "<document version=\"2.1\"><problem time_steps=\"2.5\"/></document>");
    EXPECT_THROW(scene->readFromFile21(path("bad.z2d")), ZarvoException);
}

TEST_F(LegacyFile, FailuresLeaveAnEmptyDocument)
{
    open("good.z2d", fixture("two_fields.z2d"));
    const QStringList before = snapshot();
    writeAll(path("bad.z2d"), "<document version=\"2.1\"><geometry>");
    EXPECT_THROW(scene->readFromFile21(path("bad.z2d")), ZarvoException);
    EXPECT_EQ(snapshot(), before);

    for (const char* text :
         {"<document version=\"2.1\"><geometry><nodes><node/></nodes>"
          "<edges><edge start=\"0\" end=\"3\"/></edges></geometry></document>",
          "<document version=\"2.1\"><problem><fields><field field_id=\"alpha\">"
          "<boundaries><boundary type=\"wind\"/></boundaries></field></fields></problem>"
          "</document>"}) {
        open("good.z2d", fixture("two_fields.z2d"));
        writeAll(path("bad.z2d"), text);
        EXPECT_THROW(scene->readFromFile21(path("bad.z2d")), ZarvoException) << text;
        EXPECT_EQ(scene->nodes->count(), 0) << text;
        EXPECT_TRUE(Zarvo2D::problem()->fieldInfos().isEmpty()) << text;
        EXPECT_TRUE(problemFileName().isEmpty()) << text;
    }
}

} // namespace
