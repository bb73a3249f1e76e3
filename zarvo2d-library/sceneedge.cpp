/*
 * Models an edge between two scene nodes, straight or a circular arc, together with the undo
 * commands that add, remove and edit such edges. An arc runs counter-clockwise from the start node
 * through its angle in degrees. The setters of nodes and angle refresh a cached chord, centre and
 * radius, which the length, distance, crossing and bounding box code then reads. The commands hold
 * positions, marker names and numbers instead of pointers, so undo and redo look the edge up in
 * the scene by those values, change it and invalidate the scene. Mesh refinements sit in the
 * fields under the edge's pointer and are therefore cleared whenever a command removes an edge.
 */
#include "sceneedge.h"

#include "common/exceptions.h"
#include "scene.h"
#include "scenenode.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"

#include <QUndoStack>
#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// The zero of lengths and angles (degrees) of the scene's geometry.
constexpr double geometryZero = 1e-10;

// Counter-clockwise angle in degrees from the direction a to the direction b, in [0, 360).
double sweepDegrees(const Point& a, const Point& b)
{
    // The difference of two atan2 results can be negative when the sweep passes 180 degrees: from
    // 170 to -170 degrees it is -340, and adding 360 gives the true sweep of 20.
    double phi = (std::atan2(b.y, b.x) - std::atan2(a.y, a.x)) * 180.0 / M_PI;
    if (phi < 0.0)
        phi += 360.0;
    return phi;
}

void include(RectPoint& box, const Point& p)
{
    box.start = Point(std::min(box.start.x, p.x), std::min(box.start.y, p.y));
    box.end = Point(std::max(box.end.x, p.x), std::max(box.end.y, p.y));
}

// Callers must go on with the node that addNode() returns, not assume it is the one made here.
SceneNode* nodeAt(Scene* scene, const Point& point)
{
    return scene->addNode(new SceneNode(point));
}

// Creates the end nodes through addNode() as well, so the edge can be restored from positions
// alone. The result is a new SceneEdge object; pointers to an edge removed earlier do not refer to
// it.
void createEdge(const Point& pointStart, const Point& pointEnd,
                const QMap<QString, QString>& markers, const Value& angle, int segments,
                bool isCurvilinear)
{
    Scene* scene = Zarvo2D::scene();
    SceneNode* nodeStart = nodeAt(scene, pointStart);
    SceneNode* nodeEnd = nodeAt(scene, pointEnd);
    auto* edge = new SceneEdge(nodeStart, nodeEnd, angle, segments, isCurvilinear);
    // Set before addEdge(), so that the edge enters the scene with its boundary conditions in
    // place.
    edge->addMarkersFromStrings(markers);
    scene->addEdge(edge);
    scene->invalidate();
}

// Takes out the edge that matches in direction, angle, segments and curvilinear flag; without a
// match just the invalidation happens. The end nodes stay in the scene.
void removeEdge(const Point& pointStart, const Point& pointEnd, const Value& angle, int segments,
                bool isCurvilinear)
{
    Scene* scene = Zarvo2D::scene();
    if (SceneEdge* edge =
            scene->getEdge(pointStart, pointEnd, angle.number(), segments, isCurvilinear)) {
        // The fields key refinements by edge pointer, so the entries go before the edge leaves the
        // list; otherwise they would refer to an edge the scene no longer lists.
        takeEdgeRefinements(edge);
        scene->edges->remove(edge);
    }
    scene->invalidate();
}

} // namespace

// Both nodes must be non-null, because the geometry is computed from their points at once.
SceneEdge::SceneEdge(SceneNode* nodeStart, SceneNode* nodeEnd, const Value& angle, int segments,
                     bool isCurvilinear)
    : m_nodeStart(nodeStart), m_nodeEnd(nodeEnd), m_angle(angle), m_segments(segments),
      m_isCurvilinear(isCurvilinear)
{
    // Gives the edge an entry for each field of the problem, since marker() fails its assertion
    // for a field without one.
    if (const Problem* problem = Zarvo2D::problem())
        for (const FieldInfo* field : problem->fieldInfos())
            addMarker(SceneBoundaryContainer::noneMarker(field));
    computeCenterAndRadius();
}

