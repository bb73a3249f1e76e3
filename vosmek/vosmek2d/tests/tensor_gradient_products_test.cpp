#include "assembly_test_support.h"
#include "boundary_conditions/default_essential_bc_const.h"
#include "boundary_conditions/essential_bcs.h"
#include "common/algebra/csc_matrix.h"
#include "common/algebra/simple_vector.h"
#include "discrete_problem/discrete_problem.h"
#include "mesh/mesh.h"
#include "quadrature/quad.h"
#include "shapeset/shapeset_h1.h"
#include "shapeset/tensor_factors.h"
#include "space/space_h1.h"
#include "thread_count.h"
#include "weakform/weakform.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace Vosmek::Vosmek2D;
using namespace Vosmek::Vosmek2D::AssemblyTesting;
using Vosmek::Algebra::CSCMatrix;
using Vosmek::Algebra::SimpleVector;

namespace
{

/// The Lobatto function l_k or its derivative at t, from the Legendre recurrence: l_0 = (1 - t)/2,
/// l_1 = (1 + t)/2, l_k = (P_k - P_(k-2)) / sqrt(2 (2k - 1)), l_k' = sqrt((2k - 1)/2) P_(k-1).
double lobatto(int k, double t, bool derivative)
{
    if (k < 2)
        return derivative ? (k == 0 ? -0.5 : 0.5) : (k == 0 ? 0.5 * (1 - t) : 0.5 * (1 + t));
    std::vector<double> p(k + 1);
    p[0] = 1.0;
    p[1] = t;
    for (int n = 1; n < k; n++)
        p[n + 1] = ((2 * n + 1) * t * p[n] - n * p[n - 1]) / (n + 1);
    if (derivative)
        return std::sqrt((2 * k - 1) / 2.0) * p[k - 1];
    return (p[k] - p[k - 2]) / std::sqrt(2.0 * (2 * k - 1));
}

/// X(x) Y(y) of the factors, or a partial derivative of it.
double factors_value(const TensorFactors& f, double x, double y, bool dx, bool dy)
{
    double fx = 0.0, fy = 0.0;
    for (int t = 0; t < f.x_count; t++)
        fx += f.x_coef[t] * lobatto(f.x_index[t], x, dx);
    for (int t = 0; t < f.y_count; t++)
        fy += f.y_coef[t] * lobatto(f.y_index[t], y, dy);
    return fx * fy;
}

} // namespace

// The tables are the integrals of the Lobatto functions as a Gauss rule of degree 21 sums them
// (exact for these polynomials of degree 20 at most), and the derivatives of l_2 .. l_10 are
// orthonormal to the last bit.
TEST(LobattoProducts, AreTheIntegralsOfTheLobattoFunctions)
{
    const LobattoProducts& products = lobatto_products();
    const int order = 2 * lobatto_max_index + 1;
    const double2* points = g_quad_1d_std.get_points(order);
    const int n = g_quad_1d_std.get_num_points(order);
    for (int i = 0; i <= lobatto_max_index; i++)
        for (int k = 0; k <= lobatto_max_index; k++) {
            double values = 0.0, derivatives = 0.0;
            for (int q = 0; q < n; q++) {
                const double t = points[q][0], w = points[q][1];
                values += w * lobatto(i, t, false) * lobatto(k, t, false);
                derivatives += w * lobatto(i, t, true) * lobatto(k, t, true);
            }
            EXPECT_NEAR(products.values[i][k], values, 1e-15) << i << ", " << k;
            EXPECT_NEAR(products.derivatives[i][k], derivatives, 1e-15) << i << ", " << k;
            if (i >= 2 && k >= 2) {
                EXPECT_EQ(products.derivatives[i][k], i == k ? 1.0 : 0.0) << i << ", " << k;
            }
            const bool listed = (products.pattern[i] >> k & 1u) != 0;
            EXPECT_EQ((products.value_pattern[i] >> k & 1u) != 0, products.values[i][k] != 0.0);
            EXPECT_EQ((products.derivative_pattern[i] >> k & 1u) != 0,
                      products.derivatives[i][k] != 0.0);
            EXPECT_EQ(listed, products.values[i][k] != 0.0 || products.derivatives[i][k] != 0.0)
                << i << ", " << k;
        }
}

