// The system's own XML documents (problem, material library, run-time record, custom form, test
// result): round trips through the generated bindings, the element forms and prefixes of each
// family, the lenient reading rules, the failures and their printed forms, and number texts.
// Every document here is written by hand for these tests.

#include "form_xml.h"
#include "material_xml.h"
#include "problem_z2d_31_xml.h"
#include "structure_xml.h"
#include "test_xml.h"
#include "util/global.h"
#include "util/xml_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace
{

const QString schemaDir = XmlDocument::schemaDirectory();

class XmlDocuments : public ::testing::Test
{
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    QString writeText(const QString& name, const std::string& text) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
        return path(name);
    }

    std::string readText(const QString& name) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    }

    template <typename Root>
    XmlDocument::NamespaceMap map(const char* prefix, const char* uri, const char* schema)
    {
        return XmlDocument::namespaceMap(prefix, uri, schemaDir + "/" + schema);
    }

    QTemporaryDir dir;
};

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// ---------------------------------------------------------------------------------------------
// Round trips

TEST_F(XmlDocuments, RuntimeRecordRoundTrip)
{
    using namespace XMLStructure;
    structure record;
    for (int step = 0; step < 2; step++) {
        files f;
        for (int i = 0; i < 2; i++)
            f.file().push_back(
                file(i, "mesh" + std::to_string(i) + ".msh", "space.spc", "solution.sln"));
        newton_residuals residuals;
        residuals.residual().push_back(residual(1.2345678e-9f));
        newton_damping_coefficients damping;
        damping.damping_coefficient().push_back(damping_coefficient(0.5f));
        element_data data(f, residuals, damping, "heat", step, 0, "reference");
        data.time_step_length(0.1);
        data.adaptivity_error(1.0 / 3.0);
        data.dofs(120);
        data.jacobian_calculations(3);
        record.element_data().push_back(data);
    }
    ASSERT_TRUE(
        XmlDocument::write(&structure_, path("runtime.xml"), record,
                           map<structure>("structure", "XMLStructure", "structure_xml.xsd")));

    const std::string text = readText("runtime.xml");
    EXPECT_TRUE(contains(text, "<?xml version=\"1.0\" encoding=\"UTF-8\""));
    EXPECT_TRUE(contains(text, "<structure:structure xmlns:structure=\"XMLStructure\""));
    EXPECT_TRUE(contains(text, "xsi:schemaLocation=\"XMLStructure " + schemaDir.toStdString() +
                                   "/structure_xml.xsd\""));
    // Elements below the root carry no prefix; all four optional attributes are written.
    EXPECT_TRUE(contains(text, "\n  <element_data ")) << text;
    for (const char* attribute :
         {"field_id=\"heat\"", "time_step=\"1\"", "adaptivity_step=\"0\"",
          "solution_type=\"reference\"", "time_step_length=\"0.1\"",
          "adaptivity_error=\"0.333333333333333\"", "dofs=\"120\"", "jacobian_calculations=\"3\""})
        EXPECT_TRUE(contains(text, attribute)) << attribute;
    EXPECT_TRUE(contains(text, "<residual value=\"1.23457e-09\"/>"));
    EXPECT_TRUE(contains(text, "<file array_id=\"1\" mesh_filename=\"mesh1.msh\""));

    std::unique_ptr<structure> back = XmlDocument::read(&structure_, path("runtime.xml"));
    ASSERT_EQ(back->element_data().size(), 2u);
    const element_data& second = back->element_data()[1];
    EXPECT_EQ(second.time_step(), 1);
    EXPECT_EQ(second.files().file().size(), 2u);
    EXPECT_EQ(second.files().file()[1].mesh_filename(), "mesh1.msh");
    EXPECT_FLOAT_EQ(second.newton_residuals().residual()[0].value(), 1.23457e-9f);
    EXPECT_DOUBLE_EQ(*second.adaptivity_error(), 0.333333333333333);

    // An empty store writes an empty root, read back as an empty list.
    ASSERT_TRUE(
        XmlDocument::write(&structure_, path("empty.xml"), structure(),
                           map<structure>("structure", "XMLStructure", "structure_xml.xsd")));
    EXPECT_TRUE(XmlDocument::read(&structure_, path("empty.xml"))->element_data().empty());
}

