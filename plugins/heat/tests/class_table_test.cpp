// The named classes of the heat field: the names the pattern of every family gives for the
// module's analyses, coordinate types, linearities and ids (the golden lists, written out here
// from the module's catalogue), each class reporting its name at run time, and the dispatch
// finding each row by its request and nothing else.
#include "heat/heat_forms.h"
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

// Turns a run-time type into its readable class name, so that it can be compared with the names
// written out in the golden lists.
QString demangled(const std::type_info& type)
{
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so the pointer releases it with std::free and
    // not with delete.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    // If demangling fails, the raw name is returned; it will not match a golden name, so the
    // comparison shows the failure.
    return status == 0 ? QString(name.get()) : QString(type.name());
}

// These strings are both parts of the class names and the loop values of the golden lists;
// goldenForms also compares with "transient" literally.
const QStringList analyses = {"steadystate", "transient"};
const QStringList coordinates = {"planar", "axisymmetric"};
const QStringList linearities = {"linear", "picard", "newton"};

// (family, form id, linearities, transient only) of every form of the module.
struct FormRow {
    // The family is the leading part of the class name; one that starts with "surface" also gets
    // the boundary's name at the end.
    const char* family;
    const char* id;
    // The linearities the form exists in. The forms listed with newton alone have no class for the
    // linear or Picard solve.
    QStringList linearities;
    bool transientOnly;
};

// Expands each row over analyses, coordinate types and its own linearities. A form in all of them
// gives 2 * 2 * 3 = 12 names, a transient one 1 * 2 * 3 = 6, and a Newton one 2 * 2 * 1 = 4.
QStringList goldenForms()
{
    const QStringList lp = {"linear", "picard"}, n = {"newton"};
    const QList<FormRow> rows = {
        {"volume_matrix", "laplace", linearities, false},
        {"volume_matrix", "velocity", linearities, false},
        {"volume_matrix", "time_mat", linearities, true},
        {"volume_matrix", "jac_laplace", n, false},
        {"volume_vector", "rhs", linearities, false},
        {"volume_vector", "time_vec", linearities, true},
        {"volume_vector", "laplace", n, false},
        {"volume_vector", "velocity", n, false},
        {"volume_vector", "time_mat", n, true},
        {"surface_matrix", "flux_matrix", linearities, false},
        {"surface_matrix", "emission_jacobian", n, false},
        {"surface_vector", "flux_vector", linearities, false},
        {"surface_vector", "flux_matrix", n, false},
        {"surface_vector", "emission_vector", n, false},
    };
    QStringList names;
    for (const FormRow& row : rows)
        for (const QString& analysis : analyses)
            for (const QString& coordinate : coordinates)
                for (const QString& linearity : row.linearities) {
                    // Forms of the time derivative have no steady-state class, which halves the
                    // names of their rows.
                    if (row.transientOnly && analysis != "transient")
                        continue;
                    // The first row begins with
                    // volume_matrix_heat_steadystate_planar_linear_laplace_1_1, to which the
                    // template argument is added below.
                    QString name = QString("%1_heat_%2_%3_%4_%5_1_1")
                                       .arg(row.family, analysis, coordinate, linearity, row.id);
                    if (QString(row.family).startsWith("surface"))
                        name += "_heat_heat_flux";
                    names << name + "<double>";
                }
    return names;
}

// One essential condition for each analysis, coordinate type and linearity: 2 * 2 * 3 = 12 names.
QStringList goldenEssentials()
{
    QStringList names;
    for (const QString& analysis : analyses)
        for (const QString& coordinate : coordinates)
            for (const QString& linearity : linearities)
                names << QString("exact_heat_%1_%2_%3_essential_1_0_heat_temperature<double>")
                             .arg(analysis, coordinate, linearity);
    return names;
}

