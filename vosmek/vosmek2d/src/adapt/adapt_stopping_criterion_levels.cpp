/*
 * Judges each element by the ratio of its error to its predecessor's in the sorted list, leaving
 * the running sum and the maximum unused.
 */
#include "adapt/adapt_stopping_criterion_levels.h"

#include "adapt/error_calculator.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
AdaptStoppingCriterionLevels<Scalar>::AdaptStoppingCriterionLevels(double threshold)
    : threshold(threshold)
{
}

template <typename Scalar>
bool AdaptStoppingCriterionLevels<Scalar>::add_refinement(
    const ErrorCalculator<Scalar>* error_calculator, double processed_error, double max_error,
    int position) const
{
    // Position 0 has no predecessor to read.
    if (position == 0)
        return true;
    const double error = *error_calculator->get_element_entry(position).error;
    const double previous = *error_calculator->get_element_entry(position - 1).error;
    // With threshold 0.5 and a previous error of 8, 3 passes and 2 stops.
    return error > threshold * threshold * previous;
}

template class AdaptStoppingCriterionLevels<double>;

} // namespace Vosmek::Vosmek2D
