/*
 * Holds what post-processing integrals share, the source functions and the number of integrals,
 * and narrows the convenience forms to one path. The single-source constructor delegates to the
 * list constructor, and the single-area calculate forwards to the list overload, which derived
 * classes implement.
 */
#include "function/integral_calculator.h"

#include <utility>

namespace Vosmek::Vosmek2D::PostProcessing
{

template <typename Scalar>
IntegralCalculator<Scalar>::IntegralCalculator(MeshFunctionSharedPtr<Scalar> source,
                                               int integral_count)
    : IntegralCalculator(std::vector<MeshFunctionSharedPtr<Scalar>>{std::move(source)},
                         integral_count)
{
}

template <typename Scalar>
IntegralCalculator<Scalar>::IntegralCalculator(std::vector<MeshFunctionSharedPtr<Scalar>> sources,
                                               int integral_count)
    : Vosmek::Mixins::Loggable(), Mixins::Parallel(), sources(std::move(sources)),
      integral_count(integral_count)
{
}

template <typename Scalar> IntegralCalculator<Scalar>::~IntegralCalculator() = default;

template <typename Scalar> Scalar* IntegralCalculator<Scalar>::calculate(const std::string& area)
{
    // The vector type is spelled out because a bare {area} would also initialise a string and
    // select this same overload again.
    return calculate(std::vector<std::string>{area});
}

template class IntegralCalculator<double>;

} // namespace Vosmek::Vosmek2D::PostProcessing
