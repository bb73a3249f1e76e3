#include "adapt/adapt.h"
#include "adapt/adapt_stopping_criterion_cumulative.h"
#include "adapt/adapt_stopping_criterion_levels.h"
#include "adapt/adapt_stopping_criterion_single_element.h"
#include "adapt/error_calculator.h"
#include "function/solution.h"
#include "refinement_selectors/h1_proj_based_selector.h"
#include "refinement_selectors/h_only_selector.h"
#include "refinement_selectors/p_only_selector.h"
#include "solver/ogprojection.h"
#include "util/global.h"
#include "util/log.h"
#include "vosmek2d/adaptivityerror.h"
#include "vosmek2d/block.h"
#include "vosmek2d/field.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problemsolver.h"
#include "vosmek2d/solutionstore.h"

#include <QCoreApplication>
#include <algorithm>

// Space adaptivity of a block: the reference solve with its projection, and the adapted spaces.

using namespace Vosmek::Vosmek2D;

namespace
{

QString tr(const char* text)
{
    return QCoreApplication::translate("ProblemSolver", text);
}

/// The elements [offset, offset + count) of a list.
template <typename T> std::vector<T> slice(const std::vector<T>& list, int offset, int count)
{
    return std::vector<T>(list.begin() + offset, list.begin() + offset + count);
}

template <typename Scalar>
std::unique_ptr<AdaptivityStoppingCriterion<Scalar>>
createStoppingCriterion(AdaptivityStoppingCriterionType type, double threshold)
{
    switch (type) {
    case AdaptivityStoppingCriterionType_Cumulative:
        return std::make_unique<AdaptStoppingCriterionCumulative<Scalar>>(threshold);
    case AdaptivityStoppingCriterionType_SingleElement:
        return std::make_unique<AdaptStoppingCriterionSingleElement<Scalar>>(threshold);
    case AdaptivityStoppingCriterionType_Levels:
        return std::make_unique<AdaptStoppingCriterionLevels<Scalar>>(threshold);
    }
    // No criterion: the adaptation refuses to run without one.
    return nullptr;
}

} // namespace

template <typename Scalar>
void ProblemSolver<Scalar>::solveReferenceAndProject(int /*timeStep*/, int /*adaptivityStep*/)
{
    throw ZarvoSolverException(tr("Space adaptivity is not available"));
}

template <typename Scalar>
bool ProblemSolver<Scalar>::createAdaptedSpace(int timeStep, int adaptivityStep)
{
    SolutionStore* store = Zarvo2D::solutionStore();
    const BlockSolutionID normalID(m_block, timeStep, adaptivityStep - 1, SolutionMode_Normal);
    const MultiArray<Scalar> normal = store->multiArray(normalID);
    const MultiArray<Scalar> reference = store->multiArray(
        BlockSolutionID(m_block, timeStep, adaptivityStep - 1, SolutionMode_Reference));
    const int normalDofs = Space<Scalar>::get_num_dofs(normal.spaces());
    const int referenceDofs = Space<Scalar>::get_num_dofs(reference.spaces());

    const Selectors selectors = createSelectors();
    // Refinement changes fresh copies, never the spaces of stored solutions.
    m_actualSpaces = MultiArray<Scalar>(createReferenceSpaces(m_actualSpaces.spaces(), false),
                                        m_actualSpaces.solutions());
    const auto criterion = createStoppingCriterion<Scalar>(
        m_block->adaptivityStoppingCriterionType(), m_block->adaptivityThreshold());

    // Each field measures and refines its own components, so that every space of the block is
    // adapted at most once per step.
    bool goOn = false;
    for (const Field* field : m_block->fields()) {
        FieldInfo* fieldInfo = field->fieldInfo();
        const int offset = m_block->offset(field);
        const int count = fieldInfo->numberOfSolutions();

        std::unique_ptr<ErrorCalculator<Scalar>> calculator(fieldInfo->plugin()->errorCalculator(
            fieldInfo, fieldInfo->value(FieldInfo::AdaptivityErrorCalculator).toString(),
            ErrorRelativeToComponentNorm));
        Adapt<Scalar> adaptivity(calculator.get(), criterion.get());
        adaptivity.set_spaces(slice(m_actualSpaces.spaces(), offset, count));
        adaptivity.set_verbose_output(false);

        calculator->calculate_errors(slice(normal.solutions(), offset, count),
                                     slice(reference.solutions(), offset, count), true);
        const double error = adaptivityErrorPercent(calculator->get_total_error_squared());

        const FieldSolutionID fieldNormalID = normalID.fieldSolutionID(fieldInfo);
        SolutionStore::SolutionRunTimeDetails record =
            store->multiSolutionRunTimeDetail(fieldNormalID);
        record.setAdaptivityError(error);
        store->multiSolutionRunTimeDetailReplace(fieldNormalID, record);

        goOn = m_block->adaptivityTolerance() <= error;

        Zarvo2D::log()->printMessage(m_solverName,
                                     tr("Adaptivity step: %1 (error: %2, DOFs: %3/%4)")
                                         .arg(adaptivityStep)
                                         .arg(error)
                                         .arg(normalDofs)
                                         .arg(referenceDofs));
        Zarvo2D::log()->updateAdaptivityChartInfo(fieldInfo, timeStep, adaptivityStep);

        if (goOn) {
            std::vector<Selector<Scalar>*> fieldSelectors;
            for (int component = offset; component < offset + count; component++)
                fieldSelectors.push_back(selectors.at(component).get());
            try {
                adaptivity.adapt(fieldSelectors);
            } catch (const Vosmek::Exceptions::Exception& e) {
                Zarvo2D::log()->printDebug(
                    m_solverName,
                    tr("Adaptive process failed: %1").arg(QString::fromStdString(e.message())));
                throw;
            }
        }
    }
    return goOn;
}

