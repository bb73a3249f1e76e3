/*
 * Solves one block of coupled fields: it builds the finite element spaces, runs the solver for a
 * step and stores the checked result. bindBlock has to come first, then init, which creates the
 * spaces, the solver container and the optional helpers for reusing matrices. solveInitialTimeStep
 * then stores the initial constants as step 0 without solving, and solveSimple computes a step.
 * Inside solveSimple the essential conditions and the weak form are brought to the current time
 * before runSolver assembles, and the solutions are checked before they reach the solution store.
 * Spaces, boundary conditions and solutions share one zero-based component index, the field's
 * offset in the block plus its own component number less one.
 */
#include "vosmek2d/problemsolver.h"

#include "common/exceptions.h"
#include "common/solvers/linear_solver_factories.h"
#include "common/solvers/loop_solver.h"
#include "discrete_problem/discrete_problem.h"
#include "function/constant_solution.h"
#include "function/solution.h"
#include "function/volumetric_integral_calculator.h"
#include "solver/ogprojection.h"
#include "space/space_h1.h"
#include "space/space_hcurl.h"
#include "space/space_hdiv.h"
#include "space/space_l2.h"
#include "space/space_l2_markerwise_const.h"
#include "util/enums.h"
#include "util/global.h"
#include "util/log.h"
#include "util/point.h"
#include "vosmek2d/bdf2.h"
#include "vosmek2d/block.h"
#include "vosmek2d/coordinate_values.h"
#include "vosmek2d/field.h"
#include "vosmek2d/form_templates.h"
#include "vosmek2d/form_zarvo.h"
#include "vosmek2d/history_product.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/module.h"
#include "vosmek2d/new_level_matrices.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/solutionstore.h"
#include "vosmek2d/solvercontainer.h"
#include "vosmek2d/solverzarvo.h"
#include "vosmek2d/weakform_zarvo.h"
#include "vosmek2d/zarvosolvers.h"
#include "weakform/func.h"
#include "weakform/geom.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{

// The texts of this file, in the translation context "ProblemSolver".
struct Text {
    // The macro gives Text a static tr(), so free functions and templates here can translate
    // without a QObject.
    Q_DECLARE_TR_FUNCTIONS(ProblemSolver)
};

Problem* problem()
{
    // The qualification is needed: a plain problem() here would call this function itself without
    // end.
    return Zarvo2D::problem();
}

/// A new space of the component's type on the mesh, without per-label orders.
template <typename Scalar>
Vosmek::Vosmek2D::SpaceSharedPtr<Scalar> createSpace(const Module::Space& component,
                                                     Vosmek::Vosmek2D::MeshSharedPtr mesh,
                                                     Vosmek::Vosmek2D::EssentialBCs* bcs, int order)
{
    using namespace Vosmek::Vosmek2D;
    // The two L2 spaces take no essential conditions, so bcs goes unused for them, and the
    // markerwise constant space ignores the order too. An unlisted type throws instead of
    // returning a null space.
    switch (component.type) {
    case VOSMEK_H1_SPACE:
        return std::make_shared<H1Space<Scalar>>(mesh, bcs, order);
    case VOSMEK_HCURL_SPACE:
        return std::make_shared<HcurlSpace<Scalar>>(mesh, bcs, order);
    case VOSMEK_HDIV_SPACE:
        return std::make_shared<HdivSpace<Scalar>>(mesh, bcs, order);
    case VOSMEK_L2_SPACE:
        return std::make_shared<L2Space<Scalar>>(mesh, order);
    case VOSMEK_L2_MARKERWISE_CONST_SPACE:
        return std::make_shared<L2MarkerWiseConstSpace<Scalar>>(mesh);
    default:
        throw ZarvoSolverException(
            Text::tr("Space type %1 is not supported").arg(static_cast<int>(component.type)));
    }
}

/// Gives every active element of the label (its index as the element marker) the order.
template <typename Scalar>
void setLabelOrder(Vosmek::Vosmek2D::Space<Scalar>& space, int labelIndex, int order)
{
    const Vosmek::Vosmek2D::MeshSharedPtr mesh = space.get_mesh();
    // The mesh names a label by its index written as text, while its elements carry an internal
    // number. The conversion gives the number to compare elements with.
    const auto marker =
        mesh->get_element_markers_conversion().get_internal_marker(std::to_string(labelIndex));
    // A label that the mesh does not know has no elements to change, which is not an error.
    if (!marker.valid)
        return;
    // Ids may have gaps and include refined parents, so the loop tests used and active before it
    // sets an order.
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        Vosmek::Vosmek2D::Element* element = mesh->get_element(id);
        if (element->used && element->active && element->marker == marker.marker)
            space.set_element_order(element->id, order);
    }
}

