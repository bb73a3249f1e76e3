// The log dock and the progress dialog in a real window, saved as pictures in the build folder.
// Runs only on the xcb platform (under Xvfb); elsewhere the tests are skipped.

#include "fake_log_dialog_problem.h"
#include "gui/logdialog.h"
#include "gui/logview.h"
#include "gui/logwidget.h"
#include "screenshot_support.h"
#include "util/log.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace
{
// Fills the log dock and the progress dialog with sample entries and chart data, then saves each
// as a picture for a person to look at. The fixture skips without a real display and otherwise
// redirects the settings to a temporary folder. Both tests build the widget first and print
// afterwards, so the entries reach it through the shared log. Only the dialog test also asserts an
// outcome: the dialog is gone after the solve ends.
class LogScreenshot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running.
        if (!onRealDisplay())
            GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
        ASSERT_TRUE(store.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, store.path());
    }

    QTemporaryDir store;
    Log log;
};

class MemoryMonitorStub : public QObject
{
    Q_OBJECT
signals:
    void refreshMemory(int memoryMiB);
};

TEST_F(LogScreenshot, LogDockInAMainWindow)
{
    QCoreApplication::setApplicationVersion("3.1.0.20261217");
    // Stored before the view is built, so that the debug entry below can appear in the picture.
    QSettings().setValue("LogWidget/ShowDebug", true);
    MemoryMonitorStub monitor;

    QMainWindow window;
    window.setCentralWidget(new QWidget(&window));
    // The window is the parent and deletes the view; the monitor and the log are declared earlier
    // and so outlive both.
    auto* view = new LogView(&log, &monitor, &window);
    window.addDockWidget(Qt::BottomDockWidgetArea, view);
    window.resize(720, 420);

    log.printHeading("Solve problem");
    log.printMessage("Problem", "Geometry checked: 12 nodes, 14 edges, 3 labels");
    log.printWarning("Mesh generator", "Minimum angle 28.4 deg below the requested 31 deg");
    // The angle brackets check that a message is shown as text and not taken for a tag.
    log.printError("Solver", "Matrix is singular <row 17>");
    log.printDebug("Solver (Newton)", "iteration 3: relative change 0.012 %");
    log.printMessage("<i>Magnetic</i>", "module name in italics, message <b>as text</b>");
    emit monitor.refreshMemory(187);

    saveScreenshot(window, QDir::current().filePath("screenshot_logview.png"));
}

TEST_F(LogScreenshot, ProgressDialogWithAllCharts)
{
    FakeLogDialogProblem problem;
    problem.solving = true;
    problem.transient = problem.nonlinear = true;
    problem.adaptiveFields = 1;
    problem.total = 1.0;
    // The lengths add up to 0.5, the time passed to the transient chart below, half of the total
    // of 1.0.
    problem.lengths = {0.05, 0.05, 0.1, 0.15, 0.15};
    problem.allowedAdaptivitySteps = 6;
    const double errors[] = {12.0, 4.1, 1.3, 0.35};
    const int dofs[] = {120, 310, 720, 1540};
    // Keys {5, 0} to {5, 3} match the adaptivity update below, which passes 5 and the count 4.
    for (int s = 0; s < 4; s++)
        problem.details[{5, s}] = {errors[s], dofs[s]};

    // QPointer becomes null when the dialog is deleted, which the last check relies on.
    QPointer<LogDialog> dialog = new LogDialog(&log, &problem, nullptr, "Solver");
    const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
    log.addIcon(icon, "Mesh");
    log.addIcon(icon, "Solve");
    log.printMessage("Solver", "time step 5 of 10");
    log.updateTransientChartInfo(0.5);
    log.updateNonlinearChartInfo(SolverZarvo::Phase_Iteration, {1, 2, 3, 4}, {40, 6, 0.9, 0.05});
    log.updateAdaptivityChartInfo(nullptr, 5, 4);
    log.printError("Solver", "Adaptivity did not converge");

    saveScreenshot(*dialog, QDir::current().filePath("screenshot_logdialog.png"));

    problem.finishSolve();
    // No event loop runs here, so the dialog's deferred deletion has to be delivered by hand
    // before the pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

} // namespace

#include "logwidgets_screenshot_test.moc"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
