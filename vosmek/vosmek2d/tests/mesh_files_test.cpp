// Mesh files of several meshes of one domain (the XML subdomains document, the BSON subdomain
// document) and the BSON single-mesh document: loading, writing, round trips of field meshes
// (coordinates bit for bit), the failures with their texts, and bounded fuzz runs over damaged
// files.
#include "bson_builder.h"
#include "bson_file.h"
#include "common/exceptions.h"
#include "common/parallel_team.h"
#include "mesh/base_sequence.h"
#include "mesh/bson_subdomain_document.h"
#include "mesh/mesh_reader_v2d_bson.h"
#include "mesh/mesh_reader_v2d_xml.h"
#include "mesh/subdomains_layout.h"
#include "mesh_file_test_support.h"
#include "subdomains_v2d_xml.h"
#include "thread_count.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Vosmek::Vosmek2D;
using namespace MeshFileTestSupport;
using Vosmek::Exceptions::MeshLoadFailureException;

namespace
{

// A domain of four quadrilaterals (a 2 x 2 grid over [0, 1] x [0, 1] whose middle column line
// lies at one third) and two triangles on its right side, with arcs on two boundary edges.
// Field "magnetic" holds everything; field "heat" only the left column (elements 0 and 2).
// Coordinates are chosen to need all seventeen significant digits.
const char* field_vertices = R"(
  <vertices>
    <v x="0" y="0" i="0"/><v x="0.3333333333333333" y="0" i="1"/><v x="1" y="0" i="2"/>
    <v x="0" y="0.1" i="3"/><v x="0.3333333333333333" y="0.1" i="4"/><v x="1" y="0.1" i="5"/>
    <v x="0" y="1" i="6"/><v x="0.3333333333333333" y="1" i="7"/><v x="1" y="1" i="8"/>
    <v x="1.7071067811865475" y="0.55" i="9"/>
  </vertices>)";
// The order of elements matters to the tests: the markers first appear as iron, air, coil, which
// is why the loader test expects "iron" to be 1 and "coil" to be 3. Elements 0 and 2 form the left
// column, 1 and 3 the right one, and the triangles 4 and 5 meet at the vertex 9.
const char* field_elements = R"(
  <elements>
    <domain:q v1="0" v2="1" v3="4" v4="3" m="iron" i="0"/>
    <domain:q v1="1" v2="2" v3="5" v4="4" m="air" i="1"/>
    <domain:q v1="3" v2="4" v3="7" v4="6" m="iron" i="2"/>
    <domain:q v1="4" v2="5" v3="8" v4="7" m="air" i="3"/>
    <domain:t v1="2" v2="9" v3="5" m="coil" i="4"/>
    <domain:t v1="5" v2="9" v3="8" m="coil" i="5"/>
  </elements>)";
// Edges 8 and 9 lie inside the whole domain but bound the left column, so one listing serves both
// fields. "interface" is the fifth marker to appear, hence its number 5 in the loader test. The
// curves stand last in this text because tests insert an arc before the closing tag or replace
// everything from the opening tag on.
const char* field_edges = R"(
  <edges>
    <ed v1="0" v2="1" m="bottom" i="0"/><ed v1="1" v2="2" m="bottom" i="1"/>
    <ed v1="2" v2="9" m="right" i="2"/><ed v1="9" v2="8" m="right" i="3"/>
    <ed v1="8" v2="7" m="top" i="4"/><ed v1="7" v2="6" m="top" i="5"/>
    <ed v1="6" v2="3" m="left" i="6"/><ed v1="3" v2="0" m="left" i="7"/>
    <ed v1="1" v2="4" m="interface" i="8"/><ed v1="4" v2="7" m="interface" i="9"/>
  </edges>
  <curves><arc v1="0" v2="1" angle="30"/><arc v1="9" v2="8" angle="45"/></curves>)";

// Joins the parts in the order vertices, elements, edges with curves, subdomains. The defaults let
// a test replace one part and keep the rest of the domain. Curves have no parameter of their own:
// they travel in the text of the edges, so a test passing its own edges also drops the two default
// arcs.
std::string domain_document(const std::string& subdomains,
                            const std::string& vertices = field_vertices,
                            const std::string& elements = field_elements,
                            const std::string& edges = field_edges)
{
    return R"(<?xml version="1.0"?><domain:domain xmlns:domain="XMLSubdomains">)" + vertices +
           elements + edges + "<subdomains>" + subdomains + "</subdomains></domain:domain>";
}

// "magnetic" has no lists and so takes the whole domain. The boundary edges of "heat" run round
// the left column: 0-1, 1-4, 4-7, 7-6, 6-3, 3-0. The refinements are kept in the order given,
// element 2 before element 0, and the writer test relies on that order as well as on the five
// entries of "magnetic", two of them for element 4.
const std::string field_subdomains = R"(
  <subdomain name="magnetic">
    <refinements><ref element_id="0" refinement_type="0"/><ref element_id="4" refinement_type="0"/>
      <ref element_id="4" refinement_type="-1"/><ref element_id="5" refinement_type="0"/>
      <ref element_id="3" refinement_type="1"/></refinements>
  </subdomain>
  <subdomain name="heat">
    <vertices><i>0</i><i>1</i><i>3</i><i>4</i><i>6</i><i>7</i></vertices>
    <elements><i>0</i><i>2</i></elements>
    <boundary_edges><i>0</i><i>8</i><i>9</i><i>5</i><i>6</i><i>7</i></boundary_edges>
    <refinements><ref element_id="2" refinement_type="1"/>
      <ref element_id="0" refinement_type="2"/></refinements>
  </subdomain>)";

// Takes node ids of this mesh, which differ from the numbers in the file when a subdomain leaves
// vertices out. An edge that is missing gives the text "no edge", so a comparison fails with a
// readable value instead of following a null pointer.
std::string edge_user_marker(const Mesh& mesh, int a, int b)
{
    const Node* en = mesh.peek_edge_node(a, b);
    return en ? user_marker(mesh.boundary_markers_conversion, en->marker) : "no edge";
}

