/*
 * Edits an expression in "time", checking it against the values' own evaluator at each change of
 * the text and plotting it over the total time. A changed text, whether typed, preset or set by
 * the caller, reaches checkExpression() through the textChanged signal, and an accepted one goes
 * on to plotFunction(). The total time comes from the problem's configuration but can be changed
 * in the dialog, where it sets the span of the plot and the scale of the presets. The start-up
 * script is run by the first check and skipped by the later ones, which m_startupScriptRun
 * records.
 */
#include "gui/valuetimedialog.h"

#include "codrel/pythonengine_zarvo.h"
#include "gui/numberinputsgate.h"
#include "gui/valuelineedit.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>
#include <optional>
#include <qcustomplot.h>

namespace
{

// The constructor restores the window from this key and the destructor writes it.
const char* const geometryKey = "ValueTimeDialog/Geometry";

// Samples of the plot over [0, T): the last lies at 199/201 of the total time.
constexpr int plotSamples = 200;
constexpr int plotDivisor = 201;

} // namespace

ValueTimeDialog::ValueTimeDialog(QWidget* parent) : QDialog(parent)
{
    setWindowIcon(icon("timefunction"));
    setWindowTitle(tr("Time function"));

    // The controls come first, since plotting reads the expression and the total time and draws
    // into the chart.
    createControls();
    plotFunction();

    setMinimumSize(600, 400);
    restoreWindowSize(this, geometryKey, QSize());
}

ValueTimeDialog::~ValueTimeDialog()
{
    QSettings().setValue(geometryKey, saveGeometry());
}

void ValueTimeDialog::createControls()
{
    lblInfoError = new QLabel(this);
    lblInfoError->setObjectName("lblInfoError");
    QPalette palette = lblInfoError->palette();
    palette.setBrush(QPalette::All, QPalette::WindowText, QColor(Qt::red));
    lblInfoError->setPalette(palette);

    txtFunction = new QLineEdit(this);
    txtFunction->setObjectName("txtFunction");
    connect(txtFunction, &QLineEdit::textChanged, this, &ValueTimeDialog::checkExpression);

    // Created without a parent: the dialog becomes its parent when the grid joins the dialog's own
    // layout below.
    txtTimeTotal = new ValueLineEdit(nullptr, false, false, false, QString(), QString(), QString(),
                                     /* isSource = */ true);
    txtTimeTotal->setObjectName("txtTimeTotal");
    const Problem* problem = Zarvo2D::problem();
    txtTimeTotal->setValue(
        Value(problem ? problem->config()->value(ProblemConfig::TimeTotal).toDouble() : 0.0));

    cmbPresets = new QComboBox(this);
    cmbPresets->setObjectName("cmbPresets");
    cmbPresets->addItem(tr("select a preset..."));
    cmbPresets->addItem(tr("constant"), "1.0");
    cmbPresets->addItem(tr("step"), "1.0*(time<%1)");
    cmbPresets->addItem(tr("sine wave"), "1.0*sin(2*pi*1.0/%1*time)");
    cmbPresets->addItem(tr("exp. step"), "1.0*(exp(-10/%1*time) - exp(-20/%1*time))");
    // Connected after the items are added, so that the selection of the first item by the combo
    // box does not call the slot.
    connect(cmbPresets, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ValueTimeDialog::presetsChanged);

    chartTime = new QCustomPlot(this);
    chartTime->setObjectName("chartTime");
    chartTime->xAxis->setLabel(tr("time"));
    chartTime->yAxis->setLabel(tr("value"));
    chartTime->addGraph();

    auto* grid = new QGridLayout();
    grid->addWidget(chartTime, 0, 0, 1, 4);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->addWidget(new QLabel(tr("Function:"), this), 1, 0);
    grid->addWidget(txtFunction, 1, 1);
    grid->addWidget(cmbPresets, 1, 2, 1, 2);
    grid->addWidget(new QLabel(tr("Error:"), this), 2, 0);
    grid->addWidget(lblInfoError, 2, 1, 3, 1, Qt::AlignTop);
    grid->addWidget(new QLabel(tr("Total time:"), this), 2, 2);
    grid->addWidget(txtTimeTotal, 2, 3);

    btnOk = new QPushButton(tr("Ok"), this);
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &ValueTimeDialog::doAccept);
    btnClose = new QPushButton(tr("Close"), this);
    connect(btnClose, &QPushButton::clicked, this, &ValueTimeDialog::doReject);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    auto* gate = new NumberInputsGate(this, btnOk);
    gate->watch();
}

