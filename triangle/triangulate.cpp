/*
 * Turns a C-style triangulateio input into a constrained Delaunay triangulation with CGAL, refines
 * it when angle or area bounds are asked for, and hands the mesh back as malloc'ed arrays. The
 * last triangulate overload drives the run: the switches are parsed, read_input validates and
 * copies the data, Mesher builds and refines the mesh into an Output, and write_output converts
 * that to C arrays. What ties the steps together is the region number stored in each face:
 * classify_faces sets it, refinement invalidates it on rebuilt faces, region_of recovers it for
 * the area bounds, and collect_output reads it to drop outside faces and pick attributes.
 * Classification therefore has to run once before refinement and once more after it.
 */
#include "triangulate.h"

#include "switches.h"

#include <CGAL/Arr_segment_traits_2.h>
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Constrained_triangulation_plus_2.h>
#include <CGAL/Delaunay_mesh_face_base_2.h>
#include <CGAL/Delaunay_mesher_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Mesh_2/Face_badness.h>
#include <CGAL/Surface_sweep_2_algorithms.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <set>
#include <unordered_map>
#include <vector>

namespace
{

using ZarvoTriangle::Switches;
using ZarvoTriangle::TriangulateError;
using ZarvoTriangle::TriangulateReport;

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_2;

// Region values of a face. Non-negative values index the input's region list.
constexpr int no_region = -1;      // inside the domain, in no region (attribute 0)
constexpr int unknown_region = -2; // the face changed since its region was last known
constexpr int outside = -3;        // outside the segments or inside a hole
// A transient value: region_of overwrites it with the final answer before it returns, so code
// outside that search does not meet it.
constexpr int visiting = -4;       // on the work list of a region search

// The mesher has no hook for data of ours, but it resets the domain flag of every face that an
// insertion creates or rebuilds. Resetting the region at the same moment marks exactly the faces
// whose region must be looked up again; all other faces keep a region that is still right,
// because regions are constant between constrained edges and refinement never moves those.
template <class Gt, class Fb = CGAL::Delaunay_mesh_face_base_2<Gt>> class RegionFaceBase : public Fb
{
public:
    // CGAL rebinds the face base to the finished data structure through this template. Other has
    // to name RegionFaceBase again, otherwise the faces in the triangulation would be plain mesher
    // faces without the two extra fields.
    template <typename TDS2> struct Rebind_TDS {
        using Fb2 = typename Fb::template Rebind_TDS<TDS2>::Other;
        using Other = RegionFaceBase<Gt, Fb2>;
    };
    using Fb::Fb;

    // Hides the base function instead of overriding it, so it takes effect because the mesher
    // calls it on the complete face type. Code here that must keep the region calls mark_domain
    // instead.
    void set_in_domain(const bool b)
    {
        Fb::set_in_domain(b);
        region = unknown_region;
    }
    /// Sets the domain flag and keeps the region (our own marking before refinement).
    void mark_domain(const bool b) { Fb::set_in_domain(b); }

    int region = unknown_region;
    // Stays -1 for faces outside the domain, which is how collect_output recognises a missing
    // neighbour.
    int out_index = -1; ///< output triangle number, set when the output is collected
};

// Attached to every vertex by CGAL's info base; collect_output fills it and uses -1 to mean "not
// numbered yet".
struct VertexInfo {
    int index = -1; ///< output point number
};

using Vb = CGAL::Triangulation_vertex_base_with_info_2<VertexInfo, Kernel>;
using Fb = RegionFaceBase<Kernel>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds, CGAL::Exact_intersections_tag>;
using Triangulation = CGAL::Constrained_triangulation_plus_2<Cdt>;
using Face_handle = Triangulation::Face_handle;
using Vertex_handle = Triangulation::Vertex_handle;

/// sin^2 of an angle given in degrees: the form in which the mesher compares angles.
double squared_sine(double degrees)
{
    // For 30 degrees the sine is 0.5 and the result 0.25. The square grows with the angle up to 90
    // degrees, so comparing squares gives the same order as comparing the angles.
    const double s = std::sin(degrees * M_PI / 180.0);
    return s * s;
}

// One entry of the region list. The seed claims the whole area between constrained edges in which
// it lies.
struct Region {
    Point seed;
    double attribute;
    double max_area; ///< 0 or less: no constraint
};

/// The validated input, copied out of the C structure.
struct Input {
    // Keeps duplicates, so that positions still match the caller's numbering.
    std::vector<Point> points;
    std::vector<int> point_markers;
    std::vector<std::pair<int, int>> segments; ///< zero-based point indices
    std::vector<int> segment_markers;
    std::vector<Point> holes;
    std::vector<Region> regions;
};

/// The result as plain vectors, copied into `malloc`ed arrays at the end.
struct Output {
    // Two numbers per point, x then y. With second-order output the edge midpoints follow the mesh
    // vertices.
    std::vector<double> points;
    std::vector<int> point_markers;
    // Holds `corners` entries per triangle, already shifted to the caller's first number.
    std::vector<int> triangles;
    std::vector<double> attributes;
    // Three entries per triangle, with -1 where no triangle lies across the edge.
    std::vector<int> neighbours;
    std::vector<int> segments;
    std::vector<int> segment_markers;
    std::vector<int> edges;
    std::vector<int> edge_markers;
    int corners = 3;
    TriangulateReport report;
};

std::string number_text(int n)
{
    return std::to_string(n);
}

std::string number_text_g(double x)
{
    // The %g format prints six significant digits, so even a long value such as -1.23457e+308 fits
    // easily.
    char text[32];
    std::snprintf(text, sizeof text, "%g", x);
    return text;
}

bool finite_point(double x, double y)
{
    return std::isfinite(x) && std::isfinite(y);
}

bool coordinate_in_range(double x, double y)
{
    return std::abs(x) <= ZarvoTriangle::max_coordinate &&
           std::abs(y) <= ZarvoTriangle::max_coordinate;
}

/// Whether two segments cross, overlap or touch away from their common end points. The
/// triangulation would have to insert the crossing points it computes, and a rounded crossing
/// point that lies off its segments corrupts it. The sweep runs on exact numbers; equal
/// segments (the same end points, either way round) count once.
bool segments_cross(const Input& input)
{
    using ExactKernel = CGAL::Exact_predicates_exact_constructions_kernel;
    using Segment = CGAL::Arr_segment_traits_2<ExactKernel>::Curve_2;
    // Holds the end points of the segments accepted so far, the smaller point first.
    std::set<std::pair<std::pair<double, double>, std::pair<double, double>>> seen;
    std::vector<Segment> segments;
    for (const auto& [a, b] : input.segments) {
        std::pair<double, double> p(input.points[a].x(), input.points[a].y());
        std::pair<double, double> q(input.points[b].x(), input.points[b].y());
        if (p == q)
            continue; // no length: bounds nothing and is not inserted
        // Orders the end points so that (1,0)-(0,0) and (0,0)-(1,0) give the same key. Without
        // this a segment listed in both directions would count as overlapping itself.
        if (q < p)
            std::swap(p, q);
        if (!seen.insert({p, q}).second)
            continue;
        segments.emplace_back(ExactKernel::Point_2(p.first, p.second),
                              ExactKernel::Point_2(q.first, q.second));
    }
    // Segments that merely share an end point do not count as intersecting here, so closed
    // outlines pass. An end point that touches the middle of another segment does count.
    return CGAL::do_curves_intersect(segments.begin(), segments.end());
}

// Checks each list before copying it and throws TriangulateError at the first problem. The order
// matters: points come first because the segment checks index into them, and the crossing test
// runs only after all segment indices are known to be valid.
Input read_input(const triangulateio& in, const Switches& s)
{
    Input input;
    if (in.numberofpoints < 3)
        throw TriangulateError("The input must have at least three points (it has " +
                               number_text(in.numberofpoints) + ")");
    if (!in.pointlist)
        throw TriangulateError("The input has " + number_text(in.numberofpoints) +
                               " points but no point list");
    if (in.numberofpointattributes != 0)
        throw TriangulateError("Point attributes are not supported");
    // The caller's lowest index. It is subtracted from incoming indices and added back in
    // messages, so errors name items as the caller counts them.
    const int first = s.first_number();
    input.points.reserve(in.numberofpoints);
    for (int i = 0; i < in.numberofpoints; ++i) {
        const double x = in.pointlist[2 * i];
        const double y = in.pointlist[2 * i + 1];
        if (!finite_point(x, y))
            throw TriangulateError("Point " + number_text(i + first) +
                                   " has a coordinate that is not a finite number");
        if (!coordinate_in_range(x, y))
            throw TriangulateError("Point " + number_text(i + first) +
                                   " has a coordinate beyond the bound of " +
                                   number_text_g(ZarvoTriangle::max_coordinate));
        input.points.emplace_back(x, y);
        // A missing marker list means marker 0, which collect_output may later replace by the
        // marker of an adjoining edge.
        input.point_markers.push_back(in.pointmarkerlist ? in.pointmarkerlist[i] : 0);
    }
    // Without this switch, segments, holes and regions are ignored even when the input has them,
    // and the convex hull becomes the boundary.
    if (!s.pslg)
        return input;

    if (in.numberofsegments < 0 || (in.numberofsegments > 0 && !in.segmentlist))
        throw TriangulateError("The input has " + number_text(in.numberofsegments) +
                               " segments but no segment list");
    for (int i = 0; i < in.numberofsegments; ++i) {
        // With numbering from 1, the caller's index 1 becomes 0 here, and an index of 0 becomes
        // -1, which the check below rejects.
        const int a = in.segmentlist[2 * i] - first;
        const int b = in.segmentlist[2 * i + 1] - first;
        for (int end : {a, b})
            if (end < 0 || end >= in.numberofpoints)
                throw TriangulateError("Segment " + number_text(i + first) + " has the endpoint " +
                                       number_text(end + first) + ", outside the points " +
                                       number_text(first) + " to " +
                                       number_text(in.numberofpoints - 1 + first));
        input.segments.emplace_back(a, b);
        // The default differs from that of points: an unmarked segment gets 1, as a boundary does.
        input.segment_markers.push_back(in.segmentmarkerlist ? in.segmentmarkerlist[i] : 1);
    }
    if (segments_cross(input))
        throw TriangulateError("Segments cross or overlap: the input must meet only at the "
                               "end points of its segments");
    if (in.numberofholes < 0 || (in.numberofholes > 0 && !in.holelist))
        throw TriangulateError("The input has " + number_text(in.numberofholes) +
                               " holes but no hole list");
    for (int i = 0; i < in.numberofholes; ++i) {
        const double x = in.holelist[2 * i];
        const double y = in.holelist[2 * i + 1];
        if (!finite_point(x, y))
            throw TriangulateError("Hole " + number_text(i + first) +
                                   " has a coordinate that is not a finite number");
        input.holes.emplace_back(x, y);
    }
    if (in.numberofregions < 0 || (in.numberofregions > 0 && !in.regionlist))
        throw TriangulateError("The input has " + number_text(in.numberofregions) +
                               " regions but no region list");
    for (int i = 0; i < in.numberofregions; ++i) {
        // Four numbers per region: the seed's x and y, the attribute, and the area bound.
        const double* r = in.regionlist + 4 * i;
        if (!finite_point(r[0], r[1]) || !std::isfinite(r[2]) || !std::isfinite(r[3]))
            throw TriangulateError("Region " + number_text(i + first) +
                                   " has a number that is not finite");
        input.regions.push_back({Point(r[0], r[1]), r[2], r[3]});
    }
    return input;
}

class Mesher;

/// Quality and size of a face, as the mesher's queue of bad faces orders them.
struct Quality {
    double sine = 1.0; ///< sin^2 of the smallest angle
    double size = 0.0; ///< area / area bound; above 1 the face must be split

