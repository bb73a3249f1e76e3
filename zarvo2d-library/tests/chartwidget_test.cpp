// The chart panel over a made-up field (V = x + 10 * time step, E = (1, 0)): the export's columns
// and rows, the picture's size, the axes of flat and mirrored curves, the time chart's stored
// steps, and the panel's settings and pages; with a screenshot of a chart under Xvfb.

#include "chart_fixture.h"
#include "chartview.h"
#include "chartwidget.h"
#include "screenshot_support.h"
#include "util/util.h"
#include "vosmek2d/problem_setting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gui/lineeditdouble.h>
#include <qcustomplot.h>

namespace
{

// The fixture tests work the panel through its controls, found by object name, and read the
// outcome back from the plot, the written files or the stored settings. The usual order is a
// stored solution, then solved(), then a ChartView with a ChartWidget built on it, then line() and
// chooseVariable(), and last a click on Apply, which draws the curve that graph() reads. File
// dialogs are replaced by a runner that returns nextFileName and records the caption and folder it
// was given. The test of ChartLine stands apart and needs no problem at all.
class ChartWidgetTest : public ChartProblemTest
{
protected:
    void SetUp() override
    {
        ChartProblemTest::SetUp();
        // The lambda captures this and the runner is static, so it has to be taken back in
        // TearDown, before the fixture it points to is destroyed.
        ChartWidget::setSaveFileNameRunner(
            [this](QWidget*, const QString& caption, const QString& folder, const QString&) {
                captions << caption;
                folders << folder;
                return nextFileName;
            });
        // The tests check both that the export writes this key and that the picture does not, so a
        // value left by an earlier test would spoil them.
        QSettings().remove("General/LastDataDir");
    }
    void TearDown() override
    {
        ChartWidget::setSaveFileNameRunner({});
        ChartProblemTest::TearDown();
    }

    /// A solved steady-state problem and the panel over a fresh chart.
    void solvedSteadyState()
    {
        chartField(/* transient = */ false);
        // The solution is stored before solved() is called, and the panel is built after both, so
        // it finds a solved problem from its start.
        storeSteps({0});
        Zarvo2D::problem()->solved();
        chart = std::make_unique<ChartView>();
        panel = std::make_unique<ChartWidget>(chart.get());
    }

