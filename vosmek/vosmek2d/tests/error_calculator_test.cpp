// The error calculator against integrals worked out by hand: coarse and fine "solutions" are
// formulas, so every element error and norm has a closed form.

#include "adapt/default_error_calculator.h"
#include "adapt/error_calculator.h"
#include "common/exceptions.h"
#include "common/parallel_team.h"
#include "exception_message.h"
#include "formula_solution.h"
#include "function/exact_solution_scalar.h"
#include "function/solution.h"
#include "mesh_builder.h"
#include "space/space_h1.h"
#include "thread_count.h"
#include "weakform/default_norm_form_vol.h"
#include "weakform/norm_form_surf.h"
#include "weakform/norm_form_vol.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace Vosmek::Vosmek2D;
using Vosmek::Exceptions::Exception;

namespace
{

/// Formulas with their gradients, integrated at order 8.
using Formula = Testing::GradientFormula<8>;

// Coarse u = x + y^2, fine u = x: the error is y^2, the fine norm that of x.
void coarse_fn(double x, double y, double& v, double& dx, double& dy)
{
    v = x + y * y;
    dx = 1;
    dy = 2 * y;
}
void fine_fn(double x, double y, double& v, double& dx, double& dy)
{
    v = x;
    dx = 1;
    dy = 0;
}

/// H1 error of y^2 and H1 norm of x over [x0, x0 + h] x [y0, y0 + h].
double error_on(double x0, double y0, double h)
{
    auto F = [](double y) { return std::pow(y, 5) / 5 + 4 * std::pow(y, 3) / 3; };
    return h * (F(y0 + h) - F(y0));
}
double norm_on(double x0, double y0, double h)
{
    return h * (std::pow(x0 + h, 3) - std::pow(x0, 3)) / 3 + h * h;
}

/// Element id -> lower-left corner of the 2 x 2 quadrilateral mesh.
std::map<int, std::array<double, 2>> corners(const MeshSharedPtr& mesh)
{
    std::map<int, std::array<double, 2>> result;
    for (int id = 0; id < mesh->get_max_element_id(); id++) {
        Element* e = mesh->get_element(id);
        if (e->used && e->active)
            result[id] = {e->vn[0]->x, e->vn[0]->y};
    }
    return result;
}

using Vosmek::Vosmek2D::Testing::message_of;

class SurfaceProduct : public NormFormSurf<double>
{
public:
    SurfaceProduct(const std::string& area) : NormFormSurf<double>(0, 0, InputDifference, area) {}
    double value(int n, double* wt, Func<double>* u, Func<double>* v, Geom<double>*) const override
    {
        double sum = 0;
        for (int i = 0; i < n; i++)
            sum += wt[i] * u->val[i] * v->val[i];
        return sum;
    }
};

/// The gradient product u_x v_x + u_y v_y over the elements of one area.
class GradientProduct : public NormFormVol<double>
{
public:
    GradientProduct(const std::string& area) : NormFormVol<double>(0, 0, InputDifference, area) {}
    double value(int n, double* wt, Func<double>* u, Func<double>* v, Geom<double>*) const override
    {
        double sum = 0;
        for (int i = 0; i < n; i++)
            sum += wt[i] * (u->dx[i] * v->dx[i] + u->dy[i] * v->dy[i]);
        return sum;
    }
};

/// The H1 norm written out: the same integrand as the default H1 norm form, but a form the
/// calculator knows nothing about.
class H1Product : public NormFormVol<double>
{
public:
    H1Product() : NormFormVol<double>(0, 0, InputDifference, "") {}
    double value(int n, double* wt, Func<double>* u, Func<double>* v, Geom<double>*) const override
    {
        double sum = 0;
        for (int i = 0; i < n; i++)
            sum += wt[i] * (u->val[i] * v->val[i] + u->dx[i] * v->dx[i] + u->dy[i] * v->dy[i]);
        return sum;
    }
};

/// A computed solution with random coefficients on `space`.
MeshFunctionSharedPtr<double> random_solution(const SpaceSharedPtr<double>& space,
                                              std::mt19937& random)
{
    std::uniform_real_distribution<double> coefficient(-1.0, 1.0);
    std::vector<double> dofs(space->get_num_dofs());
    for (double& d : dofs)
        d = coefficient(random);
    auto sln = std::make_shared<Solution<double>>(space->get_mesh());
    sln->set_coeff_vector(space, dofs.data(), true, 0);
    return sln;
}

} // namespace

