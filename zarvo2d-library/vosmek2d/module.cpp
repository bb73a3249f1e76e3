/*
 * Turns a physics module's XML description into boundary types, material and local variables,
 * dialog rows and quantity slots, lists the modules of a data directory, reads and writes meshes,
 * and judges the values held by markers. The checks at rest start in markerValuesRefusal(), those
 * of a transient solve in updateTimeFunctions(). Both draw the valid range from the dialog layout,
 * put the marker's other numbers into it and let the Python engine decide in numberRefusal(). A
 * refusal is a translated text, and an empty string means accepted; only the time step path turns
 * it into an exception. The current problem is read through Zarvo2D::problem(), and the module
 * catalogues are kept in a static map behind a mutex.
 */
#include "vosmek2d/module.h"

#include "common/exceptions.h"
#include "mesh/mesh_reader_v2d_bson.h"
#include "mesh/mesh_reader_v2d_xml.h"
#include "module_xml.h"
#include "parser/lex.h"
#include "pythonengine.h"
#include "util/global.h"
#include "util/util.h"
#include "value.h"
#include "vosmek2d/absolute_temperature.h"
#include "vosmek2d/document_summary_cache.h"
#include "vosmek2d/field.h"
#include "vosmek2d/form_templates.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/module_catalogue.h"
#include "vosmek2d/module_document.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <mutex>
#include <optional>
#include <type_traits>

