/*
 * Saves pictures of the scene view in front and zooms it for scripts. Every operation asks
 * currentSceneView() anew, so after a change of mode the next call acts on the newly chosen view.
 * Silent mode is tested before the view is looked up and turns the operations into no-ops. A
 * missing view is an error for a picture, while the zooms pass over it.
 */
#include "codrel/pyview.h"

#include "codrel/pythonengine_zarvo.h"
#include "codrel/pyviewsupport.h"
#include "sceneview_mesh.h"
#include "sceneview_particle.h"
#include "sceneview_post2d.h"
#include "sceneview_post3d.h"
#include "sceneview_preprocessor.h"

#include <QAction>
#include <QCoreApplication>
#include <stdexcept>

SceneViewCommon* PyView::currentSceneView()
{
    PythonEngineZarvo* engine = currentPythonEngineZarvo();
    if (!engine)
        return nullptr;
    // The first checked mode action wins, and later views are not asked for. This getter can have
    // the views made when there are none yet.
    if (SceneViewMesh* view = engine->sceneViewMesh(); view && view->actSceneModeMesh->isChecked())
        return view;
    if (SceneViewPost2D* view = engine->sceneViewPost2D();
        view && view->actSceneModePost2D->isChecked())
        return view;
    if (SceneViewPost3D* view = engine->sceneViewPost3D();
        view && view->actSceneModePost3D->isChecked())
        return view;
    if (SceneViewParticleTracing* view = engine->sceneViewParticleTracing();
        view && view->actSceneModeParticleTracing->isChecked())
        return view;
    // The fallback is returned without a look at its own mode action, and may be null.
    return engine->sceneViewPreprocessor();
}

void PyView::saveImage(const std::string& fileName, int width, int height)
{
    if (silentMode())
        return;
    SceneViewCommon* view = currentSceneView();
    if (!view)
        throw std::logic_error(
            QCoreApplication::translate("PyView", "No view is available.").toStdString());
    // A script learns that no picture was saved, and why.
    const QString file = QString::fromStdString(fileName);
    // An empty text lets the save go on; otherwise it becomes the reason after the colon.
    const QString refusal = view->pictureRefusal();
    if (!refusal.isEmpty())
        throw std::runtime_error(
            QCoreApplication::translate("PyView", "No picture saved to '%1': %2.")
                .arg(file, refusal)
                .toStdString());
    if (!view->saveImageToFile(file, width, height))
        throw std::runtime_error(
            QCoreApplication::translate("PyView", "Image cannot be saved to the file '%1'.")
                .arg(file)
                .toStdString());
}

void PyView::zoomBestFit()
{
    // In silent mode the conditional skips currentSceneView(), whose getters could have the views
    // made.
    if (SceneViewCommon* view = silentMode() ? nullptr : currentSceneView())
        view->doZoomBestFit();
}

void PyView::zoomIn()
{
    if (SceneViewCommon* view = silentMode() ? nullptr : currentSceneView())
        view->doZoomIn();
}

void PyView::zoomOut()
{
    if (SceneViewCommon* view = silentMode() ? nullptr : currentSceneView())
        view->doZoomOut();
}

void PyView::zoomRegion(double x1, double y1, double x2, double y2)
{
    if (SceneViewCommon* view = silentMode() ? nullptr : currentSceneView())
        view->doZoomRegion(Point(x1, y1), Point(x2, y2));
}
