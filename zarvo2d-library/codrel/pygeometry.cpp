/*
 * Carries out a script's geometry commands on the scene shared with the rest of the application:
 * adding, changing, selecting, transforming and removing nodes, edges and labels. The commands
 * that work on one kind of item first put the editor into its mode, and the adding and changing
 * ones then check their arguments before they touch the scene. The selecting commands leave their
 * result in the scene's selection, and the move, rotate, scale and remove-selection commands act
 * on whatever is selected there, so a selection has to come first. Indices are positions in the
 * scene's lists at the time of the call and can shift after a removal.
 */
#include "codrel/pygeometry.h"

#include "codrel/pythonengine_zarvo.h"
#include "loopsinfo.h"
#include "scene.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "scenemarker.h"
#include "scenenode.h"
#include "sceneview_preprocessor.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <QAction>
#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace
{

// The messages of checkRefinements and checkOrders spell out their limits as text, so a change of
// maximumRefinements or maximumOrder needs the same change there and in the translations.
constexpr int maximumRefinements = 10;
// Both ends are allowed: 3 and 20 pass, 2 and 21 are refused.
constexpr int minimumSegments = 3;
constexpr int maximumSegments = 20;
constexpr int maximumOrder = 10;

// The texts of this file, in the translation context "PyGeometry".
struct Text {
    Q_DECLARE_TR_FUNCTIONS(PyGeometry)
};

Scene* scene()
{
    return Zarvo2D::scene();
}

[[noreturn]] void outOfRange(const QString& text)
{
    throw std::out_of_range(text.toStdString());
}

// Only in axisymmetric problems is x a radius; there 0, a point on the axis, is still accepted. In
// other coordinates any x passes.
void checkRadial(double x)
{
    if (Zarvo2D::problem()->config()->coordinateType() == CoordinateType_Axisymmetric && x < 0.0)
        outOfRange(Text::tr("Radial component must be greater then or equal to zero."));
}

void checkAngle(double angle)
{
    // Written so that NaN fails too.
    if (!(angle >= 0.0 && angle <= 90.0))
        outOfRange(Text::tr("Angle '%1' is out of range.").arg(angle));
}

void checkSegments(int segments)
{
    if (segments < minimumSegments || segments > maximumSegments)
        outOfRange(Text::tr("Segments '%1' is out of range.").arg(segments));
}

// Zero is accepted. The negated comparison refuses NaN along with negative numbers, and infinity,
// which is greater than zero, needs its own test.
void checkArea(double area)
{
    if (!(area >= 0.0) || std::isinf(area))
        outOfRange(Text::tr("Area must be positive."));
}

// Never returns null, so its callers use the result directly. An id the problem does not know
// throws instead.
FieldInfo* checkedField(const std::string& fieldId)
{
    FieldInfo* field = Zarvo2D::problem()->fieldInfo(QString::fromStdString(fieldId));
    if (!field)
        throw std::invalid_argument(
            Text::tr("Invalid field id '%1'.").arg(QString::fromStdString(fieldId)).toStdString());
    return field;
}

// Goes through the whole map without changing anything, so that a bad last entry cannot leave the
// earlier ones applied. As unsigned, -1 becomes 4294967295, which is far above 10, so one
// comparison covers both ends.
void checkRefinements(const PyGeometry::NumberMap& refinements)
{
    for (const auto& [fieldId, count] : refinements) {
        // Called for its exception alone; the field itself is fetched again when the values are
        // applied.
        checkedField(fieldId);
        // Tested as unsigned: every negative count fails.
        if (static_cast<unsigned>(count) > static_cast<unsigned>(maximumRefinements))
            outOfRange(Text::tr("Number of refinements '%1' is out of range (0 - 10).").arg(count));
    }
}

// Unlike a refinement count, an order starts at 1, so 0 is refused here.
void checkOrders(const PyGeometry::NumberMap& orders)
{
    for (const auto& [fieldId, order] : orders) {
        checkedField(fieldId);
        if (order < 1 || order > maximumOrder)
            outOfRange(Text::tr("Polynomial order '%1' is out of range (1 - 10).").arg(order));
    }
}

// The scene's first marker of the field with that name, or null.
template <typename M>
M* findMarker(const MarkerContainer<M>& markers, const FieldInfo* field, const QString& name)
{
    // Names are compared among the markers of one field only, since two fields may each have a
    // marker with the same name.
    for (M* marker : markers.filter(field).items())
        if (marker->name() == name)
            return marker;
    return nullptr;
}

// The boundary of each entry, checked for the whole map before any edge changes.
QList<SceneBoundary*> checkedBoundaries(const PyGeometry::NameMap& boundaries)
{
    // Holds pointers to markers that stay in the scene's container; the list does not own them.
    QList<SceneBoundary*> result;
    for (const auto& [fieldId, name] : boundaries) {
        const FieldInfo* field = checkedField(fieldId);
        SceneBoundary* boundary =
            findMarker(*scene()->boundaries, field, QString::fromStdString(name));
        if (!boundary)
            throw std::invalid_argument(Text::tr("Boundary condition '%1' doesn't exist.")
                                            .arg(QString::fromStdString(name))
                                            .toStdString());
        result.append(boundary);
    }
    return result;
}

// The material of each entry; "none" keeps the label's material (no entry in the result).
QList<SceneMaterial*> checkedMaterials(const PyGeometry::NameMap& materials)
{
    QList<SceneMaterial*> result;
    for (const auto& [fieldId, name] : materials) {
        // Looked up before the test for "none", so an unknown field id is refused even when its
        // material is "none".
        const FieldInfo* field = checkedField(fieldId);
        if (name == "none")
            continue;
        SceneMaterial* material =
            findMarker(*scene()->materials, field, QString::fromStdString(name));
        if (!material)
            throw std::invalid_argument(Text::tr("Material '%1' doesn't exist.")
                                            .arg(QString::fromStdString(name))
                                            .toStdString());
        result.append(material);
    }
    return result;
}

// Meant to run after checkRefinements has accepted the same map; the field lookup then finds every
// id again and no entry fails halfway. Fields not named in the map keep their refinement.
void applyEdgeRefinements(SceneEdge* edge, const PyGeometry::NumberMap& refinements)
{
    for (const auto& [fieldId, count] : refinements)
        checkedField(fieldId)->setEdgeRefinement(edge, count);
}

// Relies on checkRefinements and checkOrders having passed. The two maps are independent: a field
// may have an order without a refinement and the reverse.
void applyLabelSettings(SceneLabel* label, const PyGeometry::NumberMap& refinements,
                        const PyGeometry::NumberMap& orders)
{
    for (const auto& [fieldId, count] : refinements)
        checkedField(fieldId)->setLabelRefinement(label, count);
    for (const auto& [fieldId, order] : orders)
        checkedField(fieldId)->setLabelPolynomialOrder(label, order);
}

// Gives the index that scripts use for an item, or -1 if the container does not hold it.
template <typename T> int positionOf(const SceneBasicContainer<T>& container, T* item)
{
    return container.items().indexOf(item);
}

// Selects the items at the positions (every item for an empty list) after clearing the
// selection; a wrong position throws with the message for that kind of item.
template <typename T>
void selectByIndex(SceneBasicContainer<T>& container, const std::vector<int>& indices,
                   SceneGeometryMode mode, const char* message)
{
    scene()->selectNone();
    // An empty list means all items, for the removing commands as well: removeNodes with no
    // indices deletes every node.
    if (indices.empty()) {
        scene()->selectAll(mode);
        return;
    }
    for (int index : indices) {
        // A wrong index throws while the items before it are already selected. The removing
        // commands delete only after this function has returned, so nothing is lost in that case.
        if (index < 0 || index >= container.count())
            outOfRange(Text::tr(message).arg(container.count() - 1));
        container.at(index)->setSelected(true);
    }
}

// These texts are only marked for translation here; Text::tr looks them up when the exception is
// made, in the language in use at that moment.
const char* const nodeIndexText =
    QT_TRANSLATE_NOOP("PyGeometry", "Node index must be between 0 and '%1'.");
const char* const edgeIndexText =
    QT_TRANSLATE_NOOP("PyGeometry", "Edge index must be between 0 and '%1'.");
const char* const labelIndexText =
    QT_TRANSLATE_NOOP("PyGeometry", "Label index must be between 0 and '%1'.");

// How far from the point a script's selection by point looks, in model units: a hundredth of
// the geometry's larger side. A script selects the same item whatever a window shows and however
// it is zoomed.
double pickRadius()
{
    constexpr double pickFraction = 0.01;
    // For a geometry 2 wide and 0.5 high the radius is 0.02. It grows with the geometry, so the
    // same distance can be a hit in a large model and a miss in a small one.
    const RectPoint box = scene()->boundingBox();
    return pickFraction * std::max(box.width(), box.height());
}

// Selects the item when it lies within the pick radius of the point (an area's label also when
// the point lies in its area, see selectLabelByPoint); a miss throws with the message.
template <typename T>
void selectNearest(T* item, bool inArea, double x, double y, const char* message)
{
    // The null test comes first and covers an empty geometry, for which neither a distance nor a
    // radius is worked out. With inArea set the distance does not matter; otherwise an item
    // exactly at the radius still counts as hit.
    if (!item || (!inArea && item->distance(Point(x, y)) > pickRadius()))
        throw std::logic_error(Text::tr(message).arg(x).arg(y).toStdString());
    item->setSelected(true);
}

// The geometry editor that follows what scripts do; none in silent mode or without a window
// (following the script is no reason to make one).
SceneViewPreprocessor* editor()
{
    if (silentMode())
        return nullptr;
    PythonEngineZarvo* engine = currentPythonEngineZarvo();
    return engine && engine->hasViews() ? engine->sceneViewPreprocessor() : nullptr;
}

// Puts the editor into the mode of the action, as the user's click on it does.
void switchEditor(QAction* SceneViewPreprocessor::*mode)
{
    if (SceneViewPreprocessor* view = editor())
        (view->*mode)->activate(QAction::Trigger);
}

// Redraws the editor, so that a long script shows its selections and removals as they happen.
void refreshEditor()
{
    if (SceneViewPreprocessor* view = editor())
        view->refresh();
}

} // namespace

