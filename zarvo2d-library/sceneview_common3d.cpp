/*
 * Keeps the camera of a spatial view as a scale, a pan offset and three angles, and turns menu
 * actions, mouse drags and the wheel into changes of them. The handlers store the new state and
 * ask for a repaint; loadProjection3d turns it into matrices while a subclass paints. Background,
 * lighting and axis cross are separate steps that replace OpenGL matrices or switches, so their
 * order within a paint matters.
 */
#include "sceneview_common3d.h"

#include "scene.h"
#include "util/global.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/problem_setting.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>

namespace
{
bool setting(ProblemSetting::Type type)
{
    return Zarvo2D::problem()->setting()->value(type).toBool();
}

constexpr double minimumScale = 1e-9;
constexpr double maximumScale = 1e6;
} // namespace

// The problem and its configuration must exist before a view is built, as the axis labels are read
// here, once. Actions and menus are children of the widget, so Qt deletes them with it.
SceneViewCommon3D::SceneViewCommon3D(PostVosmek* postVosmek, QWidget* parent)
    : SceneViewPostInterface(postVosmek, parent)
{
    const ProblemConfig* config = Zarvo2D::problem()->config();
    actSetProjectionXY =
        new QAction(tr("Projection to %1%2").arg(config->labelX(), config->labelY()), this);
    connect(actSetProjectionXY, &QAction::triggered, this, &SceneViewCommon3D::doSetProjectionXY);
    actSetProjectionXZ =
        new QAction(tr("Projection to %1%2").arg(config->labelX(), config->labelZ()), this);
    connect(actSetProjectionXZ, &QAction::triggered, this, &SceneViewCommon3D::doSetProjectionXZ);
    actSetProjectionYZ =
        new QAction(tr("Projection to %1%2").arg(config->labelY(), config->labelZ()), this);
    connect(actSetProjectionYZ, &QAction::triggered, this, &SceneViewCommon3D::doSetProjectionYZ);

    auto* menu = new QMenu(tr("View"), this);
    menu->addAction(actSetProjectionXY);
    menu->addAction(actSetProjectionXZ);
    menu->addAction(actSetProjectionYZ);
    m_contextMenu = new QMenu(this);
    m_contextMenu->addMenu(menu);
}

// The entries do not follow x, y, z: entry 0 turns about x, entry 1 about z and entry 2 about y,
// as loadProjection3d applies them. Code that sets or reads the angles depends on this.
void SceneViewCommon3D::clear()
{
    m_scale3d = 0.6;
    m_offset3d = Point();
    m_rotation3d = {66.0, -35.0, 0.0};
}

void SceneViewCommon3D::doSetProjectionXY()
{
    m_rotation3d = {0.0, 0.0, 0.0};
    updateGL();
}

void SceneViewCommon3D::doSetProjectionXZ()
{
    m_rotation3d = {90.0, 0.0, 0.0};
    updateGL();
}

// The turn about z acts on the model first and brings y to the screen's horizontal, pointing left;
// the turn about x then brings z to the vertical.
void SceneViewCommon3D::doSetProjectionYZ()
{
    m_rotation3d = {90.0, 90.0, 0.0};
    updateGL();
}

void SceneViewCommon3D::setZoom(double power)
{
    m_scale3d *= SceneViewGeometry::zoomFactor(power);
    updateGL();
}

// Only the size of the rectangle counts: the pan is reset, so the view ends up centred on the
// geometry, not on the rectangle. An empty rectangle changes nothing and causes no repaint.
void SceneViewCommon3D::doZoomRegion(const Point& start, const Point& end)
{
    if (!SceneViewGeometry::zoomToRegion3d(m_scale3d, start, end, aspect()))
        return;
    m_offset3d = Point();
    setZoom(0);
}

