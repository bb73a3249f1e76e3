// The particle tracing view and its settings panel: the start points, the grey of the speed
// scale, the panel's defaults, labels and Apply, the tracing's log and its failure, and a
// screenshot of trajectories coloured by speed with the speed scale under Xvfb.

#include "debug_capture.h"
#include "particletracingwidget.h"
#include "postvosmek.h"
#include "scene_fixture.h"
#include "sceneview_particle.h"
#include "screenshot_support.h"
#include "util/conf.h"
#include "util/log.h"
#include "util/util.h"
#include "vosmek2d/problem_setting.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <gui/lineeditdouble.h>

namespace
{

class ParticleViewTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        m_log = QObject::connect(Zarvo2D::log(), &Log::messageMsg,
                                 [this](const QString& module, const QString& text) {
                                     messages << module + ": " + text;
                                 });
        m_warnings = QObject::connect(Zarvo2D::log(), &Log::warningMsg,
                                      [this](const QString& module, const QString& text) {
                                          warnings << module + ": " + text;
                                      });
        view = std::make_unique<SceneViewParticleTracing>(&post);
        panel = std::make_unique<ParticleTracingWidget>(view.get());
    }
    void TearDown() override
    {
        QObject::disconnect(m_log);
        QObject::disconnect(m_warnings);
        panel.reset();
        view.reset();
        SceneTest::TearDown();
    }

    static ProblemSetting* setting() { return Zarvo2D::problem()->setting(); }

    void solveUniformFlux()
    {
        scene->readFromFileChecked(ZARVO_TEST_DATA "/particle/uniform_flux_planar.z2d");
        // The file's materials leave out the quantities of no use here, which take the
        // module's defaults with a word each: the tracing's own warnings are what is checked.
        warnings.clear();
        Zarvo2D::problem()->solve(/* silent = */ false);
        ASSERT_TRUE(Zarvo2D::problem()->isSolved());
        panel->updateControls();
    }

    template <typename T> T* control(const char* name)
    {
        T* widget = panel->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    PostVosmek post;
    std::unique_ptr<SceneViewParticleTracing> view;
    std::unique_ptr<ParticleTracingWidget> panel;
    QStringList messages;
    QStringList warnings;
    DebugCapture debug;

private:
    QMetaObject::Connection m_log;
    QMetaObject::Connection m_warnings;
};

TEST(ParticleView, StartPointsFillTheSquareAroundTheStart)
{
    for (bool axisymmetric : {false, true}) {
        const QList<Point3> points =
            SceneViewParticleTracing::startPositions(50, Point(1.0, 2.0), 0.1, axisymmetric);
        ASSERT_EQ(points.size(), 50);
        EXPECT_EQ(points[0].x, 1.0);
        EXPECT_EQ(points[0].y, 2.0);
        EXPECT_EQ(points[0].z, 0.0);
        bool turned = false;
        for (const Point3& p : points) {
            EXPECT_LE(std::abs(p.x - 1.0), 0.05);
            EXPECT_LE(std::abs(p.y - 2.0), 0.05);
            EXPECT_LE(std::abs(p.z), M_PI);
            turned = turned || p.z != 0.0;
        }
        EXPECT_EQ(turned, axisymmetric);
    }
    // Without dispersion every particle starts at the point.
    for (const Point3& p : SceneViewParticleTracing::startPositions(5, Point(1, 2), 0.0, false)) {
        EXPECT_EQ(p.x, 1.0);
        EXPECT_EQ(p.y, 2.0);
    }
    // Fifteen bits.
    int largest = 0, smallest = 32767;
    for (int i = 0; i < 10000; i++) {
        const int r = SceneViewParticleTracing::random15();
        largest = std::max(largest, r);
        smallest = std::min(smallest, r);
    }
    EXPECT_LE(largest, 32767);
    EXPECT_GT(largest, 32000);
    EXPECT_GE(smallest, 0);
    EXPECT_LT(smallest, 700);
}