void PyGeometry::activate()
{
    switchEditor(&SceneViewPreprocessor::actSceneModePreprocessor);
}

// The scene reports failure by its return value; it becomes an exception here, so that a script
// cannot overlook it.
void PyGeometry::exportVTK(const std::string& fileName)
{
    const QString name = QString::fromStdString(fileName);
    if (!scene()->exportVTKGeometry(name))
        throw std::runtime_error(Text::tr("The geometry cannot be written to the VTK file '%1'.")
                                     .arg(name)
                                     .toStdString());
}

// Returns the new node's index. An existing node at the same point is an error here, while addEdge
// may be given end points where nodes already stand.
int PyGeometry::addNode(double x, double y)
{
    // The mode changes before the arguments are checked, so a refused call has still switched the
    // editor.
    switchEditor(&SceneViewPreprocessor::actOperateOnNodes);
    checkRadial(x);
    const Point point(x, y);
    for (const SceneNode* node : scene()->nodes->items())
        if (node->point() == point)
            throw std::logic_error(Text::tr("Node already exists.").toStdString());

    // The index is looked up for the node the scene returns, not for the one passed in.
    SceneNode* node = scene()->addNode(new SceneNode(point));
    return positionOf(*scene()->nodes, node);
}

// Adds an edge between two points given by coordinates, along with its end nodes. Returns its
// index, or -1 if the scene already had an equal edge and kept that one.
int PyGeometry::addEdge(double x1, double y1, double x2, double y2, double angle, int segments,
                        int curvilinear, const NumberMap& refinements, const NameMap& boundaries)
{
    switchEditor(&SceneViewPreprocessor::actOperateOnEdges);
    checkRadial(x1);
    checkRadial(x2);
    checkAngle(angle);
    checkSegments(segments);
    if (Point(x1, y1) == Point(x2, y2))
        throw std::invalid_argument(
            Text::tr("The start and the end point of an edge are the same point [%1, %2].")
                .arg(x1)
                .arg(y1)
                .toStdString());
    // Compares start with start and end with end within a tolerance; the angle plays no part, so
    // an arc between the ends of a straight edge is refused as well. An edge running the other way
    // is not caught here and is left to the scene's addEdge.
    for (const SceneEdge* edge : scene()->edges->items()) {
        const Point start = edge->nodeStart()->point();
        const Point end = edge->nodeEnd()->point();
        if (almostEqualRelAndAbs(start.x, x1, 1e-10, 1e-5) &&
            almostEqualRelAndAbs(end.x, x2, 1e-10, 1e-5) &&
            almostEqualRelAndAbs(start.y, y1, 1e-10, 1e-5) &&
            almostEqualRelAndAbs(end.y, y2, 1e-10, 1e-5))
            throw std::logic_error(Text::tr("Edge already exists.").toStdString());
    }
    // The whole maps are checked before the end nodes are added.
    const QList<SceneBoundary*> boundaryMarkers = checkedBoundaries(boundaries);
    // The last check that can refuse the call. If it came after the nodes, a bad count would leave
    // two nodes without their edge in the geometry.
    checkRefinements(refinements);

    // From here on only the returned pointers are used, as the scene decides which node stands at
    // the point.
    SceneNode* start = scene()->addNode(new SceneNode(Point(x1, y1)));
    SceneNode* end = scene()->addNode(new SceneNode(Point(x2, y2)));
    auto* edge = new SceneEdge(start, end, Value(angle), segments, curvilinear != 0);
    // The markers are attached before the scene gets the edge, so it is complete when it is added.
    for (SceneBoundary* boundary : boundaryMarkers)
        edge->addMarker(boundary);
    // The scene keeps an equal stored edge and deletes this one.
    if (scene()->addEdge(edge) != edge)
        return -1;
    // Reached only when the scene took this very edge. After the return above the pointer is no
    // longer valid, so nothing that uses the edge may move ahead of that test.
    applyEdgeRefinements(edge, refinements);
    return positionOf(*scene()->edges, edge);
}

