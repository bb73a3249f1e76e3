// The Python IDE program: its application object, and two starts of the program, of which the
// second hands its file over to the first and ends.

#include "codrelapplication.h"
#include "pythoneditordialog.h"
#include "pythoneditorwidget.h"
#include "pythonengine.h"
#include "util/singleapp/singleinstance.h"
#include "util/util.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QLocale>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>
#include <gtest/gtest.h>
#include <memory>

namespace
{

const QString program = QStringLiteral(CODREL_IDE_PATH);

// The test program's application is the IDE's own, with settings in a folder of the test's.
class IdeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", m_home.filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath("data").toUtf8());
        qputenv("XDG_CACHE_HOME", m_home.filePath("cache").toUtf8());
        static int argc = 1;
        static char name[] = "codrel_ide_test";
        static char* argv[] = {name, nullptr};
        m_application = std::make_unique<CodrelApplication>(argc, argv);
        m_engine = std::make_unique<PythonEngine>();
        createPythonEngine(m_engine.get());
    }
    void TearDown() override
    {
        m_engine.reset();
        m_application.reset();
    }
    QString home() const { return m_home.path(); }

private:
    QTemporaryDir m_home;
    std::unique_ptr<CodrelApplication> m_application;
    std::unique_ptr<PythonEngine> m_engine;
};

IdeEnvironment* const environment =
    static_cast<IdeEnvironment*>(::testing::AddGlobalTestEnvironment(new IdeEnvironment));

// A start of the program, offscreen, with the test's settings folders.
std::unique_ptr<QProcess> startIde(const QStringList& arguments, const QString& folder)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", environment->home() + "/config");
    env.insert("XDG_DATA_HOME", environment->home() + "/data");
    env.insert("XDG_CACHE_HOME", environment->home() + "/cache");
    process->setProcessEnvironment(env);
    process->setWorkingDirectory(folder);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, arguments);
    return process;
}

// Whether a running instance of the program answers on its socket.
bool instanceListens()
{
    QLocalSocket socket;
    socket.connectToServer(SingleInstance::serverName(SingleInstance::defaultId(program)));
    return socket.waitForConnected(100);
}

TEST(CodrelApplication, IdentityLocaleAndCodec)
{
    EXPECT_EQ(QCoreApplication::applicationName(), "Codrel");
    EXPECT_EQ(QCoreApplication::organizationName(), organizationDomain());
    EXPECT_EQ(QCoreApplication::organizationDomain(), organizationDomain());
    EXPECT_EQ(QCoreApplication::applicationVersion(), versionString());
    EXPECT_EQ(QTextCodec::codecForLocale()->name(), "UTF-8");
    EXPECT_EQ(QLocale().toString(1234567.5, 'f', 1), "1,234,567.5");
    EXPECT_TRUE(QSettings().fileName().startsWith(environment->home()));
}

// Both cases in one test, as both need the program's one identity.
TEST(CodrelIde, SecondStartsHandTheirFilesToTheFirst)
{
    QTemporaryDir folder;
    ASSERT_TRUE(writeStringContent(folder.filePath("a.py"), "handed = 1\n"));
    QTemporaryDir other;
    ASSERT_TRUE(writeStringContent(other.filePath("b.py"), "handed = 2\n"));

    {
        // The test program stands in for the first instance: the program started with a file
        // (a relative name, resolved in the second start's folder) hands it over and ends.
        SingleInstance first(SingleInstance::defaultId(program));
        if (first.isRunning())
            GTEST_SKIP() << "another instance of the program runs";
        PythonEditorDialog dialog(currentPythonEngine(), {program});
        QObject::connect(&first, &SingleInstance::messageReceived, &dialog,
                         &PythonEditorDialog::onOtherInstanceMessage);
        QSignalSpy received(&first, &SingleInstance::messageReceived);

        auto second = startIde({"a.py"}, folder.path());
        ASSERT_TRUE(received.wait(20000)) << "no message";
        ASSERT_TRUE(second->waitForFinished(20000));
        EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second->exitCode(), 0);

        EXPECT_EQ(received.first().first().toString(),
                  program + "#!#" + folder.filePath("a.py") + "#!#");
        auto* tab =
            qobject_cast<PythonEditorWidget*>(dialog.findChild<QTabWidget*>()->currentWidget());
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->fileName(), folder.filePath("a.py"));
        EXPECT_TRUE(dialog.isVisible());
        dialog.hide();
    }

    // Two real starts: the first keeps running and opens what the second hands over (its
    // working folder, written to its settings at once, becomes the file's folder); the second
    // ends.
    auto first = startIde({}, QDir::tempPath());
    ASSERT_TRUE(first->waitForStarted(10000));
    QElapsedTimer timer;
    timer.start();
    while (!instanceListens() && timer.elapsed() < 30000 && first->state() == QProcess::Running)
        QTest::qWait(100);
    ASSERT_TRUE(instanceListens()) << "the first start does not listen";

    auto second = startIde({other.filePath("b.py")}, QDir::tempPath());
    ASSERT_TRUE(second->waitForFinished(20000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);

    const QString settingsFile =
        environment->home() + "/config/" + organizationDomain() + "/Codrel.conf";
    timer.restart();
    QString workDir;
    while (workDir != other.path() && timer.elapsed() < 20000) {
        QTest::qWait(100);
        workDir = QSettings(settingsFile, QSettings::IniFormat)
                      .value("PythonEditorDialog/WorkDir")
                      .toString();
    }
    EXPECT_EQ(workDir, other.path());

    first->kill();
    first->waitForFinished(5000);
}

} // namespace
