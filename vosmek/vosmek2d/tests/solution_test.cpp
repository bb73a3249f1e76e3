// Solutions against independent mathematics: least-squares interpolants of polynomials
// reproduced at random points (straight and curved elements, H1 and L2, orders 1 to 10), vector
// functions against the covariant and contravariant maps of the summed shape functions,
// tangential and normal continuity, the monomial layout and the operations on whole solutions.

#include "boundary_conditions/default_essential_bc_const.h"
#include "boundary_conditions/essential_bcs.h"
#include "function/solution.h"
#include "function_test_helpers.h"
#include "mesh_builder.h"
#include "quadrature/quad.h"
#include "space/space_h1.h"
#include "space/space_hcurl.h"
#include "space/space_hdiv.h"
#include "space/space_l2.h"
#include "weakform/func.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Vosmek::Vosmek2D;
using namespace Vosmek::Vosmek2D::FunctionTesting;
using Vosmek::Vosmek2D::Testing::build_mesh;

namespace
{

enum class Kind { H1, L2 };
enum class Shape { Triangles, Quads };

// Affine meshes inside [-1, 1.3]^2: two triangles, two parallelograms.
MeshSharedPtr straight_mesh(Shape shape)
{
    if (shape == Shape::Triangles)
        return build_mesh({{-1, -1}, {1, -0.8}, {-0.7, 1}, {0.9, 1}}, {{0, 1, 2}, {1, 3, 2}});
    return build_mesh({{-1, -1}, {0, -0.8}, {0.3, 0.9}, {-0.7, 0.7}, {1, -0.6}, {1.3, 1.1}},
                      {{0, 1, 2, 3}, {1, 4, 5, 2}});
}

// One element with a circular edge.
MeshSharedPtr curved_mesh(Shape shape)
{
    if (shape == Shape::Triangles)
        return build_mesh({{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}}, {{1, 2, 90.0}});
    return build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2, 3}}, {{1, 2, 45.0}});
}

SpaceSharedPtr<double> make_space(Kind kind, const MeshSharedPtr& mesh, int p)
{
    if (kind == Kind::H1)
        return std::make_shared<H1Space<double>>(mesh, nullptr, p);
    return std::make_shared<L2Space<double>>(mesh, p);
}

/// A random polynomial of total degree p with coefficients normalised to sum 1 in magnitude,
/// with its gradient.
struct Polynomial {
    Polynomial(int p, unsigned seed) : degree(p)
    {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        double total = 0.0;
        for (int a = 0; a <= p; ++a)
            for (int b = 0; a + b <= p; ++b) {
                coeffs.push_back(u(rng));
                total += std::abs(coeffs.back());
            }
        for (double& c : coeffs)
            c /= total;
    }
    void eval(double x, double y, double& v, double& dx, double& dy) const
    {
        v = dx = dy = 0.0;
        int k = 0;
        for (int a = 0; a <= degree; ++a)
            for (int b = 0; a + b <= degree; ++b, ++k) {
                v += coeffs[k] * std::pow(x, a) * std::pow(y, b);
                if (a > 0)
                    dx += coeffs[k] * a * std::pow(x, a - 1) * std::pow(y, b);
                if (b > 0)
                    dy += coeffs[k] * b * std::pow(x, a) * std::pow(y, b - 1);
            }
    }
    double operator()(double x, double y) const
    {
        double v, dx, dy;
        eval(x, y, v, dx, dy);
        return v;
    }
    int degree;
    std::vector<double> coeffs;
};

using ReproductionCase = std::tuple<Kind, Shape, bool, int>;

class SolutionReproducesPolynomials : public ::testing::TestWithParam<ReproductionCase>
{
};

