/*
 * Checks the scene before meshing and turns a finished triangulation into the engine's meshes, one
 * for each field. The node, edge and element lists are the shared state, and they must be filled
 * before writeToVosmek() runs. That method moves nodes onto their arcs, builds and checks one mesh
 * of the whole scene, finds the neighbours of the edges, and then copies that mesh or builds a
 * partial one for each field. Elements folded by arcs have their own exception type, so that they
 * can be told from other failures and meshed again with finer arcs. The paths of external programs
 * are kept here too, behind a mutex.
 */
#include "meshgenerator/meshgenerator.h"

#include "loopsinfo.h"
#include "meshgenerator/edgeneighbours.h"
#include "scene.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "scenemarker.h"
#include "scenenode.h"
#include "triangulate.h"
#include "util/global.h"
#include "util/log.h"
#include "util/util.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <cmath>
#include <common/api.h>
#include <common/exceptions.h>
#include <mesh/curved.h>
#include <mesh/mesh.h>
#include <mesh/mesh_file_helpers.h>
#include <mesh/mesh_reader_v2d_xml.h>

using Vosmek::Vosmek2D::Element;
using Vosmek::Vosmek2D::Mesh;
using Vosmek::Vosmek2D::MeshSharedPtr;
using Vosmek::Vosmek2D::Node;
namespace Helpers = Vosmek::Vosmek2D::MeshFileHelpers;

namespace
{

// The scene edge behind a mesh edge's marker, which is an index into the scene's edges. Null for a
// negative or too large marker, for a straight edge and for an arc that is not curvilinear, so
// callers can pass any marker unchecked.
SceneEdge* curvilinearArc(int marker)
{
    if (marker < 0)
        return nullptr;
    const auto* edges = Zarvo2D::scene()->edges;
    if (marker >= edges->count())
        return nullptr;
    SceneEdge* edge = edges->at(marker);
    return (edge->angle() > 0.0 && edge->isCurvilinear()) ? edge : nullptr;
}

/// An element that the moved nodes or the curvature of its arcs fold.
class FoldedElementException : public ZarvoMeshException
{
public:
    using ZarvoMeshException::ZarvoMeshException;
};

std::string markerText(int marker)
{
    return QString::number(marker).toStdString();
}

// A missing marker and the container's none marker both count as no condition.
bool hasBoundaryCondition(const SceneEdge* edge, const FieldInfo* fieldInfo)
{
    const SceneBoundary* boundary = edge->marker(fieldInfo);
    return boundary != nullptr && boundary != SceneBoundaryContainer::noneMarker(fieldInfo);
}

/// Adds the nodes of the lists as the mesh's base vertices, numbered as in the list.
void addVertices(Mesh& mesh, const QList<Point>& nodes)
{
    // The table is sized by the node count before the first vertex is added.
    mesh.init(Helpers::hash_table_size(static_cast<size_t>(nodes.count())));
    for (int i = 0; i < nodes.count(); ++i)
        Helpers::add_base_vertex(mesh, i, nodes[i].x, nodes[i].y);
    mesh.ntopvert = nodes.count();
}

// The vertices must already be in the mesh under their list positions (see addVertices), because
// the nodes are looked up by those numbers.
Element* createElement(Mesh& mesh, int marker, const MeshElement& e)
{
    return Helpers::create_element(mesh, marker, mesh.get_node(e.node[0]), mesh.get_node(e.node[1]),
                                   mesh.get_node(e.node[2]),
                                   e.isTriangle() ? nullptr : mesh.get_node(e.node[3]));
}

// Paths of the external meshers set by the application or by tests; read by every run.
QMutex programPathsMutex;
QHash<QString, QString> programPaths;

} // namespace

