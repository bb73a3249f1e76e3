// The scene: adding and finding items, invalidation, clearing, fields coming and going, the
// bounding box, selection, and undo and redo of the single-item commands.
#include "pythonengine.h"
#include "scene_fixture.h"

#include <QDialog>
#include <QMenu>
#include <QSignalSpy>
#include <functional>

namespace
{

TEST_F(SceneTest, DuplicatesAreDroppedAndOnlyNewItemsInvalidate)
{
    QSignalSpy invalidated(scene, &Scene::invalidated);
    // Offsets of 1e-11 and 1e-12 count as the same position. Asking for (1.0, 0.0) hands back the
    // node stored at 1.0 + 1e-11, with no second node and no further signal.
    SceneNode* first = node(1.0 + 1e-11, 0.0);
    EXPECT_EQ(invalidated.count(), 1);

    EXPECT_EQ(node(1.0, 0.0), first);
    EXPECT_EQ(invalidated.count(), 1);
    // A distance of 1e-4 is enough for a second node, which brings the signal count to 2.
    EXPECT_NE(node(1.0001, 0.0), first);
    EXPECT_EQ(scene->nodes->count(), 2);

    SceneLabel* l = label(0.5, 0.5);
    EXPECT_EQ(label(0.5 + 1e-12, 0.5), l);
    EXPECT_EQ(scene->labels->count(), 1);
    // Two distinct nodes and one label make three signals; the two repeated requests added none.
    EXPECT_EQ(invalidated.count(), 3);

    // Stopped invalidation: stored, not announced.
    scene->stopInvalidating(true);
    node(5.0, 5.0);
    // Switching invalidation back on does not catch up on what was held back, so the count stays
    // at 3 although a third node was stored.
    scene->stopInvalidating(false);
    EXPECT_EQ(scene->nodes->count(), 3);
    EXPECT_EQ(invalidated.count(), 3);
}

TEST_F(SceneTest, ClearEmitsClearedFileNameAndInvalidatedInOrder)
{
    FieldInfo* poisson = addField("poisson");
    // The scene gets a field, a boundary, an edge, a label and a pushed command first, so that the
    // emptiness checked after clear() is a real change.
    scene->addBoundary(new SceneBoundary(poisson, "wall", "poisson_potential"));
    edge(Point(0, 0), Point(1, 0));
    label(0.5, 0.5);
    scene->undoStack()->push(new SceneNodeCommandAdd(PointValue(3.0, 3.0)));

    QStringList order;
    {
        // The listener is the context object of the three connections. They end with it at the
        // closing brace, so no lambda can write to order through its reference once the recording
        // is over.
        QObject listener;
        QObject::connect(scene, &Scene::cleared, &listener, [&] { order << "cleared"; });
        QObject::connect(scene, &Scene::fileNameChanged, &listener,
                         [&](const QString& name) { order << name; });
        QObject::connect(scene, &Scene::invalidated, &listener, [&] { order << "invalidated"; });
        // The spies count how often a signal comes, while the listener records how the signals
        // follow one another. Neither would show both.
        QSignalSpy cleared(scene, &Scene::cleared);
        QSignalSpy fileName(scene, &Scene::fileNameChanged);
        QSignalSpy invalidated(scene, &Scene::invalidated);

        scene->clear();
        EXPECT_EQ(cleared.count(), 1);
        EXPECT_EQ(fileName.count(), 1);
        EXPECT_EQ(invalidated.count(), 1);
    }
    EXPECT_EQ(order, (QStringList{"cleared", "unnamed", "invalidated"}));

    // clear() also takes the fields out of the problem. The marker lists do not end up empty: both
    // keep one "none" entry that belongs to no field.
    EXPECT_TRUE(Zarvo2D::problem()->fieldInfos().isEmpty());
    EXPECT_EQ(scene->undoStack()->count(), 0);
    EXPECT_TRUE(scene->nodes->isEmpty());
    EXPECT_TRUE(scene->edges->isEmpty());
    EXPECT_TRUE(scene->labels->isEmpty());
    ASSERT_EQ(scene->boundaries->count(), 1);
    ASSERT_EQ(scene->materials->count(), 1);
    EXPECT_EQ(scene->boundaries->at(0)->name(), "none");
    EXPECT_EQ(scene->materials->at(0)->name(), "none");
    EXPECT_EQ(scene->boundaries->at(0)->fieldInfo(), nullptr);
}

TEST_F(SceneTest, FieldsComingAndGoingKeepOneMarkerPerField)
{
    FieldInfo* poisson = addField("poisson");
    SceneEdge* line = edge(Point(0, 0), Point(1, 0));
    SceneLabel* l = label(0.5, 0.5);
    auto* wall = new SceneBoundary(poisson, "wall", "poisson_potential");
    scene->addBoundary(wall);
    // This replaces the edge's "none" entry for poisson. The check after the second field arrives
    // then shows that adding a field leaves existing assignments alone.
    line->addMarker(wall);

    // A new field reaches every edge and label as its "none" marker.
    FieldInfo* second = addField("second");
    EXPECT_EQ(line->marker(second), SceneBoundaryContainer::noneMarker(second));
    EXPECT_EQ(l->marker(second), SceneMaterialContainer::noneMarker(second));
    EXPECT_EQ(line->marker(poisson), wall);

    // A field that leaves takes its entries and its boundaries along.
    Zarvo2D::problem()->removeField(poisson);
    delete poisson;
    EXPECT_EQ(line->markersKeys(), (QMap<QString, QString>{{"second", "none"}}));
    EXPECT_EQ(l->markersKeys(), (QMap<QString, QString>{{"second", "none"}}));
    EXPECT_EQ(scene->boundaries->count(), 1); // the field-less "none"
}

TEST_F(SceneTest, BoundingBoxAndSelection)
{
    // An empty scene reports a unit square around the origin instead of a box without size.
    RectPoint box = scene->boundingBox();
    EXPECT_EQ(box.start.x, -0.5);
    EXPECT_EQ(box.start.y, -0.5);
    EXPECT_EQ(box.end.x, 0.5);
    EXPECT_EQ(box.end.y, 0.5);

    // The first item replaces the default square rather than enlarging it: one node at (2, 3)
    // gives a box that starts at x = 2 and has width 0.
    node(2.0, 3.0);
    box = scene->boundingBox();
    EXPECT_EQ(box.start.x, 2.0);
    EXPECT_EQ(box.end.y, 3.0);
    EXPECT_EQ(box.width(), 0.0);

    // The arc bulges beyond its nodes; the label lies beyond everything else.
    edge(Point(1, 0), Point(-1, 0), 180.0);
    label(0.0, -4.0);
    // The sides now come from different items: x = -1 from the arc's left end, y = -4 from the
    // label, and x = 2 and y = 3 from the first node.
    box = scene->boundingBox();
    EXPECT_DOUBLE_EQ(box.start.x, -1.0);
    EXPECT_DOUBLE_EQ(box.start.y, -4.0);
    EXPECT_DOUBLE_EQ(box.end.x, 2.0);
    EXPECT_DOUBLE_EQ(box.end.y, 3.0);

    // A node and a label are selected beforehand, so a count of 1 after selecting the edges proves
    // that selectAll() drops the selection of the other kinds.
    scene->nodes->at(0)->setSelected();
    scene->labels->at(0)->setSelected();
    scene->selectAll(SceneGeometryMode_Edges);
    EXPECT_EQ(scene->selectedCount(), 1);
    EXPECT_TRUE(scene->edges->at(0)->isSelected());
    EXPECT_FALSE(scene->nodes->at(0)->isSelected());
    EXPECT_FALSE(scene->labels->at(0)->isSelected());
    scene->selectAll(SceneGeometryMode_Nodes);
    // The three nodes are (2, 3) and the two ends of the arc. The edge selected before is no
    // longer counted.
    EXPECT_EQ(scene->selectedCount(), 3);

    scene->labels->setHighlighted(true);
    EXPECT_EQ(scene->highlightedCount(), 1);
    scene->highlightNone();
    EXPECT_EQ(scene->highlightedCount(), 0);
}

TEST_F(SceneTest, MarkersAreSetOnTheSelectionAndFoundByFieldAndName)
{
    FieldInfo* poisson = addField("poisson");
    FieldInfo* second = addField("second");
    auto* wall = new SceneBoundary(poisson, "wall", "poisson_potential");
    // Two boundaries may share a name as long as their fields differ, so a lookup needs both field
    // and name. Names are compared with case, hence the null for "Wall".
    auto* otherWall = new SceneBoundary(second, "wall", "poisson_potential");
    scene->addBoundary(wall);
    scene->addBoundary(otherWall);
    EXPECT_EQ(scene->getBoundary(second, "wall"), otherWall);
    EXPECT_EQ(scene->getBoundary(poisson, "Wall"), nullptr);

    SceneEdge* a = edge(Point(0, 0), Point(1, 0));
    SceneEdge* b = edge(Point(1, 0), Point(1, 1));
    b->setSelected();
    // The marker goes to the selected edge b and not to a, which shares a node with it. The call
    // also clears the selection, so a second assignment needs a new one.
    scene->setBoundary(otherWall);
    EXPECT_EQ(b->marker(second), otherWall);
    EXPECT_EQ(a->marker(second), SceneBoundaryContainer::noneMarker(second));
    EXPECT_EQ(scene->selectedCount(), 0);

    // Created after the setup, the spy sees just the removal, which sends a single signal although
    // it also resets the marker of b.
    QSignalSpy invalidated(scene, &Scene::invalidated);
    scene->removeBoundary(otherWall);
    EXPECT_EQ(invalidated.count(), 1);
    EXPECT_EQ(b->marker(second), SceneBoundaryContainer::noneMarker(second));
}

TEST_F(SceneTest, ScriptsChangeTheGeometryWithoutInvalidation)
{
    SceneNode* a = node(0.0, 0.0);
    QSignalSpy invalidated(scene, &Scene::invalidated);
    // The work runs inside a script, from the signal that codrel.clear() raises.
    PythonEngine* engine = currentPythonEngine();
    // The lambda below holds references to locals of this test. The context is declared after the
    // node pointer and the spy, so it is destroyed before them and cuts the connection in time.
    QObject context;
    QObject::connect(engine, &PythonEngine::pythonClear, &context, [&] {
        EXPECT_TRUE(engine->isScriptRunning());
        SceneNode* b = node(1.0, 0.0);
        edge(a, b);
        // A node and an edge were added while the script was running, and neither sent the signal.
        EXPECT_EQ(invalidated.count(), 0);
        // The explicit invalidation leaves the check tables as they were.
        scene->invalidate();
        EXPECT_EQ(a->numberOfConnections(), 0);
        EXPECT_FALSE(scene->numberOfConnectedNodeEdges().contains(b));
    });
    ASSERT_TRUE(engine->runScript("import codrel\ncodrel.clear()"));
    // The edge exists only if the handler ran. Without this check, a signal that never came would
    // leave the expectations inside the lambda untested.
    EXPECT_EQ(scene->edges->count(), 1);
    // With the script finished, the same call does rebuild the tables, and the edge made inside
    // the script now counts as a connection of a.
    scene->invalidate();
    EXPECT_EQ(a->numberOfConnections(), 1);
}

TEST_F(SceneTest, RemovedItemsStayAliveUntilClear)
{
    SceneNode* a = node(0.0, 0.0);
    SceneEdge* line = edge(a, node(1.0, 0.0));
    EXPECT_TRUE(scene->edges->remove(line));
    // A second removal finds nothing and reports false, so the return value tells whether the item
    // was in the list.
    EXPECT_FALSE(scene->edges->remove(line));
    EXPECT_TRUE(scene->nodes->remove(a));
    // Still readable (the sanitizer would object otherwise), and purged from the tables.
    EXPECT_EQ(line->nodeStart(), a);
    EXPECT_EQ(a->point(), Point(0.0, 0.0));
    // The tables are checked after an invalidation, which builds them again from the current
    // lists. They use item pointers as keys, so a removed item must not remain there.
    scene->invalidate();
    EXPECT_FALSE(scene->numberOfConnectedNodeEdges().contains(a));
    EXPECT_FALSE(scene->lyingEdgeNodes().contains(line));
}

// One step of an editing session.
struct Step {
    // Printed with a failed comparison to tell which step broke.
    const char* name;
    // A function rather than a finished command, because the removal steps look up items that
    // exist only after the earlier steps have run.
    std::function<QUndoCommand*(Scene*)> command;
};

TEST_F(SceneTest, UndoAndRedoRestoreEverySnapshot)
{
    FieldInfo* poisson = addField("poisson");
    scene->addBoundary(new SceneBoundary(poisson, "wall", "poisson_potential"));
    scene->addMaterial(new SceneMaterial(poisson, "air"));

    // Commands name markers by field id and marker name instead of by pointer.
    const QMap<QString, QString> wall{{"poisson", "wall"}};
    const QMap<QString, QString> air{{"poisson", "air"}};
    const std::vector<Step> steps = {
        {"add node", [](Scene*) { return new SceneNodeCommandAdd(PointValue(0.0, 0.0)); }},
        {"add second node", [](Scene*) { return new SceneNodeCommandAdd(PointValue(1.0, 0.0)); }},
        {"add edge",
         [&](Scene*) {
             return new SceneEdgeCommandAdd(Point(0, 0), Point(1, 0), wall, Value(0.0), 3, true);
         }},
        {"add arc",
         [&](Scene*) {
             // An empty marker map ends up as the "none" marker of the field, as the expected text
             // for snapshot 4 shows.
             return new SceneEdgeCommandAdd(Point(1, 0), Point(0, 0), {}, Value(90.0), 5, false);
         }},
        {"add label",
         [&](Scene*) { return new SceneLabelCommandAdd(PointValue(0.5, -0.1), air, 0.01); }},
        {"move node",
         [](Scene*) {
             // The edges refer to the node and move with it, so the steps that follow address them
             // by the new end (2, 0.5).
             return new SceneNodeCommandEdit(PointValue(1.0, 0.0), PointValue(2.0, 0.5));
         }},
        {"edit arc",
         [](Scene*) {
             // The ends are given twice, old and new, and stay the same here. What changes is the
             // angle from 90 to 45, the segments from 5 to 7 and the curvilinear flag from false
             // to true.
             return new SceneEdgeCommandEdit(Point(2, 0.5), Point(0, 0), Point(2, 0.5), Point(0, 0),
                                             Value(90.0), Value(45.0), 5, 7, false, true);
         }},
        {"move label",
         [](Scene*) {
             return new SceneLabelCommandEdit(PointValue(0.5, -0.1), PointValue(0.7, -0.2));
         }},
        {"remove edge",
         [&](Scene* s) { return s->getEdge(Point(0, 0), Point(2, 0.5))->getRemoveCommand(); }},
        {"remove label",
         [&](Scene* s) { return s->getLabel(Point(0.7, -0.2))->getRemoveCommand(); }},
    };

    // Entry 0 is the state before the first step, so step i leads from snapshots[i] to snapshots[i
    // + 1]. Ten steps give eleven snapshots.
    std::vector<QStringList> snapshots{snapshot()};
    for (const Step& step : steps) {
        // Pushing a command makes the undo stack run it at once, so the snapshot taken next
        // already shows its effect.
        scene->undoStack()->push(step.command(scene));
        snapshots.push_back(snapshot());
    }
    // The steps did what they say.
    EXPECT_EQ(snapshots[4].filter("edge").join("\n").toStdString(),
              "edge [0, 0] [1, 0] 0 3 1 poisson=wall\nedge [1, 0] [0, 0] 90 5 0 poisson=none");
    // The filter text picks the arc, which starts at (2, 0.5). The straight edge starts at (0, 0)
    // and is left out.
    EXPECT_EQ(snapshots[7].filter("edge [2").join("").toStdString(),
              "edge [2, 0.5] [0, 0] 45 7 1 poisson=none");
    EXPECT_EQ(snapshots[8].filter("label").join("").toStdString(),
              "label [0.7, -0.2] 0.01 poisson=air");
    EXPECT_EQ(snapshots[10].count(), 3); // two nodes and the arc

    // The loops below pair one undo or redo with one step. If two commands had merged into one,
    // the indices would no longer match.
    ASSERT_EQ(scene->undoStack()->count(), int(steps.size()));
    for (int i = int(steps.size()) - 1; i >= 0; --i) {
        // Undoing step 9, for example, has to bring back snapshots[9], the state before the label
        // was removed.
        scene->undoStack()->undo();
        EXPECT_EQ(snapshot(), snapshots[i]) << "undo of " << steps[i].name;
    }
    for (int i = 0; i < int(steps.size()); ++i) {
        // The stack is fully undone here, so redoing starts again with step 0 and must reach
        // snapshots[1].
        scene->undoStack()->redo();
        EXPECT_EQ(snapshot(), snapshots[i + 1]) << "redo of " << steps[i].name;
    }
}

TEST_F(SceneTest, AnEdgeCommandMakesTheNodesItNeedsAndLeavesThem)
{
    scene->undoStack()->push(
        new SceneEdgeCommandAdd(Point(0, 0), Point(1, 1), {}, Value(30.0), 4, true));
    EXPECT_EQ(scene->nodes->count(), 2);
    ASSERT_EQ(scene->edges->count(), 1);
    EXPECT_EQ(scene->edges->at(0)->segments(), 4);
    // Undo removes the edge but keeps the two nodes that the command had to create, so one undo
    // does not return to the empty scene.
    scene->undoStack()->undo();
    EXPECT_EQ(scene->nodes->count(), 2);
    EXPECT_EQ(scene->edges->count(), 0);
}

// Flattens a menu into a list that can be compared in one go. Entries of a submenu follow their
// parent with two spaces in front; deeper levels are not visited.
QStringList menuTexts(const QMenu& menu)
{
    QStringList texts;
    for (QAction* action : menu.actions()) {
        texts << action->text();
        if (QMenu* sub = action->menu())
            for (QAction* inner : sub->actions())
                texts << "  " + inner->text();
    }
    return texts;
}

TEST_F(SceneTest, MarkerMenusFollowTheNumberOfFields)
{
    QWidget parent;
    QMenu none;
    // Without a field there is nothing a marker could belong to, so the menu stays empty.
    scene->addBoundaryAndMaterialMenuItems(&none, &parent);
    EXPECT_TRUE(none.actions().isEmpty());

    addField("poisson");
    QMenu one;
    scene->addBoundaryAndMaterialMenuItems(&one, &parent);
    // A single field leaves no choice to make, so the two general actions stand directly in the
    // menu. From two fields on, submenus take their place.
    EXPECT_EQ(menuTexts(one), (QStringList{"New &boundary condition...", "New &material..."}));

    addField("second");
    scene->createModuleActions(data.path());
    QMenu two;
    scene->addBoundaryAndMaterialMenuItems(&two, &parent);
    // The per-module actions bear the module's name, in the order of the field ids.
    EXPECT_EQ(menuTexts(two),
              (QStringList{"New boundary condition", "  Poisson equation", "  Poisson equation",
                           "New material", "  Poisson equation", "  Poisson equation"}));
    // Both entries bear the same text, so the texts cannot show which field an entry serves.
    // Comparing the action itself does: index 1 belongs to "second".
    EXPECT_EQ(two.actions()[0]->menu()->actions()[1], scene->actionNewBoundaries.value("second"));

    // A module's action creates a marker of that module's field.
    SceneDialogs::setMarkerRunner([](Marker*, QWidget*) { return int(QDialog::Accepted); });
    scene->actionNewMaterials.value("second")->trigger();
    // Index 0 is the field-less "none" material, and the new one follows it.
    ASSERT_EQ(scene->materials->count(), 2);
    EXPECT_EQ(scene->materials->at(1)->fieldId(), "second");
    EXPECT_EQ(scene->materials->at(1)->name(), "new material");
    scene->createModuleActions();
}

TEST_F(SceneTest, NewObjectsThroughTheirDialogs)
{
    // The runner holds references to both variables. Changing answer therefore changes how the
    // later dialogs end, without setting a new runner.
    int answer = QDialog::Accepted;
    int dialogs = 0;
    SceneDialogs::setObjectRunner([&](SceneBasic*, QWidget*, bool isNew) {
        EXPECT_TRUE(isNew);
        ++dialogs;
        return answer;
    });

    scene->doNewNode(Point(1, 2));
    EXPECT_EQ(scene->nodes->count(), 1);
    EXPECT_EQ(scene->undoStack()->count(), 1);
    // An accepted node where one stands already is dropped without a command.
    scene->doNewNode(Point(1, 2));
    EXPECT_EQ(scene->nodes->count(), 1);
    EXPECT_EQ(scene->undoStack()->count(), 1);
    scene->undoStack()->undo();
    EXPECT_EQ(scene->nodes->count(), 0);

    answer = QDialog::Rejected;
    scene->doNewNode(Point(3, 3));
    scene->doNewLabel(Point(3, 3));
    // Rejected dialogs leave both lists empty.
    EXPECT_EQ(scene->nodes->count(), 0);
    EXPECT_EQ(scene->labels->count(), 0);

    answer = QDialog::Accepted;
    scene->doNewLabel(Point(3, 3));
    EXPECT_EQ(scene->labels->count(), 1);
    node(0, 0);
    node(1, 0);
    scene->doNewEdge();
    ASSERT_EQ(scene->edges->count(), 1);
    // The runner sets no values, so 3 segments and the curvilinear flag are what a new edge starts
    // with.
    EXPECT_EQ(scene->edges->at(0)->segments(), 3);
    EXPECT_TRUE(scene->edges->at(0)->isCurvilinear());
    // Three dialogs for nodes, two for labels and one for the edge. The rejected ones and the
    // dropped duplicate count too, as the dialog opens before the outcome is known.
    EXPECT_EQ(dialogs, 6);

    // A cancelled marker dialog leaves no trace.
    addField("poisson");
    SceneDialogs::setMarkerRunner([](Marker*, QWidget*) { return int(QDialog::Rejected); });
    QSignalSpy invalidated(scene, &Scene::invalidated);
    scene->doNewBoundary();
    // Only the field-less "none" boundary is there.
    EXPECT_EQ(scene->boundaries->count(), 1);
    EXPECT_EQ(invalidated.count(), 0);
    SceneDialogs::setMarkerRunner([](Marker* marker, QWidget*) {
        // The type is already set when the dialog opens, so accepting it unchanged gives a usable
        // boundary.
        EXPECT_EQ(static_cast<Boundary*>(marker)->type(), "poisson_potential");
        return int(QDialog::Accepted);
    });
    scene->actionNewBoundary->trigger();
    EXPECT_EQ(scene->boundaries->count(), 2);
    EXPECT_EQ(invalidated.count(), 1);
}

TEST_F(SceneTest, NewEdgeNeedsTwoNodesAndNewLabelAMaterial)
{
    EXPECT_EQ(scene->actionNewNode->text(), "New &node...");
    EXPECT_EQ(scene->actionNewNode->shortcut(), QKeySequence("Alt+N"));
    node(0, 0);
    // An edge needs two ends, so the action stays disabled with one node and becomes available as
    // soon as the second is added.
    EXPECT_FALSE(scene->actionNewEdge->isEnabled());
    node(1, 0);
    EXPECT_TRUE(scene->actionNewEdge->isEnabled());
    EXPECT_TRUE(scene->actionNewLabel->isEnabled()); // the field-less "none" material
}

} // namespace
