/*
 * Fills the point tables that weak forms integrate with: function values and derivatives,
 * coordinates, normals, and weights multiplied by the Jacobian. Shape functions come as reference
 * tables and are carried to the physical element through the inverse map; mesh functions are
 * copied as they stand, and user functions fill their own record. For an edge, the geometry
 * routines first replace the order by the edge's own point set. A caller therefore activates the
 * element first, builds the geometry, and evaluates functions with the order it got back.
 */
#include "weakform/forms.h"

#include "common/exceptions.h"
#include "common/memory.h"
#include "function/mesh_function.h"
#include "function/uext_function.h"
#include "mesh/element.h"
#include "mesh/refmap.h"
#include "shapeset/precalc.h"

#include <algorithm>

namespace Vosmek::Vosmek2D
{

namespace
{

int element_mode(const Element* e)
{
    return e->nvert == 3 ? VOSMEK_MODE_TRIANGLE : VOSMEK_MODE_QUAD;
}

/// The inverse reference map at the points of `order`: one matrix for all points when the
/// Jacobian is constant (stride 0), else one per point.
struct InverseMap {
    const double2x2* matrices;
    int stride;

    InverseMap(RefMap* rm, int order)
    {
        if (rm->is_jacobian_const()) {
            matrices = rm->get_const_inv_ref_map();
            stride = 0;
        } else {
            matrices = rm->get_inv_ref_map(order);
            stride = 1;
        }
    }
    // With stride 0 point 7 reads matrix 0, with stride 1 matrix 7, so callers need no branch per
    // point.
    const double2x2& at(int i) const { return matrices[i * stride]; }
};

/// Values and physical gradients of a scalar function from its shared table (value, d/dxi,
/// d/deta, each np long) under one inverse map. The outputs are distinct arrays, which lets the
/// loop run in vector instructions. Two points per step: the copy of the values then stays in this
/// loop instead of becoming a call to the library's memory copy, which costs more than the whole
/// loop at the few points of low orders.
inline void scale_gradients(int np, const double* __restrict shared, const double2x2& mi,
                            double* __restrict val, double* __restrict dx, double* __restrict dy)
{
    // With np = 3 the table holds values at 0 to 2, xi derivatives at 3 to 5 and eta derivatives
    // at 6 to 8.
    const double* __restrict s_xi = shared + np;
    const double* __restrict s_eta = shared + 2 * np;
    // Rows of the matrix belong to x and y, columns to xi and eta. On an element stretched to
    // twice the reference width, a = 0.5 and b = 0, so a xi derivative of 4 becomes 2 in x.
    const double a = mi[0][0], b = mi[0][1], c = mi[1][0], d = mi[1][1];
    int i = 0;
    for (; i + 1 < np; i += 2) {
        val[i] = shared[i];
        val[i + 1] = shared[i + 1];
        dx[i] = a * s_xi[i] + b * s_eta[i];
        dx[i + 1] = a * s_xi[i + 1] + b * s_eta[i + 1];
        dy[i] = c * s_xi[i] + d * s_eta[i];
        dy[i + 1] = c * s_xi[i + 1] + d * s_eta[i + 1];
    }
    // An odd count leaves one point over: np = 7 runs the pairs from 0, 2 and 4 above and point 6
    // here, and np = 1 comes straight here.
    if (i < np) {
        val[i] = shared[i];
        dx[i] = a * s_xi[i] + b * s_eta[i];
        dy[i] = c * s_xi[i] + d * s_eta[i];
    }
}

// Gives a geometry arrays of its own, which can be released without touching the reference map's
// tables.
double* copy_array(const double* source, int n)
{
    double* copy = malloc_with_check<double>(n);
    std::copy(source, source + n, copy);
    return copy;
}

} // namespace

// Expects fu to have its element and shape active, rm to be on the same element, and result to
// have room for the points of order. The point count comes from fu's own quadrature.
void init_fn(Func<double>* result, PrecalcShapeset* fu, RefMap* rm, int order)
{
    const SpaceType type = fu->get_space_type();
    if (type != VOSMEK_H1_SPACE && type != VOSMEK_HCURL_SPACE && type != VOSMEK_HDIV_SPACE &&
        type != VOSMEK_L2_SPACE)
        throw Exceptions::Exception(
            "Wrong space type - space has to be either H1, Hcurl, Hdiv or L2");

    const int mode = element_mode(fu->get_active_element());
    const int np = fu->get_quad_2d()->get_num_points(order, mode);
    result->np = np;
    result->nc = fu->get_num_components();

    const InverseMap m(rm, order);
    if (type == VOSMEK_H1_SPACE || type == VOSMEK_L2_SPACE) {
        // Scalar functions read the shared tables in place where there are any.
        const double* shared = fu->get_shared_values(order);
        // Without a shared table the function's own tables are used, and they must be set to this
        // order before the pointers below are fetched.
        if (shared == nullptr)
            fu->set_quad_order(order, V2D_FIRST_ORDER_KINDS);
        const double* s = shared != nullptr ? shared : fu->get_fn_values(0);
        const double* s_xi = shared != nullptr ? shared + np : fu->get_dx_values(0);
        const double* s_eta = shared != nullptr ? shared + 2 * np : fu->get_dy_values(0);
        if (m.stride == 0 && shared != nullptr) {
            scale_gradients(np, shared, m.at(0), result->val, result->dx, result->dy);
            return;
        }
        if (m.stride == 0) {
            const double2x2& mi = m.at(0);
            for (int i = 0; i < np; i++) {
                result->val[i] = s[i];
                result->dx[i] = mi[0][0] * s_xi[i] + mi[0][1] * s_eta[i];
                result->dy[i] = mi[1][0] * s_xi[i] + mi[1][1] * s_eta[i];
            }
            return;
        }
        for (int i = 0; i < np; i++) {
            const double2x2& mi = m.at(i);
            result->val[i] = s[i];
            result->dx[i] = mi[0][0] * s_xi[i] + mi[0][1] * s_eta[i];
            result->dy[i] = mi[1][0] * s_xi[i] + mi[1][1] * s_eta[i];
        }
        return;
    }

    fu->set_quad_order(order, V2D_FIRST_ORDER_KINDS);
    const double* a = fu->get_fn_values(0);
    const double* a_xi = fu->get_dx_values(0);
    const double* a_eta = fu->get_dy_values(0);
    const double* b = fu->get_fn_values(1);
    const double* b_xi = fu->get_dx_values(1);
    const double* b_eta = fu->get_dy_values(1);
    if (type == VOSMEK_HCURL_SPACE) {
        // Covariant Piola map: tangential traces are preserved.
        for (int i = 0; i < np; i++) {
            const double2x2& mi = m.at(i);
            // mi is the inverse map, so det is one over the Jacobian determinant: on an element
            // twice the reference size mi has 0.5 on the diagonal, det is 0.25, and a reference
            // curl of 4 becomes 1.
            const double det = mi[0][0] * mi[1][1] - mi[0][1] * mi[1][0];
            result->val0[i] = mi[0][0] * a[i] + mi[0][1] * b[i];
            result->val1[i] = mi[1][0] * a[i] + mi[1][1] * b[i];
            result->curl[i] = det * (b_xi[i] - a_eta[i]);
        }
    } else {
        // Contravariant Piola map: normal traces are preserved.
        for (int i = 0; i < np; i++) {
            const double2x2& mi = m.at(i);
            const double det = mi[0][0] * mi[1][1] - mi[0][1] * mi[1][0];
            // The factor of one over the Jacobian is already contained: the swapped entries of mi
            // with their signs equal the forward map divided by its determinant, so no division is
            // needed.
            result->val0[i] = mi[1][1] * a[i] - mi[1][0] * b[i];
            result->val1[i] = mi[0][0] * b[i] - mi[0][1] * a[i];
            result->div[i] = det * (a_xi[i] + b_eta[i]);
        }
    }
}

// Each element's values and gradients of its shape functions at its points: on processors with
// AVX2 a second build of this function (chosen once at load time) scales four points per
// instruction instead of two, with the same products and sums.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void init_fns(Func<double>* const* results, PrecalcShapeset* fu, const int* indices, int count,
              RefMap* rm, int order)
{
    // Also keeps indices[count - 1] below from being read with an empty list.
    if (count <= 0)
        return;
    const SpaceType type = fu->get_space_type();
    // Scalar functions on a whole straight element read the shared tables in place, with one
    // inverse map for all points; the functions without a shared table (constrained edge
    // functions) are evaluated by init_fn among them.
    ShapeValueTables::Row* row = nullptr;
    if ((type == VOSMEK_H1_SPACE || type == VOSMEK_L2_SPACE) && rm->is_jacobian_const())
        row = fu->get_shared_row(order);
    // On a curved element or for vector functions row stays null, and every function goes one by
    // one through init_fn.
    if (row == nullptr) {
        for (int k = 0; k < count; k++) {
            fu->set_active_shape(indices[k]);
            init_fn(results[k], fu, rm, order);
        }
        return;
    }
    const int np = row->num_points();
    const double2x2& mi = *rm->get_const_inv_ref_map();
    const int nc = fu->get_num_components();
    // The fast path fills a result without activating its shape, so only the final pass matters:
    // if it took that path, fu still has to be moved to the last function.
    bool last_shared = false;
    for (int k = 0; k < count; k++) {
        const double* shared = nullptr;
        // A function without a table may show itself by an exception or by null; both lead to
        // init_fn. Other exception types pass through.
        try {
            shared = row->values(indices[k]);
        } catch (const Exceptions::Exception&) {
            // As get_shared_values_of: evaluated by init_fn instead.
        }
        last_shared = shared != nullptr;
        if (!last_shared) {
            fu->set_active_shape(indices[k]);
            init_fn(results[k], fu, rm, order);
            continue;
        }
        Func<double>* result = results[k];
        result->np = np;
        result->nc = nc;
        scale_gradients(np, shared, mi, result->val, result->dx, result->dy);
    }
    // The state init_fn leaves: the last function active at the current order.
    if (last_shared)
        fu->set_active_shared_shape(indices[count - 1], order);
}

