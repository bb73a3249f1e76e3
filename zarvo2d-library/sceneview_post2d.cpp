/*
 * Draws the solution of the current problem in the plane and turns clicks, keys and dialogs into
 * selections for local values and integrals. A paint goes from back to front, and each field layer
 * is recorded into an OpenGL display list on first use and replayed afterwards. A list keeps the
 * data and settings of its recording, so a change in either shows only after refresh has deleted
 * the lists. The checked postprocessor mode decides both what a click selects and which selection
 * is painted. Selected edges and labels are flagged in the scene itself, while the picked point is
 * kept by the view; mousePressed reports both.
 */
#include "sceneview_post2d.h"

#include "gui/localpointvaluedialog.h"
#include "gui/modaldialog.h"
#include "gui/scenemarkerselectdialog.h"
#include "loopsinfo.h"
#include "postvosmek.h"
#include "scene.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "scenenode.h"
#include "util/conf.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/problem_setting.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <limits>
#include <mesh/mesh.h>
#include <mesh/refmap.h>
#include <utility>

using namespace SceneViewGeometry;

namespace
{
// Reads the setting anew on every call, so a paint sees the present value; a layer already
// recorded still shows the value it was recorded with.
QVariant value(ProblemSetting::Type type)
{
    return Zarvo2D::problem()->setting()->value(type);
}

bool config(Config::Type type)
{
    return Zarvo2D::configComputer()->value(type).toBool();
}

bool solved()
{
    return Zarvo2D::problem()->isSolved();
}
} // namespace

SceneViewPost2D::SceneViewPost2D(PostVosmek* postVosmek, QWidget* parent)
    : SceneViewCommon2D(postVosmek, parent)
{
    // The actions come first because the slots connected below, setControls above all, use them
    // without a null check.
    createActions();

    // mousePressed has one overload with a point and one without; only the first carries a point
    // to keep. A point typed into the dialog and one picked with the mouse thus reach
    // selectedPoint the same way.
    connect(this, qOverload<const Point&>(&SceneViewCommon::mousePressed), this,
            &SceneViewPost2D::selectedPoint);
    Scene* scene = Zarvo2D::scene();
    connect(scene, &Scene::defaultValues, this, &SceneViewPost2D::clear);
    connect(scene, &Scene::cleared, this, &SceneViewPost2D::clear);
    connect(scene, &Scene::invalidated, this, &SceneViewPost2D::refresh);
    connect(postVosmek, &PostVosmek::processed, this, &SceneViewPost2D::refresh);
    connect(scene, &Scene::cleared, this, &SceneViewPost2D::setControls);
    connect(scene, &Scene::invalidated, this, &SceneViewPost2D::setControls);
    connect(Zarvo2D::problem(), &Problem::meshed, this, &SceneViewPost2D::setControls);
    connect(Zarvo2D::problem(), &Problem::solved, this, &SceneViewPost2D::setControls);
}

