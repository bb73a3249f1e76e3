// Hanging-node constraints (continuity across irregular edges) and the Dirichlet lift against
// independently computed projections.

#include "boundary_conditions/default_essential_bc_const.h"
#include "mesh_builder.h"
#include "shapeset/shapeset_h1.h"
#include "space/space_h1.h"
#include "space/space_hcurl.h"
#include "space/space_hdiv.h"
#include "space_test_meshes.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <tuple>

namespace Vosmek::Vosmek2D
{
namespace
{

using namespace SpaceTesting;

std::vector<double> random_coefficients(int n, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<double> c(n);
    for (double& v : c)
        v = uniform(generator);
    return c;
}

// The largest difference between the values of the elements that meet at each point.
double largest_jump(const Space<double>& space, const std::vector<double>& c,
                    const std::vector<Point>& points)
{
    double jump = 0;
    for (const Point& p : points) {
        std::vector<double> values = values_at(space, c, p[0], p[1]);
        EXPECT_GE(values.size(), 2u) << "(" << p[0] << ", " << p[1] << ")";
        for (double v : values)
            jump = std::max(jump, std::abs(v - values[0]));
    }
    return jump;
}

// 20 points strictly inside the segment from a to b.
std::vector<Point> points_on(const Point& a, const Point& b)
{
    std::vector<Point> points;
    for (int k = 0; k < 20; k++) {
        double s = (k + 0.37) / 20.0;
        points.push_back({a[0] + s * (b[0] - a[0]), a[1] + s * (b[1] - a[1])});
    }
    return points;
}

struct HangingCase {
    const char* name;
    std::function<MeshSharedPtr()> make_mesh;
    int order;
    Point a, b; ///< the irregular edge
    bool with_conditions;
};

void PrintTo(const HangingCase& c, std::ostream* os)
{
    *os << c.name;
}

class HangingNodes : public ::testing::TestWithParam<HangingCase>
{
};

MeshSharedPtr two_quads()
{
    return build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}},
                      {{0, 1, 2, 3}, {1, 4, 5, 2}});
}

