/*
 * Shows the geometry of the scene and lets the user edit it with mouse and keys. The current mode
 * (nodes, edges or labels) decides what a click picks or creates, which tooltip appears and which
 * dialog opens. Mouse and key handlers change the scene or the view's state, then ask for a
 * repaint, and paintGL() layers the picture from that state. Additions go through the undo stack.
 * Three pieces of state link the handlers: the last mouse position in pixels, the snap flag and
 * the start node of an unfinished edge, which has to be read through pendingNode().
 */
#include "sceneview_preprocessor.h"

#include "loopsinfo.h"
#include "pythonengine.h"
#include "scene_export.h"
#include "scenemarker.h"
#include "util/conf.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "util/log.h"
#include "util/util.h"
#include "value.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/problem_setting.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QUndoStack>
#include <algorithm>
#include <cmath>

using SceneViewGeometry::snapToGrid;

namespace
{
bool config(Config::Type type)
{
    return Zarvo2D::configComputer()->value(type).toBool();
}

QVariant setting(ProblemSetting::Type type)
{
    return Zarvo2D::problem()->setting()->value(type);
}

// One runner shared by all instances and empty until setWarningRunner() is called. As a local
// static it is constructed on first use, so it does not depend on the order in which other globals
// are initialised.
SceneViewPreprocessor::WarningRunner& warningRunner()
{
    static SceneViewPreprocessor::WarningRunner runner;
    return runner;
}

// Works like warningRunner(). Callers test it before the call, because without a registered runner
// there is no dialog to show.
SceneViewPreprocessor::SelectionDialogRunner& selectionDialogRunner()
{
    static SceneViewPreprocessor::SelectionDialogRunner runner;
    return runner;
}

// Mouse displacement of a drag not yet applied as a grid step, one per mode that snaps; kept for
// the life of the program like the view itself.
Point& nodeDragAccumulator()
{
    // Handed out by reference, so that dragTranslations() can leave the unused rest here for the
    // next mouse move.
    static Point accumulator;
    return accumulator;
}

Point& edgeDragAccumulator()
{
    static Point accumulator;
    return accumulator;
}

// Blue is the plain colour of edges and of the pending edge line. Orange marks what the cursor
// points at: highlighted objects, the selection rectangle and the snapped grid point.
const double blue[3] = {0.0, 0.0, 150.0 / 255.0};
const double orange[3] = {250.0 / 255.0, 150.0 / 255.0, 0.0};

bool isAxisymmetric()
{
    return Zarvo2D::problem()->config()->coordinateType() == CoordinateType_Axisymmetric;
}

// "entry (field name), " over the fields in the order of their ids, without the last separator.
template <typename Entry> QString fieldList(Entry entry)
{
    // For two fields the loop builds "A (f), B (g), " and the last two characters are cut off.
    // Both texts go into a single arg() call, so a "%2" within the first one is not replaced by
    // the second. Without fields the text stays empty.
    QString text;
    for (FieldInfo* field : Zarvo2D::problem()->fieldInfos())
        text += QString("%1 (%2), ").arg(entry(field), field->name());
    if (!text.isEmpty())
        text.chop(2);
    return text;
}

// Three significant digits keep tooltips short: 0.012345 reads "0.0123" and 1234.5 reads
// "1.23e+03".
QString coordinate(double value)
{
    return QString::number(value, 'g', 3);
}

bool scriptRunning()
{
    // No engine at all counts as no running script.
    const PythonEngine* engine = currentPythonEngine();
    return engine && engine->isScriptRunning();
}
} // namespace

void SceneViewPreprocessor::setWarningRunner(const WarningRunner& runner)
{
    warningRunner() = runner;
}

void SceneViewPreprocessor::setSelectionDialogRunner(const SelectionDialogRunner& runner)
{
    selectionDialogRunner() = runner;
}

SceneViewPreprocessor::SceneViewPreprocessor(QWidget* parent) : SceneViewCommon2D(nullptr, parent)
{
    // Registered by name so that the mode can also travel as an argument of queued signals.
    qRegisterMetaType<SceneGeometryMode>("SceneGeometryMode");
    // The actions have to exist before the menu, which adds them.
    createActions();
    createMenu();
}

SceneViewPreprocessor::~SceneViewPreprocessor()
{
    // Deleting a texture needs the view's own OpenGL context to be current, so this is skipped
    // when no valid context exists.
    if (m_backgroundTexture != noTexture && isValid()) {
        makeCurrent();
        deleteBackgroundTexture();
    }
}

void SceneViewPreprocessor::createActions()
{
    actSceneViewSelectRegion = new QAction(icon("scene-select-region"), tr("&Select region"), this);
    actSceneViewSelectRegion->setCheckable(true);

    actSceneViewSelectByIndex = new QAction(tr("Select edges by &index..."), this);
    connect(actSceneViewSelectByIndex, &QAction::triggered, this,
            &SceneViewPreprocessor::doSelectBasic);

    actSceneModePreprocessor = new QAction(iconView(), tr("Preprocessor"), this);
    actSceneModePreprocessor->setShortcut(tr("Ctrl+2"));
    actSceneModePreprocessor->setCheckable(true);

    actOperateOnNodes = new QAction(icon("scene-node"), tr("Operate on &nodes"), this);
    actOperateOnNodes->setShortcut(Qt::Key_F2);
    actOperateOnNodes->setCheckable(true);
    // The nodes action starts checked. setChecked() does not emit triggered(), so this alone does
    // not run doSceneGeometryModeSet().
    actOperateOnNodes->setChecked(true);

    actOperateOnEdges = new QAction(icon("scene-edge"), tr("Operate on &edges"), this);
    actOperateOnEdges->setShortcut(Qt::Key_F3);
    actOperateOnEdges->setCheckable(true);

    actOperateOnLabels = new QAction(icon("scene-label"), tr("Operate on &labels"), this);
    actOperateOnLabels->setShortcut(Qt::Key_F4);
    actOperateOnLabels->setCheckable(true);

    // An action group is exclusive by default: checking one of the three modes unchecks the
    // others, which doSceneGeometryModeSet() relies on.
    actOperateGroup = new QActionGroup(this);
    actOperateGroup->addAction(actOperateOnNodes);
    actOperateGroup->addAction(actOperateOnEdges);
    actOperateGroup->addAction(actOperateOnLabels);
    connect(actOperateGroup, &QActionGroup::triggered, this,
            &SceneViewPreprocessor::doSceneGeometryModeSet);

    actSceneObjectProperties = new QAction(icon("scene-properties"), tr("Object properties"), this);
    actSceneObjectProperties->setShortcut(Qt::Key_Space);
    connect(actSceneObjectProperties, &QAction::triggered, this,
            &SceneViewPreprocessor::doSceneObjectProperties);

    actSceneEdgeSwapDirection = new QAction(icon(""), tr("Swap direction"), this);
    connect(actSceneEdgeSwapDirection, &QAction::triggered, this,
            &SceneViewPreprocessor::doSceneEdgeSwapDirection);
}

