// What a user reaches in the main window, in a real X server (xcb under Xvfb): the mesher
// programs chosen in the options, the selection of edges by their index, the editor's actions
// only while the editor is shown, the welcome page's links and the examples browser, dialogs at
// a size that shows their content over the window, units and the reasons of refused entries,
// the view's size settings, a material of the library used whole. Elsewhere the tests are
// skipped.

#include "gui/helpwindow.h"
#include "gui/htmlpanel.h"
#include "gui/resultsview.h"
#include "gui/scenebasicselectdialog.h"
#include "mainwindow_user.h"
#include "meshgenerator/meshgenerator.h"
#include "util/conf.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QWebElement>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>
#include <array>
#include <climits>

namespace
{

class MainWindowReach : public MainWindowUser
{
protected:
    void TearDown() override
    {
        Config* config = Zarvo2D::configComputer();
        config->setValue(Config::Config_TrianglePath, QString());
        config->setValue(Config::Config_GmshPath, QString());
        MeshGenerator::setProgramPath("triangle", QString());
        MeshGenerator::setProgramPath("gmsh", QString());
        MainWindowUser::TearDown();
    }

    // A program that notes its start in `log` and hands over to the real one.
    QString wrapper(const QString& name, const QString& real, const QString& log)
    {
        const QString file = path(name);
        writeFile(
            name,
            QString("#!/bin/sh\necho started >> '%1'\nexec '%2' \"$@\"\n").arg(log, real).toUtf8());
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return file;
    }
    static int lines(const QString& file)
    {
        QFile log(file);
        if (!log.open(QIODevice::ReadOnly))
            return 0;
        return log.readAll().count('\n');
    }

    // Tools › Options, the Solver page, the mesher path typed over, closed by `close`.
    void setMesherPath(const QString& editor, const QString& text,
                       std::function<void(QWidget*)> close)
    {
        whenModal([editor, text, close](QWidget* dialog) {
            auto* pages = dialog->findChild<QListWidget*>();
            ASSERT_NE(pages, nullptr);
            QTest::mouseClick(pages->viewport(), Qt::LeftButton, Qt::NoModifier,
                              pages->visualItemRect(pages->item(1)).center());
            auto* line = child<QLineEdit>(dialog, editor);
            ASSERT_NE(line, nullptr);
            EXPECT_TRUE(line->isVisible());
            QTest::mouseClick(line, Qt::LeftButton);
            QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(line, Qt::Key_Delete);
            QTest::keyClicks(line, text);
            close(dialog);
        });
        action("&Options")->trigger();
    }
    void meshWith(MeshType type)
    {
        mode(Properties)->trigger();
        auto* combo = currentPanel()->findChild<QComboBox*>("cmbMeshType");
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(combo->findData(int(type)));
        Zarvo2D::problem()->actionMesh()->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Zarvo2D::problem()->isMeshed(); }, 60000));
    }
};

