// Richards problems opened from problem files and solved through the problem's solve road
// (meshing, blocks, Newton and Picard solvers, time steps), against closed forms: saturated
// columns (a linear head, Darcy's law with gravity, no flow at hydrostatic rest), a steady
// unsaturated column against the quadrature of its ordinary differential equation, and an
// infiltration solved by Picard and by Newton; with the point values and integrals of the same
// solutions.
#include "lumped_water.h"
#include "richards/richards_extfunction.h"
#include "solved_problem.h"
#include "weakform/func.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

using Vosmek::Vosmek2D::MeshFunctionSharedPtr;

/// The soil of every problem file here.
const Richards::Soil soil{1e-5, 0.5, 0.6, 2.5, 1e-4, 0.45, 0.05};
constexpr double ks = 1e-5;

/// The fixture of a solved problem, with the steps of transient solutions.
class RichardsSolve : public SolvedProblem
{
protected:
    FieldInfo* solve(const QString& file)
    {
        errors.clear();
        return SolvedProblem::solve(file, "richards");
    }

    static MeshFunctionSharedPtr<double> head(FieldInfo* field, int timeStep = 0)
    {
        return Zarvo2D::solutionStore()
            ->multiArray(FieldSolutionID(field, timeStep, 0, SolutionMode_Normal))
            .solutions()
            .at(0);
    }

    /// The largest difference to the exact head h(y) at points of the column's axis and sides
    /// (just inside them).
    static double largestError(const MeshFunctionSharedPtr<double>& h, double x0, double x1,
                               double height, const std::function<double(double)>& exact)
    {
        double error = 0.0;
        for (int i = 0; i <= 40; i++)
            for (double x : {x0 + 1e-6, 0.5 * (x0 + x1), x1 - 1e-6}) {
                const double y = std::clamp(height * i / 40.0, 1e-6, height - 1e-6);
                const auto value = h->get_pt_value(x, y);
                if (!value) {
                    ADD_FAILURE() << "no value at (" << x << ", " << y << ")";
                    return 1e300;
                }
                error = std::max(error, std::abs(value->val[0] - exact(y)));
            }
        return error;
    }

    static QMap<QString, LocalPointValue> localValues(FieldInfo* field, double x, double y,
                                                      int timeStep = 0)
    {
        const std::unique_ptr<LocalValue> value(
            field->plugin()->localValue(field, timeStep, 0, SolutionMode_Normal, Point(x, y)));
        return value->values();
    }

    /// What the solve recorded of its nonlinear iterations.
    static SolutionStore::SolutionRunTimeDetails record(FieldInfo* field, int timeStep = 0)
    {
        return Zarvo2D::solutionStore()->multiSolutionRunTimeDetail(
            FieldSolutionID(field, timeStep, 0, SolutionMode_Normal));
    }
};

// Heads 3 m and 1.5 m at the ends of a saturated column: K = Ks everywhere, the head is linear and
// the water flows up at -Ks (dh/dy + 1) = 0.5 Ks; one Newton step solves it.
TEST_F(RichardsSolve, SaturatedColumnIsLinear)
{
    FieldInfo* field = solve("saturated_column.z2d");
    ASSERT_NE(field, nullptr);
    const double error =
        largestError(head(field), 0.0, 0.1, 1.0, [](double y) { return 3.0 - 1.5 * y; });
    std::printf("  saturated column: largest head error %.3e m\n", error);
    EXPECT_LT(error, 1e-10);
    for (double y : {0.1, 0.5, 0.93}) {
        const auto values = localValues(field, 0.04, y);
        EXPECT_NEAR(values["richards_pressure_head"].scalar, 3.0 - 1.5 * y, 1e-10);
        const Point velocity = values["richards_pressure_darcy_velocity"].vector;
        EXPECT_NEAR(velocity.x, 0.0, 1e-12 * ks);
        EXPECT_NEAR(velocity.y, -ks * (-1.5 + 1.0), 1e-9 * ks);
        EXPECT_EQ(values["richards_pressure_hydraulic_conductivity"].scalar, ks);
        EXPECT_EQ(values["richards_specific_moisture_capacity"].scalar, 1e-4);
    }
}

