// The scripting console: running lines, output and errors, the shared history, the protected
// text above the prompt, completion, images, and the two dock widgets.

#include "engine_environment.h"
#include "pythonscriptingconsole.h"
#include "pythonscriptingconsoleview.h"
#include "pythonscriptinghistoryview.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTreeWidget>

namespace
{

// Needs a current engine, as the pointer is not checked. Python variables set through it outlive a
// single test, which is why the tests use distinctive variable names where the value matters.
PythonEngine& engine()
{
    return *currentPythonEngine();
}

// A console that exposes what the tests look at.
class Console : public PythonScriptingConsole
{
public:
    Console() : PythonScriptingConsole(currentPythonEngine()) {}
    using PythonScriptingConsole::commandPromptPosition;
    using PythonScriptingConsole::insertFromMimeData;

    QString lastLine() const { return document()->lastBlock().text(); }
    QString commandLine() const { return lastLine().mid(promptLength()); }
    // Turns the prompt's end from a document position into a column of the last block, 4 for ">>>
    // ". This holds as long as the prompt stands in the last block, which commandLine() relies on
    // as well.
    int promptLength() const
    {
        return commandPromptPosition() - document()->lastBlock().position();
    }

    // Real key events pass through the console's own key handling, so its protection of the output
    // applies; inserting with a text cursor would bypass it.
    void type(const QString& text) { QTest::keyClicks(this, text); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(this, key, modifiers);
    }

    // The colour of the first character of the first occurrence of text in the document.
    QColor colourOf(const QString& text) const
    {
        const QTextCursor found = document()->find(text);
        if (found.isNull())
            return QColor();
        QTextCursor at(document());
        // A cursor's charFormat() describes the character before it, so the cursor has to stand
        // one past the start of the match to read the format of its first character.
        at.setPosition(found.selectionStart() + 1);
        return at.charFormat().foreground().color();
    }
};

class ScriptingConsole : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both settings are removed before the console is created, so a test starts with an empty
        // history and the default error output. One test below turns the stack trace off and
        // leaves it off; this line and the next undo that.
        QSettings().remove("PythonScriptingConsole/History");
        QSettings().remove("PythonEditorWidget/PrintStacktrace");
        console = std::make_unique<Console>();
    }

    // A pointer, so that SetUp can clean the settings before construction and a test can destroy
    // the console early.
    std::unique_ptr<Console> console;
};

TEST_F(ScriptingConsole, StartsWithTheVersionAndAPrompt)
{
    // The text depends on the platform the interpreter was built for, so this expectation holds on
    // Linux.
    EXPECT_TRUE(console->toPlainText().contains(" on linux"))
        << console->toPlainText().toStdString();
    EXPECT_EQ(console->lastLine(), ">>> ");
    EXPECT_EQ(console->promptLength(), 4);
    EXPECT_EQ(console->textCursor().position(), console->commandPromptPosition());
}

TEST_F(ScriptingConsole, ReturnRunsTheLineAndShowsItsOutput)
{
    // The spy records from its creation on, so it has to exist before Return is pressed.
    QSignalSpy added(console.get(), &PythonScriptingConsole::historyChanged);
    console->type("6*7");
    console->press(Qt::Key_Return);

    // The typed line "6*7" contains no 42, so the match cannot be the echoed input.
    EXPECT_EQ(console->colourOf("42"), QColor(Qt::darkGreen));
    EXPECT_EQ(PythonScriptingConsole::history(), QStringList{"6*7"});
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.at(0).at(0).toString(), "6*7");
    EXPECT_EQ(console->lastLine(), ">>> ");

    // An empty line runs nothing and adds nothing.
    const int blocks = console->document()->blockCount();
    console->press(Qt::Key_Enter);
    EXPECT_EQ(PythonScriptingConsole::history().size(), 1);
    EXPECT_EQ(added.count(), 1);
    // The one additional block is the new prompt's line.
    EXPECT_EQ(console->document()->blockCount(), blocks + 1);
    EXPECT_EQ(console->lastLine(), ">>> ");
}

