#include "assembly_test_support.h"
#include "boundary_conditions/default_essential_bc_const.h"
#include "boundary_conditions/essential_bcs.h"
#include "common/algebra/csc_matrix.h"
#include "common/algebra/simple_vector.h"
#include "common/solvers/umfpack_linear_matrix_solver.h"
#include "discrete_problem/discrete_problem.h"
#include "discrete_problem/discrete_problem_integration_order_calculator.h"
#include "discrete_problem/discrete_problem_selective_assembler.h"
#include "function/uext_function.h"
#include "mesh/refmap.h"
#include "mesh/traverse.h"
#include "quadrature/limit_order.h"
#include "space/space_h1.h"
#include "space/space_hcurl.h"
#include "weakform/weakform.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Vosmek::Vosmek2D;
using namespace Vosmek::Vosmek2D::AssemblyTesting;
using Vosmek::Ord;

namespace
{

/// A surface form whose integrand has the order of v times a fixed power.
class SurfaceOrderForm : public SurfaceSourceForm
{
public:
    SurfaceOrderForm(int extra) : SurfaceSourceForm(0, 1.0), extra(extra) {}
    Ord ord(int, double*, Func<Ord>**, Func<Ord>* v, Geom<Ord>*, Func<Ord>**) const override
    {
        return v->val * Ord(extra);
    }
    SurfaceOrderForm* clone() const override { return new SurfaceOrderForm(*this); }
    int extra;
};

/// The order the calculator finds for the first state of a one-space problem.
int state_order(const SpaceSharedPtr<double>& space, WeakForm<double>& wf)
{
    const Vosmek::vector<SpaceSharedPtr<double>> spaces = {space};
    DiscreteProblemSelectiveAssembler<double> selective;
    selective.set_spaces(spaces);
    selective.set_weak_formulation(&wf);
    wf.convert_form_areas(spaces);

    Traverse traverse(1);
    auto states = traverse.get_states({space->get_mesh()});
    Traverse::State* state = states.front().get();
    RefMap rm;
    rm.set_active_element(state->e[0]);
    RefMap* refmaps[] = {&rm};

    DiscreteProblemIntegrationOrderCalculator<double> calculator(&selective);
    calculator.set_current_state(state);
    return calculator.calculate_order(spaces, refmaps, &wf);
}

int limited(int order, int mode)
{
    limit_order(order, mode);
    return order;
}

TEST(IntegrationOrder, ProductOfOrderThreeFunctionsIsSix)
{
    // A triangle maps affinely: its inverse map adds nothing.
    MeshSharedPtr mesh = square_mesh(1, true);
    auto space = std::make_shared<H1Space<double>>(mesh, nullptr, 3);
    WeakForm<double> wf;
    wf.add_matrix_form(new MassForm(0, 0));
    EXPECT_EQ(state_order(space, wf), 6);

    // On a curved element the inverse map's order comes on top, limited by the quadrature.
    MeshSharedPtr curved =
        Testing::build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2, 3}}, {{1, 2, 40.0}});
    auto curved_space = std::make_shared<H1Space<double>>(curved, nullptr, 3);
    RefMap rm;
    rm.set_active_element(curved->get_element(0));
    const int inverse_map_order = rm.get_inv_ref_order();
    EXPECT_GT(inverse_map_order, 0);
    WeakForm<double> wf2;
    wf2.add_matrix_form(new MassForm(0, 0));
    EXPECT_EQ(state_order(curved_space, wf2), limited(6 + inverse_map_order, VOSMEK_MODE_QUAD));
}

TEST(IntegrationOrder, GlobalOrderWins)
{
    MeshSharedPtr mesh = square_mesh(1, true);
    auto space = std::make_shared<H1Space<double>>(mesh, nullptr, 3);
    WeakForm<double> wf;
    wf.add_matrix_form(new MassForm(0, 0));
    wf.set_global_integration_order(11);
    EXPECT_EQ(state_order(space, wf), 11);
}

