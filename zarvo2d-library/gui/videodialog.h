#pragma once

#include <QDialog>
#include <functional>

class PostVosmek;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QStackedWidget;
class QTimer;
class SceneViewCommon;

/// Steps the result view through the stored time steps of a transient field, or the adaptivity
/// steps of an adaptive one, and can save every step shown as a PNG frame
/// ("video_<step, 8 digits>.png" in the folder "video" of the temporary problem folder). A new
/// generation that saves frames first removes the frames of an earlier one. Closing the dialog
/// brings back the time step, adaptivity step and grid, ruler and axis settings of before.
class VideoDialog : public QDialog
{
    Q_OBJECT

public:
    VideoDialog(SceneViewCommon* sceneView, PostVosmek* postVosmek, QWidget* parent = nullptr);
    ~VideoDialog() override;

    /// Prepares the pages for the active field and runs the dialog modally; a field neither
    /// transient nor adaptive gets an information box instead.
    void showDialog();

    /// Shows the information box: (parent, title, text). QMessageBox unless a test puts its own
    /// in place (an empty function restores the box).
    using MessageRunner = std::function<void(QWidget*, const QString&, const QString&)>;
    static void setMessageRunner(const MessageRunner& runner);

    /// The folder of the frames and the file of a step's frame.
    static QString videoFolder();
    static QString frameFileName(int step);

private slots:
    void adaptiveAnimate();
    void adaptiveAnimateNextStep();
    void setAdaptiveStep(int adaptiveStep);
    void transientAnimate();
    void transientAnimateNextStep();
    void setTransientStep(int transientStep);
    void doClose();
    void doVideo();
    void doOpenFolder();

private:
    SceneViewCommon* m_sceneView;
    PostVosmek* m_postVosmek;

    int m_timeStepStored;
    int m_adaptiveStepStored;
    bool m_showRulersStored;
    bool m_showGridStored;
    bool m_showAxesStored;
    bool m_scalarRangeHeld = false;

    QList<double> m_timeLevels;
    int m_timeSteps = 0;
    int m_adaptiveSteps = 0;

    QTimer* m_timer;
    QStackedWidget* m_pages;
    QWidget* m_adaptivePage;
    QWidget* m_transientPage;
    QLabel* m_adaptiveStep;
    QLabel* m_timeStep;
    QLabel* m_time;
    QSlider* m_adaptiveSlider;
    QSlider* m_timeSlider;
    QCheckBox* m_saveImages;
    QCheckBox* m_showGrid;
    QCheckBox* m_showRulers;
    QCheckBox* m_showAxes;
    QPushButton* m_generate;
    QPushButton* m_showVideo;
    QPushButton* m_openFolder;
    QPushButton* m_close;

    void createControls();
    /// Writes the check boxes' grid, ruler and axis states into the configuration.
    void applyViewSettings();
    /// Removes the frames of an earlier generation.
    static void removeFrames();
    void startGeneration(bool transient);
    /// Shows the step in the view (the post-processor processes it).
    void showTransientStep(int transientStep);
    void showAdaptiveStep(int adaptiveStep);
    /// While frames are made from a scalar view whose range follows the data, the range of all
    /// the steps together, fixed; released when the generation stops or the dialog closes.
    void holdScalarRange(bool transient);
    void releaseScalarRange();
    void stopGeneration();
};
