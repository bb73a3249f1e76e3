/*
 * Turns a text editor into a Python prompt: everything before the prompt in the last block is old
 * output, and what follows it is the command being typed. keyPressEvent() keeps edits behind the
 * prompt, walks the history and passes Return to executeLine(), which gathers code and hands it to
 * executeCode(). That method links the engine's output signals to the std slots around the
 * evaluation and prints the error if it fails; then a new prompt is appended. Completion asks the
 * same engine for names and shows them in a popup whose choice replaces the word at the cursor.
 */
#include "pythonscriptingconsole.h"

#include "pythoncompleter.h"
#include "pythonengine.h"
#include "pythoninclude.h"
#include "scriptfont.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSettings>
#include <QStringListModel>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

namespace
{

const QString historyKey = "PythonScriptingConsole/History";
// Applied only when a console is destroyed; during a session the history may grow longer.
constexpr int maximumHistoryLength = 50;

const QString normalPrompt = ">>>";
const QString continuationPrompt = "...>";

} // namespace

// Static, so the history and the position in it are shared by the consoles of the process. A
// position equal to the length means that no entry is selected.
QStringList PythonScriptingConsole::s_history;
int PythonScriptingConsole::s_historyPosition = 0;

PythonScriptingConsole::PythonScriptingConsole(PythonEngine* engine, QWidget* parent)
    : QTextEdit(parent), m_engine(engine), m_defaultFormat(currentCharFormat())
{
    s_historyPosition = 0;

    // Created without a parent, hence the delete in the destructor.
    m_completer = new PythonCompleter();
    m_completer->setWidget(this);
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this,
            &PythonScriptingConsole::insertCompletion);

    setFont(scriptFont());

    welcomeMessage();

    QSettings settings;
    s_history = settings.value(historyKey).toStringList();
    // One past the newest entry, so that the first Up shows that entry.
    s_historyPosition = s_history.length();
}

PythonScriptingConsole::~PythonScriptingConsole()
{
    // Drops the oldest entries first, before the list is written to the settings.
    while (s_history.length() > maximumHistoryLength)
        s_history.removeFirst();
    QSettings settings;
    settings.setValue(historyKey, s_history);

    delete m_completer;
}

QStringList PythonScriptingConsole::history()
{
    return s_history;
}

// ------------------------------------------------------------------------------------------------
// The command line

void PythonScriptingConsole::appendCommandPrompt(bool storeOnly)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // An empty document already has one block, so a further one would leave a blank line above the
    // first prompt.
    if (!document()->isEmpty())
        cursor.insertBlock();

    // The marks in bold dark blue; the space after them, and the text typed after it, plain.
    QTextCharFormat promptFormat = m_defaultFormat;
    promptFormat.setFontWeight(QFont::Bold);
    promptFormat.setForeground(QColor("#0000A0"));
    const QString prompt = storeOnly ? continuationPrompt : normalPrompt;
    cursor.insertText(prompt, promptFormat);
    cursor.insertText(" ", m_defaultFormat);
    // Counts the space as well: 4 for ">>>" and 5 for "...>". commandPromptPosition() relies on
    // this matching the prompt in the last block.
    m_promptLength = prompt.length() + 1;

    setTextCursor(cursor);
    setCurrentCharFormat(m_defaultFormat);
}

// The document position of the first character the user may edit. It holds only while the last
// block starts with the prompt.
int PythonScriptingConsole::commandPromptPosition() const
{
    return document()->lastBlock().position() + m_promptLength;
}

