/*
 * Charts a local variable of a solved problem, either along a straight line or at one point over
 * the stored time levels. The controls are built once and refilled from the problem's settings
 * after a solve; a change of field refills the variables, which in turn refill the components, and
 * an edited coordinate redraws the preview. Applying writes the controls back to the settings,
 * fills graph 0 of the chart view and then enables the image and the export. The image is taken
 * from that plot, while the export samples the solution again.
 */
#include "chartwidget.h"

#include "chartview.h"
#include "util/global.h"
#include "util/util.h"
#include "vosmek2d/field.h"
#include "vosmek2d/module.h"
#include "vosmek2d/plugin_interface.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/problem_setting.h"
#include "vosmek2d/solutionstore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextStream>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <gui/lineeditdouble.h>
#include <iostream>
#include <memory>
#include <qcustomplot.h>

namespace
{

// The runner is a function-local static, so one runner serves all chart widgets, and it is
// constructed on first use whatever the order of static initialisation.
ChartWidget::FileNameRunner& saveFileNameRunner()
{
    static ChartWidget::FileNameRunner runner;
    return runner;
}

// A runner that is set replaces the file dialog. Both callers take an empty name as "nothing
// chosen" and write no file.
QString saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                     const QString& filter)
{
    if (saveFileNameRunner())
        return saveFileNameRunner()(parent, caption, folder, filter);
    return QFileDialog::getSaveFileName(parent, caption, folder, filter);
}

ProblemSetting* setting()
{
    return Zarvo2D::problem()->setting();
}

ProblemConfig* config()
{
    return Zarvo2D::problem()->config();
}

// A curve flatter than this gets a value axis of its own (value - 1, value + 1).
constexpr double flatRange = 1e-10;

// The variable's entry at the point; all zeros where the plug-in gives none (outside the mesh).
LocalPointValue localPointValue(FieldInfo* field, const Module::LocalVariable& variable,
                                int timeStep, int adaptivityStep, SolutionMode solutionType,
                                const Point& point)
{
    // The unique_ptr owns the object made by the plug-in, and the entry is returned by value, so
    // it outlives that object.
    const std::unique_ptr<LocalValue> value(
        field->plugin()->localValue(field, timeStep, adaptivityStep, solutionType, point));
    if (!value)
        return LocalPointValue();
    return value->values().value(variable.id());
}

// One sample of the chart: the scalar, or a vector's component by its code.
double sample(FieldInfo* field, const Module::LocalVariable& variable, int component, int timeStep,
              int adaptivityStep, SolutionMode solutionType, const Point& point)
{
    const LocalPointValue entry =
        localPointValue(field, variable, timeStep, adaptivityStep, solutionType, point);
    if (variable.isScalar())
        return entry.scalar;
    if (component == PhysicFieldVariableComp_X)
        return entry.vector.x;
    if (component == PhysicFieldVariableComp_Y)
        return entry.vector.y;
    // Any other component code ends here, which is why the magnitude has no branch of its own.
    return entry.vector.magnitude();
}

// plotGeometry and plotTime ask this before they sample: a variable that the field does not list
// leaves the curve empty.
bool isLocalPointVariable(FieldInfo* field, const QString& id)
{
    for (const Module::LocalVariable& variable : field->localPointVariables())
        if (variable.id() == id)
            return true;
    return false;
}

// The box takes over the layout and the widgets in it. It has no parent yet; it gets one through
// the layout into which the caller puts it.
QGroupBox* group(const QString& title, QLayout* layout)
{
    auto* box = new QGroupBox(title);
    box->setLayout(layout);
    return box;
}

} // namespace

// Passing an empty runner brings the file dialog back.
void ChartWidget::setSaveFileNameRunner(const FileNameRunner& runner)
{
    saveFileNameRunner() = runner;
}

// Gives one key per point: x for axis 0, y for axis 1, otherwise the length walked from the first
// point. The points (0, 0), (3, 4) and (6, 8) give the lengths 0, 5 and 10. The first point is
// handled apart because it has neither a point before it nor a last value to add to; an empty list
// gives an empty list.
QList<double> ChartWidget::horizontalAxisValues(const QList<Point>& points, int axis)
{
    QList<double> values;
    for (int i = 0; i < points.size(); i++) {
        if (axis == 0)
            values.append(points[i].x);
        else if (axis == 1)
            values.append(points[i].y);
        else
            values.append(i == 0 ? 0.0 : values.last() + (points[i] - points[i - 1]).magnitude());
    }
    return values;
}

