/*
 * Parses the mesh file section by section and turns it into lists with consecutive node numbers.
 * The first pass collects the points and the raw elements, which still carry the file's node
 * numbers, so the sections may come in any order. Once the required sections are known to be
 * present, the numbers are resolved, unused points dropped and the final lists built. A failure on
 * the way is thrown as a ReadError with its line number and becomes the error text in read().
 */
#include "meshgenerator/gmshmeshreader.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTextStream>
#include <QVector>
#include <utility>

namespace
{

// The texts of this file, in the translation context "GmshMeshReader".
struct Text {
    Q_DECLARE_TR_FUNCTIONS(GmshMeshReader)
};

/// Gmsh's element types that the generators take, with their node counts.
constexpr int lineType = 1;
constexpr int triangleType = 2;
constexpr int quadType = 3;

// Returns 0 for a type that the generators do not take; read() uses this to skip the element.
int nodeCount(int type)
{
    switch (type) {
    case lineType:
        return 2;
    case triangleType:
        return 3;
    case quadType:
        return 4;
    default:
        return 0;
    }
}

/// A failure at a line of the file.
struct ReadError {
    int line;
    QString text;
};

/// The file's lines, trimmed and with runs of white space made single spaces.
class Lines
{
public:
    explicit Lines(QIODevice* device) : m_in(device) {}

    /// The next line; at the end of the file the failure that the section stopped early.
    QString next(const QString& section)
    {
        // The number is raised after this check, so a premature end is reported at the last line
        // that was read.
        if (m_in.atEnd())
            throw ReadError{m_number, Text::tr("the file ends inside the section %1").arg(section)};
        ++m_number;
        return m_in.readLine().simplified();
    }
    bool atEnd() const { return m_in.atEnd(); }
    int number() const { return m_number; }
    [[noreturn]] void fail(const QString& text) const { throw ReadError{m_number, text}; }

    /// The fields of the next line, at least `count` of them.
    QVector<QStringRef> fields(const QString& section, int count)
    {
        // The returned references point into m_line, so they are valid only until the next call of
        // fields(). The text has to outlive this function, which is why it is a member and not a
        // local.
        m_line = next(section);
        QVector<QStringRef> result = m_line.splitRef(' ', Qt::SkipEmptyParts);
        if (result.count() < count)
            fail(Text::tr("%1 numbers expected, %2 found").arg(count).arg(result.count()));
        return result;
    }
    int integer(const QStringRef& text) const
    {
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok)
            fail(Text::tr("\"%1\" is not an integer").arg(text));
        return value;
    }
    double real(const QStringRef& text) const
    {
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok)
            fail(Text::tr("\"%1\" is not a number").arg(text));
        return value;
    }
    /// The count line that opens a section: a number that is not negative.
    int count(const QString& section)
    {
        const int value = integer(fields(section, 1).first());
        if (value < 0)
            fail(Text::tr("negative count %1").arg(value));
        return value;
    }
    void expect(const QString& section, const QString& end)
    {
        if (next(section) != end)
            fail(Text::tr("%1 expected").arg(end));
    }

private:
    QTextStream m_in;
    QString m_line;
    int m_number = 0;
};

// `node` first holds the numbers of the file and later, in read(), positions in the list of
// points. `line` is kept because an undefined node shows up only after the whole file has been
// read.
struct RawElement {
    int type;
    int entity;
    int node[4];
    int line;
};

// The shoelace sum, positive for a counter-clockwise element: (0,0), (1,0), (0,1) gives 0 + 1 + 0
// = 1, and the same triangle walked backwards gives -1.
double twiceSignedArea(const QList<Point>& nodes, const MeshElement& e)
{
    const int n = e.isTriangle() ? 3 : 4;
    double sum = 0.0;
    for (int k = 0; k < n; ++k) {
        const Point& a = nodes[e.node[k]];
        const Point& b = nodes[e.node[(k + 1) % n]];
        sum += a.x * b.y - a.y * b.x;
    }
    return sum;
}

} // namespace