TEST(ParticleView, SpeedGrey)
{
    EXPECT_DOUBLE_EQ(SceneViewParticleTracing::speedGrey(1.0, 1.0, 3.0), 1.0);
    EXPECT_DOUBLE_EQ(SceneViewParticleTracing::speedGrey(3.0, 1.0, 3.0), 0.2);
    EXPECT_DOUBLE_EQ(SceneViewParticleTracing::speedGrey(2.0, 1.0, 3.0), 0.6);
    // One speed only: dark, so that it shows on the white background.
    EXPECT_DOUBLE_EQ(SceneViewParticleTracing::speedGrey(2.0, 2.0, 2.0), 0.2);
    EXPECT_DOUBLE_EQ(SceneViewParticleTracing::speedGrey(0.0, 0.0, 0.0), 0.2);
}

TEST_F(ParticleViewTest, PanelShowsTheDefaultsAndTheAxisNames)
{
    EXPECT_EQ(control<QSpinBox>("numberOfParticles")->value(), 1);
    EXPECT_EQ(control<LineEditDouble>("mass")->value(), 9.109e-31);
    EXPECT_EQ(control<LineEditDouble>("charge")->value(), 1.602e-19);
    EXPECT_EQ(control<LineEditDouble>("dragDensity")->value(), 1.2041);
    EXPECT_EQ(control<LineEditDouble>("maximumRelativeError")->value(), 0.01);
    EXPECT_EQ(control<QSpinBox>("maximumNumberOfSteps")->value(), 500);
    EXPECT_EQ(control<QComboBox>("butcherTable")->currentText(), "Fehlberg (4,5)");
    EXPECT_EQ(control<QComboBox>("butcherTable")->count(), 5);
    EXPECT_TRUE(control<QCheckBox>("relativistic")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("colorByVelocity")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("showBlendedFaces")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("showPoints")->isChecked());
    EXPECT_FALSE(control<QSpinBox>("numShowParticlesAxi")->isEnabled());
    EXPECT_EQ(control<QLabel>("positionXLabel")->text(), "X (m):");
    EXPECT_EQ(control<QLabel>("forceZLabel")->text(), "Z (N):");

    // The ranges the controls hold.
    auto* particles = control<QSpinBox>("numberOfParticles");
    particles->setValue(0);
    EXPECT_EQ(particles->value(), 1);
    particles->setValue(500);
    EXPECT_EQ(particles->value(), 200);
    auto* steps = control<QSpinBox>("maximumNumberOfSteps");
    EXPECT_EQ(steps->singleStep(), 10);
    EXPECT_EQ(steps->minimum(), 10);
    EXPECT_EQ(steps->maximum(), 100000);
    int position = 0;
    QString text = "1.5";
    EXPECT_NE(control<LineEditDouble>("restitution")->validator()->validate(text, position),
              QValidator::Acceptable);

    // Axisymmetric after a script: R, Z and a, the multiple copies enabled.
    setAxisymmetric();
    setting()->setValue(ProblemSetting::View_ParticleNumberOfParticles, 7);
    particles->setValue(3);
    panel->updateControls();
    EXPECT_EQ(particles->value(), 7);
    EXPECT_EQ(control<QLabel>("positionXLabel")->text(), "R (m):");
    EXPECT_EQ(control<QLabel>("velocityYLabel")->text(), "Z (m/s):");
    EXPECT_EQ(control<QLabel>("forceZLabel")->text(), "a (N):");
    EXPECT_TRUE(control<QSpinBox>("numShowParticlesAxi")->isEnabled());
    EXPECT_TRUE(control<QLabel>("equations")->text().contains("&phi;"));

    // The defaults come back without being stored.
    panel->doParticleDefault();
    EXPECT_EQ(particles->value(), 1);
    EXPECT_EQ(setting()->value(ProblemSetting::View_ParticleNumberOfParticles).toInt(), 7);
}

