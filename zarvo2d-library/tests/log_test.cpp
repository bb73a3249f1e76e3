// The log's signals across threads and the console copy of its messages.

#include "common/console_output.h"
#include "common/mixins.h"
#include "util/log.h"
#include "util/logstdout.h"

#include <QCoreApplication>
#include <QTextCodec>
#include <QThread>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace
{

// A receiver on the main thread that keeps what reached it.
class ChartReceiver : public QObject
{
public:
    SolverZarvo::Phase phase = SolverZarvo::Phase_None;
    QVector<double> steps, changes;
    const FieldInfo* field = nullptr;
    int timeStep = -1, adaptivityStep = -1;
    double time = -1.0;
    QStringList messages;
};

TEST(Log, ChartDataEmittedOnAnotherThreadArriveQueued)
{
    Log log;
    ChartReceiver receiver;
    QObject::connect(&log, &Log::updateNonlinearChart, &receiver,
                     [&](SolverZarvo::Phase phase, QVector<double> steps, QVector<double> changes) {
                         receiver.phase = phase;
                         receiver.steps = steps;
                         receiver.changes = changes;
                     });
    QObject::connect(&log, &Log::updateAdaptivityChart, &receiver,
                     [&](const FieldInfo* field, int timeStep, int adaptivityStep) {
                         receiver.field = field;
                         receiver.timeStep = timeStep;
                         receiver.adaptivityStep = adaptivityStep;
                     });
    QObject::connect(&log, &Log::updateTransientChart, &receiver,
                     [&](double time) { receiver.time = time; });
    QObject::connect(&log, &Log::errorMsg, &receiver, [&](QString module, QString message) {
        receiver.messages << module + "|" + message;
    });

    const auto* field = reinterpret_cast<const FieldInfo*>(&receiver);
    QThread* worker = QThread::create([&] {
        log.updateNonlinearChartInfo(SolverZarvo::Phase_Iteration, {1, 2}, {10, 1});
        log.updateAdaptivityChartInfo(field, 3, 4);
        log.updateTransientChartInfo(0.25);
        log.printError("Solver", "failed");
    });
    worker->start();
    ASSERT_TRUE(worker->wait(10000));
    delete worker;

    // Nothing has run on the receiving thread yet: the signals wait in its event queue.
    EXPECT_EQ(receiver.timeStep, -1);
    QCoreApplication::processEvents();

    EXPECT_EQ(receiver.phase, SolverZarvo::Phase_Iteration);
    EXPECT_EQ(receiver.steps, QVector<double>({1, 2}));
    EXPECT_EQ(receiver.changes, QVector<double>({10, 1}));
    EXPECT_EQ(receiver.field, field);
    EXPECT_EQ(receiver.timeStep, 3);
    EXPECT_EQ(receiver.adaptivityStep, 4);
    EXPECT_EQ(receiver.time, 0.25);
    EXPECT_EQ(receiver.messages, QStringList({"Solver|failed"}));
}

// Each message kind as the console shows it (the engine prints plain text off a terminal).
struct ConsoleCase {
    std::string name;
    std::function<void(Log&)> send;
    std::string line;
};

class LogStdOutLines : public ::testing::TestWithParam<ConsoleCase>
{
};

TEST_P(LogStdOutLines, WritesOneLine)
{
    Log log;
    LogStdOut console(&log);
    ::testing::internal::CaptureStdout();
    GetParam().send(log);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), GetParam().line + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LogStdOutLines,
    ::testing::Values(
        ConsoleCase{"heading", [](Log& l) { l.printHeading("Solving"); }, "Solving"},
        ConsoleCase{"message", [](Log& l) { l.printMessage("Problem", "done"); }, "Problem: done"},
        ConsoleCase{"error", [](Log& l) { l.printError("Solver", "failed"); }, "Solver: failed"},
        ConsoleCase{"warning", [](Log& l) { l.printWarning("Mesh", "coarse"); }, "Mesh: coarse"},
        ConsoleCase{"debug", [](Log& l) { l.printDebug("Solver", "step 3"); }, "Solver: step 3"},
        ConsoleCase{"percent", [](Log& l) { l.printMessage("%1 %s", "100% of %d %n"); },
                    "%1 %s: 100% of %d %n"}),
    [](const auto& info) { return info.param.name; });

TEST(LogStdOut, LongLineIsWrittenWholeInPieces)
{
    Log log;
    LogStdOut console(&log);
    const QString text(5000, 'a');
    ::testing::internal::CaptureStdout();
    log.printHeading(text);
    std::string out = ::testing::internal::GetCapturedStdout();
    out.erase(std::remove(out.begin(), out.end(), '\n'), out.end());
    EXPECT_EQ(out, text.toStdString());
}

// The log on standard output is in the locale's encoding: UTF-8 in a UTF-8 locale, so "Löser"
// is the two bytes of "ö", never Latin-1's one; a long line cut into pieces keeps its characters
// whole.
TEST(LogStdOut, WritesTheLocalesEncoding)
{
    QTextCodec* previous = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    Log log;
    LogStdOut console(&log);
    ::testing::internal::CaptureStdout();
    log.printMessage(QString::fromUtf8("Löser"), QString::fromUtf8("Lösung gefunden, ΔT = 3 K"));
    const QString wide = QString::fromUtf8("ö").repeated(3000);
    log.printHeading(wide);
    const std::string out = ::testing::internal::GetCapturedStdout();
    QTextCodec::setCodecForLocale(previous);
    const std::string first = "Löser: Lösung gefunden, ΔT = 3 K\n";
    ASSERT_EQ(out.substr(0, first.size()), first);
    std::string rest = out.substr(first.size());
    rest.erase(std::remove(rest.begin(), rest.end(), '\n'), rest.end());
    EXPECT_EQ(QString::fromUtf8(rest.c_str()), wide);
}

// The engine's console routed into the log, as the application routes it once it meshes or
// solves: the copy of a message goes to standard output once and never back into the log.
Log* routedLog = nullptr;
void engineConsoleIntoLog(char, const char* text)
{
    routedLog->printDebug("Solver", QString::fromUtf8(text));
}

TEST(LogStdOut, EngineConsoleRoutedIntoTheLogIsWrittenOnce)
{
    Log log;
    routedLog = &log;
    LogStdOut console(&log);
    int logged = 0;
    QObject::connect(&log, &Log::messageMsg, [&](const QString&, const QString&) { ++logged; });
    QObject::connect(&log, &Log::debugMsg, [&](const QString&, const QString&) { ++logged; });
    Vosmek::Mixins::set_console_callback(&engineConsoleIntoLog);
    ::testing::internal::CaptureStdout();
    log.printMessage("Problem", "meshing");
    Vosmek::Mixins::Loggable::Static::warn("%s", "engine step");
    const std::string out = ::testing::internal::GetCapturedStdout();
    Vosmek::Mixins::set_console_callback(nullptr);
    routedLog = nullptr;
    EXPECT_EQ(out, "Problem: meshing\nSolver: engine step\n");
    EXPECT_EQ(logged, 2);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
