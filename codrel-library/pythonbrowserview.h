#pragma once

#include <QDockWidget>

class PythonEngine;
class PythonScriptingConsole;
class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

/// A dock widget listing the variables of the engine's dictionary, grouped into variables,
/// functions, classes and other objects, with their types and short values. It refreshes after
/// every script run and successful console command; a double click prints a variable in the
/// console, and the context menu copies a name or value or deletes a variable through the console.
class PythonBrowserView : public QDockWidget
{
    Q_OBJECT

public:
    PythonBrowserView(PythonEngine* engine, PythonScriptingConsole* console,
                      QWidget* parent = nullptr);

    QTreeWidget* tree() const { return m_tree; }

private slots:
    void executed();
    void executeCommand(QTreeWidgetItem* item, int role);
    void doContextMenu(const QPoint& point);
    void copyName();
    void copyValue();
    void deleteVariable();

private:
    QTreeWidgetItem* createGroup(const QString& title, const QString& iconName, bool expanded);

    PythonEngine* m_engine;
    PythonScriptingConsole* m_console;
    QTreeWidget* m_tree;

    QTreeWidgetItem* m_variables = nullptr;
    QTreeWidgetItem* m_functions = nullptr;
    QTreeWidgetItem* m_classes = nullptr;
    QTreeWidgetItem* m_other = nullptr;

    bool m_variablesExpanded = true;
    bool m_functionsExpanded = true;
    bool m_classesExpanded = true;
    bool m_otherExpanded = false;

    QAction* m_actCopyName;
    QAction* m_actCopyValue;
    QAction* m_actDelete;
    QMenu* m_menu;
};
