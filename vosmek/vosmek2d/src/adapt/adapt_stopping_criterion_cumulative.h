#pragma once

#include "adapt/adaptivity_stopping_criterion.h"

namespace Vosmek::Vosmek2D
{

/// Refines elements in the order of decreasing error while the error of the elements already taken
/// is at most threshold^2 times the total error: with threshold^2 = 0.3 the elements that make up
/// about the first 30 % of the total error. The first element is always taken.
template <typename Scalar>
class AdaptStoppingCriterionCumulative : public AdaptivityStoppingCriterion<Scalar>
{
public:
    explicit AdaptStoppingCriterionCumulative(double threshold);

    /// @return true when processed_error <= threshold^2 * total error (also when either is NaN)
    bool add_refinement(const ErrorCalculator<Scalar>* error_calculator, double processed_error,
                        double max_error, int position) const override;

    double get_threshold() const { return threshold; }

private:
    double threshold;
};

extern template class AdaptStoppingCriterionCumulative<double>;

} // namespace Vosmek::Vosmek2D
