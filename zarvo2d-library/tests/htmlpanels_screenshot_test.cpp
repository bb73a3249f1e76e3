// The HTML panels in a real window, saved as pictures in the build folder: the results view's
// local values of a solved example, the problem page with the flot charts of an adaptive solve,
// and the material editor. Runs only on the xcb platform (under Xvfb); elsewhere it is skipped.
#include "app_environment.h"
#include "gui/infowidget.h"
#include "gui/localpointvaluedialog.h"
#include "gui/materialbrowserdialog.h"
#include "gui/materialeditdialog.h"
#include "gui/modaldialog.h"
#include "gui/resultsview.h"
#include "gui/valuelineedit.h"
#include "postvosmek.h"
#include "scene.h"
#include "sceneview_post2d.h"
#include "screenshot_support.h"
#include "util/enums.h"
#include "util/global.h"
#include "util/util.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "web_page_wait.h"

#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWebFrame>
#include <QWebView>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// Problem and scene are global objects that outlive a test, so each test loads its own example and
// TearDown empties both again. A skip in SetUp bypasses the test body, but googletest still runs
// TearDown, which then clears an empty scene.
class PanelScreenshot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!onRealDisplay())
            GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
    }
    void TearDown() override
    {
        Zarvo2D::problem()->clearSolution();
        Zarvo2D::scene()->clear();
    }

    // Loads an example and solves it, adaptively on request. The fatal assertions need a void
    // return type and leave only this helper, not the calling test.
    void solveExample(const QString& file, bool adaptive)
    {
        Zarvo2D::scene()->readFromFileChecked(datadir() + "/tests/problems/" + file);
        FieldInfo* field = Zarvo2D::problem()->fieldInfo("magnetic");
        ASSERT_NE(field, nullptr);
        if (adaptive) {
            // First order with a tolerance of 1e-6 keeps the error above the limit, so the run
            // goes through several steps and the charts get more than one point.
            field->setAdaptivityType(AdaptivityType_H);
            field->setValue(FieldInfo::SpacePolynomialOrder, 1);
            field->setValue(FieldInfo::AdaptivitySteps, 4);
            field->setValue(FieldInfo::AdaptivityTolerance, 1e-6);
        }
        Zarvo2D::problem()->solve(/* silent = */ false);
        ASSERT_TRUE(Zarvo2D::problem()->isSolved());
        QCoreApplication::processEvents();
    }
};

// The share of pixels of the picture within a few steps of the colour.
double colourShare(const QImage& image, QColor colour)
{
    // A channel matches when it differs by less than 30, so for (61, 61, 251) red may run from 32
    // to 90 and blue from 222 up. The tolerance takes in the blended pixels at the edges of a
    // drawn line. The cast to double in the return keeps the division from truncating to zero.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) < 30 && qAbs(c.green() - colour.green()) < 30 &&
                qAbs(c.blue() - colour.blue()) < 30)
                count++;
        }
    return double(count) / (image.width() * image.height());
}

TEST_F(PanelScreenshot, ResultsViewShowsTheLocalValuesOfASolvedExample)
{
    // Declared before the window, so it is destroyed after the window and the view that was given
    // its address.
    PostVosmek post;
    solveExample("coil_and_iron_planar.z2d", false);
    post.setActiveViewField(Zarvo2D::problem()->fieldInfo("magnetic"));
    post.refresh();
    ASSERT_TRUE(post.isProcessed());

    QMainWindow window;
    window.setCentralWidget(new QWidget(&window));
    auto* view = new ResultsView(&post, &window);
    window.addDockWidget(Qt::RightDockWidgetArea, view);
    window.resize(520, 520);
    view->doPostprocessorModeGroupChanged(SceneModePostprocessor_LocalValue);
    view->showPoint(Point(0.01, 0.005));

    // Read without waiting for a load, so the test relies on showPoint having filled the page
    // before it returns.
    const QString text = view->webView()->page()->mainFrame()->toPlainText();
    EXPECT_TRUE(text.contains("Local point values")) << text.toStdString();
    EXPECT_TRUE(text.contains(Zarvo2D::problem()->fieldInfo("magnetic")->name()));
    EXPECT_TRUE(text.contains("0.01"));
    saveScreenshot(window, QDir::current().filePath("screenshot_resultsview.png"));
}