namespace Module
{

namespace
{

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

// An absent attribute and an empty one both give an empty string, so callers cannot tell them
// apart.
template <typename Optional> QString optionalText(const Optional& member)
{
    return member.present() ? text(member.get()) : QString();
}

// An absent flag counts as false; a present one is true for any number other than 0.
template <typename Optional> bool optionalFlag(const Optional& member)
{
    return member.present() && member.get() != 0;
}

// Goes through the field's plug-in, so the field needs its plug-in loaded before the constructors
// below run.
QString translated(const FieldInfo* fieldInfo, const QString& name)
{
    return fieldInfo->plugin()->localeName(name);
}

std::string meshPath(const QString& fileName)
{
    return compatibleFilename(QFileInfo(fileName).absoluteFilePath()).toStdString();
}

// Gives the reader one empty mesh per field of the current problem and lets it fill them. The
// result therefore has as many entries as the problem has fields, and the problem must hold its
// fields before a mesh is read.
template <typename Reader>
std::vector<Vosmek::Vosmek2D::MeshSharedPtr> readMeshes(const QString& fileName)
{
    // Without a current problem the count is 0 and the reader gets an empty list.
    const int fieldCount = Zarvo2D::problem() ? Zarvo2D::problem()->fieldInfos().count() : 0;
    std::vector<Vosmek::Vosmek2D::MeshSharedPtr> meshes;
    for (int i = 0; i < fieldCount; i++)
        meshes.push_back(std::make_shared<Vosmek::Vosmek2D::Mesh>());

    Reader reader;
    // The branch is discarded at compile time for the BSON reader, so that class needs no
    // set_validation().
    if constexpr (std::is_same_v<Reader, Vosmek::Vosmek2D::MeshReaderV2DXML>)
        reader.set_validation(false);
    try {
        reader.load(meshPath(fileName).c_str(), meshes);
    } catch (const Vosmek::Exceptions::MeshLoadFailureException& e) {
        qDebug().noquote() << e.what();
        // A bare throw passes on the same exception object with its type and message, so callers
        // can still catch the load failure itself.
        throw;
    }
    return meshes;
}

} // namespace

// ------------------------------------------------------------------------------------------------

BoundaryTypeVariable::BoundaryTypeVariable(const XMLModule::quantity& quantity)
    : m_id(text(quantity.id())), m_shortname(optionalText(quantity.shortname())),
      m_defaultValue(quantity.default_().present() ? double(quantity.default_().get()) : 0.0)
{
}

// Joins two sources by id: the boundary element says which quantities the type has and how they
// may depend on time and space, and the list passed in gives the short names. A quantity whose id
// is not in the list is left out. The joined variables get the default 0.0 here, not the default
// of the list's entry.
BoundaryType::BoundaryType(const FieldInfo* fieldInfo, QList<BoundaryTypeVariable> variables,
                           const XMLModule::boundary& boundary)
    : m_id(text(boundary.id())), m_name(translated(fieldInfo, text(boundary.name()))),
      m_equation(text(boundary.equation()))
{
    for (const XMLModule::quantity& quantity : boundary.quantity()) {
        const QString id = text(quantity.id());
        const QString dependence = optionalText(quantity.dependence());
        // "time-space" sets both flags, "time" or "space" one of them. An absent or different
        // dependence sets neither, which later makes the refusal checks reject coordinates, and in
        // a transient field the time.
        const bool isTimeDep = dependence == "time" || dependence == "time-space";
        const bool isSpaceDep = dependence == "space" || dependence == "time-space";
        for (const BoundaryTypeVariable& variable : variables)
            if (variable.id() == id)
                m_variables.append(
                    BoundaryTypeVariable(id, variable.shortname(), 0.0, isTimeDep, isSpaceDep));
    }

    // The forms are made here once for the field's linearity type as it is now; a later change of
    // that type does not reach a BoundaryType already built.
    const XMLModule::surface& surface = fieldInfo->plugin()->module()->surface();
    m_wfMatrixSurface =
        wfMatrixSurface(&surface, &boundary, fieldInfo->analysisType(), fieldInfo->linearityType());
    m_wfVectorSurface =
        wfVectorSurface(&surface, &boundary, fieldInfo->analysisType(), fieldInfo->linearityType());
    m_essential =
        essential(&surface, &boundary, fieldInfo->analysisType(), fieldInfo->linearityType());
}

// The analysis type has no part in the choice: the templates get the surface, the boundary and the
// linearity type. The same holds for the vector and essential forms below.
QList<FormInfo> BoundaryType::wfMatrixSurface(const XMLModule::surface* surface,
                                              const XMLModule::boundary* boundary, AnalysisType,
                                              LinearityType linearityType)
{
    return FormTemplates::boundaryMatrixForms(*surface, *boundary, linearityType);
}

QList<FormInfo> BoundaryType::wfVectorSurface(const XMLModule::surface* surface,
                                              const XMLModule::boundary* boundary, AnalysisType,
                                              LinearityType linearityType)
{
    return FormTemplates::boundaryVectorForms(*surface, *boundary, linearityType);
}

QList<FormInfo> BoundaryType::essential(const XMLModule::surface* surface,
                                        const XMLModule::boundary* boundary, AnalysisType,
                                        LinearityType linearityType)
{
    return FormTemplates::boundaryEssentialForms(*surface, *boundary, linearityType);
}

// A quantity without a default gets 0.0, and absent conditions (only_if, only_if_not) become empty
// strings.
MaterialTypeVariable::MaterialTypeVariable(const XMLModule::quantity& quantity)
    : m_id(text(quantity.id())), m_shortname(optionalText(quantity.shortname())),
      m_defaultValue(quantity.default_().present() ? double(quantity.default_().get()) : 0.0),
      m_isBool(optionalFlag(quantity.is_bool())), m_onlyIf(optionalText(quantity.only_if())),
      m_onlyIfNot(optionalText(quantity.only_if_not())),
      m_isSource(optionalFlag(quantity.is_source()))
{
}

// Takes from the module's expressions the one for the given analysis and coordinate type. The HTML
// short name and unit fall back to the plain ones; that works because m_shortname and m_unit are
// initialized before them, so the order of these members in the class must be kept.
LocalVariable::LocalVariable(const FieldInfo* fieldInfo, const XMLModule::localvariable& variable,
                             CoordinateType coordinateType, AnalysisType analysisType)
    : m_id(text(variable.id())), m_name(translated(fieldInfo, text(variable.name()))),
      m_shortname(text(variable.shortname())),
      m_shortnameHtml(variable.shortname_html().present() ? text(variable.shortname_html().get())
                                                          : m_shortname),
      m_unit(text(variable.unit())),
      m_unitHtml(variable.unit_html().present() ? text(variable.unit_html().get()) : m_unit),
      m_isScalar(variable.type() == "scalar")
{
    const std::string analysisKey = analysisTypeToStringKey(analysisType).toStdString();
    const bool axisymmetric = coordinateType == CoordinateType_Axisymmetric;
    for (const XMLModule::expression& expression : variable.expression()) {
        // Expressions are matched by the analysis key. When none matches, m_expression stays as
        // default constructed.
        if (expression.analysistype() != analysisKey)
            continue;
        // Starting afresh means that, of several expressions for one analysis, the last one counts
        // and no component of an earlier one is left over.
        m_expression = Expression();
        if (m_isScalar)
            m_expression.scalar =
                optionalText(axisymmetric ? expression.axi() : expression.planar());
        else {
            // A vector in an axisymmetric problem takes axi_r as its first component and axi_z as
            // its second; a planar one takes planar_x and planar_y.
            m_expression.compX =
                optionalText(axisymmetric ? expression.axi_r() : expression.planar_x());
            m_expression.compY =
                optionalText(axisymmetric ? expression.axi_z() : expression.planar_y());
        }
    }
}

// Only the name is translated; symbols and units are taken as the module writes them. The default
// value and the condition matter beyond the dialogs: conditionOfRow() uses both to judge marker
// values.
DialogEntry::DialogEntry(const FieldInfo* fieldInfo, const XMLModule::quantity& quantity)
    : id(text(quantity.id())),
      name(quantity.name().present() ? translated(fieldInfo, text(quantity.name().get()))
                                     : QString()),
      shortname(optionalText(quantity.shortname())),
      shortnameHtml(optionalText(quantity.shortname_html())),
      shortnameDependence(optionalText(quantity.shortname_dependence())),
      shortnameDependenceHtml(optionalText(quantity.shortname_dependence_html())),
      unit(optionalText(quantity.unit())), unitHtml(optionalText(quantity.unit_html())),
      unitLatex(optionalText(quantity.unit_latex())),
      defaultValue(quantity.default_().present() ? double(quantity.default_().get()) : 0.0),
      condition(optionalText(quantity.condition()))
{
}

DialogUI::DialogUI(const FieldInfo* fieldInfo, const XMLModule::gui& gui)
{
    for (const XMLModule::group& group : gui.group()) {
        const QString caption =
            group.name().present() ? translated(fieldInfo, text(group.name().get())) : QString();
        QList<DialogEntry> rows;
        for (const XMLModule::quantity& quantity : group.quantity())
            rows.append(DialogEntry(fieldInfo, quantity));
        // The translated caption is the key. A later group with the same caption replaces the rows
        // of the earlier one, and groups without a name share the empty caption.
        m_groups[caption] = rows;
    }
}

// Returns a copy of the first row with the id. An unknown id gives a default row, whose condition
// is empty, so such a quantity has no valid range to break.
DialogEntry DialogUI::entry(const QString& id) const
{
    for (const QList<DialogEntry>& rows : m_groups)
        for (const DialogEntry& row : rows)
            if (row.id == id)
                return row;
    return DialogEntry();
}

// ------------------------------------------------------------------------------------------------

void volumeQuantityProperties(const XMLModule::field* module, QMap<QString, int>& quantityOrder,
                              QMap<QString, bool>& quantityIsNonlinear,
                              QMap<QString, int>& functionOrder)
{
    // One counter numbers all slots, and a nonlinear quantity takes two. With quantities A
    // (linear), B (nonlinear) and C (linear), A gets 0, B gets 1 with its derivative in 2, C gets
    // 3, and the first function gets 4. Code that reads values by these numbers has to lay them
    // out in the same way.
    int counter = 0;
    const XMLModule::volume& volume = module->volume();
    for (const XMLModule::quantity& quantity : volume.quantity()) {
        const QString id = text(quantity.id());
        quantityOrder[id] = counter++;
        // Set to false first so that linear quantities have an entry too. One volume weak form
        // with a planar or an axisymmetric nonlinearity for the quantity is enough to make it
        // true, so the numbering does not change with the coordinate type.
        quantityIsNonlinear[id] = false;
        for (const XMLModule::weakform_volume& weakform :
             volume.weakforms_volume().weakform_volume())
            for (const XMLModule::quantity& used : weakform.quantity())
                if (used.id() == quantity.id() &&
                    (used.nonlinearity_planar().present() || used.nonlinearity_axi().present()))
                    quantityIsNonlinear[id] = true;
        // The slot of the derivative.
        if (quantityIsNonlinear[id])
            counter++;
    }
    // Functions follow the last quantity slot on the same counter and take one slot each.
    for (const XMLModule::function& function : volume.function())
        functionOrder[text(function.id())] = counter++;
}

namespace
{

/// The modules of one data directory: the files read and the files that could not be.
struct ModuleCatalogue {
    // From the file name without its extension to the name written in the module.
    QMap<QString, QString> names;
    // From the file's path to the text of the error that stopped its reading.
    QMap<QString, QString> broken;
};

// Reads the XML files of the directory's modules folder one by one. A file that fails is noted and
// skipped, so one bad module does not hide the others.
ModuleCatalogue readModuleCatalogue(const QString& dir)
{
    ModuleCatalogue catalogue;
    const QString folder = QString("%1resources%1modules").arg(QDir::separator());
    const QStringList files = QDir(dir + folder).entryList(QStringList() << "*.xml");
    for (const QString& file : files) {
        const QString fileName = compatibleFilename(dir + folder + "/" + file);
        // The name of a file read before, unchanged, is kept from then.
        const QByteArray content = DocumentSummaryCache::content(fileName);
        // The same purpose must be given to summary() and keep(); it tells this summary of the
        // content from others.
        const QString purpose = "module name";
        QString name = QString::fromUtf8(DocumentSummaryCache::summary(purpose, content));
        // An empty name stands for "nothing kept", and the document is then parsed.
        if (name.isEmpty()) {
            try {
                const std::unique_ptr<XMLModule::module> mod =
                    readModuleDocument(fileName, false, ModuleDocumentKind::Field);
                name = QString::fromStdString(mod->field()->general_field().name());
            } catch (const ZarvoException& e) {
                // The jump to the next file also passes over keep(), so nothing is kept for a file
                // that failed and the next reading of the directory tries it again.
                catalogue.broken.insert(fileName, e.toString());
                continue;
            }
            DocumentSummaryCache::keep(purpose, content, name.toUtf8());
        }
        // Cuts the four characters of ".xml": "heat.xml" is entered as "heat".
        catalogue.names[file.left(file.length() - 4)] = name;
    }
    return catalogue;
}

ModuleCatalogue moduleCatalogue(const QString& dataDir)
{
    // One catalogue per data directory, kept for the process once it holds a module.
    static std::mutex mutex;
    // Keyed by the directory as given, so two spellings of one path have separate catalogues.
    static QMap<QString, ModuleCatalogue> catalogues;

    const QString dir = dataDir.isEmpty() ? datadir() : dataDir;
    // Held during the reading as well, so a second caller waits for the result instead of reading
    // the same files. The catalogue is returned by value, and that copy is made before the lock is
    // released.
    std::lock_guard<std::mutex> lock(mutex);
    ModuleCatalogue& catalogue = catalogues[dir];
    // The test looks at the names alone: a directory that has given no module yet, even one with
    // broken files, is read again at the next call. After that, files added or changed on disk are
    // not seen until the process restarts.
    if (catalogue.names.isEmpty())
        catalogue = readModuleCatalogue(dir);
    return catalogue;
}

} // namespace

QMap<QString, QString> availableModules(const QString& dataDir)
{
    return moduleCatalogue(dataDir).names;
}

// Comes from the same reading as availableModules(), so the two maps fit together once a module
// has been found.
QMap<QString, QString> brokenModuleFiles(const QString& dataDir)
{
    return moduleCatalogue(dataDir).broken;
}

std::vector<Vosmek::Vosmek2D::MeshSharedPtr> readMeshFromFileXML(const QString& fileName)
{
    return readMeshes<Vosmek::Vosmek2D::MeshReaderV2DXML>(fileName);
}

std::vector<Vosmek::Vosmek2D::MeshSharedPtr> readMeshFromFileBSON(const QString& fileName)
{
    return readMeshes<Vosmek::Vosmek2D::MeshReaderV2DBSON>(fileName);
}

void writeMeshToFileBSON(const QString& fileName,
                         std::vector<Vosmek::Vosmek2D::MeshSharedPtr> meshes)
{
    Vosmek::Vosmek2D::MeshReaderV2DBSON reader;
    reader.save(meshPath(fileName).c_str(), meshes);
}

namespace
{

/// Evaluates the marker's value of the quantity at the time; a value that does not evaluate
/// there, or gives a number its quantity cannot have, stops the solve at this step.
/// @throws ZarvoSolverException naming the field, the marker, the quantity, the time and why
void evaluateAtTime(const FieldInfo* field, Marker* marker, const QString& quantity,
                    const QString& condition, double time, bool refuse)
{
    // Looked up in the table rather than with Marker::value(), which throws for an id the marker
    // lacks; here that gives a null pointer.
    const QSharedPointer<Value> value = marker->values().value(quantity);
    // In these cases the value is evaluated without a check and the outcome of evaluate() is
    // dropped. A value that depends on the coordinates has no single number to compare with a
    // range.
    if (!refuse || !value || value->isCoordinateDependent()) {
        marker->evaluate(quantity, time);
        return;
    }
    // The cast tells a boundary from a material for the message; a marker that is not a Boundary
    // is described as a material.
    const bool isBoundary = dynamic_cast<const Boundary*>(marker);
    const QString prefix =
        (isBoundary ? QCoreApplication::translate("Module", "Boundary condition '%1' of field "
                                                            "'%2' at the time %3 s: ")
                    : QCoreApplication::translate("Module",
                                                  "Material '%1' of field '%2' at the time %3 s: "))
            .arg(marker->name())
            .arg(field->fieldId())
            .arg(time);
    // Must come before number() is read below: the pointer held here shares its object with the
    // marker, so it then shows the value at this time.
    if (!marker->evaluate(quantity, time))
        throw ZarvoSolverException(prefix + QCoreApplication::translate(
                                                "Module", "value '%1' of '%2' cannot be evaluated.")
                                                .arg(value->text())
                                                .arg(quantity));
    const QString refusal = numberRefusal(quantity, value->number(), condition);
    if (!refusal.isEmpty())
        throw ZarvoSolverException(prefix + refusal);
}

/// The texts of the marker's values ("id=text", sorted), or none when one of them depends on the
/// time.
QStringList timeIndependentTexts(const Marker* marker)
{
    // Sorted at the end because a QHash has no fixed order, while alreadyChecked() compares the
    // lists element by element. Two values give, for example, "a=1" and "b=2" in that order
    // whatever the table's order.
    QStringList texts;
    const auto values = marker->values();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (!it.value())
            continue;
        // One time-dependent value empties the whole list, which tells the callers that this
        // marker must be evaluated at every step.
        if (it.value()->isTimeDependent())
            return QStringList();
        texts.append(it.key() + '=' + it.value()->toString());
    }
    texts.sort();
    return texts;
}

/// Whether the marker was found good with the texts it has now, none depending on the time.
bool alreadyChecked(const QHash<const Marker*, QStringList>* checked, const Marker* marker,
                    QStringList& texts)
{
    // Without a record nothing counts as checked, and texts is left as it was.
    if (!checked)
        return false;
    // Filled for the caller too, which stores the same texts once the marker has passed.
    texts = timeIndependentTexts(marker);
    const auto found = checked->constFind(marker);
    // An empty list never matches, so time-dependent markers are evaluated each time. A marker
    // whose value was edited has different texts and is checked again.
    return !texts.isEmpty() && found != checked->constEnd() && *found == texts;
}

} // namespace

