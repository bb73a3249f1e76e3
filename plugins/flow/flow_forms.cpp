// The class table itself is generated with the classes (flow_classes.cpp); here the checks a solve
// makes before assembly (the order, the balance of the prescribed velocities, the note on Stokes
// flow), and whether the boundaries leave the pressure's level free.
#include "flow/flow_forms.h"

#include "flow/flow_extfunction.h"
#include "mesh/mesh.h"
#include "mesh/refmap.h"
#include "quadrature/quad.h"
#include "scenelabel.h"
#include "util/global.h"
#include "util/log.h"
#include "value.h"
#include "vosmek2d/field.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace Flow
{

namespace
{

/// Below this share of its length an edge's extent in x is round-off: the edge is vertical.
constexpr double vertical_tolerance = 1e-9;

/// Whether an outer edge of the mesh with this boundary leaves the pressure's level free: one that
/// prescribes both velocities, or a symmetry line x = const (its natural condition holds no
/// pressure). An outlet, a pressure, no condition at all, or a symmetry edge in another direction
/// fixes it.
bool leavesPressureFree(const Marker* boundary, const Vosmek::Vosmek2D::Node& a,
                        const Vosmek::Vosmek2D::Node& b)
{
    const auto* kind = dynamic_cast<const Boundary*>(boundary);
    if (!kind || boundary->isNone())
        return false;
    if (kind->type() == "flow_velocity")
        return true;
    if (kind->type() != "flow_symmetry")
        return false;
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    return std::abs(b.x - a.x) <= vertical_tolerance * length;
}

} // namespace

void refuseOrderBelowTaylorHood(const FieldInfo& field)
{
    int order = field.value(FieldInfo::SpacePolynomialOrder).toInt();
    const QList<SceneLabel*> labels = Zarvo2D::problem()->sceneLabels();
    const QList<Marker*> materials = Zarvo2D::problem()->labelMaterials(&field);
    for (int index = 0; index < labels.count(); index++) {
        const Marker* material = materials.value(index, nullptr);
        if (material && !material->isNone())
            order = std::min(order, field.labelPolynomialOrder(labels[index]));
    }
    if (order < 2)
        throw ZarvoException(QCoreApplication::translate(
                                 "FlowInterface",
                                 "The flow field's polynomial order is %1: Taylor-Hood elements "
                                 "take the pressure one order below the velocity and need an "
                                 "order of at least 2.")
                                 .arg(order));
}

BoundaryOutflow prescribedOutflow(const FieldInfo& field)
{
    using namespace Vosmek::Vosmek2D;
    BoundaryOutflow outflow;
    const MeshSharedPtr mesh = field.initialMesh();
    if (!mesh)
        return outflow;
    const bool axisymmetric =
        Zarvo2D::problem()->config()->coordinateType() == CoordinateType_Axisymmetric;
    const QList<Marker*> boundaries = Zarvo2D::problem()->edgeBoundaries(&field);
    // Exact for a velocity of the order of the elements on edges of a low curvature.
    constexpr int edge_order = 20;
    RefMap map;
    map.set_quad_2d(&g_quad_2d_std);
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        Element* element = mesh->get_element_fast(id);
        if (!element->used || !element->active)
            continue;
        for (int edge = 0; edge < static_cast<int>(element->nvert); edge++) {
            const Node* node = element->en[edge];
            if (!node->bnd || node->elem[1] != nullptr)
                continue;
            const auto user = mesh->get_boundary_markers_conversion().get_user_marker(node->marker);
            bool isIndex = false;
            const int index = user.valid ? QString::fromStdString(user.marker).toInt(&isIndex) : -1;
            const auto* boundary =
                dynamic_cast<const Boundary*>(isIndex ? boundaries.value(index, nullptr) : nullptr);
            if (!boundary || boundary->isNone() || boundary->type() != "flow_velocity")
                continue;
            const Value* vx = boundary->valueNakedPtr(b_velocity_x);
            const Value* vy = boundary->valueNakedPtr(b_velocity_y);
            map.set_active_element(element);
            const int mode = element->get_mode();
            const int points = g_quad_2d_std.get_edge_points(edge, edge_order, mode);
            const double3* pt = g_quad_2d_std.get_points(points, mode);
            const double* x = map.get_phys_x(points);
            const double* y = map.get_phys_y(points);
            const double3* tangent = map.get_tangent(edge, points);
            for (int k = 0; k < g_quad_2d_std.get_num_points(points, mode); k++) {
                const Point at(x[k], y[k]);
                // Elements run counter-clockwise: the outer normal is the tangent turned
                // clockwise.
                const double flux =
                    vx->numberAtPoint(at) * tangent[k][1] - vy->numberAtPoint(at) * tangent[k][0];
                // The edge tables' weights sum to 2 over the reference edge: half the weight
                // times the length factor is the edge's length element, as the engine's edge
                // integrals take it.
                const double weight =
                    0.5 * pt[k][2] * tangent[k][2] * (axisymmetric ? 2 * M_PI * x[k] : 1.0);
                outflow.net += weight * flux;
                outflow.gross += weight * std::abs(flux);
            }
        }
    }
    return outflow;
}

