#pragma once

// Helpers shared by the direct solvers' tests: a matrix moved to other positions, and the
// OpenBLAS thread count set from a test.

#include "common/algebra/csc_matrix.h"
#include "common/solvers/blas_threads.h"

#include <dlfcn.h>
#include <vector>

namespace SolverTestHelpers
{

/// Replaces the matrix by P A P^T for the permutation i -> 7 i mod n (n not a multiple of 7):
/// the same size and entry count, the entries elsewhere.
inline void permute_symmetrically(Vosmek::Algebra::CSCMatrix<double>& matrix)
{
    const int n = static_cast<int>(matrix.get_size());
    struct Entry {
        int row, column;
        double value;
    };
    std::vector<Entry> entries;
    for (int column = 0; column < n; column++)
        for (int k = matrix.get_Ap()[column]; k < matrix.get_Ap()[column + 1]; k++)
            entries.push_back({(7 * matrix.get_Ai()[k]) % n, (7 * column) % n, matrix.get_Ax()[k]});
    matrix.free();
    matrix.begin_pattern(n);
    for (const Entry& e : entries)
        matrix.pattern_add(e.row, e.column);
    matrix.alloc();
    for (const Entry& e : entries)
        matrix.add(e.row, e.column, e.value);
    matrix.finish();
}

using SetBlasThreads = void (*)(int);

/// OpenBLAS's setter of its thread count, or null when the process's BLAS is another one.
/// Asking for the count first opens the BLAS, which the engine loads on its first use.
inline SetBlasThreads openblas_thread_setter()
{
    if (Vosmek::Solvers::SingleThreadedBlas::blas_thread_count() == 0)
        return nullptr;
    return reinterpret_cast<SetBlasThreads>(dlsym(RTLD_DEFAULT, "openblas_set_num_threads"));
}

} // namespace SolverTestHelpers