/// The integral of one function over its whole mesh, and the volume: the factor 2 pi r about the
/// axis of an axisymmetric problem.
class MeanCalculator : public Vosmek::Vosmek2D::PostProcessing::VolumetricIntegralCalculator<double>
{
public:
    // The 2 is the number of integrals and has to match the entries integrand() writes: the
    // integral of the function and the volume.
    MeanCalculator(Vosmek::Vosmek2D::MeshFunctionSharedPtr<double> function, bool axisymmetric)
        : VolumetricIntegralCalculator<double>(std::move(function), 2), m_axisymmetric(axisymmetric)
    {
    }

    // Adds to result, so that the sums build up over the quadrature points. For a planar function
    // of constant value 3 on an area of 2 the entries end as 6 and 2, whose quotient is the mean
    // 3.
    void integrand(int n, const double* wt, Vosmek::Vosmek2D::Func<double>** fns,
                   Vosmek::Vosmek2D::Geom<double>* geometry, double* result) const override
    {
        for (int i = 0; i < n; i++) {
            // In an axisymmetric problem x is the radius. A point at x = 0.5 then counts with 2 pi
            // * 0.5 = pi times its quadrature weight, in the integral and in the volume alike, so
            // the quotient stays a true mean.
            const double weight = m_axisymmetric ? 2 * M_PI * geometry->x[i] * wt[i] : wt[i];
            result[0] += weight * fns[0]->val[i];
            result[1] += weight;
        }
    }

    void integration_order(Vosmek::Vosmek2D::Func<Vosmek::Ord>** fns,
                           Vosmek::Ord* result) const override
    {
        // One more for the radius of an axisymmetric volume.
        result[0] = fns[0]->val + Vosmek::Ord(1);
        // The volume's integrand is the weight alone: constant in a plane, linear in the radius
        // about an axis, so order 1 covers both.
        result[1] = Vosmek::Ord(1);
    }

private:
    bool m_axisymmetric;
};

/// The point at which a component whose level nothing fixes is held during the solve: the first
/// vertex of the first element of the field's initial mesh whose label has a material.
Point levelPoint(FieldInfo* fieldInfo)
{
    // Takes the first match in order of element ids, so the same mesh and materials give the same
    // point again.
    const Vosmek::Vosmek2D::MeshSharedPtr mesh = fieldInfo->initialMesh();
    const QList<Marker*> materials = problem()->labelMaterials(fieldInfo);
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        const Vosmek::Vosmek2D::Element* element = mesh->get_element_fast(id);
        if (!element->used || !element->active)
            continue;
        // The way back from setLabelOrder: the internal number becomes the label's index as text,
        // which then selects the material. An unknown marker or an index outside the list gives a
        // null material, and the element is passed over.
        const auto label = mesh->get_element_markers_conversion().get_user_marker(element->marker);
        const Marker* material =
            label.valid ? materials.value(QString::fromStdString(label.marker).toInt(), nullptr)
                        : nullptr;
        if (material && !material->isNone())
            return Point(element->vn[0]->x, element->vn[0]->y);
    }
    // Reached when no active element has a material; the mesh's first node then serves as the
    // point.
    return Point(mesh->get_node(0)->x, mesh->get_node(0)->y);
}

} // namespace

/// Whether a volume matrix form of the field's analysis and linearity reads the previous time
/// levels ("history" or "extrapolated" in its expressions, as the convection of an Oseen step by
/// the velocity the previous levels extrapolate to): its matrix is new at every step.
bool matrixReadsHistory(const FieldInfo& fieldInfo)
{
    // The word boundary and the trailing \w* accept names that begin with either word, such as
    // "history1", but not "prehistory". Being static, the expression is compiled once.
    static const QRegularExpression history("\\b(history|extrapolated)\\w*\\b");
    for (const FormInfo& form : FormTemplates::volumeMatrixForms(
             *fieldInfo.plugin()->module(), fieldInfo.analysisType(), fieldInfo.linearityType()))
        if (form.exprPlanar.contains(history) || form.exprAxi.contains(history))
            return true;
    // Planar and axisymmetric expressions were both searched, whatever the problem's coordinates,
    // so a match in either one counts.
    return false;
}

