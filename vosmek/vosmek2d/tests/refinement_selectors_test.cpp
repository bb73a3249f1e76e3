// Refinement types, candidate lists, the trivial selectors and the projection-based H1 selector.
// Projection errors are checked against closed-form H1 projections on the reference square.

#include "common/exceptions.h"
#include "exception_message.h"
#include "formula_solution.h"
#include "function/exact_solution_scalar.h"
#include "function/solution.h"
#include "mesh_builder.h"
#include "refinement_selectors/candidates.h"
#include "refinement_selectors/h1_proj_based_selector.h"
#include "refinement_selectors/h_only_selector.h"
#include "refinement_selectors/order_iterator.h"
#include "refinement_selectors/p_only_selector.h"
#include "refinement_selectors/refinement_type.h"
#include "shapeset/shapeset.h"
#include "shapeset/shapeset_h1.h"
#include "solver/ogprojection.h"
#include "space/space_h1.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace Vosmek::Vosmek2D;
using Vosmek::Exceptions::Exception;

namespace
{

/// Formulas with their gradients, integrated at order 20.
using Formula = Testing::GradientFormula<20>;

/// Opens the protected steps of the selector.
class ExposedH1Selector : public H1ProjBasedSelector<double>
{
public:
    using H1ProjBasedSelector<double>::H1ProjBasedSelector;
    using H1ProjBasedSelector<double>::compute_candidate_errors;
    using H1ProjBasedSelector<double>::current_order_range;
    using H1ProjBasedSelector<double>::estimate_candidate_dofs;
    using H1ProjBasedSelector<double>::generate_candidates;
    using H1ProjBasedSelector<double>::pick_best_candidate;
    using H1ProjBasedSelector<double>::score_candidates;
    using H1ProjBasedSelector<double>::shape_values_by_point;
    using H1ProjBasedSelector<double>::copy_shape_rows;
    using H1ProjBasedSelector<double>::make_shape_values;
    using H1ProjBasedSelector<double>::panel_count;
    using H1ProjBasedSelector<double>::panel_offset;
    using H1ProjBasedSelector<double>::panel_stride;
    using H1ProjBasedSelector<double>::panel_width;
    using H1ProjBasedSelector<double>::shape_panels;
};

MeshSharedPtr reference_square()
{
    return Testing::build_mesh({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, {{0, 1, 2, 3}});
}

MeshSharedPtr reference_triangle()
{
    return Testing::build_mesh({{-1, -1}, {1, -1}, {-1, 1}}, {{0, 1, 2}});
}

using Vosmek::Vosmek2D::Testing::message_of;

int quad(int h, int v)
{
    return V2D_MAKE_QUAD_ORDER(h, v);
}

} // namespace

TEST(RefinementTypes, SonCountsAndNames)
{
    const int sons[4] = {1, 4, 2, 2};
    for (int split = 0; split < 4; split++)
        EXPECT_EQ(refinement_sons(split), sons[split]);
    EXPECT_EQ(message_of([] { refinement_sons(4); }), "Invalid refinement type 4");
    EXPECT_EQ(message_of([] { Cand(4, 1).get_num_sons(); }), "Invalid refinement type 4.");

    const char* names[] = {"Custom", "P_ISO",      "P_ANISO",    "H_ISO",   "H_ANISO",
                           "HP_ISO", "HP_ANISO_H", "HP_ANISO_P", "HP_ANISO"};
    for (int list = 0; list <= 8; list++)
        EXPECT_STREQ(cand_list_name(list), names[list]);
    EXPECT_EQ(message_of([] { cand_list_name(9); }), "Invalid adapt type 9.");
}

TEST(RefinementTypes, OrderIteratorWalksIsotropicAndAnisotropicRanges)
{
    int target = -1;
    OrderIterator iso(quad(1, 2), quad(3, 3), true, &target);
    std::vector<int> seen{target};
    while (iso.next())
        seen.push_back(target);
    EXPECT_EQ(seen, (std::vector<int>{quad(1, 2), quad(2, 3)}));

    OrderIterator aniso(quad(1, 1), quad(2, 2), false, &target);
    seen = {target};
    while (aniso.next())
        seen.push_back(target);
    EXPECT_EQ(seen, (std::vector<int>{quad(1, 1), quad(2, 1), quad(1, 2), quad(2, 2)}));
    aniso.reset();
    EXPECT_EQ(target, quad(1, 1));
}

TEST(TrivialSelectors, HOnlySplitsKeepingTheOrder)
{
    auto mesh = reference_square();
    HOnlySelector<double> selector;
    ElementRefinement r(0, 0);
    ASSERT_TRUE(selector.select_refinement(mesh->get_element(0), quad(3, 2), nullptr, r));
    EXPECT_EQ(r.split, RefineH);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(r.refinement_polynomial_order[i], quad(3, 2));
        EXPECT_EQ(r.best_refinement_polynomial_order_type[RefineH][i], quad(3, 2));
    }
}