// The Gmsh and Triangle programs set in the options are the ones the mesh step starts, kept
// for the next start of the program; Escape leaves the setting as it was.
TEST_F(MainWindowReach, OptionsChooseTheMesherPrograms)
{
    open(example("meshers.z2d"));
    const QString log = path("started.log");
    const QString gmsh = wrapper("my-gmsh", "/usr/bin/gmsh", log);

    setMesherPath("txtGmshPath", gmsh, escape);
    EXPECT_TRUE(Zarvo2D::configComputer()->value(Config::Config_GmshPath).toString().isEmpty());
    setMesherPath("txtGmshPath", gmsh, ok);
    EXPECT_EQ(QSettings().value("Config_GmshPath").toString(), gmsh);
    meshWith(MeshType_GMSH_Triangle);
    EXPECT_EQ(lines(log), 1);
    EXPECT_GT(Zarvo2D::problem()->fieldInfo("magnetic")->initialMesh()->get_num_active_elements(),
              3);

    // The options show the path again; emptied, the program is found by the search once more.
    whenModal([gmsh](QWidget* dialog) {
        EXPECT_EQ(child<QLineEdit>(dialog, "txtGmshPath")->text(), gmsh);
        cancel(dialog);
    });
    action("&Options")->trigger();
    setMesherPath("txtGmshPath", "", ok);
    EXPECT_EQ(MeshGenerator::programPath("gmsh"), "gmsh");
    meshWith(MeshType_GMSH_Quad);
    EXPECT_EQ(lines(log), 1);

    // A path that names no program is refused in the options: OK waits, the setting stays.
    setMesherPath("txtTrianglePath", path("no-such-triangle"), [](QWidget* dialog) {
        EXPECT_FALSE(
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
        escape(dialog);
    });
    EXPECT_NE(MeshGenerator::programPath("triangle"), path("no-such-triangle"));
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('\n').toStdString();
}

// The geometry editor's edge list: the edges checked by their index become the selection;
// Escape and Cancel change nothing.
TEST_F(MainWindowReach, EdgesAreSelectedByTheirIndex)
{
    open(example("indexes.z2d"));
    QAction* select = action("Select edges by &index...");
    mode(Properties)->trigger();
    EXPECT_FALSE(select->isEnabled());
    mode(Geometry)->trigger();
    ASSERT_TRUE(select->isEnabled());
    ASSERT_GE(scene()->edges->count(), 3);
    scene()->edges->at(0)->setSelected(true);
    scene()->nodes->at(0)->setSelected(true);

    const auto check = [](int row) {
        return [row](QWidget* dialog) {
            auto* list = child<QListWidget>(dialog, "edges");
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->item(0)->text(), "0");
            EXPECT_EQ(list->item(0)->checkState(), Qt::Checked);
            QListWidgetItem* item = list->item(row);
            list->scrollToItem(item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              list->visualItemRect(item).center());
            QTest::keyClick(list, Qt::Key_Space);
            EXPECT_EQ(item->checkState(), Qt::Checked);
        };
    };
    for (auto close : {escape, cancel}) {
        whenModal([check, close](QWidget* dialog) {
            check(2)(dialog);
            close(dialog);
        });
        select->trigger();
        EXPECT_TRUE(scene()->edges->at(0)->isSelected());
        EXPECT_FALSE(scene()->edges->at(2)->isSelected());
        EXPECT_TRUE(scene()->nodes->at(0)->isSelected());
    }
    whenModal([check](QWidget* dialog) {
        check(2)(dialog);
        ok(dialog);
    });
    select->trigger();
    for (int i = 0; i < scene()->edges->count(); ++i)
        EXPECT_EQ(scene()->edges->at(i)->isSelected(), i == 0 || i == 2) << i;
    EXPECT_EQ(scene()->selectedCount(), 2);
}

// The editor's mode and region actions act only while the editor is shown, whichever way the
// window leaves it (a view chosen, a solve that shows its result).
TEST_F(MainWindowReach, EditorActionsFollowTheViewShown)
{
    open(example("actions.z2d"));
    const QStringList editorActions = {"Operate on &nodes", "Operate on &edges",
                                       "Operate on &labels", "&Select region",
                                       "Select edges by &index..."};
    const auto enabled = [&](bool expected) {
        for (const QString& text : editorActions)
            EXPECT_EQ(action(text)->isEnabled(), expected) << text.toStdString();
    };
    mode(Geometry)->trigger();
    enabled(true);
    mode(Mesh)->trigger();
    enabled(false);
    mode(Geometry)->trigger();
    enabled(true);
    Zarvo2D::problem()->actionSolve()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mode(Post2D)->isChecked(); }, 60000));
    enabled(false);
    QTest::keyClick(&window(), Qt::Key_F3);
    EXPECT_EQ(geometryView()->sceneMode(), SceneGeometryMode_OperateOnNodes);
}

