/*
 * Implements a Python source editor with a painted margin, indentation and comment commands, and
 * completion. The margin is a child widget that forwards its paint and mouse events to the editor,
 * which computes everything from its own block geometry, error marks and profiler numbers. The
 * margin's width depends on the line count and the profiler maxima, so changes to these must lead
 * to updateLineNumberAreaWidth(). Keys pass through keyPressEvent(), which first leaves some to an
 * open completion popup, then edits the text, and last refreshes the completion list from the
 * changed text.
 */
#include "scripteditor.h"

#include "editorprompts.h"
#include "pythoncompleter.h"
#include "pythonengine.h"
#include "pythonhighlighter.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>
#include <QTextBlock>
#include <QToolTip>
#include <algorithm>

namespace
{

// Room the margin keeps beside its digits, in pixels.
constexpr int marginPadding = 15;

int decimalDigits(int number)
{
    return QString::number(number).length();
}

int leadingWhitespace(const QString& text)
{
    // Counts characters, not columns, so the result can serve as an offset into the block; a blank
    // line gives its full length.
    int count = 0;
    while (count < text.length() && text.at(count).isSpace())
        ++count;
    return count;
}

// Visual width of leading white space: a tab jumps to the next multiple of the indentation unit.
int visualWidth(const QString& whitespace)
{
    // With a unit of 4, two spaces and a tab give 2 - 2 + 4 = 4 columns, and one more space gives
    // 5.
    const int unit = scriptIndent.length();
    int column = 0;
    for (const QChar c : whitespace)
        column = (c == '\t') ? column - column % unit + unit : column + 1;
    return column;
}

} // namespace

// ------------------------------------------------------------------------------------------------

ScriptEditorLineNumberArea::ScriptEditorLineNumberArea(ScriptEditor* editor)
    : QWidget(editor), m_editor(editor)
{
    // Without tracking, move events arrive only while a button is held, and the error tooltips
    // would not show on hovering.
    setMouseTracking(true);
}

QSize ScriptEditorLineNumberArea::sizeHint() const
{
    // Only the width matters here; the height comes from the editor's resizeEvent().
    return QSize(m_editor->lineNumberAreaWidth(), 0);
}

void ScriptEditorLineNumberArea::mouseMoveEvent(QMouseEvent* event)
{
    m_editor->lineNumberAreaMouseMoveEvent(event);
}

void ScriptEditorLineNumberArea::paintEvent(QPaintEvent* event)
{
    m_editor->lineNumberAreaPaintEvent(event);
}

// ------------------------------------------------------------------------------------------------

ScriptEditor::ScriptEditor(PythonEngine* engine, QWidget* parent)
    : PlainTextEditParenthesis(parent), m_engine(engine),
      m_lineNumberArea(new ScriptEditorLineNumberArea(this))
{
    setFont(scriptFont());
    // Measured after setFont(), because the width of the indentation depends on the font.
    setTabStopDistance(fontMetrics().horizontalAdvance(scriptIndent));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(false);

    // Also records the brackets of every line for the bracket marks.
    new PythonHighlighter(document());

    connect(this, &QPlainTextEdit::blockCountChanged, this,
            &ScriptEditor::updateLineNumberAreaWidth);
    connect(this, &QPlainTextEdit::updateRequest, this, &ScriptEditor::updateLineNumberArea);
    // Each cursor move repaints the highlight in the normal color, which also ends an error
    // highlight set by gotoLine().
    connect(this, &QPlainTextEdit::cursorPositionChanged, this,
            [this] { highlightCurrentLine(false); });

    // The signals connected above have not fired yet, so the margin and the highlight need a first
    // call.
    updateLineNumberAreaWidth();
    highlightCurrentLine();

    m_completer = new PythonCompleter();
    // The completer needs the widget to place its popup and to receive the popup's key events.
    m_completer->setWidget(this);
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this,
            &ScriptEditor::insertCompletion);
}

ScriptEditor::~ScriptEditor()
{
    // The completer was created without being given a parent, so it is deleted here.
    delete m_completer;
}

// ------------------------------------------------------------------------------------------------
// Margin

int ScriptEditor::lineNumberAreaWidth() const
{
    if (!m_lineNumbersVisible)
        return 0;

    // For 120 lines, a largest time of 4500 and a largest count of 80, this is 3 + 4 + 2 = 9
    // digits; at 7 pixels a digit the margin is 63 + 15 = 78 pixels wide.
    int digits = decimalDigits(std::max(1, blockCount()));
    if (m_profiled)
        digits += decimalDigits(m_profilerMaxAccumulatedTime) +
                  decimalDigits(m_profilerMaxAccumulatedCall);
    return digits * fontMetrics().horizontalAdvance(QLatin1Char('9')) + marginPadding;
}

