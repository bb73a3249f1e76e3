// The BLAS's matrix product and triangular solve as the loaded libraries call them: products and
// solves of one column are done apart (small ones by loops of the engine's own, large ones by the
// BLAS's matrix-vector functions) and must give what the definitions say, for every
// transposition, triangle and scaling the solvers use; so must the matrix-vector product and
// triangular solve of a vector that the engine's supernodal solve makes for each supernode.
#include "common/blas_one_column_products.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <vector>

namespace
{

const double nan = std::numeric_limits<double>::quiet_NaN();

/// Entries that differ from one another, so that a transposition or a wrong stride shows.
std::vector<double> entries(int count, double shift)
{
    std::vector<double> values(count);
    for (int i = 0; i < count; i++)
        values[i] = std::sin(1.0 + i * 0.7 + shift) + (i % 3) * 0.25;
    return values;
}

struct ProductCase {
    char transa, transb;
    int m, n, k;
    double alpha, beta;
};

void PrintTo(const ProductCase& p, std::ostream* out)
{
    *out << p.transa << p.transb << " m " << p.m << " n " << p.n << " k " << p.k << " alpha "
         << p.alpha << " beta " << p.beta;
}

class OneColumnProducts : public testing::TestWithParam<ProductCase>
{
};

TEST_P(OneColumnProducts, GiveTheProductOfTheDefinition)
{
    const ProductCase p = GetParam();
    const bool ta = p.transa != 'N', tb = p.transb != 'N';
    // Leading dimensions larger than the matrices, as the fronts of a factorization have them.
    const int lda = (ta ? p.k : p.m) + 2, ldb = (tb ? p.n : p.k) + 3, ldc = p.m + 1;
    const auto a = entries(lda * (ta ? p.m : p.k), 0.0);
    const auto b = entries(ldb * (tb ? p.k : p.n), 2.0);
    auto c = entries(ldc * p.n, 4.0);
    // With beta = 0 the BLAS does not read C: a NaN there must not come out.
    if (p.beta == 0.0)
        for (int i = 0; i < p.m; i++)
            c[i] = nan;
    std::vector<double> expected = c;
    for (int j = 0; j < p.n; j++)
        for (int i = 0; i < p.m; i++) {
            double sum = 0.0;
            for (int l = 0; l < p.k; l++)
                sum +=
                    (ta ? a[i * lda + l] : a[l * lda + i]) * (tb ? b[l * ldb + j] : b[j * ldb + l]);
            const double old = p.beta == 0.0 ? 0.0 : p.beta * c[j * ldc + i];
            expected[j * ldc + i] = p.alpha * sum + old;
        }

    dgemm_(&p.transa, &p.transb, &p.m, &p.n, &p.k, &p.alpha, a.data(), &lda, b.data(), &ldb,
           &p.beta, c.data(), &ldc);

    for (int j = 0; j < p.n; j++)
        for (int i = 0; i < ldc; i++) {
            const double value = c[j * ldc + i];
            if (i >= p.m)
                EXPECT_EQ(value, expected[j * ldc + i]) << "padding row " << i << " changed";
            else
                EXPECT_NEAR(value, expected[j * ldc + i], 1e-13) << "row " << i << " column " << j;
        }
}

INSTANTIATE_TEST_SUITE_P(
    MatrixProducts, OneColumnProducts,
    testing::Values(
        ProductCase{'N', 'N', 7, 1, 5, 1.0, 0.0}, ProductCase{'T', 'N', 7, 1, 5, -1.0, 1.0},
        ProductCase{'N', 'T', 6, 1, 9, 2.5, -0.5}, ProductCase{'t', 't', 4, 1, 3, 1.0, 0.0},
        // An empty sum still scales C; one row; several columns go to the product.
        ProductCase{'N', 'N', 5, 1, 0, 1.0, 3.0}, ProductCase{'T', 'N', 1, 1, 8, 1.0, 1.0},
        ProductCase{'N', 'N', 5, 3, 4, -1.0, 1.0}, ProductCase{'T', 'T', 3, 2, 6, 0.5, 0.0},
        // Matrices too large for the engine's loops.
        ProductCase{'N', 'N', 70, 1, 70, 1.0, 0.0}, ProductCase{'T', 'T', 90, 1, 50, -2.0, 0.5}));

struct SolveCase {
    char uplo, transa, diag;
    int m, n;
    double alpha;
};

void PrintTo(const SolveCase& p, std::ostream* out)
{
    *out << p.uplo << p.transa << p.diag << " m " << p.m << " n " << p.n << " alpha " << p.alpha;
}

class OneColumnTriangularSolves : public testing::TestWithParam<SolveCase>
{
};

TEST_P(OneColumnTriangularSolves, SolveTheTriangularSystem)
{
    const SolveCase p = GetParam();
    const int lda = p.m + 2, ldb = p.m + 1;
    // A triangle with a dominant diagonal; the other triangle holds NaN, which must not be read,
    // as the unit diagonal must not be when the diagonal is said to be one.
    std::vector<double> a(lda * p.m, nan);
    const auto values = entries(lda * p.m, 1.0);
    for (int j = 0; j < p.m; j++)
        for (int i = 0; i < p.m; i++) {
            const bool inside = p.uplo == 'U' ? i <= j : i >= j;
            if (i == j)
                a[j * lda + i] = p.diag == 'U' ? nan : 3.0 + values[j * lda + i];
            else if (inside)
                a[j * lda + i] = 0.3 * values[j * lda + i];
        }
    const auto x = entries(ldb * p.n, 3.0);
    // B = op(A) x / alpha, so that the solve gives back x (alpha = 0 gives zero).
    std::vector<double> b(x);
    const auto at = [&](int i, int j) {
        const int r = p.transa == 'N' ? i : j, c = p.transa == 'N' ? j : i;
        if (r == c)
            return p.diag == 'U' ? 1.0 : a[c * lda + r];
        const bool inside = p.uplo == 'U' ? r < c : r > c;
        return inside ? a[c * lda + r] : 0.0;
    };
    for (int col = 0; col < p.n; col++)
        for (int i = 0; i < p.m; i++) {
            double sum = 0.0;
            for (int j = 0; j < p.m; j++)
                sum += at(i, j) * x[col * ldb + j];
            b[col * ldb + i] = p.alpha == 0.0 ? nan : sum / p.alpha;
        }

    dtrsm_("L", &p.uplo, &p.transa, &p.diag, &p.m, &p.n, &p.alpha, a.data(), &lda, b.data(), &ldb);

    for (int col = 0; col < p.n; col++)
        for (int i = 0; i < p.m; i++) {
            const double expected = p.alpha == 0.0 ? 0.0 : x[col * ldb + i];
            EXPECT_NEAR(b[col * ldb + i], expected, 1e-12) << "row " << i << " column " << col;
        }
}

INSTANTIATE_TEST_SUITE_P(
    TriangularSolves, OneColumnTriangularSolves,
    testing::Values(SolveCase{'U', 'N', 'N', 6, 1, 1.0}, SolveCase{'U', 'T', 'U', 6, 1, 1.0},
                    SolveCase{'L', 'N', 'U', 5, 1, 2.5}, SolveCase{'L', 'T', 'N', 7, 1, -0.5},
                    SolveCase{'U', 'N', 'N', 4, 1, 0.0}, SolveCase{'L', 'N', 'N', 1, 1, 1.0},
                    // Several columns go to the triangular solve of the BLAS, as does a large
                    // triangle's column.
                    SolveCase{'L', 'T', 'N', 5, 3, 2.0}, SolveCase{'U', 'N', 'N', 80, 1, 1.0},
                    SolveCase{'L', 'T', 'U', 70, 1, 1.5}));

struct VectorCase {
    char trans;
    int m, n;
    double alpha, beta;
    int incx;
};

void PrintTo(const VectorCase& p, std::ostream* out)
{
    *out << p.trans << " m " << p.m << " n " << p.n << " alpha " << p.alpha << " beta " << p.beta
         << " incx " << p.incx;
}

class MatrixVectorProducts : public testing::TestWithParam<VectorCase>
{
};

TEST_P(MatrixVectorProducts, GiveTheProductOfTheDefinition)
{
    const VectorCase p = GetParam();
    const bool t = p.trans != 'N';
    const int lda = p.m + 2, rows = t ? p.n : p.m, columns = t ? p.m : p.n;
    const auto a = entries(lda * p.n, 0.5);
    const auto x = entries(columns * p.incx, 1.5);
    // The vector y sits between padding entries, which must keep their values.
    auto y = entries(rows + 2, 2.5);
    if (p.beta == 0.0)
        for (int i = 1; i <= rows; i++)
            y[i] = nan;
    std::vector<double> expected = y;
    for (int i = 0; i < rows; i++) {
        double sum = 0.0;
        for (int l = 0; l < columns; l++)
            sum += (t ? a[i * lda + l] : a[l * lda + i]) * x[l * p.incx];
        const double old = p.beta == 0.0 ? 0.0 : p.beta * y[i + 1];
        expected[i + 1] = p.alpha == 0.0 ? old : p.alpha * sum + old;
    }
    const int incy = 1;

    Vosmek::VectorProducts::matrix_vector_product(&p.trans, &p.m, &p.n, &p.alpha, a.data(), &lda,
                                                  x.data(), &p.incx, &p.beta, y.data() + 1, &incy);

    EXPECT_EQ(y.front(), expected.front());
    EXPECT_EQ(y.back(), expected.back());
    for (int i = 1; i <= rows; i++)
        EXPECT_NEAR(y[i], expected[i], 1e-13) << "entry " << i - 1;
}

INSTANTIATE_TEST_SUITE_P(
    MatrixVectorProducts, MatrixVectorProducts,
    testing::Values(VectorCase{'N', 7, 5, 1.0, 0.0, 1}, VectorCase{'T', 7, 5, -1.0, 1.0, 1},
                    VectorCase{'t', 3, 9, 2.5, -0.5, 1}, VectorCase{'N', 6, 4, 1.0, 1.0, 3},
                    VectorCase{'T', 1, 1, 0.5, 0.0, 1},
                    // alpha = 0 scales y alone; large matrices go to the BLAS.
                    VectorCase{'N', 5, 4, 0.0, 2.0, 1}, VectorCase{'N', 70, 65, -1.0, 1.0, 1},
                    VectorCase{'T', 90, 50, 1.0, 0.0, 2}));

struct VectorSolveCase {
    char uplo, trans, diag;
    int n;
};

void PrintTo(const VectorSolveCase& p, std::ostream* out)
{
    *out << p.uplo << p.trans << p.diag << " n " << p.n;
}

class TriangularVectorSolves : public testing::TestWithParam<VectorSolveCase>
{
};

TEST_P(TriangularVectorSolves, SolveTheTriangularSystem)
{
    const VectorSolveCase p = GetParam();
    const int lda = p.n + 3;
    // The other triangle and, for a unit diagonal, the diagonal hold NaN, which must not be read.
    std::vector<double> a(lda * p.n, nan);
    const auto values = entries(lda * p.n, 0.7);
    for (int j = 0; j < p.n; j++)
        for (int i = 0; i < p.n; i++) {
            if (i == j)
                a[j * lda + i] = p.diag == 'U' ? nan : 3.0 + values[j * lda + i];
            else if (p.uplo == 'U' ? i < j : i > j)
                a[j * lda + i] = 0.3 * values[j * lda + i];
        }
    const auto x = entries(p.n, 3.5);
    std::vector<double> b(p.n, 0.0);
    for (int i = 0; i < p.n; i++)
        for (int j = 0; j < p.n; j++) {
            const int r = p.trans == 'N' ? i : j, c = p.trans == 'N' ? j : i;
            const bool inside = p.uplo == 'U' ? r < c : r > c;
            const double entry =
                r == c ? (p.diag == 'U' ? 1.0 : a[c * lda + r]) : (inside ? a[c * lda + r] : 0.0);
            b[i] += entry * x[j];
        }
    const int incx = 1;

    Vosmek::VectorProducts::triangular_solve(&p.uplo, &p.trans, &p.diag, &p.n, a.data(), &lda,
                                             b.data(), &incx);

    for (int i = 0; i < p.n; i++)
        EXPECT_NEAR(b[i], x[i], 1e-12) << "entry " << i;
}

INSTANTIATE_TEST_SUITE_P(
    TriangularVectorSolves, TriangularVectorSolves,
    testing::Values(VectorSolveCase{'L', 'N', 'N', 6}, VectorSolveCase{'L', 'T', 'N', 7},
                    VectorSolveCase{'U', 'N', 'U', 5}, VectorSolveCase{'U', 'T', 'N', 1},
                    VectorSolveCase{'l', 'c', 'N', 9}, VectorSolveCase{'L', 'N', 'N', 80}));

} // namespace
