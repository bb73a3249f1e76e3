/*
 * Keeps hold of a coupling's parsed definition and turns down the operations a coupling has
 * nothing to offer for. The constructor gets the definition through the cache and stores a pointer
 * into it. The overrides below share one throwing helper and differ only in the line number they
 * pass to it, so none of them hands a value back to its caller.
 */
#include "common/coupling_plugin.h"

#include "common/exceptions.h"
#include "module_xml.h"

namespace Kit
{

// The header name repeats the id between literal backslashes: an id of a-b gives
// plugins\a-b\a-b_interface.
CouplingPlugin::CouplingPlugin(const ClassTable& table, const char* id, DefinitionCache& cache,
                               const void* address)
    : TablePlugin(table), m_id(QString::fromLatin1(id)),
      m_header(QByteArray("plugins\\") + id + "\\" + id + "_interface")
{
    // m_coupling will point into this object, so the definition has to stay in place for as long
    // as the plug-in object uses it.
    XMLModule::module& definition = cache.definition(dataFolderOf(address));
    VOSMEK_ASSERT(definition.coupling().present());
    m_coupling = &definition.coupling().get();
}

void CouplingPlugin::unavailable(Line line) const
{
    // The reported condition is the fixed text 0, and the enumerator's value is the line: a call
    // to filter ends in (64).
    throw Vosmek::Exceptions::Exception("Failed assertion: %s in %s (%d)", "0",
                                        m_header.constData(), static_cast<int>(line));
}

// This body and the ones after it need no return statement because unavailable is declared
// noreturn; if it ever returned, they would run off the end of a non-void function.
MatrixFormSurfZarvo<double>* CouplingPlugin::matrixFormSurf(const ProblemID, FormInfo*,
                                                            WeakFormZarvo<double>*, Marker*)
{
    unavailable(line_matrix_surface);
}

VectorFormSurfZarvo<double>* CouplingPlugin::vectorFormSurf(const ProblemID, FormInfo*,
                                                            WeakFormZarvo<double>*, Marker*)
{
    unavailable(line_vector_surface);
}

ExactSolutionScalarZarvo<double>* CouplingPlugin::exactSolution(const ProblemID, FormInfo*,
                                                                Vosmek::Vosmek2D::MeshSharedPtr)
{
    unavailable(line_exact_solution);
}

Vosmek::Vosmek2D::ErrorCalculator<double>*
CouplingPlugin::errorCalculator(FieldInfo*, const QString&, Vosmek::Vosmek2D::ErrorCalculationMode)
{
    unavailable(line_error_calculator);
}

Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>
CouplingPlugin::filter(FieldInfo*, int, int, SolutionMode,
                       std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>, const QString&,
                       PhysicFieldVariableComp)
{
    unavailable(line_filter);
}

LocalValue* CouplingPlugin::localValue(FieldInfo*, int, int, SolutionMode, const Point&)
{
    unavailable(line_local_value);
}

IntegralValue* CouplingPlugin::surfaceIntegral(FieldInfo*, int, int, SolutionMode)
{
    unavailable(line_surface_integral);
}

IntegralValue* CouplingPlugin::volumeIntegral(FieldInfo*, int, int, SolutionMode)
{
    unavailable(line_volume_integral);
}

Point3 CouplingPlugin::force(FieldInfo*, int, int, SolutionMode, Vosmek::Vosmek2D::Element*,
                             Material*, const Point3&, const Point3&)
{
    unavailable(line_force);
}

QString CouplingPlugin::localeName(const QString&)
{
    unavailable(line_locale_name);
}

QString CouplingPlugin::localeDescription()
{
    unavailable(line_locale_description);
}

} // namespace Kit