TEST(ErrorCalculator, VolumeFormsOnTheirAreasOnly)
{
    // 2 x 2 squares of side 1/2; the left column is "R", the right one "S".
    std::vector<std::array<double, 2>> v;
    for (int j = 0; j <= 2; j++)
        for (int i = 0; i <= 2; i++)
            v.push_back({0.5 * i, 0.5 * j});
    auto mesh = Testing::build_marked_mesh(
        v, {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}}, {"R", "S", "R", "S"},
        [](int, int) { return std::string("bnd"); });
    auto zero = [](double, double, double& v, double& dx, double& dy) { v = dx = dy = 0; };
    MeshFunctionSharedPtr<double> coarse = std::make_shared<Formula>(mesh, fine_fn); // u = x
    MeshFunctionSharedPtr<double> fine = std::make_shared<Formula>(mesh, zero);

    // |grad x|^2 = 1: the error is the area where the form applies.
    const struct {
        std::string area;
        double expected;
    } cases[] = {{"R", 0.5}, {"S", 0.5}, {VOSMEK_ANY, 1.0}, {"", 1.0}, {"no such marker", 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("area '" + c.area + "'");
        GradientProduct form(c.area);
        ErrorCalculator<double> calc(ErrorAbsolute);
        calc.add_error_form(&form);
        calc.calculate_errors(coarse, fine, false);
        EXPECT_NEAR(calc.get_total_error_squared(), c.expected, 1e-12);
        for (int i = 0; i < calc.get_entry_count(); i++) {
            const ElementErrorEntry& entry = calc.get_element_entry(i);
            const std::string marker = mesh->get_element_markers_conversion()
                                           .get_user_marker(mesh->get_element(entry.id)->marker)
                                           .marker;
            const bool applies = c.area.empty() || c.area == VOSMEK_ANY || c.area == marker;
            EXPECT_NEAR(*entry.error, applies ? 0.25 : 0.0, 1e-12) << "element " << entry.id;
        }
    }
}

TEST(ErrorCalculator, ElementErrorsAndNormsInEveryMode)
{
    // The fine formula lives on a refined copy of the mesh: the union traversal splits the coarse
    // elements, and the pieces add up.
    auto mesh = Testing::unit_square_2x2();
    auto fine_mesh = Mesh::ReferenceMeshCreator(mesh).create_ref_mesh();
    MeshFunctionSharedPtr<double> coarse = std::make_shared<Formula>(mesh, coarse_fn);
    MeshFunctionSharedPtr<double> fine = std::make_shared<Formula>(fine_mesh, fine_fn);

    double total_error = 0, total_norm = 0;
    for (const auto& [id, c] : corners(mesh)) {
        total_error += error_on(c[0], c[1], 0.5);
        total_norm += norm_on(c[0], c[1], 0.5);
    }

    for (ErrorCalculationMode mode :
         {ErrorAbsolute, ErrorRelativeToElementNorm, ErrorRelativeToComponentNorm}) {
        DefaultErrorCalculator<double, NormH1> calc(mode, 1);
        calc.calculate_errors(coarse, fine, false);
        ASSERT_EQ(calc.get_entry_count(), 4);
        EXPECT_FALSE(calc.elements_sorted);
        int previous_id = -1;
        for (int i = 0; i < calc.get_entry_count(); i++) {
            const ElementErrorEntry& entry = calc.get_element_entry(i);
            EXPECT_GT(entry.id, previous_id); // unsorted: by element id
            previous_id = entry.id;
            const auto c = corners(mesh)[entry.id];
            const double err = error_on(c[0], c[1], 0.5), norm = norm_on(c[0], c[1], 0.5);
            const double expected = mode == ErrorAbsolute                ? err
                                    : mode == ErrorRelativeToElementNorm ? err / norm
                                                                         : err / total_norm;
            EXPECT_NEAR(*entry.error, expected, 1e-12) << mode;
            EXPECT_NEAR(*entry.norm, norm, 1e-12);
        }
        const double expected_total =
            mode == ErrorAbsolute ? total_error : total_error / total_norm;
        EXPECT_NEAR(calc.get_total_error_squared(), expected_total, 1e-12) << mode;
        EXPECT_NEAR(calc.get_total_norm_squared(), total_norm, 1e-12);
        EXPECT_NEAR(calc.get_error_squared(0), expected_total, 1e-12);
    }
}

