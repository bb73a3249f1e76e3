// hp-adaptivity of an elasticity field at the re-entrant corner of an L-shaped bracket, through
// problem files and the solve road: the energy error falls below 1e-3 with fewer DOFs than a
// uniform mesh at p = 2 that still misses it.
//
// The errors are measured in the energy norm against the reference solution of the last
// adaptivity step, whose own error is far below the errors measured. An adaptivity step shows the
// projection of its reference solution, measured against the last reference directly (their
// meshes refine one initial mesh). The uniform mesh is another mesh, but its solution is the
// Galerkin one of a bracket held by zero displacements and loaded by tractions only, so the
// square of its error is a(u, u) - a(u_h, u_h), with a(u, u) that of the last reference.
#include "adapt/error_calculator.h"
#include "solved_problem.h"
#include "util/log.h"
#include "weakform/func.h"
#include "weakform/geom.h"
#include "weakform/norm_form_vol.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace Vosmek::Vosmek2D;

constexpr double E = 2.1e11, nu = 0.3;
constexpr double lambda = E * nu / ((1 + nu) * (1 - 2 * nu)), mu = E / (2 * (1 + nu));

/// The plane-strain energy a(w, w) = int lambda (div w)^2 + 2 mu eps(w) : eps(w) of the bracket's
/// one material, as one form of the pair of components (u, v) = (w_x, w_y): the engine adds up
/// the absolute values of its forms, so the energy is not split into blocks of either sign.
class StrainEnergyForm : public NormFormVol<double>
{
public:
    StrainEnergyForm() : NormFormVol<double>(0, 1) {}

    double value(int n, double* wt, Func<double>* u, Func<double>* v, Geom<double>*) const override
    {
        double sum = 0.0;
        for (int k = 0; k < n; ++k) {
            const double divergence = u->dx[k] + v->dy[k], shear = u->dy[k] + v->dx[k];
            sum +=
                wt[k] * (lambda * divergence * divergence +
                         2 * mu * (u->dx[k] * u->dx[k] + v->dy[k] * v->dy[k]) + mu * shear * shear);
        }
        return sum;
    }
};

class ElasticityAdaptivity : public SolvedProblem
{
protected:
    MultiArray<double> stored(int step, SolutionMode mode = SolutionMode_Normal)
    {
        return Zarvo2D::solutionStore()->multiArray(FieldSolutionID(field, 0, step, mode));
    }
    static int dofs(const MultiArray<double>& solution)
    {
        return Space<double>::get_num_dofs(solution.spaces());
    }

    /// The energy of the difference of the two solutions and that of the second.
    static std::pair<double, double> energies(const MultiArray<double>& solution,
                                              const MultiArray<double>& reference)
    {
        StrainEnergyForm form;
        ErrorCalculator<double> calculator(ErrorAbsolute);
        calculator.add_error_form(&form);
        calculator.calculate_errors(solution.solutions(), reference.solutions(), false);
        return {calculator.get_total_error_squared(), calculator.get_total_norm_squared()};
    }
};

TEST_F(ElasticityAdaptivity, HpBeatsUniformP2AtAReEntrantCorner)
{
    ASSERT_NE(solve("bracket_hp.z2d", "elasticity"), nullptr);
    const int last = Zarvo2D::solutionStore()->lastAdaptiveStep(field, SolutionMode_Normal, 0);
    ASSERT_GT(last, 2);
    const MultiArray<double> reference = stored(last, SolutionMode_Reference);
    const double exact = energies(reference, reference).second;
    // The references are Galerkin solutions on spaces that grow step by step: the energy of the
    // last one differs from that of the one before by about the square of the latter's error.
    const MultiArray<double> before = stored(last - 1, SolutionMode_Reference);
    const double referenceError = std::sqrt((exact - energies(before, before).second) / exact);
    std::printf("  reference: %d DOFs, a(u, u) = %.12e, the one before %.3e off\n", dofs(reference),
                exact, referenceError);
    EXPECT_LT(referenceError, 3e-4);

    int hpDofs = -1;
    for (int step = 0; step < last && hpDofs < 0; step++) {
        const MultiArray<double> solution = stored(step);
        const double error = std::sqrt(energies(solution, reference).first / exact);
        std::printf("  hp step %d: %d DOFs, energy error %.3e\n", step, dofs(solution), error);
        if (error < 1e-3)
            hpDofs = dofs(solution);
    }
    ASSERT_GT(hpDofs, 0) << "hp-adaptivity did not reach 1e-3";

    ASSERT_NE(solve("bracket_uniform.z2d", "elasticity"), nullptr);
    const MultiArray<double> uniform = stored(0);
    const double error = std::sqrt((exact - energies(uniform, uniform).second) / exact);
    std::printf("  uniform p = 2: %d DOFs, energy error %.3e\n", dofs(uniform), error);
    EXPECT_GT(dofs(uniform), hpDofs);
    EXPECT_GT(error, 1e-3);
}

