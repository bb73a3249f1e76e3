/*
 * Turns the scene into a Gmsh script, runs the gmsh program on it and converts its output into the
 * three lists that writeToVosmek consumes. mesh() drives the run in a fixed order: prepare, write
 * the script, start the process, then read the mesh while the exchange files still exist.
 * geometryScript and readGmshMeshFile are two ends of one numbering: both call splitArcs on the
 * scene's edges, so the scene must not change between them. Steps report failure through
 * m_isError, which mesh() turns into its result.
 */
#include "meshgenerator/meshgenerator_gmsh.h"

#include "loopsinfo.h"
#include "meshgenerator/gmshmeshreader.h"
#include "scene.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "scenenode.h"
#include "util/global.h"
#include "util/log.h"
#include "util/util.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <QFile>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace
{

/// Gmsh meshes a circle arc the short way between its ends, so an arc of 180 degrees or more
/// is written in two halves.
bool isSplitArc(const SceneEdge* edge)
{
    return std::abs(edge->angle()) >= 180.0;
}

/// The indices of the scene edges written in two halves, in edge order: the second half of
/// the j-th of them is curve E + 1 + j (E = number of scene edges).
QList<int> splitArcs(const QList<SceneEdge*>& edges)
{
    QList<int> split;
    for (int e = 0; e < edges.count(); ++e)
        if (edges[e]->angle() != 0.0 && isSplitArc(edges[e]))
            split.append(e);
    return split;
}

QString coordinate(double value)
{
    return QString::number(value, 'f', 10);
}

QString pointStatement(int number, const Point& p, bool withSize)
{
    return QString("Point(%1) = {%2, %3, 0%4};\n")
        .arg(number)
        .arg(coordinate(p.x), coordinate(p.y), withSize ? ", mesh_size" : "");
}

/// Removes the exchange files of a run when it ends, whichever way.
class ExchangeFiles
{
public:
    explicit ExchangeFiles(const QString& base) : m_base(base) {}
    // Removing a file that was never made merely returns false, so a run that stops early needs no
    // special case.
    ~ExchangeFiles()
    {
        for (const char* extension : {".geo", ".msh", ".gmsh.out", ".gmsh.err"})
            QFile::remove(m_base + extension);
    }
    ExchangeFiles(const ExchangeFiles&) = delete;
    ExchangeFiles& operator=(const ExchangeFiles&) = delete;

private:
    QString m_base;
};

} // namespace

bool MeshGeneratorGMSH::mesh()
{
    // Assigning the result also clears an error left by an earlier run.
    m_isError = !prepare();
    if (m_isError)
        return false;
    const QString base = tempProblemFileName();
    // Made before the script is written, so a partly written script goes too, and kept to the end
    // of mesh(), after the mesh file and the error text have been read.
    const ExchangeFiles files(base);
    if (!writeToGmsh()) {
        m_isError = true;
        return false;
    }

    m_process.reset(new QProcess());
    // Output goes to files, so gmsh cannot stall on a full pipe and its error text can be read
    // once it has ended.
    m_process->setStandardOutputFile(base + ".gmsh.out", QIODevice::Truncate);
    m_process->setStandardErrorFile(base + ".gmsh.err", QIODevice::Truncate);
    m_process->start(programPath("gmsh"),
                     {"-2", base + ".geo", "-format", "msh22", "-o", base + ".msh"},
                     QIODevice::ReadOnly);

    if (!m_process->waitForStarted(timeout)) {
        meshGmshError(m_process->error());
    } else if (!m_process->waitForFinished(timeout)) {
        Zarvo2D::log()->printError(tr("Mesh generator"),
                                   tr("GMSH did not finish within %1 s").arg(timeout / 1000));
        meshGmshError(QProcess::Timedout);
    } else if (m_process->exitStatus() == QProcess::CrashExit) {
        meshGmshError(QProcess::Crashed);
    } else {
        // Only a normal exit gets here, since an exit code means nothing after a crash.
        meshGmshCreated(m_process->exitCode());
    }
    // Both handlers return nothing; the flag also carries failures that writeToVosmek met while
    // building the meshes.
    return !m_isError;
}

void MeshGeneratorGMSH::meshGmshError(QProcess::ProcessError)
{
    m_isError = true;
    Zarvo2D::log()->printError(tr("Mesh generator"), tr("Could not start GMSH"));
    // A program past its time limit still runs here; it is killed and given up to a second to end
    // before mesh() removes its files.
    m_process->kill();
    m_process->waitForFinished(1000);
    m_process->close();
}

void MeshGeneratorGMSH::meshGmshCreated(int exitCode)
{
    if (exitCode != 0) {
        m_isError = true;
        Zarvo2D::log()->printError(tr("Mesh generator"),
                                   "\n" + readFileContent(tempProblemFileName() + ".gmsh.err") +
                                       "\n");
    } else if (!readGmshMeshFile()) {
        m_isError = true;
    }
    m_process->close();
}

