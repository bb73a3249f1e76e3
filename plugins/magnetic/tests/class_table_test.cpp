// The named classes of the magnetic field: their names are the ones the pattern of every family
// gives for the analyses, coordinate types, linearities and ids of the module (the golden list,
// built here from those rules), each class reports its name at run time, and the dispatch finds
// each row by its request.
#include "magnetic/magnetic_forms.h"
#include "vosmek2d/form_zarvo.h"

#include <QSet>
#include <QString>
#include <QStringList>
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
const QStringList all = {"linear", "picard", "newton"};
const QStringList linearAndPicard = {"linear", "picard"};

// (family, analysis, form id, i, j, linearities) of every form the Parts list.
struct FormRow {
    QString family;
    QString analysis;
    QString id;
    int i;
    int j;
    QStringList linearities;
};

QStringList goldenForms()
{
    const QStringList newton = {"newton"};
    QList<FormRow> rows = {
        {"volume_matrix", "steadystate", "steady_laplace", 1, 1, all},
        {"volume_matrix", "steadystate", "steady_velocity", 1, 1, all},
        {"volume_matrix", "steadystate", "steady_jac_laplace", 1, 1, newton},
        {"volume_vector", "steadystate", "steady_rhs_remanence", 1, 1, all},
        {"volume_vector", "steadystate", "steady_rhs_current", 1, 1, all},
        {"volume_vector", "steadystate", "steady_laplace", 1, 1, newton},
        {"volume_vector", "steadystate", "steady_velocity", 1, 1, newton},
        {"surface_vector", "steadystate", "steady_current", 1, 1, all},
        {"volume_matrix", "transient", "steady_laplace", 1, 1, linearAndPicard},
        {"volume_matrix", "transient", "steady_velocity", 1, 1, linearAndPicard},
        {"volume_matrix", "transient", "transient_mat_1_2", 1, 2, linearAndPicard},
        {"volume_matrix", "transient", "transient_mat_2_2", 2, 2, linearAndPicard},
        {"volume_matrix", "transient", "transient_mat_2_1", 2, 1, linearAndPicard},
        {"volume_vector", "transient", "steady_rhs_remanence", 1, 1, linearAndPicard},
        {"volume_vector", "transient", "transient_rhs_current", 1, 1, linearAndPicard},
        {"volume_vector", "transient", "transient_vec_2_1", 2, 1, linearAndPicard},
        {"surface_vector", "transient", "steady_current", 1, 1, all},
        {"volume_matrix", "harmonic", "harmonic_jac_laplace_1_1", 1, 1, newton},
        {"volume_matrix", "harmonic", "harmonic_jac_laplace_2_2", 2, 2, newton},
        {"volume_vector", "harmonic", "harmonic_rhs_1_1_remanence", 1, 1, all},
        {"volume_vector", "harmonic", "harmonic_rhs_1_1_current", 1, 1, all},
        {"volume_vector", "harmonic", "harmonic_rhs_2_2_current", 2, 2, all},
        {"volume_vector", "harmonic", "harmonic_vec_current_3_3", 3, 3, all},
        {"volume_vector", "harmonic", "harmonic_vec_current_4_4", 4, 4, all},
        {"surface_vector", "harmonic", "harmonic_current_1", 1, 1, all},
        {"surface_vector", "harmonic", "harmonic_current_2", 2, 2, all},
    };
    const QList<std::pair<QString, std::pair<int, int>>> harmonicMatrices = {
        {"harmonic_laplace_1_1", {1, 1}},  {"harmonic_laplace_2_2", {2, 2}},
        {"harmonic_velocity_1_1", {1, 1}}, {"harmonic_velocity_2_2", {2, 2}},
        {"harmonic_gamma_1_2", {1, 2}},    {"harmonic_gamma_2_1", {2, 1}},
        {"harmonic_current_1_4", {1, 4}},  {"harmonic_current_2_3", {2, 3}},
        {"harmonic_current_3_1", {3, 1}},  {"harmonic_current_4_2", {4, 2}},
        {"harmonic_current_3_3", {3, 3}},  {"harmonic_current_4_4", {4, 4}}};
    for (const auto& [id, ij] : harmonicMatrices) {
        rows.append({"volume_matrix", "harmonic", id, ij.first, ij.second, all});
        // The Newton residuals of the Laplace, velocity and gamma terms.
        if (!id.startsWith("harmonic_current"))
            rows.append({"volume_vector", "harmonic", id, ij.first, ij.second, newton});
    }

    QStringList names;
    for (const FormRow& row : rows)
        for (const QString& coordinate : coordinates)
            for (const QString& linearity : row.linearities)
                names << QString("%1_magnetic_%2_%3_%4_%5_%6_%7%8<double>")
                             .arg(row.family, row.analysis, coordinate, linearity, row.id)
                             .arg(row.i)
                             .arg(row.j)
                             .arg(row.family == "surface_vector" ? "_magnetic_surface_current"
                                                                 : "");
    return names;
}