void SceneEdge::setNodeStart(SceneNode* nodeStart)
{
    m_nodeStart = nodeStart;
    computeCenterAndRadius();
}

void SceneEdge::setNodeEnd(SceneNode* nodeEnd)
{
    m_nodeEnd = nodeEnd;
    computeCenterAndRadius();
}

void SceneEdge::setAngleValue(const Value& angle)
{
    m_angle = angle;
    computeCenterAndRadius();
}

bool SceneEdge::isStraight() const
{
    return std::abs(angle()) < geometryZero;
}

void SceneEdge::setSegments(int segments)
{
    m_segments = std::clamp(segments, minimumSegments, maximumSegments);
}

// Refreshes the cached chord vector, centre and radius. The cache does not follow a node by
// itself: after a node's point changes, this has to run again before the geometry is used.
void SceneEdge::computeCenterAndRadius()
{
    const Point start = m_nodeStart->point();
    const Point end = m_nodeEnd->point();
    m_vector = end - start;

    // A straight edge gets the default point as its centre, so its radius below is merely the
    // distance from there to the start node. Check isStraight() before giving either value a
    // meaning.
    if (isStraight())
        m_center = Point();
    else if (m_vector.magnitude() < geometryZero)
        // No chord, no circle: the loop analysis rejects such an edge by name.
        m_center = start;
    else
        m_center = centerPoint(start, end, angle());
    m_radius = (m_center - start).magnitude();
}

double SceneEdge::length() const
{
    if (isStraight())
        return m_vector.magnitude();
    // Arc length from degrees: 90 degrees at radius 2 give 90 * 2 / 180 * pi, about 3.14.
    return angle() * m_radius / 180.0 * M_PI;
}

// Distance to the edge itself, not to the infinite line or full circle that carries it.
double SceneEdge::distance(const Point& point) const
{
    const Point start = m_nodeStart->point();
    const Point end = m_nodeEnd->point();

    if (isStraight()) {
        const Point v = end - start;
        const double lengthSquared = v.magnitudeSquared();
        // Position of the projection along the segment, clamped to its ends. From (0,0) to (4,0),
        // the point (6,0) gives 24 / 16 = 1.5, clamped to 1, hence a distance of 2. Coinciding
        // nodes give 0, which avoids a division by zero.
        const double t =
            lengthSquared > 0.0 ? std::clamp(((point - start) & v) / lengthSquared, 0.0, 1.0) : 0.0;
        return (point - (start + v * t)).magnitude();
    }

    const double r = (point - m_center).magnitude();
    // At the centre all points of the arc are one radius away, and there is no direction to
    // normalize.
    if (r < geometryZero)
        return m_radius;

    const Point u = (point - m_center) / r;
    // Angle from the start node's radius to the point's direction. Within the sweep the nearest
    // arc point is the radial projection; outside it is one of the end nodes. For a 90 degree arc,
    // a point at 45 degrees is projected, one at 180 degrees is measured to the ends.
    const double phi = sweepDegrees(start - m_center, u);
    if (phi > 0.0 && phi < angle())
        return (point - (m_center + u * m_radius)).magnitude();
    return std::min((point - start).magnitude(), (point - end).magnitude());
}

bool SceneEdge::isLyingOnNode(const SceneNode* node) const
{
    // An edge's own end nodes touch it by definition and do not count as lying on it.
    if (node == m_nodeStart || node == m_nodeEnd)
        return false;

    const Point p = node->point();
    if (!isStraight())
        return distance(p) < geometryZero;

    // Squared distance below 1e-10: the node is closer than 1e-5 to the segment.
    const Point start = m_nodeStart->point();
    const double lengthSquared = m_vector.magnitudeSquared();
    // Starts as the unscaled dot product, which is why it is compared with the squared length and
    // divided afterwards: 3 along a segment of length 4 gives 12, then 12 / 16 = 0.75.
    double t = (p - start) & m_vector;
    if (t < 0.0)
        t = 0.0;
    else if (t > lengthSquared)
        t = 1.0;
    else
        t /= lengthSquared;
    return (p - (start + m_vector * t)).magnitudeSquared() < geometryZero;
}

