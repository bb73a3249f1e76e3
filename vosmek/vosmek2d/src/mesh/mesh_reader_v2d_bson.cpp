#include "mesh/mesh_reader_v2d_bson.h"

#include "bson_file.h"
#include "common/api.h"
#include "common/exceptions.h"
#include "mesh/bson_single_mesh_document.h"
#include "mesh/bson_subdomain_document.h"
#include "mesh/curved.h"
#include "mesh/mesh_file_helpers.h"
#include "mesh/mesh_util.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Vosmek::Vosmek2D
{

using Exceptions::MeshLoadFailureException;
using namespace MeshFileHelpers;

namespace
{

// Vertex, element and edge numbers of a subdomain document stay below this bound.
constexpr int max_index = 10000000;

bool initial_mesh_check_on()
{
    return VosmekCommonApi.get_integral_param_value(InitialMeshCheck) != 0;
}

// The whole file read and checked; format faults become mesh load failures.
template <class Document> Document read_document(const char* filename)
{
    try {
        BsonFile file(filename);
        Document document;
        document.read(file.view());
        return document;
    } catch (const BsonFormatError& e) {
        throw MeshLoadFailureException("%s", e.what());
    }
}

Element* create_element(Mesh& mesh, int marker, Node* v1, Node* v2, Node* v3, Node* v4)
{
    if (v4 == nullptr)
        return mesh.create_triangle(marker, v1, v2, v3, nullptr);
    return mesh.create_quad(marker, v1, v2, v3, v4, nullptr);
}

void make_arc(Mesh& mesh, int number, int p1, int p2, double angle, bool skip_missing)
{
    if (!std::isfinite(angle))
        throw MeshLoadFailureException("Curve #%d: the angle is not a finite number.", number);
    Node* en = nullptr;
    std::unique_ptr<Arc> arc = MeshUtil::load_arc(&mesh, number, &en, p1, p2, angle, skip_missing);
    if (arc)
        MeshUtil::assign_curve(en, arc.release(), p1, p2);
}

} // namespace

MeshReaderV2DBSON::MeshReaderV2DBSON() = default;

MeshReaderV2DBSON::~MeshReaderV2DBSON() = default;

void MeshReaderV2DBSON::load(const char* filename, MeshSharedPtr mesh)
{
    if (!mesh)
        throw Exceptions::NullException(1);
    const auto doc = read_document<BsonSingleMeshDocument>(filename);
    mesh->free();

    const int n = static_cast<int>(doc.vertex_x.size());
    mesh->init(hash_table_size(doc.vertex_x.size()));
    for (int k = 0; k < n; ++k) {
        if (!std::isfinite(doc.vertex_x[k]) || !std::isfinite(doc.vertex_y[k]))
            throw MeshLoadFailureException("Vertex #%d: a coordinate is not finite.", k);
        add_base_vertex(*mesh, k, doc.vertex_x[k], doc.vertex_y[k]);
    }
    mesh->ntopvert = n;

    const int m = static_cast<int>(doc.element_1.size());
    mesh->nbase = mesh->ninitial = mesh->nactive = m;
    auto& element_markers = mesh->element_markers_conversion;
    for (int k = 0; k < m; ++k) {
        element_markers.insert_marker(doc.element_marker[k]);
        const int marker = element_markers.get_internal_marker(doc.element_marker[k]).marker;
        Node* v4 = doc.element_4[k] == -1 ? nullptr : mesh->get_node(doc.element_4[k]);
        create_element(*mesh, marker, mesh->get_node(doc.element_1[k]),
                       mesh->get_node(doc.element_2[k]), mesh->get_node(doc.element_3[k]), v4);
    }

    auto& boundary_markers = mesh->boundary_markers_conversion;
    for (int j = 0; j < static_cast<int>(doc.edge_1.size()); ++j) {
        Node* en = mesh->peek_edge_node(doc.edge_1[j], doc.edge_2[j]);
        if (en == nullptr)
            throw MeshLoadFailureException("Boundary data #%d: edge %d-%d does not exist.", j,
                                           doc.edge_1[j], doc.edge_2[j]);
        boundary_markers.insert_marker(doc.edge_marker[j]);
        en->marker = boundary_markers.get_internal_marker(doc.edge_marker[j]).marker;
    }
    mark_boundary(*mesh);
    warn_unmarked_boundary(*mesh, *this);

    for (int j = 0; j < static_cast<int>(doc.arcs_p1.size()); ++j)
        make_arc(*mesh, j, doc.arcs_p1[j], doc.arcs_p2[j], doc.arcs_angle[j], false);
    finish_curved_elements(*mesh, /* set_iro_cache = */ true);

    for (size_t r = 0; r < doc.refinement_id.size(); ++r)
        apply_refinement(*mesh, doc.refinement_id[r], doc.refinement_type[r]);
    if (initial_mesh_check_on())
        mesh->initial_single_check();
}

void MeshReaderV2DBSON::save(const char* filename, std::vector<MeshSharedPtr> meshes)
{
    for (size_t s = 0; s < meshes.size(); ++s)
        if (!meshes[s])
            throw Exceptions::NullException(2, static_cast<int>(s));

    // Written flags of base elements, sized for every mesh of the list.
    int base_elements = 0;
    for (const MeshSharedPtr& mesh : meshes)
        base_elements = std::max(base_elements, mesh->get_num_base_elements());
    std::vector<char> element_saved(base_elements, 0);

    std::map<std::pair<double, double>, int> points;
    std::map<std::pair<int, int>, int> edge_numbers;
    std::map<std::pair<int, int>, bool> arc_written;
    BsonSubdomainDocument doc;

    for (const MeshSharedPtr& mesh : meshes) {
        const bool all = mesh->get_num_used_base_elements() == mesh->get_num_base_elements();
        BsonSubdomainRecord subdomain;

        std::map<int, int> position;
        for (int k = 0; k < mesh->ntopvert; ++k) {
            const Node* node = mesh->get_node(k);
            auto found = points.find({node->x, node->y});
            if (found == points.end()) {
                const int p = static_cast<int>(points.size());
                found = points.emplace(std::make_pair(node->x, node->y), p).first;
                doc.vertices.push_back(BsonVertexRecord{node->x, node->y, p});
            }
            position[k] = found->second;
            if (!all)
                subdomain.vertices.push_back(found->second);
        }
        auto vertex = [&](const Element* e, int j) { return position.at(e->vn[j]->id); };

        for (int k = 0; k < mesh->get_num_base_elements(); ++k) {
            const Element* e = mesh->get_element_fast(k);
            if (!e->used)
                continue;
            if (!element_saved[e->id]) {
                BsonElementRecord record;
                record.v1 = vertex(e, 0);
                record.v2 = vertex(e, 1);
                record.v3 = vertex(e, 2);
                record.v4 = e->is_triangle() ? -1 : vertex(e, 3);
                record.marker = mesh->element_markers_conversion.get_user_marker(e->marker).marker;
                record.i = e->id;
                doc.elements.push_back(record);
                element_saved[e->id] = 1;
            }
            if (!all)
                subdomain.elements.push_back(e->id);
        }

        // Edges of the base elements: boundary edges, then (when there are any) inner edges.
        auto edge_pass = [&](bool boundary, std::vector<int>& list) {
            bool other_kind_met = false;
            for (int k = 0; k < mesh->get_num_base_elements(); ++k) {
                Element* e = mesh->get_element_fast(k);
                if (!e->used)
                    continue;
                for (int j = 0; j < static_cast<int>(e->nvert); ++j) {
                    const Node* en = MeshUtil::get_base_edge_node(e, j);
                    if (static_cast<bool>(en->bnd) != boundary) {
                        other_kind_met = true;
                        continue;
                    }
                    const int a = vertex(e, j);
                    const int b = vertex(e, e->next_vert(j));
                    const auto key = std::make_pair(std::min(a, b), std::max(a, b));
                    auto found = edge_numbers.find(key);
                    if (found == edge_numbers.end()) {
                        const int number = static_cast<int>(doc.edges.size());
                        found = edge_numbers.emplace(key, number).first;
                        doc.edges.push_back(BsonEdgeRecord{
                            a, b,
                            mesh->boundary_markers_conversion.get_user_marker(en->marker).marker,
                            number});
                    }
                    if (!all)
                        list.push_back(found->second);
                }
            }
            return other_kind_met;
        };
        if (edge_pass(true, subdomain.boundary_edges))
            edge_pass(false, subdomain.inner_edges);

        for (int k = 0; k < mesh->get_num_base_elements(); ++k) {
            const Element* e = mesh->get_element_fast(k);
            if (!e->used || e->cm == nullptr || !e->cm->top_level)
                continue;
            for (int j = 0; j < static_cast<int>(e->nvert); ++j) {
                const Curve* curve = e->cm->curves[j];
                if (curve == nullptr)
                    continue;
                const int a = vertex(e, j);
                const int b = vertex(e, e->next_vert(j));
                const auto key = std::make_pair(std::min(a, b), std::max(a, b));
                if (arc_written.count(key))
                    continue;
                if (curve->kind == 1)
                    throw Exceptions::Exception(
                        "BSON mesh loader can not operate with general NURBS so far.");
                doc.arcs.push_back(BsonArcRecord{a, b, static_cast<const Arc*>(curve)->angle});
                arc_written[key] = true;
            }
        }

        for (const auto& [id, code] : mesh->refinements)
            subdomain.refinements.push_back(BsonRefinementRecord{id, code});
        doc.subdomains.push_back(std::move(subdomain));
    }

    std::stable_sort(
        doc.elements.begin(), doc.elements.end(),
        [](const BsonElementRecord& a, const BsonElementRecord& b) { return a.i < b.i; });
    doc.write(filename);
}

void MeshReaderV2DBSON::load(const char* filename, std::vector<MeshSharedPtr> meshes)
{
    for (size_t s = 0; s < meshes.size(); ++s)
        if (!meshes[s])
            throw Exceptions::NullException(1, static_cast<int>(s));
    const auto doc = read_document<BsonSubdomainDocument>(filename);
    for (const MeshSharedPtr& mesh : meshes)
        mesh->free();

    auto domain = std::make_shared<Mesh>();
    NumberMap vertex_map, element_map;
    read_domain(doc, domain, vertex_map, element_map);
    const int max_vertex_number = vertex_map.empty() ? -1 : vertex_map.rbegin()->first;
    const int max_element_number = element_map.empty() ? -1 : element_map.rbegin()->first;

    if (doc.subdomains.size() != meshes.size())
        throw MeshLoadFailureException(
            "Number of subdomains( = %u) does not equal the number of provided meshes in the "
            "vector( = %u).",
            static_cast<unsigned>(doc.subdomains.size()), static_cast<unsigned>(meshes.size()));

    // Every mesh numbers all markers of the domain alike.
    for (const MeshSharedPtr& mesh : meshes) {
        for (const BsonElementRecord& e : doc.elements)
            mesh->element_markers_conversion.insert_marker(e.marker);
        for (const BsonEdgeRecord& e : doc.edges)
            mesh->boundary_markers_conversion.insert_marker(e.marker);
    }

    for (unsigned s = 0; s < doc.subdomains.size(); ++s) {
        const BsonSubdomainRecord& sub = doc.subdomains[s];
        const MeshSharedPtr& mesh = meshes[s];
        if (sub.elements.empty() || sub.elements.size() == doc.elements.size()) {
            mesh->copy(domain);
            for (const BsonRefinementRecord& r : sub.refinements)
                apply_refinement(*mesh, r.id, r.type);
        } else
            build_subdomain_mesh(doc, s, mesh, vertex_map, element_map, max_vertex_number,
                                 max_element_number);
        mesh->renew_seq();
        if (initial_mesh_check_on())
            mesh->initial_single_check();
    }
}

void MeshReaderV2DBSON::read_domain(const BsonSubdomainDocument& doc, MeshSharedPtr mesh,
                                    NumberMap& vertex_map, NumberMap& element_map)
{
    const int n = static_cast<int>(doc.vertices.size());
    mesh->init(hash_table_size(doc.vertices.size()));
    for (int k = 0; k < n; ++k) {
        const BsonVertexRecord& v = doc.vertices[k];
        if (!std::isfinite(v.x) || !std::isfinite(v.y))
            throw MeshLoadFailureException("Vertex #%d: a coordinate is not finite.", k);
        add_base_vertex(*mesh, k, v.x, v.y);
        if (v.i >= max_index)
            throw MeshLoadFailureException(
                "The index 'i' of vertex in the mesh file must be lower than %i.", max_index);
        vertex_map.emplace(v.i, k);
    }
    mesh->ntopvert = n;

    const int m = static_cast<int>(doc.elements.size());
    mesh->nbase = mesh->ninitial = mesh->nactive = m;
    for (int k = 0; k < m; ++k) {
        const BsonElementRecord& e = doc.elements[k];
        if (e.i >= max_index)
            throw MeshLoadFailureException(
                "The index 'i' of element in the mesh file must be lower than %i.", max_index);
        element_map.emplace(e.i, k);
        mesh->element_markers_conversion.insert_marker(e.marker);
        const int marker = mesh->element_markers_conversion.get_internal_marker(e.marker).marker;
        create_element(*mesh, marker, mesh->get_node(e.v1), mesh->get_node(e.v2),
                       mesh->get_node(e.v3), e.v4 == -1 ? nullptr : mesh->get_node(e.v4));
    }

    for (int j = 0; j < static_cast<int>(doc.edges.size()); ++j) {
        const BsonEdgeRecord& ed = doc.edges[j];
        if (ed.i >= max_index)
            throw MeshLoadFailureException(
                "The index 'i' of edge in the mesh file must be lower than %i.", max_index);
        Node* en = mesh->peek_edge_node(ed.v1, ed.v2);
        if (en == nullptr)
            throw MeshLoadFailureException("Boundary data #%d: edge %d-%d does not exist.", j,
                                           ed.v1, ed.v2);
        const std::string marker = trim_marker(ed.marker);
        mesh->boundary_markers_conversion.insert_marker(marker);
        en->marker = mesh->boundary_markers_conversion.get_internal_marker(marker).marker;
    }
    mark_boundary(*mesh);
    warn_unmarked_boundary(*mesh, *this);

    for (int j = 0; j < static_cast<int>(doc.arcs.size()); ++j)
        make_arc(*mesh, j, doc.arcs[j].p1, doc.arcs[j].p2, doc.arcs[j].angle, false);
    finish_curved_elements(*mesh, /* set_iro_cache = */ true);
}

void MeshReaderV2DBSON::build_subdomain_mesh(const BsonSubdomainDocument& doc, unsigned int s,
                                             const MeshSharedPtr& mesh, const NumberMap& vertex_map,
                                             const NumberMap& element_map, int max_vertex_number,
                                             int max_element_number)
{
    const BsonSubdomainRecord& sub = doc.subdomains[s];
    const int vertex_count = static_cast<int>(doc.vertices.size());
    const int element_count = static_cast<int>(doc.elements.size());

    // Vertices: local node k stands for the vertex record at a position.
    int nv = static_cast<int>(sub.vertices.size());
    mesh->init(hash_table_size(sub.vertices.size()));
    if (nv == 0)
        nv = vertex_count;
    std::map<int, int> local;
    for (int k = 0; k < nv; ++k) {
        int p = 0;
        if (nv == vertex_count) {
            const auto found = vertex_map.find(k);
            if (found == vertex_map.end())
                throw MeshLoadFailureException("Wrong vertex number:%u in subdomain %u.",
                                               static_cast<unsigned>(k), s);
            p = found->second;
        } else {
            p = sub.vertices[k];
            if (static_cast<unsigned>(p) > static_cast<unsigned>(max_vertex_number) ||
                p >= vertex_count)
                throw MeshLoadFailureException("Wrong vertex number:%u in subdomain %u.",
                                               static_cast<unsigned>(p), s);
        }
        local.emplace(p, k);
        add_base_vertex(*mesh, k, doc.vertices[p].x, doc.vertices[p].y);
    }
    auto local_node = [&](int position, int element) {
        const auto found = local.find(position);
        if (found == local.end())
            throw MeshLoadFailureException(
                "Element #%d uses the vertex %d, which subdomain %u does not hold.", element,
                position, s);
        return mesh->get_node(found->second);
    };

    // Element slots follow the record positions; the slots of elements the subdomain does not
    // hold stay free.
    std::vector<int> slots(element_count, -1);
    for (int e : sub.elements) {
        const auto found = element_map.find(e);
        if (e > max_element_number || found == element_map.end())
            throw MeshLoadFailureException("Wrong element number:%i in subdomain %u.", e, s);
        slots[found->second] = e;
    }
    int created = 0;
    for (int k = 0; k < element_count; ++k) {
        if (slots[k] == -1) {
            mesh->elements.skip_slot();
            mesh->get_element_fast(mesh->elements.get_size() - 1)->cm = nullptr;
            continue;
        }
        const BsonElementRecord& e = doc.elements[element_map.at(slots[k])];
        const int marker = mesh->element_markers_conversion.get_internal_marker(e.marker).marker;
        create_element(*mesh, marker, local_node(e.v1, k), local_node(e.v2, k), local_node(e.v3, k),
                       e.v4 == -1 ? nullptr : local_node(e.v4, k));
        ++created;
    }
    mesh->ntopvert = nv;
    mesh->nbase = element_count;
    mesh->ninitial = mesh->nactive = created;

    // Edges are named by their number; the first record of a number wins.
    std::map<int, int> edge_by_number;
    for (int j = 0; j < static_cast<int>(doc.edges.size()); ++j)
        edge_by_number.emplace(doc.edges[j].i, j);
    auto edge_node = [&](const BsonEdgeRecord& ed) -> Node* {
        const auto a = local.find(ed.v1);
        const auto b = local.find(ed.v2);
        if (a == local.end() || b == local.end())
            return nullptr;
        return mesh->peek_edge_node(a->second, b->second);
    };

    std::vector<int> boundary = sub.boundary_edges;
    if (boundary.empty() || boundary.size() == doc.edges.size()) {
        boundary.clear();
        for (const BsonEdgeRecord& ed : doc.edges)
            boundary.push_back(ed.i);
    }
    for (int b = 0; b < static_cast<int>(boundary.size()); ++b) {
        const auto found = edge_by_number.find(boundary[b]);
        if (found == edge_by_number.end())
            throw MeshLoadFailureException("Wrong boundary-edge number:%i in subdomain %u.",
                                           boundary[b], s);
        const BsonEdgeRecord& ed = doc.edges[found->second];
        Node* en = edge_node(ed);
        if (en == nullptr)
            throw MeshLoadFailureException("Boundary data error (edge %i does not exist).", b);
        en->marker = mesh->boundary_markers_conversion.get_internal_marker(ed.marker).marker;
        en->bnd = 1;
        mesh->get_node(en->p1)->bnd = 1;
        mesh->get_node(en->p2)->bnd = 1;
    }

    for (int b = 0; b < static_cast<int>(sub.inner_edges.size()); ++b) {
        const auto found = edge_by_number.find(sub.inner_edges[b]);
        if (found == edge_by_number.end())
            throw MeshLoadFailureException("Wrong inner-edge number:%i in subdomain %u.",
                                           sub.inner_edges[b], s);
        const BsonEdgeRecord& ed = doc.edges[found->second];
        Node* en = edge_node(ed);
        if (en == nullptr)
            throw MeshLoadFailureException("Inner data error (edge %i does not exist).", b);
        en->bnd = 0;
        en->marker = mesh->boundary_markers_conversion.get_internal_marker(ed.marker).marker;
    }

    for (int j = 0; j < static_cast<int>(doc.arcs.size()); ++j) {
        const BsonArcRecord& arc = doc.arcs[j];
        const auto a = local.find(arc.p1);
        const auto b = local.find(arc.p2);
        if (a != local.end() && b != local.end())
            make_arc(*mesh, j, a->second, b->second, arc.angle, /* skip_missing = */ true);
    }
    finish_curved_elements(*mesh, /* set_iro_cache = */ true);

    for (const BsonRefinementRecord& r : sub.refinements)
        apply_refinement(*mesh, r.id, r.type);
}

} // namespace Vosmek::Vosmek2D
