// The geometry editor driven by QTest in a real window (xcb under Xvfb): nodes, edges and labels
// drawn with Ctrl and the mouse, snapped to the grid, each an undo step; drags in grid steps;
// the refusals of an axisymmetric problem; the two-click edge; region selection; the mode
// actions, properties, the undoable swap of an edge; tool tips; the SVG file; and a picture of
// the drawing. Elsewhere the tests are skipped.

#include "scene_fixture.h"
#include "sceneview_preprocessor.h"
#include "screenshot_support.h"
#include "util/conf.h"
#include "util/log.h"
#include "vosmek2d/problem_setting.h"

#include <QAction>
#include <QDir>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>
#include <cmath>
#include <functional>

namespace
{

// The editor with a known zoom: 600 pixels per model unit in a 640 x 480 window, the model's
// origin at the window's centre.
class Editor : public SceneViewPreprocessor
{
public:
    void setView()
    {
        m_scale2d = 2.5;
        m_offset2d = Point();
    }
};

class GeometryEditor : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        if (!onRealDisplay())
            GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
        for (Config::Type type :
             {Config::Config_ShowGrid, Config::Config_ShowRulers, Config::Config_ShowAxes})
            Zarvo2D::configComputer()->setValue(type, false);
        setting()->setValue(ProblemSetting::View_GridStep, 0.05);
        setting()->setValue(ProblemSetting::View_SnapToGrid, true);

        view = std::make_unique<Editor>();
        view->resize(640, 480);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->setView();
        SceneViewPreprocessor::setWarningRunner(
            [this](QWidget*, const QString& title, const QString& text) {
                warnings << title + ": " + text;
            });
    }

    void TearDown() override
    {
        view.reset();
        SceneViewPreprocessor::setWarningRunner({});
        SceneViewPreprocessor::setSelectionDialogRunner({});
        Zarvo2D::configComputer()->clear();
        SceneTest::TearDown();
    }

    static ProblemSetting* setting() { return Zarvo2D::problem()->setting(); }

    static QPoint pixel(const Point& p)
    {
        return QPoint(qRound(p.x * 600 + 320), qRound(240 - p.y * 600));
    }

    void move(const Point& p, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              Qt::MouseButtons buttons = Qt::NoButton)
    {
        QMouseEvent event(QEvent::MouseMove, pixel(p), Qt::NoButton, buttons, modifiers);
        QCoreApplication::sendEvent(view.get(), &event);
    }
    void click(const Point& p, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton)
    {
        move(p, modifiers);
        QTest::mousePress(view.get(), button, modifiers, pixel(p));
        QTest::mouseRelease(view.get(), button, modifiers, pixel(p));
    }
    void ctrlClick(const Point& p) { click(p, Qt::ControlModifier); }

    void setMode(QAction* action)
    {
        action->trigger();
        ASSERT_TRUE(action->isChecked());
    }

    int undoCount() const { return scene->undoStack()->count(); }

    std::unique_ptr<Editor> view;
    QStringList warnings;
};