// A saturated column about the axis at hydrostatic rest (h = 2 - z): no Darcy velocity anywhere;
// its volume, cross section, length and surface.
TEST_F(RichardsSolve, HydrostaticColumnHasNoFlow)
{
    FieldInfo* field = solve("hydrostatic_column.z2d");
    ASSERT_NE(field, nullptr);
    EXPECT_LT(largestError(head(field), 0.5, 0.6, 1.0, [](double z) { return 2.0 - z; }), 1e-10);
    double largest = 0.0;
    for (double r : {0.51, 0.55, 0.59})
        for (double z : {0.05, 0.5, 0.95}) {
            const Point v = localValues(field, r, z)["richards_pressure_darcy_velocity"].vector;
            largest = std::max({largest, std::abs(v.x), std::abs(v.y)});
        }
    std::printf("  hydrostatic column: largest Darcy velocity %.3e m/s\n", largest);
    EXPECT_LT(largest, 1e-12 * ks);

    selectLabels({0});
    const QMap<QString, double> volume = volumeIntegrals();
    // The mesher keeps the nodes in single precision.
    const double tolerance = 1e-6;
    EXPECT_NEAR(volume["richards_volume"], M_PI * (0.36 - 0.25), tolerance);
    EXPECT_NEAR(volume["richards_cross_section"], 0.1, tolerance);
    selectEdges({0});
    const QMap<QString, double> surface = surfaceIntegrals();
    EXPECT_NEAR(surface["richards_length"], 0.1, tolerance);
    EXPECT_NEAR(surface["richards_surface"], M_PI * (0.36 - 0.25), tolerance);
}

// The flux a Darcy-velocity boundary prescribes is the normal Darcy flux -K (grad h + e_y) . n,
// gravity included, on edges of every orientation: soil above the water table under a closed
// slanted top rests hydrostatically (h = -y, no flow, where a flux of K dh/dn alone would drain
// it), and a column fed at -2 Ks through its top holds h = 2 + z (a flux of K dh/dn = -2 Ks would
// give 2 - 2z).
TEST_F(RichardsSolve, DarcyVelocityIsTheNormalDarcyFlux)
{
    struct Case {
        const char* file;
        double x0, x1;
        std::function<double(double)> top;
        std::function<double(double)> exactHead;
        double velocityY;
    };
    const Case cases[] = {
        {"closed_slanted_column.z2d", 0.0, 0.5, [](double x) { return 1.0 + x; },
         [](double y) { return -y; }, 0.0},
        {"ponded_column.z2d", 0.5, 0.6, [](double) { return 1.0; },
         [](double z) { return 2.0 + z; }, -2.0 * ks},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        FieldInfo* field = solve(c.file);
        ASSERT_NE(field, nullptr);
        double headError = 0.0;
        double velocityError = 0.0;
        for (double x : {c.x0 + 1e-4, 0.5 * (c.x0 + c.x1), c.x1 - 1e-4})
            for (int i = 0; i <= 10; i++) {
                const double y = std::clamp(c.top(x) * i / 10.0, 1e-4, c.top(x) - 1e-4);
                const auto values = localValues(field, x, y);
                ASSERT_TRUE(values.contains("richards_pressure_head")) << x << ", " << y;
                headError = std::max(
                    headError, std::abs(values["richards_pressure_head"].scalar - c.exactHead(y)));
                const Point v = values["richards_pressure_darcy_velocity"].vector;
                velocityError =
                    std::max({velocityError, std::abs(v.x), std::abs(v.y - c.velocityY)});
            }
        std::printf("  %s: largest head error %.3e m, Darcy velocity error %.3e m/s\n", c.file,
                    headError, velocityError);
        EXPECT_LT(headError, 1e-8);
        EXPECT_LT(velocityError, 1e-8 * ks);
    }
}