// The direct call serves a widget made after the problem was solved. Before that it returns early,
// and the solved signal fills the controls later.
ChartWidget::ChartWidget(ChartView* chart, QWidget* parent) : QWidget(parent), m_chart(chart)
{
    connect(Zarvo2D::problem(), &Problem::solved, this, &ChartWidget::updateControls);
    createControls();
    updateControls();
}

void ChartWidget::createControls()
{
    m_field = new QComboBox(this);
    m_field->setObjectName("field");
    m_variable = new QComboBox(this);
    m_variable->setObjectName("variable");
    m_component = new QComboBox(this);
    m_component->setObjectName("component");

    auto* fieldLayout = new QFormLayout();
    fieldLayout->addRow(tr("Field:"), m_field);
    auto* variableLayout = new QFormLayout();
    variableLayout->addRow(tr("Variable:"), m_variable);
    variableLayout->addRow(tr("Component:"), m_component);

    const auto edit = [this](const char* name) {
        auto* lineEdit = new LineEditDouble(0.0, this);
        lineEdit->setObjectName(name);
        return lineEdit;
    };
    m_startX = edit("startX");
    m_startY = edit("startY");
    m_endX = edit("endX");
    m_endY = edit("endY");
    m_timeX = edit("timeX");
    m_timeY = edit("timeY");

    // Lays out a coordinate pair in one row or in two, and collects its labels so that
    // updateControls can replace "X:" and "Y:" with the coordinate names of the problem.
    const auto pointGrid = [this](LineEditDouble* x, LineEditDouble* y, bool oneRow) {
        auto* grid = new QGridLayout();
        auto* labelX = new QLabel("X:");
        auto* labelY = new QLabel("Y:");
        m_firstLabels.append(labelX);
        m_secondLabels.append(labelY);
        grid->addWidget(labelX, 0, 0);
        grid->addWidget(x, 0, 1);
        grid->addWidget(labelY, oneRow ? 0 : 1, oneRow ? 2 : 0);
        grid->addWidget(y, oneRow ? 0 : 1, oneRow ? 3 : 1);
        return grid;
    };

    m_axisLength = new QRadioButton(tr("Length"), this);
    m_axisLength->setObjectName("axisLength");
    m_axisLength->setChecked(true);
    m_axisX = new QRadioButton("X", this);
    m_axisX->setObjectName("axisX");
    m_axisY = new QRadioButton("Y", this);
    m_axisY->setObjectName("axisY");
    // The exclusive group lets one axis button be checked at a time, whichever parent the layouts
    // give the buttons. horizontalAxis relies on this, as it takes "neither X nor Y" for the
    // length.
    auto* axisGroup = new QButtonGroup(this);
    for (QRadioButton* button : {m_axisLength, m_axisX, m_axisY})
        axisGroup->addButton(button);
    auto* axisLayout = new QHBoxLayout();
    axisLayout->addWidget(m_axisLength);
    axisLayout->addWidget(m_axisX);
    axisLayout->addWidget(m_axisY);

    m_points = new QSpinBox(this);
    m_points->setObjectName("points");
    // Two points are the least that make a line. The spin box clamps whatever is set later, so a
    // stored count of 900 would become 500.
    m_points->setRange(2, 500);
    m_points->setValue(200);
    m_reverse = new QCheckBox(tr("Reverse"), this);
    m_reverse->setObjectName("reverse");
    auto* pointsLayout = new QGridLayout();
    pointsLayout->setColumnStretch(1, 1);
    pointsLayout->addWidget(new QLabel(tr("Points:")), 0, 0);
    pointsLayout->addWidget(m_points, 0, 1);
    pointsLayout->addWidget(m_reverse, 1, 0, 1, 2);

    m_geometryPage = new QWidget(this);
    auto* geometryLayout = new QVBoxLayout();
    geometryLayout->addWidget(group(tr("Start"), pointGrid(m_startX, m_startY, true)));
    geometryLayout->addWidget(group(tr("End"), pointGrid(m_endX, m_endY, true)));
    geometryLayout->addWidget(group(tr("Horizontal axis"), axisLayout));
    geometryLayout->addWidget(group(tr("Points and time step"), pointsLayout));
    geometryLayout->addStretch();
    m_geometryPage->setLayout(geometryLayout);

    m_timePage = new QWidget(this);
    auto* timeLayout = new QVBoxLayout();
    timeLayout->addWidget(group(tr("Point"), pointGrid(m_timeX, m_timeY, false)));
    timeLayout->addStretch();
    m_timePage->setLayout(timeLayout);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("pages");
    m_tabs->addTab(m_geometryPage, tr("Geometry"));
    m_tabs->addTab(m_timePage, tr("Time"));

    m_preview = new SceneViewPreprocessorChart(this);
    m_preview->setMinimumHeight(150);
    auto* previewLayout = new QVBoxLayout();
    previewLayout->addWidget(m_preview);

    auto* content = new QWidget(this);
    auto* contentLayout = new QVBoxLayout();
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addLayout(fieldLayout);
    contentLayout->addWidget(group(tr("Variable"), variableLayout));
    contentLayout->addWidget(m_tabs);
    contentLayout->addWidget(group(tr("Line preview"), previewLayout));
    content->setLayout(contentLayout);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);

    // Image and export stay disabled until doApply has put data into the graph.
    m_saveImage = new QPushButton(tr("Save image"), this);
    m_saveImage->setObjectName("saveImage");
    m_saveImage->setEnabled(false);
    m_export = new QPushButton(tr("Export"), this);
    m_export->setObjectName("export");
    m_export->setEnabled(false);
    m_apply = new QPushButton(tr("Apply"), this);
    m_apply->setObjectName("apply");
    // Inside a dialog, an auto-default button would be pressed by Enter in one of the editors.
    for (QPushButton* button : {m_saveImage, m_export, m_apply})
        button->setAutoDefault(false);

    // The buttons stay outside the scroll area and so remain visible when the controls are
    // scrolled.
    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(2, 0, 0, 0);
    buttons->addStretch();
    buttons->addWidget(m_saveImage);
    buttons->addWidget(m_export);
    buttons->addWidget(m_apply);

    auto* layout = new QVBoxLayout();
    layout->setContentsMargins(2, 2, 2, 3);
    layout->addWidget(scroll);
    layout->addLayout(buttons);
    setLayout(layout);

    // The signals are connected last, so the initial values set above run no slot while members
    // such as m_preview do not exist yet.
    connect(m_field, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ChartWidget::doField);
    connect(m_variable, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ChartWidget::doFieldVariable);
    for (LineEditDouble* lineEdit : {m_startX, m_startY, m_endX, m_endY, m_timeX, m_timeY})
        connect(lineEdit, &QLineEdit::textChanged, this, &ChartWidget::createChartLine);
    connect(m_apply, &QPushButton::clicked, this, &ChartWidget::doApply);
    connect(m_saveImage, &QPushButton::clicked, this, &ChartWidget::doSaveImage);
    connect(m_export, &QPushButton::clicked, this, &ChartWidget::doExportData);
}

