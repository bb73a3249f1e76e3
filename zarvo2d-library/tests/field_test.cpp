// A field's settings (defaults, the module's overrides per analysis, the problem file's items,
// change signals), its number among the fields, and the module queries over a fixture module.
#include "app_environment.h"
#include "common/exceptions.h"
#include "debug_capture.h"
#include "plugin_data_folder.h"
#include "problem_z2d_31_xml.h"
#include "vosmek2d/field.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace
{

// The text is returned as bytes so that a test can cut parts out of it before a plug-in reads it.
// The check is an EXPECT because ASSERT cannot be used in a function that returns a value.
QByteArray fixtureText()
{
    QFile file(QStringLiteral(ZARVO_TEST_DATA "/field/fixture.xml"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// A data folder whose test plug-in reads the fixture module; further ids load copies of the
// plug-in (each copy a library of its own, with its own parsed module).
class FixtureFolder : public PluginDataFolder
{
public:
    // The given text becomes the module of the "poisson" plug-in, which lets a test pass an
    // altered fixture.
    explicit FixtureFolder(const QByteArray& module = fixtureText())
    {
        writeModule("poisson", module);
    }

    // QFile::copy() does not overwrite, so each id can be added only once per folder.
    void addField(const QString& id) const
    {
        writeModule(id, fixtureText());
        EXPECT_TRUE(
            QFile::copy(ZARVO_TEST_PLUGIN, librariesFolder() + "/libzarvo2d_plugin_" + id + ".so"));
    }
};

// Runs the call and gives the message of either exception family as text, or "no exception" when
// it returns normally. An exception of another type passes through and fails the test.
std::string checkText(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Vosmek::Exceptions::Exception& e) {
        return e.message();
    } catch (const ZarvoException& e) {
        return e.toString().toStdString();
    }
    return "no exception";
}

// rfind() with position 0 looks only at the start of the text, so this is a prefix test. The rest
// of the message is not compared. The asserted expression is the literal 0, which is how the
// queries below refuse a request they have no answer for.
bool failedCheckZero(const std::function<void()>& call)
{
    return checkText(call).rfind("Failed assertion: 0 in ", 0) == 0;
}

// Each test gets a new field over a folder of its own, so settings do not pass from one test to
// the next. The coordinate type is the exception, as it belongs to the global problem.
class FieldTest : public ::testing::Test
{
protected:
    void SetUp() override { field = std::make_unique<FieldInfo>("poisson", data.path()); }
    void TearDown() override
    {
        // The coordinate type is kept in the problem that all tests of the program share, so a
        // test that made it axisymmetric must not leave it so.
        Zarvo2D::problem()->config()->setCoordinateType(CoordinateType_Planar);
    }

    void setCoordinates(CoordinateType type)
    {
        Zarvo2D::problem()->config()->setCoordinateType(type);
    }

    // Declared before the field so that it is destroyed after it: the folder with the plug-in's
    // files outlives the field that was loaded from them.
    FixtureFolder data;
    std::unique_ptr<FieldInfo> field;
};

// ---------------------------------------------------------------------------------------------
// Settings

TEST_F(FieldTest, NewFieldHasBuiltInSettingsAndTheModulesDefaults)
{
    EXPECT_EQ(field->analysisType(), AnalysisType_SteadyState);
    EXPECT_EQ(field->linearityType(), LinearityType_Linear);
    EXPECT_EQ(field->adaptivityType(), AdaptivityType_None);
    EXPECT_EQ(field->matrixSolver(), Vosmek::SolverMUMPS);
    EXPECT_EQ(field->availableLinearityTypes(),
              QList<LinearityType>({LinearityType_Linear, LinearityType_Picard}));

    // A new setting changes this count and also the number of items that save() writes, which the
    // round-trip test checks.
    ASSERT_EQ(field->stringKeys().size(), 33);
    EXPECT_EQ(field->stringKeys().first(), "NonlinearResidualNorm");
    EXPECT_EQ(field->stringKeys().last(), "NonlinearMaxIterations");
    EXPECT_EQ(field->stringKeyToType("AdaptivitySteps"), FieldInfo::AdaptivitySteps);
    // A key that is not known maps to Unknown, and the value of Unknown is an invalid QVariant,
    // not a default.
    EXPECT_EQ(field->stringKeyToType("NoSuchSetting"), FieldInfo::Unknown);
    EXPECT_FALSE(field->value(FieldInfo::Unknown).isValid());

    // The values and the defaults carry the steady-state analysis' overrides (a boolean only
    // from "1", unknown keys skipped).
    struct Row {
        FieldInfo::Type type;
        QVariant value;
        QVariant defaultValue;
    };
    // Nothing has been set yet, so value and default agree in each row. Three of the rows have
    // other defaults in the harmonic analysis further down: 10 steps, "h1" and 77 iterations.
    for (const Row& row : {Row{FieldInfo::AdaptivitySteps, 3, 3},
                           Row{FieldInfo::AdaptivityErrorCalculator, QString("l2"), QString("l2")},
                           Row{FieldInfo::AdaptivityUseAniso, false, false},
                           Row{FieldInfo::NonlinearDampingCoeff, 0.25, 0.25},
                           Row{FieldInfo::LinearSolverIterIters, 1000, 1000},
                           Row{FieldInfo::LinearSolverIterToleranceAbsolute, 1e-16, 1e-16},
                           Row{FieldInfo::TimeUnit, QString("s"), QString("s")}}) {
        SCOPED_TRACE(field->typeToStringKey(row.type).toStdString());
        EXPECT_EQ(field->value(row.type), row.value);
        EXPECT_EQ(field->defaultValue(row.type), row.defaultValue);
    }

    // Another analysis has the built-in defaults with its own overrides, not the earlier
    // analysis's; a value still at its default follows the new one, a value the user set stays.
    field->setValue(FieldInfo::AdaptivitySteps, 5);
    // The steps were 3 by default and are now 5, so they count as set and stay 5, although the new
    // default is 10. The iterations still had their default of 1000 and so move to 77.
    field->setAnalysisType(AnalysisType_Harmonic);
    EXPECT_EQ(field->numberOfSolutions(), 2);
    EXPECT_EQ(field->defaultValue(FieldInfo::LinearSolverIterIters), QVariant(77));
    EXPECT_EQ(field->defaultValue(FieldInfo::AdaptivitySteps), QVariant(10));
    EXPECT_EQ(field->defaultValue(FieldInfo::AdaptivityErrorCalculator), QVariant("h1"));
    EXPECT_EQ(field->value(FieldInfo::LinearSolverIterIters), QVariant(77));
    EXPECT_EQ(field->value(FieldInfo::AdaptivitySteps), QVariant(5));
    EXPECT_EQ(field->value(FieldInfo::AdaptivityErrorCalculator), QVariant("h1"));
    // Picard was offered in steady state and is gone here, so the choice of linearity depends on
    // the analysis too.
    EXPECT_EQ(field->availableLinearityTypes(), QList<LinearityType>({LinearityType_Linear}));

    // An empty field_config: every value becomes its default.
    const XMLProblem::field_config empty;
    // Loading does not keep values that the file leaves out: the 5 steps set above fall back to
    // 10, the default of the harmonic analysis the field still has.
    field->load(&empty);
    // The loop counts through the enum, so the settings from the first to the last named here must
    // have consecutive numbers.
    for (int type = FieldInfo::NonlinearResidualNorm; type <= FieldInfo::TimeUnit; type++) {
        const auto t = static_cast<FieldInfo::Type>(type);
        EXPECT_EQ(field->value(t), field->defaultValue(t)) << type;
    }
}

TEST_F(FieldTest, SettingsRoundTripThroughTheFileItems)
{
    // In double arithmetic this sum is 0.30000000000000004 and not 0.3. It survives the file only
    // if the number is written with 17 significant digits.
    field->setValue(FieldInfo::AdaptivityTolerance, 0.1 + 0.2);
    field->setValue(FieldInfo::AdaptivityUseAniso, false);
    field->setValue(FieldInfo::NewtonReuseJacobian, true);
    field->setValue(FieldInfo::AdaptivityErrorCalculator, QString("h1"));
    // A std::string is accepted as well and reaches the file as plain text.
    field->setValue(FieldInfo::TimeUnit, std::string("ms"));
    field->setValue(FieldInfo::LinearSolverIterIters, 12);

    XMLProblem::field_config config;
    field->save(&config);
    ASSERT_EQ(config.field_item().size(), 33u);
    // The map makes the checks independent of the order of the items. A missing key reads as an
    // empty string, so it fails a comparison instead of stopping the test.
    std::map<std::string, std::string> written;
    for (const auto& item : config.field_item())
        written[item.field_key()] = item.field_value();
    EXPECT_EQ(config.field_item().front().field_key(), "NonlinearResidualNorm");
    EXPECT_EQ(written["AdaptivityUseAniso"], "0");
    EXPECT_EQ(written["NewtonReuseJacobian"], "1");
    EXPECT_EQ(written["AdaptivityErrorCalculator"], "h1");
    EXPECT_EQ(written["TimeUnit"], "ms");
    EXPECT_EQ(written["LinearSolverIterToleranceAbsolute"], "1e-16");

    // A second field over the same folder starts from the defaults, so whatever it shares with the
    // first after loading came from the file.
    FieldInfo other("poisson", data.path());
    other.load(&config);
    for (int type = FieldInfo::NonlinearResidualNorm; type <= FieldInfo::TimeUnit; type++) {
        const auto t = static_cast<FieldInfo::Type>(type);
        EXPECT_EQ(other.value(t), field->value(t)) << field->typeToStringKey(t).toStdString();
        // Comparing two QVariants in Qt 5 may convert one to the other's type, so a number left as
        // text could still compare equal. The type is therefore checked separately.
        EXPECT_EQ(other.value(t).type(), other.defaultValue(t).type());
    }

    // Unknown keys change nothing; a boolean other than the writer's 0 and 1 ("true" read as
    // false), and a text that is no number, are refused.
    XMLProblem::field_config edited;
    edited.field_item().push_back(XMLProblem::field_item("AdaptivityUseAniso", "0"));
    edited.field_item().push_back(XMLProblem::field_item("Unknown", "1"));
    // "other" had the time unit "ms" from the first file. This file does not name it, so it
    // returns to "s".
    other.load(&edited);
    EXPECT_EQ(other.value(FieldInfo::AdaptivityUseAniso), QVariant(false));
    EXPECT_EQ(other.value(FieldInfo::TimeUnit), QVariant(QString("s")));
    // Each wrong text gets a file of its own, so that one refusal cannot hide that the other was
    // accepted.
    for (const auto& [key, text] :
         {std::pair{"AdaptivityUseAniso", "true"}, std::pair{"AdaptivitySteps", "many"}}) {
        XMLProblem::field_config wrong;
        wrong.field_item().push_back(XMLProblem::field_item(key, text));
        EXPECT_THROW(other.load(&wrong), ZarvoException) << key;
    }
}

TEST_F(FieldTest, ChangeSignals)
{
    QSignalSpy spy(field.get(), &FieldInfo::changed);
    struct Case {
        std::function<void()> change;
        int emitted;
    };
    // The cases run in this order on one field. The third argument of setValue() adds one signal:
    // AdaptivitySteps goes from 0 to 1, and AdaptivityTolerance, which sends one anyway, from 1 to
    // 2. The signal does not need a new value: the second case sets 5 again, and
    // AdaptivityUseAniso is already false.
    const Case cases[] = {
        {[&] { field->setValue(FieldInfo::AdaptivitySteps, 5, false); }, 0},
        {[&] { field->setValue(FieldInfo::AdaptivitySteps, 5, true); }, 1},
        {[&] { field->setValue(FieldInfo::AdaptivityTolerance, 0.5, false); }, 1},
        {[&] { field->setValue(FieldInfo::AdaptivityTolerance, 0.5, true); }, 2},
        {[&] { field->setValue(FieldInfo::AdaptivityUseAniso, false, false); }, 1},
        {[&] { field->setLinearityType(LinearityType_Picard); }, 1},
        {[&] { field->setAdaptivityType(AdaptivityType_HP); }, 1},
        {[&] { field->setMatrixSolver(Vosmek::SolverUMFPACK); }, 1},
        {[&] { field->setAnalysisType(AnalysisType_Transient); }, 0},
        {[&] { field->clear(); }, 0},
    };
    for (const Case& c : cases) {
        // Without this the counts would add up over the cases. The field itself is not reset
        // between them.
        spy.clear();
        c.change();
        // The loop variable refers to the element in the array, so the difference is its index and
        // names the failing case.
        EXPECT_EQ(spy.count(), c.emitted) << &c - cases;
    }
    // clear() was the last case. It leaves the field without an analysis and takes the matrix
    // solver back from UMFPACK to MUMPS.
    EXPECT_EQ(field->analysisType(), AnalysisType_Undefined);
    EXPECT_EQ(field->matrixSolver(), Vosmek::SolverMUMPS);
}

// Each field needs its own plug-in copy here, as several are alive at once. Numbers are compared
// only with that of the first field, so the test does not rely on where counting starts.
TEST(FieldNumbers, AFieldTakesTheNumberOfTheLastOneGone)
{
    FixtureFolder data;
    for (const char* id : {"alpha", "beta", "gamma", "delta"})
        data.addField(id);
    auto first = std::make_unique<FieldInfo>("alpha", data.path());
    auto second = std::make_unique<FieldInfo>("beta", data.path());
    auto third = std::make_unique<FieldInfo>("gamma", data.path());
    EXPECT_EQ(second->numberId(), first->numberId() + 1);
    EXPECT_EQ(third->numberId(), first->numberId() + 2);
    // The number is kept before the field is destroyed, since it cannot be asked for afterwards.
    const int thirdNumber = third->numberId();
    third.reset();
    // With the third field gone, its number is the next one free, and the fourth takes it instead
    // of continuing after it.
    FieldInfo fourth("delta", data.path());
    EXPECT_EQ(fourth.numberId(), thirdNumber);

    // A failed construction takes no number.
    EXPECT_THROW(FieldInfo("absent", data.path()), ZarvoPluginException);
    // The fourth field is still alive, so the next number is one higher. It would be two higher if
    // the failed construction had used one up.
    FieldInfo fifth("gamma", data.path());
    EXPECT_EQ(fifth.numberId(), thirdNumber + 1);
}

TEST(FieldAnalyses, AModuleWithoutSteadyStateStartsTransient)
{
    QByteArray module = fixtureText();
    const int from = module.indexOf("<module:analysis id=\"steadystate\"");
    // The search for the end tag begins at the start tag found above, so it finds the end of the
    // same element. The length of the end tag is added because indexOf() gives its beginning, and
    // the tag has to be removed too.
    const int to = module.indexOf("</module:analysis>", from) + int(strlen("</module:analysis>"));
    module.remove(from, to - from);
    FixtureFolder data(module);
    FieldInfo field("poisson", data.path());
    // The fixture also offers a harmonic analysis, but the transient one is taken when steady
    // state is missing.
    EXPECT_EQ(field.analysisType(), AnalysisType_Transient);
}

// ---------------------------------------------------------------------------------------------
// Module queries

TEST_F(FieldTest, GeneralQueries)
{
    EXPECT_EQ(field->name(), "Fixture field");
    EXPECT_EQ(field->description(), "A field for the tests.");
    EXPECT_TRUE(field->hasDeformableShape());
    EXPECT_TRUE(field->macros().isEmpty());
    EXPECT_EQ(field->constants(), (QMap<QString, double>{{"EPS0", 8.854e-12}, {"C", 2.0}}));
    EXPECT_EQ(field->equation(), "-\\div(\\varepsilon \\grad u) = 0");
    // The answer follows the current analysis: the same function is reported as unused once the
    // field is harmonic below.
    EXPECT_TRUE(field->functionUsedInAnalysis("fixture_f"));
    EXPECT_FALSE(field->functionUsedInAnalysis("fixture_g"));

    ASSERT_EQ(field->spaces().size(), 1);
    field->setAnalysisType(AnalysisType_Harmonic);
    const QMap<int, Module::Space> spaces = field->spaces();
    // The keys start at 1. Steady state has one space, while the harmonic analysis has one for
    // each of its two solutions.
    ASSERT_EQ(spaces.keys(), QList<int>({1, 2}));
    EXPECT_EQ(spaces[2].type, Vosmek::Vosmek2D::VOSMEK_L2_SPACE); // the later entry wins
    EXPECT_EQ(spaces[2].orderAdjust, -1);
    EXPECT_EQ(field->equation(), "j \\omega u = 0");
    EXPECT_FALSE(field->functionUsedInAnalysis("fixture_f"));

    field->setAnalysisType(AnalysisType_Undefined);
    // Without a valid analysis there is no equation to give, and the query asserts instead of
    // returning an empty text.
    EXPECT_TRUE(failedCheckZero([&] { field->equation(); }));
}

TEST_F(FieldTest, MaterialQuantitiesFollowTheAnalysis)
{
    EXPECT_TRUE(field->materialTypeVariableContains("fixture_x"));
    EXPECT_EQ(field->materialTypeVariable("fixture_x").defaultValue(), 4.0);
    // Only the axisymmetric nonlinearity is given: a planar problem takes it too.
    EXPECT_EQ(field->materialTypeVariable("fixture_eps").expressionNonlinear(), "value1 * r");
    EXPECT_EQ(field->materialTypeVariable("fixture_eps").onlyIf(), "fixture_x");

    // The quantities are looked up again for the new analysis. fixture_x is not among those of the
    // transient one, so asking whether it is there gives false, and asking for it asserts.
    field->setAnalysisType(AnalysisType_Transient);
    EXPECT_FALSE(field->materialTypeVariableContains("fixture_x"));
    EXPECT_TRUE(failedCheckZero([&] { field->materialTypeVariable("fixture_x"); }));
    // The same quantity has another nonlinear expression here than in steady state, where it was
    // "value1 * r".
    EXPECT_EQ(field->materialTypeVariable("fixture_eps").expressionNonlinear(), "value1");
    const Module::MaterialTypeVariable sigma = field->materialTypeVariable("fixture_sigma");
    EXPECT_TRUE(sigma.isTimeDep());
    EXPECT_TRUE(sigma.isBool());
    EXPECT_TRUE(sigma.isSource());
}

TEST_F(FieldTest, BoundaryTypesAndTheDefault)
{
    EXPECT_TRUE(field->boundaryTypeContains("fixture_u"));
    EXPECT_EQ(field->boundaryType("fixture_flux").name(), "Flux");
    // The default of the first surface weak form, which belongs to the transient analysis.
    EXPECT_EQ(field->boundaryTypeDefault().id(), "fixture_flux");

    // The harmonic analysis has no fixture_flux, but the default still names it. Asking for the
    // default therefore fails with the same message as asking for the type by its id.
    field->setAnalysisType(AnalysisType_Harmonic);
    const std::string missing =
        "Boundary type fixture_flux not found. Probably using corrupted z2d file or wrong "
        "version.";
    EXPECT_FALSE(field->boundaryTypeContains("fixture_flux"));
    EXPECT_EQ(checkText([&] { field->boundaryType("fixture_flux"); }), missing);
    EXPECT_EQ(checkText([&] { field->boundaryTypeDefault(); }), missing);
}

TEST_F(FieldTest, LocalVariablesAndDefaultViews)
{
    QStringList ids;
    for (const Module::LocalVariable& variable : field->localPointVariables())
        ids << variable.id();
    // A variable with two expressions of the analysis is listed twice.
    EXPECT_EQ(ids, QStringList({"fixture_u", "fixture_grad", "fixture_twice", "fixture_twice"}));
    // The count matches the list of ids above, in which fixture_twice appears two times.
    EXPECT_EQ(field->viewScalarVariables().size(), 4);
    ASSERT_EQ(field->viewVectorVariables().size(), 1);
    EXPECT_EQ(field->viewVectorVariables()[0].id(), "fixture_grad");
    EXPECT_EQ(field->defaultViewScalarVariable().id(), "fixture_twice");
    EXPECT_EQ(field->defaultViewVectorVariable().id(), "fixture_grad");

    // The capture starts just before the failing lookup, so the one line it holds must come from
    // there.
    DebugCapture debug;
    // An unknown local variable gives an empty object and a warning, and does not assert as an
    // unknown integral does.
    const Module::LocalVariable none = field->localVariable("absent");
    EXPECT_TRUE(none.id().isEmpty());
    EXPECT_TRUE(none.unitHtml().isEmpty());
    ASSERT_EQ(debug.lines().size(), 1);
    EXPECT_TRUE(debug.lines()[0].contains("Warning: unable to return local variable: "));

    field->setAnalysisType(AnalysisType_Transient);
    EXPECT_EQ(field->defaultViewScalarVariable().id(), "fixture_u");
    // The transient analysis names a default scalar view but no vector view, and a missing default
    // asserts.
    EXPECT_TRUE(failedCheckZero([&] { field->defaultViewVectorVariable(); }));
}

TEST_F(FieldTest, IntegralsTakeTheLastExpressionOfTheAnalysis)
{
    struct Row {
        const char* id;
        const char* expression;
        const char* shortnameHtml;
        const char* unitHtml;
        bool eggShell;
    };
    // The lambda returns nothing, so ASSERT_EQ can be used in it. With different sizes it leaves
    // before the loop could read past the end of the shorter list.
    auto expectRows = [](const QList<Module::Integral>& integrals, const QList<Row>& rows) {
        ASSERT_EQ(integrals.size(), rows.size());
        for (int i = 0; i < rows.size(); i++) {
            SCOPED_TRACE(rows[i].id);
            EXPECT_EQ(integrals[i].id, rows[i].id);
            EXPECT_EQ(integrals[i].expression, rows[i].expression);
            EXPECT_EQ(integrals[i].shortnameHtml, rows[i].shortnameHtml);
            EXPECT_EQ(integrals[i].unitHtml, rows[i].unitHtml);
            EXPECT_EQ(integrals[i].isEggShell, rows[i].eggShell);
        }
    };
    // The empty expression leaves its integral out; eggshell counts only as 1.
    expectRows(field->volumeIntegrals(), {{"fixture_energy", "last", "W", "J", true},
                                          {"fixture_area", "1", "S", "m<sup>2</sup>", false}});
    // The harmonic-only charge is absent in steady state.
    expectRows(field->surfaceIntegrals(), {{"fixture_length", "1", "<i>l</i>", "m", false}});
    EXPECT_EQ(field->volumeIntegral("fixture_area").name, "Area");

    // The field is not built again: the queries read the coordinate type of the problem at each
    // call, so the change shows at once.
    setCoordinates(CoordinateType_Axisymmetric);
    // fixture_empty has an expression only for this coordinate type and so joins the list, and the
    // energy changes from "last" to "r*last".
    expectRows(field->volumeIntegrals(), {{"fixture_energy", "r*last", "W", "J", true},
                                          {"fixture_area", "r", "S", "m<sup>2</sup>", false},
                                          {"fixture_empty", "r", "Z", "1", false}});

    DebugCapture debug;
    // The charge exists in the harmonic analysis, but the field is in steady state, so it is
    // refused like an id that exists nowhere.
    EXPECT_TRUE(failedCheckZero([&] { field->surfaceIntegral("fixture_charge"); }));
    EXPECT_TRUE(failedCheckZero([&] { field->volumeIntegral("absent"); }));
    // Each refused lookup writes one line before it asserts, and the lines come in the order of
    // the two calls.
    ASSERT_EQ(debug.lines().size(), 2);
    EXPECT_TRUE(debug.lines()[0].startsWith("surfaceIntegral: "));
    EXPECT_TRUE(debug.lines()[1].startsWith("volumeIntegral: "));
}

TEST_F(FieldTest, ErrorCalculatorsAndForce)
{
    // The list is asked from the field at each call, so the same lambda serves after every change
    // of the analysis.
    auto calculators = [&] {
        QStringList result;
        for (const Module::ErrorCalculator& c : field->errorCalculators())
            result << c.id() + ":" + c.name() + ":" + c.expression();
        return result;
    };
    // Two expressions under one id are both kept here, as with local variables, whereas integrals
    // keep only the last one.
    EXPECT_EQ(calculators(), QStringList({"l2:L2 norm:value1 * value1", "l2:L2 norm:value1"}));
    const Module::Force planar = field->force();
    EXPECT_EQ(QStringList({planar.compX, planar.compY, planar.compZ}),
              QStringList({"fx", "fy", "fz"}));

    // The force has its own three expressions for each coordinate type, so all the components
    // change with it.
    setCoordinates(CoordinateType_Axisymmetric);
    const Module::Force axi = field->force();
    EXPECT_EQ(QStringList({axi.compX, axi.compY, axi.compZ}), QStringList({"fr", "fzz", "fphi"}));

    field->setAnalysisType(AnalysisType_Transient);
    EXPECT_EQ(calculators(), QStringList({"h1:H1 norm:dr1"}));
    field->setAnalysisType(AnalysisType_Harmonic);
    // A harmonic field has no error calculators, which is an empty list and no failure. A missing
    // force has no such empty form and asserts.
    EXPECT_TRUE(calculators().isEmpty());
    EXPECT_TRUE(failedCheckZero([&] { field->force(); }));
}

} // namespace
