#pragma once

#include <bson/bson.h>
#include <string>

namespace Vosmek::Vosmek2D
{

class BsonDocumentView;

/// An edge of a BSON subdomain document: its two vertex positions, the user marker text and the
/// edge number.
struct BsonEdgeRecord {
    int v1 = 0;
    int v2 = 0;
    std::string marker;
    int i = 0;

    /// Appends the record as one entry, keyed "edge", to an array being built.
    void write(bson_t* array) const;
    /// Fills the record from one entry. @throws BsonFormatError for a missing or non-numeric field
    void read(const BsonDocumentView& entry);
};

} // namespace Vosmek::Vosmek2D
