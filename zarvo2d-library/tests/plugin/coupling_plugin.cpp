// The test coupling plug-in: whatever coupling id its library file carries
// (<data>/libs/libzarvo2d_plugin_<id>.so), it reads <data>/resources/couplings/<id>.xml, keeps
// the coupling and has no forms.
#include "module_xml.h"
#include "vosmek2d/module_document.h"
#include "vosmek2d/plugin_interface.h"

#include <QFileInfo>
#include <QObject>
#include <dlfcn.h>
#include <memory>

namespace
{

QFileInfo libraryFile()
{
    Dl_info info;
    dladdr(reinterpret_cast<void*>(&libraryFile), &info);
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname));
}

QString couplingId()
{
    return libraryFile().completeBaseName().mid(int(strlen("libzarvo2d_plugin_")));
}

// Parsed once per process (per copy of the library), like every plug-in's definition.
std::unique_ptr<XMLModule::module> s_definition;

} // namespace

class CouplingTestInterface : public QObject, public PluginInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "zarvo2d.PluginInterface/1.0")
    Q_INTERFACES(PluginInterface)

public:
    Q_INVOKABLE CouplingTestInterface()
    {
        if (!s_definition)
            s_definition = readModuleDocument(
                libraryFile().absolutePath() + "/../resources/couplings/" + couplingId() + ".xml",
                false);
        m_coupling = &s_definition->coupling().get();
    }

    QString fieldId() override { return couplingId(); }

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
    QString localeName(const QString& name) override { return name; }
    QString localeDescription() override { return QString(); }
};

#include "coupling_plugin.moc"