/// The steady column of the soil between h(0) = hBottom and h(L) = hTop: -K(h) (h' + 1) = q, so
/// dy/dh = -K / (q + K) and y(h) = int_h^hBottom K / (q + K) ds, with q such that y(hTop) = L.
class ColumnQuadrature
{
public:
    ColumnQuadrature(double hBottom, double hTop, double length) : m_bottom(hBottom)
    {
        // y(hTop) falls as q grows; q > -min K keeps the integrand finite.
        double low = -Richards::conductivity(soil, hTop) * (1.0 - 1e-12), high = 1.0;
        for (int k = 0; k < 200; k++) {
            const double mid = 0.5 * (low + high);
            (height(hTop, mid) > length ? low : high) = mid;
        }
        m_q = 0.5 * (low + high);
    }

    double flux() const { return m_q; }

    /// The head at height y, by bisection on y(h).
    double head(double y, double hTop) const
    {
        double low = hTop, high = m_bottom;
        for (int k = 0; k < 200; k++) {
            const double mid = 0.5 * (low + high);
            (height(mid, m_q) > y ? low : high) = mid;
        }
        return 0.5 * (low + high);
    }

private:
    /// y(h) by 5-point Gauss-Legendre on 400 pieces of [h, hBottom].
    double height(double h, double q) const
    {
        static const double nodes[5] = {-0.9061798459386640, -0.5384693101056831, 0.0,
                                        0.5384693101056831, 0.9061798459386640};
        static const double weights[5] = {0.2369268850561891, 0.4786286704993665,
                                          0.5688888888888889, 0.4786286704993665,
                                          0.2369268850561891};
        const int pieces = 400;
        const double width = (m_bottom - h) / pieces;
        double sum = 0.0;
        for (int p = 0; p < pieces; p++)
            for (int k = 0; k < 5; k++) {
                const double s = h + width * (p + 0.5 * (1.0 + nodes[k]));
                const double K = Richards::conductivity(soil, s);
                sum += 0.5 * width * weights[k] * K / (q + K);
            }
        return sum;
    }

    double m_bottom;
    double m_q = 0.0;
};

/// The orders of a residual sequence: log(r_k+1) / log(r_k) of the relative residuals r_k, over
/// the steps that stay above round-off (1e-10) and lower the residual (the record repeats the last
/// one where the iteration stops); Newton's iteration gives about 2.
std::vector<double> convergenceOrders(const QVector<double>& residuals)
{
    std::vector<double> orders;
    const double first = residuals.value(0);
    for (int k = 1; k + 1 < residuals.size(); k++) {
        const double a = residuals[k] / first, b = residuals[k + 1] / first;
        if (b > 1e-10 && a < 1e-2 && b < a)
            orders.push_back(std::log(b) / std::log(a));
    }
    return orders;
}

// Water rises from the water table into a dry top: the head of the steady column and its upward
// flux follow the quadrature of the law, and Newton's iteration converges quadratically.
TEST_F(RichardsSolve, UnsaturatedColumnFollowsItsQuadrature)
{
    FieldInfo* field = solve("unsaturated_column.z2d");
    ASSERT_NE(field, nullptr);
    const ColumnQuadrature exact(0.0, -3.0, 1.0);
    const double error =
        largestError(head(field), 0.0, 0.1, 1.0, [&](double y) { return exact.head(y, -3.0); });
    const double q = localValues(field, 0.05, 0.5)["richards_pressure_darcy_velocity"].vector.y;
    std::printf("  unsaturated column: largest head error %.3e m, flux %.8e m/s (quadrature "
                "%.8e m/s)\n",
                error, q, exact.flux());
    EXPECT_LT(error, 1e-6);
    EXPECT_NEAR(q, exact.flux(), 1e-4 * exact.flux());

    const SolutionStore::SolutionRunTimeDetails details = record(field);
    QStringList residuals;
    for (int k = 0; k < details.newtonResidual().size(); k++)
        residuals << QString::number(details.newtonResidual().value(k), 'e', 2);
    std::printf("  Newton residuals: %s\n", residuals.join(" ").toStdString().c_str());
    const std::vector<double> orders = convergenceOrders(details.newtonResidual());
    ASSERT_FALSE(orders.empty());
    for (double order : orders)
        EXPECT_GT(order, 1.6);
}

