/*
 * Traces charged particles through solved fields with a Runge-Kutta scheme whose step adapts to
 * each particle. computeTrajectoryParticles starts one trajectory per particle and advances the
 * running ones in turn until all have stopped. A step sums the forces for each stage through
 * equationsOfMotion, is tested for error and length, and passes crossEdges before it joins the
 * position, velocity and time lists. Interaction forces look the other particles up in these
 * lists. In axisymmetric problems a position is (r, z, phi); the lists store the tangential speed
 * as third velocity component, while the steps compute with the angular speed.
 */
#include "particle/particle_tracing.h"

#include "scene.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "scenemarker.h"
#include "scenenode.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/problem_setting.h"
#include "vosmek2d/solutionstore.h"

#include <QCoreApplication>
#include <QDebug>
#include <algorithm>
#include <cmath>
#include <common/exceptions.h>
#include <limits>
#include <mesh/refmap.h>
#include <solver/butcher_table.h>

namespace
{

constexpr double speedOfLight = 299792458.0;
constexpr double speedOfLightSquared = 89875517873681760.0;
// 4 pi eps0 with the vacuum permittivity eps0 = 8.8541878128e-12 F/m (CODATA 2018).
constexpr double fourPiEpsilon0 = 4.0 * M_PI * 8.8541878128e-12;
// In H/m. The 4 pi cancels against the one in interactionForce and leaves a factor of 1e-7.
constexpr double mu0 = 4.0 * M_PI * 1e-7;

// Below this step (s) a particle stops at its next turn.
constexpr double smallestStepLength = 1e-12;
// The first step moves a particle by this share of the longest step: short enough for the error
// control to judge, long enough that a slow particle is not refused as standing still.
constexpr double firstStepShare = 0.1;
// A particle whose step grows beyond this (s) has left every force behind: it would otherwise
// coast on with ever longer steps, or triple a step that moves nothing forever.
constexpr double largestStepLength = 1e3;
// A step that is still refused after this many attempts ends the particle.
constexpr int maximumAttempts = 200;
// Distances (m) and velocity changes (m/s) below this count as none.
constexpr double negligible = 1e-10;
// Relative error below which the next step grows.
constexpr double growthError = 0.001;
// The most a step may grow at once. An error estimate at round-off level would otherwise let the
// next step grow a hundredfold, far beyond where the explicit stages are stable, and such a step
// can pass the error test with a wrong velocity.
constexpr double largestGrowth = 5.0;

// Meaningful for Cartesian components only: an axisymmetric point holds an angle in z and has to
// go through cartesian() first when a distance is wanted.
double magnitude(const Point3& p)
{
    return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
}

Point3 operator+(const Point3& a, const Point3& b)
{
    return Point3{a.x + b.x, a.y + b.y, a.z + b.z};
}

Point3 operator-(const Point3& a, const Point3& b)
{
    return Point3{a.x - b.x, a.y - b.y, a.z - b.z};
}

Point3 operator*(double f, const Point3& a)
{
    return Point3{f * a.x, f * a.y, f * a.z};
}

Point3 cross(const Point3& a, const Point3& b)
{
    return Point3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// (r, z, phi) to the Cartesian point (r cos phi, z, r sin phi).
Point3 cartesian(const Point3& p)
{
    return Point3{p.x * std::cos(p.z), p.y, p.x * std::sin(p.z)};
}

// The relative difference of two magnitudes; equal magnitudes differ by nothing, also at 0.
double relativeError(double value, double comparison)
{
    const double difference = std::abs(value - comparison);
    if (difference == 0.0)
        return 0.0;
    // The difference is taken relative to the first argument, the higher-order result in advance.
    // A zero there with a non-zero comparison counts as an infinite error rather than dividing by
    // zero.
    return value == 0.0 ? std::numeric_limits<double>::infinity() : difference / value;
}

void debugMessage(const QString& message)
{
    qDebug() << message;
}

} // namespace

// Collects the fields that exert a force, each with its last time step and adaptivity step. They
// are gathered here once, while the settings are read again for every computation, so a tracer
// keeps the solution and the mesh it was built with. The speed limits start inverted, so that the
// first speed found replaces both.
ParticleTracing::ParticleTracing(QObject* parent)
    : QObject(parent), m_minimumSpeed(std::numeric_limits<double>::max()),
      m_maximumSpeed(-std::numeric_limits<double>::max())
{
    readSettings();
    SolutionStore* store = Zarvo2D::solutionStore();
    // QMap keeps the fields in the order of their ids.
    for (FieldInfo* fieldInfo : Zarvo2D::problem()->fieldInfos()) {
        if (!fieldInfo->plugin()->hasForce(fieldInfo))
            continue;
        ForceField field;
        field.fieldInfo = fieldInfo;
        const int timeStep = store->lastTimeStep(fieldInfo, SolutionMode_Normal);
        const int adaptivityStep =
            store->lastAdaptiveStep(fieldInfo, SolutionMode_Normal, timeStep);
        field.solutionID = FieldSolutionID(fieldInfo, timeStep, adaptivityStep, SolutionMode_Finer);
        field.mesh = store->multiArray(field.solutionID).solutions().at(0)->get_mesh();
        m_forceFields.push_back(field);
    }
}

ParticleTracing::~ParticleTracing() = default;

void ParticleTracing::readSettings()
{
    const ProblemSetting* setting = Zarvo2D::problem()->setting();
    const auto number = [setting](ProblemSetting::Type key) {
        return setting->value(key).toDouble();
    };
    const auto flag = [setting](ProblemSetting::Type key) { return setting->value(key).toBool(); };

    m_settings.axisymmetric =
        Zarvo2D::problem()->config()->coordinateType() == CoordinateType_Axisymmetric;
    m_settings.relativistic = flag(ProblemSetting::View_ParticleIncludeRelativisticCorrection);
    m_settings.numberOfParticles =
        setting->value(ProblemSetting::View_ParticleNumberOfParticles).toInt();
    m_settings.maximumNumberOfSteps =
        setting->value(ProblemSetting::View_ParticleMaximumNumberOfSteps).toInt();

    // Despite the name of its key, this setting is used as the upper limit of the distance covered
    // in one step. Zero or less selects 1/80 of the shorter side of the scene's bounding box: a
    // scene of 0.8 m by 0.4 m gives 0.005 m.
    m_settings.maximumStepLength = number(ProblemSetting::View_ParticleMinimumStep);
    if (m_settings.maximumStepLength <= 0.0) {
        const RectPoint box = Zarvo2D::scene()->boundingBox();
        m_settings.maximumStepLength = std::min(box.width(), box.height()) / 80.0;
    }
    m_settings.maximumRelativeError = number(ProblemSetting::View_ParticleMaximumRelativeError);
    if (m_settings.maximumRelativeError <= 0.0)
        m_settings.maximumRelativeError = 1e-6;

    m_settings.reflectOnDifferentMaterial =
        flag(ProblemSetting::View_ParticleReflectOnDifferentMaterial);
    m_settings.reflectOnBoundary = flag(ProblemSetting::View_ParticleReflectOnBoundary);
    m_settings.restitution = number(ProblemSetting::View_ParticleCoefficientOfRestitution);
    m_settings.dragDensity = number(ProblemSetting::View_ParticleDragDensity);
    m_settings.dragCoefficient = number(ProblemSetting::View_ParticleDragCoefficient);
    m_settings.dragArea = number(ProblemSetting::View_ParticleDragReferenceArea);
    m_settings.customForce = Point3{number(ProblemSetting::View_ParticleCustomForceX),
                                    number(ProblemSetting::View_ParticleCustomForceY),
                                    number(ProblemSetting::View_ParticleCustomForceZ)};
    m_settings.electricInteraction = flag(ProblemSetting::View_ParticleP2PElectricForce);
    m_settings.magneticInteraction = flag(ProblemSetting::View_ParticleP2PMagneticForce);
}

void ParticleTracing::clearParticleLists()
{
    m_positions.clear();
    m_velocities.clear();
    m_times.clear();
    m_stopReasons.clear();
    m_minimumSpeed = std::numeric_limits<double>::max();
    m_maximumSpeed = -std::numeric_limits<double>::max();
}

// The four lists run in parallel, one entry per particle, and their length must equal the particle
// number in the settings, because the loops below take their bound from there. Earlier
// trajectories are discarded.
void ParticleTracing::computeTrajectoryParticles(QList<Point3> initialPositions,
                                                 QList<Point3> initialVelocities,
                                                 QList<double> particleCharges,
                                                 QList<double> particleMasses)
{
    VOSMEK_ASSERT(initialPositions.size() == initialVelocities.size());
    VOSMEK_ASSERT(initialPositions.size() == particleCharges.size());
    VOSMEK_ASSERT(initialPositions.size() == particleMasses.size());
    VOSMEK_ASSERT(initialPositions.size() ==
                  Zarvo2D::problem()
                      ->setting()
                      ->value(ProblemSetting::View_ParticleNumberOfParticles)
                      .toInt());
    m_particleCharges = particleCharges;
    m_particleMasses = particleMasses;
    readSettings();

    const Vosmek::ButcherTable table(static_cast<Vosmek::ButcherTableType>(
        Zarvo2D::problem()
            ->setting()
            ->value(ProblemSetting::View_ParticleButcherTableType)
            .toInt()));
    const unsigned int stages = table.get_size();
    // A copy of the table's coefficients, which advance reads for every particle and attempt. Only
    // the entries of A below the diagonal are used there, so the table has to be an explicit one.
    m_butcherA.assign(stages, std::vector<double>(stages, 0.0));
    m_butcherB.assign(stages, 0.0);
    m_butcherB2.assign(stages, 0.0);
    for (unsigned int i = 0; i < stages; i++) {
        for (unsigned int k = 0; k < stages; k++)
            m_butcherA[i][k] = table.get_A(i, k);
        m_butcherB[i] = table.get_B(i);
        m_butcherB2[i] = table.get_B2(i);
    }

    clearParticleLists();
    const int n = m_settings.numberOfParticles;
    m_stopped.assign(n, false);
    m_steps.assign(n, 0);
    m_stepLengths.assign(n, 0.0);
    for (int k = 0; k < n; k++) {
        m_positions.append(QList<Point3>{initialPositions[k]});
        m_velocities.append(QList<Point3>{initialVelocities[k]});
        m_times.append(QList<double>{0.0});
        m_stopReasons.append(QString());
    }
    // A loop of its own, since firstStep evaluates the interaction forces and these need the
    // starting point of every particle in the lists.
    for (int k = 0; k < n; k++) {
        m_stepLengths[k] = firstStep(k);
        // Another particle may yet push one at rest.
        if (m_stepLengths[k] == 0.0 && !m_settings.electricInteraction &&
            !m_settings.magneticInteraction)
            stop(k, QCoreApplication::translate(
                        "ParticleTracing", "it is at rest and no force acts on it at its start"));
        else if (m_stepLengths[k] == 0.0)
            m_stepLengths[k] = smallestStepLength;
    }

    // Each sweep gives every running particle at most one step, except the one that was furthest
    // ahead when the sweep began. The loop ends because each advance counts towards the step
    // limit, and the leader moves too once it is the only one running.
    while (std::find(m_stopped.begin(), m_stopped.end(), false) != m_stopped.end()) {
        const int ahead = leader();
        for (int j = 0; j < n; j++) {
            if (m_stopped[j])
                continue;
            // Reaching the step limit is a regular end: no reason is recorded, so earlyStops does
            // not report it.
            if (m_steps[j] >= m_settings.maximumNumberOfSteps) {
                m_stopped[j] = true;
                continue;
            }
            if (m_stepLengths[j] < smallestStepLength) {
                stop(j, QCoreApplication::translate("ParticleTracing",
                                                    "its step fell below %1 s (at %2 s)")
                            .arg(smallestStepLength)
                            .arg(m_times[j].last()));
                continue;
            }

            // The particle furthest ahead in time waits for the others.
            bool othersRunning = false;
            for (int k = 0; k < n; k++)
                if (k != j && !m_stopped[k])
                    othersRunning = true;
            // Waiting keeps the trajectories close in time, so that interactionForce finds
            // positions of the other particles near the moment it needs.
            if (j == ahead && othersRunning)
                continue;

            m_steps[j]++;
            advance(j);
        }
    }
    findSpeedRange();
}

// Returns the time in which the particle covers a tenth of the longest step under its starting
// force, or 0 when it neither moves nor is pushed. The root is written with the sum in the
// denominator, which loses no digits for a small acceleration. With speed 3, acceleration 8 and
// distance 1 it gives 2 / (3 + 5) = 0.25, and indeed 3 * 0.25 + 8 * 0.0625 / 2 = 1.
double ParticleTracing::firstStep(int j)
{
    Point3 velocity = m_velocities[j].last();
    const Point3 position = m_positions[j].last();
    const double speed = magnitude(velocity);
    // The forces expect the angular speed. The speed above was taken before this conversion and so
    // stays in m/s.
    if (m_settings.axisymmetric)
        velocity.z = position.x < negligible ? 0.0 : velocity.z / position.x;
    const double acceleration = magnitude(force(j, position, velocity)) / m_particleMasses[j];
    const double distance = firstStepShare * m_settings.maximumStepLength;
    // speed h + acceleration h^2 / 2 = distance
    if (acceleration > 0.0 && std::isfinite(acceleration))
        return 2.0 * distance / (speed + std::sqrt(speed * speed + 2.0 * acceleration * distance));
    if (speed > 0.0)
        return distance / speed;
    return 0.0;
}

// One sentence for each particle that stop() ended. Particles that ran out of steps or ended at an
// edge have an empty reason and are left out. The texts count particles from 1, the debug output
// from 0; the number of steps is one less than the number of points, as the starting point is no
// step.
QStringList ParticleTracing::earlyStops() const
{
    QStringList texts;
    for (int k = 0; k < m_stopReasons.size(); k++)
        if (!m_stopReasons[k].isEmpty())
            texts << QCoreApplication::translate("ParticleTracing",
                                                 "Particle %1 stopped early at %2 s after %3 "
                                                 "steps: %4.")
                         .arg(k + 1)
                         .arg(QString::number(m_times[k].last(), 'g', 6))
                         .arg(m_times[k].size() - 1)
                         .arg(m_stopReasons[k]);
    return texts;
}

void ParticleTracing::stop(int j, const QString& reason)
{
    m_stopped[j] = true;
    m_stopReasons[j] = reason;
    debugMessage(QString("Particle %1: %2 - stopped.").arg(j).arg(reason));
}

// The index of the particle with the latest time, the lowest index on a tie. Stopped particles
// count as well; when one of them leads, all the running ones may step.
int ParticleTracing::leader() const
{
    int result = -1;
    double latest = 0.0;
    for (int k = 0; k < m_times.size(); k++)
        if (m_times[k].last() > latest) {
            latest = m_times[k].last();
            result = k;
        }
    if (result >= 0)
        return result;

    // Nobody has moved yet: the particle with the longest step leads.
    result = 0;
    for (int k = 1; k < static_cast<int>(m_stepLengths.size()); k++)
        if (m_stepLengths[k] > m_stepLengths[result])
            result = k;
    return result;
}

// Runs over the stored velocities, whose third component is a tangential speed in axisymmetric
// problems too, so that the magnitude is a true speed.
void ParticleTracing::findSpeedRange()
{
    for (const QList<Point3>& trajectory : m_velocities)
        for (const Point3& velocity : trajectory) {
            const double speed = magnitude(velocity);
            m_minimumSpeed = std::min(m_minimumSpeed, speed);
            m_maximumSpeed = std::max(m_maximumSpeed, speed);
        }
}

// Makes one accepted step of particle j, or stops it. An attempt that is refused changes only the
// local step h, and nothing is appended until a step has passed all tests; a particle stopped
// inside the loop therefore keeps its last accepted point as the end of its trajectory.
void ParticleTracing::advance(int j)
{
    const bool axisymmetric = m_settings.axisymmetric;
    const Point3 p = m_positions[j].last();
    Point3 v = m_velocities[j].last();
    if (axisymmetric)
        v.z = p.x < negligible ? 0.0 : v.z / p.x;

    const std::size_t stages = m_butcherB.size();
    // The stage increments of position and velocity. equationsOfMotion has already multiplied them
    // by h, so the sums below use the bare table coefficients.
    std::vector<Point3> kp(stages), kv(stages);
    double h = m_stepLengths[j];
    Point3 pNew, vNew;
    for (int attempt = 1;; attempt++) {
        if (attempt > maximumAttempts || h > largestStepLength) {
            stop(j, QCoreApplication::translate(
                        "ParticleTracing",
                        "no step could be accepted at %1 s (step %2 s after %3 attempts)")
                        .arg(m_times[j].last())
                        .arg(h)
                        .arg(attempt - 1));
            return;
        }

        bool fasterThanLight = false;
        for (std::size_t i = 0; i < stages; i++) {
            Point3 position = p, velocity = v;
            for (std::size_t k = 0; k < i; k++) {
                position = position + m_butcherA[i][k] * kp[k];
                velocity = velocity + m_butcherA[i][k] * kv[k];
            }
            // A stage above the speed of light would put a negative number under the root in
            // equationsOfMotion, so the attempt is given up before the forces are evaluated.
            if (m_settings.relativistic) {
                const double tangential = axisymmetric ? velocity.z * position.x : velocity.z;
                const double speed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y +
                                               tangential * tangential);
                if (speed > speedOfLight) {
                    fasterThanLight = true;
                    break;
                }
            }
            equationsOfMotion(j, h, position, velocity, kp[i], kv[i]);
        }
        if (fasterThanLight) {
            // Halving cannot help a particle that starts too fast, because the first stage uses
            // its velocity unchanged. From h = 1e-9 s ten halvings lead to about 9.8e-13 s, below
            // the smallest step, and the particle stops.
            if (h < smallestStepLength) {
                stop(j, QCoreApplication::translate(
                            "ParticleTracing",
                            "it would exceed the speed of light even in a step of %1 s (at %2 s)")
                            .arg(h)
                            .arg(m_times[j].last()));
                return;
            }
            debugMessage(QString("Particle %1: the speed of light was exceeded - refused.").arg(j));
            h /= 2.0;
            continue;
        }

        pNew = p;
        vNew = v;
        for (std::size_t k = 0; k < stages; k++) {
            pNew = pNew + m_butcherB[k] * kp[k];
            vNew = vNew + m_butcherB[k] * kv[k];
        }
        // The embedded solution leaves the last stage out.
        Point3 pLow = p, vLow = v;
        for (std::size_t k = 0; k + 1 < stages; k++) {
            pLow = pLow + m_butcherB2[k] * kp[k];
            vLow = vLow + m_butcherB2[k] * kv[k];
        }
        const double errorPosition = relativeError(magnitude(pNew), magnitude(pLow));
        const double errorVelocity = relativeError(magnitude(vNew), magnitude(vLow));

        // The straight distance in space. Coordinates (r, z, phi) cannot be subtracted for this,
        // since a change of phi is an angle and not a length.
        const double length =
            axisymmetric ? magnitude(cartesian(pNew) - cartesian(p)) : magnitude(pNew - p);
        const double tangentialChange = axisymmetric ? p.x * v.z - pNew.x * vNew.z : v.z - vNew.z;
        const double velocityChange =
            std::sqrt((v.x - vNew.x) * (v.x - vNew.x) + (v.y - vNew.y) * (v.y - vNew.y) +
                      tangentialChange * tangentialChange);

        // Nothing measurable happened, so the step is tripled. For a particle at rest that nothing
        // pushes, h grows from 1e-12 s past the limit of 1e3 s after 32 refusals, and the check at
        // the top of the loop then stops it.
        if (length < negligible && velocityChange < negligible) {
            debugMessage(QString("Particle %1: time step is too short - refused.").arg(j));
            h *= 3.0;
            continue;
        }
        // The length limit also keeps a particle from jumping far in one step. As for the errors,
        // one of the two within its limit is enough for the step to stand.
        if (length > m_settings.maximumStepLength ||
            (errorVelocity > m_settings.maximumRelativeError &&
             errorPosition > m_settings.maximumRelativeError)) {
            debugMessage(
                QString("Particle %1: time step is too long or relative error was exceeded - "
                        "refused.")
                    .arg(j));
            h /= 2.0;
            continue;
        }

        if (errorVelocity < growthError && errorPosition < growthError) {
            debugMessage(QString("Particle %1: time step increased.").arg(j));
            // The step grows with the fourth root of the error margin. A position error of 1e-5
            // gives 0.8 * 100^0.25, about 2.5 times h; 1e-7 would give 8 times and is capped at 5.
            // Close to growthError the formula would shrink the step: 9e-4 gives 0.82, and the
            // factor 1.2 is used instead. The same factor serves an error of 0, for which the
            // formula has no finite value.
            const double grown =
                std::min(0.8 * h * std::pow(growthError / errorPosition, 0.25), largestGrowth * h);
            m_stepLengths[j] = (errorPosition > 0.0 && grown > h) ? grown : 1.2 * h;
        } else {
            m_stepLengths[j] = h;
        }
        break;
    }