TEST_P(HangingNodes, H1FunctionIsContinuous)
{
    const HangingCase& c = GetParam();
    MeshSharedPtr mesh = c.make_mesh();
    // A boundary function that is not a polynomial, so that fixed hanging-edge ends carry lift
    // values of their own.
    struct Wave : EssentialBoundaryCondition<double> {
        Wave() : EssentialBoundaryCondition<double>({VOSMEK_ANY}) {}
        BCValueKind get_value_kind() const override { return BC_FUNCTION; }
        double value(double x, double y, double, double, double, double) const override
        {
            return std::sin(3 * x) + std::cos(2 * y);
        }
    } wave;
    EssentialBCs bcs(&wave);
    H1Space<double> space(mesh, c.with_conditions ? &bcs : nullptr, c.order);
    for (unsigned seed = 1; seed <= 3; seed++) {
        std::vector<double> coefficients = random_coefficients(space.get_num_dofs(), seed);
        EXPECT_LT(largest_jump(space, coefficients, points_on(c.a, c.b)), 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, HangingNodes,
    ::testing::Values(
        HangingCase{"RefinedQuadBesideCoarse",
                    [] {
                        auto mesh = two_quads();
                        mesh->refine_element_id(0);
                        return mesh;
                    },
                    3,
                    {1, 0},
                    {1, 1},
                    false},
        HangingCase{"TwoLevelsOnOneEdge",
                    [] {
                        auto mesh = two_quads();
                        mesh->refine_element_id(0);
                        // The son at the top right, beside the coarse element.
                        for (Element* son : mesh->get_element(0)->sons)
                            if (son->vn[2]->x == 1.0 && son->vn[2]->y == 1.0)
                                mesh->refine_element_id(son->id);
                        return mesh;
                    },
                    4,
                    {1, 0},
                    {1, 1},
                    false},
        HangingCase{"HorizontalCutBesideCoarse",
                    [] {
                        auto mesh = two_quads();
                        mesh->refine_element_id(0, 1);
                        return mesh;
                    },
                    3,
                    {1, 0},
                    {1, 1},
                    false},
        HangingCase{
            "RefinedTriangleBesideCoarse",
            [] {
                auto mesh = build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2}, {0, 2, 3}});
                mesh->refine_element_id(0);
                return mesh;
            },
            5,
            {0, 0},
            {1, 1},
            false},
        HangingCase{"RefinedQuadWithConditions",
                    [] {
                        auto mesh = two_quads();
                        mesh->refine_element_id(1);
                        return mesh;
                    },
                    3,
                    {1, 0},
                    {1, 1},
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HangingNodes, MidVertexCombinesTheBigEdge)
{
    // The hanging vertex takes half of each end vertex and the big edge's functions of orders
    // 2 and 3 at the middle of the edge.
    auto mesh = two_quads();
    mesh->refine_element_id(0);
    H1Space<double> space(mesh, nullptr, 3);
    Node* mid = mesh->peek_vertex_node(1, 2);
    ASSERT_NE(mid, nullptr);
    const auto& d = space.ndata[mid->id];
    ASSERT_EQ(d.ncomponents, 4);
    int dof1 = space.ndata[1].dof, dof2 = space.ndata[2].dof;
    Node* big = mesh->peek_edge_node(1, 2);
    int edge_dof = space.ndata[big->id].dof;
    std::map<int, double> terms;
    for (int k = 0; k < d.ncomponents; k++)
        terms[d.baselist[k].dof] = d.baselist[k].coef;
    EXPECT_DOUBLE_EQ(terms.at(dof1), 0.5);
    EXPECT_DOUBLE_EQ(terms.at(dof2), 0.5);
    // Lobatto functions at the middle: l_2(0) = -sqrt(3/8), l_3(0) = 0.
    EXPECT_NEAR(std::abs(terms.at(edge_dof)), std::sqrt(3.0 / 8.0), 1e-14);
    EXPECT_NEAR(terms.at(edge_dof + 1), 0.0, 1e-14);
}

TEST(HangingNodes, NoRefinementNoConstraints)
{
    H1Space<double> space(quad_2x2(), nullptr, 3);
    for (const auto& d : space.ndata) {
        EXPECT_EQ(d.baselist, nullptr);
        EXPECT_EQ(d.base, 0);
    }
}

TEST(HangingNodes, HcurlTangentialComponentIsContinuous)
{
    // On axis-parallel rectangles the tangential component along x = 1 is E_y, which the
    // reference value's second component gives after scaling by 2 / (element height).
    auto mesh = two_quads();
    mesh->refine_element_id(0);
    HcurlSpace<double> space(mesh, nullptr, 2);
    for (unsigned seed = 1; seed <= 3; seed++) {
        std::vector<double> c = random_coefficients(space.get_num_dofs(), seed);
        for (const Point& p : points_on({1, 0}, {1, 1})) {
            std::vector<double> scaled;
            for (int id = 0; id < mesh->get_max_element_id(); id++) {
                Element* e = mesh->get_element_fast(id);
                if (!e->used || !e->active)
                    continue;
                double xi, eta;
                reference_coordinates(e, p[0], p[1], xi, eta);
                if (!contains(e, xi, eta))
                    continue;
                AsmList al;
                space.get_element_assembly_list(e, &al);
                double value = 0;
                for (unsigned k = 0; k < al.cnt; k++)
                    value += c[al.dof[k]] * al.coef[k] *
                             space.get_shapeset()->get_fn_value(al.idx[k], xi, eta, 1, 1);
                double height = e->vn[3]->y - e->vn[0]->y;
                scaled.push_back(value * 2 / height);
            }
            ASSERT_EQ(scaled.size(), 2u);
            EXPECT_NEAR(scaled[0], scaled[1], 1e-11);
        }
    }
}

// --- Dirichlet lift ---------------------------------------------------------------------------

// Lobatto functions l_k, k >= 2, on [-1, 1], from the Legendre recurrence.
double lobatto(int k, double t)
{
    double p0 = 1, p1 = t;
    std::vector<double> p{p0, p1};
    for (int n = 1; n < k; n++)
        p.push_back(((2 * n + 1) * t * p[n] - n * p[n - 1]) / (n + 1));
    return (p[k] - p[k - 2]) / std::sqrt(2.0 * (2 * k - 1));
}

// The L2 projection of f - (its linear interpolant) onto l_2..l_order along [-1, 1], by normal
// equations integrated with composite Simpson's rule.
std::vector<double> independent_projection(const std::function<double(double)>& f, int order)
{
    const int n = order - 1, intervals = 4000;
    std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0.0));
    double f0 = f(-1), f1 = f(1);
    for (int s = 0; s <= intervals; s++) {
        double t = -1 + 2.0 * s / intervals;
        double w = (s == 0 || s == intervals) ? 1 : (s % 2 ? 4 : 2);
        w *= 2.0 / intervals / 3;
        double rest = f(t) - (f0 * (1 - t) / 2 + f1 * (1 + t) / 2);
        for (int i = 0; i < n; i++) {
            for (int j = 0; j < n; j++)
                a[i][j] += w * lobatto(i + 2, t) * lobatto(j + 2, t);
            a[i][n] += w * lobatto(i + 2, t) * rest;
        }
    }
    for (int i = 0; i < n; i++)
        for (int r = i + 1; r < n; r++) {
            double m = a[r][i] / a[i][i];
            for (int j = i; j <= n; j++)
                a[r][j] -= m * a[i][j];
        }
    std::vector<double> x(n);
    for (int i = n - 1; i >= 0; i--) {
        double s = a[i][n];
        for (int j = i + 1; j < n; j++)
            s -= a[i][j] * x[j];
        x[i] = s / a[i][i];
    }
    return x;
}

