// Filters: the magnitude of (x, y) at quadrature points on one mesh and on two differently
// refined meshes (union mesh), on sub-elements and at single points; one vector source listed
// twice; the limits and refusals; independent clones.

#include "exception_message.h"
#include "function/constant_solution.h"
#include "function/constant_solution_vector.h"
#include "function/mag_filter.h"
#include "function/solution.h"
#include "function_test_helpers.h"
#include "mesh_builder.h"
#include "space/space_h1.h"
#include "weakform/func.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace Vosmek::Vosmek2D;
using namespace Vosmek::Vosmek2D::FunctionTesting;
using Vosmek::Vosmek2D::Testing::build_mesh;

namespace
{

using Vosmek::Vosmek2D::Testing::message_of;

/// [0, 2] x [0, 1] as two squares.
MeshSharedPtr two_squares()
{
    // The first square is the left one, and the second shares its edge x = 1 through vertices 1
    // and 4. The tests rely on this order: element 0 covers x from 0 to 1, element 1 covers x from
    // 1 to 2.
    return build_mesh({{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}},
                      {{0, 1, 4, 3}, {1, 2, 5, 4}});
}

/// The linear function f as an H1 solution of order 1 on the mesh.
std::shared_ptr<Solution<double>> linear(const MeshSharedPtr& mesh,
                                         const std::function<double(double, double)>& f)
{
    auto space = std::make_shared<H1Space<double>>(mesh, nullptr, 1);
    // Without boundary conditions the order 1 space contains every linear function on these
    // squares, so the interpolation reproduces f up to round-off. The tolerances of 1e-12 further
    // down depend on that.
    const auto dofs = interpolating_dofs(
        *space, [&](const SamplePoint& s) { return f(s.x, s.y); }, 17);
    auto sln = std::make_shared<Solution<double>>();
    sln->set_coeff_vector(space, dofs.data(), true, 0);
    return sln;
}

/// Compares the filter's values with sqrt(x^2 + y^2) at the points of `order` on every element
/// of its mesh, and on one son of each.
void expect_magnitude_everywhere(MagFilter<double>& filter, int order)
{
    int checked = 0;
    for (Element* e : active_elements(filter.get_mesh())) {
        // Son -1 stands for the whole element, 0 and 2 for two of its sub-elements. The element is
        // set anew before each push, so that son 2 is not taken inside son 0.
        for (int son : {-1, 0, 2}) {
            filter.set_active_element(e);
            if (son >= 0)
                filter.push_transform(son);
            filter.set_quad_order(order, V2D_VAL_0);
            // The points come from the filter's own reference map after the push, so they belong
            // to the same sub-element as the values.
            const double* x = filter.get_refmap()->get_phys_x(order);
            const double* y = filter.get_refmap()->get_phys_y(order);
            const double* v = filter.get_values(0, 0);
            for (int i = 0; i < g_quad_2d_std.get_num_points(order, e->get_mode()); ++i, ++checked)
                EXPECT_NEAR(v[i], std::hypot(x[i], y[i]), 1e-12)
                    << "element " << e->id << " son " << son;
        }
    }
    // Guards against a pass in which no element was active and nothing was compared.
    EXPECT_GT(checked, 0);
}

TEST(MagFilter, MagnitudeOnOneMesh)
{
    const MeshSharedPtr mesh = two_squares();
    MagFilter<double> filter({linear(mesh, [](double x, double) { return x; }),
                              linear(mesh, [](double, double y) { return y; })});
    EXPECT_FALSE(filter.get_uses_union_mesh());
    EXPECT_EQ(filter.get_mesh(), mesh);
    EXPECT_EQ(filter.get_num_components(), 1);
    expect_magnitude_everywhere(filter, 5);

    filter.set_active_element(mesh->get_element(0));
    // The filter reports order 20 although both sources are of order 1: the square root in the
    // magnitude is not a polynomial.
    EXPECT_EQ(filter.get_fn_order(), 20);
    EXPECT_EQ(filter.get_source(0)->get_active_element(), mesh->get_element(0));
    EXPECT_EQ(filter.get_source(1)->get_active_element(), mesh->get_element(0));

    // The point lies in the second square while the first is active, so the lookup has to find the
    // element itself. A point outside the mesh gives nullptr.
    const auto f = filter.get_pt_value(1.5, 0.75);
    ASSERT_NE(f, nullptr);
    EXPECT_NEAR(f->val[0], std::hypot(1.5, 0.75), 1e-12);
    EXPECT_EQ(filter.get_pt_value(3.0, 3.0), nullptr);
}

TEST(MagFilter, MagnitudeOnTwoDifferentlyRefinedMeshes)
{
    const MeshSharedPtr a = two_squares();
    const MeshSharedPtr b = two_squares();
    // Mesh a splits only the left square, then one of its sons, which exist only after the first
    // call. Mesh b splits both squares, with other refinement types. Neither mesh is therefore a
    // refinement of the other, and the union has to differ from both.
    a->refine_element_id(0, 0);
    a->refine_element_id(a->get_element(0)->sons[2]->id, 0);
    b->refine_element_id(1, 1);
    b->refine_element_id(0, 2);
    MagFilter<double> filter({linear(a, [](double x, double) { return x; }),
                              linear(b, [](double, double y) { return y; })});
    EXPECT_TRUE(filter.get_uses_union_mesh());
    EXPECT_NE(filter.get_mesh(), a);
    EXPECT_NE(filter.get_mesh(), b);
    // An element of the union can be a part of a larger source element. A source left on the wrong
    // part would give x or y of other points and miss the expected magnitude.
    expect_magnitude_everywhere(filter, 4);
}

TEST(MagFilter, OneVectorSourceListedTwice)
{
    const MeshSharedPtr mesh = two_squares();
    auto v = std::make_shared<ConstantSolutionVector<double>>(mesh, 3.0, 4.0);
    // The items pick a different component from the same object: sqrt(3^2 + 4^2) = 5. Reading the
    // first component twice would give about 4.24.
    MagFilter<double> filter({v, v}, {V2D_VAL_0, V2D_VAL_1});
    EXPECT_EQ(filter.get_num_components(), 1);
    filter.set_active_element(mesh->get_element(1));
    filter.set_quad_order(3, V2D_VAL_0);
    EXPECT_NEAR(filter.get_values(0, 0)[0], 5.0, 1e-14);
    // The values are valid for the readers that check it, as a solution's are.
    EXPECT_NEAR(filter.get_fn_values()[0], 5.0, 1e-14);

    // Both kinds in one item on a vector source make a two-component filter.
    MagFilter<double> two({v});
    // Each component is the magnitude over the list of sources, here a single one, so the results
    // are |3| and |4| and not 5.
    EXPECT_EQ(two.get_num_components(), 2);
    EXPECT_EQ(two.get_items()[0], V2D_VAL_0 | V2D_VAL_1);
    two.set_active_element(mesh->get_element(1));
    two.set_quad_order(3, V2D_VAL_0 | V2D_VAL_1);
    EXPECT_NEAR(two.get_values(0, 0)[0], 3.0, 1e-14);
    EXPECT_NEAR(two.get_values(1, 0)[0], 4.0, 1e-14);
}

TEST(Filter, LimitsAndRefusals)
{
    const MeshSharedPtr mesh = two_squares();
    auto c = std::make_shared<ConstantSolution<double>>(mesh, 1.0);
    std::vector<MeshFunctionSharedPtr<double>> ten(10, c);
    // Ten sources are still accepted; one more is refused below.
    MagFilter<double> filter(ten);
    EXPECT_EQ(filter.get_items()[9], V2D_VAL_0); // 65 reduced for a scalar source

    std::vector<MeshFunctionSharedPtr<double>> eleven(11, c);
    // The braces matter: with parentheses the statement would declare a new variable named eleven.
    // If nothing is thrown, message_of returns an empty text and the comparison fails.
    EXPECT_EQ(message_of([&] { MagFilter<double>{eleven}; }),
              "Attempt to create an instance of Filter with more than 10 MeshFunctions.");
    EXPECT_EQ(message_of([&] {
                  MagFilter<double>({c, c, c}, {1, 1});
              }),
              "Attempt to create an instance of SimpleFilter with different supplied number of "
              "MeshFunctions than the number of types of data used from them.");
    EXPECT_EQ(message_of([&] { MagFilter<double>({std::make_shared<Solution<double>>()}); }),
              "this->meshes[0] is nullptr in Filter<Scalar>::init().");

    filter.set_active_element(mesh->get_element(0));
    // Construction succeeds here and in the next case; the refusal comes only when values are
    // requested. An item of 0 selects no kind of value, and the message counts items from one.
    EXPECT_EQ(message_of([&] { filter.set_quad_order(2, V2D_DX_0); }),
              "SimpleFilter not defined for derivatives.");
    MagFilter<double> bad({c, c}, {V2D_VAL_0, 0});
    bad.set_active_element(mesh->get_element(0));
    EXPECT_EQ(message_of([&] { bad.set_quad_order(2, V2D_VAL_0); }),
              "Value of 'item2' is incorrect in filter definition.");
}

TEST(MagFilter, CloneMovesOnlyItsOwnSources)
{
    const MeshSharedPtr mesh = two_squares();
    MagFilter<double> filter({linear(mesh, [](double x, double) { return x; }),
                              linear(mesh, [](double, double y) { return y; })});
    filter.set_active_element(mesh->get_element(0));
    std::unique_ptr<MeshFunction<double>> clone = filter.clone();
    // If the clone shared its sources with the original, this call would drag them to element 1
    // and the check on the original's first source would fail.
    clone->set_active_element(mesh->get_element(1));
    clone->set_quad_order(3, V2D_VAL_0);
    EXPECT_EQ(filter.get_source(0)->get_active_element(), mesh->get_element(0));
    const double* x = clone->get_refmap()->get_phys_x(3);
    const double* y = clone->get_refmap()->get_phys_y(3);
    EXPECT_NEAR(clone->get_values(0, 0)[0], std::hypot(x[0], y[0]), 1e-12);
}

} // namespace
