// The magnetic coefficient functions as the weak form builds them for a field: material
// quantities and derived functions at the points of an element, their refusals and range check,
// and the Dirichlet values of the potential boundaries.
#include "app_environment.h"
#include "common/coefficient_functions.h"
#include "common/physical_constants.h"
#include "magnetic/magnetic_forms.h"
#include "magnetic_scene.h"
#include "vosmek2d/block.h"
#include "vosmek2d/form_zarvo.h"
#include "vosmek2d/weakform_zarvo.h"
#include "weakform/func.h"
#include "weakform/geom.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>

namespace
{

using Vosmek::Vosmek2D::Func;
using Vosmek::Vosmek2D::Geom;

// Two labels: 0 of the given material, 1 without a material of the field. The area of label 0 is
// 0.2 x 0.1 / 2.
class Functions : public ::testing::Test
{
protected:
    // Sets up the scene, the block and the one-point solution that create() and at() rely on, so
    // it comes first in each test. An exception thrown while the functions are built passes
    // through to the caller.
    void prepare(LinearityType linearity, const QMap<QString, Value>& values,
                 AnalysisType analysis = AnalysisType_SteadyState)
    {
        scene = std::make_unique<MagneticScene>(analysis, 0.2, 0.1, 2, std::vector<int>{0, 1});
        scene->field->setLinearityType(linearity);
        // Two of the four edges hold the potential at 0; the other two carry the empty marker.
        Marker* zero =
            scene->makeBoundary("zero", "magnetic_potential", {{"magnetic_potential_real", 0.0}});
        scene->edges = {zero, scene->none, zero, scene->none};
        scene->labels = {scene->makeMaterial("iron", values), scene->none};
        scene->none->setNone();
        scene->linkScene();
        scene->problem()->createStructure();
        block = scene->problem()->blocks().first();
        // Builds the weak form's coefficient functions for the current materials.
        block->weakForm()->updateExtField();
        for (auto& f : solution)
            f = std::make_unique<Func<double>>(1, 1);
        // The raw pointers handed to the functions; the solutions stay owned by the fixture.
        for (int k = 0; k < 2; k++)
            uExt[k] = solution[k].get();
        // One point serves both labels: at() picks the label through the element marker, not
        // through the position.
        x[0] = 0.05;
        y[0] = 0.05;
        geometry.x = x;
        geometry.y = y;
    }
    // The geometry points into this fixture's own arrays, so the pointers are cleared before the
    // members are destroyed. This also runs after a prepare() that threw.
    void TearDown() override
    {
        geometry.x = geometry.y = nullptr;
        scene.reset();
    }

    // Finds the row for the field's own analysis and linearity, in planar coordinates, and makes
    // the function from it; the caller owns the result. Only functions that exist for the prepared
    // field can be made this way.
    std::unique_ptr<ZarvoExtFunction> create(const char* id, bool derivative = false,
                                             bool linearized = false)
    {
        const Kit::FunctionClass* row = Kit::findFunction(
            Magnetic::classTable(), scene->field->analysisType(), CoordinateType_Planar,
            scene->field->linearityType(), id, derivative, linearized);
        EXPECT_NE(row, nullptr) << id;
        return std::unique_ptr<ZarvoExtFunction>(row->create(scene->field, block->weakForm()));
    }

    /// The function's value at the one point of an element of the label.
    double at(const ZarvoExtFunction& function, int label)
    {
        // The marker stays set after the call, so a later direct use of the geometry refers to the
        // last label asked for.
        geometry.elem_marker = scene->field->initialMesh()
                                   ->get_element_markers_conversion()
                                   .get_internal_marker(std::to_string(label))
                                   .marker;
        Func<double> result(1, 1);
        // Starts from -1 so that a function that writes nothing is not mistaken for one that gives
        // 0.
        result.val[0] = -1.0;
        function.value(1, uExt.data(), uExt.data(), &result, &geometry);
        return result.val[0];
    }

    // Sets the gradient of the first solution component. In planar coordinates the flux density
    // has the magnitude of this gradient, so (3, 4) gives 5.
    void setGradient(double dx, double dy)
    {
        solution[0]->val[0] = 0.0;
        solution[0]->dx[0] = dx;
        solution[0]->dy[0] = dy;
    }