TEST_F(ParticleViewTest, ApplyStoresAndTraces)
{
    // Not solved: the action is off and Apply traces nothing.
    EXPECT_FALSE(view->actSceneModeParticleTracing->isEnabled());
    solveUniformFlux();
    EXPECT_TRUE(view->actSceneModeParticleTracing->isEnabled());
    EXPECT_EQ(view->actSceneModeParticleTracing->text(), "Particle\nTracing");

    control<QSpinBox>("numberOfParticles")->setValue(2);
    control<QSpinBox>("maximumNumberOfSteps")->setValue(20);
    control<LineEditDouble>("startX")->setValue(0.002);
    control<LineEditDouble>("startY")->setValue(0.002);
    control<LineEditDouble>("velocityX")->setValue(1e6);
    control<QCheckBox>("relativistic")->setChecked(false);
    control<QComboBox>("butcherTable")->setCurrentIndex(4);
    control<QPushButton>("apply")->click();

    EXPECT_EQ(setting()->value(ProblemSetting::View_ParticleNumberOfParticles).toInt(), 2);
    EXPECT_EQ(setting()->value(ProblemSetting::View_ParticleMaximumNumberOfSteps).toInt(), 20);
    EXPECT_EQ(setting()->value(ProblemSetting::View_ParticleButcherTableType).toInt(), 21);
    EXPECT_FALSE(
        setting()->value(ProblemSetting::View_ParticleIncludeRelativisticCorrection).toBool());
    ASSERT_EQ(view->times().size(), 2);
    EXPECT_EQ(view->times()[0].size(), 21);
    EXPECT_EQ(view->positions()[0][0].x, 0.002);
    // The magnetic force does no work.
    EXPECT_NEAR(view->minimumSpeed(), 1e6, 1e4);
    EXPECT_NEAR(view->maximumSpeed(), 1e6, 1e4);
    EXPECT_TRUE(messages.contains("Post View: Particle view"));
    EXPECT_TRUE(messages
                    .filter(QRegExp("^Particle Tracing: Particle 2: 21 steps, final time "
                                    "[0-9.e-]+ s$"))
                    .size() == 1);

    // A cleared scene empties the view.
    scene->clear();
    EXPECT_TRUE(view->times().isEmpty());
}

// A particle at rest in a magnetic field feels no force: it stops at its start, and the log says
// why, beside its count of steps.
TEST_F(ParticleViewTest, ParticleThatStopsEarlySaysWhyInTheLog)
{
    solveUniformFlux();
    control<LineEditDouble>("startX")->setValue(0.002);
    control<LineEditDouble>("startY")->setValue(0.002);
    control<QPushButton>("apply")->click();
    ASSERT_EQ(view->times().size(), 1);
    EXPECT_EQ(view->times()[0].size(), 1);
    EXPECT_TRUE(messages.contains("Particle Tracing: Particle 1: 1 steps, final time 0 s"))
        << messages.join("\n").toStdString();
    EXPECT_EQ(warnings, QStringList{"Particle Tracing: Particle 1 stopped early at 0 s after 0 "
                                    "steps: it is at rest and no force acts on it at its start."});
}

TEST_F(ParticleViewTest, FailedTracingLeavesNothing)
{
    solveUniformFlux();
    // No such Butcher table: the engine fails before it records anything.
    setting()->setValue(ProblemSetting::View_ParticleButcherTableType, 30);
    view->processParticleTracing();
    EXPECT_EQ(warnings,
              QStringList{"Particle tracing: Catched unknown exception in particle tracing"});
    EXPECT_TRUE(view->times().isEmpty());
    EXPECT_EQ(view->minimumSpeed(), 0.0);
    EXPECT_EQ(view->maximumSpeed(), 0.0);
    EXPECT_TRUE(messages.filter("steps, final time").isEmpty());
}

