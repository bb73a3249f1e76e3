#pragma once

#include "common/mixins.h"
#include "mesh/array.h"
#include "mesh/element.h"

#include <cstdint>

namespace Vosmek::Vosmek2D
{

/// The nodes of a mesh, each unique by its pair of parent vertices.
///
/// Vertex nodes and edge nodes live in one node array. The vertex node between a and b is the
/// mid-point created when the edge a-b is split, the edge node between a and b is the edge
/// itself. A node is found through its smaller parent: every vertex heads the list of the nodes
/// whose smaller parent it is (a few: the edges and mid-points towards its neighbours), the
/// vertices first and each kind by decreasing larger parent, so that a lookup stops where the
/// larger parents fall below the one it looks for. A lookup thus reads the parent vertex, which
/// its caller has just read, and the head of its list, which holds what the latest refinements
/// made: unlike a hash over the whole mesh, its cost does not grow with the mesh, and nothing has
/// to be rebuilt when the mesh grows.
class HashTable : public Vosmek::Mixins::Loggable
{
public:
    HashTable() = default;
    HashTable(const HashTable&) = delete;
    HashTable& operator=(const HashTable&) = delete;
    ~HashTable() override = default;

    /// Prepares the table for a mesh of about `size` nodes. @throws Exception unless `size` is
    /// a power of two.
    void init(int size);

    Node* get_node(int id) const { return nodes.get(id); }
    /// One past the largest node identifier handed out.
    int get_max_node_id() const { return nodes.get_size(); }
    /// Number of live nodes.
    int get_num_nodes() const { return nodes.get_num_items(); }
    /// A fresh node slot (the caller fills it; it is in no list).
    Node* add_node() { return nodes.add(); }

    /// The vertex node between vertices a and b, null when there is none.
    Node* peek_vertex_node(int a, int b) const;
    /// The edge node between vertices a and b, null when there is none.
    Node* peek_edge_node(int a, int b) const;

    /// The vertex node between vertices a and b, created at the mid-point of the chord when
    /// missing. @throws Exception when a or b is not a live vertex node.
    Node* get_vertex_node(int a, int b);
    /// The edge node between vertices a and b, created (no marker, no elements) when missing.
    /// @throws Exception when a or b is not a live vertex node.
    Node* get_edge_node(int a, int b);

    void remove_vertex_node(int id);
    void remove_edge_node(int id);

    /// Makes this table a duplicate of `other`; edge nodes' `elem` still point into `other`'s
    /// elements until the owner re-targets them.
    void copy(const HashTable& other);
    /// Releases the nodes.
    void free();

protected:
    /// The node of `type` with parents a < b, null when there is none (or a is no live vertex).
    Node* find(int a, int b, unsigned type) const;
    /// Enters a node (its p1 < p2 set) in the list of its parent p1, at its place by kind and p2.
    void link(Node* node);
    /// Takes node `id` out of the list of its parent.
    void unlink(int id);
    /// A new node of `type` with parents a < b, entered in the list of a.
    /// @throws Exception when a or b is not a live vertex node
    Node* add_child(int a, int b, unsigned type);
    void check_parents(int a, int b) const;

    Array<Node> nodes;
    /// `init` was called (and `free` not since).
    bool initialised = false;
};

} // namespace Vosmek::Vosmek2D
