#pragma once

#include "mesh/internal_check.h"

#include <cstdint>

namespace Vosmek::Vosmek2D
{

class CurvMap;
class Element;
class HashTable;

/// Node kinds (`Node::type`).
constexpr unsigned VOSMEK_TYPE_VERTEX = 0;
constexpr unsigned VOSMEK_TYPE_EDGE = 1;

/// Reference count of a vertex read from a file: large enough never to drop to zero, so such
/// vertices are never released by unrefinement.
constexpr unsigned BASE_VERTEX_REF = 123456;

/// A vertex node (coordinates) or an edge node (boundary marker, the elements on both sides).
///
/// Plain record stored in the node array of its mesh; `id` is its index there. Every node but a
/// base vertex is identified by its two parent vertices `p1` < `p2`: a vertex node is the
/// mid-point of the edge p1-p2, an edge node the edge p1-p2 itself. The nodes of one smaller
/// parent form a list that starts at that parent (`first_child`, `next_sibling`): the node table
/// finds a node through it.
class Node
{
public:
    int id;
    unsigned ref : 29; ///< number of active elements using the node
    unsigned type : 1; ///< VOSMEK_TYPE_VERTEX or VOSMEK_TYPE_EDGE
    unsigned bnd : 1;  ///< the node lies on the domain boundary
    unsigned used : 1; ///< the slot holds a live node
    int p1, p2;        ///< parent vertex identifiers (p1 < p2), -1 for vertices read from a file
    union {
        int marker; ///< edge nodes: internal boundary marker, 0 when none
        /// Vertex nodes: identifier of the first node whose smaller parent this vertex is, -1
        /// when there is none.
        int first_child;
    };
    /// Identifier of the next node of the same smaller parent, -1 at the end of the list (an
    /// identifier rather than a pointer keeps the record at 40 bytes).
    int next_sibling;
    union {
        struct {
            double x, y; ///< vertex nodes: coordinates
        };
        Element* elem[2]; ///< edge nodes: the elements on both sides, null where none
    };

    /// A vertex with at most three elements around it that is not on the boundary: a hanging
    /// vertex. @throws the failed-assertion exception on an edge node.
    bool is_constrained_vertex() const
    {
        internal_check(type == VOSMEK_TYPE_VERTEX, "type == VOSMEK_TYPE_VERTEX", "element",
                       __LINE__);
        return ref <= 3 && !bnd;
    }

    /// Adds a reference; an edge node also records `e` in a free `elem` slot.
    /// @throws Exception "No free slot 'elem'" when both slots are taken.
    void ref_element(Element* e = nullptr);

    /// Drops a reference (and `e` from `elem` of an edge node); at zero the node leaves `table`.
    void unref_element(HashTable* table, Element* e = nullptr);
};

/// A triangle or quadrilateral of a mesh: a leaf of the refinement tree (`active`) with its
/// vertex and edge nodes, or an inner element of the tree with its sons.
///
/// Plain record stored in the element array of its mesh; `id` is its index there. Vertices run
/// counter-clockwise; edge i joins vertex i and vertex `next_vert(i)`.
class Element
{
public:
    Element();

    // The fields are ordered by size so that a record wastes no padding, and what follows from
    // the vertices (area, centre, diameter) is computed when asked for instead of stored: a mesh
    // of millions of elements keeps them all.
    int id;
    int marker;    ///< internal element (area) marker
    int iro_cache; ///< integration order of the inverse reference map, 0 when not known
    unsigned nvert : 8;
    bool active;  ///< a leaf of its refinement tree
    bool used;    ///< the slot holds a live element
    bool visited; ///< scratch flag of mesh algorithms
    Element* parent;
    Node* vn[4]; ///< vertex nodes; `nvert` of them are used
    union {
        Node* en[4];      ///< active elements: edge nodes, en[i] between vn[i] and vn[next_vert(i)]
        Element* sons[4]; ///< refined elements: sons, null in unused slots
    };
    CurvMap* cm; ///< curved map, null when all edges are straight; owned by the element

    bool is_triangle() const { return nvert == 3; }
    bool is_quad() const { return nvert == 4; }
    /// Element mode as the shapesets and quadratures number it: 0 triangle, 1 quadrilateral.
    int get_mode() const { return is_triangle() ? 0 : 1; }

    int next_vert(int i) const { return (i < static_cast<int>(nvert) - 1) ? i + 1 : 0; }
    int prev_vert(int i) const { return (i > 0) ? i - 1 : static_cast<int>(nvert) - 1; }

    /// 1 when the edge runs from the higher vertex identifier to the lower one, else 0.
    int get_edge_orientation(int i) const;

    /// The element across edge i, null on the boundary. Active elements only.
    Element* get_neighbor(int i) const;

    bool is_split_with_son0() const { return !active && sons[0] != nullptr; }
    bool is_split_four_ways() const { return !active && sons[0] != nullptr && sons[2] != nullptr; }

    /// The centroid of the vertices.
    void get_center(double& x, double& y) const;

    /// Longest edge of a triangle, longer diagonal of a quadrilateral.
    double get_diameter() const;

    /// The straight-edged area; with `precise`, a curved element's area over its exact map.
    double get_area(bool precise = false) const;

    /// References every vertex and edge node of the element.
    void ref_all_nodes();
    /// Drops the references of `ref_all_nodes`, releasing nodes that are no longer used.
    void unref_all_nodes(HashTable* table);
};

} // namespace Vosmek::Vosmek2D
