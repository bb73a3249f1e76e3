/*
 * Checks the data from which weak forms are integrated: shape functions mapped to physical
 * elements, volume and edge geometry with its weights, polynomial orders, and blocks of gradient
 * products. The expected values come by a separate route, such as central differences of the
 * element map, shoelace sums, chord lengths or a plain loop over the points. Most tests build a
 * mesh of one element and put a PrecalcShapeset and a RefMap on it; both must stand on the same
 * element and sub-element before init_fn combines them. Geometry records are allocated by the init
 * calls and belong to the caller, who calls free() and then deletes them.
 */
#include "assembly_test_support.h"
#include "common/exceptions.h"
#include "function/uext_function.h"
#include "mesh/refmap.h"
#include "shapeset/hcurl_shapeset_grad_leg.h"
#include "shapeset/hdiv_shapeset_legendre.h"
#include "shapeset/l2_shapeset_legendre.h"
#include "shapeset/precalc.h"
#include "shapeset/shapeset_h1.h"
#include "weakform/forms.h"
#include "weakform/gradient_products.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace Vosmek::Vosmek2D;
using namespace Vosmek::Vosmek2D::AssemblyTesting;
using Vosmek::Ord;

namespace
{

/// The first active element of a mesh.
Element* first_element(const MeshSharedPtr& mesh)
{
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        Element* e = mesh->get_element(id);
        // An id can belong to an unused slot or to a refined parent, so both flags are needed.
        if (e->used && e->active)
            return e;
    }
    return nullptr;
}

// piola_name uses the numeric value of an enumerator as an index into its table of names, so a new
// shape has to be added at the same position there.
enum class Shape { AffineTriangle, Parallelogram, Trapezoid, CurvedTriangle, CurvedQuad };

// Each mesh holds one element with its vertices listed counterclockwise. The last argument, where
// present, curves an edge: its two vertices and the angle of the arc in degrees, with the sign
// choosing the side to which it bends.
MeshSharedPtr element_mesh(Shape shape)
{
    switch (shape) {
    case Shape::AffineTriangle:
        return Testing::build_mesh({{0.3, 0.1}, {2.0, 0.4}, {0.9, 1.5}}, {{0, 1, 2}});
    case Shape::Parallelogram:
        return Testing::build_mesh({{0, 0}, {2, 0.5}, {2.5, 2}, {0.5, 1.5}}, {{0, 1, 2, 3}});
    // No two sides of this quadrilateral are parallel: the top runs from (1.5, 1) to (0.5, 1.2).
    // Its bilinear map therefore has a Jacobian that varies from point to point, unlike that of
    // the parallelogram.
    case Shape::Trapezoid:
        return Testing::build_mesh({{0, 0}, {2, 0}, {1.5, 1}, {0.5, 1.2}}, {{0, 1, 2, 3}});
    case Shape::CurvedTriangle:
        return Testing::build_mesh({{0, 0}, {2, 0.2}, {0.3, 1.7}}, {{0, 1, 2}}, {{1, 2, 40.0}});
    default:
        return Testing::build_mesh({{0, 0}, {2, 0.2}, {2.2, 1.8}, {0.3, 1.7}}, {{0, 1, 2, 3}},
                                   {{1, 2, -30.0}});
    }
}

/// The Jacobian d(x, y)/d(xi, eta) of the element map at a reference point by central
/// differences of the mapped points (no derivative of the map is used). Its error is about
/// step^2 times the third derivatives of the map.
void jacobian_by_differences(const Element* e, double xi, double eta, double jac[2][2])
{
    // The step balances two errors: truncation is near step^2 = 1e-10 times the third derivatives,
    // while round-off is near 1e-16 / 1e-5 = 1e-11. A much smaller step would make round-off
    // dominate.
    const double step = 1e-5;
    RefMap::Geometry geometry(e);
    double unused[2][2];
    double xp, yp, xm, ym;
    geometry.map(xi + step, eta, xp, yp, unused);
    geometry.map(xi - step, eta, xm, ym, unused);
    // Rows are the physical coordinates and columns the reference ones, so jac[1][0] is dy/dxi.
    // The formulas in the tests depend on this layout.
    jac[0][0] = (xp - xm) / (2 * step);
    jac[1][0] = (yp - ym) / (2 * step);
    geometry.map(xi, eta + step, xp, yp, unused);
    geometry.map(xi, eta - step, xm, ym, unused);
    jac[0][1] = (xp - xm) / (2 * step);
    jac[1][1] = (yp - ym) / (2 * step);
}

