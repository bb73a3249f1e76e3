#pragma once

#include "common/solvers/analysed_pattern.h"
#include "common/solvers/direct_solver.h"

#include <dmumps_c.h>

namespace Vosmek::Algebra
{
template <typename Scalar> class MumpsMatrix;
template <typename Scalar> class SimpleVector;
} // namespace Vosmek::Algebra

namespace Vosmek::Solvers
{

/// Direct solver over MUMPS (double precision, one process, no message output) on the
/// coordinate form of a MumpsMatrix. MUMPS keeps its analysis and factors between solves, so
/// the reuse schemes can skip work:
/// - ReuseNothing: a new instance, automatic ordering and scaling, then analysis,
///   factorization and solve;
/// - ReuseOrdering: factorization (with new scaling) and solve on the kept analysis;
/// - ReuseOrderingAndScaling: factorization and solve when the kept analysis computed the
///   scaling; otherwise a new instance analyses with a permutation that computes it;
/// - ReuseFactorization: the solve only.
/// A scheme whose kept work is missing (or was done for another matrix size or entry count)
/// falls back to ReuseNothing for that solve.
///
/// MUMPS runs the BLAS on the calling thread (see SingleThreadedBlas), and it solves in the
/// solution's storage, which solves of the same size keep: a solve with kept factors copies the
/// right-hand side once and allocates nothing.
///
/// When MUMPS finds its working space too small, the relaxation of its estimate doubles (100 %,
/// 200 %, ... 12800 %) and the whole solve runs again on a new instance; the relaxation is kept
/// for later solves.
template <typename Scalar> class MumpsSolver : public DirectSolver<Scalar>
{
public:
    /// Borrows the matrix and the right-hand side; no MUMPS instance until the first solve.
    MumpsSolver(Algebra::MumpsMatrix<Scalar>* matrix, Algebra::SimpleVector<Scalar>* rhs);
    /// Ends the MUMPS instance, then (in the base) releases the solution.
    ~MumpsSolver() override;

    using DirectSolver<Scalar>::solve;
    /// Solves A x = b into the solution as the reuse scheme allows.
    /// @throws Exceptions::LengthException when the right-hand side does not match the matrix.
    /// @throws Exceptions::LinearMatrixSolverException "Linear solver failed because: ..." with
    ///         MUMPS' status ("Numerically singular matrix.", "Matrix is singular in
    ///         structure.", "MUMPS memory overflow - potentially singular matrix", ...); also
    ///         "Numerically singular matrix." when new factors give a condition number of
    ///         1 / epsilon or more, estimated from a second column that the solve solves for (the
    ///         factors are then not reused).
    void solve() override;
    int get_matrix_size() override;

    /// Ends the MUMPS instance (run by the checked allocation when memory runs out).
    void free();

protected:
    Algebra::MumpsMatrix<Scalar>* m;
    Algebra::SimpleVector<Scalar>* rhs_vector;
    /// MUMPS' parameter structure (ICNTL(k) is icntl[k - 1], INFOG(k) infog[k - 1]).
    DMUMPS_STRUC_C param;
    bool inited = false;
    /// ICNTL(14) is this factor times 100 (percent).
    int memory_factor = 1;

private:
    enum class Status { Success, MemoryTooSmall };

    /// Runs MUMPS on the parameter structure with its current job.
    void call_mumps();
    void initialize_instance();
    void end_instance();
    /// Chooses the job of the next call from the reuse scheme.
    void choose_job();
    /// Points the structure at the matrix's current arrays.
    void set_matrix();
    Status check_status() const;

    /// Whether the analysis the instance holds belongs to the matrix's pattern as it stands.
    bool analysis_fits() const;

    // What the instance holds: an analysis of the pattern below, factors.
    bool analysed = false;
    bool factorized = false;
    int analysed_size = 0;
    AnalysedPattern analysed_pattern;
    /// The entries of the solution's storage (MUMPS solves in it); 0 without one.
    unsigned int solution_size = 0;

    /// Releases the solution and its storage.
    void release_solution();
};

} // namespace Vosmek::Solvers
