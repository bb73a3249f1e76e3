// What every plug-in must be, one row per plug-in the build knows (fields and couplings): it loads
// from the data folder as the application loads it (a coupling offering only volume forms), its
// class table holds the names of the golden list kept beside the plug-in
// (tests/data/class_table.txt), its factories create each row's class for the row's request and
// nothing for an unknown id (a coupling's also what its list of requests names), and its module
// or coupling file validates and keeps the orders other code reads by position (also in the
// golden list).
#include "app_environment.h"
#include "common/class_table.h"
#include "common/exceptions.h"
#include "common/table_plugin.h"
#include "coupling_checks.h"
#include "module_xml.h"
#include "plugin_requests.h"
#include "util/enums.h"
#include "util/global.h"
#include "util/util.h"
#include "value.h"
#include "vosmek2d/field.h"
#include "vosmek2d/form_info.h"
#include "vosmek2d/form_templates.h"
#include "vosmek2d/form_zarvo.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/plugin_interface.h"

#include <QFile>
#include <QMap>
#include <QPluginLoader>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

/// Texts as the failures print them.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace
{

/// The golden list of a plug-in: its sections ("[forms]", "[volume quantities]" ...) and their
/// lines in file order; lines starting with '#' are comments.
using Golden = QMap<QString, QStringList>;

Golden readGolden(const QString& id)
{
    Golden golden;
    QFile file(QStringLiteral(ZARVO_PLUGIN_FIXTURES "/") + id + "/class_table.txt");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << file.fileName().toStdString();
    QTextStream in(&file);
    QString section;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            section = line.mid(1, line.size() - 2);
            golden[section];
        } else {
            golden[section] << line;
        }
    }
    return golden;
}

std::vector<std::string> pluginIds()
{
    std::vector<std::string> ids;
    for (const QString& id : QString(ZARVO_PLUGIN_IDS).split(',', Qt::SkipEmptyParts))
        ids.push_back(id.toStdString());
    return ids;
}

bool isCoupling(const QString& id)
{
    return id.contains('-');
}

