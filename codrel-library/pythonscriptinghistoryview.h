#pragma once

#include <QDockWidget>

class PythonScriptingConsole;
class QTreeWidget;
class QTreeWidgetItem;

/// A dock widget listing the console history, oldest first; a double click runs an entry again
/// in the console.
class PythonScriptingHistoryView : public QDockWidget
{
    Q_OBJECT

public:
    explicit PythonScriptingHistoryView(PythonScriptingConsole* console, QWidget* parent = nullptr);

    QTreeWidget* tree() const { return m_tree; }

private slots:
    void historyChanged(const QString& code);
    void executeCommand(QTreeWidgetItem* item, int column);

private:
    PythonScriptingConsole* m_console;
    QTreeWidget* m_tree;
};
