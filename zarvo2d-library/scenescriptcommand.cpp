/*
 * Turns the difference between two snapshots of the geometry into one undo step. The snapshots are
 * compared through text keys, and whatever is only in the older or only in the newer one becomes a
 * child command that removes or adds it. Qt runs the children in order for redo and in reverse for
 * undo, so the order in which the constructor creates them is the order of work.
 */
#include "scenescriptcommand.h"

#include "scene.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "scenenode.h"

#include <QCoreApplication>
#include <QStringList>

namespace
{

QString numberKey(double number)
{
    // Seventeen significant digits tell any two different doubles apart. With six, 0.1 + 0.2 and
    // 0.3 would both give 0.3 and a tiny move would go unnoticed.
    return QString::number(number, 'g', 17);
}

QString markersKey(const QMap<QString, QString>& markers)
{
    QStringList entries;
    // QMap iterates in key order, so equal maps give equal text however they were filled: b=x and
    // a=y always come out as a=y,b=x.
    for (auto it = markers.cbegin(); it != markers.cend(); ++it)
        entries << it.key() + "=" + it.value();
    return entries.join(',');
}

QString nodeKey(const PointValue& point)
{
    // Both text and number count. If a variable in the expression changes from 1 to 2, the text
    // stays the same but the node has moved.
    return QStringList{point.x().text(), point.y().text(), numberKey(point.point().x),
                       numberKey(point.point().y)}
        .join('|');
}

QString edgeKey(const SceneGeometryState::Edge& edge)
{
    // Start and end are not interchangeable here: the same line drawn the other way round is a
    // different edge.
    return QStringList{numberKey(edge.start.x),
                       numberKey(edge.start.y),
                       numberKey(edge.end.x),
                       numberKey(edge.end.y),
                       edge.angle.text(),
                       QString::number(edge.segments),
                       QString::number(edge.isCurvilinear),
                       markersKey(edge.markers)}
        .join('|');
}

QString labelKey(const SceneGeometryState::Label& label)
{
    return QStringList{nodeKey(label.point), numberKey(label.area), markersKey(label.markers)}.join(
        '|');
}

// The entries of the first list that the second lacks, each entry counted as often as it comes.
template <typename T, typename Key>
QList<T> missing(const QList<T>& from, const QList<T>& in, Key key)
{
    // With from = a, a, b and in = a, the count of a is 1: the first a uses it up, the second a
    // and b are returned.
    QMap<QString, int> present;
    for (const T& entry : in)
        ++present[key(entry)];
    QList<T> result;
    for (const T& entry : from) {
        // For a key not yet in the map, operator[] inserts a count of 0, so the entry is reported
        // as missing.
        int& count = present[key(entry)];
        if (count > 0)
            --count;
        else
            result.append(entry);
    }
    return result;
}

void addEdgeCommand(const QList<SceneGeometryState::Edge>& edges, bool add, QUndoCommand* parent)
{
    // An empty list must not create a child, because isEmpty() judges the run by the number of
    // children.
    if (edges.isEmpty())
        return;
    QList<Point> starts;
    QList<Point> ends;
    QList<Value> angles;
    QList<int> segments;
    QList<bool> curvilinear;
    QList<QMap<QString, QString>> markers;
    for (const SceneGeometryState::Edge& edge : edges) {
        starts.append(edge.start);
        ends.append(edge.end);
        angles.append(edge.angle);
        segments.append(edge.segments);
        curvilinear.append(edge.isCurvilinear);
        markers.append(edge.markers);
    }
    // The new command is not stored: passing the parent makes it a child, which the parent runs
    // and deletes.
    if (add)
        new SceneEdgeCommandAddMulti(starts, ends, angles, segments, curvilinear, markers, parent);
    else
        new SceneEdgeCommandRemoveMulti(starts, ends, angles, segments, curvilinear, markers,
                                        parent);
}

void addLabelCommand(const QList<SceneGeometryState::Label>& labels, bool add, QUndoCommand* parent)
{
    if (labels.isEmpty())
        return;
    QList<PointValue> points;
    QList<QMap<QString, QString>> markers;
    QList<double> areas;
    for (const SceneGeometryState::Label& label : labels) {
        points.append(label.point);
        markers.append(label.markers);
        areas.append(label.area);
    }
    if (add)
        new SceneLabelCommandAddMulti(points, markers, areas, parent);
    else
        new SceneLabelCommandRemoveMulti(points, markers, areas, parent);
}

} // namespace

SceneGeometryState SceneGeometryState::of(const Scene& scene)
{
    SceneGeometryState state;
    // Only values are copied, so the snapshot stays usable after the run has deleted the objects.
    for (const SceneNode* node : scene.nodes->items())
        state.nodes.append(node->pointValue());
    for (const SceneEdge* edge : scene.edges->items())
        state.edges.append(Edge{edge->nodeStart()->point(), edge->nodeEnd()->point(),
                                edge->angleValue(), edge->segments(), edge->isCurvilinear(),
                                edge->markersKeys()});
    for (const SceneLabel* label : scene.labels->items())
        state.labels.append(Label{label->pointValue(), label->area(), label->markersKeys()});
    return state;
}

SceneScriptCommand::SceneScriptCommand(const SceneGeometryState& before,
                                       const SceneGeometryState& after, QUndoCommand* parent)
    : QUndoCommand(QCoreApplication::translate("SceneScriptCommand", "Script"), parent)
{
    // Redo removes what went (labels, edges, then nodes) and adds what came (nodes, edges, then
    // labels); undo runs the same steps backwards.
    const QList<SceneGeometryState::Label> goneLabels =
        missing(before.labels, after.labels, labelKey);
    // An edge whose angle alone changed has a different key in each snapshot, so it is in both
    // goneEdges and newEdges: removed with the old angle, added with the new.
    const QList<SceneGeometryState::Edge> goneEdges = missing(before.edges, after.edges, edgeKey);
    const QList<PointValue> goneNodes = missing(before.nodes, after.nodes, nodeKey);
    const QList<PointValue> newNodes = missing(after.nodes, before.nodes, nodeKey);
    const QList<SceneGeometryState::Edge> newEdges = missing(after.edges, before.edges, edgeKey);
    const QList<SceneGeometryState::Label> newLabels =
        missing(after.labels, before.labels, labelKey);

    addLabelCommand(goneLabels, /* add = */ false, this);
    addEdgeCommand(goneEdges, /* add = */ false, this);
    if (!goneNodes.isEmpty())
        new SceneNodeCommandRemoveMulti(goneNodes, this);
    if (!newNodes.isEmpty())
        new SceneNodeCommandAddMulti(newNodes, this);
    addEdgeCommand(newEdges, /* add = */ true, this);
    addLabelCommand(newLabels, /* add = */ true, this);
}

void SceneScriptCommand::undo()
{
    QUndoCommand::undo();
}

void SceneScriptCommand::redo()
{
    // The run itself made the changes when the command was pushed.
    if (m_done) {
        // Only the redo made by the push is skipped. The flag is never set again, so after an undo
        // the next redo runs the children.
        m_done = false;
        return;
    }
    QUndoCommand::redo();
}
