#pragma once

#include <QMetaType>

/// The application's side of the engine's linear, Picard and Newton solvers.
class SolverZarvo
{
public:
    /// The event a solver reports with its chart data.
    enum Phase {
        Phase_None = 0,
        /// The initial step ended.
        Phase_Init = 1,
        /// An iteration is done (Newton: with a freshly assembled Jacobian).
        Phase_Iteration = 2,
        /// A Newton iteration is done with a reused Jacobian.
        Phase_IterationJacobianReused = 3,
        /// The solve ended.
        Phase_Finished = 4
    };
};

Q_DECLARE_METATYPE(SolverZarvo::Phase)