TEST_F(GeometryEditor, CtrlClicksAddSnappedNodesAnEdgeAndALabel)
{
    ctrlClick(Point(0.026, 0.074));
    ctrlClick(Point(0.26, 0.11));
    ASSERT_EQ(scene->nodes->count(), 2);
    SceneNode* a = scene->nodes->at(0);
    SceneNode* b = scene->nodes->at(1);
    EXPECT_EQ(a->point(), Point(0.05, 0.05));
    EXPECT_EQ(b->point(), Point(0.25, 0.1));

    setMode(view->actOperateOnEdges);
    ctrlClick(Point(0.06, 0.04));
    EXPECT_TRUE(a->isSelected());
    EXPECT_EQ(scene->edges->count(), 0);
    ctrlClick(Point(0.24, 0.12));
    ASSERT_EQ(scene->edges->count(), 1);
    const SceneEdge* edge = scene->edges->at(0);
    EXPECT_EQ(edge->nodeStart(), a);
    EXPECT_EQ(edge->nodeEnd(), b);
    EXPECT_EQ(edge->angle(), 0.0);
    EXPECT_EQ(edge->segments(), 3);
    EXPECT_TRUE(edge->isCurvilinear());
    EXPECT_FALSE(a->isSelected());

    // Labels are not snapped.
    setMode(view->actOperateOnLabels);
    ctrlClick(Point(0.15, 0.3));
    ASSERT_EQ(scene->labels->count(), 1);
    EXPECT_NEAR(scene->labels->at(0)->point().x, 0.15, 1e-12);
    EXPECT_NEAR(scene->labels->at(0)->point().y, 0.3, 1e-12);
    EXPECT_EQ(scene->labels->at(0)->area(), 0.0);

    EXPECT_EQ(undoCount(), 4);
    for (int i = 0; i < 4; ++i)
        scene->undoStack()->undo();
    EXPECT_EQ(scene->nodes->count() + scene->edges->count() + scene->labels->count(), 0);
    for (int i = 0; i < 4; ++i)
        scene->undoStack()->redo();
    EXPECT_EQ(scene->nodes->count(), 2);
    EXPECT_EQ(scene->edges->count(), 1);
    EXPECT_EQ(scene->labels->count(), 1);

    // A node where one stands adds nothing and records nothing.
    setMode(view->actOperateOnNodes);
    ctrlClick(Point(0.05, 0.05));
    EXPECT_EQ(scene->nodes->count(), 2);
    EXPECT_EQ(undoCount(), 4);
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(GeometryEditor, TheEdgeNeedsTwoDifferentNodesByTwoCtrlClicks)
{
    setting()->setValue(ProblemSetting::View_SnapToGrid, false);
    SceneNode* a = node(0, 0);
    SceneNode* b = node(0.2, 0);
    setMode(view->actOperateOnEdges);

    ctrlClick(Point(0.01, 0.01));
    ctrlClick(Point(0.01, 0.0));
    EXPECT_EQ(scene->edges->count(), 0);
    EXPECT_FALSE(a->isSelected());

    // Releasing Ctrl between the clicks keeps the start node: two Ctrl+clicks make the edge.
    ctrlClick(Point(0.0, 0.01));
    QTest::keyRelease(view.get(), Qt::Key_Control, Qt::ControlModifier);
    ctrlClick(Point(0.19, 0.0));
    EXPECT_EQ(scene->edges->count(), 1);
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(undoCount(), 1);

    // Escape forgets it, and clears the selection: the next click starts again from b.
    ctrlClick(Point(0.0, 0.0));
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_EQ(scene->selectedCount(), 0);
    ctrlClick(Point(0.2, 0.0));
    EXPECT_TRUE(b->isSelected());
    EXPECT_EQ(scene->edges->count(), 1);

    // A start node deleted meanwhile ends the edge: the next click starts from a.
    QTest::keyClick(view.get(), Qt::Key_Delete);
    ASSERT_EQ(scene->nodes->count(), 1);
    ASSERT_EQ(scene->edges->count(), 0);
    ctrlClick(Point(0.0, 0.0));
    EXPECT_TRUE(a->isSelected());
    EXPECT_EQ(scene->edges->count(), 0);
}

TEST_F(GeometryEditor, DragsMoveInGridStepsOrByTheMouse)
{
    SceneNode* n = node(0, 0);
    n->setSelected(true);
    const QUndoStack* undo = scene->undoStack();
    const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::ShiftModifier;

    // 0.03 is 18 pixels: the first 0.03 moves nothing, the second one grid step of 0.05.
    move(Point(0, 0), both);
    QTest::mousePress(view.get(), Qt::LeftButton, both, pixel(Point(0, 0)));
    move(Point(0.03, 0), both, Qt::LeftButton);
    EXPECT_EQ(n->point(), Point(0, 0));
    EXPECT_EQ(undo->count(), 0);
    move(Point(0.06, 0), both, Qt::LeftButton);
    EXPECT_EQ(n->point(), Point(0.05, 0));
    EXPECT_EQ(undo->count(), 1);
    EXPECT_EQ(undo->text(0), "Translation");
    // Another 0.03 (the accumulator started again from zero) moves nothing.
    move(Point(0.09, 0), both, Qt::LeftButton);
    EXPECT_EQ(n->point(), Point(0.05, 0));
    QTest::mouseRelease(view.get(), Qt::LeftButton, both, pixel(Point(0.09, 0)));
    EXPECT_EQ(scene->selectedCount(), 0);

    // Labels follow the mouse exactly, snapping or not.
    setMode(view->actOperateOnLabels);
    SceneLabel* l = label(0.1, 0.1);
    l->setSelected(true);
    move(Point(0.1, 0.1), both);
    QTest::mousePress(view.get(), Qt::LeftButton, both, pixel(Point(0.1, 0.1)));
    move(Point(0.13, 0.12), both, Qt::LeftButton);
    EXPECT_NEAR(l->point().x, 0.13, 1e-12);
    EXPECT_NEAR(l->point().y, 0.12, 1e-12);
    QTest::mouseRelease(view.get(), Qt::LeftButton, both, pixel(Point(0.13, 0.12)));
}

TEST_F(GeometryEditor, AxisymmetricProblemsRefuseNegativeRadii)
{
    setAxisymmetric();
    setting()->setValue(ProblemSetting::View_SnapToGrid, false);
    ctrlClick(Point(-0.01, 0.1));
    setMode(view->actOperateOnLabels);
    ctrlClick(Point(-0.01, 0.1));
    EXPECT_EQ(warnings,
              QStringList({"Node: Radial component must be greater than or equal to zero.",
                           "Node: Radial component must be greater then or equal to zero."}));
    EXPECT_EQ(scene->nodes->count() + scene->labels->count(), 0);

    // Snapped, the node and the label land on the axis.
    warnings.clear();
    setting()->setValue(ProblemSetting::View_SnapToGrid, true);
    setMode(view->actOperateOnNodes);
    ctrlClick(Point(-0.01, 0.1));
    ASSERT_EQ(scene->nodes->count(), 1);
    EXPECT_EQ(scene->nodes->at(0)->point(), Point(0.0, 0.1));
    setMode(view->actOperateOnLabels);
    ctrlClick(Point(-0.01, 0.1));
    EXPECT_EQ(warnings, QStringList());
    ASSERT_EQ(scene->labels->count(), 1);
    EXPECT_EQ(scene->labels->at(0)->point(), Point(0.0, 0.1));
}

TEST_F(GeometryEditor, ClicksAndRegionsSelect)
{
    SceneNode* a = node(0, 0);
    SceneNode* b = node(0.2, 0);
    SceneNode* c = node(0.4, 0.3);
    SceneEdge* straight = edge(a, b);
    // A half circle from b to a bulging below the rectangle.
    SceneEdge* arc = edge(b, a, 180.0);
    edge(b, c);

    click(Point(0.01, 0.0));
    EXPECT_TRUE(a->isSelected());
    click(Point(0.01, 0.0));
    EXPECT_FALSE(a->isSelected());

    // A rectangle from lower right to upper left selects what the other way round does.
    auto region = [&](const Point& from, const Point& to) {
        view->actSceneViewSelectRegion->setChecked(true);
        move(from);
        QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, pixel(from));
        move(to, Qt::NoModifier, Qt::LeftButton);
        QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, pixel(to));
        EXPECT_FALSE(view->actSceneViewSelectRegion->isChecked());
    };
    region(Point(0.3, -0.05), Point(-0.05, 0.05));
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    EXPECT_FALSE(c->isSelected());
    scene->selectNone();
    region(Point(-0.05, 0.05), Point(0.3, -0.05));
    EXPECT_EQ(scene->selectedCount(), 2);

    setMode(view->actOperateOnEdges);
    region(Point(0.3, -0.05), Point(-0.05, 0.05));
    EXPECT_TRUE(straight->isSelected());
    EXPECT_TRUE(arc->isSelected());
    EXPECT_EQ(scene->selectedCount(), 2);

    // Ctrl+A selects every object of the mode.
    scene->selectNone();
    QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(scene->edges->selected().count(), 3);
    EXPECT_EQ(scene->nodes->selected().count(), 0);
}