// Looks for a path set with setProgramPath() first, then for a file beside the application, and
// otherwise returns the bare name. The inner block releases the lock before the file system is
// asked.
QString MeshGenerator::programPath(const QString& name)
{
    {
        QMutexLocker lock(&programPathsMutex);
        const QString configured = programPaths.value(name);
        if (!configured.isEmpty())
            return configured;
    }
    const QString local = QCoreApplication::applicationDirPath() + "/" + name;
    return QFile::exists(local) ? local : name;
}

void MeshGenerator::setProgramPath(const QString& name, const QString& path)
{
    QMutexLocker lock(&programPathsMutex);
    // An empty path removes the setting, which brings back the default search of programPath().
    if (path.isEmpty())
        programPaths.remove(name);
    else
        programPaths.insert(name, path);
}

MeshGenerator::MeshGenerator()
{
    // This is a setting of the whole engine, not of this object. writeToVosmek() reads it again to
    // decide whether the field meshes are checked; the mesh of the whole scene is checked
    // regardless.
    Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::InitialMeshCheck, 0);
}

MeshGenerator::~MeshGenerator() = default;

namespace
{

// The signed area that a loop encloses (positive counter-clockwise): the polygon of its nodes and,
// for each arc, the circular segment between its chord and the arc, which lies on the right of
// an arc walked from its start node to its end node.
double loopArea(const QList<LoopsInfo::NodeEdge>& loop, const QList<SceneNode*>& nodes,
                const QList<SceneEdge*>& edges)
{
    double area = 0.0;
    for (int i = 0; i < loop.count(); ++i) {
        // An entry's node is where its step ends, so the step starts at the node of the entry
        // before it; for the first entry that is the last one.
        const Point from = nodes[loop[(i + loop.count() - 1) % loop.count()].node]->point();
        const Point to = nodes[loop[i].node]->point();
        area += 0.5 * (from.x * to.y - to.x * from.y);
        const SceneEdge* edge = edges[loop[i].edge];
        if (edge->isStraight())
            continue;
        // The segment between chord and arc is r^2 (sweep - sin sweep) / 2, with the sweep in
        // radians. A half circle of radius 1 gives pi / 2, so two of them walked forwards enclose
        // pi although their polygon has no area.
        const double sweep = edge->angle() / 180.0 * M_PI;
        const double segment = 0.5 * edge->radius() * edge->radius() * (sweep - std::sin(sweep));
        area += loop[i].reverse ? -segment : segment;
    }
    return area;
}

} // namespace

// Returns false, after logging the reason, when a label's area bound asks for too many points.
// Defects of the geometry leave as exceptions from processLoops(), which must run first because
// the areas below are computed from its loops.
bool MeshGenerator::prepare()
{
    LoopsInfo* loops = Zarvo2D::scene()->loopsInfo();
    loops->processLoops();

    // Without this a mesh file from an earlier run could be taken for the result of the next one.
    QFile::remove(tempProblemFileName() + ".msh");

    // A triangulation of V points has at most 2 V triangles, and an area needs at least its size
    // over the area bound of triangles: a bound of 1e-300 asks for more points than any machine
    // holds, which the mesher would only find out after minutes.
    const QList<SceneNode*> nodes = Zarvo2D::scene()->nodes->items();
    const QList<SceneEdge*> edges = Zarvo2D::scene()->edges->items();
    const QList<SceneLabel*> labels = Zarvo2D::scene()->labels->items();
    const QMap<SceneLabel*, QList<int>> labelLoops = loops->labelLoops();
    for (int i = 0; i < labels.count(); ++i) {
        const SceneLabel* label = labels[i];
        // A bound that is not positive sets no limit, so there is nothing to estimate.
        if (label->area() <= 0.0 || label->markersCount() == 0)
            continue;
        double area = 0.0;
        const QList<int> own = labelLoops.value(labels[i]);
        for (int k = 0; k < own.count(); ++k) {
            // The first loop is the outer one and the others are holes. The absolute value makes
            // the direction of the loops irrelevant: an outer loop of 4 m2 with a hole of 1 m2
            // leaves 3 m2.
            const double loop = std::abs(loopArea(loops->loops()[own[k]], nodes, edges));
            area += k == 0 ? loop : -loop;
        }
        // An area of 3 m2 with a bound of 0.001 m2 needs at least 3000 triangles and so about 1500
        // points.
        const double points = area / label->area() / 2.0;
        if (points > static_cast<double>(maxPoints)) {
            Zarvo2D::log()->printError(
                tr("Mesh generator"),
                tr("The area of label %1 (%2 m2) with the element area bound %3 m2 needs about %4 "
                   "points; a mesh has at most %5. Give the label a larger area bound.")
                    .arg(i)
                    .arg(area)
                    .arg(label->area())
                    .arg(points, 0, 'g', 3)
                    .arg(maxPoints));
            return false;
        }
    }
    return true;
}

