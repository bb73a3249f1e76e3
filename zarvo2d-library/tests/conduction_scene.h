#pragma once

// A bar of two labels for the test plug-in "conduction": label 0 is [0, 1] x [0, 1], label 1 is
// [1, 3] x [0, 1], both of conductivity 2. The four edges of the scene are the left side (0, at
// temperature 1), the bottom (1, no boundary), the right side (2, at temperature 4) and the top
// (3, no heat flux); the mesh carries their indices as boundary markers and the labels'
// indices as element markers, as the mesh generators write them. The field is entered in the
// application's problem, which reads the scene's markers through its scene links; everything is
// taken back at the end of scope.

#include "mesh/mesh.h"
#include "mesh/mesh_file_helpers.h"
#include "plugin_data_folder.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/problem.h"

#include <QFile>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class ConductionScene
{
public:
    /// @param linked whether the problem reads this object's edges and labels (else it keeps
    ///        reading the application's scene)
    explicit ConductionScene(AnalysisType analysisType = AnalysisType_SteadyState,
                             bool linked = true)
        : m_previousLinks(problem()->sceneLinks())
    {
        m_data.addModule("conduction", QStringLiteral(ZARVO_TEST_DATA "/plugin/conduction.xml"));
        EXPECT_TRUE(QFile::copy(ZARVO_TEST_CONDUCTION_PLUGIN,
                                m_data.librariesFolder() + "/libzarvo2d_plugin_conduction.so"));
        problem()->setDataDir(m_data.path());
        field = new FieldInfo("conduction", m_data.path());
        field->setAnalysisType(analysisType);
        problem()->addField(field);
        field->setInitialMesh(barMesh());

        noneBoundary = makeBoundary("none", QString(), {});
        noneBoundary->setNone();
        noneMaterial = makeMaterial("none", {});
        noneMaterial->setNone();
        edges = {
            makeBoundary("left", "conduction_temperature", {{"conduction_temperature", 1.0}}),
            noneBoundary,
            makeBoundary("right", "conduction_temperature", {{"conduction_temperature", 4.0}}),
            makeBoundary("insulated", "conduction_heat_flux", {{"conduction_heat_flux", 0.0}})};
        Marker* copper = makeMaterial("copper", {{"conduction_lambda", 2.0}});
        labels = {copper, copper};
        if (linked)
            linkScene();
    }

    ~ConductionScene()
    {
        problem()->clearFieldsAndConfig();
        problem()->setSceneLinks(m_previousLinks);
        problem()->setDataDir(QString());
    }

    static Problem* problem() { return Zarvo2D::problem(); }

    /// A boundary or material of the field, kept to the end of scope.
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

    /// The user boundary marker of a mesh edge from its two vertices (lower first): the
    /// vertices are (0, 0), (1, 0), (3, 0), (0, 1), (1, 1), (3, 1).
    using EdgeMarker = std::function<std::string(int p1, int p2)>;

    /// The mesh of the bar with its markers; every element refined `refinements` times. The
    /// boundary markers are the four edges of this scene unless `edgeMarker` says otherwise.
    static Vosmek::Vosmek2D::MeshSharedPtr barMesh(int refinements = 0,
                                                   EdgeMarker edgeMarker = EdgeMarker())
    {
        using namespace Vosmek::Vosmek2D;
        const std::vector<std::array<double, 2>> vertices = {{0, 0}, {1, 0}, {3, 0},
                                                             {0, 1}, {1, 1}, {3, 1}};
        const std::vector<std::array<int, 4>> elements = {{0, 1, 4, 3}, {1, 2, 5, 4}};
        if (!edgeMarker)
            edgeMarker = [](int p1, int p2) -> std::string {
                if (p1 == 0 && p2 == 3)
                    return "0";
                if (p1 == 2 && p2 == 5)
                    return "2";
                return p2 <= 2 ? "1" : "3";
            };

        auto mesh = std::make_shared<Mesh>();
        mesh->init(1024);
        for (std::size_t k = 0; k < vertices.size(); k++)
            MeshFileHelpers::add_base_vertex(*mesh, static_cast<int>(k), vertices[k][0],
                                             vertices[k][1]);
        for (std::size_t k = 0; k < elements.size(); k++) {
            const int marker =
                mesh->get_element_markers_conversion().insert_marker(std::to_string(k));
            const auto& e = elements[k];
            mesh->create_quad(marker, mesh->get_node(e[0]), mesh->get_node(e[1]),
                              mesh->get_node(e[2]), mesh->get_node(e[3]), nullptr);
        }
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
        mesh->nbase = mesh->nactive = mesh->ninitial = static_cast<int>(elements.size());
        mesh->ntopvert = static_cast<int>(vertices.size());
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

    const PluginDataFolder& data() const { return m_data; }

    FieldInfo* field = nullptr;
    Marker* noneBoundary = nullptr;
    Marker* noneMaterial = nullptr;
    /// The boundary of every edge and the material of every label, in scene order.
    QList<Marker*> edges;
    QList<Marker*> labels;

private:
    Problem::SceneLinks m_previousLinks;
    PluginDataFolder m_data;
    std::vector<std::unique_ptr<Marker>> m_markers;
};