Func<double>* init_fn(PrecalcShapeset* fu, RefMap* rm, int order)
{
    // The record exists before the evaluation can fail, so it is deleted on every exception; on
    // success the caller owns it.
    auto* result = new Func<double>();
    try {
        init_fn(result, fu, rm, order);
    } catch (...) {
        delete result;
        throw;
    }
    return result;
}

template <typename Scalar> void init_fn(Func<Scalar>* result, MeshFunction<Scalar>* fu, int order)
{
    if (fu == nullptr)
        throw Exceptions::Exception("nullptr MeshFunction in Func<Scalar>*::init_fn()");
    if (fu->get_mesh() == nullptr)
        throw Exceptions::Exception("Uninitialized MeshFunction used.");

    const int mode = element_mode(fu->get_active_element());
    fu->set_quad_order(order, V2D_FIRST_ORDER_KINDS);
    const int np = fu->get_quad_2d()->get_num_points(order, mode);
    const int nc = fu->get_num_components();
    result->np = np;
    result->nc = nc;
    // The tables are copied without an inverse map, unlike those of shape functions. A component
    // count other than 1 or 2 only sets the sizes.
    if (nc == 1) {
        const Scalar* v = fu->get_fn_values(0);
        const Scalar* dx = fu->get_dx_values(0);
        const Scalar* dy = fu->get_dy_values(0);
        std::copy(v, v + np, result->val);
        std::copy(dx, dx + np, result->dx);
        std::copy(dy, dy + np, result->dy);
    } else if (nc == 2) {
        const Scalar* v0 = fu->get_fn_values(0);
        const Scalar* dx0 = fu->get_dx_values(0);
        const Scalar* dy0 = fu->get_dy_values(0);
        const Scalar* v1 = fu->get_fn_values(1);
        const Scalar* dx1 = fu->get_dx_values(1);
        const Scalar* dy1 = fu->get_dy_values(1);
        for (int i = 0; i < np; i++) {
            // val0 and val1 share storage with the scalar view; read every source first.
            const Scalar curl = dx1[i] - dy0[i];
            // No space type is asked here, so curl and divergence are both filled and a form reads
            // the one it needs.
            const Scalar div = dx0[i] + dy1[i];
            result->val0[i] = v0[i];
            result->val1[i] = v1[i];
            result->curl[i] = curl;
            result->div[i] = div;
        }
    }
}

