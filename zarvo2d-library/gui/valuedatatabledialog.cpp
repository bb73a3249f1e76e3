/*
 * Lets the user edit a table as two text columns beside a live chart of the interpolated curve.
 * Each edit goes through textChanged to parseTable, which checks the text and enables or disables
 * Ok and Plot without touching m_table. The text reaches m_table only when doPlot or doAccept
 * parses it with store set, while the type, spline and extrapolation controls write their setting
 * to m_table at once and then plot. Both charts are drawn from m_table, never directly from the
 * text, so each change must be stored before it can be seen.
 */
#include "gui/valuedatatabledialog.h"

#include "gui/materialpicker.h"
#include "util/global.h"
#include "util/gui_utils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTextBlock>
#include <QVBoxLayout>
#include <cassert>
#include <qcustomplot.h>

namespace
{

// The keys name no quantity, so all dialogs of this class share one remembered size and one set of
// view options.
const char* const geometryKey = "DataTableDialog/Geometry";
const char* const derivativeKey = "DataTableDialog/Derivative";
const char* const markersKey = "DataTableDialog/Markers";
const char* const extrapolationKey = "DataTableDialog/Extrapolation";

// Curve samples per table point.
constexpr int samplesPerPoint = 50;
// With "Show extrapolation" the plot reaches this share of the key range beyond each end.
constexpr double extrapolationShare = 0.15;

// Blank lines at either end are dropped, so "1\n2\n" counts as 2 lines, while a blank line in the
// middle stays and fails as a number. An empty text still gives one empty line, which is why
// parseTable tests for empty columns before it splits them.
QStringList columnLines(const QPlainTextEdit* edit)
{
    return edit->toPlainText().trimmed().split("\n");
}

void highlightCurrentLine(QPlainTextEdit* edit)
{
    const bool signalsWereBlocked = edit->blockSignals(true);
    QTextEdit::ExtraSelection selection;
    selection.format.setBackground(QColor(Qt::yellow).lighter(180));
    selection.format.setProperty(QTextFormat::FullWidthSelection, true);
    selection.cursor = edit->textCursor();
    // Only this copy of the cursor loses its selection; the text the user selected in the editor
    // stays selected. The new list replaces the former one, so a single line is highlighted at a
    // time.
    selection.cursor.clearSelection();
    edit->setExtraSelections({selection});
    edit->blockSignals(signalsWereBlocked);
}

// Moves the partner column's cursor to the source's line (or its own last line).
void followLine(const QPlainTextEdit* source, QPlainTextEdit* partner)
{
    highlightCurrentLine(const_cast<QPlainTextEdit*>(source));
    const int line = std::min(source->textCursor().blockNumber(), partner->blockCount() - 1);
    // Unblocked, the move would make the partner emit cursorPositionChanged and call followLine in
    // the other direction. That would put the caret the user is typing with at the start of its
    // line, or pull it up to the end of a shorter partner. The blocked signal is also why the
    // partner is highlighted explicitly below.
    const bool signalsWereBlocked = partner->blockSignals(true);
    QTextCursor cursor(partner->document()->findBlockByNumber(line));
    partner->setTextCursor(cursor);
    partner->blockSignals(signalsWereBlocked);
    highlightCurrentLine(partner);
    partner->ensureCursorVisible();
}

} // namespace

ValueDataTableDialog::ValueDataTableDialog(DataTable table, QWidget* parent, const QString& labelX,
                                           const QString& labelY)
    : QDialog(parent), m_table(std::move(table)), m_labelX(labelX), m_labelY(labelY)
{
    setWindowIcon(icon("scene-function"));
    setWindowTitle(tr("Data Table"));

    // The controls must exist before loadTable, which fills the editors, parses them and plots.
    createControls();
    loadTable();

    setMinimumSize(600, 400);

    QSettings settings;
    restoreWindowSize(this, geometryKey, QSize());
    chkDerivative->setChecked(settings.value(derivativeKey, false).toBool());
    chkMarkers->setChecked(settings.value(markersKey, true).toBool());
    chkExtrapolation->setChecked(settings.value(extrapolationKey, true).toBool());
    // Set by hand because setChecked does not emit clicked, the signal that
    // doShowDerivativeClicked listens to.
    chartDerivative->setVisible(chkDerivative->isChecked());
}

ValueDataTableDialog::~ValueDataTableDialog()
{
    // Runs after Ok and Close alike, so the view options are kept even when the edit is dropped.
    // The check boxes can still be read here because child widgets are deleted later, by the base
    // class destructor.
    QSettings settings;
    settings.setValue(geometryKey, saveGeometry());
    settings.setValue(derivativeKey, chkDerivative->isChecked());
    settings.setValue(markersKey, chkMarkers->isChecked());
    settings.setValue(extrapolationKey, chkExtrapolation->isChecked());
}

