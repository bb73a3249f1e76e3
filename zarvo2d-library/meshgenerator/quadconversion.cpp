/*
 * Turns triangles into quadrilaterals in three ways, all working on the same node and element
 * lists. The fine division is built from appendFineDivision, which emits three quadrilaterals per
 * triangle in a fixed order, and halveSegmentEdges, which later relies on that order to find
 * mid-side nodes. The rough division and the join instead follow the neighbour numbers and consume
 * triangles through the isActive and isUsed flags. Elements merged away keep their place in the
 * list, so neighbour numbers stay valid throughout.
 */
#include "meshgenerator/quadconversion.h"

#include "mesh/mesh.h"

#include <QHash>
#include <QPair>

namespace QuadConversion
{

namespace
{

using Vosmek::Vosmek2D::Mesh;

/// Corner k (taken modulo 3) of a triangle.
int corner(const MeshElement& e, int k)
{
    return e.node[k % 3];
}

Point centroid(const QList<Point>& nodes, const MeshElement& e)
{
    const Point& a = nodes[e.node[0]];
    const Point& b = nodes[e.node[1]];
    const Point& c = nodes[e.node[2]];
    return Point((a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0);
}

bool collinear(const Point& a, const Point& b, const Point& c)
{
    return Mesh::are_collinear(a.x, a.y, b.x, b.y, c.x, c.y);
}

bool ccwTurn(const Point& from, const Point& to1, const Point& to2)
{
    return Mesh::is_ccw_turn(to1.x - from.x, to1.y - from.y, to2.x - from.x, to2.y - from.y);
}

/// Strictly convex and counter-clockwise, with no three corners on a line.
bool isConvexCounterClockwise(const Point p[4])
{
    if (collinear(p[0], p[1], p[2]) || collinear(p[0], p[1], p[3]) || collinear(p[0], p[2], p[3]) ||
        collinear(p[1], p[2], p[3]))
        return false;
    // The first two turns test the triangles on either side of diagonal 0-2, the last two those
    // beside diagonal 1-3. All four must turn left, which rules out a dented quadrilateral that
    // one diagonal alone would let through.
    return ccwTurn(p[0], p[1], p[2]) && ccwTurn(p[0], p[2], p[3]) && ccwTurn(p[1], p[2], p[3]) &&
           ccwTurn(p[1], p[3], p[0]);
}

/// No corner is almost straight: the two sides at each corner are clearly longer than the
/// diagonal that cuts the corner off.
bool hasNoStraightCorner(const Point p[4])
{
    for (int k = 0; k < 4; ++k) {
        const Point& a = p[k];
        const Point& b = p[(k + 1) % 4];
        const Point& c = p[(k + 2) % 4];
        // A square corner gives 2 / 1.414 = 1.41 and passes. Two sides of length 1 with a diagonal
        // of 1.95 give 1.026 and fail; for equal sides the limit lies near 152 degrees.
        if (((a - b).magnitude() + (b - c).magnitude()) / (a - c).magnitude() < minimumCornerRatio)
            return false;
    }
    return true;
}

} // namespace

void appendFineDivision(QList<Point>& nodes, QList<MeshElement>& elements, const int corners[6],
                        int marker)
{
    const int a = corners[0], b = corners[1], c = corners[2];
    const int mBC = corners[3], mCA = corners[4], mAB = corners[5];
    const Point& pa = nodes[a];
    const Point& pb = nodes[b];
    const Point& pc = nodes[c];
    // The point is computed in full before the append, which may move the list's storage and leave
    // pa, pb and pc dangling; nothing reads them afterwards.
    nodes.append(Point((pa.x + pb.x + pc.x) / 3.0, (pa.y + pb.y + pc.y) / 3.0));
    const int g = nodes.count() - 1;
    elements.append(MeshElement(mCA, a, mAB, g, marker));
    elements.append(MeshElement(mAB, b, mBC, g, marker));
    elements.append(MeshElement(mBC, c, mCA, g, marker));
}

void halveSegmentEdges(QList<MeshEdge>& edges, const QList<MeshElement>& elements, int edgesRead)
{
    // Each directed side (corner j to corner j + 1) of a divided triangle with the quadrilateral
    // that holds the side's mid-side node first. Triangles are counter-clockwise, so a directed
    // side belongs to one triangle at most, and one look-up finds what a search over all
    // triangles would.
    QHash<QPair<int, int>, int> sideMiddle;
    // Holds only while the list contains nothing but the output of appendFineDivision, three
    // elements per triangle.
    const int triangles = elements.count() / 3;
    sideMiddle.reserve(3 * triangles);
    for (int t = 0; t < triangles; ++t)
        for (int j = 0; j < 3; ++j) {
            const MeshElement& next = elements[3 * t + (j + 1) % 3];
            sideMiddle.insert(qMakePair(elements[3 * t + j].node[1], next.node[1]), next.node[0]);
        }
    for (int i = 0; i < edgesRead; ++i) {
        if (edges[i].marker == -1)
            continue;
        const auto found = sideMiddle.constFind(qMakePair(edges[i].node[0], edges[i].node[1]));
        if (found == sideMiddle.constEnd())
            continue;
        // The new half must be built before node[0] is overwritten. Edge (4, 7) with middle 9
        // appends (4, 9) and becomes (9, 7).
        edges.append(MeshEdge(edges[i].node[0], found.value(), edges[i].marker));
        edges[i].node[0] = found.value();
    }
}

void roughDivision(QList<Point>& nodes, QList<MeshElement>& elements)
{
    // Fixed before the loop, so the quadrilaterals appended below are not visited as triangles.
    const int count = elements.count();
    for (int i = 0; i < count; ++i) {
        // A copy, because the appends below can reallocate the list.
        const MeshElement centre = elements[i];
        if (!centre.isActive)
            continue;
        bool freeNeighbours = true;
        for (int j = 0; j < 3 && freeNeighbours; ++j) {
            const int n = centre.neighElem[j];
            freeNeighbours = n != -1 && elements[n].isActive && elements[n].marker == centre.marker;
        }
        if (!freeNeighbours)
            continue;

        nodes.append(centroid(nodes, centre));
        const int g = nodes.count() - 1;
        for (int p = 0; p < 3; ++p)
            for (int j = 0; j < 3; ++j) {
                // Neighbouring counter-clockwise triangles run along their common side in opposite
                // directions, hence the crossed comparison. Centre (0, 1, 2) and neighbour (1, 0,
                // 3) match at p = 0, k = 0 and give (0, 3, 1, g).
                const MeshElement n = elements[centre.neighElem[j]];
                for (int k = 0; k < 3; ++k)
                    if (corner(centre, p) == corner(n, k + 1) &&
                        corner(centre, p + 1) == corner(n, k))
                        elements.append(MeshElement(corner(n, k + 1), corner(n, k + 2),
                                                    corner(n, k), g, centre.marker));
            }
        for (int index : {i, centre.neighElem[0], centre.neighElem[1], centre.neighElem[2]}) {
            elements[index].isUsed = false;
            elements[index].isActive = false;
        }
    }
}

void join(const QList<Point>& nodes, QList<MeshElement>& elements)
{
    const int count = elements.count();
    for (int b = 0; b < count; ++b) {
        // The flag is tested again on each pass because a joined element is no longer a triangle
        // and its corners must not be read modulo 3.
        for (int p = 0; p < 3 && elements[b].isActive; ++p)
            for (int s = 0; s < 3 && elements[b].isActive; ++s) {
                const MeshElement& tri = elements[b];
                const int n = tri.neighElem[s];
                if (n == -1 || !elements[n].isActive || elements[n].marker != tri.marker)
                    continue;
                const MeshElement& neighbour = elements[n];
                for (int f = 0; f < 3; ++f) {
                    if (corner(tri, p) != corner(neighbour, f + 1) ||
                        corner(tri, p + 1) != corner(neighbour, f))
                        continue;
                    // The numbers are taken out first, since storing the result overwrites the
                    // very element tri refers to. Triangle (0, 1, 2) with neighbour (1, 0, 3)
                    // gives (1, 2, 0, 3).
                    const int quad[4] = {corner(tri, p + 1), corner(tri, p + 2), corner(tri, p),
                                         corner(neighbour, f + 2)};
                    const Point points[4] = {nodes[quad[0]], nodes[quad[1]], nodes[quad[2]],
                                             nodes[quad[3]]};
                    if (!isConvexCounterClockwise(points))
                        continue;
                    if (hasNoStraightCorner(points)) {
                        MeshElement& joined = elements[b];
                        for (int k = 0; k < 4; ++k)
                            joined.node[k] = quad[k];
                        // isUsed stays true here, so the quadrilateral remains in the mesh but
                        // cannot be merged again.
                        joined.isActive = false;
                        elements[n].isUsed = false;
                        elements[n].isActive = false;
                    }
                    break; // the next neighbour slot, joined or not
                }
            }
    }
}

} // namespace QuadConversion