TEST(TrivialSelectors, POnlyRaisesUpToTheMaximum)
{
    auto square = reference_square();
    auto triangle = reference_triangle();
    Element* q = square->get_element(0);
    Element* t = triangle->get_element(0);

    POnlySelector<double> selector(-1, 1, 1);
    ElementRefinement r(0, 0);
    EXPECT_TRUE(selector.select_refinement(q, quad(2, 9), nullptr, r));
    EXPECT_EQ(r.split, RefineP);
    EXPECT_EQ(r.refinement_polynomial_order[0], quad(3, 10));
    // At the maximum nothing grows: no refinement, for quadrilaterals and triangles alike.
    EXPECT_FALSE(selector.select_refinement(q, quad(10, 10), nullptr, r));
    EXPECT_FALSE(selector.select_refinement(t, 10, nullptr, r));
    EXPECT_TRUE(selector.select_refinement(t, 4, nullptr, r));
    EXPECT_EQ(r.refinement_polynomial_order[0], 5);

    POnlySelector<double> limited(5, 2, 0);
    EXPECT_TRUE(limited.select_refinement(q, quad(4, 2), nullptr, r));
    EXPECT_EQ(r.refinement_polynomial_order[0], quad(5, 2));
    EXPECT_FALSE(limited.select_refinement(t, 5, nullptr, r));

    EXPECT_THROW(POnlySelector<double>(-1, -1, 0), Vosmek::Exceptions::ValueException);
    EXPECT_THROW(POnlySelector<double>(-1, 0, -2), Vosmek::Exceptions::ValueException);
}

TEST(OptimumSelector, CandidateListsOfTheStandardCases)
{
    auto square = reference_square();
    auto triangle = reference_triangle();
    Element* q = square->get_element(0);
    Element* t = triangle->get_element(0);
    q->iro_cache = 0;
    t->iro_cache = 0;
    std::vector<Cand> cands;

    // HP_ISO on a (2, 2) quadrilateral, orders 1 to 9: (2, 2), (3, 3) and 3^4 H candidates.
    ExposedH1Selector hp_iso(HP_ISO);
    hp_iso.generate_candidates(q, quad(2, 2), cands);
    ASSERT_EQ(cands.size(), 83u);
    EXPECT_EQ(cands[0].split, RefineP);
    EXPECT_EQ(cands[0].p[0], quad(2, 2));
    EXPECT_EQ(cands[1].p[0], quad(3, 3));
    std::set<std::vector<int>> h_orders;
    for (std::size_t i = 2; i < cands.size(); i++) {
        ASSERT_EQ(cands[i].split, RefineH);
        for (int j = 0; j < 4; j++) {
            const int o = cands[i].p[j];
            EXPECT_EQ(V2D_GET_H_ORDER(o), V2D_GET_V_ORDER(o));
            EXPECT_GE(V2D_GET_H_ORDER(o), 1);
            EXPECT_LE(V2D_GET_H_ORDER(o), 3);
        }
        h_orders.insert({cands[i].p[0], cands[i].p[1], cands[i].p[2], cands[i].p[3]});
    }
    EXPECT_EQ(h_orders.size(), 81u);

    // P_ISO on a triangle of order 3 with maximum order 9: orders 3 and 4 only.
    ExposedH1Selector p_iso(P_ISO, 9);
    p_iso.generate_candidates(t, quad(3, 3), cands);
    ASSERT_EQ(cands.size(), 2u);
    EXPECT_EQ(cands[0].split, RefineP);
    EXPECT_EQ(cands[1].split, RefineP);
    EXPECT_EQ(V2D_GET_H_ORDER(cands[0].p[0]), 3);
    EXPECT_EQ(V2D_GET_H_ORDER(cands[1].p[0]), 4);

    // HP_ANISO: anisotropic splits only on quadrilaterals that are not too curved.
    ExposedH1Selector hp_aniso(HP_ANISO);
    auto count_aniso = [&]() {
        hp_aniso.generate_candidates(q, quad(2, 2), cands);
        int n = 0;
        for (const Cand& c : cands)
            n += c.split == RefineAnisoH || c.split == RefineAnisoV;
        return n;
    };
    // Each half runs over 2 x 2 anisotropic orders: 4^2 candidates per split.
    EXPECT_EQ(count_aniso(), 32);
    q->iro_cache = 8;
    hp_aniso.generate_candidates(q, quad(2, 2), cands);
    EXPECT_EQ(count_aniso(), 0);
    q->iro_cache = 0;

    // H_ISO: the element itself and its four sons at the current order.
    ExposedH1Selector h_iso(H_ISO);
    h_iso.generate_candidates(q, quad(2, 3), cands);
    ASSERT_EQ(cands.size(), 2u);
    EXPECT_EQ(cands[1].split, RefineH);
    EXPECT_EQ(cands[1].p[3], quad(2, 3));
}

