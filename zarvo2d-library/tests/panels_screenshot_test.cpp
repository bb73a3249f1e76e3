// The field dialog and the problem, pre-processor and post-processor panels in a real window
// over the solved planar coil example; the pictures are left in the build folder.
#include "app_environment.h"
#include "fielddialog.h"
#include "postprocessorwidget.h"
#include "postvosmek.h"
#include "preprocessorwidget.h"
#include "problemwidget.h"
#include "scene.h"
#include "sceneview_mesh.h"
#include "sceneview_post2d.h"
#include "sceneview_post3d.h"
#include "sceneview_preprocessor.h"
#include "screenshot_support.h"
#include "util/global.h"
#include "util/util.h"
#include "vosmek2d/problem.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace
{

class PanelsScreenshot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The skip returns from SetUp and keeps the test body from running; TearDown still runs.
        if (!onRealDisplay())
            GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
        Zarvo2D::scene()->clear();
        Zarvo2D::scene()->readFromFileChecked(datadir() +
                                              "/tests/problems/coil_and_iron_planar.z2d");
        ASSERT_NE(Zarvo2D::problem()->fieldInfo("magnetic"), nullptr);
    }
    // The scene is shared between tests, so the coil example is not left behind for the next one.
    void TearDown() override { Zarvo2D::scene()->clear(); }

    static QString picture(const char* name) { return QDir::current().filePath(name); }
};

TEST_F(PanelsScreenshot, FieldDialog)
{
    FieldDialog dialog(Zarvo2D::problem()->fieldInfo("magnetic"));
    saveScreenshot(dialog, picture("screenshot_field_dialog.png"));
}

TEST_F(PanelsScreenshot, ProblemAndPreprocessorPanels)
{
    ProblemWidget problem;
    problem.resize(360, 700);
    saveScreenshot(problem, picture("screenshot_problem_panel.png"));

    SceneViewPreprocessor view;
    // The panel is given the view's address, so the view is declared first and destroyed last.
    PreprocessorWidget preprocessor(&view);
    preprocessor.refresh();
    auto* tree = preprocessor.findChild<QTreeWidget*>("trvWidget");
    // Expands just the items present now, so it has to follow refresh().
    tree->expandAll();
    preprocessor.resize(320, 700);
    saveScreenshot(preprocessor, picture("screenshot_preprocessor_panel.png"));
}

TEST_F(PanelsScreenshot, PostprocessorPanel)
{
    Zarvo2D::problem()->solve(/* silent = */ false);
    // Fatal, so that the views and the panel are not built on an unsolved problem.
    ASSERT_TRUE(Zarvo2D::problem()->isSolved());
    PostVosmek post;
    SceneViewPreprocessor geometry;
    SceneViewMesh mesh(&post);
    SceneViewPost2D post2D(&post);
    SceneViewPost3D post3D(&post);
    post2D.actSceneModePost2D->setChecked(true);
    // Takes the addresses of post and the four views, which are declared before it and so are
    // destroyed after it.
    PostprocessorWidget panel(&post, &geometry, &mesh, &post2D, &post3D);
    panel.updateControls();
    auto* contours = panel.findChild<QCheckBox*>("chkShowPost2DContourView");
    contours->setChecked(true);
    // setChecked() emits toggled() but not clicked(), which Qt keeps for a user's action or
    // click(), so the signal is sent by hand to reach the slots connected to it.
    emit contours->clicked(true);
    panel.resize(340, 760);
    saveScreenshot(panel, picture("screenshot_postprocessor_panel.png"));
}

} // namespace
