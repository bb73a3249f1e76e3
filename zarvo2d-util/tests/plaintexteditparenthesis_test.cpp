/*
 * Checks which brackets the editor highlights for a cursor position, and how the bracket records
 * of a line are kept. BracketHighlighter attaches a TextBlockData to each line it processes;
 * Editor then moves the cursor, runs matchParentheses and reads the result back from
 * extraSelections. Tests for lines without records leave the highlighter out and, where needed,
 * set the data by hand. Record positions count from the start of their line, expected highlights
 * from the start of the document.
 */
#include "gui/plaintexteditparenthesis.h"
#include "gui/textblockdata.h"
#include "gui_test_main.h"

#include <QSyntaxHighlighter>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace
{
// Records the brackets of every line, the way the script editor's highlighter does.
class BracketHighlighter : public QSyntaxHighlighter
{
public:
    explicit BracketHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

protected:
    void highlightBlock(const QString& text) override
    {
        auto* data = new TextBlockData();
        // '[' is recorded but ']' is not. In "([)" this puts a record of another kind between the
        // round brackets, which matching has to skip.
        for (int i = 0; i < text.size(); ++i)
            if (text[i] == '(' || text[i] == ')' || text[i] == '[')
                data->insert(new ParenthesisInfo{text[i].toLatin1(), i});
        // The block takes ownership of the data and deletes what it held before, so nothing is
        // freed here.
        setCurrentBlockUserData(data);
    }
};

class Editor : public PlainTextEditParenthesis
{
public:
    // The document positions of the highlights, in the order they were added.
    QList<int> highlightsWithCursorAt(int position)
    {
        QTextCursor cursor = textCursor();
        cursor.setPosition(position);
        // textCursor() returned a copy, so the move reaches the editor only through this call.
        setTextCursor(cursor);
        matchParentheses();

        QList<int> positions;
        for (const QTextEdit::ExtraSelection& selection : extraSelections()) {
            // EXPECT rather than ASSERT, because the fatal form can only be used in functions
            // returning void.
            EXPECT_EQ(selection.cursor.selectedText().size(), 1);
            EXPECT_EQ(selection.format.background().color(), QColor(Qt::red));
            EXPECT_EQ(selection.format.fontWeight(), QFont::Bold);
            positions.append(selection.cursor.selectionStart());
        }
        return positions;
    }
};

struct BracketCase {
    const char* name;
    const char* text;
    // Counts the gaps between characters: in "f(a(b)c)" 8 is the end of the text, and the bracket
    // before it is at 7.
    int cursor;
    QList<int> highlights; // partner first, then the bracket before the cursor
};

void PrintTo(const BracketCase& c, std::ostream* os)
{
    *os << c.name;
}

class BracketMatching : public ::testing::TestWithParam<BracketCase>
{
};
} // namespace

TEST_P(BracketMatching, HighlightsBracketBeforeCursorAndPartner)
{
    const BracketCase& c = GetParam();
    Editor editor;
    // Attached before the text is set, so that setPlainText triggers the highlighting directly.
    // For text already present, Qt puts the first pass off to the event loop, which this test does
    // not run.
    const BracketHighlighter highlighter(editor.document());
    editor.setPlainText(c.text);
    EXPECT_EQ(editor.highlightsWithCursorAt(c.cursor), c.highlights);
}

