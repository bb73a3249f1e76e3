#pragma once

namespace Vosmek::Solvers
{

/// How a nonlinear solve stands after a convergence test. The numbers are the states that
/// Exceptions::NonlinearException carries; keep them.
enum ConvergenceState {
    Converged = 0,
    NotConverged = 1,
    DampingBelowMinimum = 2,
    ResidualAboveMaximum = 3,
    IterationsAboveMaximum = 4,
    Error = 5
};

} // namespace Vosmek::Solvers