// Builds the whole menu anew, because the entry for swapping an edge depends on the current mode.
// contextMenuEvent() calls it before each showing. Deleting the old menu leaves the actions alive,
// since they belong to this view or to the scene.
void SceneViewPreprocessor::createMenu()
{
    delete m_contextMenu;
    m_contextMenu = new QMenu(this);
    Scene* scene = Zarvo2D::scene();
    m_contextMenu->addAction(scene->actionNewNode);
    m_contextMenu->addAction(scene->actionNewEdge);
    m_contextMenu->addAction(scene->actionNewLabel);
    m_contextMenu->addSeparator();
    scene->addBoundaryAndMaterialMenuItems(m_contextMenu, this);
    m_contextMenu->addSeparator();
    m_contextMenu->addAction(actSceneViewSelectRegion);
    m_contextMenu->addAction(actSceneViewSelectByIndex);
    m_contextMenu->addAction(scene->actionTransform);
    m_contextMenu->addSeparator();
    if (m_sceneMode == SceneGeometryMode_OperateOnEdges)
        m_contextMenu->addAction(actSceneEdgeSwapDirection);
    m_contextMenu->addAction(actSceneObjectProperties);
}

QIcon SceneViewPreprocessor::iconView()
{
    return icon("scene-geometry");
}

QString SceneViewPreprocessor::labelView()
{
    return tr("Geometry editor");
}

void SceneViewPreprocessor::refresh()
{
    // The editor's own actions act only while the editor is shown: F2 to F4 in another view
    // would change a mode nobody sees.
    const bool shown = actSceneModePreprocessor->isChecked();
    for (QAction* action : {actSceneViewSelectRegion, actSceneViewSelectByIndex, actOperateOnNodes,
                            actOperateOnEdges, actOperateOnLabels})
        action->setEnabled(shown);
    SceneViewCommon::refresh();
}

// Returns the editor to its initial state: no rectangle, no background picture and the node mode.
// The view is fitted last.
void SceneViewPreprocessor::clear()
{
    SceneViewCommon2D::clear();
    m_selectRegion = false;
    if (m_backgroundTexture != noTexture) {
        // deleteBackgroundTexture() works on the current context and does not select it itself, so
        // each caller does so first.
        makeCurrent();
        deleteBackgroundTexture();
    }
    m_sceneMode = SceneGeometryMode_OperateOnNodes;
    doZoomBestFit();
}

void SceneViewPreprocessor::deleteBackgroundTexture()
{
    if (m_backgroundTexture != noTexture)
        deleteTexture(m_backgroundTexture);
    // Marks the texture as gone, so that a later paint does not bind a deleted id and a second
    // call does nothing.
    m_backgroundTexture = noTexture;
}

// Takes the mode from the checked state of the three actions and ignores its argument, so a caller
// may check an action and then call this with any pointer. With none checked it falls back to
// nodes.
void SceneViewPreprocessor::doSceneGeometryModeSet(QAction*)
{
    if (actOperateOnNodes->isChecked())
        m_sceneMode = SceneGeometryMode_OperateOnNodes;
    else if (actOperateOnEdges->isChecked())
        m_sceneMode = SceneGeometryMode_OperateOnEdges;
    else if (actOperateOnLabels->isChecked())
        m_sceneMode = SceneGeometryMode_OperateOnLabels;
    else {
        actOperateOnNodes->setChecked(true);
        m_sceneMode = SceneGeometryMode_OperateOnNodes;
    }

    switch (m_sceneMode) {
    case SceneGeometryMode_OperateOnNodes:
        emit labelCenter(tr("Operate on nodes"));
        break;
    case SceneGeometryMode_OperateOnEdges:
        emit labelCenter(tr("Operate on edges"));
        break;
    case SceneGeometryMode_OperateOnLabels:
        emit labelCenter(tr("Operate on labels"));
        break;
    }

    // A script switches the mode to the kind of object it works on; the selection it has made is
    // what its next move, rotation or removal acts on, so it stays.
    if (!scriptRunning()) {
        // What was selected in the old mode would otherwise stay selected among objects that the
        // new mode does not handle.
        Zarvo2D::scene()->highlightNone();
        Zarvo2D::scene()->selectNone();
    }
    // A half-finished edge does not survive a change of mode, not even within a script.
    m_nodeLast = nullptr;
    updateGL();
    // Sent last, so that receivers find the mode, the selection and the picture already updated.
    // It is sent also when the mode stays the same.
    emit sceneGeometryModeChanged(m_sceneMode);
}

// One selected object opens its own dialog. Several edges or labels go to the shared selection
// dialog, if a runner is registered, while several nodes open nothing. The selection is cleared
// afterwards in all cases, also when the dialog was cancelled.
void SceneViewPreprocessor::doSceneObjectProperties()
{
    Scene* scene = Zarvo2D::scene();
    const int count = scene->selectedCount();
    switch (m_sceneMode) {
    case SceneGeometryMode_OperateOnNodes:
        if (count == 1)
            for (SceneNode* node : scene->nodes->selected().items())
                node->showDialog(this, false);
        break;
    case SceneGeometryMode_OperateOnEdges:
        if (count > 1) {
            if (selectionDialogRunner())
                selectionDialogRunner()(this, SceneGeometryMode_OperateOnEdges, false);
        } else if (count == 1) {
            for (SceneEdge* edge : scene->edges->selected().items())
                edge->showDialog(this, false);
        }
        break;
    case SceneGeometryMode_OperateOnLabels:
        if (count > 1) {
            if (selectionDialogRunner())
                selectionDialogRunner()(this, SceneGeometryMode_OperateOnLabels, false);
        } else if (count == 1) {
            for (SceneLabel* label : scene->labels->selected().items())
                label->showDialog(this, false);
        }
        break;
    }
    scene->selectNone();
}

