// Loading one mesh from an XML mesh document: nodes, elements, markers, boundary flags, curves
// and refinements; the failures with their texts; and a bounded fuzz run over damaged files.
#include "api2d.h"
#include "common/api.h"
#include "common/exceptions.h"
#include "mesh/mesh_reader_v2d_xml.h"
#include "mesh_file_test_support.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

using namespace Vosmek::Vosmek2D;
using namespace MeshFileTestSupport;
using Vosmek::Exceptions::MeshLoadFailureException;

namespace
{

// Assembles a document in the order vertices, elements, edges, rest. The vertices argument brings
// its own enclosing tag, which lets a caller put a variables section in front of it; elements and
// edges are passed as bare children because their enclosing tags are added here. Curves and
// refinements go into rest.
std::string mesh_document(const std::string& vertices, const std::string& elements,
                          const std::string& edges, const std::string& rest = "")
{
    return R"(<?xml version="1.0"?><mesh:mesh xmlns:mesh="XMLMesh">)" + vertices + "<elements>" +
           elements + "</elements><edges>" + edges + "</edges>" + rest + "</mesh:mesh>";
}

// The unit triangle with its three edges marked "1", "2", "3".
const std::string unit_triangle = mesh_document(
    R"(<vertices><v x="0" y="0" i="0"/><v x="1" y="0" i="1"/><v x="0" y="1" i="2"/></vertices>)",
    R"(<mesh:t v1="0" v2="1" v3="2" m="a"/>)",
    R"(<ed v1="0" v2="1" m="1"/><ed v1="1" v2="2" m="2"/><ed v1="2" v2="0" m="3"/>)");

// Two triangles over the unit square, with the diagonal 0-2 as their common edge.
const char* square_vertices =
    R"(<vertices><v x="0" y="0" i="0"/><v x="1" y="0" i="1"/><v x="1" y="1" i="2"/>
       <v x="0" y="1" i="3"/></vertices>)";
// Both triangles run counterclockwise. Element 0 lies below the diagonal and owns the bottom and
// right sides, element 1 lies above it and owns the top and left sides.
const char* square_triangles =
    R"(<mesh:t v1="0" v2="1" v3="2" m="a"/><mesh:t v1="0" v2="2" v3="3" m="b"/>)";
// The diagonal 0-2 is left out because it is an inner edge; only the four sides of the square need
// a boundary marker.
const char* square_edges = R"(<ed v1="0" v2="1" m="bottom"/><ed v1="1" v2="2" m="right"/>
       <ed v1="2" v2="3" m="top"/><ed v1="3" v2="0" m="left"/>)";

// Writes the text to a temporary file and loads it from there, so the tests go through the same
// path as a user's file. Passing a mesh loads into that one, which the reload and failure tests
// rely on; otherwise a new mesh is made.
MeshSharedPtr load_text(const std::string& text, MeshSharedPtr mesh = nullptr, bool verbose = false)
{
    const TempFile path_file("mesh.xml");
    // This refers to a member of path_file, so path_file has to stay alive until the load is done.
    const std::string& path = path_file.path;
    write_file(path, text);
    if (!mesh)
        mesh = std::make_shared<Mesh>();
    MeshReaderV2DXML reader;
    reader.set_verbose_output(verbose);
    reader.load(path.c_str(), mesh);
    return mesh;
}

// Gives the message of the failed load, or "no error" after a successful one, so that a load that
// should have failed shows up as a plain text mismatch. Only engine exceptions are caught; one of
// another type escapes to the test.
std::string load_error(const std::string& text)
{
    try {
        load_text(text);
    } catch (const Vosmek::Exceptions::Exception& e) {
        return e.message();
    }
    return "no error";
}

// The internal marker that an edge node between two vertices carries, as user text.
std::string edge_marker(const Mesh& mesh, int a, int b)
{
    // The lookup yields null when the two vertices share no edge, and that case becomes a text of
    // its own instead of a null access.
    const Node* en = mesh.peek_edge_node(a, b);
    return en ? user_marker(mesh.boundary_markers_conversion, en->marker) : "no edge";
}

TEST(MeshReaderV2DXML, LoadsTheUnitTriangle)
{
    MeshSharedPtr mesh = load_text(unit_triangle);
    EXPECT_EQ(mesh->ntopvert, 3);
    EXPECT_EQ(mesh->nbase, 1);
    EXPECT_EQ(mesh->ninitial, 1);
    EXPECT_EQ(mesh->nactive, 1);
    const Element* e = mesh->get_element_fast(0);
    ASSERT_TRUE(e->used);
    EXPECT_TRUE(e->is_triangle());
    // Edge k joins vertex k to vertex (k + 1) mod 3, which is also the order of the edges in the
    // document. The marker texts are numbered from 1 as they are met, so the internal marker of
    // edge k is k + 1.
    for (int k = 0; k < 3; ++k) {
        const Node* en = e->en[k];
        EXPECT_TRUE(en->bnd);
        EXPECT_EQ(en->marker, k + 1);
        EXPECT_TRUE(mesh->get_node(k)->bnd);
        // One reference from the triangle on top of the base count.
        EXPECT_EQ(mesh->get_node(k)->ref, BASE_VERTEX_REF + 1);
    }
    EXPECT_EQ(user_marker(mesh->element_markers_conversion, e->marker), "a");
}

TEST(MeshReaderV2DXML, CoordinatesFromVariablesAndNumberPrefixes)
{
    // The variable w is defined twice and the first value counts: x becomes 2, not 7. A number is
    // read as far as it goes, so "1.5e0abc" gives 1.5, and a leading blank and plus sign are
    // accepted, so " +1" gives 1.
    MeshSharedPtr mesh = load_text(mesh_document(
        R"(<variables><var name="w" value="2"/><var name="w" value="7"/></variables>
           <vertices><v x="0" y="0" i="0"/><v x="w" y="0.5" i="1"/>
           <v x="1.5e0abc" y=" +1" i="2"/></vertices>)",
        R"(<mesh:t v1="0" v2="1" v3="2" m="a"/>)", ""));
    EXPECT_EQ(mesh->get_node(1)->x, 2.0);
    EXPECT_EQ(mesh->get_node(1)->y, 0.5);
    EXPECT_EQ(mesh->get_node(2)->x, 1.5);
    EXPECT_EQ(mesh->get_node(2)->y, 1.0);
}

TEST(MeshReaderV2DXML, VertexNumbersAreNamesNotPositions)
{
    // The numbers 10, 20, 30 only link elements and edges to vertices. The nodes get the
    // identifiers 0, 1, 2 in document order, so v3="30" leads to node 2, and the missing edge
    // 20-30 further down is reported as 1-2.
    const std::string vertices =
        R"(<vertices><v x="0" y="0" i="10"/><v x="1" y="0" i="20"/><v x="0" y="1" i="30"/>
           </vertices>)";
    MeshSharedPtr mesh =
        load_text(mesh_document(vertices, R"(<mesh:t v1="10" v2="20" v3="30" m="a"/>)", ""));
    EXPECT_EQ(mesh->get_element_fast(0)->vn[2]->id, 2);

    // A missing edge is named by node identifiers, not by document numbers.
    EXPECT_EQ(
        load_error(mesh_document(
            R"(<vertices><v x="0" y="0" i="10"/><v x="1" y="0" i="20"/>
                     <v x="0" y="1" i="30"/><v x="1" y="1" i="40"/></vertices>)",
            R"(<mesh:t v1="10" v2="20" v3="40" m="a"/><mesh:t v1="10" v2="40" v3="30" m="a"/>)",
            R"(<ed v1="20" v2="30" m="x"/>)")),
        "Mesh loading failed: Boundary data #0: edge 1-2 does not exist.");
}

TEST(MeshReaderV2DXML, MarkerTextsAreTrimmedOfBlanksButNotCarriageReturns)
{
    // Tab, line feed and carriage return are written as character references because an XML parser
    // turns the literal characters in an attribute into spaces, and the trimming would then see
    // only spaces.
    MeshSharedPtr mesh = load_text(mesh_document(
        square_vertices,
        R"(<mesh:t v1="0" v2="1" v3="2" m=" a&#9;"/><mesh:t v1="0" v2="2" v3="3" m="a&#13;"/>)",
        R"(<ed v1="0" v2="1" m="&#10;x "/>)"));
    EXPECT_EQ(user_marker(mesh->element_markers_conversion, mesh->get_element_fast(0)->marker),
              "a");
    // The carriage return stays part of the second text, so it is a different marker from "a" and
    // gets a number of its own.
    EXPECT_NE(mesh->get_element_fast(0)->marker, mesh->get_element_fast(1)->marker);
    EXPECT_EQ(edge_marker(*mesh, 0, 1), "x");
}

// Warnings about unmarked boundary edges reach the log file's callback; count them.
int warnings = 0;
// Compares the whole text, so other messages that reach the callback do not change the count.
void count_warning(const char* text)
{
    if (std::string(text) == "Boundary edge node does not have a boundary marker.")
        ++warnings;
}

TEST(MeshReaderV2DXML, UnmarkedBoundaryEdgesWarnOnlyWhenVerbose)
{
    // The edge 2-0 is on the boundary but has no entry here, so exactly one warning is due.
    const std::string text = mesh_document(
        R"(<vertices><v x="0" y="0" i="0"/><v x="1" y="0" i="1"/><v x="0" y="1" i="2"/></vertices>)",
        R"(<mesh:t v1="0" v2="1" v3="2" m="a"/>)",
        R"(<ed v1="0" v2="1" m="1"/><ed v1="1" v2="2" m="2"/>)");
    const TempFile log_file("warnings.log");
    const std::string& log = log_file.path;
    for (bool verbose : {false, true}) {
        // The counter is shared by both rounds and has to start each one at zero.
        warnings = 0;
        auto mesh = std::make_shared<Mesh>();
        const TempFile path_file("unmarked.xml");
        const std::string& path = path_file.path;
        write_file(path, text);
        MeshReaderV2DXML reader;
        reader.set_log_file_name(log.c_str());
        reader.set_verbose_callback(count_warning);
        reader.set_verbose_output(verbose);
        reader.load(path.c_str(), mesh);
        EXPECT_EQ(warnings, verbose ? 1 : 0);
        // An unmarked boundary edge keeps the marker 0 and is still flagged as boundary, whether
        // or not the warning was printed.
        EXPECT_EQ(mesh->peek_edge_node(0, 2)->marker, 0);
        EXPECT_TRUE(mesh->peek_edge_node(0, 2)->bnd);
    }
}

// Finds the curve through the elements next to the edge node, since curves are stored per element
// side and not on the node. Empty neighbour slots and elements without curves are skipped, and
// null comes back if no side on this edge is curved. The edge must exist, and its curve must be a
// NURBS because the cast does not check the type.
const Nurbs* nurbs_of_edge(const Mesh& mesh, int a, int b)
{
    const Node* en = mesh.peek_edge_node(a, b);
    for (const Element* e : en->elem)
        if (e != nullptr && e->cm != nullptr)
            for (unsigned k = 0; k < e->nvert; ++k)
                if (e->cm->curves[k] != nullptr && e->en[k] == en)
                    return static_cast<const Nurbs*>(e->cm->curves[k]);
    return nullptr;
}

TEST(MeshReaderV2DXML, NurbsKnotVectorsAreCompletedWithZerosAndOnes)
{
    // Puts a degree 2 curve on the bottom edge 0-1; the cases below vary only its inner points and
    // knots.
    auto with_nurbs = [](const std::string& points, const std::string& knots) {
        return mesh_document(square_vertices, square_triangles, square_edges,
                             R"(<curves><NURBS v1="0" v2="1" deg="2">)" + points + knots +
                                 "</NURBS></curves>");
    };
    const std::string two_points = R"(<inner_point x="0.3" y="-0.1" weight="1"/>
                                      <inner_point x="0.7" y="-0.1" weight="1"/>)";
    MeshSharedPtr mesh = load_text(with_nurbs(two_points, R"(<knot value="0.5"/>)"));
    const Nurbs* nurbs = nurbs_of_edge(*mesh, 0, 1);
    ASSERT_NE(nurbs, nullptr);
    // The two end vertices are added to the inner points, so 2 + 2 = 4. A curve of degree 2 with 4
    // control points needs 4 + 2 + 1 = 7 knots; three zeros and three ones are supplied, which
    // leaves exactly one for the document to give.
    EXPECT_EQ(nurbs->control_point_count, 4);
    EXPECT_EQ(nurbs->knots, (std::vector<double>{0, 0, 0, 0.5, 1, 1, 1}));
    // The end points are the vertices 0 and 1 of the edge, each with weight 1.
    EXPECT_EQ(nurbs->control_points.front(), (std::array<double, 3>{0, 0, 1}));
    EXPECT_EQ(nurbs->control_points.back(), (std::array<double, 3>{1, 0, 1}));

    // One inner point makes 3 control points and 3 + 2 + 1 = 6 knots. The zeros and ones fill all
    // of them, so the document gives none.
    mesh = load_text(with_nurbs(R"(<inner_point x="0.5" y="-0.2" weight="0.8"/>)", ""));
    EXPECT_EQ(nurbs_of_edge(*mesh, 0, 1)->knots, (std::vector<double>{0, 0, 0, 1, 1, 1}));

    // Two inner knots would make 3 + 2 + 3 = 8 where 7 are needed.
    EXPECT_EQ(load_error(with_nurbs(two_points, R"(<knot value="0.4"/><knot value="0.6"/>)")),
              "Mesh loading failed: Curve #0: incorrect number of knot points.");
    // More knots than the curve has room for.
    std::string many;
    // Nine given knots exceed even the full length of 7, so the count left for padding would be
    // negative; the failure must be the same as for one knot too many.
    for (int k = 0; k < 9; ++k)
        many += R"(<knot value="0.5"/>)";
    EXPECT_EQ(load_error(with_nurbs(two_points, many)),
              "Mesh loading failed: Curve #0: incorrect number of knot points.");
}

// Each malformed document and the whole text of its load failure.
struct BadDocument {
    // Becomes part of the test name, so it has to be unique and hold only letters, digits and
    // underscores.
    const char* label;
    std::string text;
    std::string message;
};

// GoogleTest finds this overload by argument lookup and prints the label; without it a failure
// would dump the bytes of the struct.
void PrintTo(const BadDocument& c, std::ostream* os)
{
    *os << c.label;
}

class MeshReaderV2DXMLErrors : public ::testing::TestWithParam<BadDocument>
{
};

TEST_P(MeshReaderV2DXMLErrors, FailWithTheirTexts)
{
    EXPECT_EQ(load_error(GetParam().text), GetParam().message);
}

// NURBS are numbered apart from arcs, so the one that follows an arc is still reported as curve
// #0. Without inner points a NURBS has only its 2 end points, too few for degree 2, which needs 3.
// The clockwise case runs (0, 0), (1, 1), (1, 0), whose cross product is 1 * 0 - 1 * 1 = -1, a
// negative orientation. The edge 1-3 is the diagonal that the two triangles do not use.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeshReaderV2DXMLErrors,
    ::testing::Values(
        BadDocument{
            "boundary_edge_missing",
            mesh_document(square_vertices, square_triangles, R"(<ed v1="1" v2="3" m="x"/>)"),
            "Mesh loading failed: Boundary data #0: edge 1-3 does not exist."},
        BadDocument{"nurbs_edge_missing_counts_among_nurbs",
                    mesh_document(square_vertices, square_triangles, square_edges,
                                  R"(<curves><arc v1="0" v2="1" angle="30"/>
                                     <NURBS v1="1" v2="3" deg="1"/></curves>)"),
                    "Mesh loading failed: Curve #0: edge 1-3 does not exist."},
        BadDocument{"arc_edge_missing",
                    mesh_document(square_vertices, square_triangles, square_edges,
                                  R"(<curves><arc v1="1" v2="3" angle="30"/></curves>)"),
                    "Mesh loading failed: Curve #0: edge 1-3 does not exist."},
        BadDocument{"element_names_no_vertex",
                    mesh_document(square_vertices, R"(<mesh:t v1="0" v2="1" v3="7" m="a"/>)", ""),
                    "Mesh loading failed: Element #0 refers to the vertex 7, which the document "
                    "does not hold."},
        BadDocument{
            "edge_names_no_vertex",
            mesh_document(square_vertices, square_triangles, R"(<ed v1="0" v2="-1" m="x"/>)"),
            "Mesh loading failed: Boundary data #0 refers to the vertex -1, which the "
            "document does not hold."},
        BadDocument{"coordinate_without_number",
                    mesh_document(R"(<vertices><v x="abc" y="0" i="0"/></vertices>)", "", ""),
                    "Mesh loading failed: Vertex #0: the x coordinate 'abc' is neither a number "
                    "nor a variable."},
        BadDocument{"nurbs_degree_too_high",
                    mesh_document(square_vertices, square_triangles, square_edges,
                                  R"(<curves><NURBS v1="0" v2="1" deg="2"/></curves>)"),
                    "Mesh loading failed: Curve #0: the degree 2 does not fit its 2 control "
                    "points."},
        BadDocument{"missing_edges_element",
                    R"(<mesh:mesh xmlns:mesh="XMLMesh"><vertices/><elements/></mesh:mesh>)",
                    "Mesh loading failed: expected element not encountered"},
        BadDocument{"not_xml", "this is no mesh",
                    "Mesh loading failed: instance document parsing failed"},
        BadDocument{"coincident_vertices",
                    mesh_document(square_vertices, R"(<mesh:t v1="0" v2="1" v3="1" m="a"/>)", ""),
                    "Mesh loading failed: Some of the vertices of element #0 are identical which "
                    "is impossible."},
        BadDocument{"clockwise_triangle",
                    mesh_document(square_vertices, R"(<mesh:t v1="0" v2="2" v3="1" m="a"/>)", ""),
                    "Mesh loading failed: Element #0 is concave or badly oriented in "
                    "initial_single_check()."}),
    [](const ::testing::TestParamInfo<BadDocument>& info) { return info.param.label; });

TEST(MeshReaderV2DXML, DocumentsNestedTooDeepAreRefusedBeforeParsing)
{
    // 100000 open tags lie far beyond the limit of 256, deep enough to exhaust the stack of a
    // parser that recurses per level.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<x>";
    // The deep part sits inside an otherwise whole document, behind another root, or before a
    // stray closing tag. All three must be refused for their depth and not for being malformed,
    // which shows that the depth is checked first.
    for (const std::string& text :
         {mesh_document("<vertices>" + deep, "", ""), "<a>" + deep, deep + "</mesh:mesh>"}) {
        const std::string message = load_error(text);
        // The message holds the path of the temporary file, so only its beginning and its end are
        // compared; rfind from position 0 matches at the start alone.
        EXPECT_EQ(message.rfind("Mesh loading failed: The XML document ", 0), 0u) << message;
        EXPECT_NE(message.find("mesh.xml nests elements deeper than 256 levels."),
                  std::string::npos)
            << message;
    }
}

TEST(MeshReaderV2DXML, AFileTheRuntimeRejectsLeavesTheMeshUntouched)
{
    MeshSharedPtr mesh = load_text(unit_triangle);
    // The sequence number and the element count are both compared after the failure: the document
    // lacks its elements and edges, and it must be rejected before anything in the mesh is
    // changed.
    const int seq = mesh->get_seq();
    EXPECT_THROW(load_text(R"(<mesh:mesh xmlns:mesh="XMLMesh"><vertices/></mesh:mesh>)", mesh),
                 MeshLoadFailureException);
    EXPECT_EQ(mesh->get_seq(), seq);
    EXPECT_EQ(mesh->nactive, 1);

    MeshReaderV2DXML reader;
    try {
        // A file that cannot be opened fails with its own text, which names the path, and not with
        // a parser message.
        reader.load("/nonexistent/dir/mesh.xml", mesh);
        FAIL();
    } catch (const MeshLoadFailureException& e) {
        EXPECT_EQ(e.message(), "Mesh loading failed: The file '/nonexistent/dir/mesh.xml' cannot "
                               "be opened for reading.");
    }
    // A null mesh is reported as a load failure, whereas a null document passed directly throws
    // the null exception.
    EXPECT_THROW(reader.load("/nonexistent", MeshSharedPtr()), MeshLoadFailureException);
    std::unique_ptr<XMLMesh::mesh> none;
    EXPECT_THROW(reader.load_from_document(none, mesh), Vosmek::Exceptions::NullException);
}

TEST(MeshReaderV2DXML, MarkersOfAReloadAreNumberedAfterThoseOfTheFirstLoad)
{
    // The second load replaces the elements but keeps the table of marker texts. "first" holds
    // number 1, so "second" gets 2 although it is the only marker of its document.
    auto mesh = load_text(
        mesh_document(square_vertices, R"(<mesh:t v1="0" v2="1" v3="2" m="first"/>)", ""));
    EXPECT_EQ(mesh->get_element_fast(0)->marker, 1);
    load_text(mesh_document(square_vertices, R"(<mesh:t v1="0" v2="1" v3="2" m="second"/>)", ""),
              mesh);
    EXPECT_EQ(mesh->get_element_fast(0)->marker, 2);
}

TEST(MeshReaderV2DXML, InitialCheckFollowsTheParameter)
{
    const std::string clockwise =
        mesh_document(square_vertices, R"(<mesh:t v1="0" v2="2" v3="1" m="a"/>)", "");
    // The parameter is global and other tests here expect the check to be on, so it is set back to
    // 1 below. The expectation in between does not end the test when it fails, so the reset is
    // still reached.
    Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::InitialMeshCheck, 0);
    EXPECT_NO_THROW(load_text(clockwise));
    Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::InitialMeshCheck, 1);
    EXPECT_THROW(load_text(clockwise), MeshLoadFailureException);
}

TEST(MeshReaderV2DXML, RefinementsAreReplayedInOrder)
{
    // Refinement 0 splits element 0 into four sons, while -1 leaves element 1 as it is: 2 - 1 + 4
    // = 5 active elements.
    MeshSharedPtr mesh =
        load_text(mesh_document(square_vertices, square_triangles, square_edges,
                                R"(<refinements><ref element_id="0" refinement_type="0"/>
           <ref element_id="1" refinement_type="-1"/></refinements>)"));
    EXPECT_FALSE(mesh->get_element_fast(0)->active);
    EXPECT_TRUE(mesh->get_element_fast(1)->active);
    EXPECT_EQ(mesh->nactive, 5);
    // Sons carry the boundary markers of their parent's edges.
    const Element* son = mesh->get_element_fast(0)->sons[0];
    EXPECT_EQ(user_marker(mesh->boundary_markers_conversion, son->en[0]->marker), "bottom");
}

TEST(MeshReaderV2DXML, ArcsBendTheirEdges)
{
    MeshSharedPtr mesh =
        load_text(mesh_document(square_vertices, square_triangles, square_edges,
                                R"(<curves><arc v1="0" v2="1" angle="90"/></curves>)"));
    const Element* e = mesh->get_element_fast(0);
    ASSERT_NE(e->cm, nullptr);
    // Curve 0 belongs to side 0 of the element, the edge 0-1 that the document bends.
    const auto* arc = static_cast<const Arc*>(e->cm->curves[0]);
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->angle, 90.0);
    // A quarter circle over the unit chord: its apex lies half a chord below the chord's middle.
    EXPECT_NEAR(arc->control_points[1][0], 0.5, 1e-15);
    // The middle control point is where the end tangents meet. Each leaves the chord at 90 / 2 =
    // 45 degrees, so the point lies 0.5 * tan(45) = 0.5 from the chord, and on the negative side,
    // outside the triangle.
    EXPECT_NEAR(arc->control_points[1][1], -0.5, 1e-15);
    // The other triangle does not touch the edge 0-1, so it gets no curve data.
    EXPECT_EQ(mesh->get_element_fast(1)->cm, nullptr);
}

TEST(MeshReaderV2DXML, ValidationUsesTheDocumentsSchemaHint)
{
    const std::string schema =
        Api2DTable.get_text_param_value(XmlSchemasDirectory) + "/mesh_v2d_xml.xsd";
    std::string text = unit_triangle;
    // The 20 characters replaced are exactly the namespace declaration. It is written back with a
    // schema location behind it, a pair of the namespace and the path of its schema.
    text.replace(text.find("xmlns:mesh=\"XMLMesh\""), 20,
                 "xmlns:mesh=\"XMLMesh\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                 "xsi:schemaLocation=\"XMLMesh " +
                     schema + "\"");
    const TempFile path_file("validated.xml");
    const std::string& path = path_file.path;
    MeshReaderV2DXML reader;
    reader.set_validation(true);
    auto mesh = std::make_shared<Mesh>();
    write_file(path, text);
    EXPECT_NO_THROW(reader.load(path.c_str(), mesh));
    std::string invalid = text;
    // A replaced length of 0 makes this an insertion. The document stays well-formed, so only
    // validation against the schema can object to the unknown element.
    invalid.replace(invalid.find("<ed v1=\"0\""), 0, "<bogus/>");
    write_file(path, invalid);
    EXPECT_THROW(reader.load(path.c_str(), mesh), MeshLoadFailureException);
    reader.set_validation(false);
}

// Damaged documents: each loads or fails with an engine exception; nothing else escapes and
// nothing reads outside its memory (the suite runs under ASan).
TEST(MeshReaderV2DXMLFuzz, DamagedDocumentsFailCleanly)
{
    // The sample has variables, both kinds of curve and refinements, so that damage can strike
    // every section the reader handles.
    const std::string sample = mesh_document(
        R"(<variables><var name="h" value="1"/></variables>)" + std::string(square_vertices),
        square_triangles, square_edges,
        R"(<curves><arc v1="0" v2="1" angle="30"/><NURBS v1="1" v2="2" deg="2">
           <inner_point x="1.2" y="0.3" weight="0.9"/><inner_point x="1.2" y="0.7" weight="0.9"/>
           <knot value="0.5"/></NURBS></curves>
           <refinements><ref element_id="0" refinement_type="0"/>
           <ref element_id="1" refinement_type="3"/></refinements>)");
    // The undamaged sample must load, or the failures counted below would say nothing about the
    // damage.
    ASSERT_NO_THROW(load_text(sample));
    Mutator mutator(7u);
    const TempFile path_file("fuzz.xml");
    const std::string& path = path_file.path;
    int failed = 0, loaded = 0;
    for (int round = 0; round < 300; ++round) {
        // Each round starts from the whole sample, so damage does not add up from one round to the
        // next.
        write_file(path, mutator.mutate(sample, "<>/=\" 0123456789-.aemtvx"));
        // A fresh mesh per round keeps a half-built one from a failed load out of the next.
        auto mesh = std::make_shared<Mesh>();
        try {
            MeshReaderV2DXML().load(path.c_str(), mesh);
            ++loaded;
        } catch (const Vosmek::Exceptions::Exception&) {
            // Only engine exceptions count as a clean failure; one of another type leaves the loop
            // and fails the test.
            ++failed;
        }
    }
    // Both outcomes occur: the damage reaches the mesh building, not only the parser.
    EXPECT_GT(failed, 0);
    EXPECT_GT(loaded, 0);
}

} // namespace
