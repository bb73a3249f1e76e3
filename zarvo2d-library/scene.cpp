/*
 * Keeps the nodes, edges, labels and markers of a two-dimensional problem, and carries out what
 * menus, dialogs, scripts and undo commands do to them. A change goes into a container and is then
 * announced by the invalidated signal, whose handlers first discard the solution and then refresh
 * values, actions and the lists of suspect geometry. The guarded emitters stay silent while a
 * script runs, so checkGeometryResult() computes those lists again before it judges them.
 * Deletions and transformations are grouped into undo macros, and a whole script run becomes one
 * undo step between beginScriptStep() and endScriptStep(). The start-up script is tried in a
 * private dictionary before it replaces the stored one.
 */
#include "scene.h"

#include "codrel/pythonengine_zarvo.h"
#include "common/exceptions.h"
#include "gui/modaldialog.h"
#include "loopsinfo.h"
#include "pythonengine.h"
#include "scenescriptcommand.h"
#include "util/exchange_functions.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "util/log.h"
#include "util/point_grid.h"
#include "vosmek2d/field.h"
#include "vosmek2d/module.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/problem_setting.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMenu>
#include <QSignalBlocker>
#include <QUndoStack>
#include <algorithm>
#include <cmath>

namespace
{

// Two nodes closer than this are one node.
constexpr double nodeMergeDistance = 1e-10;

// Tells a real box from the inverted one of an empty container by x alone. A box of a single point
// has start.x equal to end.x and still counts.
bool isCounted(const RectPoint& box)
{
    return box.start.x <= box.end.x;
}

} // namespace

// The field id serves twice: as the key that finds the menu text in the module list, and as the
// value doTriggered() sends later. An id without a module gives an action with an empty text.
NewMarkerAction::NewMarkerAction(const QIcon& icon, QObject* parent, const QString& field,
                                 const QString& dataDir)
    : QAction(icon, QString(), parent), m_field(field)
{
    setText(Module::availableModules(dataDir).value(field));
    connect(this, &QAction::triggered, this, &NewMarkerAction::doTriggered);
}

// Turns the plain click of QAction into a signal that carries the field id, so that one slot of
// the scene can serve the actions of all fields.
void NewMarkerAction::doTriggered()
{
    emit triggered(m_field);
}

Scene::Scene() : QObject()
{
    setObjectName("Scene");
    // Has to come before anything emits: clear() at the end of this constructor sends invalidated,
    // and doInvalidated() then enables or disables these actions.
    createActions();
    m_undoStack = new QUndoStack(this);
    // Before the problem drops its solution on the same signal, so that the user learns why the
    // results went, whatever changed the geometry (a drag, a dialog, an undo).
    connect(this, &Scene::invalidated, this, [] { clearSolution(); });
    connect(this, &Scene::invalidated, this, &Scene::doInvalidated);

    boundaries = new SceneBoundaryContainer();
    materials = new SceneMaterialContainer();
    nodes = new SceneNodeContainer();
    edges = new SceneEdgeContainer();
    labels = new SceneLabelContainer();

    m_loopsInfo = new LoopsInfo(this);
    m_stopInvalidating = false;

    // Comes last because it uses the undo stack, the five containers and the loops, and because it
    // puts in the "none" markers that the rest of the class counts on.
    clear();
}

Scene::~Scene()
{
    // Runs while the members still exist, since it empties them and its signals reach handlers
    // that read the containers.
    clear();
    qDeleteAll(actionNewBoundaries);
    actionNewBoundaries.clear();
    qDeleteAll(actionNewMaterials);
    actionNewMaterials.clear();
    // clear() has just put the "none" markers back, so both marker containers are emptied a second
    // time before they are deleted.
    boundaries->clear();
    materials->clear();

    delete m_undoStack;
    m_undoStack = nullptr;
    // Not null only when the scene goes away between beginScriptStep() and endScriptStep(); two
    // undo stacks exist then.
    delete m_recordedUndoStack;
    m_recordedUndoStack = nullptr;
    delete boundaries;
    delete materials;
    delete nodes;
    delete edges;
    delete labels;
    delete m_loopsInfo;
}

// Without an engine there can be no running script, so a missing engine counts as "not running"
// and invalidation goes ahead.
bool Scene::isScriptRunning()
{
    const PythonEngine* engine = currentPythonEngine();
    return engine && engine->isScriptRunning();
}

// Called by the invalidated signal and also directly by the add methods, because during a script
// the guarded signal is held back and the old results would otherwise survive the change.
void Scene::clearSolution()
{
    // Every change of the geometry makes the computed solutions worthless.
    Problem* problem = Zarvo2D::problem();
    if (!problem)
        return;
    // The message is printed only if there is a mesh or a solution to lose; the clearing below is
    // done in either case.
    if (problem->isMeshed() || problem->isSolved())
        if (Log* log = Zarvo2D::log())
            log->printMessage(tr("Geometry"),
                              tr("The geometry has changed: the mesh and the solution are "
                                 "discarded."));
    problem->clearSolution();
}

void Scene::readFromDxf(const QString& fileName)
{
    exchange().readDxf(this, fileName);
}

// The scene is mute until the blocker goes out of scope, so an invalidated sent during the export
// reaches no handler and clearSolution() is not run by it.
void Scene::writeToDxf(const QString& fileName)
{
    // Writing reads the geometry and changes nothing: the mesh and the solution stay.
    const QSignalBlocker blocker(this);
    exchange().writeDxf(this, fileName);
}

// Emits whatever the state of the guard. Code that must keep quiet during scripts or while the
// scene is being cleared uses invalidateGuarded() instead.
void Scene::invalidate()
{
    emit invalidated();
}

// Two conditions hold the signal back: m_stopInvalidating, which clear() sets while the containers
// are half empty, and a running script, whose many small changes would each start the search for
// crossings and lying nodes.
void Scene::invalidateGuarded()
{
    if (!m_stopInvalidating && !isScriptRunning())
        emit invalidated();
}

// Takes over the node it is given. If the container already has a match, the argument is deleted
// and the stored node returned, so a caller learns from comparing the two pointers whether a node
// was added, as doNewNode() does.
SceneNode* Scene::addNode(SceneNode* node)
{
    clearSolution();
    if (SceneNode* stored = nodes->get(node)) {
        delete node;
        return stored;
    }
    nodes->add(node);
    invalidateGuarded();
    // Needs the node in the container already, because a merge ends with taking it out again.
    checkNodeConnect(node);
    return node;
}

// Same ownership as addNode(): on a match the argument is deleted and must not be used again, and
// the edge already stored is returned in its place.
SceneEdge* Scene::addEdge(SceneEdge* edge)
{
    clearSolution();
    if (SceneEdge* stored = edges->get(edge)) {
        delete edge;
        return stored;
    }
    edges->add(edge);
    invalidateGuarded();
    return edge;
}

