// What the main window tells a user, in a real X server (xcb under Xvfb): the help in the
// program's own window, opened by F1 on the page of the dialog or panel in front; the version
// check's answer without a network; a recent file that has gone; the script example's preview;
// the adaptivity chart of one step; the colour bar and the deformed shape of the results; a
// material of the library used whole; the shortcuts of both languages. Elsewhere the tests are
// skipped.

#include "gui/helpwindow.h"
#include "gui/infowidget.h"
#include "gui/logdialog.h"
#include "gui/logview.h"
#include "gui/scenefieldwidget.h"
#include "mainwindow_user.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTimer>
#include <QTranslator>
#include <QWebElement>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>
#include <qcustomplot.h>

namespace
{

class MainWindowContent : public MainWindowUser
{
protected:
    // The help window that belongs to the window, once it shows a page that has loaded.
    static HelpWindow* helpOf(QWidget* host)
    {
        HelpWindow* help = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            help = host->findChild<HelpWindow*>();
            return help && help->isVisible() &&
                   !help->webView()->page()->mainFrame()->toPlainText().isEmpty();
        });
        return shown ? help : nullptr;
    }
    static QString helpText(HelpWindow* help)
    {
        return help->webView()->page()->mainFrame()->toPlainText();
    }
    // F1 in the widget with the focus of the window, as a user presses it.
    static void pressF1(QWidget* window)
    {
        QWidget* focus = window->focusWidget();
        QTest::keyClick(focus ? focus : window, Qt::Key_F1);
    }

    QWebView* welcomePage()
    {
        mode(Properties)->trigger();
        auto* welcome = page(Properties)->findChild<QWebView*>();
        EXPECT_NE(welcome, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return welcome->page()->mainFrame()->toPlainText().contains("Getting Started");
        }));
        return welcome;
    }
    static void clickElement(QWebView* view, const QString& selector)
    {
        const QWebElement element = view->page()->mainFrame()->findFirstElement(selector);
        ASSERT_FALSE(element.isNull()) << selector.toStdString();
        view->page()->mainFrame()->setScrollPosition(element.geometry().topLeft() - QPoint(0, 20));
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier,
                          element.geometry().center() -
                              view->page()->mainFrame()->scrollPosition());
    }
};

// F1 opens the help in the program's own window (no browser): on the main window the contents,
// in a panel the panel's page, in each dialog that dialog's page; the help window closes by its
// button and by Escape, and the dialog under it stays open until it is closed itself.
TEST_F(MainWindowContent, F1OpensThePageOfTheDialogOrPanelInFront)
{
    open(example("coil.z2d"));
    mode(Geometry)->trigger();
    geometryView()->setFocus();
    pressF1(&window());
    HelpWindow* help = helpOf(&window());
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->pageUrl().toLocalFile().endsWith("/help/index.html"));
    EXPECT_TRUE(helpText(help).contains("Contents")) << helpText(help).toStdString();
    screenshot("help_contents");
    QTest::keyClick(help, Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible());

    // A panel's own page.
    auto* tree = preprocessorPanel()->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    QApplication::setActiveWindow(&window());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    tree->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == tree; }));
    pressF1(&window());
    ASSERT_TRUE(QTest::qWaitFor([&] { return help->isVisible(); }));
    EXPECT_TRUE(help->pageUrl().toLocalFile().endsWith("/help/panels/preprocessor.html"))
        << help->pageUrl().toString().toStdString();
    QTest::mouseClick(help->buttonBox()->button(QDialogButtonBox::Close), Qt::LeftButton);
    EXPECT_FALSE(help->isVisible());

    // Each dialog its page.
    const struct {
        const char* action;
        const char* page;
        const char* heading;
    } dialogs[] = {
        {"New &material...", "dialogs/material.html", "Material dialog"},
        {"New &boundary condition...", "dialogs/boundary.html", "Boundary condition dialog"},
        {"New &node...", "dialogs/geometry_objects.html", "Node, edge and label dialogs"},
        {"&Options", "dialogs/options.html", "Options"},
        {"Material browser...", "dialogs/material_browser.html", "Material library"},
        {"Open example...", "dialogs/examples.html", "Examples browser"},
        {"About &Zarvo2D", "dialogs/about.html", "About Zarvo2D"},
    };
    for (const auto& entry : dialogs) {
        const QString page = entry.page;
        const QString heading = entry.heading;
        whenModal([page, heading](QWidget* dialog) {
            pressF1(dialog);
            HelpWindow* shown = helpOf(dialog);
            ASSERT_NE(shown, nullptr) << page.toStdString();
            EXPECT_TRUE(shown->pageUrl().toLocalFile().endsWith("/help/" + page))
                << shown->pageUrl().toString().toStdString();
            EXPECT_TRUE(helpText(shown).contains(heading)) << page.toStdString();
            // Escape closes the help and leaves the dialog open; a second Escape closes it.
            QTest::keyClick(shown, Qt::Key_Escape);
            EXPECT_FALSE(shown->isVisible());
            EXPECT_TRUE(dialog->isVisible());
            escape(dialog);
        });
        action(entry.action)->trigger();
        ASSERT_EQ(modalPending, 0) << entry.action;
    }
}

