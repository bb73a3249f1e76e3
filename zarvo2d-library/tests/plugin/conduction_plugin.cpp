// The test plug-in "conduction": a hand-written heat-conduction module in the shape of the
// generated plug-ins. It reads its module file from the data folder it was loaded from
// (<data>/libs/<this library>, <data>/resources/modules/conduction.xml) and offers the forms
// "laplace", "capacity", "previous" (the earlier time levels' part of c dT/dt), "source" and
// "flux", the Dirichlet function "temperature", the
// coefficient functions of its three material quantities, all reading their data through the
// weak form's offsets and the field's value tables, and the error calculators "h1" and "l2" of
// adaptivity.
#include "adapt/default_error_calculator.h"
#include "module_xml.h"
#include "util/global.h"
#include "vosmek2d/bdf2.h"
#include "vosmek2d/field.h"
#include "vosmek2d/form_info.h"
#include "vosmek2d/form_zarvo.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/module_document.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/weakform_zarvo.h"
#include "weakform/func.h"
#include "weakform/geom.h"

#include <QFileInfo>
#include <QObject>
#include <dlfcn.h>
#include <memory>

using Vosmek::Ord;
using Vosmek::Vosmek2D::Func;
using Vosmek::Vosmek2D::Geom;

namespace
{

// Finds the library file through the address of this function and goes one folder up from it: a
// library in /data/libs gives /data. The result therefore depends on where the library was loaded
// from, not on the working directory.
QString dataFolder()
{
    Dl_info info;
    dladdr(reinterpret_cast<void*>(&dataFolder), &info);
    return QFileInfo(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + "/..")
        .absoluteFilePath();
}

// Parsed once per process, like every plug-in's definition.
std::unique_ptr<XMLModule::module> s_module;

// The slots of the field's coefficient functions: the conductivity, its derivative (it is
// nonlinear in the transient analysis), the volume heat and the capacity.
constexpr int lambdaSlot = 0;
// Slots count from offset.quant. Slot 1 holds the conductivity's derivative, which no form here
// reads, so the constants jump from 0 to 2.
constexpr int volumeHeatSlot = 2;
constexpr int capacitySlot = 3;

// The conduction term of the matrix: the integral of lambda grad u . grad v, with lambda as
// QuantityFunction filled it in.
class LaplaceForm : public MatrixFormVolZarvo<double>
{
public:
    using MatrixFormVolZarvo<double>::MatrixFormVolZarvo;

    double value(int n, double* wt, Func<double>**, Func<double>* u, Func<double>* v, Geom<double>*,
                 Func<double>** ext) const override
    {
        // ext is one flat array, and the pair of markers decides where this field's functions
        // start in it. Both markers must therefore be set before value() runs. With offset.quant =
        // 4 the conductivity is ext[4] and the capacity ext[7].
        const Offset offset = m_weakForm->offsetInfo(m_markerSource, m_markerTarget);
        const Func<double>* lambda = ext[offset.quant + lambdaSlot];
        double result = 0.0;
        for (int k = 0; k < n; k++)
            result += wt[k] * lambda->val[k] * (u->dx[k] * v->dx[k] + u->dy[k] * v->dy[k]);
        return result;
    }
    // Works out the integration order with the same integrand. The conductivity is left out
    // because QuantityFunction writes one number for the whole element, which adds no polynomial
    // degree.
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

// c u v times the time-derivative coefficient of the weak form's table.
class CapacityForm : public MatrixFormVolZarvo<double>
{
public:
    using MatrixFormVolZarvo<double>::MatrixFormVolZarvo;

    double value(int n, double* wt, Func<double>**, Func<double>* u, Func<double>* v, Geom<double>*,
                 Func<double>** ext) const override
    {
        const Offset offset = m_weakForm->offsetInfo(m_markerSource, m_markerTarget);
        const Func<double>* capacity = ext[offset.quant + capacitySlot];
        double result = 0.0;
        for (int k = 0; k < n; k++)
            result += wt[k] * capacity->val[k] * u->val[k] * v->val[k];
        // The coefficient does not depend on the point, so it is applied once to the finished sum.
        // It is fetched through m_table on each call and not stored in the form.
        return result * (*m_table)->matrixFormCoefficient();
    }
    // Neither the capacity, one number per element, nor the time coefficient raises the degree, so
    // only u and v count.
    Ord ord(int, double*, Func<Ord>**, Func<Ord>* u, Func<Ord>* v, Geom<Ord>*,
            Func<Ord>**) const override
    {
        return u->val * v->val;
    }
    Vosmek::Vosmek2D::MatrixFormVol<double>* clone() const override
    {
        return new CapacityForm(*this);
    }
};

// c times the earlier levels' part of the time derivative of the weak form's table: the
// right-hand side that goes with the capacity form.
class PreviousForm : public VectorFormVolZarvo<double>
{
public:
    using VectorFormVolZarvo<double>::VectorFormVolZarvo;

