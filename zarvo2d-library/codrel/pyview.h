#pragma once

#include <string>

class SceneViewCommon;

/// Image and zoom of the view in front, for zarvo2d.view. Nothing happens in silent mode.
class PyView
{
public:
    /// The view whose mode action is checked (mesh, 2-D and 3-D post-processor, then particle
    /// tracing); the geometry view when none is; null when the main window has given the engine
    /// no such view.
    static SceneViewCommon* currentSceneView();

    /// A PNG of the view in front, at width x height pixels or at the view's own size when either
    /// is not positive.
    /// @throws std::logic_error "No view is available." without a view in front
    void saveImage(const std::string& fileName, int width, int height);
    void zoomBestFit();
    void zoomIn();
    void zoomOut();
    void zoomRegion(double x1, double y1, double x2, double y2);
};