template <typename Sequence> QStringList ids(const Sequence& items)
{
    QStringList result;
    for (const auto& item : items)
        result << QString::fromStdString(item.id());
    return result;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

ProblemID request(const QString& id, AnalysisType analysis, CoordinateType coordinate,
                  LinearityType linearity)
{
    ProblemID problem;
    const QStringList fields = id.split('-');
    problem.sourceFieldId = isCoupling(id) ? fields.value(0) : QString();
    problem.targetFieldId = fields.value(isCoupling(id) ? 1 : 0);
    problem.analysisTypeTarget = analysis;
    problem.coordinateType = coordinate;
    problem.linearityType = linearity;
    return problem;
}

class PluginChecks : public ::testing::TestWithParam<std::string>
{
protected:
    QString id() const { return QString::fromStdString(GetParam()); }

    void SetUp() override
    {
        plugin.reset(Zarvo2D::loadPlugin(id()));
        ASSERT_NE(plugin, nullptr);
        table = dynamic_cast<Kit::TablePlugin*>(plugin.get());
        ASSERT_NE(table, nullptr) << "the plug-in object is no Kit::TablePlugin";
        golden = readGolden(id());
        if (!isCoupling(id()))
            field = std::make_unique<FieldInfo>(id());
    }

    std::unique_ptr<PluginInterface> plugin;
    Kit::TablePlugin* table = nullptr;
    Golden golden;
    /// The field of a field plug-in, for the markers its forms read.
    std::unique_ptr<FieldInfo> field;
};

TEST_P(PluginChecks, LoadsFromTheDataFolder)
{
    const QString id = this->id();
    QPluginLoader loader(datadir() + "/libs/libzarvo2d_plugin_" + id + ".so");
    ASSERT_NE(loader.instance(), nullptr) << loader.errorString().toStdString();
    const QString className = golden.value("plugin").value(0);
    EXPECT_EQ(loader.metaData().value("IID").toString(), "org.kolvy.zarvo2d." + className);
    EXPECT_EQ(loader.metaData().value("className").toString(), className);
    if (isCoupling(id)) {
        expectCouplingIdentity(*plugin, id);
        expectOnlyVolumeForms(*plugin, id);
    } else {
        EXPECT_EQ(plugin->fieldId(), id);
        ASSERT_NE(plugin->module(), nullptr);
        EXPECT_EQ(QString::fromStdString(plugin->module()->general_field().id()), id);
    }
}

/// The demangled names of a family's rows, each checked to be the row's own name (with the
/// template argument the family's classes take).
template <typename Rows> QStringList namesOf(const Rows& rows, const char* suffix)
{
    QStringList names;
    for (const auto& row : rows) {
        const QString name = QString::fromStdString(demangledName(row.type));
        EXPECT_TRUE(name.endsWith(QString(row.name) + suffix)) << name.toStdString();
        names << name;
    }
    return names;
}

TEST_P(PluginChecks, ClassTableNamesEqualTheGoldenList)
{
    const Kit::ClassTable& classes = table->classTable();
    const QStringList forms = namesOf(classes.forms, "<double>");
    const QStringList essentials = namesOf(classes.essentials, "<double>");
    const QStringList functions = namesOf(classes.functions, "");
    QStringList derived;
    for (const Kit::FunctionClass& row : classes.functions)
        if (row.derived)
            derived << QString::fromStdString(demangledName(row.type));
    const QStringList norms = namesOf(classes.norms, "<double>");
    // Lists in name order: a class may stand in several rows (a coupling's Picard and Newton rows
    // may take the linear target's classes), the golden list then names it as often.
    EXPECT_EQ(sorted(forms), sorted(golden.value("forms")));
    EXPECT_EQ(sorted(essentials), sorted(golden.value("essentials")));
    EXPECT_EQ(sorted(functions),
              sorted(golden.value("functions") + golden.value("derived functions")));
    EXPECT_EQ(sorted(derived), sorted(golden.value("derived functions")));
    EXPECT_EQ(sorted(norms), sorted(golden.value("norms")));
    // A Picard target takes the linear target's forms: such rows name linear classes.
    for (const Kit::FormClass& row : classes.forms) {
        if (isCoupling(id()) && row.linearity == LinearityType_Picard) {
            EXPECT_TRUE(QString(row.name).contains("_linear_")) << row.name;
        }
    }
}

/// The class the factory of a form row's family creates for the row's request with the form id
/// (row and column the row's own), or "null"; a created form's clone must be of its class.
std::string createdForm(PluginInterface& plugin, const QString& id, const Kit::FormClass& row,
                        const char* formId, Marker* marker)
{
    ProblemID problem = request(id, row.analysis, row.coordinate, row.linearity);
    problem.analysisTypeSource = row.sourceAnalysis;
    problem.couplingType = row.coupling;
    FormInfo info(formId, row.i, row.j);
    auto name = [](auto* object) {
        const std::unique_ptr<std::remove_pointer_t<decltype(object)>> owner(object);
        if (!owner)
            return std::string("null");
        const std::unique_ptr<std::remove_pointer_t<decltype(owner->clone())>> copy(owner->clone());
        EXPECT_EQ(typeid(*copy), typeid(*owner));
        return demangledName(typeid(*owner));
    };
    switch (row.family) {
    case Kit::FormFamily::volumeMatrix:
        return name(plugin.matrixFormVol(problem, &info, nullptr, marker));
    case Kit::FormFamily::volumeVector:
        return name(plugin.vectorFormVol(problem, &info, nullptr, marker));
    case Kit::FormFamily::surfaceMatrix:
        return name(plugin.matrixFormSurf(problem, &info, nullptr, marker));
    case Kit::FormFamily::surfaceVector:
        return name(plugin.vectorFormSurf(problem, &info, nullptr, marker));
    }
    return "null";
}

TEST_P(PluginChecks, FactoriesCreateEachRowsClassAndNothingForAnUnknownId)
{
    const QString id = this->id();
    const Kit::ClassTable& classes = table->classTable();
    for (const Kit::FormClass& row : classes.forms) {
        SCOPED_TRACE(row.name);
        // The markers of a field's dialogs at their defaults (a coupling's forms take none).
        if (field)
            field->setAnalysisType(row.analysis);
        Boundary boundary(field.get(), "boundary", row.boundary ? row.boundary : "");
        Material material(field.get(), "material");
        Marker* marker = row.boundary ? static_cast<Marker*>(&boundary)
                         : field      ? static_cast<Marker*>(&material)
                                      : nullptr;
        // A row with a condition on the material creates nothing without one, and with one only
        // where the material meets it.
        const bool met = !row.condition || (marker && row.condition(*marker));
        EXPECT_EQ(createdForm(*plugin, id, row, row.formId, marker),
                  met ? demangledName(row.type) : std::string("null"));
        if (row.condition) {
            EXPECT_EQ(createdForm(*plugin, id, row, row.formId, nullptr), "null");
        }
        EXPECT_EQ(createdForm(*plugin, id, row, "unknown_form", marker), "null");
        if (row.boundary) {
            boundary.setType("unknown_boundary");
            EXPECT_EQ(createdForm(*plugin, id, row, row.formId, marker), "null");
        }
        if (!isCoupling(id)) {
            EXPECT_EQ(Kit::findForm(classes, row.family, row.analysis, row.coordinate,
                                    row.linearity, row.formId, row.i, row.j, row.boundary),
                      &row);
        }
    }
    for (const Kit::EssentialClass& row : classes.essentials) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Kit::findEssential(classes, row.analysis, row.coordinate, row.linearity,
                                     row.formId, row.i),
                  &row);
        const ProblemID problem = request(id, row.analysis, row.coordinate, row.linearity);
        for (const char* formId : {row.formId, "unknown_form"}) {
            FormInfo info(formId, row.i, 0);
            const std::unique_ptr<ExactSolutionScalarZarvo<double>> exact(
                plugin->exactSolution(problem, &info, nullptr));
            EXPECT_EQ(exact ? demangledName(typeid(*exact)) : std::string("null"),
                      formId == row.formId ? demangledName(row.type) : std::string("null"));
        }
    }
    for (const Kit::FunctionClass& row : classes.functions) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Kit::findFunction(classes, row.analysis, row.coordinate, row.linearity, row.id,
                                    row.derivative, row.linearized),
                  &row);
        const ProblemID problem = request(id, row.analysis, row.coordinate, row.linearity);
        EXPECT_EQ(plugin->extFunction(problem, "unknown_quantity", row.derivative, row.linearized,
                                      nullptr),
                  nullptr);
    }
}

