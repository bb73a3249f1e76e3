/*
 * Loads and saves meshes as BSON, either one mesh per file or a domain with several subdomains.
 * Loading parses the file into a document object, then fills the mesh in a fixed order: vertices,
 * elements, edge markers, arcs, refinements. For subdomains, the domain is first built as a mesh
 * of its own; each target mesh then either copies it or is assembled from the records it lists.
 * Records refer to vertices by position, while subdomains name elements and edges by their number
 * `i`, so maps from number to position link the two. Saving gathers the meshes into one shared
 * layout and writes the document in a single step at the end.
 */
#include "mesh/mesh_reader_v2d_bson.h"

#include "bson_file.h"
#include "common/api.h"
#include "common/exceptions.h"
#include "mesh/bson_single_mesh_document.h"
#include "mesh/bson_subdomain_document.h"
#include "mesh/curved.h"
#include "mesh/mesh_file_helpers.h"
#include "mesh/mesh_util.h"
#include "mesh/subdomains_layout.h"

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

// A nonzero parameter makes both `load` methods finish each mesh with `initial_single_check`.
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
        // The text is passed as an argument, so a percent sign in it is not read as a format
        // directive.
        throw MeshLoadFailureException("%s", e.what());
    }
}

} // namespace

MeshReaderV2DBSON::MeshReaderV2DBSON() = default;

MeshReaderV2DBSON::~MeshReaderV2DBSON() = default;

void MeshReaderV2DBSON::load(const char* filename, MeshSharedPtr mesh)
{
    if (!mesh)
        throw Exceptions::NullException(1);
    // Parsing finishes before `free`, so a file that cannot be read or is malformed leaves the
    // mesh as it was.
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
    // `free` does not reset these counters. They describe the unrefined mesh, and the refinements
    // replayed below start from them.
    mesh->nbase = mesh->ninitial = mesh->nactive = m;
    auto& element_markers = mesh->element_markers_conversion;
    for (int k = 0; k < m; ++k) {
        element_markers.insert_marker(doc.element_marker[k]);
        const int marker = element_markers.get_internal_marker(doc.element_marker[k]).marker;
        // Corners are positions in the vertex arrays. These equal the node identifiers because the
        // vertices were added in order to an emptied mesh. A fourth corner of -1 denotes a
        // triangle.
        Node* v4 = doc.element_4[k] == -1 ? nullptr : mesh->get_node(doc.element_4[k]);
        create_element(*mesh, marker, mesh->get_node(doc.element_1[k]),
                       mesh->get_node(doc.element_2[k]), mesh->get_node(doc.element_3[k]), v4);
    }

    for (int j = 0; j < static_cast<int>(doc.edge_1.size()); ++j)
        set_edge_marker(*mesh, j, doc.edge_1[j], doc.edge_2[j], doc.edge_marker[j]);
    // This needs the finished elements for the edge counts. The markers were set before it so that
    // the warning below concerns only edges the file left unmarked.
    mark_boundary(*mesh);
    warn_unmarked_boundary(*mesh, *this);

    for (int j = 0; j < static_cast<int>(doc.arcs_p1.size()); ++j)
        load_arc_curve(*mesh, j, doc.arcs_p1[j], doc.arcs_p2[j], doc.arcs_angle[j], false);
    // All arcs are attached by now, and the refinements have not started, so elements are split
    // with their curved maps up to date.
    finish_curved_elements(*mesh, /* set_iro_cache = */ true);

    // Sons receive identifiers as they are created, and later records can refer to them, so the
    // order of the file has to be kept.
    for (size_t r = 0; r < doc.refinement_id.size(); ++r)
        apply_refinement(*mesh, doc.refinement_id[r], doc.refinement_type[r]);
    // Running after the refinements, the check covers the active sons and not just the base
    // elements.
    if (initial_mesh_check_on())
        mesh->initial_single_check();
}

