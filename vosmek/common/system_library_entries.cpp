// The functions of the system's libraries that the engine calls, defined under the libraries' own
// names: each opens its library on its first call (common/system_libraries.h) and hands over to
// the library's function. The engine is not linked with these libraries, so a call of another of
// their functions does not link: add it here.
//
// The definitions are exported like the libraries' own. A program that defines one of the
// functions itself (a test that counts calls) takes their place as it would take the library's,
// and its call of the next definition reaches the one here.
#include "common/blas_large_products.h"
#include "common/lapack_factorizations.h"
#include "common/system_libraries.h"

#include <amd.h>
#include <cblas.h>
#include <cholmod.h>
#include <cstddef>
#include <dmumps_c.h>
#include <matio.h>
#include <umfpack.h>

namespace
{

using namespace Vosmek;

// The name is looked up through the library's own handle, not in the whole process, so the result
// is the library's function and not the definition of the same name below, which would otherwise
// call itself. The string and the type are not checked against each other: a wrong pairing
// compiles and fails only when called.
template <typename Function> Function blas_function(const char* name)
{
    return system_function<Function>(SystemLibraries::blas(), name);
}

template <typename Function> Function lapack_function(const char* name)
{
    // The LAPACK object names BLAS as the library to open first, so the first lookup here may open
    // two libraries, BLAS and then LAPACK. A failure to open either one throws.
    return system_function<Function>(SystemLibraries::lapack(), name);
}

template <typename Function> Function umfpack_function(const char* name)
{
    // As for LAPACK, BLAS is opened before UMFPACK, so that it gets the lookup order its own
    // object asks for and does not come in as a mere dependency.
    return system_function<Function>(SystemLibraries::umfpack(), name);
}

template <typename Function> Function cholmod_function(const char* name)
{
    // CHOLMOD also has BLAS opened first. Whichever of these libraries is used first opens it, and
    // the later ones find its handle already stored.
    return system_function<Function>(SystemLibraries::cholmod(), name);
}

template <typename Function> Function amd_function(const char* name)
{
    // AMD names no library to open first, so computing an ordering alone does not open BLAS
    // through this path.
    return system_function<Function>(SystemLibraries::amd(), name);
}

template <typename Function> Function matio_function(const char* name)
{
    return system_function<Function>(SystemLibraries::matio(), name);
}

} // namespace

extern "C" {

// --- BLAS and LAPACK (dense element kernels and the static condensation) ---------------------

void cblas_dgemm(CBLAS_LAYOUT layout, CBLAS_TRANSPOSE transa, CBLAS_TRANSPOSE transb,
                 const int32_t m, const int32_t n, const int32_t k, const double alpha,
                 const double* a, const int32_t lda, const double* b, const int32_t ldb,
                 const double beta, double* c, const int32_t ldc)
{
    // The static is initialized once, on the first call, and threads that arrive meanwhile wait
    // for it. If the lookup throws, the static stays uninitialized and the next call tries again.
    // The decltype is not evaluated: it only takes the signature from the library's header, so the
    // arguments below are checked against it.
    static const auto function = blas_function<decltype(&cblas_dgemm)>("cblas_dgemm");
    function(layout, transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}

void cblas_dsyrk(CBLAS_LAYOUT layout, CBLAS_UPLO uplo, CBLAS_TRANSPOSE trans, const int32_t n,
                 const int32_t k, const double alpha, const double* a, const int32_t lda,
                 const double beta, double* c, const int32_t ldc)
{
    static const auto function = blas_function<decltype(&cblas_dsyrk)>("cblas_dsyrk");
    function(layout, uplo, trans, n, k, alpha, a, lda, beta, c, ldc);
}

void cblas_dgemv(CBLAS_LAYOUT layout, CBLAS_TRANSPOSE trans, const int32_t m, const int32_t n,
                 const double alpha, const double* a, const int32_t lda, const double* x,
                 const int32_t incx, const double beta, double* y, const int32_t incy)
{
    static const auto function = blas_function<decltype(&cblas_dgemv)>("cblas_dgemv");
    function(layout, trans, m, n, alpha, a, lda, x, incx, beta, y, incy);
}

void cblas_dtrsm(CBLAS_LAYOUT layout, CBLAS_SIDE side, CBLAS_UPLO uplo, CBLAS_TRANSPOSE trans,
                 CBLAS_DIAG diag, const int32_t m, const int32_t n, const double alpha,
                 const double* a, const int32_t lda, double* b, const int32_t ldb)
{
    static const auto function = blas_function<decltype(&cblas_dtrsm)>("cblas_dtrsm");
    function(layout, side, uplo, trans, diag, m, n, alpha, a, lda, b, ldb);
}

// LAPACK's LU factorization with partial pivoting and its solve.
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info)
{
    // A program that calls only the cblas functions above never gets here, so LAPACK stays
    // unopened until a factorization or a solve asks for it.
    static const auto function = lapack_function<decltype(&dgetrf_)>("dgetrf_");
    function(m, n, a, lda, ipiv, info);
}

// The trailing length is the hidden argument that Fortran compilers add by value for a character
// argument. It has to be declared and passed on, or the library could read an undefined value in
// its place.
void dgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda,
             const int* ipiv, double* b, const int* ldb, int* info, std::size_t trans_length)
{
    static const auto function = lapack_function<decltype(&dgetrs_)>("dgetrs_");
    function(trans, n, nrhs, a, lda, ipiv, b, ldb, info, trans_length);
}

