#pragma once

// The main window driven as a user drives it: the answers to its modal dialogs given from inside
// their own event loops, typing into value editors, clicking dialog buttons and points of the
// 2-D views. Shared by the test programs that work in the real window under Xvfb.

#include "gui/valuelineedit.h"
#include "mainwindow_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <functional>

enum MainWindowPage { Properties, Geometry, Mesh, Post2D, Post3D, Chart, Particle };

// The test whose dialogs the answers below are for, and how many answers wait for their dialog.
inline int modalGeneration = 0;
inline int modalPending = 0;

inline void pollModal(std::function<void(QWidget*)> act, int generation, int attempts)
{
    QTimer::singleShot(20, [act = std::move(act), generation, attempts]() mutable {
        if (generation != modalGeneration)
            return; // the answer of a test that has ended
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            --modalPending;
            QTest::qWait(30);
            act(modal);
        } else if (attempts > 0) {
            pollModal(std::move(act), generation, attempts - 1);
        } else {
            --modalPending;
            ADD_FAILURE() << "no dialog opened";
        }
    });
}

// Acts on the next modal dialog once it shows, from inside its own event loop, as a user would.
// Gives up after about four seconds with a failure.
inline void whenModal(std::function<void(QWidget*)> act)
{
    ++modalPending;
    pollModal(std::move(act), modalGeneration, 200);
}

template <typename W> W* child(QWidget* dialog, const QString& name)
{
    auto* widget = dialog->findChild<W*>(name);
    EXPECT_NE(widget, nullptr) << name.toStdString();
    return widget;
}

// Replaces the text of a value editor by typing, as a user selects all and types over it.
inline void type(QWidget* dialog, const QString& editor, const QString& text)
{
    auto* value = child<ValueLineEdit>(dialog, editor);
    if (!value)
        return;
    auto* line = value->findChild<QLineEdit*>("txtValue");
    ASSERT_NE(line, nullptr);
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(line, text);
}

inline void clickButton(QWidget* dialog, QDialogButtonBox::StandardButton which)
{
    auto* box = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    QPushButton* button = box->button(which);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}
inline void ok(QWidget* dialog)
{
    clickButton(dialog, QDialogButtonBox::Ok);
}
inline void cancel(QWidget* dialog)
{
    clickButton(dialog, QDialogButtonBox::Cancel);
}
inline void escape(QWidget* dialog)
{
    QTest::keyClick(dialog, Qt::Key_Escape);
}

// Chooses the item whose data is the object in a combo box of the dialog.
inline void choose(QWidget* dialog, const QString& combo, const QVariant& data)
{
    if (auto* box = child<QComboBox>(dialog, combo)) {
        const int index = box->findData(data);
        ASSERT_GE(index, 0) << combo.toStdString();
        box->setCurrentIndex(index);
    }
}
inline void chooseText(QWidget* dialog, const QString& combo, const QString& text)
{
    if (auto* box = child<QComboBox>(dialog, combo)) {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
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
    void TearDown() override
    {
        // Every answer has found its dialog; those left over never act in a later test.
        EXPECT_EQ(modalPending, 0) << "a dialog the test answered never opened";
        modalPending = 0;
        ++modalGeneration;
        MainWindowTest::TearDown();
    }

    Scene* scene() const { return Zarvo2D::scene(); }

    // Types over a spin box of the dialog, as a user selects its text and types.
    static void typeNumber(QWidget* dialog, const QString& spin, const QString& text)
    {
        auto* box = child<QSpinBox>(dialog, spin);
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
    }

    // The field button of the problem panel, clicked, with the dialog answered by the action.
    void fieldDialog(std::function<void(QWidget*)> act)
    {
        mode(Properties)->trigger();
        auto* button = currentPanel()->findChild<QToolButton*>("btnField0");
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        whenModal(std::move(act));
        QTest::mouseClick(button, Qt::LeftButton);
    }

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
        QList<QAction*> actions = window().findChildren<QAction*>();
        for (QMenu* menu : window().findChildren<QMenu*>())
            actions += menu->actions();
        for (QAction* candidate : actions)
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

    // The widget pixel of a model point in a 2-D view.
    static QPoint pixel(const SceneViewCommon2D* view, const Point& p)
    {
        const Point window = view->transform(p);
        return QPoint(qRound(window.x), view->height() - qRound(window.y));
    }
    static void clickIn(SceneViewCommon2D* view, const Point& p,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseMove(view, pixel(view, p));
        QTest::mouseClick(view, Qt::LeftButton, modifiers, pixel(view, p));
    }
    void clickInEditor(const Point& p, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        clickIn(geometryView(), p, modifiers);
    }
};
