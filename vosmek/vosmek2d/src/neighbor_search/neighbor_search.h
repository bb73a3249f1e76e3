#pragma once

#include "mesh/mesh.h"
#include "mesh/sub_element_index.h"
#include "space/asmlist.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Vosmek::Vosmek2D
{

class Transformable;
template <typename Scalar> class DiscontinuousFunc;
template <typename Scalar> class MeshFunction;
template <typename Scalar> class Space;

/// A path of son indices from an element down to one of its sub-elements, coarsest level first.
struct Transformations {
    /// The deepest path a sub-element index can hold.
    static constexpr unsigned int max_level = SubElementIndex::max_depth;

    unsigned int transf[max_level] = {};
    unsigned int num_levels = 0;

    /// Appends one son index.
    /// @throws Exceptions::Exception (failed assertion) past max_level
    void push(unsigned int son);
    /// Pushes the path onto `fn`, coarsest level first.
    void apply_on(Transformable* fn) const;
    bool empty() const { return num_levels == 0; }
};

/// The neighbours of one edge of an active element, for integrals over inner edges that need the
/// values of both sides.
///
/// Along an edge an element meets one element of the same size, several smaller ones (its edge
/// carries hanging nodes) or one larger one. The search splits the edge into segments, one per
/// neighbour, and records per segment the son path that leads from the central element to the
/// sub-element whose edge is the segment (`central_transformations`), and the one that leads from
/// the neighbour to the sub-element whose edge is the segment (`neighbor_transformations`).
/// Edge `e` of a sub-element reached by the sons along edge `e` lies on edge `e` of the element
/// and runs the same way, so a path along an edge is a sequence of halvings.
///
/// In multi-mesh work (several meshes over one traversal state) the central element is an element
/// of its own mesh and the state's region a sub-element of it (`set_starting_transformation`): the
/// segments are then those of the region's edge, and the central paths are taken from the region.
///
/// A search belongs to one thread; it only reads the mesh.
template <typename Scalar> class NeighborSearch
{
public:
    /// The edge of a neighbour that faces the central element, and whether it runs the other way.
    struct NeighborEdgeInfo {
        int local_num_of_edge = -1;
        /// 1 when the neighbour's edge runs the other way round than the central one, else 0.
        int orientation = 0;
    };

    /// How the neighbours were found.
    enum NeighborhoodType {
        NotSearched = -1,
        /// One neighbour of the same size.
        SameSize = 0,
        /// Smaller neighbours: the central edge carries hanging nodes.
        Smaller = 1,
        /// One larger neighbour.
        Larger = 2
    };

    /// @throws Exceptions::Exception "You must pass an active element to the NeighborSearch
    ///         constructor." for an inactive (or null) element
    NeighborSearch(Element* el, MeshSharedPtr mesh);
    NeighborSearch(const NeighborSearch&) = delete;
    NeighborSearch& operator=(const NeighborSearch&) = delete;
    ~NeighborSearch();

    /// Finds the neighbours of edge `edge` of the central element.
    /// @throws Exceptions::Exception "The given edge isn't inner" for a boundary edge, "Neighbor
    ///         edge wasn't found", "wasn't able to find middle vertex", "Maximum number of
    ///         intermediate parents exceeded in NeighborSearch<Scalar>::finding_act_elem_up" for
    ///         a mesh that is not consistent
    void set_active_edge(int edge);

    /// The sub-element of the central element that the traversal state covers (packed son path).
    void set_starting_transformation(const SubElementIndex& sub_idx)
    {
        original_central_el_transform = sub_idx;
    }
    const SubElementIndex& get_starting_transformation() const
    {
        return original_central_el_transform;
    }

    /// Multi-mesh form of set_active_edge for edge `edge` of the state's region.
    /// @return true when the edge lies on the boundary of the central element (it separates two
    ///         elements of this mesh): its segments are then those neighbours that the region's
    ///         edge meets, with central paths taken from the region. False when the edge lies
    ///         inside the central element: the element is its own neighbour along the whole edge.
    bool activate_edge_multimesh(int edge);

    /// Makes segment `i` current.
    /// @throws Exceptions::Exception (failed assertion) for an index out of range
    void select_segment(int i);

    /// Chooses the edge points of integration order `order` on the central edge and on the edge of
    /// the current neighbour.
    void set_edge_quad_order(int order);
    /// @return the point table index on the central edge (Quad2D::get_edge_points).
    int get_central_edge_points() const { return central_quad_order; }
    /// @return the point table index on the current neighbour's edge.
    int get_neighbor_edge_points() const { return neighbor_quad_order; }

    /// The values of `fn` on both sides of the current segment, at the points chosen by
    /// set_edge_quad_order. `fn` must be on the central element of this search with the segment's
    /// central path applied; it is left that way. The caller owns the result.
    DiscontinuousFunc<Scalar>* two_sided_values(MeshFunction<Scalar>* fn);

    /// The DOFs of the central element (`central_al`) followed by those of the current neighbour
    /// in `space`.
    class ExtendedAsmList
    {
    public:
        /// Position p below `central_count` is position p of the central list, else position
        /// p - central_count of the neighbour list.
        AsmList central;
        AsmList neighbor;
        unsigned int central_count() const { return central.cnt; }
        unsigned int cnt() const { return central.cnt + neighbor.cnt; }
        int dof(unsigned int p) const;
        double coef(unsigned int p) const;
        int idx(unsigned int p) const;
        bool on_neighbor(unsigned int p) const { return p >= central.cnt; }
        /// The DOFs of all positions in order (for adding a block to a matrix).
        std::vector<int> dofs() const;
    };
    /// @throws Exceptions::Exception (failed assertion "central_al != nullptr && neighbor_al !=
    ///         nullptr") without a central list or a current neighbour
    std::unique_ptr<ExtendedAsmList> create_extended_asmlist(const Space<Scalar>* space,
                                                             const AsmList* central_al) const;

    /// Empties the neighbour lists and transformations (kept allocated for the next edge).
    void clear_neighbor_info();
    /// Releases the neighbour lists and transformations.
    void reset_neighbor_info();

    Element* get_central_element() const { return central_el; }
    MeshSharedPtr get_mesh() const { return mesh; }
    int get_active_edge() const { return active_edge; }
    int get_active_segment() const { return active_segment; }
    int get_num_neighbors() const { return n_neighbors; }
    NeighborhoodType get_neighborhood_type() const { return neighborhood_type; }
    Element* get_neighb_el() const { return neighb_el; }
    const NeighborEdgeInfo& get_neighbor_edge() const { return neighbor_edge; }
    const std::vector<Element*>& get_neighbors() const { return neighbors; }
    /// Whether the neighbour of segment `i` is the central element itself (an edge inside it).
    bool is_self_neighbor(int i) const { return neighbors[i] == central_el; }

    /// Per segment: the central path (from the state's region in multi-mesh work, else from the
    /// central element) and the neighbour path (from the neighbour element).
    std::vector<Transformations> central_transformations;
    std::vector<Transformations> neighbor_transformations;
    std::vector<Element*> neighbors;
    std::vector<NeighborEdgeInfo> neighbor_edges;
    int n_neighbors = 0;

    /// Removes segment `i`; the later ones move down by one.
    void remove_segment(int i);
    /// Appends a segment.
    void add_segment(Element* neighbor, const NeighborEdgeInfo& edge,
                     const Transformations& central, const Transformations& neighbor_path);

private:
    /// Smaller neighbours along the half-edges of the edge (a, b) with middle vertex `mid`;
    /// `path` leads from the central element to the sub-element whose edge is (a, b).
    void find_smaller_neighbors(int a, int mid, int b, Transformations& path);
    /// The one larger neighbour: walks up the ancestors of the central element.
    void finding_act_elem_up();
    /// The local edge of `neighbor` whose edge node is `edge_node`.
    /// @throws Exceptions::Exception "Neighbor edge wasn't found"
    static int find_local_edge(const Element* neighbor, const Node* edge_node);

    Element* central_el;
    MeshSharedPtr mesh;
    SubElementIndex original_central_el_transform;
    int active_edge = -1;
    int active_segment = -1;
    Element* neighb_el = nullptr;
    NeighborEdgeInfo neighbor_edge;
    NeighborhoodType neighborhood_type = NotSearched;
    int central_quad_order = -1;
    int neighbor_quad_order = -1;
    /// Set while the multi-mesh code looks for neighbours: a boundary edge then gives none.
    bool ignore_errors = false;
};

/// The son paths of a packed sub-element index, coarsest level first.
std::vector<unsigned int> decode_sub_transform(const SubElementIndex& sub_idx);

/// Which part of edge `edge` the son `son` of an element of `nvert` vertices covers: 0 the first
/// half (from the edge's first vertex), 1 the second half, 2 the whole edge (a quadrilateral's
/// half along the edge), -1 none (the son's edge `edge` lies inside the element).
int edge_son_part(unsigned int nvert, int edge, unsigned int son);

extern template class NeighborSearch<double>;

} // namespace Vosmek::Vosmek2D
