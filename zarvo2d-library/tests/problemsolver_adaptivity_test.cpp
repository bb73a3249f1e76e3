// Space adaptivity of a block on the heated bar of the test plug-in "conduction": the reference
// spaces each adaptivity type asks for, the selectors, the reference solve with its projection
// and what the adapted-space step records and decides.
//
// The bar [0, 3] x [0, 1] has T = 1 at x = 0, T = 4 at x = 3, insulated sides, conductivity 2
// and a volume heat of 6, so T(x) = 1 + 5.5 x - 1.5 x^2: exact in a space of order 2, not in one
// of order 1.
#include "app_environment.h"
#include "common/exceptions.h"
#include "conduction_scene.h"
#include "function/solution.h"
#include "refinement_selectors/h1_proj_based_selector.h"
#include "refinement_selectors/h_only_selector.h"
#include "refinement_selectors/p_only_selector.h"
#include "shapeset/shapeset.h"
#include "space/space.h"
#include "space/space_h1.h"
#include "util/log.h"
#include "vosmek2d/adaptivityerror.h"
#include "vosmek2d/block.h"
#include "vosmek2d/problemsolver.h"
#include "vosmek2d/solutionstore.h"

#include <QObject>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <typeinfo>

using namespace Vosmek::Vosmek2D;

namespace
{

/// The largest horizontal order among the active elements of a space.
int maximumOrder(const SpaceSharedPtr<double>& space)
{
    int result = 0;
    const MeshSharedPtr mesh = space->get_mesh();
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        Element* e = mesh->get_element_fast(id);
        if (e->used && e->active)
            result = std::max(result, V2D_GET_H_ORDER(space->get_element_order(id)));
    }
    return result;
}

/// The bar's field with hp-adaptivity, its block and a solver bound to it, and an order-1 space
/// on the bar's mesh.
class BlockSpaces : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scene.field->setAdaptivityType(AdaptivityType_HP);
        scene.field->setValue(FieldInfo::AdaptivityOrderIncrease, 2);
        scene.problem()->createStructure();
        solver.bindBlock(scene.problem()->blocks().first());
    }

    ConductionScene scene;
    ProblemSolver<double> solver;
    SpaceSharedPtr<double> coarse =
        std::make_shared<H1Space<double>>(ConductionScene::barMesh(), nullptr, 1);
};

struct ReferenceCase {
    const char* what;
    AdaptivityType type;
    bool finerReference;
    bool useReference;
    bool split;
    int orderIncrease;
};

class ReferenceSpaces : public BlockSpaces, public ::testing::WithParamInterface<ReferenceCase>
{
};

TEST_P(ReferenceSpaces, SplitAndOrders)
{
    const ReferenceCase& c = GetParam();
    scene.field->setAdaptivityType(c.type);
    scene.field->setValue(FieldInfo::AdaptivityFinerReference, c.finerReference);

    const auto spaces = solver.createReferenceSpaces({coarse}, c.useReference);
    ASSERT_EQ(spaces.size(), 1u);
    const SpaceSharedPtr<double> reference = spaces[0];

    EXPECT_NE(reference->get_mesh(), coarse->get_mesh()) << c.what;
    EXPECT_EQ(reference->get_mesh()->get_num_active_elements(),
              (c.split ? 4 : 1) * coarse->get_mesh()->get_num_active_elements())
        << c.what;
    EXPECT_EQ(maximumOrder(reference), 1 + c.orderIncrease) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    ByAdaptivityType, ReferenceSpaces,
    ::testing::Values(ReferenceCase{"hp", AdaptivityType_HP, false, true, true, 2},
                      // h: split only; p: raised orders only ...
                      ReferenceCase{"h", AdaptivityType_H, false, true, true, 0},
                      ReferenceCase{"p", AdaptivityType_P, false, true, false, 2},
                      // ... unless the finer reference asks for both.
                      ReferenceCase{"h, finer", AdaptivityType_H, true, true, true, 2},
                      ReferenceCase{"p, finer", AdaptivityType_P, true, true, true, 2},
                      // Without reference: a copy on a copied mesh.
                      ReferenceCase{"copy", AdaptivityType_HP, true, false, false, 0}));

// The copy is independent: refining it leaves the original as it was.
TEST_F(BlockSpaces, CopiesAreIndependent)
{
    const SpaceSharedPtr<double> copy = solver.createReferenceSpaces({coarse}, false).at(0);
    const int dofs = coarse->get_num_dofs();
    copy->get_mesh()->refine_all_elements();
    copy->set_uniform_order(3);
    Space<double>::assign_dofs({copy});
    EXPECT_GT(copy->get_num_dofs(), dofs);
    EXPECT_EQ(coarse->get_mesh()->get_num_active_elements(), 2);
    EXPECT_EQ(maximumOrder(coarse), 1);
}

TEST_F(BlockSpaces, MoreComponentsThanSpacesIsOutOfRange)
{
    EXPECT_THROW(solver.createReferenceSpaces({}, true), std::out_of_range);
}

TEST_F(BlockSpaces, SelectorsFollowTheAdaptivityType)
{
    struct {
        AdaptivityType type;
        const std::type_info& selector;
    } cases[] = {{AdaptivityType_HP, typeid(H1ProjBasedSelector<double>)},
                 {AdaptivityType_H, typeid(HOnlySelector<double>)},
                 {AdaptivityType_P, typeid(POnlySelector<double>)}};
    for (const auto& c : cases) {
        scene.field->setAdaptivityType(c.type);
        const auto selectors = solver.createSelectors();
        ASSERT_EQ(selectors.size(), 1u);
        EXPECT_EQ(typeid(*selectors[0]), c.selector) << c.type;
    }
}

} // namespace