// Does the same as addEdge for nodes that already exist and adds none. The coordinates are not
// checked again, since they belong to nodes already in the scene.
int PyGeometry::addEdgeByNodes(int startIndex, int endIndex, double angle, int segments,
                               int curvilinear, const NumberMap& refinements,
                               const NameMap& boundaries)
{
    switchEditor(&SceneViewPreprocessor::actOperateOnEdges);
    SceneNodeContainer* nodes = scene()->nodes;
    if (nodes->isEmpty())
        outOfRange(Text::tr("Geometry does not contain nodes."));
    // Comes before the range test: with three nodes, the indices 7 and 7 are reported as equal,
    // not as missing.
    if (startIndex == endIndex)
        throw std::logic_error(
            Text::tr("Start node index is the same as index of end node.").toStdString());
    for (int index : {startIndex, endIndex})
        if (index < 0 || index >= nodes->count())
            outOfRange(Text::tr("Node with index '%1' does not exist.").arg(index));
    checkAngle(angle);
    checkSegments(segments);
    SceneNode* start = nodes->at(startIndex);
    SceneNode* end = nodes->at(endIndex);
    // The nodes are known here, so they are compared by identity and need no tolerance. As in
    // addEdge, only the same direction counts.
    for (const SceneEdge* edge : scene()->edges->items())
        if (edge->nodeStart() == start && edge->nodeEnd() == end)
            throw std::logic_error(Text::tr("Edge already exists.").toStdString());
    const QList<SceneBoundary*> boundaryMarkers = checkedBoundaries(boundaries);
    checkRefinements(refinements);

    auto* edge = new SceneEdge(start, end, Value(angle), segments, curvilinear != 0);
    for (SceneBoundary* boundary : boundaryMarkers)
        edge->addMarker(boundary);
    if (scene()->addEdge(edge) != edge)
        return -1;
    applyEdgeRefinements(edge, refinements);
    return positionOf(*scene()->edges, edge);
}