// Every quadrilateral function, and every constrained edge function (halves and quarters of each
// edge, both orientations, orders 2 to 10), is the product its factors describe, with its
// derivatives; triangles have no factors.
TEST(TensorFactors, DescribeTheQuadrilateralShapeFunctions)
{
    H1ShapesetJacobi shapeset;
    std::vector<int> indices;
    for (int index = 0; index <= shapeset.get_max_index(VOSMEK_MODE_QUAD); index++)
        indices.push_back(index);
    for (int edge = 0; edge < 4; edge++)
        for (int order = 2; order <= 10; order++)
            for (int orientation = 0; orientation < 2; orientation++)
                for (int part = 0; part < 6; part++)
                    indices.push_back(
                        Shapeset::get_constrained_edge_index(edge, order, orientation, part));
    const double points[][2] = {{-0.9, -0.7}, {0.3, -1.0}, {1.0, 0.45}, {-0.2, 0.8}, {0.6, 0.1}};
    for (int index : indices) {
        TensorFactors f;
        ASSERT_TRUE(shapeset.get_tensor_factors(index, VOSMEK_MODE_QUAD, f)) << index;
        for (const auto& p : points) {
            const double x = p[0], y = p[1];
            EXPECT_NEAR(factors_value(f, x, y, false, false),
                        shapeset.get_fn_value(index, x, y, 0, VOSMEK_MODE_QUAD), 1e-13)
                << index;
            EXPECT_NEAR(factors_value(f, x, y, true, false),
                        shapeset.get_dx_value(index, x, y, 0, VOSMEK_MODE_QUAD), 1e-12)
                << index;
            EXPECT_NEAR(factors_value(f, x, y, false, true),
                        shapeset.get_dy_value(index, x, y, 0, VOSMEK_MODE_QUAD), 1e-12)
                << index;
        }
    }
    TensorFactors f;
    EXPECT_FALSE(shapeset.get_tensor_factors(5, VOSMEK_MODE_TRIANGLE, f));
}

namespace
{

/// The Laplacian of the assembly tests, declared a constant gradient product or not, counting
/// the calls that evaluate it at the points.
class CountedLaplaceForm : public LaplaceForm
{
public:
    CountedLaplaceForm(unsigned int i, unsigned int j, int sym, double coefficient, bool declared,
                       std::atomic<int>* calls)
        : LaplaceForm(i, j, sym, coefficient), calls(calls)
    {
        if (declared)
            this->gradient_product_coefficient = coefficient;
    }
    double value(int n, double* wt, Func<double>** u_ext, Func<double>* u, Func<double>* v,
                 Geom<double>* e, Func<double>** ext) const override
    {
        ++*calls;
        return LaplaceForm::value(n, wt, u_ext, u, v, e, ext);
    }
    bool values(int n, double* wt, Func<double>** u_ext, int nu, Func<double>** u, int nv,
                Func<double>** v, Geom<double>* e, Func<double>** ext, bool upper,
                double* block) const override
    {
        ++*calls;
        return LaplaceForm::values(n, wt, u_ext, nu, u, nv, v, e, ext, upper, block);
    }
    CountedLaplaceForm* clone() const override { return new CountedLaplaceForm(*this); }

private:
    std::atomic<int>* calls;
};

enum class Shape {
    /// Rectangles of three widths and two heights, one of them listed from another corner (its
    /// reference x axis along y).
    rectangles,
    /// The same with one vertex moved: two elements are trapezoids.
    trapezoids,
};

struct RoadCase {
    std::string name;
    Shape shape;
    /// Orders (h, v) of element id k: 1 + (k * 3) % max_order and 1 + (k * 5 + 2) % max_order,
    /// or max_order in both directions.
    int max_order;
    bool anisotropic;
    /// Splits element 0 into four and its son at the bottom right again: halves and quarters of
    /// edges hang.
    bool hanging_nodes;
    /// A mass form and a source beside the Laplacian: the points are evaluated all the same.
    bool other_forms;
    /// A second field of one order more, coupled to the first by an unsymmetric Laplacian.
    bool two_fields;
    bool condensed;
    int threads = 1;
};

void PrintTo(const RoadCase& c, std::ostream* out)
{
    *out << c.name;
}

/// The matrix and right-hand side of a problem on the rectangles, with the Laplacians declared or
/// not, and the number of their evaluations at points.
struct Assembled {
    std::map<std::pair<int, int>, double> matrix;
    std::vector<double> rhs;
    int laplacian_calls = 0;
};

Assembled assemble(const RoadCase& c, bool declared)
{
    const double xs[] = {0.0, 2.0, 2.5, 4.0};
    const double ys[] = {0.0, 0.75, 1.0};
    std::vector<std::array<double, 2>> vertices;
    for (double y : ys)
        for (double x : xs)
            vertices.push_back({x, y});
    if (c.shape == Shape::trapezoids)
        vertices[10] = {2.8, 1.0};
    auto id = [](int i, int j) { return j * 4 + i; };
    std::vector<std::vector<int>> elements;
    for (int j = 0; j < 2; j++)
        for (int i = 0; i < 3; i++)
            elements.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)});
    std::rotate(elements[4].begin(), elements[4].begin() + 1, elements[4].end());
    std::vector<std::pair<std::array<int, 2>, std::string>> sides;
    for (int i = 0; i < 3; i++)
        sides.push_back({{id(i, 0), id(i + 1, 0)}, "bottom"});
    for (int j = 0; j < 2; j++)
        sides.push_back({{id(0, j), id(0, j + 1)}, "left"});
    MeshSharedPtr mesh = Testing::build_mesh(vertices, elements, {}, sides,
                                             std::vector<std::string>(elements.size(), "area"));
    if (c.hanging_nodes) {
        mesh->refine_element_id(0, 0);
        mesh->refine_element_id(7, 0);
    }

    DefaultEssentialBCConst<double> left("left", 0.5);
    DefaultEssentialBCConst<double> bottom("bottom", -1.25);
    EssentialBCs bcs({&left, &bottom});
    Vosmek::vector<SpaceSharedPtr<double>> spaces;
    const int fields = c.two_fields ? 2 : 1;
    for (int k = 0; k < fields; k++) {
        auto space = std::make_shared<H1Space<double>>(mesh, &bcs, 1);
        for (int e = 0; e <= mesh->get_max_element_id(); e++) {
            const Element* element = mesh->get_element_fast(e);
            if (element == nullptr || !element->used || !element->active)
                continue;
            const int h = c.anisotropic ? 1 + (e * 3) % c.max_order : c.max_order;
            const int v = c.anisotropic ? 1 + (e * 5 + 2) % c.max_order : c.max_order;
            space->set_element_order(e, std::min(h + k, 10), std::min(v + k, 10));
        }
        spaces.push_back(space);
    }
    Space<double>::assign_dofs(spaces);

    std::atomic<int> calls{0};
    WeakForm<double> wf(fields);
    for (int k = 0; k < fields; k++) {
        wf.add_matrix_form(new CountedLaplaceForm(k, k, SYM, 1.0 + 1.5 * k, declared, &calls));
        if (c.other_forms) {
            wf.add_matrix_form(new MassForm(k, k, SYM));
            wf.add_vector_form(new SourceForm(
                k, [](double x, double y) { return x * y + 1.0; }, 2));
        }
    }
    if (c.two_fields)
        wf.add_matrix_form(new CountedLaplaceForm(0, 1, NONSYM, -0.75, declared, &calls));

    Testing::ScopedThreadCount count(c.threads);
    DiscreteProblem<double> dp;
    dp.set_spaces(spaces);
    dp.set_weak_formulation(&wf);
    dp.set_linear(true, true);
    dp.set_static_condensation(c.condensed);
    CSCMatrix<double> matrix;
    SimpleVector<double> rhs;
    dp.assemble(nullptr, &matrix, &rhs);
    Assembled result;
    result.matrix = entries(matrix);
    for (unsigned int k = 0; k < rhs.get_size(); k++)
        result.rhs.push_back(rhs.get(k));
    result.laplacian_calls = calls;
    return result;
}

