#pragma once

#include "function/integral_calculator.h"

#include <string>
#include <vector>

namespace Vosmek::Vosmek2D::PostProcessing
{

/// Integrals over edges (boundary markers of the first source's mesh), the edge counterpart of
/// VolumetricIntegralCalculator, computed on the elements of the union of the sources' meshes in
/// parallel.
///
/// Every element side of a selected edge contributes half of its integrand sum: the edge weights
/// are the 1-D quadrature weights times the edge's length factor, which sum to twice the length.
/// An integrand of 1 thus gives the length of an edge on the outer boundary of the mesh (one side)
/// and twice the length of an inner edge (two sides). The geometry handed to the integrand is the
/// edge's: points, unit tangent running counter-clockwise around the element, unit outer normal
/// (the tangent turned clockwise), the element's marker and the edge's internal marker.
///
/// Contributions are kept per union element and summed in traversal order afterwards, so the
/// result does not depend on the number of threads.
template <typename Scalar> class SurfaceIntegralCalculator : public IntegralCalculator<Scalar>
{
public:
    SurfaceIntegralCalculator(MeshFunctionSharedPtr<Scalar> source, int integral_count);
    SurfaceIntegralCalculator(std::vector<MeshFunctionSharedPtr<Scalar>> sources,
                              int integral_count);
    ~SurfaceIntegralCalculator() override;

    using IntegralCalculator<Scalar>::calculate;
    /// The integrals over the edges whose boundary marker is one of the names (VOSMEK_ANY: every
    /// edge of every element). Names the mesh does not know are skipped; when no name is left the
    /// result is zero and nothing is evaluated.
    /// @return integral_count values, owned by the caller (release with free()).
    /// @throws Vosmek::Exceptions::Exception "No function to integrate." without sources; the
    ///         failure of any source, integrand or order (after the parallel part)
    Scalar* calculate(const std::vector<std::string>& edges) override;
};

extern template class SurfaceIntegralCalculator<double>;

} // namespace Vosmek::Vosmek2D::PostProcessing
