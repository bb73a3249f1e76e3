/*
 * Plays the stored steps of the active field through the scene view, by slider or by timer, and
 * saves each shown step as a numbered image if asked. showDialog() decides between time steps and
 * adaptive steps and connects the Generate button and the timer to the matching pair of slots.
 * Generating first fixes a common colour range and shows the first step; each timeout then reads
 * the current step from the post-processor and shows the next, until the last one stops the timer.
 * The steps, the view configuration and the scalar range are shared with the rest of the program,
 * so the constructor remembers the steps and the view configuration, and the destructor puts them
 * back and releases a held range.
 */
#include "gui/videodialog.h"

#include "gui/imagesequencedialog.h"
#include "postvosmek.h"
#include "sceneview_common.h"
#include "util/conf.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "util/util.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_setting.h"
#include "vosmek2d/solutionstore.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <limits>

namespace
{

// One handler for all dialogs, created on first use, so it can be set before a dialog exists.
// While it is empty, showDialog() uses a message box.
VideoDialog::MessageRunner& messageRunner()
{
    static VideoDialog::MessageRunner runner;
    return runner;
}

Config* config()
{
    return Zarvo2D::configComputer();
}

ProblemSetting* setting()
{
    return Zarvo2D::problem()->setting();
}

// Six significant digits: 0.1234567 gives 0.123457 and 1234567 gives 1.23457e+06.
QString timeText(double time)
{
    return QString::number(time, 'g', 6);
}

} // namespace

void VideoDialog::setMessageRunner(const MessageRunner& runner)
{
    messageRunner() = runner;
}

QString VideoDialog::videoFolder()
{
    return tempProblemDir() + "/video";
}

// Pads the step to eight digits, so that sorting by name keeps the order of the steps: step 12
// gives "0000000" + "12", of which the last eight characters are 00000012. The name has to keep
// matching the pattern in removeFrames().
QString VideoDialog::frameFileName(int step)
{
    return videoFolder() +
           QString("/video_%1.png").arg(("0000000" + QString::number(step)).right(8));
}

// The scene view and the post-processor are not owned. The destructor still uses the
// post-processor, so that has to outlive the dialog.
VideoDialog::VideoDialog(SceneViewCommon* sceneView, PostVosmek* postVosmek, QWidget* parent)
    : QDialog(parent), m_sceneView(sceneView), m_postVosmek(postVosmek)
{
    setModal(true);
    setWindowIcon(icon("video"));
    setWindowTitle(tr("Video"));
    QDir().mkpath(videoFolder());

    // Taken before anything here can change them; the destructor returns to these values.
    m_timeStepStored = m_postVosmek->activeTimeStep();
    m_adaptiveStepStored = m_postVosmek->activeAdaptivityStep();
    m_showRulersStored = config()->value(Config::Config_ShowRulers).toBool();
    m_showGridStored = config()->value(Config::Config_ShowGrid).toBool();
    m_showAxesStored = config()->value(Config::Config_ShowAxes).toBool();

    m_timer = new QTimer(this);
    createControls();

    // Generate and the timer are not connected here, because their slots depend on the kind of
    // steps, which showDialog() finds out.
    connect(m_adaptiveSlider, &QSlider::valueChanged, this, &VideoDialog::setAdaptiveStep);
    connect(m_timeSlider, &QSlider::valueChanged, this, &VideoDialog::setTransientStep);
    connect(m_close, &QPushButton::clicked, this, &VideoDialog::doClose);
    connect(m_showVideo, &QPushButton::clicked, this, &VideoDialog::doVideo);
    connect(m_openFolder, &QPushButton::clicked, this, &VideoDialog::doOpenFolder);
}

