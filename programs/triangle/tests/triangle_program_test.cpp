/*
 * Checks the mesh program from outside, through the files it reads and writes. ExchangeFolder
 * supplies a temporary directory and runs the program in a child process, and data_lines splits an
 * output file into fields for comparison. One test meshes a square both through files and by a
 * direct library call and expects identical results; another meshes a ring with other switches and
 * checks numbering, file names and total area. The table of bad runs expects status 1, a telling
 * message and no mesh files.
 */
#include "triangulate.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The program runs as the application runs it: a child process with exchange files, its output
// read back the way the application's reader splits it.

namespace
{

// A status of -1 stands for a child that did not exit by itself, such as one ended by a signal,
// and so never equals the program's own 0 or 1.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    // With a missing or empty file nothing is inserted, which only sets the stream's fail bit, and
    // the function returns an empty string.
    text << in.rdbuf();
    return text.str();
}

/// A folder of its own for each test's exchange files, removed with everything in it.
class ExchangeFolder
{
public:
    ExchangeFolder()
    {
        std::string pattern = ::testing::TempDir() + "triangle_XXXXXX";
        // mkdtemp writes the final name over the X characters of the pattern, and the result is
        // then copied into the member.
        folder = mkdtemp(pattern.data());
    }
    ~ExchangeFolder() { std::filesystem::remove_all(folder); }
    // A copy would share the directory, and the first destructor to run would delete it under the
    // other object.
    ExchangeFolder(const ExchangeFolder&) = delete;
    ExchangeFolder& operator=(const ExchangeFolder&) = delete;

    std::string path(const std::string& file) const { return folder + "/" + file; }
    bool exists(const std::string& file) const { return std::filesystem::exists(path(file)); }

    void write(const std::string& file, const std::string& text) const
    {
        // The temporary stream is closed at the end of this statement, so the whole text is in the
        // file before the program starts.
        std::ofstream(path(file), std::ios::binary) << text;
    }

    /// Runs the program with the arguments; standard output and error go to files here.
    Outcome run(const std::vector<std::string>& arguments) const
    {
        // These names share no base name with the meshes in the tests, so the captured output
        // cannot collide with a file that the program writes.
        const std::string out = path("triangle.out"), err = path("triangle.err");
        const pid_t child = fork();
        if (child == 0) {
            const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // Descriptors survive execv, so the redirection done here holds for the program that
            // replaces the child.
            dup2(out_fd, STDOUT_FILENO);
            dup2(err_fd, STDERR_FILENO);
            std::vector<char*> argv{const_cast<char*>(TRIANGLE_PATH)};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            // The null pointer marks the end of the arguments for execv.
            argv.push_back(nullptr);
            execv(TRIANGLE_PATH, argv.data());
            // Runs only when execv fails. It leaves without the exit handlers and buffered output
            // inherited from the test process, and the status 127 matches no expected result.
            _exit(127);
        }
        int status = 0;
        // The output files are complete only once the child has ended, so the wait comes before
        // reading them.
        waitpid(child, &status, 0);
        Outcome outcome;
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = read_file(out);
        outcome.err = read_file(err);
        return outcome;
    }

private:
    std::string folder;
};

/// The data lines of an output file, split at runs of white space; the header's first field
/// says how many lines there are.
std::vector<std::vector<std::string>> data_lines(const std::string& path)
{
    std::istringstream text(read_file(path));
    std::string line;
    std::vector<std::vector<std::string>> lines;
    // A missing or empty file gives no lines; the callers notice through their checks of the size.
    if (!std::getline(text, line))
        return lines;
    // stoi stops at the first character after the number, so a header "8 2 0 0" gives 8.
    const int count = std::stoi(line);
    // The count is tested before the next getline, so text after the last data line is never taken
    // for data.
    while (static_cast<int>(lines.size()) < count && std::getline(text, line)) {
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string w; words >> w;)
            fields.push_back(w);
        lines.push_back(fields);
    }
    // Reports a file that ends too early, but still returns the lines it found, so callers must
    // check the size before they index.
    EXPECT_EQ(static_cast<int>(lines.size()), count) << path;
    return lines;
}

/// The unit square with one region of area constraint 0.01, as the application writes it.
const char* const square_poly = "4 2 0 1\n"
                                "0  0.0000000000  0.0000000000  0\n"
                                "1  1.0000000000  0.0000000000  0\n"
                                "2  1.0000000000  1.0000000000  0\n"
                                "3  0.0000000000  1.0000000000  0\n"
                                "4 1\n"
                                "0  0  1  1\n"
                                "1  1  2  2\n"
                                "2  2  3  3\n"
                                "3  3  0  4\n"
                                "0\n"
                                "1 1\n"
                                "0  0.5000000000  0.5000000000  1  0.01\n";

// The switches are passed one per word; the program joins them into one string. The base name of
// the input has to be appended by the test.
const std::vector<std::string> application_arguments = {"-p", "-P", "-q31.0", "-e", "-A", "-a",
                                                        "-z", "-Q", "-I",     "-n", "-o2"};