// The loop makes a separate object for each entry. Building the vector from a count and one value
// would repeat a single pointer, and all subdomains would then be loaded into the same mesh.
std::vector<MeshSharedPtr> fresh_meshes(int n)
{
    std::vector<MeshSharedPtr> meshes;
    for (int k = 0; k < n; ++k)
        meshes.push_back(std::make_shared<Mesh>());
    return meshes;
}

// The reader fills the meshes passed in, so their number has to match the subdomains in the text;
// a mismatch is one of the tested failures. `path` refers into `path_file`, which therefore has to
// live until the load is over. Exceptions of the reader pass through to the caller.
std::vector<MeshSharedPtr> load_domain_text(const std::string& text, int meshes = 2)
{
    const TempFile path_file("domain.xml");
    const std::string& path = path_file.path;
    write_file(path, text);
    std::vector<MeshSharedPtr> result = fresh_meshes(meshes);
    MeshReaderV2DXML reader;
    reader.load(path.c_str(), result);
    return result;
}

// Turns the outcome of a load into one string: the exception's text, or "no error" when the load
// succeeds. A case that wrongly loads thus shows up as a text mismatch. Exceptions outside the
// engine's hierarchy are not caught and fail the test by themselves.
std::string domain_error(const std::string& text, int meshes = 2)
{
    try {
        load_domain_text(text, meshes);
    } catch (const Vosmek::Exceptions::Exception& e) {
        return e.message();
    }
    return "no error";
}

// One mesh of two triangles over the unit square, its elements marked "a" and its edges "b".
std::vector<MeshSharedPtr> two_triangles_over_the_unit_square()
{
    // The four listed edges are the sides of the square. The diagonal 0-2 is left out of the list
    // on purpose for the writer test, which looks at how an edge without a user marker is written.
    return load_domain_text(
        domain_document(R"(<subdomain name="x"/>)",
                        R"(<vertices><v x="0" y="0" i="0"/><v x="1" y="0" i="1"/>
                           <v x="1" y="1" i="2"/><v x="0" y="1" i="3"/></vertices>)",
                        R"(<elements><domain:t v1="0" v2="1" v3="2" m="a" i="0"/>
                           <domain:t v1="0" v2="2" v3="3" m="a" i="1"/></elements>)",
                        R"(<edges><ed v1="0" v2="1" m="b" i="0"/><ed v1="1" v2="2" m="b" i="1"/>
                           <ed v1="2" v2="3" m="b" i="2"/><ed v1="3" v2="0" m="b" i="3"/></edges>)"),
        1);
}

// Index 0 is "magnetic", index 1 is "heat". Each call reads the document anew, so two calls give
// equal meshes that share no objects; the layout test depends on this.
std::vector<MeshSharedPtr> field_meshes()
{
    return load_domain_text(domain_document(field_subdomains));
}

// Counts by walking the element slots, independently of the counter the mesh keeps in `nactive`.
// Slots may be unused, as in a subdomain that holds only some elements, so `used` is tested before
// `active`.
int count_used_active(const Mesh& mesh)
{
    int n = 0;
    for (int id = 0; id < mesh.get_max_element_id(); ++id)
        n += mesh.get_element_fast(id)->used && mesh.get_element_fast(id)->active;
    return n;
}

TEST(SubdomainsLoader, FieldMeshesFromOneDomain)
{
    auto meshes = field_meshes();
    const Mesh& magnetic = *meshes[0];
    const Mesh& heat = *meshes[1];
    // Magnetic: the whole domain, refined (4 + 1 + 4 + 3 - 1 ... active elements).
    EXPECT_EQ(magnetic.nbase, 6);
    EXPECT_EQ(magnetic.nactive, count_used_active(magnetic));
    // Element 0 has the edge 0-1 with the 30 degree arc. It has been refined by now, and its curve
    // data are still expected on it.
    EXPECT_NE(magnetic.get_element_fast(0)->cm, nullptr);
    // Heat: slots 0 to 5, of which 0 and 2 are used.
    EXPECT_EQ(heat.nbase, 6);
    // Six vertices are listed for "heat", while `nbase` counts six element slots of the domain,
    // not the two elements held. The equal numbers are a coincidence of this domain.
    EXPECT_EQ(heat.ntopvert, 6);
    for (int id = 0; id < 6; ++id)
        EXPECT_EQ(heat.get_element_fast(id)->used, id == 0 || id == 2) << id;
    // Both elements are split in two, by the refinement types 1 and 2: 2 + 2 = 4 active elements.
    // The two base elements are no longer active but stay `used`.
    EXPECT_EQ(heat.nactive, 4);
    EXPECT_NE(heat.get_element_fast(0)->cm, nullptr);
    // Both meshes number all markers of the domain alike.
    for (const MeshSharedPtr& m : meshes) {
        // "coil" has to be 3 in the heat mesh too, although both of its elements are iron.
        // Numbering just the markers a subdomain uses would make the same number mean different
        // materials in the two fields.
        EXPECT_EQ(m->element_markers_conversion.get_internal_marker("iron").marker, 1);
        EXPECT_EQ(m->element_markers_conversion.get_internal_marker("coil").marker, 3);
        EXPECT_EQ(m->boundary_markers_conversion.get_internal_marker("interface").marker, 5);
    }
    // The interface is the heat mesh's boundary and an inner edge of the magnetic mesh.
    EXPECT_TRUE(heat.peek_edge_node(1, 3)->bnd);
    // The same edge has different node ids in the two meshes. Heat lists the vertices 0, 1, 3, 4,
    // 6, 7 and holds them as nodes 0 to 5, so the domain's edge 1-4 is 1-3 there; the magnetic
    // mesh holds all vertices and keeps 1-4.
    EXPECT_FALSE(magnetic.peek_edge_node(1, 4)->bnd);
}

