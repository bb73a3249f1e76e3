// The range of the total head that a Richards field's data keep its solution in, and the refusal
// of a time step whose head leaves it.
#include "richards/richards_bounds.h"

#include "mesh/mesh.h"
#include "mesh/refmap.h"
#include "richards/richards_extfunction.h"
#include "util/global.h"
#include "value.h"
#include "views/linearizer_point_set.h"
#include "vosmek2d/field.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/problem.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace Richards
{

using namespace Vosmek::Vosmek2D;

namespace
{

/// The boundary of the field on an edge of its initial mesh, or null.
const Boundary* edgeBoundary(const Mesh& mesh, const Node* edge, const QList<Marker*>& boundaries)
{
    // The mesh keeps its own marker number; the user marker it converts to is text holding the
    // boundary's index in the list.
    const auto user = mesh.get_boundary_markers_conversion().get_user_marker(edge->marker);
    bool isIndex = false;
    // Text that is not a number leaves isIndex false, and QList::value gives null for an index out
    // of range, so both end as no boundary.
    const int index = user.valid ? QString::fromStdString(user.marker).toInt(&isIndex) : -1;
    const auto* boundary =
        dynamic_cast<const Boundary*>(isIndex ? boundaries.value(index, nullptr) : nullptr);
    return boundary && !boundary->isNone() ? boundary : nullptr;
}

} // namespace

namespace
{

/// The lowest and highest total head of the field's data at the time, and whether a
/// Darcy-velocity boundary lets water in or draws it out.
struct DataValues {
    // Starts as an inverted range, so the first value taken sets both ends and empty() is true
    // until then.
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    bool inflow = false;
    bool outflow = false;

    bool empty() const { return !(low <= high); }
    void take(double totalHead)
    {
        low = std::min(low, totalHead);
        high = std::max(high, totalHead);
    }
};

DataValues dataValues(const FieldInfo& field, double time)
{
    DataValues data;
    const MeshSharedPtr mesh = field.initialMesh();
    if (!mesh)
        return data;
    // A steady field has no initial head.
    const bool transient = field.analysisType() == AnalysisType_Transient;
    const double initial = field.value(FieldInfo::TransientInitialCondition).toDouble();
    const QList<Marker*> boundaries = Zarvo2D::problem()->edgeBoundaries(&field);

    // The ids also cover unused slots and refined parents, which the check below passes over.
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        Element* element = mesh->get_element_fast(id);
        if (!element->used || !element->active)
            continue;
        const int vertices = static_cast<int>(element->nvert);
        // The initial pressure head is one number, so the total head varies with y alone and is
        // taken at the vertices: -10 m over heights 0 to 2 gives -10 to -8.
        if (transient)
            for (int k = 0; k < vertices; k++)
                data.take(initial + element->vn[k]->y);
        for (int edge = 0; edge < vertices; edge++) {
            const Node* node = element->en[edge];
            if (!node->bnd || node->elem[1] != nullptr)
                continue;
            const Boundary* boundary = edgeBoundary(*mesh, node, boundaries);
            if (!boundary)
                continue;
            const Vosmek::Vosmek2D::Node* a = element->vn[edge];
            const Vosmek::Vosmek2D::Node* b = element->vn[(edge + 1) % vertices];
            const Point points[3] = {Point(a->x, a->y), Point(b->x, b->y),
                                     Point(0.5 * (a->x + b->x), 0.5 * (a->y + b->y))};
            if (boundary->type() == b_pressure_head) {
                const Value* head = boundary->valueNakedPtr(b_pressure_head);
                for (const Point& p : points)
                    data.take(head->numberAtTimeAndPoint(time, p) + p.y);
            } else if (boundary->type() == b_darcy_velocity) {
                const Value* flux = boundary->valueNakedPtr(b_darcy_velocity);
                for (const Point& p : points) {
                    const double q = flux->numberAtTimeAndPoint(time, p);
                    // A negative velocity is water entering, a positive one water leaving; 0 sets
                    // neither flag. One sample is enough, and the field's boundaries together may
                    // set both.
                    data.inflow = data.inflow || q < 0.0;
                    data.outflow = data.outflow || q > 0.0;
                }
            }
        }
    }
    return data;
}

} // namespace