// An element's marker is the index of its label. The element belongs to the field when that label
// has a material for it other than the none marker; an index outside the labels belongs to no
// field.
bool MeshGenerator::elementBelongs(const MeshElement& element, const FieldInfo* fieldInfo) const
{
    const auto* labels = Zarvo2D::scene()->labels;
    if (element.marker < 0 || element.marker >= labels->count())
        return false;
    const SceneMaterial* material = labels->at(element.marker)->marker(fieldInfo);
    return material != nullptr && material != SceneMaterialContainer::noneMarker(fieldInfo);
}

void MeshGenerator::logArcSplit(int split) const
{
    Zarvo2D::log()->printMessage(
        tr("Mesh generator"),
        tr("Elements along arcs fold: meshing again with each arc segment cut into %1 pieces")
            .arg(split));
}

// The angle is in degrees, positive when the arc runs counter-clockwise from the edge's first node
// to its second, and 0 for an edge that is not on a curvilinear arc.
double MeshGenerator::edgeArcAngle(const MeshEdge& edge) const
{
    const SceneEdge* arc = curvilinearArc(edge.marker);
    if (arc == nullptr)
        return 0.0;
    // The end points lie on the arc (moveNodesOnCurvedEdges): the edge's angle is the one they
    // subtend at the arc's centre, counter-clockwise (positive) or clockwise from the first.
    const Point& p0 = m_nodeList[edge.node[0]];
    const Point& p1 = m_nodeList[edge.node[1]];
    const Point c = arc->center();
    const Point r0 = p0 - c;
    const Point r1 = p1 - c;
    // atan2 of the cross and dot products lies between -pi and pi. Adding a full turn to negative
    // values gives the counter-clockwise angle, and taking one off that gives the clockwise angle.
    double counterClockwise = std::atan2(r0.x * r1.y - r0.y * r1.x, r0.x * r1.x + r0.y * r1.y);
    if (counterClockwise < 0.0)
        counterClockwise += 2.0 * M_PI;
    const double clockwise = counterClockwise - 2.0 * M_PI;
    // An edge spans at most the whole arc; past half a turn both ways may fit, and the edge's
    // share of the arc by its chord tells them apart.
    const double phi = arc->angle() * M_PI / 180.0 / arc->segments();
    // On a 90 degree arc of 2 segments phi is 45 degrees. An edge over half a segment has 0.51 of
    // the reference chord, an estimate of about 22.9 degrees. Of the candidates 22.5 and -337.5
    // the first is nearer; with the nodes swapped the estimate turns negative and -22.5 is chosen.
    const double referenceChord = 2.0 * arc->radius() * std::sin(phi / 2.0);
    const double sign = (r0.x * r1.y - r0.y * r1.x) > 0.0 ? 1.0 : -1.0;
    const double estimate = sign * phi * ((p1 - p0).magnitude() / referenceChord);
    const double angle = std::abs(counterClockwise - estimate) <= std::abs(clockwise - estimate)
                             ? counterClockwise
                             : clockwise;
    return angle * 180.0 / M_PI;
}

