// The main window in a real X server (xcb under Xvfb): the mode bar, which controls each mode
// enables, the recent-file list, the settings kept across a restart, the document commands and
// the run of a new user through an example problem (open, mesh, solve, results, save under a new
// name, reopen), with a screenshot of each stage left in the build folder. Elsewhere the tests
// are skipped.

#include "mainwindow_fixture.h"

#include <QDirIterator>
#include <QFileInfo>

namespace
{

enum { Properties, Geometry, Mesh, Post2D, Post3D, Chart, Particle };

// The mode bar: seven modes (particle tracing before chart), then meshing, solving and the script
// editor at the bottom, drawn on its dark gradient.
TEST_F(MainWindowTest, ModeBarShowsTheSevenModes)
{
    window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));

    QToolBar* bar = nullptr;
    for (QToolBar* candidate : window().findChildren<QToolBar*>())
        if (candidate->orientation() == Qt::Vertical)
            bar = candidate;
    ASSERT_NE(bar, nullptr);
    QStringList texts;
    for (QAction* action : bar->actions())
        if (!action->isSeparator() && !action->text().isEmpty())
            texts << action->text();
    EXPECT_EQ(texts, QStringList({"Properties", "Preprocessor", "Mesh", "Post 2D", "Post 3D",
                                  "Particle\nTracing", "Chart", "&Mesh area", "&Solve", "Codrel"}));
    // One exclusive group in the table's order; "Properties" is checked at the start.
    EXPECT_TRUE(mode(Properties)->isChecked());
    EXPECT_EQ(mode(Chart)->text(), "Chart");
    EXPECT_EQ(mode(Particle)->text(), "Particle\nTracing");
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(mode(i)->shortcut(), QKeySequence(QString("Ctrl+%1").arg(i + 1))) << i;

    screenshot("modebar");
    // The bar's background is its dark grey gradient.
    const QImage image = bar->grab().toImage();
    const QRgb background = image.pixel(3, image.height() / 2);
    EXPECT_GE(qRed(background), 60);
    EXPECT_LE(qRed(background), 130);
    EXPECT_EQ(qRed(background), qGreen(background));
    EXPECT_EQ(qGreen(background), qBlue(background));
}

// Which view and panel each mode shows, and which tool bars and zoom actions it offers.
TEST_F(MainWindowTest, ControlsFollowTheMode)
{
    window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    struct Row {
        int mode;
        int page;
        int panel;
        bool zoom;        // zoom tool bar and actions shown
        bool zoomRegion;  // zoom region enabled
        bool geometryBar; // "Geometry" tool bar shown
        bool post2DBar;   // "Postprocessor 2D" tool bar shown
        bool transform;   // the scene's transform enabled
    };
    const Row rows[] = {
        {Properties, 0, 0, false, false, false, false, false},
        {Geometry, 1, 1, true, true, true, false, true},
        {Mesh, 2, 2, true, true, false, false, false},
        {Post2D, 3, 2, true, true, false, true, false},
        {Post3D, 4, 2, true, false, false, false, false},
        {Chart, 5, 4, false, false, false, false, false},
        {Particle, 6, 3, true, false, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        mode(row.mode)->trigger();
        EXPECT_TRUE(mode(row.mode)->isChecked());
        EXPECT_EQ(currentPage(), page(row.page));
        EXPECT_EQ(currentPanel(), panel(row.panel));
        EXPECT_EQ(zoomBar()->isVisible(), row.zoom);
        EXPECT_EQ(zoomIn()->isVisible(), row.zoom);
        EXPECT_EQ(zoomRegion()->isVisible(), row.zoom);
        EXPECT_EQ(zoomRegion()->isEnabled(), row.zoomRegion);
        EXPECT_EQ(geometryBar()->isVisible(), row.geometryBar);
        EXPECT_EQ(post2DBar()->isVisible(), row.post2DBar);
        EXPECT_EQ(Zarvo2D::scene()->actionTransform->isEnabled(), row.transform);
    }

    // Without a file name "Delete solution" is disabled; unmeshed, "Export mesh file..." too.
    EXPECT_FALSE(deleteSolution()->isEnabled());
    EXPECT_FALSE(exportMesh()->isEnabled());
    EXPECT_FALSE(saveSolution()->isEnabled());

    // A problem file a.b.z2d enables "Delete solution" by a.sol (the name up to its first dot).
    const QString file = example("a.b.z2d");
    open(file);
    EXPECT_FALSE(deleteSolution()->isEnabled());
    QFile sol(path("a.sol"));
    ASSERT_TRUE(sol.open(QIODevice::WriteOnly));
    sol.close();
    mode(Mesh)->trigger();
    EXPECT_TRUE(deleteSolution()->isEnabled());
    deleteSolutionFile();
    EXPECT_FALSE(QFile::exists(path("a.sol")));
    EXPECT_FALSE(deleteSolution()->isEnabled());
    // Deleting again: the solution is gone, an error says so.
    deleteSolutionFile();
    EXPECT_TRUE(
        m_log.contains(QString("error Solution: Solution '%1' doesn't exists.").arg(path("a.sol"))))
        << m_log.join('\n').toStdString();
}

QStringList actionTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (QAction* action : actions)
        texts << (action->isSeparator() ? QString("-") : action->text());
    return texts;
}

