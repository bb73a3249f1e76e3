#pragma once
// The exchange files of the `triangle` program: a planar straight-line graph in (".poly", with
// its points in ".node" when the ".poly" lists none), the mesh out (".node", ".ele", ".edge",
// ".neigh", and ".poly" unless switch "P" is given).

#include "switches.h"
#include "triangulateio.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace ZarvoTriangle
{

/// A file that cannot be read or written, or a line that does not read as the format says.
/// `what()` names the file and, for a bad line, its number.
class FileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The content of a ".poly" or ".node" file, with indices in the numbering the switches ask for.
struct PolyData {
    std::vector<double> points; ///< x, y per point
    std::vector<int> point_markers;
    std::vector<int> segments; ///< two point indices per segment
    std::vector<int> segment_markers;
    std::vector<double> holes;   ///< x, y per hole
    std::vector<double> regions; ///< x, y, attribute, area constraint per region

    /// An input structure whose arrays point into this object (not to be released).
    triangulateio as_input();
};

/// Reads "<base>.poly"; the points come from "<base>.node" when its point count is 0. The first
/// point's number sets the file's numbering (0 or 1); indices are given back counting from
/// `first_number`. Point attributes are skipped.
/// @throws FileError
PolyData read_poly(const std::string& base, int first_number);

/// Reads the points of "<base>.node".
/// @throws FileError
PolyData read_node(const std::string& base);

/// Writes the files of a mesh as `out` holds it, named "<output base>.node", ".ele", and ".edge"
/// (switch "e"), ".neigh" (switch "n"), ".poly" (switch "p" without "P", holes and regions from
/// `input`). Numbers are written so that they read back as the same doubles.
/// @throws FileError
void write_mesh(const std::string& output_base, const triangulateio& out, const Switches& s,
                const PolyData& input);

} // namespace ZarvoTriangle