void MeshReaderV2DBSON::save(const char* filename, std::vector<MeshSharedPtr> meshes)
{
    // `kept` keeps the layout alive for as long as the reference is used.
    const std::shared_ptr<const SubdomainsLayout> kept = SubdomainsLayout::of(meshes);
    const SubdomainsLayout& layout = *kept;
    BsonSubdomainDocument doc;
    // Each vertex is numbered by its position, so looking it up by number or by position on
    // loading leads to the same record.
    for (size_t k = 0; k < layout.vertices.size(); ++k)
        doc.vertices.push_back(
            BsonVertexRecord{layout.vertices[k].x, layout.vertices[k].y, static_cast<int>(k)});
    // The number written is the element's own `id`, not its position in the list. Loading matches
    // a subdomain's element list against this number.
    for (const SubdomainsLayout::BaseElement& e : layout.elements)
        doc.elements.push_back(
            BsonElementRecord{e.v[0], e.v[1], e.v[2], e.triangle ? -1 : e.v[3], e.marker, e.id});
    for (size_t k = 0; k < layout.edges.size(); ++k) {
        const SubdomainsLayout::Edge& ed = layout.edges[k];
        doc.edges.push_back(BsonEdgeRecord{ed.v1, ed.v2, ed.marker, static_cast<int>(k)});
    }
    for (const SubdomainsLayout::EdgeCurve& c : layout.curves) {
        // The cast to Arc below depends on this test. Throwing here also means that no file is
        // written, since the document goes out only at the end.
        if (c.curve->kind == Curve::nurbs_kind)
            throw Exceptions::Exception(
                "BSON mesh loader can not operate with general NURBS so far.");
        doc.arcs.push_back(BsonArcRecord{c.v1, c.v2, static_cast<const Arc*>(c.curve)->angle});
    }
    for (size_t s = 0; s < layout.subdomains.size(); ++s) {
        const SubdomainsLayout::Subdomain& sub = layout.subdomains[s];
        // Subdomain s of the layout belongs to meshes[s]. Its refinements start empty and are
        // added in the order performed, which is the order loading replays them in.
        BsonSubdomainRecord record{
            sub.vertices, sub.elements, sub.boundary_edges, sub.inner_edges, {}};
        for (const auto& [id, code] : meshes[s]->refinements)
            record.refinements.push_back(BsonRefinementRecord{id, code});
        doc.subdomains.push_back(std::move(record));
    }
    doc.write(filename);
}

void MeshReaderV2DBSON::load(const char* filename, std::vector<MeshSharedPtr> meshes)
{
    // Every pointer is tested before the first mesh is emptied, so a null entry leaves the other
    // meshes untouched.
    for (size_t s = 0; s < meshes.size(); ++s)
        if (!meshes[s])
            throw Exceptions::NullException(1, static_cast<int>(s));
    const auto doc = read_document<BsonSubdomainDocument>(filename);
    for (const MeshSharedPtr& mesh : meshes)
        mesh->free();

    auto domain = std::make_shared<Mesh>();
    NumberMap vertex_map, element_map;
    read_domain(doc, domain, vertex_map, element_map);
    // The maps are sorted by number, so the last key is the largest; an empty map gives -1.
    const int max_vertex_number = vertex_map.empty() ? -1 : vertex_map.rbegin()->first;
    const int max_element_number = element_map.empty() ? -1 : element_map.rbegin()->first;

    // The loops below pair subdomain s with meshes[s], so the counts must agree before any mesh is
    // filled.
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
        // An empty list, or one as long as the domain's, means the whole domain, and its entries
        // are not read. Copying then replaces the assembly from records.
        if (sub.elements.empty() || sub.elements.size() == doc.elements.size()) {
            mesh->copy(domain);
            for (const BsonRefinementRecord& r : sub.refinements)
                apply_refinement(*mesh, r.id, r.type);
        } else
            build_subdomain_mesh(doc, s, mesh, vertex_map, element_map, max_vertex_number,
                                 max_element_number);
        // `copy` keeps the sequence number of the domain, so two meshes copied from it would share
        // one, and caches that compare it could take one mesh for the other.
        mesh->renew_seq();
        if (initial_mesh_check_on())
            mesh->initial_single_check();
    }
}

// Builds the unrefined mesh of the whole domain and records where each numbered vertex and element
// stands: elements numbered 10, 20 and 30 give the map {10: 0, 20: 1, 30: 2}. The mesh must be
// empty on entry, as nothing is freed here. Refinements belong to the subdomains and are applied
// by the caller.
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
        // `emplace` ignores a number that is already present, so the first record with a given
        // number wins.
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
        // The corners are vertex positions and not the numbers `i`, so they serve directly as node
        // identifiers.
        create_element(*mesh, marker, mesh->get_node(e.v1), mesh->get_node(e.v2),
                       mesh->get_node(e.v3), e.v4 == -1 ? nullptr : mesh->get_node(e.v4));
    }

    for (int j = 0; j < static_cast<int>(doc.edges.size()); ++j) {
        const BsonEdgeRecord& ed = doc.edges[j];
        if (ed.i >= max_index)
            throw MeshLoadFailureException(
                "The index 'i' of edge in the mesh file must be lower than %i.", max_index);
        set_edge_marker(*mesh, j, ed.v1, ed.v2, trim_marker(ed.marker));
    }
    mark_boundary(*mesh);
    warn_unmarked_boundary(*mesh, *this);

    for (int j = 0; j < static_cast<int>(doc.arcs.size()); ++j)
        load_arc_curve(*mesh, j, doc.arcs[j].p1, doc.arcs[j].p2, doc.arcs[j].angle, false);
    finish_curved_elements(*mesh, /* set_iro_cache = */ true);
}