// A page that is not there is named in the help window instead of an empty page.
TEST_F(MainWindowContent, MissingHelpPageIsNamed)
{
    HelpWindow* help = HelpWindow::showHelp("dialogs/no_such_dialog.html", &window());
    ASSERT_TRUE(QTest::qWaitFor([&] { return helpText(help).contains("missing"); }));
    EXPECT_TRUE(helpText(help).contains("dialogs/no_such_dialog.html"))
        << helpText(help).toStdString();
    EXPECT_TRUE(help->pageUrl().isEmpty());
    QTest::mouseClick(help->buttonBox()->button(QDialogButtonBox::Close), Qt::LeftButton);
}

// Help › Check version answers without a network (no service is set up): it says why and which
// version runs, in a box closed by its OK button.
TEST_F(MainWindowContent, CheckVersionAnswersWithoutANetwork)
{
    QString text;
    whenModal([&text](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        text = box->text();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    action("Check version")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !text.isEmpty(); }));
    EXPECT_TRUE(text.contains("No version service is set up")) << text.toStdString();
    EXPECT_TRUE(text.contains(versionString())) << text.toStdString();
}

// The welcome page's "resources/examples" opens the examples browser, closed by Escape.
TEST_F(MainWindowContent, WelcomePageExamplesFolderOpensTheBrowser)
{
    QWebView* welcome = welcomePage();
    ASSERT_NE(welcome, nullptr);
    bool browser = false;
    whenModal([&browser](QWidget* dialog) {
        browser = dialog->inherits("ExamplesDialog");
        escape(dialog);
    });
    QWebElement folder;
    for (const QWebElement& candidate : welcome->page()->mainFrame()->findAllElements("a"))
        if (candidate.toPlainText() == "resources/examples")
            folder = candidate;
    ASSERT_FALSE(folder.isNull());
    welcome->page()->mainFrame()->setScrollPosition(folder.geometry().topLeft() - QPoint(0, 20));
    QTest::mouseClick(welcome, Qt::LeftButton, Qt::NoModifier,
                      folder.geometry().center() - welcome->page()->mainFrame()->scrollPosition());
    EXPECT_TRUE(browser);
    EXPECT_TRUE(Zarvo2D::problem()->fieldInfos().isEmpty());
}

// Every key the shortcut page cites is a shortcut of the main window, and the page names no menu
// item that does not exist.
TEST_F(MainWindowContent, ShortcutPageCitesOnlyKeysThatExist)
{
    QFile file(datadir() + "/resources/help/getting_started/shortcut_keys.html");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());
    EXPECT_FALSE(page.contains("Help &gt; Shortcuts"));

    QSet<QString> shortcuts;
    QList<QAction*> actions = window().findChildren<QAction*>();
    actions += Zarvo2D::scene()->findChildren<QAction*>();
    actions += Zarvo2D::problem()->findChildren<QAction*>();
    for (QAction* candidate : actions)
        for (const QKeySequence& key : candidate->shortcuts())
            shortcuts.insert(key.toString(QKeySequence::PortableText));
    int cited = 0;
    QRegularExpressionMatchIterator keys =
        QRegularExpression("<kbd>([^<]+)</kbd>").globalMatch(page);
    while (keys.hasNext()) {
        const QString key = keys.next().captured(1);
        ++cited;
        EXPECT_TRUE(shortcuts.contains(QKeySequence::fromString(key, QKeySequence::PortableText)
                                           .toString(QKeySequence::PortableText)))
            << key.toStdString();
    }
    EXPECT_GE(cited, 25);
}

} // namespace