// The caller owns the result and has to keep it alive as long as a PrecalcShapeset uses it, since
// that is given only the raw pointer. Types not listed fall through to the L2 shape set.
std::unique_ptr<Shapeset> make_shapeset(SpaceType type)
{
    switch (type) {
    case VOSMEK_H1_SPACE:
        return std::make_unique<H1ShapesetJacobi>();
    case VOSMEK_HCURL_SPACE:
        return std::make_unique<HcurlShapesetGradLeg>();
    case VOSMEK_HDIV_SPACE:
        return std::make_unique<HdivShapesetLegendre>();
    default:
        return std::make_unique<L2ShapesetLegendre>();
    }
}

struct PiolaCase {
    SpaceType type;
    Shape shape;
    /// Affine maps are checked against the exact Jacobian of the vertices; curved ones against
    /// differences, whose error bounds the tolerance.
    double tolerance;
};

class PhysicalValues : public ::testing::TestWithParam<PiolaCase>
{
};

// H1 and L2 gradients map with the inverse transposed Jacobian; Hcurl values with the covariant
// Piola map u = J^-T u_ref, curl = curl_ref / det J; Hdiv values with the contravariant map
// u = J u_ref / det J, div = div_ref / det J.
TEST_P(PhysicalValues, FollowTheMapOfTheirSpace)
{
    const PiolaCase& c = GetParam();
    MeshSharedPtr mesh = element_mesh(c.shape);
    Element* e = first_element(mesh);
    const int mode = e->get_mode();
    std::unique_ptr<Shapeset> shapeset = make_shapeset(c.type);
    PrecalcShapeset pss(shapeset.get());
    RefMap rm;
    pss.set_active_element(e);
    rm.set_active_element(e);

    const int order = 6;
    const double3* pt = g_quad_2d_std.get_points(order, mode);
    const int np = g_quad_2d_std.get_num_points(order, mode);
    // The maximum index is itself valid, hence the inclusive loop. The cap of 40 limits a run to
    // at most 41 functions.
    const int max_index = std::min(shapeset->get_max_index(mode), 40);
    for (int index = 0; index <= max_index; index++) {
        pss.set_active_shape(index);
        Func<double> f;
        init_fn(&f, &pss, &rm, order);
        // These two must hold before going on: np bounds the loop over the points, and the number
        // of components decides which arrays of f may be read.
        ASSERT_EQ(f.np, np);
        ASSERT_EQ(f.nc, shapeset->get_num_components());
        for (int i = 0; i < np; i++) {
            const double xi = pt[i][0], eta = pt[i][1];
            double j[2][2];
            // The matrix is computed anew at each point because it is constant only for affine
            // maps.
            jacobian_by_differences(e, xi, eta, j);
            const double det = j[0][0] * j[1][1] - j[0][1] * j[1][0];
            // J^-T = [[j11, -j10], [-j01, j00]] / det
            auto ref = [&](int kind, int comp) {
                // Kind 0 is the value, 1 the derivative by xi and 2 the derivative by eta. Reading
                // the shape set directly keeps the tabulated values of pss out of the expected
                // result.
                return shapeset->get_value(kind, index, xi, eta, comp, mode);
            };
            auto near = [&](double actual, double expected, const char* what) {
                // The tolerance is absolute for small values and relative for large ones: with
                // 1e-9 an expected value of 99 may be off by 1e-7.
                EXPECT_NEAR(actual, expected, c.tolerance * (1.0 + std::fabs(expected)))
                    << what << " of function " << index << " at point " << i;
            };
            if (c.type == VOSMEK_H1_SPACE || c.type == VOSMEK_L2_SPACE) {
                const double sx = ref(1, 0), sy = ref(2, 0);
                near(f.val[i], ref(0, 0), "value");
                // For J = diag(2, 1) the determinant is 2, and a reference slope sx = 1 becomes dx
                // = 1 * 1 / 2 = 0.5: the element is twice as wide, so the slope halves.
                near(f.dx[i], (j[1][1] * sx - j[1][0] * sy) / det, "dx");
                near(f.dy[i], (-j[0][1] * sx + j[0][0] * sy) / det, "dy");
            } else if (c.type == VOSMEK_HCURL_SPACE) {
                const double a = ref(0, 0), b = ref(0, 1);
                // With J = diag(2, 1) the reference vector (1, 1) becomes (1 / 2, 2 / 2) = (0.5,
                // 1). The matrix is the one used for gradients above, which is why gradients of H1
                // functions fit this space.
                near(f.val0[i], (j[1][1] * a - j[1][0] * b) / det, "val0");
                near(f.val1[i], (-j[0][1] * a + j[0][0] * b) / det, "val1");
                // The reference curl is the xi derivative of the second component minus the eta
                // derivative of the first. It needs only the division by the determinant, even
                // where J varies.
                near(f.curl[i], (ref(1, 1) - ref(2, 0)) / det, "curl");
            } else {
                const double a = ref(0, 0), b = ref(0, 1);
                // Here J itself is applied: with J = diag(2, 1) the reference vector (1, 1)
                // becomes (2 / 2, 1 / 2) = (1, 0.5), the reverse of the Hcurl result.
                near(f.val0[i], (j[0][0] * a + j[0][1] * b) / det, "val0");
                near(f.val1[i], (j[1][0] * a + j[1][1] * b) / det, "val1");
                near(f.div[i], (ref(1, 0) + ref(2, 1)) / det, "div");
            }
        }
    }
}

