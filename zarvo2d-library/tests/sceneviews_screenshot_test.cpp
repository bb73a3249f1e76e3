// The OpenGL views drawn by Mesa in a real X server (xcb under Xvfb): the geometry colour at the
// pixels of a small scene, the solved planar coil example as scalar field, contours and vectors,
// the mesh and order view, the chart line preview, pictures at a requested size, and the four VTK
// exports read back by VTK. Every view leaves a screenshot in the build folder. Elsewhere the
// tests are skipped.

#include "app_environment.h"
#include "palette.h"
#include "postvosmek.h"
#include "scene.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "scenenode.h"
#include "sceneview_mesh.h"
#include "sceneview_post2d.h"
#include "sceneview_preprocessor_chart.h"
#include "screenshot_support.h"
#include "util/conf.h"
#include "util/global.h"
#include "util/log.h"
#include "util/util.h"
#include "value.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_setting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <mesh/mesh.h>

namespace
{

class SceneViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!onRealDisplay())
            GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
        Zarvo2D::scene()->clear();
        for (Config::Type type :
             {Config::Config_ShowGrid, Config::Config_ShowRulers, Config::Config_ShowAxes})
            Zarvo2D::configComputer()->setValue(type, false);
    }
    void TearDown() override
    {
        Zarvo2D::scene()->clear();
        Zarvo2D::configComputer()->clear();
    }

    static ProblemSetting* setting() { return Zarvo2D::problem()->setting(); }

    // Shows the view at 640 x 480 and waits until it is drawn.
    static void show(QWidget& view)
    {
        view.resize(640, 480);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QTest::qWait(100);
    }

    static void solveCoil(PostVosmek& post)
    {
        Zarvo2D::scene()->readFromFileChecked(datadir() +
                                              "/tests/problems/coil_and_iron_planar.z2d");
        Zarvo2D::problem()->solve(/* silent = */ false);
        ASSERT_TRUE(Zarvo2D::problem()->isSolved());
        post.refresh();
    }

    // The image pixel of window pixels (origin bottom left).
    static QPoint pixel(const QImage& image, const Point& window)
    {
        return QPoint(static_cast<int>(window.x), image.height() - 1 - static_cast<int>(window.y));
    }

    // Whether the colour is within a pixel of the point.
    // Whether the colour (within one step per channel: OpenGL rounds where the palette
    // truncates) is within a pixel of the point.
    static bool colourNear(const QImage& image, const QPoint& p, QRgb colour)
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if (!image.valid(p.x() + dx, p.y() + dy))
                    continue;
                const QRgb c = image.pixel(p.x() + dx, p.y() + dy);
                if (std::abs(qRed(c) - qRed(colour)) <= 1 &&
                    std::abs(qGreen(c) - qGreen(colour)) <= 1 &&
                    std::abs(qBlue(c) - qBlue(colour)) <= 1)
                    return true;
            }
        return false;
    }

    static int countColour(const QImage& image, QRgb colour)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
        return count;
    }

    // The views' refresh slots, public in their common base.
    static void refresh(SceneViewCommon& view) { view.refresh(); }

    static QRgb rgb(const Palette::Color& c)
    {
        return qRgb(static_cast<int>(255 * c[0]), static_cast<int>(255 * c[1]),
                    static_cast<int>(255 * c[2]));
    }
};

