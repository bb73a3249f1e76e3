// The 2-D views of the main window as a user sees them, in a real X server (xcb under Xvfb):
// what they draw read back from their frame buffers, and their headers. Elsewhere the tests are
// skipped.

#include "gui/sceneviewwidget.h"
#include "mainwindow_user.h"

#include <QCheckBox>
#include <QLabel>
#include <algorithm>
#include <utility>
#include <vector>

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
        ASSERT_TRUE(QTest::qWaitFor([&] { return mode(Post2D)->isChecked(); }, 60000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return postVosmek()->isProcessed(); }, 10000));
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
    // Switches the view area to a page by its mode, and lets it show.
    void showPage(int page)
    {
        mode(page)->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return this->page(page)->isVisible(); }, 5000));
        QTest::qWait(200);
    }
    // Resizes the window as a user drags its corner, and lets it lay out.
    void resizeWindow(const QSize& size)
    {
        window().resize(size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window().size() == size; }, 5000))
            << window().width() << " x " << window().height();
        QTest::qWait(200);
    }
};

// What a picture of a 2-D view shows, found by the colours the view draws: the model (the blue of
// its edges, the dark red of its nodes), the colour bar's panel (its light grey, in rows and
// columns of many pixels, which no lettering makes) and the part that the rulers leave free
// (inside their grey borders).
struct PictureLayout {
    QRect model;
    QRect bar;
    QRect free;
};

bool isGrey(QRgb c, int low, int high)
{
    return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c) && qRed(c) >= low && qRed(c) <= high;
}

PictureLayout layoutOf(const QImage& image)
{
    PictureLayout layout;
    const int w = image.width(), h = image.height();
    std::vector<int> borderColumn(w, 0), borderRow(h, 0), barColumn(w, 0), barRow(h, 0);
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb c = image.pixel(x, y) | 0xff000000;
            if (c == qRgb(0, 0, 150) || c == qRgb(150, 0, 0)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
            // The rulers' borders: grey 0.5; the colour bar's panel: grey 0.91 at 3/4 over white.
            if (isGrey(c, 127, 128)) {
                ++borderColumn[x];
                ++borderRow[y];
            }
            if (isGrey(c, 237, 238)) {
                ++barColumn[x];
                ++barRow[y];
            }
        }
    if (right >= 0)
        layout.model = QRect(QPoint(left, top), QPoint(right, bottom));

    const auto most = [](const std::vector<int>& counts, int from, int to) {
        return int(std::max_element(counts.begin() + from, counts.begin() + to) - counts.begin());
    };
    const int borderX = most(borderColumn, 0, w / 3);
    const int borderY = most(borderRow, 2 * h / 3, h);
    layout.free = QRect(QPoint(borderX + 1, 0), QPoint(w - 1, borderY - 1));

    // The bar's rows and columns: at least 30 pixels of its grey each.
    int barLeft = w, barRight = -1, barTop = h, barBottom = -1;
    for (int x = 0; x < w; ++x)
        if (barColumn[x] >= 30) {
            barLeft = std::min(barLeft, x);
            barRight = std::max(barRight, x);
        }
    for (int y = 0; y < h; ++y)
        if (barRow[y] >= 30) {
            barTop = std::min(barTop, y);
            barBottom = std::max(barBottom, y);
        }
    if (barRight >= 0 && barBottom >= 0)
        layout.bar = QRect(QPoint(barLeft, barTop), QPoint(barRight, barBottom));
    return layout;
}

// The model of the picture is whole, fills the free part of the view as far as the fit lets it
// (at least 4/5 of it in one direction) with a margin on every side, and lies beside the colour
// bar, not under it.
void expectBestFit(const QImage& image, bool withBar, const std::string& what)
{
    SCOPED_TRACE(what);
    const PictureLayout layout = layoutOf(image);
    ASSERT_TRUE(layout.model.isValid()) << "no model drawn";
    ASSERT_EQ(layout.bar.isValid(), withBar) << layout.bar.left() << " " << layout.bar.top() << " "
                                             << layout.bar.width() << " x " << layout.bar.height();
    const int right = withBar ? layout.bar.left() - 1 : layout.free.right();
    const QRect room(QPoint(layout.free.left(), layout.free.top()),
                     QPoint(right, layout.free.bottom()));
    const int margin = std::max(3, int(0.02 * std::min(room.width(), room.height())));
    const QRect& model = layout.model;
    const auto describe = [&] {
        return QString("model %1,%2 %3 x %4 in the room %5,%6 %7 x %8 of %9 x %10")
            .arg(model.left())
            .arg(model.top())
            .arg(model.width())
            .arg(model.height())
            .arg(room.left())
            .arg(room.top())
            .arg(room.width())
            .arg(room.height())
            .arg(image.width())
            .arg(image.height())
            .toStdString();
    };
    EXPECT_GE(model.left() - room.left(), margin) << describe();
    EXPECT_GE(room.right() - model.right(), margin) << describe();
    EXPECT_GE(model.top() - room.top(), margin) << describe();
    EXPECT_GE(room.bottom() - model.bottom(), margin) << describe();
    EXPECT_GE(
        std::max(double(model.width()) / room.width(), double(model.height()) / room.height()), 0.8)
        << describe();
    if (withBar) {
        EXPECT_FALSE(model.intersects(layout.bar)) << describe();
    }
}

