#pragma once

#include "scene.h"
#include "sceneview_common2d.h"

#include <QImage>
#include <functional>

class QAction;
class QActionGroup;
class QMenu;

// The mode signal goes through queued connections and signal spies.
Q_DECLARE_METATYPE(SceneGeometryMode)

/// The view in which the user draws and edits the geometry: nodes, straight and arc edges and
/// labels, coloured by their state (selected, highlighted, in error), the labelled areas filled,
/// mesh-area circles, an optional background image, the actions that choose what the mouse and
/// the keys operate on, a context menu, and the export of the edges as an SVG file.
///
/// Every edit goes through the scene's undo stack: new nodes, edges and labels as add commands,
/// drags as the scene's translations, the swap of an edge's direction as a command of its own.
///
/// GUI thread only; every OpenGL call happens with the view's context current.
class SceneViewPreprocessor : public SceneViewCommon2D
{
    Q_OBJECT

public:
    explicit SceneViewPreprocessor(QWidget* parent = nullptr);
    ~SceneViewPreprocessor() override;

    QAction* actSceneViewSelectRegion;
    /// Selects edges by their index in the scene's list (doSelectBasic).
    QAction* actSceneViewSelectByIndex;
    /// Checkable "Preprocessor" (Ctrl+2): the main window switches to this view by it.
    QAction* actSceneModePreprocessor;
    QActionGroup* actOperateGroup;
    QAction* actOperateOnNodes;
    QAction* actOperateOnEdges;
    QAction* actOperateOnLabels;
    QAction* actSceneObjectProperties;
    QAction* actSceneEdgeSwapDirection;

    QIcon iconView() override;
    QString labelView() override;

    SceneGeometryMode sceneMode() const { return m_sceneMode; }
    bool hasBackground() const { return m_backgroundTexture != noTexture; }

    /// Lays the image of the file under the drawing, over the model rectangle (x, y) to
    /// (x + width, y + height). A file that does not exist (or is no image) leaves the view
    /// without a background.
    void loadBackgroundImage(const QString& fileName, double x, double y, double width,
                             double height);
    /// Writes the SVG drawing of all edges to the file.
    /// @return false when the file cannot be written; the failure is logged under "SVG export"
    bool saveGeometryToSvg(const QString& fileName);

    /// Shows a modal warning (title, text); QMessageBox::warning unless a test puts its own
    /// runner in place (an empty function restores the box).
    using WarningRunner = std::function<void(QWidget*, const QString&, const QString&)>;
    static void setWarningRunner(const WarningRunner& runner);
    /// Opens a modal dialog over several selected objects (edges or labels, by the mode) or the
    /// dialog that selects objects by index (the mode given as nodes with `basic`). Nothing opens
    /// until the main window or a test puts a runner in place.
    using SelectionDialogRunner =
        std::function<void(QWidget* parent, SceneGeometryMode mode, bool basic)>;
    static void setSelectionDialogRunner(const SelectionDialogRunner& runner);

signals:
    void sceneGeometryModeChanged(SceneGeometryMode sceneMode);

public slots:
    void clear() override;
    void refresh() override;
    void doSceneGeometryModeSet(QAction* action = nullptr);
    void doSelectBasic();
    void doSceneObjectProperties();
    void doSceneEdgeSwapDirection();

protected:
    void paintGL() override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    static constexpr GLuint noTexture = ~GLuint(0);

    QImage m_background;
    GLuint m_backgroundTexture = noTexture;
    double m_backgroundX = 0.0, m_backgroundY = 0.0;
    double m_backgroundWidth = 0.0, m_backgroundHeight = 0.0;

    SceneGeometryMode m_sceneMode = SceneGeometryMode_OperateOnNodes;
    QMenu* m_contextMenu = nullptr;
    bool m_snapToGrid = false;
    bool m_selectRegion = false;
    Point m_selectRegionPos;

    void createActions();
    void createMenu();
    void deleteBackgroundTexture();

    double gridStep() const;
    bool snapOn() const;
    /// The nearest node, edge or label of the mode to the model point, or null.
    SceneBasic* nearestObject(const Point& p) const;
    void selectRegion(const Point& start, const Point& end);
    void updateSnapCursor(Qt::KeyboardModifiers modifiers);
    void addNode(const Point& p);
    void addEdgeTo(SceneNode* node);
    /// The pending edge start while it is still a selected node of the scene, else none.
    SceneNode* pendingNode();
    void addLabel(const Point& p);
    void warning(const QString& title, const QString& text);

    QString nodeToolTip(const SceneNode* node) const;
    QString edgeToolTip(const SceneEdge* edge) const;
    QString labelToolTip(const SceneLabel* label) const;

    void paintBackgroundPixmap();
    void paintGeometry();
    void paintRulersHintsEdges();
    void paintSnapToGrid();
    void paintEdgeLine();
};
