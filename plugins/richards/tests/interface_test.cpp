// The Richards plug-in's own answers (the checks every plug-in answers are the kit's table of
// plug-in checks, with the requests of its golden list): its condition, its coefficient
// functions, the van Genuchten functions by their law and their tables, its local variables, and
// its display texts.
#include "app_environment.h"
#include "field_requests.h"
#include "richards/richards_local_variables.h"
#include "util/log.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace
{

using namespace RequestKeys;

class RichardsInterfaceTest : public FieldRequests
{
protected:
    void SetUp() override
    {
        open("richards", ZARVO_RICHARDS_TEST_PLUGIN, AnalysisType_Transient);
        // A field of an analysis takes the first linearity it offers.
        EXPECT_EQ(scene->field->linearityType(), LinearityType_Newton);
        makeBoundaries({"richards_pressure_head", "richards_darcy_velocity"},
                       {{"richards_pressure_head", -2.0}, {"richards_darcy_velocity", 1e-6}});
        const std::pair<const char*, double> soil[] = {{"richards_ks", 1e-5},
                                                       {"richards_a", 0.5},
                                                       {"richards_m", 0.6},
                                                       {"richards_n", 2.5},
                                                       {"richards_storativity", 1e-4},
                                                       {"richards_theta_s", 0.45},
                                                       {"richards_theta_r", 0.05}};
        for (const auto& [id, value] : soil)
            label()->setValue(id, Value(value));
    }
};

TEST_F(RichardsInterfaceTest, ForceAndTexts)
{
    EXPECT_FALSE(plugin->hasForce(scene->field));
    EXPECT_EQ(plugin->localeName(""), "");
    EXPECT_EQ(plugin->localeName("Richard's equation"), "Richard's equation");
    // Not one of its texts: unchanged.
    EXPECT_EQ(plugin->localeName("Richards equation"), "Richards equation");
    EXPECT_EQ(plugin->localeDescription(),
              "The Richards equation represents the movement of water in unsaturated soils.");
}

TEST_F(RichardsInterfaceTest, AConditionTakesItsBoundarysPressureHead)
{
    // The same at every point and coordinate type.
    const auto condition =
        this->condition(request(S, P, N), "essential", 1, boundaries.at("richards_pressure_head"));
    ASSERT_NE(condition, nullptr);
    EXPECT_EQ(condition->value(0.3, 0.4), -2.0);
}

TEST_F(RichardsInterfaceTest, CoefficientFunctions)
{
    const auto id = request(T, A, I);
    expectFunctions(
        {
            {id, "richards_ks", false, false,
             "ext_function_richards_transient_picard_axisymmetric_richards_ks_value"},
            {id, "richards_ks", true, false, "null"},
            {id, "richards_func_k", true, false,
             "richards_ext_function_transient_axisymmetric_picard_re_k"},
            {id, "richards_func_c", false, true,
             "richards_ext_function_transient_axisymmetric_picard_re_c"},
            {id, "richards_density", false, false, "null"},
            {request(S, P, I), "richards_func_k", false, false, "null"},
            {request(H, P, N), "richards_ks", false, false, "null"},
            {request(T, P, L), "richards_func_k", false, false, "null"},
        },
        weakForm());
}

// The four functions of the soil Ks 1e-5, alpha 0.5, m 0.6, n 2.5, Ss 1e-4, theta_s 0.45,
// theta_r 0.05: the law at h = -2, the table's interpolation there between the points -2.020202 and
// -1.616162, the saturated values of both from h = 0 up, and the law (never a stand-in value)
// below the tables' range.
TEST_F(RichardsInterfaceTest, VanGenuchtenLawAndTables)
{
    struct Case {
        const char* id;
        double law;
        double table;
        double saturated;
    };
    const Case cases[] = {{"richards_func_k", 9.403232e-07, 9.520816e-07, 1e-5},
                          {"richards_func_dkdh", 1.543811e-06, 1.559602e-06, 0.0},
                          {"richards_func_ddkdhh", 2.543826e-06, 2.552145e-06, 0.0},
                          {"richards_func_c", 0.0990328, 0.0988058, 1e-4}};
    // The value tables of the field exist once the problem has its structure.
    scene->problem()->createStructure();
    const int marker = scene->field->initialMesh()
                           ->get_element_markers_conversion()
                           .get_internal_marker("0")
                           .marker;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto created = function(request(T, P, N), c.id, false, false, nullptr);
        auto* function = dynamic_cast<ZarvoSpecialExtFunction*>(created.get());
        ASSERT_NE(function, nullptr);
        EXPECT_TRUE(function->useInterpolation());
        EXPECT_NEAR(function->calculateValue(marker, -2.0), c.law, 1e-6 * c.law);
        EXPECT_NEAR(function->getValue(marker, -2.0), c.table, 1e-6 * c.table);
        for (double h : {0.0, 3.0}) {
            EXPECT_EQ(function->calculateValue(marker, h), c.saturated);
            EXPECT_EQ(function->getValue(marker, h), c.saturated);
        }
        const double below = function->calculateValue(marker, -60.0);
        EXPECT_NE(below, -123456.0);
        if (c.saturated > 0.0) {
            EXPECT_GT(below, 0.0);
        }
    }
}

// The local variables by the law of the label's soil at a point of a transient field: the Darcy
// velocity carries gravity, -K (grad h + e_y); a variable whose function the analysis does not use
// is 0, and the log says so once.
TEST_F(RichardsInterfaceTest, LocalVariablesAndAMissingFunction)
{
    using Richards::Variables;
    Variables::Material material(*label());
    EXPECT_TRUE(material.hasConductivity);
    EXPECT_TRUE(material.hasCapacity);
    Kit::PointState state;
    state.analysis = AnalysisType_Transient;
    state.value[0] = -2.0;
    state.dx[0] = 0.5;
    state.dy[0] = -0.25;
    const double k = 9.403232e-07;
    const auto velocity = Variables::evaluate(1, state, material);
    ASSERT_TRUE(velocity);
    EXPECT_NEAR(velocity->x, -k * 0.5, 1e-6 * k);
    EXPECT_NEAR(velocity->y, -k * 0.75, 1e-6 * k);
    EXPECT_NEAR(Variables::evaluate(2, state, material)->scalar, k, 1e-6 * k);
    EXPECT_NEAR(Variables::evaluate(3, state, material)->scalar, 0.0990328, 1e-6 * 0.0990328);
    state.analysis = AnalysisType_Harmonic;
    EXPECT_FALSE(Variables::evaluate(0, state, material));

    QStringList warnings;
    const auto connection =
        QObject::connect(Zarvo2D::log(), &Log::warningMsg,
                         [&](const QString&, const QString& text) { warnings << text; });
    state.analysis = AnalysisType_SteadyState;
    material.hasCapacity = false;
    for (int call = 0; call < 3; ++call)
        EXPECT_EQ(Variables::evaluate(3, state, material)->scalar, 0.0);
    QObject::disconnect(connection);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains("richards_func_c")) << warnings[0].toStdString();
}

} // namespace
