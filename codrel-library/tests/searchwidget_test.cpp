// The find-and-replace bar: forward search from the top or the cursor, literal text, case rules,
// replace all as one undo step, and hiding.

#include "editor_test_support.h"
#include "engine_environment.h"
#include "searchwidget.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace
{

// Fixture that puts a ScriptEditor and its SearchWidget into one window, built afresh for each
// test. A test sets the text and cursor through setMarkedText, where "|" stands for the cursor,
// opens the bar with showFind or showReplaceAll, and then calls find or replaceAll. Results are
// read back from the editor alone: its selection, text, cursor and focus. The window stays hidden
// until a test shows it, which the checks of visibility and focus depend on.
class SearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        editor = new ScriptEditor(currentPythonEngine(), &window);
        search = new SearchWidget(editor, &window);
        layout->addWidget(editor);
        layout->addWidget(search);
        window.resize(500, 400);
    }

    // Start of the selection and the selected text.
    std::pair<int, QString> selection() const
    {
        // Without a selection the start is just the cursor position, so a caller that must tell
        // "not found" checks hasSelection() first.
        const QTextCursor cursor = editor->textCursor();
        return {cursor.selectionStart(), cursor.selectedText()};
    }

    // Owns the editor, the bar and the layout as Qt children, so the raw pointers below are never
    // deleted by hand.
    QWidget window;
    ScriptEditor* editor;
    SearchWidget* search;
};

TEST_F(SearchTest, StartsHiddenWithTheReplaceRowHidden)
{
    // A child of a hidden window is never visible, so without this the first check would pass
    // whatever the bar's own state was.
    window.show();
    EXPECT_FALSE(search->isVisible());
    search->showFind("x");
    EXPECT_TRUE(search->isVisible());
    EXPECT_FALSE(search->replaceField()->isVisible());
    search->showReplaceAll("");
    EXPECT_TRUE(search->replaceField()->isVisible());
    EXPECT_EQ(search->searchField()->text(), "x") << "an empty text keeps the previous one";
}

TEST_F(SearchTest, FirstFindStartsAtTheTopAndFindsOnWithoutWrapping)
{
    window.show();
    // The cursor starts at the end of the text, so a first match at 0 shows that the search began
    // at the top and not at the cursor. The second match is at 10 because "Value = 1" and its line
    // break take positions 0 to 9.
    setMarkedText(*editor, "Value = 1\nvalue = 2\nend|");
    search->showFind("value");
    search->find();
    EXPECT_EQ(selection(), std::make_pair(0, QString("Value"))) << "case is ignored";
    search->find();
    EXPECT_EQ(selection(), std::make_pair(10, QString("value")));
    // At the last match the selection stays.
    search->find();
    EXPECT_EQ(selection(), std::make_pair(10, QString("value")));
}

TEST_F(SearchTest, TextIsLiteralAndNotAWholeWord)
{
    struct Case {
        const char* text;
        const char* search;
        int found; // -1: not found
    };
    // Read as a regular expression, "a.b" would already match "axb" at 0, "(z)" would match only
    // the z at 12, and "^a" would match at 0 instead of failing.
    for (const Case& c : {Case{"axb = a.b", "a.b", 6},        // no pattern
                          Case{"x = f(y) + (z)", "(z)", 11},  //
                          Case{"fmt = format(x)", "form", 6}, // inside a word
                          Case{"s = 'a\\\\d'", "\\\\d", 6},   //
                          Case{"abc", "^a", -1}}) {
        setMarkedText(*editor, QString(c.text) + "|");
        search->showFind(c.search);
        search->find();
        EXPECT_EQ(editor->textCursor().hasSelection() ? selection().first : -1, c.found)
            << c.search;
    }
}

TEST_F(SearchTest, EmptySearchMovesNothing)
{
    setMarkedText(*editor, "abc|def");
    search->showFind("");
    search->find();
    EXPECT_EQ(markedText(*editor), "abc|def");
    search->replaceAll();
    EXPECT_EQ(editor->toPlainText(), "abcdef");
}

TEST_F(SearchTest, OpeningForReplaceKeepsSearchingFromTheCursor)
{
    window.show();
    // The matches start at 0, 3, 6 and 9 and the cursor is at 7, inside the third. Searching on
    // from there gives 9, while a start at the top would give 0.
    setMarkedText(*editor, "ab ab a|b ab");
    search->showReplaceAll("ab");
    search->find();
    EXPECT_EQ(selection().first, 9);
}

TEST_F(SearchTest, ReplaceAllMatchesCaseAndIsOneUndoStep)
{
    window.show();
    // Unlike find, replaceAll respects case: "Name" and "NAME" stay, and the three lower-case
    // matches change, including the one inside "name_2".
    setMarkedText(*editor, "Name = name + name_2\n|NAME = name");
    search->showReplaceAll("name");
    search->replaceField()->setText("title");
    search->replaceAll();

    EXPECT_EQ(editor->toPlainText(), "Name = title + title_2\nNAME = title");
    EXPECT_FALSE(search->isVisible());
    // The cursor stays before "NAME" as the text around it changes.
    EXPECT_EQ(editor->textCursor().position(), editor->toPlainText().indexOf("NAME"));

    // A single undo has to bring back all three replacements, and a single redo has to apply them
    // again.
    editor->undo();
    EXPECT_EQ(editor->toPlainText(), "Name = name + name_2\nNAME = name");
    editor->redo();
    EXPECT_EQ(editor->toPlainText(), "Name = title + title_2\nNAME = title");
}

TEST_F(SearchTest, ReplaceAllTextCases)
{
    struct Case {
        const char* text;
        const char* search;
        const char* replacement;
        const char* result;
    };
    // Replaced text must not be searched again, or "a" to "aa" would never end; three letters
    // become exactly six. The last case shows that "\1" in the replacement is inserted as it
    // stands and not expanded to a captured group.
    for (const Case& c : {Case{"a.b axb a.b", "a.b", "c", "c axb c"},   // literal
                          Case{"xx = 1; x = 2", "x", "", " = 1;  = 2"}, // deletes
                          Case{"aaa", "a", "aa", "aaaaaa"},             // no re-matching
                          Case{"(1) (2)", "(1)", "\\1", "\\1 (2)"}}) {
        setMarkedText(*editor, c.text);
        search->showReplaceAll(c.search);
        search->replaceField()->setText(c.replacement);
        search->replaceAll();
        EXPECT_EQ(editor->toPlainText().toStdString(), std::string(c.result)) << c.search;
    }
}

TEST_F(SearchTest, EscapeInEitherFieldHidesTheBar)
{
    window.show();
    // Key focus exists only in an active window, so the hasFocus() check below would fail before
    // activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (QLineEdit* field : {search->searchField(), search->replaceField()}) {
        // Reopened on each pass, because Escape hid the bar in the previous one and a hidden field
        // cannot take the focus.
        search->showReplaceAll("x");
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_FALSE(search->isVisible());
        EXPECT_TRUE(editor->hasFocus());
    }
}

} // namespace
