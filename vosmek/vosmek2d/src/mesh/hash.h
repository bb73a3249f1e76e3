#pragma once

#include "common/mixins.h"
#include "mesh/array.h"
#include "mesh/element.h"

#include <cstdint>
#include <vector>

namespace Vosmek::Vosmek2D
{

/// The nodes of a mesh, each unique by its pair of parent vertices.
///
/// Vertex nodes and edge nodes live in one node array and are looked up in two separate bucket
/// tables of one power-of-two size: the vertex node between a and b is the mid-point created
/// when the edge a-b is split, the edge node between a and b is the edge itself. Both tables
/// double when either holds more nodes than buckets, so lookups stay short however far the mesh
/// is refined.
class HashTable : public Vosmek::Mixins::Loggable
{
public:
    HashTable() = default;
    HashTable(const HashTable&) = delete;
    HashTable& operator=(const HashTable&) = delete;
    ~HashTable() override = default;

    /// Sets up empty bucket tables. @throws Exception unless `size` is a power of two.
    void init(int size);
    /// Grows both tables at once so that each holds `count` nodes without growing again: bulk
    /// refinement calls it with the node count it is about to reach, which saves the rehashing
    /// of every doubling on the way. Never shrinks. @throws Exception before init.
    void reserve(int count);
    /// The number of buckets of each table (0 before init).
    int get_table_size() const { return static_cast<int>(v_table.size()); }

    Node* get_node(int id) const { return nodes.get(id); }
    /// One past the largest node identifier handed out.
    int get_max_node_id() const { return nodes.get_size(); }
    /// Number of live nodes.
    int get_num_nodes() const { return nodes.get_num_items(); }
    /// A fresh node slot (the caller fills it; it is not entered in any bucket).
    Node* add_node() { return nodes.add(); }

    /// The vertex node between vertices a and b, null when there is none.
    Node* peek_vertex_node(int a, int b) const;
    /// The edge node between vertices a and b, null when there is none.
    Node* peek_edge_node(int a, int b) const;

    /// The vertex node between vertices a and b, created at the mid-point of the chord when
    /// missing. @throws Exception when a or b is not a live vertex node.
    Node* get_vertex_node(int a, int b);
    /// The edge node between vertices a and b, created (no marker, no elements) when missing.
    Node* get_edge_node(int a, int b);

    void remove_vertex_node(int id);
    void remove_edge_node(int id);

    /// Makes this table a duplicate of `other`; edge nodes' `elem` still point into `other`'s
    /// elements until the owner re-targets them.
    void copy(const HashTable& other);
    /// Releases the nodes and both bucket tables.
    void free();

    /// Bucket of the parent pair (a, b), a <= b. The smaller parent picks a run of eight
    /// neighbouring buckets (one cache line) and the mixed bits of the larger one a bucket in it.
    /// Refinement walks the elements in order and their vertices have nearby identifiers, so the
    /// buckets and nodes it touches lie close together however large the mesh; a hash that mixes
    /// both identifiers over the whole table sends every lookup of a large mesh to main memory.
    int hash(int a, int b) const
    {
        const uint32_t run = static_cast<uint32_t>(a) << 3;
        const uint32_t slot = static_cast<uint32_t>(
            (static_cast<uint64_t>(static_cast<uint32_t>(b)) * UINT64_C(0x9E3779B97F4A7C15)) >> 61);
        return static_cast<int>((run | slot) & static_cast<uint32_t>(mask));
    }

protected:
    /// The node of parents (p1, p2) in the chain that starts at node `head` (-1: empty).
    Node* search_list(int head, int p1, int p2) const;
    /// Files a vertex node (its p1 < p2 set) at the head of its bucket.
    void link_vertex_node(Node* node);
    void link_edge_node(Node* node);
    void unlink(std::vector<int>& table, int& count, int id);
    /// Doubles both tables when either holds more nodes than buckets.
    void grow_if_full();
    /// Refiles every node in tables of `size` buckets (a power of two).
    void rehash(int size);

    Array<Node> nodes;
    /// Bucket heads as node identifiers, -1 for an empty bucket.
    std::vector<int> v_table;
    std::vector<int> e_table;
    int mask = 0;
    /// Nodes filed in each table.
    int v_count = 0;
    int e_count = 0;
};

} // namespace Vosmek::Vosmek2D
