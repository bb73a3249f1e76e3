#include "common/api.h"
#include "common/exceptions.h"
#include "exception_message.h"
#include "formula_solution.h"
#include "function/constant_solution.h"
#include "function/solution.h"
#include "mesh_builder.h"
#include "space/space_l2.h"
#include "temp_file.h"
#include "thread_count.h"
#include "views/linearizer_multidimensional.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <omp.h>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace Vosmek::Vosmek2D::Views
{
namespace
{

using Testing::build_mesh;
using ScalarLinearizer = LinearizerMultidimensional<ScalarLinearizerDataDimensions>;
using VectorLinearizer = LinearizerMultidimensional<VectorLinearizerDataDimensions>;
using Formula = std::function<double(double, double)>;

MeshFunctionSharedPtr<double> formula(const MeshSharedPtr& mesh, Formula f, Formula dx = nullptr,
                                      Formula dy = nullptr)
{
    // A formula of the physical coordinates with the derivatives a test gives (else 0).
    return std::make_shared<Testing::GradientFormula<10>>(
        mesh, [f, dx, dy](double x, double y, double& value, double& ddx, double& ddy) {
            value = f(x, y);
            ddx = dx ? dx(x, y) : 0.0;
            ddy = dy ? dy(x, y) : 0.0;
        });
}

LinearizationCriterion fixed(int level)
{
    return LinearizationCriterion(level);
}

LinearizationCriterion adaptive(double tolerance)
{
    LinearizationCriterion c(0);
    c.adaptive = true;
    c.tolerance = tolerance;
    return c;
}

template <typename Linearizer>
std::vector<typename Linearizer::vertex_t> vertices_of(const Linearizer& lin)
{
    std::vector<typename Linearizer::vertex_t> result;
    for (auto it = lin.vertices_begin(); !it.at_end; it.advance())
        result.push_back(it.item());
    return result;
}

std::vector<ScalarLinearizer::triangle_t> triangles_of(const ScalarLinearizer& lin)
{
    std::vector<ScalarLinearizer::triangle_t> result;
    for (auto it = lin.triangles_begin(); !it.at_end; it.advance())
        result.push_back(it.item());
    return result;
}

using Vosmek::Vosmek2D::Testing::message_of;

using Testing::read_file;
using Testing::TempFile;

MeshSharedPtr unit_triangle()
{
    return build_mesh({{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}});
}

MeshSharedPtr unit_square()
{
    return build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2, 3}});
}

using Testing::two_triangles;

/// [0, 1] x [0, height] cut into `columns` x `rows` quadrilaterals.
MeshSharedPtr quad_grid(int columns, int rows, double height = 1.0)
{
    std::vector<std::array<double, 2>> vertices;
    for (int j = 0; j <= rows; j++)
        for (int i = 0; i <= columns; i++)
            vertices.push_back({double(i) / columns, height * j / rows});
    std::vector<std::vector<int>> elements;
    for (int j = 0; j < rows; j++)
        for (int i = 0; i < columns; i++) {
            const int v = j * (columns + 1) + i;
            elements.push_back({v, v + 1, v + columns + 2, v + columns + 1});
        }
    return build_mesh(vertices, elements);
}

const Formula positive_linear = [](double x, double y) { return 1 + x + 2 * y; };

// --- fixed refinement ---------------------------------------------------------------------------

struct FixedCase {
    const char* name;
    bool quad;
    int level;
    int vertices, triangles, edges;
};

class FixedRefinement : public ::testing::TestWithParam<FixedCase>
{
};