SceneLabel* Scene::addLabel(SceneLabel* label)
{
    clearSolution();
    if (SceneLabel* stored = labels->get(label)) {
        delete label;
        return stored;
    }
    labels->add(label);
    invalidateGuarded();
    return label;
}

SceneNode* Scene::getNode(const Point& point) const
{
    return nodes->get(point);
}

// The direction of an edge does not matter here: if nothing runs from start to end, the reverse is
// tried. The result may therefore have its nodes the other way round than the arguments.
SceneEdge* Scene::getEdge(const Point& pointStart, const Point& pointEnd) const
{
    if (SceneEdge* edge = edges->get(pointStart, pointEnd))
        return edge;
    return edges->get(pointEnd, pointStart);
}

// Unlike the overload with two points this one looks in the given direction only, since the sign
// of an angle has a meaning only together with the order of the ends.
SceneEdge* Scene::getEdge(const Point& pointStart, const Point& pointEnd, double angle,
                          int segments, bool isCurvilinear) const
{
    return edges->get(pointStart, pointEnd, angle, segments, isCurvilinear);
}

SceneLabel* Scene::getLabel(const Point& point) const
{
    return labels->get(point);
}

void Scene::addBoundary(SceneBoundary* boundary)
{
    boundaries->add(boundary);
    invalidateGuarded();
}

// The edges let go of the marker before it leaves its container, so that no edge is left pointing
// at a marker the scene no longer has.
void Scene::removeBoundary(SceneBoundary* boundary)
{
    edges->removeMarkerFromAll(boundary);
    boundaries->remove(boundary);
    invalidateGuarded();
}

// The markers are narrowed to one field before the name is looked up, so the same name may be used
// in several fields.
SceneBoundary* Scene::getBoundary(const FieldInfo* field, const QString& name) const
{
    return boundaries->filter(field).get(name);
}

void Scene::addMaterial(SceneMaterial* material)
{
    materials->add(material);
    invalidateGuarded();
}

// Same order as in removeBoundary(): first the labels drop the marker, then the container does.
void Scene::removeMaterial(SceneMaterial* material)
{
    labels->removeMarkerFromAll(material);
    materials->remove(material);
    invalidateGuarded();
}

SceneMaterial* Scene::getMaterial(const FieldInfo* field, const QString& name) const
{
    return materials->filter(field).get(name);
}

// Works on the selected edges and then drops the whole selection, nodes and labels included, so a
// caller that needs the selection afterwards has to note it first.
void Scene::setBoundary(SceneBoundary* boundary)
{
    edges->selected().addMarkerToAll(boundary);
    selectNone();
}

void Scene::setMaterial(SceneMaterial* material)
{
    labels->selected().addMarkerToAll(material);
    selectNone();
}

void Scene::selectNone()
{
    nodes->setSelected(false);
    edges->setSelected(false);
    labels->setSelected(false);
}

// Everything is deselected first, so that afterwards only objects of the requested mode are
// selected, whatever was selected before.
void Scene::selectAll(SceneGeometryMode mode)
{
    selectNone();
    switch (mode) {
    case SceneGeometryMode_Nodes:
        nodes->setSelected(true);
        break;
    case SceneGeometryMode_Edges:
        edges->setSelected(true);
        break;
    case SceneGeometryMode_Labels:
        labels->setSelected(true);
        break;
    }
}

void Scene::highlightNone()
{
    nodes->setHighlighted(false);
    edges->setHighlighted(false);
    labels->setHighlighted(false);
}

int Scene::selectedCount() const
{
    return nodes->selected().count() + edges->selected().count() + labels->selected().count();
}

int Scene::highlightedCount() const
{
    return nodes->highlighted().count() + edges->highlighted().count() +
           labels->highlighted().count();
}

// Joins the boxes of the three containers. Nodes spanning (0, 0) to (2, 1) and a single label at
// (3, 0.5) give (0, 0) to (3, 1).
RectPoint Scene::boundingBox() const
{
    // An empty scene gets a box of width and height 1 around the origin, so that callers have a
    // finite box with a size to work with.
    if (nodes->isEmpty() && edges->isEmpty() && labels->isEmpty())
        return RectPoint(Point(-0.5, -0.5), Point(0.5, 0.5));

    // An empty container's box is inverted and drops out of the minimum and maximum.
    const RectPoint boxes[] = {nodes->boundingBox(), edges->boundingBox(), labels->boundingBox()};
    // With no nodes this starting box is itself inverted; the first counted box then wins both the
    // minimum and the maximum and replaces it.
    RectPoint box = boxes[0];
    for (const RectPoint& other : boxes) {
        if (!isCounted(other))
            continue;
        box.start =
            Point(std::min(box.start.x, other.start.x), std::min(box.start.y, other.start.y));
        box.end = Point(std::max(box.end.x, other.end.x), std::max(box.end.y, other.end.y));
    }
    return box;
}

// Merges a node into another one that lies closer than nodeMergeDistance. Each edge of the node is
// rebuilt with the other node at that end. At a distance of 5e-11 the two become one, at exactly
// 1e-10 they stay apart.
void Scene::checkNodeConnect(SceneNode* node)
{
    bool merged = false;
    for (SceneNode* other : nodes->items()) {
        if (other == node || node->distance(other->point()) >= nodeMergeDistance)
            continue;
        merged = true;
        for (SceneEdge* edge : node->connectedEdges()) {
            // Both ends are noted before the edge is removed, and the one at the coordinates of
            // the merged node is then exchanged for the other node.
            SceneNode* start = edge->nodeStart();
            SceneNode* end = edge->nodeEnd();
            if (start->point() == node->point())
                start = other;
            else if (end->point() == node->point())
                end = other;
            // The angle is copied out while the old edge is still in the container; after remove()
            // the old edge is not touched any more.
            const Value angle = edge->angleValue();
            edges->remove(edge);
            edges->add(new SceneEdge(start, end, angle, 3, true));
        }
    }
    // The node leaves last, when its edges have been rebuilt without it.
    if (merged)
        nodes->remove(node);
}

// Puts a throwaway undo stack in place of the real one and takes a snapshot of the geometry.
// Commands pushed by the script land on the throwaway stack, and endScriptStep() makes one step
// out of the difference.
void Scene::beginScriptStep()
{
    // A step is already open: the first snapshot stays, so a nested run belongs to the outer step.
    if (m_recordedUndoStack)
        return;
    // Taken before the script changes anything; this is the state an undo of the whole run returns
    // to.
    m_scriptStepBefore = std::make_unique<SceneGeometryState>(SceneGeometryState::of(*this));
    m_recordedUndoStack = m_undoStack;
    m_undoStack = new QUndoStack(this);
}

