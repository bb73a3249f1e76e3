// A transient magnetic field solved the way the application solves a problem: the scene meshed,
// the time steps taken and every step stored, against the closed form of magnetic diffusion.
#include "app_environment.h"
#include "common/physical_constants.h"
#include "scene.h"
#include "scenebasic.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "scenemarker.h"
#include "scenenode.h"
#include "util/global.h"
#include "util/log.h"
#include "util/util.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/solutionstore.h"
#include "weakform/func.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace
{

/// The application's scene and problem with the magnetic module and plug-in in a temporary data
/// folder; everything is taken back at the end.
class MagneticTransientSolve : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(m_data.path() + "/resources/modules");
        QDir().mkpath(m_data.path() + "/libs");
        ASSERT_TRUE(QFile::copy(datadir() + "/resources/modules/magnetic.xml",
                                m_data.path() + "/resources/modules/magnetic.xml"));
        ASSERT_TRUE(QFile::copy(ZARVO_MAGNETIC_TEST_PLUGIN,
                                m_data.path() + "/libs/libzarvo2d_plugin_magnetic.so"));
        problem()->setDataDir(m_data.path());
        scene()->clear();
        m_errors = QObject::connect(
            Zarvo2D::log(), &Log::errorMsg,
            [this](const QString& module, const QString& text) { errors << module + ": " + text; });
    }

    void TearDown() override
    {
        QObject::disconnect(m_errors);
        scene()->clear();
        problem()->clearFieldsAndConfig();
        problem()->setDataDir(QString());
    }

    static Problem* problem() { return Zarvo2D::problem(); }
    static Scene* scene() { return Zarvo2D::scene(); }

    FieldInfo* addField(AnalysisType analysis)
    {
        auto* field = new FieldInfo("magnetic", m_data.path());
        field->setAnalysisType(analysis);
        problem()->addField(field);
        return field;
    }

    /// The rectangle [0, length] x [0, height], edges bottom, right, top, left with the
    /// boundaries given, and one label of the material meshed with the area limit.
    void rectangle(double length, double height, const QList<SceneBoundary*>& boundaries,
                   SceneMaterial* material, double area)
    {
        const QList<Point> corners = {Point(0, 0), Point(length, 0), Point(length, height),
                                      Point(0, height)};
        QList<SceneNode*> nodes;
        for (const Point& corner : corners)
            nodes << scene()->addNode(new SceneNode(corner));
        for (int i = 0; i < 4; i++)
            scene()
                ->addEdge(new SceneEdge(nodes[i], nodes[(i + 1) % 4], Value(0.0), 3, true))
                ->addMarker(boundaries[i]);
        scene()->addLabel(new SceneLabel(Point(length / 2, height / 2), area))->addMarker(material);
    }

    SceneBoundary* boundary(FieldInfo* field, const QString& name, const QString& type,
                            const QMap<QString, Value>& values)
    {
        auto* boundary = new SceneBoundary(field, name, type, values);
        scene()->addBoundary(boundary);
        return boundary;
    }

    /// The stored potential of the time step at the point.
    double potential(FieldInfo* field, int timeStep, double x, double y)
    {
        const auto solutions =
            Zarvo2D::solutionStore()
                ->multiArray(FieldSolutionID(field, timeStep, 0, SolutionMode_Normal))
                .solutions();
        return solutions.at(0)->get_pt_value(x, y)->val[0];
    }

    QStringList errors;

private:
    QTemporaryDir m_data;
    QMetaObject::Connection m_errors;
};

// A potential A0 applied suddenly at t = 0 to the face x = 0 of a conductor (sigma, mu0) that
// fills x > 0: sigma dA/dt = (1 / mu0) d2A/dx2 gives A = A0 erfc(x / (2 sqrt(D t))) with the
// diffusivity D = 1 / (mu0 sigma). The slab is long enough that its far face at A = 0 is not
// reached; top and bottom carry no surface current, so the field is one-dimensional.
TEST_F(MagneticTransientSolve, DiffusionIntoAConductorFollowsErfc)
{
    const double sigma = 1e7, A0 = 1e-2, length = 0.3, height = 0.02, total = 0.05;
    const int steps = 100;
    const double D = 1.0 / (Kit::mu0 * sigma);

    FieldInfo* field = addField(AnalysisType_Transient);
    field->setValue(FieldInfo::SpacePolynomialOrder, 3);
    field->setValue(FieldInfo::TransientInitialCondition, 0.0);
    problem()->config()->setValue(ProblemConfig::TimeMethod, TimeStepMethod_Fixed);
    problem()->config()->setValue(ProblemConfig::TimeOrder, 2);
    problem()->config()->setValue(ProblemConfig::TimeSteps, steps);
    problem()->config()->setValue(ProblemConfig::TimeTotal, total);

    SceneBoundary* face =
        boundary(field, "face", "magnetic_potential", {{"magnetic_potential_real", Value(A0)}});
    SceneBoundary* far =
        boundary(field, "far", "magnetic_potential", {{"magnetic_potential_real", Value(0.0)}});
    SceneBoundary* free = boundary(field, "free", "magnetic_surface_current",
                                   {{"magnetic_surface_current_real", Value(0.0)}});
    auto* conductor = new SceneMaterial(
        field, "conductor",
        {{"magnetic_permeability", Value(1.0)}, {"magnetic_conductivity", Value(sigma)}});
    scene()->addMaterial(conductor);
    rectangle(length, height, {free, far, free, face}, conductor, /* area = */ 2e-5);

    problem()->solve(/* silent = */ false);
    ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    ASSERT_EQ(problem()->actualTimeStep(), steps);

    for (int step : {20, 50, 100}) {
        const double t = problem()->timeStepToTotalTime(step);
        const double depth = 2.0 * std::sqrt(D * t);
        for (double x : {0.0, 0.01, 0.03, 0.05, 0.08, 0.12}) {
            SCOPED_TRACE(testing::Message() << "t = " << t << ", x = " << x);
            EXPECT_NEAR(potential(field, step, x, height / 2), A0 * std::erfc(x / depth),
                        0.02 * A0);
        }
    }
}

} // namespace