void ScriptEditor::setLineNumbersVisible(bool visible)
{
    m_lineNumbersVisible = visible;
    m_lineNumberArea->setVisible(visible);
    updateLineNumberAreaWidth();
}

void ScriptEditor::updateLineNumberAreaWidth()
{
    // A changed margin resizes the viewport, and that event reaches resizeEvent(), which fits the
    // line number area to the new width.
    setViewportMargins(lineNumberAreaWidth(), 0, 0, 0);
}

void ScriptEditor::updateLineNumberArea(const QRect& rect, int dy)
{
    // A vertical scroll moves the pixels already painted; otherwise only the strip beside the
    // changed text is repainted.
    if (dy != 0)
        m_lineNumberArea->scroll(0, dy);
    else
        m_lineNumberArea->update(0, rect.y(), m_lineNumberArea->width(), rect.height());

    // An update of the whole viewport can follow a change such as a new font, so the width is
    // computed again.
    if (rect.contains(viewport()->rect()))
        updateLineNumberAreaWidth();
}

void ScriptEditor::resizeEvent(QResizeEvent* event)
{
    PlainTextEditParenthesis::resizeEvent(event);

    const QRect contents = contentsRect();
    m_lineNumberArea->setGeometry(
        QRect(contents.left(), contents.top(), lineNumberAreaWidth(), contents.height()));
}

void ScriptEditor::lineNumberAreaPaintEvent(QPaintEvent* event)
{
    QPainter painter(m_lineNumberArea);
    painter.fillRect(event->rect(), Qt::lightGray);

    const int digitWidth = fontMetrics().horizontalAdvance(QLatin1Char('9'));
    const int fontHeight = fontMetrics().height();
    const int width = lineNumberAreaWidth();
    // The time is right-aligned at timeWidth and the count at timeWidth + countWidth + 3. With
    // 7-pixel digits and maxima of 4500 and 80, these edges are at 29 and 29 + 15 + 3 = 47, left
    // of the line numbers at the far right.
    const int timeWidth = decimalDigits(m_profilerMaxAccumulatedTime) * digitWidth + 1;
    const int countWidth = decimalDigits(m_profilerMaxAccumulatedCall) * digitWidth + 1;

    QTextBlock block = firstVisibleBlock();
    // The content offset turns document coordinates into viewport coordinates, which share their
    // top edge with the margin.
    int top = int(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + int(blockBoundingRect(block).height());

    // Blocks above the exposed area are stepped over without drawing, and the walk ends at the
    // first one below it.
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible() && bottom >= event->rect().top()) {
            // Block numbers start at 0, while the error marks and profiler tables are keyed by
            // lines starting at 1.
            const int line = block.blockNumber() + 1;
            if (m_errorMarks.contains(line))
                painter.fillRect(0, top, width, fontHeight, QColor(Qt::red).lighter(150));

            painter.setPen(Qt::black);
            painter.drawText(0, top, width, fontHeight, Qt::AlignRight, QString::number(line));

            // value() gives 0 for a line without an entry, so such lines show neither number.
            if (m_profiled && m_profilerAccumulatedTimes.value(line) > 0) {
                painter.setPen(Qt::darkBlue);
                painter.drawText(0, top, timeWidth, fontHeight, Qt::AlignRight,
                                 QString::number(m_profilerAccumulatedTimes.value(line)));
                painter.setPen(Qt::darkGreen);
                painter.drawText(0, top, timeWidth + countWidth + 3, fontHeight, Qt::AlignRight,
                                 QString::number(m_profilerAccumulatedLines.value(line)));
            }
        }

        block = block.next();
        // Blocks follow one another without gaps, so the next top is the last bottom and only the
        // height has to be looked up.
        top = bottom;
        bottom = top + int(blockBoundingRect(block).height());
    }
}

void ScriptEditor::lineNumberAreaMouseMoveEvent(QMouseEvent* event)
{
    // Lines are taken as equally tall as the first visible one.
    const QTextBlock first = firstVisibleBlock();
    // At least 1, because the height is a divisor below.
    const int lineHeight = std::max(1, int(blockBoundingRect(first).height()));
    const int line = first.blockNumber() + event->pos().y() / lineHeight + 1;

    if (line <= blockCount() && m_errorMarks.contains(line))
        QToolTip::showText(event->globalPos(), m_errorMarks.value(line));
}

// ------------------------------------------------------------------------------------------------
// Current line and goto

