#pragma once

#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/solutiontypes.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <vector>

class FieldInfo;
class SceneEdge;

/// Integrates the trajectories of charged particles through the solved fields of the current
/// problem: Newton's law (with an optional relativistic mass) under the field forces of the
/// plug-ins, a drag force, a constant custom force and the Coulomb and magnetic forces between
/// the particles, by an embedded explicit Runge-Kutta table with adaptive steps. A step that
/// crosses an edge of the scene stops the particle at the crossing or reflects it.
///
/// Planar problems use positions (x, y, z) and velocities (vx, vy, vz). Axisymmetric problems
/// use positions (r, z, phi) and velocities (vr, vz, vt) with the tangential speed vt; inside
/// the integrator the third velocity component is the angular velocity vt / r.
///
/// One object serves one run: construct it after the problem is solved (it takes the last
/// stored solution of every field that exerts a force), call computeTrajectoryParticles, copy
/// the results out and destroy it. The particle settings are the problem's "View_Particle" keys,
/// read at construction and at the start of every run. Step diagnostics go to Qt's debug output;
/// why a particle stopped early is kept for the caller (stopReasons).
/// Runs synchronously on the caller's thread.
class ParticleTracing : public QObject
{
    Q_OBJECT

public:
    /// Collects the solution key and mesh of every field whose plug-in exerts a force.
    /// @throws std::out_of_range when such a field has no stored solution
    explicit ParticleTracing(QObject* parent = nullptr);
    ~ParticleTracing() override;

    ParticleTracing(const ParticleTracing&) = delete;
    ParticleTracing& operator=(const ParticleTracing&) = delete;

    /// Traces every particle to its end; the results replace those of an earlier run.
    /// @throws Vosmek::Exceptions::Exception (failed assertion) unless the four lists and
    ///         "View_ParticleNumberOfParticles" agree in length, for a none material under a
    ///         particle and for the magnetic interaction in an axisymmetric problem; the lists
    ///         keep what was recorded up to then
    void computeTrajectoryParticles(QList<Point3> initialPositions, QList<Point3> initialVelocities,
                                    QList<double> particleCharges, QList<double> particleMasses);

    /// @name Results of the last run: one inner list per particle, the initial state first
    QList<QList<Point3>> positions() const { return m_positions; }
    QList<QList<Point3>> velocities() const { return m_velocities; }
    QList<QList<double>> times() const { return m_times; }
    /// Smallest and largest recorded speed (m/s); +/- the largest double before a run.
    double minimumSpeed() const { return m_minimumSpeed; }
    double maximumSpeed() const { return m_maximumSpeed; }
    /// Why each particle stopped before its last step where it did not reach an edge of the
    /// geometry (no step could be accepted, a step too short, nothing moves it); empty for one
    /// that ran its steps or stopped at an edge.
    QStringList stopReasons() const { return m_stopReasons; }
    /// One text per particle that stopped early, for the log and for scripts: "Particle %1
    /// stopped early at %2 s after %3 steps: %4." (the particle counted from 1, the reason).
    QStringList earlyStops() const;

    /// Total force (N) on the particle at the state (integrator convention: angular velocity in
    /// axisymmetric problems).
    Point3 force(int particleIndex, const Point3& position, const Point3& velocity);
    /// Increments of position and velocity over one step of length `step` (s); always true.
    bool equationsOfMotion(int particleIndex, double step, const Point3& position,
                           const Point3& velocity, Point3& dPosition, Point3& dVelocity);
    /// The index of the particle's recorded point that is valid at the time (s).
    /// @throws Vosmek::Exceptions::Exception (failed assertion "0") when no interval holds it
    int findPositionIndex(int particleIndex, double time) const;

    void clearParticleLists();

private:
    struct Settings {
        bool axisymmetric = false;
        bool relativistic = true;
        int numberOfParticles = 1;
        int maximumNumberOfSteps = 500;
        double maximumStepLength = 0.0;
        double maximumRelativeError = 0.0;
        bool reflectOnDifferentMaterial = false;
        bool reflectOnBoundary = false;
        double restitution = 0.0;
        double dragDensity = 0.0;
        double dragCoefficient = 0.0;
        double dragArea = 0.0;
        Point3 customForce;
        bool electricInteraction = false;
        bool magneticInteraction = false;
    };
    /// A field that pushes particles: its solution and mesh, and the element last found.
    struct ForceField {
        FieldInfo* fieldInfo = nullptr;
        FieldSolutionID solutionID;
        Vosmek::Vosmek2D::MeshSharedPtr mesh;
        Vosmek::Vosmek2D::Element* cachedElement = nullptr;
    };
    /// Where a step crosses the geometry.
    struct Crossing {
        SceneEdge* edge = nullptr;
        Point point;
        double distance = 0.0;
    };

    void readSettings();
    /// The first step of a particle (s): the time in which its speed and the force at its start
    /// move it by a tenth of the longest step; 0 where neither moves it.
    double firstStep(int j);
    /// Stops the particle, keeping the reason for the caller.
    void stop(int j, const QString& reason);
    int leader() const;
    /// Advances the particle by one accepted step (or none when it stops meanwhile).
    void advance(int j);
    /// Handles a step from p to pNew that crosses an edge: moves pNew and may stop the particle.
    void crossEdges(int j, const Point3& p, Point3& pNew, Point3& vNew, double& h);
    bool stopsAt(const SceneEdge* edge) const;
    void findSpeedRange();

    Point3 fieldForce(int particleIndex, const Point3& position, const Point3& velocity,
                      bool& failed);
    Point3 interactionForce(int particleIndex, const Point3& position, const Point3& velocity);
    Point3 dragForce(const Point3& position, const Point3& velocity) const;

    Settings m_settings;
    std::vector<ForceField> m_forceFields;

    QList<double> m_particleCharges;
    QList<double> m_particleMasses;
    QList<QList<Point3>> m_positions;
    QList<QList<Point3>> m_velocities;
    QList<QList<double>> m_times;
    QStringList m_stopReasons;
    double m_minimumSpeed;
    double m_maximumSpeed;

    /// Run state per particle.
    std::vector<bool> m_stopped;
    std::vector<int> m_steps;
    std::vector<double> m_stepLengths;
    std::vector<std::vector<double>> m_butcherA;
    std::vector<double> m_butcherB;
    std::vector<double> m_butcherB2;
};
