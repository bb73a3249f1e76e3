// The test plug-in "poisson": it reads its module file from the data folder it was loaded from
// (<data>/libs/<this library>, <data>/resources/modules/poisson.xml), translates a few names and
// has no forms.
#include "module_xml.h"
#include "vosmek2d/module_document.h"
#include "vosmek2d/plugin_interface.h"

#include <QFileInfo>
#include <QObject>
#include <dlfcn.h>
#include <memory>

namespace
{

QString dataFolder()
{
    Dl_info info;
    dladdr(reinterpret_cast<void*>(&dataFolder), &info);
    return QFileInfo(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + "/..")
        .absoluteFilePath();
}

// Parsed once per process, like every plug-in's definition.
std::unique_ptr<XMLModule::module> s_module;

} // namespace

class PoissonInterface : public QObject, public PluginInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "zarvo2d.PluginInterface/1.0")
    Q_INTERFACES(PluginInterface)

public:
    Q_INVOKABLE PoissonInterface()
    {
        if (!s_module)
            s_module = readModuleDocument(dataFolder() + "/resources/modules/poisson.xml", false);
        m_module = &s_module->field().get();
    }

    QString fieldId() override { return "poisson"; }

    MatrixFormVolZarvo<double>* matrixFormVol(const ProblemID, FormInfo*, WeakFormZarvo<double>*,
                                              Marker*) override
    {
        return nullptr;
    }
    VectorFormVolZarvo<double>* vectorFormVol(const ProblemID, FormInfo*, WeakFormZarvo<double>*,
                                              Marker*) override
    {
        return nullptr;
    }
    MatrixFormSurfZarvo<double>* matrixFormSurf(const ProblemID, FormInfo*, WeakFormZarvo<double>*,
                                                Marker*) override
    {
        return nullptr;
    }
    VectorFormSurfZarvo<double>* vectorFormSurf(const ProblemID, FormInfo*, WeakFormZarvo<double>*,
                                                Marker*) override
    {
        return nullptr;
    }
    ExactSolutionScalarZarvo<double>* exactSolution(const ProblemID, FormInfo*,
                                                    Vosmek::Vosmek2D::MeshSharedPtr) override
    {
        return nullptr;
    }
    ZarvoExtFunction* extFunction(const ProblemID, QString, bool, bool,
                                  WeakFormZarvo<double>*) override
    {
        return nullptr;
    }
    Vosmek::Vosmek2D::ErrorCalculator<double>*
    errorCalculator(FieldInfo*, const QString&, Vosmek::Vosmek2D::ErrorCalculationMode) override
    {
        return nullptr;
    }
    Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>
    filter(FieldInfo*, int, int, SolutionMode,
           std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>, const QString&,
           PhysicFieldVariableComp) override
    {
        return nullptr;
    }
    LocalValue* localValue(FieldInfo*, int, int, SolutionMode, const Point&) override
    {
        return nullptr;
    }
    IntegralValue* surfaceIntegral(FieldInfo*, int, int, SolutionMode) override { return nullptr; }
    IntegralValue* volumeIntegral(FieldInfo*, int, int, SolutionMode) override { return nullptr; }
    Point3 force(FieldInfo*, int, int, SolutionMode, Vosmek::Vosmek2D::Element*, Material*,
                 const Point3&, const Point3&) override
    {
        return Point3();
    }
    bool hasForce(FieldInfo*) override { return false; }

    QString localeName(const QString& name) override
    {
        if (name == "Permittivity")
            return "Permitivita";
        if (name == "Fixed potential")
            return "Pevný potenciál";
        if (name == "Steady state")
            return "Ustálený stav";
        return name;
    }
    QString localeDescription() override { return "Poisson equation"; }
};

#include "poisson_plugin.moc"
