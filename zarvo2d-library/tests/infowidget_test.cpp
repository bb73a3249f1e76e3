// The information panel: the welcome page (example groups, at most ten recent problems and
// scripts, labels that wrap after each separator), the link dispatch (examples, open links with
// and without a form, web addresses to the desktop only), the switch between the welcome and the
// problem page as fields come and go, and the problem page's keys over a table of problems.
#include "app_environment.h"
#include "gui/htmlpanel.h"
#include "gui/infowidget.h"
#include "plugin_data_folder.h"
#include "scene.h"
#include "scenemarker.h"
#include "template_dictionary_dump.h"
#include "util/enums.h"
#include "util/global.h"
#include "util/log.h"
#include "util/page_shower.h"
#include "util/util.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QWebFrame>
#include <QWebView>
#include <ctemplate/template.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Returns the text as displayed, without markup, so the tests can look for the words a user would
// see.
QString pageText(InfoWidget& widget)
{
    return widget.webView()->page()->mainFrame()->toPlainText();
}

// Waits until the page file is loaded (an earlier load that the new one stops ends unfinished).
bool waitForPage(InfoWidget& widget, const std::function<void()>& action)
{
    // The spy is connected before the action runs, because a load may finish while the action is
    // still running. The recorded signals are checked again on each pass, and one that reports
    // false, from a stopped load, does not end the wait. With 100 passes of at most 100 ms the
    // wait gives up after about ten seconds.
    QSignalSpy loaded(widget.webView(), &QWebView::loadFinished);
    action();
    for (int i = 0; i < 100; ++i) {
        for (const QList<QVariant>& arguments : loaded)
            if (arguments.at(0).toBool())
                return true;
        loaded.wait(100);
    }
    return false;
}

// Problem, scene and the link opener are global, so they are reset after each test. The opener
// matters most: a test may install a lambda that refers to its own local variables, which are gone
// once the test body ends.
class InfoWidgetTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Zarvo2D::problem()->clearSolution();
        Zarvo2D::scene()->clear();
        setExternalLinkOpener({});
    }
};

// Fills the dictionary directly and reads it back through the dump, so no page has to be loaded.
// Fifteen problems go in and model0 to model9 must come out in the order of the list. The widget
// gets pointers to the lists, which therefore have to exist while fillWelcome runs.
TEST_F(InfoWidgetTest, WelcomePageListsTheFirstTenRecentFilesInListOrder)
{
    InfoWidget widget(nullptr);
    QStringList problems;
    for (int i = 0; i < 15; ++i)
        problems.append(QString("/work/models/model%1.z2d").arg(i));
    QStringList scripts = {"/home/user/a.b.py", "/s/<b>&/two.py", "/three.py"};
    widget.recentProblemFiles = &problems;
    widget.recentScriptFiles = &scripts;

    ctemplate::TemplateDictionary dict("info");
    widget.fillWelcome(&dict);
    const TemplateDictionaryDump dump(dict);

    ASSERT_EQ(dump.count("info/RECENT_PROBLEM_SECTION"), 10);
    for (int i = 0; i < 10; ++i) {
        // The dump numbers repeated sections from one, so entry 0 of the list is section #1.
        const QString path = QString("info/RECENT_PROBLEM_SECTION#%1").arg(i + 1);
        EXPECT_EQ(dump.value(path, "PROBLEM_FILENAME"),
                  QString("file:///work/models/model%1.z2d").arg(i));
        // The label is the folder without the file name, with a thin space after each slash where
        // a long path may wrap. For /work/models/model3.z2d the label covers /work/models and the
        // base is model3.
        EXPECT_EQ(dump.value(path, "PROBLEM_FILENAME_LABEL"), "/&thinsp;work/&thinsp;models");
        EXPECT_EQ(dump.value(path, "PROBLEM_BASE"), QString("model%1").arg(i));
    }
    ASSERT_EQ(dump.count("info/RECENT_SCRIPT_SECTION"), 3);
    // The base name ends at the first dot, so a.b.py is listed as a, not a.b.
    EXPECT_EQ(dump.value("info/RECENT_SCRIPT_SECTION#1", "SCRIPT_BASE"), "a");
    EXPECT_EQ(dump.value("info/RECENT_SCRIPT_SECTION#1", "SCRIPT_FILENAME_LABEL"),
              "/&thinsp;home/&thinsp;user");
    EXPECT_EQ(dump.value("info/RECENT_SCRIPT_SECTION#3", "SCRIPT_FILENAME"), "file:///three.py");
    // A folder name with markup characters reaches the page as text.
    EXPECT_EQ(dump.value("info/RECENT_SCRIPT_SECTION#2", "SCRIPT_FILENAME_LABEL"),
              "/&thinsp;s/&thinsp;&lt;b&gt;&amp;");

    EXPECT_EQ(dump.value("info", "GETTING_STARTED_LABEL"), "Getting Started");
    EXPECT_EQ(
        dump.value("info", "EXAMPLES_DIRECTORY"),
        QUrl::fromLocalFile(QDir(datadir()).absolutePath() + "/resources/examples").toString());
}

