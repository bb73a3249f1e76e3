/*
 * Plays the PNG files of the video folder as a sequence of frames, from a list read once in the
 * constructor. The slider holds the current position: the user and the timer both move it, and its
 * valueChanged signal makes animateSequence load that frame into m_pixmap. updateImage then fits
 * the frame to the label, and does so again after a resize. animate starts and stops the timer,
 * and animateNextStep ends the run at the last frame.
 */
#include "gui/imagesequencedialog.h"

#include "gui/videodialog.h"
#include "util/gui_utils.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace
{
const char* const speedKey = "ImageSequenceDialog/Speed";
// 100 % is 300 ms between two frames.
constexpr int defaultInterval = 300;
} // namespace

ImageSequenceDialog::ImageSequenceDialog(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    setWindowIcon(icon("video"));
    setWindowTitle(tr("Video"));

    // The names come sorted by name, which sets the playing order: "10.png" would come before
    // "2.png", so numbered frames need leading zeros. They carry no folder; animateSequence adds
    // it.
    m_files = QDir(VideoDialog::videoFolder()).entryList({"*.png"}, QDir::Files);

    m_timer = new QTimer(this);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName("slider");
    m_slider->setTickPosition(QSlider::TicksBelow);
    // Five frames give 0 to 4. With no frames the upper bound is -1, which Qt raises to 0.
    m_slider->setRange(0, m_files.size() - 1);
    connect(m_slider, &QSlider::valueChanged, this, &ImageSequenceDialog::animateSequence);

    m_speed = new QComboBox(this);
    m_speed->setObjectName("speed");
    // The data of each entry is the time between frames in milliseconds, 300 * 100 / percent: 25 %
    // gives 1200 and 500 % gives 60.
    m_speed->addItem(" 10 %", 3000.0);
    m_speed->addItem(" 25 %", 1200.0);
    m_speed->addItem(" 50 %", 600.0);
    m_speed->addItem(" 75 %", 400.0);
    m_speed->addItem("100 %", defaultInterval);
    m_speed->addItem("150 %", 200.0);
    m_speed->addItem("200 %", 150.0);
    m_speed->addItem("300 %", 100.0);
    m_speed->addItem("400 %", 75.0);
    m_speed->addItem("500 %", 60.0);
    int selected = m_speed->findText("100 %");
    const QVariant stored = QSettings().value(speedKey);
    // Compared as numbers, since a settings file may hand the value back as text. A value that
    // fits no entry leaves 100 % selected.
    for (int i = 0; stored.isValid() && i < m_speed->count(); i++)
        if (m_speed->itemData(i).toDouble() == stored.toDouble())
            selected = i;
    m_speed->setCurrentIndex(selected);

    m_position = new QLabel(this);
    m_position->setObjectName("position");
    m_run = new QPushButton(tr("Run"), this);
    m_run->setObjectName("run");
    m_close = new QPushButton(tr("Close"), this);
    m_close->setObjectName("close");
    m_close->setDefault(true);
    m_image = new QLabel(this);
    m_image->setObjectName("image");
    m_image->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // Without an explicit minimum the label would insist on the size of its pixmap, and the window
    // could not be made smaller than the frame.
    m_image->setMinimumSize(1, 1);

    connect(m_close, &QPushButton::clicked, this, &ImageSequenceDialog::doClose);
    connect(m_run, &QPushButton::clicked, this, &ImageSequenceDialog::animate);
    connect(m_timer, &QTimer::timeout, this, &ImageSequenceDialog::animateNextStep);

    auto* controls = new QHBoxLayout();
    controls->addWidget(m_slider, 1);
    controls->addWidget(m_position);
    controls->addWidget(new QLabel(tr("Speed:")));
    controls->addWidget(m_speed);
    controls->addWidget(m_run);
    controls->addWidget(m_close);

    auto* layout = new QVBoxLayout();
    layout->addWidget(m_image, 4);
    layout->addLayout(controls);
    setLayout(layout);

    // Called directly because the slider already stands at 0, and setting it to 0 again would send
    // no signal. It also loads the pixmap that showAtFrameSize measures.
    if (!m_files.isEmpty())
        animateSequence(0);
    showAtFrameSize();
}

