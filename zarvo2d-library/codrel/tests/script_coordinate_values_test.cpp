// Material and boundary values typed in the coordinates, built, meshed and solved by scripts and
// checked against closed forms: the module lets such values depend on the position where its
// forms read them at each integration point (sources and boundary values), and refuses them
// where it evaluates them once.
#include "postvosmek.h"
#include "script_environment.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{

// strip(field, sides, material) draws the rectangle [0, L] x [0, H] with the edges bottom, right,
// top and left, each carrying the boundary of that name ("Bottom", "Right", "Top", "Left", given
// as (type, values)), and one label of the material "Strip", in a planar or an axisymmetric
// problem of the analysis given; given a number of steps, the field is transient over 1 s (BDF2,
// fixed steps). largest(field, variable, exact) is the largest
// difference of a point value (of the last step) to exact(x, y) over a grid just inside the
// strip.
const char* const stripScript = R"(
def strip(field_id, sides, material, order = 3, L = 0.1, H = 0.02, area = 2e-5, steps = None,
          coordinate = "planar", analysis = None):
    problem = zarvo2d.problem(clear = True)
    problem.coordinate_type = coordinate
    field = zarvo2d.field(field_id)
    if analysis is not None:
        field.analysis_type = analysis
    field.polynomial_order = order
    field.number_of_refinements = 0
    if steps is not None:
        field.analysis_type = "transient"
        problem.time_step_method = "fixed"
        problem.time_method_order = 2
        problem.time_total = 1.0
        problem.time_steps = steps
    for name in ("Bottom", "Right", "Top", "Left"):
        field.add_boundary(name, sides[name][0], sides[name][1])
    field.add_material("Strip", material)
    corners = [(0, 0), (L, 0), (L, H), (0, H)]
    for (name, start, end) in zip(("Bottom", "Right", "Top", "Left"), corners,
                                  corners[1:] + corners[:1]):
        zarvo2d.geometry.add_edge(start[0], start[1], end[0], end[1],
                                  boundaries = {field_id: name})
    zarvo2d.geometry.add_label(L / 2, H / 2, area = area, materials = {field_id: "Strip"})
    return problem, field

def largest(field_id, variable, exact, L = 0.1, H = 0.02):
    error = 0.0
    for i in range(11):
        for j in range(5):
            x = L * (0.001 + 0.998 * i / 10)
            y = H * (0.001 + 0.998 * j / 4)
            value = zarvo2d.field(field_id).local_values(x, y)[variable]
            error = max(error, abs(value - exact(x, y)))
    return error
)";

/// A number in full precision, for Python.
std::string text(double number)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", number);
    return buffer;
}

class ScriptCoordinateValues : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(py(stripScript), "None"); }
    void TearDown() override { py("zarvo2d.problem(clear = True)"); }
};

// T = 300 + 1000 x y + 500 (x^2 - y^2) is harmonic and quadratic. The strip holds it by the
// boundary values that give it: the temperature itself on the left and the bottom (in x and y),
// the inward flux q = k dT/dx = 1e4 (y + L) on the right, and on the top a convection of h = 50
// to T_ext = T + k (dT/dy) / h, which is 295.8 + 220 x + 500 x^2 there. Coordinates reach Python
// with six significant digits, which the tolerance allows for.
TEST_F(ScriptCoordinateValues, HeatBoundaryValuesFollowThePosition)
{
    ASSERT_EQ(py("t = ('heat_temperature', {'heat_temperature': "
                 "{'expression': '300 + 1000*x*y + 500*(x*x - y*y)'}})\n"
                 "q = ('heat_heat_flux', {'heat_heat_flux': {'expression': '1e4*(y + 0.1)'}})\n"
                 "c = ('heat_heat_flux', {'heat_heat_flux': 0, "
                 "'heat_convection_heat_transfer_coefficient': 50, "
                 "'heat_convection_external_temperature': "
                 "{'expression': '295.8 + 220*x + 500*x*x'}})\n"
                 "strip('heat', {'Bottom': t, 'Right': q, 'Top': c, 'Left': t}, "
                 "{'heat_conductivity': 10}, order = 2)[0].solve()"),
              "None");
    const double error =
        pyNumber("largest('heat', 'T', lambda x, y: 300 + 1000*x*y + 500*(x*x - y*y))");
    std::printf("  flux and convection in the coordinates: largest error %.3e K\n", error);
    EXPECT_LT(error, 1e-3);
}

