/*
 * Adds quadrature sums for volumes, cross-sections, lengths and surfaces, and picks the scene's
 * labels and edges that a mesh knows. The sums share one factor that turns a plane measure into a
 * revolved one in axisymmetric problems. Labels and edges are matched to mesh markers by their
 * list index written as text, so the lists must keep the order the mesh was built with.
 */
#include "common/integrals.h"

#include "common/physical_constants.h"
#include "scenebasic.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "util/global.h"
#include "value.h"
#include "vosmek2d/field.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <set>

namespace Kit
{

// Gives null for a null material, so callers must test the result.
const Value* valueOf(const Marker* material, const QString& id)
{
    return material == nullptr ? nullptr : material->values().value(id).data();
}

namespace
{

/// 2 pi r about an axis, 1 in the plane.
double revolution(double r)
{
    return Zarvo2D::problem()->config()->coordinateType() == CoordinateType_Axisymmetric
               ? two_pi * r
               : 1.0;
}

} // namespace

// Adds to `result` without clearing it, so one array can gather many elements. Axisymmetric, x = 2
// and wt = 0.5 add 2 pi to result[0] and 0.5 to result[1].
void addVolumeAndCrossSection(int n, const double* wt, const double* x, double* result)
{
    for (int i = 0; i < n; i++) {
        result[0] += revolution(x[i]) * wt[i];
        result[1] += wt[i];
    }
}

// Here the plain measure comes first and the revolved one second, the reverse of
// addVolumeAndCrossSection.
void addLengthAndSurface(int n, const double* wt, const double* x, double side, double* result)
{
    for (int i = 0; i < n; i++) {
        result[0] += wt[i] * side;
        result[1] += revolution(x[i]) * wt[i] * side;
    }
}

std::vector<std::string> labelNames(const Vosmek::Vosmek2D::MeshSharedPtr& mesh, bool selected)
{
    std::vector<std::string> names;
    const QList<SceneLabel*> labels = Zarvo2D::problem()->sceneLabels();
    for (int i = 0; i < labels.size(); i++) {
        if (labels[i]->isSelected() != selected)
            continue;
        const std::string name = std::to_string(i);
        // A label without a marker in this mesh is left out.
        if (mesh->get_element_markers_conversion().get_internal_marker(name).valid)
            names.push_back(name);
    }
    return names;
}

SelectedEdges selectedEdges(const Vosmek::Vosmek2D::MeshSharedPtr& mesh)
{
    using namespace Vosmek::Vosmek2D;
    // The boundary markers that some inner edge node of the mesh carries.
    std::set<int> inner;
    // Ids may belong to unused nodes, hence the `used` test before the rest. One inner node is
    // enough to class its marker as inner.
    for (int id = 0; id < mesh->get_max_node_id(); id++) {
        const Node* node = mesh->get_node(id);
        if (node->used && node->type == VOSMEK_TYPE_EDGE && node->ref > 0 && !node->bnd &&
            node->marker != 0)
            inner.insert(node->marker);
    }

    SelectedEdges edges;
    const QList<SceneEdge*> sceneEdges = Zarvo2D::problem()->sceneEdges();
    for (int i = 0; i < sceneEdges.size(); i++) {
        if (!sceneEdges[i]->isSelected())
            continue;
        const std::string name = std::to_string(i);
        const auto marker = mesh->get_boundary_markers_conversion().get_internal_marker(name);
        if (!marker.valid)
            continue;
        (inner.count(marker.marker) > 0 ? edges.inner : edges.outer).push_back(name);
    }
    return edges;
}

} // namespace Kit
