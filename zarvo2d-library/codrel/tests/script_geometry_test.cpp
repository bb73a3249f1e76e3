// The type __Geometry__ over the application's scene: the composed shapes with their counts and
// order, the checks of the add, modify, remove and select methods with their messages, and the
// per-field settings of edges and labels. The field is the test plug-in "poisson" with a boundary
// "wall" and a material "iron".
#include "scene.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "scenemarker.h"
#include "scenenode.h"
#include "script_environment.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"

#include <QSignalSpy>

namespace
{

// Gives each test a cleared problem with one field, one boundary and one material to name in its
// maps. Tests act through Python statements and check the result twice: by the text a statement
// returns or raises, and by reading the C++ scene directly.
class ScriptGeometry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The Python names f and g outlive this call, and later statements in the tests rely on g.
        // The field has to be created here before the C++ lookup on the next line can find it.
        py("zarvo2d.problem(clear = True)\nf = zarvo2d.field('poisson')\ng = zarvo2d.geometry");
        field = Zarvo2D::problem()->fieldInfo("poisson");
        Zarvo2D::scene()->addBoundary(new SceneBoundary(field, "wall"));
        Zarvo2D::scene()->addMaterial(new SceneMaterial(field, "iron"));
    }
    void TearDown() override { py("zarvo2d.problem(clear = True)"); }

    // Asks the script methods rather than the scene, and returns the printed tuple in the order
    // nodes, edges, labels, so "(4, 3, 1)" means one label.
    static std::string counts()
    {
        return pyValue("(g.nodes_count(), g.edges_count(), g.labels_count())");
    }

    // Each statement's result (or exception) in order.
    static void checkTable(const std::vector<std::pair<std::string, std::string>>& cases)
    {
        // The statements share one scene, so a row depends on the rows above it: an index returned
        // by one is used by later ones. A mismatch is reported with its statement and the
        // remaining rows still run.
        for (const auto& [statement, expected] : cases)
            EXPECT_EQ(pyValue(statement), expected) << statement;
    }

    // Set anew by SetUp for each test. Tests that clear the problem midway do not read it
    // afterwards.
    FieldInfo* field = nullptr;
};

// Reads the point through the edge's own start node, so the checks see an edge's direction and not
// just which two points it joins.
Point start(int edge)
{
    return Zarvo2D::scene()->edges->at(edge)->nodeStart()->point();
}

Point end(int edge)
{
    return Zarvo2D::scene()->edges->at(edge)->nodeEnd()->point();
}

TEST_F(ScriptGeometry, RectangleEdgesInOrderAndLabelOnlyWithMaterials)
{
    py("g.add_rect(0, 0, 1, 2)");
    EXPECT_EQ(counts(), "(4, 4, 0)");
    // The sides run counter-clockwise from the given corner, each starting where the previous one
    // ends. The last two arguments of add_rect are width and height, hence the far corner (1, 2).
    const std::vector<std::pair<Point, Point>> expected = {
        {{0, 0}, {1, 0}}, {{1, 0}, {1, 2}}, {{1, 2}, {0, 2}}, {{0, 2}, {0, 0}}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(start(i), expected[i].first) << i;
        EXPECT_EQ(end(i), expected[i].second) << i;
        EXPECT_TRUE(Zarvo2D::scene()->edges->at(i)->isStraight());
    }

    // The left side is the reverse of the first rectangle's right side: the scene keeps that one.
    py("g.add_rect(1, 0, 1, 2, boundaries = {'poisson': 'wall'}, materials = {})");
    // The second rectangle shares two corners and one side with the first: 4 + 2 nodes and 4 + 3
    // edges. The label comes from passing materials at all, even as an empty map; the first call
    // passed none and got no label.
    EXPECT_EQ(counts(), "(6, 7, 1)");
    const SceneLabel* label = Zarvo2D::scene()->labels->at(0);
    // The label sits at the rectangle's centre: 1 + 1/2 and 0 + 2/2.
    EXPECT_EQ(label->point(), Point(1.5, 1.0));
    EXPECT_EQ(label->marker(field)->name(), "none");
    // Edges 0 to 3 belong to the first rectangle, so index 4 is the first one the second call
    // added.
    EXPECT_EQ(Zarvo2D::scene()->edges->at(4)->marker(field)->name(), "wall");
}

