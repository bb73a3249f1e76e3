// What the main window does with the user's work and tells of it can be trusted, in a real X
// server: an empty number field is no 0 (it says why and OK waits), failures are seen where the
// user looks. Elsewhere the tests are skipped.

#include "codrel/unittestswidget.h"
#include "fieldwidget.h"
#include "gui/lineeditdouble.h"
#include "gui/videodialog.h"
#include "mainwindow_user.h"
#include "pythonscriptingconsole.h"
#include "scenemarker.h"
#include "sceneview_post2d.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/problem_setting.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWebFrame>
#include <QWebView>
#include <vector>

namespace
{

class MainWindowTrust : public MainWindowUser
{
protected:
    // A key pressed in the main window, as the user's window in front.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        window().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window()));
        QTest::keyClick(&window(), key, modifiers);
    }

    // A writable copy of a shipped example (the group's folder and file), opened as a file.
    void openExampleCopy(const QString& example, const QString& name)
    {
        const QString file = path(name);
        ASSERT_TRUE(QFile::copy(datadir() + "/resources/examples/" + example, file));
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        open(file);
    }

    void solve()
    {
        QSignalSpy solved(Zarvo2D::problem(), &Problem::solved);
        Zarvo2D::problem()->actionSolve()->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return solved.count() == 1; }, 120000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return mode(Post2D)->isChecked(); }, 10000));
        ASSERT_TRUE(Zarvo2D::problem()->isSolved());
    }

    // The marker's entry of the geometry tree, double-clicked: its dialog opens.
    void openMarkerDialog(const QString& name)
    {
        QTreeWidgetItem* item = nullptr;
        for (QTreeWidgetItemIterator it(tree()); *it; ++it)
            if ((*it)->text(0).startsWith(name + " ("))
                item = *it;
        ASSERT_NE(item, nullptr) << name.toStdString();
        tree()->scrollToItem(item);
        const QPoint at = tree()->visualItemRect(item).center();
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // The script editor (F9) in front, its console given the command as a user types it.
    void runConsole(const QString& command)
    {
        press(Qt::Key_F9);
        ASSERT_TRUE(QTest::qWaitFor([this] { return scriptEditor()->isVisible(); }, 5000));
        scriptEditor()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(scriptEditor()));
        auto* console = scriptEditor()->findChild<PythonScriptingConsole*>();
        ASSERT_NE(console, nullptr);
        QTest::mouseClick(console->viewport(), Qt::LeftButton);
        QTest::keyClicks(console, command);
        QTest::keyClick(console, Qt::Key_Return);
        scriptEditor()->hide();
    }

    static QPushButton* okButton(QWidget* dialog)
    {
        return dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    }
    // The value editor emptied as a user does: all of its text selected and deleted.
    static void empty(QWidget* dialog, const QString& editor)
    {
        auto* line = child<ValueLineEdit>(dialog, editor)->findChild<QLineEdit*>("txtValue");
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(line, Qt::Key_Delete);
        ASSERT_TRUE(line->text().isEmpty());
    }
    static QString reason(QWidget* dialog, const QString& editor)
    {
        auto* label = child<ValueLineEdit>(dialog, editor)->findChild<QLabel*>("lblError");
        return label->isVisible() ? label->text() : QString();
    }
};

const char* const emptyReason = "a number is needed (an empty field is not 0)";

// ---------------------------------------------------------------------------------------------
// Empty is no number

// An emptied coordinate or boundary value is no 0: the field says why, OK is disabled, Return
// does not accept it, and the geometry and the boundary keep what they had. A number typed again
// enables OK. The boundary dialog refuses nan beside its field as the node dialog does.
TEST_F(MainWindowTrust, EmptiedValueFieldsDisableOkAndSayWhy)
{
    open(example("empty.z2d"));
    mode(Geometry)->trigger();
    const QStringList before = geometry();

    whenModal([](QWidget* dialog) {
        EXPECT_TRUE(okButton(dialog)->isEnabled());
        empty(dialog, "txtPointY");
        EXPECT_EQ(reason(dialog, "txtPointY"), emptyReason);
        EXPECT_FALSE(okButton(dialog)->isEnabled());
        QTest::keyClick(child<ValueLineEdit>(dialog, "txtPointY")->findChild<QLineEdit*>(),
                        Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible());
        saveScreenshot(*dialog, QCoreApplication::applicationDirPath() +
                                    "/../mainwindow_trust_empty_node.png");
        // The other field emptied and one filled again: OK waits for both.
        empty(dialog, "txtPointX");
        type(dialog, "txtPointY", "0.01");
        EXPECT_EQ(reason(dialog, "txtPointY"), "");
        EXPECT_FALSE(okButton(dialog)->isEnabled());
        type(dialog, "txtPointX", "0.03");
        EXPECT_TRUE(okButton(dialog)->isEnabled());
        escape(dialog);
    });
    doubleClickInTree(scene()->nodes->at(4));
    EXPECT_EQ(geometry(), before);
    EXPECT_FALSE(modified());

    SceneBoundary* boundary = nullptr;
    for (SceneBoundary* candidate : scene()->boundaries->items())
        if (candidate->name() == "A = 0")
            boundary = candidate;
    ASSERT_NE(boundary, nullptr);
    const QString id = "magnetic_potential_real";
    const QString value = boundary->valueNakedPtr(id)->text();
    for (const char* text : {"", "nan"}) {
        SCOPED_TRACE(text);
        whenModal([id, text](QWidget* dialog) {
            EXPECT_TRUE(okButton(dialog)->isEnabled());
            if (QString(text).isEmpty())
                empty(dialog, id);
            else
                type(dialog, id, text);
            EXPECT_EQ(reason(dialog, id),
                      QString(text).isEmpty() ? emptyReason : "not a finite number");
            EXPECT_FALSE(okButton(dialog)->isEnabled());
            // OK is not clicked: a disabled button takes no click.
            QTest::mouseClick(okButton(dialog), Qt::LeftButton);
            EXPECT_TRUE(dialog->isVisible());
            cancel(dialog);
        });
        ASSERT_NO_FATAL_FAILURE(openMarkerDialog("A = 0"));
        EXPECT_EQ(boundary->valueNakedPtr(id)->text(), value);
    }
    EXPECT_FALSE(modified());
}

