#pragma once

#include "common/algebra/matrix_rhs_output.h"
#include "common/solvers/linear_matrix_solver.h"

#include <memory>

namespace Vosmek::Algebra
{
template <typename Scalar> class CSCMatrix;
template <typename Scalar> class SimpleVector;
} // namespace Vosmek::Algebra

namespace Vosmek::Solvers
{

/// Base of solvers that hand the system to a separate program. The application derives them
/// and installs create_external_solver; the engine creates them through it.
template <typename Scalar>
class ExternalSolver : public LinearMatrixSolver<Scalar>,
                       public Algebra::Mixins::MatrixRhsOutput<Scalar>
{
public:
    /// Creates the solver of a linear system; the caller owns the result.
    using CreationHook = std::unique_ptr<ExternalSolver<Scalar>> (*)(
        Algebra::CSCMatrix<Scalar>* matrix, Algebra::SimpleVector<Scalar>* rhs);

    ExternalSolver(Algebra::CSCMatrix<Scalar>* matrix, Algebra::SimpleVector<Scalar>* rhs);
    ~ExternalSolver() override;

    /// @throws Exceptions::MethodNotOverridenException "ExternalSolver::solve()." here.
    void solve() override;
    /// @throws Exceptions::MethodNotOverridenException "ExternalSolver::solve()." here.
    void solve(Scalar* initial_guess) override;

    /// The hook through which the engine creates external solvers. Until the application
    /// replaces it, it throws MethodNotOverridenException
    /// "ExternalSolver<Scalar>::create_external_solver".
    static CreationHook create_external_solver;

protected:
    Algebra::CSCMatrix<Scalar>* csc_matrix;
    Algebra::SimpleVector<Scalar>* simple_rhs;
};

} // namespace Vosmek::Solvers
