#pragma once

namespace Vosmek::Vosmek2D
{

/// The norms of projections and error estimates. The numbers are stored in settings; keep them.
enum NormType {
    NormL2 = 0,
    NormH1 = 1,
    /// The gradient part of the H1 norm only.
    NormH1Semi = 2,
    NormHcurl = 3,
    NormHdiv = 4,
    /// Projections only: the norm that the space's type calls for.
    NormUnset = 5
};

} // namespace Vosmek::Vosmek2D
