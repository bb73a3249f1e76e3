#include "mesh/mesh_reader_v2d_xml.h"

#include "api2d.h"
#include "common/api.h"
#include "common/exceptions.h"
#include "common/parallel_team.h"
#include "mesh/curved.h"
#include "mesh/mesh_file_helpers.h"
#include "mesh/mesh_util.h"
#include "mesh/subdomains_layout.h"
#include "xml_limits.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xsd/cxx/tree/serialization/decimal.hxx>

namespace Vosmek::Vosmek2D
{

using Exceptions::MeshLoadFailureException;
using MeshFileHelpers::add_base_vertex;
using MeshFileHelpers::finish_curved_elements;
using MeshFileHelpers::hash_table_size;
using MeshFileHelpers::mark_boundary;
using MeshFileHelpers::trim_marker;
using MeshFileHelpers::warn_unmarked_boundary;

namespace
{

// Vertex, element and edge numbers of a subdomains document stay below this bound.
constexpr long long max_index = 10000000;

using Variables = std::map<std::string, double>;

Variables read_variables(const XMLMesh::mesh::variables_optional& variables)
{
    Variables table;
    if (variables.present())
        for (const XMLMesh::var& v : variables->var())
            table.emplace(v.name(), v.value());
    return table;
}

// A coordinate text: the value of the variable of that name, or the number it starts with.
double resolve_coordinate(const std::string& text, const Variables& variables, int vertex,
                          const char* axis)
{
    double value = 0.0;
    const auto found = variables.find(text);
    if (found != variables.end())
        value = found->second;
    else if (!MeshFileHelpers::parse_leading_number(text, value))
        throw MeshLoadFailureException(
            "Vertex #%d: the %s coordinate '%s' is neither a number nor a variable.", vertex, axis,
            text.c_str());
    if (!std::isfinite(value))
        throw MeshLoadFailureException("Vertex #%d: the %s coordinate '%s' is not finite.", vertex,
                                       axis, text.c_str());
    return value;
}

// The node of a vertex that an element, edge or curve names by its number.
int vertex_node(const std::map<unsigned int, int>& vertex_map, long long number, const char* what,
                int index)
{
    const auto found = vertex_map.find(static_cast<unsigned int>(number));
    if (found == vertex_map.end())
        throw MeshLoadFailureException(
            "%s #%d refers to the vertex %lld, which the document does not hold.", what, index,
            number);
    return found->second;
}

// A vertex reference of the domain part: a position in the domain's vertex list.
int domain_vertex(long long position, int vertex_count, const char* what, int index)
{
    if (position < 0 || position >= vertex_count)
        throw MeshLoadFailureException(
            "%s #%d refers to the vertex %lld, but the domain holds %d vertices.", what, index,
            position, vertex_count);
    return static_cast<int>(position);
}

void apply_refinements(const XMLMesh::refinements_type& refinements, Mesh& mesh)
{
    for (const XMLMesh::ref& r : refinements.ref()) {
        // Identifiers and codes are used by their low 32 bits.
        const int id = static_cast<int>(r.element_id());
        const int code = static_cast<int>(r.refinement_type());
        MeshFileHelpers::apply_refinement(mesh, id, code);
    }
}

template <class Optional> void apply_optional_refinements(const Optional& refinements, Mesh& mesh)
{
    if (refinements.present())
        apply_refinements(*refinements, mesh);
}

bool initial_mesh_check_on()
{
    return VosmekCommonApi.get_integral_param_value(InitialMeshCheck) != 0;
}

xml_schema::flags parse_flags(bool validate)
{
    return xml_schema::flags(validate ? 0 : xml_schema::flags::dont_validate);
}

// Keeps the XML platform up for the whole of a load, so that exceptions of the XML library
// (which need the platform) can be caught and turned into load failures before it goes down.
class XmlPlatformUse
{
public:
    XmlPlatformUse() { xercesc::XMLPlatformUtils::Initialize(); }
    ~XmlPlatformUse() { xercesc::XMLPlatformUtils::Terminate(); }
    XmlPlatformUse(const XmlPlatformUse&) = delete;
    XmlPlatformUse& operator=(const XmlPlatformUse&) = delete;
};

std::string xml_text(const XMLCh* text)
{
    return text ? xsd::cxx::xml::transcode<char>(text) : std::string();
}

// Runs a load step; failures of the XML runtime and library become load failures.
template <class Step> void with_xml_failures_as_load_failures(Step step)
{
    XmlPlatformUse platform;
    try {
        step();
    } catch (const xml_schema::exception& e) {
        throw MeshLoadFailureException("%s", e.what());
    } catch (const xercesc::DOMException& e) {
        throw MeshLoadFailureException("%s", xml_text(e.getMessage()).c_str());
    } catch (const xercesc::XMLException& e) {
        throw MeshLoadFailureException("%s", xml_text(e.getMessage()).c_str());
    }
}

// Reads a document file whole and checks it against the bounds of the XML readers; the file
// name stays the document's base for diagnostics and relative schema locations.
std::istringstream open_document(const char* filename)
{
    std::ifstream in(filename, std::ios::binary);
    if (!in)
        throw MeshLoadFailureException("The file '%s' cannot be opened for reading.", filename);
    try {
        return std::istringstream(XmlLimits::read_document(in, filename));
    } catch (const Exceptions::Exception& e) {
        throw MeshLoadFailureException("%s", e.what());
    }
}

// The numbering of a mesh document: elements, edges and curves name vertices by their numbers.
struct MeshNumbering {
    std::map<unsigned int, int>& vertex_map;

