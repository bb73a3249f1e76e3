// The results view's pages: local point values (scalar rows, the magnitude and component rows of
// vectors, fields without values left out), surface and volume integrals (zeros with nothing
// selected on the surface page, no field on the volume page), the number format, the fallback
// "Problem is not solved.", and a plug-in that fails while the page is built.
#include "app_environment.h"
#include "common/exceptions.h"
#include "gui/resultsview.h"
#include "plugin_data_folder.h"
#include "template_dictionary_dump.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <QFile>
#include <QSignalSpy>
#include <QWebFrame>
#include <QWebView>
#include <ctemplate/template.h>
#include <gtest/gtest.h>
#include <memory>

namespace
{

QByteArray fixtureModule()
{
    QFile file(QStringLiteral(ZARVO_TEST_DATA "/field/fixture.xml"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Two fields "elasticity" and "heat" over the fixture module (steady state: the scalar "Value",
// the vector "Gradient" and the scalar "Twice"; the surface integral "Length"; the volume
// integrals "Energy", "Area" and "Empty").
class ResultsViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data.writeModule("poisson", fixtureModule());
        for (const QString id : {"elasticity", "heat"}) {
            data.writeModule(id, fixtureModule());
            ASSERT_TRUE(QFile::copy(ZARVO_TEST_PLUGIN,
                                    data.librariesFolder() + "/libzarvo2d_plugin_" + id + ".so"));
        }
        heat = std::make_unique<FieldInfo>("heat", data.path());
        elasticity = std::make_unique<FieldInfo>("elasticity", data.path());
        fields = {{"heat", heat.get()}, {"elasticity", elasticity.get()}};
    }
    void TearDown() override
    {
        Zarvo2D::problem()->config()->setCoordinateType(CoordinateType_Planar);
    }

    PluginDataFolder data;
    std::unique_ptr<FieldInfo> heat;
    std::unique_ptr<FieldInfo> elasticity;
    QMap<QString, FieldInfo*> fields;
};

// Numbers read as the node dialog shows them, the shortest text, with six significant digits: a
// value near the colour bar's end is told from it (no 3.995e+02 for 399.538), and a computed one
// shows no round-off digits.
TEST_F(ResultsViewTest, NumbersHaveSixSignificantDigitsAndNoTrailingZeros)
{
    for (const auto& [value, text] :
         {std::pair{12.345, "12.345"}, std::pair{-0.002, "-0.002"}, std::pair{0.0, "0"},
          std::pair{5.0, "5"}, std::pair{399.538, "399.538"},
          std::pair{322.5454362416683, "322.545"}, std::pair{1e-7, "1e-07"},
          std::pair{-1.234567e-5, "-1.23457e-05"}, std::pair{5.8e7, "5.8e+07"}})
        EXPECT_EQ(ResultsView::numberText(value), text) << value;
}

TEST_F(ResultsViewTest, LocalValuesListScalarsAndVectorsOfFieldsWithValuesInIdOrder)
{
    QStringList asked;
    ctemplate::TemplateDictionary dict("results");
    ResultsView::fillLocalPointValues(
        &dict, "css", Point(0.5, -0.25), fields, [&](FieldInfo* field) {
            asked.append(field->fieldId());
            QMap<QString, LocalPointValue> values;
            // The point lies outside the heat field's mesh: no values, no section.
            if (field->fieldId() == "elasticity") {
                values["fixture_u"] = LocalPointValue(2.5, Point(), nullptr);
                values["fixture_grad"] = LocalPointValue(0.0, Point(3.0, 4.0), nullptr);
            }
            return values;
        });
    const TemplateDictionaryDump dump(dict);

    EXPECT_EQ(asked, QStringList({"elasticity", "heat"}));
    EXPECT_EQ(dump.value("results", "STYLESHEET"), "css");
    EXPECT_EQ(dump.value("results", "LABEL"), "Local point values");
    EXPECT_EQ(dump.value("results", "LABELX"), "<i>x</i>");
    EXPECT_EQ(dump.value("results", "LABELY"), "<i>y</i>");
    EXPECT_EQ(dump.value("results", "POINTX"), "0.5");
    EXPECT_EQ(dump.value("results", "POINTY"), "-0.25");
    EXPECT_EQ(dump.value("results", "POINT_UNIT"), "m");
    ASSERT_EQ(dump.count("results/FIELD"), 1);
    EXPECT_EQ(dump.value("results/FIELD#1", "FIELDNAME"), elasticity->name());
    ASSERT_EQ(dump.count("results/FIELD#1/ITEM"), 6);

    // name, short name, part, value, unit; a null text is a key left unset. The id missing
    // from the map ("Twice", which the fixture lists once per steady-state expression) reads
    // as 0.
    struct Row {
        const char* name;
        const char* shortname;
        const char* part;
        const char* value;
        const char* unit;
    };
    const Row rows[] = {
        {"Value", "u", nullptr, "2.5", "V"},    {"Gradient", "<i>E</i>", nullptr, "5", "V/m"},
        {nullptr, "<i>E</i>", "x", "3", "V/m"}, {nullptr, "<i>E</i>", "y", "4", "V/m"},
        {"Twice", "t", nullptr, "0", "1"},      {"Twice", "t", nullptr, "0", "1"}};
    for (int i = 0; i < 6; ++i) {
        const QString path = QString("results/FIELD#1/ITEM#%1").arg(i + 1);
        const Row& row = rows[i];
        EXPECT_EQ(dump.value(path, "NAME"), row.name ? QString(row.name) : QString()) << i;
        EXPECT_EQ(dump.value(path, "SHORTNAME"), row.shortname) << i;
        EXPECT_EQ(dump.value(path, "PART"), row.part ? QString(row.part) : QString()) << i;
        EXPECT_EQ(dump.value(path, "VALUE"), row.value) << i;
        EXPECT_EQ(dump.value(path, "UNIT"), row.unit) << i;
    }
}

TEST_F(ResultsViewTest, AxisymmetricProblemsNameTheCoordinatesRAndZ)
{
    Zarvo2D::problem()->config()->setCoordinateType(CoordinateType_Axisymmetric);
    ctemplate::TemplateDictionary dict("results");
    ResultsView::fillLocalPointValues(
        &dict, "", Point(1, 2), {{"heat", heat.get()}}, [](FieldInfo*) {
            QMap<QString, LocalPointValue> values;
            values["fixture_grad"] = LocalPointValue(0, Point(3, 4), nullptr);
            return values;
        });
    const TemplateDictionaryDump dump(dict);
    EXPECT_EQ(dump.value("results", "LABELX"), "<i>r</i>");
    EXPECT_EQ(dump.value("results", "LABELY"), "<i>z</i>");
    // Axisymmetric "Value" rows come later; the component rows of the gradient are r and z.
    QStringList parts;
    for (int i = 1; i <= dump.count("results/FIELD#1/ITEM"); ++i)
        if (dump.has(QString("results/FIELD#1/ITEM#%1").arg(i), "PART"))
            parts.append(dump.value(QString("results/FIELD#1/ITEM#%1").arg(i), "PART"));
    EXPECT_EQ(parts, QStringList({"r", "z"}));
}

TEST_F(ResultsViewTest, WithNothingSelectedTheSurfacePageListsZerosAndTheVolumePageNoField)
{
    const auto none = [](FieldInfo*) { return QMap<QString, double>(); };

    ctemplate::TemplateDictionary surface("results");
    ResultsView::fillSurfaceIntegrals(&surface, "", fields, none);
    const TemplateDictionaryDump surfaceDump(surface);
    EXPECT_EQ(surfaceDump.value("results", "LABEL"), "Surface integrals");
    ASSERT_EQ(surfaceDump.count("results/FIELD"), 2);
    for (const QString field : {"results/FIELD#1", "results/FIELD#2"}) {
        ASSERT_EQ(surfaceDump.count(field + "/ITEM"), 1);
        EXPECT_EQ(surfaceDump.value(field + "/ITEM#1", "NAME"), "Length");
        EXPECT_EQ(surfaceDump.value(field + "/ITEM#1", "SHORTNAME"), "<i>l</i>");
        EXPECT_EQ(surfaceDump.value(field + "/ITEM#1", "VALUE"), "0");
        EXPECT_EQ(surfaceDump.value(field + "/ITEM#1", "UNIT"), "m");
    }

    ctemplate::TemplateDictionary volume("results");
    ResultsView::fillVolumeIntegrals(&volume, "", fields, none);
    const TemplateDictionaryDump volumeDump(volume);
    EXPECT_EQ(volumeDump.value("results", "LABEL"), "Volume integrals");
    EXPECT_EQ(volumeDump.count("results/FIELD"), 0);
}

TEST_F(ResultsViewTest, VolumeIntegralsListEveryIntegralOfAFieldWithValues)
{
    ctemplate::TemplateDictionary dict("results");
    ResultsView::fillVolumeIntegrals(&dict, "", {{"heat", heat.get()}}, [](FieldInfo*) {
        return QMap<QString, double>({{"fixture_area", 0.25}});
    });
    const TemplateDictionaryDump dump(dict);
    ASSERT_EQ(dump.count("results/FIELD"), 1);
    // The fixture's steady-state volume integrals with an expression: "Energy" and "Area".
    ASSERT_EQ(dump.count("results/FIELD#1/ITEM"), 2);
    EXPECT_EQ(dump.value("results/FIELD#1/ITEM#1", "NAME"), "Energy");
    EXPECT_EQ(dump.value("results/FIELD#1/ITEM#1", "VALUE"), "0");
    EXPECT_EQ(dump.value("results/FIELD#1/ITEM#2", "NAME"), "Area");
    EXPECT_EQ(dump.value("results/FIELD#1/ITEM#2", "VALUE"), "0.25");
    EXPECT_EQ(dump.value("results/FIELD#1/ITEM#2", "UNIT"), "m<sup>2</sup>");
}

// An integral that cannot be computed shows no number but says so, with its reason below the
// table; a warning of a value shows there too, once however many values it concerns.
TEST_F(ResultsViewTest, AnIntegralThatCannotBeComputedShowsWhyAndWarningsFollowTheTable)
{
    ctemplate::TemplateDictionary dict("results");
    ResultsView::fillVolumeIntegrals(&dict, "", {{"heat", heat.get()}}, [](FieldInfo*) {
        return ResultsView::Integrals({{"fixture_area", 0.25}},
                                      {{"fixture_energy", "no energy here"}},
                                      {{"fixture_area", "an area in part"}});
    });
    const TemplateDictionaryDump dump(dict);
    ASSERT_EQ(dump.count("results/FIELD"), 1);
    EXPECT_EQ(dump.value("results/FIELD#1/ITEM#1", "NAME"), "Energy");
    EXPECT_EQ(dump.value("results/FIELD#1/ITEM#1", "VALUE"), "cannot be computed");
    EXPECT_FALSE(dump.has("results/FIELD#1/ITEM#1", "UNIT"));
    EXPECT_EQ(dump.value("results/FIELD#1/ITEM#2", "VALUE"), "0.25");
    ASSERT_EQ(dump.count("results/FIELD#1/NOTE"), 2);
    EXPECT_EQ(dump.value("results/FIELD#1/NOTE#1", "TEXT"), "no energy here");
    EXPECT_EQ(dump.value("results/FIELD#1/NOTE#2", "TEXT"), "an area in part");

    // Only failures: the field still shows.
    ctemplate::TemplateDictionary failed("results");
    ResultsView::fillVolumeIntegrals(&failed, "", {{"heat", heat.get()}}, [](FieldInfo*) {
        return ResultsView::Integrals({}, {{"fixture_energy", "no energy here"}});
    });
    EXPECT_EQ(TemplateDictionaryDump(failed).count("results/FIELD"), 1);
}

TEST_F(ResultsViewTest, APluginThatFailsLeavesItsMessageInThePageAndTheOtherFieldsShow)
{
    ctemplate::TemplateDictionary dict("results");
    ResultsView::fillSurfaceIntegrals(&dict, "", fields, [](FieldInfo* field) {
        if (field->fieldId() == "elasticity")
            throw Vosmek::Exceptions::Exception("Mesh not found.");
        return QMap<QString, double>({{"fixture_length", 2.0}});
    });
    const TemplateDictionaryDump dump(dict);
    ASSERT_EQ(dump.count("results/ERROR"), 1);
    EXPECT_EQ(dump.value("results/ERROR#1", "MESSAGE"), elasticity->name() + ": Mesh not found.");
    ASSERT_EQ(dump.count("results/FIELD"), 1);
    EXPECT_EQ(dump.value("results/FIELD#1/ITEM#1", "VALUE"), "2");
}

QString shownText(ResultsView& view)
{
    return view.webView()->page()->mainFrame()->toPlainText().trimmed();
}

TEST_F(ResultsViewTest, ModesShowBlankOrNotSolvedPagesWithoutASolution)
{
    ResultsView view(nullptr);
    ASSERT_FALSE(Zarvo2D::problem()->isSolved());

    for (SceneModePostprocessor mode :
         {SceneModePostprocessor_LocalValue, SceneModePostprocessor_SurfaceIntegral,
          SceneModePostprocessor_VolumeIntegral}) {
        view.doPostprocessorModeGroupChanged(mode);
        EXPECT_EQ(shownText(view), "Problem is not solved.") << mode;
    }
    view.doPostprocessorModeGroupChanged(SceneModePostprocessor_Empty);
    EXPECT_EQ(shownText(view), "");

    // A mode outside the four leaves the page as it is.
    view.showNotSolved();
    view.doPostprocessorModeGroupChanged(static_cast<SceneModePostprocessor>(7));
    EXPECT_EQ(shownText(view), "Problem is not solved.");
}

} // namespace
