/*
 * Draws the result of a solved problem in space. paintGL() reads the view mode and calls the
 * relief or the solid painter, which records its OpenGL calls in a display list the first time and
 * replays that list afterwards. Settings, geometry and field values are read while recording, so a
 * change shows only after clearGLLists() has dropped the lists; refresh() does that when the scene
 * is invalidated or a result has been processed. The helpers at the top turn edges into arc points
 * and decide which materials stay out of the solid.
 */
#include "sceneview_post3d.h"

#include "postvosmek.h"
#include "scene.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "scenemarker.h"
#include "scenenode.h"
#include "util/conf.h"
#include "util/enums.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/problem_setting.h"

#include <QAction>
#include <QHash>
#include <cmath>
#include <mesh/mesh.h>

using SceneViewGeometry::revolve;

namespace
{
QVariant value(ProblemSetting::Type type)
{
    return Zarvo2D::problem()->setting()->value(type);
}

bool solved()
{
    return Zarvo2D::problem()->isSolved();
}

// In degrees, like the angle of an edge. An edge whose absolute angle is smaller is drawn as a
// plain segment, because the arc helpers below need a centre and a radius.
constexpr double straightAngle = 1e-10;

void vertex(const std::array<double, 3>& p)
{
    glVertex3d(p[0], p[1], p[2]);
}

// (b - a) x (c - a), not normalised (GL_NORMALIZE is on).
void normal(const std::array<double, 3>& a, const std::array<double, 3>& b,
            const std::array<double, 3>& c)
{
    // The length is twice the area of the triangle and the sign follows the order of the corners:
    // (0,0,0), (1,0,0), (0,1,0) give (0, 0, 1), and swapping the last two gives (0, 0, -1).
    // Collinear points give a zero vector.
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    glNormal3d(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]);
}

// Direction from the centre to the start node, in degrees. atan2 measures the opposite direction,
// from the node to the centre, and the 180 turns it round, so the result lies between -360 and 0.
// With the centre at (0, 0), a start at (0, 1) gives -90 - 180 = -270, which is the same direction
// as 90.
double edgeStartAngle(const SceneEdge* edge)
{
    const Point s = edge->nodeStart()->point();
    const Point c = edge->center();
    return std::atan2(c.y - s.y, c.x - s.x) / M_PI * 180.0 - 180.0;
}

// Point of the edge's circle at an absolute angle in degrees, counterclockwise from the x axis.
// The callers add their offset along the arc to edgeStartAngle(), so offset 0 is the start node
// and offset angle() the end node.
Point arcPoint(const SceneEdge* edge, double degrees)
{
    const double t = degrees / 180.0 * M_PI;
    return edge->center() + Point(std::cos(t), std::sin(t)) * edge->radius();
}

// Whether the triangles of each element marker are hidden: the material that the marker's
// label has in the field is one of the names of "View_SolidViewHide". A marker that names no
// label of the scene (mesh and scene disagree) hides nothing.
class HiddenMaterials
{
public:
    // The list of names is read once here. paintScalarSolid() makes a new object for each
    // recording, so neither the names nor the cached answers outlive the display list that they
    // shaped.
    explicit HiddenMaterials(FieldInfo* field)
        : m_field(field), m_names(value(ProblemSetting::View_SolidViewHide).toStringList())
    {
    }

    bool operator()(int elementMarker)
    {
        // With no names to hide, no field or no mesh there is nothing to look up, and the triangle
        // stays visible.
        if (m_names.isEmpty() || m_field == nullptr || !m_field->initialMesh())
            return false;
        const auto found = m_cache.constFind(elementMarker);
        if (found != m_cache.constEnd())
            return found.value();

        bool hidden = false;
        // The mesh numbers its markers internally. The user marker behind that number is a string
        // holding the position of the label in the scene's list: "2" means labels[2].
        const auto user =
            m_field->initialMesh()->get_element_markers_conversion().get_user_marker(elementMarker);
        bool ok = false;
        // toInt() returns 0 for text that is no number, which would pass as the first label, so ok
        // has to be tested as well as the range of the index.
        const int index = QString::fromStdString(user.marker).toInt(&ok);
        const QList<SceneLabel*> labels = Zarvo2D::scene()->labels->items();
        if (user.valid && ok && index >= 0 && index < labels.count() &&
            labels[index]->hasMarker(m_field))
            hidden = m_names.contains(labels[index]->marker(m_field)->name());
        // Answers of both kinds are stored, so that the many triangles sharing a marker cost one
        // conversion and one search through the names.
        m_cache.insert(elementMarker, hidden);
        return hidden;
    }

private:
    FieldInfo* m_field;
    QStringList m_names;
    // Keyed by the internal element marker of the mesh, not by the index of the label.
    QHash<int, bool> m_cache;
};
} // namespace