std::string piola_name(const ::testing::TestParamInfo<PiolaCase>& info)
{
    // The space type is used as an index, so the order of these names has to follow the values of
    // SpaceType. The joined name, such as HcurlCurvedQuad, has to be unique within the suite and
    // hold only letters, digits and underscores, as GoogleTest requires.
    const char* spaces[] = {"H1", "Hcurl", "Hdiv", "L2"};
    const char* shapes[] = {"AffineTriangle", "Parallelogram", "Trapezoid", "CurvedTriangle",
                            "CurvedQuad"};
    return std::string(spaces[info.param.type]) + shapes[static_cast<int>(info.param.shape)];
}

// Differences of an affine or bilinear map are exact up to round-off; of a curved map to about
// step^2 = 1e-10 times its third derivatives.
constexpr double exact = 1e-9;
// Compared with a difference error near 1e-10 this leaves a factor of 1e4 for the third
// derivatives of a curved map and for the division by its determinant.
constexpr double differenced = 1e-6;

// The list holds 11 of the 20 possible pairs. Each space meets one curved shape, with the wider
// tolerance, and at least one straight shape.
INSTANTIATE_TEST_SUITE_P(
    Spaces, PhysicalValues,
    ::testing::Values(PiolaCase{VOSMEK_H1_SPACE, Shape::AffineTriangle, exact},
                      PiolaCase{VOSMEK_H1_SPACE, Shape::Trapezoid, exact},
                      PiolaCase{VOSMEK_H1_SPACE, Shape::CurvedTriangle, differenced},
                      PiolaCase{VOSMEK_L2_SPACE, Shape::Parallelogram, exact},
                      PiolaCase{VOSMEK_L2_SPACE, Shape::CurvedQuad, differenced},
                      PiolaCase{VOSMEK_HCURL_SPACE, Shape::AffineTriangle, exact},
                      PiolaCase{VOSMEK_HCURL_SPACE, Shape::Parallelogram, exact},
                      PiolaCase{VOSMEK_HCURL_SPACE, Shape::CurvedQuad, differenced},
                      PiolaCase{VOSMEK_HDIV_SPACE, Shape::Parallelogram, exact},
                      PiolaCase{VOSMEK_HDIV_SPACE, Shape::Trapezoid, exact},
                      PiolaCase{VOSMEK_HDIV_SPACE, Shape::CurvedQuad, differenced}),
    piola_name);

/// The gradient of f = a + b x + c y, written with the vertex functions (exact wherever x and y
/// are themselves combinations of them: affine triangles and bilinear quadrilaterals).
class LinearFunction : public ::testing::TestWithParam<Shape>
{
};

