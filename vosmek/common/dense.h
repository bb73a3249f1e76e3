#pragma once

namespace Vosmek
{

// Small dense systems solved in place. A matrix is an array of n row pointers; indices are
// 0-based.

/// LU decomposition with partial pivoting and implicit row scaling (Crout's method). Replaces a
/// by L (below the diagonal, unit diagonal implied) and U (on and above it) of the row-permuted
/// matrix. A pivot that becomes exactly 0 is replaced by 1e-20, so a singular matrix without a
/// zero row still decomposes.
/// @param[in,out] a n x n matrix.
/// @param[out] indx n entries: the row exchanged with row j at step j.
/// @param[out] d +1 or -1 by the parity of the row exchanges.
/// @throws Exceptions::Exception "Singular matrix in routine LUDCMP!" when a row is all zero.
void ludcmp(double** a, int n, int* indx, double* d);

/// Solves A x = b with the decomposition from ludcmp.
/// @param[in] a, indx as ludcmp left them.
/// @param[in,out] b n entries: the right-hand side in, the solution out.
void lubksb(const double* const* a, int n, const int* indx, double* b);

/// Cholesky decomposition A = L L^T of a symmetric positive definite matrix. Reads the diagonal
/// and the upper triangle of a; writes the diagonal of L into p and its entries below the
/// diagonal into the lower triangle of a.
/// @throws Exceptions::Exception "CHOLDC failed!" when a diagonal value is not positive.
void choldc(double** a, int n, double* p);

/// Solves A x = b with the factor from choldc: forward substitution with L, back substitution
/// with L^T. b and x may be the same array.
void cholsl(const double* const* a, int n, const double* p, const double* b, double* x);

} // namespace Vosmek
