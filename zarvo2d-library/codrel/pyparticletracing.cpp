/*
 * Gives scripts the particle tracing settings of the current problem and runs the tracing itself.
 * Getters and setters work directly on the problem's settings, so those values are shared, while
 * the results of a run are kept in members. A run takes its start values from the caller's lists
 * or, where a list is empty, from the settings, checks them, passes them to ParticleTracing and
 * stores what comes back. The result methods then convert the stored Qt lists to standard
 * containers. They need a finished run: before one, times throws and the others deliver nothing.
 */
#include "codrel/pyparticletracing.h"

#include "particle/particle_tracing.h"
#include "scene.h"
#include "util/enums.h"
#include "util/global.h"
#include "util/util.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_setting.h"

#include <QCoreApplication>
#include <mesh/refmap.h>
#include <stdexcept>

namespace
{

// Both ends of each range are accepted. The error messages spell out the same numbers as text, so
// a changed limit needs its message changed too.
constexpr int minimumParticles = 1;
constexpr int maximumParticles = 200;
constexpr int minimumSteps = 10;
constexpr int maximumSteps = 100000;
constexpr int minimumShowParticles = 1;
constexpr int maximumShowParticles = 500;

using Setting = ProblemSetting;

// The texts of this file, in the translation context "PyParticleTracing".
struct Text {
    Q_DECLARE_TR_FUNCTIONS(PyParticleTracing)
};

// Asks for the current problem at each call instead of holding a pointer, so the accessors follow
// whatever Zarvo2D::problem() returns at that time.
ProblemSetting* setting()
{
    return Zarvo2D::problem()->setting();
}

double doubleValue(Setting::Type type)
{
    return setting()->value(type).toDouble();
}

int intValue(Setting::Type type)
{
    return setting()->value(type).toInt();
}

bool boolValue(Setting::Type type)
{
    return setting()->value(type).toBool();
}

// Stores value when condition holds, else throws out_of_range with the message.
template <typename T>
void storeChecked(Setting::Type type, T value, bool valid, const char* message)
{
    // The caller has already evaluated the condition. The message arrives as a variable, so the
    // literal has to be marked with QT_TRANSLATE_NOOP at the call, in the same context as Text,
    // for the translation tools to find it.
    if (!valid)
        throw std::out_of_range(Text::tr(message).toStdString());
    setting()->setValue(type, value);
}

// Tests a minimum length only. Longer lists pass and the callers ignore the surplus: a position of
// three values uses the first two.
void checkLength(const std::vector<double>& values, size_t length, const char* message)
{
    if (values.size() < length)
        throw std::invalid_argument(Text::tr(message).toStdString());
}

// One point per particle: the settings' point n times for an empty list, else (entry[0],
// entry[1], 0) of every entry.
QList<Point3> startPoints(const std::vector<std::vector<double>>& points, int n, Setting::Type x,
                          Setting::Type y, const char* lengthMessage)
{
    QList<Point3> result;
    // An empty list asks for the defaults. With n = 3 and a stored point of (1, 2), the result is
    // (1, 2, 0) three times.
    if (points.empty()) {
        for (int i = 0; i < n; i++)
            result.append(Point3{doubleValue(x), doubleValue(y), 0.0});
        return result;
    }
    // A list that is given must match the particle count exactly, since entry i belongs to
    // particle i; two points for three particles are refused, not filled up.
    if (points.size() != static_cast<size_t>(n))
        throw std::invalid_argument(Text::tr(lengthMessage).toStdString());
    // Access through at() makes an entry with fewer than two numbers throw std::out_of_range
    // instead of reading past its end. A third number is ignored, because z is set to 0.
    for (const std::vector<double>& point : points)
        result.append(Point3{point.at(0), point.at(1), 0.0});
    return result;
}

// Follows the rule of startPoints for single numbers: an empty list repeats the setting n times,
// any other list must hold exactly n values. Two charges for three particles throw.
QList<double> particleValues(const std::vector<double>& values, int n, Setting::Type type,
                             const char* lengthMessage)
{
    QList<double> result;
    if (values.empty()) {
        for (int i = 0; i < n; i++)
            result.append(doubleValue(type));
        return result;
    }
    if (values.size() != static_cast<size_t>(n))
        throw std::invalid_argument(Text::tr(lengthMessage).toStdString());
    for (double value : values)
        result.append(value);
    return result;
}

// Appends one list per particle of the component of its points.
void appendComponents(const QList<QList<Point3>>& trajectories, std::vector<std::vector<double>>& x,
                      std::vector<std::vector<double>>& y, std::vector<std::vector<double>>& z)
{
    // The output vectors are extended, not cleared, so a caller that wants this run alone passes
    // empty ones. Then x[i][k], y[i][k] and z[i][k] together are point k of particle i.
    for (const QList<Point3>& trajectory : trajectories) {
        std::vector<double> xs, ys, zs;
        for (const Point3& point : trajectory) {
            xs.push_back(point.x);
            ys.push_back(point.y);
            zs.push_back(point.z);
        }
        // An empty trajectory still adds an empty list to each output, which keeps the particle
        // indices aligned.
        x.push_back(xs);
        y.push_back(ys);
        z.push_back(zs);
    }
}

// A start point must lie on the mesh of a field: elsewhere no force acts and the trajectory
// would end at its first point.
void checkStartPoints(const QList<Point3>& positions)
{
    for (int i = 0; i < positions.count(); i++) {
        // Lying on the mesh of one field is enough. Fields without an initial mesh are skipped
        // before the search, so if no field has a mesh, the first particle is refused.
        bool inside = false;
        for (FieldInfo* field : Zarvo2D::problem()->fieldInfos())
            if (field->initialMesh() &&
                Vosmek::Vosmek2D::RefMap::find_element_at_point(
                    /* use_grid = */ true, field->initialMesh(), positions[i].x, positions[i].y))
                inside = true;
        // Particles are numbered from 1 in the message: index 0 is reported as particle 1.
        if (!inside)
            throw std::out_of_range(
                Text::tr("The initial position [%1, %2] of particle %3 lies outside the problem's "
                         "area.")
                    .arg(positions[i].x)
                    .arg(positions[i].y)
                    .arg(i + 1)
                    .toStdString());
    }
}

// Newton's law divides by the mass.
void checkMasses(const QList<double>& masses)
{
    // The test is written as "not greater than zero" so that NaN is refused along with zero and
    // negative masses; a test for masses[i] <= 0.0 would let NaN through.
    for (int i = 0; i < masses.count(); i++)
        if (!(masses[i] > 0.0))
            throw std::out_of_range(Text::tr("The mass of particle %1 must be positive, not %2.")
                                        .arg(i + 1)
                                        .arg(masses[i])
                                        .toStdString());
}

} // namespace

