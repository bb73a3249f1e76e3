// Quality meshing of a square with a polygonal hole to about a million triangles: our
// triangulator in the process beside the Gmsh program on the same geometry. The counters give
// the time per triangle of each.

#include "triangulate.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX has the program declare this itself; run_program() passes it on so that the child gets the
// same environment, PATH included.
extern char** environ;

namespace
{

// The unit square with a hole: a regular polygon of `hole_sides` sides, radius 0.25, centred.
constexpr int hole_sides = 64;
constexpr double hole_radius = 0.25;

// A regular polygon of n sides and radius r has the area n/2 r^2 sin(2 pi/n). Here that is 2 *
// sin(2 pi/64) = 0.1960, which leaves 0.8040 of the square. Both benchmarks derive their element
// size from it.
double domain_area()
{
    return 1.0 - 0.5 * hole_sides * hole_radius * hole_radius * std::sin(2 * M_PI / hole_sides);
}

// Counter-clockwise from (0.75, 0.5). The first corner is not repeated at the end, so the callers
// close the loop with a modulo.
std::vector<std::pair<double, double>> hole_corners()
{
    std::vector<std::pair<double, double>> corners;
    for (int k = 0; k < hole_sides; ++k)
        corners.emplace_back(0.5 + hole_radius * std::cos(2 * M_PI * k / hole_sides),
                             0.5 + hole_radius * std::sin(2 * M_PI * k / hole_sides));
    return corners;
}

/// Time per triangle as a counter: seconds per item, shown with the benchmark's time unit.
benchmark::Counter per_triangle(double triangles)
{
    // The rate flag multiplies the value by the iterations and divides by the time, and the invert
    // flag turns that into seconds per triangle. So pass the count of one iteration, not a sum:
    // 1000000 triangles in 2 s give 2 us.
    return benchmark::Counter(triangles, benchmark::Counter::kIsIterationInvariantRate |
                                             benchmark::Counter::kInvert);
}

// The input is built once, outside the timed loop. The structure `in` only points into the
// vectors, so they must neither grow nor go away once data() has been taken.
void BM_Triangulate(benchmark::State& state)
{
    // For a target of 10000 the bound below is 1.55 * 0.8040 / 10000 = 1.246e-4. At 0.65 of that
    // on average, about 9930 triangles fill the domain.
    const double target = static_cast<double>(state.range(0));
    // Refinement to an area bound and 31 degrees leaves triangles of about 0.65 of the bound on
    // average (measured on this geometry).
    const double area = 1.55 * domain_area() / target;
    // Flat x, y pairs. The square takes the indices 0 to 3, so corner k of the hole becomes point
    // 4 + k.
    std::vector<double> points = {0, 0, 1, 0, 1, 1, 0, 1};
    for (const auto& [x, y] : hole_corners()) {
        points.push_back(x);
        points.push_back(y);
    }
    std::vector<int> segments = {0, 1, 1, 2, 2, 3, 3, 0};
    std::vector<int> markers = {1, 2, 3, 4};
    for (int k = 0; k < hole_sides; ++k) {
        segments.push_back(4 + k);
        // The modulo closes the polygon: k = 63 joins point 67 to point 4.
        segments.push_back(4 + (k + 1) % hole_sides);
        markers.push_back(5);
    }
    // A point inside the polygon marks it as a hole; without it the inside would be meshed too.
    std::vector<double> holes = {0.5, 0.5};
    // A point of the region, its attribute and its area bound. The point must lie in the meshed
    // part: (0.01, 0.01) is 0.69 from the centre, well outside the hole.
    std::vector<double> regions = {0.01, 0.01, 1, area};
    triangulateio in;
    in.pointlist = points.data();
    in.numberofpoints = static_cast<int>(points.size() / 2);
    in.segmentlist = segments.data();
    in.segmentmarkerlist = markers.data();
    // There is one marker per segment, so their number is the number of segments: 4 + 64 = 68.
    in.numberofsegments = static_cast<int>(markers.size());
    in.holelist = holes.data();
    in.numberofholes = 1;
    in.regionlist = regions.data();
    in.numberofregions = 1;

    int triangles = 0;
    ZarvoTriangle::TriangulateReport report;
    for (auto _ : state) {
        triangulateio out;
        triangulate("pq31.0eAazInQo2", &in, &out, nullptr, &report);
        // Read before the release below. That release is part of the measured time, since the
        // timer is not paused for it.
        triangles = out.numberoftriangles;
        ZarvoTriangle::release(out);
    }
    state.counters["triangles"] = triangles;
    state.counters["per_triangle"] = per_triangle(triangles);
    state.counters["min_angle"] = report.min_angle;
    state.SetLabel(ZarvoTriangle::describe(report));
}
BENCHMARK(BM_Triangulate)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

/// Runs a program with an argument list (no shell); its output goes to /dev/null.
int run_program(const std::vector<std::string>& arguments)
{
    // The pointers borrow the strings of `arguments`, which outlive the call. The list must end
    // with a null pointer.
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions take effect in the child only, so the benchmark's own output stays as it is.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // Searches PATH for the program. It returns the error number itself and does not report
    // through errno.
    const int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    // Killed by a signal counts as -1, like a failed start; otherwise the result is the exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// The number of three-node triangles (type 2) in a version 2.2 mesh file.
int count_msh_triangles(const std::string& path)
{
    // A file that cannot be opened, or one without the section, gives 0: the count stays 0 and the
    // loop does not run.
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line) && line != "$Elements") {
    }
    int count = 0, triangles = 0;
    in >> count;
    // Takes the rest of the count's line. Otherwise the first pass below would read that empty
    // rest and the last element would be missed.
    std::getline(in, line);
    for (int i = 0; i < count && std::getline(in, line); ++i) {
        int number = 0, type = 0;
        // An element line starts with its number and type: "7 2 ..." counts, "3 1 ..." does not.
        if (std::sscanf(line.c_str(), "%d %d", &number, &type) == 2 && type == 2)
            ++triangles;
    }
    return triangles;
}