TEST_F(ScriptGeometry, CircleAndSemicircle)
{
    py("g.add_circle(0, 0, 1, materials = {'poisson': 'iron'})");
    EXPECT_EQ(counts(), "(4, 4, 1)");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Zarvo2D::scene()->edges->at(i)->angle(), 90.0);
    // The arcs start at the lowest point, and the fourth ends there again, which closes the
    // circle.
    EXPECT_EQ(start(0), Point(0, -1));
    EXPECT_EQ(end(3), Point(0, -1));
    EXPECT_EQ(Zarvo2D::scene()->labels->at(0)->point(), Point(0, 0));
    EXPECT_EQ(Zarvo2D::scene()->labels->at(0)->marker(field)->name(), "iron");

    // A field id the problem lacks fails after the four arcs exist.
    EXPECT_EQ(py("g.add_circle(5, 0, 1, materials = {'heat': 'iron'})"),
              "ValueError: Invalid field id 'heat'.");
    // The failed call leaves its 4 nodes and 4 arcs behind but no second label. A refused
    // add_edge, by contrast, leaves nothing.
    EXPECT_EQ(counts(), "(8, 8, 1)");

    // g was obtained before this clear and still works on the emptied problem. The half drawn is
    // the one with x >= 0, as an axisymmetric problem accepts no negative radius.
    py("zarvo2d.problem(clear = True)\nzarvo2d.problem().coordinate_type = 'axisymmetric'\n"
       "g.add_semicircle(0, 0, 1)");
    EXPECT_EQ(counts(), "(3, 3, 0)");
    EXPECT_EQ(start(0), Point(0, -1));
    EXPECT_EQ(end(0), Point(1, 0));
    EXPECT_EQ(end(1), Point(0, 1));
    // Two arcs lead from (0, -1) over (1, 0) to (0, 1); the third edge is the straight return
    // along the axis.
    EXPECT_TRUE(Zarvo2D::scene()->edges->at(2)->isStraight());
    EXPECT_EQ(end(2), Point(0, -1));
}

TEST_F(ScriptGeometry, NodeAndEdgeChecks)
{
    const std::string index = "IndexError: ";
    // Accepted limits are probed from both sides: an angle of 90 passes and 90.0001 does not, 3
    // and 20 segments pass and 2 and 21 do not. Nodes match within a tolerance, so (1, 5) is taken
    // as the existing (1 + 1e-6, 5). Refused rows use up no index, which is why the next accepted
    // one continues the numbering.
    checkTable({
        {"g.add_edge_by_nodes(0, 0)", index + "Geometry does not contain nodes."},
        {"g.add_node(0, 0)", "0"},
        {"g.add_node(1e-11, 0)", "RuntimeError: Node already exists."},
        {"g.add_node(1 + 1e-6, 5)", "1"},
        {"g.add_node(1, 5)", "RuntimeError: Node already exists."},
        {"g.add_node('x', 0)", "TypeError: x must be a number, not 'x' (str)"},
        {"g.add_node(-1e-12, 7)", "2"},
        {"g.add_edge_by_nodes(0, 0)", "RuntimeError: Start node index is the same as index "
                                      "of end node."},
        {"g.add_edge_by_nodes(0, 3)", index + "Node with index '3' does not exist."},
        {"g.add_edge(0, 0, 1, 0, angle = 90)", "0"},
        {"g.add_edge(0, 0, 1, 0)", "RuntimeError: Edge already exists."},
        {"g.add_edge(0, 1e-11, 1, 0, angle = 45)", "RuntimeError: Edge already exists."},
        {"g.add_edge(2, 0, 3, 0, angle = 90.0001)", index + "Angle '90.0001' is out of range."},
        {"g.add_edge(2, 0, 3, 0, angle = -1)", index + "Angle '-1' is out of range."},
        {"g.add_edge(2, 0, 3, 0, segments = 2)", index + "Segments '2' is out of range."},
        {"g.add_edge(2, 0, 3, 0, segments = 21)", index + "Segments '21' is out of range."},
        {"g.add_edge(2, 0, 3, 0, segments = 20)", "1"},
        {"g.add_edge(3, 0, 2, 0)", "-1"}, // the reverse of a straight edge is the same edge
        {"g.add_edge(2, 1, 3, 1, segments = 3)", "2"},
        {"g.modify_edge(3)", index + "Edge index must be between 0 and '2'."},
        {"g.modify_edge(0, angle = 91)", index + "Angle '91' is out of range."},
    });
    // Three nodes come from add_node. Edge 0 reuses (0, 0) and adds one more, and edges 1 and 2
    // add two each: 3 + 1 + 2 + 2 = 8.
    EXPECT_EQ(counts(), "(8, 3, 0)");

    // Nothing is added by a refused edge: not even its end nodes.
    checkTable({
        {"g.add_edge(10, 0, 11, 0, boundaries = {'heat': 'wall'})",
         "ValueError: Invalid field id 'heat'."},
        {"g.add_edge(10, 0, 11, 0, boundaries = {'poisson': 'none'})",
         "ValueError: Boundary condition 'none' doesn't exist."},
        {"g.add_edge(10, 0, 11, 0, refinements = {'poisson': -1})",
         "IndexError: Number of refinements '-1' is out of range (0 - 10)."},
        {"g.add_edge(10, 0, 11, 0, refinements = {'poisson': 11})",
         "IndexError: Number of refinements '11' is out of range (0 - 10)."},
    });
    // Neither (10, 0) nor (11, 0) existed before, so an end node created ahead of the checks would
    // raise the first count.
    EXPECT_EQ(counts(), "(8, 3, 0)");

    // The radius is compared with zero without a tolerance: the same -1e-12 was accepted as x in
    // the table above, before the coordinate type changed.
    EXPECT_EQ(py("zarvo2d.problem(clear = True)\nzarvo2d.problem().coordinate_type = "
                 "'axisymmetric'\ng.add_node(-1e-12, 0)"),
              "IndexError: Radial component must be greater then or equal to zero.");
    EXPECT_EQ(pyValue("g.add_edge(0, 0, -1, 1)"),
              "IndexError: Radial component must be greater then or equal to zero.");
    EXPECT_EQ(pyValue("g.modify_edge(0)"), "IndexError: No edges are defined.");
    // The start point (0, 0) of the refused edge was valid by itself, yet it was not added either.
    EXPECT_EQ(counts(), "(0, 0, 0)");
}

