#pragma once

#include "solver/picard_matrix_solver.h"
#include "solver/solver.h"

namespace Vosmek::Vosmek2D
{

/// The Picard (fixed-point) iteration on a weak form: the discrete problem is assembled as a
/// nonlinear one around the linearisation point (the current iterate, or the Anderson
/// extrapolation once its store is full), and the linear system gives the next iterate itself.
template <typename Scalar>
class PicardSolver : public Solver<Scalar>, public Vosmek::Solvers::PicardMatrixSolver<Scalar>
{
public:
    /// Creates and owns an empty discrete problem, assembled without Dirichlet lift around the
    /// previous iterate; give it spaces and a weak form.
    PicardSolver();
    ~PicardSolver() override;

    using Solver<Scalar>::solve;
    /// The Picard iteration from the coefficient vector (null: zero).
    void solve(Scalar* coeff_vec) override;
    Scalar* get_sln_vector() override;

    void set_spaces(std::vector<SpaceSharedPtr<Scalar>> spaces) override;
    void set_weak_formulation(WeakForm<Scalar>* wf) override;

    /// The discrete problem is ready and a tolerance is set.
    /// @throws Exceptions::Exception "No tolerance set in NonlinearMatrixSolver."
    bool isOkay() const override;
    std::string getClassName() const override { return "PicardSolver"; }

protected:
    void assemble_residual(bool store_previous_residual) override;
    /// With the flag, the matrix of the previous iteration is kept (from the second iteration
    /// on) for the residual norm before the new one is assembled.
    void assemble_jacobian(bool store_previous_jacobian) override;
    void assemble(bool store_previous_jacobian, bool store_previous_residual) override;

private:
    void keep_previous_jacobian();
    /// Set when the residual's assembly left the matrix at the current linearisation point, so
    /// that the next matrix assembly has nothing to do.
    bool matrix_at_linearisation_point = false;
    /// Numbers the DOFs of the spaces, then the base preparation with the Anderson store.
    void prepare_solving(Scalar* coeff_vec) override;
};

extern template class PicardSolver<double>;

} // namespace Vosmek::Vosmek2D
