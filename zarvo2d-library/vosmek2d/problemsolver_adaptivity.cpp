#include "adapt/adapt.h"
#include "adapt/adapt_stopping_criterion_cumulative.h"
#include "adapt/adapt_stopping_criterion_levels.h"
#include "adapt/adapt_stopping_criterion_single_element.h"
#include "adapt/error_calculator.h"
#include "discrete_problem/discrete_problem.h"
#include "function/solution.h"
#include "mixins2d.h"
#include "refinement_selectors/h1_proj_based_selector.h"
#include "refinement_selectors/h_only_selector.h"
#include "refinement_selectors/p_only_selector.h"
#include "shapeset/shapeset.h"
#include "solver/linear_solver.h"
#include "util/global.h"
#include "util/log.h"
#include "vosmek2d/adaptivityerror.h"
#include "vosmek2d/block.h"
#include "vosmek2d/field.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problemsolver.h"
#include "vosmek2d/solutionstore.h"
#include "vosmek2d/solvercontainer.h"
#include "vosmek2d/solverzarvo.h"
#include "vosmek2d/weakform_zarvo.h"

#include <QCoreApplication>
#include <algorithm>
#include <functional>
#include <map>

// Space adaptivity of a block: the reference solve and the solve on the actual spaces, and the
// adapted spaces.

using namespace Vosmek::Vosmek2D;

namespace
{

// The texts of this file, in the translation context "ProblemSolver".
struct Text {
    Q_DECLARE_TR_FUNCTIONS(ProblemSolver)
};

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

/// The order adjustments of the field's components when they differ (Taylor-Hood velocity and
/// pressure, the pressure one order below), else none: such components form one pair of spaces
/// only on one mesh and at those offsets of their orders, so adaptivity keeps both.
std::vector<int> tiedOrderAdjustments(const FieldInfo& fieldInfo)
{
    const QMap<int, Module::Space> components = fieldInfo.spaces();
    std::vector<int> adjustments;
    for (int i = 1; i <= fieldInfo.numberOfSolutions(); i++)
        adjustments.push_back(components.value(i).orderAdjust);
    if (std::adjacent_find(adjustments.begin(), adjustments.end(), std::not_equal_to<>()) ==
        adjustments.end())
        return {};
    return adjustments;
}

/// Gives each element of tied spaces (one mesh) the orders of the component that asks most,
/// less each component's adjustment: the orders each selector chose are raised to keep the
/// offsets (a pressure of the velocity's order, or velocities of different orders, would break the
/// pair). Numbers the spaces again.
template <typename Scalar>
void tieOrders(const std::vector<SpaceSharedPtr<Scalar>>& spaces,
               const std::vector<int>& adjustments)
{
    const MeshSharedPtr mesh = spaces.front()->get_mesh();
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        const Element* element = mesh->get_element_fast(id);
        if (!element->used || !element->active)
            continue;
        int h = 0, v = 0;
        for (std::size_t c = 0; c < spaces.size(); c++) {
            const int order = spaces[c]->get_element_order(id);
            h = std::max(h, V2D_GET_H_ORDER(order) - adjustments[c]);
            v = std::max(
                v, (element->is_triangle() ? V2D_GET_H_ORDER(order) : V2D_GET_V_ORDER(order)) -
                       adjustments[c]);
        }
        for (std::size_t c = 0; c < spaces.size(); c++) {
            const int lowest = 1;
            const int oh = std::max(lowest, h + adjustments[c]);
            const int ov = std::max(lowest, v + adjustments[c]);
            if (element->is_triangle())
                spaces[c]->set_element_order(id, oh);
            else
                spaces[c]->set_element_order(id, oh, ov);
        }
    }
    for (const auto& space : spaces)
        space->assign_dofs();
}

/// The larger part of an order.
int highestPart(const Element* element, int order)
{
    return element->is_triangle() ? V2D_GET_H_ORDER(order)
                                  : std::max(V2D_GET_H_ORDER(order), V2D_GET_V_ORDER(order));
}