// The field is looked up by its id on each call, so no pointer is kept over a new solve. The
// result can be null, and callers must check it.
FieldInfo* ChartWidget::selectedField() const
{
    return Zarvo2D::problem()->fieldInfo(m_field->currentData().toString());
}

// The geometry chart shows the last time step of the solution; without a field the step is 0.
int ChartWidget::selectedTimeStep() const
{
    FieldInfo* field = selectedField();
    return field ? Zarvo2D::solutionStore()->lastTimeStep(field, SolutionMode_Normal) : 0;
}

// Depends on the time step chosen above, since the last adaptive step is asked for that very step.
int ChartWidget::selectedAdaptivityStep() const
{
    FieldInfo* field = selectedField();
    return field ? Zarvo2D::solutionStore()->lastAdaptiveStep(field, SolutionMode_Normal,
                                                              selectedTimeStep())
                 : 0;
}

// Brings the controls in line with a new solution. Entries that were typed but not applied are
// replaced by the stored settings. Without a solution nothing is touched.
void ChartWidget::updateControls()
{
    if (!Zarvo2D::problem()->isSolved())
        return;

    // The solved fields; a new list keeps the field chosen before when it is still there.
    const QString chosen = m_field->currentData().toString();
    {
        // Clearing and refilling the list changes the current index, and each change would run
        // doField on a half-filled list. The inner scope ends the blocking before doField is
        // called once by hand.
        const QSignalBlocker blocker(m_field);
        m_field->clear();
        for (FieldInfo* field : Zarvo2D::problem()->fieldInfos())
            m_field->addItem(field->name(), field->fieldId());
        const int index = m_field->findData(chosen);
        m_field->setCurrentIndex(index >= 0 ? index : 0);
    }
    doField();

    const QString labelX = config()->labelX();
    const QString labelY = config()->labelY();
    for (QLabel* label : m_firstLabels)
        label->setText(labelX + ":");
    for (QLabel* label : m_secondLabels)
        label->setText(labelY + ":");
    m_axisX->setText(labelX);
    m_axisY->setText(labelY);

    // The time page is open only to a transient problem. Otherwise the geometry page is also made
    // current, because createChartLine, doApply and doExportData decide by the current page what
    // they work on.
    if (Zarvo2D::problem()->isTransient()) {
        m_tabs->setTabEnabled(m_tabs->indexOf(m_timePage), true);
    } else {
        m_tabs->setTabEnabled(m_tabs->indexOf(m_timePage), false);
        m_tabs->setTabEnabled(m_tabs->indexOf(m_geometryPage), true);
        m_tabs->setCurrentWidget(m_geometryPage);
    }

    const auto number = [](ProblemSetting::Type key) { return setting()->value(key).toDouble(); };
    m_startX->setValue(number(ProblemSetting::View_ChartStartX));
    m_startY->setValue(number(ProblemSetting::View_ChartStartY));
    m_endX->setValue(number(ProblemSetting::View_ChartEndX));
    m_endY->setValue(number(ProblemSetting::View_ChartEndY));
    m_timeX->setValue(number(ProblemSetting::View_ChartTimeX));
    m_timeY->setValue(number(ProblemSetting::View_ChartTimeY));
    // The codes are those of horizontalAxis: 0 for X, 1 for Y, 2 for the length.
    const int axis = setting()->value(ProblemSetting::View_ChartHorizontalAxis).toInt();
    // The checked button of an exclusive group ignores setChecked(false), so only the call with
    // true has an effect. With X checked and 2 stored, the first call does nothing and the third
    // moves the check to the length. A code outside 0 to 2 keeps the present choice.
    m_axisX->setChecked(axis == 0);
    m_axisY->setChecked(axis == 1);
    m_axisLength->setChecked(axis == 2);
    m_points->setValue(setting()->value(ProblemSetting::View_ChartHorizontalAxisPoints).toInt());
    m_reverse->setChecked(
        setting()->value(ProblemSetting::View_ChartHorizontalAxisReverse).toBool());

    // An editor whose text did not change emits no signal, so the preview is redrawn here in any
    // case.
    createChartLine();
}