// Tells prepareWeakForm whether the matrix of the last step may be kept. The answer leans to true:
// a needless true costs one assembly, whereas a wrong false would solve the step with an outdated
// matrix. A single changing field decides for the whole block, since its fields share one matrix.
bool matrixChangesInTime(const Block* block)
{
    // One time-dependent value is enough; a marker without values counts as constant.
    const auto timeDependent = [](const Marker* marker) {
        const auto values = marker->values();
        return std::any_of(values.cbegin(), values.cend(), [](const QSharedPointer<Value>& value) {
            return value->isTimeDependent();
        });
    };
    for (const Field* field : block->fields()) {
        FieldInfo* fieldInfo = field->fieldInfo();
        if (matrixReadsHistory(*fieldInfo))
            return true;
        // Every material value may enter the volume matrix forms.
        for (const Marker* material : problem()->materialMarkers(fieldInfo))
            if (!material->isNone() && timeDependent(material))
                return true;
        // Boundary values enter the matrix through the surface matrix forms of their kind only;
        // essential values and fluxes go to the right-hand side.
        for (const Marker* marker : problem()->boundaryMarkers(fieldInfo)) {
            // Constant boundaries cannot change the matrix, so their type need not be looked up.
            if (marker->isNone() || !timeDependent(marker))
                continue;
            // The cast is unchecked and relies on boundaryMarkers() returning Boundary objects.
            // The type is needed because it decides which surface forms apply.
            const QString type = static_cast<const Boundary*>(marker)->type();
            if (!fieldInfo->boundaryType(type).wfMatrixSurface().isEmpty())
                return true;
        }
    }
    return false;
}

template <typename Scalar> ProblemSolver<Scalar>::ProblemSolver() = default;

// Defined here, where the headers of the owned helpers are included: destroying an owned
// HistoryProduct or NewLevelMatrices needs the complete type.
template <typename Scalar> ProblemSolver<Scalar>::~ProblemSolver() = default;

// Keeps a bare pointer, so the block has to outlive its use here. The names follow from the field
// ids: for fields "a" and "b" the ID is "a, b", for messages, and the code is "a_b", which labels
// the matrix output. init() reads m_block, so it must not run earlier.
template <typename Scalar> void ProblemSolver<Scalar>::bindBlock(Block* block)
{
    m_block = block;
    QStringList ids;
    for (const Field* field : block->fields())
        ids.append(field->fieldInfo()->fieldId());
    m_solverID = ids.join(", ");
    m_solverCode = ids.join("_");
    m_solverName = Text::tr("Solver (%1)").arg(m_solverID);
}

// Builds the block's state anew and may be repeated, since it clears what an earlier run left. The
// order counts: boundary conditions exist before the spaces that point to them, and the spaces are
// numbered before the solver container receives them.
template <typename Scalar> void ProblemSolver<Scalar>::init()
{
    if (!problem()->isMeshed())
        throw ZarvoSolverException(Text::tr("Problem is not meshed"));

    m_actualSpaces = MultiArray<Scalar>();
    m_checkedMarkers.clear();
    m_levels.clear();
    // The record identifies spaces by address, and a new space may be given the address of a freed
    // one. Kept over init(), it could make updateEssentialConditions skip a lift that is needed.
    m_liftedFor.reset();
    for (Field* field : m_block->fields())
        field->fieldInfo()->plugin()->checkSolve(field->fieldInfo());
    // Has to precede bcs(), whose entries are passed to the spaces below.
    m_block->createBoundaryConditions();
    const std::vector<Vosmek::Vosmek2D::EssentialBCs*> bcs = m_block->bcs();
    const QList<SceneLabel*> labels = problem()->sceneLabels();

    m_levelFreeComponents.clear();
    for (Field* field : m_block->fields()) {
        FieldInfo* fieldInfo = field->fieldInfo();
        for (int i : fieldInfo->plugin()->levelFreeComponents(fieldInfo)) {
            // Plugins count components from 1, the block from 0. With an offset of 2, the field's
            // component 1 is entry 2 of bcs.
            const int component = m_block->offset(field) + i - 1;
            const Point point = levelPoint(fieldInfo);
            // Without a fixed value somewhere, any constant could be added to this component and
            // the system would be singular. The point only picks one solution;
            // moveFreeLevelsToZeroMean shifts it afterwards, using the list filled here.
            bcs.at(component)->set_point_condition({point.x, point.y, 0.0});
            m_levelFreeComponents.push_back(component);
        }
        for (int i : fieldInfo->plugin()->nearestZeroCornerComponents(fieldInfo))
            bcs.at(m_block->offset(field) + i - 1)
                ->set_corner_value(Vosmek::Vosmek2D::EssentialBCs::CornerValue::nearest_zero);
        const QMap<int, Module::Space> components = fieldInfo->spaces();
        const int uniformOrder = fieldInfo->value(FieldInfo::SpacePolynomialOrder).toInt();
        const QList<Marker*> materials = problem()->labelMaterials(fieldInfo);
        // The spaces are appended in field and component order. Later code finds them by the
        // block's offset, so this order has to agree with the offsets.
        for (int i = 1; i <= fieldInfo->numberOfSolutions(); i++) {
            const Module::Space component = components.value(i);
            auto space = createSpace<Scalar>(component, fieldInfo->initialMesh(),
                                             bcs.at(m_block->offset(field) + i - 1),
                                             uniformOrder + component.orderAdjust);
            m_actualSpaces.append(space, Vosmek::Vosmek2D::MeshFunctionSharedPtr<Scalar>());

            // A label's own order replaces the uniform one, with the component's adjustment, so
            // that components kept apart in order (the pressure one below the velocity) stay so;
            // constant spaces have no order.
            if (component.type != Vosmek::Vosmek2D::VOSMEK_L2_MARKERWISE_CONST_SPACE)
                for (int index = 0; index < labels.count(); index++) {
                    // Materials are looked up by the label's index, the same index that serves as
                    // element marker in the mesh.
                    const Marker* material = materials.value(index);
                    const int labelOrder = fieldInfo->labelPolynomialOrder(labels[index]);
                    // An order equal to the uniform one was already set by createSpace. With a
                    // uniform order of 2, an adjustment of -1 and a label order of 4, the space
                    // starts at order 1 and the label's elements get 3.
                    if (material && !material->isNone() && labelOrder != uniformOrder)
                        setLabelOrder(*space, index, labelOrder + component.orderAdjust);
                }
            // Numbering comes after the label orders, because the number of unknowns on an element
            // follows from its order.
            space->assign_dofs();
        }
    }

    m_solverContainer = createSolverContainer(m_block);
    m_solverContainer->setWeakForm(m_block->weakForm());
    m_solverContainer->settableSpaces()->set_spaces(m_actualSpaces.spaces());

    m_historyProduct.reset();
    // The cast gives null for any other kind of solver, and then neither helper below is created.
    auto* linearSolver = dynamic_cast<LinearSolverZarvo<Scalar>*>(m_solverContainer->solver());
    if (linearSolver && HistoryProduct::applies(m_block)) {
        m_historyProduct =
            std::make_unique<HistoryProduct>(m_block, !m_levelFreeComponents.empty(), m_solverName);
        // The solver gets a bare pointer while ownership stays here, so the product has to live as
        // long as the solver may use it. The same holds for the matrices below.
        linearSolver->setHistoryProduct(m_historyProduct.get());
    }
    m_newLevelMatrices.reset();
    if (linearSolver && NewLevelMatrices::applies(m_block)) {
        m_newLevelMatrices = std::make_unique<NewLevelMatrices>(m_block, m_solverName);
        linearSolver->setNewLevelMatrices(m_newLevelMatrices.get());
    }
}

