/*
 * Keeps per-node and per-element tables beside a mesh and turns element orders and boundary
 * conditions into DOF numbers, lift values and hanging-node constraints. Setting an order draws a
 * new sequence number; assign_dofs records the sequence numbers it worked from, and a mismatch
 * marks the numbering as stale. Its steps depend on each other: reset, vertex, edge and bubble
 * numbering, then the lift, then the constraints, which copy lift values. The assembly lists read
 * the finished tables. Node entries hold raw pointers into bc_data_projections and
 * bc_data_base_components, so those pointers must be reset whenever the arrays are released.
 */
#include "space/space.h"

#include "common/dense.h"
#include "common/exceptions.h"
#include "mesh/curved.h"
#include "quadrature/quad.h"
#include "shapeset/shapeset.h"
#include "space/numbering_passes.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <new>

namespace Vosmek::Vosmek2D
{

namespace
{

// Tables start at this many entries, or at the size first needed when that is larger, and then
// grow by half until they fit. A first size of exactly what the mesh needs leaves no unused
// entries on a large mesh (a node's entry is 56 bytes, and a mesh of a million vertices has four
// million node identifiers).
constexpr std::size_t initial_table_size = 1024;

// An element missing on one side of an edge does not limit the edge's order.
constexpr int missing_side_order = 1000;

// Existing entries keep their values and new ones are value-initialised. A table of 1024 entries
// that needs 2000 goes to 1536 and then to 2304. The loop always advances because a table never
// starts below 1024; from a size of 1 the integer product would stay at 1.
template <typename T> void grow_table(std::vector<T>& table, std::size_t needed)
{
    if (!table.empty() && table.size() >= needed)
        return;
    std::size_t capacity = table.empty() ? std::max(initial_table_size, needed) : table.size();
    while (capacity < needed)
        capacity = capacity * 3 / 2;
    table.resize(capacity);
}

// 1 when the edge runs from the larger vertex id to the smaller one.
int edge_orientation(const Element* e, int i)
{
    // Two neighbours run along their common edge in opposite directions, so comparing global
    // vertex ids gives them opposite flags and lets both mean the same global direction.
    return e->vn[i]->id >= e->vn[e->next_vert(i)]->id ? 1 : 0;
}

// The affine map of a sub-element index into its top-level element (the transformations of the
// sons, outermost level first).
void sub_element_map(uint64_t sub_index, int mode, double m[2], double t[2])
{
    // Indexed by mode (0 triangle, 1 quad) and son; a row holds the x and y scale, then the x and
    // y shift. The negative scales of triangle son 3 turn the inner triangle around, and quad rows
    // 4 to 7 halve one direction only.
    static const double son_matrices[2][8][4] = {{{0.5, 0.5, -0.5, -0.5},
                                                  {0.5, 0.5, 0.5, -0.5},
                                                  {0.5, 0.5, -0.5, 0.5},
                                                  {-0.5, -0.5, -0.5, -0.5},
                                                  {1, 1, 0, 0},
                                                  {1, 1, 0, 0},
                                                  {1, 1, 0, 0},
                                                  {1, 1, 0, 0}},
                                                 {{0.5, 0.5, -0.5, -0.5},
                                                  {0.5, 0.5, 0.5, -0.5},
                                                  {0.5, 0.5, 0.5, 0.5},
                                                  {0.5, 0.5, -0.5, 0.5},
                                                  {1, 0.5, 0, -0.5},
                                                  {1, 0.5, 0, 0.5},
                                                  {0.5, 1, -0.5, 0},
                                                  {0.5, 1, 0.5, 0}}};
    int sons[32];
    int levels = 0;
    // A level is stored as 8 * outer index + son + 1, so the innermost son comes off first. Index
    // 26 gives son 1, then index 3 gives son 2, then 0 ends the loop: the path is son 2, then its
    // son 1. The bound of 32 is ample, as a 64-bit index loses three bits a level.
    while (sub_index != 0 && levels < 32) {
        sons[levels++] = static_cast<int>((sub_index - 1) & 7);
        sub_index = (sub_index - 1) >> 3;
    }
    m[0] = m[1] = 1.0;
    t[0] = t[1] = 0.0;
    // Composes from the outermost son inwards; the shift must be updated before the scale, since a
    // son's shift is measured in its parent's coordinates. For a quad, son 2 then son 1 gives
    // scale 0.25 and shift (0.75, 0.25).
    for (int l = levels - 1; l >= 0; l--) {
        const double* s = son_matrices[mode][sons[l]];
        t[0] += m[0] * s[2];
        t[1] += m[1] * s[3];
        m[0] *= s[0];
        m[1] *= s[1];
    }
}

// The parameter in [-1, 1] of point p on the reference edge from a to b, or false when p is not on
// that edge.
bool parameter_on_edge(const double* a, const double* b, const double p[2], double& s)
{
    // Applied relative to the squared edge length, so the test does not depend on how long the
    // reference edge is. It absorbs the rounding of the composed maps at the ends of the edge.
    constexpr double on_edge_tolerance = 1e-12;
    double dx = b[0] - a[0], dy = b[1] - a[1];
    double len2 = dx * dx + dy * dy;
    double cross = dx * (p[1] - a[1]) - dy * (p[0] - a[0]);
    if (std::abs(cross) > on_edge_tolerance * len2)
        return false;
    // The projection of p as a fraction of the edge, rescaled at the end from [0, 1] to [-1, 1]:
    // the middle of the edge has u = 0.5 and s = 0. On failure s stays unset, so callers may read
    // it only after a true result.
    double u = (dx * (p[0] - a[0]) + dy * (p[1] - a[1])) / len2;
    if (u < -on_edge_tolerance || u > 1 + on_edge_tolerance)
        return false;
    s = 2 * u - 1;
    return true;
}

// First index 0 for triangles and 1 for quads, vertices in local order, so that edge k runs from
// vertex k to next_vert(k). The fourth triangle entry only fills the array.
const double reference_vertices[2][4][2] = {{{-1, -1}, {1, -1}, {-1, 1}, {0, 0}},
                                            {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};

// Point, normal and tangent at parameter t01 in [0, 1] of edge `edge` of `e`. A son of a curved
// element follows the curve of its top-level ancestor over the piece of the ancestor's edge that
// the son's edge covers.
void boundary_point(Element* e, int edge, double t01, double& x, double& y, double& n_x,
                    double& n_y, double& t_x, double& t_y)
{
    const CurvMap* cm = e->cm;
    if (cm == nullptr || cm->top_level) {
        // An element without a curve map, or with one of its own, is evaluated directly; a null
        // curve stands for a straight edge. The factor 2 * t01 - 1 changes from [0, 1] to the [-1,
        // 1] that nurbs_edge takes here.
        const Curve* curve = cm == nullptr ? nullptr : cm->curves[edge];
        CurvMap::nurbs_edge(e, curve, edge, 2 * t01 - 1, x, y, n_x, n_y, t_x, t_y);
        return;
    }
    Element* top = cm->parent;
    if (top != nullptr && top->cm != nullptr && top->cm->top_level) {
        int mode = e->is_triangle() ? 0 : 1;
        double m[2], t[2];
        sub_element_map(cm->sub_index, mode, m, t);
        const double* va = reference_vertices[mode][edge];
        const double* vb = reference_vertices[mode][e->next_vert(edge)];
        // Ends of the son's edge in the reference coordinates of the ancestor. For edge 0 of quad
        // son 0 they are (-1, -1) and (0, -1).
        double pa[2] = {m[0] * va[0] + t[0], m[1] * va[1] + t[1]};
        double pb[2] = {m[0] * vb[0] + t[0], m[1] * vb[1] + t[1]};
        int top_mode = top->is_triangle() ? 0 : 1;
        for (int k = 0; k < static_cast<int>(top->nvert); k++) {
            double sa, sb;
            const double* a = reference_vertices[top_mode][k];
            const double* b = reference_vertices[top_mode][top->next_vert(k)];
            // Both ends must lie on the same ancestor edge; one end alone also happens for edges
            // that merely touch the boundary of the ancestor.
            if (parameter_on_edge(a, b, pa, sa) && parameter_on_edge(a, b, pb, sb)) {
                // Interpolates between the parameters of the two ends. With sa = -1 and sb = 0,
                // the middle of the son's edge (t01 = 0.5) is evaluated at -0.5 on the ancestor's
                // curve.
                CurvMap::nurbs_edge(top, top->cm->curves[k], k, sa + (sb - sa) * t01, x, y, n_x,
                                    n_y, t_x, t_y);
                return;
            }
        }
    }
    // Reached when the edge lies on no edge of the ancestor, as the edges between sons do, or when
    // there is no top-level ancestor map to follow. The edge is then taken as straight.
    CurvMap::nurbs_edge(e, nullptr, edge, 2 * t01 - 1, x, y, n_x, n_y, t_x, t_y);
}

/// The process-wide sequence counter of spaces (of every scalar type), taken from any thread like
/// the meshes' counter.
std::atomic<int> space_sequence_counter{0};

} // namespace

// --- construction -----------------------------------------------------------------------------

template <typename Scalar> Space<Scalar>::Space()
{
    common_init();
}

template <typename Scalar>
Space<Scalar>::Space(MeshSharedPtr mesh, Shapeset* shapeset, EssentialBCs* essential_bcs)
    : shapeset(shapeset), essential_bcs(essential_bcs), mesh(std::move(mesh))
{
    // Tests the member, because the parameter of the same name has been moved from and is empty by
    // now.
    if (this->mesh == nullptr)
        throw Exceptions::NullException(0);
    common_init();
}

template <typename Scalar> void Space<Scalar>::common_init()
{
    // The -1 in seq_assigned cannot equal the fresh number taken below, so a new space counts as
    // not numbered until assign_dofs has run.
    ndof = 0;
    mesh_seq = -1;
    seq_assigned = -1;
    vertex_function_count = edge_function_count = bubble_function_count = 0;
    take_new_seq();
    // Comes last because it may throw and needs the mesh and the conditions in place; with either
    // of them missing, as after the default constructor, it does nothing.
    check_bc_markers("A boundary condition defined on a non-existent marker %s.");
}

// `message` is a format with one %s for the marker's name. The wildcard VOSMEK_ANY is skipped, as
// it need not exist in the mesh's conversion table.
template <typename Scalar> void Space<Scalar>::check_bc_markers(const char* message) const
{
    if (essential_bcs == nullptr || mesh == nullptr)
        return;
    const auto& conversion = mesh->get_boundary_markers_conversion();
    for (const auto* bc : *essential_bcs)
        for (const std::string& marker : bc->markers)
            if (marker != VOSMEK_ANY && !conversion.get_internal_marker(marker).valid)
                throw Exceptions::Exception(message, marker.c_str());
}

template <typename Scalar> Space<Scalar>::~Space()
{
    release_bc_data();
    free_tables();
    seq = -1;
}

template <typename Scalar> void Space<Scalar>::take_new_seq()
{
    // The counter is shared by all spaces, so no two spaces draw the same number. Since
    // seq_assigned keeps the old value, taking a number is what makes an existing numbering stale.
    seq = space_sequence_counter.fetch_add(1);
}

template <typename Scalar> void Space<Scalar>::free_tables()
{
    // The lift arrays and base lists go together with the node entries that point into them.
    release_bc_data();
    // Swapping with an empty vector gives the memory back, which clear() would not promise.
    std::vector<SpaceNodeData>().swap(ndata);
    std::vector<SpaceElementData>().swap(edata);
    seq = -1;
}

template <typename Scalar> void Space<Scalar>::release_bc_data()
{
    // Frees the arrays but leaves the pointers in the node table alone. A caller that goes on
    // using the table must have reset its entries, as assign_dofs does through reset_dofs.
    bc_data_projections.clear();
    bc_data_base_components.clear();
}

// --- orders -----------------------------------------------------------------------------------

template <typename Scalar> bool Space<Scalar>::stores_orders_unpacked() const
{
    // These two space types keep the plain order of a quad as given, so store_element_order must
    // not pack it into a horizontal and vertical pair.
    SpaceType type = get_type();
    return type == VOSMEK_L2_SPACE || type == VOSMEK_L2_MARKERWISE_CONST_SPACE;
}

template <typename Scalar> void Space<Scalar>::check_element_order(Element* e, int order) const
{
    // Without a shapeset there is no upper limit to compare with, so the order is accepted
    // unchecked.
    if (shapeset == nullptr)
        return;
    int max_order = shapeset->get_max_order();
    if (e->is_triangle()) {
        if (order < 0 || order > max_order)
            throw Exceptions::Exception(
                "Order %d of element #%d lies outside the shapeset's range 0 to %d.", order, e->id,
                max_order);
        return;
    }
    // A quad's order is a packed pair and both directions must fit. For a negative value the
    // unpacked halves mean nothing, hence the message prints the raw order twice.
    int h = V2D_GET_H_ORDER(order), v = V2D_GET_V_ORDER(order);
    if (order < 0 || h > max_order || v > max_order)
        throw Exceptions::Exception(
            "Order (%d, %d) of element #%d lies outside the shapeset's range 0 to %d.",
            order < 0 ? order : h, order < 0 ? order : v, e->id, max_order);
}

template <typename Scalar>
void Space<Scalar>::set_uniform_order(int order, const std::string& marker)
{
    if (marker == VOSMEK_ANY) {
        apply_uniform_order(order, VOSMEK_ANY_INT);
        return;
    }
    apply_uniform_order(order,
                        mesh->get_element_markers_conversion().get_internal_marker(marker).marker);
}

template <typename Scalar> void Space<Scalar>::apply_uniform_order(int order, int marker)
{
    grow_tables();
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        Element* e = mesh->get_element_fast(id);
        // The order is checked only for elements that match. As it is the same for them all, it
        // fails at the first match or not at all, so a rejected order leaves the table unchanged.
        if (!e->used || !e->active || (marker != VOSMEK_ANY_INT && e->marker != marker))
            continue;
        int stored = e->is_triangle() ? order : V2D_MAKE_QUAD_ORDER(order, order);
        // Orders above 31 do not fit the packed form. This test works on the plain order, so the
        // message shows the number the caller passed and not the packed pair.
        if (order < 0 || order > 31)
            throw Exceptions::Exception(
                "Order %d of element #%d lies outside the shapeset's range 0 to %d.", order, e->id,
                shapeset ? shapeset->get_max_order() : 31);
        check_element_order(e, stored);
        edata[id].order = stored;
    }
    take_new_seq();
}

template <typename Scalar> void Space<Scalar>::set_element_order(int id, int order, int order_v)
{
    store_element_order(id, order, order_v);
}

template <typename Scalar> void Space<Scalar>::store_element_order(int id, int order, int order_v)
{
    grow_tables();
    Element* e = mesh->get_element(id);
    int stored = order;
    // A quad order from 0 to 31 is packed, with order_v = -1 meaning the same order in both
    // directions: 3 becomes the pair (3, 3). Larger values are taken as already packed and kept;
    // triangles ignore order_v.
    if (e->is_quad() && !stores_orders_unpacked() && order >= 0 && order < 32)
        stored = V2D_MAKE_QUAD_ORDER(order, order_v == -1 ? order : order_v);
    // Checked before the table is written, so a rejected order leaves the old one in place and the
    // numbering current.
    check_element_order(e, stored);
    edata[id].order = stored;
    take_new_seq();
}

template <typename Scalar> int Space<Scalar>::get_element_order(int id) const
{
    // Asking about an element the table does not reach yet is allowed and gives -1, the same sign
    // that assign_dofs reads as no order.
    if (id < 0 || id >= static_cast<int>(edata.size()))
        return -1;
    return edata[id].order;
}

template <typename Scalar>
void Space<Scalar>::inherit_orders(MeshSharedPtr new_mesh, const std::vector<int>& parents)
{
    // Collected first and stored afterwards, because parents refer to the old table and an id can
    // be both a new element and a parent. If 5 inherits from 2 and 7 from 5, storing 5 at once
    // would hand the order of 2 to 7.
    std::vector<std::pair<int, int>> orders;
    for (int id = 0; id < new_mesh->get_max_element_id(); id++) {
        Element* e = new_mesh->get_element_fast(id);
        if (!e->used || !e->active)
            continue;
        if (id >= static_cast<int>(parents.size()))
            throw Exceptions::ValueException("element id", id, parents.size() - 1);
        int order = get_element_order(parents[id]);
        // A triangle has a single order, so it takes the larger direction of a packed parent
        // order: a parent of (2, 4) gives 4.
        if (e->is_triangle() && order > 31)
            order = std::max(V2D_GET_H_ORDER(order), V2D_GET_V_ORDER(order));
        orders.emplace_back(id, order);
    }
    // Elements are looked up in the space's own mesh here, so that mesh must already know the ids
    // of new_mesh.
    for (const auto& [id, order] : orders)
        store_element_order(id, order, -1);
}

template <typename Scalar> void Space<Scalar>::set_order_recursively(Element* e, int order)
{
    SpaceType type = get_type();
    // H1 and Hdiv spaces start at order 1, the others at 0. With a shapeset maximum of 10, the
    // pair (0, 12) becomes (1, 10) in H1.
    int lower = (type == VOSMEK_H1_SPACE || type == VOSMEK_HDIV_SPACE) ? 1 : 0;
    int upper = shapeset->get_max_order();
    int h = std::max(lower, std::min(V2D_GET_H_ORDER(order), upper));
    int v = std::max(lower, std::min(V2D_GET_V_ORDER(order), upper));
    int value = e->is_triangle() ? h : V2D_MAKE_QUAD_ORDER(h, v);
    if (e->active) {
        grow_tables();
        edata[e->id].order = value;
        return;
    }
    // Walks down to the active descendants, which alone store an order. Missing sons are skipped,
    // since a quad split in one direction has only two.
    for (int s = 0; s < 4; s++)
        if (e->sons[s] != nullptr)
            set_order_recursively(e->sons[s], value);
}

template <typename Scalar> int Space<Scalar>::get_edge_order(Element* e, int edge) const
{
    if (edge < 0 || edge >= static_cast<int>(e->nvert))
        return 0;
    Node* en = e->en[edge];
    if (en->id >= static_cast<int>(ndata.size()))
        return 0;
    const SpaceNodeData& d = ndata[en->id];
    // A piece of a hanging edge carries the functions of the larger edge, so its order is that
    // edge's. `base` holds the node id plus one, which leaves 0 free for none.
    if (d.n == -1 && d.base != 0)
        return edge_node_order(mesh->get_node(d.base - 1));
    return edge_node_order(en);
}

template <typename Scalar> int Space<Scalar>::get_function_order(Element* e) const
{
    // Answers from the value cached by store_function_orders when there is one; -1 marks an entry
    // that has to be computed.
    if (e->id < static_cast<int>(edata.size()) && edata[e->id].function_order >= 0)
        return edata[e->id].function_order;
    return compute_function_order(e);
}

template <typename Scalar> int Space<Scalar>::compute_function_order(Element* e) const
{
    const int packed = get_element_order(e->id);
    // The edges count as well as the interior: an element of order 2 whose edge is a piece of a
    // larger neighbour's edge of order 4 carries functions of order 4.
    int order = std::max(V2D_GET_H_ORDER(packed), V2D_GET_V_ORDER(packed));
    for (int edge = 0; edge < static_cast<int>(e->nvert); edge++)
        order = std::max(order, get_edge_order(e, edge));
    return order;
}

template <typename Scalar> void Space<Scalar>::store_function_orders()
{
    // Each element's entry is its own: the elements are taken in ranges on the engine's threads.
    const int count = std::min(mesh->get_max_element_id(), static_cast<int>(edata.size()));
    const int team = NumberingPasses::team_for(count);
    // Eight ranges per thread even out stretches of ids with few active elements; one thread takes
    // the whole span as a single range.
    NumberingPasses::run_ranges(team, count, team > 1 ? 8 * team : 1, [&](int, int begin, int end) {
        for (int id = begin; id < end; id++) {
            Element* e = mesh->get_element_fast(id);
            // Cleared first, so that unused and inactive elements do not keep a value from an
            // earlier numbering.
            edata[id].function_order = -1;
            if (!e->used || !e->active)
                continue;
            const int order = compute_function_order(e);
            // The cache is an 8-bit field. A value above 127 stays at -1 and get_function_order
            // computes it on request.
            if (order >= 0 && order <= std::numeric_limits<std::int8_t>::max())
                edata[id].function_order = static_cast<std::int8_t>(order);
        }
    });
}

template <typename Scalar> void Space<Scalar>::find_edge_functions()
{
    edges_hold_functions = false;
    const int nodes = std::min(mesh->get_max_node_id(), static_cast<int>(ndata.size()));
    // Stops at the first live edge node whose count is not 0. A constrained edge, with its count
    // of -1, also counts as holding functions.
    for (int id = 0; id < nodes && !edges_hold_functions; id++) {
        const Node* node = mesh->get_node(id);
        edges_hold_functions = node->used && node->type == VOSMEK_TYPE_EDGE && ndata[id].n != 0;
    }
}

template <typename Scalar> int Space<Scalar>::edge_node_order(Node* edge) const
{
    int side[2];
    for (int k = 0; k < 2; k++) {
        Element* e = edge->elem[k];
        if (e == nullptr) {
            // The placeholder is larger than real orders, so the minimum at the end picks the side
            // that exists.
            side[k] = missing_side_order;
            continue;
        }
        int order = get_element_order(e->id);
        if (e->is_triangle()) {
            side[k] = order;
            continue;
        }
        int local = 0;
        while (local < 4 && e->en[local] != edge)
            local++;
        // Edges 0 and 2 of a quad run horizontally and take the horizontal order, edges 1 and 3
        // the vertical one.
        side[k] = (local == 0 || local == 2) ? V2D_GET_H_ORDER(order) : V2D_GET_V_ORDER(order);
    }
    // A side of order 0 does not pull the edge down to 0. Sides 2 and 5 give 2, sides 0 and 3 give
    // 3, side 4 with a missing neighbour gives 4, and side 0 with a missing neighbour gives 0.
    if (side[0] == 0)
        return side[1] == missing_side_order ? 0 : side[1];
    if (side[1] == 0)
        return side[0] == missing_side_order ? 0 : side[0];
    return std::min(side[0], side[1]);
}

// --- numbering --------------------------------------------------------------------------------

template <typename Scalar> void Space<Scalar>::grow_tables()
{
    try {
        grow_table(ndata, static_cast<std::size_t>(mesh->get_max_node_id()));
        grow_table(edata, static_cast<std::size_t>(mesh->get_max_element_id()));
    } catch (const std::bad_alloc&) {
        // One table may have grown and the other not, so both are dropped. assign_dofs then finds
        // them empty and returns 0.
        free_tables();
        throw Exceptions::Exception(
            "Vosmek::realloc_with_check() failed to reallocate %i bytes.",
            static_cast<int>(mesh->get_max_node_id() * sizeof(SpaceNodeData) +
                             mesh->get_max_element_id() * sizeof(SpaceElementData)));
    }
}

template <typename Scalar> void Space<Scalar>::reset_dofs()
{
    const int nodes = mesh->get_max_node_id();
    const int team = NumberingPasses::team_for(nodes);
    // The entries are independent and cost the same, so one range per thread is enough. After this
    // a node has count 1 and DOF -2, the mark of a node the numbering has not dealt with; the
    // default entry also clears lift and constraint pointers.
    NumberingPasses::run_ranges(team, nodes, team, [&](int, int begin, int end) {
        for (int id = begin; id < end; id++) {
            SpaceNodeData& d = ndata[id];
            d = SpaceNodeData();
            d.n = 1;
            d.dof = -2;
        }
    });
    point_vertex = -1;
    if (essential_bcs == nullptr)
        return;
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        Element* e = mesh->get_element_fast(id);
        if (!e->used || !e->active)
            continue;
        for (int i = 0; i < static_cast<int>(e->nvert); i++)
            if (e->en[i]->bnd && edge_has_condition(e->en[i])) {
                // Count 0 marks both ends of an edge with a condition as fixed. The count is only
                // ever lowered here, so a vertex between a conditioned and a free edge ends up
                // fixed whichever edge comes first.
                ndata[e->vn[i]->id].n = 0;
                ndata[e->vn[e->next_vert(i)]->id].n = 0;
            }
    }
    // The vertex found is fixed like those of the conditioned edges; calculate_lift gives it its
    // value later.
    point_vertex = find_point_vertex();
    if (point_vertex >= 0)
        ndata[point_vertex].n = 0;
}