// Refills the variables of the chosen field. The variable chosen before is kept when the new field
// has one with the same id, otherwise the first is taken.
void ChartWidget::doField()
{
    FieldInfo* field = selectedField();
    if (!field)
        return;
    {
        // Blocked for the same reason as the field list in updateControls. The variable's slot
        // therefore has to be called by hand below, and it runs even when the index has stayed the
        // same.
        const QSignalBlocker blocker(m_variable);
        const QString chosen = m_variable->currentData().toString();
        m_variable->clear();
        for (const Module::LocalVariable& variable : field->localPointVariables())
            m_variable->addItem(variable.name(), variable.id());
        const int index = m_variable->findData(chosen);
        m_variable->setCurrentIndex(index >= 0 ? index : 0);
    }
    doFieldVariable(m_variable->currentIndex());
}

// Offers the components that fit the variable: one entry for a scalar, three for a vector. The
// item data are the codes that sample reads. Since the list is built anew, a vector starts at the
// magnitude again, also after a new solve.
void ChartWidget::doFieldVariable(int index)
{
    FieldInfo* field = selectedField();
    if (!field)
        return;
    const Module::LocalVariable variable =
        field->localVariable(m_variable->itemData(index).toString());
    m_component->clear();
    if (variable.isScalar()) {
        m_component->addItem(tr("Scalar"), PhysicFieldVariableComp_Scalar);
    } else {
        m_component->addItem(tr("Magnitude"), PhysicFieldVariableComp_Magnitude);
        m_component->addItem(config()->labelX(), PhysicFieldVariableComp_X);
        m_component->addItem(config()->labelY(), PhysicFieldVariableComp_Y);
    }
    if (m_component->currentIndex() == -1)
        m_component->setCurrentIndex(0);
}