TEST_P(SolutionReproducesPolynomials, AtRandomPoints)
{
    const auto [kind, shape, curved, p] = GetParam();
    const MeshSharedPtr mesh = curved ? curved_mesh(shape) : straight_mesh(shape);
    const SpaceSharedPtr<double> space = make_space(kind, mesh, p);
    const Polynomial g(p, 1000 + p);

    // On straight elements the polynomial lives in physical coordinates; a curved element maps
    // no polynomial to a polynomial, so there it lives in reference coordinates.
    auto target = [&](const SamplePoint& s) { return curved ? g(s.xi1, s.xi2) : g(s.x, s.y); };
    const std::vector<double> dofs = interpolating_dofs(*space, target, 7 + p);

    Solution<double> sln;
    sln.set_coeff_vector(space, dofs.data(), true, 0);
    ASSERT_EQ(sln.get_type(), COMPUTED);

    for (const SamplePoint& s : random_points(mesh, 50, 99 + p)) {
        const std::unique_ptr<Func<double>> f = sln.get_pt_value(s.x, s.y);
        ASSERT_NE(f, nullptr);
        EXPECT_NEAR(f->val[0], target(s), 1e-10) << "at (" << s.x << ", " << s.y << ")";
        if (!curved) {
            double v, dx, dy;
            g.eval(s.x, s.y, v, dx, dy);
            EXPECT_NEAR(f->dx[0], dx, 1e-8);
            EXPECT_NEAR(f->dy[0], dy, 1e-8);
        }
    }

    if (!curved) {
        // Tables on a sub-element: the points are those of the son, the values the parent's. From
        // a few points to the largest tables, in whole blocks of points and a part of one.
        Element* e = active_elements(mesh).front();
        sln.set_active_element(e);
        sln.push_transform(shape == Shape::Triangles ? 3 : 2);
        for (const int order : {1, 12, shape == Shape::Triangles ? 20 : 24}) {
            sln.set_quad_order(order, V2D_VAL_0 | V2D_DX_0 | V2D_DY_0);
            RefMap* rm = sln.get_refmap();
            const double* x = rm->get_phys_x(order);
            const double* y = rm->get_phys_y(order);
            const int np = g_quad_2d_std.get_num_points(order, e->get_mode());
            for (int i = 0; i < np; ++i) {
                double v, dx, dy;
                g.eval(x[i], y[i], v, dx, dy);
                EXPECT_NEAR(sln.get_fn_values()[i], v, 1e-10) << order << " " << i;
                EXPECT_NEAR(sln.get_dx_values()[i], dx, 1e-8) << order << " " << i;
                EXPECT_NEAR(sln.get_dy_values()[i], dy, 1e-8) << order << " " << i;
            }
        }
    }
}

std::string reproduction_name(const ::testing::TestParamInfo<ReproductionCase>& info)
{
    const auto [kind, shape, curved, p] = info.param;
    return std::string(kind == Kind::H1 ? "H1" : "L2") +
           (shape == Shape::Triangles ? "Triangles" : "Quads") + (curved ? "Curved" : "Straight") +
           "P" + std::to_string(p);
}

INSTANTIATE_TEST_SUITE_P(Orders, SolutionReproducesPolynomials,
                         ::testing::Combine(::testing::Values(Kind::H1, Kind::L2),
                                            ::testing::Values(Shape::Triangles, Shape::Quads),
                                            ::testing::Bool(), ::testing::Range(1, 11)),
                         reproduction_name);

/// The standard rules with the points of every quadrilateral volume rule transposed, point
/// i * n + j taking the place of point j * n + i: the same points and weights, in an order that
/// no longer lines them up as the tensor-product rules do.
class TransposedQuad2D : public Quad2D
{
public:
    TransposedQuad2D()
    {
        for (int mode = 0; mode < 2; ++mode) {
            const int tables = g_quad_2d_std.get_num_tables(mode);
            for (int t = 0; t < tables; ++t) {
                const int np = g_quad_2d_std.get_num_points(t, mode);
                const double3* pt = g_quad_2d_std.get_points(t, mode);
                std::unique_ptr<double3[]> own(new double3[np]);
                const int n = static_cast<int>(std::lround(std::sqrt(np)));
                const bool transpose = mode == VOSMEK_MODE_QUAD &&
                                       t <= g_quad_2d_std.get_max_order(mode) && n * n == np;
                for (int k = 0; k < np; ++k) {
                    const int from = transpose ? k % n * n + k / n : k;
                    for (int c = 0; c < 3; ++c)
                        own[k][c] = pt[from][c];
                }
                pointers[mode].push_back(own.get());
                sizes[mode].push_back(np);
                owned.push_back(std::move(own));
            }
            points[mode] = pointers[mode].data();
            num_points[mode] = sizes[mode].data();
            num_tables[mode] = tables;
            max_order[mode] = g_quad_2d_std.get_max_order(mode);
            order_limit[mode] = g_quad_2d_std.get_order_limit(mode);
            for (int v = 0; v < 4; ++v)
                for (int c = 0; c < 2; ++c)
                    ref_vertices[mode][v][c] = g_quad_2d_std.get_ref_vertex(v, mode)[c];
        }
    }

private:
    std::vector<std::unique_ptr<double3[]>> owned;
    std::vector<const double3*> pointers[2];
    std::vector<int> sizes[2];
};

