// The script editor: its margin, keys, indentation, comments, goto line and completion.

#include "editor_test_support.h"
#include "engine_environment.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>

namespace
{

// Gives a test its own editor on the shared engine. Text and cursor therefore start fresh, while
// Python variables set by a script stay for later tests.
class ScriptEditorTest : public ::testing::Test
{
protected:
    ScriptEditor editor{currentPythonEngine()};

    // The unit of the expected margin widths, measured with the editor's own font so that the
    // tests do not depend on a certain font size.
    int nineWidth() const { return editor.fontMetrics().horizontalAdvance(QLatin1Char('9')); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&editor, key, modifiers);
    }
    // The background of the current-line highlight (the last extra selection).
    QColor lineColour() const
    {
        // Other extra selections may come before the line highlight, so the order matters here.
        // Without a selection the colour is invalid and matches neither of the expected ones.
        const QList<QTextEdit::ExtraSelection> selections = editor.extraSelections();
        return selections.isEmpty() ? QColor() : selections.last().format.background().color();
    }
};

// ------------------------------------------------------------------------------------------------
// Margin

struct MarginCase {
    int lines;
    bool visible;
    bool profiled;
    int maxTime;
    int maxCall;
    int digits; // -1: no margin at all
};

// Takes WithParamInterface, not TestWithParam, because the fixture already derives from
// ::testing::Test and a second such base would make it ambiguous.
class MarginWidth : public ScriptEditorTest, public ::testing::WithParamInterface<MarginCase>
{
};

