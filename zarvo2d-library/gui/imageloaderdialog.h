#pragma once

#include <QDialog>
#include <QRectF>
#include <functional>

class LineEditDouble;
class QLabel;

/// Chooses a background image for the geometry view and the rectangle (x, y, width, height) it
/// covers there. The last accepted file and rectangle are offered again the next time.
class ImageLoaderDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ImageLoaderDialog(QWidget* parent = nullptr);
    ~ImageLoaderDialog() override;

    QString fileName() const { return m_fileName; }
    /// The rectangle of the last acceptance; all 0 before.
    QRectF position() const { return m_position; }

    /// Asks for an image file: (parent, caption, folder, filter) -> name, empty when cancelled.
    /// QFileDialog::getOpenFileName unless a test puts its own in place (an empty function
    /// restores the dialog).
    using FileNameRunner =
        std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
    static void setOpenFileNameRunner(const FileNameRunner& runner);

private slots:
    void doAccept();
    void doReject();
    /// Shows the name and, when the file exists, its picture.
    void doLoadFile(const QString& fileName);
    void doLoadFile();
    void doRemoveFile();

private:
    void createControls();

    QString m_fileName;
    QRectF m_position;

    QLabel* lblImage;
    QLabel* lblFileName;
    LineEditDouble* txtX;
    LineEditDouble* txtY;
    LineEditDouble* txtWidth;
    LineEditDouble* txtHeight;
};
