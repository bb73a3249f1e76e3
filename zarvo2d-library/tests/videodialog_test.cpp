// The video dialog over a solved three-step transient heat problem: the frames it writes (and the
// earlier ones it removes), the labels, the configuration it restores on closing and the field
// it refuses; the player's speed setting and its frames.

#include "gui/imagesequencedialog.h"
#include "gui/videodialog.h"
#include "postvosmek.h"
#include "scene_fixture.h"
#include "scenemarker.h"
#include "sceneview_mesh.h"
#include "screenshot_support.h"
#include "util/conf.h"
#include "util/log.h"
#include "vosmek2d/problem_setting.h"
#include "vosmek2d/solutionstore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

namespace
{

// Runs the dialogs on the application's shared problem and scene. solveHeat fills the problem,
// generate drives a VideoDialog through its own buttons, and frames reads back what was written.
// Settings and the frame folder outlive a test, so SetUp clears both and TearDown clears the
// folder again.
class VideoDialogTest : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // The connection has no receiver object whose destruction would end it, and the lambda
        // holds this, so the handle is kept for TearDown to disconnect by hand.
        m_errors = QObject::connect(
            Zarvo2D::log(), &Log::errorMsg,
            [this](const QString& module, const QString& text) { errors << module + ": " + text; });
        // Remembered values would change what the dialogs open with: PlayerKeepsItsSpeed, for one,
        // expects 100 % before it picks another speed.
        QSettings().remove("VideoDialog");
        QSettings().remove("ImageSequenceDialog");
        QDir(VideoDialog::videoFolder()).removeRecursively();
    }
    void TearDown() override
    {
        QObject::disconnect(m_errors);
        // The runner is static and can still refer to a local list of the test that installed it,
        // so it must not outlast that test.
        VideoDialog::setMessageRunner({});
        QDir(VideoDialog::videoFolder()).removeRecursively();
        SceneTest::TearDown();
        // The fields allocated by solveHeat are freed here, each after it has left the problem, so
        // that the problem does not keep a pointer to a deleted field.
        for (FieldInfo* f : Zarvo2D::problem()->fieldInfos()) {
            Zarvo2D::problem()->removeField(f);
            delete f;
        }
    }

    /// The heat field on the unit square heated inside and held at 0 on the edges, solved in
    /// three steps of 0.5 s (transient), or once, or in three adaptive steps.
    FieldInfo* solveHeat(bool transient, bool adaptive = false)
    {
        auto* field = new FieldInfo("heat");
        Zarvo2D::problem()->addField(field);
        field->setValue(FieldInfo::SpacePolynomialOrder, 2);
        if (adaptive) {
            field->setAdaptivityType(AdaptivityType_H);
            field->setValue(FieldInfo::AdaptivitySteps, 3);
            // A tolerance this tight keeps the error estimate from ending the adaptivity early;
            // the adaptive test needs more than one stored step.
            field->setValue(FieldInfo::AdaptivityTolerance, 1e-12);
        }
        auto* wall = new SceneBoundary(field, "wall", "heat_temperature",
                                       {{"heat_temperature", Value(0.0)}});
        scene->addBoundary(wall);
        auto* inside = new SceneMaterial(field, "inside",
                                         {{"heat_conductivity", Value(1.0)},
                                          {"heat_volume_heat", Value(10.0)},
                                          {"heat_density", Value(1.0)},
                                          {"heat_specific_heat", Value(1.0)}});
        scene->addMaterial(inside);
        const QList<Point> corners = {Point(0, 0), Point(1, 0), Point(1, 1), Point(0, 1)};
        // The modulo closes the outline: i = 3 joins (0, 1) back to (0, 0).
        for (int i = 0; i < 4; i++)
            edge(corners[i], corners[(i + 1) % 4])->addMarker(wall);
        label(0.5, 0.5, 0.1)->addMarker(inside);
        // With the fixed method the step length is 1.5 / 3 = 0.5 s. The initial state counts as
        // step 0, so the solution has steps 0 to 3.
        if (transient) {
            field->setAnalysisType(AnalysisType_Transient);
            field->setValue(FieldInfo::TransientInitialCondition, 0.0);
            ProblemConfig* config = Zarvo2D::problem()->config();
            config->setValue(ProblemConfig::TimeMethod, TimeStepMethod_Fixed);
            config->setValue(ProblemConfig::TimeSteps, 3);
            config->setValue(ProblemConfig::TimeTotal, 1.5);
        }
        Zarvo2D::problem()->solve(/* silent = */ false);
        // EXPECT and not ASSERT, because a fatal assertion cannot return from a function that has
        // a return value. The caller therefore goes on even when the solve failed, with the logged
        // errors in the message.
        EXPECT_TRUE(Zarvo2D::problem()->isSolved()) << errors.join("\n").toStdString();
        post.setActiveViewField(field);
        // The last step is made active; the transient test later expects to find it active again
        // once the dialog has closed.
        post.setActiveTimeStep(transient ? 3 : 0);
        post.setActiveAdaptivityStep(0);
        post.refresh();
        return field;
    }

    /// Shows the dialog; once it runs, presses "Generate" and, when the generation has ended,
    /// "Close". Returns the labels seen when it ended.
    QStringList generate(VideoDialog& dialog)
    {
        QStringList seen;
        // showDialog returns only when the dialog has closed, so the click is queued beforehand
        // and runs from the dialog's event loop.
        QTimer::singleShot(0, &dialog,
                           [&dialog]() { dialog.findChild<QPushButton*>("generate")->click(); });
        QTimer poll;
        bool started = false;
        QObject::connect(&poll, &QTimer::timeout, &dialog, [&]() {
            auto* generate = dialog.findChild<QPushButton*>("generate");
            // The button reads "Generate" both before the start and after the end. Only having
            // seen "Stop" in between tells the two apart.
            started = started || generate->text() == "Stop";
            // The visibility check keeps a late tick from adding the labels again after the dialog
            // was closed; the callers expect exactly three.
            if (!started || !dialog.isVisible() || generate->text() != "Generate" ||
                !dialog.findChild<QPushButton*>("close")->isEnabled())
                return;
            seen << dialog.findChild<QLabel*>("timeStep")->text()
                 << dialog.findChild<QLabel*>("time")->text()
                 << dialog.findChild<QLabel*>("adaptiveStep")->text();
            dialog.findChild<QPushButton*>("close")->click();
        });
        poll.start(1);
        dialog.showDialog();
        return seen;
    }

    // The numbers in the file names are padded with zeros to eight digits, so name order is step
    // order. A missing folder gives an empty list.
    static QStringList frames()
    {
        return QDir(VideoDialog::videoFolder()).entryList({"*.png"}, QDir::Files, QDir::Name);
    }

    // Views and dialogs are given its address. As a fixture member it outlives those locals of the
    // test.
    PostVosmek post;
    // Filled from the log as "module: text" and printed by failing expectations; an entry alone
    // does not fail a test.
    QStringList errors;