void refuseMassImbalance(const FieldInfo& field)
{
    if (!pressureLevelIsFree(field))
        return;
    // Below this share of the flow through the edges an imbalance is the round-off of the
    // quadrature and of velocities typed with a few digits.
    constexpr double balance_tolerance = 1e-6;
    const BoundaryOutflow outflow = prescribedOutflow(field);
    if (std::abs(outflow.net) <= balance_tolerance * outflow.gross)
        return;
    throw ZarvoSolverException(
        QCoreApplication::translate(
            "FlowInterface",
            "The velocities prescribed on the edges of the flow field let %1 m%2/s more fluid "
            "%3 than %4 (the integral of v.n over the boundary; %5 m%2/s pass through it): no "
            "incompressible flow meets them. Give the fluid an Outlet or a Pressure boundary, "
            "or velocities whose inflow and outflow balance.")
            .arg(std::abs(outflow.net), 0, 'g', 6)
            .arg(Zarvo2D::problem()->config()->coordinateType() == CoordinateType_Axisymmetric
                     ? QStringLiteral("3")
                     : QStringLiteral("2"))
            .arg(outflow.net > 0 ? QStringLiteral("out") : QStringLiteral("in"))
            .arg(outflow.net > 0 ? QStringLiteral("in") : QStringLiteral("out"))
            .arg(outflow.gross / 2, 0, 'g', 6));
}

void noteStokesFlow(const FieldInfo& field)
{
    if (field.analysisType() != AnalysisType_SteadyState ||
        field.linearityType() != LinearityType_Linear)
        return;
    for (const Marker* material : Zarvo2D::problem()->labelMaterials(&field)) {
        if (!material || material->isNone())
            continue;
        const Value* density = material->valueNakedPtr(q_density);
        if (density && density->number() != 0.0) {
            Zarvo2D::log()->printWarning(
                QCoreApplication::translate("FlowInterface", "Solver"),
                QCoreApplication::translate(
                    "FlowInterface",
                    "The flow field is solved as Stokes flow (linear solver): the inertia "
                    "rho (v.grad) v is left out, right for slow flow only. Newton's method or "
                    "Picard's iteration solve the Navier-Stokes equations."));
            return;
        }
    }
}

bool pressureLevelIsFree(const FieldInfo& field)
{
    const Vosmek::Vosmek2D::MeshSharedPtr mesh = field.initialMesh();
    if (!mesh)
        return false;
    const QList<Marker*> boundaries = Zarvo2D::problem()->edgeBoundaries(&field);
    bool outerEdge = false;
    for (int id = 0; id < mesh->get_max_node_id(); ++id) {
        const Vosmek::Vosmek2D::Node* node = mesh->get_node(id);
        if (!node->used || node->type != Vosmek::Vosmek2D::VOSMEK_TYPE_EDGE || !node->bnd ||
            node->elem[1] != nullptr)
            continue;
        outerEdge = true;
        const auto user = mesh->get_boundary_markers_conversion().get_user_marker(node->marker);
        bool isIndex = false;
        const int edge = user.valid ? QString::fromStdString(user.marker).toInt(&isIndex) : -1;
        const Marker* boundary = isIndex ? boundaries.value(edge, nullptr) : nullptr;
        if (!leavesPressureFree(boundary, *mesh->get_node(node->p1), *mesh->get_node(node->p2)))
            return false;
    }
    return outerEdge;
}

} // namespace Flow