// A long reason beside a field wraps within the dialog: the dialog does not widen as the user
// types, its buttons keep their place, and every line of the reason is shown (the node's and the
// boundary's dialogs). The dialogs open centred on the main window, not at the screen's corner.
TEST_F(MainWindowTrust, DialogsKeepTheirWidthWhileTheUserTypes)
{
    open(example("width.z2d"));
    mode(Geometry)->trigger();
    const QRect main = window().frameGeometry();
    // Centred on the main window (to the frame and title that Qt allows for).
    const auto expectOverTheWindow = [main](QWidget* dialog) {
        const QPoint off = dialog->frameGeometry().center() - main.center();
        EXPECT_LE(off.manhattanLength(), 60)
            << dialog->metaObject()->className() << " at " << dialog->x() << ", " << dialog->y()
            << " (" << dialog->width() << " x " << dialog->height() << "), the window's centre at "
            << main.center().x() << ", " << main.center().y();
    };
    whenModal([&](QWidget* dialog) {
        expectOverTheWindow(dialog);
        const int width = dialog->width();
        auto* cancel = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
        const QPoint at = cancel->mapToGlobal(QPoint());
        for (const char* text : {"a_name_that_no_script_has_defined * 2",
                                 "a_name + another_name_that_no_script_defines_anywhere_at_all"}) {
            type(dialog, "txtPointX", text);
            QTest::qWait(50);
            auto* why = child<ValueLineEdit>(dialog, "txtPointX")->findChild<QLabel*>("lblError");
            EXPECT_TRUE(why->isVisible());
            EXPECT_TRUE(why->text().startsWith("NameError")) << why->text().toStdString();
            // The whole reason, every line of it shown: the label is not cut by the dialog's
            // edge nor covered by the row under it.
            EXPECT_EQ(why->text(), why->toolTip());
            EXPECT_TRUE(why->text().endsWith("the numbers a script defined"))
                << why->text().toStdString();
            EXPECT_GE(why->height(), why->heightForWidth(why->width()));
            const QRect label(why->mapTo(dialog, QPoint()), why->size());
            EXPECT_TRUE(dialog->rect().contains(label));
            auto* next = child<ValueLineEdit>(dialog, "txtPointY");
            EXPECT_LE(label.bottom(), next->mapTo(dialog, QPoint()).y())
                << "the reason ends under the next row";
            EXPECT_EQ(dialog->width(), width);
            EXPECT_EQ(cancel->mapToGlobal(QPoint()).x(), at.x());
        }
        saveScreenshot(*dialog, QCoreApplication::applicationDirPath() +
                                    "/../mainwindow_trust_long_reason.png");
        escape(dialog);
    });
    doubleClickInTree(scene()->nodes->at(4));
    // The boundary dialog keeps its width under a long reason too.
    whenModal([&](QWidget* dialog) {
        expectOverTheWindow(dialog);
        const int width = dialog->width();
        type(dialog, "magnetic_potential_real",
             "a_name + another_name_that_no_script_defines_anywhere_at_all");
        QTest::qWait(50);
        auto* why =
            child<ValueLineEdit>(dialog, "magnetic_potential_real")->findChild<QLabel*>("lblError");
        EXPECT_TRUE(why->isVisible());
        EXPECT_EQ(why->text(), why->toolTip());
        EXPECT_TRUE(QRect(QPoint(), dialog->size())
                        .contains(QRect(why->mapTo(dialog, QPoint()), why->size())));
        EXPECT_EQ(dialog->width(), width);
        saveScreenshot(*dialog, QCoreApplication::applicationDirPath() +
                                    "/../mainwindow_trust_long_reason_boundary.png");
        escape(dialog);
    });
    ASSERT_NO_FATAL_FAILURE(openMarkerDialog("A = 0"));
    fieldDialog([&](QWidget* dialog) {
        expectOverTheWindow(dialog);
        escape(dialog);
    });
    // The field selector of File › New and the Options.
    whenModal([&](QWidget* dialog) {
        expectOverTheWindow(dialog);
        escape(dialog);
    });
    newAction()->trigger();
    for (QAction* a : window().findChildren<QAction*>())
        if (a->menuRole() == QAction::PreferencesRole) {
            whenModal([&](QWidget* dialog) {
                expectOverTheWindow(dialog);
                escape(dialog);
            });
            a->trigger();
        }
    EXPECT_EQ(modalPending, 0);
}

