#pragma once

#include "common/table_plugin.h"

#include <QObject>

/// The electrostatic field's plug-in object: the module "electrostatic" for the main library. The
/// forms, essential conditions and material functions come from the electrostatic class table;
/// the post-processing objects (view filter, point values, integrals, error calculator) are
/// created here on request and belong to the caller. A charged particle feels the electric field.
///
/// The module file, <data folder>/resources/modules/electrostatic.xml beside the folder libs/ the
/// plug-in was loaded from, is parsed by the first construction that succeeds and kept for the
/// life of the process.
class ElectrostaticInterface : public QObject, public Kit::TablePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.kolvy.zarvo2d.ElectrostaticInterface")
    Q_INTERFACES(PluginInterface)

public:
    /// @throws ZarvoException when the module file cannot be read (the next construction tries
    ///         again)
    Q_INVOKABLE ElectrostaticInterface();
    ~ElectrostaticInterface() override;

    QString fieldId() override { return "electrostatic"; }

    Vosmek::Vosmek2D::ErrorCalculator<double>*
    errorCalculator(FieldInfo* fieldInfo, const QString& calculator,
                    Vosmek::Vosmek2D::ErrorCalculationMode calculatedErrorType) override;
    Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>
    filter(FieldInfo* fieldInfo, int timeStep, int adaptivityStep, SolutionMode solutionType,
           std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> sln,
           const QString& variable, PhysicFieldVariableComp physicFieldVariableComp) override;
    LocalValue* localValue(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                           SolutionMode solutionType, const Point& point) override;
    IntegralValue* surfaceIntegral(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                                   SolutionMode solutionType) override;
    IntegralValue* volumeIntegral(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                                  SolutionMode solutionType) override;

    /// The electric field (-dphi/dx, -dphi/dy, 0) at the point; (0, 0, 0) before a solve.
    /// @throws ZarvoException "Point [x, y] does not lie in any element" where the solution does
    ///         not cover the point
    Point3 force(FieldInfo* fieldInfo, int timeStep, int adaptivityStep, SolutionMode solutionType,
                 Vosmek::Vosmek2D::Element* element, Material* material, const Point3& point,
                 const Point3& velocity) override;
    /// True for a steady field in planar or axisymmetric coordinates.
    bool hasForce(FieldInfo* fieldInfo) override;

    /// The translation of a label of the module file; any other text unchanged.
    QString localeName(const QString& name) override;
    QString localeDescription() override;
};
