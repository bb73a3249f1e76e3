#include "common/solvers/automatic_direct_solver.h"

#include "common/algebra/csc_matrix.h"
#include "common/algebra/mumps_matrix.h"
#include "common/algebra/simple_vector.h"
#include "common/api.h"
#include "common/exceptions.h"
#include "common/memory.h"
#include "common/parallel_team.h"
#include "common/solvers/cholmod_linear_matrix_solver.h"
#include "common/solvers/mumps_solver.h"
#include "common/solvers/umfpack_linear_matrix_solver.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <vector>

namespace Vosmek::Solvers
{

namespace
{

/// Two entries that assembly sums in different orders differ by a few units of round-off of the
/// terms summed, which are at most of the size of the diagonal: an entry whose terms cancel
/// (an off-diagonal block of elasticity) keeps the round-off of its terms and can differ from
/// its mirror by far more than its own size.
constexpr double symmetry_tolerance = 1e-12;

} // namespace

template <typename Scalar>
AutomaticDirectSolver<Scalar>::AutomaticDirectSolver(Algebra::CSCMatrix<Scalar>* matrix,
                                                     Algebra::SimpleVector<Scalar>* rhs)
    : DirectSolver<Scalar>(matrix, rhs), m(matrix), rhs_vector(rhs)
{
}

template <typename Scalar> AutomaticDirectSolver<Scalar>::~AutomaticDirectSolver()
{
    // The MUMPS solver borrows its matrix.
    mumps.reset();
    mumps_matrix.reset();
}

template <typename Scalar> int AutomaticDirectSolver<Scalar>::get_matrix_size()
{
    return static_cast<int>(m->get_size());
}

template <typename Scalar>
bool AutomaticDirectSolver<Scalar>::is_symmetric(const Algebra::CSCMatrix<Scalar>& matrix)
{
    const int* ap = matrix.get_Ap();
    const int* ai = matrix.get_Ai();
    const Scalar* ax = matrix.get_Ax();
    if (ap == nullptr)
        return true;
    const unsigned int n = matrix.get_size();
    // |a_ij| <= sqrt(a_ii a_jj) in a positive definite matrix: the scale of its terms.
    std::vector<double> diagonal(n, 0.0);
    auto diagonals = [&](unsigned int begin, unsigned int end) {
        for (unsigned int column = begin; column < end; column++) {
            const int* first = ai + ap[column];
            const int* last = ai + ap[column + 1];
            const int* at = std::lower_bound(first, last, static_cast<int>(column));
            if (at != last && *at == static_cast<int>(column))
                diagonal[column] = std::abs(ax[at - ai]);
        }
    };
    // The mirror of an entry (row, column) lies in column `row`. The columns of a range are read
    // in increasing order, so the mirrors in each column are met in increasing order of their
    // rows: a cursor per column walks it once (a search for each entry took about as long as the
    // supernodal Cholesky factorisation's analysis of the same matrix).
    auto symmetric_columns = [&](unsigned int begin, unsigned int end) {
        std::vector<int> cursor(ap + begin, ap + n);
        for (unsigned int column = begin; column < end; column++)
            for (int p = ap[column]; p < ap[column + 1]; p++) {
                const int row = ai[p];
                // Each pair is compared once, from the entry below the diagonal.
                if (row <= static_cast<int>(column))
                    continue;
                int& at = cursor[row - begin];
                const int last = ap[row + 1];
                while (at < last && ai[at] < static_cast<int>(column))
                    at++;
                const Scalar value = ax[p];
                const Scalar other =
                    at != last && ai[at] == static_cast<int>(column) ? ax[at] : Scalar(0);
                const double scale = std::max({std::abs(value), std::abs(other),
                                               std::sqrt(diagonal[row] * diagonal[column])});
                if (!(std::abs(value - other) <= symmetry_tolerance * scale))
                    return false;
            }
        return true;
    };

    // Large matrices are read by the engine's threads, in ranges of columns of about equal
    // entries taken in turn; the answer does not depend on who reads what.
    constexpr std::size_t parallel_entries = std::size_t(1) << 20;
    const std::size_t entries = static_cast<std::size_t>(ap[n]);
    const int team =
        team_size(entries, parallel_entries, VosmekCommonApi.get_integral_param_value(ThreadCount));
    if (team <= 1) {
        diagonals(0, n);
        return symmetric_columns(0, n);
    }
    const unsigned int parts = 4 * static_cast<unsigned int>(team);
    std::vector<unsigned int> part_begin(parts + 1, n);
    for (unsigned int k = 0; k < parts; k++)
        part_begin[k] = static_cast<unsigned int>(
            std::lower_bound(ap, ap + n, static_cast<int>(entries / parts * k)) - ap);
    auto in_parts = [&](const std::function<bool(unsigned int, unsigned int)>& body) {
        std::atomic<unsigned int> next_part{0};
        std::atomic<bool> holds{true};
        run_team(team, [&](int) {
            for (unsigned int k = next_part++; k < parts && holds; k = next_part++)
                if (!body(part_begin[k], part_begin[k + 1]))
                    holds = false;
        });
        return holds.load();
    };
    in_parts([&](unsigned int begin, unsigned int end) {
        diagonals(begin, end);
        return true;
    });
    return in_parts(symmetric_columns);
}

template <typename Scalar>
typename AutomaticDirectSolver<Scalar>::BackEnd AutomaticDirectSolver<Scalar>::choose() const
{
    if (!indefinite && is_symmetric(*m))
        return BackEnd::Cholesky;
    return m->get_size() <= lu_size_limit ? BackEnd::Umfpack : BackEnd::Mumps;
}

template <typename Scalar>
LinearMatrixSolver<Scalar>& AutomaticDirectSolver<Scalar>::back_end_solver(BackEnd kind)
{
    switch (kind) {
    case BackEnd::Cholesky:
        if (!cholesky)
            cholesky = std::make_unique<CholmodLinearMatrixSolver<Scalar>>(m, rhs_vector);
        return *cholesky;
    case BackEnd::Mumps:
        if (!mumps) {
            mumps_matrix = std::make_unique<Algebra::MumpsMatrix<Scalar>>();
            mumps = std::make_unique<MumpsSolver<Scalar>>(mumps_matrix.get(), rhs_vector);
        }
        return *mumps;
    default:
        if (!lu)
            lu = std::make_unique<UMFPackLinearMatrixSolver<Scalar>>(m, rhs_vector);
        return *lu;
    }
}

template <typename Scalar> void AutomaticDirectSolver<Scalar>::solve()
{
    if (rhs_vector->get_size() != m->get_size())
        throw Exceptions::LengthException(2, rhs_vector->get_size(), m->get_size());
    this->tick();
    delete[] this->sln;
    this->sln = nullptr;
    // Kept factors are those of the back end that made them; new values may call for another.
    const bool values_kept = this->reuse_scheme == ReuseFactorization && used != BackEnd::None;
    BackEnd kind = values_kept ? used : choose();
    for (;;) {
        LinearMatrixSolver<Scalar>& solver = back_end_solver(kind);
        solver.set_reuse_scheme(kind == used ? this->reuse_scheme : ReuseNothing);
        if (kind == BackEnd::Mumps && !values_kept)
            mumps_matrix->create_from_arrays(m->get_size(), m->get_nnz(), m->get_Ap(), m->get_Ai(),
                                             m->get_Ax());
        used = kind;
        try {
            solver.solve();
        } catch (const Exceptions::LinearMatrixSolverException&) {
            if (kind != BackEnd::Cholesky || !cholesky->not_positive_definite())
                throw;
            // Symmetric but indefinite (or negative definite): by LU from now on.
            indefinite = true;
            cholesky.reset();
            kind = choose();
            continue;
        }
        break;
    }

    const unsigned int n = m->get_size();
    this->sln = malloc_with_check<Scalar>(n);
    const Scalar* solution = back_end_solver(used).get_sln_vector();
    std::copy(solution, solution + n, this->sln);
    this->tick();
    this->time = this->accumulated();
}

template class AutomaticDirectSolver<double>;

} // namespace Vosmek::Solvers
