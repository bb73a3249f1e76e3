// Flow problems opened from problem files and solved through the problem's solve road (meshing,
// blocks, the linear, Picard and Newton solvers, time steps), against closed-form solutions:
// planar and axisymmetric Poiseuille flow with the force on the walls, Kovasznay flow by Newton's
// method, flows held on every edge (a pressure whose level only its mean fixes), the vorticity and
// the integrals of a selection.
#include "common/solvers/precond.h"
#include "filter_points.h"
#include "solved_problem.h"
#include "util/log.h"
#include "util/util.h"
#include "vosmek2d/problem_config.h"
#include "weakform/func.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{

using Vosmek::Vosmek2D::MeshFunctionSharedPtr;

/// The velocity (u, v) and the pressure p at a point.
struct Flow {
    double u, v, p;
};

class FlowSolve : public SolvedProblem
{
protected:
    /// Opens the problem file of the test data, lets `change` edit its flow field, and solves it.
    FieldInfo* solveWith(const QString& file, const std::function<void(FieldInfo*)>& change)
    {
        Zarvo2D::scene()->clear();
        try {
            Zarvo2D::scene()->readFromFileChecked(QStringLiteral(ZARVO_TEST_DATA "/") + file);
        } catch (const ZarvoException& e) {
            ADD_FAILURE() << file.toStdString() << ": " << e.toString().toStdString();
            return nullptr;
        }
        field = Zarvo2D::problem()->fieldInfo("flow");
        plugin = field ? field->plugin() : nullptr;
        if (!field)
            return nullptr;
        change(field);
        Zarvo2D::problem()->solve(/* silent = */ false);
        EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
        EXPECT_TRUE(Zarvo2D::problem()->isSolved());
        return field;
    }

    /// The volume integrals of the one label, against the volume and the cross section.
    void expectVolumeIntegrals(double volume, double crossSection)
    {
        selectLabels({0});
        const QMap<QString, double> integrals = volumeIntegrals();
        EXPECT_NEAR(integrals["flow_volume"], volume, 1e-12 * volume);
        EXPECT_NEAR(integrals["flow_cross_section"], crossSection, 1e-12 * crossSection);
    }

    std::vector<MeshFunctionSharedPtr<double>> components(int timeStep = 0)
    {
        return Zarvo2D::solutionStore()
            ->multiArray(FieldSolutionID(field, timeStep, 0, SolutionMode_Normal))
            .solutions();
    }

    /// The largest difference of the three components to the exact ones at the points of a grid
    /// over the box (just inside its edges).
    double largestError(double x0, double x1, double y0, double y1,
                        const std::function<Flow(double, double)>& exact, int timeStep = 0)
    {
        const auto solutions = components(timeStep);
        const double inset = 1e-6;
        double error = 0.0;
        for (int i = 0; i <= 10; i++)
            for (int j = 0; j <= 10; j++) {
                const double x = x0 + (x1 - x0) * std::clamp(i / 10.0, inset, 1.0 - inset);
                const double y = y0 + (y1 - y0) * std::clamp(j / 10.0, inset, 1.0 - inset);
                const Flow e = exact(x, y);
                const double values[] = {e.u, e.v, e.p};
                for (int c = 0; c < 3; c++) {
                    const auto value = solutions.at(c)->get_pt_value(x, y);
                    if (!value) {
                        ADD_FAILURE() << "no value at (" << x << ", " << y << ")";
                        return 1e300;
                    }
                    error = std::max(error, std::abs(value->val[0] - values[c]));
                }
            }
        return error;
    }
};

constexpr double mu = 0.1, U = 1.0, L = 2.0;

// Poiseuille flow between plates 1 apart: u = 4 U y (H - y) / H^2, v = 0 and the pressure falling
// linearly by 8 mu U L / H^2 lie in the Taylor-Hood space of order 2, so every linearity holds
// them to round-off (Newton too: the flow does not convect itself), and so does a label's own
// order 3, which keeps the pressure one order below. The walls take the pressure drop times the
// height as force, the vorticity is -du/dy.
TEST_F(FlowSolve, PlanarPoiseuille)
{
    const auto exact = [](double x, double y) {
        return Flow{4 * U * y * (1 - y), 0.0, 8 * mu * U * (L - x)};
    };
    const auto labelOrder = [](FieldInfo* f) {
        f->setLabelPolynomialOrder(Zarvo2D::scene()->labels->at(0), 3);
    };
    ASSERT_NE(solveWith("poiseuille_planar.z2d", labelOrder), nullptr);
    EXPECT_LT(largestError(0, L, 0, 1, exact), 1e-10);
    const auto spaces = Zarvo2D::solutionStore()
                            ->multiArray(FieldSolutionID(field, 0, 0, SolutionMode_Normal))
                            .spaces();
    EXPECT_EQ(spaces.at(0)->get_element_order(0), 3);
    EXPECT_EQ(spaces.at(2)->get_element_order(0), 2);
    for (LinearityType linearity :
         {LinearityType_Linear, LinearityType_Picard, LinearityType_Newton}) {
        SCOPED_TRACE(linearityTypeToStringKey(linearity).toStdString());
        ASSERT_NE(solveWith("poiseuille_planar.z2d",
                            [&](FieldInfo* f) { f->setLinearityType(linearity); }),
                  nullptr);
        const double error = largestError(0, L, 0, 1, exact);
        std::printf("  planar Poiseuille (%s): largest error %.3e\n",
                    linearityTypeToStringKey(linearity).toStdString().c_str(), error);
        EXPECT_LT(error, 1e-10);
    }

    const double drop = 8 * mu * U * L;
    selectEdges({0, 2});
    const QMap<QString, double> walls = surfaceIntegrals();
    std::printf("  wall force %.12f (pressure drop times height %.12f)\n", walls["flow_force_x"],
                drop);
    EXPECT_NEAR(walls["flow_force_x"], drop, 1e-8 * drop);
    EXPECT_NEAR(walls["flow_force_y"], 0.0, 1e-8 * drop);
    EXPECT_NEAR(walls["flow_length"], 2 * L, 1e-12);
    // The outlet carries no force: p = 0 and du/dx = 0 there.
    selectEdges({1});
    EXPECT_NEAR(surfaceIntegrals()["flow_force_x"], 0.0, 1e-9);

    const QMap<QString, LocalPointValue> point = pointValues(0.7, 0.2);
    EXPECT_NEAR(point["flow_vorticity"].scalar, -4 * U * (1 - 2 * 0.2), 1e-9);
    EXPECT_NEAR(point["flow_pressure"].scalar, 8 * mu * U * (L - 0.7), 1e-10);
    EXPECT_NEAR(point["flow_velocity"].vector.x, 4 * U * 0.2 * 0.8, 1e-10);
    EXPECT_EQ(point["flow_viscosity"].scalar, mu);
    expectVolumeIntegrals(2.0, 2.0);
}

