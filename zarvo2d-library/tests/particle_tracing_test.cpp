// Particle tracing against closed-form motions: an electron circling in a uniform magnetic field
// solved by the magnetic plug-in, a constant force, a free particle of an axisymmetric problem;
// stopping and reflecting at edges, the step and particle-order rules, the speed of light and the
// interaction of two charges.

#include "debug_capture.h"
#include "particle/particle_tracing.h"
#include "scene_fixture.h"
#include "scenemarker.h"
#include "util/log.h"
#include "util/util.h"
#include "vosmek2d/problem_setting.h"

#include <cmath>
#include <common/exceptions.h>
#include <gtest/gtest.h>

namespace
{

constexpr double electronMass = 9.109e-31;
constexpr double elementaryCharge = 1.602e-19;

class ParticleTracingTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        m_errors = QObject::connect(
            Zarvo2D::log(), &Log::errorMsg,
            [this](const QString& module, const QString& text) { errors << module + ": " + text; });
    }
    void TearDown() override
    {
        QObject::disconnect(m_errors);
        SceneTest::TearDown();
    }

    static Problem* problem() { return Zarvo2D::problem(); }
    static ProblemSetting* setting() { return problem()->setting(); }

    /// Traces particles of the given starts, each of the same charge and mass.
    static std::unique_ptr<ParticleTracing> trace(const QList<Point3>& positions,
                                                  const QList<Point3>& velocities,
                                                  double charge = elementaryCharge,
                                                  double mass = electronMass)
    {
        setting()->setValue(ProblemSetting::View_ParticleNumberOfParticles,
                            static_cast<int>(positions.size()));
        auto tracing = std::make_unique<ParticleTracing>();
        QList<double> charges, masses;
        for (int k = 0; k < positions.size(); k++) {
            charges << charge;
            masses << mass;
        }
        tracing->computeTrajectoryParticles(positions, velocities, charges, masses);
        return tracing;
    }

    /// The square [-1, 1]^2 of the field "poisson"; the right side carries the boundary "wall".
    void square()
    {
        FieldInfo* poisson = addField("poisson");
        auto* wall = new SceneBoundary(poisson, "wall", "poisson_potential");
        scene->addBoundary(wall);
        edge(Point(-1, -1), Point(1, -1));
        edge(Point(1, -1), Point(1, 1))->addMarker(wall);
        edge(Point(1, 1), Point(-1, 1));
        edge(Point(-1, 1), Point(-1, -1));
    }

    QStringList errors;
    /// The engine's step diagnostics, kept out of the test output.
    DebugCapture debug;

private:
    QMetaObject::Connection m_errors;
};

double magnitude(const Point3& p)
{
    return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
}

TEST_F(ParticleTracingTest, ElectronCirclesInAUniformMagneticField)
{
    scene->readFromFileChecked(ZARVO_TEST_DATA "/particle/uniform_flux_planar.z2d");
    problem()->solve(/* silent = */ false);
    ASSERT_TRUE(problem()->isSolved()) << errors.join("\n").toStdString();
    setting()->setValue(ProblemSetting::View_ParticleIncludeRelativisticCorrection, false);
    setting()->setValue(ProblemSetting::View_ParticleMaximumNumberOfSteps, 300);

    // B = (0, 0.01 T): a particle starting along x circles in the x-z plane about (x0, 0, r).
    const double speed = 1e6;
    const double x0 = 0.002;
    const auto tracing = trace({Point3{x0, 0.002, 0.0}}, {Point3{speed, 0.0, 0.0}});
    const QList<Point3> positions = tracing->positions().at(0);
    const QList<double> times = tracing->times().at(0);
    ASSERT_EQ(positions.size(), 301);

    const double radius = 5.686e-4; // m v / (q B)
    const double period = 3.573e-9; // 2 pi m / (q B)
    double xMin = x0, xMax = x0, zMax = 0.0;
    for (const Point3& p : positions) {
        xMin = std::min(xMin, p.x);
        xMax = std::max(xMax, p.x);
        zMax = std::max(zMax, p.z);
        EXPECT_DOUBLE_EQ(p.y, 0.002);
        EXPECT_NEAR(std::hypot(p.x - x0, p.z - radius), radius, 0.01 * radius);
    }
    EXPECT_NEAR((xMax - xMin) / 2.0, radius, 0.01 * radius);
    EXPECT_NEAR(zMax / 2.0, radius, 0.01 * radius);
    // The angle swept about the centre gives the period; several turns are traced.
    double angle = 0.0;
    for (int i = 1; i < positions.size(); i++) {
        const double a0 = std::atan2(positions[i - 1].x - x0, radius - positions[i - 1].z);
        const double a1 = std::atan2(positions[i].x - x0, radius - positions[i].z);
        angle += std::remainder(a1 - a0, 2.0 * M_PI);
    }
    EXPECT_GT(angle, 4.0 * M_PI);
    EXPECT_NEAR(2.0 * M_PI * times.last() / angle, period, 0.01 * period);
    // The magnetic force does no work.
    EXPECT_NEAR(tracing->minimumSpeed(), speed, 0.01 * speed);
    EXPECT_NEAR(tracing->maximumSpeed(), speed, 0.01 * speed);
}

