#include "util/global.h"
#include "vosmek2d/problemsolver.h"

#include <QCoreApplication>

// Time-step length control of a transient block.

template <typename Scalar>
TimeStepEstimate ProblemSolver<Scalar>::estimateTimeStepLength(int /*timeStep*/,
                                                               int /*adaptivityStep*/)
{
    throw ZarvoSolverException(
        QCoreApplication::translate("ProblemSolver", "Time-step control is not available"));
}

template TimeStepEstimate ProblemSolver<double>::estimateTimeStepLength(int, int);