// Evaluates the time-dependent quantities of the materials and boundaries of transient fields at
// the given time. With refuse, the first bad value throws and the remaining markers keep what they
// had. The record checked, when given, belongs to the caller and saves work between steps; it is
// keyed by marker address, so it must not outlive the markers. A current problem is required.
void updateTimeFunctions(double time, bool refuse, QHash<const Marker*, QStringList>* checked)
{
    Problem* problem = Zarvo2D::problem();
    for (FieldInfo* field : problem->fieldInfos()) {
        if (field->analysisType() != AnalysisType_Transient)
            continue;
        // The module's lists are made only for a marker that is evaluated.
        QStringList texts;
        std::optional<QList<MaterialTypeVariable>> quantities;
        for (Marker* material : problem->materialMarkers(field)) {
            if (alreadyChecked(checked, material, texts))
                continue;
            if (!quantities)
                quantities = field->materialTypeVariables();
            for (const MaterialTypeVariable& quantity : *quantities)
                if (quantity.isTimeDep())
                    evaluateAtTime(field, material, quantity.id(),
                                   materialCondition(field, quantity.id(), markerNumbers(material)),
                                   time, refuse);
            // Reached only after the marker's quantities have gone through: a refusal throws past
            // this line, so a refused marker is not recorded and is judged again next time.
            if (checked && !texts.isEmpty())
                checked->insert(material, texts);
        }
        std::optional<QList<BoundaryType>> types;
        for (Marker* boundary : problem->boundaryMarkers(field)) {
            if (alreadyChecked(checked, boundary, texts))
                continue;
            if (!types)
                types = field->boundaryTypes();
            // Goes through the variables of every boundary type, not just the marker's own. An id
            // the marker lacks only makes evaluate() return false, which is ignored.
            for (const BoundaryType& type : *types)
                for (const BoundaryTypeVariable& variable : type.variables())
                    if (variable.isTimeDep())
                        evaluateAtTime(
                            field, boundary, variable.id(),
                            boundaryCondition(field, variable.id(), markerNumbers(boundary)), time,
                            refuse);
            if (checked && !texts.isEmpty())
                checked->insert(boundary, texts);
        }
    }
}

