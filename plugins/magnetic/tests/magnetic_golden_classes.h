/*
 * Expands compact tables into full lists of expected names by nested loops over analyses,
 * coordinate types and linearities. Forms take two steps: goldenFormRows lists the combinations
 * that exist, and goldenForms passes each row with each coordinate and linearity to formName. The
 * material, derived and essential lists keep their tables inside their own functions. Each call
 * builds a fresh list, and the constant lists of coordinates and linearities are shared by the
 * generators. A wording change in one pattern therefore changes a whole family of expected names
 * at once.
 */
#pragma once

// The named classes of the magnetic field as the naming pattern of every family gives them for the
// analyses, coordinate types, linearities and ids of the module: the golden lists that the class
// table and the plug-in's factories are checked against.

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>
#include <utility>

namespace MagneticGolden
{

/// The C++ name of a type as the source spells it.
inline QString demangled(const std::type_info& type)
{
    // The demangler allocates the returned buffer with malloc, so the pointer is released with
    // std::free and not with delete. A nonzero status means that no readable name was produced,
    // and the raw type name is returned in its place.
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 ? QString(name.get()) : QString(type.name());
}

inline const QStringList coordinates = {"planar", "axisymmetric"};
// These strings are pasted into the names as they stand, so their spelling is part of the expected
// result.
inline const QStringList all = {"linear", "picard", "newton"};
inline const QStringList linearAndPicard = {"linear", "picard"};

// (family, analysis, form id, i, j, linearities) of every form of the module.
struct FormRow {
    QString family;
    QString analysis;
    // Goes into the name unchanged. Harmonic ids often end in their own indices, and i and j are
    // still added after them, as in harmonic_laplace_1_1_1_1.
    QString id;
    int i;
    int j;
    // The linearities for which this form has a class; goldenForms makes no name for one that is
    // left out.
    QStringList linearities;
};

inline QList<FormRow> goldenFormRows()
{
    const QStringList newton = {"newton"};
    // The same id may appear in several rows: steady_laplace is a matrix form for all linearities
    // and a vector form for newton only. In the transient analysis the volume forms stop at
    // picard, while the surface form is listed for newton too.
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
    // Id and (i, j) of the harmonic matrix forms, kept apart because some of them also yield a
    // vector row below. The pair repeats the digits at the end of the id, so both must be changed
    // together.
    const QList<std::pair<QString, std::pair<int, int>>> harmonicMatrices = {
        {"harmonic_laplace_1_1", {1, 1}},  {"harmonic_laplace_2_2", {2, 2}},
        {"harmonic_velocity_1_1", {1, 1}}, {"harmonic_velocity_2_2", {2, 2}},
        {"harmonic_gamma_1_2", {1, 2}},    {"harmonic_gamma_2_1", {2, 1}},
        {"harmonic_current_1_4", {1, 4}},  {"harmonic_current_2_3", {2, 3}},
        {"harmonic_current_3_1", {3, 1}},  {"harmonic_current_4_2", {4, 2}},
        {"harmonic_current_3_3", {3, 3}},  {"harmonic_current_4_4", {4, 4}}};
    for (const auto& [id, ij] : harmonicMatrices) {
        // The twelve entries give twelve matrix rows, and the six that do not start with
        // harmonic_current give a vector row each, so this loop adds 18 rows.
        rows.append({"volume_matrix", "harmonic", id, ij.first, ij.second, all});
        // The Newton residuals of the Laplace, velocity and gamma terms.
        if (!id.startsWith("harmonic_current"))
            rows.append({"volume_vector", "harmonic", id, ij.first, ij.second, newton});
    }
    return rows;
}

/// The name of a form class (with its template argument).
inline QString formName(const FormRow& row, const QString& coordinate, const QString& linearity)
{
    // The five strings are filled in one call, then each further arg takes the lowest marker left,
    // so the order i, j, suffix matters. A steady_laplace row with planar and linear gives
    // volume_matrix_magnetic_steadystate_planar_linear_steady_laplace_1_1<double>. Surface forms
    // get _magnetic_surface_current before the template argument.
    return QString("%1_magnetic_%2_%3_%4_%5_%6_%7%8<double>")
        .arg(row.family, row.analysis, coordinate, linearity, row.id)
        .arg(row.i)
        .arg(row.j)
        .arg(row.family == "surface_vector" ? "_magnetic_surface_current" : "");
}

inline QStringList goldenForms()
{
    // A row yields its number of linearities times two coordinates: 2 names for a newton row, 6
    // for a row with all three.
    QStringList names;
    for (const FormRow& row : goldenFormRows())
        for (const QString& coordinate : coordinates)
            for (const QString& linearity : row.linearities)
                names << formName(row, coordinate, linearity);
    return names;
}

inline QStringList goldenMaterialFunctions()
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
    // Quantities per analysis: the total current functions are absent from the transient row, and
    // the imaginary parts occur in the harmonic row alone.
    const QList<Row> rows = {{"steadystate", all, common + total},
                             {"transient", linearAndPicard, common},
                             {"harmonic", all, common + total + harmonicOnly}};
    QStringList names;
    for (const Row& row : rows)
        for (const QString& linearity : row.linearities)
            for (const QString& coordinate : coordinates) {
                // Here the linearity comes before the coordinate, the reverse of the other name
                // patterns, as in ext_function_magnetic_transient_picard_planar_.
                const QString prefix = QString("ext_function_magnetic_%1_%2_%3_")
                                           .arg(row.analysis, linearity, coordinate);
                // The permeability has three functions, while each other quantity has just its
                // value. A transient combination thus gives 3 + 7 = 10 names, a steady one 3 + 9 =
                // 12.
                for (const char* variant : {"value", "derivative", "value_linearized"})
                    names << prefix + "magnetic_permeability_" + QString(variant);
                for (const QString& quantity : row.quantities)
                    names << prefix + quantity + "_value";
            }
    return names;
}

inline QStringList goldenDerivedFunctions()
{
    const QStringList steady = {"ma_one_over_norm_a", "ma_one_over_mu", "ma_sin_Bra", "ma_cos_Bra"};
    struct Row {
        QString analysis;
        QStringList linearities;
        QStringList functions;
    };
    // Each function is listed twice, plain and with _linearized, whatever the linearity is. The
    // harmonic row has seven functions, so it gives 7 * 2 * 2 * 3 = 84 names.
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

inline QStringList goldenEssentials()
{
    QStringList names;
    // All three linearities are used for each analysis here, the transient one included. Harmonic
    // has two components and so two names per combination, the others one.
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

} // namespace MagneticGolden
