// Exact, constant and zero solutions: evaluation at quadrature and single points against the
// formulas, the scale factor, the order of calls, cloning, the constant file forms read back
// independently, the essential condition built on a formula, and external functions.

#include "boundary_conditions/default_essential_bc_non_const.h"
#include "bson_file.h"
#include "exception_message.h"
#include "function/constant_solution.h"
#include "function/constant_solution_vector.h"
#include "function/exact_solution_scalar.h"
#include "function/exact_solution_vector.h"
#include "function/uext_function.h"
#include "function/zero_solution.h"
#include "function/zero_solution_vector.h"
#include "mesh_builder.h"
#include "solution_v2d_xml.h"
#include "weakform/func.h"
#include "weakform/geom.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Vosmek::Vosmek2D;
using Vosmek::Ord;
using Vosmek::Vosmek2D::Testing::build_mesh;

namespace
{

using Vosmek::Vosmek2D::Testing::message_of;

/// u = x^2 y + 3 y, with a log of the calls it receives.
class Cubic : public ExactSolutionScalar<double>
{
public:
    // The solution takes over the caller's shared reference to the mesh, so the mesh lives at
    // least as long as the formula defined on it.
    explicit Cubic(MeshSharedPtr mesh) : ExactSolutionScalar<double>(std::move(mesh)) {}
    double value(double x, double y) const override
    {
        calls += "v";
        return x * x * y + 3 * y;
    }
    void derivatives(double x, double y, double& dx, double& dy) const override
    {
        calls += "d";
        dx = 2 * x * y;
        dy = x * x + 3;
    }
    // The order is the total degree of x^2 y, two in x plus one in y, whatever order the arguments
    // carry; get_fn_order() reports this 3 in the first test.
    Ord ord(double, double) const override { return Ord(3); }
    // Mutable because value() and derivatives() are const; each call appends one letter, so the
    // string shows both the number and the sequence of the calls.
    mutable std::string calls;
};

// [0, 2] x [0, 1] as one quadrilateral: reference derivatives are (1, 1/2) times the physical.
MeshSharedPtr stretched_quad()
{
    // The reference square [-1, 1] x [-1, 1] maps here by x = 1 + xi, y = (1 + eta) / 2, which is
    // why the tests can write the physical coordinates down by hand.
    return build_mesh({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, {{0, 1, 2, 3}});
}

TEST(ExactSolution, FormulaAtQuadraturePointsAndPoints)
{
    const MeshSharedPtr mesh = stretched_quad();
    Cubic u(mesh);
    Element* e = mesh->get_element(0);
    // The element has to be active before the order is asked for or a table is filled, since the
    // quadrature points get their physical position from it.
    u.set_active_element(e);
    EXPECT_EQ(u.get_fn_order(), 3);

    const int order = 6;
    u.set_quad_order(order, V2D_VAL_0 | V2D_DX_0 | V2D_DY_0);
    // The second argument is the element mode, here that of the quadrilateral; the points come in
    // reference coordinates and must be mapped before the formula is applied.
    const double3* pt = g_quad_2d_std.get_points(order, 1);
    const int np = g_quad_2d_std.get_num_points(order, 1);
    for (int i = 0; i < np; ++i) {
        // The reference centre (0, 0), for instance, maps to (1, 0.5), where the value is 0.5 +
        // 1.5 = 2, the x derivative 1 and the y derivative 4.
        const double x = 1 + pt[i][0], y = (1 + pt[i][1]) / 2;
        EXPECT_NEAR(u.get_fn_values()[i], x * x * y + 3 * y, 1e-13);
        EXPECT_NEAR(u.get_dx_values()[i], 2 * x * y, 1e-13);
        EXPECT_NEAR(u.get_dy_values()[i], x * x + 3, 1e-13);
    }

    // Without transformation the derivatives are those in the reference coordinates.
    u.set_transformation_enabled(false);
    // The table is requested again after the switch, and the pointers are fetched anew in the
    // loop, so that the loop reads derivatives computed under the new setting.
    u.set_quad_order(order, V2D_VAL_0 | V2D_DX_0 | V2D_DY_0);
    for (int i = 0; i < np; ++i) {
        const double x = 1 + pt[i][0], y = (1 + pt[i][1]) / 2;
        EXPECT_NEAR(u.get_dx_values()[i], 2 * x * y, 1e-13);
        // Only the y derivative changes, because y runs half as fast as eta: at the centre of the
        // element the physical 4 becomes 2, while the x derivative keeps its factor 1.
        EXPECT_NEAR(u.get_dy_values()[i], (x * x + 3) / 2, 1e-13);
    }

    // Each point: derivatives first, then the value.
    u.calls.clear();
    const auto f = u.get_pt_value(1.5, 0.25);
    EXPECT_EQ(u.calls, "dv");
    EXPECT_NEAR(f->val[0], 1.5 * 1.5 * 0.25 + 0.75, 1e-14);
    EXPECT_NEAR(f->dx[0], 0.75, 1e-14);
    // Point values carry physical derivatives even though the transformation is still switched off
    // from the block above: 2.25 + 3 = 5.25 is expected, not half of it.
    EXPECT_NEAR(f->dy[0], 1.5 * 1.5 + 3, 1e-14);

    // Only values and first derivatives come from the formula, so a mask asking for a second
    // derivative ends in an exception instead of a table.
    EXPECT_EQ(message_of([&] { u.set_quad_order(order, V2D_DXX_0); }),
              "Cannot obtain second derivatives of an exact solution.");
    // Cubic does not override clone(), so the call reaches the base version, which refuses rather
    // than return a copy that has lost the formula.
    EXPECT_EQ(message_of([&] { u.clone(); }),
              "Solution<Scalar>::clone() must be overridden in the case of exact solutions.");
    EXPECT_EQ(u.getClassName(), "ExactSolution");
    EXPECT_TRUE(u.isOkay());
}

TEST(ExactSolution, ConstantScaledByMultiply)
{
    const MeshSharedPtr mesh = stretched_quad();
    ConstantSolution<double> c(mesh, 2.5);
    Element* e = mesh->get_element(0);
    c.set_active_element(e);
    EXPECT_EQ(c.get_fn_order(), 0);
    c.set_quad_order(3, V2D_VAL_0 | V2D_DX_0 | V2D_DY_0);
    // Exact comparison is fine here: 2.5 has an exact binary representation, and no rounding
    // operation touches it.
    EXPECT_EQ(c.get_fn_values()[0], 2.5);
    EXPECT_EQ(c.get_dx_values()[0], 0.0);

    // The factor is kept apart from the constant, so the table has to be requested again to show
    // it.
    c.multiply(2.0);
    c.set_quad_order(3, V2D_VAL_0);
    EXPECT_EQ(c.get_fn_values()[1], 5.0);
    EXPECT_EQ(c.get_pt_value(0.5, 0.5)->val[0], 5.0);
    // value() is the bare formula and ignores the factor. Tables and point values give 2.5 * 2 =
    // 5, while a direct call still returns 2.5.
    EXPECT_EQ(c.value(0.5, 0.5), 2.5);

    // A clone evaluates like the original, scale factor included.
    std::unique_ptr<MeshFunction<double>> clone = c.clone();
    EXPECT_EQ(clone->get_pt_value(1.0, 0.5)->val[0], 5.0);
}

TEST(ExactSolution, VectorVariants)
{
    const MeshSharedPtr mesh = stretched_quad();
    ConstantSolutionVector<double> v(mesh, 1.0, -2.0);
    std::unique_ptr<MeshFunction<double>> clone = v.clone();
    // The cast checks that clone() made the concrete type and not just some mesh function; copy is
    // a plain view, and clone keeps the ownership.
    auto* copy = dynamic_cast<ConstantSolutionVector<double>*>(clone.get());
    ASSERT_NE(copy, nullptr);
    // The clone refers to the same mesh object instead of duplicating it.
    EXPECT_EQ(copy->get_mesh(), mesh);
    const auto f = copy->get_pt_value(0.5, 0.5);
    EXPECT_EQ(f->val0[0], 1.0);
    EXPECT_EQ(f->val1[0], -2.0);
    EXPECT_EQ(copy->get_num_components(), 2);

    ZeroSolutionVector<double> zero(mesh);
    zero.set_active_element(mesh->get_element(0));
    zero.set_quad_order(2, V2D_VAL_0 | V2D_VAL_1 | V2D_DX_1);
    EXPECT_EQ(zero.get_fn_values(1)[0], 0.0);
    // The temporary clone is destroyed at the end of the statement, so the cast result may be
    // compared with null but must not be kept.
    EXPECT_NE(dynamic_cast<ZeroSolutionVector<double>*>(zero.clone().get()), nullptr);
    EXPECT_NE(dynamic_cast<ZeroSolution<double>*>(ZeroSolution<double>(mesh).clone().get()),
              nullptr);
}

/// u = sin(x) e^(x y), point by point.
class Wave : public ExactSolutionScalar<double>
{
public:
    explicit Wave(MeshSharedPtr mesh) : ExactSolutionScalar<double>(std::move(mesh)) {}
    double value(double x, double y) const override { return std::sin(x) * std::exp(x * y); }
    void derivatives(double x, double y, double& dx, double& dy) const override
    {
        const double e = std::exp(x * y);
        // Product rule: the cosine comes from differentiating sin(x), and the factor y from
        // differentiating the exponent x y with respect to x.
        dx = (std::cos(x) + y * std::sin(x)) * e;
        dy = x * std::sin(x) * e;
    }
    // The function is not a polynomial, so no degree is exact; a fixed order is reported instead.
    Ord ord(double, double) const override { return Ord(8); }
};

/// Wave evaluated a batch at a time, in passes over the points (the exponentials first), each
/// point with the operations of the point loop; records the size of every batch.
class BatchedWave : public Wave
{
public:
    using Wave::Wave;
    mutable std::vector<int> batches;

protected:
    // Overrides the evaluation hook that Wave inherits unchanged, so the two classes share their
    // formula and differ only in how the points are walked. A scalar solution fills only component
    // 0 of the output arrays.
    void evaluate_points(int np, const double* x, const double* y, double* const value[2],
                         double* const dx[2], double* const dy[2]) const override
    {
        batches.push_back(np);
        // The dy array doubles as scratch space for the exponentials, which saves a separate
        // buffer; the second pass replaces them with the real derivatives.
        for (int i = 0; i < np; ++i)
            dy[0][i] = std::exp(x[i] * y[i]);
        for (int i = 0; i < np; ++i) {
            // The exponential must be read out before dy[0][i] is overwritten two lines further
            // down. The products are then formed in the same order as in Wave, since the test
            // compares the results for exact equality.
            const double e = dy[0][i], s = std::sin(x[i]);
            dx[0][i] = (std::cos(x[i]) + y[i] * s) * e;
            dy[0][i] = x[i] * s * e;
            value[0][i] = s * e;
        }
    }
};

/// (x y^2, e^x - y), point by point.
class Swirl : public ExactSolutionVector<double>
{
public:
    explicit Swirl(MeshSharedPtr mesh) : ExactSolutionVector<double>(std::move(mesh)) {}
    VectorValue<double> value(double x, double y) const override
    {
        return {x * y * y, std::exp(x) - y};
    }
    void derivatives(double x, double y, VectorValue<double>& dx,
                     VectorValue<double>& dy) const override
    {
        // Each derivative holds both components: x y^2 gives y^2 and e^x - y gives e^x for x; the
        // y derivatives are 2 x y and -1.
        dx = {y * y, std::exp(x)};
        dy = {2 * x * y, -1.0};
    }
    Ord ord(double, double) const override { return Ord(6); }
};

TEST(ExactSolution, ElementPointsInOneBatchAsThePointLoop)
{
    // A trapezoid: the inverse map of its reference map changes from point to point.
    const MeshSharedPtr mesh = build_mesh({{0, 0}, {2, 0}, {1.5, 1.2}, {0.2, 0.8}}, {{0, 1, 2, 3}});
    Element* e = mesh->get_element(0);
    Wave by_point(mesh);
    BatchedWave batched(mesh);
    const int order = 12;
    const int np = g_quad_2d_std.get_num_points(order, e->get_mode());
    // Two transformation settings times two factors make four passes, and each fills one table per
    // solution; the count of batches checked after the loops depends on this.
    for (const bool transformed : {true, false})
        for (const double factor : {1.0, -2.5}) {
            SCOPED_TRACE(testing::Message() << transformed << " " << factor);
            Solution<double>* both[2] = {&by_point, &batched};
            for (Solution<double>* u : both) {
                // The cast is needed because the array holds the common base Solution, while the
                // factor is set through ExactSolution.
                static_cast<ExactSolution<double>*>(u)->set_exact_factor(factor);
                u->set_transformation_enabled(transformed);
                u->set_active_element(e);
                u->set_quad_order(order, V2D_VAL_0 | V2D_DX_0 | V2D_DY_0);
            }
            for (int i = 0; i < np; ++i) {
                // Equality is exact on purpose: batching may change the order of the points' work,
                // but not a single bit of the results.
                EXPECT_EQ(batched.get_fn_values()[i], by_point.get_fn_values()[i]) << i;
                EXPECT_EQ(batched.get_dx_values()[i], by_point.get_dx_values()[i]) << i;
                EXPECT_EQ(batched.get_dy_values()[i], by_point.get_dy_values()[i]) << i;
            }
        }
    // One batch of all the points for each table filled.
    EXPECT_EQ(batched.batches, std::vector<int>(4, np));
    // The values are the formula's at the element's points.
    by_point.set_exact_factor(1.0);
    by_point.set_transformation_enabled(true);
    by_point.set_quad_order(order, V2D_VAL_0 | V2D_DX_0 | V2D_DY_0);
    // The tables are copied before any point evaluation, so the comparison does not rely on
    // pointers into the solution staying valid across get_pt_value().
    const std::vector<double> values(by_point.get_fn_values(), by_point.get_fn_values() + np);
    const std::vector<double> dx_values(by_point.get_dx_values(), by_point.get_dx_values() + np);
    RefMap* rm = by_point.get_refmap();
    const double* x = rm->get_phys_x(order);
    const double* y = rm->get_phys_y(order);
    // Every seventh point is enough as a sample. The coordinates come from the reference map
    // itself, so both routes evaluate the formula at identical arguments.
    for (int i = 0; i < np; i += 7) {
        const auto f = by_point.get_pt_value(x[i], y[i]);
        EXPECT_EQ(values[i], f->val[0]) << i;
        EXPECT_EQ(dx_values[i], f->dx[0]) << i;
    }

    // A vector formula: both components of every point from the loop over the points.
    Swirl swirl(mesh);
    swirl.set_exact_factor(3.0);
    swirl.set_active_element(e);
    swirl.set_quad_order(order, V2D_VAL_0 | V2D_VAL_1 | V2D_DX_0 | V2D_DY_0 | V2D_DX_1 | V2D_DY_1);
    x = swirl.get_refmap()->get_phys_x(order);
    y = swirl.get_refmap()->get_phys_y(order);
    for (int i = 0; i < np; ++i) {
        VectorValue<double> dx, dy;
        swirl.derivatives(x[i], y[i], dx, dy);
        // Direct calls return the unscaled formula, so the factor 3 is applied by hand below. At
        // (1, 0.5) the first component would be 0.25 by formula and 0.75 in the table.
        const VectorValue<double> v = swirl.value(x[i], y[i]);
        for (int l = 0; l < 2; ++l) {
            EXPECT_EQ(swirl.get_fn_values(l)[i], 3.0 * v[l]) << i;
            EXPECT_EQ(swirl.get_dx_values(l)[i], 3.0 * dx[l]) << i;
            EXPECT_EQ(swirl.get_dy_values(l)[i], 3.0 * dy[l]) << i;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Saving.

class ExactSolutionFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp() writes the generated name over the X characters, so the pattern must be a
        // modifiable array and not a pointer to a literal.
        char pattern[] = "/tmp/exact_solution_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        // Files go first because rmdir() removes only an empty directory. A registered name that
        // was never written makes remove() fail, and that result is ignored.
        for (const std::string& f : created)
            std::remove(f.c_str());
        rmdir(dir.c_str());
    }
    // Registers the name for removal and creates nothing, so a test can also ask for a path at
    // which no file should appear.
    std::string path(const std::string& name)
    {
        created.push_back(dir + "/" + name);
        return created.back();
    }
    std::string dir;
    std::vector<std::string> created;
};

TEST_F(ExactSolutionFiles, ConstantXmlHoldsTheValue)
{
    const MeshSharedPtr mesh = stretched_quad();
    const std::string file = path("constant.xml");
    ConstantSolution<double>(mesh, 3.25).save(file.c_str());

    std::ifstream in(file);
    // Parsing without validation means no schema file has to be found; the checks below look at
    // the fields directly.
    auto document = XMLSolution::solution_(in, xml_schema::flags::dont_validate);
    EXPECT_EQ(document->exact(), 1);
    EXPECT_EQ(document->exactC(), 0);
    EXPECT_EQ(document->ncmp(), 1);
    EXPECT_EQ(document->nc(), 0);
    // An assertion that stops the test, because reading an absent optional element on the next
    // line would not be valid.
    ASSERT_TRUE(document->exactCXR().present());
    EXPECT_EQ(document->exactCXR().get(), 3.25);
    EXPECT_FALSE(document->exactCYR().present());
    // The constant alone describes the solution, so no polynomial coefficients are stored.
    EXPECT_TRUE(document->mono_coeffs().empty());
}

TEST_F(ExactSolutionFiles, ConstantVectorBsonHoldsBothValues)
{
    const MeshSharedPtr mesh = stretched_quad();
    const std::string file = path("constant.bson");
    ConstantSolutionVector<double>(mesh, 1.0, 2.0).save_bson(file.c_str());

    BsonFile read(file.c_str());
    const BsonDocumentView doc = read.view();
    EXPECT_TRUE(doc.get_bool("exact"));
    EXPECT_FALSE(doc.get_bool("complex"));
    // The array has four slots even for a real solution: the two components come first, and the
    // remaining two are zero.
    EXPECT_EQ(doc.get_double_array("values"), (std::vector<double>{1.0, 2.0, 0.0, 0.0}));
    EXPECT_EQ(doc.get_int("components_count"), 2);
}

TEST_F(ExactSolutionFiles, RefusalsAndUnwritableFiles)
{
    const MeshSharedPtr mesh = stretched_quad();
    const std::string refused = "Arbitrary exact solution can not be saved to disk. Only constant "
                                "one can. Project to a space to get a saveable solution.";
    const std::string file = path("zero.bson");
    // Even the zero solution is refused, through the XML route here and with the same message as a
    // general formula gets through BSON.
    EXPECT_EQ(message_of([&] { ZeroSolution<double>(mesh).save(file.c_str()); }), refused);
    EXPECT_EQ(message_of([&] { Cubic(mesh).save_bson(file.c_str()); }), refused);
    // The refusal has to come before the file is opened for writing, or an empty file would be
    // left behind.
    EXPECT_FALSE(std::ifstream(file).good());

    // The subdirectory is never created, so opening the file fails. The name bypasses path()
    // because there will be nothing to remove.
    const std::string nowhere = dir + "/missing/constant";
    ConstantSolution<double> c(mesh, 1.0);
    EXPECT_THROW(c.save((nowhere + ".xml").c_str()),
                 Vosmek::Exceptions::SolutionSaveFailureException);
    EXPECT_THROW(c.save_bson((nowhere + ".bson").c_str()),
                 Vosmek::Exceptions::SolutionSaveFailureException);
}

// ---------------------------------------------------------------------------------------------
// The essential condition on a formula, and external functions.

TEST(DefaultEssentialBCNonConst, ValuesFromTheFormula)
{
    const MeshSharedPtr mesh = stretched_quad();
    auto bc = std::make_unique<DefaultEssentialBCNonConst<double>>(
        "left", std::make_shared<ConstantSolution<double>>(mesh, 4.0));
    // The condition keeps its function alive: nothing else holds it here.
    EXPECT_EQ(bc->value(0.1, 0.2, 1, 0, 0, 1), 4.0);
    EXPECT_EQ(bc->get_markers(), std::vector<std::string>{"left"});
    EXPECT_EQ(bc->get_value_kind(), BC_FUNCTION);

    // A plain Solution has no formula to evaluate at a boundary point, so the constructor rejects
    // it by its type.
    EXPECT_EQ(message_of([&] {
                  DefaultEssentialBCNonConst<double>("left",
                                                     std::make_shared<Solution<double>>(mesh));
              }),
              "Wrong mesh function type passed to DefaultEssentialBCNonConst.");
}

class Doubler : public UExtFunction<double>
{
public:
    void value(int n, Func<double>** ext, Func<double>**, Func<double>* result,
               Geom<double>*) const override
    {
        for (int i = 0; i < n; ++i)
            result->val[i] = 2 * ext[0]->val[i];
    }
    // Doubling does not change the polynomial degree, so the order of the first external function
    // is passed on as it is.
    void ord(Func<Ord>** ext, Func<Ord>**, Func<Ord>* result) const override
    {
        result->val = ext[0]->val;
    }
};

TEST(UExtFunction, OnlyAtIntegrationPoints)
{
    Doubler f;
    EXPECT_EQ(f.get_num_components(), 1);
    EXPECT_EQ(f.get_quad_2d(), &g_quad_2d_std);
    EXPECT_EQ(message_of([&] { f.get_pt_value(0, 0); }),
              "UExtFunction is only usable in assembling, not for getting point values.");
    // The value tables are refused as well: results are produced only through value(), which is
    // handed the external functions' values at the integration points.
    EXPECT_THROW(f.get_fn_values(), Vosmek::Exceptions::Exception);
}

} // namespace
