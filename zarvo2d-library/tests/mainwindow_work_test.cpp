// The main window keeps the user's work, in a real X server: scripts ask before they replace a
// modified problem whatever road they come by, the settings of the dialogs are changes that reach
// the saved file and discard what they make stale, number fields refuse what is no finite number,
// edges of any angle below a full circle are edited, examples open as copies, and the geometry
// editor follows what scripts do to the geometry. Elsewhere the tests are skipped.

#include "codrel/scriptengineremote.h"
#include "gui/examplesdialog.h"
#include "mainwindow_user.h"
#include "pythonscriptingconsole.h"
#include "scenemarker.h"
#include "scripteditor.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QEventLoop>
#include <QLabel>
#include <QProcess>
#include <QSpinBox>
#include <QToolButton>
#include <QUndoStack>
#include <cmath>
#include <functional>

namespace
{

class MainWindowWork : public MainWindowUser
{
protected:
    // The example problem with one node more than its file: a problem with unsaved changes.
    void openModifiedProblem()
    {
        open(example("work.z2d"));
        mode(Geometry)->trigger();
        addNode("0.05", "0.05");
        ASSERT_EQ(scene()->nodes->count(), 9);
        ASSERT_TRUE(modified());
    }

    void solve()
    {
        QSignalSpy solved(Zarvo2D::problem(), &Problem::solved);
        Zarvo2D::problem()->actionSolve()->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return solved.count() == 1; }, 120000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return mode(Post2D)->isChecked(); }, 10000));
        ASSERT_TRUE(Zarvo2D::problem()->isSolved());
    }

    static int elements()
    {
        const auto mesh = Zarvo2D::problem()->fieldInfo("magnetic")->initialMesh();
        return mesh ? mesh->get_num_active_elements() : 0;
    }

    static QString fileText(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // A key pressed in the main window, as the user's window in front.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        window().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window()));
        QTest::keyClick(&window(), key, modifiers);
    }

    // The script editor (F9) in front, with its console.
    QWidget* scriptEditorShown()
    {
        press(Qt::Key_F9);
        EXPECT_TRUE(QTest::qWaitFor([this] { return scriptEditor()->isVisible(); }, 5000));
        scriptEditor()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(scriptEditor()));
        return scriptEditor();
    }
    // The script editor's Run, from its Tools menu.
    void runInEditor()
    {
        for (QAction* candidate : scriptEditor()->findChildren<QAction*>())
            if (candidate->text() == "&Run Python script") {
                candidate->trigger();
                return;
            }
        ADD_FAILURE() << "no Run action in the script editor";
    }
};

// ---------------------------------------------------------------------------------------------
// Scripts and the user's unsaved changes