TEST_F(SceneViews, GeometryColourAtTheComputedPixels)
{
    Scene* scene = Zarvo2D::scene();
    const Point corners[] = {Point(0, 0), Point(1, 0), Point(0.5, 0.8)};
    QList<SceneNode*> nodes;
    for (const Point& p : corners)
        nodes << scene->addNode(new SceneNode(p));
    for (int i = 0; i < 3; ++i)
        scene->addEdge(new SceneEdge(nodes[i], nodes[(i + 1) % 3], Value(0.0), 3, true));

    PostVosmek post;
    SceneViewMesh view(&post);
    show(view);
    view.doZoomBestFit();
    const QImage image = view.renderScenePixmap().toImage();
    ASSERT_EQ(image.size(), QSize(640, 480));
    image.save(QDir::current().filePath("screenshot_sceneview_geometry.png"));

    const QRgb geometry = qRgb(0, 0, 150);
    for (int i = 0; i < 3; ++i)
        for (double t : {0.25, 0.5, 0.75}) {
            const Point p = corners[i] * (1 - t) + corners[(i + 1) % 3] * t;
            EXPECT_TRUE(colourNear(image, pixel(image, view.transform(p)), geometry))
                << "edge " << i << " at " << t;
        }
    // Inside the triangle the background stays white.
    EXPECT_EQ(image.pixel(pixel(image, view.transform(Point(0.5, 0.3)))) & 0xFFFFFF, 0xFFFFFFu);

    // A picture of another size is drawn off-screen at that size.
    const QImage small = view.renderScenePixmap(320, 200).toImage();
    ASSERT_EQ(small.size(), QSize(320, 200));
    EXPECT_GT(countColour(small, geometry), 50);

    // A picture that cannot be written is reported in the log.
    QSignalSpy errors(Zarvo2D::log(), &Log::errorMsg);
    view.saveImageToFile("/nonexistent-folder/picture.png");
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors[0][1].toString(),
              "Image cannot be saved to the file '/nonexistent-folder/picture.png'.");
}

TEST_F(SceneViews, FontsZoomKeysAndClose)
{
    PostVosmek post;
    SceneViewMesh view(&post);
    show(view);
    // Both fonts are baked from the shipped TTF at their configured pixel heights.
    const Point rulers = view.rulersFontCell();
    const Point postCell = view.postFontCell();
    EXPECT_GT(rulers.x, 3);
    EXPECT_GT(postCell.y, rulers.y);
    // Only the rulers font changes with its size.
    Zarvo2D::configComputer()->setValue(Config::Config_RulersFontPointSize, 30);
    refresh(view);
    EXPECT_GT(view.rulersFontCell().y, rulers.y);
    EXPECT_EQ(view.postFontCell().x, postCell.x);
    EXPECT_EQ(view.postFontCell().y, postCell.y);
    // A family without a file keeps the glyphs baked before.
    Zarvo2D::configComputer()->setValue(Config::Config_PostFontFamily, "NoSuchFont");
    refresh(view);
    EXPECT_EQ(view.postFontCell().y, postCell.y);

    view.clear();
    view.doZoomIn();
    view.doZoomOut();
    EXPECT_NEAR(view.scale(), 1.0691364189, 1e-9);
    view.clear();
    // An arrow key at scale 1 moves the centre by a tenth; Left moves the drawing left.
    QTest::keyClick(&view, Qt::Key_Left);
    EXPECT_NEAR(view.offset().x, 0.1, 1e-15);
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_NEAR(view.offset().y, -0.1, 1e-15);

    // A close request leaves the view open.
    EXPECT_FALSE(view.close());
    EXPECT_TRUE(view.isVisible());
}

TEST_F(SceneViews, PostprocessorModesAndSelections)
{
    PostVosmek post;
    SceneViewPost2D view(&post);
    show(view);
    solveCoil(post);
    view.doZoomBestFit();
    Scene* scene = Zarvo2D::scene();

    QSignalSpy modes(&view, &SceneViewCommon::postprocessorModeGroupChanged);
    QSignalSpy pressed(&view, qOverload<>(&SceneViewCommon::mousePressed));
    scene->labels->at(0)->setSelected(true);
    view.actPostprocessorModeSurfaceIntegral->trigger();
    ASSERT_EQ(modes.count(), 1);
    EXPECT_EQ(modes[0][0].value<SceneModePostprocessor>(), SceneModePostprocessor_SurfaceIntegral);
    EXPECT_FALSE(scene->labels->at(0)->isSelected());

    // Two clicks on an edge select and deselect it.
    const SceneEdge* edge = scene->edges->at(0);
    const Point middle = (edge->nodeStart()->point() + edge->nodeEnd()->point()) * 0.5;
    const Point p = view.transform(middle);
    const QPoint widgetPoint(static_cast<int>(p.x), view.height() - static_cast<int>(p.y));
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, widgetPoint);
    EXPECT_TRUE(edge->isSelected());
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, widgetPoint);
    EXPECT_FALSE(edge->isSelected());
    EXPECT_EQ(pressed.count(), 2);

    // Control+A in volume mode: every label that is no hole.
    view.actPostprocessorModeVolumeIntegral->trigger();
    pressed.clear();
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(pressed.count(), 1);
    for (const SceneLabel* label : scene->labels->items())
        EXPECT_EQ(label->isSelected(), !label->isHole());
    const QImage image = view.renderScenePixmap().toImage();
    image.save(QDir::current().filePath("screenshot_sceneview_selected_labels.png"));

    // In local-value mode a click picks the point.
    view.actPostprocessorModeLocalPointValue->trigger();
    QSignalSpy point(&view, qOverload<const Point&>(&SceneViewCommon::mousePressed));
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, widgetPoint);
    ASSERT_EQ(point.count(), 1);
    const Point picked = point[0][0].value<Point>();
    EXPECT_NEAR(picked.x, middle.x, 4 / view.scale() / view.height());
}

