// The geometry of the scene as a whole: loops and areas, the checks before meshing, the
// transformations of the selection and deleting it.
#include "loopsinfo.h"
#include "scene_fixture.h"
#include "util/log.h"

#include <QSignalSpy>
#include <cmath>
#include <functional>

namespace
{

// Builds closed polygons of straight edges and arcs from corner lists.
class SceneGeometryTest : public SceneTest
{
protected:
    // Every side gets the same angle, with 0 for straight sides. Corners listed counter-clockwise
    // give edges that run counter-clockwise too.
    void polygon(const QList<Point>& corners, double angle = 0.0)
    {
        // The modulo joins the last corner to the first: with four corners, i = 3 leads to corner
        // 0 and closes the polygon.
        for (int i = 0; i < corners.count(); ++i)
            edge(corners[i], corners[(i + 1) % corners.count()], angle);
    }
    void square(double x0, double y0, double size)
    {
        // Starts at the lower left corner and runs counter-clockwise. The edge indices therefore
        // follow the order bottom, right, top, left, provided that none of the sides exists yet.
        polygon({Point(x0, y0), Point(x0 + size, y0), Point(x0 + size, y0 + size),
                 Point(x0, y0 + size)});
    }

    // The message of the loop search, empty when it succeeds.
    QString loopsError()
    {
        // Calls the search directly, so its exception arrives here. After scene->invalidate() a
        // failure shows through isError() instead.
        try {
            scene->loopsInfo()->processLoops();
        } catch (const ZarvoGeometryException& e) {
            return e.toString();
        }
        return QString();
    }

    // Does the same for a check passed in as a function: the text of the geometry exception, or an
    // empty string when nothing was thrown.
    QString check(const std::function<void()>& check)
    {
        try {
            check();
        } catch (const ZarvoGeometryException& e) {
            return e.toString();
        }
        return QString();
    }