QString PythonScriptingConsole::commandLineText() const
{
    QTextCursor cursor(document());
    // characterCount() includes the closing paragraph separator, so one less is the last valid
    // cursor position. The limit matters when the last block is shorter than the prompt, as after
    // clear(): an empty document has count 1 and gives position 0.
    cursor.setPosition(qMin(commandPromptPosition(), document()->characterCount() - 1));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

void PythonScriptingConsole::replaceCommandLine(const QString& text)
{
    QTextCursor cursor(document());
    cursor.setPosition(qMin(commandPromptPosition(), document()->characterCount() - 1));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    // Inserting over a selection replaces it, so an empty text simply erases the command.
    cursor.insertText(text, m_defaultFormat);
    moveCursorToEnd();
}

void PythonScriptingConsole::moveCursorToEnd()
{
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
}

void PythonScriptingConsole::clearCommandLine()
{
    replaceCommandLine(QString());
}

void PythonScriptingConsole::changeHistory()
{
    const bool inside = s_historyPosition >= 0 && s_historyPosition < s_history.length();
    // A position outside the list, such as one past the newest entry, gives an empty command line.
    replaceCommandLine(inside ? s_history.at(s_historyPosition) : QString());
}

void PythonScriptingConsole::executeLine(bool storeOnly)
{
    executeLine(commandLineText(), storeOnly);
}

// Adds the line to the history and to the pending code, which runs as a whole once a line comes
// with storeOnly false. Storing "for i in x:" and then running " print(i)" evaluates both lines
// together. An empty line changes neither history nor pending code and just brings a new prompt.
void PythonScriptingConsole::executeLine(const QString& str, bool storeOnly)
{
    QString text = str;
    if (text.endsWith(' '))
        text.chop(1);

    if (!text.isEmpty()) {
        s_history.append(text);
        s_historyPosition = s_history.length();
        m_code.append(text + "\n");
        emit historyChanged(text);

        if (!storeOnly) {
            executeCode(m_code);
            m_code.clear();
        }
    }

    appendCommandPrompt(storeOnly);
}

void PythonScriptingConsole::executeCode(const QString& code)
{
    moveCursorToEnd();

    // Must precede the run, because the script's output reaches the console only through these
    // signals. The error below needs no link, as consoleMessage() writes directly.
    connectStdOut(QString());
    emit commandStarted();
    const bool successfulRun = m_engine->runExpressionConsole(code);
    emit commandFinished();
    disconnectStdOut();

    if (!successfulRun) {
        // Fetching the error also clears it in the engine, so message and traceback are both taken
        // from this one result.
        const ErrorResult result = m_engine->parseError();
        consoleMessage(result.error(), Qt::red);
        if (QSettings().value("PythonEditorWidget/PrintStacktrace", true).toBool()) {
            consoleMessage("\nStacktrace:\n", Qt::red);
            consoleMessage(result.traceback(), Qt::red);
        }
    }

    setFocus(Qt::OtherFocusReason);
    // Lets waiting events, such as repaints, be handled before the caller appends the next prompt.
    QCoreApplication::processEvents();
}

// ------------------------------------------------------------------------------------------------
// Output

void PythonScriptingConsole::connectStdOut(const QString& currentPath)
{
    // Only an existing folder is kept; stdImage() looks there for images that are not found under
    // the name given.
    m_currentPath =
        (!currentPath.isEmpty() && QFileInfo(currentPath).isDir()) ? currentPath : QString();
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // Starts a new line, so that output does not run on behind the typed command.
    cursor.insertBlock();

    // The unique connections make a repeated call harmless: without them each message would be
    // printed once per call.
    connect(m_engine, &PythonEngine::pythonClear, this, &PythonScriptingConsole::stdClear,
            Qt::UniqueConnection);
    connect(m_engine, &PythonEngine::pythonShowMessage, this, &PythonScriptingConsole::stdOut,
            Qt::UniqueConnection);
    connect(m_engine, &PythonEngine::pythonShowHtml, this, &PythonScriptingConsole::stdHtml,
            Qt::UniqueConnection);
    connect(m_engine, &PythonEngine::pythonShowImage, this, &PythonScriptingConsole::stdImage,
            Qt::UniqueConnection);
}

void PythonScriptingConsole::disconnectStdOut()
{
    disconnect(m_engine, &PythonEngine::pythonClear, this, &PythonScriptingConsole::stdClear);
    disconnect(m_engine, &PythonEngine::pythonShowMessage, this, &PythonScriptingConsole::stdOut);
    disconnect(m_engine, &PythonEngine::pythonShowHtml, this, &PythonScriptingConsole::stdHtml);
    disconnect(m_engine, &PythonEngine::pythonShowImage, this, &PythonScriptingConsole::stdImage);
}

void PythonScriptingConsole::consoleMessage(const QString& message, const QColor& color)
{
    // As plain text: HTML would drop a piece of white space alone (print's separator " ").
    QTextCharFormat format = m_defaultFormat;
    format.setForeground(color);
    // Writes through a cursor of its own at the end of the document, so the user's cursor or
    // selection does not decide where output lands.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(message, format);
    moveCursorToEnd();
    // Asks for painting at once, since the evaluation that produces the output may be keeping the
    // event loop from running.
    repaint();
    // Without this, text typed next could take on the colour of the message.
    setCurrentCharFormat(m_defaultFormat);
}

void PythonScriptingConsole::stdOut(const QString& message)
{
    consoleMessage(message, Qt::darkGreen);
}

void PythonScriptingConsole::stdErr(const QString& message)
{
    consoleMessage(message, Qt::red);
}

void PythonScriptingConsole::stdHtml(const QString& html)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
    setTextCursor(cursor);
    textCursor().insertHtml(html);
}