int PyParticleTracing::numberOfParticles() const
{
    return intValue(Setting::View_ParticleNumberOfParticles);
}

void PyParticleTracing::setNumberOfParticles(int particles)
{
    // This count also fixes the length solve demands of each list that isn't empty. Changing it
    // leaves the results of an earlier run as they are.
    storeChecked(
        Setting::View_ParticleNumberOfParticles, particles,
        particles >= minimumParticles && particles <= maximumParticles,
        QT_TRANSLATE_NOOP("PyParticleTracing", "Number of particles is out of range (1 - 200)."));
}

double PyParticleTracing::particlesDispersion() const
{
    return doubleValue(Setting::View_ParticleStartingRadius);
}

void PyParticleTracing::setParticlesDispersion(double dispersion)
{
    // Zero is allowed. NaN fails the comparison and is refused like a negative value, as in the
    // other setters that test with >= 0.0.
    storeChecked(
        Setting::View_ParticleStartingRadius, dispersion, dispersion >= 0.0,
        QT_TRANSLATE_NOOP("PyParticleTracing", "Particles dispersion cannot be negative."));
}

void PyParticleTracing::initialPosition(std::vector<double>& position) const
{
    // Appends x, then y, to whatever the caller's vector already holds.
    position.push_back(doubleValue(Setting::View_ParticleStartX));
    position.push_back(doubleValue(Setting::View_ParticleStartY));
}

void PyParticleTracing::setInitialPosition(const std::vector<double>& position)
{
    // Has to come before the range tests, because position[0] and position[1] are read without a
    // bounds check.
    checkLength(position, 2,
                QT_TRANSLATE_NOOP("PyParticleTracing", "Value of position is not defined."));
    // The bounding box is a coarse test. In an L-shaped geometry a point in the cut-out corner
    // passes here, and it is checkStartPoints, called from solve, that compares it with the
    // meshes.
    const RectPoint box = Zarvo2D::scene()->boundingBox();
    if (position[0] < box.start.x || position[0] > box.end.x)
        throw std::out_of_range(Text::tr("The x coordinate is out of range.").toStdString());
    if (position[1] < box.start.y || position[1] > box.end.y)
        throw std::out_of_range(Text::tr("The y coordinate is out of range.").toStdString());
    // Both coordinates have been tested by now, so a bad y cannot leave a new x stored beside the
    // old y.
    setting()->setValue(Setting::View_ParticleStartX, position[0]);
    setting()->setValue(Setting::View_ParticleStartY, position[1]);
}