template <typename Scalar> int Space<Scalar>::find_point_vertex() const
{
    const auto& point = essential_bcs->get_point_condition();
    // A point condition fixes a vertex value, so it applies to H1 spaces only. The conditions must
    // exist here; reset_dofs returns earlier when there are none.
    if (!point || get_type() != VOSMEK_H1_SPACE)
        return -1;
    int nearest = -1;
    double nearest_distance = 0.0;
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        Element* e = mesh->get_element_fast(id);
        if (!e->used || !e->active || edata[id].order <= 0)
            continue;
        for (int i = 0; i < static_cast<int>(e->nvert); i++) {
            const Node* vn = e->vn[i];
            // A hanging vertex has no DOF of its own that could be fixed.
            if (vn->is_constrained_vertex())
                continue;
            const double distance = std::hypot(vn->x - point->x, vn->y - point->y);
            // The strict comparison keeps the first of several equally near vertices in element
            // order, so the choice is the same for the same mesh and orders.
            if (nearest < 0 || distance < nearest_distance) {
                nearest = vn->id;
                nearest_distance = distance;
            }
        }
    }
    return nearest;
}

template <typename Scalar> bool Space<Scalar>::edge_has_condition(Node* en) const
{
    if (!en->bnd || essential_bcs == nullptr)
        return false;
    // Conditions are registered under the user's marker names, while nodes carry internal numbers,
    // hence the translation.
    std::string user = mesh->get_boundary_markers_conversion().get_user_marker(en->marker).marker;
    return essential_bcs->get_boundary_condition(user) != nullptr;
}

