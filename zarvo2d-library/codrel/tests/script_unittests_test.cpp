// The unit-test runner over a fixture test suite: listing, scenarios, runs with their result
// files, stopping, and the report of a stored run.

#include "codrel/unittestswidget.h"
#include "postvosmek.h"
#include "script_environment.h"
#include "util/util.h"
#include "util/xml_document.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QWebFrame>
#include <QWebView>

namespace
{

// Creates missing parent folders and replaces an existing file. The assertion leaves only this
// function when the file cannot be opened: the caller carries on, with the test marked as failed.
// The file is closed on return, so the text can be read back right away.
void writeText(const QString& fileName, const QString& text)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// A test suite of three modules with the shipped finders, put first on the module path in place
// of the shipped suite while a test runs.
class UnitTestsRunner : public ::testing::Test
{
protected:
    // Builds the suite on disk, makes Python import it, then clears what earlier runs stored. A
    // failed assertion here skips the test body, while TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        const QString suite = m_folder.path() + "/test_suite";
        // The finders are copied from the data folder, so the tests run the real scenario.py over
        // fixture classes whose outcome is known.
        QFile scenario(datadir() + "/resources/python/test_suite/scenario.py");
        ASSERT_TRUE(scenario.open(QIODevice::ReadOnly));
        writeText(suite + "/scenario.py", scenario.readAll());
        // Importing the package loads both modules, and test_pair takes one class from each, so
        // that choosing the scenario has to reach across modules.
        writeText(suite + "/__init__.py", "from . import scenario\n"
                                          "from .fixture import alpha, beta\n"
                                          "test_pair = [alpha.Passing, beta.Second]\n");
        writeText(suite + "/fixture/__init__.py", "");
        // One failing and two passing methods: a run of this module gives three results, two of
        // them successful.
        writeText(suite + "/fixture/alpha.py", "import unittest\n"
                                               "class Failing(unittest.TestCase):\n"
                                               "    def test_sum(self):\n"
                                               "        self.assertEqual(1 + 1, 3)\n"
                                               "class Passing(unittest.TestCase):\n"
                                               "    def test_a(self):\n"
                                               "        pass\n"
                                               "    def test_b(self):\n"
                                               "        pass\n");
        // Second prints a marker that the stop test waits for, and Third exists to show that
        // nothing runs after it.
        writeText(suite + "/fixture/beta.py", "import unittest\n"
                                              "class First(unittest.TestCase):\n"
                                              "    def test_one(self):\n"
                                              "        pass\n"
                                              "class Second(unittest.TestCase):\n"
                                              "    def test_two(self):\n"
                                              "        print('stop-request')\n"
                                              "class Third(unittest.TestCase):\n"
                                              "    def test_three(self):\n"
                                              "        pass\n");
        // Both steps are needed: position 0 puts the folder ahead of the shipped suite, but a
        // test_suite already in sys.modules would be returned without looking at the path. "None"
        // is what py() gives for a script that ran without an error.
        ASSERT_EQ(py(swapSuite + "sys.path.insert(0, '" + m_folder.path().toStdString() + "')\n"),
                  "None");

        // The results folder and the settings outlive a test. They are emptied before a widget is
        // built, since a new widget shows the stored run and the stored checks.
        QDir(UnitTestsWidget::resultsFolder()).removeRecursively();
        QSettings().remove("UnitTestsWidget");
    }

    // Drops the fixture's modules as well as its path, or a later import would still get them from
    // sys.modules.
    void TearDown() override
    {
        py(swapSuite + "sys.path.remove('" + m_folder.path().toStdString() + "')\n");
    }

    // Sorted by name, which is also the order of time, as the names begin with the year, month and
    // day.
    static QStringList resultFiles()
    {
        return QDir(UnitTestsWidget::resultsFolder()).entryList(QDir::Files, QDir::Name);
    }

    // Sets every listed class, so those not named are unchecked whatever the settings restored.
    // Classes are matched by the name in column 0 alone, which works because the fixture's class
    // names are unique across its modules.
    static void check(UnitTestsWidget& widget, const QStringList& classes)
    {
        for (QTreeWidgetItem* item : widget.availableTests())
            item->setCheckState(0, classes.contains(item->text(0)) ? Qt::Checked : Qt::Unchecked);
    }