TEST(TriangleProgram, ReproducesTheLibraryMeshThroughFiles)
{
    ExchangeFolder folder;
    folder.write("temp.poly", square_poly);
    std::vector<std::string> arguments = application_arguments;
    arguments.push_back(folder.path("temp"));
    const Outcome outcome = folder.run(arguments);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    // The quality line is printed even with -Q, which silences only the counts.
    EXPECT_NE(outcome.out.find("Minimum angle"), std::string::npos) << outcome.out;
    EXPECT_FALSE(folder.exists("temp.1.poly"));

    // The same graph through the library.
    std::vector<double> points = {0, 0, 1, 0, 1, 1, 0, 1};
    // Segment ends are indices from 0, in step with the z switch, and each region takes four
    // numbers: x, y, attribute and area bound. The structure only points into these vectors, so
    // they must outlive the call.
    std::vector<int> segments = {0, 1, 1, 2, 2, 3, 3, 0};
    std::vector<int> markers = {1, 2, 3, 4};
    std::vector<double> regions = {0.5, 0.5, 1, 0.01};
    triangulateio in;
    in.pointlist = points.data();
    in.numberofpoints = 4;
    in.segmentlist = segments.data();
    in.segmentmarkerlist = markers.data();
    in.numberofsegments = 4;
    in.regionlist = regions.data();
    in.numberofregions = 1;
    triangulateio out;
    // The same switches as in the file run except P, which concerns the writing of a file and has
    // no part in a direct call.
    triangulate("pq31.0eAazInQo2", &in, &out, nullptr);

    const auto nodes = data_lines(folder.path("temp.node"));
    ASSERT_EQ(static_cast<int>(nodes.size()), out.numberofpoints);
    for (int i = 0; i < out.numberofpoints; ++i) {
        // The comparison is exact, so the program must write enough digits for a double to come
        // back unchanged from its text.
        EXPECT_EQ(std::stod(nodes[i].at(1)), out.pointlist[2 * i]) << "node " << i;
        EXPECT_EQ(std::stod(nodes[i].at(2)), out.pointlist[2 * i + 1]) << "node " << i;
    }
    const auto edges = data_lines(folder.path("temp.edge"));
    ASSERT_EQ(static_cast<int>(edges.size()), out.numberofedges);
    for (int e = 0; e < out.numberofedges; ++e) {
        // An edge line holds its number, two end nodes and a marker.
        ASSERT_EQ(edges[e].size(), 4u);
        EXPECT_EQ(std::stoi(edges[e][1]), out.edgelist[2 * e]);
        EXPECT_EQ(std::stoi(edges[e][2]), out.edgelist[2 * e + 1]);
        EXPECT_EQ(std::stoi(edges[e][3]), out.edgemarkerlist[e]);
    }
    const auto elements = data_lines(folder.path("temp.ele"));
    const auto neighbours = data_lines(folder.path("temp.neigh"));
    ASSERT_EQ(static_cast<int>(elements.size()), out.numberoftriangles);
    ASSERT_EQ(static_cast<int>(neighbours.size()), out.numberoftriangles);
    for (int t = 0; t < out.numberoftriangles; ++t) {
        // The o2 switch gives six nodes per triangle, so with the leading number and the region's
        // attribute a line has 1 + 6 + 1 = 8 fields. In the library's array, node k of triangle t
        // is at 6t + k, for example 15 for t = 2 and k = 3.
        ASSERT_EQ(elements[t].size(), 8u) << "six nodes and the attribute";
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(std::stoi(elements[t][1 + k]), out.trianglelist[6 * t + k]);
        EXPECT_EQ(elements[t][7], "1");
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(std::stoi(neighbours[t].at(1 + k)), out.neighborlist[3 * t + k]);
    }
    // Only the output arrays are released; those of the input belong to the vectors above.
    ZarvoTriangle::release(out);
}

