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
    v_table.assign(size, nullptr);
    e_table.assign(size, nullptr);
    v_count = e_count = 0;
}

void HashTable::link_vertex_node(Node* node)
{
    Node*& head = v_table[hash(node->p1, node->p2)];
    node->next_hash = head;
    head = node;
    v_count++;
    grow_if_full();
}

void HashTable::link_edge_node(Node* node)
{
    Node*& head = e_table[hash(node->p1, node->p2)];
    node->next_hash = head;
    head = node;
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
    std::vector<Node*> grown_v(size, nullptr), grown_e(size, nullptr);
    mask = size - 1;
    const int count = nodes.get_size();
    for (int id = 0; id < count; id++) {
        Node* node = nodes.get(id);
        if (!node->used || node->p1 < 0)
            continue;
        Node*& head =
            (node->type == VOSMEK_TYPE_VERTEX ? grown_v : grown_e)[hash(node->p1, node->p2)];
        node->next_hash = head;
        head = node;
    }
    v_table.swap(grown_v);
    e_table.swap(grown_e);
}

Node* HashTable::search_list(Node* head, int p1, int p2) const
{
    for (Node* node = head; node != nullptr; node = node->next_hash)
        if (node->p1 == p1 && node->p2 == p2)
            return node;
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

void HashTable::unlink(std::vector<Node*>& table, int& count, int id)
{
    Node* node = nodes.get(id);
    Node** link = &table[hash(node->p1, node->p2)];
    while (*link != nullptr && *link != node)
        link = &(*link)->next_hash;
    if (*link == node) {
        *link = node->next_hash;
        count--;
    }
    node->next_hash = nullptr;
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
    v_table.assign(other.v_table.size(), nullptr);
    e_table.assign(other.e_table.size(), nullptr);
    for (int id = 0; id < nodes.get_size(); id++)
        nodes.get(id)->next_hash = nullptr;

    // Rebuild every chain in the other's order over our own nodes of the same identifiers.
    auto rebuild = [this](const std::vector<Node*>& from, std::vector<Node*>& to) {
        for (size_t bucket = 0; bucket < from.size(); bucket++) {
            Node** link = &to[bucket];
            for (Node* node = from[bucket]; node != nullptr; node = node->next_hash) {
                Node* own = nodes.get(node->id);
                *link = own;
                link = &own->next_hash;
            }
            *link = nullptr;
        }
    };
    rebuild(other.v_table, v_table);
    rebuild(other.e_table, e_table);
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