// Puts both end nodes of each edge along a curvilinear arc at the arc's radius while keeping their
// direction from its centre. A node shared by two edges of the same arc is moved twice, but the
// second move changes nothing beyond rounding.
void MeshGenerator::moveNodesOnCurvedEdges()
{
    for (const MeshEdge& edge : qAsConst(m_edgeList)) {
        const SceneEdge* arc = curvilinearArc(edge.marker);
        if (arc == nullptr)
            continue;
        const Point c = arc->center();
        const double r = arc->radius();
        Point& p0 = m_nodeList[edge.node[0]];
        Point& p1 = m_nodeList[edge.node[1]];
        // The vector points from the node to the centre, so half a turn is taken off to get the
        // direction of the node. With the centre at (0,0), radius 2 and a node at (1.9,0), atan2
        // gives pi, theta is 0 and the node moves to (2,0).
        const double theta0 = std::atan2(c.y - p0.y, c.x - p0.x) - M_PI;
        const double theta1 = std::atan2(c.y - p1.y, c.x - p1.x) - M_PI;
        p0 = Point(c.x + r * std::cos(theta0), c.y + r * std::sin(theta0));
        p1 = Point(c.x + r * std::cos(theta1), c.y + r * std::sin(theta1));
    }
}

// Builds the mesh of all used elements, whichever fields they belong to, and checks it for folded
// elements. The nodes must already lie on their arcs, since edgeArcAngle() measures from them.
void MeshGenerator::writeTemporaryGlobalMeshToVosmek(const MeshSharedPtr& mesh)
{
    addVertices(*mesh, m_nodeList);

    int used = 0;
    for (const MeshElement& e : qAsConst(m_elementList))
        if (e.isUsed)
            ++used;
    // Unused elements take no slot in this mesh, so its counts are the number of used ones. The
    // partial field meshes differ: they keep a slot for each element of the list.
    mesh->nbase = mesh->ninitial = mesh->nactive = used;

    for (const MeshElement& e : qAsConst(m_elementList))
        if (e.isUsed)
            createElement(
                *mesh, mesh->get_element_markers_conversion().insert_marker(markerText(e.marker)),
                e);

    for (int i = 0; i < m_edgeList.count(); ++i) {
        const MeshEdge& edge = m_edgeList[i];
        if (edge.marker != -1)
            Helpers::set_edge_marker(*mesh, i, edge.node[0], edge.node[1], markerText(edge.marker));
    }

    Helpers::mark_boundary(*mesh);

    for (int i = 0; i < m_edgeList.count(); ++i) {
        const MeshEdge& edge = m_edgeList[i];
        if (curvilinearArc(edge.marker) != nullptr)
            Helpers::load_arc_curve(*mesh, i, edge.node[0], edge.node[1], edgeArcAngle(edge),
                                    false);
    }

    // The nodes on arcs have moved and the edges along arcs bend: every element must still be
    // oriented counter-clockwise with a positive Jacobian everywhere.
    for (int id = 0; id < mesh->get_max_element_id(); ++id) {
        Element* e = mesh->get_element_fast(id);
        if (e == nullptr || !e->used)
            continue;
        // The area is tested before the curvature, so an element that is already inverted by its
        // corner nodes is reported without looking at its arcs.
        if (e->get_area() <= 0.0)
            throw FoldedElementException(tr("Mesh is corrupted (some areas have a negative area)"));
        if (e->cm == nullptr)
            continue;
        // An engine failure here means that the bent edges spoil the element. It is rethrown as a
        // folded element so that writeToVosmek() treats it as a problem of the arcs and not as a
        // general error.
        try {
            e->cm->update_refmap_coeffs(e);
        } catch (const Vosmek::Exceptions::Exception& failure) {
            throw FoldedElementException(QString::fromUtf8(failure.what()));
        }
    }
    try {
        mesh->initial_single_check();
    } catch (const Vosmek::Exceptions::Exception& failure) {
        throw FoldedElementException(QString::fromUtf8(failure.what()));
    }
}