// These codes are also saved in the problem's settings and read by horizontalAxisValues, so
// changing one means changing all three places and the meaning of settings already stored.
int ChartWidget::horizontalAxis() const
{
    if (m_axisX->isChecked())
        return 0;
    if (m_axisY->isChecked())
        return 1;
    return 2;
}

// The reversal is left out on purpose of the sampling: the points run from start to end.
// createChartLine adds the flag for the preview, and plotGeometry mirrors the values itself.
ChartLine ChartWidget::geometryLine() const
{
    return ChartLine(Point(m_startX->value(), m_startY->value()),
                     Point(m_endX->value(), m_endY->value()), m_points->value());
}

// On the time page, start and end are the same point, so the preview marks the place whose values
// are charted over time.
void ChartWidget::createChartLine()
{
    ChartLine line;
    if (m_tabs->currentWidget() == m_timePage) {
        const Point point(m_timeX->value(), m_timeY->value());
        line = ChartLine(point, point);
    } else {
        line = geometryLine();
        line.reverse = m_reverse->isChecked();
    }
    m_preview->setChartLine(line);
    m_preview->doZoomBestFit();
}

void ChartWidget::setAxisLabels(const QString& horizontal, const Module::LocalVariable& variable)
{
    m_chart->plot()->xAxis->setLabel(horizontal);
    // The two-argument form of arg fills both places in one pass, so a "%" followed by a digit in
    // a variable's name is not taken for a place marker.
    m_chart->plot()->yAxis->setLabel(QString("%1 (%2)").arg(variable.name(), variable.unit()));
}

// Samples the selected variable along the line at the last time and adaptive step. With Reverse
// checked, keys 0, 1, 2 with the values 5, 7, 9 are drawn with 9, 7, 5.
void ChartWidget::plotGeometry()
{
    FieldInfo* field = selectedField();
    if (!field)
        return;
    const Module::LocalVariable variable =
        field->localVariable(m_variable->currentData().toString());
    const int component = m_component->currentData().toInt();

    const int axis = horizontalAxis();
    if (axis == 0)
        setAxisLabels(config()->labelX() + " (m)", variable);
    else if (axis == 1)
        setAxisLabels(config()->labelY() + " (m)", variable);
    else
        setAxisLabels(tr("Length (m)"), variable);

    // Keys and values are both made from this one list, so the key and the value at an index
    // belong to the same point.
    const QList<Point> points = geometryLine().samplePoints();
    createChartLine();
    const QList<double> keys = horizontalAxisValues(points, axis);

    QVector<double> values;
    if (isLocalPointVariable(field, variable.id()))
        for (const Point& point : points)
            values.append(sample(field, variable, component, selectedTimeStep(),
                                 selectedAdaptivityStep(), selectedSolutionMode(), point));
    // Reversed, the curve is mirrored; the keys keep the line's order.
    if (m_reverse->isChecked())
        std::reverse(values.begin(), values.end());

    // The values are either as many as the points or, for a variable that is not listed, none.
    // With 200 points the count is thus 200 or 0, and 0 empties the graph, so no old curve stays
    // under the new axis labels.
    const int count = std::min(keys.size(), values.size());
    m_chart->plot()->graph(0)->setData(keys.toVector().mid(0, count), values.mid(0, count));
}