SceneViewPost3D::SceneViewPost3D(PostVosmek* postVosmek, QWidget* parent)
    : SceneViewCommon3D(postVosmek, parent)
{
    actSceneModePost3D = new QAction(iconView(), tr("Post 3D"), this);
    actSceneModePost3D->setShortcut(tr("Ctrl+5"));
    actSceneModePost3D->setCheckable(true);

    // Qt calls the slots of a signal in the order of their connection, so on Scene::cleared the
    // view is reset by clear() before setControls() updates the actions.
    Scene* scene = Zarvo2D::scene();
    connect(scene, &Scene::defaultValues, this, &SceneViewPost3D::clear);
    connect(scene, &Scene::cleared, this, &SceneViewPost3D::clear);
    connect(scene, &Scene::invalidated, this, &SceneViewPost3D::refresh);
    connect(postVosmek, &PostVosmek::processed, this, &SceneViewPost3D::refresh);
    connect(scene, &Scene::cleared, this, &SceneViewPost3D::setControls);
    connect(scene, &Scene::invalidated, this, &SceneViewPost3D::setControls);
    // Meshing and solving update the actions here but do not drop the display lists; that follows
    // from the invalidated and processed signals through refresh().
    connect(Zarvo2D::problem(), &Problem::meshed, this, &SceneViewPost3D::setControls);
    connect(Zarvo2D::problem(), &Problem::solved, this, &SceneViewPost3D::setControls);
}

QIcon SceneViewPost3D::iconView()
{
    return icon("scene-post3d");
}

QString SceneViewPost3D::labelView()
{
    return tr("Postprocessor 3D");
}

void SceneViewPost3D::mousePressEvent(QMouseEvent* event)
{
    SceneViewCommon3D::mousePressEvent(event);
}

// Switching to this view and choosing a projection plane make sense with a solution at hand, so
// these actions follow the solved state of the problem.
void SceneViewPost3D::setControls()
{
    const bool isSolved = solved();
    actSceneModePost3D->setEnabled(isSolved);
    actSetProjectionXY->setEnabled(isSolved);
    actSetProjectionXZ->setEnabled(isSolved);
    actSetProjectionYZ->setEnabled(isSolved);
}

void SceneViewPost3D::clear()
{
    SceneViewCommon3D::clear();
    // Fitting is left out as long as the problem is not solved, since the painters draw nothing
    // then.
    if (solved())
        doZoomBestFit();
}

void SceneViewPost3D::refresh()
{
    // The lists go first and in any case, solved or not. Otherwise a list recorded from the
    // previous solution would be replayed after the next one.
    clearGLLists();
    setControls();
    if (solved())
        SceneViewCommon::refresh();
}

void SceneViewPost3D::clearGLLists()
{
    // -1 marks a list that has not been recorded. Setting both ids back to it below makes the next
    // paint record again, and a second call in a row deletes nothing.
    if (m_listRelief != -1)
        glDeleteLists(static_cast<GLuint>(m_listRelief), 1);
    if (m_listSolid != -1)
        glDeleteLists(static_cast<GLuint>(m_listSolid), 1);
    m_listRelief = -1;
    m_listSolid = -1;
}

void SceneViewPost3D::resizeGL(int w, int h)
{
    if (solved())
        buildPaletteTexture();
    SceneViewCommon3D::resizeGL(w, h);
}