// Keeps the check boxes for the next dialog, then undoes what the dialog changed in the shared
// state. The widgets can still be read here, since Qt deletes the children after this body has
// run.
VideoDialog::~VideoDialog()
{
    QSettings settings;
    settings.setValue("VideoDialog/SaveImages", m_saveImages->isChecked());
    settings.setValue("VideoDialog/ShowGrid", m_showGrid->isChecked());
    settings.setValue("VideoDialog/ShowRulers", m_showRulers->isChecked());
    settings.setValue("VideoDialog/ShowAxes", m_showAxes->isChecked());

    // A state that never had a step (no solution was shown) has none to return to.
    if (m_timeStepStored >= 0)
        m_postVosmek->setActiveTimeStep(m_timeStepStored);
    if (m_adaptiveStepStored >= 0)
        m_postVosmek->setActiveAdaptivityStep(m_adaptiveStepStored);
    config()->setValue(Config::Config_ShowRulers, m_showRulersStored);
    config()->setValue(Config::Config_ShowGrid, m_showGridStored);
    config()->setValue(Config::Config_ShowAxes, m_showAxesStored);
    // Before the refresh, so that the view is processed with the automatic range again if a
    // generation had fixed it.
    releaseScalarRange();
    if (Zarvo2D::problem()->isSolved())
        m_postVosmek->refresh();
}

// Builds both pages, one for adaptive steps and one for time steps; showDialog() picks one and
// sets the ranges of the sliders.
void VideoDialog::createControls()
{
    const auto slider = [this](const char* name) {
        auto* s = new QSlider(Qt::Horizontal, this);
        s->setObjectName(name);
        s->setTickPosition(QSlider::TicksBelow);
        return s;
    };

    m_adaptiveStep = new QLabel(this);
    m_adaptiveStep->setObjectName("adaptiveStep");
    m_adaptiveSlider = slider("adaptiveSlider");
    auto* adaptiveGrid = new QGridLayout();
    adaptiveGrid->addWidget(new QLabel(tr("Adaptive step:")), 0, 0);
    adaptiveGrid->addWidget(m_adaptiveStep, 0, 1);
    adaptiveGrid->addWidget(new QLabel(" "), 1, 0);
    auto* adaptiveLayout = new QVBoxLayout();
    adaptiveLayout->addLayout(adaptiveGrid);
    adaptiveLayout->addWidget(m_adaptiveSlider);
    m_adaptivePage = new QWidget(this);
    m_adaptivePage->setLayout(adaptiveLayout);

    m_timeStep = new QLabel(this);
    m_timeStep->setObjectName("timeStep");
    m_time = new QLabel(this);
    m_time->setObjectName("time");
    m_timeSlider = slider("timeSlider");
    auto* timeGrid = new QGridLayout();
    timeGrid->addWidget(new QLabel(tr("Time step:")), 0, 0);
    timeGrid->addWidget(m_timeStep, 0, 1);
    timeGrid->addWidget(new QLabel(tr("Time:")), 1, 0);
    timeGrid->addWidget(m_time, 1, 1);
    auto* timeLayout = new QVBoxLayout();
    timeLayout->addLayout(timeGrid);
    timeLayout->addWidget(m_timeSlider);
    m_transientPage = new QWidget(this);
    m_transientPage->setLayout(timeLayout);

    m_pages = new QStackedWidget(this);
    m_pages->addWidget(m_adaptivePage);
    m_pages->addWidget(m_transientPage);

    QSettings settings;
    // The video has view choices of its own in the settings. Until some are saved, the boxes for
    // grid, rulers and axes start from the program's current configuration.
    const auto check = [this, &settings](const char* name, const QString& text, const char* key,
                                         const QVariant& fallback) {
        auto* box = new QCheckBox(text, this);
        box->setObjectName(name);
        box->setChecked(settings.value(key, fallback).toBool());
        return box;
    };
    m_saveImages = check("saveImages", tr("Save images to disk"), "VideoDialog/SaveImages", true);
    m_showGrid = check("showGrid", tr("Show grid"), "VideoDialog/ShowGrid",
                       config()->value(Config::Config_ShowGrid));
    m_showRulers = check("showRulers", tr("Show rulers"), "VideoDialog/ShowRulers",
                         config()->value(Config::Config_ShowRulers));
    m_showAxes = check("showAxes", tr("Show axes"), "VideoDialog/ShowAxes",
                       config()->value(Config::Config_ShowAxes));

    const auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        return b;
    };
    m_generate = button("generate", tr("Generate"));
    m_showVideo = button("showVideo", tr("Show video"));
    m_showVideo->setDefault(true);
    m_openFolder = button("openFolder", tr("Open folder"));
    m_close = button("close", tr("Close"));
    m_close->setDefault(true);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(m_generate);
    buttons->addWidget(m_showVideo);
    buttons->addWidget(m_openFolder);
    buttons->addWidget(m_close);

    auto* layout = new QGridLayout();
    layout->setColumnStretch(0, 1);
    layout->addWidget(m_pages, 0, 0, 1, 2);
    layout->addWidget(m_saveImages, 1, 0);
    layout->addWidget(m_showGrid, 1, 1);
    layout->addWidget(m_showRulers, 2, 1);
    layout->addWidget(m_showAxes, 3, 1);
    layout->addLayout(buttons, 10, 0, 1, 2);
    setLayout(layout);
    setMinimumWidth(300);
}