TEST_F(ParticleTracingTest, ConstantForceAcceleratesUniformly)
{
    // q E of E = 100 V/m along y, from rest; the empty scene's box limits a step to 1/80 m.
    const double force = elementaryCharge * 100.0;
    setting()->setValue(ProblemSetting::View_ParticleCustomForceY, force);
    setting()->setValue(ProblemSetting::View_ParticleIncludeRelativisticCorrection, false);
    const auto tracing = trace({Point3()}, {Point3()});

    const QList<Point3> positions = tracing->positions().at(0);
    const QList<double> times = tracing->times().at(0);
    ASSERT_EQ(positions.size(), 501);
    const double acceleration = force / electronMass;
    for (int i = 0; i < positions.size(); i++) {
        const double t = times[i];
        EXPECT_NEAR(positions[i].y, 0.5 * acceleration * t * t, 1e-9 * positions[i].y + 1e-15);
        EXPECT_NEAR(tracing->velocities()[0][i].y, acceleration * t, 1e-9 * acceleration * t);
        EXPECT_EQ(positions[i].x, 0.0);
        if (i > 0)
            EXPECT_LE(positions[i].y - positions[i - 1].y, 1.0 / 80.0 * (1 + 1e-12));
    }
    // The first step is sized to move it by a tenth of the longest step, and accepted.
    EXPECT_NEAR(positions[1].y, 1.0 / 800.0, 1e-12);
    EXPECT_NEAR(times[1], std::sqrt(2.0 / 800.0 / acceleration), 1e-9 * times[1]);
}

// A particle that nothing moves stops at its start and says why; the others run on.
TEST_F(ParticleTracingTest, ParticleThatCannotGoOnSaysWhy)
{
    auto tracing = trace({Point3(), Point3{0.1, 0.0, 0.0}}, {Point3(), Point3{1.0, 0.0, 0.0}});
    EXPECT_EQ(tracing->times()[0].size(), 1);
    EXPECT_EQ(tracing->stopReasons(),
              (QStringList{"it is at rest and no force acts on it at its start", ""}));
    EXPECT_EQ(tracing->earlyStops(),
              QStringList{"Particle 1 stopped early at 0 s after 0 steps: it is at rest and no "
                          "force acts on it at its start."});
    // The moving one ran its 500 steps.
    EXPECT_EQ(tracing->times()[1].size(), 501);
}

TEST_F(ParticleTracingTest, FreeParticleOfAnAxisymmetricProblemMovesStraight)
{
    setAxisymmetric();
    // At r = 1 with a tangential speed of 1 m/s: a straight line at distance 1 from the axis,
    // r = sqrt(1 + t^2), phi = atan(t).
    const auto tracing = trace({Point3{1.0, 0.0, 0.0}}, {Point3{0.0, 0.0, 1.0}});
    const QList<Point3> positions = tracing->positions().at(0);
    const QList<Point3> velocities = tracing->velocities().at(0);
    const QList<double> times = tracing->times().at(0);
    ASSERT_GT(times.last(), 1.0);
    for (int i = 0; i < positions.size(); i++) {
        const double t = times[i];
        EXPECT_NEAR(positions[i].x, std::sqrt(1.0 + t * t), 1e-6);
        EXPECT_NEAR(positions[i].z, std::atan(t), 1e-6);
        EXPECT_EQ(positions[i].y, 0.0);
        // (vr, vz, vt) as recorded: the tangential speed, not the angular velocity.
        EXPECT_NEAR(velocities[i].x, t / std::sqrt(1.0 + t * t), 1e-6);
        EXPECT_NEAR(velocities[i].z, 1.0 / std::sqrt(1.0 + t * t), 1e-6);
    }
    EXPECT_NEAR(tracing->minimumSpeed(), 1.0, 1e-6);
    EXPECT_NEAR(tracing->maximumSpeed(), 1.0, 1e-6);
}