// Every element sums the pieces of the union mesh in the same order on any number of threads:
// the errors, and the refinements chosen from them, do not depend on the thread count.
TEST(ErrorCalculator, ThreadCountDoesNotChangeTheErrors)
{
    auto mesh = Testing::unit_square_2x2();
    mesh->refine_element_id(0, 0);
    mesh->refine_element_id(5, 0);
    auto fine_mesh = Mesh::ReferenceMeshCreator(mesh).create_ref_mesh();
    fine_mesh->refine_element_id(fine_mesh->get_max_element_id() - 1, 0);
    MeshFunctionSharedPtr<double> coarse = std::make_shared<Formula>(mesh, coarse_fn);
    MeshFunctionSharedPtr<double> fine = std::make_shared<Formula>(fine_mesh, fine_fn);
    // Every thread takes part, however few the elements.
    const Vosmek::Testing::FullTeams full_teams;
    auto errors = [&](int threads) {
        Testing::ScopedThreadCount count(threads);
        DefaultErrorCalculator<double, NormH1> calc(ErrorRelativeToComponentNorm, 1);
        calc.calculate_errors(coarse, fine, true);
        std::vector<std::pair<int, double>> result;
        for (int i = 0; i < calc.get_entry_count(); i++)
            result.push_back({calc.get_element_entry(i).id, *calc.get_element_entry(i).error});
        result.push_back({-1, calc.get_total_error_squared()});
        return result;
    };
    const auto one = errors(1);
    EXPECT_EQ(one.size(), 11u);
    for (int threads : {2, 3, 8})
        EXPECT_EQ(errors(threads), one) << threads << " threads";
}

// The default norms of computed solutions on affine elements are integrated with the rules
// their degrees need, other forms (and maps that are not affine) with the largest ones: both give
// the same errors and norms, for high orders, in both element modes and on a sheared and a
// tapered quadrilateral.
TEST(ErrorCalculator, DefaultNormsOfSolutionsNeedOnlyTheRulesOfTheirDegrees)
{
    const struct {
        const char* name;
        std::function<MeshSharedPtr()> make;
    } meshes[] = {
        {"squares", [] { return Testing::unit_square_2x2(); }},
        {"triangles", [] { return Testing::unit_square_2x2(true); }},
        {"parallelogram",
         [] {
             return Testing::build_mesh({{0, 0}, {1, 0}, {1.5, 1}, {0.5, 1}}, {{0, 1, 2, 3}});
         }},
        {"trapezoid",
         [] {
             return Testing::build_mesh({{0, 0}, {1, 0}, {0.8, 1}, {0.1, 0.9}}, {{0, 1, 2, 3}});
         }},
    };
    std::mt19937 random(7);
    for (const auto& m : meshes)
        for (int order : {1, 4, 9}) {
            SCOPED_TRACE(std::string(m.name) + ", order " + std::to_string(order));
            // One element split: the coarse solution is read on sons in the union mesh.
            MeshSharedPtr mesh = m.make();
            mesh->refine_element_id(0, 0);
            auto space = std::make_shared<H1Space<double>>(mesh, nullptr, order);
            auto ref_mesh = Mesh::ReferenceMeshCreator(mesh).create_ref_mesh();
            auto ref_space =
                Space<double>::ReferenceSpaceCreator(space, ref_mesh, 1).create_ref_space();
            auto coarse = random_solution(space, random);
            auto fine = random_solution(ref_space, random);

            DefaultErrorCalculator<double, NormH1> by_degree(ErrorAbsolute, 1);
            by_degree.calculate_errors(coarse, fine, false);
            H1Product product;
            ErrorCalculator<double> largest(ErrorAbsolute);
            largest.add_error_form(&product);
            largest.calculate_errors(coarse, fine, false);

            ASSERT_EQ(by_degree.get_entry_count(), largest.get_entry_count());
            for (int i = 0; i < largest.get_entry_count(); i++) {
                const double error = *largest.get_element_entry(i).error;
                const double norm = *largest.get_element_entry(i).norm;
                EXPECT_NEAR(*by_degree.get_element_entry(i).error, error, 1e-12 * error) << i;
                EXPECT_NEAR(*by_degree.get_element_entry(i).norm, norm, 1e-12 * norm) << i;
            }
        }
}

