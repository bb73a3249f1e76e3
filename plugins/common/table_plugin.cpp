/*
 * Connects a plug-in's shared library with its module file and its class table. The address of
 * something inside the library leads to the library's path, from there to the data folder and so
 * to the definition file, which a cache parses once and checks against the coefficient layout the
 * plug-in was built for. Independently of that, the factory methods look up a row of the class
 * table that fits the request and let the row create the object. A request that no row fits yields
 * null, not an exception.
 */
#include "common/table_plugin.h"

#include "module_xml.h"
#include "util/global.h"
#include "vosmek2d/form_info.h"
#include "vosmek2d/form_zarvo.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/module_document.h"
#include "vosmek2d/problem.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <dlfcn.h>

namespace Kit
{

// dladdr returns 0 when no loaded object contains the address, which gives the empty string. The
// name is in the system's local encoding and is copied into the QString.
QString libraryFileOf(const void* address)
{
    Dl_info info;
    if (dladdr(address, &info) == 0 || !info.dli_fname)
        return QString();
    return QString::fromLocal8Bit(info.dli_fname);
}

QString dataFolderOf(const void* address)
{
    const QString library = libraryFileOf(address);
    // An unknown library stays recognisable as an empty folder name instead of turning into a path
    // built from nothing.
    if (library.isEmpty())
        return QString();
    // The folder is the parent of the one holding the library: /data/libs/libheat.so leads to
    // /data.
    return QFileInfo(QFileInfo(library).absolutePath() + "/..").absoluteFilePath();
}

std::unique_ptr<XMLModule::module> readDefinition(const QString& dataFolder, const QString& id,
                                                  bool coupling)
{
    // Validated against the schema the file names: a definition that breaks it would load
    // with values the plug-in's tables do not expect.
    return readModuleDocument(
        dataFolder + (coupling ? "/resources/couplings/" : "/resources/modules/") + id + ".xml",
        /* validate = */ true, coupling ? ModuleDocumentKind::Coupling : ModuleDocumentKind::Field);
}

// For quantities a and b, of which only b is nonlinear, and a function f, the text is "a,b';f";
// with no quantities and no functions it is just ";". Order matters, since the text is compared as
// a whole.
QString moduleLayout(const XMLModule::field& field)
{
    const XMLModule::volume& volume = field.volume();
    QStringList quantities;
    for (const XMLModule::quantity& quantity : volume.quantity()) {
        // One volume weak form that uses the quantity with a planar or an axisymmetric
        // nonlinearity is enough. The layout therefore does not depend on the coordinate type of
        // the problem.
        bool nonlinear = false;
        for (const XMLModule::weakform_volume& weakform :
             volume.weakforms_volume().weakform_volume())
            for (const XMLModule::quantity& used : weakform.quantity())
                if (used.id() == quantity.id() &&
                    (used.nonlinearity_planar().present() || used.nonlinearity_axi().present()))
                    nonlinear = true;
        quantities << QString::fromStdString(quantity.id()) + (nonlinear ? "'" : "");
    }
    QStringList functions;
    for (const XMLModule::function& function : volume.function())
        functions << QString::fromStdString(function.id());
    return quantities.join(',') + ';' + functions.join(',');
}

// Only the pointer to the layout text is kept, so the text must outlive the cache; a string
// literal does.
DefinitionCache::DefinitionCache(const QString& id, bool coupling, const char* layout)
    : m_id(id), m_coupling(coupling), m_layout(layout)
{
}

// Defined here because destroying the tree needs the complete module type, which the header only
// declares.
DefinitionCache::~DefinitionCache() = default;

XMLModule::module& DefinitionCache::definition(const QString& dataFolder)
{
    std::call_once(m_once, [&] {
        std::unique_ptr<XMLModule::module> definition =
            readDefinition(dataFolder, m_id, m_coupling);
        // The forms read their coefficients by place: a file that moved, added or left out a
        // quantity would hand them another's values, or none.
        if (m_layout && definition->field()) {
            // The comparison is exact: "a,b;f" in the file against "b,a;f" in the plug-in is
            // refused, and so is a quantity that is nonlinear on one side only.
            const QString found = moduleLayout(definition->field().get());
            if (found != QLatin1String(m_layout))
                throw ZarvoModuleException(
                    QCoreApplication::translate(
                        "Kit", "The module file '%1' does not match its plug-in: the plug-in "
                               "reads the volume quantities and functions '%2', the file defines "
                               "'%3'.")
                        .arg(dataFolder + "/resources/modules/" + m_id + ".xml",
                             QString::fromLatin1(m_layout), found));
        }
        // Stored last, after the layout check, so a refused file leaves no tree behind.
        m_definition = std::move(definition);
    });
    // call_once returns only after some request has completed the read; threads arriving meanwhile
    // wait for it, so the tree is in place here.
    return *m_definition;
}

// The result points into the tree owned by the cache and must not be deleted or used after the
// cache is gone.
XMLModule::field* moduleField(DefinitionCache& cache, const void* address)
{
    XMLModule::module& definition = cache.definition(dataFolderOf(address));
    return definition.field() ? &definition.field().get() : nullptr;
}

const FormClass* TablePlugin::form(FormFamily family, const ProblemID& problemId,
                                   const FormInfo& info, const Marker* marker) const
{
    // A form id names one form of its family per analysis, coordinate type and linearity (and
    // boundary kind); the row and column the weak form gives are shifted by the field's place in
    // its block.
    const QByteArray id = info.id.toUtf8();
    // The cast gives null both for a missing marker and for one that is not a boundary, such as a
    // material. Rows that name a boundary kind are then passed over.
    const auto* boundary = dynamic_cast<const Boundary*>(marker);
    const QByteArray boundaryType = boundary ? boundary->type().toUtf8() : QByteArray();
    // Rows are tried in table order and the first that fits decides, so where two rows fit the
    // same request their order matters.
    for (const FormClass& row : m_table.forms) {
        if (row.family != family || row.analysis != problemId.analysisTypeTarget ||
            row.coordinate != problemId.coordinateType ||
            row.linearity != problemId.linearityType || id != row.formId)
            continue;
        // A coupling form also belongs to one source analysis and one coupling type.
        if (row.sourceAnalysis != AnalysisType_Undefined &&
            (row.sourceAnalysis != problemId.analysisTypeSource ||
             row.coupling != problemId.couplingType))
            continue;
        // A row without a boundary kind accepts any marker, so it must stand after more specific
        // rows with the same key.
        if (row.boundary && (!boundary || boundaryType != row.boundary))
            continue;
        // A failed condition ends the search instead of moving on to the next row: the form was
        // found but does not apply to this marker. A missing marker counts as failed.
        if (row.condition && (!marker || !row.condition(*marker)))
            return nullptr;
        return &row;
    }
    return nullptr;
}

MatrixFormVolZarvo<double>* TablePlugin::matrixFormVol(const ProblemID problemId, FormInfo* info,
                                                       WeakFormZarvo<double>* wfZarvo,
                                                       Marker* marker)
{
    const FormClass* row = form(FormFamily::volumeMatrix, problemId, *info, marker);
    // Form positions count from 1 and the created form's from 0: i = 1, j = 2 becomes row 0,
    // column 1.
    return row ? row->matrixVolume(info->i - 1, info->j - 1, wfZarvo) : nullptr;
}

VectorFormVolZarvo<double>* TablePlugin::vectorFormVol(const ProblemID problemId, FormInfo* info,
                                                       WeakFormZarvo<double>* wfZarvo,
                                                       Marker* marker)
{
    const FormClass* row = form(FormFamily::volumeVector, problemId, *info, marker);
    return row ? row->vectorVolume(info->i - 1, info->j - 1, wfZarvo) : nullptr;
}

MatrixFormSurfZarvo<double>* TablePlugin::matrixFormSurf(const ProblemID problemId, FormInfo* info,
                                                         WeakFormZarvo<double>* wfZarvo,
                                                         Marker* marker)
{
    const FormClass* row = form(FormFamily::surfaceMatrix, problemId, *info, marker);
    return row ? row->matrixSurface(info->i - 1, info->j - 1, wfZarvo) : nullptr;
}

// The family is part of the key, so a surface vector form may carry the same id as a surface
// matrix form without being confused with it.
VectorFormSurfZarvo<double>* TablePlugin::vectorFormSurf(const ProblemID problemId, FormInfo* info,
                                                         WeakFormZarvo<double>* wfZarvo,
                                                         Marker* marker)
{
    const FormClass* row = form(FormFamily::surfaceVector, problemId, *info, marker);
    return row ? row->vectorSurface(info->i - 1, info->j - 1, wfZarvo) : nullptr;
}

// Unlike the weak forms, this lookup uses neither a marker nor a condition: target analysis,
// coordinate type, linearity and id alone pick the row, and the first match creates the solution
// on the given mesh.
ExactSolutionScalarZarvo<double>* TablePlugin::exactSolution(const ProblemID problemId,
                                                             FormInfo* info,
                                                             Vosmek::Vosmek2D::MeshSharedPtr mesh)
{
    const QByteArray id = info->id.toUtf8();
    for (const EssentialClass& row : m_table.essentials)
        if (row.analysis == problemId.analysisTypeTarget &&
            row.coordinate == problemId.coordinateType &&
            row.linearity == problemId.linearityType && id == row.formId)
            return row.create(mesh);
    return nullptr;
}

ZarvoExtFunction* TablePlugin::extFunction(const ProblemID problemId, QString id, bool derivative,
                                           bool linearized, WeakFormZarvo<double>* wfZarvo)
{
    // Derivative and linearized are part of the key, so a function and its derivative can be
    // separate rows under one id. The temporary holding the id's bytes lives until this call has
    // returned.
    const FunctionClass* row =
        findFunction(m_table, problemId.analysisTypeTarget, problemId.coordinateType,
                     problemId.linearityType, id.toUtf8().constData(), derivative, linearized);
    if (!row)
        return nullptr;
    // The field is looked up only once a row is known, and by the target id, so in a coupled
    // problem the function is created for the target field.
    return row->create(Zarvo2D::problem()->fieldInfo(problemId.targetFieldId), wfZarvo);
}

} // namespace Kit