    // Owns the field and the problem behind the block, so functions made by create() are used
    // while it is alive.
    std::unique_ptr<MagneticScene> scene;
    Block* block = nullptr;
    std::array<std::unique_ptr<Func<double>>, 2> solution;
    // Non-owning view of the solutions, passed to the functions as the iterate.
    std::array<Func<double>*, 2> uExt{};
    double x[1];
    double y[1];
    Geom<double> geometry;
};

TEST_F(Functions, DerivedFunctionsOfALinearField)
{
    // The total current of 8 is given without being marked as prescribed, so it must not affect
    // the current density expected below.
    prepare(LinearityType_Linear, {{"magnetic_permeability", 1.0},
                                   {"magnetic_remanence_angle", 90.0},
                                   {"magnetic_current_density_external_real", 5.0},
                                   {"magnetic_total_current_real", 8.0}});
    // The reciprocal of the permeability of vacuum, as the relative permeability is 1.
    EXPECT_DOUBLE_EQ(at(*create("magnetic_func_one_over_mu"), 0), 795774.7154594767);
    EXPECT_EQ(at(*create("magnetic_func_sin_Bra"), 0), 1.0);
    // The cosine of 90 degrees is not exactly 0, because pi / 2 is rounded in double precision.
    EXPECT_DOUBLE_EQ(at(*create("magnetic_func_cos_Bra"), 0), 6.123233995736766e-17);
    EXPECT_EQ(at(*create("magnetic_func_one_over_norm_a"), 0), 0.0);
    // P = 0: the external density.
    EXPECT_EQ(at(*create("magnetic_func_current_density_external_real_complete"), 0), 5.0);
    // Outside the field every function gives 0.
    for (const char* id : {"magnetic_func_one_over_mu", "magnetic_func_cos_Bra",
                           "magnetic_func_current_density_external_real_complete",
                           "magnetic_permeability", "magnetic_conductivity"})
        EXPECT_EQ(at(*create(id), 1), 0.0) << id;
    // valueAtMarker of the derived family.
    const auto norm = create("magnetic_func_one_over_norm_a");
    // The marker is still that of label 1 from the loop above, so this too asks outside the field.
    // The cast to a reference throws if the function is not of the derived family.
    EXPECT_EQ(dynamic_cast<Kit::DerivedFunction&>(*norm).valueAtMarker(geometry.elem_marker, 0.0),
              0.0);
}

TEST_F(Functions, PrescribedTotalCurrentIsSpreadOverTheLabel)
{
    // The external density of 5 is given as well, to show that a prescribed total current replaces
    // it and is not added: the result is 8 / 0.01 = 800, not 805.
    prepare(LinearityType_Linear, {{"magnetic_current_density_external_real", 5.0},
                                   {"magnetic_total_current_prescribed", 1.0},
                                   {"magnetic_total_current_real", 8.0}});
    // The label's area is half of the rectangle.
    EXPECT_DOUBLE_EQ(at(*create("magnetic_func_current_density_external_real_complete"), 0),
                     8.0 / 0.01);
}

TEST_F(Functions, PermeabilityAtTheFluxDensityOfTheIterate)
{
    // Falls from 1000 at 0 to 500 at 10. The expected values are asked from the table itself, so
    // the test does not depend on how it interpolates.
    const Value table(1.0, {0.0, 10.0}, {1000.0, 500.0});
    prepare(LinearityType_Picard, {{"magnetic_permeability", table}});
    const auto value = create("magnetic_permeability");
    const auto derivative = create("magnetic_permeability", true);
    // This one is only created, which checks that its row exists and can be built; its value is
    // not compared.
    const auto linearized = create("magnetic_permeability", false, true);
    const auto reluctivity = create("magnetic_func_one_over_mu");
    const auto norm = create("magnetic_func_one_over_norm_a");

    // The functions were made before this gradient was set and still have to follow it, as they
    // read the iterate at each call.
    setGradient(3.0, 4.0); // |B| = 5
    EXPECT_DOUBLE_EQ(at(*value, 0), table.numberFromTable(5.0));
    EXPECT_DOUBLE_EQ(at(*derivative, 0), table.derivativeFromTable(5.0));
    EXPECT_DOUBLE_EQ(at(*reluctivity, 0), 1.0 / Kit::permeability(table.numberFromTable(5.0)));
    EXPECT_DOUBLE_EQ(at(*norm, 0), 0.2);
    // Guards the checks above: if the table gave the same number at 0 and at 5, a function that
    // ignored the iterate would pass them.
    EXPECT_NE(table.numberFromTable(5.0), table.numberFromTable(0.0));
    // B = 0: the table at 0, and 1/|B| = 0.
    setGradient(0.0, 0.0);
    EXPECT_DOUBLE_EQ(at(*value, 0), table.numberFromTable(0.0));
    EXPECT_EQ(at(*norm, 0), 0.0);
    (void)linearized;
}

// The weak form builds its functions before every solve: that is where the division is refused.
TEST_F(Functions, ZeroPermeabilityIsRefusedBeforeSolving)
{
    // The exception has to come out of prepare() itself, before a function is evaluated; its
    // message must name the quantity.
    try {
        prepare(LinearityType_Linear, {{"magnetic_permeability", 0.0}});
        ADD_FAILURE() << "no exception";
    } catch (const ZarvoException& e) {
        EXPECT_TRUE(e.toString().contains("permeability")) << e.toString().toStdString();
    }
}

// Looks the row up directly because create() would search with the field's steady analysis and
// find nothing to build.
TEST_F(Functions, AQuantityTheFieldLacksFailsTheRangeCheck)
{
    prepare(LinearityType_Linear, {});
    // The imaginary current density is a quantity of harmonic analysis only: a steady field has
    // no table of it.
    const Kit::FunctionClass* row = Kit::findFunction(
        Magnetic::classTable(), AnalysisType_Harmonic, CoordinateType_Planar, LinearityType_Linear,
        "magnetic_current_density_external_imag", false, false);
    ASSERT_NE(row, nullptr);
    std::unique_ptr<ZarvoExtFunction> function(row->create(scene->field, block->weakForm()));
    // Creating the function succeeds; the check is made when a value is asked for.
    try {
        at(*function, 0);
        ADD_FAILURE() << "no exception";
    } catch (const Vosmek::Exceptions::Exception& e) {
        const std::string message = e.what();
        // The message has to quote the failed condition and the source it comes from, so both are
        // searched for as parts of the text.
        EXPECT_NE(message.find("(labelIndex >= 0) && (labelIndex < ma_Jei.size())"),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("magnetic_extfunction"), std::string::npos) << message;
    }
    // Outside the field there is nothing to check.
    EXPECT_EQ(at(*function, 1), 0.0);
}

TEST_F(Functions, DirichletValueOfAnExpression)
{
    // Needed for the mesh and the problem; the boundary under test is made afterwards and reaches
    // the condition through setMarkerTarget alone, without being put on an edge.
    prepare(LinearityType_Linear, {});
    Marker* boundary = scene->makeBoundary("xy", "magnetic_potential",
                                           {{"magnetic_potential_real", Value(QString("x*y"))}});
    const Kit::EssentialClass* row =
        Kit::findEssential(Magnetic::classTable(), AnalysisType_SteadyState, CoordinateType_Planar,
                           LinearityType_Linear, "steady_essential", 1);
    ASSERT_NE(row, nullptr);
    std::unique_ptr<ExactSolutionScalarZarvo<double>> condition(
        row->create(scene->field->initialMesh()));
    condition->setMarkerTarget(boundary);
    // The expression x*y at the point (2, 3) gives 6.
    EXPECT_DOUBLE_EQ(condition->value(2.0, 3.0), 6.0);
    EXPECT_EQ(condition->ord(2.0, 3.0).get_order(), 30);
    // Arbitrary starting numbers: derivatives() is expected to leave its outputs untouched, so 7
    // and 8 must come back.
    double dx = 7.0, dy = 8.0;
    condition->derivatives(2.0, 3.0, dx, dy);
    EXPECT_EQ(dx, 7.0);
    EXPECT_EQ(dy, 8.0);
}

} // namespace