// A quadrilateral's values at the points of a tensor-product rule, which are evaluated a line of
// points at a time, are those of the same points taken one by one, to the last bit: on a
// sub-element, for every order of the element and every rule, the edge rules among them.
TEST(SolutionEvaluation, LinesOfPointsGiveTheNumbersOfSinglePoints)
{
    const TransposedQuad2D transposed;
    const MeshSharedPtr mesh = straight_mesh(Shape::Quads);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int p = 1; p <= 10; ++p) {
        const SpaceSharedPtr<double> space = make_space(Kind::H1, mesh, p);
        std::vector<double> dofs(space->get_num_dofs());
        for (double& d : dofs)
            d = u(rng);
        Solution<double> lines, single;
        lines.set_coeff_vector(space, dofs.data(), true, 0);
        single.set_coeff_vector(space, dofs.data(), true, 0);
        single.set_quad_2d(&transposed);
        Element* e = active_elements(mesh).back();
        for (Solution<double>* sln : {&lines, &single}) {
            sln->set_active_element(e);
            sln->push_transform(1);
        }
        // The volume rules, then the edge rules, which lie on no grid and keep their order.
        for (int order = 0; order < g_quad_2d_std.get_num_tables(VOSMEK_MODE_QUAD); ++order) {
            const int mask = V2D_VAL_0 | V2D_DX_0 | V2D_DY_0;
            lines.set_quad_order(order, mask);
            single.set_quad_order(order, mask);
            const int np = g_quad_2d_std.get_num_points(order, VOSMEK_MODE_QUAD);
            const int n = static_cast<int>(std::lround(std::sqrt(np)));
            const bool volume = order <= g_quad_2d_std.get_max_order(VOSMEK_MODE_QUAD);
            for (int k = 0; k < np; ++k) {
                const int at = volume ? k % n * n + k / n : k;
                ASSERT_EQ(single.get_fn_values()[at], lines.get_fn_values()[k])
                    << p << " " << order;
                ASSERT_EQ(single.get_dx_values()[at], lines.get_dx_values()[k])
                    << p << " " << order;
                ASSERT_EQ(single.get_dy_values()[at], lines.get_dy_values()[k])
                    << p << " " << order;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Vector spaces: the solution's values against the summed shape functions under the covariant
// (Hcurl) and the contravariant Piola (Hdiv) map, and continuity across the interior edge.

enum class VectorKind { Hcurl, Hdiv };
using VectorCase = std::tuple<VectorKind, Shape, int>;

// Two general (not affine) elements sharing the edge from (0.1, -0.9) to (0, 1).
MeshSharedPtr vector_mesh(Shape shape)
{
    if (shape == Shape::Triangles)
        return build_mesh({{-1, -1}, {0.1, -0.9}, {0, 1}, {1, 0.8}}, {{0, 1, 2}, {1, 3, 2}});
    return build_mesh({{-1, -1}, {0.1, -0.9}, {0, 1}, {-0.9, 0.8}, {1.1, -1}, {1, 0.7}},
                      {{0, 1, 2, 3}, {1, 4, 5, 2}});
}

/// The physical vector of reference vector u at a point with inverse map m.
std::array<double, 2> map_vector(VectorKind kind, const double2x2& m, std::array<double, 2> u)
{
    if (kind == VectorKind::Hcurl)
        return {m[0][0] * u[0] + m[0][1] * u[1], m[1][0] * u[0] + m[1][1] * u[1]};
    // J u / det J, with J the inverse of the transposed m.
    return {m[1][1] * u[0] - m[1][0] * u[1], m[0][0] * u[1] - m[0][1] * u[0]};
}

class VectorSolution : public ::testing::TestWithParam<VectorCase>
{
protected:
    void SetUp() override
    {
        const auto [kind, shape, p] = GetParam();
        mesh = vector_mesh(shape);
        if (kind == VectorKind::Hcurl)
            space = std::make_shared<HcurlSpace<double>>(mesh, nullptr, p);
        else
            space = std::make_shared<HdivSpace<double>>(mesh, nullptr, p);
        std::mt19937 rng(31 + p);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        dofs.resize(space->get_num_dofs());
        for (double& d : dofs)
            d = u(rng);
        sln.set_coeff_vector(space, dofs.data(), true, 0);
    }

    MeshSharedPtr mesh;
    SpaceSharedPtr<double> space;
    std::vector<double> dofs;
    Solution<double> sln;
};

TEST_P(VectorSolution, MatchesTheMappedShapeFunctions)
{
    const VectorKind kind = std::get<0>(GetParam());
    // Monomials of order 11 (vector functions of order 10) lose one more digit to the
    // conditioning of the monomial basis.
    const double tol = std::get<2>(GetParam()) >= 9 ? 3e-9 : 1e-10;
    RefMap rm;
    for (const SamplePoint& s : random_points(mesh, 50, 5)) {
        const std::array<double, 2> ref = reference_value(*space, dofs, s.e, s.xi1, s.xi2);
        rm.set_active_element(s.e);
        double x, y;
        double2x2 m;
        rm.inv_ref_map_at_point(s.xi1, s.xi2, x, y, m);
        const std::array<double, 2> expected = map_vector(kind, m, ref);

        const std::unique_ptr<Func<double>> f = sln.get_pt_value(s.x, s.y, false, s.e);
        ASSERT_NE(f, nullptr);
        EXPECT_NEAR(f->val0[0], expected[0], tol);
        EXPECT_NEAR(f->val1[0], expected[1], tol);
    }

    // The same at the quadrature points of an element.
    Element* e = active_elements(mesh).back();
    const int order = 15;
    sln.set_active_element(e);
    sln.set_quad_order(order, V2D_VAL_0 | V2D_VAL_1);
    const double3* pt = g_quad_2d_std.get_points(order, e->get_mode());
    rm.set_active_element(e);
    for (int i = 0; i < g_quad_2d_std.get_num_points(order, e->get_mode()); ++i) {
        double x, y;
        double2x2 m;
        rm.inv_ref_map_at_point(pt[i][0], pt[i][1], x, y, m);
        const std::array<double, 2> expected =
            map_vector(kind, m, reference_value(*space, dofs, e, pt[i][0], pt[i][1]));
        EXPECT_NEAR(sln.get_fn_values(0)[i], expected[0], tol);
        EXPECT_NEAR(sln.get_fn_values(1)[i], expected[1], tol);
    }
}

TEST_P(VectorSolution, ContinuousAcrossTheInteriorEdge)
{
    const VectorKind kind = std::get<0>(GetParam());
    const std::vector<Element*> elements = active_elements(mesh);
    ASSERT_EQ(elements.size(), 2u);
    // The shared edge and its unit tangent and normal.
    const double ax = 0.1, ay = -0.9, bx = 0.0, by = 1.0;
    const double len = std::hypot(bx - ax, by - ay);
    const double tx = (bx - ax) / len, ty = (by - ay) / len;
    for (int k = 1; k < 10; ++k) {
        const double t = k / 10.0;
        const double x = ax + t * (bx - ax), y = ay + t * (by - ay);
        const auto fa = sln.get_pt_value(x, y, false, elements[0]);
        const auto fb = sln.get_pt_value(x, y, false, elements[1]);
        ASSERT_NE(fa, nullptr);
        ASSERT_NE(fb, nullptr);
        if (kind == VectorKind::Hcurl)
            EXPECT_NEAR(fa->val0[0] * tx + fa->val1[0] * ty, fb->val0[0] * tx + fb->val1[0] * ty,
                        1e-9);
        else
            EXPECT_NEAR(fa->val0[0] * ty - fa->val1[0] * tx, fb->val0[0] * ty - fb->val1[0] * tx,
                        1e-9);
    }
}

std::string vector_name(const ::testing::TestParamInfo<VectorCase>& info)
{
    const auto [kind, shape, p] = info.param;
    return std::string(kind == VectorKind::Hcurl ? "Hcurl" : "Hdiv") +
           (shape == Shape::Triangles ? "Triangles" : "Quads") + "P" + std::to_string(p);
}

INSTANTIATE_TEST_SUITE_P(HcurlOrders, VectorSolution,
                         ::testing::Combine(::testing::Values(VectorKind::Hcurl),
                                            ::testing::Values(Shape::Triangles, Shape::Quads),
                                            ::testing::Values(0, 1, 2, 5, 9, 10)),
                         vector_name);
// The Hdiv shapeset is defined on quadrilaterals.
INSTANTIATE_TEST_SUITE_P(HdivOrders, VectorSolution,
                         ::testing::Combine(::testing::Values(VectorKind::Hdiv),
                                            ::testing::Values(Shape::Quads),
                                            ::testing::Values(0, 1, 2, 5, 9, 10)),
                         vector_name);

// ---------------------------------------------------------------------------------------------
// The monomial form itself.

TEST(SolutionMonomials, LinearBlocksInLayoutOrder)
{
    // u = 1 + 2x + 3y on the reference triangle and square themselves (the map is the identity),
    // as an H1 function of order 1: blocks (y, x, 1) and (xy, y, x, 1).
    struct Case {
        MeshSharedPtr mesh;
        std::vector<double> expected;
    };
    const std::vector<Case> cases = {
        {build_mesh({{-1, -1}, {1, -1}, {-1, 1}}, {{0, 1, 2}}), {3, 2, 1}},
        {build_mesh({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, {{0, 1, 2, 3}}), {0, 3, 2, 1}}};
    for (const Case& c : cases) {
        auto space = std::make_shared<H1Space<double>>(c.mesh, nullptr, 1);
        const auto dofs = interpolating_dofs(
            *space, [](const SamplePoint& s) { return 1 + 2 * s.x + 3 * s.y; }, 3);
        Solution<double> sln;
        sln.set_coeff_vector(space, dofs.data(), true, 0);
        ASSERT_EQ(sln.get_num_coeffs(), static_cast<int>(c.expected.size()));
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(sln.get_mono_coeffs()[i], c.expected[i], 1e-13) << i;
    }
}

struct MonomialOrderCase {
    std::string space;
    int element_order;
    int monomial_order;
};

class SolutionMonomialOrder : public ::testing::TestWithParam<MonomialOrderCase>
{
};

TEST_P(SolutionMonomialOrder, OfTheElement)
{
    const MonomialOrderCase c = GetParam();
    const MeshSharedPtr mesh = build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2, 3}});
    SpaceSharedPtr<double> space;
    if (c.space == "h1")
        space = std::make_shared<H1Space<double>>(mesh, nullptr, c.element_order);
    else
        space = std::make_shared<HcurlSpace<double>>(mesh, nullptr, c.element_order);
    const std::vector<double> dofs(space->get_num_dofs(), 1.0);
    Solution<double> sln;
    sln.set_coeff_vector(space, dofs.data(), true, 0);
    EXPECT_EQ(sln.get_elem_order(0), c.monomial_order);
}

// A vector function of order 10 reaches degree 11: its monomial order must too.
INSTANTIATE_TEST_SUITE_P(
    Spaces, SolutionMonomialOrder,
    ::testing::Values(MonomialOrderCase{"h1", 3, 3}, MonomialOrderCase{"h1", 10, 10},
                      MonomialOrderCase{"hcurl", 2, 3}, MonomialOrderCase{"hcurl", 10, 11}),
    [](const auto& info) { return info.param.space + std::to_string(info.param.element_order); });

// ---------------------------------------------------------------------------------------------
// Building from coefficients.

MeshSharedPtr unit_square()
{
    return build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2, 3}});
}

