// The small products and triangular solves of a supernodal Cholesky factorization as CHOLMOD
// calls them, through the engine's definitions of the BLAS's names: they must give the result of
// the definition, write nothing outside the triangle or rows they own, read nothing outside the
// triangle they are given, and give the numbers of the BLAS itself, bit for bit, so that a
// factorization does not change with them.
#include "common/blas_one_column_products.h"
#include "common/blas_small_products.h"
#include "common/solvers/blas_threads.h"
#include "common/system_libraries.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace
{

const double nan = std::numeric_limits<double>::quiet_NaN();

/// Entries of both signs and many magnitudes, so that the order of a sum shows in its round-off.
std::vector<double> entries(int count, double shift)
{
    std::vector<double> values(count);
    for (int i = 0; i < count; i++)
        values[i] = std::sin(1.3 + i * 0.37 + shift) * std::exp(std::cos(0.9 * i + shift));
    return values;
}

struct Shape {
    int m, n, k;
};

void PrintTo(const Shape& s, std::ostream* out)
{
    *out << "m " << s.m << " n " << s.n << " k " << s.k;
}

// Shapes about a tile of eight rows and four columns: whole tiles, rows and columns left over,
// odd column counts (whose last column the BLAS sums in four parts from eight products on), the
// largest sum and product the kernels take, and products too large for them. (A product of one
// column is the one-column products' own.)
const Shape shapes[] = {{1, 2, 1},    {3, 2, 5},    {8, 4, 8},     {9, 5, 7},   {13, 7, 16},
                        {16, 9, 17},  {20, 13, 31}, {29, 3, 40},   {37, 6, 12}, {64, 33, 24},
                        {100, 8, 96}, {2, 2, 256},  {64, 64, 64},  {5, 3, 300}, {70, 60, 70},
                        {4, 2, 9},    {40, 40, 1},  {33, 17, 100}, {1, 11, 64}, {128, 2, 9}};

template <typename Function> Function blas_own(const char* name)
{
    return Vosmek::system_function<Function>(Vosmek::SystemLibraries::blas(), name);
}

/// Whether the BLAS runs the AVX2 kernels whose sums the engine's kernels follow: OpenBLAS on a
/// Haswell or Zen core (others, as AVX-512 ones, sum in other orders, equal to round-off).
bool blas_runs_avx2_kernels()
{
    using Corename = char* (*)();
    const auto corename =
        reinterpret_cast<Corename>(Vosmek::SystemLibraries::blas().find("openblas_get_corename"));
    if (corename == nullptr)
        return false;
    const std::string core = corename();
    return core == "Haswell" || core == "Zen";
}

/// The engine's numbers against the BLAS's own: bit for bit where the BLAS runs the kernels
/// they follow.
void expect_the_blas_numbers(const std::vector<double>& ours, const std::vector<double>& blas)
{
    if (blas_runs_avx2_kernels()) {
        EXPECT_EQ(std::memcmp(ours.data(), blas.data(), ours.size() * sizeof(double)), 0);
        return;
    }
    for (std::size_t i = 0; i < ours.size(); i++) {
        if (std::isnan(ours[i]) && std::isnan(blas[i]))
            continue;
        EXPECT_NEAR(ours[i], blas[i], 1e-12 * (1.0 + std::abs(blas[i]))) << "entry " << i;
    }
}

class SmallProducts : public testing::TestWithParam<Shape>
{
protected:
    // The BLAS on the calling thread, as the direct solvers run it.
    Vosmek::Solvers::SingleThreadedBlas single_threaded_blas;
};

// C = A B^T with alpha = 1 and beta = 0, as CHOLMOD calls it: a NaN in C does not stay, the rows
// of C past m keep their values.
TEST_P(SmallProducts, ProductWithTransposeIsTheBlasProduct)
{
    const Shape s = GetParam();
    const int lda = s.m + 3, ldb = s.n + 2, ldc = s.m + 1;
    const auto a = entries(lda * s.k, 0.0);
    const auto b = entries(ldb * s.k, 1.0);
    std::vector<double> c(ldc * s.n, nan);
    for (int j = 0; j < s.n; j++)
        c[j * ldc + s.m] = 5.0 + j;
    std::vector<double> blas_c = c;
    const double one = 1.0, zero = 0.0;

    dgemm_("N", "T", &s.m, &s.n, &s.k, &one, a.data(), &lda, b.data(), &ldb, &zero, c.data(), &ldc);
    blas_own<decltype(&dgemm_)>("dgemm_")("N", "T", &s.m, &s.n, &s.k, &one, a.data(), &lda,
                                          b.data(), &ldb, &zero, blas_c.data(), &ldc);

    for (int j = 0; j < s.n; j++) {
        for (int i = 0; i < s.m; i++) {
            double sum = 0.0;
            for (int l = 0; l < s.k; l++)
                sum += a[l * lda + i] * b[l * ldb + j];
            EXPECT_NEAR(c[j * ldc + i], sum, 1e-12 * s.k) << "row " << i << " column " << j;
        }
        EXPECT_EQ(c[j * ldc + s.m], 5.0 + j) << "padding of column " << j;
    }
    expect_the_blas_numbers(c, blas_c);
}

// The lower triangle of A A^T: the strict upper triangle of C is not written.
TEST_P(SmallProducts, LowerRankUpdateIsTheBlasUpdate)
{
    const Shape s = GetParam();
    const int n = s.m, lda = n + 2, ldc = n + 1;
    const auto a = entries(lda * s.k, 2.0);
    std::vector<double> c(ldc * n, nan);
    for (int j = 0; j < n; j++)
        for (int i = 0; i < j; i++)
            c[j * ldc + i] = -1.0 - i;
    std::vector<double> blas_c = c;
    const double one = 1.0, zero = 0.0;

    dsyrk_("L", "N", &n, &s.k, &one, a.data(), &lda, &zero, c.data(), &ldc);
    blas_own<decltype(&dsyrk_)>("dsyrk_")("L", "N", &n, &s.k, &one, a.data(), &lda, &zero,
                                          blas_c.data(), &ldc);

    for (int j = 0; j < n; j++)
        for (int i = 0; i < ldc; i++) {
            const double value = c[j * ldc + i];
            if (i < j)
                EXPECT_EQ(value, -1.0 - i) << "upper entry " << i << ", " << j << " changed";
            else if (i >= n)
                EXPECT_TRUE(std::isnan(value)) << "padding row " << i << " changed";
            else {
                double sum = 0.0;
                for (int l = 0; l < s.k; l++)
                    sum += a[l * lda + i] * a[l * lda + j];
                EXPECT_NEAR(value, sum, 1e-12 * s.k) << "row " << i << " column " << j;
            }
        }
    expect_the_blas_numbers(c, blas_c);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SmallProducts, testing::ValuesIn(shapes));

struct SolveShape {
    int m, n;
};

void PrintTo(const SolveShape& s, std::ostream* out)
{
    *out << "m " << s.m << " n " << s.n;
}

class SmallTriangularSolves : public testing::TestWithParam<SolveShape>
{
protected:
    Vosmek::Solvers::SingleThreadedBlas single_threaded_blas;
};

// B = B L^-T with L lower, as CHOLMOD solves below a supernode's diagonal block: X L^T gives B
// back, the triangle above L's diagonal (NaN here) is not read, the rows of B past m keep their
// values, and the numbers are the BLAS's.
TEST_P(SmallTriangularSolves, SolveIsTheBlasSolve)
{
    const SolveShape s = GetParam();
    const int ldl = s.n + 2, ldb = s.m + 1;
    const auto values = entries(ldl * s.n, 5.0);
    std::vector<double> l(ldl * s.n, nan);
    for (int j = 0; j < s.n; j++)
        for (int i = j; i < s.n; i++)
            l[j * ldl + i] =
                i == j ? 2.0 + std::abs(values[j * ldl + i]) : 0.3 * values[j * ldl + i];
    std::vector<double> b = entries(ldb * s.n, 6.0);
    for (int j = 0; j < s.n; j++)
        b[j * ldb + s.m] = 9.0 + j;
    const std::vector<double> start = b;
    std::vector<double> blas_b = b;
    const double one = 1.0;

    dtrsm_("R", "L", "T", "N", &s.m, &s.n, &one, l.data(), &ldl, b.data(), &ldb);
    blas_own<decltype(&dtrsm_)>("dtrsm_")("R", "L", "T", "N", &s.m, &s.n, &one, l.data(), &ldl,
                                          blas_b.data(), &ldb);

    for (int j = 0; j < s.n; j++) {
        for (int i = 0; i < s.m; i++) {
            // (X L^T)(i, j) = sum over k <= j of X(i, k) L(j, k).
            double product = 0.0;
            for (int k = 0; k <= j; k++)
                product += b[k * ldb + i] * l[k * ldl + j];
            EXPECT_NEAR(product, start[j * ldb + i], 1e-11) << "row " << i << " column " << j;
        }
        EXPECT_EQ(b[j * ldb + s.m], 9.0 + j) << "padding of column " << j;
    }
    expect_the_blas_numbers(b, blas_b);
}

// Blocks of eight columns and the four, two and one left over, whole blocks of four rows
// (eight at a time) and the rows left over, and solves too large for the kernels.
INSTANTIATE_TEST_SUITE_P(Shapes, SmallTriangularSolves,
                         testing::Values(SolveShape{1, 1}, SolveShape{3, 2}, SolveShape{4, 7},
                                         SolveShape{5, 8}, SolveShape{9, 9}, SolveShape{13, 15},
                                         SolveShape{16, 17}, SolveShape{21, 23}, SolveShape{36, 30},
                                         SolveShape{64, 24}, SolveShape{7, 70}, SolveShape{200, 48},
                                         SolveShape{2, 130}));

// Products the kernels do not take reach the BLAS with their scalings and triangles.
TEST(SmallProductsElsewhere, OtherScalingsAndTrianglesGiveTheDefinition)
{
    const int n = 6, k = 5, lda = 8, ldc = 7;
    // A is n x k, or k x n when transposed.
    const auto a = entries(lda * n, 3.0);
    const auto start = entries(ldc * n, 4.0);
    struct Case {
        const char* uplo;
        const char* trans;
        double alpha, beta;
    };
    for (const Case& t : {Case{"U", "N", 1.0, 0.0}, Case{"L", "N", -1.0, 0.0},
                          Case{"L", "N", 1.0, 0.5}, Case{"L", "T", 1.0, 0.0}}) {
        SCOPED_TRACE(std::string(t.uplo) + t.trans);
        std::vector<double> c = start;
        dsyrk_(t.uplo, t.trans, &n, &k, &t.alpha, a.data(), &lda, &t.beta, c.data(), &ldc);
        const bool upper = *t.uplo == 'U', transposed = *t.trans == 'T';
        for (int j = 0; j < n; j++)
            for (int i = 0; i < n; i++) {
                const double old = start[j * ldc + i];
                if (upper ? i > j : i < j) {
                    EXPECT_EQ(c[j * ldc + i], old);
                    continue;
                }
                double sum = 0.0;
                for (int l = 0; l < k; l++)
                    sum += transposed ? a[i * lda + l] * a[j * lda + l]
                                      : a[l * lda + i] * a[l * lda + j];
                EXPECT_NEAR(c[j * ldc + i], t.alpha * sum + t.beta * old, 1e-12);
            }
    }
}

} // namespace
