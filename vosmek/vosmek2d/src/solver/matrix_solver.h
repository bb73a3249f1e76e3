#pragma once

#include "common/mixins.h"

#include <memory>

namespace Vosmek::Algebra
{
template <typename Scalar> class SparseMatrix;
template <typename Scalar> class Vector;
} // namespace Vosmek::Algebra

namespace Vosmek::Solvers
{

template <typename Scalar> class LinearMatrixSolver;

/// Owner of a linear system: the matrix, the right-hand side and the linear back end that the
/// common parameter table selects. The solvers assemble into the matrix and the right-hand side
/// and solve through the back end; the solution of the last solve stays in `sln_vector`.
template <typename Scalar> class MatrixSolver : public Vosmek::Mixins::Loggable
{
public:
    /// Creates the matrix, the right-hand side and the linear solver of the selected back end;
    /// verbose output on.
    /// @param use_direct_solver choose the back end from the direct-solver setting
    /// @throws Exceptions::Exception when the back end is not available
    explicit MatrixSolver(bool use_direct_solver = false);
    MatrixSolver(const MatrixSolver&) = delete;
    MatrixSolver& operator=(const MatrixSolver&) = delete;
    /// Deletes the linear solver, then the matrix, then the right-hand side.
    ~MatrixSolver() override;

    /// The Loggable switch, passed on to the linear back end.
    void set_verbose_output(bool to_set) override;
    void set_verbose_callback(callbackFn callback) override;

    /// @return the current iterate during a solve, the solution after it (owned by the solver,
    ///         valid until the next solve); null before the first solve
    virtual Scalar* get_sln_vector();
    /// @return the linear back end (owned by the solver)
    virtual LinearMatrixSolver<Scalar>* get_linear_matrix_solver();
    /// Switches the UMFPACK statistics on or off; other back ends ignore the call with a
    /// warning.
    /// @param with_output print UMFPACK's own report (print level 2) or nothing (0)
    virtual void set_UMFPACK_reporting(bool to_set, bool with_output = false);
    /// @return entry `index` (0 to 2) of the UMFPACK report; 0 while nothing was reported
    /// @throws Exceptions::ValueException for an index outside 0 to 2
    virtual double get_UMFPACK_report(int index) const;

    /// Declares the matrix unchanged between solves, so that it may be reused. Switching it off
    /// also forgets that a matrix is ready for reuse.
    void set_jacobian_constant(bool to_set = true);
    bool get_jacobian_constant() const { return constant_jacobian; }
    /// Whether a matrix was assembled since the last change and may be reused.
    bool get_jacobian_reusable() const { return jacobian_reusable; }

    /// The matrix and the right-hand side the back end works on.
    Algebra::SparseMatrix<Scalar>* get_jacobian() const;
    Algebra::Vector<Scalar>* get_residual() const;

    int get_problem_size() const { return problem_size; }

protected:
    std::unique_ptr<Algebra::Vector<Scalar>> rhs_storage;
    std::unique_ptr<Algebra::SparseMatrix<Scalar>> matrix_storage;
    /// The linear back end over matrix_storage and rhs_storage.
    std::unique_ptr<LinearMatrixSolver<Scalar>> matrix_solver;

    bool constant_jacobian = false;
    bool jacobian_reusable = false;
    /// Number of unknowns of the current solve; -1 outside a solve.
    int problem_size = -1;
    bool do_UMFPACK_reporting = false;
    double UMFPACK_reports[3] = {0.0, 0.0, 0.0};
    /// The current iterate and, after a solve, the solution; problem_size entries.
    std::unique_ptr<Scalar[]> sln_vector;
};

extern template class MatrixSolver<double>;

} // namespace Vosmek::Solvers
