#pragma once

#include "common/mixins.h"
#include "mesh/mesh.h"
#include "mixins2d.h"
#include "refinement_selectors/element_refinement.h"
#include "space/space.h"

#include <string>
#include <vector>

namespace Vosmek::Vosmek2D
{

template <typename Scalar> class AdaptivityStoppingCriterion;
template <typename Scalar> class ErrorCalculator;
template <typename Scalar> class Selector;

/// One hp-adaptivity step on the spaces of a problem.
///
/// `adapt` walks the error calculator's elements in decreasing order of error while the stopping
/// criterion agrees, asks each component's refinement selector how to refine each of them (in
/// parallel, against the fine solution projected onto a uniformly refined reference space), makes
/// the decisions of components that share a mesh agree, refines the meshes, sets the new orders and
/// renumbers the spaces.
///
/// The calculator and the criterion are borrowed (never deleted) and must outlive the object; the
/// spaces and their meshes are changed in place.
template <typename Scalar>
class Adapt : public Vosmek::Mixins::TimeMeasurable,
              public Vosmek::Mixins::Loggable,
              public Vosmek::Mixins::StateQueryable,
              public Mixins::Parallel
{
public:
    /// At most this many components.
    static constexpr int max_components = 10;

    /// @throws Exceptions::Exception "Error calculator must not be nullptr in Adapt::Adapt()."
    Adapt(ErrorCalculator<Scalar>* error_calculator,
          AdaptivityStoppingCriterion<Scalar>* strategy = nullptr);
    /// With spaces: also checks them (count, null, state).
    /// @throws Exceptions::ValueException "components" for more than 10 spaces,
    ///         Exceptions::NullException (0, index) for a missing space, and the spaces' checks
    Adapt(const std::vector<SpaceSharedPtr<Scalar>>& spaces,
          ErrorCalculator<Scalar>* error_calculator,
          AdaptivityStoppingCriterion<Scalar>* strategy = nullptr);
    Adapt(const Adapt&) = delete;
    Adapt& operator=(const Adapt&) = delete;
    ~Adapt() override;

    /// The spaces to adapt (at most 10), in component order; their meshes replace the mesh list.
    void set_spaces(const std::vector<SpaceSharedPtr<Scalar>>& spaces);
    void set_space(SpaceSharedPtr<Scalar> space);
    /// Sets the stopping criterion (borrowed).
    void set_strategy(AdaptivityStoppingCriterion<Scalar>* strategy) { this->strategy = strategy; }

    /// Performs one adaptivity step with one selector per space (borrowed, shared by all threads).
    /// @return false (adaptivity never declares itself finished)
    /// @throws the state check's exception without spaces or criterion; Exceptions::Exception
    ///         "element errors have to be calculated first, call
    ///         ErrorCalculator::calculate_errors()." for an unsorted error list;
    ///         Exceptions::NullException (1) for no selectors, Exceptions::LengthException (1) for
    ///         a selector count other than the space count; the last error of a selector
    bool adapt(const std::vector<Selector<Scalar>*>& refinement_selectors);
    bool adapt(Selector<Scalar>* refinement_selector);

    /// Applies refinement records: new orders (split RefineP) or splits with the sons' orders.
    /// Unset records are skipped; an element that is already split only gets its sons' orders.
    virtual void apply_refinement_list(ElementRefinement* refinements, int count);

    /// @return the refinement records of the last `adapt`.
    const std::vector<ElementRefinement>& get_refinement_list() const { return refinements; }

    /// false with "\tAdaptivity: spaces are missing." or "\tAdaptivity: strategy is missing."
    bool isOkay() const override;
    std::string getClassName() const override { return "Adapt"; }

protected:
    void check_spaces() const;
    /// The number of sorted elements the criterion lets through.
    int count_elements_to_refine() const;
    /// Makes the records of components sharing a mesh agree on the split of each element.
    void homogenize_shared_mesh_refinements(
        std::vector<std::vector<ElementRefinement*>>& refinement_by_element);
    /// Mesh regularisation, renumbering and the changed marks.
    void finish(int processed);
    /// Sets the changed mark of `e` in `space`, or of its active descendants when it is split.
    static void mark_changed(Space<Scalar>& space, Element* e);

    AdaptivityStoppingCriterion<Scalar>* strategy;
    int num = 0;
    /// Largest number of hanging nodes per edge; -1 leaves the mesh irregular.
    int regularization = -1;
    std::vector<MeshSharedPtr> meshes;
    std::vector<SpaceSharedPtr<Scalar>> spaces;
    ErrorCalculator<Scalar>* error_calculator;
    std::vector<ElementRefinement> refinements;
};

extern template class Adapt<double>;

} // namespace Vosmek::Vosmek2D
