// The class table itself is generated with the classes (flow_classes.cpp); here the check of the
// order that the viscosity function makes before assembly, and whether the boundaries leave the
// pressure's level free.
#include "flow/flow_forms.h"

#include "flow/flow_extfunction.h"
#include "mesh/mesh.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/problem.h"

#include <QCoreApplication>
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
    const int order = field.value(FieldInfo::SpacePolynomialOrder).toInt();
    if (order < 2)
        throw ZarvoException(QCoreApplication::translate(
                                 "FlowInterface",
                                 "The flow field's polynomial order is %1: Taylor-Hood elements "
                                 "take the pressure one order below the velocity and need an "
                                 "order of at least 2.")
                                 .arg(order));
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