template <typename Scalar>
typename ProblemSolver<Scalar>::Spaces
ProblemSolver<Scalar>::createReferenceSpaces(const Spaces& spaces, bool useReference) const
{
    const bool finerReference = m_block->adaptivityFinerReference();
    Spaces result;
    for (const Field* field : m_block->fields()) {
        const FieldInfo* fieldInfo = field->fieldInfo();
        const AdaptivityType type = fieldInfo->adaptivityType();
        bool refine = false;
        int increase = 0;
        if (useReference) {
            if (finerReference || type != AdaptivityType_P)
                refine = fieldInfo->value(FieldInfo::AdaptivitySpaceRefinement).toBool();
            if (finerReference || type != AdaptivityType_H)
                increase = fieldInfo->value(FieldInfo::AdaptivityOrderIncrease).toInt();
        }
        for (int component = 0; component < fieldInfo->numberOfSolutions(); component++) {
            const SpaceSharedPtr<Scalar>& space = spaces.at(result.size());
            MeshSharedPtr mesh;
            if (refine) {
                mesh = Mesh::ReferenceMeshCreator(space->get_mesh()).create_ref_mesh();
            } else {
                mesh = std::make_shared<Mesh>();
                mesh->copy(space->get_mesh());
            }
            result.push_back(typename Space<Scalar>::ReferenceSpaceCreator(space, mesh, increase)
                                 .create_ref_space());
        }
    }
    return result;
}

template <typename Scalar>
typename ProblemSolver<Scalar>::Selectors ProblemSolver<Scalar>::createSelectors() const
{
    const AdaptivityType type = m_block->adaptivityType();
    const CandidateList candidates = m_block->adaptivityUseAniso() ? HP_ANISO : HP_ISO;
    Selectors selectors;
    for (int component = 0; component < m_block->numSolutions(); component++) {
        switch (type) {
        case AdaptivityType_H:
            selectors.push_back(std::make_unique<HOnlySelector<Scalar>>());
            break;
        case AdaptivityType_P:
            selectors.push_back(std::make_unique<POnlySelector<Scalar>>(
                /* max_order = */ -1, /* order_h_inc = */ 1, /* order_v_inc = */ 1));
            break;
        default:
            selectors.push_back(
                std::make_unique<H1ProjBasedSelector<Scalar>>(candidates, /* max_order = */ -1));
            break;
        }
    }
    return selectors;
}

template void ProblemSolver<double>::solveReferenceAndProject(int, int);
template bool ProblemSolver<double>::createAdaptedSpace(int, int);
template ProblemSolver<double>::Spaces ProblemSolver<double>::createReferenceSpaces(const Spaces&,
                                                                                    bool) const;
template ProblemSolver<double>::Selectors ProblemSolver<double>::createSelectors() const;