/// A case of the loads in the coordinates: the problem file, its coordinate type and the
/// adaptivity type.
struct CoordinateLoad {
    const char* file;
    bool axisymmetric;
    AdaptivityType type;
};

class CoordinateLoads : public ElasticityAdaptivity,
                        public ::testing::WithParamInterface<CoordinateLoad>
{
};

// Loads and displacements given as expressions in the coordinates are evaluated on every adapted
// mesh and space: h-, p- and hp-adaptivity go past their second step, and the error against the
// closed form falls as the estimate says.
TEST_P(CoordinateLoads, AdaptOnEveryStep)
{
    const CoordinateLoad c = GetParam();
    ASSERT_NE(solve(c.file, "elasticity", [&](FieldInfo* f) { f->setAdaptivityType(c.type); }),
              nullptr);
    ASSERT_TRUE(errors.isEmpty());

    // Planar: u = A (y - y^3); about the axis: u_r = r A (z - z^3). No second component.
    const double A = 1e6 / (6 * mu);
    const bool axisymmetric = c.axisymmetric;
    const std::vector<Formula::Fn> exact = {
        [=](double x, double y, double& value, double& dx, double& dy) {
            const double g = A * (y - y * y * y), dg = A * (1 - 3 * y * y);
            value = axisymmetric ? x * g : g;
            dx = axisymmetric ? g : 0.0;
            dy = axisymmetric ? x * dg : dg;
        },
        [](double, double, double& value, double& dx, double& dy) { value = dx = dy = 0.0; }};

    const int last = lastAdaptivityStep();
    ASSERT_GE(last, 1);
    for (int step = 0; step <= last; step++)
        std::printf("  %s %s step %d: %d DOFs, estimate %.3e %%, true error %.3e %%\n", c.file,
                    adaptivityTypeToStringKey(c.type).toStdString().c_str(), step,
                    dofs(stored(step)), estimatedError(step), trueErrorPercent(step, exact));
    const double first = trueErrorPercent(0, exact);
    const double error = trueErrorPercent(last, exact);
    EXPECT_GT(first, 0.1);
    EXPECT_LT(error, 0.3 * first);
    // The estimate is the error of the solution shown, to within a factor of a few (or both are
    // round-off where the space holds the cubic).
    EXPECT_LT(estimatedError(last), std::max(3.0 * error, 1e-6));
    EXPECT_LT(error, std::max(3.0 * estimatedError(last), 1e-6));
}

INSTANTIATE_TEST_SUITE_P(
    Loads, CoordinateLoads,
    ::testing::Values(CoordinateLoad{"shear_force_in_y.z2d", false, AdaptivityType_H},
                      CoordinateLoad{"shear_force_in_y.z2d", false, AdaptivityType_P},
                      CoordinateLoad{"shear_force_in_y.z2d", false, AdaptivityType_HP},
                      CoordinateLoad{"shear_force_axisymmetric.z2d", true, AdaptivityType_H},
                      CoordinateLoad{"shear_force_axisymmetric.z2d", true, AdaptivityType_P},
                      CoordinateLoad{"shear_force_axisymmetric.z2d", true, AdaptivityType_HP}),
    [](const ::testing::TestParamInfo<CoordinateLoad>& info) {
        return std::string(info.param.axisymmetric ? "axisymmetric_" : "planar_") +
               (info.param.type == AdaptivityType_H   ? "h"
                : info.param.type == AdaptivityType_P ? "p"
                                                      : "hp");
    });