/// A default norm's integrand written out, as a form the calculator knows nothing about.
class WrittenOutNorm : public NormFormVol<double>
{
public:
    WrittenOutNorm(int i, NormType norm)
        : NormFormVol<double>(i, i, InputDifference, ""), norm(norm)
    {
    }
    double value(int n, double* wt, Func<double>* u, Func<double>* v, Geom<double>*) const override
    {
        double sum = 0;
        for (int i = 0; i < n; i++)
            if (norm == NormL2)
                sum += wt[i] * u->val[i] * v->val[i];
            else if (norm == NormH1)
                sum += wt[i] * (u->val[i] * v->val[i] + u->dx[i] * v->dx[i] + u->dy[i] * v->dy[i]);
            else
                sum += wt[i] * (u->dx[i] * v->dx[i] + u->dy[i] * v->dy[i]);
        return sum;
    }

private:
    NormType norm;
};

// Default norms read only the kinds of values they name, each function evaluated once for all of
// them: their errors and norms are those of the same integrands written out, to the last bit, for
// a computed solution on sons of its elements against a formula, on one component and two.
TEST(ErrorCalculator, DefaultNormsGiveTheNumbersOfTheirIntegrandsWrittenOut)
{
    const std::vector<std::vector<NormType>> cases = {
        {NormL2}, {NormH1}, {NormH1Semi}, {NormL2, NormH1Semi}, {NormH1Semi, NormH1}};
    std::mt19937 random(11);
    for (bool triangles : {false, true})
        for (const auto& norms : cases) {
            SCOPED_TRACE(std::string(triangles ? "triangles, " : "squares, ") +
                         std::to_string(norms.size()) + " norms, first " +
                         std::to_string(norms[0]));
            MeshSharedPtr mesh = Testing::unit_square_2x2(triangles);
            auto space = std::make_shared<H1Space<double>>(mesh, nullptr, 5);
            auto fine_mesh = Mesh::ReferenceMeshCreator(mesh).create_ref_mesh();
            // With two norms each component has one: component c the norm c.
            const int components = static_cast<int>(norms.size());
            std::vector<MeshFunctionSharedPtr<double>> coarse, fine;
            for (int c = 0; c < components; c++) {
                coarse.push_back(random_solution(space, random));
                fine.push_back(std::make_shared<Formula>(fine_mesh, coarse_fn));
            }
            std::vector<std::unique_ptr<NormFormVol<double>>> defaults, written;
            ErrorCalculator<double> by_default(ErrorAbsolute), by_hand(ErrorAbsolute);
            for (int c = 0; c < components; c++) {
                defaults.push_back(std::make_unique<DefaultNormFormVol<double>>(c, c, norms[c]));
                written.push_back(std::make_unique<WrittenOutNorm>(c, norms[c]));
                by_default.add_error_form(defaults.back().get());
                by_hand.add_error_form(written.back().get());
            }
            // One component with two norms: both read the one component.
            DefaultNormFormVol<double> second_default(0, 0, norms.back());
            WrittenOutNorm second_written(0, norms.back());
            if (components == 2) {
                by_default.add_error_form(&second_default);
                by_hand.add_error_form(&second_written);
            }
            by_default.calculate_errors(coarse, fine, false);
            by_hand.calculate_errors(coarse, fine, false);
            ASSERT_EQ(by_default.get_entry_count(), by_hand.get_entry_count());
            for (int i = 0; i < by_hand.get_entry_count(); i++) {
                EXPECT_EQ(*by_default.get_element_entry(i).error,
                          *by_hand.get_element_entry(i).error)
                    << i;
                EXPECT_EQ(*by_default.get_element_entry(i).norm, *by_hand.get_element_entry(i).norm)
                    << i;
            }
            EXPECT_EQ(by_default.get_total_error_squared(), by_hand.get_total_error_squared());
        }
}

TEST(ErrorCalculator, SortsByDecreasingErrorAndHandlesTriangles)
{
    for (bool triangles : {false, true}) {
        auto mesh = Testing::unit_square_2x2(triangles);
        MeshFunctionSharedPtr<double> coarse = std::make_shared<Formula>(mesh, coarse_fn);
        MeshFunctionSharedPtr<double> fine = std::make_shared<Formula>(mesh, fine_fn);
        DefaultErrorCalculator<double, NormH1> calc(ErrorAbsolute, 1);
        calc.calculate_errors(coarse, fine);
        EXPECT_TRUE(calc.elements_sorted);
        ASSERT_EQ(calc.get_entry_count(), triangles ? 8 : 4);
        for (int i = 1; i < calc.get_entry_count(); i++)
            EXPECT_GE(*calc.get_element_entry(i - 1).error, *calc.get_element_entry(i).error);
        // The upper row carries the larger errors; the total is that of the whole square.
        EXPECT_NEAR(calc.get_total_error_squared(), 1.0 / 5 + 4.0 / 3, 1e-12);
        EXPECT_NEAR(calc.get_total_norm_squared(), 1.0 / 3 + 1.0, 1e-12);
    }
}

