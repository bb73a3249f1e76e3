#pragma once

namespace Vosmek
{

/// The linear-solver back ends the common parameter table can select (LinearSolverType and
/// DirectLinearSolverType). The values are stored in settings and problem files; only UMFPACK,
/// the two PARALUTION solvers, MUMPS and the external program have back ends.
enum MatrixSolverType {
    SolverUMFPACK = 0,
    SolverParalutionIterative = 1,
    SolverParalutionAMG = 2,
    SolverPETSc = 3,
    SolverMUMPS = 4,
    SolverSuperLU = 5,
    SolverAmesos = 6,
    SolverAztecOO = 7,
    SolverExternal = 8,
    SolverEmpty = 100
};

} // namespace Vosmek