QStringList goldenMaterialFunctions()
{
    const QStringList common = {"magnetic_conductivity",
                                "magnetic_remanence",
                                "magnetic_remanence_angle",
                                "magnetic_velocity_x",
                                "magnetic_velocity_y",
                                "magnetic_velocity_angular",
                                "magnetic_current_density_external_real"};
    const QStringList total = {"magnetic_total_current_prescribed", "magnetic_total_current_real"};
    const QStringList harmonicOnly = {"magnetic_current_density_external_imag",
                                      "magnetic_total_current_imag"};
    struct Row {
        QString analysis;
        QStringList linearities;
        QStringList quantities;
    };
    const QList<Row> rows = {{"steadystate", all, common + total},
                             {"transient", linearAndPicard, common},
                             {"harmonic", all, common + total + harmonicOnly}};
    QStringList names;
    for (const Row& row : rows)
        for (const QString& linearity : row.linearities)
            for (const QString& coordinate : coordinates) {
                const QString prefix = QString("ext_function_magnetic_%1_%2_%3_")
                                           .arg(row.analysis, linearity, coordinate);
                for (const char* variant : {"value", "derivative", "value_linearized"})
                    names << prefix + "magnetic_permeability_" + QString(variant);
                for (const QString& quantity : row.quantities)
                    names << prefix + quantity + "_value";
            }
    return names;
}

QStringList goldenDerivedFunctions()
{
    const QStringList steady = {"ma_one_over_norm_a", "ma_one_over_mu", "ma_sin_Bra", "ma_cos_Bra"};
    struct Row {
        QString analysis;
        QStringList linearities;
        QStringList functions;
    };
    const QList<Row> rows = {
        {"steadystate", all, steady + QStringList{"ma_Jer_compl"}},
        {"transient", linearAndPicard, steady},
        {"harmonic", all, steady + QStringList{"ma_Jer_compl", "ma_Jei_compl", "ma_JVariable"}}};
    QStringList names;
    for (const Row& row : rows)
        for (const QString& coordinate : coordinates)
            for (const QString& linearity : row.linearities)
                for (const QString& function : row.functions)
                    for (const char* suffix : {"", "_linearized"})
                        names << QString("magnetic_ext_function_%1_%2_%3_%4%5")
                                     .arg(row.analysis, coordinate, linearity, function,
                                          QString(suffix));
    return names;
}

QStringList goldenEssentials()
{
    QStringList names;
    for (const QString analysis : {"steadystate", "transient", "harmonic"})
        for (const QString& coordinate : coordinates)
            for (const QString& linearity : all)
                for (int i : analysis == QString("harmonic") ? QList<int>{1, 2} : QList<int>{1})
                    names << QString("exact_magnetic_%1_%2_%3_%4_%5_0_magnetic_potential<double>")
                                 .arg(analysis, coordinate, linearity,
                                      analysis == QString("harmonic")
                                          ? QString("harmonic_essential_%1").arg(i)
                                          : QString("steady_essential"))
                                 .arg(i);
    return names;
}