// The example's three strips (coil, air, iron), 0.01 wide and high each, side by side.
const Point stripCentres[] = {Point(0.005, 0.005), Point(0.015, 0.005), Point(0.025, 0.005)};

// A view resized after the solve paints the field in the colours it had: the palette, not the
// grey of a texture that is gone.
TEST_F(MainWindowViews, ResizingAViewKeepsTheColoursOfTheField)
{
    ASSERT_NO_FATAL_FAILURE(solveExample());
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
    // Room for the zoomed coil beside the colour bar, however wide the panel and the docks are.
    resizeWindow(QSize(1280, 1000));
    ASSERT_NO_FATAL_FAILURE(solveExample());
    auto* vectors = window().findChild<QCheckBox*>("chkShowPost2DVectorView");
    ASSERT_NE(vectors, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return vectors->isVisible() && vectors->isEnabled(); }));
    QTest::mouseClick(vectors, Qt::LeftButton, Qt::NoModifier, QPoint(8, vectors->height() / 2));
    ASSERT_TRUE(vectors->isChecked());
    // The Apply button of the panel the check box is in.
    QPushButton* apply = nullptr;
    for (QWidget* panel = vectors->parentWidget(); panel && !apply; panel = panel->parentWidget())
        apply = panel->findChild<QPushButton*>("btnApply");
    ASSERT_NE(apply, nullptr);
    QTest::mouseClick(apply, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return postVosmek()->isProcessed(); }, 10000));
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

// At its best fit every 2-D view shows the whole model with a margin, the Post 2D view beside its
// colour bar, and it stays so when the window is resized: the views are fitted again at their
// new size.
TEST_F(MainWindowViews, BestFitShowsTheWholeModelAfterEveryResize)
{
    ASSERT_NO_FATAL_FAILURE(solveExample());
    expectBestFit(drawn(post2DView()), true, "Post 2D after the solve");
    screenshot("views_fit_solved");

    const std::pair<QSize, std::string> sizes[] = {
        {QSize(1250, 560), "wide"}, {QSize(1100, 1000), "tall"}, {QSize(1200, 800), "again"}};
    for (const auto& [size, name] : sizes) {
        resizeWindow(size);
        expectBestFit(drawn(post2DView()), true, name + " Post 2D");
        screenshot("views_fit_" + QString::fromStdString(name));
        // The mesh view shows the polynomial orders beside their colour bar.
        showPage(Mesh);
        expectBestFit(drawn(meshView()), true, name + " mesh");
        showPage(Geometry);
        expectBestFit(drawn(geometryView()), false, name + " geometry");
        showPage(Post2D);
    }
}

// Pictures of the Post 2D view show the whole model beside the colour bar at any size: saved by
// File › Export image at the view's size, and by a script at sizes of its own, as the example
// pictures are.
TEST_F(MainWindowViews, PicturesShowTheWholeModelBesideTheColourBar)
{
    ASSERT_NO_FATAL_FAILURE(solveExample());
    m_nextFileName = path("exported.png");
    action("Export image...")->trigger();
    const QImage exported(path("exported.png"));
    ASSERT_EQ(exported.size(), post2DView()->size());
    expectBestFit(exported, true, "exported");

    const QString wide = path("wide.png");
    const QString tall = path("tall.png");
    writeFile("pictures.py", QString("import zarvo2d\n"
                                     "zarvo2d.view.post2d.activate()\n"
                                     "zarvo2d.view.save_image(r'%1', 1600, 500)\n"
                                     "zarvo2d.view.zoom_best_fit()\n"
                                     "zarvo2d.view.save_image(r'%2', 500, 900)\n")
                                 .arg(wide, tall)
                                 .toUtf8());
    markUnmodified();
    m_nextFileName = path("pictures.py");
    action("Run &script...")->trigger();
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('\n').toStdString();
    const QImage widePicture(wide);
    ASSERT_EQ(widePicture.size(), QSize(1600, 500));
    expectBestFit(widePicture, true, "wide");
    const QImage tallPicture(tall);
    ASSERT_EQ(tallPicture.size(), QSize(500, 900));
    expectBestFit(tallPicture, true, "tall");
    // The window's view keeps the fit of its own size.
    expectBestFit(drawn(post2DView()), true, "the view after the pictures");
}

