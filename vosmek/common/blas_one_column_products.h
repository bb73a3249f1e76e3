#pragma once
// The BLAS's matrix product, symmetric rank-k update and triangular solve, which the engine
// defines itself so that the solver libraries it loads call them (products and solves of one
// column and the small products and solves of a supernodal factorization done apart), and the
// matrix-vector functions they hand those to.
//
// Fortran's calling convention: every argument by address. Fortran callers pass the lengths of
// the character arguments after the others, C callers do not; the BLAS reads only the first
// character, so the lengths are neither read nor handed on.

extern "C" {

void dgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k,
            const double* alpha, const double* a, const int* lda, const double* b, const int* ldb,
            const double* beta, double* c, const int* ldc);
void dgemv_(const char* trans, const int* m, const int* n, const double* alpha, const double* a,
            const int* lda, const double* x, const int* incx, const double* beta, double* y,
            const int* incy);
void dsyrk_(const char* uplo, const char* trans, const int* n, const int* k, const double* alpha,
            const double* a, const int* lda, const double* beta, double* c, const int* ldc);
void dtrsm_(const char* side, const char* uplo, const char* transa, const char* diag, const int* m,
            const int* n, const double* alpha, const double* a, const int* lda, double* b,
            const int* ldb);
void dtrsv_(const char* uplo, const char* trans, const char* diag, const int* n, const double* a,
            const int* lda, double* x, const int* incx);
}

namespace Vosmek::VectorProducts
{

/// The BLAS's dgemv with its arguments: a small matrix with a contiguous y by the engine's loops
/// (as the one-column products), others by the BLAS. For the engine's supernodal solve, whose
/// supernodes are a few dozen rows each; the loaded libraries' own calls of dgemv go to the BLAS.
void matrix_vector_product(const char* trans, const int* m, const int* n, const double* alpha,
                           const double* a, const int* lda, const double* x, const int* incx,
                           const double* beta, double* y, const int* incy);
/// The BLAS's dtrsv with its arguments: a small triangle with a contiguous x by the engine's
/// loops, others by the BLAS.
void triangular_solve(const char* uplo, const char* trans, const char* diag, const int* n,
                      const double* a, const int* lda, double* x, const int* incx);

} // namespace Vosmek::VectorProducts