TEST_F(ScriptingConsole, OnlyOneTrailingSpaceIsRemoved)
{
    // With false as second argument the line is run, with true it is merely stored. Two trailing
    // spaces go in here and one is left in the history.
    console->executeLine("console_text = 'ab'  ", false);
    EXPECT_EQ(PythonScriptingConsole::history(), QStringList{"console_text = 'ab' "});
    double value = 0;
    // The comparison is evaluated in the same interpreter, which proves that the line ran and set
    // the variable; Python's True arrives as 1.0.
    ASSERT_TRUE(engine().runExpression("console_text == 'ab'", &value));
    EXPECT_EQ(value, 1.0);
}

TEST_F(ScriptingConsole, CompoundLineRunsAndItsHeadAloneIsAnError)
{
    // "value 20" comes from 10 * 2 in the last pass. It does not occur in the typed line, so
    // finding it proves that the loop printed.
    console->executeLine("for i in range(3): print('value %d' % (10 * i))", false);
    EXPECT_TRUE(console->toPlainText().contains("value 20"));
    EXPECT_FALSE(console->toPlainText().contains("Stacktrace"));

    // The head of a loop does not open a continuation prompt: it is run as it stands, and Python's
    // syntax error is shown.
    console->executeLine("for i in range(3):", false);
    const QString text = console->toPlainText();
    EXPECT_TRUE(text.contains("expected an indented block")) << text.toStdString();
    EXPECT_EQ(console->colourOf("expected an indented block"), QColor(Qt::red));
    EXPECT_TRUE(text.contains("Stacktrace:"));
    EXPECT_EQ(console->lastLine(), ">>> ");

    // Without the stack trace only the message is shown; the console keeps working.
    QSettings().setValue("PythonEditorWidget/PrintStacktrace", false);
    // The earlier error's "Stacktrace:" has to leave the document, or the check for its absence
    // below would find the old text. A new prompt is then appended for the next line.
    console->clear();
    console->appendCommandPrompt();
    console->executeLine("undefined_name_in_console", false);
    EXPECT_TRUE(console->toPlainText().contains("NameError"));
    EXPECT_FALSE(console->toPlainText().contains("Stacktrace"));
    console->executeLine("print('still here')", false);
    EXPECT_TRUE(console->toPlainText().contains("still here"));
}

TEST_F(ScriptingConsole, StoreOnlyCollectsUnderTheContinuationPrompt)
{
    console->executeLine("x = 1", true);
    // The continuation prompt is one character longer than the normal one, so code that needs the
    // start of the command must ask for its position and not assume 4.
    EXPECT_EQ(console->lastLine(), "...> ");
    EXPECT_EQ(console->promptLength(), 5);
    EXPECT_EQ(PythonScriptingConsole::history(), QStringList{"x = 1"});
}

TEST_F(ScriptingConsole, HistoryMovesWithUpAndDown)
{
    console->executeLine("a1 = 1", false);
    console->executeLine("a2 = 2", false);

    // Browsing starts behind the newest entry. With two entries the place goes from 2 to 1 and 0,
    // stays at 0 on the third Up, then returns over 1 to 2, where the line is empty.
    console->press(Qt::Key_Up);
    EXPECT_EQ(console->commandLine(), "a2 = 2");
    console->press(Qt::Key_Up);
    EXPECT_EQ(console->commandLine(), "a1 = 1");
    console->press(Qt::Key_Up); // the oldest stays
    EXPECT_EQ(console->commandLine(), "a1 = 1");
    console->press(Qt::Key_Down);
    EXPECT_EQ(console->commandLine(), "a2 = 2");
    console->press(Qt::Key_Down); // past the newest: empty
    EXPECT_EQ(console->commandLine(), "");
    // Text is typed while the place is already behind the newest entry, to show that another Down
    // does not wipe it.
    console->type("typed");
    console->press(Qt::Key_Down); // and nothing more
    EXPECT_EQ(console->commandLine(), "typed");
}

TEST_F(ScriptingConsole, HistoryKeepsTheNewestFiftyAcrossConsoles)
{
    // Sixty stored lines against a limit of fifty: "h = 0" to "h = 9" drop out, so the oldest left
    // is "h = 10". Storing without running is enough to fill the history.
    for (int i = 0; i < 60; ++i)
        console->executeLine(QString("h = %1").arg(i), true);
    // The first console is gone before the second is built, so the entries must survive outside of
    // a console object.
    console.reset();

    Console again;
    const QStringList history = PythonScriptingConsole::history();
    ASSERT_EQ(history.size(), 50);
    EXPECT_EQ(history.first(), "h = 10");
    EXPECT_EQ(history.last(), "h = 59");
    again.press(Qt::Key_Up);
    EXPECT_EQ(again.commandLine(), "h = 59");
}

