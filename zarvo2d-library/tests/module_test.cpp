// The module catalogue of a data folder, the module descriptions a field builds from its
// definition (analyses, material quantities, boundary types, dialog layouts, local variables).
#include "app_environment.h"
#include "common/exceptions.h"
#include "debug_capture.h"
#include "mesh/mesh_reader_v2d_xml.h"
#include "module_xml.h"
#include "plugin_data_folder.h"
#include "util/log.h"
#include "vosmek2d/field.h"
#include "vosmek2d/module.h"
#include "vosmek2d/module_catalogue.h"
#include "vosmek2d/module_document.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Checks what the library makes of module definitions kept in a data folder. The catalogue tests
// put module files, sound or damaged, into a PluginDataFolder and compare the two maps that Module
// returns for its path: readable modules by id, and refused files with their reason. The fixture
// tests load the field "poisson" from such a folder and read descriptions that follow the analysis
// type currently set on it. The problem behind Zarvo2D::problem() outlives a single test, so the
// fixture and the mesh test reset what they touch when they end.
const QString toyModule = QStringLiteral(ZARVO_TEST_DATA "/module/toy.xml");

// Raw bytes, so that a case can damage the text before it is written into a data folder. EXPECT is
// used because ASSERT macros return without a value and need a function returning void; a file
// that does not open is therefore reported here and an empty array returned.
QByteArray poissonText()
{
    QFile file(QStringLiteral(ZARVO_TEST_DATA "/plugin/poisson.xml"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST(AvailableModules, IdsOfTheFilesToTheirNames)
{
    PluginDataFolder data;
    // Must come before the first availableModules call, which fixes the answer for this folder.
    data.addModule("toy", toyModule);

    // Two entries although only toy is added: the data folder brings poisson with it.
    const QMap<QString, QString> expected{{"poisson", "Poisson equation"}, {"toy", "Toy field"}};
    EXPECT_EQ(Module::availableModules(data.path()), expected);

    // Kept for the process: a file added later is not seen.
    data.addModule("later", toyModule);
    EXPECT_EQ(Module::availableModules(data.path()), expected);
}

// One way of damaging poisson.xml and the reason the catalogue must give for it. The name becomes
// the last part of the test's name, so it may hold only letters, digits and underscores.
struct BrokenModule {
    const char* name;
    const char* from; // text of poisson.xml replaced ...
    const char* to;   // ... by this one
    // Compared as a prefix, so the diagnostic that follows a parsing failure need not be spelled
    // out.
    const char* message;
};

// Holds no state: each case builds its own data folder in the test body.
class AvailableModulesBroken : public ::testing::TestWithParam<BrokenModule>
{
};

// A broken file costs its module, not the catalogue: it is left out and kept with its reason.
TEST_P(AvailableModulesBroken, AreLeftOutWithTheirReason)
{
    const BrokenModule& c = GetParam();
    PluginDataFolder data;
    QByteArray text = poissonText();
    // Without this check a text that no longer occurs in poisson.xml would leave the file sound,
    // and the failure would show up further down with a misleading message.
    ASSERT_TRUE(text.contains(c.from));
    // Listed between "aa_sound.xml" and "poisson.xml".
    data.writeModule("aa_sound", poissonText().replace("Poisson equation", "Sound"));
    // replace() alters text in place and returns it, so the damaged definition is what gets
    // written.
    data.writeModule("broken", text.replace(c.from, c.to));

    // Created before both catalogue calls, so that lines printed by either of them are captured.
    DebugCapture debug;
    // The damaged file sorts between these two; finding both shows that reading goes on after a
    // failure.
    const QMap<QString, QString> sound{{"aa_sound", "Sound"}, {"poisson", "Poisson equation"}};
    EXPECT_EQ(Module::availableModules(data.path()), sound);
    const QMap<QString, QString> broken = Module::brokenModuleFiles(data.path());
    // The key is the full path of the file, not the module id. This has to be an ASSERT because
    // first() below needs a map that is not empty.
    ASSERT_EQ(broken.keys(), QStringList{data.modulesFolder() + "/broken.xml"});
    // Parsing failures go on with their first diagnostic.
    EXPECT_EQ(broken.first().toStdString().rfind(c.message, 0), 0u) << broken.first().toStdString();
    // The reason in the map must also appear as one complete line of debug output, character for
    // character.
    EXPECT_TRUE(DebugCapture::lines().contains(broken.first()));
}

// The first two cases stay well-formed XML and fail when the tree is built, where the reason names
// the absent attribute or element. The third misspells a closing tag, so the parser itself gives
// up. Each failure comes from a different stage, yet all must end in the same map of broken files.
INSTANTIATE_TEST_SUITE_P(
    Cases, AvailableModulesBroken,
    ::testing::Values(BrokenModule{"missing_attribute", "name=\"Poisson equation\"", "",
                                   "expected attribute not encountered: name"},
                      BrokenModule{"missing_element", "<module:error_calculator/>", "",
                                   "expected element not encountered: error_calculator"},
                      BrokenModule{"not_well_formed", "</module:field>", "</module:feld>",
                                   "instance document parsing failed"}),
    [](const ::testing::TestParamInfo<BrokenModule>& info) { return info.param.name; });

// The text is a well-formed module document whose root holds a coupling instead of a field. The
// folder's reader insists on a field, so the file counts as broken rather than being listed or
// silently skipped.
TEST(AvailableModules, ACouplingInTheModuleFolderIsRefusedByTheReader)
{
    PluginDataFolder data;
    data.writeModule("coupling", "<module:module xmlns:module=\"XMLModule\"><module:coupling>"
                                 "<module:general_coupling id=\"a-b\" name=\"A B\">"
                                 "<module:description/><module:modules><module:source id=\"a\"/>"
                                 "<module:target id=\"b\"/></module:modules>"
                                 "</module:general_coupling><module:constants/><module:volume>"
                                 "<module:weakforms_volume/></module:volume></module:coupling>"
                                 "</module:module>");
    EXPECT_FALSE(Module::availableModules(data.path()).contains("coupling"));
    // value() returns an empty string for an unknown key, so this also fails when the file was not
    // recorded. The whole message must match here, with nothing appended.
    EXPECT_EQ(Module::brokenModuleFiles(data.path()).value(data.modulesFolder() + "/coupling.xml"),
              "expected element not encountered: field");
}

// ------------------------------------------------------------------------------------------------

class FieldModuleTest : public ::testing::Test
{
protected:
    // A new field for each test, so a test may switch the analysis type without affecting the next
    // one.
    void SetUp() override { field = std::make_unique<FieldInfo>("poisson", data.path()); }
    void TearDown() override
    {
        // The problem is shared beyond this fixture; planar is put back so that a later test does
        // not inherit another coordinate type.
        Zarvo2D::problem()->config()->setCoordinateType(CoordinateType_Planar);
    }

    // Declared before field: members are destroyed in reverse order, so the folder outlives the
    // field that was loaded from it.
    PluginDataFolder data;
    std::unique_ptr<FieldInfo> field;
};

TEST_F(FieldModuleTest, AnalysesAndTheFirstOne)
{
    const QMap<AnalysisType, QString> expected{{AnalysisType_SteadyState, "Ustálený stav"},
                                               {AnalysisType_Transient, "Transient"}};
    EXPECT_EQ(field->analyses(), expected);
    // The lowest analysis type, not the first in the file.
    EXPECT_EQ(field->analysisType(), AnalysisType_SteadyState);
    EXPECT_EQ(field->numberOfSolutions(), 1);
    // The linearity types are asked for by analysis, independently of the one currently set.
    EXPECT_EQ(field->availableLinearityTypes(AnalysisType_SteadyState),
              QList<LinearityType>({LinearityType_Linear, LinearityType_Newton}));
    // An analysis the module does not define gives an empty list, not an error.
    EXPECT_EQ(field->availableLinearityTypes(AnalysisType_Harmonic), QList<LinearityType>());
}

// One expected material quantity. The tests fill it by position, so the order of the members
// matters: id, default, nonlinear expression, time dependence, source.
struct MaterialRow {
    QString id;
    double defaultValue;
    QString nonlinearity;
    bool timeDependent;
    bool source;
};

// Compares in order, so a quantity at the wrong position fails too. The ASSERT on the sizes keeps
// the indexing in range, but it leaves only this helper; the calling test continues.
void expectMaterials(const QList<Module::MaterialTypeVariable>& variables,
                     const QList<MaterialRow>& rows)
{
    ASSERT_EQ(variables.size(), rows.size());
    for (int i = 0; i < rows.size(); i++) {
        // Adds the quantity's id to each failure message of this row, which would otherwise not
        // say which row failed.
        SCOPED_TRACE(rows[i].id.toStdString());
        EXPECT_EQ(variables[i].id(), rows[i].id);
        EXPECT_EQ(variables[i].defaultValue(), rows[i].defaultValue);
        EXPECT_EQ(variables[i].expressionNonlinear(), rows[i].nonlinearity);
        EXPECT_EQ(variables[i].isTimeDep(), rows[i].timeDependent);
        EXPECT_EQ(variables[i].isSource(), rows[i].source);
        EXPECT_FALSE(variables[i].isBool());
    }
}

TEST_F(FieldModuleTest, MaterialQuantitiesOfEachAnalysis)
{
    // This list spans the analyses: poisson_sigma is in it although the steady state selected here
    // does not use it, as the rows below show.
    EXPECT_EQ(field->allMaterialQuantities(),
              QList<QString>({"poisson_epsilon", "poisson_rho", "poisson_sigma"}));

    // The dialog's default (1.5) replaces the volume's (1); a planar problem takes the
    // axisymmetric nonlinearity when there is no planar one.
    expectMaterials(
        field->materialTypeVariables(),
        {{"poisson_epsilon", 1.5, "value1", false, false}, {"poisson_rho", 0.0, "", false, true}});

    // The same field object answers differently after the switch: sigma joins at the front,
    // epsilon loses its nonlinear expression "value1", and rho becomes time dependent.
    field->setAnalysisType(AnalysisType_Transient);
    expectMaterials(field->materialTypeVariables(), {{"poisson_sigma", 3.0, "", true, false},
                                                     {"poisson_epsilon", 1.5, "", false, false},
                                                     {"poisson_rho", 0.0, "", true, true}});
}

TEST_F(FieldModuleTest, BoundaryTypesOfTheAnalysis)
{
    const QList<Module::BoundaryType> types = field->boundaryTypes();
    // An ASSERT, because the elements are indexed below and a shorter list would be read past its
    // end.
    ASSERT_EQ(types.size(), 2);

    EXPECT_EQ(types[0].id(), "poisson_potential");
    EXPECT_EQ(types[0].name(), "Pevný potenciál");
    EXPECT_EQ(types[0].equation(), "\\varphi = \\varphi_0");
    ASSERT_EQ(types[0].variables().size(), 1);
    EXPECT_EQ(types[0].variables()[0].id(), "poisson_potential");
    EXPECT_EQ(types[0].variables()[0].shortname(), "phi_0");
    EXPECT_TRUE(types[0].variables()[0].isTimeDep());
    EXPECT_TRUE(types[0].variables()[0].isSpaceDep());
    // The two types are opposites: the fixed potential carries an essential condition and no
    // surface vector form, while the flux further down contributes through a surface vector form.
    ASSERT_EQ(types[0].essential().size(), 1);
    EXPECT_EQ(types[0].essential()[0].exprPlanar, "phi_0");
    EXPECT_TRUE(types[0].wfVectorSurface().isEmpty());

    EXPECT_EQ(types[1].id(), "poisson_flux");
    ASSERT_EQ(types[1].variables().size(), 1);
    EXPECT_FALSE(types[1].variables()[0].isTimeDep());
    EXPECT_FALSE(types[1].variables()[0].isSpaceDep());
    ASSERT_EQ(types[1].wfVectorSurface().size(), 1);
    EXPECT_EQ(types[1].wfVectorSurface()[0].id, "flux");

    // In the transient analysis one boundary type remains of the two, and its variable depends on
    // time but not on space.
    field->setAnalysisType(AnalysisType_Transient);
    ASSERT_EQ(field->boundaryTypes().size(), 1);
    EXPECT_TRUE(field->boundaryTypes()[0].variables()[0].isTimeDep());
    EXPECT_FALSE(field->boundaryTypes()[0].variables()[0].isSpaceDep());
}

TEST_F(FieldModuleTest, DialogLayouts)
{
    const Module::DialogUI boundary = field->boundaryUI();
    // Two groups without a caption share the key "": the later one's rows remain.
    EXPECT_EQ(boundary.groups().keys(), QStringList({"", "Extra"}));
    const Module::DialogEntry potential = boundary.entry("poisson_potential");
    // Compared exactly: a default cut to six digits, 0.123457, would fail.
    EXPECT_EQ(potential.defaultValue, 0.1234567891);
    EXPECT_EQ(potential.name, "Potential");
    EXPECT_EQ(potential.unit, "V");
    // An id without a row yields an entry with an empty id and default 0 instead of an error. The
    // empty id is what tells it from a real row whose default is 0.
    const Module::DialogEntry flux = boundary.entry("poisson_flux");
    EXPECT_TRUE(flux.id.isEmpty());
    EXPECT_EQ(flux.defaultValue, 0.0);

    const Module::DialogEntry epsilon = field->materialUI().entry("poisson_epsilon");
    EXPECT_EQ(epsilon.name, "Permitivita");
    EXPECT_EQ(epsilon.shortname, "eps");
    EXPECT_EQ(epsilon.defaultValue, 1.5);
    EXPECT_TRUE(epsilon.shortnameHtml.isEmpty());
    EXPECT_TRUE(field->materialUI().entry("poisson_rho").name == "Charge density");
}

// The variables come from the toy definition while the field is poisson; coordinate type and
// analysis are passed to the constructor, so the problem's own settings need not be changed.
TEST_F(FieldModuleTest, LocalVariablesTakeTheExpressionsOfAnalysisAndCoordinates)
{
    // Owns the tree. The references taken below point into it, so it has to live until the end of
    // the test.
    const std::unique_ptr<XMLModule::module> toy = readModuleDocument(toyModule, false);
    const auto& variables = toy->field()->postprocessor().localvariables().localvariable();
    const XMLModule::localvariable& scalar = variables[0];
    const XMLModule::localvariable& vector = variables[1];

    // A vector variable fills the two components and leaves the scalar text empty; the scalar
    // variable below does the reverse.
    const Module::LocalVariable axi(field.get(), vector, CoordinateType_Axisymmetric,
                                    AnalysisType_SteadyState);
    EXPECT_FALSE(axi.isScalar());
    EXPECT_TRUE(axi.expression().scalar.isEmpty());
    EXPECT_EQ(axi.expression().compX, "dr1");
    EXPECT_EQ(axi.expression().compY, "dz1");
    EXPECT_EQ(axi.shortnameHtml(), "<b>G</b>");
    EXPECT_EQ(axi.unitHtml(), "1/m");

    const Module::LocalVariable planar(field.get(), scalar, CoordinateType_Planar,
                                       AnalysisType_SteadyState);
    EXPECT_TRUE(planar.isScalar());
    EXPECT_EQ(planar.expression().scalar, "value1");
    EXPECT_TRUE(planar.expression().compX.isEmpty());
    EXPECT_EQ(planar.shortnameHtml(), "u");

    // For this pair the object can still be built; its three texts are empty, so a caller has to
    // check them before evaluating.
    const Module::LocalVariable none(field.get(), vector, CoordinateType_Planar,
                                     AnalysisType_Transient);
    EXPECT_TRUE(none.expression().scalar.isEmpty());
    EXPECT_TRUE(none.expression().compX.isEmpty());
    EXPECT_TRUE(none.expression().compY.isEmpty());
}

TEST(MeshFiles, OneMeshPerFieldOfTheProblem)
{
    PluginDataFolder data;
    // A second plugin under another id lets the problem hold two fields, to go with the two meshes
    // written below.
    data.addPluginCopy("poisson_b");
    Problem* problem = Zarvo2D::problem();
    problem->addField(new FieldInfo("poisson", data.path()));
    problem->addField(new FieldInfo("poisson_b", data.path()));

    QTemporaryDir dir;
    // A unit square cut along the diagonal from vertex 0 to vertex 2 into two triangles, with edge
    // markers 0 to 3 going round.
    QFile square(dir.path() + "/square.xml");
    ASSERT_TRUE(square.open(QIODevice::WriteOnly));
    square.write(R"(<?xml version="1.0"?><mesh:mesh xmlns:mesh="XMLMesh"><vertices>
        <v x="0" y="0" i="0"/><v x="1" y="0" i="1"/><v x="1" y="1" i="2"/><v x="0" y="1" i="3"/>
        </vertices><elements><mesh:t v1="0" v2="1" v3="2" m="0"/><mesh:t v1="0" v2="2" v3="3" m="0"/>
        </elements><edges><ed v1="0" v2="1" m="0"/><ed v1="1" v2="2" m="1"/>
        <ed v1="2" v2="3" m="2"/><ed v1="3" v2="0" m="3"/></edges></mesh:mesh>)");
    // Flushes the buffered text; the reader opens the file by name and could otherwise find it
    // incomplete.
    square.close();
    auto first = std::make_shared<Vosmek::Vosmek2D::Mesh>();
    Vosmek::Vosmek2D::MeshReaderV2DXML reader;
    // The text above names no schema, so there is nothing to validate it against.
    reader.set_validation(false);
    reader.load(square.fileName().toStdString().c_str(), first);
    auto second = std::make_shared<Vosmek::Vosmek2D::Mesh>();
    second->copy(first);
    // Splits each triangle into four, 2 * 4 = 8 elements. The differing counts show below that the
    // meshes come back in the order written.
    second->refine_all_elements(/* refinement = */ 0, /* mark_as_initial = */ true);

    Module::writeMeshToFileBSON(dir.path() + "/meshes.bson", {first, second});
    const auto meshes = Module::readMeshFromFileBSON(dir.path() + "/meshes.bson");
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[0]->get_num_active_elements(), 2);
    EXPECT_EQ(meshes[1]->get_num_active_elements(), 8);

    // Starts after the successful round trip, so the captured lines belong to the failing read.
    DebugCapture debug;
    EXPECT_THROW(Module::readMeshFromFileXML(dir.path() + "/none.xml"),
                 Vosmek::Exceptions::MeshLoadFailureException);
    EXPECT_FALSE(DebugCapture::lines().isEmpty());

    // Takes the two fields out of the shared problem; otherwise they would still be there for the
    // next test.
    problem->clearFieldsAndConfig();
}

TEST(FieldInfoConstruction, FailuresOfThePlugin)
{
    PluginDataFolder data;
    EXPECT_THROW(FieldInfo("", data.path()), Vosmek::Exceptions::Exception);

    // A spy records from its construction on, so the refused empty id above is not part of the
    // count.
    QSignalSpy errors(Zarvo2D::log(), &Log::errorMsg);
    EXPECT_THROW(FieldInfo("absent", data.path()), ZarvoPluginException);
    ASSERT_EQ(errors.count(), 1);
    // at(0) is the first emission and the second at() its argument: the source first, then the
    // message.
    EXPECT_EQ(errors.at(0).at(0).toString(), "Solver");
    EXPECT_EQ(errors.at(0).at(1).toString(), "Cannot load plugin");
}

} // namespace