TEST(SubdomainsLoader, ASubdomainListingOnlySomeElementsKeepsTheirSlots)
{
    auto meshes = load_domain_text(domain_document(R"(
        <subdomain name="a"><vertices><i>1</i><i>2</i><i>4</i><i>5</i><i>7</i><i>8</i></vertices>
          <elements><i>1</i><i>3</i></elements>
          <boundary_edges><i>1</i><i>4</i></boundary_edges></subdomain>)"),
                                   1);
    const Mesh& mesh = *meshes[0];
    // `nbase` is the number of slots, one for each of the domain's six elements, while `ninitial`
    // counts the elements really present. Code that walks the base elements up to `nbase`
    // therefore has to skip unused slots.
    EXPECT_EQ(mesh.nbase, 6);
    EXPECT_EQ(mesh.ninitial, 2);
    EXPECT_EQ(mesh.nactive, 2);
    EXPECT_TRUE(mesh.get_element_fast(1)->used);
    EXPECT_TRUE(mesh.get_element_fast(3)->used);
    EXPECT_FALSE(mesh.get_element_fast(0)->used);
    // The air elements lie away from both arcs.
    EXPECT_EQ(mesh.get_element_fast(1)->cm, nullptr);
}

TEST(SubdomainsLoader, IndexLimits)
{
    // Rewrites the number of the last vertex, the single place where i="9" occurs; 5 is the length
    // of that text. The elements and edges go on naming the vertex 9, so the cases that load also
    // show that these references do not need a vertex carrying that number.
    auto with_vertex_number = [](const std::string& i) {
        std::string vertices = field_vertices;
        vertices.replace(vertices.find("i=\"9\""), 5, "i=\"" + i + "\"");
        return domain_document(R"(<subdomain name="a"/>)", vertices);
    };
    EXPECT_NO_THROW(load_domain_text(with_vertex_number("9999999"), 1));
    EXPECT_NO_THROW(load_domain_text(with_vertex_number("-1"), 1));
    // The limit is exclusive: 9999999 still loads, 10000000 is the first number refused. It bounds
    // the number from above only, as -1 loads as well.
    EXPECT_EQ(domain_error(with_vertex_number("10000000"), 1),
              "Mesh loading failed: The index 'i' of vertex in the mesh file must be lower than "
              "10000000.");
}

// One failing document: `meshes` is how many meshes the loader is given, `message` the complete
// text expected. The label becomes part of the test's name, so it has to be unique and made of
// letters, digits and underscores.
struct BadDomain {
    const char* label;
    std::string text;
    int meshes;
    std::string message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadDomain. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const BadDomain& c, std::ostream* os)
{
    *os << c.label;
}

class SubdomainsLoaderErrors : public ::testing::TestWithParam<BadDomain>
{
};

TEST_P(SubdomainsLoaderErrors, FailWithTheirTexts)
{
    EXPECT_EQ(domain_error(GetParam().text, GetParam().meshes), GetParam().message);
}

// The lists of the left column, left open: no enclosing subdomain tags and no edge lists, so that
// each case can add its own faulty edges.
const std::string heat_lists = R"(<vertices><i>0</i><i>1</i><i>3</i><i>4</i><i>6</i><i>7</i>
    </vertices><elements><i>0</i><i>2</i></elements>)";

// The vertex number -1 is reported as 4294967295, its value in 32 unsigned bits, while element
// numbers keep their sign. Boundary edge 1 joins 1-2, and the left column has no vertex 2; leaving
// out the boundary list tries all domain edges and stops at the same one. The missing inner edge
// has number 3 but is reported as edge 0, its position in the list. The pair 0-4 is a diagonal of
// element 0: both vertices exist, but no edge joins them.
INSTANTIATE_TEST_SUITE_P(
    Cases, SubdomainsLoaderErrors,
    ::testing::Values(
        BadDomain{"too_many_meshes", domain_document(field_subdomains), 3,
                  "Mesh loading failed: Number of subdomains( = 2) does not equal the number of "
                  "provided meshes in the vector( = 3)."},
        BadDomain{"vertex_number_above_all",
                  domain_document(R"(<subdomain name="a"/><subdomain name="b"><vertices><i>0</i>
                      <i>12</i></vertices><elements><i>0</i></elements></subdomain>)"),
                  2, "Mesh loading failed: Wrong vertex number:12 in subdomain 1."},
        BadDomain{"negative_vertex_number",
                  domain_document(R"(<subdomain name="a"><vertices><i>-1</i></vertices>
                      <elements><i>0</i></elements></subdomain>)"),
                  1, "Mesh loading failed: Wrong vertex number:4294967295 in subdomain 0."},
        BadDomain{"element_number_unknown",
                  domain_document(R"(<subdomain name="a"><vertices><i>0</i></vertices>
                      <elements><i>0</i><i>-4</i></elements></subdomain>)"),
                  1, "Mesh loading failed: Wrong element number:-4 in subdomain 0."},
        BadDomain{"boundary_edge_number_unknown",
                  domain_document(R"(<subdomain name="a"/><subdomain name="b">)" + heat_lists +
                                  R"(<boundary_edges><i>0</i><i>77</i></boundary_edges>
                                      </subdomain>)"),
                  2, "Mesh loading failed: Wrong boundary-edge number:77 in subdomain 1."},
        BadDomain{"listed_boundary_edge_not_in_mesh",
                  domain_document(R"(<subdomain name="a">)" + heat_lists +
                                  R"(<boundary_edges><i>0</i><i>1</i></boundary_edges>
                                      </subdomain>)"),
                  1, "Mesh loading failed: Boundary data error (edge 1 does not exist)."},
        BadDomain{"all_domain_edges_taken_as_boundary",
                  domain_document(R"(<subdomain name="a">)" + heat_lists + "</subdomain>"), 1,
                  "Mesh loading failed: Boundary data error (edge 1 does not exist)."},
        BadDomain{"inner_edge_number_unknown",
                  domain_document(R"(<subdomain name="a">)" + heat_lists +
                                  R"(<boundary_edges><i>0</i></boundary_edges>
                                      <inner_edges><i>99</i></inner_edges></subdomain>)"),
                  1, "Mesh loading failed: Wrong inner-edge number:99 in subdomain 0."},
        BadDomain{"inner_edge_not_in_mesh",
                  domain_document(R"(<subdomain name="a">)" + heat_lists +
                                  R"(<boundary_edges><i>0</i></boundary_edges>
                                      <inner_edges><i>3</i></inner_edges></subdomain>)"),
                  1, "Mesh loading failed: Inner data error (edge 0 does not exist)."},
        BadDomain{"element_vertex_not_in_subdomain",
                  domain_document(R"(<subdomain name="a"><vertices><i>0</i><i>1</i><i>4</i>
                      </vertices><elements><i>0</i></elements></subdomain>)"),
                  1,
                  "Mesh loading failed: Element #0 uses the vertex 3, which subdomain 0 does "
                  "not hold."},
        BadDomain{"domain_element_vertex_beyond_list",
                  domain_document(R"(<subdomain name="a"/>)", field_vertices,
                                  R"(<elements><domain:t v1="0" v2="1" v3="10" m="a" i="0"/>
                                      </elements>)",
                                  "<edges/>"),
                  1,
                  "Mesh loading failed: Element #0 refers to the vertex 10, but the domain "
                  "holds 10 vertices."},
        BadDomain{"domain_edge_missing",
                  domain_document(R"(<subdomain name="a"/>)", field_vertices, field_elements,
                                  R"(<edges><ed v1="0" v2="4" m="x" i="0"/></edges>)"),
                  1, "Mesh loading failed: Boundary data #0: edge 0-4 does not exist."},
        BadDomain{"domain_arc_edge_missing",
                  domain_document(R"(<subdomain name="a"/>)", field_vertices, field_elements,
                                  R"(<edges/><curves><arc v1="0" v2="4" angle="10"/></curves>)"),
                  1, "Mesh loading failed: Curve #0: edge 0-4 does not exist."},
        BadDomain{"no_subdomains_element",
                  R"(<domain:domain xmlns:domain="XMLSubdomains"><vertices/><elements/><edges/>
                     </domain:domain>)",
                  1, "Mesh loading failed: expected element not encountered"}),
    [](const ::testing::TestParamInfo<BadDomain>& info) { return info.param.label; });

