// The dialogs of nodes, edges and labels: what OK accepts and refuses (with the warnings'
// texts), what it records on the undo stack (a moved or edited object is one step, everything
// else none), what Cancel leaves, and the dialogs that give several edges or labels their
// markers at once.
#include "gui/sceneedgeselectdialog.h"
#include "gui/scenelabelselectdialog.h"
#include "gui/valuelineedit.h"
#include "scene_dialogs_fixture.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "scenenode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <cmath>
#include <tuple>

namespace
{

// The lookup takes two steps because the editable line sits inside the value widget under the name
// "txtValue". Searching the whole dialog for that name could return the line of another field. The
// name must belong to a ValueLineEdit in the dialog, since the first result is dereferenced at
// once.
QLineEdit* input(QDialog* dialog, const char* name)
{
    return dialog->findChild<ValueLineEdit*>(name)->findChild<QLineEdit*>("txtValue");
}

// Types a value the way a user would. QLineEdit::setText does not emit editingFinished, so the
// signal is emitted by hand to reach whatever listens for the end of an edit.
void setInput(QDialog* dialog, const char* name, const QString& text)
{
    QLineEdit* line = input(dialog, name);
    line->setText(text);
    emit line->editingFinished();
}

// Finds a descendant by type and object name. The result is null when either does not match, and
// most callers dereference it directly, so a renamed widget stops the test at that point.
template <typename T> T* child(QDialog* dialog, const char* name)
{
    return dialog->findChild<T*>(name);
}

// Adds one field to the dialog fixture. The tests share a pattern: they assign a callback to
// answer, then call something that opens a dialog. The callback inspects and fills that dialog and
// returns the result of pressing OK or Cancel.
class SceneObjectDialogsTest : public SceneDialogsTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because addDialogField builds on what the fixture prepares.
        SceneDialogsTest::SetUp();
        field = addDialogField();
    }

    // Set again for each test, since GoogleTest constructs a new fixture object every time. Tests
    // use it as the key to markers, refinements and polynomial orders.
    FieldInfo* field = nullptr;
};

// --- Nodes ---------------------------------------------------------------------------------

TEST_F(SceneObjectDialogsTest, NodeDistanceAndAngle)
{
    // One position with the label texts expected for it. A null angle means that only the distance
    // is compared.
    struct Case {
        double x, y;
        const char* distance;
        const char* angle;
    };
    // The angle is signed and measured from the positive x axis, so (1, -1) gives -45 rather than
    // 315, and the origin gives 0. The distance is printed at full precision: sqrt(1 + 1) appears
    // as 1.4142135623730951, while (3, -4) gives exactly 5.
    const Case cases[] = {{0, 0, "0 m", "0 deg."},
                          {0, 1, "1 m", "90 deg."},
                          {-1, 0, "1 m", "180 deg."},
                          {3, -4, "5 m", nullptr},
                          {1, -1, "1.4142135623730951 m", "-45 deg."}};
    SceneNode* n = node(10, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // Capturing c by reference is fine here because the dialog opens and closes within the
        // same pass of the loop.
        answer = [&](QDialog* dialog) {
            setInput(dialog, "txtPointX", QString::number(c.x));
            setInput(dialog, "txtPointY", QString::number(c.y));
            // Read only after both coordinates are entered; between the two edits the distance
            // would belong to a mixed point such as (3, 10).
            EXPECT_EQ(child<QLabel>(dialog, "lblDistance")->text(), c.distance);
            if (c.angle) {
                EXPECT_EQ(child<QLabel>(dialog, "lblAngle")->text(), c.angle);
            }
            return pressCancel(dialog);
        };
        EXPECT_EQ(n->showDialog(nullptr), QDialog::Rejected);
    }
    // Five cancelled runs have typed other coordinates by now, so an unchanged point shows that
    // typing alone does not touch the node.
    EXPECT_EQ(n->point(), Point(10, 10));
    EXPECT_EQ(undoCount(), 0);
}