// An iterative solver picked for a flow field (BiCGStab, with the incomplete LU of the field's
// settings, which the pressure's empty diagonal block cannot take) is preconditioned by the field
// split of velocity and pressure instead: Poiseuille flow comes out as the direct solver gives
// it, and so does Kovasznay flow by Newton's method.
TEST_F(FlowSolve, AnIterativeSolverSplitsVelocityAndPressure)
{
    const auto iterative = [](FieldInfo* f) {
        f->setMatrixSolver(Vosmek::SolverParalutionIterative);
        EXPECT_EQ(f->value(FieldInfo::LinearSolverIterPreconditioner).toInt(),
                  Vosmek::Preconditioners::ILU);
    };
    ASSERT_NE(solveWith("poiseuille_planar.z2d", iterative), nullptr);
    const double error = largestError(0, L, 0, 1, [](double x, double y) {
        return Flow{4 * U * y * (1 - y), 0.0, 8 * mu * U * (L - x)};
    });
    std::printf("  planar Poiseuille by the iterative solver: largest error %.3e\n", error);
    EXPECT_LT(error, 1e-9);
}

// Hagen-Poiseuille flow in a pipe of radius R = 1: u_z = 2 U (1 - r^2 / R^2), u_r = 0 and
// p = 8 mu U (L - z) / R^2, held to round-off; the wall takes the axial force of the pressure drop
// times the cross section pi R^2, and the volume of the pipe is pi R^2 L.
TEST_F(FlowSolve, AxisymmetricPoiseuille)
{
    ASSERT_NE(solveWith("poiseuille_axisymmetric.z2d", [](FieldInfo*) {}), nullptr);
    const double error = largestError(0, 1, 0, L, [](double r, double z) {
        return Flow{0.0, 2 * U * (1 - r * r), 8 * mu * U * (L - z)};
    });
    std::printf("  Hagen-Poiseuille: largest error %.3e\n", error);
    EXPECT_LT(error, 1e-10);

    const double force = 8 * mu * U * L * M_PI;
    selectEdges({1});
    const QMap<QString, double> wall = surfaceIntegrals();
    std::printf("  wall force %.12f (pressure drop times cross section %.12f)\n",
                wall["flow_force_y"], force);
    EXPECT_NEAR(wall["flow_force_y"], force, 1e-8 * force);
    EXPECT_EQ(wall["flow_force_x"], 0.0);
    EXPECT_NEAR(wall["flow_length"], L, 1e-12);
    expectVolumeIntegrals(M_PI * L, L);
}

/// The orders of convergence of a residual sequence, log(r_k+1 / r_k) / log(r_k / r_k-1), where
/// the iteration is close (r_k below 1e-2 of the first residual) and r_k+1 still above round-off
/// (1e-11 of it); Newton's method gives 2.
std::vector<double> convergenceOrders(const QVector<double>& residuals)
{
    std::vector<double> orders;
    const double first = residuals.value(0);
    for (int k = 1; k + 1 < residuals.size(); k++)
        if (residuals[k] < 1e-2 * first && residuals[k + 1] > 1e-11 * first &&
            residuals[k + 1] < residuals[k])
            orders.push_back(std::log(residuals[k + 1] / residuals[k]) /
                             std::log(residuals[k] / residuals[k - 1]));
    return orders;
}

