/*
 * Shows the variables of the Python interpreter in a tree of four groups and lets the user
 * evaluate, copy or delete them. Each executedScript signal of the engine makes executed() rebuild
 * the whole tree from variableList(). Double clicks and the delete action send a command to the
 * console, and the run in turn refreshes the tree. Item pointers therefore do not survive a
 * command. The type text in column 1 tells variable rows from group rows, which leave it empty.
 */
#include "pythonbrowserview.h"

#include "pythonengine.h"
#include "pythonscriptingconsole.h"
#include "util/gui_utils.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMenu>
#include <QTreeWidget>

PythonBrowserView::PythonBrowserView(PythonEngine* engine, PythonScriptingConsole* console,
                                     QWidget* parent)
    : QDockWidget(tr("Browser"), parent), m_engine(engine), m_console(console)
{
    setObjectName("BrowserView");

    connect(m_engine, &PythonEngine::executedScript, this, &PythonBrowserView::executed);

    m_tree = new QTreeWidget(this);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setColumnCount(3);
    m_tree->setIndentation(18);
    m_tree->setColumnWidth(0, 200);
    m_tree->setHeaderLabels({tr("Name"), tr("Type"), tr("Value")});

    // Shows what the interpreter already holds, without waiting for the first script. It needs
    // m_tree, so it comes after the tree's set-up.
    executed();
    // Sets the first order, by name. Later refreshes sort by whatever column and direction the
    // header then shows, so the user's choice is kept.
    m_tree->sortByColumn(0, Qt::AscendingOrder);

    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &PythonBrowserView::executeCommand);
    connect(m_tree, &QTreeWidget::customContextMenuRequested, this,
            &PythonBrowserView::doContextMenu);

    m_actCopyName = new QAction(icon(""), tr("Copy name"), this);
    connect(m_actCopyName, &QAction::triggered, this, &PythonBrowserView::copyName);
    m_actCopyValue = new QAction(icon(""), tr("Copy value"), this);
    connect(m_actCopyValue, &QAction::triggered, this, &PythonBrowserView::copyValue);
    m_actDelete = new QAction(icon(""), tr("&Delete"), this);
    connect(m_actDelete, &QAction::triggered, this, &PythonBrowserView::deleteVariable);

    m_menu = new QMenu(m_tree);
    m_menu->addAction(m_actCopyName);
    m_menu->addAction(m_actCopyValue);
    m_menu->addSeparator();
    m_menu->addAction(m_actDelete);

    setWidget(m_tree);
}

QTreeWidgetItem* PythonBrowserView::createGroup(const QString& title, const QString& iconName,
                                                bool expanded)
{
    // Constructing the item with the tree as parent adds it at the top level and gives the tree
    // ownership. That must come before setExpanded(), which has no effect on an item outside a
    // tree.
    auto* group = new QTreeWidgetItem(m_tree);
    group->setText(0, title);
    group->setIcon(0, icon(iconName));
    group->setExpanded(expanded);
    return group;
}