namespace
{

// A recent file that has gone: its entry in the File menu and on the welcome page says why it
// cannot be opened and leaves the lists.
TEST_F(MainWindowContent, MissingRecentFileSaysWhyAndLeavesTheList)
{
    const QString kept = example("kept.z2d");
    const QString menuGone = example("menu_gone.z2d");
    const QString pageGone = example("page_gone.z2d");
    for (const QString& file : {kept, menuGone, pageGone}) {
        open(file);
        action("&Close")->trigger();
    }
    ASSERT_TRUE(QFile::remove(menuGone));
    ASSERT_TRUE(QFile::remove(pageGone));
    const auto recent = [this] {
        QStringList files;
        for (QAction* entry : recentMenu()->actions())
            files << entry->text();
        return files;
    };
    ASSERT_TRUE(recent().contains(menuGone));

    // The File menu's entry.
    for (QAction* entry : recentMenu()->actions())
        if (entry->text() == menuGone)
            entry->trigger();
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].contains(menuGone) && m_messages[0].contains("not found"))
        << m_messages[0].toStdString();
    EXPECT_FALSE(recent().contains(menuGone));
    EXPECT_TRUE(recent().contains(kept));

    // The welcome page's entry, clicked: the same message, and the page shows it no more.
    QWebView* welcome = welcomePage();
    ASSERT_NE(welcome, nullptr);
    const QString link = "a[href*='page_gone.z2d']";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !welcome->page()->mainFrame()->findFirstElement(link).isNull(); }));
    clickElement(welcome, link);
    ASSERT_EQ(m_messages.size(), 2);
    EXPECT_TRUE(m_messages[1].contains(pageGone)) << m_messages[1].toStdString();
    EXPECT_FALSE(recent().contains(pageGone));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return welcome->page()->mainFrame()->findFirstElement(link).isNull(); }));
    EXPECT_FALSE(welcome->page()->mainFrame()->findFirstElement("a[href*='kept.z2d']").isNull());
    EXPECT_TRUE(Zarvo2D::problem()->fieldInfos().isEmpty());
}

// The script editor is made when it is first opened. Until then the welcome page lists the recent
// scripts the editor stored, and one that has gone leaves the stored list; the editor, once
// opened, lists the same files.
TEST_F(MainWindowContent, RecentScriptsBeforeTheScriptEditorIsOpened)
{
    const QString kept = path("kept.py");
    const QString gone = path("gone.py");
    for (const QString& file : {kept, gone})
        writeStringContent(file, "print(1)\n");
    QSettings().setValue("PythonEditorDialog/RecentFiles", QStringList{gone, kept});
    restartWindow();
    window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    const auto editors = [] {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            count += qobject_cast<PythonEditorZarvoDialog*>(widget) != nullptr;
        return count;
    };
    EXPECT_EQ(editors(), 0);

    ASSERT_TRUE(QFile::remove(gone));
    QWebView* welcome = welcomePage();
    ASSERT_NE(welcome, nullptr);
    const QString link = "a[href*='gone.py']";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !welcome->page()->mainFrame()->findFirstElement(link).isNull(); }));
    clickElement(welcome, link);
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].contains(gone) && m_messages[0].contains("not found"))
        << m_messages[0].toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return welcome->page()->mainFrame()->findFirstElement(link).isNull(); }));
    EXPECT_FALSE(welcome->page()->mainFrame()->findFirstElement("a[href*='kept.py']").isNull());
    EXPECT_EQ(QSettings().value("PythonEditorDialog/RecentFiles").toStringList(),
              QStringList{kept});
    EXPECT_EQ(editors(), 0);

    action("Codrel")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return scriptEditor()->isVisible(); }));
    EXPECT_EQ(editors(), 1);
    EXPECT_EQ(*static_cast<PythonEditorZarvoDialog*>(scriptEditor())->recentFiles(),
              QStringList{kept});
    scriptEditor()->close();
}

// The preview of the script example in the examples browser shows the script line by line.
TEST_F(MainWindowContent, ScriptExamplePreviewKeepsItsLines)
{
    const QString file = datadir() + "/resources/examples/Magnetic field/solenoid_actuator.py";
    QFile script(file);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(script.readAll()).trimmed().split('\n');
    ASSERT_GT(lines.size(), 20);
    QString shown;
    whenModal([&](QWidget* dialog) {
        auto* tree = dialog->findChild<QTreeWidget*>();
        auto* preview = dialog->findChild<QWebView*>();
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(preview, nullptr);
        QTreeWidgetItem* item = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == QFileInfo(file).absoluteFilePath() ||
                (*it)->data(0, Qt::UserRole).toString() == file)
                item = *it;
        ASSERT_NE(item, nullptr);
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree->visualItemRect(item).center());
        const QString script = "(function() { var p = document.querySelector('pre.python');"
                               " return p ? p.innerText : ''; })()";
        ASSERT_TRUE(QTest::qWaitFor([&] {
            shown = preview->page()->mainFrame()->evaluateJavaScript(script).toString();
            return shown.contains("import zarvo2d");
        }));
        escape(dialog);
    });
    action("Open example...")->trigger();
    const QStringList shownLines = shown.trimmed().split('\n');
    ASSERT_EQ(shownLines.size(), lines.size()) << shown.toStdString();
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(shownLines[i].trimmed(), lines[i].trimmed()) << i;
}

