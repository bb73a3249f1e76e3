// The pre-processor tree over a small scene of the test field: the items and their texts, the
// unused markers in grey, the selection and editing mode that follow the current item, the
// dialogs, deleting through the undo stack, the context menu, the help texts and the grid step.
#include "preprocessorwidget.h"
#include "scene_fixture.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "scenemarker.h"
#include "scenenode.h"
#include "sceneview_preprocessor.h"
#include "vosmek2d/problem_setting.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <QUndoStack>
#include <memory>

namespace
{

class PreprocessorWidgetTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        view = std::make_unique<SceneViewPreprocessor>();
        panel = std::make_unique<PreprocessorWidget>(view.get());
        tree = panel->findChild<QTreeWidget*>("trvWidget");
    }
    void TearDown() override
    {
        panel.reset();
        view.reset();
        SceneTest::TearDown();
    }

    // A field with two materials (one on a label) and a boundary on the first of two edges.
    void buildScene()
    {
        field = addField("poisson");
        iron = new SceneMaterial(field, "iron");
        air = new SceneMaterial(field, "air");
        scene->addMaterial(iron);
        scene->addMaterial(air);
        wall = new SceneBoundary(field, "wall", "poisson_potential");
        scene->addBoundary(wall);
        straight = edge(Point(0, 0), Point(0.3, 0.4));
        arc = edge(Point(1, 0), Point(0, 1), 90.0);
        straight->addMarker(wall);
        inner = label(0.1, 0.05);
        inner->addMarker(iron);
        panel->refresh();
    }

    QTreeWidgetItem* find(const QString& text)
    {
        const QList<QTreeWidgetItem*> found =
            tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_EQ(found.count(), 1) << text.toStdString();
        return found.value(0);
    }
    // The boundary's item: its name and the module's name of its type.
    QString wallText() const
    {
        return QString("wall (%1)").arg(field->boundaryType("poisson_potential").name());
    }
    QAction* action(const char* name) { return panel->findChild<QAction*>(name); }
    static QStringList children(const QTreeWidgetItem* item)
    {
        QStringList texts;
        for (int i = 0; i < item->childCount(); i++)
            texts << item->child(i)->text(0);
        return texts;
    }

    std::unique_ptr<SceneViewPreprocessor> view;
    std::unique_ptr<PreprocessorWidget> panel;
    QTreeWidget* tree = nullptr;
    FieldInfo* field = nullptr;
    SceneMaterial* iron = nullptr;
    SceneMaterial* air = nullptr;
    SceneBoundary* wall = nullptr;
    SceneEdge* straight = nullptr;
    SceneEdge* arc = nullptr;
    SceneLabel* inner = nullptr;
};

TEST_F(PreprocessorWidgetTest, EmptyProblemShowsTheEmptyGeometry)
{
    panel->refresh();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* geometry = tree->topLevelItem(0);
    EXPECT_EQ(geometry->text(0), "Geometry");
    EXPECT_EQ(children(geometry), QStringList({"Nodes", "Edges", "Labels"}));
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(geometry->child(i)->childCount(), 0);
}

TEST_F(PreprocessorWidgetTest, ItemsAndTheirTexts)
{
    buildScene();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* fieldItem = tree->topLevelItem(0);
    EXPECT_EQ(fieldItem->text(0), "Poisson equation");
    EXPECT_TRUE(fieldItem->isExpanded());
    EXPECT_EQ(children(fieldItem), QStringList({"Materials", "Boundary conditions"}));
    EXPECT_TRUE(fieldItem->child(0)->isExpanded());
    EXPECT_EQ(children(fieldItem->child(0)), QStringList({"iron", "air"}));
    EXPECT_EQ(children(fieldItem->child(1)), QStringList({wallText()}));
    EXPECT_FALSE(tree->topLevelItem(1)->isExpanded());

    EXPECT_EQ(children(find("Edges")), QStringList({"0 - 5.00e-01 m", "1 - 1.57e+00 m"}));
    EXPECT_EQ(children(find("Nodes")).first(), "0 - [0.00e+00; 0.00e+00]");
    EXPECT_EQ(children(find("Labels")), QStringList({"0 - [1.00e-01; 5.00e-02]"}));

    // An unused marker is grey until an object carries it.
    EXPECT_EQ(find("air")->foreground(0).color(), QColor(Qt::gray));
    EXPECT_NE(find("iron")->foreground(0).color(), QColor(Qt::gray));
    inner->addMarker(air);
    panel->refresh();
    EXPECT_NE(find("air")->foreground(0).color(), QColor(Qt::gray));
    EXPECT_EQ(find("iron")->foreground(0).color(), QColor(Qt::gray));
}

TEST_F(PreprocessorWidgetTest, SelectionFollowsTheCurrentItem)
{
    buildScene();
    tree->setCurrentItem(find("iron"));
    EXPECT_TRUE(inner->isSelected());
    EXPECT_EQ(view->sceneMode(), SceneGeometryMode_OperateOnLabels);
    EXPECT_TRUE(action("actDelete")->isEnabled());

    tree->setCurrentItem(find(wallText()));
    EXPECT_TRUE(straight->isSelected());
    EXPECT_FALSE(arc->isSelected());
    EXPECT_FALSE(inner->isSelected());
    EXPECT_EQ(view->sceneMode(), SceneGeometryMode_OperateOnEdges);

    tree->setCurrentItem(find("1 - 1.57e+00 m"));
    EXPECT_TRUE(arc->isSelected());
    EXPECT_FALSE(straight->isSelected());
    EXPECT_TRUE(view->actSceneModePreprocessor->isChecked());

    tree->setCurrentItem(find("Materials"));
    EXPECT_FALSE(arc->isSelected());
    EXPECT_FALSE(action("actProperties")->isEnabled());
    EXPECT_FALSE(action("actDelete")->isEnabled());
}

