#pragma once

#include "mesh/mesh_reader.h"

#include <map>
#include <vector>

namespace Vosmek::Vosmek2D
{

struct BsonSubdomainDocument;

/// Reads and writes meshes as BSON documents: the single-mesh document (read only) and the
/// subdomain document, which holds several meshes of one domain with their vertices, elements,
/// edges and arcs stored once. Markers travel as user marker texts.
///
/// Files may come from archives made elsewhere: every count, index and reference read from a
/// file is checked before use, and a file that is not a well-formed document of the expected
/// form fails with `MeshLoadFailureException`.
class MeshReaderV2DBSON : public MeshReader
{
public:
    /// Verbose output off: the warnings about unmarked boundary edges are silent.
    MeshReaderV2DBSON();
    ~MeshReaderV2DBSON() override;

    /// Replaces the content of `mesh` with the single-mesh document in the file. A file that
    /// cannot be read or is malformed leaves the mesh untouched.
    /// @throws Exceptions::NullException (parameter 1) for a null mesh
    /// @throws Exceptions::MeshLoadFailureException for an unreadable or malformed file and the
    ///         mesh errors of the document
    void load(const char* filename, MeshSharedPtr mesh) override;

    /// Fills mesh s of the list from subdomain s of the subdomain document in the file.
    /// @param meshes one non-null mesh per subdomain
    /// @throws Exceptions::MeshLoadFailureException as the single-mesh load, and when the
    ///         subdomains do not match the list or name what the domain lacks
    void load(const char* filename, std::vector<MeshSharedPtr> meshes);

    /// Writes the meshes as one subdomain document, one subdomain per mesh in list order.
    /// @throws Exceptions::Exception "BSON mesh loader can not operate with general NURBS so
    ///         far." for a NURBS edge
    /// @throws Exceptions::IOException (write) when the file cannot be opened or written
    void save(const char* filename, std::vector<MeshSharedPtr> meshes);

protected:
    /// Vertex or element number ("i") to its position among the records; the first one wins.
    using NumberMap = std::map<int, int>;

    /// Builds the whole domain of the document into `mesh` and fills the number maps.
    void read_domain(const BsonSubdomainDocument& document, MeshSharedPtr mesh,
                     NumberMap& vertex_map, NumberMap& element_map);

private:
    void build_subdomain_mesh(const BsonSubdomainDocument& document, unsigned int s,
                              const MeshSharedPtr& mesh, const NumberMap& vertex_map,
                              const NumberMap& element_map, int max_vertex_number,
                              int max_element_number);
};

} // namespace Vosmek::Vosmek2D