TEST(OptimumSelector, OrderRangeFollowsCurvatureAndMaximum)
{
    auto square = reference_square();
    Element* q = square->get_element(0);
    int lo = 0, hi = 0;
    ExposedH1Selector selector(HP_ANISO);
    q->iro_cache = 0;
    selector.current_order_range(q, lo, hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 9);
    q->iro_cache = 4;
    selector.current_order_range(q, lo, hi);
    EXPECT_EQ(hi, 7);
    ExposedH1Selector limited(HP_ANISO, 5);
    q->iro_cache = 0;
    limited.current_order_range(q, lo, hi);
    EXPECT_EQ(hi, 5);
}

TEST(OptimumSelector, DofEstimatesCountTheFunctionsOfTheRefinedElement)
{
    auto square = reference_square();
    auto triangle = reference_triangle();
    Element* q = square->get_element(0);
    Element* t = triangle->get_element(0);
    ExposedH1Selector selector(HP_ANISO);
    for (int p = 1; p <= 8; p++) {
        std::vector<Cand> quads{Cand(RefineP, quad(p, p)), Cand(RefineP, quad(p, 1))};
        selector.estimate_candidate_dofs(q, quads);
        EXPECT_EQ(quads[0].dofs, (p + 1) * (p + 1)) << p;
        EXPECT_EQ(quads[1].dofs, 2 * (p + 1)) << p;

        // Triangles: the whole element, and four sons whose shared edges count once.
        std::vector<Cand> tris{Cand(RefineP, quad(p, p)),
                               Cand(RefineH, quad(p, p), quad(p, p), quad(p, p), quad(p, p))};
        selector.estimate_candidate_dofs(t, tris);
        EXPECT_EQ(tris[0].dofs, (p + 1) * (p + 2) / 2) << p;
        EXPECT_EQ(tris[1].dofs, (2 * p + 1) * (p + 1)) << p;
    }
    // Linear sons of a quadrilateral: 9 vertices, or 6 for a split into halves.
    std::vector<Cand> linear{Cand(RefineH, quad(1, 1), quad(1, 1), quad(1, 1), quad(1, 1)),
                             Cand(RefineAnisoH, quad(1, 1), quad(1, 1)),
                             Cand(RefineAnisoV, quad(1, 1), quad(1, 1))};
    selector.estimate_candidate_dofs(q, linear);
    EXPECT_EQ(linear[0].dofs, 9);
    EXPECT_EQ(linear[1].dofs, 6);
    EXPECT_EQ(linear[2].dofs, 6);

    std::vector<Cand> bad{Cand(RefineP, quad(1, 1)), Cand(RefineAnisoH, quad(1, 1), quad(1, 1))};
    EXPECT_EQ(message_of([&] { selector.estimate_candidate_dofs(t, bad); }),
              "Unknown split type \"2\" at candidate 1 (element #0)");
    bad[1].split = 7;
    EXPECT_EQ(message_of([&] { selector.estimate_candidate_dofs(q, bad); }),
              "Unknown split type \"7\" at candidate 1");
}

