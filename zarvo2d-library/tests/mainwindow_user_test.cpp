// The main window as a user works in it, in a real X server (xcb under Xvfb): the object dialogs
// opened from the menu, the tree and the keyboard and closed by their buttons and by Escape,
// geometry that survives saving and reopening, transformations undone in one step, scripts run
// from the window, and the errors a user must see. Elsewhere the tests are skipped.

#include "gui/helpwindow.h"
#include "gui/resultsview.h"
#include "gui/sceneviewwidget.h"
#include "mainwindow_user.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWebFrame>
#include <QWebPage>
#include <QWebView>
#include <functional>

namespace
{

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
    // A click on the empty canvas, far from every edge, selects nothing.
    clickInEditor(Point(0.5, 0.5));
    EXPECT_EQ(scene()->selectedCount(), 0);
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

// Ctrl+clicks in the editor: the first node after entering it snaps to the grid like the rest,
// and an edge is two Ctrl+clicks whether or not Ctrl stays down between them.
TEST_F(MainWindowUser, CtrlClicksDrawSnappedNodesAndEdges)
{
    newMagneticProblem();
    mode(Geometry)->trigger();
    bestFitAction()->trigger();
    clickInEditor(Point(0.0123, 0.0377), Qt::ControlModifier);
    clickInEditor(Point(0.1123, -0.0123), Qt::ControlModifier);
    ASSERT_EQ(scene()->nodes->count(), 2);
    EXPECT_EQ(scene()->nodes->at(0)->point(), Point(0.0, 0.05));
    EXPECT_EQ(scene()->nodes->at(1)->point(), Point(0.1, 0.0));

    // The editor's mode and region actions act only while the editor is shown.
    mode(Properties)->trigger();
    EXPECT_FALSE(geometryView()->actOperateOnEdges->isEnabled());
    EXPECT_FALSE(geometryView()->actSceneViewSelectRegion->isEnabled());
    mode(Geometry)->trigger();
    ASSERT_TRUE(geometryView()->actOperateOnEdges->isEnabled());
    EXPECT_TRUE(geometryView()->actSceneViewSelectRegion->isEnabled());
    geometryView()->actOperateOnEdges->trigger();
    EXPECT_TRUE(geometryView()->actOperateOnEdges->isChecked());
    clickInEditor(Point(0.0, 0.05), Qt::ControlModifier);
    QTest::keyRelease(geometryView(), Qt::Key_Control, Qt::ControlModifier);
    clickInEditor(Point(0.1, 0.0), Qt::ControlModifier);
    ASSERT_EQ(scene()->edges->count(), 1);
    EXPECT_EQ(scene()->edges->at(0)->nodeStart(), scene()->nodes->at(0));
    EXPECT_EQ(scene()->edges->at(0)->nodeEnd(), scene()->nodes->at(1));
    EXPECT_EQ(scene()->selectedCount(), 0);
}

// A Ctrl+click puts a label on the grid like a node, and either one holds the number the grid
// means: three steps of 0.05 are 0.15, as its dialog shows it, not 0.15000000000000002.
TEST_F(MainWindowUser, CtrlClicksPutNodesAndLabelsOnTheGridsNumbers)
{
    newMagneticProblem();
    mode(Geometry)->trigger();
    bestFitAction()->trigger();
    clickInEditor(Point(0.1512, 0.1488), Qt::ControlModifier);
    ASSERT_EQ(scene()->nodes->count(), 1);
    EXPECT_EQ(scene()->nodes->at(0)->pointValue().x().toString(), "0.15");
    EXPECT_EQ(scene()->nodes->at(0)->pointValue().y().toString(), "0.15");

    geometryView()->actOperateOnLabels->trigger();
    clickInEditor(Point(0.0488, 0.1512), Qt::ControlModifier);
    ASSERT_EQ(scene()->labels->count(), 1);
    EXPECT_EQ(scene()->labels->at(0)->pointValue().x().toString(), "0.05");
    EXPECT_EQ(scene()->labels->at(0)->pointValue().y().toString(), "0.15");
}

} // namespace