QList<SceneNode*> SceneEdge::lyingNodes() const
{
    Scene* scene = Zarvo2D::scene();
    // The cast merely matches the key type of the scene's edge-to-nodes map; the edge is not
    // modified.
    return scene ? scene->lyingEdgeNodes().values(const_cast<SceneEdge*>(this))
                 : QList<SceneNode*>();
}

// Tests this edge against the others in the scene until one intersection turns up. Asking it of
// each edge in turn therefore costs quadratic time.
bool SceneEdge::isCrossed() const
{
    Scene* scene = Zarvo2D::scene();
    if (!scene)
        return false;

    for (const SceneEdge* other : scene->edges->items()) {
        if (other == this)
            continue;
        // The intersection routine wants a straight edge first.
        const SceneEdge* first = isStraight() ? this : other;
        // With two arcs, the other edge goes first and this one second.
        const SceneEdge* second = isStraight() ? other : this;
        const QList<Point> points = intersection(
            first->nodeStart()->point(), first->nodeEnd()->point(), first->center(),
            first->radius(), first->angle(), second->nodeStart()->point(),
            second->nodeEnd()->point(), second->center(), second->radius(), second->angle());
        if (!points.isEmpty())
            return true;
    }
    return false;
}

bool SceneEdge::isOutsideArea() const
{
    return m_nodeStart->isOutsideArea() || m_nodeEnd->isOutsideArea();
}

bool SceneEdge::isError() const
{
    // The crossing test, which walks the scene's edges, runs only when the first two checks find
    // nothing.
    return hasLyingNode() || isOutsideArea() || isCrossed();
}

// The angle is kept, so an arc then runs counter-clockwise from the former end node and lies on
// the other side of the chord. A straight edge covers the same points as before.
void SceneEdge::swapDirection()
{
    std::swap(m_nodeStart, m_nodeEnd);
    computeCenterAndRadius();
}

// Null without a scene or without edges. On a tie the edge that comes first in the list wins.
SceneEdge* SceneEdge::findClosestEdge(const Point& point)
{
    Scene* scene = Zarvo2D::scene();
    if (!scene)
        return nullptr;

    SceneEdge* closest = nullptr;
    double best = std::numeric_limits<double>::max();
    for (SceneEdge* edge : scene->edges->items()) {
        const double distance = edge->distance(point);
        if (distance < best) {
            best = distance;
            closest = edge;
        }
    }
    return closest;
}

// Turns field ids and marker names, as markersKeys() writes them, back into markers. Ids the
// problem does not know are skipped, and fields absent from the map keep their present entry.
void SceneEdge::addMarkersFromStrings(const QMap<QString, QString>& markers)
{
    Scene* scene = Zarvo2D::scene();
    for (auto it = markers.cbegin(); it != markers.cend(); ++it) {
        const FieldInfo* field = Zarvo2D::problem()->fieldInfo(it.key());
        if (!field)
            continue;
        SceneBoundary* boundary =
            scene ? scene->boundaries->filter(field).get(it.value()) : nullptr;
        // A name that is no longer among the field's boundaries falls back to the "none" marker,
        // so the entry stays non-null.
        addMarker(boundary ? boundary : SceneBoundaryContainer::noneMarker(field));
    }
}

// The command copies the edge's present values, so later changes to the edge do not reach it. The
// caller owns it until it is handed to an undo stack.
SceneEdgeCommandAdd* SceneEdge::getAddCommand() const
{
    return new SceneEdgeCommandAdd(m_nodeStart->point(), m_nodeEnd->point(), markersKeys(), m_angle,
                                   m_segments, m_isCurvilinear);
}

SceneEdgeCommandRemove* SceneEdge::getRemoveCommand() const
{
    return new SceneEdgeCommandRemove(m_nodeStart->point(), m_nodeEnd->point(), markersKeys(),
                                      m_angle, m_segments, m_isCurvilinear);
}