void SceneViewPost2D::createActions()
{
    actSceneModePost2D = new QAction(iconView(), tr("Post 2D"), this);
    actSceneModePost2D->setShortcut(tr("Ctrl+4"));
    actSceneModePost2D->setCheckable(true);

    actSelectPoint = new QAction(icon("select-by-point"), tr("Local point value"), this);
    connect(actSelectPoint, &QAction::triggered, this, &SceneViewPost2D::selectPoint);
    actSelectByMarker = new QAction(icon("select-by-marker"), tr("Select by marker"), this);
    connect(actSelectByMarker, &QAction::triggered, this, &SceneViewPost2D::selectByMarker);

    actPostprocessorModeGroup = new QActionGroup(this);
    // An action whose parent is a QActionGroup joins that group by itself, and such a group is
    // exclusive by default, so checking one mode unchecks the others. None is checked at creation,
    // which postprocessorMode reports as the empty mode.
    auto modeAction = [this](const char* iconName, const QString& text) {
        auto* action = new QAction(icon(iconName), text, actPostprocessorModeGroup);
        action->setCheckable(true);
        return action;
    };
    actPostprocessorModeNothing = modeAction("mode-nothing", tr("Nothing"));
    actPostprocessorModeLocalPointValue = modeAction("mode-localpointvalue", tr("Local Values"));
    actPostprocessorModeSurfaceIntegral =
        modeAction("mode-surfaceintegral", tr("Surface Integrals"));
    actPostprocessorModeVolumeIntegral = modeAction("mode-volumeintegral", tr("Volume Integrals"));
    connect(actPostprocessorModeGroup, &QActionGroup::triggered, this,
            &SceneViewPost2D::doPostprocessorModeGroup);

    actExportVTKScalar = new QAction(tr("Export VTK scalar..."), this);
    // The lambda drops the bool of triggered and lets the file name default to an empty string,
    // which makes the export ask for a file.
    connect(actExportVTKScalar, &QAction::triggered, this, [this]() { exportVTKScalarView(); });
    actExportVTKContours = new QAction(tr("Export VTK contours..."), this);
    connect(actExportVTKContours, &QAction::triggered, this, [this]() { exportVTKContourView(); });
}

QIcon SceneViewPost2D::iconView()
{
    return icon("scene-post2d");
}

QString SceneViewPost2D::labelView()
{
    return tr("Postprocessor 2D");
}

SceneModePostprocessor SceneViewPost2D::postprocessorMode() const
{
    if (actPostprocessorModeLocalPointValue->isChecked())
        return SceneModePostprocessor_LocalValue;
    if (actPostprocessorModeSurfaceIntegral->isChecked())
        return SceneModePostprocessor_SurfaceIntegral;
    if (actPostprocessorModeVolumeIntegral->isChecked())
        return SceneModePostprocessor_VolumeIntegral;
    return SceneModePostprocessor_Empty;
}

// Must run after every change of the mode or of the solved state, since the two selection actions
// depend on both: the point dialog needs the local value mode, the marker dialog one of the
// integral modes.
void SceneViewPost2D::setControls()
{
    const bool isSolved = solved();
    actSceneModePost2D->setEnabled(isSolved);
    actPostprocessorModeGroup->setEnabled(isSolved);
    actSelectPoint->setEnabled(isSolved && actPostprocessorModeLocalPointValue->isChecked());
    actSelectByMarker->setEnabled(isSolved && (actPostprocessorModeSurfaceIntegral->isChecked() ||
                                               actPostprocessorModeVolumeIntegral->isChecked()));
    actExportVTKScalar->setEnabled(isSolved);
    actExportVTKContours->setEnabled(isSolved);
}

void SceneViewPost2D::selectPoint()
{
    LocalPointValueDialog dialog(m_selectedPoint);
    if (runModalDialog(&dialog) != QDialog::Accepted)
        return;
    // The signal also reaches the view's own selectedPoint, which stores the point, so it needs no
    // assignment here.
    emit mousePressed(dialog.point());
    updateGL();
}

void SceneViewPost2D::selectByMarker()
{
    // Any mode but surface integrals counts as volume integrals here; setControls enables the
    // action in these two modes only.
    SceneMarkerSelectDialog dialog(this,
                                   actPostprocessorModeSurfaceIntegral->isChecked()
                                       ? SceneModePostprocessor_SurfaceIntegral
                                       : SceneModePostprocessor_VolumeIntegral,
                                   QApplication::activeWindow());
    if (runModalDialog(&dialog) == QDialog::Accepted)
        emit mousePressed();
}