template <typename Scalar> bool Space<Scalar>::edge_carries_dofs(Node* en) const
{
    // True for an edge with more than one reference, a boundary edge, or an edge with a vertex
    // node between its ends, which is the whole edge on the larger side of a hanging pair. An edge
    // that fails all three is a piece of such an edge and is constrained to it.
    return en->ref > 1 || en->bnd || mesh->peek_vertex_node(en->p1, en->p2) != nullptr;
}

template <typename Scalar> int Space<Scalar>::assign_dofs(int first_dof)
{
    // Nothing can be numbered without a mesh or before orders were set, since setting them is what
    // creates the tables.
    if (ndata.empty() || edata.empty() || mesh == nullptr)
        return 0;
    mesh->check();
    if (first_dof < 0)
        throw Exceptions::ValueException("first_dof", first_dof, 0);

    grow_tables();
    // Every active element needs an order: the numbering reads the shapeset's tables with it.
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        // Runs before anything is reset, so a missing order leaves the earlier numbering intact.
        Element* e = mesh->get_element_fast(id);
        if (e->used && e->active && edata[id].order < 0)
            throw Exceptions::Exception("Element #%d has no polynomial order in assign_dofs().",
                                        id);
    }
    // DOF numbers still hold, but condition values may have moved on, for example with time, so
    // the lift is computed again.
    if (numbering_is_current(first_dof)) {
        update_essential_bc_values();
        after_assign();
        return ndof;
    }
    // The three assign steps below draw from next_dof in turn, which gives vertex DOFs the lowest
    // numbers and bubbles the highest.
    this->first_dof = next_dof = first_dof;
    vertex_function_count = edge_function_count = bubble_function_count = 0;

    reset_dofs();
    assign_vertex_dofs();
    assign_edge_dofs();
    assign_bubble_dofs();

    // The reset has already cleared the pointers into these arrays, so freeing them leaves none
    // dangling.
    release_bc_data();
    find_lift_edges();
    calculate_lift();

    // Must follow the edge numbering, because edges whose DOF is still -2 are skipped.
    build_constraints();
    // The hook runs before the sequence numbers are recorded, so an override cannot count on
    // is_up_to_date being true yet.
    after_assign();
    // Comes after the constraints because the order of a hanging edge is read through the larger
    // edge it was tied to.
    store_function_orders();
    find_edge_functions();

    mesh_seq = mesh->get_seq();
    ndof = next_dof - first_dof;
    // From here on the numbering counts as current; the fields below record what else it was built
    // from, for numbering_is_current to compare.
    seq_assigned = seq;
    assigned_type = &typeid(*this);
    assigned_shapeset = shapeset;
    assigned_bcs = essential_bcs;
    assigned_bcs_revision = essential_bcs != nullptr ? essential_bcs->revision() : 0;
    static std::atomic<std::uint64_t> numberings{0};
    // Numbers start at 1 and are not reused among spaces of this scalar type, so holders of a copy
    // can tell one full numbering from another. A mere update of the lift keeps the id.
    numbering_id = ++numberings;

    this->check();
    return ndof;
}

