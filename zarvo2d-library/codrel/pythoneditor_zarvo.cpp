/*
 * Extends the Python script editor window with two things: a command that replaces the current
 * script with one generated from the model, and an option that copies the application log into the
 * editor's console. The option is read when a script is prepared and again when it finishes, and
 * connectLog then attaches or detaches the log's signals. While they are attached, each message
 * passes through the slot for its kind, which sets text and colour, and ends in print. The
 * option's state is kept in QSettings between dialogs.
 */
#include "codrel/pythoneditor_zarvo.h"

#include "codrel/script_generator.h"
#include "pythoneditorwidget.h"
#include "pythonscriptingconsole.h"
#include "pythonscriptingconsoleview.h"
#include "scripteditor.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "util/log.h"

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QTextCursor>
#include <QToolBar>

namespace
{
// Read by the constructor and written by the destructor; with a different key the stored choice is
// no longer found and the option starts checked.
const char* const consoleOutputKey = "PythonEditorDialog/ConsoleOutput";
}

PythonEditorZarvoDialog::PythonEditorZarvoDialog(PythonEngine* engine, QStringList args,
                                                 QWidget* parent)
    : PythonEditorDialog(engine, args, parent)
{
    actCreateFromModel = new QAction(icon("script-create"), tr("&Create script from model"), this);
    actCreateFromModel->setShortcut(QKeySequence(tr("Ctrl+M")));
    connect(actCreateFromModel, &QAction::triggered, this,
            &PythonEditorZarvoDialog::doCreatePythonFromModel);
    mnuTools->addSeparator();
    mnuTools->addAction(actCreateFromModel);
    tlbTools->addSeparator();
    tlbTools->addAction(actCreateFromModel);

    actConsoleOutput = new QAction(tr("Console output"), this);
    actConsoleOutput->setCheckable(true);
    actConsoleOutput->setChecked(QSettings().value(consoleOutputKey, true).toBool());
    mnuOptions->addAction(actConsoleOutput);
}

PythonEditorZarvoDialog::~PythonEditorZarvoDialog()
{
    // The action is a child of this dialog, and QObject deletes children only after this body has
    // run, so it can still be read here.
    QSettings().setValue(consoleOutputKey, actConsoleOutput->isChecked());
}

void PythonEditorZarvoDialog::doCreatePythonFromModel()
{
    PythonEditorWidget* widget = scriptEditorWidget();
    if (!widget)
        return;
    // One edit of the whole document, so that the editor's undo takes it back.
    QTextCursor cursor(widget->editor()->document());
    cursor.select(QTextCursor::Document);
    // With the whole document selected, the insertion replaces the old text instead of adding to
    // it.
    cursor.insertText(createPythonFromModel());
}

void PythonEditorZarvoDialog::scriptPrepare()
{
    if (actConsoleOutput->isChecked())
        connectLog(true);
}

void PythonEditorZarvoDialog::scriptFinish()
{
    if (actConsoleOutput->isChecked())
        connectLog(false);
}

// Connections are not unique: two calls with true in a row would print every message twice, while
// a single call with false removes all of them. The two lists of signals must match.
void PythonEditorZarvoDialog::connectLog(bool connectIt)
{
    Log* log = Zarvo2D::log();
    if (connectIt) {
        connect(log, &Log::headingMsg, this, &PythonEditorZarvoDialog::printHeading);
        connect(log, &Log::messageMsg, this, &PythonEditorZarvoDialog::printMessage);
        connect(log, &Log::errorMsg, this, &PythonEditorZarvoDialog::printError);
        connect(log, &Log::warningMsg, this, &PythonEditorZarvoDialog::printWarning);
        connect(log, &Log::debugMsg, this, &PythonEditorZarvoDialog::printDebug);
    } else {
        disconnect(log, &Log::headingMsg, this, &PythonEditorZarvoDialog::printHeading);
        disconnect(log, &Log::messageMsg, this, &PythonEditorZarvoDialog::printMessage);
        disconnect(log, &Log::errorMsg, this, &PythonEditorZarvoDialog::printError);
        disconnect(log, &Log::warningMsg, this, &PythonEditorZarvoDialog::printWarning);
        disconnect(log, &Log::debugMsg, this, &PythonEditorZarvoDialog::printDebug);
    }
}

void PythonEditorZarvoDialog::print(const QString& text, const QColor& color)
{
    m_consoleView->console()->consoleMessage(text, color);
}

void PythonEditorZarvoDialog::printHeading(const QString& message)
{
    print(message + "\n", Qt::darkGray);
}

void PythonEditorZarvoDialog::printMessage(const QString& module, const QString& message)
{
    // The two-argument arg() fills both places in one pass, so a "%1" or "%2" inside the module's
    // name or the message is printed as it is.
    print(QString("%1: %2\n").arg(module, message), Qt::gray);
}

void PythonEditorZarvoDialog::printError(const QString& module, const QString& message)
{
    print(QString("%1: %2\n").arg(module, message), Qt::red);
}

void PythonEditorZarvoDialog::printWarning(const QString& module, const QString& message)
{
    print(QString("%1: %2\n").arg(module, message), Qt::green);
}

void PythonEditorZarvoDialog::printDebug(const QString& module, const QString& message)
{
    print(QString("%1: %2\n").arg(module, message), Qt::lightGray);
}
