#pragma once
// A quality triangulator with the interface of a classic C mesher, built on CGAL's constrained
// Delaunay triangulation and Delaunay refinement.

#include "triangulateio.h"

#include <cstddef>
#include <stdexcept>
#include <string>

namespace ZarvoTriangle
{

/// A failure of `triangulate`: an unsupported or malformed switch, input that describes no
/// triangulation, or a failure inside the geometry library. `what()` says which.
class TriangulateError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// How close a run came to the requested quality.
struct TriangulateReport {
    /// The minimum angle that the switch "q" asked for, in degrees; 0 without "q".
    double requested_angle = 0.0;
    /// The angle bound that refinement completed with, in degrees: the requested one, or the
    /// guaranteed 20.7 degrees when refinement towards the requested one did not settle.
    double angle_bound = 0.0;
    /// The smallest angle of the output triangles, in degrees. It is below `angle_bound` only
    /// next to input angles that are themselves smaller than the bound.
    double min_angle = 0.0;
    /// Points inserted by refinement (not counting second-order nodes).
    int steiner_points = 0;
};

/// The angle (degrees) that Delaunay refinement always reaches: sin^2 of it is 1/8.
constexpr double guaranteed_min_angle = 20.70481105463543;

/// The largest coordinate magnitude taken. The exact predicates evaluate polynomials of degree
/// up to six in coordinate differences (the quality of a triangle), which must stay finite in
/// double precision for the exact fall-back to start: (2e30)^6 is far below the largest double,
/// (2e150)^4 is not. In metres the bound is no restriction.
constexpr double max_coordinate = 1e30;

/// The most points a mesh may have, input and inserted ones together (some 300 bytes each in the
/// triangulation and its output: 2 million points stay below a gigabyte). Refinement that needs
/// more (a sliver of width 1e-14 asks for ever more points) is stopped and refused; the bound
/// also bounds its time.
constexpr std::size_t default_max_points = 2000000;

/// Bounds of one run.
struct TriangulateLimits {
    std::size_t max_points = default_max_points;
};

/// A readable line about the quality reached, for a log: requested angle, bound, minimum angle.
std::string describe(const TriangulateReport& report);

/// Releases every array of `io` with `free` and resets it to an empty structure.
void release(triangulateio& io);

} // namespace ZarvoTriangle

/// Triangulates `in` as the switches ask and fills `out`.
///
/// Switches: "p" planar straight-line graph (segments, holes, regions), "q" or "q<angle>" minimum
/// angle (20 without a number), "a" area constraints of the regions, "a<area>" one area bound,
/// "A" regional attributes, "e" edges, "n" neighbours, "z" numbering from 0, "o2" six-node
/// triangles, "Q", "I", "P" and "V" accepted without effect on the result. Any other switch is
/// refused.
///
/// Coordinates must be finite and within +-max_coordinate, and segments may meet only at their
/// end points (crossing or overlapping segments are refused); a mesh that would exceed
/// default_max_points points is refused.
///
/// Every output array is allocated here with `malloc`, whatever `out` held before; the caller
/// releases them with `free`. `out`'s hole and region lists are set to null. `vorout` is not
/// used. On failure nothing is allocated and `out` is left unchanged.
/// @throws ZarvoTriangle::TriangulateError with the reason.
void triangulate(const char* switches, triangulateio* in, triangulateio* out,
                 triangulateio* vorout);

/// As above, and tells how close the mesh came to the requested quality.
void triangulate(const char* switches, triangulateio* in, triangulateio* out, triangulateio* vorout,
                 ZarvoTriangle::TriangulateReport* report);

/// As above, within other bounds than the default ones.
void triangulate(const char* switches, triangulateio* in, triangulateio* out, triangulateio* vorout,
                 ZarvoTriangle::TriangulateReport* report,
                 const ZarvoTriangle::TriangulateLimits& limits);
