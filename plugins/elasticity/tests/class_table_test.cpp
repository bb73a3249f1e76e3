// The named classes of the elasticity field: the 120 names the pattern of every family gives for
// the module's coordinate types, linearities and ids (the golden list, written out here from the
// module's catalogue), each class reporting its name at run time, and the dispatch finding each
// row by its request and nothing else.
#include "elasticity/elasticity_extfunction.h"
#include "elasticity/elasticity_forms.h"
#include "vosmek2d/form_zarvo.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <cxxabi.h>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Turns the run-time type of a table row into a readable class name, which collect() checks
// against the name the row declares and the golden test checks against goldenNames(). The names in
// the table are thus tied to the classes actually compiled, not only to strings. The demangled
// text includes template arguments and any enclosing namespace, so moving a class into a namespace
// changes its name here.
QString demangled(const std::type_info& type)
{
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so the pointer must release it with std::free,
    // not delete.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    // QString copies the characters before the buffer is freed on return. On a nonzero status the
    // raw mangled name is returned, which then shows up in the failed comparison.
    return status == 0 ? QString(name.get()) : QString(type.name());
}

const QStringList coordinates = {"planar", "axisymmetric"};
// Picard is left out because these two linearities drive the forms, conditions and functions; only
// the error norms below have Picard names.
const QStringList linearities = {"linear", "newton"};

// Builds the expected list by nested loops. Each coordinate gives 25 names for linear and 29 for
// newton, the extra four being residual vectors, so 2 * (25 + 29) = 108; the norms add 2 * 3 * 2 =
// 12, making 120.
QStringList goldenNames()
{
    QStringList names;
    const QString s = "steadystate";
    for (const QString& c : coordinates)
        for (const QString& l : linearities) {
            for (const char* block :
                 {"form_1_1_1_1", "form_1_2_1_2", "form_2_1_2_1", "form_2_2_2_2"}) {
                names
                    << QString("volume_matrix_elasticity_%1_%2_%3_%4<double>").arg(s, c, l, block);
                // The four block names occur a second time as volume vectors for newton only; the
                // linear variant has just the matrix blocks.
                if (l == "newton")
                    names << QString("volume_vector_elasticity_%1_%2_%3_%4<double>")
                                 .arg(s, c, l, block);
            }
            for (const char* load : {"rhs_load_1_1_1_1", "rhs_temperature_1_1_1_1",
                                     "rhs_load_2_2_2_2", "rhs_temperature_2_2_2_2"})
                names << QString("volume_vector_elasticity_%1_%2_%3_%4<double>").arg(s, c, l, load);
            // A surface load exists only for a component left free: component 2 under fixed_free,
            // component 1 under free_fixed, both under free_free, and none under fixed_fixed.
            for (const char* surface :
                 {"free_2_2_2_elasticity_fixed_free", "free_1_1_1_elasticity_free_fixed",
                  "free_1_1_1_elasticity_free_free", "free_2_2_2_elasticity_free_free"})
                names << QString("surface_vector_elasticity_%1_%2_%3_%4<double>")
                             .arg(s, c, l, surface);
            for (const char* fixed : {"fixed_1_1_0", "fixed_2_2_0"})
                names << QString("exact_elasticity_%1_%2_%3_%4_elasticity_fixed_fixed<double>")
                             .arg(s, c, l, fixed);
            // Material quantities: the linearity before the coordinate.
            for (const char* q :
                 {"young_modulus", "poisson_ratio", "volume_force_x", "volume_force_y", "alpha",
                  "temperature_difference", "temperature_reference"})
                names << QString("ext_function_elasticity_%1_%2_%3_elasticity_%4_value")
                             .arg(s, l, c, q);
            // Derived functions: the coordinate before the linearity.
            for (const char* f : {"st_lambda", "st_mu"})
                for (const char* suffix : {"", "_linearized"})
                    names
                        << QString("elasticity_ext_function_%1_%2_%3_%4%5").arg(s, c, l, f, suffix);
        }
    // The norms stand outside the linearity loop above because they also cover Picard, and they
    // spell the coordinate and linearity with capitals.
    for (const QString& c : coordinates)
        for (const char* l : {"Linear", "Newton", "Picard"})
            for (const char* norm : {"l2", "h1"})
                names << QString("ElasticityErrorCalculatorNorm_CoordinateType_%1_LinearityType_%2_"
                                 "AnalysisType_SteadyState_%3<double>")
                             .arg(c == "planar" ? "Planar" : "Axisymmetric", l, norm);
    return names;
}

// Works on any of the four row lists, as long as a row has a name and a type. The suffix is the
// part of the run-time name that the row's name leaves out: "<double>" for the templates, empty
// for the function classes.
template <typename Rows> void collect(const Rows& rows, const char* suffix, QStringList& names)
{
    for (const auto& row : rows) {
        EXPECT_EQ(demangled(row.type), QString(row.name) + suffix);
        // Appends the run-time name rather than row.name, so the golden comparison sees the real
        // classes.
        names << demangled(row.type);
    }
}

