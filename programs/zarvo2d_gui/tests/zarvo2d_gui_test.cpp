// The GUI program's command line: what ends the program before any window, which file it hands to
// the main window, and its runs of a script without a display.

#include "gui/headlessscriptrun.h"
#include "gui/mainwindow.h"
#include "util/conf.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "util/util.h"
#include "util/zarvo_application.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

const QString program = QStringLiteral(ZARVO2D_GUI_PATH);

// The test program's own start as a script run without a display (see below).
constexpr const char* windowPictureOption = "--picture-of-script-window";

// Runs the script as the program runs one without a display, the platform's default font looked
// up before the singleton exists or only for the window (deferred), then saves a picture of the
// window that the script made and prints the application's font ("font: <family> <points>").
int pictureOfScriptWindow(bool deferred, const char* script, const char* picture)
{
    int argc = 1;
    char name[] = "zarvo2d_gui";
    char* argv[] = {name, nullptr};
    ZarvoApplication::setFontDeferred(deferred);
    ZarvoApplication application(argc, argv);
    setGUIStyle(Zarvo2D::configComputer()->value(Config::Config_GUIStyle).toString());
    HeadlessScriptRun run;
    const int status = run.run(QString::fromLocal8Bit(script));
    if (status != 0 || !run.window())
        return 2;
    const QFont font = QApplication::font();
    std::printf("font: %s %d\n", qPrintable(font.family()), font.pointSize());
    std::fflush(stdout);
    const bool saved = run.window()->grab().save(QString::fromLocal8Bit(picture));
    HeadlessScriptRun::endProcess(saved ? 0 : 3);
}

struct ProgramRun {
    int status = -1;
    QString out;
    QString err;
};

// Starts the program in the folder with settings of its own. Without a display (xcb platform,
// no DISPLAY) the program cannot make its application object: had it tried, it would have
// aborted instead of ending with its own status.
std::unique_ptr<QProcess> start(const QStringList& arguments, const QString& folder, bool display,
                                const QString& executable = program)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (display) {
        env.insert("QT_QPA_PLATFORM", "offscreen");
    } else {
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
    }
    for (const char* key : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        env.insert(key, folder + "/" + key);
    // The user's documents, where an example script's outputs go, are the test's own.
    env.insert("HOME", folder);
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    process->setProcessEnvironment(env);
    process->setWorkingDirectory(folder);
    process->start(executable, arguments);
    return process;
}

ProgramRun runToEnd(const QStringList& arguments, const QString& folder)
{
    auto process = start(arguments, folder, /* display = */ false);
    ProgramRun run;
    if (!process->waitForFinished(60000)) {
        process->kill();
        process->waitForFinished();
        return run;
    }
    run.status = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -2;
    run.out = QString::fromUtf8(process->readAllStandardOutput());
    run.err = QString::fromUtf8(process->readAllStandardError());
    return run;
}

void writeFile(const QString& fileName, const QByteArray& content)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

class ZarvoGuiProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // A start-up script that ends the program at once with status 0: proof that the main
        // window ran it.
        writeFile(path("quit.py"), "import codrel\ncodrel.quit()\n");
        writeFile(path("quit.PY"), "import codrel\ncodrel.quit()\n");
        writeFile(path("m.Z2D"), "<document/>\n");
        writeFile(path("m.b.z2d"), "<document/>\n");
    }

    QString path(const QString& name) const { return m_folder.filePath(name); }
    QString folder() const { return m_folder.path(); }

    // Starts the program with a display; true when it ended by itself within the time. An
    // awaited text starts the time only once the standard output holds it (at most a minute): a
    // loaded machine may take long to make the window and print it.
    bool startsAndEnds(const QStringList& arguments, ProgramRun* run, int milliseconds,
                       const QString& awaited = QString())
    {
        auto process = start(arguments, folder(), /* display = */ true);
        QElapsedTimer clock;
        clock.start();
        bool seen = awaited.isEmpty();
        bool ended = false;
        while (!ended && clock.elapsed() < (seen ? milliseconds : 60000)) {
            ended = process->waitForFinished(100);
            run->out += QString::fromUtf8(process->readAllStandardOutput());
            if (!seen && run->out.contains(awaited)) {
                seen = true;
                clock.restart();
            }
        }
        if (!ended) {
            process->kill();
            process->waitForFinished();
        }
        run->status =
            ended && process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -2;
        run->out += QString::fromUtf8(process->readAllStandardOutput());
        run->err = QString::fromUtf8(process->readAllStandardError());
        return ended;
    }

