#pragma once

namespace Vosmek::Vosmek2D
{

/// Symmetry of a bilinear form. An off-diagonal form that is symmetric or antisymmetric is
/// evaluated once and added to both blocks (with the opposite sign when antisymmetric).
enum SymFlag : int { ANTISYM = -1, NONSYM = 0, SYM = 1 };

} // namespace Vosmek::Vosmek2D
