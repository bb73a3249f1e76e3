#pragma once
// LAPACK's LU factorization with partial pivoting, its Cholesky factorization and their solves
// (column-major), which the engine defines itself (system_library_entries.cpp) and calls.
//
// Fortran's calling convention: every argument by address, and the length of each character
// argument passed after the others.

#include <cstddef>

extern "C" {

void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda,
             const int* ipiv, double* b, const int* ldb, int* info, std::size_t trans_length);
void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info,
             std::size_t uplo_length);
void dpotrs_(const char* uplo, const int* n, const int* nrhs, const double* a, const int* lda,
             double* b, const int* ldb, int* info, std::size_t uplo_length);
}
