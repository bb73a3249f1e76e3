/*
 * Ties a matrix, a right-hand side and a linear back end into one unit that the solvers build on.
 * The constructor creates the two containers and hands their raw pointers to the back end; callers
 * then reach them through get_jacobian() and get_residual(), which ask the back end. The reuse
 * flags are only kept here: the derived solvers read and set them around their assemblies.
 */
#include "solver/matrix_solver.h"

#include "common/algebra/sparse_matrix.h"
#include "common/algebra/vector.h"
#include "common/exceptions.h"
#include "common/solvers/linear_matrix_solver.h"
#include "common/solvers/linear_solver_factories.h"
#include "common/solvers/umfpack_linear_matrix_solver.h"

namespace Vosmek::Solvers
{

// Members are initialized in the order of their declaration, so both containers must stay declared
// before matrix_solver, which is built from their pointers.
template <typename Scalar>
MatrixSolver<Scalar>::MatrixSolver(bool use_direct_solver)
    : Loggable(/* verbose_output = */ true),
      rhs_storage(Algebra::create_vector<Scalar>(use_direct_solver)),
      matrix_storage(Algebra::create_matrix<Scalar>(use_direct_solver)),
      matrix_solver(
          create_linear_solver<Scalar>(matrix_storage.get(), rhs_storage.get(), use_direct_solver))
{
}

// The back end works on the two containers without owning them, so it has to go first.
template <typename Scalar> MatrixSolver<Scalar>::~MatrixSolver()
{
    matrix_solver.reset();
    matrix_storage.reset();
    rhs_storage.reset();
}

template <typename Scalar> void MatrixSolver<Scalar>::set_verbose_output(bool to_set)
{
    Loggable::set_verbose_output(to_set);
    if (matrix_solver)
        matrix_solver->set_verbose_output(to_set);
}

template <typename Scalar> void MatrixSolver<Scalar>::set_verbose_callback(callbackFn callback)
{
    Loggable::set_verbose_callback(callback);
}

template <typename Scalar> Scalar* MatrixSolver<Scalar>::get_sln_vector()
{
    return sln_vector.get();
}

template <typename Scalar>
LinearMatrixSolver<Scalar>* MatrixSolver<Scalar>::get_linear_matrix_solver()
{
    return matrix_solver.get();
}

template <typename Scalar>
void MatrixSolver<Scalar>::set_UMFPACK_reporting(bool to_set, bool with_output)
{
    // The type is checked before anything is stored, so with another back end neither the print
    // level nor the reporting flag changes.
    auto* umfpack = dynamic_cast<UMFPackLinearMatrixSolver<Scalar>*>(matrix_solver.get());
    if (umfpack == nullptr) {
        this->warn("A different MatrixSolver than UMFPACK is used, ignoring the call to "
                   "set_UMFPACK_reporting().");
        return;
    }
    umfpack->set_print_level(with_output ? 2.0 : 0.0);
    do_UMFPACK_reporting = to_set;
}

template <typename Scalar> double MatrixSolver<Scalar>::get_UMFPACK_report(int index) const
{
    if (index < 0 || index > 2)
        throw Exceptions::ValueException("index", index, 0, 2);
    return UMFPACK_reports[index];
}

// Switching the flag on leaves jacobian_reusable as it is: a matrix assembled earlier then counts
// as the constant one.
template <typename Scalar> void MatrixSolver<Scalar>::set_jacobian_constant(bool to_set)
{
    constant_jacobian = to_set;
    if (!to_set)
        jacobian_reusable = false;
}

template <typename Scalar> Algebra::SparseMatrix<Scalar>* MatrixSolver<Scalar>::get_jacobian() const
{
    return matrix_solver->get_matrix();
}

template <typename Scalar> Algebra::Vector<Scalar>* MatrixSolver<Scalar>::get_residual() const
{
    return matrix_solver->get_rhs();
}

template class MatrixSolver<double>;

} // namespace Vosmek::Solvers
