// The selection dialogs: by boundary or material marker of the post-processor's field (unions,
// the integral modes, an empty acceptance, Cancel) and edges by their index.

#include "chart_fixture.h"
#include "gui/modaldialog.h"
#include "gui/scenebasicselectdialog.h"
#include "gui/scenemarkerselectdialog.h"
#include "postvosmek.h"
#include "scenemarker.h"
#include "scenenode.h"
#include "sceneview_post2d.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>

namespace
{

// Drives the two selection dialogs without a user: a test ticks list items, clicks a button of the
// dialog's button box and reads the outcome from the selection flags of the scene. The fixture
// builds one small marked square that the tests address by position, so the order in which its
// parts are created matters. Scene, view and post-processor are shared state: the dialogs change
// the scene's selection, and the marker dialog also switches the integral mode of the view it was
// given. Several tests run dialogs one after another in their own blocks, each starting from what
// the one before left behind.
class SelectionDialogsTest : public ChartProblemTest
{
protected:
    /// Edges 0 to 3 carry the boundaries a, b, a, c of the field; two labels the materials.
    void markedSquare()
    {
        // The scene is emptied first because the tests count on positions: edge 0 and label 0 must
        // be the ones added here.
        scene->clear();
        chartField(/* transient = */ false);
        for (const char* name : {"a", "b", "c"}) {
            auto* boundary = new SceneBoundary(field, name, "poisson_potential");
            scene->addBoundary(boundary);
            boundaries << boundary;
        }
        // Position in this list is the edge, value is the index into boundaries: edges 0 and 2
        // share a, edge 1 has b, edge 3 has c. The shared marker lets a test see one tick select
        // two edges.
        const QList<int> which = {0, 1, 0, 2};
        const QList<Point> corners = {Point(0, 0), Point(1, 0), Point(1, 1), Point(0, 1)};
        // The modulo closes the square: for i = 3 the edge runs from corner 3 back to corner 0.
        for (int i = 0; i < 4; i++)
            edge(corners[i], corners[(i + 1) % 4])->addMarker(boundaries[which[i]]);
        for (const char* name : {"iron", "air"}) {
            auto* material = new SceneMaterial(field, name);
            scene->addMaterial(material);
            materials << material;
        }
        // Label 0 becomes iron and label 1 air, in the order the materials were appended.
        label(0.2, 0.2)->addMarker(materials[0]);
        label(0.8, 0.8)->addMarker(materials[1]);
        post.setActiveViewField(field);
    }

    // Sets every item, not just the named ones, so ticks from before do not survive. It is static,
    // like press, so that a lambda can call it without capturing the fixture.
    static void check(QListWidget* list, const QStringList& names)
    {
        for (int i = 0; i < list->count(); i++)
            list->item(i)->setCheckState(names.contains(list->item(i)->text()) ? Qt::Checked
                                                                               : Qt::Unchecked);
    }
    // Walks the edges by position, so the result is ascending and can be compared with a plain
    // list.
    static QList<int> selectedEdges()
    {
        QList<int> indices;
        const QList<SceneEdge*> edges = Zarvo2D::scene()->edges->items();
        for (int i = 0; i < edges.size(); i++)
            if (edges[i]->isSelected())
                indices << i;
        return indices;
    }
    // Clicks the real button, so the dialog ends through its own accept or reject path without
    // being shown. The dialog must have a button box holding that button.
    static void press(QDialog& dialog, QDialogButtonBox::StandardButton which)
    {
        dialog.findChild<QDialogButtonBox*>()->button(which)->click();
    }