// The adaptivity chart of the progress window, after one adaptivity step (the tolerance met at
// the first estimate), shows its one point inside axes of some length, drawn in the graphs'
// colour.
TEST_F(MainWindowContent, AdaptivityChartOfOneStepShowsItsPoint)
{
    open(example("adaptive.z2d"));
    FieldInfo* magnetic = Zarvo2D::problem()->fieldInfo("magnetic");
    ASSERT_NE(magnetic, nullptr);
    magnetic->setAdaptivityType(AdaptivityType_H);
    magnetic->setValue(FieldInfo::AdaptivitySteps, 5);
    magnetic->setValue(FieldInfo::AdaptivityTolerance, 99.0);

    // Read while the progress window shows it (it closes when the problem is solved).
    struct Axes {
        int points = 0;
        QCPRange x, error, dofs;
        double value = 0.0;
        QRect inside, legend;
    };
    QList<Axes> seen;
    QPixmap picture;
    // The progress window opens with the solve; read its chart once it has taken a step (the
    // window's own slot, connected first, runs first).
    Zarvo2D::problem()->actionSolve()->trigger();
    LogDialog* progress = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<LogDialog*>(top))
            progress = dialog;
    ASSERT_NE(progress, nullptr);
    QObject::connect(Zarvo2D::log(), &Log::updateAdaptivityChart, progress,
                     [&seen, &picture, progress] {
                         for (auto* chart : progress->findChildren<QCustomPlot*>())
                             if (chart->graphCount() == 2 && chart->graph(0)->name() == "error") {
                                 chart->replot();
                                 const auto* data = chart->graph(0)->data().data();
                                 seen << Axes{data->size(),
                                              chart->xAxis->range(),
                                              chart->yAxis->range(),
                                              chart->yAxis2->range(),
                                              data->isEmpty() ? 0.0 : data->constBegin()->value,
                                              chart->axisRect()->rect(),
                                              chart->legend->outerRect()};
                                 picture = chart->toPixmap();
                             }
                     });
    ASSERT_TRUE(QTest::qWaitFor([&] { return Zarvo2D::problem()->isSolved(); }, 120000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.isEmpty(); }));
    const Axes last = seen.last();
    ASSERT_EQ(last.points, 1);
    EXPECT_GT(last.x.size(), 0.0);
    EXPECT_TRUE(last.x.contains(1.0));
    EXPECT_GT(last.error.size(), 0.0);
    EXPECT_TRUE(last.error.contains(last.value)) << last.value;
    EXPECT_GT(last.dofs.size(), 0.0);
    const QImage image = picture.toImage();
    int drawn = 0;
    for (int y = last.inside.top(); y <= last.inside.bottom(); y++)
        for (int x = last.inside.left(); x <= last.inside.right(); x++)
            if (!last.legend.contains(x, y) && image.pixelColor(x, y) == QColor(Qt::darkGray))
                drawn++;
    EXPECT_GT(drawn, 0);
    picture.save(QDir(QCoreApplication::applicationDirPath() + "/..")
                     .absoluteFilePath("mainwindow_adaptivity_chart.png"));
}

// An adaptive solve that ends at its step limit above its tolerance says so in the window: in its
// log, and beside the error on the problem's page.
TEST_F(MainWindowContent, AdaptivityEndingAboveItsToleranceSaysSo)
{
    open(example("adaptive.z2d"));
    FieldInfo* magnetic = Zarvo2D::problem()->fieldInfo("magnetic");
    ASSERT_NE(magnetic, nullptr);
    // First order and h-adaptivity leave an error for two steps to reduce.
    magnetic->setAdaptivityType(AdaptivityType_H);
    magnetic->setValue(FieldInfo::SpacePolynomialOrder, 1);
    magnetic->setValue(FieldInfo::AdaptivitySteps, 2);
    magnetic->setValue(FieldInfo::AdaptivityTolerance, 1e-6);
    Zarvo2D::problem()->actionSolve()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Zarvo2D::problem()->isSolved(); }, 120000));

    auto* log = m_window->findChild<LogView*>()->findChild<QPlainTextEdit*>();
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return log->toPlainText().contains("Adaptivity ended at its limit of 2 steps");
    })) << log->toPlainText().toStdString();
    auto* page = m_window->findChild<InfoWidget*>()->webView();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return page->page()->mainFrame()->toPlainText().contains(
            "(above the tolerance of 1e-06 %)");
    })) << page->page()->mainFrame()->toPlainText().toStdString();
}

} // namespace

namespace
{

class MainWindowResults : public MainWindowContent
{
protected:
    // A copy of a shipped example, opened, solved from the window and shown in Post 2D.
    void solveShipped(const QString& group, const QString& name)
    {
        const QString file = path(name + ".z2d");
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(
            datadir() + QString("/resources/examples/%1/%2.z2d").arg(group, name), file));
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        open(file);
        Zarvo2D::problem()->actionSolve()->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Zarvo2D::problem()->isSolved(); }, 120000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return mode(Post2D)->isChecked(); }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return postVosmek()->isProcessed(); }, 10000));
        QTest::qWait(200);
    }
    QLabel* caption() const
    {
        return post2DView()->parentWidget()->findChild<QLabel*>("sceneViewLabelCenter");
    }
    static ProblemSetting* setting() { return Zarvo2D::problem()->setting(); }
    // Where a model point lies in the view, in the view's pixels.
    QPoint at(const Point& p) const { return pixel(post2DView(), p); }
};

