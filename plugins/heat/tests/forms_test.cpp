// The heat forms and coefficient functions as a block's weak form builds them: the Newton
// residual vanishes at the solution of the linear problem, the coefficient functions outside the
// field, their range check and the temperature they read a nonlinear table at, the integrands
// that differ from the plain catalogue (radial convection about an axis, radiation in every
// linearisation), and the prescribed temperature.
#include "app_environment.h"
#include "common/algebra/simple_vector.h"
#include "common/exceptions.h"
#include "common/tests/field_point.h"
#include "discrete_problem/discrete_problem.h"
#include "function/solution.h"
#include "heat/heat_forms.h"
#include "heat/heat_integrands.h"
#include "heat_scene.h"
#include "solver/linear_solver.h"
#include "space/space_h1.h"
#include "vosmek2d/block.h"
#include "vosmek2d/form_zarvo.h"
#include "vosmek2d/weakform_zarvo.h"
#include "weakform/func.h"
#include "weakform/geom.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace
{

using Vosmek::Vosmek2D::Func;
using Vosmek::Vosmek2D::Geom;

// A slab [0, 0.2] x [0, 0.05] of two columns: label 0 of the material given, label 1 without a
// material of the field.
class HeatForms : public ::testing::Test
{
protected:
    void prepare(LinearityType linearity, const QMap<QString, Value>& values,
                 std::vector<int> columns = {0, 1})
    {
        scene = std::make_unique<HeatScene>(AnalysisType_SteadyState, 0.2, 0.05, columns.size(),
                                            columns);
        scene->field->setLinearityType(linearity);
        scene->labels[0] = scene->makeMaterial("body", values);
        if (scene->labels.size() > 1)
            scene->labels[1] = scene->none;
        scene->linkScene();
        build();
    }
    void build()
    {
        scene->problem()->createStructure();
        block = scene->problem()->blocks().first();
        block->createBoundaryConditions();
        block->weakForm()->updateExtField();
    }
    void TearDown() override
    {
        geometry.x = geometry.y = nullptr;
        scene.reset();
    }

    std::unique_ptr<ZarvoExtFunction> create(const char* id, bool derivative = false,
                                             bool linearized = false,
                                             LinearityType linearity = LinearityType_Picard)
    {
        const Kit::FunctionClass* row =
            Kit::findFunction(Heat::classTable(), AnalysisType_SteadyState, CoordinateType_Planar,
                              linearity, id, derivative, linearized);
        EXPECT_NE(row, nullptr) << id;
        return std::unique_ptr<ZarvoExtFunction>(row->create(scene->field, block->weakForm()));
    }

    /// The function's value at the one point of an element of the label, the iterate's
    /// temperature there being T (no iterate: a linear assembly).
    double at(const ZarvoExtFunction& function, int label, const double* T = nullptr)
    {
        geometry.elem_marker = scene->field->initialMesh()
                                   ->get_element_markers_conversion()
                                   .get_internal_marker(std::to_string(label))
                                   .marker;
        x[0] = y[0] = 0.01;
        geometry.x = x;
        geometry.y = y;
        iterate.val[0] = T ? *T : 0.0;
        std::array<Func<double>*, 1> uExt = {&iterate};
        Func<double> result(1, 1);
        result.val[0] = -1.0;
        function.value(1, uExt.data(), T ? uExt.data() : nullptr, &result, &geometry);
        return result.val[0];
    }

    std::unique_ptr<HeatScene> scene;
    Block* block = nullptr;
    Func<double> iterate{1, 1};
    double x[1];
    double y[1];
    Geom<double> geometry;
};

const QMap<QString, Value> steel = {{"heat_conductivity", 20.0},   {"heat_volume_heat", 1e5},
                                    {"heat_density", 7800.0},      {"heat_specific_heat", 460.0},
                                    {"heat_velocity_x", 1e-4},     {"heat_velocity_y", 0.0},
                                    {"heat_velocity_angular", 0.0}};

// The Newton forms are the residual and Jacobian of the linear ones: assembled at the solution of
// the linear problem (conduction, convection by a velocity, a source, a convective boundary) the
// residual is round-off.
TEST_F(HeatForms, NewtonResidualVanishesAtTheLinearSolution)
{
    prepare(LinearityType_Linear, steel, {0, 0, 0, 0});
    Marker* cold = scene->makeBoundary("cold", "heat_temperature", {{"heat_temperature", 300.0}});
    Marker* convection = scene->makeBoundary("convection", "heat_heat_flux",
                                             {{"heat_heat_flux", 1e3},
                                              {"heat_convection_heat_transfer_coefficient", 50.0},
                                              {"heat_convection_external_temperature", 290.0},
                                              {"heat_radiation_emissivity", 0.0},
                                              {"heat_radiation_ambient_temperature", 0.0}});
    scene->edges = {cold, scene->none, convection, scene->none};
    scene->linkScene();
    build();
    auto space = std::make_shared<Vosmek::Vosmek2D::H1Space<double>>(scene->field->initialMesh(),
                                                                     block->bcs()[0], 3);
    Vosmek::Vosmek2D::LinearSolver<double> solver;
    solver.set_verbose_output(false);
    solver.set_space(space);
    solver.set_weak_formulation(block->weakForm());
    solver.solve();
    const std::vector<double> solution(solver.get_sln_vector(),
                                       solver.get_sln_vector() + space->get_num_dofs());

    Vosmek::Algebra::SimpleVector<double> linearRhs;
    {
        Vosmek::Vosmek2D::DiscreteProblem<double> linear(block->weakForm(), space);
        linear.set_linear(true);
        linear.assemble(nullptr, nullptr, &linearRhs);
    }
    scene->field->setLinearityType(LinearityType_Newton);
    build();
    Vosmek::Vosmek2D::DiscreteProblem<double> newton(block->weakForm(), space);
    Vosmek::Algebra::SimpleVector<double> residual;
    newton.assemble(solution.data(), &residual);
    double largestRhs = 0.0, largestResidual = 0.0;
    for (int k = 0; k < space->get_num_dofs(); k++) {
        largestRhs = std::max(largestRhs, std::abs(linearRhs.get(k)));
        largestResidual = std::max(largestResidual, std::abs(residual.get(k)));
    }
    EXPECT_GT(largestRhs, 1.0);
    EXPECT_LT(largestResidual, 1e-9 * largestRhs);
}

TEST_F(HeatForms, FunctionsOutsideTheFieldGiveZero)
{
    prepare(LinearityType_Picard, steel);
    const double T = 350.0;
    for (const char* id :
         {"heat_conductivity", "heat_volume_heat", "heat_density", "heat_specific_heat",
          "heat_velocity_x", "heat_velocity_y", "heat_velocity_angular"}) {
        EXPECT_EQ(at(*create(id), 1, &T), 0.0) << id;
        EXPECT_EQ(at(*create(id, false, false, LinearityType_Linear), 1), 0.0) << id;
    }
    for (const char* id : {"heat_conductivity", "heat_density", "heat_specific_heat"})
        EXPECT_EQ(at(*create(id, true), 1, &T), 0.0) << id;
    EXPECT_EQ(at(*create("heat_conductivity"), 0, &T), 20.0);
}

// A label whose value has gone since the function copied the field's table (the material's
// value was replaced) fails the range check of that quantity's table, named after it.
TEST_F(HeatForms, AValueThatHasGoneFailsTheRangeCheck)
{
    prepare(LinearityType_Linear, steel);
    const auto density = create("heat_density", false, false, LinearityType_Linear);
    scene->labels[0]->setValue("heat_density", Value(7000.0));
    try {
        at(*density, 0);
        ADD_FAILURE() << "no exception";
    } catch (const Vosmek::Exceptions::Exception& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.rfind("Failed assertion: (labelIndex >= 0) && (labelIndex < "
                                "he_rho.size()) in heat_extfunction (",
                                0),
                  0u)
            << message;
    }
    // Outside the field nothing is checked.
    EXPECT_EQ(at(*density, 1), 0.0);
}

