// Stopping criteria on hand-made error lists, and the adaptivity step on small meshes with
// selectors whose decisions the test fixes.

#include "adapt/adapt.h"
#include "adapt/adapt_stopping_criterion_cumulative.h"
#include "adapt/adapt_stopping_criterion_levels.h"
#include "adapt/adapt_stopping_criterion_single_element.h"
#include "adapt/default_error_calculator.h"
#include "common/exceptions.h"
#include "exception_message.h"
#include "formula_solution.h"
#include "function/exact_solution_scalar.h"
#include "function/solution.h"
#include "mesh_builder.h"
#include "refinement_selectors/h1_proj_based_selector.h"
#include "refinement_selectors/h_only_selector.h"
#include "refinement_selectors/p_only_selector.h"
#include "refinement_selectors/refinement_type.h"
#include "shapeset/shapeset.h"
#include "solver/ogprojection.h"
#include "space/space_h1.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

using namespace Vosmek::Vosmek2D;
using Vosmek::Exceptions::Exception;

namespace
{

/// An error calculator whose sorted list the test writes.
class ListedErrors : public ErrorCalculator<double>
{
public:
    explicit ListedErrors(std::vector<double> values)
        : ErrorCalculator<double>(ErrorAbsolute), values(std::move(values))
    {
        entry_count = static_cast<int>(this->values.size());
        entries.reset(new ElementErrorEntry[entry_count]);
        for (int i = 0; i < entry_count; i++) {
            entries[i] = ElementErrorEntry{i, 0, &this->values[i], &this->values[i]};
            total_error_squared += this->values[i];
        }
        elements_sorted = true;
    }

private:
    std::vector<double> values;
};

/// The number of leading positions a criterion lets through.
int passed(const AdaptivityStoppingCriterion<double>& criterion, const ListedErrors& calc)
{
    double processed = 0;
    int i = 0;
    for (; i < calc.get_entry_count(); i++) {
        if (!criterion.add_refinement(&calc, processed, *calc.get_element_entry(0).error, i))
            break;
        processed += *calc.get_element_entry(i).error;
    }
    return i;
}

/// Formulas with their gradients, integrated at order 10.
using Formula = Testing::GradientFormula<10>;

// The coarse and fine formulas differ by (xy)^4: the element at (1, 1) has by far the largest
// error.
void fine_fn(double x, double y, double& v, double& dx, double& dy)
{
    v = x * y;
    dx = y;
    dy = x;
}
void coarse_fn(double x, double y, double& v, double& dx, double& dy)
{
    fine_fn(x, y, v, dx, dy);
    v += std::pow(x * y, 4);
    dx += 4 * std::pow(x, 3) * std::pow(y, 4);
    dy += 4 * std::pow(x, 4) * std::pow(y, 3);
}

/// Answers with a fixed record per element id (and false for the others).
class FixedSelector : public Selector<double>
{
public:
    std::map<int, ElementRefinement> decisions;
    bool select_refinement(Element* element, int order, MeshFunction<double>*,
                           ElementRefinement& refinement) override
    {
        auto it = decisions.find(element->id);
        if (it == decisions.end())
            return false;
        const ElementRefinement& d = it->second;
        refinement.split = d.split;
        for (int i = 0; i < 4; i++) {
            refinement.refinement_polynomial_order[i] = d.refinement_polynomial_order[i];
            for (int s = 0; s < 4; s++)
                refinement.best_refinement_polynomial_order_type[s][i] =
                    d.best_refinement_polynomial_order_type[s][i];
        }
        return true;
    }
};

ElementRefinement decision(int split, int order, int best_h_order)
{
    ElementRefinement r(0, 0);
    r.split = split;
    for (int i = 0; i < 4; i++) {
        r.refinement_polynomial_order[i] = order;
        r.best_refinement_polynomial_order_type[RefineH][i] = best_h_order;
        r.best_refinement_polynomial_order_type[RefineAnisoH][i] = order;
        r.best_refinement_polynomial_order_type[RefineAnisoV][i] = order;
    }
    return r;
}

using Vosmek::Vosmek2D::Testing::message_of;

/// An H1 space of order p on the unit square with errors computed between the formulas.
struct Fixture {
    explicit Fixture(int components = 1, int p = 2) : mesh(Testing::unit_square_2x2())
    {
        for (int c = 0; c < components; c++) {
            spaces.push_back(std::make_shared<H1Space<double>>(mesh, nullptr, p));
            coarse.push_back(std::make_shared<Formula>(mesh, coarse_fn));
            fine.push_back(std::make_shared<Formula>(mesh, fine_fn));
        }
        calc = std::make_unique<DefaultErrorCalculator<double, NormH1>>(
            ErrorRelativeToComponentNorm, components);
        calc->calculate_errors(coarse, fine);
    }
    MeshSharedPtr mesh;
    std::vector<SpaceSharedPtr<double>> spaces;
    std::vector<MeshFunctionSharedPtr<double>> coarse, fine;
    std::unique_ptr<ErrorCalculator<double>> calc;
};

int top_right_element(const MeshSharedPtr& mesh)
{
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        Element* e = mesh->get_element(id);
        if (e->used && e->active && e->vn[0]->x == 0.5 && e->vn[0]->y == 0.5)
            return id;
    }
    return -1;
}

} // namespace

