// The element matrices of the magnetic bilinear forms summed for all pairs of an element in one
// call, against the same forms evaluated pair by pair.
#include "app_environment.h"
#include "magnetic_scene.h"
#include "vosmek2d/block.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/weakform_zarvo.h"
#include "weakform/func.h"
#include "weakform/geom.h"
#include "weakform/matrix_form_vol.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

using Vosmek::Vosmek2D::Func;
using Vosmek::Vosmek2D::Geom;

/// Functions of n points filled with numbers of the order of 1, none of them 0.
class RandomFunctions
{
public:
    // Draws from the caller's generator, so sets made one after another from the same generator
    // get different numbers. Values lie in 0.1 to 1.0; the derivatives are shifted by 0.55 to lie
    // in -0.45 to 0.45, so that both signs occur in the gradient products.
    RandomFunctions(int count, int n, std::mt19937& random)
    {
        std::uniform_real_distribution<double> number(0.1, 1.0);
        for (int f = 0; f < count; ++f) {
            m_owned.push_back(std::make_unique<Func<double>>(n, 1));
            for (int k = 0; k < n; ++k) {
                m_owned.back()->val[k] = number(random);
                m_owned.back()->dx[k] = number(random) - 0.55;
                m_owned.back()->dy[k] = number(random) - 0.55;
            }
            pointers.push_back(m_owned.back().get());
        }
    }

    // The functions in the form of the plain pointer array the forms take. The pointers are
    // borrowed from m_owned and are valid as long as this object lives.
    std::vector<Func<double>*> pointers;

private:
    // Each function is a separate heap object, so its address stays the same while the vector
    // grows.
    std::vector<std::unique_ptr<Func<double>>> m_owned;
};

// One combination of analysis, coordinate type and linearity; together they decide which form
// classes the weak form holds.
struct FormsCase {
    AnalysisType analysis;
    CoordinateType coordinate;
    LinearityType linearity;
};

class MagneticFormValues : public ::testing::TestWithParam<FormsCase>
{
};

