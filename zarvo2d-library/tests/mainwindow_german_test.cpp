// The main window of a user who has chosen German, in a real X server (xcb under Xvfb): the
// program starts in German as its main starts it (the configured language installed before the
// window is made), and the examples, their pages, the help, the messages of meshing and solving
// and the panels speak German and show whole. Elsewhere the tests are skipped.

#include "gui/examplesdialog.h"
#include "gui/helpwindow.h"
#include "gui/htmlpanel.h"
#include "gui/logdialog.h"
#include "mainwindow_user.h"
#include "util/gui_utils.h"
#include "util/locale_utils.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColor>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QWebElement>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>

namespace
{

class GermanWindow : public MainWindowUser
{
protected:
    static void SetUpTestSuite()
    {
        // As the program's main does with the language chosen in the options.
        static const bool installed = [] {
            Zarvo2D::configComputer()->setValue(Config::Config_Locale, QString("de_DE"));
            setLocale(Zarvo2D::configComputer()->value(Config::Config_Locale).toString());
            return true;
        }();
        Q_UNUSED(installed)
    }

    void SetUp() override
    {
        MainWindowUser::SetUp();
        if (IsSkipped())
            return;
        // The window a user gets at the program's start, at its default size (no size kept from
        // the fixture's window).
        m_window.reset();
        QSettings().clear();
        makeWindow();
        window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    }

    // A key pressed in the main window, as the user's window in front.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        window().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window()));
        QTest::keyClick(&window(), key, modifiers);
    }

    static QString pageText(QWebView* view) { return view->page()->mainFrame()->toPlainText(); }
    // A link of the page clicked with the mouse, found by its text.
    static void clickLink(QWebView* view, const QString& text)
    {
        QWebElement link;
        for (const QWebElement& candidate : view->page()->mainFrame()->findAllElements("a"))
            if (candidate.toPlainText() == text)
                link = candidate;
        ASSERT_FALSE(link.isNull()) << text.toStdString();
        view->page()->mainFrame()->setScrollPosition(link.geometry().topLeft() - QPoint(0, 20));
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier,
                          link.geometry().center() - view->page()->mainFrame()->scrollPosition());
    }
    static void saveShot(QWidget* widget, const QString& name)
    {
        const QDir folder(QCoreApplication::applicationDirPath() + "/..");
        saveScreenshot(*widget, folder.absoluteFilePath("german_" + name + ".png"));
    }

    // The number of coloured (not grey) pixels an icon draws at the tree's size: none for a blank
    // one.
    static int colouredPixels(const QIcon& icon)
    {
        const QImage image = icon.pixmap(24, 24).toImage();
        int coloured = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor colour = image.pixelColor(x, y);
                if (colour.alpha() > 128 && colour.hsvSaturation() > 100)
                    ++coloured;
            }
        return coloured;
    }
    // The tree's item of the text, clicked as a user clicks it.
    static QTreeWidgetItem* clickItem(QTreeWidget* tree, const QString& text)
    {
        const QList<QTreeWidgetItem*> found =
            tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive, 0);
        EXPECT_EQ(found.size(), 1) << text.toStdString();
        if (found.isEmpty())
            return nullptr;
        tree->scrollToItem(found.first());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree->visualItemRect(found.first()).center());
        return found.first();
    }
};