// The field dialog's adaptivity tolerance emptied is refused in the field with the reason (its
// tool tip, red) and OK waits; the field's tolerance is kept.
TEST_F(MainWindowTrust, EmptiedSettingDisablesOkOfTheFieldDialog)
{
    open(example("tolerance.z2d"));
    FieldInfo* field = Zarvo2D::problem()->fieldInfo("magnetic");
    const double tolerance = field->value(FieldInfo::AdaptivityTolerance).toDouble();
    fieldDialog([](QWidget* dialog) {
        choose(dialog, "cmbAdaptivityType", int(AdaptivityType_HP));
        auto* check = child<QCheckBox>(dialog, "chkAdaptivityTolerance");
        if (!check->isChecked())
            QTest::mouseClick(check, Qt::LeftButton);
        auto* edit = child<LineEditDouble>(dialog, "txtAdaptivityTolerance");
        ASSERT_TRUE(edit->isEnabled());
        // Its tab in front, as a user brings it.
        for (auto* tabs : dialog->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(edit))
                    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier,
                                      tabs->tabBar()->tabRect(i).center());
        ASSERT_TRUE(edit->isVisible());
        EXPECT_TRUE(okButton(dialog)->isEnabled());
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        EXPECT_FALSE(okButton(dialog)->isEnabled());
        EXPECT_EQ(edit->toolTip(), "A number is needed: an empty field is not 0.");
        saveScreenshot(*dialog, QCoreApplication::applicationDirPath() +
                                    "/../mainwindow_trust_empty_tolerance.png");
        QTest::keyClicks(edit, "0.5");
        EXPECT_TRUE(okButton(dialog)->isEnabled());
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        escape(dialog);
    });
    EXPECT_EQ(field->value(FieldInfo::AdaptivityTolerance).toDouble(), tolerance);
    EXPECT_EQ(field->adaptivityType(), AdaptivityType_None);
    EXPECT_FALSE(modified());
}

// ---------------------------------------------------------------------------------------------
// Failures are seen