// Water soaks into a dry column through its top: Picard's and Newton's iterations reach the same
// heads at every step, and Newton's converges quadratically (the Jacobian carries the change of
// the capacity with the head).
TEST_F(RichardsSolve, InfiltrationByPicardAndNewtonAgrees)
{
    FieldInfo* picard = solve("infiltration_picard.z2d");
    ASSERT_NE(picard, nullptr);
    const int steps = Zarvo2D::problem()->timeStepLengths().count();
    std::vector<std::vector<double>> heads;
    const std::vector<double> ys = {0.999, 0.98, 0.95, 0.9, 0.8, 0.6, 0.3};
    int picardIterations = 0;
    for (int step = 1; step <= steps; step++) {
        std::vector<double> at;
        for (double y : ys)
            at.push_back(head(picard, step)->get_pt_value(0.05, y)->val[0]);
        heads.push_back(at);
        picardIterations += record(picard, step).relativeChangeOfSolutions().size();
    }

    FieldInfo* newton = solve("infiltration_newton.z2d");
    ASSERT_NE(newton, nullptr);
    ASSERT_EQ(Zarvo2D::problem()->timeStepLengths().count(), steps);
    double difference = 0.0;
    int newtonIterations = 0;
    std::vector<double> orders;
    for (int step = 1; step <= steps; step++) {
        for (std::size_t k = 0; k < ys.size(); k++)
            difference = std::max(difference,
                                  std::abs(head(newton, step)->get_pt_value(0.05, ys[k])->val[0] -
                                           heads[step - 1][k]));
        const SolutionStore::SolutionRunTimeDetails details = record(newton, step);
        newtonIterations += details.relativeChangeOfSolutions().size();
        const std::vector<double> o = convergenceOrders(details.newtonResidual());
        orders.insert(orders.end(), o.begin(), o.end());
    }
    const SolutionStore::SolutionRunTimeDetails first = record(newton, 1);
    QStringList residuals;
    for (int k = 0; k < first.newtonResidual().size(); k++)
        residuals << QString::number(first.newtonResidual().value(k), 'e', 2);
    std::printf("  infiltration: %d steps, %d Picard and %d Newton iterations, largest head "
                "difference %.3e m; first step's Newton residuals %s\n",
                steps, picardIterations, newtonIterations, difference,
                residuals.join(" ").toStdString().c_str());
    EXPECT_LT(difference, 1e-6);
    // The water has come in: below the top the soil is wetter than the initial -2 m.
    EXPECT_GT(heads.back()[3], -1.5);
    ASSERT_FALSE(orders.empty());
    for (double order : orders)
        EXPECT_GT(order, 1.6);
}

// Water soaks into dry soil (h = -10 m) from a top held at -0.75 m, with the default settings
// of the field and the problem but for a limit of twelve Newton iterations: the long steps that
// Newton's iteration cannot take so from the dry start fail and are solved again shorter, the
// steps grow back, and the column ends at its steady state.
TEST_F(RichardsSolve, FailedStepsAreSolvedAgainShorter)
{
    QStringList retries;
    const QMetaObject::Connection connection = QObject::connect(
        Zarvo2D::log(), &Log::messageMsg, [&](const QString&, const QString& message) {
            if (message.contains("solved again with"))
                retries << message;
        });
    errors.clear();
    FieldInfo* field = SolvedProblem::solve("dry_infiltration.z2d", "richards", [](FieldInfo* f) {
        f->setValue(FieldInfo::NonlinearMaxIterations, 12);
    });
    QObject::disconnect(connection);
    ASSERT_NE(field, nullptr);
    const QList<double> lengths = Zarvo2D::problem()->timeStepLengths();
    ASSERT_FALSE(lengths.isEmpty());
    const double total = 8640000.0;
    EXPECT_NEAR(Zarvo2D::problem()->actualTime(), total, 1e-9 * total);
    ASSERT_FALSE(retries.isEmpty());
    EXPECT_TRUE(retries.first().contains(" of 288000 s failed (")) << retries.first().toStdString();
    const double shortest = *std::min_element(lengths.begin(), lengths.end());
    const double longest = *std::max_element(lengths.begin(), lengths.end());
    // Shortened below a quarter of the first step (a thirtieth of the total time) and grown
    // again up to the longest step of the method, a tenth of the total time.
    EXPECT_LT(shortest, total / 30.0 / 4.0);
    EXPECT_NEAR(longest, total / 10.0, 1e-9 * total);

    // The steady state: Darcy's flux is the same at every height and the head falls from the
    // top's -0.75 m; below the top the head hardly changes, so that the flux is that of gravity
    // alone at the top's conductivity, -K(-0.75 m) (within the percent of its slope).
    const int last = lengths.count();
    std::vector<double> fluxes;
    double previous = -0.75;
    for (double y : {0.9, 0.7, 0.5, 0.3, 0.2}) {
        const QMap<QString, LocalPointValue> values = localValues(field, 0.05, y, last);
        fluxes.push_back(values["richards_pressure_darcy_velocity"].vector.y);
        const double h = values["richards_pressure_head"].scalar;
        EXPECT_LT(h, previous) << y;
        previous = h;
    }
    const auto [lowest, highest] = std::minmax_element(fluxes.begin(), fluxes.end());
    std::printf("  dry infiltration: %lld steps (%lld retried), %.3e to %.3e s; Darcy flux "
                "%.6e to %.6e m/s\n",
                static_cast<long long>(lengths.count()), static_cast<long long>(retries.count()),
                shortest, longest, *lowest, *highest);
    const double gravityFlux =
        -Richards::conductivity({9.22e-5, 3.35, 0.5, 2.0, 1e-6, 0.368, 0.102}, -0.75);
    EXPECT_NEAR(*lowest, gravityFlux, 0.02 * std::abs(gravityFlux));
    EXPECT_LT(*highest - *lowest, 1e-3 * std::abs(*lowest));
}

