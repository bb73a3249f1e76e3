// The large products, rank updates, triangular solves and Cholesky factorizations of a
// supernodal factorization, through the engine's definitions of the BLAS's and LAPACK's names,
// which split them into tiles for the engine's threads: the BLAS's results to round-off, nothing
// written outside what the call owns, and the same numbers to the last bit on 1 and 16 threads.
#include "common/api.h"
#include "common/blas_one_column_products.h"
#include "common/lapack_factorizations.h"
#include "common/solvers/blas_threads.h"
#include "common/system_libraries.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace
{

const double nan = std::numeric_limits<double>::quiet_NaN();

std::vector<double> entries(std::size_t count, double shift)
{
    std::vector<double> values(count);
    for (std::size_t i = 0; i < count; i++)
        values[i] = std::sin(1.3 + i * 0.37 + shift) * std::exp(std::cos(0.9 * i + shift));
    return values;
}

template <typename Function> Function blas_own(const char* name)
{
    return Vosmek::system_function<Function>(Vosmek::SystemLibraries::blas(), name);
}

template <typename Function> Function lapack_own(const char* name)
{
    return Vosmek::system_function<Function>(Vosmek::SystemLibraries::lapack(), name);
}

void expect_near(const std::vector<double>& ours, const std::vector<double>& blas, double scale)
{
    ASSERT_EQ(ours.size(), blas.size());
    int wrong = 0;
    for (std::size_t i = 0; i < ours.size() && wrong < 5; i++) {
        if (std::isnan(ours[i]) && std::isnan(blas[i]))
            continue;
        if (!(std::abs(ours[i] - blas[i]) <= 1e-11 * scale * (1.0 + std::abs(blas[i]))))
            ADD_FAILURE() << "entry " << i << ": " << ours[i] << " against " << blas[i]
                          << (wrong++ == 4 ? " (and more)" : "");
    }
}

/// The result of call() on the matrix `start` with the engine on `threads` threads.
std::vector<double> on_threads(int threads, const std::vector<double>& start,
                               const std::function<void(double*)>& call)
{
    const int before = Vosmek::VosmekCommonApi.get_integral_param_value(Vosmek::ThreadCount);
    Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, threads);
    std::vector<double> result = start;
    call(result.data());
    Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, before);
    return result;
}

/// The call's result on 1 and on 16 threads, which must be the same bit for bit.
std::vector<double> same_on_any_threads(const std::vector<double>& start,
                                        const std::function<void(double*)>& call)
{
    const std::vector<double> one = on_threads(1, start, call);
    const std::vector<double> many = on_threads(16, start, call);
    EXPECT_EQ(std::memcmp(one.data(), many.data(), one.size() * sizeof(double)), 0);
    return many;
}

class LargeProducts : public testing::Test
{
protected:
    // The BLAS on the calling thread, as the direct solvers run it.
    Vosmek::Solvers::SingleThreadedBlas single_threaded_blas;
};

// Sizes that leave partial tiles in both directions; C's padding rows keep their values.
TEST_F(LargeProducts, ProductWithTransposeIsTheBlasProduct)
{
    const int m = 700, n = 530, k = 37, lda = m + 3, ldb = n + 2, ldc = m + 1;
    const auto a = entries(std::size_t(lda) * k, 0.0);
    const auto b = entries(std::size_t(ldb) * k, 1.0);
    std::vector<double> c(std::size_t(ldc) * n, nan);
    for (int j = 0; j < n; j++)
        c[std::size_t(j) * ldc + m] = 5.0 + j;
    const double one = 1.0, zero = 0.0;

    const auto ours = same_on_any_threads(c, [&](double* out) {
        dgemm_("N", "T", &m, &n, &k, &one, a.data(), &lda, b.data(), &ldb, &zero, out, &ldc);
    });
    std::vector<double> blas = c;
    blas_own<decltype(&dgemm_)>("dgemm_")("N", "T", &m, &n, &k, &one, a.data(), &lda, b.data(),
                                          &ldb, &zero, blas.data(), &ldc);
    expect_near(ours, blas, k);
}

