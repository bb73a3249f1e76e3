#include "vosmek2d/problemsolver.h"

#include "function/solution.h"
#include "util/global.h"
#include "vosmek2d/block.h"
#include "vosmek2d/field.h"

#include <QCoreApplication>
#include <QStringList>

template <typename Scalar> ProblemSolver<Scalar>::ProblemSolver() = default;

template <typename Scalar> ProblemSolver<Scalar>::~ProblemSolver() = default;

template <typename Scalar> void ProblemSolver<Scalar>::bindBlock(Block* block)
{
    m_block = block;
    QStringList ids;
    for (const Field* field : block->fields())
        ids.append(field->fieldInfo()->fieldId());
    m_solverID = ids.join(", ");
    m_solverCode = ids.join("_");
    m_solverName = QCoreApplication::translate("ProblemSolver", "Solver (%1)").arg(m_solverID);
}

template <typename Scalar> void ProblemSolver<Scalar>::init()
{
    throw ZarvoSolverException(
        QCoreApplication::translate("ProblemSolver", "The block solver is not available"));
}

template <typename Scalar>
void ProblemSolver<Scalar>::solveSimple(int /*timeStep*/, int /*adaptivityStep*/)
{
    throw ZarvoSolverException(
        QCoreApplication::translate("ProblemSolver", "The block solver is not available"));
}

template <typename Scalar> void ProblemSolver<Scalar>::solveInitialTimeStep()
{
    throw ZarvoSolverException(
        QCoreApplication::translate("ProblemSolver", "The block solver is not available"));
}

template <typename Scalar>
Scalar* ProblemSolver<Scalar>::runSolver(const Spaces& /*spaces*/, int /*adaptivityStep*/,
                                         const Solutions& /*previousSolutions*/)
{
    throw ZarvoSolverException(
        QCoreApplication::translate("ProblemSolver", "The block solver is not available"));
}

template <typename Scalar>
typename ProblemSolver<Scalar>::Meshes ProblemSolver<Scalar>::spaceMeshes(const Spaces& spaces)
{
    Meshes meshes;
    meshes.reserve(spaces.size());
    for (const auto& space : spaces)
        meshes.push_back(space->get_mesh());
    return meshes;
}

template <typename Scalar>
typename ProblemSolver<Scalar>::Solutions
ProblemSolver<Scalar>::createSolutions(const Meshes& meshes)
{
    Solutions solutions;
    solutions.reserve(meshes.size());
    for (const auto& mesh : meshes)
        solutions.push_back(std::make_shared<Vosmek::Vosmek2D::Solution<Scalar>>(mesh));
    return solutions;
}

template <typename Scalar>
void ProblemSolver<Scalar>::updateEssentialConditions(const Spaces&) const
{
}

template <typename Scalar> void ProblemSolver<Scalar>::prepareWeakForm(int) {}

template <typename Scalar> void ProblemSolver<Scalar>::updateTimeFunctions(double) const {}

template class ProblemSolver<double>;
