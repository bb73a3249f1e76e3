// The triangle program: meshes the planar straight-line graph of a ".poly" file (or the points of
// a ".node" file) with the triangulation library and writes the mesh as ".node", ".ele", ".edge"
// and ".neigh" files beside it. The application's external Triangle mesh types run it.
//
//   triangle -p -P -q31.0 -e -A -a -z -Q -I -n -o2 <base>
//
// Switches may be given one per word or together ("-pPq31.0eAazQIno2"). Errors go to standard
// error with exit status 1.

#include "polyfiles.h"
#include "switches.h"
#include "triangulate.h"

#include <cstdio>
#include <exception>
#include <string>

namespace
{

const char* const usage =
    "usage: triangle [-pPqaAeznQIVo2] <file>[.poly|.node]\n"
    "  p  mesh the segments, holes and regions of <file>.poly (else the points of <file>.node)\n"
    "  q  minimum angle, q<degrees> (20 without a number)   a  area constraints of the regions\n"
    "  a<area>  one area bound   A  regional attributes   e  edges   n  neighbours\n"
    "  z  number from 0   o2  six-node triangles   I  no iteration number in the output names\n"
    "  P  no .poly output   Q  quiet (only the quality line)   V  verbose\n";

bool ends_with(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

/// The file name without a ".poly" or ".node" ending and without enclosing double quotes.
std::string input_base(std::string name)
{
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    for (const char* extension : {".poly", ".node"})
        if (ends_with(name, extension))
            return name.substr(0, name.size() - 5);
    return name;
}

int run(int argc, char** argv)
{
    std::string switches;
    std::string file;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.size() > 1 && arg[0] == '-') {
            switches += arg.substr(1);
        } else if (file.empty()) {
            file = arg;
        } else {
            std::fprintf(stderr, "triangle: more than one input file (%s, %s)\n%s", file.c_str(),
                         arg.c_str(), usage);
            return 1;
        }
    }
    if (file.empty()) {
        std::fprintf(stderr, "triangle: no input file\n%s", usage);
        return 1;
    }

    const ZarvoTriangle::Switches s = ZarvoTriangle::parse_switches(switches);
    const std::string base = input_base(file);
    ZarvoTriangle::PolyData data =
        s.pslg ? ZarvoTriangle::read_poly(base, s.first_number()) : ZarvoTriangle::read_node(base);
    triangulateio in = data.as_input();
    triangulateio out;
    ZarvoTriangle::TriangulateReport report;
    triangulate(switches.c_str(), &in, &out, nullptr, &report);
    try {
        ZarvoTriangle::write_mesh(s.no_iteration_numbers ? base : base + ".1", out, s, data);
    } catch (...) {
        ZarvoTriangle::release(out);
        throw;
    }
    if (!s.quiet)
        std::printf("Mesh points: %d\nMesh triangles: %d\nMesh edges: %d\nMesh boundary "
                    "segments: %d\nSteiner points: %d\n",
                    out.numberofpoints, out.numberoftriangles, out.numberofedges,
                    out.numberofsegments, report.steiner_points);
    std::printf("%s\n", ZarvoTriangle::describe(report).c_str());
    ZarvoTriangle::release(out);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "triangle: %s\n", e.what());
        return 1;
    }
}