void SceneViewPreprocessor::doSceneEdgeSwapDirection()
{
    Scene* scene = Zarvo2D::scene();
    // Just a single edge can be swapped; any other selection leaves the scene as it is.
    if (m_sceneMode != SceneGeometryMode_OperateOnEdges || scene->selectedCount() != 1)
        return;
    for (SceneEdge* edge : scene->edges->selected().items()) {
        // An edit of the edge's ends, so that the swap can be undone like every other edit.
        const Point start = edge->nodeStart()->point();
        const Point end = edge->nodeEnd()->point();
        // The arguments come in pairs of old and new: the ends change places, while angle,
        // segments and the curvilinear flag are passed unchanged. QUndoStack::push() runs the
        // command's redo() at once, so no separate edit follows.
        scene->undoStack()->push(new SceneEdgeCommandEdit(
            start, end, end, start, edge->angleValue(), edge->angleValue(), edge->segments(),
            edge->segments(), edge->isCurvilinear(), edge->isCurvilinear()));
    }
    updateGL();
}

void SceneViewPreprocessor::doSelectBasic()
{
    // Opens the dialog for the current mode with its last argument true; doSceneObjectProperties()
    // passes false there.
    if (selectionDialogRunner())
        selectionDialogRunner()(this, m_sceneMode, true);
}

void SceneViewPreprocessor::contextMenuEvent(QContextMenuEvent* event)
{
    const int count = Zarvo2D::scene()->selectedCount();
    actSceneObjectProperties->setEnabled(false);
    // The same rule as in doSceneObjectProperties(): exactly one node, or at least one edge or
    // label. Two selected nodes leave the entry disabled.
    if ((m_sceneMode == SceneGeometryMode_OperateOnNodes && count == 1) ||
        (m_sceneMode != SceneGeometryMode_OperateOnNodes && count > 0))
        actSceneObjectProperties->setEnabled(true);
    actSceneEdgeSwapDirection->setEnabled(m_sceneMode == SceneGeometryMode_OperateOnEdges &&
                                          count == 1);

    // The enabled state belongs to the actions, not to the menu, so it survives the rebuilding
    // here. exec() then blocks until the menu is closed.
    createMenu();
    m_contextMenu->exec(event->globalPos());
}

// Replaces the background picture; x and y are its corner with the smallest coordinates and width
// and height its size, all in the units of the scene. The old picture goes first, so a missing or
// unreadable file leaves the view without any.
void SceneViewPreprocessor::loadBackgroundImage(const QString& fileName, double x, double y,
                                                double width, double height)
{
    if (m_backgroundTexture != noTexture) {
        makeCurrent();
        deleteBackgroundTexture();
    }
    if (!QFile::exists(fileName))
        return;
    // Loaded into a local image first, so a failed load does not touch the stored one.
    QImage image;
    if (!image.load(fileName))
        return;
    m_background = image;
    // bindTexture() creates the texture in the current context, which need not be this view's
    // outside of painting.
    makeCurrent();
    m_backgroundTexture = bindTexture(m_background, GL_TEXTURE_2D, GL_RGBA);
    m_backgroundX = x;
    m_backgroundY = y;
    m_backgroundWidth = width;
    m_backgroundHeight = height;
}

// Returns whether the file was written. A failure is also logged, so the caller does not have to
// report it.
bool SceneViewPreprocessor::saveGeometryToSvg(const QString& fileName)
{
    const QString svg = generateSvgGeometry(Zarvo2D::scene()->edges->items());
    if (writeStringContent(fileName, svg))
        return true;
    Zarvo2D::log()->printError(tr("SVG export"),
                               tr("Could not write SVG file '%1'.").arg(fileName));
    return false;
}

// A registered runner takes the place of the message box. The box blocks until it is confirmed,
// which would not do where nobody can click it.
void SceneViewPreprocessor::warning(const QString& title, const QString& text)
{
    if (warningRunner())
        warningRunner()(this, title, text);
    else
        QMessageBox::warning(this, title, text, QMessageBox::Ok);
}

double SceneViewPreprocessor::gridStep() const
{
    return setting(ProblemSetting::View_GridStep).toDouble();
}

bool SceneViewPreprocessor::snapOn() const
{
    return setting(ProblemSetting::View_SnapToGrid).toBool();
}

// ---- painting ------------------------------------------------------------------------------