// Draws the variable at one point with one sample per stored time level. A variable that is not
// listed gives an empty graph, as in plotGeometry.
void ChartWidget::plotTime()
{
    FieldInfo* field = selectedField();
    if (!field)
        return;
    const Module::LocalVariable variable =
        field->localVariable(m_variable->currentData().toString());
    const int component = m_component->currentData().toInt();
    setAxisLabels(tr("time (s)"), variable);
    createChartLine();

    QVector<double> keys, values;
    if (isLocalPointVariable(field, variable.id())) {
        SolutionStore* store = Zarvo2D::solutionStore();
        const QList<double> levels = store->timeLevels(field);
        const Point point(m_timeX->value(), m_timeY->value());
        for (int i = 0; i < levels.size(); i++) {
            // The index counts the stored levels, not the time steps. If only the steps 0, 5 and
            // 10 are stored, index 1 stands for step 5. The last adaptive step is looked up for
            // each time step, as it may differ between them.
            const int timeStep = store->nthCalculatedTimeStep(field, i);
            const int adaptivityStep =
                store->lastAdaptiveStep(field, SolutionMode_Normal, timeStep);
            keys.append(levels[i]);
            values.append(sample(field, variable, component, timeStep, adaptivityStep,
                                 SolutionMode_Normal, point));
        }
    }
    m_chart->plot()->graph(0)->setData(keys, values);
}

// Saves the controls in the settings, draws the chart of the current page and fits the axes. The
// saving matters for the next solve, when updateControls reads the values back.
void ChartWidget::doApply()
{
    if (!Zarvo2D::problem()->isSolved())
        return;

    setting()->setValue(ProblemSetting::View_ChartStartX, m_startX->value());
    setting()->setValue(ProblemSetting::View_ChartStartY, m_startY->value());
    setting()->setValue(ProblemSetting::View_ChartEndX, m_endX->value());
    setting()->setValue(ProblemSetting::View_ChartEndY, m_endY->value());
    setting()->setValue(ProblemSetting::View_ChartTimeX, m_timeX->value());
    setting()->setValue(ProblemSetting::View_ChartTimeY, m_timeY->value());
    setting()->setValue(ProblemSetting::View_ChartHorizontalAxis, horizontalAxis());
    setting()->setValue(ProblemSetting::View_ChartHorizontalAxisReverse, m_reverse->isChecked());
    setting()->setValue(ProblemSetting::View_ChartHorizontalAxisPoints, m_points->value());

    if (m_tabs->currentWidget() == m_geometryPage)
        plotGeometry();
    else
        plotTime();

    QCustomPlot* plot = m_chart->plot();
    // Read after the plotting, so the ranges and the button states below follow the new curve.
    const QSharedPointer<QCPGraphDataContainer> data = plot->graph(0)->data();
    if (!data->isEmpty()) {
        double minimum = data->begin()->value, maximum = minimum;
        double first = data->begin()->key, last = first;
        for (const QCPGraphData& point : *data) {
            minimum = std::min(minimum, point.value);
            maximum = std::max(maximum, point.value);
            first = std::min(first, point.key);
            last = std::max(last, point.key);
        }
        // Scaled to its own extent, a constant curve would show rounding noise over the full
        // height. A curve at 5 gets the axis from 4 to 6 instead. The horizontal range is set by
        // hand, because rescaleAxes, which sets both axes, is not called here.
        if (maximum - minimum < flatRange) {
            plot->yAxis->setRange(minimum - 1.0, minimum + 1.0);
            plot->xAxis->setRange(first, last);
        } else {
            plot->rescaleAxes();
        }
    }
    // Also needed for an empty graph, to remove the former curve from the screen; the axis ranges
    // then stay as they were.
    plot->replot();

    m_saveImage->setEnabled(!data->isEmpty());
    m_export->setEnabled(!data->isEmpty());
}

// Makes one row of the export: the values of all local point variables at the point, its
// coordinates and the time. Without a field the map is wholly empty, with no coordinates either,
// and doExportData relies on that.
QMap<QString, double> ChartWidget::getData(Point point, int timeStep, int adaptivityStep,
                                           SolutionMode solutionType)
{
    QMap<QString, double> data;
    FieldInfo* field = selectedField();
    if (!field)
        return data;

    for (const Module::LocalVariable& variable : field->localPointVariables()) {
        const LocalPointValue entry =
            localPointValue(field, variable, timeStep, adaptivityStep, solutionType, point);
        if (variable.isScalar()) {
            data.insert(variable.shortname(), entry.scalar);
        } else {
            // A vector takes three columns: with the short name B they are B for the magnitude, Bx
            // and By.
            data.insert(variable.shortname(), entry.vector.magnitude());
            data.insert(variable.shortname() + "x", entry.vector.x);
            data.insert(variable.shortname() + "y", entry.vector.y);
        }
    }
    data.insert(config()->labelX(), point.x);
    data.insert(config()->labelY(), point.y);
    // The time of the time step itself: the stored levels are not numbered like the steps when
    // some steps are not stored.
    data.insert("t", Zarvo2D::problem()->timeStepToTotalTime(timeStep));
    return data;
}