TEST_F(SceneObjectDialogsTest, NodeMovesAsOneUndoStep)
{
    SceneNode* a = node(0, 0);
    SceneNode* b = node(1, 0);
    // A 90 degree arc has the radius chord / (2 sin 45°) = chord / sqrt(2), which the radius
    // checks below rely on.
    SceneEdge* e = edge(a, b, 90.0);

    // Unmoved: accepted, nothing to undo; an expression of the same number is kept.
    answer = [&](QDialog* dialog) {
        // The expression evaluates to 1, the x the node already has. Whether the node moved is
        // decided by the number, while the text is stored regardless.
        setInput(dialog, "txtPointX", "2 - 1");
        return pressOk(dialog);
    };
    EXPECT_EQ(b->showDialog(nullptr), QDialog::Accepted);
    EXPECT_EQ(undoCount(), 0);
    EXPECT_EQ(b->pointValue().x().text(), "2 - 1");

    // Onto another node: refused, both stay.
    answer = [&](QDialog* dialog) {
        setInput(dialog, "txtPointX", "0");
        // A refused OK leaves the dialog open, so the callback still has to close it with Cancel.
        // Without that the call to showDialog could not return.
        EXPECT_EQ(pressOk(dialog), QDialog::Rejected);
        return pressCancel(dialog);
    };
    EXPECT_EQ(b->showDialog(nullptr), QDialog::Rejected);
    // The whole list is compared, so this also shows that the unmoved case before it gave no
    // warning.
    EXPECT_EQ(messages, QStringList({"Node: Node already exists."}));
    EXPECT_EQ(a->point(), Point(0, 0));
    EXPECT_EQ(b->point(), Point(1, 0));

    // Moved: one step; the arc follows; undo gives the old numbers back.
    answer = [&](QDialog* dialog) {
        // Only y is edited. The x field still holds "2 - 1" from the first run, which evaluates to
        // 1, so the node lands on (1, 2).
        setInput(dialog, "txtPointY", "sqrt(4)");
        return pressOk(dialog);
    };
    EXPECT_EQ(b->showDialog(nullptr), QDialog::Accepted);
    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(b->point(), Point(1, 2));
    EXPECT_EQ(b->pointValue().y().text(), "sqrt(4)");
    // The chord now runs from (0, 0) to (1, 2) and is sqrt(5) long, which gives a radius of about
    // 1.58 at the unchanged angle. After undo the chord is 1 again and the radius about 0.71.
    EXPECT_NEAR(e->radius(), std::sqrt(5.0) / std::sqrt(2.0), 1e-12);
    scene->undoStack()->undo();
    EXPECT_EQ(b->point(), Point(1, 0));
    EXPECT_EQ(b->pointValue().y().text(), "0");
    EXPECT_NEAR(e->radius(), 1.0 / std::sqrt(2.0), 1e-12);
}

TEST_F(SceneObjectDialogsTest, NewNodesThroughTheScene)
{
    // Occupies (1, 1) for the refusal below. Nodes made by the helper do not count as undo steps,
    // which is why a single step is expected after the first dialog.
    node(1, 1);
    // At a free place: added, one step to undo.
    answer = [&](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Node");
        setInput(dialog, "txtPointX", "0.5");
        return pressOk(dialog);
    };
    // The given point only prefills the dialog. The callback replaces x with 0.5 and leaves y at
    // 0.25, so the node is looked up at (0.5, 0.25).
    scene->doNewNode(Point(0, 0.25));
    EXPECT_EQ(scene->nodes->count(), 2);
    EXPECT_EQ(undoCount(), 1);
    EXPECT_NE(scene->getNode(Point(0.5, 0.25)), nullptr);

    // At an occupied place: refused; cancelled: nothing.
    answer = [&](QDialog* dialog) {
        EXPECT_EQ(pressOk(dialog), QDialog::Rejected);
        return pressCancel(dialog);
    };
    scene->doNewNode(Point(1, 1));
    EXPECT_EQ(messages, QStringList({"Node: Node already exists."}));
    EXPECT_EQ(scene->nodes->count(), 2);
    EXPECT_EQ(undoCount(), 1);
}