TEST(IntegrationOrder, StateWithoutFormsHasOrderZero)
{
    MeshSharedPtr mesh = square_mesh(1, true);
    auto space = std::make_shared<H1Space<double>>(mesh, nullptr, 3);
    WeakForm<double> wf;
    auto* form = new MassForm(0, 0);
    form->set_area("area");
    form->scaling_factor = 1e-10;
    wf.add_matrix_form(form);
    EXPECT_EQ(state_order(space, wf), 0);
}

TEST(IntegrationOrder, VectorValuedSpacesCountOneOrderMore)
{
    MeshSharedPtr mesh = square_mesh(1, false);
    auto h1 = std::make_shared<H1Space<double>>(mesh, nullptr, 2);
    auto hcurl = std::make_shared<HcurlSpace<double>>(mesh, nullptr, 2);
    WeakForm<double> wf_h1, wf_hcurl;
    wf_h1.add_matrix_form(new MassForm(0, 0));
    wf_hcurl.add_matrix_form(new MassForm(0, 0));
    EXPECT_EQ(state_order(h1, wf_h1), limited(4, VOSMEK_MODE_QUAD));
    EXPECT_EQ(state_order(hcurl, wf_hcurl), limited(6, VOSMEK_MODE_QUAD));
}

TEST(IntegrationOrder, QuadrilateralTakesItsLargerDirection)
{
    MeshSharedPtr mesh = square_mesh(1, false);
    auto space = std::make_shared<H1Space<double>>(mesh, nullptr, 1);
    space->set_element_order(0, 2, 5);
    space->assign_dofs();
    WeakForm<double> wf;
    wf.add_vector_form(new SourceForm(
        0, [](double, double) { return 1.0; }, 0));
    EXPECT_EQ(state_order(space, wf), limited(5, VOSMEK_MODE_QUAD));
}

TEST(IntegrationOrder, BoundaryStateTakesTheLargerOfVolumeAndSurface)
{
    MeshSharedPtr mesh = square_mesh(1, true);
    auto space = std::make_shared<H1Space<double>>(mesh, nullptr, 2);
    WeakForm<double> wf;
    wf.add_matrix_form(new MassForm(0, 0));           // 4
    wf.add_vector_form_surf(new SurfaceOrderForm(7)); // 2 + 7
    EXPECT_EQ(state_order(space, wf), 9);

    WeakForm<double> low;
    low.add_matrix_form(new MassForm(0, 0));
    low.add_vector_form_surf(new SurfaceOrderForm(1));
    EXPECT_EQ(state_order(space, low), 4);
}

// The gradients of linear functions on a triangle are constants: the stiffness matrix of P1
// takes the one-point rule, and a source counted one order below the functions times a linear
// test function no more; from order 2 on, and on quadrilaterals, where a derivative keeps the
// degree in the other direction, the orders stay those of the products.
TEST(IntegrationOrder, GradientsOfLinearTrianglesAreConstants)
{
    struct Case {
        bool triangles;
        int p;
        int source_order; // -1: no source
        int expected;
    };
    for (const Case& c :
         {Case{true, 1, -1, 0}, Case{true, 1, 0, 1}, Case{true, 1, 1, 2}, Case{true, 2, -1, 2},
          Case{true, 2, 1, 3}, Case{false, 1, -1, 2}, Case{false, 1, 0, 2}}) {
        MeshSharedPtr mesh = square_mesh(1, c.triangles);
        auto space = std::make_shared<H1Space<double>>(mesh, nullptr, c.p);
        WeakForm<double> wf;
        wf.add_matrix_form(new LaplaceForm(0, 0, SYM));
        if (c.source_order >= 0)
            wf.add_vector_form(new SourceForm(
                0, [](double, double) { return 1.0; }, c.source_order));
        const int mode = c.triangles ? VOSMEK_MODE_TRIANGLE : VOSMEK_MODE_QUAD;
        EXPECT_EQ(state_order(space, wf), limited(c.expected, mode))
            << (c.triangles ? "triangles" : "quadrilaterals") << ", p = " << c.p
            << ", source order " << c.source_order;
    }
}