// Changes only what is given: an empty optional or a field absent from the maps leaves that
// setting alone. All arguments are checked before the first setter runs, so a refused call leaves
// the edge as it was.
void PyGeometry::modifyEdge(int index, std::optional<double> angle, std::optional<int> segments,
                            std::optional<bool> curvilinear, const NumberMap& refinements,
                            const NameMap& boundaries)
{
    switchEditor(&SceneViewPreprocessor::actOperateOnEdges);
    SceneEdgeContainer* edges = scene()->edges;
    // Tested separately, because with no edges the next message would name a range from 0 to -1.
    if (edges->isEmpty())
        outOfRange(Text::tr("No edges are defined."));
    if (index < 0 || index >= edges->count())
        outOfRange(Text::tr("Edge index must be between 0 and '%1'.").arg(edges->count() - 1));
    if (angle)
        checkAngle(*angle);
    if (segments)
        checkSegments(*segments);
    checkRefinements(refinements);
    const QList<SceneBoundary*> boundaryMarkers = checkedBoundaries(boundaries);

    SceneEdge* edge = edges->at(index);
    if (angle)
        edge->setAngleValue(Value(*angle));
    if (segments)
        edge->setSegments(*segments);
    if (curvilinear)
        edge->setCurvilinear(*curvilinear);
    applyEdgeRefinements(edge, refinements);
    for (SceneBoundary* boundary : boundaryMarkers)
        edge->addMarker(boundary);
    // The stored solution belongs to the geometry before the change.
    Zarvo2D::problem()->clearSolution();
    // Sent last, when the edge has all its new values and the solution is gone, so that whoever
    // listens sees the finished state.
    emit scene()->invalidated();
}

