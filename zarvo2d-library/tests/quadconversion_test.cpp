/*
 * Checks three ways of turning a triangle mesh into quadrilaterals: dividing each second-order
 * triangle into three, dividing a triangle together with its three neighbours, and joining two
 * neighbours into one. Small meshes built by hand pin down exact node orders and the cases that
 * must be refused, and a mesh from the Triangle library then runs through all three. The common
 * measure is the area, which a conversion must keep in total and per label while the elements in
 * use stay counter-clockwise. Elements replaced by rough division or joining stay in the list with
 * isUsed off, so the helpers skip them.
 */
#include "meshgenerator/quadconversion.h"
#include "triangulate.h"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

namespace
{

/// Twice the signed area of an element (positive when counter-clockwise).
double signedArea(const QList<Point>& nodes, const MeshElement& e)
{
    // A triangle's fourth node is -1 and must not be used as an index.
    const int n = e.isTriangle() ? 3 : 4;
    double twice = 0.0;
    for (int k = 0; k < n; ++k) {
        const Point& a = nodes[e.node[k]];
        // The modulo closes the outline: after the last corner comes corner 0 again.
        const Point& b = nodes[e.node[(k + 1) % n]];
        twice += a.x * b.y - a.y * b.x;
    }
    // For the corners (0, 0), (2, 0), (0, 2) the cross products sum to 4, which gives an area of
    // 2.
    return twice / 2.0;
}

/// Sum of the areas of the used elements; every used element must be counter-clockwise.
double usedArea(const QList<Point>& nodes, const QList<MeshElement>& elements)
{
    double sum = 0.0;
    for (const MeshElement& e : elements)
        if (e.isUsed) {
            const double area = signedArea(nodes, e);
            // Checked per element because a clockwise one would otherwise just lower the sum, and
            // could hide an overlap elsewhere.
            EXPECT_GT(area, 0.0);
            sum += area;
        }
    return sum;
}

// The comparison picks triangles when the flag is false and quadrilaterals when it is true; the
// resulting bool adds 0 or 1.
int usedCount(const QList<MeshElement>& elements, bool quadrilaterals)
{
    int count = 0;
    for (const MeshElement& e : elements)
        count += e.isUsed && e.isTriangle() != quadrilaterals;
    return count;
}

// Neighbour k lies across the side opposite corner k, so n0 belongs to the side b-c. A neighbour
// of -1 means there is none, and the fourth node of -1 makes the element a triangle.
MeshElement triangle(int a, int b, int c, int marker, int n0 = -1, int n1 = -1, int n2 = -1)
{
    MeshElement e(a, b, c, -1, marker);
    e.neighElem[0] = n0;
    e.neighElem[1] = n1;
    e.neighElem[2] = n2;
    return e;
}

TEST(QuadConversion, FineDivisionGivesThreeQuadrilateralsAndHalvesSegmentEdges)
{
    // Two second-order triangles sharing the side 1-2: (0, 1, 2) and (1, 3, 2).
    QList<Point> nodes = {{0, 0}, {2, 0}, {0, 2}, {2, 2}};
    // The middles of the sides, named after their end corners. The numbers are positions in the
    // node list, so the points below must be appended in this same order.
    const int m12 = 4, m20 = 5, m01 = 6, m32 = 7, m13 = 8;
    nodes << Point(1, 1) << Point(0, 1) << Point(1, 0) << Point(1, 2) << Point(2, 1);
    QList<MeshElement> elements;
    // Three corners, then the middle of the side opposite each: m12 faces corner 0, m20 corner 1,
    // m01 corner 2.
    const int first[6] = {0, 1, 2, m12, m20, m01};
    const int second[6] = {1, 3, 2, m32, m12, m13};
    QuadConversion::appendFineDivision(nodes, elements, first, 4);
    QuadConversion::appendFineDivision(nodes, elements, second, 4);

    ASSERT_EQ(elements.size(), 6);
    // Nine nodes plus one centroid for each of the two triangles; the middles are shared, not
    // added again.
    ASSERT_EQ(nodes.size(), 11);
    EXPECT_EQ(nodes[9].x, 2.0 / 3);
    EXPECT_EQ(nodes[9].y, 2.0 / 3);
    // Quadrilateral j runs from the middle before corner j to the corner, the middle after it and
    // the centroid, so the first one is m20, 0, m01, 9.
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(elements[j].node[1], first[j]) << "corner j second in element 3t + j";
        EXPECT_EQ(elements[j].node[3], 9);
        EXPECT_EQ(elements[j].marker, 4);
    }
    EXPECT_EQ(elements[0].node[0], m20);
    EXPECT_EQ(elements[0].node[2], m01);
    EXPECT_NEAR(usedArea(nodes, elements), 4.0, 1e-14);