template <typename Scalar>
int Space<Scalar>::assign_dofs(const std::vector<SpaceSharedPtr<Scalar>>& spaces)
{
    int total = 0;
    // Each space starts where the previous one ended: with 10 and 7 DOFs the second space begins
    // at 10 and the total is 17.
    for (const auto& space : spaces)
        total += space->assign_dofs(total);
    return total;
}

template <typename Scalar> int Space<Scalar>::get_num_dofs() const
{
    this->check();
    return ndof;
}

template <typename Scalar>
int Space<Scalar>::get_num_dofs(const std::vector<SpaceSharedPtr<Scalar>>& spaces)
{
    int total = 0;
    for (const auto& space : spaces)
        total += space->get_num_dofs();
    return total;
}

template <typename Scalar> bool Space<Scalar>::numbering_is_current(int first_dof) const
{
    // The type is compared because a numbering made inside a base-class constructor uses the
    // base's versions of the virtual steps and must not pass for that of the finished object. The
    // revision catches conditions changed in place behind the same pointer.
    return is_up_to_date() && first_dof == this->first_dof && assigned_type != nullptr &&
           *assigned_type == typeid(*this) && shapeset == assigned_shapeset &&
           essential_bcs == assigned_bcs &&
           (essential_bcs == nullptr || essential_bcs->revision() == assigned_bcs_revision);
}

template <typename Scalar> bool Space<Scalar>::assembly_list_is_fixed(const Element* e) const
{
    for (int i = 0; i < static_cast<int>(e->nvert); i++) {
        const Node* vn = e->vn[i];
        // A hanging vertex, a vertex without a DOF, and a constrained or fixed edge take
        // coefficients from constraints or the lift. Without any of them, the list holds nothing
        // that an update of the lift could change.
        if (vn->is_constrained_vertex() || ndata[vn->id].dof < 0)
            return false;
        // Edges without functions of their own (order 1) add nothing to the list.
        const SpaceNodeData& d = ndata[e->en[i]->id];
        if (d.n < 0 || (d.n > 0 && d.dof < 0))
            return false;
    }
    return true;
}