// The centre of the page's first element that matches `selector`, in the view's pixels; (-1, -1)
// when there is none.
QPoint elementAt(QWebView* view, const QString& selector)
{
    const QWebElement element = view->page()->mainFrame()->findFirstElement(selector);
    if (element.isNull())
        return {-1, -1};
    view->page()->mainFrame()->setScrollPosition(element.geometry().topLeft() - QPoint(0, 20));
    return element.geometry().center() - view->page()->mainFrame()->scrollPosition();
}
void clickElement(QWebView* view, const QString& selector)
{
    const QPoint at = elementAt(view, selector);
    ASSERT_NE(at, QPoint(-1, -1)) << selector.toStdString();
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
}

// The welcome page's first steps open the help pages shipped with the program in its own help
// window; its examples
// open the examples browser on their group, which shows each example's description and picture
// and opens the example chosen.
TEST_F(MainWindowReach, WelcomePageLeadsToTheHelpAndTheExamples)
{
    mode(Properties)->trigger();
    auto* welcome = page(Properties)->findChild<QWebView*>();
    ASSERT_NE(welcome, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return welcome->page()->mainFrame()->toPlainText().contains("Getting Started"); }));
    const QString text = welcome->page()->mainFrame()->toPlainText();
    EXPECT_TRUE(text.contains("Your first problem, step by step")) << text.toStdString();
    screenshot("welcome");
    // The help opens in the program's own help window, no browser needed.
    clickElement(welcome, "a[href$='first_problem.html']");
    auto* help = window().findChild<HelpWindow*>();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return help->isVisible() &&
               help->webView()->page()->mainFrame()->toPlainText().contains("Your first problem");
    }));
    EXPECT_TRUE(help->pageUrl().toLocalFile().endsWith("/help/getting_started/first_problem.html"));
    // Its example's copper conducts as the material library's copper does.
    QFile copper(datadir() + "/resources/materials/Metals/Copper.mat");
    ASSERT_TRUE(copper.open(QIODevice::ReadOnly));
    const QRegularExpressionMatch lambda =
        QRegularExpression("name=\"Thermal conductivity\"[^>]*>\\s*<material:constant "
                           "value=\"([^\"]+)\"")
            .match(QString::fromUtf8(copper.readAll()));
    ASSERT_TRUE(lambda.hasMatch());
    const QString page = help->webView()->page()->mainFrame()->toPlainText();
    EXPECT_TRUE(page.contains(QString::fromUtf8("\u03bb = %1 W/m.K").arg(lambda.captured(1))))
        << lambda.captured(1).toStdString() << "\n"
        << page.toStdString();
    QTest::mouseClick(help->buttonBox()->button(QDialogButtonBox::Close), Qt::LeftButton);
    EXPECT_FALSE(help->isVisible());

    // The group's link: the browser opens on it; Escape opens nothing.
    whenModal([](QWidget* dialog) {
        auto* tree = dialog->findChild<QTreeWidget*>();
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(tree->currentItem(), nullptr);
        EXPECT_EQ(tree->currentItem()->text(0), "Magnetic field");
        escape(dialog);
    });
    clickElement(welcome, "a[href$='group=Magnetic%20field']");
    EXPECT_TRUE(Zarvo2D::problem()->fieldInfos().isEmpty());

    // An example picked by a click: its description and its picture, then OK opens it.
    whenModal([](QWidget* dialog) {
        auto* tree = dialog->findChild<QTreeWidget*>();
        auto* preview = dialog->findChild<QWebView*>();
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(preview, nullptr);
        const QList<QTreeWidgetItem*> items =
            tree->findItems("solenoid_actuator", Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(items.isEmpty());
        QTreeWidgetItem* example = items[0];
        for (QTreeWidgetItem* item : items)
            if (item->data(0, Qt::UserRole).toString().endsWith(".z2d"))
                example = item;
        tree->scrollToItem(example);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree->visualItemRect(example).center());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return preview->page()->mainFrame()->toPlainText().contains("500 turns"); }));
        const QString picture = "(function() { var p = document.querySelector('.details img');"
                                " return p && p.complete ? p.naturalWidth : -1; })()";
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return preview->page()->mainFrame()->evaluateJavaScript(picture).toInt() > 100;
        }));
        QWidget* shown = QApplication::activeModalWidget();
        EXPECT_EQ(shown, dialog);
        QTest::qWait(100);
        ok(dialog);
    });
    clickElement(welcome, "a[href$='group=Magnetic%20field']");
    EXPECT_EQ(Zarvo2D::problem()->fieldInfos().keys(), QStringList{"magnetic"});
    // The example opens as a copy of its own name.
    EXPECT_TRUE(Zarvo2D::problem()->config()->fileName().isEmpty());
    EXPECT_TRUE(window().windowTitle().contains("solenoid_actuator (copy)"))
        << window().windowTitle().toStdString();
}

