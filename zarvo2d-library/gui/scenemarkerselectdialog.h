#pragma once

#include "sceneview_common.h"

#include <QDialog>

class QListWidget;
class QTabWidget;
class SceneViewPost2D;

/// Selects every edge of the checked boundaries, or every label of the checked materials, of the
/// field shown in the post-processor view, and switches the view into the surface or volume
/// integral mode.
class SceneMarkerSelectDialog : public QDialog
{
    Q_OBJECT

public:
    /// @param mode SceneModePostprocessor_SurfaceIntegral opens the boundaries,
    ///        SceneModePostprocessor_VolumeIntegral the materials
    SceneMarkerSelectDialog(SceneViewPost2D* sceneView, SceneModePostprocessor mode,
                            QWidget* parent = nullptr);
    ~SceneMarkerSelectDialog() override;

private slots:
    void doAccept();
    void doReject();

private:
    SceneViewPost2D* m_sceneView;
    QTabWidget* m_tabs;
    QListWidget* m_surfaces;
    QListWidget* m_volumes;
};
