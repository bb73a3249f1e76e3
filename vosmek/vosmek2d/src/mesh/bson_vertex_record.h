#pragma once

namespace Vosmek::Vosmek2D
{

/// A vertex of a BSON subdomain document: its coordinates and its number.
struct BsonVertexRecord {
    double x = 0.0;
    double y = 0.0;
    int i = 0;
};

} // namespace Vosmek::Vosmek2D
