#pragma once

#include <string>
#include <vector>

namespace Vosmek::Vosmek2D
{

class BsonDocumentView;

/// The arrays of a BSON single-mesh document, read and checked: every count matches the length
/// of its arrays, and every vertex index is a position in the vertex arrays ("element-4" is -1
/// for a triangle). Elements are numbered by their position.
struct BsonSingleMeshDocument {
    std::vector<double> vertex_x, vertex_y;
    std::vector<int> element_1, element_2, element_3, element_4;
    std::vector<std::string> element_marker;
    std::vector<int> edge_1, edge_2;
    std::vector<std::string> edge_marker;
    std::vector<int> arcs_p1, arcs_p2;
    std::vector<double> arcs_angle;
    std::vector<int> refinement_id, refinement_type;

    /// @throws BsonFormatError for a missing key, a value of the wrong type, an array whose
    ///         length differs from its count, or an index out of range
    void read(const BsonDocumentView& document);
};

} // namespace Vosmek::Vosmek2D
