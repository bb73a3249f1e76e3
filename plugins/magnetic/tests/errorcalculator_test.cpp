// The magnetic error calculator: which norm forms it carries for each request, and the norms of
// sin(pi x) sin(pi y) on the unit square measured against zero through them.
#include "app_environment.h"
#include "common/physical_constants.h"
#include "common/table_post.h"
#include "formula_solution.h"
#include "function/zero_solution.h"
#include "magnetic/magnetic_forms.h"
#include "magnetic_grid.h"
#include "plugin_requests.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/problem_config.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{

using Vosmek::Vosmek2D::ErrorAbsolute;
using Vosmek::Vosmek2D::MeshFunctionSharedPtr;

/// The field's error calculator: the norm rows of its class table.
using Calculator = Kit::ClassTableErrorCalculator<Magnetic::classTable>;

// Builds and links a grid over the unit square with a single material. The analysis and the
// relative permeability are the inputs that vary; linearity and coordinate type are left to the
// caller, which sets them on the field and on the shared problem. The returned grid owns the
// scene, so it has to outlive the field pointers taken from it.
std::unique_ptr<MagneticGrid> unitSquare(AnalysisType analysis, double permeability = 1.0)
{
    // The callbacks answer 0 whatever they are given, so one label and one edge entry serve the
    // whole square.
    auto grid = std::make_unique<MagneticGrid>(
        analysis, 0.0, 1.0, 8, 0.0, 1.0, 8, 1, [](double, double) { return 0; }, 1,
        [](double, double, double, double) { return 0; });
    grid->scene.labels = {
        grid->scene.makeMaterial("iron", {{"magnetic_permeability", permeability}})};
    grid->link();
    return grid;
}

// Checks both the number of norm forms and their exact class, because a wrong row of the table
// could still give the right count. Steady state has one form, transient two and harmonic four in
// the cases below.
TEST(MagneticErrorCalculator, OneNormFormPerComponentOfTheRequestedClass)
{
    struct Case {
        AnalysisType analysis;
        LinearityType linearity;
        CoordinateType coordinate;
        const char* id;
        int forms;
        // The demangled class name expected of each form; empty where no form is expected, as it
        // is then not read.
        const char* name;
    };
    // The last two rows are requests without a norm: a transient "energy", and "L2", which shows
    // that the id is matched with its case.
    const Case cases[] = {
        {AnalysisType_SteadyState, LinearityType_Linear, CoordinateType_Planar, "l2", 1,
         "MagneticErrorCalculatorNorm_CoordinateType_Planar_LinearityType_Linear_AnalysisType_"
         "SteadyState_l2<double>"},
        {AnalysisType_SteadyState, LinearityType_Newton, CoordinateType_Axisymmetric, "energy", 1,
         "MagneticErrorCalculatorNorm_CoordinateType_Axisymmetric_LinearityType_Newton_"
         "AnalysisType_SteadyState_energy<double>"},
        {AnalysisType_Transient, LinearityType_Picard, CoordinateType_Planar, "h1", 2,
         "MagneticErrorCalculatorNorm_CoordinateType_Planar_LinearityType_Picard_AnalysisType_"
         "Transient_h1<double>"},
        {AnalysisType_Harmonic, LinearityType_Linear, CoordinateType_Axisymmetric, "energy", 4,
         "MagneticErrorCalculatorNorm_CoordinateType_Axisymmetric_LinearityType_Linear_"
         "AnalysisType_Harmonic_energy<double>"},
        {AnalysisType_Transient, LinearityType_Linear, CoordinateType_Planar, "energy", 0, ""},
        {AnalysisType_SteadyState, LinearityType_Linear, CoordinateType_Planar, "L2", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.analysis << " " << c.linearity << " " << c.coordinate << " " << c.id);
        // The calculator is given the field, the id and the error type, but no coordinate type, so
        // the coordinate type has to be set on the problem before the calculator is made.
        Zarvo2D::problem()->config()->setCoordinateType(c.coordinate);
        auto grid = unitSquare(c.analysis);
        grid->scene.field->setLinearityType(c.linearity);
        Calculator calculator(grid->scene.field, c.id, ErrorAbsolute);
        // Fatal on a mismatch, since the loop below indexes the forms up to the expected count.
        ASSERT_EQ(static_cast<int>(calculator.forms().size()), c.forms);
        for (int i = 0; i < c.forms; i++) {
            EXPECT_EQ(demangledName(typeid(*calculator.forms()[i])), c.name);
            // Form i sits on the diagonal block (i, i): each component is measured against itself,
            // with no coupling between components.
            EXPECT_EQ(calculator.forms()[i]->i, i);
            EXPECT_EQ(calculator.forms()[i]->j, i);
        }
        if (c.forms == 0) {
            // An unknown request does not fail in the constructor; it leaves the calculator
            // without forms, and the exception comes when errors are calculated.
            auto zero = std::make_shared<Vosmek::Vosmek2D::ZeroSolution<double>>(
                grid->scene.field->initialMesh());
            EXPECT_THROW(calculator.calculate_errors(zero, zero), Vosmek::Exceptions::Exception);
        }
        // The problem is shared between tests, so the planar type is put back for the ones that
        // follow.
        Zarvo2D::problem()->config()->setCoordinateType(CoordinateType_Planar);
    }
}

