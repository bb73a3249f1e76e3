/*
 * Finds the closed areas bounded by a scene's edges, assigns each label to its area and cuts the
 * areas into triangles. processLoops() walks the graph of nodes and edges into loops, tests the
 * labels against them and derives the nesting; computePolygonTriangles() then turns the loops into
 * polygons and triangulates each label's area without its holes. Loops are known by their index in
 * m_loops, which the label lists and the polygons share, so these must come from the same run. A
 * geometry that breaks a rule ends the run with a ZarvoGeometryException, which
 * computePolygonTriangles() turns into an error flag.
 */
#include "loopsinfo.h"

#include "pythonengine.h"
#include "scene.h"
#include "util/global.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <QCoreApplication>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <list>

namespace
{

constexpr double twoPi = 2.0 * M_PI;
// The zero of arc angles in degrees.
constexpr double angleZero = 1e-10;
// A crossing this close to an end node (relative to the edge's length) cannot be counted.
constexpr double crossingTolerance = 1e-3;

// What to do about an area without a label (the geometry editor selects its edges).
QString holeHint()
{
    return LoopsInfo::tr("Add a label inside it: one with a material, or one without any "
                         "material to make the area a hole.");
}

[[noreturn]] void fail(const QString& message, GeometryFault fault = {})
{
    throw ZarvoGeometryException(message, std::move(fault));
}

// The edges a loop walks.
QList<int> loopEdges(const QList<LoopsInfo::NodeEdge>& loop)
{
    // Each edge once, in the order of its first step, so that a fault names no edge twice.
    QList<int> edges;
    for (const LoopsInfo::NodeEdge& entry : loop)
        if (!edges.contains(entry.edge))
            edges.append(entry.edge);
    return edges;
}

// Into [0, 2 pi) in one step (fmod is exact), whatever the size of the angle: subtracting 2 pi
// in a loop would take forever for the tangent of an edge of 1e17 degrees.
double normalized(double angle)
{
    // fmod keeps the sign of the angle, hence the shift of negative results. A tiny negative one
    // such as -1e-20 rounds to exactly 2 pi when shifted, which the last line turns into 0.
    angle = std::fmod(angle, twoPi);
    if (angle < 0.0)
        angle += twoPi;
    return angle >= twoPi ? 0.0 : angle;
}

// The direction in which a walk leaves the edge's start node (reverse false) or its end node
// (reverse true): the tangent of an arc, the chord of a straight edge. Tangents order the edges
// around a node as they really lie, so that two edges between the same two nodes (two half
// circles, an arc over its chord) keep apart.
double leavingAngle(const SceneEdge* edge, bool reverse)
{
    // An arc runs counterclockwise from start to end, so its tangent differs from the chord by
    // half its angle at either end. An arc of 90 degrees from (0, 0) to (1, 0) leaves its start at
    // 0 - 45, that is 315 degrees, and its end, walked backwards, at 0 + 45 + 180 = 225 degrees.
    const Point chord = edge->nodeEnd()->point() - edge->nodeStart()->point();
    const double chordAngle = std::atan2(chord.y, chord.x);
    const double half = edge->isStraight() ? 0.0 : edge->angle() / 2.0 * M_PI / 180.0;
    return reverse ? normalized(chordAngle + half + M_PI) : normalized(chordAngle - half);
}

// Inserted after the last entry of a strictly greater angle: the newest of equal angles first.
void insertSorted(QList<LoopsInfo::NodeEdge>& entries, const LoopsInfo::NodeEdge& entry)
{
    // The order is by decreasing angle, that is clockwise around the node; the walk in
    // processLoops() depends on it.
    int position = 0;
    while (position < entries.count() && entries[position].angle > entry.angle)
        ++position;
    entries.insert(position, entry);
}

bool hasUnvisitedStep(const QList<LoopsInfo::NodeEdge>& entries)
{
    return std::any_of(entries.cbegin(), entries.cend(),
                       [](const LoopsInfo::NodeEdge& entry) { return !entry.visited; });
}

// Points of a loop's boundary: each edge from where the walk enters it, arcs in steps of about
// five degrees, the last point of every edge left to the next one.
QList<Point> loopPolygon(const QList<LoopsInfo::NodeEdge>& loop, const QList<SceneEdge*>& edges)
{
    QList<Point> polygon;
    for (const LoopsInfo::NodeEdge& entry : loop) {
        const SceneEdge* edge = edges[entry.edge];
        if (edge->nodeStart()->numberOfConnections() <= 0 ||
            edge->nodeEnd()->numberOfConnections() <= 0)
            continue;

        const Point start = edge->nodeStart()->point();
        const Point end = edge->nodeEnd()->point();
        // Only the node where the walk enters the edge is added; the node where it leaves is the
        // first point of the next edge.
        polygon.append(entry.reverse ? end : start);
        if (edge->isStraight())
            continue;

        const double angle = edge->angle();
        const Point center = edge->center();
        const double radius = edge->radius();
        // An arc spans less than a full turn: a larger angle (a hostile file's) draws at most
        // the pieces of one turn, instead of growing the polygon without bound.
        const int pieces = std::max(2, int(std::min(angle, 360.0) / 5.0));
        // The direction from the centre to the start node, in degrees; the interior points are
        // counted from there.
        const double beta = std::atan2(start.y - center.y, start.x - center.x) * 180.0 / M_PI;
        QList<Point> interior;
        // Starts at 1 because the end nodes are not interior points. An arc of 90 degrees has 18
        // pieces and 17 interior points; one of 7 degrees gets the minimum of two pieces and a
        // single point in its middle.
        for (int i = 1; i < pieces; ++i) {
            const double gamma = (beta + i * angle / pieces) / 180.0 * M_PI;
            interior.append(center + Point(std::cos(gamma), std::sin(gamma)) * radius);
        }
        // The points were made from the start node to the end node; a walk the other way needs
        // them in the opposite order, or the polygon would cross itself.
        if (entry.reverse)
            std::reverse(interior.begin(), interior.end());
        polygon.append(interior);
    }
    return polygon;
}

// Triangles of the area inside the outer polygon and outside the holes, by a constrained
// Delaunay triangulation whose faces are marked by how many boundaries separate them from the
// infinite face: odd counts are inside.
namespace Cgal
{
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vb = CGAL::Triangulation_vertex_base_2<Kernel>;
using Fb = CGAL::Constrained_triangulation_face_base_2<
    Kernel, CGAL::Triangulation_face_base_with_info_2<int, Kernel>>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds, CGAL::Exact_predicates_tag>;
} // namespace Cgal

void insertPolygon(Cgal::Cdt& cdt, const QList<Point>& polygon)
{
    if (polygon.count() < 2)
        return;
    // Inserting a point that is already there returns the existing vertex, so polygons with a
    // common node share it.
    std::vector<Cgal::Cdt::Vertex_handle> vertices;
    for (const Point& p : polygon)
        vertices.push_back(cdt.insert(Cgal::Kernel::Point_2(p.x, p.y)));
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const auto& a = vertices[i];
        // The modulo closes the polygon with an edge from the last point to the first.
        const auto& b = vertices[(i + 1) % vertices.size()];
        // Consecutive points that coincide have one vertex, and a constraint needs two different
        // ones.
        if (a != b)
            cdt.insert_constraint(a, b);
    }
}