// Ctrl+Shift+O: the examples browser names the groups in German and gives every example an icon
// that shows its field (a coupled example that of several fields, in colour); an example's page is
// in German; Escape closes the browser, and OK opens the example with its German page on the
// problem panel.
TEST_F(GermanWindow, ExamplesSpeakGermanAndShowTheirFields)
{
    QStringList groups;
    whenModal([&](QWidget* dialog) {
        auto* browser = qobject_cast<ExamplesDialog*>(dialog);
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->windowTitle(), "Beispiele");
        QTreeWidget* tree = browser->tree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            groups << tree->topLevelItem(i)->text(0);
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toString().isEmpty())
                continue;
            EXPECT_GT(colouredPixels((*it)->icon(0)), 40) << (*it)->text(0).toStdString();
        }
        // A coupled example shows the icon of several fields, which is no blank one (every
        // icon above has colour).
        const QList<QTreeWidgetItem*> coupled =
            tree->findItems("thermal_stress_plate", Qt::MatchExactly | Qt::MatchRecursive, 0);
        EXPECT_EQ(coupled.size(), 1);
        for (QTreeWidgetItem* item : coupled)
            EXPECT_EQ(item->icon(0).cacheKey(), icon("fields/empty").cacheKey());

        // (A failure here still closes the browser, so that the test goes on.)
        clickItem(tree, "heat_sink");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return pageText(browser->webView()).contains("Kühlkörper mit Konvektion"); }));
        const QString page = pageText(browser->webView());
        EXPECT_TRUE(page.contains("Grundangaben")) << page.toStdString();
        EXPECT_FALSE(page.contains("Heat sink with convection")) << page.toStdString();
        saveShot(browser, "examples");
        escape(browser);
    });
    press(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(modalPending, 0);
    for (const char* german : {"Akustik", "Magnetisches Feld", "Wärmeübertragung",
                               "Strukturmechanik", "Richards-Gleichung", "TE-Wellen"})
        EXPECT_TRUE(groups.contains(german)) << groups.join(", ").toStdString();
    for (const char* english : {"Heat transfer", "Magnetic field", "Structural analysis"})
        EXPECT_FALSE(groups.contains(english)) << groups.join(", ").toStdString();
    EXPECT_TRUE(Zarvo2D::problem()->fieldInfos().isEmpty());

    // OK opens the chosen example; the problem panel shows its German page.
    whenModal([&](QWidget* dialog) {
        auto* browser = qobject_cast<ExamplesDialog*>(dialog);
        ASSERT_NE(browser, nullptr);
        clickItem(browser->tree(), "thermal_stress_plate");
        ok(browser);
    });
    press(Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(modalPending, 0);
    ASSERT_EQ(Zarvo2D::problem()->fieldInfos().count(), 2);
    mode(Properties)->trigger();
    auto* info = page(Properties)->findChild<QWebView*>();
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return pageText(info).contains("Wärmespannung in einer beheizten Platte");
    })) << pageText(info).toStdString();
    // The coupling's name too.
    EXPECT_TRUE(pageText(info).contains("Wärmeausdehnung")) << pageText(info).toStdString();
    screenshot("german_thermal_stress_plate");
}

// The welcome page lists the example groups in German; a group's link opens the browser on that
// group, closed by its Cancel button.
TEST_F(GermanWindow, WelcomePageNamesTheGroupsInGerman)
{
    mode(Properties)->trigger();
    auto* welcome = page(Properties)->findChild<QWebView*>();
    ASSERT_NE(welcome, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageText(welcome).contains("Erste Schritte"); }));
    EXPECT_TRUE(pageText(welcome).contains("Wärmeübertragung")) << pageText(welcome).toStdString();
    EXPECT_FALSE(pageText(welcome).contains("Heat transfer")) << pageText(welcome).toStdString();
    screenshot("german_welcome");

    QString current;
    whenModal([&](QWidget* dialog) {
        auto* browser = qobject_cast<ExamplesDialog*>(dialog);
        ASSERT_NE(browser, nullptr);
        if (QTreeWidgetItem* item = browser->tree()->currentItem())
            current = item->text(0);
        cancel(browser);
    });
    clickLink(welcome, "Strukturmechanik");
    ASSERT_EQ(modalPending, 0);
    EXPECT_EQ(current, "Strukturmechanik");
}