TEST(AdaptStoppingCriteria, HowFarTheSortedListIsWalked)
{
    const ListedErrors calc({0.4, 0.3, 0.2, 0.05, 0.05});

    // Cumulative: the errors before a position may sum to at most t^2 times the total (1.0).
    EXPECT_EQ(passed(AdaptStoppingCriterionCumulative<double>(1.0), calc), 5);
    EXPECT_EQ(passed(AdaptStoppingCriterionCumulative<double>(std::sqrt(0.5)), calc), 2);
    EXPECT_EQ(passed(AdaptStoppingCriterionCumulative<double>(0.0), calc), 1);
    // Single element: errors above t^2 times the largest.
    EXPECT_EQ(passed(AdaptStoppingCriterionSingleElement<double>(1.0), calc), 0);
    EXPECT_EQ(passed(AdaptStoppingCriterionSingleElement<double>(0.0), calc), 5);
    EXPECT_EQ(passed(AdaptStoppingCriterionSingleElement<double>(std::sqrt(0.5)), calc), 2);
    // Levels: the first always, then while each error is above t^2 times its predecessor.
    EXPECT_EQ(passed(AdaptStoppingCriterionLevels<double>(std::sqrt(0.6)), calc), 3);
    EXPECT_EQ(passed(AdaptStoppingCriterionLevels<double>(1.0), calc), 1);

    // A NaN takes the element for the cumulative criterion only.
    const ListedErrors nan_calc({std::numeric_limits<double>::quiet_NaN(), 0.1});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(
        AdaptStoppingCriterionCumulative<double>(0.5).add_refinement(&nan_calc, nan, nan, 1));
    EXPECT_FALSE(
        AdaptStoppingCriterionSingleElement<double>(0.5).add_refinement(&nan_calc, 0, nan, 0));
    EXPECT_FALSE(AdaptStoppingCriterionLevels<double>(0.5).add_refinement(&nan_calc, 0, nan, 1));
}

TEST(Adapt, RefusesIncompleteSetups)
{
    Fixture f;
    AdaptStoppingCriterionSingleElement<double> criterion(0.5);
    HOnlySelector<double> selector;

    EXPECT_EQ(message_of([&] { Adapt<double> a(nullptr, &criterion); }),
              "Error calculator must not be nullptr in Adapt::Adapt().");

    Adapt<double> no_spaces(f.calc.get(), &criterion);
    EXPECT_EQ(message_of([&] { no_spaces.adapt(&selector); }), "The instance of Adapt is not OK.");
    Adapt<double> no_strategy(f.calc.get());
    no_strategy.set_space(f.spaces[0]);
    EXPECT_EQ(message_of([&] { no_strategy.adapt(&selector); }),
              "The instance of Adapt is not OK.");

    DefaultErrorCalculator<double, NormH1> never(ErrorRelativeToComponentNorm, 1);
    Adapt<double> unsorted(f.spaces, &never, &criterion);
    EXPECT_EQ(message_of([&] { unsorted.adapt(&selector); }),
              "element errors have to be calculated first, call "
              "ErrorCalculator::calculate_errors().");
    DefaultErrorCalculator<double, NormH1> no_sort(ErrorRelativeToComponentNorm, 1);
    no_sort.calculate_errors(f.coarse, f.fine, false);
    Adapt<double> not_sorted(f.spaces, &no_sort, &criterion);
    EXPECT_EQ(message_of([&] { not_sorted.adapt(&selector); }),
              "element errors have to be calculated first, call "
              "ErrorCalculator::calculate_errors().");

    Adapt<double> adapt(f.spaces, f.calc.get(), &criterion);
    EXPECT_THROW(adapt.adapt(std::vector<Selector<double>*>{}), Vosmek::Exceptions::NullException);
    EXPECT_THROW(adapt.adapt(std::vector<Selector<double>*>{&selector, &selector}),
                 Vosmek::Exceptions::LengthException);
    EXPECT_EQ(adapt.getClassName(), "Adapt");
}

