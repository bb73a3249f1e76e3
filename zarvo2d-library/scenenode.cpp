/*
 * Holds the behaviour of the geometry's nodes, of the list that keeps them and of the undo
 * commands that add, move and remove them. A node stores only its position, so questions about
 * edges are answered by the scene, either from its present edge list or from the tables of its
 * last check. The commands store positions instead of pointers and look their nodes up by number
 * on every run. Those that work on several nodes hold invalidation back during their loops and
 * invalidate the scene once at the end.
 */
#include "scenenode.h"

#include "common/exceptions.h"
#include "scene.h"
#include "sceneedge.h"
#include "util/global.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <QUndoStack>
#include <limits>

namespace
{

// Below this a radius is round-off of zero, not a position left of the axis.
constexpr double axisTolerance = 1e-10;

} // namespace

SceneNode::SceneNode(const Point& point) : m_point(point.x, point.y) {}

SceneNode::SceneNode(const PointValue& pointValue) : m_point(pointValue) {}

void SceneNode::setPointValue(const PointValue& pointValue)
{
    // The position is stored before the loop, because the edges compute their arcs from where
    // their end nodes stand now.
    m_point = pointValue;
    for (SceneEdge* edge : connectedEdges())
        edge->computeCenterAndRadius();
}

double SceneNode::distance(const Point& point) const
{
    return (this->point() - point).magnitude();
}

bool SceneNode::isOutsideArea() const
{
    // Without a problem nothing counts as outside. With the tolerance, x = -1e-12 still lies on
    // the axis, while x = -1e-9 is outside.
    const Problem* problem = Zarvo2D::problem();
    return problem && problem->config()->coordinateType() == CoordinateType_Axisymmetric &&
           point().x < -axisTolerance;
}

QList<SceneEdge*> SceneNode::connectedEdges() const
{
    // Walks the present edge list on every call, so the answer is right even before the scene is
    // checked again, at a cost that grows with the number of edges. One test covers both ends, so
    // an edge is not listed twice.
    QList<SceneEdge*> edges;
    if (Scene* scene = Zarvo2D::scene())
        for (SceneEdge* edge : scene->edges->items())
            if (edge->nodeStart() == this || edge->nodeEnd() == this)
                edges.append(edge);
    return edges;
}

bool SceneNode::isConnected() const
{
    return !connectedEdges().isEmpty();
}

bool SceneNode::isEndNode() const
{
    // Counts the present edges, so between an edit and the next check the result can disagree with
    // numberOfConnections().
    return connectedEdges().count() == 1;
}

int SceneNode::numberOfConnections() const
{
    Scene* scene = Zarvo2D::scene();
    // The cast only matches the key type of the map; the node is not changed by the lookup.
    return scene ? scene->numberOfConnectedNodeEdges().value(const_cast<SceneNode*>(this), 0) : 0;
}

QList<SceneEdge*> SceneNode::lyingEdges() const
{
    QList<SceneEdge*> edges;
    if (Scene* scene = Zarvo2D::scene()) {
        // Kept in a local variable so that cbegin() and cend() belong to the same map. The map is
        // keyed by edge, hence the search through the values.
        const QMultiMap<SceneEdge*, SceneNode*> lying = scene->lyingEdgeNodes();
        for (auto it = lying.cbegin(); it != lying.cend(); ++it)
            if (it.value() == this)
                edges.append(it.key());
    }
    return edges;
}

bool SceneNode::isError() const
{
    // A node that the last check has not counted gives 0 connections and therefore shows as an
    // error until it has two.
    return isOutsideArea() || numberOfConnections() < 2 || hasLyingEdges();
}

SceneNode* SceneNode::findClosestNode(const Point& point)
{
    Scene* scene = Zarvo2D::scene();
    if (!scene)
        return nullptr;

    SceneNode* closest = nullptr;
    // Starts at the largest double so that the first node at a finite distance is taken; the
    // strict comparison below then keeps the earlier of two equally near nodes.
    double best = std::numeric_limits<double>::max();
    for (SceneNode* node : scene->nodes->items()) {
        const double distance = node->distance(point);
        if (distance < best) {
            best = distance;
            closest = node;
        }
    }
    return closest;
}

int SceneNode::showDialog(QWidget* parent, bool isNew)
{
    return SceneDialogs::runObject(this, parent, isNew);
}

SceneNode* SceneNodeContainer::get(const Point& point) const
{
    for (SceneNode* node : m_data)
        if (node->point() == point)
            return node;
    return nullptr;
}

SceneNode* SceneNodeContainer::get(SceneNode* node) const
{
    // Compares positions, not pointers: the result may be another node at the same place, and the
    // argument need not be listed. It must not be null.
    return get(node->point());
}

