// Nodes, edges and labels of the scene: their geometry, look-ups, tolerances and markers.
#include "loopsinfo.h"
#include "scene_fixture.h"

#include <cmath>

namespace
{

constexpr double eps = 1e-12;

// Positions compared with the tolerance of Point: 1e-10 absolute or 1e-5 relative.
struct LookupCase {
    double storedX;
    bool found;
};

class NodeLookup : public SceneTest, public ::testing::WithParamInterface<LookupCase>
{
};

TEST_P(NodeLookup, FindsNodesWithinThePointTolerance)
{
    node(GetParam().storedX, 0.0);
    EXPECT_EQ(scene->getNode(Point(1.0, 0.0)) != nullptr, GetParam().found);
    EXPECT_EQ(scene->nodes->get(Point(1.0, 0.0)) != nullptr, GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Tolerance, NodeLookup,
                         ::testing::Values(LookupCase{1.0 + 5e-11, true},
                                           LookupCase{1.000004, true}, LookupCase{1.00002, false}));

TEST_F(SceneTest, NodeQueries)
{
    // The relative tolerance joins (1000, 0) and (1000.009, 0).
    SceneNode* far = node(1000.0, 0.0);
    EXPECT_EQ(node(1000.009, 0.0), far);
    EXPECT_EQ(scene->nodes->count(), 1);

    // Of two equally near nodes the first added wins.
    SceneNode* a = node(-1.0, 0.0);
    node(1.0, 0.0);
    EXPECT_EQ(SceneNode::findClosestNode(Point(0.0, 0.0)), a);
    EXPECT_EQ(SceneNode::findClosestNode(Point(900.0, 1.0)), far);

    scene->clear();
    EXPECT_EQ(SceneNode::findClosestNode(Point(0.0, 0.0)), nullptr);

    // One node gives a degenerate box.
    node(2.0, 3.0);
    const RectPoint box = scene->nodes->boundingBox();
    EXPECT_EQ(box.start.x, 2.0);
    EXPECT_EQ(box.start.y, 3.0);
    EXPECT_EQ(box.end.x, 2.0);
    EXPECT_EQ(box.end.y, 3.0);
}

TEST_F(SceneTest, NodeErrorsFollowTheLastCheck)
{
    SceneNode* a = node(0.0, 0.0);
    SceneNode* b = node(1.0, 0.0);
    SceneNode* c = node(1.0, 1.0);
    edge(a, b);
    EXPECT_TRUE(a->isEndNode());
    EXPECT_EQ(a->numberOfConnections(), 1);
    EXPECT_TRUE(a->isError());
    EXPECT_FALSE(c->isConnected());
    EXPECT_EQ(c->numberOfConnections(), 0);

    edge(b, c);
    edge(c, a);
    for (SceneNode* n : {a, b, c}) {
        EXPECT_EQ(n->numberOfConnections(), 2);
        EXPECT_FALSE(n->isError());
    }

    // A node in the middle of an edge lies on it.
    SceneNode* middle = node(0.5, 0.0);
    EXPECT_EQ(middle->lyingEdges(), QList<SceneEdge*>{scene->edges->at(0)});
    EXPECT_TRUE(middle->isError());
    EXPECT_EQ(scene->edges->at(0)->lyingNodes(), QList<SceneNode*>{middle});
    EXPECT_TRUE(scene->edges->at(0)->isError());
}

TEST_F(SceneTest, NodesLeftOfTheAxisAreOutside)
{
    setAxisymmetric();
    SceneNode* onAxis = node(-1e-11, 0.0);
    SceneNode* outside = node(-1e-9, 1.0);
    SceneNode* right = node(1.0, 0.0);
    edge(outside, right);
    edge(right, onAxis);
    edge(onAxis, outside);
    EXPECT_FALSE(onAxis->isOutsideArea());
    EXPECT_FALSE(onAxis->isError());
    EXPECT_TRUE(outside->isOutsideArea());
    EXPECT_TRUE(outside->isError());
    EXPECT_TRUE(scene->edges->at(0)->isOutsideArea());
}

TEST_F(SceneTest, RemovingANodeRemovesItsEdgesUndoably)
{
    addField("poisson");
    auto* boundary =
        new SceneBoundary(Zarvo2D::problem()->fieldInfo("poisson"), "wall", "poisson_potential");
    scene->addBoundary(boundary);

    SceneNode* centre = node(0.0, 0.0);
    edge(centre, node(1.0, 0.0));
    edge(centre, node(-1.0, 0.0));
    SceneEdge* arc = edge(node(0.0, 1.0), centre, 45.0);
    arc->addMarker(boundary);

    EXPECT_TRUE(scene->nodes->remove(centre));
    EXPECT_EQ(scene->undoStack()->count(), 3);
    EXPECT_EQ(scene->edges->count(), 0);
    EXPECT_EQ(scene->nodes->count(), 3);

    // Undoing the arc's removal brings back a node (plain numbers) and the arc with its
    // boundary and former angle.
    scene->undoStack()->undo();
    ASSERT_EQ(scene->edges->count(), 1);
    SceneEdge* restored = scene->edges->at(0);
    EXPECT_EQ(restored->nodeEnd()->point(), Point(0.0, 0.0));
    EXPECT_NE(restored->nodeEnd(), centre);
    EXPECT_EQ(restored->angleValue().text(), "45");
    EXPECT_EQ(restored->marker(Zarvo2D::problem()->fieldInfo("poisson")), boundary);
}

TEST_F(SceneTest, MovingANodeMovesTheArcsEndingThere)
{
    SceneNode* common = node(1.0, 0.0);
    SceneEdge* upper = edge(common, node(0.0, 1.0), 90.0);
    SceneEdge* lower = edge(node(0.0, -1.0), common, 90.0);
    EXPECT_NEAR(upper->center().x, 0.0, eps);
    EXPECT_NEAR(lower->center().x, 0.0, eps);

    common->setPointValue(PointValue(0.0, 0.0));
    // Chords of length 1 seen under 90 degrees: the centres moved to the chords' left.
    EXPECT_NEAR(upper->center().x, -0.5, eps);
    EXPECT_NEAR(upper->center().y, 0.5, eps);
    EXPECT_NEAR(lower->center().x, -0.5, eps);
    EXPECT_NEAR(lower->center().y, -0.5, eps);
}

// The quarter arc from (1, 0) to (0, 1) about the origin, and arcs of 180 and 270 degrees on
// the unit circle.
struct ArcCase {
    Point start;
    Point end;
    double angle;
    double length;
    Point inside;  // a point on the circle within the sweep
    Point outside; // a point on the circle outside the sweep
    double outsideDistance;
    RectPoint box;
};

class ArcGeometry : public SceneTest, public ::testing::WithParamInterface<ArcCase>
{
};

TEST_P(ArcGeometry, CentreRadiusLengthDistanceAndBox)
{
    const ArcCase& c = GetParam();
    SceneEdge* arc = edge(c.start, c.end, c.angle);
    EXPECT_NEAR(arc->center().x, 0.0, eps);
    EXPECT_NEAR(arc->center().y, 0.0, eps);
    EXPECT_NEAR(arc->radius(), 1.0, eps);
    EXPECT_NEAR(arc->length(), c.length, 1e-12);

    EXPECT_NEAR(arc->distance(c.inside), 0.0, 1e-12);
    EXPECT_NEAR(arc->distance(c.inside * 0.5), 0.5, 1e-12);
    EXPECT_NEAR(arc->distance(c.outside), c.outsideDistance, 1e-12);
    EXPECT_NEAR(arc->distance(Point(0.0, 0.0)), 1.0, 1e-12);

    EXPECT_TRUE(arc->isLyingOnNode(node(c.inside.x, c.inside.y)));
    EXPECT_FALSE(arc->isLyingOnNode(node(c.outside.x, c.outside.y)));

    const RectPoint box = scene->edges->boundingBox();
    EXPECT_NEAR(box.start.x, c.box.start.x, eps);
    EXPECT_NEAR(box.start.y, c.box.start.y, eps);
    EXPECT_NEAR(box.end.x, c.box.end.x, eps);
    EXPECT_NEAR(box.end.y, c.box.end.y, eps);
}

const double s45 = std::sqrt(0.5);

INSTANTIATE_TEST_SUITE_P(
    Arcs, ArcGeometry,
    ::testing::Values(
        // Quarter arc: (-1, 0) is nearest to the end node (0, 1).
        ArcCase{Point(1, 0), Point(0, 1), 90.0, M_PI / 2, Point(s45, s45), Point(-1, 0),
                std::sqrt(2.0), RectPoint(Point(0, 0), Point(1, 1))},
        // Half circle through (0, 1).
        ArcCase{Point(1, 0), Point(-1, 0), 180.0, M_PI, Point(0, 1), Point(0, -1), std::sqrt(2.0),
                RectPoint(Point(-1, 0), Point(1, 1))},
        // Three quarters: the centre lies right of the chord; the top (0, 1) is in the box
        // although no sample of the arc hits it.
        ArcCase{Point(1, 0), Point(0, -1), 270.0, 1.5 * M_PI, Point(-1, 0), Point(s45, -s45),
                std::sqrt(2.0 - std::sqrt(2.0)), RectPoint(Point(-1, -1), Point(1, 1))}));

TEST_F(SceneTest, QuarterArcDetails)
{
    SceneEdge* arc = edge(Point(1, 0), Point(0, 1), 90.0);
    EXPECT_NEAR(arc->distance(Point(0.5, 0.5)), 1.0 - s45, 1e-12);
    EXPECT_FALSE(arc->isLyingOnNode(node(0.7072, 0.7072)));
    EXPECT_FALSE(arc->isLyingOnNode(arc->nodeStart()));

    arc->swapDirection();
    EXPECT_NEAR(arc->center().x, 1.0, eps);
    EXPECT_NEAR(arc->center().y, 1.0, eps);
    EXPECT_NEAR(arc->radius(), 1.0, eps);

    // Below 1e-10 an angle is no angle.
    arc->setAngleValue(Value(-1e-11));
    EXPECT_TRUE(arc->isStraight());
    EXPECT_EQ(arc->center().x, 0.0);
    arc->setAngleValue(Value(1e-9));
    EXPECT_FALSE(arc->isStraight());
}

TEST_F(SceneTest, StraightEdgeGeometry)
{
    SceneEdge* line = edge(Point(0, 0), Point(2, 0));
    EXPECT_DOUBLE_EQ(line->length(), 2.0);
    EXPECT_DOUBLE_EQ(line->distance(Point(1, 1)), 1.0);
    EXPECT_DOUBLE_EQ(line->distance(Point(3, 0)), 1.0);
    EXPECT_TRUE(line->isLyingOnNode(node(1.0, 0.000001)));
    EXPECT_FALSE(line->isLyingOnNode(node(1.5, 0.00002)));
    EXPECT_FALSE(line->isLyingOnNode(line->nodeEnd()));

    line->setSegments(2);
    EXPECT_EQ(line->segments(), 3);
    line->setSegments(25);
    EXPECT_EQ(line->segments(), 20);
    EXPECT_EQ(SceneEdge(line->nodeStart(), line->nodeEnd(), Value(0.0), 25, true).segments(), 25);

    // An edge that starts and ends in one node has a finite geometry.
    SceneEdge loop(line->nodeStart(), line->nodeStart(), Value(90.0), 3, true);
    EXPECT_TRUE(std::isfinite(loop.center().x));
    EXPECT_TRUE(std::isfinite(loop.radius()));
    EXPECT_TRUE(std::isfinite(loop.distance(Point(1, 1))));
}

TEST_F(SceneTest, EdgeLookups)
{
    SceneNode* a = node(0.0, 0.0);
    SceneNode* b = node(1.0, 1.0);
    SceneEdge* arc = edge(a, b, 90.0);
    SceneEdge* line = edge(a, b, 0.0);
    EXPECT_EQ(scene->edges->count(), 2);

    EXPECT_EQ(scene->getEdge(Point(0, 0), Point(1, 1), 0.0, 3, true), line);
    EXPECT_EQ(scene->getEdge(Point(0, 0), Point(1, 1), 90.0, 3, true), arc);
    EXPECT_EQ(scene->getEdge(Point(0, 0), Point(1, 1), 90.0 + 1e-9, 3, true), nullptr);
    EXPECT_EQ(scene->getEdge(Point(0, 0), Point(1, 1), 90.0, 4, true), nullptr);
    EXPECT_EQ(scene->getEdge(Point(1, 1), Point(0, 0), 0.0, 3, true), nullptr);
    // The two-point look-up tries both directions.
    EXPECT_EQ(scene->getEdge(Point(1, 1), Point(0, 0)), arc);

    // Duplicates: the same arc, or the reversed one with the opposite angle; a reversed
    // straight edge is the same edge.
    EXPECT_EQ(edge(a, b, 90.0), arc);
    EXPECT_EQ(edge(b, a, -90.0), arc);
    EXPECT_EQ(edge(b, a, 0.0), line);
    EXPECT_NE(edge(b, a, 90.0), arc);
    EXPECT_NE(edge(a, b, 45.0), arc);
    EXPECT_EQ(scene->edges->count(), 4);
}

TEST_F(SceneTest, Crossings)
{
    SceneEdge* first = edge(Point(0, 0), Point(1, 0));
    SceneEdge* touching = edge(Point(1, 0), Point(1, 1));
    EXPECT_FALSE(first->isCrossed());
    EXPECT_FALSE(touching->isCrossed());
    EXPECT_TRUE(scene->crossings().isEmpty());

    SceneEdge* across = edge(Point(0.5, -1), Point(0.5, 1));
    EXPECT_TRUE(first->isCrossed());
    EXPECT_TRUE(across->isCrossed());
    EXPECT_FALSE(touching->isCrossed());
    // The later edge of a crossing pair comes first.
    EXPECT_EQ(scene->crossings(), (QList<SceneEdge*>{across, first}));

    // An arc across a straight edge is found whichever comes first.
    SceneEdge* arc = edge(Point(2, -1), Point(2, 1), 90.0);
    SceneEdge* line = edge(Point(1.5, 0), Point(3, 0));
    EXPECT_TRUE(arc->isCrossed());
    EXPECT_TRUE(line->isCrossed());
    EXPECT_TRUE(scene->crossings().contains(arc));
}

TEST_F(SceneTest, MarkersFromNames)
{
    FieldInfo* poisson = addField("poisson");
    FieldInfo* second = addField("second");
    auto* wall = new SceneBoundary(poisson, "wall", "poisson_potential");
    scene->addBoundary(wall);
    auto* iron = new SceneMaterial(second, "iron");
    scene->addMaterial(iron);

    SceneEdge* line = edge(Point(0, 0), Point(1, 0));
    line->addMarkersFromStrings({{"poisson", "wall"}, {"missing", "wall"}, {"second", "wall"}});
    EXPECT_EQ(line->marker(poisson), wall);
    EXPECT_EQ(line->marker(second), SceneBoundaryContainer::noneMarker(second));
    EXPECT_EQ(line->markersKeys(),
              (QMap<QString, QString>{{"poisson", "wall"}, {"second", "none"}}));

    // A new label has the "none" material of both fields and is a hole until one is real.
    SceneLabel* l = label(0.5, 0.5);
    EXPECT_EQ(l->markersKeys(), (QMap<QString, QString>{{"poisson", "none"}, {"second", "none"}}));
    EXPECT_TRUE(l->isHole());
    l->addMarkersFromStrings({{"second", "iron"}, {"poisson", "iron"}, {"third", "iron"}});
    EXPECT_EQ(l->marker(second), iron);
    EXPECT_EQ(l->marker(poisson), SceneMaterialContainer::noneMarker(poisson));
    EXPECT_EQ(l->markersCount(), 1);
    EXPECT_FALSE(l->isHole());
    l->addMarker(SceneMaterialContainer::noneMarker(second));
    EXPECT_TRUE(l->isHole());

    // Deleting the boundary leaves the field's "none" boundary on the edge.
    scene->removeBoundary(wall);
    EXPECT_EQ(line->marker(poisson), SceneBoundaryContainer::noneMarker(poisson));
}

TEST_F(SceneTest, LabelQueries)
{
    SceneLabel* a = label(1.0 + 1e-12, 1.0, 0.25);
    EXPECT_EQ(scene->getLabel(Point(1, 1)), a);
    EXPECT_EQ(scene->getLabel(Point(1.001, 1)), nullptr);
    EXPECT_EQ(label(1.0, 1.0), a);
    EXPECT_EQ(a->area(), 0.25);

    scene->clear();
    SceneLabel* top = label(0.0, 2.0);
    label(3.0, -1.0);
    const RectPoint box = scene->labels->boundingBox();
    EXPECT_EQ(box.start.x, 0.0);
    EXPECT_EQ(box.start.y, -1.0);
    EXPECT_EQ(box.end.x, 3.0);
    EXPECT_EQ(box.end.y, 2.0);

    // Labels without edges are a geometry error: a point picks the nearest label.
    EXPECT_TRUE(scene->loopsInfo()->isError());
    EXPECT_EQ(SceneLabel::findClosestLabel(Point(0.1, 2.0)), top);
    scene->clear();
    EXPECT_EQ(SceneLabel::findClosestLabel(Point(0.1, 2.0)), nullptr);
}

} // namespace