// The view's "Local point value" action takes the point typed in the dialog as the picked point.
TEST_F(PanelScreenshot, TypedCoordinatesBecomeThePickedPoint)
{
    PostVosmek post;
    solveExample("coil_and_iron_planar.z2d", false);
    SceneViewPost2D view(&post);
    view.actPostprocessorModeLocalPointValue->trigger();
    EXPECT_TRUE(view.actSelectPoint->isEnabled());

    // The signal is overloaded; qOverload picks the variant that carries the point.
    QSignalSpy picked(&view, qOverload<const Point&>(&SceneViewCommon::mousePressed));
    // The runner stands in for the modal loop and plays the user, so no dialog blocks the test. A
    // dialog of another type is cancelled.
    setModalDialogRunner([](QDialog* dialog) {
        auto* points = qobject_cast<LocalPointValueDialog*>(dialog);
        if (!points)
            return static_cast<int>(QDialog::Rejected);
        // Typed as text into the inner edit to show that expressions work: evaluate() turns 0.004
        // * 2 into 0.008. The product may round, hence the 1e-15 margin below, while y is set as a
        // number and compared exactly.
        points->editX()->findChild<QLineEdit*>()->setText("0.004 * 2");
        points->editX()->evaluate();
        points->editY()->setNumber(0.0025);
        return static_cast<int>(QDialog::Accepted);
    });
    view.actSelectPoint->trigger();
    setModalDialogRunner({});
    ASSERT_EQ(picked.count(), 1);
    const Point point = picked[0][0].value<Point>();
    EXPECT_NEAR(point.x, 0.008, 1e-15);
    EXPECT_DOUBLE_EQ(point.y, 0.0025);

    // The next dialog opens on that point.
    setModalDialogRunner([](QDialog* dialog) {
        auto* points = qobject_cast<LocalPointValueDialog*>(dialog);
        EXPECT_NE(points, nullptr);
        if (points) {
            EXPECT_NEAR(points->point().x, 0.008, 1e-15);
        }
        // Cancelling must pick nothing, so the spy's count stays at one after the second trigger.
        return static_cast<int>(QDialog::Rejected);
    });
    view.actSelectPoint->trigger();
    setModalDialogRunner({});
    EXPECT_EQ(picked.count(), 1);
}

TEST_F(PanelScreenshot, ProblemPageDrawsTheAdaptivityChartsWithFlot)
{
    solveExample("coil_and_iron_planar.z2d", true);

    InfoWidget widget(nullptr);
    widget.resize(640, 1000);
    ASSERT_TRUE(waitForPage(widget.webView(), [&] { widget.refresh(); }));

    // Scroll to the first chart and give flot its time.
    widget.show();
    QTest::qWait(500);
    QWebFrame* frame = widget.webView()->page()->mainFrame();
    // Flot puts its canvases inside the placeholder element, so a count of zero means that the
    // script did not draw, even if the page itself loaded.
    const QVariant canvases =
        frame->evaluateJavaScript("document.querySelectorAll('#chart_dofs_steps_magnetic canvas')"
                                  ".length");
    EXPECT_GT(canvases.toInt(), 0) << "flot drew no canvas";
    // The grab holds just the visible part of the page, so the error chart has to be scrolled into
    // view first.
    frame->evaluateJavaScript(
        "document.getElementById('chart_error_steps_magnetic').scrollIntoView()");
    QTest::qWait(300);

    const QImage image = widget.grab().toImage();
    // This is the colour that chartScript gives the first series. In a picture of 640 by 1000
    // pixels the limit is 320 matching pixels, enough to show a line without fixing its exact
    // course.
    EXPECT_GT(colourShare(image, QColor(61, 61, 251)), 0.0005) << "no series line on screen";
    saveScreenshot(widget, QDir::current().filePath("screenshot_problempage.png"));
}

TEST_F(PanelScreenshot, MaterialEditorAndBrowser)
{
    const QString file = datadir() + "/resources/materials/Metals/Copper.mat";
    MaterialEditDialog editor(file);
    editor.resize(900, 560);
    saveScreenshot(editor, QDir::current().filePath("screenshot_materialeditor.png"));

    MaterialBrowserDialog browser;
    browser.resize(900, 640);
    QTreeWidgetItem* found = nullptr;
    for (QTreeWidgetItemIterator it(browser.tree()); *it; ++it)
        if ((*it)->text(0) == "Copper")
            found = *it;
    ASSERT_NE(found, nullptr);
    // The selection is made inside the callback so that the wait covers the page load which it
    // starts.
    ASSERT_TRUE(waitForPage(browser.webView(), [&] { browser.tree()->setCurrentItem(found); }));
    browser.show();
    QTest::qWait(800);
    saveScreenshot(browser, QDir::current().filePath("screenshot_materialbrowser.png"));
}

} // namespace