TEST(SolutionCoefficients, DirichletLiftOnlyWhenAsked)
{
    const MeshSharedPtr mesh = unit_square();
    DefaultEssentialBCConst<double> bc(VOSMEK_ANY, 3.0);
    EssentialBCs bcs(&bc);
    auto space = std::make_shared<H1Space<double>>(mesh, &bcs, 1);
    ASSERT_EQ(space->get_num_dofs(), 0);
    const double none[1] = {0.0};
    for (bool lift : {false, true}) {
        Solution<double> sln;
        sln.set_coeff_vector(space, none, lift, 0);
        const auto f = sln.get_pt_value(0.3, 0.6);
        ASSERT_NE(f, nullptr);
        EXPECT_NEAR(f->val[0], lift ? 3.0 : 0.0, 1e-13);
    }
}

// A point condition holds the vertex nearest to its point (the centre of four triangles) at its
// value: that vertex has no DOF, the lift carries the value there and vanishes at the other
// vertices; adding a constant to the solution moves every value and keeps the derivatives, on
// triangles of order 1 and 3 alike.
TEST(SolutionCoefficients, PointConditionAndAddedConstant)
{
    const MeshSharedPtr mesh = build_mesh({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}},
                                          {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}});
    EssentialBCs bcs;
    bcs.set_point_condition({0.9, 1.2, 3.0});
    for (int order : {1, 3}) {
        SCOPED_TRACE(order);
        auto free = std::make_shared<H1Space<double>>(mesh, nullptr, order);
        auto space = std::make_shared<H1Space<double>>(mesh, &bcs, order);
        ASSERT_EQ(space->get_num_dofs(), free->get_num_dofs() - 1);
        const std::vector<double> zero(space->get_num_dofs(), 0.0);
        Solution<double> sln;
        sln.set_coeff_vector(space, zero.data(), true, 0);
        EXPECT_NEAR(sln.get_pt_value(1, 1)->val[0], 3.0, 1e-13);
        EXPECT_NEAR(sln.get_pt_value(1, 0.5)->val[0], 1.5, 1e-13);
        EXPECT_NEAR(sln.get_pt_value(0, 0)->val[0], 0.0, 1e-13);
        sln.add_constant(-1.25);
        // The lift is 3 y in the bottom triangle.
        const auto f = sln.get_pt_value(1, 0.5);
        EXPECT_NEAR(f->val[0], 0.25, 1e-13);
        EXPECT_NEAR(f->dx[0], 0.0, 1e-12);
        EXPECT_NEAR(f->dy[0], 3.0, 1e-12);
        EXPECT_NEAR(sln.get_pt_value(2, 2)->val[0], -1.25, 1e-13);
    }
}

