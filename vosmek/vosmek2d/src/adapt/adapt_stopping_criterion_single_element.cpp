/*
 * Holds each element's error against one bound derived from the largest error, without using the
 * running sum.
 */
#include "adapt/adapt_stopping_criterion_single_element.h"

#include "adapt/error_calculator.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
AdaptStoppingCriterionSingleElement<Scalar>::AdaptStoppingCriterionSingleElement(double threshold)
    : threshold(threshold)
{
}

template <typename Scalar>
bool AdaptStoppingCriterionSingleElement<Scalar>::add_refinement(
    const ErrorCalculator<Scalar>* error_calculator, double processed_error, double max_error,
    int position) const
{
    // With threshold 0.5 and max_error 8 the bound is 2; when max_error is 0, even position 0 is
    // refused.
    return *error_calculator->get_element_entry(position).error > threshold * threshold * max_error;
}

template class AdaptStoppingCriterionSingleElement<double>;

} // namespace Vosmek::Vosmek2D
