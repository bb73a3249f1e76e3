/*
 * Checks which translation files are offered as languages, which ones setLocale loads for a
 * locale, and which locale is the default. The setLocale tests look at both results of a call: the
 * texts QCoreApplication::translate then gives, and the debug messages, which MessageRecorder
 * collects. A recorder therefore has to exist before setLocale is called.
 */
#include "gui_test_main.h"
#include "util/locale_utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// The program runs in the "C" locale, set before the application reads it.
const bool c_locale = qputenv("LC_ALL", "C");

// A failed ASSERT_TRUE returns from this helper only; the calling test is marked as failed but
// runs on.
void touch(const QString& fileName)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << fileName.toStdString();
}

// The debug messages written while it lives.
class MessageRecorder
{
public:
    MessageRecorder()
    {
        // The list is static and outlives each recorder, so messages of an earlier test have to be
        // dropped here.
        messages().clear();
        // Qt takes a plain function pointer here, so the lambda can capture nothing and has to
        // reach the list through a static method.
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&,
                                               const QString& text) { messages().append(text); });
    }
    ~MessageRecorder() { qInstallMessageHandler(m_previous); }

    static QStringList& messages()
    {
        static QStringList recorded;
        return recorded;
    }

private:
    QtMessageHandler m_previous;
};
} // namespace

TEST(AvailableLanguages, ListsApplicationTranslationsOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Left out are the names with the "plugin_" and "qt_" prefixes and the one without ".qm". The
    // file with a leading dot is expected in the list, so hidden files count.
    for (const char* name : {"cs_CZ.qm", "plugin_cs_CZ.qm", "qt_cs.qm", "en_US.qm", "Sk_SK.qm",
                             "README.txt", ".hidden_HH.qm"})
        touch(dir.filePath(name));
    // A folder is no translation, whatever its name.
    ASSERT_TRUE(QDir(dir.path()).mkdir("de_DE.qm"));

    // Sorted without regard to case: "Sk_SK" comes after "en_US".
    EXPECT_EQ(availableLanguages(dir.path()),
              QStringList({".hidden_HH", "cs_CZ", "en_US", "Sk_SK"}));
}

TEST(AvailableLanguages, FixtureFolder)
{
    EXPECT_EQ(availableLanguages(ZARVO_TEST_LANG_DIR), QStringList({"en_US", "zz_ZZ"}));
}

TEST(AvailableLanguages, MissingFolderHasNone)
{
    EXPECT_TRUE(availableLanguages("/nonexistent/zarvo2d/lang").isEmpty());
}

TEST(SetLocale, LoadsQtByLanguageAndApplicationByLocale)
{
    const MessageRecorder recorder;
    setLocale("zz_ZZ", ZARVO_TEST_LANG_DIR);

    EXPECT_EQ(QCoreApplication::translate("FixtureQt", "Cancel"), "Cancel in zz");
    EXPECT_EQ(QCoreApplication::translate("Fixture", "Hello"), "Hello in zz");
    EXPECT_EQ(QCoreApplication::translate("FixturePlugin", "Field"), "Field in zz");
    EXPECT_TRUE(MessageRecorder::messages().isEmpty());
}

TEST(SetLocale, MissingLocaleFallsBackToEnglishExceptForQt)
{
    const MessageRecorder recorder;
    setLocale("yy_YY", ZARVO_TEST_LANG_DIR);

    EXPECT_EQ(QCoreApplication::translate("Fixture", "Hello"), "Hello in en");
    EXPECT_EQ(QCoreApplication::translate("FixturePlugin", "Field"), "Field in en");
    // qt_en.qm lies in the folder but is no second choice for Qt's own texts.
    EXPECT_NE(QCoreApplication::translate("FixtureQt", "Cancel"), "Cancel in en");
    // The application and plugin texts fell back to English without a message; only the missing Qt
    // file is reported.
    EXPECT_EQ(MessageRecorder::messages(), QStringList({"Qt locale file not found."}));
}

TEST(SetLocale, EmptyFolderReportsAllThree)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const MessageRecorder recorder;
    setLocale("yy_YY", dir.path());

    // Without even English files no fallback is left. The order of the messages is compared too.
    EXPECT_EQ(MessageRecorder::messages(),
              QStringList({"Qt locale file not found.", "Locale file not found.",
                           "Plugin locale file not found."}));
}

TEST(DefaultLocale, CLocaleIsAmericanEnglish)
{
    ASSERT_TRUE(c_locale);
    // Stops here if the variable did not take effect, as defaultLocale would then be judged
    // against the machine's own locale.
    ASSERT_EQ(QLocale::system().name(), "C");
    EXPECT_EQ(defaultLocale(), "en_US");
}