// F1 opens the German help: the contents, a link to another page (German too), the Contents
// button, the page of a dialog (the options, which name the languages by their names); Escape and
// the Close button close the help. A page without a German translation is shown in English.
TEST_F(GermanWindow, HelpIsInGerman)
{
    mode(Geometry)->trigger();
    geometryView()->setFocus();
    QTest::keyClick(geometryView(), Qt::Key_F1);
    HelpWindow* help = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        help = window().findChild<HelpWindow*>();
        return help && help->isVisible() && pageText(help->webView()).contains("Inhalt");
    }));
    EXPECT_TRUE(help->pageUrl().toLocalFile().endsWith("/help/index.de.html"))
        << help->pageUrl().toString().toStdString();
    EXPECT_TRUE(pageText(help->webView()).contains("Erste Schritte"));

    clickLink(help->webView(), "Felddialog");
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return help->pageUrl().toLocalFile().endsWith("/help/dialogs/field.de.html") &&
               pageText(help->webView()).contains("Anzahl der Verfeinerungen");
    }));
    EXPECT_EQ(help->windowTitle(), "Felddialog - Zarvo2D-Hilfe");
    saveShot(help, "help_field");
    QTest::mouseClick(help->findChild<QPushButton*>("btnContents"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return help->pageUrl().toLocalFile().endsWith("/help/index.de.html"); }));
    QTest::keyClick(help, Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible());

    // A dialog's page.
    QString dialogPage;
    whenModal([&](QWidget* dialog) {
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_F1);
        HelpWindow* shown = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            shown = dialog->findChild<HelpWindow*>();
            return shown && shown->isVisible() &&
                   pageText(shown->webView()).contains("Einstellungen des Programms");
        }));
        if (shown) {
            dialogPage = shown->pageUrl().toLocalFile();
            QTest::mouseClick(shown->buttonBox()->button(QDialogButtonBox::Close), Qt::LeftButton);
            EXPECT_FALSE(shown->isVisible());
        }
        // The languages by their names, German chosen.
        if (auto* languages = dialog->findChild<QComboBox*>("cmbLanguage")) {
            EXPECT_EQ(languages->currentText(), "Deutsch");
            EXPECT_GE(languages->findText("American English"), 0);
        } else {
            ADD_FAILURE() << "no language box";
        }
        escape(dialog);
    });
    // Werkzeuge › Optionen, clicked in the menu bar and in the menu.
    QMenuBar* bar = window().menuBar();
    QAction* toolsMenu = nullptr;
    for (QAction* menu : bar->actions())
        if (menu->text() == "Wer&kzeuge")
            toolsMenu = menu;
    ASSERT_NE(toolsMenu, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(toolsMenu).center());
    QMenu* tools = toolsMenu->menu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tools->isVisible(); }));
    QAction* options = nullptr;
    for (QAction* item : tools->actions())
        if (item->text() == "&Optionen")
            options = item;
    ASSERT_NE(options, nullptr);
    QTest::mouseClick(tools, Qt::LeftButton, Qt::NoModifier,
                      tools->actionGeometry(options).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return modalPending == 0; }));
    EXPECT_TRUE(dialogPage.endsWith("/help/dialogs/options.de.html")) << dialogPage.toStdString();

    // Where no German page is, the English one.
    QTemporaryDir folder;
    const QString english = folder.filePath("page.html");
    QFile(english).open(QIODevice::WriteOnly);
    EXPECT_EQ(translatedPage(english), english);
    QFile(folder.filePath("page.de.html")).open(QIODevice::WriteOnly);
    EXPECT_EQ(translatedPage(english), folder.filePath("page.de.html"));
}

// Alt+W and Alt+S mesh and solve: every message the log receives is German (the views' messages
// too). An outer edge without a boundary condition stops the solve with a message that names the
// edges and says how to give them one, in German; the run's dialog closes by its button, and the
// geometry editor shows the edges selected.
TEST_F(GermanWindow, MessagesOfMeshingAndSolvingAreGerman)
{
    open(example("german.z2d"));
    m_log.clear();
    QSignalSpy meshed(Zarvo2D::problem(), &Problem::meshed);
    press(Qt::Key_W, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return meshed.count() == 1; }, 60000));
    // The run's dialog closes by itself after a good run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }));
    QSignalSpy solved(Zarvo2D::problem(), &Problem::solved);
    press(Qt::Key_S, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return solved.count() == 1; }, 120000))
        << m_log.join('\n').toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mode(Post2D)->isChecked(); }, 10000));
    QTest::qWait(200);
    const QString log = m_log.join('\n');
    EXPECT_TRUE(log.contains("message Netzansicht: Anfangsnetz mit 6 Elementen"))
        << log.toStdString();
    EXPECT_TRUE(log.contains("message Ergebnisansicht: Skalarfeld (magnetic_flux_density_real)"))
        << log.toStdString();
    // English words of a message that was not translated.
    const QRegularExpression english("\\b(the|with|has|is|of|and|Mesh|View|Solver)\\b");
    for (const QString& line : m_log)
        EXPECT_FALSE(english.match(line).hasMatch()) << line.toStdString();

    // The edges 5 and 6 lose their condition.
    QFile source(datadir() + "/tests/problems/coil_and_iron_planar.z2d");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(source.readAll());
    for (const char* edge : {"<boundary_edge id=\"5\"/>", "<boundary_edge id=\"6\"/>"}) {
        ASSERT_TRUE(text.contains(edge));
        text.remove(edge);
    }
    writeFile("unassigned.z2d", text.toUtf8());
    markUnmodified();
    m_nextFileName = path("unassigned.z2d");
    press(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(Zarvo2D::problem()->config()->fileName(), path("unassigned.z2d"));
    mode(Properties)->trigger();
    m_log.clear();
    press(Qt::Key_S, Qt::AltModifier);
    LogDialog* run = nullptr;
    QPushButton* close = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            run = qobject_cast<LogDialog*>(QApplication::activeModalWidget());
            if (run)
                for (auto* button : run->findChildren<QPushButton*>())
                    if (button->text() == "Schließen" && button->isEnabled())
                        close = button;
            return close != nullptr;
        },
        60000));
    QTest::qWait(200);
    saveShot(run, "unassigned_edges");
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(m_log.contains(
        "error Netz: Kanten ohne Randbedingung im Feld 'magnetic': 5, 6. Sie sind im "
        "Geometrie-Editor ausgewählt: Drücken Sie die Leertaste (Eigenschaften des Objekts) und "
        "wählen Sie für sie eine Randbedingung des Feldes; Neue Randbedingung (Alt+B) legt eine "
        "neue an."))
        << m_log.join('\n').toStdString();
    EXPECT_TRUE(m_log.filter("Netzleser").isEmpty()) << m_log.join('\n').toStdString();
    EXPECT_TRUE(mode(Geometry)->isChecked());
    EXPECT_TRUE(geometryView()->actOperateOnEdges->isChecked());
    QStringList selected;
    for (int i = 0; i < Zarvo2D::scene()->edges->count(); ++i)
        if (Zarvo2D::scene()->edges->at(i)->isSelected())
            selected << QString::number(i);
    EXPECT_EQ(selected.join(", "), "5, 6");
    screenshot("german_unassigned_edges");
}

