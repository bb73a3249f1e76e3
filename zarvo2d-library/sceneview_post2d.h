#pragma once

#include "sceneview_common2d.h"
#include "util/enums.h"

#include <array>

class QAction;
class QActionGroup;

/// The solution of the active field in the plane: the scalar field through the palette, contour
/// lines and vector arrows (each recorded once into a display list), the geometry, the colour bar
/// and the caption; the user picks a point for local values, edges for surface integrals or
/// labels for volume integrals. Exports the scalar and the contour variable as VTK files.
class SceneViewPost2D : public SceneViewCommon2D
{
    Q_OBJECT

public:
    explicit SceneViewPost2D(PostVosmek* postVosmek, QWidget* parent = nullptr);

    QAction* actSceneModePost2D;
    /// Opens the dialog that takes the point of the local values as typed coordinates.
    QAction* actSelectPoint;
    /// Opens the dialog that selects the edges or labels of chosen markers for the integrals.
    QAction* actSelectByMarker;
    QActionGroup* actPostprocessorModeGroup;
    QAction* actPostprocessorModeNothing;
    QAction* actPostprocessorModeLocalPointValue;
    QAction* actPostprocessorModeSurfaceIntegral;
    QAction* actPostprocessorModeVolumeIntegral;
    QAction* actExportVTKScalar;
    QAction* actExportVTKContours;

    QIcon iconView() override;
    QString labelView() override;

    /// The checked mode.
    SceneModePostprocessor postprocessorMode() const;

public slots:
    /// The local point value dialog on the last point; an accepted point is emitted by
    /// mousePressed(const Point&) as if it had been picked.
    void selectPoint();
    void doPostprocessorModeGroup(QAction* action);
    void clear() override;
    /// Writes the scalar variable and component as a legacy VTK file; an empty name asks for one.
    /// @throws Vosmek::Exceptions::Exception "Could not open %s for writing."
    void exportVTKScalarView(const QString& fileName = QString());
    /// Writes the contour variable (the magnitude of a vector variable).
    void exportVTKContourView(const QString& fileName = QString());
    /// Selects edges or labels by their markers (SceneMarkerSelectDialog, run modally): the
    /// boundaries in the surface-integral mode, else the materials.
    void selectByMarker();

protected:
    /// The colour bar's width while the scalar view shows it, so that a fit keeps the model
    /// beside it.
    double reservedRightWidth() const override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private slots:
    void selectedPoint(const Point& p);
    void refresh() override;
    void clearGLLists() override;
    void setControls();

private:
    int m_listContour = -1;
    int m_listVectors = -1;
    int m_listScalarField = -1;
    Point m_selectedPoint;

    void createActions();

    void paintScalarLayer();
    void paintContourLayer();
    void paintVectorLayer();
    void paintGeometry();
    void paintSelectedPoint();
    void paintSelectedEdges();
    void paintSelectedLabels();
    void emitCaption();
    /// Says how many times the deformed shape magnifies the displacement, when it is drawn.
    void paintDeformationScale();

    void exportVTKView(const QString& fileName, const QString& variable,
                       PhysicFieldVariableComp component);
};