// Closes what beginScriptStep() opened and does nothing without it. The commands of the script are
// thrown away with their stack, and one command holding the state before and after goes onto the
// real stack.
void Scene::endScriptStep()
{
    if (!m_recordedUndoStack)
        return;
    delete m_undoStack;
    // The real stack has to be back before the push below, or the command would go to the stack
    // just deleted.
    m_undoStack = m_recordedUndoStack;
    m_recordedUndoStack = nullptr;
    // A run that cleared the scene left no step to go back to.
    const std::unique_ptr<SceneGeometryState> before = std::move(m_scriptStepBefore);
    if (!before)
        return;
    // The second state is taken now, after the run. If both are alike the command is empty and is
    // destroyed here, so a script that changes no geometry leaves no undo step; otherwise push()
    // takes ownership, hence the release().
    auto command = std::make_unique<SceneScriptCommand>(*before, SceneGeometryState::of(*this));
    if (!command->isEmpty())
        m_undoStack->push(command.release());
}

// Brings the scene back to its initial state: no geometry, no undo history, and only the "none"
// boundary and material. Listeners hear of it once everything is consistent again.
void Scene::clear()
{
    // Both gates are shut while the containers are emptied one by one, so that no handler walks
    // through a scene in which edges and nodes no longer fit together.
    blockSignals(true);
    m_stopInvalidating = true;

    // The commands describe geometry that is about to vanish, so the history goes as well.
    m_undoStack->clear();
    if (m_recordedUndoStack) {
        // The scene is being cleared from inside a script step. The real history is emptied too,
        // and without the snapshot endScriptStep() has nothing to compare and pushes no command.
        m_recordedUndoStack->clear();
        m_scriptStepBefore.reset();
    }
    // The scene can be cleared when there is no application object or no problem yet, for instance
    // from its own constructor.
    if (Zarvo2D::singleton() && Zarvo2D::problem()) {
        Zarvo2D::problem()->clearFieldsAndConfig();
        // The fields are gone without a signal: their "none" markers go with them, so that a
        // later field at a recycled address never meets a stale one.
        boundaries->doFieldsChanged();
        materials->doFieldsChanged();
    }

    nodes->clear();
    edges->clear();
    labels->clear();
    boundaries->clear();
    materials->clear();
    m_loopsInfo->clear();

    // Each marker container starts with its "none" marker. A count of 1 thus means no real marker,
    // which is why checkGeometryAssignement() asks for at least 2.
    boundaries->add(new SceneBoundaryNone());
    materials->add(new SceneMaterialNone());

    // These results hold pointers to the nodes and edges just removed and would dangle if they
    // were kept.
    m_lyingEdgeNodes.clear();
    m_numberOfConnectedNodeEdges.clear();
    m_crossings.clear();

    // Both gates open before the three signals below, which would otherwise be swallowed.
    m_stopInvalidating = false;
    blockSignals(false);

    emit cleared();
    emit fileNameChanged(tr("unnamed"));
    emit invalidated();
}

void Scene::doFieldsChanged()
{
    edges->doFieldsChanged();
    labels->doFieldsChanged();
    boundaries->doFieldsChanged();
    materials->doFieldsChanged();
}

// Follows every invalidated signal: sets which objects can be created, passes the values through
// their setters and looks for suspect geometry. It runs after clearSolution(), which the
// constructor connects first.
void Scene::doInvalidated()
{
    // An edge needs two nodes to join, the same limit at which doNewEdge() gives up.
    actionNewEdge->setEnabled(nodes->count() >= 2 && boundaries->count() >= 1);
    actionNewLabel->setEnabled(materials->count() >= 1);

    // Coordinates and angles may be expressions that use names of the start-up script. Handing
    // each value back to its own setter lets the objects take it in afresh, for example after
    // checkStartupScript() has switched to another script.
    for (SceneNode* node : nodes->items())
        node->setPointValue(node->pointValue());
    for (SceneEdge* edge : edges->items())
        edge->setAngleValue(edge->angleValue());
    for (SceneLabel* label : labels->items())
        label->setPointValue(label->pointValue());

    // Only the application's engine answers for scripts; without it nothing is checked.
    if (currentPythonEngineZarvo() && !isScriptRunning()) {
        findLyingEdgeNodes();
        findNumberOfConnectedNodeEdges();
        findCrossings();
    }
}

// Compares every edge with every node, with a cheap box test ahead of the exact one. The list is
// rebuilt from nothing, so a node that has been moved off an edge drops out of it.
void Scene::findLyingEdgeNodes()
{
    m_lyingEdgeNodes.clear();
    const QList<SceneNode*> allNodes = nodes->items();
    for (SceneEdge* edge : edges->items()) {
        // Only nodes near the edge's box can lie on it (1e-5 is the distance a straight edge
        // accepts).
        const RectPoint box = SceneEdgeContainer::boundingBox({edge});
        // The margin is needed because the box of a horizontal or vertical edge has no thickness.
        // For an edge from (0, 0) to (1, 0) a node at (0.5, 0.000005) goes on to the exact test,
        // one at (0.5, 0.1) is skipped.
        for (SceneNode* node : allNodes) {
            const Point p = node->point();
            if (p.x < box.start.x - 1e-5 || p.x > box.end.x + 1e-5 || p.y < box.start.y - 1e-5 ||
                p.y > box.end.y + 1e-5)
                continue;
            if (edge->isLyingOnNode(node))
                m_lyingEdgeNodes.insert(edge, node);
        }
    }
}

void Scene::findNumberOfConnectedNodeEdges()
{
    // Every node gets an entry of 0 first, so nodes without an edge are in the result as well and
    // the loop below can tell nodes of the scene from others.
    m_numberOfConnectedNodeEdges.clear();
    for (SceneNode* node : nodes->items())
        m_numberOfConnectedNodeEdges.insert(node, 0);
    // Only nodes of the scene are counted: an edge may still point at a node that has left.
    for (SceneEdge* edge : edges->items()) {
        for (SceneNode* node : {edge->nodeStart(), edge->nodeEnd()}) {
            auto it = m_numberOfConnectedNodeEdges.find(node);
            if (it != m_numberOfConnectedNodeEdges.end())
                ++it.value();
            // An edge that starts and ends at the same node is counted once for it, not twice.
            if (edge->nodeEnd() == edge->nodeStart())
                break;
        }
    }
}