// Kovasznay flow at Re = 40, its velocity held on every edge and the pressure to a mean of zero,
// solved by Newton's method: every iteration near the solution squares the residual (the orders
// estimated from three residuals lie between 1.7 and 2), and the largest error over the domain
// falls exponentially with the polynomial order on a fixed mesh of quadrilaterals (each order cuts
// it at least fourfold; from order 2 to 6 by more than 1e3). Quadrilaterals: a triangle with two
// edges on the boundary holds all velocities of its corner, and the corner's pressure there is
// poorly determined in Taylor-Hood elements.
TEST_F(FlowSolve, KovasznayFlowConvergesQuadraticallyAndExponentiallyInTheOrder)
{
    const double lambda = 20 - std::sqrt(400 + 4 * M_PI * M_PI);
    // The mean of (1 - exp(2 lambda x)) / 2 over x in [-0.5, 1] (the domain is 1.5 wide).
    const double mean = 0.5 - (std::exp(2 * lambda) - std::exp(-lambda)) / (2 * 2 * lambda * 1.5);
    const auto exact = [&](double x, double y) {
        const double e = std::exp(lambda * x);
        return Flow{1 - e * std::cos(2 * M_PI * y),
                    lambda / (2 * M_PI) * e * std::sin(2 * M_PI * y), 0.5 * (1 - e * e) - mean};
    };
    std::vector<double> errors;
    for (int order = 2; order <= 6; order++) {
        SCOPED_TRACE(order);
        ASSERT_NE(solveWith("kovasznay.z2d",
                            [&](FieldInfo* f) {
                                f->setValue(FieldInfo::SpacePolynomialOrder, order, false);
                            }),
                  nullptr);
        errors.push_back(largestError(-0.5, 1, -0.5, 1.5, exact));
        const QVector<double> residuals =
            Zarvo2D::solutionStore()
                ->multiSolutionRunTimeDetail(FieldSolutionID(field, 0, 0, SolutionMode_Normal))
                .newtonResidual();
        QStringList steps;
        for (double r : residuals)
            steps << QString::number(r, 'e', 1);
        const int count = Vosmek::Vosmek2D::Space<double>::get_num_dofs(
            Zarvo2D::solutionStore()
                ->multiArray(FieldSolutionID(field, 0, 0, SolutionMode_Normal))
                .spaces());
        std::printf("  Kovasznay order %d: %d DOFs, largest error %.3e, Newton residuals %s\n",
                    order, count, errors.back(), steps.join(" ").toStdString().c_str());
        const std::vector<double> orders = convergenceOrders(residuals);
        ASSERT_FALSE(orders.empty());
        for (double q : orders)
            EXPECT_GT(q, 1.6);
        if (errors.size() > 1) {
            EXPECT_LT(errors.back(), errors[errors.size() - 2] / 4);
        }
    }
    EXPECT_LT(errors.back(), 1e-3 * errors.front());
}

} // namespace

