/*
 * Mirrors the console history in a tree and runs a double-clicked entry in the console, whose
 * history signal then rebuilds the tree.
 */
#include "pythonscriptinghistoryview.h"

#include "pythonscriptingconsole.h"
#include "util/gui_utils.h"

#include <QTreeWidget>

PythonScriptingHistoryView::PythonScriptingHistoryView(PythonScriptingConsole* console,
                                                       QWidget* parent)
    : QDockWidget(tr("History"), parent), m_console(console)
{
    setObjectName("ConsoleHistoryView");
    setMinimumWidth(280);

    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setIndentation(2);
    setWidget(m_tree);

    connect(m_console, &PythonScriptingConsole::historyChanged, this,
            &PythonScriptingHistoryView::historyChanged);
    // Entries may exist before the first signal arrives; the slot ignores its argument, so an
    // empty string will do.
    if (!PythonScriptingConsole::history().isEmpty())
        historyChanged(QString());
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            &PythonScriptingHistoryView::executeCommand);
}

void PythonScriptingHistoryView::historyChanged(const QString&)
{
    m_tree->clear();
    for (const QString& command : PythonScriptingConsole::history()) {
        auto* item = new QTreeWidgetItem(m_tree);
        item->setText(0, command);
        item->setIcon(0, icon("history-command"));
        // Scrolling to each item in turn leaves the newest command in view.
        m_tree->scrollToItem(item);
    }
}

void PythonScriptingHistoryView::executeCommand(QTreeWidgetItem* item, int)
{
    if (!item)
        return;
    m_console->clearCommandLine();
    m_console->insertPlainText(item->text(0));
    // text(0) returns its own string, so the command outlives the item, which historyChanged()
    // deletes once the run extends the history.
    m_console->executeLine(item->text(0), false);
}
