// The problem's configuration and settings: defaults, time-step rules, and their items in a
// problem file written and read back through the generated bindings.
#include "common/exceptions.h"
#include "problem_z2d_31_xml.h"
#include "util/global.h"
#include "util/problem_document.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/problem_setting.h"

#include <QDomDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace
{

using Items = std::vector<std::pair<std::string, std::string>>;

XMLProblem::document emptyDocument()
{
    using namespace XMLProblem;
    return document(geometry(nodes(), edges(), labels()),
                    problem(fields(), couplings(), problem_config(), "planar", "triangle"),
                    config(), ProblemDocument::currentVersion);
}

// The document written to a file and read back, as the problem file goes.
std::unique_ptr<XMLProblem::document> throughFile(const XMLProblem::document& doc)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath("problem.z2d");
    EXPECT_TRUE(ProblemDocument::write(fileName, doc));
    return ProblemDocument::read(fileName);
}

Items items(const XMLProblem::problem_config& config)
{
    Items result;
    for (const auto& item : config.problem_item())
        result.emplace_back(item.problem_key(), item.problem_value());
    return result;
}

Items items(const XMLProblem::config& config)
{
    Items result;
    for (const auto& item : config.item())
        result.emplace_back(item.key(), item.value());
    return result;
}

XMLProblem::problem_config problemConfig(const Items& items)
{
    XMLProblem::problem_config config;
    for (const auto& item : items)
        config.problem_item().push_back(XMLProblem::problem_item(item.first, item.second));
    return config;
}

XMLProblem::config settingsConfig(const Items& items)
{
    XMLProblem::config config;
    for (const auto& item : items)
        config.item().push_back(XMLProblem::item(item.first, item.second));
    return config;
}

// ---------------------------------------------------------------------------------------------
// Problem configuration

TEST(ProblemConfig, NewDocumentWritesSevenItemsInTableOrder)
{
    ProblemConfig config;
    XMLProblem::document doc = emptyDocument();
    config.save(&doc.problem().problem_config());
    const auto back = throughFile(doc);
    EXPECT_EQ(items(back->problem().problem_config()), (Items{{"Frequency", "50"},
                                                              {"TimeMethod", "2"},
                                                              {"TimeMethodTolerance", "0.05"},
                                                              {"TimeInitialStepSize", "0"},
                                                              {"TimeOrder", "2"},
                                                              {"TimeSteps", "10"},
                                                              {"TimeTotal", "10"}}));

    // Changed values read back with the types of their defaults.
    config.setValue(ProblemConfig::Frequency, 1e-3 / 3);
    config.setValue(ProblemConfig::TimeSteps, 7);
    XMLProblem::document changed = emptyDocument();
    config.save(&changed.problem().problem_config());
    ProblemConfig read;
    read.load(&throughFile(changed)->problem().problem_config());
    EXPECT_EQ(read.value(ProblemConfig::Frequency).type(), QVariant::Double);
    EXPECT_EQ(read.value(ProblemConfig::Frequency).toDouble(), 1e-3 / 3);
    EXPECT_EQ(read.value(ProblemConfig::TimeSteps), QVariant(7));
    EXPECT_EQ(read.value(ProblemConfig::TimeMethod).type(), QVariant::Int);
}

TEST(ProblemConfig, InitialTimeStepByMethod)
{
    struct Case {
        int method;
        double initialStepSize;
        double expected;
    };
    const Case cases[] = {
        {TimeStepMethod_BDFNumSteps, 0.0, 10.0 / 10 / 3}, // the defaults: 0.333... s
        {TimeStepMethod_BDFTolerance, 0.0, 10.0 / 500},   // 0.02 s
        {TimeStepMethod_Fixed, 0.0, 1.0},
        {TimeStepMethod_BDFNumSteps, 0.005, 0.005},
        {TimeStepMethod_BDFTolerance, 0.005, 0.005},
        {TimeStepMethod_Fixed, 0.005, 1.0},
        {TimeStepMethod_BDFNumSteps, -0.5, 10.0 / 10 / 3}, // negative counts as automatic here
        {TimeStepMethod_BDFTolerance, -0.5, 0.02},
    };
    for (const Case& c : cases) {
        ProblemConfig config;
        config.setValue(ProblemConfig::TimeMethod, c.method);
        config.setValue(ProblemConfig::TimeInitialStepSize, c.initialStepSize);
        EXPECT_DOUBLE_EQ(config.initialTimeStepLength(), c.expected)
            << "method " << c.method << ", initial step " << c.initialStepSize;
        EXPECT_EQ(config.isTransientAdaptive(), c.method != TimeStepMethod_Fixed);
        EXPECT_DOUBLE_EQ(config.constantTimeStepLength(), 1.0);
    }
}