namespace
{

// A uniform flow stays uniform through every step of a transient Oseen run of BDF2 steps, the
// pressure at 0, to round-off.
TEST_F(FlowSolve, OseenStepsKeepAUniformFlowUniform)
{
    ASSERT_NE(solveWith("uniform_oseen.z2d", [](FieldInfo*) {}), nullptr);
    const int steps = Zarvo2D::solutionStore()->lastTimeStep(field, SolutionMode_Normal);
    ASSERT_EQ(steps, 10);
    double error = 0.0;
    for (int step = 1; step <= steps; step++)
        error = std::max(error, largestError(
                                    0, 1, 0, 1,
                                    [](double, double) {
                                        return Flow{1.0, 1.0, 0.0};
                                    },
                                    step));
    std::printf("  uniform flow over %d BDF2 Oseen steps: largest error %.3e\n", steps, error);
    EXPECT_LT(error, 1e-12);
}

// A transient Oseen run from rest settles on the steady Navier-Stokes flow past the cylinder that
// Newton's method gives on the same mesh, to 1e-4 of the largest speed after a hundred BDF2 steps
// of 1 s: once the flow stops changing, the velocity that convects each step (the one the previous
// levels extrapolate to, 2 u(n) - u(n-1)) is the flow itself. Each step assembles its own matrix,
// convected by its own levels: a matrix kept from the first steps (equal step lengths, no
// time-dependent values) misses the steady flow by 9 % of the speed. (Steps of 5 s, a Courant
// number of about 50, settle far more slowly: the extrapolation of so long steps barely damps the
// departures from the steady flow.)
TEST_F(FlowSolve, OseenStepsSettleOnTheNavierStokesFlow)
{
    ASSERT_NE(solveWith("cylinder_oseen.z2d", [](FieldInfo*) {}), nullptr);
    const int last = Zarvo2D::solutionStore()->lastTimeStep(field, SolutionMode_Normal);
    ASSERT_EQ(last, 100);
    const std::vector<std::pair<double, double>> probes = {
        {0.2, 0.3}, {0.2, 0.1}, {0.3, 0.2}, {0.6, 0.2}, {1.5, 0.3}};
    std::vector<Flow> oseen;
    for (const auto& [x, y] : probes) {
        const auto solutions = components(last);
        oseen.push_back(Flow{solutions[0]->get_pt_value(x, y)->val[0],
                             solutions[1]->get_pt_value(x, y)->val[0],
                             solutions[2]->get_pt_value(x, y)->val[0]});
    }
    ASSERT_NE(solveWith("cylinder_oseen.z2d",
                        [](FieldInfo* f) {
                            f->setAnalysisType(AnalysisType_SteadyState);
                            f->setLinearityType(LinearityType_Newton);
                        }),
              nullptr);
    double difference = 0.0, speed = 0.0;
    for (std::size_t k = 0; k < probes.size(); k++) {
        const auto solutions = components();
        const auto [x, y] = probes[k];
        const double u = solutions[0]->get_pt_value(x, y)->val[0];
        const double v = solutions[1]->get_pt_value(x, y)->val[0];
        const double p = solutions[2]->get_pt_value(x, y)->val[0];
        speed = std::max(speed, std::hypot(u, v));
        difference = std::max({difference, std::abs(u - oseen[k].u), std::abs(v - oseen[k].v),
                               std::abs(p - oseen[k].p)});
    }
    std::printf("  Oseen run after %d steps against Newton: largest difference %.3e (speeds up to "
                "%.3f)\n",
                last, difference, speed);
    EXPECT_LT(difference, 1e-4 * speed);
}

// The shipped example of the flow past a cylinder (Reynolds number 20 on the diameter), whose flow
// field keeps every default of a new one (Newton's method, order 2, one refinement) and whose
// cylinder edges are refined: the fluid's force on the cylinder's four edges gives the drag and
// lift coefficients 2 F / (rho U^2 D) of the published benchmark of this channel, 5.57953523384
// to 1 % and 0.010618948146 to 3 %, with the mean inlet speed U = 0.2. (Before, the linear solve
// of a new field was Stokes flow, a drag coefficient of 3.14; the example's coarse cylinder gave a
// lift 98 % low.)
TEST_F(FlowSolve, CylinderExampleHasTheBenchmarkDragAndLift)
{
    Zarvo2D::scene()->clear();
    Zarvo2D::scene()->readFromFileChecked(
        datadir() + "/resources/examples/Incompressible flow/cylinder_channel.z2d");
    field = Zarvo2D::problem()->fieldInfo("flow");
    plugin = field->plugin();
    const FieldInfo fresh("flow");
    EXPECT_EQ(field->linearityType(), fresh.linearityType());
    EXPECT_EQ(field->adaptivityType(), fresh.adaptivityType());
    for (FieldInfo::Type setting :
         {FieldInfo::SpacePolynomialOrder, FieldInfo::SpaceNumberOfRefinements,
          FieldInfo::NonlinearRelativeChangeOfSolutions, FieldInfo::NonlinearResidualNorm,
          FieldInfo::NonlinearDampingType, FieldInfo::NewtonReuseJacobian,
          FieldInfo::NonlinearMaxIterations})
        EXPECT_EQ(field->value(setting), fresh.value(setting)) << setting;

    Zarvo2D::problem()->solve(/* silent = */ false);
    ASSERT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    selectEdges({4, 5, 6, 7});
    const QMap<QString, double> forces = surfaceIntegrals();
    const double scale = 0.5 * 1.0 * 0.2 * 0.2 * 0.1;
    const double drag = forces["flow_force_x"] / scale, lift = forces["flow_force_y"] / scale;
    std::printf("  cylinder example: %d DOFs, drag coefficient %.5f, lift coefficient %.6f\n",
                dofs(), drag, lift);
    EXPECT_NEAR(drag, 5.57953523384, 0.01 * 5.57953523384);
    EXPECT_NEAR(lift, 0.010618948146, 0.03 * 0.010618948146);
}

// p-adaptivity on the flow past the cylinder on a coarse mesh, from the defaults of a new field
// and a tolerance of 0.5 %: the estimate falls at every step (3.6 % to 0.37 % in seven steps) and
// below the tolerance before the step limit, and the drag and lift coefficients of the last step
// are the benchmark's. On the shipped example it ended after its ten steps at 4.68 %, the lift of
// the wrong sign (-0.0067), the elements raised behind the edges of their neighbours.
TEST_F(FlowSolve, CylinderPAdaptivityReachesItsTolerance)
{
    const double tolerance = 0.5;
    ASSERT_NE(solveWith("cylinder_coarse.z2d",
                        [&](FieldInfo* f) {
                            f->setAdaptivityType(AdaptivityType_P);
                            f->setValue(FieldInfo::AdaptivityTolerance, tolerance);
                        }),
              nullptr);
    const int last = lastAdaptivityStep();
    selectEdges({4, 5, 6, 7});
    const double scale = 0.5 * 1.0 * 0.2 * 0.2 * 0.1;
    double drag = 0.0, lift = 0.0;
    for (int step = 0; step <= last; step++) {
        const QMap<QString, double> forces =
            std::unique_ptr<IntegralValue>(
                plugin->surfaceIntegral(field, 0, step, SolutionMode_Normal))
                ->values();
        drag = forces["flow_force_x"] / scale;
        lift = forces["flow_force_y"] / scale;
        std::printf("  cylinder p-adaptivity step %d: %d DOFs, estimate %.4f %%, drag %.6f, lift "
                    "%.6f\n",
                    step, dofs(step), estimatedError(step), drag, lift);
        if (step > 0)
            EXPECT_LT(estimatedError(step), estimatedError(step - 1)) << step;
    }
    EXPECT_LT(last, field->value(FieldInfo::AdaptivitySteps).toInt() - 1);
    EXPECT_LT(estimatedError(last), tolerance);
    EXPECT_NEAR(drag, 5.57953523384, 1e-3 * 5.57953523384);
    EXPECT_NEAR(lift, 0.010618948146, 0.05 * 0.010618948146);
}

// A rigid rotation (-omega y, omega x) held on every edge of the unit square, the pressure's level
// free (held to a mean of zero): the solved velocity is the rotation, the pressure 0, and the view
// filter shows the vorticity dv/dx - du/dy = 2 omega at every integration point, with the
// velocity's magnitude and components; the point values agree. The square's volume and cross
// section are 1.
TEST_F(FlowSolve, RotationHeldOnEveryEdgeHasTwiceItsAngularVelocityAsVorticity)
{
    const double omega = 0.75;
    ASSERT_NE(solveWith("rotation.z2d", [](FieldInfo*) {}), nullptr);
    const double error = largestError(0, 1, 0, 1, [&](double x, double y) {
        return Flow{-omega * y, omega * x, 0.0};
    });
    std::printf("  rigid rotation: largest error %.3e\n", error);
    EXPECT_LT(error, 1e-12);

    struct Case {
        const char* variable;
        PhysicFieldVariableComp component;
        std::function<double(double, double)> expected;
    };
    const Case cases[] = {
        {"flow_vorticity", PhysicFieldVariableComp_Scalar,
         [&](double, double) { return 2 * omega; }},
        {"flow_velocity", PhysicFieldVariableComp_Magnitude,
         [&](double x, double y) { return omega * std::hypot(x, y); }},
        {"flow_velocity", PhysicFieldVariableComp_Y, [&](double x, double) { return omega * x; }},
        {"flow_pressure", PhysicFieldVariableComp_Scalar, [](double, double) { return 0.0; }}};
    const auto solutions = components();
    const auto mesh = solutions.front()->get_mesh();
    double vorticityError = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        MeshFunctionSharedPtr<double> filter =
            plugin->filter(field, 0, 0, SolutionMode_Normal, solutions, c.variable, c.component);
        forEachActiveElement(mesh, [&](Vosmek::Vosmek2D::Element& element) {
            forEachQuadratureValue(
                *filter, element, 4, [&](int k, double x, double y, double value) {
                    EXPECT_NEAR(value, c.expected(x, y), 1e-12) << element.id << ", " << k;
                    if (std::string(c.variable) == "flow_vorticity")
                        vorticityError = std::max(vorticityError, std::abs(value - 2 * omega));
                });
        });
    }
    std::printf("  vorticity: largest difference to 2 omega %.3e\n", vorticityError);
    EXPECT_NEAR(pointValues(0.3, 0.8)["flow_vorticity"].scalar, 2 * omega, 1e-12);
    expectVolumeIntegrals(1.0, 1.0);
}