    // The expectation is not fatal: for an unknown name the message is followed by a null result.
    // The callers here use the pointer without a check, so the names must be the object names the
    // panel sets.
    template <typename T> T* control(const char* name)
    {
        T* widget = panel->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void line(double x0, double y0, double x1, double y1, int points)
    {
        control<LineEditDouble>("startX")->setValue(x0);
        control<LineEditDouble>("startY")->setValue(y0);
        control<LineEditDouble>("endX")->setValue(x1);
        control<LineEditDouble>("endY")->setValue(y1);
        control<QSpinBox>("points")->setValue(points);
    }
    // The variable goes first because the components on offer depend on it. Both boxes are
    // searched by their item data, not by the text shown; an id that is not found gives index -1,
    // which empties the selection.
    void chooseVariable(const QString& id, int component)
    {
        auto* variable = control<QComboBox>("variable");
        variable->setCurrentIndex(variable->findData(id));
        auto* components = control<QComboBox>("component");
        components->setCurrentIndex(components->findData(component));
    }
    // The plot keeps the data of a graph sorted by key, so the pairs come in ascending key
    // whatever the order in which the line was sampled. A graph must exist, so Apply comes first.
    QVector<QPair<double, double>> graph() const
    {
        QVector<QPair<double, double>> points;
        for (const QCPGraphData& point : *chart->plot()->graph(0)->data())
            points.append({point.key, point.value});
        return points;
    }
    static QStringList lines(const QString& fileName)
    {
        // Opened without the text flag, so that a carriage return in the file reaches the check
        // below instead of being converted away.
        QFile file(fileName);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
        const QByteArray text = file.readAll();
        // Every line ends with "\n" alone.
        EXPECT_FALSE(text.contains('\r'));
        EXPECT_TRUE(text.isEmpty() || text.endsWith('\n'));
        QStringList result = QString::fromUtf8(text).split('\n');
        // Splitting after a final "\n" leaves one empty string at the end: "a\nb\n" gives "a", "b"
        // and "". Removing it leaves the real lines, and an empty file gives an empty list.
        result.removeLast();
        return result;
    }

    QTemporaryDir folder;
    // The answer of the next file dialog; empty stands for Cancel.
    QString nextFileName;
    // One entry for each dialog asked for, in order, so last() belongs to the latest click.
    QStringList captions;
    QStringList folders;
    // Declared before the panel, which is built on its pointer: members are destroyed in reverse
    // order, so the panel goes first.
    std::unique_ptr<ChartView> chart;
    std::unique_ptr<ChartWidget> panel;
};

// The line from (0, 0) to (3, 4) is 5 long, so three points lie at the lengths 0, 2.5 and 5.
// Reversing changes only the order of the points.
TEST(ChartLine, SamplePointsAndHorizontalAxis)
{
    const ChartLine forward(Point(0, 0), Point(3, 4), 3);
    const QList<Point> points = forward.samplePoints();
    ASSERT_EQ(points.size(), 3);
    EXPECT_EQ(points[1], Point(1.5, 2));
    EXPECT_EQ(points[2], Point(3, 4));
    const QList<Point> reversed = ChartLine(Point(0, 0), Point(3, 4), 3, true).samplePoints();
    EXPECT_EQ(reversed.first(), Point(3, 4));
    EXPECT_EQ(reversed.last(), Point(0, 0));
    EXPECT_TRUE(ChartLine(Point(0, 0), Point(3, 4), 0).samplePoints().isEmpty());

    // The second argument chooses the axis: 0 is x, 1 is y and 2 is the length along the line,
    // here sqrt(1.5 * 1.5 + 2 * 2) = 2.5 for the middle point.
    EXPECT_EQ(ChartWidget::horizontalAxisValues(points, 2), (QList<double>{0, 2.5, 5}));
    EXPECT_EQ(ChartWidget::horizontalAxisValues(points, 0), (QList<double>{0, 1.5, 3}));
    EXPECT_EQ(ChartWidget::horizontalAxisValues(points, 1), (QList<double>{0, 2, 4}));
    // A line of one point repeated: all lengths 0.
    const QList<Point> still = ChartLine(Point(1, 1), Point(1, 1), 4).samplePoints();
    EXPECT_EQ(ChartWidget::horizontalAxisValues(still, 2), (QList<double>{0, 0, 0, 0}));
}

// Whole lines are compared, so the order of the columns, the number format and the closing
// semicolon all count. Names sort by character code: capitals come before "t", and "E" before
// "Ex".
TEST_F(ChartWidgetTest, ExportWritesColumnsInNameOrder)
{
    solvedSteadyState();
    line(0, 0, 1, 0, 3);
    // Reversing mirrors the curve but not the export.
    control<QCheckBox>("reverse")->setChecked(true);

    // Given without a suffix; the export adds ".csv", and the file is read under that name below.
    nextFileName = folder.filePath("data");
    control<QPushButton>("apply")->click();
    ASSERT_TRUE(control<QPushButton>("export")->isEnabled());
    control<QPushButton>("export")->click();
    EXPECT_EQ(captions.last(), "Export data to file");
    EXPECT_EQ(lines(folder.filePath("data.csv")),
              (QStringList{"E;Ex;Ey;V;X;Y;t;", "1;1;0;0;0;0;0;", "1;1;0;0.5;0.5;0;0;",
                           "1;1;0;1;1;0;0;"}));
    EXPECT_EQ(QSettings().value("General/LastDataDir").toString(), QDir(folder.path()).path());

    // Another suffix stays; the temporary problem folder is not remembered.
    QDir().mkpath(tempProblemDir());
    nextFileName = tempProblemDir() + "/data.txt";
    control<QPushButton>("export")->click();
    // The header and one row for each of the three points.
    EXPECT_EQ(lines(nextFileName).size(), 4);
    EXPECT_EQ(QSettings().value("General/LastDataDir").toString(), QDir(folder.path()).path());
    // The second dialog was opened in the folder that the first export remembered.
    EXPECT_EQ(folders.last(), QDir(folder.path()).path());
    // This file lies outside the fixture's temporary folder and is not deleted with it.
    QFile::remove(nextFileName);

    // A cancelled dialog writes nothing.
    nextFileName.clear();
    control<QPushButton>("export")->click();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"data.csv"});
}