// A line break takes one position: in "a(b)(\n)" the brackets at 4 and 6 have the break at 5
// between them. In "f(a(b)c)" the pair at 3 and 5 closes itself, which leaves 1 as the partner of
// 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, BracketMatching,
    ::testing::Values(
        //                        "f(a(b)c)"
        BracketCase{"ClosingAtEnd", "f(a(b)c)", 8, {1, 7}},
        BracketCase{"OpeningAfterF", "f(a(b)c)", 2, {7, 1}},
        BracketCase{"InnerClosing", "f(a(b)c)", 6, {3, 5}},
        BracketCase{"InnerOpening", "f(a(b)c)", 4, {5, 3}},
        BracketCase{"UnmatchedOpening", "f(a(b)c", 2, {}},
        BracketCase{"UnmatchedClosing", "a)b", 2, {}},
        BracketCase{"BracketNotBeforeCursor", "f(a(b)c)", 3, {}},
        BracketCase{"CursorAtLineStart", "(x)", 0, {}},
        // "a(b)(" then ")": the partner is the last bracket of the earlier line.
        BracketCase{"ClosingOnNextLine", "a(b)(\n)", 7, {4, 6}},
        BracketCase{"OpeningFindsNextLine", "a(b)(\n)", 5, {6, 4}},
        // A line without brackets in between is passed over both ways.
        BracketCase{"AcrossEmptyLines", "(\n\nplain\n)", 10, {0, 9}},
        BracketCase{"AcrossEmptyLinesForward", "(\n\nplain\n)", 1, {9, 0}},
        // Other bracket kinds the highlighter records do not count.
        BracketCase{"OtherKindsIgnored", "([)", 3, {0, 2}}),
    [](const ::testing::TestParamInfo<BracketCase>& info) { return std::string(info.param.name); });

TEST(BracketMatching, EarlierHighlightsAreRemoved)
{
    Editor editor;
    const BracketHighlighter highlighter(editor.document());
    editor.setPlainText("(x) y");
    EXPECT_EQ(editor.highlightsWithCursorAt(3).size(), 2);
    // Position 5 is behind the "y", so the two highlights of the call before must be gone.
    EXPECT_TRUE(editor.highlightsWithCursorAt(5).isEmpty());
}

TEST(BracketMatching, BlockWithoutDataGivesNoHighlight)
{
    Editor editor;
    editor.setPlainText("f(a)");
    // The text has a matching pair, but without a highlighter no line has records, and matching
    // goes by the records.
    EXPECT_TRUE(editor.highlightsWithCursorAt(4).isEmpty());
}

TEST(BracketMatching, LinesWithoutBlockDataArePassedOver)
{
    Editor editor;
    editor.setPlainText("(\nplain\n)");
    const auto bracketAt = [&](int blockNumber, char character) {
        auto* data = new TextBlockData();
        data->insert(new ParenthesisInfo{character, 0});
        editor.document()->findBlockByNumber(blockNumber).setUserData(data);
    };
    bracketAt(0, '(');
    bracketAt(2, ')');

    // The closing bracket is at 8: one bracket, a break, five letters and another break come
    // before it.
    EXPECT_EQ(editor.highlightsWithCursorAt(9), QList<int>({0, 8}));
    EXPECT_EQ(editor.highlightsWithCursorAt(1), QList<int>({8, 0}));
}

TEST(TextBlockData, KeepsRecordsOrderedByPosition)
{
    TextBlockData data;
    data.insert(new ParenthesisInfo{')', 5});
    data.insert(new ParenthesisInfo{'(', 1});
    data.insert(new ParenthesisInfo{')', 9});
    data.insert(new ParenthesisInfo{'[', 5}); // goes before the record of the same position

    // The list holds pointers, so the contents are copied into pairs; comparing the pointers would
    // compare addresses.
    QList<QPair<char, int>> records;
    for (const ParenthesisInfo* info : data.parentheses())
        records.append({info->character, info->position});
    const QList<QPair<char, int>> expected = {{'(', 1}, {'[', 5}, {')', 5}, {')', 9}};
    EXPECT_EQ(records, expected);

    const TextBlockData copy(data);
    ASSERT_EQ(copy.parentheses().size(), 4);
    // Compares pointers: the copy must have records of its own with equal contents, not share
    // those of the original.
    EXPECT_NE(copy.parentheses().first(), data.parentheses().first());
    EXPECT_EQ(copy.parentheses().first()->position, 1);
}
