// The 3-D post-processor view drawn by Mesa in a real X server (xcb under Xvfb): the relief, the
// solid and the model of solved example problems over the gradient background, their captions,
// and rotating, rolling, zooming and the projection presets of the 3-D base. Every mode leaves a
// screenshot in the build folder. Elsewhere the tests are skipped.

#include "app_environment.h"
#include "postvosmek.h"
#include "scene.h"
#include "sceneview_post3d.h"
#include "screenshot_support.h"
#include "util/conf.h"
#include "util/enums.h"
#include "util/global.h"
#include "util/util.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/problem_setting.h"

#include <QAction>
#include <QDir>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWheelEvent>
#include <cmath>

namespace
{

// Each test builds its own PostVosmek and a SceneViewPost3D on it, shows the window, and then
// judges pixels of the rendered image, the captions sent by the view or its rotation and scale.
// The problem, the scene and the settings are reached through Zarvo2D and are not owned by a test,
// so the fixture clears the scene before and after. In the tests that draw, the order is show,
// solve, change settings, refresh the post-processor, render: refresh comes after the last setting
// changed.
class SceneViews3D : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp at once and the test body is not run, but GoogleTest still
        // calls TearDown, which must therefore work without the steps below.
        if (!onRealDisplay())
            GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
        Zarvo2D::scene()->clear();
        Zarvo2D::configComputer()->setValue(Config::Config_ShowAxes, false);
    }
    // The view and the post-processor are locals of the test body, so they are already destroyed
    // when the scene is cleared here.
    void TearDown() override
    {
        Zarvo2D::scene()->clear();
        Zarvo2D::configComputer()->clear();
    }

    static ProblemSetting* setting() { return Zarvo2D::problem()->setting(); }

    // The size fixes the centre pixel at (320, 240), which one test reads directly. A failed
    // ASSERT leaves only this helper, not the calling test.
    static void show(QWidget& view)
    {
        view.resize(640, 480);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QTest::qWait(100);
    }

    // The mode and background are set after the file is read, so they hold whatever reading does
    // to the settings. As in show(), a failed ASSERT returns to the test, which goes on without
    // the refresh.
    static void solve(PostVosmek& post, const QString& example, SceneViewPost3DMode mode)
    {
        Zarvo2D::scene()->readFromFileChecked(datadir() + "/tests/problems/" + example);
        setting()->setValue(ProblemSetting::View_ScalarView3DMode, static_cast<int>(mode));
        setting()->setValue(ProblemSetting::View_ScalarView3DBackground, true);
        Zarvo2D::problem()->solve(/* silent = */ false);
        ASSERT_TRUE(Zarvo2D::problem()->isSolved());
        post.refresh();
    }

    // Compares channel by channel with the limit included, ignoring alpha: red 112 with tolerance
    // 2 accepts 110 to 114.
    static bool near(QRgb c, int r, int g, int b, int tolerance)
    {
        return std::abs(qRed(c) - r) <= tolerance && std::abs(qGreen(c) - g) <= tolerance &&
               std::abs(qBlue(c) - b) <= tolerance;
    }

    // The gradient at the bottom corners (grey 0.99) and at the top ones (0.44, 0.56, 0.89);
    // at the centre something other than the background's colour of that height.
    static void checkPicture(const QImage& image, const QString& name)
    {
        // Saved before any check, so a failing test leaves its picture too.
        image.save(QDir::current().filePath(name));
        const int w = image.width(), h = image.height();
        // Colour fractions become bytes by multiplying by 255: 0.99 gives 252, and (0.44, 0.56,
        // 0.89) gives 112, 143, 227.
        for (int x : {0, w - 1}) {
            EXPECT_TRUE(near(image.pixel(x, h - 1), 252, 252, 252, 2)) << name.toStdString();
            EXPECT_TRUE(near(image.pixel(x, 0), 112, 143, 227, 2)) << name.toStdString();
        }
        // Halfway up, the gradient is the mean of both ends: (252 + 112) / 2 = 182 for red, and
        // likewise about 197 and 240. The drawing must differ from it by more than 12 in at least
        // one channel.
        const QRgb centre = image.pixel(w / 2, h / 2);
        EXPECT_FALSE(near(centre, 182, 197, 240, 12))
            << name.toStdString() << ": " << std::hex << centre;
    }
};