TEST_F(ChartWidgetTest, PictureIs1024By768)
{
    solvedSteadyState();
    line(0, 0, 1, 0, 5);
    control<QPushButton>("apply")->click();
    nextFileName = folder.filePath("chart");
    control<QPushButton>("saveImage")->click();
    EXPECT_EQ(captions.last(), "Save image");
    // An image that cannot be loaded has the size 0 x 0, so a missing file fails the size check
    // too.
    const QImage image(folder.filePath("chart.png"));
    EXPECT_EQ(image.size(), QSize(1024, 768));
    // The picture does not move the remembered folder.
    EXPECT_FALSE(QSettings().contains("General/LastDataDir"));
}

// The same chart is applied three times with other inputs, so the ranges, labels and points must
// follow the latest curve and keep nothing of the one before.
TEST_F(ChartWidgetTest, AxesOfFlatAndMirroredCurves)
{
    solvedSteadyState();
    QCustomPlot* plot = chart->plot();
    // Before Apply there is nothing to save.
    EXPECT_FALSE(control<QPushButton>("export")->isEnabled());

    // |E| = 1 everywhere: the value axis spans 1 +- 1, the key axis the line's length.
    line(0, 0, 0.6, 0.8, 5);
    chooseVariable("chart_field", PhysicFieldVariableComp_Magnitude);
    control<QPushButton>("apply")->click();
    EXPECT_DOUBLE_EQ(plot->yAxis->range().lower, 0.0);
    EXPECT_DOUBLE_EQ(plot->yAxis->range().upper, 2.0);
    EXPECT_DOUBLE_EQ(plot->xAxis->range().lower, 0.0);
    EXPECT_DOUBLE_EQ(plot->xAxis->range().upper, 1.0);
    EXPECT_EQ(plot->xAxis->label(), "Length (m)");
    EXPECT_EQ(plot->yAxis->label(), "Electric field (V/m)");

    // The second component is 0.
    chooseVariable("chart_field", PhysicFieldVariableComp_Y);
    control<QPushButton>("apply")->click();
    for (const auto& point : graph())
        EXPECT_EQ(point.second, 0.0);

    // V = x against x, mirrored by "Reverse": the keys keep the line's order.
    chooseVariable("chart_potential", PhysicFieldVariableComp_Scalar);
    control<QRadioButton>("axisX")->setChecked(true);
    control<QCheckBox>("reverse")->setChecked(true);
    line(0, 0, 1, 0, 3);
    control<QPushButton>("apply")->click();
    // The samples run from x = 1 to x = 0 and give V = 1, 0.5, 0, while the keys stay 0, 0.5, 1.
    EXPECT_EQ(graph(), (QVector<QPair<double, double>>{{0, 1}, {0.5, 0.5}, {1, 0}}));
    EXPECT_EQ(plot->xAxis->label(), "X (m)");
    EXPECT_EQ(plot->yAxis->label(), "Potential (V)");
    EXPECT_DOUBLE_EQ(plot->yAxis->range().upper, 1.0);

    // Apply stored the panel's inputs.
    ProblemSetting* setting = Zarvo2D::problem()->setting();
    // 0 is the X axis, the same number that horizontalAxisValues() takes.
    EXPECT_EQ(setting->value(ProblemSetting::View_ChartHorizontalAxis).toInt(), 0);
    EXPECT_EQ(setting->value(ProblemSetting::View_ChartHorizontalAxisPoints).toInt(), 3);
    EXPECT_TRUE(setting->value(ProblemSetting::View_ChartHorizontalAxisReverse).toBool());
    EXPECT_EQ(setting->value(ProblemSetting::View_ChartEndX).toDouble(), 1.0);
}