private:
    QMetaObject::Connection m_errors;
};

TEST_F(VideoDialogTest, TransientGenerationWritesAFramePerStep)
{
    // The frames are pictures of a view drawn by OpenGL.
    if (!onRealDisplay())
        GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
    solveHeat(/* transient = */ true);
    SceneViewMesh view(&post);
    view.resize(320, 240);
    view.show();
    // The view can draw only after its window has been exposed, and the generation takes its
    // pictures from it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    Config* config = Zarvo2D::configComputer();
    // Grid and rulers are set opposite to what the check boxes choose below, so the checks after
    // closing can tell restored values from ones the dialog left behind.
    config->setValue(Config::Config_ShowGrid, true);
    config->setValue(Config::Config_ShowRulers, false);
    config->setValue(Config::Config_ShowAxes, true);
    // A frame of an earlier, longer generation.
    QDir().mkpath(VideoDialog::videoFolder());
    // Step 7 lies beyond the three solved steps, so no new frame overwrites this file: it
    // disappears only if the generation removes it.
    QFile old(VideoDialog::frameFileName(7));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();

    // Declared outside the dialog's scope because closing adds the last entry. Steps 0 to 3 are
    // processed twice, which gives eight times false, and the closing refresh gives one true.
    QList<bool> gridWhenDrawn;
    {
        VideoDialog dialog(&view, &post);
        dialog.findChild<QCheckBox*>("showGrid")->setChecked(false);
        dialog.findChild<QCheckBox*>("showRulers")->setChecked(true);
        // The dialog as context ends this connection together with the dialog, so later refreshes
        // are not recorded.
        QObject::connect(&post, &PostVosmek::processed, &dialog, [&]() {
            gridWhenDrawn << config->value(Config::Config_ShowGrid).toBool();
        });
        const QStringList seen = generate(dialog);
        ASSERT_EQ(seen.size(), 3);
        EXPECT_EQ(seen[0], "3 / 3");
        EXPECT_EQ(seen[1], "1.5 / 1.5 s");
        EXPECT_EQ(post.activeTimeStep(), 3);
    }
    // Each step drew without the grid (the steps are processed once before the frames, for the
    // colour range they share); the closing refresh with it again.
    EXPECT_EQ(gridWhenDrawn,
              (QList<bool>{false, false, false, false, false, false, false, false, true}));
    // Three time steps give four frames, since step 0, the initial state, has one too. The file of
    // step 7 is gone.
    EXPECT_EQ(frames(), (QStringList{"video_00000000.png", "video_00000001.png",
                                     "video_00000002.png", "video_00000003.png"}))
        << errors.join("\n").toStdString();
    // QImage is null when the file cannot be decoded, so this checks the content and not just the
    // name.
    EXPECT_FALSE(QImage(VideoDialog::videoFolder() + "/video_00000002.png").isNull());
    // Closing brings back what was set before.
    EXPECT_TRUE(config->value(Config::Config_ShowGrid).toBool());
    EXPECT_FALSE(config->value(Config::Config_ShowRulers).toBool());
    EXPECT_TRUE(config->value(Config::Config_ShowAxes).toBool());
    EXPECT_EQ(post.activeTimeStep(), 3);
    // The check boxes are remembered.
    EXPECT_FALSE(QSettings().value("VideoDialog/ShowGrid").toBool());
    EXPECT_TRUE(QSettings().value("VideoDialog/ShowRulers").toBool());
    // The test never touches this box and SetUp removed the stored value, so true is what the
    // dialog starts with.
    EXPECT_TRUE(QSettings().value("VideoDialog/SaveImages").toBool());
}

