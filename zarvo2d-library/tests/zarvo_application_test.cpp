// The GUI program's application object: what it fixes before the singleton exists, failures that
// escape event handlers, and clearing the singleton at the end.
#include "common/exceptions.h"
#include "debug_capture.h"
#include "util/global.h"
#include "util/util.h"
#include "util/zarvo_application.h"
#include "vosmek2d/problem.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <clocale>
#include <gtest/gtest.h>
#include <stdexcept>

namespace
{

/// Throws what it is told to from its event handler.
class Thrower : public QObject
{
public:
    // Selects what the next user event throws: 0 to 2 pick an exception class, any other value a
    // plain int.
    int kind = 0;

    bool event(QEvent* event) override
    {
        // Other events keep QObject's handling, so only the event sent by the test can throw.
        if (event->type() != QEvent::User)
            return QObject::event(event);
        switch (kind) {
        case 0:
            throw Vosmek::Exceptions::Exception("engine %d", 7);
        case 1:
            throw std::runtime_error("standard");
        case 2:
            throw ZarvoException("application");
        default:
            // An int belongs to no exception class, so a handler for std::exception would miss it.
            throw 42;
        }
    }
};

TEST(ZarvoApplication, SettingsLocaleFailuresAndClear)
{
    // Declared before the application and so destroyed after it: the directory is still there for
    // settings saved during shutdown.
    QTemporaryDir settings;
    // Format and path must be set before the application exists, because the configuration uses
    // the default QSettings and would otherwise read and overwrite the user's own settings.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QStandardPaths::setTestModeEnabled(true);

    // Qt keeps references to argc and argv, so they must outlive the application.
    int argc = 1;
    char name[] = "zarvo2d_gui";
    char* argv[] = {name, nullptr};
    ZarvoApplication application(argc, argv);

    EXPECT_EQ(QCoreApplication::applicationName(), "Zarvo2D-3");
    EXPECT_EQ(QCoreApplication::organizationName(), QString(zarvoOrganisationDomain));
    EXPECT_EQ(QCoreApplication::applicationVersion(), versionString());
    EXPECT_EQ(QLocale().name(), "en_US");
    // A null locale only queries the current one and changes nothing.
    EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), "C");
    ASSERT_NE(Zarvo2D::singleton(), nullptr);
    ASSERT_NE(Zarvo2D::problem(), nullptr);

    const char* expected[] = {"Vosmek exception thrown: engine 7", "Exception thrown: standard",
                              "Exception thrown: application", "Unknown exception thrown"};
    Thrower thrower;
    for (int kind = 0; kind < 4; kind++) {
        // A new capture for each pass, as the comparison expects exactly one line, from this event
        // alone.
        DebugCapture capture;
        thrower.kind = kind;
        QEvent event(QEvent::User);
        // Reaching the check at all shows that the exception stopped inside the event delivery;
        // false means the event counts as not handled.
        EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &event));
        EXPECT_EQ(DebugCapture::lines(), QStringList(expected[kind]));
    }

    const QString cache = cacheProblemDir();
    const QString temp = tempProblemDir();
    // Without this check, a directory that was never created would pass the test for removal
    // below.
    ASSERT_TRUE(QFileInfo(cache).isDir());
    Zarvo2D::clear();
    EXPECT_FALSE(QFileInfo::exists(cache));
    EXPECT_FALSE(QFileInfo::exists(temp));
    EXPECT_EQ(Zarvo2D::problem(), nullptr);
    // The configuration was saved on its way out.
    EXPECT_TRUE(QSettings().contains("Config_CacheSize"));
}

} // namespace
