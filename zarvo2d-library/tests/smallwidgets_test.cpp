// The small shared widgets: the collapsible group box's arrow (toggled only by a left click on
// one pixel), the view header following its view's texts, and the background image dialog with
// the file and rectangle it keeps for the next time.
#include "app_environment.h"
#include "gui/collapsablegroupboxbutton.h"
#include "gui/imageloaderdialog.h"
#include "gui/lineeditdouble.h"
#include "gui/sceneviewwidget.h"
#include "sceneview_preprocessor.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// The arrow's corner of the frame, inside the area a press must hit.
QPoint arrowPoint(CollapsableGroupBoxButton& box)
{
    // QRect::right() is left + width - 1, so a box 200 wide gives the point (179, 5). The box must
    // have its size before this is called, as the point follows the right edge.
    return QPoint(box.rect().right() - 20, box.rect().top() + 5);
}

TEST(CollapsableGroupBoxButton, ToggledByALeftClickOnOnePixel)
{
    CollapsableGroupBoxButton box("Scalar field");
    box.resize(200, 80);
    box.show();
    // The test ends here if the window never appears, because the later checks depend on whether
    // the box is visible.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_FALSE(box.isCollapsed());
    // The spy counts from its construction on and keeps each signal's arguments, so it has to
    // exist before the first click. The count runs 1, 2, 2, 3, 3 through the test.
    QSignalSpy collapse(&box, &CollapsableGroupBoxButton::collapseEvent);
    const QPoint arrow = arrowPoint(box);

    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, arrow);
    ASSERT_EQ(collapse.count(), 1);
    EXPECT_TRUE(collapse.at(0).at(0).toBool());
    EXPECT_TRUE(box.isCollapsed());
    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, arrow);
    EXPECT_EQ(collapse.count(), 2);
    EXPECT_FALSE(box.isCollapsed());

    // A release one pixel away, a right click and a click beside the arrow do nothing.
    QTest::mousePress(&box, Qt::LeftButton, Qt::NoModifier, arrow);
    // Press at (179, 5), release at (180, 5): the two points must be equal, not merely both within
    // the arrow.
    QTest::mouseRelease(&box, Qt::LeftButton, Qt::NoModifier, arrow + QPoint(1, 0));
    QTest::mouseClick(&box, Qt::RightButton, Qt::NoModifier, arrow);
    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(10, 50));
    EXPECT_EQ(collapse.count(), 2);
    EXPECT_FALSE(box.isCollapsed());

    // Set on a visible box: announced; on a hidden one: only stored.
    box.setCollapsed(true);
    EXPECT_EQ(collapse.count(), 3);
    box.hide();
    box.setCollapsed(false);
    EXPECT_EQ(collapse.count(), 3);
    EXPECT_FALSE(box.isCollapsed());
}

TEST(SceneViewWidget, HeaderFollowsTheViewsTexts)
{
    // Created on the heap because the header becomes its parent, as the last check on it shows,
    // and a QObject deletes its children.
    auto* view = new SceneViewPreprocessor();
    SceneViewWidget header(view);
    EXPECT_EQ(header.findChild<QLabel*>("sceneViewLabelLeft")->text(), view->labelView());
    // The labels are compared straight after the signals with no event loop run between, so the
    // header has to update during the emit.
    emit view->labelCenter("Operate on edges");
    emit view->labelRight("1.0; 2.0");
    EXPECT_EQ(header.findChild<QLabel*>("sceneViewLabelCenter")->text(), "Operate on edges");
    EXPECT_EQ(header.findChild<QLabel*>("sceneViewLabelRight")->text(), "1.0; 2.0");
    EXPECT_EQ(view->parentWidget(), &header);

    // A widget that is not a scene view has no texts to follow, so the header shows a fixed title
    // and an icon.
    SceneViewWidget info(new QLabel("welcome"));
    EXPECT_EQ(info.findChild<QLabel*>("sceneViewLabelLeft")->text(), "Info");
    EXPECT_FALSE(info.findChild<QLabel*>("sceneViewLabelPixmap")->pixmap()->isNull());
}

class ImageLoaderDialogTest : public ::testing::Test
{
protected:
    // Removing the group drops every key under it, so each test starts from the dialog's defaults.
    void SetUp() override { QSettings().remove("ImageLoaderDialog"); }
    // The runner is static and outlives the dialogs. One of those set below refers to a local of
    // its test, so it must not stay installed.
    void TearDown() override { ImageLoaderDialog::setOpenFileNameRunner(nullptr); }