template <typename Scalar> Func<Scalar>* init_fn(MeshFunction<Scalar>* fu, int order)
{
    auto* result = new Func<Scalar>();
    try {
        init_fn(result, fu, order);
    } catch (...) {
        delete result;
        throw;
    }
    return result;
}

template <typename Scalar>
void init_fn(Func<Scalar>* result, UExtFunction<Scalar>* fu, Func<Scalar>** ext,
             Func<Scalar>** u_ext, int order, Geom<double>* geometry, int mode)
{
    if (fu == nullptr)
        throw Exceptions::Exception("nullptr UExtFunction in Func<Scalar>*::init_fn()");
    // The count comes from the standard quadrature, and np and nc are set before the call so that
    // value() receives a sized record to fill.
    const int np = g_quad_2d_std.get_num_points(order, mode);
    result->np = np;
    result->nc = 1;
    fu->value(np, ext, u_ext, result, geometry);
}

template <typename Scalar>
Func<Scalar>* init_zero_fn(int mode, int order, const Quad2D* quad, int nc)
{
    if (quad == nullptr)
        quad = &g_quad_2d_std;
    const int np = quad->get_num_points(order, mode);
    auto* result = new Func<Scalar>(np, nc);
    const int arrays = nc == 1 ? 3 : (nc == 2 ? 4 : 0);
    Scalar* tables[4] = {result->val, result->dx, result->dy, result->div};
    for (int a = 0; a < arrays; a++)
        std::fill(tables[a], tables[a] + np, Scalar(0));
    return result;
}