void SceneViewPost2D::doPostprocessorModeGroup(QAction* action)
{
    // Pairs each action with its mode so that the loop can report the checked one. The group is
    // exclusive, so one signal at most goes out.
    const std::pair<QAction*, SceneModePostprocessor> modes[] = {
        {actPostprocessorModeNothing, SceneModePostprocessor_Empty},
        {actPostprocessorModeLocalPointValue, SceneModePostprocessor_LocalValue},
        {actPostprocessorModeSurfaceIntegral, SceneModePostprocessor_SurfaceIntegral},
        {actPostprocessorModeVolumeIntegral, SceneModePostprocessor_VolumeIntegral}};
    for (const auto& [modeAction, mode] : modes)
        if (modeAction->isChecked())
            emit postprocessorModeGroupChanged(mode);
    // Edges picked for a surface integral mean nothing to a volume integral, and the other way
    // round, so a mode change starts with an empty selection. Listeners have heard of the new mode
    // by then.
    Zarvo2D::scene()->selectNone();
    setControls();
    updateGL();
}

void SceneViewPost2D::clear()
{
    // While the group is enabled, triggering the action rather than just checking it runs
    // doPostprocessorModeGroup, which reports the empty mode and drops the selection. It comes
    // before setControls, which may disable the group.
    actPostprocessorModeNothing->trigger();
    setControls();
    SceneViewCommon2D::clear();
    if (solved())
        SceneViewCommon::refresh();
}

void SceneViewPost2D::refresh()
{
    // The lists go first: a repaint that found them would replay the old solution or the old
    // settings.
    clearGLLists();
    setControls();
    // A solution or the settings bring the colour bar, or take it away: the model keeps its
    // place beside it.
    keepBestFit();
    if (solved())
        SceneViewCommon::refresh();
}

void SceneViewPost2D::clearGLLists()
{
    // Walks over pointers to the members so that each is reset as well as deleted. The value -1
    // means "not recorded" and makes the matching paint method build its layer again.
    for (int* list : {&m_listContour, &m_listVectors, &m_listScalarField}) {
        if (*list != -1)
            glDeleteLists(static_cast<GLuint>(*list), 1);
        *list = -1;
    }
}

void SceneViewPost2D::selectedPoint(const Point& p)
{
    m_selectedPoint = p;
    updateGL();
}

void SceneViewPost2D::resizeGL(int w, int h)
{
    if (solved())
        buildPaletteTexture();
    SceneViewCommon2D::resizeGL(w, h);
}

double SceneViewPost2D::reservedRightWidth() const
{
    // Zero means that nothing is reserved. The tests match those under which paintGL draws the
    // bar, except that paintGL also waits for the results to be processed; a change to one
    // condition belongs in both places.
    if (!Zarvo2D::problem()->isSolved() || !value(ProblemSetting::View_ShowScalarView).toBool() ||
        !value(ProblemSetting::View_ShowScalarColorBar).toBool())
        return 0.0;
    const SceneViewGeometry::ColorBarLayout bar =
        scalarColorBarLayout(value(ProblemSetting::View_ScalarRangeMin).toDouble(),
                             value(ProblemSetting::View_ScalarRangeMax).toDouble());
    // The bar and its gap to the view's edge.
    return bar.barWidth + 10.0;
}

