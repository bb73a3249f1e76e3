// The computer-wide configuration against a settings store of its own in a temporary folder.

#include "api2d.h"
#include "common/api.h"
#include "util/conf.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <omp.h>

namespace
{

// The configuration looks for the data directory beside the program; give it the marker the
// utility library looks for, in the build tree's share folder.
void provideDataDir()
{
    // applicationDirPath() needs the application object, which main() creates before the tests
    // run.
    const QString dir =
        QCoreApplication::applicationDirPath() + "/../share/zarvo2d/resources/python";
    QDir().mkpath(dir);
    QFile marker(dir + "/functions_codrel.py");
    // An existing marker is left as it is. An empty file is enough, so opening it for writing is
    // all that is done; it stays in the build tree for later tests.
    if (!marker.exists()) {
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }
}

// Each test starts with an empty store, because the fixture and its temporary folder are made anew
// for it. A Config reads the store when it is constructed, so the tests create theirs in the body,
// after SetUp has redirected the settings.
class ConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(store.isValid());
        // QSettings objects made without arguments take the default format, and the path is set
        // for that same format and scope. Both must be in place before the first of them is
        // created, or the user's own settings would be read and written.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, store.path());
        provideDataDir();
    }

    // Reads the count from the engine's global parameter. It belongs to the process, not to a
    // Config, so it shows what the last load or save passed on.
    static int engineThreads()
    {
        return Vosmek::VosmekCommonApi.get_integral_param_value(Vosmek::ThreadCount);
    }

    QTemporaryDir store;
};

TEST_F(ConfigTest, FirstStartHasDefaultsAndSaveWritesAllKeys)
{
    Config config;
    EXPECT_EQ(config.value(Config::Config_LogStdOut), QVariant(false));
    EXPECT_EQ(config.value(Config::Config_LinearSystemFormat), QVariant(4));
    EXPECT_EQ(config.value(Config::Config_CacheSize), QVariant(10));
    // The default depends on the machine, so it is compared with what OpenMP reports and not with
    // a fixed number.
    EXPECT_EQ(config.value(Config::Config_NumberOfThreads), QVariant(omp_get_max_threads()));
    EXPECT_EQ(config.value(Config::Config_RulersFontFamily), QVariant(QString("Droid")));
    EXPECT_EQ(config.value(Config::Config_PostFontPointSize), QVariant(16));
    EXPECT_EQ(config.value(Config::Config_ShowAxes), QVariant(true));

    const std::string schemas =
        Vosmek::Vosmek2D::Api2DTable.get_text_param_value(Vosmek::Vosmek2D::XmlSchemasDirectory);
    // The start of the path depends on where the build lies; 14 is the length of "/resources/xsd".
    EXPECT_EQ(QString::fromStdString(schemas).right(14), QString("/resources/xsd"));

    // Constructing a Config writes nothing, not even the defaults; the keys appear with save().
    EXPECT_TRUE(QSettings().allKeys().isEmpty());
    config.save();
    QStringList keys = QSettings().allKeys();
    // Both lists are sorted, so the test does not depend on the order in which the keys are
    // stored.
    keys.sort();
    QStringList expected = {"Config_LogStdOut",
                            "Config_GUIStyle",
                            "Config_Locale",
                            "Config_ShowResults",
                            "Config_LinearSystemFormat",
                            "Config_LinearSystemSave",
                            "Config_CacheSize",
                            "Config_NumberOfThreads",
                            "Config_RulersFontFamily",
                            "Config_RulersFontPointSize",
                            "Config_PostFontFamily",
                            "Config_PostFontPointSize",
                            "Config_ShowGrid",
                            "Config_ShowRulers",
                            "Config_ShowAxes",
                            "Config_TrianglePath",
                            "Config_GmshPath"};
    expected.sort();
    EXPECT_EQ(keys, expected);
}

TEST_F(ConfigTest, StoredValuesAreReadByTheTypeOfTheirDefault)
{
    {
        QSettings settings;
        // Written as text, the way an INI file holds values: "20" must come back as an integer and
        // "false" as a boolean, by the type of each default.
        settings.setValue("Config_PostFontPointSize", "20");
        settings.setValue("Config_ShowGrid", "false");
        settings.setValue("Config_PostFontFamily", "Serif");
    }
    Config config;
    EXPECT_EQ(config.value(Config::Config_PostFontPointSize), QVariant(20));
    EXPECT_EQ(config.value(Config::Config_ShowGrid), QVariant(false));
    EXPECT_EQ(config.value(Config::Config_PostFontFamily), QVariant(QString("Serif")));
    EXPECT_EQ(config.value(Config::Config_ShowRulers), QVariant(true)); // missing: default
    EXPECT_EQ(config.refusals(), QStringList());
}

