#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vosmek::Vosmek2D
{

class Curve;
class Mesh;
using MeshSharedPtr = std::shared_ptr<Mesh>;

/// What a subdomains file holds for meshes of one domain, whatever its format: vertices at the
/// same point, base elements with the same identifier, and edges and curves between the same two
/// vertices once; per mesh, the parts it holds (the refinements that produced each mesh are the
/// mesh's own `refinements`). Vertices and edges are numbered by their position in the lists.
class SubdomainsLayout
{
public:
    struct Vertex {
        double x = 0.0;
        double y = 0.0;
    };

    /// A base element: vertex numbers (`v[3]` unused for a triangle), user marker, identifier.
    struct BaseElement {
        int v[4] = {0, 0, 0, 0};
        bool triangle = true;
        std::string marker;
        int id = 0;
    };

    /// An edge between two vertex numbers with its user boundary marker.
    struct Edge {
        int v1 = 0;
        int v2 = 0;
        std::string marker;
    };

    /// A curve over the edge from vertex number v1 to v2, borrowed from the mesh that holds it.
    struct EdgeCurve {
        int v1 = 0;
        int v2 = 0;
        const Curve* curve = nullptr;
    };

    /// What one mesh holds. The four lists stay empty when the mesh uses every base element;
    /// `has_inner_edges` says whether the inner-edge list is written at all.
    struct Subdomain {
        std::vector<int> vertices;
        std::vector<int> elements;
        std::vector<int> boundary_edges;
        std::vector<int> inner_edges;
        bool has_inner_edges = false;
    };

    /// Collects the layout of the meshes, one subdomain per mesh in list order. The curves stay
    /// the meshes'; the layout must not outlive them.
    /// @throws Exceptions::NullException (parameter 2, index) for a null mesh in the list
    explicit SubdomainsLayout(const std::vector<MeshSharedPtr>& meshes);
    ~SubdomainsLayout();

    /// The layout of the meshes, collected once for as long as their base meshes stay the same
    /// (`BaseSequence`): the last layout is kept, so that the mesh file of a solve and the mesh
    /// file of its stored solution, written after the meshes' refinement, take one layout. Its
    /// curves are its own copies.
    /// @throws Exceptions::NullException (parameter 2, index) for a null mesh in the list
    static std::shared_ptr<const SubdomainsLayout> of(const std::vector<MeshSharedPtr>& meshes);

    std::vector<Vertex> vertices;
    /// Sorted by identifier.
    std::vector<BaseElement> elements;
    std::vector<Edge> edges;
    /// In the order the meshes' base elements meet them.
    std::vector<EdgeCurve> curves;
    std::vector<Subdomain> subdomains;

private:
    /// The base sequence numbers of the meshes it was collected from (`of` alone).
    std::vector<int> base_seqs;
    std::vector<std::unique_ptr<const Curve>> own_curves;
};

} // namespace Vosmek::Vosmek2D
