#pragma once

#include "common/mixins.h"
#include "mesh/mesh.h"

namespace Vosmek::Vosmek2D
{

/// Base of the engine's mesh readers: fills a mesh from a file. The readers keep no state
/// between calls, so one instance can load any number of meshes one after the other.
class MeshReader : public Vosmek::Mixins::Loggable
{
public:
    MeshReader();
    ~MeshReader() override;

    /// Replaces the content of `mesh` with the mesh stored in the file. After a failure the mesh
    /// holds whatever had been built and is to be discarded.
    /// @throws Exceptions::MeshLoadFailureException when the file cannot be read or is not valid
    virtual void load(const char* filename, MeshSharedPtr mesh) = 0;
};

} // namespace Vosmek::Vosmek2D