void ImageSequenceDialog::showAtFrameSize()
{
    // The viewer opens at the frames' own size (within the screen), the controls below them.
    if (m_pixmap.isNull())
        return;
    layout()->activate();
    // What the dialog needs besides the image: its preferred height less that of the image label.
    const int controlsHeight = sizeHint().height() - m_image->sizeHint().height();
    const QMargins margins = layout()->contentsMargins();
    QSize wanted(std::max(sizeHint().width(), m_pixmap.width() + margins.left() + margins.right()),
                 m_pixmap.height() + controlsHeight + layout()->spacing());
    // Width and height are limited separately to 90 %: an available area of 1920 x 1040 allows
    // 1728 x 936. updateImage scales a larger frame down to fit.
    if (const QScreen* shown = screen())
        wanted = wanted.boundedTo(shown->availableGeometry().size() * 0.9);
    resize(wanted);
}

ImageSequenceDialog::~ImageSequenceDialog()
{
    // Stores the interval, not the percentage, so 200 % is kept as 150; the constructor searches
    // for the same number.
    QSettings().setValue(speedKey, m_speed->currentData());
}

void ImageSequenceDialog::animateSequence(int index)
{
    if (m_files.isEmpty() || index < 0 || index >= m_files.size())
        return;
    const QString fileName = VideoDialog::videoFolder() + "/" + m_files[index];
    // A frame deleted since the list was read is skipped, and the previous picture and position
    // text stay.
    if (!QFile::exists(fileName))
        return;
    // m_pixmap keeps the frame unscaled, so that repeated resizing starts from the full picture
    // and loses no sharpness.
    m_pixmap.load(fileName);
    updateImage();
    m_position->setText(QString("%1 / %2").arg(index + 1).arg(m_files.size()));
}

void ImageSequenceDialog::updateImage()
{
    if (m_pixmap.isNull())
        return;
    // Scaled down to the room there is, never up: a frame shows at its own size when it fits.
    const QSize room = m_image->size();
    // A frame of 800 x 600 in a room of 400 x 400 is shown at 400 x 300; one of 200 x 100 is shown
    // unchanged.
    m_image->setPixmap(room.width() >= m_pixmap.width() && room.height() >= m_pixmap.height()
                           ? m_pixmap
                           : m_pixmap.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void ImageSequenceDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    updateImage();
}

void ImageSequenceDialog::animate()
{
    // The same button starts and stops: a running timer means that this click is a stop. The
    // slider then stays at the frame reached.
    if (m_timer->isActive()) {
        m_close->setEnabled(true);
        m_timer->stop();
        m_run->setText(tr("Run"));
        return;
    }
    // Each run starts again from the first frame, also after a stop halfway.
    m_slider->setValue(0);
    // Close is locked during a run, so both places that stop the timer have to enable it again.
    m_close->setEnabled(false);
    m_run->setText(tr("Stop"));
    // The speed is read only here; a change during a run takes effect at the next start.
    m_timer->start(static_cast<int>(m_speed->currentData().toDouble()));
}

void ImageSequenceDialog::animateNextStep()
{
    // With five frames the run ends on the tick that finds the slider at 4, so the last frame gets
    // its full time. Without frames, 0 >= -1 ends it on the first tick.
    if (m_slider->value() >= m_files.size() - 1) {
        m_close->setEnabled(true);
        m_timer->stop();
        m_run->setText(tr("Run"));
        return;
    }
    // Moving the slider is what shows the frame, through valueChanged. If the user drags it during
    // a run, playing goes on from there.
    m_slider->setValue(m_slider->value() + 1);
}

void ImageSequenceDialog::doClose()
{
    // Only hides the dialog; the speed is stored when its owner destroys it.
    hide();
}