TotalHeadRange dataRange(const FieldInfo& field, double time)
{
    const DataValues data = dataValues(field, time);
    TotalHeadRange range;
    // No data leaves both ends infinite, which stepRefusal accepts without looking at the
    // solution.
    if (data.empty())
        return range;
    // Outflow can pull the head below the data, inflow can push it above. With data from -10 to -8
    // and inflow alone, the range is -10 to infinity.
    if (!data.outflow)
        range.low = data.low;
    if (!data.inflow)
        range.high = data.high;
    return range;
}

QString stepRefusal(const FieldInfo& field, const MeshFunctionSharedPtr<double>& head, double time)
{
    const TotalHeadRange range = dataRange(field, time);
    if (std::isinf(range.low) && std::isinf(range.high))
        return QString();
    // A data range of zero width (a column at rest) allows the round-off of the solve.
    const double width =
        std::isinf(range.low) || std::isinf(range.high) ? 0.0 : range.high - range.low;
    // For -10 to -8 the width is 2 and the margin 1. At zero width, or with one end infinite, only
    // the second term counts: 1e-9 times the larger finite magnitude, and at least 1e-9.
    const double margin = std::max(
        range_margin * width, 1e-9 * std::max({1.0, std::abs(range.low) * !std::isinf(range.low),
                                               std::abs(range.high) * !std::isinf(range.high)}));

    MeshSharedPtr mesh = head->get_mesh();
    const Quad2D* remembered = head->get_quad_2d();
    // The solution and the reference map must use the same points, so that values[k], x[k] and
    // y[k] belong together. The solution's earlier table is remembered because the caller shares
    // this object.
    head->set_quad_2d(&Views::linearizer_point_set);
    RefMap map;
    map.set_quad_2d(&Views::linearizer_point_set);
    double worst = 0.0;
    double worstHead = 0.0;
    Point worstPoint;
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        Element* element = mesh->get_element_fast(id);
        if (!element || !element->used || !element->active)
            continue;
        head->set_active_element(element);
        map.set_active_element(element);
        // The vertices (table 0), then the edge midpoints and inner points (table 1).
        for (int order = 0; order <= 1; order++) {
            head->set_quad_order(order, V2D_VAL_0);
            const double* values = head->get_fn_values();
            const double* x = map.get_phys_x(order);
            const double* y = map.get_phys_y(order);
            const int count =
                Views::linearizer_point_set.get_num_points(order, element->get_mode());
            for (int k = 0; k < count; k++) {
                const double totalHead = values[k] + y[k];
                // Positive outside the range, negative inside; an infinite end never wins the
                // maximum. A head that is not finite counts as infinitely far, since NaN would
                // fail the comparison below. With -10 to -8, a total head of -6.5 is 1.5 beyond.
                const double beyond = !std::isfinite(totalHead)
                                          ? std::numeric_limits<double>::infinity()
                                          : std::max(range.low - totalHead, totalHead - range.high);
                if (beyond > margin && beyond > worst) {
                    worst = beyond;
                    worstHead = values[k];
                    worstPoint = Point(x[k], y[k]);
                }
            }
        }
    }
    // Values cached at the linearizer's points must go before the earlier table is put back.
    head->invalidate_values();
    if (remembered)
        head->set_quad_2d(remembered);
    // worst leaves 0 only past the margin, which is itself positive, so 0 means the head is
    // accepted.
    if (!(worst > 0.0))
        return QString();
    // The placeholders are filled in ascending number, so the arguments must keep this order. The
    // first is the pressure head h, not the total head compared above.
    return QCoreApplication::translate(
               "RichardsInterface",
               "the pressure head %1 m at (%2, %3) puts the total head (h + y) out of the range "
               "%4 to %5 m that the initial and boundary values keep it in")
        .arg(worstHead, 0, 'g', 6)
        .arg(worstPoint.x, 0, 'g', 6)
        .arg(worstPoint.y, 0, 'g', 6)
        .arg(range.low, 0, 'g', 6)
        .arg(range.high, 0, 'g', 6);
}

} // namespace Richards
