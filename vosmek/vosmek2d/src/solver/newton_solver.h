#pragma once

#include "solver/newton_matrix_solver.h"
#include "solver/solver.h"

namespace Vosmek::Vosmek2D
{

/// Newton's method on a weak form: the residual and the Jacobian come from the discrete problem
/// assembled at the current iterate, and the right-hand side holds the negated residual, so that
/// the linear system gives the Newton update.
template <typename Scalar>
class NewtonSolver : public Solver<Scalar>, public Vosmek::Solvers::NewtonMatrixSolver<Scalar>
{
public:
    /// Creates and owns an empty discrete problem; give it spaces and a weak form.
    NewtonSolver();
    ~NewtonSolver() override;

    using Solver<Scalar>::solve;
    /// The Newton iteration from the coefficient vector (null: zero).
    void solve(Scalar* coeff_vec) override;
    Scalar* get_sln_vector() override;

    void set_spaces(std::vector<SpaceSharedPtr<Scalar>> spaces) override;
    void set_weak_formulation(WeakForm<Scalar>* wf) override;

    /// The discrete problem is ready and a tolerance is set.
    /// @throws Exceptions::Exception "No tolerance set in NonlinearMatrixSolver."
    bool isOkay() const override;
    std::string getClassName() const override { return "NewtonSolver"; }

protected:
    void assemble_residual(bool store_previous_residual) override;
    void assemble_jacobian(bool store_previous_jacobian) override;
    void assemble(bool store_previous_jacobian, bool store_previous_residual) override;
    /// Numbers the DOFs of the spaces, then the base preparation.
    void prepare_solving(Scalar* coeff_vec) override;
};

extern template class NewtonSolver<double>;

} // namespace Vosmek::Vosmek2D
