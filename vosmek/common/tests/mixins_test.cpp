/*
 * Exercises the small base classes that add logging, timing, state checks and parameters to other
 * classes. The logging tests capture standard output, write to temporary files and collect
 * callback texts in one global list, then compare all three with what was logged. Colours need a
 * real terminal, so one test swaps standard output for a pseudo terminal. The list and the
 * process-wide log file name outlive a test, so tests clear or reset them around their use.
 */
#include "../../vosmek2d/tests/temp_file.h"
#include "common/mixins.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Vosmek::Mixins;
using Vosmek::Exceptions::Exception;

namespace
{

using Vosmek::Vosmek2D::Testing::TempFile;

// Blank lines are kept as empty strings, which the separator checks rely on; a file that cannot be
// opened gives an empty list.
std::vector<std::string> read_lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Opening for reading never creates the file, so the check does not disturb what it tests.
bool exists(const std::string& path)
{
    return std::ifstream(path).good();
}

// The callback is a plain function without a context argument, so its texts have to go to a
// global. A test that inspects the list clears it first.
std::vector<std::string> callback_texts;
void record_callback(const char* text)
{
    callback_texts.push_back(text);
}

TEST(Loggable, VerboseOffPrintsNothingAndTouchesNoFile)
{
    const TempFile file("mixins_quiet.log");
    const std::string& path = file.path;
    Loggable quiet;
    quiet.set_log_file_name(path.c_str());
    ::testing::internal::CaptureStdout();
    quiet.info("info %d", 1);
    quiet.warn("warn %d", 2);
    quiet.warn_if(true, "warn_if %d", 3);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(exists(path));
}

TEST(Loggable, VerboseOutputGoesToConsoleWithOneEndOfLine)
{
    Loggable loud(true);
    ::testing::internal::CaptureStdout();
    loud.info("assembled %d elements", 12);
    loud.warn("low %s", "memory");
    loud.warn_if(false, "not shown");
    loud.warn_if(true, "shown");
    // The static call needs no object and hence no verbose flag to print.
    Loggable::Static::error("static %c", 'E');
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "assembled 12 elements\nlow memory\nshown\nstatic E\n");
}

// Two objects write to one file in turn. The six lines are the separator (blank, 80 dashes, blank)
// and three messages; a separator per object would give nine.
TEST(Loggable, SharedFileGetsSeparatorOncePerProcess)
{
    const TempFile file("mixins_shared.log");
    const std::string& path = file.path;
    Loggable first(true, &record_callback), second(true);
    first.set_log_file_name(path.c_str());
    second.set_log_file_name(path.c_str());
    callback_texts.clear();

    ::testing::internal::CaptureStdout();
    first.info("one");
    second.warn("two");
    first.info("three");
    ::testing::internal::GetCapturedStdout();

    // Both loggers are still alive here, so each message must have reached the file without
    // waiting for a destructor.
    std::vector<std::string> lines = read_lines(path);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], std::string(80, '-'));
    EXPECT_EQ(lines[2], "");
    const char* texts[] = {"one", "two", "three"};
    for (int i = 0; i < 3; i++) {
        const std::string& line = lines[3 + i];
        // A UTC time stamp such as 240131-14:05, a tab, the text.
        ASSERT_GT(line.size(), 13u) << line;
        // Each 0 stands for any digit and the other characters for non-digits. The stamp takes
        // indices 0 to 11, which puts the tab at 12 and the text at 13.
        const std::string pattern = "000000-00:00";
        for (std::size_t c = 0; c < pattern.size(); c++)
            EXPECT_EQ(pattern[c] == '0', std::isdigit((unsigned char)line[c]) != 0) << line;
        EXPECT_EQ(line[6], '-');
        EXPECT_EQ(line[9], ':');
        EXPECT_EQ(line[12], '\t');
        EXPECT_EQ(line.substr(13), texts[i]);
    }
    // The callback hears the messages written to a file, and only this object's.
    EXPECT_EQ(callback_texts, (std::vector<std::string>{"one", "three"}));
}