    // Comes after the next step length is set, because a reflection replaces that length, and
    // before the lists are extended, because it may move the end point, turn the velocity and
    // shorten h.
    crossEdges(j, p, pNew, vNew, h);

    m_times[j].append(m_times[j].last() + h);
    m_positions[j].append(pNew);
    // Back to the tangential speed for storage, with the radius that the particle has after a
    // possible reflection.
    if (axisymmetric)
        vNew.z *= pNew.x;
    m_velocities[j].append(vNew);
}

// Looks for the edge that the straight line from p to pNew crosses nearest to p and stops or
// reflects the particle there. Without a crossing the arguments stay as they are. Only the first
// two components, the plane of the scene, take part; the third ones are not changed.
void ParticleTracing::crossEdges(int j, const Point3& p, Point3& pNew, Point3& vNew, double& h)
{
    const Point start(p.x, p.y);
    const Point end(pNew.x, pNew.y);
    Crossing crossing;
    for (SceneEdge* edge : Zarvo2D::scene()->edges->items()) {
        const QList<Point> points =
            intersection(start, end, Point(0.0, 0.0), 0.0, 0.0, edge->nodeStart()->point(),
                         edge->nodeEnd()->point(), edge->center(), edge->radius(), edge->angle());
        if (points.isEmpty())
            continue;
        const Point point = points.last();
        const double distance = (point - start).magnitude();
        if (!crossing.edge || distance < crossing.distance)
            crossing = Crossing{edge, point, distance};
    }
    // A particle that starts on an edge would otherwise be caught by it again at once.
    if (!crossing.edge || crossing.distance <= negligible)
        return;

    const Point& crossed = crossing.point;
    if (stopsAt(crossing.edge)) {
        pNew.x = crossed.x;
        pNew.y = crossed.y;
        m_stopped[j] = true;
        return;
    }

    // Mirror the rest of the step about the edge's tangent at the crossing.
    const Point rest = end - crossed;
    Point tangent;
    if (crossing.edge->isStraight()) {
        tangent = crossing.edge->nodeStart()->point() - crossing.edge->nodeEnd()->point();
    } else {
        const Point center = crossing.edge->center();
        // The tangent of an arc is perpendicular to its radius at the crossing. Its sense does not
        // matter, as only products of two of its components are used below.
        tangent = Point(crossed.y - center.y, -(crossed.x - center.x));
    }
    tangent = tangent / tangent.magnitude();
    const double tx = tangent.x, ty = tangent.y;
    // The reflection matrix of a line along (tx, ty). On a horizontal edge, with tangent (1, 0), a
    // rest of (3, -2) becomes (3, 2): the part along the edge stays and the part across it changes
    // sign.
    const Point mirrored = crossed + Point((tx * tx - ty * ty) * rest.x + 2.0 * tx * ty * rest.y,
                                           2.0 * tx * ty * rest.x + (ty * ty - tx * tx) * rest.y);

    const double fraction = (start - crossed).magnitude() / (end - start).magnitude();
    const Point direction = (mirrored - crossed) / (mirrored - crossed).magnitude();
    // A hundredth of the way to the crossing away from the edge, along the mirrored direction.
    const Point offset = direction * (crossing.distance / 100.0);
    pNew.x = crossed.x + offset.x;
    pNew.y = crossed.y + offset.y;
    // A particle that can no longer get clear of the edge ends here, without a recorded reason.
    if (std::abs(offset.x) < negligible && std::abs(offset.y) < negligible)
        m_stopped[j] = true;

    const double speed = std::hypot(vNew.x, vNew.y);
    // The speed in the plane is scaled by the restitution and laid along the mirrored path: speed
    // 4 with restitution 0.5 and direction (0.6, 0.8) gives (1.2, 1.6).
    vNew.x = m_settings.restitution * speed * direction.x;
    vNew.y = m_settings.restitution * speed * direction.y;

    // Only the time up to the crossing is counted: a step of 1e-6 s that meets the edge after a
    // quarter of its way becomes 2.5e-7 s. The next step starts from this shortened length too.
    h = fraction * h;
    m_stepLengths[j] = h;
}

