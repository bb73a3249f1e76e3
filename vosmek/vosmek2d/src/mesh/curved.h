#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Vosmek::Vosmek2D
{

class Element;

/// A curve that one edge of one element follows: a circular arc or a general NURBS curve.
class Curve
{
public:
    static constexpr int arc_kind = 0;
    static constexpr int nurbs_kind = 1;

    explicit Curve(int kind) : kind(kind) {}
    virtual ~Curve() = default;
    Curve& operator=(const Curve&) = delete;

    /// `arc_kind` or `nurbs_kind`.
    int kind;

protected:
    Curve(const Curve&) = default;
};

/// A circular arc, held as a quadratic rational B-spline with three control points (x, y, weight):
/// the edge's first vertex (weight 1), the apex of the tangent triangle (weight cos(angle / 2)) and
/// the edge's second vertex (weight 1). A positive angle bulges to the right of the chord, away
/// from an element that runs the edge counter-clockwise.
class Arc : public Curve
{
public:
    /// An arc of `angle` degrees; the creator fills the control points (`set_control_points`).
    explicit Arc(double angle);
    Arc(const Arc& other);

    /// Sets the three control points from the edge's end points and `angle`.
    void set_control_points(double x1, double y1, double x2, double y2);

    double angle;
    double knots[6];
    double control_points[3][3];
};

/// A general NURBS curve: `control_point_count` control points (x, y, weight) and
/// `knot_count` = `control_point_count` + `degree` + 1 knots in [0, 1].
class Nurbs : public Curve
{
public:
    Nurbs();
    Nurbs(const Nurbs& other);

    int degree = 0;
    int control_point_count = 0;
    std::vector<std::array<double, 3>> control_points;
    int knot_count = 0;
    std::vector<double> knots;
};

/// The curved-element map of an element with at least one curved edge.
///
/// A top-level map owns the curves of its element's edges. A son map (made when a curved element
/// is refined) refers to the top-level element (`parent`) and the son's position inside it
/// (`sub_index`, three bits per level as sub-element transformations encode it).
///
/// The geometry of a curved element is exact: `map_point` blends the curves into the element
/// (transfinite interpolation), and the reference map evaluates it and its derivatives directly.
/// Beside that, `update_refmap_coeffs` keeps the projection of the map onto the H1 shape functions
/// of order `order` (vertex, edge and bubble coefficients), for code that wants a polynomial
/// approximation of the geometry.
class CurvMap
{
public:
    /// An empty map: no curves, no coefficients. The creator sets `top_level`, `order` and curves.
    CurvMap();
    /// Deep copy: a top-level copy gets copies of the curves, a son copy the same parent.
    CurvMap(const CurvMap& other);
    CurvMap& operator=(const CurvMap&) = delete;
    ~CurvMap();

    /// Frees the coefficients; a top-level map also deletes its curves.
    void release();

    /// Recomputes the coefficients for the element `e` that owns this map.
    void update_refmap_coeffs(Element* e);

    /// Replaces each of the `n` reference points by its physical position on the curved element
    /// `e` that owns this map (refinement puts new vertices on the curves with it).
    void place_mid_edge_points(Element* e, double (*points)[2], int n);

    /// A new map for son `son` (0-3 quarters, 4-5 bottom/top halves, 6-7 left/right halves) of the
    /// curved element `e`, or null when the son should be straight.
    static std::unique_ptr<CurvMap> make_son_map(Element* e, int son);

    /// Point, unit outer normal and unit tangent of edge `edge` of `e` at t in [-1, 1] (t = -1 at
    /// the edge's first vertex). `curve` null means a straight edge.
    /// @throws Exception "Internal error in nurbs_edge() - bad radius R." for an inconsistent arc
    static void nurbs_edge(const Element* e, const Curve* curve, int edge, double t, double& x,
                           double& y, double& n_x, double& n_y, double& t_x, double& t_y);

    /// The B-spline basis function i of degree k at t (closed knot intervals).
    static double nurbs_basis(int i, int k, double t, const double* knots);

    /// As `nurbs_edge`, but (x, y) is the curve point minus the chord point divided by
    /// (1 - t)(1 + t) / 4. Not defined at t = -1 and t = 1.
    static void edge_deviation(const Element* e, const Curve* curve, int edge, double t, double& x,
                               double& y, double& n_x, double& n_y, double& t_x, double& t_y);

    /// The physical point of reference point (xi1, xi2) of `e` with the given edge curves.
    static void map_point(const Element* e, const Curve* const* curves, double xi1, double xi2,
                          double& x, double& y);
    static void map_point_triangle(const Element* e, const Curve* const* curves, double xi1,
                                   double xi2, double& x, double& y);
    static void map_point_quad(const Element* e, const Curve* const* curves, double xi1, double xi2,
                               double& x, double& y);

    /// `map_point` with its derivatives: jac[i][j] = d x_i / d xi_j (x_0 = x, x_1 = y).
    static void map_point_with_jacobian(const Element* e, const Curve* const* curves, double xi1,
                                        double xi2, double& x, double& y, double jac[2][2]);

    /// The exact geometry of a curved element: the element whose curves define it (`e` itself for a
    /// top-level map, the top-level ancestor for a son map) and the affine map from `e`'s reference
    /// coordinates into that element's (scale m, shift t).
    const Element* geometry_element(const Element* e, double m[2], double t[2]) const;

    /// Applies the sub-element transformation `sub_index` of an element of `mode` to (m, t),
    /// starting from the identity.
    static void sub_index_transform(uint64_t sub_index, int mode, double m[2], double t[2]);

    bool top_level = false;
    /// Top-level maps: the curve of each edge, null for straight edges; owned.
    Curve* curves[4] = {nullptr, nullptr, nullptr, nullptr};
    /// Son maps: the top-level element whose curves the son uses.
    Element* parent = nullptr;
    /// Son maps: the son's sub-element index inside `parent`.
    uint64_t sub_index = 0;
    /// Polynomial degree of the coefficient approximation.
    int order = 0;
    /// Sub-element transformation of the last update: reference point (xi1, xi2) of the element
    /// goes to (m[0] xi1 + t[0], m[1] xi2 + t[1]) of the working (top-level) element.
    double transform_m[2] = {1.0, 1.0};
    double transform_t[2] = {0.0, 0.0};

    int coefficient_count = 0;
    /// (x, y) pairs: vertex functions, then edge functions of degrees 2..order per edge, then
    /// bubbles of `order`.
    std::vector<std::array<double, 2>> coefficients;

private:
    void project_edge(const Element* e, int edge, const Curve* const* curves);
    void project_bubbles(const Element* e, const Curve* const* curves);
};

/// Square root of the double machine epsilon: the largest mismatch of an arc's two radii.
extern const double arc_radius_tolerance;

/// A new deep copy of `curve` (arc or NURBS).
Curve* copy_curve(const Curve* curve);

/// The Lobatto function l_k on [-1, 1] (k = 0 to 11; 0 above).
double lobatto_fn(int k, double x);

} // namespace Vosmek::Vosmek2D
