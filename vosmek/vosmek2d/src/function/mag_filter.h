#pragma once

#include "function/simple_filter.h"

namespace Vosmek::Vosmek2D
{

/// The Euclidean magnitude of the selected values of its sources: the magnitude of a vector
/// function (the same source twice with items V2D_VAL_0 and V2D_VAL_1) or of several scalar
/// functions.
template <typename Scalar> class MagFilter : public SimpleFilter<Scalar>
{
public:
    MagFilter(const std::vector<MeshFunctionSharedPtr<Scalar>>& solutions,
              const std::vector<int>& items = {});
    ~MagFilter() override;

    /// A new MagFilter over clones of the sources, with the same items: moving it moves none of
    /// this filter's sources.
    std::unique_ptr<MeshFunction<Scalar>> clone() const override;

protected:
    /// The square root of the sum of squares of the inputs at each point (0 without inputs).
    void filter_values(int n, const std::vector<const Scalar*>& values,
                       Scalar* result) const override;
};

extern template class MagFilter<double>;

} // namespace Vosmek::Vosmek2D