void ValueDataTableDialog::createControls()
{
    lblLabelX = new QLabel(m_labelX, this);
    lblLabelY = new QLabel(m_labelY, this);
    lblCountX = new QLabel(this);
    lblCountX->setObjectName("lblCountX");
    lblCountY = new QLabel(this);
    lblCountY->setObjectName("lblCountY");

    txtX = new QPlainTextEdit(this);
    txtX->setObjectName("txtX");
    txtY = new QPlainTextEdit(this);
    txtY->setObjectName("txtY");
    for (QPlainTextEdit* edit : {txtX, txtY}) {
        edit->setMinimumWidth(100);
        edit->setMaximumWidth(100);
        connect(edit, &QPlainTextEdit::textChanged, this, &ValueDataTableDialog::textChanged);
    }
    connect(txtX, &QPlainTextEdit::cursorPositionChanged, this,
            &ValueDataTableDialog::highlightCurrentLineX);
    connect(txtY, &QPlainTextEdit::cursorPositionChanged, this,
            &ValueDataTableDialog::highlightCurrentLineY);

    lblInfoError = new QLabel(this);
    lblInfoError->setObjectName("lblInfoError");
    QPalette palette = lblInfoError->palette();
    palette.setBrush(QPalette::All, QPalette::WindowText, QColor(Qt::red));
    lblInfoError->setPalette(palette);

    chartValue = new QCustomPlot(this);
    chartValue->setObjectName("chartValue");
    chartValue->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    chartValue->xAxis->setLabel(m_labelX);
    chartValue->yAxis->setLabel(m_labelY);
    // The order of the graphs matters: doPlot finds the curve as graph 0 and the markers as graph
    // 1.
    chartValue->addGraph()->setLineStyle(QCPGraph::lsLine);
    QCPGraph* markers = chartValue->addGraph();
    markers->setLineStyle(QCPGraph::lsNone);
    markers->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, 7));
    markers->setPen(QPen(Qt::gray));

    chartDerivative = new QCustomPlot(this);
    chartDerivative->setObjectName("chartDerivative");
    chartDerivative->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    chartDerivative->xAxis->setLabel(m_labelX);
    chartDerivative->yAxis->setLabel(QString("d%1/d%2").arg(m_labelY, m_labelX));
    chartDerivative->addGraph()->setLineStyle(QCPGraph::lsLine);

    cmbType = new QComboBox(this);
    cmbType->setObjectName("cmbType");
    // Each entry carries its type as item data, which doTypeChanged reads back, so entries can be
    // reordered without regard to the enum's values.
    for (DataTableType type :
         {DataTableType_CubicSpline, DataTableType_PiecewiseLinear, DataTableType_Constant})
        cmbType->addItem(dataTableTypeString(type), type);
    // The signal is connected only after the items are added and the index is set. Both can change
    // the current index, and doTypeChanged would then use the spline group and check boxes that
    // are not created yet.
    cmbType->setCurrentIndex(cmbType->findData(m_table.type()));
    connect(cmbType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ValueDataTableDialog::doTypeChanged);

    radFirstDerivative = new QRadioButton(tr("First"), this);
    radSecondDerivative = new QRadioButton(tr("Second"), this);
    // Radio buttons with the same parent exclude each other by default. The two button groups
    // split the four into independent pairs, so choosing an extrapolation does not clear the
    // derivative choice.
    auto* derivativeGroup = new QButtonGroup(this);
    derivativeGroup->addButton(radFirstDerivative);
    derivativeGroup->addButton(radSecondDerivative);
    (m_table.splineFirstDerivatives() ? radFirstDerivative : radSecondDerivative)->setChecked(true);
    radExtrapolateConstant = new QRadioButton(tr("Constant"), this);
    radExtrapolateLinear = new QRadioButton(tr("Linear function"), this);
    auto* extrapolateGroup = new QButtonGroup(this);
    extrapolateGroup->addButton(radExtrapolateConstant);
    extrapolateGroup->addButton(radExtrapolateLinear);
    (m_table.extrapolateConstant() ? radExtrapolateConstant : radExtrapolateLinear)
        ->setChecked(true);
    // The clicked signal comes once for a user's choice, while toggled would come from both
    // buttons of the pair and from setChecked too.
    for (QRadioButton* button : {radFirstDerivative, radSecondDerivative})
        connect(button, &QRadioButton::clicked, this,
                &ValueDataTableDialog::doSplineDerivativeChanged);
    for (QRadioButton* button : {radExtrapolateConstant, radExtrapolateLinear})
        connect(button, &QRadioButton::clicked, this, &ValueDataTableDialog::doExtrapolateChanged);

    grpSpline = new QGroupBox(tr("Spline properties"), this);
    grpSpline->setObjectName("grpSpline");
    auto* splineGrid = new QGridLayout(grpSpline);
    splineGrid->addWidget(new QLabel(tr("Derivative to be zero at endpoints"), this), 0, 0, 1, 2);
    splineGrid->addWidget(radFirstDerivative, 1, 0);
    splineGrid->addWidget(radSecondDerivative, 1, 1);
    splineGrid->addWidget(new QLabel(tr("Extrapolate as"), this), 2, 0, 1, 2);
    splineGrid->addWidget(radExtrapolateConstant, 3, 0);
    splineGrid->addWidget(radExtrapolateLinear, 3, 1);
    // Disabling the group disables everything in it, so the extrapolation choice is open only for
    // the cubic spline as well. doTypeChanged keeps this state up to date.
    grpSpline->setEnabled(m_table.type() == DataTableType_CubicSpline);

    chkMarkers = new QCheckBox(tr("Show markers"), this);
    chkMarkers->setObjectName("chkMarkers");
    chkDerivative = new QCheckBox(tr("Derivative chart"), this);
    chkDerivative->setObjectName("chkDerivative");
    chkExtrapolation = new QCheckBox(tr("Show extrapolation"), this);
    chkExtrapolation->setObjectName("chkExtrapolation");
    connect(chkMarkers, &QCheckBox::clicked, this, &ValueDataTableDialog::doPlot);
    connect(chkExtrapolation, &QCheckBox::clicked, this, &ValueDataTableDialog::doPlot);
    connect(chkDerivative, &QCheckBox::clicked, this,
            &ValueDataTableDialog::doShowDerivativeClicked);

    auto* grpView = new QGroupBox(tr("View"), this);
    auto* viewLayout = new QVBoxLayout(grpView);
    viewLayout->addWidget(chkMarkers);
    viewLayout->addWidget(chkDerivative);
    viewLayout->addWidget(chkExtrapolation);
    viewLayout->addStretch();

    auto* tableGrid = new QGridLayout();
    tableGrid->addWidget(lblLabelX, 0, 0);
    tableGrid->addWidget(lblCountX, 0, 1);
    tableGrid->addWidget(lblLabelY, 0, 2);
    tableGrid->addWidget(lblCountY, 0, 3);
    tableGrid->addWidget(txtX, 1, 0, 1, 2);
    tableGrid->addWidget(txtY, 1, 2, 1, 2);
    tableGrid->addWidget(lblInfoError, 2, 0, 1, 4);

    auto* typeGrid = new QGridLayout();
    typeGrid->addWidget(new QLabel(tr("Interpolation"), this), 0, 0);
    typeGrid->addWidget(cmbType, 0, 1);

    auto* settingsLayout = new QVBoxLayout();
    settingsLayout->addLayout(typeGrid);
    settingsLayout->addWidget(grpSpline);
    settingsLayout->addWidget(grpView);

    auto* leftLayout = new QVBoxLayout();
    // The stretch factors give spare height to the text columns and none to the settings below
    // them.
    leftLayout->addLayout(tableGrid, 1);
    leftLayout->addLayout(settingsLayout, 0);

    auto* chartLayout = new QVBoxLayout();
    chartLayout->addWidget(chartValue);
    chartLayout->addWidget(chartDerivative);

    // Spare width goes to the charts, since the text columns are fixed at 100 pixels each.
    auto* topLayout = new QHBoxLayout();
    topLayout->addLayout(leftLayout, 0);
    topLayout->addLayout(chartLayout, 1);

    btnMaterialBrowser = new QPushButton(tr("Material browser"), this);
    connect(btnMaterialBrowser, &QPushButton::clicked, this,
            &ValueDataTableDialog::doMaterialBrowser);
    btnPlot = new QPushButton(tr("Plot"), this);
    btnPlot->setObjectName("btnPlot");
    connect(btnPlot, &QPushButton::clicked, this, &ValueDataTableDialog::doPlot);
    btnOk = new QPushButton(tr("Ok"), this);
    btnOk->setObjectName("btnOk");
    // Enter presses Ok from most of the dialog, but inside the two editors it starts a new line.
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &ValueDataTableDialog::doAccept);
    btnClose = new QPushButton(tr("Close"), this);
    connect(btnClose, &QPushButton::clicked, this, &ValueDataTableDialog::doReject);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(btnMaterialBrowser);
    buttons->addWidget(btnPlot);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topLayout);
    layout->addLayout(buttons);
}

