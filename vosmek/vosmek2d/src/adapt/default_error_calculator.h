#pragma once

#include "adapt/error_calculator.h"
#include "weakform/norm_type.h"

#include <memory>
#include <vector>

namespace Vosmek::Vosmek2D
{

template <typename Scalar> class DefaultNormFormVol;

/// An error calculator measuring every component in one of the engine's norms: component c is
/// paired with itself by a DefaultNormFormVol, which the calculator owns.
template <typename Scalar, NormType normType>
class DefaultErrorCalculator : public ErrorCalculator<Scalar>
{
public:
    /// @param component_count the number of solution components (one form each)
    DefaultErrorCalculator(ErrorCalculationMode mode, int component_count);
    ~DefaultErrorCalculator() override;

private:
    std::vector<std::unique_ptr<DefaultNormFormVol<Scalar>>> owned_forms;
};

extern template class DefaultErrorCalculator<double, NormL2>;
extern template class DefaultErrorCalculator<double, NormH1>;
extern template class DefaultErrorCalculator<double, NormH1Semi>;
extern template class DefaultErrorCalculator<double, NormHcurl>;
extern template class DefaultErrorCalculator<double, NormHdiv>;

} // namespace Vosmek::Vosmek2D