TEST_F(SceneObjectDialogsTest, AxisymmetricNodesAndLabelsStayRightOfTheAxis)
{
    setAxisymmetric();
    SceneNode* n = node(1, 0);
    SceneLabel* l = label(1, 1);
    // The casts give both list elements the same type, so that one loop can run the same checks on
    // a node and a label through SceneBasic.
    for (SceneBasic* object : {static_cast<SceneBasic*>(n), static_cast<SceneBasic*>(l)}) {
        answer = [&](QDialog* dialog) {
            QStringList rows;
            for (const QLabel* row : dialog->findChildren<QLabel*>())
                rows << row->text();
            EXPECT_TRUE(rows.contains("R (m):"));
            EXPECT_TRUE(rows.contains("Z (m):"));
            // A negative radius is blocked by disabling OK, without a warning; the empty message
            // list at the end depends on that. Zero is the limit and is accepted, so objects may
            // lie on the axis itself.
            setInput(dialog, "txtPointX", "-0.1");
            EXPECT_FALSE(okButton(dialog)->isEnabled());
            EXPECT_EQ(pressOk(dialog), QDialog::Rejected);
            setInput(dialog, "txtPointX", "0");
            EXPECT_TRUE(okButton(dialog)->isEnabled());
            return pressCancel(dialog);
        };
        EXPECT_EQ(object->showDialog(nullptr), QDialog::Rejected);
    }
    EXPECT_EQ(n->point(), Point(1, 0));
    EXPECT_TRUE(messages.isEmpty());
}

// --- Edges ---------------------------------------------------------------------------------

TEST_F(SceneObjectDialogsTest, EdgeNodesAngleAndLength)
{
    SceneNode* a = node(0, 0);
    SceneNode* b = node(3, 4);
    SceneNode* c = node(1, 0.25);
    SceneEdge* e = edge(a, b);
    // This second edge exists only to be duplicated later. With the nodes numbered 0, 1 and 2 in
    // order of creation, it joins 1 and 2.
    edge(b, c);

    answer = [&](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Edge");
        auto* start = child<QComboBox>(dialog, "cmbNodeStart");
        auto* end = child<QComboBox>(dialog, "cmbNodeEnd");
        EXPECT_EQ(start->itemText(0), "0 - [0.00e+00; 0.00e+00]");
        EXPECT_EQ(end->itemText(2), "2 - [1.00e+00; 2.50e-01]");
        // The chord from (0, 0) to (3, 4): sqrt(9 + 16) = 5.
        EXPECT_EQ(child<QLabel>(dialog, "lblLength")->text(), "5 m");

        // Segments and flag concern arcs only; the angle lies in 0 ... 360, a full circle
        // excluded.
        auto* segments = child<QSpinBox>(dialog, "txtSegments");
        auto* curvilinear = child<QCheckBox>(dialog, "chkIsCurvilinear");
        EXPECT_FALSE(segments->isEnabled());
        EXPECT_FALSE(curvilinear->isEnabled());
        // Each row holds the text, whether the arc controls are enabled and whether OK is. The two
        // differ at 360, which counts as an arc but is refused, and at 0, a valid straight edge.
        // The row with 0 comes last so that the angle is valid afterwards and OK depends on the
        // nodes alone.
        for (const auto& [text, arc, ok] :
             {std::tuple{"45", true, true}, std::tuple{"nonsense(", false, false},
              std::tuple{"180", true, true}, std::tuple{"360", true, false},
              std::tuple{"-1", false, false}, std::tuple{"0", false, true}}) {
            SCOPED_TRACE(text);
            setInput(dialog, "txtAngle", text);
            EXPECT_EQ(segments->isEnabled(), arc);
            EXPECT_EQ(curvilinear->isEnabled(), arc);
            EXPECT_EQ(okButton(dialog)->isEnabled(), ok);
        }

        // The same node at both ends, and the nodes of another edge, disable OK; pressed anyway
        // (as a keyboard shortcut might), OK warns.
        end->setCurrentIndex(0);
        EXPECT_FALSE(okButton(dialog)->isEnabled());
        // Calling the slot by name bypasses the disabled button. pressOk would not do, because on
        // a disabled button it only reports a rejection and the warning would never appear.
        QMetaObject::invokeMethod(dialog, "doAccept");
        // Nodes 2 and 1 are those of the second edge in reverse order, so for straight edges the
        // direction does not make a pair different.
        start->setCurrentIndex(2);
        end->setCurrentIndex(1);
        EXPECT_FALSE(okButton(dialog)->isEnabled());
        QMetaObject::invokeMethod(dialog, "doAccept");
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        // This brings back nodes 0 and 1, the edge's own pair. The edge being edited must not
        // count as a duplicate of itself, or no edge could be accepted without changing its nodes.
        start->setCurrentIndex(0);
        EXPECT_TRUE(okButton(dialog)->isEnabled());
        return pressCancel(dialog);
    };
    EXPECT_EQ(e->showDialog(nullptr), QDialog::Rejected);
    // One warning for each forced doAccept, in that order. The rejected angles in the loop added
    // none.
    EXPECT_EQ(messages,
              QStringList({"Edge: Start and end node are same.", "Edge: Edge already exists."}));
    EXPECT_EQ(e->nodeStart(), a);
    EXPECT_EQ(e->nodeEnd(), b);
    EXPECT_EQ(undoCount(), 0);
}

