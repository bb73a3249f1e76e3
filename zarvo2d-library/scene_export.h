#pragma once

#include <QList>
#include <QString>

class SceneEdge;
class SceneNode;

/// The SVG drawing of the edges (y pointing down, arcs as chains of lines of at most 5 degrees),
/// as the geometry view saves it and the example and problem pages show it. Numbers are written
/// as %g (six significant digits).
QString generateSvgGeometry(const QList<SceneEdge*>& edges);

/// The legacy ASCII VTK poly-data text of the nodes and edges: the nodes' points first, then the
/// interior points of arcs (one per 15 degrees); one two-point line per straight edge or arc
/// piece, the lines sorted by their first point index.
QString generateVtkGeometry(const QList<SceneNode*>& nodes, const QList<SceneEdge*>& edges);
