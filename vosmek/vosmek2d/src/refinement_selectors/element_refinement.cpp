/*
 * Starts refinement records with a RefineH split and zeroed orders and errors, so that no array
 * entry is left indeterminate.
 */
#include "refinement_selectors/element_refinement.h"

#include "refinement_selectors/refinement_type.h"

namespace Vosmek::Vosmek2D
{

// The id of -1 makes is_set() return false.
ElementRefinement::ElementRefinement() : ElementRefinement(-1, -1) {}

ElementRefinement::ElementRefinement(int id, int comp) : id(id), comp(comp), split(RefineH)
{
    for (int i = 0; i < 4; i++) {
        refinement_polynomial_order[i] = 0;
        errors[i] = 0.0;
        for (int j = 0; j < 4; j++)
            best_refinement_polynomial_order_type[i][j] = 0;
    }
}

} // namespace Vosmek::Vosmek2D