// The line edit signals a change only when the text differs, so the plot is drawn here as well for
// a text that was already there.
void ValueTimeDialog::setValue(const Value& value)
{
    txtFunction->setText(value.text());
    plotFunction();
}

Value ValueTimeDialog::value() const
{
    return Value(txtFunction->text());
}

void ValueTimeDialog::doAccept()
{
    accept();
}

void ValueTimeDialog::doReject()
{
    reject();
}

// Evaluates a copy of the input's value at time 0. On failure *time is left untouched;
// plotFunction() relies on this and keeps its 0.
bool ValueTimeDialog::totalTime(double* time) const
{
    Value total = txtTimeTotal->value();
    if (!total.evaluateAtTime(0.0))
        return false;
    *time = total.number();
    return true;
}

void ValueTimeDialog::checkExpression()
{
    PythonEngineZarvo* engine = currentPythonEngineZarvo();
    if (!engine)
        return;

    // The dialog is one edit: its first check runs the start-up script, later keystrokes reuse
    // what the script defined.
    std::optional<PythonEngineZarvo::StartupScriptSkip> skip;
    if (m_startupScriptRun)
        skip.emplace();
    // Set whatever the outcome of the evaluation below, so a refused first text counts as the run
    // too.
    m_startupScriptRun = true;

    // Checked as the value will be: by the values' evaluator, in a namespace of its own.
    engine->parseError();
    Value function(txtFunction->text());
    if (function.evaluateAtTime(0.0)) {
        plotFunction();
    } else {
        // The plot of the last accepted text stays in the chart while the message is shown.
        lblInfoError->setText(engine->parseError().error().trimmed());
        txtFunction->setFocus(Qt::OtherFocusReason);
    }
}

// Samples the expression from time 0 in steps of total / 201. With a total of 10 the second sample
// lies at about 0.0498 and the last, i = 199, at about 9.9. Without a usable total all samples
// fall on time 0.
void ValueTimeDialog::plotFunction()
{
    double total = 0.0;
    totalTime(&total);

    Value function(txtFunction->text());
    QVector<double> keys;
    QVector<double> values;
    {
        // The start-up script ran when the text was read; 200 samples need it no more.
        std::optional<PythonEngineZarvo::StartupScriptSkip> skip;
        if (currentPythonEngineZarvo())
            skip.emplace();
        for (int i = 0; i < plotSamples; ++i) {
            const double time = i * total / plotDivisor;
            // The first sample that fails ends the curve; the points before it are still drawn,
            // and a text that fails at once gives an empty graph.
            if (!function.evaluateAtTime(time))
                break;
            keys.append(time);
            values.append(function.number());
        }
    }

    chartTime->graph(0)->setData(keys, values);
    chartTime->rescaleAxes();
    // Draws the plot at once and leaves the repaint of the widget to the event loop.
    chartTime->replot(QCustomPlot::rpQueuedRefresh);
}

void ValueTimeDialog::presetsChanged(int index)
{
    // Index 0 is the prompt, not a preset; the reset at the end of this method comes back through
    // here.
    if (index < 1)
        return;

    double total = 0.0;
    if (!totalTime(&total))
        return;

    QString expression = cmbPresets->itemData(index).toString();
    // The marker stands for half the total time: with a total of 10 the step becomes 1.0*(time<5)
    // and the sine gets a period of 5, so two periods fit the plot. The constant has no marker,
    // and arg() would warn about that.
    if (expression.contains("%1"))
        expression = expression.arg(0.5 * total);
    txtFunction->setText(expression);
    // Back to the prompt, because the combo box signals only a change of index: otherwise the same
    // preset could not be chosen twice in a row.
    cmbPresets->setCurrentIndex(0);
    plotFunction();
}