    static double field(ImageLoaderDialog& dialog, const char* name)
    {
        // The name must be the object name of a child of that type; findChild gives null
        // otherwise.
        return dialog.findChild<LineEditDouble*>(name)->value();
    }
};

TEST_F(ImageLoaderDialogTest, AcceptedFileAndRectangleComeBack)
{
    QTemporaryDir folder;
    const QString image = folder.path() + "/plan.png";
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(image));
    {
        // The inner block destroys this dialog first, so what the second one shows can only come
        // from the settings.
        ImageLoaderDialog dialog;
        EXPECT_EQ(field(dialog, "txtX"), 0.0);
        EXPECT_EQ(field(dialog, "txtY"), 0.0);
        EXPECT_EQ(field(dialog, "txtWidth"), 1.0);
        EXPECT_EQ(field(dialog, "txtHeight"), 1.0);
        EXPECT_TRUE(dialog.fileName().isEmpty());
        EXPECT_TRUE(dialog.findChild<QLabel*>("lblImage")->pixmap()->isNull());

        // Stands in for the file chooser, so the click returns at once with the path instead of
        // waiting for a user.
        ImageLoaderDialog::setOpenFileNameRunner(
            [&](QWidget*, const QString&, const QString&, const QString& filter) {
                EXPECT_EQ(filter, "Images (*.png *.bmp *.jpg)");
                return image;
            });
        dialog.findChild<QPushButton*>("btnFile")->click();
        EXPECT_EQ(dialog.findChild<QLabel*>("lblImage")->pixmap()->size(), QSize(40, 30));
        // Only x and height change; y and width keep their defaults, which gives the rectangle
        // (-0.5, 0, 1, 2.5).
        dialog.findChild<LineEditDouble*>("txtX")->setValue(-0.5);
        dialog.findChild<LineEditDouble*>("txtHeight")->setValue(2.5);
        // Called by name through the meta-object, so renaming the slot still compiles but leaves
        // the result at Rejected.
        QMetaObject::invokeMethod(&dialog, "doAccept");
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.position(), QRectF(-0.5, 0.0, 1.0, 2.5));
    }
    // A missing key would read as 0.0, so 1.0 shows that the untouched default was written too.
    EXPECT_EQ(QSettings().value("ImageLoaderDialog/PositionWith").toDouble(), 1.0);
    EXPECT_EQ(QSettings().value("General/LastImageDir").toString(), folder.path());

    ImageLoaderDialog again;
    EXPECT_EQ(again.fileName(), image);
    EXPECT_EQ(field(again, "txtX"), -0.5);
    EXPECT_EQ(field(again, "txtHeight"), 2.5);

    // Removing the file and accepting stores an empty name; a cancelled choice changes nothing.
    ImageLoaderDialog::setOpenFileNameRunner(
        [](QWidget*, const QString&, const QString&, const QString&) { return QString(); });
    // The empty string returned by the runner is what a cancelled chooser gives.
    again.findChild<QPushButton*>("btnFile")->click();
    EXPECT_EQ(again.fileName(), image);
    again.findChild<QPushButton*>("btnRemove")->click();
    EXPECT_TRUE(again.findChild<QLabel*>("lblImage")->pixmap()->isNull());
    QMetaObject::invokeMethod(&again, "doAccept");
    EXPECT_TRUE(QSettings().value("ImageLoaderDialog/FileName").toString().isEmpty());
}

TEST_F(ImageLoaderDialogTest, MissingFileKeepsItsNameWithoutPicture)
{
    // Only the name is stored, with no rectangle beside it.
    QSettings().setValue("ImageLoaderDialog/FileName", "/no/such/picture.png");
    ImageLoaderDialog dialog;
    EXPECT_EQ(dialog.fileName(), "/no/such/picture.png");
    EXPECT_EQ(dialog.findChild<QLabel*>("lblFileName")->text(), "/no/such/picture.png");
    EXPECT_TRUE(dialog.findChild<QLabel*>("lblImage")->pixmap()->isNull());
    // The rectangle is not taken from the fields before accepting: here it is still null, not the
    // 0, 0, 1, 1 that a fresh dialog shows.
    EXPECT_EQ(dialog.position(), QRectF());
}

} // namespace