// OpenGL applies the calls to a model point from the last to the first: zoom, centring, turns
// about z, y and x, pan, aspect. The pan comes after the turns, so it follows the screen's axes
// whatever the rotation.
void SceneViewCommon3D::loadProjection3d(bool setScene, bool plane)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-0.5, 0.5, -0.5, 0.5, 4.0, 15.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (!setScene)
        return;

    // The limits act here and not in setZoom, so the stored scale may lie outside them until a
    // scene projection is loaded.
    m_scale3d = std::clamp(m_scale3d, minimumScale, maximumScale);
    glScaled(1.0 / aspect(), 1.0, 0.1);
    glTranslated(-m_offset3d.x, -m_offset3d.y, 1.0);
    glRotated(m_rotation3d[0], 1.0, 0.0, 0.0);
    glRotated(m_rotation3d[2], 0.0, 1.0, 0.0);
    glRotated(m_rotation3d[1], 0.0, 0.0, 1.0);

    const RectPoint box = Zarvo2D::scene()->boundingBox();
    // The translation acts after the zoom, so the centre is scaled as well: a box from 2 to 4 at
    // scale 0.5 has its centre at 1.5, and moving by -1.5 brings it to 0.
    const double centerY = (box.start.y + box.end.y) / 2.0 * m_scale3d;
    if (plane || Zarvo2D::problem()->config()->coordinateType() == CoordinateType_Planar)
        glTranslated(-(box.start.x + box.end.x) / 2.0 * m_scale3d, -centerY, 0.0);
    else
        glTranslated(0.0, -centerY, 0.0);
    glScaled(m_scale3d, m_scale3d, m_scale3d);
}

// Expects GL_MODELVIEW as the current matrix mode, so that the push and the pop work on the same
// stack. The projection is overwritten and not restored: load the view's projection after this
// call.
void SceneViewCommon3D::paintBackground()
{
    const bool gradient = setting(ProblemSetting::View_ScalarView3DBackground);
    glPushMatrix();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.0, 1.0, -1.0, 1.0, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glBegin(GL_QUADS);
    if (gradient)
        glColor3d(0.99, 0.99, 0.99);
    else
        glColor3d(1.0, 1.0, 1.0);
    glVertex3d(-1.0, -1.0, 0.0);
    glVertex3d(1.0, -1.0, 0.0);
    if (gradient)
        glColor3d(0.44, 0.56, 0.89);
    else
        glColor3d(1.0, 1.0, 1.0);
    glVertex3d(1.0, 1.0, 0.0);
    glVertex3d(-1.0, 1.0, 0.0);
    glEnd();
    glDisable(GL_POLYGON_OFFSET_FILL);
    glPopMatrix();
}

// Both cases set the switches explicitly, since OpenGL keeps them from one paint to the next.
// While lighting is on, glColor has no effect unless GL_COLOR_MATERIAL is enabled.
void SceneViewCommon3D::setLighting()
{
    if (!setting(ProblemSetting::View_ScalarView3DLighting)) {
        glDisable(GL_LIGHTING);
        glDisable(GL_LIGHT0);
        return;
    }
    const float lightSpecular[] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float lightAmbient[] = {0.7f, 0.7f, 0.7f, 1.0f};
    const float lightDiffuse[] = {1.0f, 1.0f, 1.0f, 1.0f};
    // w = 0: a directional light.
    const float lightPosition[] = {1.0f, 0.0f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_SPECULAR, lightSpecular);
    glLightfv(GL_LIGHT0, GL_AMBIENT, lightAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, lightDiffuse);
    // OpenGL transforms the position by the modelview matrix current at this call, so the matrix
    // loaded beforehand decides whether the light turns with the model.
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);

    const float materialAmbient[] = {0.5f, 0.5f, 0.5f, 1.0f};
    const float materialDiffuse[] = {0.5f, 0.5f, 0.5f, 1.0f};
    const float materialSpecular[] = {1.0f, 1.0f, 1.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, materialAmbient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, materialDiffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, materialSpecular);
    glMaterialf(GL_FRONT, GL_SHININESS, 128.0f);

    // The highlight is added after texturing, so a textured surface does not tint it.
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
}

