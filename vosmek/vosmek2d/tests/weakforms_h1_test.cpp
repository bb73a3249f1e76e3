// The ready-made Laplace weak form: its stiffness matrix, its coefficient and geometry types, and
// the weight problem it is made for (1 on one boundary, 0 on another: the solution is linear).
#include "assembly_test_support.h"
#include "boundary_conditions/default_essential_bc_const.h"
#include "boundary_conditions/essential_bcs.h"
#include "function/solution.h"
#include "solver/linear_solver.h"
#include "space/space_h1.h"
#include "weakform/func.h"
#include "weakform/geom.h"
#include "weakform/weakforms_h1.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Vosmek::Vosmek2D;
using namespace Vosmek::Vosmek2D::AssemblyTesting;
using namespace Vosmek::Vosmek2D::WeakFormsH1;

namespace
{

// Two points with weights 0.5 and 0.25; u = (x, y) gradients (1, 2) and (3, -1), v = (2, 0),
// (1, 1); coordinates x = (2, 4), y = (3, 5). grad u . grad v = 2 and 2.
struct Points {
    double wt[2] = {0.5, 0.25};
    Func<double> u{2, 1}, v{2, 1};
    Geom<double> e;
    double ux[2] = {1, 3}, uy[2] = {2, -1}, vx[2] = {2, 1}, vy[2] = {0, 1};
    double gx[2] = {2, 4}, gy[2] = {3, 5};
    Points()
    {
        u.dx = ux;
        u.dy = uy;
        v.dx = vx;
        v.dy = vy;
        e.x = gx;
        e.y = gy;
    }
    ~Points()
    {
        u.dx = u.dy = v.dx = v.dy = nullptr;
        e.x = e.y = nullptr;
    }
};

TEST(DefaultMatrixFormDiffusion, IntegratesGradientsTimesCoefficientAndRadius)
{
    Points p;
    Vosmek::Vosmek1DFunction<double> three(3.0);
    struct Case {
        Vosmek::Vosmek1DFunction<double>* coefficient;
        GeomType geometry;
        double expected;
    };
    // sum wt (grad u . grad v) = 0.5 * 2 + 0.25 * 2 = 1.5; times y: 0.5*2*3 + 0.25*2*5 = 5.5;
    // times x: 0.5*2*2 + 0.25*2*4 = 4.
    for (const Case& c : {Case{nullptr, PLANAR, 1.5}, Case{&three, PLANAR, 4.5},
                          Case{nullptr, AXISYM_X, 5.5}, Case{&three, AXISYM_Y, 12.0}}) {
        DefaultMatrixFormDiffusion<double> form(0, 0, VOSMEK_ANY, c.coefficient, SYM, c.geometry);
        EXPECT_DOUBLE_EQ(form.value(2, p.wt, nullptr, &p.u, &p.v, &p.e, nullptr), c.expected);
        EXPECT_EQ(form.sym, SYM);
        // Only its own 1 in plain coordinates makes it a constant times grad u . grad v that no
        // one can change.
        const bool declared = c.coefficient == nullptr && c.geometry == PLANAR;
        EXPECT_EQ(form.gradient_product_coefficient.has_value(), declared);
        if (declared) {
            EXPECT_EQ(*form.gradient_product_coefficient, 1.0);
        }
        // A clone shares the coefficient, a borrowed one as well as its own constant 1.
        std::unique_ptr<MatrixFormVol<double>> copy(form.clone());
        EXPECT_DOUBLE_EQ(copy->value(2, p.wt, nullptr, &p.u, &p.v, &p.e, nullptr), c.expected);
        EXPECT_EQ(copy->gradient_product_coefficient, form.gradient_product_coefficient);
        EXPECT_EQ(static_cast<DefaultMatrixFormDiffusion<double>*>(copy.get())->coefficient(),
                  form.coefficient());
        if (c.coefficient) {
            EXPECT_EQ(form.coefficient(), c.coefficient);
        }
    }
    // The constant 1 a form made for itself outlives the form in its clones.
    std::unique_ptr<MatrixFormVol<double>> orphan;
    {
        DefaultMatrixFormDiffusion<double> form(0, 0);
        orphan.reset(form.clone());
    }
    EXPECT_DOUBLE_EQ(orphan->value(2, p.wt, nullptr, &p.u, &p.v, &p.e, nullptr), 1.5);
}

TEST(DefaultMatrixFormDiffusion, OrderIsThatOfTheGradientsTimesTheRadius)
{
    DefaultMatrixFormDiffusion<double> planar(0, 0),
        axisymmetric(0, 0, "a", nullptr, SYM, AXISYM_Y);
    Func<Vosmek::Ord> u, v;
    u.dx = u.dy = Vosmek::Ord(3);
    v.dx = v.dy = Vosmek::Ord(2);
    Geom<Vosmek::Ord> e;
    e.x = e.y = Vosmek::Ord(1);
    EXPECT_EQ(planar.ord(1, nullptr, nullptr, &u, &v, &e, nullptr).get_order(), 5);
    EXPECT_EQ(axisymmetric.ord(1, nullptr, nullptr, &u, &v, &e, nullptr).get_order(), 6);
    EXPECT_EQ(axisymmetric.areas, std::vector<std::string>{"a"});
}

// 1 on the left side and 0 on the right, nothing on the others: u = 1 - x, which the space
// holds exactly, on squares and on triangles.
TEST(DefaultWeakFormLaplaceLinear, OneAndZeroOnTwoSidesGiveALinearSolution)
{
    for (bool triangles : {false, true}) {
        SCOPED_TRACE(triangles ? "triangles" : "quadrilaterals");
        DefaultEssentialBCConst<double> one("left", 1.0), zero("right", 0.0);
        EssentialBCs bcs({&one, &zero});
        MeshSharedPtr mesh = square_mesh(4, triangles);
        auto space = std::make_shared<H1Space<double>>(mesh, &bcs, 2);
        DefaultWeakFormLaplaceLinear<double> wf;
        ASSERT_EQ(wf.get_neq(), 1u);

        LinearSolver<double> solver;
        solver.set_verbose_output(false);
        solver.set_space(space);
        solver.set_weak_formulation(&wf);
        solver.solve();
        auto solution = std::make_shared<Solution<double>>();
        Solution<double>::vector_to_solution(solver.get_sln_vector(), space, solution);
        for (double x : {0.0, 0.1, 0.37, 0.5, 0.9, 1.0})
            for (double y : {0.0, 0.25, 0.61, 1.0}) {
                const auto value = solution->get_pt_value(x, y);
                ASSERT_NE(value, nullptr);
                EXPECT_NEAR(value->val[0], 1.0 - x, 1e-12) << x << ", " << y;
                EXPECT_NEAR(value->dx[0], -1.0, 1e-11);
                EXPECT_NEAR(value->dy[0], 0.0, 1e-11);
            }
    }
}

} // namespace