// Uniform axial flow held on every edge of the annulus 1 < r < 2 of height 1: the axisymmetric
// solve holds the flow and a pressure of mean zero; the unit-square section has the volume 3 pi
// about the axis and the cross section 1.
TEST_F(FlowSolve, AxialFlowThroughAnAnnulusHasTheVolumeOfItsRing)
{
    ASSERT_NE(solveWith("annulus_plug.z2d", [](FieldInfo*) {}), nullptr);
    const double error = largestError(1, 2, 0, 1, [](double, double) {
        return Flow{0.0, 1.0, 0.0};
    });
    std::printf("  axial flow through an annulus: largest error %.3e\n", error);
    EXPECT_LT(error, 1e-12);
    expectVolumeIntegrals(3 * M_PI, 1.0);
}

} // namespace

namespace
{

/// The problem file of the test data opened, changed by `change` and solved, and what its solve
/// logged: the errors and the warnings.
struct Logged {
    QStringList errors, warnings;
};

class FlowRefusals : public FlowSolve
{
protected:
    Logged solveLogging(const QString& file, const std::function<void(FieldInfo*)>& change)
    {
        Logged logged;
        const auto warnings = QObject::connect(Zarvo2D::log(), &Log::warningMsg,
                                               [&](const QString& module, const QString& text) {
                                                   logged.warnings << module + ": " + text;
                                               });
        Zarvo2D::scene()->clear();
        Zarvo2D::scene()->readFromFileChecked(QStringLiteral(ZARVO_TEST_DATA "/") + file);
        field = Zarvo2D::problem()->fieldInfo("flow");
        plugin = field->plugin();
        change(field);
        Zarvo2D::problem()->solve(/* silent = */ false);
        QObject::disconnect(warnings);
        logged.errors = errors;
        errors.clear();
        return logged;
    }
};

// A pressure given on an edge is the traction -p0 n of the fluid beyond it, the natural condition
// of the viscous and pressure terms: Poiseuille flow driven by its pressure drop 8 mu U L / H^2 =
// 1.6 between an inlet and an outlet (the walls at rest, no velocity given anywhere else) comes out
// as u = 4 y (1 - y), v = 0, p = 0.8 (2 - x) in every linearity, to round-off; the mean inlet speed
// is 2/3. Holding p alone, as an essential value with no traction, left the channel at rest.
TEST_F(FlowSolve, APressureDropDrivesPoiseuilleFlow)
{
    const auto exact = [](double x, double y) { return Flow{4 * y * (1 - y), 0.0, 0.8 * (2 - x)}; };
    for (LinearityType linearity :
         {LinearityType_Linear, LinearityType_Picard, LinearityType_Newton}) {
        SCOPED_TRACE(linearityTypeToStringKey(linearity).toStdString());
        ASSERT_NE(solveWith("poiseuille_pressure.z2d",
                            [&](FieldInfo* f) { f->setLinearityType(linearity); }),
                  nullptr);
        const double error = largestError(0, 2, 0, 1, exact);
        std::printf("  Poiseuille driven by its pressure drop (%s): largest error %.3e\n",
                    linearityTypeToStringKey(linearity).toStdString().c_str(), error);
        EXPECT_LT(error, 1e-10);
        EXPECT_NEAR(pointValues(2.0 - 1e-9, 0.5)["flow_velocity"].vector.x, 1.0, 1e-9);
    }
}

// Where the moving lid of a cavity meets its walls at rest, the corners are at rest: the walls
// hold u = 0 right up to the lid, and the lid moves at 1 beyond its corner elements. Holding the
// lid's speed at the corner vertices gave the wall's first element a velocity (0.87 of the lid's
// just below it), through which fluid left the closed cavity.
TEST_F(FlowSolve, CornersOfAMovingLidAreAtRest)
{
    ASSERT_NE(solveWith("cavity_lid.z2d", [](FieldInfo*) {}), nullptr);
    const auto solutions = components();
    const double inset = 1e-9;
    double wall = 0.0;
    for (double y : {0.9, 0.99, 0.999, 1.0 - inset})
        for (double x : {inset, 1.0 - inset})
            wall = std::max(wall, std::abs(solutions[0]->get_pt_value(x, y)->val[0]));
    std::printf("  lid-driven cavity: largest speed on the walls below the lid %.3e\n", wall);
    EXPECT_LT(wall, 1e-6);
    for (double x : {0.3, 0.5, 0.7})
        EXPECT_NEAR(solutions[0]->get_pt_value(x, 1.0 - inset)->val[0], 1.0, 1e-6) << x;
}

// A new flow field solves the Navier-Stokes equations by Newton's method; a file that asks for the
// linear solver keeps it, and its solve warns that the inertia is left out; Picard's iteration is
// the Oseen fixed point, convected by its previous iterate. Kovasznay flow at Re = 40 (order 4):
// Newton and Picard meet the closed form alike (Picard in 26 iterations, Newton in 6), where
// Stokes flow (the Picard solve before) misses it by the whole convection.
TEST_F(FlowRefusals, NavierStokesByDefaultPicardByOseenAndStokesSaysSo)
{
    FieldInfo fresh("flow");
    EXPECT_EQ(fresh.analysisType(), AnalysisType_SteadyState);
    EXPECT_EQ(fresh.linearityType(), LinearityType_Newton);
    fresh.setAnalysisType(AnalysisType_Transient);
    EXPECT_EQ(fresh.linearityType(), LinearityType_Linear);
    fresh.setLinearityType(LinearityType_Picard);
    fresh.setAnalysisType(AnalysisType_SteadyState);
    EXPECT_EQ(fresh.linearityType(), LinearityType_Picard);

    const double lambda = 20 - std::sqrt(400 + 4 * M_PI * M_PI);
    const auto exact = [&](double x, double y) {
        const double e = std::exp(lambda * x);
        return Flow{1 - e * std::cos(2 * M_PI * y),
                    lambda / (2 * M_PI) * e * std::sin(2 * M_PI * y), 0.0};
    };
    // The velocity only: the pressure's level is its mean.
    const auto velocityError = [&]() {
        const auto solutions = components();
        double error = 0.0;
        for (int i = 0; i <= 10; i++)
            for (int j = 0; j <= 10; j++) {
                const double x = -0.5 + 1.5 * std::clamp(i / 10.0, 1e-6, 1 - 1e-6);
                const double y = -0.5 + 2.0 * std::clamp(j / 10.0, 1e-6, 1 - 1e-6);
                const Flow e = exact(x, y);
                error = std::max({error, std::abs(solutions[0]->get_pt_value(x, y)->val[0] - e.u),
                                  std::abs(solutions[1]->get_pt_value(x, y)->val[0] - e.v)});
            }
        return error;
    };
    struct Case {
        LinearityType linearity;
        double bound;
        bool warns;
    };
    for (const Case& c :
         {Case{LinearityType_Newton, 1e-3, false}, Case{LinearityType_Picard, 1e-3, false},
          Case{LinearityType_Linear, 1e300, true}}) {
        SCOPED_TRACE(linearityTypeToStringKey(c.linearity).toStdString());
        const Logged logged = solveLogging("kovasznay.z2d", [&](FieldInfo* f) {
            f->setLinearityType(c.linearity);
            f->setValue(FieldInfo::SpacePolynomialOrder, 4, false);
            // Picard's iteration converges linearly. The file's change of 1e-12 % lies at the
            // round-off of its damped steps, where the change stops falling and Picard stops as
            // stagnating; 1e-9 % is far below the discretisation error all the same.
            f->setValue(FieldInfo::NonlinearRelativeChangeOfSolutions, 1e-9, false);
            f->setValue(FieldInfo::NonlinearMaxIterations, 60, false);
        });
        ASSERT_TRUE(logged.errors.isEmpty()) << logged.errors.join("\n").toStdString();
        const double error = velocityError();
        const int iterations =
            Zarvo2D::solutionStore()
                ->multiSolutionRunTimeDetail(FieldSolutionID(field, 0, 0, SolutionMode_Normal))
                .relativeChangeOfSolutions()
                .size();
        std::printf("  Kovasznay flow (%s): largest velocity error %.3e, %d iterations\n",
                    linearityTypeToStringKey(c.linearity).toStdString().c_str(), error, iterations);
        if (c.warns) {
            EXPECT_GT(error, 0.1);
            ASSERT_EQ(logged.warnings.size(), 1);
            EXPECT_TRUE(logged.warnings.first().contains("inertia"))
                << logged.warnings.first().toStdString();
        } else {
            EXPECT_LT(error, c.bound);
            EXPECT_TRUE(logged.warnings.isEmpty()) << logged.warnings.join("\n").toStdString();
        }
    }
}

// What a flow field cannot solve is refused before the solve, with the reason: velocities that
// let fluid into a channel closed everywhere else (2/3 m^2/s enter, nothing leaves; the solve
// "converged" by pushing the imbalance through the vertex that holds the pressure), and order 1,
// which leaves the pressure of Taylor-Hood elements no order.
TEST_F(FlowRefusals, ImbalancedInflowAndOrderOneAreRefusedWithTheReason)
{
    const Logged closed = solveLogging("channel_closed.z2d", [](FieldInfo*) {});
    EXPECT_FALSE(Zarvo2D::problem()->isSolved());
    ASSERT_EQ(closed.errors.size(), 1);
    EXPECT_TRUE(closed.errors.first().contains("0.666667 m2/s more fluid in than out"))
        << closed.errors.first().toStdString();

    const Logged linear = solveLogging("poiseuille_planar.z2d", [](FieldInfo* f) {
        f->setValue(FieldInfo::SpacePolynomialOrder, 1, false);
    });
    EXPECT_FALSE(Zarvo2D::problem()->isSolved());
    ASSERT_EQ(linear.errors.size(), 1);
    EXPECT_TRUE(linear.errors.first().contains("order is 1") &&
                linear.errors.first().contains("at least 2"))
        << linear.errors.first().toStdString();
}

// A transient flow that Taylor-Hood elements of order 2 hold at every time (u = sin(t) x^2,
// v = -2 sin(t) x y, p = 0, driven by its force), so that only the time scheme errs: BDF2 steps of
// the Oseen linearisation, convected by the velocity extrapolated to the new level (2 u(n) -
// u(n-1)), are second order at t = 1, the error falling fourfold as the steps halve. The history
// over alpha0, (4 u(n) - u(n-1)) / 3, lags the convecting velocity by 2/3 of a step and halved it
// only (first order).
TEST_F(FlowSolve, OseenStepsAreSecondOrderInTime)
{
    std::vector<double> errors;
    for (int steps : {8, 16, 32}) {
        ASSERT_NE(solveWith("transient_polynomial.z2d",
                            [&](FieldInfo*) {
                                Zarvo2D::problem()->config()->setValue(ProblemConfig::TimeSteps,
                                                                       steps);
                            }),
                  nullptr);
        const int last = Zarvo2D::solutionStore()->lastTimeStep(field, SolutionMode_Normal);
        ASSERT_EQ(last, steps);
        const double s = std::sin(1.0);
        errors.push_back(largestError(
            0, 1, 0, 1,
            [&](double x, double y) {
                return Flow{s * x * x, -2 * s * x * y, 0.0};
            },
            last));
        std::printf("  polynomial flow in time, %d BDF2 Oseen steps: largest error at t = 1 %.3e\n",
                    steps, errors.back());
    }
    for (std::size_t k = 1; k < errors.size(); k++)
        EXPECT_GT(std::log2(errors[k - 1] / errors[k]), 1.8) << k;
}

} // namespace

