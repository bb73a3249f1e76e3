#pragma once

#include <bson/bson.h>
#include <string>

namespace Vosmek::Vosmek2D
{

class BsonDocumentView;

/// An element of a BSON subdomain document: vertex positions (v4 is -1 for a triangle), the
/// user marker text and the element number.
struct BsonElementRecord {
    int v1 = 0;
    int v2 = 0;
    int v3 = 0;
    int v4 = -1;
    std::string marker;
    int i = 0;

    /// Appends the record as one entry, keyed "element", to an array being built.
    void write(bson_t* array) const;
    /// Fills the record from one entry. @throws BsonFormatError for a missing or non-numeric field
    void read(const BsonDocumentView& entry);
};

} // namespace Vosmek::Vosmek2D
