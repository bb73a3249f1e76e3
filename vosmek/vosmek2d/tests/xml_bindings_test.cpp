// The generated XML bindings of the mesh, subdomains and solution documents: parsing,
// polymorphic elements, the runtime's errors, serialization and validation against the schemas.
#include "api2d.h"
#include "mesh_v2d_xml.h"
#include "solution_v2d_xml.h"
#include "subdomains_v2d_xml.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>

namespace
{

// The schemas as the readers find them: in the data folder.
const std::string schema_dir =
    Vosmek::Vosmek2D::Api2DTable.get_text_param_value(Vosmek::Vosmek2D::XmlSchemasDirectory);

// The small documents carry no schema hint, so for validation the schema file is tied to the
// namespace here. Without validation only the bindings' own checks apply.
std::unique_ptr<XMLMesh::mesh> parse_mesh(const std::string& text, bool validate = false)
{
    std::istringstream is(text);
    xml_schema::properties props;
    if (validate)
        props.schema_location("XMLMesh", schema_dir + "/mesh_v2d_xml.xsd");
    return XMLMesh::mesh_(is, validate ? 0 : xml_schema::flags::dont_validate, props);
}

// No schema location is set, so validation relies on the hints in the text itself, such as those
// put there by write_domain.
std::unique_ptr<XMLSubdomains::domain> parse_domain(const std::string& text, bool validate = false)
{
    std::istringstream is(text);
    return XMLSubdomains::domain_(is, validate ? 0 : xml_schema::flags::dont_validate);
}

// Several values are unusual on purpose: a vertex coordinate that names a variable, a marker with
// a leading space and an escaped tab, an element of the plain base kind, and integers with spaces
// or a plus sign.
const char* small_mesh = R"(<?xml version="1.0"?>
<mesh:mesh xmlns:mesh="XMLMesh">
  <variables><var name="a" value="0.5"/></variables>
  <vertices>
    <v x="0" y="0" i="0"/><v x="1" y="0" i="1"/><v x="1" y="1" i="2"/><v x="a" y="1" i="3"/>
  </vertices>
  <elements>
    <mesh:t v1="0" v2="1" v3="2" m=" steel&#9;"/>
    <mesh:q v1="0" v2="1" v3="2" v4="3" m="air"/>
    <mesh:el v1="0" v2="1" v3="3" m="none"/>
  </elements>
  <edges><ed v1="0" v2="1" m="1"/></edges>
  <curves>
    <arc v1="0" v2="1" angle="90"/>
    <NURBS v1="1" v2="2" deg="2">
      <inner_point x="1.5" y="0.5" weight="0.7"/>
      <knot value="0.5"/>
    </NURBS>
  </curves>
  <refinements><ref element_id=" -3 " refinement_type="+2"/></refinements>
</mesh:mesh>)";

TEST(XmlMeshBindings, ParsesEveryPartWithDynamicElementTypes)
{
    auto m = parse_mesh(small_mesh);
    ASSERT_TRUE(m->variables().present());
    EXPECT_EQ(m->variables()->var()[0].name(), "a");
    EXPECT_DOUBLE_EQ(m->variables()->var()[0].value(), 0.5);
    ASSERT_EQ(m->vertices().v().size(), 4u);
    // Coordinates stay text because they may name a variable. The bindings don't replace "a" by
    // its value 0.5.
    EXPECT_EQ(m->vertices().v()[3].x(), "a");
    EXPECT_EQ(m->vertices().v()[3].i(), 3);

    const auto& els = m->elements().el();
    ASSERT_EQ(els.size(), 3u);
    // The list is typed by the base element, and the tag decides which class is created. Code
    // reading the mesh must cast to tell triangles from quadrilaterals.
    EXPECT_NE(dynamic_cast<const XMLMesh::t_t*>(&els[0]), nullptr);
    // The marker isn't trimmed. The tab survives because it is written as a character reference; a
    // literal tab in an attribute would be read as a space.
    EXPECT_EQ(els[0].m(), " steel\t");
    const auto* q = dynamic_cast<const XMLMesh::q_t*>(&els[1]);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->v4(), 3);
    // The plain el tag creates the base type, so neither cast succeeds.
    EXPECT_EQ(dynamic_cast<const XMLMesh::t_t*>(&els[2]), nullptr);
    EXPECT_EQ(dynamic_cast<const XMLMesh::q_t*>(&els[2]), nullptr);

    ASSERT_TRUE(m->curves().present());
    EXPECT_DOUBLE_EQ(m->curves()->arc()[0].angle(), 90.0);
    const auto& nurbs = m->curves()->NURBS()[0];
    EXPECT_EQ(nurbs.deg(), 2);
    EXPECT_DOUBLE_EQ(nurbs.inner_point()[0].weight(), 0.7);
    EXPECT_DOUBLE_EQ(nurbs.knot()[0].value(), 0.5);
    // Integers are trimmed and may carry a sign.
    EXPECT_EQ(m->refinements()->ref()[0].element_id(), -3);
    EXPECT_EQ(m->refinements()->ref()[0].refinement_type(), 2);
}

