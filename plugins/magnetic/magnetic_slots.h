#pragma once

namespace Magnetic
{

/// The coefficient slots of a magnetic field among a form's external functions, counted from the
/// field's quantities offset: the module file's volume quantities in file order (the permeability
/// followed by its derivative), then its functions in file order. The same in every analysis,
/// coordinate type and linearity; an analysis leaves the slots it does not use empty.
enum Slot : int {
    ma_mur = 0,
    ma_mur_derivative,
    ma_gamma,
    mu_Brm,
    ma_Bra,
    ma_vx,
    ma_vy,
    ma_va,
    ma_Jer,
    ma_Jei,
    ma_IPrescribed,
    ma_Itr,
    ma_Iti,
    ma_Jer_compl,
    ma_Jei_compl,
    ma_JVariable,
    ma_one_over_mu,
    ma_one_over_norm_a,
    ma_sin_Bra,
    ma_cos_Bra,
    slot_count
};

} // namespace Magnetic