// Runs for each repaint. The background comes first and the axes last, so that they end up behind
// and in front of the drawing; the depth buffer is cleared too because both lists switch the depth
// test on.
void SceneViewPost3D::paintGL()
{
    if (!isDrawable())
        return;
    makeCurrentForPaint();
    glClearColor(1.0, 1.0, 1.0, 0.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    paintBackground();

    // Read once, so that the drawing chosen here and the caption emitted below agree on the mode.
    const int mode = value(ProblemSetting::View_ScalarView3DMode).toInt();
    if (Zarvo2D::problem()->isMeshed() && mode == SceneViewPost3DMode_Model)
        paintScalarSolid();

    // A solved problem may still lack its processed values, and both scalar modes and the colour
    // bar depend on them.
    const bool processed = solved() && m_postVosmek != nullptr && m_postVosmek->isProcessed();
    if (processed && (mode == SceneViewPost3DMode_ScalarView3D ||
                      mode == SceneViewPost3DMode_ScalarView3DSolid)) {
        if (mode == SceneViewPost3DMode_ScalarView3D)
            paintScalarRelief();
        else
            paintScalarSolid();
        // The bar belongs to the two coloured modes; the grey model has no scale to explain.
        drawScalarColorBar(value(ProblemSetting::View_ScalarRangeMin).toDouble(),
                           value(ProblemSetting::View_ScalarRangeMax).toDouble());
    }

    emitCaption(mode);

    if (Zarvo2D::configComputer()->value(Config::Config_ShowAxes).toBool())
        paintAxes();
}

void SceneViewPost3D::emitCaption(int mode)
{
    // This range test relies on the order of the enumeration, with ScalarView3D as the first of
    // the 3D modes and Model as the last. A mode added outside these two would get the general
    // caption.
    if (mode < SceneViewPost3DMode_ScalarView3D || mode > SceneViewPost3DMode_Model) {
        emit labelCenter(tr("Postprocessor 3D"));
        return;
    }
    if (mode == SceneViewPost3DMode_Model) {
        emit labelCenter(tr("Model"));
        return;
    }
    // Without processed values nothing is emitted, so the caption shown before stays in place.
    if (!solved() || m_postVosmek == nullptr || !m_postVosmek->isProcessed())
        return;
    const QString id = value(ProblemSetting::View_ScalarVariable).toString();
    QString text;
    if (!id.isEmpty() && m_postVosmek->activeViewField() != nullptr)
        text = m_postVosmek->activeViewField()->localVariable(id).name();
    const auto component = static_cast<PhysicFieldVariableComp>(
        value(ProblemSetting::View_ScalarVariableComp).toInt());
    // A scalar component needs no suffix. Any other one is appended to the name, so a variable "A"
    // with the component "x" reads "A - x".
    if (component != PhysicFieldVariableComp_Scalar)
        text += " - " + physicFieldVariableCompString(
                            component, Zarvo2D::problem()->config()->coordinateType());
    emit labelCenter(text);
}

void SceneViewPost3D::paintScalarRelief()
{
    if (!solved())
        return;
    // The projection is set on each paint, outside the list, so that rotating or zooming can
    // replay the recorded list instead of building it again.
    loadProjection3d(true, /* plane = */ true);

    if (m_listRelief != -1) {
        glCallList(static_cast<GLuint>(m_listRelief));
        return;
    }
    // Leaving here keeps the list id at -1, so the next paint tries again once there is a
    // linearizer.
    const PostVosmek::ScalarLinearizer* linearizer = m_postVosmek->scalarLinearizer();
    if (linearizer == nullptr)
        return;
    // Has to come before the recording: the texture bound below and its shift and scale go into
    // the list with the values they have at that moment.
    buildPaletteTexture();

    m_listRelief = static_cast<int>(glGenLists(1));
    // GL_COMPILE stores the calls without executing them, which is why the list is called
    // explicitly at the end, or the first frame would lack the relief.
    glNewList(static_cast<GLuint>(m_listRelief), GL_COMPILE);

    glPushMatrix();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);

    const double min = value(ProblemSetting::View_ScalarRangeMin).toDouble();
    const double max = value(ProblemSetting::View_ScalarRangeMax).toDouble();
    const double irange = SceneViewGeometry::inverseRange(min, max);
    const bool automatic = value(ProblemSetting::View_ScalarRangeAuto).toBool();
    const bool lighting = value(ProblemSetting::View_ScalarView3DLighting).toBool();
    const RectPoint box = Zarvo2D::scene()->boundingBox();
    const double size = std::max(std::abs(box.width()), std::abs(box.height()));

    glPushMatrix();
    // The triangles carry raw field values as z, and this matrix brings them to the proportions of
    // the geometry. With a solidDepth() of 0.5 and an irange of 0.1, a value 10 above the minimum
    // lies 10 * 0.5 * 0.1 = 0.5 away from the floor.
    glScaled(1.0, 1.0,
             SceneViewGeometry::solidDepth(
                 size, value(ProblemSetting::View_ScalarView3DHeight).toDouble()) *
                 std::abs(irange));

    setLighting();
    // Modulation multiplies the palette colour by the lit colour, so that slopes show as shades;
    // decal leaves that multiplication out.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, lighting ? GL_MODULATE : GL_DECAL);
    glEnable(GL_TEXTURE_1D);
    glBindTexture(GL_TEXTURE_1D, m_paletteTexture);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // The scale is applied to a coordinate before the shift: s becomes s * scale + shift. With
    // scale 0.8 and shift 0.1, s = 0.5 stays 0.5 and s = 0 becomes 0.1.
    glTranslated(m_paletteTextureShift, 0.0, 0.0);
    glScaled(m_paletteTextureScale, 0.0, 0.0);
    glMatrixMode(GL_MODELVIEW);

    glBegin(GL_TRIANGLES);
    for (auto it = linearizer->triangles_begin(); !it.at_end; it.advance()) {
        const auto& triangle = it.item();
        // With a range set by hand a triangle is kept or dropped as a whole, by the mean of its
        // corners. In the range 1 to 3 the values 0, 1 and 5 have the mean 2, so the triangle is
        // drawn although two corners lie outside.
        if (!automatic) {
            const double average = (triangle[0][2] + triangle[1][2] + triangle[2][2]) / 3.0;
            if (average < min || average > max)
                continue;
        }
        std::array<std::array<double, 3>, 3> p;
        // The minimum lies in the plane z = 0 and larger values go towards negative z: with min =
        // 2 a value of 5 gets z = -3 before scaling.
        for (int k = 0; k < 3; ++k)
            p[k] = {triangle[k][0], triangle[k][1], -(triangle[k][2] - min)};
        // One normal for the whole triangle gives flat shading. It is computed from the unscaled
        // corners, and OpenGL adapts it to the scaling above when it transforms normals.
        if (lighting)
            normal(p[0], p[1], p[2]);
        for (int k = 0; k < 3; ++k) {
            // glVertex takes the current texture coordinate with it, so the coordinate has to be
            // set before each vertex. The minimum maps to 0.
            glTexCoord1d((triangle[k][2] - min) * irange);
            vertex(p[k]);
        }
    }
    glEnd();
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_LIGHTING);

    // The mesh's floor in the plane z = 0.
    glEnable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4d(0.5, 0.5, 0.5, 0.3);
    // Without a linearized mesh just the floor is missing. The third component of its vertices is
    // ignored, as the floor is flat.
    if (const PostVosmek::ScalarLinearizer* floor = m_postVosmek->initialMeshLinearizer()) {
        glBegin(GL_TRIANGLES);
        for (auto it = floor->triangles_begin(); !it.at_end; it.advance())
            for (const auto& v : it.item())
                glVertex3d(v[0], v[1], 0.0);
        glEnd();
    }
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);

    if (value(ProblemSetting::View_ScalarView3DBoundingBox).toBool()) {
        const SceneViewGeometry::ReliefBox frame =
            SceneViewGeometry::reliefBox(box.start, box.end, min, max);
        const Point corners[4] = {frame.start, Point(frame.end.x, frame.start.y), frame.end,
                                  Point(frame.start.x, frame.end.y)};
        // Twelve lines: four around the bottom, four around the top and four uprights. The modulo
        // joins the last corner to the first. The z values are in field units, since the scaling
        // above is still in force.
        glBegin(GL_LINES);
        for (double z : {frame.zBottom, frame.zTop})
            for (int i = 0; i < 4; ++i) {
                glVertex3d(corners[i].x, corners[i].y, z);
                glVertex3d(corners[(i + 1) % 4].x, corners[(i + 1) % 4].y, z);
            }
        for (const Point& c : corners) {
            glVertex3d(c.x, c.y, frame.zBottom);
            glVertex3d(c.x, c.y, frame.zTop);
        }
        glEnd();
    }

    // The outline of the geometry lies on the floor, so it shows where the relief stands. Arcs go
    // through drawArc() with angles in degrees.
    for (const SceneEdge* edge : Zarvo2D::scene()->edges->items()) {
        glColor3d(0.0, 0.0, 150.0 / 255.0);
        glLineWidth(2.0);
        const Point s = edge->nodeStart()->point();
        const Point e = edge->nodeEnd()->point();
        if (std::abs(edge->angle()) < straightAngle) {
            glBegin(GL_LINES);
            glVertex3d(s.x, s.y, 0.0);
            glVertex3d(e.x, e.y, 0.0);
            glEnd();
        } else {
            drawArc(edge->center(), edge->radius(),
                    SceneViewGeometry::edgeArcStartAngle(edge->center(), s), edge->angle(), -1);
        }
        glLineWidth(1.0);
    }

    // The list leaves the depth test off, the texture matrix at identity and the modelview stack
    // as deep as before the scaling; without this, later drawing would inherit the relief's state.
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();

    glEndList();
    glCallList(static_cast<GLuint>(m_listRelief));
}

