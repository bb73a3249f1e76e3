#include "assembly_test_support.h"
#include "discrete_problem/discrete_problem_integration_order_calculator.h"
#include "discrete_problem/discrete_problem_selective_assembler.h"
#include "mesh/refmap.h"
#include "mesh/traverse.h"
#include "quadrature/limit_order.h"
#include "space/space_h1.h"
#include "space/space_hcurl.h"
#include "weakform/weakform.h"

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

} // namespace