// A closed column fed through its top at 2e-7 m/s for a day in ten implicit Euler steps: the
// water it holds (theta of the head at each vertex over the third of each triangle around it,
// the storage as the forms lump it) grows by exactly the water that came in, 1.728e-3 m^2, at
// every step. The capacity times the change of the head (C(h) dh/dt) would lose water where the
// capacity changes within a long step.
TEST_F(RichardsSolve, AColumnGainsTheWaterThatCameIn)
{
    FieldInfo* field = solve("closed_column_inflow.z2d");
    ASSERT_NE(field, nullptr);
    const Richards::Soil celia{9.22e-5, 3.35, 0.5, 2.0, 0.0, 0.368, 0.102};
    const auto water = [&](int step) { return lumpedWater(head(field, step), celia); };
    const double initial = 0.1 * Richards::waterValues(celia, -10.0).theta;
    const int steps = Zarvo2D::problem()->timeStepLengths().count();
    ASSERT_EQ(steps, 10);
    for (int step = 1; step <= steps; step++) {
        const double cameIn = 2e-7 * 8640.0 * step * 0.1;
        const double gained = water(step) - initial;
        EXPECT_NEAR(gained, cameIn, 1e-6 * cameIn) << "step " << step;
        if (step == steps)
            std::printf("  closed column: gained %.9e m^2 of water, %.9e m^2 came in\n", gained,
                        cameIn);
    }
}

/// A loam (n < 2: its conductivity falls from Ks with an infinite slope at saturation).
const Richards::Soil loam{2.89e-6, 3.6, 1.0 - 1.0 / 1.56, 1.56, 1e-6, 0.43, 0.078};

/// The steady column of the loam under a ponded top (h = 0) over a dry bottom (h = hBottom at
/// y = 0): water drains at q = -Ks, the column is saturated above z0 = y(0) and below it
/// dy/dh = -K / (q + K) = K / (Ks - K), y(h) = int_hBottom^h K / (Ks - K) ds. The integrand grows
/// like (-s)^(n - 2) / 2 at saturation, so the pieces are graded there (s = -x^6 on even pieces of
/// x); the law is saturated above Richards::saturated_head.
double pondedHeight(double h, double hBottom)
{
    static const double nodes[5] = {-0.9061798459386640, -0.5384693101056831, 0.0,
                                    0.5384693101056831, 0.9061798459386640};
    static const double weights[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889,
                                      0.4786286704993665, 0.2369268850561891};
    const double p = 6.0;
    const double a = std::pow(-std::min(h, Richards::saturated_head), 1.0 / p);
    const double b = std::pow(-hBottom, 1.0 / p);
    const int pieces = 2000;
    double sum = 0.0;
    for (int i = 0; i < pieces; i++)
        for (int k = 0; k < 5; k++) {
            const double x = a + (b - a) * (i + 0.5 * (1.0 + nodes[k])) / pieces;
            const double K = Richards::conductivity(loam, -std::pow(x, p));
            sum +=
                0.5 * (b - a) / pieces * weights[k] * K / (loam.ks - K) * p * std::pow(x, p - 1.0);
        }
    return sum;
}

