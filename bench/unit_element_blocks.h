#pragma once

// The test matrix of the solver benchmarks: over the elements of a mesh, the sum of blocks of ones
// (every pair of an element's unknowns coupled) plus the identity, symmetric positive definite,
// on the pattern the elements make.
#include <vector>

namespace UnitElementBlocks
{

/// Builds the pattern of the elements (each a list of its unknowns) in the matrix of n unknowns
/// and fills it with their blocks of ones and the identity.
template <typename Matrix>
void fill(Matrix& matrix, int n, const std::vector<std::vector<int>>& elements)
{
    matrix.begin_pattern(n);
    for (const auto& dofs : elements)
        matrix.pattern_add_block(dofs.data(), dofs.size(), dofs.data(), dofs.size());
    matrix.alloc();
    for (const auto& dofs : elements) {
        const std::vector<double> ones(dofs.size() * dofs.size(), 1.0);
        matrix.add_dense_block(dofs.size(), dofs.size(), ones.data(), dofs.data(), dofs.data(),
                               dofs.size());
    }
    for (int i = 0; i < n; i++)
        matrix.add(i, i, 1.0);
}

} // namespace UnitElementBlocks