TEST_F(SceneViews, ScalarViewShowsThePaletteColoursOfTheField)
{
    PostVosmek post;
    SceneViewPost2D view(&post);
    show(view);
    solveCoil(post);
    ASSERT_NE(post.scalarLinearizer(), nullptr);
    view.doZoomBestFit();
    setting()->setValue(ProblemSetting::View_ShowScalarColorBar, false);
    setting()->setValue(ProblemSetting::View_PaletteType, 1);
    setting()->setValue(ProblemSetting::View_PaletteFilter, false);
    setting()->setValue(ProblemSetting::View_PaletteSteps, 30);
    refresh(view);
    const QImage image = view.renderScenePixmap().toImage();
    image.save(QDir::current().filePath("screenshot_sceneview_scalar.png"));

    // Probe the centroids of large triangles away from band borders and from the geometry: the
    // texture coordinate there is the average of the vertices', so the band is known.
    const double min = setting()->value(ProblemSetting::View_ScalarRangeMin).toDouble();
    const double max = setting()->value(ProblemSetting::View_ScalarRangeMax).toDouble();
    const int steps = setting()->value(ProblemSetting::View_PaletteSteps).toInt();
    QList<Point> edgePoints;
    for (const SceneEdge* edge : Zarvo2D::scene()->edges->items())
        for (int k = 0; k <= 50; ++k)
            edgePoints << view.transform(edge->nodeStart()->point() * (1 - k / 50.0) +
                                         edge->nodeEnd()->point() * (k / 50.0));
    int probes = 0, matches = 0;
    for (auto it = post.scalarLinearizer()->triangles_begin(); !it.at_end; it.advance()) {
        const auto& t = it.item();
        const Point a = view.transform(Point(t[0][0], t[0][1]));
        const Point b = view.transform(Point(t[1][0], t[1][1]));
        const Point c = view.transform(Point(t[2][0], t[2][1]));
        const double area = std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        if (area < 150)
            continue;
        // Points inside the triangle, by their barycentric weights.
        const double weights[][3] = {
            {1 / 3.0, 1 / 3.0, 1 / 3.0}, {0.6, 0.2, 0.2},   {0.2, 0.6, 0.2},  {0.2, 0.2, 0.6},
            {0.45, 0.45, 0.1},           {0.1, 0.45, 0.45}, {0.45, 0.1, 0.45}};
        for (const auto& w : weights) {
            const Point probe = a * w[0] + b * w[1] + c * w[2];
            bool nearEdge = false;
            for (const Point& e : edgePoints)
                nearEdge |= std::hypot(e.x - probe.x, e.y - probe.y) < 5;
            const double value = t[0][2] * w[0] + t[1][2] * w[1] + t[2][2] * w[2];
            const double band = (value - min) / (max - min) * steps;
            if (nearEdge || std::abs(band - std::round(band)) < 0.1 || band >= steps)
                continue;
            const QRgb expected = rgb(Palette::color(1, std::floor(band) / steps));
            ++probes;
            matches += colourNear(image, pixel(image, probe), expected);
        }
    }
    EXPECT_GT(probes, 20);
    EXPECT_EQ(matches, probes);

    // The colour bar: its frame and the palette's first colour in the lower right corner.
    setting()->setValue(ProblemSetting::View_ShowScalarColorBar, true);
    refresh(view);
    const QImage withBar = view.renderScenePixmap().toImage();
    withBar.save(QDir::current().filePath("screenshot_sceneview_scalar_colorbar.png"));
    const SceneViewGeometry::ColorBarLayout bar = view.scalarColorBarLayout(min, max);
    EXPECT_EQ(withBar.pixel(pixel(withBar, Point(bar.left + 20, bar.bottom + 14))) & 0xFFFFFF,
              rgb(Palette::color(1, 0.0)) & 0xFFFFFF);
    EXPECT_EQ(withBar.pixel(pixel(withBar, Point(bar.left + 11, bar.bottom + 100))) & 0xFFFFFF, 0u);
}