// A stored number the program cannot use takes the default, with the range in the reason: a
// cache of -1 solutions failed the solve with an engine check, and "lots" read as 0.
TEST_F(ConfigTest, StoredNumbersOutsideTheirRangeTakeTheDefaultWithTheReason)
{
    {
        QSettings settings;
        // The four values are refused for different reasons: below the range, not a number, above
        // the range, and just under the lower limit of 1.
        settings.setValue("Config_CacheSize", "-1");
        settings.setValue("Config_RulersFontPointSize", "lots");
        settings.setValue("Config_LinearSystemFormat", "9");
        settings.setValue("Config_NumberOfThreads", "0");
    }
    Config config;
    EXPECT_EQ(config.value(Config::Config_CacheSize), QVariant(10));
    EXPECT_EQ(config.value(Config::Config_RulersFontPointSize), QVariant(12));
    EXPECT_EQ(config.value(Config::Config_LinearSystemFormat), QVariant(4));
    EXPECT_EQ(config.value(Config::Config_NumberOfThreads), QVariant(omp_get_max_threads()));
    // The reasons follow the order of the settings, not the order in which the values were written
    // above: format, cache, threads, font size.
    EXPECT_EQ(config.refusals(),
              (QStringList{"Setting 'Config_LinearSystemFormat' is 9; allowed: 1 - 4. The default "
                           "4 is used.",
                           "Setting 'Config_CacheSize' is -1; allowed: 2 - 50. The default 10 is "
                           "used.",
                           QString("Setting 'Config_NumberOfThreads' is 0; allowed: 1 - %1. The "
                                   "default %1 is used.")
                               .arg(omp_get_max_threads()),
                           "Setting 'Config_RulersFontPointSize' is 'lots', which is not an "
                           "integer; allowed: 6 - 40. The default 12 is used."}));
    // refusal() judges a value without storing it. The upper limit belongs to the range: 50 is
    // accepted and 51 is not.
    EXPECT_TRUE(config.refusal(Config::Config_CacheSize, 50).isEmpty());
    EXPECT_FALSE(config.refusal(Config::Config_CacheSize, 51).isEmpty());
}

// With 8 threads available, a stored 13 is loaded as 8. Setting 11 and saving hands 11 to the
// engine as it is, and the next load brings both the value and the engine back to 8.
TEST_F(ConfigTest, ThreadsClampedOnLoadButPassedOnUnchangedBySave)
{
    const int available = omp_get_max_threads();
    QSettings().setValue("Config_NumberOfThreads", available + 5);
    Config config;
    EXPECT_EQ(config.value(Config::Config_NumberOfThreads), QVariant(available));
    EXPECT_EQ(engineThreads(), available);

    config.setValue(Config::Config_NumberOfThreads, available + 3);
    config.save();
    EXPECT_EQ(engineThreads(), available + 3);
    config.load();
    EXPECT_EQ(config.value(Config::Config_NumberOfThreads), QVariant(available));
    EXPECT_EQ(engineThreads(), available);
}

TEST_F(ConfigTest, LoadDiscardsUnsavedChangesAndDeletingSavesThem)
{
    auto config = std::make_unique<Config>();
    config->setValue(Config::Config_CacheSize, 3);
    // Nothing has been saved yet, so the reload replaces the 3 in memory by the default 10.
    config->load();
    EXPECT_EQ(config->value(Config::Config_CacheSize), QVariant(10));

    config->setValue(Config::Config_CacheSize, 4);
    config->setValue(Config::Config_LogStdOut, true);
    // The object is held by a pointer so that the test can choose when it is destroyed; its
    // destructor writes the 4 to the store.
    config.reset();
    EXPECT_EQ(QSettings().value("Config_CacheSize").toInt(), 4);

    Config again;
    EXPECT_EQ(again.value(Config::Config_CacheSize), QVariant(4));
    EXPECT_EQ(again.value(Config::Config_LogStdOut), QVariant(true));

    again.clear();
    EXPECT_EQ(again.value(Config::Config_CacheSize), QVariant(10));
}

} // namespace

// The tests need a main() of their own: QSettings takes the organization and application names
// from the application object, so both are set before any test opens the store.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName("zarvo2d-tests");
    QCoreApplication::setApplicationName("Zarvo2D-3");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