void PythonScriptingConsole::stdClear()
{
    // Removes the prompt too; executeLine() and welcomeMessage() append a new one after the
    // output.
    clear();
}

void PythonScriptingConsole::stdImage(const QString& fileName, int width, int height)
{
    QString path = fileName;
    // The name is tried as it stands first, then below the current folder. If neither exists,
    // nothing is inserted and no error is shown.
    if (!QFileInfo::exists(path)) {
        path = m_currentPath + QDir::separator() + fileName;
        if (!QFileInfo::exists(path))
            return;
    }

    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();

    const QImage image = QImageReader(path).read();
    const QUrl url = QUrl::fromLocalFile(path);
    // The image is registered under the same URL that the format names below; that is how the
    // document finds the picture for the inserted character.
    document()->addResource(QTextDocument::ImageResource, url, image);

    QTextImageFormat format;
    format.setName(url.toString());
    // With only a width given, the height follows the picture's proportions: 800 x 600 at width
    // 400 gets 600 * 400 / 800 = 300. An unreadable file yields a null image of width 0, which the
    // check below keeps out of the division.
    format.setWidth(width > 0 ? width : image.width());
    if (width > 0 && height > 0)
        format.setHeight(height);
    else if (width > 0 && height == 0 && image.width() != 0)
        format.setHeight(image.height() * width / image.width());
    else if (width == 0 && height == 0)
        format.setHeight(image.height());
    cursor.insertImage(format);

    // Later output then starts below the picture instead of beside it.
    cursor.insertBlock();
    setTextCursor(cursor);
    moveCursorToEnd();
}

void PythonScriptingConsole::welcomeMessage()
{
    clear();
    connectStdOut(QString());
    // Told by the interpreter's library, not by Python code: a console made while a script runs
    // (its window made for the script's first view) neither prints into the script's output nor
    // touches its names. Otherwise the module sys is at hand in the console, as it always was.
    stdOut(QString::fromUtf8(Py_GetVersion()) + " on " + QString::fromUtf8(Py_GetPlatform()) +
           "\n");
    if (!m_engine->isScriptRunning())
        m_engine->runExpression("import sys");
    disconnectStdOut();
    appendCommandPrompt(false);
}

// ------------------------------------------------------------------------------------------------
// Editing

bool PythonScriptingConsole::verifySelectionBeforeDeletion()
{
    QTextCursor cursor = textCursor();
    const int start = commandPromptPosition();

    if (cursor.hasSelection()) {
        if (cursor.selectionStart() >= start)
            return true;
        // The selection reaches from old output into the command. It is given up and the cursor
        // put at the start of the command, so the old output stays.
        if (cursor.selectionEnd() >= start) {
            cursor.setPosition(start);
            setTextCursor(cursor);
            return true;
        }
    } else if (cursor.position() >= start) {
        return true;
    }

    // Reached when the cursor or the whole selection lies before the command; the callers then
    // leave the text unchanged.
    QApplication::beep();
    return false;
}

