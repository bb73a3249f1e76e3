/*
 * Combines the sources point by point into a Euclidean norm. The base class gathers one input
 * array per source, for a whole table or a single point, and passes them to filter_values; clone
 * builds a second filter on cloned sources.
 */
#include "function/mag_filter.h"

#include <cmath>

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
MagFilter<Scalar>::MagFilter(const std::vector<MeshFunctionSharedPtr<Scalar>>& solutions,
                             const std::vector<int>& items)
    : SimpleFilter<Scalar>(solutions, items)
{
}

template <typename Scalar> MagFilter<Scalar>::~MagFilter() = default;

template <typename Scalar>
void MagFilter<Scalar>::filter_values(int n, const std::vector<const Scalar*>& values,
                                      Scalar* result) const
{
    for (int i = 0; i < n; ++i) {
        Scalar sum = 0.0;
        for (const Scalar* input : values)
            sum += input[i] * input[i];
        // Inputs 3 and 4 at a point give sum = 9 + 16 = 25 and a result of 5.
        result[i] = std::sqrt(sum);
    }
}

template <typename Scalar> std::unique_ptr<MeshFunction<Scalar>> MagFilter<Scalar>::clone() const
{
    std::vector<MeshFunctionSharedPtr<Scalar>> copies;
    // The items are kept in a fixed-size array, so source_count tells how many entries are in use.
    std::vector<int> same_items;
    for (int i = 0; i < this->source_count; ++i) {
        copies.emplace_back(this->sources[i]->clone());
        same_items.push_back(this->items[i]);
    }
    return std::make_unique<MagFilter<Scalar>>(copies, same_items);
}

template class MagFilter<double>;

} // namespace Vosmek::Vosmek2D