namespace
{

// A half circle closed by its diameter and a 270 degree arc, as a CAD program writes them.
const char* const arcsDrawing = "  0\nSECTION\n  2\nENTITIES\n"
                                "  0\nARC\n  8\n0\n 10\n0\n 20\n0\n 40\n0.1\n 50\n0\n 51\n180\n"
                                "  0\nLINE\n  8\n0\n 10\n-0.1\n 20\n0\n 11\n0.1\n 21\n0\n"
                                "  0\nARC\n  8\n0\n 10\n0.5\n 20\n0\n 40\n0.1\n 50\n0\n 51\n270\n"
                                "  0\nENDSEC\n  0\nEOF\n";

// Arcs over 90 degrees from a DXF drawing come back from the problem file as they were drawn,
// through a save, a reopen and another save.
TEST_F(MainWindowUser, ArcsOverNinetyDegreesSurviveSavingAndReopening)
{
    newMagneticProblem();
    writeFile("arcs.dxf", arcsDrawing);
    m_nextFileName = path("arcs.dxf");
    action("Import DXF...")->trigger();
    ASSERT_EQ(scene()->edges->count(), 3);
    QList<double> angles;
    for (SceneEdge* edge : scene()->edges->items())
        angles << edge->angle();
    std::sort(angles.begin(), angles.end());
    EXPECT_EQ(angles, QList<double>({0.0, 180.0, 270.0}));
    const QStringList drawn = geometry();

    saveAs("arcs.z2d");
    action("&Close")->trigger();
    ASSERT_EQ(scene()->edges->count(), 0);
    openFile("arcs.z2d");
    EXPECT_EQ(geometry(), drawn);
    action("&Save")->trigger();
    action("&Close")->trigger();
    openFile("arcs.z2d");
    EXPECT_EQ(geometry(), drawn);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('\n').toStdString();
}

// An angle that no arc can have is refused with the edge named; the problem that was open stays.
TEST_F(MainWindowUser, ProblemFileWithAFullCircleEdgeIsRefused)
{
    newMagneticProblem();
    writeFile("arcs.dxf", arcsDrawing);
    m_nextFileName = path("arcs.dxf");
    action("Import DXF...")->trigger();
    saveAs("arcs.z2d");
    QFile file(path("arcs.z2d"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    ASSERT_TRUE(text.contains("valueangle=\"270\"")) << text.toStdString();
    text.replace("valueangle=\"270\"", "valueangle=\"360\"");
    writeFile("full.z2d", text);

    openFile("full.z2d");
    EXPECT_EQ(Zarvo2D::problem()->config()->fileName(), path("arcs.z2d"));
    EXPECT_EQ(scene()->edges->count(), 3);
    ASSERT_FALSE(m_messages.isEmpty());
    EXPECT_TRUE(
        m_messages.last().contains("has the angle 360 deg.; an arc spans less than 360 deg."))
        << m_messages.join('\n').toStdString();
}

} // namespace

namespace
{

// Tools › Run script asks about unsaved changes first, as New and Open do; a script run from the
// window does not end the program, and the installed example writes its picture into the current
// folder, not into the examples folder.
TEST_F(MainWindowUser, ScriptRunAsksBeforeItReplacesAModifiedProblem)
{
    newMagneticProblem();
    addNode("0", "0");
    ASSERT_TRUE(modified());
    writeFile("clear.py", "import zarvo2d\nzarvo2d.problem(clear=True)\n");

    m_nextFileName = path("clear.py");
    m_discardAnswer = QMessageBox::Cancel;
    action("Run &script...")->trigger();
    EXPECT_EQ(m_discardQuestions, 1);
    EXPECT_EQ(scene()->nodes->count(), 1);

    m_discardAnswer = QMessageBox::Discard;
    action("Run &script...")->trigger();
    EXPECT_EQ(m_discardQuestions, 2);
    EXPECT_EQ(scene()->nodes->count(), 0);

    // The example ends with codrel.quit(): here it leaves the program running. Its picture,
    // named without a folder, goes to the user's documents (those of a home of the test's own),
    // neither into the installed data nor into the folder the program was started from.
    const QString example = datadir() + "/resources/examples/Magnetic field/solenoid_actuator.py";
    const QString installedPicture =
        datadir() + "/resources/examples/Magnetic field/solenoid_actuator.png";
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(path("home")));
    const QString picture = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                            "/solenoid_actuator.png";
    EXPECT_TRUE(picture.startsWith(path("home"))) << picture.toStdString();
    const QString started = QDir::current().filePath("solenoid_actuator.png");
    QFile::remove(installedPicture);
    QFile::remove(started);
    m_nextFileName = example;
    action("Run &script...")->trigger();
    qputenv("HOME", home);
    EXPECT_TRUE(Zarvo2D::problem()->isSolved());
    EXPECT_FALSE(QFile::exists(installedPicture));
    EXPECT_FALSE(QFile::exists(started));
    EXPECT_FALSE(QImage(picture).isNull()) << picture.toStdString();

    // Scripts reach the window: the geometry editor comes to the front when a script activates
    // it, and when it clears the solution.
    markUnmodified();
    writeFile("views.py", "import zarvo2d\nzarvo2d.view.post2d.activate()\n");
    m_nextFileName = path("views.py");
    action("Run &script...")->trigger();
    ASSERT_TRUE(mode(Post2D)->isChecked());
    writeFile("activate.py", "import zarvo2d\nzarvo2d.geometry.activate()\n");
    m_nextFileName = path("activate.py");
    action("Run &script...")->trigger();
    EXPECT_TRUE(mode(Geometry)->isChecked());
    m_nextFileName = path("views.py");
    action("Run &script...")->trigger();
    ASSERT_TRUE(mode(Post2D)->isChecked());
    // The geometry as a VTK file; a folder that is not there is told in the log.
    writeFile("vtk.py", QString("import zarvo2d\n"
                                "zarvo2d.geometry.export_vtk(r'%1')\n"
                                "zarvo2d.geometry.export_vtk(r'%2')\n")
                            .arg(path("geometry.vtk"), path("no/such/folder/geometry.vtk"))
                            .toUtf8());
    m_nextFileName = path("vtk.py");
    m_log.clear();
    action("Run &script...")->trigger();
    QFile vtk(path("geometry.vtk"));
    ASSERT_TRUE(vtk.open(QIODevice::ReadOnly));
    EXPECT_TRUE(vtk.readLine().startsWith("# vtk DataFile"));
    EXPECT_TRUE(m_log.join('\n').contains("error VTK Geometry export: Could not create VTK file"))
        << m_log.join('\n').toStdString();
    writeFile("clear_solution.py", "import zarvo2d\nzarvo2d.problem().clear_solution()\n");
    m_nextFileName = path("clear_solution.py");
    action("Run &script...")->trigger();
    EXPECT_FALSE(Zarvo2D::problem()->isSolved());
    EXPECT_TRUE(mode(Geometry)->isChecked());
}

// A solve started from the window meshes once and says so once in the log; after the mesh
// action a solve meshes no more.
TEST_F(MainWindowUser, SolveFromTheWindowMeshesOnce)
{
    m_nextFileName = datadir() + "/tests/problems/coil_and_iron_planar.z2d";
    action("&Open...")->trigger();
    ASSERT_NE(Zarvo2D::problem()->fieldInfo("magnetic"), nullptr);
    int meshings = 0;
    const auto connection = QObject::connect(Zarvo2D::log(), &Log::messageMsg,
                                             [&meshings](const QString&, const QString& text) {
                                                 if (text == "Initial mesh generation")
                                                     ++meshings;
                                             });
    // The log's messages arrive queued: wait until the last one of a solve is in.
    const auto solve = [this] {
        QSignalSpy solved(Zarvo2D::problem(), &Problem::solved);
        Zarvo2D::problem()->actionSolve()->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return solved.count() == 1; }, 120000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return mode(Post2D)->isChecked(); }, 10000));
        QTest::qWait(200);
    };

    solve();
    EXPECT_TRUE(Zarvo2D::problem()->isSolved());
    EXPECT_EQ(meshings, 1);

    Zarvo2D::problem()->actionMesh()->trigger();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Zarvo2D::problem()->isMeshed() && mode(Mesh)->isChecked(); }, 60000));
    QTest::qWait(200);
    EXPECT_EQ(meshings, 2);
    solve();
    EXPECT_EQ(meshings, 2);
    QObject::disconnect(connection);
}