void PythonScriptingConsole::cut()
{
    // Backspace and Delete also come here when text is selected, so what they remove goes to the
    // clipboard.
    if (verifySelectionBeforeDeletion())
        QTextEdit::cut();
}

void PythonScriptingConsole::insertFromMimeData(const QMimeData* source)
{
    // Takes plain text only, so pasted or dropped content brings no fonts or colours along, and
    // data without text is ignored.
    if (source->hasText())
        insertPlainText(source->text());
}

void PythonScriptingConsole::keyPressEvent(QKeyEvent* event)
{
    QAbstractItemView* popup = m_completer->popup();
    if (popup->isVisible()) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Return takes an entry the user has moved to in the list; otherwise it runs the
            // line as typed.
            if (!popup->selectionModel()->selectedIndexes().isEmpty()) {
                // An ignored key goes on to the completer, which activates the selected entry and
                // thereby calls insertCompletion().
                event->ignore();
                return;
            }
            popup->hide();
            break;
        case Qt::Key_Escape:
        case Qt::Key_Backtab:
            // The completer takes these.
            event->ignore();
            return;
        case Qt::Key_Tab:
            handleTabCompletion(true);
            break;
        default:
            break;
        }
    }

    QTextCursor cursor = textCursor();
    const int start = commandPromptPosition();
    // Stays false for keys dealt with entirely here; those close the popup at the end and never
    // reach QTextEdit.
    bool normalHandling = false;

    switch (event->key()) {
    case Qt::Key_Tab:
        handleTabCompletion(true);
        event->accept();
        return;
    case Qt::Key_Period:
        // The dot has to be in the text first, because the completion reads the command line back
        // from the document.
        QTextEdit::keyPressEvent(event);
        handleTabCompletion(false);
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Runs the whole command wherever the cursor stands in it. QTextEdit does not see the key,
        // so the line is not split.
        executeLine(false);
        break;
    case Qt::Key_Backspace:
        if (cursor.hasSelection())
            cut();
        else if (cursor.position() <= start)
            QApplication::beep();
        else
            normalHandling = true;
        break;
    case Qt::Key_Delete:
        if (cursor.hasSelection()) {
            cut();
        } else {
            // From old output the cursor jumps to the end of the document, where Delete has
            // nothing to remove.
            if (cursor.position() < start)
                moveCursorToEnd();
            normalHandling = true;
        }
        break;
    case Qt::Key_Home:
        // Goes to the start of the command instead of the start of the block, which would be
        // before the prompt; with Shift the selection is extended to there.
        cursor.setPosition(start, (event->modifiers() & Qt::ShiftModifier)
                                      ? QTextCursor::KeepAnchor
                                      : QTextCursor::MoveAnchor);
        setTextCursor(cursor);
        break;
    case Qt::Key_Left:
        if (cursor.position() <= start)
            QApplication::beep();
        else
            normalHandling = true;
        break;
    case Qt::Key_Up:
        if (s_historyPosition > 0) {
            --s_historyPosition;
            changeHistory();
        }
        break;
    case Qt::Key_Down:
        // With three entries the resting position is 3. Up moves to 2, and Down from 2 empties the
        // line and returns to 3; another Down matches neither branch.
        if (s_historyPosition == s_history.length() - 1) {
            clearCommandLine();
            s_historyPosition = s_history.length();
        } else if (s_historyPosition + 1 < s_history.length()) {
            ++s_historyPosition;
            changeHistory();
        }
        break;
    default:
        // Qt gives printable Latin keys their character codes, while cursor and function keys have
        // far larger values and take the branch below.
        if (event->key() >= 32 && event->key() <= 247) {
            if (cursor.hasSelection() && !verifySelectionBeforeDeletion()) {
                // With the selection entirely in old output, copying is the one action let
                // through; typing over it is swallowed.
                normalHandling = event->matches(QKeySequence::Copy);
            } else {
                // Typing while the cursor is in old output puts the character at the start of the
                // command instead.
                if (textCursor().position() < start) {
                    QTextCursor moved = textCursor();
                    moved.setPosition(start);
                    setTextCursor(moved);
                }
                normalHandling = true;
            }
        } else {
            normalHandling = true;
        }
        break;
    }

    if (normalHandling) {
        // QTextEdit changes the text first, so that an open list is then refilled for the command
        // as it now reads. Ctrl+Space opens the list without inserting a choice.
        QTextEdit::keyPressEvent(event);
        const bool controlSpace =
            event->key() == Qt::Key_Space && (event->modifiers() & Qt::ControlModifier);
        if (controlSpace || popup->isVisible())
            handleTabCompletion(false);
        return;
    }

    popup->hide();
    event->accept();
}

