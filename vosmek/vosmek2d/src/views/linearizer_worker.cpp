/*
 * Turns mesh states into vertices, triangles and edges by splitting each element recursively until
 * the criterion or a depth limit stops it. begin_processing takes private function copies and
 * reserves the arrays; linearize_state adds the corner vertices of one state, refines and then
 * emits its edges; end_processing drops the copies and the vertex lookup but keeps the results,
 * which release_buffers frees. Vertices are shared through a chained hash table keyed by pairs of
 * parents, and edge output finds the midpoints again through the same table. In adaptive runs
 * max_abs_value must hold the normalising maximum before linearize_state is called.
 */
#include "views/linearizer_worker.h"

#include "common/exceptions.h"
#include "common/memory.h"
#include "function/solution.h"
#include "mesh/refmap.h"
#include "views/linearizer_multidimensional.h"
#include "views/linearizer_point_set.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace Vosmek::Vosmek2D::Views
{

namespace
{

// Two vertices with the same parents are one vertex when their coordinates differ by less than
// this: the square root of the double epsilon, far below anything drawn and far above the
// round-off of coordinates computed on two neighbouring elements.
const double vertex_coordinate_tolerance = std::sqrt(std::numeric_limits<double>::epsilon());
// ... and their values by at most this fraction.
constexpr double vertex_value_tolerance = 0.01;

// Initial room per element: vertices, triangles, edges (and at least the second numbers).
constexpr int vertices_per_element = 10, min_vertex_capacity = 10000;
constexpr int triangles_per_element = 15, min_triangle_capacity = 15000;
constexpr int edges_per_element = 10, min_edge_capacity = 10000;

// Points of the linearizer's point set: order 1 begins with the edge midpoints, for a
// quadrilateral followed by the centre.
constexpr int triangle_points = 12, quad_points = 21;
// Has to stay the index of (0, 0) in the quadrilateral's order 1 table; the straight centre is
// stored at the same index, so both can be read alike.
constexpr int centre_point = 4;

/// ceil(1.5 capacity), the geometric growth of every array.
int grown(int capacity)
{
    // Computed in long long so that 3 * capacity cannot overflow. Capacity 10000 grows to 15000, 5
    // to 8 and 0 to 1; anything above 715827882 throws, because the result would exceed half the
    // int range.
    const long long next = (3LL * capacity + 1) / 2;
    if (next > std::numeric_limits<int>::max() / 2)
        throw Exceptions::Exception("Linearizer: more than %d records in one list.", capacity);
    return static_cast<int>(std::max(next, 1LL));
}

} // namespace

template <typename Dims>
LinearizerWorker<Dims>::LinearizerWorker(const Owner& owner) : criterion(owner.criterion)
{
}

// Also covers a run that stopped before end_processing: release_buffers frees the lookup arrays
// too, and freeing a null pointer does nothing.
template <typename Dims> LinearizerWorker<Dims>::~LinearizerWorker()
{
    release_buffers();
}

// Gives the worker an object of its own, because the active element, transformation and quadrature
// are set on the function object itself and differ between workers. Solutions of type COMPUTED go
// through Solution::copy, everything else, other Solution types included, through clone. f must
// not be null: the cast would accept it, the clone call would not.
template <typename Dims>
std::unique_ptr<MeshFunction<double>>
LinearizerWorker<Dims>::copy_function(const MeshFunctionSharedPtr<double>& f)
{
    const auto* solution = dynamic_cast<const Solution<double>*>(f.get());
    if (solution != nullptr && solution->get_type() == COMPUTED) {
        auto copy = std::make_unique<Solution<double>>();
        copy->copy(f);
        return copy;
    }
    return f->clone();
}

// Has to run before any state is handled. The owner's settings are copied here, so the recursion
// reads only members of the worker. The list must hold at least D functions; the mesh of the first
// one determines the array sizes.
template <typename Dims>
void LinearizerWorker<Dims>::begin_processing(
    const std::vector<MeshFunctionSharedPtr<double>>& functions, const Owner& owner)
{
    criterion = owner.criterion;
    curvature_epsilon = owner.curvature_epsilon;
    displacement_multiplier = owner.displacement_multiplier;
    output_type = owner.linearizerOutputType;
    for (int i = 0; i < D; i++) {
        item[i] = owner.item[i];
        component[i] = owner.component[i];
        value_kind[i] = owner.value_kind[i];
    }

    for (int i = 0; i < D; i++) {
        this->functions[i] = copy_function(functions[i]);
        this->functions[i]->set_refmap(std::make_unique<RefMap>());
        this->functions[i]->set_quad_2d(&linearizer_point_set);
    }
    // Each displacement gets a copy of its own, even when it is one of the functions: the
    // tables of one object cannot serve two different value kinds at once.
    displacement_count = 0;
    // The order, x before y, has to match the elements of a state, since displacement k is placed
    // on st.e[D + k]. With only a y displacement in the scalar form, that one becomes number 0
    // with axis 1 and uses st.e[1].
    const MeshFunctionSharedPtr<double>* displacement_sources[2] = {
        owner.xdisp ? &owner.xdisp_function : nullptr,
        owner.ydisp ? &owner.ydisp_function : nullptr};
    for (int axis = 0; axis < 2; axis++) {
        if (displacement_sources[axis] == nullptr)
            continue;
        displacements[displacement_count] = copy_function(*displacement_sources[axis]);
        displacements[displacement_count]->set_quad_2d(&linearizer_point_set);
        displacement_axis[displacement_count] = axis;
        displacement_count++;
    }

    reserve_buffers(*functions[0]->get_mesh());
}

// array refers to the member itself, so a moved block replaces the old pointer at once. Elements
// are relocated as raw bytes and the added tail is uninitialised: each slot must be written before
// it is read. Pointers and references into the array must not be used across this call.
template <typename Dims>
template <typename T>
void LinearizerWorker<Dims>::grow(T*& array, int capacity)
{
    BufferOwner owner{this};
    array = realloc_with_check(&owner, array, static_cast<std::size_t>(capacity));
}

// Reserves for the whole mesh, not for this worker's share, and never below an earlier capacity.
// On a first run 500 elements get the minimum of 10000 vertices, while 2000 elements get 20000
// vertices and 30000 triangles. Only the triangle and edge arrays that the output type needs are
// allocated.
template <typename Dims> void LinearizerWorker<Dims>::reserve_buffers(const Mesh& mesh)
{
    const int n = mesh.get_num_elements();
    vertex_capacity =
        std::max(vertices_per_element * n, std::max(min_vertex_capacity, vertex_capacity));
    triangle_capacity =
        std::max(triangles_per_element * n, std::max(min_triangle_capacity, triangle_capacity));
    edge_capacity = std::max(edges_per_element * n, std::max(min_edge_capacity, edge_capacity));
    vertex_count = triangle_count = edge_count = 0;

    if (output_type == FileOutput) {
        grow(triangle_indices, triangle_capacity);
    } else {
        grow(triangles, triangle_capacity);
        grow(edges, edge_capacity);
        grow(edge_markers, edge_capacity);
    }
    grow(vertices, vertex_capacity);
    grow(triangle_markers, triangle_capacity);
    grow(vertex_info, vertex_capacity);
    grow(hash_table, vertex_capacity);
    // One bucket per possible vertex keeps the average chain at one entry or less; new_vertex_slot
    // grows both sizes together.
    hash_size = vertex_capacity;
    std::fill(hash_table, hash_table + hash_size, -1);
}

// Vertices, triangles, edges and markers stay for the iterators. With the lookup gone, no vertex
// can be added or searched until the next begin_processing.
template <typename Dims> void LinearizerWorker<Dims>::end_processing()
{
    for (auto& f : functions)
        f.reset();
    for (auto& f : displacements)
        f.reset();
    displacement_count = 0;
    std::free(hash_table);
    hash_table = nullptr;
    hash_size = 0;
    std::free(vertex_info);
    vertex_info = nullptr;
}

// The capacities are not reset: they serve as lower bounds for the next reserve_buffers and no
// longer describe the arrays, which are null. Nothing may be emitted before that call.
template <typename Dims> void LinearizerWorker<Dims>::release_buffers()
{
    std::free(triangles);
    std::free(edges);
    std::free(edge_markers);
    std::free(triangle_indices);
    std::free(vertices);
    std::free(triangle_markers);
    std::free(hash_table);
    std::free(vertex_info);
    triangles = nullptr;
    edges = nullptr;
    edge_markers = nullptr;
    triangle_indices = nullptr;
    vertices = nullptr;
    triangle_markers = nullptr;
    hash_table = nullptr;
    vertex_info = nullptr;
    hash_size = 0;
    vertex_count = triangle_count = edge_count = 0;
}

// --- states -------------------------------------------------------------------------------------

template <typename Dims>
double LinearizerWorker<Dims>::max_abs_vertex_value(const Traverse::State& st)
{
    // Looks at the corners only. For a vector the result is the largest single component, not the
    // magnitude. A missing element is skipped, so a state without any gives 0.
    double result = 0.0;
    for (int i = 0; i < D; i++) {
        Element* e = st.e[i];
        if (e == nullptr)
            continue;
        MeshFunction<double>& f = *functions[i];
        f.set_active_element(e);
        f.set_transform(st.sub_idx[i]);
        f.set_quad_order(0, item[i]);
        const double* values = f.get_values(component[i], value_kind[i]);
        // std::max keeps its first argument when the second is not a number, so such values do not
        // enter the maximum; infinite ones do.
        for (unsigned j = 0; j < e->nvert; j++)
            result = std::max(result, std::fabs(values[j]));
    }
    return result;
}

// Places every function and displacement on the state. The recursion below only pushes and pops
// transformations relative to this position, so it has to be set before refinement starts.
template <typename Dims> void LinearizerWorker<Dims>::linearize_state(const Traverse::State& st)
{
    Element* e = st.e[0];
    for (int i = 0; i < D + displacement_count; i++)
        if (st.e[i] == nullptr)
            return; // a function without an element here: nothing to draw
    current_element = e;
    curved = e->cm != nullptr;
    const int nv = static_cast<int>(e->nvert);

    double vertex_values[D][4];
    for (int i = 0; i < D; i++) {
        MeshFunction<double>& f = *functions[i];
        f.set_active_element(st.e[i]);
        f.set_transform(st.sub_idx[i]);
        f.set_quad_order(0, item[i]);
        const double* values = f.get_values(component[i], value_kind[i]);
        std::copy(values, values + nv, vertex_values[i]);
    }
    // Indexed by axis, then vertex. An axis without displacement keeps its zeros, so the sums
    // below need no case distinction. With multiplier 10, a value of 0.02 moves the vertex by 0.2.
    double shift[2][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    for (int k = 0; k < displacement_count; k++) {
        MeshFunction<double>& f = *displacements[k];
        f.set_active_element(st.e[D + k]);
        f.set_transform(st.sub_idx[D + k]);
        f.set_quad_order(0, V2D_VAL_0);
        const double* values = f.get_fn_values(0);
        for (int j = 0; j < nv; j++)
            shift[displacement_axis[k]][j] = displacement_multiplier * values[j];
    }

    RefMap* refmap = functions[0]->get_refmap(true);
    const double* px = refmap->get_phys_x(0);
    const double* py = refmap->get_phys_y(0);
    int v[4];
    for (int j = 0; j < nv; j++) {
        double values[D];
        for (int i = 0; i < D; i++)
            values[i] = vertex_values[i][j];
        // Mesh vertices are keyed by their negated node id, apart from midpoints, whose keys
        // are vertex indices.
        const int key = -e->vn[j]->id;
        v[j] = find_or_add_vertex(key, key, px[j] + shift[0][j], py[j] + shift[1][j], values);
    }

    if (nv == 3)
        refine_triangle(v[0], v[1], v[2], 0);
    else
        refine_quad(v[0], v[1], v[2], v[3], 0);

    // Edges come after refinement because the polyline is assembled from midpoints that refinement
    // has put into the vertex table.
    if (output_type == DisplayOutput)
        for (int j = 0; j < nv; j++)
            emit_edge_polyline(v[j], v[e->next_vert(j)], e->en[j]->marker);
}

// --- refinement ---------------------------------------------------------------------------------

template <typename Dims> void LinearizerWorker<Dims>::evaluate_points(int np, PointValues& pv)
{
    // The values belong to the current transformation, so a son must be evaluated between its
    // push_transform and pop_transform.
    for (int i = 0; i < D; i++) {
        functions[i]->set_quad_order(1, item[i]);
        const double* values = functions[i]->get_values(component[i], value_kind[i]);
        std::copy(values, values + np, pv.values[i]);
    }
    // For straight elements pv.x and pv.y are not filled here, so readers have to test curved
    // first, as decide_split and the refine methods do.
    if (!curved)
        return; // between the vertices, straight elements are linear (displacement included)
    RefMap* refmap = functions[0]->get_refmap(true);
    const double* x = refmap->get_phys_x(1);
    const double* y = refmap->get_phys_y(1);
    std::copy(x, x + np, pv.x);
    std::copy(y, y + np, pv.y);
    for (int k = 0; k < displacement_count; k++) {
        displacements[k]->set_quad_order(1, V2D_VAL_0);
        const double* values = displacements[k]->get_fn_values(0);
        double* coordinate = displacement_axis[k] == 0 ? pv.x : pv.y;
        for (int p = 0; p < np; p++)
            coordinate[p] += displacement_multiplier * values[p];
    }
}

// Gives what linear interpolation would show, to be compared with the true values. Entry k lies on
// the edge from v[k] to v[k + 1], wrapping at the end. Corner values 0, 2, 4, 2 give edge values
// 1, 3, 3, 1 and the centre (1 + 3) / 2 = 2, the mean of all four corners.
template <typename Dims>
void LinearizerWorker<Dims>::straight_midpoints(const int* v, int n, Midpoints& mid) const
{
    for (int k = 0; k < n; k++) {
        const vertex_t& p = vertices[v[k]];
        const vertex_t& q = vertices[v[(k + 1) % n]];
        mid.x[k] = (p[0] + q[0]) / 2;
        mid.y[k] = (p[1] + q[1]) / 2;
        for (int i = 0; i < D; i++)
            mid.values[i][k] = (p[2 + i] + q[2 + i]) / 2;
    }
    if (n == 4) {
        mid.x[centre_point] = (mid.x[0] + mid.x[2]) / 2;
        mid.y[centre_point] = (mid.y[0] + mid.y[2]) / 2;
        for (int i = 0; i < D; i++)
            mid.values[i][centre_point] = (mid.values[i][0] + mid.values[i][2]) / 2;
    }
}

template <typename Dims> bool LinearizerWorker<Dims>::may_split(int level) const
{
    // A sub-element deeper than the transformation stack allows is drawn as it is (only a
    // union of very unequally refined meshes gets there).
    return level < max_level && functions[0]->get_depth() < Transformable::max_transform_depth;
}

// Returns two bits: 1 cuts edges 1 and 3 of a quadrilateral (sons 4 and 5), 2 cuts edges 0 and 2
// (sons 6 and 7), 3 makes four sons and 0 none. Requests of the components are combined with or,
// so 1 from one and 2 from the other give 3. For a triangle every nonzero result means four sons.
template <typename Dims>
int LinearizerWorker<Dims>::decide_split(const int* v, int n, const PointValues& pv,
                                         const Midpoints& mid) const
{
    for (int i = 0; i < D; i++)
        for (int k = 0; k < n; k++)
            if (!std::isfinite(vertices[v[k]][2 + i]))
                throw Exceptions::Exception("Infinite value detected in Linearizer.");

    int split = 0;
    for (int i = 0; i < D; i++) {
        double edge_error[4];
        double error = 0.0;
        for (int k = 0; k < n; k++) {
            edge_error[k] = std::fabs(pv.values[i][k] - mid.values[i][k]);
            error += edge_error[k];
        }
        // Compares the mean edge error, relative to the run's maximum, with the tolerance. The
        // negated form matters for a function that is zero everywhere: 0 / 0 is not a number, the
        // comparison is false and the component asks for no split.
        if (!(error / n / max_abs_value > criterion.tolerance))
            continue;
        int request = 3;
        if (n == 4) {
            // Error along the horizontal edges (0, 2) against the vertical ones (1, 3): a
            // function that changes in one direction only is halved across that direction.
            const double h = edge_error[0] + edge_error[2];
            // Edge errors 0.1, 2, 0.1, 2 give h = 0.2 and vert = 4; 5 * 0.2 is below 4, so only
            // the vertical edges are cut. Errors within a factor of five of each other keep
            // request 3.
            const double vert = edge_error[1] + edge_error[3];
            if (5 * h < vert)
                request = 1;
            else if (h > 5 * vert)
                request = 2;
        }
        split |= request;
    }

    // Geometry can force a full split even where the values are linear. The squared distance is
    // relative to the squared diameter: with an epsilon of 1e-5, a midpoint off the straight edge
    // by more than about 0.32 percent of the diameter is enough.
    if (curved && split != 3) {
        const double diameter = current_element->get_diameter();
        for (int k = 0; k < n; k++) {
            const double dx = pv.x[k] - mid.x[k], dy = pv.y[k] - mid.y[k];
            if ((dx * dx + dy * dy) / (diameter * diameter) > curvature_epsilon)
                split = 3;
        }
    }
    return split;
}

// Finds the corner with the largest value by pairwise comparison and returns true when it is b or
// d, which selects the diagonal from a to c. Values 1, 5, 2, 3 pick b, hence true. When all four
// are equal d wins, again true. A vector is judged by its first component alone.
template <typename Dims>
bool LinearizerWorker<Dims>::choose_quad_diagonal(int a, int b, int c, int d) const
{
    auto value = [this](int vertex) { return vertices[vertex][2]; };
    const int p = value(b) < value(a) ? a : b;
    const int q = value(d) < value(c) ? c : d;
    const int r = value(q) < value(p) ? p : q;
    return r == b || r == d;
}

// Functions and displacements have to move together; otherwise values and shifts of one point
// would come from different sub-elements.
template <typename Dims> void LinearizerWorker<Dims>::push_transform(int son)
{
    for (auto& f : functions)
        f->push_transform(son);
    for (int k = 0; k < displacement_count; k++)
        displacements[k]->push_transform(son);
}

template <typename Dims> void LinearizerWorker<Dims>::pop_transform()
{
    for (auto& f : functions)
        f->pop_transform();
    for (int k = 0; k < displacement_count; k++)
        displacements[k]->pop_transform();
}

template <typename Dims>
void LinearizerWorker<Dims>::refine_triangle(int a, int b, int c, int level)
{
    PointValues pv;
    evaluate_points(triangle_points, pv);
    const int v[3] = {a, b, c};
    Midpoints mid;
    straight_midpoints(v, 3, mid);

    bool split = false;
    // With a fixed level of 2, levels 0 and 1 are split and level 2 is emitted, which makes 16
    // triangles per element if may_split permits.
    if (may_split(level))
        split = criterion.adaptive ? decide_split(v, 3, pv, mid) != 0 : level < criterion.level;
    if (!split) {
        emit_triangle(a, b, c, current_element->marker);
        return;
    }

    // The new vertices take the function's true values (and, curved, the points on the curve).
    int m[3];
    for (int k = 0; k < 3; k++) {
        double values[D];
        for (int i = 0; i < D; i++)
            values[i] = pv.values[i][k];
        const double x = curved ? pv.x[k] : mid.x[k];
        const double y = curved ? pv.y[k] : mid.y[k];
        m[k] = find_or_add_vertex(v[k], v[(k + 1) % 3], x, y, values);
    }

    // The position in this table is the son number given to push_transform, so corners and
    // transformation must describe the same sub-triangle. The last son is the middle one, and all
    // keep the orientation of the parent.
    const int sons[4][3] = {{a, m[0], m[2]}, {m[0], b, m[1]}, {m[2], m[1], c}, {m[1], m[2], m[0]}};
    for (int s = 0; s < 4; s++) {
        push_transform(s);
        refine_triangle(sons[s][0], sons[s][1], sons[s][2], level + 1);
        pop_transform();
    }
}

template <typename Dims>
void LinearizerWorker<Dims>::refine_quad(int a, int b, int c, int d, int level)
{
    const bool flip = choose_quad_diagonal(a, b, c, d);
    PointValues pv;
    evaluate_points(quad_points, pv);
    const int v[4] = {a, b, c, d};
    Midpoints mid;
    straight_midpoints(v, 4, mid);

    int split = 0;
    if (may_split(level)) {
        if (criterion.adaptive)
            split = decide_split(v, 4, pv, mid);
        else
            split = level < criterion.level ? 3 : 0;
    }
    const int marker = current_element->marker;
    if (split == 0) {
        // Two triangles along the diagonal that avoids the vertex with the largest value.
        if (flip) {
            emit_triangle(a, b, c, marker);
            emit_triangle(c, d, a, marker);
        } else {
            emit_triangle(d, a, b, marker);
            emit_triangle(b, c, d, marker);
        }
        return;
    }

    auto midpoint = [&](int p1, int p2, int k) {
        double values[D];
        for (int i = 0; i < D; i++)
            values[i] = pv.values[i][k];
        const double x = curved ? pv.x[k] : mid.x[k];
        const double y = curved ? pv.y[k] : mid.y[k];
        return find_or_add_vertex(p1, p2, x, y, values);
    };
    // Edges 0 and 2 get midpoints for splits 2 and 3, edges 1 and 3 for splits 1 and 3. Entries
    // left at -1 are not read by the branch that follows.
    int m[4] = {-1, -1, -1, -1};
    if (split != 1)
        m[0] = midpoint(a, b, 0);
    if (split != 2)
        m[1] = midpoint(b, c, 1);
    if (split != 1)
        m[2] = midpoint(c, d, 2);
    if (split != 2)
        m[3] = midpoint(d, a, 3);

    // Corners go in the parent's order, starting at the one nearest a, so edges 0 and 2 remain the
    // horizontal ones and the split bits keep their meaning at each level.
    auto son = [&](int s, int p, int q, int r, int t) {
        push_transform(s);
        refine_quad(p, q, r, t, level + 1);
        pop_transform();
    };
    if (split == 3) {
        const int centre = midpoint(m[0], m[2], centre_point);
        son(0, a, m[0], centre, m[3]);
        son(1, m[0], b, m[1], centre);
        son(2, centre, m[1], c, m[2]);
        son(3, m[3], centre, m[2], d);
    } else if (split == 1) {
        son(4, a, b, m[1], m[3]);
        son(5, m[3], m[1], c, d);
    } else {
        son(6, a, m[0], m[2], d);
        son(7, m[0], b, c, m[2]);
    }
}

// --- vertex store -------------------------------------------------------------------------------

template <typename Dims> int LinearizerWorker<Dims>::bucket_of(int p1, int p2) const
{
    // Unsigned arithmetic wraps by definition; the key pair is ordered by the callers.
    const std::uint32_t h =
        static_cast<std::uint32_t>(p2) * 125965121u + static_cast<std::uint32_t>(p1) * 984120265u;
    // Needs hash_size above 0. Negative keys wrap modulo 2^32: the pair (-1, -1) gives 3184881910,
    // which is bucket 1910 of 10000.
    return static_cast<int>(h % static_cast<std::uint32_t>(hash_size));
}

// Returns an existing vertex only if parents, coordinates and values all agree; otherwise it adds
// one. Thus a function that jumps between two elements gets separate vertices at the same place.
// The parents are sorted first, because neighbours run along a shared edge in opposite directions.
template <typename Dims>
int LinearizerWorker<Dims>::find_or_add_vertex(int p1, int p2, double x, double y,
                                               const double* values)
{
    if (p1 > p2)
        std::swap(p1, p2);
    for (int i = hash_table[bucket_of(p1, p2)]; i >= 0; i = vertex_info[i][2]) {
        if (vertex_info[i][0] != p1 || vertex_info[i][1] != p2)
            continue;
        const vertex_t& w = vertices[i];
        if (!(std::fabs(x - w[0]) < vertex_coordinate_tolerance &&
              std::fabs(y - w[1]) < vertex_coordinate_tolerance))
            continue;
        // The difference is taken relative to the new value: 1.005 against a stored 1 gives about
        // 0.005 and reuses the vertex with its stored value, 1.02 gives about 0.0196 and adds
        // another.
        bool same = true;
        for (int k = 0; k < D; k++)
            // 0/0 is not a number and counts as equal.
            if (std::fabs((values[k] - w[2 + k]) / values[k]) > vertex_value_tolerance)
                same = false;
        if (same)
            return i;
    }

    // The slot is requested before w is bound, since growing may move the vertex array.
    const int index = new_vertex_slot();
    vertex_t& w = vertices[index];
    w[0] = x;
    w[1] = y;
    for (int k = 0; k < D; k++)
        w[2 + k] = values[k];
    // The table may have grown: the bucket is taken afterwards.
    const int bucket = bucket_of(p1, p2);
    vertex_info[index] = {p1, p2, hash_table[bucket]};
    hash_table[bucket] = index;
    return index;
}

// Compares the parents alone, so among several vertices with the same pair it returns the newest,
// which stands first in the chain. The result -1 means that the edge was not split.
template <typename Dims> int LinearizerWorker<Dims>::find_midpoint(int p1, int p2) const
{
    if (p1 > p2)
        std::swap(p1, p2);
    for (int i = hash_table[bucket_of(p1, p2)]; i >= 0; i = vertex_info[i][2])
        if (vertex_info[i][0] == p1 && vertex_info[i][1] == p2)
            return i;
    return -1;
}

template <typename Dims> void LinearizerWorker<Dims>::build_vertex_lookup()
{
    // Every vertex goes to the bucket of its key in the resized table; inserting in creation
    // order keeps the newest vertex at the front of each chain, as if the table had always had
    // this size.
    std::fill(hash_table, hash_table + hash_size, -1);
    // The slot being requested is not counted yet, so its unset record is not read here.
    for (int i = 0; i < vertex_count; i++) {
        const int bucket = bucket_of(vertex_info[i][0], vertex_info[i][1]);
        vertex_info[i][2] = hash_table[bucket];
        hash_table[bucket] = i;
    }
}

// The table grows along with the vertices, and a new size changes the buckets, hence the rebuild.
// The caller must fill the vertex and its record at once, because the returned slot is already
// counted.
template <typename Dims> int LinearizerWorker<Dims>::new_vertex_slot()
{
    if (vertex_count >= vertex_capacity) {
        const int capacity = grown(vertex_capacity);
        grow(vertices, capacity);
        grow(vertex_info, capacity);
        grow(hash_table, capacity);
        vertex_capacity = capacity;
        hash_size = capacity;
        build_vertex_lookup();
    }
    return vertex_count++;
}

// Display triangles hold copies and are unaffected when the vertex array moves later. File
// triangles hold indices that count within this worker only.
template <typename Dims> void LinearizerWorker<Dims>::emit_triangle(int a, int b, int c, int marker)
{
    if (triangle_count >= triangle_capacity) {
        const int capacity = grown(triangle_capacity);
        if (output_type == FileOutput)
            grow(triangle_indices, capacity);
        else
            grow(triangles, capacity);
        grow(triangle_markers, capacity);
        triangle_capacity = capacity;
    }
    if (output_type == FileOutput)
        triangle_indices[triangle_count] = {a, b, c};
    else
        triangles[triangle_count] = {vertices[a], vertices[b], vertices[c]};
    triangle_markers[triangle_count] = marker;
    triangle_count++;
}

// The edge arrays are allocated only for display output, so this must not be called for file
// output.
template <typename Dims> void LinearizerWorker<Dims>::emit_edge(int a, int b, int marker)
{
    if (edge_count >= edge_capacity) {
        const int capacity = grown(edge_capacity);
        grow(edges, capacity);
        grow(edge_markers, capacity);
        edge_capacity = capacity;
    }
    edges[edge_count] = {vertices[a], vertices[b]};
    edge_markers[edge_count] = marker;
    edge_count++;
}

// If m halves the edge a to b and n halves a to m, the result is a-n, n-m, m-b. Recursion handles
// the first half and the loop goes on with the second. Since the search goes by vertex indices, it
// also finds midpoints made by a neighbour that shares both ends.
template <typename Dims> void LinearizerWorker<Dims>::emit_edge_polyline(int a, int b, int marker)
{
    // The edge as the chain of its finest segments, in order from a to b.
    for (int m = find_midpoint(a, b); m != -1; m = find_midpoint(a, b)) {
        emit_edge_polyline(a, m, marker);
        a = m;
    }
    emit_edge(a, b, marker);
}

// The member definitions are in this source file, so each dimension type that is used needs an
// instantiation here.
template class LinearizerWorker<ScalarLinearizerDataDimensions>;
template class LinearizerWorker<VectorLinearizerDataDimensions>;

} // namespace Vosmek::Vosmek2D::Views
