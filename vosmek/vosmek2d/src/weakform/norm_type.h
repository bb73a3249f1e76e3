#pragma once

namespace Vosmek::Vosmek2D
{

/// The norms of the engine's norm forms and projections.
enum NormType {
    NormL2 = 0,
    NormH1 = 1,
    /// The gradient part of the H1 norm only.
    NormH1Semi = 2,
    NormHcurl = 3,
    NormHdiv = 4,
    /// Projections only: the norm is chosen by the space type.
    NormUnset = 5
};

} // namespace Vosmek::Vosmek2D