struct FunctionCondition : EssentialBoundaryCondition<double> {
    explicit FunctionCondition(std::function<double(double, double)> g)
        : EssentialBoundaryCondition<double>({"bottom"}), g(std::move(g))
    {
    }
    BCValueKind get_value_kind() const override { return BC_FUNCTION; }
    double value(double x, double y, double, double, double, double) const override
    {
        return g(x, y);
    }
    std::function<double(double, double)> g;
};

struct LiftCase {
    const char* name;
    std::function<double(double, double)> g;
};

void PrintTo(const LiftCase& c, std::ostream* os)
{
    *os << c.name;
}

class Lift : public ::testing::TestWithParam<LiftCase>
{
};

TEST_P(Lift, EqualsTheOrthogonalProjectionAlongTheEdge)
{
    // The bottom edge of one quadrilateral, from (0.5, 0.25) to (2, 1): an order-4 edge.
    const Point a{0.5, 0.25}, b{2, 1};
    auto mesh = build_mesh({a, b, {1.5, 2}, {0, 1.25}}, {{0, 1, 2, 3}}, {},
                           [&](const Point& p, const Point& q) {
                               return (p == a && q == b) || (p == b && q == a) ? "bottom" : "other";
                           });
    FunctionCondition bc(GetParam().g);
    EssentialBCs bcs(&bc);
    H1Space<double> space(mesh, &bcs, 4);

    AsmList al;
    space.get_boundary_assembly_list(mesh->get_element(0), 0, &al);
    ASSERT_EQ(al.cnt, 2u + 3);
    auto along = [&](double t) {
        double s = (t + 1) / 2;
        return GetParam().g(a[0] + s * (b[0] - a[0]), a[1] + s * (b[1] - a[1]));
    };
    EXPECT_NEAR(al.coef[0], along(-1), 1e-14);
    EXPECT_NEAR(al.coef[1], along(1), 1e-14);
    std::vector<double> expected = independent_projection(along, 4);
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(al.dof[2 + k], -1);
        EXPECT_NEAR(al.coef[2 + k], expected[k], 1e-10) << "order " << k + 2;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, Lift,
    ::testing::Values(LiftCase{"Quadratic", [](double x, double y) { return x * x + y; }},
                      LiftCase{"Linear", [](double x, double y) { return 3 * x - 2 * y + 1; }},
                      LiftCase{"Smooth",
                               [](double x, double y) { return std::exp(x) * std::sin(y); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Lift, QuadraticDataAreReproducedExactly)
{
    // g = x^2 + y on the edge y = 0 of the unit square is quadratic, so the lift equals g there:
    // its only edge coefficient is (g - linear part) / l_2 = (t^2 - 1) / 4 / (sqrt(3/8)(t^2 - 1)).
    auto mesh = build_mesh(
        {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2, 3}}, {},
        [](const Point& p, const Point& q) { return p[1] == 0 && q[1] == 0 ? "bottom" : "other"; });
    FunctionCondition bc([](double x, double y) { return x * x + y; });
    EssentialBCs bcs(&bc);
    H1Space<double> space(mesh, &bcs, 4);
    AsmList al;
    space.get_boundary_assembly_list(mesh->get_element(0), 0, &al);
    EXPECT_NEAR(al.coef[2], 0.25 / std::sqrt(3.0 / 8.0), 1e-14);
    EXPECT_NEAR(al.coef[3], 0.0, 1e-14);
    EXPECT_NEAR(al.coef[4], 0.0, 1e-14);
    std::vector<double> zero(space.get_num_dofs(), 0.0);
    for (int k = 0; k <= 10; k++) {
        double x = k / 10.0;
        EXPECT_NEAR(values_at(space, zero, x, 0.0)[0], x * x, 1e-14);
    }
}

TEST(Lift, SonsOfCurvedElementsFollowTheirPieceOfTheCurve)
{
    // After refinement each boundary edge of a son covers only part of its ancestor's arc: the
    // lift's end values are the data at the son's own vertices, and the edge coefficients are of
    // the size of (data - linear part) at the middle over |l_2(0)|, about L^2 / 8 * |g''| / 0.61
    // = 3e-3 for sons' edges of length L = 0.2 (a whole arc of the coarse mesh, L = 0.79, would
    // give about 5e-2).
    MeshSharedPtr mesh = Testing::quarter_disc(2);
    mesh->refine_all_elements();
    mesh->refine_all_elements();
    FunctionCondition bc([](double x, double y) { return std::atan2(y, x + 2); });
    bc.markers = {"bnd"};
    EssentialBCs bcs(&bc);
    H1Space<double> space(mesh, &bcs, 3);
    int curved_edges = 0;
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        Element* e = mesh->get_element_fast(id);
        if (!e->used || !e->active)
            continue;
        for (int i = 0; i < static_cast<int>(e->nvert); i++) {
            if (!e->en[i]->bnd)
                continue;
            curved_edges += e->cm != nullptr && !e->cm->top_level;
            AsmList al;
            space.get_boundary_assembly_list(e, i, &al);
            Node* a = e->vn[i];
            Node* b = e->vn[e->next_vert(i)];
            EXPECT_NEAR(al.coef[0], std::atan2(a->y, a->x + 2), 1e-13);
            EXPECT_NEAR(al.coef[1], std::atan2(b->y, b->x + 2), 1e-13);
            for (unsigned k = 2; k < al.cnt; k++)
                EXPECT_LT(std::abs(al.coef[k]), 1e-2);
        }
    }
    EXPECT_GT(curved_edges, 0);
}

TEST(Lift, UpdatesFollowTheTimeAndDoNotAccumulate)
{
    struct Ramp : EssentialBoundaryCondition<double> {
        Ramp() : EssentialBoundaryCondition<double>({VOSMEK_ANY}) {}
        BCValueKind get_value_kind() const override { return BC_FUNCTION; }
        double value(double x, double, double, double, double, double) const override
        {
            return time * x;
        }
    } ramp;
    struct Probe : H1Space<double> {
        using H1Space<double>::H1Space;
        std::size_t lift_arrays() const { return bc_data_projections.size(); }
    };
    EssentialBCs bcs(&ramp);
    auto mesh = two_quads();
    // The hanging vertex (1, 0.5) lies between the fixed vertices (1, 0) and (1, 1).
    mesh->refine_element_id(1);
    auto space = std::make_shared<Probe>(mesh, &bcs, 2);
    const std::size_t arrays = space->lift_arrays();
    std::vector<double> zero(space->get_num_dofs(), 0.0);
    for (int step = 1; step <= 50; step++) {
        Space<double>::update_essential_bc_values({space}, step);
        EXPECT_EQ(space->lift_arrays(), arrays);
        EXPECT_NEAR(values_at(*space, zero, 2.0, 1.0)[0], 2.0 * step, 1e-12);
        for (double v : values_at(*space, zero, 1.0, 0.5))
            EXPECT_NEAR(v, step, 1e-12);
    }
}

/// Every element's assembly list (index, DOF and coefficient of each entry).
std::vector<std::tuple<int, int, double>> assembly_lists(const Space<double>& space)
{
    std::vector<std::tuple<int, int, double>> entries;
    const MeshSharedPtr mesh = space.get_mesh();
    AsmList al;
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        Element* e = mesh->get_element(id);
        if (!e->used || !e->active)
            continue;
        space.get_element_assembly_list(e, &al);
        for (unsigned k = 0; k < al.cnt; k++)
            entries.emplace_back(al.idx[k], al.dof[k], al.coef[k]);
    }
    return entries;
}

