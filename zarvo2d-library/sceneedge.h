#pragma once

#include "scenebasic.h"
#include "scenemarker.h"
#include "util/point.h"
#include "value.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QUndoCommand>

class SceneNode;
class SceneEdgeCommandAdd;
class SceneEdgeCommandRemove;

/// A boundary segment from a start node to an end node: straight, or a circular arc that runs
/// counter-clockwise from start to end and spans its angle (degrees, a value that may be an
/// expression; below 1e-10 in magnitude the edge is straight). Arcs of any angle below 360
/// degrees work; up to 180 degrees the centre lies left of the chord, beyond it on the right.
///
/// The edge carries one boundary per field, the number of straight pieces an arc is divided into
/// for the Triangle mesher, and a curvilinear flag. Centre, radius and chord vector are cached
/// and follow every change of the nodes or the angle.
class SceneEdge : public MarkedSceneBasic<SceneBoundary>
{
public:
    /// Every field of the problem starts with its "none" boundary. The segments are kept as
    /// given (setSegments() clamps).
    /// The range of an edge's segments (the pieces of a curved edge on the mesh's boundary) that
    /// the setter and the file readers keep to, so that no file gives an edge none or millions.
    static constexpr int minimumSegments = 3;
    static constexpr int maximumSegments = 20;

    SceneEdge(SceneNode* nodeStart, SceneNode* nodeEnd, const Value& angle, int segments,
              bool isCurvilinear);

    SceneNode* nodeStart() const { return m_nodeStart; }
    SceneNode* nodeEnd() const { return m_nodeEnd; }
    void setNodeStart(SceneNode* nodeStart);
    void setNodeEnd(SceneNode* nodeEnd);

    /// The angle's current number, in degrees.
    double angle() const { return m_angle.number(); }
    /// A copy of the angle value (evaluated afresh).
    Value angleValue() const { return m_angle; }
    void setAngleValue(const Value& angle);
    bool isStraight() const;

    int segments() const { return m_segments; }
    /// Stores the number clamped to minimumSegments ... maximumSegments.
    void setSegments(int segments);
    bool isCurvilinear() const { return m_isCurvilinear; }
    void setCurvilinear(bool isCurvilinear) { m_isCurvilinear = isCurvilinear; }

    /// (0, 0) for a straight edge.
    Point center() const { return m_center; }
    double radius() const { return m_radius; }
    /// End point minus start point.
    Point vector() const { return m_vector; }

    /// Refreshes centre, radius and vector from the nodes' numbers and the angle. An edge whose
    /// nodes coincide gets its start point as centre and a zero radius, never not-a-number.
    void computeCenterAndRadius();

    double length() const;
    /// The distance from the point to the edge (to the arc within its sweep, else to the nearer
    /// end node).
    double distance(const Point& point) const;
    /// Whether the node lies on the edge without being one of its end nodes.
    bool isLyingOnNode(const SceneNode* node) const;
    /// The nodes that the scene's last check found lying on this edge.
    QList<SceneNode*> lyingNodes() const;
    bool hasLyingNode() const { return !lyingNodes().isEmpty(); }
    /// Whether the edge crosses another edge of the scene now.
    bool isCrossed() const;
    bool isOutsideArea() const;
    /// A lying node, a node outside the area, or a crossing.
    bool isError() const;

    /// Exchanges the nodes; the angle stays, so an arc turns into its mirror image.
    void swapDirection();

    /// The scene's edge nearest to the point (the first of equally near ones); null without
    /// edges.
    static SceneEdge* findClosestEdge(const Point& point);

    /// Assigns the boundaries named per field id (the form of markersKeys()); a name the field
    /// lacks gives its "none" boundary; ids that name no field of the problem are skipped.
    void addMarkersFromStrings(const QMap<QString, QString>& markers);

    /// New commands (owned by the caller) that add or remove an edge like this one.
    SceneEdgeCommandAdd* getAddCommand() const;
    SceneEdgeCommandRemove* getRemoveCommand() const;

    int showDialog(QWidget* parent, bool isNew = false) override;

private:
    SceneNode* m_nodeStart;
    SceneNode* m_nodeEnd;
    Value m_angle;
    int m_segments;
    bool m_isCurvilinear;

    Point m_center;
    double m_radius = 0.0;
    Point m_vector;
};

/// The scene's edges in insertion order, the order the DXF writer exports them in.
class SceneEdgeContainer : public MarkedSceneBasicContainer<SceneBoundary, SceneEdge>
{
public:
    SceneEdgeContainer() = default;
    SceneEdgeContainer(const MarkedSceneBasicContainer<SceneBoundary, SceneEdge>& other)
        : MarkedSceneBasicContainer<SceneBoundary, SceneEdge>(other)
    {
    }