// Shows the page that suits the active field and runs the dialog until it is hidden. A transient
// field gets the time steps even if it is adaptive too. Each call adds connections, so one dialog
// object serves one call: connected twice, a single click would start the generation and stop it
// again.
void VideoDialog::showDialog()
{
    FieldInfo* field = m_postVosmek->activeViewField();
    SolutionStore* store = Zarvo2D::solutionStore();
    // The methods that follow take the last time level without a check, so a field with no stored
    // levels is turned away here.
    const bool stored = field && !store->timeLevels(field).isEmpty();
    const bool transient = stored && field->analysisType() == AnalysisType_Transient;
    const bool adaptive = stored && field->adaptivityType() != AdaptivityType_None;
    if (!transient && !adaptive) {
        const QString title = tr("Video Dialog");
        const QString text = tr("The active field is not time dependent or adaptive.");
        if (messageRunner())
            messageRunner()(this, title, text);
        else
            QMessageBox::information(this, title, text);
        close();
        return;
    }

    m_timeLevels = store->timeLevels(field);
    // Steps count from 0, so three levels give m_timeSteps = 2 and a slider from 0 to 2.
    m_timeSteps = m_timeLevels.size() - 1;
    m_timeStep->setText(QString("%1 / %2").arg(0).arg(m_timeSteps));
    m_time->setText(tr("%1 / %2 s").arg(timeText(0.0), timeText(m_timeLevels.last())));
    {
        const QSignalBlocker blocker(m_timeSlider);
        m_timeSlider->setRange(0, m_timeSteps);
    }

    // The store counts adaptive steps from 0, the dialog from 1: a last step of 3 gives 4 steps
    // and a slider from 1 to 4.
    m_adaptiveSteps = store->lastAdaptiveStep(field, SolutionMode_Normal, -1) + 1;
    m_adaptiveStep->setText(QString("%1 / %2").arg(1).arg(m_adaptiveSteps));
    {
        // A new slider stands at 0, so this range moves it to 1. Unblocked, that would call
        // setAdaptiveStep() and could save a frame before the user has asked for anything.
        const QSignalBlocker blocker(m_adaptiveSlider);
        m_adaptiveSlider->setRange(1, m_adaptiveSteps);
    }

    if (transient) {
        m_pages->setCurrentWidget(m_transientPage);
        connect(m_generate, &QPushButton::clicked, this, &VideoDialog::transientAnimate);
        connect(m_timer, &QTimer::timeout, this, &VideoDialog::transientAnimateNextStep);
    } else {
        m_pages->setCurrentWidget(m_adaptivePage);
        connect(m_generate, &QPushButton::clicked, this, &VideoDialog::adaptiveAnimate);
        connect(m_timer, &QTimer::timeout, this, &VideoDialog::adaptiveAnimateNextStep);
    }
    exec();
}

// Writes the check boxes into the shared configuration. This comes before the step is processed,
// so that the picture follows them; the destructor restores the former values.
void VideoDialog::applyViewSettings()
{
    config()->setValue(Config::Config_ShowRulers, m_showRulers->isChecked());
    config()->setValue(Config::Config_ShowGrid, m_showGrid->isChecked());
    config()->setValue(Config::Config_ShowAxes, m_showAxes->isChecked());
}