void ValueDataTableDialog::loadTable()
{
    // Each appended line would otherwise run textChanged while the columns differ in length and
    // report a size mismatch. One call after both are filled does the work instead. Numbers are
    // written with six significant digits, so 1234.5678 appears as 1234.57.
    const bool xBlocked = txtX->blockSignals(true);
    const bool yBlocked = txtY->blockSignals(true);
    txtX->clear();
    txtY->clear();
    for (double point : m_table.points())
        txtX->appendPlainText(QString::number(point, 'g', 6));
    for (double value : m_table.values())
        txtY->appendPlainText(QString::number(value, 'g', 6));
    txtX->blockSignals(xBlocked);
    txtY->blockSignals(yBlocked);

    textChanged();
    doPlot();
}

void ValueDataTableDialog::textChanged()
{
    lblCountX->setText(QString::number(columnLines(txtX).size()));
    lblCountY->setText(QString::number(columnLines(txtY).size()));
    // Checks only: m_table keeps the last stored points until the next plot or Ok.
    parseTable(false);
}

bool ValueDataTableDialog::parseTable(bool store)
{
    lblInfoError->clear();

    // Two empty columns give no message, but the result is false, so Ok does not close the dialog
    // and m_table is left as it is.
    if (txtX->toPlainText().trimmed().isEmpty() && txtY->toPlainText().trimmed().isEmpty()) {
        chartValue->setEnabled(false);
        chartDerivative->setEnabled(false);
        return false;
    }

    const QStringList keys = columnLines(txtX);
    const QStringList values = columnLines(txtY);
    // Checked before the loop, which indexes both lists with the same i. Three keys and two values
    // give "Size doesn't match (3 > 2)." The buttons stay disabled until a later parse accepts the
    // columns.
    if (keys.size() != values.size()) {
        btnOk->setEnabled(false);
        btnPlot->setEnabled(false);
        lblInfoError->setText((keys.size() > values.size() ? tr("Size doesn't match (%1 > %2).")
                                                           : tr("Size doesn't match (%1 < %2)."))
                                  .arg(keys.size())
                                  .arg(values.size()));
        return false;
    }

    chartValue->setEnabled(true);
    chartDerivative->setEnabled(true);

    std::vector<double> points;
    std::vector<double> numbers;
    bool valid = true;
    for (int i = 0; i < keys.size() && valid; ++i) {
        bool ok = false;
        // Numbers are read in the C locale whatever the system uses, so "1.5" parses and "1,5"
        // does not. The loop ends at the first failure, so the label names the first bad line,
        // counted from 1.
        const double key = keys.at(i).toDouble(&ok);
        if (!ok) {
            lblInfoError->setText(
                tr("%1: cannot parse number (line %2).").arg(m_labelX).arg(i + 1));
            valid = false;
        } else if (i > 0 && key < points.back()) {
            // Only a smaller key is refused here; equal neighbours such as 1 and 1 pass this
            // check. Since every earlier line was accepted, points holds exactly i keys and back()
            // is the previous one.
            lblInfoError->setText(
                tr("%1: points must be in ascending order (line %2).").arg(m_labelX).arg(i + 1));
            valid = false;
        } else {
            const double value = values.at(i).toDouble(&ok);
            if (!ok) {
                lblInfoError->setText(
                    tr("%1: cannot parse number (line %2).").arg(m_labelY).arg(i + 1));
                valid = false;
            } else {
                points.push_back(key);
                numbers.push_back(value);
            }
        }
    }

    if (store && valid) {
        // The old points are dropped before the new ones are set. If setValues throws, its message
        // goes to the error label and valid turns false, which also disables Ok and Plot below.
        m_table.clear();
        try {
            m_table.setValues(points, numbers);
        } catch (const ZarvoException& e) {
            lblInfoError->setText(e.toString());
            valid = false;
        }
    }

    btnOk->setEnabled(valid);
    btnPlot->setEnabled(valid);
    return valid;
}