void SceneViewPost2D::paintGL()
{
    if (!isDrawable())
        return;
    makeCurrentForPaint();
    glClearColor(1.0, 1.0, 1.0, 0.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without the depth test later drawing covers earlier drawing, so the order of the calls below
    // is the order of the layers.
    glDisable(GL_DEPTH_TEST);

    if (config(Config::Config_ShowGrid))
        paintGrid();

    // A problem may be solved before its results are processed; until then only the geometry and
    // the helpers are painted. The state object is asked only once the problem is solved.
    const bool processed = solved() && postVosmek()->isProcessed();
    if (processed) {
        if (value(ProblemSetting::View_ShowScalarView).toBool())
            paintScalarLayer();
        if (value(ProblemSetting::View_ShowContourView).toBool())
            paintContourLayer();
        if (value(ProblemSetting::View_ShowVectorView).toBool())
            paintVectorLayer();
    }

    // Comes after the field layers so that they don't hide the edges, and before the selection,
    // whose paint methods load no projection and draw in the one set here.
    paintGeometry();

    if (processed) {
        switch (postprocessorMode()) {
        case SceneModePostprocessor_LocalValue:
            paintSelectedPoint();
            break;
        case SceneModePostprocessor_VolumeIntegral:
            paintSelectedLabels();
            break;
        case SceneModePostprocessor_SurfaceIntegral:
            paintSelectedEdges();
            break;
        default:
            break;
        }
        if (value(ProblemSetting::View_ShowScalarView).toBool() &&
            value(ProblemSetting::View_ShowScalarColorBar).toBool())
            drawScalarColorBar(value(ProblemSetting::View_ScalarRangeMin).toDouble(),
                               value(ProblemSetting::View_ScalarRangeMax).toDouble());
        paintDeformationScale();
    }

    if (config(Config::Config_ShowRulers)) {
        paintRulers();
        paintRulersHints();
    }
    if (config(Config::Config_ShowAxes))
        paintAxes();
    paintZoomRegion();

    if (processed)
        emitCaption();
}

namespace
{
// A magnification to two significant digits, as a whole number from 10 on ("1200", "35", "0.5").
QString magnificationText(double scale)
{
    // The exponent is the place of the first digit and unit that of the second. For 1234 they are
    // 3 and 100: 12.34 rounds to 12, giving "1200" without decimals. For 2.47 they are 0 and 0.1:
    // 24.7 rounds to 25, giving "2.5" with one decimal. The logarithm needs a positive, finite
    // scale, which the caller checks.
    const int exponent = static_cast<int>(std::floor(std::log10(scale)));
    const double unit = std::pow(10.0, exponent - 1);
    return QString::number(std::round(scale / unit) * unit, 'f', std::max(0, 1 - exponent));
}
} // namespace

void SceneViewPost2D::paintDeformationScale()
{
    const double scale = postVosmek()->deformationScale();
    // The negated comparison also catches NaN, for which every comparison is false; infinity needs
    // the second test. Neither could be turned into digits by magnificationText.
    if (!(scale > 0.0) || !std::isfinite(scale))
        return;
    const int W = viewWidth();
    const int H = viewHeight();
    loadProjectionViewPort();
    // Lets the text be placed in pixels from the lower left corner. With W = 800, x = 600 becomes
    // 2 / 800 * (600 - 400) = 0.5, and the edges 0 and 800 become -1 and 1. As y grows upwards, H
    // - 10 - cell.y lies near the upper edge.
    glScaled(2.0 / W, 2.0 / H, 1.0);
    glTranslated(-W / 2.0, -H / 2.0, 0.0);
    const Point cell = postFontCell();
    // Moves the text to the right of the vertical ruler when rulers are shown.
    const double left = config(Config::Config_ShowRulers) ? rulersAreaSize().x : 0.0;
    glColor3d(0.0, 0.0, 0.0);
    // The post font has the ASCII characters only.
    printPostAt(static_cast<int>(left + 10), static_cast<int>(H - 10 - cell.y),
                tr("Deformed shape: displacements x %1").arg(magnificationText(scale)));
}

void SceneViewPost2D::emitCaption()
{
    if (!value(ProblemSetting::View_ShowScalarView).toBool()) {
        emit labelCenter(tr("Postprocessor 2D"));
        return;
    }
    QString text = scalarVariableCaption(false);
    emit labelCenter(text);
}

void SceneViewPost2D::paintScalarLayer()
{
    if (!solved())
        return;
    // Set on every paint and outside the list, so that a recorded layer follows zooming and
    // panning without being recorded again.
    loadProjection2d(true);
    if (m_listScalarField != -1) {
        glCallList(static_cast<GLuint>(m_listScalarField));
        return;
    }
    const PostVosmek::ScalarLinearizer* linearizer = postVosmek()->scalarLinearizer();
    // Leaves the list at -1, so the next paint tries again.
    if (linearizer == nullptr)
        return;

    // Stays ahead of glNewList: the upload of a texture would otherwise be recorded into the list
    // instead of being carried out now. It also sets the scale and shift used below.
    buildPaletteTexture();
    const double min = value(ProblemSetting::View_ScalarRangeMin).toDouble();
    const double max = value(ProblemSetting::View_ScalarRangeMax).toDouble();
    // The factor that brings the range to a length of one: 0 to 50 gives 0.02. Ends closer than
    // 1e-10 count as equal and give 1.0, which avoids a division by zero.
    const double irange = std::abs(min - max) < 1e-10 ? 1.0 : 1.0 / (max - min);
    const bool automatic = value(ProblemSetting::View_ScalarRangeAuto).toBool();
    const bool logarithmic = value(ProblemSetting::View_ScalarRangeLog).toBool();
    // The lowest base is 2 because the logarithm of 1 is zero and can't serve as a divisor.
    const int base = checkedSetting(ProblemSetting::View_ScalarRangeBase, 2, 1000000);

    m_listScalarField = static_cast<int>(glGenLists(1));
    // GL_COMPILE only records, so nothing appears until glCallList at the end of the method.
    glNewList(static_cast<GLuint>(m_listScalarField), GL_COMPILE);

    glEnable(GL_TEXTURE_1D);
    glBindTexture(GL_TEXTURE_1D, m_paletteTexture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // OpenGL applies the later call first, so a coordinate s becomes shift + scale * s. Both
    // numbers are recorded by value: if they change, the list must be recorded again.
    glTranslated(m_paletteTextureShift, 0.0, 0.0);
    glScaled(m_paletteTextureScale, 0.0, 0.0);

    glBegin(GL_TRIANGLES);
    for (auto it = linearizer->triangles_begin(); !it.at_end; it.advance()) {
        const auto& triangle = it.item();
        if (!automatic) {
            // Outside a fixed range a triangle is left out (a hole), judged by its average.
            const double average = (triangle[0][2] + triangle[1][2] + triangle[2][2]) / 3.0;
            // With a range of 0 to 10, corner values 8, 9 and 13 average 10 and the triangle
            // stays, though one corner is above the range; 8, 9 and 16 average 11 and it is left
            // out.
            if (min > average || max < average)
                continue;
        }
        for (const auto& vertex : triangle) {
            glTexCoord1d(scalarPaletteCoordinate(vertex[2], min, irange, logarithmic, base));
            glVertex2d(vertex[0], vertex[1]);
        }
    }
    glEnd();

    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_TEXTURE_1D);
    // Resets the texture matrix while it is still the current one, then returns to the model
    // matrix; matrix calls after the list would otherwise act on the texture coordinates.
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glEndList();

    glCallList(static_cast<GLuint>(m_listScalarField));
}

void SceneViewPost2D::paintContourLayer()
{
    if (!solved())
        return;
    loadProjection2d(true);
    if (m_listContour != -1) {
        glCallList(static_cast<GLuint>(m_listContour));
        return;
    }
    const PostVosmek::ScalarLinearizer* linearizer = postVosmek()->contourLinearizer();
    if (linearizer == nullptr)
        return;

    // Starts from an inverted range so that the first vertex replaces both ends. With no vertices
    // max - min stays negative and no lines are drawn.
    double min = std::numeric_limits<double>::max();
    double max = -std::numeric_limits<double>::max();
    for (auto it = linearizer->vertices_begin(); !it.at_end; it.advance()) {
        min = std::min(min, it.item()[2]);
        max = std::max(max, it.item()[2]);
    }

    m_listContour = static_cast<int>(glGenLists(1));
    glNewList(static_cast<GLuint>(m_listContour), GL_COMPILE);
    // A field that is constant within 1e-10 has no contours. Its list is still recorded, empty, so
    // later paints don't search the vertices again.
    if (max - min > 1e-10) {
        const int count = checkedSetting(ProblemSetting::View_ContoursCount, 1, 1000000);
        // The distance between levels: values from 0 to 10 with a count of 5 give 2.
        const double step = (max - min) / count;
        // A width below one pixel would be refused by OpenGL.
        glLineWidth(std::max(1, value(ProblemSetting::View_ContoursWidth).toInt()));
        glColor3d(0.0, 0.0, 0.0);
        // The segments are gathered over all triangles first and then written in a single glBegin
        // block.
        std::vector<Segment> segments;
        for (auto it = linearizer->triangles_begin(); !it.at_end; it.advance())
            contourSegments(it.item(), step, segments);
        glBegin(GL_LINES);
        for (const Segment& segment : segments) {
            glVertex2d(segment.a.x, segment.a.y);
            glVertex2d(segment.b.x, segment.b.y);
        }
        glEnd();
    }
    glEndList();

    glCallList(static_cast<GLuint>(m_listContour));
}

void SceneViewPost2D::paintVectorLayer()
{
    if (!solved())
        return;
    loadProjection2d(true);
    if (m_listVectors != -1) {
        glCallList(static_cast<GLuint>(m_listVectors));
        return;
    }
    const PostVosmek::VectorLinearizer* vectorizer = postVosmek()->vectorizer();
    if (vectorizer == nullptr)
        return;

    VectorSettings settings;
    // Fills rangeMin and rangeMax of the settings, which have to be complete before the first call
    // of vectorArrows.
    vectorRange(vectorizer->min_value(), vectorizer->max_value(), settings.rangeMin,
                settings.rangeMax);
    const RectPoint box = Zarvo2D::scene()->boundingBox();
    // Ties the spacing of the arrows to the size of the geometry: a box of 2 by 1 with a count of
    // 50 gives 3 / 50 = 0.06. The count is at least 1, so the division is always defined.
    settings.gridStep = (std::abs(box.width()) + std::abs(box.height())) /
                        checkedSetting(ProblemSetting::View_VectorCount, 1, 1000000);
    settings.scale = value(ProblemSetting::View_VectorScale).toDouble();
    settings.proportional = value(ProblemSetting::View_VectorProportional).toBool();
    settings.colored = value(ProblemSetting::View_VectorColor).toBool();
    settings.type = value(ProblemSetting::View_VectorType).toInt();
    settings.center = value(ProblemSetting::View_VectorCenter).toInt();

    std::vector<VectorArrow> arrows;
    std::vector<std::array<Point, 3>> domain;
    for (auto it = vectorizer->triangles_begin(); !it.at_end; it.advance()) {
        const auto& triangle = it.item();
        vectorArrows(triangle, settings, arrows);
        // Keeps only the corner positions, without the field values, as the area against which the
        // arrows are checked.
        domain.push_back({Point(triangle[0][0], triangle[0][1]),
                          Point(triangle[1][0], triangle[1][1]),
                          Point(triangle[2][0], triangle[2][1])});
    }
    // Waits until the loop has collected every triangle, because an arrow may reach beyond the
    // triangle it starts in. The domain is moved away here and must not be used afterwards.
    keepArrowsInside(arrows, TriangleCover(std::move(domain), settings.gridStep));

    m_listVectors = static_cast<int>(glGenLists(1));
    glNewList(static_cast<GLuint>(m_listVectors), GL_COMPILE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glBegin(GL_TRIANGLES);
    for (const VectorArrow& arrow : arrows) {
        // The colour is set once per arrow and holds for all its triangles.
        glColor3d(arrow.grey, arrow.grey, arrow.grey);
        for (const auto& triangle : arrow.triangles)
            for (const Point& p : triangle)
                glVertex2d(p.x, p.y);
    }
    glEnd();
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEndList();

    glCallList(static_cast<GLuint>(m_listVectors));
}

void SceneViewPost2D::paintGeometry()
{
    loadProjection2d(true);
    paintEdges(std::max(1, value(ProblemSetting::View_EdgeWidth).toInt()));
}

void SceneViewPost2D::paintSelectedPoint()
{
    if (!solved())
        return;
    // Uses model coordinates and relies on the projection that paintGeometry has just loaded.
    glColor3d(0.0, 0.0, 0.0);
    glPointSize(8.0);
    glBegin(GL_POINTS);
    glVertex2d(m_selectedPoint.x, m_selectedPoint.y);
    glEnd();
}

void SceneViewPost2D::paintSelectedEdges()
{
    if (!solved())
        return;
    for (const SceneEdge* edge : Zarvo2D::scene()->edges->items()) {
        glColor3d(0.0, 0.0, 0.0);
        glLineWidth(3.0);
        if (edge->isSelected()) {
            const Point start = edge->nodeStart()->point();
            const Point end = edge->nodeEnd()->point();
            // An angle of practically zero marks a straight edge; it has no usable centre or
            // radius and is drawn as a line between its nodes.
            if (std::abs(edge->angle()) < 1e-10) {
                glBegin(GL_LINES);
                glVertex2d(start.x, start.y);
                glVertex2d(end.x, end.y);
                glEnd();
            } else {
                drawArc(edge->center(), edge->radius(), edgeArcStartAngle(edge->center(), start),
                        edge->angle(), -1);
            }
        }
        // Back to the usual width, so that the thick line doesn't carry over into later drawing.
        glLineWidth(1.0);
    }
}

void SceneViewPost2D::paintSelectedLabels()
{
    // The loop triangles are valid only for a geometry without crossing edges.
    if (!solved() || !Zarvo2D::scene()->crossings().isEmpty())
        return;
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Black at half opacity darkens the selected areas and leaves the field visible below: a white
    // pixel drops from 1.0 to 0.5. Blending is switched off again at the end, as the drawing that
    // follows is meant to be opaque.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4d(0.0, 0.0, 0.0, 0.5);
    // Held in a variable so that both iterators of the loop belong to the same container.
    const auto triangles = Zarvo2D::scene()->loopsInfo()->polygonTriangles();
    glBegin(GL_TRIANGLES);
    for (auto it = triangles.cbegin(); it != triangles.cend(); ++it) {
        if (!it.key()->isSelected())
            continue;
        for (const LoopsInfo::Triangle& t : it.value())
            for (const Point& p : {t.a, t.b, t.c})
                glVertex2d(p.x, p.y);
    }
    glEnd();
    glDisable(GL_BLEND);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void SceneViewPost2D::mousePressEvent(QMouseEvent* event)
{
    SceneViewCommon2D::mousePressEvent(event);
    m_lastPos = event->pos();
    const Point p = position(m_lastPos.x(), m_lastPos.y());
    // Asks for the buttons held, not for the one just pressed, so a press of another button while
    // the left one is down also counts.
    if (!(event->buttons() & Qt::LeftButton))
        return;

    // The integral modes toggle what lies under the mouse, so a second click on the same item
    // deselects it. They emit mousePressed even when nothing was hit.
    switch (postprocessorMode()) {
    case SceneModePostprocessor_LocalValue:
        m_selectedPoint = p;
        emit mousePressed(p);
        updateGL();
        break;
    case SceneModePostprocessor_VolumeIntegral: {
        FieldInfo* field = m_postVosmek ? m_postVosmek->activeViewField() : nullptr;
        if (field != nullptr && field->initialMesh()) {
            const Vosmek::Vosmek2D::MeshSharedPtr mesh = field->initialMesh();
            const Vosmek::Vosmek2D::Element* element =
                Vosmek::Vosmek2D::RefMap::find_element_at_point(false, mesh, p.x, p.y);
            if (element != nullptr) {
                // The element marker names the scene label by its index; a marker that names
                // none (mesh and scene disagree) selects nothing.
                bool ok = false;
                // A marker "3" stands for the label at index 3. The flag matters because toInt
                // returns 0 for text that is no number, which would otherwise toggle the first
                // label.
                const int index = QString::fromStdString(mesh->get_element_markers_conversion()
                                                             .get_user_marker(element->marker)
                                                             .marker)
                                      .toInt(&ok);
                if (ok && index >= 0 && index < Zarvo2D::scene()->labels->count()) {
                    SceneLabel* label = Zarvo2D::scene()->labels->at(index);
                    label->setSelected(!label->isSelected());
                    updateGL();
                }
            }
        }
        emit mousePressed();
        break;
    }
    case SceneModePostprocessor_SurfaceIntegral:
        // Without an edge to find the pointer is null and the selection stays as it is.
        if (SceneEdge* edge = SceneEdge::findClosestEdge(p))
            edge->setSelected(!edge->isSelected());
        updateGL();
        emit mousePressed();
        break;
    default:
        break;
    }
}

void SceneViewPost2D::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_A && (event->modifiers() & Qt::ControlModifier)) {
        const SceneModePostprocessor mode = postprocessorMode();
        if (mode == SceneModePostprocessor_VolumeIntegral) {
            Zarvo2D::scene()->selectAll(SceneGeometryMode_Labels);
            // Takes the holes out of the full selection before the signal, so listeners see only
            // the labels that remain.
            for (SceneLabel* label : Zarvo2D::scene()->labels->items())
                if (label->isHole())
                    label->setSelected(false);
            emit mousePressed();
        } else if (mode == SceneModePostprocessor_SurfaceIntegral) {
            Zarvo2D::scene()->selectAll(SceneGeometryMode_Edges);
            emit mousePressed();
        }
        updateGL();
    }
    // The base class gets the key as well, even when Ctrl+A was handled above.
    SceneViewCommon2D::keyPressEvent(event);
}

void SceneViewPost2D::exportVTKScalarView(const QString& fileName)
{
    exportVTKView(fileName, value(ProblemSetting::View_ScalarVariable).toString(),
                  static_cast<PhysicFieldVariableComp>(
                      value(ProblemSetting::View_ScalarVariableComp).toInt()));
}

void SceneViewPost2D::exportVTKContourView(const QString& fileName)
{
    const QString id = value(ProblemSetting::View_ContourVariable).toString();
    // The null test only protects the call of localVariable; without an active field exportVTKView
    // returns before it uses the component.
    const bool scalar = postVosmek()->activeViewField() == nullptr ||
                        postVosmek()->activeViewField()->localVariable(id).isScalar();
    exportVTKView(fileName, id,
                  scalar ? PhysicFieldVariableComp_Scalar : PhysicFieldVariableComp_Magnitude);
}

void SceneViewPost2D::exportVTKView(const QString& fileName, const QString& variable,
                                    PhysicFieldVariableComp component)
{
    if (!solved() || postVosmek()->activeViewField() == nullptr)
        return;
    const QString name = vtkExportFileName(fileName);
    // An empty name means that no file was chosen, and nothing is written.
    if (name.isEmpty())
        return;

    const Vosmek::Vosmek2D::MeshFunctionSharedPtr<double> function = postVosmek()->viewFilter(
        postVosmek()->activeViewField()->localVariable(variable), component);
    // A source in the coordinates is written once with zeros while its points are asked for.
    postVosmek()->readingPoints({function}, [&]() {
        PostVosmek::ScalarLinearizer linearizer(Vosmek::Vosmek2D::Views::FileOutput);
        // The Latin-1 temporaries live until the end of this full expression, so both pointers
        // stay valid for the whole call; they must not be stored for later use.
        linearizer.export_vtk(function, name.toLatin1().constData(),
                              variable.toLatin1().constData(), false);
    });
    // Reached only when the export returned without an exception, so the folder of a failed export
    // isn't remembered.
    rememberVtkFolder(name);
}