template <typename Scalar> bool Space<Scalar>::is_up_to_date() const
{
    // Compares two things: seq with the orders' state at numbering, and mesh_seq with the mesh's
    // state then. Refining the mesh therefore outdates the space without a call on it.
    return mesh != nullptr && seq_assigned == seq && mesh_seq == mesh->get_seq();
}

template <typename Scalar> bool Space<Scalar>::isOkay() const
{
    if (mesh == nullptr)
        throw Exceptions::Exception("Mesh not present in Space.");
    // Distinguishes two failures: a space never numbered gives false, while one numbered earlier
    // and changed since throws.
    mesh->check();
    // A numbering whose every value is fixed by the lift has no DOF and is still a valid space.
    if (ndata.empty() || edata.empty() || seq_assigned == -1)
        return false;
    if (is_up_to_date())
        return true;
    throw Exceptions::Exception("Space is not up to date.");
}

template <typename Scalar> void Space<Scalar>::assign_bubble_dofs_generic()
{
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        Element* e = mesh->get_element_fast(id);
        if (!e->used || !e->active)
            continue;
        SpaceElementData& ed = edata[id];
        // An element's interior functions take consecutive numbers. With next_dof at 20 and 3
        // functions they are 20 to 22, and the next element starts at 23.
        ed.bdof = next_dof;
        ed.n = shapeset->get_num_bubbles(ed.order, e->get_mode());
        next_dof += ed.n;
        bubble_function_count += ed.n;
    }
}

template <typename Scalar> void Space<Scalar>::assign_vector_edge_dofs()
{
    for (int id = 0; id < mesh->get_max_node_id(); id++) {
        Node* en = mesh->get_node(id);
        if (!en->used || en->type != VOSMEK_TYPE_EDGE)
            continue;
        SpaceNodeData& d = ndata[id];
        if (!edge_carries_dofs(en)) {
            // A piece of a hanging edge takes no numbers. build_constraints fills in the larger
            // edge it belongs to afterwards.
            d.n = -1;
            continue;
        }
        // Orders count from 0 in these spaces, so an edge of order 2 has 3 functions. The count is
        // kept for a conditioned edge too, because its functions still enter the assembly list
        // with lift coefficients.
        d.n = edge_node_order(en) + 1;
        if (edge_has_condition(en)) {
            d.dof = -1;
        } else {
            d.dof = next_dof;
            next_dof += d.n;
            edge_function_count += d.n;
        }
    }
}

// --- assembly lists ---------------------------------------------------------------------------

template <typename Scalar>
void Space<Scalar>::get_element_assembly_list(Element* e, AsmList* al) const
{
    this->check();
    get_element_assembly_list_unchecked(e, al);
}

template <typename Scalar>
void Space<Scalar>::get_element_assembly_list_unchecked(Element* e, AsmList* al) const
{
    // Negative means no order was set; the shapeset's tables must not be read with it.
    if (e->id >= static_cast<int>(edata.size()) || edata[e->id].order < 0)
        throw Exceptions::Exception(
            "Uninitialized element order in get_element_assembly_list(id = #%d).", e->id);
    al->cnt = 0;
    // Vertex functions come first, then edge functions, then the interior, in local order. An
    // element repeats this sequence on each call, so entries of two lists of one numbering can be
    // compared by position.
    for (int i = 0; i < static_cast<int>(e->nvert); i++)
        get_vertex_assembly_list(e, i, al);
    for (int i = 0; i < static_cast<int>(e->nvert); i++)
        get_edge_assembly_list(e, i, al);
    // Checked above.
    get_bubble_assembly_list_unchecked(e, al);
}

template <typename Scalar>
void Space<Scalar>::get_boundary_assembly_list(Element* e, int edge, AsmList* al) const
{
    this->check();
    // Only the functions of the two end vertices and of the edge itself are listed; interior
    // functions are left out.
    al->cnt = 0;
    get_vertex_assembly_list(e, edge, al);
    get_vertex_assembly_list(e, e->next_vert(edge), al);
    get_edge_assembly_list(e, edge, al);
}

template <typename Scalar> int Space<Scalar>::get_bubble_count(const Element* e) const
{
    if (e->id >= static_cast<int>(edata.size()))
        return 0;
    // Clamped, so that an element without interior functions or not yet numbered gives 0 and not a
    // negative count.
    return std::max(edata[e->id].n, 0);
}

template <typename Scalar>
void Space<Scalar>::get_bubble_assembly_list(Element* e, AsmList* al) const
{
    this->check();
    get_bubble_assembly_list_unchecked(e, al);
}

template <typename Scalar>
void Space<Scalar>::get_bubble_assembly_list_unchecked(Element* e, AsmList* al) const
{
    if (e->id >= static_cast<int>(edata.size()))
        return;
    const SpaceElementData& ed = edata[e->id];
    if (ed.n <= 0)
        return;
    // The k-th index of the shapeset's table belongs to DOF bdof + k, which matches the
    // consecutive block that assign_bubble_dofs_generic reserved using the same order and mode.
    const int* indices = shapeset->get_bubble_indices(ed.order, e->get_mode());
    for (int k = 0; k < ed.n; k++)
        al->add(indices[k], ed.bdof + k, 1.0);
}

template <typename Scalar>
void Space<Scalar>::get_edge_assembly_list_generic(Element* e, int ie, AsmList* al,
                                                   int first_order) const
{
    Node* en = e->en[ie];
    const SpaceNodeData& d = ndata[en->id];
    // An edge without functions of its own (order 1).
    if (d.n == 0)
        return;
    int mode = e->get_mode();
    // A constrained edge: the shape functions are the larger edge's functions restricted to this
    // piece, and they carry the larger edge's DOFs.
    if (d.n < 0) {
        if (d.base == 0)
            return;
        const SpaceNodeData& b = ndata[d.base - 1];
        // The sign of `part` holds the orientation, stored by constrain_element as ~part when it
        // is 1. Part 3 becomes -4 and ~(-4) is 3 again; plain negation could not mark part 0.
        int ori = d.part < 0 ? 1 : 0;
        int part = d.part < 0 ? ~d.part : d.part;
        for (int k = 0; k < b.n; k++)
            al->add(Shapeset::get_constrained_edge_index(ie, first_order + k, ori, part, mode),
                    b.dof + k, 1.0);
        return;
    }
    if (d.dof < 0) {
        // A fixed edge: DOF -1 with the projection coefficients as factors. The entries before
        // first_order belong to the end vertices, hence the offset. Orientation 0 fits because the
        // lift runs from the edge's first local vertex to its second.
        for (int k = 0; k < d.n; k++) {
            double coef = d.edge_bc_proj != nullptr ? d.edge_bc_proj[first_order + k] : 0.0;
            al->add(shapeset->get_edge_index(ie, 0, first_order + k, mode), -1, coef);
        }
        return;
    }
    // Both neighbours derive the orientation from global vertex ids, so the function a DOF stands
    // for is continuous across the edge.
    int ori = edge_orientation(e, ie);
    for (int k = 0; k < d.n; k++)
        al->add(shapeset->get_edge_index(ie, ori, first_order + k, mode), d.dof + k, 1.0);
}

// --- Dirichlet lift ---------------------------------------------------------------------------