namespace
{

// The texts of this file, in the translation context "Module".
struct Text {
    Q_DECLARE_TR_FUNCTIONS(Module)
};

/// The variable names of an expression (the lexer's error leaves the ones before it).
QStringList variableNames(const QString& text)
{
    LexicalAnalyser lexer;
    try {
        lexer.setExpression(text);
    } catch (const ParserException&) {
    }
    QStringList names;
    // A name used twice appears twice; the caller only asks whether a name is there.
    for (const Token& token : lexer.tokens())
        if (token.type == TokenType_Variable)
            names.append(token.text);
    return names;
}

/// What a quantity lets its value depend on, in the field's analysis.
struct Dependence {
    bool time = false;
    bool position = false;
    // Grants nothing by itself: it adds a hint about tables to the message for a value that cannot
    // be evaluated.
    bool nonlinear = false;
};

/// The condition with the other quantities it names replaced by their numbers, each a whole
/// word; a quantity without a number stays a name, which the engine then cannot evaluate.
QString conditionWithQuantities(QString condition, const QMap<QString, double>& others)
{
    // For "value < limit" and limit = 2 the result is "value < (2)". The whole-word match leaves a
    // longer name such as "limit_max" alone, and the brackets keep a negative number in one piece:
    // "value - limit" with -3 becomes "value - (-3)". The shortest exact notation loses no digits
    // of the double.
    for (auto it = others.cbegin(); it != others.cend(); ++it)
        if (condition.contains(it.key()))
            condition.replace(
                QRegularExpression(QString("\\b%1\\b").arg(QRegularExpression::escape(it.key()))),
                QString("(%1)").arg(
                    QString::number(it.value(), 'g', QLocale::FloatingPointShortest)));
    return condition;
}

/// Whether the finite number meets the condition; a condition that cannot be evaluated counts
/// as met (the dialogs show it as theirs).
bool meetsCondition(const QString& condition, double number)
{
    PythonEngine* engine = currentPythonEngine();
    // Without an engine nothing can be judged, so the number passes, as it does with an empty
    // condition.
    if (condition.isEmpty() || !engine)
        return true;
    // Works on a copy with the number in place of "value": for "value > 0" and 5 the engine runs
    // "(5) > 0". The number has to be finite, since "inf" or "nan" would not read as a number
    // there; numberRefusal() sees to that first.
    QString expression = condition;
    expression.replace(
        "value", QString("(%1)").arg(QString::number(number, 'g', QLocale::FloatingPointShortest)));
    double result = 0.0;
    // Keeps the engine's signals from its listeners during this trial. The earlier state is
    // restored below rather than plainly unblocked, since a caller may have blocked them already.
    const bool signalsWereBlocked = engine->blockSignals(true);
    const bool evaluated = engine->runExpression(expression, &result, QString());
    // Called while the signals are still blocked, with its result dropped: a condition that fails
    // to run must not become an error of the user's value.
    if (!evaluated)
        engine->parseError();
    engine->blockSignals(signalsWereBlocked);
    return !evaluated || result != 0.0;
}

/// "Material 'x' of field 'y': " (or the boundary's), which every refusal of a marker value
/// starts with.
QString markerPrefix(const FieldInfo* field, const QString& scope, const QString& name)
{
    // The scope is compared in its untranslated form; anything other than "material" gives the
    // boundary wording.
    return scope == "material"
               ? Text::tr("Material '%1' of field '%2': ").arg(name).arg(field->fieldId())
               : Text::tr("Boundary condition '%1' of field '%2': ")
                     .arg(name)
                     .arg(field->fieldId());
}

// Applies the checks in a fixed order and returns the first refusal, or an empty string: can it be
// evaluated, does it depend on something the quantity does not allow, is its number in range, is
// it a possible absolute temperature. The later checks rely on the earlier ones, as number() is
// read only from an evaluated value that depends on neither time nor position.
QString refusal(const FieldInfo* field, const QString& name, const QString& quantity,
                const Value& value, const Dependence& allowed, const QString& condition,
                const char* scope)
{
    const QString prefix = markerPrefix(field, scope, name);
    const bool axisymmetric =
        Zarvo2D::problem()->config()->coordinateType() == CoordinateType_Axisymmetric;
    if (!value.isEvaluated()) {
        QString text =
            prefix +
            Text::tr("value '%1' of '%2' cannot be evaluated.").arg(value.text()).arg(quantity);
        // The evaluator's reason names what is refused, or the variables a value may use.
        const QString reason = value.evaluationError();
        if (!reason.isEmpty())
            text += " " + reason;
        const QStringList names = variableNames(value.text());
        // The names of the other coordinate system: "10*x" in an axisymmetric problem fails, x is
        // found among its names, and the message adds that the coordinates are r and z.
        const QStringList others = axisymmetric ? QStringList{"x", "y"} : QStringList{"r", "z"};
        for (const QString& other : others)
            if (names.contains(other)) {
                text += " " + (axisymmetric ? Text::tr("An axisymmetric problem names its "
                                                       "coordinates r and z.")
                                            : Text::tr("A planar problem names its coordinates "
                                                       "x and y."));
                // Returns at the first match, so the hint appears once and the one about tables is
                // not added to it.
                return text;
            }
        if (allowed.nonlinear)
            text += " " + Text::tr("A dependence on the field's solution is given by a table, "
                                   "with a nonlinear solver.");
        return text;
    }
    // Comes before the time check, so a value in both time and position is refused for its
    // position first.
    if (value.isCoordinateDependent() && !allowed.position)
        return prefix + Text::tr("value '%1' of '%2' cannot depend on the coordinates: the field "
                                 "evaluates it once for the whole %3.")
                            .arg(value.text())
                            .arg(quantity)
                            .arg(Text::tr(scope));
    // Only a transient field refuses the time here. In other analyses such a value is accepted by
    // the return below without a range check.
    if (value.isTimeDependent() && !allowed.time && field->analysisType() == AnalysisType_Transient)
        return prefix + Text::tr("value '%1' of '%2' cannot depend on the time: the field does not "
                                 "evaluate it again at each time step.")
                            .arg(value.text())
                            .arg(quantity);
    // A value in the time or the coordinates is checked where it is evaluated.
    if (value.isTimeDependent() || value.isCoordinateDependent())
        return QString();
    // Also refuses NaN and infinity, so the comparison with 0 K below sees a finite number.
    const QString number = numberRefusal(quantity, value.number(), condition);
    if (!number.isEmpty())
        return prefix + number;
    // An absolute temperature is never below 0 K (a difference of two may be): a temperature in
    // degrees Celsius typed as one, say.
    const DialogEntry entry = QString(scope) == "material" ? field->materialUI().entry(quantity)
                                                           : field->boundaryUI().entry(quantity);
    // The comparison is strict, so exactly 0 K passes and -20 is refused. The row comes from the
    // layout that matches the scope, since that is where the quantity is described.
    if (isAbsoluteTemperature(entry) && value.number() < 0.0)
        return prefix + Text::tr("value %1 of '%2' is below 0 K: an absolute temperature is never "
                                 "negative.")
                            .arg(value.number())
                            .arg(quantity);
    return QString();
}

} // namespace