TEST_F(VideoDialogTest, AdaptiveFramesCountFromOne)
{
    if (!onRealDisplay())
        GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
    FieldInfo* field = solveHeat(/* transient = */ false, /* adaptive = */ true);
    // The last step is an index counted from zero, so one more is the number of steps.
    const int steps = Zarvo2D::solutionStore()->lastAdaptiveStep(field, SolutionMode_Normal) + 1;
    ASSERT_GT(steps, 1);
    SceneViewMesh view(&post);
    view.resize(320, 240);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    {
        VideoDialog dialog(&view, &post);
        const QStringList seen = generate(dialog);
        ASSERT_EQ(seen.size(), 3);
        // A single arg call replaces both %1 marks: three steps give "3 / 3".
        EXPECT_EQ(seen[2], QString("%1 / %1").arg(steps));
    }
    QStringList expected;
    // Steps count from one here, unlike the transient frames: three steps give video_00000001.png
    // to video_00000003.png and no file numbered zero.
    for (int step = 1; step <= steps; step++)
        expected << QFileInfo(VideoDialog::frameFileName(step)).fileName();
    EXPECT_EQ(frames(), expected) << errors.join("\n").toStdString();
}

TEST_F(VideoDialogTest, SteadyFieldWithoutAdaptivityIsRefused)
{
    solveHeat(/* transient = */ false);
    SceneViewMesh view(&post);
    QStringList boxes;
    // The runner receives the text instead of a message box that somebody would have to close.
    VideoDialog::setMessageRunner([&boxes](QWidget*, const QString& title, const QString& text) {
        boxes << title + ": " + text;
    });
    VideoDialog dialog(&view, &post);
    // Nothing here would close the dialog, so the test ends only because showDialog returns at
    // once for such a field.
    dialog.showDialog();
    EXPECT_EQ(boxes,
              QStringList{"Video Dialog: The active field is not time dependent or adaptive."});
    EXPECT_TRUE(frames().isEmpty());
}

