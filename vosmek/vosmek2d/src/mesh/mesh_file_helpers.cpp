/*
 * Turns parsed vertex, element, edge, curve and refinement data into mesh content, through free
 * functions that keep no mesh state between calls. A reader sizes the node table, adds the
 * vertices and then the elements, whose creation brings the edge nodes into being. Edge markers,
 * boundary flags and arcs follow, because they look those edges up, and refinement records come
 * last. Two further functions select the vertices and element slots of one subdomain. Data that
 * does not fit the mesh ends in a MeshLoadFailureException.
 */
#include "mesh/mesh_file_helpers.h"

#include "common/exceptions.h"
#include "common/mixins.h"
#include "mesh/curved.h"
#include "mesh/mesh.h"
#include "mesh/mesh_util.h"
#include "mesh/refmap.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace Vosmek::Vosmek2D::MeshFileHelpers
{

// Doubles from the smallest size until it fits: 4096 vertices need exactly 32768 buckets and stay
// there, while 4097 need 32776 and get 65536.
int hash_table_size(size_t vertices)
{
    constexpr size_t smallest = 32768;
    constexpr size_t buckets_per_vertex = 8;
    constexpr size_t largest = size_t(1) << 30;
    size_t size = smallest;
    while (size < buckets_per_vertex * vertices) {
        // Tested before doubling, so the size stays within 2^30 and the cast to int below keeps
        // its value.
        if (size >= largest)
            throw Exceptions::MeshLoadFailureException("Too many vertices (%zu) for one mesh.",
                                                       vertices);
        size *= 2;
    }
    return static_cast<int>(size);
}

Node* add_base_vertex(Mesh& mesh, int expected_id, double x, double y)
{
    Node* node = mesh.add_node();
    // Callers fetch vertices by this number later, so the identifier handed out has to match it.
    VOSMEK_ASSERT(node->id == expected_id);
    node->ref = BASE_VERTEX_REF;
    node->type = VOSMEK_TYPE_VERTEX;
    node->bnd = 0;
    node->p1 = node->p2 = -1;
    node->first_child = -1;
    node->next_sibling = -1;
    node->x = x;
    node->y = y;
    return node;
}

std::string trim_marker(const std::string& text)
{
    static const char* const blanks = " \t\n";
    // Blank text ends here with an empty result. Past this point `last` exists, since the
    // character at `first` qualifies.
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

bool parse_leading_number(const std::string& text, double& value)
{
    // The process locale may use a decimal comma (a Qt program takes the user's); files don't.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    // `end` stays at `begin` when nothing is converted: "2.5abc" gives 2.5 and true, "abc" gives 0
    // and false.
    const char* begin = text.c_str();
    char* end = nullptr;
    value = strtod_l(begin, &end, c_locale);
    return end != begin;
}

std::string format_coordinate(double value)
{
    // The shortest form of a double takes at most 24 characters, so it fits. to_chars writes no
    // terminating zero, hence the explicit end pointer below.
    char buffer[32];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

void mark_boundary(Mesh& mesh)
{
    for (int id = 0; id < mesh.get_max_node_id(); ++id) {
        Node* node = mesh.get_node(id);
        // `ref` counts the elements on an edge, so an edge between two elements is passed over.
        // The count is complete only after the elements are created.
        if (!node->used || node->type != VOSMEK_TYPE_EDGE || node->ref >= 2)
            continue;
        node->bnd = 1;
        mesh.get_node(node->p1)->bnd = 1;
        mesh.get_node(node->p2)->bnd = 1;
    }
}

void warn_unmarked_boundary(const Mesh& mesh, const ::Vosmek::Mixins::Loggable& log)
{
    for (int id = 0; id < mesh.get_max_node_id(); ++id) {
        const Node* node = mesh.get_node(id);
        if (node->used && node->type == VOSMEK_TYPE_EDGE && node->ref < 2 && node->marker == 0)
            log.warn("Boundary edge node does not have a boundary marker.");
    }
}

void finish_curved_elements(Mesh& mesh, bool set_iro_cache)
{
    for (int id = 0; id < mesh.get_max_element_id(); ++id) {
        Element* e = mesh.get_element_fast(id);
        if (!e->used)
            continue;
        // Arcs must be attached before this runs, as a curve assigned later would miss the update.
        if (e->cm != nullptr)
            e->cm->update_refmap_coeffs(e);
        if (set_iro_cache)
            RefMap::set_element_iro_cache(e);
    }
}

Element* create_element(Mesh& mesh, int marker, Node* v1, Node* v2, Node* v3, Node* v4)
{
    if (v4 == nullptr)
        return mesh.create_triangle(marker, v1, v2, v3, nullptr);
    return mesh.create_quad(marker, v1, v2, v3, v4, nullptr);
}

void set_edge_marker(Mesh& mesh, int index, int a, int b, const std::string& marker)
{
    // This only looks the edge up and does not make one, so the elements must exist first.
    Node* en = mesh.peek_edge_node(a, b);
    if (en == nullptr)
        throw Exceptions::MeshLoadFailureException("Boundary data #%d: edge %d-%d does not exist.",
                                                   index, a, b);
    mesh.boundary_markers_conversion.insert_marker(marker);
    en->marker = mesh.boundary_markers_conversion.get_internal_marker(marker).marker;
}

void load_arc_curve(Mesh& mesh, int number, int p1, int p2, double angle, bool skip_missing)
{
    if (!std::isfinite(angle))
        throw Exceptions::MeshLoadFailureException("Curve #%d: the angle is not a finite number.",
                                                   number);
    Node* en = nullptr;
    // A missing edge with `skip_missing` gives a null arc and nothing is assigned. Otherwise
    // `release` passes ownership of the arc to assign_curve.
    std::unique_ptr<Arc> arc = MeshUtil::load_arc(&mesh, number, &en, p1, p2, angle, skip_missing);
    if (arc)
        MeshUtil::assign_curve(en, arc.release(), p1, p2);
}

std::map<int, int>
add_subdomain_vertices(Mesh& mesh, unsigned s, const std::vector<int>& listed, int vertex_count,
                       const std::map<int, int>& vertex_map, int max_vertex_number,
                       const std::function<std::pair<double, double>(int position)>& point)
{
    const int nv = listed.empty() ? vertex_count : static_cast<int>(listed.size());
    std::map<int, int> local;
    for (int k = 0; k < nv; ++k) {
        int p = 0;
        // With four domain vertices, the list {2, 0} makes local node 0 from position 2 and node 1
        // from position 0, and returns {0: 1, 2: 0}.
        if (nv == vertex_count) {
            const auto found = vertex_map.find(k);
            if (found == vertex_map.end())
                throw Exceptions::MeshLoadFailureException(
                    "Wrong vertex number:%u in subdomain %u.", static_cast<unsigned>(k), s);
            p = found->second;
        } else {
            p = listed[k];
            // As unsigned, a negative position such as -3 exceeds any non-negative maximum and is
            // rejected too.
            if (static_cast<unsigned>(p) > static_cast<unsigned>(max_vertex_number) ||
                p >= vertex_count)
                throw Exceptions::MeshLoadFailureException(
                    "Wrong vertex number:%u in subdomain %u.", static_cast<unsigned>(p), s);
        }
        // A position listed twice keeps its first local node here, although a vertex is added for
        // each entry.
        local.emplace(p, k);
        const auto [x, y] = point(p);
        add_base_vertex(mesh, k, x, y);
    }
    return local;
}

std::vector<int> subdomain_element_slots(const std::vector<int>& listed, int element_count,
                                         const std::map<int, int>& element_map,
                                         int max_element_number, unsigned s)
{
    // For elements numbered 10, 20 and 30 at positions 0 to 2, the list {30, 10} gives {10, -1,
    // 30}; the order of the list has no effect.
    std::vector<int> slots(element_count, -1);
    for (int e : listed) {
        const auto found = element_map.find(e);
        if (e > max_element_number || found == element_map.end())
            throw Exceptions::MeshLoadFailureException("Wrong element number:%i in subdomain %u.",
                                                       e, s);
        slots[found->second] = e;
    }
    return slots;
}

void skip_element_slot(Mesh& mesh)
{
    mesh.elements.skip_slot();
    // The slot just skipped is the last one.
    mesh.get_element_fast(mesh.elements.get_size() - 1)->cm = nullptr;
}

void apply_refinement(Mesh& mesh, int id, int code)
{
    // A record may name an element made by an earlier one, so records must be applied in stored
    // order.
    if (code == -1)
        mesh.unrefine_element_id(id);
    else
        mesh.refine_element_id(id, code);
}

} // namespace Vosmek::Vosmek2D::MeshFileHelpers