QString fileContent(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The geometry editor and the 3-D view are the window's: their mode actions, their tool bar
// entries, the zoom actions, and the geometry exports that go through the editor and the scene.
TEST_F(MainWindowTest, GeometryEditorAndPost3DViewBelongToTheWindow)
{
    window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    EXPECT_EQ(page(Geometry), geometryView());
    EXPECT_EQ(page(Post3D), post3DView());
    EXPECT_EQ(mode(Geometry), geometryView()->actSceneModePreprocessor);
    EXPECT_EQ(mode(Post3D), post3DView()->actSceneModePost3D);
    EXPECT_EQ(actionTexts(geometryBar()->actions()),
              QStringList({"-", "Undo", "Redo", "-", "Operate on &nodes", "Operate on &edges",
                           "Operate on &labels", "-", "&Select region", "&Transform", "-",
                           "Delete selected objects"}));
    QMenu* edit = window().menuBar()->actions().at(1)->menu();
    const QStringList editTexts = actionTexts(edit->actions());
    ASSERT_GE(editTexts.size(), 3);
    EXPECT_EQ(editTexts.mid(editTexts.size() - 3),
              QStringList({"&Select region", "Select edges by &index...", "&Transform"}));

    // Zooming acts once on the view of the mode, however often the mode was chosen.
    open(example("zoom.z2d"));
    const double step = std::pow(1.2, 1.2);
    mode(Geometry)->trigger();
    mode(Mesh)->trigger();
    mode(Geometry)->trigger();
    const double scale = geometryView()->scale();
    zoomIn()->trigger();
    EXPECT_NEAR(geometryView()->scale(), scale * step, 1e-12 * scale);
    mode(Post3D)->trigger();
    const double scale3d = post3DView()->scale3d();
    zoomIn()->trigger();
    EXPECT_NEAR(post3DView()->scale3d(), scale3d * step, 1e-12 * scale3d);
    EXPECT_NEAR(geometryView()->scale(), scale * step, 1e-12 * scale);

    // The SVG of the edges keeps a suffix in capitals; one that cannot be written is logged.
    const int edges = Zarvo2D::scene()->edges->count();
    m_nextFileName = path("geometry.SVG");
    saveGeometry();
    const QString svg = fileContent(path("geometry.SVG"));
    EXPECT_TRUE(svg.startsWith("<svg ")) << svg.left(80).toStdString();
    EXPECT_EQ(svg.count("<line "), edges); // the example has straight edges only
    EXPECT_EQ(QSettings().value("General/LastImageDir").toString(), m_folder.path());
    m_nextFileName = path("no/such/folder/geometry");
    saveGeometry();
    EXPECT_TRUE(m_log.contains(QString("error SVG export: Could not write SVG file '%1'.")
                                   .arg(path("no/such/folder/geometry.svg"))))
        << m_log.join('\n').toStdString();

    // The VTK geometry: ".vtk" is appended unless the name ends with it exactly.
    m_nextFileName = path("g.VTK");
    exportVTKGeometry();
    const QString vtk = fileContent(path("g.VTK.vtk"));
    EXPECT_TRUE(vtk.startsWith("# vtk DataFile Version 2.0\n")) << vtk.left(80).toStdString();
    EXPECT_TRUE(vtk.contains(QString("LINES %1 %2\n").arg(edges).arg(3 * edges)));
    EXPECT_EQ(QSettings().value("General/LastVTKDir").toString(), m_folder.path());

    // A DXF drawing written and read back brings the edges again, into an empty problem.
    m_nextFileName = path("drawing");
    exportDXF();
    ASSERT_TRUE(QFile::exists(path("drawing.dxf")));
    closeDocument();
    ASSERT_EQ(Zarvo2D::scene()->edges->count(), 0);
    m_nextFileName = path("drawing.dxf");
    importDXF();
    EXPECT_EQ(Zarvo2D::scene()->edges->count(), edges);
    EXPECT_EQ(QSettings().value("General/LastDXFDir").toString(), m_folder.path());

    // Closing returns the editor to operating on nodes.
    geometryView()->actOperateOnLabels->trigger();
    EXPECT_EQ(geometryView()->sceneMode(), SceneGeometryMode_OperateOnLabels);
    markSaved();
    closeDocument();
    EXPECT_TRUE(geometryView()->actOperateOnNodes->isChecked());
    EXPECT_EQ(geometryView()->sceneMode(), SceneGeometryMode_OperateOnNodes);
}

// A new problem has the one field chosen in the field selector; a cancelled choice keeps the
// problem that was open.
TEST_F(MainWindowTest, NewProblemHasTheChosenField)
{
    open(example("before.z2d"));
    const int labels = Zarvo2D::scene()->labels->count();
    QString chosen;
    setModalDialogRunner([&](QDialog* dialog) {
        auto* list = dialog->findChild<QListWidget*>();
        if (!list || chosen.isEmpty())
            return static_cast<int>(QDialog::Rejected);
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toString() == chosen) {
                list->setCurrentItem(list->item(i));
                emit list->itemActivated(list->item(i));
            }
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        return dialog->result();
    });
    newDocument();
    EXPECT_EQ(Zarvo2D::scene()->labels->count(), labels);

    chosen = "magnetic";
    newDocument();
    setModalDialogRunner({});
    EXPECT_EQ(Zarvo2D::scene()->labels->count(), 0);
    EXPECT_EQ(Zarvo2D::problem()->fieldInfos().keys(), QStringList{"magnetic"});
    EXPECT_TRUE(Zarvo2D::problem()->config()->fileName().isEmpty());
    EXPECT_TRUE(mode(Properties)->isChecked());
    EXPECT_FALSE(modified());
    EXPECT_EQ(m_discardQuestions, 0);
}