void PyParticleTracing::initialVelocity(std::vector<double>& velocity) const
{
    velocity.push_back(doubleValue(Setting::View_ParticleStartVelocityX));
    velocity.push_back(doubleValue(Setting::View_ParticleStartVelocityY));
}

void PyParticleTracing::setInitialVelocity(const std::vector<double>& velocity)
{
    checkLength(velocity, 2,
                QT_TRANSLATE_NOOP("PyParticleTracing", "Value of velocity is not defined."));
    // The components may have any sign or size; only the length of the list is checked. There is
    // no z component to set, and startPoints uses 0 for it.
    setting()->setValue(Setting::View_ParticleStartVelocityX, velocity[0]);
    setting()->setValue(Setting::View_ParticleStartVelocityY, velocity[1]);
}

double PyParticleTracing::mass() const
{
    return doubleValue(Setting::View_ParticleMass);
}

void PyParticleTracing::setMass(double mass)
{
    // Zero can be stored here, but solve refuses it through checkMasses when it falls back on this
    // setting.
    storeChecked(Setting::View_ParticleMass, mass, mass >= 0.0,
                 QT_TRANSLATE_NOOP("PyParticleTracing", "Particle mass cannot be negative."));
}

double PyParticleTracing::charge() const
{
    return doubleValue(Setting::View_ParticleConstant);
}

void PyParticleTracing::setCharge(double charge)
{
    // Stored without a range check, so negative charges are accepted. solve uses this value for
    // each particle when it gets no list of charges.
    setting()->setValue(Setting::View_ParticleConstant, charge);
}

bool PyParticleTracing::includeRelativisticCorrection() const
{
    return boolValue(Setting::View_ParticleIncludeRelativisticCorrection);
}

void PyParticleTracing::setIncludeRelativisticCorrection(bool include)
{
    setting()->setValue(Setting::View_ParticleIncludeRelativisticCorrection, include);
}

bool PyParticleTracing::reflectOnDifferentMaterial() const
{
    return boolValue(Setting::View_ParticleReflectOnDifferentMaterial);
}

void PyParticleTracing::setReflectOnDifferentMaterial(bool reflect)
{
    setting()->setValue(Setting::View_ParticleReflectOnDifferentMaterial, reflect);
}

bool PyParticleTracing::reflectOnBoundary() const
{
    return boolValue(Setting::View_ParticleReflectOnBoundary);
}

void PyParticleTracing::setReflectOnBoundary(bool reflect)
{
    setting()->setValue(Setting::View_ParticleReflectOnBoundary, reflect);
}

double PyParticleTracing::coefficientOfRestitution() const
{
    return doubleValue(Setting::View_ParticleCoefficientOfRestitution);
}

void PyParticleTracing::setCoefficientOfRestitution(double coefficient)
{
    // Both limits are valid: 0, 0.5 and 1 are stored, while 1.01 or -0.1 throws.
    storeChecked(Setting::View_ParticleCoefficientOfRestitution, coefficient,
                 coefficient >= 0.0 && coefficient <= 1.0,
                 QT_TRANSLATE_NOOP(
                     "PyParticleTracing",
                     "Coefficient of restitution must be between 0 (collide inelastically) and 1 "
                     "(collide elastically)."));
}

double PyParticleTracing::dragForceDensity() const
{
    return doubleValue(Setting::View_ParticleDragDensity);
}

void PyParticleTracing::setDragForceDensity(double density)
{
    storeChecked(Setting::View_ParticleDragDensity, density, density >= 0.0,
                 QT_TRANSLATE_NOOP("PyParticleTracing", "Drag force density cannot be negative."));
}

double PyParticleTracing::dragForceReferenceArea() const
{
    return doubleValue(Setting::View_ParticleDragReferenceArea);
}

void PyParticleTracing::setDragForceReferenceArea(double area)
{
    storeChecked(Setting::View_ParticleDragReferenceArea, area, area >= 0.0,
                 QT_TRANSLATE_NOOP("PyParticleTracing", "Drag force area cannot be negative."));
}

double PyParticleTracing::dragForceCoefficient() const
{
    return doubleValue(Setting::View_ParticleDragCoefficient);
}

void PyParticleTracing::setDragForceCoefficient(double coefficient)
{
    storeChecked(
        Setting::View_ParticleDragCoefficient, coefficient, coefficient >= 0.0,
        QT_TRANSLATE_NOOP("PyParticleTracing", "Drag force coefficient cannot be negative."));
}

