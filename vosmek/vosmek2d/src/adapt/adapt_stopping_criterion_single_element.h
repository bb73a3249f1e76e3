#pragma once

#include "adapt/adaptivity_stopping_criterion.h"

namespace Vosmek::Vosmek2D
{

/// Refines the elements whose error exceeds threshold^2 times the largest element error.
template <typename Scalar>
class AdaptStoppingCriterionSingleElement : public AdaptivityStoppingCriterion<Scalar>
{
public:
    explicit AdaptStoppingCriterionSingleElement(double threshold);

    /// @return true when the error at `position` > threshold^2 * max_error (false for NaN)
    bool add_refinement(const ErrorCalculator<Scalar>* error_calculator, double processed_error,
                        double max_error, int position) const override;

    double get_threshold() const { return threshold; }

private:
    double threshold;
};

extern template class AdaptStoppingCriterionSingleElement<double>;

} // namespace Vosmek::Vosmek2D
