/*
 * Runs the triangulator on small graphs and checks the meshes by recomputing their geometry
 * instead of comparing them with stored results. A Pslg collects the input and lends its arrays to
 * the C structure, run() fills a Mesh, and expect_consistent_mesh() checks the links between
 * triangles, edges, neighbours and mid-side nodes before a test looks at its own areas, angles or
 * markers. Refused input is covered by a table of bad calls, each with a piece of the message it
 * must produce. The Pslg has to stay alive and unchanged in size while the structure made from it
 * is in use.
 */
#include "triangulate.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace
{

using ZarvoTriangle::TriangulateError;
using ZarvoTriangle::TriangulateReport;

/// The switches the application's in-process mesher uses.
const char* const application_switches = "pq31.0eAazInQo2";

/// A planar straight-line graph held in vectors; `input()` lends them to the C structure.
struct Pslg {
    std::vector<double> points;
    std::vector<int> segments;
    std::vector<int> markers;
    std::vector<double> holes;
    std::vector<double> regions;

    // Returns the zero-based index of the new point, whichever numbering the switches ask for.
    int add_point(double x, double y)
    {
        points.push_back(x);
        points.push_back(y);
        return static_cast<int>(points.size() / 2) - 1;
    }
    void add_segment(int a, int b, int marker)
    {
        segments.push_back(a);
        segments.push_back(b);
        markers.push_back(marker);
    }
    /// A closed polygon through the given points, segment k with marker first_marker + k.
    void add_polygon(const std::vector<std::pair<double, double>>& corners, int first_marker)
    {
        // Taken before the points are added, so a polygon can follow others. As a second polygon
        // after four points, a square gets segments 4-5, 5-6, 6-7 and 7-4; the modulo closes the
        // loop.
        const int first = static_cast<int>(points.size() / 2);
        for (const auto& [x, y] : corners)
            add_point(x, y);
        const int n = static_cast<int>(corners.size());
        for (int k = 0; k < n; ++k)
            add_segment(first + k, first + (k + 1) % n, first_marker + k);
    }
    void add_region(double x, double y, double attribute, double area)
    {
        regions.insert(regions.end(), {x, y, attribute, area});
    }

    triangulateio input()
    {
        triangulateio in;
        in.pointlist = points.data();
        in.numberofpoints = static_cast<int>(points.size() / 2);
        in.segmentlist = segments.empty() ? nullptr : segments.data();
        in.segmentmarkerlist = markers.empty() ? nullptr : markers.data();
        // Counted from the markers, so a test that replaces the segments must bring the markers to
        // the same number.
        in.numberofsegments = static_cast<int>(markers.size());
        in.holelist = holes.empty() ? nullptr : holes.data();
        in.numberofholes = static_cast<int>(holes.size() / 2);
        in.regionlist = regions.empty() ? nullptr : regions.data();
        in.numberofregions = static_cast<int>(regions.size() / 4);
        return in;
    }
};

/// The output of one run, released at the end of scope.
struct Mesh {
    triangulateio out;
    TriangulateReport report;
    ~Mesh() { ZarvoTriangle::release(out); }

    double x(int p) const { return out.pointlist[2 * p]; }
    double y(int p) const { return out.pointlist[2 * p + 1]; }
    int corner(int t, int k) const { return out.trianglelist[t * out.numberofcorners + k]; }
    // Half the cross product of two sides, so the sign tells the direction: (0,0), (1,0), (0,1)
    // gives 0.5, and the same corners in clockwise order give -0.5. Uses the first three corners,
    // so it works for three-node and six-node triangles.
    double area(int t) const
    {
        const int a = corner(t, 0), b = corner(t, 1), c = corner(t, 2);
        return 0.5 * ((x(b) - x(a)) * (y(c) - y(a)) - (x(c) - x(a)) * (y(b) - y(a)));
    }
    double centroid_x(int t) const
    {
        return (x(corner(t, 0)) + x(corner(t, 1)) + x(corner(t, 2))) / 3;
    }
    double centroid_y(int t) const
    {
        return (y(corner(t, 0)) + y(corner(t, 1)) + y(corner(t, 2))) / 3;
    }
    double total_area() const
    {
        double sum = 0.0;
        for (int t = 0; t < out.numberoftriangles; ++t)
            sum += area(t);
        return sum;
    }
    // Takes the angle at each corner from the normalised dot product of the two sides that leave
    // it. A right triangle with equal legs gives 45. The search starts at 180, which is also the
    // result for a mesh without triangles.
    double min_angle() const
    {
        double smallest = 180.0;
        for (int t = 0; t < out.numberoftriangles; ++t)
            for (int k = 0; k < 3; ++k) {
                const int p = corner(t, k), q = corner(t, (k + 1) % 3), r = corner(t, (k + 2) % 3);
                const double ux = x(q) - x(p), uy = y(q) - y(p), vx = x(r) - x(p), vy = y(r) - y(p);
                const double cosine = (ux * vx + uy * vy) / std::hypot(ux, uy) / std::hypot(vx, vy);
                smallest = std::min(smallest, std::acos(cosine) * 180.0 / M_PI);
            }
        return smallest;
    }
};

void run(Pslg& pslg, const char* switches, Mesh& mesh)
{
    triangulateio in = pslg.input();
    triangulate(switches, &in, &mesh.out, nullptr, &mesh.report);
}

// Puts the smaller index first, so that both triangles at a side find the same map entry although
// they run along it in opposite directions.
std::pair<int, int> key(int a, int b)
{
    return {std::min(a, b), std::max(a, b)};
}

/// The structural contract of a zero-based six-node mesh with edges and neighbours:
/// counter-clockwise triangles, every edge once and in the corner order of a triangle that has
/// it, markers 0 exactly on inner edges that lie on no segment, symmetric neighbours, shared
/// mid-side nodes in the middle of their sides.
void expect_consistent_mesh(const Mesh& m)
{
    const triangulateio& o = m.out;
    ASSERT_EQ(o.numberofcorners, 6);
    ASSERT_GT(o.numberoftriangles, 0);
    // Side j lies opposite corner j, between corners j + 1 and j + 2 modulo 3. The same j selects
    // the neighbour slot and the mid-side node at corner 3 + j, so each (t, j) pair leads to all
    // three.
    std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> sides; // edge -> (t, j)
    for (int t = 0; t < o.numberoftriangles; ++t) {
        EXPECT_GT(m.area(t), 0.0) << "triangle " << t << " is not counter-clockwise";
        for (int j = 0; j < 3; ++j)
            sides[key(m.corner(t, (j + 1) % 3), m.corner(t, (j + 2) % 3))].push_back({t, j});
    }
    // Equal counts rule out missing or extra edges as long as no edge is listed twice. A repeated
    // edge would leave some side unvisited, and the count of mid-side nodes at the end would come
    // out short.
    ASSERT_EQ(o.numberofedges, static_cast<int>(sides.size()));
    std::set<int> mid_nodes;
    for (int e = 0; e < o.numberofedges; ++e) {
        const int a = o.edgelist[2 * e], b = o.edgelist[2 * e + 1];
        // at() throws when the edge list names a pair that is no triangle's side.
        const auto& around = sides.at(key(a, b));
        ASSERT_LE(around.size(), 2u);
        // Side j starts at corner j + 1, so the edge's first point must be the start in one of its
        // triangles. Two counter-clockwise triangles run along a shared side in opposite
        // directions, so the test mainly binds edges on the border, which have one triangle.
        const bool in_corner_order = std::any_of(around.begin(), around.end(), [&](auto tj) {
            return m.corner(tj.first, (tj.second + 1) % 3) == a;
        });
        EXPECT_TRUE(in_corner_order) << "edge " << e;
        // Sides were gathered in triangle order, so around[0] is the lower-numbered triangle. Its
        // slot must name the other one, or -1 on the border.
        const int expected_neighbour = around.size() == 2 ? around[1].first : -1;
        EXPECT_EQ(o.neighborlist[3 * around[0].first + around[0].second], expected_neighbour);
        for (const auto& [t, j] : around) {
            const int mid = m.corner(t, 3 + j);
            mid_nodes.insert(mid);
            EXPECT_DOUBLE_EQ(m.x(mid), (m.x(a) + m.x(b)) / 2);
            EXPECT_DOUBLE_EQ(m.y(mid), (m.y(a) + m.y(b)) / 2);
        }
        if (around.size() == 2) {
            EXPECT_EQ(m.corner(around[0].first, 3 + around[0].second),
                      m.corner(around[1].first, 3 + around[1].second));
        }
    }
    // Each side needs a node of its own; two sides sharing one would make the set smaller than the
    // map.
    EXPECT_EQ(mid_nodes.size(), sides.size());
}

// The sides get markers 1 to 4 in the order bottom, right, top, left. The region's point is the
// centre, with attribute 1.
Pslg unit_square(double area)
{
    Pslg pslg;
    pslg.add_polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
    pslg.add_region(0.5, 0.5, 1, area);
    return pslg;
}

TEST(Triangulate, UnitSquareWithAreaConstraint)
{
    Pslg pslg = unit_square(0.01);
    Mesh m;
    run(pslg, application_switches, m);
    expect_consistent_mesh(m);

    EXPECT_NEAR(m.total_area(), 1.0, 1e-12);
    for (int t = 0; t < m.out.numberoftriangles; ++t) {
        // The relative slack allows for rounding in the recomputed area; the bound itself is not
        // loosened.
        EXPECT_LE(m.area(t), 0.01 * (1 + 1e-12));
        EXPECT_EQ(m.out.triangleattributelist[t], 1.0);
    }
    // An area of 1 cut into pieces of at most 0.01 needs at least 1 / 0.01 = 100 triangles.
    EXPECT_GE(m.out.numberoftriangles, 100);

    EXPECT_GE(m.report.angle_bound, ZarvoTriangle::guaranteed_min_angle);
    // The mesh is held to the bound the run reports, which may lie below the 31 degrees requested
    // but not below the guaranteed angle.
    EXPECT_GE(m.min_angle(), m.report.angle_bound - 1e-9);
    EXPECT_NEAR(m.report.min_angle, m.min_angle(), 1e-9);
    EXPECT_EQ(m.report.requested_angle, 31.0);

    // Markers: the side's segment marker on the boundary, 0 inside.
    int boundary = 0;
    for (int e = 0; e < m.out.numberofedges; ++e) {
        const int a = m.out.edgelist[2 * e], b = m.out.edgelist[2 * e + 1];
        // The midpoint lies on a side of the square only if both ends do, so an inner edge that
        // merely touches the border still expects 0. Exact comparison works because the average of
        // two equal coordinates of 0 or 1 is that same value.
        const double mx = (m.x(a) + m.x(b)) / 2, my = (m.y(a) + m.y(b)) / 2;
        int expected = 0;
        if (my == 0.0)
            expected = 1;
        else if (mx == 1.0)
            expected = 2;
        else if (my == 1.0)
            expected = 3;
        else if (mx == 0.0)
            expected = 4;
        EXPECT_EQ(m.out.edgemarkerlist[e], expected) << "edge at " << mx << ", " << my;
        boundary += expected != 0;
    }
    // At least twenty border edges in total; the number on each single side is not tested.
    EXPECT_GE(boundary, 4 * 5);
    // Euler: a disc has V - E + F = 1 (second-order nodes are edges' midpoints).
    const int corners = m.out.numberofpoints - m.out.numberofedges;
    // Each edge adds one mid-side node, so subtracting the edges leaves the corner points. For a
    // square of two triangles: 9 points less 5 edges gives 4 corners, and 4 - 5 + 2 = 1.
    EXPECT_EQ(corners - m.out.numberofedges + m.out.numberoftriangles, 1);
    EXPECT_NE(ZarvoTriangle::describe(m.report).find("31.00 requested"), std::string::npos);
}

TEST(Triangulate, DiscOfArcsHasTheAreaOfItsPolygon)
{
    // Four quarter arcs of five segments each: the regular 20-gon, radius 2, centred at (1, -1).
    Pslg pslg;
    std::vector<std::pair<double, double>> corners;
    const double r = 2.0;
    for (int k = 0; k < 20; ++k)
        corners.emplace_back(1 + r * std::cos(k * M_PI / 10), -1 + r * std::sin(k * M_PI / 10));
    pslg.add_polygon(corners, 1);
    // Replaces the markers 1 to 20 set by add_polygon(): integer division gives k = 0 to 4 marker
    // 1, and k = 15 to 19 marker 4.
    for (int k = 0; k < 20; ++k)
        pslg.markers[k] = 1 + k / 5; // one marker per arc
    pslg.add_region(1, -1, 1, 0.05);
    Mesh m;
    run(pslg, application_switches, m);
    expect_consistent_mesh(m);
    // A regular n-gon has the area n / 2 * r * r * sin(2 * pi / n). For n = 20 and r = 2 that is
    // 40 * sin(18 degrees), about 12.36, less than the circle's 12.57.
    EXPECT_NEAR(m.total_area(), 10 * r * r * std::sin(M_PI / 10), 1e-12);
    std::set<int> boundary_markers;
    for (int e = 0; e < m.out.numberofedges; ++e)
        boundary_markers.insert(m.out.edgemarkerlist[e]);
    // The 0 comes from inner edges, so the set also shows that no marker other than the four arcs'
    // was made up.
    EXPECT_EQ(boundary_markers, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_GE(m.min_angle(), ZarvoTriangle::guaranteed_min_angle);
}

TEST(Triangulate, HoleIsExcluded)
{
    Pslg pslg;
    pslg.add_polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 1);
    pslg.add_polygon({{1, 1}, {2, 1}, {2, 2}, {1, 2}}, 5);
    // One point inside the inner square marks it as a hole, which leaves an area of 16 - 1 = 15.
    pslg.holes = {1.5, 1.5};
    pslg.add_region(3, 3, 1, 0.1);
    Mesh m;
    run(pslg, application_switches, m);
    expect_consistent_mesh(m);
    EXPECT_NEAR(m.total_area(), 15.0, 1e-12);
    for (int t = 0; t < m.out.numberoftriangles; ++t) {
        const double cx = m.centroid_x(t), cy = m.centroid_y(t);
        EXPECT_FALSE(cx > 1 && cx < 2 && cy > 1 && cy < 2) << "triangle " << t << " in the hole";
    }
    // The hole's sides bound the mesh and keep their markers.
    int hole_edges = 0;
    // The outer sides carry markers 1 to 4 and the hole's sides 5 to 8, so 5 and above picks out
    // the hole. Each of its four sides needs at least one edge.
    for (int e = 0; e < m.out.numberofedges; ++e)
        hole_edges += m.out.edgemarkerlist[e] >= 5;
    EXPECT_GE(hole_edges, 4);
}

TEST(Triangulate, EachRegionKeepsItsAttributeAndAreaConstraint)
{
    // [0, 3] x [0, 1] cut at x = 1 and x = 2; the middle region has no point (attribute 0),
    // a small triangle region inside the right one has a very small constraint, so that
    // refinement rebuilds it completely more than once.
    Pslg pslg;
    pslg.add_polygon({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {2, 1}, {1, 1}, {0, 1}}, 1);
    // The polygon's points are numbered 0 to 7 along the bottom and back along the top, so 1-6 is
    // the cut at x = 1 and 2-5 the cut at x = 2.
    pslg.add_segment(1, 6, 9);
    pslg.add_segment(2, 5, 10);
    pslg.add_polygon({{2.4, 0.4}, {2.6, 0.4}, {2.5, 0.6}}, 11);
    pslg.add_region(0.5, 0.5, 7, 0.001);
    pslg.add_region(2.2, 0.9, 8, 0.05);
    pslg.add_region(2.5, 0.45, 9, 0.0001);
    Mesh m;
    run(pslg, application_switches, m);
    expect_consistent_mesh(m);
    EXPECT_NEAR(m.total_area(), 3.0, 1e-12);

    struct Expected {
        double attribute;
        double area;
        int count = 0;
    };
    // The middle region has no constraint. Its entry of 1.0 is its whole area, a bound that no
    // triangle inside it can exceed.
    std::map<double, Expected> by_attribute = {
        {7, {7, 0.001}}, {0, {0, 1.0}}, {8, {8, 0.05}}, {9, {9, 0.0001}}};
    for (int t = 0; t < m.out.numberoftriangles; ++t) {
        const double cx = m.centroid_x(t), cy = m.centroid_y(t);
        // The small triangle narrows from a half width of 0.1 at y = 0.4 to 0 at y = 0.6, which is
        // (0.6 - cy) / 2. No triangle crosses a segment, so the centroid is enough to tell the
        // region.
        const bool in_small = cy > 0.4 && cy < 0.6 && std::abs(cx - 2.5) < (0.6 - cy) / 2;
        const double expected = cx < 1 ? 7 : cx < 2 ? 0 : in_small ? 9 : 8;
        const double attribute = m.out.triangleattributelist[t];
        // Stops at the first mismatch, so the lookup below only sees attributes that are in the
        // map.
        ASSERT_EQ(attribute, expected) << "triangle at " << cx << ", " << cy;
        Expected& e = by_attribute.at(attribute);
        ++e.count;
        EXPECT_LE(m.area(t), e.area * (1 + 1e-12));
    }
    for (const auto& [attribute, e] : by_attribute)
        EXPECT_GT(e.count, 0) << "attribute " << attribute;
    // The constrained regions are fine, the one without a constraint coarse.
    EXPECT_GE(by_attribute.at(7).count, 1000);
    // The small triangle has the area 0.5 * 0.2 * 0.2 = 0.02, and 0.02 / 0.0001 = 200. The 1000
    // above is found the same way from 1 / 0.001.
    EXPECT_GE(by_attribute.at(9).count, 200);
    EXPECT_LT(by_attribute.at(0).count, by_attribute.at(7).count / 4);
}

TEST(Triangulate, NumbersFromOneWithoutZ)
{
    Pslg pslg = unit_square(0.1);
    // Without 'z' the segment endpoints are read as counting from 1, so the zero-based indices
    // from add_polygon() are moved up by one.
    for (int& s : pslg.segments)
        ++s;
    Mesh m;
    run(pslg, "pq30aeAno2", m);
    std::set<int> used;
    for (int k = 0; k < m.out.numberoftriangles * 6; ++k)
        used.insert(m.out.trianglelist[k]);
    // The set is sorted, so its ends are the smallest and largest index used: numbering starts at
    // 1 and reaches the last point.
    EXPECT_EQ(*used.begin(), 1);
    EXPECT_EQ(*used.rbegin(), m.out.numberofpoints);
    for (int k = 0; k < 2 * m.out.numberofedges; ++k)
        EXPECT_GE(m.out.edgelist[k], 1);
    int no_neighbour = 0;
    for (int k = 0; k < 3 * m.out.numberoftriangles; ++k) {
        // -1 still means no neighbour in this numbering, so 0 must not occur. The last check makes
        // sure that some slot on the border really held -1.
        EXPECT_TRUE(m.out.neighborlist[k] == -1 || m.out.neighborlist[k] >= 1);
        EXPECT_LE(m.out.neighborlist[k], m.out.numberoftriangles);
        no_neighbour += m.out.neighborlist[k] == -1;
    }
    EXPECT_GT(no_neighbour, 0);
}

TEST(Triangulate, WithoutSegmentsTheConvexHullIsMeshed)
{
    Pslg pslg;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {2.0, 0.0}, {1.0, 1.0}, {0.0, 2.0}, {2.0, 2.0}})
        pslg.add_point(x, y);
    Mesh m;
    run(pslg, "zeQ", m);
    EXPECT_EQ(m.out.numberofcorners, 3);
    // Four corners of a square of side 2 and its centre: joining the centre to the four sides
    // gives four triangles with a total area of 4.
    EXPECT_EQ(m.out.numberoftriangles, 4);
    EXPECT_NEAR(m.total_area(), 4.0, 1e-12);
    EXPECT_EQ(m.out.numberofpoints, 5);
    // The string has neither 'n' nor 'A', so these arrays must stay null.
    EXPECT_EQ(m.out.neighborlist, nullptr);
    EXPECT_EQ(m.out.triangleattributelist, nullptr);
}

