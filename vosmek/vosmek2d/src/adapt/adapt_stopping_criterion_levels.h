#pragma once

#include "adapt/adaptivity_stopping_criterion.h"

namespace Vosmek::Vosmek2D
{

/// Refines the first element and each next one while its error exceeds threshold^2 times the error
/// of the element before it: the walk stops at the first marked drop in the sorted errors.
template <typename Scalar>
class AdaptStoppingCriterionLevels : public AdaptivityStoppingCriterion<Scalar>
{
public:
    explicit AdaptStoppingCriterionLevels(double threshold);

    /// @return true at position 0, else when the error at `position` > threshold^2 * the error at
    ///         `position` - 1 (false for NaN)
    bool add_refinement(const ErrorCalculator<Scalar>* error_calculator, double processed_error,
                        double max_error, int position) const override;

    double get_threshold() const { return threshold; }

private:
    double threshold;
};

extern template class AdaptStoppingCriterionLevels<double>;

} // namespace Vosmek::Vosmek2D