TEST(ProblemConfig, UnknownTimeMethodFailsTheInternalCheck)
{
    ProblemConfig config;
    config.setValue(ProblemConfig::TimeMethod, 3);
    for (auto query : {+[](const ProblemConfig& c) { c.isTransientAdaptive(); },
                       +[](const ProblemConfig& c) { c.initialTimeStepLength(); }}) {
        try {
            query(config);
            ADD_FAILURE() << "no exception";
        } catch (const Vosmek::Exceptions::Exception& e) {
            EXPECT_EQ(e.message().rfind("Failed assertion: 0 in ", 0), 0u) << e.message();
        }
    }
}

TEST(ProblemConfig, LoadStartsFromDefaultsAndConvertsByTheDefaultsType)
{
    ProblemConfig config;
    config.setValue(ProblemConfig::Frequency, 1000.0);
    config.setValue(ProblemConfig::TimeTotal, 3.0);

    // An empty element: every setting back at its default, also after other values.
    const XMLProblem::problem_config empty;
    config.load(&empty);
    EXPECT_EQ(config.value(ProblemConfig::Frequency), QVariant(50.0));
    EXPECT_EQ(config.value(ProblemConfig::TimeTotal), QVariant(10.0));

    const XMLProblem::problem_config file = problemConfig(
        {{"Unknown", "1"}, {"TimeTotal", "1e-3"}, {"TimeTotal", "2.5"}, {"TimeOrder", " 3"}});
    config.load(&file);
    EXPECT_EQ(config.value(ProblemConfig::TimeTotal), QVariant(2.5)); // the later item wins
    EXPECT_EQ(config.value(ProblemConfig::TimeOrder), QVariant(3));
    EXPECT_EQ(config.value(ProblemConfig::Frequency), QVariant(50.0));
    EXPECT_FALSE(config.value(ProblemConfig::Unknown).isValid());

    // A text that is no number of the setting's type is refused with the setting's range.
    const XMLProblem::problem_config many = problemConfig({{"TimeSteps", "many"}});
    try {
        config.load(&many);
        ADD_FAILURE() << "loaded";
    } catch (const ZarvoException& e) {
        EXPECT_EQ(e.toString(),
                  "Setting 'TimeSteps' is 'many', which is not an integer; allowed: 1 - 10000.");
    }
}

TEST(ProblemConfig, SettersSignalChangesClearAndLoadDoNot)
{
    ProblemConfig config;
    QSignalSpy spy(&config, &ProblemConfig::changed);
    config.setCoordinateType(CoordinateType_Axisymmetric);
    config.setMeshType(MeshType_GMSH_Quad);
    config.setValue(ProblemConfig::TimeSteps, 4);
    config.setValue(ProblemConfig::Frequency, 60.0);
    EXPECT_EQ(spy.count(), 4);
    EXPECT_EQ(config.labelX(), "R");
    EXPECT_EQ(config.labelY(), "Z");
    EXPECT_EQ(config.labelZ(), "a");

    config.setFileName("/tmp/a.z2d");
    const XMLProblem::problem_config empty;
    config.load(&empty);
    config.clear();
    EXPECT_EQ(spy.count(), 4);
    EXPECT_TRUE(config.fileName().isEmpty());
    EXPECT_EQ(config.coordinateType(), CoordinateType_Planar);
    EXPECT_EQ(config.meshType(), MeshType_Triangle);
    EXPECT_EQ(config.value(ProblemConfig::TimeSteps), QVariant(10));
    EXPECT_EQ(config.labelX(), "X");
    EXPECT_EQ(config.labelY(), "Y");
    EXPECT_EQ(config.labelZ(), "Z");
}

// ---------------------------------------------------------------------------------------------
// Problem settings

TEST(ProblemSetting, NewDocumentWrites86ItemsInNumberOrder)
{
    ProblemSetting setting;
    XMLProblem::document doc = emptyDocument();
    setting.save(&doc.config());
    const Items written = items(throughFile(doc)->config());
    ASSERT_EQ(written.size(), 86u);
    EXPECT_EQ(written.front(), (std::pair<std::string, std::string>("Problem_StartupScript", "")));
    EXPECT_EQ(written[40].first, "View_OrderComponent");
    EXPECT_EQ(written[41].first, "View_ShowOrderView");
    EXPECT_EQ(written[42].first, "View_ShowOrderColorBar");
    EXPECT_EQ(written[43].first, "View_ShowOrderLabel");
    EXPECT_EQ(written[82], (std::pair<std::string, std::string>("View_SolidViewHide", "")));
    EXPECT_EQ(written.back(), (std::pair<std::string, std::string>("View_LabelSize", "6")));

    // A sample of the texts: booleans as 0 and 1, numbers in their shortest form.
    const std::map<std::string, std::string> byKey(written.begin(), written.end());
    EXPECT_EQ(byKey.at("View_GridStep"), "0.05");
    EXPECT_EQ(byKey.at("View_SnapToGrid"), "1");
    EXPECT_EQ(byKey.at("View_ShowSolutionMeshView"), "0");
    EXPECT_EQ(byKey.at("View_ScalarView3DMode"), "-1");
    EXPECT_EQ(byKey.at("View_ParticleMass"), "9.109e-31");
    EXPECT_EQ(byKey.at("View_ParticleButcherTableType"), "19");
    EXPECT_EQ(byKey.at("View_ChartHorizontalAxisPoints"), "200");
}

