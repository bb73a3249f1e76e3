/*
 * Meshes the scene with Triangle in two ways, inside the process and through the external program,
 * along one path: TrianglePlanarGraph::build reduces the scene to points, segments, holes and
 * regions, the mesher refines it, and readTriangleMeshFormat fills the lists for writeToVosmek.
 * Scene indices travel as markers raised by 1 and are lowered by 1 on reading, which keeps 0 for
 * what belongs to no scene item. Quadrilateral types are made from the triangles by QuadConversion
 * before the hand-over. Both mesh() methods repeat the whole path with finer arcs for as long as a
 * round leaves m_arcsFold set.
 */
#include "meshgenerator/meshgenerator_triangle.h"

#include "meshgenerator/quadconversion.h"
#include "scene.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "scenenode.h"
#include "triangulate.h"
#include "util/global.h"
#include "util/log.h"
#include "util/util.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <cmath>
#include <cstdlib>

// Only appends to its lists, so it needs a fresh graph; both callers make one for each round.
bool TrianglePlanarGraph::build(const QString& module, int arcSplit)
{
    const Scene* scene = Zarvo2D::scene();
    if (scene->nodes->count() < 3) {
        Zarvo2D::log()->printError(
            module, QObject::tr("Invalid number of nodes (%1 < 3)").arg(scene->nodes->count()));
        return false;
    }
    if (scene->edges->count() < 3) {
        Zarvo2D::log()->printError(
            module, QObject::tr("Invalid number of edges (%1 < 3)").arg(scene->edges->count()));
        return false;
    }

    // Scene nodes come first, so vertex i is scene node i and an index found in this list can be
    // used in a segment as it stands; the points on arcs follow.
    const QList<SceneNode*> nodes = scene->nodes->items();
    for (const SceneNode* node : nodes)
        vertices.append(node->point());

    const QList<SceneEdge*> edges = scene->edges->items();
    for (int i = 0; i < edges.count(); ++i) {
        const SceneEdge* edge = edges[i];
        const int start = nodes.indexOf(edge->nodeStart());
        const int end = nodes.indexOf(edge->nodeEnd());
        if (edge->angle() == 0.0) {
            segments.append({start, end, i + 1});
            continue;
        }
        const int n = edge->segments() * arcSplit;
        const Point c = edge->center();
        const Point s = edge->nodeStart()->point();
        const double r = edge->radius();
        // The vector runs from start to centre, and taking off half a turn reverses it into the
        // direction of the start node: centre (0, 0) and start (1, 0) give pi - pi = 0.
        const double theta0 = std::atan2(c.y - s.y, c.x - s.x) - M_PI;
        // The step keeps the sign of the angle, so points follow the arc's own direction: 90
        // degrees in 3 pieces gives steps of 30, with new points at 30 and 60.
        const double delta = edge->angle() * M_PI / 180.0 / n;
        int previous = start;
        // Only inner points are made; the ends stay the scene's own nodes, so edges that meet
        // there share one vertex. With n = 1 nothing is added and the arc becomes a single chord.
        for (int k = 1; k < n; ++k) {
            vertices.append(Point(c.x + r * std::cos(theta0 + k * delta),
                                  c.y + r * std::sin(theta0 + k * delta)));
            segments.append({previous, vertices.count() - 1, i + 1});
            previous = vertices.count() - 1;
        }
        segments.append({previous, end, i + 1});
    }

    const QList<SceneLabel*> labels = scene->labels->items();
    for (const SceneLabel* label : labels)
        if (label->markersCount() == 0)
            holes.append(label->point());
    // The index counts all labels, holes included, so attribute minus 1 is the scene index; with a
    // hole at label 1, labels 0 and 2 get attributes 1 and 3. No region gets 0, which the readers
    // take for an unlabelled area.
    for (int i = 0; i < labels.count(); ++i)
        if (labels[i]->markersCount() != 0)
            regions.append({labels[i]->point(), i + 1, labels[i]->area()});
    return true;
}

MeshGeneratorTriangle::~MeshGeneratorTriangle()
{
    ZarvoTriangle::release(m_out);
}