// With neither list set the page must still be filled: the recent sections are left out, while the
// headings and the general keys stay. For the last three keys just their presence is checked, not
// their value.
TEST_F(InfoWidgetTest, WithoutListsTheWelcomePageHasItsLabelsAndNoRecentEntries)
{
    InfoWidget widget(nullptr);
    ctemplate::TemplateDictionary dict("info");
    widget.fillWelcome(&dict);
    const TemplateDictionaryDump dump(dict);
    EXPECT_EQ(dump.count("info/RECENT_PROBLEM_SECTION"), 0);
    EXPECT_EQ(dump.count("info/RECENT_SCRIPT_SECTION"), 0);
    for (const auto& [key, label] : {std::pair{"EXAMPLES_LABEL", "Examples and Tutorials"},
                                     std::pair{"RECENT_PROBLEMS_LABEL", "Recent Problems"},
                                     std::pair{"RECENT_SCRIPTS_LABEL", "Recent Python Scripts"},
                                     std::pair{"LINKS_LABEL", "Links"}})
        EXPECT_EQ(dump.value("info", key), label) << key;
    EXPECT_TRUE(dump.has("info", "STYLESHEET"));
    EXPECT_TRUE(dump.has("info", "ZARVO2D"));
    EXPECT_TRUE(dump.has("info", "PANELS_DIRECTORY"));
}