TEST(Triangulate, SmallInputAngleEndsAndReportsTheAngleReached)
{
    // A 10-degree wedge: no mesher can keep 20.7 degrees at its tip, but refinement must end.
    Pslg pslg;
    const double a = 10 * M_PI / 180;
    pslg.add_polygon({{0, 0}, {1, 0}, {std::cos(a), std::sin(a)}}, 1);
    // At x = 0.5 the wedge is about 0.088 high, so the point at y = 0.02 lies inside it.
    pslg.add_region(0.5, 0.02, 1, 0.001);
    Mesh m;
    run(pslg, application_switches, m);
    expect_consistent_mesh(m);
    EXPECT_NEAR(m.report.min_angle, m.min_angle(), 1e-9);
    // Refinement can split the tip's 10 degrees but not widen them, so the smallest angle cannot
    // be larger, apart from rounding.
    EXPECT_LE(m.report.min_angle, 10.0 + 1e-9);
    EXPECT_NEAR(m.total_area(), 0.5 * std::sin(a), 1e-12);
}

TEST(Triangulate, AnUnreachableAngleFallsBackToTheGuaranteedBound)
{
    // 42 degrees: refinement goes on making smaller triangles, is stopped and finishes with the
    // guaranteed bound; the report says so and the mesh is still a valid quality mesh.
    Pslg pslg;
    pslg.add_polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
    std::vector<std::pair<double, double>> hole;
    for (int k = 0; k < 64; ++k)
        hole.emplace_back(0.5 + 0.25 * std::cos(2 * M_PI * k / 64),
                          0.5 + 0.25 * std::sin(2 * M_PI * k / 64));
    pslg.add_polygon(hole, 5);
    pslg.holes = {0.5, 0.5};
    // The point sits in a corner of the square, well outside the hole of radius 0.25, so its area
    // bound applies to the whole ring.
    pslg.add_region(0.01, 0.01, 1, 0.01);
    Mesh m;
    run(pslg, "pq42eAazInQo2", m);
    expect_consistent_mesh(m);
    EXPECT_EQ(m.report.requested_angle, 42.0);
    // Equality matters here: the bound must be the guaranteed one, not some value between it and
    // the 42 degrees asked for.
    EXPECT_EQ(m.report.angle_bound, ZarvoTriangle::guaranteed_min_angle);
    EXPECT_GE(m.min_angle(), ZarvoTriangle::guaranteed_min_angle);
    EXPECT_NEAR(m.report.min_angle, m.min_angle(), 1e-9);
    for (int t = 0; t < m.out.numberoftriangles; ++t)
        EXPECT_LE(m.area(t), 0.01 * (1 + 1e-12));
    EXPECT_NE(ZarvoTriangle::describe(m.report).find("20.70 degrees (42.00 requested)"),
              std::string::npos);
}

