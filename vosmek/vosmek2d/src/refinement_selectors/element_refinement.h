#pragma once

namespace Vosmek::Vosmek2D
{

/// The decision of a refinement selector for one element of one solution component: how the
/// element is split (a RefinementType) and the orders of the resulting sons.
///
/// Orders are as the spaces store them: a quadrilateral's packs h + 32 * v, a triangle's is p.
struct ElementRefinement {
    /// An unset record (element id and component -1).
    ElementRefinement();
    /// A record for element `id` of component `comp`, split RefineH, orders 0.
    ElementRefinement(int id, int comp);

    /// Whether the record names an element.
    bool is_set() const { return id >= 0; }

    /// Element id, -1 when unset.
    int id;
    /// Solution component, -1 when unset.
    int comp;
    /// The refinement type (RefinementType).
    int split;
    /// Orders of sons 0 to 3; only the first refinement_sons(split) are meaningful.
    int refinement_polynomial_order[4];
    /// Row s: the son orders of the best candidate of split s. Optimum selectors fill rows 1 to 3;
    /// adaptivity takes its orders from here when components sharing a mesh must agree on a split.
    int best_refinement_polynomial_order_type[4][4];
    /// The chosen candidate's error per son.
    double errors[4];
};

} // namespace Vosmek::Vosmek2D