RectPoint SceneNodeContainer::boundingBox() const
{
    const double max = std::numeric_limits<double>::max();
    // The box starts inside out, so the first node sets both corners. With nodes (1, 2) and (-3,
    // 5) it becomes (1, 2) to (1, 2), then (-3, 2) to (1, 5). Callers must expect the inverted box
    // when the list is empty.
    RectPoint box(Point(max, max), Point(-max, -max));
    for (const SceneNode* node : m_data) {
        const Point p = node->point();
        box.start = Point(std::min(box.start.x, p.x), std::min(box.start.y, p.y));
        box.end = Point(std::max(box.end.x, p.x), std::max(box.end.y, p.y));
    }
    return box;
}

SceneNodeContainer SceneNodeContainer::selected() const
{
    // The result lists the same node objects as this container, not copies of them.
    SceneNodeContainer result;
    for (SceneNode* node : m_data)
        if (node->isSelected())
            result.m_data.append(node);
    return result;
}

SceneNodeContainer SceneNodeContainer::highlighted() const
{
    SceneNodeContainer result;
    for (SceneNode* node : m_data)
        if (node->isHighlighted())
            result.m_data.append(node);
    return result;
}

bool SceneNodeContainer::remove(SceneNode* node)
{
    if (Scene* scene = Zarvo2D::scene()) {
        // A copy: each pushed command takes its edge out of the scene's list at once.
        const QList<SceneEdge*> edges = scene->edges->items();
        for (SceneEdge* edge : edges) {
            if (edge->nodeStart() != node && edge->nodeEnd() != node)
                continue;
            // The angle survives as its current number.
            scene->undoStack()->push(new SceneEdgeCommandRemove(
                edge->nodeStart()->point(), edge->nodeEnd()->point(), edge->markersKeys(),
                Value(edge->angle()), edge->segments(), edge->isCurvilinear()));
        }
    }
    // The node leaves the list last, when no edge of the scene refers to it any more.
    return SceneBasicContainer<SceneNode>::remove(node);
}

SceneNodeCommandAdd::SceneNodeCommandAdd(const PointValue& point, QUndoCommand* parent)
    : QUndoCommand(parent), m_point(point)
{
}

void SceneNodeCommandAdd::undo()
{
    Scene* scene = Zarvo2D::scene();
    // The lookup goes by the numbers of the position. Undoing in stack order first reverses later
    // moves, so the node is back here by then; if none is found, nothing happens.
    if (SceneNode* node = scene->getNode(m_point.point())) {
        scene->nodes->remove(node);
        scene->invalidate();
    }
}

void SceneNodeCommandAdd::redo()
{
    Scene* scene = Zarvo2D::scene();
    scene->addNode(new SceneNode(m_point));
    scene->invalidate();
}

SceneNodeCommandEdit::SceneNodeCommandEdit(const PointValue& point, const PointValue& pointNew,
                                           QUndoCommand* parent)
    : QUndoCommand(parent), m_point(point), m_pointNew(pointNew)
{
}

void SceneNodeCommandEdit::undo()
{
    Scene* scene = Zarvo2D::scene();
    // After redo the node stands at the new position, so that is where undo has to look. Both
    // positions are kept as full values, which preserves expressions.
    if (SceneNode* node = scene->getNode(m_pointNew.point())) {
        node->setPointValue(m_point);
        scene->invalidate();
    }
}

void SceneNodeCommandEdit::redo()
{
    Scene* scene = Zarvo2D::scene();
    if (SceneNode* node = scene->getNode(m_point.point())) {
        node->setPointValue(m_pointNew);
        scene->invalidate();
    }
}

SceneNodeCommandMoveMulti::SceneNodeCommandMoveMulti(QList<PointValue> moveFrom,
                                                     QList<PointValue> moveTo, QUndoCommand* parent)
    : QUndoCommand(parent), m_moveFrom(std::move(moveFrom)), m_moveTo(std::move(moveTo))
{
}

namespace
{

void moveNodes(const QList<PointValue>& moveFrom, const QList<PointValue>& moveTo)
{
    Scene* scene = Zarvo2D::scene();
    // The lists are parallel: moveTo[i] is the target of the node found at moveFrom[i].
    VOSMEK_ASSERT(moveFrom.size() == moveTo.size());
    scene->stopInvalidating(true);
    // Every node is found before any moves, so that nodes may take each other's places.
    QList<SceneNode*> nodes;
    // If A at (0, 0) and B at (1, 0) swap, moving A first would put both at (1, 0), and the lookup
    // for B could return A. A position without a node adds a null, which keeps the indexes in
    // step.
    for (const PointValue& point : moveFrom)
        nodes.append(scene->getNode(point.point()));
    for (int i = 0; i < nodes.count(); ++i)
        if (nodes[i])
            nodes[i]->setPointValue(PointValue(moveTo[i].point()));
    // Invalidation is allowed again before the call below, so that one invalidate() covers the
    // whole batch.
    scene->stopInvalidating(false);
    scene->invalidate();
}

} // namespace