    /// True when this face is to be refined before `q`: too large first (the largest first),
    /// then the worst angle first.
    bool operator<(const Quality& q) const
    {
        // An oversized face beats one that fits: sizes 1.5 and 0.8 put the first in front whatever
        // their angles. Among faces that fit, sine 0.05 comes before 0.1. Equal values give false
        // both ways, as a strict ordering must.
        if (size > 1.0 || q.size > 1.0)
            return size > q.size;
        return sine < q.sine;
    }
};

/// Refinement criteria: a bound on the smallest angle and the area bound of the face's region.
class Criteria
{
public:
    using Quality = ::Quality;

    // The mesher pointer is borrowed, not owned. Mesher::refine passes `this`, and the refiner
    // that holds the criteria is local to that call, so the pointer stays valid.
    Criteria(double sine_bound, Mesher* mesher) : m_sine_bound(sine_bound), m_mesher(mesher) {}

    // Judges a face in two ways: from a Quality already computed, or from the face itself, in
    // which case it also fills in the Quality. Both must apply the same thresholds, or queued
    // faces would be judged inconsistently.
    class Is_bad
    {
    public:
        Is_bad(double sine_bound, Mesher* mesher) : m_sine_bound(sine_bound), m_mesher(mesher) {}

        CGAL::Mesh_2::Face_badness operator()(const Quality q) const
        {
            // A face exactly at its area bound is accepted; only a ratio above 1 forces a split.
            // Size is tested before the angle because the second overload does not compute the
            // angle of an oversized face.
            if (q.size > 1.0)
                return CGAL::Mesh_2::IMPERATIVELY_BAD;
            return q.sine < m_sine_bound ? CGAL::Mesh_2::BAD : CGAL::Mesh_2::NOT_BAD;
        }