// Deletes by the pattern of the frame names, so other files in the folder stay.
void VideoDialog::removeFrames()
{
    QDir folder(videoFolder());
    for (const QString& name : folder.entryList({"video_*.png"}, QDir::Files))
        folder.remove(name);
}

// Shows one time step and, if asked, saves it; both the slider and the animation come through
// here. The image is saved after the refresh so that it holds this step and not the one before.
void VideoDialog::setTransientStep(int transientStep)
{
    applyViewSettings();

    showTransientStep(transientStep);

    if (m_saveImages->isChecked())
        m_sceneView->saveImageToFile(frameFileName(transientStep));

    {
        // The animation moves the slider too; without the blocker that would enter this method
        // again for the same step.
        const QSignalBlocker blocker(m_timeSlider);
        m_timeSlider->setValue(transientStep);
    }
    m_timeStep->setText(QString("%1 / %2").arg(transientStep).arg(m_timeSteps));
    const double time = transientStep < m_timeLevels.size() ? m_timeLevels[transientStep] : 0.0;
    m_time->setText(tr("%1 / %2 s").arg(timeText(time), timeText(m_timeLevels.last())));

    // Lets the window repaint and a click on Stop arrive between two frames.
    QCoreApplication::processEvents();
}

// The counterpart for adaptive steps, counted from 1 as on the slider, so the first frame is
// number 1 and not 0.
void VideoDialog::setAdaptiveStep(int adaptiveStep)
{
    applyViewSettings();

    showAdaptiveStep(adaptiveStep);

    {
        const QSignalBlocker blocker(m_adaptiveSlider);
        m_adaptiveSlider->setValue(adaptiveStep);
    }
    m_adaptiveStep->setText(QString("%1 / %2").arg(adaptiveStep).arg(m_adaptiveSteps));
    if (m_saveImages->isChecked())
        m_sceneView->saveImageToFile(frameFileName(adaptiveStep));

    QCoreApplication::processEvents();
}

// Makes the step active without touching the controls or saving an image, so holdScalarRange() can
// use it for a pass over all steps. Time steps may differ in their number of adaptive steps, so
// the last one is looked up for each.
void VideoDialog::showTransientStep(int transientStep)
{
    FieldInfo* field = m_postVosmek->activeViewField();
    m_postVosmek->setActiveTimeStep(transientStep);
    m_postVosmek->setActiveAdaptivityStep(
        Zarvo2D::solutionStore()->lastAdaptiveStep(field, SolutionMode_Normal, transientStep));
    m_postVosmek->refresh();
}

void VideoDialog::showAdaptiveStep(int adaptiveStep)
{
    // From the dialog's count to the post-processor's: step 1 here is step 0 there.
    m_postVosmek->setActiveAdaptivityStep(adaptiveStep - 1);
    m_postVosmek->refresh();
}

// Has to run before the first frame is shown, since it deletes the old images and goes through all
// steps to find the range. With saving off, earlier images are kept.
void VideoDialog::startGeneration(bool transient)
{
    // The frames of an earlier generation would otherwise play along with the new ones.
    if (m_saveImages->isChecked())
        removeFrames();
    holdScalarRange(transient);
}