bool GmshMeshReader::read(const QString& fileName)
{
    nodes.clear();
    edges.clear();
    elements.clear();
    m_error.clear();
    m_isOpenError = false;

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_isOpenError = true;
        m_error = file.errorString();
        return false;
    }

    QList<Point> points;
    QHash<int, int> pointOfNumber;
    QList<RawElement> raw;
    Lines lines(&file);
    try {
        bool format = false, nodesRead = false, elementsRead = false;
        while (!lines.atEnd()) {
            // The section name can be empty here because atEnd() was tested just before, so next()
            // cannot fail.
            const QString line = lines.next(QString());
            if (line.isEmpty())
                continue;
            if (line == "$MeshFormat") {
                const QVector<QStringRef> f = lines.fields(line, 2);
                // A header "2.2 0 8" passes, while "4.1 0 8" is refused for its version and "2.2 1
                // 8" for being binary.
                if (!f[0].startsWith("2.") || f[1] != QLatin1String("0"))
                    lines.fail(Text::tr("not the ASCII mesh format of version 2 (\"%1 %2\")")
                                   .arg(f[0], f[1]));
                lines.expect(line, "$EndMeshFormat");
                format = true;
            } else if (line == "$Nodes") {
                const int count = lines.count(line);
                points.reserve(count);
                pointOfNumber.reserve(count);
                for (int i = 0; i < count; ++i) {
                    // A node line holds the number and three coordinates. The third must be
                    // present but is not used.
                    const QVector<QStringRef> f = lines.fields(line, 4);
                    const int number = lines.integer(f[0]);
                    if (pointOfNumber.contains(number))
                        lines.fail(Text::tr("node %1 is defined twice").arg(number));
                    // File numbers may have gaps and come in any order, so the hash maps each to
                    // the point's position in `points`.
                    pointOfNumber.insert(number, points.count());
                    points.append(Point(lines.real(f[1]), lines.real(f[2])));
                }
                lines.expect(line, "$EndNodes");
                nodesRead = true;
            } else if (line == "$Elements") {
                const int count = lines.count(line);
                for (int i = 0; i < count; ++i) {
                    const QVector<QStringRef> f = lines.fields(line, 3);
                    const int type = lines.integer(f[1]);
                    const int tags = lines.integer(f[2]);
                    const int n = nodeCount(type);
                    // Skipped before the tags are checked, so an element of another type cannot
                    // fail for its tags or nodes.
                    if (n == 0)
                        continue;
                    if (tags < 2)
                        lines.fail(Text::tr("element %1 has no geometric entity tag").arg(f[0]));
                    // For "7 2 2 1 3 10 11 12" the type is 2 with 2 tags, so 3 + 2 + 3 = 8 fields
                    // are needed. The entity is f[4] = 3, which later gives the marker 2, and the
                    // nodes start at f[5]. Both checks must come before f[4] and the nodes are
                    // read.
                    if (f.count() < 3 + tags + n)
                        lines.fail(Text::tr("element %1 has fewer than %2 nodes").arg(f[0]).arg(n));
                    RawElement e{type, lines.integer(f[4]), {-1, -1, -1, -1}, lines.number()};
                    for (int k = 0; k < n; ++k)
                        e.node[k] = lines.integer(f[3 + tags + k]);
                    raw.append(e);
                }
                lines.expect(line, "$EndElements");
                elementsRead = true;
            } else if (line.startsWith('$')) {
                // A section the generators do not use ($PhysicalNames, $NodeData, ...).
                const QString end = "$End" + line.mid(1);
                // A section without its end line runs into the end of the file, where next()
                // throws, so the loop always stops.
                while (lines.next(line) != end) {
                }
            } else {
                lines.fail(Text::tr("a section start ($...) expected"));
            }
        }
        if (!format)
            lines.fail(Text::tr("no section $MeshFormat"));
        if (!nodesRead)
            lines.fail(Text::tr("no section $Nodes"));
        if (!elementsRead)
            lines.fail(Text::tr("no section $Elements"));

        // Nodes that no element uses (the centres of arcs, for one) are left out.
        QVector<int> index(points.count(), -1);
        for (RawElement& e : raw)
            for (int k = 0; k < nodeCount(e.type); ++k) {
                const auto it = pointOfNumber.constFind(e.node[k]);
                if (it == pointOfNumber.cend())
                    throw ReadError{e.line, Text::tr("node %1 is not defined").arg(e.node[k])};
                // From here on the element refers to `points`; the 0 in `index` only marks the
                // point as used.
                e.node[k] = it.value();
                index[it.value()] = 0;
            }
        for (int i = 0; i < points.count(); ++i)
            if (index[i] == 0) {
                // The mark is replaced by the final number: marks 0, -1, 0, 0 become 0, -1, 1, 2.
                // Taking points in this order keeps the file order.
                index[i] = nodes.count();
                nodes.append(points[i]);
            }

        for (const RawElement& e : qAsConst(raw)) {
            if (e.type == lineType) {
                edges.append(MeshEdge(index[e.node[0]], index[e.node[1]], e.entity - 1));
                continue;
            }
            // A triangle gets -1 as its fourth node. Swapping nodes 1 and 3 of a quadrilateral
            // turns 0-1-2-3 into 0-3-2-1, the same outline walked the other way.
            MeshElement element(index[e.node[0]], index[e.node[1]], index[e.node[2]],
                                e.type == quadType ? index[e.node[3]] : -1, e.entity - 1);
            // The nodes run with the orientation of their surface, which follows its loop.
            if (twiceSignedArea(nodes, element) < 0.0)
                std::swap(element.node[1], element.node[element.isTriangle() ? 2 : 3]);
            elements.append(element);
        }
    } catch (const ReadError& e) {
        nodes.clear();
        edges.clear();
        elements.clear();
        m_error = Text::tr("line %1: %2").arg(e.line).arg(e.text);
        return false;
    }
    return true;
}