        // Defined after Mesher because it calls area_bound, and Mesher is still an incomplete type
        // at this point.
        CGAL::Mesh_2::Face_badness operator()(const Face_handle& fh, Quality& q) const;

    private:
        double m_sine_bound;
        Mesher* m_mesher;
    };

    Is_bad is_bad_object() const { return Is_bad(m_sine_bound, m_mesher); }

private:
    double m_sine_bound;
    Mesher* m_mesher;
};

using Refiner = CGAL::Delaunay_mesher_2<Triangulation, Criteria>;

/// One triangulation run: input into CGAL, refinement, output.
class Mesher
{
public:
    // The arguments are kept as references, so they must outlive the Mesher.
    Mesher(const Input& input, const Switches& switches,
           const ZarvoTriangle::TriangulateLimits& limits)
        : m_input(input), m_switches(switches), m_limits(limits)
    {
    }

    // The first classification supplies the domain flags that the refiner starts from. The second
    // replaces the unknown regions left on faces that refinement rebuilt, which collect_output
    // would otherwise mistake for inside faces with no region.
    Output run()
    {
        insert_input();
        // Faces exist only in dimension 2. Collinear points give dimension 1, and points that all
        // coincide give 0.
        if (m_tr.dimension() < 2)
            throw TriangulateError("All points are collinear: no triangle can be formed");
        classify_faces();
        refine();
        classify_faces();
        return collect_output();
    }

