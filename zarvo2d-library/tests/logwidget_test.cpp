// The log widget: what each kind of message looks like, the filters, the block limit, when
// entries are shown and the memory label.

#include "gui/logwidget.h"
#include "util/log.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Drives a LogWidget through a Log object and checks the result in the text document of the
// widget's plain text view. A test first calls makeWidget, which stores the view that lastLine,
// shows and colourOf read, so none of these may run before it. It then prints through the shared
// log and waits with shows, because entries may appear only when the event loop turns. Colours and
// block counts are read after that wait. Settings go to a temporary folder, and a signal-only stub
// plays the memory monitor.
class MemoryMonitorStub : public QObject
{
    Q_OBJECT
signals:
    void refreshMemory(int memoryMiB);
};

class LogWidgetTest : public ::testing::Test
{
protected:
    // Must run before a widget or QSettings object is made, so that the switches triggered here
    // stay out of the user's own settings. Each test gets a new fixture and so an empty store.
    void SetUp() override
    {
        ASSERT_TRUE(store.isValid());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, store.path());
    }

    // The view is a child of the returned widget: the pointer dangles once that widget is
    // destroyed, and the next call replaces it.
    std::unique_ptr<LogWidget> makeWidget(const QObject* monitor = nullptr)
    {
        auto widget = std::make_unique<LogWidget>(&log, monitor);
        view = widget->findChild<QPlainTextEdit*>();
        return widget;
    }

    // The text must match exactly, including any "&"; otherwise the result is null, and the
    // callers dereference it directly.
    QAction* action(LogWidget& widget, const QString& text)
    {
        for (QAction* a : widget.findChildren<QAction*>())
            if (a->text() == text)
                return a;
        return nullptr;
    }

    QString lastLine() const { return view->document()->lastBlock().text(); }

    // Entries are shown when the event loop turns: waits until the last line is the text.
    ::testing::AssertionResult shows(const QString& line) const
    {
        // The condition is tested before waiting, so a line already there returns at once;
        // otherwise events are processed until it holds or the default timeout ends.
        if (QTest::qWaitFor([&] { return lastLine() == line; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the last line is " << lastLine().toStdString();
    }

    // The foreground colour of the text where the fragment holding the text starts.
    QColor colourOf(const QString& text) const
    {
        // A fragment is a run of characters with one format, so the text must lie within a single
        // run of the last block. Without a match the invalid colour returned equals none of the
        // expected ones.
        for (QTextBlock::iterator it = view->document()->lastBlock().begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat().foreground().color();
        return QColor();
    }

    QTemporaryDir store;
    // Outlives the widgets, which are locals of the test bodies.
    Log log;
    QPlainTextEdit* view = nullptr;
};

struct Kind {
    const char* name;
    void (Log::*print)(const QString&, const QString&);
    const char* colour;
};

TEST_F(LogWidgetTest, EachKindHasItsColourAndDebugIsFiltered)
{
    auto widget = makeWidget();
    for (const Kind& kind :
         {Kind{"message", &Log::printMessage, "black"}, Kind{"error", &Log::printError, "red"},
          Kind{"warning", &Log::printWarning, "blue"}}) {
        (log.*kind.print)("Solver", QString("a %1").arg(kind.name));
        // Wait for each kind before printing the next, since colourOf looks at the last block
        // only.
        ASSERT_TRUE(shows(QString("Solver: a %1").arg(kind.name)));
        EXPECT_EQ(colourOf(QString("a %1").arg(kind.name)), QColor(kind.colour)) << kind.name;
    }

    log.printHeading("Solving problem");
    ASSERT_TRUE(shows("Start: Solving problem"));
    EXPECT_EQ(colourOf("Solving problem"), QColor("green"));

    const int blocks = view->document()->blockCount();
    // The debug entry goes first: once the later message is visible, an unfiltered debug entry
    // would be there too and the count would have grown by two instead of one.
    log.printDebug("Solver", "hidden detail");
    log.printMessage("Solver", "after the detail");
    ASSERT_TRUE(shows("Solver: after the detail"));
    EXPECT_EQ(view->document()->blockCount(), blocks + 1);
    EXPECT_FALSE(view->toPlainText().contains("hidden detail"));

    action(*widget, "Show debug")->trigger();
    EXPECT_TRUE(QSettings().value("LogWidget/ShowDebug").toBool());
    log.printDebug("Solver", "shown detail");
    ASSERT_TRUE(shows("Solver: shown detail"));
    EXPECT_EQ(colourOf("shown detail"), QColor("gray"));
}

TEST_F(LogWidgetTest, MessageIsTextWhileModuleIsMarkup)
{
    auto widget = makeWidget();
    // Tags in the module name are interpreted and vanish from the plain text, while those in the
    // message must survive literally, as must the ampersand.
    log.printMessage("<i>Mesh</i>", "a <b>bold</b> & plain claim");
    EXPECT_TRUE(shows("Mesh: a <b>bold</b> & plain claim"));
}

TEST_F(LogWidgetTest, TimestampWhenAskedAndRememberedAcrossWidgets)
{
    {
        // The inner scope destroys the first widget, so the second can know the choice only from
        // the stored settings.
        auto widget = makeWidget();
        log.printMessage("Problem", "no stamp");
        EXPECT_TRUE(shows("Problem: no stamp"));
        action(*widget, "Show timestamp")->trigger();
    }
    auto widget = makeWidget();
    EXPECT_TRUE(action(*widget, "Show timestamp")->isChecked());
    log.printMessage("Problem", "stamped");
    EXPECT_TRUE(QTest::qWaitFor([&] { return lastLine().endsWith("stamped"); }));
    // The time cannot be predicted, so only its shape is checked, as in "09:05:07.123: Problem:
    // stamped".
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d: Problem: stamped$")
                    .match(lastLine())
                    .hasMatch())
        << lastLine().toStdString();
}

TEST_F(LogWidgetTest, KeepsTheLastFiveHundredEntries)
{
    auto widget = makeWidget();
    for (int i = 1; i <= 600; i++)
        log.printMessage("Solver", QString("entry %1").arg(i));
    ASSERT_TRUE(shows("Solver: entry 600"));
    EXPECT_EQ(view->document()->blockCount(), 500);
    // 600 entries less the 500 kept drops entries 1 to 100, which leaves 101 as the first.
    EXPECT_EQ(view->document()->firstBlock().text(), QString("Solver: entry 101"));
    EXPECT_EQ(lastLine(), QString("Solver: entry 600"));

    action(*widget, "Clear")->trigger();
    EXPECT_TRUE(view->toPlainText().isEmpty());

    // Entries not yet shown go with the clearing too.
    log.printMessage("Solver", "cleared before shown");
    action(*widget, "Clear")->trigger();
    log.printMessage("Solver", "after the clearing");
    ASSERT_TRUE(shows("Solver: after the clearing"));
    // A surviving pending entry would make this two.
    EXPECT_EQ(view->document()->blockCount(), 1);
}

TEST_F(LogWidgetTest, EntriesOfOneTurnAreShownTogetherAndABusyThreadStillSeesThem)
{
    auto widget = makeWidget();
    int changes = 0;
    QObject::connect(view->document(), &QTextDocument::contentsChange,
                     [&changes](int, int, int) { changes++; });
    // A time step's entry each, written while the event loop does not turn.
    for (int step = 1; step <= 50; step++)
        log.printMessage("Solver", QString("time step %1").arg(step));
    ASSERT_TRUE(shows("Solver: time step 50"));
    EXPECT_EQ(view->document()->blockCount(), 50);
    EXPECT_EQ(view->document()->firstBlock().text(), QString("Solver: time step 1"));
    // Shown a few times at most (at once when the view was last shown longer ago, then with the
    // event loop), not once per entry.
    EXPECT_LE(changes, 3);

    // The thread is busy longer than an entry waits: the next entry shows without the event loop.
    QElapsedTimer busy;
    busy.start();
    // Sleeps without processing events, so nothing but the next print call can update the view.
    while (busy.elapsed() < 150)
        QThread::msleep(10);
    log.printMessage("Solver", "after a long step");
    // Read directly, not through shows, which would turn the event loop and let a delayed entry
    // pass.
    EXPECT_EQ(lastLine(), QString("Solver: after a long step"));
}

TEST_F(LogWidgetTest, MemoryLabelFollowsTheMonitorOnlyWhileShown)
{
    MemoryMonitorStub monitor;
    auto widget = makeWidget(&monitor);
    auto* label = widget->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(widget->isMemoryLabelVisible());
    EXPECT_EQ(label->text(), QString(57, ' '));

    widget->setMemoryLabelVisible(true);
    EXPECT_TRUE(widget->isMemoryLabelVisible());
    // Emitter and label live in the same thread, so the text is updated before emit returns and no
    // wait is needed.
    emit monitor.refreshMemory(42);
    EXPECT_EQ(label->text(), QString("Physical memory: 42 MB"));

    widget->setMemoryLabelVisible(false);
    EXPECT_FALSE(widget->isMemoryLabelVisible());
    emit monitor.refreshMemory(99);
    // Still the 42 from before: the 99 sent while the label was hidden must not reach it.
    EXPECT_EQ(label->text(), QString("Physical memory: 42 MB"));
}

TEST_F(LogWidgetTest, WelcomeMessageNamesTheVersion)
{
    // Application-wide state, so it must be set before the message is composed and it remains set
    // after this test.
    QCoreApplication::setApplicationVersion("3.1.0.20261217");
    auto widget = makeWidget();
    widget->welcomeMessage();
    ASSERT_TRUE(shows("Zarvo2D: version: 3.1.0.20261217"));
    EXPECT_EQ(colourOf("version"), QColor("green"));
}

} // namespace

#include "logwidget_test.moc"

int main(int argc, char** argv)
{
    // Widgets need the application object first; it also takes Qt's own options out of argv before
    // GoogleTest parses the rest.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