// Finds the range by showing every step once, so a generation processes each step twice. It leaves
// the last step active; the callers then go to the first.
void VideoDialog::holdScalarRange(bool transient)
{
    // A range the user fixed is kept; a range taken from each step's own values would rescale
    // the colour bar from frame to frame, so that frames could not be compared. The frames share
    // the range of all their steps together.
    if (!setting()->value(ProblemSetting::View_ShowScalarView).toBool() ||
        !setting()->value(ProblemSetting::View_ScalarRangeAuto).toBool())
        return;
    // The steps are processed as their frames are, with the video's view settings.
    applyViewSettings();
    // Starts from an inverted, infinite range that any real one replaces. Steps with the ranges 0
    // to 5, -2 to 3 and 1 to 8 give -2 to 8.
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    const int first = transient ? 0 : 1;
    const int last = transient ? m_timeSteps : m_adaptiveSteps;
    for (int step = first; step <= last; ++step) {
        if (transient)
            showTransientStep(step);
        else
            showAdaptiveStep(step);
        // Each step's processing wrote its own range into the settings.
        const double min = setting()->value(ProblemSetting::View_ScalarRangeMin).toDouble();
        const double max = setting()->value(ProblemSetting::View_ScalarRangeMax).toDouble();
        // False for an inverted range and for NaN, so such a step does not count.
        if (min <= max) {
            low = std::min(low, min);
            high = std::max(high, max);
        }
    }
    // Still inverted when no step gave a range; the automatic range then stays on.
    if (!(low <= high))
        return;
    // Records that the dialog switched the automatic range off, so that releaseScalarRange() does
    // not switch it on for a user who had fixed the range. The switch comes after the loop, as
    // each step has to write its own range until then.
    m_scalarRangeHeld = true;
    setting()->setValue(ProblemSetting::View_ScalarRangeAuto, false);
    setting()->setValue(ProblemSetting::View_ScalarRangeMin, low);
    setting()->setValue(ProblemSetting::View_ScalarRangeMax, high);
}

// Does nothing unless a range is held, so stopGeneration() and the destructor may both call it.
// The limits stay as they are until the next processing with the automatic range writes new ones.
void VideoDialog::releaseScalarRange()
{
    if (!m_scalarRangeHeld)
        return;
    m_scalarRangeHeld = false;
    setting()->setValue(ProblemSetting::View_ScalarRangeAuto, true);
}

// Ends a generation, both on the user's Stop and after the last step. The step shown last remains
// active.
void VideoDialog::stopGeneration()
{
    m_close->setEnabled(true);
    m_timer->stop();
    m_generate->setText(tr("Generate"));
    releaseScalarRange();
}

void VideoDialog::transientAnimate()
{
    // The same button starts and stops; the running timer is the mark of a generation in progress.
    if (m_timer->isActive()) {
        stopGeneration();
        return;
    }
    startGeneration(/* transient = */ true);
    // The first frame is shown before the timer starts, so that the first timeout finds step 0
    // active and goes on to step 1.
    setTransientStep(0);
    m_close->setEnabled(false);
    m_generate->setText(tr("Stop"));
    // An interval of 0 fires as soon as the event loop has dealt with the waiting events, so
    // frames follow each other as fast as they can be made.
    m_timer->start(0);
}

void VideoDialog::transientAnimateNextStep()
{
    // The post-processor holds the position, not a counter here, so a slider moved meanwhile makes
    // the animation go on from there. With m_timeSteps = 2 the frames are 0, 1 and 2, and the next
    // timeout stops.
    if (m_postVosmek->activeTimeStep() >= m_timeSteps)
        stopGeneration();
    else
        setTransientStep(m_postVosmek->activeTimeStep() + 1);
}

void VideoDialog::adaptiveAnimate()
{
    if (m_timer->isActive()) {
        stopGeneration();
        return;
    }
    startGeneration(/* transient = */ false);
    setAdaptiveStep(1);
    m_close->setEnabled(false);
    m_generate->setText(tr("Stop"));
    m_timer->start(0);
}

void VideoDialog::adaptiveAnimateNextStep()
{
    // The active step counts from 0: of 4 steps the last is 3. To go on, one is added for the next
    // step and one for the dialog's count, so active step 0 leads to setAdaptiveStep(2).
    if (m_postVosmek->activeAdaptivityStep() >= m_adaptiveSteps - 1)
        stopGeneration();
    else
        setAdaptiveStep(m_postVosmek->activeAdaptivityStep() + 2);
}

void VideoDialog::doClose()
{
    // Hiding ends the exec() in showDialog(). The shared state is restored later, when the dialog
    // is destroyed.
    hide();
}

void VideoDialog::doVideo()
{
    ImageSequenceDialog player;
    player.exec();
}

void VideoDialog::doOpenFolder()
{
    // Spells out the path of videoFolder() as a URL, so the two have to change together.
    QDesktopServices::openUrl(QUrl(QString("file:///%1/video").arg(tempProblemDir())));
}