TEST_F(SceneObjectDialogsTest, EdgeEditIsOneUndoStep)
{
    SceneNode* a = node(0, 0);
    SceneNode* b = node(1, 0);
    SceneEdge* e = edge(a, b);

    // Unchanged: still one step.
    answer = [&](QDialog* dialog) { return pressOk(dialog); };
    EXPECT_EQ(e->showDialog(nullptr), QDialog::Accepted);
    // Nodes and labels push nothing when accepted unmoved, but an edge always adds a step here.
    // The counts below therefore start from 1.
    EXPECT_EQ(undoCount(), 1);

    // Swapped into an arc: the arc is mirrored about its chord; undo restores it.
    answer = [&](QDialog* dialog) {
        child<QPushButton>(dialog, "btnSwap")->click();
        EXPECT_EQ(child<QComboBox>(dialog, "cmbNodeStart")->currentIndex(), 1);
        EXPECT_EQ(child<QComboBox>(dialog, "cmbNodeEnd")->currentIndex(), 0);
        setInput(dialog, "txtAngle", "30 + 60");
        child<QSpinBox>(dialog, "txtSegments")->setValue(7);
        child<QCheckBox>(dialog, "chkIsCurvilinear")->setChecked(false);
        return pressOk(dialog);
    };
    EXPECT_EQ(e->showDialog(nullptr), QDialog::Accepted);
    EXPECT_EQ(undoCount(), 2);
    EXPECT_EQ(e->nodeStart(), b);
    EXPECT_EQ(e->angleValue().text(), "30 + 60");
    EXPECT_EQ(e->segments(), 7);
    EXPECT_FALSE(e->isCurvilinear());
    // The arc now runs from (1, 0) to (0, 0) with 90 degrees. Its centre lies 0.5 / tan 45° = 0.5
    // from the middle of the chord, on the left of the direction of travel, which is below.
    // Without the swap, y would be +0.5.
    EXPECT_NEAR(e->center().x, 0.5, 1e-12);
    EXPECT_NEAR(e->center().y, -0.5, 1e-12);

    // A single undo has to restore nodes, angle, segments and flag together. The 3 segments and
    // the set flag are what the edge had when the helper made it.
    scene->undoStack()->undo();
    EXPECT_EQ(e->nodeStart(), a);
    EXPECT_EQ(e->angle(), 0.0);
    EXPECT_EQ(e->segments(), 3);
    EXPECT_TRUE(e->isCurvilinear());

    // Cancelled: nothing.
    answer = [&](QDialog* dialog) {
        setInput(dialog, "txtAngle", "45");
        return pressCancel(dialog);
    };
    EXPECT_EQ(e->showDialog(nullptr), QDialog::Rejected);
    // Still 2, because an undone step stays on the stack for redo and remains in the count.
    EXPECT_EQ(undoCount(), 2);
    EXPECT_EQ(e->angle(), 0.0);
}

