#pragma once

namespace Elasticity
{

/// The coefficient slots of an elasticity field among a form's external functions, counted from
/// the field's quantities offset: the module file's volume quantities in file order (none is
/// nonlinear, so one slot each), then the derived functions lambda and mu.
enum Slot : int {
    st_E = 0,
    st_nu,
    st_fvx,
    st_fvy,
    st_alpha,
    st_dT,
    st_Tr,
    st_lambda,
    st_mu,
    slot_count
};

} // namespace Elasticity