// The scale factor starts at 1 and refuses 0; every transformation, moving or copying, is one
// undo step that gives the whole selection back.
TEST_F(MainWindowUser, TransformationsAreOneUndoStepEach)
{
    newMagneticProblem();
    mode(Geometry)->trigger();
    addNode("0", "0");
    addNode("0.1", "0");
    addNode("0.1", "0.1");
    addEdge(0, 1, "0");
    addEdge(1, 2, "45");
    addEdge(2, 0, "0");
    const QStringList drawn = geometry();

    scene()->actionTransform->trigger();
    QWidget* dialog = nullptr;
    for (QWidget* candidate : QApplication::topLevelWidgets())
        if (candidate->isVisible() && candidate->windowTitle() == "Transform")
            dialog = candidate;
    ASSERT_NE(dialog, nullptr);
    auto* tabs = child<QTabWidget>(dialog, "tabs");
    auto* copy = child<QCheckBox>(dialog, "copy");
    auto* apply = child<QPushButton>(dialog, "apply");
    EXPECT_EQ(child<ValueLineEdit>(dialog, "scaleFactor")->value().text(), "1");

    struct Row {
        int tab;
        const char* first;
        const char* second;
        const char* third; // angle or factor
        bool copy;
    };
    const Row rows[] = {
        {0, "0.2", "0.1", nullptr, false}, {0, "0.5", "0", nullptr, true},
        {1, "0", "0", "90", false},        {1, "0.05", "0.05", "30", true},
        {2, "0", "0", "2", false},         {2, "1", "1", "0.5", true},
    };
    const char* const names[3][3] = {{"translateX", "translateY", nullptr},
                                     {"rotateBasePointX", "rotateBasePointY", "rotateAngle"},
                                     {"scaleBasePointX", "scaleBasePointY", "scaleFactor"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "tab " << row.tab << " copy " << row.copy);
        QTest::keyClick(geometryView(), Qt::Key_A, Qt::ControlModifier);
        ASSERT_EQ(scene()->nodes->selected().count(), 3);
        tabs->setCurrentIndex(row.tab);
        type(dialog, names[row.tab][0], row.first);
        type(dialog, names[row.tab][1], row.second);
        if (row.third)
            type(dialog, names[row.tab][2], row.third);
        if (copy->isChecked() != row.copy)
            // On its box, as a user ticks it.
            QTest::mouseClick(copy, Qt::LeftButton, Qt::NoModifier, QPoint(6, copy->height() / 2));
        const int steps = scene()->undoStack()->index();
        QTest::mouseClick(apply, Qt::LeftButton);
        EXPECT_EQ(scene()->undoStack()->index(), steps + 1);
        EXPECT_NE(geometry(), drawn);
        EXPECT_EQ(scene()->nodes->count(), row.copy ? 6 : 3);
        undoAction()->trigger();
        EXPECT_EQ(geometry(), drawn);
        scene()->selectNone();
    }

    // A factor of 0 is refused beside the field, and nothing moves.
    QTest::keyClick(geometryView(), Qt::Key_A, Qt::ControlModifier);
    tabs->setCurrentIndex(2);
    type(dialog, "scaleFactor", "0");
    const int steps = scene()->undoStack()->index();
    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_EQ(scene()->undoStack()->index(), steps);
    EXPECT_EQ(geometry(), drawn);
    auto* refusal = child<ValueLineEdit>(dialog, "scaleFactor")->findChild<QLabel*>("lblResult");
    ASSERT_NE(refusal, nullptr);
    EXPECT_TRUE(refusal->isVisible());
    EXPECT_EQ(refusal->text(), "value != 0");
    QTest::mouseClick(child<QPushButton>(dialog, "close"), Qt::LeftButton);
}