// A long thin model fills the view at its best fit as a square one does, in the geometry view
// and solved in the Post 2D view beside its colour bar, which covers no part of it: the half of
// the expansion muffler, the heated channel (opened from the examples, as a user opens them).
// The bar's caption is whole, in lines within the bar where it is longer than the bar may be
// wide (the flux density of the eddy currents).
TEST_F(MainWindowViews, BestFitFillsTheViewWithALongThinModel)
{
    for (const char* example : {"Acoustics/expansion_muffler", "Heat transfer/heated_channel",
                                "Magnetic field/eddy_currents_plate"}) {
        SCOPED_TRACE(example);
        const QString file = path("long.z2d");
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(datadir() + "/resources/examples/" + example + ".z2d", file));
        QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        markUnmodified();
        open(file);
        showPage(Geometry);
        const QString name = QFileInfo(example).fileName();
        expectBestFit(drawn(geometryView()), false, "geometry as opened");
        screenshot("views_long_geometry_" + name);
        Zarvo2D::problem()->actionSolve()->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return mode(Post2D)->isChecked(); }, 120000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return postVosmek()->isProcessed(); }, 10000));
        QTest::qWait(300);
        expectBestFit(drawn(post2DView()), true, "Post 2D after the solve");
        const bool longCaption = name == "eddy_currents_plate";
        if (longCaption) {
            // The real part's magnitude, chosen in the panel and applied.
            auto* variable = window().findChild<QComboBox*>("cmbPostScalarFieldVariable");
            auto* component = window().findChild<QComboBox*>("cmbPostScalarFieldVariableComp");
            ASSERT_NE(variable, nullptr);
            ASSERT_NE(component, nullptr);
            variable->setCurrentIndex(variable->findData("magnetic_flux_density_real"));
            component->setCurrentIndex(component->findData(int(PhysicFieldVariableComp_Magnitude)));
            auto* apply = currentPanel()->findChild<QPushButton*>("btnApply");
            ASSERT_NE(apply, nullptr);
            QTest::mouseClick(apply, Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return postVosmek()->isProcessed(); }, 10000));
            QTest::qWait(300);
            ASSERT_EQ(post2DView()->scalarVariableCaption(true),
                      "Flux density - real - Magnitude (T)");
            expectBestFit(drawn(post2DView()), true, "Post 2D with a long caption");
        }
        const ProblemSetting* setting = Zarvo2D::problem()->setting();
        const QStringList lines =
            post2DView()->scalarColorBarCaption(post2DView()->scalarColorBarLayout(
                setting->value(ProblemSetting::View_ScalarRangeMin).toDouble(),
                setting->value(ProblemSetting::View_ScalarRangeMax).toDouble()));
        EXPECT_EQ(lines.join(' '), post2DView()->scalarVariableCaption(true));
        if (longCaption)
            EXPECT_GT(lines.size(), 1);
        screenshot("views_long_" + name);
    }
}

// Volume integrals over an index list, computed by a script run from the window, redraw the
// Post 2D view while the script runs, with the listed area shaded and the others as they were.
TEST_F(MainWindowViews, IntegralsOverAnIndexListRedrawTheView)
{
    ASSERT_NO_FATAL_FAILURE(solveExample());
    action("Volume Integrals")->trigger();
    const QImage before = drawn(post2DView());

    // Every paint of the view ends with its caption: what it drew while the script ran is kept.
    int paintsInScript = 0;
    QImage inScript;
    const auto connection =
        QObject::connect(post2DView(), &SceneViewCommon::labelCenter, [&](const QString&) {
            if (!currentPythonEngine()->isScriptRunning())
                return;
            ++paintsInScript;
            inScript = post2DView()->grabFrameBuffer();
        });
    writeFile("integrals.py", "import zarvo2d\n"
                              "air = zarvo2d.field('magnetic').volume_integrals([1])\n");
    markUnmodified();
    m_nextFileName = path("integrals.py");
    action("Run &script...")->trigger();
    QObject::disconnect(connection);
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join('\n').toStdString();
    ASSERT_GT(paintsInScript, 0) << "the view was not redrawn while the script ran";
    ASSERT_EQ(inScript.size(), before.size());
    screenshot("views_integral_selection");

    const auto brightness = [this](const QImage& image, const Point& p) {
        const QRgb c = colourAt(post2DView(), image, p);
        return qRed(c) + qGreen(c) + qBlue(c);
    };
    EXPECT_LT(brightness(inScript, stripCentres[1]), brightness(before, stripCentres[1]) - 60);
    for (int i : {0, 2})
        EXPECT_EQ(colourAt(post2DView(), inScript, stripCentres[i]),
                  colourAt(post2DView(), before, stripCentres[i]))
            << "strip " << i;
}

// The Post 2D caption is read whole in the window's default layout (it wraps rather than being
// cut), and the chart carries a header of its own; its panel, made when first shown, offers the
// fields just solved.
TEST_F(MainWindowViews, HeadersShowTheirWholeCaption)
{
    ASSERT_NO_FATAL_FAILURE(solveExample());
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
    // The chart panel, first shown after the solve, offers the solved field.
    auto* field = currentPanel()->findChild<QComboBox*>("field");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->count(), Zarvo2D::problem()->fieldInfos().count());
    EXPECT_GT(field->count(), 0);
    EXPECT_TRUE(field->isVisible());
    screenshot("views_chart_mode");
}

} // namespace
