#pragma once

#include "vosmek2d/plugin_interface.h"

#include <QList>
#include <QStringList>
#include <string>
#include <vector>

/// The particle-tracing settings of the current problem and one trajectory computation through
/// its solved fields, for zarvo2d.particle_tracing. The settings live in the problem's
/// "View_Particle" keys, which the particle-tracing view reads too; the object keeps only the
/// trajectories of its own last successful solve.
///
/// Every setter checks before it stores, so a refused value leaves the setting as it was.
class PyParticleTracing
{
public:
    /// @name Settings
    /// @{
    int numberOfParticles() const;
    /// @throws std::out_of_range "Number of particles is out of range (1 - 200)."
    void setNumberOfParticles(int particles);
    double particlesDispersion() const;
    /// @throws std::out_of_range "Particles dispersion cannot be negative."
    void setParticlesDispersion(double dispersion);
    /// Appends x, then y.
    void initialPosition(std::vector<double>& position) const;
    /// The first two numbers, inside the scene's bounding box (edges included).
    /// @throws std::invalid_argument "Value of position is not defined." for fewer than two
    /// @throws std::out_of_range "The x coordinate is out of range." (x is tested first) or
    ///         "The y coordinate is out of range."
    void setInitialPosition(const std::vector<double>& position);
    /// Appends x, then y.
    void initialVelocity(std::vector<double>& velocity) const;
    /// The first two numbers.
    /// @throws std::invalid_argument "Value of velocity is not defined." for fewer than two
    void setInitialVelocity(const std::vector<double>& velocity);
    double mass() const;
    /// @throws std::out_of_range "Particle mass cannot be negative."
    void setMass(double mass);
    double charge() const;
    void setCharge(double charge);
    bool includeRelativisticCorrection() const;
    void setIncludeRelativisticCorrection(bool include);
    bool reflectOnDifferentMaterial() const;
    void setReflectOnDifferentMaterial(bool reflect);
    bool reflectOnBoundary() const;
    void setReflectOnBoundary(bool reflect);
    double coefficientOfRestitution() const;
    /// @throws std::out_of_range unless 0 <= coefficient <= 1
    void setCoefficientOfRestitution(double coefficient);
    double dragForceDensity() const;
    /// @throws std::out_of_range "Drag force density cannot be negative."
    void setDragForceDensity(double density);
    double dragForceReferenceArea() const;
    /// @throws std::out_of_range "Drag force area cannot be negative."
    void setDragForceReferenceArea(double area);
    double dragForceCoefficient() const;
    /// @throws std::out_of_range "Drag force coefficient cannot be negative."
    void setDragForceCoefficient(double coefficient);
    /// Appends x, y and z.
    void customForce(std::vector<double>& force) const;
    /// The first three numbers.
    /// @throws std::invalid_argument "Value of force is not defined." for fewer than three
    void setCustomForce(const std::vector<double>& force);
    bool electrostaticInteraction() const;
    void setElectrostaticInteraction(bool interaction);
    bool magneticInteraction() const;
    void setMagneticInteraction(bool interaction);
    /// The key of the Runge-Kutta table.
    std::string butcherTableType() const;
    /// @throws std::invalid_argument "Invalid argument. Valid keys: %1"
    void setButcherTableType(const std::string& type);
    double maximumRelativeError() const;
    /// @throws std::out_of_range "Maximum relative error cannot be negative."
    void setMaximumRelativeError(double error);
    int maximumNumberOfSteps() const;
    /// @throws std::out_of_range "Maximum number of steps is out of range (10 - 1e5)."
    void setMaximumNumberOfSteps(int steps);
    /// The upper bound of a step's length (stored under "View_ParticleMinimumStep"); 0 lets the
    /// engine choose.
    double maximumStep() const;
    /// @throws std::out_of_range "Maximum step cannot be negative."
    void setMaximumStep(double step);
    bool colorByVelocity() const;
    void setColorByVelocity(bool color);
    bool showPoints() const;
    void setShowPoints(bool show);
    bool blendedFaces() const;
    void setBlendedFaces(bool blended);
    int multipleShowParticles() const;
    /// @throws std::out_of_range "Number of multiple show particles is out of range (1 - 500)."
    void setMultipleShowParticles(int particles);
    /// @}

    /// Traces the particles through the solved fields; each empty list stands for the settings'
    /// value of every particle (the start point, the start velocity, the charge, the mass).
    /// Further numbers of a point are ignored. A failure keeps the results of the last solve.
    /// @throws std::invalid_argument "Problem is not solved.", or "Number of ... is not equal to
    ///         number of particles." for a list of another length than the number of particles
    /// @throws std::out_of_range for a point of fewer than two numbers
    void solve(const std::vector<std::vector<double>>& initialPositions,
               const std::vector<std::vector<double>>& initialVelocities,
               const std::vector<double>& particleCharges,
               const std::vector<double>& particleMasses);

    /// @name Results of the last solve, appended per particle to the caller's vectors
    /// @{
    void positions(std::vector<std::vector<double>>& x, std::vector<std::vector<double>>& y,
                   std::vector<std::vector<double>>& z) const;
    void velocities(std::vector<std::vector<double>>& x, std::vector<std::vector<double>>& y,
                    std::vector<std::vector<double>>& z) const;
    /// @throws std::logic_error "Trajectories of particles are not solved." before a solve
    void times(std::vector<std::vector<double>>& times) const;
    /// Why particles stopped early in the last solve, one text per such particle (the
    /// engine's earlyStops); the module prints them as warnings.
    std::vector<std::string> earlyStops() const;
    /// @}

private:
    QList<QList<Point3>> m_positions;
    QList<QList<Point3>> m_velocities;
    QList<QList<double>> m_times;
    QStringList m_earlyStops;
};
