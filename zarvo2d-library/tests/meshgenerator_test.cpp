/*
 * Builds small scenes, meshes them with the in-process triangulator, the external triangle program
 * and gmsh, and judges the result by area, angles, element counts and markers. The order in which
 * nodes, edges and labels are added matters, because edge and label indices come back as markers
 * in the mesh. The run helpers copy the generator's meshes into the fixture, stats() condenses one
 * mesh into numbers, and a connection to the log gathers the error messages. Shell scripts take
 * the place of the meshers to provoke failures. The tests at the end give hand-written mesh files
 * directly to the gmsh reader.
 */
#include "meshgenerator/gmshmeshreader.h"
#include "meshgenerator/meshgenerator_gmsh.h"
#include "meshgenerator/meshgenerator_triangle.h"
#include "scene_fixture.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "scenemarker.h"
#include "scenenode.h"
#include "util/log.h"
#include "util/util.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <cmath>
#include <mesh/mesh.h>
#include <mesh/mesh_reader_v2d_xml.h>

using Vosmek::Vosmek2D::Element;
using Vosmek::Vosmek2D::Mesh;
using Vosmek::Vosmek2D::MeshSharedPtr;

namespace
{

// Filled by stats() in one pass over a mesh. The start values suit the running minimum and maxima,
// so a mesh without elements shows area 0 and angle 180.
struct MeshStats {
    int elements = 0;
    double area = 0.0;
    double maxArea = 0.0;
    double minAngle = 180.0;
    // Each marker once, sorted as text, so "10" would come before "2".
    QStringList boundaryMarkers;
    QStringList elementMarkers;
    // Inner edges that carry a marker although they do not bound the mesh; the tests that check it
    // expect none.
    int markedInnerEdges = 0;
    int triangles = 0;
    int quads = 0;
    /// The area that the boundary edges enclose: equal to the elements' area when they cover the
    /// domain without gaps or overlaps.
    double boundaryArea = 0.0;
    /// The largest distance of a boundary vertex from the circle of radius 1 about the origin.
    double offUnitCircle = 0.0;
};

// The angle in degrees at corner k, from the dot product of the vectors to the previous and the
// next corner. With the corner at (0, 0) and neighbours at (1, 0) and (0, 1) the product is 0,
// which gives 90. Neighbouring corners must not coincide, or the lengths divided by are zero.
double cornerAngle(const Element* e, int k)
{
    const int n = static_cast<int>(e->nvert);
    // Adding n before taking the remainder keeps the index from going negative: for k = 0 in a
    // triangle it is 2.
    const auto* a = e->vn[(k + n - 1) % n];
    const auto* b = e->vn[k];
    const auto* c = e->vn[(k + 1) % n];
    const double ux = a->x - b->x, uy = a->y - b->y, vx = c->x - b->x, vy = c->y - b->y;
    return std::acos((ux * vx + uy * vy) / std::hypot(ux, uy) / std::hypot(vx, vy)) * 180.0 / M_PI;
}

// Counts only used and active elements, so placeholders in a field's mesh add nothing. A failed
// orientation check in here is reported in the test that called it.
MeshStats stats(const MeshSharedPtr& mesh)
{
    MeshStats s;
    for (int id = 0; id < mesh->get_max_element_id(); ++id) {
        Element* e = mesh->get_element_fast(id);
        if (e == nullptr || !e->used || !e->active)
            continue;
        ++s.elements;
        // Picks the counter by reference and raises it; whatever is not a triangle counts as a
        // quadrilateral.
        ++(e->nvert == 3 ? s.triangles : s.quads);
        // The element holds an internal number; the mesh's conversion table gives back the text
        // the generator assigned, here a label index.
        const QString elementMarker = QString::fromStdString(
            mesh->get_element_markers_conversion().get_user_marker(e->marker).marker);
        if (!s.elementMarkers.contains(elementMarker))
            s.elementMarkers << elementMarker;
        // Twice the signed area by the shoelace formula. For (0, 0), (1, 0), (0, 1) the terms are
        // 0, 1 and 0, so the area is 0.5; a clockwise element would come out negative.
        double twice = 0.0;
        for (unsigned k = 0; k < e->nvert; ++k) {
            const auto* a = e->vn[k];
            const auto* b = e->vn[(k + 1) % e->nvert];
            twice += a->x * b->y - a->y * b->x;
            s.minAngle = std::min(s.minAngle, cornerAngle(e, static_cast<int>(k)));
            if (e->en[k]->bnd) {
                // Each edge is walked in its element's direction, with the domain on its left.
                // Around the outer outline the terms add up to the enclosed area, and around a
                // hole they run the other way and subtract it.
                s.boundaryArea += (a->x * b->y - a->y * b->x) / 2.0;
                // Looking at the start point is enough: a boundary closes on itself, so each of
                // its vertices starts some boundary edge. The value means something only for a
                // domain bounded by the unit circle.
                s.offUnitCircle = std::max(s.offUnitCircle, std::abs(std::hypot(a->x, a->y) - 1.0));
                const QString marker =
                    QString::fromStdString(mesh->get_boundary_markers_conversion()
                                               .get_user_marker(e->en[k]->marker)
                                               .marker);
                if (!s.boundaryMarkers.contains(marker))
                    s.boundaryMarkers << marker;
            } else if (e->en[k]->marker != 0) {
                ++s.markedInnerEdges;
            }
        }
        EXPECT_GT(twice, 0.0) << "element " << id << " is not counter-clockwise";
        s.area += twice / 2.0;
        s.maxArea = std::max(s.maxArea, twice / 2.0);
    }
    // Sorted so that the expected lists do not depend on the order in which a mesher numbers its
    // elements.
    s.boundaryMarkers.sort();
    s.elementMarkers.sort();
    return s;
}

class MeshGeneratorTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // Connected after the base set-up, so messages logged during that are not counted as
        // mesher errors.
        connection =
            QObject::connect(Zarvo2D::log(), &Log::errorMsg,
                             [this](const QString&, const QString& message) { errors << message; });
    }
    void TearDown() override
    {
        // The lambda writes into this fixture, so the link must be cut before the fixture goes
        // away.
        QObject::disconnect(connection);
        // Program paths and the mesh type outlive the fixture; left as they were, a later test
        // would start a script from a deleted folder or the wrong mesher.
        MeshGenerator::setProgramPath("gmsh", QString());
        MeshGenerator::setProgramPath("triangle", QString());
        Zarvo2D::problem()->config()->setMeshType(MeshType_Triangle);
        SceneTest::TearDown();
        for (FieldInfo* field : Zarvo2D::problem()->fieldInfos()) {
            // Taken out of the problem before it is deleted, so the problem never lists a dead
            // field.
            Zarvo2D::problem()->removeField(field);
            delete field;
        }
    }

    // The scene keeps the material; the returned pointer is there to be added to a label. A label
    // without a material marks a hole.
    SceneMaterial* material(FieldInfo* field, const QString& name)
    {
        auto* m = new SceneMaterial(field, name);
        scene->addMaterial(m);
        return m;
    }
    SceneBoundary* boundary(FieldInfo* field, const QString& name)
    {
        // The same boundary type is used for every field, since the tests look only at which edges
        // carry a condition, not at its kind.
        auto* b = new SceneBoundary(field, name, "poisson_potential");
        scene->addBoundary(b);
        return b;
    }

    /// A closed polygon of straight edges through the points, in order; nodes are added first,
    /// in the order of the points.
    void polygon(const QList<Point>& points, SceneBoundary* wall = nullptr)
    {
        QList<SceneNode*> nodes;
        for (const Point& p : points)
            nodes << node(p.x, p.y);
        // The remainder closes the outline: four points give the edges 0-1, 1-2, 2-3 and 3-0. A
        // square added first therefore has the edge indices 0 to 3, which the tests expect as
        // boundary markers.
        for (int i = 0; i < nodes.count(); ++i) {
            SceneEdge* e = edge(nodes[i], nodes[(i + 1) % nodes.count()]);
            if (wall != nullptr)
                e->addMarker(wall);
        }
    }

    // Uses the mesh type that is set in the problem's configuration, so callers wanting
    // quadrilaterals set it first. The meshes are taken over even after a failure, so those of an
    // earlier run cannot be mistaken for the result.
    bool runTriangle()
    {
        MeshGeneratorTriangle generator;
        const bool ok = generator.mesh();
        meshes = generator.meshes();
        return ok;
    }

    /// Runs the generator of the mesh type.
    bool run(MeshType type)
    {
        Zarvo2D::problem()->config()->setMeshType(type);
        // These comparisons depend on the order of the enumeration. The gmsh range is tested first
        // because the test for the external triangle program has no upper limit; what is left runs
        // in the process.
        if (type >= MeshType_GMSH_Triangle && type <= MeshType_GMSH_QuadDelaunay_Experimental)
            return runGmsh(type);
        if (type >= MeshType_TriangleExternal) {
            MeshGeneratorTriangleExternal generator;
            const bool ok = generator.mesh();
            meshes = generator.meshes();
            return ok;
        }
        return runTriangle();
    }

    // Sets the type itself, so it can be called directly as well as through run().
    bool runGmsh(MeshType type)
    {
        Zarvo2D::problem()->config()->setMeshType(type);
        MeshGeneratorGMSH generator;
        const bool ok = generator.mesh();
        meshes = generator.meshes();
        return ok;
    }

    /// An executable shell script standing in for a mesher; it gets the mesher's arguments.
    QString fakeProgram(const QString& body)
    {
        // There is one fixed path, so a second call overwrites the script of the first, and both
        // mesher paths then run the newest text.
        const QString path = programDir.path() + "/fake";
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(("#!/bin/sh\n" + body + "\n").toUtf8());
        // Closing writes the buffered script out before anything can start it; the permission to
        // execute is needed because the path is started as a program.
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // Covers the files exchanged with gmsh: the geometry, the mesh and the two captured outputs.
    // The .poly file of the triangle program is checked separately where it matters.
    static bool exchangeFilesGone()
    {
        for (const char* extension : {".geo", ".msh", ".gmsh.out", ".gmsh.err"})
            if (QFile::exists(tempProblemFileName() + extension))
                return false;
        return true;
    }

    QTemporaryDir programDir;
    QMetaObject::Connection connection;
    // Grows over the whole test, so tests that run several meshers or cases clear it before each
    // run.
    QStringList errors;
    // The shared pointers keep the meshes alive after the generator, a local of the run helpers,
    // is gone.
    std::vector<MeshSharedPtr> meshes;
};

