// The start of a script run as a user makes it: the application started with a script (-s, on
// the offscreen platform) whose first line notes the time; the figure is the time from starting
// the process to that line (the program, its libraries, the interpreter, the module and the
// plug-ins). The script then ends the program. Target: 0.25 s. Run by hand from the build's bin
// folder.
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

namespace
{

double secondsSinceEpoch()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void BM_ScriptStart(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString script = folder.path() + "/start.py";
    const QString mark = folder.path() + "/first_line";
    {
        QFile out(script);
        if (!out.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the script");
            return;
        }
        out.write(QString("import time\n"
                          "open(r'%1', 'w').write(repr(time.time()))\n"
                          "import codrel\n"
                          "codrel.quit()\n")
                      .arg(mark)
                      .toUtf8());
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // The settings of a user who has started the program before, apart from the real user's.
    environment.insert("HOME", folder.path());

    double total = 0.0;
    for (auto _ : state) {
        QFile::remove(mark);
        QProcess program;
        program.setProcessEnvironment(environment);
        const double start = secondsSinceEpoch();
        program.start(ZARVO_GUI_PROGRAM, {"-s", script});
        if (!program.waitForFinished(120000) || program.exitCode() != 0) {
            state.SkipWithError("the program did not end by the script");
            return;
        }
        QFile noted(mark);
        if (!noted.open(QIODevice::ReadOnly)) {
            state.SkipWithError("the script's first line did not run");
            return;
        }
        const double seconds = noted.readAll().toDouble() - start;
        state.SetIterationTime(seconds);
        total += seconds;
    }
    std::printf("script start: %.3f s to the first line (mean of %lld)\n",
                total / state.iterations(), static_cast<long long>(state.iterations()));
}
BENCHMARK(BM_ScriptStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
