/*
 * Maps points between an element's reference domain and the physical plane, and derives from that
 * map the Jacobians, inverse maps, tangents, quadrature orders and point searches. A RefMap needs
 * set_active_element first: it builds the Geometry that evaluates the map and, for affine
 * elements, the constants that replace the Jacobian and inverse-map tables. The getters fill their
 * tables on demand for one order at a time, and a change of quadrature, element or transformation
 * invalidates them. The static untransform goes the other way, from a physical point to reference
 * coordinates, and the point searches rest on it.
 */
#include "mesh/refmap.h"

#include "mesh/curved.h"
#include "mesh/element.h"
#include "mesh/internal_check.h"
#include "mesh/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace Vosmek::Vosmek2D
{

namespace
{

// Newton's method in untransform stops once both steps are below sqrt(machine epsilon).
const double newton_tolerance = std::sqrt(std::ldexp(1.0, -52));
// Above this, calc_inv_ref_order takes a lower order as equivalent.
const double iro_tolerance = std::sqrt(std::ldexp(1.0, -52));
// Tolerance of the reference-domain test.
constexpr double ref_domain_tolerance = 1e-11;
// Parallelogram test: the fourth vertex within this of the parallelogram's.
constexpr double parallelogram_tolerance = 1e-14;

// Held by set_element_iro_cache while it computes and stores an element's order, so that those
// computations run one at a time.
std::mutex iro_cache_mutex;

/// Four doubles in one register (the compiler's vector extension: products and sums stay separate
/// operations).
typedef double Double4 __attribute__((vector_size(32)));

/// The points of a straight quadrilateral with vertices (vx[k], vy[k]) at np reference points
/// (m0 pt[i][0] + s0, m1 pt[i][1] + s1): the bilinear weights of the vertices summed, four points
/// at a time, then the points left over one by one. Each point takes the same operations either
/// way, and both builds give the same numbers.
__attribute__((target_clones("avx2", "default"))) void
map_straight_quad(int np, const double3* pt, double m0, double m1, double s0, double s1,
                  const double vx[4], const double vy[4], double* x, double* y)
{
    // With np = 10, the first loop handles points 0 to 7 in two passes and the second takes points
    // 8 and 9.
    int i = 0;
    for (; i + 4 <= np; i += 4) {
        const Double4 p0 = {pt[i][0], pt[i + 1][0], pt[i + 2][0], pt[i + 3][0]};
        const Double4 p1 = {pt[i][1], pt[i + 1][1], pt[i + 2][1], pt[i + 3][1]};
        const Double4 xi1 = m0 * p0 + s0, xi2 = m1 * p1 + s1;
        const Double4 w[4] = {(1 - xi1) * (1 - xi2) / 4, (1 + xi1) * (1 - xi2) / 4,
                              (1 + xi1) * (1 + xi2) / 4, (1 - xi1) * (1 + xi2) / 4};
        Double4 px = {0.0, 0.0, 0.0, 0.0}, py = {0.0, 0.0, 0.0, 0.0};
        for (int k = 0; k < 4; k++) {
            px += w[k] * vx[k];
            py += w[k] * vy[k];
        }
        // memcpy makes no demand on the alignment of x and y, whereas a store through a Double4
        // pointer would need 32-byte alignment.
        std::memcpy(x + i, &px, sizeof px);
        std::memcpy(y + i, &py, sizeof py);
    }
    for (; i < np; i++) {
        const double xi1 = m0 * pt[i][0] + s0, xi2 = m1 * pt[i][1] + s1;
        const double w[4] = {(1 - xi1) * (1 - xi2) / 4, (1 + xi1) * (1 - xi2) / 4,
                             (1 + xi1) * (1 + xi2) / 4, (1 - xi1) * (1 + xi2) / 4};
        double px = 0.0, py = 0.0;
        for (int k = 0; k < 4; k++) {
            px += w[k] * vx[k];
            py += w[k] * vy[k];
        }
        x[i] = px;
        y[i] = py;
    }
}

// Indexed by element mode, then by vertex, in the order of the element's own vertices. A triangle
// has three vertices, so the fourth entry of its row is padding.
const double reference_vertices[2][4][2] = {{{-1, -1}, {1, -1}, {-1, 1}, {0, 0}},
                                            {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};

/// The points of a straight triangle at np points: its vertex coordinates weighted by the rows of
/// `weights` (as RefMap::vertex_weights gives them). Every straight triangle of an assembly comes
/// here: on processors with AVX2 a second build (chosen once at load time) takes four points per
/// instruction instead of two, with the same products and sums.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void weigh_vertices(int np, const double* weights, const Node* const* v, double* __restrict x,
                    double* __restrict y)
{
    // The weights lie in three consecutive rows of V2D_MAX_POINTS entries, of which the first np
    // are used; vertex_weights fills the same layout. __restrict promises that x and y overlap
    // neither each other nor the weights.
    const double* __restrict l0 = weights;
    const double* __restrict l1 = weights + V2D_MAX_POINTS;
    const double* __restrict l2 = weights + 2 * V2D_MAX_POINTS;
    const double x0 = v[0]->x, x1 = v[1]->x, x2 = v[2]->x;
    const double y0 = v[0]->y, y1 = v[1]->y, y2 = v[2]->y;
    for (int i = 0; i < np; i++) {
        x[i] = l0[i] * x0 + l1[i] * x1 + l2[i] * x2;
        y[i] = l0[i] * y0 + l1[i] * y1 + l2[i] * y2;
    }
}

// Writes the transposed inverse of jac: the row of m is the physical coordinate and the column the
// reference one, so du/dx = m[0][0] du/dxi1 + m[0][1] du/dxi2. For jac = {{2, 1}, {0, 4}} and det
// = 8, m is {{0.5, 0}, {-0.125, 0.25}}. The caller passes a nonzero det.
void invert(const double jac[2][2], double det, double2x2& m)
{
    double r = 1.0 / det;
    m[0][0] = r * jac[1][1];
    m[0][1] = -r * jac[1][0];
    m[1][0] = -r * jac[0][1];
    m[1][1] = r * jac[0][0];
}

/// Side tests of the straight-edged polygon: every pair of side values has the same sign (points
/// on an edge count as inside).
bool passes_side_tests(const Element* e, double x, double y)
{
    double s[4];
    int n = static_cast<int>(e->nvert);
    for (int i = 0; i < n; i++) {
        const Node* a = e->vn[i];
        const Node* b = e->vn[e->next_vert(i)];
        // The sign of this cross product tells on which side of edge a-b the point lies. In the
        // unit square, (2, 0.5) gives 1 for the right edge and -2 for the left, so it is outside.
        // Signs are compared only with each other, so the vertices may run in either direction.
        s[i] = (x - a->x) * (b->y - a->y) - (b->x - a->x) * (y - a->y);
    }
    for (int i = 0; i < n; i++)
        for (int j = i + 1; j < n; j++)
            if (s[i] * s[j] < 0.0)
                return false;
    return true;
}

} // namespace

// --- geometry -----------------------------------------------------------------------------------

RefMap::Geometry::Geometry(const Element* e) : element(e)
{
    // An element with a curve map is never taken as affine, so its Jacobian is evaluated point by
    // point. geometry_element fills scale and shift, which carry this element's reference
    // coordinates into those of curved_element.
    if (e->cm != nullptr) {
        curved_element = e->cm->geometry_element(e, scale, shift);
        affine = false;
    } else {
        affine = e->is_triangle() || is_parallelogram(e);
    }
}

// jac[c][k] is the derivative of physical coordinate c (x, then y) by reference coordinate k of
// this element.
void RefMap::Geometry::map(double xi1, double xi2, double& x, double& y, double jac[2][2]) const
{
    if (curved_element != nullptr) {
        double j[2][2];
        CurvMap::map_point_with_jacobian(curved_element, curved_element->cm->curves,
                                         scale[0] * xi1 + shift[0], scale[1] * xi2 + shift[1], x, y,
                                         j);
        // j holds derivatives by the scaled coordinates, so the chain rule multiplies column k by
        // scale[k]: with a scale of 0.5, an entry of 3 becomes 1.5.
        for (int c = 0; c < 2; c++)
            for (int k = 0; k < 2; k++)
                jac[c][k] = j[c][k] * scale[k];
        return;
    }
    const Node* const* v = element->vn;
    if (element->is_triangle()) {
        // Barycentric weights: they add up to 1, and at (-1, -1) they are 1, 0 and 0. They are
        // linear, so the Jacobian below is the same at every point; its columns are half the edge
        // vectors from vertex 0, because the reference legs are 2 long.
        double l0 = -(xi1 + xi2) / 2.0, l1 = (xi1 + 1.0) / 2.0, l2 = (xi2 + 1.0) / 2.0;
        x = l0 * v[0]->x + l1 * v[1]->x + l2 * v[2]->x;
        y = l0 * v[0]->y + l1 * v[1]->y + l2 * v[2]->y;
        jac[0][0] = (v[1]->x - v[0]->x) / 2.0;
        jac[0][1] = (v[2]->x - v[0]->x) / 2.0;
        jac[1][0] = (v[1]->y - v[0]->y) / 2.0;
        jac[1][1] = (v[2]->y - v[0]->y) / 2.0;
        return;
    }
    // Each bilinear weight is 1 at its own vertex and 0 at the other three; at (1, -1) only w[1]
    // remains. dw holds the derivatives by xi1 and xi2. They change with the point, and so does
    // the Jacobian unless the quad is a parallelogram.
    const double w[4] = {(1 - xi1) * (1 - xi2) / 4, (1 + xi1) * (1 - xi2) / 4,
                         (1 + xi1) * (1 + xi2) / 4, (1 - xi1) * (1 + xi2) / 4};
    const double dw[4][2] = {{-(1 - xi2) / 4, -(1 - xi1) / 4},
                             {(1 - xi2) / 4, -(1 + xi1) / 4},
                             {(1 + xi2) / 4, (1 + xi1) / 4},
                             {-(1 + xi2) / 4, (1 - xi1) / 4}};
    x = y = 0.0;
    jac[0][0] = jac[0][1] = jac[1][0] = jac[1][1] = 0.0;
    for (int i = 0; i < 4; i++) {
        x += w[i] * v[i]->x;
        y += w[i] * v[i]->y;
        for (int k = 0; k < 2; k++) {
            jac[0][k] += dw[i][k] * v[i]->x;
            jac[1][k] += dw[i][k] * v[i]->y;
        }
    }
}

void RefMap::Geometry::map_points(int np, const double3* pt, const double scale_of[2],
                                  const double shift_of[2], double* x, double* y) const
{
    const double m0 = scale_of[0], m1 = scale_of[1];
    const double s0 = shift_of[0], s1 = shift_of[1];
    if (curved_element != nullptr || element->is_triangle()) {
        for (int i = 0; i < np; i++) {
            double jac[2][2];
            map(m0 * pt[i][0] + s0, m1 * pt[i][1] + s1, x[i], y[i], jac);
        }
        return;
    }
    // map's sums for a straight quadrilateral, without its Jacobian.
    const Node* const* v = element->vn;
    const double vx[4] = {v[0]->x, v[1]->x, v[2]->x, v[3]->x};
    const double vy[4] = {v[0]->y, v[1]->y, v[2]->y, v[3]->y};
    map_straight_quad(np, pt, m0, m1, s0, s1, vx, vy, x, y);
}

// --- life and transformations -------------------------------------------------------------------

RefMap::RefMap()
{
    set_quad_2d(&g_quad_2d_std);
}

RefMap::~RefMap() = default;

void RefMap::set_quad_2d(const Quad2D* quad)
{
    quad_2d = quad;
    invalidate_tables();
    // The vertex weights were computed at the former quadrature's points. vertex_weights itself
    // compares only the order and the transformation, so it would not notice the change.
    weights_order = -1;
}

void RefMap::set_active_element(Element* e)
{
    if (e == nullptr)
        throw Exceptions::NullException(1);
    invalidate_tables();
    // As Transformable::set_active_element, without this class's reset_transform: everything it
    // would update is set below.
    if (e != element) {
        element = e;
        Transformable::reset_transform();
    }
    // Built anew even for the same element, so that a changed curve map or vertex position counts.
    // In that case the current transformation is kept, and the constants computed below are scaled
    // by it.
    geometry.emplace(e);
    const_jacobian_flag = (e->cm == nullptr) && geometry->is_affine();
    inv_ref_order = e->iro_cache;
    calc_const_inv_ref_map();
}

void RefMap::calc_const_inv_ref_map()
{
    if (!const_jacobian_flag) {
        const_jacobian = 0.0;
        return;
    }
    const Node* const* v = element->vn;
    const Node* third = element->is_triangle() ? v[2] : v[3];
    double a = v[1]->x - v[0]->x, b = third->x - v[0]->x;
    double c = v[1]->y - v[0]->y, d = third->y - v[0]->y;
    // a, b, c and d are twice the Jacobian's entries, as the reference sides are 2 long; hence the
    // 4 here and the 2 below. Vertices (0, 0), (4, 0), (0, 2) give j = 2 and an entry [0][0] of 2
    // / 4 = 0.5. The layout is the transposed one of invert.
    double j = (a * d - b * c) / 4.0;
    const_jacobian_unscaled = j;
    const_inv_ref_map[0][0] = d / (2.0 * j);
    const_inv_ref_map[0][1] = -c / (2.0 * j);
    const_inv_ref_map[1][0] = -b / (2.0 * j);
    const_inv_ref_map[1][1] = a / (2.0 * j);
    // Only the Jacobian takes the scale of the sub-element, for integrals over it; the inverse map
    // still refers to the reference coordinates of the whole element. Halving both directions
    // turns j = 2 into 0.5.
    const_jacobian = j * current->scale[0] * current->scale[1];
}

void RefMap::scale_const_jacobian()
{
    const_jacobian =
        const_jacobian_flag ? const_jacobian_unscaled * current->scale[0] * current->scale[1] : 0.0;
}

void RefMap::push_transform(int son)
{
    // The base class moves first, because scale_const_jacobian reads the new scale from current.
    // Tables of the former sub-element do not fit the new one even at the same order, so they are
    // dropped too.
    Transformable::push_transform(son);
    invalidate_tables();
    scale_const_jacobian();
}

void RefMap::pop_transform()
{
    Transformable::pop_transform();
    invalidate_tables();
    scale_const_jacobian();
}

void RefMap::reset_transform()
{
    Transformable::reset_transform();
    invalidate_tables();
    scale_const_jacobian();
}

void RefMap::force_transform(const SubElementIndex& sub_idx, TrfMatrix* matrix)
{
    Transformable::force_transform(sub_idx, matrix);
    invalidate_tables();
    // The unscaled Jacobian and the inverse map are those set_active_element computed for the
    // element; only the scale changes with the transformation.
    scale_const_jacobian();
}

// --- tables -------------------------------------------------------------------------------------

const double* RefMap::get_jacobian(int order)
{
    if (const_jacobian_flag)
        throw Exceptions::Exception("RefMap::get_jacobian() called with a const jacobian.");
    // One recorded order serves the Jacobian and the inverse map, since calc_inv_ref_map fills
    // both. Asking for another order overwrites the table behind a pointer returned earlier.
    if (order != inv_ref_map_order)
        calc_inv_ref_map(order);
    return jacobian;
}

const double2x2* RefMap::get_inv_ref_map(int order)
{
    if (const_jacobian_flag)
        throw Exceptions::Exception("RefMap::get_inv_ref_map() called with a const jacobian.");
    if (order != inv_ref_map_order)
        calc_inv_ref_map(order);
    return inv_ref_map;
}

const double* RefMap::get_phys_x(int order)
{
    if (order != phys_x_order)
        calc_phys(order);
    return phys_x;
}

const double* RefMap::get_phys_y(int order)
{
    if (order != phys_y_order)
        calc_phys(order);
    return phys_y;
}

void RefMap::get_phys(int order, double* x, double* y)
{
    if (order == phys_x_order && order == phys_y_order) {
        const int np = quad_2d->get_num_points(order, element->get_mode());
        std::copy(phys_x, phys_x + np, x);
        std::copy(phys_y, phys_y + np, y);
        return;
    }
    // The points go straight into the caller's arrays; phys_x, phys_y and their recorded orders
    // stay as they were.
    calc_phys(order, x, y);
}

const double3* RefMap::get_tangent(int edge, int order)
{
    // -1 selects the edge's points at the highest order. It is resolved before the comparison
    // below, so a call with -1 and one with the resolved value share the same table.
    if (order == -1) {
        const int mode = element->get_mode();
        order = quad_2d->get_edge_points(edge, quad_2d->get_max_order(mode), mode);
    }
    if (order != tangent_order[edge])
        calc_tangent(edge, order);
    return tangents[edge];
}

void RefMap::calc_inv_ref_map(int order)
{
    const int mode = element->get_mode();
    int np = quad_2d->get_num_points(order, mode);
    const double3* pt = quad_2d->get_points(order, mode);
    const double m0 = current->scale[0], m1 = current->scale[1];
    for (int i = 0; i < np; i++) {
        double x, y, jac[2][2];
        geometry->map(m0 * pt[i][0] + current->shift[0], m1 * pt[i][1] + current->shift[1], x, y,
                      jac);
        double det = jac[0][0] * jac[1][1] - jac[0][1] * jac[1][0];
        double r = 1.0 / det;
        // The reciprocal is infinite where the map collapses, with det zero or too small to
        // invert, and NaN where det is NaN. A negative det passes here; calc_inv_ref_order rejects
        // it.
        if (std::isinf(r))
            throw Exceptions::Exception(
                "1/jac[%d] is infinity when calculating inv. ref. map on element "
                "%d for order %d (jac = %g)",
                i, element->id, order, r);
        if (std::isnan(r))
            throw Exceptions::Exception(
                "1/jac[%d] is NaN when calculating inv. ref. map on element %d "
                "for order %d (jac = %g)",
                i, element->id, order, r);
        invert(jac, det, inv_ref_map[i]);
        // As with the constant Jacobian, the sub-element's scale enters here and not in
        // inv_ref_map.
        jacobian[i] = det * m0 * m1;
    }
    inv_ref_map_order = order;
}

void RefMap::calc_phys(int order)
{
    calc_phys(order, phys_x, phys_y);
    phys_x_order = phys_y_order = order;
}

// Returns the first of three consecutive rows, one for each vertex. The weights depend on the
// order and transformation but not on the element, so successive straight triangles can reuse
// them.
const double* RefMap::vertex_weights(int order)
{
    // Compared bit for bit: a shift of -0.0 maps a point differently from one of +0.0.
    if (order == weights_order && std::memcmp(&weights_transform, current, sizeof(TrfMatrix)) == 0)
        return weights_of_vertices[0];
    const int np = quad_2d->get_num_points(order, VOSMEK_MODE_TRIANGLE);
    const double3* pt = quad_2d->get_points(order, VOSMEK_MODE_TRIANGLE);
    const double m0 = current->scale[0], m1 = current->scale[1];
    const double s0 = current->shift[0], s1 = current->shift[1];
    for (int i = 0; i < np; i++) {
        const double xi1 = m0 * pt[i][0] + s0;
        const double xi2 = m1 * pt[i][1] + s1;
        weights_of_vertices[0][i] = -(xi1 + xi2) / 2.0;
        weights_of_vertices[1][i] = (xi1 + 1.0) / 2.0;
        weights_of_vertices[2][i] = (xi2 + 1.0) / 2.0;
    }
    weights_order = order;
    weights_transform = *current;
    return weights_of_vertices[0];
}

void RefMap::calc_phys(int order, double* x, double* y)
{
    const int mode = element->get_mode();
    const int np = quad_2d->get_num_points(order, mode);
    if (element->cm == nullptr && element->is_triangle()) {
        // Geometry::map's sums for a straight triangle, without its Jacobian.
        weigh_vertices(np, vertex_weights(order), element->vn, x, y);
        return;
    }
    // Held here: the stores could otherwise alias the transformation.
    const double scale[2] = {current->scale[0], current->scale[1]};
    const double shift[2] = {current->shift[0], current->shift[1]};
    geometry->map_points(np, quad_2d->get_points(order, mode), scale, shift, x, y);
}

void RefMap::calc_tangent(int edge, int order)
{
    const int mode = element->get_mode();
    int np = quad_2d->get_num_points(order, mode);
    const double3* pt = quad_2d->get_points(order, mode);
    const double* re = reference_vertices[mode][edge];
    const double* rf = reference_vertices[mode][element->next_vert(edge)];
    // The sub-element's edge direction in the element's reference coordinates.
    const double d[2] = {current->scale[0] * (rf[0] - re[0]), current->scale[1] * (rf[1] - re[1])};

    auto record = [&](double xi1, double xi2, double3& out) {
        double x, y, jac[2][2];
        geometry->map(xi1, xi2, x, y, jac);
        // The Jacobian times the reference edge vector gives, on a straight edge, the whole
        // physical edge vector. For a quad's edge from (0, 0) to (4, 0), d = (2, 0) and jac[0][0]
        // = 2, so tx = 4: the tangent is (1, 0) and l is the edge length 4. In a sub-element of
        // half the size, l is 2.
        double tx = jac[0][0] * d[0] + jac[0][1] * d[1];
        double ty = jac[1][0] * d[0] + jac[1][1] * d[1];
        double l = std::sqrt(tx * tx + ty * ty);
        out[0] = tx / l;
        out[1] = ty / l;
        out[2] = l;
    };

    if (element->cm != nullptr) {
        internal_check(np <= 15, "np <= 15", "refmap", __LINE__);
        for (int i = 0; i < np; i++)
            record(current->scale[0] * pt[i][0] + current->shift[0],
                   current->scale[1] * pt[i][1] + current->shift[1], tangents[edge][i]);
    } else {
        // A straight edge has one tangent and one length scale.
        double3 one;
        // Taken at the middle of the edge, though any of its points would do: the map of a
        // straight element is linear along each edge, even where the Jacobian of a quad varies.
        record(current->scale[0] * (re[0] + rf[0]) / 2 + current->shift[0],
               current->scale[1] * (re[1] + rf[1]) / 2 + current->shift[1], one);
        for (int i = 0; i < np; i++)
            for (int k = 0; k < 3; k++)
                tangents[edge][i][k] = one[k];
    }
    tangent_order[edge] = order;
}

// xi1 and xi2 refer to the whole element: the current transformation is not applied, and no table
// is read or changed.
void RefMap::inv_ref_map_at_point(double xi1, double xi2, double& x, double& y, double2x2& m) const
{
    double jac[2][2];
    geometry->map(xi1, xi2, x, y, jac);
    double det = jac[0][0] * jac[1][1] - jac[0][1] * jac[1][0];
    invert(jac, det, m);
}

// Finds the lowest order that integrates the terms of the inverse map about as well as order k,
// half the highest. Orders are tried from 0 upwards, and the first whose two sums both differ from
// those of k by a relative 1.5e-8 at most is returned, else k itself. The element must have a
// varying Jacobian, because the getters throw on a constant one.
int RefMap::calc_inv_ref_order()
{
    int md = element->get_mode();
    int k = quad_2d->get_max_order(md) / 2;

    auto sums = [&](int order, double& a, double& b) {
        const double* jac = get_jacobian(order);
        const double2x2* m = get_inv_ref_map(order);
        const double3* pt = quad_2d->get_points(order, md);
        int np = quad_2d->get_num_points(order, md);
        a = b = 0.0;
        for (int i = 0; i < np; i++) {
            // c0 and c1 are the x and y derivatives of xi1 + xi2, so a integrates its squared
            // gradient over the element, while b integrates the reciprocal of the Jacobian over
            // the reference domain.
            double c0 = m[i][0][0] + m[i][0][1], c1 = m[i][1][0] + m[i][1][1];
            a += (c0 * c0 + c1 * c1) * jac[i] * pt[i][2];
            b += pt[i][2] / jac[i];
        }
    };

    // The signs are checked before sums runs, since it divides by the Jacobian. They must also be
    // read before sums asks for another order, which refills the table that jac points to.
    const double* jac = get_jacobian(k);
    int np = quad_2d->get_num_points(k, md);
    for (int i = 0; i < np; i++)
        if (jac[i] <= 0.0)
            throw Exceptions::Exception("Element #%d is concave or badly oriented.", element->id);

    double a, b;
    sums(k, a, b);
    int result = k;
    for (int q = 0; q < k; q++) {
        double aq, bq;
        sums(q, aq, bq);
        if (std::fabs((a - aq) / a) < iro_tolerance && std::fabs((b - bq) / b) < iro_tolerance) {
            result = q;
            break;
        }
    }
    if (result > 9)
        warn("Element #%d is too distorted (iro ~ %d).", element->id, result);
    return result;
}

// --- static operations --------------------------------------------------------------------------

bool RefMap::is_parallelogram(const Element* e)
{
    internal_check(e->is_quad(), "e->is_quad()", "refmap", __LINE__);
    const Node* const* v = e->vn;
    // In a parallelogram, v[2] = v[1] + v[3] - v[0]. The tolerance is absolute: doubles near 1000
    // lie about 1.1e-13 apart, so there the test amounts to equality. A quad that fails it is
    // still mapped, with a Jacobian computed at each point.
    return std::fabs(v[2]->x - (v[1]->x + v[3]->x - v[0]->x)) < parallelogram_tolerance &&
           std::fabs(v[2]->y - (v[1]->y + v[3]->y - v[0]->y)) < parallelogram_tolerance;
}

void RefMap::untransform(const Element* e, double x, double y, double& xi1, double& xi2)
{
    Geometry geometry(e);
    if (!geometry.is_affine()) {
        // Newton's method from (0, 0): each step subtracts the inverse Jacobian times the miss (px
        // - x, py - y).
        xi1 = xi2 = 0.0;
        for (int step = 0;; step++) {
            double px, py, jac[2][2];
            geometry.map(xi1, xi2, px, py, jac);
            double det = jac[0][0] * jac[1][1] - jac[0][1] * jac[1][0];
            double new1 = xi1 - (jac[1][1] * (px - x) - jac[0][1] * (py - y)) / det;
            double new2 = xi2 - (-jac[1][0] * (px - x) + jac[0][0] * (py - y)) / det;
            double change1 = std::fabs(new1 - xi1), change2 = std::fabs(new2 - xi2);
            xi1 = new1;
            xi2 = new2;
            // Convergence is tested first, so a solution outside the reference domain is returned
            // as well; callers judge it with is_in_ref_domain.
            if (change1 < newton_tolerance && change2 < newton_tolerance)
                return;
            // A singular map gives no further information.
            if (!std::isfinite(new1) || !std::isfinite(new2))
                return;
            // The first two steps may overshoot and come back. From the third on, an iterate
            // beyond 1.5 ends the search; is_in_ref_domain answers false for it, as it does for a
            // non-finite one.
            if (step > 1 && (new1 > 1.5 || new1 < -1.5 || new2 > 1.5 || new2 < -1.5))
                return;
            if (step > 100) {
                Mixins::Loggable::Static::warn(
                    "Could not find reference coordinates - Newton method "
                    "did not converge.");
                return;
            }
        }
    }
    const Node* const* v = e->vn;
    const Node* third = e->is_triangle() ? v[2] : v[3];
    double a = v[1]->x - v[0]->x, b = third->x - v[0]->x;
    double c = v[1]->y - v[0]->y, d = third->y - v[0]->y;
    double j = (a * d - b * c) / 4.0;
    // The vertices must run counterclockwise; a clockwise or flat element gives j <= 0.
    if (j <= 0.0)
        throw Exceptions::Exception(
            "Element #%d is concave or badly oriented in RefMap::untransform().", e->id);
    // The affine map solved directly. With vertices (0, 0), (4, 0), (0, 2) and j = 2, the point
    // (1, 1) gives xi1 = -1 + 2 / 4 = -0.5 and xi2 = -1 + 4 / 4 = 0.
    xi1 = -1.0 + (d * (x - v[0]->x) - b * (y - v[0]->y)) / (2.0 * j);
    xi2 = -1.0 + (a * (y - v[0]->y) - c * (x - v[0]->x)) / (2.0 * j);
}

bool RefMap::is_in_ref_domain(const Element* e, double xi1, double xi2)
{
    if (e->is_quad())
        return xi1 - 1.0 <= ref_domain_tolerance && xi1 + 1.0 >= -ref_domain_tolerance &&
               xi2 - 1.0 <= ref_domain_tolerance && xi2 + 1.0 >= -ref_domain_tolerance;
    // The slanted side of the reference triangle is xi1 + xi2 = 0. The tolerance widens the
    // domain, so a point with xi1 = -1 - 5e-12 still counts as inside.
    return xi1 + xi2 <= ref_domain_tolerance && xi1 + 1.0 >= -ref_domain_tolerance &&
           xi2 + 1.0 >= -ref_domain_tolerance;
}

bool RefMap::is_point_in_element(const Element* e, double x, double y, double* xi1, double* xi2)
{
    double r1, r2;
    // The side tests know only the straight polygon, so a curved element is decided in reference
    // coordinates. Here xi1 and xi2 are written even for a point outside, whereas a straight
    // element leaves them untouched when the answer is false.
    if (e->cm != nullptr) {
        untransform(e, x, y, r1, r2);
        if (xi1 != nullptr)
            *xi1 = r1;
        if (xi2 != nullptr)
            *xi2 = r2;
        return is_in_ref_domain(e, r1, r2);
    }
    if (!passes_side_tests(e, x, y))
        return false;
    if (xi1 != nullptr || xi2 != nullptr) {
        untransform(e, x, y, r1, r2);
        if (xi1 != nullptr)
            *xi1 = r1;
        if (xi2 != nullptr)
            *xi2 = r2;
    }
    return true;
}

Element* RefMap::find_element_at_point(bool use_grid, const std::shared_ptr<Mesh>& mesh, double x,
                                       double y, double* xi1, double* xi2)
{
    // known means that r1 and r2 already hold the point's coordinates, which spares a second
    // Newton run. Otherwise they are placeholders, replaced only if the caller asked for a
    // coordinate.
    auto answer = [&](Element* e, double r1, double r2, bool known) {
        if (!known && (xi1 != nullptr || xi2 != nullptr))
            untransform(e, x, y, r1, r2);
        if (xi1 != nullptr)
            *xi1 = r1;
        if (xi2 != nullptr)
            *xi2 = r2;
        return e;
    };

    // A miss in the mesh's own lookup is not final: the scan over the elements below still runs.
    if (use_grid) {
        if (Element* e = mesh->find_element_at_point(x, y))
            return answer(e, 0, 0, false);
    }

    std::vector<Element*> unlikely;
    // The first match by id wins among straight elements. This settles points on a shared edge,
    // which the side tests accept for both neighbours.
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        Element* e = mesh->get_element_fast(id);
        if (!e->used || !e->active)
            continue;
        if (e->cm == nullptr) {
            if (passes_side_tests(e, x, y))
                return answer(e, 0, 0, false);
            continue;
        }
        // A curved side may bulge beyond the straight polygon or cut into it, so for these
        // elements the side tests only choose which to try at once; untransform decides.
        bool try_now = passes_side_tests(e, x, y);
        if (!try_now) {
            // Near the mean of the vertices compared with every vertex, in x and in y.
            int n = static_cast<int>(e->nvert);
            // The point is near if, in x and in y, it is closer to the mean than every vertex is.
            // For the triangle (0, 0), (3, 0), (0, 3) the mean is (1, 1) and the smallest distance
            // is 1 both ways, so points with 0 < x < 2 and 0 < y < 2 are near.
            double mx = 0, my = 0;
            for (int i = 0; i < n; i++) {
                mx += e->vn[i]->x / n;
                my += e->vn[i]->y / n;
            }
            try_now = true;
            for (int i = 0; i < n; i++) {
                double dx = std::fabs(e->vn[i]->x - mx), dy = std::fabs(e->vn[i]->y - my);
                bool near = e->is_triangle() ? (std::fabs(x - mx) < dx && std::fabs(y - my) < dy)
                                             : (std::fabs(x - mx) <= dx && std::fabs(y - my) <= dy);
                if (!near)
                    try_now = false;
            }
            if (!try_now) {
                unlikely.push_back(e);
                continue;
            }
        }
        double r1, r2;
        untransform(e, x, y, r1, r2);
        if (is_in_ref_domain(e, r1, r2))
            return answer(e, r1, r2, true);
    }
    // Reached when nothing matched in the scan. The deferred elements still need a try, since a
    // strongly curved side can reach the point; leaving them until last spares Newton runs in the
    // common case.
    for (Element* e : unlikely) {
        double r1, r2;
        untransform(e, x, y, r1, r2);
        if (is_in_ref_domain(e, r1, r2))
            return answer(e, r1, r2, true);
    }
    Mixins::Loggable::Static::warn("Point (%g, %g) does not lie in any element.", x, y);
    return nullptr;
}

