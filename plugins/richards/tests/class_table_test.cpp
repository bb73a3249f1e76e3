// The named classes of the Richards field: the 144 names the pattern of every family gives for
// the module's analyses, coordinate types, linearities and ids (the golden list, written out here
// from the module's catalogue), each class reporting its name at run time, and the dispatch
// finding each row by its request and nothing else; and the van Genuchten law the functions
// evaluate.
#include "richards/richards_extfunction.h"
#include "richards/richards_forms.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <gtest/gtest.h>
#include <memory>

namespace
{

QString demangled(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 ? QString(name.get()) : QString(type.name());
}

const QStringList coordinates = {"planar", "axisymmetric"};

QStringList goldenNames()
{
    // (analysis, linearity) with volume forms, and their bilinear and linear form ids.
    struct Combination {
        const char* analysis;
        const char* linearity;
        QStringList matrices;
        QStringList vectors;
    };
    const QStringList newtonMatrices = {"conductivity", "conductivity_derivative",
                                        "conductivity_jacobian"};
    const QList<Combination> combinations = {
        {"steadystate", "newton", newtonMatrices, {"conductivity", "conductivity_derivative"}},
        {"transient",
         "newton",
         newtonMatrices + QStringList{"time_mat"},
         {"conductivity", "conductivity_derivative", "time_mat", "time_vec"}},
        {"transient",
         "picard",
         {"conductivity", "time_mat"},
         {"conductivity_derivative", "time_vec"}}};
    const QStringList quantities = {"ks", "a", "m", "n", "storativity", "theta_s", "theta_r"};
    QStringList names;
    for (const Combination& k : combinations)
        for (const QString& c : coordinates) {
            for (const QString& form : k.matrices)
                names << QString("volume_matrix_richards_%1_%2_%3_%4_1_1<double>")
                             .arg(k.analysis, c, k.linearity, form);
            for (const QString& form : k.vectors)
                names << QString("volume_vector_richards_%1_%2_%3_%4_1_1<double>")
                             .arg(k.analysis, c, k.linearity, form);
            // Material quantities: the linearity before the coordinate.
            for (const QString& q : quantities)
                names << QString("ext_function_richards_%1_%2_%3_richards_%4_value")
                             .arg(k.analysis, k.linearity, c, q);
            // Special functions: the coordinate before the linearity.
            for (const char* f : {"re_k", "re_dkdh", "re_ddkdhh", "re_c"})
                names << QString("richards_ext_function_%1_%2_%3_%4")
                             .arg(k.analysis, c, k.linearity, f);
        }
    // Boundary forms and essential conditions also for the steady state by Picard.
    for (const char* a : {"steadystate", "transient"})
        for (const QString& c : coordinates)
            for (const char* l : {"picard", "newton"}) {
                names << QString("surface_vector_richards_%1_%2_%3_darcy_velocity_1_1_richards_"
                                 "darcy_velocity<double>")
                             .arg(a, c, l);
                names << QString("exact_richards_%1_%2_%3_essential_1_0_richards_pressure_head<"
                                 "double>")
                             .arg(a, c, l);
            }
    for (const char* c : {"Planar", "Axisymmetric"})
        for (const char* l : {"Linear", "Newton", "Picard"})
            for (const char* a : {"SteadyState", "Transient"})
                for (const char* norm : {"l2", "h1"})
                    names << QString("RichardsErrorCalculatorNorm_CoordinateType_%1_LinearityType_"
                                     "%2_AnalysisType_%3_%4<double>")
                                 .arg(c, l, a, norm);
    return names;
}

template <typename Rows> void collect(const Rows& rows, const char* suffix, QStringList& names)
{
    for (const auto& row : rows) {
        EXPECT_EQ(demangled(row.type), QString(row.name) + suffix);
        names << demangled(row.type);
    }
}

TEST(RichardsClassTable, NamesEqualTheGoldenList)
{
    const Kit::ClassTable& table = Richards::classTable();
    QStringList names;
    collect(table.forms, "<double>", names);
    collect(table.essentials, "<double>", names);
    collect(table.functions, "", names);
    collect(table.norms, "<double>", names);
    EXPECT_EQ(table.forms.size(), 18u + 16u + 8u);
    EXPECT_EQ(table.essentials.size(), 8u);
    EXPECT_EQ(table.functions.size(), 42u + 24u);
    EXPECT_EQ(table.norms.size(), 24u);
    EXPECT_EQ(names.size(), 140);
    const QStringList golden = goldenNames();
    EXPECT_EQ(golden.size(), 140);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()),
              QSet<QString>(golden.begin(), golden.end()));
}