// A value of an expression is its number however small: a heat conductivity typed as 2*1e-11
// W/(m K) between edges held at 0 K conducts a volume heat of 1e-9 W/m3 with
// T = Q / (2 k) y (H - y), 2.5e-3 K at the middle (the conductivity read as 0 left no solution).
TEST_F(ScriptCoordinateValues, SmallNumbersOfExpressionsAreKept)
{
    ASSERT_EQ(py("t = ('heat_temperature', {'heat_temperature': 0})\n"
                 "i = ('heat_heat_flux', {'heat_heat_flux': 0})\n"
                 "strip('heat', {'Bottom': t, 'Right': i, 'Top': t, 'Left': i}, "
                 "{'heat_conductivity': {'expression': '2*1e-11'}, 'heat_volume_heat': 1e-9}, "
                 "order = 2)[0].solve()"),
              "None");
    const double error =
        pyNumber("largest('heat', 'T', lambda x, y: 1e-9 / (2 * 2e-11) * y * (0.02 - y))");
    std::printf("  a conductivity of 2e-11 W/(m K): largest error %.3e K of 2.5e-3 K\n", error);
    EXPECT_LT(error, 1e-10);
}

// In a transient analysis the values are evaluated at each point at the time of each step:
// T = 300 + c t x^2, linear in the time (which BDF steps hold) and quadratic in x, is the
// temperature of the volume heat Q = c (rho c_p x^2 - 2 k t) with the left side insulated, the
// right one held at 300 + c t L^2 and the initial temperature 300 K.
TEST_F(ScriptCoordinateValues, TransientValuesFollowTheTimeAndThePosition)
{
    ASSERT_EQ(py("i = ('heat_heat_flux', {'heat_heat_flux': 0})\n"
                 "t = ('heat_temperature', {'heat_temperature': {'expression': '300 + 10*time'}})\n"
                 "heat = strip('heat', {'Bottom': i, 'Right': t, 'Top': i, 'Left': i}, "
                 "{'heat_conductivity': 10, 'heat_density': 1000, 'heat_specific_heat': 500, "
                 "'heat_volume_heat': {'expression': '5e8*x*x - 2e4*time'}}, order = 2, "
                 "steps = 10)[1]\n"
                 "heat.transient_initial_condition = 300\n"
                 "zarvo2d.problem().solve()"),
              "None");
    const double error = pyNumber("largest('heat', 'T', lambda x, y: 300 + 1000 * x * x)");
    std::printf("  Q(t, x) over ten steps: largest error %.3e K at 1 s\n", error);
    EXPECT_LT(error, 1e-6);
}