TEST_P(MarginWidth, DigitsOfLinesTimesAndCounts)
{
    const MarginCase& c = GetParam();
    QStringList lines;
    for (int i = 0; i < c.lines; ++i)
        lines << "x = 1";
    editor.setPlainText(lines.join("\n"));
    editor.setLineNumbersVisible(c.visible);
    editor.setProfiled(c.profiled);
    editor.setProfilerMaxAccumulatedTime(c.maxTime);
    editor.setProfilerMaxAccumulatedCall(c.maxCall);

    // The width is a number of digits times the width of a 9, plus 15 pixels. With 120 lines, time
    // 1234 and count 56 that is 3 + 4 + 2 = 9 digits. A hidden margin is 0 wide, without the 15.
    const int expected = c.digits < 0 ? 0 : c.digits * nineWidth() + 15;
    EXPECT_EQ(editor.lineNumberAreaWidth(), expected);
    editor.updateLineNumberAreaWidth();
    // Compares the space really reserved to the left of the text with the computed width; the two
    // could drift apart if the viewport margin were not updated.
    EXPECT_EQ(editor.viewport()->x() - editor.contentsRect().x(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarginWidth,
    ::testing::Values(MarginCase{0, true, false, 0, 0, 1},        // empty text: line 1
                      MarginCase{9, true, false, 0, 0, 1},        //
                      MarginCase{120, true, false, 1234, 56, 3},  // figures only when profiled
                      MarginCase{120, true, true, 1234, 56, 9},   // 3 + 4 + 2
                      MarginCase{120, true, true, 0, 0, 5},       // "0" takes a digit each
                      MarginCase{120, false, true, 1234, 56, -1}) // hidden: nothing
);

TEST_F(ScriptEditorTest, MarginToolTipShowsTheMessageOfAMarkedLine)
{
    editor.setPlainText("a = 1\nb = undefined\nc = 3\n");
    editor.setErrorMarks({{2, "undefined name 'undefined'"}});
    editor.resize(400, 300);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));

    auto* margin = editor.findChild<ScriptEditorLineNumberArea*>();
    ASSERT_NE(margin, nullptr);
    // The layout has a usable height once the editor is shown. The lines are short and alike, so
    // the first one's height serves for the others.
    const int lineHeight = int(editor.document()->firstBlock().layout()->boundingRect().height());

    const auto hover = [&](int line) {
        QToolTip::hideText();
        const QPoint at(2, lineHeight * (line - 1) + lineHeight / 2);
        // The event is sent straight to the margin, so the test does not depend on where the real
        // mouse pointer is.
        QMouseEvent move(QEvent::MouseMove, at, margin->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(margin, &move);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // The unmarked line comes first, before this test has made a tool tip appear.
    EXPECT_EQ(hover(1), "");
    EXPECT_EQ(hover(2), "undefined name 'undefined'");
    editor.hide();
}

// ------------------------------------------------------------------------------------------------
// Keys

struct KeyCase {
    // Becomes part of the test's name, so it has to be unique within the table and made of
    // letters, digits or underscores.
    const char* name;
    const char* before; // "|" cursor, "[...]" selection
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* after; // "|" cursor
};

class Keys : public ScriptEditorTest, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(Keys, EditAsFourSpaceIndentation)
{
    const KeyCase& c = GetParam();
    setMarkedText(editor, c.before);
    press(c.key, c.modifiers);
    // The marked form holds both text and cursor, so a right text with a misplaced cursor fails
    // too.
    EXPECT_EQ(markedText(editor).toStdString(), std::string(c.after));
}

// Return adds a level when the line has a colon anywhere, even inside a dict, but not when the
// line starts at column zero. Backspace takes four spaces if four stand before the cursor,
// otherwise one character. Shift+Tab without a selection moves the cursor four places back and
// leaves the text alone: from 8 to 4 in "ab    cd", and not at all from 2. With a selection, Tab
// and Shift+Tab change the lines, and six spaces become four.
INSTANTIATE_TEST_SUITE_P(
    Cases, Keys,
    ::testing::Values(
        KeyCase{"ReturnAfterColon", "    if x:|", Qt::Key_Return, {}, "    if x:\n        |"},
        KeyCase{"ReturnColonInTheMiddle",
                "    d = {'a': 1}|",
                Qt::Key_Return,
                {},
                "    d = {'a': 1}\n        |"},
        KeyCase{"ReturnKeepsIndentation", "    x = 1|", Qt::Key_Return, {}, "    x = 1\n    |"},
        KeyCase{"ReturnAtColumnZeroAfterColon", "if x:|", Qt::Key_Return, {}, "if x:\n|"},
        KeyCase{"ReturnMidLine", "    ab|cd", Qt::Key_Return, {}, "    ab\n    |cd"},
        KeyCase{"BackspaceAfterFourSpaces", "x\n        |y", Qt::Key_Backspace, {}, "x\n    |y"},
        KeyCase{"BackspaceAfterThreeSpaces", "   |y", Qt::Key_Backspace, {}, "  |y"},
        KeyCase{"TabInsertsFourSpaces", "a|b", Qt::Key_Tab, {}, "a    |b"},
        KeyCase{"ShiftTabMovesBackOnly", "ab    cd|", Qt::Key_Backtab, Qt::ShiftModifier,
                "ab  |  cd"},
        KeyCase{"ShiftTabNearTheStartStays", "ab|c", Qt::Key_Backtab, Qt::ShiftModifier, "ab|c"},
        KeyCase{"TabIndentsTheSelectedLines", "[a\nb]", Qt::Key_Tab, {}, "    a\n    b|"},
        KeyCase{"ShiftTabUnindentsTheSelectedLines", "[    a\n      b]", Qt::Key_Backtab,
                Qt::ShiftModifier, "a\n    b|"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(ScriptEditorTest, ReturnWithIndentationIsOneUndoStep)
{
    setMarkedText(editor, "    if x:|");
    press(Qt::Key_Return);
    // A single undo has to take back the line break and the eight spaces together.
    editor.undo();
    EXPECT_EQ(markedText(editor), "    if x:|");
}

// ------------------------------------------------------------------------------------------------
// Indentation and comments

struct LinesCase {
    const char* name;
    const char* before;
    // true adds a level, false removes one.
    bool indent;
    const char* after;
};

class Unindent : public ScriptEditorTest, public ::testing::WithParamInterface<LinesCase>
{
};

TEST_P(Unindent, LinesMoveToThePreviousMultipleOfFour)
{
    const LinesCase& c = GetParam();
    setMarkedText(editor, c.before);
    editor.indentAndUnindentSelection(c.indent);
    // Just the text is compared here, so these cases say nothing about where the cursor ends up.
    EXPECT_EQ(editor.toPlainText().toStdString(), std::string(c.after));
}

// Unindenting goes back to the previous multiple of four: six spaces become four, two become none.
// A tab counts as reaching the next multiple, so in space, tab, two spaces the text stands at
// column 6, and dropping the two spaces gives 4. Indenting adds four spaces behind the existing
// white space, so tab and two spaces become tab and six spaces. Without a selection just the
// cursor's line changes.
INSTANTIATE_TEST_SUITE_P(
    Cases, Unindent,
    ::testing::Values(LinesCase{"SixSpaces", "      |x", false, "    x"},
                      LinesCase{"FourSpaces", "    |x", false, "x"},
                      LinesCase{"TwoSpaces", "  |x", false, "x"},
                      LinesCase{"OneTab", "\t|x", false, "x"},
                      LinesCase{"TwoTabs", "\t\t|x", false, "\tx"},
                      LinesCase{"SpaceAndTab", " \t  |x", false, " \tx"},
                      LinesCase{"NoWhitespace", "|x  y", false, "x  y"},
                      LinesCase{"IndentAfterWhitespace", "\t  |x", true, "\t      x"},
                      LinesCase{"IndentEmptyLine", "|", true, "    "},
                      LinesCase{"IndentCursorAtColumnZero", "a\n|b\nc", true, "a\n    b\nc"},
                      // A selection ending at the start of line 6 leaves line 6 out.
                      LinesCase{"SelectionEndingAtALineStart", "1\n2\nl[ine3\n4\n5\n]6", true,
                                "1\n2\n    line3\n    4\n    5\n6"}),
    [](const ::testing::TestParamInfo<LinesCase>& info) { return std::string(info.param.name); });

TEST_F(ScriptEditorTest, IndentOfManyLinesIsOneUndoStepAndSelectsTheLines)
{
    setMarkedText(editor, "a\n[b\nc]\nd");
    editor.indentSelection();
    EXPECT_EQ(editor.toPlainText(), "a\n    b\n    c\nd");
    // Qt separates the lines of a selection with the paragraph separator, not with "\n". The
    // selection includes the new spaces, so indenting again would act on the same lines.
    EXPECT_EQ(editor.textCursor().selectedText(),
              QString("    b") + QChar(QChar::ParagraphSeparator) + "    c");
    editor.undo();
    EXPECT_EQ(editor.toPlainText(), "a\nb\nc\nd");
}

TEST_F(ScriptEditorTest, CommentToggleTreatsEachLineOnItsOwn)
{
    struct Case {
        const char* before;
        const char* after;
    };
    // A "#" counts as a comment mark at column zero alone. So "#a" loses it while its neighbour
    // "b" gains one, and the indented "# indented" gets a second mark in front.
    for (const Case& c :
         {Case{"[#a\nb]", "a\n#b"}, Case{"[    # indented]", "#    # indented"}, Case{"|x", "#x"},
          // Here a selection ending at the start of a line includes that line.
          Case{"1\n2\nl[ine3\n4\n5\n]6", "1\n2\n#line3\n#4\n#5\n#6"}}) {
        setMarkedText(editor, c.before);
        editor.commentAndUncommentSelection();
        EXPECT_EQ(editor.toPlainText().toStdString(), std::string(c.after)) << c.before;
    }

    setMarkedText(editor, "[a\nb]");
    editor.commentAndUncommentSelection();
    // Both lines come back with one undo, so the toggle has to be a single edit.
    editor.undo();
    EXPECT_EQ(editor.toPlainText(), "a\nb");
}

TEST_F(ScriptEditorTest, ReplaceTabsWithSpacesStartsANewHistory)
{
    editor.setPlainText("\tx\t= 1");
    // Typing first leaves something to undo; without it the last check would pass even if the
    // replacement kept the history.
    QTest::keyClicks(&editor, "y");
    editor.replaceTabsWithSpaces();
    // A tab becomes four spaces wherever it stands, and is not filled up to the next tab stop:
    // after "y" there are four spaces, not three.
    EXPECT_EQ(editor.toPlainText(), "y    x    = 1");
    EXPECT_FALSE(editor.document()->isUndoAvailable());
}

// ------------------------------------------------------------------------------------------------
// Goto line

TEST_F(ScriptEditorTest, GotoLineMovesAndColoursTheLine)
{
    PromptsScope prompts;
    editor.setPlainText("a\nb\nc\nd");
    const QColor normal = QColor(Qt::yellow).lighter(180);
    const QColor error = QColor(Qt::red).lighter(180);

    // Lines are counted from 1 here and blocks from 0, hence 3 and 2.
    editor.gotoLine(3);
    EXPECT_EQ(editor.textCursor().blockNumber(), 2);
    EXPECT_EQ(lineColour(), normal);

    editor.gotoLine(2, true);
    EXPECT_EQ(editor.textCursor().blockNumber(), 1);
    EXPECT_EQ(lineColour(), error);
    // The error colour lasts until the cursor moves.
    press(Qt::Key_Right);
    EXPECT_EQ(lineColour(), normal);

    // The text has four lines, so 5 and -2 are both out of range and ignored. Position 3 is where
    // Right left the cursor, one behind the "b" at 2.
    editor.gotoLine(5);
    editor.gotoLine(-2);
    EXPECT_EQ(editor.textCursor().position(), 3);

    // Unlike -2, zero is not ignored: it goes to the start of the text.
    editor.gotoLine(0);
    EXPECT_EQ(editor.textCursor().position(), 0);

    // -1 asks; a cancelled question changes nothing.
    prompts->lines = {4};
    editor.gotoLine();
    EXPECT_EQ(editor.textCursor().blockNumber(), 3);
    // The one prepared answer is used up by the call before, so this question counts as cancelled,
    // yet it is recorded as asked.
    editor.gotoLine();
    EXPECT_EQ(editor.textCursor().blockNumber(), 3);
    EXPECT_EQ(prompts->asked, (QStringList{"line of 4", "line of 4"}));
}

TEST_F(ScriptEditorTest, ReadOnlyEditorShowsNoCurrentLine)
{
    editor.setPlainText("f(x)");
    editor.setReadOnly(true);
    editor.highlightCurrentLine();
    // Other selections may legitimately exist in a read-only editor, so the loop rejects just the
    // full-width one that marks the current line. An absent property reads as false.
    for (const QTextEdit::ExtraSelection& selection : editor.extraSelections())
        EXPECT_FALSE(selection.format.property(QTextFormat::FullWidthSelection).toBool());
}

// ------------------------------------------------------------------------------------------------
// Completion

TEST_F(ScriptEditorTest, CompletionInsertsTheNameOnly)
{
    struct Case {
        const char* before;
        const char* completion;
        const char* after;
    };
    // The whole word around the cursor is replaced, including the "lue" behind it, and the
    // description after the name is dropped. An entry without a description, such as "os", goes in
    // unchanged.
    for (const Case& c : {Case{"x = pri|", "print (function)", "x = print|"},
                          Case{"x = va|lue", "value_total (global, variable)", "x = value_total|"},
                          Case{"import o|", "os", "import os|"}}) {
        setMarkedText(editor, c.before);
        editor.insertCompletion(c.completion);
        EXPECT_EQ(markedText(editor).toStdString(), std::string(c.after)) << c.completion;
    }
}

TEST_F(ScriptEditorTest, ControlSpaceOpensTheListAndTabGoesToIt)
{
    // Running the script defines the name in the interpreter, so that the completion has it to
    // offer.
    ASSERT_TRUE(currentPythonEngine()->runScript("completion_target_value = 1\n"));
    editor.resize(400, 300);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    setMarkedText(editor, "completion_target_va|");

    press(Qt::Key_Space, Qt::ControlModifier);
    QAbstractItemView* popup = nullptr;
    // The list is a window of its own, not a child reached through the editor, so it is searched
    // among the visible top-level widgets.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->isVisible())
            popup = view;
    ASSERT_NE(popup, nullptr) << "no completion list";
    const QStringList entries = [&] {
        QStringList list;
        for (int row = 0; row < popup->model()->rowCount(); ++row)
            list << popup->model()->index(row, 0).data().toString();
        return list;
    }();
    // Entries may carry scope and kind after the name, so the test looks for the name inside the
    // joined text and not for an equal entry.
    EXPECT_TRUE(entries.join("|").contains("completion_target_value"))
        << entries.join("|").toStdString();

    // Tab is the list's: the text keeps its length.
    const QString before = editor.toPlainText();
    // Sent directly to the editor although the list is open, to test the editor's own handling of
    // the key. Without the list, Tab would insert four spaces, as in TabInsertsFourSpaces.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(&editor, &tab);
    EXPECT_EQ(editor.toPlainText(), before);
    popup->hide();
    editor.hide();
}

} // namespace
