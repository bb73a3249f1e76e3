/*
 * Creates one norm form per component and registers it with the base calculator, which stores only
 * raw pointers while this class keeps ownership.
 */
#include "adapt/default_error_calculator.h"

#include "weakform/default_norm_form_vol.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar, NormType normType>
DefaultErrorCalculator<Scalar, normType>::DefaultErrorCalculator(ErrorCalculationMode mode,
                                                                 int component_count)
    : ErrorCalculator<Scalar>(mode)
{
    for (int c = 0; c < component_count; c++) {
        owned_forms.push_back(std::make_unique<DefaultNormFormVol<Scalar>>(c, c, normType));
        // Growth of owned_forms moves the unique_ptrs, not the forms, so registered pointers stay
        // valid.
        this->add_error_form(owned_forms.back().get());
    }
}

// Defined here because deleting the forms needs the complete type, which the header only
// forward-declares.
template <typename Scalar, NormType normType>
DefaultErrorCalculator<Scalar, normType>::~DefaultErrorCalculator() = default;

template class DefaultErrorCalculator<double, NormL2>;
template class DefaultErrorCalculator<double, NormH1>;
template class DefaultErrorCalculator<double, NormH1Semi>;
template class DefaultErrorCalculator<double, NormHcurl>;
template class DefaultErrorCalculator<double, NormHdiv>;

} // namespace Vosmek::Vosmek2D
