/*
 * Groups the fields that are solved together and derives from them one set of solver settings, one
 * numbering of solution components and one list of essential boundary conditions. Where the
 * fields' settings may differ, the block takes the smallest or largest value or requires a flag in
 * every field; the other settings have to agree, or an exception is thrown. Component numbers
 * follow the order of m_fields, and the boundary conditions and projection norms rely on that same
 * order. createBoundaryConditions has to run before updateExactSolutionFunctions and
 * essentialValuesConstantInTime, which walk the function-to-boundary map it fills. prepareSolver
 * evaluates the marker variables first and binds the block to a new solver only when that
 * succeeds.
 */
#include "vosmek2d/block.h"

#include "boundary_conditions/default_essential_bc_non_const.h"
#include "common/exceptions.h"
#include "util/global.h"
#include "vosmek2d/coupling.h"
#include "vosmek2d/field.h"
#include "vosmek2d/form_zarvo.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/problemsolver.h"
#include "vosmek2d/weakform_zarvo.h"

#include <algorithm>
#include <limits>

namespace
{

// Being noreturn, this may stand as the last statement of a function with a return value, as in
// `offset` and `linearityType`, with no dummy return after it.
[[noreturn]] void failedCheck(const char* condition, const char* file, int line)
{
    throw Vosmek::Exceptions::Exception("Failed assertion: %s in %s (%d)", condition, file, line);
}

// The value of the first field; every field must hold the same (the check names the setting).
template <typename T, typename Read>
T equalInAll(const QList<Field*>& fields, Read read, const char* condition, T empty)
{
    // A block without fields has nothing to compare, so the caller's `empty` value is the answer
    // and `first()` is never called on an empty list.
    if (fields.isEmpty())
        return empty;
    const T result = read(fields.first()->fieldInfo());
    for (const Field* field : fields)
        if (!(read(field->fieldInfo()) == result))
            failedCheck(condition, __FILE__, __LINE__);
    return result;
}

// The start value is also an upper bound: with start 10 and field values 20 and 15 the result is
// 10, with 20 and 4 it is 4. Without fields the start itself is returned.
template <typename T> T smallest(const QList<Field*>& fields, FieldInfo::Type type, T start)
{
    T result = start;
    for (const Field* field : fields)
        result = std::min(result, field->fieldInfo()->value(type).value<T>());
    return result;
}

// The start value is also a lower bound: with start 1 and field values 0 and 0 the result is 1,
// with 0 and 5 it is 5. Without fields the start itself is returned.
template <typename T> T largest(const QList<Field*>& fields, FieldInfo::Type type, T start)
{
    T result = start;
    for (const Field* field : fields)
        result = std::max(result, field->fieldInfo()->value(type).value<T>());
    return result;
}

// One field with the flag off turns it off for the whole block; without fields the answer is true.
bool trueInAll(const QList<Field*>& fields, FieldInfo::Type type)
{
    for (const Field* field : fields)
        if (!field->fieldInfo()->value(type).toBool())
            return false;
    return true;
}

// As the start of a minimum this leaves the field values unrestricted, and it is what a block
// without fields returns.
constexpr double largestDouble = std::numeric_limits<double>::max();
// Serves both as a damping type no field may have and as the mark that no field has been read yet.
constexpr int dampingTypeUndefined = -1;

} // namespace

// Boundaries are evaluated before materials, and the first failure ends the work, so after false
// the remaining markers have not been evaluated by this call.
bool Field::solveInitVariables()
{
    const Problem* problem = Zarvo2D::problem();
    for (Marker* boundary : problem->boundaryMarkers(m_fieldInfo))
        if (!boundary->evaluateAllVariables())
            return false;
    for (Marker* material : problem->materialMarkers(m_fieldInfo))
        if (!material->evaluateAllVariables())
            return false;
    return true;
}

Block::Block(const QList<FieldInfo*>& fieldInfos, const QList<CouplingInfo*>& couplings)
    : m_couplings(couplings)
{
    // The sources of each field come from the couplings of the whole problem, not from the
    // `couplings` argument; sourceFieldInfosCoupling later checks that the weak ones among the
    // latter are covered.
    const auto problemCouplings = Zarvo2D::problem()->couplingInfos();
    for (FieldInfo* fieldInfo : fieldInfos) {
        auto* field = new Field(fieldInfo);
        for (CouplingInfo* couplingInfo : problemCouplings)
            if (couplingInfo->couplingType() == CouplingType_Weak &&
                couplingInfo->targetField() == fieldInfo)
                field->addCouplingSource(couplingInfo);
        m_fields.append(field);
    }
}

