#pragma once

namespace Vosmek::Solvers
{

/// The quantities a nonlinear solve can be stopped on, one bit each; the bit position is the
/// index of the kind's tolerance. With r the current residual norm, r0 the initial one, rp the
/// previous one, d the last solution change norm and up the norm of the iterate before the last
/// linear solve:
enum NonlinearConvergenceMeasurementType {
    /// (r0 - r) / r0
    ResidualDropFromInitial = 1,
    /// (rp - r) / rp; not available in the first iteration
    ResidualDropFromPrevious = 2,
    /// r / r0
    ResidualRatioToInitial = 4,
    /// r / rp
    ResidualRatioToPrevious = 8,
    /// r
    AbsoluteResidual = 16,
    /// d
    AbsoluteSolutionChange = 32,
    /// d / up
    RelativeSolutionChange = 64
};

/// Number of measurement kinds (and of tolerances).
constexpr int NonlinearConvergenceMeasurementTypeCount = 7;

} // namespace Vosmek::Solvers