TEST_F(PreprocessorWidgetTest, DialogsOfObjectsAndMarkers)
{
    buildScene();
    int objects = 0;
    SceneDialogs::setObjectRunner([&](SceneBasic* object, QWidget*, bool isNew) {
        EXPECT_EQ(object, arc);
        EXPECT_FALSE(isNew);
        objects++;
        return int(QDialog::Rejected);
    });
    Marker* asked = nullptr;
    SceneDialogs::setMarkerRunner([&](Marker* marker, QWidget*) {
        asked = marker;
        return int(QDialog::Accepted);
    });

    QTreeWidgetItem* arcItem = find("1 - 1.57e+00 m");
    tree->setCurrentItem(arcItem);
    emit tree->itemDoubleClicked(arcItem, 0);
    EXPECT_EQ(objects, 1);
    // Rejected: the tree is untouched, the item stays current.
    EXPECT_EQ(tree->currentItem(), arcItem);

    tree->setCurrentItem(find("air"));
    action("actProperties")->trigger();
    EXPECT_EQ(asked, air);
    // Accepted: the tree is rebuilt.
    EXPECT_EQ(tree->currentItem(), nullptr);
}

TEST_F(PreprocessorWidgetTest, DeletingGoesThroughTheUndoStack)
{
    buildScene();
    QUndoStack* undo = scene->undoStack();
    const int nodes = scene->nodes->count();

    // A group item: nothing removed, the tree refreshed.
    tree->setCurrentItem(find("Edges"));
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(panel.get(), &del);
    EXPECT_EQ(scene->edges->count(), 2);

    tree->setCurrentItem(find("1 - 1.57e+00 m"));
    QApplication::sendEvent(panel.get(), &del);
    EXPECT_EQ(scene->edges->count(), 1);
    EXPECT_EQ(children(find("Edges")), QStringList({"0 - 5.00e-01 m"}));
    undo->undo();
    EXPECT_EQ(scene->edges->count(), 2);

    // A node takes its edges with it, and comes back with them.
    tree->setCurrentItem(find("0 - [0.00e+00; 0.00e+00]"));
    action("actDelete")->trigger();
    EXPECT_EQ(scene->nodes->count(), nodes - 1);
    EXPECT_EQ(scene->edges->count(), 1);
    undo->undo();
    EXPECT_EQ(scene->nodes->count(), nodes);
    EXPECT_EQ(scene->edges->count(), 2);

    // Markers leave through the scene.
    tree->setCurrentItem(find("air"));
    action("actDelete")->trigger();
    EXPECT_TRUE(tree->findItems("air", Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
}

TEST_F(PreprocessorWidgetTest, ContextMenuOnEmptySpaceAndTheHelpTexts)
{
    buildScene();
    tree->setCurrentItem(find("iron"));
    QMetaObject::invokeMethod(panel.get(), "doContextMenu", Q_ARG(QPoint, QPoint(-50, -50)));
    auto* menu = panel->findChild<QMenu*>();
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    EXPECT_FALSE(inner->isSelected());
    EXPECT_FALSE(action("actProperties")->isEnabled());
    EXPECT_EQ(tree->currentItem(), find("iron"));
    EXPECT_TRUE(menu->actions().contains(action("actDelete")));

    // Without a translation the help is English, not the key.
    EXPECT_TRUE(panel->findChild<QTextEdit*>("txtViewNodes")
                    ->toPlainText()
                    .startsWith("Operate on nodes: "));
    panel->loadTooltip(SceneGeometryMode_OperateOnEdges);
    EXPECT_TRUE(panel->findChild<QTextEdit*>("txtViewNodes")->isHidden());
    EXPECT_FALSE(panel->findChild<QTextEdit*>("txtViewEdges")->isHidden());
    EXPECT_TRUE(panel->findChild<QTextEdit*>("txtViewLabels")->isHidden());
}

TEST_F(PreprocessorWidgetTest, GridStepIsStoredOnApply)
{
    ProblemSetting* setting = Zarvo2D::problem()->setting();
    setting->setValue(ProblemSetting::View_GridStep, 0.05);
    panel->refresh();
    auto* step = panel->findChild<QLineEdit*>("txtGridStep");
    EXPECT_EQ(step->text(), "0.05");
    step->setText("0.25");
    panel->findChild<QCheckBox*>("chkSnapToGrid")->setChecked(true);
    EXPECT_EQ(setting->value(ProblemSetting::View_GridStep).toDouble(), 0.05);
    panel->findChild<QPushButton*>("btnApply")->click();
    EXPECT_EQ(setting->value(ProblemSetting::View_GridStep).toDouble(), 0.25);
    EXPECT_TRUE(setting->value(ProblemSetting::View_SnapToGrid).toBool());
    step->clear();
    panel->findChild<QPushButton*>("btnApply")->click();
    EXPECT_EQ(setting->value(ProblemSetting::View_GridStep).toDouble(), 0.0);
}

} // namespace