TEST_F(SceneViews, ContoursAndVectors)
{
    PostVosmek post;
    SceneViewPost2D view(&post);
    QStringList captions;
    QObject::connect(&view, &SceneViewCommon::labelCenter,
                     [&](const QString& text) { captions << text; });
    show(view);
    solveCoil(post);
    setting()->setValue(ProblemSetting::View_ShowScalarView, false);
    setting()->setValue(ProblemSetting::View_ShowContourView, true);
    setting()->setValue(ProblemSetting::View_ShowVectorView, true);
    post.refresh();
    ASSERT_NE(post.contourLinearizer(), nullptr);
    ASSERT_NE(post.vectorizer(), nullptr);
    view.doZoomBestFit();
    const QImage image = view.renderScenePixmap().toImage();
    image.save(QDir::current().filePath("screenshot_sceneview_contours_vectors.png"));
    saveScreenshot(view, QDir::current().filePath("screenshot_sceneview_contours_window.png"));

    // Black contour lines and grey arrows (0.1 to 0.6 of white, darker for longer ones).
    EXPECT_GT(countColour(image, qRgb(0, 0, 0)), 500);
    int grey = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb p = image.pixel(x, y);
            grey +=
                qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) >= 25 && qRed(p) <= 154;
        }
    EXPECT_GT(grey, 100);
    ASSERT_FALSE(captions.isEmpty());
    EXPECT_EQ(captions.last(), "Postprocessor 2D");
}

TEST_F(SceneViews, MeshAndOrderViews)
{
    PostVosmek post;
    SceneViewMesh view(&post);
    show(view);
    solveCoil(post);
    setting()->setValue(ProblemSetting::View_ShowOrderLabel, true);
    post.refresh();
    view.doZoomBestFit();
    ASSERT_NE(post.initialMeshLinearizer(), nullptr);
    ASSERT_NE(post.orderizer(), nullptr);
    // refresh's direct paint filled the caches: two vertices per mesh edge, three per order
    // triangle.
    EXPECT_EQ(view.initialMeshVertexCount(), 2 * post.initialMeshLinearizer()->get_edge_count());
    EXPECT_EQ(view.orderVertexCount(), 3 * post.orderizer()->get_num_triangles());
    const QImage image = view.renderScenePixmap().toImage();
    image.save(QDir::current().filePath("screenshot_sceneview_mesh_order.png"));

    // The mesh edges in their colour, every order in the solution in the order palette.
    EXPECT_GT(countColour(image, qRgb(250, 202, 119)), 200);
    const int order = static_cast<int>(post.orderizer()->get_vertices()[0][2]);
    EXPECT_GT(countColour(image, rgb(Palette::orderColor(0, order))), 500);

    // The solution mesh alone: its cache fills on the first paint after it is switched on.
    setting()->setValue(ProblemSetting::View_ShowOrderView, false);
    setting()->setValue(ProblemSetting::View_ShowInitialMeshView, false);
    setting()->setValue(ProblemSetting::View_ShowSolutionMeshView, true);
    post.refresh();
    EXPECT_EQ(view.solutionMeshVertexCount(), 2 * post.solutionMeshLinearizer()->get_edge_count());
    const QImage solutionMesh = view.renderScenePixmap().toImage();
    solutionMesh.save(QDir::current().filePath("screenshot_sceneview_solution_mesh.png"));
    EXPECT_GT(countColour(solutionMesh, qRgb(150, 70, 0)), 200);
}

