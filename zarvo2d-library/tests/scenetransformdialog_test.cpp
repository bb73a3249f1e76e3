// The transformation dialog: what each page does to the selection, copies with and without
// markers, a refused expression, the copy check boxes and the axis names.

#include "gui/scenetransformdialog.h"
#include "gui/valuelineedit.h"
#include "scene_fixture.h"
#include "scenemarker.h"
#include "scenenode.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <cmath>

namespace
{

// Each test gets a fresh dialog over an empty selection of entries and finds its widgets by object
// name, so these tests depend on the names set in the dialog as well as on its behaviour.
class SceneTransformDialogTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // Built after the base set-up, so the scene fixture is ready before the dialog exists.
        dialog = std::make_unique<SceneTransformDialog>(nullptr);
    }
    void TearDown() override
    {
        // Destroyed before the base tear-down, the reverse of the set-up order, so the dialog does
        // not outlive the fixture state it was built on.
        dialog.reset();
        SceneTest::TearDown();
    }

    // A missing name or a wrong widget type is recorded as a failure, but the null pointer is
    // still returned. Callers use the result at once, so a renamed widget must be renamed here
    // too.
    template <typename T> T* control(const char* name)
    {
        T* widget = dialog->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void set(const char* entry, const QString& text)
    {
        control<ValueLineEdit>(entry)->setValue(Value(text));
    }
    // Points come in container order. The tests index into this list, so they rely on new nodes
    // being appended after the existing ones.
    QList<Point> nodePoints() const
    {
        QList<Point> points;
        for (const SceneNode* n : scene->nodes->items())
            points << n->point();
        return points;
    }

    std::unique_ptr<SceneTransformDialog> dialog;
};

// The page number selects both the tab and the row of entry names in the test, and the entries
// follow the column order of that row.
struct TransformCase {
    const char* name;
    int page;
    QStringList entries;
    bool copy;
    /// The selected node (1, 0) ends here; with copy a new node does, and (1, 0) stays.
    Point expected;
};

class SceneTransformPages : public SceneTransformDialogTest,
                            public ::testing::WithParamInterface<TransformCase>
{
};

TEST_P(SceneTransformPages, TransformsTheSelection)
{
    const TransformCase c = GetParam();
    // This node stays unselected, so a transformation applied to the whole scene would show up in
    // its position.
    node(0, 0);
    node(1, 0)->setSelected(true);
    control<QTabWidget>("tabs")->setCurrentIndex(c.page);
    const char* const names[3][3] = {{"translateX", "translateY", nullptr},
                                     {"rotateBasePointX", "rotateBasePointY", "rotateAngle"},
                                     {"scaleBasePointX", "scaleBasePointY", "scaleFactor"}};
    // Bounded by the entries given, not by the three columns: a translation has two, so its null
    // third name is never looked up.
    for (int i = 0; i < c.entries.size(); i++)
        set(names[c.page][i], c.entries[i]);
    control<QCheckBox>("copy")->setChecked(c.copy);
    control<QPushButton>("apply")->click();

    const QList<Point> points = nodePoints();
    ASSERT_EQ(points.size(), c.copy ? 3 : 2);
    EXPECT_EQ(points[0], Point(0, 0));
    // The original nodes hold indexes 0 and 1, so a copy appears at index 2.
    const Point moved = c.copy ? points[2] : points[1];
    EXPECT_NEAR(moved.x, c.expected.x, 1e-12) << c.name;
    EXPECT_NEAR(moved.y, c.expected.y, 1e-12) << c.name;
    if (c.copy)
        EXPECT_EQ(points[1], Point(1, 0));
}

// RotateAboutAPoint, for example: (1, 0) is (0, -1) relative to the base point (1, 1); 180 degrees
// turns that into (0, 1), which gives (1, 2).
INSTANTIATE_TEST_SUITE_P(
    Table, SceneTransformPages,
    ::testing::Values(TransformCase{"Translate", 0, {"0.5", "2"}, false, Point(1.5, 2)},
                      TransformCase{
                          "TranslateExpression", 0, {"1/4", "2*3"}, false, Point(1.25, 6)},
                      TransformCase{"Rotate", 1, {"0", "0", "90"}, false, Point(0, 1)},
                      TransformCase{"RotateAboutAPoint", 1, {"1", "1", "180"}, false, Point(1, 2)},
                      TransformCase{"FullTurn", 1, {"0.3", "-2", "360"}, false, Point(1, 0)},
                      TransformCase{"Scale", 2, {"0", "0", "3"}, false, Point(3, 0)},
                      TransformCase{"ScaleByOne", 2, {"5", "5", "1"}, false, Point(1, 0)},
                      TransformCase{"CopyTranslated", 0, {"0", "1"}, true, Point(1, 1)},
                      TransformCase{"CopyScaled", 2, {"0", "0", "2"}, true, Point(2, 0)}),
    [](const ::testing::TestParamInfo<TransformCase>& info) {
        // The name becomes part of the test's name, so it must be unique in the table and free of
        // spaces.
        return std::string(info.param.name);
    });