TEST_F(ParticleViewTest, ScreenshotOfTrajectoriesWithTheSpeedScale)
{
    if (!onRealDisplay())
        GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
    Zarvo2D::configComputer()->setValue(Config::Config_ShowAxes, true);
    solveUniformFlux();
    // Three electrons spiralling about B along y, pushed up by a field of 1 kV/m: they speed
    // up, so their paths darken, until they stop at the top edge.
    setting()->setValue(ProblemSetting::View_ParticleNumberOfParticles, 3);
    setting()->setValue(ProblemSetting::View_ParticleStartingRadius, 0.001);
    setting()->setValue(ProblemSetting::View_ParticleStartX, 0.002);
    setting()->setValue(ProblemSetting::View_ParticleStartY, 0.0008);
    setting()->setValue(ProblemSetting::View_ParticleStartVelocityX, 1e6);
    setting()->setValue(ProblemSetting::View_ParticleStartVelocityY, 1e5);
    setting()->setValue(ProblemSetting::View_ParticleCustomForceY, 1.602e-19 * 1e3);
    setting()->setValue(ProblemSetting::View_ParticleIncludeRelativisticCorrection, false);
    setting()->setValue(ProblemSetting::View_ParticleMaximumNumberOfSteps, 3000);
    setting()->setValue(ProblemSetting::View_ScalarDecimalPlace, 2);
    view->processParticleTracing();
    ASSERT_EQ(view->times().size(), 3);
    EXPECT_GT(view->maximumSpeed(), 1.3 * view->minimumSpeed());

    view->resize(800, 600);
    view->doSetProjectionXY();
    view->doZoomBestFit();
    saveScreenshot(*view, QDir::current().filePath("particle_tracing_screenshot.png"));
    const QImage image = view->grabFrameBuffer();
    image.save(QDir::current().filePath("particle_tracing_frame.png"));
    // The speed scale's bar in the lower right corner: black at the top, light grey below.
    bool black = false, grey = false;
    for (int y = 0; y < image.height(); y++) {
        const QRgb c = image.pixel(image.width() - 90, y);
        black = black || (qRed(c) < 40 && qGreen(c) < 40);
    }
    for (int x = image.width() - 140; x < image.width(); x++)
        for (int y = image.height() / 2; y < image.height(); y++) {
            const QRgb c = image.pixel(x, y);
            grey = grey || (qRed(c) > 150 && qRed(c) < 215 && qRed(c) == qBlue(c));
        }
    EXPECT_TRUE(black);
    EXPECT_TRUE(grey);
}

TEST_F(ParticleViewTest, ScreenshotOfRevolvedTrajectories)
{
    if (!onRealDisplay())
        GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
    Zarvo2D::configComputer()->setValue(Config::Config_ShowAxes, false);
    scene->readFromFileChecked(datadir() + "/tests/problems/solenoid_axisymmetric.z2d");
    Zarvo2D::problem()->solve(/* silent = */ false);
    ASSERT_TRUE(Zarvo2D::problem()->isSolved());
    // Two electrons from inside the coil outwards, each drawn four times a quarter turn apart.
    setting()->setValue(ProblemSetting::View_ParticleNumberOfParticles, 2);
    setting()->setValue(ProblemSetting::View_ParticleStartingRadius, 0.002);
    setting()->setValue(ProblemSetting::View_ParticleStartX, 0.004);
    setting()->setValue(ProblemSetting::View_ParticleStartY, 0.005);
    setting()->setValue(ProblemSetting::View_ParticleStartVelocityX, 1e6);
    setting()->setValue(ProblemSetting::View_ParticleStartVelocityY, 3e5);
    setting()->setValue(ProblemSetting::View_ParticleNumShowParticlesAxi, 4);
    setting()->setValue(ProblemSetting::View_ParticleColorByVelocity, false);
    setting()->setValue(ProblemSetting::View_ParticleMaximumNumberOfSteps, 1000);
    // The oblique view fitted to the geometry; clearing would also drop the trajectories.
    view->resize(800, 600);
    view->clear();
    view->processParticleTracing();
    ASSERT_EQ(view->times().size(), 2);
    saveScreenshot(*view, QDir::current().filePath("particle_tracing_axisymmetric.png"));
    // The black outline of the revolved body about the middle.
    const QImage image = view->grabFrameBuffer();
    int black = 0;
    for (int y = image.height() / 4; y < 3 * image.height() / 4; y++)
        for (int x = image.width() / 4; x < 3 * image.width() / 4; x++) {
            const QRgb c = image.pixel(x, y);
            black += qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60;
        }
    EXPECT_GT(black, 200);
}

} // namespace