int SceneEdge::showDialog(QWidget* parent, bool isNew)
{
    return SceneDialogs::runObject(this, parent, isNew);
}

// Finds a stored edge with the same geometry, comparing nodes by pointer. Reversed nodes match
// only with the opposite angle: A to B at 90 equals B to A at -90, but not B to A at 90. A
// straight edge matches in both directions.
SceneEdge* SceneEdgeContainer::get(SceneEdge* edge) const
{
    for (SceneEdge* stored : m_data) {
        if (stored->nodeStart() == edge->nodeStart() && stored->nodeEnd() == edge->nodeEnd() &&
            std::abs(stored->angle() - edge->angle()) < geometryZero)
            return stored;
        if (stored->nodeStart() == edge->nodeEnd() && stored->nodeEnd() == edge->nodeStart() &&
            std::abs(stored->angle() + edge->angle()) < geometryZero)
            return stored;
    }
    return nullptr;
}

// Unlike the lookup by edge, this one respects direction: swapped end points do not match. The
// undo commands rely on it, so their stored values must equal the edge's current ones, with a
// tolerance for the angle alone.
SceneEdge* SceneEdgeContainer::get(const Point& pointStart, const Point& pointEnd, double angle,
                                   int segments, bool isCurvilinear) const
{
    for (SceneEdge* edge : m_data)
        if (edge->nodeStart()->point() == pointStart && edge->nodeEnd()->point() == pointEnd &&
            std::abs(edge->angle() - angle) < geometryZero && edge->segments() == segments &&
            edge->isCurvilinear() == isCurvilinear)
            return edge;
    return nullptr;
}

// Arcs with different angles may join the same two points; the first in the list is returned.
SceneEdge* SceneEdgeContainer::get(const Point& pointStart, const Point& pointEnd) const
{
    for (SceneEdge* edge : m_data)
        if (edge->nodeStart()->point() == pointStart && edge->nodeEnd()->point() == pointEnd)
            return edge;
    return nullptr;
}

RectPoint SceneEdgeContainer::boundingBox() const
{
    return boundingBox(m_data);
}

RectPoint SceneEdgeContainer::boundingBox(const QList<SceneEdge*>& edges)
{
    const double max = std::numeric_limits<double>::max();
    // Starts inverted so that the first point replaces both corners. An empty list returns this
    // inverted box, so callers have to check for edges first.
    RectPoint box(Point(max, max), Point(-max, -max));
    for (const SceneEdge* edge : edges) {
        const Point start = edge->nodeStart()->point();
        include(box, start);
        include(box, edge->nodeEnd()->point());
        if (edge->isStraight())
            continue;

        const Point center = edge->center();
        const double radius = edge->radius();
        const double sweep = edge->angle() * M_PI / 180.0;
        const double theta0 = std::atan2(start.y - center.y, start.x - center.x);
        // A quarter, a half and three quarters of the arc, then the arc's extreme points in x
        // and y (multiples of 90 degrees within the sweep): samples alone would cut a half
        // circle's box short.
        for (int j = 1; j <= 3; ++j) {
            const double theta = theta0 + j * sweep / 4.0;
            include(box, center + Point(std::cos(theta), std::sin(theta)) * radius);
        }
        for (int k = 0; k < 4; ++k) {
            // Counter-clockwise way from the arc's start to the axis direction k * 90 degrees,
            // wrapped to a non-negative value because fmod keeps the sign. For a start at 135 and
            // a sweep of 90 degrees, 180 lies 45 ahead and is included; 0 gives -135, wrapped to
            // 225, and is left out.
            double offset = std::fmod(k * M_PI / 2.0 - theta0, 2.0 * M_PI);
            if (offset < 0.0)
                offset += 2.0 * M_PI;
            if (offset < sweep)
                include(box, center + Point(std::cos(k * M_PI / 2.0), std::sin(k * M_PI / 2.0)) *
                                          radius);
        }
    }
    return box;
}

