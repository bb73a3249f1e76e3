#pragma once

namespace Vosmek::Vosmek2D
{

/// One refinement of a mesh: the element identifier and the refinement code (-1 records an
/// unrefinement).
struct BsonRefinementRecord {
    int id = 0;
    int type = 0;
};

} // namespace Vosmek::Vosmek2D