bool MeshGeneratorTriangle::mesh()
{
    if (!prepare()) {
        m_isError = true;
        return false;
    }
    // Rounds use a split of 1, 2, 4 and so on while folds are left to be retried; at 256
    // m_retryFoldedArcs turns false, and writeToVosmek then has to report a fold as a failure.
    for (m_arcSplit = 1;; m_arcSplit *= 2) {
        m_isError = false;
        m_arcsFold = false;
        m_retryFoldedArcs = m_arcSplit < max_arc_split;
        if (!writeToTriangle())
            m_isError = true;
        else if (!readTriangleMeshFormat())
            m_isError = true;
        if (!m_arcsFold)
            break;
        logArcSplit(m_arcSplit * 2);
    }
    return !m_isError;
}

bool MeshGeneratorTriangle::writeToTriangle()
{
    TrianglePlanarGraph graph;
    if (!graph.build(tr("Mesh generator"), m_arcSplit))
        return false;

    auto allocate = [](auto*& array, int count) {
        using T = std::remove_reference_t<decltype(*array)>;
        array = static_cast<T*>(std::malloc(sizeof(T) * static_cast<size_t>(std::max(count, 1))));
    };

    triangulateio in;
    in.numberofpoints = graph.vertices.count();
    allocate(in.pointlist, 2 * in.numberofpoints);
    allocate(in.pointmarkerlist, in.numberofpoints);
    for (int i = 0; i < in.numberofpoints; ++i) {
        in.pointlist[2 * i] = graph.vertices[i].x;
        in.pointlist[2 * i + 1] = graph.vertices[i].y;
        in.pointmarkerlist[i] = -1;
    }
    in.numberofsegments = graph.segments.count();
    allocate(in.segmentlist, 2 * in.numberofsegments);
    allocate(in.segmentmarkerlist, in.numberofsegments);
    for (int i = 0; i < in.numberofsegments; ++i) {
        in.segmentlist[2 * i] = graph.segments[i].a;
        in.segmentlist[2 * i + 1] = graph.segments[i].b;
        in.segmentmarkerlist[i] = graph.segments[i].marker;
    }
    in.numberofholes = graph.holes.count();
    allocate(in.holelist, 2 * in.numberofholes);
    for (int i = 0; i < in.numberofholes; ++i) {
        in.holelist[2 * i] = graph.holes[i].x;
        in.holelist[2 * i + 1] = graph.holes[i].y;
    }
    in.numberofregions = graph.regions.count();
    allocate(in.regionlist, 4 * in.numberofregions);
    for (int i = 0; i < in.numberofregions; ++i) {
        in.regionlist[4 * i] = graph.regions[i].point.x;
        in.regionlist[4 * i + 1] = graph.regions[i].point.y;
        in.regionlist[4 * i + 2] = graph.regions[i].attribute;
        in.regionlist[4 * i + 3] = graph.regions[i].area;
    }

    ZarvoTriangle::release(m_out);
    bool ok = true;
    try {
        ZarvoTriangle::TriangulateReport report;
        // The reader depends on these switches: z numbers from 0, so indices fit the lists; e and
        // n deliver edges and neighbours; A hands region attributes to the triangles; o2 gives six
        // nodes per triangle, the stride used there. q31.0 asks for a minimum angle of 31 degrees
        // and a applies the regions' area bounds.
        triangulate("pq31.0eAazInQo2", &in, &m_out, nullptr, &report);
        // The angle bound reached, in the window's language.
        const auto degrees = [](double angle) { return QString::number(angle, 'f', 2); };
        Zarvo2D::log()->printMessage(
            tr("Mesh generator"),
            report.requested_angle > 0.0
                ? tr("Minimum angle %1 degrees; refined to the bound of %2 degrees (%3 requested)")
                      .arg(degrees(report.min_angle), degrees(report.angle_bound),
                           degrees(report.requested_angle))
                : tr("Minimum angle %1 degrees; no angle bound requested")
                      .arg(degrees(report.min_angle)));
    } catch (const ZarvoTriangle::TriangulateError& e) {
        Zarvo2D::log()->printError(tr("Mesh generator"), tr("Failed: %1").arg(e.what()));
        // No return here, so the input arrays are released on failure as well.
        ok = false;
    }
    ZarvoTriangle::release(in);
    return ok;
}

