#pragma once

#include "mesh/bson_arc_record.h"
#include "mesh/bson_edge_record.h"
#include "mesh/bson_element_record.h"
#include "mesh/bson_subdomain_record.h"
#include "mesh/bson_vertex_record.h"

#include <vector>

namespace Vosmek::Vosmek2D
{

class BsonDocumentView;

/// The records of a BSON subdomain document: the vertices, elements, edges and arcs of one
/// domain, stored once, and one subdomain per mesh. The document's top-level keys are
/// "vertices", "elements", "edges", "arcs" and "subdomains", each an array whose entries carry
/// the fixed keys "vertex", "element", "edge", "arc" and "subdomain".
struct BsonSubdomainDocument {
    std::vector<BsonVertexRecord> vertices;
    std::vector<BsonElementRecord> elements;
    std::vector<BsonEdgeRecord> edges;
    std::vector<BsonArcRecord> arcs;
    std::vector<BsonSubdomainRecord> subdomains;

    /// Writes the document into the file, replacing what it held.
    /// @throws Exceptions::IOException (write) when the file cannot be opened or written
    void write(const char* filename) const;

    /// Fills the records from a document and checks that every vertex position of an element,
    /// edge or arc is a position in "vertices" (v4 may be -1: a triangle).
    /// @throws BsonFormatError for a missing key, a value of the wrong type or a position out
    ///         of range
    void read(const BsonDocumentView& document);
};

} // namespace Vosmek::Vosmek2D