// Tries each pair of edges once and collects the edges, not the points, that take part in a
// crossing. The box test keeps the costly intersection to pairs that are close to each other.
void Scene::findCrossings()
{
    m_crossings.clear();
    const QList<SceneEdge*> all = edges->items();
    // Edges whose boxes keep apart cannot cross; the margin covers the routine's tolerances.
    QVector<RectPoint> boxes;
    for (SceneEdge* edge : all) {
        RectPoint box = SceneEdgeContainer::boundingBox({edge});
        // Grows with the size of the edge, but never falls below 1e-6: a box of 3 by 4 gets 1e-6 *
        // (1 + 4) = 5e-6 on each side.
        const double margin = 1e-6 * (1.0 + std::max(box.width(), box.height()));
        box.start = box.start - Point(margin, margin);
        box.end = box.end + Point(margin, margin);
        boxes.append(box);
    }
    for (int i = 0; i < all.count(); ++i) {
        for (int j = i + 1; j < all.count(); ++j) {
            // One gap, in x or in y, is enough to rule a crossing out.
            if (boxes[i].end.x < boxes[j].start.x || boxes[j].end.x < boxes[i].start.x ||
                boxes[i].end.y < boxes[j].start.y || boxes[j].end.y < boxes[i].start.y)
                continue;
            // The intersection routine wants a straight edge first.
            const SceneEdge* first = all[i]->isStraight() ? all[i] : all[j];
            // If edge i is straight the pair keeps its order. If edge i is an arc the two change
            // places, which puts a straight edge j first.
            const SceneEdge* second = all[i]->isStraight() ? all[j] : all[i];
            const QList<Point> points = intersection(
                first->nodeStart()->point(), first->nodeEnd()->point(), first->center(),
                first->radius(), first->angle(), second->nodeStart()->point(),
                second->nodeEnd()->point(), second->center(), second->radius(), second->angle());
            if (points.isEmpty())
                continue;
            // An edge that crosses several others is still listed once, so that messages and
            // highlighting do not repeat it.
            if (!m_crossings.contains(all[j]))
                m_crossings.append(all[j]);
            if (!m_crossings.contains(all[i]))
                m_crossings.append(all[i]);
        }
    }
}

// Needs the scene only as parent and receiver, so it can run before the containers exist. Where a
// slot takes an optional point or has overloads, a lambda stands between, so that the checked flag
// of QAction::triggered is not passed on and the version without arguments is called.
void Scene::createActions()
{
    actionNewNode = new QAction(icon("scene-node"), tr("New &node..."), this);
    actionNewNode->setShortcut(QKeySequence(tr("Alt+N")));
    connect(actionNewNode, &QAction::triggered, this, [this] { doNewNode(); });

    actionNewEdge = new QAction(icon("scene-edge"), tr("New &edge..."), this);
    actionNewEdge->setShortcut(QKeySequence(tr("Alt+E")));
    connect(actionNewEdge, &QAction::triggered, this, &Scene::doNewEdge);

    actionNewLabel = new QAction(icon("scene-label"), tr("New &label..."), this);
    actionNewLabel->setShortcut(QKeySequence(tr("Alt+L")));
    connect(actionNewLabel, &QAction::triggered, this, [this] { doNewLabel(); });

    actionDeleteSelected = new QAction(icon("edit-delete"), tr("Delete selected objects"), this);
    connect(actionDeleteSelected, &QAction::triggered, this, &Scene::doDeleteSelected);

    actionNewBoundary =
        new QAction(icon("scene-edgemarker"), tr("New &boundary condition..."), this);
    actionNewBoundary->setShortcut(QKeySequence(tr("Alt+B")));
    connect(actionNewBoundary, &QAction::triggered, this, [this] { doNewBoundary(); });

    actionNewMaterial = new QAction(icon("scene-labelmarker"), tr("New &material..."), this);
    actionNewMaterial->setShortcut(QKeySequence(tr("Alt+M")));
    connect(actionNewMaterial, &QAction::triggered, this, [this] { doNewMaterial(); });

    actionTransform = new QAction(icon("scene-transform"), tr("&Transform"), this);

    createModuleActions();
}

// Builds one boundary and one material action for each module, with the module id as key. It may
// be called again: the former actions are deleted first and their pointers removed from the maps.
void Scene::createModuleActions(const QString& dataDir)
{
    qDeleteAll(actionNewBoundaries);
    actionNewBoundaries.clear();
    qDeleteAll(actionNewMaterials);
    actionNewMaterials.clear();

    // Stays empty when the module list cannot be read; the loop below then creates nothing and the
    // menus find no action.
    QMap<QString, QString> modules;
    try {
        modules = Module::availableModules(dataDir);
    } catch (const ZarvoException& e) {
        // A broken module file costs its actions, not the scene.
        if (Log* log = Zarvo2D::log())
            log->printWarning(tr("Geometry"), e.toString());
    }

    for (auto it = modules.cbegin(); it != modules.cend(); ++it) {
        auto* boundary = new NewMarkerAction(icon("scene-edgemarker"), this, it.key(), dataDir);
        // The signal carries the id of the field, so the overload with a field is chosen and the
        // user is not asked for one.
        connect(boundary, &NewMarkerAction::triggered, this,
                qOverload<const QString&>(&Scene::doNewBoundary));
        actionNewBoundaries.insert(it.key(), boundary);

        auto* material = new NewMarkerAction(icon("scene-labelmarker"), this, it.key(), dataDir);
        connect(material, &NewMarkerAction::triggered, this,
                qOverload<const QString&>(&Scene::doNewMaterial));
        actionNewMaterials.insert(it.key(), material);
    }
}

// With one field the general actions are enough, because chooseField() then picks that field
// without asking. With several there is a submenu for each kind of marker with one entry per
// field, and without fields the menu stays as it is.
void Scene::addBoundaryAndMaterialMenuItems(QMenu* menu, QWidget* parent)
{
    const QMap<QString, FieldInfo*> fields = Zarvo2D::problem()->fieldInfos();
    if (fields.count() == 1) {
        menu->addAction(actionNewBoundary);
        menu->addAction(actionNewMaterial);
    } else if (fields.count() > 1) {
        // QMenu::addMenu() does not take ownership, so the submenus belong to the given parent and
        // live as long as it does.
        auto* boundaryMenu = new QMenu(tr("New boundary condition"), parent);
        auto* materialMenu = new QMenu(tr("New material"), parent);
        for (const QString& id : fields.keys()) {
            // value() yields null for a field whose module has no action, and such a field is left
            // out of the submenu.
            if (QAction* action = actionNewBoundaries.value(id))
                boundaryMenu->addAction(action);
            if (QAction* action = actionNewMaterials.value(id))
                materialMenu->addAction(action);
        }
        menu->addMenu(boundaryMenu);
        menu->addMenu(materialMenu);
    }
}

// The node exists before the dialog does, so that the dialog can edit it; it enters the scene only
// once the user accepts.
void Scene::doNewNode(const Point& point)
{
    auto* node = new SceneNode(point);
    if (node->showDialog(QApplication::activeWindow(), true) != QDialog::Accepted) {
        delete node;
        return;
    }
    // If a node was there already, addNode() returns that one and no undo step is made. Otherwise
    // an undo would take away a node this call did not add.
    if (addNode(node) == node)
        m_undoStack->push(new SceneNodeCommandAdd(node->pointValue()));
}

void Scene::doNewEdge()
{
    // The edge dialog picks the real nodes; the first two are where it starts.
    if (nodes->count() < 2)
        return;
    auto* edge = new SceneEdge(nodes->at(0), nodes->at(1), Value(0.0), 3, true);
    if (edge->showDialog(QApplication::activeWindow(), true) != QDialog::Accepted) {
        delete edge;
        return;
    }
    // As in doNewNode(), only an edge that was really added gets an undo step; edge still points
    // to a live object only in that case.
    if (addEdge(edge) == edge)
        m_undoStack->push(edge->getAddCommand());
}