void ScriptEditor::highlightCurrentLine(bool isError)
{
    matchParentheses('(', ')');

    if (isReadOnly())
        return;

    // setExtraSelections() replaces the whole list, so the line highlight is appended to the
    // selections present after matchParentheses().
    QList<QTextEdit::ExtraSelection> selections = extraSelections();
    QTextEdit::ExtraSelection selection;
    selection.format.setBackground(QColor(isError ? Qt::red : Qt::yellow).lighter(180));
    selection.format.setProperty(QTextFormat::FullWidthSelection, true);
    selection.cursor = textCursor();
    // Without this, selected text spanning several lines would have all of them highlighted.
    selection.cursor.clearSelection();
    selections.append(selection);
    setExtraSelections(selections);
}

void ScriptEditor::gotoLine(int line, bool isError)
{
    // -1 asks the user for the line; a dismissed prompt leaves the cursor where it is.
    if (line == -1) {
        const std::optional<int> chosen = editorPrompts().lineNumber(this, blockCount());
        if (!chosen)
            return;
        line = *chosen;
    }
    if (line < 0 || line > blockCount())
        return;

    QTextCursor cursor(document());
    if (line > 0)
        cursor = QTextCursor(document()->findBlockByNumber(line - 1));
    setTextCursor(cursor);
    ensureCursorVisible();
    // Must follow setTextCursor(), whose cursor signal applies the normal highlight and would
    // replace the error color.
    highlightCurrentLine(isError);
    setFocus();
}

// ------------------------------------------------------------------------------------------------
// Editing

void ScriptEditor::replaceTabsWithSpaces()
{
    QString text = toPlainText();
    // Each tab becomes one full indentation string wherever it stands, without regard to tab
    // stops.
    text.replace("\t", scriptIndent);
    setPlainText(text);
}