QList<LoopsInfo::Triangle> triangulate(const QList<Point>& outer, const QList<QList<Point>>& holes)
{
    Cgal::Cdt cdt;
    insertPolygon(cdt, outer);
    for (const QList<Point>& hole : holes)
        insertPolygon(cdt, hole);

    // -1 marks a face not reached yet. The infinite faces are included because the fill starts
    // outside the outer polygon.
    for (auto face = cdt.all_faces_begin(); face != cdt.all_faces_end(); ++face)
        face->info() = -1;

    // Flood fill across unconstrained edges; each constrained edge adds one level.
    std::list<Cgal::Cdt::Face_handle> border{cdt.infinite_face()};
    int level = 0;
    while (!border.empty()) {
        // Collects the faces behind constrained edges, which are one level deeper, until the whole
        // current level is filled.
        std::list<Cgal::Cdt::Face_handle> next;
        while (!border.empty()) {
            Cgal::Cdt::Face_handle start = border.front();
            border.pop_front();
            // A face can be put on the border over several edges, or be reached meanwhile from its
            // own level; the first level it gets stands.
            if (start->info() != -1)
                continue;
            std::list<Cgal::Cdt::Face_handle> queue{start};
            while (!queue.empty()) {
                Cgal::Cdt::Face_handle face = queue.front();
                queue.pop_front();
                if (face->info() != -1)
                    continue;
                face->info() = level;
                for (int i = 0; i < 3; ++i) {
                    Cgal::Cdt::Face_handle neighbour = face->neighbor(i);
                    if (neighbour->info() != -1)
                        continue;
                    // A constrained edge is a polygon's boundary, so the face behind it waits for
                    // the next level; other neighbours belong to the same area.
                    if (cdt.is_constrained(Cgal::Cdt::Edge(face, i)))
                        next.push_back(neighbour);
                    else
                        queue.push_back(neighbour);
                }
            }
        }
        border.swap(next);
        ++level;
    }

    QList<LoopsInfo::Triangle> triangles;
    for (auto face = cdt.finite_faces_begin(); face != cdt.finite_faces_end(); ++face) {
        // With one hole, the outside has level 0, the area 1 and the hole 2, so only the triangles
        // between the two boundaries are kept.
        if (face->info() % 2 != 1)
            continue;
        LoopsInfo::Triangle triangle;
        Point* corners[] = {&triangle.a, &triangle.b, &triangle.c};
        for (int i = 0; i < 3; ++i) {
            const auto& p = face->vertex(i)->point();
            *corners[i] = Point(p.x(), p.y());
        }
        triangles.append(triangle);
    }
    return triangles;
}

} // namespace

