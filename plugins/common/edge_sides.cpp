/*
 * Relates scene edges to the mesh elements beside them, to fix the sign of an edge's normal and to
 * find where free space lies. Mesh markers lead to scene edges through the mesh's marker
 * conversion, and an edge's direction from start node to end node then defines its left and right.
 * The constructor collects the inner edges with free space on both sides; the warning function
 * makes its own scan to judge whether a selection closes and touches free space.
 */
#include "common/edge_sides.h"

#include "common/post_processing.h"
#include "mesh/element.h"
#include "sceneedge.h"
#include "scenenode.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <map>
#include <set>
#include <string>

namespace Kit
{

namespace
{

/// The scene edge of an internal boundary marker of the mesh; null for none.
const SceneEdge* sceneEdgeOf(const Vosmek::Vosmek2D::Mesh& mesh, int edgeMarker)
{
    const QList<SceneEdge*> edges = Zarvo2D::problem()->sceneEdges();
    // The user marker is the edge's index as text, so "12" means edges[12]. The flag is needed
    // because toInt gives 0 for text that is no number, which would otherwise pass for the first
    // edge.
    const auto user = mesh.get_boundary_markers_conversion().get_user_marker(edgeMarker);
    bool isIndex = false;
    const int index = user.valid ? QString::fromStdString(user.marker).toInt(&isIndex) : -1;
    return isIndex && index >= 0 && index < edges.size() ? edges[index] : nullptr;
}

/// The right-hand normal of a scene edge's chord (not normalised).
void rightNormal(const SceneEdge& edge, double& nx, double& ny)
{
    // A chord from (0, 0) to (2, 0) gives (0, -2), which points to the right of the direction of
    // travel. Callers use only the sign of products with it, so its length does not matter.
    const Point start = edge.nodeStart()->point();
    const Point end = edge.nodeEnd()->point();
    nx = end.y - start.y;
    ny = start.x - end.x;
}

} // namespace

// Returns 1 where the element's outer normal agrees with the edge's right-hand normal, else -1.
// For the chord (0, 0) to (2, 0), an element above has the tangent (1, 0) and gives 2, hence 1;
// one below has (-1, 0) and gives -2, hence -1. Without a mesh or a scene edge the result is 1.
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
    // All selected names are kept, inner ones first, but only inner names that the mesh knows get
    // a marker in m_inner.
    m_names = edges.inner;
    m_names.insert(m_names.end(), edges.outer.begin(), edges.outer.end());
    for (const std::string& name : edges.inner) {
        const auto marker = mesh->get_boundary_markers_conversion().get_internal_marker(name);
        if (marker.valid)
            m_inner.insert(marker.marker);
    }
    // Leaving here keeps m_bothFree empty, and saves the scan over the elements.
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
        // Ids can have gaps, and only active elements count.
        if (e == nullptr || !e->used || !e->active)
            continue;
        for (unsigned j = 0; j < e->nvert; ++j) {
            const int marker = e->en[j]->marker;
            // A side on the mesh boundary has an element on one side only, so it could not end up
            // free on both.
            if (e->en[j]->bnd || m_inner.count(marker) == 0)
                continue;
            const SceneEdge* edge = sceneEdgeOf(*mesh, marker);
            if (!edge || !freeSpace(materialOfElement(field, e->marker)))
                continue;
            // next_vert wraps from the last vertex to the first, so a to b follows the element's
            // own direction. With the chord (0, 0) to (2, 0) and a side running (1, 0), the
            // product below is 2, which means left.
            const auto* a = e->vn[j];
            const auto* b = e->vn[e->next_vert(static_cast<int>(j))];
            double nx, ny;
            rightNormal(*edge, nx, ny);
            // Along the edge's direction (-ny, nx) the element lies to the left.
            const bool left = (b->x - a->x) * -ny + (b->y - a->y) * nx > 0.0;
            (left ? sides[marker].left : sides[marker].right) = true;
        }
    }
    // One free element on each side is enough for the marker to count; the other elements along
    // the edge need not be free.
    for (const auto& [marker, side] : sides)
        if (side.left && side.right)
            m_bothFree.insert(marker);
}

QString stressContourWarning(const FieldInfo& field, const Vosmek::Vosmek2D::MeshSharedPtr& mesh,
                             const SelectedEdges& edges,
                             const std::function<bool(const Marker* material)>& freeSpace)
{
    std::vector<std::string> names = edges.inner;
    names.insert(names.end(), edges.outer.begin(), edges.outer.end());
    if (names.empty() || !freeSpace)
        return QString();

    // The ends of the selected scene edges: a closed outline meets every node an even number of
    // times.
    const QList<SceneEdge*> sceneEdges = Zarvo2D::problem()->sceneEdges();
    // Nodes are told apart by address. Three edges of a triangle give each node 2, while two edges
    // in a row give 1, 2, 1 and so two open ends.
    std::map<const SceneNode*, int> ends;
    std::map<int, int> indexOfMarker;
    for (const std::string& name : names) {
        // Names have to start with a number here, since stoi throws for other text; an index
        // outside the scene is passed over.
        const int index = std::stoi(name);
        if (index < 0 || index >= sceneEdges.size())
            continue;
        ends[sceneEdges[index]->nodeStart()]++;
        ends[sceneEdges[index]->nodeEnd()]++;
        // An edge the mesh does not know still counts towards closing the outline, but is left out
        // of the free space test.
        const auto marker = mesh->get_boundary_markers_conversion().get_internal_marker(name);
        if (marker.valid)
            indexOfMarker[marker.marker] = index;
    }
    QStringList open;
    for (const auto& [node, count] : ends)
        if (count % 2 != 0)
            open << QString("[%1, %2]").arg(node->point().x).arg(node->point().y);

    // The selected edges with free space on a side.
    std::set<int> free;
    // Unlike the constructor's scan, this one takes boundary sides too, because outer edges are
    // among the names, and free space on either side is enough.
    for (int id = 0; id < mesh->get_max_element_id(); ++id) {
        const Vosmek::Vosmek2D::Element* e = mesh->get_element_fast(id);
        if (e == nullptr || !e->used || !e->active)
            continue;
        for (unsigned j = 0; j < e->nvert; ++j) {
            const auto found = indexOfMarker.find(e->en[j]->marker);
            if (found != indexOfMarker.end() && freeSpace(materialOfElement(field, e->marker)))
                free.insert(found->second);
        }
    }
    QStringList confined;
    for (const auto& [marker, index] : indexOfMarker) {
        (void)marker;
        if (free.count(index) == 0)
            confined << QString::number(index);
    }

    // Each finding adds one clause, and both can apply; they are joined into the single place the
    // message leaves for them. No finding means an empty string, so callers can test for that.
    QStringList reasons;
    if (!open.isEmpty())
        reasons << QCoreApplication::translate("EdgeSides", "they do not close (open ends at %1)")
                       .arg(open.join(", "));
    if (!confined.isEmpty())
        reasons << QCoreApplication::translate("EdgeSides",
                                               "the edges %1 have free space on neither side")
                       .arg(confined.join(", "));
    if (reasons.isEmpty())
        return QString();
    return QCoreApplication::translate(
               "EdgeSides",
               "The Maxwell force of the selected edges is the force on a body only where they "
               "close around it with free space on their outer side, but %1. Select the whole "
               "outline of the body in free space, or a closed loop in free space around it; for "
               "a body that touches an electrode take the change of the energy as it moves (see "
               "the help of the field).")
        .arg(reasons.join(QCoreApplication::translate("EdgeSides", ", and ")));
}

} // namespace Kit