TEST_P(FixedRefinement, CountsOfOneElement)
{
    const FixedCase& c = GetParam();
    ScalarLinearizer lin(DisplayOutput);
    lin.set_refinement_criterion(fixed(c.level));
    lin.process_solution(formula(c.quad ? unit_square() : unit_triangle(), positive_linear));
    EXPECT_EQ(lin.get_vertex_count(), c.vertices);
    EXPECT_EQ(lin.get_triangle_count(), c.triangles);
    EXPECT_EQ(lin.get_edge_count(), c.edges);

    // Each vertex carries the function's value; every triangle has the element's marker.
    for (const auto& v : vertices_of(lin))
        EXPECT_NEAR(v[2], positive_linear(v[0], v[1]), 1e-13);
    for (auto it = lin.triangles_begin(); !it.at_end; it.advance())
        EXPECT_EQ(it.item_marker(), unit_square()->get_element(0)->marker);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, FixedRefinement,
    ::testing::Values(
        // Level 0 draws the element itself: no midpoints.
        FixedCase{"triangle_level_0", false, 0, 3, 1, 3},
        FixedCase{"quad_level_0", true, 0, 4, 2, 4},
        // Level 1 halves every edge (each drawn as two segments); a quadrilateral is cut into
        // quarters (nine vertices), never into halves (six).
        FixedCase{"triangle_level_1", false, 1, 6, 4, 6},
        FixedCase{"quad_level_1", true, 1, 9, 8, 8},
        // Level 2: the triangle has 15 grid points, the quadrilateral 5 x 5.
        FixedCase{"triangle_level_2", false, 2, 15, 16, 12},
        FixedCase{"quad_level_2", true, 2, 25, 32, 16},
        // Refinement stops at level 6 whatever the criterion asks.
        FixedCase{"triangle_level_9", false, 9, 65 * 66 / 2, 4096, 3 * 64}),
    [](const auto& info) { return std::string(info.param.name); });

struct DiagonalCase {
    std::array<double, 4> values;
    std::array<std::array<int, 3>, 2> triangles;
};

class QuadDiagonal : public ::testing::TestWithParam<DiagonalCase>
{
};

TEST_P(QuadDiagonal, AvoidsTheLargestVertex)
{
    // The bilinear function with the given values at the corners of the unit square.
    const auto values = GetParam().values;
    Formula f = [values](double x, double y) {
        return values[0] * (1 - x) * (1 - y) + values[1] * x * (1 - y) + values[2] * x * y +
               values[3] * (1 - x) * y;
    };
    ScalarLinearizer lin(FileOutput);
    lin.set_refinement_criterion(fixed(0));
    lin.process_solution(formula(unit_square(), f));
    // The element's vertices are created first, in element order: index k is vertex k.
    std::vector<std::array<int, 3>> triangles;
    for (auto it = lin.triangle_indices_begin(); !it.at_end; it.advance())
        triangles.push_back(it.item());
    ASSERT_EQ(triangles.size(), 2u);
    EXPECT_EQ(triangles[0], GetParam().triangles[0]);
    EXPECT_EQ(triangles[1], GetParam().triangles[1]);
}

INSTANTIATE_TEST_SUITE_P(Values, QuadDiagonal,
                         ::testing::Values(
                             // Largest at vertex 1: the diagonal from vertex 0 to vertex 2.
                             DiagonalCase{{0, 1, 0, 0}, {{{0, 1, 2}, {2, 3, 0}}}},
                             // Largest at vertex 0: the diagonal from vertex 1 to vertex 3.
                             DiagonalCase{{1, 0, 0, 0}, {{{3, 0, 1}, {1, 2, 3}}}},
                             // Largest at vertex 3 and a tie at 0 and 1 (the later one wins).
                             DiagonalCase{{0.5, 0.5, 0, 1}, {{{0, 1, 2}, {2, 3, 0}}}}));

// --- adaptive refinement ------------------------------------------------------------------------

struct SplitCase {
    const char* name;
    Formula f;
    std::set<double> xs, ys; // the coordinates the vertices use
};