bool LoopsInfo::angleInRange(double start, double end, double angle)
{
    if (end > start)
        return angle >= start && angle <= end;
    return angle >= start || angle <= end;
}

LoopsInfo::LoopsInfo(Scene* scene) : QObject(), m_scene(scene)
{
    // Each change that the scene reports by these signals computes the triangles anew.
    connect(scene, &Scene::invalidated, this, &LoopsInfo::processPolygonTriangles);
    connect(scene, &Scene::cleared, this, &LoopsInfo::processPolygonTriangles);
}

// Intersects the line of slope tangent through (x, y) with one edge. The result is 0 when the
// crossing cannot be decided, 1 for one crossing on the side of smaller coordinates, 2 for one on
// the other side, 3 for one on each side, and 4 for none or for two on the same side, which leave
// the parity unchanged. The crossing point is written only for arcs.
int LoopsInfo::rayCrossing(double x, double y, double tangent, const SceneEdge* edge,
                           Point* crossing)
{
    const Point s = edge->nodeStart()->point();
    const Point e = edge->nodeEnd()->point();

    if (edge->angle() == 0.0) {
        const double dx = e.x - s.x;
        const double dy = e.y - s.y;
        const double tolerance = crossingTolerance * edge->length();
        // Solves along the axis in which the edge is longer, so that the quotient of dx and dy
        // stays at most 1 in size and a vertical edge needs no infinite slope.
        if (std::abs(dx) > std::abs(dy)) {
            const double m = dy / dx;
            // Nearly parallel lines have no usable crossing, and the division below would blow up.
            if (std::abs(tangent - m) < crossingTolerance)
                return 0;
            // The edge's line and the ray's line set equal, solved for x. For the edge from (0, 0)
            // to (2, 0), the point (1, 0.5) and the slope 1, this gives (0.5 - 1) / (0 - 1) = 0.5,
            // which is less than 1, so the code is 1.
            const double xc = (y + m * s.x - x * tangent - s.y) / (m - tangent);
            if (std::abs(s.x - xc) < tolerance || std::abs(e.x - xc) < tolerance)
                return 0;
            if (xc > std::max(s.x, e.x) || xc < std::min(s.x, e.x))
                return 4;
            return xc < x ? 1 : 2;
        }
        // The same calculation with the axes exchanged. For a positive slope, a crossing below the
        // point is also one to its left, so codes 1 and 2 mean the same half of the line in both
        // branches.
        const double n = dx / dy;
        if (std::abs(1.0 / tangent - n) < crossingTolerance)
            return 0;
        const double yc = (n * s.y - y / tangent - s.x + x) / (n - 1.0 / tangent);
        if (std::abs(s.y - yc) < tolerance || std::abs(e.y - yc) < tolerance)
            return 0;
        if (yc > std::max(s.y, e.y) || yc < std::min(s.y, e.y))
            return 4;
        return yc < y ? 1 : 2;
    }

    const Point c = edge->center();
    const double radius = edge->radius();
    // The line put into the circle's equation gives t x^2 + w x + (r^2 + c.x^2 - radius^2) = 0,
    // where r is the height of the line at x = 0 above the centre and d is the discriminant.
    const double r = y - tangent * x - c.y;
    const double t = tangent * tangent + 1.0;
    const double w = 2.0 * tangent * r - 2.0 * c.x;
    const double d = w * w - 4.0 * t * (r * r + c.x * c.x - radius * radius);
    // Written as a negation so that a NaN, like a line that only touches the circle, counts as no
    // crossing.
    if (!(d > 0.0))
        return 4;

    const double x1 = (std::sqrt(d) - w) / (2.0 * t);
    const double x2 = (-std::sqrt(d) - w) / (2.0 * t);
    const Point points[] = {Point(x1, (x1 - x) * tangent + y), Point(x2, (x2 - x) * tangent + y)};
    const double startAngle = std::atan2(s.y - c.y, s.x - c.x);
    const double endAngle = std::atan2(e.y - c.y, e.x - c.x);

    int near = 0;
    int far = 0;
    for (const Point& p : points) {
        // The roots belong to the full circle; only those on the arc itself count.
        if (!angleInRange(startAngle, endAngle, std::atan2(p.y - c.y, p.x - c.x)))
            continue;
        if (p.x < x)
            ++near;
        else
            ++far;
        // Holds the last point found on the arc, so it is unambiguous only with codes 1 and 2.
        if (crossing)
            *crossing = p;
    }
    if (near == 2 || far == 2)
        return 4;
    if (near == 1 && far == 1)
        return 3;
    if (near == 1)
        return 1;
    if (far == 1)
        return 2;
    return 4;
}