TEST(SolutionCoefficients, VectorToSolutionsReadsAfterTheFirstSpace)
{
    const MeshSharedPtr mesh = unit_square();
    // Orders 1 and 2 on one quadrilateral: 4 and 9 DOFs.
    auto first = std::make_shared<H1Space<double>>(mesh, nullptr, 1);
    auto second = std::make_shared<H1Space<double>>(mesh, nullptr, 2);
    std::vector<double> vec(first->get_num_dofs() + second->get_num_dofs(), 0.0);
    // The constant 1 in the second space: its four vertex functions at 1.
    const auto ones = interpolating_dofs(
        *second, [](const SamplePoint&) { return 1.0; }, 1);
    for (std::size_t i = 0; i < ones.size(); ++i)
        vec[first->get_num_dofs() + i] = ones[i];

    auto a = std::make_shared<Solution<double>>();
    auto b = std::make_shared<Solution<double>>();
    Solution<double>::vector_to_solutions(vec.data(), {first, second}, {a, b});
    EXPECT_NEAR(a->get_pt_value(0.2, 0.7)->val[0], 0.0, 1e-13);
    EXPECT_NEAR(b->get_pt_value(0.2, 0.7)->val[0], 1.0, 1e-12);

    EXPECT_THROW(Solution<double>::vector_to_solutions(vec.data(), {first, second}, {a}),
                 Vosmek::Exceptions::LengthException);
    EXPECT_THROW(
        Solution<double>::vector_to_solutions(vec.data(), {first, second}, {a, b}, {}, {0}),
        Vosmek::Exceptions::Exception);
    EXPECT_THROW(Solution<double>::vector_to_solutions(vec.data(), {first, second}, {a, b}, {true}),
                 Vosmek::Exceptions::LengthException);
    EXPECT_THROW(Solution<double>::vector_to_solutions(nullptr, {first}, {a}),
                 Vosmek::Exceptions::NullException);
}

// A plan kept from one build to the next gives the monomial coefficients of a build without it,
// to the last bit, on triangles and on quadrilaterals of order 3 with hanging vertices inside and
// beside the boundary: while a Dirichlet condition follows the time from 0 (the lift changes
// under the plan made with a lift of zero), from a vector that holds another space's
// coefficients first, and after an order changes (the space is numbered anew and the plan made
// again).
TEST(SolutionCoefficients, PlanGivesTheMonomialsOfABuildWithoutIt)
{
    struct Ramp : EssentialBoundaryCondition<double> {
        Ramp() : EssentialBoundaryCondition<double>({"bnd"}) {}
        BCValueKind get_value_kind() const override { return BC_FUNCTION; }
        double value(double x, double y, double, double, double, double) const override
        {
            return time * std::sin(3 * x + y);
        }
    } ramp;
    const std::vector<MeshSharedPtr> meshes = {
        build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}}, {{0, 1, 2, 3}, {1, 4, 5, 2}}),
        build_mesh({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 1}},
                   {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}})};
    for (const MeshSharedPtr& mesh : meshes) {
        mesh->refine_all_elements();
        mesh->refine_all_elements();
        // An element inside and one at the boundary: their sons hang on the neighbours' edges.
        const Element* inside = nullptr;
        const Element* outside = nullptr;
        for (int id = 0; id < mesh->get_max_element_id(); id++) {
            const Element* e = mesh->get_element(id);
            if (!e->used || !e->active)
                continue;
            bool boundary = false;
            for (unsigned i = 0; i < e->nvert; i++)
                boundary = boundary || e->vn[i]->bnd;
            const Element*& first = boundary ? outside : inside;
            if (first == nullptr)
                first = e;
        }
        ASSERT_NE(inside, nullptr);
        ASSERT_NE(outside, nullptr);
        mesh->refine_element_id(inside->id);
        mesh->refine_element_id(outside->id);

        EssentialBCs bcs(&ramp);
        auto space = std::make_shared<H1Space<double>>(mesh, &bcs, 3);
        SolutionPlan<double> plan;
        const double times[] = {0.0, 2.0, 2.0};
        for (int step = 0; step < 3; step++) {
            SCOPED_TRACE(testing::Message()
                         << mesh->get_num_active_elements() << " elements, step " << step);
            if (step == 2)
                space->set_element_order(inside->sons[0]->id, 2);
            bcs.set_current_time(times[step]);
            space->assign_dofs();
            EXPECT_EQ(plan.is_current(*space), step == 1);

            const int before = 3;
            std::mt19937 rng(step + 1);
            std::uniform_real_distribution<double> u(-1.0, 1.0);
            std::vector<double> coefficients(before + space->get_num_dofs());
            for (double& c : coefficients)
                c = u(rng);
            Solution<double> planned, plain;
            planned.set_coeff_vector(space, coefficients.data(), true, before, plan);
            plain.set_coeff_vector(space, coefficients.data(), true, before);
            ASSERT_EQ(planned.get_num_coeffs(), plain.get_num_coeffs());
            ASSERT_EQ(planned.get_num_elems(), plain.get_num_elems());
            for (int id = 0; id < plain.get_num_elems(); id++) {
                EXPECT_EQ(planned.get_elem_order(id), plain.get_elem_order(id));
                EXPECT_EQ(planned.get_elem_coeffs_offset(0, id),
                          plain.get_elem_coeffs_offset(0, id));
            }
            const std::vector<double> a(planned.get_mono_coeffs(),
                                        planned.get_mono_coeffs() + planned.get_num_coeffs());
            const std::vector<double> b(plain.get_mono_coeffs(),
                                        plain.get_mono_coeffs() + plain.get_num_coeffs());
            EXPECT_EQ(a, b);
            EXPECT_TRUE(planned.lives_on(*space));
            // Elements inside are summed by the plan, those at the boundary and the hanging
            // vertices interpolated.
            EXPECT_GT(plan.planned_elements(), 0);
            EXPECT_LT(plan.planned_elements(), mesh->get_num_active_elements());
        }
    }
}

