/*
 * Draws the 2-D view of the computed meshes and the polynomial orders, and exports both to VTK
 * files. Signals of the scene, the problem and the post-processor lead to refresh(), which empties
 * the cached vertex arrays, and to setControls(), which enables the actions. paintGL() then draws
 * layer by layer from those arrays, which the paint methods fill from the linearizers and the
 * orderizer when they find them empty. Any change of the solution or mesh therefore has to pass
 * through refresh(), or the old arrays stay in use.
 */
#include "sceneview_mesh.h"

#include "postvosmek.h"
#include "scene.h"
#include "util/conf.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_setting.h"

#include <QAction>
#include <algorithm>

namespace
{
// Reads a setting of the current problem, in contrast to config() below, which reads one of the
// computer's configuration; the caller converts the QVariant.
QVariant value(ProblemSetting::Type type)
{
    return Zarvo2D::problem()->setting()->value(type);
}

bool config(Config::Type type)
{
    return Zarvo2D::configComputer()->value(type).toBool();
}
} // namespace

// The actions are children of this widget, which deletes them. Of the signals connected here,
// invalidated and processed drop the cached arrays through refresh(), while meshed and solved only
// update the actions.
SceneViewMesh::SceneViewMesh(PostVosmek* postVosmek, QWidget* parent)
    : SceneViewCommon2D(postVosmek, parent)
{
    actSceneModeMesh = new QAction(iconView(), tr("Mesh"), this);
    actSceneModeMesh->setShortcut(tr("Ctrl+3"));
    actSceneModeMesh->setCheckable(true);
    actExportVTKOrder = new QAction(tr("Export VTK order..."), this);
    // The lambda drops the checked flag that triggered carries, so the export runs with its
    // default file name.
    connect(actExportVTKOrder, &QAction::triggered, this, [this]() { exportVTKOrderView(); });
    actExportVTKMesh = new QAction(tr("Export VTK mesh..."), this);
    connect(actExportVTKMesh, &QAction::triggered, this, [this]() { exportVTKMesh(); });

    Scene* scene = Zarvo2D::scene();
    Problem* problem = Zarvo2D::problem();
    connect(scene, &Scene::cleared, this, &SceneViewMesh::clear);
    connect(scene, &Scene::invalidated, this, &SceneViewMesh::refresh);
    connect(postVosmek, &PostVosmek::processed, this, &SceneViewMesh::refresh);
    connect(scene, &Scene::cleared, this, &SceneViewMesh::setControls);
    connect(scene, &Scene::invalidated, this, &SceneViewMesh::setControls);
    connect(problem, &Problem::meshed, this, &SceneViewMesh::setControls);
    connect(problem, &Problem::solved, this, &SceneViewMesh::setControls);
}

QIcon SceneViewMesh::iconView()
{
    return icon("scene-mesh");
}

QString SceneViewMesh::labelView()
{
    return tr("Mesh and polynomial order view");
}

// The view can be chosen once there is a mesh, but both exports need a solution, the same
// condition that exportVTK() tests again.
void SceneViewMesh::setControls()
{
    actSceneModeMesh->setEnabled(Zarvo2D::problem()->isMeshed());
    actExportVTKMesh->setEnabled(Zarvo2D::problem()->isSolved());
    actExportVTKOrder->setEnabled(Zarvo2D::problem()->isSolved());
}

void SceneViewMesh::clear()
{
    setControls();
    SceneViewCommon2D::clear();
    // The best fit is applied only while the problem has a mesh or a solution; otherwise the zoom
    // stays as the base class leaves it.
    if (Zarvo2D::problem()->isMeshed() || Zarvo2D::problem()->isSolved())
        doZoomBestFit();
}

