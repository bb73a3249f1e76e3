#pragma once
// The switch string of the triangulator, read into flags.

#include <string>

namespace ZarvoTriangle
{

/// What a switch string asks for.
struct Switches {
    bool pslg = false;                 ///< "p": segments, holes and regions are read
    bool quality = false;              ///< "q": a minimum angle
    double min_angle = 20.0;           ///< the angle of "q<angle>", degrees
    bool region_areas = false;         ///< "a" without a number: area constraints of the regions
    double max_area = 0.0;             ///< "a<area>": one bound for every triangle; 0 = none
    bool attributes = false;           ///< "A"
    bool edges = false;                ///< "e"
    bool neighbours = false;           ///< "n"
    bool zero_based = false;           ///< "z"
    bool second_order = false;         ///< "o2"
    bool quiet = false;                ///< "Q"
    bool no_iteration_numbers = false; ///< "I"
    bool no_poly_output = false;       ///< "P"
    bool verbose = false;              ///< "V"

    /// The first index of point, triangle and edge numbers.
    int first_number() const { return zero_based ? 0 : 1; }
};

/// Reads a switch string such as "pq31.0eAazInQo2"; a leading "-" of a word is skipped, so
/// "-p -q31.0" reads as well.
/// @throws TriangulateError naming an unsupported switch or a malformed number.
Switches parse_switches(const std::string& text);

} // namespace ZarvoTriangle