    // Gives the names in the order of the tree, so expected lists must be written in that order.
    static QStringList checkedClasses(UnitTestsWidget& widget)
    {
        QStringList classes;
        for (QTreeWidgetItem* item : widget.availableTests())
            if (item->checkState(0) == Qt::Checked)
                classes.append(item->text(0));
        return classes;
    }

    // Forgets the imported suite, so that the next import reads the one first on the path.
    const std::string swapSuite = "import sys\n"
                                  "for name in [m for m in sys.modules if m == 'test_suite' or "
                                  "m.startswith('test_suite.')]:\n"
                                  "    del sys.modules[name]\n";

private:
    QTemporaryDir m_folder;
};

TEST_F(UnitTestsRunner, ListsTheClassesByModuleAndTheScenarios)
{
    UnitTestsWidget widget;
    QTreeWidget* tree = widget.testsTree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    // A module shows its name after the first dot.
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "fixture.alpha");
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "fixture.beta");
    EXPECT_TRUE(tree->topLevelItem(0)->font(0).bold());

    // Column 0 stores the full module path and column 1 the class, for example
    // "test_suite.fixture.alpha" and "Failing", although the tree shows the module without
    // "test_suite.".
    QStringList classes;
    for (QTreeWidgetItem* item : widget.availableTests())
        classes.append(item->data(0, Qt::UserRole).toString() + "." +
                       item->data(1, Qt::UserRole).toString());
    EXPECT_EQ(classes,
              QStringList({"test_suite.fixture.alpha.Failing", "test_suite.fixture.alpha.Passing",
                           "test_suite.fixture.beta.First", "test_suite.fixture.beta.Second",
                           "test_suite.fixture.beta.Third"}));
    EXPECT_EQ(widget.availableTests()[1]->data(2, Qt::UserRole).toStringList(),
              QStringList({"test_a", "test_b"}));

    // The scenario "test_pair" is listed as "pair" and checks exactly its classes.
    check(widget, {"Failing", "Third"});
    const QList<QAction*> scenarios = widget.scenariosMenu()->actions();
    ASSERT_EQ(scenarios.size(), 1);
    EXPECT_EQ(scenarios[0]->text(), "pair");
    // Failing and Third are checked at this point, so the scenario has to clear them as well as
    // check its own two.
    scenarios[0]->trigger();
    EXPECT_EQ(checkedClasses(widget), QStringList({"Passing", "Second"}));
}

// The first widget is gone before anything is read, so the second one can only get its results and
// checks from the file and the settings.
TEST_F(UnitTestsRunner, RunWritesAResultFileThatReadsBack)
{
    {
        UnitTestsWidget widget;
        check(widget, {"Failing", "Passing"});
        widget.runTestsFromSuite();
    }
    const QStringList files = resultFiles();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QRegExp("\\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d\\.res").exactMatch(files[0]))
        << files[0].toStdString();

    const std::unique_ptr<XMLTest::test> run =
        XmlDocument::read(&XMLTest::test_, UnitTestsWidget::resultsFolder() + "/" + files[0]);
    // The file is named after the run's date attribute, so the two have to agree to the second.
    EXPECT_EQ(QString::fromStdString(*run->date()) + ".res", files[0]);
    const auto& items = run->tests().item();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].name(), "test_sum");
    EXPECT_EQ(items[0].module(), "test_suite.fixture.alpha");
    EXPECT_EQ(items[0].cls(), "Failing");
    EXPECT_EQ(items[0].successful(), 0);
    EXPECT_NE(items[0].error().find("AssertionError: 2 != 3"), std::string::npos);
    EXPECT_EQ(items[1].name(), "test_a");
    EXPECT_EQ(items[1].successful(), 1);
    // An empty test may be measured as 0, so only a negative time is wrong.
    EXPECT_GE(items[1].time(), 0.0f);

    // The check states were kept by the run; a new dialog shows the stored run.
    UnitTestsWidget again;
    EXPECT_EQ(checkedClasses(again), QStringList({"Failing", "Passing"}));
    EXPECT_EQ(again.results().tests().item().size(), 3u);
    // An empty argument asks for the report of the stored run; a "module.class.method" name asks
    // for the chart of that test.
    const QString page = again.reportPage(QString());
    EXPECT_TRUE(page.contains("AssertionError: 2 != 3")) << page.toStdString();
    EXPECT_TRUE(page.contains(">2 / 3<") || page.contains("2 / 3")) << page.toStdString();
}

