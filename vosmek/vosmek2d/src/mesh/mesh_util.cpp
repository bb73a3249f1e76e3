/*
 * Finds the sons and the base node along an element's edge, and builds, reverses and hands out the
 * curves of mesh edges. The edge lookup descends a refined element through get_edge_sons until it
 * reaches an active one. load_arc makes an arc and looks up the node of its edge. assign_curve
 * takes ownership of a curve and stores a separate object for each element beside the edge, using
 * reverse_curve where an element runs the edge the other way.
 */
#include "mesh/mesh_util.h"

#include "mesh/curved.h"
#include "mesh/internal_check.h"
#include "mesh/mesh.h"

namespace Vosmek::Vosmek2D
{

int MeshUtil::get_edge_sons(const Element* e, int edge, int& son1, int& son2)
{
    internal_check(!e->active, "!e->active", "mesh_util", __LINE__);
    if (e->is_triangle() && e->sons[0] != nullptr && e->sons[0]->is_quad())
        throw Exceptions::Exception(
            "Element #%d was split into quadrilaterals; its sons along an edge "
            "are not defined.",
            e->id);
    // In a quad cut in two, an uncut edge belongs to one son. The function then returns 1 and
    // leaves son2 untouched, so son2 counts only when 2 is returned.
    if (!e->is_triangle()) {
        if (e->sons[2] == nullptr) {
            // Horizontal cut: son 0 at the bottom, son 1 on top.
            switch (edge) {
            case 0:
                son1 = 0;
                return 1;
            case 1:
                son1 = 0;
                son2 = 1;
                return 2;
            case 2:
                son1 = 1;
                return 1;
            default:
                // Edge 3 runs downwards, from vertex 3 to vertex 0, so the top son comes first.
                son1 = 1;
                son2 = 0;
                return 2;
            }
        }
        if (e->sons[0] == nullptr) {
            // Vertical cut: son 2 on the left, son 3 on the right.
            switch (edge) {
            case 0:
                son1 = 2;
                son2 = 3;
                return 2;
            case 1:
                son1 = 3;
                return 1;
            case 2:
                son1 = 3;
                son2 = 2;
                return 2;
            default:
                son1 = 2;
                return 1;
            }
        }
    }
    son1 = edge;
    son2 = e->next_vert(edge);
    return 2;
}

Node* MeshUtil::get_base_edge_node(Element* e, int edge)
{
    while (!e->active) {
        int son1, son2;
        get_edge_sons(e, edge, son1, son2);
        // The edge keeps its number in the son, and only son1 is followed, so an unset son2 does
        // not matter here.
        e = e->sons[son1];
    }
    return e->en[edge];
}

void MeshUtil::assign_curve(Node* edge, Curve* curve, int p1, int p2)
{
    bool curve_used = false;
    for (Element* e : edge->elem) {
        if (e == nullptr)
            continue;
        if (e->cm == nullptr) {
            e->cm = new CurvMap;
            e->cm->top_level = true;
            e->cm->order = 4;
        }
        int idx = -1;
        for (unsigned j = 0; j < e->nvert; j++)
            if (e->en[j] == edge) {
                idx = static_cast<int>(j);
                break;
            }
        internal_check(idx >= 0, "idx >= 0", "mesh_util", __LINE__);

        // Neighbours run a shared edge in opposite directions; the one that runs it from p1 follows
        // the curve's direction.
        Curve* own;
        if (e->vn[idx]->id == p1 && !curve_used) {
            own = curve;
            curve_used = true;
        } else if (e->vn[idx]->id == p1) {
            own = copy_curve(curve);
        } else {
            own = reverse_curve(curve);
        }
        // Each map owns its curves, so the former curve of this slot is freed before it is
        // replaced.
        if (e->cm->curves[idx] != own)
            delete e->cm->curves[idx];
        e->cm->curves[idx] = own;
    }
    // No element started the edge at p1: the maps hold at most reversed copies, and the original
    // is freed here.
    if (!curve_used)
        delete curve;
}

Curve* MeshUtil::reverse_curve(const Curve* curve)
{
    if (curve->kind == Curve::arc_kind) {
        auto arc = new Arc(*static_cast<const Arc*>(curve));
        arc->angle = -arc->angle;
        for (int k = 0; k < 3; k++)
            std::swap(arc->control_points[0][k], arc->control_points[2][k]);
        return arc;
    }
    auto source = static_cast<const Nurbs*>(curve);
    auto nurbs = new Nurbs(*source);
    int n = nurbs->control_point_count;
    for (int i = 0; i < n / 2; i++)
        std::swap(nurbs->control_points[i], nurbs->control_points[n - 1 - i]);
    int k = nurbs->knot_count;
    // Interior knots are mirrored within the range 0 to 1, reading from source because the copy is
    // being overwritten. With degree 2, the knots 0 0 0 0.2 0.5 1 1 1 become 0 0 0 0.5 0.8 1 1 1.
    for (int i = nurbs->degree + 1; i <= k - nurbs->degree - 2; i++)
        nurbs->knots[k - 1 - i] = 1.0 - source->knots[i];
    return nurbs;
}

std::unique_ptr<Arc> MeshUtil::load_arc(Mesh* mesh, int id, Node** edge, int p1, int p2,
                                        double angle, bool skip_check)
{
    auto arc = std::make_unique<Arc>(angle);
    *edge = mesh->peek_edge_node(p1, p2);
    if (*edge == nullptr) {
        if (skip_check)
            return nullptr;
        throw Exceptions::MeshLoadFailureException("Curve #%d: edge %d-%d does not exist.", id, p1,
                                                   p2);
    }
    const Node* a = mesh->get_node(p1);
    const Node* b = mesh->get_node(p2);
    arc->set_control_points(a->x, a->y, b->x, b->y);
    return arc;
}

} // namespace Vosmek::Vosmek2D