    /// The area bound of a face inside the domain; 0 = none.
    double area_bound(Face_handle f)
    {
        // The tighter positive bound wins: a global 0.5 with a region bound of 0.1 gives 0.1,
        // while a region bound of 0 leaves 0.5. With no global bound the region's own value
        // applies.
        double bound = m_switches.max_area;
        if (m_switches.region_areas && !m_input.regions.empty()) {
            // May search the neighbouring faces and write their region fields, so asking for a
            // bound can change the faces' stored state.
            const int r = region_of(f);
            if (r >= 0 && m_input.regions[r].max_area > 0.0) {
                const double a = m_input.regions[r].max_area;
                bound = bound > 0.0 ? std::min(bound, a) : a;
            }
        }
        return bound;
    }

private:
    void insert_input()
    {
        // One handle is stored per input point. Inserting a point at an occupied position returns
        // the existing vertex, so duplicates share a handle.
        m_vertices.reserve(m_input.points.size());
        for (const Point& p : m_input.points)
            m_vertices.push_back(m_tr.insert(p));
        for (std::size_t i = 0; i < m_input.segments.size(); ++i) {
            const Vertex_handle a = m_vertices[m_input.segments[i].first];
            const Vertex_handle b = m_vertices[m_input.segments[i].second];
            // Compares vertices, not indices: two different point numbers at the same position
            // also make an empty segment.
            if (a == b)
                continue; // a segment of no length bounds nothing
            const auto id = m_tr.insert_constraint(a, b);
            // The key is the address of the constraint's vertex list, the same value that
            // segment_marker looks up. Pieces of a segment that refinement splits still lead back
            // to this constraint. emplace keeps the first entry if the key is already present.
            m_segment_of.emplace(id.vl_ptr(), static_cast<int>(i));
        }
        if (m_input.segments.empty() && m_tr.dimension() == 2)
            constrain_convex_hull();
    }

    /// Without segments the convex hull bounds the domain; its edges take the marker 1.
    void constrain_convex_hull()
    {
        // Edges are collected first and constrained afterwards, because inserting constraints
        // while iterating could disturb the iteration. These constraints are not entered in
        // m_segment_of, which is why segment_marker falls back to 1 for them.
        std::vector<std::pair<Vertex_handle, Vertex_handle>> hull;
        for (auto e = m_tr.finite_edges_begin(); e != m_tr.finite_edges_end(); ++e) {
            const Face_handle f = e->first;
            // An edge is given as a face and the index of the opposite corner. It lies on the hull
            // when the face on either side of it is infinite.
            const Face_handle n = f->neighbor(e->second);
            if (m_tr.is_infinite(f) || m_tr.is_infinite(n))
                hull.emplace_back(f->vertex(Triangulation::cw(e->second)),
                                  f->vertex(Triangulation::ccw(e->second)));
        }
        for (const auto& [a, b] : hull)
            m_tr.insert_constraint(a, b);
    }

    // Spreads a value from one face to every unknown face reachable without crossing a constrained
    // edge. Faces that already have a region stop it, so earlier fills win over later ones.
    void flood(Face_handle start, int value)
    {
        std::vector<Face_handle> stack{start};
        start->region = value;
        while (!stack.empty()) {
            const Face_handle f = stack.back();
            stack.pop_back();
            for (int i = 0; i < 3; ++i) {
                if (f->is_constrained(i))
                    continue;
                const Face_handle n = f->neighbor(i);
                if (n->region != unknown_region)
                    continue;
                // Marked when pushed, not when popped, so that a face reachable from several
                // neighbours enters the stack only once.
                n->region = value;
                stack.push_back(n);
            }
        }
    }

    /// Regions of every face from scratch: outside the segments, then the holes, then the
    /// regions in input order (a region that an earlier one or a hole took is skipped). Also sets
    /// the mesher's domain flags.
    void classify_faces()
    {
        for (auto f = m_tr.all_faces_begin(); f != m_tr.all_faces_end(); ++f)
            f->region = unknown_region;
        // Starts beyond the hull and leaks inward through every gap in the segments. An outline
        // that is not closed is therefore entirely outside, and collect_output then finds no
        // triangles.
        flood(m_tr.infinite_face(), outside);
        for (const Point& h : m_input.holes) {
            const Face_handle f = m_tr.locate(h);
            // A hole point outside the outline, or in an area already emptied by another hole,
            // lands on a face that is no longer unknown and has no effect.
            if (f != Face_handle() && f->region == unknown_region)
                flood(f, outside);
        }
        for (std::size_t r = 0; r < m_input.regions.size(); ++r) {
            const Face_handle f = m_tr.locate(m_input.regions[r].seed);
            // If seeds 0 and 1 lie in the same area, seed 0 fills it and seed 1 finds it taken.
            if (f != Face_handle() && f->region == unknown_region)
                flood(f, static_cast<int>(r));
        }
        for (auto f = m_tr.all_faces_begin(); f != m_tr.all_faces_end(); ++f) {
            if (f->region == unknown_region)
                f->region = no_region;
            // Uses mark_domain because set_in_domain would wipe the region that was just assigned.
            // The infinite faces are included and end up outside the domain.
            f->mark_domain(f->region != outside);
        }
    }