template <typename Scalar> void Space<Scalar>::build_projection_matrix(int nv)
{
    // `nv` is the number of vertex functions left out at the start. With a maximum order of 10 and
    // nv = 2, functions 2 to 10 remain and the matrix is 9 by 9.
    const int n = shapeset->get_max_order() + 1 - nv;
    // On the edge y = -1 used here, the second component of a vector function is the normal one,
    // which Hdiv spaces prescribe; other spaces use the first.
    const int component = get_type() == VOSMEK_HDIV_SPACE ? 1 : 0;
    const int quad_mode = 1;
    proj_mat.assign(n, std::vector<double>(n, 0.0));
    proj_mat_rows.resize(n);
    // These point into the rows of proj_mat, so they must be set again whenever proj_mat is
    // reassigned.
    for (int i = 0; i < n; i++)
        proj_mat_rows[i] = proj_mat[i].data();
    chol_p.assign(n, 0.0);

    Quad1DStd quad;
    for (int i = 0; i < n; i++) {
        int fi = shapeset->get_edge_index(0, 0, i + nv, quad_mode);
        // The matrix is symmetric, so only the part with j >= i is computed. For nv = 2 the
        // product of the two functions has degree (i + 2) + (j + 2), which is the quadrature order
        // i + j + 4.
        for (int j = i; j < n; j++) {
            int fj = shapeset->get_edge_index(0, 0, j + nv, quad_mode);
            const double2* pt = quad.get_points(i + j + 4);
            int np = quad.get_num_points(i + j + 4);
            double sum = 0.0;
            for (int k = 0; k < np; k++)
                sum += pt[k][1] * shapeset->get_fn_value(fi, pt[k][0], -1.0, component, quad_mode) *
                       shapeset->get_fn_value(fj, pt[k][0], -1.0, component, quad_mode);
            proj_mat[i][j] = sum;
        }
    }
    // Factored in place once, so later projections need only the two triangular solves with
    // proj_mat_rows and chol_p.
    choldc(proj_mat_rows.data(), n, chol_p.data());
}

template <typename Scalar>
Scalar Space<Scalar>::boundary_value(EdgePosition* pos, EssentialBoundaryCondition<Scalar>* bc,
                                     double t) const
{
    // Constant conditions skip the geometry altogether; pos->t is then left as it was.
    if (bc->get_value_kind() == BC_CONST)
        return bc->constant_value;
    pos->t = t;
    double x, y, n_x, n_y, t_x, t_y;
    boundary_point(pos->element, pos->edge, t, x, y, n_x, n_y, t_x, t_y);
    return bc->value(x, y, n_x, n_y, t_x, t_y);
}

template <typename Scalar> void Space<Scalar>::find_lift_edges()
{
    lift_edges.clear();
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        Element* e = mesh->get_element_fast(id);
        if (!e->used || !e->active)
            continue;
        // Testing the end vertices also lets in interior edges that join two boundary vertices.
        // update_edge_bc and find_corner_values drop those by the edge's own boundary flag. The
        // list holds ids and stays valid as long as the mesh is unchanged.
        for (int j = 0; j < static_cast<int>(e->nvert); j++)
            if (e->vn[j]->bnd && e->vn[e->next_vert(j)]->bnd)
                lift_edges.emplace_back(id, j);
    }
}

template <typename Scalar> void Space<Scalar>::calculate_lift()
{
    // Lift pointers of the previous computation are dropped with their arrays, so repeated
    // updates (every time step of a transient run) do not accumulate memory. Only the nodes of
    // the lift edges and the point condition's vertex hold them.
    for (const auto& [id, j] : lift_edges) {
        Element* e = mesh->get_element_fast(id);
        ndata[e->en[j]->id].edge_bc_proj = nullptr;
        ndata[e->vn[j]->id].vertex_bc_coef = nullptr;
        ndata[e->vn[e->next_vert(j)]->id].vertex_bc_coef = nullptr;
    }
    if (point_vertex >= 0)
        ndata[point_vertex].vertex_bc_coef = nullptr;
    bc_data_projections.clear();
    // Done before the first edge is projected, so the corner values are complete whichever edge
    // comes first.
    find_corner_values();

    for (const auto& [id, j] : lift_edges) {
        Element* e = mesh->get_element_fast(id);
        const int next = e->next_vert(j);
        // The edge is covered from 0 to 1, from its first local vertex to the second; the marker
        // is filled in by update_edge_bc.
        EdgePosition pos{0, j, e, e->vn[j]->id, e->vn[next]->id, 0.0, 0.0, 1.0};
        update_edge_bc(e, &pos);
    }
    // Set after the edges, so the point condition's value wins at its vertex. The node points to
    // the member point_value, which must therefore stay alive and in place as long as the table
    // does.
    if (point_vertex >= 0) {
        point_value = essential_bcs->get_point_condition()->value;
        ndata[point_vertex].vertex_bc_coef = &point_value;
    }
}

template <typename Scalar> void Space<Scalar>::find_corner_values()
{
    corner_values.clear();
    // Under any other corner rule the map stays empty.
    if (essential_bcs == nullptr ||
        essential_bcs->get_corner_value() != EssentialBCs::CornerValue::nearest_zero)
        return;
    for (const auto& [id, j] : lift_edges) {
        Element* e = mesh->get_element_fast(id);
        Node* en = e->en[j];
        if (!e->used || ndata[en->id].dof == -2 || !en->bnd)
            continue;
        const std::string user =
            mesh->get_boundary_markers_conversion().get_user_marker(en->marker).marker;
        EssentialBoundaryCondition<Scalar>* bc = essential_bcs->get_boundary_condition(user);
        if (bc == nullptr)
            continue;
        const int next = e->next_vert(j);
        EdgePosition pos{en->marker, j, e, e->vn[j]->id, e->vn[next]->id, 0.0, 0.0, 1.0};
        const std::pair<int, double> ends[] = {{pos.first_vertex, pos.lo},
                                               {pos.second_vertex, pos.hi}};
        for (const auto& [vertex, t] : ends) {
            const Scalar value = boundary_value(&pos, bc, t);
            // The first edge to reach a vertex records its value; a later one replaces it only
            // when strictly nearer to zero. Edges giving 3 and -1 at a shared corner leave -1.
            const auto [at, added] = corner_values.emplace(vertex, value);
            if (!added && std::abs(value) < std::abs(at->second))
                at->second = value;
        }
    }
}

template <typename Scalar> void Space<Scalar>::update_edge_bc(Element* e, EdgePosition* pos)
{
    if (!e->used)
        return;
    Node* en = e->en[pos->edge];
    SpaceNodeData& d = ndata[en->id];
    // Cleared before the early returns, so an edge that has lost its condition does not keep an
    // old lift.
    d.edge_bc_proj = nullptr;
    // DOF -2 is left from reset_dofs: the numbering did not assign this edge, so it gets no lift.
    if (d.dof == -2 || !en->bnd || essential_bcs == nullptr)
        return;
    std::string user = mesh->get_boundary_markers_conversion().get_user_marker(en->marker).marker;
    EssentialBoundaryCondition<Scalar>* bc = essential_bcs->get_boundary_condition(user);
    if (bc == nullptr)
        return;
    int order = edge_node_order(en);
    pos->marker = en->marker;
    std::unique_ptr<Scalar[]> lift = get_bc_projection(pos, order, bc);
    d.edge_bc_proj = lift.get();
    // The first two entries of the projection are used as the values at the edge's ends. Where two
    // conditioned edges meet, the vertex keeps the pointer set by the edge that comes later in
    // lift_edges.
    if (order >= 1) {
        ndata[pos->first_vertex].vertex_bc_coef = &lift[0];
        ndata[pos->second_vertex].vertex_bc_coef = &lift[1];
    }
    // Moving the owner does not move the array, so the raw pointers stored above stay valid, also
    // when the vector grows.
    bc_data_projections.push_back(std::move(lift));
}

