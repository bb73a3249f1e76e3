/*
 * Turns the geometry into two text formats: an SVG drawing of 180 by 180 pixels and a legacy VTK
 * poly-data file. Both generators only build a string; exportVTKGeometry() feeds the scene's nodes
 * and edges to the VTK one and writes the result to disk. Both replace arcs by chords that start
 * at the edge's start node and turn counter-clockwise by its angle. The SVG repeats the
 * coordinates for each line, while the VTK text refers to shared points by index.
 */
#include "scene_export.h"

#include "scene.h"
#include "sceneedge.h"
#include "scenenode.h"
#include "util/global.h"
#include "util/log.h"
#include "util/point.h"

#include <QFile>
#include <QHash>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
// Six significant digits, so 1234567 becomes 1.23457e+06; the decimal point does not depend on the
// locale.
QString number(double value)
{
    return QString::number(value, 'g', 6);
}

// Arcs of the SVG drawing are cut into pieces of about 5 degrees, those of the VTK file into
// pieces of 15 degrees.
constexpr double svgArcStep = 5.0;
constexpr double vtkArcStep = 15.0;
constexpr double straightAngle = 1e-10;
} // namespace

QString generateSvgGeometry(const QList<SceneEdge*>& edges)
{
    const RectPoint box = SceneEdgeContainer::boundingBox(edges);
    const double minX = box.start.x, maxX = box.end.x;
    const double minY = box.start.y, maxY = box.end.y;
    // About half a pixel at the drawn size: a box of 9 by 4 gives 9 / 180 * 0.5 = 0.025.
    const double strokeWidth = std::max(maxX - minX, maxY - minY) / 180.0 * 0.5;

    // A margin of one stroke around the edges: the outer ones are drawn whole, not half cut by
    // the view box.
    const double margin = strokeWidth;
    QString svg = QString("<svg width=\"%1px\" height=\"%2px\" viewBox=\"%3 %4 %5 %6\" "
                          "version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\">\n")
                      .arg(180)
                      .arg(180)
                      .arg(number(minX - margin), number(-margin),
                           number(maxX - minX + 2.0 * margin), number(maxY - minY + 2.0 * margin));
    svg += QString("<g stroke=\"black\" stroke-width=\"%1\" fill=\"none\">\n")
               .arg(number(strokeWidth));

    auto line = [&svg](const Point& a, const Point& b) {
        svg += QString("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" />\n")
                   .arg(number(a.x), number(a.y), number(b.x), number(b.y));
    };
    for (const SceneEdge* edge : edges) {
        const Point start = edge->nodeStart()->point();
        const Point end = edge->nodeEnd()->point();
        const double angle = edge->angle();
        // Written as a negation so that a NaN angle also ends up as a straight line. SVG's y axis
        // points down, hence maxY - y.
        if (!(angle > 0.0)) {
            line(Point(start.x, maxY - start.y), Point(end.x, maxY - end.y));
            continue;
        }
        const Point center = edge->center();
        const double radius = edge->radius();
        // atan2 gives the direction from the start node to the centre; half a turn back gives the
        // direction from the centre to the start node.
        const double startAngle =
            std::atan2(center.y - start.y, center.x - start.x) * 180.0 / M_PI - 180.0;
        // An arc of 90 degrees gives 18, hence 17 chords of about 5.29 degrees; below 15 degrees
        // one chord remains.
        const int pieces = static_cast<int>(angle / svgArcStep);
        const int count = pieces < 2 ? 1 : pieces - 1;
        const double step = angle / count;
        auto arcPoint = [&](double degrees) {
            const double t = degrees / 180.0 * M_PI;
            return Point(radius * fastcos(t) + center.x, maxY - (radius * fastsin(t) + center.y));
        };
        for (int j = 1; j <= count; ++j)
            line(arcPoint(startAngle + step * (j - 1)), arcPoint(startAngle + step * j));
    }
    svg += "</g>\n";
    svg += "</svg>\n";
    return svg;
}

QString generateVtkGeometry(const QList<SceneNode*>& nodes, const QList<SceneEdge*>& edges)
{
    std::vector<Point> points;
    points.reserve(static_cast<size_t>(nodes.count()));
    for (const SceneNode* node : nodes)
        points.push_back(node->point());

    // A node's index is its place in the points, so the nodes must come first and the arc points
    // may only be appended. Both ends of an edge must be in the node list.
    QHash<const SceneNode*, int> indices;
    for (int i = 0; i < nodes.count(); ++i)
        indices.insert(nodes[i], i);

    std::vector<std::pair<int, int>> lines;
    for (const SceneEdge* edge : edges) {
        const int start = indices.value(edge->nodeStart(), -1);
        const int end = indices.value(edge->nodeEnd(), -1);
        const double angle = edge->angle();
        // 90 degrees give 6 pieces; an arc below 30 degrees stays a single chord.
        const int count =
            std::abs(angle) < straightAngle ? 1 : std::max(1, static_cast<int>(angle / vtkArcStep));
        if (count == 1) {
            lines.emplace_back(start, end);
            continue;
        }
        const Point center = edge->center();
        const double radius = edge->radius();
        const Point s = edge->nodeStart()->point();
        const double direction = std::atan2(center.y - s.y, center.x - s.x) - M_PI;
        const double step = angle * M_PI / 180.0 / count;
        int previous = start;
        // Only the inner points are new: 6 pieces add 5 points.
        for (int k = 1; k < count; ++k) {
            points.emplace_back(center.x + radius * std::cos(direction + k * step),
                                center.y + radius * std::sin(direction + k * step));
            const int index = static_cast<int>(points.size()) - 1;
            lines.emplace_back(previous, index);
            previous = index;
        }
        // The last piece ends at the node itself, not at a computed point, so adjoining edges
        // share the same index.
        lines.emplace_back(previous, end);
    }
    // Orders the lines by their first point; being stable, it keeps lines with the same first
    // point in the order they were made.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    QString vtk;
    QTextStream out(&vtk);
    out << "# vtk DataFile Version 2.0\n"
        << "\n"
        << "ASCII\n"
        << "DATASET POLYDATA\n";
    out << "POINTS " << points.size() << " float\n";
    for (const Point& p : points)
        out << number(p.x) << " " << number(p.y) << " 0.0\n";
    // The second number counts all integers that follow: each line takes three, the point count 2
    // and two indices.
    out << "LINES " << lines.size() << " " << 3 * lines.size() << "\n";
    for (const auto& [a, b] : lines)
        out << "2 " << a << " " << b << "\n";
    out.flush();
    return vtk;
}

bool Scene::exportVTKGeometry(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        Zarvo2D::log()->printError(tr("VTK Geometry export"),
                                   tr("Could not create VTK file (%1)").arg(file.errorString()));
        return false;
    }
    const QByteArray text = generateVtkGeometry(nodes->items(), edges->items()).toUtf8();
    // The flush brings out errors, such as a full disk, that buffered writing would not yet show.
    if (file.write(text) != text.size() || !file.flush()) {
        Zarvo2D::log()->printError(tr("VTK Geometry export"),
                                   tr("Could not write VTK file (%1)").arg(file.errorString()));
        return false;
    }
    file.close();
    return true;
}