    // Unlike the matrix coefficient, the table's vector coefficient is asked for at each point k,
    // because it is built from the earlier solutions, which start at offset.prevSol in ext and
    // vary over the element. The capacity must come from the same slot as in CapacityForm, or the
    // two halves of c dT/dt no longer match.
    double value(int n, double* wt, Func<double>**, Func<double>* v, Geom<double>*,
                 Func<double>** ext) const override
    {
        const Offset offset = m_weakForm->offsetInfo(m_markerSource, m_markerTarget);
        const Func<double>* capacity = ext[offset.quant + capacitySlot];
        double result = 0.0;
        for (int k = 0; k < n; k++)
            result += wt[k] * capacity->val[k] *
                      (*m_table)->vectorFormCoefficient(ext, 0, 1, offset.prevSol, k) * v->val[k];
        return result;
    }
    // The earlier solutions vary over the element and add to the degree, so this order needs the
    // offset and ext too, where the other forms ignore them. Index 0 is enough, as an order does
    // not change from point to point.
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

// The volume heat's part of the right-hand side. It takes no factor from the time table, so it is
// the same term in steady and transient analyses.
class SourceForm : public VectorFormVolZarvo<double>
{
public:
    using VectorFormVolZarvo<double>::VectorFormVolZarvo;

    double value(int n, double* wt, Func<double>**, Func<double>* v, Geom<double>*,
                 Func<double>** ext) const override
    {
        const Offset offset = m_weakForm->offsetInfo(m_markerSource, m_markerTarget);
        const Func<double>* heat = ext[offset.quant + volumeHeatSlot];
        double result = 0.0;
        for (int k = 0; k < n; k++)
            result += wt[k] * heat->val[k] * v->val[k];
        return result;
    }
    Ord ord(int, double*, Func<Ord>**, Func<Ord>* v, Geom<Ord>*, Func<Ord>**) const override
    {
        return v->val;
    }
    Vosmek::Vosmek2D::VectorFormVol<double>* clone() const override
    {
        return new SourceForm(*this);
    }
};

// The boundary's part of the right-hand side; a positive flux adds to it just as a positive volume
// heat does. The number comes straight from the boundary marker and not from a slot in ext.
class FluxForm : public VectorFormSurfZarvo<double>
{
public:
    using VectorFormSurfZarvo<double>::VectorFormSurfZarvo;

    // Must run before value(), which dereferences m_flux without a check. The quantity is looked
    // up by name once here, so the integration loop only reads a number.
    void setMarkerTarget(const Marker* marker) override
    {
        VectorFormSurfZarvo<double>::setMarkerTarget(marker);
        m_flux = marker->valueNakedPtr("conduction_heat_flux");
    }
    // For a flux of 100, v = 0.5 at each point and weights that add up to 0.2, the result is 100 *
    // 0.5 * 0.2 = 10.
    double value(int n, double* wt, Func<double>**, Func<double>* v, Geom<double>*,
                 Func<double>**) const override
    {
        double result = 0.0;
        for (int k = 0; k < n; k++)
            result += wt[k] * m_flux->number() * v->val[k];
        return result;
    }
    Ord ord(int, double*, Func<Ord>**, Func<Ord>* v, Geom<Ord>*, Func<Ord>**) const override
    {
        return v->val;
    }
    // The copy takes over m_flux as a pointer, so it reads the same Value as the form it was made
    // from.
    Vosmek::Vosmek2D::VectorFormSurf<double>* clone() const override { return new FluxForm(*this); }

private:
    // Not owned: the form never deletes it, and the Value must outlive the form and its clones.
    const Value* m_flux = nullptr;
};

// A fixed temperature that is the same along the whole boundary, so the coordinates are ignored,
// both derivatives are zero and the order is 0.
class TemperatureCondition : public ExactSolutionScalarZarvo<double>
{
public:
    using ExactSolutionScalarZarvo<double>::ExactSolutionScalarZarvo;

    // As in FluxForm, this must come before the first value() call, which reads through
    // m_temperature.
    void setMarkerTarget(const Marker* marker) override
    {
        ExactSolutionScalarZarvo<double>::setMarkerTarget(marker);
        m_temperature = marker->valueNakedPtr("conduction_temperature");
    }
    double value(double, double) const override { return m_temperature->number(); }
    void derivatives(double, double, double& dx, double& dy) const override
    {
        dx = 0.0;
        dy = 0.0;
    }
    Ord ord(double, double) const override { return Ord(0); }

private:
    const Value* m_temperature = nullptr;
};

// A material quantity (or its derivative) of the element's label, 0 outside the field.
class QuantityFunction : public ZarvoExtFunction
{
public:
    // Fetches the quantity's table once; value() then only indexes it by label.
    QuantityFunction(const FieldInfo* fieldInfo, const WeakFormZarvo<double>* weakForm,
                     const QString& quantity, bool derivative)
        : ZarvoExtFunction(fieldInfo, weakForm), m_table(fieldInfo->valuePointerTable(quantity)),
          m_derivative(derivative)
    {
    }