Func<Ord>* init_fn_ord(int order)
{
    return init_fn_ord(order, VOSMEK_MODE_TRIANGLE);
}

Func<Ord>* init_fn_ord(int order, int mode)
{
    // On a triangle a derivative lowers the total degree, so 3 becomes 2, and 0 stays 0. On a
    // quadrilateral a derivative in x leaves the degree in y as it was, so 3 stays 3.
    const int derivative = (mode == VOSMEK_MODE_TRIANGLE && order > 0) ? order - 1 : order;
    auto* result = new Func<Ord>();
    result->val = result->val0 = result->val1 = Ord(order);
    result->dx = result->dy = result->curl = result->div = Ord(derivative);
    return result;
}

Geom<double>* init_geom_vol(RefMap* rm, int order)
{
    Element* e = rm->get_active_element();
    const int np = rm->get_quad_2d()->get_num_points(order, element_mode(e));
    auto* geometry = new Geom<double>();
    try {
        geometry->x = copy_array(rm->get_phys_x(order), np);
        geometry->y = copy_array(rm->get_phys_y(order), np);
    } catch (...) {
        geometry->free();
        delete geometry;
        throw;
    }
    geometry->id = e->id;
    geometry->elem_marker = e->marker;
    geometry->isurf = 4;
    geometry->edge_marker = -1;
    return geometry;
}

// Expects order to be an edge point set already, as init_surface_geometry_points makes it.
// tangents is handed back as a pointer to the reference map's table, for the caller's weights; it
// is not the caller's to free.
Geom<double>* init_geom_surf(RefMap* rm, int isurf, int marker, int order, const double3*& tangents)
{
    Element* e = rm->get_active_element();
    const int np = rm->get_quad_2d()->get_num_points(order, element_mode(e));
    auto* geometry = new Geom<double>();
    try {
        geometry->x = copy_array(rm->get_phys_x(order), np);
        geometry->y = copy_array(rm->get_phys_y(order), np);
        tangents = rm->get_tangent(isurf, order);
        geometry->tx = malloc_with_check<double>(np);
        geometry->ty = malloc_with_check<double>(np);
        geometry->nx = malloc_with_check<double>(np);
        geometry->ny = malloc_with_check<double>(np);
    } catch (...) {
        geometry->free();
        delete geometry;
        throw;
    }
    for (int i = 0; i < np; i++) {
        geometry->tx[i] = tangents[i][0];
        geometry->ty[i] = tangents[i][1];
        // Elements run counter-clockwise, so the outer normal is the tangent turned clockwise.
        geometry->nx[i] = tangents[i][1];
        // For a bottom edge the tangent (1, 0) gives the normal (0, -1), which points down and out
        // of the element.
        geometry->ny[i] = -tangents[i][0];
    }
    geometry->id = e->id;
    geometry->elem_marker = e->marker;
    geometry->isurf = isurf;
    geometry->edge_marker = marker;
    geometry->orientation = e->get_edge_orientation(isurf);
    return geometry;
}

namespace
{

/// jacobian_times_weights, inlined where the geometry of the points is made.
[[gnu::always_inline]] inline int weights_of_points(RefMap* rm, int order,
                                                    double* __restrict jacobian_x_weights)
{
    const Quad2D* quad = rm->get_quad_2d();
    const int mode = element_mode(rm->get_active_element());
    const int np = quad->get_num_points(order, mode);
    const double3* pt = quad->get_points(order, mode);
    // Integrating a function is then a plain sum of value times entry. With a weight of 0.5 and a
    // Jacobian of 0.25 the entry is 0.125.
    if (rm->is_jacobian_const()) {
        const double jac = rm->get_const_jacobian();
        for (int i = 0; i < np; i++)
            jacobian_x_weights[i] = pt[i][2] * jac;
    } else {
        const double* jac = rm->get_jacobian(order);
        for (int i = 0; i < np; i++)
            jacobian_x_weights[i] = pt[i][2] * jac[i];
    }
    return np;
}

} // namespace

int jacobian_times_weights(RefMap* rm, int order, double* __restrict jacobian_x_weights)
{
    return weights_of_points(rm, order, jacobian_x_weights);
}