// One field is enough to stop the particle; it is reflected only if no field objects. An edge may
// be a boundary for one field and an inner edge for another, in which case both reflection
// settings must be on. A restitution of practically zero stops it at any edge.
bool ParticleTracing::stopsAt(const SceneEdge* edge) const
{
    for (FieldInfo* fieldInfo : Zarvo2D::problem()->fieldInfos()) {
        if (m_settings.restitution < negligible)
            return true;
        const bool boundary = edge->hasMarker(fieldInfo) && !edge->marker(fieldInfo)->isNone();
        if (!boundary && !m_settings.reflectOnDifferentMaterial)
            return true;
        if (boundary && !m_settings.reflectOnBoundary)
            return true;
    }
    return false;
}

// Writes the increments of position and velocity over the given step, not their rates. In
// axisymmetric problems velocity.z is the angular speed.
bool ParticleTracing::equationsOfMotion(int particleIndex, double step, const Point3& position,
                                        const Point3& velocity, Point3& dPosition,
                                        Point3& dVelocity)
{
    double mass = m_particleMasses[particleIndex];
    if (m_settings.relativistic) {
        const double tangential = m_settings.axisymmetric ? velocity.z * position.x : velocity.z;
        const double speedSquared =
            velocity.x * velocity.x + velocity.y * velocity.y + tangential * tangential;
        // The mass grows with the speed: at 0.6 times the speed of light the root is 0.8 and the
        // mass 1.25 times the rest mass. advance has refused speeds above that of light before
        // this call.
        mass = mass / std::sqrt(1.0 - speedSquared / speedOfLightSquared);
    }

    const Point3 f = force(particleIndex, position, velocity);
    const Point3 a = (1.0 / mass) * f;
    if (!m_settings.axisymmetric) {
        dPosition = step * velocity;
        dVelocity = step * a;
        return true;
    }

    // (r, z, phi) with (vr, vz, omega): centripetal and Coriolis terms of polar coordinates.
    const double r = position.x;
    const double omega = velocity.z;
    dPosition = step * velocity;
    dVelocity.x = step * (a.x + omega * omega * r);
    dVelocity.y = step * a.y;
    // The tangential acceleration divided by r gives an angular one. On the axis, where that
    // division fails, the angular speed is left unchanged.
    dVelocity.z = r < negligible ? 0.0 : step * (a.z / r - omega * velocity.x * 2.0 / r);
    return true;
}