TEST(XmlMeshBindings, OptionalPartsMayBeAbsentAndXsiTypeSelectsTheClass)
{
    // The tag says quadrilateral but the type attribute says triangle, and the attribute wins. If
    // the tag decided, parsing would fail because v4 is missing.
    auto m = parse_mesh(
        R"(<m:mesh xmlns:m="XMLMesh" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
        <vertices/>
        <elements><m:q xsi:type="m:t_t" v1="0" v2="1" v3="2" m="a"/></elements>
        <edges/></m:mesh>)");
    EXPECT_FALSE(m->variables().present());
    EXPECT_FALSE(m->curves().present());
    EXPECT_FALSE(m->refinements().present());
    ASSERT_EQ(m->elements().el().size(), 1u);
    EXPECT_NE(dynamic_cast<const XMLMesh::t_t*>(&m->elements().el()[0]), nullptr);
}

// The first child has no namespace, so the list ends there, and the valid triangle after it isn't
// read either. Without validation this raises no error and the list is simply empty.
TEST(XmlMeshBindings, ElementsOutsideTheNamespaceEndTheList)
{
    auto m = parse_mesh(R"(<m:mesh xmlns:m="XMLMesh"><vertices/>
        <elements><t v1="0" v2="1" v3="2" m="a"/><m:t v1="0" v2="1" v3="2" m="a"/></elements>
        <edges/></m:mesh>)");
    EXPECT_TRUE(m->elements().el().empty());
}

// Each malformed document and the runtime error it gives, with the name the error carries.
struct BadMesh {
    // Used both as the test's name and in failure output.
    const char* label;
    const char* text;
    // Receives the caught exception and checks its concrete type and details.
    std::function<bool(const xml_schema::exception&)> matches;
};

// GoogleTest finds this overload through the namespace of BadMesh and prints the label instead of
// the object's raw bytes.
void PrintTo(const BadMesh& bad, std::ostream* os)
{
    *os << bad.label;
}

// Builds a check for an exception of type E that carries the given name. The name is captured by
// value because the returned function outlives the argument. E must offer name(), so other
// exceptions need a lambda of their own.
template <class E> std::function<bool(const xml_schema::exception&)> is(const std::string& name)
{
    return [name](const xml_schema::exception& e) {
        const E* typed = dynamic_cast<const E*>(&e);
        return typed != nullptr && typed->name() == name;
    };
}

class XmlMeshBindingErrors : public ::testing::TestWithParam<BadMesh>
{
};

TEST_P(XmlMeshBindingErrors, ReportsTheRuntimeError)
{
    try {
        parse_mesh(GetParam().text);
        // FAIL records the failure and returns from the test; it doesn't throw, so the handler
        // below isn't involved.
        FAIL() << "no exception";
    } catch (const xml_schema::exception& e) {
        EXPECT_TRUE(GetParam().matches(e)) << e;
    }
}