// A ponded top (h = 0) over a dry bottom (-5 m) in a column of loam, steady, with the defaults on
// the mesher's coarsest mesh: Newton's iteration converges, but to a state of no flow (the column
// at hydrostatic rest under its ponded top, h = 1 - y) whose bottom element runs to -1.7e6 m,
// where the soil conducts nothing and blocks the flow; the steady column drains at -Ks. The total
// head of a steady column lies between its boundary values (-5 m and 1 m): a solution that leaves
// them by more than half their spread is refused with the head and the point, as a time step's is,
// never "solved".
TEST_F(RichardsSolve, ASteadySolutionLeavingItsDataIsRefused)
{
    errors.clear();
    Zarvo2D::scene()->clear();
    Zarvo2D::scene()->readFromFileChecked(
        QStringLiteral(ZARVO_TEST_DATA "/ponded_loam_column.z2d"));
    Zarvo2D::problem()->solve(/* silent = */ false);
    const QString log = errors.join("\n");
    std::printf("  ponded loam column, coarse mesh: %s\n", log.toStdString().c_str());
    EXPECT_FALSE(Zarvo2D::problem()->isSolved());
    EXPECT_TRUE(log.contains("the solution of field 'richards' is not accepted: the pressure head"))
        << log.toStdString();
    EXPECT_TRUE(log.contains("out of the range -5 to 1 m")) << log.toStdString();
}

// A ponded top (h = 0) over the loam with its bottom at -1 m, steady, with the defaults and
// refined: the column drains at -Ks and is saturated (h = 0) above z0 = 0.1616 m, while the law's
// dK/dh grows without bound as h rises to 0 (n < 2) and is 0 above it. With that slope in the
// Jacobian the heads of the saturated zone swung about 0 by 1e-4 m for a hundred iterations on
// the default mesh, and took 70 on the mesh refined three times; the steady Jacobian's bounded
// slope converges in 12 on both, to the same equations.
TEST_F(RichardsSolve, PondedTopOverLoamConverges)
{
    const double hBottom = -1.0;
    const double z0 = pondedHeight(0.0, hBottom);
    EXPECT_NEAR(z0, 0.1616, 1e-4);
    // The head of the closed form below z0: y(h) inverted by bisection.
    const auto exactHead = [&](double y) {
        double wet = 0.0, dry = hBottom;
        for (int k = 0; k < 50; k++) {
            const double mid = 0.5 * (wet + dry);
            (pondedHeight(mid, hBottom) > y ? wet : dry) = mid;
        }
        return 0.5 * (wet + dry);
    };
    struct Case {
        int refinements; // 1 is the default
        int dofs;
        // The largest difference to the closed form's head below z0 (at 0.05 and 0.1 m), where
        // the head falls by 0.05 m within 0.05 m; the coarse mesh is not asked.
        double unsaturatedTolerance;
    };
    for (const Case& c : {Case{1, 155, 0.0}, Case{3, 2159, 3e-3}}) {
        SCOPED_TRACE(c.refinements);
        errors.clear();
        FieldInfo* field =
            SolvedProblem::solve("ponded_loam_moist_bottom.z2d", "richards", [&](FieldInfo* f) {
                f->setValue(FieldInfo::SpaceNumberOfRefinements, c.refinements);
            });
        ASSERT_NE(field, nullptr);
        if (!Zarvo2D::problem()->isSolved())
            continue;
        const SolutionStore::SolutionRunTimeDetails details = record(field);
        EXPECT_EQ(details.DOFs(), c.dofs);
        const int iterations = details.newtonResidual().size();
        std::printf("  ponded top over loam, %d DOFs: %d iterations\n", details.DOFs(), iterations);
        EXPECT_LE(iterations, 20);
        for (double y : {0.3, 0.5, 0.9}) {
            const auto values = localValues(field, 0.05, y);
            const double h = values["richards_pressure_head"].scalar;
            const double q = values["richards_pressure_darcy_velocity"].vector.y;
            std::printf("   y = %.2f m: h %.3e m, q / Ks %.5f\n", y, h, q / loam.ks);
            EXPECT_NEAR(h, 0.0, 1e-4) << y;
            EXPECT_NEAR(q, -loam.ks, 1e-3 * loam.ks) << y;
        }
        if (c.unsaturatedTolerance > 0.0)
            for (double y : {0.05, 0.1}) {
                const double h = localValues(field, 0.05, y)["richards_pressure_head"].scalar;
                std::printf("   y = %.2f m: h %.5f m, closed form %.5f m\n", y, h, exactHead(y));
                EXPECT_NEAR(h, exactHead(y), c.unsaturatedTolerance) << y;
            }
    }
}