TEST(TriangleProgram, NumbersFromOneAndNamesTheFirstIteration)
{
    // A square with a square hole, numbered from 1, comments and blank lines between blocks,
    // points without markers.
    ExchangeFolder folder;
    folder.write("ring.poly", "# outer and inner square\n"
                              "8 2 0 0\n"
                              "1 0 0\n2 3 0\n3 3 3\n4 0 3\n"
                              "5 1 1\n6 2 1\n7 2 2\n8 1 2\n"
                              "\n"
                              "8 1\n"
                              "1 1 2 1\n2 2 3 1\n3 3 4 1\n4 4 1 1\n"
                              "5 5 6 2\n6 6 7 2\n7 7 8 2\n8 8 5 2   # last side of the hole\n"
                              "1\n"
                              "1 1.5 1.5\n");
    const Outcome outcome = folder.run({"-pq", "-e", "-n", folder.path("ring.poly")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("Mesh triangles:"), std::string::npos);
    for (const char* file :
         {"ring.1.node", "ring.1.ele", "ring.1.edge", "ring.1.neigh", "ring.1.poly"})
        EXPECT_TRUE(folder.exists(file)) << file;

    const auto nodes = data_lines(folder.path("ring.1.node"));
    const auto elements = data_lines(folder.path("ring.1.ele"));
    ASSERT_FALSE(elements.empty());
    double area = 0.0;
    for (std::size_t t = 0; t < elements.size(); ++t) {
        // One number and three corners: neither o2 nor A was given.
        ASSERT_EQ(elements[t].size(), 4u) << "three corners, no attribute";
        EXPECT_EQ(std::stoi(elements[t][0]), static_cast<int>(t) + 1);
        double x[3], y[3];
        for (int k = 0; k < 3; ++k) {
            const int node = std::stoi(elements[t][1 + k]);
            // The node number is checked before it is used, reduced by one, as an index into the
            // lines read.
            ASSERT_GE(node, 1);
            ASSERT_LE(node, static_cast<int>(nodes.size()));
            x[k] = std::stod(nodes[node - 1][1]);
            y[k] = std::stod(nodes[node - 1][2]);
        }
        // Half the cross product of two sides is the signed area: corners (0,0), (3,0), (1,1) give
        // 0.5 * (3 * 1 - 1 * 0) = 1.5. Clockwise triangles would count as negative and spoil the
        // sum.
        area += 0.5 * ((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]));
    }
    // The outer square has area 9 and the hole 1, which leaves 8; a hole filled by mistake would
    // give 9.
    EXPECT_NEAR(area, 8.0, 1e-12);
}

struct BadRun {
    const char* name;
    std::vector<std::string> arguments; ///< "@" stands for the folder's "bad" base name
    const char* poly;                   ///< content of bad.poly; null = no file
    const char* message;
};

/// Test names show the case's name, not its bytes.
void PrintTo(const BadRun& c, std::ostream* os)
{
    *os << c.name;
}

class TriangleProgramFails : public ::testing::TestWithParam<BadRun>
{
};

TEST_P(TriangleProgramFails, WithStatusOneAndAMessage)
{
    const BadRun& c = GetParam();
    ExchangeFolder folder;
    // A null text leaves the file out, which is how the missing-file case is made.
    if (c.poly)
        folder.write("bad.poly", c.poly);
    // The directory's name is known only at run time, so the table holds a placeholder that is
    // replaced here.
    std::vector<std::string> arguments;
    for (const std::string& a : c.arguments)
        arguments.push_back(a == "@" ? folder.path("bad") : a);
    const Outcome outcome = folder.run(arguments);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    EXPECT_FALSE(folder.exists("bad.node"));
    EXPECT_FALSE(folder.exists("bad.ele"));
}

// Each text breaks one rule. In "NotANumber" the x stands on the third line, counting the header;
// "ShortFile" announces three segments and gives one; "SegmentNotAPoint" refers to point 3 where
// the points are 0 to 2. In "CrossingSegmentsFarOut" the segments from (0, 0) to (1, 2147483648)
// and from (1, 0) to (0, 2147483648) meet halfway, at x = 0.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriangleProgramFails,
    ::testing::Values(
        BadRun{"NoInputFile", {"-pz"}, nullptr, "no input file"},
        BadRun{"MissingPoly", {"-pzI", "@"}, nullptr, "Could not open"},
        BadRun{"UnsupportedSwitch", {"-pzIY", "@"}, square_poly, "Unsupported switch 'Y'"},
        BadRun{"NotANumber", {"-pzI", "@"}, "3 2 0 0\n0 0 0\n1 1 x\n2 0 1\n", "line 3"},
        BadRun{"ShortFile",
               {"-pzI", "@"},
               "3 2 0 0\n0 0 0\n1 1 0\n2 0 1\n3 0\n0 0 1\n",
               "ends before a segment"},
        BadRun{"SegmentNotAPoint",
               {"-pzI", "@"},
               "3 2 0 0\n0 0 0\n1 1 0\n2 0 1\n3 0\n0 0 1\n1 1 2\n2 2 3\n0\n",
               "segment endpoint 3 is not a point"},
        // Crossing segments far out, and a polygon at 1e150: refused before meshing.
        BadRun{"CrossingSegmentsFarOut",
               {"-pzI", "@"},
               "4 2 0 0\n0 0 0\n1 1 2147483648\n2 1 0\n3 0 2147483648\n"
               "3 0\n0 0 1\n1 2 3\n2 0 2\n0\n",
               "Segments cross or overlap"},
        BadRun{"FarOutPolygon",
               {"-pzI", "@"},
               "3 2 0 0\n0 1e150 1e150\n1 2e150 1e150\n2 2e150 2e150\n"
               "3 0\n0 0 1\n1 1 2\n2 2 0\n0\n",
               "beyond the bound"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