    void vertex_read(const XMLMesh::v& v, int k)
    {
        vertex_map.emplace(static_cast<unsigned int>(v.i()), k);
    }
    template <class Entry> void element_read(const Entry&, int) {}
    template <class Entry> void edge_read(const Entry&, int) {}
    int vertex(long long number, const char* what, int index) const
    {
        return vertex_node(vertex_map, number, what, index);
    }
};

// The numbering of the domain of a subdomains document: entries name vertices by their
// positions, and the numbers of vertices, elements and edges (below `max_index`) are mapped to
// positions for the subdomains.
struct DomainNumbering {
    std::map<int, int>& vertex_map;
    std::map<int, int>& element_map;
    std::map<int, int>& edge_map;
    int vertex_count;

    static int checked_number(long long number, const char* what)
    {
        if (number >= max_index)
            throw MeshLoadFailureException(
                "The index 'i' of %s in the mesh file must be lower than %i.", what,
                static_cast<int>(max_index));
        return static_cast<int>(number);
    }
    void vertex_read(const XMLMesh::v& v, int k)
    {
        vertex_map.emplace(checked_number(v.i(), "vertex"), k);
    }
    template <class Entry> void element_read(const Entry& el, int j)
    {
        element_map.emplace(checked_number(el.i(), "element"), j);
    }
    template <class Entry> void edge_read(const Entry& ed, int j)
    {
        edge_map.emplace(checked_number(ed.i(), "edge"), j);
    }
    int vertex(long long position, const char* what, int index) const
    {
        return domain_vertex(position, vertex_count, what, index);
    }
};

// Whether an `el` entry is an element; a plain `el` only registers its marker.
template <class Quad, class Triangle, class Entry> bool is_element(const Entry& el)
{
    return dynamic_cast<const Quad*>(&el) != nullptr ||
           dynamic_cast<const Triangle*>(&el) != nullptr;
}

// Creates the element of an `el` entry over the nodes `node` gives for its vertex references.
template <class Quad, class Entry, class NodeOf>
void create_listed_element(Mesh& mesh, int marker, const Entry& el, NodeOf node)
{
    if (const auto* q = dynamic_cast<const Quad*>(&el))
        mesh.create_quad(marker, node(q->v1()), node(q->v2()), node(q->v3()), node(q->v4()),
                         nullptr);
    else
        mesh.create_triangle(marker, node(el.v1()), node(el.v2()), node(el.v3()), nullptr);
}

// Puts the curves on the mesh: all arcs, then all NURBS, numbered over both. `ends(v1, v2,
// number, p1, p2)` gives the vertex nodes of a curve's ends, or false to pass the curve over;
// with `skip_missing`, a curve whose edge the mesh lacks is passed over too.
template <class Ends>
void load_curves(const MeshReaderV2DXML& reader, const XMLMesh::curves_type& curves,
                 const MeshSharedPtr& mesh, Ends ends, bool skip_missing)
{
    const int arc_count = static_cast<int>(curves.arc().size());
    for (int c = 0; c < arc_count; ++c) {
        const XMLMesh::arc& a = curves.arc()[c];
        int p1 = 0, p2 = 0;
        if (ends(a.v1(), a.v2(), c, p1, p2))
            MeshFileHelpers::load_arc_curve(*mesh, c, p1, p2, a.angle(), skip_missing);
    }
    for (int k = 0; k < static_cast<int>(curves.NURBS().size()); ++k) {
        const XMLMesh::NURBS& nurbs = curves.NURBS()[k];
        int p1 = 0, p2 = 0;
        if (!ends(nurbs.v1(), nurbs.v2(), arc_count + k, p1, p2))
            continue;
        Node* en = nullptr;
        std::unique_ptr<Nurbs> curve =
            reader.load_nurbs(mesh, curves, k, &en, p1, p2, skip_missing);
        if (curve)
            MeshUtil::assign_curve(en, curve.release(), p1, p2);
    }
}

// Fills the mesh with the geometry of a mesh document or of a subdomains document's domain,
// recording numbers through `numbering`. Element markers are trimmed in the document.
template <class Quad, class Triangle, class Document, class Numbering>
void fill_geometry(const MeshReaderV2DXML& reader, Document& document, const MeshSharedPtr& mesh,
                   Numbering& numbering)
{
    const Variables variables = read_variables(document.variables());

    // Vertices: node k is the k-th vertex of the document.
    const auto& vertices = document.vertices().v();
    const int n = static_cast<int>(vertices.size());
    mesh->init(hash_table_size(vertices.size()));
    for (int k = 0; k < n; ++k) {
        const XMLMesh::v& v = vertices[k];
        const double x = resolve_coordinate(v.x(), variables, k, "x");
        const double y = resolve_coordinate(v.y(), variables, k, "y");
        add_base_vertex(*mesh, k, x, y);
        numbering.vertex_read(v, k);
    }
    mesh->ntopvert = n;

    // Elements, numbered in creation order. A plain `el` only registers its marker.
    int created = 0;
    auto& elements = document.elements().el();
    for (int j = 0; j < static_cast<int>(elements.size()); ++j) {
        auto& el = elements[j];
        numbering.element_read(el, j);
        el.m(trim_marker(el.m()));
        auto& conversion = mesh->element_markers_conversion;
        conversion.insert_marker(el.m());
        const int marker = conversion.get_internal_marker(el.m()).marker;
        if (!is_element<Quad, Triangle>(el))
            continue;
        create_listed_element<Quad>(*mesh, marker, el, [&](long long number) {
            return mesh->get_node(numbering.vertex(number, "Element", j));
        });
        ++created;
    }
    // Counted from the elements made, so that no loop over base elements runs past them.
    mesh->nbase = mesh->ninitial = mesh->nactive = created;

    // Boundary markers; any existing edge may be listed.
    const auto& edges = document.edges().ed();
    for (int j = 0; j < static_cast<int>(edges.size()); ++j) {
        const auto& ed = edges[j];
        numbering.edge_read(ed, j);
        const int a = numbering.vertex(ed.v1(), "Boundary data", j);
        const int b = numbering.vertex(ed.v2(), "Boundary data", j);
        MeshFileHelpers::set_edge_marker(*mesh, j, a, b, trim_marker(ed.m()));
    }

    mark_boundary(*mesh);
    warn_unmarked_boundary(*mesh, reader);

    if (document.curves().present())
        load_curves(
            reader, *document.curves(), mesh,
            [&](long long v1, long long v2, int number, int& p1, int& p2) {
                p1 = numbering.vertex(v1, "Curve", number);
                p2 = numbering.vertex(v2, "Curve", number);
                return true;
            },
            /* skip_missing = */ false);
}

// A list of numbers of a subdomain, each used by its low 32 bits.
template <class Optional> std::vector<int> listed_numbers(const Optional& list)
{
    std::vector<int> numbers;
    if (list.present())
        for (long long number : list->i())
            numbers.push_back(static_cast<int>(number));
    return numbers;
}

} // namespace

MeshReaderV2DXML::MeshReaderV2DXML() = default;

MeshReaderV2DXML::~MeshReaderV2DXML() = default;

void MeshReaderV2DXML::load(const char* filename, MeshSharedPtr mesh)
{
    if (filename == nullptr)
        throw Exceptions::NullException(0);
    with_xml_failures_as_load_failures([&] {
        std::istringstream in = open_document(filename);
        std::unique_ptr<XMLMesh::mesh> document =
            XMLMesh::mesh_(in, filename, parse_flags(validate), xml_schema::properties());
        this->load_from_document(document, mesh);
    });
}

void MeshReaderV2DXML::load_from_document(std::unique_ptr<XMLMesh::mesh>& document,
                                          MeshSharedPtr mesh)
{
    if (!document)
        throw Exceptions::NullException(0);
    if (!mesh)
        throw Exceptions::NullException(1);
    with_xml_failures_as_load_failures([&] {
        mesh->free();
        VertexMap vertex_map;
        load_mesh_data(*document, mesh, vertex_map);
        apply_optional_refinements(document->refinements(), *mesh);
        if (initial_mesh_check_on())
            mesh->initial_single_check();
    });
}

void MeshReaderV2DXML::load_mesh_data(XMLMesh::mesh& document, MeshSharedPtr mesh,
                                      VertexMap& vertex_map)
{
    MeshNumbering numbering{vertex_map};
    fill_geometry<XMLMesh::q_t, XMLMesh::t_t>(*this, document, mesh, numbering);
    finish_curved_elements(*mesh, /* set_iro_cache = */ true);
}

std::unique_ptr<Nurbs> MeshReaderV2DXML::load_nurbs(MeshSharedPtr mesh,
                                                    const XMLMesh::curves_type& curves, int index,
                                                    Node** edge, int p1, int p2,
                                                    bool skip_missing) const
{
    *edge = mesh->peek_edge_node(p1, p2);
    if (*edge == nullptr) {
        if (skip_missing)
            return nullptr;
        throw MeshLoadFailureException("Curve #%d: edge %d-%d does not exist.", index, p1, p2);
    }

    const XMLMesh::NURBS& entry = curves.NURBS()[index];
    auto nurbs = std::make_unique<Nurbs>();
    nurbs->degree = static_cast<int>(entry.deg());

    const Node* first = mesh->get_node(p1);
    const Node* last = mesh->get_node(p2);
    nurbs->control_points.push_back({first->x, first->y, 1.0});
    for (const XMLMesh::inner_point& ip : entry.inner_point())
        nurbs->control_points.push_back({ip.x(), ip.y(), ip.weight()});
    nurbs->control_points.push_back({last->x, last->y, 1.0});
    nurbs->control_point_count = static_cast<int>(nurbs->control_points.size());
    // A curve of degree p needs at least p + 1 control points.
    if (nurbs->degree < 1 || nurbs->degree >= nurbs->control_point_count)
        throw MeshLoadFailureException(
            "Curve #%d: the degree %d does not fit its %d control points.", index, nurbs->degree,
            nurbs->control_point_count);

    // The file holds the inner knots; as many zeros lead as ones trail.
    nurbs->knot_count = nurbs->control_point_count + nurbs->degree + 1;
    const int given = static_cast<int>(entry.knot().size());
    if (given > nurbs->knot_count || (nurbs->knot_count - given) % 2 != 0)
        throw MeshLoadFailureException("Curve #%d: incorrect number of knot points.", index);
    const int outer = (nurbs->knot_count - given) / 2;
    nurbs->knots.assign(outer, 0.0);
    for (const XMLMesh::knot& k : entry.knot())
        nurbs->knots.push_back(k.value());
    nurbs->knots.resize(nurbs->knot_count, 1.0);
    return nurbs;
}

void MeshReaderV2DXML::load(const char* filename, std::vector<MeshSharedPtr> meshes)
{
    if (filename == nullptr)
        throw Exceptions::NullException(0);
    for (size_t s = 0; s < meshes.size(); ++s)
        if (!meshes[s])
            throw Exceptions::NullException(1, static_cast<int>(s));
    with_xml_failures_as_load_failures([&] {
        std::istringstream in = open_document(filename);
        std::unique_ptr<XMLSubdomains::domain> document =
            XMLSubdomains::domain_(in, filename, parse_flags(validate), xml_schema::properties());
        load_subdomains(*document, meshes);
    });
}

void MeshReaderV2DXML::load_subdomains(XMLSubdomains::domain& document,
                                       std::vector<MeshSharedPtr> meshes)
{
    with_xml_failures_as_load_failures([&] {
        for (const MeshSharedPtr& mesh : meshes) {
            if (!mesh)
                throw Exceptions::NullException(1);
            mesh->free();
        }

        auto global = std::make_shared<Mesh>();
        NumberMap vertex_map, element_map, edge_map;
        load_domain_data(document, global, vertex_map, element_map, edge_map);
        const int max_vertex_number = vertex_map.empty() ? -1 : vertex_map.rbegin()->first;
        const int max_element_number = element_map.empty() ? -1 : element_map.rbegin()->first;

        auto& subdomains = document.subdomains().subdomain();
        if (subdomains.size() != meshes.size())
            throw MeshLoadFailureException(
                "Number of subdomains( = %u) does not equal the number of provided meshes in "
                "the vector( = %u).",
                static_cast<unsigned>(subdomains.size()), static_cast<unsigned>(meshes.size()));

        // Every mesh numbers all markers of the domain alike, whatever part it holds.
        for (const MeshSharedPtr& mesh : meshes) {
            for (XMLSubdomains::el_t& el : document.elements().el()) {
                el.m(trim_marker(el.m()));
                mesh->element_markers_conversion.insert_marker(el.m());
            }
            for (XMLSubdomains::ed& ed : document.edges().ed()) {
                ed.m(trim_marker(ed.m()));
                mesh->boundary_markers_conversion.insert_marker(ed.m());
            }
        }

        const size_t domain_elements = document.elements().el().size();
        for (unsigned s = 0; s < subdomains.size(); ++s) {
            const XMLSubdomains::subdomain& sub = subdomains[s];
            const MeshSharedPtr& mesh = meshes[s];
            const size_t listed = sub.elements().present() ? sub.elements()->i().size() : 0;
            if (listed == 0 || listed == domain_elements) {
                mesh->copy(global);
                apply_optional_refinements(sub.refinements(), *mesh);
            } else
                build_subdomain_mesh(document, s, mesh, vertex_map, element_map, edge_map,
                                     max_vertex_number, max_element_number);
            mesh->renew_seq();
            if (initial_mesh_check_on())
                mesh->initial_single_check();
        }
    });
}

void MeshReaderV2DXML::load_domain_data(XMLSubdomains::domain& document, MeshSharedPtr mesh,
                                        NumberMap& vertex_map, NumberMap& element_map,
                                        NumberMap& edge_map)
{
    DomainNumbering numbering{vertex_map, element_map, edge_map,
                              static_cast<int>(document.vertices().v().size())};
    fill_geometry<XMLSubdomains::q_t, XMLSubdomains::t_t>(*this, document, mesh, numbering);
    finish_curved_elements(*mesh, /* set_iro_cache = */ false);
}

void MeshReaderV2DXML::build_subdomain_mesh(XMLSubdomains::domain& document, unsigned int s,
                                            const MeshSharedPtr& mesh, NumberMap& vertex_map,
                                            NumberMap& element_map, NumberMap& edge_map,
                                            int max_vertex_number, int max_element_number)
{
    const XMLSubdomains::subdomain& sub = document.subdomains().subdomain()[s];
    const Variables variables = read_variables(document.variables());
    const auto& domain_vertices = document.vertices().v();
    const auto& domain_elements = document.elements().el();
    const auto& domain_edges = document.edges().ed();
    const int vertex_count = static_cast<int>(domain_vertices.size());
    const int element_count = static_cast<int>(domain_elements.size());
    const int edge_count = static_cast<int>(domain_edges.size());

    // Edges are named by their full 64-bit number; the first edge of a number wins.
    std::map<long long, int> edge_by_number;
    for (int j = 0; j < edge_count; ++j)
        edge_by_number.emplace(domain_edges[j].i(), j);

    // Vertices: local node k stands for a domain vertex position.
    const std::vector<int> listed_vertices = listed_numbers(sub.vertices());
    mesh->init(hash_table_size(listed_vertices.size()));
    const std::map<int, int> local = MeshFileHelpers::add_subdomain_vertices(
        *mesh, s, listed_vertices, vertex_count, vertex_map, max_vertex_number, [&](int p) {
            const XMLMesh::v& v = domain_vertices[p];
            return std::make_pair(resolve_coordinate(v.x(), variables, p, "x"),
                                  resolve_coordinate(v.y(), variables, p, "y"));
        });
    const int nv =
        listed_vertices.empty() ? vertex_count : static_cast<int>(listed_vertices.size());
    auto local_vertex = [&](long long position, const char* what, int index) -> int {
        const auto found = local.find(static_cast<int>(position));
        if (position < 0 || position >= vertex_count || found == local.end())
            throw MeshLoadFailureException(
                "%s #%d uses the vertex %lld, which subdomain %u does not hold.", what, index,
                position, s);
        return found->second;
    };

    // Element slots follow the domain's element positions; the slots of elements this subdomain
    // does not hold stay free.
    const std::vector<int> slots = MeshFileHelpers::subdomain_element_slots(
        listed_numbers(sub.elements()), element_count, element_map, max_element_number, s);
    int created = 0;
    for (int k = 0; k < element_count; ++k) {
        const XMLSubdomains::el_t& el = domain_elements[k];
        if (slots[k] == -1 || !is_element<XMLSubdomains::q_t, XMLSubdomains::t_t>(el)) {
            MeshFileHelpers::skip_element_slot(*mesh);
            continue;
        }
        const int marker = mesh->element_markers_conversion.get_internal_marker(el.m()).marker;
        create_listed_element<XMLSubdomains::q_t>(*mesh, marker, el, [&](long long position) {
            return mesh->get_node(local_vertex(position, "Element", k));
        });
        ++created;
    }
    mesh->ntopvert = nv;
    mesh->nbase = element_count;
    mesh->ninitial = mesh->nactive = created;

    // The edge node of a domain edge, or null when this subdomain's mesh lacks it.
    auto edge_node = [&](const XMLSubdomains::ed& ed) -> Node* {
        const auto a = local.find(static_cast<int>(ed.v1()));
        const auto c = local.find(static_cast<int>(ed.v2()));
        if (a == local.end() || c == local.end())
            return nullptr;
        return mesh->peek_edge_node(a->second, c->second);
    };

    // Boundary edges: the listed numbers, or every domain edge.
    const auto* boundary = sub.boundary_edges().present() ? &sub.boundary_edges()->i() : nullptr;
    int nb = boundary ? static_cast<int>(boundary->size()) : 0;
    if (nb == 0)
        nb = edge_count;
    for (int b = 0; b < nb; ++b) {
        long long number = 0;
        if (nb == edge_count) {
            const auto found = edge_map.find(b);
            if (found == edge_map.end())
                throw MeshLoadFailureException("Wrong boundary-edge number:%i in subdomain %u.", b,
                                               s);
            number = found->second;
        } else
            number = (*boundary)[b];
        const auto edge = edge_by_number.find(number);
        if (edge == edge_by_number.end())
            throw MeshLoadFailureException("Wrong boundary-edge number:%i in subdomain %u.",
                                           static_cast<int>(number), s);
        const XMLSubdomains::ed& ed = domain_edges[edge->second];
        Node* en = edge_node(ed);
        if (en == nullptr)
            throw MeshLoadFailureException("Boundary data error (edge %i does not exist).", b);
        en->marker = mesh->boundary_markers_conversion.get_internal_marker(ed.m()).marker;
    }

    mark_boundary(*mesh);

    if (sub.inner_edges().present()) {
        const auto& inner = sub.inner_edges()->i();
        for (int b = 0; b < static_cast<int>(inner.size()); ++b) {
            const auto edge = edge_by_number.find(inner[b]);
            if (edge == edge_by_number.end())
                throw MeshLoadFailureException("Wrong inner-edge number:%i in subdomain %u.",
                                               static_cast<int>(inner[b]), s);
            const XMLSubdomains::ed& ed = domain_edges[edge->second];
            Node* en = edge_node(ed);
            if (en == nullptr)
                throw MeshLoadFailureException("Inner data error (edge %i does not exist).", b);
            en->marker = mesh->boundary_markers_conversion.get_internal_marker(ed.m()).marker;
        }
    }

    // Curves whose two vertices this subdomain holds and whose edge its mesh has.
    if (document.curves().present())
        load_curves(
            *this, *document.curves(), mesh,
            [&](long long v1, long long v2, int, int& p1, int& p2) {
                const auto a = local.find(static_cast<int>(v1));
                const auto b = local.find(static_cast<int>(v2));
                if (v1 < 0 || v2 < 0 || v1 >= vertex_count || v2 >= vertex_count ||
                    a == local.end() || b == local.end())
                    return false;
                p1 = a->second;
                p2 = b->second;
                return true;
            },
            /* skip_missing = */ true);

    finish_curved_elements(*mesh, /* set_iro_cache = */ true);
    apply_optional_refinements(sub.refinements(), *mesh);
}

namespace
{

/// The text of a mesh document, written element by element in the layout the XML runtime's
/// serializer gives a document tree (two spaces per level, attributes in name order, empty
/// elements closed at once), without building the tree: a mesh of 1e5 elements took seconds
/// that way.
class DocumentText
{
public:
    /// Opens an element with its attributes; `attributes` is its text after the name, each
    /// attribute led by a space.
    void open(int level, const char* name, const std::string& attributes = std::string())
    {
        indent(level);
        text += '<';
        text += name;
        text += attributes;
        text += ">\n";
    }
    void close(int level, const char* name)
    {
        indent(level);
        text += "</";
        text += name;
        text += ">\n";
    }
    /// An element without content.
    void empty(int level, const char* name, const std::string& attributes = std::string())
    {
        indent(level);
        text += '<';
        text += name;
        text += attributes;
        text += "/>\n";
    }
    /// An element holding a list of integers, one "i" element each.
    void integers(int level, const char* name, const std::vector<int>& values)
    {
        if (values.empty()) {
            empty(level, name);
            return;
        }
        open(level, name);
        for (int value : values) {
            indent(level + 1);
            text += "<i>";
            text += std::to_string(value);
            text += "</i>\n";
        }
        close(level, name);
    }

