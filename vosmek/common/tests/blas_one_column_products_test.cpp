// The BLAS's matrix product and triangular solve as the loaded libraries call them: products and
// solves of one column are done apart (small ones by loops of the engine's own, large ones by the
// BLAS's matrix-vector functions) and must give what the definitions say, for every
// transposition, triangle and scaling the solvers use.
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

} // namespace