TEST(Adapt, HOnlySplitsTheElementsTheCriterionLetsThrough)
{
    Fixture f;
    const int target = top_right_element(f.mesh);
    ASSERT_EQ(f.calc->get_element_entry(0).id, target);
    const int dofs_before = f.spaces[0]->get_num_dofs();

    // Only the top right element carries more than half the largest error.
    AdaptStoppingCriterionSingleElement<double> criterion(std::sqrt(0.5));
    HOnlySelector<double> selector;
    Adapt<double> adapt(f.spaces, f.calc.get(), &criterion);
    EXPECT_FALSE(adapt.adapt(&selector));

    Element* e = f.mesh->get_element(target);
    ASSERT_FALSE(e->active);
    EXPECT_EQ(f.mesh->get_num_active_elements(), 7);
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(f.spaces[0]->get_element_order(e->sons[k]->id), V2D_MAKE_QUAD_ORDER(2, 2));
        EXPECT_TRUE(f.spaces[0]->edata[e->sons[k]->id].changed);
    }
    EXPECT_GT(f.spaces[0]->get_num_dofs(), dofs_before);
    EXPECT_TRUE(f.spaces[0]->is_up_to_date());
    ASSERT_EQ(adapt.get_refinement_list().size(), 1u);
    EXPECT_EQ(adapt.get_refinement_list()[0].split, RefineH);
}

TEST(Adapt, POnlyRaisesOrdersAndMarksTheElements)
{
    Fixture f;
    AdaptStoppingCriterionSingleElement<double> criterion(0.0); // every element with an error
    POnlySelector<double> selector(-1, 1, 2);
    Adapt<double> adapt(f.spaces, f.calc.get(), &criterion);
    EXPECT_FALSE(adapt.adapt(&selector));
    EXPECT_EQ(f.mesh->get_num_active_elements(), 4);
    for (int id = 0; id < 4; id++) {
        EXPECT_EQ(f.spaces[0]->get_element_order(id), V2D_MAKE_QUAD_ORDER(3, 4));
        EXPECT_TRUE(f.spaces[0]->edata[id].changed);
    }
}

// Three components on one mesh: split 2 and split 3 for the same element give split 1 to both, each
// with the orders of its best isotropic candidate; the third component, whose selector refines
// nothing, follows with its current order on all four sons.
TEST(Adapt, ComponentsOnOneMeshAgreeOnTheSplit)
{
    Fixture f(3, 2);
    const int target = top_right_element(f.mesh);
    const int q2 = V2D_MAKE_QUAD_ORDER(2, 2), q3 = V2D_MAKE_QUAD_ORDER(3, 3),
              q4 = V2D_MAKE_QUAD_ORDER(4, 4);
    FixedSelector first, second, none;
    first.decisions[target] = decision(RefineAnisoH, q2, q3);
    second.decisions[target] = decision(RefineAnisoV, q2, q4);

    AdaptStoppingCriterionSingleElement<double> criterion(std::sqrt(0.5));
    Adapt<double> adapt(f.spaces, f.calc.get(), &criterion);
    adapt.adapt(std::vector<Selector<double>*>{&first, &second, &none});

    Element* e = f.mesh->get_element(target);
    ASSERT_FALSE(e->active);
    EXPECT_EQ(f.mesh->get_num_active_elements(), 7);
    for (int k = 0; k < 4; k++) {
        ASSERT_NE(e->sons[k], nullptr);
        EXPECT_EQ(f.spaces[0]->get_element_order(e->sons[k]->id), q3);
        EXPECT_EQ(f.spaces[1]->get_element_order(e->sons[k]->id), q4);
        EXPECT_EQ(f.spaces[2]->get_element_order(e->sons[k]->id), q2);
    }
    int splits[4] = {0, 0, 0, 0};
    for (const ElementRefinement& r : adapt.get_refinement_list())
        if (r.is_set())
            splits[r.split]++;
    EXPECT_EQ(splits[RefineH], 3);
}

TEST(Adapt, OneComponentSelectingNothingChangesNothing)
{
    Fixture f;
    FixedSelector none;
    AdaptStoppingCriterionCumulative<double> criterion(1.0);
    Adapt<double> adapt(f.spaces, f.calc.get(), &criterion);
    EXPECT_FALSE(adapt.adapt(&none));
    EXPECT_EQ(f.mesh->get_num_active_elements(), 4);
    for (int id = 0; id < 4; id++)
        EXPECT_EQ(f.spaces[0]->get_element_order(id), V2D_MAKE_QUAD_ORDER(2, 2));
}