TEST_F(SceneObjectDialogsTest, HalvesOfACircleCanBothBeEdited)
{
    SceneNode* a = node(-1, 0);
    SceneNode* b = node(1, 0);
    // Both arcs join the same two nodes with the same angle but in opposite directions, so they
    // bulge to opposite sides of the chord. The duplicate check must tell them apart, unlike two
    // straight edges between the same nodes.
    edge(a, b, 90.0);
    SceneEdge* second = edge(b, a, 90.0);
    answer = [&](QDialog* dialog) {
        EXPECT_TRUE(okButton(dialog)->isEnabled());
        child<QSpinBox>(dialog, "txtSegments")->setValue(5);
        return pressOk(dialog);
    };
    EXPECT_EQ(second->showDialog(nullptr), QDialog::Accepted);
    EXPECT_EQ(second->segments(), 5);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SceneObjectDialogsTest, NewEdgesThroughTheScene)
{
    SceneNode* a = node(0, 0);
    SceneNode* b = node(1, 0);
    node(0, 1);
    edge(a, b);

    // Between the nodes of an existing edge: refused.
    answer = [&](QDialog* dialog) {
        // The dialog opens with the nodes of the existing edge preselected, so OK is disabled from
        // the start. Choosing node 2 as the end gives a free pair, and the same dialog can then be
        // accepted.
        EXPECT_FALSE(okButton(dialog)->isEnabled());
        QMetaObject::invokeMethod(dialog, "doAccept");
        child<QComboBox>(dialog, "cmbNodeEnd")->setCurrentIndex(2);
        return pressOk(dialog);
    };
    scene->doNewEdge();
    EXPECT_EQ(messages, QStringList({"Edge: Edge already exists."}));
    EXPECT_EQ(scene->edges->count(), 2);
    // The refused attempt left no step, so the one undo below removes exactly the new edge.
    EXPECT_EQ(undoCount(), 1);
    scene->undoStack()->undo();
    EXPECT_EQ(scene->edges->count(), 1);
}

TEST_F(SceneObjectDialogsTest, EdgeBoundaryAndRefinement)
{
    SceneEdge* e = edge(Point(0, 0), Point(1, 0));
    auto* wall = new SceneBoundary(field, "wall", "dialogs_u");
    scene->addBoundary(wall);
    field->setEdgeRefinement(e, 2);

    answer = [&](QDialog* dialog) {
        auto* boundary = child<QComboBox>(dialog, "cmbBoundary");
        auto* edit = child<QPushButton>(dialog, "btnBoundary");
        auto* refine = child<QCheckBox>(dialog, "chkRefineTowardsEdge");
        auto* count = child<QSpinBox>(dialog, "txtRefineTowardsEdge");
        // The list holds the entry "none" followed by the field's one boundary. There is nothing
        // to edit for "none", so the button is enabled only once "wall" is chosen.
        EXPECT_EQ(boundary->count(), 2);
        EXPECT_EQ(boundary->currentText(), "none");
        EXPECT_FALSE(edit->isEnabled());
        EXPECT_TRUE(refine->isChecked());
        EXPECT_EQ(count->value(), 2);
        boundary->setCurrentIndex(1);
        EXPECT_TRUE(edit->isEnabled());
        refine->setChecked(false);
        EXPECT_FALSE(count->isEnabled());
        return pressOk(dialog);
    };
    EXPECT_EQ(e->showDialog(nullptr), QDialog::Accepted);
    EXPECT_EQ(e->marker(field), wall);
    // Clearing the check box removes the edge from the map instead of storing a zero.
    EXPECT_FALSE(field->edgesRefinement().contains(e));

    // The edit button opens the boundary's own dialog; its new name shows in the list.
    answer = [&](QDialog* dialog) {
        // The callback runs for two dialogs, one nested in the other. Clicking the edit button
        // below opens the boundary's dialog, which calls this callback again before click returns.
        // The presence of "txtName" tells the inner call from the outer one; without this branch
        // the inner call would look for a button its dialog does not have.
        if (auto* name = dialog->findChild<QLineEdit*>("txtName")) {
            name->setText("outer wall");
            return pressOk(dialog);
        }
        child<QPushButton>(dialog, "btnBoundary")->click();
        EXPECT_EQ(child<QComboBox>(dialog, "cmbBoundary")->currentText(), "outer wall");
        child<QCheckBox>(dialog, "chkRefineTowardsEdge")->setChecked(true);
        child<QSpinBox>(dialog, "txtRefineTowardsEdge")->setValue(4);
        return pressOk(dialog);
    };
    EXPECT_EQ(e->showDialog(nullptr), QDialog::Accepted);
    EXPECT_EQ(wall->name(), "outer wall");
    EXPECT_EQ(field->edgeRefinement(e), 4);
}

