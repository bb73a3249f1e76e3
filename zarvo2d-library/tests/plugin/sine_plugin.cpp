// The test plug-in "sine": the Poisson problem -lap u = 2 pi^2 sin(pi x) sin(pi y) with Dirichlet
// data read from the boundary's "sine_value", in the shape of the generated plug-ins; the
// transient analysis adds du/dt through the weak form's time-discretisation table. Adaptivity
// measures errors in the H1 norm. Its forms
// read no material data. It reads its module file from the data folder it was loaded from
// (<data>/libs/<this library>, <data>/resources/modules/sine.xml).
#include "adapt/default_error_calculator.h"
#include "module_xml.h"
#include "util/global.h"
#include "vosmek2d/bdf2.h"
#include "vosmek2d/form_info.h"
#include "vosmek2d/form_zarvo.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/module_document.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/weakform_zarvo.h"
#include "weakform/func.h"
#include "weakform/geom.h"

#include <QFileInfo>
#include <QObject>
#include <cmath>
#include <dlfcn.h>
#include <memory>

using Vosmek::Ord;
using Vosmek::Vosmek2D::Func;
using Vosmek::Vosmek2D::Geom;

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

// The source is smooth; this integration order keeps its quadrature error far below the errors
// of the orders the tests use.
constexpr int sourceOrder = 12;

class LaplaceForm : public MatrixFormVolZarvo<double>
{
public:
    using MatrixFormVolZarvo<double>::MatrixFormVolZarvo;

    double value(int n, double* wt, Func<double>**, Func<double>* u, Func<double>* v, Geom<double>*,
                 Func<double>**) const override
    {
        double result = 0.0;
        for (int k = 0; k < n; k++)
            result += wt[k] * (u->dx[k] * v->dx[k] + u->dy[k] * v->dy[k]);
        return result;
    }
    Ord ord(int, double*, Func<Ord>**, Func<Ord>* u, Func<Ord>* v, Geom<Ord>*,
            Func<Ord>**) const override
    {
        return u->dx * v->dx + u->dy * v->dy;
    }
    Vosmek::Vosmek2D::MatrixFormVol<double>* clone() const override
    {
        return new LaplaceForm(*this);
    }
};

class SourceForm : public VectorFormVolZarvo<double>
{
public:
    using VectorFormVolZarvo<double>::VectorFormVolZarvo;

    double value(int n, double* wt, Func<double>**, Func<double>* v, Geom<double>* e,
                 Func<double>**) const override
    {
        double result = 0.0;
        for (int k = 0; k < n; k++)
            result += wt[k] * 2.0 * M_PI * M_PI * std::sin(M_PI * e->x[k]) *
                      std::sin(M_PI * e->y[k]) * v->val[k];
        return result;
    }
    Ord ord(int, double*, Func<Ord>**, Func<Ord>* v, Geom<Ord>*, Func<Ord>**) const override
    {
        return v->val * Ord(sourceOrder);
    }
    Vosmek::Vosmek2D::VectorFormVol<double>* clone() const override
    {
        return new SourceForm(*this);
    }
};

// u v times the coefficient of the new level.
class TimeForm : public MatrixFormVolZarvo<double>
{
public:
    using MatrixFormVolZarvo<double>::MatrixFormVolZarvo;

    double value(int n, double* wt, Func<double>**, Func<double>* u, Func<double>* v, Geom<double>*,
                 Func<double>**) const override
    {
        double result = 0.0;
        for (int k = 0; k < n; k++)
            result += wt[k] * u->val[k] * v->val[k];
        return result * (*m_table)->matrixFormCoefficient();
    }
    Ord ord(int, double*, Func<Ord>**, Func<Ord>* u, Func<Ord>* v, Geom<Ord>*,
            Func<Ord>**) const override
    {
        return u->val * v->val;
    }
    Vosmek::Vosmek2D::MatrixFormVol<double>* clone() const override { return new TimeForm(*this); }
};

