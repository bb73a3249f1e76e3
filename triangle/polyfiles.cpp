/*
 * Reads planar straight-line graphs and writes meshes as plain text tables. Reading goes through
 * one word buffer: next() loads a line, then integer() and real() convert words of that line by
 * position, so a row must be fetched before its numbers are taken. Points come first, then
 * segments, holes and optional regions, and segment endpoints are shifted from the file's
 * numbering to the caller's as they are stored. Writing builds each row as text and hands it to a
 * small wrapper that turns failures of the C stream into FileError.
 */
#include "polyfiles.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace ZarvoTriangle
{

namespace
{

/// The lines of a file with comments ("#" to the end of the line) and blank lines dropped, split
/// into words; each keeps its line number for messages.
class WordFile
{
public:
    explicit WordFile(const std::string& path) : m_path(path), m_in(path)
    {
        if (!m_in)
            throw FileError("Could not open " + path + ": " + std::strerror(errno));
    }

    /// The next line with at least `min_words` words.
    /// @throws FileError at the end of the file or on a shorter line.
    const std::vector<std::string>& next(std::size_t min_words, const char* what)
    {
        std::string line;
        while (std::getline(m_in, line)) {
            ++m_line;
            const std::size_t hash = line.find('#');
            if (hash != std::string::npos)
                line.erase(hash);
            std::istringstream words(line);
            m_words.clear();
            for (std::string w; words >> w;)
                m_words.push_back(w);
            // A line that held only a comment or spaces still counts in m_line, so the numbers in
            // messages match what an editor shows.
            if (m_words.empty())
                continue;
            if (m_words.size() < min_words)
                fail(std::string("too few numbers for ") + what);
            // The reference is to the buffer that the following call to next() refills, so callers
            // must use its size and words before they read on.
            return m_words;
        }
        throw FileError(m_path + " ends before " + what);
    }

    /// True when only comments and blank lines are left.
    bool at_end()
    {
        // Peeks by reading one more line, then puts back the stream position and the line number.
        // m_words is not put back: after a false result it holds the peeked line until next() is
        // called again.
        std::streampos where = m_in.tellg();
        const int line = m_line;
        try {
            next(1, "");
        } catch (const FileError&) {
            // With a minimum of one word the short-line error cannot arise, because blank lines
            // are skipped first; the exception here means that the lines have run out.
            return true;
        }
        // Reading a last line that has no newline leaves the end-of-file flag set, so the flags
        // are reset before seeking back.
        m_in.clear();
        m_in.seekg(where);
        m_line = line;
        return false;
    }

    // Converts word i of the current line. i must be below the number of words, which callers
    // ensure through the minimum passed to next() or a look at the size.
    double real(std::size_t i, const char* what)
    {
        char* stop = nullptr;
        const double v = std::strtod(m_words[i].c_str(), &stop);
        // The whole word must be used up, so "1.5x" is refused; the finite test also refuses
        // "nan", "inf" and values too large for a double.
        if (*stop != '\0' || !std::isfinite(v))
            fail(std::string("\"") + m_words[i] + "\" is not a number (" + what + ")");
        return v;
    }

    // Tries a plain decimal first and falls back to real() for the rest: "1.0" gives 1 and "1e3"
    // gives 1000, while "1.5" fails the floor test and "abc" fails inside real(). Accepted values
    // run from -2147483647 to 2147483647.
    int integer(std::size_t i, const char* what)
    {
        char* stop = nullptr;
        // strtol() sets errno on overflow but does not clear it on success, so a value left by an
        // earlier call would look like a range error.
        errno = 0;
        const long v = std::strtol(m_words[i].c_str(), &stop, 10);
        if (*stop != '\0' || errno != 0 || v < -2147483647L || v > 2147483647L) {
            // Attributes and markers are sometimes written as reals ("1.0").
            const double d = real(i, what);
            if (d != std::floor(d) || std::abs(d) > 2147483647.0)
                fail(std::string("\"") + m_words[i] + "\" is not an integer (" + what + ")");
            return static_cast<int>(d);
        }
        return static_cast<int>(v);
    }

    [[noreturn]] void fail(const std::string& message) const
    {
        throw FileError(m_path + ", line " + std::to_string(m_line) + ": " + message);
    }

private:
    std::string m_path;
    std::ifstream m_in;
    int m_line = 0;
    std::vector<std::string> m_words;
};

/// Reads the point block (header already read) of a ".node" or ".poly" file. Returns the file's
/// first number (0 or 1).
int read_points(WordFile& file, int count, int attributes, int markers, PolyData& data)
{
    // Stays 0 when the block has no points.
    int file_first = 0;
    for (int i = 0; i < count; ++i) {
        // A row is number, x, y, attributes, marker. With two attributes and one marker that makes
        // 6 words, the marker being word 5. Attributes count toward the minimum, but their words
        // are not converted.
        file.next(3 + attributes + markers, "a point");
        const int index = file.integer(0, "point number");
        if (i == 0) {
            if (index != 0 && index != 1)
                file.fail("the first point must be numbered 0 or 1");
            file_first = index;
        }
        data.points.push_back(file.real(1, "x"));
        data.points.push_back(file.real(2, "y"));
        data.point_markers.push_back(markers > 0 ? file.integer(3 + attributes, "marker") : 0);
    }
    return file_first;
}

// The header line of a point block, with the values that hold for numbers it leaves out.
struct PointHeader {
    int count = 0;
    int attributes = 0;
    int markers = 0;
};

// Only the point count is required: a header of just "5" means five points in two dimensions
// without attributes or markers. Negative counts are refused here because read_points() adds the
// counts up to find word positions.
PointHeader point_header(WordFile& file)
{
    const auto& w = file.next(1, "the point count");
    PointHeader h;
    h.count = file.integer(0, "point count");
    const int dimension = w.size() > 1 ? file.integer(1, "dimension") : 2;
    h.attributes = w.size() > 2 ? file.integer(2, "attribute count") : 0;
    h.markers = w.size() > 3 ? file.integer(3, "marker count") : 0;
    if (h.count < 0)
        file.fail("negative point count");
    if (dimension != 2)
        file.fail("the dimension must be 2");
    if (h.attributes < 0 || h.markers < 0 || h.markers > 1)
        file.fail("the attribute count must not be negative and the marker count 0 or 1");
    return h;
}

// Returns the first point number of the ".node" file, which read_poly() needs to shift its segment
// endpoints.
int read_node_file(const std::string& path, PolyData& data)
{
    WordFile file(path);
    const PointHeader h = point_header(file);
    return read_points(file, h.count, h.attributes, h.markers, data);
}

/// printf-style text of a double that reads back as the same double.
std::string exact(double v)
{
    // Seventeen significant digits identify any double, so 0.1 is written as 0.10000000000000001.
    // The longest such text, with sign and three-digit exponent, has 24 characters and fits.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// Owns a C stream opened for writing. Callers finish with close(), which reports errors; the
// destructor covers the path where an exception leaves the block early, and closes without a
// report.
class OutFile
{
public:
    explicit OutFile(const std::string& path) : m_path(path), m_file(std::fopen(path.c_str(), "w"))
    {
        if (!m_file)
            throw FileError("Could not write " + path + ": " + std::strerror(errno));
    }
    ~OutFile()
    {
        if (m_file)
            std::fclose(m_file);
    }
    OutFile(const OutFile&) = delete;
    OutFile& operator=(const OutFile&) = delete;

    void line(const std::string& text)
    {
        if (std::fputs(text.c_str(), m_file) < 0 || std::fputc('\n', m_file) == EOF)
            throw FileError("Could not write " + m_path + ": " + std::strerror(errno));
    }

    void close()
    {
        // Buffered text may reach the disk only here, so a full disk can first show in this
        // result. The pointer is cleared before the throw because fclose() ends the stream even
        // when it fails, and the destructor must not close it again.
        const int result = std::fclose(m_file);
        m_file = nullptr;
        if (result != 0)
            throw FileError("Could not write " + m_path + ": " + std::strerror(errno));
    }

private:
    std::string m_path;
    std::FILE* m_file;
};

std::string join(std::initializer_list<std::string> words)
{
    std::string text;
    for (const std::string& w : words) {
        if (!text.empty())
            text += "  ";
        text += w;
    }
    return text;
}

std::string str(int v)
{
    return std::to_string(v);
}

} // namespace

triangulateio PolyData::as_input()
{
    triangulateio in;
    // The arrays are borrowed: adding to a vector afterwards may move its storage and leave these
    // pointers dangling.
    in.pointlist = points.data();
    in.pointmarkerlist = point_markers.data();
    in.numberofpoints = static_cast<int>(points.size() / 2);
    in.segmentlist = segments.empty() ? nullptr : segments.data();
    in.segmentmarkerlist = segment_markers.empty() ? nullptr : segment_markers.data();
    // The count comes from the markers, so segment_markers must hold one entry for each index pair
    // in segments, as read_poly() ensures.
    in.numberofsegments = static_cast<int>(segment_markers.size());
    in.holelist = holes.empty() ? nullptr : holes.data();
    in.numberofholes = static_cast<int>(holes.size() / 2);
    in.regionlist = regions.empty() ? nullptr : regions.data();
    in.numberofregions = static_cast<int>(regions.size() / 4);
    return in;
}

PolyData read_node(const std::string& base)
{
    PolyData data;
    read_node_file(base + ".node", data);
    return data;
}

PolyData read_poly(const std::string& base, int first_number)
{
    PolyData data;
    const std::string path = base + ".poly";
    WordFile file(path);
    const PointHeader h = point_header(file);
    // When the points come from the ".node" file, that file's first number also sets how the
    // endpoints below are read.
    const int file_first = h.count > 0 ? read_points(file, h.count, h.attributes, h.markers, data)
                                       : read_node_file(base + ".node", data);
    // point_markers gets one entry per point in both branches, so it gives the count whatever the
    // source.
    const int n_points = static_cast<int>(data.point_markers.size());

    // Loads the line and looks at its optional second word; the statement after this one still
    // reads word 0 of the same line.
    const bool markers =
        file.next(1, "the segment count").size() > 1 && file.integer(1, "segment marker count") > 0;
    const int segments = file.integer(0, "segment count");
    if (segments < 0)
        file.fail("negative segment count");
    for (int i = 0; i < segments; ++i) {
        file.next(markers ? 4 : 3, "a segment");
        for (std::size_t k = 1; k <= 2; ++k) {
            // In a file numbered from 1, endpoint 3 becomes 2 for the range test. It is stored as
            // 2 when first_number is 0 and as 3 when it is 1. The message adds file_first back to
            // show the number as written.
            const int end = file.integer(k, "segment endpoint") - file_first;
            if (end < 0 || end >= n_points)
                file.fail("segment endpoint " + str(end + file_first) + " is not a point");
            data.segments.push_back(end + first_number);
        }
        // Without a marker column a segment gets marker 1, whereas a point gets 0.
        data.segment_markers.push_back(markers ? file.integer(3, "segment marker") : 1);
    }

    file.next(1, "the hole count");
    const int holes = file.integer(0, "hole count");
    if (holes < 0)
        file.fail("negative hole count");
    for (int i = 0; i < holes; ++i) {
        file.next(3, "a hole");
        data.holes.push_back(file.real(1, "hole x"));
        data.holes.push_back(file.real(2, "hole y"));
    }

    // The region block may be missing altogether, while the hole count is required even when it is
    // 0.
    if (file.at_end())
        return data;
    file.next(1, "the region count");
    const int regions = file.integer(0, "region count");
    if (regions < 0)
        file.fail("negative region count");
    for (int i = 0; i < regions; ++i) {
        const auto& w = file.next(4, "a region");
        data.regions.push_back(file.real(1, "region x"));
        data.regions.push_back(file.real(2, "region y"));
        data.regions.push_back(file.real(3, "region attribute"));
        // A missing area is stored as -1.0, so that each region keeps its four values and the
        // count of size / 4 holds.
        data.regions.push_back(w.size() > 4 ? file.real(4, "region area") : -1.0);
    }
    return data;
}

void write_mesh(const std::string& output_base, const triangulateio& out, const Switches& s,
                const PolyData& input)
{
    // Used to number rows only. The indices inside the triangle, edge, neighbour and segment lists
    // are written as they stand, so `out` must already use the numbering of `s`.
    const int first = s.first_number();
    {
        OutFile node(output_base + ".node");
        node.line(str(out.numberofpoints) + " 2 0 1");
        for (int i = 0; i < out.numberofpoints; ++i)
            node.line(
                join({str(i + first), exact(out.pointlist[2 * i]), exact(out.pointlist[2 * i + 1]),
                      str(out.pointmarkerlist ? out.pointmarkerlist[i] : 0)}));
        node.close();
    }
    {
        OutFile ele(output_base + ".ele");
        const int attributes = out.triangleattributelist ? out.numberoftriangleattributes : 0;
        ele.line(str(out.numberoftriangles) + " " + str(out.numberofcorners) + " " +
                 str(attributes));
        for (int t = 0; t < out.numberoftriangles; ++t) {
            std::string text = str(t + first);
            for (int k = 0; k < out.numberofcorners; ++k)
                text += "  " + str(out.trianglelist[t * out.numberofcorners + k]);
            for (int k = 0; k < attributes; ++k)
                text += "  " + exact(out.triangleattributelist[t * attributes + k]);
            ele.line(text);
        }
        ele.close();
    }
    // The edge arrays must be present when this switch is set, so `s` has to hold the switches
    // `out` was made with. The same goes for the neighbours below.
    if (s.edges) {
        OutFile edge(output_base + ".edge");
        edge.line(str(out.numberofedges) + " 1");
        for (int e = 0; e < out.numberofedges; ++e)
            edge.line(join({str(e + first), str(out.edgelist[2 * e]), str(out.edgelist[2 * e + 1]),
                            str(out.edgemarkerlist[e])}));
        edge.close();
    }
    if (s.neighbours) {
        OutFile neigh(output_base + ".neigh");
        neigh.line(str(out.numberoftriangles) + " 3");
        for (int t = 0; t < out.numberoftriangles; ++t)
            neigh.line(join({str(t + first), str(out.neighborlist[3 * t]),
                             str(out.neighborlist[3 * t + 1]), str(out.neighborlist[3 * t + 2])}));
        neigh.close();
    }
    if (s.pslg && !s.no_poly_output) {
        OutFile poly(output_base + ".poly");
        // A point count of 0 makes read_poly() take the points from the ".node" file written above
        // under the same base name.
        poly.line("0 2 0 1");
        poly.line(str(out.numberofsegments) + " 1");
        for (int i = 0; i < out.numberofsegments; ++i)
            poly.line(join({str(i + first), str(out.segmentlist[2 * i]),
                            str(out.segmentlist[2 * i + 1]), str(out.segmentmarkerlist[i])}));
        poly.line(str(static_cast<int>(input.holes.size() / 2)));
        for (std::size_t i = 0; i < input.holes.size() / 2; ++i)
            poly.line(join({str(static_cast<int>(i) + first), exact(input.holes[2 * i]),
                            exact(input.holes[2 * i + 1])}));
        poly.line(str(static_cast<int>(input.regions.size() / 4)));
        for (std::size_t i = 0; i < input.regions.size() / 4; ++i)
            poly.line(join({str(static_cast<int>(i) + first), exact(input.regions[4 * i]),
                            exact(input.regions[4 * i + 1]), exact(input.regions[4 * i + 2]),
                            exact(input.regions[4 * i + 3])}));
        poly.close();
    }
}

} // namespace ZarvoTriangle