    // Called for one element at a time: the element's marker gives the label, the label gives the
    // Value, and all n points get the same number. Only val is filled, which is all that the forms
    // here read from their coefficients.
    void value(int n, Func<double>**, Func<double>**, Func<double>* result,
               Geom<double>* geometry) const override
    {
        const int label = m_fieldInfo->vosmekMarkerToZarvoLabel(geometry->elem_marker);
        // This test must come before m_table.at(), since the outside marker does not stand for a
        // label with an entry in the table. The zeros make the forms that read this coefficient
        // add nothing there.
        if (label == LABEL_OUTSIDE_FIELD) {
            for (int k = 0; k < n; k++)
                result->val[k] = 0.0;
            return;
        }
        // The strong reference keeps the Value alive while the points are filled.
        const QSharedPointer<Value> value = m_table.at(label).toStrongRef();
        for (int k = 0; k < n; k++)
            result->val[k] =
                m_derivative ? value->derivativeFromTable(0.0) : value->numberFromTable(0.0);
    }

private:
    // Indexed by label. The weak pointers do not keep the values alive, so their owner has to
    // exist for as long as this function is evaluated.
    QList<QWeakPointer<Value>> m_table;
    bool m_derivative;
};

} // namespace

// Hands out the forms, conditions and functions above by the ids used in the module file. Each
// call makes a new object, and an id it does not know gives nullptr.
class ConductionInterface : public QObject, public PluginInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "zarvo2d.PluginInterface/1.0")
    Q_INTERFACES(PluginInterface)

public:
    Q_INVOKABLE ConductionInterface()
    {
        // Only the first instance reads the file. m_module points into the shared s_module, which
        // must not be reset while an instance is in use.
        if (!s_module)
            s_module =
                readModuleDocument(dataFolder() + "/resources/modules/conduction.xml", false);
        m_module = &s_module->field().get();
    }

    QString fieldId() override { return "conduction"; }

    // The form's i and j count from 1 and the matrix blocks from 0, so i = 1, j = 1 becomes block
    // (0, 0).
    MatrixFormVolZarvo<double>* matrixFormVol(const ProblemID, FormInfo* form,
                                              WeakFormZarvo<double>* wfZarvo, Marker*) override
    {
        if (form->id == "laplace")
            return new LaplaceForm(form->i - 1, form->j - 1, wfZarvo);
        if (form->id == "capacity")
            return new CapacityForm(form->i - 1, form->j - 1, wfZarvo);
        return nullptr;
    }
    // "previous" belongs with the matrix form "capacity": a module that lists one without the
    // other gets only half of the time derivative.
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
    VectorFormSurfZarvo<double>* vectorFormSurf(const ProblemID, FormInfo* form,
                                                WeakFormZarvo<double>* wfZarvo, Marker*) override
    {
        return form->id == "flux" ? new FluxForm(form->i - 1, wfZarvo) : nullptr;
    }
    ExactSolutionScalarZarvo<double>* exactSolution(const ProblemID, FormInfo* form,
                                                    Vosmek::Vosmek2D::MeshSharedPtr mesh) override
    {
        return form->id == "temperature" ? new TemperatureCondition(mesh) : nullptr;
    }
    // The id is the name of a material quantity, and the derivative flag chooses between its
    // number and its derivative, as for slots 0 and 1. The field is looked up in the current
    // problem; if it is not there, no function is made.
    ZarvoExtFunction* extFunction(const ProblemID problemId, QString id, bool derivative, bool,
                                  WeakFormZarvo<double>* wfZarvo) override
    {
        const FieldInfo* fieldInfo = Zarvo2D::problem()->fieldInfo(problemId.targetFieldId);
        if (!fieldInfo)
            return nullptr;
        return new QuantityFunction(fieldInfo, wfZarvo, id, derivative);
    }
    Vosmek::Vosmek2D::ErrorCalculator<double>*
    errorCalculator(FieldInfo* fieldInfo, const QString& calculator,
                    Vosmek::Vosmek2D::ErrorCalculationMode mode) override
    {
        using namespace Vosmek::Vosmek2D;
        // One component per solution of the field, so the calculator covers them all.
        const int components = fieldInfo->numberOfSolutions();
        // The H1 norm measures the error of the temperature and its gradient, the L2 norm that of
        // the temperature alone.
        if (calculator == "h1")
            return new DefaultErrorCalculator<double, NormH1>(mode, components);
        if (calculator == "l2")
            return new DefaultErrorCalculator<double, NormL2>(mode, components);
        return nullptr;
    }
    // From here on the plug-in offers no results for postprocessing: filters, local values and
    // integrals are null, so callers must be ready for that.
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
    QString localeDescription() override { return "Heat conduction"; }
};

#include "conduction_plugin.moc"