// Every bilinear form of a material with every term present: the planar Laplace term takes the
// gradient products with the reluctivity in the weights, the others their integrands pair by
// pair; a symmetric diagonal block is compared in its upper triangle, the only part written.
TEST_P(MagneticFormValues, AllPairsAtOnceEqualThePairByPairValues)
{
    // The coordinate type, linearity, mesh, boundaries and materials are all set before
    // createStructure(), which gives the blocks whose weak form is tested.
    const FormsCase c = GetParam();
    MagneticScene scene(c.analysis, 1.0, 1.0, 1);
    scene.problem()->config()->setCoordinateType(c.coordinate);
    scene.field->setLinearityType(c.linearity);
    scene.field->setInitialMesh(scene.mesh());
    Marker* zero =
        scene.makeBoundary("zero", "magnetic_potential",
                           {{"magnetic_potential_real", 0.0}, {"magnetic_potential_imag", 0.0}});
    scene.edges = {zero, zero, zero, zero};
    // Remanence, velocity and a prescribed total current are all given, so that the forms
    // belonging to them are present in the weak form.
    scene.labels = {scene.makeMaterial("conductor", {{"magnetic_permeability", 2.0},
                                                     {"magnetic_conductivity", 5.7e7},
                                                     {"magnetic_remanence", 0.5},
                                                     {"magnetic_velocity_x", 1.0},
                                                     {"magnetic_velocity_y", 2.0},
                                                     {"magnetic_velocity_angular", 3.0},
                                                     {"magnetic_total_current_prescribed", 1.0},
                                                     {"magnetic_total_current_real", 10.0}})};
    scene.linkScene();
    scene.problem()->createStructure();
    Block* block = scene.problem()->blocks().first();
    block->weakForm()->updateExtField();

    constexpr int n = 7, functions = 6;
    // A fixed seed makes a failure repeatable.
    std::mt19937 random(7);
    RandomFunctions u(functions, n, random), v(functions, n, random);
    // The coefficients handed to the forms are these random numbers, not values computed from the
    // material above. Both ways of evaluation get the same arrays, so the comparison does not
    // depend on the material's numbers.
    RandomFunctions iterates(4, n, random), coefficients(64, n, random);
    std::vector<double> weights(n), x(n), y(n);
    // The weights differ from point to point (0.05 to 0.11), so a weight applied at the wrong
    // point shows. x runs from 0.1 to 0.7 and stays off the axis, where a division by the radius
    // would fail.
    for (int k = 0; k < n; ++k) {
        weights[k] = 0.05 + 0.01 * k;
        x[k] = 0.1 + 0.1 * k;
        y[k] = 0.3 - 0.02 * k;
    }
    // The geometry borrows the storage of the vectors; see the reset at the end of the test.
    Geom<double> geometry;
    geometry.x = x.data();
    geometry.y = y.data();
    // Elements carry the mesh's internal marker number, not the label index, so label "0" has to
    // be converted.
    geometry.elem_marker = scene.field->initialMesh()
                               ->get_element_markers_conversion()
                               .get_internal_marker("0")
                               .marker;

    const auto& forms = block->weakForm()->get_mfvol();
    // Without forms the loop would check nothing and the test would still pass.
    ASSERT_FALSE(forms.empty());
    for (const auto* form : forms) {
        SCOPED_TRACE(typeid(*form).name());
        // Both conditions are needed: an off-diagonal block has different components in its rows
        // and columns, so its lower triangle cannot be taken from the upper one.
        const bool upper = form->i == form->j && form->sym == Vosmek::Vosmek2D::SYM;
        // Every coefficient is set: no term vanishes.
        EXPECT_FALSE(
            form->vanishes(n, iterates.pointers.data(), &geometry, coefficients.pointers.data()));
        // Filled with NaN so that an entry left unwritten, or added to instead of set, fails the
        // comparison. This array hides the Block pointer of the same name inside the loop.
        std::vector<double> block(functions * functions, std::nan(""));
        // The result is row by row, with the test functions v as rows and the basis functions u as
        // columns: row 2, column 3 of the 6 by 6 block is entry 15.
        ASSERT_TRUE(form->values(n, weights.data(), iterates.pointers.data(), functions,
                                 u.pointers.data(), functions, v.pointers.data(), &geometry,
                                 coefficients.pointers.data(), upper, block.data()));
        // In the symmetric case the columns start at the diagonal, so 21 of the 36 entries are
        // compared.
        for (int r = 0; r < functions; ++r)
            for (int col = upper ? r : 0; col < functions; ++col) {
                const double expected =
                    form->value(n, weights.data(), iterates.pointers.data(), u.pointers[col],
                                v.pointers[r], &geometry, coefficients.pointers.data());
                // The tolerance is relative, which leaves room for rounding from a different order
                // of summation; an expected 0 would have to be met exactly.
                EXPECT_NEAR(block[r * functions + col], expected, 1e-13 * std::abs(expected))
                    << "row " << r << ", column " << col;
            }
    }
    // The arrays belong to the vectors, so the pointers are cleared before the geometry goes out
    // of scope.
    geometry.x = geometry.y = nullptr;
    scene.problem()->config()->setCoordinateType(CoordinateType_Planar);
}