// These documents are parsed without validation, so the errors come from the bindings and not from
// the schema. They cover a missing element, missing attributes, a wrong root, an unknown type and
// broken XML.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlMeshBindingErrors,
    ::testing::Values(
        BadMesh{"no_edges", R"(<m:mesh xmlns:m="XMLMesh"><vertices/><elements/></m:mesh>)",
                is<xml_schema::expected_element>("edges")},
        BadMesh{"quad_without_v4",
                R"(<m:mesh xmlns:m="XMLMesh"><vertices/><elements>
                   <m:q v1="0" v2="1" v3="2" m="a"/></elements><edges/></m:mesh>)",
                is<xml_schema::expected_attribute>("v4")},
        BadMesh{"arc_without_angle",
                R"(<m:mesh xmlns:m="XMLMesh"><vertices/><elements/><edges/>
                   <curves><arc v1="0" v2="1"/></curves></m:mesh>)",
                is<xml_schema::expected_attribute>("angle")},
        BadMesh{"root_without_namespace", R"(<mesh><vertices/><elements/><edges/></mesh>)",
                [](const xml_schema::exception& e) {
                    // Found and expected names are both "mesh"; only the namespace differs. All
                    // four values are checked so that the error shows this difference.
                    auto* u = dynamic_cast<const xml_schema::unexpected_element*>(&e);
                    return u != nullptr && u->encountered_name() == "mesh" &&
                           u->encountered_namespace().empty() && u->expected_name() == "mesh" &&
                           u->expected_namespace() == "XMLMesh";
                }},
        BadMesh{"unregistered_xsi_type",
                R"(<m:mesh xmlns:m="XMLMesh" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
                   <vertices/><elements><m:q xsi:type="m:zz_t" v1="0" v2="1" v3="2" m="a"/>
                   </elements><edges/></m:mesh>)",
                [](const xml_schema::exception& e) {
                    // The prefix is known but no class is registered under zz_t, so the parser
                    // can't choose what to create.
                    return dynamic_cast<const xml_schema::no_type_info*>(&e) != nullptr;
                }},
        BadMesh{"not_well_formed", R"(<m:mesh xmlns:m="XMLMesh"><vertices>)",
                [](const xml_schema::exception& e) {
                    return dynamic_cast<const xml_schema::parsing*>(&e) != nullptr &&
                           std::string(e.what()) == "instance document parsing failed";
                }}),
    [](const ::testing::TestParamInfo<BadMesh>& info) { return info.param.label; });

TEST(XmlMeshBindings, ValidationReportsSchemaViolations)
{
    // The same document passes; a non-numeric vertex number and a missing
    // required attribute are caught by the schema.
    EXPECT_NO_THROW(parse_mesh(small_mesh, true));
    std::string bad = small_mesh;
    // The first match is the number of the second vertex. The replacement is also five characters
    // long, so the document stays well formed and only this value breaks the schema.
    bad.replace(bad.find("i=\"1\""), 5, "i=\"x\"");
    EXPECT_THROW(parse_mesh(bad, true), xml_schema::parsing);
    // The parser accepts the parts in a different order, while the schema prescribes it. Only
    // validation catches a document like this one.
    std::string reordered = R"(<m:mesh xmlns:m="XMLMesh"><elements/><vertices/><edges/></m:mesh>)";
    EXPECT_NO_THROW(parse_mesh(reordered, false));
    EXPECT_THROW(parse_mesh(reordered, true), xml_schema::parsing);
}

// A domain built in memory, written with the namespace map the mesh writer uses, read back
// with validation against the written schema hints.
std::string write_domain(const XMLSubdomains::domain& d)
{
    // The map's keys become the prefixes in the output, which is why the root is written as
    // domain:domain. The schema entries become location hints, and parse_domain needs them to
    // validate the text.
    xml_schema::namespace_infomap map;
    map["mesh"].name = "XMLMesh";
    map["mesh"].schema = schema_dir + "/mesh_v2d_xml.xsd";
    map["domain"].name = "XMLSubdomains";
    map["domain"].schema = schema_dir + "/subdomains_v2d_xml.xsd";
    std::ostringstream os;
    XMLSubdomains::domain_(os, d, map, "UTF-8");
    return os.str();
}