// ------------------------------------------------------------------------------------------------
// Completion

void PythonScriptingConsole::handleTabCompletion(bool tab)
{
    const QString command = commandLineText();

    QStringList list = m_engine->codeCompletionInterpreter(command.toLower());
    // A dot asks for the members of something, so the global names are added only without one. The
    // note in brackets is for display; insertCompletion() cuts it off again.
    if (!command.contains('.')) {
        for (const PythonVariable& variable : m_engine->variableList()) {
            if (isVariableType(variable.type))
                list.append(QString("%1 (global, variable)").arg(variable.name));
            else if (variable.type == "function")
                list.append(QString("%1 (global, function)").arg(variable.name));
            else if (variable.type == "module")
                list.append(QString("%1 (global, module)").arg(variable.name));
            else
                list.append(variable.name);
        }
    }

    // The interpreter's completions and the variable list name the same globals alike; a name
    // offered twice would never count as the single match that Tab inserts.
    list.sort(Qt::CaseSensitive);
    list.removeDuplicates();
    if (list.isEmpty()) {
        m_completer->popup()->hide();
        return;
    }

    // The word being completed: after the last separator, and after the last dot.
    QString prefix = command.trimmed();
    for (int code = 33; code <= 126; ++code) {
        const QChar character(code);
        if (character.isDigit() || character.isLetter() || character == '.')
            continue;
        if (prefix.contains(character)) {
            prefix = prefix.mid(prefix.lastIndexOf(character) + 1);
            break;
        }
    }
    // After "os." the prefix is empty and the whole list is offered; "os.pa" leaves "pa". Without
    // a dot lastIndexOf() gives -1, and mid(0) keeps the whole word.
    if (prefix.contains('.') && prefix.endsWith('.'))
        prefix.clear();
    else
        prefix = prefix.mid(prefix.lastIndexOf('.') + 1);

    // The completer is the model's parent, and so deletes it when the next model is set.
    m_completer->setModel(new QStringListModel(list, m_completer));
    m_completer->setCompletionPrefix(prefix.trimmed());

    // Only Tab inserts a single match unasked; a typed dot or a refresh of the open list merely
    // shows it.
    if (tab && m_completer->completionCount() == 1) {
        insertCompletion(m_completer->currentCompletion());
        m_completer->popup()->hide();
        return;
    }

    // Anchoring the list at the start of the word keeps it in place while the word grows.
    QTextCursor wordStart = textCursor();
    wordStart.movePosition(QTextCursor::StartOfWord);
    QRect rectangle = cursorRect(wordStart);
    rectangle.translate(0, 4);
    QAbstractItemView* popup = m_completer->popup();
    // Wide enough for the longest entry and the scroll bar beside it, with some room to spare.
    rectangle.setWidth(popup->sizeHintForColumn(0) +
                       popup->verticalScrollBar()->sizeHint().width() + 30);
    m_completer->complete(rectangle);
}

void PythonScriptingConsole::insertCompletion(const QString& completion)
{
    // Cuts at the space before the bracket: in "sqrt (global, function)" the bracket is at 5, so
    // the first 4 characters, "sqrt", remain. The lower limit of 0 covers a text that begins with
    // a bracket.
    const int bracket = completion.indexOf('(');
    const QString text = bracket == -1 ? completion : completion.left(qMax(bracket - 1, 0));

    QTextCursor cursor = textCursor();
    // Selects the word around the cursor, so that the completion replaces the part already typed
    // instead of being added to it.
    cursor.movePosition(QTextCursor::StartOfWord);
    cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    cursor.insertText(text);
    setTextCursor(cursor);
}
