#include "common/solvers/cholmod_linear_matrix_solver.h"

#include "common/algebra/csc_matrix.h"
#include "common/algebra/simple_vector.h"
#include "common/api.h"
#include "common/exceptions.h"
#include "common/memory.h"
#include "common/parallel_team.h"
#include "common/solvers/analysed_pattern.h"
#include "common/solvers/blas_threads.h"
#include "common/solvers/calling_thread_regions.h"
#include "common/solvers/supernodal_factorization.h"
#include "common/solvers/supernodal_tree_solve.h"
#include "common/solvers/supervariable_ordering.h"
#include "common/solvers/symbolic_analysis.h"

#include <algorithm>
#include <atomic>
#include <cholmod.h>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace Vosmek::Solvers
{

/// CHOLMOD's workspace and the kept factor (null until the first analysis).
template <typename Scalar> struct CholmodLinearMatrixSolver<Scalar>::Cholmod {
    Cholmod()
    {
        cholmod_start(&common);
        // Failures reach the caller as exceptions; CHOLMOD prints nothing.
        common.print = 0;
        common.error_handler = nullptr;
        // CHOLMOD chooses: a supernodal factor (dense blocks through the BLAS) where the factor
        // is dense enough, as high orders make it, else the simplicial LDL' one. The engine's
        // small products (common/blas_small_products.h) make the supernodal factor the cheaper
        // from about 20 operations per entry of the factor on, half CHOLMOD's default.
        common.supernodal = CHOLMOD_AUTO;
        common.supernodal_switch = supernodal_switch;
        // The ordering comes from the supervariables, and CHOLMOD's analysis reads the skeleton
        // already in that order: it only follows it with the postorder of the elimination tree
        // that keeps supernodes contiguous.
        common.nmethods = 1;
        common.method[0].ordering = CHOLMOD_NATURAL;
        common.postorder = 1;
    }
    ~Cholmod()
    {
        free_factor();
        cholmod_finish(&common);
    }
    Cholmod(const Cholmod&) = delete;
    Cholmod& operator=(const Cholmod&) = delete;

    void free_factor()
    {
        tree.reset();
        if (factor != nullptr)
            cholmod_free_factor(&factor, &common);
        factor = nullptr;
    }

    cholmod_common common;
    cholmod_factor* factor = nullptr;
    /// The solve by subtrees of the factor's supernodes, cut when the factor is first made.
    std::unique_ptr<SupernodalTreeSolve> tree;
    /// Whether the factor holds the numeric values of the last factorization.
    bool factorized = false;
    /// The pattern the factor was analysed on.
    AnalysedPattern pattern;
    /// Per column of that pattern, the number of its entries in the upper triangle (rows up to
    /// the diagonal), which lead the column as its rows are sorted.
    std::vector<int> upper_counts;
};

namespace
{

/// A view of the matrix for CHOLMOD, which reads the upper triangle of a symmetric matrix.
/// CHOLMOD's view of n compressed columns (packed, rows sorted), read as the upper triangle of
/// a symmetric matrix; without values, only the pattern is read.
cholmod_sparse symmetric_view(std::size_t n, std::size_t nnz, const int* col_starts,
                              const int* rows, double* values)
{
    cholmod_sparse view{};
    view.nrow = view.ncol = n;
    view.nzmax = nnz;
    // CHOLMOD only reads them.
    view.p = const_cast<int*>(col_starts);
    view.i = const_cast<int*>(rows);
    view.x = values;
    view.stype = 1;
    view.itype = CHOLMOD_INT;
    view.xtype = values != nullptr ? CHOLMOD_REAL : CHOLMOD_PATTERN;
    view.dtype = CHOLMOD_DOUBLE;
    view.sorted = 1;
    view.packed = 1;
    return view;
}

/// The number of entries of each column of n sorted compressed columns whose rows are at most
/// the column's index.
std::vector<int> upper_triangle_counts(std::size_t n, const int* col_starts, const int* rows)
{
    std::vector<int> counts(n);
    for (std::size_t j = 0; j < n; j++) {
        const int* first = rows + col_starts[j];
        const int* last = rows + col_starts[j + 1];
        counts[j] = static_cast<int>(std::upper_bound(first, last, static_cast<int>(j)) - first);
    }
    return counts;
}

/// A view of the upper triangle of the matrix for CHOLMOD, the leading upper_counts[j] entries
/// of each column j. CHOLMOD would skip the entries below the diagonal by itself, but its
/// permuted copy of the matrix would still pass over each of them twice.
template <typename Scalar>
cholmod_sparse upper_triangle_view(Algebra::CSCMatrix<Scalar>* m, std::vector<int>& upper_counts)
{
    cholmod_sparse view =
        symmetric_view(m->get_size(), m->get_nnz(), m->get_Ap(), m->get_Ai(), m->get_Ax());
    view.nz = upper_counts.data();
    view.packed = 0;
    return view;
}

/// The pattern of the skeleton of an ordering, for CHOLMOD's analysis.
cholmod_sparse skeleton_view(const SupervariableOrdering& ordering)
{
    return symmetric_view(ordering.permutation().size(), ordering.skeleton_rows().size(),
                          ordering.skeleton_col_starts().data(), ordering.skeleton_rows().data(),
                          nullptr);
}

/// The lower triangle of P A P' for the permutation P of a factor, in compressed columns with
/// sorted rows: the matrix that CHOLMOD's supernodal factorization reads, which its own
/// cholmod_factorize makes from the upper triangle by a transposition on one thread (0.6 s at
/// 1.3e6 unknowns). Here the engine's threads take the columns in ranges, and each column is
/// sorted by its rows at the end, so the copy is the same on any number of threads.
class PermutedLowerTriangle
{
public:
    /// @param upper the upper triangle (CHOLMOD's view: column j holds its leading nz[j] rows)
    /// @param permutation permutation[k] is the column of the matrix eliminated k-th
    PermutedLowerTriangle(const cholmod_sparse& upper, const int* permutation, int threads)
    {
        const int n = static_cast<int>(upper.ncol);
        const auto* col_starts = static_cast<const int*>(upper.p);
        const auto* counts = static_cast<const int*>(upper.nz);
        const auto* matrix_rows = static_cast<const int*>(upper.i);
        const auto* matrix_values = static_cast<const double*>(upper.x);
        std::vector<int> place(n);
        for (int k = 0; k < n; k++)
            place[permutation[k]] = k;
        std::size_t entries = 0;
        for (int j = 0; j < n; j++)
            entries += counts[j];
        const int team = team_size(entries, std::size_t(1) << 17, threads);
        constexpr int chunk = 4096;
        const int chunks = (n + chunk - 1) / chunk;
        const auto over_columns = [&](const std::function<void(int)>& body) {
            std::atomic<int> next{0};
            run_team(team, [&](int) {
                for (int c = next++; c < chunks; c = next++)
                    for (int j = c * chunk; j < std::min(n, (c + 1) * chunk); j++)
                        body(j);
            });
        };
        // Entry (i, j) of the upper triangle goes to column min(P i, P j) of the copy.
        std::vector<std::atomic<int>> next(n + 1);
        over_columns([&](int j) {
            for (int k = col_starts[j]; k < col_starts[j] + counts[j]; k++)
                next[std::min(place[matrix_rows[k]], place[j])]++;
        });
        starts.assign(n + 1, 0);
        for (int c = 0; c < n; c++)
            starts[c + 1] = starts[c] + next[c].load();
        for (int c = 0; c < n; c++)
            next[c] = starts[c];
        rows.resize(entries);
        values.resize(entries);
        over_columns([&](int j) {
            for (int k = col_starts[j]; k < col_starts[j] + counts[j]; k++) {
                const int a = place[matrix_rows[k]], b = place[j];
                const int at = next[std::min(a, b)]++;
                rows[at] = std::max(a, b);
                values[at] = matrix_values[k];
            }
        });
        // A column's rows differ, so sorting them orders the column whatever order the threads
        // filled it in.
        std::vector<std::vector<std::pair<int, double>>> buffers(std::max(team, 1));
        std::atomic<int> next_chunk{0};
        run_team(team, [&](int member) {
            std::vector<std::pair<int, double>>& column = buffers[member];
            for (int c = next_chunk++; c < chunks; c = next_chunk++)
                for (int j = c * chunk; j < std::min(n, (c + 1) * chunk); j++) {
                    if (std::is_sorted(rows.begin() + starts[j], rows.begin() + starts[j + 1]))
                        continue;
                    column.clear();
                    for (int k = starts[j]; k < starts[j + 1]; k++)
                        column.emplace_back(rows[k], values[k]);
                    std::sort(column.begin(), column.end(),
                              [](const auto& a, const auto& b) { return a.first < b.first; });
                    for (std::size_t q = 0; q < column.size(); q++) {
                        rows[starts[j] + q] = column[q].first;
                        values[starts[j] + q] = column[q].second;
                    }
                }
        });
    }

    /// CHOLMOD's view of the copy.
    cholmod_sparse view()
    {
        cholmod_sparse view{};
        view.nrow = view.ncol = starts.size() - 1;
        view.nzmax = rows.size();
        view.p = starts.data();
        view.i = rows.data();
        view.x = values.data();
        view.stype = -1;
        view.itype = CHOLMOD_INT;
        view.xtype = CHOLMOD_REAL;
        view.dtype = CHOLMOD_DOUBLE;
        view.sorted = 1;
        view.packed = 1;
        return view;
    }

private:
    std::vector<int> starts, rows;
    std::vector<double> values;
};

/// The first column of a simplicial LDL' factor whose pivot D(j, j) is not positive (NaN
/// included), or n when all are positive. D(j, j) is the first stored entry of column j.
std::size_t first_nonpositive_pivot(const cholmod_factor* factor)
{
    const auto* p = static_cast<const int*>(factor->p);
    const auto* x = static_cast<const double*>(factor->x);
    for (std::size_t j = 0; j < factor->n; j++)
        if (!(x[p[j]] > 0.0))
            return j;
    return factor->n;
}

} // namespace

template <typename Scalar>
CholmodLinearMatrixSolver<Scalar>::CholmodLinearMatrixSolver(Algebra::CSCMatrix<Scalar>* matrix,
                                                             Algebra::SimpleVector<Scalar>* rhs)
    : DirectSolver<Scalar>(matrix, rhs), m(matrix), rhs_vector(rhs),
      cholmod(std::make_unique<Cholmod>())
{
}

template <typename Scalar>
CholmodLinearMatrixSolver<Scalar>::~CholmodLinearMatrixSolver() = default;

template <typename Scalar> int CholmodLinearMatrixSolver<Scalar>::get_matrix_size()
{
    return static_cast<int>(m->get_size());
}

template <typename Scalar> void CholmodLinearMatrixSolver<Scalar>::free_factorization_data()
{
    cholmod->free_factor();
    cholmod->factorized = false;
    cholmod->pattern.forget();
}

template <typename Scalar> void CholmodLinearMatrixSolver<Scalar>::analyze()
{
    // Ordering and analysing the matrix itself would read all its entries several times; on hp
    // matrices, whose factor can hold fewer entries than the matrix, that costs as much as the
    // numeric factorization. The supervariables and the skeleton give the same factor pattern.
    const SupervariableOrdering ordering(static_cast<int>(m->get_size()), m->get_Ap(), m->get_Ai());
    cholmod_sparse skeleton = skeleton_view(ordering);
    cholmod_common& common = cholmod->common;
    // A skeleton in the order of the matrix would be permuted twice more (to the order and back
    // to an upper triangle) before CHOLMOD's analysis reads it. The pieces of a nested
    // dissection are analysed on the threads, into the factor CHOLMOD's analysis makes.
    if (!ordering.piece_ranges().empty())
        cholmod->factor =
            analyze_supernodal(skeleton, ordering.piece_ranges(),
                               VosmekCommonApi.get_integral_param_value(ThreadCount), common);
    if (cholmod->factor == nullptr)
        cholmod->factor = cholmod_analyze_p(&skeleton, nullptr, nullptr, 0, &common);
    if (cholmod->factor == nullptr)
        throw Exceptions::LinearMatrixSolverException("CHOLMOD analysis failed (status %d)",
                                                      common.status);
    // The factor's permutation (the postorder) numbers the skeleton's columns, which are the
    // matrix's columns in the supervariables' order: composed, it is the permutation of the
    // matrix, as an analysis of the matrix in the given order would have made it.
    int* permutation = static_cast<int*>(cholmod->factor->Perm);
    for (std::size_t k = 0; k < cholmod->factor->n; k++)
        permutation[k] = ordering.permutation()[permutation[k]];
    cholmod->factor->ordering = CHOLMOD_GIVEN;
}

template <typename Scalar> void CholmodLinearMatrixSolver<Scalar>::factorize()
{
    const std::size_t n = m->get_size();
    nonpositive_pivot = false;
    ReuseScheme scheme = this->reuse_scheme;
    if (cholmod->factor == nullptr || cholmod->factor->n != n ||
        !cholmod->pattern.matches(m->get_Ap(), n + 1, m->get_Ai(), m->get_nnz()))
        scheme = ReuseNothing;
    if (scheme >= ReuseFactorization && !cholmod->factorized)
        scheme = ReuseNothing;
    if (scheme >= ReuseFactorization)
        return;

    const bool analysed = scheme == ReuseNothing;
    if (analysed) {
        free_factorization_data();
        analyze();
        cholmod->upper_counts = upper_triangle_counts(n, m->get_Ap(), m->get_Ai());
    }
    cholmod_sparse view = upper_triangle_view(m, cholmod->upper_counts);
    cholmod_common& common = cholmod->common;
    cholmod->factorized = false;
    int ok;
    if (factorized_by_engine(cholmod->factor)) {
        // The supernodal factorization and the permuted copy of the matrix it reads are the
        // engine's, on its threads.
        const int threads = VosmekCommonApi.get_integral_param_value(ThreadCount);
        PermutedLowerTriangle lower(view, static_cast<const int*>(cholmod->factor->Perm), threads);
        ok = cholmod->factor->xtype != CHOLMOD_PATTERN ||
             cholmod_change_factor(CHOLMOD_REAL, true, true, true, true, cholmod->factor, &common);
        if (ok) {
            cholmod->factor->minor = factorize_supernodes(lower.view(), cholmod->factor, threads);
            if (cholmod->factor->minor < n)
                common.status = CHOLMOD_NOT_POSDEF;
        }
    } else {
        ok = cholmod_factorize(&view, cholmod->factor, &common);
    }
    // An LL' factor stops at the first pivot that is not positive; a simplicial LDL' factor
    // runs through negative pivots, so its diagonal D is checked here.
    std::size_t column = cholmod->factor->minor;
    if (ok && common.status == CHOLMOD_OK && !cholmod->factor->is_ll)
        column = first_nonpositive_pivot(cholmod->factor);
    if (common.status == CHOLMOD_NOT_POSDEF || column < n) {
        free_factorization_data();
        nonpositive_pivot = true;
        throw Exceptions::LinearMatrixSolverException(
            "CHOLMOD numeric factorization: matrix not positive definite (column %ld)",
            static_cast<long>(column));
    }
    if (!ok || common.status < CHOLMOD_OK) {
        free_factorization_data();
        throw Exceptions::LinearMatrixSolverException(
            "CHOLMOD numeric factorization failed (status %d)", common.status);
    }
    // As for the LU factorization: a pivot ratio below n times the machine precision cannot be
    // told from a zero pivot, and a NaN says that the matrix holds no numbers.
    const double rcond = cholmod_rcond(cholmod->factor, &common);
    if (!(rcond > n * std::numeric_limits<double>::epsilon())) {
        free_factorization_data();
        throw Exceptions::LinearMatrixSolverException(
            "CHOLMOD numeric factorization: numerically singular matrix (reciprocal condition "
            "number %g)",
            rcond);
    }
    cholmod->factorized = true;
    if (analysed)
        cholmod->tree = std::make_unique<SupernodalTreeSolve>(cholmod->factor);
    // The copy of the pattern that the next factorization compares with is made once CHOLMOD
    // has freed its permuted copy of the matrix: it takes that memory instead of adding to the
    // most the factorization holds.
    if (analysed)
        cholmod->pattern.keep(m->get_Ap(), n + 1, m->get_Ai(), m->get_nnz());
}

template <typename Scalar> void CholmodLinearMatrixSolver<Scalar>::solve()
{
    if (rhs_vector->get_size() != m->get_size())
        throw Exceptions::LengthException(2, rhs_vector->get_size(), m->get_size());
    this->tick();
    const SingleThreadedBlas single_threaded_blas;
    // The supernodal factorization would start OpenMP regions of its own, with teams whose
    // waiting threads spin on cores that the assembly and other programs need.
    const CallingThreadRegions calling_thread_regions;
    factorize();

    delete[] this->sln;
    this->sln = nullptr;
    const std::size_t n = m->get_size();
    if (cholmod->tree && cholmod->tree->usable()) {
        this->sln = malloc_with_check<Scalar>(n);
        cholmod->tree->solve(rhs_vector->get_c_array(), this->sln);
        this->tick();
        return;
    }
    cholmod_dense b{};
    b.nrow = b.d = b.nzmax = n;
    b.ncol = 1;
    b.x = rhs_vector->get_c_array();
    b.xtype = CHOLMOD_REAL;
    b.dtype = CHOLMOD_DOUBLE;
    cholmod_common& common = cholmod->common;
    cholmod_dense* x = cholmod_solve(CHOLMOD_A, cholmod->factor, &b, &common);
    if (x == nullptr) {
        free_factorization_data();
        throw Exceptions::LinearMatrixSolverException("CHOLMOD solution failed (status %d)",
                                                      common.status);
    }
    try {
        this->sln = malloc_with_check<Scalar>(n);
    } catch (...) {
        cholmod_free_dense(&x, &common);
        throw;
    }
    const auto* values = static_cast<const double*>(x->x);
    std::copy(values, values + n, this->sln);
    cholmod_free_dense(&x, &common);
    this->tick();
}

template class CholmodLinearMatrixSolver<double>;

} // namespace Vosmek::Solvers