bool MeshGeneratorTriangle::readTriangleMeshFormat()
{
    m_nodeList.clear();
    m_edgeList.clear();
    m_elementList.clear();

    const MeshType type = Zarvo2D::problem()->config()->meshType();

    for (int i = 0; i < m_out.numberofpoints; ++i)
        m_nodeList.append(Point(m_out.pointlist[2 * i], m_out.pointlist[2 * i + 1]));
    // Edges inside an area carry marker 0 and become -1, no scene edge.
    for (int i = 0; i < m_out.numberofedges; ++i)
        m_edgeList.append(MeshEdge(m_out.edgelist[2 * i], m_out.edgelist[2 * i + 1],
                                   m_out.edgemarkerlist[i] - 1));
    const int edgesRead = m_edgeList.count();

    for (int i = 0; i < m_out.numberoftriangles; ++i) {
        const int attribute = static_cast<int>(m_out.triangleattributelist[i]);
        // The mesher leaves 0 on triangles that no region point reaches, such as an enclosed area
        // without a label.
        if (attribute == 0) {
            Zarvo2D::log()->printError(tr("Mesh generator"), tr("Some areas do not have a marker"));
            ZarvoTriangle::release(m_out);
            return false;
        }
        // Each triangle has three corners followed by the three nodes on its sides; only the fine
        // division uses all six.
        const int* corners = m_out.trianglelist + 6 * i;
        if (type == MeshType_Triangle_QuadFineDivision) {
            QuadConversion::appendFineDivision(m_nodeList, m_elementList, corners, attribute - 1);
        } else {
            MeshElement element(corners[0], corners[1], corners[2], -1, attribute - 1);
            // Neighbour numbers are valid as element indices because this branch adds exactly one
            // element per triangle, in the mesher's order; -1 marks a side on the boundary.
            for (int k = 0; k < 3; ++k)
                element.neighElem[k] = m_out.neighborlist[3 * i + k];
            m_elementList.append(element);
        }
    }

    // These steps need the whole mesh, so they wait until the last triangle is in; the fine
    // division has already made its elements above and only its edges remain.
    if (type == MeshType_Triangle_QuadFineDivision)
        QuadConversion::halveSegmentEdges(m_edgeList, m_elementList, edgesRead);
    else if (type == MeshType_Triangle_QuadRoughDivision)
        QuadConversion::roughDivision(m_nodeList, m_elementList);
    else if (type == MeshType_Triangle_QuadJoin)
        QuadConversion::join(m_nodeList, m_elementList);

    ZarvoTriangle::release(m_out);

    // True only says that the mesher's output was usable; failure or folding in this step reaches
    // mesh() through m_isError and m_arcsFold.
    writeToVosmek();

    m_nodeList.clear();
    m_edgeList.clear();
    m_elementList.clear();
    return true;
}

QString TrianglePlanarGraph::polyText() const
{
    auto coordinate = [](double value) { return QString::number(value, 'f', 10); };
    QString text;
    // The header states the vertex count, 2 dimensions, 0 attributes and 1 marker per vertex: four
    // vertices give "4 2 0 1". Numbering starts at 0, matching the -z switch of meshOnce.
    text += QString("%1 2 0 1\n").arg(vertices.count());
    for (int i = 0; i < vertices.count(); ++i)
        text += QString("%1  %2  %3  0\n")
                    .arg(i)
                    .arg(coordinate(vertices[i].x), coordinate(vertices[i].y));
    text += QString("%1 1\n").arg(segments.count());
    for (int i = 0; i < segments.count(); ++i)
        text += QString("%1  %2  %3  %4\n")
                    .arg(i)
                    .arg(segments[i].a)
                    .arg(segments[i].b)
                    .arg(segments[i].marker);
    text += QString("%1\n").arg(holes.count());
    for (int i = 0; i < holes.count(); ++i)
        text += QString("%1  %2  %3\n").arg(i).arg(coordinate(holes[i].x), coordinate(holes[i].y));
    text += QString("%1 1\n").arg(regions.count());
    for (int i = 0; i < regions.count(); ++i)
        text += QString("%1  %2  %3  %4  %5\n")
                    .arg(i)
                    .arg(coordinate(regions[i].point.x), coordinate(regions[i].point.y))
                    .arg(regions[i].attribute)
                    .arg(QString::number(regions[i].area, 'g', 6));
    return text;
}

