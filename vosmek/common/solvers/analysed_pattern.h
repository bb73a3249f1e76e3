#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Vosmek::Solvers
{

/// The sparsity pattern a direct solver analysed, given as two index arrays (row and column
/// numbers of the coordinate form, or column starts and row indices of the compressed one). A
/// kept analysis or factorization fits a later matrix only when its pattern is this one: two
/// matrices of the same size and entry count may differ in where their entries lie, as the
/// spaces of two adaptivity steps do. The copies are kept as `Index`, so that a library whose
/// indices are wider than the matrix's can be handed them.
template <typename Index> class BasicAnalysedPattern
{
public:
    /// Keeps copies of both arrays.
    void keep(const int* first, std::size_t first_count, const int* second,
              std::size_t second_count)
    {
        first_indices.assign(first, first + first_count);
        second_indices.assign(second, second + second_count);
        kept = true;
    }

    /// Whether a pattern is kept and the two arrays equal it.
    bool matches(const int* first, std::size_t first_count, const int* second,
                 std::size_t second_count) const
    {
        return kept && first_count == first_indices.size() &&
               second_count == second_indices.size() &&
               std::equal(first_indices.begin(), first_indices.end(), first) &&
               std::equal(second_indices.begin(), second_indices.end(), second);
    }

    void forget()
    {
        first_indices.clear();
        second_indices.clear();
        kept = false;
    }

    /// The kept copies (valid until the next keep or forget).
    const Index* first() const { return first_indices.data(); }
    const Index* second() const { return second_indices.data(); }

private:
    std::vector<Index> first_indices;
    std::vector<Index> second_indices;
    bool kept = false;
};

using AnalysedPattern = BasicAnalysedPattern<int>;

} // namespace Vosmek::Solvers