bool MeshGeneratorGMSH::writeToGmsh()
{
    const Scene* scene = Zarvo2D::scene();
    if (scene->nodes->count() < 3) {
        Zarvo2D::log()->printError(
            tr("Mesh generator"),
            tr("Invalid number of nodes (%1 < 3)").arg(scene->nodes->count()));
        return false;
    }
    if (scene->edges->count() < 3) {
        Zarvo2D::log()->printError(
            tr("Mesh generator"),
            tr("Invalid number of edges (%1 < 3)").arg(scene->edges->count()));
        return false;
    }

    const QByteArray script = geometryScript(Zarvo2D::problem()->config()->meshType()).toUtf8();
    QFile file(tempProblemFileName() + ".geo");
    // Writes are buffered, so a full disk may show only at the flush; a script cut short would
    // otherwise reach gmsh.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) ||
        file.write(script) != script.size() || !file.flush()) {
        Zarvo2D::log()->printError(
            tr("Mesh generator"),
            tr("Could not create GMSH geometry file (%1)").arg(file.errorString()));
        return false;
    }
    return true;
}

QString MeshGeneratorGMSH::geometryScript(MeshType meshType)
{
    const Scene* scene = Zarvo2D::scene();
    LoopsInfo* loopsInfo = scene->loopsInfo();
    loopsInfo->processLoops();

    const QList<SceneNode*> nodes = scene->nodes->items();
    const QList<SceneEdge*> edges = scene->edges->items();
    const QList<SceneLabel*> labels = scene->labels->items();
    const QList<int> split = splitArcs(edges);
    // One centre point is written per arc, so this count tells where midpoint numbers start: with
    // 4 nodes and 2 arcs the centres are points 5 and 6 and the first midpoint is 7.
    const int arcCount = static_cast<int>(
        std::count_if(edges.cbegin(), edges.cend(), [](auto* e) { return e->angle() != 0.0; }));

    // The target size is a sixth of the shorter side of the scene: a box of 3 by 1.2 gives 0.2.
    const RectPoint box = scene->boundingBox();
    QString head =
        QString("mesh_size = %1;\n").arg(std::min(box.width(), box.height()) / 6.0, 0, 'g', 6);

    QString nodesText, edgesText, loopsText, commandsText;
    for (int i = 0; i < nodes.count(); ++i)
        nodesText += pointStatement(i + 1, nodes[i]->point(), true);

    // Arc centres follow the scene nodes, the midpoints of split arcs follow the centres.
    QString midpointsText;
    QHash<int, int> secondHalf;
    int centre = nodes.count() + 1;
    for (int e = 0; e < edges.count(); ++e) {
        const SceneEdge* edge = edges[e];
        const int start = nodes.indexOf(edge->nodeStart()) + 1;
        const int end = nodes.indexOf(edge->nodeEnd()) + 1;
        if (edge->angle() == 0.0) {
            edgesText += QString("Line(%1) = {%2, %3};\n").arg(e + 1).arg(start).arg(end);
            continue;
        }
        nodesText += pointStatement(centre, edge->center(), false);
        if (!isSplitArc(edge)) {
            edgesText +=
                QString("Circle(%1) = {%2, %3, %4};\n").arg(e + 1).arg(start).arg(centre).arg(end);
        } else {
            const int j = split.indexOf(e);
            const int midpoint = nodes.count() + arcCount + 1 + j;
            const Point c = edge->center();
            const Point s = edge->nodeStart()->point();
            // Dividing by 360 instead of 180 gives half the arc's angle in radians: a 270-degree
            // arc starting at direction 0 has its midpoint at 135 degrees. A negative angle goes
            // the other way round.
            const double theta = std::atan2(s.y - c.y, s.x - c.x) + edge->angle() * M_PI / 360.0;
            midpointsText += pointStatement(midpoint,
                                            Point(c.x + edge->radius() * std::cos(theta),
                                                  c.y + edge->radius() * std::sin(theta)),
                                            true);
            secondHalf.insert(e, edges.count() + 1 + j);
            // The first half keeps the edge's own number and runs from start to midpoint, the
            // second from midpoint to end, which is the order the loops rely on.
            edgesText += QString("Circle(%1) = {%2, %3, %4};\n")
                             .arg(e + 1)
                             .arg(start)
                             .arg(centre)
                             .arg(midpoint);
            edgesText += QString("Circle(%1) = {%2, %3, %4};\n")
                             .arg(edges.count() + 1 + j)
                             .arg(midpoint)
                             .arg(centre)
                             .arg(end);
        }
        ++centre;
    }
    nodesText += midpointsText;

    const QList<QList<LoopsInfo::NodeEdge>> loops = loopsInfo->loops();
    const QList<int> outside = loopsInfo->outsideLoops();
    // Skipped loops leave gaps in the numbering instead of shifting it, so loop index plus 1 stays
    // right for the surfaces.
    for (int l = 0; l < loops.count(); ++l) {
        if (outside.contains(l))
            continue;
        QStringList steps;
        for (const LoopsInfo::NodeEdge& step : loops[l]) {
            QList<int> curves = {step.edge + 1};
            if (secondHalf.contains(step.edge))
                curves.append(secondHalf.value(step.edge));
            // Against its direction a split arc is walked second half first, with signs turned:
            // curves 3 and 11 give "3,11" forwards and "-11,-3" in reverse.
            if (step.reverse)
                for (int k = curves.count() - 1; k >= 0; --k)
                    steps << QString::number(-curves[k]);
            else
                for (int curve : qAsConst(curves))
                    steps << QString::number(curve);
        }
        loopsText += QString("Line Loop(%1) = {%2};\n").arg(l + 1).arg(steps.join(","));
    }
    loopsText += "\n";

    const QMap<SceneLabel*, QList<int>> labelLoops = loopsInfo->labelLoops();
    QStringList surfaces;
    // Holes get no surface and so no elements; their numbers stay free, so labels 0 and 2 around a
    // hole 1 become surfaces 1 and 3.
    for (int j = 0; j < labels.count(); ++j) {
        if (labels[j]->isHole())
            continue;
        QStringList ids;
        for (int loop : labelLoops.value(labels[j]))
            ids << QString::number(loop + 1);
        loopsText += QString("Plane Surface(%1) = {%2};\n").arg(j + 1).arg(ids.join(","));
        surfaces << QString::number(j + 1);
    }

    // Recombination merges pairs of triangles into quadrilaterals, and subdivision 1 then splits
    // what is left so that only quadrilaterals remain.
    switch (meshType) {
    case MeshType_GMSH_Quad:
        loopsText += QString("Recombine Surface {%1};\n").arg(surfaces.join(","));
        commandsText = "Mesh.Algorithm = 2;\nMesh.SubdivisionAlgorithm = 1;\n";
        break;
    case MeshType_GMSH_QuadDelaunay_Experimental:
        loopsText += QString("Recombine Surface {%1};\n").arg(surfaces.join(","));
        // Gmsh 4.8's frontal-Delaunay algorithm for quadrilaterals (8) crashes on every plane
        // surface; its frontal-Delaunay triangulation (6), recombined, gives the quadrilaterals.
        commandsText = "Mesh.Algorithm = 6;\nMesh.SubdivisionAlgorithm = 1;\n";
        break;
    default:
        commandsText = "Mesh.Algorithm = 2;\n";
        break;
    }

    return head + "\n// nodes\n" + nodesText + "\n// edges\n" + edgesText + "\n// loops\n" +
           loopsText + "\n// commands\n" + commandsText;
}