bool MeshGeneratorTriangleExternal::mesh()
{
    if (!prepare()) {
        m_isError = true;
        return false;
    }
    for (m_arcSplit = 1;; m_arcSplit *= 2) {
        m_isError = false;
        m_arcsFold = false;
        m_retryFoldedArcs = m_arcSplit < max_arc_split;
        meshOnce();
        if (!m_arcsFold)
            break;
        logArcSplit(m_arcSplit * 2);
    }
    return !m_isError;
}

void MeshGeneratorTriangleExternal::meshOnce()
{
    if (!writeToTriangle()) {
        m_isError = true;
        return;
    }

    const QString base = tempProblemFileName();
    const QString program = programPath("triangle");

    m_process.reset(new QProcess());
    m_process->setStandardOutputFile(base + ".triangle.out", QIODevice::Truncate);
    m_process->setStandardErrorFile(base + ".triangle.err", QIODevice::Truncate);
    // -I leaves the iteration number out of output names, so the reader finds base.node and not
    // base.1.node, and -P keeps Triangle from writing a .poly file over the input. The other
    // switches match the in-process call.
    m_process->start(program,
                     {"-p", "-P", "-q31.0", "-e", "-A", "-a", "-z", "-Q", "-I", "-n", "-o2", base},
                     QIODevice::ReadOnly);

    const bool started = m_process->waitForStarted(timeout);
    // Stays false both when the program never started and when it ran out of time, and the exit
    // status is looked at only after it is true.
    const bool finished = started && m_process->waitForFinished(timeout);
    if (!finished || m_process->exitStatus() != QProcess::NormalExit) {
        m_isError = true;
        Zarvo2D::log()->printError(tr("Mesh generator"), tr("Could not start Triangle"));
        m_process->kill();
        m_process->waitForFinished(1000);
    } else if (m_process->exitCode() != 0) {
        m_isError = true;
        Zarvo2D::log()->printError(tr("Mesh generator"),
                                   "\n" + readFileContent(base + ".triangle.err") + "\n");
    } else if (!readTriangleMeshFormat()) {
        m_isError = true;
    }
    m_process->close();
    // Comes last because the error text and the mesh tables are read from these files.
    removeExchangeFiles();
}

void MeshGeneratorTriangleExternal::removeExchangeFiles() const
{
    const QString base = tempProblemFileName();
    for (const char* extension :
         {".poly", ".node", ".edge", ".ele", ".neigh", ".triangle.out", ".triangle.err"})
        QFile::remove(base + extension);
}

bool MeshGeneratorTriangleExternal::writeToTriangle()
{
    TrianglePlanarGraph graph;
    if (!graph.build(tr("Mesh generator"), m_arcSplit))
        return false;

    QFile file(tempProblemFileName() + ".poly");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        Zarvo2D::log()->printError(
            tr("Mesh generator"),
            tr("Could not create Triangle poly mesh file (%1)").arg(file.errorString()));
        return false;
    }
    file.write(graph.polyText().toLatin1());
    file.close();
    return true;
}

namespace
{

/// The data lines of a Triangle output file: as many as its header announces, each split at
/// white space; false when the file is shorter or a line has fewer than `fields` fields.
bool readTable(const QString& fileName, int fields, QList<QStringList>& lines)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    const QRegularExpression blanks("\\s+");
    bool ok = false;
    // Without trimming, leading blanks would yield an empty first field and the count would not
    // parse. An empty file fails here too, as its text is no number.
    const int count = in.readLine().trimmed().split(blanks).value(0).toInt(&ok);
    if (!ok || count < 0)
        return false;
    for (int i = 0; i < count; ++i) {
        if (in.atEnd())
            return false;
        const QStringList line = in.readLine().trimmed().split(blanks);
        if (line.count() < fields)
            return false;
        lines.append(line);
    }
    return true;
}

} // namespace

