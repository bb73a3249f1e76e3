/*
 * Shows the plane model through one scale, m_scale2d, and one centre, m_offset2d, and turns mouse,
 * wheel and key input into changes of the two. view2D() packs them with the drawn size for
 * conversions between pixels and model units, while loadProjection2d() gives OpenGL the same
 * mapping. The grid, rulers, hints, axes and zoom rectangle each load the projection they need,
 * but paintEdges draws with the one already loaded. A fit stays in force across resizes through
 * keepBestFit() until a pan, a wheel turn, an arrow key or a non-zero zoom ends it.
 */
#include "sceneview_common2d.h"

#include "scene.h"
#include "sceneedge.h"
#include "scenenode.h"
#include "util/conf.h"
#include "util/global.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/problem_setting.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

using SceneViewGeometry::View2D;

namespace
{
// Reads the setting at each call, so a changed option takes effect at the next paint or event
// without being cached here.
bool config(Config::Type type)
{
    return Zarvo2D::configComputer()->value(type).toBool();
}

// A tenth of half the visible height, per arrow key.
constexpr double keyStepFraction = 0.1;
// The visible height is 2 / scale, so these bounds let it run from 2e9 down to 2e-6 model units.
// loadProjection2d applies them.
constexpr double minimumScale = 1e-9;
constexpr double maximumScale = 1e6;
} // namespace

// The position text depends on this connection: mouseMoveEvent only emits mouseMoved, and
// updatePosition turns it into labelRight.
SceneViewCommon2D::SceneViewCommon2D(PostVosmek* postVosmek, QWidget* parent)
    : SceneViewPostInterface(postVosmek, parent)
{
    connect(this, &SceneViewCommon::mouseMoved, this, &SceneViewCommon2D::updatePosition);
}

// Width and height are held to at least 1 because the callers divide by them. The result is a
// copy: a method that changes it must write scale and offset back, as doZoomRegion and wheelEvent
// do.
View2D SceneViewCommon2D::view2D() const
{
    View2D view;
    view.width = std::max(1, viewWidth());
    view.height = std::max(1, viewHeight());
    view.scale = m_scale2d;
    view.offset = m_offset2d;
    return view;
}

Point SceneViewCommon2D::position(double x, double y) const
{
    return view2D().position(x, y);
}

Point SceneViewCommon2D::transform(const Point& point) const
{
    return view2D().transform(point);
}

// In pixels: the width of the left ruler and the height of the bottom one. A glyph cell of 8 x 12
// gives 88 x 36. The rulers, their hints, the axes and the region zoom share this size, so they
// stay aligned when the font changes.
Point SceneViewCommon2D::rulersAreaSize() const
{
    const Point cell = rulersFontCell();
    return Point(11.0 * cell.x, 3.0 * cell.y);
}

// Resets the view and drops a zoom rectangle in progress and the remembered node. It does not
// repaint.
void SceneViewCommon2D::clear()
{
    m_scale2d = 1.0;
    m_zoomRegion = false;
    m_nodeLast = nullptr;
    m_offset2d = Point();
}

// A power of zero leaves a fit in force, which doZoomRegion relies on. The window is not repainted
// while an off-screen picture is drawn or while keepBestFit holds the zoom quiet.
void SceneViewCommon2D::setZoom(double power)
{
    if (power != 0.0)
        endFit();
    m_scale2d *= SceneViewGeometry::zoomFactor(power);
    if (!isRenderingPicture() && !m_quietZoom)
        updateGL();
}

// Repeats the fit in force for the current size, or does nothing when there is none. The guard
// suppresses the repaint in setZoom, since this runs inside resizeGL, and puts the former value
// back on return.
void SceneViewCommon2D::keepBestFit()
{
    if (!m_bestFit && !m_regionFit)
        return;
    const QScopedValueRollback<bool> quiet(m_quietZoom, true);
    if (m_bestFit)
        doZoomBestFit();
    else
        doZoomRegion(m_regionStart, m_regionEnd);
}

void SceneViewCommon2D::resizeGL(int w, int h)
{
    SceneViewPostInterface::resizeGL(w, h);
    // The whole model at the new size, beside the colour bar: the fit of the old size would
    // leave it small, or under the bar and the rulers.
    keepBestFit();
}

// The order is scale, offset x, offset y, and setZoomState reads it back in the same order.
std::vector<double> SceneViewCommon2D::zoomState() const
{
    return {m_scale2d, m_offset2d.x, m_offset2d.y};
}