TEST_P(LinearFunction, HasItsGradientAtEveryPoint)
{
    MeshSharedPtr mesh = element_mesh(GetParam());
    Element* e = first_element(mesh);
    const int mode = e->get_mode();
    H1ShapesetJacobi shapeset;
    PrecalcShapeset pss(&shapeset);
    RefMap rm;
    pss.set_active_element(e);
    rm.set_active_element(e);
    // The slopes 2 and -3 are the gradient expected at every point. They differ in size and sign,
    // so exchanged or negated derivatives would be noticed.
    auto f = [](double x, double y) { return 1.5 + 2.0 * x - 3.0 * y; };

    const int order = 5;
    const int np = g_quad_2d_std.get_num_points(order, mode);
    std::vector<double> val(np, 0.0), dx(np, 0.0), dy(np, 0.0);
    for (unsigned int v = 0; v < e->nvert; v++) {
        pss.set_active_shape(shapeset.get_vertex_index(v, mode));
        Func<double> phi;
        init_fn(&phi, &pss, &rm, order);
        // The coefficient of a vertex function is the value of f at that vertex; for the vertex
        // (1.5, 1) it is 1.5 + 3 - 3 = 1.5. Summed over the vertices, the weighted functions give
        // f and their gradients give its gradient.
        const double coef = f(e->vn[v]->x, e->vn[v]->y);
        for (int i = 0; i < np; i++) {
            val[i] += coef * phi.val[i];
            dx[i] += coef * phi.dx[i];
            dy[i] += coef * phi.dy[i];
        }
    }
    const double* x = rm.get_phys_x(order);
    const double* y = rm.get_phys_y(order);
    for (int i = 0; i < np; i++) {
        EXPECT_NEAR(val[i], f(x[i], y[i]), 1e-12);
        EXPECT_NEAR(dx[i], 2.0, 1e-12);
        EXPECT_NEAR(dy[i], -3.0, 1e-12);
    }
}

INSTANTIATE_TEST_SUITE_P(Elements, LinearFunction,
                         ::testing::Values(Shape::AffineTriangle, Shape::Parallelogram,
                                           Shape::Trapezoid));

// Several shape functions at once give bit for bit what each gives alone, on straight, curved
// and sub-elements and for every kind of space, and leave the last one active.
TEST(FormArguments, ShapeFunctionsAtOnceMatchOneByOne)
{
    const struct {
        SpaceType type;
        Shape shape;
        int son; ///< -1: the whole element
    } cases[] = {{VOSMEK_H1_SPACE, Shape::AffineTriangle, -1},
                 {VOSMEK_H1_SPACE, Shape::Parallelogram, -1},
                 {VOSMEK_H1_SPACE, Shape::Trapezoid, -1},
                 {VOSMEK_H1_SPACE, Shape::CurvedTriangle, -1},
                 {VOSMEK_H1_SPACE, Shape::AffineTriangle, 2},
                 {VOSMEK_L2_SPACE, Shape::Parallelogram, -1},
                 {VOSMEK_HCURL_SPACE, Shape::AffineTriangle, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", shape "
                                        << static_cast<int>(c.shape) << ", son " << c.son);
        MeshSharedPtr mesh = element_mesh(c.shape);
        Element* e = first_element(mesh);
        std::unique_ptr<Shapeset> shapeset = make_shapeset(c.type);
        PrecalcShapeset pss(shapeset.get());
        RefMap rm;
        pss.set_active_element(e);
        rm.set_active_element(e);
        // The reference map has to receive the same sub-element transform as the shape functions.
        // Otherwise the derivatives would be mapped for the whole element while the values belong
        // to the son.
        if (c.son >= 0) {
            pss.push_transform(c.son);
            rm.force_transform(pss.get_transform(), const_cast<TrfMatrix*>(pss.get_ctm()));
        }
        const int order = 6;
        const int max_index = std::min(shapeset->get_max_index(e->get_mode()), 12);
        std::vector<int> indices;
        // The indices run downwards in steps of two, for instance 12, 10, down to 0, so the batch
        // can rely neither on ascending nor on consecutive functions.
        for (int index = max_index; index >= 0; index -= 2)
            indices.push_back(index);
        // The first vector owns the records; the second holds the raw pointers that init_fns
        // expects, in the same order as the indices.
        std::vector<std::unique_ptr<Func<double>>> owned;
        std::vector<Func<double>*> batch;
        for (std::size_t k = 0; k < indices.size(); k++) {
            owned.push_back(std::make_unique<Func<double>>());
            batch.push_back(owned.back().get());
        }
        init_fns(batch.data(), &pss, indices.data(), static_cast<int>(indices.size()), &rm, order);
        // This has to be checked before the loop below, which changes the active shape itself.
        EXPECT_EQ(pss.get_active_shape(), indices.back());
        for (std::size_t k = 0; k < indices.size(); k++) {
            pss.set_active_shape(indices[k]);
            Func<double> alone;
            init_fn(&alone, &pss, &rm, order);
            ASSERT_EQ(batch[k]->np, alone.np);
            ASSERT_EQ(batch[k]->nc, alone.nc);
            for (int i = 0; i < alone.np; i++) {
                // Functions with one component carry a value and a gradient. The only case with
                // two components is Hcurl, so its curl is compared.
                if (alone.nc == 1) {
                    EXPECT_EQ(batch[k]->val[i], alone.val[i]) << indices[k] << " at " << i;
                    EXPECT_EQ(batch[k]->dx[i], alone.dx[i]) << indices[k] << " at " << i;
                    EXPECT_EQ(batch[k]->dy[i], alone.dy[i]) << indices[k] << " at " << i;
                } else {
                    EXPECT_EQ(batch[k]->val0[i], alone.val0[i]) << indices[k] << " at " << i;
                    EXPECT_EQ(batch[k]->val1[i], alone.val1[i]) << indices[k] << " at " << i;
                    EXPECT_EQ(batch[k]->curl[i], alone.curl[i]) << indices[k] << " at " << i;
                }
            }
        }
    }
}