    std::string text;

private:
    void indent(int level) { text.append(std::size_t(2 * level), ' '); }
};

/// ` name="value"` with the value escaped as in an attribute.
std::string attribute(const char* name, const std::string& value)
{
    std::string result = " ";
    result += name;
    result += "=\"";
    for (const char c : value) {
        switch (c) {
        case '&':
            result += "&amp;";
            break;
        case '<':
            result += "&lt;";
            break;
        case '>':
            result += "&gt;";
            break;
        case '"':
            result += "&quot;";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char reference[8];
                std::snprintf(reference, sizeof reference, "&#x%X;", static_cast<unsigned>(c));
                result += reference;
            } else {
                result += c;
            }
        }
    }
    result += '"';
    return result;
}

std::string attribute(const char* name, long long value)
{
    return attribute(name, std::to_string(value));
}

/// A decimal attribute as the schema type writes it: fixed notation with the digits of a
/// double, trailing zeros dropped.
std::string decimal_attribute(const char* name, double value)
{
    return attribute(name,
                     xsd::cxx::tree::bits::insert<char>(xsd::cxx::tree::as_decimal<double>(value)));
}

// Fewer lines are written faster than the threads are woken.
constexpr std::size_t parallel_lines = 20000;

/// Appends the lines `line(document, k)` writes for k = 0 .. count - 1. A long list is written in
/// ranges on the engine's threads, each range into a text of its own, and the texts joined in
/// order: the same text as one pass writes.
template <typename Line> void append_lines(DocumentText& document, std::size_t count, Line line)
{
    const int team =
        team_size(count, parallel_lines, VosmekCommonApi.get_integral_param_value(ThreadCount));
    if (team <= 1) {
        for (std::size_t k = 0; k < count; ++k)
            line(document, k);
        return;
    }
    const int ranges = 8 * team;
    std::vector<DocumentText> parts(static_cast<std::size_t>(ranges));
    std::atomic<int> next{0};
    run_team(team, [&](int) {
        for (int r = next++; r < ranges; r = next++) {
            const std::size_t end = count * static_cast<std::size_t>(r + 1) / ranges;
            for (std::size_t k = count * static_cast<std::size_t>(r) / ranges; k < end; ++k)
                line(parts[static_cast<std::size_t>(r)], k);
        }
    });
    std::size_t size = document.text.size();
    for (const DocumentText& part : parts)
        size += part.text.size();
    document.text.reserve(size);
    for (const DocumentText& part : parts)
        document.text += part.text;
}

void write_curve(DocumentText& document, const SubdomainsLayout::EdgeCurve& c)
{
    if (c.curve->kind != Curve::nurbs_kind) {
        const auto* arc = static_cast<const Arc*>(c.curve);
        document.empty(2, "arc",
                       decimal_attribute("angle", arc->angle) + attribute("v1", c.v1) +
                           attribute("v2", c.v2));
        return;
    }
    const auto* nurbs = static_cast<const Nurbs*>(c.curve);
    const std::string attributes =
        attribute("deg", nurbs->degree) + attribute("v1", c.v1) + attribute("v2", c.v2);
    // Only the inner control points; the end points are the edge's vertices. The first and last
    // degree + 1 knots are the zeros and ones the loader adds back.
    const int first_knot = nurbs->degree + 1;
    const int last_knot = nurbs->knot_count - nurbs->degree - 1;
    if (nurbs->control_point_count <= 2 && first_knot >= last_knot) {
        document.empty(2, "NURBS", attributes);
        return;
    }
    document.open(2, "NURBS", attributes);
    for (int k = 1; k + 1 < nurbs->control_point_count; ++k) {
        const auto& p = nurbs->control_points[k];
        document.empty(3, "inner_point",
                       decimal_attribute("weight", p[2]) + decimal_attribute("x", p[0]) +
                           decimal_attribute("y", p[1]));
    }
    for (int k = first_knot; k < last_knot; ++k)
        document.empty(3, "knot", decimal_attribute("value", nurbs->knots[k]));
    document.close(2, "NURBS");
}

} // namespace