// A current density J = J0 x in the strip gives A = mu0 J0 (L^2 x - x^3) / 6 between A = 0 at
// x = 0 and x = L; a harmonic mu0 b x y added to it takes A = mu0 b L y on the right edge (a
// Dirichlet value in y) and the surface currents K = b x on the bottom and K = -b x on the top
// (the outward nu dA/dn is -K). A point value of the current density gives the expression's
// number there, and the volume integrals over the strip integrate it point by point: the current
// J0 L^2 H / 2, the losses J0^2 L^3 H / (3 sigma) and the Lorentz force and torque of J grad A,
// in closed form from A (all of them 0 where the density is read at the origin).
TEST_F(ScriptCoordinateValues, MagneticCurrentDensityInTheCoordinates)
{
    const double mu0 = 4e-7 * M_PI, J0 = 1e8, b = 1e6, L = 0.1, H = 0.02, sigma = 5.7e7;
    ASSERT_EQ(py("a = ('magnetic_potential', {'magnetic_potential_real': 0})\n"
                 "ay = ('magnetic_potential', {'magnetic_potential_real': {'expression': '" +
                 text(mu0 * b * L) +
                 "*y'}})\n"
                 "kb = ('magnetic_surface_current', {'magnetic_surface_current_real': "
                 "{'expression': '1e6*x'}})\n"
                 "kt = ('magnetic_surface_current', {'magnetic_surface_current_real': "
                 "{'expression': '-1e6*x'}})\n"
                 "J = {'magnetic_permeability': 1, 'magnetic_conductivity': 5.7e7, "
                 "'magnetic_current_density_external_real': {'expression': '1e8*x'}}\n"
                 "strip('magnetic', {'Bottom': kb, 'Right': ay, 'Top': kt, 'Left': a}, "
                 "J)[0].solve()"),
              "None");
    const double scale = mu0 * J0 * L * L * L / 6;
    const double error = pyNumber("largest('magnetic', 'Ar', lambda x, y: " + text(mu0) +
                                  " * (1e8 * (0.01*x - x**3) / 6 + " + text(b) + " * x * y))");
    std::printf("  J = 1e8 x, K = 1e6 x: largest error %.3e (A up to %.3e Wb/m)\n", error, scale);
    EXPECT_LT(error, 1e-5 * scale);
    // The point value of the current density is the expression's there.
    EXPECT_NEAR(pyNumber("zarvo2d.field('magnetic').local_values(0.07, 0.01)['Je']"), 7e6, 1.0);

    // J dA/dx with dA/dx = mu0 (J0 (L^2 - 3 x^2) / 6 + b y), J dA/dy with dA/dy = mu0 b x, and
    // J (x dA/dy - y dA/dx), integrated over the strip.
    const double L4 = L * L * L * L;
    struct Integral {
        const char* name;
        double exact;
    };
    const Integral integrals[] = {
        {"Iextr", J0 * L * L * H / 2},
        {"Itr", J0 * L * L * H / 2},
        {"Pj", J0 * J0 * L * L * L * H / (3 * sigma)},
        {"FLx", -mu0 * J0 * J0 * H * L4 / 24 + mu0 * J0 * b * L * L * H * H / 4},
        {"FLy", mu0 * J0 * b * H * L * L * L / 3},
        {"TL", mu0 * J0 * b * H * L4 / 4 + mu0 * J0 * J0 * H * H * L4 / 48 -
                   mu0 * J0 * b * L * L * H * H * H / 6},
    };
    ASSERT_EQ(py("integrals = zarvo2d.field('magnetic').volume_integrals()"), "None");
    for (const Integral& integral : integrals) {
        const double value = pyNumber(std::string("integrals['") + integral.name + "']");
        std::printf("  %-5s %.9e, closed form %.9e\n", integral.name, value, integral.exact);
        EXPECT_NEAR(value / integral.exact, 1.0, 1e-5) << integral.name;
    }
}