TEST_F(ScriptingConsole, TextAboveThePromptIsProtected)
{
    // The whole document is compared, version text and prompt included, so a change anywhere above
    // the command line shows up.
    const QString before = console->toPlainText();
    const int start = console->commandPromptPosition();

    // Backspace and Left right after the prompt change nothing.
    console->press(Qt::Key_Backspace);
    console->press(Qt::Key_Left);
    EXPECT_EQ(console->toPlainText(), before);
    EXPECT_EQ(console->textCursor().position(), start);

    // A letter typed in the output goes to the command line.
    QTextCursor cursor = console->textCursor();
    // Position 2 lies inside the version text at the top. The cursor is a copy, so moving it has
    // no effect on the console until setTextCursor().
    cursor.setPosition(2);
    console->setTextCursor(cursor);
    console->type("q");
    EXPECT_EQ(console->commandLine(), "q");
    EXPECT_EQ(console->toPlainText(), before + "q");

    // A selection of output text is neither deleted nor overwritten.
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    console->setTextCursor(cursor);
    console->press(Qt::Key_Backspace);
    // With output selected the letter is dropped altogether, unlike the "q" above, which was typed
    // without a selection and moved to the command line.
    console->type("z");
    console->press(Qt::Key_Delete);
    // Cutting through the method does not pass the key handling, so it needs protection of its
    // own.
    console->cut();
    EXPECT_EQ(console->toPlainText(), before + "q");

    // A selection reaching into the command line collapses to its start.
    cursor.setPosition(2);
    // The selection now runs from the version text over the prompt and the "q". Backspace deletes
    // none of it, not even the part in the command line; it drops the selection and puts the
    // cursor behind the prompt.
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    console->setTextCursor(cursor);
    console->press(Qt::Key_Backspace);
    EXPECT_EQ(console->toPlainText(), before + "q");
    EXPECT_FALSE(console->textCursor().hasSelection());
    EXPECT_EQ(console->textCursor().position(), start);

    // Within the command line editing is normal; Home goes to its start.
    console->press(Qt::Key_End);
    // The line goes from "q" to "qrs", and Backspace leaves "qr".
    console->type("rs");
    console->press(Qt::Key_Backspace);
    EXPECT_EQ(console->commandLine(), "qr");
    // Shift+Home has to stop behind the prompt; going to column 0 would select ">>> " too and let
    // Delete reach it.
    console->press(Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(console->textCursor().selectedText(), "qr");
    console->press(Qt::Key_Delete);
    EXPECT_EQ(console->commandLine(), "");
}

TEST_F(ScriptingConsole, PastedTextArrivesPlain)
{
    // The data offers both a rich and a plain form, so the test shows which one the console takes.
    QMimeData data;
    data.setHtml("<b>bold</b> <span style=\"color: #ff0000;\">red</span>");
    data.setText("bold red");
    console->insertFromMimeData(&data);
    EXPECT_EQ(console->commandLine(), "bold red");
    const QTextCharFormat format = console->document()->find("bold").charFormat();
    EXPECT_NE(format.fontWeight(), QFont::Bold);
}

TEST_F(ScriptingConsole, TabCompletesTheWordAfterTheLastSeparator)
{
    // A single match is inserted at once, in place of the word after the last dot.
    console->type("print(sys.getrecursionl");
    console->press(Qt::Key_Tab);
    EXPECT_EQ(console->commandLine(), "print(sys.getrecursionlimit");

    // Several matches open the list instead and leave the line alone.
    ASSERT_TRUE(engine().runScript("completion_target_value = 3\ncompletion_target_other = 4"));
    console->clearCommandLine();
    // Two variables share this prefix. The line is cleared before, since typing would otherwise
    // continue the previous command.
    console->type("x = completion_target_");
    console->press(Qt::Key_Tab);
    EXPECT_EQ(console->commandLine(), "x = completion_target_");

    // A single global variable is one match, though both the interpreter and the variable list
    // offer it.
    ASSERT_TRUE(engine().runScript("single_completion_target = 5"));
    console->clearCommandLine();
    console->type("y = single_completion_tar");
    console->press(Qt::Key_Tab);
    EXPECT_EQ(console->commandLine(), "y = single_completion_target");

    // Entries carry their scope and kind; inserting one keeps only the name.
    console->clearCommandLine();
    console->type("comp");
    // The typed "comp" is replaced, not kept in front of the inserted name.
    console->insertCompletion("completion_target_value (global, variable)");
    EXPECT_EQ(console->commandLine(), "completion_target_value");
}

// The console shows exactly what Python prints: the separators and ends of print, white space
// alone included.
TEST_F(ScriptingConsole, ShowsExactlyWhatPythonPrints)
{
    console->executeLine("print('T =', 322.5)", false);
    // The first print gives "a  b|" without a line break, the second " c" and the line break,
    // together "a  b| c". Trimming the pieces, or skipping one that is just a space, would break
    // this.
    console->executeLine("print('a', 'b', sep='  ', end='|'); print(' ', 'c', sep='')", false);
    const QString text = console->toPlainText();
    EXPECT_TRUE(text.contains("T = 322.5\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("a  b| c\n")) << text.toStdString();
}

// Return runs the line as typed while the completion list shows, unless the user has moved into
// the list: then it takes the entry. The next line is never glued onto the last.
TEST_F(ScriptingConsole, ReturnRunsTheLineUnlessTheUserMovedIntoTheList)
{
    // The popup and the keyboard focus need a window that is really on screen, so the test waits
    // until it is exposed.
    console->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(console.get()));
    console->setFocus();
    console->type("import sys");
    console->press(Qt::Key_Return);
    console->type("completion_version = sys.version");
    QWidget* list = nullptr;
    // No Tab is pressed: the list opens by itself after typing, possibly with a delay, so the test
    // polls for it. The lambda stores the popup and doubles as the condition.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (list = QApplication::activePopupWidget()); }));
    // The keyboard goes to the list while it shows.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(console->commandLine(), "");
    EXPECT_EQ(PythonScriptingConsole::history().last(), "completion_version = sys.version");
    double same = 0.0;
    // Equality shows that the line ran as typed; an entry such as sys.version_info in its place
    // would give a different value.
    ASSERT_TRUE(engine().runExpression("completion_version == sys.version", &same));
    EXPECT_EQ(same, 1.0);

    console->type("completion_info = sys.versio");
    ASSERT_TRUE(QTest::qWaitFor([&] { return (list = QApplication::activePopupWidget()); }));
    // Down is what moves the user into the list and changes the meaning of the Return that
    // follows.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    // Both sys.version and sys.version_info fit the typed text, so just the common beginning is
    // checked.
    EXPECT_TRUE(console->commandLine().startsWith("completion_info = sys.version"))
        << console->commandLine().toStdString();
    // An unchanged last entry shows that this Return inserted the completion and did not run the
    // line.
    EXPECT_EQ(PythonScriptingConsole::history().last(), "completion_version = sys.version");
}

struct ImageCase {
    int width;
    int height;
    double expectedWidth;
    double expectedHeight; // 0: no height set
};

class ConsoleImage : public ::testing::TestWithParam<ImageCase>
{
};

// Visits the fragments of the document in order and lets later images overwrite earlier ones.
// Without an image the result is a default format with an empty name, which the test for missing
// files relies on.
QTextImageFormat lastImage(const QTextDocument* document)
{
    QTextImageFormat image;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                image = it.fragment().charFormat().toImageFormat();
    return image;
}

TEST_P(ConsoleImage, SizeFollowsTheGivenWidthAndHeight)
{
    const ImageCase& c = GetParam();
    QTemporaryDir folder;
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    ASSERT_TRUE(picture.save(folder.filePath("picture.png")));

    Console console;
    // The folder given here is the current path against which the relative name below is resolved.
    console.connectStdOut(folder.path());
    // Relative to the current path.
    console.stdImage("picture.png", c.width, c.height);
    console.disconnectStdOut();

    const QTextImageFormat image = lastImage(console.document());
    ASSERT_TRUE(image.name().endsWith("picture.png"));
    EXPECT_EQ(image.width(), c.expectedWidth);
    // An expected 0 means that the property must be absent. Comparing height() with 0 would not
    // tell this apart, as an absent height also reads as 0.
    if (c.expectedHeight > 0)
        EXPECT_EQ(image.height(), c.expectedHeight);
    else
        EXPECT_FALSE(image.hasProperty(QTextFormat::ImageHeight));
}

// The picture is 400 by 300. Width 200 with height 0 keeps the proportions: 200 * 300 / 400 = 150.
// Two positive sizes are taken as they are, and a height of -1 leaves the height unset. Width 0
// means the picture's own width; a height of 80 given with it is ignored.
INSTANTIATE_TEST_SUITE_P(Sizes, ConsoleImage,
                         ::testing::Values(ImageCase{200, 0, 200, 150}, ImageCase{200, 50, 200, 50},
                                           ImageCase{200, -1, 200, 0}, ImageCase{0, 0, 400, 300},
                                           ImageCase{0, 80, 400, 0}));

TEST_F(ScriptingConsole, MissingOrUnreadableImages)
{
    console->stdImage("/no/such/picture.png", 100, 0);
    EXPECT_TRUE(lastImage(console->document()).name().isEmpty());

    QTemporaryDir folder;
    QFile broken(folder.filePath("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    // Closing writes out the buffered bytes, so the console finds the complete file.
    broken.close();
    console->stdImage(broken.fileName(), 100, 0);
    const QTextImageFormat image = lastImage(console->document());
    ASSERT_FALSE(image.name().isEmpty());
    // An existing file that cannot be decoded still gets its image entry with the requested width,
    // but there is no picture size from which to derive a height. A missing file inserts nothing.
    EXPECT_EQ(image.width(), 100);
    EXPECT_FALSE(image.hasProperty(QTextFormat::ImageHeight));
}

TEST_F(ScriptingConsole, ScriptOutputArrivesOnlyWhileConnected)
{
    console->connectStdOut();
    ASSERT_TRUE(engine().runScript("print('connected line')"));
    console->disconnectStdOut();
    ASSERT_TRUE(engine().runScript("print('after disconnecting')"));
    EXPECT_TRUE(console->toPlainText().contains("connected line"));
    EXPECT_FALSE(console->toPlainText().contains("after disconnecting"));

    // Messages keep their line breaks and their markup characters.
    console->consoleMessage("a < b\nnext & last", Qt::blue);
    EXPECT_TRUE(console->toPlainText().contains("a < b"));
    EXPECT_TRUE(console->toPlainText().contains("next & last"));
    // "next" stands on the second line of the message, so the colour must reach past the line
    // break.
    EXPECT_EQ(console->colourOf("next"), QColor(Qt::blue));
}

TEST_F(ScriptingConsole, ViewsHoldTheConsoleAndItsHistory)
{
    PythonScriptingConsoleView view(currentPythonEngine());
    EXPECT_EQ(view.objectName(), "ConsoleView");
    EXPECT_EQ(view.widget(), view.console());
    EXPECT_EQ(view.focusProxy(), view.console());

    view.console()->executeLine("history_one = 1", false);
    // Created after the first line has run, so the view must fill itself from the existing
    // history; the second line then tests that it follows new entries.
    PythonScriptingHistoryView history(view.console());
    EXPECT_EQ(history.objectName(), "ConsoleHistoryView");
    ASSERT_EQ(history.tree()->topLevelItemCount(), 1);

    view.console()->executeLine("history_two = 2", false);
    ASSERT_EQ(history.tree()->topLevelItemCount(), 2);
    EXPECT_EQ(history.tree()->topLevelItem(1)->text(0), "history_two = 2");

    // A double click runs the entry again.
    ASSERT_TRUE(engine().runScript("history_one = 5"));
    // The variable was just set to 5, so reading 1 below can only come from running "history_one =
    // 1" again. Emitting the signal stands in for the mouse.
    emit history.tree()->itemDoubleClicked(history.tree()->topLevelItem(0), 0);
    double value = 0;
    ASSERT_TRUE(engine().runExpression("history_one", &value));
    EXPECT_EQ(value, 1.0);
    // The repeated line is appended although the same text is already in the list: 2 + 1 = 3.
    EXPECT_EQ(history.tree()->topLevelItemCount(), 3);
}

} // namespace
