#pragma once

#include "common/algebra/matrix_rhs_output.h"
#include "common/mixins.h"
#include "discrete_problem/discrete_problem_weak_form.h"
#include "function/mesh_function.h"
#include "space/settable_spaces.h"

#include <vector>

namespace Vosmek::Vosmek2D
{

template <typename Scalar> class DiscreteProblem;
template <typename Scalar> class WeakForm;

/// Base of the finite-element solvers: turns a weak form on one or more spaces into the vector
/// of DOF coefficients through a discrete problem, which it owns (created by the solver) or
/// borrows (given to it). Spaces, the weak form and the time go to the discrete problem.
///
/// An initial guess is a coefficient vector, one function (one space) or one function per space;
/// functions are projected onto the spaces in each space's default norm.
template <typename Scalar>
class Solver : public virtual Vosmek::Mixins::TimeMeasurable,
               public Vosmek::Mixins::SettableComputationTime,
               public Mixins::SettableSpaces<Scalar>,
               public virtual Vosmek::Mixins::OutputAttachable,
               public Algebra::Mixins::MatrixRhsOutput<Scalar>,
               public Vosmek::Mixins::IntegrableWithGlobalOrder,
               public virtual Vosmek::Mixins::StateQueryable,
               public Mixins::DiscreteProblemWeakForm<Scalar>
{
public:
    /// Creates and owns an empty discrete problem.
    Solver();
    /// Borrows the discrete problem.
    /// @throws Exceptions::NullException (0) for a null problem
    explicit Solver(DiscreteProblem<Scalar>* dp);
    Solver(const Solver&) = delete;
    Solver& operator=(const Solver&) = delete;
    /// Deletes an owned discrete problem; a borrowed one forgets the matrix and the
    /// right-hand side, which the solver deletes.
    ~Solver() override;

    /// Sets the time of the spaces' essential conditions (recomputing their values) and of the
    /// weak form.
    void set_time(double time) override;
    /// Sets the time step of the weak form.
    void set_time_step(double time_step) override;

    /// Projects the functions onto the spaces (one each, default norms) and solves from there.
    /// @throws Exceptions::LengthException when the counts differ
    virtual void solve(std::vector<MeshFunctionSharedPtr<Scalar>> initial_guess);
    /// Projects the function onto the one space and solves from there.
    /// @throws Exceptions::ValueException ("dp->get_spaces().size()", count, 1) unless the
    ///         problem has exactly one space
    virtual void solve(MeshFunctionSharedPtr<Scalar> initial_guess);
    /// The solve from a coefficient vector; null means zero.
    virtual void solve(Scalar* coeff_vec) = 0;
    /// The solve from zero.
    virtual void solve();
    /// @return the last solution, owned by the solver
    virtual Scalar* get_sln_vector() = 0;

    /// Passes the spaces to the discrete problem.
    void set_spaces(std::vector<SpaceSharedPtr<Scalar>> spaces) override;
    std::vector<SpaceSharedPtr<Scalar>> get_spaces() const override;
    /// Passes the weak form to the discrete problem.
    void set_weak_formulation(WeakForm<Scalar>* wf) override;

    /// Whether the discrete problem is ready.
    bool isOkay() const override;

    DiscreteProblem<Scalar>* get_dp() const { return dp; }

    /// Tells the next solve that the caller has just computed the Dirichlet lifts of `spaces` for
    /// it (Space::update_essential_bc_values): when they are the solver's spaces and their
    /// numbering is current, that solve keeps numbering and lifts as they are instead of
    /// computing the lifts again. Holds for the next solve only.
    void set_lifts_current(const std::vector<SpaceSharedPtr<Scalar>>& spaces);

protected:
    /// Numbers the discrete problem's spaces for a solve (Space::assign_dofs), unless
    /// set_lifts_current announced their lifts for it and their numbering is current.
    /// @return the number of DOFs
    int number_spaces();

    DiscreteProblem<Scalar>* dp;
    bool owns_dp;

private:
    /// The spaces set_lifts_current announced for the next solve.
    std::vector<const Space<Scalar>*> lifts_current;
};

extern template class Solver<double>;

} // namespace Vosmek::Vosmek2D