// Writes a table with one row per point of the line or per stored time level. It holds every
// variable of getData, not only the plotted one, and reads the controls as they stand now, not as
// they were last applied.
void ChartWidget::doExportData()
{
    QSettings settings;
    QString fileName =
        saveFileName(this, tr("Export data to file"),
                     settings.value("General/LastDataDir").toString(), tr("CSV files (*.csv)"));
    if (fileName.isEmpty()) {
        std::cerr << "Incorrect file name." << std::endl;
        return;
    }
    // "result" becomes "result.csv", while a name that has a suffix keeps it.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += ".csv";

    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        std::cerr << "Could not create " << fileName.toStdString() << " file." << std::endl;
        return;
    }

    // Maps a column's name to its values. QMap iterates in the order of its keys, so the header
    // and the rows list the columns in the same order.
    QMap<QString, QList<double>> table;
    const auto append = [&table](const QMap<QString, double>& data) {
        // One call adds one value to each column. The field stays the same during the export, so
        // the maps have the same keys and the columns stay equally long.
        for (auto it = data.cbegin(); it != data.cend(); ++it)
            table[it.key()].append(it.value());
    };
    if (m_tabs->currentWidget() == m_geometryPage) {
        // The rows run from start to end even when Reverse is checked, because geometryLine does
        // not carry the flag.
        for (const Point& point : geometryLine().samplePoints())
            append(getData(point, selectedTimeStep(), selectedAdaptivityStep(),
                           selectedSolutionMode()));
    } else if (FieldInfo* field = selectedField()) {
        SolutionStore* store = Zarvo2D::solutionStore();
        const Point point(m_timeX->value(), m_timeY->value());
        for (int i = 0; i < store->timeLevels(field).size(); i++) {
            const int timeStep = store->nthCalculatedTimeStep(field, i);
            append(getData(point, timeStep,
                           store->lastAdaptiveStep(field, SolutionMode_Normal, timeStep),
                           SolutionMode_Normal));
        }
    }
    // Without a field no column was made, and table.first() below needs at least one.
    if (table.isEmpty())
        return;

    QTextStream out(&file);
    // Names and coordinate labels may hold letters outside ASCII, so the encoding is fixed rather
    // than left to the locale.
    out.setCodec("UTF-8");
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        out << it.key() << ";";
    out << "\n";
    const int rows = table.first().size();
    for (int row = 0; row < rows; row++) {
        // A semicolon follows the last value too, as in the header. Six significant digits are
        // kept: 1234567.8 is written as 1.23457e+06.
        for (auto it = table.cbegin(); it != table.cend(); ++it)
            out << QString::number(it.value().value(row), 'g', 6) << ";";
        out << "\n";
    }
    out.flush();

    const QString folder = QFileInfo(fileName).absolutePath();
    // The folder becomes the starting place of the next export and of doSaveImage, unless it is
    // the temporary folder of the problem.
    if (folder != QDir(tempProblemDir()).absolutePath())
        settings.setValue("General/LastDataDir", folder);
}

void ChartWidget::doSaveImage()
{
    QString fileName =
        saveFileName(this, tr("Save image"), QSettings().value("General/LastDataDir").toString(),
                     tr("PNG files (*.png)"));
    if (fileName.isEmpty()) {
        std::cerr << "Incorrect file name." << std::endl;
        return;
    }
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += ".png";

    QFile file(fileName);
    // Opening the file first shows whether it can be created, so that a failure is reported with
    // its name. It is closed again because savePng opens the file by name itself.
    if (!file.open(QIODevice::WriteOnly)) {
        std::cerr << "Could not create " << fileName.toStdString() << " file." << std::endl;
        return;
    }
    file.close();
    // The image is 1024 by 768 pixels whatever the size of the view on the screen.
    m_chart->plot()->savePng(fileName, 1024, 768, 1.0);
}