int init_geometry_points(RefMap* rm, int order, Geom<double>*& geometry, double* jacobian_x_weights)
{
    // Weights go first into the caller's array; only then is the geometry allocated, so an
    // exception here leaves the caller nothing new to release.
    const int np = jacobian_times_weights(rm, order, jacobian_x_weights);
    geometry = init_geom_vol(rm, order);
    return np;
}

// Allocates no geometry: the record points at the caller's x and y, which must have room for the
// points and live as long as it is used. Tangents and normals are left as they were.
int init_geometry_points(RefMap* rm, int order, Geom<double>& geometry, double* x, double* y,
                         double* jacobian_x_weights)
{
    const int np = weights_of_points(rm, order, jacobian_x_weights);
    rm->get_phys(order, x, y);
    const Element* e = rm->get_active_element();
    geometry.x = x;
    geometry.y = y;
    geometry.id = e->id;
    geometry.elem_marker = e->marker;
    geometry.isurf = 4;
    geometry.edge_marker = -1;
    return np;
}

namespace
{

// Skips null maps and maps without an element; with none left, count 0 included, it throws instead
// of returning null.
RefMap* first_with_element(RefMap** rms, unsigned int count)
{
    for (unsigned int k = 0; k < count; k++)
        if (rms[k] != nullptr && rms[k]->get_active_element() != nullptr)
            return rms[k];
    throw Exceptions::Exception("Failed assertion: %s in %s (%d)",
                                "a reference map with an element", __FILE__, __LINE__);
}

} // namespace

int init_geometry_points(RefMap** rms, unsigned int count, int order, Geom<double>*& geometry,
                         double*& jacobian_x_weights)
{
    RefMap* rm = first_with_element(rms, count);
    const int np = rm->get_quad_2d()->get_num_points(order, element_mode(rm->get_active_element()));
    jacobian_x_weights = malloc_with_check<double>(np);
    try {
        return init_geometry_points(rm, order, geometry, jacobian_x_weights);
    } catch (...) {
        // The pointer is an output, so it is nulled after the release and the caller cannot free
        // it again.
        delete[] jacobian_x_weights;
        jacobian_x_weights = nullptr;
        throw;
    }
}

int init_surface_geometry_points(RefMap* rm, int& order, int isurf, int marker,
                                 Geom<double>*& geometry, double* jacobian_x_weights)
{
    const Quad2D* quad = rm->get_quad_2d();
    const int mode = element_mode(rm->get_active_element());
    const int edge_order = quad->get_edge_points(isurf, order, mode);
    // order is input and output: it goes in as a quadrature order and comes back as the number of
    // the edge's point set, which the caller then uses to evaluate functions at the same points.
    // Feeding the result in again would convert it twice.
    order = edge_order;
    const int np = quad->get_num_points(edge_order, mode);
    const double3* pt = quad->get_points(edge_order, mode);
    const double3* tangents = nullptr;
    geometry = init_geom_surf(rm, isurf, marker, edge_order, tangents);
    // The third entry of a tangent is the length factor of the edge at that point.
    for (int i = 0; i < np; i++)
        jacobian_x_weights[i] = pt[i][2] * tangents[i][2];
    return np;
}

int init_surface_geometry_points(RefMap** rms, unsigned int count, int& order, int isurf,
                                 int marker, Geom<double>*& geometry, double*& jacobian_x_weights)
{
    RefMap* rm = first_with_element(rms, count);
    const int mode = element_mode(rm->get_active_element());
    const Quad2D* quad = rm->get_quad_2d();
    // Converts the order just to size the array; order itself is changed by the call below, and
    // changing it here too would convert it twice.
    const int np = quad->get_num_points(quad->get_edge_points(isurf, order, mode), mode);
    jacobian_x_weights = malloc_with_check<double>(np);
    try {
        return init_surface_geometry_points(rm, order, isurf, marker, geometry, jacobian_x_weights);
    } catch (...) {
        delete[] jacobian_x_weights;
        jacobian_x_weights = nullptr;
        throw;
    }
}

// The template bodies stand in this file, so each scalar type used elsewhere needs its lines here;
// the shape function versions are plain functions and need none.
template void init_fn<double>(Func<double>*, MeshFunction<double>*, int);
template Func<double>* init_fn<double>(MeshFunction<double>*, int);
template void init_fn<double>(Func<double>*, UExtFunction<double>*, Func<double>**, Func<double>**,
                              int, Geom<double>*, int);
template Func<double>* init_zero_fn<double>(int, int, const Quad2D*, int);

} // namespace Vosmek::Vosmek2D