void PyParticleTracing::customForce(std::vector<double>& force) const
{
    // Appends three components in the order x, y, z, the order setCustomForce expects them in.
    force.push_back(doubleValue(Setting::View_ParticleCustomForceX));
    force.push_back(doubleValue(Setting::View_ParticleCustomForceY));
    force.push_back(doubleValue(Setting::View_ParticleCustomForceZ));
}

void PyParticleTracing::setCustomForce(const std::vector<double>& force)
{
    // The force needs three components, unlike position and velocity, which need two. A list of
    // two throws before any component is stored.
    checkLength(force, 3, QT_TRANSLATE_NOOP("PyParticleTracing", "Value of force is not defined."));
    setting()->setValue(Setting::View_ParticleCustomForceX, force[0]);
    setting()->setValue(Setting::View_ParticleCustomForceY, force[1]);
    setting()->setValue(Setting::View_ParticleCustomForceZ, force[2]);
}

bool PyParticleTracing::electrostaticInteraction() const
{
    return boolValue(Setting::View_ParticleP2PElectricForce);
}

void PyParticleTracing::setElectrostaticInteraction(bool interaction)
{
    setting()->setValue(Setting::View_ParticleP2PElectricForce, interaction);
}

bool PyParticleTracing::magneticInteraction() const
{
    return boolValue(Setting::View_ParticleP2PMagneticForce);
}

void PyParticleTracing::setMagneticInteraction(bool interaction)
{
    setting()->setValue(Setting::View_ParticleP2PMagneticForce, interaction);
}

std::string PyParticleTracing::butcherTableType() const
{
    // The setting holds the method as an int, which is cast to the enum and then turned into its
    // key.
    return butcherTableTypeToStringKey(static_cast<Vosmek::ButcherTableType>(
                                           intValue(Setting::View_ParticleButcherTableType)))
        .toStdString();
}

void PyParticleTracing::setButcherTableType(const std::string& type)
{
    const QString key = QString::fromStdString(type);
    const QStringList keys = butcherTableTypeStringKeys();
    // The test comes before the conversion, so butcherTableTypeFromStringKey sees only listed
    // keys. The comparison is case-sensitive, and the same list supplies the error text.
    if (!keys.contains(key))
        throw std::invalid_argument(Text::tr("Invalid argument. Valid keys: %1")
                                        .arg(stringListToString(keys))
                                        .toStdString());
    // Stored as an int to match the cast in butcherTableType.
    setting()->setValue(Setting::View_ParticleButcherTableType,
                        static_cast<int>(butcherTableTypeFromStringKey(key)));
}

double PyParticleTracing::maximumRelativeError() const
{
    return doubleValue(Setting::View_ParticleMaximumRelativeError);
}

void PyParticleTracing::setMaximumRelativeError(double error)
{
    storeChecked(
        Setting::View_ParticleMaximumRelativeError, error, error >= 0.0,
        QT_TRANSLATE_NOOP("PyParticleTracing", "Maximum relative error cannot be negative."));
}

int PyParticleTracing::maximumNumberOfSteps() const
{
    return intValue(Setting::View_ParticleMaximumNumberOfSteps);
}

void PyParticleTracing::setMaximumNumberOfSteps(int steps)
{
    // 10 and 100000 are themselves accepted; 9 and 100001 throw.
    storeChecked(Setting::View_ParticleMaximumNumberOfSteps, steps,
                 steps >= minimumSteps && steps <= maximumSteps,
                 QT_TRANSLATE_NOOP("PyParticleTracing",
                                   "Maximum number of steps is out of range (10 - 1e5)."));
}

double PyParticleTracing::maximumStep() const
{
    // The value is kept under the key View_ParticleMinimumStep. Getter and setter must go on using
    // the same key, or a script would not read back what it set.
    return doubleValue(Setting::View_ParticleMinimumStep);
}

void PyParticleTracing::setMaximumStep(double step)
{
    storeChecked(Setting::View_ParticleMinimumStep, step, step >= 0.0,
                 QT_TRANSLATE_NOOP("PyParticleTracing", "Maximum step cannot be negative."));
}

bool PyParticleTracing::colorByVelocity() const
{
    return boolValue(Setting::View_ParticleColorByVelocity);
}

void PyParticleTracing::setColorByVelocity(bool color)
{
    setting()->setValue(Setting::View_ParticleColorByVelocity, color);
}

bool PyParticleTracing::showPoints() const
{
    return boolValue(Setting::View_ParticleShowPoints);
}

