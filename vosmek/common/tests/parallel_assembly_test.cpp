#include "common/algebra/csc_matrix.h"
#include "common/algebra/csr_matrix.h"
#include "common/algebra/mumps_matrix.h"
#include "common/algebra/simple_vector.h"
#include "grid_laplacian.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

using namespace Vosmek::Algebra;

namespace
{

// Large enough that sixteen threads collide on shared entries all the time, small enough to
// stay quick under the sanitizers; the benchmark assembles the 1000 x 1000 grid.
constexpr int grid = 300;
constexpr int threads = 16;

template <typename Matrix> struct Assembled {
    Matrix matrix;
    SimpleVector<double> rhs;

    explicit Assembled(int thread_count)
    {
        GridLaplacian::announce_pattern(matrix, grid);
        matrix.alloc();
        rhs.alloc(grid * grid);
        GridLaplacian::assemble(matrix, rhs, grid, thread_count);
    }
};

template <typename Matrix> const double* values_of(const Matrix& m)
{
    return m.get_Ax();
}
template <> const double* values_of(const MumpsMatrix<double>& m)
{
    return m.get_values();
}

} // namespace

template <typename Matrix> class ParallelAssembly : public ::testing::Test
{
};
using MatrixKinds = ::testing::Types<CSCMatrix<double>, CSRMatrix<double>, MumpsMatrix<double>>;
TYPED_TEST_SUITE(ParallelAssembly, MatrixKinds);

// Atomic additions fix no order: the four contributions to a diagonal entry arrive in whatever
// order the threads reach them. Floating-point addition is not associative, so in general such
// sums may differ in their last bits between runs; every other entry receives one term and is
// always exact. Here every term is an integer or a quarter, so every partial sum is exact and
// any order gives the same bits: a difference can only mean a lost or doubled addition.
TYPED_TEST(ParallelAssembly, SixteenThreadsGiveTheSerialBits)
{
    Assembled<TypeParam> serial(1);
    Assembled<TypeParam> parallel(threads);

    const unsigned int n = grid * grid;
    const unsigned int nnz = serial.matrix.get_nnz();
    ASSERT_EQ(nnz, 5u * n - 4u * grid);
    ASSERT_EQ(parallel.matrix.get_nnz(), nnz);
    EXPECT_EQ(std::memcmp(serial.matrix.get_Ap(), parallel.matrix.get_Ap(), (n + 1) * sizeof(int)),
              0);
    EXPECT_EQ(std::memcmp(serial.matrix.get_Ai(), parallel.matrix.get_Ai(), nnz * sizeof(int)), 0);
    EXPECT_EQ(
        std::memcmp(values_of(serial.matrix), values_of(parallel.matrix), nnz * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(serial.rhs.get_c_array(), parallel.rhs.get_c_array(), n * sizeof(double)),
              0);

    // The 5-point stencil itself: 4 on the diagonal, -1 towards each interior neighbour.
    for (int i = 0; i < grid; i += 37)
        for (int j = 0; j < grid; j += 29) {
            const int p = GridLaplacian::node(grid, i, j);
            EXPECT_EQ(parallel.matrix.get(p, p), 4.0);
            EXPECT_EQ(parallel.rhs.get(p), 1.0);
            if (j + 1 < grid) {
                EXPECT_EQ(parallel.matrix.get(p, p + 1), -1.0);
            }
            if (i > 0) {
                EXPECT_EQ(parallel.matrix.get(p, p - grid), -1.0);
            }
            if (j + 1 < grid && i + 1 < grid) {
                EXPECT_EQ(parallel.matrix.get(p, p + grid + 1), 0.0);
            }
        }
}