// The folders are created out of order to show that the result is sorted. The text file beside
// them must not appear as a group, and a folder that does not exist gives an empty list instead of
// an error.
TEST_F(InfoWidgetTest, ExampleGroupsAreTheSubFoldersByNameIgnoringCase)
{
    QTemporaryDir dir;
    for (const char* name : {"b", "A", "c"})
        QDir(dir.path()).mkdir(name);
    QFile file(dir.path() + "/readme.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(InfoWidget::exampleGroups(dir.path()), QStringList({"A", "b", "c"}));
    EXPECT_TRUE(InfoWidget::exampleGroups(dir.path() + "/missing").isEmpty());
}

TEST_F(InfoWidgetTest, LinksOpenExamplesFilesAndFormsAndOnlyWebAddressesGoToTheDesktop)
{
    QTemporaryDir dir;
    const QString problem = dir.path() + "/model.z2d";
    const QString form = dir.path() + "/model.ui";
    // Both files are created empty, since the test is about where a link leads and not about what
    // the files contain. The form has to exist, because a link that names a missing form opens
    // nothing.
    for (const QString& name : {problem, form}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString problemUrl = QUrl::fromLocalFile(problem).toString();
    const QString formUrl = QUrl::fromLocalFile(form).toString();
    const QString missingUrl = QUrl::fromLocalFile(dir.path() + "/missing.ui").toString();

    InfoWidget widget(nullptr);
    QList<QUrl> handed;
    // Records the address in place of starting a browser, and returns true as a desktop that
    // accepted it would.
    setExternalLinkOpener([&](const QUrl& url) {
        handed.append(url);
        return true;
    });
    QSignalSpy opened(&widget, &InfoWidget::open);
    QSignalSpy openedForm(&widget, &InfoWidget::openForm);
    QSignalSpy examples(&widget, &InfoWidget::examples);

    // One link with its expected outcome. A field left at its default means that the matching
    // signal must not be sent, so a link with all defaults has to be ignored. For example, nullptr
    // means no signal at all, whereas an empty string expects examples() with an empty group.
    struct Case {
        QString link;
        QString open;                  ///< the file of open(), or empty
        QStringList form;              ///< the files of openForm(), or empty
        const char* example = nullptr; ///< the group of examples(), or none
        bool desktop = false;
    };
    QUrlQuery withForm;
    withForm.addQueryItem("filename", problemUrl);
    withForm.addQueryItem("form", formUrl);
    // A form that is named but missing stops the whole link: the problem is not opened without its
    // form either.
    QUrlQuery withMissingForm;
    withMissingForm.addQueryItem("filename", problemUrl);
    withMissingForm.addQueryItem("form", missingUrl);
    QUrlQuery plain;
    plain.addQueryItem("filename", problemUrl);
    // A web address whose query happens to contain the open marker. It is expected to open the
    // problem and not to reach the desktop, so the marker is looked for before the scheme is
    // considered.
    QUrl inQuery("http://example.org/search");
    QUrlQuery searched;
    searched.addQueryItem("q", "/open?");
    searched.addQueryItem("filename", problemUrl);
    inQuery.setQuery(searched);

    // The three example links show that an empty group and an absent one both arrive as an empty
    // string. Percent signs are decoded on the way, so Magnetic%20field becomes "Magnetic field".
    // At the end, http and https go to the desktop, while a local program and an ftp address lead
    // nowhere.
    const QList<Case> cases = {
        {"file:///example?group=Magnetic%20field", {}, {}, "Magnetic field"},
        {"file:///example?group=", {}, {}, ""},
        {"file:///example?other=1", {}, {}, ""},
        {"file:///open?" + plain.toString(QUrl::FullyEncoded), problem, {}},
        {"file:///open?" + withForm.toString(QUrl::FullyEncoded), {}, {problem, form}},
        {"file:///open?" + withMissingForm.toString(QUrl::FullyEncoded), {}, {}},
        // A file that has gone is handed on: opening it says why it cannot be opened.
        {"file:///open?filename=" + QUrl::fromLocalFile(dir.path() + "/none.z2d").toString(),
         dir.path() + "/none.z2d",
         {}},
        // A bare path without the file scheme names no local file.
        {"file:///open?filename=" + problem, {}, {}},
        // The marker counts wherever it stands, in the query as well.
        {inQuery.toString(QUrl::FullyEncoded), problem, {}},
        {"https://example.org/manual.html", {}, {}, nullptr, true},
        {"http://example.org/", {}, {}, nullptr, true},
        {"file:///usr/bin/xterm", {}, {}},
        {"ftp://example.org/file", {}, {}},
    };
    for (const Case& c : cases) {
        // The spies and the list collect over the whole table, so they are emptied to make the
        // counts below belong to this link alone.
        opened.clear();
        openedForm.clear();
        examples.clear();
        handed.clear();
        // Strict mode takes the link as it is written, where the tolerant default would repair
        // some encoding mistakes before the widget saw them.
        widget.linkClicked(QUrl(c.link, QUrl::StrictMode));
        const std::string at = c.link.toStdString();
        // The count is a fatal check because the next lines index into the spy, which would fail
        // on an empty one. The same holds for the other two signals.
        ASSERT_EQ(opened.count(), c.open.isEmpty() ? 0 : 1) << at;
        if (!c.open.isEmpty()) {
            EXPECT_EQ(opened[0][0].toString(), c.open) << at;
        }
        ASSERT_EQ(openedForm.count(), c.form.isEmpty() ? 0 : 1) << at;
        if (!c.form.isEmpty()) {
            // openForm() passes the problem first and the form second; comparing them as a list
            // checks the order as well.
            EXPECT_EQ(QStringList({openedForm[0][0].toString(), openedForm[0][1].toString()}),
                      c.form)
                << at;
        }
        // Tests the pointer and not the text, so the empty group "" still expects one signal.
        ASSERT_EQ(examples.count(), c.example ? 1 : 0) << at;
        if (c.example) {
            EXPECT_EQ(examples[0][0].toString(), c.example) << at;
        }
        EXPECT_EQ(handed.count(), c.desktop ? 1 : 0) << at;
    }
}

// The links that the shipped welcome page writes, clicked as the page would deliver them.
TEST_F(InfoWidgetTest, LinksOfTheWelcomePageOpenTheirFilesAndGroups)
{
    QTemporaryDir dir;
    // Space, &, +, ;, = and # can each carry a meaning in a URL or its query, and & in HTML too.
    // The name has to come back unchanged after it was encoded into the template, read from the
    // attribute and parsed as a query.
    const QString problem = dir.path() + "/my model & more+1;a=b #2.z2d";
    QFile file(problem);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    InfoWidget widget(nullptr);
    QStringList problems = {problem};
    widget.recentProblemFiles = &problems;
    ctemplate::TemplateDictionary dict("info");
    widget.fillWelcome(&dict);
    // Added after fillWelcome, so it follows the shipped groups and lands at index 10. Its &
    // checks the escaping of group names.
    setTemplateValue(dict.AddSectionDictionary("EXAMPLE_SECTION"), "EXAMPLE_GROUP",
                     "Magnetic & heat");
    const QString page = expandTemplate(panelsFolder() + "/welcome.tpl", dict);

    QSignalSpy opened(&widget, &InfoWidget::open);
    QSignalSpy examples(&widget, &InfoWidget::examples);
    QStringList help;
    // Help pages go to the program's help window.
    setPageShower([&](const QString& shown) { help.append(QFileInfo(shown).fileName()); });
    // Relative links in the template are resolved against the page's own address, as the web view
    // would do it. The links are then clicked in page order, which fixes the order of the signals
    // checked below.
    const QUrl base = QUrl::fromLocalFile(tempProblemDir() + "/info.html");
    const QRegularExpression href("href=\"([^\"]*)\"");
    for (auto match = href.globalMatch(page); match.hasNext();) {
        // The attribute's text is HTML: &amp; stands for &.
        const QString link = match.next().captured(1).replace("&amp;", "&");
        widget.linkClicked(base.resolved(QUrl(link)));
    }
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened[0][0].toString(), problem);
    // The first steps open the shipped help pages.
    EXPECT_EQ(help, QStringList({"first_problem.html", "shortcut_keys.html", "index.html"}));
    // The shipped groups, the one added here, the whole browser and the examples folder.
    ASSERT_EQ(examples.count(), 13);
    // The count of 13 is made up of ten shipped groups at 0 to 9, the added one at 10 and two
    // links without a group, which arrive as empty strings.
    EXPECT_EQ(examples[11][0].toString(), "");
    EXPECT_EQ(examples[12][0].toString(), "");
    EXPECT_EQ(examples[0][0].toString(), "Acoustics");
    EXPECT_EQ(examples[1][0].toString(), "Current field");
    EXPECT_EQ(examples[2][0].toString(), "Electrostatic field");
    EXPECT_EQ(examples[3][0].toString(), "Heat transfer");
    EXPECT_EQ(examples[4][0].toString(), "Incompressible flow");
    EXPECT_EQ(examples[5][0].toString(), "Magnetic field");
    EXPECT_EQ(examples[6][0].toString(), "Richard's equation");
    EXPECT_EQ(examples[7][0].toString(), "Structural analysis");
    EXPECT_EQ(examples[8][0].toString(), "TE waves");
    EXPECT_EQ(examples[9][0].toString(), "TM waves");
    EXPECT_EQ(examples[10][0].toString(), "Magnetic & heat");
    // The shower refers to the local list, so it has to be removed before the list goes out of
    // scope. The fixture's TearDown does not do this.
    setPageShower({});
}

// Just the first page is asked for with refresh(). After that, adding and removing the field must
// reload the panel by itself, which is why those calls are the actions that waitForPage runs.
TEST_F(InfoWidgetTest, ThePanelShowsTheProblemPageWhileTheProblemHasAField)
{
    PluginDataFolder data;
    InfoWidget widget(nullptr);
    ASSERT_TRUE(waitForPage(widget, [&] { widget.refresh(); }));
    EXPECT_TRUE(pageText(widget).contains("Getting Started"));

    auto* field = new FieldInfo("poisson", data.path());
    ASSERT_TRUE(waitForPage(widget, [&] { Zarvo2D::problem()->addField(field); }));
    EXPECT_FALSE(pageText(widget).contains("Getting Started"));
    EXPECT_TRUE(pageText(widget).contains("Physical fields"));
    EXPECT_TRUE(pageText(widget).contains(field->name()));

    ASSERT_TRUE(waitForPage(widget, [&] { Zarvo2D::problem()->removeField(field); }));
    EXPECT_TRUE(pageText(widget).contains("Getting Started"));
    // removeField() takes the field out of the problem without deleting it, so the test still owns
    // it. The deletion comes last, when the problem no longer refers to the field.
    delete field;
}

// Each point is written with a separator after it, the last one included; JavaScript ignores one
// trailing comma in an array, so the series still has two points. Without points the result is a
// plain empty array.
TEST_F(InfoWidgetTest, ChartSeriesEndWithASeparatorAndScriptsDrawWithFlot)
{
    EXPECT_EQ(InfoWidget::chartSeries({QPointF(0, 0.1), QPointF(0.1, 0.2)}),
              "[[0, 0.1], [0.1, 0.2], ]");
    EXPECT_EQ(InfoWidget::chartSeries({}), "[]");
    // The first series is blue with lines and points, the second red with no settings of its own.
    // The adaptivity charts use the pair for the measured values and the constant tolerance.
    const QString script =
        InfoWidget::chartScript("chart_x", {"[[1, 2], ]", "[[1, 5], [3, 5]]"}, "steps (-)", "e");
    EXPECT_TRUE(script.startsWith(
        "<script type=\"text/javascript\">$(function () { $.plot($(\"#chart_x\")"));
    EXPECT_TRUE(script.contains("{ data: [[1, 2], ], color: \"rgb(61, 61, 251)\", lines: { show: "
                                "true }, points: { show: true } }, { data: [[1, 5], [3, 5]], "
                                "color: \"rgb(240, 0, 0)\" }"));
    EXPECT_TRUE(script.contains("axisLabel: 'steps (-)'"));
    EXPECT_TRUE(script.endsWith("</script>"));
}

// ---------------------------------------------------------------------------------------------
// The problem page over example problems, changed per case.

struct PageCase {
    const char* name;
    const char* file;
    // Changes the loaded problem before it is solved or shown; nullptr leaves it as the file has
    // it.
    std::function<void(FieldInfo*, ProblemConfig*)> change;
    bool solve;
    // Looks at the keys that matter for this case, after the test body has checked the common
    // ones.
    std::function<void(const TemplateDictionaryDump&)> check;
};

// Googletest finds this by argument lookup, so it has to stay in the namespace of PageCase. It
// makes a failure report show the case name instead of the raw bytes of the struct.
void PrintTo(const PageCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProblemPage : public ::testing::TestWithParam<PageCase>
{
protected:
    void TearDown() override
    {
        Zarvo2D::problem()->clearSolution();
        Zarvo2D::scene()->clear();
    }
};

// Dump path of the first field section; the examples used here have one field. It is a character
// array, so it must be wrapped in QString before a literal can be appended with +.
const char field[] = "info/FIELD_SECTION#1";

// Runs one case: load the example, change it, solve it if asked, fill the dictionary and check the
// dump. The order matters, since the widget reads the global problem at the moment fillProblemInfo
// is called. No page is rendered, so a failure points to the keys and not to the template.
TEST_P(ProblemPage, KeysFollowTheProblem)
{
    const PageCase& c = GetParam();
    Zarvo2D::scene()->readFromFileChecked(datadir() + "/tests/problems/" + c.file);
    FieldInfo* magnetic = Zarvo2D::problem()->fieldInfo("magnetic");
    ASSERT_NE(magnetic, nullptr);
    if (c.change)
        c.change(magnetic, Zarvo2D::problem()->config());
    if (c.solve) {
        QStringList errors;
        // Collects the solver's messages so that a failed solve reports its reason. The lambda
        // refers to the local list, so it is disconnected as soon as the solve returns.
        auto connection = QObject::connect(
            Zarvo2D::log(), &Log::errorMsg,
            [&](const QString& module, const QString& text) { errors << module + ": " + text; });
        Zarvo2D::problem()->solve(/* silent = */ false);
        QObject::disconnect(connection);
        ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
        ASSERT_TRUE(Zarvo2D::problem()->isSolved());
    }

    InfoWidget widget(nullptr);
    ctemplate::TemplateDictionary dict("info");
    widget.fillProblemInfo(&dict);
    const TemplateDictionaryDump dump(dict);

    // Always there.
    EXPECT_EQ(dump.value("info", "BASIC_INFORMATION_LABEL"), "Basic information");
    EXPECT_EQ(dump.value("info", "NAME"), QFileInfo(c.file).baseName());
    EXPECT_EQ(dump.value("info", "HARMONIC_LABEL"), "Harmonic analysis");
    EXPECT_EQ(dump.value("info", "TRANSIENT_LABEL"), "Transient analysis");
    EXPECT_TRUE(dump.value("info", "GEOMETRY_SVG").contains("<svg"));
    EXPECT_EQ(dump.count("info/FIELD_SECTION"), 1);
    EXPECT_EQ(dump.count("info/FIELD"), 1);
    EXPECT_EQ(dump.value(field, "PHYSICAL_FIELD_ID"), "magnetic");
    c.check(dump);
}

// A key may be a plain value or a section of its own, and the dump answers for these separately.
// Both must be missing for the key to count as unset.
void expectUnset(const TemplateDictionaryDump& dump, const QString& path, const QStringList& keys)
{
    for (const QString& key : keys)
        EXPECT_FALSE(dump.has(path, key) || dump.count(path + "/" + key) > 0)
            << path.toStdString() << " " << key.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProblemPage,
    ::testing::Values(
        PageCase{"SteadyLinearNotMeshed", "coil_and_iron_planar.z2d", nullptr, false,
                 [](const TemplateDictionaryDump& d) {
                     // Without a solve there is no mesh and no solution, so their labels and
                     // sections must be missing and not merely empty. The initial condition is
                     // missing because the analysis is steady.
                     expectUnset(d, "info",
                                 {"HARMONIC", "TRANSIENT", "TRANSIENT_ADAPTIVE", "SOLUTION_LABEL",
                                  "SOLUTION_PARAMETERS_SECTION", "TIME_STEPS_CHART", "COUPLING"});
                     expectUnset(d, field,
                                 {"INITIAL_CONDITION", "INITIAL_CONDITION_SECTION",
                                  "ADAPTIVITY_STEPS", "ADAPTIVITY_PARAMETERS_SECTION",
                                  "NONLINEAR_RESIDUAL", "SOLVER_PARAMETERS_SECTION", "MESH_LABEL",
                                  "MESH_PARAMETERS_SECTION", "DOFS"});
                     EXPECT_EQ(d.value(field, "LINEARITY_TYPE"),
                               linearityTypeString(LinearityType_Linear));
                     EXPECT_EQ(d.value(field, "ADAPTIVITY_TYPE"),
                               adaptivityTypeString(AdaptivityType_None));
                     EXPECT_EQ(d.value(field, "REFINEMENS_NUMBER_LABEL"), "Number of refinements:");
                 }},
        PageCase{"NoUserMarkersCountZero", "coil_and_iron_planar.z2d",
                 [](FieldInfo*, ProblemConfig*) {
                     Scene* scene = Zarvo2D::scene();
                     // The None markers are kept, since they belong to the scene and not to the
                     // user. The page must report 0 although they are still in the containers.
                     for (SceneMaterial* material : scene->materials->items())
                         if (!dynamic_cast<SceneMaterialNone*>(material))
                             scene->removeMaterial(material);
                     for (SceneBoundary* boundary : scene->boundaries->items())
                         if (!dynamic_cast<SceneBoundaryNone*>(boundary))
                             scene->removeBoundary(boundary);
                 },
                 false,
                 [](const TemplateDictionaryDump& d) {
                     EXPECT_EQ(d.value("info", "GEOMETRY_MATERIALS"), "0");
                     EXPECT_EQ(d.value("info", "GEOMETRY_BOUNDARIES"), "0");
                     EXPECT_EQ(d.value("info", "GEOMETRY_NODES"),
                               QString::number(Zarvo2D::scene()->nodes->count()));
                 }},
        PageCase{"TransientFixedStepsInSeconds", "coil_and_iron_planar.z2d",
                 [](FieldInfo* f, ProblemConfig* config) {
                     f->setAnalysisType(AnalysisType_Transient);
                     config->setValue(ProblemConfig::TimeMethod, TimeStepMethod_Fixed);
                     // A total of 10 s in 10 fixed steps gives the constant step of 1 s that is
                     // checked below.
                     config->setValue(ProblemConfig::TimeTotal, 10.0);
                     config->setValue(ProblemConfig::TimeSteps, 10);
                 },
                 false,
                 [](const TemplateDictionaryDump& d) {
                     EXPECT_EQ(d.count("info/TRANSIENT"), 1);
                     expectUnset(d, "info", {"TRANSIENT_ADAPTIVE", "TIME_STEPS_CHART"});
                     EXPECT_EQ(d.value("info", "TRANSIENT_CONSTANT_STEP"), "1 s");
                     EXPECT_EQ(d.value("info", "TRANSIENT_TOTAL"), "10 s");
                     EXPECT_EQ(d.value("info", "TRANSIENT_CONSTANT_NUM_STEPS"), "10");
                     EXPECT_EQ(d.count(QString(field) + "/INITIAL_CONDITION_SECTION"), 1);
                     EXPECT_TRUE(d.has(field, "INITIAL_CONDITION"));
                 }},
        PageCase{"TransientAdaptiveNotSolvedHasNoChart", "coil_and_iron_planar.z2d",
                 [](FieldInfo* f, ProblemConfig* config) {
                     f->setAnalysisType(AnalysisType_Transient);
                     // A method that controls its step by tolerance adds the adaptive section. The
                     // chart of step lengths needs a finished solution, so it stays unset here.
                     config->setValue(ProblemConfig::TimeMethod, TimeStepMethod_BDFTolerance);
                 },
                 false,
                 [](const TemplateDictionaryDump& d) {
                     EXPECT_EQ(d.count("info/TRANSIENT"), 1);
                     EXPECT_EQ(d.count("info/TRANSIENT_ADAPTIVE"), 1);
                     expectUnset(d, "info", {"TIME_STEPS_CHART"});
                 }},
        PageCase{"HarmonicAtFiftyHertz", "eddy_currents_harmonic.z2d",
                 [](FieldInfo*, ProblemConfig* config) {
                     config->setValue(ProblemConfig::Frequency, 50.0);
                 },
                 false,
                 [](const TemplateDictionaryDump& d) {
                     EXPECT_EQ(d.count("info/HARMONIC"), 1);
                     EXPECT_EQ(d.value("info", "HARMONIC_FREQUENCY"), "50 Hz");
                 }},
        PageCase{"NewtonWithAutomaticDamping", "coil_and_iron_planar.z2d",
                 [](FieldInfo* f, ProblemConfig*) {
                     f->setLinearityType(LinearityType_Newton);
                     f->setValue(FieldInfo::NewtonReuseJacobian, false);
                     f->setValue(FieldInfo::NonlinearDampingType,
                                 static_cast<int>(DampingType_Automatic));
                     f->setValue(FieldInfo::NonlinearDampingCoeff, 1.0);
                 },
                 false,
                 [](const TemplateDictionaryDump& d) {
                     // The factor is shown with the kind of damping in brackets, and the flag set
                     // to false reads as No.
                     EXPECT_EQ(d.value(field, "NONLINEAR_NEWTON_DAMPING_FACTOR"),
                               QString("1 (%1)").arg(dampingTypeString(DampingType_Automatic)));
                     EXPECT_EQ(d.value(field, "NONLINEAR_NEWTON_REUSE_JACOBIAN"), "No");
                     EXPECT_EQ(d.count(QString(field) + "/SOLVER_PARAMETERS_SECTION"), 1);
                 }},
        // Without damping there is no factor to show.
        PageCase{"NewtonWithoutDamping", "coil_and_iron_planar.z2d",
                 [](FieldInfo* f, ProblemConfig*) {
                     f->setLinearityType(LinearityType_Newton);
                     f->setValue(FieldInfo::NonlinearDampingType,
                                 static_cast<int>(DampingType_Off));
                     // A coefficient that differs from 1 is left in place on purpose: with damping
                     // off, the page must not show 0.8.
                     f->setValue(FieldInfo::NonlinearDampingCoeff, 0.8);
                 },
                 false,
                 [](const TemplateDictionaryDump& d) {
                     EXPECT_EQ(d.value(field, "NONLINEAR_NEWTON_DAMPING_FACTOR"), "No damping");
                 }},
        PageCase{
            "IterativeSolverText", "coil_and_iron_planar.z2d",
            [](FieldInfo* f, ProblemConfig*) {
                f->setMatrixSolver(Vosmek::SolverParalutionIterative);
                // The expected text is built from the same index 0, so the case checks how method
                // and preconditioner are put together, whatever their names are.
                f->setValue(FieldInfo::LinearSolverIterMethod, 0);
                f->setValue(FieldInfo::LinearSolverIterPreconditioner, 0);
            },
            false,
            [](const TemplateDictionaryDump& d) {
                EXPECT_EQ(
                    d.value(field, "LINEARSOLVER_TYPE"),
                    matrixSolverTypeString(Vosmek::SolverParalutionIterative) +
                        QString(" (%1, %2) - iterative")
                            .arg(iterLinearSolverMethodString(
                                     static_cast<Vosmek::Solvers::IterSolverType>(0)),
                                 iterLinearSolverPreconditionerTypeString(
                                     static_cast<Vosmek::Preconditioners::PreconditionerType>(0))));
            }},
        PageCase{"SolvedWithoutAdaptivity", "coil_and_iron_planar.z2d",
                 [](FieldInfo* f, ProblemConfig*) { f->setMatrixSolver(Vosmek::SolverUMFPACK); },
                 true,
                 [](const TemplateDictionaryDump& d) {
                     EXPECT_EQ(d.value(field, "LINEARSOLVER_TYPE"), "UMFPACK - direct");
                     // Without adaptivity the error is reported as zero, and there is just the
                     // initial mesh, so the solution mesh and both step charts stay unset.
                     EXPECT_EQ(d.value(field, "ERROR"), "0 %");
                     EXPECT_GT(d.value(field, "DOFS").toInt(), 0);
                     EXPECT_EQ(d.count(QString(field) + "/MESH_PARAMETERS_SECTION"), 1);
                     EXPECT_TRUE(d.value(field, "INITIAL_MESH_NODES").endsWith(" nodes"));
                     expectUnset(d, field,
                                 {"SOLUTION_MESH_NODES", "ERROR_STEPS_CHART", "DOFS_STEPS_CHART",
                                  "MESH_SOLUTION_ADAPTIVITY_PARAMETERS_SECTION"});
                     EXPECT_EQ(d.value("info", "SOLUTION_LABEL"), "Solution");
                     EXPECT_TRUE(d.value("info", "SOLUTION_ELAPSED_TIME").endsWith(" s"));
                     EXPECT_EQ(d.count("info/SOLUTION_PARAMETERS_SECTION"), 1);
                 }},
        PageCase{
            "SolvedInThreeAdaptivitySteps", "coil_and_iron_planar.z2d",
            [](FieldInfo* f, ProblemConfig*) {
                // First order and h-adaptivity leave an error for three steps to reduce.
                f->setAdaptivityType(AdaptivityType_H);
                f->setValue(FieldInfo::SpacePolynomialOrder, 1);
                f->setValue(FieldInfo::AdaptivitySteps, 3);
                f->setValue(FieldInfo::AdaptivityTolerance, 1e-6);
            },
            true,
            [](const TemplateDictionaryDump& d) {
                const QString errors = d.value(field, "ERROR_STEPS_CHART");
                const QString dofs = d.value(field, "DOFS_STEPS_CHART");
                EXPECT_TRUE(errors.contains("#chart_error_steps_magnetic"));
                // The tolerance is drawn as a horizontal line from the first step to the last, so
                // its two points show that three steps were run.
                EXPECT_TRUE(errors.contains("[[1, 1e-06], [3, 1e-06]]")) << errors.toStdString();
                EXPECT_TRUE(dofs.contains("#chart_dofs_steps_magnetic"));
                // The fragments match the start of each point: step 1 opens the series, and steps
                // 2 and 3 each follow a closed point. The check after the loop rules out a fourth
                // step.
                for (const char* x : {"[[1, ", "], [2, ", "], [3, "})
                    EXPECT_TRUE(dofs.contains(x)) << dofs.toStdString();
                EXPECT_FALSE(dofs.contains("[4, "));
                // The run ended at its step limit above its tolerance and says so.
                EXPECT_TRUE(d.value(field, "ERROR").endsWith(" % (above the tolerance of 1e-06 %)"))
                    << d.value(field, "ERROR").toStdString();
                EXPECT_TRUE(d.value(field, "SOLUTION_MESH_NODES").endsWith(" nodes"));
                EXPECT_EQ(d.count(QString(field) + "/MESH_SOLUTION_ADAPTIVITY_PARAMETERS_SECTION"),
                          1);
            }},
        PageCase{"EveryComponentListsItsSolutionMesh", "eddy_currents_harmonic.z2d",
                 [](FieldInfo* f, ProblemConfig*) {
                     f->setAdaptivityType(AdaptivityType_H);
                     f->setValue(FieldInfo::SpacePolynomialOrder, 1);
                     f->setValue(FieldInfo::AdaptivitySteps, 2);
                     f->setValue(FieldInfo::AdaptivityTolerance, 1e-6);
                 },
                 true,
                 [](const TemplateDictionaryDump& d) {
                     const int components =
                         Zarvo2D::problem()->fieldInfo("magnetic")->numberOfSolutions();
                     // With a single component a list and a plain number would look the same, so
                     // the case needs at least two.
                     ASSERT_GE(components, 2);
                     QString nodes = d.value(field, "SOLUTION_MESH_NODES");
                     ASSERT_TRUE(nodes.endsWith(" nodes")) << nodes.toStdString();
                     // Removes the six characters of " nodes", so that a text such as "120, 135
                     // nodes" leaves "120, 135" to be split into one count per component.
                     nodes.chop(6);
                     const QStringList counts = nodes.split(", ");
                     EXPECT_EQ(counts.count(), components) << nodes.toStdString();
                     // toInt() returns 0 for text that is not a number, so this catches malformed
                     // entries as well as empty meshes.
                     for (const QString& count : counts)
                         EXPECT_GT(count.toInt(), 0) << nodes.toStdString();
                     EXPECT_EQ(d.value(field, "SOLUTION_MESH_ELEMENTS").split(", ").count(),
                               components);
                 }}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return info.param.name; });

} // namespace