void PyParticleTracing::setShowPoints(bool show)
{
    setting()->setValue(Setting::View_ParticleShowPoints, show);
}

bool PyParticleTracing::blendedFaces() const
{
    return boolValue(Setting::View_ParticleShowBlendedFaces);
}

void PyParticleTracing::setBlendedFaces(bool blended)
{
    setting()->setValue(Setting::View_ParticleShowBlendedFaces, blended);
}

int PyParticleTracing::multipleShowParticles() const
{
    return intValue(Setting::View_ParticleNumShowParticlesAxi);
}

void PyParticleTracing::setMultipleShowParticles(int particles)
{
    // Has its own limit of 500, separate from the 200 that bounds the number of traced particles.
    storeChecked(Setting::View_ParticleNumShowParticlesAxi, particles,
                 particles >= minimumShowParticles && particles <= maximumShowParticles,
                 QT_TRANSLATE_NOOP("PyParticleTracing",
                                   "Number of multiple show particles is out of range (1 - 500)."));
}

void PyParticleTracing::solve(const std::vector<std::vector<double>>& initialPositions,
                              const std::vector<std::vector<double>>& initialVelocities,
                              const std::vector<double>& particleCharges,
                              const std::vector<double>& particleMasses)
{
    // Tested before any list is looked at, so an unsolved problem is reported even when the lists
    // are wrong too.
    if (!Zarvo2D::problem()->isSolved())
        throw std::invalid_argument(Text::tr("Problem is not solved.").toStdString());

    // Read once, so that all four lists are built to the same length and index i means the same
    // particle in each.
    const int n = numberOfParticles();
    const QList<Point3> positions = startPoints(
        initialPositions, n, Setting::View_ParticleStartX, Setting::View_ParticleStartY,
        QT_TRANSLATE_NOOP("PyParticleTracing",
                          "Number of initial positions is not equal to number of particles."));
    const QList<Point3> velocities = startPoints(
        initialVelocities, n, Setting::View_ParticleStartVelocityX,
        Setting::View_ParticleStartVelocityY,
        QT_TRANSLATE_NOOP("PyParticleTracing",
                          "Number of initial velocities is not equal to number of particles."));
    const QList<double> charges = particleValues(
        particleCharges, n, Setting::View_ParticleConstant,
        QT_TRANSLATE_NOOP("PyParticleTracing",
                          "Number of particle charges is not equal to number of particles."));
    const QList<double> masses = particleValues(
        particleMasses, n, Setting::View_ParticleMass,
        QT_TRANSLATE_NOOP("PyParticleTracing",
                          "Number of partical masses is not equal to number of particles."));
    // These checks run on the completed lists, so defaults taken from the settings are tested just
    // like values from the caller. A stored start point off the meshes or a stored mass of 0 is
    // caught here.
    checkStartPoints(positions);
    checkMasses(masses);

    // The tracer is local and its results reach the members only after the computation returns. If
    // a check or the computation throws, the results of the previous run remain.
    ParticleTracing tracing;
    tracing.computeTrajectoryParticles(positions, velocities, charges, masses);
    m_positions = tracing.positions();
    m_velocities = tracing.velocities();
    m_times = tracing.times();
    m_earlyStops = tracing.earlyStops();
}

std::vector<std::string> PyParticleTracing::earlyStops() const
{
    // One text per stored entry, in the same order; the result is empty before the first run.
    std::vector<std::string> texts;
    for (const QString& text : m_earlyStops)
        texts.push_back(text.toStdString());
    return texts;
}

void PyParticleTracing::positions(std::vector<std::vector<double>>& x,
                                  std::vector<std::vector<double>>& y,
                                  std::vector<std::vector<double>>& z) const
{
    // Without stored trajectories nothing is appended and nothing is thrown, so empty output is
    // how a caller sees that there was no run.
    appendComponents(m_positions, x, y, z);
}

void PyParticleTracing::velocities(std::vector<std::vector<double>>& x,
                                   std::vector<std::vector<double>>& y,
                                   std::vector<std::vector<double>>& z) const
{
    appendComponents(m_velocities, x, y, z);
}

void PyParticleTracing::times(std::vector<std::vector<double>>& times) const
{
    // Unlike positions and velocities, this method reports missing results with an exception.
    if (m_times.isEmpty())
        throw std::logic_error(Text::tr("Trajectories of particles are not solved.").toStdString());
    // Appends one list per particle, in the order of the run, without clearing what the caller
    // passed in.
    for (const QList<double>& particleTimes : m_times)
        times.push_back(std::vector<double>(particleTimes.begin(), particleTimes.end()));
}
