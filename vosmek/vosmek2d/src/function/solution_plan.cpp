/*
 * Decides whether a plan made earlier still fits a space and counts the elements served from its
 * lists.
 */
#include "function/solution_plan.h"

#include "space/space.h"

#include <algorithm>

namespace Vosmek::Vosmek2D
{

template <typename Scalar> bool SolutionPlan<Scalar>::is_current(const Space<Scalar>& space) const
{
    // Renumbering, or a changed sequence number of the space or its mesh, makes the plan stale; an
    // id of 0 never matches.
    return this->space == &space && numbering_id != 0 && numbering_id == space.get_numbering_id() &&
           space_seq == space.get_seq() && mesh_seq == space.get_mesh()->get_seq() &&
           space.is_up_to_date();
}

template <typename Scalar> void SolutionPlan<Scalar>::clear()
{
    *this = SolutionPlan();
}

template <typename Scalar> int SolutionPlan<Scalar>::planned_elements() const
{
    return static_cast<int>(
        std::count(interpolated.begin(), interpolated.end(), static_cast<char>(false)));
}

template class SolutionPlan<double>;

} // namespace Vosmek::Vosmek2D