TEST(Loggable, ObjectsWithoutFileUseTheProcessWideOne)
{
    const TempFile file("mixins_static.log");
    const std::string& path = file.path;
    Loggable::set_static_log_file_name(path.c_str());
    Loggable own(true), shared(true);
    const TempFile own_file("mixins_own.log");
    const std::string& own_path = own_file.path;
    own.set_log_file_name(own_path.c_str());
    ::testing::internal::CaptureStdout();
    shared.info("to the process file");
    own.info("to the own file");
    ::testing::internal::GetCapturedStdout();
    // Null clears the process-wide name, which reads back as an empty string; otherwise later
    // loggers without a file of their own would write to this one.
    Loggable::set_static_log_file_name(nullptr);

    std::vector<std::string> lines = read_lines(path);
    // Three separator lines and one message: the text logged by the object with its own file must
    // not appear here too.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[3].find("to the process file"), std::string::npos);
    ASSERT_EQ(read_lines(own_path).size(), 4u);
    EXPECT_EQ(Loggable::get_static_log_file_name(), "");
}

TEST(Loggable, NoFileNoCallbackAndUnknownCode)
{
    callback_texts.clear();
    Loggable loud(true, &record_callback);
    ::testing::internal::CaptureStdout();
    loud.info("console only");
    try {
        // The code is rejected before anything is printed, as the captured output below holds only
        // the first message.
        loud.log_message('X', "text");
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "Unknown error code: 'X'");
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "console only\n");
    EXPECT_TRUE(callback_texts.empty());
}

// Runs the action with standard output on a fresh pseudo terminal and returns what it wrote.
std::string terminal_output(const std::function<void()>& action)
{
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    // The returned text differs from the expected output, so a missing terminal shows up as a
    // failed comparison.
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
        return "no terminal";
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw); // no end-of-line translation
    tcsetattr(slave, TCSANOW, &raw);

    // Text still buffered from before must leave through the old descriptor, or it would end up in
    // the terminal's output.
    std::fflush(stdout);
    int saved = dup(fileno(stdout));
    dup2(slave, fileno(stdout));
    action();
    // The action's text may still sit in the stdio buffer and has to be flushed before the
    // descriptor is switched back.
    std::fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    close(slave);

    std::string out;
    char chunk[256];
    // Without this the read could wait forever once the output is drained. Reading starts only
    // after the action has ended, so its output has to fit in the terminal's buffer.
    fcntl(master, F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = read(master, chunk, sizeof(chunk))) > 0;)
        out.append(chunk, std::size_t(n));
    close(master);
    return out;
}

TEST(Loggable, TerminalGetsColourResetAfterTheText)
{
    Loggable loud(true);
    std::string out = terminal_output([&] {
        loud.info("i");
        loud.warn("w");
        loud.log_message('E', "e");
        Loggable::Static::info("s");
    });
    // The codes are 32 (green) for information, 33 (yellow) for warnings and 31 (red) for errors.
    // The reset comes before the end of line, so no colour runs into the next line.
    EXPECT_EQ(out, "\033[32mi\033[0m\n\033[33mw\033[0m\n\033[31me\033[0m\n\033[32ms\033[0m\n");
}

TEST(Loggable, LongMessageIsCut)
{
    Loggable loud(true);
    std::string long_text(5000, 'y');
    ::testing::internal::CaptureStdout();
    loud.info("%s", long_text.c_str());
    std::string out = ::testing::internal::GetCapturedStdout();
    // The end of line is added after the cut and does not count towards the limit.
    EXPECT_EQ(out, std::string(Loggable::max_message_length, 'y') + "\n");
}

TEST(Loggable, CopiesKeepSettings)
{
    Loggable original(true, &record_callback);
    // Nothing is logged in this test, so the name is only stored and compared.
    original.set_log_file_name("x.log");
    Loggable copy(original);
    EXPECT_TRUE(copy.get_verbose_output());
    EXPECT_EQ(copy.get_verbose_callback(), &record_callback);
    EXPECT_EQ(copy.get_log_file_name(), "x.log");
}