// Needs three values, as at() throws on a shorter vector. It neither ends a fit nor repaints.
void SceneViewCommon2D::setZoomState(const std::vector<double>& state)
{
    m_scale2d = state.at(0);
    m_offset2d = Point(state.at(1), state.at(2));
}

// Start holds the smaller coordinates and end the larger, as mouseReleaseEvent passes them. Both
// are kept so that keepBestFit can fit the region again; it passes these very members, which makes
// the assignments harmless self-assignments.
void SceneViewCommon2D::doZoomRegion(const Point& start, const Point& end)
{
    m_bestFit = false;
    m_regionFit = true;
    m_regionStart = start;
    m_regionEnd = end;
    View2D view = view2D();
    SceneViewGeometry::zoomToRegion(view, start, end, rulersAreaSize(),
                                    config(Config::Config_ShowRulers), reservedRightWidth());
    m_scale2d = view.scale;
    m_offset2d = view.offset;
    // Zero keeps the region fit set above, which any other power would end, and leaves the repaint
    // decision to setZoom.
    setZoom(0);
}

// Each number is padded to eight characters with five decimals, so 1.5 gets one leading space and
// takes the same width as -1.50000.
void SceneViewCommon2D::updatePosition(const Point& point)
{
    emit labelRight(
        tr("Position: [%1; %2]").arg(point.x, 8, 'f', 5, ' ').arg(point.y, 8, 'f', 5, ' '));
}

void SceneViewCommon2D::loadProjection2d(bool setScene)
{
    loadProjectionViewPort();
    if (setScene) {
        // Clamping writes the member itself, so painters call this before position() or view2D()
        // to have their corners agree with the scale OpenGL uses.
        m_scale2d = std::clamp(m_scale2d, minimumScale, maximumScale);
        // OpenGL applies the last call first: a point is shifted by the offset, then scaled.
        // Dividing x by the aspect keeps circles round. At scale 4 and offset 0, y from -0.25 to
        // 0.25 fills the height.
        glScaled(m_scale2d / view2D().aspect(), m_scale2d, 1.0);
        glTranslated(-m_offset2d.x, -m_offset2d.y, 0.0);
    }
}

// Maps pixels to the range -1 to 1 with the origin at the bottom left: for a width of 800, x = 0
// becomes -400 * 0.0025 = -1 and x = 800 becomes 1.
void SceneViewCommon2D::loadProjectionPixels()
{
    const int W = viewWidth(), H = viewHeight();
    loadProjectionViewPort();
    glScaled(2.0 / W, 2.0 / H, 1.0);
    glTranslated(-W / 2.0, -H / 2.0, 0.0);
}

void SceneViewCommon2D::paintGrid()
{
    loadProjection2d(true);
    // Pixel (0, 0) is the top left corner, so cornerMin has the smallest x but the largest y. The
    // loops over y therefore run from cornerMax to cornerMin.
    const Point cornerMin = position(0, 0);
    const Point cornerMax = position(viewWidth(), viewHeight());
    const double step =
        Zarvo2D::problem()->setting()->value(ProblemSetting::View_GridStep).toDouble();

    glDisable(GL_DEPTH_TEST);
    glLineWidth(1.0);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0x1C47);
    glBegin(GL_LINES);
    if (SceneViewGeometry::gridIsDrawn(cornerMin, cornerMax, step)) {
        // Every fifth line is darker. The remainder is also zero for negative multiples of five,
        // so the pattern continues across the origin.
        auto lineColor = [](int i) {
            const double grey = (i % 5 == 0 ? 100.0 : 200.0) / 255.0;
            glColor3d(grey, grey, grey);
        };
        // The cast truncates toward zero, and the extra step on both sides ensures that no visible
        // line is missed. A left edge of -0.95 with step 0.1 gives -10.5, cut to -10, so the first
        // line lies at -1.0, just outside.
        for (int i = static_cast<int>(cornerMin.x / step - 1); i < cornerMax.x / step + 1; ++i) {
            lineColor(i);
            glVertex2d(i * step, cornerMin.y);
            glVertex2d(i * step, cornerMax.y);
        }
        for (int i = static_cast<int>(cornerMax.y / step - 1); i < cornerMin.y / step + 1; ++i) {
            lineColor(i);
            glVertex2d(cornerMin.x, i * step);
            glVertex2d(cornerMax.x, i * step);
        }
    }
    glEnd();
    glDisable(GL_LINE_STIPPLE);

    const bool axisymmetric =
        Zarvo2D::problem()->config()->coordinateType() == CoordinateType_Axisymmetric;
    // Shades the half-plane x < 0, which an axisymmetric problem does not use; the horizontal axis
    // below starts at 0 for the same reason. When the left edge is already beyond 0, the rectangle
    // lies outside the view.
    if (axisymmetric)
        drawBlend(cornerMin, Point(0, cornerMax.y), 200.0 / 255.0, 200.0 / 255.0, 200.0 / 255.0,
                  0.25);

    // The axes keep the colour of the last grid line.
    glLineWidth(1.5);
    glBegin(GL_LINES);
    glVertex2d(0, cornerMin.y);
    glVertex2d(0, cornerMax.y);
    glVertex2d(axisymmetric ? 0 : cornerMin.x, 0);
    glVertex2d(cornerMax.x, 0);
    glEnd();
}