/// One request of the dispatch section: "found" or "absent", then the family ("volume_matrix",
/// "volume_vector", "surface_vector", "surface_matrix", "essential", "function"), the analysis,
/// coordinate type and linearity keys and the id; forms add i, j and optionally the boundary
/// kind, essential conditions i, functions the derivative and linearized flags (0 or 1).
void expectDispatch(const Kit::ClassTable& classes, const QString& line)
{
    SCOPED_TRACE(line.toStdString());
    const QStringList words = line.split(' ', Qt::SkipEmptyParts);
    ASSERT_GE(words.size(), 7);
    ASSERT_TRUE(words[0] == "found" || words[0] == "absent");
    const AnalysisType analysis = analysisTypeFromStringKey(words[2]);
    const CoordinateType coordinate = coordinateTypeFromStringKey(words[3]);
    const LinearityType linearity = linearityTypeFromStringKey(words[4]);
    const QByteArray id = words[5].toUtf8();
    const void* row = nullptr;
    if (words[1] == "essential") {
        row = Kit::findEssential(classes, analysis, coordinate, linearity, id.constData(),
                                 words[6].toInt());
    } else if (words[1] == "function") {
        ASSERT_EQ(words.size(), 8);
        row = Kit::findFunction(classes, analysis, coordinate, linearity, id.constData(),
                                words[6] == "1", words[7] == "1");
    } else {
        const QMap<QString, Kit::FormFamily> families = {
            {"volume_matrix", Kit::FormFamily::volumeMatrix},
            {"volume_vector", Kit::FormFamily::volumeVector},
            {"surface_vector", Kit::FormFamily::surfaceVector},
            {"surface_matrix", Kit::FormFamily::surfaceMatrix}};
        ASSERT_TRUE(families.contains(words[1]));
        ASSERT_GE(words.size(), 8);
        const QByteArray boundary = words.value(8).toUtf8();
        row = Kit::findForm(classes, families.value(words[1]), analysis, coordinate, linearity,
                            id.constData(), words[6].toInt(), words[7].toInt(),
                            words.size() > 8 ? boundary.constData() : nullptr);
    }
    EXPECT_EQ(row != nullptr, words[0] == "found");
}