    // Filled by markedSquare, which appends without emptying, so call it once per test to keep 0,
    // 1, 2 meaning a, b, c.
    QList<SceneBoundary*> boundaries;
    QList<SceneMaterial*> materials;
    // The views in the tests take its address; as a member it outlives those local objects.
    PostVosmek post;
};

TEST_F(SelectionDialogsTest, MarkersSelectTheUnionOfTheirEdges)
{
    markedSquare();
    SceneViewPost2D view(&post);
    SceneMarkerSelectDialog dialog(&view, SceneModePostprocessor_SurfaceIntegral);
    EXPECT_EQ(dialog.windowTitle(), "Select by marker");
    auto* surfaces = dialog.findChild<QListWidget*>("surfaces");
    ASSERT_EQ(surfaces->count(), 3);
    EXPECT_EQ(surfaces->item(0)->text(), "a");
    EXPECT_EQ(surfaces->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(dialog.findChild<QTabWidget*>("tabs")->currentIndex(), 0);

    // A node selected before is cleared.
    scene->nodes->at(0)->setSelected(true);
    // Marker a brings edges 0 and 2, b brings edge 1; edge 3 carries only c and must stay out.
    check(surfaces, {"a", "b"});
    press(dialog, QDialogButtonBox::Ok);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(selectedEdges(), (QList<int>{0, 1, 2}));
    EXPECT_FALSE(scene->nodes->at(0)->isSelected());
    EXPECT_TRUE(view.actPostprocessorModeSurfaceIntegral->isChecked());
}

TEST_F(SelectionDialogsTest, MaterialsSelectLabelsAndAnEmptyChoiceClears)
{
    markedSquare();
    // One view serves all three blocks, so the mode set by one is the starting mode of the next.
    SceneViewPost2D view(&post);
    {
        SceneMarkerSelectDialog dialog(&view, SceneModePostprocessor_VolumeIntegral);
        EXPECT_EQ(dialog.findChild<QTabWidget*>("tabs")->currentIndex(), 1);
        auto* volumes = dialog.findChild<QListWidget*>("volumes");
        ASSERT_EQ(volumes->count(), 2);
        check(volumes, {"air"});
        press(dialog, QDialogButtonBox::Ok);
        EXPECT_FALSE(scene->labels->at(0)->isSelected());
        EXPECT_TRUE(scene->labels->at(1)->isSelected());
        EXPECT_TRUE(view.actPostprocessorModeVolumeIntegral->isChecked());
    }
    {
        // Nothing checked on the surface page: the selection is cleared, the mode switched.
        SceneMarkerSelectDialog dialog(&view, SceneModePostprocessor_SurfaceIntegral);
        press(dialog, QDialogButtonBox::Ok);
        // Label 1 was selected by the block before, so this shows a real clearing.
        EXPECT_FALSE(scene->labels->at(1)->isSelected());
        EXPECT_TRUE(selectedEdges().isEmpty());
        EXPECT_TRUE(view.actPostprocessorModeSurfaceIntegral->isChecked());
    }
    {
        // Cancel changes nothing.
        scene->edges->at(3)->setSelected(true);
        // Opened for volumes while the view is still in surface mode, so a mode switched despite
        // Cancel would show below.
        SceneMarkerSelectDialog dialog(&view, SceneModePostprocessor_VolumeIntegral);
        check(dialog.findChild<QListWidget*>("volumes"), {"iron"});
        press(dialog, QDialogButtonBox::Cancel);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(selectedEdges(), QList<int>{3});
        EXPECT_FALSE(scene->labels->at(0)->isSelected());
        EXPECT_TRUE(view.actPostprocessorModeSurfaceIntegral->isChecked());
    }
}

TEST_F(SelectionDialogsTest, PostViewOpensTheDialogOfItsMode)
{
    markedSquare();
    SceneViewPost2D view(&post);
    view.actPostprocessorModeSurfaceIntegral->setChecked(true);
    QStringList pages;
    // Stands in for showing the dialog: it notes the open page, ticks c and accepts, then hands
    // back the result.
    setModalDialogRunner([&pages](QDialog* dialog) {
        auto* tabs = dialog->findChild<QTabWidget*>("tabs");
        pages << tabs->tabText(tabs->currentIndex());
        check(dialog->findChild<QListWidget*>("surfaces"), {"c"});
        press(*dialog, QDialogButtonBox::Ok);
        return dialog->result();
    });
    // The empty overload argument picks the signal without parameters.
    QSignalSpy pressed(&view, qOverload<>(&SceneViewPost2D::mousePressed));
    view.selectByMarker();
    // Reset before the test ends, as the lambda refers to the local pages.
    setModalDialogRunner({});
    // A single entry also shows that the dialog ran exactly once.
    EXPECT_EQ(pages, QStringList{"Surface"});
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(selectedEdges(), QList<int>{3});
}

TEST_F(SelectionDialogsTest, EdgesByIndex)
{
    markedSquare();
    scene->edges->at(1)->setSelected(true);
    scene->nodes->at(2)->setSelected(true);
    scene->labels->at(0)->setSelected(true);
    {
        // Built after the selection above, since its ticks are expected to mirror the edges
        // already selected.
        SceneBasicSelectDialog dialog(nullptr);
        EXPECT_EQ(dialog.windowTitle(), "Select edge");
        auto* list = dialog.findChild<QListWidget*>("edges");
        ASSERT_EQ(list->count(), 4);
        EXPECT_EQ(list->item(0)->text(), "0");
        EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
        EXPECT_EQ(list->item(2)->checkState(), Qt::Unchecked);
        // Accepted unchanged: the edges stay, nodes and labels are cleared.
        press(dialog, QDialogButtonBox::Ok);
        EXPECT_EQ(selectedEdges(), QList<int>{1});
        EXPECT_FALSE(scene->nodes->at(2)->isSelected());
        EXPECT_FALSE(scene->labels->at(0)->isSelected());
    }
    {
        SceneBasicSelectDialog dialog(nullptr);
        auto* list = dialog.findChild<QListWidget*>("edges");
        // Edge 1 is still selected from the first dialog, so unticking it and ticking 3 must
        // replace the selection.
        list->item(1)->setCheckState(Qt::Unchecked);
        list->item(3)->setCheckState(Qt::Checked);
        press(dialog, QDialogButtonBox::Ok);
        EXPECT_EQ(selectedEdges(), QList<int>{3});
    }
    // No edges: an empty list.
    scene->clear();
    SceneBasicSelectDialog dialog(nullptr);
    EXPECT_EQ(dialog.findChild<QListWidget*>("edges")->count(), 0);
    press(dialog, QDialogButtonBox::Ok);
}

} // namespace
