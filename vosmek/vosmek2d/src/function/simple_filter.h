#pragma once

#include "function/filter.h"

#include <vector>

namespace Vosmek::Vosmek2D
{

/// A filter whose value at a point depends only on one selected table of each source at that
/// point, through `filter_values`.
///
/// Items are value-kind masks, one per source (V2D_VAL_0, V2D_DX_0, V2D_DY_0, V2D_VAL_1,
/// V2D_DX_1, V2D_DY_1). The filter has two components when a source has two and some item
/// selects a kind of both components (65 = V2D_VAL_0 | V2D_VAL_1, the default); then component c
/// of the filter is computed from component c of the sources.
///
/// Only values are defined: derivatives are refused. The tables are read through get_values.
template <typename Scalar> class SimpleFilter : public Filter<Scalar>
{
public:
    /// @param items one per source, or empty for 65 each.
    /// @throws Exceptions::Exception "Attempt to create an instance of SimpleFilter with
    /// different supplied number of MeshFunctions than the number of types of data used from
    /// them." and the failures of Filter.
    SimpleFilter(const std::vector<MeshFunctionSharedPtr<Scalar>>& solutions,
                 const std::vector<int>& items = {});
    ~SimpleFilter() override;

    /// Values of the filter at the points of table `order`.
    /// @throws Exceptions::Exception "SimpleFilter not defined for derivatives." for a mask
    /// asking for derivatives; "Value of 'item%d' is incorrect in filter definition." for an
    /// item that selects no value kind.
    void precalculate(int order, int mask) override;
    /// The filter's value at a physical point from the sources' point values (no derivatives);
    /// null when a source has no value there.
    std::unique_ptr<Func<Scalar>> get_pt_value(double x, double y, bool use_grid = false,
                                               Element* e = nullptr) override;

    /// The item of each source.
    const int* get_items() const { return items; }

protected:
    /// Writes the filter's values at n points from the selected tables of the sources (one
    /// pointer per source, in source order).
    virtual void filter_values(int n, const std::vector<const Scalar*>& values,
                               Scalar* result) const = 0;

    int items[V2D_MAX_FILTER_SOURCES];
};

extern template class SimpleFilter<double>;

} // namespace Vosmek::Vosmek2D