namespace
{

// A fine function with a steep corner layer, so that hp candidates compete.
void layer_fn(double x, double y, double& v, double& dx, double& dy)
{
    const double s = std::exp(-8 * (x + y));
    v = s + x * y;
    dx = -8 * s + y;
    dy = -8 * s + x;
}

/// What an hp step decided: the active elements with their orders, in id order.
std::vector<std::pair<int, int>> hp_step(bool fine_on_reference_space)
{
    const MeshSharedPtr mesh = Testing::unit_square_2x2(/* triangles = */ true);
    auto space = std::make_shared<H1Space<double>>(mesh, nullptr, 2);
    MeshSharedPtr ref_mesh = Mesh::ReferenceMeshCreator(mesh).create_ref_mesh();
    SpaceSharedPtr<double> ref_space =
        Space<double>::ReferenceSpaceCreator(space, ref_mesh, 1).create_ref_space();

    auto fine = std::make_shared<Solution<double>>();
    OGProjection<double>::project_global(ref_space, std::make_shared<Formula>(ref_mesh, layer_fn),
                                         fine);
    if (!fine_on_reference_space) {
        // The same numbers (both factors are powers of two), no longer known to live there.
        fine->multiply(2.0);
        fine->multiply(0.5);
    }
    auto coarse = std::make_shared<Solution<double>>();
    OGProjection<double>::project_global(space, fine, coarse);
    EXPECT_EQ(fine->lives_on(*ref_space), fine_on_reference_space);

    DefaultErrorCalculator<double, NormH1> calc(ErrorRelativeToComponentNorm, 1);
    calc.calculate_errors(coarse, fine);
    AdaptStoppingCriterionSingleElement<double> criterion(std::sqrt(0.3));
    H1ProjBasedSelector<double> selector(HP_ANISO);
    Adapt<double> adapt(std::vector<SpaceSharedPtr<double>>{space}, &calc, &criterion);
    adapt.adapt(&selector);

    std::vector<std::pair<int, int>> result;
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        Element* e = mesh->get_element_fast(id);
        if (e->used && e->active)
            result.emplace_back(id, space->get_element_order(id));
    }
    return result;
}

} // namespace

// A fine solution computed on the reference space goes to the selector as it is; one that is not
// known to live there is projected first. Both give the same decisions.
TEST(Adapt, FineSolutionOnTheReferenceSpaceIsTakenAsItIs)
{
    const auto taken = hp_step(true);
    const auto projected = hp_step(false);
    std::vector<std::pair<int, int>> unchanged;
    for (int id = 0; id < 8; id++)
        unchanged.emplace_back(id, 2);
    EXPECT_NE(taken, unchanged);
    EXPECT_EQ(taken, projected);
}

namespace
{
/// Splits every element it is asked about and records whether it was handed a reference solution
/// (the elements are selected on several threads).
class RecordingSelector : public HOnlySelector<double>
{
public:
    explicit RecordingSelector(bool reads) : reads(reads) {}
    bool reads_reference_solution() const override { return reads; }
    bool select_refinement(Element* element, int order, MeshFunction<double>* rsln,
                           ElementRefinement& refinement) override
    {
        {
            const std::lock_guard<std::mutex> lock(handedMutex);
            handed.push_back(rsln != nullptr);
        }
        return HOnlySelector<double>::select_refinement(element, order, rsln, refinement);
    }
    const bool reads;
    std::mutex handedMutex;
    std::vector<bool> handed;
};
} // namespace

// The reference solution that the selectors read is the fine solution projected onto a space
// finer than the reference one (a global projection, as costly as a reference solve): it is built
// only for selectors that read it. The h- and p-only selectors decide by the element alone and
// get none; the refinement is the same.
TEST(Adapt, ProjectsTheFineSolutionOnlyForSelectorsThatReadIt)
{
    EXPECT_FALSE(HOnlySelector<double>().reads_reference_solution());
    EXPECT_FALSE(POnlySelector<double>(-1, 1, 1).reads_reference_solution());
    EXPECT_TRUE(H1ProjBasedSelector<double>(HP_ISO).reads_reference_solution());

    std::vector<int> elements;
    for (const bool reads : {false, true}) {
        Fixture f;
        AdaptStoppingCriterionSingleElement<double> criterion(0.0);
        RecordingSelector selector(reads);
        Adapt<double> adapt(f.spaces, f.calc.get(), &criterion);
        adapt.adapt(&selector);
        ASSERT_EQ(selector.handed.size(), 4u);
        for (const bool handed : selector.handed)
            EXPECT_EQ(handed, reads);
        elements.push_back(f.mesh->get_num_active_elements());
    }
    EXPECT_EQ(elements, (std::vector<int>{16, 16}));
}