TEST(SubdomainsLoader, ArcsOutsideASubdomainAreLeftOut)
{
    // Heat also lists vertex 2, which none of its elements uses: the arc 1-2 then joins two of
    // its vertices that no edge of its mesh joins. The arc 9-8 lies outside it altogether.
    std::string edges = field_edges;
    // A replacement of length 0 inserts. The text now has three arcs: 0-1, 9-8 and the added 1-2.
    edges.replace(edges.find("</curves>"), 0, R"(<arc v1="1" v2="2" angle="20"/>)");
    auto meshes = load_domain_text(domain_document(
        R"(<subdomain name="m"/><subdomain name="h"><vertices><i>0</i><i>1</i><i>2</i><i>3</i>
           <i>4</i><i>6</i><i>7</i></vertices><elements><i>0</i><i>2</i></elements>
           <boundary_edges><i>0</i><i>8</i><i>9</i><i>5</i><i>6</i><i>7</i></boundary_edges>
           </subdomain>)",
        field_vertices, field_elements, edges));
    const Mesh& heat = *meshes[1];
    int curved = 0;
    // No subdomain here has refinements, so the count is one of base elements and no sons of a
    // curved element enter it.
    for (int id = 0; id < heat.get_max_element_id(); ++id)
        curved += heat.get_element_fast(id)->used && heat.get_element_fast(id)->cm != nullptr;
    EXPECT_EQ(curved, 1);
    EXPECT_NE(heat.get_element_fast(0)->cm, nullptr);
    // The arc 1-2 that heat drops must still reach the whole-domain mesh, where it is the lower
    // edge of element 1. Leaving an arc out is decided for each subdomain separately.
    EXPECT_NE(meshes[0]->get_element_fast(1)->cm, nullptr);
}

// Writing.

std::vector<MeshSharedPtr> save_and_reload_xml(const std::vector<MeshSharedPtr>& meshes,
                                               bool validate = false)
{
    // Writing and reading use separate reader objects, so nothing can pass from one to the other
    // except through the file. `validate` acts on the reading alone; the file is written the same
    // way in both cases.
    const TempFile path_file("saved.xml");
    const std::string& path = path_file.path;
    MeshReaderV2DXML writer;
    writer.save(path.c_str(), meshes);
    std::vector<MeshSharedPtr> reloaded = fresh_meshes(static_cast<int>(meshes.size()));
    MeshReaderV2DXML reader;
    reader.set_validation(validate);
    reader.load(path.c_str(), reloaded);
    return reloaded;
}

std::vector<MeshSharedPtr> save_and_reload_bson(const std::vector<MeshSharedPtr>& meshes)
{
    const TempFile path_file("saved.bson");
    const std::string& path = path_file.path;
    MeshReaderV2DBSON writer;
    writer.save(path.c_str(), meshes);
    std::vector<MeshSharedPtr> reloaded = fresh_meshes(static_cast<int>(meshes.size()));
    MeshReaderV2DBSON().load(path.c_str(), reloaded);
    return reloaded;
}

// The parameter pairs a name for the test with a function that saves meshes and gives back the
// reloaded ones. A further format needs just one more pair below.
class FieldMeshRoundTrip
    : public ::testing::TestWithParam<
          std::pair<const char*,
                    std::function<std::vector<MeshSharedPtr>(const std::vector<MeshSharedPtr>&)>>>
{
};

TEST_P(FieldMeshRoundTrip, ReloadedMeshesAreIdentical)
{
    const auto meshes = field_meshes();
    const auto reloaded = GetParam().second(meshes);
    // This has to be an ASSERT: the loops below index `reloaded` by the size of `meshes`.
    ASSERT_EQ(reloaded.size(), 2u);
    for (size_t k = 0; k < meshes.size(); ++k) {
        SCOPED_TRACE("mesh " + std::to_string(k));
        expect_same_mesh(*meshes[k], *reloaded[k]);
    }
    // And again: a second generation is identical as well.
    const auto again = GetParam().second(reloaded);
    // The second generation is compared with the first meshes, not with the first reload, so small
    // losses that add up over two passes would show.
    for (size_t k = 0; k < meshes.size(); ++k)
        expect_same_mesh(*meshes[k], *again[k]);
}

INSTANTIATE_TEST_SUITE_P(Formats, FieldMeshRoundTrip,
                         ::testing::Values(std::make_pair("xml",
                                                          [](const std::vector<MeshSharedPtr>& m) {
                                                              // The lambda is needed because a default argument is
                                                              // not part of a function's type: save_and_reload_xml
                                                              // itself takes two parameters and would not convert
                                                              // to the one-parameter function of the pair.
                                                              return save_and_reload_xml(m);
                                                          }),
                                           std::make_pair("xml_validated",
                                                          [](const std::vector<MeshSharedPtr>& m) {
                                                              return save_and_reload_xml(m, true);
                                                          }),
                                           std::make_pair("bson",
                                                          [](const std::vector<MeshSharedPtr>& m) {
                                                              return save_and_reload_bson(m);
                                                          })),
                         [](const auto& info) { return std::string(info.param.first); });

// Reads the written file through the schema's document classes rather than through the mesh
// reader, so tests see what is in the file itself. Validation is off because the parser would
// otherwise need to find the schema. The tree holds its own data and outlives the temporary file.
std::unique_ptr<XMLSubdomains::domain> saved_document(const std::vector<MeshSharedPtr>& meshes)
{
    const TempFile path_file("written.xml");
    const std::string& path = path_file.path;
    MeshReaderV2DXML().save(path.c_str(), meshes);
    auto document = XMLSubdomains::domain_(path, xml_schema::flags::dont_validate);
    return document;
}

TEST(XmlMeshWriter, TwoTrianglesOverTheUnitSquare)
{
    auto meshes = two_triangles_over_the_unit_square();
    auto d = saved_document(meshes);
    EXPECT_EQ(d->vertices().v().size(), 4u);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(d->vertices().v()[k].i(), k);
    ASSERT_EQ(d->elements().el().size(), 2u);
    EXPECT_EQ(d->elements().el()[1].i(), 1);
    // Four edges were listed in the input, and the diagonal makes the fifth. It comes after the
    // marked ones with the number 4 and the marker "-999".
    ASSERT_EQ(d->edges().ed().size(), 5u);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(d->edges().ed()[k].m(), "b");
    EXPECT_EQ(d->edges().ed()[4].m(), "-999");
    EXPECT_EQ(d->edges().ed()[4].i(), 4);
    ASSERT_EQ(d->subdomains().subdomain().size(), 1u);
    const auto& sub = d->subdomains().subdomain()[0];
    // The subdomain was called "x" when it was loaded. The name is not kept in the mesh, and the
    // writer gives this fixed one.
    EXPECT_EQ(sub.name(), "A subdomain");
    ASSERT_TRUE(sub.vertices().present() && sub.elements().present());
    ASSERT_TRUE(sub.boundary_edges().present() && sub.inner_edges().present());
    // An empty list stands for the whole domain, just as a missing one does on loading. The
    // element is still written, so `present()` alone does not tell that a subdomain is partial.
    EXPECT_TRUE(sub.vertices()->i().empty());
    EXPECT_TRUE(sub.inner_edges()->i().empty());
    ASSERT_TRUE(sub.refinements().present());
    EXPECT_TRUE(sub.refinements()->ref().empty());
    EXPECT_TRUE(d->curves().present());
    EXPECT_FALSE(d->variables().present());
}

TEST(XmlMeshWriter, SharedPartsAreWrittenOnceAndListedPerSubdomain)
{
    auto d = saved_document(field_meshes());
    EXPECT_EQ(d->vertices().v().size(), 10u);
    EXPECT_EQ(d->elements().el().size(), 6u);
    // Coordinates read back exactly: 0.1 stays "0.1", one third keeps all its digits.
    EXPECT_EQ(d->vertices().v()[3].y(), "0.1");
    // Coordinates are compared as text here, which checks the digits written and not merely the
    // value they parse to.
    EXPECT_EQ(d->vertices().v()[1].x(), "0.3333333333333333");
    ASSERT_EQ(d->curves()->arc().size(), 2u);
    EXPECT_EQ(d->curves()->arc()[0].angle(), 30.0);
    const auto& subs = d->subdomains().subdomain();
    ASSERT_EQ(subs.size(), 2u);
    // The magnetic mesh uses all six elements, so its list is empty; its refinements stay a full
    // list, including the entry of type -1 for element 4.
    EXPECT_TRUE(subs[0].elements()->i().empty());
    EXPECT_EQ(subs[0].refinements()->ref().size(), 5u);
    const auto& listed = subs[1].elements()->i();
    EXPECT_EQ(std::vector<long long>(listed.begin(), listed.end()), (std::vector<long long>{0, 2}));
    EXPECT_EQ(subs[1].vertices()->i().size(), 6u);
    // The heat mesh's inner edge 3-4 is met from both of its elements.
    ASSERT_TRUE(subs[1].inner_edges().present());
    EXPECT_EQ(subs[1].inner_edges()->i().size(), 2u);
    EXPECT_EQ(subs[1].inner_edges()->i()[0], subs[1].inner_edges()->i()[1]);
    // Element 2 was refined before element 0 in the input, and the file has to repeat that order,
    // not sort by element number.
    EXPECT_EQ(subs[1].refinements()->ref()[0].element_id(), 2);
    EXPECT_EQ(subs[1].refinements()->ref()[0].refinement_type(), 1);
}

TEST(XmlMeshWriter, NurbsCurvesKeepTheirKnots)
{
    // Two inner points and the two end vertices make four control points. Degree 2 then takes 4 +
    // 2 + 1 = 7 knots, three repeated at each end, which leaves the one inner knot given here. The
    // writer must put out just that knot again, not the repeated ends.
    const std::string nurbs = R"(<curves><NURBS v1="0" v2="1" deg="2">
        <inner_point x="0.1" y="-0.1" weight="1"/><inner_point x="0.25" y="-0.1" weight="0.5"/>
        <knot value="0.5"/></NURBS></curves>)";
    std::string edges = field_edges;
    // Cuts from the opening curves tag to the end of the text, so both default arcs go. This works
    // as long as the curves are the last part of the edges text.
    edges.replace(edges.find("<curves>"), std::string::npos, nurbs);
    auto meshes = load_domain_text(
        domain_document(R"(<subdomain name="a"/>)", field_vertices, field_elements, edges), 1);
    auto d = saved_document(meshes);
    ASSERT_EQ(d->curves()->NURBS().size(), 1u);
    EXPECT_EQ(d->curves()->NURBS()[0].inner_point().size(), 2u);
    ASSERT_EQ(d->curves()->NURBS()[0].knot().size(), 1u);
    EXPECT_EQ(d->curves()->NURBS()[0].knot()[0].value(), 0.5);
    expect_same_mesh(*meshes[0], *save_and_reload_xml(meshes)[0]);

    // The BSON form has no NURBS.
    try {
        const TempFile file("nurbs.bson");
        MeshReaderV2DBSON().save(file.path.c_str(), meshes);
        // FAIL returns from the test and does not throw, so the handler below is reached only
        // through the save's own exception.
        FAIL();
    } catch (const Vosmek::Exceptions::Exception& e) {
        EXPECT_EQ(e.message(), "BSON mesh loader can not operate with general NURBS so far.");
    }
}

