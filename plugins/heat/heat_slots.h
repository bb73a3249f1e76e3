#pragma once

namespace Heat
{

/// The coefficient slots of a heat field among a form's external functions, counted from the
/// field's quantities offset: the module file's volume quantities in file order, a derivative
/// after each nonlinear one (conductivity, density, specific heat). The same in every analysis,
/// coordinate type and linearity.
enum Slot : int {
    he_lambda = 0,
    he_lambda_derivative,
    he_p,
    he_rho,
    he_rho_derivative,
    he_cp,
    he_cp_derivative,
    he_vx,
    he_vy,
    he_va,
    slot_count
};

} // namespace Heat