// The dialog's centre lies on the main window's centre. Without a window manager Qt allows for
// the frame it guesses (10 by 40 pixels) when it centres a dialog on its parent.
void expectCentredOn(const QWidget* dialog, const QWidget* window)
{
    const QPoint offset = dialog->frameGeometry().center() - window->frameGeometry().center();
    EXPECT_LE(std::abs(offset.x()), 12) << dialog->windowTitle().toStdString();
    EXPECT_LE(std::abs(offset.y()), 42) << dialog->windowTitle().toStdString();
}

// Every dialog a user opens from the window's menus shows its content at its first showing and
// stands on the main window: the examples, the material library, the transformation with all its
// tabs, the script editor.
TEST_F(MainWindowReach, DialogsOpenCentredAtASizeThatShowsTheirContent)
{
    window().move(30, 20);
    QTest::qWait(50);
    for (const QString& text : {QString("Open example..."), QString("Material browser...")}) {
        whenModal([this, text](QWidget* dialog) {
            SCOPED_TRACE(text.toStdString());
            expectCentredOn(dialog, &window());
            auto* tree = dialog->findChild<QTreeWidget*>();
            auto* page = dialog->findChild<QWebView*>();
            ASSERT_NE(tree, nullptr);
            ASSERT_NE(page, nullptr);
            // Every name of the tree is read whole, and the page beside it is a page, not a
            // strip.
            int widest = 0;
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                widest =
                    std::max(widest, tree->visualItemRect(*it).left() +
                                         tree->fontMetrics().horizontalAdvance((*it)->text(0)) +
                                         tree->iconSize().width());
            EXPECT_LE(widest, tree->viewport()->width());
            EXPECT_GE(page->width(), 450);
            EXPECT_GE(page->height(), 400);
            saveScreenshot(*dialog, QCoreApplication::applicationDirPath() + "/../dialog_" +
                                        dialog->windowTitle().remove(' ') + ".png");
            escape(dialog);
        });
        action(text)->trigger();
    }

    open(example("dialogs.z2d"));
    mode(Geometry)->trigger();
    scene()->actionTransform->trigger();
    QWidget* transform = nullptr;
    for (QWidget* candidate : QApplication::topLevelWidgets())
        if (candidate->isVisible() && candidate->windowTitle() == "Transform")
            transform = candidate;
    ASSERT_NE(transform, nullptr);
    expectCentredOn(transform, &window());
    auto* tabs = child<QTabWidget>(transform, "tabs");
    ASSERT_NE(tabs, nullptr);
    const QTabBar* bar = tabs->tabBar();
    EXPECT_LE(bar->tabRect(bar->count() - 1).right(), bar->width()) << "a tab is hidden";
    saveScreenshot(*transform, QCoreApplication::applicationDirPath() + "/../dialog_Transform.png");
    QTest::mouseClick(child<QPushButton>(transform, "close"), Qt::LeftButton);

    // From the main window, as a user who chooses the menu entry there.
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    action("Codrel")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scriptEditor()->isVisible(); }));
    expectCentredOn(scriptEditor(), &window());
    EXPECT_GE(scriptEditor()->width(), 700);
    EXPECT_GE(scriptEditor()->height(), 500);
    saveScreenshot(*scriptEditor(),
                   QCoreApplication::applicationDirPath() + "/../dialog_Codrel.png");
    scriptEditor()->close();
}