void ScriptEditor::selectLines(int firstBlock, int lastBlock)
{
    const QTextBlock first = document()->findBlockByNumber(firstBlock);
    const QTextBlock last = document()->findBlockByNumber(lastBlock);
    QTextCursor cursor(document());
    cursor.setPosition(first.position());
    // A block's length includes its separator, so 1 is taken off: "abc" at position 20 has length
    // 4 and the selection ends at 23.
    cursor.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void ScriptEditor::indentSelection()
{
    indentAndUnindentSelection(true);
}

void ScriptEditor::unindentSelection()
{
    indentAndUnindentSelection(false);
}

void ScriptEditor::indentAndUnindentSelection(bool doIndent)
{
    QTextCursor cursor = textCursor();
    // The cursor may stand before the anchor when the selection was made backwards.
    const int start = std::min(cursor.position(), cursor.anchor());
    const int end = std::max(cursor.position(), cursor.anchor());
    const int firstBlock = document()->findBlock(start).blockNumber();
    // A selection that ends at the very start of a line leaves that line out.
    const int lastBlock =
        cursor.hasSelection() ? document()->findBlock(end - 1).blockNumber() : firstBlock;

    cursor.beginEditBlock();
    // Blocks are looked up by number each time, since every edit shifts the positions of the lines
    // after it.
    for (int number = firstBlock; number <= lastBlock; ++number) {
        const QTextBlock block = document()->findBlockByNumber(number);
        const QString text = block.text();
        const int leading = leadingWhitespace(text);

        QTextCursor edit(block);
        if (doIndent) {
            edit.setPosition(block.position() + leading);
            edit.insertText(scriptIndent);
            continue;
        }

        const int unit = scriptIndent.length();
        const int column = visualWidth(text.left(leading));
        // The target is the next lower multiple of the unit: with 4, column 6 goes to 4, column 8
        // also to 4, and column 0 stays at 0.
        int target = column - column % unit;
        if (target == column)
            target = column - unit;
        target = std::max(0, target);

        // Drops characters from the end until the rest fits the target. A tab stops at the next
        // multiple and other characters add one column, so no multiple is skipped and the kept
        // part is exactly target columns wide.
        int keep = leading;
        while (keep > 0 && visualWidth(text.left(keep)) > target)
            --keep;
        edit.setPosition(block.position() + keep);
        edit.setPosition(block.position() + leading, QTextCursor::KeepAnchor);
        edit.removeSelectedText();
    }
    cursor.endEditBlock();

    selectLines(firstBlock, lastBlock);
}

void ScriptEditor::commentAndUncommentSelection()
{
    QTextCursor cursor = textCursor();
    // Here a selection that ends at the start of a line includes that line.
    const int firstBlock = document()->findBlock(cursor.selectionStart()).blockNumber();
    const int lastBlock = document()->findBlock(cursor.selectionEnd()).blockNumber();

    // One edit block makes the change of all lines a single undo step, although each line is
    // edited through its own cursor.
    cursor.beginEditBlock();
    for (int number = firstBlock; number <= lastBlock; ++number) {
        const QTextBlock block = document()->findBlockByNumber(number);
        QTextCursor edit(block);
        // Each line is toggled on its own, and only a '#' in the very first column counts; an
        // indented comment gets another one in front.
        if (block.text().startsWith('#')) {
            edit.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
            edit.removeSelectedText();
        } else {
            edit.insertText("#");
        }
    }
    cursor.endEditBlock();

    selectLines(firstBlock, lastBlock);
}

// ------------------------------------------------------------------------------------------------
// Keys and completion

void ScriptEditor::keyPressEvent(QKeyEvent* event)
{
    // While its popup is open, QCompleter passes keys to the editor first and handles those left
    // unaccepted.
    const int key = event->key();
    const bool popupVisible = m_completer->popup()->isVisible();
    if (popupVisible && (key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab ||
                         key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // The popup handles these.
        event->ignore();
        return;
    }

    // textCursor() returns a copy, so the branches below must hand it back with setTextCursor() to
    // move the visible cursor.
    QTextCursor cursor = textCursor();
    const int position = cursor.position();
    const QString line = cursor.block().text();
    const int leading = leadingWhitespace(line);
    const int unit = scriptIndent.length();

    const auto spacesBefore = [&] {
        // The length check keeps the loop from reading before the document start. Line separators
        // are not spaces, so a match never reaches into the previous line.
        if (cursor.hasSelection() || position < unit)
            return false;
        for (int i = 1; i <= unit; ++i)
            if (document()->characterAt(position - i) != ' ')
                return false;
        return true;
    };

    if (key == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier)) {
        if (cursor.hasSelection())
            indentSelection();
        else
            insertPlainText(scriptIndent);
    } else if (key == Qt::Key_Backtab && (event->modifiers() & Qt::ShiftModifier)) {
        if (cursor.hasSelection()) {
            unindentSelection();
        } else if (position >= unit) {
            // Without a selection, only the cursor moves back; no text is removed.
            cursor.setPosition(position - unit);
            setTextCursor(cursor);
        }
    } else if (key == Qt::Key_Backspace && spacesBefore()) {
        // Selects one unit of spaces, so a single Backspace undoes a single Tab.
        cursor.setPosition(position - unit, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        setTextCursor(cursor);
    } else if (key == Qt::Key_Return && leading > 0) {
        // A colon anywhere in the line adds a unit: with 4, Return after "    if x:" gives 8
        // spaces. Lines without leading white space are left to the base class.
        const int indentation = line.contains(':') ? leading + unit : leading;
        cursor.beginEditBlock();
        cursor.insertBlock();
        cursor.insertText(QString(indentation, ' '));
        cursor.endEditBlock();
        setTextCursor(cursor);
    } else {
        PlainTextEditParenthesis::keyPressEvent(event);
    }

    const bool controlSpace = key == Qt::Key_Space && (event->modifiers() & Qt::ControlModifier);
    // Runs after the key has been applied, so an open popup follows the text as it is typed.
    if (controlSpace || m_completer->popup()->isVisible())
        refreshCompletion();
}

void ScriptEditor::refreshCompletion()
{
    const QTextCursor cursor = textCursor();
    // The engine is given line and column counted from 1: block 4, position 7 is passed as 5 and
    // 8.
    QStringList list = m_engine->codeCompletionScript(toPlainText(), cursor.blockNumber() + 1,
                                                      cursor.positionInBlock() + 1, QString());
    list += m_engine->codeCompletionInterpreter(cursor.block().text().trimmed());
    list.removeDuplicates();

    QAbstractItemView* popup = m_completer->popup();
    if (list.isEmpty()) {
        // Hides a popup whose entries no longer fit the text.
        popup->hide();
        return;
    }

    // The completer deletes the model it owned before.
    m_completer->setModel(new QStringListModel(list, m_completer));

    QTextCursor wordStart = cursor;
    // Anchoring at the word's start keeps the popup in place while the word grows.
    wordStart.movePosition(QTextCursor::StartOfWord);
    QRect rect = cursorRect(wordStart);
    rect.setWidth(popup->sizeHintForColumn(0) + popup->verticalScrollBar()->sizeHint().width() +
                  30);
    // cursorRect() is relative to the viewport but the completer expects editor coordinates, so
    // the margin's width is added.
    rect.translate(lineNumberAreaWidth(), 4);
    m_completer->complete(rect);
}

void ScriptEditor::insertCompletion(const QString& completion)
{
    const int bracket = completion.indexOf('(');
    // "append (item)" is cut to "append " and trimmed to "append"; an entry without a bracket is
    // used whole.
    const QString name = bracket < 0 ? completion : completion.left(bracket).trimmed();

    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::StartOfWord);
    // Selects the entire word, including any part after the cursor, so that insertText() replaces
    // it.
    cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    cursor.insertText(name);
    setTextCursor(cursor);
}
