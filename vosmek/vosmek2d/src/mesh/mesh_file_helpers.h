#pragma once

#include <cstddef>
#include <string>

namespace Vosmek
{
namespace Mixins
{
class Loggable;
}
namespace Vosmek2D
{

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

/// Applies one refinement record: code -1 unrefines element `id`, any other code refines it.
void apply_refinement(Mesh& mesh, int id, int code);

} // namespace MeshFileHelpers

} // namespace Vosmek2D
} // namespace Vosmek
