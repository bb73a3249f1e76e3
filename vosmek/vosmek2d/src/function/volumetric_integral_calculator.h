#pragma once

#include "function/integral_calculator.h"

namespace Vosmek::Vosmek2D::PostProcessing
{

/// Integrals over areas (element markers) of the sources' meshes, computed on the elements of
/// the union of those meshes in parallel.
///
/// Every thread evaluates private clones of the sources and keeps the contribution of each
/// element apart; the contributions are summed afterwards in traversal order, so the result does
/// not depend on the number of threads.
template <typename Scalar> class VolumetricIntegralCalculator : public IntegralCalculator<Scalar>
{
public:
    VolumetricIntegralCalculator(MeshFunctionSharedPtr<Scalar> source, int integral_count);
    VolumetricIntegralCalculator(std::vector<MeshFunctionSharedPtr<Scalar>> sources,
                                 int integral_count);
    ~VolumetricIntegralCalculator() override;

    using IntegralCalculator<Scalar>::calculate;
    /// The integrals over the elements whose marker is one of the named areas of the first
    /// source's mesh (VOSMEK_ANY: all elements).
    /// @return integral_count values, owned by the caller (release with free()).
    /// @throws Exceptions::Exception "Unknown area '%s': the mesh has no such element marker."
    /// for a name the mesh does not know (nothing is computed); "No function to integrate."
    /// without sources; the failure of any source, integrand or order (after the parallel part).
    Scalar* calculate(const std::vector<std::string>& areas) override;
};

extern template class VolumetricIntegralCalculator<double>;

} // namespace Vosmek::Vosmek2D::PostProcessing