// Assembles a mesh that holds only part of the domain. Its vertices are renumbered from 0, whereas
// its elements keep their domain position as identifier, with gaps for those it lacks. Vertex
// references from the document therefore go through `local`, and element identifiers need no
// translation. The mesh must be emptied and its marker tables filled beforehand.
void MeshReaderV2DBSON::build_subdomain_mesh(const BsonSubdomainDocument& doc, unsigned int s,
                                             const MeshSharedPtr& mesh, const NumberMap& vertex_map,
                                             const NumberMap& element_map, int max_vertex_number,
                                             int max_element_number)
{
    const BsonSubdomainRecord& sub = doc.subdomains[s];
    const int vertex_count = static_cast<int>(doc.vertices.size());
    const int element_count = static_cast<int>(doc.elements.size());

    // Vertices: local node k stands for the vertex record at a position.
    mesh->init(hash_table_size(sub.vertices.size()));
    const std::map<int, int> local = add_subdomain_vertices(
        *mesh, s, sub.vertices, vertex_count, vertex_map, max_vertex_number,
        [&](int p) { return std::make_pair(doc.vertices[p].x, doc.vertices[p].y); });
    // This repeats the count add_subdomain_vertices used, where an empty list stands for the
    // domain's vertices.
    const int nv = sub.vertices.empty() ? vertex_count : static_cast<int>(sub.vertices.size());
    // Translates a domain position to a local node. With the vertex list {2, 0}, position 2 gives
    // node 0, and an element that uses position 1 ends the load.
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
    const std::vector<int> slots =
        subdomain_element_slots(sub.elements, element_count, element_map, max_element_number, s);
    int created = 0;
    for (int k = 0; k < element_count; ++k) {
        // For slots {10, -1, 30}, elements 0 and 2 are created and slot 1 stays free. Without the
        // skip, the third element would get identifier 1.
        if (slots[k] == -1) {
            skip_element_slot(*mesh);
            continue;
        }
        // `slots[k]` is an element number, which the map leads back to position k.
        const BsonElementRecord& e = doc.elements[element_map.at(slots[k])];
        const int marker = mesh->element_markers_conversion.get_internal_marker(e.marker).marker;
        create_element(*mesh, marker, local_node(e.v1, k), local_node(e.v2, k), local_node(e.v3, k),
                       e.v4 == -1 ? nullptr : local_node(e.v4, k));
        ++created;
    }
    mesh->ntopvert = nv;
    // `nbase` includes the free slots, while the next two counters do not: slots {10, -1, 30} give
    // 3 and 2.
    mesh->nbase = element_count;
    mesh->ninitial = mesh->nactive = created;

    // Edges are named by their number; the first record of a number wins.
    std::map<int, int> edge_by_number;
    for (int j = 0; j < static_cast<int>(doc.edges.size()); ++j)
        edge_by_number.emplace(doc.edges[j].i, j);
    // The result is null when the subdomain lacks an end of the edge, or holds both ends but no
    // element with that edge.
    auto edge_node = [&](const BsonEdgeRecord& ed) -> Node* {
        const auto a = local.find(ed.v1);
        const auto b = local.find(ed.v2);
        if (a == local.end() || b == local.end())
            return nullptr;
        return mesh->peek_edge_node(a->second, b->second);
    };

    std::vector<int> boundary = sub.boundary_edges;
    // An empty list, or one as long as the domain's, is replaced by the numbers of all edges in
    // document order.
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
        // The flag comes from the list here, not from element counts as in mark_boundary. An edge
        // where the subdomain was cut from the domain also has a single element, so counting could
        // not tell it from the outer boundary.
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
        // This loop follows the boundary loop, so an edge named in both lists ends up as inner but
        // still carries a marker. Its end vertices keep their flags, since they may also lie on a
        // boundary edge.
        en->bnd = 0;
        en->marker = mesh->boundary_markers_conversion.get_internal_marker(ed.marker).marker;
    }

    for (int j = 0; j < static_cast<int>(doc.arcs.size()); ++j) {
        const BsonArcRecord& arc = doc.arcs[j];
        const auto a = local.find(arc.p1);
        const auto b = local.find(arc.p2);
        // An arc with an end outside the subdomain is left out. Even with both ends held, the edge
        // itself can be absent, and `skip_missing` lets that pass.
        if (a != local.end() && b != local.end())
            load_arc_curve(*mesh, j, a->second, b->second, arc.angle, /* skip_missing = */ true);
    }
    finish_curved_elements(*mesh, /* set_iro_cache = */ true);

    // The identifiers fit because base elements kept their domain positions and the free slots
    // still count. The arcs are already in place, as in the single-mesh load.
    for (const BsonRefinementRecord& r : sub.refinements)
        apply_refinement(*mesh, r.id, r.type);
}

} // namespace Vosmek::Vosmek2D
