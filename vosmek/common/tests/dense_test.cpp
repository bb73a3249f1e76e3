/*
 * Tests the LU pair ludcmp and lubksb and the Cholesky pair choldc and cholsl on small matrices
 * with known answers. A factorization writes its factor into the matrix it is given, and the
 * solver then needs that same matrix together with the pivot indices or diagonal array filled
 * beside it. The Hilbert tests compare each solved column with the closed-form inverse, while the
 * others fix pivoting, tiny pivots, failure messages and the entries that stay unchanged.
 */
#include "common/dense.h"
#include "common/exceptions.h"

#include <cmath>
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

using Vosmek::Exceptions::Exception;

namespace
{

// A dense matrix with the row-pointer view the routines take.
struct Matrix {
    // Braces prefer this constructor, so {{5}} is one row holding 5, not a row of five zeros.
    Matrix(std::initializer_list<std::vector<double>> entries)
        : Matrix(std::vector<std::vector<double>>(entries))
    {
    }
    explicit Matrix(std::vector<std::vector<double>> entries) : rows(std::move(entries))
    {
        // The pointers refer to the buffers of the member, so they are taken after the move, and
        // rows must not be resized later.
        for (auto& row : rows)
            pointers.push_back(row.data());
    }
    double** a() { return pointers.data(); }
    int n() const { return int(rows.size()); }

    std::vector<std::vector<double>> rows;
    std::vector<double*> pointers;
};

Matrix hilbert(int n)
{
    std::vector<std::vector<double>> h(n, std::vector<double>(n));
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
            h[i][j] = 1.0 / (i + j + 1);
    return Matrix(h);
}

double binomial(int n, int k)
{
    double result = 1;
    // After step i the result is C(n-k+i, i), a whole number, because the multiplication comes
    // before the division. C(5, 2) runs 1, 4, 10; k = 0 skips the loop and gives 1.
    for (int i = 1; i <= k; i++)
        result = result * (n - k + i) / i;
    return result;
}

// Closed form of the inverse Hilbert matrix (1-based i, j):
// (-1)^(i+j) (i+j-1) C(n+i-1, n-j) C(n+j-1, n-i) C(i+j-2, i-1)^2.
double inverse_hilbert(int n, int i, int j)
{
    double sign = (i + j) % 2 == 0 ? 1 : -1;
    // For n = 5 and i = j = 5 this is C(8, 4) = 70, and 9 * 1 * 1 * 70 * 70 gives 44100.
    double c = binomial(i + j - 2, i - 1);
    return sign * (i + j - 1) * binomial(n + i - 1, n - j) * binomial(n + j - 1, n - i) * c * c;
}

TEST(Ludcmp, SolvesHilbertSystemToTheExactInverse)
{
    const int n = 5;
    Matrix h = hilbert(n);
    std::vector<int> indx(n);
    double parity = 0;
    // One factorization serves all five right-hand sides below, as h now holds the factors.
    Vosmek::ludcmp(h.a(), n, indx.data(), &parity);
    EXPECT_TRUE(parity == 1.0 || parity == -1.0);

    // Column k of the inverse solves H x = e_k. cond(H5) is about 5e5, so about ten digits hold.
    for (int k = 0; k < n; k++) {
        std::vector<double> x(n, 0.0);
        x[k] = 1.0;
        Vosmek::lubksb(h.a(), n, indx.data(), x.data());
        for (int i = 0; i < n; i++) {
            double exact = inverse_hilbert(n, i + 1, k + 1);
            // The tolerance is relative because the entries range from 25 to 179200 in size.
            EXPECT_NEAR(x[i], exact, 1e-8 * std::fabs(exact)) << "row " << i << " column " << k;
        }
    }
    EXPECT_EQ(inverse_hilbert(5, 1, 1), 25); // the closed form itself, against a known entry
    EXPECT_EQ(inverse_hilbert(5, 5, 5), 44100);
}

TEST(Ludcmp, ExchangesRowsAndTracksParity)
{
    // [[0, 1], [2, 3]]: the second row is the better pivot, one exchange.
    Matrix m{{0, 1}, {2, 3}};
    int indx[2];
    double parity = 0;
    Vosmek::ludcmp(m.a(), 2, indx, &parity);
    EXPECT_EQ(indx[0], 1);
    // The last column has no row below to exchange with, so it records its own index.
    EXPECT_EQ(indx[1], 1);
    EXPECT_EQ(parity, -1);
    // Row two gives x1 = 1 from the first equation, then 2 * x0 + 3 = 8 gives x0 = 2.5. The caller
    // passes b in its original order.
    double b[2] = {1, 8}; // x = (2.5, 1)
    Vosmek::lubksb(m.a(), 2, indx, b);
    EXPECT_DOUBLE_EQ(b[0], 2.5);
    EXPECT_DOUBLE_EQ(b[1], 1.0);
}

TEST(Ludcmp, ZeroPivotWithoutZeroRowBecomesTiny)
{
    Matrix m{{1, 1}, {1, 1}};
    int indx[2];
    double parity = 0;
    EXPECT_NO_THROW(Vosmek::ludcmp(m.a(), 2, indx, &parity));
    // Elimination leaves 1 - 1 * 1 = 0 here, and the tiny value stands in for it.
    EXPECT_EQ(m.rows[1][1], 1e-20);
    EXPECT_EQ(m.rows[1][0], 1.0);
}

TEST(Ludcmp, OneByOne)
{
    Matrix zero{{0}};
    // Starts outside the valid range, so the 0 expected below must come from ludcmp.
    int indx[1] = {-1};
    double parity = 0;
    try {
        Vosmek::ludcmp(zero.a(), 1, indx, &parity);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "Singular matrix in routine LUDCMP!");
    }

