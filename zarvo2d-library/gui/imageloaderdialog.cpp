/*
 * Lets the user choose a picture file and type a rectangle for it, and keeps both in QSettings.
 * The constructor builds the controls and fills them from the stored values. Choosing, removing
 * and restoring a file all go through doLoadFile(fileName), which keeps m_fileName, the label and
 * the preview in step. Only doAccept copies the number fields to m_position and stores them with
 * the file name, so cancelling leaves the stored choice alone. The window geometry and the last
 * image folder are stored however the dialog ends.
 */
#include "gui/imageloaderdialog.h"

#include "gui/lineeditdouble.h"
#include "gui/numberinputsgate.h"
#include "util/gui_utils.h"
#include "util/util.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace
{

// The width is stored under "PositionWith", as the settings of earlier versions name it.
const char* const geometryKey = "ImageLoaderDialog/Geometry";
const char* const positionXKey = "ImageLoaderDialog/PositionX";
const char* const positionYKey = "ImageLoaderDialog/PositionY";
const char* const positionWidthKey = "ImageLoaderDialog/PositionWith";
const char* const positionHeightKey = "ImageLoaderDialog/PositionHeight";
const char* const fileNameKey = "ImageLoaderDialog/FileName";
const char* const lastImageDirKey = "General/LastImageDir";

// Holds the replaceable file chooser for all dialogs of this class; an empty function means the Qt
// file dialog.
ImageLoaderDialog::FileNameRunner& openFileNameRunner()
{
    static ImageLoaderDialog::FileNameRunner runner;
    return runner;
}

QPushButton* createIconButton(const QString& iconName, QWidget* parent)
{
    auto* button = new QPushButton(icon(iconName), QString(), parent);
    // Caps the button at its preferred size, so that the layout cannot stretch it.
    button->setMaximumSize(button->sizeHint());
    return button;
}

} // namespace

void ImageLoaderDialog::setOpenFileNameRunner(const FileNameRunner& runner)
{
    openFileNameRunner() = runner;
}

ImageLoaderDialog::ImageLoaderDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Image"));
    // Replaces the whole set of window flags, so the dialog appears as an ordinary window.
    setWindowFlags(Qt::Window);

    // Must come first: the lines below write into the fields and labels that it creates.
    createControls();

    QSettings settings;
    restoreWindowSize(this, geometryKey, QSize());
    // With nothing stored yet the rectangle is x 0, y 0, width 1, height 1, the same values that
    // createControls gives the fields.
    txtX->setValue(settings.value(positionXKey, 0.0).toDouble());
    txtY->setValue(settings.value(positionYKey, 0.0).toDouble());
    txtWidth->setValue(settings.value(positionWidthKey, 1.0).toDouble());
    txtHeight->setValue(settings.value(positionHeightKey, 1.0).toDouble());
    // A stored file that has since been deleted still shows its name, but no picture.
    doLoadFile(settings.value(fileNameKey, QString()).toString());
}

ImageLoaderDialog::~ImageLoaderDialog()
{
    // Done in the destructor, so the size is kept after a cancel as well.
    QSettings().setValue(geometryKey, saveGeometry());
}