// The turns repeat those of loadProjection3d in the same order; if one changes, the other must
// too, or the cross no longer matches the model. Zoom and pan are left out, so the cross keeps its
// size and place.
void SceneViewCommon3D::paintAxes()
{
    const int W = viewWidth(), H = viewHeight();
    loadProjectionViewPort();
    glScaled(2.0 / W, 2.0 / H, 2.0 / H);
    glTranslated(30.0 - W / 2.0, 30.0 - H / 2.0, 0.0);
    glRotated(m_rotation3d[0], 1.0, 0.0, 0.0);
    glRotated(m_rotation3d[2], 0.0, 1.0, 0.0);
    glRotated(m_rotation3d[1], 0.0, 0.0, 1.0);

    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    // Per axis: two crossed bars of length 16 and width 2, then two crossed heads from 16 to 35
    // of half-width 5, given for the x axis and permuted for the others; the z axis points
    // towards negative z.
    struct Axis {
        double red, green, blue;
        // Maps (along, across1, across2) to (x, y, z).
        int along, across1, across2;
        double sign;
    };
    const Axis axes[] = {{0.9, 0.0, 0.0, 0, 1, 2, 1.0},
                         {0.0, 0.9, 0.0, 1, 0, 2, 1.0},
                         {0.0, 0.0, 0.9, 2, 0, 1, -1.0}};
    for (const Axis& axis : axes) {
        auto vertex = [&axis](double along, double a1, double a2) {
            double v[3];
            v[axis.along] = axis.sign * along;
            v[axis.across1] = a1;
            v[axis.across2] = a2;
            glVertex3d(v[0], v[1], v[2]);
        };
        glColor3d(axis.red, axis.green, axis.blue);
        glBegin(GL_QUADS);
        vertex(0, -1, 0);
        vertex(16, -1, 0);
        vertex(16, 1, 0);
        vertex(0, 1, 0);
        vertex(0, 0, -1);
        vertex(16, 0, -1);
        vertex(16, 0, 1);
        vertex(0, 0, 1);
        glEnd();
        glBegin(GL_TRIANGLES);
        vertex(16, -5, 0);
        vertex(16, 5, 0);
        vertex(35, 0, 0);
        vertex(16, 0, -5);
        vertex(16, 0, 5);
        vertex(35, 0, 0);
        glEnd();
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void SceneViewCommon3D::mousePressEvent(QMouseEvent*) {}

void SceneViewCommon3D::mouseReleaseEvent(QMouseEvent*) {}

void SceneViewCommon3D::mouseDoubleClickEvent(QMouseEvent*) {}

void SceneViewCommon3D::keyPressEvent(QKeyEvent*) {}

void SceneViewCommon3D::mouseMoveEvent(QMouseEvent* event)
{
    const int dx = event->x() - m_lastPos.x();
    const int dy = event->y() - m_lastPos.y();
    m_lastPos = event->pos();
    setToolTip(QString());

    const Qt::MouseButtons buttons = event->buttons();
    const bool control = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;

    if ((buttons & Qt::MiddleButton) || ((buttons & Qt::LeftButton) && shift && !control)) {
        setCursor(Qt::PointingHandCursor);
        // The offset is in window heights: a drag over a tenth of the height changes it by 0.2.
        // The aspect factor is cancelled by the division in loadProjection3d, so both directions
        // move alike.
        m_offset3d.x -= aspect() * 2.0 * dx / viewWidth();
        m_offset3d.y += 2.0 * dy / viewHeight();
        emit mouseSceneModeChanged(MouseSceneMode_Pan);
        updateGL();
    }
    if ((buttons & Qt::LeftButton) && !shift && !control) {
        setCursor(Qt::PointingHandCursor);
        m_rotation3d[0] -= dy;
        m_rotation3d[1] += dx;
        emit mouseSceneModeChanged(MouseSceneMode_Rotate);
        updateGL();
    }
    if ((buttons & Qt::LeftButton) && control && !shift) {
        setCursor(Qt::PointingHandCursor);
        m_rotation3d[2] -= dy;
        emit mouseSceneModeChanged(MouseSceneMode_Rotate);
        updateGL();
    }
}

void SceneViewCommon3D::wheelEvent(QWheelEvent* event)
{
    // A wheel notch is usually 120, a power of 0.8, which scales by about 1.16.
    setZoom(event->angleDelta().y() / 150.0);
}

void SceneViewCommon3D::keyReleaseEvent(QKeyEvent* event)
{
    setToolTip(QString());
    QGLWidget::keyReleaseEvent(event);
    emit mouseSceneModeChanged(MouseSceneMode_Nothing);
}

void SceneViewCommon3D::contextMenuEvent(QContextMenuEvent* event)
{
    m_contextMenu->exec(event->globalPos());
}