TEST_F(MainWindowTest, RecentFilesKeepFifteenNewestFirst)
{
    QStringList files;
    for (int i = 0; i < 16; ++i) {
        files << example(QString("p%1.z2d").arg(i));
        open(files.last());
    }
    ASSERT_EQ(window().recentFiles().count(), 15);
    EXPECT_EQ(window().recentFiles().first(), files.at(15));
    EXPECT_EQ(window().recentFiles().last(), files.at(1)); // the oldest has gone

    // Opening one again moves it to the front, no second entry.
    open(files.at(5));
    EXPECT_EQ(window().recentFiles().count(), 15);
    EXPECT_EQ(window().recentFiles().first(), files.at(5));
    EXPECT_EQ(window().recentFiles().count(files.at(5)), 1);

    // The menu lists them in order; triggering an entry opens it.
    QStringList menu;
    for (QAction* action : recentMenu()->actions())
        menu << action->text();
    EXPECT_EQ(menu, window().recentFiles());
    recentMenu()->actions().at(3)->trigger();
    EXPECT_EQ(Zarvo2D::problem()->config()->fileName(), menu.at(3));
    EXPECT_EQ(window().recentFiles().first(), menu.at(3));

    // A missing file is reported and leaves the list as it was.
    const QStringList before = window().recentFiles();
    open(path("gone.z2d"));
    EXPECT_EQ(window().recentFiles(), before);
    EXPECT_TRUE(
        m_log.contains(QString("error Problem: File '%1' is not found.").arg(path("gone.z2d"))));
    // A suffix in capitals is not a problem file.
    QFile::copy(files.at(0), path("A.Z2D"));
    open(path("A.Z2D"));
    EXPECT_TRUE(m_log.contains("error Problem: Unknown suffix."));
}