TEST_F(SceneObjectDialogsTest, SelectedEdgesShareOrKeepTheirBoundaries)
{
    FieldInfo* second = addSecondField();
    SceneEdge* e1 = edge(Point(0, 0), Point(1, 0));
    SceneEdge* e2 = edge(Point(1, 0), Point(1, 1));
    auto* wall = new SceneBoundary(field, "wall", "dialogs_u");
    auto* inlet = new SceneBoundary(field, "inlet", "dialogs_u");
    auto* axis = new SceneBoundary(second, "axis", "dialogs_u");
    for (SceneBoundary* b : {wall, inlet, axis})
        scene->addBoundary(b);
    // The edges differ in the first field and agree in the second, so one dialog shows both the
    // undecided and the common state.
    e1->addMarker(wall);
    e2->addMarker(inlet);
    e1->addMarker(axis);
    e2->addMarker(axis);
    // The selection dialog is given no edges; it works on those selected in the scene.
    e1->setSelected();
    e2->setSelected();

    answer = [&](QDialog* dialog) {
        // The cast gives access to comboBox(field), which returns the list belonging to one field.
        // It is unchecked and relies on runEdgeSelectionDialog opening this type of dialog.
        auto* select = static_cast<SceneEdgeSelectDialog*>(dialog);
        EXPECT_EQ(dialog->windowTitle(), "Edges");
        // Differing boundaries: no choice; the same one: chosen.
        EXPECT_EQ(select->comboBox(field)->currentIndex(), -1);
        EXPECT_EQ(select->comboBox(second)->currentText(), "axis");
        return pressOk(dialog);
    };
    EXPECT_EQ(SceneDialogs::runEdgeSelectionDialog(nullptr), QDialog::Accepted);
    // An index left at -1 means "do not change", so OK keeps a different boundary on each edge.
    EXPECT_EQ(e1->marker(field), wall);
    EXPECT_EQ(e2->marker(field), inlet);

    answer = [&](QDialog* dialog) {
        auto* select = static_cast<SceneEdgeSelectDialog*>(dialog);
        select->comboBox(field)->setCurrentIndex(select->comboBox(field)->findText("wall"));
        // Index 0 is the "none" entry. Unlike -1 it is a choice, and it clears the boundary of
        // every selected edge.
        select->comboBox(second)->setCurrentIndex(0);
        return pressOk(dialog);
    };
    EXPECT_EQ(SceneDialogs::runEdgeSelectionDialog(nullptr), QDialog::Accepted);
    EXPECT_EQ(e2->marker(field), wall);
    // The none marker is one object per field, so it is compared by pointer and has to be
    // requested for the same field.
    EXPECT_EQ(e1->marker(second), SceneBoundaryContainer::noneMarker(second));
    EXPECT_EQ(e2->marker(second), SceneBoundaryContainer::noneMarker(second));
    EXPECT_EQ(undoCount(), 0);
}

// --- Labels --------------------------------------------------------------------------------

