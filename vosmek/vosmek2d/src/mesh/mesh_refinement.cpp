// Refinement, unrefinement and regularisation of Mesh.

#include "mesh/base_sequence.h"
#include "mesh/curved.h"
#include "mesh/internal_check.h"
#include "mesh/mesh.h"
#include "mesh/mesh_util.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

namespace Vosmek::Vosmek2D
{

namespace
{

/// Boundary flag and marker of an edge node, kept while the node may be released.
struct EdgeFlags {
    unsigned bnd;
    int marker;
};

EdgeFlags flags_of(const Node* edge)
{
    return {edge->bnd, edge->marker};
}

// The counterpart of flags_of, for an edge node that may have been newly made since the flags were
// read. Only the two saved fields change, so the node must already be the one its element uses.
void give_flags(Node* edge, const EdgeFlags& flags)
{
    edge->bnd = flags.bnd;
    edge->marker = flags.marker;
}

/// The flags of the edges of `e`, by edge index (the fourth unused on a triangle).
std::array<EdgeFlags, 4> edge_flags_of(const Element* e)
{
    std::array<EdgeFlags, 4> flags{};
    for (int i = 0; i < static_cast<int>(e->nvert); i++)
        flags[i] = flags_of(e->en[i]);
    return flags;
}

/// Edge `edge` of son `son` runs along edge `father_edge` of the element split.
struct SonEdge {
    int son;
    int edge;
    int father_edge;
};

/// Gives each listed son edge the flags of the father's edge it runs along.
void give_son_flags(Element* const* sons, std::initializer_list<SonEdge> son_edges,
                    const std::array<EdgeFlags, 4>& flags)
{
    // Son edges missing from the list are the ones inside the father. They lie on no edge of his
    // and keep what they were created with.
    for (const SonEdge& s : son_edges)
        give_flags(sons[s.son]->en[s.edge], flags[s.father_edge]);
}

/// Moves the new vertices `nodes` (one per point) to where the curved map of `e` takes the
/// reference `points`.
void place_on_curved_map(Element* e, double (*points)[2], Node* const* nodes, int n)
{
    // `points` is both input and output: it goes in holding reference coordinates and comes back
    // holding the physical positions that are copied to the nodes. Callers therefore pass a
    // scratch array, and point i must belong to nodes[i].
    e->cm->place_mid_edge_points(e, points, n);
    for (int i = 0; i < n; i++) {
        nodes[i]->x = points[i][0];
        nodes[i]->y = points[i][1];
    }
}

/// Brings the curved maps of the sons (null sons and straight sons skipped) up to date.
void update_son_maps(Element* const* sons, int count)
{
    // Runs after the sons exist, since the coefficients are computed for a son element and not for
    // the map alone. A quad split in two leaves two slots null, hence the null test.
    for (int i = 0; i < count; i++)
        if (sons[i] != nullptr && sons[i]->cm != nullptr)
            sons[i]->cm->update_refmap_coeffs(sons[i]);
}

/// Makes the sons (null for an unused slot) the sons of `e`.
void adopt_sons(Element* e, Element* const* sons, int count)
{
    // All four slots are written whatever `count` is, so a split into three leaves sons[3] null.
    // Code that walks e->sons relies on null marking an unused slot.
    for (int i = 0; i < 4; i++) {
        Element* son = (i < count) ? sons[i] : nullptr;
        if (son != nullptr)
            son->parent = e;
        e->sons[i] = son;
    }
}

/// Visits the used active elements with identifiers below `bound`. New elements are only
/// appended meanwhile, so that the records visited stay where they are.
template <class Visit>
void for_each_active_appending(Array<Element>& elements, int bound, Visit visit)
{
    // `visit` holds a pointer into the array while it creates elements, so the mode must be on
    // before the first visit. `bound` is a fixed number taken beforehand, which keeps elements
    // appended during the walk from being visited too.
    elements.set_append_only(true);
    try {
        for (int id = 0; id < bound; id++) {
            Element* e = elements.get(id);
            if (e->used && e->active)
                visit(e);
        }
    } catch (...) {
        // Visitors do throw, for example when the refinement level is exceeded or a curved element
        // is met in the closure. The mode must not outlive the walk, so it is switched off before
        // the exception goes on.
        elements.set_append_only(false);
        throw;
    }
    elements.set_append_only(false);
}

/// Reference coordinates of the mid-points of the reference triangle's edges.
const double triangle_mid_points[3][2] = {{0.0, -1.0}, {0.0, 0.0}, {-1.0, 0.0}};

} // namespace

// --- splitting one element ----------------------------------------------------------------------

void Mesh::refine_element(Element* e, int refinement)
{
    // The level is the number of ancestors: a base element has 0 and its sons 1. An element with
    // two ancestors has level 2, so its sons would get 3, which must not exceed
    // max_refinement_level. The test stands before the first change, so a refused split leaves the
    // mesh as it was.
    int level = 0;
    for (const Element* ancestor = e->parent; ancestor != nullptr; ancestor = ancestor->parent)
        level++;
    if (level + 1 > max_refinement_level) {
        const std::string name =
            "refinement level of the sons of element #" + std::to_string(e->id);
        throw Exceptions::ValueException(name.c_str(), level + 1, 0, max_refinement_level);
    }
    // The log keeps the code as requested, in order of execution; unrefine_element_internal adds
    // -1 for the same element. For a triangle only code 3 is special: any other code gives four
    // triangles, yet is logged unchanged.
    refinements.emplace_back(e->id, refinement);
    if (e->is_quad())
        refine_quad(e, refinement);
    else if (refinement == 3)
        refine_triangle_to_quads(e);
    else
        refine_triangle_to_triangles(e);
    for (Element* son : e->sons)
        if (son != nullptr)
            son->iro_cache = e->iro_cache;
    // The old number must be read before renew_seq replaces it, because BaseSequence is told of
    // the pair, old and new.
    const int before = seq;
    renew_seq();
    BaseSequence::refined(before, seq);
}

// The checked way into refine_element, by identifier. Code -1 means "leave alone" and returns
// before the identifier is even looked up; an unused or already refined element throws.
void Mesh::refine_element_id(int id, int refinement)
{
    if (refinement == -1)
        return;
    Element* e = get_element(id);
    if (!e->used)
        throw Exceptions::Exception("Invalid element id number.");
    if (!e->active)
        throw Exceptions::Exception("Attempt to refine element #%d which has been refined already.",
                                    e->id);
    refine_element(e, refinement);
}

void Mesh::refine_triangle_to_triangles(Element* e)
{
    // The flags must be read before unref_all_nodes below, which may release the edge nodes that
    // hold them.
    const std::array<EdgeFlags, 4> flags = edge_flags_of(e);
    Node* m[3];
    triangle_mid_nodes(e, m);

    std::unique_ptr<CurvMap> son_maps[4];
    if (e->cm != nullptr) {
        double points[3][2];
        // place_on_curved_map overwrites its points, so the shared table is copied first.
        std::copy(&triangle_mid_points[0][0], &triangle_mid_points[0][0] + 6, &points[0][0]);
        place_on_curved_map(e, points, m, 3);
        for (int i = 0; i < 4; i++)
            son_maps[i] = CurvMap::make_son_map(e, i);
    }

    Element* sons[4];
    // Sons 0 to 2 keep corner 0 to 2 of the father in the same position, so their outer edges have
    // the same index as his. Son 3 is the middle triangle and touches none of his edges. release()
    // hands each map to its son; on a straight father it passes null.
    sons[0] = create_triangle(e->marker, e->vn[0], m[0], m[2], son_maps[0].release());
    sons[1] = create_triangle(e->marker, m[0], e->vn[1], m[1], son_maps[1].release());
    sons[2] = create_triangle(e->marker, m[2], m[1], e->vn[2], son_maps[2].release());
    sons[3] = create_triangle(e->marker, m[1], m[2], m[0], son_maps[3].release());
    update_son_maps(sons, 4);

    e->active = false;
    // Four sons become active and the father stops being so: 4 - 1 = 3.
    nactive += 3;
    e->unref_all_nodes(this);

    give_son_flags(sons, {{0, 0, 0}, {0, 2, 2}, {1, 0, 0}, {1, 1, 1}, {2, 1, 1}, {2, 2, 2}}, flags);
    // A mid-point lies on the father's edge i and so shares its boundary flag. Only `bnd` is
    // copied, as the marker belongs to the edge nodes.
    for (int i = 0; i < 3; i++)
        m[i]->bnd = flags[i].bnd;
    adopt_sons(e, sons, 4);
}

// Splits a quad by code. Code 0 gives four sons around a centre. Code 1 halves edges 1 and 3, with
// sons in slots 0 and 1; code 2 halves edges 0 and 2, with sons in slots 2 and 3. The slots used
// thus tell the two halvings apart later.
void Mesh::refine_quad(Element* e, int refinement)
{
    const std::array<EdgeFlags, 4> flags = edge_flags_of(e);
    e->active = false;
    // The father is taken off here and each branch adds its number of sons, so code 0 changes the
    // count by 3 in total and codes 1 and 2 by 1.
    nactive--;
    e->unref_all_nodes(this);

    Node* const* v = e->vn;
    // Mid-point of edge i, which runs from vertex i to the next one round the element.
    auto mid = [&](int i) { return get_vertex_node(v[i]->id, v[e->next_vert(i)]->id); };
    Element* sons[4] = {nullptr, nullptr, nullptr, nullptr};

    if (refinement == 0) {
        Node* m[4];
        for (int i = 0; i < 4; i++)
            m[i] = mid(i);
        // The centre is filed as the mid-point of the line m0-m2, so asking for the same pair
        // again finds the same node.
        Node* c = get_vertex_node(m[0]->id, m[2]->id);

        std::unique_ptr<CurvMap> son_maps[4];
        if (e->cm != nullptr) {
            // The order must match `placed`: (0, -1) is the middle of edge 0, (1, 0) of edge 1 and
            // so on, with the centre last.
            double points[5][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {0, 0}};
            Node* const placed[5] = {m[0], m[1], m[2], m[3], c};
            place_on_curved_map(e, points, placed, 5);
            for (int i = 0; i < 4; i++)
                son_maps[i] = CurvMap::make_son_map(e, i);
        }
        sons[0] = create_quad(e->marker, v[0], m[0], c, m[3], son_maps[0].release());
        sons[1] = create_quad(e->marker, m[0], v[1], m[1], c, son_maps[1].release());
        sons[2] = create_quad(e->marker, c, m[1], v[2], m[2], son_maps[2].release());
        sons[3] = create_quad(e->marker, m[3], c, m[2], v[3], son_maps[3].release());
        nactive += 4;

        // Son k lies along e's edges k - 1 and k (its own edges of the same indices).
        give_son_flags(sons,
                       {{0, 3, 3},
                        {0, 0, 0},
                        {1, 0, 0},
                        {1, 1, 1},
                        {2, 1, 1},
                        {2, 2, 2},
                        {3, 2, 2},
                        {3, 3, 3}},
                       flags);
        for (int i = 0; i < 4; i++)
            m[i]->bnd = flags[i].bnd;
    } else if (refinement == 1) {
        Node* m1 = mid(1);
        Node* m3 = mid(3);
        std::unique_ptr<CurvMap> son_maps[2];
        if (e->cm != nullptr) {
            double points[2][2] = {{1, 0}, {-1, 0}};
            Node* const placed[2] = {m1, m3};
            place_on_curved_map(e, points, placed, 2);
            // Son map numbers run on across the codes: 0 to 3 for the quarters, 4 and 5 for the
            // halves of code 1, 6 and 7 for those of code 2.
            son_maps[0] = CurvMap::make_son_map(e, 4);
            son_maps[1] = CurvMap::make_son_map(e, 5);
        }
        sons[0] = create_quad(e->marker, v[0], v[1], m1, m3, son_maps[0].release());
        sons[1] = create_quad(e->marker, m3, m1, v[2], v[3], son_maps[1].release());
        nactive += 2;
        give_son_flags(sons, {{0, 0, 0}, {0, 1, 1}, {0, 3, 3}, {1, 1, 1}, {1, 2, 2}, {1, 3, 3}},
                       flags);
        m1->bnd = flags[1].bnd;
        m3->bnd = flags[3].bnd;
    } else if (refinement == 2) {
        Node* m0 = mid(0);
        Node* m2 = mid(2);
        std::unique_ptr<CurvMap> son_maps[2];
        if (e->cm != nullptr) {
            double points[2][2] = {{0, -1}, {0, 1}};
            Node* const placed[2] = {m0, m2};
            place_on_curved_map(e, points, placed, 2);
            son_maps[0] = CurvMap::make_son_map(e, 6);
            son_maps[1] = CurvMap::make_son_map(e, 7);
        }
        // The maps are numbered from 0 but the sons start at slot 2, so son_maps[0] belongs to
        // sons[2] and son_maps[1] to sons[3].
        sons[2] = create_quad(e->marker, v[0], m0, m2, v[3], son_maps[0].release());
        sons[3] = create_quad(e->marker, m0, v[1], v[2], m2, son_maps[1].release());
        nactive += 2;
        give_son_flags(sons, {{2, 0, 0}, {2, 2, 2}, {2, 3, 3}, {3, 0, 0}, {3, 1, 1}, {3, 2, 2}},
                       flags);
        m0->bnd = flags[0].bnd;
        m2->bnd = flags[2].bnd;
    } else {
        internal_check(false, "0", "mesh", __LINE__);
    }

    update_son_maps(sons, 4);
    adopt_sons(e, sons, 4);
}

void Mesh::refine_triangle_to_quads(Element* e)
{
    const std::array<EdgeFlags, 4> flags = edge_flags_of(e);
    Node* m[3];
    triangle_mid_nodes(e, m);

    // The centre is a vertex of the sons only; it is filed under the pair m0-m1, which is no edge
    // of this mesh (the sons' edges all end at the centre or at a vertex of e).
    Node* c =
        add_child(std::min(m[0]->id, m[1]->id), std::max(m[0]->id, m[1]->id), VOSMEK_TYPE_VERTEX);
    c->first_child = -1;
    // The mean of the three mid-points equals the mean of the three corners. For corners (0,0),
    // (3,0), (0,3) the mid-points are (1.5,0), (1.5,1.5), (0,1.5) and the centre is (1,1). On a
    // curved element at the boundary this position is replaced below.
    c->x = (m[0]->x + m[1]->x + m[2]->x) / 3.0;
    c->y = (m[0]->y + m[1]->y + m[2]->y) / 3.0;

    std::unique_ptr<CurvMap> son_maps[3];
    // The curved map is consulted only when an edge of the element lies on the boundary; otherwise
    // the three sons are created without maps.
    bool on_boundary = flags[0].bnd || flags[1].bnd || flags[2].bnd;
    if (e->cm != nullptr && on_boundary) {
        // The last point is the centroid of the reference triangle, -1/3 in both coordinates,
        // rounded to eight digits.
        double points[4][2] = {{0, -1}, {0, 0}, {-1, 0}, {-0.33333333, -0.33333333}};
        Node* const placed[4] = {m[0], m[1], m[2], c};
        place_on_curved_map(e, points, placed, 4);

        if (e->cm->top_level) {
            // Son k (P_k, m_k, c, m_{k-1}) lies along e's edge k from P_k to m_k (its edge 0) and
            // along e's edge k - 1 from m_{k-1} to P_k (its edge 3).
            Node* corner[3] = {e->vn[0], e->vn[1], e->vn[2]};
            for (int i = 0; i < 3; i++) {
                const Curve* curve = e->cm->curves[i];
                if (curve == nullptr)
                    continue;
                // Cutting an arc at its middle gives two arcs of half its angle, so 90 degrees
                // become 45 for each half. A curve of another kind yields angle 0 here.
                double half_angle = (curve->kind == Curve::arc_kind)
                                        ? static_cast<const Arc*>(curve)->angle / 2.0
                                        : 0.0;
                struct Half {
                    int son, edge;
                    const Node *from, *to;
                };
                const Half halves[2] = {{i, 0, corner[i], m[i]},
                                        {(i + 1) % 3, 3, m[i], corner[(i + 1) % 3]}};
                for (const Half& h : halves) {
                    // A son can receive pieces of two curved father edges, so its map is created
                    // by the first piece and reused by the second.
                    if (!son_maps[h.son]) {
                        son_maps[h.son] = std::make_unique<CurvMap>();
                        son_maps[h.son]->top_level = true;
                        son_maps[h.son]->order = 4;
                    }
                    auto arc = new Arc(half_angle);
                    arc->set_control_points(h.from->x, h.from->y, h.to->x, h.to->y);
                    son_maps[h.son]->curves[h.edge] = arc;
                }
            }
        }
    }

    Element* sons[3];
    sons[0] = create_quad(e->marker, e->vn[0], m[0], c, m[2], son_maps[0].release());
    sons[1] = create_quad(e->marker, m[0], e->vn[1], m[1], c, son_maps[1].release());
    sons[2] = create_quad(e->marker, m[1], e->vn[2], m[2], c, son_maps[2].release());
    update_son_maps(sons, 3);

    e->active = false;
    // Three sons for one father: 3 - 1 = 2.
    nactive += 2;
    e->unref_all_nodes(this);

    give_son_flags(sons, {{0, 0, 0}, {0, 3, 2}, {1, 0, 0}, {1, 1, 1}, {2, 0, 1}, {2, 1, 2}}, flags);
    for (int i = 0; i < 3; i++)
        m[i]->bnd = flags[i].bnd;
    adopt_sons(e, sons, 3);
}

// Fills mid[i] with the vertex halfway along edge i. Nodes are looked up by the identifiers of the
// two end vertices, so a mid-point that a neighbour across the edge has already made is shared,
// not doubled. That sharing keeps the mesh connected.
void Mesh::triangle_mid_nodes(const Element* e, Node** mid)
{
    for (int i = 0; i < 3; i++)
        mid[i] = get_vertex_node(e->vn[i]->id, e->vn[e->next_vert(i)]->id);
}

// --- bulk refinement ----------------------------------------------------------------------------

void Mesh::refine_all_elements(int refinement, bool mark_as_initial)
{
    // Set even when nothing is to be refined. Without `mark_as_initial` the initial elements are
    // those from before this call; with it, the new sons are counted in below.
    ninitial = get_max_element_id();
    if (refinement == -1)
        return;
    for_each_active_appending(elements, get_max_element_id(),
                              [&](Element* e) { refine_element(e, refinement); });
    if (mark_as_initial)
        ninitial = get_max_element_id();
}

// Chooses the split that puts thinner layers along the marked boundary. It returns -1 for an
// element with neither a marked edge nor a flagged vertex, and 0 for triangles, for isotropic
// requests and for corner situations where no single direction fits.
int Mesh::boundary_refinement_code(Element* e, int marker, const std::vector<char>& flagged,
                                   bool aniso) const
{
    int n = static_cast<int>(e->nvert);
    bool touches = false;
    for (int i = 0; i < n; i++)
        if (e->en[i]->marker == marker || flagged[e->vn[i]->id])
            touches = true;
    if (!touches)
        return -1;
    if (e->is_triangle() || !aniso)
        return 0;
    auto on = [&](int i) { return e->en[i]->marker == marker; };
    auto vf = [&](int i) { return flagged[e->vn[i]->id] != 0; };
    // Code 1 cuts parallel to edges 0 and 2. With only edge 0 marked, vertices 0 and 1 are flagged
    // and 2 and 3 are not, so the result is 1: one son keeps the whole edge and the other is clear
    // of it. With both 0 and 2 marked all vertices are flagged, which is why that case has its own
    // test.
    if ((on(0) && !vf(2) && !vf(3)) || (on(2) && !vf(0) && !vf(1)) ||
        (on(0) && on(2) && !on(1) && !on(3)))
        return 1;
    // The same rule turned by one edge. With adjacent edges 0 and 1 marked, vertices 0, 1 and 2
    // are flagged; both tests fail and the element is split into four by code 0.
    if ((on(1) && !vf(3) && !vf(0)) || (on(3) && !vf(1) && !vf(2)) ||
        (on(1) && on(3) && !on(0) && !on(2)))
        return 2;
    return 0;
}

void Mesh::refine_towards_boundary(const std::string& marker, int depth, bool aniso,
                                   bool mark_as_initial)
{
    if (marker == VOSMEK_ANY) {
        // A copy: refinement does not change the conversion, but the loop must not depend on it.
        std::map<int, std::string> all = boundary_markers_conversion.conversion_table;
        // Each marker gets its full `depth` of passes before the next, so elements near two
        // markers can be refined for both.
        for (const auto& entry : all)
            refine_towards_boundary(entry.second, depth, aniso, mark_as_initial);
        return;
    }
    int internal = boundary_markers_conversion.get_internal_marker(marker).marker;
    // With depth below 1 no pass runs, and this start value keeps the call from reporting a
    // missing marker.
    bool found = depth < 1;
    for (int pass = 0; pass < depth; pass++) {
        // Sized before the pass and still large enough during it: only elements that existed at
        // its start are visited, and their vertices are older than the pass.
        std::vector<char> flagged(nodes.get_size(), 0);
        found = false;
        int bound = get_max_element_id();
        // Flagging has to finish before any split. An element may touch the boundary by one vertex
        // only, and the flag for it can come from a neighbour with a higher identifier.
        for (int id = 0; id < bound; id++) {
            Element* e = elements.get(id);
            if (!e->used || !e->active)
                continue;
            for (unsigned i = 0; i < e->nvert; i++)
                if (e->en[i]->marker == internal) {
                    flagged[e->vn[i]->id] = 1;
                    flagged[e->vn[e->next_vert(static_cast<int>(i))]->id] = 1;
                    found = true;
                }
        }
        for_each_active_appending(elements, bound, [&](Element* e) {
            const int code = boundary_refinement_code(e, internal, flagged, aniso);
            if (code != -1)
                refine_element_id(e->id, code);
        });
    }
    if (mark_as_initial)
        ninitial = get_max_element_id();
    // Reached only after the passes and the update of `ninitial`. Since sons take over the markers
    // of the edges they run along, a marker met in the first pass is met again in later ones.
    if (!found)
        throw Exceptions::Exception(
            "None of the markers in Mesh::refine_towards_boundary found in the Mesh.");
}

void Mesh::refine_in_areas(const std::vector<std::string>& markers, int depth, int refinement,
                           bool mark_as_initial)
{
    bool any = false;
    std::vector<int> internal;
    for (const std::string& name : markers) {
        if (name == VOSMEK_ANY) {
            // One wildcard in the list makes the names irrelevant, so the rest of the list is not
            // looked up.
            any = true;
            break;
        }
        internal.push_back(element_markers_conversion.get_internal_marker(name).marker);
    }
    bool found = depth < 1;
    for (int pass = 0; pass < depth; pass++) {
        found = false;
        int bound = get_max_element_id();
        std::vector<char> refined(bound, 0);
        for (int id = 0; id < bound; id++) {
            Element* e = elements.get(id);
            if (!e->used || !e->active || refined[id])
                continue;
            if (!any && std::find(internal.begin(), internal.end(), e->marker) == internal.end())
                continue;
            refined[id] = 1;
            // The sons are created with the marker of `e`, which is how the next pass finds them
            // and goes one level deeper.
            refine_element(e, refinement);
            found = true;
        }
    }
    if (mark_as_initial)
        ninitial = get_max_element_id();
    // One matching element is enough; a listed marker without elements goes unreported as long as
    // another one matches.
    if (!found)
        throw Exceptions::Exception(
            "None of the markers in Mesh::refine_in_areas found in the Mesh.");
}

void Mesh::refine_in_area(const std::string& marker, int depth, int refinement,
                          bool mark_as_initial)
{
    refine_in_areas(std::vector<std::string>{marker}, depth, refinement, mark_as_initial);
}

// --- unrefinement -------------------------------------------------------------------------------

void Mesh::unrefine_element_id(int id)
{
    Element* e = get_element(id);
    if (!e->used)
        throw Exceptions::Exception("Invalid element id number.");
    if (e->active)
        return;
    if (e->is_triangle() && e->sons[0] != nullptr && e->sons[0]->is_quad())
        throw Exceptions::Exception(
            "Element #%d was split into quadrilaterals, which cannot be merged "
            "back.",
            e->id);
    // The sons are merged before their father because unrefine_element_internal requires the sons
    // along his edges to be active.
    for (Element* son : e->sons)
        if (son != nullptr)
            unrefine_element_id(son->id);
    unrefine_element_internal(e);
    const int before = seq;
    renew_seq();
    BaseSequence::refined(before, seq);
}

// Undoes one split. The order matters: read the flags from the sons' edges, release the sons,
// fetch the father's edge nodes, then give the flags back.
void Mesh::unrefine_element_internal(Element* e)
{
    refinements.emplace_back(e->id, -1);
    internal_check(!e->active, "!e->active", "mesh", __LINE__);

    EdgeFlags flags[4];
    for (unsigned i = 0; i < e->nvert; i++) {
        int son1, son2;
        MeshUtil::get_edge_sons(e, static_cast<int>(i), son1, son2);
        internal_check(e->sons[son1]->active, "e->sons[s1]->active", "mesh", __LINE__);
        // Refinement gave both halves of edge i the same flags, so the first son along the edge is
        // enough. Its edge along the father's edge i also has index i.
        flags[i] = flags_of(e->sons[son1]->en[i]);
    }

    // Iterating by reference lets the slot itself be cleared. The nodes are released while the
    // son's record is still valid, and its map is deleted before the record is removed.
    for (Element*& son : e->sons) {
        if (son == nullptr)
            continue;
        son->unref_all_nodes(this);
        delete son->cm;
        son->cm = nullptr;
        elements.remove(son->id);
        nactive--;
        son = nullptr;
    }

    // The edge nodes may have been released when the element was split, so the old pointers cannot
    // be reused. The vertices still identify the edges.
    for (unsigned i = 0; i < e->nvert; i++)
        e->en[i] = get_edge_node(e->vn[i]->id, e->vn[e->next_vert(static_cast<int>(i))]->id);
    e->ref_all_nodes();
    e->active = true;
    nactive++;
    for (unsigned i = 0; i < e->nvert; i++)
        give_flags(e->en[i], flags[i]);
}

// --- regularisation -----------------------------------------------------------------------------

int Mesh::get_edge_degree(int a, int b) const
{
    Node* m = peek_vertex_node(a, b);
    if (m == nullptr)
        return 0;
    return 1 + std::max(get_edge_degree(a, m->id), get_edge_degree(m->id, b));
}

// Copies the father's entry, not his identifier, so sons of sons still point to the element that
// was active when regularize began. Must run after e->sons has been set.
void Mesh::inherit_parents(Element* e, std::vector<int>& parents) const
{
    for (Element* son : e->sons) {
        if (son == nullptr)
            continue;
        if (son->id >= static_cast<int>(parents.size())) {
            // Starting from at least 1 lets the doubling get off zero. With 8 entries and son 20
            // the size goes 16, 32, and the new entries are 0 until assigned.
            size_t size = std::max<size_t>(parents.size(), 1);
            while (static_cast<size_t>(son->id) >= size)
                size *= 2;
            parents.resize(size, 0);
        }
        parents[son->id] = parents[e->id];
    }
}

// Splits elements until no edge has more than `limit` levels of hanging vertices. With n <= 0 the
// limit is 1 and the remaining hanging vertices are then closed by further splits, after which
// elements are renumbered. The result gives, by element identifier, the element it came from.
std::vector<int> Mesh::regularize(int n)
{
    std::vector<int> parents(std::max(2 * get_max_element_id(), 1), 0);
    for (int id = 0; id < get_max_element_id(); id++) {
        Element* e = elements.get(id);
        if (e->used && e->active)
            parents[id] = id;
    }

    const int limit = (n > 0) ? n : 1;
    bool refined = true;
    // Splitting an element adds mid-points to its edges, which can push a neighbour already
    // checked over the limit. Only a full pass without a split ends the loop.
    while (refined) {
        refined = false;
        int bound = get_max_element_id();
        for (int id = 0; id < bound; id++) {
            Element* e = elements.get(id);
            if (!e->used || !e->active)
                continue;
            int d[4] = {0, 0, 0, 0};
            for (unsigned i = 0; i < e->nvert; i++)
                d[i] = get_edge_degree(e->vn[i]->id, e->vn[e->next_vert(static_cast<int>(i))]->id);
            int code = -1;
            if (e->is_triangle()) {
                if (d[0] > limit || d[1] > limit || d[2] > limit)
                    code = 0;
            } else {
                // Code 2 halves edges 0 and 2, code 1 halves edges 1 and 3. With limit 1 and d =
                // {2, 0, 0, 0} the code is 2, and each half of edge 0 is left with at most one
                // level.
                bool horizontal_edges = d[0] > limit || d[2] > limit;
                bool vertical_edges = d[1] > limit || d[3] > limit;
                if (horizontal_edges && !vertical_edges)
                    code = 2;
                else if (!horizontal_edges && vertical_edges)
                    code = 1;
                else if (horizontal_edges && vertical_edges)
                    code = 0;
            }
            if (code == -1)
                continue;
            refine_and_inherit(e, code, parents);
            refined = true;
        }
    }

    if (n <= 0) {
        // By now each edge has degree 0 or 1, which the closing methods rely on when they add
        // degrees up to count hanging vertices.
        for_each_active_appending(elements, get_max_element_id(),
                                  [&](Element* e) { close_hanging_nodes(e, parents); });
        compact_after_closure(parents);
    }
    return parents;
}

void Mesh::refine_and_inherit(Element* e, int refinement, std::vector<int>& parents)
{
    refine_element_id(e->id, refinement);
    inherit_parents(e, parents);
}

void Mesh::close_hanging_nodes(Element* e, std::vector<int>& parents)
{
    // Tested before the degrees, so any active curved element stops the closure, whether or not it
    // has hanging vertices. The closing triangles are created without maps.
    if (e->cm != nullptr)
        throw Exceptions::Exception("Regularization of curved elements is not supported.");
    int d[4] = {0, 0, 0, 0};
    for (unsigned i = 0; i < e->nvert; i++)
        d[i] = get_edge_degree(e->vn[i]->id, e->vn[e->next_vert(static_cast<int>(i))]->id);
    if (e->is_triangle())
        close_triangle(e, d, parents);
    else
        close_quad(e, d, parents);
}

// Closes a triangle by the number of edges with a hanging vertex: none leaves it alone, three is
// an ordinary split into four, and one or two connect the existing vertices without adding any.
void Mesh::close_triangle(Element* e, const int* d, std::vector<int>& parents)
{
    int sum = d[0] + d[1] + d[2];
    if (sum == 0)
        return;
    if (sum == 3) {
        refine_and_inherit(e, 0, parents);
        return;
    }
    Node* const* v = e->vn;
    auto hanging = [&](int k) { return peek_vertex_node(v[k]->id, v[e->next_vert(k)]->id); };
    const std::array<EdgeFlags, 4> flags = edge_flags_of(e);
    // The corners are copied and the flags saved before the element lets go of its nodes.
    Node* corner[3] = {v[0], v[1], v[2]};

    e->unref_all_nodes(this);
    Element* sons[3] = {nullptr, nullptr, nullptr};
    if (sum == 1) {
        // Edge k is the one with the hanging vertex h. The line from h to the opposite corner cuts
        // the triangle in two, and each son keeps one of the whole edges, whose flags it gets
        // back.
        int k = (d[0] == 1) ? 0 : (d[1] == 1) ? 1 : 2;
        int next = e->next_vert(k), prev = e->prev_vert(k);
        Node* h = peek_vertex_node(corner[k]->id, corner[next]->id);
        sons[0] = create_triangle(e->marker, corner[k], h, corner[prev], nullptr);
        sons[1] = create_triangle(e->marker, h, corner[next], corner[prev], nullptr);
        give_flags(sons[0]->en[2], flags[prev]);
        give_flags(sons[1]->en[1], flags[next]);
        nactive += 1;
    } else {
        // Edge s is the one without a hanging vertex. For d = {1, 0, 1}, s is 1, h1 is the middle
        // of edge 2 and h2 the middle of edge 0. Son 2 cuts off the corner between them, and sons
        // 0 and 1 share the quadrilateral that remains.
        int s = (d[2] == 0) ? 2 : (d[1] == 0) ? 1 : 0;
        int next = e->next_vert(s), prev = e->prev_vert(s);
        Node* h1 = hanging(next);
        Node* h2 = hanging(prev);
        sons[0] = create_triangle(e->marker, corner[s], corner[next], h1, nullptr);
        sons[1] = create_triangle(e->marker, h1, h2, corner[s], nullptr);
        sons[2] = create_triangle(e->marker, h1, corner[prev], h2, nullptr);
        give_flags(sons[0]->en[0], flags[s]);
        nactive += 2;
    }
    e->active = false;
    // The sons are linked before inherit_parents reads them. Their own `parent` is not set here,
    // as compact_after_closure clears it for the elements it keeps.
    for (int i = 0; i < 4; i++)
        e->sons[i] = (i < 3) ? sons[i] : nullptr;
    inherit_parents(e, parents);
}

// Closes a quad by the number and position of its hanging vertices. Opposite pairs and all four
// match the ordinary splits; three take an ordinary split first; one or two adjacent ones are
// closed with triangles.
void Mesh::close_quad(Element* e, const int* d, std::vector<int>& parents)
{
    int sum = d[0] + d[1] + d[2] + d[3];
    if (sum == 0)
        return;
    if (sum == 4) {
        refine_and_inherit(e, 0, parents);
        return;
    }
    // Code 2 halves exactly edges 0 and 2, so its mid-points are the two hanging vertices and no
    // new one arises on the other edges.
    if (sum == 2 && d[0] == 1 && d[2] == 1) {
        refine_and_inherit(e, 2, parents);
        return;
    }
    if (sum == 2 && d[1] == 1 && d[3] == 1) {
        refine_and_inherit(e, 1, parents);
        return;
    }
    if (sum == 3) {
        // Among three edges there is always one opposite pair, and the split goes through it. For
        // d = {1, 1, 1, 0} that is code 2; the vertex on edge 1 then hangs on son 3 alone, and the
        // recursion closes it.
        refine_and_inherit(e, (d[0] == 1 && d[2] == 1) ? 2 : 1, parents);
        for (Element* son : e->sons)
            if (son != nullptr)
                close_hanging_nodes(son, parents);
        return;
    }

    Node* corner[4] = {e->vn[0], e->vn[1], e->vn[2], e->vn[3]};
    const std::array<EdgeFlags, 4> flags = edge_flags_of(e);
    auto hanging = [&](int k) { return peek_vertex_node(corner[k]->id, corner[(k + 1) % 4]->id); };

    e->unref_all_nodes(this);
    Element* sons[4] = {nullptr, nullptr, nullptr, nullptr};
    // With k = 0 the other indices are k1 = 1, k2 = 2, kp = 3. Three triangles meet at h, and each
    // has one of the father's whole edges, whose flags are handed over.
    if (sum == 1) {
        int k = 0;
        while (d[k] != 1)
            k++;
        int k1 = (k + 1) % 4, k2 = (k1 + 1) % 4, kp = (k + 3) % 4;
        Node* h = hanging(k);
        sons[0] = create_triangle(e->marker, corner[k], h, corner[kp], nullptr);
        sons[1] = create_triangle(e->marker, h, corner[k1], corner[k2], nullptr);
        sons[2] = create_triangle(e->marker, h, corner[k2], corner[kp], nullptr);
        give_flags(sons[0]->en[2], flags[kp]);
        give_flags(sons[1]->en[1], flags[k1]);
        give_flags(sons[2]->en[1], flags[k2]);
        nactive += 2;
    } else {
        // Two adjacent edges k and k + 1 carry the hanging vertices.
        int k = -1;
        // Opposite pairs were handled above, so exactly one k fits. The pair may wrap round: d =
        // {1, 0, 0, 1} gives k = 3 and k1 = 0.
        for (int i = 0; i < 4; i++)
            if (d[i] == 1 && d[(i + 1) % 4] == 1)
                k = i;
        int k1 = (k + 1) % 4, k2 = (k1 + 1) % 4, kp = (k + 3) % 4;
        Node* h = hanging(k);
        Node* g = hanging(k1);
        // Son 0 cuts off the corner between the two hanging vertices, and the other three meet at
        // corner kp. Only sons 1 and 3 have a whole father edge.
        sons[0] = create_triangle(e->marker, corner[k1], g, h, nullptr);
        sons[1] = create_triangle(e->marker, g, corner[k2], corner[kp], nullptr);
        sons[2] = create_triangle(e->marker, h, g, corner[kp], nullptr);
        sons[3] = create_triangle(e->marker, h, corner[kp], corner[k], nullptr);
        give_flags(sons[1]->en[1], flags[k2]);
        give_flags(sons[3]->en[1], flags[kp]);
        nactive += 3;
    }
    e->active = false;
    for (int i = 0; i < 4; i++)
        e->sons[i] = sons[i];
    inherit_parents(e, parents);
}

// Drops the refined elements and numbers the active ones from 0 without gaps, so `parents` has to
// be rebuilt in the same order. If element 0 was split into 1 and 2, new_id becomes {-1, 0, 1} and
// the new `parents` holds the old entries 1 and 2.
void Mesh::compact_after_closure(std::vector<int>& parents)
{
    // Edge nodes refer to elements by identifier (plus one) while the records move.
    for (int id = 0; id < nodes.get_size(); id++) {
        Node* node = nodes.get(id);
        if (!node->used || node->type != VOSMEK_TYPE_EDGE)
            continue;
        // Adding one keeps element 0 distinct from an empty slot, which is stored as 0. Until the
        // last loop these fields are numbers and must not be dereferenced.
        for (Element*& e : node->elem)
            e = reinterpret_cast<Element*>(static_cast<intptr_t>(e == nullptr ? 0 : e->id + 1));
    }

    Array<Element> compacted;
    std::vector<int> new_id(get_max_element_id(), -1);
    std::vector<int> new_parents;
    for (int id = 0; id < get_max_element_id(); id++) {
        Element* e = elements.get(id);
        if (!e->used)
            continue;
        if (!e->active) {
            delete e->cm; // refined elements disappear with their maps
            e->cm = nullptr;
            continue;
        }
        Element* copy = compacted.add();
        // The assignment that follows overwrites the identifier as well, so the new one is saved
        // here and put back afterwards.
        int index = copy->id;
        *copy = *e;
        copy->id = index;
        copy->parent = nullptr;
        new_id[id] = index;
        new_parents.push_back(parents[id]);
    }
    elements.take(compacted);
    // Each element left is active and has no father, so the two counts are equal.
    nbase = nactive = elements.get_num_items();
    parents = new_parents;

    for (int id = 0; id < nodes.get_size(); id++) {
        Node* node = nodes.get(id);
        if (!node->used || node->type != VOSMEK_TYPE_EDGE)
            continue;
        for (Element*& e : node->elem) {
            intptr_t old = reinterpret_cast<intptr_t>(e);
            // Undoes the shift by one. This relies on split elements having been taken off their
            // edge nodes by unref_all_nodes, since their new_id is -1.
            e = (old == 0) ? nullptr : elements.get(new_id[old - 1]);
        }
    }
    // The active elements are the new base.
    renew_seq();
}

} // namespace Vosmek::Vosmek2D