TEST_F(ScriptGeometry, EdgeSettingsPerField)
{
    EXPECT_EQ(pyValue("g.add_edge(0, 0, 1, 0, angle = 30, segments = 5, curvilinear = False, "
                      "refinements = {'poisson': 10}, boundaries = {'poisson': 'wall'})"),
              "0");
    // Kept for the whole test: modify_edge changes this edge in place, so the later checks read
    // through the same pointer.
    SceneEdge* edge = Zarvo2D::scene()->edges->at(0);
    EXPECT_EQ(edge->angle(), 30.0);
    EXPECT_EQ(edge->segments(), 5);
    EXPECT_FALSE(edge->isCurvilinear());
    EXPECT_EQ(edge->marker(field)->name(), "wall");
    // The refinement is stored in the field, keyed by the edge, while angle and segments belong to
    // the edge itself. 10 is the largest value accepted.
    EXPECT_EQ(field->edgesRefinement().value(edge), 10);

    // Only an index: everything kept; what is given changes.
    QSignalSpy invalidated(Zarvo2D::scene(), &Scene::invalidated);
    py("g.modify_edge(0)");
    // A call that changes no setting still signals the scene once.
    EXPECT_EQ(invalidated.count(), 1);
    EXPECT_EQ(edge->angle(), 30.0);
    EXPECT_EQ(edge->segments(), 5);
    EXPECT_FALSE(edge->isCurvilinear());
    EXPECT_EQ(edge->marker(field)->name(), "wall");
    EXPECT_EQ(field->edgesRefinement().value(edge), 10);
    // An angle of 0 counts as a given value, not as a missing one, and turns the arc into a
    // straight edge.
    py("g.modify_edge(0, angle = 0, segments = 3, curvilinear = True)");
    EXPECT_EQ(invalidated.count(), 2);
    EXPECT_TRUE(edge->isStraight());
    EXPECT_EQ(edge->segments(), 3);
    EXPECT_TRUE(edge->isCurvilinear());

    // A refused map changes nothing, also not the entries before the failing one.
    EXPECT_EQ(pyValue("g.modify_edge(0, angle = 60, refinements = {'poisson': 0}, "
                      "boundaries = {'poisson': 'inlet'})"),
              "ValueError: Boundary condition 'inlet' doesn't exist.");
    // The angle of 60 and the refinement of 0 are acceptable by themselves, but the unknown
    // boundary name refuses the whole call: the edge keeps 0 and 10, and no further signal is
    // sent.
    EXPECT_TRUE(edge->isStraight());
    EXPECT_EQ(field->edgesRefinement().value(edge), 10);
    EXPECT_EQ(invalidated.count(), 2);
}