// A conductor at rest whose total current is not prescribed: the coefficients read as 0 at every
// point. The motion terms and the couplings of the total current are 0 there and say so, so
// that the assembly leaves them out; every other form, the diagonal of the total-current rows
// (1 where the current is not prescribed) among them, is summed.
TEST(MagneticFormVanishing, MotionAndTotalCurrentTermsOfAConductorAtRestAddNothing)
{
    for (const CoordinateType coordinate : {CoordinateType_Planar, CoordinateType_Axisymmetric}) {
        SCOPED_TRACE(coordinate);
        MagneticScene scene(AnalysisType_Harmonic, 1.0, 1.0, 1);
        scene.problem()->config()->setCoordinateType(coordinate);
        scene.field->setInitialMesh(scene.mesh());
        Marker* zero = scene.makeBoundary(
            "zero", "magnetic_potential",
            {{"magnetic_potential_real", 0.0}, {"magnetic_potential_imag", 0.0}});
        scene.edges = {zero, zero, zero, zero};
        // Velocity and total current are not given.
        scene.labels = {scene.makeMaterial("conductor", {{"magnetic_conductivity", 5.7e7}})};
        scene.linkScene();
        scene.problem()->createStructure();
        Block* block = scene.problem()->blocks().first();
        block->weakForm()->updateExtField();

        constexpr int n = 7, functions = 6;
        std::mt19937 random(11);
        RandomFunctions u(functions, n, random), v(functions, n, random);
        RandomFunctions iterates(4, n, random), coefficients(64, n, random);
        // Zeroes the values alone; the derivatives of the coefficient functions keep their random
        // numbers.
        for (Func<double>* f : coefficients.pointers)
            std::fill(f->val, f->val + n, 0.0);
        std::vector<double> weights(n, 0.1), x(n, 0.2), y(n, 0.3);
        Geom<double> geometry;
        geometry.x = x.data();
        geometry.y = y.data();
        geometry.elem_marker = scene.field->initialMesh()
                                   ->get_element_markers_conversion()
                                   .get_internal_marker("0")
                                   .marker;

        std::vector<std::string> vanishing;
        for (const auto* form : block->weakForm()->get_mfvol()) {
            const std::string name = typeid(*form).name();
            // A form that claims to vanish is skipped by the assembly, so the claim is held to an
            // exact 0 for all 36 pairs, without a tolerance. Forms that make no claim are not
            // evaluated here.
            if (!form->vanishes(n, iterates.pointers.data(), &geometry,
                                coefficients.pointers.data()))
                continue;
            vanishing.push_back(name);
            for (int r = 0; r < functions; ++r)
                for (int col = 0; col < functions; ++col)
                    EXPECT_EQ(form->value(n, weights.data(), iterates.pointers.data(),
                                          u.pointers[col], v.pointers[r], &geometry,
                                          coefficients.pointers.data()),
                              0.0)
                        << name << ", row " << r << ", column " << col;
        }
        // Counts the vanishing forms whose class name contains the part. The run-time name may be
        // mangled, but the class name is still readable inside it, so a substring search is
        // enough.
        const auto named = [&](const char* part) {
            return std::count_if(vanishing.begin(), vanishing.end(), [&](const std::string& s) {
                return s.find(part) != std::string::npos;
            });
        };
        // Two velocity forms and four couplings make six. The total rules out a further form that
        // wrongly claims to vanish, such as the diagonal of the total-current rows, which the
        // searches by name would not notice.
        EXPECT_EQ(vanishing.size(), 6u);
        EXPECT_EQ(named("harmonic_velocity_1_1"), 1);
        EXPECT_EQ(named("harmonic_velocity_2_2"), 1);
        for (const char* coupling : {"current_1_4", "current_2_3", "current_3_1", "current_4_2"})
            EXPECT_EQ(named(coupling), 1) << coupling;
        geometry.x = geometry.y = nullptr;
        scene.problem()->config()->setCoordinateType(CoordinateType_Planar);
    }
}

// Steady state is run with linear and Newton forms, harmonic analysis with Picard and linear ones,
// each in both coordinate types.
INSTANTIATE_TEST_SUITE_P(
    Magnetic, MagneticFormValues,
    ::testing::Values(
        FormsCase{AnalysisType_SteadyState, CoordinateType_Planar, LinearityType_Linear},
        FormsCase{AnalysisType_SteadyState, CoordinateType_Planar, LinearityType_Newton},
        FormsCase{AnalysisType_SteadyState, CoordinateType_Axisymmetric, LinearityType_Newton},
        FormsCase{AnalysisType_Harmonic, CoordinateType_Planar, LinearityType_Picard},
        FormsCase{AnalysisType_Harmonic, CoordinateType_Axisymmetric, LinearityType_Linear}));

} // namespace