// A save that fails (a folder that refuses writing, even to root) shows a dialog with the reason;
// the problem keeps its file, its title and its changes, and the next Ctrl+S saves it there.
TEST_F(MainWindowTrust, FailedSaveShowsWhyAndKeepsTheChanges)
{
    const QString file = example("kept.z2d");
    open(file);
    mode(Geometry)->trigger();
    addNode("0.05", "0.05");
    ASSERT_TRUE(modified());
    const QString title = window().windowTitle();

    MainWindow::setMessageRunner({});
    QString shown;
    whenModal([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        shown = box->text();
        saveScreenshot(*dialog, QCoreApplication::applicationDirPath() +
                                    "/../mainwindow_trust_failed_save.png");
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    m_nextFileName = "/sys/kept.z2d";
    action("Save &As...")->trigger();
    EXPECT_TRUE(shown.startsWith("File '/sys/kept.z2d' cannot be saved.")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Permission denied")) << shown.toStdString();
    EXPECT_TRUE(modified());
    EXPECT_TRUE(window().isWindowModified());
    EXPECT_EQ(window().windowTitle(), title);
    EXPECT_EQ(Zarvo2D::problem()->config()->fileName(), file);

    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(modified());
    open(file);
    EXPECT_EQ(scene()->nodes->count(), 9);
}

// Before any problem was saved, Save As proposes the user's documents folder, no file named
// "data".
TEST_F(MainWindowTrust, SaveAsStartsInTheDocumentsFolder)
{
    newMagneticProblem();
    QString proposed;
    MainWindow::setSaveFileNameRunner(
        [&](QWidget*, const QString&, const QString& folder, const QString&) {
            proposed = folder;
            return QString();
        });
    action("Save &As...")->trigger();
    EXPECT_EQ(proposed, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

// A problem of the data folder that a script opened is shown as a copy, and Ctrl+S asks where
// to save it (as Save As does): the installed file is never written.
TEST_F(MainWindowTrust, SaveOfAnInstalledProblemAsksWhere)
{
    const QString installed =
        datadir() + "/resources/examples/Magnetic field/solenoid_actuator.z2d";
    const QDateTime written = QFileInfo(installed).lastModified();
    runConsole("import zarvo2d, codrel; zarvo2d.open_file(codrel.datadir('/resources/examples/"
               "Magnetic field/solenoid_actuator.z2d')); zarvo2d.geometry.add_node(0.5, 0.5)");
    ASSERT_EQ(QFileInfo(Zarvo2D::problem()->config()->fileName()).absoluteFilePath(),
              QFileInfo(installed).absoluteFilePath());
    EXPECT_TRUE(window().windowTitle().contains("solenoid_actuator (copy)"))
        << window().windowTitle().toStdString();
    EXPECT_FALSE(window().windowTitle().contains("share/zarvo2d"));
    int asked = 0;
    MainWindow::setSaveFileNameRunner(
        [&](QWidget*, const QString&, const QString&, const QString&) {
            ++asked;
            return path("mine.z2d");
        });
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(QFile::exists(path("mine.z2d")));
    EXPECT_EQ(QFileInfo(installed).lastModified(), written);
}

// A close request while the problem solves asks whether to abort: Escape goes on solving, "Abort
// and close" aborts, and the window closes once the solve has stopped; the log says that the user
// aborted, not that an unknown exception was ignored.
TEST_F(MainWindowTrust, CloseDuringASolveAsksThenAbortsAndCloses)
{
    open(example("long.z2d"));
    // Linear elements refined by h-adaptivity towards an unreachable tolerance: many steps.
    fieldDialog([](QWidget* dialog) {
        typeNumber(dialog, "txtPolynomialOrder", "1");
        choose(dialog, "cmbAdaptivityType", int(AdaptivityType_H));
        typeNumber(dialog, "txtAdaptivitySteps", "100");
        auto* check = child<QCheckBox>(dialog, "chkAdaptivityTolerance");
        if (!check->isChecked())
            QTest::mouseClick(check, Qt::LeftButton);
        auto* tolerance = child<LineEditDouble>(dialog, "txtAdaptivityTolerance");
        QTest::keyClick(tolerance, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(tolerance, "1e-9");
        ok(dialog);
    });
    markUnmodified();

    QStringList questions;
    // The answer to the question once it shows, by its button or by Escape.
    const auto answer = [&](const QString& button) {
        QTimer* poll = new QTimer(&window());
        QObject::connect(poll, &QTimer::timeout, [&, poll, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            poll->deleteLater();
            poll->stop();
            questions << box->text();
            if (button.isEmpty()) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton* candidate : box->buttons())
                if (candidate->text() == button)
                    QTest::mouseClick(candidate, Qt::LeftButton);
        });
        poll->start(20);
    };
    // Two close requests once the solve runs: Escape keeps it, the second aborts it.
    int requests = 0;
    QTimer requester;
    QObject::connect(&requester, &QTimer::timeout, [&] {
        if (!Zarvo2D::problem()->isSolving() || QApplication::activeModalWidget() == nullptr ||
            qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            return;
        ++requests;
        if (requests == 1) {
            answer(QString());
            window().close();
            EXPECT_TRUE(window().isVisible());
            EXPECT_TRUE(Zarvo2D::problem()->isSolving());
        } else if (requests == 2) {
            answer("&Abort and close");
            window().close();
            requester.stop();
        }
    });
    requester.start(200);
    Zarvo2D::problem()->actionSolve()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window().isVisible(); }, 60000));
    EXPECT_EQ(requests, 2);
    const QString question = "The problem is being solved. Abort the solve and close the program?";
    EXPECT_EQ(questions, QStringList({question, question}));
    EXPECT_FALSE(Zarvo2D::problem()->isSolving());
    EXPECT_TRUE(m_log.filter("aborted by the user").size() == 1) << m_log.join('\n').toStdString();
    EXPECT_TRUE(m_log.filter("unknown exception").isEmpty()) << m_log.join('\n').toStdString();
    // Every window of the program has gone.
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->isVisible()) << widget->metaObject()->className();
}

// ---------------------------------------------------------------------------------------------
// Scripts on the undo stack

// What a console command did to the geometry is one step of the undo stack: the first Undo takes
// back the command (its node and its move), the second the node added by hand before it; Redo
// does both again. Undo never skips past a script.
TEST_F(MainWindowTrust, ConsoleCommandsAreOneUndoStepEach)
{
    open(example("undo.z2d"));
    mode(Geometry)->trigger();
    const QStringList opened = geometry();
    addNode("0.05", "0.05");
    const QStringList byHand = geometry();
    ASSERT_EQ(byHand.size(), opened.size() + 1);

    runConsole("import zarvo2d; g = zarvo2d.geometry; g.add_node(0.04, 0.06); "
               "g.select_nodes([8]); g.move_selection(0.001, 0)");
    ASSERT_EQ(scene()->nodes->count(), 10) << m_log.join('\n').toStdString();
    const QStringList scripted = geometry();
    // The node added by hand has moved.
    QString added;
    for (const QString& line : byHand)
        if (!opened.contains(line))
            added = line;
    EXPECT_FALSE(scripted.contains(added)) << scripted.join('\n').toStdString();

    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(geometry(), byHand);
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(geometry(), opened);
    press(Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(geometry(), byHand);
    press(Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(geometry(), scripted);

    // A command that fails half-way is a step too: its node goes with one Undo.
    runConsole("g.add_node(0.045, 0.065); g.add_node(1, 'x')");
    ASSERT_EQ(scene()->nodes->count(), 11);
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(geometry(), scripted);
}

// ---------------------------------------------------------------------------------------------
// Impossible values

// A temperature below 0 K is refused beside the field with the reason and OK waits; a number far
// outside what a quantity holds (a heat flux of 1e308 W/m2) or a relative permittivity as small
// as an absolute one gets a warning beside the field and is taken.
TEST_F(MainWindowTrust, ImpossibleValuesAreRefusedAndImplausibleOnesWarned)
{
    open(example("values.z2d"));
    runConsole("import zarvo2d; zarvo2d.field('heat'); zarvo2d.field('electrostatic')");
    ASSERT_EQ(Zarvo2D::problem()->fieldInfos().count(), 3);
    mode(Geometry)->trigger();
    whenModal([](QWidget* dialog) {
        choose(dialog, "comboType", "heat_temperature");
        type(dialog, "heat_temperature", "-5");
        EXPECT_EQ(reason(dialog, "heat_temperature"), "must be at least 0");
        EXPECT_FALSE(okButton(dialog)->isEnabled());
        type(dialog, "heat_temperature", "0");
        EXPECT_TRUE(okButton(dialog)->isEnabled());
        choose(dialog, "comboType", "heat_heat_flux");
        type(dialog, "heat_heat_flux", "1e308");
        EXPECT_EQ(reason(dialog, "heat_heat_flux"),
                  "far outside the plausible range: check the number");
        EXPECT_TRUE(okButton(dialog)->isEnabled());
        saveScreenshot(*dialog, QCoreApplication::applicationDirPath() +
                                    "/../mainwindow_trust_implausible_flux.png");
        escape(dialog);
    });
    scene()->actionNewBoundaries.value("heat")->trigger();
    whenModal([](QWidget* dialog) {
        type(dialog, "electrostatic_permittivity", "3.5e-11");
        EXPECT_EQ(reason(dialog, "electrostatic_permittivity"),
                  "implausibly small for a relative value: is it an absolute one?");
        EXPECT_TRUE(okButton(dialog)->isEnabled());
        type(dialog, "electrostatic_permittivity", "3.5");
        EXPECT_EQ(reason(dialog, "electrostatic_permittivity"), "");
        escape(dialog);
    });
    scene()->actionNewMaterials.value("electrostatic")->trigger();
}

// A script's absolute temperature below 0 K is refused as the dialogs refuse it, with the reason:
// a ValueError in the console, and the boundary or material keeps what it had. 0 K itself is
// taken, and so is a negative difference of temperatures (the thermal strain's).
TEST_F(MainWindowTrust, ScriptsRefuseAbsoluteTemperaturesBelowZero)
{
    open(example("kelvin.z2d"));
    runConsole(
        "import zarvo2d; heat = zarvo2d.field('heat'); strain = zarvo2d.field('elasticity'); "
        "heat.add_boundary('cold', 'heat_temperature', {'heat_temperature': 0}); "
        "strain.add_material('steel', {'elasticity_temperature_reference': 293})");
    auto* console = scriptEditor()->findChild<PythonScriptingConsole*>();
    ASSERT_NE(console, nullptr);
    ASSERT_FALSE(console->toPlainText().contains("Error")) << console->toPlainText().toStdString();
    struct Case {
        const char* command;
        const char* refusal; // nullptr: taken
    };
    const Case cases[] = {
        {"heat.modify_boundary('cold', parameters = {'heat_temperature': -5})",
         "<class 'ValueError'>\nBoundary condition 'cold' of field 'heat': value -5 of "
         "'heat_temperature' "
         "is below 0 K: an absolute temperature is never negative."},
        {"heat.add_boundary('air', 'heat_heat_flux', {'heat_convection_external_temperature': "
         "-0.5})",
         "<class 'ValueError'>\nBoundary condition 'air' of field 'heat': value -0.5 of "
         "'heat_convection_external_temperature' is below 0 K: an absolute temperature is never "
         "negative."},
        {"strain.modify_material('steel', {'elasticity_temperature_reference': -273})",
         "<class 'ValueError'>\nMaterial 'steel' of field 'elasticity': value -273 of "
         "'elasticity_temperature_reference' is below 0 K: an absolute temperature is never "
         "negative."},
        {"strain.modify_material('steel', {'elasticity_temperature_difference': -10})", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const int before = console->toPlainText().size();
        runConsole(c.command);
        const QString answer = console->toPlainText().mid(before);
        if (c.refusal)
            EXPECT_TRUE(answer.contains(c.refusal)) << answer.toStdString();
        else
            EXPECT_FALSE(answer.contains("Error")) << answer.toStdString();
    }
    SceneBoundary* cold = nullptr;
    for (SceneBoundary* boundary : scene()->boundaries->items())
        if (boundary->name() == "cold")
            cold = boundary;
    ASSERT_NE(cold, nullptr);
    EXPECT_EQ(cold->valueNakedPtr("heat_temperature")->number(), 0.0);
    for (SceneBoundary* boundary : scene()->boundaries->items())
        EXPECT_NE(boundary->name(), "air");
    for (SceneMaterial* material : scene()->materials->items())
        if (material->name() == "steel") {
            EXPECT_EQ(material->valueNakedPtr("elasticity_temperature_reference")->number(), 293);
            EXPECT_EQ(material->valueNakedPtr("elasticity_temperature_difference")->number(), -10);
        }
}

// ---------------------------------------------------------------------------------------------
// What the log says

// A boundary value changed in a solved problem discards the solution, and the log names the
// boundary, not a change of the geometry.
TEST_F(MainWindowTrust, AChangedBoundaryIsLoggedAsSuch)
{
    open(example("boundary.z2d"));
    ASSERT_NO_FATAL_FAILURE(solve());
    mode(Geometry)->trigger();
    m_log.clear();
    whenModal([](QWidget* dialog) {
        type(dialog, "magnetic_potential_real", "0.001");
        ok(dialog);
    });
    ASSERT_NO_FATAL_FAILURE(openMarkerDialog("A = 0"));
    EXPECT_FALSE(Zarvo2D::problem()->isSolved());
    EXPECT_EQ(m_log
                  .filter("Boundary condition 'A = 0' has changed: the mesh and the solution "
                          "are discarded.")
                  .size(),
              1)
        << m_log.join('\n').toStdString();
    EXPECT_TRUE(m_log.filter("geometry has changed").isEmpty()) << m_log.join('\n').toStdString();
}

// The problem page names the problem after every edit and after a solve: by its file, or, for a
// copy of a problem installed with the program (an example), as the copy the title names.
TEST_F(MainWindowTrust, TheProblemPageKeepsTheProblemsName)
{
    const auto pageText = [this] {
        mode(Properties)->trigger();
        auto* info = page(Properties)->findChild<QWebView*>();
        EXPECT_NE(info, nullptr);
        return info ? info->page()->mainFrame()->toPlainText() : QString();
    };
    const std::pair<QString, QString> problems[] = {
        {example("named_problem.z2d"), "named_problem"},
        {datadir() + "/tests/problems/coil_and_iron_planar.z2d", "coil_and_iron_planar (copy)"}};
    for (const auto& [file, name] : problems) {
        SCOPED_TRACE(name.toStdString());
        // The changes of the one before are dropped.
        m_discardAnswer = QMessageBox::Discard;
        open(file);
        // The page's row as text: its label, a tab, the name.
        const QString row = "Name:\t" + name + "\n";
        const auto named = [&] { return pageText().contains(row); };
        ASSERT_TRUE(QTest::qWaitFor(named)) << pageText().toStdString();
        // A boundary value changed by hand.
        mode(Geometry)->trigger();
        whenModal([](QWidget* dialog) {
            type(dialog, "magnetic_potential_real", "0.001");
            ok(dialog);
        });
        ASSERT_NO_FATAL_FAILURE(openMarkerDialog("A = 0"));
        ASSERT_TRUE(modified());
        EXPECT_TRUE(QTest::qWaitFor(named)) << pageText().toStdString();
        // A node moved by hand in its dialog.
        mode(Geometry)->trigger();
        whenModal([](QWidget* dialog) {
            type(dialog, "txtPointX", "0.031");
            ok(dialog);
        });
        doubleClickInTree(scene()->nodes->at(4));
        EXPECT_TRUE(QTest::qWaitFor(named)) << pageText().toStdString();
        ASSERT_NO_FATAL_FAILURE(solve());
        EXPECT_TRUE(QTest::qWaitFor(named)) << pageText().toStdString();
    }
    screenshot("trust_problem_page_name");
    // Closed, the copy's name goes with it.
    markUnmodified();
    closeDocument();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pageText().contains("(copy)"); }))
        << pageText().toStdString();
}

// After a solve and a re-solve of a problem of two fields the post-processor panel names what the
// view shows: the field and the variable the user chose by the mouse in the panel (the heated
// channel's temperature), not the first field's first variable, whatever led to the re-solve: a
// solve with nothing changed, a boundary value changed in its dialog, a node moved in its dialog,
// the heat field's order changed in the field dialog, a new mesh first.
TEST_F(MainWindowTrust, AfterAReSolveThePanelNamesWhatTheViewShows)
{
    ASSERT_NO_FATAL_FAILURE(openExampleCopy("Heat transfer/heated_channel.z2d", "channel.z2d"));
    ASSERT_NO_FATAL_FAILURE(solve());
    auto* panel = window().findChild<QComboBox*>("cmbPostScalarFieldVariable");
    auto* fields = window().findChild<QComboBox*>("cmbFieldInfo");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(fields, nullptr);
    const auto shown = [this] { return post2DView()->scalarVariableCaption(false); };
    const auto expectPanelShowsTheView = [&](const std::string& when) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(QTest::qWaitFor([&] { return postVosmek()->isProcessed(); }, 10000));
        QTest::qWait(100);
        EXPECT_EQ(fields->currentData().toString(), postVosmek()->activeViewField()->fieldId());
        EXPECT_EQ(
            panel->currentData().toString(),
            Zarvo2D::problem()->setting()->value(ProblemSetting::View_ScalarVariable).toString());
        EXPECT_TRUE(shown().startsWith(panel->currentText()))
            << shown().toStdString() << " / " << panel->currentText().toStdString();
    };
    expectPanelShowsTheView("the first solve");

    // The heat field and its temperature chosen in the panel's lists by the mouse, and applied.
    const auto pick = [](QComboBox* combo, const QString& data) {
        const int index = combo->findData(data);
        ASSERT_GE(index, 0) << data.toStdString();
        QTest::mouseClick(combo, Qt::LeftButton);
        QAbstractItemView* list = combo->view();
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 5000));
        const QModelIndex item = list->model()->index(index, 0);
        list->scrollTo(item);
        // A list just opened takes no click as quick as a double click (Qt's guard).
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(item).center());
        ASSERT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); }, 5000));
        ASSERT_EQ(combo->currentIndex(), index);
    };
    const auto chooseTemperature = [&] {
        ASSERT_NO_FATAL_FAILURE(pick(fields, "heat"));
        ASSERT_NO_FATAL_FAILURE(pick(panel, "heat_temperature"));
        auto* apply = currentPanel()->findChild<QPushButton*>("btnApply");
        ASSERT_NE(apply, nullptr);
        QTest::mouseClick(apply, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return postVosmek()->isProcessed(); }, 10000));
        ASSERT_TRUE(shown().startsWith("Temperature")) << shown().toStdString();
    };
    ASSERT_NO_FATAL_FAILURE(chooseTemperature());
    expectPanelShowsTheView("the temperature applied");

    const auto resolved = [&](const std::string& when) {
        ASSERT_NO_FATAL_FAILURE(solve());
        EXPECT_TRUE(shown().startsWith("Temperature")) << when << ": " << shown().toStdString();
        expectPanelShowsTheView(when);
    };
    // Solved again with nothing changed, from the geometry and from the Post 2D view.
    mode(Geometry)->trigger();
    resolved("a re-solve from the geometry");
    resolved("a re-solve from the Post 2D view");

    // The heater's flux changed in its dialog.
    mode(Geometry)->trigger();
    whenModal([](QWidget* dialog) {
        type(dialog, "heat_heat_flux", "4000");
        ok(dialog);
    });
    ASSERT_NO_FATAL_FAILURE(openMarkerDialog("Heater"));
    ASSERT_FALSE(Zarvo2D::problem()->isSolved());
    resolved("a boundary value changed");

    // The outlet's corner moved in its dialog: a new mesh and a new solution.
    mode(Geometry)->trigger();
    whenModal([](QWidget* dialog) {
        type(dialog, "txtPointX", "0.11");
        ok(dialog);
    });
    doubleClickInTree(scene()->nodes->at(3));
    ASSERT_FALSE(Zarvo2D::problem()->isMeshed());
    resolved("a node moved");

    screenshot("trust_resolved_panel");
}

