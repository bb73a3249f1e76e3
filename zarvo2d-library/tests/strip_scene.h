#pragma once

// A rectangle [0, L] x [0, H] for one field of a physics plug-in, meshed by n x 1 quadrilaterals
// (refined on demand) whose columns belong to the labels given (one label for all by default), in
// a temporary data folder holding the field's module file and the plug-in. The four edges of the
// scene are the left side (0), the bottom (1), the right side (2) and the top (3); the mesh carries
// their indices as boundary markers and the labels' indices as element markers. The field is
// entered in the application's problem; everything is taken back at the end of scope.

#include "mesh/mesh.h"
#include "mesh/mesh_file_helpers.h"
#include "util/global.h"
#include "util/util.h"
#include "vosmek2d/field.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/problem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class StripScene
{
public:
    /// @param module the field's id: its module file is taken from the data folder
    /// @param plugin the file of the field's plug-in
    StripScene(const QString& module, const QString& plugin, AnalysisType analysis, double length,
               double height, int columns, std::vector<int> columnLabels = {})
        : m_previousLinks(problem()->sceneLinks()), m_length(length), m_height(height),
          m_columns(columns),
          m_columnLabels(columnLabels.empty() ? std::vector<int>(columns, 0) : columnLabels)
    {
        QDir().mkpath(m_data.path() + "/resources/modules");
        QDir().mkpath(m_data.path() + "/libs");
        const QString moduleFile = "/resources/modules/" + module + ".xml";
        EXPECT_TRUE(QFile::copy(datadir() + moduleFile, m_data.path() + moduleFile));
        // The plug-in is linked, not copied: a sanitizer build of one is tens of megabytes.
        EXPECT_TRUE(
            QFile::link(plugin, m_data.path() + "/libs/libzarvo2d_plugin_" + module + ".so"));
        problem()->setDataDir(m_data.path());
        field = new FieldInfo(module, m_data.path());
        field->setAnalysisType(analysis);
        problem()->addField(field);
        field->setInitialMesh(mesh());

        none = makeBoundary("none", QString(), {});
        none->setNone();
        edges = {none, none, none, none};
        const int labelCount = *std::max_element(m_columnLabels.begin(), m_columnLabels.end()) + 1;
        for (int k = 0; k < labelCount; k++)
            labels.append(makeMaterial(QString("material %1").arg(k), {}));
        linkScene();
    }

    ~StripScene()
    {
        problem()->clearFieldsAndConfig();
        problem()->setSceneLinks(m_previousLinks);
        problem()->setDataDir(QString());
    }

    static Problem* problem() { return Zarvo2D::problem(); }

    Marker* makeBoundary(const QString& name, const QString& type,
                         const QMap<QString, Value>& values)
    {
        m_markers.push_back(std::make_unique<Boundary>(field, name, type, values));
        return m_markers.back().get();
    }
    Marker* makeMaterial(const QString& name, const QMap<QString, Value>& values)
    {
        m_markers.push_back(std::make_unique<Material>(field, name, values));
        return m_markers.back().get();
    }

    /// The mesh of the rectangle with its markers; every element refined `refinements` times.
    Vosmek::Vosmek2D::MeshSharedPtr mesh(int refinements = 0) const
    {
        using namespace Vosmek::Vosmek2D;
        auto mesh = std::make_shared<Mesh>();
        mesh->init(1024);
        const int n = m_columns;
        for (int k = 0; k <= n; k++)
            MeshFileHelpers::add_base_vertex(*mesh, k, m_length * k / n, 0.0);
        for (int k = 0; k <= n; k++)
            MeshFileHelpers::add_base_vertex(*mesh, n + 1 + k, m_length * k / n, m_height);
        std::vector<int> markers;
        for (int label = 0;
             label <= *std::max_element(m_columnLabels.begin(), m_columnLabels.end()); label++)
            markers.push_back(
                mesh->get_element_markers_conversion().insert_marker(std::to_string(label)));
        for (int k = 0; k < n; k++)
            mesh->create_quad(markers[m_columnLabels[k]], mesh->get_node(k), mesh->get_node(k + 1),
                              mesh->get_node(n + 2 + k), mesh->get_node(n + 1 + k), nullptr);
        auto edgeMarker = [n](int p1, int p2) -> std::string {
            if (p1 == 0 && p2 == n + 1)
                return "0";
            if (p1 == n && p2 == 2 * n + 1)
                return "2";
            return p2 <= n ? "1" : "3";
        };
        for (int id = 0; id < mesh->get_max_node_id(); id++) {
            Node* node = mesh->get_node(id);
            if (!node->used || node->type != VOSMEK_TYPE_EDGE || node->elem[1] != nullptr)
                continue;
            node->bnd = 1;
            node->marker = mesh->get_boundary_markers_conversion().insert_marker(
                edgeMarker(std::min(node->p1, node->p2), std::max(node->p1, node->p2)));
            mesh->get_node(node->p1)->bnd = 1;
            mesh->get_node(node->p2)->bnd = 1;
        }
        mesh->nbase = mesh->nactive = mesh->ninitial = n;
        mesh->ntopvert = 2 * (n + 1);
        for (int k = 0; k < refinements; k++)
            mesh->refine_all_elements();
        return mesh;
    }

    /// Hands the current edges and labels to the problem.
    void linkScene()
    {
        Problem::SceneLinks links;
        links.edgeBoundaries = [this](const FieldInfo* f) {
            return f == field ? edges : QList<Marker*>();
        };
        links.labelMaterials = [this](const FieldInfo* f) {
            return f == field ? labels : QList<Marker*>();
        };
        links.boundaryMarkers = [this](const FieldInfo*) { return edges; };
        links.materialMarkers = [this](const FieldInfo*) { return labels; };
        problem()->setSceneLinks(links);
    }

    FieldInfo* field = nullptr;
    Marker* none = nullptr;
    /// The boundary of every edge and the material of the label, in scene order.
    QList<Marker*> edges;
    QList<Marker*> labels;

private:
    Problem::SceneLinks m_previousLinks;
    double m_length;
    double m_height;
    int m_columns;
    std::vector<int> m_columnLabels;
    QTemporaryDir m_data;
    std::vector<std::unique_ptr<Marker>> m_markers;
};