TEST_F(SceneViews3D, ReliefOfThePlanarCoil)
{
    // Declared before the view that gets its address, so it is destroyed after it.
    PostVosmek post;
    SceneViewPost3D view(&post);
    show(view);
    QSignalSpy captions(&view, &SceneViewCommon::labelCenter);
    solve(post, "coil_and_iron_planar.z2d", SceneViewPost3DMode_ScalarView3D);
    ASSERT_NE(post.scalarLinearizer(), nullptr);
    view.clear();
    checkPicture(view.renderScenePixmap().toImage(), "screenshot_sceneview_post3d_relief.png");

    const QString variable = setting()->value(ProblemSetting::View_ScalarVariable).toString();
    // The caption is the variable's name, followed by " - " and the component for anything but a
    // scalar.
    QString expected = post.activeViewField()->localVariable(variable).name();
    const int component = setting()->value(ProblemSetting::View_ScalarVariableComp).toInt();
    if (component != PhysicFieldVariableComp_Scalar)
        expected +=
            " - " + physicFieldVariableCompString(static_cast<PhysicFieldVariableComp>(component),
                                                  CoordinateType_Planar);
    // last() needs a non-empty list, hence an ASSERT.
    ASSERT_FALSE(captions.isEmpty());
    // Without this, two empty strings would pass as equal.
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(captions.last()[0].toString(), expected);
}

TEST_F(SceneViews3D, SolidOfThePlanarCoilAndItsModel)
{
    PostVosmek post;
    SceneViewPost3D view(&post);
    show(view);
    QSignalSpy captions(&view, &SceneViewCommon::labelCenter);
    solve(post, "coil_and_iron_planar.z2d", SceneViewPost3DMode_ScalarView3DSolid);
    view.clear();
    checkPicture(view.renderScenePixmap().toImage(), "screenshot_sceneview_post3d_solid.png");

    setting()->setValue(ProblemSetting::View_ScalarView3DMode,
                        static_cast<int>(SceneViewPost3DMode_Model));
    // Only the mode changed, so a refresh is enough and the problem is not solved again.
    post.refresh();
    checkPicture(view.renderScenePixmap().toImage(),
                 "screenshot_sceneview_post3d_model_planar.png");
    EXPECT_EQ(captions.last()[0].toString(), "Model");

    setting()->setValue(ProblemSetting::View_ScalarView3DMode,
                        static_cast<int>(SceneViewPost3DMode_None));
    post.refresh();
    const QImage none = view.renderScenePixmap().toImage();
    // The reverse of checkPicture: with nothing drawn, the centre shows the background's own
    // colour.
    EXPECT_TRUE(near(none.pixel(320, 240), 182, 197, 240, 3));
    EXPECT_EQ(captions.last()[0].toString(), "Postprocessor 3D");
}

TEST_F(SceneViews3D, RevolvedModelOfTheSolenoid)
{
    PostVosmek post;
    SceneViewPost3D view(&post);
    show(view);
    solve(post, "solenoid_axisymmetric.z2d", SceneViewPost3DMode_Model);
    // Without lighting the faces keep one flat colour, so they can be counted by an exact grey.
    setting()->setValue(ProblemSetting::View_ScalarView3DLighting, false);
    post.refresh();
    view.clear();
    const QImage image = view.renderScenePixmap().toImage();
    checkPicture(image, "screenshot_sceneview_post3d_model.png");
    // Unlit, the body is grey 0.7 (178) wherever its faces are seen.
    int grey = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            grey += near(image.pixel(x, y), 178, 178, 178, 1);
    EXPECT_GT(grey, 1000);
}

