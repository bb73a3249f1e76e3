/*
 * Connects a solver to its discrete problem: spaces, weak form, time and time step are handed on
 * to it, and initial guesses given as functions are projected to a coefficient vector before the
 * pure virtual solve on that vector runs. The projecting overloads need the spaces set beforehand,
 * because the vector's length comes from them. For numbering, the solver either goes through the
 * full assignment or keeps the present one, depending on a one-time announcement by the caller.
 */
#include "solver/solver.h"

#include "common/exceptions.h"
#include "common/memory.h"
#include "discrete_problem/discrete_problem.h"
#include "solver/ogprojection.h"
#include "space/space.h"
#include "weakform/weakform.h"

#include <memory>

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
Solver<Scalar>::Solver() : dp(new DiscreteProblem<Scalar>()), owns_dp(true)
{
}

template <typename Scalar>
Solver<Scalar>::Solver(DiscreteProblem<Scalar>* dp) : dp(dp), owns_dp(false)
{
    if (dp == nullptr)
        throw Exceptions::NullException(0);
}

template <typename Scalar> Solver<Scalar>::~Solver()
{
    if (owns_dp) {
        delete dp;
    } else {
        // The borrowed problem is still dereferenced here, so it has to outlive the solver.
        dp->set_matrix(nullptr);
        dp->set_rhs(nullptr);
    }
}

template <typename Scalar> void Solver<Scalar>::set_time(double time)
{
    Vosmek::Mixins::SettableComputationTime::set_time(time);
    Space<Scalar>::update_essential_bc_values(dp->get_spaces(), time);
    if (dp->get_weak_formulation() != nullptr)
        dp->get_weak_formulation()->set_current_time(time);
}

template <typename Scalar>
void Solver<Scalar>::set_lifts_current(const std::vector<SpaceSharedPtr<Scalar>>& spaces)
{
    // Raw addresses are kept without ownership; number_spaces compares them and does not
    // dereference them.
    lifts_current.clear();
    for (const auto& space : spaces)
        lifts_current.push_back(space.get());
}

template <typename Scalar> int Solver<Scalar>::number_spaces()
{
    std::vector<const Space<Scalar>*> announced;
    // Swapping empties the member at once, so the announcement is used up even when it turns out
    // not to match.
    announced.swap(lifts_current);
    const std::vector<SpaceSharedPtr<Scalar>> spaces = dp->get_spaces();
    bool current = !spaces.empty() && announced.size() == spaces.size();
    int total = 0;
    for (std::size_t i = 0; i < spaces.size() && current; i++) {
        // The running total is the DOF that space i must start from: spaces with 10 and 5 DOFs
        // have to be numbered from 0 and from 10. One mismatch sends the whole list through
        // assign_dofs.
        current = announced[i] == spaces[i].get() && spaces[i]->numbering_is_current(total);
        if (current)
            total += spaces[i]->get_num_dofs();
    }
    return current ? total : Space<Scalar>::assign_dofs(spaces);
}

template <typename Scalar> void Solver<Scalar>::set_time_step(double time_step)
{
    Vosmek::Mixins::SettableComputationTime::set_time_step(time_step);
    if (dp->get_weak_formulation() != nullptr)
        dp->get_weak_formulation()->set_current_time_step(time_step);
}

template <typename Scalar>
void Solver<Scalar>::solve(std::vector<MeshFunctionSharedPtr<Scalar>> initial_guess)
{
    const std::vector<SpaceSharedPtr<Scalar>> spaces = dp->get_spaces();
    if (spaces.size() != initial_guess.size())
        throw Exceptions::LengthException(1, 2, static_cast<int>(spaces.size()),
                                          static_cast<int>(initial_guess.size()));
    const int ndof = Space<Scalar>::get_num_dofs(spaces);
    std::unique_ptr<Scalar[]> coeff_vec(malloc_with_check<Scalar>(ndof));
    OGProjection<Scalar>::project_global(spaces, initial_guess, coeff_vec.get());
    // The vector is freed when this function returns, so the overload called here must not keep
    // the pointer.
    solve(coeff_vec.get());
}

template <typename Scalar> void Solver<Scalar>::solve(MeshFunctionSharedPtr<Scalar> initial_guess)
{
    const std::vector<SpaceSharedPtr<Scalar>> spaces = dp->get_spaces();
    if (spaces.size() != 1)
        throw Exceptions::ValueException("dp->get_spaces().size()",
                                         static_cast<double>(spaces.size()), 1.0);
    std::unique_ptr<Scalar[]> coeff_vec(malloc_with_check<Scalar>(spaces[0]->get_num_dofs()));
    OGProjection<Scalar>::project_global(spaces[0], initial_guess, coeff_vec.get(), NormUnset);
    solve(coeff_vec.get());
}

template <typename Scalar> void Solver<Scalar>::solve()
{
    // The cast selects the coefficient-vector overload among the solve functions.
    solve(static_cast<Scalar*>(nullptr));
}

template <typename Scalar>
void Solver<Scalar>::set_spaces(std::vector<SpaceSharedPtr<Scalar>> spaces)
{
    dp->set_spaces(spaces);
}

template <typename Scalar> std::vector<SpaceSharedPtr<Scalar>> Solver<Scalar>::get_spaces() const
{
    return dp->get_spaces();
}

template <typename Scalar> void Solver<Scalar>::set_weak_formulation(WeakForm<Scalar>* wf)
{
    Mixins::DiscreteProblemWeakForm<Scalar>::set_weak_formulation(wf);
    dp->set_weak_formulation(wf);
}

template <typename Scalar> bool Solver<Scalar>::isOkay() const
{
    return dp->isOkay();
}

template class Solver<double>;

} // namespace Vosmek::Vosmek2D