TEST_F(XmlDocuments, MaterialRoundTripKeepsMarkupLineFeedsAndUnicode)
{
    using namespace XMLMaterial;
    general g("Copper \"C110\" <pure> & co.");
    g.description("Měď, 20 °C");
    properties props;
    property p("Thermal conductivity", "<i>&lambda;</i>", "W/m.K", "", "table", "<i>T</i>", "K");
    p.constant(constant(385.0));
    nonlinearity n;
    n.table(table("1\n2\n3", "10\n\n30"));
    p.nonlinearity(n);
    props.property().push_back(p);
    property q("Density", "<i>&rho;</i>", "kg/m3", "handbook", "function", "<i>T</i>", "K");
    nonlinearity fn;
    fn.function(function("def zarvo2d_material(t):\n    return 0.0", 0.0, 100.0));
    q.nonlinearity(fn);
    props.property().push_back(q);
    material m(g, props);

    ASSERT_TRUE(XmlDocument::write(&material_, path("copper.mat"), m,
                                   map<material>("material", "XMLMaterial", "material_xml.xsd")));
    const std::string text = readText("copper.mat");
    // A qualified family: every element under the prefix.
    EXPECT_TRUE(contains(text, "<material:general "));
    EXPECT_TRUE(contains(text, "<material:property "));
    EXPECT_TRUE(contains(text, "shortname=\"&lt;i>&amp;lambda;&lt;/i>\"")) << text;
    EXPECT_TRUE(contains(text, "&quot;C110&quot;")) << text;

    std::unique_ptr<material> back = XmlDocument::read(&material_, path("copper.mat"));
    EXPECT_EQ(back->general().name(), g.name());
    EXPECT_EQ(*back->general().description(), *g.description());
    ASSERT_EQ(back->properties().property().size(), 2u);
    const property& first = back->properties().property()[0];
    EXPECT_EQ(first.shortname(), "<i>&lambda;</i>");
    EXPECT_DOUBLE_EQ(first.constant()->value(), 385.0);
    ASSERT_TRUE(first.nonlinearity()->table().present());
    // Line feeds inside attributes survive: the table is one number per line.
    EXPECT_EQ(first.nonlinearity()->table()->keys(), "1\n2\n3");
    EXPECT_EQ(first.nonlinearity()->table()->values(), "10\n\n30");
    EXPECT_FALSE(first.nonlinearity()->function().present());
    const property& second = back->properties().property()[1];
    EXPECT_FALSE(second.constant().present());
    EXPECT_EQ(second.nonlinearity()->function()->body(),
              "def zarvo2d_material(t):\n    return 0.0");
    EXPECT_DOUBLE_EQ(second.nonlinearity()->function()->interval_to(), 100.0);
}