// Every road by which a script replaces or clears the problem asks first while the problem has
// unsaved changes: a refusal keeps the problem as it was (the script stops with the reason), the
// answer Discard lets the script go on, and a problem without changes is not asked about.
class ScriptsAskFirst : public MainWindowWork
{
public:
    void runConsole(const QString& script)
    {
        QWidget* editor = scriptEditorShown();
        auto* console = editor->findChild<PythonScriptingConsole*>();
        ASSERT_NE(console, nullptr);
        QTest::mouseClick(console->viewport(), Qt::LeftButton);
        QTest::keyClicks(console, QString(script).replace('\n', "; "));
        QTest::keyClick(console, Qt::Key_Return);
        scriptEditor()->hide();
    }
    void runEditor(const QString& script)
    {
        QWidget* editor = scriptEditorShown();
        auto* text = editor->findChild<ScriptEditor*>();
        ASSERT_NE(text, nullptr);
        text->setFocus();
        QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(text, Qt::Key_Delete);
        for (const QString& line : script.split('\n', Qt::SkipEmptyParts)) {
            QTest::keyClicks(text, line);
            QTest::keyClick(text, Qt::Key_Return);
        }
        runInEditor();
        text->document()->setModified(false);
        scriptEditor()->hide();
    }
    void runScriptFile(const QString& script)
    {
        writeFile("road.py", script.toUtf8());
        m_nextFileName = path("road.py");
        action("Run &script...")->trigger();
    }
    void runAtStartup(const QString& script)
    {
        writeFile("startup.py", script.toUtf8());
        window().hide();
        window().setStartupScriptFilename(path("startup.py"));
        const int asked = m_discardQuestions;
        const int nodes = scene()->nodes->count();
        window().show();
        // Done when the question was asked or the problem has gone.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return m_discardQuestions > asked || scene()->nodes->count() != nodes; }, 10000));
        QTest::qWait(100);
    }
    // The reply of the script server to a client that writes the script at once and waits.
    QString serverReply(const QString& script)
    {
        ScriptEngineRemote server;
        QProcess client;
        QEventLoop loop;
        QObject::connect(&client, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &loop,
                         &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        client.start("/usr/bin/python3",
                     {"-c", QString("import socket, sys\n"
                                    "s = socket.create_connection(('127.0.0.1', %1))\n"
                                    "s.sendall(%2.encode())\n"
                                    "reply = b''\n"
                                    "while True:\n"
                                    "    part = s.recv(4096)\n"
                                    "    if not part: break\n"
                                    "    reply += part\n"
                                    "sys.stdout.write(reply.decode())\n")
                                .arg(server.serverPort())
                                .arg(pythonLiteral(script))});
        loop.exec();
        EXPECT_EQ(client.exitCode(), 0) << client.readAllStandardError().toStdString();
        return QString::fromUtf8(client.readAllStandardOutput());
    }
    static QString pythonLiteral(QString text)
    {
        return "'" + text.replace("\\", "\\\\").replace("'", "\\'").replace("\n", "\\n") + "'";
    }
};

class ScriptsAskFirstRoads : public ScriptsAskFirst,
                             public ::testing::WithParamInterface<
                                 std::pair<const char*, void (ScriptsAskFirst::*)(const QString&)>>
{
};

TEST_P(ScriptsAskFirstRoads, RefusalKeepsTheProblem)
{
    const auto run = [this](const QString& script) { (this->*GetParam().second)(script); };
    ASSERT_NO_FATAL_FAILURE(openModifiedProblem());
    const QStringList before = geometry();

    m_discardAnswer = QMessageBox::Cancel;
    run("import zarvo2d\nzarvo2d.problem(clear=True)\n");
    EXPECT_EQ(m_discardQuestions, 1);
    EXPECT_EQ(geometry(), before);
    EXPECT_TRUE(modified());
    EXPECT_NE(Zarvo2D::problem()->fieldInfo("magnetic"), nullptr);
    EXPECT_EQ(Zarvo2D::problem()->config()->fileName(), path("work.z2d"));

    // Another problem opened by the script: refused, then let go.
    const QString other = example("other.z2d");
    const QString open = QString("import zarvo2d\nzarvo2d.open_file(r'%1')\n").arg(other);
    run(open);
    EXPECT_EQ(m_discardQuestions, 2);
    EXPECT_EQ(geometry(), before);
    m_discardAnswer = QMessageBox::Discard;
    run(open);
    EXPECT_EQ(m_discardQuestions, 3);
    EXPECT_EQ(scene()->nodes->count(), 8);
    EXPECT_EQ(Zarvo2D::problem()->config()->fileName(), other);

    // A problem without changes goes without a question.
    markSaved();
    run("import zarvo2d\nzarvo2d.problem(clear=True)\n");
    EXPECT_EQ(m_discardQuestions, 3);
    EXPECT_EQ(scene()->nodes->count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Roads, ScriptsAskFirstRoads,
                         ::testing::Values(std::pair{"Console", &ScriptsAskFirst::runConsole},
                                           std::pair{"ScriptEditor", &ScriptsAskFirst::runEditor},
                                           std::pair{"RunScript", &ScriptsAskFirst::runScriptFile},
                                           std::pair{"StartupScript",
                                                     &ScriptsAskFirst::runAtStartup}),
                         [](const auto& info) { return std::string(info.param.first); });

// A request of the script server never waits in a dialog, whose client would wait for a reply
// that only the user can free: a problem with unsaved changes is kept, and the client is told so;
// a problem without changes goes.
TEST_F(ScriptsAskFirst, AServerRequestIsToldOfUnsavedChangesInsteadOfAsking)
{
    ASSERT_NO_FATAL_FAILURE(openModifiedProblem());
    const QStringList before = geometry();
    m_discardAnswer = QMessageBox::Discard;
    for (const QString& script :
         {QString("import zarvo2d\nzarvo2d.problem(clear=True)\n"),
          QString("import zarvo2d\nzarvo2d.open_file(r'%1')\n").arg(example("other.z2d"))}) {
        SCOPED_TRACE(script.toStdString());
        const QString reply = serverReply(script);
        EXPECT_TRUE(reply.contains("The problem has unsaved changes and was kept."))
            << reply.toStdString();
        EXPECT_TRUE(reply.endsWith("\nOK\n")) << reply.toStdString();
        EXPECT_EQ(m_discardQuestions, 0);
        EXPECT_EQ(geometry(), before);
        EXPECT_TRUE(modified());
    }
    markSaved();
    EXPECT_EQ(serverReply("import zarvo2d\nzarvo2d.problem(clear=True)\nprint('cleared')\n"),
              "cleared\nOK\n");
    EXPECT_EQ(m_discardQuestions, 0);
    EXPECT_EQ(scene()->nodes->count(), 0);
}

// A problem file's start-up script is code: the window asks before it runs. Refused, the values
// that use its names cannot be read, so the file does not open and the log says why; agreed, the
// file opens, and the same script is not asked about again.
TEST_F(MainWindowWork, AFilesStartupScriptRunsOnlyWhenTheUserAgrees)
{
    // A script of its own, which no earlier case of this program agreed to, and a value of a name
    // that only this script defines.
    const QString file = example("asked.z2d");
    QFile copy(file);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(copy.readAll());
    copy.close();
    ASSERT_TRUE(text.contains("J = 1e6\""));
    text.replace("J = 1e6\"", "J = 1e6&#10;J_asked_in_window = 1e6\"");
    ASSERT_TRUE(text.contains("value=\"J\""));
    text.replace("value=\"J\"", "value=\"J_asked_in_window\"");
    writeFile("asked.z2d", text.toUtf8());

    const int before = m_startupScriptQuestions;
    m_startupScriptAnswer = false;
    open(file);
    EXPECT_EQ(m_startupScriptQuestions, before + 1);
    EXPECT_EQ(scene()->nodes->count(), 0);
    EXPECT_TRUE(m_log.join("\n").contains("is not defined")) << m_log.join("\n").toStdString();

    m_startupScriptAnswer = true;
    open(file);
    EXPECT_EQ(m_startupScriptQuestions, before + 2);
    EXPECT_GT(scene()->nodes->count(), 0);
    open(file);
    EXPECT_EQ(m_startupScriptQuestions, before + 2);
}

// A script that clears the problem again and again (a sweep) asks once, before the first clear.
TEST_F(ScriptsAskFirst, SweepAsksOnce)
{
    ASSERT_NO_FATAL_FAILURE(openModifiedProblem());
    m_discardAnswer = QMessageBox::Discard;
    runScriptFile("import zarvo2d\n"
                  "for i in range(3):\n"
                  "    zarvo2d.problem(clear=True)\n"
                  "    zarvo2d.field('magnetic')\n"
                  "    zarvo2d.geometry.add_node(i, 0)\n");
    EXPECT_EQ(m_discardQuestions, 1);
    EXPECT_EQ(scene()->nodes->count(), 1);
}

// ---------------------------------------------------------------------------------------------
// Settings of the dialogs

// Every setting of the field dialog and of the problem panel marks the problem modified (the
// title's "*", Exit asks), reaches the saved file and comes back when it is opened again.
TEST_F(MainWindowWork, DialogSettingsAreChangesThatReachTheSavedFile)
{
    open(example("settings.z2d"));
    ASSERT_FALSE(modified());
    fieldDialog([](QWidget* dialog) {
        typeNumber(dialog, "txtNumberOfRefinements", "3");
        typeNumber(dialog, "txtPolynomialOrder", "6");
        choose(dialog, "cmbAdaptivityType", int(AdaptivityType_HP));
        typeNumber(dialog, "txtAdaptivitySteps", "100");
        ok(dialog);
    });
    EXPECT_TRUE(modified());
    EXPECT_TRUE(window().isWindowModified());
    // Exit asks; Cancel keeps the window.
    m_discardAnswer = QMessageBox::Cancel;
    exitAction()->trigger();
    EXPECT_EQ(m_discardQuestions, 1);
    EXPECT_TRUE(window().isVisible());

    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(modified());
    // The mesh type of the problem panel.
    mode(Properties)->trigger();
    auto* meshType = currentPanel()->findChild<QComboBox*>("cmbMeshType");
    ASSERT_NE(meshType, nullptr);
    meshType->setCurrentIndex(meshType->findData(int(MeshType_GMSH_Triangle)));
    EXPECT_TRUE(modified());
    EXPECT_TRUE(window().isWindowModified());
    press(Qt::Key_S, Qt::ControlModifier);

    const QString text = fileText(path("settings.z2d"));
    EXPECT_TRUE(text.contains("adaptivity_type=\"hp-adaptivity\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("mesh_type=\"gmsh_triangle\"")) << text.toStdString();

    closeDocument();
    open(path("settings.z2d"));
    FieldInfo* field = Zarvo2D::problem()->fieldInfo("magnetic");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->value(FieldInfo::SpaceNumberOfRefinements).toInt(), 3);
    EXPECT_EQ(field->value(FieldInfo::SpacePolynomialOrder).toInt(), 6);
    EXPECT_EQ(field->adaptivityType(), AdaptivityType_HP);
    EXPECT_EQ(field->value(FieldInfo::AdaptivitySteps).toInt(), 100);
    EXPECT_EQ(Zarvo2D::problem()->config()->meshType(), MeshType_GMSH_Triangle);
    // The dialog shows what the file holds.
    fieldDialog([](QWidget* dialog) {
        EXPECT_EQ(child<QSpinBox>(dialog, "txtNumberOfRefinements")->value(), 3);
        EXPECT_EQ(child<QSpinBox>(dialog, "txtAdaptivitySteps")->value(), 100);
        escape(dialog);
    });
    EXPECT_FALSE(modified());
}

// A boundary changed in its dialog is a change of the problem: the solution goes, the title
// shows the change; Escape changes nothing.
TEST_F(MainWindowWork, MarkerDialogChangesDiscardTheSolution)
{
    open(example("marker.z2d"));
    ASSERT_NO_FATAL_FAILURE(solve());
    markUnmodified();
    mode(Geometry)->trigger();
    SceneBoundary* boundary = nullptr;
    for (SceneBoundary* candidate : scene()->boundaries->items())
        if (candidate->name() == "A = 0")
            boundary = candidate;
    ASSERT_NE(boundary, nullptr);
    QTreeWidgetItem* item = nullptr;
    for (QTreeWidgetItemIterator it(tree()); *it; ++it)
        if ((*it)->text(0).startsWith("A = 0 ("))
            item = *it;
    ASSERT_NE(item, nullptr);
    const auto openDialog = [&] {
        tree()->scrollToItem(item);
        const QPoint at = tree()->visualItemRect(item).center();
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };
    whenModal(escape);
    openDialog();
    EXPECT_TRUE(Zarvo2D::problem()->isSolved());
    EXPECT_FALSE(modified());
    whenModal([](QWidget* dialog) {
        auto* name = child<QLineEdit>(dialog, "txtName");
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, "A is 0");
        ok(dialog);
    });
    openDialog();
    EXPECT_EQ(boundary->name(), "A is 0");
    EXPECT_FALSE(Zarvo2D::problem()->isSolved());
    EXPECT_TRUE(modified());
}