// LAPACK's Cholesky factorization and its solve.
void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info,
             std::size_t uplo_length)
{
    // The large diagonal blocks of a supernodal factorization, by tiles on the engine's threads.
    if ((*uplo == 'L' || *uplo == 'l') && *lda >= *n && LargeProducts::is_large_cholesky(*n)) {
        *info = LargeProducts::cholesky_lower(*n, a, *lda);
        // Returning before the static below is reached means that a run whose Cholesky calls are
        // all large and lower never looks up the library's dpotrf_.
        return;
    }
    // Upper triangles, small blocks and a leading dimension that is too short go to the library.
    // With n = 5 and lda = 4 the test above fails on 4 >= 5, and LAPACK reports the bad fourth
    // argument as info = -4, so the tiled path need not handle it.
    static const auto function = lapack_function<decltype(&dpotrf_)>("dpotrf_");
    function(uplo, n, a, lda, info, uplo_length);
}

// The solve has no tiled counterpart: it reads whatever factor dpotrf_ left in a. Both paths of
// dpotrf_ must therefore store the lower factor in LAPACK's layout.
void dpotrs_(const char* uplo, const int* n, const int* nrhs, const double* a, const int* lda,
             double* b, const int* ldb, int* info, std::size_t uplo_length)
{
    static const auto function = lapack_function<decltype(&dpotrs_)>("dpotrs_");
    function(uplo, n, nrhs, a, lda, b, ldb, info, uplo_length);
}

// --- UMFPACK (64-bit indices) ----------------------------------------------------------------

void umfpack_dl_defaults(double Control[UMFPACK_CONTROL])
{
    // The address is kept separately in each definition, so every function costs one lookup on its
    // first call and afterwards a check of the static and an indirect call.
    static const auto function =
        umfpack_function<decltype(&umfpack_dl_defaults)>("umfpack_dl_defaults");
    function(Control);
}

// The first of three steps: the analysis made here is input to umfpack_dl_numeric, whose factors
// are input to umfpack_dl_solve. The status is returned as the library gives it, and nothing here
// turns it into an exception.
SuiteSparse_long umfpack_dl_symbolic(SuiteSparse_long n_row, SuiteSparse_long n_col,
                                     const SuiteSparse_long Ap[], const SuiteSparse_long Ai[],
                                     const double Ax[], void** Symbolic,
                                     const double Control[UMFPACK_CONTROL],
                                     double Info[UMFPACK_INFO])
{
    static const auto function =
        umfpack_function<decltype(&umfpack_dl_symbolic)>("umfpack_dl_symbolic");
    return function(n_row, n_col, Ap, Ai, Ax, Symbolic, Control, Info);
}

// Symbolic is only read, so one analysis can serve several factorizations of matrices with the
// same pattern and new values.
SuiteSparse_long umfpack_dl_numeric(const SuiteSparse_long Ap[], const SuiteSparse_long Ai[],
                                    const double Ax[], void* Symbolic, void** Numeric,
                                    const double Control[UMFPACK_CONTROL],
                                    double Info[UMFPACK_INFO])
{
    static const auto function =
        umfpack_function<decltype(&umfpack_dl_numeric)>("umfpack_dl_numeric");
    return function(Ap, Ai, Ax, Symbolic, Numeric, Control, Info);
}