// The block owns its Field objects, the boundary conditions and the weak form. The field infos and
// coupling infos are only referred to and are not deleted here.
Block::~Block()
{
    qDeleteAll(m_fields);
    deleteBoundaryConditions();
    delete m_wf;
}

QList<FieldInfo*> Block::fieldInfos() const
{
    QList<FieldInfo*> result;
    for (const Field* field : m_fields)
        result.append(field->fieldInfo());
    return result;
}

// The block takes ownership, so the form must be allocated with new and not be deleted by the
// caller. Passing null drops the current form.
void Block::setWeakForm(WeakFormZarvo<double>* weakForm)
{
    // Setting the same form again must not delete it, or m_wf would be left pointing at freed
    // memory.
    if (m_wf != weakForm)
        delete m_wf;
    m_wf = weakForm;
}

// Matches by address, and gives null when the field is not part of this block.
Field* Block::field(const FieldInfo* fieldInfo) const
{
    for (Field* field : m_fields)
        if (field->fieldInfo() == fieldInfo)
            return field;
    return nullptr;
}

int Block::numSolutions() const
{
    int count = 0;
    for (const Field* field : m_fields)
        count += field->fieldInfo()->numberOfSolutions();
    return count;
}

// The index of the field's first component within the block: fields with 1, 2 and 1 solutions
// start at 0, 1 and 3. The field is found by address, so it must be one of the block's own Field
// objects; any other ends in the failed check.
int Block::offset(const Field* field) const
{
    int offset = 0;
    for (const Field* candidate : m_fields) {
        if (candidate == field)
            return offset;
        offset += candidate->fieldInfo()->numberOfSolutions();
    }
    failedCheck("0", __FILE__, __LINE__);
}

QList<FieldInfo*> Block::sourceFieldInfosCoupling() const
{
    QList<FieldInfo*> result;
    for (const Field* field : m_fields)
        for (const CouplingInfo* couplingInfo : field->couplingSources()) {
            VOSMEK_ASSERT(couplingInfo->targetField() == field->fieldInfo());
            VOSMEK_ASSERT(couplingInfo->couplingType() == CouplingType_Weak);
            // A source that feeds several fields of the block is listed once, at the place where
            // it was first met.
            if (!result.contains(couplingInfo->sourceField()))
                result.append(couplingInfo->sourceField());
        }
    // Every weak coupling given to the constructor must have its source among those collected from
    // the fields.
    for (const CouplingInfo* couplingInfo : m_couplings)
        if (couplingInfo->couplingType() == CouplingType_Weak)
            VOSMEK_ASSERT(result.contains(couplingInfo->sourceField()));
    return result;
}

bool Block::isTransient() const
{
    for (const Field* field : m_fields)
        if (field->fieldInfo()->analysisType() == AnalysisType_Transient)
            return true;
    return false;
}

double Block::timeSkip() const
{
    double skip = 0.0;
    for (const Field* field : m_fields) {
        if (field->fieldInfo()->analysisType() == AnalysisType_Transient)
            continue;
        const double value = field->fieldInfo()->value(FieldInfo::TransientTimeSkip).toDouble();
        skip = skip == 0.0 ? value : std::min(skip, value);
    }
    return skip;
}

AdaptivityType Block::adaptivityType() const
{
    return equalInAll(
        m_fields, [](const FieldInfo* f) { return f->adaptivityType(); },
        "field->fieldInfo()->adaptivityType() == at", AdaptivityType_None);
}

int Block::adaptivitySteps() const
{
    return equalInAll(
        m_fields, [](const FieldInfo* f) { return f->value(FieldInfo::AdaptivitySteps).toInt(); },
        "field->fieldInfo()->value(FieldInfo::AdaptivitySteps).toInt() == as", 0);
}

int Block::adaptivityBackSteps() const
{
    return equalInAll(
        m_fields,
        [](const FieldInfo* f) {
            return f->value(FieldInfo::AdaptivityTransientBackSteps).toInt();
        },
        "field->fieldInfo()->value(FieldInfo::AdaptivityTransientBackSteps).toInt() == abs", 0);
}

int Block::adaptivityRedoneEach() const
{
    return equalInAll(
        m_fields,
        [](const FieldInfo* f) {
            return f->value(FieldInfo::AdaptivityTransientRedoneEach).toInt();
        },
        "field->fieldInfo()->value(FieldInfo::AdaptivityTransientRedoneEach).toInt() == re", 0);
}