TEST(XmlSubdomainsBindings, RoundTripThroughTheSchema)
{
    XMLMesh::vertices_type vertices;
    vertices.v().push_back(XMLMesh::v("0.1", "2.5", 0));
    vertices.v().push_back(XMLMesh::v("1", "0", 1));
    vertices.v().push_back(XMLMesh::v("0", "1", 2));
    vertices.v().push_back(XMLMesh::v("1", "1", 3));
    XMLSubdomains::elements_type elements;
    // The list keeps a copy with its concrete type, so a triangle and a quadrilateral can stand
    // side by side and are written under their own tags.
    elements.el().push_back(XMLSubdomains::t_t(0, 1, 2, "A", 0));
    // The fourth vertex comes last, after the marker and the element number: here i is 1 and v4 is
    // 2.
    elements.el().push_back(XMLSubdomains::q_t(0, 1, 3, "B", 1, 2));
    XMLSubdomains::edges_type edges;
    edges.ed().push_back(XMLSubdomains::ed(0, 1, "bottom", 0));
    XMLSubdomains::subdomains subdomains;
    XMLSubdomains::subdomain all("A subdomain");
    // This subdomain has none of the optional parts, and after reading they must still be absent,
    // not empty.
    subdomains.subdomain().push_back(all);
    XMLSubdomains::subdomain part("A subdomain");
    XMLSubdomains::vertices part_vertices;
    part_vertices.i().push_back(3);
    part_vertices.i().push_back(-1);
    part.vertices(part_vertices);
    // An empty list of elements is not the same as no list. It must come back as present with no
    // entries.
    part.elements(XMLSubdomains::elements());
    XMLMesh::refinements_type refinements;
    refinements.ref().push_back(XMLMesh::ref(1, -1));
    part.refinements(refinements);
    subdomains.subdomain().push_back(part);

    XMLSubdomains::domain d(vertices, elements, edges, subdomains);
    XMLMesh::curves_type curves;
    // One third has no finite decimal form, so it shows where the writer rounds.
    curves.arc().push_back(XMLMesh::arc(0, 1, 1.0 / 3.0));
    XMLMesh::NURBS nurbs(1, 3, 2);
    // Negative zero keeps its sign in the text and is written as "-0". Two thirds rounds up in its
    // fifteenth digit, from 6 to 7.
    nurbs.inner_point().push_back(XMLMesh::inner_point(0.5, -0.0, 2.0 / 3.0));
    // Too small for fifteen fraction digits: the value rounds to zero and is written as "0". Such
    // decimals don't survive a round trip.
    nurbs.knot().push_back(XMLMesh::knot(1e-16));
    curves.NURBS().push_back(nurbs);
    d.curves(curves);

    const std::string text = write_domain(d);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the text begins with the XML declaration.
    EXPECT_EQ(text.rfind("<?xml", 0), 0u);
    EXPECT_NE(text.find("<domain:domain"), std::string::npos);
    EXPECT_NE(text.find("<domain:t "), std::string::npos);
    EXPECT_NE(text.find("<domain:q "), std::string::npos);
    EXPECT_NE(text.find("x=\"0.1\""), std::string::npos);
    // Decimals: fixed notation, at most fifteen fraction digits, trailing zeros removed.
    EXPECT_NE(text.find("angle=\"0.333333333333333\""), std::string::npos);
    EXPECT_NE(text.find("weight=\"0.666666666666667\""), std::string::npos);
    EXPECT_NE(text.find("x=\"0.5\""), std::string::npos);
    EXPECT_NE(text.find("y=\"-0\""), std::string::npos);
    EXPECT_NE(text.find("value=\"0\""), std::string::npos);

    // Validation here also checks the written hints, since the schemas are found only through
    // them.
    auto back = parse_domain(text, /* validate = */ true);
    ASSERT_EQ(back->elements().el().size(), 2u);
    EXPECT_NE(dynamic_cast<const XMLSubdomains::t_t*>(&back->elements().el()[0]), nullptr);
    const auto* q = dynamic_cast<const XMLSubdomains::q_t*>(&back->elements().el()[1]);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->v4(), 2);
    EXPECT_EQ(q->i(), 1);
    ASSERT_EQ(back->subdomains().subdomain().size(), 2u);
    const auto& first = back->subdomains().subdomain()[0];
    EXPECT_FALSE(first.vertices().present());
    EXPECT_FALSE(first.refinements().present());
    const auto& second = back->subdomains().subdomain()[1];
    ASSERT_TRUE(second.vertices().present());
    EXPECT_EQ(second.vertices()->i().size(), 2u);
    // Negative entries are allowed in the list by both the schema and the parser.
    EXPECT_EQ(second.vertices()->i()[1], -1);
    EXPECT_TRUE(second.elements().present());
    EXPECT_TRUE(second.elements()->i().empty());
    EXPECT_EQ(second.refinements()->ref()[0].refinement_type(), -1);
    EXPECT_EQ(back->curves()->NURBS()[0].inner_point()[0].x(), 0.5);
}