void PythonBrowserView::executed()
{
    // Without this the tree could repaint during the rebuild, and with sorting left on it would
    // sort again while rows are being added.
    m_tree->setUpdatesEnabled(false);
    m_tree->setSortingEnabled(false);

    // The open or closed state must be read before clear() deletes the groups. A group that does
    // not exist yet leaves its flag unchanged.
    if (m_variables)
        m_variablesExpanded = m_variables->isExpanded();
    if (m_functions)
        m_functionsExpanded = m_functions->isExpanded();
    if (m_classes)
        m_classesExpanded = m_classes->isExpanded();
    if (m_other)
        m_otherExpanded = m_other->isExpanded();

    // Deletes the items, so the four group pointers are invalid until the next lines set them
    // again.
    m_tree->clear();

    m_variables = createGroup(tr("Variables"), "browser-variable", m_variablesExpanded);
    m_other = createGroup(tr("Other"), "browser-other", m_otherExpanded);
    m_functions = createGroup(tr("Functions"), "browser-function", m_functionsExpanded);
    m_classes = createGroup(tr("Classes"), "browser-class", m_classesExpanded);

    for (const PythonVariable& variable : m_engine->variableList()) {
        // The defaults for a type not named below: group "Other", no value and the general icon.
        QTreeWidgetItem* group = m_other;
        QString value;
        QString iconName = "history-command";

        const QString& type = variable.type;
        if (type == "bool") {
            group = m_variables;
            value = variable.value.toString();
            iconName = "browser-variable-bool";
        } else if (type == "int") {
            group = m_variables;
            // Integers beyond 64 bits arrive as their decimal text.
            value = variable.value.toString();
            iconName = "browser-variable-int";
        } else if (type == "float") {
            group = m_variables;
            // Six significant digits: 3.14159265 shows as 3.14159 and 1234567.0 as 1.23457e+06.
            value = QString::number(variable.value.toDouble(), 'g', 6);
            iconName = "browser-variable-float";
        } else if (type == "str") {
            group = m_variables;
            value = variable.value.toString();
            iconName = "browser-variable-string";
        } else if (type == "list" || type == "dict" || type == "tuple") {
            group = m_variables;
            value = variable.value.toString();
            // The type name completes the icon name, for example "browser-variable-dict".
            iconName = "browser-variable-" + type;
        } else if (type == "instance") {
            group = m_variables;
            iconName = "browser-variable-class";
        } else if (type == "numpy.ndarray") {
            group = m_variables;
            iconName = "browser-variable-array";
        } else if (type == "function") {
            group = m_functions;
            iconName = "browser-variable-float";
        } else if (type == "classobj" || type == "type") {
            // "type" is the type of every class in Python 3.
            group = m_classes;
        } else if (type == "module") {
            // Modules stay in the default group "Other" but do show a value.
            value = variable.value.toString();
        }

        auto* item = new QTreeWidgetItem(group);
        item->setText(0, variable.name);
        item->setText(1, type);
        item->setText(2, value);
        item->setIcon(0, icon(iconName));
    }

    // Sorts once, now that all the rows are in.
    m_tree->setSortingEnabled(true);
    m_tree->setUpdatesEnabled(true);
}

void PythonBrowserView::executeCommand(QTreeWidgetItem* item, int)
{
    // A group row has no type text, so a double click on its title runs nothing.
    if (!item || item->text(1).isEmpty())
        return;

    // The run refreshes the tree, which deletes the item.
    const QString name = item->text(0);
    m_console->clearCommandLine();
    m_console->insertPlainText(name);
    m_console->executeLine(name, false);
}

void PythonBrowserView::doContextMenu(const QPoint& point)
{
    // Start with everything off, so that over a group title or an empty area the menu opens with
    // its entries greyed out.
    m_actCopyName->setEnabled(false);
    m_actCopyValue->setEnabled(false);
    m_actDelete->setEnabled(false);

    const QTreeWidgetItem* item = m_tree->itemAt(point);
    if (item && isVariableType(item->text(1))) {
        m_actCopyName->setEnabled(true);
        m_actCopyValue->setEnabled(true);
        m_actDelete->setEnabled(true);
    }

    // `point` is relative to the tree and serves only to find the item; the menu needs a position
    // on the screen.
    m_menu->exec(QCursor::pos());
}

void PythonBrowserView::copyName()
{
    // The copy and delete actions work on the tree's current item and do nothing when there is
    // none.
    if (const QTreeWidgetItem* item = m_tree->currentItem())
        QApplication::clipboard()->setText(item->text(0));
}

void PythonBrowserView::copyValue()
{
    // Copies the text as displayed: a float comes with its six digits, and a type shown without a
    // value gives empty text.
    if (const QTreeWidgetItem* item = m_tree->currentItem())
        QApplication::clipboard()->setText(item->text(2));
}

void PythonBrowserView::deleteVariable()
{
    const QTreeWidgetItem* item = m_tree->currentItem();
    // Checked again here because the current item can be a group title, which would otherwise give
    // a command like "del Variables".
    if (!item || !isVariableType(item->text(1)))
        return;

    // Built before the run, because the refresh that follows it deletes the item. A variable x
    // gives "del x".
    const QString command = "del " + item->text(0);
    m_console->clearCommandLine();
    m_console->insertPlainText(command);
    m_console->executeLine(command, false);
}
