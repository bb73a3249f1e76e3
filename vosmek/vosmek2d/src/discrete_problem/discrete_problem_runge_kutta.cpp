/*
 * Stores the Runge-Kutta settings in one call and turns the mode on even for a null table, in
 * which case no block gets a table weight.
 */
#include "discrete_problem/discrete_problem_runge_kutta.h"

namespace Vosmek::Vosmek2D::Mixins
{

template <typename Scalar>
void DiscreteProblemRungeKutta<Scalar>::set_RK(int spaces_per_stage, bool force_diagonal_blocks,
                                               const ButcherTable* butcher_table)
{
    this->RK_spaces_per_stage = spaces_per_stage;
    this->force_diagonal_blocks = force_diagonal_blocks;
    this->butcher_table = butcher_table;
    this->rk_mode = true;
}

template class DiscreteProblemRungeKutta<double>;

} // namespace Vosmek::Vosmek2D::Mixins