// The strictest field decides: tolerances of 1 and 0.5 give 0.5 for the block.
double Block::adaptivityTolerance() const
{
    return smallest(m_fields, FieldInfo::AdaptivityTolerance, largestDouble);
}

AdaptivityStoppingCriterionType Block::adaptivityStoppingCriterionType() const
{
    return equalInAll(
        m_fields,
        [](const FieldInfo* f) {
            return static_cast<AdaptivityStoppingCriterionType>(
                f->value(FieldInfo::AdaptivityStoppingCriterion).toInt());
        },
        "(AdaptivityStoppingCriterionType) "
        "field->fieldInfo()->value(FieldInfo::AdaptivityStoppingCriterion).toInt() == sc",
        AdaptivityStoppingCriterionType_Cumulative);
}

double Block::adaptivityThreshold() const
{
    return smallest(m_fields, FieldInfo::AdaptivityThreshold, largestDouble);
}

bool Block::adaptivityUseAniso() const
{
    return equalInAll(
        m_fields,
        [](const FieldInfo* f) { return f->value(FieldInfo::AdaptivityUseAniso).toBool(); },
        "field->fieldInfo()->value(FieldInfo::AdaptivityUseAniso).toBool() == useAniso", false);
}

bool Block::adaptivityFinerReference() const
{
    return equalInAll(
        m_fields,
        [](const FieldInfo* f) { return f->value(FieldInfo::AdaptivityFinerReference).toBool(); },
        "field->fieldInfo()->value(FieldInfo::AdaptivityFinerReference).toBool() == "
        "finerReference",
        false);
}

Vosmek::MatrixSolverType Block::matrixSolver() const
{
    return equalInAll(
        m_fields, [](const FieldInfo* f) { return f->matrixSolver(); },
        "field->fieldInfo()->matrixSolver() == mt", Vosmek::SolverMUMPS);
}

double Block::nonlinearResidualNorm() const
{
    const double norm = smallest(m_fields, FieldInfo::NonlinearResidualNorm, largestDouble);
    // Zero in a field means that no limit is set. Since the minimum is taken first, a zero in one
    // field replaces a positive norm of another, and the block gets noNonlinearTolerance.
    return norm == 0.0 ? noNonlinearTolerance : norm;
}

double Block::nonlinearRelativeChangeOfSolutions() const
{
    const double change =
        smallest(m_fields, FieldInfo::NonlinearRelativeChangeOfSolutions, largestDouble);
    // Zero is handled as for the residual norm: it stands for no tolerance and is not passed on as
    // a limit.
    return change == 0.0 ? noNonlinearTolerance : change;
}

int Block::nonlinearMaxIterations() const
{
    // The field that needs the most iterations decides, and the result is at least 1.
    return largest(m_fields, FieldInfo::NonlinearMaxIterations, 1);
}

DampingType Block::nonlinearDampingType() const
{
    int blockDt = dampingTypeUndefined;
    for (const Field* field : m_fields) {
        const int dt = field->fieldInfo()->value(FieldInfo::NonlinearDampingType).toInt();
        // An undefined type is refused before the comparison, as it would otherwise look as if no
        // field had been read yet and the next field could set the type anew.
        if (dt == dampingTypeUndefined)
            failedCheck("dt != DampingType_Undefined", __FILE__, __LINE__);
        if (blockDt == dampingTypeUndefined)
            blockDt = dt;
        else if (blockDt != dt)
            failedCheck("blockDt == dt", __FILE__, __LINE__);
    }
    return static_cast<DampingType>(blockDt);
}

double Block::nonlinearDampingCoeff() const
{
    // Fields can only lower the coefficient from 1: 0.8 and 0.5 give 0.5, while 1.5 alone gives 1.
    return smallest(m_fields, FieldInfo::NonlinearDampingCoeff, 1.0);
}

bool Block::newtonReuseJacobian() const
{
    return trueInAll(m_fields, FieldInfo::NewtonReuseJacobian);
}

double Block::newtonJacobianReuseRatio() const
{
    return smallest(m_fields, FieldInfo::NewtonJacobianReuseRatio, 1e10);
}

double Block::nonlinearDampingFactorDecreaseRatio() const
{
    return smallest(m_fields, FieldInfo::NonlinearDampingFactorDecreaseRatio, 1e10);
}

int Block::newtonMaxStepsReuseJacobian() const
{
    // The start value caps the count at 10, even when every field allows more.
    return smallest(m_fields, FieldInfo::NewtonMaxStepsReuseJacobian, 10);
}