// Returns the coefficient vector of the step after checking it. An empty previousSolutions means
// there is no earlier step to start from. The caller reads the vector and does not free it.
template <typename Scalar>
Scalar* ProblemSolver<Scalar>::runSolver(const Spaces& spaces, int adaptivityStep,
                                         const Solutions& previousSolutions)
{
    // Goes before the solve, whose assembly needs the values that depend on coordinates.
    evaluateCoordinateValues(spaces);
    Vosmek::Solvers::LinearMatrixSolver<Scalar>* linearSolver =
        m_solverContainer->linearMatrixSolver();
    // The steps of a transient block run on the spaces made by init(), so the matrix keeps its
    // structure and the ordering found once can serve again, even when the numbers change.
    if (m_block->isTransient())
        linearSolver->set_reuse_scheme(Vosmek::Solvers::ReuseOrdering);
    m_solverContainer->setMatrixRhsOutput(m_solverCode, adaptivityStep);

    // Null when the configured matrix solver is not iterative.
    auto* loopSolver = dynamic_cast<Vosmek::Solvers::LoopSolver<Scalar>*>(linearSolver);
    // A nonlinear iteration of a time step starts from the previous step's solution, not from
    // zero (a soil iterated from a head of zero would start saturated).
    const bool nonlinearStep =
        m_block->linearityType() != LinearityType_Linear && !previousSolutions.empty();
    // A direct solve of a linear system has no use for a starting vector, so the projection is
    // spared.
    if (!loopSolver && !nonlinearStep) {
        Scalar* solution = m_solverContainer->solve(nullptr);
        // The check for finite numbers comes first: comparisons with NaN are false, so the
        // temperature check alone would let a NaN through.
        refuseNonFiniteSolution(spaces, solution);
        refuseTemperaturesBelowAbsoluteZero(spaces, solution);
        return solution;
    }

    // An iterative solver starts from the previous step's solution where there is one.
    std::vector<Scalar> initial(Vosmek::Vosmek2D::Space<Scalar>::get_num_dofs(spaces), Scalar(0));
    // The previous solutions are functions, not coefficients of the current spaces, so they are
    // projected to get a starting vector. Without them it stays zero.
    if (!previousSolutions.empty())
        Vosmek::Vosmek2D::OGProjection<Scalar>::project_global(
            spaces, previousSolutions, initial.data(), m_block->projNormTypes());
    Scalar* solution = m_solverContainer->solve(initial.data());
    if (loopSolver)
        Zarvo2D::log()->printDebug(
            "Solver", Text::tr("Iterative solver statistics: %1 iterations, residual %2")
                          .arg(loopSolver->get_iteration_count())
                          .arg(loopSolver->get_residual_norm()));
    refuseNonFiniteSolution(spaces, solution);
    refuseTemperaturesBelowAbsoluteZero(spaces, solution);
    return solution;
}