private:
    QTemporaryDir m_folder;
};

// Help, version and every parse error end the program before the application object exists.
TEST_F(ZarvoGuiProgram, CommandLineEndsBeforeAnyWindow)
{
    struct Case {
        QStringList arguments;
        int status;
        QString out; // a text the standard output holds
        QString err; // a text the standard error holds
    };
    const std::vector<Case> cases = {
        {{"--help"}, 0, "--remote-server", ""},
        {{"-h"}, 0, "Solve script", ""},
        {{"--version"}, 0, versionString(), ""},
        {{"--frobnicate"}, 1, "", "frobnicate"},
        // A file name without an option, as a desktop passes it.
        {{"model.z2d"}, 1, "", "model.z2d"},
        {{"-p"}, 1, "", "problem"},
        {{"-p", "a.z2d", "-p", "b.z2d"}, 1, "", "problem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProgramRun run = runToEnd(c.arguments, folder());
        EXPECT_EQ(run.status, c.status) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(c.out)) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(c.err)) << run.err.toStdString();
    }
}

// The help lists the three options with their descriptions.
TEST_F(ZarvoGuiProgram, HelpListsTheOptions)
{
    const ProgramRun run = runToEnd({"--help"}, folder());
    for (const char* text :
         {"-r", "--remote-server", "Run remote server", "-p <string>", "--problem <string>",
          "Solve problem", "-s <string>", "--script <string>", "Solve script"})
        EXPECT_TRUE(run.out.contains(text)) << text;
}

// A start-up script named on the command line runs at the first show (it ends the program).
TEST_F(ZarvoGuiProgram, StartupScriptRuns)
{
    ProgramRun run;
    ASSERT_TRUE(startsAndEnds({"-s", path("quit.py")}, &run, 60000)) << run.err.toStdString();
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(run.out.contains("Unknown suffix."));

    // A relative name is resolved against the working folder; an empty problem option counts
    // as absent.
    ASSERT_TRUE(startsAndEnds({"-p", "", "-s", "quit.py"}, &run, 60000));
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE((run.out + run.err).contains("zarvo2d-server-"));

    // The switch "remote-server" starts the script server before the window shows.
    ASSERT_TRUE(startsAndEnds({"-r", "-s", "quit.py"}, &run, 60000));
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE((run.out + run.err).contains("The server 'zarvo2d-server-"))
        << (run.out + run.err).toStdString();
}

