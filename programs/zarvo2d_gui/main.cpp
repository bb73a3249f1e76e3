// The GUI program: reads the command line, sets the application up from the configuration, shows
// the main window and runs the event loop until the last window closes.

#include "gui/mainwindow.h"
#include "util/conf.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "util/locale_utils.h"
#include "util/system_utils.h"
#include "util/util.h"
#include "util/zarvo_application.h"

#include <QFileInfo>
#include <iostream>
#include <tclap/CmdLine.h>

namespace
{

// The file of a command-line option that the main window is to open at its first show: the
// value unchanged when the file exists and its suffix (after the last dot, compared with case)
// is the expected one. A missing file is ignored silently; another suffix is reported on
// standard output.
bool acceptStartupFile(const QString& fileName, const QString& suffix)
{
    if (!QFileInfo::exists(fileName))
        return false;
    if (QFileInfo(fileName).suffix() == suffix)
        return true;
    std::cout << QObject::tr("Unknown suffix.").toStdString() << std::endl;
    return false;
}

// Without a display (and without a platform the user chose) the program draws on the offscreen
// platform: a script run needs no X server, and the platform needs neither the X libraries' nor
// the input methods' start. Child processes see the environment as the user gave it.
class PlatformChoice
{
public:
    PlatformChoice()
    {
        m_chosen = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
                   qEnvironmentVariableIsEmpty("DISPLAY") &&
                   qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
        if (m_chosen)
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    /// Called once the application object has taken the platform.
    void taken()
    {
        if (m_chosen)
            qunsetenv("QT_QPA_PLATFORM");
        m_chosen = false;
    }

private:
    bool m_chosen = false;
};

} // namespace

int main(int argc, char* argv[])
{
    try {
        // Parsed before any Qt object exists: help, version and errors come before any window.
        TCLAP::CmdLine cmd("Zarvo2D", ' ', versionString().toStdString());
        TCLAP::SwitchArg remoteArg("r", "remote-server", "Run remote server", false);
        TCLAP::ValueArg<std::string> problemArg("p", "problem", "Solve problem", false, "",
                                                "string");
        TCLAP::ValueArg<std::string> scriptArg("s", "script", "Solve script", false, "", "string");
        cmd.add(remoteArg);
        cmd.add(problemArg);
        cmd.add(scriptArg);
        cmd.parse(argc, argv);

        CleanExit cleanExit;
        PlatformChoice platform;
        ZarvoApplication application(argc, argv);
        platform.taken();

        setGUIStyle(Zarvo2D::configComputer()->value(Config::Config_GUIStyle).toString());
        setLocale(Zarvo2D::configComputer()->value(Config::Config_Locale).toString());

        QObject::connect(&application, &QApplication::lastWindowClosed, &application,
                         &QApplication::quit);

        Indicator::init();

        MainWindow window;

        if (remoteArg.getValue())
            application.runRemoteServer();

        const QString problem = QString::fromStdString(problemArg.getValue());
        const QString script = QString::fromStdString(scriptArg.getValue());
        if (!problem.isEmpty()) {
            if (acceptStartupFile(problem, "z2d"))
                window.setStartupProblemFilename(problem);
        } else if (!script.isEmpty()) {
            if (acceptStartupFile(script, "py"))
                window.setStartupScriptFilename(script);
        }

        window.show();
        return application.exec();
    } catch (TCLAP::ArgException& e) {
        std::cerr << "error: " << e.error() << " for arg " << e.argId() << std::endl;
        return 1;
    }
}