class AdaptiveSplit : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(AdaptiveSplit, CutsAcrossTheDirectionOfChange)
{
    // On [-1, 1]^2 the vertex values are 1 (or 2) and the midpoints of the edges along which the
    // function changes are off by the largest possible amount; the halves' own midpoints are
    // within a tolerance of 0.2.
    const SplitCase& c = GetParam();
    auto mesh = build_mesh({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, {{0, 1, 2, 3}});
    ScalarLinearizer lin(DisplayOutput);
    lin.set_refinement_criterion(adaptive(0.2));
    lin.process_solution(formula(mesh, c.f));
    std::set<double> xs, ys;
    for (const auto& v : vertices_of(lin)) {
        xs.insert(v[0]);
        ys.insert(v[1]);
    }
    EXPECT_EQ(xs, c.xs);
    EXPECT_EQ(ys, c.ys);
}

INSTANTIATE_TEST_SUITE_P(
    Functions, AdaptiveSplit,
    ::testing::Values(
        // Changes along y only: a lower and an upper half.
        SplitCase{"y_squared", [](double, double y) { return y * y; }, {-1, 1}, {-1, 0, 1}},
        // Changes along x only: a left and a right half.
        SplitCase{"x_squared", [](double x, double) { return x * x; }, {-1, 0, 1}, {-1, 1}},
        // Changes alike in both: quarters.
        SplitCase{"both", [](double x, double y) { return x * x + y * y; }, {-1, 0, 1}, {-1, 0, 1}},
        // Linear: no error at any midpoint, no split.
        SplitCase{"linear", [](double x, double y) { return 3 + x - y; }, {-1, 1}, {-1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Linearizer, LinearFunctionOnTrianglesNeedsNoSplitAtAnyTolerance)
{
    // One worker: workers do not share vertices with each other.
    Testing::ScopedThreadCount one(1);
    ScalarLinearizer lin(DisplayOutput);
    lin.set_refinement_criterion(adaptive(1e-10));
    lin.process_solution(
        formula(two_triangles(), [](double x, double y) { return 1 + 2 * x + 3 * y; }));
    EXPECT_EQ(lin.get_triangle_count(), 2);
    EXPECT_EQ(lin.get_vertex_count(), 4);
}

TEST(Linearizer, AdaptiveSineStaysWithinToleranceAtSubElementMidpoints)
{
    // sin(10 x) changes along x only, so the quadrilateral is cut into vertical strips; on every
    // strip the criterion compares the sine at the midpoints of its horizontal edges with the
    // mean of the end values (the vertical edges add nothing): twice that difference over four
    // edges, relative to the largest vertex value |sin 10|, must be within the tolerance unless
    // the strip is as narrow as six levels allow.
    const double tolerance = 2e-2;
    const Formula f = [](double x, double) { return std::sin(10 * x); };
    ScalarLinearizer lin(DisplayOutput);
    lin.set_refinement_criterion(adaptive(tolerance));
    lin.process_solution(formula(unit_square(), f));

    std::set<double> xs;
    for (const auto& v : vertices_of(lin)) {
        EXPECT_TRUE(v[1] == 0 || v[1] == 1) << "a horizontal cut at y = " << v[1];
        EXPECT_NEAR(v[2], f(v[0], v[1]), 1e-12);
        xs.insert(v[0]);
    }
    ASSERT_GT(xs.size(), 8u);
    const double max_abs = std::fabs(std::sin(10.0));
    for (auto it = xs.begin(); std::next(it) != xs.end(); ++it) {
        const double x0 = *it, x1 = *std::next(it);
        const double error = std::fabs(f((x0 + x1) / 2, 0) - (f(x0, 0) + f(x1, 0)) / 2);
        if (x1 - x0 > 1.0 / 64 + 1e-12) {
            EXPECT_LE(2 * error / 4 / max_abs, tolerance) << "strip [" << x0 << ", " << x1 << "]";
        }
    }
    // Two triangles per strip.
    EXPECT_EQ(lin.get_triangle_count(), 2 * static_cast<int>(xs.size() - 1));
}

struct InfiniteCase {
    const char* name;
    Formula f;
};

class InfiniteValue : public ::testing::TestWithParam<InfiniteCase>
{
};

TEST_P(InfiniteValue, StopsAdaptiveLinearization)
{
    ScalarLinearizer lin(DisplayOutput);
    lin.set_refinement_criterion(adaptive(1e-3));
    auto mesh = unit_triangle();
    EXPECT_EQ(message_of([&] { lin.process_solution(formula(mesh, GetParam().f)); }),
              "Infinite value detected in Linearizer.");
}

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    AtAVertex, InfiniteValue,
    ::testing::Values(
        InfiniteCase{"plus_infinity_at_vertex_0",
                     [](double x, double y) { return x < 1e-9 && y < 1e-9 ? inf : 1.0; }},
        InfiniteCase{"minus_infinity_at_vertex_1",
                     [](double x, double) { return x > 0.999 ? -inf : x; }},
        InfiniteCase{"nan_at_vertex_2", [](double, double y) { return y > 0.999 ? nan : 2.0; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Linearizer, FixedCriterionKeepsInfiniteValuesOutOfTheRange)
{
    ScalarLinearizer lin(DisplayOutput);
    lin.set_refinement_criterion(fixed(0));
    lin.process_solution(formula(unit_square(), [](double x, double y) {
        return x > 0.999 && y > 0.999 ? inf : 1 + x + y;
    }));
    EXPECT_EQ(lin.get_vertex_count(), 4);
    EXPECT_EQ(lin.min_value(), 1.0);
    EXPECT_EQ(lin.max_value(), 2.0);
}

TEST(Linearizer, CurvedEdgeIsFollowedToTheCurvatureTolerance)
{
    // A constant function asks for no split; the arc of the quarter disc does. The default
    // threshold of 1e-5 allows a chord midpoint sqrt(1e-5) diameters away from the arc.
    auto mesh = Testing::quarter_disc(1);
    ScalarLinearizer lin(DisplayOutput);
    lin.set_refinement_criterion(adaptive(1e-3));
    lin.process_solution(std::make_shared<ConstantSolution<double>>(mesh, 1.0));
    ASSERT_GT(lin.get_triangle_count(), 1);

    const double diameter = mesh->get_element(0)->get_diameter();
    auto on_circle = [](const ScalarLinearizer::vertex_t& v) {
        return std::fabs(std::hypot(v[0], v[1]) - 1) < 1e-12;
    };
    int arc_segments = 0;
    for (auto it = lin.edges_begin(); !it.at_end; it.advance()) {
        const auto& e = it.item();
        if (!on_circle(e[0]) || !on_circle(e[1]))
            continue;
        arc_segments++;
        const double mx = (e[0][0] + e[1][0]) / 2, my = (e[0][1] + e[1][1]) / 2;
        const double gap = 1 - std::hypot(mx, my);
        EXPECT_LE(gap * gap / (diameter * diameter), 1e-5);
    }
    EXPECT_GT(arc_segments, 4);
    // The segments of the arc run around it in order, from (1, 0) to (0, 1).
    double angle = -1;
    for (auto it = lin.edges_begin(); !it.at_end; it.advance()) {
        const auto& e = it.item();
        if (on_circle(e[0]) && on_circle(e[1])) {
            const double a = std::atan2(e[1][1], e[1][0]);
            EXPECT_GT(a, angle);
            angle = a;
        }
    }
}

// --- the vertex store ---------------------------------------------------------------------------

TEST(Linearizer, VerticesAreSharedWhereValuesAgree)
{
    // One worker: workers do not share vertices with each other.
    Testing::ScopedThreadCount one(1);
    // Continuous: the diagonal's two vertices are shared.
    ScalarLinearizer lin(DisplayOutput);
    lin.set_refinement_criterion(fixed(0));
    lin.process_solution(formula(two_triangles(), positive_linear));
    EXPECT_EQ(lin.get_vertex_count(), 4);

    // Piecewise constant 1 and 2: each element keeps its own vertices along the jump.
    auto mesh = two_triangles();
    auto space = std::make_shared<L2Space<double>>(mesh, 0);
    ASSERT_EQ(space->get_num_dofs(), 2);
    const double coeffs[2] = {1.0, 2.0};
    auto jump = std::make_shared<Solution<double>>();
    Solution<double>::vector_to_solution(coeffs, space, jump);
    lin.process_solution(jump);
    EXPECT_EQ(lin.get_vertex_count(), 6);
    EXPECT_EQ(lin.min_value(), 1.0);
    EXPECT_EQ(lin.max_value(), 2.0);
}

TEST(Linearizer, NoDuplicateVerticesWhenTheStoreGrows)
{
    // 30 x 30 quadrilaterals refined twice: a grid of 121 x 121 shared vertices, more than the
    // initial room for 10000; triangles and edges outgrow theirs too.
    Testing::ScopedThreadCount one(1);
    ScalarLinearizer lin(DisplayOutput);
    lin.set_refinement_criterion(fixed(2));
    lin.process_solution(formula(quad_grid(30, 30), positive_linear));
    EXPECT_EQ(lin.get_vertex_count(), 121 * 121);
    EXPECT_EQ(lin.get_triangle_count(), 900 * 16 * 2);
    EXPECT_EQ(lin.get_edge_count(), 900 * 4 * 4);
    std::set<std::pair<double, double>> points;
    for (const auto& v : vertices_of(lin))
        points.insert({v[0], v[1]});
    EXPECT_EQ(points.size(), 121u * 121u);
}

// --- the multidimensional linearizer ------------------------------------------------------------

TEST(LinearizerMultidimensional, AdaptiveOutputDoesNotDependOnTheThreadCount)
{
    // One quadrilateral, and 32 strips on which the sine's amplitude differs from share to
    // share: every worker normalises by the largest value of the whole run.
    const Formula f = [](double x, double) { return std::sin(10 * x); };
    for (const MeshSharedPtr& mesh : {unit_square(), quad_grid(32, 1)}) {
        std::vector<std::vector<ScalarLinearizer::triangle_t>> results;
        std::vector<double> ranges;
        for (int threads : {1, 3, 16}) {
            Testing::ScopedThreadCount scope(threads);
            ScalarLinearizer lin(DisplayOutput);
            lin.set_refinement_criterion(adaptive(2e-4));
            lin.process_solution(formula(mesh, f));
            results.push_back(triangles_of(lin));
            ranges.push_back(lin.max_value() - lin.min_value());
        }
        for (std::size_t r = 1; r < results.size(); r++) {
            ASSERT_EQ(results[r].size(), results[0].size()) << "run " << r;
            EXPECT_DOUBLE_EQ(ranges[r], ranges[0]);
            for (std::size_t t = 0; t < results[0].size(); t++)
                for (int k = 0; k < 3; k++)
                    for (int c = 0; c < 3; c++)
                        ASSERT_NEAR(results[r][t][k][c], results[0][t][k][c], 1e-12);
        }
    }
}

TEST(LinearizerMultidimensional, EveryShareIsProcessedWhenFewerThreadsAreGranted)
{
    // Inside an active parallel region a nested region gets one thread; the linearizer asks for
    // four and must still linearize all four shares.
    Testing::ScopedThreadCount scope(4);
    ScalarLinearizer lin(DisplayOutput);
    lin.set_refinement_criterion(fixed(0));
    auto mesh = quad_grid(10, 1);
    auto f = formula(mesh, positive_linear);
    const int saved_levels = omp_get_max_active_levels();
    omp_set_max_active_levels(1);
    int granted = 0;
    std::string failure;
#pragma omp parallel num_threads(2)
    {
#pragma omp master
        {
#pragma omp parallel num_threads(4)
            {
#pragma omp master
                granted = omp_get_num_threads();
            }
            try {
                lin.process_solution(f);
            } catch (const std::exception& e) {
                failure = e.what();
            }
        }
    }
    omp_set_max_active_levels(saved_levels);
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(failure, "");
    EXPECT_EQ(lin.get_triangle_count(), 20);
    EXPECT_EQ(lin.get_edge_count(), 40);
}

TEST(LinearizerMultidimensional, IteratorsSkipWorkersWithoutStates)
{
    // Three states, four threads: the first three workers have nothing to do.
    Testing::ScopedThreadCount scope(4);
    ScalarLinearizer lin(DisplayOutput);
    lin.set_refinement_criterion(fixed(0));
    lin.process_solution(formula(quad_grid(3, 1), positive_linear));
    EXPECT_EQ(vertices_of(lin).size(), 8u);
    EXPECT_EQ(triangles_of(lin).size(), 6u);
    int edges = 0;
    for (auto it = lin.edges_begin(); !it.at_end; it.advance())
        edges++;
    EXPECT_EQ(edges, 12);
    EXPECT_EQ(lin.min_value(), 1.0);
    EXPECT_EQ(lin.max_value(), 4.0);
}

TEST(LinearizerMultidimensional, FileOutputIndicesCountInTheMergedVertexOrder)
{
    // On two threads each triangle of the diagonal-cut square is linearized by its own worker;
    // the second worker's indices are shifted by the first worker's vertex count.
    std::vector<std::array<std::array<double, 3>, 3>> expected, seen;
    for (int threads : {1, 2}) {
        Testing::ScopedThreadCount scope(threads);
        ScalarLinearizer lin(FileOutput);
        lin.process_solution(formula(two_triangles(), positive_linear));
        EXPECT_EQ(lin.get_edge_count(), 0);
        const auto vertices = vertices_of(lin);
        auto& out = threads == 1 ? expected : seen;
        for (auto it = lin.triangle_indices_begin(); !it.at_end; it.advance()) {
            std::array<std::array<double, 3>, 3> t;
            for (int k = 0; k < 3; k++) {
                ASSERT_LT(it.item()[k], static_cast<int>(vertices.size()));
                t[k] = vertices[it.item()[k]];
            }
            out.push_back(t);
        }
        EXPECT_EQ(lin.get_vertex_count(), threads == 1 ? 9 : 12);
    }
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t t = 0; t < seen.size(); t++)
        for (int k = 0; k < 3; k++)
            for (int c = 0; c < 3; c++)
                EXPECT_NEAR(seen[t][k][c], expected[t][k][c], 1e-14) << "triangle " << t;
}

struct ItemCase {
    int item;
    double expected; // the value of every vertex
};

class ItemKinds : public ::testing::TestWithParam<ItemCase>
{
};

TEST_P(ItemKinds, SelectTheValueOrADerivative)
{
    auto mesh = unit_square();
    auto f = formula(
        mesh, [](double x, double y) { return 1 + 2 * x + 3 * y; },
        [](double, double) { return 2.0; }, [](double, double) { return 3.0; });
    ScalarLinearizer lin(DisplayOutput);
    lin.process_solution(f, GetParam().item);
    for (const auto& v : vertices_of(lin))
        EXPECT_NEAR(v[2], GetParam().expected < 0 ? 1 + 2 * v[0] + 3 * v[1] : GetParam().expected,
                    1e-12);
}

INSTANTIATE_TEST_SUITE_P(Items, ItemKinds,
                         ::testing::Values(ItemCase{V2D_VAL_0, -1}, ItemCase{V2D_DX_0, 2.0},
                                           ItemCase{V2D_DY_0, 3.0}));

TEST(LinearizerMultidimensional, RefusesMissingFunctionsAndItemsWithoutAKind)
{
    auto mesh = unit_square();
    ScalarLinearizer scalar(DisplayOutput);
    EXPECT_EQ(message_of([&] { scalar.process_solution(nullptr); }),
              "Linearizer: too few solutions, probably wrong template argument.");
    VectorLinearizer vector(DisplayOutput);
    const int items[2] = {V2D_VAL_0, V2D_VAL_0};
    EXPECT_EQ(message_of([&] { vector.process_solution({formula(mesh, positive_linear)}, items); }),
              "Linearizer: too few solutions, probably wrong template argument.");
    // No kind bit (or a second derivative) is refused instead of searched for forever.
    EXPECT_NE(message_of([&] { scalar.process_solution(formula(mesh, positive_linear), 0); }), "");
    EXPECT_NE(
        message_of([&] { scalar.process_solution(formula(mesh, positive_linear), V2D_DXX_0); }),
        "");
}

TEST(LinearizerMultidimensional, VectorRangeIsOverMagnitudes)
{
    auto mesh = two_triangles();
    VectorLinearizer lin(DisplayOutput);
    const int items[2] = {V2D_VAL_0, V2D_VAL_0};
    lin.process_solution({formula(mesh, [](double x, double) { return 3 * x; }),
                          formula(mesh, [](double, double y) { return 4 * y; })},
                         items);
    for (const auto& v : vertices_of(lin)) {
        EXPECT_NEAR(v[2], 3 * v[0], 1e-12);
        EXPECT_NEAR(v[3], 4 * v[1], 1e-12);
    }
    EXPECT_EQ(lin.min_value(), 0.0);
    EXPECT_NEAR(lin.max_value(), 5.0, 1e-12); // (3, 4) at (1, 1)
}

TEST(LinearizerMultidimensional, DisplacementMovesTheVertices)
{
    auto mesh = unit_square();
    ScalarLinearizer lin(DisplayOutput);
    lin.set_refinement_criterion(fixed(1));
    lin.set_displacement(std::make_shared<ConstantSolution<double>>(mesh, 0.25), nullptr, 2.0);
    lin.process_solution(formula(mesh, positive_linear));
    // Each vertex sits half a unit to the right of where its value was taken.
    for (const auto& v : vertices_of(lin))
        EXPECT_NEAR(v[2], positive_linear(v[0] - 0.5, v[1]), 1e-12);
}

TEST(LinearizerMultidimensional, FailureInAWorkerIsRethrownAfterTheRun)
{
    Testing::ScopedThreadCount scope(4);
    auto mesh = quad_grid(8, 1);
    ScalarLinearizer lin(DisplayOutput);
    lin.set_refinement_criterion(adaptive(1e-3));
    EXPECT_EQ(message_of([&] {
                  lin.process_solution(
                      formula(mesh, [](double x, double) { return x > 0.999 ? inf : x; }));
              }),
              "Infinite value detected in Linearizer.");
    // The linearizer is usable again.
    lin.process_solution(formula(mesh, positive_linear));
    EXPECT_EQ(lin.get_triangle_count(), 16);
}

// --- VTK files ----------------------------------------------------------------------------------

// x + y on the diagonal-cut unit square at the default level 1: the first triangle's corners,
// then the midpoints of its edges 0, 1 and 2; the second triangle shares (0, 0), (1, 1) and the
// diagonal's midpoint and adds (0, 1) and its own two midpoints.
std::string expected_vtk(bool mode_3D)
{
    const char* points[9][3] = {{"0", "0", "0"},     {"1", "0", "1"},     {"1", "1", "2"},
                                {"0.5", "0", "0.5"}, {"1", "0.5", "1.5"}, {"0.5", "0.5", "1"},
                                {"0", "1", "1"},     {"0.5", "1", "1.5"}, {"0", "0.5", "0.5"}};
    std::string text = "# vtk DataFile Version 2.0\n"
                       "\n"
                       "ASCII\n"
                       "\n"
                       "DATASET UNSTRUCTURED_GRID\n"
                       "POINTS 9 float\n";
    for (const auto& p : points)
        text += std::string(p[0]) + " " + p[1] + " " + (mode_3D ? p[2] : "0") + "\n";
    text += "\n"
            "CELLS 8 32\n"
            "3 0 3 5\n"
            "3 3 1 4\n"
            "3 5 4 2\n"
            "3 4 5 3\n"
            "3 0 5 8\n"
            "3 5 2 7\n"
            "3 8 7 6\n"
            "3 7 8 5\n"
            "\n"
            "CELL_TYPES 8\n"
            "5\n5\n5\n5\n5\n5\n5\n5\n"
            "\n"
            "POINT_DATA 9\n"
            "SCALARS u float 1\n"
            "LOOKUP_TABLE default\n";
    for (const auto& p : points)
        text += std::string(p[2]) + "\n";
    return text;
}

TEST(LinearizerVtk, TwoTrianglesFile)
{
    Testing::ScopedThreadCount scope(1);
    for (bool mode_3D : {false, true}) {
        TempFile file(mode_3D ? "3d.vtk" : "2d.vtk");
        ScalarLinearizer lin(FileOutput);
        lin.export_vtk(formula(two_triangles(), [](double x, double y) { return x + y; }),
                       file.path.c_str(), "u", mode_3D);
        EXPECT_EQ(read_file(file.path), expected_vtk(mode_3D)) << "mode_3D " << mode_3D;
    }
}

TEST(LinearizerVtk, ErrorsAreReported)
{
    auto f = formula(two_triangles(), positive_linear);
    ScalarLinearizer display(DisplayOutput);
    EXPECT_EQ(message_of([&] { display.export_vtk(f, "unused.vtk", "u"); }),
              "This LinearizerMultidimensional is not meant to be used for file export, create a "
              "new one with appropriate linearizerOutputType.");
    ScalarLinearizer file(FileOutput);
    EXPECT_EQ(message_of([&] { file.export_vtk(f, "/nonexistent-dir/u.vtk", "u"); }),
              "Could not open /nonexistent-dir/u.vtk for writing.");
}

TEST(LinearizerVtk, MeshWithoutElementsGivesEmptySections)
{
    auto mesh = build_mesh({{0, 0}, {1, 0}, {0, 1}}, {});
    TempFile file("empty.vtk");
    ScalarLinearizer lin(FileOutput);
    lin.export_vtk(formula(mesh, positive_linear), file.path.c_str(), "u");
    EXPECT_EQ(lin.get_vertex_count(), 0);
    EXPECT_TRUE(lin.vertices_begin().at_end);
    EXPECT_TRUE(lin.triangle_indices_begin().at_end);
    EXPECT_EQ(lin.min_value(), 1e100);
    EXPECT_EQ(lin.max_value(), -1e100);
    EXPECT_EQ(read_file(file.path), "# vtk DataFile Version 2.0\n"
                                    "\n"
                                    "ASCII\n"
                                    "\n"
                                    "DATASET UNSTRUCTURED_GRID\n"
                                    "POINTS 0 float\n"
                                    "\n"
                                    "CELLS 0 0\n"
                                    "\n"
                                    "CELL_TYPES 0\n"
                                    "\n"
                                    "POINT_DATA 0\n"
                                    "SCALARS u float 1\n"
                                    "LOOKUP_TABLE default\n");
}

TEST(LinearizerVtk, LShapeFileOpensInAVtkReader)
{
    // One worker: workers do not share vertices with each other.
    Testing::ScopedThreadCount one(1);
    // Three unit squares in an L; at level 1 a grid of spacing 1/2: 5 x 5 points less the 4 of
    // the missing square, and 8 triangles per element.
    auto mesh = build_mesh({{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}},
                           {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}});
    TempFile file("l_shape.vtk");
    ScalarLinearizer lin(FileOutput);
    lin.export_vtk(formula(mesh, [](double x, double y) { return 1 + x * x + y; }),
                   file.path.c_str(), "temperature");
    const std::string command = "/usr/bin/python3 '" + std::string(ZARVO_TEST_DATA) +
                                "/read_vtk_counts.py' '" + file.path + "' temperature 21 24";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

} // namespace
} // namespace Vosmek::Vosmek2D::Views