void BM_GmshProgram(benchmark::State& state)
{
    // The formula below solves target * sqrt(3)/4 h^2 = area for h; a target of 10000 gives h =
    // 0.0136.
    const double target = static_cast<double>(state.range(0));
    // Equilateral triangles of side h have the area sqrt(3)/4 h^2.
    const double h = std::sqrt(4.0 * domain_area() / (std::sqrt(3.0) * target));
    // The process id keeps benchmarks running at the same time out of each other's files.
    const std::string folder = std::filesystem::temp_directory_path().string() +
                               "/zarvo2d_gmsh_bench_" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    const std::string geo = folder + "/square.geo", msh = folder + "/square.msh";
    {
        // The block ends the stream's life, so the geometry is flushed and closed before the
        // program reads it.
        std::ofstream g(geo);
        // 17 digits carry a double through text unchanged; the default of 6 would move the corners
        // of the hole.
        g.precision(17);
        g << "h = " << h << ";\n";
        const double square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; ++k)
            g << "Point(" << k + 1 << ") = {" << square[k][0] << ", " << square[k][1]
              << ", 0, h};\n";
        const auto corners = hole_corners();
        for (int k = 0; k < hole_sides; ++k)
            g << "Point(" << k + 5 << ") = {" << corners[k].first << ", " << corners[k].second
              << ", 0, h};\n";
        for (int k = 0; k < 4; ++k)
            g << "Line(" << k + 1 << ") = {" << k + 1 << ", " << (k + 1) % 4 + 1 << "};\n";
        // The last pass writes Line(68) = {68, 5}, which closes the hole.
        for (int k = 0; k < hole_sides; ++k)
            g << "Line(" << k + 5 << ") = {" << k + 5 << ", " << (k + 1) % hole_sides + 5 << "};\n";
        g << "Curve Loop(1) = {1, 2, 3, 4};\nCurve Loop(2) = {";
        for (int k = 0; k < hole_sides; ++k)
            g << (k ? ", " : "") << k + 5;
        // The first loop of the surface is its outer boundary, the second a hole in it.
        g << "};\nPlane Surface(1) = {1, 2};\n";
    }
    int triangles = 0;
    for (auto _ : state) {
        // The time covers the whole run of the program: start, reading, meshing on one thread and
        // writing the mesh.
        const int status =
            run_program({"gmsh", geo, "-2", "-format", "msh22", "-o", msh, "-v", "0", "-nt", "1"});
        if (status != 0) {
            // After an error the loop must be left; the folder is still removed below.
            state.SkipWithError("the gmsh program did not run");
            break;
        }
        // Reading the mesh back is not part of the meshing time.
        state.PauseTiming();
        triangles = count_msh_triangles(msh);
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
    state.counters["triangles"] = triangles;
    state.counters["per_triangle"] = per_triangle(triangles);
}
// The work happens in a child process, so this process's CPU time would show next to nothing. Real
// time also becomes the base of the per_triangle counter.
BENCHMARK(BM_GmshProgram)
    ->Arg(10000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace
