#include "adapt/adapt_stopping_criterion_cumulative.h"

#include "adapt/error_calculator.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
AdaptStoppingCriterionCumulative<Scalar>::AdaptStoppingCriterionCumulative(double threshold)
    : threshold(threshold)
{
}

template <typename Scalar>
bool AdaptStoppingCriterionCumulative<Scalar>::add_refinement(
    const ErrorCalculator<Scalar>* error_calculator, double processed_error, double max_error,
    int position) const
{
    // Written as "not greater" so that a NaN operand takes the element.
    return !(processed_error > threshold * threshold * error_calculator->get_total_error_squared());
}

template class AdaptStoppingCriterionCumulative<double>;

} // namespace Vosmek::Vosmek2D