// The label that names a value field: the nearest label on its row, left of it.
QLabel* labelOf(QWidget* dialog, QWidget* field)
{
    const QRect at(field->mapTo(dialog, QPoint(0, 0)), field->size());
    QLabel* best = nullptr;
    int distance = INT_MAX;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        const QRect own(label->mapTo(dialog, QPoint(0, 0)), label->size());
        if (own.right() > at.left() || std::abs(own.center().y() - at.center().y()) > 6)
            continue;
        if (at.left() - own.right() < distance) {
            distance = at.left() - own.right();
            best = label;
        }
    }
    return best;
}

// Every value field of the object and marker dialogs names its unit; "()" appears nowhere.
// A text that is no number says why beside the field, which stays wide enough to read.
TEST_F(MainWindowReach, ValueFieldsShowTheirUnitAndWhyAnEntryIsRefused)
{
    open(example("units.z2d"));
    mode(Geometry)->trigger();
    const auto checkUnits = [this](QAction* opens, const QString& name) {
        whenModal([name](QWidget* dialog) {
            SCOPED_TRACE(name.toStdString());
            int fields = 0;
            for (ValueLineEdit* value : dialog->findChildren<ValueLineEdit*>()) {
                auto* line = value->findChild<QLineEdit*>("txtValue");
                if (!line || !line->isVisible())
                    continue;
                ++fields;
                QLabel* label = labelOf(dialog, line);
                ASSERT_NE(label, nullptr) << value->objectName().toStdString();
                EXPECT_TRUE(QRegularExpression("\\([^)]+\\)").match(label->text()).hasMatch())
                    << value->objectName().toStdString() << ": " << label->text().toStdString();
            }
            EXPECT_GT(fields, 0);
            for (QLabel* label : dialog->findChildren<QLabel*>())
                EXPECT_FALSE(label->text().contains("()")) << label->text().toStdString();
            saveScreenshot(*dialog,
                           QCoreApplication::applicationDirPath() + "/../units_" + name + ".png");
            escape(dialog);
        });
        opens->trigger();
    };
    checkUnits(scene()->actionNewNode, "node");
    checkUnits(scene()->actionNewEdge, "edge");
    checkUnits(scene()->actionNewLabel, "label");
    checkUnits(scene()->actionNewMaterial, "material");
    // The units the module file gives, where it gives no separate form for display.
    whenModal([](QWidget* dialog) {
        for (const auto& [id, unit] :
             {std::pair{"magnetic_remanence", "(T)"}, std::pair{"magnetic_velocity_x", "(m/s)"},
              std::pair{"magnetic_velocity_angular", "(rad/s)"},
              std::pair{"magnetic_conductivity", "(S/m)"}}) {
            auto* value = child<ValueLineEdit>(dialog, id);
            ASSERT_NE(value, nullptr);
            QLabel* label = labelOf(dialog, value->findChild<QLineEdit*>("txtValue"));
            ASSERT_NE(label, nullptr) << id;
            EXPECT_TRUE(label->text().endsWith(QString(unit) + ":")) << label->text().toStdString();
        }
        escape(dialog);
    });
    scene()->actionNewMaterial->trigger();
    checkUnits(scene()->actionNewBoundary, "boundary");

    const int nodes = scene()->nodes->count();
    whenModal([](QWidget* dialog) {
        type(dialog, "txtPointX", "2*");
        auto* value = child<ValueLineEdit>(dialog, "txtPointX");
        auto* line = value->findChild<QLineEdit*>("txtValue");
        auto* why = value->findChild<QLabel*>("lblError");
        ASSERT_NE(why, nullptr);
        QTest::qWait(50);
        EXPECT_TRUE(why->isVisible());
        EXPECT_TRUE(why->text().startsWith("ValueRefused: The value '2*' is refused: it is no "
                                           "expression"))
            << why->text().toStdString();
        // Read whole (every line it wraps into), under a field that stays wide enough to read.
        EXPECT_GE(why->height(), why->heightForWidth(why->width()));
        EXPECT_GE(why->height(), why->fontMetrics().height());
        EXPECT_GE(line->width(), 10 * line->fontMetrics().averageCharWidth());
        EXPECT_GE(why->mapTo(dialog, QPoint(0, 0)).y(),
                  line->mapTo(dialog, QPoint(0, line->height())).y());
        // The next keystroke that makes a number takes the reason away.
        QTest::keyClick(line, Qt::Key_2);
        EXPECT_FALSE(why->isVisible());
        QTest::keyClick(line, Qt::Key_Backspace);
        EXPECT_TRUE(why->isVisible());
        saveScreenshot(*dialog, QCoreApplication::applicationDirPath() + "/../units_refused.png");
        escape(dialog);
    });
    scene()->actionNewNode->trigger();
    EXPECT_EQ(scene()->nodes->count(), nodes);
}