// Exit closes the script editor with the main window and ends the program's event loop.
TEST_F(MainWindowUser, ExitClosesEveryWindowAndEndsTheProgram)
{
    action("Codrel")->trigger();
    ASSERT_TRUE(scriptEditor()->isVisible());
    // Should the loop not end, the test ends it with another code after a while (the timer goes
    // with the test: a late exit would end the dialogs of the tests that follow).
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(10000);
    QTimer::singleShot(0, exitAction(), &QAction::trigger);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(scriptEditor()->isVisible());
    EXPECT_FALSE(window().isVisible());
}

// The header of a view: its name on the left, what it shows in the centre, the cursor's position
// on the right.
QString headerText(QWidget* view, const QString& label)
{
    for (QWidget* parent = view->parentWidget(); parent; parent = parent->parentWidget())
        if (auto* header = qobject_cast<SceneViewWidget*>(parent))
            if (auto* text = header->findChild<QLabel*>(label))
                return text->text();
    ADD_FAILURE() << "no header above the view";
    return QString();
}

// The columns and rows a colour covers in a picture (exactly, as the views draw it): its width
// and height in pixels.
QSize extentOf(const QImage& image, QRgb colour)
{
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? QSize() : QSize(right - left + 1, bottom - top + 1);
}

// Every view shows its header with the captions it sends, and a picture saved by a script at a
// size of its own shows the best fit at that size, not the window's fit shrunk into it.
TEST_F(MainWindowUser, ViewsShowTheirHeadersAndPicturesFitTheirSize)
{
    open(example("headers.z2d"));
    mode(Geometry)->trigger();
    EXPECT_EQ(headerText(geometryView(), "sceneViewLabelLeft"), "Geometry editor");
    EXPECT_EQ(headerText(meshView(), "sceneViewLabelLeft"), meshView()->labelView());
    geometryView()->actOperateOnEdges->trigger();
    EXPECT_EQ(headerText(geometryView(), "sceneViewLabelCenter"), "Operate on edges");
    QTest::mouseMove(geometryView(), geometryView()->rect().center());
    QTest::mouseMove(geometryView(), geometryView()->rect().center() + QPoint(5, 5));
    EXPECT_TRUE(headerText(geometryView(), "sceneViewLabelRight").startsWith("Position: ["))
        << headerText(geometryView(), "sceneViewLabelRight").toStdString();

    // A wide picture of the whole model, next to the picture of the window's size.
    const QString wide = path("wide.png");
    const QString same = path("same.png");
    writeFile("picture.py", QString("import zarvo2d\n"
                                    "zarvo2d.geometry.activate()\n"
                                    "zarvo2d.view.zoom_best_fit()\n"
                                    "zarvo2d.view.save_image(r'%1', 1600, 400)\n"
                                    "zarvo2d.view.save_image(r'%2')\n")
                                .arg(wide, same)
                                .toUtf8());
    markUnmodified();
    m_nextFileName = path("picture.py");
    action("Run &script...")->trigger();
    const QImage picture(wide);
    ASSERT_EQ(picture.size(), QSize(1600, 400));
    // The model (0.03 by 0.01) is as high as the picture lets it be: 90 % of what the ruler
    // leaves, far more than the 3 by 1 model of a window's fit would keep in a 4 by 1 picture.
    const QRgb edgeBlue = qRgb(0, 0, 150);
    const QSize model = extentOf(picture, edgeBlue);
    EXPECT_GT(model.height(), 0.7 * picture.height()) << model.width() << " x " << model.height();
    EXPECT_LT(model.height(), picture.height());
    const QImage window(same);
    EXPECT_EQ(window.size(), geometryView()->size());
    EXPECT_TRUE(extentOf(window, edgeBlue).isValid());

    Zarvo2D::problem()->actionSolve()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mode(Post2D)->isChecked(); }, 60000));
    EXPECT_EQ(headerText(post2DView(), "sceneViewLabelLeft"), post2DView()->labelView());
    EXPECT_TRUE(headerText(post2DView(), "sceneViewLabelCenter").contains("Flux density"))
        << headerText(post2DView(), "sceneViewLabelCenter").toStdString();
    screenshot("headers_post2d");

    // The colour bar came with the solution: the fit the view had makes room for it, so that
    // the model's edges (blue) all lie left of the bar's black frame and lettering.
    m_nextFileName = path("post2d.png");
    action("Export image...")->trigger();
    const QImage post(path("post2d.png"));
    ASSERT_FALSE(post.isNull());
    int modelRight = -1, barLeft = post.width();
    for (int y = 0; y < post.height(); ++y)
        for (int x = 0; x < post.width(); ++x) {
            const QRgb rgb = post.pixel(x, y) & 0xffffff;
            if (rgb == (edgeBlue & 0xffffff))
                modelRight = std::max(modelRight, x);
            if (rgb == 0 && x > post.width() / 2)
                barLeft = std::min(barLeft, x);
        }
    ASSERT_GE(modelRight, 0);
    EXPECT_LT(modelRight, barLeft);
}

