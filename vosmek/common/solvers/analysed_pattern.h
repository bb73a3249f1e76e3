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
/// spaces of two adaptivity steps do.
class AnalysedPattern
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

private:
    std::vector<int> first_indices;
    std::vector<int> second_indices;
    bool kept = false;
};

} // namespace Vosmek::Solvers