/// What adaptation may change in spaces: per space its DOFs, its active elements and their
/// orders.
template <typename Scalar>
std::vector<int> spaceLayout(const std::vector<SpaceSharedPtr<Scalar>>& spaces)
{
    std::vector<int> layout;
    for (const SpaceSharedPtr<Scalar>& space : spaces) {
        const MeshSharedPtr mesh = space->get_mesh();
        layout.push_back(space->get_num_dofs());
        for (int id = 0; id < mesh->get_max_element_id(); id++) {
            const Element* element = mesh->get_element_fast(id);
            if (element->used && element->active) {
                layout.push_back(id);
                layout.push_back(space->get_element_order(id));
            }
        }
    }
    return layout;
}

/// The orders of a space's active elements by element id (-1 elsewhere).
template <typename Scalar> std::vector<int> elementOrders(const Space<Scalar>& space)
{
    const MeshSharedPtr mesh = space.get_mesh();
    std::vector<int> orders(mesh->get_max_element_id(), -1);
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        const Element* element = mesh->get_element_fast(id);
        if (element->used && element->active)
            orders[id] = space.get_element_order(id);
    }
    return orders;
}

/// Raises the edge neighbours of the elements that p-adaptation raised to the raised order. An
/// edge has the smaller order of its two elements: an element raised alone keeps the edges of its
/// lower neighbours, and where its error lies in its edges, as in a bent beam, it was raised step
/// after step to the highest order while its edges stayed where they were, and the error with
/// them. Numbers the space again where an order changed.
template <typename Scalar>
void raiseNeighbours(Space<Scalar>& space, const std::vector<int>& before)
{
    const MeshSharedPtr mesh = space.get_mesh();
    const std::vector<int> after = elementOrders(space);
    std::vector<int> wanted(after.size(), 0);
    for (int id = 0; id < static_cast<int>(after.size()); id++) {
        if (after[id] < 0 || id >= static_cast<int>(before.size()) || before[id] < 0)
            continue;
        Element* element = mesh->get_element_fast(id);
        const int raised = highestPart(element, after[id]);
        if (raised <= highestPart(element, before[id]))
            continue;
        for (int edge = 0; edge < static_cast<int>(element->nvert); edge++) {
            const Node* node = element->en[edge];
            for (const Element* neighbour : node->elem)
                if (neighbour != nullptr && neighbour != element && neighbour->active)
                    wanted[neighbour->id] = std::max(wanted[neighbour->id], raised);
        }
    }
    bool changed = false;
    for (int id = 0; id < static_cast<int>(after.size()); id++) {
        if (after[id] < 0 || wanted[id] == 0)
            continue;
        const Element* element = mesh->get_element_fast(id);
        const int h = std::max(V2D_GET_H_ORDER(after[id]), wanted[id]);
        const int v = std::max(element->is_triangle() ? h : V2D_GET_V_ORDER(after[id]), wanted[id]);
        if (element->is_triangle() ? h != after[id] : V2D_MAKE_QUAD_ORDER(h, v) != after[id]) {
            if (element->is_triangle())
                space.set_element_order(id, h);
            else
                space.set_element_order(id, h, v);
            changed = true;
        }
    }
    if (changed)
        space.assign_dofs();
}

/// Splits, in a copy of the spaces' mesh, the elements whose order in one of the spaces cannot be
/// raised by `increase`: above the highest order of a space's shape functions the raised order
/// would be that order again, and the reference would hold the coarse solution there and
/// measure no error at all. A split element measures its error against its sons instead.
template <typename Scalar>
void splitElementsAtTheHighestOrder(const MeshSharedPtr& mesh,
                                    const std::vector<SpaceSharedPtr<Scalar>>& spaces, int increase)
{
    std::vector<int> split;
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        const Element* element = mesh->get_element_fast(id);
        if (!element->used || !element->active)
            continue;
        for (const SpaceSharedPtr<Scalar>& space : spaces) {
            const Shapeset* shapeset = space->get_shapeset();
            if (shapeset == nullptr)
                continue;
            if (highestPart(element, space->get_element_order(id)) + increase >
                shapeset->get_max_order()) {
                split.push_back(id);
                break;
            }
        }
    }
    for (const int id : split)
        mesh->refine_element_id(id);
}