// Post 2D › Select by marker (the Problem menu, the tool bar): the labels of the checked material
// are selected for the volume integral; Escape selects nothing.
TEST_F(MainWindowUser, SelectByMarkerPicksTheAreasOfAMaterial)
{
    open(example("markers.z2d"));
    Zarvo2D::problem()->actionSolve()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mode(Post2D)->isChecked(); }, 60000));
    QAction* select = action("Select by marker");
    EXPECT_FALSE(select->isEnabled());
    action("Volume Integrals")->trigger();
    ASSERT_TRUE(select->isEnabled());
    EXPECT_TRUE(post2DBar()->actions().contains(select));

    whenModal(escape);
    select->trigger();
    EXPECT_EQ(scene()->selectedCount(), 0);

    FieldInfo* magnetic = Zarvo2D::problem()->fieldInfo("magnetic");
    const QString material = scene()->labels->at(0)->marker(magnetic)->name();
    whenModal([material](QWidget* dialog) {
        auto* list = child<QListWidget>(dialog, "volumes");
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->isVisible());
        const QList<QListWidgetItem*> items = list->findItems(material, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(items[0]).center());
        QTest::keyClick(list, Qt::Key_Space);
        EXPECT_EQ(items[0]->checkState(), Qt::Checked);
        ok(dialog);
    });
    select->trigger();
    int selected = 0;
    for (SceneLabel* label : scene()->labels->items()) {
        EXPECT_EQ(label->isSelected(), label->marker(magnetic)->name() == material);
        selected += label->isSelected();
    }
    EXPECT_GE(selected, 1);
    EXPECT_TRUE(action("Volume Integrals")->isChecked());
}

// Every way of changing the geometry of a solved problem discards the solution, and the log
// says so once: a drag, a transformation, a node typed anew, a deletion.
TEST_F(MainWindowUser, GeometryEditsDiscardTheSolutionAndSayWhy)
{
    open(example("edits.z2d"));
    const QString discarded =
        "message Geometry: The geometry has changed: the mesh and the solution are discarded.";
    const std::function<void()> edits[] = {
        [this] {
            // A Ctrl+Shift drag of a label (nothing selected: the press picks it).
            geometryView()->actOperateOnLabels->trigger();
            const QPoint from = pixel(geometryView(), scene()->labels->at(0)->point());
            const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::ShiftModifier;
            QTest::mouseMove(geometryView(), from);
            QTest::mousePress(geometryView(), Qt::LeftButton, both, from);
            QMouseEvent move(QEvent::MouseMove, from + QPoint(0, -10), Qt::LeftButton,
                             Qt::LeftButton, both);
            QApplication::sendEvent(geometryView(), &move);
            QTest::mouseRelease(geometryView(), Qt::LeftButton, both, from + QPoint(0, -10));
        },
        [this] {
            QTest::keyClick(geometryView(), Qt::Key_A, Qt::ControlModifier);
            scene()->actionTransform->trigger();
            QWidget* dialog = nullptr;
            for (QWidget* candidate : QApplication::topLevelWidgets())
                if (candidate->isVisible() && candidate->windowTitle() == "Transform")
                    dialog = candidate;
            ASSERT_NE(dialog, nullptr);
            child<QTabWidget>(dialog, "tabs")->setCurrentIndex(0);
            type(dialog, "translateX", "0.001");
            type(dialog, "translateY", "0");
            QTest::mouseClick(child<QPushButton>(dialog, "apply"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(dialog, "close"), Qt::LeftButton);
        },
        [this] {
            whenModal([](QWidget* dialog) {
                type(dialog, "txtPointX", "0.04");
                ok(dialog);
            });
            doubleClickInTree(scene()->nodes->at(3));
        },
        [this] {
            geometryView()->actOperateOnLabels->trigger();
            clickInEditor(scene()->labels->at(0)->point());
            ASSERT_TRUE(scene()->labels->at(0)->isSelected());
            QTest::keyClick(geometryView(), Qt::Key_Delete);
        },
    };
    for (const auto& edit : edits) {
        Zarvo2D::problem()->actionSolve()->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return mode(Post2D)->isChecked(); }, 60000));
        ASSERT_TRUE(Zarvo2D::problem()->isSolved());
        mode(Geometry)->trigger();
        geometryView()->actOperateOnNodes->trigger();
        bestFitAction()->trigger();
        m_log.clear();
        const QStringList before = geometry();
        edit();
        EXPECT_NE(geometry().join('\n'), before.join('\n'));
        EXPECT_FALSE(Zarvo2D::problem()->isSolved());
        EXPECT_FALSE(Zarvo2D::problem()->isMeshed());
        EXPECT_EQ(m_log.count(discarded), 1) << m_log.join('\n').toStdString();
    }
}