    /// The region of a face that refinement may have rebuilt: the region of the nearest face
    /// that is still known, reached without crossing a constrained edge.
    int region_of(Face_handle f)
    {
        if (f->region != unknown_region)
            return f->region;
        // Serves as both the search queue and the list of faces to update at the end. The loop
        // below walks it by index because it grows during the walk.
        std::vector<Face_handle> component{f};
        f->region = visiting;
        int found = unknown_region;
        for (std::size_t k = 0; k < component.size() && found == unknown_region; ++k) {
            // A copy, not a reference: the push_back below may reallocate the vector.
            const Face_handle g = component[k];
            for (int i = 0; i < 3 && found == unknown_region; ++i) {
                if (g->is_constrained(i))
                    continue;
                const Face_handle n = g->neighbor(i);
                if (m_tr.is_infinite(n) || n->region == visiting)
                    continue;
                if (n->region != unknown_region) {
                    // A region is constant between constrained edges, so the first known face
                    // reached gives the answer for the whole component.
                    found = n->region;
                } else {
                    n->region = visiting;
                    component.push_back(n);
                }
            }
        }
        // Reached only when the search has exhausted the area without meeting a known face, so
        // `component` then holds the complete area and testing seeds against it is valid.
        if (found == unknown_region)
            found = locate_region(component);
        // Stores the answer on every visited face. This clears the visiting marks and spares later
        // calls the same search.
        for (const Face_handle& g : component)
            g->region = found;
        return found;
    }

    /// The region of a whole area between constrained edges that one insertion rebuilt
    /// completely: the first region whose point lies in it.
    int locate_region(const std::vector<Face_handle>& component)
    {
        // Tries the seeds in input order, like classify_faces, so that both choose the same region
        // when several seeds share an area.
        for (std::size_t r = 0; r < m_input.regions.size(); ++r) {
            const Face_handle f = m_tr.locate(m_input.regions[r].seed);
            if (std::find(component.begin(), component.end(), f) != component.end())
                return static_cast<int>(r);
        }
        return no_region;
    }

    bool refinement_asked() const
    {
        // Area switches alone are enough. The requested angle is then 0, no face has a squared
        // sine below 0, and only size triggers splits.
        return m_switches.quality || m_switches.max_area > 0.0 || m_switches.region_areas;
    }

    // Works in up to three stages: refine to at most the guaranteed angle, try the larger
    // requested angle within a budget, and return to the guaranteed angle if the budget runs out.
    // The report records the bound that was finally used.
    void refine()
    {
        const double requested = m_switches.quality ? m_switches.min_angle : 0.0;
        m_report.requested_angle = requested;
        // Set before the early return, so the report is also filled in when nothing is refined.
        m_report.angle_bound = requested;
        if (!refinement_asked())
            return;
        const double guaranteed = ZarvoTriangle::guaranteed_min_angle;
        Refiner refiner(m_tr, Criteria(squared_sine(std::min(requested, guaranteed)), this));
        // Tells the refiner to use the domain flags that classify_faces has set, instead of
        // deriving the domain from seed points.
        refiner.init(/* domain_specified = */ true);
        refine_within_bound(refiner);
        if (requested <= guaranteed)
            return;

        // Beyond the guaranteed bound refinement usually settles, but may also go on creating
        // ever smaller triangles. It gets as many insertions as the guaranteed mesh has points;
        // if that is not enough, the guaranteed bound is restored.
        m_report.angle_bound = guaranteed;
        // A mesh of 5000 vertices gets 5000 further steps, and one of 400 gets the minimum of
        // 1000.
        const std::size_t budget = std::max<std::size_t>(m_tr.number_of_vertices(), 1000);
        refiner.set_criteria(Criteria(squared_sine(requested), this));
        std::size_t steps = 0;
        // The budget is tested first, so no step is taken once it is used up. The refiner returns
        // false when it has nothing left to do.
        while (steps < budget && refiner.step_by_step_refine_mesh()) {
            ++steps;
            check_point_bound();
        }
        // Asks the refiner instead of comparing steps with the budget, since the last permitted
        // step may also have been the one that finished the job.
        if (refiner.is_refinement_done()) {
            m_report.angle_bound = requested;
        } else {
            // Points inserted during the attempt stay in the mesh; only the target is lowered, and
            // the remaining faces are refined to it.
            refiner.set_criteria(Criteria(squared_sine(guaranteed), this));
            refine_within_bound(refiner);
        }
    }

    void refine_within_bound(Refiner& refiner)
    {
        // The loop has no step limit of its own. check_point_bound ends it by throwing if the mesh
        // grows too large.
        while (refiner.step_by_step_refine_mesh())
            check_point_bound();
    }

    void check_point_bound() const
    {
        // Counts all finite vertices, including those from the input. With a limit of 1000, a mesh
        // of exactly 1000 passes and the next insertion throws.
        if (m_tr.number_of_vertices() > m_limits.max_points)
            throw TriangulateError("The mesh needs more than " +
                                   std::to_string(m_limits.max_points) +
                                   " points: the geometry has features too small for its size "
                                   "(or the area bound is too small)");
    }

    // The edge must be constrained, which the caller checks. If several input segments cover it,
    // the one with the lowest index decides, so the result does not depend on the order in which
    // the contexts are listed.
    int segment_marker(Vertex_handle a, Vertex_handle b) const
    {
        int segment = -1;
        for (auto context : m_tr.contexts(a, b)) {
            const auto found = m_segment_of.find(context.id().vl_ptr());
            if (found != m_segment_of.end() && (segment < 0 || found->second < segment))
                segment = found->second;
        }
        return segment < 0 ? 1 : m_input.segment_markers[segment];
    }

