#pragma once

#include "common/mixins.h"
#include "refinement_selectors/element_refinement.h"

namespace Vosmek::Vosmek2D
{

class Element;
template <typename Scalar> class MeshFunction;

/// Decides how one element is refined in an adaptivity step.
///
/// One selector serves every thread of the adaptivity step at once: `select_refinement` keeps its
/// working data in the call, and members change only in caches guarded by a lock.
template <typename Scalar>
class Selector : public Vosmek::Mixins::Loggable, public Vosmek::Mixins::TimeMeasurable
{
public:
    Selector(const Selector&) = delete;
    Selector& operator=(const Selector&) = delete;
    ~Selector() override = default;

    /// Chooses the refinement of `element`.
    /// @param element an active element of the component's mesh
    /// @param order its current order (a quadrilateral's packed h + 32 * v; a triangle's p, which
    ///        may also come packed as p + 32 * p)
    /// @param rsln the reference solution of the component, used by this thread only
    /// @param refinement receives the decision (split, son orders, best orders, son errors)
    /// @return whether the element is to be refined; false leaves the element as it is
    virtual bool select_refinement(Element* element, int order, MeshFunction<Scalar>* rsln,
                                   ElementRefinement& refinement) = 0;

    /// Whether select_refinement reads the reference solution. Adaptivity builds that solution
    /// (a projection onto a space finer than the reference one) only for selectors that read it.
    virtual bool reads_reference_solution() const { return true; }

    int get_min_order() const { return min_order; }
    /// @return the largest order the selector assigns, -1 when it has no limit of its own.
    int get_max_order() const { return max_order; }

protected:
    /// @param max_order -1 for no limit of the selector's own
    explicit Selector(int min_order = -1, int max_order = -1);

    int min_order;
    int max_order;
};

extern template class Selector<double>;

} // namespace Vosmek::Vosmek2D