// A change of the field's refinements or order discards the solution and its mesh; Solve then
// solves anew, on the finer mesh.
TEST_F(MainWindowWork, DiscretisationChangesDiscardTheSolutionAndSolveSolves)
{
    open(example("discretisation.z2d"));
    ASSERT_NO_FATAL_FAILURE(solve());
    const int coarse = elements();
    fieldDialog([](QWidget* dialog) {
        typeNumber(dialog, "txtNumberOfRefinements", "1");
        ok(dialog);
    });
    EXPECT_FALSE(Zarvo2D::problem()->isSolved());
    EXPECT_FALSE(Zarvo2D::problem()->isMeshed());
    ASSERT_NO_FATAL_FAILURE(solve());
    EXPECT_EQ(elements(), 4 * coarse);

    fieldDialog([](QWidget* dialog) {
        typeNumber(dialog, "txtPolynomialOrder", "3");
        ok(dialog);
    });
    EXPECT_FALSE(Zarvo2D::problem()->isSolved());
    ASSERT_NO_FATAL_FAILURE(solve());
    EXPECT_TRUE(Zarvo2D::problem()->isSolved());
}

// OK in a node dialog that nobody changed keeps the mesh, the solution and the saved state.
TEST_F(MainWindowWork, OkInAnUnchangedNodeDialogChangesNothing)
{
    open(example("unchanged.z2d"));
    ASSERT_NO_FATAL_FAILURE(solve());
    ASSERT_FALSE(modified());
    mode(Geometry)->trigger();
    const QStringList before = geometry();
    // From the tree, by a double click in the editor and by Space on the selected node.
    geometryView()->actOperateOnNodes->trigger();
    bestFitAction()->trigger();
    const Point at = scene()->nodes->at(4)->point();
    const std::function<void()> roads[] = {
        [this] { doubleClickInTree(scene()->nodes->at(4)); },
        [this, at] {
            QTest::mouseMove(geometryView(), pixel(geometryView(), at));
            QTest::mouseDClick(geometryView(), Qt::LeftButton, Qt::NoModifier,
                               pixel(geometryView(), at));
        },
        [this, at] {
            clickInEditor(at);
            QTest::keyClick(geometryView(), Qt::Key_Space);
        },
    };
    for (const auto& road : roads) {
        bool opened = false;
        whenModal([&opened](QWidget* dialog) {
            opened = true;
            ok(dialog);
        });
        road();
        EXPECT_TRUE(opened);
        EXPECT_EQ(geometry(), before);
        EXPECT_TRUE(Zarvo2D::problem()->isSolved());
        EXPECT_TRUE(Zarvo2D::problem()->isMeshed());
        EXPECT_FALSE(modified());
        EXPECT_TRUE(scene()->undoStack()->isClean());
    }
    // A real change does discard them.
    whenModal([](QWidget* dialog) {
        type(dialog, "txtPointX", "0.031");
        ok(dialog);
    });
    doubleClickInTree(scene()->nodes->at(4));
    EXPECT_FALSE(Zarvo2D::problem()->isSolved());
    EXPECT_TRUE(modified());
}