    /// An edge equal to the given one: the same nodes with an angle within 1e-10, or the nodes
    /// exchanged with the opposite angle (a reversed straight edge is the same edge); or null.
    SceneEdge* get(SceneEdge* edge) const;
    /// The edge from pointStart to pointEnd (this direction) with the angle within 1e-10 and
    /// the same segments and flag; or null. Undo commands find their edges this way.
    SceneEdge* get(const Point& pointStart, const Point& pointEnd, double angle, int segments,
                   bool isCurvilinear) const;
    /// The first edge from pointStart to pointEnd, whatever its angle; or null.
    SceneEdge* get(const Point& pointStart, const Point& pointEnd) const;

    /// The box around the end points and, for arcs, points on the arc including its extreme
    /// points; an empty list gives start (+max, +max) and end (-max, -max).
    RectPoint boundingBox() const;
    static RectPoint boundingBox(const QList<SceneEdge*>& edges);
};

/// Takes the edge's refinements out of the problem's fields (field id to number of refinements),
/// so that no field keeps an entry for an edge that leaves the scene.
QMap<QString, int> takeEdgeRefinements(SceneEdge* edge);
/// Gives the edge the refinements of the fields named (ids of no field are skipped).
void setEdgeRefinements(SceneEdge* edge, const QMap<QString, int>& refinements);

/// Adds an edge between the positions (creating nodes where none stand) with the stored angle,
/// segments, flag and boundaries by name (redo); removes the edge that has all these attributes
/// (undo).
class SceneEdgeCommandAdd : public QUndoCommand
{
public:
    SceneEdgeCommandAdd(const Point& pointStart, const Point& pointEnd,
                        const QMap<QString, QString>& markers, const Value& angle, int segments,
                        bool isCurvilinear, QUndoCommand* parent = nullptr);

    void undo() override;
    void redo() override;

private:
    Point m_pointStart;
    Point m_pointEnd;
    QMap<QString, QString> m_markers;
    Value m_angle;
    int m_segments;
    bool m_isCurvilinear;
};

/// The mirror image of SceneEdgeCommandAdd: redo removes, undo creates.
class SceneEdgeCommandRemove : public QUndoCommand
{
public:
    SceneEdgeCommandRemove(const Point& pointStart, const Point& pointEnd,
                           const QMap<QString, QString>& markers, const Value& angle, int segments,
                           bool isCurvilinear, QUndoCommand* parent = nullptr);

    void undo() override;
    void redo() override;

private:
    Point m_pointStart;
    Point m_pointEnd;
    QMap<QString, QString> m_markers;
    Value m_angle;
    int m_segments;
    bool m_isCurvilinear;
};

/// Changes the nodes, angle, segments and flag of the edge that has the old attributes (redo),
/// and back (undo).
class SceneEdgeCommandEdit : public QUndoCommand
{
public:
    SceneEdgeCommandEdit(const Point& pointStart, const Point& pointEnd, const Point& pointStartNew,
                         const Point& pointEndNew, const Value& angle, const Value& angleNew,
                         int segments, int segmentsNew, bool isCurvilinear, bool isCurvilinearNew,
                         QUndoCommand* parent = nullptr);

    void undo() override;
    void redo() override;

private:
    Point m_pointStart;
    Point m_pointEnd;
    Point m_pointStartNew;
    Point m_pointEndNew;
    Value m_angle;
    Value m_angleNew;
    int m_segments;
    int m_segmentsNew;
    bool m_isCurvilinear;
    bool m_isCurvilinearNew;
};

/// Adds the edges described by the parallel lists (redo) or removes them (undo), or the other
/// way round; nodes are not created. An empty markers list gives no markers; an empty
/// refinements list no refinements.
class SceneEdgeCommandAddOrRemoveMulti : public QUndoCommand
{
public:
    /// @throws Vosmek::Exceptions::Exception (failed assertion) when the point or angle lists
    ///         differ in length
    SceneEdgeCommandAddOrRemoveMulti(QList<Point> pointStarts, QList<Point> pointEnds,
                                     QList<Value> angles, QList<int> segments,
                                     QList<bool> isCurvilinear,
                                     QList<QMap<QString, QString>> markers,
                                     QUndoCommand* parent = nullptr);

    /// Field id to refinements per edge, restored with the edges.
    void setRefinements(const QList<QMap<QString, int>>& refinements)
    {
        m_refinements = refinements;
    }

protected:
    void addEdges();
    void removeEdges();

private:
    QList<Point> m_pointStarts;
    QList<Point> m_pointEnds;
    QList<Value> m_angles;
    QList<int> m_segments;
    QList<bool> m_isCurvilinear;
    QList<QMap<QString, QString>> m_markers;
    QList<QMap<QString, int>> m_refinements;
};

class SceneEdgeCommandAddMulti : public SceneEdgeCommandAddOrRemoveMulti
{
public:
    using SceneEdgeCommandAddOrRemoveMulti::SceneEdgeCommandAddOrRemoveMulti;
    void undo() override { removeEdges(); }
    void redo() override { addEdges(); }
};

class SceneEdgeCommandRemoveMulti : public SceneEdgeCommandAddOrRemoveMulti
{
public:
    using SceneEdgeCommandAddOrRemoveMulti::SceneEdgeCommandAddOrRemoveMulti;
    void undo() override { addEdges(); }
    void redo() override { removeEdges(); }
};