TEST(Triangulate, DuplicatePointsAndSegments)
{
    // Point 4 repeats point 0; the diagonal from it is given twice, once from either end.
    Pslg pslg;
    pslg.add_polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
    pslg.add_point(0, 0);
    // Points 4 and 0 coincide, so 4-2 and 2-0 are the same diagonal. The mesh must show it as a
    // single edge with marker 5 between two triangles.
    pslg.add_segment(4, 2, 5);
    pslg.add_segment(2, 0, 5);
    pslg.add_region(0.5, 0.1, 1, 0.0);
    Mesh m;
    run(pslg, "pzeAn", m);
    EXPECT_NEAR(m.total_area(), 1.0, 1e-12);
    EXPECT_EQ(m.out.numberoftriangles, 2);
    int diagonals = 0;
    for (int e = 0; e < m.out.numberofedges; ++e)
        diagonals += m.out.edgemarkerlist[e] == 5;
    EXPECT_EQ(diagonals, 1);
    // Only the lower triangle holds the region's point.
    int with_attribute = 0;
    // The region's point (0.5, 0.1) lies below the diagonal, so the attribute must stop there and
    // not reach the upper triangle.
    for (int t = 0; t < m.out.numberoftriangles; ++t)
        with_attribute += m.out.triangleattributelist[t] == 1.0;
    EXPECT_EQ(with_attribute, 1);
}