TEST_P(PluginChecks, DispatchAnswersTheListedRequests)
{
    for (const QString& line : golden.value("dispatch"))
        expectDispatch(table->classTable(), line);
}

/// The markers of the markers section, on the field: "<name> boundary <kind> [quantity=value
/// ...]" or "<name> material [quantity=value ...]", a value a number or an expression without
/// spaces; the quantities not named keep their defaults.
std::map<QString, std::unique_ptr<Marker>> markersOf(FieldInfo* field, const QStringList& lines)
{
    std::map<QString, std::unique_ptr<Marker>> markers;
    for (const QString& line : lines) {
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        const bool boundary = words.value(1) == "boundary";
        EXPECT_TRUE(boundary || words.value(1) == "material") << line.toStdString();
        QMap<QString, Value> values;
        for (const QString& word : words.mid(boundary ? 3 : 2)) {
            const QString quantity = word.section('=', 0, 0), text = word.section('=', 1);
            bool number = false;
            const double value = text.toDouble(&number);
            values[quantity] = number ? Value(value) : Value(text);
        }
        if (boundary)
            markers[words[0]] = std::make_unique<Boundary>(field, words[0], words.value(2), values);
        else
            markers[words[0]] = std::make_unique<Material>(field, words[0], values);
    }
    return markers;
}

/// The requests of the golden list. A field's: the family ("volume_matrix", "volume_vector",
/// "surface_matrix", "surface_vector", "essential"), the analysis, coordinate type and linearity
/// keys, the form id, its row and column (of an essential condition 0) and the marker of the
/// markers section ("-" for none). A coupling's: "matrix" or "vector", the source's and the
/// target's analysis key, the coordinate type, linearity and coupling keys and the form id. Then
/// after ": " the class the factory creates or "null".
TEST_P(PluginChecks, FactoriesAnswerTheListedRequests)
{
    const QString id = this->id();
    if (isCoupling(id)) {
        for (const QString& line : golden.value("coupling requests")) {
            SCOPED_TRACE(line.toStdString());
            const QStringList parts = line.split(": ");
            ASSERT_EQ(parts.size(), 2);
            const QStringList words = parts[0].split(' ', Qt::SkipEmptyParts);
            ASSERT_EQ(words.size(), 7);
            ASSERT_TRUE(words[0] == "matrix" || words[0] == "vector");
            const QByteArray form = words[6].toUtf8();
            EXPECT_EQ(createdCouplingForm(*plugin, words[0] == "matrix",
                                          analysisTypeFromStringKey(words[1]),
                                          analysisTypeFromStringKey(words[2]),
                                          coordinateTypeFromStringKey(words[3]),
                                          linearityTypeFromStringKey(words[4]),
                                          couplingTypeFromStringKey(words[5]), form.constData()),
                      parts[1].toStdString());
        }
        return;
    }
    const std::map<QString, std::unique_ptr<Marker>> markers =
        markersOf(field.get(), golden.value("markers"));
    const QMap<QString, int> families = {{"volume_matrix", Slot::volumeMatrix},
                                         {"volume_vector", Slot::volumeVector},
                                         {"surface_matrix", Slot::surfaceMatrix},
                                         {"surface_vector", Slot::surfaceVector},
                                         {"essential", Slot::essential}};
    for (const QString& line : golden.value("requests")) {
        SCOPED_TRACE(line.toStdString());
        const QStringList parts = line.split(": ");
        ASSERT_EQ(parts.size(), 2);
        const QStringList words = parts[0].split(' ', Qt::SkipEmptyParts);
        ASSERT_EQ(words.size(), 8);
        ASSERT_TRUE(families.contains(words[0]));
        ASSERT_TRUE(words[7] == "-" || markers.count(words[7]))
            << "no marker " << words[7].toStdString();
        Marker* marker = words[7] == "-" ? nullptr : markers.at(words[7]).get();
        const QByteArray form = words[4].toUtf8();
        const ProblemID problem =
            request(id, analysisTypeFromStringKey(words[1]), coordinateTypeFromStringKey(words[2]),
                    linearityTypeFromStringKey(words[3]));
        EXPECT_EQ(createdClass(*plugin, families.value(words[0]), problem, form.constData(), marker,
                               nullptr, words[5].toInt(), words[6].toInt()),
                  parts[1].toStdString());
    }
}