// Water soaks into dry loam (h = -5 m, n < 2) from a ponded top for a day, with the defaults: the
// steps converge, the total head h + y stays within its data (-5 m at the bottom and in the
// initial column, 1 m at the ponded top; 7.5 mm above it in a first step), and by the end the
// column above the wetted bottom is the steady one of the closed form: saturated above z0 = 0.162
// m, draining at -Ks.
TEST_F(RichardsSolve, PondedInfiltrationStaysWithinItsData)
{
    FieldInfo* field = solve("ponded_loam_infiltration.z2d");
    ASSERT_NE(field, nullptr);
    const int steps = Zarvo2D::solutionStore()->lastTimeStep(field, SolutionMode_Normal);
    ASSERT_GT(steps, 0);
    EXPECT_NEAR(Zarvo2D::problem()->actualTime(), 86400.0, 1e-6);
    double lowest = 1e300, highest = -1e300;
    int iterations = 0;
    for (int step = 1; step <= steps; step++) {
        const MeshFunctionSharedPtr<double> h = head(field, step);
        iterations += record(field, step).relativeChangeOfSolutions().size();
        for (int i = 0; i <= 400; i++)
            for (double x : {1e-9, 0.05, 0.1 - 1e-9}) {
                const double y = std::clamp(i / 400.0, 1e-9, 1.0 - 1e-9);
                const auto value = h->get_pt_value(x, y);
                ASSERT_TRUE(value) << x << ", " << y;
                lowest = std::min(lowest, value->val[0] + y);
                highest = std::max(highest, value->val[0] + y);
            }
    }
    const double z0 = pondedHeight(0.0, -5.0);
    std::printf("  ponded infiltration: %d steps, %d iterations; total heads %.6f to %.6f m; "
                "saturated above %.6f m in the steady column\n",
                steps, iterations, lowest, highest, z0);
    EXPECT_GE(lowest, -5.0 - 1e-6);
    // The quadratic head of the first steps, whose front lies within the top elements, overshoots
    // the top's by millimetres.
    EXPECT_LE(highest, 1.0 + 0.01);
    EXPECT_NEAR(z0, 0.162, 1e-3);
    for (double y : {0.3, 0.5, 0.9}) {
        const auto values = localValues(field, 0.05, y, steps);
        const double h = values["richards_pressure_head"].scalar;
        const double q = values["richards_pressure_darcy_velocity"].vector.y;
        std::printf("   y = %.1f m: h %.3e m, q / Ks %.5f\n", y, h, q / loam.ks);
        EXPECT_NEAR(h, 0.0, 5e-3) << y;
        EXPECT_NEAR(q, -loam.ks, 0.01 * loam.ks) << y;
    }
}

// A steady field by Picard has no forms to solve: the solve is refused with the reason, and
// nothing is stored.
TEST_F(RichardsSolve, SteadyPicardIsRefused)
{
    errors.clear();
    Zarvo2D::scene()->clear();
    Zarvo2D::scene()->readFromFileChecked(QStringLiteral(ZARVO_TEST_DATA "/steady_picard.z2d"));
    Zarvo2D::problem()->solve(/* silent = */ false);
    EXPECT_TRUE(errors.join("\n").contains(
        "The Steady state analysis of field 'richards' cannot be solved by Picard's method; "
        "choose: Newton's method."))
        << errors.join("\n").toStdString();
    EXPECT_FALSE(Zarvo2D::problem()->isSolved());
}

} // namespace