TEST_F(GeometryEditor, ModeActionsPropertiesAndTheSwap)
{
    SceneNode* a = node(0, 0);
    SceneNode* b = node(0.2, 0);
    SceneEdge* e = edge(a, b);
    a->setSelected(true);
    QSignalSpy modes(view.get(), &SceneViewPreprocessor::sceneGeometryModeChanged);
    QSignalSpy captions(view.get(), &SceneViewCommon::labelCenter);
    setMode(view->actOperateOnEdges);
    ASSERT_EQ(modes.count(), 1);
    EXPECT_EQ(modes[0][0].value<SceneGeometryMode>(), SceneGeometryMode_OperateOnEdges);
    EXPECT_EQ(captions.last()[0].toString(), "Operate on edges");
    EXPECT_EQ(scene->selectedCount(), 0);

    // The swap is one undo step; with two objects selected it does nothing.
    e->setSelected(true);
    view->doSceneEdgeSwapDirection();
    EXPECT_EQ(e->nodeStart(), b);
    EXPECT_EQ(undoCount(), 1);
    scene->undoStack()->undo();
    EXPECT_EQ(e->nodeStart(), a);
    a->setSelected(true);
    view->doSceneEdgeSwapDirection();
    EXPECT_EQ(e->nodeStart(), a);

    // Properties: one edge opens its own dialog, several the selection dialog; nodes only one.
    int objectDialogs = 0, selectionDialogs = 0;
    SceneDialogs::setObjectRunner([&](SceneBasic*, QWidget*, bool) {
        ++objectDialogs;
        return 0;
    });
    SceneViewPreprocessor::setSelectionDialogRunner(
        [&](QWidget*, SceneGeometryMode mode, bool basic) {
            EXPECT_EQ(mode, SceneGeometryMode_OperateOnEdges);
            EXPECT_FALSE(basic);
            ++selectionDialogs;
        });
    scene->selectNone();
    e->setSelected(true);
    QTest::keyClick(view.get(), Qt::Key_Space);
    EXPECT_EQ(objectDialogs, 1);
    EXPECT_EQ(scene->selectedCount(), 0);
    e->setSelected(true);
    edge(b, node(0.2, 0.2))->setSelected(true);
    view->doSceneObjectProperties();
    EXPECT_EQ(selectionDialogs, 1);

    setMode(view->actOperateOnNodes);
    a->setSelected(true);
    b->setSelected(true);
    view->doSceneObjectProperties();
    EXPECT_EQ(objectDialogs, 1);
    EXPECT_EQ(scene->selectedCount(), 0);

    // A double click opens the nearest object's dialog, unless Ctrl is held.
    QTest::mouseDClick(view.get(), Qt::LeftButton, Qt::ControlModifier, pixel(Point(0, 0)));
    EXPECT_EQ(objectDialogs, 1);
    QTest::mouseDClick(view.get(), Qt::LeftButton, Qt::NoModifier, pixel(Point(0, 0)));
    EXPECT_EQ(objectDialogs, 2);
    EXPECT_EQ(scene->selectedCount(), 0);
}