TEST(TimeMeasurable, NamesAndPeriods)
{
    EXPECT_EQ(TimeMeasurable().name(), "unnamed");
    EXPECT_EQ(TimeMeasurable("assembly").name(), "assembly");

    TimeMeasurable watch;
    EXPECT_EQ(watch.last(), 0);
    EXPECT_EQ(watch.accumulated(), 0);

    const double pause = 0.02;
    // The first period starts at construction, so this pause already belongs to it.
    std::this_thread::sleep_for(std::chrono::duration<double>(pause));
    watch.tick();
    double first = watch.last();
    EXPECT_GE(first, pause);
    // The sum starts at zero, so the first period is added without rounding and exact equality
    // holds.
    EXPECT_EQ(watch.accumulated(), first);

    std::this_thread::sleep_for(std::chrono::duration<double>(pause));
    watch.tick();
    EXPECT_GE(watch.last(), pause);
    EXPECT_DOUBLE_EQ(watch.accumulated(), first + watch.last());
}

TEST(TimeMeasurable, SkippingTickDropsThePause)
{
    TimeMeasurable watch("solver");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    watch.tick(/* skip = */ true);
    EXPECT_EQ(watch.last(), 0);
    EXPECT_EQ(watch.accumulated(), 0);

    // The next period starts at the skip, not before it.
    watch.tick();
    EXPECT_LT(watch.last(), 0.02);

    // Makes sure that the sum is above zero, so that the reset below has something to clear.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    watch.tick();
    EXPECT_GT(watch.accumulated(), 0);
    watch.reset();
    EXPECT_EQ(watch.last(), 0);
    EXPECT_EQ(watch.accumulated(), 0);
}

// Keeps the inherited getClassName(), so the message from check() shows the default name, which
// includes the namespace.
class Widget : public StateQueryable
{
public:
    explicit Widget(bool ok) : ok(ok) {}
    bool isOkay() const override { return ok; }

private:
    bool ok;
};

// Is never okay and overrides the name, which shows that check() asks the virtual method for it.
class NamedWidget : public Widget
{
public:
    NamedWidget() : Widget(false) {}
    std::string getClassName() const override { return "Named"; }
};

TEST(StateQueryable, CheckThrowsWithClassName)
{
    EXPECT_NO_THROW(Widget(true).check());
    try {
        Widget(false).check();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "The instance of (anonymous namespace)::Widget is not OK.");
    }
    try {
        NamedWidget().check();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "The instance of Named is not OK.");
    }
}

// Overrides none of the event methods, so the test sees the defaults, which all return true.
class Observer : public OutputAttachable
{
public:
    Parameter<int> iteration;
};

TEST(SmallMixins, DefaultsAndSetters)
{
    Observer observer;
    EXPECT_TRUE(observer.on_solve_start());
    EXPECT_TRUE(observer.on_step_start());
    EXPECT_TRUE(observer.on_first_step_done());
    EXPECT_TRUE(observer.on_step_done());
    EXPECT_TRUE(observer.on_solve_end());
    // Reading a parameter before it is set throws instead of returning an arbitrary value.
    EXPECT_THROW(OutputAttachable::get_parameter_value(observer.iteration), Exception);
    int iteration = 3;
    // The parameter keeps the address and not the value: changing the variable from 3 to 4
    // afterwards changes what is read. The variable therefore has to outlive its use through the
    // parameter.
    OutputAttachable::set_parameter_value(observer.iteration, &iteration);
    iteration = 4;
    EXPECT_EQ(OutputAttachable::get_parameter_value(observer.iteration), 4);

    // Derives from the mixin to read the stored time and step through its members.
    struct Timed : SettableComputationTime {
        double t() const { return time; }
        double dt() const { return time_step; }
    } timed;
    EXPECT_EQ(timed.t(), 0);
    timed.set_time(1.5);
    timed.set_time_step(0.1);
    EXPECT_EQ(timed.t(), 1.5);
    EXPECT_EQ(timed.dt(), 0.1);

    IntegrableWithGlobalOrder integrable;
    EXPECT_FALSE(integrable.is_global_integration_order_set());
    integrable.set_global_integration_order(7);
    EXPECT_TRUE(integrable.is_global_integration_order_set());
    EXPECT_EQ(integrable.get_global_integration_order(), 7);
}

} // namespace