// The strict upper triangle is left as it was (NaN stays NaN, so the comparison covers it).
TEST_F(LargeProducts, LowerRankUpdateIsTheBlasUpdate)
{
    const int n = 600, k = 45, lda = n + 5, ldc = n + 2;
    const auto a = entries(std::size_t(lda) * k, 0.5);
    const std::vector<double> c(std::size_t(ldc) * n, nan);
    const double one = 1.0, zero = 0.0;

    const auto ours = same_on_any_threads(
        c, [&](double* out) { dsyrk_("L", "N", &n, &k, &one, a.data(), &lda, &zero, out, &ldc); });
    std::vector<double> blas = c;
    blas_own<decltype(&dsyrk_)>("dsyrk_")("L", "N", &n, &k, &one, a.data(), &lda, &zero,
                                          blas.data(), &ldc);
    expect_near(ours, blas, k);
}

TEST_F(LargeProducts, SolveBelowADiagonalBlockIsTheBlasSolve)
{
    const int m = 900, n = 120, ldl = n + 1, ldb = m + 4;
    auto l = entries(std::size_t(ldl) * n, 0.2);
    for (int j = 0; j < n; j++)
        l[std::size_t(j) * ldl + j] = 4.0 + std::abs(l[std::size_t(j) * ldl + j]);
    const auto b = entries(std::size_t(ldb) * n, 0.7);
    const double one = 1.0;

    const auto ours = same_on_any_threads(b, [&](double* out) {
        dtrsm_("R", "L", "T", "N", &m, &n, &one, l.data(), &ldl, out, &ldb);
    });
    std::vector<double> blas = b;
    blas_own<decltype(&dtrsm_)>("dtrsm_")("R", "L", "T", "N", &m, &n, &one, l.data(), &ldl,
                                          blas.data(), &ldb);
    expect_near(ours, blas, n);
}

/// A symmetric positive definite n x n matrix (leading dimension ld) whose strict upper triangle
/// holds NaN: the factorization must not read it.
std::vector<double> definite_matrix(int n, int ld)
{
    std::vector<double> a(std::size_t(ld) * n, nan);
    const auto values = entries(std::size_t(n) * n, 0.3);
    for (int j = 0; j < n; j++)
        for (int i = j; i < n; i++)
            a[std::size_t(j) * ld + i] = i == j ? 2.0 * n : 0.5 * values[std::size_t(j) * n + i];
    return a;
}

TEST_F(LargeProducts, CholeskyFactorIsLapacksFactor)
{
    const int n = 777, lda = n + 3;
    const auto a = definite_matrix(n, lda);
    int info = -1;
    const auto ours =
        same_on_any_threads(a, [&](double* out) { dpotrf_("L", &n, out, &lda, &info, 1); });
    EXPECT_EQ(info, 0);
    std::vector<double> lapack = a;
    int lapack_info = -1;
    lapack_own<decltype(&dpotrf_)>("dpotrf_")("L", &n, lapack.data(), &lda, &lapack_info, 1);
    EXPECT_EQ(lapack_info, 0);
    expect_near(ours, lapack, n);
}

// A pivot that is not positive in a later block: the order of its leading minor, as LAPACK says.
TEST_F(LargeProducts, CholeskyNamesTheFirstMinorThatIsNotPositive)
{
    const int n = 600, lda = n;
    for (const int bad : {3, 300, 599}) {
        auto a = definite_matrix(n, lda);
        a[std::size_t(bad) * lda + bad] = -1.0;
        int info = 0;
        on_threads(8, a, [&](double* out) { dpotrf_("L", &n, out, &lda, &info, 1); });
        int lapack_info = 0;
        lapack_own<decltype(&dpotrf_)>("dpotrf_")("L", &n, a.data(), &lda, &lapack_info, 1);
        EXPECT_EQ(info, lapack_info) << "pivot " << bad;
        EXPECT_EQ(info, bad + 1) << "pivot " << bad;
    }
}

} // namespace