// The plug-in hands out the field's error calculator and integral values, owned by the caller.
TEST(MagneticErrorCalculator, ThePluginHandsOutTheFieldsCalculatorAndIntegrals)
{
    auto grid = unitSquare(AnalysisType_Harmonic);
    FieldInfo* field = grid->scene.field;
    PluginInterface* plugin = field->plugin();
    ASSERT_NE(plugin, nullptr);
    std::unique_ptr<Vosmek::Vosmek2D::ErrorCalculator<double>> calculator(
        plugin->errorCalculator(field, "l2", ErrorAbsolute));
    // The dereferenced pointer gives the run-time class, not the declared base.
    EXPECT_EQ(demangledName(typeid(*calculator)),
              "Kit::ClassTableErrorCalculator<&Magnetic::classTable>");
    // Integral values are plain (no virtual operations): of an unsolved problem, empty.
    std::unique_ptr<IntegralValue> volume(plugin->volumeIntegral(field, 0, 0, SolutionMode_Normal));
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->values().isEmpty());
    std::unique_ptr<IntegralValue> surface(
        plugin->surfaceIntegral(field, 0, 0, SolutionMode_Normal));
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(surface->values().isEmpty());
}

// |u|^2 over the unit square for u = sin(pi x) sin(pi y): 1/4 in L2, pi^2 / 2 for the gradient,
// and the energy of the gradient, (pi^2 / 2) / (2 mu).
TEST(MagneticErrorCalculator, NormsOfASineAgainstZero)
{
    const double pi = Kit::pi, mur = 3.0;
    auto grid = unitSquare(AnalysisType_SteadyState, mur);
    const auto mesh = grid->scene.field->initialMesh();
    // The formula supplies the derivatives along with the value, and the two must agree: "h1" and
    // "energy" depend on the gradient.
    auto sine = std::make_shared<Vosmek::Vosmek2D::Testing::GradientFormula<24>>(
        mesh, [pi](double x, double y, double& v, double& dx, double& dy) {
            v = std::sin(pi * x) * std::sin(pi * y);
            dx = pi * std::cos(pi * x) * std::sin(pi * y);
            dy = pi * std::sin(pi * x) * std::cos(pi * y);
        });
    auto zero = std::make_shared<Vosmek::Vosmek2D::ZeroSolution<double>>(mesh);
    struct Case {
        const char* id;
        double expected;
    };
    // With a relative permeability of 3, the expected numbers are 0.25, about 5.185 and about
    // 6.545e5. The tolerance is relative because they differ by six orders of magnitude.
    for (const Case& c : {Case{"l2", 0.25}, Case{"h1", 0.25 + pi * pi / 2},
                          Case{"energy", pi * pi / 2 / (2 * Kit::permeability(mur))}}) {
        SCOPED_TRACE(c.id);
        Calculator calculator(grid->scene.field, c.id, ErrorAbsolute);
        // One argument is zero, so the difference is the sine itself and the squared total is its
        // squared norm, without a root.
        calculator.calculate_errors(zero, sine, false);
        EXPECT_NEAR(calculator.get_total_error_squared(), c.expected, 1e-9 * c.expected);
    }
}

} // namespace
