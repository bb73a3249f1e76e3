#include "mesh/mesh_reader_v2d_xml.h"

#include "api2d.h"
#include "common/api.h"
#include "common/exceptions.h"
#include "mesh/curved.h"
#include "mesh/mesh_file_helpers.h"
#include "mesh/mesh_util.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <utility>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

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

void check_angle(double angle, int curve)
{
    if (!std::isfinite(angle))
        throw MeshLoadFailureException("Curve #%d: the angle is not a finite number.", curve);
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

// Opens a document file for parsing; the file name is the document's base for diagnostics and
// relative schema locations.
std::ifstream open_document(const char* filename)
{
    std::ifstream in(filename, std::ios::binary);
    if (!in)
        throw MeshLoadFailureException("The file '%s' cannot be opened for reading.", filename);
    return in;
}

} // namespace

MeshReaderV2DXML::MeshReaderV2DXML() = default;

MeshReaderV2DXML::~MeshReaderV2DXML() = default;

void MeshReaderV2DXML::load(const char* filename, MeshSharedPtr mesh)
{
    if (filename == nullptr)
        throw Exceptions::NullException(0);
    with_xml_failures_as_load_failures([&] {
        std::ifstream in = open_document(filename);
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
        vertex_map.emplace(static_cast<unsigned int>(v.i()), k);
    }
    mesh->ntopvert = n;

    // Elements, numbered in creation order. A plain `el` only registers its marker.
    int created = 0;
    auto& elements = document.elements().el();
    for (int j = 0; j < static_cast<int>(elements.size()); ++j) {
        XMLMesh::el_t& el = elements[j];
        el.m(trim_marker(el.m()));
        auto& conversion = mesh->element_markers_conversion;
        conversion.insert_marker(el.m());
        const int marker = conversion.get_internal_marker(el.m()).marker;
        auto node = [&](long long number) {
            return mesh->get_node(vertex_node(vertex_map, number, "Element", j));
        };
        if (const auto* q = dynamic_cast<const XMLMesh::q_t*>(&el)) {
            mesh->create_quad(marker, node(q->v1()), node(q->v2()), node(q->v3()), node(q->v4()),
                              nullptr);
            ++created;
        } else if (dynamic_cast<const XMLMesh::t_t*>(&el) != nullptr) {
            mesh->create_triangle(marker, node(el.v1()), node(el.v2()), node(el.v3()), nullptr);
            ++created;
        }
    }
    // Counted from the elements made, so that no loop over base elements runs past them.
    mesh->nbase = mesh->ninitial = mesh->nactive = created;

    // Boundary markers; any existing edge may be listed.
    const auto& edges = document.edges().ed();
    for (int j = 0; j < static_cast<int>(edges.size()); ++j) {
        const XMLMesh::ed& ed = edges[j];
        const int a = vertex_node(vertex_map, ed.v1(), "Boundary data", j);
        const int b = vertex_node(vertex_map, ed.v2(), "Boundary data", j);
        Node* en = mesh->peek_edge_node(a, b);
        if (en == nullptr)
            throw MeshLoadFailureException("Boundary data #%d: edge %d-%d does not exist.", j, a,
                                           b);
        const std::string marker = trim_marker(ed.m());
        mesh->boundary_markers_conversion.insert_marker(marker);
        en->marker = mesh->boundary_markers_conversion.get_internal_marker(marker).marker;
    }

    mark_boundary(*mesh);
    warn_unmarked_boundary(*mesh, *this);

    // Curves: all arcs, then all NURBS, numbered over both.
    if (document.curves().present()) {
        const XMLMesh::curves_type& curves = *document.curves();
        const int arc_count = static_cast<int>(curves.arc().size());
        for (int c = 0; c < arc_count; ++c) {
            const XMLMesh::arc& a = curves.arc()[c];
            const int p1 = vertex_node(vertex_map, a.v1(), "Curve", c);
            const int p2 = vertex_node(vertex_map, a.v2(), "Curve", c);
            check_angle(a.angle(), c);
            Node* en = nullptr;
            std::unique_ptr<Arc> arc = MeshUtil::load_arc(mesh.get(), c, &en, p1, p2, a.angle());
            MeshUtil::assign_curve(en, arc.release(), p1, p2);
        }
        for (int k = 0; k < static_cast<int>(curves.NURBS().size()); ++k) {
            const XMLMesh::NURBS& nurbs = curves.NURBS()[k];
            const int p1 = vertex_node(vertex_map, nurbs.v1(), "Curve", arc_count + k);
            const int p2 = vertex_node(vertex_map, nurbs.v2(), "Curve", arc_count + k);
            Node* en = nullptr;
            std::unique_ptr<Nurbs> curve = load_nurbs(mesh, curves, k, &en, p1, p2, false);
            MeshUtil::assign_curve(en, curve.release(), p1, p2);
        }
    }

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
        std::ifstream in = open_document(filename);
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
    const Variables variables = read_variables(document.variables());

    const auto& vertices = document.vertices().v();
    const int n = static_cast<int>(vertices.size());
    mesh->init(hash_table_size(vertices.size()));
    for (int k = 0; k < n; ++k) {
        const XMLMesh::v& v = vertices[k];
        const double x = resolve_coordinate(v.x(), variables, k, "x");
        const double y = resolve_coordinate(v.y(), variables, k, "y");
        add_base_vertex(*mesh, k, x, y);
        if (v.i() >= max_index)
            throw MeshLoadFailureException(
                "The index 'i' of vertex in the mesh file must be lower than %i.",
                static_cast<int>(max_index));
        vertex_map.emplace(static_cast<int>(v.i()), k);
    }
    mesh->ntopvert = n;

    int created = 0;
    auto& elements = document.elements().el();
    for (int j = 0; j < static_cast<int>(elements.size()); ++j) {
        XMLSubdomains::el_t& el = elements[j];
        if (el.i() >= max_index)
            throw MeshLoadFailureException(
                "The index 'i' of element in the mesh file must be lower than %i.",
                static_cast<int>(max_index));
        element_map.emplace(static_cast<int>(el.i()), j);
        el.m(trim_marker(el.m()));
        auto& conversion = mesh->element_markers_conversion;
        conversion.insert_marker(el.m());
        const int marker = conversion.get_internal_marker(el.m()).marker;
        auto node = [&](long long position) {
            return mesh->get_node(domain_vertex(position, n, "Element", j));
        };
        if (const auto* q = dynamic_cast<const XMLSubdomains::q_t*>(&el)) {
            mesh->create_quad(marker, node(q->v1()), node(q->v2()), node(q->v3()), node(q->v4()),
                              nullptr);
            ++created;
        } else if (dynamic_cast<const XMLSubdomains::t_t*>(&el) != nullptr) {
            mesh->create_triangle(marker, node(el.v1()), node(el.v2()), node(el.v3()), nullptr);
            ++created;
        }
    }
    mesh->nbase = mesh->ninitial = mesh->nactive = created;

    const auto& edges = document.edges().ed();
    for (int j = 0; j < static_cast<int>(edges.size()); ++j) {
        const XMLSubdomains::ed& ed = edges[j];
        if (ed.i() >= max_index)
            throw MeshLoadFailureException(
                "The index 'i' of edge in the mesh file must be lower than %i.",
                static_cast<int>(max_index));
        edge_map.emplace(static_cast<int>(ed.i()), j);
        const int a = domain_vertex(ed.v1(), n, "Boundary data", j);
        const int b = domain_vertex(ed.v2(), n, "Boundary data", j);
        Node* en = mesh->peek_edge_node(a, b);
        if (en == nullptr)
            throw MeshLoadFailureException("Boundary data #%d: edge %d-%d does not exist.", j, a,
                                           b);
        const std::string marker = trim_marker(ed.m());
        mesh->boundary_markers_conversion.insert_marker(marker);
        en->marker = mesh->boundary_markers_conversion.get_internal_marker(marker).marker;
    }

    mark_boundary(*mesh);
    warn_unmarked_boundary(*mesh, *this);

    if (document.curves().present()) {
        const XMLMesh::curves_type& curves = *document.curves();
        const int arc_count = static_cast<int>(curves.arc().size());
        for (int c = 0; c < arc_count; ++c) {
            const XMLMesh::arc& a = curves.arc()[c];
            const int p1 = domain_vertex(a.v1(), n, "Curve", c);
            const int p2 = domain_vertex(a.v2(), n, "Curve", c);
            check_angle(a.angle(), c);
            Node* en = nullptr;
            std::unique_ptr<Arc> arc = MeshUtil::load_arc(mesh.get(), c, &en, p1, p2, a.angle());
            MeshUtil::assign_curve(en, arc.release(), p1, p2);
        }
        for (int k = 0; k < static_cast<int>(curves.NURBS().size()); ++k) {
            const XMLMesh::NURBS& nurbs = curves.NURBS()[k];
            const int p1 = domain_vertex(nurbs.v1(), n, "Curve", arc_count + k);
            const int p2 = domain_vertex(nurbs.v2(), n, "Curve", arc_count + k);
            Node* en = nullptr;
            std::unique_ptr<Nurbs> curve = load_nurbs(mesh, curves, k, &en, p1, p2, false);
            MeshUtil::assign_curve(en, curve.release(), p1, p2);
        }
    }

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
    int nv = sub.vertices().present() ? static_cast<int>(sub.vertices()->i().size()) : 0;
    mesh->init(hash_table_size(nv));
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
            p = static_cast<int>(sub.vertices()->i()[k]);
            if (static_cast<unsigned>(p) > static_cast<unsigned>(max_vertex_number) ||
                p >= vertex_count)
                throw MeshLoadFailureException("Wrong vertex number:%u in subdomain %u.",
                                               static_cast<unsigned>(p), s);
        }
        local.emplace(p, k);
        const XMLMesh::v& v = domain_vertices[p];
        add_base_vertex(*mesh, k, resolve_coordinate(v.x(), variables, p, "x"),
                        resolve_coordinate(v.y(), variables, p, "y"));
    }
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
    std::vector<int> slots(element_count, -1);
    const auto& listed = sub.elements()->i();
    for (size_t j = 0; j < listed.size(); ++j) {
        const int e = static_cast<int>(listed[j]);
        const auto found = element_map.find(e);
        if (e > max_element_number || found == element_map.end())
            throw MeshLoadFailureException("Wrong element number:%i in subdomain %u.", e, s);
        slots[found->second] = e;
    }
    int created = 0;
    for (int k = 0; k < element_count; ++k) {
        const XMLSubdomains::el_t& el = domain_elements[k];
        const auto* q = dynamic_cast<const XMLSubdomains::q_t*>(&el);
        const bool is_element = q != nullptr || dynamic_cast<const XMLSubdomains::t_t*>(&el);
        if (slots[k] == -1 || !is_element) {
            mesh->elements.skip_slot();
            mesh->get_element_fast(mesh->elements.get_size() - 1)->cm = nullptr;
            continue;
        }
        const int marker = mesh->element_markers_conversion.get_internal_marker(el.m()).marker;
        auto node = [&](long long position) {
            return mesh->get_node(local_vertex(position, "Element", k));
        };
        if (q != nullptr)
            mesh->create_quad(marker, node(q->v1()), node(q->v2()), node(q->v3()), node(q->v4()),
                              nullptr);
        else
            mesh->create_triangle(marker, node(el.v1()), node(el.v2()), node(el.v3()), nullptr);
        ++created;
    }
    mesh->ntopvert = nv;
    mesh->nbase = element_count;
    mesh->ninitial = mesh->nactive = created;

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
        const auto a = local.find(static_cast<int>(ed.v1()));
        const auto c = local.find(static_cast<int>(ed.v2()));
        Node* en = (a == local.end() || c == local.end())
                       ? nullptr
                       : mesh->peek_edge_node(a->second, c->second);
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
            const auto a = local.find(static_cast<int>(ed.v1()));
            const auto c = local.find(static_cast<int>(ed.v2()));
            Node* en = (a == local.end() || c == local.end())
                           ? nullptr
                           : mesh->peek_edge_node(a->second, c->second);
            if (en == nullptr)
                throw MeshLoadFailureException("Inner data error (edge %i does not exist).", b);
            en->marker = mesh->boundary_markers_conversion.get_internal_marker(ed.m()).marker;
        }
    }

    // Curves whose two vertices this subdomain holds and whose edge its mesh has.
    if (document.curves().present()) {
        const XMLMesh::curves_type& curves = *document.curves();
        const int arc_count = static_cast<int>(curves.arc().size());
        auto local_pair = [&](long long v1, long long v2, int& p1, int& p2) {
            const auto a = local.find(static_cast<int>(v1));
            const auto b = local.find(static_cast<int>(v2));
            if (v1 < 0 || v2 < 0 || v1 >= vertex_count || v2 >= vertex_count || a == local.end() ||
                b == local.end())
                return false;
            p1 = a->second;
            p2 = b->second;
            return true;
        };
        for (int c = 0; c < arc_count; ++c) {
            const XMLMesh::arc& a = curves.arc()[c];
            int p1 = 0, p2 = 0;
            if (!local_pair(a.v1(), a.v2(), p1, p2))
                continue;
            check_angle(a.angle(), c);
            Node* en = nullptr;
            std::unique_ptr<Arc> arc =
                MeshUtil::load_arc(mesh.get(), c, &en, p1, p2, a.angle(), /* skip_check = */ true);
            if (arc)
                MeshUtil::assign_curve(en, arc.release(), p1, p2);
        }
        for (int k = 0; k < static_cast<int>(curves.NURBS().size()); ++k) {
            const XMLMesh::NURBS& nurbs = curves.NURBS()[k];
            int p1 = 0, p2 = 0;
            if (!local_pair(nurbs.v1(), nurbs.v2(), p1, p2))
                continue;
            Node* en = nullptr;
            std::unique_ptr<Nurbs> curve = load_nurbs(mesh, curves, k, &en, p1, p2, true);
            if (curve)
                MeshUtil::assign_curve(en, curve.release(), p1, p2);
        }
    }

    finish_curved_elements(*mesh, /* set_iro_cache = */ true);
    apply_optional_refinements(sub.refinements(), *mesh);
}

