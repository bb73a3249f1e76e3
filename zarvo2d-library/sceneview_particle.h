#pragma once

#include "sceneview_common3d.h"
#include "vosmek2d/plugin_interface.h"

#include <QList>

class QAction;

/// The particle tracing view: traces the particles of the problem's "View_Particle" settings on
/// request and shows their trajectories in space over the geometry, extruded (planar problems)
/// or revolved about the axis (axisymmetric ones), with a grey speed scale. It keeps the last
/// result until the next tracing or a cleared scene; solving and meshing only switch its actions.
class SceneViewParticleTracing : public SceneViewCommon3D
{
    Q_OBJECT

public:
    explicit SceneViewParticleTracing(PostVosmek* postVosmek, QWidget* parent = nullptr);
    ~SceneViewParticleTracing() override;

    QAction* actSceneModeParticleTracing;

    QIcon iconView() override;
    QString labelView() override;

    /// @name The last result: per particle its positions, velocities and times
    QList<QList<Point3>> positions() const { return m_positions; }
    QList<QList<Point3>> velocities() const { return m_velocities; }
    QList<QList<double>> times() const { return m_times; }
    double minimumSpeed() const { return m_minimumSpeed; }
    double maximumSpeed() const { return m_maximumSpeed; }

    /// The view's pseudo-random numbers, 0 to 32767: the same sequence on every platform, for
    /// the dispersed start points and the trajectories' colours. Not seeded.
    static int random15();
    /// The start points of `count` particles: the first at `start`, the others drawn from the
    /// square of side `radius` around it (in axisymmetric problems also at a random angle).
    static QList<Point3> startPositions(int count, const Point& start, double radius,
                                        bool axisymmetric);
    /// The grey level of a segment: white for the slowest speed, 0.2 for the fastest; 0.2 for
    /// every segment when all speeds are equal, so that a steady particle shows on white.
    static double speedGrey(double speed, double minimum, double maximum);

public slots:
    void clear() override;
    /// Traces the particles with the current settings (on a solved problem) and redraws.
    void processParticleTracing();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private slots:
    void refresh() override;
    void clearGLLists() override;
    void clearParticleLists();
    void setControls();

private:
    int m_listParticleTracing = -1;
    QList<QList<Point3>> m_positions;
    QList<QList<Point3>> m_velocities;
    QList<QList<double>> m_times;
    double m_minimumSpeed = 0.0;
    double m_maximumSpeed = 0.0;

    void loadModelProjection();
    void paintGeometryFaces();
    void paintGeometryOutline();
    void paintParticleTracing();
    void paintSpeedScale();
};