TEST(FormArguments, MarkerWiseConstantShapesetIsRefused)
{
    // Only the reported type differs from an ordinary L2 shape set, so a refusal can come from
    // nothing but that type.
    class MarkerWiseShapeset : public L2ShapesetLegendre
    {
    public:
        SpaceType get_space_type() const override { return VOSMEK_L2_MARKERWISE_CONST_SPACE; }
    };
    MeshSharedPtr mesh = element_mesh(Shape::AffineTriangle);
    MarkerWiseShapeset shapeset;
    PrecalcShapeset pss(&shapeset);
    RefMap rm;
    pss.set_active_element(first_element(mesh));
    rm.set_active_element(first_element(mesh));
    pss.set_active_shape(0);
    Func<double> f;
    try {
        // The element, the map and the active shape are all set by now, which leaves the space
        // type as the only reason to throw.
        init_fn(&f, &pss, &rm, 2);
        ADD_FAILURE();
    } catch (const Vosmek::Exceptions::Exception& e) {
        EXPECT_EQ(e.message(), "Wrong space type - space has to be either H1, Hcurl, Hdiv or L2");
    }
}

TEST(FormArguments, OrderRecords)
{
    struct Case {
        int order, value, derivative;
    };
    // A derivative has one order less than the value but never less than 0: order 3 gives 2, while
    // orders 0 and 1 both give 0.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{3, 3, 2}, Case{7, 7, 6}}) {
        std::unique_ptr<Func<Ord>> f(init_fn_ord(c.order));
        EXPECT_EQ(f->val.get_order(), c.value);
        EXPECT_EQ(f->val0.get_order(), c.value);
        EXPECT_EQ(f->val1.get_order(), c.value);
        EXPECT_EQ(f->dx.get_order(), c.derivative);
        EXPECT_EQ(f->dy.get_order(), c.derivative);
        EXPECT_EQ(f->curl.get_order(), c.derivative);
        EXPECT_EQ(f->div.get_order(), c.derivative);
        EXPECT_EQ(f->reserved.get_order(), 0);
    }
}

TEST(FormArguments, ZeroRecords)
{
    for (int nc : {1, 2}) {
        // The record is allocated by the call, and the unique_ptr takes it over. Its length has to
        // be the number of points of the order 7 rule, not the order itself.
        std::unique_ptr<Func<double>> f(init_zero_fn<double>(VOSMEK_MODE_QUAD, 7, nullptr, nc));
        EXPECT_EQ(f->np, g_quad_2d_std.get_num_points(7, VOSMEK_MODE_QUAD));
        EXPECT_EQ(f->nc, nc);
        for (int i = 0; i < f->np; i++) {
            EXPECT_EQ(f->val[i], 0.0);
            EXPECT_EQ(f->dy[i], 0.0);
            if (nc == 2) {
                EXPECT_EQ(f->div[i], 0.0);
            }
        }
    }
}

class EdgeGeometry : public ::testing::TestWithParam<Shape>
{
};