    double area(SceneLabel* label)
    {
        // Half the absolute cross product of two sides is the area of a triangle, whichever way
        // its corners run. A label without triangles gives 0.
        double sum = 0.0;
        for (const LoopsInfo::Triangle& t : scene->loopsInfo()->polygonTriangles().value(label))
            sum += std::abs((t.b - t.a) % (t.c - t.a)) / 2.0;
        return sum;
    }
};

TEST_F(SceneGeometryTest, SquareWithAHole)
{
    square(0, 0, 4);
    SceneLabel* ring = label(0.5, 0.5);
    EXPECT_EQ(loopsError(), "");
    EXPECT_EQ(scene->loopsInfo()->loops().count(), 1);
    // The single loop has index 0 and belongs to the label inside it.
    EXPECT_EQ(scene->loopsInfo()->labelLoops().value(ring), QList<int>{0});
    EXPECT_TRUE(scene->loopsInfo()->outsideLoops().isEmpty());
    EXPECT_NEAR(area(ring), 16.0, 1e-12);
    // The label's own loop ends counter-clockwise (reversed after the search).
    const QList<LoopsInfo::NodeEdge> loop = scene->loopsInfo()->loops()[0];
    EXPECT_EQ(scene->loopsInfo()->windingNumber(Point(0.5, 0.5), loop), 1);

    // A hole without its own label is an area without a marker.
    square(1, 1, 2);
    EXPECT_EQ(loopsError(), "Some areas do not have a marker");
    // The failed search leaves the error state set until a later one succeeds.
    EXPECT_TRUE(scene->loopsInfo()->isError());

    SceneLabel* hole = label(2, 2);
    // With the second label in place this repeats the search and clears the error.
    scene->invalidate();
    EXPECT_FALSE(scene->loopsInfo()->isError());
    const QMap<SceneLabel*, QList<int>> labelLoops = scene->loopsInfo()->labelLoops();
    ASSERT_EQ(labelLoops.value(ring).count(), 2);
    // A label lists its own outline first and then the loops cut out of its area. The outline of
    // the hole is one loop with one index, used by both labels.
    EXPECT_EQ(labelLoops.value(ring)[1], labelLoops.value(hole)[0]);
    // The hole takes its 2 x 2 out of the 4 x 4 square: 16 - 4 = 12.
    EXPECT_NEAR(area(ring), 12.0, 1e-12);
    EXPECT_NEAR(area(hole), 4.0, 1e-12);

    // Points find the label of their area, not the nearest label.
    EXPECT_EQ(SceneLabel::findClosestLabel(Point(1.5, 0.5)), ring);
    EXPECT_EQ(SceneLabel::findClosestLabel(Point(0.6, 0.6)), ring);
    EXPECT_EQ(SceneLabel::findClosestLabel(Point(2.9, 2.9)), hole);
    // Outside the domain the result is null, although there are labels that could count as
    // closest.
    EXPECT_EQ(SceneLabel::findClosestLabel(Point(5, 5)), nullptr);
}

TEST_F(SceneGeometryTest, TwoTouchingSquares)
{
    square(0, 0, 1);
    // The squares share the side at x = 1. It is stored once, so there are seven edges and not
    // eight.
    square(1, 0, 1);
    SceneLabel* left = label(0.5, 0.5);
    SceneLabel* right = label(1.5, 0.5);
    ASSERT_EQ(loopsError(), "");
    // One loop per square and one around both.
    EXPECT_EQ(scene->loopsInfo()->loops().count(), 3);
    const QList<int> outside = scene->loopsInfo()->outsideLoops();
    ASSERT_EQ(outside.count(), 2);
    // The outer loop is entered twice under the same index, so the length of this list is not the
    // number of distinct outer loops.
    EXPECT_EQ(outside[0], outside[1]);
    // Six of the seven edges lie on the outside; the shared side does not.
    EXPECT_EQ(scene->loopsInfo()->loops()[outside[0]].count(), 6);
    EXPECT_EQ(scene->loopsInfo()->labelLoops().value(left).count(), 1);
    EXPECT_EQ(scene->loopsInfo()->labelLoops().value(right).count(), 1);
    scene->invalidate();
    EXPECT_NEAR(area(left), 1.0, 1e-12);
    EXPECT_NEAR(area(right), 1.0, 1e-12);
}

// One way to close a circle, or half of one, of radius 1 around the origin.
struct CircleCase {
    // Also becomes part of the test's name, with underscores for the spaces.
    const char* name;
    QList<std::pair<int, int>> arcs; // node indices of the circle points at 0, 90, 180, 270
    // Applies to each arc of the case and has to match the distance of its ends: 90 between
    // neighbouring points, 180 between opposite ones.
    double angle;
    bool chord; // a straight edge from 180 to 0 degrees
    double area;
};

// Joins the polygon and area helpers with the parameters of the cases.
class Circles : public SceneGeometryTest, public ::testing::WithParamInterface<CircleCase>
{
};

TEST_P(Circles, AreClosedLoopsWithTheirSegmentedArea)
{
    const Point points[] = {Point(1, 0), Point(0, 1), Point(-1, 0), Point(0, -1)};
    for (const auto& arc : GetParam().arcs)
        edge(points[arc.first], points[arc.second], GetParam().angle);
    if (GetParam().chord)
        edge(points[2], points[0]);
    // The point lies above the chord and inside the circle, so it suits the upper half circle as
    // well as the full ones.
    SceneLabel* centre = label(0.1, 0.2);
    EXPECT_EQ(loopsError(), "");
    EXPECT_EQ(scene->loopsInfo()->loops().count(), 1);
    scene->invalidate();
    EXPECT_FALSE(scene->loopsInfo()->isError());
    // Arcs enter the area as 5-degree pieces.
    EXPECT_NEAR(area(centre), GetParam().area, 1e-6);
}

// A full circle of 5-degree pieces is a polygon with 360 / 5 = 72 sides and the area 72 / 2 *
// sin(5°) = 3.137607. That is less than pi by 0.004, far more than the tolerance of 1e-6, so a
// finer or coarser division would fail.
INSTANTIATE_TEST_SUITE_P(
    Loops, Circles,
    ::testing::Values(
        CircleCase{"four quarter arcs", {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, 90.0, false, 3.137607},
        CircleCase{"two half arcs", {{0, 2}, {2, 0}}, 180.0, false, 3.137607},
        CircleCase{"half arc over its chord", {{0, 2}}, 180.0, true, 3.137607 / 2}),
    [](const auto& info) {
        // GoogleTest allows no spaces in the names of parameterized tests.
        QString name = info.param.name;
        return name.replace(' ', '_').toStdString();
    });

TEST_F(SceneGeometryTest, LoopMessages)
{
    struct Case {
        const char* name;
        std::function<void()> build;
        // Empty when the loop search is expected to succeed.
        QString message;
    };
    const std::vector<Case> cases = {
        {"empty scene", [] {}, ""},
        {"label without edges", [this] { label(0, 0); }, "There is a label outside of the domain"},
        {"label outside",
         [this] {
             // Two labels, one inside the square and one at (3, 3), so a single stray label is
             // enough for the message.
             square(0, 0, 1);
             label(0.5, 0.5);
             label(3, 3);
         },
         "There is a label outside of the domain"},
        {"two labels in one area",
         [this] {
             square(0, 0, 1);
             label(0.3, 0.5);
             label(0.7, 0.5);
         },
         "There is multiple labels in the domain"},
        {"dangling edge",
         [this] {
             // The extra edge starts at a corner and ends freely inside the square, so it cannot
             // be part of a closed loop.
             square(0, 0, 1);
             edge(Point(0, 0), Point(0.5, 0.5));
             label(0.7, 0.7);
         },
         "Two loops connected by one edge."},
        {"crossing edges",
         [this] {
             // The edge passes through the bottom and the top side at x = 0.5 without sharing a
             // node with them.
             square(0, 0, 1);
             edge(Point(0.5, -1), Point(0.5, 2));
             label(0.2, 0.2);
         },
         "There are some edges crossed."},
        {"closed and unlabelled", [this] { square(0, 0, 1); }, "Some areas do not have a marker"},
        {"no label between nested squares",
         [this] {
             // The labels mark the outer ring and the innermost square. The ring between the
             // squares of size 4 and 2 has none.
             square(0, 0, 6);
             square(1, 1, 4);
             square(2, 2, 2);
             label(0.5, 0.5);
             label(3, 3);
         },
         "There is no label in some subdomain"},
    };
    for (const Case& c : cases) {
        // The cases share one scene, so the geometry of the previous one has to go first.
        scene->clear();
        c.build();
        EXPECT_EQ(loopsError().toStdString(), c.message.toStdString()) << c.name;
        // Here the scene runs the search itself: the same failure is kept as an error state and
        // does not reach the caller as an exception.
        scene->invalidate();
        EXPECT_EQ(scene->loopsInfo()->isError(), !c.message.isEmpty()) << c.name;
    }

    // An edge from a node to itself is named with its index and its node's.
    scene->clear();
    SceneNode* a = node(0, 0);
    // Added straight to the list, with the same node for both ends. Both indices in the message
    // are 0 because the scene was just cleared.
    scene->edges->add(new SceneEdge(a, a, Value(0.0), 3, true));
    EXPECT_EQ(loopsError(), "Edge 0 begins and ends in the same point 0. Remove the edge.");
}

TEST_F(SceneGeometryTest, ParityAndRayCrossings)
{
    EXPECT_TRUE(LoopsInfo::angleInRange(-1, 1, 0));
    EXPECT_FALSE(LoopsInfo::angleInRange(-1, 1, 2));
    // A start greater than the end means that the range runs through pi: from 2 up to pi and on
    // from -pi to -2. It contains 3 and -3 but not 0.
    EXPECT_TRUE(LoopsInfo::angleInRange(2, -2, 3));
    EXPECT_TRUE(LoopsInfo::angleInRange(2, -2, -3));
    EXPECT_FALSE(LoopsInfo::angleInRange(2, -2, 0));
    // Equal limits stand for the full circle, so -2.5 lies in the range from 1 to 1.
    EXPECT_TRUE(LoopsInfo::angleInRange(1, 1, -2.5));

    square(0, 0, 1);
    label(0.5, 0.5);
    ASSERT_EQ(loopsError(), "");
    const QList<LoopsInfo::NodeEdge> loop = scene->loopsInfo()->loops()[0];
    // An odd number of crossings means that the point is inside the loop, an even number that it
    // is outside.
    EXPECT_EQ(scene->loopsInfo()->intersectionParity(Point(0.5, 0.5), loop), 1);
    EXPECT_EQ(scene->loopsInfo()->intersectionParity(Point(2, 0.5), loop), 0);
    // Left side (0, 0) -> (0, 1) is crossed before the point, the right side after it.
    const SceneEdge* leftSide = scene->getEdge(Point(0, 1), Point(0, 0));
    const SceneEdge* rightSide = scene->getEdge(Point(1, 0), Point(1, 1));
    // The third argument is the slope of a line through the point. With 0.1 the line through (0.5,
    // 0.5) meets the left side at (0, 0.45) and the right side at (1, 0.55).
    EXPECT_EQ(LoopsInfo::rayCrossing(0.5, 0.5, 0.1, leftSide, nullptr), 1);
    EXPECT_EQ(LoopsInfo::rayCrossing(0.5, 0.5, 0.1, rightSide, nullptr), 2);
    // Through an end node: undecidable.
    EXPECT_EQ(LoopsInfo::rayCrossing(0.5, 0.5, 1.0, rightSide, nullptr), 0);

    // The upper half circle: crossed on both sides of (0, 0.5), twice beyond (-5, 0.5).
    const SceneEdge* semicircle = edge(Point(1, 0), Point(-1, 0), 180.0);
    Point crossing;
    // The last argument receives a crossing point, here one on the unit circle. It may be null
    // when the point is not needed.
    EXPECT_EQ(LoopsInfo::rayCrossing(0, 0.5, 0.1, semicircle, &crossing), 3);
    EXPECT_NEAR(crossing.magnitude(), 1.0, 1e-12);
    // From (-5, 0.5) the line is y = 1 + 0.1x. It meets the arc at x = 0 and at about x = -0.2,
    // both times after the point.
    EXPECT_EQ(LoopsInfo::rayCrossing(-5, 0.5, 0.1, semicircle, nullptr), 4);
}

TEST_F(SceneGeometryTest, GeometryCheckMessages)
{
    auto result = [this] { return check([this] { scene->checkGeometryResult(); }); };
    auto assignment = [this] { return check([this] { scene->checkGeometryAssignement(); }); };

    // An empty scene passes the check of the geometry but not the check of the assignments.
    EXPECT_EQ(result(), "");
    EXPECT_EQ(assignment(), "At least one label has to be created");

    // Coincident nodes can only come in around the scene's own add.
    node(0, 0);
    node(1, 0);
    scene->nodes->add(new SceneNode(Point(1e-11, 0)));
    // The later node is named first, by its index in the list.
    EXPECT_EQ(result(), "Point 2 and 0 has the same coordinates.");
    // Far from the origin points are equal within 1e-5 of their size; the first pair is named.
    scene->clear();
    node(1000, -2000);
    node(5, 5);
    // Taken coordinate by coordinate, 1e-5 of the size allows 0.01 in x and 0.02 in y. This node
    // is 0.02 away in x and differs from node 0. The next is 0.005 and 0.01 away and counts as
    // equal, so the message names 3 and 0.
    scene->nodes->add(new SceneNode(Point(1000.02, -2000)));
    scene->nodes->add(new SceneNode(Point(1000.005, -1999.99)));
    EXPECT_EQ(result(), "Point 3 and 0 has the same coordinates.");

    scene->clear();
    node(3, 3);
    EXPECT_EQ(result(), "There are nodes which are not connected to any edge (red highlighted). "
                        "All nodes should be connected.");
    scene->clear();
    // Both ends of a lone edge have one connection, which gets past the first message and into the
    // second.
    edge(Point(0, 0), Point(1, 0));
    EXPECT_EQ(result(), "There are nodes which are connected to one edge only (red "
                        "highlighted). This is not allowed in Zarvo.");

    // A junction without a split: the lying node is named before the crossings.
    scene->clear();
    square(0, 0, 2);
    // The tip of the triangle at (1, 0) lies in the middle of the square's bottom side, which does
    // not end there.
    polygon({Point(1, 0), Point(1.5, -1), Point(0.5, -1)});
    EXPECT_EQ(result(), "There are nodes which lie on the edge but they are not connected to "
                        "the edge. Remove these nodes first.");
    scene->clear();
    square(0, 0, 2);
    // The triangle starts inside the square and two of its sides cross x = 2. No node lies on a
    // foreign edge, so the check gets as far as the crossings.
    polygon({Point(1, 1), Point(3, 1), Point(3, 1.5)});
    EXPECT_EQ(result(), "There are crossings in the geometry (red highlighted). Remove the "
                        "crossings first.");

    scene->clear();
    setAxisymmetric();
    // Corners 0 and 3 have x = -0.5, and x is the radius in an axisymmetric problem.
    polygon({Point(-0.5, 0), Point(1, 0), Point(1, 1), Point(-0.5, 1)});
    const QString message = result();
    // The order in which the two nodes are listed is left open, so either text passes.
    EXPECT_TRUE(message == "There are nodes '0, 3' with negative radial component." ||
                message == "There are nodes '3, 0' with negative radial component.")
        << message.toStdString();

    // Assignments: two edges skip the boundary test; a material but only the "none" boundary.
    scene->clear();
    FieldInfo* poisson = addField("poisson");
    edge(Point(0, 0), Point(1, 0), 90.0);
    edge(Point(1, 0), Point(0, 0), 90.0);
    auto* air = new SceneMaterial(poisson, "air");
    scene->addMaterial(air);
    // The label lies between the two arcs and has a real material, so the check gets past the
    // materials and on to the boundaries.
    label(0.5, 0)->addMarker(air);
    EXPECT_EQ(assignment(), "Invalid number of boundary conditions (0 < 1)");
    // The third edge brings the boundary test in, and the missing boundary is now reported with
    // another message.
    edge(Point(1, 0), Point(2, 0));
    EXPECT_EQ(assignment(), "At least one boundary condition has to be assigned");
}

TEST_F(SceneGeometryTest, TransformedPositions)
{
    SceneNode* n = node(1, 0);
    n->setSelected();
    // The two flags ask for a copy and for its markers; with both false the node itself moves. A
    // quarter turn takes (1, 0) to (0, 1), up to the rounding of sine and cosine.
    scene->transformRotate(Point(0, 0), 90.0, false, false);
    EXPECT_NEAR(n->point().x, 0.0, 1e-12);
    EXPECT_NEAR(n->point().y, 1.0, 1e-12);

    scene->clear();
    n = node(2, 2);
    n->setSelected();
    scene->transformScale(Point(1, 1), 3.0, false, false);
    // The distance from the centre is multiplied, not the position: 1 + (2 - 1) * 3 = 4.
    EXPECT_EQ(n->point(), Point(4, 4));

    scene->clear();
    n = node(1, 2);
    n->setSelected();
    scene->transformTranslate(Point(3, -1), false, false);
    EXPECT_EQ(n->point(), Point(4, 1));
    scene->undoStack()->undo();
    // The node moved in place and moves back in place, so the pointer n stays good for both
    // checks.
    EXPECT_EQ(n->point(), Point(1, 2));

    // Two selected nodes translated by the vector that joins them.
    node(2, 2)->setSelected();
    n->setSelected();
    // The first node lands where the second one stands. That is allowed because the second is
    // selected too and moves on to (3, 2); the refusal concerns unselected nodes.
    scene->transformTranslate(Point(1, 0), false, false);
    EXPECT_TRUE(scene->getNode(Point(2, 2)));
    EXPECT_TRUE(scene->getNode(Point(3, 2)));
}

TEST_F(SceneGeometryTest, CopiesWithAndWithoutMarkersAndRefusals)
{
    FieldInfo* poisson = addField("poisson");
    auto* wall = new SceneBoundary(poisson, "wall", "poisson_potential");
    scene->addBoundary(wall);
    SceneEdge* original = edge(Point(0, 0), Point(1, 0), 30.0);
    original->addMarker(wall);

    original->setSelected();
    scene->transformTranslate(Point(0, 1), true, false);
    SceneEdge* plain = scene->getEdge(Point(0, 1), Point(1, 1));
    ASSERT_TRUE(plain);
    // The shape of the edge is copied in any case. The markers are copied on request, and without
    // it the copy gets "none".
    EXPECT_EQ(plain->angle(), 30.0);
    EXPECT_EQ(plain->marker(poisson), SceneBoundaryContainer::noneMarker(poisson));
    // The copy is the only selected object.
    EXPECT_EQ(scene->selectedCount(), 1);
    EXPECT_TRUE(plain->isSelected());
    // Copying an edge copies its two end nodes as well.
    EXPECT_EQ(scene->nodes->count(), 4);

    // The first copy is still selected. Without this call it would be copied along with the
    // original.
    scene->selectNone();
    original->setSelected();
    scene->transformTranslate(Point(0, 2), true, true);
    SceneEdge* marked = scene->getEdge(Point(0, 2), Point(1, 2));
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->marker(poisson), wall);

    // Onto an unselected node: refused with a warning, nothing moves, labels still go.
    QSignalSpy warnings(Zarvo2D::log(), &Log::warningMsg);
    scene->selectNone();
    // The node at (0, 0) would land on (0, 1), where the first copy has an unselected node.
    SceneNode* start = original->nodeStart();
    start->setSelected();
    SceneLabel* l = label(5, 5);
    l->setSelected();
    scene->transformTranslate(Point(0, 1), false, false);
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings[0][1].toString(),
              "Cannot perform transformation, existing point would be overwritten");
    EXPECT_EQ(start->point(), Point(0, 0));
    // The refused nodes lose their selection, while the label in the same call has moved from (5,
    // 5) to (5, 6).
    EXPECT_EQ(scene->nodes->selected().count(), 0);
    EXPECT_EQ(l->point(), Point(5, 6));