// Expects a condition whose other quantities are already replaced by numbers, as
// materialCondition() and boundaryCondition() return it. The user sees the range in that form.
QString numberRefusal(const QString& quantity, double number, const QString& condition)
{
    // Tested before the condition, so a value that is not finite is refused even where the
    // quantity has no range.
    if (!std::isfinite(number))
        return condition.isEmpty()
                   ? Text::tr("value %1 of '%2' is not a finite number.").arg(number).arg(quantity)
                   : Text::tr("value %1 of '%2' is not a finite number (valid range: %3).")
                         .arg(number)
                         .arg(quantity)
                         .arg(condition);
    if (!meetsCondition(condition, number))
        return Text::tr("value %1 of '%2' is outside its valid range (%3).")
            .arg(number)
            .arg(quantity)
            .arg(condition);
    return QString();
}

// Values not evaluated yet are left out rather than given as 0, so that conditionOfRow() falls
// back to the quantity's default for them. A null marker gives an empty map.
QMap<QString, double> markerNumbers(const Marker* marker)
{
    QMap<QString, double> numbers;
    if (!marker)
        return numbers;
    const QHash<QString, QSharedPointer<Value>> values = marker->values();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (it.value() && it.value()->isEvaluated())
            numbers.insert(it.key(), it.value()->number());
    return numbers;
}

