#include "scene.h"

#include "codrel/pythonengine_zarvo.h"
#include "loopsinfo.h"
#include "pythonengine.h"
#include "util/global.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/solutionstore.h"

#include <QUndoStack>
#include <algorithm>
#include <cmath>

namespace
{

// Two nodes closer than this are one node.
constexpr double nodeMergeDistance = 1e-10;

bool isCounted(const RectPoint& box)
{
    return box.start.x <= box.end.x;
}

} // namespace

Scene::Scene() : QObject()
{
    setObjectName("Scene");
    m_undoStack = new QUndoStack(this);
    connect(this, &Scene::invalidated, this, &Scene::doInvalidated);

    boundaries = new SceneBoundaryContainer();
    materials = new SceneMaterialContainer();
    nodes = new SceneNodeContainer();
    edges = new SceneEdgeContainer();
    labels = new SceneLabelContainer();

    m_loopsInfo = new LoopsInfo(this);
    m_stopInvalidating = false;

    clear();
}

Scene::~Scene()
{
    clear();
    boundaries->clear();
    materials->clear();

    delete m_undoStack;
    m_undoStack = nullptr;
    delete boundaries;
    delete materials;
    delete nodes;
    delete edges;
    delete labels;
    delete m_loopsInfo;
}

bool Scene::isScriptRunning()
{
    const PythonEngine* engine = currentPythonEngine();
    return engine && engine->isScriptRunning();
}

void Scene::clearSolution()
{
    // Every change of the geometry makes the computed solutions worthless.
    if (SolutionStore* store = Zarvo2D::solutionStore())
        store->clearAll();
}

void Scene::invalidate()
{
    emit invalidated();
}

void Scene::invalidateGuarded()
{
    if (!m_stopInvalidating && !isScriptRunning())
        emit invalidated();
}

SceneNode* Scene::addNode(SceneNode* node)
{
    clearSolution();
    if (SceneNode* stored = nodes->get(node)) {
        delete node;
        return stored;
    }
    nodes->add(node);
    invalidateGuarded();
    checkNodeConnect(node);
    return node;
}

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

SceneEdge* Scene::getEdge(const Point& pointStart, const Point& pointEnd) const
{
    if (SceneEdge* edge = edges->get(pointStart, pointEnd))
        return edge;
    return edges->get(pointEnd, pointStart);
}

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

void Scene::removeBoundary(SceneBoundary* boundary)
{
    edges->removeMarkerFromAll(boundary);
    boundaries->remove(boundary);
    invalidateGuarded();
}

SceneBoundary* Scene::getBoundary(const FieldInfo* field, const QString& name) const
{
    return boundaries->filter(field).get(name);
}

void Scene::addMaterial(SceneMaterial* material)
{
    materials->add(material);
    invalidateGuarded();
}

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

RectPoint Scene::boundingBox() const
{
    if (nodes->isEmpty() && edges->isEmpty() && labels->isEmpty())
        return RectPoint(Point(-0.5, -0.5), Point(0.5, 0.5));

    // An empty container's box is inverted and drops out of the minimum and maximum.
    const RectPoint boxes[] = {nodes->boundingBox(), edges->boundingBox(), labels->boundingBox()};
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

void Scene::checkNodeConnect(SceneNode* node)
{
    bool merged = false;
    for (SceneNode* other : nodes->items()) {
        if (other == node || node->distance(other->point()) >= nodeMergeDistance)
            continue;
        merged = true;
        for (SceneEdge* edge : node->connectedEdges()) {
            SceneNode* start = edge->nodeStart();
            SceneNode* end = edge->nodeEnd();
            if (start->point() == node->point())
                start = other;
            else if (end->point() == node->point())
                end = other;
            const Value angle = edge->angleValue();
            edges->remove(edge);
            edges->add(new SceneEdge(start, end, angle, 3, true));
        }
    }
    if (merged)
        nodes->remove(node);
}

void Scene::clear()
{
    blockSignals(true);
    m_stopInvalidating = true;

    m_undoStack->clear();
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

    boundaries->add(new SceneBoundaryNone());
    materials->add(new SceneMaterialNone());

    m_lyingEdgeNodes.clear();
    m_numberOfConnectedNodeEdges.clear();
    m_crossings.clear();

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

void Scene::doInvalidated()
{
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

void Scene::findLyingEdgeNodes()
{
    m_lyingEdgeNodes.clear();
    const QList<SceneNode*> allNodes = nodes->items();
    for (SceneEdge* edge : edges->items())
        for (SceneNode* node : allNodes)
            if (edge->isLyingOnNode(node))
                m_lyingEdgeNodes.insert(edge, node);
}

void Scene::findNumberOfConnectedNodeEdges()
{
    m_numberOfConnectedNodeEdges.clear();
    for (SceneNode* node : nodes->items())
        m_numberOfConnectedNodeEdges.insert(node, 0);
    // Only nodes of the scene are counted: an edge may still point at a node that has left.
    for (SceneEdge* edge : edges->items()) {
        for (SceneNode* node : {edge->nodeStart(), edge->nodeEnd()}) {
            auto it = m_numberOfConnectedNodeEdges.find(node);
            if (it != m_numberOfConnectedNodeEdges.end())
                ++it.value();
            if (edge->nodeEnd() == edge->nodeStart())
                break;
        }
    }
}

void Scene::findCrossings()
{
    m_crossings.clear();
    const QList<SceneEdge*> all = edges->items();
    for (int i = 0; i < all.count(); ++i) {
        for (int j = i + 1; j < all.count(); ++j) {
            // The intersection routine wants a straight edge first.
            const SceneEdge* first = all[i]->isStraight() ? all[i] : all[j];
            const SceneEdge* second = all[i]->isStraight() ? all[j] : all[i];
            const QList<Point> points = intersection(
                first->nodeStart()->point(), first->nodeEnd()->point(), first->center(),
                first->radius(), first->angle(), second->nodeStart()->point(),
                second->nodeEnd()->point(), second->center(), second->radius(), second->angle());
            if (points.isEmpty())
                continue;
            if (!m_crossings.contains(all[j]))
                m_crossings.append(all[j]);
            if (!m_crossings.contains(all[i]))
                m_crossings.append(all[i]);
        }
    }
}