// The matrix is passed again beside its factors because UMFPACK can use it for iterative
// refinement, so it must be the one that was factorized.
SuiteSparse_long umfpack_dl_solve(SuiteSparse_long sys, const SuiteSparse_long Ap[],
                                  const SuiteSparse_long Ai[], const double Ax[], double X[],
                                  const double B[], void* Numeric,
                                  const double Control[UMFPACK_CONTROL], double Info[UMFPACK_INFO])
{
    static const auto function = umfpack_function<decltype(&umfpack_dl_solve)>("umfpack_dl_solve");
    return function(sys, Ap, Ai, Ax, X, B, Numeric, Control, Info);
}

// The object was allocated inside the library and has to be released there. The caller passes the
// address of its pointer, which the library sets to null.
void umfpack_dl_free_symbolic(void** Symbolic)
{
    static const auto function =
        umfpack_function<decltype(&umfpack_dl_free_symbolic)>("umfpack_dl_free_symbolic");
    function(Symbolic);
}

void umfpack_dl_free_numeric(void** Numeric)
{
    static const auto function =
        umfpack_function<decltype(&umfpack_dl_free_numeric)>("umfpack_dl_free_numeric");
    function(Numeric);
}

void umfpack_dl_report_info(const double Control[UMFPACK_CONTROL], const double Info[UMFPACK_INFO])
{
    static const auto function =
        umfpack_function<decltype(&umfpack_dl_report_info)>("umfpack_dl_report_info");
    function(Control, Info);
}

// --- CHOLMOD ---------------------------------------------------------------------------------

int cholmod_start(cholmod_common* Common)
{
    // Common is laid out by the header this file is compiled with and filled in by the library
    // opened at run time, so the two must agree on the structure. This call comes before the other
    // CHOLMOD calls that use the same Common.
    static const auto function = cholmod_function<decltype(&cholmod_start)>("cholmod_start");
    return function(Common);
}

// This releases the workspace held in Common, so it comes after the last call that uses it.
// Factors and dense matrices are freed by their own functions before that.
int cholmod_finish(cholmod_common* Common)
{
    static const auto function = cholmod_function<decltype(&cholmod_finish)>("cholmod_finish");
    return function(Common);
}

// The permutation and the sets are arrays of int: these are CHOLMOD's 32-bit functions, unlike the
// UMFPACK ones above, so index arrays cannot be shared between the two without conversion.
cholmod_factor* cholmod_analyze_p(cholmod_sparse* A, int* UserPerm, int* fset, size_t fsize,
                                  cholmod_common* Common)
{
    static const auto function =
        cholmod_function<decltype(&cholmod_analyze_p)>("cholmod_analyze_p");
    return function(A, UserPerm, fset, fsize, Common);
}

int cholmod_factorize(cholmod_sparse* A, cholmod_factor* L, cholmod_common* Common)
{
    static const auto function =
        cholmod_function<decltype(&cholmod_factorize)>("cholmod_factorize");
    return function(A, L, Common);
}

int cholmod_change_factor(int to_xtype, int to_ll, int to_super, int to_packed, int to_monotonic,
                          cholmod_factor* L, cholmod_common* Common)
{
    static const auto function =
        cholmod_function<decltype(&cholmod_change_factor)>("cholmod_change_factor");
    return function(to_xtype, to_ll, to_super, to_packed, to_monotonic, L, Common);
}

// Only the returned count is a long integer; Parent and Post still hold int, as elsewhere in this
// group.
SuiteSparse_long cholmod_postorder(int* Parent, size_t n, int* Weight_p, int* Post,
                                   cholmod_common* Common)
{
    static const auto function =
        cholmod_function<decltype(&cholmod_postorder)>("cholmod_postorder");
    return function(Parent, n, Weight_p, Post, Common);
}

cholmod_factor* cholmod_allocate_factor(size_t n, cholmod_common* Common)
{
    static const auto function =
        cholmod_function<decltype(&cholmod_allocate_factor)>("cholmod_allocate_factor");
    return function(n, Common);
}

int cholmod_super_symbolic(cholmod_sparse* A, cholmod_sparse* F, int* Parent, cholmod_factor* L,
                           cholmod_common* Common)
{
    static const auto function =
        cholmod_function<decltype(&cholmod_super_symbolic)>("cholmod_super_symbolic");
    return function(A, F, Parent, L, Common);
}