SceneEdgeCommandAdd::SceneEdgeCommandAdd(const Point& pointStart, const Point& pointEnd,
                                         const QMap<QString, QString>& markers, const Value& angle,
                                         int segments, bool isCurvilinear, QUndoCommand* parent)
    : QUndoCommand(parent), m_pointStart(pointStart), m_pointEnd(pointEnd), m_markers(markers),
      m_angle(angle), m_segments(segments), m_isCurvilinear(isCurvilinear)
{
}

// Nodes that redo() added remain in the scene.
void SceneEdgeCommandAdd::undo()
{
    removeEdge(m_pointStart, m_pointEnd, m_angle, m_segments, m_isCurvilinear);
}

// QUndoStack::push() calls this too, so it performs the first addition as well as later repeats.
void SceneEdgeCommandAdd::redo()
{
    createEdge(m_pointStart, m_pointEnd, m_markers, m_angle, m_segments, m_isCurvilinear);
}

SceneEdgeCommandRemove::SceneEdgeCommandRemove(const Point& pointStart, const Point& pointEnd,
                                               const QMap<QString, QString>& markers,
                                               const Value& angle, int segments, bool isCurvilinear,
                                               QUndoCommand* parent)
    : QUndoCommand(parent), m_pointStart(pointStart), m_pointEnd(pointEnd), m_markers(markers),
      m_angle(angle), m_segments(segments), m_isCurvilinear(isCurvilinear)
{
}

void SceneEdgeCommandRemove::undo()
{
    createEdge(m_pointStart, m_pointEnd, m_markers, m_angle, m_segments, m_isCurvilinear);
}

void SceneEdgeCommandRemove::redo()
{
    removeEdge(m_pointStart, m_pointEnd, m_angle, m_segments, m_isCurvilinear);
}

SceneEdgeCommandEdit::SceneEdgeCommandEdit(const Point& pointStart, const Point& pointEnd,
                                           const Point& pointStartNew, const Point& pointEndNew,
                                           const Value& angle, const Value& angleNew, int segments,
                                           int segmentsNew, bool isCurvilinear,
                                           bool isCurvilinearNew, QUndoCommand* parent)
    : QUndoCommand(parent), m_pointStart(pointStart), m_pointEnd(pointEnd),
      m_pointStartNew(pointStartNew), m_pointEndNew(pointEndNew), m_angle(angle),
      m_angleNew(angleNew), m_segments(segments), m_segmentsNew(segmentsNew),
      m_isCurvilinear(isCurvilinear), m_isCurvilinearNew(isCurvilinearNew)
{
}

namespace
{

// Finds the edge by its present attributes and gives it the other ones; nothing when it is gone.
void editEdge(const Point& start, const Point& end, const Value& angle, int segments,
              bool isCurvilinear, const Point& startTo, const Point& endTo, const Value& angleTo,
              int segmentsTo, bool isCurvilinearTo)
{
    Scene* scene = Zarvo2D::scene();
    SceneEdge* edge = scene->getEdge(start, end, angle.number(), segments, isCurvilinear);
    if (!edge)
        return;
    // The target nodes must already exist; this edit moves the edge between nodes and creates
    // none.
    SceneNode* nodeStart = scene->getNode(startTo);
    SceneNode* nodeEnd = scene->getNode(endTo);
    // Positions without a node leave that end where it is.
    if (nodeStart)
        edge->setNodeStart(nodeStart);
    if (nodeEnd)
        edge->setNodeEnd(nodeEnd);
    edge->setAngleValue(angleTo);
    // setSegments() clamps, while the opposite edit searches for the exact stored count, so the
    // command needs counts that are already in range.
    edge->setSegments(segmentsTo);
    edge->setCurvilinear(isCurvilinearTo);
    scene->invalidate();
}

} // namespace

void SceneEdgeCommandEdit::undo()
{
    // The new values identify the edge as redo() left it, and the old ones are the target.
    editEdge(m_pointStartNew, m_pointEndNew, m_angleNew, m_segmentsNew, m_isCurvilinearNew,
             m_pointStart, m_pointEnd, m_angle, m_segments, m_isCurvilinear);
}

void SceneEdgeCommandEdit::redo()
{
    editEdge(m_pointStart, m_pointEnd, m_angle, m_segments, m_isCurvilinear, m_pointStartNew,
             m_pointEndNew, m_angleNew, m_segmentsNew, m_isCurvilinearNew);
}