// The total force in newtons, along (x, y, z) or along (r, z, phi). If a field cannot be
// evaluated, the whole sum is dropped, drag and custom force included, and the particle coasts
// through that stage.
Point3 ParticleTracing::force(int particleIndex, const Point3& position, const Point3& velocity)
{
    bool failed = false;
    const Point3 field = fieldForce(particleIndex, position, velocity, failed);
    if (failed)
        return Point3();
    const Point3 interaction = interactionForce(particleIndex, position, velocity);
    return field + dragForce(position, velocity) + m_settings.customForce + interaction;
}

// Sums the forces of all collected fields at a point. A field whose mesh does not contain the
// point adds nothing, while an exception from a plugin sets failed and discards what the other
// fields gave.
Point3 ParticleTracing::fieldForce(int particleIndex, const Point3& position,
                                   const Point3& velocity, bool& failed)
{
    Point3 total;
    for (ForceField& field : m_forceFields) {
        // The element found last is tried first, since successive stages mostly stay within one
        // element. It is shared by all particles and is only a hint: the point is tested against
        // it each time before it is used.
        Vosmek::Vosmek2D::Element* element = field.cachedElement;
        if (!element ||
            !Vosmek::Vosmek2D::RefMap::is_point_in_element(element, position.x, position.y)) {
            element = Vosmek::Vosmek2D::RefMap::find_element_at_point(
                /* use_grid = */ true, field.mesh, position.x, position.y);
            field.cachedElement = element;
        }
        if (!element)
            continue;

        const auto userMarker =
            field.fieldInfo->initialMesh()->get_element_markers_conversion().get_user_marker(
                element->marker);
        // The mesh carries the index of the scene label as the text of its element marker, and the
        // label leads to the material of this field.
        const int labelIndex = QString::fromStdString(userMarker.marker).toInt();
        VOSMEK_ASSERT(userMarker.valid && labelIndex >= 0 &&
                      labelIndex < Zarvo2D::scene()->labels->count());
        SceneMaterial* material = Zarvo2D::scene()->labels->at(labelIndex)->marker(field.fieldInfo);
        VOSMEK_ASSERT(!material->isNone());

        try {
            const Point3 unit = field.fieldInfo->plugin()->force(
                field.fieldInfo, field.solutionID.timeStep, field.solutionID.adaptivityStep,
                field.solutionID.solutionType, element, material, position, velocity);
            // The plugin's result is scaled by the charge here, so it has to be a force per unit
            // charge.
            total = total + m_particleCharges[particleIndex] * unit;
        } catch (const ZarvoException& e) {
            qDebug() << "Particle Tracing warning: " << e.toString();
            failed = true;
            return Point3();
        }
    }
    return total;
}