// ---------------------------------------------------------------------------------------------
// Number fields

// Text that is no finite number (nan, inf, an overflow) or out of range is refused beside the
// field and OK stays disabled; nothing reaches the geometry, and the undo stack stays whole.
TEST_F(MainWindowWork, NumberFieldsRefuseWhatIsNoFiniteNumber)
{
    newMagneticProblem();
    mode(Geometry)->trigger();
    addNode("0", "0");
    addNode("0.1", "0");
    const QStringList before = geometry();
    struct Entry {
        const char* text;
        const char* reason;
    };
    for (const Entry& entry :
         {Entry{"nan", "not a finite number"}, Entry{"inf", "not a finite number"},
          Entry{"-inf", "not a finite number"}, Entry{"1e400", "not a finite number"},
          Entry{"1e308*10", "not a finite number"}}) {
        SCOPED_TRACE(entry.text);
        whenModal([entry](QWidget* dialog) {
            type(dialog, "txtPointX", entry.text);
            auto* box = dialog->findChild<QDialogButtonBox*>();
            EXPECT_FALSE(box->button(QDialogButtonBox::Ok)->isEnabled());
            auto* reason =
                child<ValueLineEdit>(dialog, "txtPointX")->findChild<QLabel*>("lblError");
            EXPECT_TRUE(reason->isVisible());
            EXPECT_EQ(reason->text(), entry.reason);
            // Enter does not accept it either.
            QTest::keyClick(child<ValueLineEdit>(dialog, "txtPointX")->findChild<QLineEdit*>(),
                            Qt::Key_Return);
            EXPECT_TRUE(dialog->isVisible());
            cancel(dialog);
        });
        doubleClickInTree(scene()->nodes->at(1));
        EXPECT_EQ(geometry(), before);
    }
    // The undo stack is whole: a deletion and its undo.
    geometryView()->actOperateOnNodes->trigger();
    clickInEditor(Point(0.1, 0.0));
    ASSERT_TRUE(scene()->nodes->at(1)->isSelected());
    QTest::keyClick(geometryView(), Qt::Key_Delete);
    ASSERT_EQ(scene()->nodes->count(), 1);
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(geometry(), before);

    // An arc's angle beyond a full circle says why.
    addNode("0.1", "0.1");
    SceneNode* a = scene()->nodes->at(0);
    SceneNode* b = scene()->nodes->at(2);
    whenModal([a, b](QWidget* dialog) {
        choose(dialog, "cmbNodeStart", a->variant());
        choose(dialog, "cmbNodeEnd", b->variant());
        type(dialog, "txtAngle", "360");
        auto* reason = child<ValueLineEdit>(dialog, "txtAngle")->findChild<QLabel*>("lblError");
        EXPECT_TRUE(reason->isVisible());
        EXPECT_EQ(reason->text(), "must be less than 360");
        EXPECT_FALSE(
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
        escape(dialog);
    });
    scene()->actionNewEdge->trigger();
    EXPECT_EQ(scene()->edges->count(), 0);
}

// ---------------------------------------------------------------------------------------------
// Edges of any angle

// The edge dialog makes and edits arcs up to a full circle, and shows the length along the arc.
TEST_F(MainWindowWork, EdgeDialogEditsArcsBelowAFullCircle)
{
    newMagneticProblem();
    mode(Geometry)->trigger();
    addNode("0", "0");
    addNode("0.2", "0");
    // A boundary to give the arc.
    whenModal([](QWidget* dialog) {
        auto* name = child<QLineEdit>(dialog, "txtName");
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, "Wall");
        ok(dialog);
    });
    scene()->actionNewBoundary->trigger();
    ASSERT_EQ(scene()->boundaries->count(), 2);

    // A half circle of radius 0.1: 0.1·π long, not the chord's 0.2.
    QString length;
    SceneNode* start = scene()->nodes->at(0);
    SceneNode* end = scene()->nodes->at(1);
    whenModal([&](QWidget* dialog) {
        choose(dialog, "cmbNodeStart", start->variant());
        choose(dialog, "cmbNodeEnd", end->variant());
        type(dialog, "txtAngle", "180");
        length = child<QLabel>(dialog, "lblLength")->text();
        saveScreenshot(*dialog, QCoreApplication::applicationDirPath() +
                                    "/../mainwindow_work_half_circle_edge.png");
        ok(dialog);
    });
    scene()->actionNewEdge->trigger();
    ASSERT_EQ(scene()->edges->count(), 1);
    EXPECT_EQ(length, QString::number(0.1 * M_PI, 'g', QLocale::FloatingPointShortest) + " m");
    SceneEdge* arc = scene()->edges->at(0);
    EXPECT_EQ(arc->angle(), 180.0);

    // Its boundary changed in its dialog, and 359 degrees accepted.
    whenModal([&](QWidget* dialog) {
        EXPECT_TRUE(
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled());
        EXPECT_EQ(child<QLabel>(dialog, "lblLength")->text(), length);
        auto* combo = dialog->findChild<QComboBox*>("cmbBoundary");
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(combo->findText("Wall"));
        type(dialog, "txtAngle", "359");
        ok(dialog);
    });
    doubleClickInTree(arc);
    EXPECT_EQ(arc->angle(), 359.0);
    ASSERT_EQ(arc->markersKeys().size(), 1);
    EXPECT_EQ(arc->marker(Zarvo2D::problem()->fieldInfo("magnetic"))->name(), "Wall");

    // Saved and opened again.
    saveAs("arc.z2d");
    closeDocument();
    openFile("arc.z2d");
    ASSERT_EQ(scene()->edges->count(), 1);
    EXPECT_EQ(scene()->edges->at(0)->angle(), 359.0);
}

