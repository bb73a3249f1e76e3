// The main window as a user works in it, in a real X server (xcb under Xvfb): the object dialogs
// opened from the menu, the tree and the keyboard and closed by their buttons and by Escape,
// geometry that survives saving and reopening, transformations undone in one step, scripts run
// from the window, and the errors a user must see. Elsewhere the tests are skipped.

#include "gui/valuelineedit.h"
#include "mainwindow_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <functional>

namespace
{

enum { Properties, Geometry, Mesh, Post2D, Post3D, Chart, Particle };

// Acts on the next modal dialog once it shows, from inside its own event loop, as a user would.
// Gives up after about four seconds (the test then fails on what the dialog should have done).
void whenModal(std::function<void(QWidget*)> act, int attempts = 200)
{
    QTimer::singleShot(20, [act = std::move(act), attempts]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            QTest::qWait(30);
            act(modal);
        } else if (attempts > 0) {
            whenModal(std::move(act), attempts - 1);
        }
    });
}

template <typename W> W* child(QWidget* dialog, const QString& name)
{
    auto* widget = dialog->findChild<W*>(name);
    EXPECT_NE(widget, nullptr) << name.toStdString();
    return widget;
}

// Replaces the text of a value editor by typing, as a user selects all and types over it.
void type(QWidget* dialog, const QString& editor, const QString& text)
{
    auto* value = child<ValueLineEdit>(dialog, editor);
    if (!value)
        return;
    auto* line = value->findChild<QLineEdit*>("txtValue");
    ASSERT_NE(line, nullptr);
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(line, text);
}

void clickButton(QWidget* dialog, QDialogButtonBox::StandardButton which)
{
    auto* box = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    QPushButton* button = box->button(which);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}
void ok(QWidget* dialog)
{
    clickButton(dialog, QDialogButtonBox::Ok);
}
void cancel(QWidget* dialog)
{
    clickButton(dialog, QDialogButtonBox::Cancel);
}
void escape(QWidget* dialog)
{
    QTest::keyClick(dialog, Qt::Key_Escape);
}

// Chooses the item whose data is the object in a combo box of the dialog.
void choose(QWidget* dialog, const QString& combo, const QVariant& data)
{
    if (auto* box = child<QComboBox>(dialog, combo)) {
        const int index = box->findData(data);
        ASSERT_GE(index, 0) << combo.toStdString();
        box->setCurrentIndex(index);
    }
}
class MainWindowUser : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (IsSkipped())
            return;
        window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    }

    Scene* scene() const { return Zarvo2D::scene(); }

    // File › New with the magnetic field chosen in the field selector.
    void newMagneticProblem()
    {
        whenModal([](QWidget* dialog) {
            auto* list = dialog->findChild<QListWidget*>();
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->data(Qt::UserRole).toString() == "magnetic") {
                    list->scrollToItem(list->item(i));
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                      list->visualItemRect(list->item(i)).center());
                }
            ok(dialog);
        });
        newAction()->trigger();
        ASSERT_EQ(Zarvo2D::problem()->fieldInfos().keys(), QStringList{"magnetic"});
    }

    // Problem › Add geometry › Node, with the coordinates typed and OK clicked.
    void addNode(const QString& x, const QString& y)
    {
        whenModal([x, y](QWidget* dialog) {
            type(dialog, "txtPointX", x);
            type(dialog, "txtPointY", y);
            ok(dialog);
        });
        scene()->actionNewNode->trigger();
    }

    // Problem › Add geometry › Edge from node to node (indexes), with its angle.
    void addEdge(int start, int end, const QString& angle)
    {
        SceneNode* a = scene()->nodes->at(start);
        SceneNode* b = scene()->nodes->at(end);
        whenModal([a, b, angle](QWidget* dialog) {
            choose(dialog, "cmbNodeStart", a->variant());
            choose(dialog, "cmbNodeEnd", b->variant());
            type(dialog, "txtAngle", angle);
            ok(dialog);
        });
        scene()->actionNewEdge->trigger();
    }

    // The window's action of the text (a menu entry or a tool button), as a user finds it.
    QAction* action(const QString& text)
    {
        for (QAction* candidate : window().findChildren<QAction*>())
            if (candidate->text() == text)
                return candidate;
        ADD_FAILURE() << "no action " << text.toStdString();
        static QAction none;
        return &none;
    }
    // File › Save As… and File › Open… with a file of the test's folder.
    void saveAs(const QString& name)
    {
        m_nextFileName = path(name);
        action("Save &As...")->trigger();
    }
    void openFile(const QString& name)
    {
        m_nextFileName = path(name);
        action("&Open...")->trigger();
    }
    void writeFile(const QString& name, const QByteArray& content)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // The geometry as text, every number to its last digit.
    static QStringList geometry()
    {
        const auto n = [](double v) { return QString::number(v, 'g', 17); };
        const auto p = [&](const Point& point) { return n(point.x) + " " + n(point.y); };
        QStringList lines;
        for (SceneNode* node : Zarvo2D::scene()->nodes->items())
            lines << "node " + p(node->point());
        for (SceneEdge* edge : Zarvo2D::scene()->edges->items())
            lines << QString("edge %1 - %2 angle %3 segments %4 curvilinear %5 markers %6")
                         .arg(p(edge->nodeStart()->point()), p(edge->nodeEnd()->point()),
                              edge->angleValue().toString())
                         .arg(edge->segments())
                         .arg(edge->isCurvilinear())
                         .arg(QStringList(edge->markersKeys().values()).join(","));
        for (SceneLabel* label : Zarvo2D::scene()->labels->items())
            lines << QString("label %1 area %2 markers %3")
                         .arg(p(label->point()), n(label->area()))
                         .arg(QStringList(label->markersKeys().values()).join(","));
        return lines;
    }

    // The geometry tree of the pre-processor panel.
    QTreeWidget* tree() const
    {
        for (auto* candidate : preprocessorPanel()->findChildren<QTreeWidget*>())
            return candidate;
        return nullptr;
    }
    QTreeWidgetItem* treeItemOf(SceneBasic* object) const
    {
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).value<SceneBasic*>() == object)
                return *it;
        return nullptr;
    }
    void doubleClickInTree(SceneBasic* object)
    {
        QTreeWidgetItem* item = treeItemOf(object);
        ASSERT_NE(item, nullptr);
        tree()->scrollToItem(item);
        const QPoint at = tree()->visualItemRect(item).center();
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // The widget pixel of a model point in the geometry editor.
    QPoint pixel(const Point& p) const
    {
        const Point window = geometryView()->transform(p);
        return QPoint(qRound(window.x), geometryView()->height() - qRound(window.y));
    }
    void clickInEditor(const Point& p, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseMove(geometryView(), pixel(p));
        QTest::mouseClick(geometryView(), Qt::LeftButton, modifiers, pixel(p));
    }
};