// Every step of a transient solve numbers its unchanged spaces again: the numbering is kept and
// the lift follows the conditions' time, as a fresh numbering gives it to the last bit, also at
// hanging vertices between fixed ones; new orders, conditions or a new first DOF renumber.
TEST(Lift, NumberingAnUnchangedSpaceAgainGivesWhatAFreshNumberingGives)
{
    struct Ramp : EssentialBoundaryCondition<double> {
        explicit Ramp(std::vector<std::string> markers)
            : EssentialBoundaryCondition<double>(std::move(markers))
        {
        }
        BCValueKind get_value_kind() const override { return BC_FUNCTION; }
        double value(double x, double y, double, double, double, double) const override
        {
            return time * std::sin(3 * x + y);
        }
    } ramp({"bnd"});
    auto mesh = two_quads();
    mesh->refine_element_id(1);
    EssentialBCs bcs(&ramp);
    H1Space<double> kept(mesh, &bcs, 3);
    for (const double time : {0.5, 2.0}) {
        bcs.set_current_time(time);
        EXPECT_EQ(kept.assign_dofs(), H1Space<double>(mesh, &bcs, 3).get_num_dofs());
        EXPECT_EQ(assembly_lists(kept), assembly_lists(H1Space<double>(mesh, &bcs, 3)));
    }

    // Another start, an order, a point condition: each changes the numbering.
    EXPECT_EQ(kept.assign_dofs(5), H1Space<double>(mesh, &bcs, 3).get_num_dofs());
    EXPECT_EQ(kept.get_first_dof(), 5);
    kept.assign_dofs();
    kept.set_element_order(0, 2);
    const int lowered = kept.assign_dofs();
    EXPECT_LT(lowered, H1Space<double>(mesh, &bcs, 3).get_num_dofs());
    bcs.set_point_condition({1.5, 0.5, 4.0});
    EXPECT_EQ(kept.assign_dofs(), lowered - 1);
    H1Space<double> fresh(mesh, &bcs, 3);
    fresh.set_element_order(0, 2);
    fresh.assign_dofs();
    EXPECT_EQ(assembly_lists(kept), assembly_lists(fresh));
}

TEST(Lift, HdivLiftsAreZero)
{
    DefaultEssentialBCConst<double> bc(VOSMEK_ANY, 7.0);
    EssentialBCs bcs(&bc);
    auto mesh = quad_2x2();
    HdivSpace<double> space(mesh, &bcs, 2);
    AsmList al;
    space.get_boundary_assembly_list(mesh->get_element(0), 0, &al);
    ASSERT_GT(al.cnt, 0u);
    for (unsigned k = 0; k < al.cnt; k++) {
        EXPECT_EQ(al.dof[k], -1);
        EXPECT_EQ(al.coef[k], 0.0);
    }
}

} // namespace
} // namespace Vosmek::Vosmek2D