// Looks at the coefficients themselves, before they become solutions. A null vector passes, as
// there is nothing to examine.
template <typename Scalar>
void ProblemSolver<Scalar>::refuseNonFiniteSolution(const Spaces& spaces,
                                                    const Scalar* vector) const
{
    const int count = Vosmek::Vosmek2D::Space<Scalar>::get_num_dofs(spaces);
    if (!vector || std::all_of(vector, vector + count,
                               [](const Scalar& x) { return std::isfinite(std::abs(x)); }))
        return;
    // The vector belongs to the coupled system, so the message names the whole block and not a
    // single culprit.
    QStringList fields;
    for (const Field* field : m_block->fields())
        fields.append(field->fieldInfo()->fieldId());
    throw ZarvoSolverException(
        Text::tr("The solution of field '%1' holds numbers that are not finite: a boundary "
                 "value, a source or a material value is too large for the equations (its square "
                 "or product overflows), or the values leave the system singular.")
            .arg(fields.join("', '")));
}

// Subtracts the mean from the components that init() held at a point. An integral of 6 over a
// volume of 2 shifts the solution by -3. The objects are changed in place through their shared
// pointers, so this has to run before they are stored.
template <typename Scalar>
void ProblemSolver<Scalar>::moveFreeLevelsToZeroMean(const Solutions& solutions) const
{
    const bool axisymmetric = problem()->config()->coordinateType() == CoordinateType_Axisymmetric;
    for (int component : m_levelFreeComponents) {
        auto* solution =
            dynamic_cast<Vosmek::Vosmek2D::Solution<Scalar>*>(solutions.at(component).get());
        if (!solution)
            continue;
        MeanCalculator calculator(solutions.at(component), axisymmetric);
        // The calculator returns a C-allocated array, hence std::free as the deleter; it is
        // released even if a later call throws.
        std::unique_ptr<double, decltype(&std::free)> integrals(
            calculator.calculate(Vosmek::Vosmek2D::VOSMEK_ANY), &std::free);
        // Avoids a division by zero when nothing was integrated; the solution then keeps its
        // level.
        if (integrals.get()[1] > 0.0)
            solution->add_constant(-integrals.get()[0] / integrals.get()[1]);
    }
}

// Examines nonlinear fields, and in them scalar variables in kelvin that are a solution component
// themselves. Derived quantities are passed over, since their expression is more than "value" and
// a number.
template <typename Scalar>
void ProblemSolver<Scalar>::refuseTemperaturesBelowAbsoluteZero(const Spaces& spaces,
                                                                const Scalar* vector) const
{
    static const QRegularExpression component("^value(\\d+)$");
    Solutions solutions;
    for (const Field* field : m_block->fields()) {
        const FieldInfo* fieldInfo = field->fieldInfo();
        if (fieldInfo->linearityType() == LinearityType_Linear)
            continue;
        for (const Module::LocalVariable& variable : fieldInfo->localPointVariables()) {
            const QRegularExpressionMatch match =
                component.match(variable.expression().scalar.trimmed());
            if (variable.unit() != "K" || !variable.isScalar() || !match.hasMatch())
                continue;
            // The number in the expression counts from 1 within the field: "value2" in a field at
            // offset 1 is solution 1 + 2 - 1 = 2. An index outside the spaces is skipped.
            const int index = m_block->offset(field) + match.captured(1).toInt() - 1;
            if (index < 0 || index >= static_cast<int>(spaces.size()))
                continue;
            // Built at the first matching variable and shared by the later ones, so a block
            // without such variables pays nothing.
            if (solutions.empty()) {
                solutions = createSolutions(spaceMeshes(spaces));
                Vosmek::Vosmek2D::Solution<Scalar>::vector_to_solutions(vector, spaces, solutions);
            }
            // A temperature of 0 K reached exactly (a boundary at 0 K) may come out a round-off
            // below it; only a real excursion below absolute zero is refused.
            const double lowest = solutions.at(index)->get_approx_min_value();
            // The tolerance grows with the highest value but is at least 1e-9. With a maximum of
            // 500 it is 5e-7: a lowest value of -1e-7 passes, one of -0.001 is refused.
            const double roundOff =
                1e-9 * std::max(1.0, std::abs(solutions.at(index)->get_approx_max_value()));
            if (lowest < -roundOff)
                throw ZarvoSolverException(
                    Text::tr(
                        "The %1 of field '%2' falls to %3 K, below absolute zero, where the "
                        "solution of %4 has no physical meaning: give the field's temperatures "
                        "in kelvin, and damp the iteration or start it nearer to the solution.")
                        .arg(variable.name().toLower())
                        .arg(fieldInfo->fieldId())
                        .arg(lowest, 0, 'g', 6)
                        .arg(linearityTypeString(fieldInfo->linearityType())));
        }
    }
}