void SceneViewCommon2D::paintRulers()
{
    loadProjection2d(true);
    const Point cornerMin = position(0, 0);
    const Point cornerMax = position(viewWidth(), viewHeight());
    const View2D view = view2D();
    // Labels are nine characters wide, with two more of space between them.
    const double unitsPerPixel = 2.0 / (view.height * m_scale2d);
    // The argument is the room for one label in model units, so that labels do not run together.
    // With a height of 500, a scale of 2 and cells 8 wide, a pixel is 0.002 units and the room is
    // 11 * 8 * 0.002 = 0.176.
    const SceneViewGeometry::RulerSteps steps =
        SceneViewGeometry::rulerSteps(11.0 * rulersFontCell().x * unitsPerPixel);
    const double step = steps.minor;
    const int labelEvery = steps.labelEvery;
    // Written as negated comparisons so that NaN is rejected as well as a zero or negative step,
    // before the step divides the loop bounds.
    if (!(step >= 1e-300) ||
        !((cornerMax.x - cornerMin.x) / step > 0.0 && (cornerMin.y - cornerMax.y) / step > 0.0))
        return;

    const Point area = rulersAreaSize();
    // The ruler strips converted from pixels to model units. The strip is three cells high, so
    // tick is one cell height, and a labelled tick takes two.
    const double rx = view.aspect() * 2.0 * area.x / (view.width * m_scale2d);
    const double ry = 2.0 * area.y / (view.height * m_scale2d);
    const double tick = ry / 3.0;
    // yR is the top edge of the bottom ruler and xR the right edge of the left one. Ticks end on
    // these edges and point into the strips.
    const double yR = cornerMax.y + ry;
    const double xR = cornerMin.x + rx;

    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColor3d(0.95, 0.95, 0.95);
    glBegin(GL_QUADS);
    glVertex2d(cornerMin.x, yR);
    glVertex2d(cornerMax.x, yR);
    glVertex2d(cornerMax.x, cornerMax.y);
    glVertex2d(cornerMin.x, cornerMax.y);
    glVertex2d(xR, cornerMax.y);
    glVertex2d(cornerMin.x, cornerMax.y);
    glVertex2d(cornerMin.x, cornerMin.y);
    glVertex2d(xR, cornerMin.y);
    glEnd();
    glDisable(GL_POLYGON_OFFSET_FILL);

    glColor3d(0.5, 0.5, 0.5);
    glLineWidth(1.0);
    glBegin(GL_LINES);
    glVertex2d(xR, yR);
    glVertex2d(cornerMax.x, yR);
    glVertex2d(xR, yR);
    glVertex2d(xR, cornerMin.y);
    // Uses the same index range as the grid, then drops ticks outside the ruler, including those
    // under the left strip. Indexes divisible by labelEvery get the double tick that the label
    // loop below writes beside.
    for (int i = static_cast<int>(cornerMin.x / step - 1); i < cornerMax.x / step + 1; ++i) {
        const double x = i * step;
        if (x > xR && x < cornerMax.x) {
            glVertex2d(x, yR);
            glVertex2d(x, yR - (i % labelEvery == 0 ? 2.0 : 1.0) * tick);
        }
    }
    for (int i = static_cast<int>(cornerMax.y / step - 1); i < cornerMin.y / step + 1; ++i) {
        const double y = i * step;
        if (y >= yR && y <= cornerMin.y) {
            glVertex2d(xR - (i % labelEvery == 0 ? 2.0 : 1.0) * tick, y);
            glVertex2d(xR, y);
        }
    }
    glEnd();

    // Lighter marks show where x = 0 and y = 0 meet the rulers.
    glColor3d(200.0 / 255.0, 200.0 / 255.0, 200.0 / 255.0);
    glLineWidth(1.5);
    glBegin(GL_LINES);
    glVertex2d(0, yR);
    glVertex2d(0, yR - 2.0 * tick);
    glVertex2d(xR - tick, 0);
    glVertex2d(xR, 0);
    glEnd();

    const Point cell = rulersFontCell();
    // Text is placed in whole pixels, so the projection changes here and the tick positions go
    // through view.transform. The index tests must match those of the tick loops, or labels would
    // stand beside short ticks.
    loadProjectionPixels();
    for (int i = static_cast<int>(cornerMin.x / step - 1); i < cornerMax.x / step + 1; ++i) {
        const double x = i * step;
        if (i % labelEvery != 0 || x < xR || x > cornerMax.x)
            continue;
        const Point p = view.transform(Point(x, cornerMax.y));
        printRulersAt(static_cast<int>(p.x + cell.x / 2.0), static_cast<int>(p.y + 2),
                      SceneViewGeometry::rulerLabelX(x, i, step * labelEvery));
    }
    for (int i = static_cast<int>(cornerMax.y / step - 1); i < cornerMin.y / step + 1; ++i) {
        const double y = i * step;
        if (i % labelEvery != 0 || y < yR || y > cornerMin.y)
            continue;
        const Point p = view.transform(Point(cornerMin.x + rx / 20.0, y));
        printRulersAt(static_cast<int>(p.x), static_cast<int>(p.y - 2.0 * cell.y * 1.1),
                      SceneViewGeometry::rulerLabelY(y, i, step * labelEvery));
    }
}