// Returns the new label's index, or -1 if the scene kept another label instead. Materials,
// refinements and orders are all checked before the label is created, so nothing has to be freed
// when one of them is refused.
int PyGeometry::addLabel(double x, double y, double area, const NumberMap& refinements,
                         const NumberMap& orders, const NameMap& materials)
{
    switchEditor(&SceneViewPreprocessor::actOperateOnLabels);
    checkRadial(x);
    checkArea(area);
    const Point point(x, y);
    // Uses the equality of Point, as addNode does, so a second label at the same place is refused
    // before any label is created.
    for (const SceneLabel* label : scene()->labels->items())
        if (label->point() == point)
            throw std::logic_error(Text::tr("Label already exists.").toStdString());
    const QList<SceneMaterial*> materialMarkers = checkedMaterials(materials);
    checkRefinements(refinements);
    checkOrders(orders);

    auto* label = new SceneLabel(point, area);
    for (SceneMaterial* material : materialMarkers)
        label->addMarker(material);
    if (scene()->addLabel(label) != label)
        return -1;
    // Runs only for a label that the scene accepted, for the same reason as in addEdge.
    applyLabelSettings(label, refinements, orders);
    return positionOf(*scene()->labels, label);
}

// Follows the pattern of modifyEdge: check everything, then change what was given, then drop the
// solution and announce the change. A material "none" leaves the label's present material in
// place.
void PyGeometry::modifyLabel(int index, std::optional<double> area, const NumberMap& refinements,
                             const NumberMap& orders, const NameMap& materials)
{
    switchEditor(&SceneViewPreprocessor::actOperateOnLabels);
    SceneLabelContainer* labels = scene()->labels;
    if (labels->isEmpty())
        outOfRange(Text::tr("No labels are defined."));
    if (index < 0 || index >= labels->count())
        outOfRange(Text::tr("Label index must be between 0 and '%1'.").arg(labels->count() - 1));
    if (area)
        checkArea(*area);
    const QList<SceneMaterial*> materialMarkers = checkedMaterials(materials);
    checkRefinements(refinements);
    checkOrders(orders);

    SceneLabel* label = labels->at(index);
    if (area)
        label->setArea(*area);
    for (SceneMaterial* material : materialMarkers)
        label->addMarker(material);
    applyLabelSettings(label, refinements, orders);
    Zarvo2D::problem()->clearSolution();
    emit scene()->invalidated();
}

// Deletes by way of the selection, which replaces what was selected before. All indices are
// resolved before anything is deleted, so they refer to the positions before the call: 0 and 1
// remove the first two nodes, with no shift in between.
void PyGeometry::removeNodes(const std::vector<int>& nodes)
{
    switchEditor(&SceneViewPreprocessor::actOperateOnNodes);
    selectByIndex(*scene()->nodes, nodes, SceneGeometryMode_Nodes, nodeIndexText);
    scene()->deleteSelected();
    refreshEditor();
}

void PyGeometry::removeEdges(const std::vector<int>& edges)
{
    switchEditor(&SceneViewPreprocessor::actOperateOnEdges);
    selectByIndex(*scene()->edges, edges, SceneGeometryMode_Edges, edgeIndexText);
    // selectByIndex has cleared the selection first, so no node or label selected earlier is
    // deleted along with the edges.
    scene()->deleteSelected();
    refreshEditor();
}

void PyGeometry::removeLabels(const std::vector<int>& labels)
{
    switchEditor(&SceneViewPreprocessor::actOperateOnLabels);
    selectByIndex(*scene()->labels, labels, SceneGeometryMode_Labels, labelIndexText);
    scene()->deleteSelected();
    refreshEditor();
}

// Replaces the selection instead of adding to it: of two calls in a row, only the nodes of the
// second stay selected.
void PyGeometry::selectNodes(const std::vector<int>& nodes)
{
    switchEditor(&SceneViewPreprocessor::actOperateOnNodes);
    selectByIndex(*scene()->nodes, nodes, SceneGeometryMode_Nodes, nodeIndexText);
    refreshEditor();
}

void PyGeometry::selectEdges(const std::vector<int>& edges)
{
    switchEditor(&SceneViewPreprocessor::actOperateOnEdges);
    selectByIndex(*scene()->edges, edges, SceneGeometryMode_Edges, edgeIndexText);
    refreshEditor();
}

void PyGeometry::selectLabels(const std::vector<int>& labels)
{
    switchEditor(&SceneViewPreprocessor::actOperateOnLabels);
    selectByIndex(*scene()->labels, labels, SceneGeometryMode_Labels, labelIndexText);
    refreshEditor();
}

void PyGeometry::selectNodeByPoint(double x, double y)
{
    switchEditor(&SceneViewPreprocessor::actOperateOnNodes);
    // Cleared before the search, so a miss throws with nothing selected and a later transformation
    // cannot act on the previous selection.
    scene()->selectNone();
    selectNearest(SceneNode::findClosestNode(Point(x, y)), false, x, y,
                  QT_TRANSLATE_NOOP("PyGeometry", "There are no nodes around the point [%1, %2]."));
    refreshEditor();
}

void PyGeometry::selectEdgeByPoint(double x, double y)
{
    switchEditor(&SceneViewPreprocessor::actOperateOnEdges);
    scene()->selectNone();
    // An edge has to lie within the pick radius, so false is passed: being inside some area does
    // not help.
    selectNearest(SceneEdge::findClosestEdge(Point(x, y)), false, x, y,
                  QT_TRANSLATE_NOOP("PyGeometry", "There are no edges around the point [%1, %2]."));
    refreshEditor();
}

// Picks by area rather than by distance where it can: a point anywhere in an area selects its
// label, even if the label itself is far away.
void PyGeometry::selectLabelByPoint(double x, double y)
{
    switchEditor(&SceneViewPreprocessor::actOperateOnLabels);
    scene()->selectNone();
    // The areas are not kept up to date while a script edits the geometry.
    scene()->loopsInfo()->computePolygonTriangles();
    SceneLabel* label = SceneLabel::findClosestLabel(Point(x, y));
    // findClosestLabel gives the label of the area holding the point; only where the areas
    // cannot be found does it give the nearest label.
    const bool inArea = label && !scene()->loopsInfo()->isError();
    selectNearest(
        label, inArea, x, y,
        QT_TRANSLATE_NOOP("PyGeometry", "There are no labels around the point [%1, %2]."));
    refreshEditor();
}

void PyGeometry::selectNone()
{
    scene()->selectNone();
    refreshEditor();
}

// Works on the selection left by earlier commands, of whatever kind the items are, and so does not
// switch the editor's mode. The rotating and scaling commands do the same.
void PyGeometry::moveSelection(double dx, double dy, bool copy, bool withMarkers)
{
    scene()->transformTranslate(Point(dx, dy), copy, withMarkers);
    refreshEditor();
}

void PyGeometry::rotateSelection(double x, double y, double angle, bool copy, bool withMarkers)
{
    // The point goes to the scene together with the angle, which is passed on as given, without
    // the 0 to 90 check that an edge's angle gets.
    scene()->transformRotate(Point(x, y), angle, copy, withMarkers);
    refreshEditor();
}

void PyGeometry::scaleSelection(double x, double y, double scale, bool copy, bool withMarkers)
{
    scene()->transformScale(Point(x, y), scale, copy, withMarkers);
    refreshEditor();
}

// Deletes the current selection as it stands, nodes, edges and labels together, whereas
// removeNodes and its siblings first select one kind anew.
void PyGeometry::removeSelection()
{
    scene()->deleteSelected();
    refreshEditor();
}

// The valid indices run from 0 to one less than this count, which holds for the edges and labels
// below too.
int PyGeometry::nodesCount() const
{
    return scene()->nodes->count();
}

int PyGeometry::edgesCount() const
{
    return scene()->edges->count();
}

int PyGeometry::labelsCount() const
{
    return scene()->labels->count();
}