void SceneViewPreprocessor::paintGL()
{
    if (!isDrawable())
        return;
    makeCurrentForPaint();
    glClearColor(1.0, 1.0, 1.0, 0.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without a depth test later drawing covers earlier drawing, so the order below is the order
    // of the layers: picture, grid, geometry, rulers, axes, then the marks that follow the mouse.
    glDisable(GL_DEPTH_TEST);

    if (m_backgroundTexture != noTexture)
        paintBackgroundPixmap();
    if (config(Config::Config_ShowGrid))
        paintGrid();
    paintGeometry();
    if (config(Config::Config_ShowRulers)) {
        paintRulers();
        paintRulersHintsEdges();
    }
    if (config(Config::Config_ShowAxes))
        paintAxes();
    if (m_selectRegion) {
        // The first corner is kept in pixels and converted on each paint, like the current mouse
        // position, so both corners use the same view.
        loadProjection2d(true);
        drawBlend(position(m_selectRegionPos), position(m_lastPos.x(), m_lastPos.y()), orange[0],
                  orange[1], orange[2], 0.75);
    }
    paintZoomRegion();
    if (m_snapToGrid)
        paintSnapToGrid();
    // pendingNode() is called instead of testing m_nodeLast, because it forgets a node that has
    // been deleted meanwhile; paintEdgeLine() reads the node without a further check.
    if (pendingNode())
        paintEdgeLine();
}

void SceneViewPreprocessor::paintBackgroundPixmap()
{
    loadProjection2d(true);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, m_backgroundTexture);
    // The texture is multiplied by the current colour, so white leaves the picture as it is.
    glColor3d(1.0, 1.0, 1.0);
    glBegin(GL_QUADS);
    glTexCoord2d(0.0, 0.0);
    glVertex2d(m_backgroundX, m_backgroundY);
    glTexCoord2d(1.0, 0.0);
    glVertex2d(m_backgroundX + m_backgroundWidth, m_backgroundY);
    glTexCoord2d(1.0, 1.0);
    glVertex2d(m_backgroundX + m_backgroundWidth, m_backgroundY + m_backgroundHeight);
    glTexCoord2d(0.0, 1.0);
    glVertex2d(m_backgroundX, m_backgroundY + m_backgroundHeight);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

// Draws edges, then nodes and labels on top of them, then the translucent areas, and the material
// names last. The names need the pixel projection, which replaces the scene projection used by
// everything before.
void SceneViewPreprocessor::paintGeometry()
{
    Scene* scene = Zarvo2D::scene();
    loadProjection2d(true);

    // The sizes of the problem's view settings: a marked edge is two pixels wider than a plain
    // one, and a point's white core two pixels smaller than its rim.
    const auto size = [](ProblemSetting::Type type) {
        // OpenGL rejects line widths and point sizes that are not positive, so a setting of 0 or
        // less counts as 1.
        return static_cast<float>(std::max(1, setting(type).toInt()));
    };
    const float edgeWidth = size(ProblemSetting::View_EdgeWidth);
    const float nodeSize = size(ProblemSetting::View_NodeSize);
    const float labelSize = size(ProblemSetting::View_LabelSize);
    // A node of size 6 gets a core of 4. At size 2 the difference would be 0, so the core stays at
    // 1.
    const float nodeCore = std::max(1.0f, nodeSize - 2.0f);
    const float labelCore = std::max(1.0f, labelSize - 2.0f);

    // Fetched once before the loop, because each edge is looked up in it.
    const QList<SceneEdge*> crossings = scene->crossings();
    for (SceneEdge* edge : scene->edges->items()) {
        // In edge mode a dashed line shows an edge that has no marker in any field.
        if (m_sceneMode == SceneGeometryMode_OperateOnEdges && edge->markersCount() == 0) {
            glEnable(GL_LINE_STIPPLE);
            glLineStipple(1, 0x8FFF);
        }
        glColor3d(blue[0], blue[1], blue[2]);
        glLineWidth(edgeWidth);
        // The checks from here on override one another: red for a faulty edge, orange for a
        // highlighted one, black for a selected one. A selected edge that crosses another is
        // therefore black, not red.
        if (edge->hasLyingNode() || edge->isOutsideArea() || crossings.contains(edge)) {
            glColor3d(1.0, 0.0, 0.0);
            glLineWidth(edgeWidth);
        }
        if (edge->isHighlighted()) {
            glColor3d(orange[0], orange[1], orange[2]);
            glLineWidth(edgeWidth + 2.0f);
        }
        if (edge->isSelected()) {
            glColor3d(0.0, 0.0, 0.0);
            glLineWidth(edgeWidth + 2.0f);
        }

        const Point start = edge->nodeStart()->point();
        const Point end = edge->nodeEnd()->point();
        // editorDrawsArc() decides from the angle whether the edge is shown as an arc or as the
        // straight line between its nodes.
        if (!SceneViewGeometry::editorDrawsArc(edge->angle())) {
            glBegin(GL_LINES);
            glVertex2d(start.x, start.y);
            glVertex2d(end.x, end.y);
            glEnd();
        } else {
            drawArc(edge->center(), edge->radius(),
                    SceneViewGeometry::edgeArcStartAngle(edge->center(), start), edge->angle(), -1);
        }
        // Dashes and width are state that lasts, so they are reset before the next edge and the
        // nodes.
        glDisable(GL_LINE_STIPPLE);
        glLineWidth(1.0);
    }

    for (SceneNode* node : scene->nodes->items()) {
        const Point p = node->point();
        glColor3d(150.0 / 255.0, 0.0, 0.0);
        glPointSize(nodeSize);
        glBegin(GL_POINTS);
        glVertex2d(p.x, p.y);
        glEnd();
        glColor3d(1.0, 1.0, 1.0);
        glPointSize(nodeCore);
        glBegin(GL_POINTS);
        glVertex2d(p.x, p.y);
        glEnd();

        // Stays true if one of the three states recolours the core; otherwise the white core from
        // above remains. Selection wins over highlighting and highlighting over an error.
        bool state = true;
        if (node->isSelected())
            glColor3d(0.0, 0.0, 0.0);
        else if (node->isHighlighted())
            glColor3d(orange[0], orange[1], orange[2]);
        else if (node->isError())
            glColor3d(1.0, 0.0, 0.0);
        else
            state = false;
        if (state) {
            glPointSize(nodeCore);
            glBegin(GL_POINTS);
            glVertex2d(p.x, p.y);
            glEnd();
        }
    }

    for (SceneLabel* label : scene->labels->items()) {
        const Point p = label->point();
        glColor3d(0.0, 150.0 / 255.0, 0.0);
        glPointSize(labelSize);
        glBegin(GL_POINTS);
        glVertex2d(p.x, p.y);
        glEnd();
        glColor3d(1.0, 1.0, 1.0);
        glPointSize(labelCore);
        glBegin(GL_POINTS);
        glVertex2d(p.x, p.y);
        glEnd();
        if (label->isSelected() || label->isHighlighted()) {
            if (label->isSelected())
                glColor3d(0.0, 0.0, 0.0);
            else
                glColor3d(orange[0], orange[1], orange[2]);
            // The point size is still that of the core, so this recolours the core and leaves the
            // green rim visible.
            glBegin(GL_POINTS);
            glVertex2d(p.x, p.y);
            glEnd();
        }

        const double radius = SceneViewGeometry::meshAreaRadius(label->area());
        // The limit on the size of mesh elements is shown as a circle in label mode. A radius of 0
        // stands for no circle.
        if (m_sceneMode == SceneGeometryMode_OperateOnLabels && radius > 0.0) {
            glColor3d(0.0, 0.95, 0.9);
            glLineWidth(1.0);
            glBegin(GL_LINE_LOOP);
            // Steps of 10 degrees from 0 to 350 give 36 points, and the line loop closes the gap
            // back to the first.
            for (int i = 0; i < 360; i += 10) {
                const double t = i / 180.0 * M_PI;
                glVertex2d(p.x + radius * fastcos(t), p.y + radius * fastsin(t));
            }
            glEnd();
        }
    }

    try {
        // The areas are filled only if no edges cross, since crossing edges do not bound clear
        // areas.
        if (scene->crossings().isEmpty()) {
            const QMap<SceneLabel*, QList<LoopsInfo::Triangle>> triangles =
                scene->loopsInfo()->polygonTriangles();
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            for (auto it = triangles.cbegin(); it != triangles.cend(); ++it) {
                const SceneLabel* label = it.key();
                const bool hole = label->isHole();
                // Selection is tested before highlighting, and holes have colours of their own. A
                // hole that is neither gets an alpha of 0 and so stays invisible.
                if (label->isSelected() && hole)
                    glColor4f(0.7f, 0.1f, 0.3f, 0.55f);
                else if (label->isSelected())
                    glColor4f(0.3f, 0.1f, 0.7f, 0.55f);
                else if (label->isHighlighted() && hole)
                    glColor4f(0.7f, 0.1f, 0.3f, 0.1f);
                else if (label->isHighlighted())
                    glColor4f(0.3f, 0.1f, 0.7f, 0.18f);
                else if (hole)
                    glColor4f(0.3f, 0.1f, 0.7f, 0.0f);
                else
                    glColor4f(0.3f, 0.1f, 0.7f, 0.1f);
                glBegin(GL_TRIANGLES);
                for (const LoopsInfo::Triangle& triangle : it.value()) {
                    glVertex2d(triangle.a.x, triangle.a.y);
                    glVertex2d(triangle.b.x, triangle.b.y);
                    glVertex2d(triangle.c.x, triangle.c.y);
                }
                glEnd();
            }
            glDisable(GL_BLEND);
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
    } catch (const ZarvoException&) {
        // A loop that cannot be triangulated only leaves the areas unfilled.
        glDisable(GL_BLEND);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    if (m_sceneMode == SceneGeometryMode_OperateOnLabels) {
        // The names are laid out in pixels, so they keep their size when the view is zoomed.
        const Point cell = rulersFontCell();
        loadProjectionPixels();
        for (SceneLabel* label : scene->labels->items()) {
            QString names;
            // Fields in which the label has no marker are left out, so a label without any
            // material gets an empty text.
            for (FieldInfo* field : Zarvo2D::problem()->fieldInfos())
                if (label->hasMarker(field))
                    names += QString("%1, ").arg(label->marker(field)->name());
            if (!names.isEmpty())
                names.chop(2);
            const Point p = transform(label->point());
            // Centres the text on the label: 10 characters in cells 8 pixels wide start 40 pixels
            // to the left of it. The vertical offset of 1.2 cells keeps it clear of the point.
            printRulersAt(static_cast<int>(p.x - names.length() * cell.x / 2.0),
                          static_cast<int>(p.y - 1.2 * cell.y), names);
        }
    }
}

void SceneViewPreprocessor::paintRulersHintsEdges()
{
    loadProjection2d(true);
    const Point cornerMin = position(0, 0);
    const Point cornerMax = position(viewWidth(), viewHeight());
    const Point p = position(m_lastPos.x(), m_lastPos.y());
    const Point area = rulersAreaSize();
    // 2 / (height * scale) is the size of one pixel in scene units. With a height of 500 and a
    // scale of 2 that is 0.002, so a ruler 30 pixels wide covers 0.06. Both axes use the height,
    // as the scale is the same in both directions.
    const double rx = 2.0 * area.x / (viewHeight() * m_scale2d);
    const double ry = 2.0 * area.y / (viewHeight() * m_scale2d);
    const double t = ry / 3.0;
    // Pixel (0, 0) is the upper left corner of the widget, so the first corner gives left and top,
    // the second right and bottom.
    const double left = cornerMin.x, top = cornerMin.y;
    const double right = cornerMax.x, bottom = cornerMax.y;

    glColor3d(0.0, 0.53, 0.0);
    // The grid point nearest to the cursor serves the dashed cross and the printed coordinates,
    // while the two triangles on the rulers follow the cursor itself.
    const Point q = snapToGrid(p, gridStep());
    if (m_snapToGrid) {
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, 0x8FFF);
        glLineWidth(1.0);
        glBegin(GL_LINES);
        glVertex2d(q.x, bottom - ry);
        glVertex2d(q.x, top);
        glVertex2d(left + rx, q.y);
        glVertex2d(right, q.y);
        glEnd();
        glDisable(GL_LINE_STIPPLE);
    }

    glLineWidth(3.0);
    glBegin(GL_TRIANGLES);
    glVertex2d(p.x, bottom + ry);
    glVertex2d(p.x + t / 2.0, bottom + ry - t);
    glVertex2d(p.x - t / 2.0, bottom + ry - t);
    glVertex2d(left + rx, p.y);
    glVertex2d(left + rx - t, p.y + t / 2.0);
    glVertex2d(left + rx - t, p.y - t / 2.0);
    glEnd();
    glLineWidth(1.0);

    if (m_snapToGrid) {
        const Point cell = rulersFontCell();
        const Point w = transform(q);
        // Switches to pixels for the text, which is why the printing comes after everything drawn
        // in scene units.
        loadProjectionPixels();
        printRulersAt(static_cast<int>(w.x + cell.x), static_cast<int>(w.y + 0.7 * cell.y),
                      QString("%1, %2").arg(q.x).arg(q.y));
    }
}

void SceneViewPreprocessor::paintSnapToGrid()
{
    loadProjection2d(true);
    const Point p = snapToGrid(position(m_lastPos.x(), m_lastPos.y()), gridStep());
    glColor3d(orange[0], orange[1], orange[2]);
    glPointSize(1.0);
    glBegin(GL_POINTS);
    glVertex2d(p.x, p.y);
    glEnd();
}

// Draws the edge that a click would make now, from the pending node to the cursor. m_nodeLast must
// not be null, which paintGL() checks beforehand.
void SceneViewPreprocessor::paintEdgeLine()
{
    loadProjection2d(true);
    const Point m = position(m_lastPos.x(), m_lastPos.y());
    const Point n = m_nodeLast->point();

    glColor3d(blue[0], blue[1], blue[2]);
    bool crossed = false;
    for (const SceneEdge* edge : Zarvo2D::scene()->edges->items()) {
        // The line to the cursor is passed as an edge with radius and angle 0, that is, a straight
        // one.
        const QList<Point> points =
            intersection(m, n, n, 0.0, 0.0, edge->nodeStart()->point(), edge->nodeEnd()->point(),
                         edge->center(), edge->radius(), edge->angle());
        for (const Point& p : points) {
            // The red set here stays the current colour, so after a crossing the dashed line below
            // is drawn red too.
            crossed = true;
            glColor3d(1.0, 0.0, 0.0);
            glPointSize(5.0);
            glBegin(GL_POINTS);
            glVertex2d(p.x, p.y);
            glEnd();
        }
    }
    if (!crossed)
        glColor3d(blue[0], blue[1], blue[2]);

    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0x8FFF);
    glLineWidth(2.0);
    glBegin(GL_LINES);
    glVertex2d(n.x, n.y);
    glVertex2d(m.x, m.y);
    glEnd();
    glDisable(GL_LINE_STIPPLE);
    glLineWidth(1.0);
}

// ---- mouse and keys ------------------------------------------------------------------------

SceneBasic* SceneViewPreprocessor::nearestObject(const Point& p) const
{
    // Only an object under the cursor counts (this many pixels away at most): a click on the empty
    // canvas picks nothing.
    constexpr double pickPixels = 12.0;
    // Converts the pixels to scene units, so the reach stays the same on the screen at any zoom:
    // with a height of 600 and a scale of 2 it is 24 / 1200 = 0.02.
    const double radius = pickPixels * 2.0 / (viewHeight() * m_scale2d);
    // Turns both "no object at all" and "too far away" into a null pointer. The return type is
    // spelled out because the three kinds of objects have to meet in their common base.
    const auto near = [&](auto* object) -> SceneBasic* {
        return object && object->distance(p) <= radius ? object : nullptr;
    };
    switch (m_sceneMode) {
    case SceneGeometryMode_OperateOnNodes:
        return near(SceneNode::findClosestNode(p));
    case SceneGeometryMode_OperateOnEdges:
        return near(SceneEdge::findClosestEdge(p));
    case SceneGeometryMode_OperateOnLabels:
        return near(SceneLabel::findClosestLabel(p));
    }
    return nullptr;
}

QString SceneViewPreprocessor::nodeToolTip(const SceneNode* node) const
{
    const Point p = node->point();
    // The index is the position in the scene's list at this moment. The cast is needed because the
    // list holds plain pointers; the node itself is not changed.
    return tr("<h3>Node</h3>Point: [%1; %2]<br/>Index: %3")
        .arg(coordinate(p.x), coordinate(p.y))
        .arg(Zarvo2D::scene()->nodes->items().indexOf(const_cast<SceneNode*>(node)));
}

QString SceneViewPreprocessor::edgeToolTip(const SceneEdge* edge) const
{
    auto* e = const_cast<SceneEdge*>(edge);
    // A dash stands for a field in which the edge has no boundary condition. All lists use the
    // same order of fields, so their entries can be compared one by one.
    const QString boundaries = fieldList([e](FieldInfo* field) {
        return e->hasMarker(field) ? e->marker(field)->name() : QString("-");
    });
    const QString refinements =
        fieldList([e](FieldInfo* field) { return QString::number(field->edgeRefinement(e)); });
    const Point s = edge->nodeStart()->point();
    const Point t = edge->nodeEnd()->point();
    return tr("<h3>Edge</h3><b>Point:</b> [%1; %2] - [%3; %4]<br/><b>Boundary conditions:</b> "
              "%5<br/><b>Refinement:</b> %6<br/><b>Angle:</b> %7 deg.<br/><b>Index:</b> %8")
        .arg(coordinate(s.x), coordinate(s.y), coordinate(t.x), coordinate(t.y), boundaries,
             refinements, QString::number(edge->angle(), 'f', 0))
        .arg(Zarvo2D::scene()->edges->items().indexOf(e));
}

QString SceneViewPreprocessor::labelToolTip(const SceneLabel* label) const
{
    auto* l = const_cast<SceneLabel*>(label);
    // Built like the boundary list of edgeToolTip(), with a dash where the field has no material
    // here. The two lists below follow the same order of fields.
    const QString materials = fieldList([l](FieldInfo* field) {
        return l->hasMarker(field) ? l->marker(field)->name() : QString("-");
    });
    const QString refinements =
        fieldList([l](FieldInfo* field) { return QString::number(field->labelRefinement(l)); });
    const QString orders = fieldList(
        [l](FieldInfo* field) { return QString::number(field->labelPolynomialOrder(l)); });
    const Point p = label->point();
    return tr("<h3>Label</h3><b>Point:</b> [%1; %2]<br/><b>Material:</b> %3<br/><b>Area "
              "refinement:</b> %4<br/><b>Polynomial order:</b> %5<br/><b>Index:</b> %6")
        .arg(coordinate(p.x), coordinate(p.y), materials, refinements, orders)
        .arg(Zarvo2D::scene()->labels->items().indexOf(l));
}

// Snapping needs the setting, Ctrl without Shift, and a mode that places points. The flag decides
// both what is painted and where addNode() and addLabel() put the object, so the two agree.
void SceneViewPreprocessor::updateSnapCursor(Qt::KeyboardModifiers modifiers)
{
    // Nodes and labels are placed on the grid; an edge joins nodes that are already there.
    m_snapToGrid = snapOn() && (modifiers & Qt::ControlModifier) &&
                   !(modifiers & Qt::ShiftModifier) &&
                   (m_sceneMode == SceneGeometryMode_OperateOnNodes ||
                    m_sceneMode == SceneGeometryMode_OperateOnLabels);
    // Switching the flag off does not repaint here; keyReleaseEvent() does that itself.
    if (m_snapToGrid)
        updateGL();
}

void SceneViewPreprocessor::mouseMoveEvent(QMouseEvent* event)
{
    // The distance has to be taken before the position is overwritten below, or each drag step
    // would come out as zero.
    const int dx = event->x() - m_lastPos.x();
    const int dy = event->y() - m_lastPos.y();
    SceneViewCommon2D::mouseMoveEvent(event);

    m_lastPos = event->pos();
    // Clears the old tooltip first, so it does not linger where no new one is set.
    setToolTip(QString());
    const Point p = position(m_lastPos.x(), m_lastPos.y());
    Scene* scene = Zarvo2D::scene();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool control = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;

    // Highlights what a click would select: without modifiers, or with Ctrl and Shift while
    // nothing is selected yet. Once something is selected, Ctrl and Shift drag it, and the
    // highlighting stays out of the way.
    if ((!control && !shift) || (control && shift && scene->selectedCount() == 0)) {
        switch (m_sceneMode) {
        case SceneGeometryMode_OperateOnNodes:
            if (SceneNode* node = SceneNode::findClosestNode(p)) {
                scene->highlightNone();
                node->setHighlighted(true);
                setToolTip(nodeToolTip(node));
                updateGL();
            }
            break;
        case SceneGeometryMode_OperateOnEdges:
            if (SceneEdge* edge = SceneEdge::findClosestEdge(p)) {
                const QString tip = edgeToolTip(edge);
                scene->highlightNone();
                edge->setHighlighted(true);
                setToolTip(tip);
                updateGL();
            }
            break;
        case SceneGeometryMode_OperateOnLabels:
            scene->highlightNone();
            if (SceneLabel* label = SceneLabel::findClosestLabel(p)) {
                const QString tip = labelToolTip(label);
                label->setHighlighted(true);
                setToolTip(tip);
                updateGL();
            }
            break;
        }
    }

    // With Ctrl in edge mode a click takes a node as the end of an edge, so the nearest node is
    // highlighted instead of an edge.
    if (control && !shift && m_sceneMode == SceneGeometryMode_OperateOnEdges) {
        if (SceneNode* node = SceneNode::findClosestNode(p)) {
            scene->highlightNone();
            node->setHighlighted(true);
            updateGL();
        }
    }

    updateSnapCursor(modifiers);

    if ((event->buttons() & Qt::LeftButton) && control && shift) {
        // Pixels to scene units, with y negated because window coordinates grow downwards. With a
        // height of 500 and a scale of 2, a move by (10, 5) pixels becomes (0.02, -0.01).
        const Point d(2.0 * dx / (viewHeight() * m_scale2d),
                      -2.0 * dy / (viewHeight() * m_scale2d));
        std::vector<Point> moves;
        switch (m_sceneMode) {
        case SceneGeometryMode_OperateOnNodes:
            // Nodes and edges pass through an accumulator, which collects movements smaller than a
            // grid step until they can be applied.
            moves =
                SceneViewGeometry::dragTranslations(nodeDragAccumulator(), d, gridStep(), snapOn());
            break;
        case SceneGeometryMode_OperateOnEdges:
            moves =
                SceneViewGeometry::dragTranslations(edgeDragAccumulator(), d, gridStep(), snapOn());
            break;
        case SceneGeometryMode_OperateOnLabels:
            // Labels follow the mouse directly, with no grid involved.
            moves = {d};
            break;
        }
        // A mouse move may yield several translations or none, so they are applied one after the
        // other. They move the selected objects themselves, not copies.
        for (const Point& move : moves)
            scene->transformTranslate(move, /* copy = */ false, /* withMarkers = */ true);
        updateGL();
    }

    // Reports the position where a click would place a point, so displayed coordinates match the
    // result while snapping.
    emit mouseMoved(m_snapToGrid ? snapToGrid(p, gridStep()) : p);
}

// Adds a node at the point or, while snapping, at its grid point. In axisymmetric problems the
// radius must not be negative, and the snapped value is what counts: a click just left of the axis
// is accepted if it snaps to 0.
void SceneViewPreprocessor::addNode(const Point& p)
{
    const Point q = m_snapToGrid ? snapToGrid(p, gridStep()) : p;
    if (isAxisymmetric() && q.x < 0.0) {
        warning(tr("Node"), tr("Radial component must be greater than or equal to zero."));
        return;
    }
    Scene* scene = Zarvo2D::scene();
    auto* node = new SceneNode(q);
    // The scene returns the node it holds for this place. If that is not the new one, nothing was
    // added, and an undo step would remove something this click did not create.
    if (scene->addNode(node) == node)
        scene->undoStack()->push(new SceneNodeCommandAdd(node->pointValue()));
}

// Returns the start of the unfinished edge, or null, and must be used before m_nodeLast is read.
// The list is searched for the pointer before the node is asked for its selection, because a
// deleted node must not be dereferenced.
SceneNode* SceneViewPreprocessor::pendingNode()
{
    // The start waits across key releases, so a deletion, an undo or a script may have taken the
    // node away meanwhile, and a click may have unselected it: either ends the edge.
    if (m_nodeLast &&
        (!Zarvo2D::scene()->nodes->items().contains(m_nodeLast) || !m_nodeLast->isSelected()))
        m_nodeLast = nullptr;
    return m_nodeLast;
}

void SceneViewPreprocessor::addEdgeTo(SceneNode* node)
{
    Scene* scene = Zarvo2D::scene();
    // The first click stores and selects the start. The selection is more than a display:
    // pendingNode() gives up a start that is no longer selected.
    if (pendingNode() == nullptr) {
        m_nodeLast = node;
        m_nodeLast->setSelected(true);
        return;
    }
    // Clicking the start again makes no edge but still ends the attempt, since the lines below
    // reset it in both cases.
    if (m_nodeLast != node) {
        auto* edge = new SceneEdge(m_nodeLast, node, Value(0.0), 3, true);
        // As with nodes, an undo step is recorded only if the scene took this very edge.
        if (scene->addEdge(edge) == edge)
            scene->undoStack()->push(edge->getAddCommand());
    }
    m_nodeLast->setSelected(false);
    m_nodeLast = nullptr;
}

void SceneViewPreprocessor::addLabel(const Point& p)
{
    // Snapped like a node: the cross of the cursor shows the grid point for both.
    const Point q = m_snapToGrid ? snapToGrid(p, gridStep()) : p;
    // Checks the snapped point, as addNode() does.
    if (isAxisymmetric() && q.x < 0.0) {
        warning(tr("Node"), tr("Radial component must be greater then or equal to zero."));
        return;
    }
    Scene* scene = Zarvo2D::scene();
    auto* label = new SceneLabel(q, 0.0);
    // A label that the scene did not take leaves no undo step.
    if (scene->addLabel(label) == label)
        scene->undoStack()->push(label->getAddCommand());
}

void SceneViewPreprocessor::mousePressEvent(QMouseEvent* event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // Starts the selection rectangle. The action serves for one rectangle and is unchecked at
    // once; its data then tells mouseReleaseEvent() that a selection is due. The early return
    // keeps this press from also toggling the object under the cursor.
    if (event->button() == Qt::LeftButton && !control && !shift &&
        actSceneViewSelectRegion->isChecked()) {
        m_selectRegionPos = Point(m_lastPos.x(), m_lastPos.y());
        actSceneViewSelectRegion->setChecked(false);
        actSceneViewSelectRegion->setData(true);
        m_selectRegion = true;
        return;
    }

    m_lastPos = event->pos();
    const Point p = position(m_lastPos.x(), m_lastPos.y());
    Scene* scene = Zarvo2D::scene();

    // Ctrl without Shift creates objects according to the mode.
    if (control && !shift) {
        // The press itself says whether the cursor snaps: the first click after entering the
        // view comes before any move or key event that would have told it.
        updateSnapCursor(event->modifiers());
        switch (m_sceneMode) {
        case SceneGeometryMode_OperateOnNodes:
            addNode(p);
            break;
        case SceneGeometryMode_OperateOnEdges:
            // There is no limit of distance here: the nearest node is taken, which is also the one
            // that mouseMoveEvent() highlights.
            if (SceneNode* node = SceneNode::findClosestNode(p))
                addEdgeTo(node);
            break;
        case SceneGeometryMode_OperateOnLabels:
            addLabel(p);
            break;
        }
        updateGL();
    }

    // A click toggles the object under the cursor. With Ctrl and Shift this happens only if
    // nothing is selected, so that an object can be picked and dragged in one go, while a press on
    // an existing selection does not unselect part of it.
    if (event->button() == Qt::LeftButton &&
        ((!control && !shift) || (control && shift && scene->selectedCount() == 0))) {
        if (SceneBasic* object = nearestObject(p)) {
            object->setSelected(!object->isSelected());
            updateGL();
        }
    }

    SceneViewCommon2D::mousePressEvent(event);
}

// Replaces the selection by the objects of the current mode within the rectangle. The corners may
// come in any order: (3, 1) and (1, 4) become (1, 1) and (3, 4).
void SceneViewPreprocessor::selectRegion(const Point& start, const Point& end)
{
    const Point lo(std::min(start.x, end.x), std::min(start.y, end.y));
    const Point hi(std::max(start.x, end.x), std::max(start.y, end.y));
    Scene* scene = Zarvo2D::scene();
    scene->selectNone();
    switch (m_sceneMode) {
    case SceneGeometryMode_OperateOnNodes:
        for (SceneNode* node : scene->nodes->items())
            if (SceneViewGeometry::inRectangle(node->point(), lo, hi))
                node->setSelected(true);
        break;
    case SceneGeometryMode_OperateOnEdges:
        for (SceneEdge* edge : scene->edges->items())
            if (SceneViewGeometry::inRectangle(edge->nodeStart()->point(), lo, hi) &&
                SceneViewGeometry::inRectangle(edge->nodeEnd()->point(), lo, hi))
                edge->setSelected(true);
        break;
    case SceneGeometryMode_OperateOnLabels:
        for (SceneLabel* label : scene->labels->items())
            if (SceneViewGeometry::inRectangle(label->point(), lo, hi))
                label->setSelected(true);
        break;
    }
}

void SceneViewPreprocessor::mouseReleaseEvent(QMouseEvent* event)
{
    actSceneViewSelectRegion->setChecked(false);
    if (m_selectRegion) {
        const Point start = position(m_selectRegionPos);
        // The rectangle ends at the last position seen by mouseMoveEvent(), which is also where it
        // was last painted.
        const Point end = position(m_lastPos.x(), m_lastPos.y());
        if (actSceneViewSelectRegion->data().toBool())
            selectRegion(start, end);
        actSceneViewSelectRegion->setData(false);
    }
    // Reset before the repaint, so the rectangle vanishes with it.
    m_selectRegion = false;
    updateGL();

    // Ends a drag with Ctrl and Shift. Dropping the selection lets the next such press pick
    // another object.
    if ((event->modifiers() & Qt::ControlModifier) && (event->modifiers() & Qt::ShiftModifier))
        Zarvo2D::scene()->selectNone();

    SceneViewCommon2D::mouseReleaseEvent(event);
}

// Opens the dialog of the object under the cursor. The selection is emptied first, because the
// clicks that make up the double click have toggled it. The object stays selected while its dialog
// is open and is released afterwards, whether accepted or not.
void SceneViewPreprocessor::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier) && event->button() == Qt::LeftButton) {
        Scene* scene = Zarvo2D::scene();
        scene->selectNone();
        if (SceneBasic* object = nearestObject(position(event->x(), event->y()))) {
            object->setSelected(true);
            updateGL();
            if (object->showDialog(this, false) == QDialog::Accepted)
                updateGL();
        }
        scene->selectNone();
        updateGL();
    }
    SceneViewCommon2D::mouseDoubleClickEvent(event);
}

