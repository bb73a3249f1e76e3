#include "common/integrals.h"

#include "scenebasic.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "util/global.h"
#include "value.h"
#include "vosmek2d/field.h"
#include "vosmek2d/form_zarvo.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/problem.h"

#include <set>

namespace Kit
{

LabelMaterials::LabelMaterials(const FieldInfo* field)
    : m_field(field), m_materials(Zarvo2D::problem()->labelMaterials(field))
{
}

const Marker* LabelMaterials::at(int elementMarker) const
{
    const int label = m_field->vosmekMarkerToZarvoLabel(elementMarker);
    if (label < 0 || label >= m_materials.size())
        return nullptr;
    const Marker* material = m_materials[label];
    return material == nullptr || material->isNone() ? nullptr : material;
}

const Value* LabelMaterials::value(int elementMarker, const QString& id) const
{
    const Marker* material = at(elementMarker);
    if (material == nullptr)
        return nullptr;
    return material->values().value(id).data();
}

void evaluateMaterialsAtTime(const FieldInfo* field, double time)
{
    for (Marker* material : Zarvo2D::problem()->labelMaterials(field)) {
        if (material == nullptr || material->isNone())
            continue;
        for (const QSharedPointer<Value>& value : material->values())
            if (value && value->isTimeDependent())
                value->evaluateAtTime(time);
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