// Removes the edge's refinement from each field and returns what was there by field id. Fields
// without an entry are absent from the result.
QMap<QString, int> takeEdgeRefinements(SceneEdge* edge)
{
    QMap<QString, int> refinements;
    for (FieldInfo* field : Zarvo2D::problem()->fieldInfos()) {
        const QMap<SceneEdge*, int> fieldRefinements = field->edgesRefinement();
        if (fieldRefinements.contains(edge))
            refinements.insert(field->fieldId(), fieldRefinements.value(edge));
        field->removeEdgeRefinement(edge);
    }
    return refinements;
}

// Counterpart of takeEdgeRefinements(); ids of fields the problem no longer has are skipped.
void setEdgeRefinements(SceneEdge* edge, const QMap<QString, int>& refinements)
{
    for (auto it = refinements.cbegin(); it != refinements.cend(); ++it)
        if (FieldInfo* field = Zarvo2D::problem()->fieldInfo(it.key()))
            field->setEdgeRefinement(edge, it.value());
}

SceneEdgeCommandAddOrRemoveMulti::SceneEdgeCommandAddOrRemoveMulti(
    QList<Point> pointStarts, QList<Point> pointEnds, QList<Value> angles, QList<int> segments,
    QList<bool> isCurvilinear, QList<QMap<QString, QString>> markers, QUndoCommand* parent)
    : QUndoCommand(parent), m_pointStarts(std::move(pointStarts)),
      m_pointEnds(std::move(pointEnds)), m_angles(std::move(angles)),
      m_segments(std::move(segments)), m_isCurvilinear(std::move(isCurvilinear)),
      m_markers(std::move(markers))
{
    // The lists run in parallel, one entry per edge. Segments and curvilinear flags are read with
    // the same index and need the same length; the marker list may instead be empty.
    VOSMEK_ASSERT(m_pointStarts.size() == m_pointEnds.size());
    VOSMEK_ASSERT(m_pointStarts.size() == m_angles.size());
}

// Adds the edges between nodes that must already exist, unlike createEdge(), which adds them.
// Invalidation is held back during the loop and done once at the end.
void SceneEdgeCommandAddOrRemoveMulti::addEdges()
{
    Scene* scene = Zarvo2D::scene();
    scene->stopInvalidating(true);
    for (int i = 0; i < m_pointStarts.count(); ++i) {
        SceneNode* nodeStart = scene->getNode(m_pointStarts[i]);
        SceneNode* nodeEnd = scene->getNode(m_pointEnds[i]);
        // The assertion below throws, so invalidation is switched on again first; otherwise the
        // scene would stay suspended. Edges added in earlier rounds remain.
        if (!(nodeStart && nodeEnd))
            scene->stopInvalidating(false);
        VOSMEK_ASSERT(nodeStart && nodeEnd);
        auto* edge =
            new SceneEdge(nodeStart, nodeEnd, m_angles[i], m_segments[i], m_isCurvilinear[i]);
        if (!m_markers.isEmpty())
            edge->addMarkersFromStrings(m_markers[i]);
        // Refinements are keyed by pointer, so they have to go to the edge that addEdge() returns.
        edge = scene->addEdge(edge);
        if (i < m_refinements.count())
            setEdgeRefinements(edge, m_refinements[i]);
    }
    scene->stopInvalidating(false);
    scene->invalidate();
}

// Edges that are not found are passed over, and the scene is invalidated once after the loop.
void SceneEdgeCommandAddOrRemoveMulti::removeEdges()
{
    Scene* scene = Zarvo2D::scene();
    scene->stopInvalidating(true);
    for (int i = 0; i < m_pointStarts.count(); ++i) {
        if (SceneEdge* edge = scene->getEdge(m_pointStarts[i], m_pointEnds[i], m_angles[i].number(),
                                             m_segments[i], m_isCurvilinear[i])) {
            takeEdgeRefinements(edge);
            scene->edges->remove(edge);
        }
    }
    scene->stopInvalidating(false);
    scene->invalidate();
}
