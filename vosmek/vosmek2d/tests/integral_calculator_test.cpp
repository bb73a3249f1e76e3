// Volumetric integrals against exact values: the area of the unit square, the volume of
// revolution of [1, 2] x [0, 1], the integral of x y over two differently refined meshes, the
// selection of areas and the independence of the thread count.

#include "common/api.h"
#include "function/constant_solution.h"
#include "function/solution.h"
#include "function/volumetric_integral_calculator.h"
#include "function_test_helpers.h"
#include "mesh_builder.h"
#include "space/space_h1.h"
#include "thread_count.h"
#include "weakform/func.h"
#include "weakform/geom.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Vosmek::Vosmek2D;
using namespace Vosmek::Vosmek2D::FunctionTesting;
using namespace Vosmek::Vosmek2D::PostProcessing;
using Vosmek::Ord;
using Vosmek::Vosmek2D::Testing::build_mesh;

namespace
{

/// Area (result 0) and volume of revolution about the y axis (result 1) of the selected areas.
class AreaAndVolume : public VolumetricIntegralCalculator<double>
{
public:
    // The 2 handed to the base is the number of results; integrand and integration_order both fill
    // result[0] and result[1], so the three must change together.
    explicit AreaAndVolume(MeshFunctionSharedPtr<double> source)
        : VolumetricIntegralCalculator<double>(std::move(source), 2)
    {
    }
    void integrand(int n, const double* wt, Func<double>**, Geom<double>* e,
                   double* result) const override
    {
        // Results are added to, not assigned. The weights must carry the element's physical size,
        // since result 0 is just their sum. A point at distance x from the axis sweeps a circle of
        // length 2 pi x, so over [1, 2] x [0, 1] result 1 is pi (4 - 1) = 3 pi.
        for (int i = 0; i < n; ++i) {
            result[0] += wt[i];
            result[1] += wt[i] * 2 * M_PI * e->x[i];
        }
    }
    void integration_order(Func<Ord>**, Ord* result) const override
    {
        result[0] = Ord(0);
        result[1] = Ord(1);
    }
};

/// The integral of the product of two sources (result 0) and the area (result 1).
class Product : public VolumetricIntegralCalculator<double>
{
public:
    explicit Product(std::vector<MeshFunctionSharedPtr<double>> sources)
        : VolumetricIntegralCalculator<double>(std::move(sources), 2)
    {
    }
    void integrand(int n, const double* wt, Func<double>** fns, Geom<double>*,
                   double* result) const override
    {
        for (int i = 0; i < n; ++i) {
            result[0] += wt[i] * fns[0]->val[i] * fns[1]->val[i];
            result[1] += wt[i];
        }
    }
    void integration_order(Func<Ord>** fns, Ord* result) const override
    {
        // Multiplying Ord values adds their orders, so two linear sources ask for a rule of order
        // 2.
        result[0] = fns[0]->val * fns[1]->val;
        result[1] = Ord(0);
    }
};

/// Results released the way callers release them.
using Result = std::unique_ptr<double, decltype(&std::free)>;
// Takes ownership of the array from calculate and releases it with free, not delete. In
// owned(...).get()[0] the temporary lives to the end of the full expression, so the value is read
// before the release.
Result owned(double* r)
{
    return Result(r, &std::free);
}

/// [x0, x0 + 1] x [0, 1] as 2 x 2 quadrilaterals and 4 triangles (markers "quads", "triangles"),
/// refined `times` more.
MeshSharedPtr mixed_square(double x0, int times)
{
    // Vertices run row by row from the lower left, 0 to 8. Elements 0 and 1 are the quadrilaterals
    // of the lower half, 2 to 5 the triangles of the upper half, so each marker covers an area of
    // 0.5.
    MeshSharedPtr mesh =
        build_mesh({{x0, 0},
                    {x0 + 0.5, 0},
                    {x0 + 1, 0},
                    {x0, 0.5},
                    {x0 + 0.5, 0.5},
                    {x0 + 1, 0.5},
                    {x0, 1},
                    {x0 + 0.5, 1},
                    {x0 + 1, 1}},
                   {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7}, {4, 8, 7}, {4, 5, 8}, {3, 7, 6}}, {}, {},
                   {"quads", "quads", "triangles", "triangles", "triangles", "triangles"});
    for (int i = 0; i < times; ++i)
        mesh->refine_all_elements();
    return mesh;
}

TEST(VolumetricIntegralCalculator, AreaAndVolumeIdenticalOnOneAndSixteenThreads)
{
    struct Case {
        double x0;
        int index;
        double expected;
    };
    for (const Case& c : {Case{0.0, 0, 1.0}, Case{1.0, 1, 3 * M_PI}}) {
        const MeshSharedPtr mesh = mixed_square(c.x0, 2);
        auto source = std::make_shared<ConstantSolution<double>>(mesh, 1.0);
        std::vector<double> results;
        for (int threads : {1, 16}) {
            // The count is set before the calculator is created, and get_num_threads confirms that
            // it took effect; otherwise the comparison below could pass on two identical runs.
            Testing::ScopedThreadCount count(threads);
            AreaAndVolume calculator(source);
            EXPECT_EQ(calculator.get_num_threads(), threads);
            const Result r = owned(calculator.calculate(VOSMEK_ANY));
            EXPECT_NEAR(r.get()[c.index], c.expected, 1e-13);
            results.push_back(r.get()[c.index]);
        }
        // Compared bit for bit. Floating-point sums depend on the order of addition, so the
        // partial sums must be combined in an order that does not vary with the thread count.
        EXPECT_EQ(results[0], results[1]);
    }
}