// The content is read back while `file` still exists; the returned string is a copy that can be
// compared after the file is gone.
std::string saved_bytes(const std::vector<MeshSharedPtr>& meshes, bool bson)
{
    const TempFile file(bson ? "layout.bson" : "layout.xml");
    if (bson)
        MeshReaderV2DBSON().save(file.path.c_str(), meshes);
    else
        MeshReaderV2DXML().save(file.path.c_str(), meshes);
    return read_file(file.path);
}

// Lists written in ranges on the engine's threads are joined into the bytes one pass writes, in
// both formats.
TEST(MeshWriters, TheSameBytesOnAnyNumberOfThreads)
{
    const auto meshes = field_meshes();
    std::string xml, bson;
    {
        // The braces end the one-thread setting before the next one is made; two such objects
        // alive at once would overlap. The strings are declared outside so the reference bytes
        // survive the block.
        const Testing::ScopedThreadCount threads(1);
        xml = saved_bytes(meshes, false);
        bson = saved_bytes(meshes, true);
    }
    const Testing::ScopedThreadCount threads(16);
    const Vosmek::Testing::FullTeams full_teams;
    EXPECT_EQ(saved_bytes(meshes, false), xml);
    EXPECT_EQ(saved_bytes(meshes, true), bson);
    // Equal bytes would also result from two empty or cut-off files. Finding the last element of
    // the domain shows that the list was written to its end.
    EXPECT_NE(xml.find("<domain:t i=\"5\" m=\"coil\""), std::string::npos);
    EXPECT_EQ(save_and_reload_bson(meshes)[1]->get_num_active_elements(),
              meshes[1]->get_num_active_elements());
}

// The mesh file of a solve and the stored solution's mesh file take one layout while the base
// meshes stay the same: the second file is written from the kept layout, byte for byte as from
// meshes read apart, and a change of a base mesh collects a new one.
TEST(MeshWriters, TheLayoutIsKeptWhileTheBaseMeshesStayTheSame)
{
    auto meshes = field_meshes();
    const std::string xml = saved_bytes(meshes, false);
    const auto kept = SubdomainsLayout::of(meshes);
    EXPECT_EQ(SubdomainsLayout::of(meshes), kept);

    // A refined copy shares the layout, and the copy outlives the meshes it came from.
    auto copy = std::make_shared<Mesh>();
    copy->copy(meshes[0]);
    // Element 1 is one the magnetic mesh has not refined so far. The refinement belongs to the
    // mesh and not to the shared layout, which is why the file changes below while the layout does
    // not.
    copy->refine_element_id(1);
    std::vector<MeshSharedPtr> solved{copy, meshes[1]};
    EXPECT_EQ(SubdomainsLayout::of(solved), kept);
    // Drops the last reference to the original magnetic mesh; the heat mesh lives on in `solved`.
    // The two saves that follow would fail if the kept layout still pointed into the mesh it was
    // collected from.
    meshes.clear();
    const std::string bson = saved_bytes(solved, true);
    const std::string refined_xml = saved_bytes(solved, false);
    EXPECT_NE(refined_xml, xml);

    // The same meshes read apart and refined alike, their layout collected after the refinement.
    auto apart = field_meshes();
    apart[0]->refine_element_id(1);
    // This save is the first use of `apart`, so its layout is collected from a mesh already
    // refined. Equal bytes show that refinement leaves no trace in a layout.
    EXPECT_EQ(saved_bytes(apart, true), bson);
    EXPECT_NE(SubdomainsLayout::of(apart), kept);
    EXPECT_EQ(saved_bytes(apart, false), refined_xml);

    // A base mesh filled again takes a new layout: the renamed boundary edge 6-3 of the magnetic
    // mesh's unrefined element 2.
    Node* edge = copy->peek_edge_node(6, 3);
    ASSERT_NE(edge, nullptr);
    edge->marker = copy->boundary_markers_conversion.insert_marker("renamed");
    // Assigning the marker on the node does not touch the mesh's sequence number. Without this
    // call the lookup would still take the mesh for unchanged and hand out the old layout with the
    // old marker.
    copy->renew_seq();
    const auto renewed = SubdomainsLayout::of(solved);
    EXPECT_NE(renewed, kept);
    const auto renamed = std::find_if(
        renewed->edges.begin(), renewed->edges.end(), [](const SubdomainsLayout::Edge& e) {
            // Compares the pair without regard to direction, as an edge may be stored as 6-3 or as
            // 3-6.
            return std::min(e.v1, e.v2) == 3 && std::max(e.v1, e.v2) == 6;
        });
    ASSERT_NE(renamed, renewed->edges.end());
    EXPECT_EQ(renamed->marker, "renamed");

    // Refining keeps a kept layout's base; regularizing makes the active elements the base.
    auto flat = two_triangles_over_the_unit_square();
    const auto coarse = SubdomainsLayout::of(flat);
    const int base = flat[0]->get_seq();
    flat[0]->refine_element_id(0);
    EXPECT_NE(flat[0]->get_seq(), base);
    // Refining gives the mesh a new sequence number, but the base sequence leads back to the
    // number it had before. Layouts are found by that base number, so the lookup on the next line
    // still returns `coarse`.
    EXPECT_EQ(BaseSequence::of(flat[0]->get_seq()), base);
    EXPECT_EQ(SubdomainsLayout::of(flat), coarse);
    flat[0]->regularize(0);
    EXPECT_NE(BaseSequence::of(flat[0]->get_seq()), base);
}

