// A coupling of type "hard" is solved as a weak one: a script that asks for it hears so when it
// sets the type and again at every solve (a warning of the solve, which the script's console
// shows), and the weak solve gives the closed form. The bar of
// 2 x 1 between two walls (x = 0 and x = 2 held in x, the bottom held in y), in plane strain,
// heated to 380 K over a reference of 300 K with a temperature difference of 20 K of its own
// (dT = 100 K, alpha = 1e-5 1/K), expands in y alone: v = (1 + nu) / (1 - nu) alpha dT y.
#include "script_environment.h"
#include "vosmek2d/problem.h"

#include <QStringList>
#include <string>

namespace
{

const char* const walledBar = R"(
problem = zarvo2d.problem(clear = True)
problem.coordinate_type = "planar"
heat = zarvo2d.field("heat")
heat.analysis_type = "steadystate"
heat.add_boundary("Heated", "heat_temperature", {"heat_temperature": 380})
heat.add_material("Steel", {"heat_conductivity": 50})
el = zarvo2d.field("elasticity")
el.analysis_type = "steadystate"
el.polynomial_order = 2
el.add_boundary("Bottom", "elasticity_free_fixed",
                {"elasticity_force_x": 0, "elasticity_displacement_y": 0})
el.add_boundary("Walls", "elasticity_fixed_free",
                {"elasticity_displacement_x": 0, "elasticity_force_y": 0})
el.add_boundary("Top", "elasticity_free_free", {"elasticity_force_x": 0, "elasticity_force_y": 0})
el.add_material("Steel", {"elasticity_young_modulus": 2.1e11, "elasticity_poisson_ratio": 0.3,
                          "elasticity_alpha": 1e-5, "elasticity_temperature_difference": 20,
                          "elasticity_temperature_reference": 300})
g = zarvo2d.geometry
g.add_edge(0, 0, 2, 0, boundaries = {"heat": "Heated", "elasticity": "Bottom"})
g.add_edge(2, 0, 2, 1, boundaries = {"heat": "Heated", "elasticity": "Walls"})
g.add_edge(2, 1, 0, 1, boundaries = {"heat": "Heated", "elasticity": "Top"})
g.add_edge(0, 1, 0, 0, boundaries = {"heat": "Heated", "elasticity": "Walls"})
g.add_label(1, 0.5, area = 0.05, materials = {"heat": "Steel", "elasticity": "Steel"})

import io, contextlib
def printed(call):
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        call()
    return out.getvalue()
)";

class ScriptHardCoupling : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(py(walledBar), "None");
        m_shown = QObject::connect(ScriptEnvironment::engine(), &PythonEngine::pythonShowMessage,
                                   [this](const QString& text) { shown << text; });
    }
    void TearDown() override
    {
        QObject::disconnect(m_shown);
        py("zarvo2d.problem(clear = True)");
    }

    /// What the engine showed the script besides its own output.
    QStringList shown;

private:
    QMetaObject::Connection m_shown;
};

} // namespace

TEST_F(ScriptHardCoupling, SolvedWeaklyAndSaysSoAtEverySolve)
{
    const QString warning = "Hard coupling of 'heat-elasticity' is not available yet: it is solved "
                            "as a weak coupling.";
    EXPECT_EQ(pyValue("problem.get_coupling_type('heat', 'elasticity')"), "'weak'");
    EXPECT_EQ(pyValue("printed(problem.solve)"), "''");
    EXPECT_TRUE(shown.filter(warning).isEmpty()) << shown.join("").toStdString();

    EXPECT_EQ(pyValue("printed(lambda: problem.set_coupling_type('heat', 'elasticity', 'hard'))"),
              "\"Warning: " + warning.toStdString() + "\\n\"");
    for (int solve = 0; solve < 2; solve++) {
        SCOPED_TRACE(solve);
        shown.clear();
        ASSERT_EQ(py("problem.solve()"), "None");
        EXPECT_EQ(shown.filter(warning), QStringList{"Warning: " + warning + "\n"})
            << shown.join("").toStdString();
        const double closed = 1.3 / 0.7 * 1e-5 * 100.0 * 0.7;
        EXPECT_NEAR(pyNumber("el.local_values(1.3, 0.7)['dy']"), closed, 1e-9 * closed);
    }
}