TEST(XmlSubdomainsBindings, ListsAndErrors)
{
    // The unknown x element ends the list, so 3, 4 and -1 are kept and the 5 after it is not. The
    // spaces around 4 are trimmed.
    auto d = parse_domain(R"(<d:domain xmlns:d="XMLSubdomains"><vertices/><elements/><edges/>
        <subdomains><subdomain name="s"><vertices><i>3</i><i> 4 </i><i>-1</i><x/><i>5</i>
        </vertices></subdomain></subdomains></d:domain>)");
    const auto& list = d->subdomains().subdomain()[0].vertices()->i();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1], 4);
    EXPECT_EQ(list[2], -1);

    // The subdomains part is required, even without validation.
    EXPECT_THROW(parse_domain(R"(<d:domain xmlns:d="XMLSubdomains"><vertices/><elements/>
        <edges/></d:domain>)"),
                 xml_schema::expected_element);
    // The triangle has its vertices and marker but no number i. In a mesh document this would be
    // enough; in a domain document i is required.
    EXPECT_THROW(parse_domain(R"(<d:domain xmlns:d="XMLSubdomains"><vertices/><elements>
        <d:t v1="0" v2="1" v3="2" m="a"/></elements><edges/><subdomains/></d:domain>)"),
                 xml_schema::expected_attribute);
    EXPECT_THROW(parse_domain(R"(<m:mesh xmlns:m="XMLMesh"><vertices/><elements/><edges/>
        </m:mesh>)"),
                 xml_schema::unexpected_element);
    // A list entry must contain text. The nested element inside it is reported as an error and
    // isn't read as an empty number.
    EXPECT_THROW(parse_domain(R"(<d:domain xmlns:d="XMLSubdomains"><vertices/><elements/>
        <edges/><subdomains><subdomain name="s"><elements><i><b/></i></elements></subdomain>
        </subdomains></d:domain>)"),
                 xml_schema::expected_text_content);
}

TEST(XmlSolutionBindings, WrittenSolutionValidates)
{
    // The third argument is the number nc, which is read back below as 2.
    XMLSolution::solution s(1, 1, 2, 0, 0);
    s.space("h1");
    s.mono_coeffs().push_back(XMLSolution::mono_coeffs(0, 0.25));
    // Unlike the decimals of the mesh documents, coefficients keep their full range. With fifteen
    // fraction digits this value would turn into zero.
    s.mono_coeffs().push_back(XMLSolution::mono_coeffs(1, -1e-300));
    s.elem_orders().push_back(XMLSolution::elem_orders(0, 1));
    XMLSolution::component c;
    c.component_number(0);
    c.elem_coeffs().push_back(XMLSolution::elem_coeffs(0, 0));
    s.component().push_back(c);

    xml_schema::namespace_infomap map;
    map["solution"].name = "XMLSolution";
    map["solution"].schema = schema_dir + "/solution_v2d_xml.xsd";
    std::ostringstream os;
    // Without pretty printing everything after the declaration must be on one line. The check
    // below starts right behind the declaration, so a line break before the root would be noticed
    // too.
    XMLSolution::solution_(os, s, map, "UTF-8", xml_schema::flags::dont_pretty_print);
    EXPECT_EQ(os.str().find('\n', os.str().find("?>") + 2), std::string::npos);

    std::istringstream is(os.str());
    // No flags are passed, so this read validates, using the schema hint that the map put into the
    // text.
    auto back = XMLSolution::solution_(is);
    EXPECT_EQ(back->nc(), 2);
    EXPECT_EQ(back->space().get(), "h1");
    EXPECT_EQ(back->mono_coeffs()[1].re(), -1e-300);
    // The coefficients were built without an imaginary part, and it must come back as absent, not
    // as zero.
    EXPECT_FALSE(back->mono_coeffs()[0].im().present());
    EXPECT_EQ(back->component()[0].elem_coeffs()[0].c(), 0);
}

} // namespace