// The header and the colour bar name what the view shows: the variable's name, its component and
// its unit, not a short symbol of another quantity; a wrapped header keeps the view where it was.
TEST_F(MainWindowResults, HeaderAndColourBarNameWhatTheViewShows)
{
    ASSERT_NO_FATAL_FAILURE(solveShipped("Electrostatic field", "capacitor_dielectric"));
    EXPECT_EQ(caption()->text(), "Scalar potential");
    EXPECT_EQ(post2DView()->scalarVariableCaption(true), "Scalar potential (V)");
    screenshot("colour_bar_potential");

    // A vector's magnitude says so, in the header and in the bar.
    setting()->setValue(ProblemSetting::View_ScalarVariable, "electrostatic_electric_field");
    setting()->setValue(ProblemSetting::View_ScalarVariableComp, PhysicFieldVariableComp_Magnitude);
    postVosmek()->refresh();
    post2DView()->updateGL();
    ASSERT_TRUE(QTest::qWaitFor([&] { return caption()->text().contains("Magnitude"); }));
    EXPECT_TRUE(post2DView()->scalarVariableCaption(true).endsWith("Magnitude (V/m)"))
        << post2DView()->scalarVariableCaption(true).toStdString();

    // A caption too long for one line wraps onto the second; the view does not move down, and
    // the caption shows whole.
    const int top = post2DView()->mapTo(&window(), QPoint(0, 0)).y();
    QString longCaption;
    while (caption()->fontMetrics().horizontalAdvance(longCaption) < 1.5 * caption()->width())
        longCaption += "Current density - induced by velocity - real ";
    emit post2DView()->labelCenter(longCaption.trimmed());
    QTest::qWait(200);
    screenshot("header_wrapped");
    EXPECT_EQ(post2DView()->mapTo(&window(), QPoint(0, 0)).y(), top);
    const QRect needed = caption()->fontMetrics().boundingRect(
        caption()->contentsRect(), Qt::TextWordWrap | Qt::AlignCenter, caption()->text());
    EXPECT_LE(needed.height(), caption()->contentsRect().height());
}

// A region a script zooms to stays fitted beside the colour bar when the view changes its size
// afterwards (a script run before the window has its final size).
TEST_F(MainWindowResults, ScriptZoomStaysFittedWhenTheViewResizes)
{
    ASSERT_NO_FATAL_FAILURE(solveShipped("Electrostatic field", "capacitor_dielectric"));
    const RectPoint box = Zarvo2D::scene()->boundingBox();
    const QString zoom = QString("import zarvo2d\nzarvo2d.view.zoom_region(%1, %2, %3, %4)\n")
                             .arg(box.start.x)
                             .arg(box.start.y)
                             .arg(box.end.x)
                             .arg(box.end.y);
    writeFile("zoom.py", zoom.toUtf8());
    m_nextFileName = path("zoom.py");
    markUnmodified();
    action("Run &script...")->trigger();
    window().resize(1500, 900);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window().width() >= 1400; }));
    QTest::qWait(200);
    const QPoint start = at(box.start);
    const QPoint end = at(box.end);
    // The same region zoomed to at the new size.
    action("Run &script...")->trigger();
    EXPECT_EQ(at(box.start), start);
    EXPECT_EQ(at(box.end), end);
    screenshot("script_zoom_resized");
}

// A structural result drawn deformed says by how much the displacements are magnified.
TEST_F(MainWindowResults, DeformedShapeShowsItsScale)
{
    ASSERT_NO_FATAL_FAILURE(solveShipped("Structural analysis", "plate_with_hole"));
    setting()->setValue(ProblemSetting::View_DeformScalar, true);
    postVosmek()->refresh();
    const double scale = postVosmek()->deformationScale();
    EXPECT_GT(scale, 10.0);
    // The words at the top left, where the undeformed picture has none.
    const auto inkAtTopLeft = [this] {
        const QImage image = post2DView()->renderScenePixmap().toImage();
        int dark = 0;
        for (int y = 4; y < 30; ++y)
            for (int x = 60; x < 300; ++x)
                dark += qGray(image.pixel(x, y)) < 80;
        return dark;
    };
    const int deformed = inkAtTopLeft();
    screenshot("deformed_scale");
    setting()->setValue(ProblemSetting::View_DeformScalar, false);
    postVosmek()->refresh();
    EXPECT_EQ(postVosmek()->deformationScale(), 0.0);
    EXPECT_GT(deformed, 20 + inkAtTopLeft());
}

