// Boundary conditions and materials of a script's field: the parameter dictionary with numbers,
// expressions and nonlinear tables, the refusals with their messages, and the rule that a
// refused request changes nothing. The field is the test plug-in "poisson" (steady state: the
// boundary types "fixture_u" and "fixture_flux"; material quantities "fixture_x", "fixture_eps",
// "fixture_sigma").
#include "datatable.h"
#include "scene.h"
#include "scenemarker.h"
#include "script_environment.h"
#include "value.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"

namespace
{

// Each test starts from a cleared problem holding one new "poisson" field. The tests act on it
// through the script variable f and check the outcome twice: by the text py() returns and by the
// values in the C++ scene objects.
class ScriptMarkers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The name f outlives this call; the statements of the tests, each run by its own py()
        // call, depend on it.
        py("zarvo2d.problem(clear = True)\nf = zarvo2d.field('poisson')\n"
           "f.analysis_type = 'steadystate'");
        // Looked up after the script has run, because the script is what creates the field.
        field = Zarvo2D::problem()->fieldInfo("poisson");
    }
    void TearDown() override { py("zarvo2d.problem(clear = True)"); }

    // Runs the statements in order on one problem, so a row may rely on the rows before it. An
    // accepted statement yields "None", a refused one the exception's type and message.
    static void checkTable(const std::vector<std::pair<std::string, std::string>>& cases)
    {
        for (const auto& [statement, expected] : cases)
            EXPECT_EQ(py(statement), expected) << statement;
    }

    // Looks the boundary up afresh at each call, so no pointer is kept across a script statement
    // that modifies or removes it. The result tests false once the boundary is gone.
    SceneBoundary* boundary(const QString& name) const
    {
        return Zarvo2D::scene()->getBoundary(field, name);
    }
    SceneMaterial* material(const QString& name) const
    {
        return Zarvo2D::scene()->getMaterial(field, name);
    }

    // Borrowed from the problem and never deleted here; it serves as the lookup key for boundary()
    // and material().
    FieldInfo* field = nullptr;
};

TEST_F(ScriptMarkers, BoundaryMessagesAndCheckBeforeChange)
{
    const std::string value = "ValueError: ";
    // The fifth row proves that the four refusals before it left nothing behind: had one of them
    // created 'wall', this add would fail with "already exists". 'Fixture_u' shows that parameter
    // names are case-sensitive.
    checkTable({
        {"f.add_boundary('wall', 'fixture_u', {'fixture_u': 1, 'zeta': 2})",
         value + "Wrong parameter 'zeta'."},
        {"f.add_boundary('wall', 'fixture_u', {'Fixture_u': 1})",
         value + "Wrong parameter 'Fixture_u'."},
        {"f.add_boundary('wall', 'fixed')", value + "Wrong boundary type 'fixed'."},
        {"f.add_boundary('wall', 'fixture_u', {'fixture_u': '1'})",
         "TypeError: parameters['fixture_u'] must be a number, not '1' (str)"},
        {"f.add_boundary('wall', 'fixture_u', {'fixture_u': 1})", "None"},
        {"f.add_boundary('wall', 'fixture_flux')",
         value + "Boundary condition 'wall' already exists."},
        {"f.modify_boundary('door', 'fixture_u')",
         value + "Boundary condition 'door' doesn't exist."},
        // Checked whole: the type does not change when a parameter is refused.
        {"f.modify_boundary('wall', 'fixture_flux', {'fixture_flux': 3, 'fixture_u': 5})",
         value + "Wrong parameter 'fixture_u'."},
        {"f.remove_boundary('door')", value + "Boundary condition 'door' doesn't exist."},
        {"f.remove_boundary()", "TypeError: __Field__.remove_boundary() takes exactly one "
                                "argument (0 given)"},
    });
    // Asserted, since the lines below dereference the pointer.
    ASSERT_TRUE(boundary("wall"));
    EXPECT_EQ(boundary("wall")->type(), "fixture_u");
    EXPECT_EQ(boundary("wall")->value("fixture_u")->number(), 1.0);
    // The refused change carried 3 for fixture_flux, valid for the requested type, next to the
    // wrong fixture_u. Finding 3 here would mean that parameters are written before all of them
    // are checked.
    EXPECT_NE(boundary("wall")->value("fixture_flux")->number(), 3.0);

    // An expression wins over the number; the empty type keeps the boundary's type; a name of
    // a material of the same field is free for a boundary.
    checkTable({
        {"f.modify_boundary('wall', parameters = {'fixture_u': {'value': 7, 'expression': "
         "'2 * x', 'colour': 'red'}})",
         "None"},
        {"f.add_material('wall')", "None"},
        {"f.add_boundary('inlet', 'fixture_flux', {'fixture_flux': {'expression': 'time'}})",
         "None"},
    });
    EXPECT_EQ(boundary("wall")->type(), "fixture_u");
    // The row gave both 7 and '2 * x', and the expression is what remains. The unknown key
    // 'colour' inside the dictionary is let through, unlike an unknown parameter name.
    EXPECT_EQ(boundary("wall")->value("fixture_u")->text(), "2 * x");
    EXPECT_EQ(boundary("inlet")->value("fixture_flux")->text(), "time");

    py("f.remove_boundary('wall')");
    EXPECT_FALSE(boundary("wall"));
}