// The order mesh and its colours must be emptied together: paintOrder() tests only the vertex
// array and then reads both.
void SceneViewMesh::refresh()
{
    m_arrayInitialMesh.clear();
    m_arraySolutionMesh.clear();
    m_arrayOrderMesh.clear();
    m_arrayOrderMeshColor.clear();
    setControls();
    // The order colour bar comes with a solution and goes with the settings: a view at its best
    // fit keeps the model beside it.
    keepBestFit();
    SceneViewCommon::refresh();
}

void SceneViewMesh::exportVTKMesh(const QString& fileName)
{
    exportVTK(fileName, true);
}

void SceneViewMesh::exportVTKOrderView(const QString& fileName)
{
    exportVTK(fileName, false);
}

// Shared by both exports. Nothing is written without a solution or when no file name results, and
// the folder is remembered only after the export call.
void SceneViewMesh::exportVTK(const QString& fileName, bool exportMeshOnly)
{
    if (!Zarvo2D::problem()->isSolved())
        return;
    const QString name = vtkExportFileName(fileName);
    if (name.isEmpty())
        return;

    // The export takes the first space of the active multi-array and a local orderizer, so the
    // orderizer that paintOrder() draws from is left untouched.
    const MultiArray<double> multiArray = postVosmek()->activeMultiArray();
    const Vosmek::Vosmek2D::SpaceSharedPtr<double> space = multiArray.spaces().at(0);
    PostVosmek::Orderizer orderizer;
    if (exportMeshOnly)
        orderizer.export_mesh_vtk(space, name.toLatin1().constData());
    else
        orderizer.export_orders_vtk(space, name.toLatin1().constData());
    rememberVtkFolder(name);
}

// Depth testing is off, so the order of the calls decides what covers what: grid, order areas,
// solution mesh, initial mesh, geometry, and then the colour bar, rulers, axes and zoom rectangle
// on top.
void SceneViewMesh::paintGL()
{
    if (!isDrawable())
        return;
    makeCurrentForPaint();
    glClearColor(1.0, 1.0, 1.0, 0.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);

    if (config(Config::Config_ShowGrid))
        paintGrid();

    // A null post-processor counts as not processed, which keeps the mesh and order methods below
    // from being called without one.
    const bool processed = m_postVosmek != nullptr && m_postVosmek->isProcessed();
    if (Zarvo2D::problem()->isSolved() && processed) {
        if (value(ProblemSetting::View_ShowOrderView).toBool())
            paintOrder();
        if (value(ProblemSetting::View_ShowSolutionMeshView).toBool())
            paintSolutionMesh();
    }
    if (Zarvo2D::problem()->isMeshed() && processed &&
        value(ProblemSetting::View_ShowInitialMeshView).toBool())
        paintInitialMesh();

    paintGeometry();

    if (Zarvo2D::problem()->isSolved() && processed &&
        value(ProblemSetting::View_ShowOrderView).toBool() &&
        value(ProblemSetting::View_ShowOrderColorBar).toBool())
        paintOrderColorBar();

    if (config(Config::Config_ShowRulers)) {
        paintRulers();
        paintRulersHints();
    }
    if (config(Config::Config_ShowAxes))
        paintAxes();
    paintZoomRegion();
}

void SceneViewMesh::paintGeometry()
{
    loadProjection2d(true);
    paintEdges(std::max(1, value(ProblemSetting::View_EdgeWidth).toInt()));
}

// Draws the cached edges as lines if there are any; an empty array is instead filled from the
// initial or the solution mesh linearizer. A missing linearizer leaves it empty, so the next call
// tries again.
void SceneViewMesh::paintMeshEdges(std::vector<std::array<float, 2>>& array,
                                   const PostVosmek* postVosmek, bool initial,
                                   const std::array<double, 3>& color)
{
    if (!array.empty()) {
        loadProjection2d(true);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glColor3d(color[0], color[1], color[2]);
        glLineWidth(1.3f);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, array.data());
        // The count is in vertices, two per line: 5 edges give 10 entries. The stride of 0 relies
        // on the two floats of each entry lying packed.
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(array.size()));
        glDisableClientState(GL_VERTEX_ARRAY);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glLineWidth(1.0f);
        return;
    }
    const PostVosmek::ScalarLinearizer* linearizer =
        initial ? postVosmek->initialMeshLinearizer() : postVosmek->solutionMeshLinearizer();
    if (linearizer == nullptr)
        return;
    array.reserve(2 * static_cast<std::size_t>(linearizer->get_edge_count()));
    for (auto it = linearizer->edges_begin(); !it.at_end; it.advance())
        for (const auto& vertex : it.item())
            array.push_back({float(vertex[0]), float(vertex[1])});
}

