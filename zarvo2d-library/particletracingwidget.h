#pragma once

#include <QWidget>

class LineEditDouble;
class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class SceneViewParticleTracing;

/// The panel of the particle tracing view: the problem's "View_Particle" settings (particles,
/// start, forces, reflection, solver and drawing), loaded into the controls after every script
/// and stored by Apply, which also traces the particles again.
class ParticleTracingWidget : public QWidget
{
    Q_OBJECT

public:
    ParticleTracingWidget(SceneViewParticleTracing* sceneView, QWidget* parent = nullptr);

public slots:
    void refresh();
    /// Shows the stored settings and the texts of the coordinate type.
    void updateControls();
    /// Stores every setting and traces the particles again.
    void doApply();
    /// Shows every setting's default without storing it.
    void doParticleDefault();

private:
    SceneViewParticleTracing* m_sceneView;

    QSpinBox* m_numberOfParticles;
    LineEditDouble* m_startingRadius;
    LineEditDouble* m_mass;
    LineEditDouble* m_startX;
    LineEditDouble* m_startY;
    LineEditDouble* m_velocityX;
    LineEditDouble* m_velocityY;
    LineEditDouble* m_charge;
    LineEditDouble* m_dragDensity;
    LineEditDouble* m_dragReferenceArea;
    LineEditDouble* m_dragCoefficient;
    LineEditDouble* m_customForceX;
    LineEditDouble* m_customForceY;
    LineEditDouble* m_customForceZ;
    QCheckBox* m_electricForce;
    QCheckBox* m_magneticForce;
    QCheckBox* m_reflectOnDifferentMaterial;
    QCheckBox* m_reflectOnBoundary;
    LineEditDouble* m_restitution;
    QComboBox* m_butcherTable;
    QCheckBox* m_relativistic;
    LineEditDouble* m_maximumRelativeError;
    LineEditDouble* m_maximumStep;
    QSpinBox* m_maximumNumberOfSteps;
    QCheckBox* m_colorByVelocity;
    QCheckBox* m_showPoints;
    QCheckBox* m_showBlendedFaces;
    QSpinBox* m_numShowParticlesAxi;

    QLabel* m_equations;
    QLabel* m_positionXLabel;
    QLabel* m_positionYLabel;
    QLabel* m_velocityXLabel;
    QLabel* m_velocityYLabel;
    QLabel* m_forceXLabel;
    QLabel* m_forceYLabel;
    QLabel* m_forceZLabel;

    void createControls();
    /// Sets every control from the value of its setting (the stored one or the default).
    void loadValues(bool defaults);
};
