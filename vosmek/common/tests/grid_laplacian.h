#pragma once

#include "common/algebra/sparse_matrix.h"
#include "common/algebra/vector.h"

/// The 5-point Laplacian on the n x n interior nodes of a square grid with zero boundary
/// values, assembled the way a finite element assembly does it: every grid edge contributes the
/// local matrix [1 -1; -1 1] at its two nodes (an index of -1 marks an eliminated boundary
/// node), and every grid cell adds 1/4 to the right-hand side at each of its corners. Nodes are
/// numbered row by row; each diagonal entry gathers four contributions, each right-hand-side
/// entry four quarters.
namespace GridLaplacian
{

/// The node at (i, j), or -1 when it lies on the boundary.
inline int node(int n, int i, int j)
{
    return (i < 0 || j < 0 || i >= n || j >= n) ? -1 : i * n + j;
}

/// Announces the pattern of the n^2 x n^2 matrix.
inline void announce_pattern(Vosmek::Algebra::SparseMatrix<double>& matrix, int n)
{
    matrix.begin_pattern(n * n);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
            const int p = node(n, i, j);
            for (const int q :
                 {p, node(n, i - 1, j), node(n, i + 1, j), node(n, i, j - 1), node(n, i, j + 1)})
                if (q >= 0)
                    matrix.pattern_add(p, q);
        }
}

/// Adds all edge and cell contributions with the given number of threads, each taking chunks
/// of `chunk` consecutive edges or cells in turn. With chunks of 1, neighbouring edges and cells
/// go to different threads, so concurrent additions into the same entries are the rule; with
/// large chunks each thread assembles its own band of the grid, as an element assembly does.
inline void assemble(Vosmek::Algebra::SparseMatrix<double>& matrix,
                     Vosmek::Algebra::Vector<double>& rhs, int n, int threads, int chunk = 1)
{
    static const double edge_matrix[4] = {1, -1, -1, 1};
    const long horizontal_edges = static_cast<long>(n) * (n + 1);
    const long edges = 2 * horizontal_edges;
#pragma omp parallel for num_threads(threads) schedule(static, chunk)
    for (long e = 0; e < edges; e++) {
        int dofs[2];
        if (e < horizontal_edges) {
            const int i = static_cast<int>(e / (n + 1)), j = static_cast<int>(e % (n + 1)) - 1;
            dofs[0] = node(n, i, j);
            dofs[1] = node(n, i, j + 1);
        } else {
            const long v = e - horizontal_edges;
            const int j = static_cast<int>(v / (n + 1)), i = static_cast<int>(v % (n + 1)) - 1;
            dofs[0] = node(n, i, j);
            dofs[1] = node(n, i + 1, j);
        }
        matrix.add_dense_block(2, 2, edge_matrix, dofs, dofs, 2);
    }

    const long cells = static_cast<long>(n + 1) * (n + 1);
#pragma omp parallel for num_threads(threads) schedule(static, chunk)
    for (long c = 0; c < cells; c++) {
        const int i = static_cast<int>(c / (n + 1)), j = static_cast<int>(c % (n + 1));
        for (const int p :
             {node(n, i - 1, j - 1), node(n, i - 1, j), node(n, i, j - 1), node(n, i, j)})
            if (p >= 0)
                rhs.add(p, 0.25);
    }
}

/// The system on n x n interior nodes assembled into a matrix and a vector of a back end's kinds
/// (four threads, chunks of 64).
template <typename MatrixKind, typename VectorKind> struct System {
    explicit System(int n)
    {
        announce_pattern(matrix, n);
        matrix.alloc();
        rhs.alloc(n * n);
        assemble(matrix, rhs, n, /* threads = */ 4, /* chunk = */ 64);
    }
    MatrixKind matrix;
    VectorKind rhs;
};

} // namespace GridLaplacian