    // Numbers points, triangles and edges in that order, because each step uses the numbers of the
    // one before. It relies on every face having a settled region from the second classify_faces.
    Output collect_output()
    {
        Output out;
        out.report = m_report;
        const int first = m_switches.first_number();

        // Points: the input points in their order, then the points that meshing added.
        const int n_input = static_cast<int>(m_input.points.size());
        for (auto v = m_tr.finite_vertices_begin(); v != m_tr.finite_vertices_end(); ++v)
            v->info().index = -1;
        // Runs backwards so that the lowest index is written last. If points 0 and 2 coincide,
        // their shared vertex gets 2 and then 0. Point 2 still appears in the output list, but no
        // triangle refers to it.
        for (int i = n_input - 1; i >= 0; --i)
            m_vertices[i]->info().index = i; // duplicates end up at their first occurrence
        std::vector<Point> points(m_input.points);
        std::vector<int> point_markers(m_input.point_markers);
        for (auto v = m_tr.finite_vertices_begin(); v != m_tr.finite_vertices_end(); ++v)
            if (v->info().index < 0) {
                v->info().index = static_cast<int>(points.size());
                points.push_back(v->point());
                point_markers.push_back(0);
            }
        // Taken before any second-order midpoints are appended, so these are not counted as added
        // points.
        out.report.steiner_points = static_cast<int>(points.size()) - n_input;

        std::vector<Face_handle> faces;
        for (auto f = m_tr.finite_faces_begin(); f != m_tr.finite_faces_end(); ++f) {
            // Faces outside get -1 and take no number, which keeps the triangle numbers
            // contiguous.
            f->out_index = f->region == outside ? -1 : static_cast<int>(faces.size());
            if (f->out_index >= 0)
                faces.push_back(f);
        }
        if (faces.empty())
            throw TriangulateError(
                "No triangle is left: the segments enclose no area outside the holes");

        // Edges, each once, in the counter-clockwise order of the first triangle that has it;
        // edge j of a triangle lies opposite its corner j.
        std::vector<int> edge_of(3 * faces.size(), -1);
        std::vector<std::pair<int, int>> edges;
        std::vector<int> edge_markers;
        std::vector<bool> edge_constrained;
        double min_angle = 180.0;
        for (std::size_t t = 0; t < faces.size(); ++t) {
            const Face_handle f = faces[t];
            for (int j = 0; j < 3; ++j) {
                const Face_handle n = f->neighbor(j);
                // A neighbour with a smaller number has already recorded the shared edge, so its
                // number is reused. For triangle 5 whose neighbour 2 sees the edge at position 1,
                // the entry is copied from edge_of[7].
                if (!m_tr.is_infinite(n) && n->out_index >= 0 &&
                    n->out_index < static_cast<int>(t)) {
                    edge_of[3 * t + j] = edge_of[3 * n->out_index + n->index(f)];
                    continue;
                }
                const Vertex_handle a = f->vertex(Triangulation::ccw(j));
                const Vertex_handle b = f->vertex(Triangulation::cw(j));
                const bool constrained = f->is_constrained(j);
                const bool boundary = m_tr.is_infinite(n) || n->out_index < 0;
                // Constrained edges take their segment's marker. Other edges get 1 where the mesh
                // ends and 0 in the interior.
                const int marker = constrained ? segment_marker(a, b) : (boundary ? 1 : 0);
                edge_of[3 * t + j] = static_cast<int>(edges.size());
                edges.emplace_back(a->info().index, b->info().index);
                edge_markers.push_back(marker);
                edge_constrained.push_back(constrained);
                // A point without a marker takes the first non-zero marker among its edges, in the
                // order the edges are visited. Non-zero input markers are kept, and interior edges
                // with marker 0 change nothing.
                for (const Vertex_handle& v : {a, b})
                    if (point_markers[v->info().index] == 0)
                        point_markers[v->info().index] = marker;
            }
            min_angle = std::min(min_angle, smallest_angle(points, f));
        }
        out.report.min_angle = min_angle;

        const int n_points = static_cast<int>(points.size());
        out.corners = m_switches.second_order ? 6 : 3;
        for (const Point& p : points) {
            out.points.push_back(p.x());
            out.points.push_back(p.y());
        }
        out.point_markers = point_markers;
        if (m_switches.second_order) {
            // Midpoints are appended in edge order, so the midpoint of edge e becomes point
            // n_points + e. The triangle loop below depends on this.
            for (std::size_t e = 0; e < edges.size(); ++e) {
                const Point& a = points[edges[e].first];
                const Point& b = points[edges[e].second];
                out.points.push_back((a.x() + b.x()) / 2.0);
                out.points.push_back((a.y() + b.y()) / 2.0);
                out.point_markers.push_back(edge_markers[e]);
            }
        }

        for (std::size_t t = 0; t < faces.size(); ++t) {
            const Face_handle f = faces[t];
            for (int j = 0; j < 3; ++j)
                out.triangles.push_back(f->vertex(j)->info().index + first);
            // Entry 3 + j is the midpoint of the edge opposite corner j. With 10 mesh points, edge
            // 3 has its midpoint at number 13, plus the caller's first number.
            if (m_switches.second_order)
                for (int j = 0; j < 3; ++j)
                    out.triangles.push_back(n_points + edge_of[3 * t + j] + first);
            if (m_switches.attributes)
                out.attributes.push_back(f->region >= 0 ? m_input.regions[f->region].attribute
                                                        : 0.0);
            if (m_switches.neighbours)
                for (int j = 0; j < 3; ++j) {
                    const Face_handle n = f->neighbor(j);
                    // Neighbour j lies across the edge opposite corner j. The -1 is not shifted,
                    // so it stays distinct from triangle numbers whichever base is used.
                    out.neighbours.push_back(
                        m_tr.is_infinite(n) || n->out_index < 0 ? -1 : n->out_index + first);
                }
        }
        for (std::size_t e = 0; e < edges.size(); ++e) {
            if (m_switches.edges) {
                out.edges.push_back(edges[e].first + first);
                out.edges.push_back(edges[e].second + first);
                out.edge_markers.push_back(edge_markers[e]);
            }
            // Segments are written whether or not the edge list was asked for. They come only from
            // edges of kept triangles, so a segment with no kept triangle on either side is left
            // out.
            if (edge_constrained[e]) {
                out.segments.push_back(edges[e].first + first);
                out.segments.push_back(edges[e].second + first);
                out.segment_markers.push_back(edge_markers[e]);
            }
        }
        return out;
    }

