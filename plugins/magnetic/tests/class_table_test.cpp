// The named classes of the magnetic field: their names are the ones the pattern of every family
// gives for the analyses, coordinate types, linearities and ids of the module (the golden lists),
// each class reports its name at run time, and the dispatch finds
// each row by its request.
#include "magnetic/magnetic_forms.h"
#include "magnetic_golden_classes.h"
#include "vosmek2d/form_zarvo.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace
{

using namespace MagneticGolden;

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