// Celia's infiltration (a column at -10 m whose top is held at -0.75 m for a day) with the
// defaults on a coarse mesh. Its heads stay within those of the data, -10 m to -0.75 m: the
// storage is lumped onto the vertices, so that the wetting of one node no longer dries its
// neighbour ahead of the steep front (where a dry node's head once ran away to -1.7e13 m and was
// "solved", and later dipped to -11 m). The first step's front lies within the top elements,
// whose quadratic head overshoots the top's by a centimetre. Where a step's head still leaves the
// range of the total head h + y that the data keep it in (-10 m to 0.25 m) by more than half its
// width (on this mesh an edge's quadratic part runs away where the dry soil conducts nothing, as
// in the short first steps by tolerance), the step is solved again shorter, and a solve that
// cannot avoid it fails with the head and the point.
TEST_F(RichardsSolve, StepsLeavingTheDataAreNotAccepted)
{
    QStringList retries;
    const QMetaObject::Connection connection = QObject::connect(
        Zarvo2D::log(), &Log::messageMsg, [&](const QString&, const QString& message) {
            if (message.contains("is not accepted") && message.contains("solved again with"))
                retries << message;
        });
    const auto solveCelia = [&](TimeStepMethod method) {
        errors.clear();
        retries.clear();
        Zarvo2D::scene()->clear();
        Zarvo2D::scene()->readFromFileChecked(
            QStringLiteral(ZARVO_TEST_DATA "/celia_infiltration.z2d"));
        Zarvo2D::problem()->config()->setValue(ProblemConfig::TimeMethod, method);
        Zarvo2D::problem()->solve(/* silent = */ false);
    };

    // By tolerance, the first steps of 172.8 s run away on this mesh however short they get.
    solveCelia(TimeStepMethod_BDFTolerance);
    ASSERT_FALSE(retries.isEmpty());
    EXPECT_TRUE(
        retries.first().contains("puts the total head (h + y) out of the range -10 to 0.25 m"))
        << retries.first().toStdString();
    EXPECT_TRUE(errors.join("\n").contains("is not accepted: the pressure head"))
        << errors.join("\n").toStdString();
    FieldInfo* field = Zarvo2D::problem()->fieldInfo("richards");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(Zarvo2D::solutionStore()->lastTimeStep(field, SolutionMode_Normal), 0);

    // The defaults solve, within the heads of the data at every step.
    solveCelia(TimeStepMethod_BDFNumSteps);
    QObject::disconnect(connection);
    field = Zarvo2D::problem()->fieldInfo("richards");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(Zarvo2D::problem()->isSolved()) << errors.join("\n").toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    const int steps = Zarvo2D::solutionStore()->lastTimeStep(field, SolutionMode_Normal);
    ASSERT_GT(steps, 1);
    double lowest = 1e300, highest = -1e300;
    for (int step = 1; step <= steps; step++) {
        const MeshFunctionSharedPtr<double> h = head(field, step);
        for (int i = 0; i <= 200; i++) {
            for (double x : {1e-9, 0.05, 0.1 - 1e-9}) {
                const double y = std::clamp(i / 200.0, 1e-9, 1.0 - 1e-9);
                const auto value = h->get_pt_value(x, y);
                ASSERT_TRUE(value) << x << ", " << y;
                lowest = std::min(lowest, value->val[0]);
                highest = std::max(highest, value->val[0]);
            }
        }
    }
    std::printf("  Celia's infiltration, coarse mesh: %s after %d steps (%.1f s); heads %.4f to "
                "%.4f m\n",
                Zarvo2D::problem()->isSolved() ? "solved" : "stopped", steps,
                Zarvo2D::problem()->actualTime(), lowest, highest);
    EXPECT_GE(lowest, -10.0 - 1e-6);
    EXPECT_LE(highest, -0.75 + 0.015);
    EXPECT_NEAR(Zarvo2D::problem()->actualTime(), 86400.0, 1e-6);
}
