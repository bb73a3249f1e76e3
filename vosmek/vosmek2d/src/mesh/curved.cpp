/*
 * Evaluates the geometry of elements with curved edges: points, tangents and normals of arcs and
 * NURBS curves, and the maps from the reference triangle or square onto the curved element. A
 * curve is viewed as control points and knots, evaluated as a rational spline and blended into the
 * interior of the element. The map of a refined son holds no curves; it keeps its top-level
 * ancestor and an index that encodes the path of refinements. From these geometry_element rebuilds
 * the affine map into the ancestor's reference domain, which has to be applied to a point before
 * the ancestor's curves are evaluated.
 */
#include "mesh/curved.h"

#include "common/exceptions.h"
#include "mesh/element.h"

#include <cmath>

namespace Vosmek::Vosmek2D
{

// The root of 2^-52 is 2^-26, about 1.5e-8; nurbs_edge uses it as an absolute limit on the
// difference of two radii.
const double arc_radius_tolerance = std::sqrt(std::ldexp(1.0, -52));

namespace
{

constexpr double pi = 3.14159265358979323846;

// Indexed by mode (0 triangle, 1 quadrilateral), vertex and coordinate. The fourth triangle row
// only fills up the array.
const double reference_vertices[2][4][2] = {{{-1, -1}, {1, -1}, {-1, 1}, {0, 0}},
                                            {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};

/// Where each son's reference domain lies in its father's: scale m, shift t.
struct SonMap {
    // Per axis, father coordinate = m * son coordinate + t.
    double m[2];
    double t[2];
};
// Sons 0 to 2 sit at the vertices. Son 3 is the middle triangle, turned by half a turn through its
// negative scale: its vertex (-1, -1) goes to (0, 0), the midpoint of the father's slanted edge.
const SonMap triangle_sons[4] = {{{0.5, 0.5}, {-0.5, -0.5}},
                                 {{0.5, 0.5}, {0.5, -0.5}},
                                 {{0.5, 0.5}, {-0.5, 0.5}},
                                 {{-0.5, -0.5}, {-0.5, -0.5}}};
// Sons 0 to 3 are the quarters, 4 and 5 the lower and upper halves, 6 and 7 the left and right
// halves.
const SonMap quad_sons[8] = {{{0.5, 0.5}, {-0.5, -0.5}}, {{0.5, 0.5}, {0.5, -0.5}},
                             {{0.5, 0.5}, {0.5, 0.5}},   {{0.5, 0.5}, {-0.5, 0.5}},
                             {{1.0, 0.5}, {0.0, -0.5}},  {{1.0, 0.5}, {0.0, 0.5}},
                             {{0.5, 1.0}, {-0.5, 0.0}},  {{0.5, 1.0}, {0.5, 0.0}}};

/// Control polygon and knots of a rational B-spline curve.
struct SplineView {
    int degree;
    int count;        ///< number of control points
    const double* cp; ///< (x, y, weight) per control point
    const double* knots;
};

// The view borrows the curve's arrays, so it must not outlive the curve or a change of its
// vectors.
SplineView view_of(const Curve* curve)
{
    if (curve->kind == Curve::arc_kind) {
        auto arc = static_cast<const Arc*>(curve);
        return {2, 3, &arc->control_points[0][0], arc->knots};
    }
    auto nurbs = static_cast<const Nurbs*>(curve);
    // The evaluation steps through the control points as a flat run of doubles, three per point,
    // which needs triples without padding.
    static_assert(sizeof(std::array<double, 3>) == 3 * sizeof(double), "packed control points");
    // The evaluation reads knots up to index count + degree, so degree 2 with 4 control points
    // needs at least 7 knots. A shorter vector would be read past its end.
    if (nurbs->control_point_count < nurbs->degree + 1 || nurbs->degree < 1 ||
        static_cast<int>(nurbs->control_points.size()) < nurbs->control_point_count ||
        static_cast<int>(nurbs->knots.size()) < nurbs->control_point_count + nurbs->degree + 1)
        throw Exceptions::Exception(
            "NURBS curve of degree %d with %d control points and %d knots is "
            "inconsistent.",
            nurbs->degree, nurbs->control_point_count, static_cast<int>(nurbs->knots.size()));
    return {nurbs->degree, nurbs->control_point_count, nurbs->control_points[0].data(),
            nurbs->knots.data()};
}

/// The non-zero basis functions of `degree` on knot span `span` at u (the polynomial pieces of
/// that span, so u outside the span extrapolates smoothly): out[r] = N_{span - degree + r}(u).
void span_basis(int span, int degree, double u, const double* knots, double* out)
{
    // Slot 0 stays unused, so these buffers serve degrees up to 15.
    double left[16], right[16];
    out[0] = 1.0;
    // Each pass raises the degree by one in place, and saved carries the second half of a term
    // over to the next entry. For degree 1 on the span [0, 1] at u = 0.25, left is 0.25 and right
    // 0.75, which gives out = {0.75, 0.25}. The divisor is the length of a knot interval that
    // contains the span, so it is not zero as long as the span is not empty.
    for (int j = 1; j <= degree; j++) {
        left[j] = u - knots[span + 1 - j];
        right[j] = knots[span + j] - u;
        double saved = 0.0;
        for (int r = 0; r < j; r++) {
            double temp = out[r] / (right[r + 1] + left[j - r]);
            out[r] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        out[j] = saved;
    }
}

/// Point and first derivative (with respect to u in [0, 1]) of a rational B-spline curve.
void spline_point(const SplineView& s, double u, double p[2], double dp[2])
{
    const int deg = s.degree;
    if (deg == 2 && s.count == 3 && s.knots[2] == 0.0 && s.knots[3] == 1.0) {
        // One quadratic Bezier span (every arc): the Bernstein polynomials directly.
        const double n[3] = {(1 - u) * (1 - u), 2 * u * (1 - u), u * u};
        // Derivatives of the Bernstein polynomials in u. They sum to zero, so dw vanishes when all
        // weights are equal.
        const double d[3] = {-2 * (1 - u), 2 - 4 * u, 2 * u};
        // a and w collect the weighted point and the weight, da and dw their derivatives. The
        // quotient rule then gives p = a / w and p' = (a' - p w') / w.
        double a[2] = {0, 0}, w = 0, da[2] = {0, 0}, dw = 0;
        for (int i = 0; i < 3; i++) {
            const double* c = s.cp + 3 * i;
            a[0] += c[2] * n[i] * c[0];
            a[1] += c[2] * n[i] * c[1];
            w += c[2] * n[i];
            da[0] += c[2] * d[i] * c[0];
            da[1] += c[2] * d[i] * c[1];
            dw += c[2] * d[i];
        }
        for (int k = 0; k < 2; k++) {
            p[k] = a[k] / w;
            dp[k] = (da[k] - p[k] * dw) / w;
        }
        return;
    }
    if (deg > 14)
        throw Exceptions::Exception("NURBS curves of degree %d are not supported (at most 14).",
                                    deg);
    // The last non-empty span starting at or before u; its polynomial extends beyond [0, 1].
    int span = deg;
    // The strict comparison skips spans of zero length, which would put a zero divisor into
    // span_basis. With degree 2 and knots 0 0 0 0.5 1 1 1, both u = 0.5 and u = 1 select span 3.
    // For u below the tested knots the start value stays.
    for (int j = deg; j <= s.count - 1; j++)
        if (s.knots[j] <= u && s.knots[j] < s.knots[j + 1])
            span = j;

    double n[16], nlow[16] = {0.0};
    span_basis(span, deg, u, s.knots, n);
    // nlow[r] belongs to basis function span - deg + 1 + r, one further than n[r]. That is why the
    // derivative takes N_{i,deg-1} from nlow[r - 1] and N_{i+1,deg-1} from nlow[r].
    span_basis(span, deg - 1, u, s.knots, nlow);

    double a[2] = {0, 0}, w = 0, da[2] = {0, 0}, dw = 0;
    for (int r = 0; r <= deg; r++) {
        int i = span - deg + r;
        // N'_{i,deg} = deg (N_{i,deg-1} / (k[i+deg] - k[i]) - N_{i+1,deg-1} / (k[i+deg+1] -
        // k[i+1]))
        double d = 0.0;
        double den1 = s.knots[i + deg] - s.knots[i];
        double den2 = s.knots[i + deg + 1] - s.knots[i + 1];
        // At either end of the range one of the two lower-degree functions is zero on this span
        // and has no entry in nlow. A term with a zero knot difference counts as zero.
        if (r >= 1 && den1 != 0.0)
            d += deg * nlow[r - 1] / den1;
        if (r <= deg - 1 && den2 != 0.0)
            d -= deg * nlow[r] / den2;
        const double* c = s.cp + 3 * i;
        double wn = c[2] * n[r], wd = c[2] * d;
        a[0] += wn * c[0];
        a[1] += wn * c[1];
        w += wn;
        da[0] += wd * c[0];
        da[1] += wd * c[1];
        dw += wd;
    }
    for (int k = 0; k < 2; k++) {
        p[k] = a[k] / w;
        dp[k] = (da[k] - p[k] * dw) / w;
    }
}

/// Point of an edge at t in [-1, 1] and its derivative with respect to t.
void edge_point(const Element* e, const Curve* curve, int edge, double t, double p[2], double dp[2])
{
    const Node* a = e->vn[edge];
    const Node* b = e->vn[e->next_vert(edge)];
    // The curve parameter u runs over [0, 1], hence the factor du/dt = 1/2 in all derivatives
    // below.
    double u = (t + 1.0) / 2.0;
    if (curve == nullptr) {
        p[0] = a->x + u * (b->x - a->x);
        p[1] = a->y + u * (b->y - a->y);
        dp[0] = (b->x - a->x) / 2.0;
        dp[1] = (b->y - a->y) / 2.0;
        return;
    }
    double du[2];
    spline_point(view_of(curve), u, p, du);
    dp[0] = du[0] / 2.0;
    dp[1] = du[1] / 2.0;
}

// Barycentric coordinates of the reference triangle: each is 1 at its own vertex and 0 on the
// opposite edge, and the three sum to 1. At (0, -1), the middle of edge 0, they are 0.5, 0.5 and
// 0.
double lambda(int i, double xi1, double xi2)
{
    switch (i) {
    case 0:
        return -(xi1 + xi2) / 2.0;
    case 1:
        return (xi1 + 1.0) / 2.0;
    case 2:
        return (xi2 + 1.0) / 2.0;
    default:
        return 0.0;
    }
}

// Row i holds the derivatives of lambda(i) in xi1 and xi2, constant over the triangle.
const double lambda_gradient[3][2] = {{-0.5, -0.5}, {0.5, 0.0}, {0.0, 0.5}};

// The comparison is exact, so only a point given as the vertex itself matches; a point merely
// close to it takes the ordinary formulas.
bool is_reference_vertex(int mode, int i, double xi1, double xi2)
{
    return xi1 == reference_vertices[mode][i][0] && xi2 == reference_vertices[mode][i][1];
}

/// The deviation of an arc from its chord divided by (1 - t)(1 + t) / 4, and its derivative in
/// t, in closed form. The curve point minus the chord point and the divisor both vanish at the
/// ends, so their plain quotient loses every digit near a vertex, and with it the Jacobian of
/// the element there; written out for the rational quadratic of an arc, the common factor
/// u (1 - u) cancels. False for a curve that is not an arc.
bool arc_chord_deviation(const Curve* curve, double t, double dev[2], double ddev[2])
{
    if (curve == nullptr || curve->kind != Curve::arc_kind)
        return false;
    const auto* arc = static_cast<const Arc*>(curve);
    const double(*cp)[3] = arc->control_points;
    const double w0 = cp[0][2], w1 = cp[1][2], w2 = cp[2][2];
    const double u = (t + 1.0) / 2.0;
    // Curve minus chord = u (1 - u) (a0 P0 + 2 w1 P1 + a2 P2) / D with the denominator D of
    // the rational curve.
    const double a0 = w0 * (1.0 - u) - 2.0 * w1 * (1.0 - u) - w2 * u;
    const double a2 = w2 * u - w0 * (1.0 - u) - 2.0 * w1 * u;
    // Derivatives of a0 and a2 in u. The factor 2 w1 of the middle point is constant, so P1 is
    // absent from dm.
    const double da0 = -w0 + 2.0 * w1 - w2, da2 = w0 + w2 - 2.0 * w1;
    const double d = w0 * (1.0 - u) * (1.0 - u) + 2.0 * w1 * u * (1.0 - u) + w2 * u * u;
    const double dd = -2.0 * w0 * (1.0 - u) + 2.0 * w1 * (1.0 - 2.0 * u) + 2.0 * w2 * u;
    // The factors a0, 2 w1 and a2 sum to zero, so shifting the arc does not change the deviation.
    // With all weights 1 and u = 0.5, a0 = a2 = -1 and d = 1, which gives 2 P1 - P0 - P2.
    for (int c = 0; c < 2; c++) {
        const double m = a0 * cp[0][c] + 2.0 * w1 * cp[1][c] + a2 * cp[2][c];
        const double dm = da0 * cp[0][c] + da2 * cp[2][c];
        dev[c] = m / d;
        // d/dt = (1/2) d/du.
        ddev[c] = (dm * d - m * dd) / (d * d) / 2.0;
    }
    return true;
}

} // namespace

// Functions 0 and 1 are linear with value 1 at -1 and at 1 respectively. Functions 2 to 11 vanish
// at both ends, where P_k and P_{k-2} agree, so they can be added to an edge without moving its
// vertices. Any other k yields zero, which also keeps the recurrence inside p[12].
double lobatto_fn(int k, double x)
{
    if (k == 0)
        return (1.0 - x) / 2.0;
    if (k == 1)
        return (1.0 + x) / 2.0;
    if (k > 11 || k < 0)
        return 0.0;
    // Legendre polynomials by the three-term recurrence.
    double p[12];
    p[0] = 1.0;
    p[1] = x;
    for (int n = 1; n < k; n++)
        p[n + 1] = ((2 * n + 1) * x * p[n] - n * p[n - 1]) / (n + 1);
    // (P_k - P_{k-2}) / (2k - 1) is the integral of P_{k-1} from -1 to x, and the root scales its
    // derivative to unit L2 norm. For k = 2 at x = 0 this is sqrt(1.5) * (-1.5) / 3, about -0.612.
    return std::sqrt((2.0 * k - 1.0) / 2.0) * (p[k] - p[k - 2]) / (2.0 * k - 1.0);
}

// --- curves -------------------------------------------------------------------------------------

Arc::Arc(double angle) : Curve(arc_kind), angle(angle), knots{0, 0, 0, 1, 1, 1}, control_points{} {}

Arc::Arc(const Arc& other) : Curve(other), angle(other.angle)
{
    for (int i = 0; i < 6; i++)
        knots[i] = other.knots[i];
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            control_points[i][j] = other.control_points[i][j];
}

// Derives the control points from the end points and the angle in degrees. From (0, 0) to (1, 0)
// with 90 degrees the height is 0.5, so the apex is (0.5, -0.5) with weight 0.707: a positive
// angle bulges to the right of the direction of travel. The end points must differ, since the
// chord length divides, and at 180 degrees the end tangents are parallel and have no apex.
void Arc::set_control_points(double x1, double y1, double x2, double y2)
{
    double alpha = angle * pi / 180.0;
    double dx = x2 - x1, dy = y2 - y1;
    double length = std::sqrt(dx * dx + dy * dy);
    // The apex of the tangent triangle lies on the chord's right normal, tan(alpha / 2) times half
    // the chord away from its midpoint.
    double height = std::tan(alpha / 2.0) * length / 2.0;
    control_points[0][0] = x1;
    control_points[0][1] = y1;
    control_points[0][2] = 1.0;
    control_points[1][0] = (x1 + x2) / 2.0 + height * dy / length;
    control_points[1][1] = (y1 + y2) / 2.0 - height * dx / length;
    // This weight makes the rational quadratic an exact circular arc. For angle 0 it is 1 and the
    // apex is the chord's midpoint, so the curve is the chord.
    control_points[1][2] = std::cos(alpha / 2.0);
    control_points[2][0] = x2;
    control_points[2][1] = y2;
    control_points[2][2] = 1.0;
}

Nurbs::Nurbs() : Curve(nurbs_kind) {}

Nurbs::Nurbs(const Nurbs& other)
    : Curve(other), degree(other.degree), control_point_count(other.control_point_count),
      control_points(other.control_points), knot_count(other.knot_count), knots(other.knots)
{
}

// The caller owns the returned curve. The argument must not be null, as its kind is read at once,
// and any kind other than an arc is taken for a Nurbs.
Curve* copy_curve(const Curve* curve)
{
    if (curve->kind == Curve::arc_kind)
        return new Arc(*static_cast<const Arc*>(curve));
    return new Nurbs(*static_cast<const Nurbs*>(curve));
}

// --- static evaluation --------------------------------------------------------------------------

double CurvMap::nurbs_basis(int i, int k, double t, const double* knots)
{
    if (k == 0)
        return (knots[i] <= t && t <= knots[i + 1] && knots[i] < knots[i + 1]) ? 1.0 : 0.0;
    double n1 = nurbs_basis(i, k - 1, t, knots);
    double n2 = nurbs_basis(i + 1, k - 1, t, knots);
    // Repeated knots make a divisor zero; such a term counts as zero by the usual B-spline
    // convention.
    double a = (knots[i + k] == knots[i]) ? 0.0 : (t - knots[i]) / (knots[i + k] - knots[i]) * n1;
    double b = (knots[i + k + 1] == knots[i + 1])
                   ? 0.0
                   : (knots[i + k + 1] - t) / (knots[i + k + 1] - knots[i + 1]) * n2;
    return a + b;
}

// The point comes from edge_point for every kind of edge, but the unit tangent and normal are
// found in three ways: from the chord for a straight edge, from the radius for an arc and from the
// derivative for a general NURBS. The end points must be distinct, because the chord length
// divides.
void CurvMap::nurbs_edge(const Element* e, const Curve* curve, int edge, double t, double& x,
                         double& y, double& n_x, double& n_y, double& t_x, double& t_y)
{
    const Node* a = e->vn[edge];
    const Node* b = e->vn[e->next_vert(edge)];
    double vx = b->x - a->x, vy = b->y - a->y;
    double length = std::sqrt(vx * vx + vy * vy);

    double p[2], dp[2];
    edge_point(e, curve, edge, t, p, dp);
    x = p[0];
    y = p[1];

    bool straight_normal = (curve == nullptr);
    if (curve != nullptr && curve->kind == Curve::arc_kind) {
        double angle = static_cast<const Arc*>(curve)->angle;
        // An arc of angle 0 is its chord (refinement makes such arcs from NURBS halves).
        if (angle == 0.0) {
            // The circle formulas divide by tan(alpha / 2) and sin(alpha), both zero here.
            straight_normal = true;
        } else {
            double alpha = angle * pi / 180.0;
            double u = (t + 1.0) / 2.0;
            // The centre lies on the chord's left normal, l away from the midpoint. For (0, 0) to
            // (1, 0) and 90 degrees, w = (0, 1) and l = 0.5, so the centre is (0.5, 0.5). A
            // negative angle makes l negative and puts the centre on the other side.
            double wx = -vy / length, wy = vx / length;
            double l = (length / 2.0) / std::tan(alpha / 2.0);
            double sx = (a->x + b->x) / 2.0 + l * wx, sy = (a->y + b->y) / 2.0 + l * wy;
            double sax = a->x - sx, say = a->y - sy, sbx = b->x - sx, sby = b->y - sy;
            double r = std::sqrt(sax * sax + say * say), r2 = std::sqrt(sbx * sbx + sby * sby);
            // The centre is equally far from both end points by construction, so the two radii may
            // differ only by rounding.
            if (std::fabs(r - r2) > arc_radius_tolerance)
                throw Exceptions::Exception("Internal error in nurbs_edge() - bad radius R.");
            // The radius direction turned by phi from A's radius towards B's.
            double phi = alpha * u;
            double s = r * std::sin(alpha);
            n_x = (std::sin(alpha - phi) * sax + std::sin(phi) * sbx) / s;
            n_y = (std::sin(alpha - phi) * say + std::sin(phi) * sby) / s;
            t_x = -n_y;
            t_y = n_x;
            // With a negative angle the centre lies to the right and the radius points left.
            // Turning both vectors round keeps the normal on the right and the tangent running
            // from A to B, as in the other cases.
            if (angle < 0.0) {
                n_x = -n_x;
                n_y = -n_y;
                t_x = -t_x;
                t_y = -t_y;
            }
            return;
        }
    }
    if (straight_normal) {
        t_x = vx / length;
        t_y = vy / length;
    } else {
        // General NURBS: the tangent is the curve's derivative; the normal points to its right,
        // out of an element that runs the edge counter-clockwise.
        double d = std::sqrt(dp[0] * dp[0] + dp[1] * dp[1]);
        t_x = dp[0] / d;
        t_y = dp[1] / d;
    }
    // The tangent turned clockwise by a right angle: (1, 0) gives the normal (0, -1).
    n_x = t_y;
    n_y = -t_x;
}

// Replaces the point of nurbs_edge by its offset from the chord over (1 - t)(1 + t) / 4 and passes
// the normal and tangent on unchanged. t must lie strictly between -1 and 1, since the divisor is
// zero at the ends. For the 90 degree arc from (0, 0) to (1, 0) at t = 0 the offset is -0.207 and
// the result -0.828.
void CurvMap::edge_deviation(const Element* e, const Curve* curve, int edge, double t, double& x,
                             double& y, double& n_x, double& n_y, double& t_x, double& t_y)
{
    nurbs_edge(e, curve, edge, t, x, y, n_x, n_y, t_x, t_y);
    const Node* a = e->vn[edge];
    const Node* b = e->vn[e->next_vert(edge)];
    double u = (t + 1.0) / 2.0;
    double scale = (1.0 - t) * (1.0 + t) / 4.0;
    x = (x - (a->x + u * (b->x - a->x))) / scale;
    y = (y - (a->y + u * (b->y - a->y))) / scale;
}

// The array has one entry per edge, null for a straight one. For a point of a son, the element,
// the curves and the coordinates must all be those of the top-level ancestor.
void CurvMap::map_point(const Element* e, const Curve* const* curves, double xi1, double xi2,
                        double& x, double& y)
{
    if (e->is_triangle())
        map_point_triangle(e, curves, xi1, xi2, x, y);
    else
        map_point_quad(e, curves, xi1, xi2, x, y);
}

void CurvMap::map_point_triangle(const Element* e, const Curve* const* curves, double xi1,
                                 double xi2, double& x, double& y)
{
    // The linear map of the vertices comes first, then each curved edge adds li * lj times its
    // scaled deviation. On that edge li * lj equals (1 - t)(1 + t) / 4, so the divisor cancels and
    // the point lands on the curve; on the other two edges the product is zero, so they stay where
    // they are.
    x = y = 0.0;
    for (int i = 0; i < 3; i++) {
        double l = lambda(i, xi1, xi2);
        x += l * e->vn[i]->x;
        y += l * e->vn[i]->y;
    }
    for (int i = 0; i < 3; i++) {
        int j = e->next_vert(i);
        // At its own end vertices an edge contributes nothing, whereas the general formula would
        // compute 0 / 0 there.
        if (curves[i] == nullptr || is_reference_vertex(0, i, xi1, xi2) ||
            is_reference_vertex(0, j, xi1, xi2))
            continue;
        double li = lambda(i, xi1, xi2), lj = lambda(j, xi1, xi2);
        // The edge deviation of edge_deviation, without the normals of nurbs_edge.
        double t = lj - li, u = (t + 1.0) / 2.0;
        double arc_dev[2], arc_ddev[2];
        if (arc_chord_deviation(curves[i], t, arc_dev, arc_ddev)) {
            x += li * lj * arc_dev[0];
            y += li * lj * arc_dev[1];
            continue;
        }
        double c[2], dc[2];
        edge_point(e, curves[i], i, t, c, dc);
        const Node* a = e->vn[i];
        const Node* b = e->vn[j];
        double scale = (1.0 - t) * (1.0 + t) / 4.0;
        x += li * lj * (c[0] - (a->x + u * (b->x - a->x))) / scale;
        y += li * lj * (c[1] - (a->y + u * (b->y - a->y))) / scale;
    }
}

void CurvMap::map_point_quad(const Element* e, const Curve* const* curves, double xi1, double xi2,
                             double& x, double& y)
{
    // The edge points as nurbs_edge gives them (its normals are not needed here).
    const double ts[4] = {xi1, xi2, -xi1, -xi2};
    double p[4][2], dp[2];
    // Edges 2 and 3 run against xi1 and xi2, hence their negated parameters.
    for (int i = 0; i < 4; i++)
        edge_point(e, curves[i], i, ts[i], p[i], dp);
    const double w[4] = {(1 - xi1) * (1 - xi2), (1 + xi1) * (1 - xi2), (1 + xi1) * (1 + xi2),
                         (1 - xi1) * (1 + xi2)};
    // Each pair of opposite edges is blended linearly, and the sum counts the bilinear map of the
    // vertices once too often, so the loop below takes it off. At (-1, -1) edges 0 and 3 both give
    // vertex 0, and subtracting 4 / 4 of it leaves it once.
    x = (1 - xi2) / 2 * p[0][0] + (1 + xi1) / 2 * p[1][0] + (1 + xi2) / 2 * p[2][0] +
        (1 - xi1) / 2 * p[3][0];
    y = (1 - xi2) / 2 * p[0][1] + (1 + xi1) / 2 * p[1][1] + (1 + xi2) / 2 * p[2][1] +
        (1 - xi1) / 2 * p[3][1];
    for (int i = 0; i < 4; i++) {
        x -= w[i] * e->vn[i]->x / 4.0;
        y -= w[i] * e->vn[i]->y / 4.0;
    }
}

// The same map as map_point together with its derivatives: jac[c][k] is the derivative of
// coordinate c (x, then y) along reference direction k. Unlike map_point_triangle it cannot skip
// an edge at its end vertices, because the edge still contributes to the derivative there.
void CurvMap::map_point_with_jacobian(const Element* e, const Curve* const* curves, double xi1,
                                      double xi2, double& x, double& y, double jac[2][2])
{
    double p[2] = {0, 0};
    double d[2][2] = {{0, 0}, {0, 0}};
    if (e->is_triangle()) {
        for (int i = 0; i < 3; i++) {
            double l = lambda(i, xi1, xi2);
            const double v[2] = {e->vn[i]->x, e->vn[i]->y};
            for (int c = 0; c < 2; c++) {
                p[c] += l * v[c];
                for (int k = 0; k < 2; k++)
                    d[c][k] += lambda_gradient[i][k] * v[c];
            }
        }
        // Each curved edge adds lambda_i lambda_j D(t), t = lambda_j - lambda_i, where
        // D = g / q is the deviation g from the chord over q = (1 - t)(1 + t) / 4.
        for (int i = 0; i < 3; i++) {
            if (curves[i] == nullptr)
                continue;
            int j = e->next_vert(i);
            double li = lambda(i, xi1, xi2), lj = lambda(j, xi1, xi2);
            double t = lj - li;
            const Node* a = e->vn[i];
            const Node* b = e->vn[j];
            double c[2], dc[2];
            edge_point(e, curves[i], i, t, c, dc);
            double u = (t + 1.0) / 2.0;
            double g[2] = {c[0] - (a->x + u * (b->x - a->x)), c[1] - (a->y + u * (b->y - a->y))};
            double dg[2] = {dc[0] - (b->x - a->x) / 2.0, dc[1] - (b->y - a->y) / 2.0};
            double q = (1.0 - t) * (1.0 + t) / 4.0, dq = -t / 2.0;
            bool at_vertex =
                is_reference_vertex(0, i, xi1, xi2) || is_reference_vertex(0, j, xi1, xi2);
            double arc_dev[2], arc_ddev[2];
            const bool arc = arc_chord_deviation(curves[i], t, arc_dev, arc_ddev);
            for (int comp = 0; comp < 2; comp++) {
                double dev, ddev;
                // The closed form of an arc also holds at the vertices, so the limit in the next
                // branch serves only the other curves.
                if (arc) {
                    dev = arc_dev[comp];
                    ddev = arc_ddev[comp];
                    p[comp] += li * lj * dev;
                } else if (at_vertex) {
                    // Limit of g / q at t = -1 or 1 (both vanish there); lambda_i lambda_j = 0.
                    dev = dg[comp] / dq;
                    // The second derivative term is multiplied by li * lj, which is zero at a
                    // vertex, so this value has no effect.
                    ddev = 0.0;
                } else {
                    dev = g[comp] / q;
                    ddev = (dg[comp] * q - g[comp] * dq) / (q * q);
                    p[comp] += li * lj * dev;
                }
                // Product rule for li * lj * D(t); the factor dlj - dli is the derivative of t =
                // lj - li.
                for (int k = 0; k < 2; k++) {
                    double dli = lambda_gradient[i][k], dlj = lambda_gradient[j][k];
                    d[comp][k] += (dli * lj + li * dlj) * dev + li * lj * ddev * (dlj - dli);
                }
            }
        }
    } else {
        // Transfinite blending of the four edges minus the bilinear map of the vertices.
        const double ts[4] = {xi1, xi2, -xi1, -xi2};
        double pt[4][2], dpt[4][2];
        for (int i = 0; i < 4; i++)
            edge_point(e, curves[i], i, ts[i], pt[i], dpt[i]);
        for (int c = 0; c < 2; c++) {
            p[c] = (1 - xi2) / 2 * pt[0][c] + (1 + xi1) / 2 * pt[1][c] + (1 + xi2) / 2 * pt[2][c] +
                   (1 - xi1) / 2 * pt[3][c];
            // Edges 0 and 2 vary with xi1 through their parameter, edges 1 and 3 only through
            // their weights. The term of edge 2 is negative because its parameter falls as xi1
            // grows; edge 3 behaves likewise for xi2.
            d[c][0] =
                (1 - xi2) / 2 * dpt[0][c] + pt[1][c] / 2 - (1 + xi2) / 2 * dpt[2][c] - pt[3][c] / 2;
            d[c][1] = -pt[0][c] / 2 + (1 + xi1) / 2 * dpt[1][c] + pt[2][c] / 2 -
                      (1 - xi1) / 2 * dpt[3][c];
        }
        const double w[4] = {(1 - xi1) * (1 - xi2), (1 + xi1) * (1 - xi2), (1 + xi1) * (1 + xi2),
                             (1 - xi1) * (1 + xi2)};
        // Derivatives of the vertex weights w in xi1 and xi2, needed to take the bilinear part out
        // of the Jacobian too.
        const double dw[4][2] = {{-(1 - xi2), -(1 - xi1)},
                                 {(1 - xi2), -(1 + xi1)},
                                 {(1 + xi2), (1 + xi1)},
                                 {-(1 + xi2), (1 - xi1)}};
        for (int i = 0; i < 4; i++) {
            const double v[2] = {e->vn[i]->x, e->vn[i]->y};
            for (int c = 0; c < 2; c++) {
                p[c] -= w[i] * v[c] / 4.0;
                for (int k = 0; k < 2; k++)
                    d[c][k] -= dw[i][k] * v[c] / 4.0;
            }
        }
    }
    x = p[0];
    y = p[1];
    for (int c = 0; c < 2; c++)
        for (int k = 0; k < 2; k++)
            jac[c][k] = d[c][k];
}

// --- maps ---------------------------------------------------------------------------------------

CurvMap::CurvMap() = default;

// A top-level map owns its curves, so the copy gets new ones. A son map merely refers to its
// ancestor, and the copy refers to the same element.
CurvMap::CurvMap(const CurvMap& other)
    : top_level(other.top_level), order(other.order), coefficient_count(other.coefficient_count),
      coefficients(other.coefficients)
{
    for (int k = 0; k < 2; k++) {
        transform_m[k] = other.transform_m[k];
        transform_t[k] = other.transform_t[k];
    }
    if (top_level) {
        for (int i = 0; i < 4; i++) {
            curves[i] = (other.curves[i] == nullptr) ? nullptr : copy_curve(other.curves[i]);
        }
    } else {
        parent = other.parent;
        sub_index = other.sub_index;
    }
}

CurvMap::~CurvMap()
{
    release();
}

void CurvMap::release()
{
    coefficients.clear();
    // Clearing alone would keep the allocated memory.
    coefficients.shrink_to_fit();
    coefficient_count = 0;
    // Only a top-level map has curves to delete. The pointers are reset so that the destructor can
    // run after an explicit release without deleting twice.
    if (top_level) {
        for (Curve*& c : curves) {
            delete c;
            c = nullptr;
        }
    }
}

// The index is a chain of base-8 digits stored as son + 1, so that 0 means no refinement and son 0
// still counts as a level. Son 2 followed by its son 1 gives 3, then 3 * 8 + 2 = 26; decoding
// yields 25 % 8 = 1 first and then 2. For a triangle the result is m = (0.25, 0.25), t = (-0.25,
// 0.25).
void CurvMap::sub_index_transform(uint64_t sub_index, int mode, double m[2], double t[2])
{
    // A 64-bit index holds at most 22 such digits, so the array is long enough.
    int digits[24];
    int count = 0;
    while (sub_index != 0 && count < 24) {
        digits[count++] = static_cast<int>((sub_index - 1) % 8);
        sub_index = (sub_index - 1) / 8;
    }
    m[0] = m[1] = 1.0;
    t[0] = t[1] = 0.0;
    // Outermost level first: each son map is applied before the transformation so far.
    for (int level = count - 1; level >= 0; level--) {
        int son = digits[level];
        const SonMap& s = (mode == 0) ? triangle_sons[son & 3] : quad_sons[son & 7];
        for (int k = 0; k < 2; k++) {
            // The shift is updated first, because it needs the scale from before this level.
            t[k] = m[k] * s.t[k] + t[k];
            m[k] = m[k] * s.m[k];
        }
    }
}

// Returns the element whose vertices and curves define the shape, and fills m and t so that m * xi
// + t takes a reference point of e into that element's reference domain. For a top-level map this
// is e itself with the identity.
const Element* CurvMap::geometry_element(const Element* e, double m[2], double t[2]) const
{
    if (top_level) {
        m[0] = m[1] = 1.0;
        t[0] = t[1] = 0.0;
        return e;
    }
    sub_index_transform(sub_index, parent->get_mode(), m, t);
    return parent;
}

// A null result means that the son gets no curved map. Otherwise only the path to the ancestor and
// the order are set here; update_refmap_coeffs computes the coefficients.
std::unique_ptr<CurvMap> CurvMap::make_son_map(Element* e, int son)
{
    const CurvMap* cm = e->cm;
    // A further level would not fit in the 64-bit sub-element index.
    if (!cm->top_level && (cm->sub_index & (UINT64_C(7) << 61)) != 0)
        return nullptr;
    // The element counts as straight enough.
    if (e->iro_cache == 0)
        return nullptr;
    auto map = std::make_unique<CurvMap>();
    map->top_level = false;
    map->order = 4;
    // The parent is the top-level ancestor at every depth, not the direct father, so a single
    // transformation leads to the curves. A deeper son shifts the index by one digit and adds its
    // own, the reverse of the decoding in sub_index_transform.
    if (cm->top_level) {
        map->parent = e;
        map->sub_index = static_cast<uint64_t>(son) + 1;
    } else {
        map->parent = cm->parent;
        map->sub_index = (cm->sub_index << 3) + static_cast<uint64_t>(son) + 1;
    }
    return map;
}

// Works in place: the points come in as reference coordinates of e and go out as physical
// positions. The stored transformation of this map is refreshed on the way.
void CurvMap::place_mid_edge_points(Element* e, double (*points)[2], int n)
{
    const Element* working = geometry_element(e, transform_m, transform_t);
    const Curve* const* working_curves = working->cm->curves;
    for (int i = 0; i < n; i++) {
        // Both coordinates are taken into locals before the call, because map_point writes its
        // result into the same array entries.
        double xi1 = transform_m[0] * points[i][0] + transform_t[0];
        double xi2 = transform_m[1] * points[i][1] + transform_t[1];
        map_point(working, working_curves, xi1, xi2, points[i][0], points[i][1]);
    }
}

} // namespace Vosmek::Vosmek2D