// Returns 1 when the point lies inside the loop and 0 when it lies outside, by counting the
// crossings on one half of a line through the point. A slope that leaves any edge undecided is
// given up for the next one, in steps of 0.1.
int LoopsInfo::intersectionParity(const Point& point, const QList<NodeEdge>& loop) const
{
    const QList<SceneEdge*> edges = m_scene->edges->items();
    double tangent = 0.0;
    while (true) {
        tangent += 0.1;
        if (tangent > 10.0)
            fail(tr("Intersection parity failed (tangent > 10)."));

        int count = 0;
        bool undecidable = false;
        for (const NodeEdge& entry : loop) {
            const int code = rayCrossing(point.x, point.y, tangent, edges[entry.edge], nullptr);
            // One undecided edge spoils the whole count, because a crossing at a node could be
            // counted for both of its edges or for neither.
            if (code == 0)
                undecidable = true;
            else if (code == 1 || code == 3)
                ++count;
        }
        if (!undecidable)
            return count % 2;
    }
}

// Adds up how the direction from the point turns along the loop: 1 for a loop that runs
// counterclockwise around the point, -1 for clockwise, 0 for a point outside. Seen from the middle
// of a square walked counterclockwise, the four corners are a quarter turn apart, which makes one
// full turn.
int LoopsInfo::windingNumber(const Point& point, const QList<NodeEdge>& loop) const
{
    const QList<SceneEdge*> edges = m_scene->edges->items();
    const QList<SceneNode*> nodes = m_scene->nodes->items();

    QList<double> directions;
    for (const NodeEdge& entry : loop) {
        const SceneEdge* edge = edges[entry.edge];
        if (std::abs(edge->angle()) >= angleZero) {
            // Aim at the centre, or beside it when the centre lies straight above or below.
            Point target = edge->center();
            if (std::abs(target.x - point.x) / edge->length() < 1e-5)
                target = (target + edge->nodeEnd()->point()) / 2.0;
            const Point towards = target - point;
            const double tangent = towards.y / towards.x;
            Point crossing;
            const int code = rayCrossing(point.x, point.y, tangent, edge, &crossing);
            // Adds a direction on the arc between its two nodes, since the nodes alone do not tell
            // on which side of the point the arc passes. With code 3 there is a crossing on either
            // side and no single direction to take.
            if (code == 1 || code == 2)
                directions.append(std::atan2(crossing.y - point.y, crossing.x - point.x));
        }
        // The entry's node is the one the step leads to, so it must follow the arc's own direction
        // in the list.
        const Point target = nodes[entry.node]->point();
        directions.append(std::atan2(target.y - point.y, target.x - point.x));
    }

    double sum = 0.0;
    for (int i = 0; i < directions.count(); ++i) {
        // Each turn is brought into [-pi, pi), because atan2 jumps at pi: from 3.0 to -3.0 the
        // difference of -6.0 becomes about 0.28.
        double difference = directions[(i + 1) % directions.count()] - directions[i];
        while (difference < -M_PI)
            difference += twoPi;
        while (difference >= M_PI)
            difference -= twoPi;
        sum += difference;
    }
    // The sum is a whole number of turns up to rounding errors, so the nearest integer is taken.
    return int(std::floor(sum / twoPi + 0.5));
}