namespace
{

/// The condition of the layout's row, with the other quantities it names taken from others or,
/// where others lacks them, from their defaults (what a new marker gets).
QString conditionOfRow(const DialogUI& ui, const QString& quantity,
                       const QMap<QString, double>& others)
{
    // A quantity the layout does not know has an empty condition, and with it no range.
    const QString condition = ui.entry(quantity).condition;
    QMap<QString, double> numbers;
    for (const QList<DialogEntry>& group : ui.groups())
        for (const DialogEntry& entry : group)
            if (entry.id != quantity && condition.contains(entry.id)) {
                // A number of the other quantity that is not finite is that quantity's fault,
                // refused by its own check: this one is judged against the default.
                const double other = others.value(entry.id, entry.defaultValue);
                // For "value < limit" with a default limit of 1, a missing or infinite limit gives
                // "value < (1)", and a limit of 4 gives "value < (4)". The contains() test above
                // is a coarse filter; the whole-word match is made in conditionWithQuantities().
                numbers.insert(entry.id, std::isfinite(other) ? other : entry.defaultValue);
            }
    return conditionWithQuantities(condition, numbers);
}

} // namespace

QString materialCondition(const FieldInfo* field, const QString& quantity,
                          const QMap<QString, double>& others)
{
    return conditionOfRow(field->materialUI(), quantity, others);
}