TEST_F(MainWindowTest, SettingsSurviveARestart)
{
    open(example("kept.z2d"));
    hideControlPanel()->trigger(); // hides the control panel
    EXPECT_FALSE(hideControlPanel()->isChecked());
    window().resize(900, 700);
    window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    const QSize size = window().size();

    restartWindow();
    EXPECT_EQ(window().recentFiles(), QStringList{path("kept.z2d")});
    EXPECT_FALSE(hideControlPanel()->isChecked());
    EXPECT_FALSE(controlPanel()->isVisibleTo(&window()));
    EXPECT_EQ(window().size(), size);
    EXPECT_TRUE(QSettings().contains("MainWindow/State"));
    EXPECT_TRUE(QSettings().contains("MainWindow/SplitterState"));

    // Showing it again is kept too.
    hideControlPanel()->trigger();
    restartWindow();
    EXPECT_TRUE(hideControlPanel()->isChecked());
    EXPECT_TRUE(controlPanel()->isVisibleTo(&window()));
}

// The engine computes with the configured number of threads from the start.
TEST_F(MainWindowTest, ConfiguredThreadCountIsApplied)
{
    Zarvo2D::configComputer()->setValue(Config::Config_NumberOfThreads, 1);
    Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, 7);
    restartWindow();
    EXPECT_EQ(Vosmek::VosmekCommonApi.get_integral_param_value(Vosmek::ThreadCount), 1);
    Zarvo2D::configComputer()->clear();
}

// New, Close, Open and Exit ask before unsaved changes are discarded; Cancel keeps the problem.
TEST_F(MainWindowTest, UnsavedChangesAreNotDiscardedSilently)
{
    const QString file = example("edited.z2d");
    open(file);
    EXPECT_FALSE(modified());
    const int nodes = Zarvo2D::scene()->nodes->count();

    // Opening, meshing and closing an unchanged problem asks nothing.
    closeDocument();
    EXPECT_EQ(m_discardQuestions, 0);
    open(file);

    Zarvo2D::scene()->addNode(new SceneNode(Point(1.0, 1.0)));
    EXPECT_TRUE(modified());

    m_discardAnswer = QMessageBox::Cancel;
    closeDocument();
    open(example("other.z2d"));
    EXPECT_FALSE(window().close());
    EXPECT_EQ(m_discardQuestions, 3);
    EXPECT_EQ(Zarvo2D::scene()->nodes->count(), nodes + 1);
    EXPECT_EQ(Zarvo2D::problem()->config()->fileName(), file);

    // Save writes the problem first, then the command goes on.
    m_discardAnswer = QMessageBox::Save;
    closeDocument();
    EXPECT_EQ(Zarvo2D::scene()->nodes->count(), 0);
    open(file);
    EXPECT_EQ(Zarvo2D::scene()->nodes->count(), nodes + 1);

    // Discard drops the change.
    Zarvo2D::scene()->addNode(new SceneNode(Point(2.0, 2.0)));
    m_discardAnswer = QMessageBox::Discard;
    open(file);
    EXPECT_EQ(Zarvo2D::scene()->nodes->count(), nodes + 1);
    EXPECT_EQ(m_discardQuestions, 5);
}

TEST_F(MainWindowTest, SaveAsCompletesTheSuffixAndSaveOfADeletedFileAsksForAName)
{
    open(example("named.z2d"));
    struct Case {
        QString chosen;
        QString written;
    };
    for (const Case& c : {Case{"model", "model.z2d"}, Case{"model.Z2D", "model.Z2D.z2d"},
                          Case{"twice.z2d", "twice.z2d"}}) {
        m_nextFileName = path(c.chosen);
        saveAs();
        EXPECT_TRUE(QFile::exists(path(c.written))) << c.written.toStdString();
        EXPECT_EQ(Zarvo2D::problem()->config()->fileName(), path(c.written));
        EXPECT_EQ(window().recentFiles().first(), path(c.written));
        EXPECT_EQ(window().windowTitle(), "Zarvo2D - " + path(c.written) + "[*]");
    }

    // The file went away behind the program's back: Save asks for a name.
    QFile::remove(path("twice.z2d"));
    m_nextFileName = path("again.z2d");
    save();
    EXPECT_TRUE(QFile::exists(path("again.z2d")));

    // A cancelled dialog writes nothing.
    m_nextFileName.clear();
    saveAs();
    EXPECT_EQ(Zarvo2D::problem()->config()->fileName(), path("again.z2d"));
}

TEST_F(MainWindowTest, RunScriptWithAMissingFileShowsTheBox)
{
    runScript(path("nothing.py"));
    EXPECT_EQ(m_messages,
              QStringList{QString("File open: File '%1' doesn't exists.").arg(path("nothing.py"))});
    // An empty name with a cancelled dialog does nothing.
    m_nextFileName.clear();
    runScript(QString());
    EXPECT_EQ(m_messages.count(), 1);
}