// The X entry is valid and would move the node to (2, 0) by itself, so the unchanged point shows
// that one refused entry stops the whole transformation.
TEST_F(SceneTransformDialogTest, RefusedEntryChangesNothing)
{
    node(1, 0)->setSelected(true);
    set("translateX", "1");
    set("translateY", "1 +");
    control<QPushButton>("apply")->click();
    EXPECT_EQ(nodePoints(), QList<Point>{Point(1, 0)});
    // Nothing selected: nothing moves.
    scene->selectNone();
    set("translateY", "1");
    // Both entries are valid now, so only the empty selection keeps the node in place.
    control<QPushButton>("apply")->click();
    EXPECT_EQ(nodePoints(), QList<Point>{Point(1, 0)});
}

TEST_F(SceneTransformDialogTest, CopiesWithOrWithoutMarkers)
{
    FieldInfo* field = addField("poisson");
    auto* wall = new SceneBoundary(field, "wall", "poisson_potential");
    scene->addBoundary(wall);
    SceneEdge* original = edge(Point(0, 0), Point(1, 0));
    original->addMarker(wall);
    // Start from a known selection, then pick both end nodes and the edge, so that the edge is
    // copied along with its nodes.
    scene->selectNone();
    for (SceneNode* n : scene->nodes->items())
        n->setSelected(true);
    original->setSelected(true);

    auto* copy = control<QCheckBox>("copy");
    auto* withMarkers = control<QCheckBox>("withMarkers");
    EXPECT_TRUE(withMarkers->isChecked());
    EXPECT_FALSE(withMarkers->isEnabled());
    copy->setChecked(true);
    EXPECT_TRUE(withMarkers->isEnabled());
    withMarkers->setChecked(false);
    copy->setChecked(false);
    // Unchecking the copy disables the other box and keeps its state.
    EXPECT_FALSE(withMarkers->isEnabled());
    EXPECT_FALSE(withMarkers->isChecked());

    // The copies become the selection, so each copy here copies the one before.
    copy->setChecked(true);
    withMarkers->setChecked(true);
    set("translateY", "1");
    control<QPushButton>("apply")->click();
    ASSERT_EQ(scene->edges->count(), 2);
    EXPECT_EQ(scene->edges->at(1)->marker(field), wall);
    EXPECT_EQ(scene->edges->at(1)->nodeStart()->point(), Point(0, 1));

    withMarkers->setChecked(false);
    // The selected edge now lies at y = 1, so this copy lands at y = 2 and does not coincide with
    // an existing edge.
    control<QPushButton>("apply")->click();
    ASSERT_EQ(scene->edges->count(), 3);
    const SceneEdge* plain = scene->edges->at(2);
    // Either form counts as unmarked: no entry for the field, or its "none" marker.
    EXPECT_TRUE(!plain->hasMarker(field) || plain->marker(field)->isNone());
    EXPECT_EQ(scene->edges->at(0)->marker(field), wall);
}

TEST_F(SceneTransformDialogTest, LabelsFollowTheAxes)
{
    // Axis labels are recognised as one character and a colon, which skips longer captions. The
    // texts are read afresh on each call because they change with the coordinate type.
    const auto labels = [this]() {
        QStringList texts;
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            if (label->text().endsWith(":") && label->text().size() == 2)
                texts << label->text();
        return texts;
    };
    dialog->showDialog();
    // One label per page: the translation and the two base points.
    EXPECT_EQ(labels().count("X:"), 3);
    EXPECT_EQ(labels().count("Y:"), 3);
    setAxisymmetric();
    // Showing the dialog again is what refreshes the axis names after the switch.
    dialog->showDialog();
    EXPECT_EQ(labels().count("R:"), 3);
    EXPECT_EQ(labels().count("Z:"), 3);
    EXPECT_FALSE(dialog->isModal());
    dialog->findChild<QPushButton*>("close")->click();
    EXPECT_FALSE(dialog->isVisible());
}

} // namespace
