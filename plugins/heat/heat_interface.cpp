#include "heat/heat_interface.h"

#include "common/field_plugin.h"
#include "common/table_post.h"
#include "heat/heat_force.h"
#include "heat/heat_forms.h"
#include "heat/heat_local_value.h"
#include "heat/heat_surfaceintegral.h"
#include "heat/heat_view_filter.h"
#include "heat/heat_volumeintegral.h"
#include "module_xml.h"

#include <QCoreApplication>

namespace
{

// Shared by every instance of the process; outlives them all.
Kit::DefinitionCache& moduleCache()
{
    static Kit::DefinitionCache cache("heat");
    return cache;
}

// The labels the module file uses, in the order they are compared. QT_TRANSLATE_NOOP marks them
// for the translation tools under the class's context.
const char* const labels[] = {
    QT_TRANSLATE_NOOP("HeatInterface", "Heat transfer"),
    QT_TRANSLATE_NOOP("HeatInterface", ""),
    QT_TRANSLATE_NOOP("HeatInterface", "Steady state"),
    QT_TRANSLATE_NOOP("HeatInterface", "Transient"),
    QT_TRANSLATE_NOOP("HeatInterface", "Temperature"),
    QT_TRANSLATE_NOOP("HeatInterface", "Heat flux"),
    QT_TRANSLATE_NOOP("HeatInterface", "L2 norm"),
    QT_TRANSLATE_NOOP("HeatInterface", "H1 norm"),
    QT_TRANSLATE_NOOP("HeatInterface", "Thermal conductivity"),
    QT_TRANSLATE_NOOP("HeatInterface", "Volume heat"),
    QT_TRANSLATE_NOOP("HeatInterface", "Density"),
    QT_TRANSLATE_NOOP("HeatInterface", "Specific heat"),
    QT_TRANSLATE_NOOP("HeatInterface", "Velocity"),
    QT_TRANSLATE_NOOP("HeatInterface", "Velocity - x"),
    QT_TRANSLATE_NOOP("HeatInterface", "Velocity - y"),
    QT_TRANSLATE_NOOP("HeatInterface", "Velocity - angular"),
    QT_TRANSLATE_NOOP("HeatInterface", "Heat transfer coefficient"),
    QT_TRANSLATE_NOOP("HeatInterface", "Convection - external temperature"),
    QT_TRANSLATE_NOOP("HeatInterface", "Emissivity"),
    QT_TRANSLATE_NOOP("HeatInterface", "Radiation - ambient temperature"),
    QT_TRANSLATE_NOOP("HeatInterface", "Temperature (deg.)"),
    QT_TRANSLATE_NOOP("HeatInterface", "Temperature gradient"),
    QT_TRANSLATE_NOOP("HeatInterface", "Volume"),
    QT_TRANSLATE_NOOP("HeatInterface", "Cross section"),
    QT_TRANSLATE_NOOP("HeatInterface", "Length"),
    QT_TRANSLATE_NOOP("HeatInterface", "Surface"),
};

const char* const description = QT_TRANSLATE_NOOP(
    "HeatInterface",
    "Heat transfer is a discipline of thermal engineering that concerns the exchange of thermal "
    "energy from one physical system to another. Heat transfer is classified into various "
    "mechanisms, such as heat conduction, convection and thermal radiation.");

} // namespace

HeatInterface::HeatInterface() : Kit::TablePlugin(Heat::classTable())
{
    m_coupling = nullptr;
    m_module = Kit::moduleField(moduleCache(), reinterpret_cast<const void*>(&moduleCache));
}

HeatInterface::~HeatInterface() = default;

Vosmek::Vosmek2D::ErrorCalculator<double>*
HeatInterface::errorCalculator(FieldInfo* fieldInfo, const QString& calculator,
                               Vosmek::Vosmek2D::ErrorCalculationMode calculatedErrorType)
{
    return new Kit::ClassTableErrorCalculator<Heat::classTable>(fieldInfo, calculator,
                                                                calculatedErrorType);
}

Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>
HeatInterface::filter(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                      SolutionMode solutionType,
                      std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> sln,
                      const QString& variable, PhysicFieldVariableComp physicFieldVariableComp)
{
    return std::make_shared<HeatViewScalarFilter>(fieldInfo, timeStep, adaptivityStep, solutionType,
                                                  std::move(sln), variable,
                                                  physicFieldVariableComp);
}

LocalValue* HeatInterface::localValue(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                                      SolutionMode solutionType, const Point& point)
{
    return new HeatLocalValue(fieldInfo, timeStep, adaptivityStep, solutionType, point);
}

IntegralValue* HeatInterface::surfaceIntegral(FieldInfo* fieldInfo, int timeStep,
                                              int adaptivityStep, SolutionMode solutionType)
{
    return new HeatSurfaceIntegralValue(fieldInfo, timeStep, adaptivityStep, solutionType);
}

IntegralValue* HeatInterface::volumeIntegral(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                                             SolutionMode solutionType)
{
    return new HeatVolumeIntegralValue(fieldInfo, timeStep, adaptivityStep, solutionType);
}

Point3 HeatInterface::force(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                            SolutionMode solutionType, Vosmek::Vosmek2D::Element* element,
                            Material*, const Point3& point, const Point3&)
{
    Heat::checkPointInSolution(fieldInfo, timeStep, adaptivityStep, solutionType, element, point.x,
                               point.y);
    return Point3();
}

QString HeatInterface::localeName(const QString& name)
{
    return Kit::translatedLabel("HeatInterface", labels, name);
}

QString HeatInterface::localeDescription()
{
    return QCoreApplication::translate("HeatInterface", description);
}
