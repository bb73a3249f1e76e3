// The mesh-function base: element selection, the reference map following the function, the
// state check and the approximate extremes over the edge midpoints.

#include "formula_solution.h"
#include "function/solution.h"
#include "mesh_builder.h"
#include "views/linearizer_point_set.h"

#include <gtest/gtest.h>
#include <memory>

using namespace Vosmek::Vosmek2D;
using Vosmek::Vosmek2D::Testing::build_mesh;

namespace
{

/// a + b x y.
Testing::GradientFormula<2> bilinear(MeshSharedPtr mesh, double a, double b)
{
    return Testing::GradientFormula<2>(
        std::move(mesh), [a, b](double x, double y, double& value, double& dx, double& dy) {
            value = a + b * x * y;
            // The exact derivatives of a + b x y are b y and b x, so the derivative cases below
            // can be checked by hand.
            dx = b * y;
            dy = b * x;
        });
}

MeshSharedPtr unit_square()
{
    return build_mesh({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2, 3}});
}

// One table row: the two coefficients, the item asked for, and the extremes expected of it over
// the four midpoints.
struct ExtremeCase {
    double a, b;
    int item;
    double max, min;
};

class ApproximateExtremes : public ::testing::TestWithParam<ExtremeCase>
{
};

// Edge midpoints of the unit square: (0.5, 0), (1, 0.5), (0.5, 1), (0, 0.5); the corner (1, 1)
// is never looked at.
TEST_P(ApproximateExtremes, OverEdgeMidpoints)
{
    const ExtremeCase c = GetParam();
    const MeshSharedPtr mesh = unit_square();
    auto f = bilinear(mesh, c.a, c.b);
    f.set_quad_2d(&g_quad_2d_std);
    EXPECT_NEAR(f.get_approx_max_value(c.item), c.max, 1e-14);
    EXPECT_NEAR(f.get_approx_min_value(c.item), c.min, 1e-14);
    // Both searches must leave the quadrature chosen above in place.
    EXPECT_EQ(f.get_quad_2d(), &g_quad_2d_std);
}

// With a = b = -1 the value -1 - x y gives -1, -1.5, -1.5, -1 at the midpoints, while the corner
// would give -2. The x derivative of x y is y, so 0, 0.5, 1, 0.5; the y derivative of 2 x y is 2
// x, so 1, 2, 1, 0.
INSTANTIATE_TEST_SUITE_P(Functions, ApproximateExtremes,
                         ::testing::Values(ExtremeCase{0, 1, V2D_VAL_0, 0.5, 0.0},
                                           ExtremeCase{-1, -1, V2D_VAL_0, -1.0, -1.5},
                                           ExtremeCase{0, 1, V2D_DX_0, 1.0, 0.0},
                                           ExtremeCase{0, 2, V2D_DY_0, 2.0, 0.0}));

TEST(MeshFunction, ElementSelection)
{
    const MeshSharedPtr mesh = unit_square();
    auto f = bilinear(mesh, 0, 1);
    // Without an element, null changes nothing.
    EXPECT_NO_THROW(f.set_active_element(nullptr));
    EXPECT_EQ(f.get_active_element(), nullptr);

    Element* e = mesh->get_element(0);
    f.set_active_element(e);
    EXPECT_EQ(f.get_mode(), 1);
    // Null is accepted while no element is selected; once one is, it throws.
    EXPECT_THROW(f.set_active_element(nullptr), Vosmek::Exceptions::NullException);

    f.push_transform(3);
    // The reference map must follow the function's element and transform, or values and geometry
    // would belong to different places.
    EXPECT_EQ(f.get_refmap()->get_transform(), f.get_transform());
    EXPECT_EQ(f.get_refmap()->get_active_element(), e);

    // Refining makes e an inactive parent, so the pointer accepted above is now refused.
    mesh->refine_element_id(0, 0);
    try {
        f.set_active_element(e);
        FAIL();
    } catch (const Vosmek::Exceptions::Exception& ex) {
        EXPECT_EQ(ex.message(), "Cannot select inactive element. Wrong mesh?");
    }
    EXPECT_THROW(f.set_quad_2d(nullptr), Vosmek::Exceptions::NullException);
}

TEST(MeshFunction, StateCheck)
{
    Solution<double> without_mesh;
    without_mesh.set_type(COMPUTED);
    // The reason is printed to stdout, so the capture has to start before the check; the qualified
    // call below picks the base class version.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(without_mesh.MeshFunction<double>::isOkay());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("nullptr"), std::string::npos);
    EXPECT_THROW(without_mesh.get_approx_max_value(), Vosmek::Exceptions::Exception);

    auto f = bilinear(unit_square(), 0, 1);
    EXPECT_TRUE(f.isOkay());
}

} // namespace
