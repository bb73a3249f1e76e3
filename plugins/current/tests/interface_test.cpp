// The current plug-in as the application loads it (from the data folder, through QPluginLoader):
// its identity, the named classes its class table generates (the golden lists, written out here
// from the module's catalogue), what every factory creates for a request (the class by its
// demangled name, or null), and its display texts.
#include "app_environment.h"
#include "current/current_forms.h"
#include "current_scene.h"
#include "plugin_requests.h"
#include "vosmek2d/block.h"
#include "vosmek2d/form_zarvo.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/weakform_zarvo.h"

#include <QPluginLoader>
#include <QSet>
#include <gtest/gtest.h>
#include <memory>

namespace
{

template <typename Rows> QSet<QString> typeNames(const Rows& rows)
{
    QSet<QString> names;
    for (const auto& row : rows)
        names << QString::fromStdString(demangledName(row.type));
    return names;
}

TEST(CurrentClassTable, NamesEqualTheGoldenLists)
{
    const Kit::ClassTable& table = Current::classTable();
    QSet<QString> forms, essentials, functions, norms;
    for (const char* c : {"planar", "axisymmetric"}) {
        for (const char* l : {"linear", "newton"}) {
            const QString stem = QString("_current_steadystate_%1_%2_").arg(c, l);
            forms << "volume_matrix" + stem + "steady_laplace_1_1<double>"
                  << "surface_vector" + stem + "neumann_1_1_current_inward_current_flow<double>";
            if (QString(l) == "newton")
                forms << "volume_vector" + stem + "steady_laplace_1_1<double>";
            essentials << "exact" + stem + "essential_1_0_current_potential<double>";
            functions << QString("ext_function_current_steadystate_%1_%2_current_conductivity_"
                                 "value")
                             .arg(l, c);
        }
        const QString C = QString(c).replace(0, 1, QString(c).at(0).toUpper());
        for (const char* l : {"Linear", "Picard", "Newton"})
            for (const char* n : {"l2", "h1"})
                norms << QString("CurrentErrorCalculatorNorm_CoordinateType_%1_LinearityType_%2_"
                                 "AnalysisType_SteadyState_%3<double>")
                             .arg(C, l, n);
    }
    EXPECT_EQ(typeNames(table.forms), forms);
    EXPECT_EQ(typeNames(table.essentials), essentials);
    EXPECT_EQ(typeNames(table.functions), functions);
    EXPECT_EQ(typeNames(table.norms), norms);
    EXPECT_EQ(table.norms.size(), 12u);
}

TEST(CurrentPlugin, LoadsThroughQPluginLoaderFromTheDataFolder)
{
    QPluginLoader loader(ZARVO_CURRENT_TEST_PLUGIN);
    QObject* instance = loader.instance();
    ASSERT_NE(instance, nullptr) << loader.errorString().toStdString();
    EXPECT_EQ(loader.metaData().value("IID").toString(), "org.kolvy.zarvo2d.CurrentInterface");
    EXPECT_EQ(loader.metaData().value("className").toString(), "CurrentInterface");
    auto* plugin = qobject_cast<PluginInterface*>(instance);
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->fieldId(), "current");
    ASSERT_NE(plugin->module(), nullptr);
}

class CurrentInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scene = std::make_unique<CurrentScene>(0.2, 0.1, 1);
        plugin = scene->field->plugin();
        ASSERT_NE(plugin, nullptr);
        inflow = scene->makeBoundary("inflow", "current_inward_current_flow",
                                     {{"current_inward_current_flow", 1e3}});
        fixed = scene->makeBoundary("fixed", "current_potential", {{"current_potential", 1.0}});
    }

    static ProblemID request(LinearityType linearity = LinearityType_Linear,
                             CoordinateType coordinate = CoordinateType_Planar,
                             AnalysisType analysis = AnalysisType_SteadyState)
    {
        ProblemID id;
        id.targetFieldId = "current";
        id.analysisTypeTarget = analysis;
        id.linearityType = linearity;
        id.coordinateType = coordinate;
        return id;
    }
    std::string created(int slot, const ProblemID& id, const char* form, Marker* marker)
    {
        return createdClass(*plugin, slot, id, form, marker, scene->field->initialMesh());
    }

    std::unique_ptr<CurrentScene> scene;
    PluginInterface* plugin = nullptr;
    Marker* inflow = nullptr;
    Marker* fixed = nullptr;
};