// The result is a new matrix allocated by the library and owned by the caller, who releases it
// with cholmod_free_dense and the same Common.
cholmod_dense* cholmod_solve(int sys, cholmod_factor* L, cholmod_dense* B, cholmod_common* Common)
{
    static const auto function = cholmod_function<decltype(&cholmod_solve)>("cholmod_solve");
    return function(sys, L, B, Common);
}

double cholmod_rcond(cholmod_factor* L, cholmod_common* Common)
{
    static const auto function = cholmod_function<decltype(&cholmod_rcond)>("cholmod_rcond");
    return function(L, Common);
}

int cholmod_free_factor(cholmod_factor** L, cholmod_common* Common)
{
    static const auto function =
        cholmod_function<decltype(&cholmod_free_factor)>("cholmod_free_factor");
    return function(L, Common);
}

int cholmod_free_dense(cholmod_dense** X, cholmod_common* Common)
{
    static const auto function =
        cholmod_function<decltype(&cholmod_free_dense)>("cholmod_free_dense");
    return function(X, Common);
}

// --- AMD (the ordering of supervariables) ----------------------------------------------------

void amd_defaults(double Control[])
{
    // AMD's own lookup helper is used although other SuiteSparse libraries link AMD too, so an
    // ordering needs neither CHOLMOD nor UMFPACK to be opened.
    static const auto function = amd_function<decltype(&amd_defaults)>("amd_defaults");
    function(Control);
}

int amd_order(int n, const int Ap[], const int Ai[], int P[], double Control[], double Info[])
{
    static const auto function = amd_function<decltype(&amd_order)>("amd_order");
    return function(n, Ap, Ai, P, Control, Info);
}

// --- MUMPS (it starts MPI's library as its dependency; the engine's MPI session starts MPI) --

void dmumps_c(DMUMPS_STRUC_C* dmumps_par)
{
    // This is the one function taken from MUMPS, so it calls system_function directly. The library
    // is isolated, which keeps its names out of the process; they are reached only through this
    // handle. BLAS is opened before it.
    static const auto function =
        system_function<decltype(&dmumps_c)>(SystemLibraries::mumps(), "dmumps_c");
    // One entry point serves all phases: the job field of the structure selects initialization,
    // analysis, factorization, solve or termination, and results and errors come back in the same
    // structure.
    function(dmumps_par);
}

// --- matio (MAT files of matrices and vectors) -----------------------------------------------

mat_t* Mat_CreateVer(const char* matname, const char* hdr_str, enum mat_ft mat_file_ver)
{
    static const auto function = matio_function<decltype(&Mat_CreateVer)>("Mat_CreateVer");
    return function(matname, hdr_str, mat_file_ver);
}

// A file that cannot be opened gives the library's null pointer, while a matio library that cannot
// be opened throws, so callers have two kinds of failure to handle.
mat_t* Mat_Open(const char* matname, int mode)
{
    static const auto function = matio_function<decltype(&Mat_Open)>("Mat_Open");
    return function(matname, mode);
}

int Mat_Close(mat_t* mat)
{
    static const auto function = matio_function<decltype(&Mat_Close)>("Mat_Close");
    return function(mat);
}

// The flags in opt decide whether matio copies data or keeps the caller's pointer. In the second
// case the array must outlive the variable.
matvar_t* Mat_VarCreate(const char* name, enum matio_classes class_type, enum matio_types data_type,
                        int rank, size_t* dims, void* data, int opt)
{
    static const auto function = matio_function<decltype(&Mat_VarCreate)>("Mat_VarCreate");
    return function(name, class_type, data_type, rank, dims, data, opt);
}

matvar_t* Mat_VarRead(mat_t* mat, const char* name)
{
    static const auto function = matio_function<decltype(&Mat_VarRead)>("Mat_VarRead");
    return function(mat, name);
}

int Mat_VarWrite(mat_t* mat, matvar_t* matvar, enum matio_compression compress)
{
    static const auto function = matio_function<decltype(&Mat_VarWrite)>("Mat_VarWrite");
    return function(mat, matvar, compress);
}

// Variables from Mat_VarCreate and Mat_VarRead are both released here, by the library that
// allocated them. Closing the file does not free them.
void Mat_VarFree(matvar_t* matvar)
{
    static const auto function = matio_function<decltype(&Mat_VarFree)>("Mat_VarFree");
    function(matvar);
}

} // extern "C"
