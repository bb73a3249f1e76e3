// The edge integral calculator against lengths and fluxes worked out by hand: which edges a list
// of markers selects, the half weight of every element side, the outer normal, sources on meshes
// refined differently, and the independence of the thread count.
#include "common/surface_integral_calculator.h"
#include "formula_solution.h"
#include "function/constant_solution.h"
#include "mesh_builder.h"
#include "thread_count.h"
#include "weakform/func.h"
#include "weakform/geom.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Vosmek::Vosmek2D;
using namespace Vosmek::Vosmek2D::PostProcessing;
using Vosmek::Ord;

namespace
{

/// Length (0), the flux of (x, y) through the side's outer normal (1), the integral of the
/// product of the first two sources (2).
class EdgeIntegrals : public SurfaceIntegralCalculator<double>
{
public:
    explicit EdgeIntegrals(std::vector<MeshFunctionSharedPtr<double>> sources)
        : SurfaceIntegralCalculator<double>(std::move(sources), 3)
    {
    }
    void integrand(int n, const double* wt, Func<double>** fns, Geom<double>* e,
                   double* result) const override
    {
        for (int i = 0; i < n; ++i) {
            result[0] += wt[i];
            result[1] += wt[i] * (e->x[i] * e->nx[i] + e->y[i] * e->ny[i]);
            // The normal is the tangent turned clockwise.
            EXPECT_NEAR(e->nx[i], e->ty[i], 1e-14);
            EXPECT_NEAR(e->ny[i], -e->tx[i], 1e-14);
            if (sources.size() > 1)
                result[2] += wt[i] * fns[0]->val[i] * fns[1]->val[i];
        }
    }
    void integration_order(Func<Ord>**, Ord* result) const override
    {
        for (int k = 0; k < 3; k++)
            result[k] = Ord(10);
    }
};

using Result = std::unique_ptr<double, decltype(&std::free)>;

/// [0, 2] x [0, 1] as two unit squares (a quadrilateral, and two triangles on the right), the
/// sides marked "bottom", "right", "top", "left" and the line x = 1 between them "middle".
MeshSharedPtr twoSquares()
{
    MeshSharedPtr mesh =
        Testing::build_marked_mesh({{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}},
                                   {{0, 1, 4, 3}, {1, 2, 5}, {1, 5, 4}}, {}, [](int p1, int p2) {
                                       if (p1 == 0 && p2 == 3)
                                           return "left";
                                       if (p1 == 2 && p2 == 5)
                                           return "right";
                                       return p2 <= 2 ? "bottom" : "top";
                                   });
    Node* middle = mesh->peek_edge_node(1, 4);
    middle->marker = mesh->get_boundary_markers_conversion().insert_marker("middle");
    return mesh;
}

TEST(SurfaceIntegralCalculator, MarkersSelectEdgesAndEverySideWeighsHalf)
{
    const MeshSharedPtr mesh = twoSquares();
    auto one = std::make_shared<ConstantSolution<double>>(mesh, 1.0);
    struct Case {
        std::vector<std::string> markers;
        double length;
        double flux;
    };
    // The flux of (x, y) out of a closed boundary is twice the area it encloses; through the
    // middle from the left square it is 1, from the right -1.
    const Case cases[] = {
        {{}, 0.0, 0.0},
        {{"unknown"}, 0.0, 0.0},
        {{"left"}, 1.0, 0.0},
        {{"right", "unknown"}, 1.0, 2.0},
        {{"bottom"}, 2.0, 0.0},
        {{"middle"}, 2.0, 0.0},
        {{"left", "bottom", "right", "top"}, 6.0, 4.0},
        // Every side of every element: the two perimeters and both sides of the diagonal.
        {{VOSMEK_ANY}, 8.0 + 2.0 * std::sqrt(2.0), 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.markers.size() << " markers, length " << c.length);
        const Result r(EdgeIntegrals({one}).calculate(c.markers), &std::free);
        EXPECT_NEAR(r.get()[0], c.length, 1e-13);
        EXPECT_NEAR(r.get()[1], c.flux, 1e-13);
    }
}

// Sources on the mesh and on a copy refined twice: the parts of the coarse elements' edges are
// integrated once each, and the elements inside the coarse ones contribute nothing.
TEST(SurfaceIntegralCalculator, SourcesOnDifferentlyRefinedMeshes)
{
    const MeshSharedPtr coarse = twoSquares();
    auto fine = std::make_shared<Mesh>();
    fine->copy(coarse);
    fine->refine_all_elements();
    fine->refine_all_elements();
    auto x = std::make_shared<Testing::GradientFormula<4>>(
        coarse, [](double x, double, double& v, double& dx, double& dy) {
            v = x;
            dx = 1;
            dy = 0;
        });
    auto y2 = std::make_shared<Testing::GradientFormula<4>>(
        fine, [](double, double y, double& v, double& dx, double& dy) {
            v = y * y;
            dx = 0;
            dy = 2 * y;
        });
    for (const auto& sources : {std::vector<MeshFunctionSharedPtr<double>>{x, y2},
                                std::vector<MeshFunctionSharedPtr<double>>{y2, x}}) {
        // Along the right side x = 2: the integral of 2 y^2 over [0, 1]; along the top y = 1 the
        // integral of x over [0, 2].
        const Result right(EdgeIntegrals(sources).calculate("right"), &std::free);
        EXPECT_NEAR(right.get()[0], 1.0, 1e-13);
        EXPECT_NEAR(right.get()[2], 2.0 / 3.0, 1e-13);
        const Result top(EdgeIntegrals(sources).calculate("top"), &std::free);
        EXPECT_NEAR(top.get()[0], 2.0, 1e-13);
        EXPECT_NEAR(top.get()[2], 2.0, 1e-13);
    }
}

TEST(SurfaceIntegralCalculator, ResultDoesNotDependOnTheThreadCount)
{
    MeshSharedPtr mesh = twoSquares();
    for (int k = 0; k < 3; k++)
        mesh->refine_all_elements();
    auto wave = std::make_shared<Testing::GradientFormula<8>>(
        mesh, [](double x, double y, double& v, double& dx, double& dy) {
            v = std::sin(3 * x) * std::exp(y);
            dx = 3 * std::cos(3 * x) * std::exp(y);
            dy = v;
        });
    std::vector<double> results;
    for (int threads : {1, 4}) {
        Testing::ScopedThreadCount count(threads);
        const Result r(EdgeIntegrals({wave, wave}).calculate(VOSMEK_ANY), &std::free);
        results.push_back(r.get()[2]);
    }
    EXPECT_NEAR(results[0], results[1], 1e-12 * std::abs(results[0]));
}

} // namespace