TEST(OptimumSelector, ScoresRewardErrorDecreasePerAddedDof)
{
    auto square = reference_square();
    Element* q = square->get_element(0);
    ExposedH1Selector selector(HP_ANISO);
    std::vector<Cand> cands{Cand(RefineP, quad(2, 2)), Cand(RefineP, quad(3, 3)),
                            Cand(RefineH, quad(2, 2), quad(2, 2), quad(2, 2), quad(2, 2)),
                            Cand(RefineP, quad(3, 2))};
    cands[0].error = 1.0;
    cands[0].dofs = 9;
    cands[1].error = 0.1;
    cands[1].dofs = 16;
    cands[2].error = 0.01;
    cands[2].dofs = 29;
    cands[3].error = 1.5; // worse than the element: never chosen
    cands[3].dofs = 12;
    selector.score_candidates(q, cands);
    EXPECT_EQ(cands[0].score, 0.0);
    EXPECT_NEAR(cands[1].score, std::log(10.0) / 7.0, 1e-14);
    EXPECT_NEAR(cands[2].score, std::log(100.0) / 20.0, 1e-14);
    EXPECT_EQ(cands[3].score, 0.0);

    int best = -1;
    int by_split[4];
    selector.pick_best_candidate(q, cands, best, by_split);
    EXPECT_EQ(best, 1);
    EXPECT_EQ(cands[best].p[0], quad(3, 3));
    EXPECT_EQ(by_split[RefineP], 0);
    EXPECT_EQ(cands[by_split[RefineH]].split, RefineH);
    EXPECT_EQ(by_split[RefineAnisoH], -1);

    // Nothing better than the element: it stays.
    std::vector<Cand> none{Cand(RefineP, quad(2, 2)), Cand(RefineP, quad(3, 3))};
    none[0].error = none[1].error = 0.5;
    none[0].dofs = 9;
    none[1].dofs = 16;
    selector.score_candidates(q, none);
    selector.pick_best_candidate(q, none, best, by_split);
    EXPECT_EQ(best, 0);
}

// u = x^2 on the reference square. Its H1 projection onto Q1 is the constant 1/3 (the other
// functions are odd in x or y), with squared error int (x^2 - 1/3)^2 + (2x)^2 = 256/45. On a half
// or quarter of width 1 in x, u restricted and rescaled is 0.25 x^2 + linear: error^2 = 16/45.
TEST(H1ProjBasedSelector, CandidateErrorsAreWeightedProjectionErrors)
{
    auto mesh = reference_square();
    Element* e = mesh->get_element(0);
    e->iro_cache = 0;
    Formula u(mesh, [](double x, double y, double& v, double& dx, double& dy) {
        v = x * x;
        dx = 2 * x;
        dy = 0;
    });
    ExposedH1Selector selector(HP_ANISO);
    std::vector<Cand> cands{Cand(RefineP, quad(1, 1)),
                            Cand(RefineH, quad(1, 1), quad(1, 1), quad(1, 1), quad(1, 1)),
                            Cand(RefineAnisoH, quad(1, 1), quad(1, 1)),
                            Cand(RefineAnisoV, quad(1, 1), quad(1, 1)),
                            Cand(RefineP, quad(2, 1)),
                            Cand(RefineH, quad(2, 1), quad(1, 1), quad(2, 2), quad(1, 2))};
    selector.compute_candidate_errors(e, &u, cands);

    const double whole = 256.0 / 45.0, quarter = 16.0 / 45.0;
    EXPECT_NEAR(cands[0].error, std::sqrt(whole), 1e-10);
    EXPECT_NEAR(cands[1].error, 2.0 * std::sqrt(quarter), 1e-10);
    for (int j = 0; j < 4; j++)
        EXPECT_NEAR(cands[1].errors[j], quarter, 1e-10);
    // Cut horizontally, each half keeps the whole width in x.
    EXPECT_NEAR(cands[2].error, 1.414214 * std::sqrt(whole), 1e-10);
    EXPECT_NEAR(cands[3].error, 1.414214 * std::sqrt(quarter), 1e-10);
    // Order 2 in x holds u exactly; sons of order 2 in x are exact, the others are not.
    EXPECT_NEAR(cands[4].error, 0.0, 1e-10);
    EXPECT_NEAR(cands[5].errors[0], 0.0, 1e-10);
    EXPECT_NEAR(cands[5].errors[1], quarter, 1e-10);
    EXPECT_NEAR(cands[5].errors[2], 0.0, 1e-10);
    EXPECT_NEAR(cands[5].error, 2.0 * std::sqrt(quarter / 2), 1e-10);

    std::vector<Cand> invalid{Cand(RefineP, quad(1, 1)), Cand(5, quad(1, 1))};
    EXPECT_EQ(message_of([&] { selector.compute_candidate_errors(e, &u, invalid); }),
              "Invalid candidate type: 5.");
}

