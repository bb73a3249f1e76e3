// DXF exchange: drawings written here group by group are imported to the expected nodes and
// edges, the scene's edges round-trip through an export, and a damaged drawing or a failed
// export changes nothing.
#include "scene_fixture.h"
#include "util/dxf_filter.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

using Pairs = std::vector<std::pair<int, QString>>;

// The text of group code and value pairs, one per line each, as CAD programs write them.
QByteArray dxfText(const Pairs& pairs)
{
    // Codes are padded to three columns, so {20, "0"} becomes " 20", then "0". The damaged
    // drawings further down rely on this padding when they search for exact lines.
    QByteArray text;
    for (const auto& [code, value] : pairs)
        text += QByteArray::number(code).rightJustified(3, ' ') + "\n" + value.toUtf8() + "\n";
    return text;
}

// A drawing of the entities (and block definitions) given as pairs.
QByteArray drawing(const Pairs& entities, const Pairs& blocks = {})
{
    // Blocks come before the entities that insert them, and the section is left out when there are
    // none. No header or tables are written, so the import has to do without them.
    Pairs all;
    if (!blocks.empty()) {
        all.insert(all.end(), {{0, "SECTION"}, {2, "BLOCKS"}});
        all.insert(all.end(), blocks.begin(), blocks.end());
        all.push_back({0, "ENDSEC"});
    }
    all.insert(all.end(), {{0, "SECTION"}, {2, "ENTITIES"}});
    all.insert(all.end(), entities.begin(), entities.end());
    all.insert(all.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    return dxfText(all);
}

// QString::number() keeps six significant digits, which is exact for the short coordinates passed
// here; 1.0 / 3.0 would arrive as 0.333333.
Pairs line(double x1, double y1, double x2, double y2)
{
    return {{0, "LINE"},
            {8, "0"},
            {10, QString::number(x1)},
            {20, QString::number(y1)},
            {11, QString::number(x2)},
            {21, QString::number(y2)}};
}

// The angles are in degrees and run counter-clockwise. An extrusionZ of -1 describes the arc in
// the plane seen from behind, where x is mirrored.
Pairs arc(double cx, double cy, double r, double start, double end, double extrusionZ = 1.0)
{
    return {{0, "ARC"},
            {8, "0"},
            {10, QString::number(cx)},
            {20, QString::number(cy)},
            {40, QString::number(r)},
            {210, "0"},
            {220, "0"},
            {230, QString::number(extrusionZ)},
            {50, QString::number(start)},
            {51, QString::number(end)}};
}

// Rounding to 1e-9 hides the noise of trigonometry: a cosine of 6e-17 prints as 0. The comparison
// with 0.0 is also true for -0.0 and replaces it, since "-0" would not match the expected text.
QString pointText(const Point& p)
{
    const auto round = [](double v) {
        const double r = std::round(v * 1e9) / 1e9;
        return QString::number(r == 0.0 ? 0.0 : r, 'g', 10);
    };
    return QString("(%1, %2)").arg(round(p.x), round(p.y));
}

// Joins lists of pairs in file order, so that a drawing can be written as a sum of its entities.
Pairs operator+(Pairs a, const Pairs& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Adds to the scene fixture a folder for drawings, which QTemporaryDir removes with the test, and
// a text form of the edges that can be compared between scenes.
class DxfFilterTest : public SceneTest
{
protected:
    // Writes over an earlier file of the same name, so cases in a loop can share the default. The
    // file is flushed and closed when the local QFile goes out of scope, before the caller gets
    // the path.
    QString write(const QByteArray& text, const QString& name = "drawing.dxf")
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    // Every edge as "start -> end angle" with coordinates rounded to 1e-9, sorted.
    QStringList edges() const
    {
        QStringList lines;
        for (const SceneEdge* e : scene->edges->items())
            lines << QString("%1 -> %2 %3")
                         .arg(pointText(e->nodeStart()->point()), pointText(e->nodeEnd()->point()))
                         .arg(std::round(e->angle() * 1e6) / 1e6);
        // Sorted so that the comparison does not depend on the order in which the edges were
        // created.
        lines.sort();
        return lines;
    }

    QTemporaryDir folder;
};

// The expected edges must be listed in the order that edges() sorts them: "-" comes before the
// digits, so "(-1, 0)" stands before "(0, -1)".
struct ImportCase {
    const char* name;
    QByteArray text;
    int nodes;
    QStringList edges;
};

TEST_F(DxfFilterTest, EntitiesImportAsNodesAndEdges)
{
    const Pairs blockB1 =
        Pairs{{0, "BLOCK"}, {8, "0"}, {2, "B1"}, {70, "0"}, {10, "0"}, {20, "0"}} +
        line(1, 0, 2, 0) + Pairs{{0, "ENDBLK"}, {8, "0"}};
    // A block whose base point lies at (1, 1), holding a quarter arc about its base point.
    const Pairs blockB2 =
        Pairs{{0, "BLOCK"}, {8, "0"}, {2, "B2"}, {70, "0"}, {10, "1"}, {20, "1"}} +
        arc(1, 1, 1, 0, 90) + Pairs{{0, "ENDBLK"}, {8, "0"}};
    // The flag 1 in code 70 closes the outline, which adds a fourth edge from (0, 1) back to (0,
    // 0) that no vertex pair spells out.
    const Pairs closedLwPolyline = {{0, "LWPOLYLINE"}, {8, "0"},  {90, "4"}, {70, "1"},
                                    {10, "0"},         {20, "0"}, {10, "1"}, {20, "0"},
                                    {10, "1"},         {20, "1"}, {10, "0"}, {20, "1"}};
    // The first segment bulges by 1 (a half circle, counter-clockwise), the second by -1.
    const Pairs bulgedLwPolyline = {{0, "LWPOLYLINE"}, {8, "0"},   {90, "3"}, {70, "0"},
                                    {10, "0"},         {20, "0"},  {42, "1"}, {10, "2"},
                                    {20, "0"},         {42, "-1"}, {10, "4"}, {20, "0"}};
    // In this older form each vertex is an entity of its own, and SEQEND ends the list.
    const Pairs classicPolyline = {
        {0, "POLYLINE"}, {8, "0"},  {66, "1"},     {70, "0"}, {0, "VERTEX"}, {8, "0"},
        {10, "5"},       {20, "5"}, {0, "VERTEX"}, {8, "0"},  {10, "6"},     {20, "5"},
        {0, "VERTEX"},   {8, "0"},  {10, "6"},     {20, "6"}, {0, "SEQEND"}, {8, "0"}};
    // Degree 3 with 4 control points needs 4 + 3 + 1 = 8 knots. The end knots are repeated four
    // times, so the curve starts at (0, 0) and ends at (3, 0); the import is expected to keep just
    // the straight edge between them.
    const Pairs cubicSpline = {{0, "SPLINE"}, {8, "0"},  {71, "3"}, {72, "8"}, {73, "4"}, {74, "0"},
                               {40, "0"},     {40, "0"}, {40, "0"}, {40, "0"}, {40, "1"}, {40, "1"},
                               {40, "1"},     {40, "1"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "1"},
                               {10, "2"},     {20, "1"}, {10, "3"}, {20, "0"}};
    // A circle has no end points to serve as nodes, so it is expected as four quarter arcs between
    // four nodes.
    const Pairs circle = {{0, "CIRCLE"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}};
    // The block is rotated first and then moved: the point (1, 0) of B1, turned by 90 degrees, is
    // (0, 1) and lands at (10, 1) after the shift by (10, 0).
    const auto insert = [](const char* name, double x, double y, double angle) {
        return Pairs{{0, "INSERT"},
                     {8, "0"},
                     {2, name},
                     {10, QString::number(x)},
                     {20, QString::number(y)},
                     {50, QString::number(angle)}};
    };

    // The arc from 350 to 10 degrees spans 10 - 350 + 360 = 20 degrees and starts below the x
    // axis, hence the minus sign on its first sine.
    const double ten = 10.0 / 180.0 * M_PI;
    // Edges run counter-clockwise with a positive angle. A bulge b spans 4 * atan(b), so 1 gives
    // 180 degrees; the bulge of -1 runs clockwise and is stored with its ends swapped, from (4, 0)
    // to (2, 0). The mirrored arc has the ends (2, 0) and (1, 1), which become (-2, 0) and (-1,
    // 1), and it starts at the second because mirroring reverses its direction. For B2 the base
    // point (1, 1) lands on (5, 5), so the arc starts at (6, 5).
    const std::vector<ImportCase> cases = {
        {"two lines sharing an end point",
         drawing(line(0, 0, 1, 0) + line(1, 0, 1, 1)),
         3,
         {"(0, 0) -> (1, 0) 0", "(1, 0) -> (1, 1) 0"}},
        {"the same line twice and reversed",
         drawing(line(0, 0, 1, 0) + line(0, 0, 1, 0) + line(1, 0, 0, 0)),
         2,
         {"(0, 0) -> (1, 0) 0"}},
        {"an arc across zero degrees",
         drawing(arc(0, 0, 1, 350, 10)),
         2,
         {QString("%1 -> %2 20")
              .arg(pointText(Point(std::cos(ten), -std::sin(ten))),
                   pointText(Point(std::cos(ten), std::sin(ten))))}},
        {"an arc over 180 degrees is kept whole",
         drawing(arc(0, 0, 2, 0, 270)),
         2,
         {"(2, 0) -> (0, -2) 270"}},
        {"an arc whose ends coincide", drawing(arc(0, 0, 1, 90, 90)), 1, {"(0, 1) -> (0, 1) 360"}},
        {"an arc of the mirrored plane",
         drawing(arc(1, 0, 1, 0, 90, -1)),
         2,
         {"(-1, 1) -> (-2, 0) 90"}},
        {"a circle",
         drawing(circle),
         4,
         {"(-1, 0) -> (0, -1) 90", "(0, -1) -> (1, 0) 90", "(0, 1) -> (-1, 0) 90",
          "(1, 0) -> (0, 1) 90"}},
        {"a closed light-weight polyline",
         drawing(closedLwPolyline),
         4,
         {"(0, 0) -> (1, 0) 0", "(0, 1) -> (0, 0) 0", "(1, 0) -> (1, 1) 0", "(1, 1) -> (0, 1) 0"}},
        {"bulges", drawing(bulgedLwPolyline), 3, {"(0, 0) -> (2, 0) 180", "(4, 0) -> (2, 0) 180"}},
        {"a classic polyline",
         drawing(classicPolyline),
         3,
         {"(5, 5) -> (6, 5) 0", "(6, 5) -> (6, 6) 0"}},
        {"a cubic spline", drawing(cubicSpline), 2, {"(0, 0) -> (3, 0) 0"}},
        {"a block inserted rotated",
         drawing(insert("B1", 10, 0, 90), blockB1),
         2,
         {"(10, 1) -> (10, 2) 0"}},
        {"a block with a base point",
         drawing(insert("B2", 5, 5, 0), blockB2),
         2,
         {"(6, 5) -> (5, 6) 90"}},
        {"a block that is never inserted", drawing({}, blockB1), 0, {}},
    };

    for (const ImportCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing comes before the spy is created, so whatever clear() emits is not counted for
        // the import.
        scene->clear();
        QSignalSpy invalidated(scene, &Scene::invalidated);
        scene->readFromDxf(write(c.text));
        EXPECT_EQ(scene->nodes->count(), c.nodes);
        EXPECT_EQ(edges(), c.edges);
        // One signal for the whole import, not one for each entity. The drawing whose block is
        // never inserted adds nothing and still emits it.
        EXPECT_EQ(invalidated.count(), 1);
    }
}

TEST_F(DxfFilterTest, ImportAddsToTheSceneAndSharesNodes)
{
    // The first imported line starts at an existing node and the second repeats an existing edge,
    // so only the node (1, 1) and one edge are new.
    edge(Point(0, 0), Point(1, 0));
    scene->readFromDxf(write(drawing(line(1, 0, 1, 1) + line(0, 0, 1, 0))));
    EXPECT_EQ(scene->nodes->count(), 3);
    EXPECT_EQ(edges(), QStringList({"(0, 0) -> (1, 0) 0", "(1, 0) -> (1, 1) 0"}));
}

TEST_F(DxfFilterTest, ExportedArcsAndLinesImportAgain)
{
    edge(Point(1, 0), Point(0, 1), 90.0);
    edge(Point(0, 1), Point(-1, 0), 45.0);
    edge(Point(-1, 0), Point(1, 0), 0.0);
    edge(Point(2, 2), Point(3, 2), 270.0);
    // Neither 0.1 nor 1/3 has a finite binary form, so the written digits have to suffice for the
    // 1e-9 rounding in edges(). The angle of 179 degrees lies just below a half circle, and the
    // 270 before it well above.
    edge(Point(0.1, 1.0 / 3.0), Point(5, 5), 179.0);
    // Taken as text before clear(), which empties the scene that the import then fills again.
    const QStringList written = edges();

    const QString path = folder.filePath("exported.dxf");
    scene->writeToDxf(path);
    scene->clear();
    scene->readFromDxf(path);
    EXPECT_EQ(edges(), written);
}

// The pairs of a written file, read without the library that wrote them.
Pairs readPairs(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    Pairs result;
    // The condition i + 1 < count skips the empty piece that split() leaves after the last
    // newline. Trimming takes off the padding of the codes and a possible carriage return.
    for (int i = 0; i + 1 < lines.count(); i += 2)
        result.push_back({lines[i].trimmed().toInt(), QString(lines[i + 1].trimmed())});
    return result;
}

// For every occurrence of the marker pair, the values of the given codes up to the next entity
// (code 0) or the next marker of the same code, in file order.
QList<QStringList> valuesAfter(const Pairs& all, int code, const QString& marker,
                               const std::vector<int>& codes)
{
    QList<QStringList> result;
    bool inside = false;
    for (const auto& [c, v] : all) {
        // The marker is tested before the end conditions, so two entities of the same kind in a
        // row each start a list of their own.
        if (c == code && v == marker) {
            inside = true;
            // The list is appended before any value is seen. An entity without the wanted codes
            // thus still counts, and an empty result means that the marker never occurs.
            result.append(QStringList());
        } else if (inside && (c == 0 || c == code)) {
            inside = false;
        } else if (inside && std::find(codes.begin(), codes.end(), c) != codes.end()) {
            result.last() << v;
        }
    }
    return result;
}

void expectNumbers(const QStringList& values, const std::vector<double>& expected)
{
    // ASSERT needs a function returning void and leaves only this helper. It has to come first,
    // since at() below requires a valid index.
    ASSERT_EQ(values.count(), static_cast<int>(expected.size())) << values.join(" ").toStdString();
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(values.at(static_cast<int>(i)).toDouble(), expected[i], 1e-12) << i;
}

TEST_F(DxfFilterTest, ExportWritesLinesArcsAndExtents)
{
    const QString path = folder.filePath("exported.dxf");
    const char* locale = "C.UTF-8";
    // The name differs from "C" while numbers look the same, so the check at the end can tell
    // whether the export put the caller's locale back.
    setlocale(LC_NUMERIC, locale);

    // An empty scene: no entities, the empty scene's box as the extents, the version of 2000.
    scene->writeToDxf(path);
    Pairs all = readPairs(path);
    EXPECT_EQ(valuesAfter(all, 9, "$ACADVER", {1}), QList<QStringList>({{"AC1015"}}));
    // A missing marker makes value(0) return an empty list, which expectNumbers() reports as a
    // wrong count instead of reading out of range.
    expectNumbers(valuesAfter(all, 9, "$EXTMIN", {10, 20}).value(0), {-0.5, -0.5});
    expectNumbers(valuesAfter(all, 9, "$EXTMAX", {10, 20}).value(0), {0.5, 0.5});
    EXPECT_TRUE(valuesAfter(all, 0, "LINE", {10}).isEmpty());
    EXPECT_TRUE(valuesAfter(all, 0, "ARC", {10}).isEmpty());

    edge(Point(1, 0), Point(0, 1), 90.0);
    edge(Point(0, 0), Point(2, 0), 0.0);
    scene->writeToDxf(path);
    all = readPairs(path);
    // Values come back in the order of the file, not in that of the codes given here, so the
    // expected numbers also fix the order in which the export writes them.
    const QList<QStringList> arcs = valuesAfter(all, 0, "ARC", {10, 20, 40, 50, 51});
    ASSERT_EQ(arcs.count(), 1);
    // The edge from (1, 0) to (0, 1) over 90 degrees has its centre at the origin and radius 1,
    // and runs from 0 to 90 degrees.
    expectNumbers(arcs[0], {0.0, 0.0, 1.0, 0.0, 90.0});
    const QList<QStringList> lines = valuesAfter(all, 0, "LINE", {10, 20, 11, 21});
    ASSERT_EQ(lines.count(), 1);
    expectNumbers(lines[0], {0.0, 0.0, 2.0, 0.0});
    EXPECT_EQ(valuesAfter(all, 0, "LINE", {8}), QList<QStringList>({{"ZARVO2D"}}));
    // The layer the entities use is declared beside the default layer.
    EXPECT_EQ(valuesAfter(all, 0, "LAYER", {2}), QList<QStringList>({{"0"}, {"ZARVO2D"}}));
    // Passing nullptr only asks for the current locale.
    EXPECT_STREQ(setlocale(LC_NUMERIC, nullptr), locale);
    // The locale belongs to the whole process, so it is set back for the tests that follow.
    setlocale(LC_NUMERIC, "C");
}

TEST_F(DxfFilterTest, DamagedDrawingLeavesTheSceneUnchanged)
{
    // Gives the scene something to lose, so that an import which clears or extends it before
    // failing shows up in the snapshot.
    edge(Point(0, 0), Point(1, 0));
    const QStringList before = snapshot();
    // Complete and importable by itself; the cases below cut it or alter its codes, so the damage
    // alone causes the refusal.
    const QByteArray sound = drawing(line(5, 5, 6, 6) + arc(0, 0, 1, 0, 90));

    std::vector<std::pair<const char*, QByteArray>> damaged = {
        {"cut short", sound.left(sound.size() * 2 / 3)},
        {"a number that does not parse",
         drawing(line(5, 5, 6, 6) + Pairs{{0, "LINE"}, {8, "0"}, {10, "abc"}, {20, "0"}})},
        {"a group code that does not parse", QByteArray(sound).replace(" 20\n", "x20\n")},
        {"no drawing at all", "hello\nworld\n"},
        {"an empty file", ""},
        {"an arc of a tilted plane", drawing(line(5, 5, 6, 6) + Pairs{{0, "ARC"},
                                                                      {8, "0"},
                                                                      {10, "0"},
                                                                      {20, "0"},
                                                                      {40, "1"},
                                                                      {210, "1"},
                                                                      {220, "0"},
                                                                      {230, "0"},
                                                                      {50, "0"},
                                                                      {51, "90"}})},
    };
    // Holds two vertices whatever count it announces. The count is text so that it can exceed an
    // int: 4294967298 is 2^32 + 2, which would turn into a matching 2 if it were cut to 32 bits.
    const auto lwpolyline = [](const QString& count) {
        return Pairs{{0, "LWPOLYLINE"}, {8, "0"},  {90, count}, {70, "0"},
                     {10, "0"},         {20, "0"}, {10, "1"},   {20, "0"}};
    };
    // Holds four knots and two control points, which fits degree 1 as 2 + 1 + 1 = 4. With "4" and
    // "3", or a negative knot count, only the announced numbers are off.
    const auto spline = [](const QString& knots, const QString& controlPoints) {
        return Pairs{
            {0, "SPLINE"}, {8, "0"},  {70, "8"}, {71, "1"}, {72, knots}, {73, controlPoints},
            {40, "0"},     {40, "0"}, {40, "1"}, {40, "1"}, {10, "0"},   {20, "0"},
            {30, "0"},     {10, "1"}, {20, "1"}, {30, "0"}};
    };
    // Counts the parser would allocate by, numbers that are no coordinates.
    const std::vector<std::pair<const char*, QByteArray>> hostile = {
        {"a spline's knot count of -2^31", drawing(spline("-2147483648", "2"))},
        {"a second polyline with 2^31 - 1 vertices",
         drawing(lwpolyline("2") + lwpolyline("2147483647"))},
        {"a polyline announcing more vertices than it holds", drawing(lwpolyline("3"))},
        {"a spline announcing more control points than it holds", drawing(spline("4", "3"))},
        {"a count beyond 32 bits", drawing(lwpolyline("4294967298"))},
        {"a NaN coordinate",
         drawing(line(5, 5, 6, 6) + line(0, 0, 1, 0)).replace("\n1\n", "\nnan\n")},
        {"an infinite coordinate", drawing(line(0, 0, 1, 0)).replace("\n1\n", "\ninf\n")},
        {"a coordinate beyond the doubles",
         drawing(line(0, 0, 1, 0)).replace("\n1\n", "\n1e400\n")},
    };
    // The replaced "\n1\n" matches whole value lines only, because the codes are padded. In
    // line(0, 0, 1, 0) that is the x of the end point.
    damaged.insert(damaged.end(), hostile.begin(), hostile.end());
    // The import takes what it can hold, and refuses the rest before expanding anything.
    const Pairs oneLineBlock = {{0, "BLOCK"}, {8, "0"},  {2, "B"},  {70, "0"},
                                {10, "0"},    {20, "0"}, {30, "0"}, {3, "B"}};
    // Codes 70 and 71 hold the columns and rows of an array, 44 and 45 their spacing; columns
    // times rows copies of the block are asked for.
    const auto insert = [](const QString& name, qint64 columns, qint64 rows) {
        return Pairs{{0, "INSERT"},
                     {8, "0"},
                     {2, name},
                     {10, "0"},
                     {20, "0"},
                     {30, "0"},
                     {70, QString::number(columns)},
                     {71, QString::number(rows)},
                     {44, "1"},
                     {45, "1"}};
    };
    const Pairs endBlock = {{0, "ENDBLK"}, {8, "0"}};
    // The division rounds down, so 1000 columns times one extra row exceed maxSegments by between
    // 1 and 1000 copies of a single line.
    damaged.push_back({"an array of one more copy than the segment limit",
                       drawing(insert("B", 1000, DxfFilter::maxSegments / 1000 + 1),
                               oneLineBlock + line(0, 0, 1, 0) + endBlock)});
    // Each level would triple the insertions, 59049 of them after ten levels, and the nesting has
    // no end of its own.
    damaged.push_back(
        {"a block inserting itself three times",
         drawing(insert("B", 1, 1), oneLineBlock + line(0, 0, 1, 0) + insert("B", 1, 1) +
                                        insert("B", 1, 1) + insert("B", 1, 1) + endBlock)});
    for (const auto& [name, text] : damaged) {
        SCOPED_TRACE(name);
        QSignalSpy invalidated(scene, &Scene::invalidated);
        const QString path = write(text);
        // Written out instead of EXPECT_THROW because the message has to be inspected as well: it
        // must begin with the path of the file.
        try {
            scene->readFromDxf(path);
            ADD_FAILURE() << "no error";
        } catch (const ZarvoException& e) {
            EXPECT_TRUE(e.toString().startsWith(QString("File '%1' ").arg(path)))
                << e.toString().toStdString();
        }
        // Several drawings begin with a sound line from (5, 5) to (6, 6), so entities added before
        // the error was met would be visible here.
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(invalidated.count(), 0);
    }

    EXPECT_THROW(scene->readFromDxf(folder.filePath("missing.dxf")), ZarvoException);
    EXPECT_EQ(snapshot(), before);
}

// The numbers of the file are finite, but what the import computes from them was not checked: an
// arc of radius 1e300 has a chord whose length overflows, so its centre and radius were NaN, and
// an insertion at x = 1.797e308 rotated by 10 degrees moves its block's nodes past the largest
// number. Each is refused naming the file; a large but computable drawing still imports.
TEST_F(DxfFilterTest, ComputedCoordinatesThatAreNotFiniteAreRefused)
{
    edge(Point(0, 0), Point(1, 0));
    const QStringList before = snapshot();
    const Pairs block = {{0, "BLOCK"}, {8, "0"},  {2, "B"},  {70, "0"},
                         {10, "0"},    {20, "0"}, {30, "0"}, {3, "B"}};
    const Pairs endBlock = {{0, "ENDBLK"}, {8, "0"}};
    // The position is passed as text and reaches the file digit for digit.
    const auto insert = [](const QString& x, const QString& angle) {
        return Pairs{{0, "INSERT"}, {8, "0"}, {2, "B"}, {10, x}, {20, "0"}, {30, "0"}, {50, angle}};
    };
    // Squaring 1e300 on the way to a length exceeds the range of double. In the third case the
    // block's right end, turned by 10 degrees, lies about 8.1e306 to the right of the insertion
    // point, and 1.797e308 plus that is beyond the largest double, 1.7977e308.
    const std::vector<std::pair<const char*, QByteArray>> refused = {
        {"an arc of radius 1e300", drawing(line(5, 5, 6, 6) + arc(0, 0, 1e300, 0, 90))},
        {"a circle of radius 1e300",
         drawing(Pairs{{0, "CIRCLE"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1e300"}})},
        {"an insertion at 1.797e308 rotated by 10 deg.",
         drawing(insert("1.797e308", "10"), block + line(-1e307, 1e307, 1e307, 1e307) + endBlock)},
    };
    for (const auto& [name, text] : refused) {
        SCOPED_TRACE(name);
        const QString path = write(text);
        try {
            scene->readFromDxf(path);
            ADD_FAILURE() << "no error";
        } catch (const ZarvoException& e) {
            // Both ends of the message are compared, while the coordinates in between are left
            // open.
            EXPECT_TRUE(
                e.toString().startsWith(QString("File '%1' holds a segment from ").arg(path)))
                << e.toString().toStdString();
            EXPECT_TRUE(e.toString().endsWith("whose nodes, arc centre or radius are no finite "
                                              "numbers."))
                << e.toString().toStdString();
        }
        EXPECT_EQ(snapshot(), before);
        // The edge that was there before must also keep finite geometry.
        for (const SceneEdge* e : scene->edges->items())
            EXPECT_TRUE(std::isfinite(e->radius()) && std::isfinite(e->center().x));
    }

    scene->clear();
    // The square of 1e150 is 1e300, which still leaves room for the sum of two squares, so this
    // arc can be computed.
    scene->readFromDxf(write(drawing(arc(0, 0, 1e150, 0, 90) + insert("1e6", "10"),
                                     block + line(0, 0, 1, 0) + endBlock)));
    // One edge is the arc, the other the line of the inserted block.
    ASSERT_EQ(scene->edges->count(), 2);
    for (const SceneEdge* e : scene->edges->items())
        EXPECT_TRUE(std::isfinite(e->radius()) && std::isfinite(e->center().x) &&
                    std::isfinite(e->center().y));
}

TEST_F(DxfFilterTest, HugeArrayOfAMissingBlockAddsNothing)
{
    // The array asks for 100000 * 100000 = 10^10 copies, far too many to step through one by one.
    // As the block does not exist there is nothing to copy, and the drawing is accepted with its
    // remaining line.
    const Pairs missing = {{0, "INSERT"}, {8, "0"},       {2, "MISSING"}, {10, "0"}, {20, "0"},
                           {30, "0"},     {70, "100000"}, {71, "100000"}, {44, "1"}, {45, "1"}};
    scene->readFromDxf(write(drawing(missing + line(0, 0, 1, 0))));
    EXPECT_EQ(edges(), QStringList({"(0, 0) -> (1, 0) 0"}));
}

TEST_F(DxfFilterTest, FailedExportKeepsTheOldFile)
{
    edge(Point(0, 0), Point(1, 0));
    const QString path = write("old content");
    // The target folder does not exist, so this export fails before the old file comes into play.
    EXPECT_THROW(scene->writeToDxf(folder.filePath("no-such-folder/out.dxf")), ZarvoException);
    if (geteuid() == 0)
        GTEST_SKIP() << "a read-only folder does not stop the superuser";
    // The folder loses its write permission but the old file keeps its own. Opening that file
    // directly would still work, so the expected error depends on the export creating a new file
    // in the folder.
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_THROW(scene->writeToDxf(path), ZarvoException);
    // Restored before the assertion below can leave the test, because QTemporaryDir needs write
    // permission to delete the folder's contents.
    QFile::setPermissions(folder.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "old content");
}

} // namespace