// Two triangles follow the last mouse position, with their tips on the inner edges of the rulers.
// The strip geometry repeats that of paintRulers, so a change to one must be made in both.
void SceneViewCommon2D::paintRulersHints()
{
    loadProjection2d(true);
    const View2D view = view2D();
    const Point cornerMin = position(0, 0);
    const Point cornerMax = position(viewWidth(), viewHeight());
    const Point area = rulersAreaSize();
    const double rx = view.aspect() * 2.0 * area.x / (view.width * m_scale2d);
    const double ry = 2.0 * area.y / (view.height * m_scale2d);
    const double tick = ry / 3.0;
    const double yR = cornerMax.y + ry;
    const double xR = cornerMin.x + rx;
    const Point p = position(m_lastPos.x(), m_lastPos.y());

    glColor3d(0.0, 0.53, 0.0);
    glBegin(GL_TRIANGLES);
    glVertex2d(p.x, yR);
    glVertex2d(p.x + tick / 2.0, yR - tick);
    glVertex2d(p.x - tick / 2.0, yR - tick);
    glVertex2d(xR, p.y);
    glVertex2d(xR - tick, p.y + tick / 2.0);
    glVertex2d(xR - tick, p.y - tick / 2.0);
    glEnd();
}

// Drawn in pixels so that the arrows keep their size at any zoom.
void SceneViewCommon2D::paintAxes()
{
    loadProjectionPixels();
    glEnable(GL_POLYGON_OFFSET_FILL);
    glColor3d(150.0 / 255.0, 150.0 / 255.0, 150.0 / 255.0);
    const Point area = rulersAreaSize();
    const bool rulers = config(Config::Config_ShowRulers);
    // The origin moves clear of the ruler strips. With cells of 8 x 12 the strips are 88 x 36,
    // which puts it at (98, 46) instead of (10, 10).
    const double ox = rulers ? area.x + 10 : 10;
    const double oy = rulers ? area.y + 10 : 10;

    glBegin(GL_QUADS);
    glVertex2d(ox, oy);
    glVertex2d(ox + 16, oy);
    glVertex2d(ox + 16, oy + 2);
    glVertex2d(ox, oy + 2);
    glVertex2d(ox, oy);
    glVertex2d(ox, oy + 16);
    glVertex2d(ox + 2, oy + 16);
    glVertex2d(ox + 2, oy);
    glEnd();
    glBegin(GL_TRIANGLES);
    glVertex2d(ox + 16, oy - 4);
    glVertex2d(ox + 16, oy + 6);
    glVertex2d(ox + 35, oy + 1);
    glVertex2d(ox - 4, oy + 16);
    glVertex2d(ox + 6, oy + 16);
    glVertex2d(ox + 1, oy + 35);
    glEnd();
    glDisable(GL_POLYGON_OFFSET_FILL);

    const Point cell = rulersFontCell();
    // The arrow tips end 35 pixels from the origin, so 38 leaves a gap of three before the label.
    printRulersAt(static_cast<int>(ox + 38), static_cast<int>(oy + 1 - cell.x / 2.0),
                  Zarvo2D::problem()->config()->labelX());
    printRulersAt(static_cast<int>(ox + 1 - cell.x / 2.0), static_cast<int>(oy + 38),
                  Zarvo2D::problem()->config()->labelY());
}

