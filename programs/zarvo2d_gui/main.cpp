// The GUI program: reads the command line, sets the application up from the configuration, shows
// the main window and runs the event loop until the last window closes.

#include "gui/headlessscriptrun.h"
#include "gui/mainwindow.h"
#include "gui/webpanel.h"
#include "util/conf.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "util/locale_utils.h"
#include "util/system_utils.h"
#include "util/util.h"
#include "util/zarvo_application.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>
#include <cstdio>
#include <iostream>
#include <tclap/CmdLine.h>
#include <vector>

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

// The command line the application object reads. Without a display (and without a platform the
// user chose) the program draws on the offscreen platform: a script run needs no X server. The
// choice goes to the application object alone; the environment that scripts and child processes
// see stays as the user gave it.
class ApplicationArguments
{
public:
    ApplicationArguments(int argc, char* argv[]) : m_arguments(argv, argv + argc)
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
            qEnvironmentVariableIsEmpty("DISPLAY") &&
            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            m_arguments.insert(m_arguments.begin() + 1, {m_platformOption, m_offscreen});
        m_count = int(m_arguments.size());
        m_arguments.push_back(nullptr);
    }
    int& count() { return m_count; }
    char** values() { return m_arguments.data(); }

private:
    char m_platformOption[10] = "-platform";
    char m_offscreen[10] = "offscreen";
    std::vector<char*> m_arguments;
    int m_count = 0;
};

// The offscreen platform's notes that it cannot do what a window asks of it (parent windows,
// size hints, raising and lowering): a run without a display prints only what its script and the
// log print.
QtMessageHandler platformMessages = nullptr;

void withoutPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.startsWith("This plugin does not support"))
        return;
    if (platformMessages)
        platformMessages(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

// Whether the program draws on a screen somebody sees: not on the offscreen or minimal platform
// (a run without a display).
bool hasDisplay()
{
    const QString platform = QGuiApplication::platformName();
    return platform != "offscreen" && platform != "minimal";
}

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
        // Kept for the application's life, as it keeps the command line.
        static ApplicationArguments arguments(argc, argv);
        // A start-up script without a display may never make the window, nor need its font.
        ZarvoApplication::setFontDeferred(problemArg.getValue().empty() &&
                                          !scriptArg.getValue().empty());
        ZarvoApplication application(arguments.count(), arguments.values());
        if (QGuiApplication::platformName() == "offscreen")
            platformMessages = qInstallMessageHandler(withoutPlatformNotes);

        setGUIStyle(Zarvo2D::configComputer()->value(Config::Config_GUIStyle).toString());
        setLocale(Zarvo2D::configComputer()->value(Config::Config_Locale).toString());

        QObject::connect(&application, &QApplication::lastWindowClosed, &application,
                         &QApplication::quit);

        Indicator::init();

        const QString problem = QString::fromStdString(problemArg.getValue());
        const QString script = QString::fromStdString(scriptArg.getValue());
        QString startupProblem;
        QString startupScript;
        if (!problem.isEmpty()) {
            if (acceptStartupFile(problem, "z2d"))
                startupProblem = problem;
        } else if (!script.isEmpty()) {
            if (acceptStartupFile(script, "py"))
                startupScript = script;
        }

        // Without a display nobody would see the window that a missing script leaves open: the
        // program would wait for ever, so it ends with an error instead.
        if (problem.isEmpty() && !script.isEmpty() && !hasDisplay() && !QFileInfo::exists(script)) {
            std::cerr << QObject::tr("File '%1' is not found.").arg(script).toStdString()
                      << std::endl;
            return 1;
        }

        // Without a display the program ends with its start-up script, and nobody sees a window:
        // the window, its views and panels are made only when the script first needs a view.
        if (!startupScript.isEmpty() && !hasDisplay()) {
            HeadlessScriptRun run;
            if (remoteArg.getValue())
                application.runRemoteServer();
            QTimer::singleShot(0, &application,
                               [&run, startupScript] { run.endProcess(run.run(startupScript)); });
            return application.exec();
        }

        // A start-up script's window makes the web views of its pages only when they are first
        // painted: a script that ends the program at once never loads the web engine.
        WebPanel::setDeferred(problemArg.getValue().empty() && !scriptArg.getValue().empty());
        MainWindow window;
        WebPanel::setDeferred(false);

        if (remoteArg.getValue())
            application.runRemoteServer();

        if (!startupProblem.isEmpty())
            window.setStartupProblemFilename(startupProblem);
        else if (!startupScript.isEmpty())
            window.setStartupScriptFilename(startupScript);

        window.show();
        return application.exec();
    } catch (TCLAP::ArgException& e) {
        std::cerr << "error: " << e.error() << " for arg " << e.argId() << std::endl;
        return 1;
    }
}
