#include "mesh/hash.h"

#include "mesh/internal_check.h"

#include <utility>

namespace Vosmek::Vosmek2D
{

void HashTable::init(int size)
{
    v_table.clear();
    e_table.clear();
    mask = size - 1;
    if (size <= 0 || (size & (size - 1)) != 0)
        throw Exceptions::Exception("Parameter 'size' must be a power of two.");
    v_table.assign(size, -1);
    e_table.assign(size, -1);
    v_count = e_count = 0;
}

void HashTable::link_vertex_node(Node* node)
{
    int& head = v_table[hash(node->p1, node->p2)];
    node->next_hash = head;
    head = node->id;
    v_count++;
    grow_if_full();
}

void HashTable::link_edge_node(Node* node)
{
    int& head = e_table[hash(node->p1, node->p2)];
    node->next_hash = head;
    head = node->id;
    e_count++;
    grow_if_full();
}

void HashTable::grow_if_full()
{
    const int size = static_cast<int>(v_table.size());
    if (v_count <= size && e_count <= size)
        return;
    // Past 2^30 buckets the mask would not fit an int: chains grow instead.
    if (size >= (1 << 30))
        return;
    rehash(2 * size);
}

void HashTable::reserve(int count)
{
    int size = static_cast<int>(v_table.size());
    if (size == 0)
        throw Exceptions::Exception("The node table of the mesh has not been initialised.");
    const int largest = 1 << 30;
    int wanted = size;
    while (wanted < count && wanted < largest)
        wanted *= 2;
    if (wanted > size)
        rehash(wanted);
}

void HashTable::rehash(int size)
{
    // The nodes are walked in identifier order, which reads the node pages front to back instead
    // of jumping through the chains; each node goes to the head of its new bucket. Every live
    // node with parents is filed; base vertices (no parents) never are.
    std::vector<int> grown_v(size, -1), grown_e(size, -1);
    mask = size - 1;
    const int count = nodes.get_size();
    for (int id = 0; id < count; id++) {
        Node* node = nodes.get(id);
        if (!node->used || node->p1 < 0)
            continue;
        int& head =
            (node->type == VOSMEK_TYPE_VERTEX ? grown_v : grown_e)[hash(node->p1, node->p2)];
        node->next_hash = head;
        head = id;
    }
    v_table.swap(grown_v);
    e_table.swap(grown_e);
}

Node* HashTable::search_list(int head, int p1, int p2) const
{
    for (int id = head; id >= 0;) {
        Node* node = nodes.get(id);
        if (node->p1 == p1 && node->p2 == p2)
            return node;
        id = node->next_hash;
    }
    return nullptr;
}

Node* HashTable::peek_vertex_node(int a, int b) const
{
    if (a > b)
        std::swap(a, b);
    if (v_table.empty())
        return nullptr;
    return search_list(v_table[hash(a, b)], a, b);
}

Node* HashTable::peek_edge_node(int a, int b) const
{
    if (a > b)
        std::swap(a, b);
    if (e_table.empty())
        return nullptr;
    return search_list(e_table[hash(a, b)], a, b);
}

Node* HashTable::get_vertex_node(int a, int b)
{
    if (a > b)
        std::swap(a, b);
    if (v_table.empty())
        throw Exceptions::Exception("The node table of the mesh has not been initialised.");
    int bucket = hash(a, b);
    if (Node* found = search_list(v_table[bucket], a, b))
        return found;

    // A parent outside the node array, or in a free slot, would be read as garbage coordinates.
    for (int parent : {a, b})
        if (parent < 0 || parent >= nodes.get_size() || !nodes.get(parent)->used)
            throw Exceptions::Exception(
                "Vertex %d does not exist (vertex identifiers range [0; %d)).", parent,
                nodes.get_size());
    internal_check(nodes.get(a)->type == VOSMEK_TYPE_VERTEX &&
                       nodes.get(b)->type == VOSMEK_TYPE_VERTEX,
                   "nodes[p1].type == VOSMEK_TYPE_VERTEX && nodes[p2].type == VOSMEK_TYPE_VERTEX",
                   "hash", __LINE__);

    Node* node = nodes.add();
    node->ref = 0;
    node->type = VOSMEK_TYPE_VERTEX;
    node->bnd = 0;
    node->p1 = a;
    node->p2 = b;
    node->x = (nodes.get(b)->x + nodes.get(a)->x) * 0.5;
    node->y = (nodes.get(b)->y + nodes.get(a)->y) * 0.5;
    link_vertex_node(node);
    return node;
}

Node* HashTable::get_edge_node(int a, int b)
{
    if (a > b)
        std::swap(a, b);
    if (e_table.empty())
        throw Exceptions::Exception("The node table of the mesh has not been initialised.");
    int bucket = hash(a, b);
    if (Node* found = search_list(e_table[bucket], a, b))
        return found;

    Node* node = nodes.add();
    node->ref = 0;
    node->type = VOSMEK_TYPE_EDGE;
    node->bnd = 0;
    node->marker = 0;
    node->elem[0] = node->elem[1] = nullptr;
    node->p1 = a;
    node->p2 = b;
    link_edge_node(node);
    return node;
}

void HashTable::unlink(std::vector<int>& table, int& count, int id)
{
    Node* node = nodes.get(id);
    int* link = &table[hash(node->p1, node->p2)];
    while (*link >= 0 && *link != id)
        link = &nodes.get(*link)->next_hash;
    if (*link == id) {
        *link = node->next_hash;
        count--;
    }
    node->next_hash = -1;
}

void HashTable::remove_vertex_node(int id)
{
    unlink(v_table, v_count, id);
    nodes.remove(id);
}

void HashTable::remove_edge_node(int id)
{
    unlink(e_table, e_count, id);
    nodes.remove(id);
}

void HashTable::copy(const HashTable& other)
{
    free();
    nodes.copy(other.nodes);
    mask = other.mask;
    v_count = other.v_count;
    e_count = other.e_count;
    // The chains link identifiers, which the copied nodes keep: the tables copy as they are.
    v_table = other.v_table;
    e_table = other.e_table;
}

void HashTable::free()
{
    nodes.free();
    v_table.clear();
    v_table.shrink_to_fit();
    e_table.clear();
    e_table.shrink_to_fit();
    v_count = e_count = 0;
}

} // namespace Vosmek::Vosmek2D
