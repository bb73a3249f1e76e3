// Thermal expansion through a problem file and the solve road: the heat field and the elasticity
// field it loads are solved in one run; a square heated uniformly expands freely, and heated bars
// and cylinders, steady and transient, have the displacements and the von Mises stress of their
// closed forms at points and in the view.
#include "coupled_solve.h"
#include "filter_points.h"
#include "vosmek2d/coupling.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

class HeatElasticitySolve : public CoupledSolve
{
};

// In plane strain u = (1 + nu) alpha dT x, v = (1 + nu) alpha dT y, and the in-plane stresses
// (lambda + 2 mu) e_xx + lambda e_yy - (3 lambda + 2 mu) alpha dT (and the shear) vanish.
TEST_F(HeatElasticitySolve, FreeExpansionOfAHeatedSquare)
{
    FieldInfo* elasticity =
        solveWith("heated_square.z2d", "heat", "elasticity", LinearityType_Linear);
    ASSERT_NE(elasticity, nullptr);
    FieldInfo* heat = Zarvo2D::problem()->fieldInfo("heat");

    const double E = 2.1e11, nu = 0.3, alphaDT = 1e-5 * 100.0;
    const double lambda = E * nu / ((1 + nu) * (1 - 2 * nu)), mu = E / (2 * (1 + nu));
    const double strain = (1 + nu) * alphaDT;
    const double scale = (3 * lambda + 2 * mu) * alphaDT;
    double displacement = 0.0, stress = 0.0;
    for (const double x : {0.1, 0.35, 0.6, 0.9})
        for (const double y : {0.05, 0.5, 0.8}) {
            const auto T = at(heat, x, y);
            const auto U = at(elasticity, x, y, 0);
            const auto V = at(elasticity, x, y, 1);
            EXPECT_NEAR(T->val[0], 400.0, 1e-9);
            displacement = std::max(
                {displacement, std::abs(U->val[0] - strain * x), std::abs(V->val[0] - strain * y)});
            const double thermal = (3 * lambda + 2 * mu) * 1e-5 * (T->val[0] - 300.0);
            const double xx = (lambda + 2 * mu) * U->dx[0] + lambda * V->dy[0] - thermal;
            const double yy = lambda * U->dx[0] + (lambda + 2 * mu) * V->dy[0] - thermal;
            const double xy = mu * (U->dy[0] + V->dx[0]);
            stress = std::max({stress, std::abs(xx), std::abs(yy), std::abs(xy)});
        }
    std::printf("  displacement error %.2e of %.2e, in-plane stress %.2e of %.2e Pa\n",
                displacement, strain, stress, scale);
    EXPECT_LT(displacement, 1e-10 * strain);
    EXPECT_LT(stress, 1e-8 * scale);
}

// A transient heat field loads the steady elasticity field at each time step with that step's
// temperature: a bar between walls heated uniformly, T = 300 K + 1 K/s t, has at every step the
// displacement and the von Mises stress of its closed form for dT = 1 K/s t.
TEST_F(HeatElasticitySolve, TransientHeatingLoadsEveryTimeStep)
{
    FieldInfo* elasticity =
        solveWith("walled_bar_transient.z2d", "heat", "elasticity", LinearityType_Linear);
    ASSERT_NE(elasticity, nullptr);
    Problem* problem = Zarvo2D::problem();
    const int last = Zarvo2D::solutionStore()->lastTimeStep(elasticity, SolutionMode_Normal);
    EXPECT_EQ(last, 4);
    for (int step = 1; step <= last; ++step) {
        const double dT = 1.0 * problem->timeStepToTotalTime(step);
        const std::unique_ptr<LocalValue> values(elasticity->plugin()->localValue(
            elasticity, step, 0, SolutionMode_Normal, Point(1.3, 0.7)));
        const double v = values->values()["elasticity_displacement"].vector.y;
        const double vonMises = values->values()["elasticity_von_mises_stress"].scalar;
        // The temperature difference shown is the heat field's T - T_ref of that step, at a point
        // and at every vertex of the scalar view.
        EXPECT_NEAR(values->values()["elasticity_temperature_difference"].scalar, dT, 1e-9);
        const auto view = scalarView(elasticity, "elasticity_temperature_difference", step);
        ASSERT_FALSE(view.empty());
        double viewError = 0.0;
        for (const auto& [x, y, shown] : view)
            viewError = std::max(viewError, std::abs(shown - dT));
        EXPECT_LT(viewError, 1e-9);
        const double exactV = 1.3 / 0.7 * 1e-5 * dT * 0.7, exactStress = 2.1e11 * 1e-5 * dT / 0.7;
        std::printf("  step %d, dT = %g K: v %.8e (exact %.8e), von Mises %.8e Pa (exact %.8e)\n",
                    step, dT, v, exactV, vonMises, exactStress);
        EXPECT_NEAR(v, exactV, 1e-10 * exactV);
        EXPECT_NEAR(vonMises, exactStress, 1e-10 * exactStress);
    }
}

/// A problem of the test data heated through the coupling (dT = 100 K in all), solved with the
/// coupling of a type, and its closed form: the displacement (u, v) at (x, y) and the von Mises
/// stress, each over alpha dT and E alpha dT.
struct HeatedBody {
    const char* file;
    CouplingType coupling;
    double x0, x1;
    std::pair<double, double> (*displacement)(double x, double y);
    double vonMises;
};

