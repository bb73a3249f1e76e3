// The solver progress dialog against a problem whose state the test sets: which charts it
// builds, its progress measures, its icon row and when it may be closed.

#include "fake_log_dialog_problem.h"
#include "gui/logdialog.h"
#include "gui/logwidget.h"
#include "util/log.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <qcustomplot.h>

namespace
{

// Gives a test its own log, fake problem and settings store. The flags that decide on the charts
// are set before open(); after that the log's reports and the problem's signals drive the dialog.
class LogDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so nothing runs against the user's real
        // settings.
        ASSERT_TRUE(store.isValid());
        // Both calls are needed: a default-constructed QSettings uses the default format, and the
        // path set next applies to the INI format alone.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, store.path());
    }

    // The dialog deletes itself on close; the guard tells whether it still exists.
    QPointer<LogDialog> open()
    {
        dialog = new LogDialog(&log, &problem, nullptr, "Solver");
        // Shown rather than executed: exec() would block the test until the dialog closed.
        dialog->show();
        return dialog;
    }

    QPushButton* button(const QString& text) const
    {
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }

    QProgressBar* onlyProgressBar() const
    {
        const auto bars = dialog->findChildren<QProgressBar*>();
        // Null for several bars as well as for none, so a caller's null check also proves that
        // exactly one was built.
        return bars.size() == 1 ? bars.first() : nullptr;
    }

    // Titles of the charts in the order they stand from left to right.
    QStringList chartTitles() const
    {
        QList<QCustomPlot*> charts = dialog->findChildren<QCustomPlot*>();
        // findChildren does not follow the screen order, so the charts are sorted by x. That needs
        // a finished layout, which is why the caller resizes and processes events first.
        std::sort(charts.begin(), charts.end(),
                  [](QCustomPlot* a, QCustomPlot* b) { return a->x() < b->x(); });
        QStringList titles;
        for (QCustomPlot* chart : charts)
            titles << static_cast<QCPTextElement*>(chart->plotLayout()->element(0, 0))->text();
        return titles;
    }

    QTemporaryDir store;
    Log log;
    FakeLogDialogProblem problem;
    // The guard does not own the dialog. A test that opens one has to delete it or let it close
    // while the log and the problem it points to still exist.
    QPointer<LogDialog> dialog;
};

TEST_F(LogDialogTest, LinearSteadyProblemShowsNoChartsButTheLog)
{
    // The setting asks for a hidden log, but without charts the log is shown regardless.
    QSettings().setValue("LogDialog/ShowLog", false);
    open();
    EXPECT_TRUE(dialog->findChildren<QCustomPlot*>().isEmpty());
    EXPECT_TRUE(dialog->findChildren<QProgressBar*>().isEmpty());
    EXPECT_TRUE(dialog->findChild<LogWidget*>()->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QString("Solver"));
    EXPECT_TRUE(dialog->isModal());
    delete dialog;
}

TEST_F(LogDialogTest, ChartsStandTransientNonlinearAdaptivity)
{
    problem.transient = problem.nonlinear = true;
    problem.adaptiveFields = 1;
    open();
    dialog->resize(900, 600);
    QApplication::processEvents();
    EXPECT_EQ(chartTitles(), QStringList({"Transient problem", "Nonlinear solver", "Adaptivity"}));
    for (QProgressBar* bar : dialog->findChildren<QProgressBar*>())
        EXPECT_EQ(bar->maximum(), 10000);
    // With charts the log follows the setting (hidden by default).
    EXPECT_FALSE(dialog->findChild<LogWidget*>()->isVisible());
    delete dialog;
}

struct NonlinearCase {
    const char* name;
    SolverZarvo::Phase phase;
    QVector<double> changes;
    // The value 1234, which the test puts on the bar beforehand, marks a report that must leave
    // the bar alone.
    int expected;
};

// The parameter comes through WithParamInterface because the fixture already derives from Test;
// TestWithParam would bring in a second Test base.
class NonlinearProgress : public LogDialogTest, public ::testing::WithParamInterface<NonlinearCase>
{
};

TEST_P(NonlinearProgress, FollowsTheRelativeChange)
{
    problem.nonlinear = true;
    open();
    QProgressBar* bar = onlyProgressBar();
    ASSERT_NE(bar, nullptr);
    bar->setValue(1234); // what an earlier report left

    const NonlinearCase& c = GetParam();
    QVector<double> steps;
    for (int i = 1; i <= c.changes.size(); i++)
        steps << i;
    log.updateNonlinearChartInfo(c.phase, steps, c.changes);
    // Read with no event processing in between, so the report has to reach the dialog
    // synchronously.
    EXPECT_EQ(bar->value(), c.expected);

    auto* graph = dialog->findChild<QCustomPlot*>()->graph(0);
    // The graph takes the data even when the bar keeps its value: two zero changes still make two
    // points.
    EXPECT_EQ(graph->dataCount(), c.changes.size());
    delete dialog;
}

