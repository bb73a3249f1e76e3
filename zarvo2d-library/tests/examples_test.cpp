// The example problems of resources/examples: each opens with the magnetic field, its geometry
// and its values made through its own start-up script.
#include "app_environment.h"
#include "scene.h"
#include "util/enums.h"
#include "util/global.h"
#include "util/log.h"
#include "util/util.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace
{

struct Example {
    const char* file;
    CoordinateType coordinates;
    AnalysisType analysis;
    int labels;
    int edges;
    int innerEdges;       ///< edges without a boundary condition
    const char* material; ///< of the first label
    const char* quantity; ///< one of its values
    double value;         ///< what the start-up script makes of it
};

class ExampleProblems : public ::testing::TestWithParam<Example>
{
};

TEST_P(ExampleProblems, OpenWithTheirFieldAndValues)
{
    const Example example = GetParam();
    Zarvo2D::scene()->clear();
    QSignalSpy errors(Zarvo2D::log(), &Log::errorMsg);
    Zarvo2D::scene()->readFromFileChecked(datadir() + "/resources/examples/" + example.file);
    EXPECT_EQ(errors.count(), 0);

    Scene* scene = Zarvo2D::scene();
    EXPECT_EQ(Zarvo2D::problem()->config()->coordinateType(), example.coordinates);
    ASSERT_EQ(scene->labels->count(), example.labels);
    ASSERT_EQ(scene->edges->count(), example.edges);
    FieldInfo* magnetic = Zarvo2D::problem()->fieldInfo("magnetic");
    ASSERT_NE(magnetic, nullptr);
    EXPECT_EQ(magnetic->analysisType(), example.analysis);
    const SceneMaterial* material = scene->labels->at(0)->marker(magnetic);
    EXPECT_EQ(material->name(), example.material);
    EXPECT_DOUBLE_EQ(material->value(example.quantity)->number(), example.value);
    int innerEdges = 0;
    for (const SceneEdge* edge : scene->edges->items())
        innerEdges += edge->marker(magnetic)->isNone();
    EXPECT_EQ(innerEdges, example.innerEdges);
    // Every geometry check before meshing passes.
    EXPECT_NO_THROW(scene->checkGeometryResult());
    EXPECT_NO_THROW(scene->checkGeometryAssignement());
    scene->clear();
}

INSTANTIATE_TEST_SUITE_P(
    Files, ExampleProblems,
    ::testing::Values(
        Example{"coil_and_iron_planar.z2d", CoordinateType_Planar, AnalysisType_SteadyState, 3, 10,
                2, "Coil", "magnetic_current_density_external_real", 1e6},
        Example{"solenoid_axisymmetric.z2d", CoordinateType_Axisymmetric, AnalysisType_SteadyState,
                3, 10, 2, "Air", "magnetic_permeability", 1.0},
        Example{"eddy_currents_harmonic.z2d", CoordinateType_Planar, AnalysisType_Harmonic, 1, 4, 0,
                "Copper", "magnetic_conductivity", 5.7e7}),
    [](const ::testing::TestParamInfo<Example>& info) {
        const std::string file = info.param.file;
        return file.substr(0, file.find('_'));
    });

} // namespace