void RefMap::set_element_iro_cache(Element* e)
{
    // Affine elements have a constant Jacobian, on which calc_inv_ref_order would throw. They
    // leave before the lock, with iro_cache unchanged.
    if (e->cm == nullptr && (e->is_triangle() || is_parallelogram(e)))
        return;
    std::lock_guard<std::mutex> lock(iro_cache_mutex);
    // A local RefMap keeps this computation away from the active element and tables of any other.
    RefMap refmap;
    refmap.set_active_element(e);
    e->iro_cache = refmap.calc_inv_ref_order();
}

// --- precise area of curved elements ------------------------------------------------------------

/// The area of a curved element: its exact map's Jacobian integrated at the highest order.
double curved_element_area(const Element* e)
{
    RefMap refmap;
    // The reference map only reads the element.
    refmap.set_active_element(const_cast<Element*>(e));
    const Quad2D* quad = refmap.get_quad_2d();
    int mode = e->get_mode();
    int order = quad->get_max_order(mode);
    // Throws on an affine element, so e must be curved or a quad that is no parallelogram. The
    // table matches the points of the same order one to one, and the third entry of each point is
    // its weight.
    const double* jac = refmap.get_jacobian(order);
    const double3* pt = quad->get_points(order, mode);
    double area = 0.0;
    for (int i = 0; i < quad->get_num_points(order, mode); i++)
        area += pt[i][2] * jac[i];
    return area;
}

} // namespace Vosmek::Vosmek2D
