#pragma once

#include "common/mixins.h"
#include "common/ord.h"
#include "function/mesh_function.h"
#include "mixins2d.h"

#include <string>
#include <vector>

namespace Vosmek::Vosmek2D
{

template <typename Scalar> class Func;
template <typename T> class Geom;

namespace PostProcessing
{

/// Post-processing integrals of one or more mesh functions (area, volume, energy, losses, force
/// over a region): `integral_count` of them computed together. Derived classes say where to
/// integrate (`calculate`), what (`integrand`) and at which order (`integration_order`).
///
/// Results are arrays of integral_count values allocated with calloc; the caller owns them and
/// releases them with free(). The integrand and the order are called from several threads at
/// once on the same object and must not change it.
template <typename Scalar>
class IntegralCalculator : public Vosmek::Mixins::Loggable, public Mixins::Parallel
{
public:
    /// The thread count is read from the engine's common parameters now.
    IntegralCalculator(MeshFunctionSharedPtr<Scalar> source, int integral_count);
    IntegralCalculator(std::vector<MeshFunctionSharedPtr<Scalar>> sources, int integral_count);
    ~IntegralCalculator() override;

    /// The integrals over one area: calculate({area}).
    virtual Scalar* calculate(const std::string& area);
    /// The integrals over the named areas.
    /// @return integral_count values, owned by the caller (release with free()).
    virtual Scalar* calculate(const std::vector<std::string>& areas) = 0;

    /// Adds the contributions of one element to `result` (integral_count entries, 0 on entry).
    /// @param n the number of integration points.
    /// @param wt quadrature weight times Jacobian at each point.
    /// @param fns the sources' values at the points, in the order of the sources.
    /// @param geometry the element geometry (physical coordinates, element marker).
    virtual void integrand(int n, const double* wt, Func<Scalar>** fns, Geom<double>* geometry,
                           Scalar* result) const = 0;
    /// Writes the polynomial order of each integrand (integral_count entries, order 0 on entry)
    /// from the orders of the sources.
    virtual void integration_order(Func<Ord>** fns, Ord* result) const = 0;

    int get_integral_count() const { return integral_count; }
    const std::vector<MeshFunctionSharedPtr<Scalar>>& get_sources() const { return sources; }

protected:
    std::vector<MeshFunctionSharedPtr<Scalar>> sources;
    int integral_count;
};

extern template class IntegralCalculator<double>;

} // namespace PostProcessing
} // namespace Vosmek::Vosmek2D
