/*
 * Serves the reading and display of solved fields: it maps mesh elements to materials, fetches
 * solutions from the store, evaluates them at points and feeds them to view filters. A read goes
 * through storedSolutions, which also moves the time-dependent values to the step read, and then
 * through componentsAtPoint. Coupled fields take the same path once coupledSolution has picked the
 * source and its step. FieldViewFilter works element by element instead, gathering the sources'
 * values and handing them to the evaluate of a derived class. The problem, its time functions and
 * the solution store are shared state, so the step read last sets the time of the values.
 */
#include "common/post_processing.h"

#include "common/coefficient_functions.h"
#include "common/integrals.h"
#include "mesh/refmap.h"
#include "parser/polynomial_degree.h"
#include "quadrature/quad.h"
#include "util/global.h"
#include "vosmek2d/coupling.h"
#include "vosmek2d/field.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/module.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/solutionstore.h"
#include "weakform/func.h"

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <cmath>
#include <memory>

namespace Kit
{

int labelOfElementMarker(const FieldInfo& field, int elementMarker)
{
    const Vosmek::Vosmek2D::MeshSharedPtr mesh = field.initialMesh();
    // Without an initial mesh there is no conversion to ask, so the marker counts as outside the
    // field.
    if (!mesh)
        return -1;
    const auto user = mesh->get_element_markers_conversion().get_user_marker(elementMarker);
    if (!user.valid)
        return -1;
    bool isIndex = false;
    const int label = QString::fromStdString(user.marker).toInt(&isIndex);
    // The flag is needed because toInt gives 0 for text that is no number, which would pass for
    // label 0. So "3" gives 3, while "abc" and "-999" both give -1.
    return isIndex && label >= 0 ? label : -1;
}

Marker* materialOfLabel(const FieldInfo& field, int label)
{
    const QList<Marker*> materials = Zarvo2D::problem()->labelMaterials(&field);
    // The list is indexed by label, so the -1 of labelOfElementMarker is turned away here and
    // materialOfElement needs no check of its own.
    if (label < 0 || label >= materials.size())
        return nullptr;
    Marker* material = materials[label];
    return material && !material->isNone() ? material : nullptr;
}

Marker* materialOfElement(const FieldInfo& field, int elementMarker)
{
    return materialOfLabel(field, labelOfElementMarker(field, elementMarker));
}

bool componentsAtPoint(
    const std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>& solutions, double x,
    double y, Vosmek::Vosmek2D::Element* element, ComponentValues& values)
{
    // Sized and zeroed before the search, so old contents never survive. When a later component
    // has no value, the earlier ones are already written and the rest are 0; a caller must not use
    // them after false.
    values.value.assign(solutions.size(), 0.0);
    values.dx.assign(solutions.size(), 0.0);
    values.dy.assign(solutions.size(), 0.0);
    for (std::size_t k = 0; k < solutions.size(); ++k) {
        // The element given is used for the components on its mesh; the others find theirs.
        const Vosmek::Vosmek2D::MeshSharedPtr mesh = solutions[k]->get_mesh();
        // Element ids are only unique within a mesh. The id is first checked against this mesh's
        // range so that the lookup stays in bounds, and then the pointers are compared, since
        // another mesh can hold a different element under the same id. A null hint leaves the
        // search to the grid.
        Vosmek::Vosmek2D::Element* own = element != nullptr &&
                                                 element->id < mesh->get_max_element_id() &&
                                                 mesh->get_element_fast(element->id) == element
                                             ? element
                                             : nullptr;
        const std::unique_ptr<Vosmek::Vosmek2D::Func<double>> point =
            solutions[k]->get_pt_value(x, y, /* use_grid = */ true, own);
        if (!point)
            return false;
        values.value[k] = point->val[0];
        values.dx[k] = point->dx[0];
        values.dy[k] = point->dy[0];
    }
    return true;
}

void evaluateValuesAtStep(FieldInfo* fieldInfo, int timeStep)
{
    Problem* problem = Zarvo2D::problem();
    // The time functions are global to the problem, so moving them to a stored step during a solve
    // would change the values that solve is working with.
    if (problem->isSolving() || fieldInfo->analysisType() != AnalysisType_Transient)
        return;
    Module::updateTimeFunctions(problem->timeStepToTotalTime(timeStep));
}

std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>
storedSolutions(FieldInfo* fieldInfo, int timeStep, int adaptivityStep, SolutionMode solutionType)
{
    SolutionStore* store = Zarvo2D::solutionStore();
    const FieldSolutionID key(fieldInfo, timeStep, adaptivityStep, solutionType);
    // The null test has to come first, as the key is looked up through the same pointer. Callers
    // see one empty result for all three cases.
    if (store == nullptr || !store->contains(key) || !Zarvo2D::problem()->isSolved())
        return {};
    const MultiArray<double> solution = store->multiArray(key);
    // Done only once the key is known to exist, so a failed lookup leaves the time of the values
    // as it was.
    evaluateValuesAtStep(fieldInfo, timeStep);
    return std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>(
        solution.solutions().begin(), solution.solutions().end());
}

void throwPointOutside(const char* context, double x, double y)
{
    throw ZarvoException(
        QCoreApplication::translate(context, "Point [%1, %2] does not lie in any element")
            .arg(x)
            .arg(y));
}

bool storedComponentsAtPoint(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                             SolutionMode solutionType, Vosmek::Vosmek2D::Element* element,
                             double x, double y, const char* context, ComponentValues& values)
{
    const auto solutions = storedSolutions(fieldInfo, timeStep, adaptivityStep, solutionType);
    // Two outcomes are kept apart: nothing stored is an ordinary false, while a stored solution
    // without a value at the point throws.
    if (solutions.empty())
        return false;
    if (!componentsAtPoint(solutions, x, y, element, values))
        throwPointOutside(context, x, y);
    return true;
}

CoupledSolution coupledSolution(const FieldInfo* target, const char* sourceId, int timeStep)
{
    Problem* problem = Zarvo2D::problem();
    if (!problem)
        return {};
    // The first coupling that matches both the target and the source id decides; if its source has
    // no usable solution, the search ends without trying further ones.
    for (CouplingInfo* coupling : problem->couplingInfos()) {
        FieldInfo* source = coupling->sourceField();
        if (coupling->targetField() != target || source->fieldId() != QLatin1String(sourceId))
            continue;
        const int last = Zarvo2D::solutionStore()->lastTimeStep(source, SolutionMode_Normal);
        if (last < 0)
            return {};
        CoupledSolution coupled;
        // Clamped to the steps the source has: with a last step of 3, a request for 7 reads 3 and
        // a request for -1 reads 0.
        coupled.timeStep = std::min(std::max(timeStep, 0), last);
        coupled.adaptivityStep = std::max(Zarvo2D::solutionStore()->lastAdaptiveStep(
                                              source, SolutionMode_Normal, coupled.timeStep),
                                          0);
        coupled.solutions =
            storedSolutions(source, coupled.timeStep, coupled.adaptivityStep, SolutionMode_Normal);
        if (coupled.solutions.empty())
            return {};
        // Set last, after the solutions are known to be there, so a non-null source is the only
        // test callers need.
        coupled.source = source;
        return coupled;
    }
    return {};
}

std::optional<double> coupledVariableAtPoint(const FieldInfo* target, const char* sourceId,
                                             const char* variable, int timeStep, const Point& point)
{
    const CoupledSolution coupled = coupledSolution(target, sourceId, timeStep);
    if (!coupled.source || !coupled.source->plugin())
        return std::nullopt;
    std::unique_ptr<LocalValue> values;
    try {
        // The unique_ptr takes over the returned object. Only ZarvoException is turned into "no
        // value"; other exceptions reach the caller.
        values.reset(coupled.source->plugin()->localValue(
            coupled.source, coupled.timeStep, coupled.adaptivityStep, SolutionMode_Normal, point));
    } catch (const ZarvoException&) {
        // The point lies outside the source's mesh.
        return std::nullopt;
    }
    if (!values)
        return std::nullopt;
    const QMap<QString, LocalPointValue> map = values->values();
    const auto found = map.constFind(QLatin1String(variable));
    // A variable the source does not list at this point is reported as absent, not as 0, so the
    // caller can tell the two apart.
    if (found == map.constEnd())
        return std::nullopt;
    // A scalar variable has no vector part, a vector variable no scalar.
    return found->scalar + std::hypot(found->vector.x, found->vector.y);
}

Vosmek::Vosmek2D::MeshFunctionSharedPtr<double> coupledVariableFilter(const FieldInfo* target,
                                                                      const char* sourceId,
                                                                      const char* variable,
                                                                      int timeStep)
{
    const CoupledSolution coupled = coupledSolution(target, sourceId, timeStep);
    if (!coupled.source || !coupled.source->plugin())
        return {};
    return coupled.source->plugin()->filter(
        coupled.source, coupled.timeStep, coupled.adaptivityStep, SolutionMode_Normal,
        coupled.solutions, QLatin1String(variable), PhysicFieldVariableComp_Scalar);
}

bool readsPoints(const Value& value)
{
    // A value that also has a data table is left out in a nonlinear problem. In a linear one, or
    // with no problem at hand, the table makes no difference and the coordinates alone decide.
    return value.isCoordinateDependent() &&
           !(value.hasTable() && Zarvo2D::problem() && Zarvo2D::problem()->isNonlinear());
}

int coordinateDegree(const Value& value)
{
    // Both pairs of names: a planar problem binds no r or z at the points (and an axisymmetric
    // one no x or y), so a name of the other pair is a number of the script, which at worst
    // counts a degree too many.
    static const QStringList coordinates{"x", "y", "r", "z"};
    return polynomialDegree(value.text(), coordinates);
}

// Stops at the first label whose number is exactly 0 and names it in the message. Labels without a
// value are passed over, so a field that covers only some labels is accepted.
void refuseZero(const LabelValues& values, const char* name)
{
    for (int label = 0; label < values.size(); ++label) {
        const Value* value = values.at(label);
        // An expression in the coordinates has its number at the origin only.
        if (value && !value->isCoordinateDependent() && value->number() == 0.0)
            throw ZarvoException(
                QCoreApplication::translate("Kit", "The %1 of label %2 is 0: the field cannot be "
                                                   "solved with it.")
                    .arg(QCoreApplication::translate("Kit", name))
                    .arg(label));
    }
}

namespace
{

// The first list is taken by value and extended, so the caller's own vector stays unchanged. The
// order matters: FieldViewFilter tells the two groups apart by position alone.
std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>
joined(std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> first,
       const std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

} // namespace

FieldViewFilter::FieldViewFilter(
    const FieldInfo* fieldInfo,
    const std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>& solutions,
    const std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>& coupled)
    : Vosmek::Vosmek2D::Filter<double>(joined(solutions, coupled)), m_fieldInfo(fieldInfo),
      m_pointNumbers(*fieldInfo), m_ownSources(static_cast<int>(solutions.size()))
{
}

bool FieldViewFilter::coversActiveElement() const
{
    // There may be no active element yet, so it is tested before its marker is read.
    return this->element && materialOfElement(*m_fieldInfo, this->element->marker);
}

// Collects pointers to the sources' tables for this order, then lets evaluate write the variable
// straight into the filter's own value table.
void FieldViewFilter::precalculate(int order, int mask)
{
    using namespace Vosmek::Vosmek2D;
    ElementPoints points;
    points.count = this->get_quad_2d()->get_num_points(order, this->mode);
    for (int k = 0; k < m_ownSources; ++k) {
        // The order must be set before the tables are fetched, since the pointers taken below
        // refer to the tables of the order set last.
        this->sources[k]->set_quad_order(order, V2D_VAL_0 | V2D_DX_0 | V2D_DY_0);
        points.value.push_back(this->sources[k]->get_fn_values());
        points.dx.push_back(this->sources[k]->get_dx_values());
        points.dy.push_back(this->sources[k]->get_dy_values());
    }
    // A coupled filter offers values only, and has them only where its field has a material.
    for (int k = m_ownSources; k < this->source_count; ++k) {
        const auto* coupled = dynamic_cast<const FieldViewFilter*>(this->sources[k].get());
        // The null entry keeps points.coupled aligned with the coupled sources, so index 0 stays
        // the first one even where it has no material. A source that is not a FieldViewFilter
        // cannot be asked and is read as it is.
        if (coupled && !coupled->coversActiveElement()) {
            points.coupled.push_back(nullptr);
            continue;
        }
        this->sources[k]->set_quad_order(order, V2D_VAL_0);
        points.coupled.push_back(this->sources[k]->get_fn_values());
    }
    RefMap* map = this->get_refmap();
    points.x = map->get_phys_x(order);
    points.y = map->get_phys_y(order);
    points.elementMarker = this->element->marker;
    points.material = materialOfElement(*m_fieldInfo, points.elementMarker);

    double* result = this->values[0][0];
    // Without a material evaluate is not called, so implementations can rely on points.material.
    // The fill also overwrites whatever evaluate wrote before it returned false.
    if (!points.material || !evaluate(points, result))
        std::fill(result, result + points.count, 0.0);
    Filter<double>::precalculate(order, mask);
}

std::unique_ptr<Vosmek::Vosmek2D::Func<double>>
FieldViewFilter::get_pt_value(double, double, bool, Vosmek::Vosmek2D::Element*)
{
    // componentsAtPoint takes this null as a point without a value, so a view filter cannot serve
    // as one of its solutions.
    return nullptr;
}

// Keeps the order of the sources, so a clone built from these and cloneCoupled has the same split
// between own and coupled ones.
std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> FieldViewFilter::cloneSources() const
{
    std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> copies;
    for (int k = 0; k < m_ownSources; ++k)
        copies.emplace_back(this->sources[k]->clone());
    return copies;
}

std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> FieldViewFilter::cloneCoupled() const
{
    std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> copies;
    for (int k = m_ownSources; k < this->source_count; ++k)
        copies.emplace_back(this->sources[k]->clone());
    return copies;
}

// The former state is read before the flag is raised. Nested guards therefore work: the inner one
// restores true, and only the outer one restores false.
PostprocessingGuard::PostprocessingGuard(Problem* problem)
    : m_problem(problem), m_wasRunning(problem->isPostprocessingRunning())
{
    m_problem->setIsPostprocessingRunning(true);
}

PostprocessingGuard::~PostprocessingGuard()
{
    m_problem->setIsPostprocessingRunning(m_wasRunning);
}

} // namespace Kit