TEST_F(SceneViews, ChartLinePreview)
{
    Scene* scene = Zarvo2D::scene();
    SceneNode* a = scene->addNode(new SceneNode(Point(0, 0)));
    SceneNode* b = scene->addNode(new SceneNode(Point(2, 0)));
    SceneNode* c = scene->addNode(new SceneNode(Point(2, 1)));
    scene->addEdge(new SceneEdge(a, b, Value(0.0), 3, true));
    scene->addEdge(new SceneEdge(b, c, Value(90.0), 3, true));
    scene->addEdge(new SceneEdge(c, a, Value(0.0), 3, true));

    SceneViewPreprocessorChart view;
    EXPECT_EQ(view.minimumSize(), QSize(100, 50));
    show(view);
    view.setChartLine(ChartLine(Point(0.2, 0.1), Point(1.8, 0.6), 100));
    view.doZoomBestFit();
    const QImage image = view.renderScenePixmap().toImage();
    image.save(QDir::current().filePath("screenshot_sceneview_chart_preview.png"));
    const QRgb red = qRgb(255, 25, 25);
    EXPECT_TRUE(colourNear(image, pixel(image, view.transform(Point(1.0, 0.35))), red));
    EXPECT_GT(countColour(image, qRgb(0, 0, 150)), 100);
}

// Reads a legacy VTK file with VTK's own reader and returns "points cells".
QString readWithVtk(const QString& fileName)
{
    QProcess python;
    python.start("/usr/bin/python3", {"-c",
                                      "import sys, vtk\n"
                                      "r = vtk.vtkGenericDataObjectReader()\n"
                                      "r.SetFileName(sys.argv[1])\n"
                                      "r.Update()\n"
                                      "o = r.GetOutput()\n"
                                      "print(o.GetNumberOfPoints(), o.GetNumberOfCells())\n",
                                      fileName});
    python.waitForFinished(60000);
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

TEST_F(SceneViews, VtkExportsOpenInVtk)
{
    PostVosmek post;
    SceneViewPost2D post2d(&post);
    SceneViewMesh mesh(&post);
    solveCoil(post);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    const QString names[] = {"scalar.vtk", "contours.vtk", "mesh.vtk", "order.vtk"};
    post2d.exportVTKScalarView(folder.filePath(names[0]));
    post2d.exportVTKContourView(folder.filePath(names[1]));
    mesh.exportVTKMesh(folder.filePath(names[2]));
    mesh.exportVTKOrderView(folder.filePath(names[3]));
    QList<int> cells;
    for (const QString& name : names) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_TRUE(file.readLine().startsWith("# vtk DataFile Version")) << name.toStdString();
        const QStringList counts = readWithVtk(folder.filePath(name)).split(' ');
        ASSERT_EQ(counts.size(), 2) << name.toStdString();
        EXPECT_GT(counts[0].toInt(), 0) << name.toStdString();
        cells << counts[1].toInt();
    }
    // The variables on the display's subdivision; the mesh as the edges of every element.
    const int elements =
        Zarvo2D::problem()->fieldInfo("magnetic")->initialMesh()->get_num_active_elements();
    EXPECT_EQ(cells[0], post.scalarLinearizer()->get_triangle_count());
    EXPECT_EQ(cells[1], post.scalarLinearizer()->get_triangle_count());
    EXPECT_EQ(cells[2], 3 * elements);
    EXPECT_GE(cells[3], elements);
    // The folder of the export is remembered.
    EXPECT_EQ(QSettings().value("General/LastVTKDir").toString(),
              QFileInfo(folder.path()).absoluteFilePath());

    // A name chosen in the dialog gets the suffix; its old file is replaced.
    SceneViewCommon::setSaveFileNameRunner(
        [&](QWidget*, const QString&, const QString&, const QString&) {
            return folder.filePath("chosen.VTK");
        });
    QFile old(folder.filePath("chosen.VTK.vtk"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    mesh.exportVTKMesh();
    SceneViewCommon::setSaveFileNameRunner({});
    EXPECT_GT(QFileInfo(folder.filePath("chosen.VTK.vtk")).size(), 100);

    // An export into the temporary folder leaves the remembered folder.
    QSettings().setValue("General/LastVTKDir", "/somewhere");
    mesh.exportVTKMesh(tempProblemDir() + "/mesh.vtk");
    EXPECT_EQ(QSettings().value("General/LastVTKDir").toString(), "/somewhere");
    QFile::remove(tempProblemDir() + "/mesh.vtk");
}

} // namespace
