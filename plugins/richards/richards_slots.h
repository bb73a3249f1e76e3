#pragma once

namespace Richards
{

/// The coefficient slots of a Richards field among a form's external functions, counted from the
/// field's quantities offset: the module file's seven volume quantities in file order (none is
/// nonlinear, so one slot each), then the four van Genuchten functions.
enum Slot : int {
    re_ks = 0,
    re_a,
    re_m,
    re_n,
    re_st,
    re_theta_s,
    re_theta_r,
    re_k,
    re_dkdh,
    re_ddkdhh,
    re_c,
    slot_count
};

} // namespace Richards