// ---------------------------------------------------------------------------------------------
// Examples

// An example opens as a copy without a file: Save asks where, and the examples folder is never
// written, neither by saving the problem nor by running the script example.
TEST_F(MainWindowWork, ExamplesOpenAsCopies)
{
    const QString file =
        QFileInfo(datadir() + "/resources/examples/Magnetic field/inductor_iron_core.z2d")
            .absoluteFilePath();
    ASSERT_TRUE(QFile::exists(file));
    const QString installed = fileText(file);
    const QDateTime stamp = QFileInfo(file).lastModified();

    setModalDialogRunner([&](QDialog* dialog) {
        auto* browser = qobject_cast<ExamplesDialog*>(dialog);
        if (!browser)
            return static_cast<int>(QDialog::Rejected);
        for (QTreeWidgetItemIterator it(browser->tree()); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == file)
                browser->tree()->setCurrentItem(*it);
        QTest::mouseClick(browser->buttonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        return browser->result();
    });
    examples(QString());
    setModalDialogRunner({});
    ASSERT_GT(scene()->labels->count(), 0);
    EXPECT_TRUE(Zarvo2D::problem()->config()->fileName().isEmpty());
    EXPECT_TRUE(window().windowTitle().contains(QFileInfo(file).completeBaseName() + " (copy)"))
        << window().windowTitle().toStdString();
    EXPECT_FALSE(window().recentFiles().contains(file));
    screenshot("work_example_copy");

    // Save asks where.
    m_nextFileName = path("mine.z2d");
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Zarvo2D::problem()->config()->fileName(), path("mine.z2d"));
    EXPECT_TRUE(QFile::exists(path("mine.z2d")));
    EXPECT_EQ(fileText(file), installed);
    EXPECT_EQ(QFileInfo(file).lastModified(), stamp);

    // The script example opens in the editor as a new script, and running it writes no file.
    const QString script = datadir() + "/resources/examples/Magnetic field/solenoid_actuator.py";
    const QDateTime scriptStamp = QFileInfo(script).lastModified();
    m_discardAnswer = QMessageBox::Discard;
    open(script);
    ASSERT_TRUE(scriptEditor()->isVisible());
    auto* text = scriptEditor()->findChild<ScriptEditor*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), fileText(script));
    text->setFocus();
    QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(text, Qt::Key_Return);
    QTest::keyClicks(text, "# mine");
    QTest::keyClick(text, Qt::Key_Return);
    runInEditor();
    ASSERT_TRUE(QTest::qWaitFor([] { return !currentPythonEngine()->isScriptRunning(); }, 120000));
    EXPECT_EQ(QFileInfo(script).lastModified(), scriptStamp);
    EXPECT_FALSE(fileText(script).contains("# mine"));
    text->document()->setModified(false);
    scriptEditor()->hide();
    QFile::remove(QDir::current().filePath("solenoid_actuator.png"));
}