TEST(ProblemSetting, EveryValueRoundTripsThroughTheFile)
{
    ProblemSetting setting;
    setting.setValue(ProblemSetting::Problem_StartupScript, QString("a = 1\nb = \"<&>\" # ü"));
    setting.setValue(ProblemSetting::View_GridStep, 0.1 + 0.2);
    setting.setValue(ProblemSetting::View_SnapToGrid, false);
    setting.setValue(ProblemSetting::View_ContoursCount, 7);
    setting.setValue(ProblemSetting::View_ScalarVariable, "magnetic_potential");
    setting.setValue(ProblemSetting::View_SolidViewHide, QStringList{"iron", "", "coil"});
    XMLProblem::document doc = emptyDocument();
    setting.save(&doc.config());

    ProblemSetting read;
    read.load(&throughFile(doc)->config());
    for (int type = ProblemSetting::Problem_StartupScript; type <= ProblemSetting::View_LabelSize;
         type++) {
        const auto t = static_cast<ProblemSetting::Type>(type);
        EXPECT_EQ(read.value(t), setting.value(t)) << read.typeToStringKey(t).toStdString();
        EXPECT_EQ(read.value(t).type(), read.defaultValue(t).type());
    }
    EXPECT_EQ(items(doc.config())[82].second, "iron||coil");
}

TEST(ProblemSetting, LoadRules)
{
    ProblemSetting setting;
    setting.setValue(ProblemSetting::View_ContoursCount, 99);
    setting.setValue(ProblemSetting::View_SolidViewHide, QStringList{"a"});

    const XMLProblem::config file = settingsConfig({{"View_GridStep", "0.25"},
                                                    {"View_SnapToGrid", "0"},
                                                    {"View_ShowOrderLabel", "1"},
                                                    {"NoSuchKey", "1"},
                                                    {"View_SolidViewHide", ""}});
    setting.load(&file);
    EXPECT_EQ(setting.value(ProblemSetting::View_GridStep), QVariant(0.25));
    EXPECT_EQ(setting.value(ProblemSetting::View_SnapToGrid), QVariant(false));
    EXPECT_EQ(setting.value(ProblemSetting::View_ShowOrderLabel), QVariant(true));
    EXPECT_EQ(setting.value(ProblemSetting::View_ContoursCount), QVariant(15)); // default again
    // An empty list reads back empty, not as one empty name.
    EXPECT_EQ(setting.value(ProblemSetting::View_SolidViewHide), QVariant(QStringList()));

    setting.clear();
    EXPECT_EQ(setting.value(ProblemSetting::View_GridStep), QVariant(0.05));
    EXPECT_FALSE(setting.value(ProblemSetting::Unknown).isValid());

    // A boolean other than the writer's 0 and 1, or a number outside its range, is refused
    // with the reason: "true" read as false.
    for (const auto& [key, text, refusal] :
         {std::tuple{"View_SnapToGrid", "true",
                     "Setting 'View_SnapToGrid' is 'true', which is neither 0 nor 1."},
          std::tuple{"View_PaletteSteps", "2",
                     "Setting 'View_PaletteSteps' is 2; allowed: 3 - 256."},
          std::tuple{"View_VectorScale", "nan",
                     "Setting 'View_VectorScale' is 'nan', which is not a finite number; allowed: "
                     "0.1 - 20."}}) {
        const XMLProblem::config wrong = settingsConfig({{key, text}});
        try {
            setting.load(&wrong);
            ADD_FAILURE() << key << " " << text;
        } catch (const ZarvoException& e) {
            EXPECT_EQ(e.toString().toStdString(), refusal);
        }
    }
}

TEST(ProblemSetting, OlderFormatReadsTheAttributesOfOneElement)
{
    QDomDocument dom;
    ASSERT_TRUE(dom.setContent(QString("<document><config View_GridStep=\"0.5\" "
                                       "View_ShowContourView=\"1\" Other=\"x\" "
                                       "View_SolidViewHide=\"a|b\"/></document>")));
    QDomElement element = dom.elementsByTagName("config").at(0).toElement();
    ProblemSetting setting;
    setting.setValue(ProblemSetting::View_VectorCount, 3);
    setting.load21(&element);
    EXPECT_EQ(setting.value(ProblemSetting::View_GridStep), QVariant(0.5));
    EXPECT_EQ(setting.value(ProblemSetting::View_ShowContourView), QVariant(true));
    EXPECT_EQ(setting.value(ProblemSetting::View_SolidViewHide), QVariant(QStringList{"a", "b"}));
    EXPECT_EQ(setting.value(ProblemSetting::View_VectorCount), QVariant(50));
}

} // namespace