void Scene::doNewLabel(const Point& point)
{
    // The point is the starting value of the dialog, and an area of 0.0 the starting area.
    auto* label = new SceneLabel(point, 0.0);
    if (label->showDialog(QApplication::activeWindow(), true) != QDialog::Accepted) {
        delete label;
        return;
    }
    if (addLabel(label) == label)
        m_undoStack->push(label->getAddCommand());
}

void Scene::doDeleteSelected()
{
    deleteSelected();
}

namespace
{

// The field a new marker is for: the only one, or the one the user picks from the fields of the
// problem (by name); empty when there is none or the choice is cancelled.
QString chooseField(const QString& title)
{
    const QMap<QString, FieldInfo*> fields = Zarvo2D::problem()->fieldInfos();
    if (fields.count() <= 1)
        return fields.isEmpty() ? QString() : fields.firstKey();
    // Filled in the order of the map, that is by field id, which is the order of fields.keys()
    // too. The position of a name therefore leads back to its id.
    QStringList names;
    for (const FieldInfo* field : fields)
        names.append(field->name());
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setObjectName("fieldChoice");
    dialog.setWindowTitle(title);
    dialog.setLabelText(Scene::tr("Field:"));
    dialog.setComboBoxItems(names);
    dialog.setComboBoxEditable(false);
    if (runModalDialog(&dialog) != QDialog::Accepted)
        return QString();
    // Picking the second name gives index 1 and so the second key. If two fields had the same
    // name, the first of them would be returned.
    const int index = names.indexOf(dialog.textValue());
    return index < 0 ? QString() : fields.keys().at(index);
}

} // namespace

// The general action, without a field: asks for one where there is a choice, and does nothing if
// the answer is empty.
void Scene::doNewBoundary()
{
    const QString field = chooseField(tr("New boundary condition"));
    if (!field.isEmpty())
        doNewBoundary(field);
}

// Creates the marker with the default type of the field and hands it to the container only after
// the dialog is accepted; on cancel it is deleted here.
void Scene::doNewBoundary(const QString& field)
{
    const FieldInfo* fieldInfo = Zarvo2D::problem()->fieldInfo(field);
    if (!fieldInfo)
        return;
    auto* boundary =
        new SceneBoundary(fieldInfo, tr("new boundary"), fieldInfo->boundaryTypeDefault().id());
    if (SceneDialogs::runMarker(boundary, QApplication::activeWindow()) != QDialog::Accepted) {
        delete boundary;
        return;
    }
    boundaries->add(boundary);
    invalidateGuarded();
}

void Scene::doNewMaterial()
{
    const QString field = chooseField(tr("New material"));
    if (!field.isEmpty())
        doNewMaterial(field);
}

// Works as doNewBoundary() does: an unknown field id ends it quietly, and a cancelled dialog
// deletes the material before the scene has seen it.
void Scene::doNewMaterial(const QString& field)
{
    const FieldInfo* fieldInfo = Zarvo2D::problem()->fieldInfo(field);
    if (!fieldInfo)
        return;
    auto* material = new SceneMaterial(fieldInfo, tr("new material"));
    if (SceneDialogs::runMarker(material, QApplication::activeWindow()) != QDialog::Accepted) {
        delete material;
        return;
    }
    materials->add(material);
    invalidateGuarded();
}

// Removes nodes, then edges, then labels, all in one macro, so that a single undo brings
// everything back. The commands get coordinates, ids and values instead of pointers, because the
// objects no longer exist when an undo has to rebuild them.
void Scene::deleteSelected()
{
    m_undoStack->beginMacro(tr("Delete selected"));

    QList<PointValue> nodePoints;
    for (SceneNode* node : nodes->selected().items())
        nodePoints.append(node->pointValue());
    // push() runs the command at once, so the nodes are gone before the edges are collected.
    if (!nodePoints.isEmpty())
        m_undoStack->push(new SceneNodeCommandRemoveMulti(nodePoints));

    // Collected only now: the edges of removed nodes are gone already.
    QList<Point> pointStarts;
    // These lists run in parallel: entry k of each one describes the same edge, so every pass of
    // the loop has to append to all of them.
    QList<Point> pointEnds;
    QList<Value> angles;
    QList<int> segments;
    QList<bool> isCurvilinear;
    QList<QMap<QString, QString>> edgeMarkers;
    QList<QMap<QString, int>> edgeRefinements;
    for (SceneEdge* edge : edges->selected().items()) {
        pointStarts.append(edge->nodeStart()->point());
        pointEnds.append(edge->nodeEnd()->point());
        angles.append(edge->angleValue());
        segments.append(edge->segments());
        isCurvilinear.append(edge->isCurvilinear());
        edgeMarkers.append(edge->markersKeys());
        // Only fields that hold a refinement for this edge get an entry, so an undo can tell "not
        // set" from a set value.
        QMap<QString, int> refinements;
        for (FieldInfo* field : Zarvo2D::problem()->fieldInfos())
            if (field->edgesRefinement().contains(edge))
                refinements.insert(field->fieldId(), field->edgesRefinement().value(edge));
        edgeRefinements.append(refinements);
    }
    if (!pointStarts.isEmpty()) {
        auto* command = new SceneEdgeCommandRemoveMulti(pointStarts, pointEnds, angles, segments,
                                                        isCurvilinear, edgeMarkers);
        command->setRefinements(edgeRefinements);
        m_undoStack->push(command);
    }

    QList<PointValue> labelPoints;
    QList<QMap<QString, QString>> labelMarkers;
    QList<double> areas;
    QList<LabelFieldSettings> labelSettings;
    for (SceneLabel* label : labels->selected().items()) {
        labelPoints.append(label->pointValue());
        labelMarkers.append(label->markersKeys());
        areas.append(label->area());
        // Refinement and polynomial order are looked up separately, since a label may have one of
        // them in a field without the other.
        LabelFieldSettings settings;
        for (FieldInfo* field : Zarvo2D::problem()->fieldInfos()) {
            if (field->labelsRefinement().contains(label))
                settings.refinements.insert(field->fieldId(),
                                            field->labelsRefinement().value(label));
            if (field->labelsPolynomialOrder().contains(label))
                settings.orders.insert(field->fieldId(),
                                       field->labelsPolynomialOrder().value(label));
        }
        labelSettings.append(settings);
    }
    if (!labelPoints.isEmpty()) {
        auto* command = new SceneLabelCommandRemoveMulti(labelPoints, labelMarkers, areas);
        command->setSettings(labelSettings);
        m_undoStack->push(command);
    }

    m_undoStack->endMacro();
    // Sent once, after the macro is closed, so that the handlers see the final geometry and not a
    // state between two commands.
    if (!isScriptRunning())
        emit invalidated();
}

// Here point is the offset; for rotation and scaling it is the fixed centre. The angle and factor
// a mode does not use are passed as 0.0.
void Scene::transformTranslate(const Point& point, bool copy, bool withMarkers)
{
    transform(tr("Translation"), SceneTransformMode_Translate, point, 0.0, 0.0, copy, withMarkers);
}