/// The stored step whose spaces a transient block's adaptivity starts from at a new time step.
BlockSolutionID transientStartSpaces(Block* block, int timeStep)
{
    // Every so many steps adaptivity starts again from the unadapted spaces of the first step;
    // otherwise it goes back a few adaptivity steps of the step before, so that the mesh can
    // also coarsen where the solution has moved on. A period of 0 never starts again.
    const int redoneEach = block->adaptivityRedoneEach();
    if (redoneEach > 0 && (timeStep - 1) % redoneEach == 0)
        return BlockSolutionID(block, 1, 0, SolutionMode_Normal);

    const int lastStep =
        Zarvo2D::solutionStore()->lastAdaptiveStep(block, SolutionMode_Normal, timeStep - 1);
    const int startStep = std::max(lastStep - block->adaptivityBackSteps(), 0);
    return BlockSolutionID(block, timeStep - 1, startStep, SolutionMode_Normal);
}

/// Static condensation of the block's linear solve while it lives: the reference
/// spaces of adaptivity have one order more than the actual ones (and these grow with
/// adaptivity), and most of their DOFs are element bubbles; condensed out element by element,
/// they leave a system a fraction of the size to factorise, which is most of an adaptivity
/// step's time. The solution is that of the whole system. Only for a steady linear block without
/// inner-edge forms (a transient block keeps its matrix from step to step, and a nonlinear one
/// iterates on its own).
///
/// The condensed systems of the elements are kept in `elements` for the solve of the next step
/// on the same kind of spaces: an element that the step left as it was takes its system from
/// there (the assembly keeps them only where the forms read nothing but the element: no other
/// field's solution, no previous time level).
template <typename Scalar> class CondensedSolve
{
public:
    CondensedSolve(SolverZarvo* solver, const Block* block, CondensedElementStore<Scalar>* elements)
    {
        if (block->isTransient() || block->weakForm()->is_DG())
            return;
        m_solver = dynamic_cast<LinearSolver<Scalar>*>(solver);
        if (!m_solver)
            return;
        m_solver->set_static_condensation(true);
        // The coefficients of a steady linear block (materials, sources, conditions) are
        // functions of the place alone.
        m_solver->get_dp()->set_condensed_element_store(elements, block->linearityType() ==
                                                                      LinearityType_Linear);
    }
    ~CondensedSolve()
    {
        if (!m_solver)
            return;
        m_solver->get_dp()->set_condensed_element_store(nullptr);
        m_solver->set_static_condensation(false);
    }
    CondensedSolve(const CondensedSolve&) = delete;
    CondensedSolve& operator=(const CondensedSolve&) = delete;

private:
    LinearSolver<Scalar>* m_solver = nullptr;
};

} // namespace