bool MeshGeneratorGMSH::readGmshMeshFile()
{
    m_nodeList.clear();
    m_edgeList.clear();
    m_elementList.clear();

    // The lists stay in the reader until every marker has passed, so a refused file leaves the
    // member lists empty.
    GmshMeshReader reader;
    if (!reader.read(tempProblemFileName() + ".msh")) {
        Zarvo2D::log()->printError(
            tr("Mesh generator"),
            reader.isOpenError() ? tr("Could not read GMSH mesh file")
                                 : tr("Could not read GMSH mesh file (%1)").arg(reader.error()));
        return false;
    }

    // Entity numbers back to scene indices; numbers the script never wrote are refused here
    // rather than read as scene items.
    const QList<SceneEdge*> edges = Zarvo2D::scene()->edges->items();
    const QList<int> split = splitArcs(edges);
    for (MeshEdge& edge : reader.edges) {
        // Undoes the numbering of the second halves: with 10 scene edges and 2 split arcs, markers
        // 10 and 11 become the scene indices of those arcs, while 12 stays and is refused as curve
        // 13.
        const int half = edge.marker - edges.count();
        if (half >= 0 && half < split.count())
            edge.marker = split[half];
        if (edge.marker < 0 || edge.marker >= edges.count()) {
            Zarvo2D::log()->printError(
                tr("Mesh generator"),
                tr("Could not read GMSH mesh file (curve %1 is no edge of the geometry)")
                    .arg(edge.marker + 1));
            return false;
        }
    }
    const int labelCount = Zarvo2D::scene()->labels->count();
    for (const MeshElement& element : qAsConst(reader.elements))
        if (element.marker < 0 || element.marker >= labelCount) {
            Zarvo2D::log()->printError(
                tr("Mesh generator"),
                tr("Could not read GMSH mesh file (surface %1 is no label of the geometry)")
                    .arg(element.marker + 1));
            return false;
        }

    m_nodeList = reader.nodes;
    m_edgeList = reader.edges;
    m_elementList = reader.elements;

    // Its outcome shows only in m_isError. This class leaves m_retryFoldedArcs at false, so a
    // folded arc element counts as a failed mesh here instead of starting another round.
    writeToVosmek();

    m_nodeList.clear();
    m_edgeList.clear();
    m_elementList.clear();
    return true;
}