bool LoopsInfo::usesEdgeTwice(const QList<NodeEdge>& loop)
{
    QSet<int> edges;
    for (const NodeEdge& entry : loop) {
        if (edges.contains(entry.edge))
            return true;
        edges.insert(entry.edge);
    }
    return false;
}

bool LoopsInfo::isSameLoop(const QList<NodeEdge>& first, const QList<NodeEdge>& second)
{
    // The starting node and the direction of the walk do not matter, only the set of edges with
    // their repetitions.
    if (first.count() != second.count())
        return false;
    // Compared by edges: loops over one pair of nodes (a circle of two half arcs cut by its
    // diameter) share their nodes but not their edges.
    QList<int> edgesFirst;
    QList<int> edgesSecond;
    for (const NodeEdge& entry : first)
        edgesFirst.append(entry.edge);
    for (const NodeEdge& entry : second)
        edgesSecond.append(entry.edge);
    std::sort(edgesFirst.begin(), edgesFirst.end());
    std::sort(edgesSecond.begin(), edgesSecond.end());
    return edgesFirst == edgesSecond;
}

// Fills m_loops, m_outsideLoops and m_labelLoops, or throws at the first rule that the geometry
// breaks. The steps build on each other: graph, loops, labels inside the loops, nesting, and last
// the check for one label per area.
void LoopsInfo::processLoops()
{
    if (!m_scene->crossings().isEmpty())
        fail(tr("There are some edges crossed."));
    m_scene->checkTwoNodesSameCoordinates();

    const QList<SceneNode*> nodes = m_scene->nodes->items();
    const QList<SceneEdge*> edges = m_scene->edges->items();
    const QList<SceneLabel*> labels = m_scene->labels->items();

    // The graph: every node's edges, by decreasing leaving direction.
    QHash<const SceneNode*, int> nodeIndex;
    for (int i = 0; i < nodes.count(); ++i)
        nodeIndex.insert(nodes[i], i);
    QVector<QList<NodeEdge>> graph(nodes.count());
    for (int i = 0; i < edges.count(); ++i) {
        // An edge whose node is not in the scene's list gets -1 and is left out of the graph.
        const int s = nodeIndex.value(edges[i]->nodeStart(), -1);
        const int e = nodeIndex.value(edges[i]->nodeEnd(), -1);
        if (s < 0 || e < 0)
            continue;
        if (s == e)
            fail(tr("Edge %1 begins and ends in the same point %2. Remove the edge.").arg(i).arg(s),
                 GeometryFault{{}, {i}, {}, {}});
        // Each edge is entered at both of its nodes, once per direction, because it can bound an
        // area on either side.
        insertSorted(graph[s], {e, i, false, leavingAngle(edges[i], false), false});
        insertSorted(graph[e], {s, i, true, leavingAngle(edges[i], true), false});
    }

    m_loops.clear();
    for (int start = 0; start < nodes.count(); ++start) {
        while (hasUnvisitedStep(graph[start])) {
            QList<NodeEdge> loop;
            auto first = std::find_if(graph[start].begin(), graph[start].end(),
                                      [](const NodeEdge& entry) { return !entry.visited; });
            // Every step belongs to one walk only; the mark is what ends the search for new loops
            // at this node.
            first->visited = true;
            loop.append(*first);

            NodeEdge arrived = *first;
            int current = first->node;
            while (true) {
                // The way back is the edge the walk came by; the next one around the node is
                // the step.
                QList<NodeEdge>& entries = graph[current];
                // Looked up by edge, not by node, because two edges may join the same two nodes.
                int back = 0;
                while (back < entries.count() && entries[back].edge != arrived.edge)
                    ++back;
                // The next entry clockwise from the way back is the sharpest left turn, so the
                // walk keeps its area on the left: inner areas are walked counterclockwise, an
                // outer contour clockwise. At a node with a single edge the modulo gives that edge
                // again, the walk turns back, and usesEdgeTwice() reports it.
                NodeEdge& step = entries[(back + 1) % entries.count()];
                // Also bounds the walk: each pass either marks a new step or throws.
                if (step.visited)
                    fail(tr("Node %1 connected by edge %2 already visited.")
                             .arg(step.node)
                             .arg(step.edge),
                         GeometryFault{{step.node}, {step.edge}, {}, {}});
                step.visited = true;
                loop.append(step);
                if (step.node == start)
                    break;
                arrived = step;
                current = step.node;
            }

            // A walk uses an edge in both directions when the same area lies on both sides of it,
            // as with a loose end or a bridge between two contours.
            if (usesEdgeTwice(loop)) {
                GeometryFault twice;
                for (int i = 0; i < loop.count(); ++i)
                    for (int j = 0; j < i; ++j)
                        if (loop[i].edge == loop[j].edge && !twice.edges.contains(loop[i].edge))
                            twice.edges.append(loop[i].edge);
                twice.naming =
                    tr("Edges between the loops: %1.").arg(GeometryFault::indexes(twice.edges));
                fail(tr("Two loops connected by one edge."), twice);
            }
            // A contour with no other edges attached is walked once in each direction, one walk
            // right after the other from the same node. The second has the same edges and is
            // dropped.
            if (m_loops.isEmpty() || !isSameLoop(loop, m_loops.last()))
                m_loops.append(loop);
        }
    }

    // Which labels lie inside which loops, and how each loop turns around them.
    QVector<QList<SceneLabel*>> loopLabels(m_loops.count());
    QMap<SceneLabel*, QList<int>> labelInLoops;
    QHash<QPair<SceneLabel*, int>, int> winding;
    for (int m = 0; m < m_loops.count(); ++m) {
        for (SceneLabel* label : labels) {
            // Taken for every pair before any loop is turned round below, so the values describe
            // the loops as they were walked.
            winding.insert(qMakePair(label, m), windingNumber(label->point(), m_loops[m]));
            if (intersectionParity(label->point(), m_loops[m]) == 1) {
                loopLabels[m].append(label);
                labelInLoops[label].append(m);
            }
        }
        // Each loop must hold a label, the outer contours included; the nesting below relies on
        // these counts.
        if (loopLabels[m].isEmpty()) {
            GeometryFault unlabelled{{}, loopEdges(m_loops[m]), {}, {}};
            unlabelled.naming = tr("The area bounded by the edges %1 has no label.")
                                    .arg(GeometryFault::indexes(unlabelled.edges)) +
                                " " + holeHint();
            fail(tr("Some areas do not have a marker"), unlabelled);
        }
    }
    for (int i = 0; i < labels.count(); ++i)
        if (labelInLoops.value(labels[i]).isEmpty())
            fail(tr("There is a label outside of the domain"),
                 GeometryFault{{}, {}, {i}, tr("Label %1 lies outside of every area.").arg(i)});

    // Nesting: a label's own loop holds the fewest labels, the outermost the most.
    QVector<int> parent(m_loops.count(), -1);
    QVector<QList<int>> children(m_loops.count());
    m_outsideLoops.clear();
    QMap<SceneLabel*, int> ownLoop;
    for (SceneLabel* label : labels) {
        // The loops around one label enclose each other, so sorting them by their number of labels
        // orders them from the innermost outwards. A label in a circle inside a labelled square
        // has the circle with 1 label, then the square with 2.
        QList<int> loops = labelInLoops.value(label);
        std::stable_sort(loops.begin(), loops.end(), [&](int a, int b) {
            return loopLabels[a].count() < loopLabels[b].count();
        });
        const int own = loops.first();
        const int outermost = loops.last();
        ownLoop.insert(label, own);

        // Makes the label's own loop run counterclockwise. The order of the steps and their
        // directions must change together, or loopPolygon() would enter the edges at the wrong
        // ends.
        if (winding.value(qMakePair(label, own)) == -1) {
            std::reverse(m_loops[own].begin(), m_loops[own].end());
            for (NodeEdge& entry : m_loops[own])
                entry.reverse = !entry.reverse;
        }

        // Finds contours that only wrap areas lying side by side. A rectangle cut in two has a
        // loop for each half and one around both; the last shares edges with the halves and is no
        // label's own loop.
        if (loopLabels[outermost].count() > 1 && outermost != own) {
            bool shared = false;
            for (const NodeEdge& a : m_loops[outermost])
                for (const NodeEdge& b : m_loops[own])
                    shared = shared || a.edge == b.edge;
            if (shared)
                m_outsideLoops.append(outermost);
        }

        // Equal counts would also leave the order of the two loops, and so their nesting,
        // undecided.
        for (int i = 0; i + 1 < loops.count(); ++i)
            if (loopLabels[loops[i]].count() == loopLabels[loops[i + 1]].count()) {
                // The area between the two loops holds no label of its own.
                GeometryFault between{{}, loopEdges(m_loops[loops[i]]), {}, {}};
                for (int edge : loopEdges(m_loops[loops[i + 1]]))
                    if (!between.edges.contains(edge))
                        between.edges.append(edge);
                between.naming = tr("The area bounded by the edges %1 has no label.")
                                     .arg(GeometryFault::indexes(between.edges)) +
                                 " " + holeHint();
                fail(tr("There is no label in some subdomain"), between);
            }
        for (int i = 0; i + 1 < loops.count(); ++i) {
            const int inner = loops[i];
            const int outer = loops[i + 1];
            // A loop has one directly enclosing loop; labels that lead to different ones
            // contradict each other.
            if (parent[inner] != -1 && parent[inner] != outer)
                fail(tr("Unknown error"));
            parent[inner] = outer;
            if (!children[outer].contains(inner))
                children[outer].append(inner);
        }
    }

    // The label's own loop comes first, then the loops directly inside it, which are the holes of
    // its area. For a square as loop 0 around a circle as loop 1, the square's label gets {0, 1}
    // and the circle's label {1}.
    m_labelLoops.clear();
    for (SceneLabel* label : labels)
        m_labelLoops.insert(label,
                            QList<int>{ownLoop.value(label)} + children[ownLoop.value(label)]);

    QHash<int, int> owners;
    for (int i = 0; i < labels.count(); ++i) {
        const int own = ownLoop.value(labels[i]);
        // Two labels with the same own loop lie in one area, which could then not be assigned to
        // either.
        if (owners.contains(own)) {
            GeometryFault shared{{}, {}, {owners.value(own), i}, {}};
            shared.naming =
                tr("Labels in one area: %1.").arg(GeometryFault::indexes(shared.labels));
            fail(tr("There is multiple labels in the domain"), shared);
        }
        owners.insert(own, i);
    }
}