// "Use this material" fills every quantity of the field that the material has, names the marker
// after it and says which of the quantities it lacks; a material that has them all says nothing.
TEST_F(MainWindowContent, LibraryMaterialFillsNamesAndSaysWhatItLacks)
{
    const struct {
        const char* example;
        const char* quantity;
        const char* material;
        QList<QPair<const char*, const char*>> values;
        const char* missing;
    } cases[] = {
        {"Structural analysis/plate_with_hole",
         "elasticity_young_modulus",
         "Structural steel S235",
         {{"elasticity_young_modulus", "2.1e+11"},
          {"elasticity_poisson_ratio", "0.3"},
          {"elasticity_alpha", "1.2e-05"}},
         "Reference temperature"},
        {"Incompressible flow/cylinder_channel",
         "flow_viscosity",
         "Water",
         {{"flow_viscosity", "0.001002"}, {"flow_density", "998.2"}},
         ""},
        // A solid's velocities are its motion, no property of its substance: the note lists
        // none of them.
        {"Heat transfer/heat_sink",
         "heat_conductivity",
         "Copper",
         {{"heat_conductivity", "401"}, {"heat_density", "8960"}, {"heat_specific_heat", "385"}},
         ""},
    };
    for (const auto& c : cases) {
        const QString file = path("library.z2d");
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(datadir() + "/resources/examples/" + c.example + ".z2d", file));
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        markUnmodified();
        open(file);
        const QString material = c.material;
        whenModal([&](QWidget* dialog) {
            auto* input = child<ValueLineEdit>(dialog, c.quantity);
            ASSERT_NE(input, nullptr);
            auto* library = input->findChild<QPushButton*>("btnMaterial");
            ASSERT_NE(library, nullptr);
            whenModal([material](QWidget* browser) {
                auto* tree = browser->findChild<QTreeWidget*>();
                const QList<QTreeWidgetItem*> found =
                    tree->findItems(material, Qt::MatchExactly | Qt::MatchRecursive);
                ASSERT_EQ(found.size(), 1);
                tree->scrollToItem(found[0]);
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  tree->visualItemRect(found[0]).center());
                auto* use = child<QPushButton>(browser, "btnUseMaterial");
                ASSERT_TRUE(use->isEnabled());
                QTest::mouseClick(use, Qt::LeftButton);
            });
            QTest::mouseClick(library, Qt::LeftButton);
            for (const auto& [id, text] : c.values) {
                auto* edit = child<ValueLineEdit>(dialog, id);
                ASSERT_NE(edit, nullptr) << id;
                EXPECT_EQ(edit->findChild<QLineEdit*>("txtValue")->text(), text) << id;
            }
            EXPECT_EQ(child<QLineEdit>(dialog, "txtName")->text(), material);
            auto* note = child<QLabel>(dialog, "lblMaterialNote");
            ASSERT_NE(note, nullptr);
            EXPECT_EQ(note->isVisible(), QString(c.missing) != "");
            if (note->isVisible()) {
                EXPECT_TRUE(note->text().contains(c.missing) && note->text().contains(material))
                    << note->text().toStdString();
            }
            escape(dialog);
        });
        scene()->actionNewMaterial->trigger();
        ASSERT_EQ(modalPending, 0) << c.material;
    }
}

// The mnemonics (the letters after "&") of the texts.
QStringList mnemonics(const QStringList& texts)
{
    QStringList letters;
    for (const QString& text : texts) {
        const QRegularExpressionMatch match =
            QRegularExpression("(?<!&)&([^&\\s])").match(QString(text).replace("&&", ""));
        if (match.hasMatch())
            letters << match.captured(1).toLower();
    }
    return letters;
}
QStringList repeated(const QStringList& list)
{
    QStringList twice;
    for (const QString& item : list)
        if (list.count(item) > 1 && !twice.contains(item))
            twice << item;
    return twice;
}

