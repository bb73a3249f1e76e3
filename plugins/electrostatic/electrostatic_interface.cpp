#include "electrostatic/electrostatic_interface.h"

#include "common/post_processing.h"
#include "electrostatic/electrostatic_forms.h"
#include "electrostatic/electrostatic_post.h"
#include "module_xml.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <QCoreApplication>

namespace
{

// Shared by every instance of the process; outlives them all.
Kit::DefinitionCache& moduleCache()
{
    static Kit::DefinitionCache cache("electrostatic");
    return cache;
}

// The labels the module file uses, in the order they are compared.
const char* const labels[] = {
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Electrostatic field"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", ""),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Steady state"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Fixed voltage"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Surface charge density"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "L2 norm"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "H1 norm"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Energy"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Permittivity"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Charge density"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Scalar potential"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Electric field"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Displacement"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Energy density"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Volume"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Cross section"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Maxwell torque"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Maxwell force - x"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Maxwell force - y"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Length"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Surface"),
    QT_TRANSLATE_NOOP("ElectrostaticInterface", "Charge"),
};

const char* const description = QT_TRANSLATE_NOOP(
    "ElectrostaticInterface",
    "Electrostatics is the branch of science that deals with the phenomena and properties of "
    "stationary or slow-moving (without acceleration) electric charges.");

} // namespace

ElectrostaticInterface::ElectrostaticInterface() : Kit::TablePlugin(Electrostatic::classTable())
{
    m_module = nullptr;
    m_coupling = nullptr;
    // The data folder is the one the plug-in was loaded from: any address inside it finds it.
    XMLModule::module& definition =
        moduleCache().definition(Kit::dataFolderOf(reinterpret_cast<const void*>(&moduleCache)));
    m_module = definition.field() ? &definition.field().get() : nullptr;
}

ElectrostaticInterface::~ElectrostaticInterface() = default;

Vosmek::Vosmek2D::ErrorCalculator<double>*
ElectrostaticInterface::errorCalculator(FieldInfo* fieldInfo, const QString& calculator,
                                        Vosmek::Vosmek2D::ErrorCalculationMode calculatedErrorType)
{
    return new ElectrostaticErrorCalculator<double>(fieldInfo, calculator, calculatedErrorType);
}

Vosmek::Vosmek2D::MeshFunctionSharedPtr<double> ElectrostaticInterface::filter(
    FieldInfo* fieldInfo, int timeStep, int adaptivityStep, SolutionMode solutionType,
    std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>> sln, const QString& variable,
    PhysicFieldVariableComp physicFieldVariableComp)
{
    return std::make_shared<ElectrostaticViewScalarFilter>(fieldInfo, timeStep, adaptivityStep,
                                                           solutionType, std::move(sln), variable,
                                                           physicFieldVariableComp);
}

LocalValue* ElectrostaticInterface::localValue(FieldInfo* fieldInfo, int timeStep,
                                               int adaptivityStep, SolutionMode solutionType,
                                               const Point& point)
{
    return new ElectrostaticLocalValue(fieldInfo, timeStep, adaptivityStep, solutionType, point);
}

IntegralValue* ElectrostaticInterface::surfaceIntegral(FieldInfo* fieldInfo, int timeStep,
                                                       int adaptivityStep,
                                                       SolutionMode solutionType)
{
    return new ElectrostaticSurfaceIntegralValue(fieldInfo, timeStep, adaptivityStep, solutionType);
}

IntegralValue* ElectrostaticInterface::volumeIntegral(FieldInfo* fieldInfo, int timeStep,
                                                      int adaptivityStep, SolutionMode solutionType)
{
    return new ElectrostaticVolumeIntegralValue(fieldInfo, timeStep, adaptivityStep, solutionType);
}

Point3 ElectrostaticInterface::force(FieldInfo* fieldInfo, int timeStep, int adaptivityStep,
                                     SolutionMode solutionType, Vosmek::Vosmek2D::Element* element,
                                     Material*, const Point3& point, const Point3&)
{
    Kit::ComponentValues values;
    if (!Kit::storedComponentsAtPoint(fieldInfo, timeStep, adaptivityStep, solutionType, element,
                                      point.x, point.y, "ElectrostaticInterface", values) ||
        !hasForce(fieldInfo))
        return Point3();
    return Point3{-values.dx[0], -values.dy[0], 0.0};
}

bool ElectrostaticInterface::hasForce(FieldInfo* fieldInfo)
{
    const CoordinateType coordinate = Zarvo2D::problem()->config()->coordinateType();
    return fieldInfo->analysisType() == AnalysisType_SteadyState &&
           (coordinate == CoordinateType_Planar || coordinate == CoordinateType_Axisymmetric);
}

QString ElectrostaticInterface::localeName(const QString& name)
{
    for (const char* label : labels)
        if (name == QLatin1String(label))
            return QCoreApplication::translate("ElectrostaticInterface", label);
    return name;
}

QString ElectrostaticInterface::localeDescription()
{
    return QCoreApplication::translate("ElectrostaticInterface", description);
}