TEST(VolumetricIntegralCalculator, MoreThreadsThanElements)
{
    // The unrefined mesh has six elements, so at least ten of the sixteen threads can be left
    // without one.
    Testing::ScopedThreadCount count(16);
    auto source = std::make_shared<ConstantSolution<double>>(mixed_square(0.0, 0), 1.0);
    const Result r = owned(AreaAndVolume(source).calculate(VOSMEK_ANY));
    EXPECT_NEAR(r.get()[0], 1.0, 1e-14);
}

TEST(VolumetricIntegralCalculator, SelectedAreas)
{
    // After one refinement the areas still come out as 0.5 each only if the sons keep their
    // parent's marker.
    auto source = std::make_shared<ConstantSolution<double>>(mixed_square(0.0, 1), 1.0);
    AreaAndVolume calculator(source);
    EXPECT_NEAR(owned(calculator.calculate("quads")).get()[0], 0.5, 1e-14);
    EXPECT_NEAR(owned(calculator.calculate("triangles")).get()[0], 0.5, 1e-14);
    EXPECT_NEAR(
        owned(calculator.calculate(std::vector<std::string>{"triangles", "quads"})).get()[0], 1.0,
        1e-14);
    // VOSMEK_ANY beside a named area gives 1.0, not 1.5: the quadrilaterals are not counted twice.
    EXPECT_NEAR(owned(calculator.calculate(std::vector<std::string>{"quads", VOSMEK_ANY})).get()[0],
                1.0, 1e-14);
    try {
        owned(calculator.calculate(std::vector<std::string>{"quads", "holes"}));
        FAIL() << "an unknown area integrated to a silent zero";
    } catch (const Vosmek::Exceptions::Exception& e) {
        EXPECT_EQ(e.message(), "Unknown area 'holes': the mesh has no such element marker.");
    }
}

TEST(VolumetricIntegralCalculator, SourcesOnDifferentlyRefinedMeshes)
{
    // x on one refinement, y on another: the integral of x y over [0, 1]^2 is 1/4, the area 1,
    // whatever part of an element each union element is.
    const MeshSharedPtr a = mixed_square(0.0, 0);
    // A second mesh of the same shape, so both share the base elements 0 to 5 but are refined
    // separately. Elements 0 and 3 are split only in a, 1 and 2 only in b; there one source must
    // be evaluated on a part of its own, larger element.
    const MeshSharedPtr b = mixed_square(0.0, 0);
    a->refine_element_id(0, 0);
    a->refine_element_id(3, 0);
    b->refine_element_id(1, 1);
    b->refine_element_id(2, 0);
    // Builds a Solution equal to f: a linear f lies in the order 1 space, so the least-squares fit
    // reproduces it up to rounding. The 3 passed to interpolating_dofs is the seed of its sample
    // points.
    auto linear = [](const MeshSharedPtr& mesh, const std::function<double(double, double)>& f) {
        auto space = std::make_shared<H1Space<double>>(mesh, nullptr, 1);
        const auto dofs = interpolating_dofs(
            *space, [&](const SamplePoint& s) { return f(s.x, s.y); }, 3);
        auto sln = std::make_shared<Solution<double>>();
        sln->set_coeff_vector(space, dofs.data(), true, 0);
        return sln;
    };
    for (int threads : {1, 4}) {
        Testing::ScopedThreadCount count(threads);
        Product calculator({linear(a, [](double x, double) { return x; }),
                            linear(b, [](double, double y) { return y; })});
        const Result r = owned(calculator.calculate(VOSMEK_ANY));
        EXPECT_NEAR(r.get()[0], 0.25, 1e-13);
        EXPECT_NEAR(r.get()[1], 1.0, 1e-13);
    }
}

TEST(VolumetricIntegralCalculator, FailureOnAThreadReachesTheCaller)
{
    class Failing : public AreaAndVolume
    {
    public:
        using AreaAndVolume::AreaAndVolume;
        void integrand(int, const double*, Func<double>**, Geom<double>* e, double*) const override
        {
            // No element crosses x = 0.5, so the first integration point decides for the whole
            // element: those on the right throw, those on the left finish normally. The exception
            // must still arrive with its type and message.
            if (e->x[0] > 0.5)
                throw Vosmek::Exceptions::Exception("integrand failed");
        }
    };
    Testing::ScopedThreadCount count(4);
    Failing calculator(std::make_shared<ConstantSolution<double>>(mixed_square(0.0, 1), 1.0));
    try {
        owned(calculator.calculate(VOSMEK_ANY));
        FAIL();
    } catch (const Vosmek::Exceptions::Exception& e) {
        EXPECT_EQ(e.message(), "integrand failed");
    }
}

} // namespace