void Scene::transformRotate(const Point& point, double angle, bool copy, bool withMarkers)
{
    transform(tr("Rotation"), SceneTransformMode_Rotate, point, angle, 0.0, copy, withMarkers);
}

void Scene::transformScale(const Point& point, double scaleFactor, bool copy, bool withMarkers)
{
    // A factor of 0 would put the whole selection onto one point, which no undo can take apart.
    if (scaleFactor == 0.0) {
        if (Log* log = Zarvo2D::log())
            log->printWarning(tr("Geometry"),
                              tr("Cannot perform transformation, the scaling factor is 0"));
        return;
    }
    transform(tr("Scale"), SceneTransformMode_Scale, point, 0.0, scaleFactor, copy, withMarkers);
}

// The one place where a transformation is computed. Nodes, edge ends and labels all go through it,
// so the same input gives exactly the same output, and moveSelectedEdges() can find the copied
// nodes by their coordinates.
Point Scene::calculateNewPoint(SceneTransformMode mode, const Point& original, const Point& point,
                               double angle, double scaleFactor)
{
    switch (mode) {
    case SceneTransformMode_Translate:
        return original + point;
    case SceneTransformMode_Rotate: {
        // Rotated with the exact sine and cosine of the angle: a quarter turn maps (1, 0) to
        // (0, 1) up to round-off.
        const double phi = angle / 180.0 * M_PI;
        // Turned about the centre and not the origin: (2, 0) about (1, 0) by 90 degrees has d =
        // (1, 0) and arrives at (1, 1).
        const Point d = original - point;
        return Point(point.x + d.x * std::cos(phi) - d.y * std::sin(phi),
                     point.y + d.x * std::sin(phi) + d.y * std::cos(phi));
    }
    case SceneTransformMode_Scale:
        // The distance from the centre is multiplied: (3, 1) about (1, 1) with factor 2 goes to
        // (5, 1). A negative factor takes the point to the other side of the centre.
        return point + (original - point) * scaleFactor;
    }
    return Point();
}

// Runs the three moves within one undo macro. Nodes have to come before edges, because edges are
// attached to nodes that must already be at their new places.
void Scene::transform(const QString& name, SceneTransformMode mode, const Point& point,
                      double angle, double scaleFactor, bool copy, bool withMarkers)
{
    m_undoStack->beginMacro(name);
    bool ok = moveSelectedNodes(mode, point, angle, scaleFactor, copy);
    if (ok)
        ok = moveSelectedEdges(mode, point, angle, scaleFactor, copy, withMarkers);
    // Labels move whatever became of the nodes and edges.
    moveSelectedLabels(mode, point, angle, scaleFactor, copy, withMarkers);
    m_undoStack->endMacro();

    // moveSelectedNodes() selects the ends of selected edges before it can refuse, so after a
    // refusal the node selection is dropped.
    if (!ok)
        nodes->setSelected(false);
    if (!isScriptRunning())
        emit invalidated();
}

// First plans all new points and pushes a command only if none of them is taken by an unselected
// node, so a refusal here changes no coordinates. Returns false on such a conflict.
bool Scene::moveSelectedNodes(SceneTransformMode mode, const Point& point, double angle,
                              double scaleFactor, bool copy)
{
    // An edge has no position of its own: it moves when its two nodes do, so these join the
    // selection.
    for (SceneEdge* edge : edges->selected().items()) {
        edge->nodeStart()->setSelected(true);
        edge->nodeEnd()->setSelected(true);
    }

    QList<PointValue> points;
    QList<PointValue> newPoints;
    QList<PointValue> present;
    for (SceneNode* node : nodes->selected().items()) {
        const Point newPoint = calculateNewPoint(mode, node->point(), point, angle, scaleFactor);
        SceneNode* existing = getNode(newPoint);
        // A target held by a selected node is no conflict. With nodes at x = 0 and 1 both moved by
        // 1, the place at 1 becomes free because its node goes on to 2.
        if (existing && !existing->isSelected()) {
            if (Log* log = Zarvo2D::log())
                log->printWarning(
                    tr("Geometry"),
                    tr("Cannot perform transformation, existing point would be overwritten"));
            return false;
        }
        points.append(node->pointValue());
        // When copying, the node on the target stays where it is and serves as the copy. Nodes at
        // 0 and 1 copied by 1 add only the one at 2, and present holds the one at 1.
        if (copy && existing)
            present.append(PointValue(newPoint));
        else
            newPoints.append(PointValue(newPoint));
    }

    if (copy) {
        m_undoStack->push(new SceneNodeCommandAddMulti(newPoints));
        // The selection passes from the originals to the copies, including those that were there
        // before. moveSelectedEdges() still has its own selection of edges to work from.
        nodes->setSelected(false);
        for (const QList<PointValue>& list : {newPoints, present})
            for (const PointValue& p : list)
                if (SceneNode* node = getNode(p.point()))
                    node->setSelected(true);
    } else {
        // Without copying nothing goes into present, so points and newPoints have the same length
        // and entry k of one belongs to entry k of the other.
        m_undoStack->push(new SceneNodeCommandMoveMulti(points, newPoints));
    }
    return true;
}

// Does real work only when copying. Moved edges have followed their nodes already, so in that case
// the selected nodes are merely deselected, which leaves the edges as the selection.
bool Scene::moveSelectedEdges(SceneTransformMode mode, const Point& point, double angle,
                              double scaleFactor, bool copy, bool withMarkers)
{
    const QList<SceneEdge*> selected = edges->selected().items();
    if (selected.isEmpty())
        return true;
    nodes->setSelected(false);
    if (!copy)
        return true;

    QList<Point> pointStarts;
    QList<Point> pointEnds;
    QList<Value> angles;
    QList<int> segments;
    QList<bool> isCurvilinear;
    QList<QMap<QString, QString>> markers;
    QList<QPair<Point, Point>> selection;
    for (SceneEdge* edge : selected) {
        const Point newStart =
            calculateNewPoint(mode, edge->nodeStart()->point(), point, angle, scaleFactor);
        const Point newEnd =
            calculateNewPoint(mode, edge->nodeEnd()->point(), point, angle, scaleFactor);
        SceneNode* newNodeStart = getNode(newStart);
        SceneNode* newNodeEnd = getNode(newEnd);
        // moveSelectedNodes() has created or found a node at both places just before, in the same
        // macro; calling this method without it breaks that condition.
        VOSMEK_ASSERT(newNodeStart && newNodeEnd);

        // Found in either direction. An edge that is there and selected is not added a second time
        // but becomes part of the new selection.
        SceneEdge* existing = getEdge(newStart, newEnd);
        if (existing && !existing->isSelected()) {
            if (Log* log = Zarvo2D::log())
                log->printWarning(
                    tr("Geometry"),
                    tr("Cannot perform transformation, existing edge would be overwritten"));
            return false;
        }
        if (!existing) {
            pointStarts.append(newStart);
            pointEnds.append(newEnd);
            angles.append(edge->angleValue());
            segments.append(edge->segments());
            isCurvilinear.append(edge->isCurvilinear());
            // Without markers the list stays empty and does not get one empty entry per edge.
            if (withMarkers)
                markers.append(edge->markersKeys());
        }
        // Kept as end points, because the new edges do not exist until the command below has run.
        selection.append(qMakePair(newStart, newEnd));
    }

    edges->setSelected(false);
    m_undoStack->push(new SceneEdgeCommandAddMulti(pointStarts, pointEnds, angles, segments,
                                                   isCurvilinear, markers));
    for (const QPair<Point, Point>& ends : selection)
        if (SceneEdge* edge = getEdge(ends.first, ends.second))
            edge->setSelected(true);
    return true;
}