// ---------------------------------------------------------------------------------------------
// Meshers

// The Options' mesher path that names no program is refused in its field and OK waits; a mesh
// says which mesher ran.
TEST_F(MainWindowTrust, MesherPathsAreCheckedAndTheLogNamesTheMesher)
{
    whenModal([](QWidget* dialog) {
        auto* path = child<QLineEdit>(dialog, "txtTrianglePath");
        QTest::keyClick(path, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(path, "/no/such/triangle");
        EXPECT_EQ(path->toolTip(), "'/no/such/triangle' does not exist.");
        EXPECT_FALSE(okButton(dialog)->isEnabled());
        QTest::keyClick(path, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(path, QDir::tempPath());
        EXPECT_EQ(path->toolTip(), "'" + QDir::tempPath() + "' is not a program that can be run.");
        QTest::keyClick(path, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(path, Qt::Key_Delete);
        EXPECT_TRUE(okButton(dialog)->isEnabled());
        escape(dialog);
    });
    action("&Options")->trigger();

    open(example("mesher.z2d"));
    m_log.clear();
    Zarvo2D::problem()->actionMesh()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return Zarvo2D::problem()->isMeshed(); }, 60000));
    EXPECT_EQ(m_log.filter("Mesh Generator: Meshing with the built-in triangulation").size(), 1)
        << m_log.join('\n').toStdString();
}

