/*
 * Builds, checks, copies and queries a mesh of triangles and quads whose nodes come from the
 * inherited node table. Element creation fills a slot, tests the vertices, then fetches the shared
 * edge nodes and registers the element with its nodes. Copies duplicate the arrays first and then
 * redirect every pointer by identifier, so that the two meshes share no nodes, elements or
 * curvature maps. The sequence number ties the caches to one state of the mesh: the location grid
 * and the marker areas are rebuilt when their stored number differs from it.
 */
#include "mesh/mesh.h"

#include "mesh/curved.h"
#include "mesh/element_location_grid.h"
#include "mesh/internal_check.h"
#include "mesh/mesh_util.h"
#include "mesh/refmap.h"
#include "quadrature/quad.h"

#include <atomic>
#include <cmath>

namespace Vosmek::Vosmek2D
{

namespace
{

/// The process-wide sequence counter: every new state of any mesh takes the next number.
std::atomic<int> sequence_counter{0};

// Returns the value before the increment, so the first number is 0 and the -1 set by Mesh::free
// lies below the numbers handed out from there.
int take_sequence_number()
{
    return sequence_counter.fetch_add(1);
}

// A reserved marker name that never enters the conversion maps.
const char* const reserved_marker_name = "-54125631";
constexpr int reserved_marker = -54125631;
constexpr int unknown_marker = -999;

} // namespace

// --- markers conversion -------------------------------------------------------------------------

int Mesh::MarkersConversion::insert_marker(const std::string& user)
{
    auto found = conversion_table_inverse.find(user);
    if (found != conversion_table_inverse.end())
        return found->second;
    // The two maps are inverses of each other and must be changed together, or a marker would
    // convert in one direction only.
    int internal = min_marker_unused++;
    conversion_table[internal] = user;
    conversion_table_inverse[user] = internal;
    return internal;
}

Mesh::MarkersConversion::IntValid
Mesh::MarkersConversion::get_internal_marker(const std::string& user) const
{
    // The reserved name is answered before the lookup because it is not kept in the maps;
    // get_user_marker mirrors this for the number.
    if (user == reserved_marker_name)
        return {reserved_marker, true};
    auto found = conversion_table_inverse.find(user);
    if (found == conversion_table_inverse.end())
        return {unknown_marker, false};
    return {found->second, true};
}

Mesh::MarkersConversion::StringValid Mesh::MarkersConversion::get_user_marker(int internal) const
{
    if (internal == reserved_marker)
        return {reserved_marker_name, true};
    auto found = conversion_table.find(internal);
    if (found == conversion_table.end())
        return {"-999", false};
    return {found->second, true};
}

// min_marker_unused keeps its value, so markers inserted after a clear continue the numbering
// instead of starting over.
void Mesh::MarkersConversion::clear()
{
    conversion_table.clear();
    conversion_table_inverse.clear();
}

// --- reference mesh creator ---------------------------------------------------------------------

Mesh::ReferenceMeshCreator::ReferenceMeshCreator(std::shared_ptr<Mesh> coarse, int refinement)
    : coarse_mesh(std::move(coarse)), refinement(refinement)
{
}

std::shared_ptr<Mesh> Mesh::ReferenceMeshCreator::create_ref_mesh()
{
    auto ref_mesh = std::make_shared<Mesh>();
    // Refinement works on a full copy, so the coarse mesh stays as it was and can serve for
    // further reference meshes.
    ref_mesh->copy(coarse_mesh);
    ref_mesh->refine_all_elements(refinement, false);
    return ref_mesh;
}

// --- life
// -----------------------------------------------------------------------------------------

Mesh::Mesh() : seq(take_sequence_number()) {}

Mesh::~Mesh()
{
    free();
}

bool Mesh::isOkay() const
{
    return elements.get_size() > 0 && nodes.get_size() > 0;
}

// Makes the location grid and the cached marker areas stale at once, since both are compared with
// seq before use.
void Mesh::renew_seq()
{
    seq = take_sequence_number();
}

void Mesh::free()
{
    // Elements own their curvature maps through raw pointers, so the maps go before the array
    // does. The loop covers unused slots too, hence cm in each slot must be null or a map owned by
    // this mesh.
    for (int id = 0; id < elements.get_size(); id++) {
        Element* e = elements.get(id);
        delete e->cm;
        e->cm = nullptr;
    }
    elements.free();
    HashTable::free();
    {
        std::lock_guard<std::mutex> lock(location_grid_mutex);
        location_grid.reset();
    }
    element_markers_conversion.clear();
    boundary_markers_conversion.clear();
    refinements.clear();
    seq = -1;
    marker_areas.clear();
}

// --- counts and lookups -------------------------------------------------------------------------

void Mesh::check_not_null(const char* method) const
{
    // Read through a volatile so that the test survives optimisation.
    const Mesh* volatile self = this;
    if (self == nullptr)
        throw Exceptions::Exception("this == nullptr in Mesh::%s().", method);
}

int Mesh::get_num_base_elements() const
{
    check_not_null("get_num_base_elements");
    return nbase;
}

int Mesh::get_num_used_base_elements() const
{
    check_not_null("get_num_base_elements");
    int count = 0;
    // The second bound keeps the loop inside the array when nbase is larger than the number of
    // slots, as it can be after free().
    for (int id = 0; id < nbase && id < elements.get_size(); id++)
        if (elements.get(id)->used)
            count++;
    return count;
}

int Mesh::get_num_active_elements() const
{
    check_not_null("get_num_active_elements");
    return nactive;
}

int Mesh::get_num_elements() const
{
    check_not_null("get_num_elements");
    return elements.get_num_items();
}

// One past the last slot, unused slots included; loops over identifiers run below this value and
// test used.
int Mesh::get_max_element_id() const
{
    check_not_null("get_max_element_id");
    return elements.get_size();
}

int Mesh::get_num_vertex_nodes() const
{
    check_not_null("get_num_vertex_nodes");
    int count = 0;
    for (int id = 0; id < nodes.get_size(); id++) {
        const Node* node = nodes.get(id);
        if (node->used && node->type == VOSMEK_TYPE_VERTEX)
            count++;
    }
    return count;
}

Element* Mesh::get_element(int id) const
{
    // Only the range is tested: the element returned may sit in an unused slot, so callers walking
    // all identifiers must check used.
    if (id < 0 || id >= elements.get_size())
        throw Exceptions::Exception("Invalid element ID %d, current range:[0; %d]", id,
                                    elements.get_size());
    return elements.get(id);
}

void Mesh::calc_bounding_box()
{
    bool first = true;
    for (int id = 0; id < nodes.get_size(); id++) {
        const Node* node = nodes.get(id);
        if (!node->used || node->type != VOSMEK_TYPE_VERTEX)
            continue;
        // The first live vertex seeds both corners, so no artificial start value can end up in the
        // box. Without a live vertex the corners keep their earlier values.
        if (first) {
            bottom_left_x = top_right_x = node->x;
            bottom_left_y = top_right_y = node->y;
            first = false;
            continue;
        }
        bottom_left_x = std::min(bottom_left_x, node->x);
        bottom_left_y = std::min(bottom_left_y, node->y);
        top_right_x = std::max(top_right_x, node->x);
        top_right_y = std::max(top_right_y, node->y);
    }
}

// Sums the areas of the active elements with this marker and caches the sum with the current seq.
// An entry from another state of the mesh is dropped and computed anew; a marker that no active
// element carries gives 0.
double Mesh::get_marker_area(int marker)
{
    auto found = marker_areas.find(marker);
    if (found != marker_areas.end()) {
        if (found->second.seq == seq)
            return found->second.area;
        marker_areas.erase(found);
    }
    double area = 0.0;
    for (int id = 0; id < elements.get_size(); id++) {
        Element* e = elements.get(id);
        if (e->used && e->active && e->marker == marker)
            area += e->get_area(/* precise = */ true);
    }
    marker_areas[marker] = {area, seq};
    return area;
}

bool Mesh::are_collinear(double ax, double ay, double bx, double by, double cx, double cy)
{
    // Ten times the double machine epsilon, relative to the lengths of both vectors.
    constexpr double collinear_tolerance = 2.220446049250313e-15;
    // The cross product divided by both lengths is the sine of the angle at a, which makes the
    // test independent of scale. For (0,0), (1,1), (2,2) it is 0 and the result is true; for
    // (0,0), (1,0), (0,1) it is 1 and the result is false. If b or c coincides with a, 0/0 gives
    // NaN and the comparison is false.
    double ux = bx - ax, uy = by - ay, vx = cx - ax, vy = cy - ay;
    double cross = std::fabs(ux * vy - uy * vx);
    return cross / (std::sqrt(ux * ux + uy * uy) * std::sqrt(vx * vx + vy * vy)) <
           collinear_tolerance;
}

// The sign of the cross product gives the turn from a to b: (1,0) to (0,1) gives 1 and true, the
// reverse gives -1 and false. Parallel vectors give 0, which does not count as a turn.
bool Mesh::is_ccw_turn(double a1, double a2, double b1, double b2)
{
    return a1 * b2 - a2 * b1 > 0;
}

// --- element creation ---------------------------------------------------------------------------

Element* Mesh::add_element_slot(int id)
{
    Element* e = elements.add();
    // With -1 the element keeps the identifier that the array gave it.
    if (id != -1)
        e->id = id;
    return e;
}

void Mesh::check_new_element(Element* e) const
{
    Node* const* v = e->vn;
    if (e->is_triangle()) {
        if (v[0] == v[1] || v[1] == v[2] || v[2] == v[0])
            throw Exceptions::MeshLoadFailureException(
                "Some of the vertices of element #%d are identical which is impossible.", e->id);
        // Exact comparison finds only triangles flattened onto a vertical line, and the next test
        // those on a horizontal one. A slanted flat triangle such as (0,0), (1,1), (2,2) passes
        // here; its zero corner value is rejected in initial_single_check.
        if (v[0]->x == v[1]->x && v[0]->x == v[2]->x)
            throw Exceptions::MeshLoadFailureException(
                "Vertices [%i, %i, %i] in element %i share x-coordinates: [%f, %f, %f].", v[0]->id,
                v[1]->id, v[2]->id, e->id, v[0]->x, v[1]->x, v[2]->x);
        if (v[0]->y == v[1]->y && v[0]->y == v[2]->y)
            throw Exceptions::MeshLoadFailureException(
                "Vertices [%i, %i, %i] in element %i share y-coordinates: [%f, %f, %f].", v[0]->id,
                v[1]->id, v[2]->id, e->id, v[0]->y, v[1]->y, v[2]->y);
        return;
    }
    if (v[0] == v[1] || v[1] == v[2] || v[2] == v[3] || v[3] == v[0] || v[0] == v[2] ||
        v[1] == v[3])
        throw Exceptions::MeshLoadFailureException(
            "Some of the vertices of element #%d are identical which is not right.", e->id);
    auto three_equal = [](double a, double b, double c) { return a == b && a == c; };
    // Three corners on one axis-parallel line already make a quad degenerate: x values 0, 0, 0, 1
    // are refused, while 0, 1, 1, 0 of an upright rectangle pass.
    auto any_three = [&](double a, double b, double c, double d) {
        return three_equal(a, b, c) || three_equal(a, b, d) || three_equal(a, c, d) ||
               three_equal(b, c, d);
    };
    if (any_three(v[0]->x, v[1]->x, v[2]->x, v[3]->x))
        throw Exceptions::MeshLoadFailureException(
            "Some of the vertices [%i, %i, %i, %i] in element %i share x-coordinates: [%f, %f, %f, "
            "%f].",
            v[0]->id, v[1]->id, v[2]->id, v[3]->id, e->id, v[0]->x, v[1]->x, v[2]->x, v[3]->x);
    if (any_three(v[0]->y, v[1]->y, v[2]->y, v[3]->y))
        throw Exceptions::MeshLoadFailureException(
            "Some of the vertices [%i, %i, %i, %i] in element %i share y-coordinates: [%f, %f, %f, "
            "%f].",
            v[0]->id, v[1]->id, v[2]->id, v[3]->id, e->id, v[0]->y, v[1]->y, v[2]->y, v[3]->y);
}

void Mesh::finish_new_element(Element* e)
{
    // An edge already created by a neighbour is returned, not duplicated, which is how adjacent
    // elements come to share it. The edge nodes must be in place before ref_all_nodes runs over
    // them.
    for (unsigned i = 0; i < e->nvert; i++)
        e->en[i] = get_edge_node(e->vn[i]->id, e->vn[e->next_vert(i)]->id);
    e->ref_all_nodes();
}

Element* Mesh::create_triangle(int marker, Node* v0, Node* v1, Node* v2, CurvMap* cm, int id)
{
    // Takes ownership before the vertices are tested, so the map is deleted if a null vertex
    // raises the exception.
    std::unique_ptr<CurvMap> owned_map(cm);
    for (Node* v : {v0, v1, v2})
        if (v == nullptr)
            throw Exceptions::NullException(1);
    return create_element(marker, {v0, v1, v2, nullptr}, 3, std::move(owned_map), id);
}

Element* Mesh::create_quad(int marker, Node* v0, Node* v1, Node* v2, Node* v3, CurvMap* cm, int id)
{
    std::unique_ptr<CurvMap> owned_map(cm);
    for (Node* v : {v0, v1, v2, v3})
        if (v == nullptr)
            throw Exceptions::NullException(1);
    return create_element(marker, {v0, v1, v2, v3}, 4, std::move(owned_map), id);
}

Element* Mesh::create_element(int marker, const std::array<Node*, 4>& vertices, unsigned nvert,
                              std::unique_ptr<CurvMap> cm, int id)
{
    Element* e = add_element_slot(id);
    e->marker = marker;
    e->active = true;
    e->nvert = nvert;
    e->iro_cache = 0;
    // From here the element owns the map. If check_new_element throws below, the slot still holds
    // it and free() deletes it.
    e->cm = cm.release();
    e->parent = nullptr;
    e->visited = false;
    for (int i = 0; i < 4; i++)
        e->vn[i] = vertices[i];
    check_new_element(e);
    // A triangle has no fourth edge; for a quad finish_new_element overwrites this null.
    e->en[3] = nullptr;
    finish_new_element(e);
    return e;
}

// Verifies that each active element is counter-clockwise and that its reference map does not fold
// over, and throws at the first one that fails.
void Mesh::initial_single_check()
{
    RefMap refmap;
    const Quad2D* quad = refmap.get_quad_2d();
    for (int id = 0; id < elements.get_size(); id++) {
        Element* e = elements.get(id);
        if (!e->used || !e->active)
            continue;
        bool bad = false;
        refmap.set_active_element(e);

        const Node* p = e->vn[0];
        const Node* q = e->vn[1];
        const Node* r = e->is_triangle() ? e->vn[2] : e->vn[3];
        // A quarter of the cross product of the two sides leaving vertex 0. The unit square listed
        // counter-clockwise gives 0.25, listed clockwise -0.25. The negated comparison below also
        // rejects NaN.
        double corner = ((q->x - p->x) * (r->y - p->y) - (r->x - p->x) * (q->y - p->y)) * 0.25;
        if (!(corner > 0.0))
            bad = true;

        // Where the Jacobian varies, the corner at vertex 0 says nothing about the rest of the
        // element, so the sign is also tested at the points of the highest quadrature order.
        if (!bad && !refmap.is_jacobian_const()) {
            int mode = e->get_mode();
            int order = quad->get_max_order(mode);
            int np = quad->get_num_points(order, mode);
            refmap.get_inv_ref_map(order);
            const double* jac = refmap.get_jacobian(order);
            for (int i = 0; i < np; i++)
                if (!(jac[i] > 0.0))
                    bad = true;
        }
        if (bad)
            throw Exceptions::MeshLoadFailureException(
                "Element #%d is concave or badly oriented in initial_single_check().", e->id);
    }
}

// --- copies -------------------------------------------------------------------------------------

void Mesh::copy(const std::shared_ptr<const Mesh>& source_ptr)
{
    if (!source_ptr)
        throw Exceptions::NullException(0);
    // Without this return, free() would destroy the source before it is read.
    if (source_ptr.get() == this)
        return;
    const Mesh& source = *source_ptr;
    free();
    HashTable::copy(source);
    elements.copy(source.elements);
    refinements = source.refinements;

    // Array copies keep identifiers, so a pointer into the source is translated by looking up the
    // same identifier in this mesh.
    auto own_node = [this](const Node* n) { return n == nullptr ? nullptr : nodes.get(n->id); };
    auto own_element = [this](const Element* e) {
        return e == nullptr ? nullptr : elements.get(e->id);
    };

    for (int id = 0; id < elements.get_size(); id++) {
        Element* e = elements.get(id);
        if (!e->used) {
            e->cm = nullptr; // the byte copy still points at the source's map
            continue;
        }
        for (unsigned i = 0; i < e->nvert; i++)
            e->vn[i] = own_node(e->vn[i]);
        // An active element is described by its edge nodes and a refined one by its sons, so only
        // the set in use is translated.
        if (e->active) {
            for (unsigned i = 0; i < e->nvert; i++)
                e->en[i] = own_node(e->en[i]);
        } else {
            for (Element*& son : e->sons)
                son = own_element(son);
        }
        if (e->cm != nullptr) {
            // Each mesh deletes its own maps in free(), so sharing one would delete it twice. A
            // map that is not top level refers to a parent element, which must be redirected as
            // well.
            e->cm = new CurvMap(*e->cm);
            if (!e->cm->top_level)
                e->cm->parent = own_element(e->cm->parent);
        }
        e->parent = own_element(e->parent);
    }
    for (int id = 0; id < nodes.get_size(); id++) {
        Node* node = nodes.get(id);
        if (node->used && node->type == VOSMEK_TYPE_EDGE)
            for (Element*& neighbour : node->elem)
                neighbour = own_element(neighbour);
    }

    nbase = source.nbase;
    nactive = source.nactive;
    ntopvert = source.ntopvert;
    ninitial = source.ninitial;
    // The copy is in the same state as its source and takes over its number. The caches were
    // emptied by free(), so nothing pointing at the source's elements can be taken for current.
    seq = source.seq;
    element_markers_conversion = source.element_markers_conversion;
    boundary_markers_conversion = source.boundary_markers_conversion;
}

// Rebuilds only the unrefined mesh from the source's base vertices and base elements, creating the
// elements afresh instead of copying the arrays. The source may be refined; its refinements are
// not carried over.
void Mesh::copy_base(const std::shared_ptr<const Mesh>& source_ptr)
{
    if (!source_ptr)
        throw Exceptions::NullException(0);
    if (source_ptr.get() == this)
        throw Exceptions::Exception("A mesh cannot be made a base copy of itself.");
    const Mesh& source = *source_ptr;
    free();
    // The table must be initialised before any element is created, since check_parents throws
    // otherwise. The size 32768 is 2 to the power 15, as init requires.
    init(32768);

    // Base vertices come first in the node array; the first other node ends them.
    for (int i = 0; i < source.nodes.get_size(); i++) {
        const Node* node = source.nodes.get(i);
        if (!node->used || node->ref < BASE_VERTEX_REF)
            break;
        Node* new_node = nodes.add();
        // Elements are matched to vertices by identifier below, so each vertex must land in the
        // slot it had in the source.
        internal_check(new_node->id == i && node->type == VOSMEK_TYPE_VERTEX,
                       "newnode->id == i && node->type == VOSMEK_TYPE_VERTEX", "mesh", __LINE__);
        *new_node = *node;
        // The copied count and list links describe the source's elements and nodes. Left in place,
        // find would follow identifiers that mean something else here; creating the elements
        // builds the lists again.
        new_node->ref = BASE_VERTEX_REF;
        new_node->first_child = -1;
        new_node->next_sibling = -1;
    }

    auto own_vertex = [this](const Node* v) {
        if (v->id >= nodes.get_size() || !nodes.get(v->id)->used)
            throw Exceptions::Exception(
                "Vertex %d of a base element is not a base vertex; the base mesh "
                "cannot be copied.",
                v->id);
        return nodes.get(v->id);
    };

    for (int id = 0; id < source.nbase; id++) {
        Element* e = source.elements.get(id);
        if (!e->used) {
            // Leaves a gap so that later base elements keep their source identifiers.
            elements.skip_slot();
            continue;
        }
        Element* copy;
        if (e->is_triangle())
            copy = create_triangle(e->marker, own_vertex(e->vn[0]), own_vertex(e->vn[1]),
                                   own_vertex(e->vn[2]), nullptr);
        else
            copy = create_quad(e->marker, own_vertex(e->vn[0]), own_vertex(e->vn[1]),
                               own_vertex(e->vn[2]), own_vertex(e->vn[3]), nullptr);
        for (unsigned i = 0; i < e->nvert; i++) {
            // The source element may already be refined, so its original edges are looked up
            // through MeshUtil and not read from en. Boundary flag and marker have to be copied
            // because get_edge_node creates edges without them.
            const Node* base_edge = MeshUtil::get_base_edge_node(e, static_cast<int>(i));
            copy->en[i]->bnd = base_edge->bnd;
            copy->en[i]->marker = base_edge->marker;
        }
        if (e->cm != nullptr)
            copy->cm = new CurvMap(*e->cm);
        // Keeps refinements of curved base elements curved (son maps need the order).
        copy->iro_cache = e->iro_cache;
    }

    element_markers_conversion = source.element_markers_conversion;
    boundary_markers_conversion = source.boundary_markers_conversion;
    nbase = nactive = ninitial = source.nbase;
    ntopvert = source.ntopvert;
    // Unlike copy, the result can differ from the source's state, so it needs a number of its own.
    seq = take_sequence_number();
}

// --- point location -----------------------------------------------------------------------------

Element* Mesh::find_element_at_point(double x, double y)
{
    ElementLocationGrid* grid;
    {
        std::lock_guard<std::mutex> lock(location_grid_mutex);
        // The lock covers the check and the rebuild, so threads arriving together build one grid.
        // The search runs outside it because a finished grid is only read.
        if (!location_grid || location_grid->get_seq() != seq)
            location_grid = std::make_unique<ElementLocationGrid>(this);
        // The pointer stays valid until free() or a rebuild for a new seq, so the mesh must not
        // change while a search is running.
        grid = location_grid.get();
    }
    return grid->find(x, y);
}

} // namespace Vosmek::Vosmek2D