void MeshGenerator::fillNeighborStructures()
{
    fillEdgeNeighbours(m_elementList, m_nodeList.count(), m_edgeList);
}

// Adds to both counters without resetting them, so the caller passes zeros. It reads neighElem,
// which fillNeighborStructures() has to fill beforehand.
void MeshGenerator::getDataCountsForSingleSubdomain(const FieldInfo* fieldInfo, int& elementCount,
                                                    int& boundaryEdgeCount) const
{
    for (const MeshElement& e : m_elementList)
        if (e.isUsed && elementBelongs(e, fieldInfo))
            ++elementCount;

    for (const MeshEdge& edge : m_edgeList) {
        if (!edge.isUsed || edge.marker == -1)
            continue;
        int inField = 0;
        for (int neighbour : edge.neighElem)
            if (neighbour != -1 && elementBelongs(m_elementList[neighbour], fieldInfo))
                ++inField;
        // An edge with one neighbour in the field bounds it, whether the other side is empty or
        // belongs to other fields. With two neighbours in the field it is an inner edge.
        if (inField == 1)
            ++boundaryEdgeCount;
    }
}

// Fills m_meshes with one mesh per field, in the order of the problem's fields, and saves them to
// a file. Engine and standard exceptions end in m_isError and a log entry, so a caller has to look
// at the flag as well as catch mesh exceptions.
void MeshGenerator::writeToVosmek()
{
    m_meshes.clear();
    const QList<FieldInfo*> fields = Zarvo2D::problem()->fieldInfos().values();
    for (int k = 0; k < fields.count(); ++k)
        m_meshes.push_back(std::make_shared<Mesh>());

    try {
        moveNodesOnCurvedEdges();

        auto global = std::make_shared<Mesh>();
        writeTemporaryGlobalMeshToVosmek(global);

        // Must come before the loop over the fields: the counts and the boundary tests there use
        // neighElem.
        fillNeighborStructures();

        // Each mesh learns the markers of the whole scene, including those of areas that its field
        // does not cover. The partial meshes below rely on it when they look up the internal
        // marker of an element.
        for (const MeshSharedPtr& mesh : m_meshes) {
            for (const MeshElement& e : qAsConst(m_elementList))
                if (e.isUsed)
                    mesh->get_element_markers_conversion().insert_marker(markerText(e.marker));
            for (const MeshEdge& edge : qAsConst(m_edgeList))
                mesh->get_boundary_markers_conversion().insert_marker(markerText(edge.marker));
        }

        const int checkElements =
            Vosmek::VosmekCommonApi.get_integral_param_value(Vosmek::InitialMeshCheck);
        for (int k = 0; k < fields.count(); ++k) {
            const FieldInfo* field = fields[k];
            const MeshSharedPtr& mesh = m_meshes[static_cast<size_t>(k)];
            int elementCount = 0;
            int boundaryEdgeCount = 0;
            getDataCountsForSingleSubdomain(field, elementCount, boundaryEdgeCount);

            // A field present in no element gets the whole mesh, as does one present in all of
            // them. Only a field on part of the scene needs a mesh of its own.
            if (elementCount == 0 || elementCount == global->get_num_elements()) {
                mesh->copy(global);
            } else {
                // All nodes are added, also those outside the field, so that the node numbers stay
                // the list positions.
                addVertices(*mesh, m_nodeList);
                for (const MeshElement& e : qAsConst(m_elementList)) {
                    if (e.isUsed && elementBelongs(e, field))
                        createElement(*mesh,
                                      mesh->get_element_markers_conversion()
                                          .get_internal_marker(markerText(e.marker))
                                          .marker,
                                      e);
                    else
                        Helpers::skip_element_slot(*mesh);
                }
                // Skipped elements count as base slots but not as active ones: with 5 elements in
                // the list and 2 in the field, nbase is 5 and nactive is 2. An element therefore
                // stands at the same position in each partial mesh.
                mesh->nbase = m_elementList.count();
                mesh->ninitial = mesh->nactive = elementCount;

                QList<int> unassigned;
                const auto* sceneEdges = Zarvo2D::scene()->edges;
                for (const MeshEdge& edge : qAsConst(m_edgeList)) {
                    if (!edge.isUsed || edge.marker == -1)
                        continue;
                    int inField = 0;
                    for (int neighbour : edge.neighElem)
                        if (neighbour != -1 && elementBelongs(m_elementList[neighbour], field))
                            ++inField;
                    // An edge with no neighbour in the field is not part of this mesh.
                    if (inField == 0)
                        continue;
                    // One scene edge is usually cut into many mesh edges, so its index is noted
                    // once. Edges inside the field need no boundary condition and are not
                    // reported.
                    if (inField == 1 && !unassigned.contains(edge.marker) &&
                        !hasBoundaryCondition(sceneEdges->at(edge.marker), field))
                        unassigned.append(edge.marker);
                    Node* node = mesh->peek_edge_node(edge.node[0], edge.node[1]);
                    if (node != nullptr)
                        node->marker = mesh->get_boundary_markers_conversion().insert_marker(
                            markerText(edge.marker));
                }
                // The missing condition is only logged; the mesh is still completed and saved.
                if (!unassigned.isEmpty()) {
                    QStringList indices;
                    for (int index : qAsConst(unassigned))
                        indices << QString::number(index);
                    Zarvo2D::log()->printError(
                        tr("Mesh generator"),
                        tr("Boundary condition for %1 is not assigned on following edges: %2")
                            .arg(field->name(), indices.join(", ")));
                }

                Helpers::mark_boundary(*mesh);
                for (int i = 0; i < m_edgeList.count(); ++i) {
                    const MeshEdge& edge = m_edgeList[i];
                    // The arcs are set once the elements exist, using the same angles as in the
                    // global mesh, and the curved elements are finished after the last of them.
                    if (curvilinearArc(edge.marker) != nullptr)
                        Helpers::load_arc_curve(*mesh, i, edge.node[0], edge.node[1],
                                                edgeArcAngle(edge), true);
                }
                Helpers::finish_curved_elements(*mesh, false);
            }
            mesh->renew_seq();
            if (checkElements != 0)
                mesh->initial_single_check();
        }

        const QString fileName =
            compatibleFilename(QString("%1/initial.msh").arg(cacheProblemDir()));
        Vosmek::Vosmek2D::MeshReaderV2DXML writer;
        writer.set_validation(false);
        try {
            writer.save(fileName.toStdString().c_str(), m_meshes);
        } catch (Vosmek::Exceptions::MeshLoadFailureException& e) {
            qDebug() << e.what();
            throw;
        }
    } catch (const FoldedElementException&) {
        // This handler must stand before the one for ZarvoMeshException, its base class, which
        // would otherwise take the exception. With m_retryFoldedArcs set the failure stays inside,
        // and m_arcsFold tells that meshing with finer arcs may help.
        m_isError = true;
        m_arcsFold = true;
        if (!m_retryFoldedArcs)
            throw;
    } catch (ZarvoMeshException&) {
        throw;
    } catch (Vosmek::Exceptions::Exception& e) {
        // Engine failures stop here: they are logged and flagged but not passed on, and m_meshes
        // may then hold unfinished meshes.
        m_isError = true;
        Zarvo2D::log()->printError(tr("Mesh generator"), tr("Failed: %1").arg(e.what()));
    } catch (std::exception& e) {
        m_isError = true;
        Zarvo2D::log()->printError(tr("Mesh generator"), tr("Failed: %1").arg(e.what()));
    }
}