// ---------------------------------------------------------------------------------------------
// Pictures

// The colour bar's panel of a picture of a 2-D view: the rows and columns of many pixels of its
// light grey (0.91 at 3/4 over white), which no lettering makes; a null rectangle without it.
QRect colourBarOf(const QImage& image)
{
    std::vector<int> columns(image.width(), 0), rows(image.height(), 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) >= 237 && qRed(c) <= 238) {
                ++columns[x];
                ++rows[y];
            }
        }
    QRect bar;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (columns[x] >= 30 && rows[y] >= 30)
                bar |= QRect(x, y, 1, 1);
    return bar;
}

// The video of a transient solve keeps one colour range for all its frames, that of all the
// steps together: the first frame's colour bar, its numbers included, is the last frame's, so
// that frames can be compared. After the generation the view takes its range from the data again.
TEST_F(MainWindowTrust, VideoFramesShareOneColourRange)
{
    ASSERT_NO_FATAL_FAILURE(openExampleCopy("Heat transfer/transient_cooling.z2d", "cooling.z2d"));
    ASSERT_TRUE(
        Zarvo2D::problem()->setting()->value(ProblemSetting::View_ScalarRangeAuto).toBool());
    ASSERT_NO_FATAL_FAILURE(solve());
    const int steps = Zarvo2D::problem()->config()->value(ProblemConfig::TimeSteps).toInt();
    ASSERT_GE(steps, 10);

    whenModal([](QWidget* dialog) {
        auto* generate = child<QPushButton>(dialog, "generate");
        auto* close = child<QPushButton>(dialog, "close");
        auto* save = child<QCheckBox>(dialog, "saveImages");
        if (!save->isChecked())
            QTest::mouseClick(save, Qt::LeftButton, Qt::NoModifier, QPoint(8, save->height() / 2));
        QTest::mouseClick(generate, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([close] { return close->isEnabled(); }, 120000));
        QTest::mouseClick(close, Qt::LeftButton);
    });
    action("Create &video...")->trigger();
    ASSERT_EQ(modalPending, 0);

    const QImage first(VideoDialog::frameFileName(1));
    const QImage last(VideoDialog::frameFileName(steps));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(last.isNull());
    first.save(QCoreApplication::applicationDirPath() + "/../mainwindow_trust_video_first.png");
    last.save(QCoreApplication::applicationDirPath() + "/../mainwindow_trust_video_last.png");
    const QRect bar = colourBarOf(first);
    ASSERT_TRUE(bar.isValid());
    EXPECT_EQ(colourBarOf(last), bar);
    EXPECT_TRUE(first.copy(bar) == last.copy(bar)) << "the frames' colour bars differ";
    // The frames differ where the field cools.
    EXPECT_FALSE(first == last);
    EXPECT_TRUE(
        Zarvo2D::problem()->setting()->value(ProblemSetting::View_ScalarRangeAuto).toBool());
}