void SceneViewMesh::paintInitialMesh()
{
    if (!Zarvo2D::problem()->isMeshed())
        return;
    paintMeshEdges(m_arrayInitialMesh, postVosmek(), true,
                   {250.0 / 255.0, 202.0 / 255.0, 119.0 / 255.0});
}

void SceneViewMesh::paintSolutionMesh()
{
    if (!Zarvo2D::problem()->isSolved())
        return;
    paintMeshEdges(m_arraySolutionMesh, postVosmek(), false, {150.0 / 255.0, 70.0 / 255.0, 0.0});
}

// Works in two independent steps: the order areas, drawn from the cache or collected into it, and
// then the order labels, which are read from the orderizer on each call.
void SceneViewMesh::paintOrder()
{
    if (!Zarvo2D::problem()->isSolved())
        return;
    const PostVosmek::Orderizer* orderizer = postVosmek()->orderizer();
    if (!m_arrayOrderMesh.empty()) {
        loadProjection2d(true);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        glColorPointer(3, GL_FLOAT, 0, m_arrayOrderMeshColor.data());
        glVertexPointer(2, GL_FLOAT, 0, m_arrayOrderMesh.data());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_arrayOrderMesh.size()));
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisable(GL_POLYGON_OFFSET_FILL);
    } else {
        if (orderizer == nullptr)
            return;
        const auto* vertices = orderizer->get_vertices();
        const auto* triangles = orderizer->get_triangles();
        const int count = orderizer->get_num_triangles();
        m_arrayOrderMesh.reserve(3 * static_cast<std::size_t>(count));
        m_arrayOrderMeshColor.reserve(3 * static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            // The third component of a triangle's first vertex is taken as the order of the whole
            // triangle. Its colour is stored for all three corners, so the triangle is filled
            // evenly instead of blending between orders.
            const Palette::Color c =
                paletteColorOrder(static_cast<int>(vertices[triangles[i][0]][2]));
            for (int k = 0; k < 3; ++k) {
                const auto& v = vertices[triangles[i][k]];
                m_arrayOrderMesh.push_back({float(v[0]), float(v[1])});
                m_arrayOrderMeshColor.push_back({float(c[0]), float(c[1]), float(c[2])});
            }
        }
    }

    if (orderizer != nullptr && value(ProblemSetting::View_ShowOrderLabel).toBool()) {
        // The labels are placed in window pixels, so the projection changes from model units here,
        // and transform() converts each label's vertex to match.
        loadProjectionPixels();
        const Point cell = postFontCell();
        const int* labelVertices = nullptr;
        const char* const* texts = nullptr;
        const PostVosmek::Orderizer::LabelBox* boxes = nullptr;
        const int labels = orderizer->get_labels(labelVertices, texts, boxes);
        const auto* vertices = orderizer->get_vertices();
        for (int i = 0; i < labels; ++i) {
            const auto& v = vertices[labelVertices[i]];
            const Point p = transform(Point(v[0], v[1]));
            // Moving back by half a font cell centres a one-character label on its vertex.
            printPostAt(static_cast<int>(p.x - cell.x / 2.0), static_cast<int>(p.y - cell.y / 2.0),
                        QString::fromLatin1(texts[i]));
        }
    }
}

// Six cells for the column plus 20 pixels of margins: a cell 8 pixels wide gives 68. The painting
// and the reserved width both use this value, so they stay in step.
double SceneViewMesh::orderColorBarWidth() const
{
    return 6.0 * postFontCell().x + 20.0;
}