void ValueDataTableDialog::doPlot()
{
    // The result is not needed: columns that fail to parse leave m_table alone, and the last
    // stored table is drawn.
    parseTable(true);

    const std::vector<double> points = m_table.isEmpty() ? std::vector<double>() : m_table.points();
    const std::vector<double> values = m_table.isEmpty() ? std::vector<double>() : m_table.values();
    const int count = static_cast<int>(points.size());

    QCPGraph* markers = chartValue->graph(1);
    if (chkMarkers->isChecked())
        markers->setData(QVector<double>(points.begin(), points.end()),
                         QVector<double>(values.begin(), values.end()));
    else
        markers->data()->clear();

    // The sampling grows with the table: 4 points give 200 samples.
    const int samples = samplesPerPoint * count;
    double range = m_table.maxKey() - m_table.minKey();
    double start = m_table.minKey();
    if (chkExtrapolation->isChecked()) {
        // The start must move before range is widened, as the share refers to the table's own key
        // range. Keys from 0 to 10 give a start of -1.5 and a range of 13, so the plot ends at
        // 11.5.
        start -= extrapolationShare * range;
        range *= 1.0 + 2.0 * extrapolationShare;
    }
    // Dividing by samples - 1 puts the last sample on the end of the range: 200 samples over 13
    // give a step of about 0.0653. A table with a single point has range 0, so all its 50 samples
    // share one key.
    const double step = samples > 1 ? range / (samples - 1) : 0.0;

    QVector<double> keys(samples);
    QVector<double> curve(samples);
    QVector<double> derivative(samples);
    for (int j = 0; j < samples; ++j) {
        keys[j] = start + j * step;
        curve[j] = m_table.value(keys[j]);
        derivative[j] = m_table.derivative(keys[j]);
    }
    chartValue->graph(0)->setData(keys, curve);
    chartDerivative->graph(0)->setData(keys, derivative);
    for (QCustomPlot* chart : {chartValue, chartDerivative}) {
        // Fitting the axes discards any drag or zoom the user made, at every plot. The queued
        // refresh leaves the repaint to the event loop, so several plots in a row can share one.
        chart->rescaleAxes();
        chart->replot(QCustomPlot::rpQueuedRefresh);
    }
}

