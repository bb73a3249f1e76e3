/*
 * Keeps the links between elements and their nodes, and derives geometry from the vertices on
 * demand. Once the vn and en of an active element are set, ref_all_nodes counts it in and enters
 * it in the elem slots of its edges, which get_neighbor reads to cross an edge. unref_all_nodes
 * undoes this, and a node whose count reaches zero leaves the table.
 */
#include "mesh/element.h"

#include "mesh/hash.h"
#include "mesh/internal_check.h"

#include <cmath>

namespace Vosmek::Vosmek2D
{

// The area of a curved element integrated over its exact map (defined with the reference map).
double curved_element_area(const Element* e);

void Node::ref_element(Element* e)
{
    // Vertex nodes ignore `e`. A third element on an edge throws before `ref` is raised, so the
    // count stays as it was.
    if (type == VOSMEK_TYPE_EDGE) {
        if (elem[0] == nullptr)
            elem[0] = e;
        else if (elem[1] == nullptr)
            elem[1] = e;
        else
            throw Exceptions::Exception("No free slot 'elem'");
    }
    ref++;
}

void Node::unref_element(HashTable* table, Element* e)
{
    if (type == VOSMEK_TYPE_EDGE) {
        if (elem[0] == e)
            elem[0] = nullptr;
        else if (elem[1] == e)
            elem[1] = nullptr;
    }
    if (--ref == 0) {
        if (type == VOSMEK_TYPE_VERTEX)
            table->remove_vertex_node(id);
        else
            table->remove_edge_node(id);
    }
}

Element::Element()
    : id(-1), marker(0), iro_cache(0), nvert(0), active(false), used(false), visited(false),
      parent(nullptr), vn{}, en{}, cm(nullptr)
{
}

int Element::get_edge_orientation(int i) const
{
    // Identifiers 7 then 3 give 1; a neighbour running the same edge from 3 to 7 gets 0, so both
    // sides can agree on one direction.
    return (vn[i]->id < vn[next_vert(i)]->id) ? 0 : 1;
}

Element* Element::get_neighbor(int i) const
{
    Node* edge = en[i];
    if (edge->elem[0] == this)
        return edge->elem[1];
    internal_check(edge->elem[1] == this, "en[ie]->elem[1] == this", "element", __LINE__);
    return edge->elem[0];
}

void Element::get_center(double& x, double& y) const
{
    if (is_triangle()) {
        x = (vn[0]->x + vn[1]->x + vn[2]->x) / 3.0;
        y = (vn[0]->y + vn[1]->y + vn[2]->y) / 3.0;
    } else {
        x = 0.25 * vn[3]->x + 0.25 * (vn[0]->x + vn[1]->x + vn[2]->x);
        y = 0.25 * vn[3]->y + 0.25 * (vn[0]->y + vn[1]->y + vn[2]->y);
    }
}

double Element::get_diameter() const
{
    // Squares are compared and one root is taken at the end: a 3 by 4 rectangle has 25 on both
    // diagonals and returns 5.
    auto dist2 = [](const Node* a, const Node* b) {
        double dx = a->x - b->x, dy = a->y - b->y;
        return dx * dx + dy * dy;
    };
    double max = 0.0;
    if (is_triangle()) {
        for (int i = 0; i < 3; i++) {
            double l = dist2(vn[i], vn[next_vert(i)]);
            if (l > max)
                max = l;
        }
    } else {
        max = dist2(vn[0], vn[2]);
        double other = dist2(vn[1], vn[3]);
        if (other > max)
            max = other;
    }
    return std::sqrt(max);
}

double Element::get_area(bool precise) const
{
    if (precise && cm != nullptr)
        return curved_element_area(this);
    const Node* p = vn[0];
    const Node* q = vn[1];
    const Node* r = vn[2];
    // Half a cross product, positive for counter-clockwise vertices. A quadrilateral adds the
    // triangle beyond diagonal 0-2: a unit square gives 0.5 + 0.5 = 1.
    double area = 0.5 * ((q->x - p->x) * (r->y - p->y) - (q->y - p->y) * (r->x - p->x));
    if (is_quad()) {
        const Node* s = vn[3];
        area += 0.5 * ((r->x - p->x) * (s->y - p->y) - (r->y - p->y) * (s->x - p->x));
    }
    return area;
}

void Element::ref_all_nodes()
{
    for (unsigned i = 0; i < nvert; i++) {
        vn[i]->ref_element(nullptr);
        en[i]->ref_element(this);
    }
}

void Element::unref_all_nodes(HashTable* table)
{
    // Edges first: a vertex heads the list of the edges it bounds, so it must outlive them.
    for (unsigned i = 0; i < nvert; i++)
        en[i]->unref_element(table, this);
    for (unsigned i = 0; i < nvert; i++)
        vn[i]->unref_element(table, nullptr);
}

} // namespace Vosmek::Vosmek2D