TEST(ElasticityClassTable, NamesEqualTheGoldenList)
{
    const Kit::ClassTable& table = Elasticity::classTable();
    QStringList names;
    collect(table.forms, "<double>", names);
    collect(table.essentials, "<double>", names);
    collect(table.functions, "", names);
    collect(table.norms, "<double>", names);
    // Matrix blocks 4 * 4 = 16; volume vectors 4 * 4 loads plus 2 * 4 newton residuals = 24;
    // surface loads 4 * 4 = 16.
    EXPECT_EQ(table.forms.size(), 16u + 24u + 16u);
    EXPECT_EQ(names.size(), 120);
    const QStringList golden = goldenNames();
    // Sets make the order of the table irrelevant but hide duplicates; the size check before it
    // covers that, since 120 names with one repeated would leave a set of 119.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()),
              QSet<QString>(golden.begin(), golden.end()));
}

TEST(ElasticityClassTable, DispatchFindsEachRowByItsRequestOnly)
{
    const Kit::ClassTable& table = Elasticity::classTable();
    // Compares addresses, so the loop must take rows by reference. Two rows answering the same
    // request would fail here, because one lookup cannot return both.
    for (const Kit::FormClass& row : table.forms)
        EXPECT_EQ(Kit::findForm(table, row.family, row.analysis, row.coordinate, row.linearity,
                                row.formId, row.i, row.j, row.boundary),
                  &row)
            << row.name;
    for (const Kit::FunctionClass& row : table.functions)
        EXPECT_EQ(Kit::findFunction(table, row.analysis, row.coordinate, row.linearity, row.id,
                                    row.derivative, row.linearized),
                  &row)
            << row.name;
    using Kit::FormFamily;
    // No Picard, no transient analysis, no linear residual, no load on a boundary of the other
    // kind, no derivative of a quantity.
    EXPECT_EQ(Kit::findForm(table, FormFamily::volumeMatrix, AnalysisType_SteadyState,
                            CoordinateType_Planar, LinearityType_Picard, "form_1_1", 1, 1),
              nullptr);
    // Differs from the Picard request above only in analysis and linearity; the golden names are
    // all steadystate.
    EXPECT_EQ(Kit::findForm(table, FormFamily::volumeMatrix, AnalysisType_Transient,
                            CoordinateType_Planar, LinearityType_Linear, "form_1_1", 1, 1),
              nullptr);
    EXPECT_EQ(Kit::findForm(table, FormFamily::volumeVector, AnalysisType_SteadyState,
                            CoordinateType_Planar, LinearityType_Linear, "form_1_1", 1, 1),
              nullptr);
    // Component 2 is loaded under fixed_free and free_free only, so the boundary argument has to
    // take part in the match.
    EXPECT_EQ(Kit::findForm(table, FormFamily::surfaceVector, AnalysisType_SteadyState,
                            CoordinateType_Planar, LinearityType_Linear, "free_2", 2, 2,
                            "elasticity_free_fixed"),
              nullptr);
    EXPECT_EQ(Kit::findFunction(table, AnalysisType_SteadyState, CoordinateType_Planar,
                                LinearityType_Linear, "elasticity_young_modulus", true, false),
              nullptr);
    // Only the st_lambda and st_mu functions come in a linearized variant; a material quantity
    // asked for one must give null, not its plain value class.
    EXPECT_EQ(Kit::findFunction(table, AnalysisType_SteadyState, CoordinateType_Planar,
                                LinearityType_Linear, "elasticity_young_modulus", false, true),
              nullptr);
    // The derived functions do not look at the derivative flag.
    EXPECT_NE(Kit::findFunction(table, AnalysisType_SteadyState, CoordinateType_Planar,
                                LinearityType_Linear, "elasticity_func_mu", true, false),
              nullptr);
}

// The Lame coefficients of steel, of nu = 0, and the refusal of the constants that give none.
TEST(ElasticityLame, CoefficientsAndTheirRange)
{
    // lambda = E nu / ((1 + nu)(1 - 2 nu)) = 6.3e10 / 0.52. The expected numbers are rounded to
    // eight digits, which the tolerances here and for mu must cover.
    EXPECT_NEAR(Elasticity::lameLambda(2.1e11, 0.3), 1.2115385e11, 1e4);
    EXPECT_NEAR(Elasticity::lameMu(2.1e11, 0.3), 8.0769231e10, 1e3);
    // With nu = 0, lambda vanishes and mu is E / 2, so exact equality is expected.
    EXPECT_EQ(Elasticity::lameLambda(2.1e11, 0.0), 0.0);
    EXPECT_EQ(Elasticity::lameMu(2.1e11, 0.0), 1.05e11);
    struct Case {
        double E, nu;
        bool accepted;
    };
    // The accepted range is open, E > 0 and -1 < nu < 0.5: both ends make a denominator of lambda
    // zero. NaN needs its own case because every ordered comparison with it is false, so a test
    // such as E <= 0 would not catch it.
    for (const Case& c : {Case{2.1e11, 0.3, true}, Case{1.0, -0.99, true}, Case{1.0, 0.5, false},
                          Case{1.0, 0.7, false}, Case{1.0, -1.0, false}, Case{0.0, 0.3, false},
                          Case{-1.0, 0.3, false}, Case{std::nan(""), 0.3, false}}) {
        SCOPED_TRACE(testing::Message() << c.E << " " << c.nu);
        if (c.accepted)
            EXPECT_NO_THROW(Elasticity::checkElasticConstants(0, c.E, c.nu));
        else
            EXPECT_THROW(Elasticity::checkElasticConstants(0, c.E, c.nu), ZarvoException);
    }
}

} // namespace
