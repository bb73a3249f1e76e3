#pragma once

#include "magnetic_module_names.h"

namespace Magnetic
{

/// The Dirichlet value of a magnetic potential boundary: the real part (component 1) or the
/// imaginary part (component 2, harmonic only). A harmonic boundary must hold both values.
template <bool Imaginary, bool Harmonic, bool Transient> struct PotentialValue {
    static constexpr const char* value = Imaginary ? b_potential_imag : b_potential_real;
    static constexpr const char* other =
        Harmonic ? (Imaginary ? b_potential_real : b_potential_imag) : nullptr;
    static constexpr bool transient = Transient;
};

} // namespace Magnetic
