// The test plug-in "sine": the Poisson problem -lap u = f with the source
// f = s pi^2 (1 + k^2) sin(pi x) sin(k pi y) (k = 0: f = s pi^2 sin(pi x), no change in y), s and k
// the material's "sine_scale" (default 1) and "sine_ky" (default 1); by default
// f = 2 pi^2 sin(pi x) sin(pi y). Boundaries: Dirichlet data read from "sine_value", the
// insulated "sine_insulated" (no form: zero flux), and "sine_lshape", the Dirichlet data
// r^(2/3) sin(2 theta / 3) of the L-shaped domain around the origin. It is written in the shape of
// the generated plug-ins; the transient analysis adds du/dt through the weak form's
// time-discretisation table. Adaptivity measures errors in the H1 norm. It reads its module file
// from the data folder it was loaded from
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

    void setMarkerTarget(const Marker* marker) override
    {
        VectorFormVolZarvo<double>::setMarkerTarget(marker);
        m_scale = marker->valueNakedPtr("sine_scale");
        m_ky = marker->valueNakedPtr("sine_ky");
    }
    double value(int n, double* wt, Func<double>**, Func<double>* v, Geom<double>* e,
                 Func<double>**) const override
    {
        const double ky = m_ky->number();
        const double amplitude = m_scale->number() * M_PI * M_PI * (1.0 + ky * ky);
        double result = 0.0;
        for (int k = 0; k < n; k++) {
            const double profile = ky == 0.0 ? 1.0 : std::sin(ky * M_PI * e->y[k]);
            result += wt[k] * amplitude * std::sin(M_PI * e->x[k]) * profile * v->val[k];
        }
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

private:
    const Value* m_scale = nullptr;
    const Value* m_ky = nullptr;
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

/// r^(2/3) sin(2 theta / 3) with theta in [0, 2 pi): harmonic, with a gradient that is singular at
/// the origin, the re-entrant corner of an L-shaped domain without the quadrant x > 0, y < 0.
class LShapeCondition : public ExactSolutionScalarZarvo<double>
{
public:
    using ExactSolutionScalarZarvo<double>::ExactSolutionScalarZarvo;

    double value(double x, double y) const override
    {
        return std::pow(std::hypot(x, y), exponent) * std::sin(exponent * angle(x, y));
    }
    void derivatives(double x, double y, double& dx, double& dy) const override
    {
        const double r2 = x * x + y * y;
        if (r2 == 0.0) {
            dx = dy = 0.0;
            return;
        }
        // grad(r^a sin(a t)) = a r^(a-2) (x sin(a t) - y cos(a t), y sin(a t) + x cos(a t))
        const double t = angle(x, y);
        const double f = exponent * std::pow(r2, (exponent - 2.0) / 2.0);
        dx = f * (x * std::sin(exponent * t) - y * std::cos(exponent * t));
        dy = f * (y * std::sin(exponent * t) + x * std::cos(exponent * t));
    }
    Ord ord(double, double) const override { return Ord(20); }

private:
    static constexpr double exponent = 2.0 / 3.0;
    static double angle(double x, double y)
    {
        const double t = std::atan2(y, x);
        return t < 0.0 ? t + 2.0 * M_PI : t;
    }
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
        if (form->id == "value")
            return new ValueCondition(mesh);
        if (form->id == "lshape")
            return new LShapeCondition(mesh);
        return nullptr;
    }
    ZarvoExtFunction* extFunction(const ProblemID, QString, bool, bool,
                                  WeakFormZarvo<double>*) override
    {
        // The source reads its two constants from the material itself.
        return new ZarvoEmptyExtFunction();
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