// A sliver 1e-14 wide asks refinement for ever more points; the run stops at its point bound
// (a small one here, the default one in the application) and refuses the mesh.
TEST(Triangulate, RefinementStopsAtThePointBound)
{
    Pslg pslg;
    pslg.add_polygon({{0, 0}, {1, 0}, {1, 1e-14}}, 1);
    triangulateio in = pslg.input();
    triangulateio out;
    ZarvoTriangle::TriangulateLimits limits;
    limits.max_points = 2000;
    try {
        triangulate("pq31zQ", &in, &out, nullptr, nullptr, limits);
        // No Mesh owns this output, so it is released by hand if the call succeeds against
        // expectation.
        ZarvoTriangle::release(out);
        FAIL() << "the sliver was meshed";
    } catch (const TriangulateError& e) {
        EXPECT_NE(std::string(e.what()).find("more than 2000 points"), std::string::npos)
            << e.what();
    }
    // The exception must leave the output as it was constructed, with no half-built arrays to
    // release.
    EXPECT_EQ(out.pointlist, nullptr);
    EXPECT_EQ(ZarvoTriangle::TriangulateLimits().max_points, ZarvoTriangle::default_max_points);
}

// One refused call: the input that replaces the unit square's, and a piece of text that the error
// message must contain.
struct BadCall {
    const char* name;
    const char* switches;
    std::vector<double> points;
    std::vector<int> segments;
    const char* message;
};