// The clamped cantilever with hp-adaptivity chosen and every other setting at its default (10
// steps, a tolerance of 1 %), and with a tolerance ten times finer: adaptivity refines (the
// clamp's corners are singular) until the estimate is below the tolerance, and the tip
// deflection comes out as the closed form gives it.
TEST_F(ElasticityAdaptivity, CantileverFromTheDefaultsRefinesToTheTolerance)
{
    constexpr double L = 1.0, D = 0.2, P = 1e5, I = D * D * D / 12;
    constexpr double Ep = E / (1 - nu * nu), nup = nu / (1 - nu);
    const double tip = -P * ((4 + 5 * nup) * D * D * L / 4 + 2 * L * L * L) / (6 * Ep * I);
    const auto deflection = [&](int step) {
        return stored(step).solutions().at(1)->get_pt_value(L - 1e-9, 0)->val[0];
    };
    for (const double tolerance : {1.0, 0.1}) {
        SCOPED_TRACE(tolerance);
        ASSERT_NE(solve("cantilever_adaptive.z2d", "elasticity",
                        [&](FieldInfo* f) {
                            if (tolerance != 1.0)
                                f->setValue(FieldInfo::AdaptivityTolerance, tolerance);
                        }),
                  nullptr);
        ASSERT_EQ(field->value(FieldInfo::AdaptivityTolerance).toDouble(), tolerance);
        const int last = lastAdaptivityStep();
        for (int step = 0; step <= last; step++)
            std::printf("  cantilever to %g %%, step %d: %d DOFs, estimate %.3e %%, tip "
                        "deflection %.6e m (%.3e off)\n",
                        tolerance, step, dofs(stored(step)), estimatedError(step), deflection(step),
                        deflection(step) / tip - 1);
        ASSERT_GE(last, 1);
        ASSERT_LT(last, field->value(FieldInfo::AdaptivitySteps).toInt() - 1);
        EXPECT_GE(estimatedError(last - 1), tolerance);
        EXPECT_LT(estimatedError(last), tolerance);
        // The clamp holds the whole root where the closed form holds its centre line: the beam
        // is a little stiffer (by 0.8 % at L = 5 D).
        EXPECT_NEAR(deflection(last), tip, 1.5e-2 * std::abs(tip));
    }
}

/// The case of a p- or hp-adaptive run: the kind, the start order and the tolerance.
struct ConvergenceCase {
    AdaptivityType type;
    int order;
    double tolerance;
};

// The cantilever whose displacement is a cubic (order 3 holds it): p-adaptivity from orders 1 and
// 2 and hp-adaptivity from order 2 reach it to round-off, with a tolerance far below the
// defaults', and p-adaptivity with the defaults reaches their tolerance. Both displacement
// components count as one vector, and the neighbours of a raised element are raised with it, so
// that their common edges, which take the smaller order, rise too: p-adaptivity from order 1
// stalled at 394 DOFs and an estimate of 68 % with the tip 67 % low (the bubbles of a few
// elements at order 10 behind edges at order 1), from order 2 at 0.068 %, and hp at 0.0129 %.
TEST_F(ElasticityAdaptivity, CubicCantileverReachesItsExactField)
{
    constexpr double L = 1.0, c = 0.1, P = 1e5, I = 8 * c * c * c / 12, Ep = E / (1 - nu * nu);
    const double tip = P * L * L * L / (3 * Ep * I);
    for (const ConvergenceCase k :
         {ConvergenceCase{AdaptivityType_P, 1, 1e-4}, ConvergenceCase{AdaptivityType_P, 2, 1e-4},
          ConvergenceCase{AdaptivityType_HP, 2, 1e-4}, ConvergenceCase{AdaptivityType_P, 1, 1.0}}) {
        const std::string kind = adaptivityTypeToStringKey(k.type).toStdString();
        SCOPED_TRACE(kind + " from order " + std::to_string(k.order) + " to " +
                     std::to_string(k.tolerance) + " %");
        ASSERT_NE(solve("cantilever_cubic.z2d", "elasticity",
                        [&](FieldInfo* f) {
                            f->setAdaptivityType(k.type);
                            f->setValue(FieldInfo::SpacePolynomialOrder, k.order);
                            f->setValue(FieldInfo::AdaptivityTolerance, k.tolerance);
                        }),
                  nullptr);
        const int last = lastAdaptivityStep();
        const auto deflection = [&](int step) {
            return stored(step).solutions().at(1)->get_pt_value(1e-9, 0)->val[0];
        };
        for (int step = 0; step <= last; step++)
            std::printf("  %s from order %d to %g %%, step %d: %d DOFs, estimate %.3e %%, tip "
                        "%.3e off\n",
                        kind.c_str(), k.order, k.tolerance, step, dofs(stored(step)),
                        estimatedError(step), deflection(step) / tip - 1);
        ASSERT_LT(last, field->value(FieldInfo::AdaptivitySteps).toInt() - 1);
        EXPECT_LT(estimatedError(last), k.tolerance);
        if (k.tolerance < 1.0)
            EXPECT_NEAR(deflection(last), tip, 1e-6 * tip);
    }
}