void MeshReaderV2DXML::save_arc(int v1, int v2, const Arc* arc, XMLMesh::curves_type& curves) const
{
    curves.arc().push_back(XMLMesh::arc(v1, v2, arc->angle));
}

void MeshReaderV2DXML::save_nurbs(int v1, int v2, const Nurbs* nurbs,
                                  XMLMesh::curves_type& curves) const
{
    XMLMesh::NURBS entry(v1, v2, nurbs->degree);
    for (int k = 1; k + 1 < nurbs->control_point_count; ++k) {
        const auto& p = nurbs->control_points[k];
        entry.inner_point().push_back(XMLMesh::inner_point(p[0], p[1], p[2]));
    }
    // The first and last degree + 1 knots are the zeros and ones the loader adds back.
    for (int k = nurbs->degree + 1; k < nurbs->knot_count - nurbs->degree - 1; ++k)
        entry.knot().push_back(XMLMesh::knot(nurbs->knots[k]));
    curves.NURBS().push_back(entry);
}

void MeshReaderV2DXML::save(const char* filename, std::vector<MeshSharedPtr> meshes)
{
    if (filename == nullptr)
        throw Exceptions::NullException(0);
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
    std::map<std::pair<int, int>, bool> curve_written;

    XMLMesh::vertices_type vertices;
    std::vector<std::unique_ptr<XMLSubdomains::el_t>> collected;
    XMLSubdomains::edges_type edges;
    XMLMesh::curves_type curves;
    XMLSubdomains::subdomains subdomains;

    for (const MeshSharedPtr& mesh : meshes) {
        const bool all = mesh->get_num_used_base_elements() == mesh->get_num_base_elements();
        XMLSubdomains::subdomain subdomain("A subdomain");
        subdomain.vertices(XMLSubdomains::vertices());

        // Vertices: a point met before keeps its number.
        std::map<int, int> translation;
        for (int i = 0; i < mesh->ntopvert; ++i) {
            const Node* node = mesh->get_node(i);
            const auto key = std::make_pair(node->x, node->y);
            auto found = points.find(key);
            if (found == points.end()) {
                const int number = static_cast<int>(points.size());
                found = points.emplace(key, number).first;
                vertices.v().push_back(XMLMesh::v(MeshFileHelpers::format_coordinate(node->x),
                                                  MeshFileHelpers::format_coordinate(node->y),
                                                  number));
            }
            translation[i] = found->second;
            if (!all)
                subdomain.vertices()->i().push_back(found->second);
        }

        // Base elements: each identifier is written once, by the first mesh that uses it.
        subdomain.elements(XMLSubdomains::elements());
        for (int k = 0; k < mesh->get_num_base_elements(); ++k) {
            const Element* e = mesh->get_element_fast(k);
            if (!e->used)
                continue;
            if (!element_saved[e->id]) {
                const std::string marker =
                    mesh->element_markers_conversion.get_user_marker(e->marker).marker;
                auto v = [&](int j) { return translation.at(e->vn[j]->id); };
                if (e->is_triangle())
                    collected.push_back(
                        std::make_unique<XMLSubdomains::t_t>(v(0), v(1), v(2), marker, e->id));
                else
                    collected.push_back(std::make_unique<XMLSubdomains::q_t>(v(0), v(1), v(2),
                                                                             marker, e->id, v(3)));
                element_saved[e->id] = 1;
            }
            if (!all)
                subdomain.elements()->i().push_back(e->id);
        }

        // Edges of the base elements: boundary edges, then (when there are any) inner edges.
        // Each vertex pair has one number shared by all meshes.
        auto edge_pass = [&](bool boundary, std::vector<long long>* list) {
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
                    const int a = translation.at(e->vn[j]->id);
                    const int b = translation.at(e->vn[e->next_vert(j)]->id);
                    const auto key = std::make_pair(std::min(a, b), std::max(a, b));
                    auto found = edge_numbers.find(key);
                    if (found == edge_numbers.end()) {
                        const int number = static_cast<int>(edge_numbers.size());
                        found = edge_numbers.emplace(key, number).first;
                        const std::string marker =
                            mesh->boundary_markers_conversion.get_user_marker(en->marker).marker;
                        edges.ed().push_back(XMLSubdomains::ed(a, b, marker, number));
                    }
                    if (!all)
                        list->push_back(found->second);
                }
            }
            return other_kind_met;
        };
        XMLSubdomains::boundary_edges boundary_list;
        const bool has_inner = edge_pass(true, &boundary_list.i());
        subdomain.boundary_edges(boundary_list);
        if (has_inner) {
            XMLSubdomains::inner_edges inner_list;
            edge_pass(false, &inner_list.i());
            subdomain.inner_edges(inner_list);
        }

        // Curves of the base elements, each edge's curve written once.
        for (int k = 0; k < mesh->get_num_base_elements(); ++k) {
            const Element* e = mesh->get_element_fast(k);
            if (!e->used || e->cm == nullptr || !e->cm->top_level)
                continue;
            for (int j = 0; j < static_cast<int>(e->nvert); ++j) {
                const Curve* curve = e->cm->curves[j];
                if (curve == nullptr)
                    continue;
                const int a = translation.at(e->vn[j]->id);
                const int b = translation.at(e->vn[e->next_vert(j)]->id);
                const auto key = std::make_pair(std::min(a, b), std::max(a, b));
                if (curve_written.count(key))
                    continue;
                if (curve->kind == 1)
                    save_nurbs(a, b, static_cast<const Nurbs*>(curve), curves);
                else
                    save_arc(a, b, static_cast<const Arc*>(curve), curves);
                curve_written[key] = true;
            }
        }

        XMLMesh::refinements_type refinements;
        for (const auto& [id, code] : mesh->refinements)
            refinements.ref().push_back(XMLMesh::ref(id, code));
        subdomain.refinements(refinements);

        subdomains.subdomain().push_back(subdomain);
    }

    std::stable_sort(collected.begin(), collected.end(),
                     [](const auto& a, const auto& b) { return a->i() < b->i(); });
    XMLSubdomains::elements_type elements;
    for (auto& el : collected)
        elements.el().push_back(std::move(el));

    XMLSubdomains::domain domain(vertices, elements, edges, subdomains);
    domain.curves(curves);

    const std::string schemas = Api2DTable.get_text_param_value(XmlSchemasDirectory);
    xml_schema::namespace_infomap namespaces;
    namespaces["mesh"].name = "XMLMesh";
    namespaces["mesh"].schema = schemas + "/mesh_v2d_xml.xsd";
    namespaces["domain"].name = "XMLSubdomains";
    namespaces["domain"].schema = schemas + "/subdomains_v2d_xml.xsd";

    std::ofstream out(filename, std::ios::out | std::ios::trunc);
    if (!out)
        throw Exceptions::IOException(Exceptions::IOException::DirectionWrite, filename);
    {
        // The runtime's serialization failure passes to the caller as it is; an exception of
        // the XML library itself is reported while the platform can still describe it.
        XmlPlatformUse platform;
        try {
            XMLSubdomains::domain_(out, domain, namespaces, "UTF-8");
        } catch (const xercesc::DOMException& e) {
            throw Exceptions::Exception("%s", xml_text(e.getMessage()).c_str());
        }
    }
    out.close();
    if (!out)
        throw Exceptions::IOException(Exceptions::IOException::DirectionWrite, filename);
}

} // namespace Vosmek::Vosmek2D