    // Edges: 0->1 in corner order (halved), 2->0 in corner order (halved), 1->3 against every
    // triangle's order (kept), the inner side 1-2 without marker (kept).
    QList<MeshEdge> edges = {MeshEdge(0, 1, 0), MeshEdge(2, 0, 3), MeshEdge(3, 1, 1),
                             MeshEdge(1, 2, -1)};
    // A halved edge keeps its place in the list and becomes the second half, while the first half
    // is appended with the same marker. Edge 0 from 0 to 1 thus becomes m01 to 1, and the new edge
    // 4 runs from 0 to m01.
    QuadConversion::halveSegmentEdges(edges, elements, 4);
    ASSERT_EQ(edges.size(), 6);
    EXPECT_EQ(edges[0].node[0], m01);
    EXPECT_EQ(edges[0].node[1], 1);
    EXPECT_EQ(edges[4].node[0], 0);
    EXPECT_EQ(edges[4].node[1], m01);
    EXPECT_EQ(edges[4].marker, 0);
    EXPECT_EQ(edges[1].node[0], m20);
    EXPECT_EQ(edges[5].node[0], 2);
    EXPECT_EQ(edges[5].node[1], m20);
    EXPECT_EQ(edges[5].marker, 3);
    // Node 3 comes before 1 in this edge, but the second triangle runs from 1 to 3, so no match is
    // found and the edge stays whole.
    EXPECT_EQ(edges[2].node[0], 3);
    EXPECT_EQ(edges[3].node[0], 1);
    EXPECT_EQ(edges[3].marker, -1);
}

/// A centre triangle (0, 1, 2) with a neighbour across each side: triangle 1 across 1-2,
/// triangle 2 across 2-0, triangle 3 across 0-1.
struct Star {
    QList<Point> nodes = {{0, 0}, {3, 0}, {0, 3}, {3, 3}, {-2, 1}, {1, -2}};
    QList<MeshElement> elements;

    // The centre always has label 0, so the default puts all four triangles in one label and any
    // other value separates the centre from its neighbours.
    explicit Star(int outerMarker = 0)
    {
        // The outer triangles list the shared side first and in reverse, such as 2, 1 against the
        // centre's 1, 2. This keeps them counter-clockwise and puts the centre at neighbour index
        // 2, opposite the far corner.
        elements << triangle(0, 1, 2, 0, 1, 2, 3) << triangle(2, 1, 3, outerMarker, -1, -1, 0)
                 << triangle(0, 2, 4, outerMarker, -1, -1, 0)
                 << triangle(1, 0, 5, outerMarker, -1, -1, 0);
    }
};

TEST(QuadConversion, RoughDivisionMakesThreeQuadrilateralsAroundTheCentroid)
{
    Star star;
    // Centre 4.5 and neighbours 4.5, 3 and 3, so 15 in all.
    const double area = usedArea(star.nodes, star.elements);
    QuadConversion::roughDivision(star.nodes, star.elements);

    EXPECT_EQ(usedCount(star.elements, /* quadrilaterals = */ false), 0);
    EXPECT_EQ(usedCount(star.elements, /* quadrilaterals = */ true), 3);
    ASSERT_EQ(star.nodes.size(), 7);
    // The centroid of (0, 0), (3, 0) and (0, 3) is exactly (1, 1), which allows an exact
    // comparison.
    EXPECT_EQ(star.nodes[6].x, 1.0);
    EXPECT_EQ(star.nodes[6].y, 1.0);
    EXPECT_NEAR(usedArea(star.nodes, star.elements), area, 1e-14);
    // The new quadrilaterals follow the four old triangles in the list, each with the centroid as
    // its last node.
    for (int q = 4; q < 7; ++q) {
        EXPECT_EQ(star.elements[q].node[3], 6);
        EXPECT_EQ(star.elements[q].marker, 0);
    }
}

TEST(QuadConversion, RoughDivisionNeedsThreeFreeNeighboursOfTheLabel)
{
    // The outer triangles cannot serve as centres either, as each has two sides without a
    // neighbour.
    Star otherLabel(/* outerMarker = */ 1);
    QuadConversion::roughDivision(otherLabel.nodes, otherLabel.elements);
    EXPECT_EQ(otherLabel.elements.size(), 4);
    EXPECT_EQ(usedCount(otherLabel.elements, false), 4);

    Star boundary;
    boundary.elements[0].neighElem[2] = -1; // the centre on the domain's boundary
    QuadConversion::roughDivision(boundary.nodes, boundary.elements);
    EXPECT_EQ(boundary.elements.size(), 4);
    // A refused division must not leave an unused centroid behind in the node list.
    EXPECT_EQ(boundary.nodes.size(), 6);
}