    static double smallest_angle(const std::vector<Point>& points, Face_handle f)
    {
        double smallest = 180.0;
        for (int j = 0; j < 3; ++j) {
            const Point& p = points[f->vertex(j)->info().index];
            const Point& q = points[f->vertex(Triangulation::ccw(j))->info().index];
            const Point& r = points[f->vertex(Triangulation::cw(j))->info().index];
            const double ux = q.x() - p.x(), uy = q.y() - p.y();
            const double vx = r.x() - p.x(), vy = r.y() - p.y();
            // atan2 of the cross product's size and the dot product also handles obtuse angles,
            // where the dot product is negative. For u = (1,0) and v = (1,1) both terms are 1,
            // giving 45 degrees.
            const double angle = std::atan2(std::abs(ux * vy - uy * vx), ux * vx + uy * vy);
            smallest = std::min(smallest, angle * 180.0 / M_PI);
        }
        return smallest;
    }

    const Input& m_input;
    const Switches& m_switches;
    const ZarvoTriangle::TriangulateLimits& m_limits;
    Triangulation m_tr;
    // Indexed by input point number; duplicates hold the same handle.
    std::vector<Vertex_handle> m_vertices;
    std::unordered_map<const void*, int> m_segment_of; ///< constraint → input segment
    // refine fills in the angle bounds. collect_output copies it and adds the number of new points
    // and the measured smallest angle.
    TriangulateReport m_report;
};

CGAL::Mesh_2::Face_badness Criteria::Is_bad::operator()(const Face_handle& fh, Quality& q) const
{
    const Point& a = fh->vertex(0)->point();
    const Point& b = fh->vertex(1)->point();
    const Point& c = fh->vertex(2)->point();
    const double area = CGAL::to_double(CGAL::area(a, b, c));
    const double bound = m_mesher->area_bound(fh);
    // Without a bound the size is 0, which can never count as too large.
    q.size = bound > 0.0 ? area / bound : 0.0;
    if (q.size > 1.0) {
        // The angle is not needed here, because Quality compares by size alone as soon as one of
        // the two faces is oversized.
        q.sine = 1.0;
        return CGAL::Mesh_2::IMPERATIVELY_BAD;
    }
    // sin^2 of the smallest angle, which lies between the two longest sides: (2 area)^2 over the
    // product of their squared lengths.
    double sides[3] = {CGAL::to_double(CGAL::squared_distance(b, c)),
                       CGAL::to_double(CGAL::squared_distance(c, a)),
                       CGAL::to_double(CGAL::squared_distance(a, b))};
    std::sort(sides, sides + 3);
    // For sides 3, 4 and 5 the area is 6 and the sorted squares are 9, 16 and 25. This gives 144 /
    // 400 = 0.36, the square of 3/5, which is the sine of the smallest angle.
    q.sine = 4.0 * area * area / (sides[2] * sides[1]);
    return q.sine < m_sine_bound ? CGAL::Mesh_2::BAD : CGAL::Mesh_2::NOT_BAD;
}

// Copies into malloc'ed memory because release returns it with free. The pointer is also entered
// in `allocated`, so that a later failed allocation can undo the earlier ones.
template <typename T> T* copy_array(const std::vector<T>& values, std::vector<void*>& allocated)
{
    // An empty list becomes a null pointer, with no allocation.
    if (values.empty())
        return nullptr;
    void* memory = std::malloc(values.size() * sizeof(T));
    if (!memory) {
        // Frees all arrays made so far before throwing, since the half-built result would not
        // reach the caller.
        for (void* p : allocated)
            std::free(p);
        throw std::bad_alloc();
    }
    allocated.push_back(memory);
    std::copy(values.begin(), values.end(), static_cast<T*>(memory));
    return static_cast<T*>(memory);
}

// Builds the structure in a local variable and assigns it in the last step, so a failed allocation
// leaves `out` unchanged. Arrays that `out` pointed to beforehand are not freed here. Afterwards
// the caller owns the new arrays and gives them back through release.
void write_output(const Output& o, const Switches& s, triangulateio& out)
{
    std::vector<void*> allocated;
    triangulateio result;
    result.pointlist = copy_array(o.points, allocated);
    result.pointmarkerlist = copy_array(o.point_markers, allocated);
    result.numberofpoints = static_cast<int>(o.points.size() / 2);
    result.trianglelist = copy_array(o.triangles, allocated);
    result.numberofcorners = o.corners;
    // The list holds 3 or 6 entries per triangle, so 60 entries with 6 corners make 10 triangles.
    result.numberoftriangles = static_cast<int>(o.triangles.size()) / o.corners;
    if (s.attributes) {
        result.triangleattributelist = copy_array(o.attributes, allocated);
        result.numberoftriangleattributes = 1;
    }
    if (s.neighbours)
        result.neighborlist = copy_array(o.neighbours, allocated);
    result.segmentlist = copy_array(o.segments, allocated);
    result.segmentmarkerlist = copy_array(o.segment_markers, allocated);
    result.numberofsegments = static_cast<int>(o.segment_markers.size());
    if (s.edges) {
        result.edgelist = copy_array(o.edges, allocated);
        result.edgemarkerlist = copy_array(o.edge_markers, allocated);
        result.numberofedges = static_cast<int>(o.edge_markers.size());
    }
    out = result;
}

} // namespace