// Follows the plan of moveSelectedNodes(): collect, refuse on a conflict with an unselected label,
// then push one command. transform() does not use the result, so a refused label move does not
// count as a failure of the whole.
bool Scene::moveSelectedLabels(SceneTransformMode mode, const Point& point, double angle,
                               double scaleFactor, bool copy, bool withMarkers)
{
    QList<PointValue> points;
    QList<PointValue> newPoints;
    QList<PointValue> present;
    QList<QMap<QString, QString>> markers;
    QList<double> areas;
    for (SceneLabel* label : labels->selected().items()) {
        const Point newPoint = calculateNewPoint(mode, label->point(), point, angle, scaleFactor);
        SceneLabel* existing = getLabel(newPoint);
        if (existing && !existing->isSelected()) {
            if (Log* log = Zarvo2D::log())
                log->printWarning(
                    tr("Geometry"),
                    tr("Cannot perform transformation, existing label would be overwritten"));
            return false;
        }
        points.append(label->pointValue());
        if (copy && existing) {
            present.append(PointValue(newPoint));
        } else {
            newPoints.append(PointValue(newPoint));
            // Collected in step with newPoints, so that a new label gets the area of its original;
            // a target that is already occupied by a selected label adds nothing to either list.
            areas.append(label->area());
            if (copy && withMarkers)
                markers.append(label->markersKeys());
        }
    }

    if (copy) {
        m_undoStack->push(new SceneLabelCommandAddMulti(newPoints, markers, areas));
        labels->setSelected(false);
        for (const QList<PointValue>& list : {newPoints, present})
            for (const PointValue& p : list)
                if (SceneLabel* label = getLabel(p.point()))
                    label->setSelected(true);
    } else {
        m_undoStack->push(new SceneLabelCommandMoveMulti(points, newPoints));
    }
    return true;
}

// Throws at the first duplicate and names both nodes by index. For nodes A, B and a second A it
// stops at i = 2 with j = 0.
void Scene::checkTwoNodesSameCoordinates() const
{
    // The first node equal to one before it, and the first of those; a hash of the points
    // finds them in linear time (comparing every pair took hours for 500 000 nodes).
    const QList<SceneNode*> all = nodes->items();
    PointGrid<SceneNode> before;
    for (int i = 0; i < all.count(); ++i) {
        // The number returned by the grid is a valid index into all, because every node is added
        // exactly once and in order. It is negative if no earlier node has this point.
        const int j = before.equal(all[i]->point()).second;
        if (j >= 0)
            throw ZarvoGeometryException(
                QObject::tr("Point %1 and %2 has the same coordinates.").arg(i).arg(j),
                GeometryFault{{j, i}, {}, {}, {}});
        // Added after the lookup, or each node would find itself.
        before.add(all[i]);
    }
}

// Throws for the first kind of fault it meets and returns quietly if there is none. The exception
// carries the indexes of all objects with that fault, so that the user can be shown every one of
// them at once.
void Scene::checkGeometryResult()
{
    // Computed afresh: a script may have changed the geometry without invalidation.
    findLyingEdgeNodes();
    findNumberOfConnectedNodeEdges();
    findCrossings();

    checkTwoNodesSameCoordinates();

    // In axisymmetric problems x is the distance from the axis and cannot be negative. The
    // tolerance lets round-off pass: -1e-11 is accepted, -1e-9 is not.
    if (Zarvo2D::problem()->config()->coordinateType() == CoordinateType_Axisymmetric) {
        GeometryFault outside;
        for (int i = 0; i < nodes->count(); ++i)
            if (nodes->at(i)->point().x < -1e-10)
                outside.nodes.append(i);
        if (!outside.isEmpty())
            throw ZarvoGeometryException(tr("There are nodes '%1' with negative radial component.")
                                             .arg(GeometryFault::indexes(outside.nodes)),
                                         outside);
    }

    // The nodes of the first kind of fault found, each kind with its message and its naming.
    struct NodeFault {
        QString message;
        QString naming;
        GeometryFault fault;
    };
    // The position matters: entries 0 and 1 are addressed by the number of connected edges, and
    // entry 2 is for nodes lying on an edge. The order is also the order in which faults are
    // reported.
    NodeFault kinds[] = {
        {tr("There are nodes which are not connected to any edge (red highlighted). All "
            "nodes should be connected."),
         tr("Nodes not connected: %1."),
         {}},
        {tr("There are nodes which are connected to one edge only (red highlighted). This "
            "is not allowed in Zarvo."),
         tr("Nodes with one edge: %1."),
         {}},
        {tr("There are nodes which lie on the edge but they are not connected to the "
            "edge. Remove these nodes first."),
         tr("Nodes on an edge: %1."),
         {}},
    };
    for (int i = 0; i < nodes->count(); ++i) {
        const SceneNode* node = nodes->at(i);
        const int connections = node->connectedEdges().count();
        // A node with 0 or 1 edges goes to the entry of that number. Only nodes with two or more
        // edges are asked about lying on another edge, so each node is listed under one kind at
        // most.
        if (connections < 2)
            kinds[connections].fault.nodes.append(i);
        else if (node->hasLyingEdges())
            kinds[2].fault.nodes.append(i);
    }
    // All nodes have been sorted by now, so the message names each node of the first kind found;
    // later kinds appear when this one has been repaired.
    for (NodeFault& kind : kinds)
        if (!kind.fault.isEmpty()) {
            kind.fault.naming = kind.naming.arg(GeometryFault::indexes(kind.fault.nodes));
            throw ZarvoGeometryException(kind.message, kind.fault);
        }

    if (!m_crossings.isEmpty()) {
        GeometryFault crossing;
        // The crossings are stored as pointers and turned into positions in the edge container,
        // the form in which the message and the fault name them.
        for (SceneEdge* edge : m_crossings)
            crossing.edges.append(edges->items().indexOf(edge));
        crossing.naming = tr("Crossing edges: %1.").arg(GeometryFault::indexes(crossing.edges));
        throw ZarvoGeometryException(
            tr("There are crossings in the geometry (red highlighted). Remove the crossings "
               "first."),
            crossing);
    }
}