// The bar shows 10000 to the power of (first - last) / first. Finished overrides it, as {10, 9}
// would give just 2. For {0, 2} the exponent is minus infinity, hence 0; for {0, 0} it is 0 / 0,
// which is no number, and the bar stays as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, NonlinearProgress,
    ::testing::Values(
        // 10000^((10 - 0.1) / 10) = 10000^0.99
        NonlinearCase{"decreasing",
                      SolverZarvo::Phase_Iteration,
                      {10, 1, 0.1},
                      static_cast<int>(std::pow(10000.0, 0.99))},
        NonlinearCase{"finished", SolverZarvo::Phase_Finished, {10, 9}, 10000},
        NonlinearCase{"first_zero", SolverZarvo::Phase_Iteration, {0, 2}, 0},
        NonlinearCase{"all_zero_keeps_value", SolverZarvo::Phase_Iteration, {0, 0}, 1234},
        NonlinearCase{"no_iteration_keeps_value", SolverZarvo::Phase_Iteration, {}, 1234}),
    [](const auto& info) { return info.param.name; });

TEST_F(LogDialogTest, NonlinearDecreaseOfNinetyNinePercentIs9120)
{
    // Pins the truncated number behind the "decreasing" row, which is written there as the same
    // expression.
    EXPECT_EQ(static_cast<int>(std::pow(10000.0, 0.99)), 9120);
}

TEST_F(LogDialogTest, AdaptivityProgressIsTheLargerMeasure)
{
    problem.adaptiveFields = 1;
    problem.allowedAdaptivitySteps = 4;
    // Keyed by time step and adaptivity step, both from zero, while the reported step counts from
    // one: a report of step 2 reads the entries 0 and 1. The first value, the error, goes to graph
    // 0 and the second to graph 1.
    problem.details[{0, 0}] = {1.0, 100};
    problem.details[{0, 1}] = {0.5, 400};
    open();
    QProgressBar* bar = onlyProgressBar();
    ASSERT_NE(bar, nullptr);

    // Error measure 10000^0.5 = 100; steps measure 2 / 4 = 5000.
    log.updateAdaptivityChartInfo(nullptr, 0, 2);
    EXPECT_EQ(bar->value(), 5000);

    auto* chart = dialog->findChild<QCustomPlot*>();
    ASSERT_EQ(chart->graph(0)->dataCount(), 2);
    EXPECT_EQ(chart->graph(0)->data()->at(1)->key, 2.0);
    EXPECT_EQ(chart->graph(0)->data()->at(1)->value, 0.5);
    EXPECT_EQ(chart->graph(1)->data()->at(1)->value, 400.0);

    // An error down by 99.99 %: 10000^0.9999 beats 3 / 4.
    problem.details[{0, 2}] = {1e-4, 900};
    log.updateAdaptivityChartInfo(nullptr, 0, 3);
    // The error measure truncates to 9990, while three of four steps would give 7500.
    EXPECT_EQ(bar->value(), static_cast<int>(std::pow(10000.0, 0.9999)));
    delete dialog;
}

// Pixels of the graphs' colour inside the chart's axes and outside its legend: what the graphs
// draw.
int graphPixels(QCustomPlot* chart)
{
    // Replotting brings the layout up to date, so the axis and legend rectangles read below match
    // the image.
    chart->replot();
    const QImage image = chart->toPixmap().toImage();
    const QRect inside = chart->axisRect()->rect();
    // The legend shows samples in the graphs' colour, which would count as drawn data. An empty
    // rectangle contains no point, so a hidden legend excludes nothing.
    const QRect legend = chart->legend->visible() ? chart->legend->outerRect() : QRect();
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); y++)
        for (int x = inside.left(); x <= inside.right(); x++)
            if (!legend.contains(x, y) && image.pixelColor(x, y) == QColor(Qt::darkGray))
                count++;
    return count;
}

TEST_F(LogDialogTest, TheFirstStepShowsOnEveryChart)
{
    problem.transient = problem.nonlinear = true;
    problem.adaptiveFields = 1;
    problem.lengths = {0.1};
    problem.details[{0, 0}] = {1.0, 100};
    open();
    dialog->resize(900, 600);
    QApplication::processEvents();
    QList<QCustomPlot*> charts = dialog->findChildren<QCustomPlot*>();
    ASSERT_EQ(charts.size(), 3);
    // The baseline: with no data this colour appears nowhere inside the axes, so pixels found
    // later come from the graphs.
    for (QCustomPlot* chart : charts)
        EXPECT_EQ(graphPixels(chart), 0);

    // One time step, one nonlinear iteration and one adaptivity step: a single value each.
    log.updateTransientChartInfo(0.1);
    log.updateNonlinearChartInfo(SolverZarvo::Phase_Finished, {1.0}, {0.5});
    log.updateAdaptivityChartInfo(nullptr, 0, 1);
    for (QCustomPlot* chart : charts) {
        SCOPED_TRACE(
            static_cast<QCPTextElement*>(chart->plotLayout()->element(0, 0))->text().toStdString());
        ASSERT_GE(chart->graph(0)->dataCount(), 1);
        // A line needs two points, so a bare line through a single value would leave no pixels
        // here.
        EXPECT_GT(graphPixels(chart), 0);
    }
    delete dialog;
}