// The unit square clamped on one edge and pulled on the other, on its two triangles from order
// 1: p-adaptivity goes on until it has the accuracy of order 10 on both (the clamp's corners are
// singular, so the tolerance of 1 % lies beyond it), then stops and says that the order limit is
// reached. It stopped at 112 DOFs, 14 % off. Started at order 10, it estimates what
// hp-adaptivity estimates on that space and stops at once; its reference, which could not raise
// the orders, estimated 0.
TEST_F(ElasticityAdaptivity, PulledSquareRisesToTheHighestOrder)
{
    QStringList warnings;
    const QMetaObject::Connection connection =
        QObject::connect(Zarvo2D::log(), &Log::warningMsg,
                         [&](const QString&, const QString& text) { warnings << text; });
    const auto pull = [&](int step) {
        return stored(step).solutions().at(0)->get_pt_value(1 - 1e-9, 0.5)->val[0];
    };
    std::map<std::pair<int, int>, double> firstEstimates, lastPulls;
    std::map<std::pair<int, int>, int> lastDofs;
    for (const ConvergenceCase k :
         {ConvergenceCase{AdaptivityType_HP, 10, 1.0}, ConvergenceCase{AdaptivityType_P, 10, 1.0},
          ConvergenceCase{AdaptivityType_P, 1, 1.0}}) {
        const std::string kind = adaptivityTypeToStringKey(k.type).toStdString();
        SCOPED_TRACE(kind + " from order " + std::to_string(k.order));
        warnings.clear();
        ASSERT_NE(solve("square_pulled.z2d", "elasticity",
                        [&](FieldInfo* f) {
                            f->setAdaptivityType(k.type);
                            f->setValue(FieldInfo::SpacePolynomialOrder, k.order);
                            f->setValue(FieldInfo::AdaptivitySteps, k.order == 1 ? 30 : 2);
                        }),
                  nullptr);
        const int last = lastAdaptivityStep();
        for (int step = 0; step <= last; step++)
            std::printf("  %s from order %d, step %d: %d DOFs, estimate %.3e %%, pull %.9e m\n",
                        kind.c_str(), k.order, step, dofs(stored(step)), estimatedError(step),
                        pull(step));
        firstEstimates[{k.type, k.order}] = estimatedError(0);
        lastPulls[{k.type, k.order}] = pull(last);
        lastDofs[{k.type, k.order}] = dofs(stored(last));
        if (k.type == AdaptivityType_HP)
            continue;
        EXPECT_GT(estimatedError(last), k.tolerance);
        EXPECT_TRUE(warnings.join("\n").contains("highest polynomial order"))
            << warnings.join("\n").toStdString();
        if (k.order == 10) {
            EXPECT_EQ(last, 0);
            const double hp = firstEstimates[{AdaptivityType_HP, 10}];
            EXPECT_NEAR(estimatedError(0), hp, 1e-9 * hp);
        } else {
            // Both elements at order 10: the space of the run from order 10.
            EXPECT_EQ(dofs(stored(last)), (lastDofs[{AdaptivityType_P, 10}]));
            const double fromOrder10 = lastPulls[{AdaptivityType_P, 10}];
            EXPECT_NEAR(pull(last), fromOrder10, 1e-9 * fromOrder10);
        }
    }
    QObject::disconnect(connection);
}

} // namespace