// Checks that markers are assigned, not the shape of the geometry. The first failed condition
// throws, so the later ones may rely on the earlier, such as that there is a label.
void Scene::checkGeometryAssignement() const
{
    // The boundary condition is demanded only from three edges on.
    if (edges->count() > 2) {
        const QList<SceneEdge*> all = edges->items();
        if (std::none_of(all.cbegin(), all.cend(),
                         [](const SceneEdge* edge) { return edge->markersCount() > 0; }))
            throw ZarvoGeometryException(tr("At least one boundary condition has to be assigned"));
    }
    if (labels->isEmpty())
        throw ZarvoGeometryException(tr("At least one label has to be created"));
    const QList<SceneLabel*> all = labels->items();
    if (std::none_of(all.cbegin(), all.cend(),
                     [](const SceneLabel* label) { return label->markersCount() > 0; }))
        throw ZarvoGeometryException(tr("At least one material has to be assigned"));
    // The "none" marker is counted too: if it is the only one, count() is 1 and the message reads
    // "0 < 1".
    if (boundaries->count() < 2)
        throw ZarvoGeometryException(
            tr("Invalid number of boundary conditions (%1 < 1)").arg(boundaries->count() - 1));
    if (materials->count() < 2)
        throw ZarvoGeometryException(
            tr("Invalid number of materials (%1 < 1)").arg(materials->count() - 1));
}

// ---------------------------------------------------------------------------------------------
// Start-up script

namespace
{

// Logs an expression of the scene that the private dictionary cannot evaluate.
void logStartupFailure(const QString& heading, const QString& message)
{
    if (Log* log = Zarvo2D::log())
        log->printError(heading, message);
}

} // namespace

// Tries a new start-up script in the private dictionary, together with every expression of the
// scene, and puts it into use if it runs. Returns an empty text on success and otherwise the
// message for the user; an expression that fails is logged and reported, but the script is stored
// all the same.
QString Scene::checkStartupScript(QString script)
{
    if (script.isEmpty())
        return QString();

    PythonEngine* engine = currentPythonEngine();
    ProblemSetting* setting = Zarvo2D::problem()->setting();
    VOSMEK_ASSERT(engine);
    // The user's own script: it runs, and the values may use its names.
    if (auto* zarvoEngine = currentPythonEngineZarvo())
        zarvoEngine->trustStartupScript(script);

    // The check's runs stay out of the console and out of the problem's variables.
    const bool signalsWereBlocked = engine->blockSignals(true);
    engine->useLocalDict();
    // Remembered for two purposes: to restore the setting after the check, and to run the old
    // script again if the new one fails.
    const QString previous = setting->value(ProblemSetting::Problem_StartupScript).toString();
    // Every expression run below runs the start-up script first: it has to be the new one.
    setting->setValue(ProblemSetting::Problem_StartupScript, script);

    // From here to the restoring lines below there is no early return; setting, dictionary and
    // signals would otherwise stay in the state of the check.
    const bool scriptRan = engine->runScript(script);
    bool expressionFailed = false;
    if (scriptRan) {
        // A text of the geometry evaluates as every value does, with the new script's names.
        const auto evaluates = [engine](const QString& text, const QString& heading,
                                        const QString& what) {
            // The result is dropped on purpose: this reads away an error left by an earlier
            // expression, so that the one logged below belongs to this text.
            engine->parseError();
            if (Value(text).isEvaluated())
                return true;
            logStartupFailure(heading, what.arg(engine->parseError().error()));
            return false;
        };
        const QList<SceneNode*> nodeList = nodes->items();
        for (int i = 0; i < nodeList.count(); i++) {
            const PointValue point = nodeList[i]->pointValue();
            // Plain numbers do not depend on the script, so only points with an expression in x or
            // y are evaluated.
            if (point.x().isNumber() && point.y().isNumber())
                continue;
            // If x fails, y is not tried any more, so a node gives one log entry at most. The loop
            // goes on to the next node, and the log shows all nodes concerned after a single
            // check.
            if (!evaluates(point.x().text(), "Startup", QObject::tr("Node %1: %2").arg(i)) ||
                !evaluates(point.y().text(), "Startup", QObject::tr("Node %1: %2").arg(i)))
                expressionFailed = true;
        }
        const QList<SceneEdge*> edgeList = edges->items();
        for (int i = 0; i < edgeList.count(); i++) {
            const Value angle = edgeList[i]->angleValue();
            if (angle.isNumber())
                continue;
            if (!evaluates(angle.text(), "Startup", QObject::tr("Edge %1: %2").arg(i)))
                expressionFailed = true;
        }
        const QList<SceneLabel*> labelList = labels->items();
        for (int i = 0; i < labelList.count(); i++) {
            const PointValue point = labelList[i]->pointValue();
            if (point.x().isNumber() && point.y().isNumber())
                continue;
            if (!evaluates(point.x().text(), "Startup", QObject::tr("Label %1: %2").arg(i)) ||
                !evaluates(point.y().text(), "Startup", QObject::tr("Label %1: %2").arg(i)))
                expressionFailed = true;
        }
        // Tries each value of each marker and logs the ones that fail with their key and text. The
        // message is passed untranslated and goes through Scene::tr() here, while QT_TR_NOOP makes
        // it known to the translation tools.
        const auto evaluateMarkers = [&expressionFailed](const QList<Marker*>& markers,
                                                         const char* what) {
            for (Marker* marker : markers) {
                const QHash<QString, QSharedPointer<Value>> values = marker->values();
                for (auto it = values.cbegin(); it != values.cend(); ++it) {
                    if (marker->evaluate(it.key(), 0.0))
                        continue;
                    logStartupFailure("Marker", Scene::tr(what).arg(it.key(), it.value()->text()));
                    expressionFailed = true;
                }
            }
        };
        QList<Marker*> materialList;
        for (SceneMaterial* material : materials->items())
            materialList.append(material);
        QList<Marker*> boundaryList;
        for (SceneBoundary* boundary : boundaries->items())
            boundaryList.append(boundary);
        evaluateMarkers(materialList, QT_TR_NOOP("Material %1: %2"));
        evaluateMarkers(boundaryList, QT_TR_NOOP("Boundary %1: %2"));
    }

    // Restored in every case, also when the script ran; the new script is stored further down,
    // after it has been run in the global dictionary.
    setting->setValue(ProblemSetting::Problem_StartupScript, previous);
    engine->useGlobalDict();
    // Back to the state found at the start, which need not have been "not blocked".
    engine->blockSignals(signalsWereBlocked);

    if (scriptRan) {
        // The first run left its names in the private dictionary only. This one defines them
        // globally, and the signal afterwards makes the scene take in its values with them.
        engine->runScript(script);
        setting->setValue(ProblemSetting::Problem_StartupScript, script);
        emit invalidated();
        return expressionFailed ? QObject::tr("Undefined variable") : QString();
    }
    // Fetched before the old script runs again, because that run may replace the error of the new
    // one.
    const QString error = engine->parseError().error();
    engine->runScript(previous);
    return error;
}
