#pragma once

#include "common/table_plugin.h"

#include <QObject>

/// The heat field's plug-in object: the module "heat" for the main library. The forms, essential
/// conditions and coefficient functions come from the heat class table; the post-processing
/// objects (view filter, point values, integrals, error calculator) are created here on request
/// and belong to the caller. Heat exerts no force on particles.
///
/// The module file, <data folder>/resources/modules/heat.xml beside the folder libs/ the plug-in
/// was loaded from, is parsed by the first construction that succeeds and kept for the life of
/// the process; every instance points m_module at its field description.
class HeatInterface : public QObject, public Kit::TablePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.kolvy.zarvo2d.HeatInterface")
    Q_INTERFACES(PluginInterface)

public:
    /// @throws ZarvoException when the module file cannot be read (the next construction tries
    ///         again)
    Q_INVOKABLE HeatInterface();
    ~HeatInterface() override;

    QString fieldId() override { return "heat"; }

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

    /// Heat moves no particles: (0, 0, 0), once the solution is known to cover the point.
    /// @throws ZarvoException "Point [x, y] does not lie in any element" where it does not
    Point3 force(FieldInfo* fieldInfo, int timeStep, int adaptivityStep, SolutionMode solutionType,
                 Vosmek::Vosmek2D::Element* element, Material* material, const Point3& point,
                 const Point3& velocity) override;
    bool hasForce(FieldInfo*) override { return false; }

    /// The translation of a label of the module file (field, analyses, boundary kinds, norms,
    /// quantities, local variables, integrals); any other text unchanged.
    QString localeName(const QString& name) override;
    QString localeDescription() override;
};