namespace
{

// Flow adapts as a scalar field does: Kovasznay flow at Re = 40 from its coarse mesh of order 2,
// by h-, p- and hp-adaptivity to a tolerance it does not reach. The velocity is measured in H1 as
// one vector and the pressure in L2, each against its own size. Each step adds DOFs, the estimate
// falls at every step and, over five steps, by about as much as that of a heat field holding the
// same function as its temperature (4.3-4.4 % to 0.55-0.83 %), and the true error against the
// closed form, measured alike, falls with it and is what the estimate says. The pressure measured
// in H1 (its gradient error grows where the mesh is refined at the walls) and the velocity's small
// component against its own size (deciding where to refine while the larger one held the error)
// kept the estimate at 4.4-4.8 % and let it grow again.
TEST_F(FlowSolve, AdaptivityConvergesOnKovasznayFlowInEveryKind)
{
    using namespace Vosmek::Vosmek2D;
    const double lambda = 20 - std::sqrt(400 + 4 * M_PI * M_PI);
    // The pressure of zero mean over [-0.5, 1] x [-0.5, 1.5], as the solve gives it.
    const double pressureLevel =
        -0.5 + (std::exp(2 * lambda) - std::exp(-lambda)) / (2 * lambda * 1.5) / 2;
    const std::vector<Formula::Fn> exact = {
        [&](double x, double y, double& v, double& dx, double& dy) {
            const double e = std::exp(lambda * x);
            v = 1 - e * std::cos(2 * M_PI * y);
            dx = -lambda * e * std::cos(2 * M_PI * y);
            dy = 2 * M_PI * e * std::sin(2 * M_PI * y);
        },
        [&](double x, double y, double& v, double& dx, double& dy) {
            const double e = std::exp(lambda * x);
            v = lambda / (2 * M_PI) * e * std::sin(2 * M_PI * y);
            dx = lambda * lambda / (2 * M_PI) * e * std::sin(2 * M_PI * y);
            dy = lambda * e * std::cos(2 * M_PI * y);
        },
        [&](double x, double, double& v, double& dx, double& dy) {
            const double e = std::exp(2 * lambda * x);
            v = 0.5 * (1 - e) + pressureLevel;
            dx = -lambda * e;
            dy = 0;
        }};
    // 100 times the root mean square of the velocity's relative H1 error and the pressure's
    // relative L2 error against the closed form.
    const auto trueError = [&](int step) {
        const MultiArray<double> stored = Zarvo2D::solutionStore()->multiArray(
            FieldSolutionID(field, 0, step, SolutionMode_Normal));
        std::vector<MeshFunctionSharedPtr<double>> formulas;
        for (int c = 0; c < 3; c++)
            formulas.push_back(
                std::make_shared<Formula>(stored.spaces().at(c)->get_mesh(), exact[c]));
        DefaultErrorCalculator<double, NormH1> h1(ErrorAbsolute, 2);
        h1.calculate_errors({stored.solutions()[0], stored.solutions()[1]},
                            {formulas[0], formulas[1]}, false);
        DefaultErrorCalculator<double, NormL2> l2(ErrorAbsolute, 1);
        l2.calculate_errors({stored.solutions()[2]}, {formulas[2]}, false);
        const double velocity = (h1.get_error_squared(0) + h1.get_error_squared(1)) /
                                (h1.get_norm_squared(0) + h1.get_norm_squared(1));
        const double pressure = l2.get_error_squared(0) / l2.get_norm_squared(0);
        return 100 * std::sqrt((velocity + pressure) / 2);
    };

    // The runs end at their step limit above the tolerance, and say so.
    QStringList warnings;
    const QMetaObject::Connection connection =
        QObject::connect(Zarvo2D::log(), &Log::warningMsg,
                         [&](const QString&, const QString& text) { warnings << text; });

    struct Case {
        AdaptivityType type;
        double fallOverFiveSteps;
    };
    const int steps = 6;
    for (const Case& c :
         {Case{AdaptivityType_H, 2.5}, Case{AdaptivityType_P, 4.0}, Case{AdaptivityType_HP, 4.0}}) {
        const std::string kind = adaptivityTypeToStringKey(c.type).toStdString();
        SCOPED_TRACE(kind);
        ASSERT_NE(solveWith("kovasznay.z2d",
                            [&](FieldInfo* f) {
                                f->setAdaptivityType(c.type);
                                f->setValue(FieldInfo::AdaptivityTolerance, 1e-6, false);
                                f->setValue(FieldInfo::AdaptivitySteps, steps, false);
                            }),
                  nullptr);
        ASSERT_EQ(lastAdaptivityStep(), steps - 1);
        EXPECT_TRUE(warnings.join("\n").contains(
            QString("Adaptivity ended at its limit of %1 steps with the error %2 % above the "
                    "tolerance 1e-06 %.")
                .arg(steps)
                .arg(estimatedError(steps - 1))))
            << warnings.join("\n").toStdString();
        warnings.clear();
        for (int step = 0; step < steps; step++) {
            const double estimate = estimatedError(step), error = trueError(step);
            std::printf("  Kovasznay %s step %d: %d DOFs of a velocity component, estimate "
                        "%.4f %%, true error %.4f %%\n",
                        kind.c_str(), step, dofs(step), estimate, error);
            EXPECT_NEAR(estimate / error, 1.0, 0.1) << step;
            if (step > 0) {
                EXPECT_GT(dofs(step), dofs(step - 1)) << step;
                EXPECT_LT(estimate, estimatedError(step - 1)) << step;
            }
        }
        EXPECT_GT(estimatedError(0) / estimatedError(steps - 1), c.fallOverFiveSteps);
        EXPECT_GT(trueError(0) / trueError(steps - 1), c.fallOverFiveSteps);
    }
    QObject::disconnect(connection);
}

} // namespace