// The request arrives while Second is running: that class is finished and recorded, and Third is
// not started. The results are 1 of Failing, 2 of Passing, 1 of First and 1 of Second, 5 in all; a
// sixth would be Third's.
TEST_F(UnitTestsRunner, StopEndsTheRunAfterTheRunningClass)
{
    UnitTestsWidget widget;
    check(widget, {"Failing", "Passing", "First", "Second", "Third"});
    // The fourth class prints the request, as if "Stop" were pressed while it runs.
    QObject::connect(ScriptEnvironment::engine(), &PythonEngine::pythonShowMessage, &widget,
                     [&widget](const QString& text) {
                         if (text.contains("stop-request"))
                             widget.stopTest();
                     });
    widget.runTestsFromSuite();

    // value(0) gives an empty name when no file was written, where an index would be out of range.
    const std::unique_ptr<XMLTest::test> run = XmlDocument::read(
        &XMLTest::test_, UnitTestsWidget::resultsFolder() + "/" + resultFiles().value(0));
    ASSERT_EQ(run->tests().item().size(), 5u);
    EXPECT_EQ(run->tests().item().back().name(), "test_two");
    EXPECT_TRUE(widget.testsTree()->isEnabled());
}

TEST_F(UnitTestsRunner, RunWithNothingCheckedWritesADatedEmptyFile)
{
    UnitTestsWidget widget;
    check(widget, {});
    widget.runTestsFromSuite();
    const std::unique_ptr<XMLTest::test> run = XmlDocument::read(
        &XMLTest::test_, UnitTestsWidget::resultsFolder() + "/" + resultFiles().value(0));
    EXPECT_TRUE(run->date().present());
    EXPECT_TRUE(run->tests().item().empty());
}

TEST_F(UnitTestsRunner, ReportsTheNewestStoredRunAndChartsOneTest)
{
    const QString folder = UnitTestsWidget::resultsFolder();
    // Each arg() call fills the lowest marker left, so the calls must come in the order time in
    // milliseconds, success, error.
    const QString item = "<item name=\"test_a\" module=\"m\" cls=\"C\" time=\"%1\" "
                         "successful=\"%2\" error=\"%3\"/>";
    const auto run = [&](const QString& date, const QString& items) {
        // Passing both texts to one arg() call fills the markers in a single pass, so a percent
        // sign in the first is not taken for a marker.
        writeText(QString("%1/%2.res").arg(folder, date),
                  QString("<t:test xmlns:t=\"XMLTest\" date=\"%1\"><tests>%2</tests></t:test>")
                      .arg(date, items));
    };
    run("2014-02-01 08.00.00", item.arg("0").arg(1).arg(""));
    run("2014-02-15 09.30.00", item.arg("12.5").arg(1).arg(""));
    run("2014-03-01 10.20.30",
        item.arg("61500.4").arg(1).arg("") + item.arg("2").arg(0).arg("a &lt; b"));
    // The name sorts between the second and third runs: the March run stays the newest, and the
    // chart has to step over this file.
    writeText(folder + "/2014-02-20 broken.res", "<not xml");

    UnitTestsWidget widget;
    const QString page = widget.reportPage(QString());
    EXPECT_TRUE(page.contains("2014-03-01 10:20:30")) << page.toStdString();
    // 61500.4 ms is 1 minute and 1.5004 seconds; with the 2 ms of the second item the total is
    // 61502.4 ms.
    EXPECT_TRUE(page.contains("01:01.500")) << page.toStdString();
    EXPECT_TRUE(page.contains("01:01.502")) << page.toStdString(); // the total
    // Reading the XML turns the error into "a < b", which has to be escaped again or the page
    // would take it for markup.
    EXPECT_TRUE(page.contains("a &amp;lt; b") || page.contains("a &lt; b")) << page.toStdString();
    EXPECT_FALSE(page.contains("a < b")) << page.toStdString();
    // The view shows the page once it has loaded it.
    for (int i = 0;
         i < 100 && !widget.reportView()->page()->mainFrame()->toHtml().contains("01:01.500"); i++)
        QTest::qWait(50);
    EXPECT_TRUE(widget.reportView()->page()->mainFrame()->toHtml().contains("01:01.500"));

    // The chart leaves out the run in which the test took 0 ms and skips the unreadable file.
    const auto seconds = [](const char* date) {
        // Computed here because the dates are read as local time, so the seconds depend on the
        // machine's time zone.
        return QDateTime::fromString(date, "yyyy-MM-dd hh.mm.ss").toSecsSinceEpoch();
    };
    const QString chart = widget.reportPage("m.C.test_a");
    // The page's script multiplies the seconds by 1000. The March run holds this test twice, yet
    // gives one point: the failed 2 ms entry is not drawn.
    EXPECT_TRUE(chart.contains(QString("data: [[%1*1000, 12.5], [%2*1000, 61500.4], ]")
                                   .arg(seconds("2014-02-15 09.30.00"))
                                   .arg(seconds("2014-03-01 10.20.30"))))
        << chart.toStdString();
    EXPECT_TRUE(chart.contains("id=\"chart_test\""));

    // The page draws the chart with the data folder's jQuery and Flot, styled by our sheet.
    EXPECT_TRUE(page.contains("font-family: \"" + QApplication::font().family() + "\""))
        << page.toStdString();
    widget.resize(900, 600);
    widget.show();
    widget.showInfoTests("m.C.test_a");
    QWebFrame* frame = widget.reportView()->page()->mainFrame();
    // Flot inserts its canvas elements into the placeholder when it draws, so finding one shows
    // that the scripts were loaded and ran.
    const QString drawn = "document.querySelectorAll('#chart_test canvas').length > 0";
    // Waits up to 100 times 50 ms; qWait keeps the event loop running, without which the page
    // could not load.
    for (int i = 0; i < 100 && !frame->evaluateJavaScript(drawn).toBool(); i++)
        QTest::qWait(50);
    EXPECT_TRUE(frame->evaluateJavaScript(drawn).toBool());
    // The time axis reads the milliseconds since the epoch as the runs' dates.
    EXPECT_TRUE(
        frame->evaluateJavaScript("document.body.innerHTML.indexOf('15/02/14') >= 0").toBool());
    EXPECT_TRUE(widget.grab().save(QDir::current().filePath("screenshot_unittests_chart.png")));
}