// Works in two passes: trial assemblies in collecting mode record what is asked for, then the
// requests are evaluated together. The time comes from the weak form, so prepareWeakForm has to
// set it first.
template <typename Scalar>
void ProblemSolver<Scalar>::evaluateCoordinateValues(const Spaces& spaces)
{
    std::vector<CoordinateValues*> functions;
    for (const auto& function : m_block->weakForm()->get_u_ext_fn())
        if (auto* zarvo = dynamic_cast<ZarvoExtFunction*>(function.get()))
            if (CoordinateValues* values = zarvo->coordinateValues())
                functions.push_back(values);
    if (CoordinateValues& forms = m_block->weakForm()->coordinateValues(); forms.isNeeded())
        functions.push_back(&forms);
    // Spares the trial assemblies when no value depends on coordinates.
    if (functions.empty())
        return;

    const auto collect = [&](bool collecting) {
        for (CoordinateValues* values : functions)
            values->setCollecting(collecting);
    };
    collect(true);
    // Collecting mode has to end even if an assembly throws, or the next real assembly would still
    // run in it.
    try {
        Vosmek::Vosmek2D::DiscreteProblem<Scalar>* dp = m_solverContainer->discreteProblem();
        std::vector<Scalar> zero(Vosmek::Vosmek2D::Space<Scalar>::get_num_dofs(spaces), Scalar(0));
        // These receive the trial results and are dropped at the end of the block; the solver's
        // own matrix and right-hand side are not passed in.
        const auto matrix = Vosmek::Algebra::create_matrix<Scalar>();
        const auto rhs = Vosmek::Algebra::create_vector<Scalar>();
        // Which forms an assembly takes, and so its quadrature, depends on what it assembles.
        dp->assemble(zero.data(), matrix.get(), rhs.get());
        dp->assemble(zero.data(), matrix.get(), nullptr);
        dp->assemble(zero.data(), rhs.get());
    } catch (...) {
        collect(false);
        throw;
    }
    collect(false);
    const double time = m_block->weakForm()->get_current_time();
    for (CoordinateValues* values : functions)
        values->evaluateRequested(time);
}

// Recomputes the Dirichlet data unless the last computation still holds. It does when the values
// are constant in time and equal to the recorded ones, and the spaces are the same objects with
// the same numbering.
template <typename Scalar>
void ProblemSolver<Scalar>::updateEssentialConditions(const Spaces& spaces)
{
    m_block->updateExactSolutionFunctions();
    const double time = problem()->actualTime();
    // An empty optional means that some essential value changes in time, so the data is computed
    // at each call.
    std::optional<QStringList> values = m_block->essentialValuesConstantInTime();
    LiftedFor current;
    for (const auto& space : spaces)
        current.numberings.emplace_back(space.get(), space->get_numbering_id());
    // Moving the list out leaves the optional engaged, so the tests of values below still tell
    // constant from changing values.
    if (values)
        current.values = std::move(*values);
    if (values && m_liftedFor == current) {
        // The data stays, but the conditions still have to learn the new time.
        for (const auto& space : spaces)
            if (Vosmek::Vosmek2D::EssentialBCs* conditions = space->get_essential_bcs())
                conditions->set_current_time(time);
        return;
    }
    // Cleared before the update, so that an update that throws leaves no record claiming the data
    // is current.
    m_liftedFor.reset();
    Vosmek::Vosmek2D::Space<Scalar>::update_essential_bc_values(spaces, time);
    if (values)
        m_liftedFor = std::move(current);
}