// In English and in German: no two actions of the main window share a shortcut, the menu bar's
// letters (Alt + letter) are no shortcut of an action and differ from each other, the items of
// each menu and the buttons, labels and tabs of each dialog have letters of their own, and no
// label of a dialog is cut. The German window translates the problem's and the scene's actions.
class Languages : public MainWindowContent, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        MainWindowContent::SetUp();
        if (IsSkipped())
            return;
        const QString language = GetParam();
        if (language != "en_US") {
            const QString folder = datadir() + "/resources/lang/";
            ASSERT_TRUE(m_application.load(folder + language + ".qm"));
            ASSERT_TRUE(m_plugins.load(folder + "plugin_" + language + ".qm"));
            QCoreApplication::installTranslator(&m_application);
            QCoreApplication::installTranslator(&m_plugins);
        }
        restartWindow();
        window().resize(1200, 800);
        window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    }
    void TearDown() override
    {
        QCoreApplication::removeTranslator(&m_application);
        QCoreApplication::removeTranslator(&m_plugins);
        // The next test's actions in English again.
        if (m_window)
            restartWindow();
        MainWindowContent::TearDown();
    }

    // Letters used twice among the dialog's controls, and its labels narrower than their text.
    static void checkDialog(QWidget* dialog, const QString& name)
    {
        QStringList texts;
        for (auto* button : dialog->findChildren<QAbstractButton*>())
            if (button->isVisible())
                texts << button->text();
        for (auto* label : dialog->findChildren<QLabel*>())
            if (label->isVisible() && label->buddy())
                texts << label->text();
        for (auto* box : dialog->findChildren<QGroupBox*>())
            if (box->isVisible() && box->isCheckable())
                texts << box->title();
        for (auto* tabs : dialog->findChildren<QTabBar*>())
            if (tabs->isVisible())
                for (int i = 0; i < tabs->count(); ++i)
                    texts << tabs->tabText(i);
        EXPECT_TRUE(repeated(mnemonics(texts)).isEmpty())
            << name.toStdString() << ": " << repeated(mnemonics(texts)).join(" ").toStdString()
            << " in " << texts.join(" | ").toStdString();
        for (auto* label : dialog->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->wordWrap() || label->text().contains('<') ||
                label->text().isEmpty())
                continue;
            const QString plain = QString(label->text()).remove(QRegularExpression("&(?!&)"));
            EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(plain))
                << name.toStdString() << ": \"" << plain.toStdString() << "\" is cut";
        }
    }

    QTranslator m_application;
    QTranslator m_plugins;
};

TEST_P(Languages, NoShortcutIsUsedTwiceAndNoLabelIsCut)
{
    QSet<QAction*> actions;
    for (QAction* a : window().findChildren<QAction*>())
        actions << a;
    for (QAction* a : Zarvo2D::scene()->findChildren<QAction*>())
        actions << a;
    for (QAction* a : Zarvo2D::problem()->findChildren<QAction*>())
        actions << a;
    QStringList keys;
    for (QAction* a : actions)
        for (const QKeySequence& key : a->shortcuts())
            keys << key.toString(QKeySequence::PortableText);
    QStringList menuBar;
    for (QAction* menu : window().menuBar()->actions())
        menuBar << menu->text();
    for (const QString& letter : mnemonics(menuBar))
        keys << "Alt+" + letter.toUpper();
    EXPECT_TRUE(repeated(keys).isEmpty()) << repeated(keys).join(" ").toStdString();

    for (QMenu* menu : window().findChildren<QMenu*>()) {
        QStringList items;
        for (QAction* a : menu->actions())
            if (a->isVisible() && !a->isSeparator())
                items << a->text();
        EXPECT_TRUE(repeated(mnemonics(items)).isEmpty())
            << menu->title().toStdString() << ": " << items.join(" | ").toStdString();
    }

    // The problem's and the scene's actions speak the window's language.
    const bool german = QString(GetParam()) == "de_DE";
    EXPECT_EQ(Zarvo2D::problem()->actionMesh()->text(),
              german ? "Gebiet &vernetzen" : "&Mesh area");
    EXPECT_EQ(Zarvo2D::scene()->actionNewNode->text() == "New &node...", !german);

    // The field selector names the fields in the window's language.
    whenModal([german](QWidget* dialog) {
        auto* list = dialog->findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        EXPECT_TRUE(names.contains(german ? "Magnetisches Feld" : "Magnetic field"))
            << names.join(", ").toStdString();
        checkDialog(dialog, "field selector");
        escape(dialog);
    });
    newAction()->trigger();
    ASSERT_EQ(modalPending, 0);

    open(example("languages.z2d"));
    QList<QAction*> openers = {
        Zarvo2D::scene()->actionNewMaterial, Zarvo2D::scene()->actionNewBoundary,
        Zarvo2D::scene()->actionNewNode,     Zarvo2D::scene()->actionNewEdge,
        Zarvo2D::scene()->actionNewLabel,    Zarvo2D::scene()->actionTransform};
    for (QAction* opener : openers) {
        if (opener == Zarvo2D::scene()->actionTransform) {
            mode(Geometry)->trigger();
            opener->trigger();
            QWidget* transform = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && top->inherits("SceneTransformDialog"))
                    transform = top;
            ASSERT_NE(transform, nullptr);
            checkDialog(transform, opener->text());
            QTest::keyClick(transform, Qt::Key_Escape);
            continue;
        }
        const QString name = opener->text();
        whenModal([name](QWidget* dialog) {
            checkDialog(dialog, name);
            escape(dialog);
        });
        opener->trigger();
        ASSERT_EQ(modalPending, 0) << name.toStdString();
    }

    // The window's own dialogs, found by their keys and roles (their texts differ by language).
    const auto windowAction = [this](const std::function<bool(QAction*)>& is) {
        for (QAction* a : window().findChildren<QAction*>())
            if (is(a))
                return a;
        return static_cast<QAction*>(nullptr);
    };
    const QList<QAction*> windowDialogs = {
        windowAction([](QAction* a) { return a->menuRole() == QAction::PreferencesRole; }),
        windowAction([](QAction* a) { return a->menuRole() == QAction::AboutRole; }),
        windowAction([](QAction* a) { return a->shortcut() == QKeySequence("Ctrl+M"); }),
        windowAction([](QAction* a) { return a->shortcut() == QKeySequence("Ctrl+Shift+O"); })};
    for (QAction* opener : windowDialogs) {
        ASSERT_NE(opener, nullptr);
        const QString name = opener->text();
        whenModal([name](QWidget* dialog) {
            checkDialog(dialog, name);
            escape(dialog);
        });
        opener->trigger();
        ASSERT_EQ(modalPending, 0) << name.toStdString();
    }
    screenshot(QString("languages_%1").arg(GetParam()));
}

