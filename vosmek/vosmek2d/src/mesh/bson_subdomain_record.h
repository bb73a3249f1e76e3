#pragma once

#include "mesh/bson_refinement_record.h"

#include <bson/bson.h>
#include <vector>

namespace Vosmek::Vosmek2D
{

class BsonDocumentView;

/// One mesh of a BSON subdomain document: the positions of its vertices, the identifiers of its
/// base elements, the numbers of its boundary and inner edges (all four empty when the mesh
/// uses every base element) and its refinements in the order performed.
struct BsonSubdomainRecord {
    std::vector<int> vertices;
    std::vector<int> elements;
    std::vector<int> boundary_edges;
    std::vector<int> inner_edges;
    std::vector<BsonRefinementRecord> refinements;

    /// Appends the record as one entry, keyed "subdomain", to an array being built.
    void write(bson_t* array) const;
    /// Fills the record from one entry. @throws BsonFormatError for a missing list or a
    /// non-numeric entry
    void read(const BsonDocumentView& entry);
};

} // namespace Vosmek::Vosmek2D
