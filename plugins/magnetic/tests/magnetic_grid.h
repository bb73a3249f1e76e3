/*
 * Builds a structured quadrilateral mesh by hand and gives it to the field of a MagneticScene in
 * place of drawn geometry. The constructor makes the mesh and one scene object per label and edge
 * index; the caller then sets materials and boundaries on the public scene and calls link(), after
 * which the select methods can mark objects. Mesh markers, scene entries and scene objects are
 * tied together by index alone, so the numbers returned by the two callbacks decide what belongs
 * to what.
 */
#pragma once

// A rectangle in nx x ny quadrilaterals for the magnetic field (through MagneticScene): each cell
// belongs to the label `label(cx, cy)` gives for its centre, each mesh edge to the scene edge
// `edge(xa, ya, xb, yb)` gives (-1: none; inner edges may belong to one too). The scene's labels
// and edges exist as objects that can be selected, and the field's tables are built.

#include "magnetic_scene.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "scenenode.h"
#include "value.h"

#include <functional>
#include <memory>
#include <vector>

class MagneticGrid
{
public:
    using LabelOf = std::function<int(double cx, double cy)>;
    using EdgeOf = std::function<int(double xa, double ya, double xb, double yb)>;

    MagneticGrid(AnalysisType analysis, double x0, double x1, int nx, double y0, double y1, int ny,
                 int labels, const LabelOf& label, int edges, const EdgeOf& edge)
        : scene(analysis, 1.0, 1.0, labels, consecutive(labels))
    {
        scene.field->setInitialMesh(mesh(x0, x1, nx, y0, y1, ny, labels, label, edge));
        scene.edges.clear();
        for (int k = 0; k < edges; k++) {
            // Each edge starts with the scene's none entry; a test replaces the entries it needs
            // before link().
            scene.edges.append(scene.none);
            m_nodes.push_back(std::make_unique<SceneNode>(Point(k, 0)));
            m_nodes.push_back(std::make_unique<SceneNode>(Point(k, 1)));
            // Edge k uses nodes 2k and 2k + 1. It keeps raw pointers, which stay valid when the
            // vector grows because the nodes themselves are on the heap. The coordinates only keep
            // the objects apart and do not follow the mesh.
            m_edges.push_back(std::make_unique<SceneEdge>(
                m_nodes[2 * k].get(), m_nodes[2 * k + 1].get(), Value(0.0), 0, false));
        }
        for (int k = 0; k < labels; k++)
            m_labels.push_back(std::make_unique<SceneLabel>(Point(k, 0.5), 0.0));
    }

    /// Hands markers and scene objects to the problem and builds the field's tables; call after
    /// the materials and boundaries are set.
    void link()
    {
        scene.linkScene();
        // The links are read back after linkScene and only the two lists are replaced, so the
        // other links stay as they were. The callbacks hold this, so the grid must stay in place
        // while the problem uses them.
        Problem::SceneLinks links = scene.problem()->sceneLinks();
        links.labels = [this] {
            QList<SceneLabel*> list;
            for (const auto& l : m_labels)
                list.append(l.get());
            return list;
        };
        links.edges = [this] {
            QList<SceneEdge*> list;
            for (const auto& e : m_edges)
                list.append(e.get());
            return list;
        };
        scene.problem()->setSceneLinks(links);
        // Comes last, when the new links are already in the problem.
        scene.problem()->createStructure();
    }

    /// Selects exactly the labels (or edges) given.
    void selectLabels(const std::vector<int>& indices)
    {
        // Clearing first makes the result independent of earlier selections; an empty list
        // deselects everything. Indices must lie in 0 to labels - 1.
        for (const auto& l : m_labels)
            l->setSelected(false);
        for (int i : indices)
            m_labels[i]->setSelected(true);
    }
    void selectEdges(const std::vector<int>& indices)
    {
        for (const auto& e : m_edges)
            e->setSelected(false);
        for (int i : indices)
            m_edges[i]->setSelected(true);
    }

    MagneticScene scene;

private:
    static std::vector<int> consecutive(int n)
    {
        std::vector<int> v;
        for (int k = 0; k < n; k++)
            v.push_back(k);
        return v;
    }

    static Vosmek::Vosmek2D::MeshSharedPtr mesh(double x0, double x1, int nx, double y0, double y1,
                                                int ny, int labels, const LabelOf& label,
                                                const EdgeOf& edge)
    {
        using namespace Vosmek::Vosmek2D;
        auto mesh = std::make_shared<Mesh>();
        mesh->init(1024);
        // The product is formed before the division, so all of it is in doubles; i / nx in
        // brackets would be an integer division and give 0 for the inner points.
        auto X = [&](int i) { return x0 + (x1 - x0) * i / nx; };
        auto Y = [&](int j) { return y0 + (y1 - y0) * j / ny; };
        for (int j = 0; j <= ny; j++)
            for (int i = 0; i <= nx; i++)
                MeshFileHelpers::add_base_vertex(*mesh, (nx + 1) * j + i, X(i), Y(j));
        std::vector<int> markers;
        // The marker name is the label index as text, and markers[k] holds the internal number the
        // mesh gave it. The label callback must return 0 to labels - 1, since its result indexes
        // this list directly.
        for (int k = 0; k < labels; k++)
            markers.push_back(
                mesh->get_element_markers_conversion().insert_marker(std::to_string(k)));
        for (int j = 0; j < ny; j++)
            for (int i = 0; i < nx; i++) {
                // Lower left vertex of the cell; the others follow around it. With nx = 2 the
                // first cell has the vertices 0, 1, 4, 3.
                const int a = (nx + 1) * j + i;
                mesh->create_quad(markers[label((X(i) + X(i + 1)) / 2, (Y(j) + Y(j + 1)) / 2)],
                                  mesh->get_node(a), mesh->get_node(a + 1),
                                  mesh->get_node(a + nx + 2), mesh->get_node(a + nx + 1), nullptr);
            }
        // Creating the quads also made the edge nodes, so this pass has to come after them. Vertex
        // nodes and unused slots are skipped.
        for (int id = 0; id < mesh->get_max_node_id(); id++) {
            Node* node = mesh->get_node(id);
            if (!node->used || node->type != VOSMEK_TYPE_EDGE)
                continue;
            const Node* a = mesh->get_node(node->p1);
            const Node* b = mesh->get_node(node->p2);
            // The ends come in the order the node stores them, so the callback should give the
            // same answer for either direction.
            const int k = edge(a->x, a->y, b->x, b->y);
            if (k >= 0)
                node->marker =
                    mesh->get_boundary_markers_conversion().insert_marker(std::to_string(k));
            // An edge with no second element lies on the outer border. It and its end vertices are
            // flagged even when the callback gave -1.
            if (node->elem[1] == nullptr) {
                node->bnd = 1;
                mesh->get_node(node->p1)->bnd = 1;
                mesh->get_node(node->p2)->bnd = 1;
            }
        }
        // The counts are set by hand from the grid size: 2 x 1 cells mean 2 elements and 3 * 2 = 6
        // vertices.
        mesh->nbase = mesh->nactive = mesh->ninitial = nx * ny;
        mesh->ntopvert = (nx + 1) * (ny + 1);
        return mesh;
    }

    // Declared before the edges that point to them, so the nodes are destroyed after those edges.
    std::vector<std::unique_ptr<SceneNode>> m_nodes;
    std::vector<std::unique_ptr<SceneEdge>> m_edges;
    std::vector<std::unique_ptr<SceneLabel>> m_labels;
};
