// What ships with the program, in real windows (xcb under Xvfb): the help index that F1 opens from
// the main window, the field dialog and the material dialog with their equations, the material
// browser on an electrical steel and the examples browser on the solenoid actuator. The pictures
// are left in the build folder. Elsewhere the tests are skipped.
#include "app_environment.h"
#include "fielddialog.h"
#include "gui/examplesdialog.h"
#include "gui/helpwindow.h"
#include "gui/mainwindow.h"
#include "gui/materialbrowserdialog.h"
#include "gui/modaldialog.h"
#include "gui/scenematerialdialog.h"
#include "scene.h"
#include "scenelabel.h"
#include "scenemarker.h"
#include "screenshot_support.h"
#include "util/global.h"
#include "util/util.h"
#include "vosmek2d/problem.h"
#include "web_page_wait.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWebFrame>
#include <QWebView>
#include <functional>
#include <gtest/gtest.h>

namespace
{

QString picture(const char* name)
{
    return QDir::current().filePath(name);
}

// Takes the URLs the desktop would open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

class ContentScreenshot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!onRealDisplay())
            GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
        Zarvo2D::scene()->clear();
    }
    void TearDown() override
    {
        Zarvo2D::scene()->clear();
        Zarvo2D::problem()->clearFieldsAndConfig();
    }
};

// F1 in the main window opens the help index of the data folder in the program's help window; the
// page links its parts.
TEST_F(ContentScreenshot, HelpIndexOpensOnF1)
{
    QUrl shown;
    {
        MainWindow window;
        window.resize(1000, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Shortcuts reach the active window only; Xvfb has no window manager to activate it.
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        QTest::qWait(100);
        ASSERT_EQ(QApplication::activeWindow(), &window);
        // With no panel in focus, F1 opens the help's contents.
        window.setFocus();
        QTest::keyClick(&window, Qt::Key_F1);
        HelpWindow* help = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* candidate = qobject_cast<HelpWindow*>(widget);
                    candidate && candidate->isVisible())
                    help = candidate;
            return help != nullptr;
        }));
        shown = help->pageUrl();
    }
    EXPECT_EQ(QFileInfo(shown.toLocalFile()).canonicalFilePath(),
              QFileInfo(datadir() + "/resources/help/index.html").canonicalFilePath())
        << shown.toString().toStdString();

    QWebView page;
    page.resize(900, 760);
    ASSERT_TRUE(waitForPage(&page, [&] { page.load(shown); }));
    EXPECT_TRUE(page.page()->mainFrame()->toPlainText().contains("Physical fields"));
    saveScreenshot(page, picture("screenshot_help_index.png"));

    const QUrl field = QUrl::fromLocalFile(datadir() + "/resources/help/fields/magnetic.html");
    ASSERT_TRUE(waitForPage(&page, [&] { page.load(field); }));
    saveScreenshot(page, picture("screenshot_help_magnetic.png"));
}

// The field dialog and the material dialog show the equation of the analysis they edit.
TEST_F(ContentScreenshot, FieldAndMaterialDialogsShowTheirEquations)
{
    Zarvo2D::scene()->readFromFileChecked(
        datadir() + "/resources/examples/Magnetic field/solenoid_actuator.z2d");
    FieldInfo* magnetic = Zarvo2D::problem()->fieldInfo("magnetic");
    ASSERT_NE(magnetic, nullptr);

    FieldDialog dialog(magnetic);
    auto* equation = dialog.findChild<QLabel*>("equationImage");
    ASSERT_NE(equation, nullptr);
    ASSERT_NE(equation->pixmap(), nullptr);
    EXPECT_FALSE(equation->pixmap()->isNull());
    saveScreenshot(dialog, picture("screenshot_field_dialog_equation.png"));

    SceneMaterial* plunger = Zarvo2D::scene()->labels->at(2)->marker(magnetic);
    SceneMaterialDialog material(plunger, nullptr);
    auto* materialEquation = material.findChild<QLabel*>("equationImage");
    ASSERT_NE(materialEquation, nullptr);
    ASSERT_NE(materialEquation->pixmap(), nullptr);
    EXPECT_FALSE(materialEquation->pixmap()->isNull());
    saveScreenshot(material, picture("screenshot_material_dialog_equation.png"));
}

TEST_F(ContentScreenshot, MaterialBrowserShowsAnElectricalSteel)
{
    MaterialBrowserDialog browser;
    browser.resize(1000, 700);
    QTreeWidgetItem* found = nullptr;
    for (QTreeWidgetItemIterator it(browser.tree()); *it; ++it)
        if ((*it)->text(0) == "M270-50A")
            found = *it;
    ASSERT_NE(found, nullptr);
    ASSERT_TRUE(waitForPage(browser.webView(), [&] { browser.tree()->setCurrentItem(found); }));
    browser.show();
    QTest::qWait(800);
    EXPECT_TRUE(browser.webView()->page()->mainFrame()->toPlainText().contains("Magnetisation"));
    saveScreenshot(browser, picture("screenshot_material_browser_steel.png"));
}

TEST_F(ContentScreenshot, ExamplesBrowserShowsTheSolenoidActuator)
{
    ExamplesDialog browser;
    browser.resize(1100, 760);
    browser.readExamples();
    const QString file = datadir() + "/resources/examples/Magnetic field/solenoid_actuator.z2d";
    QTreeWidgetItem* found = nullptr;
    for (QTreeWidgetItemIterator it(browser.tree()); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == QFileInfo(file).absoluteFilePath())
            found = *it;
    ASSERT_NE(found, nullptr);
    ASSERT_TRUE(waitForPage(browser.webView(), [&] { browser.tree()->setCurrentItem(found); }));
    browser.show();
    QTest::qWait(800);
    EXPECT_TRUE(
        browser.webView()->page()->mainFrame()->toPlainText().contains("Solenoid actuator"));
    saveScreenshot(browser, picture("screenshot_examples_browser.png"));
}

} // namespace

#include "content_screenshot_test.moc"