QString boundaryCondition(const FieldInfo* field, const QString& quantity,
                          const QMap<QString, double>& others)
{
    return conditionOfRow(field->boundaryUI(), quantity, others);
}

QString materialValueRefusal(const FieldInfo* field, const QString& name, const QString& quantity,
                             const Value& value, const QMap<QString, double>& others)
{
    // Starts with nothing allowed, so a quantity that the field's material variables do not
    // include may not depend on position, nor on time in a transient field.
    Dependence allowed;
    for (const MaterialTypeVariable& variable : field->materialTypeVariables())
        if (variable.id() == quantity) {
            allowed.time = variable.isTimeDep();
            allowed.position = variable.isSpaceDep();
            allowed.nonlinear = !variable.expressionNonlinear().isEmpty();
        }
    // The macro marks the word for translation but hands it on unchanged. refusal() needs it so:
    // it compares the scope with "material" and translates it only for the message.
    return refusal(field, name, quantity, value, allowed,
                   materialCondition(field, quantity, others),
                   QT_TRANSLATE_NOOP("Module", "material"));
}

// What a value may depend on is looked up under the given type, because one variable can have a
// different dependence in another type. The nonlinear flag stays false, so boundary messages carry
// no hint about tables.
QString boundaryValueRefusal(const FieldInfo* field, const QString& name, const QString& type,
                             const QString& quantity, const Value& value,
                             const QMap<QString, double>& others)
{
    Dependence allowed;
    for (const BoundaryType& boundaryType : field->boundaryTypes())
        if (boundaryType.id() == type)
            for (const BoundaryTypeVariable& variable : boundaryType.variables())
                if (variable.id() == quantity) {
                    allowed.time = variable.isTimeDep();
                    allowed.position = variable.isSpaceDep();
                }
    return refusal(field, name, quantity, value, allowed,
                   boundaryCondition(field, quantity, others),
                   QT_TRANSLATE_NOOP("Module", "boundary"));
}