namespace ZarvoTriangle
{

std::string describe(const TriangulateReport& report)
{
    char text[200];
    // Without a requested angle the bound means nothing, so only the measured angle is printed.
    if (report.requested_angle > 0.0)
        std::snprintf(text, sizeof text,
                      "Minimum angle %.2f degrees; refined to the bound of %.2f degrees "
                      "(%.2f requested)",
                      report.min_angle, report.angle_bound, report.requested_angle);
    else
        std::snprintf(text, sizeof text, "Minimum angle %.2f degrees; no angle bound requested",
                      report.min_angle);
    return text;
}

// Every non-null pointer in the structure must come from malloc and be owned by it alone. An input
// whose lists live in vectors or are shared with another structure must not be passed.
void release(triangulateio& io)
{
    std::free(io.pointlist);
    std::free(io.pointattributelist);
    std::free(io.pointmarkerlist);
    std::free(io.trianglelist);
    std::free(io.triangleattributelist);
    std::free(io.trianglearealist);
    std::free(io.neighborlist);
    std::free(io.segmentlist);
    std::free(io.segmentmarkerlist);
    std::free(io.holelist);
    std::free(io.regionlist);
    std::free(io.edgelist);
    std::free(io.edgemarkerlist);
    std::free(io.normlist);
    // Drops the freed pointers, so the structure no longer refers to released memory.
    io = triangulateio();
}

} // namespace ZarvoTriangle

// Forwards with a null report, which means that no report is wanted.
void triangulate(const char* switches, triangulateio* in, triangulateio* out, triangulateio* vorout)
{
    triangulate(switches, in, out, vorout, nullptr);
}

void triangulate(const char* switches, triangulateio* in, triangulateio* out, triangulateio* vorout,
                 ZarvoTriangle::TriangulateReport* report)
{
    // Uses the default limits, so the cap on mesh points applies to callers that do not set one.
    triangulate(switches, in, out, vorout, report, ZarvoTriangle::TriangulateLimits());
}

// The fourth parameter is unnamed and unused, so nothing is written to the Voronoi structure.
// `out` and the report are filled in only after meshing has succeeded.
void triangulate(const char* switches, triangulateio* in, triangulateio* out, triangulateio*,
                 ZarvoTriangle::TriangulateReport* report,
                 const ZarvoTriangle::TriangulateLimits& limits)
{
    if (!switches || !in || !out)
        throw TriangulateError("triangulate needs a switch string, an input and an output");
    const Switches s = ZarvoTriangle::parse_switches(switches);
    // Kept outside the try block together with the switches: the Mesher holds references to both,
    // and errors raised while reading reach the caller as they are.
    const Input input = read_input(*in, s);
    Output output;
    try {
        Mesher mesher(input, s, limits);
        output = mesher.run();
    } catch (const TriangulateError&) {
        // Caught first so that the message is passed on without the prefix added below.
        throw;
    } catch (const std::bad_alloc&) {
        // Must come before the std::exception handler, which would otherwise catch it too.
        throw TriangulateError("Triangulation failed: out of memory");
    } catch (const std::exception& e) {
        throw TriangulateError(std::string("Triangulation failed: ") + e.what());
    }
    // Runs outside the try block, so running out of memory here surfaces as std::bad_alloc and not
    // as a TriangulateError.
    write_output(output, s, *out);
    if (report)
        *report = output.report;
}