TEST_F(SceneObjectDialogsTest, LabelMovesAsOneUndoStep)
{
    SceneLabel* l = label(0.5, 0.5);
    label(2, 2);

    // Unmoved: accepted, nothing to undo.
    answer = [&](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Label");
        return pressOk(dialog);
    };
    EXPECT_EQ(l->showDialog(nullptr), QDialog::Accepted);
    EXPECT_EQ(undoCount(), 0);

    // Onto another label: refused.
    answer = [&](QDialog* dialog) {
        // Both coordinates are needed to reach the other label; x alone would give the free point
        // (2, 0.5).
        setInput(dialog, "txtPointX", "2");
        setInput(dialog, "txtPointY", "2");
        EXPECT_EQ(pressOk(dialog), QDialog::Rejected);
        return pressCancel(dialog);
    };
    EXPECT_EQ(l->showDialog(nullptr), QDialog::Rejected);
    EXPECT_EQ(messages, QStringList({"Label: Label already exists."}));
    EXPECT_EQ(l->point(), Point(0.5, 0.5));

    // Moved to an expression: one step; undo restores the numbers, not an old expression.
    answer = [&](QDialog* dialog) {
        // The division is not an integer one: 1/4 gives 0.25, so the label moves to (0.25, 0.5).
        setInput(dialog, "txtPointX", "1/4");
        return pressOk(dialog);
    };
    EXPECT_EQ(l->showDialog(nullptr), QDialog::Accepted);
    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(l->pointValue().x().text(), "1/4");
    EXPECT_EQ(l->point(), Point(0.25, 0.5));
    scene->undoStack()->undo();
    EXPECT_EQ(l->point(), Point(0.5, 0.5));
    scene->undoStack()->redo();
    // The undo step holds numbers, not expressions, so redo returns to the same place but the text
    // "1/4" has become "0.25".
    EXPECT_EQ(l->pointValue().x().text(), "0.25");
}

TEST_F(SceneObjectDialogsTest, NewLabelsThroughTheScene)
{
    label(1, 1);
    answer = [&](QDialog* dialog) {
        // One dialog run covers both outcomes. The first OK is refused at the occupied (1, 1), the
        // dialog stays open, and with y = 3 the second OK adds the label at (1, 3).
        EXPECT_EQ(pressOk(dialog), QDialog::Rejected);
        setInput(dialog, "txtPointY", "3");
        return pressOk(dialog);
    };
    scene->doNewLabel(Point(1, 1));
    EXPECT_EQ(messages, QStringList({"Label: Label already exists."}));
    EXPECT_EQ(scene->labels->count(), 2);
    EXPECT_EQ(undoCount(), 1);

    answer = [&](QDialog* dialog) { return pressCancel(dialog); };
    // The place is free, so only the Cancel keeps the label from being added.
    scene->doNewLabel(Point(5, 5));
    EXPECT_EQ(scene->labels->count(), 2);
    EXPECT_EQ(undoCount(), 1);
}