TEST(ErrorCalculator, ComponentsAreNormalisedSeparatelyAndZeroNormsGiveZero)
{
    auto mesh = Testing::unit_square_2x2();
    auto zero = [](double, double, double& v, double& dx, double& dy) { v = dx = dy = 0; };
    std::vector<MeshFunctionSharedPtr<double>> coarse{std::make_shared<Formula>(mesh, coarse_fn),
                                                      std::make_shared<Formula>(mesh, fine_fn)};
    std::vector<MeshFunctionSharedPtr<double>> fine{std::make_shared<Formula>(mesh, fine_fn),
                                                    std::make_shared<Formula>(mesh, zero)};
    DefaultErrorCalculator<double, NormH1> calc(ErrorRelativeToComponentNorm, 2);
    calc.calculate_errors(coarse, fine);
    ASSERT_EQ(calc.get_entry_count(), 8);
    const double norm0 = 1.0 / 3 + 1.0, error0 = 1.0 / 5 + 4.0 / 3;
    EXPECT_NEAR(calc.get_error_squared(0), error0 / norm0, 1e-12);
    // Component 1 has a zero fine solution: its relative errors are 0, not a division by zero.
    EXPECT_EQ(calc.get_error_squared(1), 0.0);
    EXPECT_EQ(calc.get_norm_squared(1), 0.0);
    for (int i = 0; i < calc.get_entry_count(); i++) {
        if (calc.get_element_entry(i).comp == 1) {
            EXPECT_EQ(*calc.get_element_entry(i).error, 0.0);
        }
    }
    // The total divides the sum of both absolute errors by the sum of the norms.
    const double error1 = norm0; // coarse x against zero
    EXPECT_NEAR(calc.get_total_error_squared(), (error0 + error1) / norm0, 1e-12);

    std::vector<MeshFunctionSharedPtr<double>> zeros{std::make_shared<Formula>(mesh, zero)};
    DefaultErrorCalculator<double, NormL2> all_zero(ErrorRelativeToComponentNorm, 1);
    all_zero.calculate_errors({coarse[0]}, zeros);
    EXPECT_EQ(all_zero.get_total_error_squared(), 0.0);
}

// Norm groups: components 0 and 1 (a vector whose second component is a tenth of the first) share
// one norm, component 2 (a hundred times larger, with twice the error's size) has its own, and each
// group counts by its own relative error: the total is the mean of the two groups' relative
// errors, whatever their sizes, and the elements' errors are their shares in it (they add up to
// it), so that the small component's elements rank below the others. Groups that leave one out
// are refused.
TEST(ErrorCalculator, NormGroupsShareANormAndWeighAlike)
{
    auto mesh = Testing::unit_square_2x2();
    auto scaled = [&](double factor, double y_factor) {
        return std::make_shared<Formula>(
            mesh, [=](double x, double y, double& v, double& dx, double& dy) {
                v = factor * (x + y_factor * y * y);
                dx = factor;
                dy = factor * 2 * y_factor * y;
            });
    };
    const std::vector<MeshFunctionSharedPtr<double>> coarse{scaled(1, 1), scaled(0.1, 1),
                                                            scaled(100, 2)};
    const std::vector<MeshFunctionSharedPtr<double>> fine{scaled(1, 0), scaled(0.1, 0),
                                                          scaled(100, 0)};
    const double norm0 = 1.0 / 3 + 1.0, error0 = 1.0 / 5 + 4.0 / 3;

    DefaultErrorCalculator<double, NormH1> calc(ErrorRelativeToComponentNorm, 3);
    calc.set_norm_groups({0, 0, 1});
    calc.calculate_errors(coarse, fine);
    const double vector = error0 / norm0, single = 4 * error0 / norm0;
    EXPECT_NEAR(calc.get_total_error_squared(), (vector + single) / 2, 1e-12);
    EXPECT_NEAR(calc.get_error_squared(0), vector / 1.01, 1e-12);
    EXPECT_NEAR(calc.get_error_squared(1), 0.01 * vector / 1.01, 1e-12);
    EXPECT_NEAR(calc.get_error_squared(2), single, 1e-12);
    EXPECT_NEAR(calc.get_total_norm_squared(), (1 + 0.01 + 1e4) * norm0, 1e-8);
    double sum = 0.0;
    for (int i = 0; i < calc.get_entry_count(); i++)
        sum += *calc.get_element_entry(i).error;
    EXPECT_NEAR(sum, calc.get_total_error_squared(), 1e-12);
    // On each element: the small component's error a hundredth of the large one's (their shares in
    // the vector's norm), and the single component's 4 x 1.01 times it.
    for (int i = 0; i < calc.get_entry_count(); i++) {
        const int id = calc.get_element_entry(i).id;
        const double first = calc.get_element_error_squared(0, id);
        EXPECT_NEAR(calc.get_element_error_squared(1, id), 0.01 * first, 1e-14) << id;
        EXPECT_NEAR(calc.get_element_error_squared(2, id), 4.04 * first, 1e-12) << id;
    }
    // The sorted list ends with the small component's elements.
    for (int i = 8; i < calc.get_entry_count(); i++)
        EXPECT_EQ(calc.get_element_entry(i).comp, 1) << i;

    // Without groups the large component's size decides the total.
    DefaultErrorCalculator<double, NormH1> ungrouped(ErrorRelativeToComponentNorm, 3);
    ungrouped.calculate_errors(coarse, fine);
    EXPECT_NEAR(ungrouped.get_total_error_squared(), (1.01 + 4e4) * error0 / ((1.01 + 1e4) * norm0),
                1e-12);

    for (const std::vector<int>& refused : {std::vector<int>{0, 2}, std::vector<int>{-1, 0}})
        EXPECT_THROW(calc.set_norm_groups(refused), Exception);
}