int Block::nonlinearStepsToIncreaseDampingFactor() const
{
    return largest(m_fields, FieldInfo::NonlinearStepsToIncreaseDampingFactor, 0);
}

bool Block::picardAndersonAcceleration() const
{
    return trueInAll(m_fields, FieldInfo::PicardAndersonAcceleration);
}

double Block::picardAndersonBeta() const
{
    return largest(m_fields, FieldInfo::PicardAndersonBeta, 0.0);
}

int Block::picardAndersonNumberOfLastVectors() const
{
    return largest(m_fields, FieldInfo::PicardAndersonNumberOfLastVectors, 1);
}

int Block::iterLinearSolverMethod() const
{
    return equalInAll(
        m_fields,
        [](const FieldInfo* f) { return f->value(FieldInfo::LinearSolverIterMethod).toInt(); },
        "(Vosmek::Solvers::IterSolverType) "
        "field->fieldInfo()->value(FieldInfo::LinearSolverIterMethod).toInt() == method",
        0);
}

int Block::iterLinearSolverPreconditionerType() const
{
    return equalInAll(
        m_fields,
        [](const FieldInfo* f) {
            return f->value(FieldInfo::LinearSolverIterPreconditioner).toInt();
        },
        "(Vosmek::Solvers::PreconditionerType) "
        "field->fieldInfo()->value(FieldInfo::LinearSolverIterPreconditioner).toInt() == type",
        0);
}

double Block::iterLinearSolverToleranceAbsolute() const
{
    // The tightest tolerance among the fields is used, and never one above 1.
    return smallest(m_fields, FieldInfo::LinearSolverIterToleranceAbsolute, 1.0);
}

int Block::iterLinearSolverIters() const
{
    return largest(m_fields, FieldInfo::LinearSolverIterIters, 1);
}

LinearityType Block::linearityType() const
{
    int linear = 0, newton = 0, picard = 0;
    for (const Field* field : m_fields) {
        switch (field->fieldInfo()->linearityType()) {
        case LinearityType_Linear:
            linear++;
            break;
        case LinearityType_Newton:
            newton++;
            break;
        case LinearityType_Picard:
            picard++;
            break;
        }
    }
    VOSMEK_ASSERT(linear * newton * picard == 0);
    if (linear)
        return LinearityType_Linear;
    if (newton)
        return LinearityType_Newton;
    if (picard)
        return LinearityType_Picard;
    // Reached when the block has no fields or none of them has a linearity type listed in the
    // switch.
    failedCheck("0", __FILE__, __LINE__);
}

// The conditions are deleted one by one before the set that holds them. Clearing both containers
// afterwards makes a second call harmless, which matters because createBoundaryConditions and the
// destructor both call this.
void Block::deleteBoundaryConditions()
{
    for (Vosmek::Vosmek2D::EssentialBCs* set : m_bcs) {
        for (auto* condition : *set)
            delete condition;
        delete set;
    }
    m_bcs.clear();
    m_exactSolutionFunctions.clear();
}

// Rebuilds everything from scratch, so pointers to earlier conditions or sets are invalid
// afterwards. There is one set per solution component of the block, and a component without
// essential conditions keeps an empty set.
void Block::createBoundaryConditions()
{
    deleteBoundaryConditions();
    for (int i = 0; i < numSolutions(); i++)
        m_bcs.push_back(new Vosmek::Vosmek2D::EssentialBCs());

    const Problem* problem = Zarvo2D::problem();
    for (const Field* field : m_fields) {
        FieldInfo* fieldInfo = field->fieldInfo();
        ProblemID problemId;
        problemId.targetFieldId = fieldInfo->fieldId();
        problemId.analysisTypeTarget = fieldInfo->analysisType();
        problemId.coordinateType = problem->config()->coordinateType();
        problemId.linearityType = fieldInfo->linearityType();

        const QList<Marker*> boundaries = problem->edgeBoundaries(fieldInfo);
        // The loop index becomes the marker name of the condition, so edges without a boundary are
        // skipped inside the loop; filtering the list beforehand would shift the names of the
        // later edges.
        for (int edge = 0; edge < boundaries.count(); edge++) {
            Marker* boundary = boundaries[edge];
            if (!boundary || boundary->isNone())
                continue;
            const QString type = static_cast<const Boundary*>(boundary)->type();
            for (FormInfo form : fieldInfo->boundaryType(type).essential()) {
                ExactSolutionScalarZarvo<double>* function =
                    fieldInfo->plugin()->exactSolution(problemId, &form, fieldInfo->initialMesh());
                // A plugin may return no function for a form; that form then adds no condition.
                if (!function)
                    continue;
                // From here on the shared pointer owns the function, so it must not be deleted by
                // hand, not even when adding the condition fails.
                Vosmek::Vosmek2D::MeshFunctionSharedPtr<double> shared(function);
                function->setMarkerTarget(boundary);
                // Remembers which boundary the function reads, so that it can be updated for a new
                // time without building the conditions again.
                m_exactSolutionFunctions.insert(shared, boundary);
                auto* condition = new Vosmek::Vosmek2D::DefaultEssentialBCNonConst<double>(
                    QString::number(edge).toStdString(), shared);
                // Form indices count from 1 and set indices from 0: for a field at offset 1, a
                // form with i = 2 belongs to set 1 + 2 - 1 = 2.
                const int component = offset(field) + form.i - 1;
                try {
                    m_bcs.at(component)->add_boundary_condition(condition);
                } catch (...) {
                    // The set has not taken the condition over when adding it throws, so
                    // deleteBoundaryConditions would not find it.
                    delete condition;
                    throw;
                }
            }
        }
    }
}

