// Orthogonal projections onto H1, L2, Hcurl and Hdiv spaces, and the norm forms they use.

#include "assembly_test_support.h"
#include "boundary_conditions/default_essential_bc_const.h"
#include "boundary_conditions/essential_bcs.h"
#include "common/exceptions.h"
#include "formula_solution.h"
#include "function/solution.h"
#include "solver/ogprojection.h"
#include "space/space_h1.h"
#include "space/space_hcurl.h"
#include "space/space_hdiv.h"
#include "space/space_l2.h"
#include "weakform/default_norm_form_vol.h"
#include "weakform/func.h"
#include "weakform/matrix_default_norm_form_vol.h"
#include "weakform/vector_default_norm_form_vol.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Vosmek::Vosmek2D;
using namespace Vosmek::Vosmek2D::AssemblyTesting;
using Vosmek::Exceptions::Exception;
using Vosmek::Exceptions::LengthException;
using Vosmek::Exceptions::NullException;

namespace
{

/// Deterministic coefficients in [-1, 1].
std::vector<double> coefficients(int count, unsigned int seed)
{
    std::vector<double> values(count);
    unsigned int state = seed;
    for (double& value : values) {
        // The state depends only on the seed, and unsigned arithmetic wraps by definition, so a
        // failing case can be repeated exactly. Different seeds give the tests distinct vectors.
        state = state * 1103515245u + 12345u;
        // The lowest bits are shifted out because they repeat with short periods in such a
        // generator. The remainder runs from 0 to 20000, so 0 maps to -1, 10000 to 0 and 20000 to
        // 1.
        value = static_cast<double>((state >> 8) % 20001) / 10000.0 - 1.0;
    }
    return values;
}

/// sin(x) e^y, not in any polynomial space.
MeshFunctionSharedPtr<double> smooth_function(MeshSharedPtr mesh)
{
    return std::make_shared<Testing::GradientFormula<10>>(
        std::move(mesh), [](double x, double y, double& value, double& dx, double& dy) {
            value = std::sin(x) * std::exp(y);
            dx = std::cos(x) * std::exp(y);
            // The y derivative equals the function itself, so value has to be assigned before this
            // line.
            dy = value;
        });
}

// One row of the parameterised test: how to build the space, on which elements, with or without
// zero boundary values, and the norms in which a member of the space must be reproduced.
struct SpaceCase {
    std::string name;
    std::function<SpaceSharedPtr<double>(MeshSharedPtr, EssentialBCs*)> make;
    bool triangles;
    bool zero_boundary;
    std::vector<NormType> norms;
};

class ProjectionReproduces : public testing::TestWithParam<SpaceCase>
{
};

// A projection leaves a function of its own space unchanged in whichever inner product it is
// taken, provided that product is definite on the space. The coefficients can therefore be
// compared one by one, without a reference solution.
TEST_P(ProjectionReproduces, EveryFunctionOfTheSpaceInEachNorm)
{
    const SpaceCase& c = GetParam();
    // The condition and its container are declared ahead of the space, so they outlive it; bcs is
    // given only the address of zero.
    DefaultEssentialBCConst<double> zero({"bottom", "right", "top", "left"}, 0.0);
    EssentialBCs bcs(&zero);
    MeshSharedPtr mesh = square_mesh(3, c.triangles);
    SpaceSharedPtr<double> space = c.make(mesh, c.zero_boundary ? &bcs : nullptr);
    const int ndof = space->get_num_dofs();
    // Without this check a space with no degrees of freedom would pass, since the comparison loop
    // would be empty.
    ASSERT_GT(ndof, 0);

    const std::vector<double> expected = coefficients(ndof, 7);
    auto function = std::make_shared<Solution<double>>();
    Solution<double>::vector_to_solution(expected.data(), space, function);

    for (NormType norm : c.norms) {
        // A fresh zero vector for each norm keeps the result of one projection from hiding a
        // failure of the next.
        std::vector<double> projected(ndof, 0.0);
        OGProjection<double>::project_global(space, function, projected.data(), norm);
        for (int i = 0; i < ndof; i++)
            EXPECT_NEAR(projected[i], expected[i], 1e-12) << "norm " << norm << ", DOF " << i;
    }
}

SpaceSharedPtr<double> h1(MeshSharedPtr mesh, EssentialBCs* bcs)
{
    return std::make_shared<H1Space<double>>(mesh, bcs, 3);
}
// The boundary conditions are ignored, because functions in L2 have no continuity or boundary
// values to constrain. The parameter stays so that the signature fits SpaceCase::make.
SpaceSharedPtr<double> l2(MeshSharedPtr mesh, EssentialBCs*)
{
    return std::make_shared<L2Space<double>>(mesh, 2);
}
SpaceSharedPtr<double> hcurl(MeshSharedPtr mesh, EssentialBCs* bcs)
{
    return std::make_shared<HcurlSpace<double>>(mesh, bcs, 2);
}
SpaceSharedPtr<double> hdiv(MeshSharedPtr mesh, EssentialBCs* bcs)
{
    return std::make_shared<HdivSpace<double>>(mesh, bcs, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Spaces, ProjectionReproduces,
    testing::Values(
        SpaceCase{"H1Quads", h1, false, false, {NormL2, NormH1, NormUnset}},
        SpaceCase{"H1Triangles", h1, true, false, {NormL2, NormH1, NormUnset}},
        // The seminorm determines a function only up to constants: zero on the boundary.
        SpaceCase{"H1SeminormQuads", h1, false, true, {NormH1Semi, NormH1}},
        SpaceCase{"H1SeminormTriangles", h1, true, true, {NormH1Semi}},
        SpaceCase{"L2Quads", l2, false, false, {NormL2, NormUnset}},
        SpaceCase{"L2Triangles", l2, true, false, {NormL2, NormUnset}},
        SpaceCase{"HcurlQuads", hcurl, false, false, {NormHcurl, NormUnset}},
        SpaceCase{"HcurlTriangles", hcurl, true, false, {NormHcurl, NormUnset}},
        SpaceCase{"HdivQuads", hdiv, false, false, {NormHdiv, NormUnset}}),
    [](const testing::TestParamInfo<SpaceCase>& info) { return info.param.name; });

TEST(OGProjection, UnsetNormIsChosenBySpaceType)
{
    MeshSharedPtr mesh = square_mesh(2, false);
    EXPECT_EQ(OGProjection<double>::resolve_norm(*h1(mesh, nullptr), NormUnset), NormH1);
    EXPECT_EQ(OGProjection<double>::resolve_norm(*l2(mesh, nullptr), NormUnset), NormL2);
    EXPECT_EQ(OGProjection<double>::resolve_norm(*hcurl(mesh, nullptr), NormUnset), NormHcurl);
    EXPECT_EQ(OGProjection<double>::resolve_norm(*hdiv(mesh, nullptr), NormUnset), NormHdiv);
    // An explicit norm is passed through, even where it differs from the default of the space.
    EXPECT_EQ(OGProjection<double>::resolve_norm(*h1(mesh, nullptr), NormL2), NormL2);

    // A function outside the space: on H1 the unset norm gives the H1 projection, which
    // differs from the L2 one; on L2 it gives the L2 projection.
    auto smooth = smooth_function(mesh);
    for (auto [space, expected_norm, other_norm] :
         {std::tuple{h1(mesh, nullptr), NormH1, NormL2},
          std::tuple{l2(mesh, nullptr), NormL2, NormH1}}) {
        const int ndof = space->get_num_dofs();
        std::vector<double> unset(ndof), same(ndof), other(ndof);
        // No norm is passed here, so this call goes through the default argument, while the next
        // two name theirs.
        OGProjection<double>::project_global(space, smooth, unset.data());
        OGProjection<double>::project_global(space, smooth, same.data(), expected_norm);
        OGProjection<double>::project_global(space, smooth, other.data(), other_norm);
        double difference_to_other = 0;
        for (int i = 0; i < ndof; i++) {
            EXPECT_NEAR(unset[i], same[i], 1e-13);
            difference_to_other = std::max(difference_to_other, std::abs(unset[i] - other[i]));
        }
        // Guards against an empty comparison: if both norms gave the same coefficients, agreement
        // with the expected one would prove nothing about the choice.
        EXPECT_GT(difference_to_other, 1e-6);
    }
}

TEST(OGProjection, SeveralSpacesFollowOneAnotherInTheVector)
{
    MeshSharedPtr mesh = square_mesh(2, true);
    SpaceSharedPtr<double> first = h1(mesh, nullptr);
    SpaceSharedPtr<double> second = l2(mesh, nullptr);
    const int n1 = first->get_num_dofs(), n2 = second->get_num_dofs();
    // Different seeds and spaces make the two blocks differ, so swapped or overlapping blocks
    // would show up in the comparison.
    const std::vector<double> c1 = coefficients(n1, 3), c2 = coefficients(n2, 5);
    auto f1 = std::make_shared<Solution<double>>();
    auto f2 = std::make_shared<Solution<double>>();
    Solution<double>::vector_to_solution(c1.data(), first, f1);
    Solution<double>::vector_to_solution(c2.data(), second, f2);

    std::vector<double> target(n1 + n2);
    // No norms are given, so each space has to resolve its own. The second block starts at offset
    // n1, directly after the degrees of freedom of the first.
    OGProjection<double>::project_global({first, second}, {f1, f2}, target.data());
    for (int i = 0; i < n1; i++)
        EXPECT_NEAR(target[i], c1[i], 1e-12);
    for (int i = 0; i < n2; i++)
        EXPECT_NEAR(target[n1 + i], c2[i], 1e-12);

    // Into solutions: the projections evaluate like the sources.
    auto s1 = std::make_shared<Solution<double>>();
    auto s2 = std::make_shared<Solution<double>>();
    // Spaces, sources, targets and norms are matched by position, so the four lists must have the
    // same order.
    OGProjection<double>::project_global({first, second}, {f1, f2}, {s1, s2}, {NormH1, NormL2});
    for (auto [x, y] : {std::pair{0.3, 0.7}, {0.9, 0.1}}) {
        EXPECT_NEAR(s1->get_pt_value(x, y)->val[0], f1->get_pt_value(x, y)->val[0], 1e-12);
        EXPECT_NEAR(s2->get_pt_value(x, y)->val[0], f2->get_pt_value(x, y)->val[0], 1e-12);
    }
}

TEST(OGProjection, RefusesBadArgumentsBeforeWriting)
{
    MeshSharedPtr mesh = square_mesh(2, false);
    SpaceSharedPtr<double> space = h1(mesh, nullptr);
    auto smooth = smooth_function(mesh);
    // Large enough for two copies of the space and filled with a marker value that the final loop
    // looks for; a call that wrote anything before refusing would overwrite it.
    std::vector<double> target(2 * space->get_num_dofs(), 42.0);

    try {
        // The cast gives the null pointer the type of a coefficient target, as project_global also
        // has overloads that write into solutions.
        OGProjection<double>::project_global(space, smooth, static_cast<double*>(nullptr));
        ADD_FAILURE() << "null target accepted";
    } catch (const NullException& e) {
        // Parameters are counted from 1, so the target vector is number 3.
        EXPECT_EQ(e.get_param_idx(), 3);
    }
    // Two spaces with one function here, and two spaces with one norm below: each list has to
    // match the number of spaces.
    EXPECT_THROW(OGProjection<double>::project_global({space, space}, {smooth}, target.data()),
                 LengthException);
    EXPECT_THROW(OGProjection<double>::project_global({space, space}, {smooth, smooth},
                                                      target.data(), {NormH1}),
                 LengthException);
    for (double value : target)
        EXPECT_EQ(value, 42.0);
}

TEST(NormForms, IntegrandsOfEachNorm)
{
    // One point of weight 2: u = (1, 2, 3) as value and derivatives (first component, second
    // component and curl for vector norms; divergence 4), v = (5, 6, 7; divergence 8).
    Func<double> u(1, 1), v(1, 1);
    u.val[0] = 1;
    u.dx[0] = 2;
    u.dy[0] = 3;
    u.div[0] = 4;
    v.val[0] = 5;
    v.dx[0] = 6;
    v.dy[0] = 7;
    v.div[0] = 8;
    double wt[1] = {2.0};
    struct Case {
        NormType norm;
        double expected;
    };
    // The products are 1 * 5 = 5, 2 * 6 = 12, 3 * 7 = 21 and, for the divergence, 4 * 8 = 32; the
    // weight doubles each sum. This gives 10, 76, 66, 76 and 98. The curl shares its slot with dy,
    // which is why Hcurl and H1 agree.
    for (const Case& c : {Case{NormL2, 2 * 5.0}, Case{NormH1, 2 * (5.0 + 12 + 21)},
                          Case{NormH1Semi, 2 * (12.0 + 21)}, Case{NormHcurl, 2 * (5.0 + 12 + 21)},
                          Case{NormHdiv, 2 * (5.0 + 12 + 32)}}) {
        DefaultNormFormVol<double> form(0, 0, c.norm);
        EXPECT_DOUBLE_EQ(form.value(1, wt, &u, &v, nullptr), c.expected) << "norm " << c.norm;
        MatrixDefaultNormFormVol<double> matrix_form(0, 0, c.norm);
        EXPECT_DOUBLE_EQ(matrix_form.value(1, wt, nullptr, &u, &v, nullptr, nullptr), c.expected);
        // The vector form takes the projected function from ext[0] in place of a basis function.
        // With the same u it must give the matrix form's value, since both sides of a projection
        // use one inner product.
        Func<double>* ext[1] = {&u};
        VectorDefaultNormFormVol<double> vector_form(0, c.norm);
        EXPECT_DOUBLE_EQ(vector_form.value(1, wt, nullptr, &v, nullptr, ext), c.expected);
    }
    EXPECT_EQ(MatrixDefaultNormFormVol<double>(0, 0, NormH1).sym, SYM);

    // The forms do not resolve an unset norm themselves; that has to happen beforehand, as
    // resolve_norm does, or evaluation throws.
    DefaultNormFormVol<double> unset(0, 0, NormUnset);
    try {
        unset.value(1, wt, &u, &v, nullptr);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Unknown norm in DefaultNormFormVol<Scalar>::value.");
    }
    Func<Vosmek::Ord> order;
    // Orders add in a product, and a sum takes the larger one. With value order 3 and derivative
    // order 2, H1 needs max(3 + 3, 2 + 2) = 6 and the seminorm, which has no value term, 2 + 2 =
    // 4.
    order.val = Vosmek::Ord(3);
    order.dx = order.dy = Vosmek::Ord(2);
    EXPECT_EQ(MatrixDefaultNormFormVol<double>(0, 0, NormH1)
                  .ord(1, nullptr, nullptr, &order, &order, nullptr, nullptr)
                  .get_order(),
              6);
    EXPECT_EQ(MatrixDefaultNormFormVol<double>(0, 0, NormH1Semi)
                  .ord(1, nullptr, nullptr, &order, &order, nullptr, nullptr)
                  .get_order(),
              4);
    try {
        MatrixDefaultNormFormVol<double>(0, 0, NormUnset)
            .ord(1, nullptr, nullptr, &order, &order, nullptr, nullptr);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Unknown norm in MatrixDefaultNormFormVol<Scalar>::ord.");
    }
}

TEST(SolutionAdd, SumsTheProjectionsOnTheTargetSpace)
{
    MeshSharedPtr mesh = square_mesh(2, false);
    SpaceSharedPtr<double> space = h1(mesh, nullptr);
    const int ndof = space->get_num_dofs();
    const std::vector<double> a = coefficients(ndof, 11), b = coefficients(ndof, 13);
    auto first = std::make_shared<Solution<double>>();
    auto second = std::make_shared<Solution<double>>();
    Solution<double>::vector_to_solution(a.data(), space, first);
    Solution<double>::vector_to_solution(b.data(), space, second);

    // The sum replaces the contents of first. Both operands already lie in the target space, so
    // projecting them loses nothing and the result can be checked to 1e-12.
    first->add(second, space);
    for (auto [x, y] : {std::pair{0.2, 0.3}, {0.75, 0.6}}) {
        // The operands are rebuilt from their coefficient vectors because first no longer holds
        // its original function.
        auto fa = std::make_shared<Solution<double>>();
        auto fb = std::make_shared<Solution<double>>();
        Solution<double>::vector_to_solution(a.data(), space, fa);
        Solution<double>::vector_to_solution(b.data(), space, fb);
        EXPECT_NEAR(first->get_pt_value(x, y)->val[0],
                    fa->get_pt_value(x, y)->val[0] + fb->get_pt_value(x, y)->val[0], 1e-12);
    }
}

} // namespace
