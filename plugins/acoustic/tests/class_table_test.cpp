// The named classes of the acoustic field: the 88 names the pattern of every family gives for the
// module's analyses and coordinate types (the golden list, written out here from the module's
// catalogue), each class reporting its name at run time, and the dispatch finding each row by its
// request and nothing else.
#include "acoustic/acoustic_forms.h"
#include "plugin_requests.h"
#include "vosmek2d/form_zarvo.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace
{

// The readable spelling of a run-time type, as a QString so that it compares directly with the row
// names and the golden names.
QString demangled(const std::type_info& type)
{
    return QString::fromStdString(demangledName(type));
}

// Each coordinate type adds 44 names: 16 forms, 4 pressure conditions, 12 functions and 12 norms.
// Both together give the 88 the test expects. A class added to the module's table needs its name
// here and a new count in the test.
QStringList goldenNames()
{
    QStringList names;
    for (const QString c : {"planar", "axisymmetric"}) {
        const QString h = "harmonic_" + c + "_linear_", t = "transient_" + c + "_linear_";
        // The harmonic volume matrices exist on the diagonal only, 1_1 and 2_2, while the
        // transient ones below fill all four blocks.
        for (const char* form : {"harmonic_laplace_1_1_1_1", "harmonic_laplace_2_2_2_2",
                                 "harmonic_frequency_1_1_1_1", "harmonic_frequency_2_2_2_2"})
            names << "volume_matrix_acoustic_" + h + form + "<double>";
        for (const char* form :
             {"transient_1_1_1_1", "transient_1_2_1_2", "transient_2_1_2_1", "transient_2_2_2_2"})
            names << "volume_matrix_acoustic_" + t + form + "<double>";
        for (const char* form : {"transient_rhs_1_2_1_2", "transient_rhs_2_1_2_1"})
            names << "volume_vector_acoustic_" + t + form + "<double>";
        // The harmonic impedance couples the two components, so it has only the off-diagonal
        // blocks. Its names repeat the pair (1_2_1_2), whereas the single transient impedance ends
        // in one pair (1_2), so the endings are written in full instead of being composed.
        for (const char* form : {"harmonic_impedance_1_2_1_2", "harmonic_impedance_2_1_2_1"})
            names << "surface_matrix_acoustic_" + h + form + "_acoustic_impedance<double>";
        names << "surface_matrix_acoustic_" + t +
                     "transient_impedance_1_2_acoustic_impedance<double>";
        for (const char* form :
             {"harmonic_normal_acceleration_1_1_1", "harmonic_normal_acceleration_2_2_2"})
            names << "surface_vector_acoustic_" + h + form +
                         "_acoustic_normal_acceleration<double>";
        names << "surface_vector_acoustic_" + t +
                     "transient_normal_acceleration_1_1_acoustic_normal_acceleration<double>";
        // The two-argument arg() fills %1, which occurs twice, and %2 in one pass; the following
        // arg(k) then replaces both %3. For harmonic, planar and k = 1 this gives
        // exact_acoustic_harmonic_planar_linear_harmonic_pressure_1_1_0_acoustic_pressure<double>.
        for (const char* analysis : {"harmonic", "transient"}) {
            for (int k : {1, 2})
                names << QString("exact_acoustic_%1_%2_linear_%1_pressure_%3_%3_0_acoustic_"
                                 "pressure<double>")
                             .arg(analysis, c)
                             .arg(k);
            // Quantities: the linearity before the coordinate; special functions after it.
            for (const char* q : {"acoustic_density", "acoustic_speed"})
                names << QString("ext_function_acoustic_%1_linear_%2_%3_value").arg(analysis, c, q);
            for (const char* f : {"ac_one_over_rho", "ac_one_over_rho_vel_vel"})
                for (const char* suffix : {"", "_linearized"})
                    names << QString("acoustic_ext_function_%1_%2_linear_%3%4")
                                 .arg(analysis, c, f, suffix);
        }
        // The norms cover all three linearity types although the forms and functions above are
        // linear only: 3 linearities x 2 analyses x 2 norms = 12 per coordinate type.
        for (const char* l : {"Linear", "Newton", "Picard"})
            for (const char* a : {"Harmonic", "Transient"})
                for (const char* norm : {"l2", "h1"})
                    names << QString("AcousticErrorCalculatorNorm_CoordinateType_%1_LinearityType_"
                                     "%2_AnalysisType_%3_%4<double>")
                                 .arg(c == "planar" ? "Planar" : "Axisymmetric", l, a, norm);
    }
    return names;
}

// Checks that each row's stored name agrees with the class its type refers to, then gathers the
// class's own name, so the golden comparison tests the classes and not just the strings in the
// table. The suffix is the template argument that the row names leave out; the function classes
// are no templates and pass an empty one.
template <typename Rows> void collect(const Rows& rows, const char* suffix, QStringList& names)
{
    for (const auto& row : rows) {
        EXPECT_EQ(demangled(row.type), QString(row.name) + suffix);
        names << demangled(row.type);
    }
}

TEST(AcousticClassTable, NamesEqualTheGoldenList)
{
    const Kit::ClassTable& table = Acoustic::classTable();
    QStringList names;
    collect(table.forms, "<double>", names);
    collect(table.essentials, "<double>", names);
    collect(table.functions, "", names);
    collect(table.norms, "<double>", names);
    // The essentials have no count of their own: 88 - 32 - 24 - 24 leaves 8 for them.
    EXPECT_EQ(table.forms.size(), 32u);
    EXPECT_EQ(table.functions.size(), 24u);
    EXPECT_EQ(table.norms.size(), 24u);
    EXPECT_EQ(names.size(), 88);
    const QStringList golden = goldenNames();
    // Sets make the order of the rows irrelevant but would also hide a repeated name; the size
    // check on the list above catches that.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()),
              QSet<QString>(golden.begin(), golden.end()));
}

