#pragma once

#include <QDialog>
#include <QPixmap>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;

/// Plays the frames of the video folder (every "*.png" of it, in name order) at a chosen speed;
/// the speed is remembered for the next player.
class ImageSequenceDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ImageSequenceDialog(QWidget* parent = nullptr);
    ~ImageSequenceDialog() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void updateImage();
    void animate();
    void animateNextStep();
    void animateSequence(int index);
    void doClose();

private:
    void showAtFrameSize();
    QStringList m_files;
    QPixmap m_pixmap;
    QTimer* m_timer;
    QSlider* m_slider;
    QLabel* m_position;
    QComboBox* m_speed;
    QPushButton* m_run;
    QPushButton* m_close;
    QLabel* m_image;
};