// The Gmsh mesh types chosen in the problem's properties mesh through the mesh step, with
// triangles and with quadrilaterals.
TEST_F(MainWindowUser, GmshMeshTypesMeshFromTheWindow)
{
    open(example("gmsh.z2d"));
    for (const MeshType type : {MeshType_GMSH_Triangle, MeshType_GMSH_Quad}) {
        SCOPED_TRACE(static_cast<int>(type));
        mode(Properties)->trigger();
        auto* combo = currentPanel()->findChild<QComboBox*>("cmbMeshType");
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(combo->findData(int(type)));
        ASSERT_EQ(Zarvo2D::problem()->config()->meshType(), type);
        Zarvo2D::problem()->actionMesh()->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Zarvo2D::problem()->isMeshed(); }, 60000));
        const auto mesh = Zarvo2D::problem()->fieldInfo("magnetic")->initialMesh();
        EXPECT_GT(mesh->get_num_active_elements(), 3);
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('\n').toStdString();
    }
}

// The title bar shows unsaved changes by "[*]"; the mark goes with a save.
TEST_F(MainWindowUser, TitleShowsUnsavedChanges)
{
    newMagneticProblem();
    EXPECT_TRUE(window().windowTitle().endsWith("[*]"));
    EXPECT_FALSE(window().isWindowModified());
    addNode("0", "0");
    EXPECT_TRUE(window().isWindowModified());
    saveAs("title.z2d");
    EXPECT_FALSE(window().isWindowModified());
    EXPECT_EQ(window().windowTitle(), "Zarvo2D - " + path("title.z2d") + "[*]");
}

// A corrupt or missing problem file is reported in a message box, whether it comes from the Open
// command, the recent list or the command line, and the problem that was open stays as it was;
// a recent file that has gone leaves the list.
TEST_F(MainWindowUser, FailedOpenKeepsTheProblemAndSaysWhy)
{
    newMagneticProblem();
    addNode("0", "0");
    addNode("0.1", "0");
    addEdge(0, 1, "30");
    saveAs("kept.z2d");
    addNode("0.1", "0.1");
    const QStringList before = geometry();
    writeFile("corrupt.z2d", "<document version=\"3.1\"><problem");

    openFile("corrupt.z2d");
    m_discardAnswer = QMessageBox::Discard;
    openFile("corrupt.z2d");
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].startsWith("Problem: ")) << m_messages[0].toStdString();
    EXPECT_TRUE(m_messages[0].contains("corrupt.z2d")) << m_messages[0].toStdString();
    EXPECT_EQ(geometry(), before);
    EXPECT_EQ(Zarvo2D::problem()->config()->fileName(), path("kept.z2d"));
    EXPECT_EQ(Zarvo2D::problem()->fieldInfos().keys(), QStringList{"magnetic"});
    EXPECT_TRUE(window().isWindowModified());

    // A recent file that was removed meanwhile.
    ASSERT_TRUE(window().recentFiles().contains(path("kept.z2d")));
    ASSERT_TRUE(QFile::remove(path("kept.z2d")));
    QAction* recent = nullptr;
    for (QAction* candidate : recentMenu()->actions())
        if (candidate->text() == path("kept.z2d"))
            recent = candidate;
    ASSERT_NE(recent, nullptr);
    recent->trigger();
    ASSERT_EQ(m_messages.size(), 2);
    EXPECT_EQ(m_messages[1], "Problem: File '" + path("kept.z2d") + "' is not found.");
    EXPECT_FALSE(window().recentFiles().contains(path("kept.z2d")));
    EXPECT_EQ(geometry(), before);

    // The file named on the command line, opened at the first show.
    window().hide();
    window().setStartupProblemFilename(path("corrupt.z2d"));
    window().show();
    QTest::qWait(200);
    ASSERT_EQ(m_messages.size(), 3);
    EXPECT_TRUE(m_messages[2].contains("corrupt.z2d"));
    EXPECT_EQ(geometry(), before);
}

} // namespace