void LoopsInfo::processPolygonTriangles()
{
    // While a script runs, the signals of the scene leave the triangles as they are, so that not
    // every single change costs a full run; computePolygonTriangles() has no such condition.
    const PythonEngine* engine = currentPythonEngine();
    if (engine && engine->isScriptRunning())
        return;
    computePolygonTriangles();
}

void LoopsInfo::computePolygonTriangles()
{
    m_polygonTriangles.clear();
    try {
        processLoops();

        const QList<SceneEdge*> edges = m_scene->edges->items();
        // One polygon per loop, in the order of m_loops, so that the indices in m_labelLoops fit
        // both lists.
        QList<QList<Point>> polygons;
        for (const QList<NodeEdge>& loop : m_loops)
            polygons.append(loopPolygon(loop, edges));

        for (SceneLabel* label : m_scene->labels->items()) {
            const QList<int> loops = m_labelLoops.value(label);
            if (loops.isEmpty())
                continue;
            QList<QList<Point>> holes;
            // Index 0 is the outer boundary, the rest are holes.
            for (int i = 1; i < loops.count(); ++i)
                holes.append(polygons[loops[i]]);
            m_polygonTriangles.insert(label, triangulate(polygons[loops.first()], holes));
        }
        m_isError = false;
    } catch (const ZarvoGeometryException&) {
        // No triangles of a partly processed scene remain. The exception ends here, and callers
        // learn of the failure from m_isError.
        m_polygonTriangles.clear();
        m_isError = true;
    }
}

// Drops the results but leaves m_isError as the last run set it.
void LoopsInfo::clear()
{
    m_loops.clear();
    m_labelLoops.clear();
    m_outsideLoops.clear();
    m_polygonTriangles.clear();
}
