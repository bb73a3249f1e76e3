#pragma once

namespace Vosmek::Vosmek2D
{

template <typename Scalar> class ErrorCalculator;

/// Decides how far down the list of elements sorted by decreasing error an adaptivity step goes.
///
/// Errors are the squared (in the relative modes normalised) element errors of the calculator's
/// sorted list, so thresholds are squared before they are compared.
template <typename Scalar> class AdaptivityStoppingCriterion
{
public:
    virtual ~AdaptivityStoppingCriterion() = default;

    /// @param error_calculator the calculator whose sorted element list is walked
    /// @param processed_error the sum of the errors of the elements before `position`
    /// @param max_error the largest element error (that of position 0)
    /// @param position the index in the sorted list
    /// @return whether the element at `position` is refined (and the walk goes on)
    virtual bool add_refinement(const ErrorCalculator<Scalar>* error_calculator,
                                double processed_error, double max_error, int position) const = 0;

protected:
    AdaptivityStoppingCriterion() = default;
};

extern template class AdaptivityStoppingCriterion<double>;

} // namespace Vosmek::Vosmek2D