TEST_F(LogDialogTest, TransientProgressIsTheShareOfTheTotalTime)
{
    problem.transient = true;
    problem.total = 2.0;
    // Graph 0 holds these lengths and graph 1 their running sum 0.1, 0.4, 0.5. The left axis
    // therefore ends at the longest step, 0.3, and the right one at the sum. Time 0.5 of a total
    // of 2.0 is a quarter of 10000.
    problem.lengths = {0.1, 0.3, 0.1};
    open();
    QProgressBar* bar = onlyProgressBar();
    ASSERT_NE(bar, nullptr);

    log.updateTransientChartInfo(0.5);
    EXPECT_EQ(bar->value(), 2500);

    auto* chart = dialog->findChild<QCustomPlot*>();
    EXPECT_EQ(chart->yAxis->range().upper, 0.3);
    EXPECT_NEAR(chart->yAxis2->range().upper, 0.5, 1e-15);
    EXPECT_NEAR(chart->graph(1)->data()->at(1)->value, 0.4, 1e-15); // running sum
    EXPECT_EQ(chart->graph(0)->data()->at(2)->key, 3.0);
    delete dialog;
}

TEST_F(LogDialogTest, IconRowSkipsARepeatedLabelEvenAcrossDialogs)
{
    open();
    auto* icons = dialog->findChild<QListWidget*>();
    log.addIcon(QIcon(), "Mesh");
    log.addIcon(QIcon(), "Mesh");
    log.addIcon(QIcon(), "Solver");
    ASSERT_EQ(icons->count(), 2);
    EXPECT_EQ(icons->item(1)->text(), QString("Solver"));
    delete dialog;

    open();
    icons = dialog->findChild<QListWidget*>();
    // The last label is remembered beyond the dialog that showed it, so Solver is skipped although
    // the new row is empty. Mesh differs from that last label and is added, even though it
    // appeared earlier.
    log.addIcon(QIcon(), "Solver");
    EXPECT_EQ(icons->count(), 0);
    log.addIcon(QIcon(), "Mesh");
    EXPECT_EQ(icons->count(), 1);
    delete dialog;
}

TEST_F(LogDialogTest, WhileSolvingItStaysOpenAndEscapeAborts)
{
    problem.solving = true;
    open();
    EXPECT_FALSE(button("Close")->isEnabled());
    EXPECT_TRUE(button("Abort")->isEnabled());

    // Refused without aborting: the count is still 1 after the reject() below, which is the call
    // Escape makes.
    dialog->close();
    EXPECT_TRUE(dialog->isVisible());

    dialog->reject();
    EXPECT_EQ(problem.aborts, 1);
    EXPECT_TRUE(dialog->isVisible());

    button("Abort")->click();
    EXPECT_EQ(problem.aborts, 2);

    // An error switches to the error state; Close still refuses while solving and says so.
    QString logged;
    QObject::connect(&log, &Log::errorMsg,
                     [&](QString module, QString message) { logged = module + ": " + message; });
    // Also sets the captured text, which the message from Close then overwrites; that is why it is
    // compared after the click.
    log.printError("Solver", "Matrix is singular");
    EXPECT_FALSE(button("Abort")->isEnabled());
    EXPECT_TRUE(button("Close")->isEnabled());
    EXPECT_TRUE(dialog->findChild<LogWidget*>()->isVisible());
    button("Close")->click();
    EXPECT_EQ(logged, QString("Solver: Solution is being aborted."));
    EXPECT_TRUE(dialog->isVisible());

    problem.finishSolve();
    // No event loop runs here, so the closed dialog's deferred deletion is delivered by hand; the
    // guard turns null only then.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(LogDialogTest, WhileMeshingCloseIsRefusedUntilMeshed)
{
    problem.meshing = true;
    open();
    // The error makes Close available, as in the solving test.
    log.printError("Mesh generator", "failed");
    button("Close")->click(); // not solving: asks to close, which meshing refuses
    EXPECT_TRUE(dialog->isVisible());

    // Cleared before the signal, because a close attempted while the flag still stood would be
    // refused again.
    problem.meshing = false;
    emit problem.meshed();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(LogDialogTest, IdleEscapeClosesAndShowHideIsRemembered)
{
    problem.nonlinear = true; // with charts the log follows the setting
    open();
    auto* logWidget = dialog->findChild<LogWidget*>();
    EXPECT_FALSE(logWidget->isVisible());
    button("Show/hide log")->click();
    EXPECT_TRUE(logWidget->isVisible());
    // The choice is saved at the click, not when the dialog closes, and the dialog opened below
    // picks it up.
    EXPECT_TRUE(QSettings().value("LogDialog/ShowLog").toBool());

    dialog->reject();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());

    open();
    EXPECT_TRUE(dialog->findChild<LogWidget*>()->isVisible());
    delete dialog;
}

} // namespace

int main(int argc, char** argv)
{
    // Has to exist before a widget is created. It also takes Qt's own options out of the arguments
    // before GoogleTest reads them.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