TEST_F(SceneObjectDialogsTest, LabelAreaMaterialRefinementAndOrder)
{
    field->setValue(FieldInfo::SpacePolynomialOrder, 2);
    auto* iron = new SceneMaterial(field, "iron");
    scene->addMaterial(iron);
    SceneLabel* plain = label(0, 0, 1.5);
    SceneLabel* ordered = label(1, 0);
    // Stored explicitly although it equals the field's order of 2, to show that the dialog treats
    // it as no order of its own. The other label gets 3, which does differ.
    field->setLabelPolynomialOrder(plain, 2);
    field->setLabelPolynomialOrder(ordered, 3);
    field->setLabelRefinement(ordered, 1);

    answer = [&](QDialog* dialog) {
        auto* area = child<QCheckBox>(dialog, "chkArea");
        EXPECT_TRUE(area->isChecked());
        EXPECT_EQ(input(dialog, "txtArea")->text(), "1.5");
        // The none material offers neither its dialog nor refinement and order.
        EXPECT_FALSE(child<QPushButton>(dialog, "btnMaterial")->isEnabled());
        EXPECT_FALSE(child<QCheckBox>(dialog, "chkPolynomialOrder")->isEnabled());
        // The label's order equals the field's.
        EXPECT_FALSE(child<QCheckBox>(dialog, "chkPolynomialOrder")->isChecked());
        auto* material = child<QComboBox>(dialog, "cmbMaterial");
        material->setCurrentIndex(material->findText("iron"));
        EXPECT_TRUE(child<QPushButton>(dialog, "btnMaterial")->isEnabled());
        area->setChecked(false);
        EXPECT_FALSE(dialog->findChild<ValueLineEdit*>("txtArea")->isEnabled());
        return pressOk(dialog);
    };
    EXPECT_EQ(plain->showDialog(nullptr), QDialog::Accepted);
    // An unchecked area is stored as 0, which replaces the earlier 1.5.
    EXPECT_EQ(plain->area(), 0.0);
    EXPECT_EQ(plain->marker(field), iron);
    // The entry set before the dialog is gone: accepting with the order unchecked removes the
    // label from the map.
    EXPECT_FALSE(field->labelsPolynomialOrder().contains(plain));

    answer = [&](QDialog* dialog) {
        auto* order = child<QCheckBox>(dialog, "chkPolynomialOrder");
        EXPECT_TRUE(order->isChecked());
        EXPECT_EQ(child<QSpinBox>(dialog, "txtPolynomialOrder")->value(), 3);
        EXPECT_TRUE(child<QCheckBox>(dialog, "chkAreaRefinement")->isChecked());
        // This label still has the none material, so a user would find these boxes disabled. Qt
        // lets code change disabled widgets all the same, and the cleared values are still applied
        // on OK.
        order->setChecked(false);
        child<QCheckBox>(dialog, "chkAreaRefinement")->setChecked(false);
        child<QCheckBox>(dialog, "chkArea")->setChecked(true);
        setInput(dialog, "txtArea", "2.5");
        return pressOk(dialog);
    };
    EXPECT_EQ(ordered->showDialog(nullptr), QDialog::Accepted);
    EXPECT_EQ(ordered->area(), 2.5);
    EXPECT_FALSE(field->labelsPolynomialOrder().contains(ordered));
    EXPECT_EQ(field->labelRefinement(ordered), 0);
    // Area, material, refinement and order are applied directly; for a label only a move becomes
    // an undo step.
    EXPECT_EQ(undoCount(), 0);
}

TEST_F(SceneObjectDialogsTest, SelectedLabelsShareOrKeepTheirMaterials)
{
    SceneLabel* l1 = label(0, 0);
    SceneLabel* l2 = label(1, 0);
    auto* iron = new SceneMaterial(field, "iron");
    auto* air = new SceneMaterial(field, "air");
    scene->addMaterial(iron);
    scene->addMaterial(air);
    l1->addMarker(iron);
    l2->addMarker(air);
    l1->setSelected();
    l2->setSelected();

    answer = [&](QDialog* dialog) {
        auto* select = static_cast<SceneLabelSelectDialog*>(dialog);
        EXPECT_EQ(dialog->windowTitle(), "Labels");
        EXPECT_EQ(select->comboBox(field)->currentIndex(), -1);
        return pressOk(dialog);
    };
    EXPECT_EQ(SceneDialogs::runLabelSelectionDialog(nullptr), QDialog::Accepted);
    EXPECT_EQ(l1->marker(field), iron);
    EXPECT_EQ(l2->marker(field), air);

    // Replaces "air", since a label has one material per field. Both labels now agree, so the list
    // shows "iron" instead of no choice. They are still selected from before, as the first dialog
    // does not clear the selection.
    l2->addMarker(iron);
    answer = [&](QDialog* dialog) {
        auto* combo = static_cast<SceneLabelSelectDialog*>(dialog)->comboBox(field);
        EXPECT_EQ(combo->currentText(), "iron");
        combo->setCurrentIndex(0);
        return pressOk(dialog);
    };
    EXPECT_EQ(SceneDialogs::runLabelSelectionDialog(nullptr), QDialog::Accepted);
    EXPECT_EQ(l1->marker(field), SceneMaterialContainer::noneMarker(field));
    EXPECT_EQ(l2->marker(field), SceneMaterialContainer::noneMarker(field));
}

} // namespace
