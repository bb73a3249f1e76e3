// Colours, block states and parenthesis records of the Python highlighter.

#include "engine_environment.h"
#include "gui/textblockdata.h"
#include "pythonhighlighter.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace
{

// The highlighter's format at a position of a line; the empty format where no rule coloured it.
QTextCharFormat formatAt(const QTextBlock& block, int position)
{
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
        if (position >= range.start && position < range.start + range.length)
            return range.format;
    return QTextCharFormat();
}

// The foreground colour at a position, or an invalid colour when the text keeps its default.
QColor colourAt(const QTextBlock& block, int position)
{
    const QTextCharFormat format = formatAt(block, position);
    return format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                            : QColor();
}

struct Highlighted {
    explicit Highlighted(const QString& text) : highlighter(&document)
    {
        // As in an editor: a document with a layout reports its changes to the highlighter.
        document.documentLayout();
        document.setPlainText(text);
    }
    QTextBlock line(int number) const { return document.findBlockByNumber(number); }

    QTextDocument document;
    PythonHighlighter highlighter;
};

struct ColourCase {
    const char* line;
    // The first character of `probe` in `line` (from `from` on) must have `colour`.
    const char* probe;
    QColor colour;
    int from = 0;
};

void PrintTo(const ColourCase& c, std::ostream* os)
{
    *os << c.line << " @ " << c.probe;
}

class HighlighterColours : public ::testing::TestWithParam<ColourCase>
{
};

TEST_P(HighlighterColours, ColourOfTheProbe)
{
    const ColourCase& c = GetParam();
    Highlighted h(c.line);
    const int position = QString(c.line).indexOf(c.probe, c.from);
    ASSERT_GE(position, 0);
    EXPECT_EQ(colourAt(h.line(0), position), c.colour);
}

const QColor plain;

INSTANTIATE_TEST_SUITE_P(
    Rules, HighlighterColours,
    ::testing::Values(
        // Keywords regardless of letter case; "with" and "as" are not keywords.
        ColourCase{"Def f: RETURN with as x", "Def", QColor(Qt::darkBlue)},
        ColourCase{"Def f: RETURN with as x", "RETURN", QColor(Qt::darkBlue)},
        ColourCase{"Def f: RETURN with as x", "with", plain},
        ColourCase{"Def f: RETURN with as x", "as", plain}, ColourCase{"ifx = 1", "ifx", plain},
        // Qt classes, calls, operators and numbers.
        ColourCase{"w = QWidget(size) + 0x1Fl - 2.5e-3", "QWidget", QColor(Qt::darkMagenta)},
        ColourCase{"w = QWidget(size) + 0x1Fl - 2.5e-3", "size", plain},
        ColourCase{"w = QWidget(size) + 0x1Fl - 2.5e-3", "+", QColor(Qt::black)},
        ColourCase{"w = QWidget(size) + 0x1Fl - 2.5e-3", "0x1Fl", QColor(Qt::blue)},
        ColourCase{"w = QWidget(size) + 0x1Fl - 2.5e-3", "e-3", QColor(Qt::blue)},
        ColourCase{"total = compute(3)", "compute", QColor(Qt::darkMagenta)},
        // Strings with escapes; the comment rule comes last and knows nothing of strings.
        ColourCase{"s = \"a\\\"b\" + 1", "b", QColor(Qt::darkGreen)},
        ColourCase{"s = \"a\\\"b\" + 1", "+", QColor(Qt::black)},
        ColourCase{"s = 'in if' # note", "if", QColor(Qt::darkGreen)},
        ColourCase{"s = 'a#b' + 1", "a", QColor(Qt::darkGreen)},
        ColourCase{"s = 'a#b' + 1", "#", QColor(Qt::red)},
        ColourCase{"s = 'a#b' + 1", "1", QColor(Qt::red)},
        // A triple-quoted string that closes on its line: only the string is red.
        ColourCase{"d = \"\"\"x + 1\"\"\" + 2", "x", QColor(Qt::red)},
        ColourCase{"d = \"\"\"x + 1\"\"\" + 2", "\"", QColor(Qt::red), 10},
        ColourCase{"d = \"\"\"x + 1\"\"\" + 2", "+", QColor(Qt::black), 13},
        ColourCase{"d = \"\"\"x + 1\"\"\" + 2", "2", QColor(Qt::blue)},
        // Three apostrophes are not a multi-line string.
        ColourCase{"d = '''x''' + 2", "x", QColor(Qt::darkGreen)}));

TEST(PythonHighlighter, KeywordsAndQtClassesAreBold)
{
    Highlighted h("if QObject: pass");
    EXPECT_EQ(formatAt(h.line(0), 0).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatAt(h.line(0), 3).fontWeight(), QFont::Bold);
}

TEST(PythonHighlighter, TripleQuotedStringOverSeveralLines)
{
    Highlighted h("x = 1; s = \"\"\"first\nmiddle 1 + if\nmiddle 'two'\nend\"\"\" + 2\ny = 3");

    const QTextBlock first = h.line(0);
    EXPECT_EQ(colourAt(first, 4), QColor(Qt::blue));
    for (int i = 11; i < first.text().length(); ++i)
        EXPECT_EQ(colourAt(first, i), QColor(Qt::red)) << i;
    EXPECT_EQ(first.userState(), 1);

    for (int number : {1, 2}) {
        const QTextBlock middle = h.line(number);
        for (int i = 0; i < middle.text().length(); ++i)
            EXPECT_EQ(colourAt(middle, i), QColor(Qt::red)) << number << ":" << i;
        EXPECT_EQ(middle.userState(), 1);
    }

    const QTextBlock last = h.line(3);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(colourAt(last, i), QColor(Qt::red)) << i;
    EXPECT_EQ(colourAt(last, 7), QColor(Qt::black));
    EXPECT_EQ(colourAt(last, 9), QColor(Qt::blue));
    EXPECT_EQ(last.userState(), 0);
    EXPECT_EQ(h.line(4).userState(), 0);
    EXPECT_EQ(colourAt(h.line(4), 4), QColor(Qt::blue));

    // Closing the string earlier recolours the following lines.
    QTextCursor cursor(h.line(1));
    cursor.insertText("\"\"\" ");
    EXPECT_EQ(h.line(1).userState(), 0);
    EXPECT_EQ(colourAt(h.line(1), 11), QColor(Qt::blue));
    EXPECT_EQ(colourAt(h.line(1), 13), QColor(Qt::black));
    EXPECT_EQ(h.line(2).userState(), 0);
    EXPECT_EQ(colourAt(h.line(2), 8), QColor(Qt::darkGreen));
    // ...where the old closing quotes now open a string that never closes.
    EXPECT_EQ(h.line(3).userState(), 1);
}

TEST(PythonHighlighter, ParenthesesAreRecordedByPosition)
{
    Highlighted h("f(a, g(b) x\nnone here\n)(");

    auto records = [&](int number) {
        std::vector<std::pair<char, int>> list;
        auto* data = dynamic_cast<TextBlockData*>(h.line(number).userData());
        if (data)
            for (const ParenthesisInfo* info : data->parentheses())
                list.emplace_back(info->character, info->position);
        return list;
    };
    using Records = std::vector<std::pair<char, int>>;
    EXPECT_EQ(records(0), (Records{{'(', 1}, {'(', 6}, {')', 8}}));
    EXPECT_EQ(records(1), Records{});
    EXPECT_EQ(records(2), (Records{{')', 0}, {'(', 1}}));

    // Editing a line replaces its records.
    QTextCursor cursor(h.line(1));
    cursor.insertText("(");
    EXPECT_EQ(records(1), (Records{{'(', 0}}));
}

} // namespace