// Sums what the other particles exert on this one. Stopped particles stay in the lists and keep
// acting from their last point.
Point3 ParticleTracing::interactionForce(int particleIndex, const Point3& position,
                                         const Point3& velocity)
{
    Point3 total;
    if (!m_settings.electricInteraction && !m_settings.magneticInteraction)
        return total;

    const bool axisymmetric = m_settings.axisymmetric;
    const double charge = m_particleCharges[particleIndex];
    // The time at which the current step began. It is the same for all stages, so the other
    // particles stand still during a step.
    const double time = m_times[particleIndex].last();
    for (int k = 0; k < m_positions.size(); k++) {
        if (k == particleIndex)
            continue;
        const int i = findPositionIndex(k, time);
        const Point3 other = m_positions[k][i];
        const Point3 otherVelocity = m_velocities[k][i];

        // The unit vector from the other particle to this one, in Cartesian components.
        const Point3 difference =
            axisymmetric ? cartesian(position) - cartesian(other) : position - other;
        const double distance = magnitude(difference);
        // Particles at the same point have no direction between them, and the force would be
        // infinite.
        if (distance <= 0.0)
            continue;
        const Point3 unit = (1.0 / distance) * difference;

        if (m_settings.electricInteraction) {
            // Positive for charges of equal sign, which pushes this particle away from the other.
            // Two charges of 1e-9 C at a distance of 0.01 m repel each other with about 9e-5 N.
            const double coulomb =
                charge * m_particleCharges[k] / (fourPiEpsilon0 * distance * distance);
            Point3 term = coulomb * unit;
            if (axisymmetric) {
                // Cartesian (x, y, z) = (r cos phi, z, r sin phi) back to (r, z, phi).
                const double phi = position.z;
                term = Point3{term.x * std::cos(phi) + term.z * std::sin(phi), term.y,
                              -term.x * std::sin(phi) + term.z * std::cos(phi)};
            }
            total = total + term;
        }
        if (m_settings.magneticInteraction) {
            // Not defined between rings of charge about the axis.
            if (axisymmetric)
                VOSMEK_ASSERT(0);
            // The field of the other moving charge, mu0 / (4 pi) q_k w x u / d^2, acting on
            // this one: q v x B.
            const double factor =
                mu0 * charge * m_particleCharges[k] / (4.0 * M_PI * distance * distance);
            // For two equal charges moving side by side in parallel this points towards the other
            // particle, against the electric repulsion.
            total = total + factor * cross(velocity, cross(otherVelocity, unit));
        }
    }
    return total;
}