template <typename Rows> QStringList typeNames(const Rows& rows, bool template_)
{
    QStringList names;
    for (const auto& row : rows) {
        EXPECT_EQ(demangled(row.type), QString(row.name) + (template_ ? "<double>" : ""));
        names << demangled(row.type);
    }
    return names;
}

QSet<QString> asSet(const QStringList& names)
{
    return QSet<QString>(names.begin(), names.end());
}

TEST(MagneticClassTable, NamesEqualTheGoldenList)
{
    const Kit::ClassTable& table = Magnetic::classTable();
    QStringList material, derived;
    for (const Kit::FunctionClass& row : table.functions)
        (row.derived ? derived : material) << demangled(row.type);

    // 112 material functions of steady-state and transient analysis and 84 harmonic ones.
    EXPECT_EQ(material.size(), 112 + 84);
    EXPECT_EQ(derived.size(), 176);
    EXPECT_EQ(table.essentials.size(), 24u);
    EXPECT_EQ(asSet(material), asSet(goldenMaterialFunctions()));
    EXPECT_EQ(asSet(derived), asSet(goldenDerivedFunctions()));
    EXPECT_EQ(asSet(typeNames(table.essentials, true)), asSet(goldenEssentials()));
    const QStringList forms = typeNames(table.forms, true);
    EXPECT_EQ(forms.size(), asSet(forms).size());
    EXPECT_EQ(asSet(forms), asSet(goldenForms()));
    typeNames(table.functions, false);
}

TEST(MagneticClassTable, DispatchFindsEachRowByItsRequest)
{
    const Kit::ClassTable& table = Magnetic::classTable();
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
    // What the module does not have: no transient Newton volume forms, no transient total current,
    // no derivative of a linear quantity.
    EXPECT_EQ(Kit::findForm(table, Kit::FormFamily::volumeMatrix, AnalysisType_Transient,
                            CoordinateType_Planar, LinearityType_Newton, "steady_laplace", 1, 1),
              nullptr);
    EXPECT_EQ(Kit::findFunction(table, AnalysisType_Transient, CoordinateType_Planar,
                                LinearityType_Linear, "magnetic_total_current_real", false, false),
              nullptr);
    EXPECT_EQ(Kit::findFunction(table, AnalysisType_SteadyState, CoordinateType_Planar,
                                LinearityType_Linear, "magnetic_conductivity", true, false),
              nullptr);
}

TEST(MagneticClassTable, CreatedObjectsAreOfTheirRowsClassAndCloneAsIt)
{
    const Kit::ClassTable& table = Magnetic::classTable();
    for (const Kit::FormClass& row : table.forms) {
        SCOPED_TRACE(row.name);
        if (row.matrixVolume) {
            std::unique_ptr<MatrixFormVolZarvo<double>> form(row.matrixVolume(0, 1, nullptr));
            EXPECT_EQ(typeid(*form), row.type);
            EXPECT_EQ(form->i, 0u);
            EXPECT_EQ(form->j, 1u);
            std::unique_ptr<Vosmek::Vosmek2D::MatrixFormVol<double>> copy(form->clone());
            EXPECT_EQ(typeid(*copy), row.type);
        } else if (row.vectorVolume) {
            std::unique_ptr<VectorFormVolZarvo<double>> form(row.vectorVolume(1, 0, nullptr));
            EXPECT_EQ(typeid(*form), row.type);
            std::unique_ptr<Vosmek::Vosmek2D::VectorFormVol<double>> copy(form->clone());
            EXPECT_EQ(typeid(*copy), row.type);
        } else {
            ASSERT_NE(row.vectorSurface, nullptr);
            std::unique_ptr<VectorFormSurfZarvo<double>> form(row.vectorSurface(0, 0, nullptr));
            EXPECT_EQ(typeid(*form), row.type);
            std::unique_ptr<Vosmek::Vosmek2D::VectorFormSurf<double>> copy(form->clone());
            EXPECT_EQ(typeid(*copy), row.type);
        }
    }
}

} // namespace