namespace
{

// Flow over a backward-facing step at Re = 100 (on the step height and the mean inlet velocity):
// a new flow field's defaults, Newton's method with automatic damping from the Stokes flow of its
// first step, solve it at orders 2, 3 and 4 and on a finer mesh in a few iterations, and each
// case's backflow along the bottom wall ends (u = 0 at y = 0.02) where the converged flow's does,
// x = 2.454 (order 4 on the finer mesh, 67765 DOFs: 2.45407; order 4: 2.45501), to its
// discretisation error. Undamped, Newton's iteration from the same start diverges at order 2 on
// the coarse mesh (before, that was the default): it says so and names the damping, instead of
// running to its limit for a reason that names neither (or blaming the linear solver where the
// Jacobian of a diverged iterate is singular).
TEST_F(FlowRefusals, BackwardFacingStepSolvesWithTheDefaults)
{
    const double reattachment = 2.454;
    struct Case {
        int order, refinements;
        double bound;
    };
    for (const Case& c :
         {Case{2, 0, 0.015}, Case{3, 0, 0.005}, Case{4, 0, 0.001}, Case{2, 1, 0.005}}) {
        SCOPED_TRACE(std::to_string(c.order) + ", " + std::to_string(c.refinements));
        const Logged logged = solveLogging("backward_facing_step.z2d", [&](FieldInfo* f) {
            f->setValue(FieldInfo::SpacePolynomialOrder, c.order, false);
            f->setValue(FieldInfo::SpaceNumberOfRefinements, c.refinements, false);
        });
        ASSERT_TRUE(logged.errors.isEmpty()) << logged.errors.join("\n").toStdString();
        const auto u = [&](double x) { return components().at(0)->get_pt_value(x, 0.02)->val[0]; };
        double upstream = 2.0, downstream = 3.0;
        ASSERT_LT(u(upstream), 0.0);
        ASSERT_GT(u(downstream), 0.0);
        for (int k = 0; k < 30; k++) {
            const double x = 0.5 * (upstream + downstream);
            (u(x) < 0.0 ? upstream : downstream) = x;
        }
        const int iterations =
            Zarvo2D::solutionStore()
                ->multiSolutionRunTimeDetail(FieldSolutionID(field, 0, 0, SolutionMode_Normal))
                .relativeChangeOfSolutions()
                .size();
        const double end = 0.5 * (upstream + downstream);
        std::printf(
            "  backward-facing step, order %d, %d refinements: %d DOFs of u, %d iterations, "
            "backflow ends at x = %.5f\n",
            c.order, c.refinements, dofs(), iterations, end);
        EXPECT_EQ(field->value(FieldInfo::NonlinearDampingType).toInt(), DampingType_Automatic);
        EXPECT_LE(iterations, 15);
        EXPECT_NEAR(end, reattachment, c.bound * reattachment);
    }

    const Logged undamped = solveLogging("backward_facing_step.z2d", [](FieldInfo* f) {
        f->setValue(FieldInfo::NonlinearDampingType, DampingType_Off, false);
    });
    ASSERT_EQ(undamped.errors.size(), 1) << undamped.errors.join("\n").toStdString();
    const QString error = undamped.errors.first();
    std::printf("  undamped: %s\n", error.toStdString().c_str());
    EXPECT_TRUE(error.startsWith("Solver (Newton): Newton solver diverged: the residual norm grew "
                                 "from "))
        << error.toStdString();
    EXPECT_TRUE(error.endsWith("Automatic damping (damping type \"automatic\") shortens the steps "
                               "that make the residual grow and may converge."))
        << error.toStdString();
    EXPECT_FALSE(Zarvo2D::problem()->isSolved());
}

} // namespace
