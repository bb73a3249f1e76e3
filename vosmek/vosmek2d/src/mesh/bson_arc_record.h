#pragma once

namespace Vosmek::Vosmek2D
{

/// A circular arc of a BSON subdomain document: the vertex positions of the edge's start and
/// end, and the angle in degrees.
struct BsonArcRecord {
    int p1 = 0;
    int p2 = 0;
    double angle = 0.0;
};

} // namespace Vosmek::Vosmek2D