TEST(RichardsClassTable, DispatchFindsEachRowByItsRequestOnly)
{
    const Kit::ClassTable& table = Richards::classTable();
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
    // The steady state has no Picard volume form, a transient Picard field no residual.
    EXPECT_EQ(Kit::findForm(table, FormFamily::volumeMatrix, AnalysisType_SteadyState,
                            CoordinateType_Planar, LinearityType_Picard, "conductivity", 1, 1),
              nullptr);
    EXPECT_EQ(Kit::findForm(table, FormFamily::volumeVector, AnalysisType_Transient,
                            CoordinateType_Planar, LinearityType_Picard, "conductivity", 1, 1),
              nullptr);
    EXPECT_EQ(Kit::findFunction(table, AnalysisType_SteadyState, CoordinateType_Planar,
                                LinearityType_Picard, "richards_func_k", false, false),
              nullptr);
    EXPECT_EQ(Kit::findFunction(table, AnalysisType_Transient, CoordinateType_Planar,
                                LinearityType_Newton, "richards_ks", true, false),
              nullptr);
}

// The law of the soil Ks 1e-5 m/s, alpha 0.5 1/m, m 0.6, n 2.5, Ss 1e-4 1/m, theta_s 0.45,
// theta_r 0.05: its values at h = -2 m, the saturated values from h = 0 up, the derivatives
// against central differences (step cbrt(eps) |h|, error bound of that step) and the law below
// the tables' range, where it stays positive.
TEST(RichardsLaw, VanGenuchtenValuesAndDerivatives)
{
    const Richards::Soil soil{1e-5, 0.5, 0.6, 2.5, 1e-4, 0.45, 0.05};
    EXPECT_NEAR(Richards::conductivity(soil, -2.0), 9.403232e-07, 1e-6 * 9.403232e-07);
    EXPECT_NEAR(Richards::conductivityDerivative(soil, -2.0), 1.543811e-06, 1e-6 * 1.543811e-06);
    EXPECT_NEAR(Richards::conductivitySecondDerivative(soil, -2.0), 2.543826e-06,
                1e-6 * 2.543826e-06);
    EXPECT_NEAR(Richards::capacity(soil, -2.0), 0.0990328, 1e-6 * 0.0990328);
    for (double h : {0.0, -1e-10, 3.0}) {
        SCOPED_TRACE(h);
        EXPECT_EQ(Richards::conductivity(soil, h), 1e-5);
        EXPECT_EQ(Richards::conductivityDerivative(soil, h), 0.0);
        EXPECT_EQ(Richards::conductivitySecondDerivative(soil, h), 0.0);
        EXPECT_EQ(Richards::capacity(soil, h), 1e-4);
        EXPECT_EQ(Richards::capacityDerivative(soil, h), 0.0);
    }
    EXPECT_NEAR(Richards::conductivity(soil, -40.0), 1.188e-13, 1e-3 * 1.188e-13);

    using Law = double (*)(const Richards::Soil&, double);
    struct Pair {
        Law function;
        Law derivative;
    };
    const Pair pairs[] = {
        {Richards::conductivity, Richards::conductivityDerivative},
        {Richards::conductivityDerivative, Richards::conductivitySecondDerivative},
        {Richards::capacity, Richards::capacityDerivative}};
    for (double h : {-0.3, -2.0, -7.5, -55.0}) {
        const double step = std::cbrt(2.2e-16) * std::abs(h);
        for (const Pair& p : pairs) {
            const double numeric =
                (p.function(soil, h + step) - p.function(soil, h - step)) / (2.0 * step);
            EXPECT_NEAR(p.derivative(soil, h), numeric, 1e-6 * std::abs(numeric)) << h;
        }
    }
    const double dry = Richards::conductivity(soil, -100.0);
    EXPECT_GT(dry, 0.0);
    EXPECT_LT(dry, Richards::conductivity(soil, -40.0));
    EXPECT_GT(Richards::capacity(soil, -100.0), 0.0);
}

} // namespace