void SceneNodeCommandMoveMulti::undo()
{
    moveNodes(m_moveTo, m_moveFrom);
}

void SceneNodeCommandMoveMulti::redo()
{
    moveNodes(m_moveFrom, m_moveTo);
}

SceneNodeCommandAddMulti::SceneNodeCommandAddMulti(QList<PointValue> points, QUndoCommand* parent)
    : QUndoCommand(parent), m_points(std::move(points))
{
}

void SceneNodeCommandAddMulti::undo()
{
    Scene* scene = Zarvo2D::scene();
    scene->stopInvalidating(true);
    for (const PointValue& point : m_points)
        if (SceneNode* node = scene->getNode(point.point()))
            scene->nodes->remove(node);
    scene->stopInvalidating(false);
    scene->invalidate();
}

void SceneNodeCommandAddMulti::redo()
{
    Scene* scene = Zarvo2D::scene();
    scene->stopInvalidating(true);
    for (const PointValue& point : m_points)
        scene->addNode(new SceneNode(point));
    scene->stopInvalidating(false);
    scene->invalidate();
}

SceneNodeCommandRemoveMulti::SceneNodeCommandRemoveMulti(QList<PointValue> points,
                                                         QUndoCommand* parent)
    : QUndoCommand(parent), m_points(std::move(points))
{
}

void SceneNodeCommandRemoveMulti::redo()
{
    // Redo can run again after an undo. Without emptying the lists, the edges of the earlier run
    // would stay in them and undo would add them a second time.
    m_edgePointStart.clear();
    m_edgePointEnd.clear();
    m_edgeMarkers.clear();
    m_edgeAngle.clear();
    m_edgeSegments.clear();
    m_edgeIsCurvilinear.clear();
    m_edgeRefinements.clear();

    Scene* scene = Zarvo2D::scene();
    scene->stopInvalidating(true);
    for (const PointValue& point : m_points) {
        SceneNode* node = scene->getNode(point.point());
        if (!node)
            continue;
        // The edges are removed here directly, so nodes->remove() below finds none and pushes no
        // commands of its own while this one runs. An edge between two removed nodes goes with the
        // first and is thus recorded once.
        for (SceneEdge* edge : node->connectedEdges()) {
            m_edgePointStart.append(edge->nodeStart()->point());
            m_edgePointEnd.append(edge->nodeEnd()->point());
            m_edgeMarkers.append(edge->markersKeys());
            m_edgeAngle.append(edge->angleValue());
            m_edgeSegments.append(edge->segments());
            m_edgeIsCurvilinear.append(edge->isCurvilinear());
            // The refinements have to be taken while the edge still exists, before the next line
            // removes it.
            m_edgeRefinements.append(takeEdgeRefinements(edge));
            scene->edges->remove(edge);
        }
        scene->nodes->remove(node);
    }
    scene->stopInvalidating(false);
    scene->invalidate();
}

void SceneNodeCommandRemoveMulti::undo()
{
    Scene* scene = Zarvo2D::scene();
    scene->stopInvalidating(true);
    // All nodes return before the first edge, since each edge needs both of its end nodes, and
    // either may be among the removed ones.
    for (const PointValue& point : m_points)
        scene->addNode(new SceneNode(point));
    for (int i = 0; i < m_edgePointStart.count(); ++i) {
        SceneNode* nodeStart = scene->getNode(m_edgePointStart[i]);
        SceneNode* nodeEnd = scene->getNode(m_edgePointEnd[i]);
        // An end node was either restored above or never removed, so both must be found.
        VOSMEK_ASSERT(nodeStart && nodeEnd);
        auto* edge = new SceneEdge(nodeStart, nodeEnd, m_edgeAngle[i], m_edgeSegments[i],
                                   m_edgeIsCurvilinear[i]);
        edge->addMarkersFromStrings(m_edgeMarkers[i]);
        // The refinements go to the edge that addEdge() returns, so the pointer is replaced before
        // they are set.
        edge = scene->addEdge(edge);
        setEdgeRefinements(edge, m_edgeRefinements[i]);
    }
    scene->stopInvalidating(false);
    scene->invalidate();
}