bool MeshGeneratorTriangleExternal::readTriangleMeshFormat()
{
    m_nodeList.clear();
    m_edgeList.clear();
    m_elementList.clear();

    const QString base = tempProblemFileName();
    const MeshType type = Zarvo2D::problem()->config()->meshType();
    QList<QStringList> nodes, edges, elements, neighbours;
    if (!readTable(base + ".node", 3, nodes)) {
        Zarvo2D::log()->printError(tr("Mesh generator"), tr("Could not read Triangle node file"));
        return false;
    }
    if (!readTable(base + ".edge", 4, edges)) {
        Zarvo2D::log()->printError(tr("Mesh generator"), tr("Could not read Triangle edge file"));
        return false;
    }
    // Seven fields are the number and six nodes; the attribute in the eighth is checked below,
    // where its absence gets a message of its own.
    if (!readTable(base + ".ele", 7, elements)) {
        Zarvo2D::log()->printError(tr("Mesh generator"),
                                   tr("Could not read Triangle elements file"));
        return false;
    }
    if (!readTable(base + ".neigh", 4, neighbours) || neighbours.count() != elements.count()) {
        Zarvo2D::log()->printError(tr("Mesh generator"),
                                   tr("Could not read Triangle neighbors elements file"));
        return false;
    }

    // Once valid turns false it stays false, so one test after the loops covers every index; text
    // that is no number gives 0 and still counts as invalid.
    auto index = [&](const QString& text, bool& valid) {
        bool ok = false;
        const int value = text.toInt(&ok);
        valid = valid && ok && value >= 0 && value < nodes.count();
        return value;
    };
    bool valid = true;
    for (const QStringList& line : qAsConst(nodes))
        m_nodeList.append(Point(line[1].toDouble(), line[2].toDouble()));
    for (const QStringList& line : qAsConst(edges))
        m_edgeList.append(
            MeshEdge(index(line[1], valid), index(line[2], valid), line[3].toInt() - 1));
    const int edgesRead = m_edgeList.count();

    for (int i = 0; i < elements.count() && valid; ++i) {
        const QStringList& line = elements[i];
        if (line.count() < 8 || line[7].toDouble() == 0.0) {
            Zarvo2D::log()->printError(tr("Mesh generator"), tr("Some areas do not have a marker"));
            return false;
        }
        int corners[6];
        for (int k = 0; k < 6; ++k)
            corners[k] = index(line[k + 1], valid);
        const int marker = static_cast<int>(line[7].toDouble()) - 1;
        if (type == MeshType_TriangleExternal_QuadFineDivision) {
            QuadConversion::appendFineDivision(m_nodeList, m_elementList, corners, marker);
        } else {
            MeshElement element(corners[0], corners[1], corners[2], -1, marker);
            for (int k = 0; k < 3; ++k) {
                element.neighElem[k] = neighbours[i][k + 1].toInt();
                // Neighbours are element numbers, so the node check does not fit: with 10
                // elements, -1 to 9 pass.
                valid =
                    valid && element.neighElem[k] >= -1 && element.neighElem[k] < elements.count();
            }
            m_elementList.append(element);
        }
    }
    // An index out of range in the edge, element or neighbour table ends here, ahead of the
    // conversion of the whole mesh.
    if (!valid) {
        Zarvo2D::log()->printError(tr("Mesh generator"),
                                   tr("Could not read Triangle elements file"));
        return false;
    }

    if (type == MeshType_TriangleExternal_QuadFineDivision)
        QuadConversion::halveSegmentEdges(m_edgeList, m_elementList, edgesRead);
    else if (type == MeshType_TriangleExternal_QuadRoughDivision)
        QuadConversion::roughDivision(m_nodeList, m_elementList);
    else if (type == MeshType_TriangleExternal_QuadJoin)
        QuadConversion::join(m_nodeList, m_elementList);

    writeToVosmek();

    m_nodeList.clear();
    m_edgeList.clear();
    m_elementList.clear();
    return true;
}