TEST_F(ChartWidgetTest, TimeChartReadsTheStoredSteps)
{
    // Steps 0, 2 and 3 of 0.5 s stored, step 1 not: the levels 0, 1 and 1.5 s.
    chartField(/* transient = */ true);
    storeSteps({0, 2, 3});
    Zarvo2D::problem()->solved();
    chart = std::make_unique<ChartView>();
    panel = std::make_unique<ChartWidget>(chart.get());

    auto* pages = control<QTabWidget>("pages");
    ASSERT_TRUE(pages->isTabEnabled(1));
    pages->setCurrentIndex(1);
    control<LineEditDouble>("timeX")->setValue(0.25);
    control<QPushButton>("apply")->click();
    EXPECT_EQ(chart->plot()->xAxis->label(), "time (s)");
    // The potential grows with the number of the step, not with the seconds: step 2 lies at 2 *
    // 0.5 = 1 s and gives 0.25 + 10 * 2 = 20.25.
    EXPECT_EQ(graph(), (QVector<QPair<double, double>>{{0, 0.25}, {1, 20.25}, {1.5, 30.25}}));

    nextFileName = folder.filePath("time.csv");
    control<QPushButton>("export")->click();
    EXPECT_EQ(lines(nextFileName),
              (QStringList{"E;Ex;Ey;V;X;Y;t;", "1;1;0;0.25;0.25;0;0;", "1;1;0;20.25;0.25;0;1;",
                           "1;1;0;30.25;0.25;0;1.5;"}));
}

TEST_F(ChartWidgetTest, SteadyStateShowsTheGeometryPageWithTheSettings)
{
    chartField(/* transient = */ false);
    ProblemSetting* setting = Zarvo2D::problem()->setting();
    setting->setValue(ProblemSetting::View_ChartStartX, 0.25);
    setting->setValue(ProblemSetting::View_ChartHorizontalAxis, 1);
    setting->setValue(ProblemSetting::View_ChartHorizontalAxisPoints, 17);
    chart = std::make_unique<ChartView>();
    panel = std::make_unique<ChartWidget>(chart.get());
    // Not solved: the panel and the view action are inert.
    EXPECT_FALSE(chart->viewAction()->isEnabled());
    // The stored 17 is not shown yet; the panel takes over the settings once the problem is
    // solved.
    EXPECT_EQ(control<QSpinBox>("points")->value(), 200);
    // Leaves the geometry page, so that the return to it after the solve can be seen.
    control<QTabWidget>("pages")->setCurrentIndex(1);

    storeSteps({0});
    Zarvo2D::problem()->solved();
    EXPECT_TRUE(chart->viewAction()->isEnabled());
    EXPECT_EQ(chart->viewAction()->shortcut().toString(), "Ctrl+6");
    auto* pages = control<QTabWidget>("pages");
    EXPECT_FALSE(pages->isTabEnabled(1));
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(control<LineEditDouble>("startX")->value(), 0.25);
    EXPECT_TRUE(control<QRadioButton>("axisY")->isChecked());
    EXPECT_EQ(control<QSpinBox>("points")->value(), 17);
    // Editing alone stores nothing.
    control<QSpinBox>("points")->setValue(30);
    EXPECT_EQ(setting->value(ProblemSetting::View_ChartHorizontalAxisPoints).toInt(), 17);

    // A vector variable offers its magnitude and the axis names; axisymmetric names R and Z.
    // (A change of the coordinates drops the solution: solved again.)
    setAxisymmetric();
    storeSteps({0});
    Zarvo2D::problem()->solved();
    chooseVariable("chart_field", PhysicFieldVariableComp_Magnitude);
    auto* components = control<QComboBox>("component");
    ASSERT_EQ(components->count(), 3);
    EXPECT_EQ(components->itemText(1), "R");
    EXPECT_EQ(components->itemText(2), "Z");
    EXPECT_EQ(control<QRadioButton>("axisX")->text(), "R");
}

TEST_F(ChartWidgetTest, ScreenshotOfAChart)
{
    if (!onRealDisplay())
        GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
    solvedSteadyState();
    chooseVariable("chart_potential", PhysicFieldVariableComp_Scalar);
    line(0, 0, 1, 1, 50);
    control<QPushButton>("apply")->click();

    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    panel->setParent(&window);
    chart->setParent(&window);
    layout->addWidget(panel.get());
    layout->addWidget(chart.get(), 1);
    window.resize(1000, 600);
    saveScreenshot(window, QDir::current().filePath("chart_screenshot.png"));
    // The fixture's pointers own both widgets, but a window deletes its children. Without taking
    // them out here they would be deleted twice, once with the window and once with the fixture.
    panel->setParent(nullptr);
    chart->setParent(nullptr);
}

} // namespace