TEST_F(ScriptMarkers, MaterialTablesAndSettings)
{
    const std::string value = "ValueError: ";
    // A missing list counts as length 0, hence "2 > 0" when only x is given. The order check names
    // the later point first: x = [1, 0] gives "0 < 1". Eight refusals precede the successful add,
    // which also shows that a tuple will do for a list.
    checkTable({
        {"f.add_material('iron', {'fixture_eps': {'x': [0, 1, 2], 'y': [1, 2]}})",
         value + "Size doesn't match (3 > 2)."},
        {"f.add_material('iron', {'fixture_eps': {'x': [0], 'y': [1, 2]}})",
         value + "Size doesn't match (1 < 2)."},
        {"f.add_material('iron', {'fixture_eps': {'x': [0, 1]}})",
         value + "Size doesn't match (2 > 0)."},
        {"f.add_material('iron', {'fixture_eps': {'interpolation': 'spline'}})",
         value + "Invalid parameter 'spline'. Valid parameters: "
                 "cubic_spline, piecewise_linear, constant"},
        {"f.add_material('iron', {'fixture_eps': {'extrapolation': 'none'}})",
         value + "Invalid parameter 'none'. Valid parameters are 'constant' or 'linear'."},
        {"f.add_material('iron', {'fixture_eps': {'derivative_at_endpoints': 'third'}})",
         value + "Invalid parameter 'third'. Valid parameters are 'first' or 'second'."},
        {"f.add_material('iron', {'fixture_eps': {'x': [1, 0], 'y': [1, 2]}})",
         value + "Points must be in ascending order (0 < 1)."},
        {"f.add_material('iron', {'fixture_mu': 1})", value + "Wrong parameter 'fixture_mu'."},
        {"f.add_material('iron', {'fixture_x': 3, 'fixture_eps': {'value': 1, 'x': (0, 1), "
         "'y': [1, 2], 'interpolation': 'constant'}})",
         "None"},
        {"f.add_material('iron')", value + "Material 'iron' already exists."},
        {"f.modify_material('steel')", value + "Material 'steel' doesn't exist."},
        {"f.modify_material('iron', {'fixture_eps': 5, 'fixture_x': {'x': [0]}})",
         value + "Size doesn't match (1 > 0)."},
    });
    ASSERT_TRUE(material("iron"));
    // Both values come from the add. The refused modify had a valid 5 for fixture_eps, but its
    // fixture_x table had one x and no y, so neither quantity changed.
    EXPECT_EQ(material("iron")->value("fixture_x")->number(), 3.0);
    EXPECT_EQ(material("iron")->value("fixture_eps")->number(), 1.0); // refused whole

    checkTable({
        {"f.modify_material('iron', {'fixture_eps': {'value': 2, 'interpolation': "
         "'cubic_spline', 'derivative_at_endpoints': 'second', 'extrapolation': 'linear', "
         "'smoothing': 'yes'}})",
         "None"},
        {"f.remove_material('steel')", value + "Material 'steel' doesn't exist."},
    });
    // A copy, so the checks below all read the same state of the quantity.
    const Value eps = *material("iron")->value("fixture_eps");
    EXPECT_EQ(eps.number(), 2.0);
    // The add had stored two points, (0, 1) and (1, 2). Size 0 shows that a modify replaces the
    // whole table and does not merge new settings into the old points.
    EXPECT_EQ(eps.table().size(), 0); // settings without lists: an empty table
    EXPECT_EQ(eps.table().type(), DataTableType_CubicSpline);
    // The script's words end up as flags: 'second' reads back as false here, and 'linear' as false
    // for constant extrapolation.
    EXPECT_FALSE(eps.table().splineFirstDerivatives());
    EXPECT_FALSE(eps.table().extrapolateConstant());

    py("f.remove_material('iron')");
    EXPECT_FALSE(material("iron"));
}

} // namespace