// Polynomials in the candidate's space are reproduced on every part: the whole triangle, and its
// four sons (the central one turned by half a turn) on their own reference domains.
TEST(H1ProjBasedSelector, PolynomialsOfTheCandidateOrderHaveNoError)
{
    auto mesh = reference_triangle();
    Element* e = mesh->get_element(0);
    e->iro_cache = 0;
    Formula u(mesh, [](double x, double y, double& v, double& dx, double& dy) {
        v = x * x * y - 2 * y * y * y + x;
        dx = 2 * x * y + 1;
        dy = x * x - 6 * y * y;
    });
    ExposedH1Selector selector(HP_ISO);
    std::vector<Cand> cands{Cand(RefineP, quad(2, 2)), Cand(RefineP, quad(3, 3)),
                            Cand(RefineH, quad(3, 3), quad(3, 3), quad(3, 3), quad(3, 3)),
                            Cand(RefineH, quad(2, 2), quad(3, 3), quad(3, 3), quad(2, 2))};
    selector.compute_candidate_errors(e, &u, cands);
    EXPECT_GT(cands[0].error, 0.1);
    EXPECT_NEAR(cands[1].error, 0.0, 1e-10);
    EXPECT_NEAR(cands[2].error, 0.0, 1e-10);
    EXPECT_GT(cands[3].errors[0], 1e-4);
    EXPECT_NEAR(cands[3].errors[1], 0.0, 1e-10);
    EXPECT_GT(cands[3].errors[3], 1e-4);
}

// The reference solution may live on the reference mesh (the element split there) or on the
// element itself (its sub-elements are sampled): both give the same errors.
TEST(H1ProjBasedSelector, ReferenceMeshAndSubElementsAgree)
{
    for (auto mesh : {reference_square(), reference_triangle()}) {
        auto ref_mesh = Mesh::ReferenceMeshCreator(mesh).create_ref_mesh();
        auto fn = [](double x, double y, double& v, double& dx, double& dy) {
            v = std::sin(x + 2 * y);
            dx = std::cos(x + 2 * y);
            dy = 2 * std::cos(x + 2 * y);
        };
        Formula on_coarse(mesh, fn), on_ref(ref_mesh, fn);
        Element* e = mesh->get_element(0);
        e->iro_cache = 0;
        ExposedH1Selector selector(HP_ISO);
        std::vector<Cand> a, b;
        selector.generate_candidates(e, quad(2, 2), a);
        b = a;
        selector.compute_candidate_errors(e, &on_coarse, a);
        selector.compute_candidate_errors(e, &on_ref, b);
        for (std::size_t i = 0; i < a.size(); i++)
            EXPECT_NEAR(a[i].error, b[i].error, 1e-12 * (1 + a[i].error));
    }
}

