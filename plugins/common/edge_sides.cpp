#include "common/edge_sides.h"

#include "common/post_processing.h"
#include "mesh/element.h"
#include "sceneedge.h"
#include "scenenode.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"

#include <QString>
#include <map>

namespace Kit
{

namespace
{

/// The scene edge of an internal boundary marker of the mesh; null for none.
const SceneEdge* sceneEdgeOf(const Vosmek::Vosmek2D::Mesh& mesh, int edgeMarker)
{
    const QList<SceneEdge*> edges = Zarvo2D::problem()->sceneEdges();
    const auto user = mesh.get_boundary_markers_conversion().get_user_marker(edgeMarker);
    bool isIndex = false;
    const int index = user.valid ? QString::fromStdString(user.marker).toInt(&isIndex) : -1;
    return isIndex && index >= 0 && index < edges.size() ? edges[index] : nullptr;
}

/// The right-hand normal of a scene edge's chord (not normalised).
void rightNormal(const SceneEdge& edge, double& nx, double& ny)
{
    const Point start = edge.nodeStart()->point();
    const Point end = edge.nodeEnd()->point();
    nx = end.y - start.y;
    ny = start.x - end.x;
}

} // namespace

double edgeOrientation(const FieldInfo& field, const Vosmek::Vosmek2D::Geom<double>& e, int point)
{
    const Vosmek::Vosmek2D::MeshSharedPtr mesh = field.initialMesh();
    const SceneEdge* edge = mesh ? sceneEdgeOf(*mesh, e.edge_marker) : nullptr;
    if (!edge)
        return 1.0;
    double nx, ny;
    rightNormal(*edge, nx, ny);
    // The side's outer normal is (ty, -tx).
    return nx * e.ty[point] - ny * e.tx[point] >= 0.0 ? 1.0 : -1.0;
}

EdgeSides::EdgeSides(const FieldInfo& field, const Vosmek::Vosmek2D::MeshSharedPtr& mesh,
                     const SelectedEdges& edges,
                     const std::function<bool(const Marker* material)>& freeSpace)
    : m_field(&field)
{
    m_names = edges.inner;
    m_names.insert(m_names.end(), edges.outer.begin(), edges.outer.end());
    for (const std::string& name : edges.inner) {
        const auto marker = mesh->get_boundary_markers_conversion().get_internal_marker(name);
        if (marker.valid)
            m_inner.insert(marker.marker);
    }
    if (!freeSpace || m_inner.empty())
        return;

    // Free space to the left and to the right of each inner edge, from the elements along it (an
    // element lies to the left of its own edges, which run counter-clockwise).
    struct Sides {
        bool left = false;
        bool right = false;
    };
    std::map<int, Sides> sides;
    for (int id = 0; id < mesh->get_max_element_id(); ++id) {
        const Vosmek::Vosmek2D::Element* e = mesh->get_element_fast(id);
        if (e == nullptr || !e->used || !e->active)
            continue;
        for (unsigned j = 0; j < e->nvert; ++j) {
            const int marker = e->en[j]->marker;
            if (e->en[j]->bnd || m_inner.count(marker) == 0)
                continue;
            const SceneEdge* edge = sceneEdgeOf(*mesh, marker);
            if (!edge || !freeSpace(materialOfElement(field, e->marker)))
                continue;
            const auto* a = e->vn[j];
            const auto* b = e->vn[e->next_vert(static_cast<int>(j))];
            double nx, ny;
            rightNormal(*edge, nx, ny);
            // Along the edge's direction (-ny, nx) the element lies to the left.
            const bool left = (b->x - a->x) * -ny + (b->y - a->y) * nx > 0.0;
            (left ? sides[marker].left : sides[marker].right) = true;
        }
    }
    for (const auto& [marker, side] : sides)
        if (side.left && side.right)
            m_bothFree.insert(marker);
}

} // namespace Kit