struct JoinCase {
    const char* name;
    Point fourth; ///< the far corner of the second triangle (1, 3, 2) across the side 1-2
    // The first triangle has label 0, so 1 here puts the pair in different labels.
    int secondMarker;
    bool joined;
};

/// Test names show the case's name, not its bytes.
void PrintTo(const JoinCase& c, std::ostream* os)
{
    *os << c.name;
}

class QuadJoin : public ::testing::TestWithParam<JoinCase>
{
};

TEST_P(QuadJoin, JoinsOnlyConvexWellShapedPairsOfOneLabel)
{
    const JoinCase& c = GetParam();
    QList<Point> nodes = {{0, 0}, {1, 0}, {0, 1}, c.fourth};
    QList<MeshElement> elements;
    // The shared side 1-2 faces corner 0 of the first triangle but node 3, the middle corner, of
    // the second, hence the different neighbour positions.
    elements << triangle(0, 1, 2, 0, 1, -1, -1) << triangle(1, 3, 2, c.secondMarker, -1, 0, -1);
    const double area = usedArea(nodes, elements);
    QuadConversion::join(nodes, elements);

    // Joining works in place: the first triangle becomes the quadrilateral and the second is only
    // marked unused, so the indices of other elements stay valid.
    EXPECT_EQ(elements.size(), 2);
    EXPECT_EQ(!elements[1].isUsed, c.joined);
    EXPECT_EQ(!elements[0].isTriangle(), c.joined);
    EXPECT_NEAR(usedArea(nodes, elements), area, 1e-14);
    if (c.joined) {
        // P0 .. P3: the corner after the shared side's start, the opposite corner, the shared
        // side's start, the neighbour's far corner.
        const int expected[4] = {2, 0, 1, 3};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(elements[0].node[k], expected[k]);
    }
}