void SceneViewCommon2D::paintZoomRegion()
{
    if (!m_zoomRegion)
        return;
    // Both corners are kept in pixels and converted at each paint, so the rectangle stays with the
    // mouse on the screen even if the zoom changes during the drag.
    loadProjection2d(true);
    drawBlend(position(m_zoomRegionPos), position(m_lastPos.x(), m_lastPos.y()), 250.0 / 255.0,
              150.0 / 255.0, 0.0, 0.75);
}

// Coordinates are in model units and no projection is loaded here, so loadProjection2d(true) must
// come first.
void SceneViewCommon2D::paintEdges(double lineWidth)
{
    for (const SceneEdge* edge : Zarvo2D::scene()->edges->items()) {
        glColor3d(0.0, 0.0, 150.0 / 255.0);
        glLineWidth(lineWidth);
        const Point start = edge->nodeStart()->point();
        const Point end = edge->nodeEnd()->point();
        // An angle of practically zero means a straight edge, which has no usable centre or radius
        // for an arc.
        if (std::abs(edge->angle()) < 1e-10) {
            glBegin(GL_LINES);
            glVertex2d(start.x, start.y);
            glVertex2d(end.x, end.y);
            glEnd();
        } else {
            drawArc(edge->center(), edge->radius(),
                    SceneViewGeometry::edgeArcStartAngle(edge->center(), start), edge->angle(), -1);
        }
        // Line width is OpenGL state and would otherwise carry over to whatever is drawn next.
        glLineWidth(1.0);
    }
}

void SceneViewCommon2D::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton &&
        !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) &&
        m_actSceneZoomRegion != nullptr && m_actSceneZoomRegion->isChecked()) {
        // The rectangle starts at the position stored by the last move event, not at the one in
        // this event.
        m_zoomRegionPos = Point(m_lastPos.x(), m_lastPos.y());
        m_actSceneZoomRegion->setChecked(false);
        // Unchecking makes the action good for one drag. Its data tells mouseReleaseEvent to carry
        // out the zoom; if it is false by then, the rectangle just disappears.
        m_actSceneZoomRegion->setData(true);
        m_zoomRegion = true;
    }
}

void SceneViewCommon2D::mouseMoveEvent(QMouseEvent* event)
{
    // The distance must be taken before m_lastPos is overwritten.
    const int dx = event->x() - m_lastPos.x();
    const int dy = event->y() - m_lastPos.y();
    m_lastPos = event->pos();
    setToolTip(QString());
    const Point p = position(m_lastPos.x(), m_lastPos.y());

    if (m_zoomRegion)
        updateGL();

    const bool pan =
        (event->buttons() & Qt::MiddleButton) ||
        ((event->buttons() & Qt::LeftButton) && (event->modifiers() & Qt::ShiftModifier) &&
         !(event->modifiers() & Qt::ControlModifier));
    if (pan) {
        setCursor(Qt::PointingHandCursor);
        const View2D view = view2D();
        endFit();
        // Moving the centre against the drag makes the drawing follow the mouse. The sign differs
        // for y because widget pixels count downwards: at scale 1 and height 400, dragging 10
        // pixels down adds 2 * 10 / 400 = 0.05.
        m_offset2d.x -= view.aspect() * 2.0 * dx / (view.width * m_scale2d);
        m_offset2d.y += 2.0 * dy / (view.height * m_scale2d);
        emit mouseSceneModeChanged(MouseSceneMode_Pan);
        updateGL();
    }

    emit mouseMoved(p);
    // The ruler hints follow the mouse, so each move needs a repaint while rulers are shown.
    if (config(Config::Config_ShowRulers))
        updateGL();
}