/// Words of a golden-list line; "-" for none.
QString joined(const QStringList& words)
{
    return words.isEmpty() ? QString("-") : words.join(' ');
}

QString formList(const QList<FormInfo>& forms)
{
    using Vosmek::Vosmek2D::NONSYM;
    using Vosmek::Vosmek2D::SYM;
    QStringList result;
    for (const FormInfo& form : forms) {
        const auto planar = form.sym(CoordinateType_Planar);
        const auto axi = form.sym(CoordinateType_Axisymmetric);
        const QString name = QString("%1[%2,%3]").arg(form.id).arg(form.i).arg(form.j);
        if (planar == NONSYM && axi == NONSYM)
            result << name;
        else if (planar == SYM && axi == SYM)
            result << name + "(sym)";
        else
            result << QString("%1(planar %2, axi %3)").arg(name).arg(int(planar)).arg(int(axi));
    }
    return joined(result);
}

/// A quantity of a weak form with the coordinate types whose nonlinearity it marks.
template <typename Quantity> QString quantityWithNonlinearity(const Quantity& quantity)
{
    const QString id = QString::fromStdString(quantity.id());
    const bool planar = quantity.nonlinearity_planar().present();
    const bool axi = quantity.nonlinearity_axi().present();
    if (planar && axi)
        return id + "(nonlinear)";
    if (planar || axi)
        return id + (planar ? "(nonlinear planar)" : "(nonlinear axi)");
    return id;
}