void ValueDataTableDialog::doTypeChanged()
{
    const auto type = static_cast<DataTableType>(cmbType->currentData().toInt());
    // The type has to be in m_table before doPlot, which evaluates the curve through it.
    m_table.setType(type);
    grpSpline->setEnabled(type == DataTableType_CubicSpline);
    doPlot();
}

void ValueDataTableDialog::doSplineDerivativeChanged()
{
    // The button group keeps exactly one of the pair checked, so reading the first button alone is
    // enough.
    assert(radFirstDerivative->isChecked() != radSecondDerivative->isChecked());
    m_table.setSplineFirstDerivatives(radFirstDerivative->isChecked());
    doPlot();
}

void ValueDataTableDialog::doExtrapolateChanged()
{
    assert(radExtrapolateConstant->isChecked() != radExtrapolateLinear->isChecked());
    m_table.setExtrapolateConstant(radExtrapolateConstant->isChecked());
    doPlot();
}

void ValueDataTableDialog::doShowDerivativeClicked()
{
    // The derivative is computed at every plot, hidden or not; this switch changes only whether
    // its chart takes up room beside the value chart.
    chartDerivative->setVisible(chkDerivative->isChecked());
    doPlot();
}

void ValueDataTableDialog::highlightCurrentLineX()
{
    followLine(txtX, txtY);
}

void ValueDataTableDialog::highlightCurrentLineY()
{
    followLine(txtY, txtX);
}

void ValueDataTableDialog::doMaterialBrowser()
{
    MaterialPick pick;
    // A cancelled pick returns before the columns are cleared, so the user's text survives.
    if (!pickMaterial(this, &pick))
        return;

    txtX->clear();
    txtY->clear();
    // Rows are made only where both lists have an entry: 5 keys and 4 values give 4 rows.
    const int count = std::min(pick.x.size(), pick.y.size());
    // Signals are not blocked here, so textChanged runs after every append. The mismatch reported
    // after a key is cleared again once its value follows, and the columns end at equal length.
    for (int i = 0; i < count; ++i) {
        txtX->appendPlainText(QString::number(pick.x.at(i), 'g', 6));
        txtY->appendPlainText(QString::number(pick.y.at(i), 'g', 6));
    }
    doPlot();
}

void ValueDataTableDialog::doAccept()
{
    // Keystrokes do not store, so the columns are parsed once more with store; without this,
    // table() could return points older than the text. A refused table keeps the dialog open with
    // the reason in the error label.
    if (parseTable(true))
        accept();
}

void ValueDataTableDialog::doReject()
{
    // Earlier plots and setting changes remain in m_table, so after a rejection table() is not the
    // table that was passed in. The caller's own table is untouched, because the dialog edits a
    // copy.
    reject();
}