TEST_F(SceneViews3D, HiddenMaterialsLeaveTheModel)
{
    PostVosmek post;
    SceneViewPost3D view(&post);
    show(view);
    solve(post, "coil_and_iron_planar.z2d", SceneViewPost3DMode_Model);
    setting()->setValue(ProblemSetting::View_ScalarView3DLighting, false);
    setting()->setValue(ProblemSetting::View_ScalarView3DSolidGeometry, false);
    // Refreshing applies the settings just changed, and clear() restores the default rotation and
    // zoom, so the counts are comparable between calls.
    auto greyPixels = [&]() {
        post.refresh();
        view.clear();
        const QImage image = view.renderScenePixmap().toImage();
        int grey = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                grey += near(image.pixel(x, y), 178, 178, 178, 1);
        return grey;
    };
    const int whole = greyPixels();
    EXPECT_GT(whole, 1000);
    // Without the air only the coil and the iron are left; a name of no material hides nothing.
    setting()->setValue(ProblemSetting::View_SolidViewHide, QStringList({"Air"}));
    const int withoutAir = greyPixels();
    // The lower bound shows that something is still drawn, the next check that something went.
    EXPECT_GT(withoutAir, 100);
    EXPECT_LT(withoutAir, whole);
    // This replaces the list, so "Air" is shown again; the lower-case name does not match it.
    setting()->setValue(ProblemSetting::View_SolidViewHide, QStringList({"air"}));
    EXPECT_EQ(greyPixels(), whole);
}

TEST_F(SceneViews3D, RotateRollZoomAndPresets)
{
    PostVosmek post;
    SceneViewPost3D view(&post);
    show(view);
    view.clear();
    EXPECT_EQ(view.actSetProjectionXY->text(), "Projection to XY");
    EXPECT_EQ(view.actSetProjectionXZ->text(), "Projection to XZ");
    EXPECT_EQ(view.actSetProjectionYZ->text(), "Projection to YZ");

    // The first move, with no button held, sets the starting position, so the jump from the
    // previous drag's end does not count; the second rotates by the difference.
    auto drag = [&view](const QPoint& from, const QPoint& to, Qt::KeyboardModifiers modifiers) {
        QMouseEvent start(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton, modifiers);
        QCoreApplication::sendEvent(&view, &start);
        QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(&view, &move);
    };
    drag(QPoint(100, 100), QPoint(110, 100), Qt::NoModifier);
    // Ten pixels to the right add ten degrees to the second angle; with no vertical movement the
    // first stays at 66.
    EXPECT_DOUBLE_EQ(view.rotation3d()[1], -35.0 + 10.0);
    EXPECT_DOUBLE_EQ(view.rotation3d()[0], 66.0);
    // With Ctrl held, ten pixels down turn the third angle from 0 to -10.
    drag(QPoint(100, 100), QPoint(100, 110), Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view.rotation3d()[2], -10.0);

    // One wheel notch zooms by 1.2^(120/150) wherever the mouse is.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&view, &wheel);
    // 1.2^0.8 is 1.157031, so the default scale 0.6 becomes about 0.694.
    EXPECT_NEAR(view.scale3d(), 0.6 * 1.157031, 1e-6);

    view.doSetProjectionXZ();
    // The preset replaces all three angles, including the -10 left by the roll.
    EXPECT_EQ(view.rotation3d(), (std::array<double, 3>{90.0, 0.0, 0.0}));
    view.clear();
    EXPECT_EQ(view.rotation3d(), (std::array<double, 3>{66.0, -35.0, 0.0}));
    EXPECT_EQ(view.scale3d(), 0.6);

    // A press does nothing.
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_EQ(view.rotation3d(), (std::array<double, 3>{66.0, -35.0, 0.0}));

    // An axisymmetric problem names the axes R, Z and a.
    Zarvo2D::problem()->config()->setCoordinateType(CoordinateType_Axisymmetric);
    // Built after the coordinate type changed, because the names are checked on a newly made view.
    SceneViewPost3D axisymmetric(&post);
    EXPECT_EQ(axisymmetric.actSetProjectionXY->text(), "Projection to RZ");
    EXPECT_EQ(axisymmetric.actSetProjectionXZ->text(), "Projection to Ra");
    EXPECT_EQ(axisymmetric.actSetProjectionYZ->text(), "Projection to Za");
}

} // namespace
