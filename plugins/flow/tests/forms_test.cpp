// The flow forms as a block's weak form registers them, evaluated on made-up point data: every
// Newton Jacobian row against central differences of its residual (planar and axisymmetric,
// steady and transient), the Newton residual against the linear forms it is the residual of,
// and the linear and Picard forms of a steady field computing the same matrix and right-hand
// side.
#include "app_environment.h"
#include "strip_scene.h"
#include "vosmek2d/bdf2.h"
#include "vosmek2d/block.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/weakform_zarvo.h"
#include "weakform/func.h"
#include "weakform/geom.h"
#include "weakform/matrix_form_vol.h"
#include "weakform/vector_form_vol.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>
#include <vector>

namespace
{

using Vosmek::Vosmek2D::Func;
using Vosmek::Vosmek2D::Geom;

constexpr int points = 5;
constexpr int components = 3;
/// The previous time levels the transient cases give (a BDF2 table).
constexpr int levels = 2;

/// A function of the point data: value and derivatives at the points, from a seed.
void fill(Func<double>& f, double seed)
{
    for (int k = 0; k < points; k++) {
        f.val[k] = std::sin(seed + 0.7 * k);
        f.dx[k] = std::cos(1.3 * seed + 0.4 * k);
        f.dy[k] = std::sin(0.6 * seed - 0.9 * k);
    }
}

struct Case {
    AnalysisType analysis;
    CoordinateType coordinate;
};

class FlowForms : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        previousCoordinate = Zarvo2D::problem()->config()->coordinateType();
        Zarvo2D::problem()->config()->setCoordinateType(GetParam().coordinate);
        scene = std::make_unique<StripScene>("flow", ZARVO_FLOW_TEST_PLUGIN, GetParam().analysis,
                                             1.0, 1.0, 1);
        scene->labels[0] = scene->makeMaterial("fluid", {{"flow_viscosity", 0.7},
                                                         {"flow_density", 1.3},
                                                         {"flow_force_x", 0.4},
                                                         {"flow_force_y", -0.2}});
        // An outlet keeps the pressure determined.
        scene->edges[2] = scene->makeBoundary("outlet", "flow_outlet", {});
        scene->linkScene();

        for (int k = 0; k < points; k++) {
            weights[k] = 0.1 + 0.05 * k;
            x[k] = 0.3 + 0.2 * k;
            y[k] = 0.1 * k;
        }
        geometry.x = x;
        geometry.y = y;
        for (int c = 0; c < components; c++)
            fill(iterate[c], 1.0 + c);
        fill(direction, 4.0);
        fill(test, 5.0);
    }
    void TearDown() override
    {
        geometry.x = geometry.y = nullptr;
        scene.reset();
        Zarvo2D::problem()->config()->setCoordinateType(previousCoordinate);
    }

    /// The block's weak form for the linearity, with a BDF2 table of two equal steps and the
    /// coefficients and previous levels in ext where the weak form puts them.
    WeakFormZarvo<double>* build(LinearityType linearity)
    {
        scene->field->setLinearityType(linearity);
        scene->problem()->createStructure();
        Block* block = scene->problem()->blocks().first();
        block->createBoundaryConditions();
        WeakFormZarvo<double>* wf = block->weakForm();
        wf->updateExtField();
        if (GetParam().analysis == AnalysisType_Transient)
            wf->bdf2Table()->setOrderAndPreviousSteps(2, {0.1, 0.1});
        const Offset offset = wf->offsetInfo(nullptr, scene->labels[0]);
        EXPECT_GE(offset.quant, 0);
        const double coefficients[] = {0.7, 1.3, 0.4, -0.2};
        const int size = std::max(offset.quant + 4, offset.prevSol + levels * components) + 1;
        ext.assign(size, nullptr);
        values.clear();
        for (int k = 0; k < size; k++)
            values.push_back(std::make_unique<Func<double>>(points, 1));
        for (int k = 0; k < size; k++) {
            fill(*values[k], 10.0 + k);
            ext[k] = values[k].get();
        }
        for (int m = 0; m < 4; m++)
            for (int k = 0; k < points; k++)
                values[offset.quant + m]->val[k] = coefficients[m];
        return wf;
    }

    /// The sum of the linear forms of row i at the iterate.
    double residual(const WeakFormZarvo<double>& wf, unsigned row, std::array<Func<double>, 3>& w)
    {
        std::array<Func<double>*, components> u_ext = {&w[0], &w[1], &w[2]};
        double sum = 0.0;
        for (auto* form : wf.get_vfvol())
            if (form->i == row)
                sum += form->value(points, weights, u_ext.data(), &test, &geometry, ext.data());
        return sum;
    }

    /// The sum of the bilinear forms of block (i, j) in the direction of the trial function.
    double matrix(const WeakFormZarvo<double>& wf, unsigned row, unsigned column,
                  Func<double>& trial)
    {
        std::array<Func<double>*, components> u_ext = {&iterate[0], &iterate[1], &iterate[2]};
        double sum = 0.0;
        for (auto* form : wf.get_mfvol())
            if (form->i == row && form->j == column)
                sum += form->value(points, weights, u_ext.data(), &trial, &test, &geometry,
                                   ext.data());
        return sum;
    }

    std::unique_ptr<StripScene> scene;
    CoordinateType previousCoordinate = CoordinateType_Planar;
    double weights[points];
    double x[points];
    double y[points];
    Geom<double> geometry;
    std::array<Func<double>, components> iterate{Func<double>(points, 1), Func<double>(points, 1),
                                                 Func<double>(points, 1)};
    Func<double> direction{points, 1};
    Func<double> test{points, 1};
    std::vector<std::unique_ptr<Func<double>>> values;
    std::vector<Func<double>*> ext;
};