TEST(AcousticClassTable, DispatchFindsEachRowByItsRequestOnly)
{
    const Kit::ClassTable& table = Acoustic::classTable();
    // Comparing addresses, not names, also proves that no two rows answer the same request: the
    // search returns the first match, so a later duplicate would get the earlier row's address.
    for (const Kit::FormClass& row : table.forms)
        EXPECT_EQ(Kit::findForm(table, row.family, row.analysis, row.coordinate, row.linearity,
                                row.formId, row.i, row.j, row.boundary),
                  &row)
            << row.name;
    // For a derived row the derivative flag passed here has no effect on the search; the
    // linearized flag still separates the plain function from its linearized twin.
    for (const Kit::FunctionClass& row : table.functions)
        EXPECT_EQ(Kit::findFunction(table, row.analysis, row.coordinate, row.linearity, row.id,
                                    row.derivative, row.linearized),
                  &row)
            << row.name;
    using Kit::FormFamily;
    // No steady state, no Newton; a transient form is not harmonic.
    EXPECT_EQ(Kit::findForm(table, FormFamily::volumeMatrix, AnalysisType_SteadyState,
                            CoordinateType_Planar, LinearityType_Linear, "harmonic_laplace_1_1", 1,
                            1),
              nullptr);
    // Linearity is matched exactly, with no fallback from Newton to the linear row.
    EXPECT_EQ(Kit::findForm(table, FormFamily::volumeMatrix, AnalysisType_Harmonic,
                            CoordinateType_Planar, LinearityType_Newton, "harmonic_laplace_1_1", 1,
                            1),
              nullptr);
    EXPECT_EQ(Kit::findForm(table, FormFamily::volumeMatrix, AnalysisType_Harmonic,
                            CoordinateType_Planar, LinearityType_Linear, "transient_1_1", 1, 1),
              nullptr);
    // The special functions do not look at the derivative flag; the quantities have none.
    EXPECT_NE(Kit::findFunction(table, AnalysisType_Transient, CoordinateType_Planar,
                                LinearityType_Linear, "acoustic_func_one_over_rho", true, false),
              nullptr);
    // A quantity row must match the derivative flag, so asking for the derivative of the density
    // finds nothing, while the derived function above is found with the same flag.
    EXPECT_EQ(Kit::findFunction(table, AnalysisType_Transient, CoordinateType_Planar,
                                LinearityType_Linear, "acoustic_density", true, false),
              nullptr);
}

} // namespace
