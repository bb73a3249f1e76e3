#pragma once

#include "util/point.h"

#include <QList>
#include <QMap>
#include <QObject>

class Scene;
class SceneLabel;

/// The areas of the scene: the closed loops that its edges form, the loops that bound each
/// label's area (first the outer loop, then its holes), the loops that trace the outside of the
/// geometry, and the triangles that fill each labelled area (for drawing and for finding the
/// label under a point). Recomputed whenever the scene is invalidated or cleared.
class LoopsInfo : public QObject
{
    Q_OBJECT

public:
    /// One edge seen from one of its nodes: the step to the node at its other end.
    struct NodeEdge {
        int node = -1;        ///< index of the node the step leads to
        int edge = -1;        ///< index of the edge
        bool reverse = false; ///< walked from its end node to its start node
        double angle = 0.0;   ///< direction of the step, radians in [0, 2 pi)
        bool visited = false;
    };

    struct Triangle {
        Point a;
        Point b;
        Point c;
    };

    /// Connects the scene's invalidated() and cleared() to processPolygonTriangles().
    explicit LoopsInfo(Scene* scene);

    QList<QList<NodeEdge>> loops() const { return m_loops; }
    QMap<SceneLabel*, QList<int>> labelLoops() const { return m_labelLoops; }
    QList<int> outsideLoops() const { return m_outsideLoops; }
    QMap<SceneLabel*, QList<Triangle>> polygonTriangles() const { return m_polygonTriangles; }
    /// Whether the last processPolygonTriangles() stopped at a geometry error.
    bool isError() const { return m_isError; }

public slots:
    /// Recomputes the areas' triangles; a geometry error sets isError() instead of reaching the
    /// user. Nothing runs while a script runs.
    void processPolygonTriangles();
    void clear();

protected:
    Scene* m_scene;
    bool m_isError = false;
    QList<QList<NodeEdge>> m_loops;
    QMap<SceneLabel*, QList<int>> m_labelLoops;
    QList<int> m_outsideLoops;
    QMap<SceneLabel*, QList<Triangle>> m_polygonTriangles;
};