// Brings the existing functions up to the problem's current time. The values are evaluated before
// the marker is set on the function again; boundaries of fields that are not transient keep the
// values they have.
void Block::updateExactSolutionFunctions()
{
    const double time = Zarvo2D::problem()->actualTime();
    for (auto it = m_exactSolutionFunctions.cbegin(); it != m_exactSolutionFunctions.cend(); ++it) {
        Marker* boundary = it.value();
        // The Dirichlet data of a transient field is that of the step's time.
        if (boundary->fieldInfo()->analysisType() == AnalysisType_Transient)
            for (const QString& id : boundary->values().keys())
                boundary->evaluate(id, time);
        if (auto* function = dynamic_cast<ExactSolutionScalarZarvo<double>*>(it.key().get()))
            function->setMarkerTarget(boundary);
    }
}

// Returns a description of all boundary values behind the essential conditions, so that equal
// lists mean equal data, or nullopt as soon as one value depends on time. Without any such
// function the list is empty, which is not the same as nullopt.
std::optional<QStringList> Block::essentialValuesConstantInTime() const
{
    QStringList read;
    for (const Marker* boundary : m_exactSolutionFunctions) {
        const QHash<QString, QSharedPointer<Value>> values = boundary->values();
        QStringList ids = values.keys();
        // The keys of a QHash come in no fixed order; sorting makes lists from separate calls
        // comparable.
        ids.sort();
        for (const QString& id : ids) {
            const Value& value = *values.value(id);
            if (value.isTimeDependent())
                return std::nullopt;
            // Both the text and the number are recorded, as the same expression can evaluate to a
            // different number. 17 significant digits are enough to tell any two doubles apart.
            read << id << value.toString() << QString::number(value.number(), 'g', 17);
        }
    }
    return read;
}

// One norm per solution component, in the order given by `offset`: a field with two H1 components
// followed by one with an L2 component gives H1, H1, L2. Spaces of other types end in the failed
// check.
std::vector<Vosmek::Vosmek2D::NormType> Block::projNormTypes() const
{
    std::vector<Vosmek::Vosmek2D::NormType> norms;
    for (const Field* field : m_fields) {
        const QMap<int, Module::Space> spaces = field->fieldInfo()->spaces();
        // The spaces are keyed by component number starting at 1.
        for (int component = 1; component <= field->fieldInfo()->numberOfSolutions(); component++) {
            switch (spaces.value(component).type) {
            case Vosmek::Vosmek2D::VOSMEK_H1_SPACE:
                norms.push_back(Vosmek::Vosmek2D::NormH1);
                break;
            case Vosmek::Vosmek2D::VOSMEK_L2_SPACE:
            case Vosmek::Vosmek2D::VOSMEK_L2_MARKERWISE_CONST_SPACE:
                norms.push_back(Vosmek::Vosmek2D::NormL2);
                break;
            default:
                failedCheck("0", __FILE__, __LINE__);
            }
        }
    }
    return norms;
}

// Returns a null pointer when the variables of some field cannot be evaluated, so the caller has
// to test the result before using it.
QSharedPointer<ProblemSolver<double>> Block::prepareSolver()
{
    QSharedPointer<ProblemSolver<double>> solver(new ProblemSolver<double>());
    for (Field* field : m_fields)
        if (!field->solveInitVariables())
            return QSharedPointer<ProblemSolver<double>>();
    solver->bindBlock(this);
    return solver;
}