// The external currents of the other analyses and of an axisymmetric problem integrate their
// current densities in the coordinates point by point (the cross section carries no 2 pi r), at
// the time of the step asked for in a transient field; the losses about an axis are
// 2 pi J0^2 H L^4 / (4 sigma) for J = J0 r. A total current prescribed in the label takes the
// place of the density in the total current, not in the external one.
TEST_F(ScriptCoordinateValues, MagneticExternalCurrentsInTheCoordinates)
{
    const double J0 = 1e8, L = 0.1, H = 0.02, sigma = 5.7e7;
    const double current = J0 * L * L * H / 2;
    struct Integral {
        const char* read;
        double exact;
    };
    struct Case {
        const char* setup;
        std::vector<Integral> integrals;
    };
    const std::string zero = "a = ('magnetic_potential', {'magnetic_potential_real': 0})\n"
                             "sides = {'Bottom': a, 'Right': a, 'Top': a, 'Left': a}\n";
    const Case cases[] = {
        {"strip('magnetic', sides, {'magnetic_conductivity': 5.7e7, "
         "'magnetic_current_density_external_real': {'expression': '1e8*r'}}, "
         "coordinate = 'axisymmetric')[0].solve()",
         {{"volume_integrals()['Iextr']", current},
          {"volume_integrals()['Pj']", 2 * M_PI * J0 * J0 * H * L * L * L * L / (4 * sigma)}}},
        {"strip('magnetic', sides, {'magnetic_current_density_external_real': "
         "{'expression': '1e8*x'}, 'magnetic_total_current_prescribed': 1, "
         "'magnetic_total_current_real': 500})[0].solve()",
         {{"volume_integrals()['Iextr']", current}, {"volume_integrals()['Itr']", 500}}},
        {"strip('magnetic', sides, {'magnetic_current_density_external_real': "
         "{'expression': '1e8*x'}, 'magnetic_current_density_external_imag': "
         "{'expression': '-3e8*y'}}, analysis = 'harmonic')[0].solve()",
         {{"volume_integrals()['Iextr']", current},
          {"volume_integrals()['Iexti']", -3e8 * L * H * H / 2}}},
        {"strip('magnetic', sides, {'magnetic_current_density_external_real': "
         "{'expression': '1e8*x*time'}}, steps = 2)[0].solve()",
         {{"volume_integrals(time_step = 1)['Iextr']", current / 2},
          {"volume_integrals(time_step = 2)['Iextr']", current}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        ASSERT_EQ(py(zero + c.setup), "None");
        for (const Integral& integral : c.integrals) {
            const double value =
                pyNumber(std::string("zarvo2d.field('magnetic').") + integral.read);
            std::printf("  %s: %.9e, closed form %.9e\n", integral.read, value, integral.exact);
            EXPECT_NEAR(value / integral.exact, 1.0, 1e-5) << integral.read;
        }
    }
}

// The post-processing of the main window, shown to the scripts (as the window does) for the
// views' tests.
class ScriptCoordinateValuesView : public ScriptCoordinateValues
{
protected:
    static void SetUpTestSuite()
    {
        ScriptCoordinateValues::SetUpTestSuite();
        s_post = std::make_unique<PostVosmek>();
        ScriptEnvironment::engine()->setPostVosmek(s_post.get());
    }
    static void TearDownTestSuite()
    {
        ScriptEnvironment::engine()->setPostVosmek(nullptr);
        s_post.reset();
    }

    /// The largest difference of the linearized values to exact(x) over the vertices, and the
    /// number of vertices; each component of a vector view.
    template <class Linearizer, class Exact>
    static std::pair<double, int> largest(const Linearizer* linearizer, Exact exact)
    {
        double error = 0.0;
        int count = 0;
        for (auto it = linearizer->vertices_begin(); !it.at_end; it.advance(), ++count) {
            const auto& v = it.item();
            const auto [x, y] = exact(v[0], v[1]);
            error = std::max(error, std::abs(v[2] - x));
            if constexpr (Linearizer::D == 2)
                error = std::max(error, std::abs(v[3] - y));
        }
        return {error, count};
    }

    inline static std::unique_ptr<PostVosmek> s_post;
};

// A source in the coordinates is shown at every vertex of the views (scalar and vector, through
// the plug-in's filters as the window draws them) with its number there: Q = 2000 x, J = 1e8 x and
// an elastic body's f_x = 1e6 x (through the kit's filter of the other fields; the views
// undeformed, so that the vertices stand where the values are read), at the time of the step
// shown in a transient field.
TEST_F(ScriptCoordinateValuesView, SourcesInTheCoordinatesAreShown)
{
    struct Case {
        const char* setup;
        const char* variable;
        const char* component;
        double slope;
    };
    const Case cases[] = {
        {"s = ('heat_temperature', {'heat_temperature': 300})\n"
         "strip('heat', {'Bottom': s, 'Right': s, 'Top': s, 'Left': s}, "
         "{'heat_conductivity': 10, 'heat_volume_heat': {'expression': '2000*x'}})",
         "heat_volume_heat", "scalar", 2000},
        {"s = ('magnetic_potential', {'magnetic_potential_real': 0})\n"
         "strip('magnetic', {'Bottom': s, 'Right': s, 'Top': s, 'Left': s}, "
         "{'magnetic_current_density_external_real': {'expression': '1e8*x'}})",
         "magnetic_current_density_external", "scalar", 1e8},
        {"strip('magnetic', {'Bottom': s, 'Right': s, 'Top': s, 'Left': s}, "
         "{'magnetic_current_density_external_real': {'expression': '1e8*x'}})",
         "magnetic_current_density_total", "scalar", 1e8},
        {"s = ('elasticity_fixed_fixed', {})\n"
         "strip('elasticity', {'Bottom': s, 'Right': s, 'Top': s, 'Left': s}, "
         "{'elasticity_volume_force_x': {'expression': '1e6*x'}})",
         "elasticity_inner_force", "x", 1e6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        ASSERT_EQ(py(std::string(c.setup) +
                     "[0].solve()\n"
                     "workspace = zarvo2d.view.config.workspace_parameters\n"
                     "workspace['scalar_view_deform'] = False\n"
                     "workspace['vector_view_deform'] = False\n"
                     "post = zarvo2d.view.post2d\n"
                     "post.scalar = True\n"
                     "post.scalar_view_parameters['variable'] = '" +
                     c.variable + "'\npost.scalar_view_parameters['component'] = '" + c.component +
                     "'\npost.refresh()"),
                  "None");
        ASSERT_NE(s_post->scalarLinearizer(), nullptr);
        const auto [error, vertices] = largest(s_post->scalarLinearizer(), [&](double x, double) {
            return std::pair{c.slope * x, 0.0};
        });
        std::printf("  %s: largest error %.3e of %.3e over %d vertices\n", c.variable, error,
                    c.slope * 0.1, vertices);
        EXPECT_GT(vertices, 0);
        EXPECT_LT(error, 1e-6 * c.slope * 0.1);
    }

    // The inner force as vectors: (1e6 x, 0).
    ASSERT_EQ(py("post.vectors = True\n"
                 "post.vector_view_parameters['variable'] = 'elasticity_inner_force'\n"
                 "post.refresh()"),
              "None");
    ASSERT_NE(s_post->vectorizer(), nullptr);
    const auto [error, vertices] = largest(s_post->vectorizer(), [](double x, double) {
        return std::pair{1e6 * x, 0.0};
    });
    std::printf("  elasticity_inner_force vectors: largest error %.3e over %d vertices\n", error,
                vertices);
    EXPECT_GT(vertices, 0);
    EXPECT_LT(error, 1e-6 * 1e5);

    // A source in the time and the coordinates is shown at the time of the step shown: a volume
    // heat Q = 2000 x t at 0.5 s and 1 s.
    ASSERT_EQ(py("s = ('heat_temperature', {'heat_temperature': 300})\n"
                 "strip('heat', {'Bottom': s, 'Right': s, 'Top': s, 'Left': s}, "
                 "{'heat_conductivity': 10, 'heat_density': 1000, 'heat_specific_heat': 500, "
                 "'heat_volume_heat': {'expression': '2000*x*time'}}, steps = 2)[1]."
                 "transient_initial_condition = 300\n"
                 "zarvo2d.problem().solve()\n"
                 "post.scalar_view_parameters['variable'] = 'heat_volume_heat'\n"
                 "post.scalar_view_parameters['component'] = 'scalar'"),
              "None");
    for (int step : {1, 2}) {
        ASSERT_EQ(py("post.time_step = " + std::to_string(step)), "None");
        ASSERT_NE(s_post->scalarLinearizer(), nullptr);
        const double time = 0.5 * step;
        const auto [stepError, stepVertices] =
            largest(s_post->scalarLinearizer(), [&](double x, double) {
                return std::pair{2000 * x * time, 0.0};
            });
        std::printf("  heat_volume_heat at %g s: largest error %.3e over %d vertices\n", time,
                    stepError, stepVertices);
        EXPECT_GT(stepVertices, 0);
        EXPECT_LT(stepError, 1e-6 * 200 * time) << time;
    }
}

// Values a module evaluates once per material or boundary are refused when typed in the
// coordinates, the message says why (the heat field's are in the heat numbers' test).
TEST_F(ScriptCoordinateValues, ValuesEvaluatedOnceAreRefused)
{
    struct Case {
        const char* field;
        const char* analysis;
        const char* statement;
    };
    const Case cases[] = {
        {"magnetic", "steadystate",
         "f.add_material('mu', {'magnetic_permeability': {'expression': '1 + 1e3*x'}})"},
        {"magnetic", "harmonic",
         "f.add_material('g', {'magnetic_conductivity': {'expression': '5e7*x'}})"},
        {"acoustic", "harmonic",
         "f.add_boundary('Z', 'acoustic_impedance', {'acoustic_impedance': "
         "{'expression': '400 + x'}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        py(std::string("problem = zarvo2d.problem(clear = True)\nf = zarvo2d.field('") + c.field +
           "')\nf.analysis_type = '" + c.analysis + "'");
        const std::string answer = py(c.statement);
        EXPECT_NE(answer.find("ValueError"), std::string::npos) << answer;
        EXPECT_NE(answer.find("cannot depend on the coordinates: the field evaluates it once"),
                  std::string::npos)
            << answer;
    }
}

// A value is evaluated in a namespace of its own: a script's own names "time" (a module here),
// "x" and "y" are the same after values in the time and the coordinates were made and solved. The
// strip held at 300 K on the left and at 300 + 1000 x on the right has T = 300 + 1000 x.
TEST_F(ScriptCoordinateValues, ValuesLeaveTheScriptsOwnNamesAlone)
{
    ASSERT_EQ(py("import time\nx = 5\ny = 'kept'\n"
                 "i = ('heat_heat_flux', {'heat_heat_flux': 0})\n"
                 "left = ('heat_temperature', {'heat_temperature': "
                 "{'expression': '300 + 0*time'}})\n"
                 "right = ('heat_temperature', {'heat_temperature': "
                 "{'expression': '300 + 1000*x + 0*y'}})\n"
                 "strip('heat', {'Bottom': i, 'Right': right, 'Top': i, 'Left': left}, "
                 "{'heat_conductivity': 10}, order = 2)[0].solve()"),
              "None");
    EXPECT_EQ(pyValue("(type(time).__name__, callable(time.time), x, y)"),
              "('module', True, 5, 'kept')");
    EXPECT_LT(pyNumber("largest('heat', 'T', lambda x, y: 300 + 1000*x)"), 1e-8);
    py("del x, y");
}

// A value that names an unknown variable ("t" for the time) is refused, and the refusal names the
// variables a value may use: the time and the coordinates of the problem's kind.
TEST_F(ScriptCoordinateValues, AnUnknownVariableNamesTheVariablesAValueMayUse)
{
    struct Case {
        const char* coordinates;
        const char* text;
        const char* variables;
    };
    const Case cases[] = {{"planar", "1e3*t", "time and x, y"},
                          {"axisymmetric", "1e3*t", "time and r, z"},
                          {"axisymmetric", "1e3*x", "time and r, z"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.coordinates) + ": " + c.text);
        py(std::string("problem = zarvo2d.problem(clear = True)\n"
                       "problem.coordinate_type = '") +
           c.coordinates + "'\nf = zarvo2d.field('heat')\nf.analysis_type = 'transient'");
        const std::string answer = py(std::string("f.add_material('m', {'heat_volume_heat': "
                                                  "{'expression': '") +
                                      c.text + "'}})");
        EXPECT_NE(answer.find("cannot be evaluated"), std::string::npos) << answer;
        EXPECT_NE(answer.find("is not defined: a value may use the variables " +
                              std::string(c.variables)),
                  std::string::npos)
            << answer;
    }
}

// A boundary value that is not finite at an end of its edge (a flux of 0.002/z on the edge from
// z = 0 to 2 mm) is refused by the solve, naming the boundary, the edge and the point; a flux
// finite on the whole edge solves.
TEST_F(ScriptCoordinateValues, ABoundaryValueNotFiniteOnItsEdgeIsRefused)
{
    const std::string sides = "i = ('heat_heat_flux', {'heat_heat_flux': 0})\n"
                              "t = ('heat_temperature', {'heat_temperature': 0})\n"
                              "q = ('heat_heat_flux', {'heat_heat_flux': "
                              "{'expression': '0.002/z'}})\n";
    const std::string answer =
        py(sides + "strip('heat', {'Bottom': i, 'Right': q, 'Top': i, 'Left': t}, "
                   "{'heat_conductivity': 10}, coordinate = 'axisymmetric', L = 0.01, "
                   "H = 0.002, area = 1e-7)[0].solve()");
    EXPECT_NE(answer.find("Boundary condition 'Right' of field 'heat': value '0.002/z'"),
              std::string::npos)
        << answer;
    EXPECT_NE(answer.find("(0.01, 0), an end of edge 1 (ZeroDivisionError"), std::string::npos)
        << answer;
    EXPECT_EQ(py(sides + "q = ('heat_heat_flux', {'heat_heat_flux': "
                         "{'expression': '0.002/(z + 0.001)'}})\n"
                         "strip('heat', {'Bottom': i, 'Right': q, 'Top': i, 'Left': t}, "
                         "{'heat_conductivity': 10}, coordinate = 'axisymmetric', L = 0.01, "
                         "H = 0.002, area = 1e-7)[0].solve()"),
              "None");
}

// Values of 1e300 solve (the potential is a number), but the energy they give overflows: a
// script asking for it gets an error, never inf. With 1 V the energy of the strip is
// W = eps0 V^2 H / (2 L).
TEST_F(ScriptCoordinateValues, AnIntegralThatOverflowsIsAnError)
{
    constexpr double eps0 = 8.8541878128e-12;
    for (const char* volts : {"1", "1e300"}) {
        SCOPED_TRACE(volts);
        ASSERT_EQ(py(std::string("i = ('electrostatic_surface_charge_density', "
                                 "{'electrostatic_surface_charge_density': 0})\n"
                                 "v = ('electrostatic_potential', {'electrostatic_potential': ") +
                     volts +
                     "})\n"
                     "g = ('electrostatic_potential', {'electrostatic_potential': 0})\n"
                     "strip('electrostatic', {'Bottom': i, 'Right': g, 'Top': i, 'Left': v}, "
                     "{'electrostatic_permittivity': 1}, order = 2)[0].solve()"),
                  "None");
        const std::string energy =
            pyValue("zarvo2d.field('electrostatic').volume_integrals()['We']");
        if (std::string(volts) == "1") {
            EXPECT_NEAR(std::stod(energy), eps0 * 0.02 / (2 * 0.1), 1e-6 * eps0 * 0.1);
        } else {
            EXPECT_NE(energy.find("'Energy' (We) of field 'electrostatic' is inf, not a finite"),
                      std::string::npos)
                << energy;
        }
    }
}

} // namespace