// Sets the time formula, decides whether the matrix is kept and moves the weak form to the current
// time. It must run before runSolver, which assembles with these settings.
template <typename Scalar> void ProblemSolver<Scalar>::prepareWeakForm(int timeStep)
{
    const double time = problem()->actualTime();
    if (m_block->isTransient()) {
        // A formula of order n needs n earlier levels. With a configured order of 2, step 1 uses
        // order 1, because only step 0 exists, and step 2 uses order 2.
        const int order =
            std::min(problem()->config()->value(ProblemConfig::TimeOrder).toInt(), timeStep);
        BDF2Table* table = m_block->weakForm()->bdf2Table();
        // Order and coefficient are read before setOrderAndPreviousSteps replaces them; they
        // describe the matrix assembled last.
        const int assembledOrder = table->order();
        const double assembled = table->matrixFormCoefficient();
        const bool unchanged = table->setOrderAndPreviousSteps(order, problem()->timeStepLengths());
        // A matrix that reads no previous level depends on the formula through the coefficient
        // of the new level only: steps whose lengths keep it keep the matrix too.
        const bool sameCoefficient =
            order == assembledOrder &&
            BDF2Table::sameMatrixCoefficient(assembled, table->matrixFormCoefficient());
        // Both halves are needed: the time formula must give the same coefficient, and no
        // material, boundary or history term may alter the matrix.
        const bool matrixKept = (unchanged || sameCoefficient) && !matrixChangesInTime(m_block);
        m_solverContainer->setMatrixReuse(matrixKept);
        // The weak form's latest previous level is the last step of the lengths so far.
        // A matrix summed for a new coefficient keeps the product's matrix of the history.
        if (m_historyProduct)
            m_historyProduct->prepare(matrixKept || m_newLevelMatrices != nullptr,
                                      problem()->timeStepLengths().count() - 1);
        // Time functions take the new time before updateExtField() below. The set of checked
        // markers is carried from step to step until init() clears it.
        Module::updateTimeFunctions(time, /* refuse = */ true, &m_checkedMarkers);
    }
    // The time is set before the external functions are updated, so that they see this step's time
    // and not the last one's.
    m_block->weakForm()->set_current_time(time);
    m_block->weakForm()->updateExtField();
}

// Computes one step and stores it, or throws and stores nothing. A refused time step keeps its own
// exception type, while other solver errors are wrapped with a prefix.
template <typename Scalar> void ProblemSolver<Scalar>::solveSimple(int timeStep, int adaptivityStep)
{
    SolutionStore* store = Zarvo2D::solutionStore();
    // Stays empty for a steady block and for step 0, which runSolver takes as having no earlier
    // solution.
    Solutions previousSolutions;
    if (m_block->isTransient() && timeStep > 0)
        previousSolutions = store
                                ->multiSolutionPreviousCalculatedTS(BlockSolutionID(
                                    m_block, timeStep, adaptivityStep, SolutionMode_Normal))
                                .solutions();

    const Spaces& spaces = m_actualSpaces.spaces();
    const int dofs = Vosmek::Vosmek2D::Space<Scalar>::get_num_dofs(spaces);
    // Without unknowns there is no system to solve. This lies outside the try block, so the
    // message gets no "Solver failed" prefix.
    if (dofs == 0) {
        Zarvo2D::log()->printError(m_solverName, Text::tr("DOF is zero"));
        throw ZarvoSolverException("DOF is zero");
    }
    Zarvo2D::log()->printDebug(m_solverName, Text::tr("Number of DOFs: %1").arg(dofs));

    // Comes before the solve, as the lifts are declared current below on the strength of this
    // call.
    updateEssentialConditions(spaces);
    prepareWeakForm(timeStep);

    try {
        // Nothing between here and the solve changes the Dirichlet data.
        m_solverContainer->setLiftsCurrent(spaces);
        Scalar* vector = runSolver(spaces, adaptivityStep, previousSolutions);
        if (m_historyProduct)
            m_historyProduct->remember(timeStep, spaces, vector);
        // The adaptive steps estimate their error from the levels.
        if (m_block->isTransient() &&
            problem()->config()->value(ProblemConfig::TimeMethod).toInt() != TimeStepMethod_Fixed) {
            // Copied by step number, so a step solved again replaces its earlier entry.
            m_levels[timeStep].assign(vector, vector + dofs);
            // The estimate reads at most four levels before the step (order 3).
            constexpr std::size_t keptLevels = 5;
            // The lowest step number goes first: with steps 1 to 6 held, step 1 is dropped and
            // five remain.
            while (m_levels.size() > keptLevels)
                m_levels.erase(m_levels.begin());
        }
        Solutions solutions = createSolutions(spaceMeshes(spaces));
        // The steps of a transient block build their solutions on the same spaces.
        if (m_block->isTransient())
            Vosmek::Vosmek2D::Solution<Scalar>::vector_to_solutions(vector, spaces, solutions,
                                                                    m_solutionPlans);
        else
            Vosmek::Vosmek2D::Solution<Scalar>::vector_to_solutions(vector, spaces, solutions);
        // Only the solutions are shifted. The vector, already passed to the history product and to
        // m_levels, keeps the level fixed at the point.
        moveFreeLevelsToZeroMean(solutions);
        // Runs after the shift, so plugins judge the values that would be stored. Step 0 of a
        // transient block is exempt.
        if (!m_block->isTransient() || timeStep > 0)
            refuseUnacceptedSolution(solutions);

        SolverZarvo* solver = m_solverContainer->solver();
        SolutionStore::SolutionRunTimeDetails record(problem()->actualTimeStepLength(), 0.0, dofs);
        record.setJacobianCalculations(solver->jacobianCalculations());
        record.setNewtonResidual(solver->residualNorms());
        record.setNewtonDamping(solver->damping());
        record.setRelativeChangeOfSolutions(solver->relativeChangeOfSolutions());
        const BlockSolutionID id(m_block, timeStep, adaptivityStep, SolutionMode_Normal);
        try {
            store->addSolution(id, MultiArray<Scalar>(spaces, solutions), record);
        } catch (...) {
            // The fields stored before the one that failed go too: the step is stored whole or
            // not at all.
            store->removeStoredParts(id);
            throw;
        }
    } catch (const ZarvoTimeStepRefusal&) {
        // Passed on unchanged, so a caller can tell a refused step from a failed solver by the
        // type.
        throw;
    } catch (const ZarvoSolverException& e) {
        throw ZarvoSolverException(Text::tr("Solver failed: %1").arg(e.toString()));
    }
}

