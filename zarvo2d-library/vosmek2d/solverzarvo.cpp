/*
 * Empties iteration records and turns the problem's abort state into a go-on answer.
 */
#include "vosmek2d/solverzarvo.h"

#include "util/global.h"
#include "vosmek2d/problem.h"

void SolverZarvo::clearRecord()
{
    // A step left from an earlier solve could make repeatsLastStep match wrongly.
    m_steps.clear();
    m_damping.clear();
    m_residualNorms.clear();
    m_solutionNorms.clear();
}

bool SolverZarvo::mayContinue()
{
    return !Zarvo2D::problem()->isAborted();
}