void SceneViewCommon2D::mouseReleaseEvent(QMouseEvent* event)
{
    setCursor(Qt::ArrowCursor);
    if (m_actSceneZoomRegion != nullptr) {
        m_actSceneZoomRegion->setChecked(false);
        if (m_zoomRegion) {
            const Point a = position(m_zoomRegionPos);
            const Point b = position(m_lastPos.x(), m_lastPos.y());
            // Sorting the corners lets the user drag in any direction.
            if (m_actSceneZoomRegion->data().toBool())
                doZoomRegion(Point(std::min(a.x, b.x), std::min(a.y, b.y)),
                             Point(std::max(a.x, b.x), std::max(a.y, b.y)));
            m_actSceneZoomRegion->setData(false);
        }
    }
    // The zoom above may repaint while the rectangle is still active; clearing the flag before
    // this last repaint removes it from the screen.
    m_zoomRegion = false;
    updateGL();
    emit mouseSceneModeChanged(MouseSceneMode_Nothing);
}

void SceneViewCommon2D::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Control wins over the other conditions, so Control with Shift or the middle button does not
    // fit the view.
    if (event->modifiers() & Qt::ControlModifier)
        return;
    if ((event->buttons() & Qt::MiddleButton) ||
        ((event->buttons() & Qt::LeftButton) && (event->modifiers() & Qt::ShiftModifier)))
        doZoomBestFit();
}

void SceneViewCommon2D::wheelEvent(QWheelEvent* event)
{
    View2D view = view2D();
    const QPointF p = event->position();
    SceneViewGeometry::wheelZoom(view, p.x(), p.y(), event->angleDelta().y());
    // Without this, the next resize would bring the old fit back and discard the wheel zoom.
    endFit();
    m_scale2d = view.scale;
    m_offset2d = view.offset;
    updateGL();
}

void SceneViewCommon2D::keyPressEvent(QKeyEvent* event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (control && !shift)
        emit mouseSceneModeChanged(MouseSceneMode_Control);
    else if (shift && !control)
        emit mouseSceneModeChanged(MouseSceneMode_Pan);
    else if (shift && control)
        emit mouseSceneModeChanged(MouseSceneMode_ControlShift);

    // Dividing by the scale keeps the step constant on the screen: at scale 4 half the visible
    // height is 0.25 and the step 0.025.
    const double step = keyStepFraction / m_scale2d;
    switch (event->key()) {
    case Qt::Key_Plus:
        doZoomIn();
        break;
    case Qt::Key_Minus:
        doZoomOut();
        break;
    case Qt::Key_N:
        // Needs both Control and Shift; the node goes to the last mouse position, converted to
        // model units.
        if (shift && control)
            Zarvo2D::scene()->doNewNode(position(m_lastPos.x(), m_lastPos.y()));
        break;
    case Qt::Key_L:
        if (shift && control)
            Zarvo2D::scene()->doNewLabel(position(m_lastPos.x(), m_lastPos.y()));
        break;
    case Qt::Key_Escape:
        m_nodeLast = nullptr;
        Zarvo2D::scene()->selectNone();
        emit mousePressed();
        updateGL();
        break;
    case Qt::Key_Left:
        endFit();
        // The offset is the centre of the view, so raising it moves the drawing left. The other
        // arrows likewise move the drawing in their own direction.
        m_offset2d.x += step;
        updateGL();
        break;
    case Qt::Key_Right:
        endFit();
        m_offset2d.x -= step;
        updateGL();
        break;
    case Qt::Key_Up:
        endFit();
        m_offset2d.y -= step;
        updateGL();
        break;
    case Qt::Key_Down:
        endFit();
        m_offset2d.y += step;
        updateGL();
        break;
    default:
        break;
    }
    // Handled keys are passed on as well, not just the unused ones.
    QGLWidget::keyPressEvent(event);
}

void SceneViewCommon2D::keyReleaseEvent(QKeyEvent* event)
{
    setToolTip(QString());
    // The modifiers are those after the release, so letting go of Control itself forgets the node,
    // as does releasing another key while Control is up.
    if (!(event->modifiers() & Qt::ControlModifier)) {
        m_nodeLast = nullptr;
        updateGL();
    }
    QGLWidget::keyReleaseEvent(event);
    emit mouseSceneModeChanged(MouseSceneMode_Nothing);
}