/// A user function of no known degree: on an element it counts as of the order of the element's
/// functions, and remembers what it was told; without an element its order is 3.
class ElementOrderFunction : public UExtFunction<double>
{
public:
    void value(int n, Func<double>**, Func<double>**, Func<double>* result,
               Geom<double>*) const override
    {
        for (int k = 0; k < n; k++)
            result->val[k] = 1.0;
    }
    void ord(Func<Ord>**, Func<Ord>**, Func<Ord>* result) const override { result->val = Ord(3); }
    void ord_on_element(int marker, int function_order, Func<Ord>** ext, Func<Ord>** u_ext,
                        Func<Ord>* result) const override
    {
        told_marker = marker;
        told_order = function_order;
        if (follows_element)
            result->val = Ord(function_order);
        else
            UExtFunction<double>::ord_on_element(marker, function_order, ext, u_ext, result);
    }
    bool follows_element = true;
    mutable int told_marker = -1;
    mutable int told_order = -1;
};

/// Integral of f v, f the form's first user function.
class UserSourceForm : public VectorFormVol<double>
{
public:
    explicit UserSourceForm(std::shared_ptr<ElementOrderFunction> f) : VectorFormVol<double>(0)
    {
        u_ext_fn.push_back(std::move(f));
    }
    double value(int, double*, Func<double>**, Func<double>*, Geom<double>*,
                 Func<double>**) const override
    {
        return 0.0;
    }
    Ord ord(int, double*, Func<Ord>**, Func<Ord>* v, Geom<Ord>*, Func<Ord>** ext) const override
    {
        return ext[0]->val * v->val;
    }
    UserSourceForm* clone() const override { return new UserSourceForm(*this); }
};

// A source of no known degree times a test function of order p takes the rule of order 2p: exact
// for its interpolant in the element's space. The function is told the element's marker and the
// order of its functions; one that answers only `ord` keeps that order.
TEST(IntegrationOrder, UserFunctionsAreToldTheElementsFunctionOrder)
{
    for (const int p : {1, 2, 4}) {
        MeshSharedPtr mesh = square_mesh(1, true);
        auto space = std::make_shared<H1Space<double>>(mesh, nullptr, p);
        auto f = std::make_shared<ElementOrderFunction>();
        WeakForm<double> wf;
        wf.add_vector_form(new UserSourceForm(f));
        EXPECT_EQ(state_order(space, wf), 2 * p) << "p = " << p;
        EXPECT_EQ(f->told_order, p);
        EXPECT_EQ(f->told_marker, mesh->get_element(0)->marker);

        f->follows_element = false;
        WeakForm<double> fixed;
        fixed.add_vector_form(new UserSourceForm(f));
        EXPECT_EQ(state_order(space, fixed), 3 + p) << "p = " << p;
    }
}

/// The stiffness matrix of `wf` over `space`, assembled with the orders the calculator chooses or,
/// with `exact_order`, with that one order everywhere.
std::map<std::pair<int, int>, double>
assembled(WeakForm<double>& wf, const SpaceSharedPtr<double>& space, int exact_order = -1)
{
    if (exact_order >= 0)
        wf.set_global_integration_order(exact_order);
    DiscreteProblem<double> dp(&wf, space);
    Vosmek::Algebra::CSCMatrix<double> matrix;
    dp.assemble(nullptr, &matrix, nullptr);
    return entries(matrix);
}

struct StiffnessCase {
    const char* name;
    std::vector<std::array<double, 2>> corners;
};

class QuadStiffnessExactness : public ::testing::TestWithParam<StiffnessCase>
{
};