class TensorRoad : public ::testing::TestWithParam<RoadCase>
{
};

// A Laplacian declared a constant gradient product has, on rectangles, its blocks from the
// one-dimensional tables: the matrix and the right-hand side (with the Dirichlet lift) are the
// quadrature's to round-off, and the form is evaluated at points only on the elements that are
// not rectangles.
TEST_P(TensorRoad, AssemblesTheQuadratureSystem)
{
    const RoadCase& c = GetParam();
    const Assembled quadrature = assemble(c, false);
    const Assembled tensor = assemble(c, true);
    EXPECT_GT(quadrature.laplacian_calls, 0);
    if (c.shape == Shape::rectangles)
        EXPECT_EQ(tensor.laplacian_calls, 0);
    else
        EXPECT_GT(tensor.laplacian_calls, 0);

    double scale = 0.0;
    for (const auto& [position, value] : quadrature.matrix)
        scale = std::max(scale, std::fabs(value));
    const double tolerance = 1e-13 * scale;
    ASSERT_EQ(tensor.matrix.size(), quadrature.matrix.size());
    for (const auto& [position, value] : quadrature.matrix) {
        const auto found = tensor.matrix.find(position);
        ASSERT_NE(found, tensor.matrix.end()) << position.first << ", " << position.second;
        EXPECT_NEAR(found->second, value, tolerance) << position.first << ", " << position.second;
    }
    ASSERT_EQ(tensor.rhs.size(), quadrature.rhs.size());
    for (std::size_t k = 0; k < quadrature.rhs.size(); k++)
        EXPECT_NEAR(tensor.rhs[k], quadrature.rhs[k], tolerance) << "row " << k;
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, TensorRoad,
    ::testing::Values(
        RoadCase{"BilinearRectangles", Shape::rectangles, 1, false, false, false, false, false},
        RoadCase{"Order5WithHangingNodes", Shape::rectangles, 5, false, true, false, false, false},
        RoadCase{"AnisotropicOrdersUpTo10WithHangingNodes", Shape::rectangles, 10, true, true,
                 false, false, false},
        RoadCase{"CondensedOrder8WithHangingNodes", Shape::rectangles, 8, false, true, false, false,
                 true},
        RoadCase{"BesideAMassFormAndASource", Shape::rectangles, 4, true, true, true, false, true},
        RoadCase{"TwoCoupledFieldsOnFourThreads", Shape::rectangles, 6, true, true, false, true,
                 true, 4},
        RoadCase{"TrapezoidsTakeTheQuadrature", Shape::trapezoids, 7, true, true, false, false,
                 true}),
    [](const ::testing::TestParamInfo<RoadCase>& info) { return info.param.name; });

} // namespace