// Two colours alike, but for the faint tint the filled areas lay over what lies under them.
bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
               std::abs(qBlue(a) - qBlue(b)) <
           60;
}

// The extent, in pixels, of the colour's pixels within `reach` pixels of the centre: its width
// and its height.
QSize extentOf(const QImage& image, const QPoint& centre, QRgb colour, int reach)
{
    int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    for (int y = centre.y() - reach; y <= centre.y() + reach; ++y)
        for (int x = centre.x() - reach; x <= centre.x() + reach; ++x)
            if (image.valid(x, y) && near(image.pixel(x, y), colour)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return left > right ? QSize() : QSize(right - left + 1, bottom - top + 1);
}

// The sizes a script gives the view settings are what the geometry editor draws: nodes, edges
// and labels.
TEST_F(MainWindowReach, ViewSizeSettingsAreDrawn)
{
    open(example("sizes.z2d"));
    mode(Geometry)->trigger();
    // A node (its dark red rim), the top edge of the middle area, its label (its green rim).
    const Point node(0.01, 0.01);
    const Point edge(0.015, 0.01);
    const Point label(0.015, 0.005);
    const QRgb rim = qRgb(150, 0, 0);
    const QRgb blue = qRgb(0, 0, 150);
    const QRgb green = qRgb(0, 150, 0);
    const auto sizes = [&](int reach) {
        QTest::qWait(100);
        const QImage image = geometryView()->grabFrameBuffer();
        return std::array<QSize, 3>{extentOf(image, pixel(geometryView(), node), rim, reach),
                                    extentOf(image, pixel(geometryView(), edge), blue, reach),
                                    extentOf(image, pixel(geometryView(), label), green, reach)};
    };
    const auto plain = sizes(12);
    EXPECT_EQ(plain[0].width(), 6);
    EXPECT_EQ(plain[1].height(), 2);
    EXPECT_EQ(plain[2].width(), 6);

    writeFile("sizes.py", "import zarvo2d\n"
                          "zarvo2d.view.config.workspace_parameters['node_size'] = 15\n"
                          "zarvo2d.view.config.workspace_parameters['edge_width'] = 7\n"
                          "zarvo2d.view.config.workspace_parameters['label_size'] = 11\n");
    m_nextFileName = path("sizes.py");
    action("Run &script...")->trigger();
    const auto set = sizes(24);
    EXPECT_EQ(set[0].width(), 15);
    EXPECT_EQ(set[1].height(), 7);
    EXPECT_EQ(set[2].width(), 11);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('\n').toStdString();
}

QString textOf(QWidget* dialog, const QString& value)
{
    auto* edit = child<ValueLineEdit>(dialog, value);
    return edit ? edit->findChild<QLineEdit*>("txtValue")->text() : QString();
}

// A material of the library used whole from a field of the material dialog fills every field of
// the dialog it has (copper: its conductivity, its permeability); Escape in the library and a
// single property picked leave the other fields as they were.
TEST_F(MainWindowReach, MaterialOfTheLibraryFillsTheMaterialDialog)
{
    open(example("library.z2d"));
    whenModal([](QWidget* dialog) {
        type(dialog, "magnetic_permeability", "7");
        type(dialog, "magnetic_conductivity", "3");
        auto* permeability = child<ValueLineEdit>(dialog, "magnetic_permeability");
        ASSERT_NE(permeability, nullptr);
        auto* library = permeability->findChild<QPushButton*>("btnMaterial");
        ASSERT_NE(library, nullptr);
        ASSERT_TRUE(library->isVisible());

        whenModal(escape);
        QTest::mouseClick(library, Qt::LeftButton);
        EXPECT_EQ(textOf(dialog, "magnetic_permeability"), "7");
        EXPECT_EQ(textOf(dialog, "magnetic_conductivity"), "3");

        whenModal([](QWidget* browser) {
            auto* use = child<QPushButton>(browser, "btnUseMaterial");
            ASSERT_NE(use, nullptr);
            EXPECT_TRUE(use->isVisible());
            EXPECT_FALSE(use->isEnabled());
            auto* tree = browser->findChild<QTreeWidget*>();
            const QList<QTreeWidgetItem*> copper =
                tree->findItems("Copper", Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_EQ(copper.size(), 1);
            tree->scrollToItem(copper[0]);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                              tree->visualItemRect(copper[0]).center());
            ASSERT_TRUE(use->isEnabled());
            QTest::mouseClick(use, Qt::LeftButton);
        });
        QTest::mouseClick(library, Qt::LeftButton);
        EXPECT_EQ(textOf(dialog, "magnetic_conductivity"), "5.8e+07");
        EXPECT_EQ(textOf(dialog, "magnetic_permeability"), "1");
        // A source is no property of a material.
        EXPECT_EQ(textOf(dialog, "magnetic_current_density_external_real"), "0");
        escape(dialog);
    });
    scene()->actionNewMaterial->trigger();
}

// The results dock shows every number and unit whole, on each page of the Post 2D view's
// modes: each cell's text lies inside its cell and inside what the dock shows, and nothing of the
// page lies beyond its right edge. Numbers read as the node dialog shows them, the shortest text
// with six significant digits (0.0123457, not 1.235e-02).
TEST_F(MainWindowReach, ResultsShowWholeNumbersAndUnits)
{
    open(example("results.z2d"));
    Zarvo2D::problem()->actionSolve()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mode(Post2D)->isChecked(); }, 60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return postVosmek()->isProcessed(); }, 10000));
    QWebView* results = nullptr;
    for (auto* dock : window().findChildren<ResultsView*>())
        results = dock->webView();
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(results->isVisible());
    QWebFrame* frame = results->page()->mainFrame();
    const auto text = [frame] { return frame->toPlainText(); };
    // The cells whose text is cut: by the cell's own box, or by the right edge of what the
    // dock shows; and how far the page reaches beyond that edge.
    const QString cut = "(function() {"
                        " var shown = document.documentElement.clientWidth, cut = [];"
                        " var cells = document.querySelectorAll('td');"
                        " for (var i = 0; i < cells.length; ++i) {"
                        "   var range = document.createRange();"
                        "   range.selectNodeContents(cells[i]);"
                        "   var text = range.getBoundingClientRect();"
                        "   var cell = cells[i].getBoundingClientRect();"
                        "   if (text.width > cell.width || text.right > cell.right + 0.5 ||"
                        "       text.right > shown + 0.5)"
                        "     cut.push(cells[i].textContent + ' ' + text.width + ' in ' +"
                        "              cell.width + ' to ' + text.right + ' of ' + shown);"
                        " }"
                        " if (document.documentElement.scrollWidth > shown)"
                        "   cut.push('page ' + document.documentElement.scrollWidth + ' of ' +"
                        "            shown);"
                        " return cut.join('; '); })()";

    const std::pair<QString, Point> pages[] = {{"Local Values", Point(0.015, 0.005)},
                                               {"Volume Integrals", Point(0.005, 0.005)},
                                               {"Surface Integrals", Point(0.01, 0.005)}};
    for (const auto& [kind, at] : pages) {
        SCOPED_TRACE(kind.toStdString());
        const QString before = text();
        action(kind)->trigger();
        clickIn(post2DView(), at);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return text() != before && text().contains(QRegularExpression("\\d\\.\\d")); }));
        QTest::qWait(300);
        EXPECT_EQ(frame->evaluateJavaScript(cut).toString().toStdString(), "")
            << text().toStdString();
        // A computed number shows its six significant digits, not four and no round-off.
        EXPECT_TRUE(text().contains(QRegularExpression("\\d\\.?\\d{5}"))) << text().toStdString();
        EXPECT_FALSE(text().contains(QRegularExpression("\\d\\.\\d{3}e[-+]\\d{2}")))
            << text().toStdString();
        EXPECT_FALSE(text().contains(QRegularExpression("[1-9]\\.?\\d{6}")))
            << text().toStdString();
        screenshot("results_" + kind.split(' ').first().toLower());
    }
}

} // namespace

