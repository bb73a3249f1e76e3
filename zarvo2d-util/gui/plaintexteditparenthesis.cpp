/*
 * Marks a bracket and its partner by walking the bracket records stored with each text block, not
 * the text itself. matchParentheses() finds the record just before the cursor and starts a forward
 * or backward search from its neighbour. The search crosses block borders and keeps a nesting
 * count. Each hit is added to the editor's extra selections, which are emptied at the start of
 * every call.
 */
#include "gui/plaintexteditparenthesis.h"

#include "gui/textblockdata.h"

#include <QTextCursor>
#include <algorithm>

namespace
{
// The brackets of a block; a block without block data has none.
QVector<ParenthesisInfo*> bracketsOf(const QTextBlock& block)
{
    // The cast also gives null for user data of another type, which is then treated like a block
    // without brackets.
    const auto* data = dynamic_cast<const TextBlockData*>(block.userData());
    return data ? data->parentheses() : QVector<ParenthesisInfo*>();
}
} // namespace

PlainTextEditParenthesis::PlainTextEditParenthesis(QWidget* parent) : QPlainTextEdit(parent) {}

void PlainTextEditParenthesis::matchParentheses(char left, char right)
{
    // Cleared before any early return, so the old highlight disappears when the cursor leaves a
    // bracket.
    setExtraSelections({});

    const QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    const auto* data = dynamic_cast<const TextBlockData*>(block.userData());
    if (!data)
        return;

    const QVector<ParenthesisInfo*> brackets = data->parentheses();
    // Record positions count from the start of the block, so the cursor is converted to match. At
    // the start of a block this is 0, and the wanted position -1 fits no record.
    const int cursorInBlock = cursor.position() - block.position();
    for (int k = 0; k < brackets.size(); ++k) {
        const ParenthesisInfo* info = brackets[k];
        // Only the bracket just before the cursor starts a search.
        if (info->position != cursorInBlock - 1)
            continue;
        // The search starts past the bracket itself with count 0, so the first surplus closing
        // bracket is the partner. In "(a(b))" with the cursor at 1, the "(" at 2 raises the count
        // to 1, the ")" at 4 lowers it to 0 and the ")" at 5 matches.
        if (info->character == left && matchLeftParenthesis(left, right, block, k + 1, 0))
            createParenthesisSelection(block.position() + info->position);
        else if (info->character == right && matchRightParenthesis(left, right, block, k - 1, 0))
            createParenthesisSelection(block.position() + info->position);
    }
}

bool PlainTextEditParenthesis::matchLeftParenthesis(char left, char right, QTextBlock block,
                                                    int index, int count)
{
    // The start index holds for the first block only; later blocks are read from their first
    // record.
    for (; block.isValid(); block = block.next(), index = 0) {
        const QVector<ParenthesisInfo*> brackets = bracketsOf(block);
        for (int i = index; i < brackets.size(); ++i) {
            const ParenthesisInfo* info = brackets[i];
            if (info->character == left) {
                ++count;
            } else if (info->character == right) {
                if (count == 0) {
                    createParenthesisSelection(block.position() + info->position);
                    return true;
                }
                --count;
            }
        }
    }
    return false;
}

bool PlainTextEditParenthesis::matchRightParenthesis(char left, char right, QTextBlock block,
                                                     int index, int count)
{
    for (bool first = true; block.isValid(); block = block.previous(), first = false) {
        const QVector<ParenthesisInfo*> brackets = bracketsOf(block);
        // An index of -1, from a bracket that is first in its block, skips the inner loop and
        // moves on to the previous block.
        const int start = first ? std::min(index, brackets.size() - 1) : brackets.size() - 1;
        for (int i = start; i >= 0; --i) {
            const ParenthesisInfo* info = brackets[i];
            if (info->character == right) {
                ++count;
            } else if (info->character == left) {
                if (count == 0) {
                    createParenthesisSelection(block.position() + info->position);
                    return true;
                }
                --count;
            }
        }
    }
    return false;
}

void PlainTextEditParenthesis::createParenthesisSelection(int pos)
{
    QList<QTextEdit::ExtraSelection> selections = extraSelections();

    QTextEdit::ExtraSelection selection;
    QTextCharFormat format = selection.format;
    format.setBackground(Qt::red);
    format.setFontWeight(QFont::Bold);
    selection.format = format;

    // textCursor() returns a copy, so moving it leaves the user's cursor alone.
    QTextCursor cursor = textCursor();
    cursor.setPosition(pos);
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    selection.cursor = cursor;

    selections.append(selection);
    setExtraSelections(selections);
}
