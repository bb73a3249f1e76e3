// Form lists: uses of forms expanded with their definitions, read from a hand-written module
// and coupling document or given directly.
#include "common/exceptions.h"
#include "util/enums.h"
#include "util/global.h"
#include "vosmek2d/form_templates.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using Vosmek::Vosmek2D::NONSYM;
using Vosmek::Vosmek2D::SYM;

namespace
{

const QString dataDir = QStringLiteral(ZARVO_TEST_DATA "/module");

class FormListsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { initLists(); }

    static std::unique_ptr<XMLModule::module> read(const char* file)
    {
        return XMLModule::module_((dataDir + "/" + file).toStdString(),
                                  xml_schema::flags::dont_validate);
    }
};

FormInfo definition(const QString& id, const QString& planar, const QString& axi = "axi")
{
    FormInfo form(id, 1, 2, SYM, NONSYM);
    form.exprPlanar = planar;
    form.exprAxi = axi;
    form.condition = "cond";
    return form;
}

FormInfo use(const QString& id, double coefficient = 1.0,
             WeakFormVariant variant = WeakFormVariant_Normal)
{
    FormInfo form(id, 0, 0);
    form.coefficient = coefficient;
    form.variant = variant;
    return form;
}

QString messageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const ZarvoGeneratorException& e) {
        return e.toString();
    }
    return "(no exception)";
}

// One use of one definition whose planar expression is given: what the expansion writes.
struct ExpansionCase {
    const char* name;
    double coefficient;
    WeakFormVariant variant;
    const char* planar;
    const char* expected;
};

std::ostream& operator<<(std::ostream& os, const ExpansionCase& c)
{
    return os << c.name;
}

class ExpansionOfOneUse : public ::testing::TestWithParam<ExpansionCase>
{
};