// Paints both the coloured solid and the grey model and shares one list between them. The list
// holds whichever mode was current while recording, so it must be dropped when the mode changes.
void SceneViewPost3D::paintScalarSolid()
{
    if (!solved())
        return;
    const int mode = value(ProblemSetting::View_ScalarView3DMode).toInt();
    loadProjection3d(true, mode == SceneViewPost3DMode_ScalarView3D);

    if (m_listSolid != -1) {
        glCallList(static_cast<GLuint>(m_listSolid));
        return;
    }
    const PostVosmek::ScalarLinearizer* linearizer = m_postVosmek->scalarLinearizer();
    if (linearizer == nullptr)
        return;
    buildPaletteTexture();

    const bool isModel = mode == SceneViewPost3DMode_Model;
    const bool lighting = value(ProblemSetting::View_ScalarView3DLighting).toBool();
    // The model has no palette colours, so shading is what gives it shape, and it gets normals
    // whatever the lighting setting says.
    const bool normals = lighting || isModel;
    const double min = value(ProblemSetting::View_ScalarRangeMin).toDouble();
    const double max = value(ProblemSetting::View_ScalarRangeMax).toDouble();
    const double irange = SceneViewGeometry::inverseRange(min, max);
    const bool automatic = value(ProblemSetting::View_ScalarRangeAuto).toBool();
    const double angle = value(ProblemSetting::View_ScalarView3DAngle).toDouble();
    const RectPoint box = Zarvo2D::scene()->boundingBox();
    const double size = std::max(std::abs(box.width()), std::abs(box.height()));
    const double depth = SceneViewGeometry::solidDepth(
        size, value(ProblemSetting::View_ScalarView3DHeight).toDouble());
    const int steps = SceneViewGeometry::revolutionSteps(angle);
    // Floating-point division, so the steps add up to the full angle: 270 degrees in 27 steps make
    // 10 degrees each. The number of steps must not be zero.
    const double stepAngle = angle / steps;
    const bool axisymmetric =
        Zarvo2D::problem()->config()->coordinateType() == CoordinateType_Axisymmetric;
    HiddenMaterials hidden(m_postVosmek->activeViewField());

    // Texturing stays off for the model, so it needs no coordinates. Otherwise the value is mapped
    // as in the relief, with the minimum at 0.
    auto texture = [&](double v) {
        if (!isModel)
            glTexCoord1d((v - min) * irange);
    };
    // The same rule as in the relief: the mean of the corners decides for the whole triangle, and
    // an automatic range drops nothing.
    auto outOfRange = [&](const auto& triangle) {
        if (automatic)
            return false;
        const double average = (triangle[0][2] + triangle[1][2] + triangle[2][2]) / 3.0;
        return average < min || average > max;
    };

    m_listSolid = static_cast<int>(glGenLists(1));
    glNewList(static_cast<GLuint>(m_listSolid), GL_COMPILE);

    glPushMatrix();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
    glPushMatrix();

    if (isModel) {
        glColor3d(0.7, 0.7, 0.7);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    } else {
        glEnable(GL_TEXTURE_1D);
        glBindTexture(GL_TEXTURE_1D, m_paletteTexture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glTranslated(m_paletteTextureShift, 0.0, 0.0);
        glScaled(m_paletteTextureScale, 0.0, 0.0);
        glMatrixMode(GL_MODELVIEW);
    }
    setLighting();

    if (!axisymmetric) {
        glBegin(GL_TRIANGLES);
        for (auto it = linearizer->triangles_begin(); !it.at_end; it.advance()) {
            const auto& t = it.item();
            if (hidden(it.item_marker()) || outOfRange(t))
                continue;
            // z component of the cross product of two sides, which is twice the signed area:
            // positive for counterclockwise corners, 1 for (0,0), (1,0), (0,1).
            const double nz = (t[1][0] - t[0][0]) * (t[2][1] - t[0][1]) -
                              (t[1][1] - t[0][1]) * (t[2][0] - t[0][0]);
            // The two end faces of the extruded body lie symmetrically about z = 0, half a depth
            // to each side.
            for (double z : {-depth / 2.0, depth / 2.0}) {
                if (normals)
                    glNormal3d(0.0, 0.0, nz);
                for (int k = 0; k < 3; ++k) {
                    texture(t[k][2]);
                    glVertex3d(t[k][0], t[k][1], z);
                }
            }
        }
        glEnd();

        glBegin(GL_QUADS);
        for (auto it = linearizer->triangles_begin(); !it.at_end; it.advance()) {
            const auto& t = it.item();
            if (hidden(it.item_marker()))
                continue;
            // Walls stand on all three sides of a triangle, inner sides included, so the cut next
            // to a hidden material is closed as well.
            for (int k = 0; k < 3; ++k) {
                const int n = (k + 1) % 3;
                // Perpendicular to the side and pointing out of a counterclockwise triangle: for
                // the side from (0,0) to (1,0) and depth 2 it is (0, -2, 0).
                if (normals)
                    glNormal3d(depth * (t[n][1] - t[k][1]), -depth * (t[n][0] - t[k][0]), 0.0);
                // The corners run round the wall: both at the back, then both at the front in
                // reverse. Listing the front ones in the same direction would make the quad cross
                // itself.
                texture(t[k][2]);
                glVertex3d(t[k][0], t[k][1], -depth / 2.0);
                texture(t[n][2]);
                glVertex3d(t[n][0], t[n][1], -depth / 2.0);
                texture(t[n][2]);
                glVertex3d(t[n][0], t[n][1], depth / 2.0);
                texture(t[k][2]);
                glVertex3d(t[k][0], t[k][1], depth / 2.0);
            }
        }
        glEnd();
    } else {
        glBegin(GL_TRIANGLES);
        for (auto it = linearizer->triangles_begin(); !it.at_end; it.advance()) {
            const auto& t = it.item();
            if (hidden(it.item_marker()) || outOfRange(t))
                continue;
            // The end faces of the revolved body are the same triangle turned to angle 0 and to
            // the full angle.
            for (double phi : {0.0, angle}) {
                std::array<std::array<double, 3>, 3> p;
                for (int k = 0; k < 3; ++k)
                    p[k] = revolve(Point(t[k][0], t[k][1]), phi);
                if (normals)
                    normal(p[0], p[1], p[2]);
                for (int k = 0; k < 3; ++k) {
                    texture(t[k][2]);
                    vertex(p[k]);
                }
            }
        }
        glEnd();

        for (auto it = linearizer->triangles_begin(); !it.at_end; it.advance()) {
            const auto& t = it.item();
            if (hidden(it.item_marker()) || outOfRange(t))
                continue;
            for (int k = 0; k < 3; ++k) {
                const int n = (k + 1) % 3;
                const Point pk(t[k][0], t[k][1]), pn(t[n][0], t[n][1]);
                glBegin(GL_TRIANGLE_STRIP);
                // One strip sweeps one side of the triangle round the axis. Both ends are
                // included: 3 steps give 4 pairs of points and so 6 triangles.
                for (int j = 0; j <= steps; ++j) {
                    const auto a = revolve(pk, j * stepAngle);
                    const auto b = revolve(pn, j * stepAngle);
                    // The third point is the far end one step further on. In the last round it
                    // lies beyond the angle, where it serves for the direction alone and no vertex
                    // is drawn.
                    if (normals)
                        normal(a, b, revolve(pn, (j + 1) * stepAngle));
                    texture(t[k][2]);
                    vertex(a);
                    texture(t[n][2]);
                    vertex(b);
                }
                glEnd();
            }
        }
    }

    glDisable(GL_POLYGON_OFFSET_FILL);
    // Lighting and texture go off before the outline, so that its lines get their plain colour.
    glDisable(GL_LIGHTING);
    if (!isModel) {
        glDisable(GL_TEXTURE_1D);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
    }

    if (value(ProblemSetting::View_ScalarView3DSolidGeometry).toBool()) {
        glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
        glEnable(GL_LINE_SMOOTH);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor3d(0.1, 0.1, 0.1);
        glLineWidth(2.0);

        const Scene* scene = Zarvo2D::scene();
        if (axisymmetric) {
            for (const SceneEdge* edge : scene->edges->items()) {
                for (double phi : {0.0, angle}) {
                    if (std::abs(edge->angle()) < straightAngle) {
                        glBegin(GL_LINES);
                        vertex(revolve(edge->nodeStart()->point(), phi));
                        vertex(revolve(edge->nodeEnd()->point(), phi));
                        glEnd();
                    } else {
                        const double start = edgeStartAngle(edge);
                        glBegin(GL_LINE_STRIP);
                        // The angles are offsets from the start of the arc, hence the sum with the
                        // start angle. The whole arc is then turned to the end face at phi.
                        for (double t : SceneViewGeometry::solidOutlineArcAngles(edge->angle()))
                            vertex(revolve(arcPoint(edge, start + t), phi));
                        glEnd();
                    }
                }
            }
            // Each node traces its path round the axis. The end of one piece is repeated as the
            // start of the next, which does not change the line strip.
            for (const SceneNode* node : scene->nodes->items()) {
                glBegin(GL_LINE_STRIP);
                for (int i = 0; i < steps; ++i) {
                    vertex(revolve(node->point(), i * stepAngle));
                    vertex(revolve(node->point(), (i + 1) * stepAngle));
                }
                glEnd();
            }
        } else {
            for (const SceneEdge* edge : scene->edges->items()) {
                glBegin(GL_LINES);
                // Draws one piece of an edge on both end faces. It emits two vertices per line and
                // so has to be called between glBegin(GL_LINES) and glEnd().
                auto chord = [depth](const Point& a, const Point& b) {
                    for (double z : {depth / 2.0, -depth / 2.0}) {
                        glVertex3d(a.x, a.y, z);
                        glVertex3d(b.x, b.y, z);
                    }
                };
                if (std::abs(edge->angle()) < straightAngle) {
                    chord(edge->nodeStart()->point(), edge->nodeEnd()->point());
                } else {
                    const double start = edgeStartAngle(edge);
                    const int pieces = SceneViewGeometry::solidOutlineArcChords(edge->angle());
                    // Keeps the sign of the edge's angle, so the pieces run from start to end
                    // node: 90 degrees in 9 pieces advance by 10 degrees each.
                    const double step = edge->angle() / pieces;
                    for (int i = 0; i < pieces; ++i)
                        chord(arcPoint(edge, start + i * step),
                              arcPoint(edge, start + (i + 1) * step));
                }
                glEnd();
            }
            // One upright per node joins the outlines of the two end faces.
            glBegin(GL_LINES);
            for (const SceneNode* node : scene->nodes->items()) {
                const Point p = node->point();
                glVertex3d(p.x, p.y, depth / 2.0);
                glVertex3d(p.x, p.y, -depth / 2.0);
            }
            glEnd();
        }
        glLineWidth(1.0);
        glDisable(GL_BLEND);
        glDisable(GL_LINE_SMOOTH);
    }

    glDisable(GL_DEPTH_TEST);
    // Matches the push made after the depth test was switched on; leaving it out would let the
    // matrix stack grow with each replay of the list.
    glPopMatrix();

    glEndList();
    glCallList(static_cast<GLuint>(m_listSolid));
}
