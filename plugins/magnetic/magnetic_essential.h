#pragma once

namespace Magnetic
{

/// The Dirichlet value of a magnetic potential boundary: the real part (component 1) or the
/// imaginary part (component 2, harmonic only). A harmonic boundary must hold both values.
template <bool Imaginary, bool Harmonic, bool Transient> struct PotentialValue {
    static constexpr const char* value =
        Imaginary ? "magnetic_potential_imag" : "magnetic_potential_real";
    static constexpr const char* other =
        Harmonic ? (Imaginary ? "magnetic_potential_real" : "magnetic_potential_imag") : nullptr;
    static constexpr bool transient = Transient;
};

} // namespace Magnetic