TEST_F(XmlDocuments, ProblemRoundTrip)
{
    using namespace XMLProblem;
    nodes ns;
    node n0(0, 0.1234567, 0.0);
    n0.valuex("0.1234567");
    n0.valuey("0");
    ns.node().push_back(n0);
    ns.node().push_back(node(1, 1.0, 0.0));
    edges es;
    edge e(0, 0, 1, 90.0);
    e.segments(4);
    e.is_curvilinear(1);
    e.valueangle("90");
    es.edge().push_back(e);
    es.edge().push_back(edge(1, 1, 0, 0.0));
    labels ls;
    ls.label().push_back(label(0, 0.5, 0.1, 0.0));

    field f(refinement_edges(), refinement_labels(), polynomial_orders(), boundaries(), materials(),
            field_config(), "heat", "steadystate", "disabled", "linear");
    f.refinement_edges().refinement_edge().push_back(refinement_edge(0, 2));
    f.polynomial_orders().polynomial_order().push_back(polynomial_order(0, 3));
    boundary b(boundary_edges(), boundary_types(), "heat_temperature", 1, "T = 0");
    b.boundary_edges().boundary_edge().push_back(boundary_edge(0));
    b.boundary_edges().boundary_edge().push_back(boundary_edge(1));
    b.boundary_types().boundary_type().push_back(boundary_type("heat_temperature", "0"));
    f.boundaries().boundary().push_back(b);
    material mat(material_labels(), material_types(), 1, "Copper");
    mat.material_labels().material_label().push_back(material_label(0));
    mat.material_types().material_type().push_back(material_type("heat_conductivity", "385"));
    f.materials().material().push_back(mat);
    f.field_config().field_item().push_back(field_item("NewtonTolerance", "0.001"));
    fields fs;
    fs.field().push_back(f);
    problem p(fs, couplings(), problem_config(), "planar", "triangle");
    p.problem_config().problem_item().push_back(problem_item("Frequency", ""));
    config c;
    c.item().push_back(item("View_ShowGrid", "1"));
    document doc(geometry(ns, es, ls), p, c, 3.1);

    ASSERT_TRUE(
        XmlDocument::write(&document_, path("p.z2d"), doc,
                           map<document>("problem", "XMLProblem", "problem_z2d_31_xml.xsd")));
    const std::string text = readText("p.z2d");
    EXPECT_TRUE(contains(text, "<problem:document xmlns:problem=\"XMLProblem\" ")) << text;
    EXPECT_TRUE(contains(text, "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""));
    EXPECT_TRUE(contains(text, "xsi:schemaLocation=\"XMLProblem " + schemaDir.toStdString() +
                                   "/problem_z2d_31_xml.xsd\""));
    EXPECT_TRUE(contains(text, "version=\"3.1\""));
    EXPECT_TRUE(contains(text, "\n  <geometry>"));
    EXPECT_TRUE(contains(text, "valuex=\"0.1234567\""));
    // The numbers are doubles: what the text says, not its nearest single-precision number.
    EXPECT_TRUE(contains(text, "x=\"0.1234567\""));
    EXPECT_TRUE(contains(text, "<couplings/>"));
    EXPECT_TRUE(contains(text, "<problem_item problem_key=\"Frequency\" problem_value=\"\"/>"));
    EXPECT_FALSE(contains(text, "matrix_solver"));

    std::unique_ptr<document> back = XmlDocument::read(&document_, path("p.z2d"));
    EXPECT_EQ(back->version(), 3.1);
    const geometry& geo = back->geometry();
    ASSERT_EQ(geo.nodes().node().size(), 2u);
    EXPECT_EQ(geo.nodes().node()[0].x(), 0.1234567);
    EXPECT_EQ(geo.labels().label()[0].y(), 0.1);
    EXPECT_EQ(*geo.nodes().node()[0].valuex(), "0.1234567");
    // Optional attributes that were not written are reported absent.
    EXPECT_FALSE(geo.nodes().node()[1].valuex().present());
    EXPECT_FALSE(geo.edges().edge()[1].segments().present());
    EXPECT_FALSE(geo.edges().edge()[1].is_curvilinear().present());
    EXPECT_EQ(*geo.edges().edge()[0].segments(), 4);
    EXPECT_EQ(geo.labels().label().size(), 1u);
    const field& fb = back->problem().fields().field()[0];
    EXPECT_FALSE(fb.matrix_solver().present());
    EXPECT_EQ(fb.boundaries().boundary()[0].boundary_edges().boundary_edge().size(), 2u);
    EXPECT_EQ(fb.boundaries().boundary()[0].type(), "heat_temperature");
    EXPECT_EQ(fb.materials().material()[0].material_types().material_type()[0].value(), "385");
    EXPECT_EQ(fb.polynomial_orders().polynomial_order()[0].polynomial_order_number(), 3);
    EXPECT_TRUE(back->problem().couplings().coupling().empty());
    EXPECT_EQ(back->problem().problem_config().problem_item()[0].problem_value(), "");
    EXPECT_EQ(back->config().item()[0].key(), "View_ShowGrid");
}

TEST_F(XmlDocuments, FormAndTestResultRoundTrips)
{
    XMLForm::config cfg;
    cfg.item().push_back(XMLForm::item("lineEdit", "1.5"));
    cfg.item().push_back(XMLForm::item("", "True"));
    ASSERT_TRUE(XmlDocument::write(&XMLForm::form_, path("f.frm"), XMLForm::form(cfg),
                                   map<XMLForm::form>("form", "XMLForm", "form_xml.xsd")));
    EXPECT_TRUE(contains(readText("f.frm"), "<form:form xmlns:form=\"XMLForm\""));
    std::unique_ptr<XMLForm::form> form = XmlDocument::read(&XMLForm::form_, path("f.frm"));
    ASSERT_EQ(form->config().item().size(), 2u);
    EXPECT_EQ(form->config().item()[1].key(), "");

    XMLTest::tests tests;
    tests.item().push_back(
        XMLTest::item("testSolve", "test_heat", "HeatPlanar", 1234.5678f, 1, ""));
    tests.item().push_back(
        XMLTest::item("testFail", "test_heat", "HeatPlanar", 0.5f, 0, "AssertionError: 1 != 2"));
    XMLTest::test run(tests);
    run.date("2024-03-01 13.05.09");
    ASSERT_TRUE(XmlDocument::write(&XMLTest::test_, path("r.res"), run,
                                   map<XMLTest::test>("test", "XMLTest", "test_xml.xsd")));
    const std::string text = readText("r.res");
    EXPECT_TRUE(contains(text, "time=\"1234.57\"")) << text;
    EXPECT_TRUE(contains(text, "date=\"2024-03-01 13.05.09\""));
    std::unique_ptr<XMLTest::test> back = XmlDocument::read(&XMLTest::test_, path("r.res"));
    EXPECT_EQ(*back->date(), "2024-03-01 13.05.09");
    EXPECT_EQ(back->tests().item()[1].error(), "AssertionError: 1 != 2");

    // The date is optional.
    writeText("nodate.res", "<t:test xmlns:t=\"XMLTest\"><tests/></t:test>");
    EXPECT_FALSE(XmlDocument::read(&XMLTest::test_, path("nodate.res"))->date().present());
}

// ---------------------------------------------------------------------------------------------
// Failures: one hand-written document each, the reader of its family, the failure kind and its
// printed form.

enum class Kind { Parsing, UnexpectedElement, ExpectedElement, ExpectedAttribute };

struct Failure {
    const char* name;
    std::function<void(const QString&)> read;
    std::string text;
    Kind kind;
    std::string printed;
};

void readProblem(const QString& f)
{
    XmlDocument::read(&XMLProblem::document_, f);
}
void readMaterial(const QString& f)
{
    XmlDocument::read(&XMLMaterial::material_, f);
}
void readStructure(const QString& f)
{
    XmlDocument::read(&XMLStructure::structure_, f);
}
void readForm(const QString& f)
{
    XmlDocument::read(&XMLForm::form_, f);
}
void readTest(const QString& f)
{
    XmlDocument::read(&XMLTest::test_, f);
}

const std::string geometryText = "<geometry><nodes/><edges/><labels/></geometry>";
const std::string problemText =
    "<problem coordinate_type=\"planar\" mesh_type=\"triangle\"><fields/><couplings/>"
    "<problem_config/></problem>";

std::string problemDocument(const std::string& body)
{
    return "<p:document xmlns:p=\"XMLProblem\" version=\"3.1\">" + body + "</p:document>";
}

std::string fieldDocument(const std::string& fieldText)
{
    return problemDocument(geometryText +
                           "<problem coordinate_type=\"planar\" mesh_type=\"triangle\"><fields>" +
                           fieldText + "</fields><couplings/><problem_config/></problem><config/>");
}

const std::string fieldChildren = "<refinement_edges/><refinement_labels/><polynomial_orders/>"
                                  "<boundaries/><materials/><field_config/>";

std::vector<Failure> failures()
{
    return {
        {"RootWithoutNamespace", readProblem,
         "<document version=\"3.1\">" + geometryText + problemText + "<config/></document>",
         Kind::UnexpectedElement, "expected element 'XMLProblem#document' instead of 'document'"},
        {"WrongRootName", readStructure, "<s:record xmlns:s=\"XMLStructure\"/>",
         Kind::UnexpectedElement,
         "expected element 'XMLStructure#structure' instead of 'XMLStructure#record'"},
        {"MaterialChildrenWithoutNamespace", readMaterial,
         "<m:material xmlns:m=\"XMLMaterial\"><general name=\"a\"/><properties/></m:material>",
         Kind::ExpectedElement, "expected element 'XMLMaterial#general'"},
        {"ProblemChildrenWithNamespace", readProblem,
         "<p:document xmlns:p=\"XMLProblem\" version=\"3.1\"><p:geometry><p:nodes/><p:edges/>"
         "<p:labels/></p:geometry></p:document>",
         Kind::ExpectedElement, "expected element 'geometry'"},
        {"SecondGeometryEndsTheDocument", readProblem,
         problemDocument(geometryText + geometryText + problemText + "<config/>"),
         Kind::ExpectedElement, "expected element 'problem'"},
        {"MissingVersionAfterSections", readProblem,
         "<p:document xmlns:p=\"XMLProblem\">" + geometryText + problemText +
             "<config/></p:document>",
         Kind::ExpectedAttribute, "expected attribute 'version'"},
        {"EdgeWithoutAngle", readProblem,
         problemDocument("<geometry><nodes/><edges><edge id=\"0\" start=\"0\" end=\"1\"/></edges>"
                         "<labels/></geometry>" +
                         problemText + "<config/>"),
         Kind::ExpectedAttribute, "expected attribute 'angle'"},
        {"FieldWithoutLinearity", readProblem,
         fieldDocument("<field field_id=\"heat\" analysis_type=\"steadystate\" "
                       "adaptivity_type=\"disabled\">" +
                       fieldChildren + "</field>"),
         Kind::ExpectedAttribute, "expected attribute 'linearity_type'"},
        {"FieldWithoutMaterials", readProblem,
         fieldDocument("<field field_id=\"heat\" analysis_type=\"steadystate\" "
                       "adaptivity_type=\"disabled\" linearity_type=\"linear\">"
                       "<refinement_edges/><refinement_labels/><polynomial_orders/><boundaries/>"
                       "<field_config/></field>"),
         Kind::ExpectedElement, "expected element 'materials'"},
        {"CouplingWithoutTarget", readProblem,
         problemDocument(geometryText +
                         "<problem coordinate_type=\"planar\" mesh_type=\"triangle\"><fields/>"
                         "<couplings><coupling id=\"heat-elasticity\" type=\"weak\" "
                         "source_fieldid=\"heat\"/></couplings><problem_config/></problem>"
                         "<config/>"),
         Kind::ExpectedAttribute, "expected attribute 'target_fieldid'"},
        {"RecordWithoutDampingList", readStructure,
         "<s:structure xmlns:s=\"XMLStructure\"><element_data field_id=\"heat\" time_step=\"0\" "
         "adaptivity_step=\"0\" solution_type=\"normal\"><files/><newton_residuals/>"
         "</element_data></s:structure>",
         Kind::ExpectedElement, "expected element 'newton_damping_coefficients'"},
        {"FormWithoutConfig", readForm, "<f:form xmlns:f=\"XMLForm\"><other/><config/></f:form>",
         Kind::ExpectedElement, "expected element 'config'"},
        {"FormItemWithoutValue", readForm,
         "<f:form xmlns:f=\"XMLForm\"><config><item key=\"a\"/></config></f:form>",
         Kind::ExpectedAttribute, "expected attribute 'value'"},
        {"TestItemWithoutTime", readTest,
         "<t:test xmlns:t=\"XMLTest\"><tests><item name=\"a\" module=\"m\" cls=\"c\" "
         "successful=\"1\" error=\"\"/></tests></t:test>",
         Kind::ExpectedAttribute, "expected attribute 'time'"},
        {"NotWellFormed", readTest, "<t:test xmlns:t=\"XMLTest\">\n<tests>\n</t:test>",
         Kind::Parsing, ":3:"},
    };
}

class XmlDocumentFailures : public XmlDocuments, public ::testing::WithParamInterface<Failure>
{
};

TEST_P(XmlDocumentFailures, RaiseTheKindWithItsPrintedForm)
{
    const Failure& f = GetParam();
    const QString file = writeText("doc.xml", f.text);
    try {
        f.read(file);
        FAIL() << "read without failure";
    } catch (const xml_schema::parsing& e) {
        EXPECT_EQ(f.kind, Kind::Parsing);
        EXPECT_STREQ(e.what(), "instance document parsing failed");
        const std::string printed = XmlDocument::printedForm(e).toStdString();
        EXPECT_TRUE(contains(printed, file.toStdString() + f.printed)) << printed;
        EXPECT_TRUE(contains(printed, " error: ")) << printed;
    } catch (const xml_schema::unexpected_element& e) {
        EXPECT_EQ(f.kind, Kind::UnexpectedElement);
        EXPECT_STREQ(e.what(), "unexpected element encountered");
        EXPECT_EQ(XmlDocument::printedForm(e).toStdString(), f.printed);
    } catch (const xml_schema::expected_element& e) {
        EXPECT_EQ(f.kind, Kind::ExpectedElement);
        EXPECT_STREQ(e.what(), "expected element not encountered");
        EXPECT_EQ(XmlDocument::printedForm(e).toStdString(), f.printed);
    } catch (const xml_schema::expected_attribute& e) {
        EXPECT_EQ(f.kind, Kind::ExpectedAttribute);
        EXPECT_STREQ(e.what(), "expected attribute not encountered");
        EXPECT_EQ(XmlDocument::printedForm(e).toStdString(), f.printed);
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, XmlDocumentFailures, ::testing::ValuesIn(failures()),
                         [](const ::testing::TestParamInfo<Failure>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(XmlDocuments, UnreadableAndUnboundedDocumentsRaiseTheApplicationsException)
{
    std::string deep = "<t:test xmlns:t=\"XMLTest\"><tests>";
    for (int i = 0; i < 1000; ++i)
        deep += "<x>";
    const std::pair<const char*, std::string> cases[] = {
        {"unknown XML version",
         "<?xml version=\"1.2\"?><t:test xmlns:t=\"XMLTest\"><tests/></t:test>"},
        {"nested too deep", deep},
    };
    for (const auto& [name, text] : cases) {
        const QString file = writeText("doc.res", text);
        try {
            readTest(file);
            ADD_FAILURE() << name << ": read";
        } catch (const ZarvoException& e) {
            EXPECT_TRUE(e.toString().startsWith("The XML document " + file + " "))
                << name << ": " << e.toString().toStdString();
        } catch (...) {
            ADD_FAILURE() << name << ": another exception";
        }
    }
    for (const QString& file : {path("missing.res"), dir.path()}) {
        EXPECT_THROW(readTest(file), ZarvoException) << file.toStdString();
    }
}

// ---------------------------------------------------------------------------------------------
// Lenient reading without validation

TEST_F(XmlDocuments, ReadingTakesDeclaredChildrenInAnyOrderAndStopsAtStrangers)
{
    // nodes after an edge inside nodes are dropped; boundary_types before boundary_edges is
    // accepted; a second boundary_edges ends the boundary; undeclared attributes are ignored.
    const std::string text = problemDocument(
        "<config><item key=\"k\" value=\"v\" extra=\"x\"/></config>"
        "<geometry><labels/><edges/><nodes><node id=\"0\" x=\"1\" y=\"2\"/>"
        "<edge id=\"0\" start=\"0\" end=\"0\" angle=\"0\"/><node id=\"1\" x=\"3\" y=\"4\"/>"
        "</nodes></geometry>"
        "<problem coordinate_type=\"planar\" mesh_type=\"triangle\"><fields>"
        "<field field_id=\"heat\" analysis_type=\"steadystate\" adaptivity_type=\"disabled\" "
        "linearity_type=\"linear\"><refinement_edges/><refinement_labels/><polynomial_orders/>"
        "<boundaries><boundary type=\"t\" id=\"1\" name=\"b\"><boundary_types/><boundary_edges>"
        "<boundary_edge id=\"5\"/></boundary_edges><boundary_edges><boundary_edge id=\"6\"/>"
        "</boundary_edges></boundary></boundaries><materials/><field_config/></field></fields>"
        "<couplings/><problem_config/></problem>");
    writeText("lenient.z2d", text);
    std::unique_ptr<XMLProblem::document> doc =
        XmlDocument::read(&XMLProblem::document_, path("lenient.z2d"));
    ASSERT_EQ(doc->geometry().nodes().node().size(), 1u);
    EXPECT_FLOAT_EQ(doc->geometry().nodes().node()[0].y(), 2.0f);
    const auto& boundary = doc->problem().fields().field()[0].boundaries().boundary()[0];
    ASSERT_EQ(boundary.boundary_edges().boundary_edge().size(), 1u);
    EXPECT_EQ(boundary.boundary_edges().boundary_edge()[0].id(), 5);
    EXPECT_EQ(doc->config().item()[0].value(), "v");

    // Items after a stranger inside a list are not read.
    writeText("r.res", "<t:test xmlns:t=\"XMLTest\"><tests>"
                       "<item name=\"a\" module=\"m\" cls=\"c\" time=\"1\" successful=\"1\" "
                       "error=\"\"/><other/><item name=\"b\" module=\"m\" cls=\"c\" time=\"1\" "
                       "successful=\"0\" error=\"\"/></tests></t:test>");
    EXPECT_EQ(XmlDocument::read(&XMLTest::test_, path("r.res"))->tests().item().size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Numbers

TEST_F(XmlDocuments, NumberTextsBothWays)
{
    struct Case {
        double timeStepLength;
        float residual;
        const char* doubleText;
        const char* floatText;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases = {
        {0.1, 0.1f, "0.1", "0.1"},
        {1.0 / 3.0, 1.0f / 3.0f, "0.333333333333333", "0.333333"},
        {inf, -std::numeric_limits<float>::infinity(), "INF", "-INF"},
        {1e-5, 1234567.0f, "1e-05", "1.23457e+06"},
        {123456789012345.0, 0.0001f, "123456789012345", "0.0001"},
    };
    for (const Case& c : cases) {
        using namespace XMLStructure;
        newton_residuals residuals;
        residuals.residual().push_back(residual(c.residual));
        element_data data(files(), residuals, newton_damping_coefficients(), "f", 0, 0, "normal");
        data.time_step_length(c.timeStepLength);
        structure record;
        record.element_data().push_back(data);
        ASSERT_TRUE(XmlDocument::write(&structure_, path("n.xml"), record,
                                       map<structure>("structure", "XMLStructure", "s.xsd")));
        const std::string text = readText("n.xml");
        EXPECT_TRUE(contains(text, std::string("time_step_length=\"") + c.doubleText + "\""))
            << text;
        EXPECT_TRUE(contains(text, std::string("<residual value=\"") + c.floatText + "\"/>"))
            << text;
    }

    // Reading: surrounding blanks dropped, the special values recognised, and a floating-point
    // text that is not a number reads as 0.
    writeText("read.xml", "<s:structure xmlns:s=\"XMLStructure\"><element_data field_id=\"f\" "
                          "time_step=\" 7 \" adaptivity_step=\"0\" solution_type=\"normal\" "
                          "time_step_length=\" INF \" adaptivity_error=\"abc\"><files/>"
                          "<newton_residuals><residual value=\"NaN\"/></newton_residuals>"
                          "<newton_damping_coefficients/></element_data></s:structure>");
    std::unique_ptr<XMLStructure::structure> back =
        XmlDocument::read(&XMLStructure::structure_, path("read.xml"));
    const XMLStructure::element_data& data = back->element_data()[0];
    EXPECT_EQ(data.time_step(), 7);
    EXPECT_EQ(*data.time_step_length(), inf);
    EXPECT_EQ(*data.adaptivity_error(), 0.0);
    EXPECT_TRUE(std::isnan(data.newton_residuals().residual()[0].value()));
}

// ---------------------------------------------------------------------------------------------
// Writing into a file that cannot be written

// Both kinds of writing replace a file whole or keep the earlier one, and leave nothing beside it.
TEST_F(XmlDocuments, FailedWriteKeepsTheEarlierFile)
{
    for (const XmlDocument::Durability durability :
         {XmlDocument::Durability::Synced, XmlDocument::Durability::Scratch}) {
        SCOPED_TRACE(static_cast<int>(durability));
        XMLForm::config cfg;
        cfg.item().push_back(XMLForm::item("a", "1"));
        const auto m = map<XMLForm::form>("form", "XMLForm", "form_xml.xsd");
        const auto write = [&](const QString& name, const XMLForm::config& config) {
            return XmlDocument::write(&XMLForm::form_, path(name), XMLForm::form(config), m,
                                      durability);
        };
        ASSERT_TRUE(write("keep.frm", XMLForm::config()));
        const std::string empty = readText("keep.frm");
        ASSERT_TRUE(write("keep.frm", cfg));
        const std::string before = readText("keep.frm");
        EXPECT_NE(before, empty);

        EXPECT_FALSE(write("missing/folder/x.frm", cfg));
        // A folder of the file's name cannot be replaced.
        ASSERT_TRUE(QDir(dir.path()).mkpath("folder.frm"));
        EXPECT_FALSE(write("folder.frm", cfg));
        EXPECT_TRUE(QFileInfo(path("folder.frm")).isDir());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.frm"});

        // A read-only folder: the new text cannot replace the file.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const bool written = write("keep.frm", XMLForm::config());
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
        if (!written) {
            EXPECT_EQ(readText("keep.frm"), before);
        }
        ASSERT_TRUE(QDir(path("folder.frm")).removeRecursively());
        ASSERT_TRUE(QFile::remove(path("keep.frm")));
    }
}

} // namespace