TEST_P(ExpansionOfOneUse, Expressions)
{
    const ExpansionCase& c = GetParam();
    const QList<FormInfo> result =
        expandFormTemplates({use("f", c.coefficient, c.variant)}, {definition("f", c.planar)});
    ASSERT_EQ(result.size(), 1);
    EXPECT_EQ(result[0].exprPlanar.toStdString(), c.expected);
    // the definition's data; the result itself is normal with coefficient 1
    EXPECT_EQ(result[0].i, 1);
    EXPECT_EQ(result[0].j, 2);
    EXPECT_EQ(result[0].symPlanar, SYM);
    EXPECT_EQ(result[0].condition, "cond");
    EXPECT_EQ(result[0].variant, WeakFormVariant_Normal);
    EXPECT_EQ(result[0].coefficient, 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExpansionOfOneUse,
    ::testing::Values(
        ExpansionCase{"plain_copy", 1.0, WeakFormVariant_Normal, "uval*vval", "uval*vval"},
        ExpansionCase{"coefficient_minus_one", -1.0, WeakFormVariant_Normal, "e", "-1*(e)"},
        ExpansionCase{"coefficient_two_and_a_half", 2.5, WeakFormVariant_Normal, "e", "2.5*(e)"},
        ExpansionCase{"coefficient_half", 0.5, WeakFormVariant_Normal, "e", "0.5*(e)"},
        ExpansionCase{"coefficient_zero", 0.0, WeakFormVariant_Normal, "e", "0*(e)"},
        ExpansionCase{"six_significant_digits", 1.0 / 3.0, WeakFormVariant_Normal, "e",
                      "0.333333*(e)"},
        ExpansionCase{"large_coefficient", 1234567.0, WeakFormVariant_Normal, "e",
                      "1.23457e+06*(e)"},
        ExpansionCase{"residual", 1.0, WeakFormVariant_Residual,
                      "uval*vval+udx*vdx+udy*vdy+udr*vdr+udz*vdz",
                      "upval*vval+updx*vdx+updy*vdy+updr*vdr+updz*vdz"},
        ExpansionCase{"time_residual", 1.0, WeakFormVariant_TimeResidual,
                      "uval*vval+udx*vdx+udy*vdy+udr*vdr+udz*vdz",
                      "uptval*vval+uptdx*vdx+uptdy*vdy+uptdr*vdr+uptdz*vdz"},
        ExpansionCase{"residual_inside_longer_names", 1.0, WeakFormVariant_Residual,
                      "value_uvalx+Uval", "value_upvalx+Uval"},
        ExpansionCase{"residual_without_trial_symbols", 1.0, WeakFormVariant_Residual, "f*vval",
                      "f*vval"},
        ExpansionCase{"coefficient_then_variant", 2.0, WeakFormVariant_Residual, "uval",
                      "2*(upval)"}));

TEST(FormExpansion, Failures)
{
    const FormInfo a = definition("a", "x");
    const FormInfo b = definition("b", "y");
    // duplicate definitions fail even when no use names them; second definitions are not checked
    EXPECT_EQ(messageOf([&] { expandFormTemplates({}, {a, b, a}); }), "Duplicities in forms");
    EXPECT_EQ(messageOf([&] {
                  expandFormTemplates({use("a"), use("a")}, {a});
              }),
              "Duplicities in forms");
    EXPECT_NO_THROW(expandFormTemplates({use("b")}, {b}, {a, a}));
    EXPECT_EQ(messageOf([&] { expandFormTemplates({use("c")}, {a, b}); }), "Form c not found");
    EXPECT_EQ(messageOf([&] { expandFormTemplates({use("c")}, {a}, {b}); }), "Form c not found");
    EXPECT_EQ(messageOf([&] {
                  expandFormTemplates({use("a", 1.0, static_cast<WeakFormVariant>(7))}, {a});
              }),
              "Unknown form variant");
    EXPECT_TRUE(expandFormTemplates({}, {a, b}).isEmpty());
}

TEST(FormExpansion, UsesKeepTheirOrderAndPreferTheFirstList)
{
    FormInfo shadowed = definition("a", "second list");
    const QList<FormInfo> result =
        expandFormTemplates({use("b"), use("a")}, {definition("a", "first list")},
                            {shadowed, definition("b", "only in the second list")});
    ASSERT_EQ(result.size(), 2);
    EXPECT_EQ(result[0].exprPlanar, "only in the second list");
    EXPECT_EQ(result[1].exprPlanar, "first list");
}

TEST(FormInfoRecord, SymmetryOfACoordinateType)
{
    const FormInfo form("f", 1, 1, SYM, NONSYM);
    EXPECT_EQ(form.sym(CoordinateType_Planar), SYM);
    EXPECT_EQ(form.sym(CoordinateType_Axisymmetric), NONSYM);
    const FormInfo defaults;
    EXPECT_EQ(defaults.coefficient, 1.0);
    EXPECT_EQ(defaults.variant, WeakFormVariant_Normal);
    EXPECT_TRUE(defaults.condition.isEmpty());
}

TEST_F(FormListsTest, VolumeFormsOfAnAnalysisAndLinearity)
{
    const auto doc = read("toy.xml");
    const XMLModule::field& field = doc->field().get();

    const QList<FormInfo> matrix =
        FormTemplates::volumeMatrixForms(field, AnalysisType_SteadyState, LinearityType_Linear);
    ASSERT_EQ(matrix.size(), 1);
    EXPECT_EQ(matrix[0].id, "laplace");
    // symmetric 1 and symmetric_axi 0
    EXPECT_EQ(matrix[0].symPlanar, SYM);
    EXPECT_EQ(matrix[0].symAxi, NONSYM);
    EXPECT_TRUE(matrix[0].condition.isEmpty());

    // Newton: a residual use of the bilinear form with coefficient -1, and the source doubled
    const QList<FormInfo> vector =
        FormTemplates::volumeVectorForms(field, AnalysisType_SteadyState, LinearityType_Newton);
    ASSERT_EQ(vector.size(), 2);
    EXPECT_EQ(vector[0].id, "laplace");
    EXPECT_EQ(vector[0].exprPlanar, "-1*(lambda*(updx*vdx+updy*vdy))");
    EXPECT_EQ(vector[0].exprAxi, "-1*(r*lambda*(updr*vdr+updz*vdz))");
    EXPECT_EQ(vector[1].exprPlanar, "2.5*(f*vval)");
    EXPECT_EQ(vector[1].condition, "abs(f) > 0");

    // the same residual use in the matrix list has no second list to fall back on
    EXPECT_EQ(
        FormTemplates::volumeMatrixForms(field, AnalysisType_SteadyState, LinearityType_Newton)
            .size(),
        1);
    EXPECT_EQ(messageOf([&] {
                  FormTemplates::volumeMatrixForms(field, AnalysisType_Transient,
                                                   LinearityType_Linear);
              }),
              "Module 'toy' has no volume weak forms for the analysis 'transient' and the "
              "linearity 'linear'.");
}

TEST_F(FormListsTest, BoundaryForms)
{
    const auto doc = read("toy.xml");
    const XMLModule::surface& surface = doc->field().get().surface();
    const auto& kinds = surface.weakforms_surface().weakform_surface()[0].boundary();

    const QList<FormInfo> essential =
        FormTemplates::boundaryEssentialForms(surface, kinds[0], LinearityType_Linear);
    ASSERT_EQ(essential.size(), 1);
    EXPECT_EQ(essential[0].id, "dirichlet");
    EXPECT_EQ(essential[0].i, 1);
    EXPECT_EQ(essential[0].j, 0);
    EXPECT_EQ(essential[0].exprPlanar, "u_0");
    EXPECT_TRUE(
        FormTemplates::boundaryMatrixForms(surface, kinds[0], LinearityType_Linear).isEmpty());

    const QList<FormInfo> flux =
        FormTemplates::boundaryVectorForms(surface, kinds[1], LinearityType_Linear);
    ASSERT_EQ(flux.size(), 1);
    EXPECT_EQ(flux[0].exprAxi, "r*g*vval");

    EXPECT_EQ(messageOf([&] {
                  FormTemplates::boundaryVectorForms(surface, kinds[1], LinearityType_Picard);
              }),
              "Boundary condition 'toy_flux' has no weak forms for the linearity 'picard'.");
}

TEST_F(FormListsTest, CouplingForms)
{
    const auto doc = read("toy-heat.xml");
    const XMLModule::volume& volume = doc->coupling().get().volume();

    const QList<FormInfo> vector = FormTemplates::couplingVectorForms(
        volume, AnalysisType_SteadyState, AnalysisType_SteadyState, CouplingType_Weak,
        LinearityType_Linear);
    ASSERT_EQ(vector.size(), 1);
    EXPECT_EQ(vector[0].exprPlanar, "source1*vval");
    EXPECT_TRUE(FormTemplates::couplingMatrixForms(volume, AnalysisType_SteadyState,
                                                   AnalysisType_SteadyState, CouplingType_Weak,
                                                   LinearityType_Linear)
                    .isEmpty());
    // the hard coupling of the transient target has no linear option
    EXPECT_EQ(messageOf([&] {
                  FormTemplates::couplingVectorForms(volume, AnalysisType_SteadyState,
                                                     AnalysisType_Transient, CouplingType_Hard,
                                                     LinearityType_Linear);
              }),
              "Coupling 'toy-heat' has no weak forms for the source analysis 'steadystate', the "
              "target analysis 'transient', the coupling type 'hard' and the linearity 'linear'.");
}

TEST_F(FormListsTest, UsesReadVariantAndCoefficient)
{
    XMLModule::linearity_option option("newton");
    XMLModule::vector_form plain("a");
    XMLModule::vector_form odd("b");
    odd.variant("no-such-variant");
    odd.coefficient("two");
    XMLModule::vector_form timeResidual("c");
    timeResidual.variant("time_residual");
    timeResidual.coefficient("1.0");
    option.vector_form().push_back(plain);
    option.vector_form().push_back(odd);
    option.vector_form().push_back(timeResidual);

    const QList<FormInfo> uses = FormTemplates::vectorUses(option.vector_form());
    ASSERT_EQ(uses.size(), 3);
    EXPECT_EQ(uses[0].coefficient, 1.0);
    EXPECT_EQ(uses[0].variant, WeakFormVariant_Normal);
    EXPECT_EQ(uses[1].variant, WeakFormVariant_Normal);
    EXPECT_EQ(uses[1].coefficient, 0.0);
    EXPECT_EQ(uses[2].variant, WeakFormVariant_TimeResidual);
    EXPECT_EQ(uses[2].coefficient, 1.0);
}

TEST_F(FormListsTest, DefinitionsWithoutTheirDataAreTheModuleFilesError)
{
    XMLModule::volume::matrix_form_sequence matrix;
    XMLModule::matrix_form complete("m");
    complete.i(1);
    complete.j(1);
    complete.planar("p");
    complete.axi("a");
    complete.symmetric_planar(-1);
    matrix.push_back(complete);
    XMLModule::matrix_form withoutAxi(complete);
    withoutAxi.axi().reset();
    matrix.push_back(withoutAxi);

    try {
        FormTemplates::matrixDefinitions(matrix);
        FAIL() << "a definition without axi was read";
    } catch (const ZarvoModuleException& e) {
        EXPECT_EQ(e.toString(), "The matrix_form 'm' of the module file has no attribute 'axi'.");
    }

    matrix.pop_back();
    const QList<FormInfo> read = FormTemplates::matrixDefinitions(matrix);
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].symPlanar, Vosmek::Vosmek2D::ANTISYM);
    EXPECT_EQ(read[0].symAxi, NONSYM);

    XMLModule::surface::essential_form_sequence essential;
    XMLModule::essential_form withoutI("e");
    withoutI.planar("p");
    withoutI.axi("a");
    essential.push_back(withoutI);
    try {
        FormTemplates::essentialDefinitions(essential);
        FAIL() << "an essential definition without i was read";
    } catch (const ZarvoModuleException& e) {
        EXPECT_EQ(e.toString(), "The essential_form 'e' of the module file has no attribute 'i'.");
    }
}

} // namespace
