#pragma once

#include "mesh/mesh_reader.h"
#include "mesh_v2d_xml.h"
#include "mixins2d.h"
#include "subdomains_v2d_xml.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vosmek::Vosmek2D
{

class Node;
class Nurbs;

/// Reads meshes from the engine's XML documents and writes them back: a single mesh from a
/// mesh document (root `mesh` of "XMLMesh"), and several meshes of one domain from and into a
/// subdomains document (root `domain` of "XMLSubdomains"), one mesh per subdomain.
///
/// Documents are validated against the schemas only when validation is on (`set_validation`);
/// the schema is then taken from the document's own schema-location hint. Failures of the XML
/// runtime while reading become `MeshLoadFailureException` with the runtime's message.
class MeshReaderV2DXML : public MeshReader, public Mixins::XMLParsing
{
public:
    /// Verbose output off, validation off.
    MeshReaderV2DXML();
    ~MeshReaderV2DXML() override;

    /// Reads the mesh document in the file into `mesh`. A file the runtime rejects leaves the
    /// mesh untouched.
    /// @throws Exceptions::MeshLoadFailureException for an unreadable, malformed or (when
    ///         validating) invalid document, and for the mesh errors of the document
    void load(const char* filename, MeshSharedPtr mesh) override;

    /// Fills `mesh` from a parsed mesh document. The document stays the caller's; the element
    /// marker texts in it are trimmed in place.
    /// @throws Exceptions::NullException (parameter 1) for a null mesh
    virtual void load_from_document(std::unique_ptr<XMLMesh::mesh>& document, MeshSharedPtr mesh);

    /// Reads the subdomains document in the file, one mesh per subdomain in subdomain order.
    /// @param meshes one non-null mesh per subdomain; each is freed and filled
    /// @throws Exceptions::MeshLoadFailureException as `load`, and when the number of subdomains
    ///         differs from the number of meshes or a subdomain names what the domain lacks
    void load(const char* filename, std::vector<MeshSharedPtr> meshes);

    /// Fills the meshes from a parsed subdomains document owned by the caller.
    void load_subdomains(XMLSubdomains::domain& document, std::vector<MeshSharedPtr> meshes);

    /// Writes the meshes as the subdomains of one domain: vertices at the same point, base
    /// elements with the same identifier and edges and curves between the same two vertices are
    /// written once; each mesh becomes a subdomain "A subdomain" naming what it holds and the
    /// refinements that produced it. Coordinates are written so that they read back exactly.
    /// @throws Exceptions::NullException (parameter 2) for a null mesh in the list
    /// @throws Exceptions::IOException (write) when the file cannot be opened or written
    void save(const char* filename, std::vector<MeshSharedPtr> meshes);

    /// The NURBS entry `index` of the curves as a curve over the edge p1-p2 of `mesh`, whose edge
    /// node is stored in `edge`. With `skip_missing`, a missing edge gives no curve.
    /// @throws Exceptions::MeshLoadFailureException "Curve #%d: edge %d-%d does not exist."
    ///         (unless skip_missing) and for a knot count that does not fit the curve
    std::unique_ptr<Nurbs> load_nurbs(MeshSharedPtr mesh, const XMLMesh::curves_type& curves,
                                      int index, Node** edge, int p1, int p2,
                                      bool skip_missing) const;

protected:
    /// Vertex number (low 32 bits of `i`) to node identifier; the first occurrence wins.
    using VertexMap = std::map<unsigned int, int>;
    /// Number (low 32 bits of `i`) to position in the domain's list; the first occurrence wins.
    using NumberMap = std::map<int, int>;

    /// The filling step of `load_from_document`; fills the vertex map for its caller.
    void load_mesh_data(XMLMesh::mesh& document, MeshSharedPtr mesh, VertexMap& vertex_map);

    /// Fills `mesh` with the whole geometry of the domain and fills the three maps.
    void load_domain_data(XMLSubdomains::domain& document, MeshSharedPtr mesh,
                          NumberMap& vertex_map, NumberMap& element_map, NumberMap& edge_map);

private:
    void build_subdomain_mesh(XMLSubdomains::domain& document, unsigned int s,
                              const MeshSharedPtr& mesh, NumberMap& vertex_map,
                              NumberMap& element_map, NumberMap& edge_map, int max_vertex_number,
                              int max_element_number);
};

} // namespace Vosmek::Vosmek2D
