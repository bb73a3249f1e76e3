// The BSON layer of the mesh files: the subdomain document's records written and read back,
// the single-mesh document's checks, the file's structure check, and a bounded fuzz run over
// corrupted bytes.
#include "bson_builder.h"
#include "bson_file.h"
#include "common/exceptions.h"
#include "mesh/bson_single_mesh_document.h"
#include "mesh/bson_subdomain_document.h"
#include "temp_file.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>

using namespace Vosmek::Vosmek2D;

// bson_t is over-aligned; std::function over a bson_t* drops that harmless attribute.
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace
{

using Testing::TempFile;

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty vector, not
// an error.
std::vector<uint8_t> file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A valid document full of values that are easily lost: 1/3 and -0.0, a tiny 1e-300, an empty
// marker, a marker that looks like a number, and an element whose i (5) differs from its position
// (1). One subdomain has only refinements, the other a repeated inner edge. The other tests
// corrupt this sample, so it has to stay valid itself.
BsonSubdomainDocument sample_domain()
{
    BsonSubdomainDocument d;
    d.vertices = {{0.1, 0.0, 0}, {1.0 / 3.0, -0.0, 1}, {2.0, 1e-300, 2}, {0.0, 1.0, 3}};
    d.elements = {{0, 1, 2, -1, "copper", 0}, {0, 2, 3, 1, "", 5}};
    d.edges = {{0, 1, "outer wall", 0}, {2, 3, "-999", 1}};
    d.arcs = {{0, 1, 90.0}, {2, 3, -37.123456789012345}};
    BsonSubdomainRecord all;
    all.refinements = {{0, 0}, {1, -1}};
    BsonSubdomainRecord part;
    part.vertices = {0, 1, 2};
    part.elements = {0};
    part.boundary_edges = {0};
    part.inner_edges = {1, 1};
    d.subdomains = {all, part};
    return d;
}

// Comparing with == would take -0.0 for 0.0, so the bytes are compared.
bool same_bits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(BsonSubdomainDocument, RoundTripKeepsEveryRecordExactly)
{
    const TempFile path_file("domain.bson");
    const std::string& path = path_file.path;
    const BsonSubdomainDocument written = sample_domain();
    written.write(path.c_str());

    BsonFile file(path.c_str());
    BsonSubdomainDocument read;
    read.read(file.view());

    ASSERT_EQ(read.vertices.size(), written.vertices.size());
    for (size_t k = 0; k < read.vertices.size(); ++k) {
        EXPECT_TRUE(same_bits(read.vertices[k].x, written.vertices[k].x)) << k;
        EXPECT_TRUE(same_bits(read.vertices[k].y, written.vertices[k].y)) << k;
        EXPECT_EQ(read.vertices[k].i, written.vertices[k].i);
    }
    ASSERT_EQ(read.elements.size(), 2u);
    // -1 stands for no fourth vertex, which makes the element a triangle.
    EXPECT_EQ(read.elements[0].v4, -1);
    EXPECT_EQ(read.elements[0].marker, "copper");
    EXPECT_EQ(read.elements[1].v4, 1);
    EXPECT_EQ(read.elements[1].i, 5);
    EXPECT_EQ(read.edges[0].marker, "outer wall");
    EXPECT_TRUE(same_bits(read.arcs[1].angle, -37.123456789012345));
    ASSERT_EQ(read.subdomains.size(), 2u);
    // Empty lists must come back empty, not filled with all vertices.
    EXPECT_TRUE(read.subdomains[0].vertices.empty());
    ASSERT_EQ(read.subdomains[0].refinements.size(), 2u);
    EXPECT_EQ(read.subdomains[0].refinements[1].type, -1);
    // Repeated entries are kept; the reader must not merge them.
    EXPECT_EQ(read.subdomains[1].inner_edges, (std::vector<int>{1, 1}));

    // Array entries carry the fixed names, not running indices.
    bson_iter_t it, child;
    bson_t doc;
    const auto bytes = file_bytes(path);
    // bson_init_static copies nothing: doc points into bytes, which therefore has to outlive it,
    // and needs no bson_destroy.
    ASSERT_TRUE(bson_init_static(&doc, bytes.data(), bytes.size()));
    ASSERT_TRUE(bson_iter_init_find(&it, &doc, "vertices"));
    ASSERT_TRUE(bson_iter_recurse(&it, &child));
    // A fresh iterator stands before the first entry, so one step is needed before its key can be
    // read.
    ASSERT_TRUE(bson_iter_next(&child));
    EXPECT_STREQ(bson_iter_key(&child), "vertex");
}

// With four vertices the positions 0 to 3 are valid. The cases try one past the end (4), a fourth
// vertex of -2 where only -1 may mean none, a -1 in an edge, where it has no such meaning, and a
// far value in an arc. The write stands outside EXPECT_THROW, so it must accept the bad values and
// the read must refuse them.
TEST(BsonSubdomainDocument, PositionsOutsideTheVerticesAreRejected)
{
    const TempFile path_file("bad_positions.bson");
    const std::string& path = path_file.path;
    for (auto corrupt : std::vector<std::function<void(BsonSubdomainDocument&)>>{
             [](BsonSubdomainDocument& d) { d.elements[0].v2 = 4; },
             [](BsonSubdomainDocument& d) { d.elements[1].v4 = -2; },
             [](BsonSubdomainDocument& d) { d.edges[1].v1 = -1; },
             [](BsonSubdomainDocument& d) { d.arcs[0].p2 = 100000; }}) {
        BsonSubdomainDocument d = sample_domain();
        corrupt(d);
        d.write(path.c_str());
        BsonFile file(path.c_str());
        BsonSubdomainDocument read;
        EXPECT_THROW(read.read(file.view()), BsonFormatError);
    }
}

// A single-mesh document of two triangles over the unit square, built key by key so that each
// case can leave out or change one part.
struct SingleMeshParts {
    // Maps each key to the function that appends its value. Erasing an entry leaves the key out,
    // and replacing one changes its value or type. The map sorts its keys, so "arc-count" comes
    // first in the built document.
    std::map<std::string, std::function<void(bson_t*, const char*)>> parts;
};

// The lambdas hold their values by copy because they run later, in build, after this function has
// returned.
SingleMeshParts two_triangles()
{
    using B = BsonBuilder;
    SingleMeshParts s;
    auto ints = [](std::vector<int> v) {
        return [v](bson_t* d, const char* k) { B::append_int_array(d, k, "0", v); };
    };
    auto doubles = [](std::vector<double> v) {
        return [v](bson_t* d, const char* k) { B::append_double_array(d, k, "0", v); };
    };
    auto strings = [](std::vector<std::string> v) {
        return [v](bson_t* d, const char* k) {
            bson_t a;
            // The array is built inside its parent: until end_array closes it, nothing else may be
            // appended to d.
            B::begin_array(d, k, &a);
            for (const auto& t : v)
                B::append_string(&a, "0", t);
            B::end_array(d, &a);
        };
    };
    auto count = [](int n) { return [n](bson_t* d, const char* k) { B::append_int(d, k, n); }; };
    // Elements are stored by columns: entry k of the four element arrays gives the corners of
    // element k, here 0, 1, 2 and 0, 2, 3, with -1 for no fourth corner. Each count must equal the
    // length of its arrays, so a change to one needs a change to the other.
    s.parts = {{"vertex-count", count(4)},
               {"vertex-x", doubles({0, 1, 1, 0})},
               {"vertex-y", doubles({0, 0, 1, 1})},
               {"element-count", count(2)},
               {"element-1", ints({0, 0})},
               {"element-2", ints({1, 2})},
               {"element-3", ints({2, 3})},
               {"element-4", ints({-1, -1})},
               {"element-marker", strings({"a", "b"})},
               {"edge-count", count(1)},
               {"edge-1", ints({0})},
               {"edge-2", ints({1})},
               {"edge-marker", strings({"bottom"})},
               {"arc-count", count(0)},
               {"arcs-p1", ints({})},
               {"arcs-p2", ints({})},
               {"arcs-angle", doubles({})},
               {"refinement-count", count(1)},
               {"refinement-id", ints({0})},
               {"refinement-type", ints({0})}};
    return s;
}

std::vector<uint8_t> build(const SingleMeshParts& s)
{
    bson_t doc;
    bson_init(&doc);
    for (const auto& [key, part] : s.parts)
        part(&doc, key.c_str());
    // The data belongs to doc and is gone after bson_destroy, so it is copied out first.
    std::vector<uint8_t> bytes(bson_get_data(&doc), bson_get_data(&doc) + doc.len);
    bson_destroy(&doc);
    return bytes;
}

TEST(BsonSingleMeshDocument, ReadsAWellFormedDocument)
{
    BsonFile file(build(two_triangles()));
    BsonSingleMeshDocument d;
    d.read(file.view());
    EXPECT_EQ(d.vertex_x, (std::vector<double>{0, 1, 1, 0}));
    EXPECT_EQ(d.element_3, (std::vector<int>{2, 3}));
    EXPECT_EQ(d.element_marker, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(d.edge_marker[0], "bottom");
    EXPECT_EQ(d.refinement_type, (std::vector<int>{0}));
}

// One fault to put into the valid parts, and the full message expected for it. The label also
// becomes part of the test's name, so it must be unique and use only letters, digits and
// underscores.
struct BadSingleMesh {
    const char* label;
    std::function<void(SingleMeshParts&)> corrupt;
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadSingleMesh; without it a failure would print the raw bytes of the struct.
void PrintTo(const BadSingleMesh& c, std::ostream* os)
{
    *os << c.label;
}

class BsonSingleMeshErrors : public ::testing::TestWithParam<BadSingleMesh>
{
};

// Each case starts from a fresh valid document, so the message can only come from the one fault
// put in. An exception of another type is not caught here and fails the test.
TEST_P(BsonSingleMeshErrors, NamesTheFault)
{
    SingleMeshParts s = two_triangles();
    GetParam().corrupt(s);
    BsonFile file(build(s));
    BsonSingleMeshDocument d;
    try {
        d.read(file.view());
        FAIL() << "no error";
    } catch (const BsonFormatError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().text);
    }
}

// Changes the count alone and leaves the arrays as they are, so the two can disagree.
void set_count(SingleMeshParts& s, const char* key, int n)
{
    s.parts[key] = [n](bson_t* d, const char* k) { BsonBuilder::append_int(d, k, n); };
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BsonSingleMeshErrors,
    ::testing::Values(
        BadSingleMesh{"missing_key", [](SingleMeshParts& s) { s.parts.erase("vertex-y"); },
                      "The key 'vertex-y' is missing."},
        BadSingleMesh{"count_beyond_array",
                      [](SingleMeshParts& s) { set_count(s, "vertex-count", 1000000); },
                      "The array 'vertex-x' holds 4 values, but 'vertex-count' is 1000000."},
        BadSingleMesh{"negative_count", [](SingleMeshParts& s) { set_count(s, "edge-count", -1); },
                      "The count 'edge-count' is negative (-1)."},
        BadSingleMesh{"vertex_out_of_range",
                      [](SingleMeshParts& s) {
                          // Still two entries, as "element-count" demands, so only the position is
                          // wrong: entry 1, counted from 0, names vertex 4 where 3 is the last.
                          s.parts["element-2"] = [](bson_t* d, const char* k) {
                              BsonBuilder::append_int_array(d, k, "0", {1, 4});
                          };
                      },
                      "Entry 1 of 'element-2' refers to the vertex 4, but the file holds 4 "
                      "vertices."},
        BadSingleMesh{"negative_vertex",
                      [](SingleMeshParts& s) {
                          // The -1 that is allowed for a missing fourth corner is an error for the
                          // end of an edge.
                          s.parts["edge-1"] = [](bson_t* d, const char* k) {
                              BsonBuilder::append_int_array(d, k, "0", {-1});
                          };
                      },
                      "Entry 0 of 'edge-1' refers to the vertex -1, but the file holds 4 "
                      "vertices."},
        BadSingleMesh{"text_for_a_number",
                      [](SingleMeshParts& s) {
                          // The text shows the right number, yet it must not be converted.
                          s.parts["element-count"] = [](bson_t* d, const char* k) {
                              BsonBuilder::append_string(d, k, "2");
                          };
                      },
                      "The key 'element-count' does not hold a 32-bit integer."},
        BadSingleMesh{"number_too_large",
                      [](SingleMeshParts& s) {
                          // 1e10 lies above 2147483647, the largest 32-bit integer. The -1 tells
                          // libbson to take the key's length from its terminating zero.
                          s.parts["arc-count"] = [](bson_t* d, const char* k) {
                              bson_append_double(d, k, -1, 1e10);
                          };
                      },
                      "The key 'arc-count' does not hold a 32-bit integer."},
        BadSingleMesh{"scalar_for_an_array",
                      [](SingleMeshParts& s) {
                          // The bare number 0 in place of the one-entry array {0}.
                          s.parts["refinement-id"] = [](bson_t* d, const char* k) {
                              BsonBuilder::append_int(d, k, 0);
                          };
                      },
                      "The key 'refinement-id' does not hold an array."}),
    [](const ::testing::TestParamInfo<BadSingleMesh>& info) { return info.param.label; });

// A BSON document begins with its total length in four bytes and ends with a zero byte. The
// constructor itself must refuse an empty buffer, the length field alone, and a buffer one byte
// shorter than its stated length.
TEST(BsonFile, RejectsWhatIsNoDocument)
{
    const std::vector<uint8_t> good = build(two_triangles());
    EXPECT_THROW(BsonFile(std::vector<uint8_t>{}), BsonFormatError);
    EXPECT_THROW(BsonFile(std::vector<uint8_t>(good.begin(), good.begin() + 4)), BsonFormatError);
    EXPECT_THROW(BsonFile(std::vector<uint8_t>(good.begin(), good.end() - 1)), BsonFormatError);
    std::vector<uint8_t> inner = good;
    // Byte 4, just after the length, is the type of the first element, here "arc-count" with the
    // value 0. Read as an embedded document, its zero bytes state a length of 0, while even an
    // empty document takes 5 bytes.
    inner[4] = 0x03; // the first element claims to be an embedded document
    EXPECT_THROW(BsonFile(std::move(inner)), BsonFormatError);

    // A path that cannot be opened gives a format error when reading but an IOException when
    // writing.
    try {
        BsonFile("/nonexistent/dir/mesh.bson");
        FAIL();
    } catch (const BsonFormatError& e) {
        EXPECT_STREQ(e.what(),
                     "The file '/nonexistent/dir/mesh.bson' cannot be opened for reading.");
    }
    bson_t doc;
    bson_init(&doc);
    EXPECT_THROW(BsonFile::write("/nonexistent/dir/mesh.bson", &doc),
                 Vosmek::Exceptions::IOException);
    // Writing does not take over the document, so it is released here.
    bson_destroy(&doc);
}

// Flipped bits, overwritten bytes and cut-off ends of valid documents: each either reads or
// fails with a format error; none may read outside its buffer (the suite runs under ASan).
template <class Read> void fuzz(const std::vector<uint8_t>& sample, Read read, int rounds)
{
    // The fixed seed gives the same corruptions in every run, so a failure can be repeated.
    std::mt19937 rng(20240917u);
    int rejected = 0;
    for (int round = 0; round < rounds; ++round) {
        std::vector<uint8_t> bytes = sample;
        const int mutations = 1 + static_cast<int>(rng() % 4);
        for (int m = 0; m < mutations; ++m) {
            // The remainder needs a buffer that is not empty: the sample must hold at least one
            // byte, and the cut below always leaves one.
            const size_t at = rng() % bytes.size();
            switch (rng() % 4) {
            case 0:
                bytes[at] ^= static_cast<uint8_t>(1u << (rng() % 8));
                break;
            case 1:
                bytes[at] = static_cast<uint8_t>(rng());
                break;
            case 2:
                // All ones or all zeros, extreme values when they fall into a length or a count.
                bytes[at] = (rng() % 2) ? 0xff : 0x00;
                break;
            case 3:
                // Since at is below the current size, this only ever shortens the buffer; at = 0
                // leaves one byte.
                bytes.resize(std::max<size_t>(1, at));
                break;
            }
        }
        try {
            // Both the structure check in the constructor and the reading of the records stand
            // inside the try, as either may refuse the bytes. Any other exception leaves the
            // function and fails the test.
            BsonFile file(std::move(bytes));
            read(file);
        } catch (const BsonFormatError&) {
            ++rejected;
        }
    }
    // Not every round has to fail, as a changed coordinate can still be a valid number, but a run
    // without a single rejection would mean that the corruption went unnoticed.
    EXPECT_GT(rejected, 0);
}

TEST(BsonMeshDocumentsFuzz, CorruptedBytesGiveFormatErrors)
{
    const TempFile path_file("fuzz.bson");
    const std::string& path = path_file.path;
    sample_domain().write(path.c_str());
    fuzz(
        file_bytes(path),
        [](const BsonFile& f) {
            BsonSubdomainDocument d;
            d.read(f.view());
        },
        400);
    // Each call seeds its own generator, so changing the rounds of the first run does not alter
    // the corruptions of this one.
    fuzz(
        build(two_triangles()),
        [](const BsonFile& f) {
            BsonSingleMeshDocument d;
            d.read(f.view());
        },
        400);
}

} // namespace