// A computed reference solution on straight elements is a polynomial there, sampled at the points
// that integrate its products with the candidates' functions exactly, whichever of the two has
// the higher order: its candidate errors are those of the same polynomial as a formula, sampled at
// the finest points. (x + 2y + 1/2)^d lies in the reference space of order d on either element;
// candidates from order p reach p + 1.
TEST(H1ProjBasedSelector, ComputedReferenceSolutionsGiveTheErrorsOfTheirFormulas)
{
    const struct {
        int reference_order, element_order;
    } cases[] = {{4, 1}, {3, 3}};
    for (const auto& c : cases)
        for (auto mesh : {reference_square(), reference_triangle()}) {
            const int d = c.reference_order;
            auto ref_mesh = Mesh::ReferenceMeshCreator(mesh).create_ref_mesh();
            auto formula = std::make_shared<Formula>(
                ref_mesh, [d](double x, double y, double& v, double& dx, double& dy) {
                    const double t = x + 2 * y + 0.5;
                    v = std::pow(t, d);
                    dx = d * std::pow(t, d - 1);
                    dy = 2 * dx;
                });
            auto ref_space = std::make_shared<H1Space<double>>(ref_mesh, nullptr, d);
            auto computed = std::make_shared<Solution<double>>();
            OGProjection<double>::project_global(ref_space, formula, computed);
            Element* e = mesh->get_element(0);
            e->iro_cache = 0;
            ExposedH1Selector selector(e->is_quad() ? HP_ANISO : HP_ISO);
            std::vector<Cand> a, b;
            const int p = c.element_order;
            selector.generate_candidates(e, quad(p, p), a);
            b = a;
            selector.compute_candidate_errors(e, formula.get(), a);
            selector.compute_candidate_errors(e, computed.get(), b);
            ASSERT_GT(a.size(), 4u);
            double largest = 0.0;
            for (std::size_t i = 0; i < a.size(); i++) {
                EXPECT_NEAR(a[i].error, b[i].error, 1e-10 * (1 + a[i].error)) << d << p << i;
                largest = std::max(largest, a[i].error);
                for (int j = 0; j < 4; j++)
                    EXPECT_NEAR(a[i].errors[j], b[i].errors[j], 1e-10 * (1 + a[i].errors[j]))
                        << d << p << i << j;
            }
            EXPECT_GT(largest, 0.01) << d << p;
        }
}

// A smooth function is best served by a higher order, in both candidate lists; the order grows in
// both directions.
TEST(H1ProjBasedSelector, SmoothDataDrivesPRefinement)
{
    for (CandidateList list : {HP_ISO, HP_ANISO}) {
        auto mesh = Testing::build_mesh({{0.25, 0.25}, {0.5, 0.25}, {0.5, 0.5}, {0.25, 0.5}},
                                        {{0, 1, 2, 3}});
        Element* e = mesh->get_element(0);
        e->iro_cache = 0;
        const double pi = std::acos(-1.0);
        Formula smooth(mesh, [pi](double x, double y, double& v, double& dx, double& dy) {
            v = std::sin(pi * x) * std::sin(pi * y);
            dx = pi * std::cos(pi * x) * std::sin(pi * y);
            dy = pi * std::sin(pi * x) * std::cos(pi * y);
        });
        H1ProjBasedSelector<double> selector(list);
        for (int p = 2; p <= 5; p++) {
            ElementRefinement r(e->id, 0);
            ASSERT_TRUE(selector.select_refinement(e, quad(p, p), &smooth, r)) << list << p;
            EXPECT_EQ(r.split, RefineP) << list << p;
            EXPECT_EQ(r.refinement_polynomial_order[0], quad(p + 1, p + 1)) << list << p;
        }
    }
}

// The shape tables grow with the orders asked for: a selector that has served low orders first
// measures the candidates of higher ones exactly as a new selector does.
TEST(H1ProjBasedSelector, TablesBuiltOrderByOrderGiveTheErrorsOfTablesBuiltAtOnce)
{
    for (auto mesh : {reference_square(), reference_triangle()}) {
        Element* e = mesh->get_element(0);
        e->iro_cache = 0;
        Formula u(mesh, [](double x, double y, double& v, double& dx, double& dy) {
            v = std::exp(x - 0.5 * y);
            dx = v;
            dy = -0.5 * v;
        });
        ExposedH1Selector grown(HP_ANISO), fresh(HP_ANISO);
        std::vector<Cand> low, high, direct;
        for (int p = 1; p <= 3; p++) {
            grown.generate_candidates(e, quad(p, p), low);
            grown.compute_candidate_errors(e, &u, low);
        }
        grown.generate_candidates(e, quad(6, 6), high);
        direct = high;
        grown.compute_candidate_errors(e, &u, high);
        fresh.compute_candidate_errors(e, &u, direct);
        ASSERT_GT(high.size(), 4u);
        for (std::size_t i = 0; i < high.size(); i++) {
            EXPECT_EQ(high[i].error, direct[i].error) << i;
            EXPECT_GT(high[i].error, 0.0) << i;
        }
    }
}

// The projections of a part are summed for many orders at once; a candidate measured with all the
// others has the errors, to the last bit, it has when measured alone with the element itself.
TEST(H1ProjBasedSelector, CandidatesMeasuredTogetherHaveTheErrorsOfCandidatesMeasuredAlone)
{
    auto mesh = reference_square();
    Element* e = mesh->get_element(0);
    e->iro_cache = 0;
    Formula u(mesh, [](double x, double y, double& v, double& dx, double& dy) {
        v = std::sin(2 * x + y) * std::exp(y);
        dx = 2 * std::cos(2 * x + y) * std::exp(y);
        dy = (std::cos(2 * x + y) + std::sin(2 * x + y)) * std::exp(y);
    });
    ExposedH1Selector selector(HP_ANISO);
    std::vector<Cand> all;
    selector.generate_candidates(e, quad(4, 3), all);
    selector.compute_candidate_errors(e, &u, all);
    ASSERT_GT(all.size(), 1000u);
    // The P candidates, every 97th H candidate and the anisotropic ones.
    for (std::size_t i = 1; i < all.size(); i++) {
        if (all[i].split == RefineH && i % 97 != 0)
            continue;
        std::vector<Cand> alone{all[0], all[i]};
        selector.compute_candidate_errors(e, &u, alone);
        EXPECT_EQ(alone[1].error, all[i].error) << i;
        for (int j = 0; j < 4; j++)
            EXPECT_EQ(alone[1].errors[j], all[i].errors[j]) << i << ' ' << j;
    }
}

// The errors of the orders below the largest that the element's candidates can ask of a part come
// from that order's error and the difference of the projections; with an order beyond it among
// the candidates, every order's error of that part is summed at the points. Both give the same
// errors to round-off, on the whole element, on the sons and on the halves.
TEST(H1ProjBasedSelector, ErrorsFromTheLargestOrderAreTheErrorsSummedAtThePoints)
{
    auto mesh = reference_square();
    Element* e = mesh->get_element(0);
    e->iro_cache = 0;
    Formula u(mesh, [](double x, double y, double& v, double& dx, double& dy) {
        v = std::sin(2 * x + y) * std::exp(y);
        dx = 2 * std::cos(2 * x + y) * std::exp(y);
        dy = (std::cos(2 * x + y) + std::sin(2 * x + y)) * std::exp(y);
    });
    ExposedH1Selector selector(HP_ANISO);
    // The element of order (3, 2): the largest orders are (4, 3), and (4, 2) and (3, 3) for the
    // halves.
    const std::vector<Cand> asked{Cand(RefineP, quad(3, 2)),
                                  Cand(RefineP, quad(4, 2)),
                                  Cand(RefineP, quad(2, 3)),
                                  Cand(RefineH, quad(2, 1), quad(3, 3), quad(4, 2), quad(2, 2)),
                                  Cand(RefineAnisoH, quad(3, 1), quad(4, 2)),
                                  Cand(RefineAnisoV, quad(2, 2), quad(3, 3))};
    std::vector<Cand> from_largest = asked;
    selector.compute_candidate_errors(e, &u, from_largest);
    // One order beyond on each part.
    std::vector<Cand> summed = asked;
    summed.push_back(Cand(RefineP, quad(5, 2)));
    summed.push_back(Cand(RefineH, quad(5, 1), quad(1, 4), quad(5, 5), quad(1, 5)));
    summed.push_back(Cand(RefineAnisoH, quad(5, 1), quad(1, 3)));
    summed.push_back(Cand(RefineAnisoV, quad(4, 1), quad(1, 4)));
    selector.compute_candidate_errors(e, &u, summed);
    for (std::size_t i = 0; i < asked.size(); i++) {
        EXPECT_GT(from_largest[i].error, 1e-6) << i;
        EXPECT_NEAR(from_largest[i].error, summed[i].error, 1e-11 * summed[i].error) << i;
        for (int j = 0; j < 4; j++)
            EXPECT_NEAR(from_largest[i].errors[j], summed[i].errors[j], 1e-11 * summed[i].errors[j])
                << i << ' ' << j;
    }
}