// The texts of the window's own widgets that do not fit: labels narrower than their text, buttons
// narrower than they ask for, the mode bar's texts wider than their button, group titles wider
// than their box.
QStringList cutTexts(QWidget* window)
{
    QStringList cut;
    for (auto* label : window->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->wordWrap() || label->text().contains('<') ||
            label->text().isEmpty())
            continue;
        const QString plain = QString(label->text()).remove(QRegularExpression("&(?!&)"));
        for (const QString& line : plain.split('\n'))
            if (label->contentsRect().width() < label->fontMetrics().horizontalAdvance(line))
                cut << "label \"" + line + "\"";
    }
    for (auto* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->text().isEmpty())
            continue;
        if (auto* tool = qobject_cast<QToolButton*>(button)) {
            if (tool->toolButtonStyle() != Qt::ToolButtonTextUnderIcon)
                continue;
            for (const QString& line : tool->text().split('\n'))
                if (tool->fontMetrics().horizontalAdvance(line) > tool->contentsRect().width())
                    cut << "mode button \"" + line + "\"";
        } else if (button->width() < button->sizeHint().width()) {
            cut << "button \"" + button->text() + "\"";
        }
    }
    for (auto* box : window->findChildren<QGroupBox*>())
        if (box->isVisible() && box->fontMetrics().horizontalAdvance(box->title()) > box->width())
            cut << "group \"" + box->title() + "\"";
    cut.removeDuplicates();
    return cut;
}

// At the size the window opens with, no text of its mode bar or of any page's panel is cut:
// each mode is chosen by a click on its button of the mode bar.
TEST_F(GermanWindow, NoTextOfTheWindowIsCut)
{
    // The window fits the screen.
    const QRect screen = window().screen()->availableGeometry();
    EXPECT_LE(window().frameGeometry().width(), screen.width());
    open(example("german.z2d"));
    ASSERT_FALSE(Zarvo2D::problem()->fieldInfos().isEmpty());
    const auto barButton = [this](QAction* action) {
        QToolButton* button = nullptr;
        for (auto* candidate : window().findChildren<QToolButton*>())
            if (candidate->defaultAction() == action && candidate->isVisible())
                button = candidate;
        EXPECT_NE(button, nullptr) << action->text().toStdString();
        return button;
    };
    // Lösen, so that every page has something to show.
    QSignalSpy solved(Zarvo2D::problem(), &Problem::solved);
    QTest::mouseClick(barButton(Zarvo2D::problem()->actionSolve()), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return solved.count() == 1; }, 120000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return mode(Post2D)->isChecked(); }, 10000));

    for (int i = Properties; i <= Particle; ++i) {
        QAction* chosen = mode(i);
        QToolButton* button = barButton(chosen);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return chosen->isChecked(); }));
        QTest::qWait(50);
        EXPECT_TRUE(cutTexts(&window()).isEmpty())
            << chosen->text().toStdString() << ": " << cutTexts(&window()).join(", ").toStdString();
    }
    // The geometry editor's hint for its mode, in German.
    QTest::mouseClick(barButton(mode(Geometry)), Qt::LeftButton);
    auto* hint = preprocessorPanel()->findChild<QTextEdit*>("txtViewNodes");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->toPlainText().startsWith("Auf Knoten arbeiten"))
        << hint->toPlainText().toStdString();
    screenshot("german_geometry");
    mode(Properties)->trigger();
    screenshot("german_default_size");
}

} // namespace