// The previous levels' part of du/dt, on the right-hand side.
class PreviousForm : public VectorFormVolZarvo<double>
{
public:
    using VectorFormVolZarvo<double>::VectorFormVolZarvo;

    double value(int n, double* wt, Func<double>**, Func<double>* v, Geom<double>*,
                 Func<double>** ext) const override
    {
        const Offset offset = m_weakForm->offsetInfo(m_markerSource, m_markerTarget);
        double result = 0.0;
        for (int k = 0; k < n; k++)
            result +=
                wt[k] * (*m_table)->vectorFormCoefficient(ext, 0, 1, offset.prevSol, k) * v->val[k];
        return result;
    }
    Ord ord(int, double*, Func<Ord>**, Func<Ord>* v, Geom<Ord>*, Func<Ord>** ext) const override
    {
        const Offset offset = m_weakForm->offsetInfo(m_markerSource, m_markerTarget);
        return (*m_table)->vectorFormCoefficient(ext, 0, 1, offset.prevSol, 0) * v->val;
    }
    Vosmek::Vosmek2D::VectorFormVol<double>* clone() const override
    {
        return new PreviousForm(*this);
    }
};

class ValueCondition : public ExactSolutionScalarZarvo<double>
{
public:
    using ExactSolutionScalarZarvo<double>::ExactSolutionScalarZarvo;

    void setMarkerTarget(const Marker* marker) override
    {
        ExactSolutionScalarZarvo<double>::setMarkerTarget(marker);
        m_value = marker->valueNakedPtr("sine_value");
    }
    double value(double, double) const override { return m_value->number(); }
    void derivatives(double, double, double& dx, double& dy) const override
    {
        dx = 0.0;
        dy = 0.0;
    }
    Ord ord(double, double) const override { return Ord(0); }

private:
    const Value* m_value = nullptr;
};

} // namespace

class SineInterface : public QObject, public PluginInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "zarvo2d.PluginInterface/1.0")
    Q_INTERFACES(PluginInterface)

public:
    Q_INVOKABLE SineInterface()
    {
        if (!s_module)
            s_module = readModuleDocument(dataFolder() + "/resources/modules/sine.xml", false);
        m_module = &s_module->field().get();
    }

    QString fieldId() override { return "sine"; }

    MatrixFormVolZarvo<double>* matrixFormVol(const ProblemID, FormInfo* form,
                                              WeakFormZarvo<double>* wfZarvo, Marker*) override
    {
        if (form->id == "laplace")
            return new LaplaceForm(form->i - 1, form->j - 1, wfZarvo);
        if (form->id == "time")
            return new TimeForm(form->i - 1, form->j - 1, wfZarvo);
        return nullptr;
    }
    VectorFormVolZarvo<double>* vectorFormVol(const ProblemID, FormInfo* form,
                                              WeakFormZarvo<double>* wfZarvo, Marker*) override
    {
        if (form->id == "source")
            return new SourceForm(form->i - 1, wfZarvo);
        if (form->id == "previous")
            return new PreviousForm(form->i - 1, wfZarvo);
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
    ExactSolutionScalarZarvo<double>* exactSolution(const ProblemID, FormInfo* form,
                                                    Vosmek::Vosmek2D::MeshSharedPtr mesh) override
    {
        return form->id == "value" ? new ValueCondition(mesh) : nullptr;
    }
    ZarvoExtFunction* extFunction(const ProblemID, QString, bool, bool,
                                  WeakFormZarvo<double>*) override
    {
        return nullptr;
    }
    Vosmek::Vosmek2D::ErrorCalculator<double>*
    errorCalculator(FieldInfo*, const QString&,
                    Vosmek::Vosmek2D::ErrorCalculationMode mode) override
    {
        // The H1 norm of the difference, whatever calculator the field names.
        return new Vosmek::Vosmek2D::DefaultErrorCalculator<double, Vosmek::Vosmek2D::NormH1>(
            mode, /* component_count = */ 1);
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
    QString localeDescription() override { return "Manufactured Poisson"; }
};

#include "sine_plugin.moc"
