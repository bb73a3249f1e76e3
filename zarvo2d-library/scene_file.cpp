// The scene's problem files: writing the document as a format 3.1 tree, reading such a tree back
// onto a cleared document, and opening files of older versions through the upgrade stylesheets.
#include "codrel/pythonengine_zarvo.h"
#include "loopsinfo.h"
#include "problem_z2d_31_xml.h"
#include "pythonengine.h"
#include "scene.h"
#include "util/enums.h"
#include "util/global.h"
#include "util/log.h"
#include "util/point_grid.h"
#include "util/problem_document.h"
#include "util/util.h"
#include "util/xml_document.h"
#include "vosmek2d/coupling.h"
#include "vosmek2d/field.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/matrix_solver_naming.h"
#include "vosmek2d/module.h"
#include "vosmek2d/module_catalogue.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/problem_setting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QTextStream>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <memory>

namespace
{

// One upgrade of an older problem file by a stylesheet of the data folder.
struct UpgradeStep {
    double from;
    const char* stylesheet;
    double to;
};

constexpr UpgradeStep upgradeSteps[] = {{2.0, "problem_z2d_21_xml.xsl", 2.1},
                                        {2.1, "problem_z2d_30_xml.xsl", 3.0},
                                        {3.0, "problem_z2d_31_xml.xsl", 3.1}};

// The step that upgrades a file of the version; null when none does.
const UpgradeStep* upgradeStep(double version)
{
    for (const UpgradeStep& step : upgradeSteps)
        if (step.from == version)
            return &step;
    return nullptr;
}

// The versions a file may have: those the upgrade starts from and the current ones.
QString upgradableVersions()
{
    QStringList versions;
    for (const UpgradeStep& step : upgradeSteps)
        versions << QString::number(step.from);
    versions << QString::number(ProblemDocument::sameTreeVersion)
             << QString::number(ProblemDocument::currentVersion);
    return versions.join(", ");
}

// An arc of this angle or more closes on itself: no edge can have it.
constexpr double edgeAngleLimit = 360.0;

// The copy of an older file that the upgrade writes; its name keeps every dot of the file's own
// name, so "a.b.z2d" and "a.c.z2d" do not overwrite each other's copy.
QString upgradedCopyName(const QString& fileName)
{
    return QString("%1/%2.z2d").arg(tempProblemDir(), QFileInfo(fileName).completeBaseName());
}

bool isInTempProblemDir(const QString& fileName)
{
    return QDir(QFileInfo(fileName).absolutePath()) == QDir(tempProblemDir());
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

QString text(const std::string& text)
{
    return QString::fromStdString(text);
}

// --- Writing ----------------------------------------------------------------------------------

// Positions of the items in their lists, the indices the file refers to.
template <typename T> QHash<const T*, int> positions(const QList<T*>& items)
{
    QHash<const T*, int> result;
    for (int i = 0; i < items.count(); i++)
        result.insert(items[i], i);
    return result;
}

// A map from items to numbers as (index, number) pairs in index order; entries of items that
// left the scene have no index and are not written.
template <typename T>
QList<QPair<int, int>> indexedEntries(const QMap<T*, int>& map, const QHash<const T*, int>& index)
{
    QList<QPair<int, int>> entries;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        if (index.contains(it.key()))
            entries.append({index.value(it.key()), it.value()});
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The values of a marker sorted by quantity id: the hash's own order changes from run to run,
// and a file saved twice should not.
template <typename Item, typename List> void writeValues(const Marker* marker, List& list)
{
    const QHash<QString, QSharedPointer<Value>> values = marker->values();
    QStringList ids = values.keys();
    ids.sort();
    for (const QString& id : ids)
        list.push_back(Item(utf8(id), utf8(values.value(id)->toString())));
}

XMLProblem::field fieldTree(const Scene& scene, const FieldInfo* field,
                            const QHash<const SceneEdge*, int>& edgeIndex,
                            const QHash<const SceneLabel*, int>& labelIndex)
{
    using namespace XMLProblem;
    refinement_edges edgeRefinements;
    for (const auto& [edge, number] : indexedEntries(field->edgesRefinement(), edgeIndex))
        edgeRefinements.refinement_edge().push_back(refinement_edge(edge, number));
    refinement_labels labelRefinements;
    for (const auto& [label, number] : indexedEntries(field->labelsRefinement(), labelIndex))
        labelRefinements.refinement_label().push_back(refinement_label(label, number));
    polynomial_orders orders;
    for (const auto& [label, order] : indexedEntries(field->labelsPolynomialOrder(), labelIndex))
        orders.polynomial_order().push_back(polynomial_order(label, order));

    boundaries boundaryList;
    int boundaryId = 1;
    for (SceneBoundary* boundary : scene.boundaries->filter(field).items()) {
        // A boundary without a type stands for no condition and names nothing of the module
        // that a reader could look up; its edges read back with the field's "none" boundary.
        if (boundary->type().isEmpty())
            continue;
        boundary_edges edgeList;
        const QList<SceneEdge*> edges = scene.edges->items();
        for (int i = 0; i < edges.count(); i++)
            if (edges[i]->hasMarker(boundary))
                edgeList.boundary_edge().push_back(boundary_edge(i));
        boundary_types values;
        writeValues<boundary_type>(boundary, values.boundary_type());
        boundaryList.boundary().push_back(XMLProblem::boundary(
            edgeList, values, utf8(boundary->type()), boundaryId++, utf8(boundary->name())));
    }

    materials materialList;
    int materialId = 1;
    for (SceneMaterial* material : scene.materials->filter(field).items()) {
        material_labels labelList;
        const QList<SceneLabel*> labels = scene.labels->items();
        for (int i = 0; i < labels.count(); i++)
            if (labels[i]->hasMarker(material))
                labelList.material_label().push_back(material_label(i));
        material_types values;
        writeValues<material_type>(material, values.material_type());
        materialList.material().push_back(
            XMLProblem::material(labelList, values, materialId++, utf8(material->name())));
    }

    field_config settings;
    field->save(&settings);

    XMLProblem::field result(edgeRefinements, labelRefinements, orders, boundaryList, materialList,
                             settings, utf8(field->fieldId()),
                             utf8(analysisTypeToStringKey(field->analysisType())),
                             utf8(adaptivityTypeToStringKey(field->adaptivityType())),
                             utf8(linearityTypeToStringKey(field->linearityType())));
    if (isMatrixSolverNamed(field))
        result.matrix_solver(utf8(matrixSolverTypeToStringKey(field->matrixSolver())));
    return result;
}

XMLProblem::document documentTree(const Scene& scene, const Problem& problem)
{
    using namespace XMLProblem;
    const QHash<const SceneNode*, int> nodeIndex = positions(scene.nodes->items());
    const QHash<const SceneEdge*, int> edgeIndex = positions(scene.edges->items());
    const QHash<const SceneLabel*, int> labelIndex = positions(scene.labels->items());

    fields fieldList;
    for (const FieldInfo* field : problem.fieldInfos())
        fieldList.field().push_back(fieldTree(scene, field, edgeIndex, labelIndex));

    // By field ids: the map itself is ordered by the fields' addresses.
    QList<CouplingInfo*> couplingInfos = problem.couplingInfos().values();
    std::sort(couplingInfos.begin(), couplingInfos.end(),
              [](const CouplingInfo* a, const CouplingInfo* b) {
                  return std::make_pair(a->sourceField()->fieldId(), a->targetField()->fieldId()) <
                         std::make_pair(b->sourceField()->fieldId(), b->targetField()->fieldId());
              });
    couplings couplingList;
    for (const CouplingInfo* coupling : couplingInfos)
        couplingList.coupling().push_back(XMLProblem::coupling(
            utf8(coupling->couplingId()), utf8(couplingTypeToStringKey(coupling->couplingType())),
            utf8(coupling->sourceField()->fieldId()), utf8(coupling->targetField()->fieldId())));

    config general;
    problem.setting()->save(&general);
    problem_config physics;
    problem.config()->save(&physics);
    XMLProblem::problem problemTree(
        fieldList, couplingList, physics,
        utf8(coordinateTypeToStringKey(problem.config()->coordinateType())),
        utf8(meshTypeToStringKey(problem.config()->meshType())));

    nodes nodeList;
    for (const SceneNode* node : scene.nodes->items()) {
        XMLProblem::node item(nodeIndex.value(node), node->point().x, node->point().y);
        item.valuex(utf8(node->pointValue().x().toString()));
        item.valuey(utf8(node->pointValue().y().toString()));
        nodeList.node().push_back(item);
    }
    edges edgeList;
    for (const SceneEdge* edge : scene.edges->items()) {
        XMLProblem::edge item(edgeIndex.value(edge), nodeIndex.value(edge->nodeStart(), -1),
                              nodeIndex.value(edge->nodeEnd(), -1), edge->angle());
        item.segments(edge->segments());
        item.is_curvilinear(edge->isCurvilinear() ? 1 : 0);
        item.valueangle(utf8(edge->angleValue().toString()));
        edgeList.edge().push_back(item);
    }
    labels labelList;
    for (const SceneLabel* label : scene.labels->items()) {
        XMLProblem::label item(labelIndex.value(label), label->point().x, label->point().y,
                               label->area());
        item.valuex(utf8(label->pointValue().x().toString()));
        item.valuey(utf8(label->pointValue().y().toString()));
        labelList.label().push_back(item);
    }

    return document(geometry(nodeList, edgeList, labelList), problemTree, general,
                    ProblemDocument::currentVersion);
}

// --- Reading ----------------------------------------------------------------------------------

// The scene's own insertion compares a new node, edge or label with every one before it, which
// makes reading a file quadratic in its size (40 000 nodes took half a minute). The reader keeps
// its rules through hashes: a node or label at a point equal to one read before is that one, and
// an edge between the same nodes with the same angle (or the opposite one, reversed) is that
// edge.
class GeometryIndex
{
public:
    // The scene's tolerance of equal angles.
    static constexpr double angleZero = 1e-10;

    SceneNode* equalNode(const Point& point) const { return m_nodes.equal(point).first; }
    void addNode(SceneNode* node) { m_nodes.add(node); }

    SceneEdge* sameEdge(const SceneEdge* edge) const
    {
        for (SceneEdge* stored : m_edges.value(nodePair(edge))) {
            if (stored->nodeStart() == edge->nodeStart() && stored->nodeEnd() == edge->nodeEnd() &&
                std::abs(stored->angle() - edge->angle()) < angleZero)
                return stored;
            if (stored->nodeStart() == edge->nodeEnd() && stored->nodeEnd() == edge->nodeStart() &&
                std::abs(stored->angle() + edge->angle()) < angleZero)
                return stored;
        }
        return nullptr;
    }
    void addEdge(SceneEdge* edge) { m_edges[nodePair(edge)].append(edge); }

    SceneLabel* equalLabel(const Point& point) const { return m_labels.equal(point).first; }
    void addLabel(SceneLabel* label) { m_labels.add(label); }

private:
    static QPair<const SceneNode*, const SceneNode*> nodePair(const SceneEdge* edge)
    {
        const SceneNode* start = edge->nodeStart();
        const SceneNode* end = edge->nodeEnd();
        return std::less<const SceneNode*>()(start, end) ? qMakePair(start, end)
                                                         : qMakePair(end, start);
    }

    PointGrid<SceneNode> m_nodes;
    QHash<QPair<const SceneNode*, const SceneNode*>, QList<SceneEdge*>> m_edges;
    PointGrid<SceneLabel> m_labels;
};

// The texts of this file, in the translation context "Scene".
struct Text {
    Q_DECLARE_TR_FUNCTIONS(Scene)
};

// Maps a format 3.1 tree onto the cleared document. A field is owned here from its creation until
// the problem takes it, so that a failure in between can still delete it after the scene has
// dropped its markers.
class ProblemTreeReader
{
public:
    /// @param squaredTolerance the file holds the adaptivity tolerance as formats before 3.2 did
    ProblemTreeReader(Scene& scene, const QString& fileName, bool squaredTolerance)
        : m_scene(scene), m_problem(*Zarvo2D::problem()), m_fileName(fileName),
          m_squaredTolerance(squaredTolerance)
    {
    }

    void read(const XMLProblem::document& document)
    {
        readConfiguration(document);
        runStartupScript();
        readGeometry(document.geometry());
        for (const XMLProblem::field& field : document.problem().fields().field())
            readField(field);
        readCouplings(document.problem().couplings());
    }

    /// The field that the problem has not taken yet; null when there is none.
    std::unique_ptr<FieldInfo> pendingField;

private:
    Scene& m_scene;
    Problem& m_problem;
    QString m_fileName;
    bool m_squaredTolerance;
    GeometryIndex m_index;

    // A value that must evaluate; otherwise the reading ends naming the file, the item (where,
    // "material 'air' of field 'heat'") and the key, with the engine's error when it has one (a
    // text that gives no number, such as 'abc' or [1], is no error to Python).
    Value evaluated(const std::string& source, const QString& where, const QString& key) const
    {
        Value value(text(source));
        if (!value.isEvaluated()) {
            const QString error = value.evaluationError();
            QString message = Text::tr("File '%1', %2, key '%3': value '%4' must be a number or "
                                       "an expression giving one.")
                                  .arg(QFileInfo(m_fileName).fileName(), where, key, text(source));
            if (!error.isEmpty() && !error.contains("<unknown exception"))
                message += " " + error.simplified();
            throw ZarvoException(message);
        }
        return value;
    }

    // Coordinates, angles and areas must be finite: an infinite or NaN coordinate breaks every
    // geometric test after it, and an angle that is no number loops the loop search.
    Value geometryValue(const std::string& source, const QString& where, const QString& key) const
    {
        Value value = evaluated(source, where, key);
        if (!std::isfinite(value.number()))
            throw ZarvoException(
                Text::tr("Value '%1' of the geometry is not a finite number.").arg(text(source)));
        return value;
    }

    // The angle of an edge as the file gives it: a negative one reads as 0 (a straight edge), and
    // an arc spans less than a full turn. Arcs over 90 degrees come from DXF drawings and
    // transformations; only the edge editor stops at 90.
    static Value edgeAngle(const Value& angle, int start, int end)
    {
        if (!std::isfinite(angle.number()) || angle.number() >= edgeAngleLimit)
            throw ZarvoException(
                Text::tr("The edge from node %1 to node %2 has the angle %3 deg.; an arc spans "
                         "less than 360 deg.")
                    .arg(start)
                    .arg(end)
                    .arg(angle.number()));
        return angle.number() < 0.0 ? Value(0.0) : angle;
    }

    // The item at the file's index, a position in the scene's list as read so far (an item
    // equal to one before it was not added, so later indices reach the items after it).
    template <typename T> static T* item(const QList<T*>& items, int index, const QString& kind)
    {
        if (index < 0 || index >= items.count())
            throw ZarvoException(
                Text::tr("The problem file refers to %1 %2, which it does not hold.")
                    .arg(kind)
                    .arg(index));
        return items[index];
    }
    SceneNode* node(int index) const
    {
        return item(m_scene.nodes->items(), index, Text::tr("node"));
    }
    SceneEdge* edge(int index) const
    {
        return item(m_scene.edges->items(), index, Text::tr("edge"));
    }
    SceneLabel* label(int index) const
    {
        return item(m_scene.labels->items(), index, Text::tr("label"));
    }

    // The scene's insertion without its scans (the scene was cleared and its signals are held).
    void addNode(SceneNode* node)
    {
        if (m_index.equalNode(node->point())) {
            delete node;
            return;
        }
        m_scene.nodes->add(node);
        m_index.addNode(node);
    }
    void addEdge(SceneEdge* edge)
    {
        if (m_index.sameEdge(edge)) {
            delete edge;
            return;
        }
        m_scene.edges->add(edge);
        m_index.addEdge(edge);
    }
    void addLabel(SceneLabel* label)
    {
        if (m_index.equalLabel(label->point())) {
            delete label;
            return;
        }
        m_scene.labels->add(label);
        m_index.addLabel(label);
    }

    void readConfiguration(const XMLProblem::document& document)
    {
        ProblemConfig* config = m_problem.config();
        config->setCoordinateType(
            coordinateTypeFromStringKey(text(document.problem().coordinate_type())));
        config->setMeshType(meshTypeFromStringKey(text(document.problem().mesh_type())));
        config->load(&document.problem().problem_config());
        m_problem.setting()->load(&document.config());
    }

    // The start-up script is code the file carries, asked about before the reading began: where
    // it may run, its variables are known to every value read after it; otherwise it stays in
    // the problem, unrun.
    void runStartupScript()
    {
        const QString script =
            m_problem.setting()->value(ProblemSetting::Problem_StartupScript).toString();
        const PythonEngineZarvo* engine = currentPythonEngineZarvo();
        if (engine && !engine->isStartupScriptTrusted(script) && Zarvo2D::log())
            Zarvo2D::log()->printWarning(
                Text::tr("Problem"),
                Text::tr("The start-up script of '%1' was not run: values that use its names "
                         "cannot be evaluated.")
                    .arg(QFileInfo(m_fileName).fileName()));
    }

    void readGeometry(const XMLProblem::geometry& geometry)
    {
        for (const XMLProblem::node& item : geometry.nodes().node()) {
            const QString where = Text::tr("node %1").arg(m_scene.nodes->count());
            if (item.valuex().present() && item.valuey().present())
                addNode(
                    new SceneNode(PointValue(geometryValue(item.valuex().get(), where, "valuex"),
                                             geometryValue(item.valuey().get(), where, "valuey"))));
            else
                addNode(new SceneNode(PointValue(item.x(), item.y())));
        }
        for (const XMLProblem::edge& item : geometry.edges().edge()) {
            SceneNode* start = node(item.start());
            SceneNode* end = node(item.end());
            // The text when the file has it, else the number; both take the same rule, so that a
            // file this program saves (which always holds the text) opens again.
            const Value angle = edgeAngle(
                item.valueangle().present()
                    ? geometryValue(item.valueangle().get(),
                                    Text::tr("edge %1").arg(m_scene.edges->count()), "valueangle")
                    : Value(item.angle()),
                item.start(), item.end());
            // The range of the edge editor and the scripts: every segment of a curved edge
            // becomes a boundary piece of the mesh.
            const int segments = std::clamp(item.segments().present() ? item.segments().get() : 3,
                                            SceneEdge::minimumSegments, SceneEdge::maximumSegments);
            const bool curvilinear =
                item.is_curvilinear().present() ? item.is_curvilinear().get() != 0 : true;
            addEdge(new SceneEdge(start, end, angle, segments, curvilinear));
        }
        for (const XMLProblem::label& item : geometry.labels().label()) {
            const double area = item.area();
            const QString where = Text::tr("label %1").arg(m_scene.labels->count());
            if (item.valuex().present() && item.valuey().present())
                addLabel(
                    new SceneLabel(PointValue(geometryValue(item.valuex().get(), where, "valuex"),
                                              geometryValue(item.valuey().get(), where, "valuey")),
                                   area));
            else
                addLabel(new SceneLabel(Point(item.x(), item.y()), area));
        }
    }

    void readField(const XMLProblem::field& tree)
    {
        refuseBrokenModule(text(tree.field_id()));
        pendingField = std::make_unique<FieldInfo>(text(tree.field_id()), m_problem.dataDir());
        FieldInfo* field = pendingField.get();
        field->setAnalysisType(analysisTypeFromStringKey(text(tree.analysis_type())));
        field->setAdaptivityType(adaptivityTypeFromStringKey(text(tree.adaptivity_type())));
        field->setLinearityType(linearityTypeFromStringKey(text(tree.linearity_type())));
        if (tree.matrix_solver().present())
            field->setMatrixSolver(matrixSolverTypeFromStringKey(text(tree.matrix_solver().get())));
        field->load(&tree.field_config());
        // Formats before 3.2 held the tolerance (or, without one, the default of 1) as 100 times
        // the relative error squared: the relative error in percent that stops where that did is
        // 10 sqrt(t).
        if (m_squaredTolerance) {
            const double tolerance = field->value(FieldInfo::AdaptivityTolerance).toDouble();
            if (tolerance > 0.0)
                field->setValue(FieldInfo::AdaptivityTolerance, 10.0 * std::sqrt(tolerance), false);
        }

        // -1 is what a writer gives a refinement of an edge that has left the scene.
        for (const XMLProblem::refinement_edge& entry : tree.refinement_edges().refinement_edge())
            if (entry.refinement_edge_id() != -1)
                field->setEdgeRefinement(edge(entry.refinement_edge_id()),
                                         entry.refinement_edge_number());
        for (const auto& entry : tree.refinement_labels().refinement_label())
            if (entry.refinement_label_id() != -1)
                field->setLabelRefinement(label(entry.refinement_label_id()),
                                          entry.refinement_label_number());
        for (const auto& entry : tree.polynomial_orders().polynomial_order())
            if (entry.polynomial_order_id() != -1)
                field->setLabelPolynomialOrder(label(entry.polynomial_order_id()),
                                               entry.polynomial_order_number());

        for (const XMLProblem::boundary& entry : tree.boundaries().boundary())
            readBoundary(field, entry);
        for (const XMLProblem::material& entry : tree.materials().material())
            readMaterial(field, entry);

        m_scene.edges->addMissingFieldMarkers(field);
        m_scene.labels->addMissingFieldMarkers(field);
        m_problem.addField(pendingField.release());
    }

    // A change the reader made to what the file says, for the log.
    static void warn(const QString& message)
    {
        if (Log* log = Zarvo2D::log())
            log->printWarning(Text::tr("Problem"), message);
    }

    // A field whose definition file could not be read at start cannot be opened as the file
    // means it: the refusal names that file and what its reader said.
    void refuseBrokenModule(const QString& fieldId) const
    {
        const QMap<QString, QString> broken = Module::brokenModuleFiles(m_problem.dataDir());
        for (auto it = broken.cbegin(); it != broken.cend(); ++it)
            if (QFileInfo(it.key()).completeBaseName() == fieldId)
                throw ZarvoException(Text::tr("The problem needs field '%1', but its definition "
                                              "file '%2' cannot be read: %3")
                                         .arg(fieldId, it.key(), it.value()));
    }

    void readBoundary(FieldInfo* field, const XMLProblem::boundary& tree)
    {
        const QString type = text(tree.type());
        // Stands for no condition: its edges keep the field's "none" boundary.
        if (type.isEmpty() || type == "none")
            return;
        const QString name = text(tree.name());
        const QString where =
            Text::tr("boundary condition '%1' of field '%2'").arg(name).arg(field->fieldId());
        QMap<QString, Value> values;
        QStringList keys;
        for (const XMLProblem::boundary_type& entry : tree.boundary_types().boundary_type()) {
            keys.append(text(entry.key()));
            values.insert(keys.last(), evaluated(entry.value(), where, keys.last()));
        }
        for (const Module::BoundaryTypeVariable& variable : field->boundaryType(type).variables())
            if (!values.contains(variable.id())) {
                values.insert(variable.id(), Value(variable.defaultValue()));
                warn(Text::tr("Boundary condition '%1' of field '%2' has no value of '%3'; the "
                              "field's default %4 is used.")
                         .arg(name, field->fieldId(), variable.id())
                         .arg(variable.defaultValue()));
            }
        auto* boundary = new SceneBoundary(field, name, type, values);
        m_scene.addBoundary(boundary);
        refuseValues(boundary, keys);
        for (const XMLProblem::boundary_edge& entry : tree.boundary_edges().boundary_edge())
            edge(entry.id())->addMarker(boundary);
    }

    void readMaterial(FieldInfo* field, const XMLProblem::material& tree)
    {
        const QString name = text(tree.name());
        const QString where =
            Text::tr("material '%1' of field '%2'").arg(name).arg(field->fieldId());
        QMap<QString, Value> values;
        QStringList keys;
        const QList<QString> quantities = field->allMaterialQuantities();
        for (const XMLProblem::material_type& entry : tree.material_types().material_type()) {
            const QString key = text(entry.key());
            // A key of no quantity (misspelt, or of another program) would be saved again and
            // again without ever being read.
            if (!quantities.contains(key)) {
                warn(Text::tr("Material '%1' of field '%2': '%3' is no quantity of the field and "
                              "is left out.")
                         .arg(name, field->fieldId(), key));
                continue;
            }
            keys.append(key);
            values.insert(key, evaluated(entry.value(), where, key));
        }
        // A quantity the file lacks takes the module's default, which a new material has too:
        // 0 is no permittivity or conductivity a solve takes.
        for (const Module::MaterialTypeVariable& variable : field->materialTypeVariables())
            if (!values.contains(variable.id())) {
                values.insert(variable.id(), Value(variable.defaultValue()));
                warn(Text::tr("Material '%1' of field '%2' has no value of '%3'; the field's "
                              "default %4 is used.")
                         .arg(name, field->fieldId(), variable.id())
                         .arg(variable.defaultValue()));
            }
        auto* material = new SceneMaterial(field, name, values);
        m_scene.addMaterial(material);
        refuseValues(material, keys);
        for (const XMLProblem::material_label& entry : tree.material_labels().material_label())
            label(entry.id())->addMarker(material);
    }

    // The check of the script's setters and the dialogs, before anything is meshed or solved,
    // for every value the file gives: one the marker uses must be one its field can use, in its
    // range; any other (of another analysis or boundary type) must at least be finite, or it
    // would be saved again.
    static void refuseValues(const Marker* marker, const QStringList& keys)
    {
        const FieldInfo* field = marker->fieldInfo();
        const auto* boundary = dynamic_cast<const Boundary*>(marker);
        QStringList used;
        if (boundary) {
            for (const Module::BoundaryType& type : field->boundaryTypes())
                if (type.id() == boundary->type())
                    for (const Module::BoundaryTypeVariable& variable : type.variables())
                        used.append(variable.id());
        } else {
            for (const Module::MaterialTypeVariable& variable : field->materialTypeVariables())
                used.append(variable.id());
        }
        const QMap<QString, double> numbers = Module::markerNumbers(marker);
        for (const QString& key : keys) {
            const Value& value = *marker->values().value(key);
            QString refusal;
            if (used.contains(key))
                refusal =
                    boundary
                        ? Module::boundaryValueRefusal(field, marker->name(), boundary->type(), key,
                                                       value, numbers)
                        : Module::materialValueRefusal(field, marker->name(), key, value, numbers);
            else if (!value.isTimeDependent() && !value.isCoordinateDependent() &&
                     !std::isfinite(value.number()))
                refusal = (boundary ? Text::tr("Boundary condition '%1' of field '%2': ")
                                    : Text::tr("Material '%1' of field '%2': "))
                              .arg(marker->name())
                              .arg(field->fieldId()) +
                          Module::numberRefusal(key, value.number());
            if (!refusal.isEmpty())
                throw ZarvoException(refusal);
        }
    }

    void readCouplings(const XMLProblem::couplings& tree)
    {
        m_problem.synchronizeCouplings();
        for (const XMLProblem::coupling& entry : tree.coupling()) {
            // A type the program does not know would switch the coupling off without a word.
            const QString type = text(entry.type());
            if (!couplingTypeStringKeys().contains(type))
                throw ZarvoException(
                    Text::tr("The coupling '%1' has the type '%2'; the coupling types are %3.")
                        .arg(text(entry.id()), type, couplingTypeStringKeys().join(", ")));
            FieldInfo* source = m_problem.fieldInfo(text(entry.source_fieldid()));
            FieldInfo* target = m_problem.fieldInfo(text(entry.target_fieldid()));
            if (!source || !target)
                continue;
            CouplingInfo* coupling = m_problem.couplingInfo(source, target);
            // Solved without it, the problem would give other results than the file's without
            // a word (heat without its Joule losses), and its copy would lose the coupling.
            if (!coupling)
                throw ZarvoException(missingCoupling(source, target));
            coupling->setCouplingType(couplingTypeFromStringKey(type));
        }
    }

    // Why the catalogue has no coupling of the two fields in their analyses.
    QString missingCoupling(const FieldInfo* source, const FieldInfo* target) const
    {
        const QString id = QString("%1-%2").arg(source->fieldId(), target->fieldId());
        const QString dataDir = m_problem.dataDir();
        const QList<CouplingList::BrokenFile> broken =
            dataDir.isEmpty() ? couplingList()->brokenFiles() : CouplingList(dataDir).brokenFiles();
        for (const CouplingList::BrokenFile& file : broken)
            if (QFileInfo(file.fileName).completeBaseName() == id)
                return Text::tr("The problem couples field '%1' into field '%2', but the "
                                "definition file '%3' of that coupling cannot be read: %4")
                    .arg(source->fieldId(), target->fieldId(), file.fileName, file.reason);
        return Text::tr("The problem couples field '%1' (%2) into field '%3' (%4), which no "
                        "installed coupling does.")
            .arg(source->fieldId(), analysisTypeToStringKey(source->analysisType()),
                 target->fieldId(), analysisTypeToStringKey(target->analysisType()));
    }
};

} // namespace

// --- Scene ------------------------------------------------------------------------------------

void Scene::writeToFile(const QString& fileName, bool saveLastProblemDir)
{
    if (saveLastProblemDir && !isInTempProblemDir(fileName)) {
        QSettings().setValue("General/LastProblemDir", QFileInfo(fileName).absoluteFilePath());
        Zarvo2D::problem()->config()->setFileName(fileName);
    }
    writeToFile31(fileName);
}

void Scene::writeToFile31(const QString& fileName)
{
    const XMLProblem::document tree = documentTree(*this, *Zarvo2D::problem());
    // The copy that every solve writes to the temporary folder need not reach the disk.
    if (!ProblemDocument::write(fileName, tree,
                                isInTempProblemDir(fileName) ? XmlDocument::Durability::Scratch
                                                             : XmlDocument::Durability::Synced))
        throw ZarvoException(Text::tr("File '%1' cannot be saved.").arg(fileName));

    if (QFileInfo(fileName).baseName() != QFileInfo(tempProblemFileName()).baseName())
        emit fileNameChanged(QFileInfo(fileName).absoluteFilePath());
}

void Scene::readFromFile(const QString& fileName)
{
    readProblemFile(fileName, true);
}

void Scene::readFromFileChecked(const QString& fileName)
{
    readProblemFile(fileName, false);
}

void Scene::readProblemFile(const QString& fileName, bool logFailures)
{
    const QFileInfo info(fileName);
    if (!isInTempProblemDir(fileName) && !fileName.contains("resources/examples")) {
        // Setting a value, even the same one, rewrites the settings file with its lock.
        QSettings settings;
        if (settings.value("General/LastProblemDir").toString() != info.absolutePath())
            settings.setValue("General/LastProblemDir", info.absolutePath());
    }

    Log* log = Zarvo2D::log();
    if (log)
        log->printMessage(Text::tr("Problem"),
                          Text::tr("Loading problem from disk: %1.z2d").arg(info.baseName()));

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ZarvoException(
            Text::tr("File '%1' cannot be opened (%2).").arg(fileName, file.errorString()));
    QXmlStreamReader xml(&file);
    QString root;
    QString versionText;
    bool hasVersion = false;
    qint64 rootLine = 0;
    qint64 rootColumn = 0;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && root.isNull()) {
            root = xml.name().toString();
            hasVersion = xml.attributes().hasAttribute("version");
            versionText = xml.attributes().value("version").toString();
            rootLine = xml.lineNumber();
            rootColumn = xml.columnNumber();
        }
    if (xml.hasError())
        throw ZarvoException(Text::tr("File '%1' is not valid Zarvo2D data file.").arg(fileName));
    file.close();

    // Any other XML document (a material file, a stray element) is no problem of any version.
    if (root != "document")
        throw ZarvoException(
            Text::tr("File '%1' is not a problem file: its root element is '%2', not 'document'.")
                .arg(fileName, root));
    // Without a version the upgrade would make an empty problem of any document.
    bool isNumber = false;
    const double version = versionText.trimmed().toDouble(&isNumber);
    if (!hasVersion)
        throw ZarvoException(
            Text::tr("File '%1' is not a problem file: its element 'document' has no version.")
                .arg(fileName));
    if (!isNumber)
        throw ZarvoException(
            Text::tr("File '%1' is not a problem file: its version '%2' is no number.")
                .arg(fileName, versionText));
    try {
        const bool current = version == ProblemDocument::currentVersion ||
                             version == ProblemDocument::sameTreeVersion;
        if (!current && !upgradeStep(version))
            throw ZarvoException(
                Text::tr("It is impossible to transform data file '%1': the element 'document' "
                         "ending at line %2, column %3 gives the version '%4', which is none of "
                         "%5.")
                    .arg(fileName)
                    .arg(rootLine)
                    .arg(rootColumn)
                    .arg(versionText, upgradableVersions()));
        if (current) {
            readFromFile31(fileName);
        } else {
            const QString copy = upgradedCopyName(fileName);
            transformFile(fileName, copy, version);
            readFromFile31(copy);
        }
    } catch (const ZarvoException& e) {
        if (!logFailures)
            throw;
        if (log)
            log->printError(Text::tr("Problem"), e.toString());
    }
}

void Scene::readFromFile31(const QString& fileName)
{
    // A file that does not parse as a problem file changes nothing.
    const std::unique_ptr<XMLProblem::document> tree = ProblemDocument::read(fileName);
    // The file's start-up script is code: the question comes before anything changes.
    if (PythonEngineZarvo* engine = currentPythonEngineZarvo())
        for (const XMLProblem::item& item : tree->config().item())
            if (item.key() == "Problem_StartupScript")
                engine->approveStartupScript(fileName, QString::fromStdString(item.value()));

    clear();
    Problem* problem = Zarvo2D::problem();
    problem->config()->setFileName(fileName);
    emit fileNameChanged(QFileInfo(fileName).absoluteFilePath());

    blockSignals(true);
    stopInvalidating(true);
    ProblemTreeReader reader(
        *this, fileName, ProblemDocument::fileVersion(fileName) < ProblemDocument::currentVersion);
    QString failure;
    try {
        reader.read(*tree);
    } catch (const ZarvoException& e) {
        failure = e.toString();
    } catch (const Vosmek::Exceptions::Exception& e) {
        failure = engineMessage(e);
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    stopInvalidating(false);
    blockSignals(false);

    if (!failure.isNull()) {
        // Nothing half-read stays: the document is empty and has no file name.
        clear();
        reader.pendingField.reset();
        throw ZarvoException(failure);
    }

    emit invalidated();
    emit defaultValues();
    m_loopsInfo->processPolygonTriangles();
}

void Scene::transformFile(const QString& fileName, const QString& tempFileName, double version)
{
    if (version == ProblemDocument::currentVersion || version == ProblemDocument::sameTreeVersion) {
        if (Log* log = Zarvo2D::log())
            log->printMessage(Text::tr("Problem"),
                              Text::tr("Data file was transformed to new version and saved to temp "
                                       "dictionary."));
        return;
    }
    const UpgradeStep* step = upgradeStep(version);
    if (!step)
        throw ZarvoException(Text::tr("It is impossible to transform data file '%1': its version "
                                      "%2 is none of %3.")
                                 .arg(fileName)
                                 .arg(version)
                                 .arg(upgradableVersions()));

    // The stylesheets recurse element by element: a deeply nested file would take minutes or
    // overflow the stack, so it gets the bounds of the XML reader before any transformation.
    XmlDocument::checkBounds(fileName);
    // The whole input is read before the copy is written, so both may be the same file.
    const QString result =
        transformXML(fileName, QString("%1/resources/xslt/%2").arg(datadir(), step->stylesheet));
    if (result.trimmed().isEmpty())
        throw ZarvoException(Text::tr("File '%1' cannot be converted.").arg(fileName));

    if (!XmlDocument::Detail::replaceFile(tempFileName, result.toStdString()))
        throw ZarvoException(Text::tr("File cannot be saved (%2).")
                                 .arg(Text::tr("'%1' cannot be written").arg(tempFileName)));

    transformFile(tempFileName, tempFileName, step->to);
}