// Each Newton Jacobian block (i, j) is the derivative of row i's residual by component j: central
// differences (exact for a residual at most quadratic in the iterate, up to round-off) agree to
// 1e-7, blocks without forms included.
TEST_P(FlowForms, NewtonJacobianIsTheDerivativeOfTheResidual)
{
    const WeakFormZarvo<double>& wf = *build(LinearityType_Newton);
    const double step = 1e-3;
    for (unsigned i = 0; i < components; i++)
        for (unsigned j = 0; j < components; j++) {
            SCOPED_TRACE(testing::Message() << "block " << i + 1 << ", " << j + 1);
            std::array<Func<double>, components> plus = iterate, minus = iterate;
            for (int k = 0; k < points; k++) {
                plus[j].val[k] += step * direction.val[k];
                plus[j].dx[k] += step * direction.dx[k];
                plus[j].dy[k] += step * direction.dy[k];
                minus[j].val[k] -= step * direction.val[k];
                minus[j].dx[k] -= step * direction.dx[k];
                minus[j].dy[k] -= step * direction.dy[k];
            }
            const double difference =
                (residual(wf, i, plus) - residual(wf, i, minus)) / (2.0 * step);
            const double jacobian = matrix(wf, i, j, direction);
            EXPECT_NEAR(jacobian, difference, 1e-7 * std::max(1.0, std::abs(jacobian)));
        }
}

// Without convection (density 0) the Newton residual is the linear (Stokes) operator at the
// iterate less its right-hand side, time terms included: the signs of the force and history
// terms agree.
TEST_P(FlowForms, NewtonResidualIsTheLinearOperatorLessItsRightHandSide)
{
    const auto stokes = [&](LinearityType linearity) {
        WeakFormZarvo<double>* wf = build(linearity);
        const Offset offset = wf->offsetInfo(nullptr, scene->labels[0]);
        for (int k = 0; k < points; k++)
            values[offset.quant + 1]->val[k] = 0.0;
        return wf;
    };
    std::array<double, components> newton{};
    const WeakFormZarvo<double>& nwf = *stokes(LinearityType_Newton);
    for (unsigned i = 0; i < components; i++)
        newton[i] = residual(nwf, i, iterate);
    const WeakFormZarvo<double>& lwf = *stokes(LinearityType_Picard);
    for (unsigned i = 0; i < components; i++) {
        double operatorMinusRhs = -residual(lwf, i, iterate);
        for (unsigned j = 0; j < components; j++)
            operatorMinusRhs += matrix(lwf, i, j, iterate[j]);
        EXPECT_NEAR(newton[i], operatorMinusRhs, 1e-12) << "row " << i + 1;
    }
}

// The linear and Picard forms share the Stokes operator and the right-hand side and differ only in
// the velocity blocks by a convection: the Picard iteration convects by its iterate (the Oseen
// fixed point) in every analysis, the transient linear step by its extrapolated velocity, the
// steady linear field not at all (Stokes flow).
TEST_P(FlowForms, LinearAndPicardDifferOnlyByTheOseenConvection)
{
    std::array<std::array<double, components>, components> picard{}, linear{};
    std::array<double, components> picardRhs{}, linearRhs{};
    for (auto [linearity, blocks, rhs] : {std::tuple{LinearityType_Picard, &picard, &picardRhs},
                                          std::tuple{LinearityType_Linear, &linear, &linearRhs}}) {
        const WeakFormZarvo<double>& wf = *build(linearity);
        for (unsigned i = 0; i < components; i++) {
            (*rhs)[i] = residual(wf, i, iterate);
            for (unsigned j = 0; j < components; j++)
                (*blocks)[i][j] = matrix(wf, i, j, direction);
        }
    }
    for (unsigned i = 0; i < components; i++) {
        EXPECT_EQ(linearRhs[i], picardRhs[i]) << "row " << i + 1;
        for (unsigned j = 0; j < components; j++) {
            SCOPED_TRACE(testing::Message() << "block " << i + 1 << ", " << j + 1);
            if (i == j && i != 2)
                EXPECT_GT(std::abs(linear[i][j] - picard[i][j]), 1e-3);
            else
                EXPECT_EQ(linear[i][j], picard[i][j]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Analyses, FlowForms,
    ::testing::Values(Case{AnalysisType_SteadyState, CoordinateType_Planar},
                      Case{AnalysisType_SteadyState, CoordinateType_Axisymmetric},
                      Case{AnalysisType_Transient, CoordinateType_Planar},
                      Case{AnalysisType_Transient, CoordinateType_Axisymmetric}),
    [](const ::testing::TestParamInfo<Case>& info) {
        return std::string(info.param.analysis == AnalysisType_SteadyState ? "Steady"
                                                                           : "Transient") +
               (info.param.coordinate == CoordinateType_Planar ? "Planar" : "Axisymmetric");
    });

} // namespace