// A derivative of x^p y^p still has degree p in y: the product of two derivatives needs the
// tensor rule of degree 2p in each direction. Order 24 integrates every p <= 10 exactly.
TEST_P(QuadStiffnessExactness, EqualsTheExactlyIntegratedMatrix)
{
    const int exact_order = 24;
    for (int p = 1; p <= 10; p++) {
        SCOPED_TRACE("p = " + std::to_string(p));
        MeshSharedPtr mesh = Testing::build_mesh(GetParam().corners, {{0, 1, 2, 3}});
        auto space = std::make_shared<H1Space<double>>(mesh, nullptr, p);
        WeakForm<double> wf_chosen, wf_exact;
        wf_chosen.add_matrix_form(new LaplaceForm(0, 0, NONSYM));
        wf_exact.add_matrix_form(new LaplaceForm(0, 0, NONSYM));
        const auto chosen = assembled(wf_chosen, space);
        const auto exact = assembled(wf_exact, space, exact_order);
        ASSERT_EQ(chosen.size(), exact.size());
        for (const auto& [position, value] : exact)
            EXPECT_NEAR(chosen.at(position), value, 1e-13 * std::max(1.0, std::fabs(value)))
                << "entry (" << position.first << ", " << position.second << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, QuadStiffnessExactness,
    ::testing::Values(StiffnessCase{"Square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
                      StiffnessCase{"Rectangle", {{0, 0}, {3, 0}, {3, 0.5}, {0, 0.5}}},
                      StiffnessCase{"Parallelogram", {{0, 0}, {2, 0}, {2.7, 1.3}, {0.7, 1.3}}}),
    [](const ::testing::TestParamInfo<StiffnessCase>& info) { return info.param.name; });

// -Laplace u = 1 on the unit square, u = 0 on its boundary: a Galerkin solution's energy c.b
// equals a(u_h, u_h) and never exceeds the exact energy a(u, u) = integral of u.
TEST(IntegrationOrder, GalerkinEnergyStaysBelowTheExactOne)
{
    // sum over odd m, n of 64 / (pi^6 m^2 n^2 (m^2 + n^2))
    const double exact_energy = 0.0351442537381415;
    DefaultEssentialBCConst<double> zero({"bottom", "right", "top", "left"}, 0.0);
    EssentialBCs bcs(&zero);
    for (int p = 1; p <= 4; p++) {
        SCOPED_TRACE("p = " + std::to_string(p));
        auto space = std::make_shared<H1Space<double>>(square_mesh(2, false), &bcs, p);
        WeakForm<double> wf;
        wf.add_matrix_form(new LaplaceForm(0, 0, SYM));
        wf.add_vector_form(new SourceForm(
            0, [](double, double) { return 1.0; }, /* source_order = */ 0));
        DiscreteProblem<double> dp(&wf, space);
        Vosmek::Algebra::CSCMatrix<double> matrix;
        Vosmek::Algebra::SimpleVector<double> rhs;
        dp.assemble(nullptr, &matrix, &rhs);
        Vosmek::Solvers::UMFPackLinearMatrixSolver<double> solver(&matrix, &rhs);
        solver.solve();
        const double* c = solver.get_sln_vector();
        double energy = 0;
        for (int k = 0; k < space->get_num_dofs(); k++)
            energy += c[k] * rhs.get(k);
        EXPECT_LE(energy, exact_energy);
        EXPECT_GT(energy, 0.6 * exact_energy);

        // The same energy from the exactly integrated matrix.
        WeakForm<double> wf_exact;
        wf_exact.add_matrix_form(new LaplaceForm(0, 0, NONSYM));
        const auto exact = assembled(wf_exact, space, 24);
        double a = 0;
        for (const auto& [position, value] : exact)
            a += c[position.first] * value * c[position.second];
        EXPECT_NEAR(a, energy, 1e-14);
    }
}

} // namespace
