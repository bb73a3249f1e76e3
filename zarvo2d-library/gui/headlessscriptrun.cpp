#include "gui/headlessscriptrun.h"

#include "codrel/pythonengine_zarvo.h"
#include "codrelfunctions.h"
#include "common/api.h"
#include "gui/mainwindow.h"
#include "loopsinfo.h"
#include "pythonscriptingconsole.h"
#include "scene.h"
#include "util/conf.h"
#include "util/global.h"
#include "util/log.h"
#include "util/logstdout.h"
#include "util/util.h"
#include "vosmek2d/problem.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

HeadlessScriptRun::HeadlessScriptRun()
{
    Config* config = Zarvo2D::configComputer();
    if (config->value(Config::Config_LogStdOut).toBool()) {
        m_logStdOut = std::make_unique<LogStdOut>(Zarvo2D::log());
        MainWindow::reportBrokenDefinitionFiles();
    }

    if (!dynamic_cast<PythonEngineZarvo*>(currentPythonEngine()))
        createPythonEngine(new PythonEngineZarvo());
    PythonEngineZarvo* engine = currentPythonEngineZarvo();

    // The configured number of threads (lowered to what OpenMP offers when it was loaded), as the
    // window sets it.
    Vosmek::VosmekCommonApi.set_integral_param_value(
        Vosmek::ThreadCount, qMax(1, config->value(Config::Config_NumberOfThreads).toInt()));

    // A script run (the outermost: a solve runs the start-up script inside it) is one undo step;
    // what the script built is a scene to check, as after every script from the window.
    Scene* scene = Zarvo2D::scene();
    m_scriptConnections.push_back(connect(engine, &PythonEngine::startedScript, scene,
                                          [scene] { scene->beginScriptStep(); }));
    m_scriptConnections.push_back(connect(engine, &PythonEngine::executedScript, scene, [scene] {
        if (!currentPythonEngine()->isScriptRunning())
            scene->endScriptStep();
    }));
    m_scriptConnections.push_back(
        connect(engine, SIGNAL(executedScript()), scene, SLOT(doInvalidated())));
    m_scriptConnections.push_back(connect(engine, &PythonEngine::executedScript, scene->loopsInfo(),
                                          &LoopsInfo::processPolygonTriangles));
    scene->clear();

    engine->setViewsProvider([this] { makeWindow(); });
}

HeadlessScriptRun::~HeadlessScriptRun()
{
    if (PythonEngineZarvo* engine = currentPythonEngineZarvo())
        engine->setViewsProvider({});
    for (const QMetaObject::Connection& connection : m_scriptConnections)
        disconnect(connection);
}

void HeadlessScriptRun::makeWindow()
{
    // The window logs to standard output itself, and does for scripts what was done here.
    m_logStdOut.reset();
    for (const QMetaObject::Connection& connection : m_scriptConnections)
        disconnect(connection);
    m_scriptConnections.clear();
    m_window = std::make_unique<MainWindow>();
    // The views and the post-processing state learn of the mesh and the solution that the script
    // made before them, as if they had seen them made (not while a mesh or solve is under way:
    // that one tells them when it ends).
    Problem* problem = Zarvo2D::problem();
    if (!problem->isMeshing() && !problem->isSolving()) {
        if (problem->isMeshed())
            emit problem->meshed();
        if (problem->isSolved())
            emit problem->solved();
    }
    // Laid out as when the program shows it: views fitted or drawn have the size they show at.
    m_window->show();
    QCoreApplication::sendPostedEvents();
}

int HeadlessScriptRun::run(const QString& fileName)
{
    return runStartupScript(fileName, nullptr, /* printed = */ true);
}

int HeadlessScriptRun::runStartupScript(const QString& fileName, PythonScriptingConsole* console,
                                        bool printed)
{
    PythonEngine* engine = currentPythonEngine();
    QMetaObject::Connection printing;
    if (printed)
        printing =
            connect(engine, &PythonEngine::pythonShowMessage, engine, [](const QString& text) {
                std::fputs(text.toLocal8Bit().constData(), stdout);
            });
    setCodrelQuitEndsProcess(true);
    if (console)
        console->connectStdOut();
    const bool successfulRun =
        engine->runScript(readFileContent(fileName), QFileInfo(fileName).absoluteFilePath());
    if (console)
        console->disconnectStdOut();
    setCodrelQuitEndsProcess(false);
    disconnect(printing);

    int status = 0;
    if (!successfulRun && !engine->takeSystemExit(&status)) {
        // A failure is seen: its traceback on standard error and in the log.
        const ErrorResult error = engine->parseError();
        const QString text =
            error.error().trimmed() +
            (error.traceback().isEmpty()
                 ? QString()
                 : "\n" + QCoreApplication::translate("MainWindow", "Stacktrace:") + "\n" +
                       error.traceback());
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
        Zarvo2D::log()->printError(QCoreApplication::translate("MainWindow", "Script"), text);
        if (console)
            console->stdErr(text);
        status = 1;
    }
    return status;
}

void HeadlessScriptRun::endProcess(int status)
{
    if (PythonEngine* engine = currentPythonEngine())
        engine->runExpression("import sys as _sys_ended; _flushed = [_stream.flush() for "
                              "_stream in (_sys_ended.stdout, _sys_ended.stderr, "
                              "_sys_ended.__stdout__, _sys_ended.__stderr__) if _stream]");
    std::fflush(nullptr);
    std::_Exit(status);
}