// Returns the first refusal among the marker's values, or an empty string when there is none. A
// marker without a field or the field's "none" marker is accepted unseen.
QString markerValuesRefusal(const Marker* marker)
{
    const FieldInfo* field = marker->fieldInfo();
    if (!field || marker->isNone())
        return QString();
    // Collected once for the whole marker, so its quantities are judged against the same set of
    // numbers.
    const QMap<QString, double> numbers = markerNumbers(marker);
    if (const auto* boundary = dynamic_cast<const Boundary*>(marker)) {
        // Only the variables of the marker's own type are judged: a Boundary also carries defaults
        // for the other types' variables, which do not concern its condition. A type the field
        // does not know matches nothing and gives no refusal.
        for (const BoundaryType& type : field->boundaryTypes())
            if (type.id() == boundary->type())
                for (const BoundaryTypeVariable& variable : type.variables()) {
                    const QSharedPointer<Value> value = marker->values().value(variable.id());
                    if (!value)
                        continue;
                    const QString text = boundaryValueRefusal(field, marker->name(), type.id(),
                                                              variable.id(), *value, numbers);
                    if (!text.isEmpty())
                        return text;
                }
        // Ends the boundary case here, so a boundary is never compared with the material variables
        // below.
        return QString();
    }
    for (const MaterialTypeVariable& variable : field->materialTypeVariables()) {
        // A quantity the marker lacks gives a null pointer and is passed over. The shared pointer
        // keeps the value alive during the check, even if setValue() puts another object in its
        // place.
        const QSharedPointer<Value> value = marker->values().value(variable.id());
        if (!value)
            continue;
        const QString text =
            materialValueRefusal(field, marker->name(), variable.id(), *value, numbers);
        if (!text.isEmpty())
            return text;
    }
    return QString();
}

} // namespace Module
