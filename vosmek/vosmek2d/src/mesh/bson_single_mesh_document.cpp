/*
 * Loads a whole mesh from one BSON document that stores each property as a separate array, so that
 * entry k of the arrays in a group describes one vertex, element, edge, arc or refinement. Each
 * group is handled the same way: its count is read, then its arrays, then their lengths are
 * compared with the count. Vertex references are checked last, against the vertex count read at
 * the start. A mismatch throws BsonFormatError.
 */
#include "mesh/bson_single_mesh_document.h"

#include "bson_document_view.h"

#include <initializer_list>

namespace Vosmek::Vosmek2D
{

namespace
{

// A count from the file, which its arrays must match before anything is indexed with it.
int read_count(const BsonDocumentView& document, const char* key)
{
    const int count = document.get_int(key);
    // Zero is accepted and goes with empty arrays. A negative count is refused here because
    // check_length converts it to an unsigned size, where -1 would become a huge number.
    if (count < 0)
        throw BsonFormatError(std::string("The count '") + key + "' is negative (" +
                              std::to_string(count) + ").");
    return count;
}

template <class T>
void check_length(const std::vector<T>& array, const char* key, int count, const char* count_key)
{
    // Arrays of one group are indexed together, so a shorter one would be read past its end and a
    // longer one would hold entries belonging to nothing.
    if (array.size() != static_cast<size_t>(count))
        throw BsonFormatError(std::string("The array '") + key + "' holds " +
                              std::to_string(array.size()) + " values, but '" + count_key +
                              "' is " + std::to_string(count) + ".");
}

void check_indices(const std::vector<int>& array, const char* key, int vertex_count,
                   bool allow_minus_one = false)
{
    for (size_t k = 0; k < array.size(); ++k) {
        const int v = array[k];
        // With 4 vertices the valid positions are 0 to 3, so 4 is refused. The value -1 passes
        // only where the caller allows it.
        if ((v < 0 || v >= vertex_count) && !(allow_minus_one && v == -1))
            throw BsonFormatError(std::string("Entry ") + std::to_string(k) + " of '" + key +
                                  "' refers to the vertex " + std::to_string(v) +
                                  ", but the file holds " + std::to_string(vertex_count) +
                                  " vertices.");
    }
}

} // namespace

void BsonSingleMeshDocument::read(const BsonDocumentView& doc)
{
    // The vertex count comes first because the element, edge and arc references below are checked
    // against it. The members are filled as the reading goes on, so after an exception the object
    // may hold a mix of new and previous data.
    const int n = read_count(doc, "vertex-count");
    vertex_x = doc.get_double_array("vertex-x");
    vertex_y = doc.get_double_array("vertex-y");
    check_length(vertex_x, "vertex-x", n, "vertex-count");
    check_length(vertex_y, "vertex-y", n, "vertex-count");

    const int m = read_count(doc, "element-count");
    element_1 = doc.get_int_array("element-1");
    element_2 = doc.get_int_array("element-2");
    element_3 = doc.get_int_array("element-3");
    element_4 = doc.get_int_array("element-4");
    element_marker = doc.get_string_array("element-marker");
    check_length(element_1, "element-1", m, "element-count");
    check_length(element_2, "element-2", m, "element-count");
    check_length(element_3, "element-3", m, "element-count");
    check_length(element_4, "element-4", m, "element-count");
    check_length(element_marker, "element-marker", m, "element-count");
    check_indices(element_1, "element-1", n);
    check_indices(element_2, "element-2", n);
    check_indices(element_3, "element-3", n);
    // The fourth vertex alone may be -1, which marks a triangle; the first three must exist for
    // either shape.
    check_indices(element_4, "element-4", n, /* allow_minus_one = */ true);

    const int k = read_count(doc, "edge-count");
    edge_1 = doc.get_int_array("edge-1");
    edge_2 = doc.get_int_array("edge-2");
    edge_marker = doc.get_string_array("edge-marker");
    check_length(edge_1, "edge-1", k, "edge-count");
    check_length(edge_2, "edge-2", k, "edge-count");
    check_length(edge_marker, "edge-marker", k, "edge-count");
    check_indices(edge_1, "edge-1", n);
    check_indices(edge_2, "edge-2", n);

    // Arcs name their end points by vertex position, not by edge number, so they get the same
    // range check as edges.
    const int a = read_count(doc, "arc-count");
    arcs_p1 = doc.get_int_array("arcs-p1");
    arcs_p2 = doc.get_int_array("arcs-p2");
    arcs_angle = doc.get_double_array("arcs-angle");
    check_length(arcs_p1, "arcs-p1", a, "arc-count");
    check_length(arcs_p2, "arcs-p2", a, "arc-count");
    check_length(arcs_angle, "arcs-angle", a, "arc-count");
    check_indices(arcs_p1, "arcs-p1", n);
    check_indices(arcs_p2, "arcs-p2", n);

    const int r = read_count(doc, "refinement-count");
    refinement_id = doc.get_int_array("refinement-id");
    refinement_type = doc.get_int_array("refinement-type");
    // Refinements refer to elements and not to vertices, so they go through the length check
    // without check_indices.
    check_length(refinement_id, "refinement-id", r, "refinement-count");
    check_length(refinement_type, "refinement-type", r, "refinement-count");
}

} // namespace Vosmek::Vosmek2D
