#include "meshgenerator/meshgenerator_triangle.h"
#include "scene_fixture.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "scenemarker.h"
#include "scenenode.h"
#include "util/log.h"
#include "util/util.h"

#include <QFile>
#include <QSet>
#include <QStringList>
#include <cmath>
#include <mesh/mesh.h>
#include <mesh/mesh_reader_v2d_xml.h>

using Vosmek::Vosmek2D::Element;
using Vosmek::Vosmek2D::Mesh;
using Vosmek::Vosmek2D::MeshSharedPtr;

namespace
{

struct MeshStats {
    int elements = 0;
    double area = 0.0;
    double maxArea = 0.0;
    double minAngle = 180.0;
    QStringList boundaryMarkers;
    int markedInnerEdges = 0;
};

double cornerAngle(const Element* e, int k)
{
    const int n = static_cast<int>(e->nvert);
    const auto* a = e->vn[(k + n - 1) % n];
    const auto* b = e->vn[k];
    const auto* c = e->vn[(k + 1) % n];
    const double ux = a->x - b->x, uy = a->y - b->y, vx = c->x - b->x, vy = c->y - b->y;
    return std::acos((ux * vx + uy * vy) / std::hypot(ux, uy) / std::hypot(vx, vy)) * 180.0 / M_PI;
}

MeshStats stats(const MeshSharedPtr& mesh)
{
    MeshStats s;
    for (int id = 0; id < mesh->get_max_element_id(); ++id) {
        Element* e = mesh->get_element_fast(id);
        if (e == nullptr || !e->used || !e->active)
            continue;
        ++s.elements;
        double twice = 0.0;
        for (unsigned k = 0; k < e->nvert; ++k) {
            const auto* a = e->vn[k];
            const auto* b = e->vn[(k + 1) % e->nvert];
            twice += a->x * b->y - a->y * b->x;
            s.minAngle = std::min(s.minAngle, cornerAngle(e, static_cast<int>(k)));
            if (e->en[k]->bnd) {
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
    s.boundaryMarkers.sort();
    return s;
}

class MeshGeneratorTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        connection =
            QObject::connect(Zarvo2D::log(), &Log::errorMsg,
                             [this](const QString&, const QString& message) { errors << message; });
    }
    void TearDown() override
    {
        QObject::disconnect(connection);
        SceneTest::TearDown();
        for (FieldInfo* field : Zarvo2D::problem()->fieldInfos()) {
            Zarvo2D::problem()->removeField(field);
            delete field;
        }
    }

    SceneMaterial* material(FieldInfo* field, const QString& name)
    {
        auto* m = new SceneMaterial(field, name);
        scene->addMaterial(m);
        return m;
    }
    SceneBoundary* boundary(FieldInfo* field, const QString& name)
    {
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
        for (int i = 0; i < nodes.count(); ++i) {
            SceneEdge* e = edge(nodes[i], nodes[(i + 1) % nodes.count()]);
            if (wall != nullptr)
                e->addMarker(wall);
        }
    }

    bool runTriangle()
    {
        MeshGeneratorTriangle generator;
        const bool ok = generator.mesh();
        meshes = generator.meshes();
        return ok;
    }

    QMetaObject::Connection connection;
    QStringList errors;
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
    EXPECT_GE(s.elements, 100);
    EXPECT_LE(s.maxArea, 0.01);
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
    const double polygonArea = 0.5 * 20 * std::sin(2.0 * M_PI / 20);
    EXPECT_NEAR(s.area, polygonArea - 0.04, 1e-12);
    EXPECT_LE(s.maxArea, 0.02);
}

TEST_F(MeshGeneratorTest, QuadrilateralTypesPassTheElementCheck)
{
    FieldInfo* poisson = addField("poisson");
    polygon({Point(0, 0), Point(1, 0), Point(1, 1), Point(0, 1)}, boundary(poisson, "wall"));
    label(0.5, 0.5, 0.02)->addMarker(material(poisson, "air"));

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
    for (const Point& p :
         {Point(0, 0), Point(1, 0), Point(2, 0), Point(2, 1), Point(1, 1), Point(0, 1)})
        n << node(p.x, p.y);
    QList<SceneEdge*> e;
    e << edge(n[0], n[1]) << edge(n[1], n[2]) << edge(n[2], n[3], 90.0) << edge(n[3], n[4])
      << edge(n[4], n[5]) << edge(n[4], n[1]) << edge(n[5], n[0]);
    for (SceneEdge* one : e)
        one->addMarker(wall);
    for (int i : {0, 1, 3, 4, 6})
        e[i]->addMarker(secondWall);
    SceneLabel* left = label(0.5, 0.5, 0.05);
    SceneLabel* right = label(1.5, 0.5, 0.05);
    left->addMarker(material(poisson, "left"));
    SceneMaterial* shared = material(poisson, "right");
    right->addMarker(shared);
    right->addMarker(material(second, "right"));

    ASSERT_TRUE(runTriangle());
    ASSERT_EQ(meshes.size(), 2u);
    const MeshSharedPtr& whole = meshes[0];
    const MeshSharedPtr& part = meshes[1];

    // The whole domain: consecutive ids, both labels.
    const int total = whole->get_num_active_elements();
    EXPECT_EQ(whole->get_num_base_elements(), total);
    int leftCount = 0;
    QSet<QString> elementMarkers;
    for (int id = 0; id < total; ++id) {
        Element* el = whole->get_element_fast(id);
        ASSERT_TRUE(el->used);
        const QString marker = QString::fromStdString(
            whole->get_element_markers_conversion().get_user_marker(el->marker).marker);
        elementMarkers << marker;
        leftCount += marker == "0";
    }
    EXPECT_EQ(elementMarkers, (QSet<QString>{"0", "1"}));

    // The right label only: every list position is a slot, the left ones placeholders.
    EXPECT_EQ(part->get_num_base_elements(), total);
    EXPECT_EQ(part->get_num_active_elements(), total - leftCount);
    int placeholders = 0;
    for (int id = 0; id < part->get_max_element_id(); ++id)
        placeholders += !part->get_element_fast(id)->used;
    EXPECT_EQ(placeholders, leftCount);
    EXPECT_EQ(stats(part).boundaryMarkers, (QStringList{"1", "2", "3", "5"}));
    EXPECT_NEAR(stats(part).area, 1.0 + (M_PI / 4 - 0.5) / 2 * 1.0, 0.05);

    // Edges 2 and 5 bound the second field's domain without a condition of it; the first field
    // spans the whole mesh and takes it as it is.
    ASSERT_EQ(errors.count(), 1) << errors.join("\n").toStdString();
    // Each index once, in the order the mesh edges were met.
    const QString prefix =
        "Boundary condition for Poisson equation is not assigned on following edges: ";
    ASSERT_TRUE(errors[0].startsWith(prefix)) << errors[0].toStdString();
    QStringList indices = errors[0].mid(prefix.length()).split(", ");
    indices.sort();
    EXPECT_EQ(indices, (QStringList{"2", "5"})) << errors[0].toStdString();

    // The cache file holds both meshes as subdomains.
    std::vector<MeshSharedPtr> read = {std::make_shared<Mesh>(), std::make_shared<Mesh>()};
    Vosmek::Vosmek2D::MeshReaderV2DXML reader;
    reader.load(compatibleFilename(cacheProblemDir() + "/initial.msh").toStdString().c_str(), read);
    EXPECT_EQ(read[0]->get_num_active_elements(), total);
    EXPECT_EQ(read[1]->get_num_active_elements(), total - leftCount);
}

TEST_F(MeshGeneratorTest, TooSmallGeometryFailsWithItsReason)
{
    addField("poisson");
    edge(Point(0, 0), Point(1, 0));
    TrianglePlanarGraph graph;
    EXPECT_FALSE(graph.build("test"));
    EXPECT_EQ(errors, QStringList{"Invalid number of nodes (2 < 3)"});

    errors.clear();
    edge(Point(1, 0), Point(0, 1));
    EXPECT_FALSE(TrianglePlanarGraph().build("test"));
    EXPECT_EQ(errors, QStringList{"Invalid number of edges (2 < 3)"});
}

TEST_F(MeshGeneratorTest, AreaWithoutLabelFails)
{
    FieldInfo* poisson = addField("poisson");
    polygon({Point(0, 0), Point(1, 0), Point(1, 1), Point(0, 1)});
    polygon({Point(2, 0), Point(3, 0), Point(3, 1), Point(2, 1)});
    label(0.5, 0.5)->addMarker(material(poisson, "air"));
    // The scene's checks may refuse the geometry before the mesher sees it.
    try {
        EXPECT_FALSE(runTriangle());
        EXPECT_TRUE(errors.contains("Some areas do not have a marker"))
            << errors.join("\n").toStdString();
    } catch (const ZarvoGeometryException&) {
    }
}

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
    scene->addEdge(new SceneEdge(scene->nodes->at(2), scene->nodes->at(0), Value(90.0), 3, true));
    label(0.1, 0.1); // a hole in first position
    label(0.6, 0.3, 0.000015)->addMarker(material(poisson, "air"));

    TrianglePlanarGraph graph;
    ASSERT_TRUE(graph.build("test"));
    ASSERT_EQ(graph.vertices.count(), 5);
    const Point c = scene->edges->at(3)->center();
    const double r = scene->edges->at(3)->radius();
    for (int k : {3, 4})
        EXPECT_NEAR((graph.vertices[k] - c).magnitude(), r, 1e-12);
    const QStringList lines = graph.polyText().split('\n');
    EXPECT_EQ(lines.mid(6, 7), (QStringList{"6 1", "0  0  1  1", "1  1  2  2", "2  2  0  3",
                                            "3  2  3  4", "4  3  4  4", "5  4  0  4"}));
    EXPECT_EQ(lines.mid(13, 4), (QStringList{"1", "0  0.1000000000  0.1000000000", "1 1",
                                             "0  0.6000000000  0.3000000000  2  1.5e-05"}));
}

TEST_F(MeshGeneratorTest, TriangleProgramReproducesTheInProcessMesh)
{
    FieldInfo* poisson = addField("poisson");
    polygon({Point(0, 0), Point(1, 0), Point(1, 1), Point(0, 1)}, boundary(poisson, "wall"));
    label(0.5, 0.5, 0.01)->addMarker(material(poisson, "air"));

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
        EXPECT_NEAR(program.minAngle, inProcess.minAngle, 1e-8);
        EXPECT_EQ(program.boundaryMarkers, inProcess.boundaryMarkers);
        EXPECT_FALSE(QFile::exists(tempProblemFileName() + ".poly"));
    }
    Zarvo2D::problem()->config()->setMeshType(MeshType_Triangle);
}

} // namespace
