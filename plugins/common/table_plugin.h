#pragma once

#include "common/class_table.h"
#include "vosmek2d/plugin_interface.h"

#include <QString>
#include <memory>
#include <mutex>

namespace XMLModule
{
class module;
class field;
} // namespace XMLModule

/// What every plug-in object shares: finding its module file, answering the form, condition and
/// coefficient-function factories from its class table, and "nothing" for every operation that a
/// plug-in does not offer.
// The coefficient layout of the field plug-in being compiled (from its module file), or none.
#ifndef ZARVO_MODULE_LAYOUT
#define ZARVO_MODULE_LAYOUT nullptr
#endif

namespace Kit
{

/// The file of the shared object that holds `address` (any address inside it); empty when none.
QString libraryFileOf(const void* address);

/// The data folder a shared object was loaded from (<data>/libs/<library>); `address` is any
/// address inside it.
QString dataFolderOf(const void* address);

/// Reads <dataFolder>/resources/modules/<id>.xml (couplings: resources/couplings), validated
/// against the schema the file names; it must describe a field (a coupling).
/// @throws ZarvoException as readModuleDocument does, with the schema's message for a file
///         that breaks it
std::unique_ptr<XMLModule::module> readDefinition(const QString& dataFolder, const QString& id,
                                                  bool coupling = false);

/// The parsed definition file of a plug-in, read once per process: the first request that parses
/// it keeps the tree for the life of the process (the plug-in's objects point into it); a failed
/// parse keeps nothing, so a later request reads the file again. Requests may come from several
/// threads at once: the file is read once under std::call_once (a read that throws leaves the
/// flag unset, and the next request tries again).
class DefinitionCache
{
public:
    /// `layout` is the coefficient layout the plug-in's forms were built for (see moduleLayout);
    /// a module file read with another is refused. A field plug-in's build gives it as
    /// ZARVO_MODULE_LAYOUT; null checks nothing.
    explicit DefinitionCache(const QString& id, bool coupling = false,
                             const char* layout = ZARVO_MODULE_LAYOUT);
    ~DefinitionCache();
    DefinitionCache(const DefinitionCache&) = delete;
    DefinitionCache& operator=(const DefinitionCache&) = delete;

    /// The tree, read from <dataFolder>/resources/modules/<id>.xml (couplings:
    /// resources/couplings) by the first request that succeeds; later requests get the same tree
    /// whatever folder they name.
    /// @throws ZarvoException as readModuleDocument does; ZarvoModuleException "The module file
    ///         '...' does not match its plug-in ..." for a field whose volume quantities or
    ///         functions are not those the plug-in's forms were built for
    XMLModule::module& definition(const QString& dataFolder);

private:
    QString m_id;
    bool m_coupling;
    const char* m_layout;
    std::once_flag m_once;
    std::unique_ptr<XMLModule::module> m_definition;
};

/// The coefficient layout of a field's forms: its volume quantities in file order (a nonlinear
/// one, which takes a second slot for its derivative, with a trailing '), ';' and its volume
/// functions, separated by ','. The forms read their coefficients by these places.
QString moduleLayout(const XMLModule::field& field);

/// The field description of a physics plug-in's module file, read once through its cache from the
/// data folder of the shared object that holds `address` (any address inside the plug-in); null
/// for a file without a field.
/// @throws ZarvoException as readModuleDocument does (the next request reads the file again)
XMLModule::field* moduleField(DefinitionCache& cache, const void* address);

/// A plug-in object whose factories create the classes of a class table: the row of the request's
/// target analysis, coordinate type and linearity and the form's id (for boundary forms also the
/// boundary's kind), with the form's row and column less one. Requests without a row, and rows
/// whose condition the material fails, get null. The coefficient functions belong to the
/// problem's field of the request's target id. Every other operation answers empty (null, no
/// force); a plug-in overrides what it offers.
class TablePlugin : public PluginInterface
{
public:
    explicit TablePlugin(const ClassTable& table) : m_table(table) {}

    MatrixFormVolZarvo<double>* matrixFormVol(const ProblemID problemId, FormInfo* form,
                                              WeakFormZarvo<double>* wfZarvo,
                                              Marker* marker) override;
    VectorFormVolZarvo<double>* vectorFormVol(const ProblemID problemId, FormInfo* form,
                                              WeakFormZarvo<double>* wfZarvo,
                                              Marker* marker) override;
    MatrixFormSurfZarvo<double>* matrixFormSurf(const ProblemID problemId, FormInfo* form,
                                                WeakFormZarvo<double>* wfZarvo,
                                                Marker* marker) override;
    VectorFormSurfZarvo<double>* vectorFormSurf(const ProblemID problemId, FormInfo* form,
                                                WeakFormZarvo<double>* wfZarvo,
                                                Marker* marker) override;
    ExactSolutionScalarZarvo<double>* exactSolution(const ProblemID problemId, FormInfo* form,
                                                    Vosmek::Vosmek2D::MeshSharedPtr mesh) override;
    ZarvoExtFunction* extFunction(const ProblemID problemId, QString id, bool derivative,
                                  bool linearized, WeakFormZarvo<double>* wfZarvo) override;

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

    const ClassTable& classTable() const { return m_table; }

private:
    const FormClass* form(FormFamily family, const ProblemID& problemId, const FormInfo& form,
                          const Marker* marker) const;

    const ClassTable& m_table;
};

} // namespace Kit
