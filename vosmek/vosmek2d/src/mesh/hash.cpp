#include "mesh/hash.h"

#include "mesh/internal_check.h"

#include <utility>

namespace Vosmek::Vosmek2D
{

void HashTable::init(int size)
{
    initialised = false;
    // A power of two shares no bit with its predecessor: 64 & 63 is 0 and passes, 48 & 47 is 32
    // and throws. The size itself is not stored.
    if (size <= 0 || (size & (size - 1)) != 0)
        throw Exceptions::Exception("Parameter 'size' must be a power of two.");
    initialised = true;
}

Node* HashTable::find(int a, int b, unsigned type) const
{
    if (a < 0 || a >= nodes.get_size())
        return nullptr;
    const Node* parent = nodes.get(a);
    if (!parent->used || parent->type != VOSMEK_TYPE_VERTEX)
        return nullptr;
    // Vertex children come first, then edges, each by decreasing larger parent: a search ends
    // where the larger parents fall below b.
    for (int id = parent->first_child; id >= 0;) {
        Node* node = nodes.get(id);
        if (node->type == type) {
            if (node->p2 == b)
                return node;
            if (node->p2 < b)
                return nullptr;
        } else if (type == VOSMEK_TYPE_VERTEX) {
            return nullptr;
        }
        id = node->next_sibling;
    }
    return nullptr;
}

void HashTable::link(Node* node)
{
    // Vertices before edges, each kind by decreasing larger parent. The nodes a refinement makes
    // mostly have the largest identifiers of the mesh (freed ones reused aside): an edge to a new
    // mid-point goes to the head of the edges, and looking it up, or finding that it is not there
    // yet, reads the head of the list only.
    int* link = &nodes.get(node->p1)->first_child;
    while (*link >= 0) {
        const Node* next = nodes.get(*link);
        const bool before = node->type == VOSMEK_TYPE_VERTEX
                                ? next->type == VOSMEK_TYPE_VERTEX && next->p2 > node->p2
                                : next->type == VOSMEK_TYPE_VERTEX || next->p2 > node->p2;
        if (!before)
            break;
        link = &nodes.get(*link)->next_sibling;
    }
    node->next_sibling = *link;
    *link = node->id;
}

void HashTable::unlink(int id)
{
    Node* node = nodes.get(id);
    if (node->p1 >= 0 && node->p1 < nodes.get_size()) {
        Node* parent = nodes.get(node->p1);
        // If p1 names no live vertex there is no list to search, and only next_sibling is reset.
        if (parent->used && parent->type == VOSMEK_TYPE_VERTEX) {
            int* link = &parent->first_child;
            while (*link >= 0 && *link != id)
                link = &nodes.get(*link)->next_sibling;
            if (*link == id)
                *link = node->next_sibling;
        }
    }
    node->next_sibling = -1;
}

Node* HashTable::peek_vertex_node(int a, int b) const
{
    if (a > b)
        std::swap(a, b);
    return find(a, b, VOSMEK_TYPE_VERTEX);
}

Node* HashTable::peek_edge_node(int a, int b) const
{
    if (a > b)
        std::swap(a, b);
    return find(a, b, VOSMEK_TYPE_EDGE);
}

void HashTable::check_parents(int a, int b) const
{
    if (!initialised)
        throw Exceptions::Exception("The node table of the mesh has not been initialised.");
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
}

Node* HashTable::add_child(int a, int b, unsigned type)
{
    Node* node = nodes.add();
    node->ref = 0;
    node->type = type;
    node->bnd = 0;
    node->p1 = a;
    node->p2 = b;
    link(node);
    return node;
}

Node* HashTable::get_vertex_node(int a, int b)
{
    if (a > b)
        std::swap(a, b);
    if (Node* found = find(a, b, VOSMEK_TYPE_VERTEX))
        return found;
    check_parents(a, b);
    Node* node = add_child(a, b, VOSMEK_TYPE_VERTEX);
    // find walks this list as soon as the node serves as a parent, so it must start out empty.
    node->first_child = -1;
    node->x = (nodes.get(b)->x + nodes.get(a)->x) * 0.5;
    node->y = (nodes.get(b)->y + nodes.get(a)->y) * 0.5;
    return node;
}

Node* HashTable::get_edge_node(int a, int b)
{
    if (a > b)
        std::swap(a, b);
    if (Node* found = find(a, b, VOSMEK_TYPE_EDGE))
        return found;
    check_parents(a, b);
    Node* node = add_child(a, b, VOSMEK_TYPE_EDGE);
    node->marker = 0;
    node->elem[0] = node->elem[1] = nullptr;
    return node;
}

void HashTable::remove_vertex_node(int id)
{
    // unlink reads p1 and next_sibling from the node, so it has to run before the slot is
    // released.
    unlink(id);
    nodes.remove(id);
}

void HashTable::remove_edge_node(int id)
{
    unlink(id);
    nodes.remove(id);
}

void HashTable::copy(const HashTable& other)
{
    free();
    // The lists link identifiers, which the copied nodes keep.
    nodes.copy(other.nodes);
    initialised = other.initialised;
}

void HashTable::free()
{
    nodes.free();
    initialised = false;
}

} // namespace Vosmek::Vosmek2D