TEST_F(MeshGeneratorTest, UnitSquareHonoursAreaLimitAngleAndMarkers)
{
    FieldInfo* poisson = addField("poisson");
    polygon({Point(0, 0), Point(1, 0), Point(1, 1), Point(0, 1)}, boundary(poisson, "wall"));
    label(0.5, 0.5, 0.01)->addMarker(material(poisson, "air"));

    ASSERT_TRUE(runTriangle()) << errors.join("\n").toStdString();
    ASSERT_EQ(meshes.size(), 1u);
    const MeshStats s = stats(meshes[0]);
    // Follows from the area bound: elements of at most 0.01 need at least 100 to cover an area of
    // 1.
    EXPECT_GE(s.elements, 100);
    EXPECT_LE(s.maxArea, 0.01);
    // The outline is straight, so the elements cover the square exactly and the tolerance is there
    // for rounding only.
    EXPECT_NEAR(s.area, 1.0, 1e-12);
    EXPECT_GE(s.minAngle, 20.7);
    EXPECT_EQ(s.boundaryMarkers, (QStringList{"0", "1", "2", "3"}));
    EXPECT_EQ(s.markedInnerEdges, 0);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(MeshGeneratorTest, DiscOfStraightArcPiecesHasThePolygonsAreaWithoutItsHole)
{
    FieldInfo* poisson = addField("poisson");
    SceneBoundary* wall = boundary(poisson, "wall");
    const QList<Point> rim = {Point(1, 0), Point(0, 1), Point(-1, 0), Point(0, -1)};
    // Four quarter circles of five straight pieces each, so the rim becomes a polygon with 20
    // corners on the unit circle.
    for (int i = 0; i < 4; ++i) {
        auto* arc = scene->addEdge(new SceneEdge(node(rim[i].x, rim[i].y),
                                                 node(rim[(i + 1) % 4].x, rim[(i + 1) % 4].y),
                                                 Value(90.0), 5, false));
        arc->addMarker(wall);
    }
    polygon({Point(-0.1, -0.1), Point(0.1, -0.1), Point(0.1, 0.1), Point(-0.1, 0.1)}, wall);
    label(0.5, 0.0, 0.02)->addMarker(material(poisson, "air"));
    label(0.0, 0.0); // no material: a hole

    ASSERT_TRUE(runTriangle()) << errors.join("\n").toStdString();
    const MeshStats s = stats(meshes[0]);
    // The area of a regular polygon with n corners on the unit circle is n / 2 * sin(2 pi / n).
    // For n = 20 that is 10 * sin(18 degrees), about 3.0902, and the 0.2 by 0.2 hole leaves about
    // 3.0502.
    const double polygonArea = 0.5 * 20 * std::sin(2.0 * M_PI / 20);
    EXPECT_NEAR(s.area, polygonArea - 0.04, 1e-12);
    EXPECT_LE(s.maxArea, 0.02);
}

TEST_F(MeshGeneratorTest, QuadrilateralTypesPassTheElementCheck)
{
    FieldInfo* poisson = addField("poisson");
    polygon({Point(0, 0), Point(1, 0), Point(1, 1), Point(0, 1)}, boundary(poisson, "wall"));
    label(0.5, 0.5, 0.02)->addMarker(material(poisson, "air"));

    // All three types start from triangles and split or join them, so besides the mesh's own
    // consistency check the area has to stay 1.
    for (MeshType type : {MeshType_Triangle_QuadFineDivision, MeshType_Triangle_QuadRoughDivision,
                          MeshType_Triangle_QuadJoin}) {
        SCOPED_TRACE(static_cast<int>(type));
        Zarvo2D::problem()->config()->setMeshType(type);
        ASSERT_TRUE(runTriangle()) << errors.join("\n").toStdString();
        EXPECT_NO_THROW(meshes[0]->initial_single_check());
        EXPECT_NEAR(stats(meshes[0]).area, 1.0, 1e-12);
    }
    Zarvo2D::problem()->config()->setMeshType(MeshType_Triangle);
}

TEST_F(MeshGeneratorTest, EachFieldGetsItsDomainWithLabelAndEdgeIndicesAsMarkers)
{
    FieldInfo* poisson = addField("poisson");
    FieldInfo* second = addField("second");
    SceneBoundary* wall = boundary(poisson, "wall");
    SceneBoundary* secondWall = boundary(second, "wall");

    // Two unit squares side by side; edge 2 is an arc bulging out of the right one, edge 5 the
    // common side.
    QList<SceneNode*> n;
    // These six points make nodes 0 to 5, counter-clockwise from the lower left corner; nodes 1
    // and 4 are the ends of the common side.
    for (const Point& p :
         {Point(0, 0), Point(1, 0), Point(2, 0), Point(2, 1), Point(1, 1), Point(0, 1)})
        n << node(p.x, p.y);
    QList<SceneEdge*> e;
    e << edge(n[0], n[1]) << edge(n[1], n[2]) << edge(n[2], n[3], 90.0) << edge(n[3], n[4])
      << edge(n[4], n[5]) << edge(n[4], n[1]) << edge(n[5], n[0]);
    // The first field has its condition on all seven edges, the common side included, which lies
    // inside its domain.
    for (SceneEdge* one : e)
        one->addMarker(wall);
    // Leaves out edges 2 and 5, so the second field lacks a condition on exactly two edges of its
    // domain. Edges 0, 4 and 6 do not touch that domain at all.
    for (int i : {0, 1, 3, 4, 6})
        e[i]->addMarker(secondWall);
    // The left label gets index 0 and the right one index 1. Only the right one later has a
    // material of the second field, so that field's domain is the right square with its arc.
    SceneLabel* left = label(0.5, 0.5, 0.05);
    SceneLabel* right = label(1.5, 0.5, 0.05);
    left->addMarker(material(poisson, "left"));
    SceneMaterial* shared = material(poisson, "right");
    right->addMarker(shared);
    right->addMarker(material(second, "right"));

    // Every mesher: the one in the process, the triangle program and gmsh.
    for (MeshType type : {MeshType_Triangle, MeshType_TriangleExternal, MeshType_GMSH_Triangle}) {
        SCOPED_TRACE(static_cast<int>(type));
        errors.clear();
        ASSERT_TRUE(run(type)) << errors.join("\n").toStdString();
        ASSERT_EQ(meshes.size(), 2u);
        const MeshSharedPtr& whole = meshes[0];
        const MeshSharedPtr& part = meshes[1];

        // The whole domain: consecutive ids, both labels.
        const int total = whole->get_num_active_elements();
        // Equal counts mean that the whole mesh has no placeholders, so the loop below may take
        // ids 0 to total - 1 without gaps.
        EXPECT_EQ(whole->get_num_base_elements(), total);
        int leftCount = 0;
        QSet<QString> elementMarkers;
        for (int id = 0; id < total; ++id) {
            Element* el = whole->get_element_fast(id);
            ASSERT_TRUE(el->used);
            const QString marker = QString::fromStdString(
                whole->get_element_markers_conversion().get_user_marker(el->marker).marker);
            elementMarkers << marker;
            // The comparison adds 1 or 0, which counts the elements of the left label. The second
            // mesh must have just as many placeholders.
            leftCount += marker == "0";
        }
        EXPECT_EQ(elementMarkers, (QSet<QString>{"0", "1"}));

        // The right label only: every list position is a slot, the left ones placeholders.
        EXPECT_EQ(part->get_num_base_elements(), total);
        // Both meshes keep the same numbering, so an element has the same id in each; the elements
        // of the other label are there but not active.
        EXPECT_EQ(part->get_num_active_elements(), total - leftCount);
        int placeholders = 0;
        for (int id = 0; id < part->get_max_element_id(); ++id)
            placeholders += !part->get_element_fast(id)->used;
        EXPECT_EQ(placeholders, leftCount);
        // The common side, edge 5, is an inner edge of the whole mesh but an outer one here, while
        // edges 0, 4 and 6 belong to the left square only.
        EXPECT_EQ(stats(part).boundaryMarkers, (QStringList{"1", "2", "3", "5"}));
        // The square plus the circle segment over its right side. A quarter circle over a chord of
        // length 1 has a squared radius of 0.5, so the segment is (pi / 4 - 0.5) / 2, about
        // 0.1427. The wide tolerance allows for the straight pieces in place of the arc.
        EXPECT_NEAR(stats(part).area, 1.0 + (M_PI / 4 - 0.5) / 2 * 1.0, 0.05);

        // Edges 2 and 5 bound the second field's domain without a condition of it; the first field
        // spans the whole mesh and takes it as it is.
        ASSERT_EQ(errors.count(), 1) << errors.join("\n").toStdString();
        // Each index once, in the order the mesh edges were met.
        const QString prefix =
            "Boundary condition for Poisson equation is not assigned on following edges: ";
        ASSERT_TRUE(errors[0].startsWith(prefix)) << errors[0].toStdString();
        // Sorted before comparing, because each mesher meets the edges in its own order.
        QStringList indices = errors[0].mid(prefix.length()).split(", ");
        indices.sort();
        EXPECT_EQ(indices, (QStringList{"2", "5"})) << errors[0].toStdString();

        // The cache file holds both meshes as subdomains.
        std::vector<MeshSharedPtr> read = {std::make_shared<Mesh>(), std::make_shared<Mesh>()};
        // The reader fills meshes that already exist, so one empty mesh per field is passed, in
        // the order in which the generator returned them.
        Vosmek::Vosmek2D::MeshReaderV2DXML reader;
        reader.load(compatibleFilename(cacheProblemDir() + "/initial.msh").toStdString().c_str(),
                    read);
        EXPECT_EQ(read[0]->get_num_active_elements(), total);
        EXPECT_EQ(read[1]->get_num_active_elements(), total - leftCount);
    }
}

TEST_F(MeshGeneratorTest, TooSmallGeometryFailsWithItsReason)
{
    addField("poisson");
    // One edge brings two nodes, so both the node and the edge count are too small. Only the node
    // message is expected, which shows that the build stops at the first failed check.
    edge(Point(0, 0), Point(1, 0));
    TrianglePlanarGraph graph;
    EXPECT_FALSE(graph.build("test"));
    EXPECT_EQ(errors, QStringList{"Invalid number of nodes (2 < 3)"});

    errors.clear();
    // The second edge lifts the node count to the minimum, so the same build now reaches the edge
    // check and fails there.
    edge(Point(1, 0), Point(0, 1));
    EXPECT_FALSE(TrianglePlanarGraph().build("test"));
    EXPECT_EQ(errors, QStringList{"Invalid number of edges (2 < 3)"});
}

TEST_F(MeshGeneratorTest, AreaWithoutLabelFails)
{
    FieldInfo* poisson = addField("poisson");
    polygon({Point(0, 0), Point(1, 0), Point(1, 1), Point(0, 1)});
    polygon({Point(2, 0), Point(3, 0), Point(3, 1), Point(2, 1)});
    // The label lies in the first square; the second one, from x = 2 to 3, is closed but has no
    // label.
    label(0.5, 0.5)->addMarker(material(poisson, "air"));
    // The scene's checks may refuse the geometry before the mesher sees it.
    try {
        EXPECT_FALSE(runTriangle());
        EXPECT_TRUE(errors.contains("Some areas do not have a marker"))
            << errors.join("\n").toStdString();
    } catch (const ZarvoGeometryException&) {
    }
}

// An area bound of 1e-300 meshed for minutes with its memory rising: an area whose bound asks
// for more points than a mesh may have is refused before any mesher runs, by every mesh type.
// The area counts the arcs' segments and leaves the holes out: a disc of radius 1 around a hole
// of 0.04 needs about (pi - 0.04) / (2 bound) points.
TEST_F(MeshGeneratorTest, AnAreaBoundAskingForTooManyPointsIsRefusedBeforeMeshing)
{
    FieldInfo* poisson = addField("poisson");
    SceneBoundary* wall = boundary(poisson, "wall");
    const QList<Point> rim = {Point(1, 0), Point(0, 1), Point(-1, 0), Point(0, -1)};
    for (int i = 0; i < 4; ++i)
        scene
            ->addEdge(new SceneEdge(node(rim[i].x, rim[i].y),
                                    node(rim[(i + 1) % 4].x, rim[(i + 1) % 4].y), Value(90.0), 3,
                                    true))
            ->addMarker(wall);
    polygon({Point(-0.1, -0.1), Point(0.1, -0.1), Point(0.1, 0.1), Point(-0.1, 0.1)}, wall);
    // Added before the hole's label, so it has index 0, which the expected message names.
    SceneLabel* disc = label(0.5, 0.0, 1e-300);
    disc->addMarker(material(poisson, "air"));
    label(0.0, 0.0); // no material: a hole

    const double area = M_PI - 0.04;
    for (MeshType type : {MeshType_Triangle, MeshType_TriangleExternal, MeshType_GMSH_Triangle}) {
        SCOPED_TRACE(static_cast<int>(type));
        errors.clear();
        // A mesher that was started in spite of the bound would hang for ten minutes, so a quick
        // return shows that the refusal comes before any program runs.
        MeshGenerator::setProgramPath("gmsh", fakeProgram("sleep 600"));
        MeshGenerator::setProgramPath("triangle", fakeProgram("sleep 600"));
        EXPECT_FALSE(run(type));
        ASSERT_EQ(errors.count(), 1) << errors.join("\n").toStdString();
        // The estimate is the area divided by twice the bound: about 3.1016 / 1e-300 / 2, which
        // prints as 1.55e+300 with three digits.
        EXPECT_EQ(errors[0], QString("The area of label 0 (%1 m2) with the element area bound "
                                     "1e-300 m2 needs about %2 points; a mesh has at most 2000000. "
                                     "Give the label a larger area bound.")
                                 .arg(area)
                                 .arg(area / 1e-300 / 2.0, 0, 'g', 3));
        EXPECT_TRUE(meshes.empty());
    }

    // A bound that asks for fewer points meshes.
    disc->setArea(area / 2.0 / (0.9 * MeshGenerator::maxPoints));
    // The bound set just before asks for 0.9 times the limit, 1.8 million points, so the check
    // lets it through. The script exits at once to avoid building a mesh of that size.
    MeshGenerator::setProgramPath("triangle", fakeProgram("exit 1"));
    errors.clear();
    // This run fails because the script writes nothing, so its result is ignored; what counts is
    // that the refusal message does not appear.
    run(MeshType_TriangleExternal);
    EXPECT_FALSE(errors.join("\n").contains("needs about")) << errors.join("\n").toStdString();
}

// The text is compared character by character, so a change of spacing or number format needs a new
// data file as well.
TEST_F(MeshGeneratorTest, PolyTextOfTheUnitSquareMatchesItsGoldenFile)
{
    FieldInfo* poisson = addField("poisson");
    polygon({Point(0, 0), Point(1, 0), Point(1, 1), Point(0, 1)});
    label(0.5, 0.5, 0.01)->addMarker(material(poisson, "air"));

    TrianglePlanarGraph graph;
    ASSERT_TRUE(graph.build("test"));
    EXPECT_EQ(graph.polyText(),
              readFileContent(QString(ZARVO_TEST_DATA) + "/meshgenerator/unit_square.poly"));
}

TEST_F(MeshGeneratorTest, PolyTextNumbersArcVerticesAfterNodesAndWritesHoles)
{
    FieldInfo* poisson = addField("poisson");
    polygon({Point(0, 0), Point(1, 0), Point(1, 1)});
    // Edge 3 is an arc from node 2 to node 0 in three pieces. Its two inner points follow the
    // three nodes as vertices 3 and 4, which makes five in all.
    scene->addEdge(new SceneEdge(scene->nodes->at(2), scene->nodes->at(0), Value(90.0), 3, true));
    label(0.1, 0.1); // a hole in first position
    label(0.6, 0.3, 0.000015)->addMarker(material(poisson, "air"));

    TrianglePlanarGraph graph;
    ASSERT_TRUE(graph.build("test"));
    ASSERT_EQ(graph.vertices.count(), 5);
    const Point c = scene->edges->at(3)->center();
    const double r = scene->edges->at(3)->radius();
    // Both inserted vertices must lie on the arc's circle, not on its chord.
    for (int k : {3, 4})
        EXPECT_NEAR((graph.vertices[k] - c).magnitude(), r, 1e-12);
    const QStringList lines = graph.polyText().split('\n');
    // The text starts with a header and five vertex lines, so the segments begin at index 6. Three
    // straight edges and three arc pieces make six. The last column is the edge index plus one: "3
    // 2  3  4" is segment 3 from vertex 2 to vertex 3 on edge 3.
    EXPECT_EQ(lines.mid(6, 7), (QStringList{"6 1", "0  0  1  1", "1  1  2  2", "2  2  0  3",
                                            "3  2  3  4", "4  3  4  4", "5  4  0  4"}));
    // One hole taken from label 0, then one region taken from label 1. The region's marker is the
    // label index plus one, here 2, followed by the area bound.
    EXPECT_EQ(lines.mid(13, 4), (QStringList{"1", "0  0.1000000000  0.1000000000", "1 1",
                                             "0  0.6000000000  0.3000000000  2  1.5e-05"}));
}

TEST_F(MeshGeneratorTest, TriangleProgramReproducesTheInProcessMesh)
{
    FieldInfo* poisson = addField("poisson");
    polygon({Point(0, 0), Point(1, 0), Point(1, 1), Point(0, 1)}, boundary(poisson, "wall"));
    label(0.5, 0.5, 0.01)->addMarker(material(poisson, "air"));

    // Each pair holds the same meshing choice, once in the process and once through the program,
    // so the element counts must agree exactly.
    for (auto types :
         {std::make_pair(MeshType_Triangle, MeshType_TriangleExternal),
          std::make_pair(MeshType_Triangle_QuadJoin, MeshType_TriangleExternal_QuadJoin)}) {
        Zarvo2D::problem()->config()->setMeshType(types.first);
        ASSERT_TRUE(runTriangle());
        const MeshStats inProcess = stats(meshes[0]);

        Zarvo2D::problem()->config()->setMeshType(types.second);
        MeshGeneratorTriangleExternal external;
        ASSERT_TRUE(external.mesh()) << errors.join("\n").toStdString();
        const MeshStats program = stats(external.meshes()[0]);
        EXPECT_EQ(program.elements, inProcess.elements);
        EXPECT_NEAR(program.area, 1.0, 1e-12);
        // The program gets its coordinates as text with a limited number of decimals, so angles
        // may differ in the last digits.
        EXPECT_NEAR(program.minAngle, inProcess.minAngle, 1e-8);
        EXPECT_EQ(program.boundaryMarkers, inProcess.boundaryMarkers);
        // The input file for the program must be gone after a successful run too.
        EXPECT_FALSE(QFile::exists(tempProblemFileName() + ".poly"));
    }
    Zarvo2D::problem()->config()->setMeshType(MeshType_Triangle);
}

TEST_F(MeshGeneratorTest, GeoTextOfASquareWithAnArcMatchesItsGoldenFile)
{
    FieldInfo* poisson = addField("poisson");
    QList<SceneNode*> n;
    for (const Point& p : {Point(0, 0), Point(1, 0), Point(1, 1), Point(0, 1)})
        n << node(p.x, p.y);
    edge(n[0], n[1]);
    // The right side, edge 1, is a quarter circle, so the expected file shows both kinds of curve.
    edge(n[1], n[2], 90.0);
    edge(n[2], n[3]);
    edge(n[3], n[0]);
    label(0.5, 0.5)->addMarker(material(poisson, "air"));

    EXPECT_EQ(MeshGeneratorGMSH::geometryScript(MeshType_GMSH_Quad),
              readFileContent(QString(ZARVO_TEST_DATA) + "/meshgenerator/square_arc.geo"));
}

/// The curves of a geometry script by number, each with its start and end point numbers, and
/// its loops as lists of signed curve numbers.
struct ScriptCurves {
    // The key is the number in the script, counted from 1. For an arc the value leaves out the
    // centre, so lines and arcs can be chained alike.
    QMap<int, QPair<int, int>> curves;
    QList<QList<int>> loops;

    explicit ScriptCurves(const QString& script)
    {
        // The opening bracket has to follow "Line" directly, which keeps a "Line Loop" from being
        // read as a curve.
        const QRegularExpression line("^Line\\((\\d+)\\) = \\{(\\d+), (\\d+)\\};$");
        const QRegularExpression circle("^Circle\\((\\d+)\\) = \\{(\\d+), (\\d+), (\\d+)\\};$");
        const QRegularExpression loop("^Line Loop\\((\\d+)\\) = \\{([-0-9,]+)\\};$");
        for (const QString& text : script.split('\n')) {
            QRegularExpressionMatch m = line.match(text);
            if (m.hasMatch())
                curves[m.captured(1).toInt()] = {m.captured(2).toInt(), m.captured(3).toInt()};
            m = circle.match(text);
            // An arc lists start, centre and end, so the end is the fourth capture and the third
            // is passed over.
            if (m.hasMatch())
                curves[m.captured(1).toInt()] = {m.captured(2).toInt(), m.captured(4).toInt()};
            m = loop.match(text);
            if (m.hasMatch()) {
                // A negative number means that the curve is walked from its end to its start:
                // "1,-3" goes along curve 1 and then backwards along curve 3.
                QList<int> steps;
                for (const QString& step : m.captured(2).split(','))
                    steps << step.toInt();
                loops << steps;
            }
        }
    }

    /// Whether the loop runs through written curves, each starting where the last one ended,
    /// back to its start.
    bool isClosedChain(const QList<int>& loop) const
    {
        // Gives start and end in walking direction: with curve 3 from point 4 to point 3, the step
        // -3 yields (3, 4). An unknown curve yields two numbers that match no point.
        auto ends = [this](int step) {
            const QPair<int, int> c = curves.value(std::abs(step), {-1, -2});
            return step > 0 ? c : qMakePair(c.second, c.first);
        };
        // The remainder compares the last curve with the first one, so an open chain fails even
        // when its inner joints fit.
        for (int k = 0; k < loop.count(); ++k)
            if (!curves.contains(std::abs(loop[k])) ||
                ends(loop[k]).second != ends(loop[(k + 1) % loop.count()]).first)
                return false;
        return true;
    }
};

TEST_F(MeshGeneratorTest, GeoTextNumbersCentresAfterNodesSplitsHalfCirclesAndSkipsHoles)
{
    FieldInfo* poisson = addField("poisson");
    // A 4 x 1 rectangle whose right side is a half circle (edge 1) and left side a quarter
    // circle (edge 3), edge 2 running against the outline; a triangular hole.
    QList<SceneNode*> n;
    // Script numbers are the indices plus one: these nodes become points 1 to 7, and the edges
    // below curves 1 to 7.
    for (const Point& p : {Point(0, 0), Point(4, 0), Point(4, 1), Point(0, 1), Point(1, 0.25),
                           Point(2, 0.25), Point(1.5, 0.75)})
        n << node(p.x, p.y);
    edge(n[0], n[1]);
    // gmsh draws arcs of less than 180 degrees only, so this one has to be written as two. It runs
    // from (4, 0) to (4, 1) about (4, 0.5) and is split at (4.5, 0.5).
    edge(n[1], n[2], 180.0);
    // Runs from left to right along the top, while an outline walked counter-clockwise comes from
    // the right.
    edge(n[3], n[2]);
    edge(n[3], n[0], 90.0);
    edge(n[4], n[5]);
    edge(n[5], n[6]);
    edge(n[6], n[4]);
    // Label 0 has no material, so the triangle is a hole and gets no surface; label 1 becomes
    // surface 2.
    label(1.5, 0.4);
    label(3.0, 0.5)->addMarker(material(poisson, "air"));

    const QString script =
        MeshGeneratorGMSH::geometryScript(MeshType_GMSH_QuadDelaunay_Experimental);
    const QStringList lines = script.split('\n');
    EXPECT_EQ(lines[0], "mesh_size = 0.166667;");
    // Centres of edges 1 and 3 after the seven nodes, then the midpoint of the half circle.
    EXPECT_TRUE(lines.contains("Point(7) = {1.5000000000, 0.7500000000, 0, mesh_size};"));
    EXPECT_TRUE(lines.contains("Point(8) = {4.0000000000, 0.5000000000, 0};"));
    // The centres carry no mesh_size: they only define the arcs, and no mesh point is meant to
    // arise there.
    EXPECT_TRUE(lines.contains("Point(9) = {0.5000000000, 0.5000000000, 0};"));
    EXPECT_TRUE(lines.contains("Point(10) = {4.5000000000, 0.5000000000, 0, mesh_size};"));
    const int first = lines.indexOf("Line(1) = {1, 2};");
    // Without the first curve the index would be -1 and the slice compared below would start
    // somewhere else.
    ASSERT_GE(first, 0);
    // The first half of the split arc keeps number 2 of its edge, and the second half takes 8, the
    // next number after the seven edges.
    EXPECT_EQ(lines.mid(first, 8),
              (QStringList{"Line(1) = {1, 2};", "Circle(2) = {2, 8, 10};",
                           "Circle(8) = {10, 8, 3};", "Line(3) = {4, 3};", "Circle(4) = {4, 9, 1};",
                           "Line(5) = {5, 6};", "Line(6) = {6, 7};", "Line(7) = {7, 5};"}));
    EXPECT_TRUE(script.contains("\nPlane Surface(2) = {"));
    EXPECT_FALSE(script.contains("Plane Surface(1)"));
    EXPECT_TRUE(lines.contains("Recombine Surface {2};"));
    EXPECT_EQ(lines.mid(lines.indexOf("// commands") + 1, 2),
              (QStringList{"Mesh.Algorithm = 6;", "Mesh.SubdivisionAlgorithm = 1;"}));

    const ScriptCurves curves(script);
    // One loop is the outer outline, the other the triangle cut out of it.
    ASSERT_EQ(curves.loops.count(), 2);
    for (const QList<int>& loop : curves.loops)
        EXPECT_TRUE(curves.isClosedChain(loop)) << script.toStdString();
    // Edge 2 runs against the outline, so one of the loops walks a curve backwards.
    EXPECT_TRUE(script.contains(QRegularExpression("Line Loop\\(\\d+\\) = \\{[^}]*-")));

    Zarvo2D::problem()->config()->setMeshType(MeshType_GMSH_Triangle);
    // The same scene as triangles: neither the joining into quadrilaterals nor the subdivision may
    // be left in the script.
    const QString triangles = MeshGeneratorGMSH::geometryScript(MeshType_GMSH_Triangle);
    EXPECT_FALSE(triangles.contains("Recombine"));
    EXPECT_TRUE(triangles.endsWith("// commands\nMesh.Algorithm = 2;\n"));
}

TEST_F(MeshGeneratorTest, GmshMeshesTheUnitSquareInTrianglesOrQuadrilaterals)
{
    FieldInfo* poisson = addField("poisson");
    polygon({Point(0, 0), Point(1, 0), Point(1, 1), Point(0, 1)}, boundary(poisson, "wall"));
    label(0.5, 0.5)->addMarker(material(poisson, "air"));

    for (MeshType type :
         {MeshType_GMSH_Triangle, MeshType_GMSH_Quad, MeshType_GMSH_QuadDelaunay_Experimental}) {
        SCOPED_TRACE(static_cast<int>(type));
        errors.clear();
        const bool ok = runGmsh(type);
        ASSERT_TRUE(ok) << errors.join("\n").toStdString();
        ASSERT_EQ(meshes.size(), 1u);
        const MeshStats s = stats(meshes[0]);
        // The label has no area bound here, so the mesh density comes from the size written into
        // the geometry script.
        EXPECT_GE(s.elements, 20);
        // Comparing with the count of all elements also rules out a mix of triangles and
        // quadrilaterals.
        EXPECT_EQ(type == MeshType_GMSH_Triangle ? s.triangles : s.quads, s.elements);
        EXPECT_NEAR(s.area, 1.0, 1e-12);
        EXPECT_EQ(s.boundaryMarkers, (QStringList{"0", "1", "2", "3"}));
        EXPECT_EQ(s.elementMarkers, QStringList{"0"});
        EXPECT_EQ(s.markedInnerEdges, 0);
        EXPECT_NO_THROW(meshes[0]->initial_single_check());
        EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
        EXPECT_TRUE(exchangeFilesGone());
    }
}

TEST_F(MeshGeneratorTest, GmshMeshesAFullCircleOfTwoHalfCircles)
{
    FieldInfo* poisson = addField("poisson");
    SceneBoundary* wall = boundary(poisson, "wall");
    SceneNode* right = node(1, 0);
    SceneNode* left = node(-1, 0);
    // Edge 0 is the upper half and edge 1 the lower; together they run counter-clockwise around
    // the disc.
    edge(right, left, 180.0)->addMarker(wall);
    edge(left, right, 180.0)->addMarker(wall);
    // A third edge: a straight chord would cut the disc, so a small inner square takes its
    // place as a second, meshed area.
    polygon({Point(-0.2, -0.2), Point(0.2, -0.2), Point(0.2, 0.2), Point(-0.2, 0.2)}, wall);
    label(0.5, 0.0)->addMarker(material(poisson, "ring"));
    // The square has a material as well, so it is meshed instead of left out, and its sides lie
    // between two areas.
    label(0.0, 0.0)->addMarker(material(poisson, "core"));

    ASSERT_TRUE(runGmsh(MeshType_GMSH_Triangle)) << errors.join("\n").toStdString();
    const MeshStats s = stats(meshes[0]);
    // Only the circle bounds this mesh. If the elements left a gap or overlapped, their sum would
    // differ from the area inside the boundary.
    EXPECT_NEAR(s.area, s.boundaryArea, 1e-12);
    // The mesh is a polygon inside the circle, so its area stays below pi. For the lower limit 15
    // equal pieces are just enough: 7.5 * sin(24 degrees) is about 3.05, and 0.97 * pi about
    // 3.047.
    EXPECT_GT(s.area, 0.97 * M_PI);
    EXPECT_LT(s.area, M_PI);
    EXPECT_LT(s.offUnitCircle, 1e-9);
    // Both halves of each arc carry the arc's index; the square's sides are inner edges.
    EXPECT_EQ(s.boundaryMarkers, (QStringList{"0", "1"}));
    EXPECT_EQ(s.elementMarkers, (QStringList{"0", "1"}));
}

TEST_F(MeshGeneratorTest, MissingMesherProgramFailsWithItsMessage)
{
    FieldInfo* poisson = addField("poisson");
    polygon({Point(0, 0), Point(1, 0), Point(1, 1), Point(0, 1)}, boundary(poisson, "wall"));
    label(0.5, 0.5, 0.05)->addMarker(material(poisson, "air"));
    // Nothing ever creates this file, so starting it fails on every system.
    const QString missing = programDir.path() + "/missing";

    MeshGenerator::setProgramPath("triangle", missing);
    Zarvo2D::problem()->config()->setMeshType(MeshType_TriangleExternal);
    MeshGeneratorTriangleExternal triangle;
    EXPECT_FALSE(triangle.mesh());
    EXPECT_EQ(errors, QStringList{"Could not start Triangle"});
    // The input is written before the program is started, so it has to be removed on this path
    // too.
    EXPECT_FALSE(QFile::exists(tempProblemFileName() + ".poly"));

    errors.clear();
    MeshGenerator::setProgramPath("gmsh", missing);
    EXPECT_FALSE(runGmsh(MeshType_GMSH_Triangle));
    EXPECT_EQ(errors, QStringList{"Could not start GMSH"});
    EXPECT_TRUE(exchangeFilesGone());
}

TEST_F(MeshGeneratorTest, GmshFailuresAreLoggedAndNoMeshIsMade)
{
    FieldInfo* poisson = addField("poisson");
    polygon({Point(0, 0), Point(1, 0), Point(1, 1), Point(0, 1)}, boundary(poisson, "wall"));
    label(0.5, 0.5)->addMarker(material(poisson, "air"));

    struct Case {
        const char* program; // shell commands; $6 is the mesh file to write
        QString error;
    };
    // In turn: an exit with an error text, a crash, a success without a mesh file, a file that
    // breaks off, and a surface that fits no label. The first is reported with the mesher's own
    // text and the crash like a failed start. The scene has one label, so surface 1 is the only
    // valid number.
    const Case cases[] = {
        {"echo 'Error   : no surface' >&2; exit 1", "\nError   : no surface\n\n"},
        {"kill -SEGV $$", "Could not start GMSH"},
        {"exit 0", "Could not read GMSH mesh file"},
        {"printf '$MeshFormat\\n2.2 0 8\\n$EndMeshFormat\\n$Nodes\\n2\\n1 0 0 0\\n' > \"$6\"",
         "Could not read GMSH mesh file (line 6: the file ends inside the section $Nodes)"},
        // Surface 5 is no label of this scene.
        {"printf '$MeshFormat\\n2.2 0 8\\n$EndMeshFormat\\n$Nodes\\n3\\n1 0 0 0\\n2 1 0 0\\n"
         "3 0 1 0\\n$EndNodes\\n$Elements\\n1\\n1 2 2 0 5 1 2 3\\n$EndElements\\n' > \"$6\"",
         "Could not read GMSH mesh file (surface 5 is no label of the geometry)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        errors.clear();
        MeshGenerator::setProgramPath("gmsh", fakeProgram(c.program));
        EXPECT_FALSE(runGmsh(MeshType_GMSH_Triangle));
        // Comparing the whole list shows that each failure is logged once, with no second message
        // from a later stage.
        EXPECT_EQ(errors, QStringList{c.error});
        EXPECT_TRUE(exchangeFilesGone());
    }
}

/// Mesh files with a fault, each with the reason the reader gives.
class GmshMeshReaderFaults : public ::testing::TestWithParam<std::pair<const char*, const char*>>
{
};

TEST_P(GmshMeshReaderFaults, NameTheLineAndTheFault)
{
    QTemporaryDir dir;
    const QString fileName = dir.path() + "/faulty.msh";
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().first);
    // Closed so that the text is on disk before the reader opens the same path.
    file.close();

    GmshMeshReader reader;
    EXPECT_FALSE(reader.read(fileName));
    // A file that opens but has a fault must not be reported as one that cannot be opened; the two
    // are told apart by this flag.
    EXPECT_FALSE(reader.isOpenError());
    EXPECT_EQ(reader.error(), GetParam().second);
    // Some of the texts break off after nodes have been read, so this also checks that nothing
    // half read is left behind.
    EXPECT_TRUE(reader.nodes.isEmpty() && reader.edges.isEmpty() && reader.elements.isEmpty());
}

constexpr const char* goodHead = "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n"
                                 "$Nodes\n3\n1 0 0 0\n2 1 0 0\n3 0 1 0\n$EndNodes\n";

INSTANTIATE_TEST_SUITE_P(
    Msh22, GmshMeshReaderFaults,
    ::testing::Values(
        std::make_pair("$MeshFormat\n4.1 0 8\n$EndMeshFormat\n",
                       "line 2: not the ASCII mesh format of version 2 (\"4.1 0\")"),
        std::make_pair("$MeshFormat\n2.2 1 8\n$EndMeshFormat\n",
                       "line 2: not the ASCII mesh format of version 2 (\"2.2 1\")"),
        std::make_pair("$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n1\n1 0 x 0\n$EndNodes\n",
                       "line 6: \"x\" is not a number"),
        std::make_pair("$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n2\n1 0 0 0\n1 1 0 "
                       "0\n$EndNodes\n",
                       "line 7: node 1 is defined twice"),
        std::make_pair("$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n-1\n",
                       "line 5: negative count -1"),
        std::make_pair("$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n1\n1 0 0\n",
                       "line 6: 4 numbers expected, 3 found"),
        std::make_pair("$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n1\n1 0 0 0\n$Elements\n",
                       "line 7: $EndNodes expected"),
        std::make_pair("$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n0\n$EndNodes\n",
                       "line 6: no section $Elements"),
        std::make_pair("garbage\n", "line 1: a section start ($...) expected"),
        std::make_pair("", "line 0: no section $MeshFormat")));

// The expected indices are positions in the reader's node list, not the numbers in the file.
// Markers are the second tag minus one. The reader must also pass over the names section, the
// point element and the last element, whose type is neither line, triangle nor quadrilateral.
TEST_F(MeshGeneratorTest, GmshMeshReaderMapsNodesByNumberAndOrientsElements)
{
    QTemporaryDir dir;
    const QString fileName = dir.path() + "/mesh.msh";
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Node numbers out of order with a gap; node 50 (an arc centre) is used by a point only; the
    // triangle runs clockwise, the quadrilateral counter-clockwise.
    file.write("$MeshFormat\n2.2 0 8\n$EndMeshFormat\n"
               "$PhysicalNames\n1\n2 1 \"air\"\n$EndPhysicalNames\n"
               "$Nodes\n6\n7 0 0 0\n3 1 0 0\n50 0.5 0.5 0\n9 1 1 0\n4 0 1 0\n8 2 0 0\n$EndNodes\n"
               "$Elements\n5\n1 15 2 0 9 50\n2 1 2 0 3 7 3\n3 2 2 0 2 7 9 3\n"
               "4 3 2 0 1 3 8 9 4\n5 4 2 0 1 7 3 9 4\n$EndElements\n");
    file.close();

    GmshMeshReader reader;
    ASSERT_TRUE(reader.read(fileName)) << reader.error().toStdString();
    // In file order, without node 50: 7, 3, 9, 4, 8.
    ASSERT_EQ(reader.nodes.count(), 5);
    // Index 2 is node 9 at (1, 1); if node 50 had been kept, it would stand here instead.
    EXPECT_EQ(reader.nodes[2].x, 1.0);
    EXPECT_EQ(reader.nodes[2].y, 1.0);
    EXPECT_EQ(reader.nodes[4].x, 2.0);
    ASSERT_EQ(reader.edges.count(), 1);
    // The line joins nodes 7 and 3, which are indices 0 and 1; its tag 3 becomes marker 2.
    EXPECT_EQ(reader.edges[0].node[0], 0);
    EXPECT_EQ(reader.edges[0].node[1], 1);
    EXPECT_EQ(reader.edges[0].marker, 2);
    ASSERT_EQ(reader.elements.count(), 2);
    const MeshElement& triangle = reader.elements[0];
    // The file lists nodes 7, 9, 3, which are indices 0, 2, 1 and run clockwise. The reader turns
    // them to 0, 1, 2 and fills the unused fourth place with -1.
    EXPECT_EQ(QList<int>({triangle.node[0], triangle.node[1], triangle.node[2], triangle.node[3]}),
              QList<int>({0, 1, 2, -1}));
    EXPECT_EQ(triangle.marker, 1);
    const MeshElement& quad = reader.elements[1];
    // Nodes 3, 8, 9, 4 become 1, 4, 2, 3. They already run counter-clockwise, so their order
    // stays.
    EXPECT_EQ(QList<int>({quad.node[0], quad.node[1], quad.node[2], quad.node[3]}),
              QList<int>({1, 4, 2, 3}));
    EXPECT_EQ(quad.marker, 0);

    // The same reader is used again after a success, so the open error has to come from this call.
    EXPECT_FALSE(reader.read(dir.path() + "/missing.msh"));
    EXPECT_TRUE(reader.isOpenError());
}

} // namespace
