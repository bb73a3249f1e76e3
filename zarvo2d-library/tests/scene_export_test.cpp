// The geometry's SVG drawing and VTK file: the texts of a straight edge, a square and a quarter
// circle written out by hand, the arcs' piece counts, and the failures of unwritable files.

#include "scene_export.h"
#include "scene_fixture.h"
#include "util/log.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cmath>

namespace
{

class SceneExport : public SceneTest
{
protected:
    void square()
    {
        SceneNode* a = node(0, 0);
        SceneNode* b = node(1, 0);
        SceneNode* c = node(1, 1);
        SceneNode* d = node(0, 1);
        edge(a, b);
        edge(b, c);
        edge(c, d);
        edge(d, a);
    }

    QString vtk() const
    {
        return generateVtkGeometry(scene->nodes->items(), scene->edges->items());
    }

    static int count(const QString& text, const QString& what) { return text.count(what); }
};

// The view box leaves a margin of one stroke around the edges, so the outer ones are whole.
TEST_F(SceneExport, SvgOfAStraightEdge)
{
    edge(Point(0, 0), Point(2, 1));
    EXPECT_EQ(generateSvgGeometry(scene->edges->items()),
              "<svg width=\"180px\" height=\"180px\" "
              "viewBox=\"-0.00555556 -0.00555556 2.01111 1.01111\" version=\"1.1\" "
              "xmlns=\"http://www.w3.org/2000/svg\">\n"
              "<g stroke=\"black\" stroke-width=\"0.00555556\" fill=\"none\">\n"
              "<line x1=\"0\" y1=\"1\" x2=\"2\" y2=\"0\" />\n"
              "</g>\n"
              "</svg>\n");
}

TEST_F(SceneExport, SvgDrawsEveryEdgeAndCutsArcsIntoPieces)
{
    square();
    EXPECT_EQ(count(generateSvgGeometry(scene->edges->items()), "<line "), 4);

    scene->clear();
    // A quarter circle from (1, 0) to (0, 1) about the origin: int(90 / 5) - 1 pieces, from
    // (1, maxY - 0) to (0, maxY - 1) with y mirrored (maxY = 1).
    edge(Point(1, 0), Point(0, 1), 90.0);
    const QString svg = generateSvgGeometry(scene->edges->items());
    EXPECT_EQ(count(svg, "<line "), 17);
    const QRegularExpression number(
        "x1=\"([^\"]+)\" y1=\"([^\"]+)\" x2=\"([^\"]+)\" y2=\"([^\"]+)\"");
    QList<QRegularExpressionMatch> lines;
    for (auto it = number.globalMatch(svg); it.hasNext();)
        lines << it.next();
    ASSERT_EQ(lines.size(), 17);
    // The sine table is good to about 2e-4.
    EXPECT_NEAR(lines.first().captured(1).toDouble(), 1.0, 1e-3);
    EXPECT_NEAR(lines.first().captured(2).toDouble(), 1.0, 1e-3);
    EXPECT_NEAR(lines.last().captured(3).toDouble(), 0.0, 1e-3);
    EXPECT_NEAR(lines.last().captured(4).toDouble(), 0.0, 1e-3);
    for (const auto& line : lines) {
        const double x = line.captured(3).toDouble(), y = 1.0 - line.captured(4).toDouble();
        EXPECT_NEAR(std::hypot(x, y), 1.0, 1e-3);
    }

    scene->clear();
    edge(Point(1, 0), Point(std::cos(9 * M_PI / 180), std::sin(9 * M_PI / 180)), 9.0);
    EXPECT_EQ(count(generateSvgGeometry(scene->edges->items()), "<line "), 1);
}

TEST_F(SceneExport, VtkOfASquare)
{
    square();
    EXPECT_EQ(vtk(), "# vtk DataFile Version 2.0\n"
                     "\n"
                     "ASCII\n"
                     "DATASET POLYDATA\n"
                     "POINTS 4 float\n"
                     "0 0 0.0\n"
                     "1 0 0.0\n"
                     "1 1 0.0\n"
                     "0 1 0.0\n"
                     "LINES 4 12\n"
                     "2 0 1\n"
                     "2 1 2\n"
                     "2 2 3\n"
                     "2 3 0\n");
}

TEST_F(SceneExport, VtkOfAQuarterCircle)
{
    // Six pieces of 15 degrees; the five points between them follow the two nodes.
    edge(Point(1, 0), Point(0, 1), 90.0);
    EXPECT_EQ(vtk(), "# vtk DataFile Version 2.0\n"
                     "\n"
                     "ASCII\n"
                     "DATASET POLYDATA\n"
                     "POINTS 7 float\n"
                     "1 0 0.0\n"
                     "0 1 0.0\n"
                     "0.965926 0.258819 0.0\n"
                     "0.866025 0.5 0.0\n"
                     "0.707107 0.707107 0.0\n"
                     "0.5 0.866025 0.0\n"
                     "0.258819 0.965926 0.0\n"
                     "LINES 6 18\n"
                     "2 0 2\n"
                     "2 2 3\n"
                     "2 3 4\n"
                     "2 4 5\n"
                     "2 5 6\n"
                     "2 6 1\n");
}

TEST_F(SceneExport, VtkLinesSortedByTheirFirstPoint)
{
    // Two edges from the same node, and an arc of 20 degrees that stays one line.
    SceneNode* a = node(0, 0);
    SceneNode* b = node(1, 0);
    SceneNode* c = node(0, 1);
    edge(b, c, 20.0);
    edge(a, b);
    edge(a, c);
    const QString text = vtk();
    EXPECT_TRUE(text.contains("POINTS 3 float\n")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("LINES 3 9\n2 0 1\n2 0 2\n2 1 2\n")) << text.toStdString();
}

TEST_F(SceneExport, UnwritableFilesAreReported)
{
    square();
    QSignalSpy errors(Zarvo2D::log(), &Log::errorMsg);
    const QString missing = "/nonexistent-folder/geometry.vtk";
    EXPECT_FALSE(scene->exportVTKGeometry(missing));
    EXPECT_FALSE(QFile::exists(missing));
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors[0][0].toString(), "VTK Geometry export");
    EXPECT_TRUE(errors[0][1].toString().startsWith("Could not create VTK file ("));
    EXPECT_NE(errors[0][1].toString(), "Could not create VTK file ()");

    QTemporaryDir folder;
    const QString name = folder.filePath("geometry.vtk");
    EXPECT_TRUE(scene->exportVTKGeometry(name));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), vtk());
}

} // namespace
