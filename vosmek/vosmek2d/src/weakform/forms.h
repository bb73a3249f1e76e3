#pragma once

#include "common/ord.h"
#include "quadrature/quad.h"
#include "weakform/func.h"
#include "weakform/geom.h"

namespace Vosmek::Vosmek2D
{

class PrecalcShapeset;
class RefMap;
template <typename Scalar> class MeshFunction;
template <typename Scalar> class UExtFunction;

// Filling the records that forms receive. The points are those of one table of the reference
// map's (or the function's) quadrature: a volume order, or an edge table index from
// Quad2D::get_edge_points.

/// The active shape function of `fu` in physical coordinates at the points of `order`: H1 and L2
/// values with their gradient, Hcurl values with their curl (covariant Piola map), Hdiv values
/// with their divergence (contravariant Piola map). `rm` must be on the same element and
/// sub-element as `fu`.
/// @throws Exceptions::Exception "Wrong space type - space has to be either H1, Hcurl, Hdiv or
///         L2" for any other shapeset
void init_fn(Func<double>* result, PrecalcShapeset* fu, RefMap* rm, int order);
/// As above into a new record owned by the caller.
Func<double>* init_fn(PrecalcShapeset* fu, RefMap* rm, int order);
/// Shape functions `indices[0..count)` of `fu`'s shapeset into `results`, as set_active_shape and
/// init_fn above for each give them; the element's map and the shared tables are looked up once
/// for all. The last one is left the active shape function of `fu`.
void init_fns(Func<double>* const* results, PrecalcShapeset* fu, const int* indices, int count,
              RefMap* rm, int order);

/// The values and derivatives of a mesh function on its active element at the points of `order`;
/// for two components val0, val1, curl and div.
/// @throws Exceptions::Exception "nullptr MeshFunction in Func<Scalar>*::init_fn()" and
///         "Uninitialized MeshFunction used." for a function without a mesh
template <typename Scalar> void init_fn(Func<Scalar>* result, MeshFunction<Scalar>* fu, int order);
/// As above into a new record owned by the caller.
template <typename Scalar> Func<Scalar>* init_fn(MeshFunction<Scalar>* fu, int order);

/// The values a user external function computes at the points of `order` of the standard
/// quadrature in `mode`, from the external values `ext` and the previous iterates `u_ext`.
/// @throws Exceptions::Exception "nullptr UExtFunction in Func<Scalar>*::init_fn()"
template <typename Scalar>
void init_fn(Func<Scalar>* result, UExtFunction<Scalar>* fu, Func<Scalar>** ext,
             Func<Scalar>** u_ext, int order, Geom<double>* geometry, int mode);

/// A new record of zeros at the points of `order` in `mode` of `quad` (the standard quadrature
/// when null) with `nc` components; the caller owns it.
template <typename Scalar>
Func<Scalar>* init_zero_fn(int mode, int order, const Quad2D* quad = nullptr, int nc = 1);

/// A new order record for a function of polynomial order `order` on a triangle: values of that
/// order, derivatives, curl and divergence one lower (of a linear one, constants); caller owns it.
Func<Ord>* init_fn_ord(int order);
/// As above on an element of `mode` (VOSMEK_MODE_TRIANGLE or VOSMEK_MODE_QUAD). On a
/// quadrilateral the order is the degree in each direction: a derivative in one direction keeps
/// the full degree in the other (d/dx x^p y^p = p x^(p-1) y^p), so derivatives, curl and divergence
/// keep the order of the values.
Func<Ord>* init_fn_ord(int order, int mode);

/// A new geometry of the element interior at the points of `order`; release it with free()
/// and delete.
Geom<double>* init_geom_vol(RefMap* rm, int order);
/// A new geometry of edge `isurf` at the points of edge table `order`: coordinates, unit tangent
/// and outer normal (the tangent turned clockwise), the edge's orientation and `marker`.
/// `tangents` receives the reference map's tangent table (unit tangent and length per point).
Geom<double>* init_geom_surf(RefMap* rm, int isurf, int marker, int order,
                             const double3*& tangents);

/// The quadrature weights times the Jacobian at the points of `order` into `jacobian_x_weights`
/// (room for V2D_MAX_POINTS), as init_geometry_points gives them, without the geometry.
/// @return the number of points.
int jacobian_times_weights(RefMap* rm, int order, double* jacobian_x_weights);
/// The element geometry at the points of `order` and, in `jacobian_x_weights` (room for
/// V2D_MAX_POINTS), the quadrature weights times the Jacobian. @return the number of points.
int init_geometry_points(RefMap* rm, int order, Geom<double>*& geometry,
                         double* jacobian_x_weights);
/// As above into a geometry the caller owns: its x and y are set to `x` and `y` (room for
/// V2D_MAX_POINTS each), so that a loop over elements allocates nothing. The caller must not
/// free() such a geometry.
int init_geometry_points(RefMap* rm, int order, Geom<double>& geometry, double* x, double* y,
                         double* jacobian_x_weights);
/// As above on the first of `count` maps that has an element; `jacobian_x_weights` is allocated
/// here (release with delete[]).
int init_geometry_points(RefMap** rms, unsigned int count, int order, Geom<double>*& geometry,
                         double*& jacobian_x_weights);

/// The geometry of edge `isurf` and, in `jacobian_x_weights`, the 1-D weights times the length
/// factor of the edge at each point (they sum to twice the edge length; integrals are halved by
/// their users). `order` comes in as a volume order and goes out as the edge table index.
/// @return the number of points.
int init_surface_geometry_points(RefMap* rm, int& order, int isurf, int marker,
                                 Geom<double>*& geometry, double* jacobian_x_weights);
/// As above on the first of `count` maps that has an element; `jacobian_x_weights` is allocated
/// here (release with delete[]).
int init_surface_geometry_points(RefMap** rms, unsigned int count, int& order, int isurf,
                                 int marker, Geom<double>*& geometry, double*& jacobian_x_weights);

} // namespace Vosmek::Vosmek2D