// Each of the 12 combinations has three variants of the three nonlinear quantities and one of the
// four others: 12 * (3 * 3 + 4) = 156 names.
QStringList goldenFunctions()
{
    const QStringList nonlinear = {"heat_conductivity", "heat_density", "heat_specific_heat"};
    const QStringList linear = {"heat_volume_heat", "heat_velocity_x", "heat_velocity_y",
                                "heat_velocity_angular"};
    QStringList names;
    for (const QString& analysis : analyses)
        for (const QString& coordinate : coordinates)
            for (const QString& linearity : linearities) {
                // Here the linearity stands before the coordinate type, the reverse of the order
                // in the form and essential names.
                const QString stem =
                    QString("ext_function_heat_%1_%2_%3_").arg(analysis, linearity, coordinate);
                for (const QString& quantity : nonlinear)
                    for (const char* variant : {"value", "derivative", "value_linearized"})
                        names << stem + quantity + "_" + variant;
                for (const QString& quantity : linear)
                    names << stem + quantity + "_value";
            }
    return names;
}

// Drops order and repeats, so tables can be compared whatever the order of their rows. A repeated
// name would vanish here, which is why the form and function counts are checked separately.
QSet<QString> asSet(const QStringList& names)
{
    return QSet<QString>(names.begin(), names.end());
}

// Checks on the way that the name written in each row is that of its class, and returns the names
// taken from the types themselves. The suffix is the template argument that row names leave out:
// "<double>" for forms and essential conditions, empty for functions.
template <typename Rows> QStringList typeNames(const Rows& rows, const char* suffix)
{
    QStringList names;
    for (const auto& row : rows) {
        EXPECT_EQ(demangled(row.type), QString(row.name) + suffix);
        names << demangled(row.type);
    }
    return names;
}

TEST(HeatClassTable, NamesEqualTheGoldenList)
{
    const Kit::ClassTable& table = Heat::classTable();
    const QStringList forms = typeNames(table.forms, "<double>");
    // 34 volume matrix, 28 volume vector, 16 surface matrix and 20 surface vector classes.
    EXPECT_EQ(forms.size(), 34 + 28 + 16 + 20);
    // With equal sizes no class name occurs twice among the forms.
    EXPECT_EQ(forms.size(), asSet(forms).size());
    EXPECT_EQ(asSet(forms), asSet(goldenForms()));
    EXPECT_EQ(asSet(typeNames(table.essentials, "<double>")), asSet(goldenEssentials()));
    const QStringList functions = typeNames(table.functions, "");
    EXPECT_EQ(functions.size(), 156);
    EXPECT_EQ(asSet(functions), asSet(goldenFunctions()));
}

