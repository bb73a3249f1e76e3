#pragma once

#include "gui/plaintexteditparenthesis.h"
#include "scriptfont.h"

#include <QMap>
#include <QString>

class PythonCompleter;
class PythonEngine;
class ScriptEditorLineNumberArea;
class QMouseEvent;
class QPaintEvent;
class QRect;

/// The source editor of one Python script: line numbers (with check messages and profiler figures)
/// in a margin, four-space indentation, line comments, a highlighted current line with bracket
/// marks, goto line and completion from the scripting engine.
///
/// Keys: Tab indents (the selected lines, else four spaces at the cursor); Shift+Tab unindents the
/// selected lines, else moves the cursor four characters back; Backspace after four spaces removes
/// all four; Return on an indented line keeps its indentation, four more after a line with a colon;
/// Ctrl+Space (and any key while the list is open) refreshes the completion list.
class ScriptEditor : public PlainTextEditParenthesis
{
    Q_OBJECT

public:
    /// @param engine answers completion requests; not owned.
    ScriptEditor(PythonEngine* engine, QWidget* parent = nullptr);
    ~ScriptEditor() override;

    /// Replaces every tab of the text by four spaces, as a new text (the undo history starts
    /// afresh).
    void replaceTabsWithSpaces();

    /// The margin width in pixels: 0 with line numbers hidden, else (digits of the line count,
    /// plus those of the largest time and count when profiled) times the width of "9", plus 15.
    int lineNumberAreaWidth() const;
    void lineNumberAreaPaintEvent(QPaintEvent* event);
    void lineNumberAreaMouseMoveEvent(QMouseEvent* event);

    bool isLineNumbersVisible() const { return m_lineNumbersVisible; }
    /// Shows or hides the margin; its width is applied at once.
    void setLineNumbersVisible(bool visible);

    /// Check messages by line (1-based), shown as red lines in the margin with the message as
    /// tool tip.
    QMap<int, QString> errorMarks() const { return m_errorMarks; }
    void setErrorMarks(const QMap<int, QString>& marks) { m_errorMarks = marks; }

    /// @name Profiler figures of the last profiled run (time in milliseconds)
    bool isProfiled() const { return m_profiled; }
    void setProfiled(bool profiled) { m_profiled = profiled; }
    QMap<int, int> profilerAccumulatedLines() const { return m_profilerAccumulatedLines; }
    void setProfilerAccumulatedLines(QMap<int, int> lines) { m_profilerAccumulatedLines = lines; }
    QMap<int, int> profilerAccumulatedTimes() const { return m_profilerAccumulatedTimes; }
    void setProfilerAccumulatedTimes(QMap<int, int> times) { m_profilerAccumulatedTimes = times; }
    int profilerMaxAccumulatedLine() const { return m_profilerMaxAccumulatedLine; }
    void setProfilerMaxAccumulatedLine(int line) { m_profilerMaxAccumulatedLine = line; }
    int profilerMaxAccumulatedTime() const { return m_profilerMaxAccumulatedTime; }
    void setProfilerMaxAccumulatedTime(int time) { m_profilerMaxAccumulatedTime = time; }
    int profilerMaxAccumulatedCallLine() const { return m_profilerMaxAccumulatedCallLine; }
    void setProfilerMaxAccumulatedCallLine(int line) { m_profilerMaxAccumulatedCallLine = line; }
    int profilerMaxAccumulatedCall() const { return m_profilerMaxAccumulatedCall; }
    void setProfilerMaxAccumulatedCall(int count) { m_profilerMaxAccumulatedCall = count; }
    ///@}

public slots:
    /// Moves the cursor to the start of @p line (1-based; 0 is the start of the text) and
    /// highlights it, in the error colour with @p isError. -1 asks for the line; a line outside
    /// the text does nothing.
    void gotoLine(int line = -1, bool isError = false);

    /// Re-applies the margin width as the left viewport margin.
    void updateLineNumberAreaWidth();
    /// Marks the brackets at the cursor and, unless read-only, the cursor's line (light yellow,
    /// light red with @p isError).
    void highlightCurrentLine(bool isError = false);
    void updateLineNumberArea(const QRect& rect, int dy);

    /// Four spaces after the leading white space of each treated line (one edit step).
    void indentSelection();
    /// Back to the previous multiple of four columns, white space only (one edit step).
    void unindentSelection();
    void indentAndUnindentSelection(bool doIndent);
    /// Removes "#" at column 0 of each selected line, or adds it where there is none.
    void commentAndUncommentSelection();
    /// Replaces the word under the cursor by the completion's name (the text before " (").
    void insertCompletion(const QString& completion);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshCompletion();
    void selectLines(int firstBlock, int lastBlock);

    QMap<int, QString> m_errorMarks;
    PythonEngine* m_engine;
    PythonCompleter* m_completer;
    bool m_lineNumbersVisible = true;
    ScriptEditorLineNumberArea* m_lineNumberArea;

    bool m_profiled = false;
    QMap<int, int> m_profilerAccumulatedLines;
    QMap<int, int> m_profilerAccumulatedTimes;
    int m_profilerMaxAccumulatedLine = 0;
    int m_profilerMaxAccumulatedTime = 0;
    int m_profilerMaxAccumulatedCallLine = 0;
    int m_profilerMaxAccumulatedCall = 0;
};

/// The margin of a ScriptEditor; painting and tool tips are the editor's.
class ScriptEditorLineNumberArea : public QWidget
{
    Q_OBJECT

public:
    explicit ScriptEditorLineNumberArea(ScriptEditor* editor);

    QSize sizeHint() const override;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ScriptEditor* m_editor;
};
