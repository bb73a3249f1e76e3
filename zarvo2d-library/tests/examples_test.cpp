// The example problems of resources/examples: each opens with the magnetic field, its geometry
// and its values made through its own start-up script, and meshes into its labelled areas.
#include "app_environment.h"
#include "meshgenerator/meshgenerator_triangle.h"
#include "scene.h"
#include "util/enums.h"
#include "util/global.h"
#include "util/log.h"
#include "util/util.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <QMap>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <mesh/mesh.h>

namespace
{

// The area of the active elements of a mesh by their label (the element marker is the label's
// index as text).
QMap<QString, double> labelAreas(const Vosmek::Vosmek2D::Mesh& mesh)
{
    QMap<QString, double> areas;
    for (int id = 0; id < mesh.get_max_element_id(); ++id) {
        const Vosmek::Vosmek2D::Element* e = mesh.get_element_fast(id);
        if (e == nullptr || !e->used || !e->active)
            continue;
        double twice = 0.0;
        for (unsigned k = 0; k < e->nvert; ++k) {
            const auto* a = e->vn[k];
            const auto* b = e->vn[(k + 1) % e->nvert];
            twice += a->x * b->y - a->y * b->x;
        }
        areas[QString::fromStdString(
            mesh.get_element_markers_conversion().get_user_marker(e->marker).marker)] +=
            twice / 2.0;
    }
    return areas;
}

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
    double labelArea;     ///< of every label, from the dimensions in the start-up script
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

    // The mesh covers every labelled area exactly.
    MeshGeneratorTriangle generator;
    ASSERT_TRUE(generator.mesh());
    ASSERT_EQ(generator.meshes().size(), 1u);
    const QMap<QString, double> areas = labelAreas(*generator.meshes()[0]);
    ASSERT_EQ(areas.count(), example.labels);
    for (auto it = areas.cbegin(); it != areas.cend(); ++it)
        EXPECT_NEAR(it.value(), example.labelArea, 1e-12 * example.labelArea)
            << it.key().toStdString();
    scene->clear();
}

INSTANTIATE_TEST_SUITE_P(
    Files, ExampleProblems,
    ::testing::Values(
        Example{"coil_and_iron_planar.z2d", CoordinateType_Planar, AnalysisType_SteadyState, 3, 10,
                2, "Coil", "magnetic_current_density_external_real", 1e6, 1e-4},
        Example{"solenoid_axisymmetric.z2d", CoordinateType_Axisymmetric, AnalysisType_SteadyState,
                3, 10, 2, "Air", "magnetic_permeability", 1.0, 1e-4},
        Example{"eddy_currents_harmonic.z2d", CoordinateType_Planar, AnalysisType_Harmonic, 1, 4, 0,
                "Copper", "magnetic_conductivity", 5.7e7, 1e-4}),
    [](const ::testing::TestParamInfo<Example>& info) {
        const std::string file = info.param.file;
        return file.substr(0, file.find('_'));
    });

} // namespace