// Edge weights sum to twice the edge length (the assembly halves edge integrals), and the
// normal is the tangent turned clockwise.
TEST_P(EdgeGeometry, WeightsAndNormals)
{
    MeshSharedPtr mesh = element_mesh(GetParam());
    Element* e = first_element(mesh);
    RefMap rm;
    rm.set_active_element(e);
    for (unsigned int edge = 0; edge < e->nvert; edge++) {
        // The order goes in as a polynomial order and comes back as the number of the edge's
        // quadrature rule. It is therefore declared inside the loop, so that each edge starts
        // again from 8.
        int order = 8;
        Geom<double>* geometry = nullptr;
        double jwt[V2D_MAX_POINTS];
        const int np =
            init_surface_geometry_points(&rm, order, static_cast<int>(edge), 17, geometry, jwt);
        EXPECT_EQ(order, g_quad_2d_std.get_edge_points(edge, 8, e->get_mode()));
        double sum = 0;
        for (int i = 0; i < np; i++) {
            sum += jwt[i];
            EXPECT_NEAR(std::hypot(geometry->tx[i], geometry->ty[i]), 1.0, 1e-14);
            // A tangent of (1, 0) along a bottom edge gives the normal (0, -1), which points out
            // of an element whose vertices run counterclockwise. The comparison is exact because
            // the components are only exchanged and negated.
            EXPECT_EQ(geometry->nx[i], geometry->ty[i]);
            EXPECT_EQ(geometry->ny[i], -geometry->tx[i]);
        }
        // The length of the edge by its chord for straight edges; a curved edge is longer.
        const Node* a = e->vn[edge];
        // next_vert wraps around, so the last edge ends at vertex 0.
        const Node* b = e->vn[e->next_vert(edge)];
        const double chord = std::hypot(b->x - a->x, b->y - a->y);
        // A curved element takes the second branch for all its edges, including straight ones.
        // There the sum equals twice the chord, and the slack of 1e-12 absorbs round-off. As an
        // example of the first branch, the trapezoid's bottom edge of length 2 gives a sum of 4.
        if (e->cm == nullptr)
            EXPECT_NEAR(sum, 2.0 * chord, 1e-12);
        else
            EXPECT_GE(sum, 2.0 * chord - 1e-12);
        EXPECT_EQ(geometry->isurf, static_cast<int>(edge));
        EXPECT_EQ(geometry->edge_marker, 17);
        EXPECT_EQ(geometry->elem_marker, e->marker);
        EXPECT_EQ(geometry->orientation, e->get_edge_orientation(edge));
        // Each pass of the loop gets a new record, so it has to be released here and not after the
        // loop.
        geometry->free();
        delete geometry;
    }
}

INSTANTIATE_TEST_SUITE_P(Elements, EdgeGeometry,
                         ::testing::Values(Shape::AffineTriangle, Shape::Trapezoid,
                                           Shape::CurvedTriangle));

TEST(FormArguments, ArcLengthOfACurvedEdge)
{
    // A quarter of the unit circle as the edge from (1, 0) to (0, 1) of a triangle.
    MeshSharedPtr mesh = Testing::build_mesh({{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}}, {{1, 2, 90.0}});
    Element* e = first_element(mesh);
    RefMap rm;
    rm.set_active_element(e);
    int order = 20;
    Geom<double>* geometry = nullptr;
    double jwt[V2D_MAX_POINTS];
    // Edge 1 runs from vertex 1 to vertex 2, the pair that was given the arc.
    const int np = init_surface_geometry_points(&rm, order, 1, 0, geometry, jwt);
    double sum = 0;
    for (int i = 0; i < np; i++)
        sum += jwt[i];
    // The weights sum to twice the length, so half the sum is compared with the quarter circle's
    // length pi / 2, about 1.5708.
    EXPECT_NEAR(0.5 * sum, std::acos(-1.0) / 2.0, 1e-10);
    geometry->free();
    delete geometry;
}