// Surface forms take half the sum of their values (the edge weights add up to twice the length): a
// difference of 1 on every boundary edge gives the boundary length.
TEST(ErrorCalculator, SurfaceFormsOnTheirMarkersOnly)
{
    auto mesh = Testing::unit_square_2x2();
    auto plus_one = [](double x, double y, double& v, double& dx, double& dy) {
        v = x + 1;
        dx = 1;
        dy = 0;
    };
    MeshFunctionSharedPtr<double> coarse = std::make_shared<Formula>(mesh, plus_one);
    MeshFunctionSharedPtr<double> fine = std::make_shared<Formula>(mesh, fine_fn);

    SurfaceProduct on_boundary("bnd"), everywhere(VOSMEK_ANY), nowhere("no such marker");
    for (SurfaceProduct* form : {&on_boundary, &everywhere}) {
        ErrorCalculator<double> calc(ErrorAbsolute);
        calc.add_error_form(form);
        calc.calculate_errors(coarse, fine);
        EXPECT_NEAR(calc.get_total_error_squared(), 4.0, 1e-12);
        // Each element has two boundary edges of length 1/2.
        for (int i = 0; i < 4; i++)
            EXPECT_NEAR(*calc.get_element_entry(i).error, 1.0, 1e-12);
    }
    ErrorCalculator<double> calc(ErrorAbsolute);
    calc.add_error_form(&nowhere);
    calc.calculate_errors(coarse, fine);
    EXPECT_EQ(calc.get_total_error_squared(), 0.0);
}

TEST(ErrorCalculator, RefusesWhatItCannotCompute)
{
    auto mesh = Testing::unit_square_2x2();
    MeshFunctionSharedPtr<double> u = std::make_shared<Formula>(mesh, fine_fn);

    DefaultErrorCalculator<double, NormH1> calc(ErrorAbsolute, 1);
    EXPECT_EQ(message_of([&] { calc.get_total_error_squared(); }),
              "Elements / norms have not been calculated so far.");
    EXPECT_THROW(calc.calculate_errors({u, u}, {u}), Vosmek::Exceptions::LengthException);
    EXPECT_EQ(message_of([&] { calc.get_total_error_squared(); }),
              "Elements / norms have not been calculated so far.");

    ErrorCalculator<double> no_forms(ErrorAbsolute);
    EXPECT_EQ(message_of([&] { no_forms.calculate_errors(u, u); }),
              "No error forms - instances of NormForm<Scalar> passed to "
              "ErrorCalculator via "
              "add_error_form().");
    EXPECT_EQ(no_forms.getClassName(), "ErrorCalculator");
    EXPECT_THROW(no_forms.add_error_form(nullptr), Vosmek::Exceptions::NullException);
}