// Every field's material dialog and its boundary dialog, each boundary type chosen by the keys,
// show their equation whole in both languages: the dialog shows the label at the picture's size,
// and the picture holds all of its ink (its outermost pixels are clear), where the slant of a
// letter or a vector's arrow were cut at its right edge.
TEST_P(Languages, EveryDialogShowsItsEquationWhole)
{
    const auto checkEquation = [](QWidget* dialog, const QString& what) {
        auto* label = dialog->findChild<QLabel*>("equationImage");
        ASSERT_NE(label, nullptr) << what.toStdString();
        const QPixmap pixmap = label->pixmap(Qt::ReturnByValue);
        ASSERT_FALSE(pixmap.isNull()) << what.toStdString();
        const QImage picture = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_TRUE(label->isVisible()) << what.toStdString();
        // The dialog's layout follows a new picture once its events are handled.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return label->contentsRect().width() >= picture.width() &&
                       label->contentsRect().height() >= picture.height();
            },
            2000))
            << what.toStdString() << ": the label is " << label->contentsRect().width() << " x "
            << label->contentsRect().height() << ", the picture " << picture.width() << " x "
            << picture.height();
        const QRect shown(label->mapTo(dialog, QPoint()), label->size());
        EXPECT_TRUE(dialog->rect().contains(shown)) << what.toStdString();
        const auto clear = [&](int x, int y) { return qAlpha(picture.pixel(x, y)) == 0; };
        int inkAtEdge = 0;
        for (int y = 0; y < picture.height(); ++y)
            inkAtEdge += !clear(0, y) + !clear(picture.width() - 1, y);
        for (int x = 0; x < picture.width(); ++x)
            inkAtEdge += !clear(x, 0) + !clear(x, picture.height() - 1);
        EXPECT_EQ(inkAtEdge, 0) << what.toStdString() << ": the picture is cut at its edge";
    };

    QStringList fields;
    whenModal([&](QWidget* dialog) {
        auto* list = dialog->findChild<QListWidget*>();
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i)
            fields << list->item(i)->data(Qt::UserRole).toString();
        escape(dialog);
    });
    newAction()->trigger();
    ASSERT_GE(fields.size(), 10) << fields.join(", ").toStdString();

    for (const QString& id : fields) {
        SCOPED_TRACE(id.toStdString());
        m_discardAnswer = QMessageBox::Discard;
        whenModal([id](QWidget* dialog) {
            auto* list = dialog->findChild<QListWidget*>();
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->count(); ++i)
                if (list->item(i)->data(Qt::UserRole).toString() == id) {
                    list->scrollToItem(list->item(i));
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                                      list->visualItemRect(list->item(i)).center());
                }
            ok(dialog);
        });
        newAction()->trigger();
        ASSERT_EQ(Zarvo2D::problem()->fieldInfos().keys(), QStringList{id});

        whenModal([&](QWidget* dialog) {
            checkEquation(dialog, id + " material");
            if (id == "elasticity")
                saveScreenshot(
                    *dialog, QCoreApplication::applicationDirPath() +
                                 QString("/../mainwindow_equation_%1_%2.png").arg(id, GetParam()));
            escape(dialog);
        });
        Zarvo2D::scene()->actionNewMaterial->trigger();
        ASSERT_EQ(modalPending, 0);

        whenModal([&](QWidget* dialog) {
            auto* type = dialog->findChild<QComboBox*>("comboType");
            ASSERT_NE(type, nullptr);
            type->setFocus();
            QTest::keyClick(type, Qt::Key_Home);
            for (int i = 0; i < type->count(); ++i) {
                if (i > 0)
                    QTest::keyClick(type, Qt::Key_Down);
                ASSERT_EQ(type->currentIndex(), i);
                checkEquation(dialog, id + " boundary " + type->currentData().toString());
            }
            cancel(dialog);
        });
        Zarvo2D::scene()->actionNewBoundary->trigger();
        ASSERT_EQ(modalPending, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Both, Languages, ::testing::Values("en_US", "de_DE"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

} // namespace