class CoupledStress : public CoupledSolve, public ::testing::WithParamInterface<HeatedBody>
{
};

constexpr double alpha_dT = 1e-5 * 100.0;
constexpr double stress_scale = 2.1e11 * alpha_dT;

// The heat field's temperature and the material's own temperature difference load the
// displacements together, and the von Mises stress at points and in the view filter at the points
// of every element is that of the closed form. A bar between walls in plane strain expands in y
// alone, v = (1 + nu) / (1 - nu) alpha dT y, with s_xx = s_zz = -E alpha dT / (1 - nu) and
// s_yy = 0: von Mises E alpha dT / (1 - nu). A free cylinder about the axis expands as
// alpha dT (r, z) without stress. The thermal stress (3 lambda + 2 mu) alpha dT is the same in
// the three normal stresses, so the von Mises stress, built of their differences, comes from the
// displacements alone. Hard coupling (solved as weak) gives the same, and the solve says so in
// the log.
TEST_P(CoupledStress, HeatedBodiesHaveTheirClosedFormStress)
{
    const HeatedBody body = GetParam();
    Zarvo2D::scene()->clear();
    Zarvo2D::scene()->readFromFileChecked(QStringLiteral(ZARVO_TEST_DATA "/") + body.file);
    Problem* problem = Zarvo2D::problem();
    ASSERT_TRUE(problem->hasCoupling("heat", "elasticity"));
    problem->couplingInfo("heat", "elasticity")->setCouplingType(body.coupling);
    QStringList warnings;
    const QMetaObject::Connection warned = QObject::connect(
        Zarvo2D::log(), &Log::warningMsg, [&warnings](const QString& module, const QString& text) {
            warnings << module + ": " + text;
        });
    problem->solve(/* silent = */ false);
    QObject::disconnect(warned);
    ASSERT_TRUE(problem->isSolved()) << errors.join("\n").toStdString();
    const QString solvedWeakly = "Solver: Hard coupling of 'heat-elasticity' is not available "
                                 "yet: it is solved as a weak coupling.";
    EXPECT_EQ(warnings.count(solvedWeakly), body.coupling == CouplingType_Hard ? 1 : 0)
        << warnings.join("\n").toStdString();
    field = problem->fieldInfo("elasticity");
    plugin = field->plugin();
    const double expected = body.vonMises * stress_scale;

    double displacement = 0.0, points = 0.0;
    for (const double s : {0.02, 0.4, 0.7, 0.98})
        for (const double y : {0.05, 0.5, 0.9}) {
            const double x = body.x0 + (body.x1 - body.x0) * s;
            const auto values = pointValues(x, y);
            const auto [u, v] = body.displacement(x, y);
            const Point d = values["elasticity_displacement"].vector;
            displacement = std::max(
                {displacement, std::abs(d.x - u * alpha_dT), std::abs(d.y - v * alpha_dT)});
            points =
                std::max(points, std::abs(values["elasticity_von_mises_stress"].scalar - expected));
        }

    const FieldSolutionID id(field, 0, 0, SolutionMode_Normal);
    Vosmek::Vosmek2D::MeshFunctionSharedPtr<double> filter = plugin->filter(
        field, 0, 0, SolutionMode_Normal, Zarvo2D::solutionStore()->multiArray(id).solutions(),
        "elasticity_von_mises_stress", PhysicFieldVariableComp_Scalar);
    double view = 0.0;
    forEachActiveElement(filter->get_mesh(), [&](Vosmek::Vosmek2D::Element& e) {
        forEachQuadratureValue(*filter, e, 4, [&](int, double, double, double value) {
            view = std::max(view, std::abs(value - expected));
        });
    });
    std::printf("  %s: von Mises stress %.6e Pa exact; largest errors: displacement %.2e of "
                "%.2e, stress %.2e at points and %.2e in the view\n",
                body.file, expected, displacement, alpha_dT, points, view);
    // Round-off, with the hoop strain's axis offset of 1e-12 about an axis.
    EXPECT_LT(displacement, 1e-10 * alpha_dT);
    EXPECT_LT(points, 1e-10 * stress_scale);
    EXPECT_LT(view, 1e-10 * stress_scale);
}

std::pair<double, double> walledBar(double, double y)
{
    return {0.0, 1.3 / 0.7 * y};
}

std::pair<double, double> freeCylinder(double r, double z)
{
    return {r, z};
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, CoupledStress,
    ::testing::Values(HeatedBody{"walled_bar.z2d", CouplingType_Weak, 0, 2, walledBar, 1 / 0.7},
                      HeatedBody{"walled_bar.z2d", CouplingType_Hard, 0, 2, walledBar, 1 / 0.7},
                      HeatedBody{"heated_cylinder.z2d", CouplingType_Weak, 0.5, 1, freeCylinder, 0},
                      HeatedBody{"heated_cylinder.z2d", CouplingType_Hard, 0.5, 1, freeCylinder,
                                 0}),
    [](const ::testing::TestParamInfo<HeatedBody>& info) {
        const QString file = QString(info.param.file).section('.', 0, 0);
        return (file + (info.param.coupling == CouplingType_Hard ? "_hard" : "_weak"))
            .toStdString();
    });

} // namespace
