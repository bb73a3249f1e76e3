#pragma once

#include "sceneview_common3d.h"

class QAction;

/// The scalar result of the active field in space, by "View_ScalarView3DMode": a relief over the
/// plane whose height is the value, the field painted on the solid that the geometry stands for
/// (extruded in planar problems, revolved about the axis in axisymmetric ones), or that solid in
/// plain grey. Relief and solid are each recorded once into a display list.
class SceneViewPost3D : public SceneViewCommon3D
{
    Q_OBJECT

public:
    explicit SceneViewPost3D(PostVosmek* postVosmek, QWidget* parent = nullptr);

    QAction* actSceneModePost3D;

    QIcon iconView() override;
    QString labelView() override;

public slots:
    /// The default oblique view, fitted to the geometry once the problem is solved.
    void clear() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private slots:
    void refresh() override;
    void clearGLLists() override;
    void setControls();

private:
    int m_listRelief = -1;
    int m_listSolid = -1;

    void paintScalarRelief();
    void paintScalarSolid();
    void emitCaption(int mode);
};
