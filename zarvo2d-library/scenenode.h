#pragma once

#include "scenebasic.h"
#include "util/point.h"
#include "value.h"

#include <QList>
#include <QUndoCommand>

class SceneEdge;

/// A point of the drawn geometry: every edge runs from one node to another. The position is two
/// values (numbers or expressions); all geometry uses their numbers. In axisymmetric problems x
/// is the radius r and y the axial coordinate z.
///
/// The edges ending in a node and those it lies on are not stored here: the queries look them up
/// in the scene (its edges, and the tables of its last check).
class SceneNode : public SceneBasic
{
public:
    explicit SceneNode(const Point& point);
    explicit SceneNode(const PointValue& pointValue);

    Point point() const { return m_point.point(); }
    PointValue pointValue() const { return m_point; }
    /// Replaces the position, then the arcs ending here follow it (their centres are computed
    /// again). Emits nothing: the caller invalidates the scene when done.
    void setPointValue(const PointValue& pointValue);

    double distance(const Point& point) const;

    /// Only in axisymmetric problems: whether r lies below -1e-10.
    bool isOutsideArea() const;
    /// The scene's edges that start or end here, in the scene's order, each once.
    QList<SceneEdge*> connectedEdges() const;
    bool isConnected() const;
    /// Whether exactly one edge of the scene starts or ends here.
    bool isEndNode() const;
    /// The count of the scene's last check; 0 when the node was not counted.
    int numberOfConnections() const;
    /// The edges that the scene's last check found this node lying on (not as an end node).
    QList<SceneEdge*> lyingEdges() const;
    bool hasLyingEdges() const { return !lyingEdges().isEmpty(); }
    /// Outside the area, or fewer than two edges at the last check, or lying on an edge.
    bool isError() const;

    /// The scene's node nearest to the point (the first of equally near ones); null without
    /// nodes.
    static SceneNode* findClosestNode(const Point& point);

    int showDialog(QWidget* parent, bool isNew = false) override;

private:
    PointValue m_point;
};

/// The scene's nodes in insertion order.
class SceneNodeContainer : public SceneBasicContainer<SceneNode>
{
public:
    /// The first node at the point (Point::operator==), or null.
    SceneNode* get(const Point& point) const;
    /// The first node at the node's position, or null.
    SceneNode* get(SceneNode* node) const;

    /// The box around all nodes; an empty list gives start (+max, +max) and end (-max, -max).
    RectPoint boundingBox() const;

    SceneNodeContainer selected() const;
    SceneNodeContainer highlighted() const;

    /// Removes every edge that starts or ends in the node, each through an undoable command of
    /// its own on the scene's undo stack, then takes the node out of the list.
    /// @return whether the node was listed
    bool remove(SceneNode* node) override;
};

/// Adds a node at a position (redo) and removes the node standing there (undo). Like every scene
/// command it holds no pointer: it finds its node by position each time it runs.
class SceneNodeCommandAdd : public QUndoCommand
{
public:
    SceneNodeCommandAdd(const PointValue& point, QUndoCommand* parent = nullptr);

    void undo() override;
    void redo() override;

private:
    PointValue m_point;
};

/// Moves the node at the old position to the new one (redo), and back (undo).
class SceneNodeCommandEdit : public QUndoCommand
{
public:
    SceneNodeCommandEdit(const PointValue& point, const PointValue& pointNew,
                         QUndoCommand* parent = nullptr);

    void undo() override;
    void redo() override;

private:
    PointValue m_point;
    PointValue m_pointNew;
};

/// Moves the nodes at the positions moveFrom to moveTo (redo) and back (undo). All nodes are
/// found before any moves, so nodes may swap places; moved positions become plain numbers.
class SceneNodeCommandMoveMulti : public QUndoCommand
{
public:
    SceneNodeCommandMoveMulti(QList<PointValue> moveFrom, QList<PointValue> moveTo,
                              QUndoCommand* parent = nullptr);

    void undo() override;
    void redo() override;

private:
    QList<PointValue> m_moveFrom;
    QList<PointValue> m_moveTo;
};

/// Adds nodes at the positions (redo) and removes the nodes standing there (undo).
class SceneNodeCommandAddMulti : public QUndoCommand
{
public:
    SceneNodeCommandAddMulti(QList<PointValue> points, QUndoCommand* parent = nullptr);

    void undo() override;
    void redo() override;

private:
    QList<PointValue> m_points;
};

/// Removes the nodes at the positions together with every edge attached to them (redo), and
/// brings nodes and edges back (undo) with everything the edges carried: angle, segments,
/// curvilinear flag, boundaries by name and the fields' refinements.
class SceneNodeCommandRemoveMulti : public QUndoCommand
{
public:
    SceneNodeCommandRemoveMulti(QList<PointValue> points, QUndoCommand* parent = nullptr);

    void undo() override;
    void redo() override;

private:
    QList<PointValue> m_points;
    // The attached edges, recorded afresh by every redo.
    QList<Point> m_edgePointStart;
    QList<Point> m_edgePointEnd;
    QList<QMap<QString, QString>> m_edgeMarkers;
    QList<Value> m_edgeAngle;
    QList<int> m_edgeSegments;
    QList<bool> m_edgeIsCurvilinear;
    QList<QMap<QString, int>> m_edgeRefinements;
};