TEST_F(CurrentInterfaceTest, Identity)
{
    EXPECT_EQ(plugin->fieldId(), "current");
    EXPECT_TRUE(plugin->hasForce(scene->field));
    EXPECT_EQ(plugin->localeName("Joule losses"), "Joule losses");
    EXPECT_EQ(plugin->localeName("Joule  losses"), "Joule  losses");
    EXPECT_EQ(plugin->localeDescription().size(), 246);
    EXPECT_TRUE(plugin->localeDescription().endsWith("plasma.        "));
}

TEST_F(CurrentInterfaceTest, EveryFactoryRequest)
{
    const auto linear = request();
    const auto newton = request(LinearityType_Newton);
    const auto axiNewton = request(LinearityType_Newton, CoordinateType_Axisymmetric);
    const auto picard = request(LinearityType_Picard);
    struct Case {
        int slot;
        ProblemID id;
        const char* form;
        Marker* marker;
        const char* expected;
    };
    const Case cases[] = {
        {2, linear, "steady_laplace", nullptr,
         "volume_matrix_current_steadystate_planar_linear_steady_laplace_1_1<double>"},
        {2, axiNewton, "steady_laplace", nullptr,
         "volume_matrix_current_steadystate_axisymmetric_newton_steady_laplace_1_1<double>"},
        {2, picard, "steady_laplace", nullptr, "null"},
        {2, request(LinearityType_Linear, CoordinateType_Planar, AnalysisType_Transient),
         "steady_laplace", nullptr, "null"},
        {3, linear, "steady_laplace", nullptr, "null"},
        {3, newton, "steady_laplace", nullptr,
         "volume_vector_current_steadystate_planar_newton_steady_laplace_1_1<double>"},
        {3, axiNewton, "steady_laplace", nullptr,
         "volume_vector_current_steadystate_axisymmetric_newton_steady_laplace_1_1<double>"},
        {4, linear, "neumann", inflow, "null"},
        {5, linear, "neumann", inflow,
         "surface_vector_current_steadystate_planar_linear_neumann_1_1_current_inward_current_"
         "flow<double>"},
        {5, axiNewton, "neumann", inflow,
         "surface_vector_current_steadystate_axisymmetric_newton_neumann_1_1_current_inward_"
         "current_flow<double>"},
        {5, linear, "neumann", fixed, "null"},
        {5, picard, "neumann", inflow, "null"},
        {6, linear, "essential", nullptr,
         "exact_current_steadystate_planar_linear_essential_1_0_current_potential<double>"},
        {6, axiNewton, "essential", nullptr,
         "exact_current_steadystate_axisymmetric_newton_essential_1_0_current_potential<double>"},
        {6, picard, "essential", nullptr, "null"},
        {6, linear, "neumann", nullptr, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " " << c.form);
        EXPECT_EQ(created(c.slot, c.id, c.form, c.marker), c.expected);
    }
}

TEST_F(CurrentInterfaceTest, TheConductivityFunction)
{
    scene->labels = {
        scene->makeMaterial("m", {{"current_conductivity", 2.0}, {"current_permittivity", 1.0}})};
    scene->linkScene();
    scene->problem()->createStructure();
    WeakFormZarvo<double>* wf = scene->problem()->blocks().first()->weakForm();
    struct Case {
        ProblemID id;
        const char* quantity;
        bool derivative;
        bool linearized;
        const char* expected;
    };
    const Case cases[] = {
        {request(), "current_conductivity", false, false,
         "ext_function_current_steadystate_linear_planar_current_conductivity_value"},
        {request(LinearityType_Newton, CoordinateType_Axisymmetric), "current_conductivity", false,
         false, "ext_function_current_steadystate_newton_axisymmetric_current_conductivity_value"},
        {request(), "current_conductivity", true, false, "null"},
        {request(), "current_conductivity", false, true, "null"},
        {request(), "current_permittivity", false, false, "null"},
        {request(LinearityType_Picard), "current_conductivity", false, false, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        std::unique_ptr<ZarvoExtFunction> function(
            plugin->extFunction(c.id, c.quantity, c.derivative, c.linearized, wf));
        EXPECT_EQ(function ? demangledName(typeid(*function)) : std::string("null"), c.expected);
    }

    // A conductivity of 0 leaves the label's potential undetermined: refused before assembly.
    scene->labels[0]->modifyValue("current_conductivity", Value(0.0));
    try {
        std::unique_ptr<ZarvoExtFunction> function(
            plugin->extFunction(request(), "current_conductivity", false, false, wf));
        ADD_FAILURE() << "no refusal";
    } catch (const ZarvoException& e) {
        EXPECT_EQ(e.toString(),
                  "The conductivity of label 0 is 0: the field cannot be solved with it.");
    }
}

} // namespace