// ---------------------------------------------------------------------------------------------
// The geometry editor and scripts

struct EditorCase {
    const char* name;
    const char* script;                    // run over the example's geometry in the editor
    QAction* SceneViewPreprocessor::*mode; // the mode the operation puts the editor in
    bool redrawn;         // the editor draws what the script did while the script still runs
    int selected = -1;    // a label the user has selected before the script
    bool switches = true; // the operation switches the editor's mode
};

class ScriptsDriveTheEditor : public MainWindowWork,
                              public ::testing::WithParamInterface<EditorCase>
{
};

// The editor starts in another mode and ends in the operation's (select_none keeps it). Its
// picture while the script runs (a print in the script takes it) is compared with a run from the
// operation's own mode, so that only the redraw that the operation asks for can change it.
TEST_P(ScriptsDriveTheEditor, ModeAndRedraw)
{
    const EditorCase& operation = GetParam();
    m_discardAnswer = QMessageBox::Discard;
    open(example("editor.z2d"));
    mode(Geometry)->trigger();
    bestFitAction()->trigger();
    QImage inScript;
    const auto connection = QObject::connect(
        currentPythonEngine(), &PythonEngine::pythonShowMessage, [&](const QString& message) {
            if (message.contains("picture"))
                inScript = geometryView()->grabFrameBuffer();
        });
    writeFile("editor.py", QString("import zarvo2d\ng = zarvo2d.geometry\n%1\nprint('picture')\n")
                               .arg(operation.script)
                               .toUtf8());
    const auto run = [&](QAction* SceneViewPreprocessor::*from) -> QImage {
        (geometryView()->*from)->trigger();
        if (operation.selected >= 0)
            clickInEditor(scene()->labels->at(operation.selected)->point());
        QTest::qWait(200);
        const QImage before = geometryView()->grabFrameBuffer();
        markUnmodified();
        inScript = QImage();
        m_nextFileName = path("editor.py");
        action("Run &script...")->trigger();
        EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('\n').toStdString();
        EXPECT_FALSE(inScript.isNull());
        EXPECT_EQ(inScript.size(), before.size());
        return before;
    };

    // From another mode: the editor switches.
    QAction* SceneViewPreprocessor::*other =
        operation.mode == &SceneViewPreprocessor::actOperateOnNodes
            ? &SceneViewPreprocessor::actOperateOnLabels
            : &SceneViewPreprocessor::actOperateOnNodes;
    run(other);
    QAction* SceneViewPreprocessor::*expected = operation.switches ? operation.mode : other;
    EXPECT_TRUE((geometryView()->*expected)->isChecked());
    const SceneGeometryMode modes[] = {SceneGeometryMode_OperateOnNodes,
                                       SceneGeometryMode_OperateOnEdges,
                                       SceneGeometryMode_OperateOnLabels};
    QAction* const actions[] = {geometryView()->actOperateOnNodes,
                                geometryView()->actOperateOnEdges,
                                geometryView()->actOperateOnLabels};
    for (int i = 0; i < 3; ++i)
        if (actions[i] == geometryView()->*expected)
            EXPECT_EQ(geometryView()->sceneMode(), modes[i]);

    // From the operation's own mode, on the example as it was.
    QObject::disconnect(connection);
    open(example("editor.z2d"));
    QObject::connect(currentPythonEngine(), &PythonEngine::pythonShowMessage,
                     [&](const QString& message) {
                         if (message.contains("picture"))
                             inScript = geometryView()->grabFrameBuffer();
                     });
    mode(Geometry)->trigger();
    bestFitAction()->trigger();
    const QImage before = run(operation.mode);
    QObject::disconnect(currentPythonEngine(), &PythonEngine::pythonShowMessage, nullptr, nullptr);
    EXPECT_EQ(inScript != before, operation.redrawn);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, ScriptsDriveTheEditor,
    ::testing::Values(EditorCase{"AddNode", "g.add_node(0.015, 0.02)",
                                 &SceneViewPreprocessor::actOperateOnNodes, false},
                      EditorCase{"SelectNodes", "g.select_nodes([4])",
                                 &SceneViewPreprocessor::actOperateOnNodes, true},
                      EditorCase{"SelectNodeByPoint", "g.select_node_by_point(0.03, 0.01)",
                                 &SceneViewPreprocessor::actOperateOnNodes, true},
                      EditorCase{"RemoveNodes", "g.remove_nodes([4])",
                                 &SceneViewPreprocessor::actOperateOnNodes, true},
                      EditorCase{"AddEdge", "g.add_edge(0, 0.01, 0.03, 0.0)",
                                 &SceneViewPreprocessor::actOperateOnEdges, false},
                      EditorCase{"SelectEdges", "g.select_edges([3])",
                                 &SceneViewPreprocessor::actOperateOnEdges, true},
                      EditorCase{"RemoveEdges", "g.remove_edges([8])",
                                 &SceneViewPreprocessor::actOperateOnEdges, true},
                      EditorCase{"AddLabel", "g.add_label(0.015, 0.008, 0)",
                                 &SceneViewPreprocessor::actOperateOnLabels, false},
                      EditorCase{"SelectLabels", "g.select_labels([2])",
                                 &SceneViewPreprocessor::actOperateOnLabels, true},
                      EditorCase{"SelectAndMove",
                                 "g.select_labels([2])\ng.move_selection(0, 0.003)",
                                 &SceneViewPreprocessor::actOperateOnLabels, true},
                      EditorCase{"RemoveLabels", "g.remove_labels([2])",
                                 &SceneViewPreprocessor::actOperateOnLabels, true},
                      EditorCase{"SelectNone", "g.select_none()",
                                 &SceneViewPreprocessor::actOperateOnLabels, true, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