namespace
{

// The text the results dock shows.
QString resultsText(QWidget& window)
{
    for (auto* dock : window.findChildren<ResultsView*>())
        for (auto* view : dock->findChildren<QWebView*>())
            return view->page()->mainFrame()->toPlainText();
    return QString();
}

// A whole session with the mouse and the keyboard: a new magnetic problem, a square with a 90
// degree arc typed into the dialogs, a DXF half circle inside it, materials and boundaries from
// the dialogs, mesh, solve, a local value, an integral, save, close, reopen, the undo of a
// scale, and a script that asks before it clears the problem.
TEST_F(MainWindowUser, WholeSession)
{
    newMagneticProblem();
    mode(Geometry)->trigger();
    addNode("0", "0");
    addNode("0.2", "0");
    addNode("0.2", "0.2");
    addNode("0", "0.2");
    addEdge(0, 1, "0");
    addEdge(1, 2, "90");
    addEdge(2, 3, "0");
    addEdge(3, 0, "0");
    ASSERT_EQ(scene()->edges->count(), 4);
    EXPECT_EQ(scene()->edges->at(1)->angle(), 90.0);

    // A half circle of radius 0.03 about (0.1, 0.1), closed by its diameter.
    writeFile("coil.dxf", "  0\nSECTION\n  2\nENTITIES\n"
                          "  0\nARC\n  8\n0\n 10\n0.1\n 20\n0.1\n 40\n0.03\n 50\n0\n 51\n180\n"
                          "  0\nLINE\n  8\n0\n 10\n0.07\n 20\n0.1\n 11\n0.13\n 21\n0.1\n"
                          "  0\nENDSEC\n  0\nEOF\n");
    m_nextFileName = path("coil.dxf");
    action("Import DXF...")->trigger();
    ASSERT_EQ(scene()->edges->count(), 6);

    // Materials and a boundary condition from their dialogs.
    const auto newMarker = [this](const QString& text, const QString& name, const QString& quantity,
                                  const QString& value) {
        whenModal([name, quantity, value](QWidget* dialog) {
            auto* line = child<QLineEdit>(dialog, "txtName");
            QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(line, name);
            if (!quantity.isEmpty())
                type(dialog, quantity, value);
            ok(dialog);
        });
        action(text)->trigger();
    };
    const int materials = scene()->materials->count();
    const int boundaries = scene()->boundaries->count();
    newMarker("New &material...", "air", QString(), QString());
    newMarker("New &material...", "coil", "magnetic_current_density_external_real", "1e6");
    newMarker("New &boundary condition...", "zero", QString(), QString());
    ASSERT_EQ(scene()->materials->count(), materials + 2);
    ASSERT_EQ(scene()->boundaries->count(), boundaries + 1);

    // Labels with their materials, one per area; the outer edges get the boundary.
    const auto addLabel = [this](const QString& x, const QString& y, const QString& material) {
        whenModal([x, y, material](QWidget* dialog) {
            type(dialog, "txtPointX", x);
            type(dialog, "txtPointY", y);
            chooseText(dialog, "cmbMaterial", material);
            ok(dialog);
        });
        action("New &label...")->trigger();
    };
    addLabel("0.02", "0.02", "air");
    addLabel("0.1", "0.11", "coil");
    ASSERT_EQ(scene()->labels->count(), 2);
    for (int i = 0; i < 4; ++i) {
        whenModal([](QWidget* dialog) {
            chooseText(dialog, "cmbBoundary", "zero");
            ok(dialog);
        });
        doubleClickInTree(scene()->edges->at(i));
    }
    FieldInfo* magnetic = Zarvo2D::problem()->fieldInfo("magnetic");
    EXPECT_EQ(scene()->edges->at(1)->marker(magnetic)->name(), "zero");
    EXPECT_EQ(scene()->labels->at(1)->marker(magnetic)->name(), "coil");
    bestFitAction()->trigger();
    screenshot("session_geometry");

    // Mesh and solve.
    Zarvo2D::problem()->actionMesh()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Zarvo2D::problem()->isMeshed(); }, 60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return mode(Mesh)->isChecked(); }, 10000));
    bestFitAction()->trigger();
    screenshot("session_mesh");
    Zarvo2D::problem()->actionSolve()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Zarvo2D::problem()->isSolved(); }, 120000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return mode(Post2D)->isChecked(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return postVosmek()->isProcessed(); }, 10000));
    bestFitAction()->trigger();
    QTest::qWait(300);
    screenshot("session_post2d");

    // A local value in the coil and the integral over it.
    action("Local Values")->trigger();
    clickIn(post2DView(), Point(0.1, 0.11));
    ASSERT_TRUE(QTest::qWaitFor([&] { return resultsText(window()).contains("Wb/m"); }, 5000))
        << resultsText(window()).toStdString();
    const QString local = resultsText(window());
    EXPECT_TRUE(local.contains("Wb/m")) << local.toStdString();
    action("Volume Integrals")->trigger();
    clickIn(post2DView(), Point(0.1, 0.11));
    ASSERT_TRUE(QTest::qWaitFor([&] { return resultsText(window()) != local; }, 5000));
    const QString integral = resultsText(window());
    EXPECT_TRUE(integral.contains("A")) << integral.toStdString();
    screenshot("session_results");

    // Save, close and reopen: the same geometry, markers and settings.
    const QStringList drawn = geometry();
    saveAs("session.z2d");
    const QByteArray saved = [this] {
        QFile file(path("session.z2d"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    action("&Close")->trigger();
    EXPECT_EQ(scene()->edges->count(), 0);
    openFile("session.z2d");
    EXPECT_EQ(geometry(), drawn);
    saveAs("session_again.z2d");
    QFile again(path("session_again.z2d"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), saved);

    // A field setting changed in its dialog is saved and found again after reopening.
    fieldDialog([](QWidget* dialog) {
        typeNumber(dialog, "txtPolynomialOrder", "3");
        ok(dialog);
    });
    EXPECT_TRUE(window().isWindowModified());
    action("&Save")->trigger();
    EXPECT_FALSE(window().isWindowModified());
    action("&Close")->trigger();
    openFile("session_again.z2d");
    EXPECT_EQ(geometry(), drawn);
    EXPECT_EQ(
        Zarvo2D::problem()->fieldInfo("magnetic")->value(FieldInfo::SpacePolynomialOrder).toInt(),
        3);

    // A scale undone.
    mode(Geometry)->trigger();
    QTest::keyClick(geometryView(), Qt::Key_A, Qt::ControlModifier);
    scene()->actionTransform->trigger();
    QWidget* transform = QApplication::activeWindow();
    for (QWidget* candidate : QApplication::topLevelWidgets())
        if (candidate->isVisible() && candidate->windowTitle() == "Transform")
            transform = candidate;
    child<QTabWidget>(transform, "tabs")->setCurrentIndex(2);
    type(transform, "scaleFactor", "2");
    QTest::mouseClick(child<QPushButton>(transform, "apply"), Qt::LeftButton);
    EXPECT_NE(geometry(), drawn);
    QTest::mouseClick(child<QPushButton>(transform, "close"), Qt::LeftButton);
    undoAction()->trigger();
    EXPECT_EQ(geometry(), drawn);

    // F1 in the field dialog opens the dialog's help page; the help closes by its button, the
    // dialog by Escape.
    fieldDialog([](QWidget* dialog) {
        EXPECT_TRUE(dialog->inherits("FieldDialog"));
        QWidget* focus = dialog->focusWidget();
        QTest::keyClick(focus ? focus : dialog, Qt::Key_F1);
        HelpWindow* help = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            help = dialog->findChild<HelpWindow*>();
            return help && help->isVisible();
        }));
        EXPECT_TRUE(help->pageUrl().toLocalFile().endsWith("/help/dialogs/field.html"))
            << help->pageUrl().toString().toStdString();
        QTest::mouseClick(help->buttonBox()->button(QDialogButtonBox::Close), Qt::LeftButton);
        EXPECT_FALSE(help->isVisible());
        escape(dialog);
    });
    ASSERT_EQ(modalPending, 0);
    mode(Geometry)->trigger();

    // A script that would clear the changed problem asks first.
    addNode("0.3", "0.3");
    const int nodes = scene()->nodes->count();
    ASSERT_EQ(nodes, 6 + 1);
    writeFile("clear.py", "import zarvo2d\nzarvo2d.problem(clear=True)\n");
    m_nextFileName = path("clear.py");
    m_discardAnswer = QMessageBox::Cancel;
    const int questions = m_discardQuestions;
    action("Run &script...")->trigger();
    EXPECT_EQ(m_discardQuestions, questions + 1);
    // Cancelled: the problem is as it was.
    EXPECT_EQ(scene()->nodes->count(), nodes);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('\n').toStdString();

    // An example from the examples browser opens as a copy and is saved elsewhere; the examples
    // folder keeps its file.
    const QString example =
        QFileInfo(datadir() + "/resources/examples/Magnetic field/inductor_iron_core.z2d")
            .absoluteFilePath();
    const QDateTime stamp = QFileInfo(example).lastModified();
    m_discardAnswer = QMessageBox::Discard;
    setModalDialogRunner([&](QDialog* dialog) {
        auto* browser = qobject_cast<ExamplesDialog*>(dialog);
        if (!browser)
            return static_cast<int>(QDialog::Rejected);
        for (QTreeWidgetItemIterator it(browser->tree()); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == example)
                browser->tree()->setCurrentItem(*it);
        QTest::mouseClick(browser->buttonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        return browser->result();
    });
    examples(QString());
    setModalDialogRunner({});
    ASSERT_GT(scene()->labels->count(), 0);
    m_nextFileName = path("my_inductor.z2d");
    action("&Save")->trigger();
    EXPECT_EQ(Zarvo2D::problem()->config()->fileName(), path("my_inductor.z2d"));
    EXPECT_TRUE(QFile::exists(path("my_inductor.z2d")));
    EXPECT_EQ(QFileInfo(example).lastModified(), stamp);
}

} // namespace