template <typename Scalar> void Space<Scalar>::update_essential_bc_values()
{
    this->check();
    calculate_lift();
    // Hanging vertices copy lift values into their base lists; rebuild those too. Without base
    // lists (no hanging vertex) there is nothing to rebuild: the constraints of edges do not read
    // the lift, and the mesh is the numbering's.
    if (bc_data_base_components.empty())
        return;
    // The entries of live edges hold their constraints in the same storage.
    for (int id = 0; id < static_cast<int>(ndata.size()); id++) {
        const bool edge = id < mesh->get_max_node_id() && mesh->get_node(id)->used &&
                          mesh->get_node(id)->type == VOSMEK_TYPE_EDGE;
        // Entries past the mesh's last node are cleared as well. Live edges are left out, because
        // clearing the base list would wipe their constraint.
        if (!edge) {
            ndata[id].baselist = nullptr;
            ndata[id].ncomponents = 0;
        }
    }
    // Freed only after the loop above has removed the pointers into these lists; build_constraints
    // then makes new ones from the new lift values.
    bc_data_base_components.clear();
    build_constraints();
}

template <typename Scalar>
void Space<Scalar>::update_essential_bc_values(const std::vector<SpaceSharedPtr<Scalar>>& spaces,
                                               double time)
{
    // The time must be set before the update, which evaluates the conditions. Spaces are handled
    // one after another, so if a check throws, the spaces before it already have the new time.
    for (const auto& space : spaces) {
        space->check();
        if (space->essential_bcs != nullptr)
            space->essential_bcs->set_current_time(time);
        space->update_essential_bc_values();
    }
}

// --- copy -------------------------------------------------------------------------------------

template <typename Scalar>
void Space<Scalar>::copy(SpaceSharedPtr<Scalar> space, MeshSharedPtr new_mesh)
{
    release_bc_data();
    free_tables();
    vertex_function_count = edge_function_count = bubble_function_count = 0;
    // The conditions are shared with the source space, not duplicated. The shapeset is not taken
    // over here.
    essential_bcs = space->essential_bcs;

    MeshSharedPtr other_mesh = space->get_mesh();
    // Equal sequence numbers mean the target already is that state of the mesh, so the source's
    // mesh is shared; otherwise new_mesh is overwritten with a copy.
    if (other_mesh->get_seq() != new_mesh->get_seq()) {
        new_mesh->copy(other_mesh);
        mesh = new_mesh;
    } else {
        mesh = other_mesh;
    }

    grow_tables();
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        Element* e = mesh->get_element_fast(id);
        // Copying the mesh keeps element ids, so the order is read and stored under the same id.
        if (e->used && e->active)
            store_element_order(id, space->get_element_order(id), -1);
    }
    take_new_seq();
    copy_changed_flags_from(*space);
    // Needs the orders stored above and starts a fresh numbering at 0, even if the source space
    // was numbered from a higher first DOF.
    assign_dofs(0);
}

template <typename Scalar> void Space<Scalar>::copy_changed_flags_from(const Space& other)
{
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        Element* e = mesh->get_element_fast(id);
        // Elements outside the other space's table keep their own flag.
        if (e->used && e->active && id < static_cast<int>(other.edata.size()))
            edata[id].changed = other.edata[id].changed;
    }
}

template <typename Scalar> void Space<Scalar>::take_shapeset(Shapeset* new_shapeset, bool clone)
{
    if (clone) {
        // Cloned before the previous owned shapeset is released, so cloning the space's current
        // shapeset works too.
        std::unique_ptr<Shapeset> copy = new_shapeset->clone();
        shapeset = copy.get();
        owned_shapeset = std::move(copy);
    } else {
        // Here the shapeset stays the caller's and must outlive its use. It must not be the copy
        // the space owns, which this line deletes.
        owned_shapeset.reset();
        shapeset = new_shapeset;
    }
}

// --- hanging-node constraints -----------------------------------------------------------------

template <typename Scalar> void Space<Scalar>::build_constraints_generic(bool vertex_lists)
{
    EdgeConstraint* none[4] = {nullptr, nullptr, nullptr, nullptr};
    // Only base elements start a descent; constrain_element reaches their descendants. A base
    // element has no larger neighbour, so it begins without records.
    for (int id = 0; id < mesh->get_num_base_elements(); id++) {
        Element* e = mesh->get_element_fast(id);
        if (e->used)
            constrain_element(e, none, vertex_lists);
    }
}

template <typename Scalar> Node* Space<Scalar>::mid_edge_vertex(Element* e, int i, int j)
{
    // The vertices of the inner triangle, son 3, are the midpoints of the parent's edges.
    if (e->is_triangle()) {
        Element* son = e->sons[3];
        return son == nullptr ? nullptr : son->vn[e->prev_vert(i)];
    }
    // Only sons 0 and 1 exist, or none: the split cuts edges 1 and 3 and leaves 0 and 2 whole. A
    // null result means the edge has no middle vertex in this element.
    if (e->sons[2] == nullptr) {
        if (e->sons[0] == nullptr)
            return nullptr;
        if (i == 1)
            return e->sons[0]->vn[2];
        if (i == 3)
            return e->sons[0]->vn[3];
        return nullptr;
    }
    // Only sons 2 and 3 exist: this split cuts edges 0 and 2.
    if (e->sons[0] == nullptr) {
        if (i == 0)
            return e->sons[2]->vn[1];
        if (i == 2)
            return e->sons[2]->vn[2];
        return nullptr;
    }
    // Split into four, son i sits at vertex i, and its local vertex j = i + 1 (modulo 4) is the
    // middle of edge i.
    return e->sons[i]->vn[j];
}

template <typename Scalar>
typename Space<Scalar>::BaseTerm*
Space<Scalar>::merge_base_lists(const BaseTerm* l1, int n1, const BaseTerm* l2, int n2, Node* edge,
                                int& ncomponents, int& edge_dofs_index)
{
    // Both input lists must be sorted by DOF; the result is sorted too. Half of each end's terms
    // is taken, and a block for the edge's functions is left open at its sorted place for the
    // caller to fill. Ends {(-1, 4)} and {(7, 1)} with edge DOFs 5 and 6 give (-1, 2), the open
    // block, (7, 0.5), with edge_dofs_index 1 and 4 terms.
    int edge_n = 0, edge_dof = 0;
    if (edge != nullptr) {
        edge_n = std::max<int>(ndata[edge->id].n, 0);
        edge_dof = ndata[edge->id].dof;
    }
    // The upper bound for no shared DOFs; merged terms leave the end unused.
    std::unique_ptr<BaseTerm[]> result(new BaseTerm[n1 + n2 + edge_n]);
    int count = 0;
    // Position of the last term written. It differs from count - 1 once the open block is skipped,
    // whose entries have no values yet.
    int last = -1;
    bool pending = edge != nullptr;
    edge_dofs_index = -1;
    auto add = [&](const BaseTerm& term) {
        // A DOF present at both ends adds up, so 0.5 and 0.5 of the same DOF make 1. Fixed values
        // share DOF -1 and their halves add to the mean of the two lift values.
        if (last >= 0 && result[last].dof == term.dof) {
            result[last].coef += 0.5 * term.coef;
            return;
        }
        if (pending && term.dof >= edge_dof) {
            edge_dofs_index = count;
            count += edge_n;
            pending = false;
        }
        // An end vertex that hangs on the same edge carries that edge's DOFs already; the block
        // gets the edge functions' full values at the middle, so half of the end's share would
        // count twice.
        if (edge != nullptr && term.dof >= edge_dof && term.dof < edge_dof + edge_n)
            return;
        result[count] = {term.dof, 0.5 * term.coef};
        last = count++;
    };
    int i1 = 0, i2 = 0;
    while (i1 < n1 && i2 < n2) {
        // Merging in DOF order puts equal DOFs next to each other, which is what the comparison
        // with the last term relies on.
        if (l2[i2].dof <= l1[i1].dof)
            add(l2[i2++]);
        else
            add(l1[i1++]);
    }
    while (i1 < n1)
        add(l1[i1++]);
    while (i2 < n2)
        add(l2[i2++]);
    // No term came at or after the edge's DOFs, so the block goes to the end.
    if (pending) {
        edge_dofs_index = count;
        count += edge_n;
    }
    // The count is kept in 16 bits: more terms than that would need a hanging vertex thousands of
    // levels deep.
    if (count > std::numeric_limits<std::uint16_t>::max())
        throw Exceptions::ValueException("terms of a hanging vertex", count, 0,
                                         std::numeric_limits<std::uint16_t>::max());
    ncomponents = count;
    // The raw pointer outlives the move: the list belongs to bc_data_base_components until
    // release_bc_data or the next update of the lift values.
    BaseTerm* list = result.get();
    bc_data_base_components.push_back(std::move(result));
    return list;
}