// Asks the plugin of each nonlinear field whether its solutions are acceptable; the first refusal
// ends the check. The exception type depends on the block: a transient one reports a refused step,
// a steady one a solver error.
template <typename Scalar>
void ProblemSolver<Scalar>::refuseUnacceptedSolution(const Solutions& solutions) const
{
    for (const Field* field : m_block->fields()) {
        FieldInfo* fieldInfo = field->fieldInfo();
        if (fieldInfo->linearityType() == LinearityType_Linear)
            continue;
        const int offset = m_block->offset(field);
        // The field's own part of the block's list: an offset of 1 and two solutions give entries
        // 1 and 2. Shared pointers are copied, not the solutions.
        const Solutions own(solutions.begin() + offset,
                            solutions.begin() + offset + fieldInfo->numberOfSolutions());
        const QString refusal =
            fieldInfo->plugin()->timeStepRefusal(fieldInfo, own, problem()->actualTime());
        // An empty text is the plugin's consent.
        if (refusal.isEmpty())
            continue;
        const QString text = Text::tr("the solution of field '%1' is not accepted: %2")
                                 .arg(fieldInfo->fieldId(), refusal);
        if (m_block->isTransient())
            throw ZarvoTimeStepRefusal(text);
        throw ZarvoSolverException(text);
    }
}

// Step 0 needs no solve: constants on the spaces' meshes stand for the initial state. Stored under
// step 0, they are there for the first computed step to start from, so this has to run before it.
template <typename Scalar> void ProblemSolver<Scalar>::solveInitialTimeStep()
{
    Zarvo2D::log()->printDebug(m_solverName, Text::tr("Initial time step"));

    const Spaces& spaces = m_actualSpaces.spaces();
    Solutions solutions;
    for (const Field* field : m_block->fields()) {
        // One number serves the whole field, so its components start from the same value.
        const double initialCondition =
            field->fieldInfo()->value(FieldInfo::TransientInitialCondition).toDouble();
        const int offset = m_block->offset(field);
        for (int i = 0; i < field->fieldInfo()->numberOfSolutions(); i++)
            solutions.push_back(std::make_shared<Vosmek::Vosmek2D::ConstantSolution<Scalar>>(
                spaces.at(offset + i)->get_mesh(), initialCondition));
    }

    SolutionStore::SolutionRunTimeDetails record(
        problem()->actualTimeStepLength(), 0.0,
        Vosmek::Vosmek2D::Space<Scalar>::get_num_dofs(spaces));
    Zarvo2D::solutionStore()->addSolution(BlockSolutionID(m_block, 0, 0, SolutionMode_Normal),
                                          MultiArray<Scalar>(spaces, solutions), record);
}

// Keeps the order of the spaces, one mesh entry per space, so that entry i of the meshes and of
// the solutions made from them belongs to space i. Spaces on the same mesh repeat it.
template <typename Scalar>
typename ProblemSolver<Scalar>::Meshes ProblemSolver<Scalar>::spaceMeshes(const Spaces& spaces)
{
    Meshes meshes;
    meshes.reserve(spaces.size());
    for (const auto& space : spaces)
        meshes.push_back(space->get_mesh());
    return meshes;
}

// Makes solutions that hold no values yet; vector_to_solutions fills them from the coefficient
// vector.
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

// The member templates are defined in this source file, so other sources can link only to the
// instances named here; a further scalar type would need its own line.
template class ProblemSolver<double>;
