/*
 * Solves small dense linear systems by factoring the matrix once and then substituting, with one
 * pair of functions for general matrices and one for symmetric positive definite ones. ludcmp
 * writes both factors over the matrix and its row exchanges into indx, and lubksb needs the two
 * together; choldc keeps the diagonal of L apart in p, which cholsl needs beside the matrix. The
 * solves only read the factors, so one decomposition serves several right-hand sides.
 */
#include "common/dense.h"

#include "common/exceptions.h"
#include "common/memory.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace Vosmek
{

namespace
{

// Replaces a pivot that is exactly zero, so that elimination goes on for a singular matrix.
constexpr double tiny_pivot = 1e-20;

} // namespace

void ludcmp(double** a, int n, int* indx, double* d)
{
    std::unique_ptr<double[]> scale(malloc_with_check<double>(n > 0 ? n : 0));

    for (int i = 0; i < n; i++) {
        double largest = 0.0;
        for (int j = 0; j < n; j++)
            largest = std::max(largest, std::fabs(a[i][j]));
        // Thrown before elimination starts, so a and *d are still untouched.
        if (largest == 0.0)
            throw Exceptions::Exception("Singular matrix in routine LUDCMP!");
        scale[i] = 1.0 / largest;
    }
    *d = 1.0;

    for (int j = 0; j < n; j++) {
        for (int i = 0; i < j; i++) {
            double sum = a[i][j];
            for (int k = 0; k < i; k++)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
        }
        double big = 0.0;
        int imax = j;
        for (int i = j; i < n; i++) {
            double sum = a[i][j];
            for (int k = 0; k < j; k++)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
            double merit = scale[i] * std::fabs(sum);
            // On equal merits the later row wins; a column of zeros therefore picks the last row.
            if (merit >= big) {
                big = merit;
                imax = i;
            }
        }
        if (imax != j) {
            for (int k = 0; k < n; k++)
                std::swap(a[imax][k], a[j][k]);
            *d = -(*d);
            // One way is enough: row j is finished, and later columns read only the scales below
            // it.
            scale[imax] = scale[j];
        }
        indx[j] = imax;
        if (a[j][j] == 0.0)
            a[j][j] = tiny_pivot;
        if (j != n - 1) {
            for (int i = j + 1; i < n; i++)
                a[i][j] /= a[j][j];
        }
    }
}

void lubksb(const double* const* a, int n, const int* indx, double* b)
{
    for (int i = 0; i < n; i++) {
        // The exchanges are replayed as the substitution advances. As ip >= i, solved entries stay
        // put: indx {1, 1} and b {3, 4} start from 4, then 3.
        int ip = indx[i];
        double sum = b[ip];
        b[ip] = b[i];
        for (int j = 0; j < i; j++)
            sum -= a[i][j] * b[j];
        b[i] = sum;
    }
    for (int i = n - 1; i >= 0; i--) {
        double sum = b[i];
        for (int j = i + 1; j < n; j++)
            sum -= a[i][j] * b[j];
        b[i] = sum / a[i][i];
    }
}

void choldc(double** a, int n, double* p)
{
    for (int i = 0; i < n; i++) {
        for (int j = i; j < n; j++) {
            double sum = a[i][j];
            for (int k = 0; k < i; k++)
                sum -= a[i][k] * a[j][k];
            if (i == j) {
                // Written as a negation so that a NaN fails too. By then p and the lower triangle
                // may be partly overwritten.
                if (!(sum > 0.0))
                    throw Exceptions::Exception("CHOLDC failed!");
                p[i] = std::sqrt(sum);
            } else {
                // Only the lower triangle is written, so A's diagonal and upper triangle survive:
                // {{4, 2}, {2, 5}} gives p = {2, 2} and a[1][0] = 1.
                a[j][i] = sum / p[i];
            }
        }
    }
}

void cholsl(const double* const* a, int n, const double* p, const double* b, double* x)
{
    for (int i = 0; i < n; i++) {
        // b[i] is read before x[i] is written, which lets b and x share an array.
        double sum = b[i];
        for (int k = i - 1; k >= 0; k--)
            sum -= a[i][k] * x[k];
        x[i] = sum / p[i];
    }
    for (int i = n - 1; i >= 0; i--) {
        double sum = x[i];
        // L^T is read as column i of the lower triangle; a[i][k] would be A's own entry.
        for (int k = i + 1; k < n; k++)
            sum -= a[k][i] * x[k];
        x[i] = sum / p[i];
    }
}

} // namespace Vosmek