// Without a display and without a platform named, the program takes the offscreen platform: a
// script runs to its end with no X server. A platform the user names stays named (an X platform
// without a display cannot start, see above), and the scripts and child processes see the
// environment as it was given. A script that ends the program before its window is painted never
// loads the web engine of the pages, nor one that opens no older problem file the XML query engine
// of their conversion, nor the plotting library of the charts before it needs a window, nor the
// libraries of drawings and archives before it reads or writes one.
TEST_F(ZarvoGuiProgram, ScriptRunsWithoutDisplayOrWebEngine)
{
    writeFile(path("platform.py"),
              "import os, sys, codrel\n"
              "out = sys.__stdout__\n"
              "print('platform:', os.environ.get('QT_QPA_PLATFORM', 'none'), file=out)\n"
              "maps = open('/proc/self/maps').read()\n"
              "print('web engine:', 'libQt5WebKit' in maps, file=out)\n"
              "print('query engine:', 'libQt5XmlPatterns' in maps, file=out)\n"
              "print('plotting:', 'libQCustomPlot' in maps, file=out)\n"
              "print('exchange:', 'libdxflib' in maps or 'libquazip' in maps, file=out)\n"
              "out.flush()\n"
              "codrel.quit()\n");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* key : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(key);
    for (const char* key : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        env.insert(key, folder() + "/" + key);
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder());
    process.start(program, {"-s", path("platform.py")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(out.contains("platform: none")) << out.toStdString();
    EXPECT_TRUE(out.contains("web engine: False")) << out.toStdString();
    EXPECT_TRUE(out.contains("query engine: False")) << out.toStdString();
    EXPECT_TRUE(out.contains("plotting: False")) << out.toStdString();
    EXPECT_TRUE(out.contains("exchange: False")) << out.toStdString();
}

// Without a display the program ends when its start-up script ends: status 0 when the script
// returns, the status sys.exit() gives, and for an exception its traceback on standard error and
// status 1. Its output is what the script prints, without the platform's notes about windows.
// A picture of the view cannot be drawn there: save_image says so instead of saving nothing.
TEST_F(ZarvoGuiProgram, ScriptWithoutDisplayEndsTheProgramWithItsStatus)
{
    struct Case {
        const char* file;
        const char* script;
        int status;
        QStringList out;
        QStringList err;
    };
    const std::vector<Case> cases = {
        {"hi.py", "import zarvo2d\nprint('hi', 'there')\n", 0, {"hi there\n"}, {}},
        {"exit.py", "import sys\nprint('leaving')\nsys.exit(3)\n", 3, {"leaving\n"}, {}},
        {"message.py", "import sys\nsys.exit('stopped here')\n", 1, {}, {"stopped here"}},
        {"boom.py",
         "import zarvo2d\n\nraise RuntimeError('boom')\n",
         1,
         {},
         {"RuntimeError", "boom", "line 3"}},
        {"picture.py",
         "import zarvo2d\n"
         "try:\n"
         "    zarvo2d.view.save_image('picture.png')\n"
         "except RuntimeError as refusal:\n"
         "    print('refused:', refusal)\n",
         0,
         {"refused: No picture saved to 'picture.png': the view cannot be drawn without OpenGL"},
         {}},
    };
    ASSERT_TRUE(QDir(folder()).mkpath("start"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        writeFile(path(c.file), c.script);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* key : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(key);
        for (const char* key : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            env.insert(key, folder() + "/" + key);
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(path("start"));
        process.start(program, {"-s", path(c.file)});
        ASSERT_TRUE(process.waitForFinished(60000)) << "the program did not end";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitCode(), c.status) << err.toStdString();
        for (const QString& text : c.out)
            EXPECT_TRUE(out.contains(text)) << out.toStdString();
        for (const QString& text : c.err)
            EXPECT_TRUE(err.contains(text)) << err.toStdString();
        EXPECT_FALSE(err.contains("This plugin does not support")) << err.toStdString();
        // A picture goes where the script is, never where the program was started.
        EXPECT_FALSE(QFile::exists(path("picture.png")));
        EXPECT_FALSE(QFile::exists(path("start/picture.png")));
    }
}

// Without a display a script that is not there ends the program with an error naming it: the
// window it would have left open is seen by nobody and waited for ever.
TEST_F(ZarvoGuiProgram, MissingScriptWithoutDisplayEndsWithAnError)
{
    // On the offscreen platform, as a run without a display draws.
    const auto process = start({"-s", path("missing.py")}, folder(), /* display = */ true);
    const bool ended = process->waitForFinished(60000);
    if (!ended) {
        process->kill();
        process->waitForFinished();
    }
    ASSERT_TRUE(ended) << "the program did not end";
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process->exitCode(), 1);
    const QString err = QString::fromUtf8(process->readAllStandardError());
    EXPECT_TRUE(err.contains("File '" + path("missing.py") + "' is not found."))
        << err.toStdString();
}

// Without a display nobody sees the window: a script runs without it until it first needs a view
// (the window's icons load their icon engine, its chart view the plotting library and its text
// the font caches of fontconfig, none mapped before), and the value evaluator's parser loads with
// the first value. The window then made keeps the script's problem and names, prints nothing into
// its output and lets the script end the program with its status.
TEST_F(ZarvoGuiProgram, ScriptWithoutDisplayMakesTheWindowForItsFirstView)
{
    writeFile(path("view.py"),
              "import sys, zarvo2d\n"
              "def window():\n"
              "    maps = open('/proc/self/maps').read()\n"
              "    fonts = any('fontconfig' in line and '.cache-' in line\n"
              "                for line in maps.splitlines())\n"
              "    return 'iconengines/libqsvgicon' in maps, 'libQCustomPlot' in maps, fonts\n"
              "v = 5\n"
              "zarvo2d.geometry.add_node(0, 0)\n"
              "zarvo2d.geometry.add_node(1, 0)\n"
              "problem = zarvo2d.problem()\n"
              "print('window before:', window(), 'ast' in sys.modules, problem.coordinate_type)\n"
              "names = None\n"
              "names = set(globals())\n"
              "zarvo2d.view.zoom_best_fit()\n"
              "print('window after:', window(), sorted(set(globals()) ^ names), v,\n"
              "      zarvo2d.geometry.nodes_count())\n"
              "sys.exit(4)\n");
    ProgramRun run;
    ASSERT_TRUE(startsAndEnds({"-s", path("view.py")}, &run, 60000)) << run.err.toStdString();
    EXPECT_EQ(run.status, 4) << run.err.toStdString();
    EXPECT_EQ(run.out, "window before: (False, False, False) False planar\n"
                       "window after: (True, True, True) [] 5 2\n")
        << run.out.toStdString();
}

// The window that a script without a display makes has the platform's default font, and looks as
// it did when that font was looked up before the problem and the scene made their actions: the
// program looks it up only for the window. Both runs are this test's own, as the program runs a
// script without a display but for when the font is looked up (see pictureOfScriptWindow).
TEST_F(ZarvoGuiProgram, ScriptWindowHasThePlatformFont)
{
    writeFile(path("window.py"),
              "import zarvo2d\n"
              "maps = open('/proc/self/maps').read()\n"
              "print('fonts read:', any('fontconfig' in line and '.cache-' in line\n"
              "                         for line in maps.splitlines()))\n"
              "zarvo2d.open_file('" +
                  QByteArray(ZARVO_EXAMPLES_DIR "/Magnetic field/inductor_iron_core.z2d") +
                  "')\n"
                  "zarvo2d.view.zoom_best_fit()\n");
    QStringList outputs;
    QList<QImage> pictures;
    for (const char* deferred : {"deferred", "at-once"}) {
        SCOPED_TRACE(deferred);
        const QString runFolder = path(deferred);
        ASSERT_TRUE(QDir(folder()).mkpath(runFolder));
        const QString picture = runFolder + "/window.png";
        auto process = start({windowPictureOption, deferred, path("window.py"), picture}, runFolder,
                             /* display = */ true, QCoreApplication::applicationFilePath());
        ASSERT_TRUE(process->waitForFinished(120000)) << "the window was not made";
        ASSERT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
        outputs << QString::fromUtf8(process->readAllStandardOutput());
        pictures << QImage(picture);
        ASSERT_FALSE(pictures.back().isNull());
    }
    // Deferred, fontconfig has read nothing before the window; the window's font is then the one
    // looked up at once.
    EXPECT_TRUE(outputs[0].startsWith("fonts read: False\nfont: ")) << outputs[0].toStdString();
    EXPECT_TRUE(outputs[1].startsWith("fonts read: True\nfont: ")) << outputs[1].toStdString();
    EXPECT_EQ(outputs[0].section('\n', 1).toStdString(), outputs[1].section('\n', 1).toStdString());
    EXPECT_EQ(pictures[0].size(), pictures[1].size());
    EXPECT_TRUE(pictures[0] == pictures[1]) << "the windows differ";
}

// Files that are not handed over: the program reports a wrong suffix (compared with case) and
// starts with an empty window; a missing file is ignored silently; with a problem option the
// script is never examined.
TEST_F(ZarvoGuiProgram, FilesNotHandedOver)
{
    struct Case {
        QStringList arguments;
        bool unknownSuffix;
    };
    const std::vector<Case> cases = {
        {{"-p", path("m.Z2D")}, true},
        {{"-s", path("quit.PY")}, true},
        {{"-p", path("missing.z2d")}, false},
        {{"-p", path("missing.z2d"), "-s", path("quit.py")}, false},
        {{"-p", path("m.Z2D"), "-s", path("quit.py")}, true},
        // Only the text after the last dot counts.
        {{"-p", path("m.b.z2d")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        ProgramRun run;
        // The window stays open (the script, had it run, would have ended the program). The
        // message comes once the window is made, which may take long on a loaded machine.
        const QString message = c.unknownSuffix ? "Unknown suffix." : QString();
        EXPECT_FALSE(startsAndEnds(c.arguments, &run, 4000, message)) << run.err.toStdString();
        EXPECT_EQ(run.out.contains("Unknown suffix."), c.unknownSuffix) << run.out.toStdString();
    }
}

// The example script that ./run.sh runs without a display, started as run.sh starts it (under
// xvfb-run, on the xcb platform): it opens, meshes and solves the solenoid actuator, prints its
// results, saves a picture of the view in the user's documents and ends the program.
TEST_F(ZarvoGuiProgram, ExampleScriptRunsHeadlessToItsEnd)
{
    const QString xvfbRun = QStandardPaths::findExecutable("xvfb-run");
    if (xvfbRun.isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    const QString script =
        QStringLiteral(ZARVO_EXAMPLES_DIR) + "/Magnetic field/solenoid_actuator.py";
    auto process = start(
        {"-a", "-s", "-screen 0 1280x1024x24", "env", "QT_QPA_PLATFORM=xcb", program, "-s", script},
        folder(), /* display = */ false, xvfbRun);
    ASSERT_TRUE(process->waitForFinished(120000));
    const QString out = QString::fromUtf8(process->readAllStandardOutput());
    EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
    // The solenoid actuator: the force that pulls its plunger in, the coil's inductance and the
    // picture of the field (the numbers themselves are checked by the examples test).
    for (const char* line :
         {"Mesh: ", "Solved: ", "Flux density in the air gap: ", "Force on the plunger: ",
          "Inductance of the coil: ", "Picture of the field: "})
        EXPECT_TRUE(out.contains(line)) << line << "\n" << out.toStdString();
    // Named without a folder by the installed script, the picture goes to the user's documents,
    // not into the folder the program was started from.
    EXPECT_FALSE(QImage(path("Documents/solenoid_actuator.png")).isNull());
    EXPECT_FALSE(QFile::exists(path("solenoid_actuator.png")));
}

// Where the platform offers no OpenGL, the picture cannot be drawn: the script still ends the
// program normally.
TEST_F(ZarvoGuiProgram, ExampleScriptWithoutOpenGLEndsNormally)
{
    ProgramRun run;
    ASSERT_TRUE(startsAndEnds(
        {"-s", QStringLiteral(ZARVO_EXAMPLES_DIR) + "/Magnetic field/solenoid_actuator.py"}, &run,
        120000))
        << run.err.toStdString();
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("Force on the plunger: ")) << run.out.toStdString();
    // No picture, and the script says why; no notes of the platform.
    EXPECT_TRUE(run.out.contains("No picture of the field: No picture saved to '"))
        << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("Picture of the field: ")) << run.out.toStdString();
    EXPECT_FALSE(run.err.contains("This plugin does not support")) << run.err.toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && argv[1] == std::string(windowPictureOption))
        return pictureOfScriptWindow(argv[2] == std::string("deferred"), argv[3], argv[4]);
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