// Handles the editor's own keys and then passes each key on to the base class. Ctrl+A selects the
// objects of the current mode; a plain A does nothing here.
void SceneViewPreprocessor::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
        doSceneObjectProperties();
        break;
    case Qt::Key_A:
        if (event->modifiers() & Qt::ControlModifier) {
            Zarvo2D::scene()->selectAll(m_sceneMode);
            updateGL();
        }
        break;
    case Qt::Key_Delete:
        Zarvo2D::scene()->deleteSelected();
        break;
    default:
        // The base handler passes every key on to the widget's own handling.
        break;
    }
    SceneViewCommon2D::keyPressEvent(event);
    // Pressing Ctrl shows the snapped point at once, without waiting for a mouse move.
    updateSnapCursor(event->modifiers());
}

void SceneViewPreprocessor::keyReleaseEvent(QKeyEvent* event)
{
    // The release of any key ends snapping; the next mouse move, key press or click works it out
    // again from the modifiers.
    m_snapToGrid = false;
    updateGL();
    // The pending edge start outlives the release of Ctrl: an edge is two Ctrl+clicks, whether
    // the user holds Ctrl between them or not. Escape or a change of mode forgets it.
    SceneNode* pending = m_nodeLast;
    SceneViewCommon2D::keyReleaseEvent(event);
    // Written back after the base handler, so the pending start is the same as before whatever
    // that handler does.
    m_nodeLast = pending;
}
