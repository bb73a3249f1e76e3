// The 2-D views of the main window as a user sees them, in a real X server (xcb under Xvfb):
// what they draw read back from their frame buffers, and their headers. Elsewhere the tests are
// skipped.

#include "gui/sceneviewwidget.h"
#include "mainwindow_user.h"

#include <QCheckBox>
#include <QLabel>

namespace
{

class MainWindowViews : public MainWindowUser
{
protected:
    // The coil and iron example solved from the window, shown in the Post 2D view.
    void solveExample()
    {
        open(example("views.z2d"));
        Zarvo2D::problem()->actionSolve()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(mode(Post2D)->isChecked(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(postVosmek()->isProcessed(), 10000);
        QTest::qWait(300);
    }
    // What the view shows, read back from its frame buffer.
    static QImage drawn(SceneViewCommon2D* view)
    {
        view->updateGL();
        return view->grabFrameBuffer();
    }
    static QRgb colourAt(SceneViewCommon2D* view, const QImage& image, const Point& p)
    {
        return image.pixel(pixel(view, p)) & 0xffffff;
    }
    QLabel* header(QWidget* page, const char* name) const
    {
        auto* label = page->parentWidget()->findChild<QLabel*>(name);
        EXPECT_NE(label, nullptr) << name;
        return label;
    }
};

// The example's three strips (coil, air, iron), 0.01 wide and high each, side by side.
const Point stripCentres[] = {Point(0.005, 0.005), Point(0.015, 0.005), Point(0.025, 0.005)};

// A view resized after the solve paints the field in the colours it had: the palette, not the
// grey of a texture that is gone.
TEST_F(MainWindowViews, ResizingAViewKeepsTheColoursOfTheField)
{
    solveExample();
    bestFitAction()->trigger();
    const QImage before = drawn(post2DView());
    QList<QRgb> colours;
    for (const Point& centre : stripCentres) {
        const QRgb colour = colourAt(post2DView(), before, centre);
        EXPECT_FALSE(qRed(colour) == qGreen(colour) && qGreen(colour) == qBlue(colour))
            << std::hex << colour;
        colours << colour;
    }

    window().resize(1000, 700);
    QTest::qWait(300);
    bestFitAction()->trigger();
    const QImage after = drawn(post2DView());
    ASSERT_NE(after.size(), before.size());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(colourAt(post2DView(), after, stripCentres[i]), colours[i])
            << "strip " << i << ": " << std::hex << colourAt(post2DView(), after, stripCentres[i]);
    screenshot("views_resized");
}

// Vectors, ticked in the post-processor panel, are drawn inside the domain: no arrow crosses the
// top or the bottom edge of the strips, along which the flux runs out of them.
TEST_F(MainWindowViews, VectorsStayInsideTheDomain)
{
    solveExample();
    auto* vectors = window().findChild<QCheckBox*>("chkShowPost2DVectorView");
    ASSERT_NE(vectors, nullptr);
    QTRY_VERIFY(vectors->isVisible() && vectors->isEnabled());
    QTest::mouseClick(vectors, Qt::LeftButton, Qt::NoModifier, QPoint(8, vectors->height() / 2));
    ASSERT_TRUE(vectors->isChecked());
    // The Apply button of the panel the check box is in.
    QPushButton* apply = nullptr;
    for (QWidget* panel = vectors->parentWidget(); panel && !apply; panel = panel->parentWidget())
        apply = panel->findChild<QPushButton*>("btnApply");
    ASSERT_NE(apply, nullptr);
    QTest::mouseClick(apply, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(postVosmek()->isProcessed(), 10000);
    // Zoom › Zoom region, a rectangle dragged around the coil, whose flux runs vertically.
    zoomRegion()->trigger();
    QTest::mouseMove(post2DView(), pixel(post2DView(), Point(0.0, 0.0)));
    QTest::mousePress(post2DView(), Qt::LeftButton, Qt::NoModifier,
                      pixel(post2DView(), Point(0.0, 0.0)));
    QTest::mouseMove(post2DView(), pixel(post2DView(), Point(0.01, 0.01)));
    QTest::mouseRelease(post2DView(), Qt::LeftButton, Qt::NoModifier,
                        pixel(post2DView(), Point(0.01, 0.01)));
    const QImage image = drawn(post2DView());
    screenshot("views_vectors");

    // Arrows are grey; nothing else is drawn in the bands just above and below the coil (its
    // left half: the colour bar lies over the right).
    const QPoint low = pixel(post2DView(), Point(0.0, 0.0));
    const QPoint high = pixel(post2DView(), Point(0.01, 0.01));
    ASSERT_GT(high.x() - low.x(), 150) << "the coil is too small to look at";
    const int left = low.x() + 3;
    const int right = (low.x() + high.x()) / 2;
    const auto arrowsIn = [&image, left, right](int top, int bottom) {
        int count = 0;
        for (int y = std::max(top, 0); y <= std::min(bottom, image.height() - 1); ++y)
            for (int x = left; x <= right; ++x) {
                const QRgb c = image.pixel(x, y);
                if (qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) < 180)
                    ++count;
            }
        return count;
    };
    EXPECT_GT(arrowsIn(high.y() + 3, low.y() - 3), 100);
    EXPECT_EQ(arrowsIn(high.y() - 40, high.y() - 3), 0);
    EXPECT_EQ(arrowsIn(low.y() + 3, low.y() + 40), 0);
}

// The Post 2D caption is read whole in the window's default layout (it wraps rather than being
// cut), and the chart carries a header of its own.
TEST_F(MainWindowViews, HeadersShowTheirWholeCaption)
{
    solveExample();
    QLabel* caption = header(post2DView(), "sceneViewLabelCenter");
    ASSERT_NE(caption, nullptr);
    EXPECT_TRUE(caption->text().endsWith("Magnitude")) << caption->text().toStdString();
    const QRect room = caption->contentsRect();
    const QRect needed = caption->fontMetrics().boundingRect(
        room, Qt::TextWordWrap | Qt::AlignCenter, caption->text());
    EXPECT_LE(needed.width(), room.width());
    EXPECT_LE(needed.height(), room.height());
    screenshot("views_header");

    mode(Chart)->trigger();
    auto* page = qobject_cast<SceneViewWidget*>(currentPage());
    ASSERT_NE(page, nullptr);
    auto* name = page->findChild<QLabel*>("sceneViewLabelLeft");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Chart");
    EXPECT_TRUE(name->isVisible());
}

} // namespace
