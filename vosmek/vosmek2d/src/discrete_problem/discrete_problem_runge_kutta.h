#pragma once

namespace Vosmek
{
class ButcherTable;
}

namespace Vosmek::Vosmek2D::Mixins
{

/// The Runge-Kutta settings of an assembly: with a Butcher table, the spaces come in groups of
/// `RK_spaces_per_stage` per stage, and a matrix form of block (i, j) is weighted by the table's
/// entry A(i / RK_spaces_per_stage, j / RK_spaces_per_stage).
template <typename Scalar> class DiscreteProblemRungeKutta
{
public:
    DiscreteProblemRungeKutta() = default;
    virtual ~DiscreteProblemRungeKutta() = default;

    /// Stores the settings and switches Runge-Kutta mode on. The table is not owned.
    virtual void set_RK(int spaces_per_stage, bool force_diagonal_blocks,
                        const ButcherTable* butcher_table);

protected:
    bool rk_mode = false;
    int RK_spaces_per_stage = 0;
    bool force_diagonal_blocks = false;
    const ButcherTable* butcher_table = nullptr;
};

extern template class DiscreteProblemRungeKutta<double>;

} // namespace Vosmek::Vosmek2D::Mixins