TEST_F(GeometryEditor, ToolTipsListEveryField)
{
    addField("poisson");
    addField("second");
    SceneEdge* e = edge(Point(0, 0), Point(0.2, 0.1), 0.0);
    setMode(view->actOperateOnEdges);
    move(Point(0.1, 0.05));
    EXPECT_TRUE(e->isHighlighted());
    EXPECT_EQ(view->toolTip(),
              "<h3>Edge</h3><b>Point:</b> [0; 0] - [0.2; 0.1]<br/><b>Boundary conditions:</b> "
              "none (Poisson equation), none (Poisson equation)<br/><b>Refinement:</b> 0 (Poisson "
              "equation), 0 (Poisson equation)<br/>"
              "<b>Angle:</b> 0 deg.<br/><b>Index:</b> 0");

    setMode(view->actOperateOnNodes);
    move(Point(0.19, 0.1));
    EXPECT_EQ(view->toolTip(), "<h3>Node</h3>Point: [0.2; 0.1]<br/>Index: 1");
}

TEST_F(GeometryEditor, SvgFileOfTheEdges)
{
    edge(Point(0, 0), Point(2, 1));
    edge(Point(2, 1), Point(0, 1));
    QTemporaryDir folder;
    const QString name = folder.filePath("geometry.svg");
    ASSERT_TRUE(view->saveGeometryToSvg(name));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()).count("<line "), 2);

    QSignalSpy errors(Zarvo2D::log(), &Log::errorMsg);
    EXPECT_FALSE(view->saveGeometryToSvg(folder.filePath("missing/geometry.svg")));
    EXPECT_EQ(errors.count(), 1);
}