// The width kept free of the model at the right, 0 while the settings or a missing solution rule
// out the bar. The conditions have to follow those under which paintGL() draws it.
double SceneViewMesh::reservedRightWidth() const
{
    if (!Zarvo2D::problem()->isSolved() || !value(ProblemSetting::View_ShowOrderView).toBool() ||
        !value(ProblemSetting::View_ShowOrderColorBar).toBool())
        return 0.0;
    // The bar, with its 10 pixels to the view's edge, and as much again to the model.
    return orderColorBarWidth() + 10.0;
}

void SceneViewMesh::paintOrderColorBar()
{
    if (!Zarvo2D::problem()->isSolved() || !value(ProblemSetting::View_ShowOrderColorBar).toBool())
        return;
    const PostVosmek::Orderizer* orderizer = postVosmek()->orderizer();
    // Starting at 1 gives the bar at least one box, even without an orderizer or triangles.
    int maxOrder = 1;
    if (orderizer != nullptr) {
        const auto* vertices = orderizer->get_vertices();
        const auto* triangles = orderizer->get_triangles();
        for (int i = 0; i < orderizer->get_num_triangles(); ++i)
            maxOrder = std::max(maxOrder, static_cast<int>(vertices[triangles[i][0]][2]));
    }

    loadProjectionPixels();
    const Point cell = postFontCell();
    const double textWidth = 6.0 * cell.x;
    const double textHeight = 2.0 * cell.y;
    const double scaleWidth = orderColorBarWidth();
    // Each order takes 2 * textHeight, that is four cells. With cells 14 pixels high and a highest
    // order of 3 this is 2 * 28 * 3 + 20 = 188.
    const double scaleHeight = 2.0 * textHeight * maxOrder + 20.0;
    const double left = viewWidth() - scaleWidth;
    const double bottom = config(Config::Config_ShowRulers) ? 1.8 * textHeight : 10.0;

    // The background ends 10 pixels before the view's edge and 10 above the last box: in the same
    // example its top is at bottom + 176 and the box's at bottom + 166.
    drawBlend(Point(left, bottom),
              Point(left + scaleWidth - 10.0, bottom + scaleHeight - textHeight / 2.0 + 2.0), 0.91,
              0.91, 0.91, 0.75);

    glDisable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    auto quad = [](double x0, double y0, double x1, double y1) {
        glBegin(GL_QUADS);
        glVertex2d(x0, y0);
        glVertex2d(x1, y0);
        glVertex2d(x1, y1);
        glVertex2d(x0, y1);
        glEnd();
    };
    // Order 1 is at the bottom. Each black box is covered by a coloured one 2 pixels smaller on
    // every side, which leaves a frame: for 14 pixel cells, order 1 is black from bottom + 10 to
    // 54 and coloured from 12 to 52.
    for (int i = 1; i <= maxOrder; ++i) {
        const int k = i - 1;
        glColor3d(0.0, 0.0, 0.0);
        quad(left + 10, bottom + 10 + 2 * textHeight * k, left + textWidth,
             bottom + 12 + 2 * textHeight * i - textHeight / 2.0);
        const Palette::Color c = paletteColorOrder(i);
        glColor3d(c[0], c[1], c[2]);
        quad(left + 12, bottom + 12 + 2 * textHeight * k, left + textWidth - 2,
             bottom + 10 + 2 * textHeight * i - textHeight / 2.0);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColor3d(1.0, 1.0, 1.0);

    // The numbers come after all the boxes so that none is painted over, and they use the same
    // step of 2 * textHeight to stay level with their boxes.
    for (int i = 1; i <= maxOrder; ++i)
        printPostAt(static_cast<int>(left + 3.5 * cell.x - 2),
                    static_cast<int>(bottom + 10 + 2 * textHeight * (i - 1) + textHeight / 2.0),
                    QString::number(i));
}