/// Test names show the case's name, not its bytes.
void PrintTo(const BadCall& c, std::ostream* os)
{
    *os << c.name;
}

class TriangulateRefuses : public ::testing::TestWithParam<BadCall>
{
};

TEST_P(TriangulateRefuses, WithAClearMessage)
{
    const BadCall& c = GetParam();
    Pslg pslg = unit_square(0.1);
    pslg.points = c.points;
    pslg.segments = c.segments;
    // input() counts segments by their markers, so the list is resized to one marker for each pair
    // of endpoints.
    pslg.markers.assign(c.segments.size() / 2, 1);
    triangulateio in = pslg.input();
    triangulateio out;
    // The address serves only as a recognisable non-null value and is not read through. Finding it
    // unchanged after the error shows that the output was not touched.
    out.pointlist = reinterpret_cast<double*>(&pslg); // must stay as it is on failure
    try {
        triangulate(c.switches, &in, &out, nullptr);
        FAIL() << "no error";
    } catch (const TriangulateError& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(out.pointlist, reinterpret_cast<double*>(&pslg));
    EXPECT_EQ(out.trianglelist, nullptr);
}

const std::vector<double> square = {0, 0, 1, 0, 1, 1, 0, 1};
const std::vector<int> square_sides = {0, 1, 1, 2, 2, 3, 3, 0};

// Each case must fail for its own reason. Point 4 is just past the zero-based range 0 to 3, while
// without 'z' endpoint 0 is just below 1 to 4. In the far-out crossing, two segments 2147483648
// high meet at x = 0.5, so the intersection test has to hold for large coordinates. In the overlap
// case the segments cover x from 0 to 2 and from 1 to 3 on one line, and in the case after it
// point 2 lies in the middle of segment 0-1. Two sides of a square enclose nothing, so no triangle
// remains.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriangulateRefuses,
    ::testing::Values(
        BadCall{"UnsupportedSwitch", "pcz", square, square_sides, "Unsupported switch 'c'"},
        BadCall{"ThirdOrder", "pzo3", square, square_sides, "\"o2\""},
        BadCall{"MalformedAngle", "pq3.1.4z", square, square_sides, "Malformed number"},
        BadCall{"AngleTooLarge", "pq61z", square, square_sides, "below 60"},
        BadCall{"TwoPoints", "pz", {0, 0, 1, 0}, {0, 1}, "at least three points (it has 2)"},
        BadCall{"SegmentOutsidePoints", "pz", square, {0, 1, 1, 4}, "endpoint 4, outside"},
        BadCall{"OneBasedSegmentZero",
                "p",
                square,
                {1, 2, 0, 1},
                "endpoint 0, outside the points 1 to 4"},
        BadCall{"NotANumber",
                "pz",
                {0, 0, 1, 0, NAN, 1, 0, 1},
                square_sides,
                "Point 2 has a coordinate that is not a finite number"},
        BadCall{"Collinear", "z", {0, 0, 1, 0, 2, 0}, {}, "collinear"},
        BadCall{"CrossingSegments",
                "pz",
                square,
                {0, 1, 1, 2, 2, 3, 3, 0, 0, 2, 1, 3},
                "Segments cross or overlap"},
        BadCall{"CrossingSegmentsFarOut",
                "pz",
                {0, 0, 1, 2147483648.0, 1, 0, 0, 2147483648.0},
                {0, 1, 2, 3, 0, 2},
                "Segments cross or overlap"},
        BadCall{"OverlappingSegments",
                "pz",
                {0, 0, 2, 0, 1, 0, 3, 0, 1, 1},
                {0, 1, 2, 3, 3, 4, 4, 0},
                "Segments cross or overlap"},
        BadCall{"AnEndOnASegment",
                "pz",
                {0, 0, 2, 0, 1, 0, 1, 1},
                {0, 1, 1, 3, 3, 0, 2, 3},
                "Segments cross or overlap"},
        BadCall{"FarOutPolygon",
                "pz",
                {1e150, 1e150, 2e150, 1e150, 2e150, 2e150},
                {0, 1, 1, 2, 2, 0},
                "Point 0 has a coordinate beyond the bound of 1e+30"},
        BadCall{"NothingEnclosed", "pz", square, {0, 1, 1, 2}, "No triangle is left"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