    // Labels onto an unselected label.
    label(5, 7);
    l->setSelected();
    // The label at (5, 6) would be copied onto the one at (5, 7). Copying is refused just as
    // moving is, and the number of labels stays at 2.
    scene->transformTranslate(Point(0, 1), true, false);
    ASSERT_EQ(warnings.count(), 2);
    EXPECT_EQ(warnings[1][1].toString(),
              "Cannot perform transformation, existing label would be overwritten");
    EXPECT_EQ(scene->labels->count(), 2);
}

TEST_F(SceneGeometryTest, DeleteUndoRedoOfAMixedSelection)
{
    FieldInfo* poisson = addField("poisson");
    auto* wall = new SceneBoundary(poisson, "wall", "poisson_potential");
    scene->addBoundary(wall);
    auto* air = new SceneMaterial(poisson, "air");
    scene->addMaterial(air);

    square(0, 0, 2);
    edge(Point(2, 0), Point(4, 1), 60.0);
    edge(Point(4, 1), Point(2, 2));
    for (SceneEdge* e : scene->edges->items()) {
        e->addMarker(wall);
        // New edges start with 3 segments and the curvilinear flag set. Other values here make a
        // restore that falls back to these defaults show up in the snapshot.
        e->setSegments(7);
        e->setCurvilinear(false);
    }
    SceneLabel* inner = label(1, 1, 0.05);
    inner->addMarker(air);
    // The field keeps these settings in tables keyed by the object, so they have to leave and
    // return together with it.
    poisson->setLabelRefinement(inner, 2);
    poisson->setLabelPolynomialOrder(inner, 4);
    // The square has the edges 0 to 3, so index 4 is the arc from (2, 0) to (4, 1).
    poisson->setEdgeRefinement(scene->edges->at(4), 3);
    label(3, 1);

    const QStringList before = snapshot();
    // A node with its three edges, an edge of its own and a label.
    scene->getNode(Point(2, 0))->setSelected();
    scene->getEdge(Point(0, 2), Point(0, 0))->setSelected();
    inner->setSelected();
    scene->deleteSelected();
    const QStringList after = snapshot();
    EXPECT_EQ(scene->nodes->count(), 4);
    // Of six edges, three go with the node and one by its own selection. The top side and the edge
    // from (4, 1) to (2, 2) remain.
    EXPECT_EQ(scene->edges->count(), 2);
    EXPECT_EQ(scene->labels->count(), 1);
    // Everything that was deleted forms one entry, so a single undo brings it back.
    EXPECT_EQ(scene->undoStack()->count(), 1);
    EXPECT_EQ(scene->undoStack()->text(0), "Delete selected");
    // No field keeps settings of objects that left.
    EXPECT_TRUE(poisson->labelsRefinement().isEmpty());
    EXPECT_TRUE(poisson->edgesRefinement().isEmpty());

    scene->undoStack()->undo();
    EXPECT_EQ(snapshot(), before);
    // The label is looked up by its position and not through inner, as the settings must belong to
    // the object that is in the scene now.
    SceneLabel* restored = scene->getLabel(Point(1, 1));
    EXPECT_EQ(poisson->labelsRefinement().value(restored), 2);
    EXPECT_EQ(poisson->labelsPolynomialOrder().value(restored), 4);
    EXPECT_EQ(poisson->edgesRefinement().value(scene->getEdge(Point(2, 0), Point(4, 1))), 3);
    // Going through redo and undo once more shows that the command also works on the objects that
    // its first undo put back.
    scene->undoStack()->redo();
    EXPECT_EQ(snapshot(), after);
    scene->undoStack()->undo();
    EXPECT_EQ(snapshot(), before);
}

} // namespace