namespace
{

// A data folder with one sound module, one broken module file and one broken coupling file: the
// window starts, the log names both broken files and why, and only the sound field is offered.
TEST_F(MainWindowReach, BrokenDefinitionFilesAreNamedAndLeftOut)
{
    const QString data = path("data");
    ASSERT_TRUE(QDir().mkpath(data + "/resources/modules"));
    ASSERT_TRUE(QDir().mkpath(data + "/resources/couplings"));
    ASSERT_TRUE(QFile::copy(datadir() + "/resources/modules/electrostatic.xml",
                            data + "/resources/modules/electrostatic.xml"));
    writeFile("data/resources/modules/acoustic.xml", "<module><field><general_field");
    writeFile("data/resources/couplings/heat-elasticity.xml", "<module><coupling/></module>");
    Zarvo2D::problem()->setDataDir(data);
    m_log.clear();
    restartWindow();
    window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));

    const QStringList broken = m_log.filter("cannot be read");
    ASSERT_EQ(broken.count(), 2) << qPrintable(m_log.join('\n'));
    EXPECT_TRUE(broken[0].startsWith("error Module: The module file '" + data +
                                     "/resources/modules/acoustic.xml' cannot be read, its field "
                                     "is left out: "))
        << qPrintable(broken[0]);
    EXPECT_TRUE(broken[1].startsWith("error Module: The coupling file '" + data +
                                     "/resources/couplings/heat-elasticity.xml' cannot be read, "
                                     "its coupling is left out: "))
        << qPrintable(broken[1]);
    // The application log shows them as they are logged.
    auto* log = window().findChild<QPlainTextEdit*>();
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->toPlainText().contains("acoustic.xml' cannot be read"));
    EXPECT_TRUE(log->toPlainText().contains("heat-elasticity.xml' cannot be read"));
    screenshot("broken_definition_files");

    QStringList offered;
    whenModal([&offered](QWidget* dialog) {
        auto* list = dialog->findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->data(Qt::UserRole).toString();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    newAction()->trigger();
    EXPECT_EQ(offered, QStringList{"electrostatic"});
    Zarvo2D::problem()->setDataDir(QString());
}

} // namespace