// A conductivity table lambda(T) = 10 + 0.05 T in a nonlinear problem: Picard and Newton read it
// at the iterate's temperature, its derivative too; a linear function reads it there where the
// assembly has an iterate and takes the material's number where it has none, never the table at
// 0 K.
TEST_F(HeatForms, NonlinearTablesAreReadAtTheTemperature)
{
    QMap<QString, Value> values = steel;
    values["heat_conductivity"] = Value(25.0, {0.0, 1000.0}, {10.0, 60.0});
    prepare(LinearityType_Picard, values);
    ASSERT_TRUE(scene->problem()->isNonlinear());
    const double T = 400.0;
    EXPECT_DOUBLE_EQ(at(*create("heat_conductivity"), 0, &T), 30.0);
    EXPECT_DOUBLE_EQ(at(*create("heat_conductivity", true), 0, &T), 0.05);
    const auto linear = create("heat_conductivity", false, false, LinearityType_Linear);
    EXPECT_DOUBLE_EQ(at(*linear, 0), 25.0);
    EXPECT_DOUBLE_EQ(at(*linear, 0, &T), 30.0);
    EXPECT_EQ(at(*create("heat_conductivity", true, false, LinearityType_Linear), 0), 0.0);
}

TEST_F(HeatForms, PrescribedTemperature)
{
    prepare(LinearityType_Linear, steel);
    Marker* boundary =
        scene->makeBoundary("fixed", "heat_temperature", {{"heat_temperature", 350.0}});
    for (AnalysisType analysis : {AnalysisType_SteadyState, AnalysisType_Transient}) {
        const Kit::EssentialClass* row =
            Kit::findEssential(Heat::classTable(), analysis, CoordinateType_Axisymmetric,
                               LinearityType_Newton, "essential", 1);
        ASSERT_NE(row, nullptr);
        std::unique_ptr<ExactSolutionScalarZarvo<double>> condition(
            row->create(scene->field->initialMesh()));
        condition->setMarkerTarget(boundary);
        EXPECT_EQ(condition->value(0.1, 0.02), 350.0);
        EXPECT_EQ(condition->ord(0.1, 0.02).get_order(), 30);
        double dx = 7.0, dy = 8.0;
        condition->derivatives(0.1, 0.02, dx, dy);
        EXPECT_EQ(dx, 7.0);
        EXPECT_EQ(dy, 8.0);
    }
}

