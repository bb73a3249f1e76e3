// Projections reproduce functions of the space, in every norm the space type allows.

#include "common/exceptions.h"
#include "function/exact_solution_scalar.h"
#include "function/solution.h"
#include "mesh_builder.h"
#include "solver/ogprojection.h"
#include "space/space_h1.h"
#include "space/space_l2.h"
#include "weakform/func.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Vosmek::Vosmek2D;

namespace
{

/// x^2 y - y: of order 3 in x and y.
class Cubic : public ExactSolutionScalar<double>
{
public:
    explicit Cubic(MeshSharedPtr mesh) : ExactSolutionScalar<double>(std::move(mesh)) {}
    double value(double x, double y) const override { return x * x * y - y; }
    void derivatives(double x, double y, double& dx, double& dy) const override
    {
        dx = 2 * x * y;
        dy = x * x - 1;
    }
    Vosmek::Ord ord(double, double) const override { return Vosmek::Ord(3); }
    std::unique_ptr<MeshFunction<double>> clone() const override
    {
        return std::make_unique<Cubic>(this->mesh);
    }
};

MeshSharedPtr two_elements()
{
    return Testing::build_mesh({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}},
                               {{0, 1, 4, 5}, {1, 2, 3}, {1, 3, 4}});
}

} // namespace

class Projection : public ::testing::TestWithParam<NormType>
{
};

TEST_P(Projection, ReproducesAFunctionOfTheSpace)
{
    auto mesh = two_elements();
    auto space = std::make_shared<H1Space<double>>(mesh, nullptr, 3);
    MeshFunctionSharedPtr<double> source = std::make_shared<Cubic>(mesh);
    auto target = std::make_shared<Solution<double>>(mesh);
    OGProjection<double>::project_global(space, source, target, GetParam());
    for (double x : {0.1, 0.7, 1.3, 1.9})
        for (double y : {0.05, 0.5, 0.95}) {
            auto value = target->get_pt_value(x, y);
            if (value == nullptr)
                continue; // outside the triangles
            EXPECT_NEAR(value->val[0], x * x * y - y, 1e-10) << x << " " << y;
        }
}

// Not the H1 seminorm: it determines a function only up to a constant, and this space has no
// essential condition to fix it (projections in the seminorm are tested on spaces with one).
INSTANTIATE_TEST_SUITE_P(Norms, Projection, ::testing::Values(NormUnset, NormL2, NormH1));

TEST(Projection, ChecksItsArguments)
{
    auto mesh = two_elements();
    SpaceSharedPtr<double> space = std::make_shared<H1Space<double>>(mesh, nullptr, 2);
    MeshFunctionSharedPtr<double> source = std::make_shared<Cubic>(mesh);
    double* null_vector = nullptr;
    EXPECT_THROW(OGProjection<double>::project_global(space, source, null_vector),
                 Vosmek::Exceptions::NullException);
    std::vector<MeshFunctionSharedPtr<double>> targets{std::make_shared<Solution<double>>()};
    EXPECT_THROW(OGProjection<double>::project_global({space}, {source, source}, targets),
                 Vosmek::Exceptions::LengthException);
    EXPECT_THROW(OGProjection<double>::project_global({space}, {source}, targets, {NormL2, NormH1}),
                 Vosmek::Exceptions::LengthException);

    // Two spaces into one vector: the second space's coefficients follow the first's.
    SpaceSharedPtr<double> l2 = std::make_shared<L2Space<double>>(mesh, 0);
    std::vector<double> both(space->get_num_dofs() + l2->get_num_dofs());
    std::vector<double> alone(l2->get_num_dofs());
    OGProjection<double>::project_global({space, l2}, {source, source}, both.data());
    OGProjection<double>::project_global(l2, source, alone.data());
    for (std::size_t k = 0; k < alone.size(); k++)
        EXPECT_NEAR(both[space->get_num_dofs() + k], alone[k], 1e-12);
}
