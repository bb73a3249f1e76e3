#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Vosmek
{
namespace Mixins
{
class Loggable;
}
namespace Vosmek2D
{

class Element;
class Mesh;
class Node;

/// Steps shared by the XML and BSON mesh readers and writers.
namespace MeshFileHelpers
{

/// The node hash table size for a mesh of `vertices` vertices: the smallest power of two that
/// is at least 32768 and at least eight buckets per vertex.
/// @throws Exceptions::MeshLoadFailureException when no table can be that large
int hash_table_size(size_t vertices);

/// Adds vertex node `expected_id` (nodes are handed out in order after `Mesh::free`) as a base
/// vertex at (x, y).
Node* add_base_vertex(Mesh& mesh, int expected_id, double x, double y);

/// A marker text without leading and trailing spaces, tabs and line feeds (a carriage return
/// stays).
std::string trim_marker(const std::string& text);

/// The number that the text starts with (after white space and an optional sign), read in the
/// C locale whatever the process locale is; trailing text is ignored.
/// @return false when the text starts with no number
bool parse_leading_number(const std::string& text, double& value);

/// The shortest text that reads back as exactly `value` (0.1 is "0.1").
std::string format_coordinate(double value);

/// Marks every used edge node that at most one element uses as boundary, with its two vertices.
void mark_boundary(Mesh& mesh);

/// Warns once per boundary edge node without a marker (shown only with verbose output on).
void warn_unmarked_boundary(const Mesh& mesh, const ::Vosmek::Mixins::Loggable& log);

/// Updates the curved-map coefficients of every used curved element and, with
/// `set_iro_cache`, the inverse reference map order of every used element.
void finish_curved_elements(Mesh& mesh, bool set_iro_cache);

/// Creates a base element over the vertex nodes: a triangle when `v4` is null, else a
/// quadrilateral.
Element* create_element(Mesh& mesh, int marker, Node* v1, Node* v2, Node* v3, Node* v4);

/// Registers the boundary marker text and gives it to the edge between vertex nodes a and b,
/// entry `index` of the document's edges.
/// @throws Exceptions::MeshLoadFailureException "Boundary data #%d: edge %d-%d does not exist."
void set_edge_marker(Mesh& mesh, int index, int a, int b, const std::string& marker);

/// Gives the edge between vertex nodes p1 and p2 an arc of `angle` degrees, curve `number` of the
/// document. With `skip_missing`, a missing edge gets none.
/// @throws Exceptions::MeshLoadFailureException for an angle that is not finite, and
///         "Curve #%d: edge %d-%d does not exist." unless skip_missing
void load_arc_curve(Mesh& mesh, int number, int p1, int p2, double angle, bool skip_missing);

/// Adds the base vertices of subdomain `s`: local node k stands for the domain vertex at position
/// `listed[k]`, or, when the subdomain lists as many vertices as the domain holds or none, for
/// the vertex numbered k (through `vertex_map`, number to position).
/// @param point the coordinates of the domain vertex at a position
/// @return the local node of each domain position the subdomain holds
/// @throws Exceptions::MeshLoadFailureException "Wrong vertex number:%u in subdomain %u." for a
///         position or number outside the domain
std::map<int, int>
add_subdomain_vertices(Mesh& mesh, unsigned s, const std::vector<int>& listed, int vertex_count,
                       const std::map<int, int>& vertex_map, int max_vertex_number,
                       const std::function<std::pair<double, double>(int position)>& point);

/// The element slots of subdomain `s`: for each domain element position, the number of the
/// element the subdomain holds there, or -1.
/// @param listed the element numbers the subdomain names
/// @param element_map element number to its position in the domain
/// @throws Exceptions::MeshLoadFailureException "Wrong element number:%i in subdomain %u." for a
///         number the domain lacks
std::vector<int> subdomain_element_slots(const std::vector<int>& listed, int element_count,
                                         const std::map<int, int>& element_map,
                                         int max_element_number, unsigned s);

/// Leaves the next base element slot of `mesh` free.
void skip_element_slot(Mesh& mesh);

/// Applies one refinement record: code -1 unrefines element `id`, any other code refines it.
void apply_refinement(Mesh& mesh, int id, int code);

} // namespace MeshFileHelpers

} // namespace Vosmek2D
} // namespace Vosmek
