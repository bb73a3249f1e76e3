/*
 * Carries out one adaptivity step on the meshes and spaces of one or more components. The error
 * calculator's sorted entries are taken from the front for as long as the stopping criterion
 * accepts them, and each component's selector chooses a split and orders for its elements, several
 * at once where threads allow. Components whose meshes have the same sequence number are then
 * brought to a common split per element. Only after that, on the calling thread, are the records
 * applied, the meshes regularized, the degrees of freedom assigned again and the change flags
 * rebuilt. Spaces, meshes and selectors are matched by component index throughout.
 */
#include "adapt/adapt.h"

#include "adapt/adaptivity_stopping_criterion.h"
#include "adapt/error_calculator.h"
#include "common/exceptions.h"
#include "common/parallel_team.h"
#include "function/solution.h"
#include "refinement_selectors/refinement_type.h"
#include "refinement_selectors/selector.h"
#include "solver/ogprojection.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

namespace Vosmek::Vosmek2D
{

namespace
{
// Mesh refinement codes of the splits: four sons, the bottom/top halves, the left/right halves.
constexpr int mesh_refine_isotropic = 0;
constexpr int mesh_refine_horizontal_cut = 1;
constexpr int mesh_refine_vertical_cut = 2;
} // namespace

// The error calculator is required, whereas a null strategy is accepted here and reported by
// isOkay().
template <typename Scalar>
Adapt<Scalar>::Adapt(ErrorCalculator<Scalar>* error_calculator,
                     AdaptivityStoppingCriterion<Scalar>* strategy)
    : Vosmek::Mixins::TimeMeasurable(), Vosmek::Mixins::Loggable(false), strategy(strategy),
      error_calculator(error_calculator)
{
    if (error_calculator == nullptr)
        throw Exceptions::Exception("Error calculator must not be nullptr in Adapt::Adapt().");
}

template <typename Scalar>
Adapt<Scalar>::Adapt(const std::vector<SpaceSharedPtr<Scalar>>& spaces,
                     ErrorCalculator<Scalar>* error_calculator,
                     AdaptivityStoppingCriterion<Scalar>* strategy)
    : Adapt(error_calculator, strategy)
{
    // set_spaces() stores null spaces without complaint, so check_spaces() has to follow it to
    // reject them during construction.
    set_spaces(spaces);
    check_spaces();
}

template <typename Scalar> Adapt<Scalar>::~Adapt() = default;

// Throws on the first problem found: too many components, then a null space reported with its
// index, then whatever the space's own check raises.
template <typename Scalar> void Adapt<Scalar>::check_spaces() const
{
    if (num > max_components)
        throw Exceptions::ValueException("components", num, 0, max_components);
    for (int i = 0; i < num; i++) {
        if (!spaces[i])
            throw Exceptions::NullException(0, i);
        spaces[i]->check();
    }
}

template <typename Scalar>
void Adapt<Scalar>::set_spaces(const std::vector<SpaceSharedPtr<Scalar>>& spaces)
{
    // Tested before any member is assigned, so a list that is too long leaves the previous spaces
    // and meshes in place.
    if (static_cast<int>(spaces.size()) > max_components)
        throw Exceptions::ValueException("components", static_cast<double>(spaces.size()), 0,
                                         max_components);
    this->spaces = spaces;
    num = static_cast<int>(spaces.size());
    // meshes stays parallel to spaces: a null space gets a null mesh, so index c means the same
    // component in both.
    meshes.clear();
    for (const auto& space : spaces)
        meshes.push_back(space ? space->get_mesh() : nullptr);
}

template <typename Scalar> void Adapt<Scalar>::set_space(SpaceSharedPtr<Scalar> space)
{
    set_spaces({space});
}

template <typename Scalar> bool Adapt<Scalar>::isOkay() const
{
    if (num == 0) {
        this->info("\tAdaptivity: spaces are missing.");
        return false;
    }
    if (strategy == nullptr) {
        this->info("\tAdaptivity: strategy is missing.");
        return false;
    }
    return true;
}

// Wraps the selector in a list of one. The list must have one selector per component, so with two
// or more spaces this overload ends in a LengthException.
template <typename Scalar> bool Adapt<Scalar>::adapt(Selector<Scalar>* refinement_selector)
{
    return adapt(std::vector<Selector<Scalar>*>{refinement_selector});
}

// Returns the length of the leading run of entries that the strategy accepts. Entry 0 supplies the
// maximum error, which relies on the entries being sorted from largest to smallest. The strategy
// sees the error sum of the entries before the current one: with errors 5, 3, 1 it is called with
// 0, 5 and 8, and a refusal at the third gives 2.
template <typename Scalar> int Adapt<Scalar>::count_elements_to_refine() const
{
    const int count = error_calculator->get_entry_count();
    if (count == 0)
        return 0;
    const double max_error = *error_calculator->get_element_entry(0).error;
    double processed = 0.0;
    int i = 0;
    for (; i < count; i++) {
        if (!strategy->add_refinement(error_calculator, processed, max_error, i))
            break;
        processed += *error_calculator->get_element_entry(i).error;
    }
    return i;
}

template <typename Scalar>
bool Adapt<Scalar>::adapt(const std::vector<Selector<Scalar>*>& refinement_selectors)
{
    this->reset();
    this->check();
    // count_elements_to_refine() reads entry 0 as the maximum and stops at the first refusal, so
    // unsorted entries would give a wrong selection.
    if (!error_calculator->elements_sorted)
        throw Exceptions::Exception("element errors have to be calculated first, call "
                                    "ErrorCalculator::calculate_errors().");
    if (refinement_selectors.empty())
        throw Exceptions::NullException(1);
    if (static_cast<int>(refinement_selectors.size()) != num)
        throw Exceptions::LengthException(1, static_cast<int>(refinement_selectors.size()), num);
    for (int c = 0; c < num; c++)
        if (refinement_selectors[c] == nullptr)
            throw Exceptions::NullException(1, c);

    // Lookup from component and element id to its record, null where the element has none. It is
    // indexed by id directly, hence the size of the largest id plus one.
    std::vector<std::vector<ElementRefinement*>> refinement_by_element(num);
    for (int c = 0; c < num; c++)
        refinement_by_element[c].assign(meshes[c]->get_max_element_id() + 1, nullptr);
    refinements.clear();
    this->exception_message_caught_in_parallel_block.clear();

    const int to_refine = count_elements_to_refine();
    this->tick();
    this->info("\tAdaptivity: data preparation duration: %f s.", this->last());

    // Sized in full before the threads start: each writes only its own positions, and the pointers
    // kept in refinement_by_element stay valid because the vector does not grow during selection.
    refinements.assign(to_refine, ElementRefinement());

    // The fine solutions on reference spaces built from the current spaces, so that every
    // element of a coarse mesh has its four sons in the reference mesh. A fine solution computed
    // on such a space already is used as it is: projecting it would return it unchanged.
    std::vector<MeshFunctionSharedPtr<Scalar>> ref_solutions(num);
    for (int c = 0; c < num; c++) {
        // A selector that decides by the element alone (h or p only) reads none: nothing is
        // projected, and it is handed none.
        if (!refinement_selectors[c]->reads_reference_solution())
            continue;
        MeshSharedPtr ref_mesh =
            Mesh::ReferenceMeshCreator(meshes[c], mesh_refine_isotropic).create_ref_mesh();
        SpaceSharedPtr<Scalar> ref_space =
            typename Space<Scalar>::ReferenceSpaceCreator(spaces[c], ref_mesh, 1)
                .create_ref_space(false);
        const MeshFunctionSharedPtr<Scalar>& fine = error_calculator->fine_solutions[c];
        const auto* fine_solution = dynamic_cast<const Solution<Scalar>*>(fine.get());
        if (fine_solution != nullptr && fine_solution->lives_on(*ref_space)) {
            ref_solutions[c] = fine;
            continue;
        }
        // Needed only on the projection path, since a reused fine solution brings its own
        // coefficients and leaves this space unused.
        ref_space->assign_dofs();
        ref_solutions[c] = std::make_shared<Solution<Scalar>>();
        OGProjection<Scalar>::project_global(ref_space, fine, ref_solutions[c]);
    }

    bool failed = false;
    // An element's selection costs a fraction of a millisecond or more, and a thread's first ones
    // more (its tables and scratch are made on the way): from three elements on, a thread for
    // each of them repays its waking; two are done as soon on the calling thread alone.
    constexpr std::size_t parallel_elements = 3;
    // No more threads than elements: the others would wake for nothing.
    const int threads_used = std::min(
        team_size(static_cast<std::size_t>(to_refine), parallel_elements, this->num_threads),
        std::max(1, to_refine));
    // Elements in turn to whichever thread is free: one held back by the system leaves the rest
    // to the others.
    std::atomic<int> next_position{0};
    std::mutex failure_mutex;
    // Exceptions are caught inside the thread function and raised again on the calling thread
    // after the team is done. A thread that fails takes no more elements while the others carry
    // on, and if several fail the message written last is the one reported.
    run_team(threads_used, [&](int) {
        try {
            // Cloned once the thread has an element to select for: a thread that comes too late
            // for one copies nothing.
            std::vector<std::unique_ptr<MeshFunction<Scalar>>> clones;
            // The atomic increment hands each position to exactly one thread, so no lock is needed
            // for the records. With to_refine at 0 the loop body never runs.
            for (int pos = next_position++; pos < to_refine; pos = next_position++) {
                if (clones.empty())
                    for (int c = 0; c < num; c++)
                        clones.push_back(refinement_selectors[c]->reads_reference_solution()
                                             ? ref_solutions[c]->clone()
                                             : nullptr);
                const ElementErrorEntry& entry = error_calculator->get_element_entry(pos);
                const int c = entry.comp;
                Element* e = meshes[c]->get_element(entry.id);
                const int order = spaces[c]->get_element_order(entry.id);
                ElementRefinement record(entry.id, c);
                // On refusal the position keeps an unset record, which later steps skip, and the
                // lookup stays null, so the other components see no wish for this element.
                if (refinement_selectors[c]->select_refinement(e, order, clones[c].get(), record)) {
                    refinements[pos] = record;
                    refinement_by_element[c][entry.id] = &refinements[pos];
                } else {
                    refinements[pos] = ElementRefinement();
                }
            }
        } catch (const std::exception& e) {
            std::lock_guard<std::mutex> lock(failure_mutex);
            this->exception_message_caught_in_parallel_block = e.what();
            failed = true;
        }
    });
    // Thrown before any record is applied, so a failed selection does not lead to a partly applied
    // list.
    if (failed)
        throw Exceptions::Exception("%s", this->exception_message_caught_in_parallel_block.c_str());
    this->tick();
    this->info("\tAdaptivity: refinement selection duration: %f s.", this->last());

    if (num > 1)
        homogenize_shared_mesh_refinements(refinement_by_element);

    apply_refinement_list(refinements.data(), static_cast<int>(refinements.size()));
    // Homogenizing may have reallocated refinements, which leaves the pointers in this lookup
    // stale, so they are dropped.
    refinement_by_element.clear();
    finish(static_cast<int>(refinements.size()));
    return false;
}

// Gives an element the same split in all components whose meshes share a sequence number. The
// first record met for an element joins the wishes of the whole group and writes the result to
// each member, so later records of that element find nothing left to change.
template <typename Scalar>
void Adapt<Scalar>::homogenize_shared_mesh_refinements(
    std::vector<std::vector<ElementRefinement*>>& refinement_by_element)
{
    // Orders of a record for split s: its best candidate of that split, or, where its selector
    // named none, the orders of the record's current element.
    auto take_best_orders = [&](ElementRefinement& r, int s) {
        const int current = spaces[r.comp]->get_element_order(r.id);
        for (int k = 0; k < 4; k++) {
            const int best = r.best_refinement_polynomial_order_type[s][k];
            r.refinement_polynomial_order[k] = best > 0 ? best : current;
        }
    };

    // A deque, because push_back at its end keeps pointers to existing items valid, and
    // refinement_by_element points into it. Adding to refinements directly could move the records
    // that r and the lookup refer to.
    std::deque<ElementRefinement> added;
    const std::size_t original = refinements.size();
    for (std::size_t i = 0; i < original; i++) {
        ElementRefinement& r = refinements[i];
        if (!r.is_set())
            continue;
        const int c = r.comp, id = r.id;
        const int seq = meshes[c]->get_seq();

        // Joins the splits of the group. A p-refinement yields to any split, equal halvings stay,
        // and different halvings or any RefineH give RefineH, where the search can stop. For
        // example, RefineP with RefineAnisoV gives RefineAnisoV, while RefineAnisoH with
        // RefineAnisoV gives RefineH.
        int s = r.split;
        for (int g = 0; g < num && s != RefineH; g++) {
            if (g == c || meshes[g]->get_seq() != seq)
                continue;
            const ElementRefinement* other = refinement_by_element[g][id];
            if (other == nullptr || other->split == s || other->split == RefineP)
                continue;
            if (other->split == RefineH)
                s = RefineH;
            else
                s = s == RefineP ? other->split : RefineH; // two different halvings: quarters
        }
        // All records of the group ask for RefineP only, so the mesh stays as it is and each
        // component can keep its own orders.
        if (s == RefineP)
            continue;
        // The orders held so far were chosen for the old split and do not fit the sons of the new
        // one.
        if (s != r.split) {
            r.split = s;
            take_best_orders(r, s);
        }

        for (int g = 0; g < num; g++) {
            if (g == c || meshes[g]->get_seq() != seq)
                continue;
            ElementRefinement* other = refinement_by_element[g][id];
            if (other != nullptr) {
                if (other->split != s) {
                    other->split = s;
                    take_best_orders(*other, s);
                }
            } else {
                // This component did not ask for a refinement, but its element is split along with
                // the others. The sons take over the element's present order, so only the shape
                // changes.
                ElementRefinement created(id, g);
                created.split = s;
                const int current = spaces[g]->get_element_order(id);
                for (int k = 0; k < 4; k++)
                    created.refinement_polynomial_order[k] = current;
                added.push_back(created);
                refinement_by_element[g][id] = &added.back();
            }
        }
    }
    // Appended only after the loop, when r and the lookup are no longer read here.
    refinements.insert(refinements.end(), added.begin(), added.end());
}

// Carries out the records in order, skipping unset ones. If one throws, those before it remain
// applied.
template <typename Scalar>
void Adapt<Scalar>::apply_refinement_list(ElementRefinement* records, int count)
{
    for (int i = 0; i < count; i++) {
        const ElementRefinement& r = records[i];
        if (!r.is_set())
            continue;
        const MeshSharedPtr& mesh = meshes[r.comp];
        const SpaceSharedPtr<Scalar>& space = spaces[r.comp];
        Element* e = mesh->get_element(r.id);

        // Stores the order in the space of the record's component only; other components on the
        // same mesh need records of their own.
        auto set_order = [&](Element* target, int order) {
            space->store_element_order(target->id, order);
            space->edata[target->id].changed = true;
        };

        switch (r.split) {
        case RefineP:
            set_order(e, r.refinement_polynomial_order[0]);
            break;
        case RefineH:
            // When components share one mesh object, the first record splits the element and the
            // next finds it inactive. It then only stores its orders on the existing sons, which
            // works because homogenizing gave both the same split.
            if (e->active)
                mesh->refine_element_id(r.id, mesh_refine_isotropic);
            for (int k = 0; k < 4; k++)
                set_order(e->sons[k], r.refinement_polynomial_order[k]);
            break;
        case RefineAnisoH:
        case RefineAnisoV: {
            const bool horizontal = r.split == RefineAnisoH;
            if (e->active)
                mesh->refine_element_id(r.id, horizontal ? mesh_refine_horizontal_cut
                                                         : mesh_refine_vertical_cut);
            // A horizontal cut keeps its two sons in slots 0 and 1, a vertical one in slots 2 and
            // 3, while the orders are in entries 0 and 1 for both. For a vertical cut, order 1
            // therefore goes to sons[3].
            const int first_son = horizontal ? 0 : 2;
            for (int k = 0; k < 2; k++) {
                Element* son = e->sons[first_son + k];
                // An empty slot means that the element was already split with another cut, so this
                // record's orders have no son to go to.
                if (son == nullptr)
                    throw Exceptions::Exception("Element #%d is split otherwise than "
                                                "refinement %d of component %d needs.",
                                                r.id, r.split, r.comp);
                set_order(son, r.refinement_polynomial_order[k]);
            }
            break;
        }
        default:
            throw Exceptions::Exception("Invalid refinement type %d", r.split);
        }
    }
}

// Brings meshes, spaces and flags into a consistent state after the records are applied. A
// negative regularization skips the mesh step, and 0 is replaced by 1 in the member itself, so the
// replacement lasts for later calls.
template <typename Scalar> void Adapt<Scalar>::finish(int processed)
{
    if (regularization >= 0) {
        if (regularization == 0) {
            this->warn("Total mesh regularization is not supported in adaptivity. "
                       "1-irregular "
                       "mesh is used instead.");
            regularization = 1;
        }
        for (int c = 0; c < num; c++) {
            // Read before regularize(), which may change it. The meshes that matched beforehand
            // are still compared with the old number, and the pointer test covers components that
            // hold the very mesh just regularized.
            const int seq = meshes[c]->get_seq();
            std::vector<int> parents = meshes[c]->regularize(regularization);
            for (int g = 0; g < num; g++)
                if (meshes[g]->get_seq() == seq || meshes[g] == meshes[c])
                    spaces[g]->inherit_orders(meshes[g], parents);
        }
    }

    // A separate loop, because regularizing one component's mesh can change the orders in another
    // component's space. Numbering starts once all orders are final.
    for (int c = 0; c < num; c++)
        spaces[c]->assign_dofs();

    // Clears the flags of active elements, including those set while the records were applied, so
    // that the marks set below start from a clean state.
    for (int c = 0; c < num; c++) {
        const MeshSharedPtr& mesh = meshes[c];
        auto& edata = spaces[c]->edata;
        for (int id = 0; id < mesh->get_max_element_id() && id < static_cast<int>(edata.size());
             id++) {
            Element* e = mesh->get_element_fast(id);
            if (e != nullptr && e->used && e->active)
                edata[id].changed = false;
        }
    }
    // The elements adaptivity went through are marked: those that kept their shape, and the active
    // descendants of those it split (the sons are what the next assembly meets).
    const int marked = std::min(processed, error_calculator->get_entry_count());
    for (int i = 0; i < marked; i++) {
        const ElementErrorEntry& entry = error_calculator->get_element_entry(i);
        if (entry.comp < 0 || entry.comp >= num)
            continue;
        mark_changed(*spaces[entry.comp], meshes[entry.comp]->get_element(entry.id));
    }
}

// Walks down from an element to its active descendants and flags those. An element halved
// vertically and then split further by regularization is thus covered to its last level, and empty
// son slots end the recursion through the null test.
template <typename Scalar> void Adapt<Scalar>::mark_changed(Space<Scalar>& space, Element* e)
{
    if (e == nullptr || !e->used)
        return;
    if (e->active) {
        if (e->id < static_cast<int>(space.edata.size()))
            space.edata[e->id].changed = true;
        return;
    }
    for (Element* son : e->sons)
        mark_changed(space, son);
}

template class Adapt<double>;

} // namespace Vosmek::Vosmek2D