// Every way of opening a node or an edge dialog, closed by OK, by Cancel and by Escape: the
// program goes on, what was typed is kept after OK and dropped otherwise.
TEST_F(MainWindowUser, ObjectDialogsCloseByTheirButtonsAndByEscape)
{
    newMagneticProblem();
    mode(Geometry)->trigger();

    addNode("0", "0");
    addNode("0.1", "0");
    addNode("0.1", "0.1");
    ASSERT_EQ(scene()->nodes->count(), 3);
    EXPECT_EQ(scene()->nodes->at(1)->point(), Point(0.1, 0.0));
    // A new node cancelled or escaped is not added.
    whenModal([](QWidget* dialog) {
        type(dialog, "txtPointX", "0.5");
        cancel(dialog);
    });
    scene()->actionNewNode->trigger();
    whenModal(escape);
    scene()->actionNewNode->trigger();
    EXPECT_EQ(scene()->nodes->count(), 3);

    addEdge(0, 1, "0");
    addEdge(1, 2, "90");
    ASSERT_EQ(scene()->edges->count(), 2);
    EXPECT_EQ(scene()->edges->at(1)->angle(), 90.0);
    whenModal(escape);
    scene()->actionNewEdge->trigger();
    EXPECT_EQ(scene()->edges->count(), 2);

    // A double click in the tree: Escape, Cancel, then OK with a typed expression.
    SceneNode* node = scene()->nodes->at(2);
    whenModal([](QWidget* dialog) {
        type(dialog, "txtPointY", "0.7");
        escape(dialog);
    });
    doubleClickInTree(node);
    EXPECT_EQ(node->point(), Point(0.1, 0.1));
    whenModal(cancel);
    doubleClickInTree(node);
    whenModal([](QWidget* dialog) {
        type(dialog, "txtPointY", "0.1*2");
        ok(dialog);
    });
    doubleClickInTree(node);
    EXPECT_EQ(node->point(), Point(0.1, 0.2));
    EXPECT_EQ(node->pointValue().y().text(), "0.1*2");

    // Space on a selected edge in the editor: Escape, then OK with a refinement towards it.
    geometryView()->actOperateOnEdges->trigger();
    SceneEdge* edge = scene()->edges->at(0);
    clickInEditor(Point(0.05, 0.0));
    ASSERT_TRUE(edge->isSelected());
    whenModal(escape);
    QTest::keyClick(geometryView(), Qt::Key_Space);
    bool opened = false;
    whenModal([&opened](QWidget* dialog) {
        opened = true;
        auto* refine = child<QCheckBox>(dialog, "chkRefineTowardsEdge");
        QTest::mouseClick(refine, Qt::LeftButton, Qt::NoModifier, refine->rect().center());
        EXPECT_TRUE(refine->isChecked());
        auto* spin = child<QSpinBox>(dialog, "txtRefineTowardsEdge");
        QTest::keyClick(spin, Qt::Key_Up);
        QTest::keyClick(spin, Qt::Key_Up);
        ok(dialog);
    });
    // The properties leave nothing selected: the edge is clicked again.
    EXPECT_FALSE(edge->isSelected());
    clickInEditor(Point(0.05, 0.0));
    ASSERT_TRUE(edge->isSelected());
    QTest::keyClick(geometryView(), Qt::Key_Space);
    EXPECT_TRUE(opened);
    FieldInfo* field = Zarvo2D::problem()->fieldInfo("magnetic");
    EXPECT_EQ(field->edgeRefinement(edge), 2);

    // The edge of the arc keeps its 90 degrees through its dialog's OK.
    whenModal(ok);
    doubleClickInTree(scene()->edges->at(1));
    EXPECT_EQ(scene()->edges->at(1)->angle(), 90.0);
}

} // namespace