TEST_F(ScriptGeometry, LabelChecksAndSettings)
{
    // The point (1, 0) is tried repeatedly because each refusal leaves it free; the first accepted
    // call there returns index 1.
    checkTable({
        {"g.modify_label(0)", "IndexError: No labels are defined."},
        {"g.add_label(0, 0, area = 0)", "0"},
        {"g.add_label(0, 0)", "RuntimeError: Label already exists."},
        {"g.add_label(1, 0, area = -0.1)", "IndexError: Area must be positive."},
        {"g.add_label(1, 0, orders = {'poisson': 0})",
         "IndexError: Polynomial order '0' is out of range (1 - 10)."},
        {"g.add_label(1, 0, orders = {'poisson': 11})",
         "IndexError: Polynomial order '11' is out of range (1 - 10)."},
        {"g.add_label(1, 0, materials = {'poisson': 'copper'})",
         "ValueError: Material 'copper' doesn't exist."},
        {"g.add_label(1, 0, materials = {'heat': 'none'})", "ValueError: Invalid field id 'heat'."},
        {"g.add_label(1, 0, area = 0.5, refinements = {'poisson': 0}, orders = {'poisson': 10}, "
         "materials = {'poisson': 'iron'})",
         "1"},
        {"g.modify_label(2)", "IndexError: Label index must be between 0 and '1'."},
        {"g.modify_label(1, materials = {'poisson': 'none'}, orders = {'poisson': 1})", "None"},
    });
    EXPECT_EQ(counts(), "(0, 0, 2)");
    SceneLabel* label = Zarvo2D::scene()->labels->at(1);
    EXPECT_EQ(label->area(), 0.5); // modify_label keeps the area it is not given
    EXPECT_EQ(label->marker(field)->name(), "iron");
    EXPECT_EQ(field->labelsRefinement().value(label), 0);
    // The order went from 10 to 1, while the refinement, absent from the modify_label call, kept
    // its value.
    EXPECT_EQ(field->labelsPolynomialOrder().value(label), 1);
}

TEST_F(ScriptGeometry, RemoveAndSelect)
{
    py("g.add_rect(0, 0, 1, 1)\ng.add_label(0.5, 0.5)");
    auto selected = [](auto* container) { return container->selected().count(); };
    SceneEdgeContainer* edges = Zarvo2D::scene()->edges;

    // Indices are handled one by one: edge 0 is already selected when 5 fails, and it stays
    // selected.
    EXPECT_EQ(py("g.select_edges([0, 5])"), "IndexError: Edge index must be between 0 and '3'.");
    EXPECT_EQ(selected(edges), 1);
    EXPECT_TRUE(edges->at(0)->isSelected());

    // A list that does not convert raises, and neither selects nor removes.
    EXPECT_EQ(py("g.select_edges(['a'])"), "TypeError: edges[0] must be an integer, not 'a' (str)");
    EXPECT_EQ(selected(edges), 1);
    EXPECT_EQ(py("g.remove_edges(['a'])"), "TypeError: edges[0] must be an integer, not 'a' (str)");
    EXPECT_EQ(counts(), "(4, 4, 1)");

    // A repeated index removes one edge, not also the edge that moves up into its place. The end
    // nodes remain.
    py("g.remove_edges([1, 1])");
    EXPECT_EQ(counts(), "(4, 3, 1)");
    EXPECT_EQ(py("g.remove_labels([1])"), "IndexError: Label index must be between 0 and '0'.");
    EXPECT_EQ(counts(), "(4, 3, 1)");

    // A node near the point, not the nearest however far.
    EXPECT_EQ(py("g.select_node_by_point(100, 100)"),
              "RuntimeError: There are no nodes around the point [100, 100].");
    // The point lies 0.005 off the corner (1, 1) in each direction, close enough to pick node 2.
    py("g.select_node_by_point(1.005, 0.995)");
    EXPECT_TRUE(Zarvo2D::scene()->nodes->at(2)->isSelected());
    py("g.move_selection(1, 0)");
    EXPECT_EQ(Zarvo2D::scene()->nodes->at(2)->point(), Point(2, 1));
    // Only the start of the message is compared, so its wording after the exception type is left
    // open.
    EXPECT_EQ(py("g.move_selection(1, 0, copy = None)").rfind("TypeError", 0), 0u);

    // Without a list every node goes, and the edges attached to them go too; the label stays.
    py("g.remove_nodes()");
    EXPECT_EQ(counts(), "(0, 0, 1)");
    py("g.select_labels()");
    EXPECT_EQ(selected(Zarvo2D::scene()->labels), 1);
    // The removal runs before the lookup raises, so the label is already gone when the counts are
    // checked below.
    EXPECT_EQ(py("g.remove_labels()\ng.select_node_by_point(1.5, -2)"),
              "RuntimeError: There are no nodes around the point [1.5, -2].");
    EXPECT_EQ(pyValue("g.select_label_by_point(0, 0)"),
              "RuntimeError: There are no labels around the point [0, 0].");
    EXPECT_EQ(counts(), "(0, 0, 0)");
}

} // namespace