TEST_F(UnitTestsRunner, CancelKeepsTheStoredChecksAndOkStoresThem)
{
    {
        UnitTestsWidget widget;
        check(widget, {"First"});
        widget.doReject();
    }
    {
        UnitTestsWidget widget;
        // SetUp removed the settings, so a check found here could only come from the cancelled
        // dialog.
        EXPECT_TRUE(checkedClasses(widget).isEmpty());
        check(widget, {"First"});
        widget.doAccept();
    }
    UnitTestsWidget widget;
    EXPECT_EQ(checkedClasses(widget), QStringList({"First"}));
}

// Runs without the fixture, so it forgets any imported suite itself and takes the one on the
// normal path.
TEST(UnitTestsShippedSuite, EveryTestPasses)
{
    py("import sys\n"
       "for name in [m for m in sys.modules if m == 'test_suite' or "
       "m.startswith('test_suite.')]:\n"
       "    del sys.modules[name]\n");
    // With no stored run left, the results checked below can only come from this run.
    QDir(UnitTestsWidget::resultsFolder()).removeRecursively();
    // The views' tests need the post-processing state that the main window gives the engine.
    PostVosmek post;
    ScriptEnvironment::engine()->setPostVosmek(&post);
    UnitTestsWidget widget;
    // Without this and the check after the run, an empty suite would pass, as the loops would have
    // nothing to look at.
    ASSERT_FALSE(widget.availableTests().isEmpty());
    for (QTreeWidgetItem* item : widget.availableTests())
        item->setCheckState(0, Qt::Checked);
    widget.runTestsFromSuite();
    ASSERT_FALSE(widget.results().tests().item().empty());
    for (const XMLTest::item& item : widget.results().tests().item())
        EXPECT_EQ(item.successful(), 1) << item.cls() << "." << item.name() << ": " << item.error();
    // The engine is shared with other tests while post is local to this one, so the engine must
    // let go of it before it is destroyed.
    ScriptEnvironment::engine()->setPostVosmek(nullptr);
}

} // namespace