TEST_F(GeometryEditor, PictureOfTheDrawing)
{
    SceneNode* a = node(-0.3, -0.2);
    SceneNode* b = node(0.3, -0.2);
    SceneNode* c = node(0.0, 0.3);
    edge(a, b);
    edge(b, c);
    SceneEdge* selected = edge(c, a);
    label(0.0, 0.0, 0.01);
    selected->setSelected(true);
    setMode(view->actOperateOnLabels);
    selected->setSelected(true);

    const QImage image = view->renderScenePixmap().toImage();
    image.save(QDir::current().filePath("screenshot_sceneview_preprocessor.png"));
    // Whether a pixel within two of the point passes the test.
    auto near = [&](const Point& p, const std::function<bool(QRgb)>& test) {
        const QPoint q = pixel(p);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (test(image.pixel(q.x() + dx, q.y() + dy)))
                    return true;
        return false;
    };
    auto is = [](int r, int g, int b) {
        return [=](QRgb c) {
            return std::abs(qRed(c) - r) <= 1 && std::abs(qGreen(c) - g) <= 1 &&
                   std::abs(qBlue(c) - b) <= 1;
        };
    };
    EXPECT_TRUE(near(Point(0.0, -0.2), is(0, 0, 150)));
    EXPECT_TRUE(near(Point(-0.15, 0.05), is(0, 0, 0)));
    // The label's area circle (radius sqrt(0.01 / pi)) in label mode, cyan under the faint fill
    // of the area; the area's inside is tinted, not white.
    EXPECT_TRUE(near(Point(std::sqrt(0.01 / M_PI), 0.0), [](QRgb c) {
        return qRed(c) < 30 && qGreen(c) > 200 && qBlue(c) > 200 && qGreen(c) < 250;
    }));
    // The label has no material (no field): a hole, filled invisibly until it is selected.
    EXPECT_EQ(image.pixel(pixel(Point(0.0, -0.1))) & 0xFFFFFF, 0xFFFFFFu);
    scene->labels->at(0)->setSelected(true);
    const QImage selectedHole = view->renderScenePixmap().toImage();
    EXPECT_TRUE(is(213, 129, 157)(selectedHole.pixel(pixel(Point(0.0, -0.1)))))
        << std::hex << selectedHole.pixel(pixel(Point(0.0, -0.1)));
}

} // namespace