// Asks for each row with the row's own keys and expects the address of that very row. Two rows
// with the same keys would fail, since one lookup can return only one of them.
TEST(HeatClassTable, DispatchFindsEachRowByItsRequestOnly)
{
    const Kit::ClassTable& table = Heat::classTable();
    for (const Kit::FormClass& row : table.forms)
        EXPECT_EQ(Kit::findForm(table, row.family, row.analysis, row.coordinate, row.linearity,
                                row.formId, row.i, row.j, row.boundary),
                  &row)
            << row.name;
    // The derivative and linearized flags are part of the key; they tell apart the three variants
    // of a nonlinear quantity.
    for (const Kit::FunctionClass& row : table.functions)
        EXPECT_EQ(Kit::findFunction(table, row.analysis, row.coordinate, row.linearity, row.id,
                                    row.derivative, row.linearized),
                  &row)
            << row.name;
    for (const Kit::EssentialClass& row : table.essentials)
        EXPECT_EQ(Kit::findEssential(table, row.analysis, row.coordinate, row.linearity, row.formId,
                                     row.i),
                  &row)
            << row.name;

    using Kit::FormFamily;
    // Harmonic analysis, the emission forms outside Newton, a boundary of the other kind, both
    // flags of a function and the derivative of a quantity without one: no row.
    EXPECT_EQ(Kit::findForm(table, FormFamily::volumeMatrix, AnalysisType_Harmonic,
                            CoordinateType_Planar, LinearityType_Linear, "laplace", 1, 1),
              nullptr);
    EXPECT_EQ(Kit::findForm(table, FormFamily::surfaceMatrix, AnalysisType_SteadyState,
                            CoordinateType_Planar, LinearityType_Picard, "emission_jacobian", 1, 1,
                            "heat_heat_flux"),
              nullptr);
    // flux_matrix does exist for this request, but under the boundary heat_heat_flux, so the
    // boundary name must take part in the match.
    EXPECT_EQ(Kit::findForm(table, FormFamily::surfaceMatrix, AnalysisType_SteadyState,
                            CoordinateType_Planar, LinearityType_Linear, "flux_matrix", 1, 1,
                            "heat_temperature"),
              nullptr);
    // time_mat is transient only, so the same request in a steady state must find nothing rather
    // than fall back to the transient class.
    EXPECT_EQ(Kit::findForm(table, FormFamily::volumeMatrix, AnalysisType_SteadyState,
                            CoordinateType_Planar, LinearityType_Linear, "time_mat", 1, 1),
              nullptr);
    EXPECT_EQ(Kit::findFunction(table, AnalysisType_SteadyState, CoordinateType_Planar,
                                LinearityType_Newton, "heat_conductivity", true, true),
              nullptr);
    // Volume heat has a value class alone, even in the transient analysis.
    EXPECT_EQ(Kit::findFunction(table, AnalysisType_Transient, CoordinateType_Planar,
                                LinearityType_Linear, "heat_volume_heat", true, false),
              nullptr);
    EXPECT_EQ(Kit::findEssential(table, AnalysisType_Harmonic, CoordinateType_Planar,
                                 LinearityType_Linear, "essential", 1),
              nullptr);
}

// Builds one object from each form row through its factory and compares its dynamic type with the
// row's, then does the same for a clone. The objects are made for their type only and are not
// evaluated, so zero indices and a null last argument are enough.
TEST(HeatClassTable, CreatedObjectsAreOfTheirRowsClassAndCloneAsIt)
{
    const Kit::ClassTable& table = Heat::classTable();
    for (const Kit::FormClass& row : table.forms) {
        SCOPED_TRACE(row.name);
        // The factory that is set tells the kind of form; the four branches make the same checks
        // on different base classes.
        if (row.matrixVolume) {
            std::unique_ptr<MatrixFormVolZarvo<double>> form(row.matrixVolume(0, 0, nullptr));
            EXPECT_EQ(typeid(*form), row.type);
            // A class that inherited clone from another form would copy as that other class, and
            // the next check would reveal it.
            std::unique_ptr<Vosmek::Vosmek2D::MatrixFormVol<double>> copy(form->clone());
            EXPECT_EQ(typeid(*copy), row.type);
        } else if (row.vectorVolume) {
            std::unique_ptr<VectorFormVolZarvo<double>> form(row.vectorVolume(0, 0, nullptr));
            EXPECT_EQ(typeid(*form), row.type);
            std::unique_ptr<Vosmek::Vosmek2D::VectorFormVol<double>> copy(form->clone());
            EXPECT_EQ(typeid(*copy), row.type);
        } else if (row.matrixSurface) {
            std::unique_ptr<MatrixFormSurfZarvo<double>> form(row.matrixSurface(0, 0, nullptr));
            EXPECT_EQ(typeid(*form), row.type);
            std::unique_ptr<Vosmek::Vosmek2D::MatrixFormSurf<double>> copy(form->clone());
            EXPECT_EQ(typeid(*copy), row.type);
        } else {
            // The last kind left, so its factory must be set. ASSERT ends the test here, since
            // going on would call a null factory.
            ASSERT_NE(row.vectorSurface, nullptr);
            std::unique_ptr<VectorFormSurfZarvo<double>> form(row.vectorSurface(0, 0, nullptr));
            EXPECT_EQ(typeid(*form), row.type);
            std::unique_ptr<Vosmek::Vosmek2D::VectorFormSurf<double>> copy(form->clone());
            EXPECT_EQ(typeid(*copy), row.type);
        }
    }
}

} // namespace