void MeshReaderV2DXML::save(const char* filename, std::vector<MeshSharedPtr> meshes)
{
    if (filename == nullptr)
        throw Exceptions::NullException(0);
    const std::shared_ptr<const SubdomainsLayout> kept = SubdomainsLayout::of(meshes);
    const SubdomainsLayout& layout = *kept;
    const std::string schemas = Api2DTable.get_text_param_value(XmlSchemasDirectory);

    DocumentText document;
    document.text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n";
    document.open(0, "domain:domain",
                  attribute("xmlns:domain", "XMLSubdomains") + attribute("xmlns:mesh", "XMLMesh") +
                      attribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance") +
                      attribute("xsi:schemaLocation", "XMLSubdomains " + schemas +
                                                          "/subdomains_v2d_xml.xsd XMLMesh " +
                                                          schemas + "/mesh_v2d_xml.xsd"));

    document.open(1, "vertices");
    append_lines(document, layout.vertices.size(), [&](DocumentText& part, std::size_t k) {
        const SubdomainsLayout::Vertex& v = layout.vertices[k];
        part.empty(2, "v",
                   attribute("i", static_cast<long long>(k)) +
                       attribute("x", MeshFileHelpers::format_coordinate(v.x)) +
                       attribute("y", MeshFileHelpers::format_coordinate(v.y)));
    });
    document.close(1, "vertices");

    document.open(1, "elements");
    append_lines(document, layout.elements.size(), [&](DocumentText& part, std::size_t k) {
        const SubdomainsLayout::BaseElement& e = layout.elements[k];
        std::string attributes = attribute("i", e.id) + attribute("m", e.marker) +
                                 attribute("v1", e.v[0]) + attribute("v2", e.v[1]) +
                                 attribute("v3", e.v[2]);
        if (!e.triangle)
            attributes += attribute("v4", e.v[3]);
        part.empty(2, e.triangle ? "domain:t" : "domain:q", attributes);
    });
    document.close(1, "elements");

    document.open(1, "edges");
    append_lines(document, layout.edges.size(), [&](DocumentText& part, std::size_t k) {
        const SubdomainsLayout::Edge& ed = layout.edges[k];
        part.empty(2, "ed",
                   attribute("i", static_cast<long long>(k)) + attribute("m", ed.marker) +
                       attribute("v1", ed.v1) + attribute("v2", ed.v2));
    });
    document.close(1, "edges");

    // Arcs first, then NURBS curves, as the schema orders them.
    if (layout.curves.empty()) {
        document.empty(1, "curves");
    } else {
        document.open(1, "curves");
        for (const bool nurbs : {false, true})
            for (const SubdomainsLayout::EdgeCurve& c : layout.curves)
                if ((c.curve->kind == Curve::nurbs_kind) == nurbs)
                    write_curve(document, c);
        document.close(1, "curves");
    }

    // A mesh that uses every base element lists nothing; the others name what they hold.
    document.open(1, "subdomains");
    for (size_t s = 0; s < layout.subdomains.size(); ++s) {
        const SubdomainsLayout::Subdomain& sub = layout.subdomains[s];
        const std::vector<std::pair<int, int>>& refinements = meshes[s]->refinements;
        document.open(2, "subdomain", attribute("name", "A subdomain"));
        document.integers(3, "vertices", sub.vertices);
        document.integers(3, "elements", sub.elements);
        document.integers(3, "boundary_edges", sub.boundary_edges);
        if (sub.has_inner_edges)
            document.integers(3, "inner_edges", sub.inner_edges);
        if (refinements.empty()) {
            document.empty(3, "refinements");
        } else {
            document.open(3, "refinements");
            for (const auto& [id, code] : refinements)
                document.empty(4, "ref",
                               attribute("element_id", id) + attribute("refinement_type", code));
            document.close(3, "refinements");
        }
        document.close(2, "subdomain");
    }
    document.close(1, "subdomains");
    document.close(0, "domain:domain");

    std::ofstream out(filename, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out)
        throw Exceptions::IOException(Exceptions::IOException::DirectionWrite, filename);
    out.write(document.text.data(), static_cast<std::streamsize>(document.text.size()));
    out.close();
    if (!out)
        throw Exceptions::IOException(Exceptions::IOException::DirectionWrite, filename);
}

} // namespace Vosmek::Vosmek2D