TEST(SolutionCoefficients, RefusesBadInput)
{
    const MeshSharedPtr mesh = unit_square();
    auto space = std::make_shared<H1Space<double>>(mesh, nullptr, 2);
    Solution<double> sln;
    EXPECT_THROW(sln.set_coeff_vector(space, static_cast<const double*>(nullptr), true, 0),
                 Vosmek::Exceptions::NullException);
    space->set_uniform_order(3);
    const std::vector<double> dofs(16, 0.0);
    try {
        sln.set_coeff_vector(space, dofs.data(), true, 0);
        FAIL();
    } catch (const Vosmek::Exceptions::Exception& e) {
        EXPECT_EQ(e.message(), "Provided 'space' is not up to date.");
    }
    auto not_a_solution = std::shared_ptr<MeshFunction<double>>();
    EXPECT_THROW(Solution<double>::vector_to_solution(dofs.data(), space, not_a_solution),
                 Vosmek::Exceptions::Exception);
}

// ---------------------------------------------------------------------------------------------
// Evaluation switches and whole-solution operations.

std::shared_ptr<Solution<double>> bilinear_on_stretched_quad()
{
    // u = x y on [0, 2] x [0, 1]; reference derivatives are 2 and 1 times the physical ones.
    const MeshSharedPtr mesh = build_mesh({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, {{0, 1, 2, 3}});
    auto space = std::make_shared<H1Space<double>>(mesh, nullptr, 2);
    const auto dofs = interpolating_dofs(
        *space, [](const SamplePoint& s) { return s.x * s.y; }, 2);
    auto sln = std::make_shared<Solution<double>>();
    sln->set_coeff_vector(space, dofs.data(), true, 0);
    return sln;
}

TEST(SolutionEvaluation, TransformationSwitch)
{
    auto sln = bilinear_on_stretched_quad();
    Element* e = sln->get_mesh()->get_element(0);
    const int order = 4;
    const RefMap* rm = sln->get_refmap();
    (void)rm;
    sln->set_active_element(e);
    sln->set_quad_order(order, V2D_VAL_0 | V2D_DX_0 | V2D_DY_0);
    const double3* pt = g_quad_2d_std.get_points(order, 1);
    const int np = g_quad_2d_std.get_num_points(order, 1);
    std::vector<double> physical_dx(sln->get_dx_values(), sln->get_dx_values() + np);
    std::vector<double> physical_dy(sln->get_dy_values(), sln->get_dy_values() + np);

    sln->set_transformation_enabled(false);
    EXPECT_THROW(sln->get_dx_values(), Vosmek::Exceptions::Exception); // tables invalidated
    sln->set_quad_order(order, V2D_VAL_0 | V2D_DX_0 | V2D_DY_0);
    for (int i = 0; i < np; ++i) {
        const double x = 1 + pt[i][0], y = (1 + pt[i][1]) / 2;
        EXPECT_NEAR(physical_dx[i], y, 1e-12);
        EXPECT_NEAR(physical_dy[i], x, 1e-12);
        EXPECT_NEAR(sln->get_dx_values()[i], y, 1e-12);     // d/dxi = dx/dxi * y = 1 * y
        EXPECT_NEAR(sln->get_dy_values()[i], x / 2, 1e-12); // d/deta = dy/deta * x = x / 2
    }
}

TEST(SolutionOperations, MultiplyCopyCloneAndApproximateExtremes)
{
    auto sln = bilinear_on_stretched_quad();
    // Edge midpoints of [0, 2] x [0, 1]: (1, 0), (2, 0.5), (1, 1), (0, 0.5).
    EXPECT_NEAR(sln->get_approx_max_value(V2D_VAL_0), 1.0, 1e-12);
    EXPECT_NEAR(sln->get_approx_min_value(V2D_VAL_0), 0.0, 1e-12);
    EXPECT_EQ(sln->get_quad_2d(), &g_quad_2d_std);

    // The tables of the active element follow a multiple, its gradient as its values, set again
    // or not.
    Element* e = sln->get_mesh()->get_element(0);
    const int order = 6;
    sln->set_active_element(e);
    sln->set_quad_order(order, V2D_VAL_0 | V2D_DX_0 | V2D_DY_0);
    const int np = g_quad_2d_std.get_num_points(order, VOSMEK_MODE_QUAD);
    const std::vector<double> dx(sln->get_dx_values(), sln->get_dx_values() + np);
    std::unique_ptr<MeshFunction<double>> clone = sln->clone();
    sln->multiply(2.0);
    for (bool set_again : {false, true}) {
        if (set_again)
            sln->set_active_element(e);
        sln->set_quad_order(order, V2D_VAL_0 | V2D_DX_0 | V2D_DY_0);
        for (int i = 0; i < np; ++i)
            EXPECT_EQ(sln->get_dx_values()[i], 2.0 * dx[i]) << i;
    }
    EXPECT_NEAR(sln->get_pt_value(1.5, 0.5)->val[0], 1.5, 1e-12);
    EXPECT_NEAR(clone->get_pt_value(1.5, 0.5)->val[0], 0.75, 1e-12);

    Solution<double> copy;
    copy.copy(sln.get());
    sln->multiply(0.0);
    EXPECT_NEAR(copy.get_pt_value(1.5, 0.5)->val[0], 1.5, 1e-12);
    EXPECT_EQ(copy.get_space_type(), VOSMEK_H1_SPACE);
}

TEST(SolutionOperations, PointOutsideTheMeshGivesNothing)
{
    auto sln = bilinear_on_stretched_quad();
    EXPECT_EQ(sln->get_pt_value(5.0, 5.0), nullptr);
}

TEST(SolutionOperations, UndefinedSolutionRefusesEverything)
{
    const MeshSharedPtr mesh = unit_square();
    Solution<double> sln(mesh);
    auto message = [](auto&& call) {
        try {
            call();
        } catch (const Vosmek::Exceptions::Exception& e) {
            return e.message();
        }
        return std::string("no exception");
    };
    EXPECT_EQ(message([&] { sln.set_active_element(mesh->get_element(0)); }),
              "Uninitialized solution.");
    EXPECT_EQ(message([&] { sln.multiply(2.0); }), "Uninitialized solution.");
    EXPECT_EQ(message([&] { sln.get_pt_value(0.5, 0.5); }).rfind("Cannot obtain values", 0), 0u);
    EXPECT_EQ(message([&] { sln.isOkay(); }), "Uninitialized space type.");
    Solution<double> other;
    EXPECT_EQ(message([&] { other.copy(&sln); }), "Solution being copied is uninitialized.");
    EXPECT_THROW(sln.add(nullptr, nullptr), Vosmek::Exceptions::NullException);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Whether a solution is a function of a given space as it stands.

TEST(SolutionLivesOn, SameSpaceOrAnIdenticalCopyOnly)
{
    const MeshSharedPtr coarse_mesh =
        build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}}, {{0, 1, 2, 3}, {1, 4, 5, 2}});
    DefaultEssentialBCConst<double> bc(VOSMEK_ANY, 1.0), other_bc(VOSMEK_ANY, 1.0);
    EssentialBCs bcs(&bc), other_bcs(&other_bc);
    auto coarse = std::make_shared<H1Space<double>>(coarse_mesh, &bcs, 2);
    coarse->set_element_order(1, 3);
    coarse->assign_dofs();
    auto reference = [&](int increase) {
        MeshSharedPtr mesh = Mesh::ReferenceMeshCreator(coarse_mesh).create_ref_mesh();
        return Space<double>::ReferenceSpaceCreator(coarse, mesh, increase).create_ref_space();
    };
    const SpaceSharedPtr<double> space = reference(1);
    const std::vector<double> coeffs(space->get_num_dofs(), 0.25);
    Solution<double> sln;
    sln.set_coeff_vector(space, coeffs.data(), true, 0);

    EXPECT_TRUE(sln.lives_on(*space));
    EXPECT_TRUE(sln.lives_on(*reference(1))) << "the same construction on a new mesh copy";
    EXPECT_TRUE(dynamic_cast<Solution<double>&>(*sln.clone()).lives_on(*space));

    EXPECT_FALSE(sln.lives_on(*reference(2))) << "other orders";
    EXPECT_FALSE(sln.lives_on(*coarse)) << "another mesh";
    MeshSharedPtr twice = Mesh::ReferenceMeshCreator(space->get_mesh()).create_ref_mesh();
    EXPECT_FALSE(
        sln.lives_on(*Space<double>::ReferenceSpaceCreator(space, twice, 0).create_ref_space()))
        << "a finer mesh";
    auto other_conditions = std::make_shared<H1Space<double>>(space->get_mesh(), &other_bcs, 1);
    for (int id = 0; id < space->get_mesh()->get_max_element_id(); id++) {
        Element* e = space->get_mesh()->get_element_fast(id);
        if (e->used && e->active)
            other_conditions->set_element_order(id, space->get_element_order(id));
    }
    other_conditions->assign_dofs();
    EXPECT_FALSE(sln.lives_on(*other_conditions)) << "other essential conditions";
    auto l2 = std::make_shared<L2Space<double>>(space->get_mesh(), 3);
    EXPECT_FALSE(sln.lives_on(*l2)) << "another kind of space";

    Solution<double> without_lift;
    without_lift.set_coeff_vector(space, coeffs.data(), false, 0);
    EXPECT_FALSE(without_lift.lives_on(*space)) << "the lift left out";
    Solution<double> scaled;
    scaled.copy(&sln);
    scaled.multiply(1.0);
    EXPECT_TRUE(scaled.lives_on(*space));
    scaled.multiply(3.0);
    EXPECT_FALSE(scaled.lives_on(*space)) << "a multiple leaves the lift";
    EXPECT_FALSE(Solution<double>(space->get_mesh()).lives_on(*space)) << "nothing computed";
}