TEST(MeshWriters, UnwritableFilesAreReported)
{
    auto meshes = field_meshes();
    EXPECT_THROW(MeshReaderV2DXML().save("/nonexistent/dir/m.xml", meshes),
                 Vosmek::Exceptions::IOException);
    EXPECT_THROW(MeshReaderV2DBSON().save("/nonexistent/dir/m.bson", meshes),
                 Vosmek::Exceptions::IOException);
    // The path used from here on can be written, so the exception has to come from the null entry
    // and not from opening the file.
    meshes.push_back(nullptr);
    const TempFile file("x.xml");
    EXPECT_THROW(MeshReaderV2DXML().save(file.path.c_str(), meshes),
                 Vosmek::Exceptions::NullException);
}

TEST(BsonMeshFiles, MeshesUsingEveryElementAreCopiesOfTheDomain)
{
    // Both subdomains are without lists and so hold all elements; they differ only in the
    // refinement of element 1, which must come back in the second mesh and stay out of the first.
    auto meshes = load_domain_text(domain_document(R"(<subdomain name="a"/><subdomain name="b">
        <refinements><ref element_id="1" refinement_type="0"/></refinements></subdomain>)"));
    auto reloaded = save_and_reload_bson(meshes);
    expect_same_mesh(*meshes[0], *reloaded[0]);
    expect_same_mesh(*meshes[1], *reloaded[1]);
    EXPECT_FALSE(reloaded[1]->get_element_fast(1)->active);
}

// BSON subdomain documents whose lists name what the domain lacks.
TEST(BsonMeshFiles, WrongNumbersInSubdomainsFail)
{
    const auto meshes = field_meshes();
    const TempFile path_file("edit.bson");
    const std::string& path = path_file.path;
    MeshReaderV2DBSON().save(path.c_str(), meshes);

    BsonSubdomainDocument doc;
    {
        // The block closes the file before the cases below write to the same path. `doc` is used
        // long after that, so it must not depend on the open file.
        BsonFile file(path.c_str());
        doc.read(file.view());
    }
    // The heat subdomain lists vertices; the elements are sorted by number.
    ASSERT_FALSE(doc.subdomains[1].vertices.empty());
    for (size_t k = 1; k < doc.elements.size(); ++k)
        EXPECT_LT(doc.elements[k - 1].i, doc.elements[k].i);
    // Element 4 is the first triangle; -1 in `v4` marks that there is no fourth vertex.
    EXPECT_EQ(doc.elements[4].v4, -1);

    // Each case edits a fresh copy of `doc`, so faults do not add up from one case to the next.
    // `count` is the number of meshes handed to the loader and is changed only for the mismatch
    // case.
    auto failure = [&](const std::function<void(BsonSubdomainDocument&)>& edit, int count = 2) {
        BsonSubdomainDocument changed = doc;
        edit(changed);
        changed.write(path.c_str());
        try {
            MeshReaderV2DBSON().load(path.c_str(), fresh_meshes(count));
        } catch (const Vosmek::Exceptions::Exception& e) {
            return e.message();
        }
        // The explicit string is required: both returns of the lambda must have the same type for
        // it to be deduced, and a bare literal would be a pointer.
        return std::string("no error");
    };
    EXPECT_EQ(failure([](auto& d) { d.subdomains[1].vertices[2] = 40; }),
              "Mesh loading failed: Wrong vertex number:40 in subdomain 1.");
    EXPECT_EQ(failure([](auto& d) { d.subdomains[1].vertices[0] = -1; }),
              "Mesh loading failed: Wrong vertex number:4294967295 in subdomain 1.");
    EXPECT_EQ(failure([](auto& d) { d.subdomains[1].elements[1] = 17; }),
              "Mesh loading failed: Wrong element number:17 in subdomain 1.");
    EXPECT_EQ(failure([](auto& d) { d.subdomains[1].boundary_edges[0] = 77; }),
              "Mesh loading failed: Wrong boundary-edge number:77 in subdomain 1.");
    EXPECT_EQ(failure([](auto& d) { d.vertices[3].i = 10000000; }),
              "Mesh loading failed: The index 'i' of vertex in the mesh file must be lower than "
              "10000000.");
    EXPECT_EQ(failure([](auto&) {}, 3),
              "Mesh loading failed: Number of subdomains( = 2) does not equal the number of "
              "provided meshes in the vector( = 3).");
    // Elements in this format refer to vertices by position in the file's list, not by their
    // number `i`; with 10 vertices the valid positions are 0 to 9.
    EXPECT_EQ(failure([](auto& d) { d.elements[0].v3 = 40; }),
              "Mesh loading failed: Element #0 refers to the vertex position 40, but the file "
              "holds 10 vertices.");
    // After the swap the first edge reads 0-2. Both vertices exist, so the range checks pass, but
    // vertex 1 lies between them on the bottom side and no edge joins them directly.
    EXPECT_EQ(failure([](auto& d) { std::swap(d.edges[0].v2, d.edges[2].v2); }),
              "Mesh loading failed: Boundary data #0: edge 0-2 does not exist.");
}

// The single-mesh BSON document: two triangles over the unit square, an arc on the bottom
// edge and one refinement.
std::vector<uint8_t> single_mesh_bytes(int element_count = 2)
{
    using B = BsonBuilder;
    bson_t doc;
    bson_init(&doc);
    // Every entry gets the key "0", as in the number arrays below, so the entries can be told
    // apart by their order alone. The array has to be closed before anything else is appended to
    // `doc`.
    auto strings = [&](const char* key, const std::vector<std::string>& values) {
        bson_t array;
        B::begin_array(&doc, key, &array);
        for (const std::string& v : values)
            B::append_string(&array, "0", v);
        B::end_array(&doc, &array);
    };
    B::append_int(&doc, "vertex-count", 4);
    B::append_double_array(&doc, "vertex-x", "0", {0, 1, 1, 0.1});
    B::append_double_array(&doc, "vertex-y", "0", {0, 0, 1, 1});
    // The count is a parameter while the arrays keep two entries. Passing 3 gives a well-formed
    // document whose count and arrays disagree.
    B::append_int(&doc, "element-count", element_count);
    // The corners are stored by column, one array for each local vertex: element 0 reads 0, 1, 2
    // and element 1 reads 0, 2, 3 down the arrays. The -1 in the fourth makes both triangles.
    B::append_int_array(&doc, "element-1", "0", {0, 0});
    B::append_int_array(&doc, "element-2", "0", {1, 2});
    B::append_int_array(&doc, "element-3", "0", {2, 3});
    B::append_int_array(&doc, "element-4", "0", {-1, -1});
    strings("element-marker", {"a", "b"});
    B::append_int(&doc, "edge-count", 2);
    // Edges are stored by column too: 0-1 is "bottom" and 2-3 is "top". The other two sides are
    // left unlisted for the test to check their boundary flag.
    B::append_int_array(&doc, "edge-1", "0", {0, 2});
    B::append_int_array(&doc, "edge-2", "0", {1, 3});
    strings("edge-marker", {"bottom", "top"});
    B::append_int(&doc, "arc-count", 1);
    B::append_int_array(&doc, "arcs-p1", "0", {0});
    B::append_int_array(&doc, "arcs-p2", "0", {1});
    B::append_double_array(&doc, "arcs-angle", "0", {60});
    B::append_int(&doc, "refinement-count", 1);
    B::append_int_array(&doc, "refinement-id", "0", {1});
    B::append_int_array(&doc, "refinement-type", "0", {0});
    // The bytes are copied out before bson_destroy, which frees the buffer they come from.
    std::vector<uint8_t> bytes(bson_get_data(&doc), bson_get_data(&doc) + doc.len);
    bson_destroy(&doc);
    return bytes;
}

TEST(BsonMeshFiles, LoadsTheSingleMeshDocument)
{
    const TempFile path_file("single.bson");
    const std::string& path = path_file.path;
    const auto bytes = single_mesh_bytes();
    // The string is built from a range, since a BSON document contains zero bytes that would end a
    // C string early.
    write_file(path, std::string(bytes.begin(), bytes.end()));
    auto mesh = std::make_shared<Mesh>();
    MeshReaderV2DBSON().load(path.c_str(), mesh);
    EXPECT_EQ(mesh->ntopvert, 4);
    EXPECT_EQ(mesh->nbase, 2);
    EXPECT_EQ(mesh->get_node(3)->x, 0.1);
    EXPECT_FALSE(mesh->get_element_fast(1)->active);
    // The refinement cuts triangle 1 into four sons; with the unrefined triangle 0 that makes 5.
    EXPECT_EQ(mesh->nactive, 5);
    EXPECT_EQ(edge_user_marker(*mesh, 0, 1), "bottom");
    // The refined triangle's top edge lives on in its sons' halves.
    const Node* middle = mesh->peek_vertex_node(2, 3);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(edge_user_marker(*mesh, 2, middle->id), "top");
    // The edge 1-2 is not in the document's edge list and is a boundary edge all the same, because
    // it has one element. The diagonal 0-2, shared by both triangles, must not be flagged.
    EXPECT_TRUE(mesh->peek_edge_node(1, 2)->bnd);
    EXPECT_FALSE(mesh->peek_edge_node(0, 2) != nullptr && mesh->peek_edge_node(0, 2)->bnd);
    ASSERT_NE(mesh->get_element_fast(0)->cm, nullptr);
    EXPECT_EQ(static_cast<const Arc*>(mesh->get_element_fast(0)->cm->curves[0])->angle, 60.0);

    // A count its arrays do not back, and a file that is not there, leave the mesh as it was.
    const auto bad = single_mesh_bytes(/* element_count = */ 3);
    write_file(path, std::string(bad.begin(), bad.end()));
    try {
        MeshReaderV2DBSON().load(path.c_str(), mesh);
        FAIL();
    } catch (const MeshLoadFailureException& e) {
        EXPECT_EQ(e.message(), "Mesh loading failed: The array 'element-1' holds 2 values, but "
                               "'element-count' is 3.");
    }
    EXPECT_THROW(MeshReaderV2DBSON().load("/nonexistent/mesh.bson", mesh),
                 MeshLoadFailureException);
    EXPECT_EQ(mesh->nbase, 2);
    // The typed empty pointer selects the overload for one mesh.
    EXPECT_THROW(MeshReaderV2DBSON().load(path.c_str(), MeshSharedPtr()),
                 Vosmek::Exceptions::NullException);
}

// Damaged subdomain files of both formats: each loads or fails with an engine exception.
TEST(SubdomainFilesFuzz, DamagedFilesFailCleanly)
{
    const auto meshes = field_meshes();
    const TempFile xml_path_file("fuzz_domain.xml");
    const std::string& xml_path = xml_path_file.path;
    const TempFile bson_path_file("fuzz_domain.bson");
    const std::string& bson_path = bson_path_file.path;
    MeshReaderV2DXML().save(xml_path.c_str(), meshes);
    MeshReaderV2DBSON().save(bson_path.c_str(), meshes);
    const std::string xml_sample = read_file(xml_path);
    const std::string bson_sample = read_file(bson_path);

    // A fixed seed repeats the same damage in each run, so a failure can be reproduced. Each round
    // starts from the intact sample, not from the result of the round before.
    Mutator mutator(11u);
    int failed = 0, loaded = 0;
    for (int round = 0; round < 200; ++round) {
        write_file(xml_path, mutator.mutate(xml_sample, "<>/=\" 0123456789-.eimtv"));
        try {
            MeshReaderV2DXML().load(xml_path.c_str(), fresh_meshes(2));
            ++loaded;
        } catch (const Vosmek::Exceptions::Exception&) {
            ++failed;
        }
        // The explicit length 17 is needed because the first byte is zero: seven bytes and ten
        // digits. The digits stand in a literal of their own, since they would otherwise be read
        // as part of the hexadecimal escape before them.
        std::string bytes = mutator.mutate(bson_sample, std::string("\x00\x01\x02\x03\x04\x10\xff"
                                                                    "0123456789",
                                                                    17));
        write_file(bson_path, bytes);
        try {
            MeshReaderV2DBSON().load(bson_path.c_str(), fresh_meshes(2));
            ++loaded;
        } catch (const Vosmek::Exceptions::Exception&) {
            ++failed;
        }
    }
    // The 200 rounds give 400 loads. Requiring at least one of each outcome guards the test
    // itself: damage that always or never matters would exercise only one side of the readers.
    EXPECT_GT(failed, 0);
    EXPECT_GT(loaded, 0);
}

} // namespace