// ---------------------------------------------------------------------------------------------
// Keys

// Alt+B and Alt+M, as the first-problem help promises, work in a problem of two fields: they ask
// which field (OK takes the one chosen, Escape nothing) and open its boundary or material dialog.
TEST_F(MainWindowTrust, AltBAndAltMAskWhichFieldInAProblemOfTwo)
{
    open(example("two.z2d"));
    runConsole("import zarvo2d; zarvo2d.field('electrostatic')");
    ASSERT_EQ(Zarvo2D::problem()->fieldInfos().count(), 2);
    const QString electrostatic = Zarvo2D::problem()->fieldInfo("electrostatic")->name();
    mode(Geometry)->trigger();
    const auto countOf = [](const auto* markers, const QString& field) {
        int count = 0;
        for (const auto* marker : markers->items())
            count += marker->fieldId() == field ? 1 : 0;
        return count;
    };
    const int boundaries = countOf(scene()->boundaries, "electrostatic");
    whenModal([electrostatic](QWidget* dialog) {
        ASSERT_EQ(dialog->objectName(), "fieldChoice");
        chooseText(dialog, "", electrostatic);
        whenModal([](QWidget* boundary) {
            auto* name = child<QLineEdit>(boundary, "txtName");
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(name, "Electrode");
            ok(boundary);
        });
        ok(dialog);
    });
    press(Qt::Key_B, Qt::AltModifier);
    EXPECT_EQ(countOf(scene()->boundaries, "electrostatic"), boundaries + 1);

    const int materials = countOf(scene()->materials, "magnetic");
    whenModal([](QWidget* dialog) {
        ASSERT_EQ(dialog->objectName(), "fieldChoice");
        escape(dialog);
    });
    press(Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(countOf(scene()->materials, "magnetic"), materials);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Exchange

// File › Export DXF reads the geometry and changes nothing: the solution and the post-processor
// stay, the problem stays unmodified, and the log tells of no change. A DXF imported into a new
// problem is counted on the problem page as it is drawn.
TEST_F(MainWindowTrust, ExportDxfChangesNothingAndTheImportIsCounted)
{
    open(example("exported.z2d"));
    ASSERT_NO_FATAL_FAILURE(solve());
    markUnmodified();
    m_log.clear();
    m_nextFileName = path("geometry.dxf");
    action("Export DXF...")->trigger();
    EXPECT_TRUE(QFileInfo(path("geometry.dxf")).size() > 0);
    EXPECT_TRUE(Zarvo2D::problem()->isSolved());
    EXPECT_TRUE(mode(Post2D)->isChecked());
    EXPECT_FALSE(modified());
    EXPECT_TRUE(m_log.filter("has changed").isEmpty()) << m_log.join('\n').toStdString();

    newMagneticProblem();
    action("Import DXF...")->trigger();
    ASSERT_EQ(scene()->nodes->count(), 8);
    ASSERT_EQ(scene()->edges->count(), 10);
    mode(Properties)->trigger();
    auto* info = page(Properties)->findChild<QWebView*>();
    ASSERT_NE(info, nullptr);
    const QRegularExpression counted("Nodes:\\s*8\\s.*Edges:\\s*10\\s",
                                     QRegularExpression::DotMatchesEverythingOption);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return counted.match(info->page()->mainFrame()->toPlainText()).hasMatch(); }, 10000))
        << info->page()->mainFrame()->toPlainText().toStdString();
    screenshot("trust_imported_dxf");
}

