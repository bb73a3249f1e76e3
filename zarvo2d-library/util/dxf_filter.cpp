#include "util/dxf_filter.h"

#include "scene.h"
#include "sceneedge.h"
#include "scenenode.h"
#include "util/global.h"
#include "vosmek2d/problem.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSignalBlocker>
#include <QTemporaryFile>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dl_creationadapter.h>
#include <dl_dxf.h>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace
{

// The texts of this file, in the translation context "DxfFilter".
struct Text {
    Q_DECLARE_TR_FUNCTIONS(DxfFilter)
};

// Below this, distances and angles are round-off.
constexpr double geometryZero = 1e-10;
// Blocks inserted into blocks deeper than this are taken for a cycle and not expanded.
constexpr int maxBlockNesting = 16;
constexpr qint64 maxDxfSegments = DxfFilter::maxSegments;

// a * b for counts of segments, or maxDxfSegments + 1 when the product is more (the product of
// an array's copies and a block's segments would overflow).
qint64 boundedProduct(qint64 a, qint64 b)
{
    if (a == 0 || b == 0)
        return 0;
    return a > (maxDxfSegments + 1) / b ? maxDxfSegments + 1 : a * b;
}

double toRadians(double degrees)
{
    return degrees / 180.0 * M_PI;
}

double toDegrees(double radians)
{
    return radians * 180.0 / M_PI;
}

// Brings an angle in degrees into [0, 360).
double normalizedDegrees(double angle)
{
    angle = std::fmod(angle, 360.0);
    if (angle < 0.0)
        angle += 360.0;
    return angle >= 360.0 ? 0.0 : angle;
}

/// The C numeric locale while it lives, so that numbers read and write with a decimal point;
/// the process's own locale comes back afterwards.
class NumericLocaleGuard
{
public:
    NumericLocaleGuard()
    {
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        m_saved = current ? current : "C";
        std::setlocale(LC_NUMERIC, "C");
    }
    ~NumericLocaleGuard() { std::setlocale(LC_NUMERIC, m_saved.c_str()); }

    NumericLocaleGuard(const NumericLocaleGuard&) = delete;
    NumericLocaleGuard& operator=(const NumericLocaleGuard&) = delete;

private:
    std::string m_saved;
};

bool isRealGroupCode(int code)
{
    return (code >= 10 && code <= 59) || (code >= 110 && code <= 149) ||
           (code >= 210 && code <= 239) || (code >= 460 && code <= 469) ||
           (code >= 1010 && code <= 1059);
}

bool isIntegerGroupCode(int code)
{
    return (code >= 60 && code <= 99) || (code >= 160 && code <= 179) ||
           (code >= 270 && code <= 289) || (code >= 370 && code <= 389) ||
           (code >= 400 && code <= 409) || (code >= 420 && code <= 429) ||
           (code >= 440 && code <= 459) || (code >= 1060 && code <= 1071);
}

/// A count that an entity announces before its entries (the vertices of a light-weight
/// polyline, the knots of a spline, ...): the parser makes an array of that size at once.
struct AnnouncedCount {
    const char* entity;
    int countCode;
    int entryCode;
};

constexpr AnnouncedCount announcedCounts[] = {
    {"LWPOLYLINE", 90, 10}, {"SPLINE", 72, 40}, {"SPLINE", 73, 10},
    {"SPLINE", 74, 11},     {"LEADER", 76, 10},
};

/// Checks an entity's announced counts against the entries it holds: a count the entity does
/// not hold is damage, and would make the parser allocate for entries that are not there (a
/// negative or huge count does worse). Entities are the pairs from one group 0 to the next.
/// @return the line of the first count at fault, 0 when all agree
int firstWrongCount(const QByteArray& entity, const QList<std::pair<int, QByteArray>>& pairs,
                    const QList<int>& lines)
{
    for (const AnnouncedCount& rule : announcedCounts) {
        if (entity != rule.entity)
            continue;
        int entries = 0;
        for (const auto& pair : pairs)
            if (pair.first == rule.entryCode)
                ++entries;
        for (int k = 0; k < pairs.count(); ++k) {
            if (pairs.at(k).first != rule.countCode)
                continue;
            const int count = pairs.at(k).second.toInt();
            if (count < 0 || count > entries)
                return lines.at(k);
        }
    }
    return 0;
}

/// Checks the pairs of group code and value of an ASCII DXF text. The parser accepts nearly
/// anything (a number that does not parse reads as 0, a truncated file simply ends, counts are
/// taken as they stand), so this check is what keeps a damaged or hostile drawing from the
/// parser.
/// @return line 0 when the text is sound, else the first line at fault (counted from 1)
int firstDamagedLine(const QByteArray& text)
{
    QList<QByteArray> lines = text.split('\n');
    // The text after the last line break is no line.
    if (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();

    // The entity being read: its type, its pairs and the lines of their group codes.
    QByteArray entity;
    QList<std::pair<int, QByteArray>> pairs;
    QList<int> pairLines;
    for (int i = 0; i + 1 < lines.count(); i += 2) {
        bool ok = false;
        const int code = lines.at(i).trimmed().toInt(&ok);
        if (!ok || code < 0 || code > 1071)
            return i + 1;

        const QByteArray value = lines.at(i + 1).trimmed();
        if (isRealGroupCode(code)) {
            // Infinities and NaN are no coordinates; the conversion refuses out-of-range texts.
            const double number = value.toDouble(&ok);
            if (!ok || !std::isfinite(number))
                return i + 2;
        } else if (isIntegerGroupCode(code)) {
            // Integers of the format have at most 32 bits; the parser converts them unchecked.
            const qlonglong number = value.toLongLong(&ok);
            if (!ok || number < std::numeric_limits<int>::min() ||
                number > std::numeric_limits<int>::max())
                return i + 2;
        }
        if (code == 0) {
            if (const int wrong = firstWrongCount(entity, pairs, pairLines))
                return wrong;
            entity = value;
            pairs.clear();
            pairLines.clear();
            if (value == "EOF")
                return 0;
        } else {
            pairs.append({code, value});
            pairLines.append(i + 1);
        }
    }
    // No end-of-file marker: the drawing was cut short (or is no DXF at all).
    return std::max(1, lines.count());
}

bool isFinite(const Point& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y);
}

/// The numbers of the file are finite, but what is made of them may not be: an arc of radius
/// 1e300 has a chord whose length overflows, and an insertion near the largest number moves its
/// copies past it. An edge is made of its end nodes and, for an arc, the centre and radius that
/// the scene computes from them; each must be a finite number.
/// @throws ZarvoException naming the file and the segment
void refuseNonFinite(const DxfSegment& segment, const QString& fileName)
{
    bool finite = isFinite(segment.start) && isFinite(segment.end) && std::isfinite(segment.angle);
    if (finite && segment.angle != 0.0 &&
        (segment.end - segment.start).magnitude() >= geometryZero) {
        const Point centre = centerPoint(segment.start, segment.end, segment.angle);
        finite = isFinite(centre) && std::isfinite((centre - segment.start).magnitude());
    }
    if (!finite)
        throw ZarvoException(
            Text::tr("File '%1' holds a segment from (%2, %3) to (%4, %5) of %6 deg. whose nodes, "
                     "arc centre or radius are no finite numbers.")
                .arg(fileName)
                .arg(segment.start.x)
                .arg(segment.start.y)
                .arg(segment.end.x)
                .arg(segment.end.y)
                .arg(segment.angle));
}

/// A similarity-like map of the plane: p -> m p + t.
struct PlaneTransform {
    double m11 = 1.0, m12 = 0.0, m21 = 0.0, m22 = 1.0;
    Point t;

    Point map(const Point& p) const
    {
        return Point(m11 * p.x + m12 * p.y + t.x, m21 * p.x + m22 * p.y + t.y);
    }
    bool isMirror() const { return m11 * m22 - m12 * m21 < 0.0; }

    /// This map applied after the other one.
    PlaneTransform after(const PlaneTransform& other) const
    {
        PlaneTransform result;
        result.m11 = m11 * other.m11 + m12 * other.m21;
        result.m12 = m11 * other.m12 + m12 * other.m22;
        result.m21 = m21 * other.m11 + m22 * other.m21;
        result.m22 = m21 * other.m12 + m22 * other.m22;
        result.t = map(other.t);
        return result;
    }

    DxfSegment map(const DxfSegment& segment) const
    {
        // A mirror turns a counter-clockwise arc clockwise: it then runs from the other end.
        if (segment.angle > 0.0 && isMirror())
            return {map(segment.end), map(segment.start), segment.angle};
        return {map(segment.start), map(segment.end), segment.angle};
    }
};

/// The plane of an entity (its extrusion direction) and the map of its own coordinates into the
/// drawing by the arbitrary axis rule of the format.
struct EntityPlane {
    PlaneTransform transform;
    // Whether circles of the entity stay circles in the drawing (its plane is the drawing's).
    bool isFlat = true;

    explicit EntityPlane(const DL_Extrusion* extrusion)
    {
        double n[3] = {0.0, 0.0, 1.0};
        if (extrusion)
            extrusion->getDirection(n);
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (length < geometryZero)
            return;
        for (double& component : n)
            component /= length;

        // The rule's threshold that decides which world axis builds the entity's x axis.
        constexpr double arbitraryAxisLimit = 1.0 / 64.0;
        double ax[3];
        if (std::abs(n[0]) < arbitraryAxisLimit && std::abs(n[1]) < arbitraryAxisLimit) {
            // world y x n
            ax[0] = n[2];
            ax[1] = 0.0;
            ax[2] = -n[0];
        } else {
            // world z x n
            ax[0] = -n[1];
            ax[1] = n[0];
            ax[2] = 0.0;
        }
        const double axLength = std::sqrt(ax[0] * ax[0] + ax[1] * ax[1] + ax[2] * ax[2]);
        for (double& component : ax)
            component /= axLength;
        const double ay[3] = {n[1] * ax[2] - n[2] * ax[1], n[2] * ax[0] - n[0] * ax[2],
                              n[0] * ax[1] - n[1] * ax[0]};

        transform.m11 = ax[0];
        transform.m12 = ay[0];
        transform.m21 = ax[1];
        transform.m22 = ay[1];
        isFlat = std::abs(std::abs(n[2]) - 1.0) < geometryZero;
    }
};

/// An insertion of a block: a grid of columns by rows of copies, the copy in column i and row j
/// mapped by the transform of the first copy moved by i column steps and j row steps.
struct DxfInsert {
    QString name;
    PlaneTransform first;
    Point columnStep;
    Point rowStep;
    qint64 columns = 1;
    qint64 rows = 1;

    PlaneTransform copy(qint64 column, qint64 row) const
    {
        PlaneTransform transform = first;
        transform.t =
            first.t + columnStep * static_cast<double>(column) + rowStep * static_cast<double>(row);
        return transform;
    }
};

/// A block definition: its base point, its own segments and the blocks inserted into it.
struct DxfBlock {
    Point base;
    QList<DxfSegment> segments;
    QList<DxfInsert> inserts;
};

/// Collects the segments of a drawing from the parser's callbacks. Entities inside a block
/// definition go into the block and reach the drawing through its insertions.
class DxfInterfaceDXFRW : public DL_CreationAdapter
{
public:
    explicit DxfInterfaceDXFRW(const QString& fileName) : m_fileName(fileName) {}

    /// The drawing's segments, block insertions expanded.
    /// @throws ZarvoException when an entity could not be taken over
    QList<DxfSegment> segments()
    {
        flushPending();
        if (!m_error.isEmpty())
            throw ZarvoException(m_error);

        qint64 total = m_segments.count();
        for (const DxfInsert& insert : m_inserts)
            total = std::min(
                total + boundedProduct(insert.columns * insert.rows, expandedCount(insert.name, 0)),
                maxDxfSegments + 1);
        if (total > maxDxfSegments)
            throw ZarvoException(Text::tr("File '%1' expands to more than %2 segments.")
                                     .arg(m_fileName)
                                     .arg(maxDxfSegments));

        QList<DxfSegment> result = m_segments;
        for (const DxfInsert& insert : m_inserts)
            expand(insert, 0, result);
        return result;
    }

    void addBlock(const DL_BlockData& data) override
    {
        flushPending();
        m_blockName = QString::fromStdString(data.name);
        m_blocks[m_blockName].base = Point(data.bpx, data.bpy);
        m_inBlock = true;
    }

    void endBlock() override
    {
        flushPending();
        m_inBlock = false;
    }

    void addLine(const DL_LineData& data) override
    {
        flushPending();
        // Lines are given in world coordinates whatever their extrusion.
        addSegment({Point(data.x1, data.y1), Point(data.x2, data.y2), 0.0});
    }

    void addArc(const DL_ArcData& data) override
    {
        flushPending();
        const EntityPlane plane(getExtrusion());
        if (!checkFlat(plane, Text::tr("an arc")))
            return;

        const double start = normalizedDegrees(data.angle1);
        const double end = normalizedDegrees(data.angle2);
        const Point centre(data.cx, data.cy);
        const Point pointStart =
            centre + Point(std::cos(toRadians(start)), std::sin(toRadians(start))) * data.radius;
        const Point pointEnd =
            centre + Point(std::cos(toRadians(end)), std::sin(toRadians(end))) * data.radius;
        // Arcs of any sweep are kept whole; equal angles mean the full circle.
        const double angle = start < end ? end - start : end + 360.0 - start;
        addSegment(plane.transform.map(DxfSegment{pointStart, pointEnd, angle}));
    }

    void addCircle(const DL_CircleData& data) override
    {
        flushPending();
        const EntityPlane plane(getExtrusion());
        if (!checkFlat(plane, Text::tr("a circle")))
            return;

        const double r = data.radius;
        const Point quarters[4] = {Point(data.cx + r, data.cy), Point(data.cx, data.cy + r),
                                   Point(data.cx - r, data.cy), Point(data.cx, data.cy - r)};
        for (int i = 0; i < 4; ++i)
            addSegment(plane.transform.map(DxfSegment{quarters[i], quarters[(i + 1) % 4], 90.0}));
    }

    void addPolyline(const DL_PolylineData& data) override
    {
        flushPending();
        m_pending = Pending::Polyline;
        // Bit 1: closed.
        m_polylineClosed = (data.flags & 1) != 0;
        m_pendingPlane = EntityPlane(getExtrusion());
        m_vertices.clear();
    }

    void addVertex(const DL_VertexData& data) override
    {
        if (m_pending == Pending::Polyline)
            m_vertices.append({Point(data.x, data.y), data.bulge});
    }

    void addSpline(const DL_SplineData& data) override
    {
        flushPending();
        m_pending = Pending::Spline;
        m_splineDegree = data.degree;
        m_vertices.clear();
    }

    void addControlPoint(const DL_ControlPointData& data) override
    {
        if (m_pending == Pending::Spline)
            m_vertices.append({Point(data.x, data.y), 0.0});
    }

    void addInsert(const DL_InsertData& data) override
    {
        flushPending();
        const QString name = QString::fromStdString(data.name);
        const double theta = toRadians(data.angle);
        const double c = std::cos(theta);
        const double s = std::sin(theta);
        // Scale factors of zero are the format's default of one.
        const double sx = std::abs(data.sx) < geometryZero ? 1.0 : data.sx;
        const double sy = std::abs(data.sy) < geometryZero ? 1.0 : data.sy;
        const EntityPlane plane(getExtrusion());

        // Rotated and scaled about the insertion point; the array runs along the rotated axes.
        DxfInsert insert;
        insert.name = name;
        PlaneTransform transform;
        transform.m11 = c * sx;
        transform.m12 = -s * sy;
        transform.m21 = s * sx;
        transform.m22 = c * sy;
        transform.t = Point(data.ipx, data.ipy);
        insert.first = plane.transform.after(transform);
        // The steps are vectors of the entity's plane: only its linear part maps them.
        PlaneTransform linear = plane.transform;
        linear.t = Point();
        insert.columnStep = linear.map(Point(c * data.colSp, s * data.colSp));
        insert.rowStep = linear.map(Point(-s * data.rowSp, c * data.rowSp));
        insert.columns = std::max(1, data.cols);
        insert.rows = std::max(1, data.rows);
        addInsertOf(insert);
    }

    void endEntity() override {}
    void endSequence() override { flushPending(); }

private:
    enum class Pending { None, Polyline, Spline };

    struct Vertex {
        Point point;
        double bulge;
    };

    QString m_fileName;
    QString m_error;

    QList<DxfSegment> m_segments;
    QList<DxfInsert> m_inserts;
    QMap<QString, DxfBlock> m_blocks;
    // Segments that a block expands to at a nesting depth, as far as counted.
    mutable std::map<std::pair<QString, int>, qint64> m_counts;
    bool m_inBlock = false;
    QString m_blockName;

    // The polyline or spline whose vertices are still arriving.
    Pending m_pending = Pending::None;
    QList<Vertex> m_vertices;
    bool m_polylineClosed = false;
    EntityPlane m_pendingPlane{nullptr};
    unsigned int m_splineDegree = 0;

    void addSegment(const DxfSegment& segment)
    {
        if (m_inBlock)
            m_blocks[m_blockName].segments.append(segment);
        else
            m_segments.append(segment);
    }

    void addInsertOf(const DxfInsert& insert)
    {
        if (m_inBlock)
            m_blocks[m_blockName].inserts.append(insert);
        else
            m_inserts.append(insert);
    }

    bool checkFlat(const EntityPlane& plane, const QString& what)
    {
        if (plane.isFlat)
            return true;
        if (m_error.isEmpty())
            m_error = Text::tr("File '%1' holds %2 that does not lie in the drawing plane.")
                          .arg(m_fileName, what);
        return false;
    }

    void flushPending()
    {
        const Pending pending = m_pending;
        m_pending = Pending::None;
        if (pending == Pending::Polyline)
            flushPolyline();
        else if (pending == Pending::Spline)
            flushSpline();
        m_vertices.clear();
    }

    void flushPolyline()
    {
        const int n = m_vertices.count();
        if (n < 2)
            return;
        const int count = m_polylineClosed ? n : n - 1;
        for (int i = 0; i < count; ++i) {
            const Vertex& from = m_vertices.at(i);
            const Vertex& to = m_vertices.at((i + 1) % n);
            // The bulge is the tangent of a quarter of the arc's sweep; negative bulges turn
            // clockwise.
            const double angle = toDegrees(4.0 * std::atan(std::abs(from.bulge)));
            DxfSegment segment{from.point, to.point, 0.0};
            if (angle > geometryZero) {
                if (!checkFlat(m_pendingPlane, Text::tr("a curved polyline segment")))
                    return;
                segment.angle = angle;
                if (from.bulge < 0.0)
                    std::swap(segment.start, segment.end);
            }
            addSegment(m_pendingPlane.transform.map(segment));
        }
    }

    void flushSpline()
    {
        if (m_splineDegree < 1 || m_vertices.isEmpty())
            return;
        if (m_splineDegree == 1) {
            // A spline of degree one is the polygon of its control points.
            for (int i = 0; i + 1 < m_vertices.count(); ++i)
                addSegment({m_vertices.at(i).point, m_vertices.at(i + 1).point, 0.0});
            return;
        }
        qDebug() << "spline > 1nd order - not implemented";
        addSegment({m_vertices.first().point, m_vertices.last().point, 0.0});
    }

    /// The segments that the block expands to when inserted at the depth, at most
    /// maxDxfSegments + 1 (more is refused anyway); counted once per block and depth.
    qint64 expandedCount(const QString& name, int depth) const
    {
        const auto block = m_blocks.constFind(name);
        if (block == m_blocks.constEnd() || depth > maxBlockNesting)
            return 0;
        const auto known = m_counts.find({name, depth});
        if (known != m_counts.end())
            return known->second;

        qint64 count = block->segments.count();
        for (const DxfInsert& inner : block->inserts) {
            count = std::min(count + boundedProduct(inner.columns * inner.rows,
                                                    expandedCount(inner.name, depth + 1)),
                             maxDxfSegments + 1);
        }
        m_counts[{name, depth}] = count;
        return count;
    }

    // Copies of blocks that expand to nothing are skipped, so the work stays bounded by the
    // segments made even for a huge array of an empty or missing block.
    void expand(const DxfInsert& insert, int depth, QList<DxfSegment>& result) const
    {
        if (expandedCount(insert.name, depth) == 0)
            return;
        const DxfBlock& block = *m_blocks.constFind(insert.name);
        // The block's base point lands on the insertion point.
        PlaneTransform toBase;
        toBase.t = Point(-block.base.x, -block.base.y);
        for (qint64 row = 0; row < insert.rows; ++row) {
            for (qint64 column = 0; column < insert.columns; ++column) {
                const PlaneTransform full = insert.copy(column, row).after(toBase);
                for (const DxfSegment& segment : block.segments)
                    result.append(full.map(segment));
                for (DxfInsert inner : block.inserts) {
                    inner.first = full.after(inner.first);
                    PlaneTransform linear = full;
                    linear.t = Point();
                    inner.columnStep = linear.map(inner.columnStep);
                    inner.rowStep = linear.map(inner.rowStep);
                    expand(inner, depth + 1, result);
                }
            }
        }
    }
};

/// Writes the scene's edges through the format library's writer.
class DxfWriter
{
public:
    DxfWriter(const Scene* scene, DL_WriterA& writer) : m_scene(scene), m_writer(writer) {}

    void write()
    {
        writeHeader();
        writeTables();
        writeBlocks();
        writeEntities();
        m_dxf.writeObjects(m_writer);
        m_dxf.writeObjectsEnd(m_writer);
        m_writer.dxfEOF();
    }

private:
    static constexpr const char* layerName = "ZARVO2D";
    // Colour "by layer" and the default line weight.
    static constexpr int colorByLayer = 256;
    static constexpr int lineWeightDefault = -3;

    const Scene* m_scene;
    DL_WriterA& m_writer;
    DL_Dxf m_dxf;

    void writeHeader()
    {
        // The library writes the version variable; the drawing's extents follow.
        m_dxf.writeHeader(m_writer);
        const RectPoint box = m_scene->boundingBox();
        m_writer.dxfString(9, "$EXTMIN");
        m_writer.coord(10, box.start.x, box.start.y, 0.0);
        m_writer.dxfString(9, "$EXTMAX");
        m_writer.coord(10, box.end.x, box.end.y, 0.0);
        m_writer.sectionEnd();
    }

    void writeTables()
    {
        m_writer.sectionTables();
        m_dxf.writeVPort(m_writer);

        m_writer.tableLinetypes(3);
        m_dxf.writeLinetype(m_writer, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
        m_dxf.writeLinetype(m_writer, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
        m_dxf.writeLinetype(m_writer, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0.0));
        m_writer.tableEnd();

        // The entities' own layer is declared, so that programs that insist on it find it.
        m_writer.tableLayers(2);
        m_dxf.writeLayer(m_writer, DL_LayerData("0", 0),
                         DL_Attributes("", 7, lineWeightDefault, "CONTINUOUS", 1.0));
        m_dxf.writeLayer(m_writer, DL_LayerData(layerName, 0),
                         DL_Attributes("", 7, lineWeightDefault, "CONTINUOUS", 1.0));
        m_writer.tableEnd();

        m_writer.tableStyle(1);
        m_dxf.writeStyle(m_writer, DL_StyleData("standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
        m_writer.tableEnd();

        m_dxf.writeView(m_writer);
        m_dxf.writeUcs(m_writer);

        m_writer.tableAppid(1);
        m_dxf.writeAppid(m_writer, "ACAD");
        m_writer.tableEnd();

        m_dxf.writeDimStyle(m_writer, 2.5, 0.625, 0.625, 0.625, 2.5);

        m_dxf.writeBlockRecord(m_writer);
        m_writer.tableEnd();
        m_writer.sectionEnd();
    }

    void writeBlocks()
    {
        m_writer.sectionBlocks();
        for (const char* name : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
            m_dxf.writeBlock(m_writer, DL_BlockData(name, 0, 0.0, 0.0, 0.0));
            m_dxf.writeEndBlock(m_writer, name);
        }
        m_writer.sectionEnd();
    }

    void writeEntities()
    {
        m_writer.sectionEntities();
        const DL_Attributes attributes(layerName, colorByLayer, -1, lineWeightDefault, "BYLAYER");
        for (const SceneEdge* edge : m_scene->edges->items()) {
            const Point start = edge->nodeStart()->point();
            const Point end = edge->nodeEnd()->point();
            if (std::abs(edge->angle()) < geometryZero) {
                m_dxf.writeLine(m_writer, DL_LineData(start.x, start.y, 0.0, end.x, end.y, 0.0),
                                attributes);
                continue;
            }
            // The direction from the centre to each end node, in degrees.
            const Point centre = edge->center();
            const double angleStart = normalizedDegrees(
                toDegrees(std::atan2(centre.y - start.y, centre.x - start.x)) + 180.0);
            const double angleEnd = normalizedDegrees(
                toDegrees(std::atan2(centre.y - end.y, centre.x - end.x)) + 180.0);
            m_dxf.writeArc(
                m_writer, DL_ArcData(centre.x, centre.y, 0.0, edge->radius(), angleStart, angleEnd),
                attributes);
        }
        m_writer.sectionEnd();
    }
};

} // namespace

QList<DxfSegment> DxfFilter::readSegments(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ZarvoException(
            Text::tr("File '%1' cannot be opened (%2).").arg(fileName, file.errorString()));
    QByteArray text = file.readAll();
    text.replace("\r\n", "\n");
    if (const int line = firstDamagedLine(text))
        throw ZarvoException(
            Text::tr("File '%1' is not a valid DXF file (line %2).").arg(fileName).arg(line));

    try {
        const NumericLocaleGuard locale;
        DxfInterfaceDXFRW interface(fileName);
        std::istringstream stream(text.toStdString());
        DL_Dxf dxf;
        dxf.in(stream, &interface);
        const QList<DxfSegment> segments = interface.segments();
        for (const DxfSegment& segment : segments)
            refuseNonFinite(segment, fileName);
        return segments;
    } catch (const std::bad_alloc&) {
        throw ZarvoException(Text::tr("File '%1' is too large to be read.").arg(fileName));
    }
}

namespace
{

/// The scene's nodes and edges with look-ups in logarithmic time, for adding many at once with
/// the scene's rules: a node where one stands is that node (the first in the scene's order), an
/// edge equal to one there is not added again.
class SceneIndex
{
public:
    explicit SceneIndex(Scene* scene) : m_scene(scene)
    {
        for (SceneNode* node : scene->nodes->items())
            m_nodes.insert({node->point().x, {m_order++, node}});
        for (SceneEdge* edge : scene->edges->items())
            m_edges.insert({{edge->nodeStart(), edge->nodeEnd()}, edge});
    }

    SceneNode* node(const Point& point)
    {
        // Every coordinate equal to x by Point::operator== lies in this window.
        const double window = 2.0 * std::max(1e-10, 1e-5 * std::abs(point.x));
        const auto first = m_nodes.lower_bound(point.x - window);
        const auto last = m_nodes.upper_bound(point.x + window);
        std::pair<int, SceneNode*> found(std::numeric_limits<int>::max(), nullptr);
        for (auto it = first; it != last; ++it)
            if (it->second.second->point() == point && it->second.first < found.first)
                found = it->second;
        if (found.second)
            return found.second;

        auto* node = new SceneNode(point);
        m_scene->nodes->add(node);
        m_nodes.insert({point.x, {m_order++, node}});
        return node;
    }

    void edge(SceneNode* start, SceneNode* end, double angle)
    {
        // The same nodes with the same arc, or the nodes exchanged with the opposite angle.
        const auto same = m_edges.equal_range({start, end});
        for (auto it = same.first; it != same.second; ++it)
            if (std::abs(it->second->angle() - angle) < geometryZero)
                return;
        const auto reversed = m_edges.equal_range({end, start});
        for (auto it = reversed.first; it != reversed.second; ++it)
            if (std::abs(it->second->angle() + angle) < geometryZero)
                return;

        auto* edge = new SceneEdge(start, end, Value(angle), 3, true);
        m_scene->edges->add(edge);
        m_edges.insert({{start, end}, edge});
    }

private:
    Scene* m_scene;
    int m_order = 0;
    std::multimap<double, std::pair<int, SceneNode*>> m_nodes;
    std::multimap<std::pair<SceneNode*, SceneNode*>, SceneEdge*> m_edges;
};

} // namespace

void DxfFilter::read(Scene* scene, const QString& fileName)
{
    const QList<DxfSegment> segments = readSegments(fileName);

    // The solution no longer fits the geometry.
    if (Problem* problem = Zarvo2D::problem())
        problem->clearSolution();

    // The scene is told once, at the end; its own add operations search its lists on every
    // call, far too slow for drawings of thousands of entities.
    {
        const QSignalBlocker blocker(scene);
        SceneIndex index(scene);
        for (const DxfSegment& segment : segments) {
            // A straight segment without length is no edge (polylines repeat vertices).
            if (segment.angle == 0.0 && segment.start == segment.end)
                continue;
            SceneNode* start = index.node(segment.start);
            SceneNode* end = index.node(segment.end);
            index.edge(start, end, segment.angle);
        }
    }
    scene->invalidate();
}

void DxfFilter::write(const Scene* scene, const QString& fileName)
{
    const auto failure = [&fileName](const QString& reason) {
        return ZarvoException(Text::tr("File '%1' cannot be saved (%2).").arg(fileName, reason));
    };

    // The text goes into a file beside the target, which replaces the target when complete.
    const QFileInfo target(fileName);
    QTemporaryFile temporary(target.absoluteDir().filePath(target.fileName() + ".XXXXXX"));
    if (!temporary.open())
        throw failure(temporary.errorString());
    const QString temporaryName = temporary.fileName();
    temporary.close();

    {
        const NumericLocaleGuard locale;
        DL_Dxf dxf;
        std::unique_ptr<DL_WriterA> writer(
            dxf.out(QFile::encodeName(temporaryName).constData(), DL_VERSION_2000));
        if (!writer || writer->openFailed())
            throw failure(Text::tr("the file cannot be written"));
        DxfWriter(scene, *writer).write();
        writer->close();
    }

    // The writer reports nothing: a complete file ends with its end-of-file marker.
    QFile written(temporaryName);
    if (!written.open(QIODevice::ReadOnly) || !written.readAll().trimmed().endsWith("EOF"))
        throw failure(Text::tr("the file was not written completely"));
    written.close();
    // The temporary file is private; the drawing gets the rights of the file it replaces, or
    // those of an ordinary new file.
    QFile::setPermissions(temporaryName, target.exists()
                                             ? QFile::permissions(target.absoluteFilePath())
                                             : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadGroup | QFileDevice::ReadOther);

    if (std::rename(QFile::encodeName(temporaryName).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        throw failure(QString::fromLocal8Bit(std::strerror(errno)));
    temporary.setAutoRemove(false);
}