/// The orders of a definition file that other code reads by position, and the forms its
/// templates give for every analysis, linearity and boundary kind, by golden-list section.
QMap<QString, QStringList> definitionOrders(const XMLModule::module& document)
{
    QMap<QString, QStringList> orders;
    if (document.coupling()) {
        const auto& volume = document.coupling()->volume();
        orders["coupling matrix forms"] = ids(volume.matrix_form());
        orders["coupling vector forms"] = ids(volume.vector_form());
        return orders;
    }
    const XMLModule::field& field = document.field().get();
    orders["name"] << QString::fromStdString(field.general_field().name());
    for (const auto& analysis : field.general_field().analyses().analysis())
        orders["analyses"] << QString("%1: %2 solutions")
                                  .arg(QString::fromStdString(analysis.id()))
                                  .arg(analysis.solutions());
    for (const auto& space : field.spaces().space()) {
        QStringList adjust;
        for (const auto& config : space.space_config())
            adjust << QString("%1 %2")
                          .arg(QString::fromStdString(config.type()))
                          .arg(config.orderadjust());
        orders["spaces"] << QString::fromStdString(space.analysistype()) + ": " + adjust.join(", ");
    }
    orders["volume quantities"] = ids(field.volume().quantity());
    orders["volume functions"] = ids(field.volume().function());
    for (const auto& weakForm : field.volume().weakforms_volume().weakform_volume()) {
        const QString analysisKey = QString::fromStdString(weakForm.analysistype());
        QStringList quantities;
        for (const auto& quantity : weakForm.quantity())
            quantities << quantityWithNonlinearity(quantity);
        orders["weak form quantities"] << analysisKey + ": " + joined(quantities);
        orders["weak form functions"] << analysisKey + ": " + joined(ids(weakForm.function_use()));
        const AnalysisType analysis = analysisTypeFromStringKey(analysisKey);
        for (const auto& option : weakForm.linearity_option()) {
            const QString linearityKey = QString::fromStdString(option.type());
            const LinearityType linearity = linearityTypeFromStringKey(linearityKey);
            orders["volume forms"]
                << analysisKey + " " + linearityKey + " matrix: " +
                       formList(FormTemplates::volumeMatrixForms(field, analysis, linearity)) +
                       " vector: " +
                       formList(FormTemplates::volumeVectorForms(field, analysis, linearity));
        }
    }
    for (const auto& surface : field.surface().weakforms_surface().weakform_surface()) {
        const QString analysisKey = QString::fromStdString(surface.analysistype());
        orders["boundaries"] << analysisKey + ": " + joined(ids(surface.boundary()));
        for (const auto& boundary : surface.boundary()) {
            const QString kind = analysisKey + " " + QString::fromStdString(boundary.id());
            orders["boundary quantities"] << kind + ": " + joined(ids(boundary.quantity()));
            for (const auto& option : boundary.linearity_option()) {
                const QString linearityKey = QString::fromStdString(option.type());
                const LinearityType linearity = linearityTypeFromStringKey(linearityKey);
                const auto& all = field.surface();
                orders["boundary forms"]
                    << kind + " " + linearityKey + " essential: " +
                           formList(
                               FormTemplates::boundaryEssentialForms(all, boundary, linearity)) +
                           " matrix: " +
                           formList(FormTemplates::boundaryMatrixForms(all, boundary, linearity)) +
                           " vector: " +
                           formList(FormTemplates::boundaryVectorForms(all, boundary, linearity));
            }
        }
    }
    for (const auto& gui : field.preprocessor().gui())
        for (const auto& group : gui.group())
            for (const auto& quantity : group.quantity())
                orders["dialog quantities"]
                    << QString::fromStdString(gui.type() + " " + quantity.id() + ": " +
                                              (quantity.name() ? quantity.name().get() : "-"));
    const auto& post = field.postprocessor();
    for (const auto& variable : post.localvariables().localvariable())
        orders["local variables"] << QString::fromStdString(variable.id() + ": " + variable.name());
    orders["volume integrals"] = ids(post.volumeintegrals().volumeintegral());
    orders["surface integrals"] = ids(post.surfaceintegrals().surfaceintegral());
    orders["error calculators"] = ids(field.error_calculator().calculator());
    return orders;
}

std::string text(const std::string& name)
{
    return name;
}
template <typename T> std::string text(const xsd::cxx::tree::optional<T>& name)
{
    return name.present() ? std::string(name.get()) : std::string();
}

/// The short names of the items that have one.
template <typename Sequence> QStringList shortNames(const Sequence& items)
{
    QStringList result;
    for (const auto& item : items)
        if (!text(item.shortname()).empty())
            result << QString::fromStdString(text(item.shortname()));
    return result;
}

TEST_P(PluginChecks, DefinitionFileValidatesAndKeepsItsOrders)
{
    const std::unique_ptr<XMLModule::module> document =
        Kit::readDefinition(datadir(), id(), isCoupling(id()));
    ASSERT_TRUE(isCoupling(id()) ? bool(document->coupling()) : bool(document->field()));
    if (document->field()) {
        // Scripts key local values and material properties by their short names.
        const auto& field = document->field().get();
        for (const QStringList& names :
             {shortNames(field.postprocessor().localvariables().localvariable()),
              shortNames(field.volume().quantity())})
            EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size())
                << names.join(' ').toStdString();
    }
    const QMap<QString, QStringList> orders = definitionOrders(*document);
    for (auto it = orders.cbegin(); it != orders.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(it.value(), golden.value(it.key()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryPlugin, PluginChecks, ::testing::ValuesIn(pluginIds()),
    [](const ::testing::TestParamInfo<std::string>& info) {
        return QString::fromStdString(info.param).replace('-', '_').toStdString();
    });

} // namespace
