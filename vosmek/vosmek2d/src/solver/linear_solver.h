#pragma once

#include "solver/matrix_solver.h"
#include "solver/solver.h"

namespace Vosmek::Vosmek2D
{

/// Assembles a linear problem and solves it once per call. A matrix declared constant
/// (set_jacobian_constant) is assembled and factorised once and then reused: later solves
/// assemble only the right-hand side, until new spaces or a new weak form are set.
template <typename Scalar>
class LinearSolver : public Solver<Scalar>, public Vosmek::Solvers::MatrixSolver<Scalar>
{
public:
    /// Creates and owns an empty discrete problem, assembled as a linear one.
    LinearSolver();
    /// Borrows the discrete problem (with its spaces and weak form) and makes it linear.
    /// @throws Exceptions::NullException (0) for a null problem
    explicit LinearSolver(DiscreteProblem<Scalar>* dp);
    ~LinearSolver() override;

    using Solver<Scalar>::solve;
    /// Assembles (the right-hand side alone while a constant matrix is reusable) and solves.
    /// @param coeff_vec initial guess for iterative back ends; null: none
    /// @throws the state check's exception, and what the assembly and the back end throw
    void solve(Scalar* coeff_vec) override;
    Scalar* get_sln_vector() override;

    /// The next solve assembles the matrix anew.
    void set_spaces(std::vector<SpaceSharedPtr<Scalar>> spaces) override;
    void set_weak_formulation(WeakForm<Scalar>* wf) override;

    /// With `enabled`, each solve condenses the element-interior DOFs (bubbles) out of the
    /// element systems as it assembles them (DiscreteProblem::set_static_condensation), solves
    /// the smaller system of the other DOFs and completes the solution from it: the solution is
    /// the same, its factorisation far cheaper at high orders. Every solve then assembles the
    /// matrix, and an iterative back end starts from zero. Not for inner-edge forms.
    void set_static_condensation(bool enabled);
    bool has_static_condensation() const { return condensing; }

    std::string getClassName() const override { return "LinearSolver"; }

protected:
    /// Assembles the system of one solve: the matrix and the right-hand side, or, with a null
    /// matrix, the right-hand side alone for the reused matrix. Derived solvers may give the
    /// right-hand side of a reused matrix by other means; it must be the one the discrete
    /// problem would assemble.
    /// @throws what the assembly throws
    virtual void assemble_system(Scalar* coeff_vec, Algebra::SparseMatrix<Scalar>* matrix,
                                 Algebra::Vector<Scalar>* rhs);

private:
    void init();
    /// The solve with static condensation, of the ndof DOFs of the spaces as numbered.
    void solve_condensed(int ndof, Algebra::SparseMatrix<Scalar>* matrix,
                         Algebra::Vector<Scalar>* rhs);

    bool condensing = false;
};

extern template class LinearSolver<double>;

} // namespace Vosmek::Vosmek2D