TEST_F(ParticleTracingTest, ParticleOnTheAxisGetsNoAngularAcceleration)
{
    setAxisymmetric();
    setting()->setValue(ProblemSetting::View_ParticleMaximumNumberOfSteps, 20);
    setting()->setValue(ProblemSetting::View_ParticleCustomForceZ, 1e-20);
    const auto tracing = trace({Point3{0.0, 0.0, 0.0}}, {Point3{0.0, 1.0, 1.0}});
    for (const Point3& p : tracing->positions().at(0)) {
        EXPECT_EQ(p.x, 0.0);
        EXPECT_EQ(p.z, 0.0);
        EXPECT_TRUE(std::isfinite(p.y));
    }
    EXPECT_EQ(tracing->positions().at(0).size(), 21);
}

struct EdgeCase {
    const char* name;
    double restitution;
    bool reflectOnBoundary;
    bool reflectOnDifferentMaterial;
    /// The particle flies to the right side (which carries a boundary) or to the top (none).
    bool toTheRight;
    bool reflects;
};

class ParticleEdgeTest : public ParticleTracingTest, public ::testing::WithParamInterface<EdgeCase>
{
};

TEST_P(ParticleEdgeTest, StopsOrReflectsAtTheFirstEdge)
{
    const EdgeCase c = GetParam();
    square();
    setting()->setValue(ProblemSetting::View_ParticleCoefficientOfRestitution, c.restitution);
    setting()->setValue(ProblemSetting::View_ParticleReflectOnBoundary, c.reflectOnBoundary);
    setting()->setValue(ProblemSetting::View_ParticleReflectOnDifferentMaterial,
                        c.reflectOnDifferentMaterial);
    setting()->setValue(ProblemSetting::View_ParticleMaximumNumberOfSteps, 2000);
    // Uniform motion from the centre, hitting the edge after 1 s at (1, 0.5) or (0.5, 1).
    const Point3 velocity = c.toTheRight ? Point3{1.0, 0.5, 0.25} : Point3{0.5, 1.0, 0.25};
    const auto tracing = trace({Point3()}, {velocity});
    const QList<Point3> positions = tracing->positions().at(0);
    const QList<Point3> velocities = tracing->velocities().at(0);
    const QList<double> times = tracing->times().at(0);

    // The first point at or past the crossing time.
    int hit = 0;
    while (hit < times.size() && times[hit] < 1.0 - 1e-9)
        hit++;
    ASSERT_LT(hit, times.size());
    const Point crossing = c.toTheRight ? Point(1.0, 0.5) : Point(0.5, 1.0);
    if (!c.reflects) {
        // Stopped on the edge; the recorded time includes the whole step.
        ASSERT_EQ(hit, times.size() - 1);
        EXPECT_NEAR(positions.last().x, crossing.x, 1e-12);
        EXPECT_NEAR(positions.last().y, crossing.y, 1e-12);
        EXPECT_GE(times.last(), 1.0);
        return;
    }
    // The step ends at the crossing's time, a hundredth of the step's way to the edge inside,
    // along the mirrored direction, with the in-plane speed scaled and the third component kept.
    EXPECT_NEAR(times[hit], 1.0, 1e-9);
    const Point before(positions[hit - 1].x, positions[hit - 1].y);
    const double distance = (crossing - before).magnitude();
    const Point mirrored = c.toTheRight ? Point(-1.0, 0.5) : Point(0.5, -1.0);
    const Point expected = crossing + mirrored / mirrored.magnitude() * (distance / 100.0);
    EXPECT_NEAR(positions[hit].x, expected.x, 1e-12);
    EXPECT_NEAR(positions[hit].y, expected.y, 1e-12);
    EXPECT_NEAR(velocities[hit].x, c.restitution * mirrored.x, 1e-12);
    EXPECT_NEAR(velocities[hit].y, c.restitution * mirrored.y, 1e-12);
    EXPECT_EQ(velocities[hit].z, 0.25);
    // It goes on inside.
    EXPECT_GT(positions.size(), hit + 10);
    for (const Point3& p : positions) {
        EXPECT_LE(std::abs(p.x), 1.0);
        EXPECT_LE(std::abs(p.y), 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, ParticleEdgeTest,
    ::testing::Values(EdgeCase{"NoRestitutionStops", 0.0, true, true, true, false},
                      EdgeCase{"BoundaryReflects", 0.5, true, false, true, true},
                      EdgeCase{"BoundaryStops", 0.5, false, true, true, false},
                      EdgeCase{"MaterialEdgeReflects", 0.5, false, true, false, true},
                      EdgeCase{"MaterialEdgeStops", 0.5, true, false, false, false}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

TEST_F(ParticleTracingTest, ProblemWithoutFieldsReflects)
{
    edge(Point(1, -1), Point(1, 1));
    edge(Point(-1, -1), Point(-1, 1));
    setting()->setValue(ProblemSetting::View_ParticleCoefficientOfRestitution, 1.0);
    setting()->setValue(ProblemSetting::View_ParticleMaximumNumberOfSteps, 400);
    const auto tracing = trace({Point3()}, {Point3{1.0, 0.0, 0.0}});
    for (const Point3& p : tracing->positions().at(0))
        EXPECT_LE(std::abs(p.x), 1.0);
    EXPECT_NEAR(tracing->minimumSpeed(), 1.0, 1e-12);
}

TEST_F(ParticleTracingTest, StepsAndParticleCountRules)
{
    // No particle: nothing recorded, the speed range untouched.
    auto tracing = trace({}, {});
    EXPECT_TRUE(tracing->positions().isEmpty());
    EXPECT_EQ(tracing->minimumSpeed(), 1.7976931348623157e308);
    EXPECT_EQ(tracing->maximumSpeed(), -1.7976931348623157e308);

    // N steps give N + 1 points, for each of several particles.
    setting()->setValue(ProblemSetting::View_ParticleMaximumNumberOfSteps, 7);
    tracing = trace({Point3(), Point3{0.1, 0.0, 0.0}, Point3{0.2, 0.0, 0.0}},
                    {Point3{1.0, 0.0, 0.0}, Point3{0.0, 1.0, 0.0}, Point3{0.0, 0.0, 1.0}});
    ASSERT_EQ(tracing->times().size(), 3);
    for (const QList<double>& t : tracing->times())
        EXPECT_EQ(t.size(), 8);

    // The lists must agree with each other and with the setting.
    setting()->setValue(ProblemSetting::View_ParticleNumberOfParticles, 2);
    ParticleTracing mismatch;
    EXPECT_THROW(mismatch.computeTrajectoryParticles({Point3(), Point3()}, {Point3()}, {1.0, 1.0},
                                                     {1.0, 1.0}),
                 Vosmek::Exceptions::Exception);
    EXPECT_THROW(mismatch.computeTrajectoryParticles({Point3()}, {Point3()}, {1.0}, {1.0}),
                 Vosmek::Exceptions::Exception);
}

TEST_F(ParticleTracingTest, LeaderWaitsButGetsItsStep)
{
    // Two particles of one step each: the first sweep holds particle 0 back; it still moves once
    // the other one has run out of steps.
    setting()->setValue(ProblemSetting::View_ParticleMaximumNumberOfSteps, 1);
    const auto tracing =
        trace({Point3(), Point3{0.1, 0.0, 0.0}}, {Point3{1.0, 0.0, 0.0}, Point3{1.0, 0.0, 0.0}});
    EXPECT_EQ(tracing->times()[0].size(), 2);
    EXPECT_EQ(tracing->times()[1].size(), 2);
    EXPECT_EQ(tracing->findPositionIndex(0, 0.0), 0);
    EXPECT_EQ(tracing->findPositionIndex(0, 5e-12), 0);
    EXPECT_EQ(tracing->findPositionIndex(0, 1.0), 1);
}

TEST_F(ParticleTracingTest, RelativisticMassKeepsTheSpeedBelowLight)
{
    setting()->setValue(ProblemSetting::View_ParticleCustomForceX, 1e-12);
    setting()->setValue(ProblemSetting::View_ParticleMaximumNumberOfSteps, 1000);
    const double c = 299792458.0;

    setting()->setValue(ProblemSetting::View_ParticleIncludeRelativisticCorrection, false);
    EXPECT_GT(trace({Point3()}, {Point3()})->maximumSpeed(), c);

    setting()->setValue(ProblemSetting::View_ParticleIncludeRelativisticCorrection, true);
    const auto tracing = trace({Point3()}, {Point3()});
    EXPECT_LT(tracing->maximumSpeed(), c);
    EXPECT_GT(tracing->maximumSpeed(), 0.9 * c);
}

TEST_F(ParticleTracingTest, DragSlowsAParticleDown)
{
    // m dv/dt = -k v^2 with k = rho C_d A / 2: v = v0 / (1 + k v0 t / m).
    setting()->setValue(ProblemSetting::View_ParticleDragDensity, 1.0);
    setting()->setValue(ProblemSetting::View_ParticleDragCoefficient, 2.0);
    setting()->setValue(ProblemSetting::View_ParticleDragReferenceArea, 0.5);
    setting()->setValue(ProblemSetting::View_ParticleIncludeRelativisticCorrection, false);
    const auto tracing = trace({Point3()}, {Point3{1.0, 0.0, 0.0}}, 1.0, 1.0);
    const QList<double> times = tracing->times().at(0);
    const QList<Point3> velocities = tracing->velocities().at(0);
    ASSERT_GT(times.last(), 1.0);
    for (int i = 0; i < times.size(); i++)
        EXPECT_NEAR(velocities[i].x, 1.0 / (1.0 + 0.5 * times[i]), 1e-6);
}

TEST_F(ParticleTracingTest, TwoEqualChargesRepelSymmetrically)
{
    setting()->setValue(ProblemSetting::View_ParticleP2PElectricForce, true);
    setting()->setValue(ProblemSetting::View_ParticleIncludeRelativisticCorrection, false);
    setting()->setValue(ProblemSetting::View_ParticleMaximumNumberOfSteps, 300);
    // Steps far shorter than the distance: the other particle is taken where it was last.
    setting()->setValue(ProblemSetting::View_ParticleMinimumStep, 1e-5);
    // Two protons 1 mm apart, at rest.
    const double mass = 1.6726e-27;
    const auto tracing = trace({Point3{-5e-4, 0.0, 0.0}, Point3{5e-4, 0.0, 0.0}},
                               {Point3(), Point3()}, elementaryCharge, mass);
    const Point3 left = tracing->positions()[0].last();
    const Point3 right = tracing->positions()[1].last();
    EXPECT_LT(left.x, -5e-4);
    EXPECT_GT(right.x, 5e-4);
    EXPECT_EQ(left.y, 0.0);
    EXPECT_EQ(right.y, 0.0);
    // Energy: each gets half of q^2 / (4 pi eps0) (1 / d0 - 1 / d), at the separation of the
    // pair when the first of them ended (the other runs behind by at most a step).
    const double separation = right.x - left.x;
    const double energy = elementaryCharge * elementaryCharge / (4.0 * M_PI * 8.8541878128e-12) *
                          (1.0 / 1e-3 - 1.0 / separation);
    const double kinetic = 0.5 * mass *
                           (std::pow(magnitude(tracing->velocities()[0].last()), 2) +
                            std::pow(magnitude(tracing->velocities()[1].last()), 2));
    EXPECT_NEAR(kinetic, energy, 0.05 * energy);
}

TEST_F(ParticleTracingTest, MagneticInteractionIsPlanarOnly)
{
    setAxisymmetric();
    setting()->setValue(ProblemSetting::View_ParticleP2PMagneticForce, true);
    EXPECT_THROW(trace({Point3{1.0, 0.0, 0.0}, Point3{2.0, 0.0, 0.0}},
                       {Point3{0.0, 1.0, 0.0}, Point3{0.0, 1.0, 0.0}}),
                 Vosmek::Exceptions::Exception);
}

TEST_F(ParticleTracingTest, ParallelCurrentsAttract)
{
    // Two charges moving side by side: the magnetic interaction pulls them together, against
    // part of the Coulomb push.
    setting()->setValue(ProblemSetting::View_ParticleP2PMagneticForce, true);
    setting()->setValue(ProblemSetting::View_ParticleIncludeRelativisticCorrection, false);
    ParticleTracing tracing;
    setting()->setValue(ProblemSetting::View_ParticleNumberOfParticles, 2);
    setting()->setValue(ProblemSetting::View_ParticleMaximumNumberOfSteps, 0);
    tracing.computeTrajectoryParticles({Point3{0.0, 0.0, 0.0}, Point3{0.0, 1.0, 0.0}},
                                       {Point3{1.0, 0.0, 0.0}, Point3{1.0, 0.0, 0.0}}, {1.0, 1.0},
                                       {1.0, 1.0});
    // F = mu0 q q / (4 pi d^2) v x (w x u), u from the other to this one: (0, -1) for particle 0.
    const Point3 f = tracing.force(0, Point3{0.0, 0.0, 0.0}, Point3{1.0, 0.0, 0.0});
    EXPECT_NEAR(f.y, 1e-7, 1e-20);
    EXPECT_EQ(f.x, 0.0);
    EXPECT_EQ(f.z, 0.0);
}

} // namespace
