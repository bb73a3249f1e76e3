#include "mesh/element.h"

#include "mesh/hash.h"
#include "mesh/internal_check.h"

#include <cmath>
#include <mutex>

namespace Vosmek::Vosmek2D
{

namespace
{
// Guards the lazily computed centroids: assembly threads may reach one element at once.
std::mutex center_mutex;
} // namespace

// The area of a curved element integrated over its exact map (defined with the reference map).
double curved_element_area(Element* e);

bool Node::is_constrained_vertex() const
{
    internal_check(type == VOSMEK_TYPE_VERTEX, "type == VOSMEK_TYPE_VERTEX", "element", __LINE__);
    return ref <= 3 && !bnd;
}

void Node::ref_element(Element* e)
{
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
      center_set(false), parent(nullptr), vn{}, en{}, cm(nullptr), area(0.0), x_center(0.0),
      y_center(0.0), diameter(0.0)
{
}

int Element::get_edge_orientation(int i) const
{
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

void Element::get_center(double& x, double& y)
{
    if (!__atomic_load_n(&center_set, __ATOMIC_ACQUIRE)) {
        std::lock_guard<std::mutex> lock(center_mutex);
        if (!center_set) {
            if (is_triangle()) {
                x_center = (vn[0]->x + vn[1]->x + vn[2]->x) / 3.0;
                y_center = (vn[0]->y + vn[1]->y + vn[2]->y) / 3.0;
            } else {
                x_center = 0.25 * vn[3]->x + 0.25 * (vn[0]->x + vn[1]->x + vn[2]->x);
                y_center = 0.25 * vn[3]->y + 0.25 * (vn[0]->y + vn[1]->y + vn[2]->y);
            }
            __atomic_store_n(&center_set, true, __ATOMIC_RELEASE);
        }
    }
    x = x_center;
    y = y_center;
}

void Element::calc_diameter()
{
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
    diameter = std::sqrt(max);
}

void Element::calc_area(bool precise)
{
    const Node* p = vn[0];
    const Node* q = vn[1];
    const Node* r = vn[2];
    area = 0.5 * ((q->x - p->x) * (r->y - p->y) - (q->y - p->y) * (r->x - p->x));
    if (is_quad()) {
        const Node* s = vn[3];
        area += 0.5 * ((r->x - p->x) * (s->y - p->y) - (r->y - p->y) * (s->x - p->x));
    }
    if (precise && cm != nullptr)
        area = curved_element_area(this);
}

void Element::ref_all_nodes()
{
    for (unsigned i = 0; i < nvert; i++) {
        vn[i]->ref_element(nullptr);
        en[i]->ref_element(this);
    }
    calc_area();
    calc_diameter();
}

void Element::unref_all_nodes(HashTable* table)
{
    // Edges first: a vertex heads the list of the edges it bounds, so it must outlive them.
    for (unsigned i = 0; i < nvert; i++)
        en[i]->unref_element(table, this);
    for (unsigned i = 0; i < nvert; i++)
        vn[i]->unref_element(table, nullptr);
    calc_area();
    calc_diameter();
}

} // namespace Vosmek::Vosmek2D
