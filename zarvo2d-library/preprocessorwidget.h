#pragma once

#include "scene.h"

#include <QWidget>

class QAction;
class QCheckBox;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QSplitter;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class SceneViewPreprocessor;

/// The panel beside the geometry view: one tree of every field with its materials and boundary
/// conditions and of the whole geometry (nodes, edges, labels). Choosing an item selects the
/// object, or every object that carries the marker, and puts the view into the matching editing
/// mode; its dialog and its deletion are reached by double click, the context menu, the Delete
/// key and two actions. Below: the grid step with the snap, and a help text on the editing mode.
///
/// The tree is rebuilt from the scene and the problem at every refresh (not while a script
/// runs). Objects are deleted through the scene's undo stack.
class PreprocessorWidget : public QWidget
{
    Q_OBJECT

public:
    /// @param sceneView the geometry view (not owned); without one the panel only lists
    explicit PreprocessorWidget(SceneViewPreprocessor* sceneView, QWidget* parent = nullptr);
    ~PreprocessorWidget() override;

public slots:
    void refresh();
    void loadTooltip(SceneGeometryMode sceneMode);
    void doProperties();
    void doDelete();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void doContextMenu(const QPoint& pos);
    void doItemDoubleClicked(QTreeWidgetItem* item, int role);
    void doItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void doApply();

private:
    void createActions();
    void createControls();
    void createMenu();
    void refreshView();

    SceneViewPreprocessor* m_sceneViewPreprocessor;

    QTextEdit* txtViewNodes;
    QTextEdit* txtViewEdges;
    QTextEdit* txtViewLabels;
    QTreeWidget* trvWidget;
    QSplitter* splitter;
    QLineEdit* txtGridStep;
    QCheckBox* chkSnapToGrid;

    QAction* actProperties;
    QAction* actDelete;
    QMenu* mnuPreprocessor;
};