void ImageLoaderDialog::createControls()
{
    lblImage = new QLabel(this);
    lblImage->setObjectName("lblImage");
    lblImage->setBackgroundRole(QPalette::Base);
    // A label normally asks for the size of its pixmap, and a large photo would blow up the
    // dialog. With the hint ignored, the layout and the minimum size below decide.
    lblImage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Stretches the picture to fill the label, so the preview does not keep the proportions of the
    // image.
    lblImage->setScaledContents(true);
    lblImage->setMinimumSize(400, 300);

    lblFileName = new QLabel(this);
    lblFileName->setObjectName("lblFileName");

    QPushButton* btnFile = createIconButton("three-dots", this);
    btnFile->setObjectName("btnFile");
    // doLoadFile is overloaded; this picks the form without arguments, which asks for a file.
    connect(btnFile, &QPushButton::clicked, this, QOverload<>::of(&ImageLoaderDialog::doLoadFile));
    auto* btnRemove = new QPushButton(icon("remove-item"), QString(), this);
    btnRemove->setObjectName("btnRemove");
    connect(btnRemove, &QPushButton::clicked, this, &ImageLoaderDialog::doRemoveFile);

    auto* fileRow = new QHBoxLayout();
    fileRow->addWidget(new QLabel(tr("Filename:")));
    fileRow->addWidget(lblFileName, 1);
    fileRow->addWidget(btnRemove);
    fileRow->addWidget(btnFile);

    txtX = new LineEditDouble(0.0, this);
    txtX->setObjectName("txtX");
    txtY = new LineEditDouble(0.0, this);
    txtY->setObjectName("txtY");
    txtWidth = new LineEditDouble(1.0, this);
    txtWidth->setObjectName("txtWidth");
    txtHeight = new LineEditDouble(1.0, this);
    txtHeight->setObjectName("txtHeight");

    auto* grid = new QGridLayout();
    grid->addWidget(new QLabel(tr("X:")), 0, 0);
    grid->addWidget(txtX, 0, 1);
    grid->addWidget(new QLabel(tr("Y:")), 1, 0);
    grid->addWidget(txtY, 1, 1);
    grid->addWidget(new QLabel(tr("Width:")), 0, 2);
    grid->addWidget(txtWidth, 0, 3);
    grid->addWidget(new QLabel(tr("Height:")), 1, 2);
    grid->addWidget(txtHeight, 1, 3);

    auto* buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &ImageLoaderDialog::doAccept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &ImageLoaderDialog::doReject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addLayout(grid);
    layout->addWidget(lblImage, 1);
    layout->addStretch();
    layout->addWidget(buttonBox);
    auto* gate = new NumberInputsGate(this, buttonBox->button(QDialogButtonBox::Ok));
    gate->watch();
}

void ImageLoaderDialog::doAccept()
{
    // QRectF takes a width and a height, not a second corner: the entries 2, 3, 4, 5 give a
    // rectangle from (2, 3) to (6, 8).
    m_position = QRectF(txtX->value(), txtY->value(), txtWidth->value(), txtHeight->value());

    QSettings settings;
    settings.setValue(positionXKey, txtX->value());
    settings.setValue(positionYKey, txtY->value());
    settings.setValue(positionWidthKey, txtWidth->value());
    settings.setValue(positionHeightKey, txtHeight->value());
    settings.setValue(fileNameKey, m_fileName);

    // Comes last, so that m_position and the settings are up to date when accepted() is emitted.
    accept();
}

void ImageLoaderDialog::doReject()
{
    reject();
}

void ImageLoaderDialog::doLoadFile(const QString& fileName)
{
    // The name is taken over before the file is looked at and is not undone by a cancel, so
    // fileName() can differ from the stored name after a rejected dialog.
    m_fileName = fileName;
    lblFileName->setText(fileName);

    if (!fileName.isEmpty() && QFile::exists(fileName)) {
        // A file that Qt cannot read as an image gives a null pixmap, which leaves the preview
        // blank.
        const QPixmap image(fileName);
        lblImage->setPixmap(image);
        lblImage->resize(image.size());
    } else {
        lblImage->setPixmap(QPixmap());
    }
}

void ImageLoaderDialog::doLoadFile()
{
    const QString caption = tr("Open file");
    const QString directory = QSettings().value(lastImageDirKey, QString()).toString();
    const QString filter = tr("Images (*.png *.bmp *.jpg)");
    // The runner and the Qt dialog get the same arguments, and both report a cancel as an empty
    // name.
    const QString fileName = openFileNameRunner()
                                 ? openFileNameRunner()(this, caption, directory, filter)
                                 : QFileDialog::getOpenFileName(this, caption, directory, filter);
    // A cancel keeps the present picture; only doRemoveFile clears it.
    if (fileName.isEmpty())
        return;

    doLoadFile(fileName);
    const QFileInfo file(fileName);
    // The folder for temporary problem files is not remembered as a starting place. Comparing QDir
    // objects instead of strings lets different spellings of one folder count as equal.
    if (QDir(file.absolutePath()) != QDir(tempProblemDir()))
        QSettings().setValue(lastImageDirKey, file.absolutePath());
}

void ImageLoaderDialog::doRemoveFile()
{
    // Clears the name, label and preview in this dialog only. Once accepted, the empty name is
    // stored, and the next dialog starts without a picture.
    doLoadFile(QString());
}