// The drag opposes the motion and grows with the square of the speed, as the factor holds one
// power of it and w the other. Density 1.2, coefficient 0.5, area 0.01 and speed 10 give a factor
// of -0.03 and a force of 0.3 N.
Point3 ParticleTracing::dragForce(const Point3& position, const Point3& velocity) const
{
    const Point3 w = m_settings.axisymmetric
                         ? Point3{velocity.x, velocity.y, velocity.z * position.x}
                         : velocity;
    const double speed = magnitude(w);
    if (speed <= 0.0)
        return Point3();
    // -1/2 rho C_d A |w|^2 w / |w|
    const double factor =
        -0.5 * m_settings.dragDensity * m_settings.dragCoefficient * m_settings.dragArea * speed;
    return factor * w;
}

// The index of the last stored point not later than the given time, without interpolation. With
// times 0, 1 and 3, time 2 gives index 1, and 3 or later gives 2. A time that equals an inner
// entry belongs to the interval that ends there, so time 1 gives 0.
int ParticleTracing::findPositionIndex(int particleIndex, double time) const
{
    const QList<double>& times = m_times[particleIndex];
    if (times.size() == 1)
        return 0;
    if (time >= times.last())
        return times.size() - 1;
    for (int i = 0; i + 1 < times.size(); i++)
        if (times[i] <= time && time <= times[i + 1])
            return i;
    // Not reached for times from 0 on, because each list starts at 0 and the intervals join
    // without gaps.
    VOSMEK_ASSERT(0);
    return 0;
}