    Matrix five{{5}};
    Vosmek::ludcmp(five.a(), 1, indx, &parity);
    EXPECT_EQ(five.rows[0][0], 5);
    EXPECT_EQ(indx[0], 0);
    EXPECT_EQ(parity, 1);
    double b[1] = {10};
    Vosmek::lubksb(five.a(), 1, indx, b);
    EXPECT_EQ(b[0], 2);
}

TEST(Ludcmp, ZeroRowFails)
{
    Matrix m{{1, 2, 3}, {4, 5, 6}, {0, 0, 0}};
    int indx[3];
    double parity;
    EXPECT_THROW(Vosmek::ludcmp(m.a(), 3, indx, &parity), Exception);
}

TEST(Choldc, FactorsTwoByTwo)
{
    Matrix m{{4, 2}, {2, 3}};
    double p[2];
    // The diagonal of the factor goes to p: sqrt(4) = 2, then 2 / 2 = 1 below it, then sqrt(3 - 1
    // * 1).
    Vosmek::choldc(m.a(), 2, p);
    EXPECT_DOUBLE_EQ(p[0], 2);
    EXPECT_DOUBLE_EQ(p[1], std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(m.rows[1][0], 1);
    // The upper triangle and the diagonal stay as they were.
    EXPECT_EQ(m.rows[0][0], 4);
    EXPECT_EQ(m.rows[0][1], 2);
    EXPECT_EQ(m.rows[1][1], 3);
}

TEST(Choldc, NotPositiveDefiniteFails)
{
    // The pivots that fail are 1 - 2 * 2 = -3, 0 and -1, so zero is refused as well as negative
    // values.
    for (auto entries :
         {std::vector<std::vector<double>>{{1, 2}, {2, 1}}, std::vector<std::vector<double>>{{0}},
          std::vector<std::vector<double>>{{-1}}}) {
        Matrix m(entries);
        std::vector<double> p(m.n());
        try {
            Vosmek::choldc(m.a(), m.n(), p.data());
            // Unlike FAIL, this does not leave the test, so the remaining matrices still run.
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), "CHOLDC failed!");
        }
    }
}

TEST(Cholsl, SolvesHilbertSystemInPlaceAndApart)
{
    const int n = 5;
    Matrix h = hilbert(n);
    std::vector<double> p(n);
    Vosmek::choldc(h.a(), n, p.data());
    for (int k = 0; k < n; k++) {
        std::vector<double> b(n, 0.0), x(n, -1.0), in_place(n, 0.0);
        b[k] = 1.0;
        in_place[k] = 1.0;
        Vosmek::cholsl(h.a(), n, p.data(), b.data(), x.data());
        Vosmek::cholsl(h.a(), n, p.data(), in_place.data(), in_place.data());
        for (int i = 0; i < n; i++) {
            double exact = inverse_hilbert(n, i + 1, k + 1);
            EXPECT_NEAR(x[i], exact, 1e-8 * std::fabs(exact));
            // Exact equality holds only if sharing one array for input and output leaves the
            // arithmetic unchanged.
            EXPECT_EQ(in_place[i], x[i]);
        }
        EXPECT_EQ(b[k], 1.0); // a separate right-hand side is left alone
    }
}

} // namespace
