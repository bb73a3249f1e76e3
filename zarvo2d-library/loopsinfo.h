#pragma once

#include "util/point.h"

#include <QList>
#include <QMap>
#include <QObject>

class Scene;
class SceneEdge;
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

    /// Whether an angle (as atan2 gives it) lies on the counter-clockwise range from start to
    /// end; start equal to end covers the whole circle.
    static bool angleInRange(double start, double end, double angle);
    /// The crossing of the line through (x, y) of the slope tangent with an edge: 0 undecidable
    /// (parallel to a straight edge, or through its end node), 1 one crossing before the point
    /// (smaller x, or smaller y on a steep edge), 2 one at or after it, 3 one on each side of
    /// an arc, 4 nothing to count. For an arc the last counted crossing goes to crossing.
    static int rayCrossing(double x, double y, double tangent, const SceneEdge* edge,
                           Point* crossing);
    /// 1 when the point lies inside the loop, 0 outside, by the parity of crossings of a line
    /// whose slope grows from 0.1 until no crossing is undecidable.
    /// @throws ZarvoGeometryException "Intersection parity failed (tangent > 10)."
    int intersectionParity(const Point& point, const QList<NodeEdge>& loop) const;
    /// +1 when the loop runs counter-clockwise around the point, -1 clockwise, 0 outside.
    int windingNumber(const Point& point, const QList<NodeEdge>& loop) const;
    static bool usesEdgeTwice(const QList<NodeEdge>& loop);
    /// Whether the two loops walk the same edges (in either direction).
    static bool isSameLoop(const QList<NodeEdge>& first, const QList<NodeEdge>& second);

public slots:
    /// Finds the loops, the loops of every label and the outside loops.
    /// @throws ZarvoGeometryException naming the first defect of the geometry
    void processLoops();
    /// Recomputes the areas' triangles; a geometry error sets isError() instead of reaching the
    /// user. Nothing runs while a script runs (a script that asks for the areas calls
    /// computePolygonTriangles).
    void processPolygonTriangles();
    /// Recomputes the areas' triangles now, also while a script runs.
    void computePolygonTriangles();
    void clear();

protected:
    Scene* m_scene;
    bool m_isError = false;
    QList<QList<NodeEdge>> m_loops;
    QMap<SceneLabel*, QList<int>> m_labelLoops;
    QList<int> m_outsideLoops;
    QMap<SceneLabel*, QList<Triangle>> m_polygonTriangles;
};