template <typename Scalar>
void Space<Scalar>::constrain_element(Element* e, EdgeConstraint* ei[4], bool vertex_lists)
{
    // With vertex lists, an element of order 0 is passed over, along with its edges and
    // descendants.
    if (vertex_lists && e->id < static_cast<int>(edata.size()) && edata[e->id].order == 0)
        return;
    const int nv = static_cast<int>(e->nvert);

    if (e->active) {
        for (int i = 0; i < nv; i++) {
            if (ei[i] == nullptr)
                continue;
            SpaceNodeData& d = ndata[e->en[i]->id];
            // Ties the piece to the larger edge: the id is shifted by one so that 0 means none,
            // the orientation goes into the sign of part, and count -1 marks the edge as
            // constrained.
            d.base = ei[i]->node->id + 1;
            d.part = ei[i]->ori ? ~ei[i]->part : ei[i]->part;
            d.n = -1;
        }
        return;
    }

    // Records of the edges of this element: those passed down, plus new ones for edges that are
    // split here while the neighbour keeps the whole edge.
    EdgeConstraint fresh[4];
    EdgeConstraint* rec[4];
    for (int i = 0; i < nv; i++) {
        // A record from above has priority: the edge is already a piece of a larger one, and
        // further splits must refer to that same large edge.
        rec[i] = ei[i];
        if (ei[i] != nullptr)
            continue;
        int j = e->next_vert(i);
        Node* mid = mid_edge_vertex(e, i, j);
        // A middle vertex that does not hang means the neighbour is split too, so the halves match
        // and need no constraint.
        if (mid == nullptr || !mid->is_constrained_vertex())
            continue;
        Node* big = mesh->peek_edge_node(e->vn[i]->id, e->vn[j]->id);
        if (big == nullptr)
            continue;
        // Part -1 stands for the whole edge over [-1, 1]; the halving formula below turns it into
        // parts 0 and 1.
        fresh[i] = {big, -1, edge_orientation(e, i), -1.0, 1.0};
        rec[i] = &fresh[i];
    }

    if (vertex_lists) {
        for (int i = 0; i < nv; i++) {
            if (rec[i] == nullptr)
                continue;
            int j = e->next_vert(i);
            Node* mid = mid_edge_vertex(e, i, j);
            if (mid == nullptr)
                continue;
            BaseTerm single[2];
            const BaseTerm* lists[2];
            int counts[2];
            Node* ends[2] = {e->vn[i], e->vn[j]};
            for (int k = 0; k < 2; k++) {
                const SpaceNodeData& d = ndata[ends[k]->id];
                // A hanging end brings its own list. The descent goes from large to small, so a
                // middle vertex made at this level has its list before the sons use it as an end.
                if (ends[k]->is_constrained_vertex()) {
                    lists[k] = d.baselist;
                    counts[k] = d.baselist != nullptr ? d.ncomponents : 0;
                } else {
                    Scalar lift = d.vertex_bc_coef != nullptr ? *d.vertex_bc_coef : Scalar(0);
                    // A free end contributes its DOF with factor 1, a fixed one DOF -1 with the
                    // lift value as coefficient.
                    single[k] = {d.dof, d.dof >= 0 ? Scalar(1) : lift};
                    lists[k] = &single[k];
                    counts[k] = 1;
                }
            }
            int ncomponents = 0, edge_index = 0;
            BaseTerm* merged = merge_base_lists(lists[0], counts[0], lists[1], counts[1],
                                                rec[i]->node, ncomponents, edge_index);
            const SpaceNodeData& b = ndata[rec[i]->node->id];
            // The vertex's place on the large edge: 0 after the first split, -0.5 in the middle of
            // the first half. Taking the parameter on the large edge itself lets the functions be
            // evaluated there once, at any depth.
            double mid_parameter = (rec[i]->lo + rec[i]->hi) / 2;
            int mode = e->get_mode();
            // Fills the open block with the values of the large edge's functions at that place.
            // The vertex is thus the mean of its ends plus these contributions, and edge functions
            // start at index 2, after the two vertex functions.
            for (int k = 0; k < b.n; k++)
                merged[edge_index + k] = {
                    b.dof + k,
                    shapeset->get_fn_value(shapeset->get_edge_index(0, rec[i]->ori, k + 2, mode),
                                           mid_parameter, -1.0, 0, mode)};
            SpaceNodeData& md = ndata[mid->id];
            md.baselist = merged;
            md.ncomponents = ncomponents;
        }
    }

    EdgeConstraint halves[4][2];
    EdgeConstraint* h[4][2] = {};
    for (int i = 0; i < nv; i++) {
        if (rec[i] == nullptr)
            continue;
        const EdgeConstraint& r = *rec[i];
        double mid = (r.lo + r.hi) / 2;
        // Parts are numbered like a binary tree: -1 splits into 0 and 1, 0 into 2 and 3, 1 into 4
        // and 5. The first half starts at the edge's first vertex, so [-1, 1] gives [-1, 0] and
        // [0, 1].
        halves[i][0] = {r.node, 2 * r.part + 2, r.ori, r.lo, mid};
        halves[i][1] = {r.node, 2 * r.part + 3, r.ori, mid, r.hi};
        h[i][0] = &halves[i][0];
        h[i][1] = &halves[i][1];
    }

    auto recurse = [&](int son, EdgeConstraint* e0, EdgeConstraint* e1, EdgeConstraint* e2,
                       EdgeConstraint* e3) {
        if (e->sons[son] == nullptr)
            return;
        // The four arguments follow the son's local edges, with null for an edge between sons. The
        // records live on this call's stack, so a son may read them but not keep their addresses.
        EdgeConstraint* records[4] = {e0, e1, e2, e3};
        constrain_element(e->sons[son], records, vertex_lists);
    };
    if (e->is_triangle()) {
        // Son 0 lies at vertex 0, where edge 0 begins and edge 2 ends, so it takes the first half
        // of one and the second half of the other.
        recurse(0, h[0][0], nullptr, h[2][1], nullptr);
        recurse(1, h[0][1], h[1][0], nullptr, nullptr);
        recurse(2, nullptr, h[1][1], h[2][0], nullptr);
        // The inner triangle touches no outer edge but is still visited, since its own sons may
        // hang on its neighbours.
        recurse(3, nullptr, nullptr, nullptr, nullptr);
    } else if (e->sons[2] == nullptr) {
        // The split leaves edge 0 whole for son 0 and edge 2 whole for son 1, so those records
        // pass down unhalved, with their part unchanged.
        recurse(0, rec[0], h[1][0], nullptr, h[3][1]);
        recurse(1, nullptr, h[1][1], rec[2], h[3][0]);
    } else if (e->sons[0] == nullptr) {
        // The mirror case: edges 0 and 2 are halved, edge 3 goes whole to son 2 and edge 1 to son
        // 3.
        recurse(2, h[0][0], nullptr, h[2][1], rec[3]);
        recurse(3, h[0][1], rec[1], h[2][0], nullptr);
    } else {
        // Son i takes the first half of edge i and the second half of the edge before it; its two
        // other edges lie inside the element.
        recurse(0, h[0][0], nullptr, nullptr, h[3][1]);
        recurse(1, h[0][1], h[1][0], nullptr, nullptr);
        recurse(2, nullptr, h[1][1], h[2][0], nullptr);
        recurse(3, nullptr, nullptr, h[2][1], h[3][0]);
    }
}

template class Space<double>;

} // namespace Vosmek::Vosmek2D