// The integrands at one point (x, y) = (2, 3) with the coefficient functions and boundary values
// set by hand.
class HeatIntegrands : public ::testing::Test, protected FieldPoint<Heat::slot_count>
{
protected:
    HeatIntegrands() : FieldPoint(2.0, 3.0) {}
};

TEST_F(HeatIntegrands, ConvectionAboutAnAxisTakesTheRadialVelocity)
{
    using namespace Heat::Integrands;
    set(Heat::he_rho, 2.0);
    set(Heat::he_cp, 3.0);
    set(Heat::he_vx, 5.0);
    set(Heat::he_va, 7.0);
    u.dx[0] = 1.0;
    v.val[0] = 1.0;
    // rho c_p v_r dT/dr v r; a rotation about the axis adds nothing.
    EXPECT_DOUBLE_EQ(Velocity<CoordinateType_Axisymmetric>()(point()), 2.0 * 3.0 * 5.0 * 2.0);
    // In the plane the rotation about the origin carries (v_x - omega y, v_y + omega x).
    u.dx[0] = 0.0;
    u.dy[0] = 1.0;
    EXPECT_DOUBLE_EQ(Velocity<CoordinateType_Planar>()(point()), 2.0 * 3.0 * 7.0 * 2.0);
}

// Radiation sigma eps (T^4 - Tamb^4) reaches every linearisation: Newton as residual and
// Jacobian, Picard as (T_e^2 + Tamb^2)(T_e + Tamb) (T - Tamb), linear as 4 Tamb^3 (T - Tamb).
TEST_F(HeatIntegrands, RadiationInEveryLinearisation)
{
    using namespace Heat::Integrands;
    const double eps = 0.5, ambient = 300.0, Te = 500.0;
    auto withBoundary = [&](Kit::FormPoint<double> p) {
        p.boundary[FluxBoundary::emissivity] = eps;
        p.boundary[FluxBoundary::ambientTemperature] = ambient;
        return p;
    };
    U.val[0] = Te;
    u.val[0] = v.val[0] = 1.0;
    const auto p = withBoundary(point());
    const double r4 = std::pow(Te, 4) - std::pow(ambient, 4);
    constexpr auto planar = CoordinateType_Planar;
    EXPECT_DOUBLE_EQ(Emission<planar>()(p), sigma * eps * r4);
    EXPECT_DOUBLE_EQ(EmissionJacobian<planar>()(p), 4 * sigma * eps * std::pow(Te, 3));
    // Picard: matrix times T_e minus vector is the radiated flux at T_e.
    const double picard = Convection<planar, LinearityType_Picard>()(p) * Te -
                          ExternalFlux<planar, LinearityType_Picard>()(p);
    EXPECT_NEAR(picard, sigma * eps * r4, 1e-12 * sigma * eps * r4);
    const double linear = Convection<planar, LinearityType_Linear>()(p) * Te -
                          ExternalFlux<planar, LinearityType_Linear>()(p);
    EXPECT_DOUBLE_EQ(linear, 4 * sigma * eps * std::pow(ambient, 3) * (Te - ambient));
    // Newton's convection forms leave the radiation to the forms above.
    EXPECT_EQ((Convection<planar, LinearityType_Newton>()(p)), 0.0);
    // About an axis every boundary term is the planar one times the radius; on the axis it is 0.
    EXPECT_DOUBLE_EQ(Emission<CoordinateType_Axisymmetric>()(p), 2.0 * sigma * eps * r4);
    px[0] = 0.0;
    EXPECT_EQ(Emission<CoordinateType_Axisymmetric>()(withBoundary(point())), 0.0);
}

} // namespace
