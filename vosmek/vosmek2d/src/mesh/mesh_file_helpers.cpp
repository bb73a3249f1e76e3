#include "mesh/mesh_file_helpers.h"

#include "common/exceptions.h"
#include "common/mixins.h"
#include "mesh/curved.h"
#include "mesh/mesh.h"
#include "mesh/refmap.h"

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace Vosmek::Vosmek2D::MeshFileHelpers
{

int hash_table_size(size_t vertices)
{
    constexpr size_t smallest = 32768;
    constexpr size_t buckets_per_vertex = 8;
    constexpr size_t largest = size_t(1) << 30;
    size_t size = smallest;
    while (size < buckets_per_vertex * vertices) {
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
    VOSMEK_ASSERT(node->id == expected_id);
    node->ref = BASE_VERTEX_REF;
    node->type = VOSMEK_TYPE_VERTEX;
    node->bnd = 0;
    node->p1 = node->p2 = -1;
    node->next_hash = nullptr;
    node->x = x;
    node->y = y;
    return node;
}

std::string trim_marker(const std::string& text)
{
    static const char* const blanks = " \t\n";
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
    const char* begin = text.c_str();
    char* end = nullptr;
    value = strtod_l(begin, &end, c_locale);
    return end != begin;
}

std::string format_coordinate(double value)
{
    char buffer[32];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

void mark_boundary(Mesh& mesh)
{
    for (int id = 0; id < mesh.get_max_node_id(); ++id) {
        Node* node = mesh.get_node(id);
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
        if (e->cm != nullptr)
            e->cm->update_refmap_coeffs(e);
        if (set_iro_cache)
            RefMap::set_element_iro_cache(e);
    }
}

void apply_refinement(Mesh& mesh, int id, int code)
{
    if (code == -1)
        mesh.unrefine_element_id(id);
    else
        mesh.refine_element_id(id, code);
}

} // namespace Vosmek::Vosmek2D::MeshFileHelpers
