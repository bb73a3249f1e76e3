#include "refinement_selectors/selector.h"
#include "util/global.h"
#include "vosmek2d/problemsolver.h"

#include <QCoreApplication>

// Space adaptivity of a block: reference solve and projection, adapted spaces.

namespace
{
[[noreturn]] void adaptivityNotAvailable()
{
    throw ZarvoSolverException(
        QCoreApplication::translate("ProblemSolver", "Space adaptivity is not available"));
}
} // namespace

template <typename Scalar>
void ProblemSolver<Scalar>::solveReferenceAndProject(int /*timeStep*/, int /*adaptivityStep*/)
{
    adaptivityNotAvailable();
}

template <typename Scalar>
bool ProblemSolver<Scalar>::createAdaptedSpace(int /*timeStep*/, int /*adaptivityStep*/)
{
    adaptivityNotAvailable();
}

template <typename Scalar>
typename ProblemSolver<Scalar>::Spaces
ProblemSolver<Scalar>::createReferenceSpaces(const Spaces& /*spaces*/, bool /*useReference*/) const
{
    adaptivityNotAvailable();
}

template <typename Scalar>
typename ProblemSolver<Scalar>::Selectors ProblemSolver<Scalar>::createSelectors() const
{
    adaptivityNotAvailable();
}

template void ProblemSolver<double>::solveReferenceAndProject(int, int);
template bool ProblemSolver<double>::createAdaptedSpace(int, int);
template ProblemSolver<double>::Spaces ProblemSolver<double>::createReferenceSpaces(const Spaces&,
                                                                                    bool) const;
template ProblemSolver<double>::Selectors ProblemSolver<double>::createSelectors() const;
