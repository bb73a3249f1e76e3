// Pictures of the view in front saved by a script, in a real X server (xcb under Xvfb): the mesh
// view of a solved field at its own size and at a size asked for, the geometry view when no
// view's mode is chosen, and the particle-tracing view brought to the front. The pictures stay in
// the build folder. Elsewhere the test is skipped.
#include "postvosmek.h"
#include "pythonengine.h"
#include "sceneview_mesh.h"
#include "sceneview_particle.h"
#include "sceneview_preprocessor.h"
#include "screenshot_support.h"
#include "script_environment.h"
#include "uniform_field_script.h"
#include "vosmek2d/problem.h"

#include <QAction>
#include <QDir>
#include <QImage>

namespace
{

TEST(ScriptViewImage, SavesTheViewInFrontAtItsOwnSize)
{
    if (!onRealDisplay())
        GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
    PythonEngineZarvo* engine = ScriptEnvironment::engine();
    PostVosmek post;
    SceneViewMesh view(&post);
    engine->setPostVosmek(&post);
    engine->setSceneViewMesh(&view);
    view.resize(420, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // Without a view in front there is nothing to save.
    EXPECT_EQ(py("zarvo2d.view.save_image('nothing.png')"), "RuntimeError: No view is available.");

    ASSERT_EQ(py(uniformFieldScript + "problem.solve()"), "None");
    ASSERT_TRUE(Zarvo2D::problem()->isSolved());
    ASSERT_EQ(py("zarvo2d.view.mesh.activate()\n"
                 "zarvo2d.view.mesh.solution_mesh = True\n"
                 "zarvo2d.view.mesh.refresh()\n"
                 "zarvo2d.view.zoom_best_fit()"),
              "None");
    ASSERT_TRUE(view.actSceneModeMesh->isChecked());
    QTest::qWait(100);

    const QString own = QDir::current().filePath("screenshot_script_view_image.png");
    const QString small = QDir::current().filePath("screenshot_script_view_image_small.png");
    QFile::remove(own);
    QFile::remove(small);
    ASSERT_EQ(py("zarvo2d.view.save_image(r'" + own.toStdString() + "')\n" +
                 "zarvo2d.view.save_image(r'" + small.toStdString() + "', 200, height = 120)"),
              "None");

    const QImage image(own);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), view.size());
    // The mesh's edges and the geometry draw over the background.
    int distinct = 0;
    const QRgb background = image.pixel(1, 1);
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            distinct += image.pixel(x, y) != background;
    EXPECT_GT(distinct, 100);
    EXPECT_EQ(QImage(small).size(), QSize(200, 120));

    // With no view's mode action checked, the picture is the geometry view's.
    SceneViewPreprocessor geometry;
    engine->setSceneViewPreprocessor(&geometry);
    geometry.resize(260, 180);
    geometry.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&geometry));
    view.actSceneModeMesh->setChecked(false);
    const QString fallback = QDir::current().filePath("screenshot_script_view_image_geometry.png");
    QFile::remove(fallback);
    ASSERT_EQ(py("zarvo2d.view.zoom_best_fit()\n"
                 "zarvo2d.view.save_image(r'" +
                 fallback.toStdString() + "')"),
              "None");
    EXPECT_EQ(QImage(fallback).size(), geometry.size());
    EXPECT_NE(geometry.size(), view.size());

    // The particle-tracing view comes to the front and is the one pictured.
    SceneViewParticleTracing particles(&post);
    engine->setSceneViewParticleTracing(&particles);
    particles.resize(300, 260);
    particles.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&particles));
    const QString traced = QDir::current().filePath("screenshot_script_view_image_particles.png");
    QFile::remove(traced);
    ASSERT_EQ(py("zarvo2d.view.particle_tracing.activate()\n"
                 "zarvo2d.view.save_image(r'" +
                 traced.toStdString() + "')"),
              "None");
    EXPECT_TRUE(particles.actSceneModeParticleTracing->isChecked());
    EXPECT_EQ(QImage(traced).size(), particles.size());

    engine->setSceneViewParticleTracing(nullptr);
    engine->setSceneViewPreprocessor(nullptr);
    engine->setSceneViewMesh(nullptr);
    engine->setPostVosmek(nullptr);
}

} // namespace