TEST(FormArguments, VolumeGeometry)
{
    MeshSharedPtr mesh = element_mesh(Shape::Trapezoid);
    Element* e = first_element(mesh);
    RefMap rm;
    rm.set_active_element(e);
    Geom<double>* geometry = nullptr;
    double jwt[V2D_MAX_POINTS];
    const int np = init_geometry_points(&rm, 9, geometry, jwt);
    // Outside an edge integral the record has 4 as its surface index, -1 as its edge marker and no
    // normals, so a volume form must not read nx.
    EXPECT_EQ(geometry->isurf, 4);
    EXPECT_EQ(geometry->edge_marker, -1);
    EXPECT_EQ(geometry->id, e->id);
    EXPECT_EQ(geometry->nx, nullptr);
    // Area of the trapezoid (shoelace) and its first moment in x.
    double area = 0, moment = 0;
    for (int i = 0; i < np; i++) {
        area += jwt[i];
        moment += jwt[i] * geometry->x[i];
    }
    // These repeat the vertices of the trapezoid in element_mesh and have to change together with
    // them.
    const double xs[4] = {0, 2, 1.5, 0.5}, ys[4] = {0, 0, 1, 1.2};
    double shoelace = 0, mx = 0;
    for (int k = 0; k < 4; k++) {
        const int l = (k + 1) % 4;
        // The four cross products are 0, 2, 1.3 and 0, which gives an area of 3.3 / 2 = 1.65.
        // Weighted with the sums of x they add up to 7 + 2.6 = 9.6, so the moment is 9.6 / 6 =
        // 1.6.
        const double cross = xs[k] * ys[l] - xs[l] * ys[k];
        shoelace += cross;
        mx += (xs[k] + xs[l]) * cross;
    }
    EXPECT_NEAR(area, shoelace / 2, 1e-13);
    EXPECT_NEAR(moment, mx / 6, 1e-13);
    geometry->free();
    delete geometry;

    // The overload for several maps has to pass over null entries and use the one that is set. It
    // also allocates the weights, which the caller releases with delete[].
    RefMap* maps[3] = {nullptr, &rm, nullptr};
    double* weights = nullptr;
    EXPECT_EQ(init_geometry_points(maps, 3, 9, geometry, weights), np);
    EXPECT_EQ(weights[0], jwt[0]);
    delete[] weights;
    geometry->free();
    delete geometry;
}

/// Writes the number of points it was asked for into every value.
class PointCounter : public UExtFunction<double>
{
public:
    void value(int n, Func<double>**, Func<double>**, Func<double>* result,
               Geom<double>*) const override
    {
        // Neither the function arrays nor the geometry is read, so the test can pass nullptr for
        // them.
        for (int i = 0; i < n; i++)
            result->val[i] = n;
    }
    void ord(Func<Ord>**, Func<Ord>**, Func<Ord>* result) const override { result->val = 0; }
};

TEST(FormArguments, FunctionsThatAreMissingAreRefused)
{
    Func<double> f;
    try {
        // The cast selects the overload; a plain nullptr would not say which kind of function is
        // missing.
        init_fn<double>(&f, static_cast<MeshFunction<double>*>(nullptr), 3);
        ADD_FAILURE();
    } catch (const Vosmek::Exceptions::Exception& e) {
        EXPECT_EQ(e.message(), "nullptr MeshFunction in Func<Scalar>*::init_fn()");
    }
    try {
        init_fn<double>(&f, static_cast<UExtFunction<double>*>(nullptr), nullptr, nullptr, 3,
                        nullptr, VOSMEK_MODE_TRIANGLE);
        ADD_FAILURE();
    } catch (const Vosmek::Exceptions::Exception& e) {
        EXPECT_EQ(e.message(), "nullptr UExtFunction in Func<Scalar>*::init_fn()");
    }

    PointCounter counter;
    // The record refused twice above is filled now. Its first value equals np only if value() was
    // called with the full number of points.
    init_fn<double>(&f, &counter, nullptr, nullptr, 6, nullptr, VOSMEK_MODE_QUAD);
    EXPECT_EQ(f.np, g_quad_2d_std.get_num_points(6, VOSMEK_MODE_QUAD));
    EXPECT_EQ(f.val[0], f.np);
}

} // namespace