// What a new user does: start with an example problem, mesh, solve, look at the results, read a
// point value and an integral, save the problem under a new name and open it again.
TEST_F(MainWindowTest, NewUserSolvesAnExample)
{
    const QString file = example("coil.z2d");
    window().setStartupProblemFilename(file);
    screenshot("1_opened");
    EXPECT_EQ(window().windowTitle(), "Zarvo2D - " + file + "[*]");
    EXPECT_TRUE(mode(Properties)->isChecked());
    EXPECT_EQ(Zarvo2D::scene()->labels->count(), 3);

    // The geometry as the editor shows it.
    mode(Geometry)->trigger();
    EXPECT_EQ(currentPage(), geometryView());
    screenshot("1b_geometry");
    // Fitted to the view it was opened behind: the whole geometry lies inside the editor, with a
    // margin to every edge.
    const RectPoint box = Zarvo2D::scene()->boundingBox();
    const Point lower = geometryView()->transform(box.start);
    const Point upper = geometryView()->transform(box.end);
    EXPECT_GT(lower.x, 0.0);
    EXPECT_GT(lower.y, 0.0);
    EXPECT_LT(upper.x, geometryView()->width() - 10.0);
    EXPECT_LT(upper.y, geometryView()->height() - 10.0);

    // Exporting the mesh before meshing only says so.
    exportMeshFile();
    EXPECT_TRUE(m_log.contains("message Problem: The problem is not meshed"))
        << m_log.join('\n').toStdString();

    // Meshing and solving run on the calculation thread; the window hears of their end.
    QSignalSpy meshed(Zarvo2D::problem(), &Problem::meshed);
    Zarvo2D::problem()->actionMesh()->trigger();
    ASSERT_TRUE(meshed.count() > 0 || meshed.wait(120000));
    ASSERT_TRUE(Zarvo2D::problem()->isMeshed()) << m_log.join('\n').toStdString();
    EXPECT_TRUE(mode(Mesh)->isChecked());
    EXPECT_TRUE(exportMesh()->isEnabled());
    screenshot("2_meshed");

    // The mesh export replaces an existing file.
    QFile old(path("mesh.msh"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    m_nextFileName = path("mesh");
    exportMeshFile();
    QFile mesh(path("mesh.msh"));
    ASSERT_TRUE(mesh.open(QIODevice::ReadOnly));
    QFile initial(cacheProblemDir() + "/initial.msh");
    ASSERT_TRUE(initial.open(QIODevice::ReadOnly));
    const QByteArray initialMesh = initial.readAll();
    EXPECT_GT(initialMesh.size(), 100);
    EXPECT_EQ(mesh.readAll(), initialMesh);
    EXPECT_FALSE(QFile::exists(path("mesh.msh.tmp")));

    QSignalSpy solved(Zarvo2D::problem(), &Problem::solved);
    Zarvo2D::problem()->actionSolve()->trigger();
    ASSERT_TRUE(solved.count() > 0 || solved.wait(300000));
    ASSERT_TRUE(Zarvo2D::problem()->isSolved()) << m_log.join('\n').toStdString();
    EXPECT_TRUE(mode(Post2D)->isChecked());
    EXPECT_TRUE(saveSolution()->isEnabled());
    // The post-processor panel has turned the solution into pictures.
    EXPECT_TRUE(postVosmek()->isProcessed());
    screenshot("3_solved");

    // A point value and an integral, typed into the console: the closed form of the coil beside
    // the iron (see the example problems' test).
    const double a = 0.01, h = 0.01, J = 1e6, mur = 1000.0, mu0 = 4e-7 * M_PI;
    const double H0 = J * a * (mur + 1.5) / (mur + 2.0);
    double value = 0.0;
    ASSERT_TRUE(currentPythonEngine()->runExpression(
        "zarvo2d.field('magnetic').local_values(0.005, 0.01 / 3)['Ar']", &value));
    const double A = mu0 * (H0 * a / 2 - J * a * a / 8);
    EXPECT_NEAR(value, A, 1e-9 * A);
    ASSERT_TRUE(currentPythonEngine()->runExpression(
        "zarvo2d.field('magnetic').volume_integrals([0])['Iextr']", &value));
    EXPECT_NEAR(value, J * a * h, 1e-9 * J * a * h);

    // The same numbers through the field's plug-in, as the results panel reads them.
    FieldInfo* magnetic = Zarvo2D::problem()->fieldInfo("magnetic");
    ASSERT_NE(magnetic, nullptr);
    std::unique_ptr<LocalValue> local(magnetic->plugin()->localValue(
        magnetic, 0, 0, SolutionMode_Normal, Point(0.005, 0.01 / 3)));
    local->calculate();
    EXPECT_NEAR(local->values()["magnetic_potential_real"].scalar, A, 1e-9 * A);
    Zarvo2D::scene()->selectNone();
    Zarvo2D::scene()->labels->at(0)->setSelected(true);
    std::unique_ptr<IntegralValue> integral(
        magnetic->plugin()->volumeIntegral(magnetic, 0, 0, SolutionMode_Normal));
    Zarvo2D::scene()->selectNone();
    EXPECT_NEAR(integral->values()["magnetic_current_external_real"], J * a * h, 1e-9 * J * a * h);

    // The relief of the scalar field in the 3-D view.
    Zarvo2D::problem()->setting()->setValue(ProblemSetting::View_ScalarView3DMode,
                                            static_cast<int>(SceneViewPost3DMode_ScalarView3D));
    Zarvo2D::problem()->setting()->setValue(ProblemSetting::View_ScalarView3DBackground, true);
    postVosmek()->refresh();
    mode(Post3D)->trigger();
    EXPECT_EQ(currentPage(), post3DView());
    screenshot("3b_post3d");
    mode(Post2D)->trigger();

    // The picture of the post-processor view.
    m_nextFileName = path("result.PNG");
    saveImage();
    EXPECT_TRUE(QFile::exists(path("result.PNG")));
    EXPECT_FALSE(QImage(path("result.PNG")).isNull());

    // Save under a new name, close and open it again from the recent files.
    m_nextFileName = path("my_coil");
    saveAs();
    EXPECT_EQ(window().windowTitle(), "Zarvo2D - " + path("my_coil.z2d") + "[*]");
    closeDocument();
    EXPECT_EQ(window().windowTitle(), "Zarvo2D - unnamed[*]");
    EXPECT_TRUE(mode(Properties)->isChecked());
    screenshot("4_closed");
    recentMenu()->actions().first()->trigger();
    EXPECT_EQ(Zarvo2D::problem()->config()->fileName(), path("my_coil.z2d"));
    EXPECT_EQ(window().windowTitle(), "Zarvo2D - " + path("my_coil.z2d") + "[*]");
    EXPECT_EQ(Zarvo2D::scene()->labels->count(), 3);
    screenshot("5_reopened");
    EXPECT_EQ(m_discardQuestions, 0);
}

// The problem-properties page is the information panel; every example problem that the examples
// browser lists opens from it as the document.
TEST_F(MainWindowTest, ExampleProblemsOpenFromTheExamplesBrowser)
{
    // The information panel under its header.
    EXPECT_NE(page(Properties)->findChild<InfoWidget*>(), nullptr);
    // The examples lie in one folder per group.
    QStringList problems;
    QDirIterator shipped(datadir() + "/resources/examples", {"*.z2d"}, QDir::Files,
                         QDirIterator::Subdirectories);
    while (shipped.hasNext())
        problems.append(QFileInfo(shipped.next()).absoluteFilePath());
    problems.sort();
    ASSERT_GE(problems.count(), 6);
    for (const QString& file : problems) {
        const QString name = QFileInfo(file).fileName();
        setModalDialogRunner([&](QDialog* dialog) {
            auto* browser = qobject_cast<ExamplesDialog*>(dialog);
            if (!browser)
                return static_cast<int>(QDialog::Rejected);
            for (QTreeWidgetItemIterator it(browser->tree()); *it; ++it)
                if ((*it)->data(0, Qt::UserRole).toString() == file)
                    browser->tree()->setCurrentItem(*it);
            browser->buttonBox()->button(QDialogButtonBox::Ok)->click();
            return browser->result();
        });
        markUnmodified();
        examples(QString());
        setModalDialogRunner({});
        // A copy: saving asks where, never into the examples folder.
        EXPECT_TRUE(Zarvo2D::problem()->config()->fileName().isEmpty()) << name.toStdString();
        EXPECT_GT(Zarvo2D::scene()->labels->count(), 0) << name.toStdString();
    }
    mode(Properties)->trigger();
    screenshot("6_example_opened");
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('\n').toStdString();
}

} // namespace