// Selectors of the same shapes share one set of tables in the process, whichever built them.
TEST(H1ProjBasedSelector, SelectorsOfTheSameShapesShareTheirTables)
{
    auto mesh = reference_square();
    Element* e = mesh->get_element(0);
    e->iro_cache = 0;
    Formula u(mesh, [](double x, double y, double& v, double& dx, double& dy) {
        v = std::sin(x) * std::cos(2 * y);
        dx = std::cos(x) * std::cos(2 * y);
        dy = -2 * std::sin(x) * std::sin(2 * y);
    });
    H1ShapesetJacobi user;
    ExposedH1Selector first(HP_ANISO), second(HP_ISO, -1, &user);
    std::vector<Cand> a, b;
    first.generate_candidates(e, quad(4, 4), a);
    b = a;
    first.compute_candidate_errors(e, &u, a);
    second.compute_candidate_errors(e, &u, b);
    EXPECT_EQ(first.shape_values_by_point(VOSMEK_MODE_QUAD, 8),
              second.shape_values_by_point(VOSMEK_MODE_QUAD, 8));
    for (std::size_t i = 0; i < a.size(); i++)
        EXPECT_EQ(a[i].error, b[i].error) << i;
}

// Both layouts of the shape tables hold the shapeset's values at the points each transformation
// maps, to the last bit, for every transformation; the padding of the last panel is zero.
TEST(H1ProjBasedSelector, ShapeTablesHoldTheShapesetValuesAtTheMappedPoints)
{
    ExposedH1Selector selector(HP_ANISO);
    const int mode = VOSMEK_MODE_QUAD;
    const auto& shapes = selector.get_shape_indices(mode);
    const int listed = static_cast<int>(shapes.size());
    selector.make_shape_values(mode, listed);
    int np = 0;
    const double3* points = ExposedH1Selector::integration_points(mode, np);
    const int width = ExposedH1Selector::panel_width;
    const int panels = ExposedH1Selector::panel_count(np);
    ASSERT_NE(3 * np % width, 0);
    const Shapeset& shapeset = *selector.get_shapeset();
    std::vector<double> rows(3 * np);
    for (int trf = 0; trf <= 8; trf++)
        for (int k : {0, listed / 2, listed - 1}) {
            selector.copy_shape_rows(mode, trf, k, rows.data());
            const TrfMatrix& m = quad_son_transforms[trf];
            const int inx = shapes[k].inx;
            const double* by_point = selector.shape_values_by_point(mode, trf);
            for (int p = 0; p < np; p++) {
                const double x = points[p][0] * m.scale[0] + m.shift[0];
                const double y = points[p][1] * m.scale[1] + m.shift[1];
                const double expected[3] = {shapeset.get_fn_value(inx, x, y, 0, mode),
                                            shapeset.get_dx_value(inx, x, y, 0, mode),
                                            shapeset.get_dy_value(inx, x, y, 0, mode)};
                for (int kind = 0; kind < 3; kind++) {
                    const std::size_t i = std::size_t(kind) * np + p;
                    EXPECT_EQ(rows[i], expected[kind]) << trf << ' ' << k << ' ' << i;
                    EXPECT_EQ(by_point[((k / 4) * 3 * std::size_t(np) + i) * 4 + k % 4],
                              expected[kind]);
                }
            }
            const double* panel =
                selector.shape_panels(mode, trf) + ExposedH1Selector::panel_offset(np, k);
            for (int i = 0; i < panels * width; i++)
                EXPECT_EQ(
                    panel[std::size_t(i / width) * ExposedH1Selector::panel_stride + i % width],
                    i < 3 * np ? rows[i] : 0.0)
                    << trf << ' ' << k << ' ' << i;
        }
}

TEST(H1ProjBasedSelector, ShapeTablesAreCopiedOnlyWhenEmpty)
{
    using Table = ProjBasedSelector<double>::TrfShapeExp;
    Table filled(4), empty, target;
    filled[1][2] = 3.5;
    const Table copy(filled);
    EXPECT_EQ(copy[1][2], 3.5);
    EXPECT_NO_THROW(target = empty);
    EXPECT_EQ(message_of([&] { target = filled; }),
              "Unable to assign a non-empty values. Use references instead.");
}

TEST(H1ProjBasedSelector, UsesItsOwnShapesetOrTheCallers)
{
    H1ProjBasedSelector<double> with_default(HP_ISO);
    EXPECT_NE(with_default.get_shapeset(), nullptr);
    EXPECT_EQ(with_default.get_min_order(), with_default.get_shapeset()->get_min_order());
    H1ShapesetJacobi user;
    H1ProjBasedSelector<double> with_user(HP_ISO, -1, &user);
    EXPECT_EQ(with_user.get_shapeset(), &user);
}
