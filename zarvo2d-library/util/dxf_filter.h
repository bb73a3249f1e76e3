#pragma once

#include "util/point.h"

#include <QList>
#include <QString>
#include <QtGlobal>

class Scene;

/// One boundary segment of an imported drawing: straight (angle 0) or a counter-clockwise arc
/// from start to end spanning the angle in degrees (0 < angle <= 360).
struct DxfSegment {
    Point start;
    Point end;
    double angle = 0.0;
};

/// Exchange of the scene's geometry with CAD programs through DXF drawings (ASCII DXF).
///
/// Reading turns lines, arcs, circles, light-weight and classic polylines (their bulges as
/// arcs, the closing segment of a closed one included), splines and block insertions into
/// segments; entities of other kinds (texts, dimensions, hatches, points, ellipses, ...) are
/// skipped. Coordinates are taken as metres; layers, colours and line types are ignored. A
/// spline of degree 1 follows its control points; a curved spline is replaced by the straight
/// segment from its first to its last control point.
///
/// Writing puts every edge of the scene into an AutoCAD 2000 ASCII file as a LINE or an ARC on
/// the layer "ZARVO2D".
class DxfFilter
{
public:
    /// The most segments a drawing may expand to. Each becomes an edge of the scene (some hundred
    /// bytes with its nodes) and input of the mesher, and block insertions (arrays of copies,
    /// blocks that insert themselves) reach any count from a few bytes of file; the count is
    /// therefore known before anything is expanded.
    static constexpr qint64 maxSegments = 1000000;

    /// The segments of a DXF file, in the order of the drawing. The whole file is checked
    /// before anything is returned.
    /// @throws ZarvoException "File '%1' cannot be opened (%2).", "File '%1' is not a valid DXF
    ///         file (line %2)." for a file whose group codes or numbers do not parse (or are not
    ///         finite), whose entities announce more vertices, knots or points than they hold, or
    ///         that ends before its end-of-file marker, "File '%1' holds %2 that does not lie in
    ///         the drawing plane." for an arc, circle or curved polyline segment of a tilted
    ///         plane, "File '%1' expands to more than %2 segments." when its block insertions
    ///         would make more segments than the import takes, "File '%1' holds a segment from
    ///         ... whose nodes, arc centre or radius are no finite numbers." when a node it
    ///         computes (through a block's insertion, say) or an arc's centre or radius overflows,
    ///         or "File '%1' is too large to be read." when memory runs out
    static QList<DxfSegment> readSegments(const QString& fileName);

    /// Adds the segments of the file to the scene as nodes and edges (nodes that coincide with
    /// existing ones are shared, edges equal to existing ones are not added twice). The edges
    /// carry every field's "none" boundary; no label is made. Nothing is added when the file
    /// fails; the scene emits invalidated() once after a successful import.
    /// @throws ZarvoException as readSegments()
    static void read(Scene* scene, const QString& fileName);

    /// Writes the scene's edges. The file is written beside the target and moved over it only
    /// when complete, so a failure leaves an existing file as it was.
    /// @throws ZarvoException "File '%1' cannot be saved (%2)."
    static void write(const Scene* scene, const QString& fileName);
};
