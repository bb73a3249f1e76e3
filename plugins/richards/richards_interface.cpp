/*
 * Connects the Richards module to the kit. The constructor passes the class table, module name and
 * label list to the field base, then fetches the module description through one cache shared by
 * the process. Two overrides adjust requests on their way: extFunction normalizes the flags of the
 * van Genuchten functions before the base looks them up, and timeStepRefusal hands the first
 * solution to Richards::stepRefusal.
 */
#include "richards/richards_interface.h"

#include "richards/richards_bounds.h"
#include "richards/richards_forms.h"

#include <QCoreApplication>

namespace
{

// Shared by every instance of the process; outlives them all.
Kit::DefinitionCache& moduleCache()
{
    // Built on the first call, which the language makes thread-safe, so a constructor does not
    // depend on the initialization order of statics elsewhere.
    static Kit::DefinitionCache cache("richards");
    return cache;
}

// The labels the module file uses, in the order they are compared. QT_TRANSLATE_NOOP marks them
// for the translation tools under the class's context.
const char* const labels[] = {
    QT_TRANSLATE_NOOP("RichardsInterface", "Richard's equation"),
    QT_TRANSLATE_NOOP("RichardsInterface", ""),
    QT_TRANSLATE_NOOP("RichardsInterface", "Steady state"),
    QT_TRANSLATE_NOOP("RichardsInterface", "Transient"),
    QT_TRANSLATE_NOOP("RichardsInterface", "Pressure head"),
    QT_TRANSLATE_NOOP("RichardsInterface", "Darcy velocity"),
    QT_TRANSLATE_NOOP("RichardsInterface", "L2 norm"),
    QT_TRANSLATE_NOOP("RichardsInterface", "H1 norm"),
    QT_TRANSLATE_NOOP("RichardsInterface", "Saturated hydraulic conductivity"),
    QT_TRANSLATE_NOOP("RichardsInterface", "Van Genuchten's parameter"),
    QT_TRANSLATE_NOOP("RichardsInterface", "Storativity"),
    QT_TRANSLATE_NOOP("RichardsInterface", "Saturated water content"),
    QT_TRANSLATE_NOOP("RichardsInterface", "Residual water content"),
    QT_TRANSLATE_NOOP("RichardsInterface", "Constitutive relations"),
    QT_TRANSLATE_NOOP("RichardsInterface", "van Genuchten"),
    QT_TRANSLATE_NOOP("RichardsInterface", "Hydraulic conductivity"),
    QT_TRANSLATE_NOOP("RichardsInterface", "Specific moisture capacity"),
    QT_TRANSLATE_NOOP("RichardsInterface", "Volume"),
    QT_TRANSLATE_NOOP("RichardsInterface", "Cross section"),
    QT_TRANSLATE_NOOP("RichardsInterface", "Length"),
    QT_TRANSLATE_NOOP("RichardsInterface", "Surface"),
};

const char* const description = QT_TRANSLATE_NOOP(
    "RichardsInterface",
    "The Richards equation represents the movement of water in unsaturated soils.");

} // namespace

RichardsInterface::RichardsInterface()
    : Kit::FieldPlugin<Richards::Post>(Richards::classTable(),
                                       {"richards", "RichardsInterface", labels, description})
{
    m_coupling = nullptr;
    // The address of a function defined here points into this plug-in's own binary, not the kit's
    // or the main program's. An exception from this call leaves no constructed object.
    m_module = Kit::moduleField(moduleCache(), reinterpret_cast<const void*>(&moduleCache));
}

ZarvoExtFunction* RichardsInterface::extFunction(const ProblemID problemId, QString id,
                                                 bool derivative, bool linearized,
                                                 WeakFormZarvo<double>* wfZarvo)
{
    // The van Genuchten functions have no derivative or linearized variants: the flags are not
    // read for them.
    if (id.startsWith(QLatin1String("richards_func_")))
        derivative = linearized = false;
    // The qualified name calls the base version directly; a plain call would come back to this
    // override without end. For example, "richards_func_k" asked for with derivative = true
    // arrives there with both flags false.
    return Kit::FieldPlugin<Richards::Post>::extFunction(problemId, id, derivative, linearized,
                                                         wfZarvo);
}

QString RichardsInterface::timeStepRefusal(
    FieldInfo* fieldInfo,
    const std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>& solutions, double time)
{
    // This has to come first: the field is dereferenced below, and front() of an empty vector is
    // undefined. An empty string carries no reason to refuse.
    if (!fieldInfo || solutions.empty())
        return QString();
    // The pressure head is the field's one component, so the first solution is all the check
    // needs.
    return Richards::stepRefusal(*fieldInfo, solutions.front(), time);
}