// Leaving a solved problem for another saves nothing and says nothing of a save.
TEST_F(MainWindowTrust, LeavingASolvedProblemSavesNothing)
{
    const QString solved = example("solved.z2d");
    open(solved);
    ASSERT_NO_FATAL_FAILURE(solve());
    m_log.clear();
    open(example("next.z2d"));
    EXPECT_EQ(m_discardQuestions, 0);
    EXPECT_TRUE(m_log.filter("Saving solution").isEmpty()) << m_log.join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(Scene::solutionArchiveName(solved)));
}

// The unit-test runner asks about the user's unsaved changes once, before the run, and never
// about the problems its tests make, however many tests clear the problem.
TEST_F(MainWindowTrust, UnitTestRunnerAsksOnceBeforeTheRun)
{
    open(example("tests.z2d"));
    mode(Geometry)->trigger();
    addNode("0.05", "0.05");
    ASSERT_TRUE(modified());
    m_discardAnswer = QMessageBox::Discard;
    int results = 0;
    whenModal([&](QWidget* dialog) {
        auto* tree = dialog->findChild<QTreeWidget*>();
        ASSERT_NE(tree, nullptr);
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->parent())
                (*it)->setCheckState(0, (*it)->text(0) == "Geometry" || (*it)->text(0) == "View"
                                            ? Qt::Checked
                                            : Qt::Unchecked);
        for (auto* button : dialog->findChildren<QPushButton*>())
            if (button->text() == "Run tests")
                QTest::mouseClick(button, Qt::LeftButton);
        results = int(static_cast<UnitTestsWidget*>(dialog)->results().tests().item().size());
        cancel(dialog);
    });
    action("Unit tests...")->trigger();
    EXPECT_GE(results, 5);
    EXPECT_EQ(m_discardQuestions, 1);
}

// Solve clicked on the left bar right after Mesh, while the mesh still runs: the solve follows
// the mesh (it was dropped without a word, as the thread was still busy).
TEST_F(MainWindowTrust, SolveClickedWhileMeshingSolvesAfterTheMesh)
{
    ASSERT_NO_FATAL_FAILURE(openExampleCopy("Heat transfer/heated_channel.z2d", "channel.z2d"));
    QToolButton* meshButton = nullptr;
    QToolButton* solveButton = nullptr;
    for (QToolBar* bar : window().findChildren<QToolBar*>()) {
        if (auto* button =
                qobject_cast<QToolButton*>(bar->widgetForAction(Zarvo2D::problem()->actionMesh())))
            meshButton = button;
        if (auto* button =
                qobject_cast<QToolButton*>(bar->widgetForAction(Zarvo2D::problem()->actionSolve())))
            solveButton = button;
    }
    ASSERT_NE(meshButton, nullptr);
    ASSERT_NE(solveButton, nullptr);
    QSignalSpy meshed(Zarvo2D::problem(), &Problem::meshed);
    QSignalSpy solved(Zarvo2D::problem(), &Problem::solved);
    QTest::mouseClick(meshButton, Qt::LeftButton);
    QTest::mouseClick(solveButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return solved.count() == 1; }, 120000));
    EXPECT_EQ(meshed.count(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mode(Post2D)->isChecked(); }, 10000));
    EXPECT_TRUE(Zarvo2D::problem()->isSolved());
    screenshot("trust_solve_after_mesh");
}

} // namespace