// In NotConvex the path (0, 0), (1, 0), (2, -0.5) turns clockwise at (1, 0), with a cross product
// of -0.5, so the joined shape would be dented there.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuadJoin,
    ::testing::Values(JoinCase{"Square", {1, 1}, 0, true}, JoinCase{"OtherLabel", {1, 1}, 1, false},
                      JoinCase{"NotConvex", {2, -0.5}, 0, false},
                      // The corner at (1, 0) is almost straight: ratio just below 1.03.
                      JoinCase{"AlmostStraightCorner", {1.2, 0.05}, 0, false},
                      JoinCase{"KiteWithClearCorners", {1.5, 1.5}, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

/// The lists of a second-order triangle mesh of [0, 2] x [0, 1] cut at x = 1 into two labels, as
/// the Triangle readers fill them (markers are the indices, -1 for none).
struct TriangleLists {
    QList<Point> nodes;
    QList<MeshEdge> edges;
    QList<MeshElement> elements;
    QList<QVector<int>> sixNodes;

    TriangleLists()
    {
        std::vector<double> points = {0, 0, 1, 0, 2, 0, 2, 1, 1, 1, 0, 1};
        // Pairs of point indices: six segments around the outline, then 1-4, the cut at x = 1.
        std::vector<int> segments = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 0, 1, 4};
        std::vector<int> markers = {1, 2, 3, 4, 5, 6, 7};
        // Four numbers per region: a point inside it, its attribute and its largest triangle area.
        // The attributes 1 and 2 become the labels 0 and 1 below.
        std::vector<double> regions = {0.5, 0.5, 1, 0.02, 1.5, 0.5, 2, 0.05};
        triangulateio in;
        in.pointlist = points.data();
        in.numberofpoints = 6;
        in.segmentlist = segments.data();
        in.segmentmarkerlist = markers.data();
        in.numberofsegments = 7;
        in.regionlist = regions.data();
        in.numberofregions = 2;
        triangulateio out;
        // The letters decide which output lists exist: e gives the edges, n the neighbours, A the
        // region attributes, and o2 six nodes per triangle. With z the indices count from 0, as
        // the node list needs.
        triangulate("pq31.0eAazInQo2", &in, &out, nullptr);
        for (int i = 0; i < out.numberofpoints; ++i)
            nodes.append(Point(out.pointlist[2 * i], out.pointlist[2 * i + 1]));
        for (int i = 0; i < out.numberofedges; ++i)
            edges.append(
                MeshEdge(out.edgelist[2 * i], out.edgelist[2 * i + 1], out.edgemarkerlist[i] - 1));
        for (int t = 0; t < out.numberoftriangles; ++t) {
            // The six nodes come corners first, so c[0] to c[2] make the plain triangle and all
            // six go to the fine division.
            const int* c = out.trianglelist + 6 * t;
            const int* n = out.neighborlist + 3 * t;
            elements.append(triangle(c[0], c[1], c[2],
                                     static_cast<int>(out.triangleattributelist[t]) - 1, n[0], n[1],
                                     n[2]));
            sixNodes.append(QVector<int>(c, c + 6));
        }
        // Everything needed has been copied by now; the output's pointers must not be used after
        // this.
        ZarvoTriangle::release(out);
    }
};

TEST(QuadConversion, EveryConversionKeepsTheAreaOfEachLabelOnARealMesh)
{
    const TriangleLists mesh;
    const int triangles = mesh.elements.size();
    // Each label has area 1, so the limits of 0.02 and 0.05 already force at least 50 and 20
    // triangles.
    ASSERT_GT(triangles, 50);
    // The marker is the array index, so this works just for the labels 0 and 1.
    auto labelAreas = [](const QList<Point>& nodes, const QList<MeshElement>& elements) {
        double area[2] = {0, 0};
        for (const MeshElement& e : elements)
            if (e.isUsed)
                area[e.marker] += signedArea(nodes, e);
        return std::make_pair(area[0], area[1]);
    };

    {
        QList<Point> nodes = mesh.nodes;
        QList<MeshEdge> edges = mesh.edges;
        QList<MeshElement> elements;
        for (int t = 0; t < triangles; ++t)
            QuadConversion::appendFineDivision(nodes, elements, mesh.sixNodes[t].constData(),
                                               mesh.elements[t].marker);
        QuadConversion::halveSegmentEdges(edges, elements, mesh.edges.size());
        EXPECT_EQ(elements.size(), 3 * triangles);
        EXPECT_EQ(nodes.size(), mesh.nodes.size() + triangles);
        EXPECT_NEAR(usedArea(nodes, elements), 2.0, 1e-12);
        const auto [left, right] = labelAreas(nodes, elements);
        EXPECT_NEAR(left, 1.0, 1e-12);
        EXPECT_NEAR(right, 1.0, 1e-12);
        // Every edge on a segment (the layer gives them in corner order) is split at its middle.
        int half = mesh.edges.size();
        for (int i = 0; i < mesh.edges.size(); ++i) {
            if (mesh.edges[i].marker == -1) {
                // An edge without a marker lies on no segment and keeps its place and its nodes.
                EXPECT_EQ(edges[i].node[0], mesh.edges[i].node[0]);
                continue;
            }
            ASSERT_LT(half, edges.size());
            // First halves are appended in the order of the edges they come from, so one running
            // index finds the partner of each.
            const MeshEdge& first = edges[half++];
            EXPECT_EQ(first.node[0], mesh.edges[i].node[0]);
            EXPECT_EQ(first.node[1], edges[i].node[0]);
            EXPECT_EQ(first.marker, mesh.edges[i].marker);
            EXPECT_EQ(edges[i].node[1], mesh.edges[i].node[1]);
            const Point middle =
                (mesh.nodes[mesh.edges[i].node[0]] + mesh.nodes[mesh.edges[i].node[1]]) / 2.0;
            EXPECT_EQ(nodes[first.node[1]].x, middle.x);
            EXPECT_EQ(nodes[first.node[1]].y, middle.y);
        }
        // Every appended edge has been matched with an original one; none is left over.
        EXPECT_EQ(half, edges.size());
    }
    {
        QList<Point> nodes = mesh.nodes;
        QList<MeshElement> elements = mesh.elements;
        QuadConversion::roughDivision(nodes, elements);
        // A loose lower bound, since triangles without three free neighbours of their label remain
        // triangles.
        EXPECT_GT(usedCount(elements, /* quadrilaterals = */ true), triangles / 10);
        EXPECT_NEAR(usedArea(nodes, elements), 2.0, 1e-12);
        const auto [left, right] = labelAreas(nodes, elements);
        EXPECT_NEAR(left, 1.0, 1e-12);
        EXPECT_NEAR(right, 1.0, 1e-12);
    }
    {
        QList<MeshElement> elements = mesh.elements;
        QuadConversion::join(mesh.nodes, elements);
        const int quads = usedCount(elements, true);
        EXPECT_GT(quads, triangles / 4);
        // Each join turns two triangles into one quadrilateral: of 100 triangles, 30 joins would
        // leave 40.
        EXPECT_EQ(usedCount(elements, false) + 2 * quads, triangles);
        EXPECT_NEAR(usedArea(mesh.nodes, elements), 2.0, 1e-12);
        const auto [left, right] = labelAreas(mesh.nodes, elements);
        EXPECT_NEAR(left, 1.0, 1e-12);
        EXPECT_NEAR(right, 1.0, 1e-12);
    }
}

} // namespace