// All pairs at once give each entry what one pair's loop over the points gives: bit for bit in
// small blocks, on full and partial tiles, up to round-off of the summed terms in large blocks
// (high orders), in the full block and in the upper triangle. The lowest orders' square blocks
// are summed several points at a time, the last points in a shorter step, and read the
// derivatives once when both sides hold the same functions; with fewer points than one step
// (the one-point rule of linear triangles) they are summed point by point.
TEST(FormArguments, GradientProductsOfAllPairsMatchThePairs)
{
    // Where upper or same is set, nu equals nv: a triangle needs a square block, and same passes
    // the basis functions as the test functions.
    const struct {
        int nu, nv;
        bool upper;
        bool same; // the test functions are the basis functions
        bool bit_for_bit;
    } cases[] = {
        {1, 1, false, false, true},   {3, 3, true, false, true},    {3, 3, true, true, true},
        {3, 3, false, false, true},   {3, 3, false, true, true},    {4, 4, true, true, true},
        {4, 4, false, false, true},   {4, 8, false, false, true},   {9, 6, false, false, true},
        {11, 11, true, false, true},  {36, 36, true, false, false}, {36, 36, true, true, false},
        {25, 49, false, false, false}};
    // Point counts, and whether one weight is negative, as some rules have (without, the upper
    // triangle of a large block of one set of functions is a symmetric product).
    const std::pair<int, bool> point_sets[] = {{1, true},  {2, true},  {3, true}, {4, true},
                                               {5, true},  {6, true},  {7, true}, {12, true},
                                               {4, false}, {12, false}};
    for (const auto& points : point_sets) {
        const int n = points.first;
        const bool negative_weight = points.second;
        std::vector<double> wt(n);
        // With the flag set, the weight at k = 3 is 0.3 + 0.3 - 0.9 = -0.3. Sets of fewer than
        // four points have only positive weights.
        for (int k = 0; k < n; k++)
            wt[k] = 0.3 + 0.1 * k - (negative_weight && k == 3 ? 0.9 : 0.0);
        // The values depend only on the seed and the indices, so two calls with the same seed give
        // equal functions in separate objects.
        auto functions = [&](int count, double seed) {
            std::vector<std::unique_ptr<Func<double>>> owned;
            for (int f = 0; f < count; f++) {
                owned.push_back(std::make_unique<Func<double>>(n, 1));
                for (int k = 0; k < n; k++) {
                    owned.back()->dx[k] = std::sin(seed * (f + 1) + 0.7 * k);
                    owned.back()->dy[k] = std::cos(seed * (f + 2) - 0.3 * k) / 3.0;
                }
            }
            return owned;
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.nu << " x " << c.nv << (c.upper ? " upper" : "")
                                            << (c.same ? " same" : "") << " at " << n << " points");
            auto u_owned = functions(c.nu, 1.3);
            // An upper triangle stands for the whole block only if the block is symmetric, so the
            // test functions get the seed of the basis functions. Without same they are still
            // other objects, which covers equal values behind different pointers.
            auto v_owned = c.upper ? functions(c.nu, 1.3) : functions(c.nv, 0.4);
            std::vector<Func<double>*> u, v;
            for (auto& f : u_owned)
                u.push_back(f.get());
            for (auto& f : v_owned)
                v.push_back(f.get());
            Func<double>* const* test = c.same ? u.data() : v.data();
            // Filling the block with -1 makes an entry that was never written stand out, where a
            // zero might look like a sum.
            std::vector<double> block(std::size_t(c.nu) * c.nv, -1.0), scratch;
            gradient_products(n, wt.data(), c.nu, u.data(), c.nv, test, c.upper, block.data(),
                              scratch);
            // Rows belong to test functions and columns to basis functions: in the block of 4 by
            // 8, row 7 and column 3 are entry 7 * 4 + 3 = 31, the last one. For an upper block the
            // entries below the diagonal are not examined.
            for (int r = 0; r < c.nv; r++)
                for (int col = c.upper ? r : 0; col < c.nu; col++) {
                    double sum = 0, magnitude = 0;
                    for (int k = 0; k < n; k++) {
                        // The grouping and the order of summation matter for the exact comparison,
                        // since another arrangement of the same terms can round differently.
                        const double term = wt[k] * (u[col]->dx[k] * test[r]->dx[k] +
                                                     u[col]->dy[k] * test[r]->dy[k]);
                        sum += term;
                        magnitude += std::fabs(term);
                    }
                    const double entry = block[std::size_t(r) * c.nu + col];
                    if (c.bit_for_bit) {
                        EXPECT_EQ(entry, sum) << r << ", " << col;
                    } else {
                        // The tolerance scales with the sum of the absolute terms and not with the
                        // result. Terms of opposite sign can cancel to almost zero while their
                        // round-off remains.
                        EXPECT_NEAR(entry, sum, 1e-14 * magnitude) << r << ", " << col;
                    }
                }
        }
    }
}