// The number is padded to eight digits and longer ones keep their last eight: 123456789 becomes
// 23456789, so steps 100000000 apart share a name.
TEST(VideoFrames, FileNames)
{
    EXPECT_TRUE(VideoDialog::frameFileName(12).endsWith("/video/video_00000012.png"));
    EXPECT_TRUE(VideoDialog::frameFileName(0).endsWith("/video/video_00000000.png"));
    EXPECT_TRUE(VideoDialog::frameFileName(123456789).endsWith("/video/video_23456789.png"));
}

TEST_F(VideoDialogTest, PlayerKeepsItsSpeed)
{
    QDir().mkpath(VideoDialog::videoFolder());
    // Step 1 is saved before step 0, so a player that took the files in order of creation would
    // show blue first.
    for (int step : {1, 0}) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(step == 0 ? Qt::red : Qt::blue);
        ASSERT_TRUE(image.save(VideoDialog::frameFileName(step)));
    }
    {
        ImageSequenceDialog player;
        auto* speed = player.findChild<QComboBox*>("speed");
        EXPECT_EQ(speed->currentText(), "100 %");
        EXPECT_EQ(speed->count(), 10);
        EXPECT_EQ(player.findChild<QLabel*>("position")->text(), "1 / 2");
        // The entry's text starts with a blank, and findText compares the whole text.
        speed->setCurrentIndex(speed->findText(" 10 %"));
    }
    // The stored setting is a number and not the entry's text; the second player has to find " 10
    // %" from it.
    EXPECT_EQ(QSettings().value("ImageSequenceDialog/Speed").toDouble(), 3000.0);
    ImageSequenceDialog player;
    EXPECT_EQ(player.findChild<QComboBox*>("speed")->currentText(), " 10 %");
    // The frames in name order: the first one shows red.
    player.resize(200, 150);
    player.show();
    // Showing the window only queues its layout and painting, so the events must run before the
    // picture has its final size.
    QCoreApplication::processEvents();
    const QPixmap shown = *player.findChild<QLabel*>("image")->pixmap();
    ASSERT_FALSE(shown.isNull());
    // The centre pixel stays clear of blended colours at the picture's border.
    EXPECT_EQ(shown.toImage().pixel(shown.width() / 2, shown.height() / 2), qRgb(255, 0, 0));
    // Kept in proportion: 4 : 3.
    EXPECT_NEAR(double(shown.width()) / shown.height(), 4.0 / 3.0, 0.05);
}

// The player opens at the frames' size: the picture is neither a strip nor scaled down.
TEST_F(VideoDialogTest, PlayerOpensAtTheFramesSize)
{
    QDir().mkpath(VideoDialog::videoFolder());
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(VideoDialog::frameFileName(0)));
    ImageSequenceDialog player;
    player.show();
    QCoreApplication::processEvents();
    // The label may be larger than a frame, but the picture in it must have exactly the frame's
    // size.
    const QSize shown = player.findChild<QLabel*>("image")->size();
    EXPECT_GE(shown.width(), 320);
    EXPECT_GE(shown.height(), 240);
    const QPixmap picture = player.findChild<QLabel*>("image")->pixmap(Qt::ReturnByValue);
    EXPECT_EQ(picture.size(), QSize(320, 240));
}

} // namespace
