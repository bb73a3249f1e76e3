#pragma once

#include <QPlainTextEdit>
#include <QTextBlock>

/// A plain-text editor that highlights the bracket just before the cursor together with its
/// partner. The brackets come from the TextBlockData that the editor's syntax highlighter sets on
/// each block; a cursor handler calls matchParentheses() for the pair it wants matched.
class PlainTextEditParenthesis : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit PlainTextEditParenthesis(QWidget* parent = nullptr);

protected slots:
    /// Replaces the extra selections by the highlight of the bracket just before the cursor and of
    /// its partner; an unmatched bracket gets no highlight.
    void matchParentheses(char left = '(', char right = ')');

protected:
    /// Searches forward, from the record @p index of @p block on, for the partner of an opening
    /// bracket with @p count brackets still open; highlights it when found.
    bool matchLeftParenthesis(char left, char right, QTextBlock block, int index, int count);
    /// Searches backward, from the record @p index of @p block down, for the partner of a closing
    /// bracket with @p count brackets still closed; highlights it when found.
    bool matchRightParenthesis(char left, char right, QTextBlock block, int index, int count);
    /// Adds a highlight of the one character at the document position @p pos.
    void createParenthesisSelection(int pos);
};