template <typename Scalar>
void ProblemSolver<Scalar>::solveReferenceAndProject(int timeStep, int adaptivityStep)
{
    Problem* problem = Zarvo2D::problem();
    SolutionStore* store = Zarvo2D::solutionStore();

    if (problem->isTransient() && adaptivityStep == 0 && timeStep > 1)
        m_actualSpaces = store->multiArray(transientStartSpaces(m_block, timeStep));

    const Spaces spaces = m_actualSpaces.spaces();
    const int dofs = Space<Scalar>::get_num_dofs(spaces);
    if (dofs == 0) {
        Zarvo2D::log()->printDebug(m_solverName, Text::tr("DOF is zero"));
        throw ZarvoSolverException(Text::tr("DOF is zero"));
    }

    updateEssentialConditions(spaces);
    prepareWeakForm(timeStep);

    // A run starts with no element systems kept: those of another run may belong to other
    // materials or conditions on the same elements.
    if (adaptivityStep == 0 || !m_referenceElements) {
        m_referenceElements = std::make_unique<CondensedElementStore<Scalar>>();
        m_actualElements = std::make_unique<CondensedElementStore<Scalar>>();
        // An element of the actual spaces with the orders of a reference son has that son's
        // system, and the other way round: each solve also looks among the other's.
        m_referenceElements->set_companion(m_actualElements.get());
        m_actualElements->set_companion(m_referenceElements.get());
    }

    // The reference spaces share the actual spaces' essential conditions, whose time was just
    // set: numbering them computes their lifts at that time, and the solve takes those as they
    // are instead of evaluating the boundary values once more.
    const Spaces referenceSpaces = createReferenceSpaces(spaces, true);
    m_solverContainer->settableSpaces()->set_spaces(referenceSpaces);
    m_solverContainer->setLiftsCurrent(referenceSpaces);

    // Without previous solutions: an iterative solver starts the reference solve from zero.
    Scalar* vector = nullptr;
    {
        const CondensedSolve<Scalar> condensed(m_solverContainer->solver(), m_block,
                                               m_referenceElements.get());
        vector = runSolver(referenceSpaces, adaptivityStep);
    }
    const Solutions referenceSolutions = createSolutions(spaceMeshes(referenceSpaces));
    Solution<Scalar>::vector_to_solutions(vector, referenceSpaces, referenceSolutions);
    moveFreeLevelsToZeroMean(referenceSolutions);

    const double length = problem->actualTimeStepLength();
    SolutionStore::SolutionRunTimeDetails referenceRecord(
        length, 0.0, Space<Scalar>::get_num_dofs(referenceSpaces));
    const BlockSolutionID referenceID(m_block, timeStep, adaptivityStep, SolutionMode_Reference);
    store->addSolution(referenceID, MultiArray<Scalar>(referenceSpaces, referenceSolutions),
                       referenceRecord);

    // The step's own solution is solved on its own spaces, so that what the user sees is the
    // solution of those spaces (as a plain solve on them gives it) and the estimate is its error;
    // a projection of the reference would be neither. An iteration starts from the reference.
    // The step stores its reference and its solution, or neither: a reference without its
    // solution would be taken for a finished adaptivity step.
    try {
        m_solverContainer->settableSpaces()->set_spaces(spaces);
        // Their lifts are those of updateEssentialConditions above.
        m_solverContainer->setLiftsCurrent(spaces);
        Scalar* coarseVector = nullptr;
        {
            const CondensedSolve<Scalar> condensed(m_solverContainer->solver(), m_block,
                                                   m_actualElements.get());
            coarseVector = runSolver(spaces, adaptivityStep, referenceSolutions);
        }
        const Solutions coarseSolutions = createSolutions(spaceMeshes(spaces));
        Solution<Scalar>::vector_to_solutions(coarseVector, spaces, coarseSolutions);
        moveFreeLevelsToZeroMean(coarseSolutions);

        SolutionStore::SolutionRunTimeDetails record(length, 0.0, dofs);
        SolverZarvo* solver = m_solverContainer->solver();
        record.setJacobianCalculations(solver->jacobianCalculations());
        record.setNewtonResidual(solver->residualNorms());
        record.setNewtonDamping(solver->damping());
        record.setRelativeChangeOfSolutions(solver->relativeChangeOfSolutions());
        store->addSolution(BlockSolutionID(m_block, timeStep, adaptivityStep, SolutionMode_Normal),
                           MultiArray<Scalar>(spaces, coarseSolutions), record);
    } catch (...) {
        store->removeStoredParts(
            BlockSolutionID(m_block, timeStep, adaptivityStep, SolutionMode_Normal));
        store->removeStoredParts(referenceID);
        throw;
    }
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
    bool refined = false;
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
                                     Text::tr("Adaptivity step: %1 (error: %2, DOFs: %3/%4)")
                                         .arg(adaptivityStep)
                                         .arg(error)
                                         .arg(normalDofs)
                                         .arg(referenceDofs));
        Zarvo2D::log()->updateAdaptivityChartInfo(fieldInfo, timeStep, adaptivityStep);

        if (goOn) {
            std::vector<Selector<Scalar>*> fieldSelectors;
            for (int component = offset; component < offset + count; component++)
                fieldSelectors.push_back(selectors.at(component).get());
            const Spaces fieldSpaces = slice(m_actualSpaces.spaces(), offset, count);
            const std::vector<int> before = spaceLayout(fieldSpaces);
            std::vector<std::vector<int>> ordersBefore;
            for (const SpaceSharedPtr<Scalar>& space : fieldSpaces)
                ordersBefore.push_back(elementOrders(*space));
            try {
                adaptivity.adapt(fieldSelectors);
                if (fieldInfo->adaptivityType() == AdaptivityType_P)
                    for (std::size_t c = 0; c < fieldSpaces.size(); c++)
                        raiseNeighbours(*fieldSpaces[c], ordersBefore[c]);
                if (const std::vector<int> tied = tiedOrderAdjustments(*fieldInfo); !tied.empty())
                    tieOrders(fieldSpaces, tied);
            } catch (const Vosmek::Exceptions::Exception& e) {
                Zarvo2D::log()->printDebug(m_solverName,
                                           Text::tr("Adaptive process failed: %1")
                                               .arg(QString::fromStdString(e.message())));
                throw;
            }
            // Spaces that the selectors left as they were would be solved again to the same
            // error at every step that is left.
            if (spaceLayout(fieldSpaces) != before)
                refined = true;
            else
                Zarvo2D::log()->printWarning(
                    m_solverName,
                    Text::tr(
                        "Adaptivity stopped at step %1 with the error %2 % above the tolerance "
                        "%3 %: no element can be refined further (%4).")
                        .arg(adaptivityStep)
                        .arg(error)
                        .arg(m_block->adaptivityTolerance())
                        .arg(fieldInfo->adaptivityType() == AdaptivityType_P
                                 ? Text::tr("the elements of the largest errors have the highest "
                                            "polynomial order; h- or hp-adaptivity can go on")
                                 : Text::tr("no refinement lowers the error")));
        }
    }
    return goOn && refined;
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
        // Tied components share their mesh, and so do its copies: refined apart, their meshes
        // would part after the first step.
        const bool tied = !tiedOrderAdjustments(*fieldInfo).empty();
        const std::size_t first = result.size();
        std::map<const Mesh*, MeshSharedPtr> copies;
        for (int component = 0; component < fieldInfo->numberOfSolutions(); component++) {
            const SpaceSharedPtr<Scalar>& space = spaces.at(result.size());
            MeshSharedPtr& mesh = copies[tied ? space->get_mesh().get() : nullptr];
            if (!mesh || !tied) {
                if (refine) {
                    mesh = Mesh::ReferenceMeshCreator(space->get_mesh()).create_ref_mesh();
                } else {
                    mesh = std::make_shared<Mesh>();
                    mesh->copy(space->get_mesh());
                    if (increase > 0) {
                        Spaces sharing{space};
                        for (int c = 0; tied && c < fieldInfo->numberOfSolutions(); c++)
                            sharing.push_back(spaces.at(first + c));
                        splitElementsAtTheHighestOrder(mesh, sharing, increase);
                    }
                }
            }
            result.push_back(typename Space<Scalar>::ReferenceSpaceCreator(space, mesh, increase)
                                 .create_ref_space());
        }
    }
    return result;
}

template <typename Scalar>
std::pair<std::size_t, std::size_t> ProblemSolver<Scalar>::referenceSystemsKept() const
{
    if (!m_referenceElements)
        return {0, 0};
    return {m_referenceElements->get_count(), m_referenceElements->get_reused()};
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
template std::pair<std::size_t, std::size_t> ProblemSolver<double>::referenceSystemsKept() const;
