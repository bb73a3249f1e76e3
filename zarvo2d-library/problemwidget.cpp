/*
 * Loads the controls from the problem's configuration, writes edits back and keeps the dependent
 * labels and enabled states in step. Loading runs with the control signals cut: updateControls()
 * disconnects, fills the controls, lets transientChanged() derive the rest and reconnects. An edit
 * takes the opposite path through changedWithClear(), which copies the controls into the
 * configuration with its signals blocked and then announces the change once. Because that copy
 * covers hidden groups too, a control must be loaded before its signals are connected, or its
 * construction default would overwrite the stored value.
 */
#include "problemwidget.h"

#include "couplingswidget.h"
#include "fieldstoobar.h"
#include "gui/collapsablegroupboxbutton.h"
#include "gui/fieldcombos.h"
#include "gui/lineeditdouble.h"
#include "pythonengine.h"
#include "scene.h"
#include "scripteditor.h"
#include "util/enums.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/problem_setting.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace
{

ProblemConfig* config()
{
    // Looked up at each call, so no configuration pointer is kept in the panel.
    return Zarvo2D::problem()->config();
}

// The grid has no parent at first; the group box that receives it through setLayout() takes
// ownership. The shared minimum width of column 0 lines up the fields of separate group boxes.
QGridLayout* labelGrid()
{
    auto* grid = new QGridLayout();
    grid->setColumnMinimumWidth(0, columnMinimumWidth());
    return grid;
}

} // namespace

// The order matters: createControls() creates the tool bar and the couplings editor that the
// connections below dereference, and updateControls() fills the controls and ends by connecting
// their signals.
ProblemWidget::ProblemWidget(QWidget* parent) : QWidget(parent)
{
    actProperties = new QAction(icon("document-properties"), tr("Properties"), this);
    actProperties->setShortcut(tr("Ctrl+1"));
    actProperties->setCheckable(true);

    createControls();
    updateControls();

    connect(Zarvo2D::scene(), &Scene::invalidated, this, &ProblemWidget::updateControls);
    connect(Zarvo2D::problem(), &Problem::fieldsChanged, this, &ProblemWidget::updateControls);
    // Slots run in the order of connection, so the panel is reloaded before its own changed() goes
    // out on the next connection, and listeners find it up to date.
    connect(fieldsToolbar, &FieldsToobar::changed, this, &ProblemWidget::updateControls);
    connect(fieldsToolbar, &FieldsToobar::changed, this, &ProblemWidget::changed);
    connect(couplingsWidget, &CouplingsWidget::changed, this, &ProblemWidget::changed);

    // Taken once, after the first load has decided which groups are shown; later loads do not
    // adjust it.
    setMinimumSize(sizeHint());
}

// Builds the widgets and layouts without loading problem values. Edits are not connected here but
// in connectControls(), so the defaults set during construction write nothing. Widgets created
// without a parent get one when their layout is installed.
void ProblemWidget::createControls()
{
    cmbCoordinateType = new QComboBox();
    cmbCoordinateType->setObjectName("cmbCoordinateType");
    // The enum value travels as item data, and loading and saving go through findData() and
    // currentData(). The order of the entries can therefore change without changing what is
    // stored.
    for (CoordinateType type : {CoordinateType_Planar, CoordinateType_Axisymmetric})
        cmbCoordinateType->addItem(coordinateTypeString(type), int(type));
    cmbMeshType = new QComboBox();
    cmbMeshType->setObjectName("cmbMeshType");
    // The external Triangle program (types 7 to 10) is not offered here.
    for (MeshType type :
         {MeshType_Triangle, MeshType_Triangle_QuadFineDivision,
          MeshType_Triangle_QuadRoughDivision, MeshType_Triangle_QuadJoin, MeshType_GMSH_Triangle,
          MeshType_GMSH_Quad, MeshType_GMSH_QuadDelaunay_Experimental})
        cmbMeshType->addItem(meshTypeString(type), int(type));

    auto* layoutGeneral = labelGrid();
    layoutGeneral->setColumnStretch(1, 1);
    layoutGeneral->addWidget(new QLabel(tr("Coordinate type:")), 0, 0);
    layoutGeneral->addWidget(cmbCoordinateType, 0, 1);
    layoutGeneral->addWidget(new QLabel(tr("Mesh type:")), 1, 0);
    layoutGeneral->addWidget(cmbMeshType, 1, 1);
    auto* grpGeneral = new QGroupBox(tr("General"));
    grpGeneral->setLayout(layoutGeneral);

    fieldsToolbar = new FieldsToobar();
    auto* layoutFields = new QVBoxLayout();
    layoutFields->addWidget(fieldsToolbar);
    layoutFields->addStretch();
    auto* grpFields = new QGroupBox(tr("Physical fields"));
    grpFields->setLayout(layoutFields);

    couplingsWidget = new CouplingsWidget(this);
    connect(Zarvo2D::problem(), &Problem::couplingsChanged, couplingsWidget,
            &CouplingsWidget::refresh);
    // Connected before the constructor forwards the same signal to the panel's changed(), so
    // save() has run by the time the panel's listeners are called.
    connect(couplingsWidget, &CouplingsWidget::changed, couplingsWidget, &CouplingsWidget::save);
    auto* layoutCouplings = new QVBoxLayout();
    layoutCouplings->addWidget(couplingsWidget);
    grpCouplings = new QGroupBox(tr("Couplings"));
    grpCouplings->setObjectName("grpCouplings");
    grpCouplings->setLayout(layoutCouplings);

    txtFrequency = new LineEditDouble(0.0);
    txtFrequency->setObjectName("txtFrequency");
    txtFrequency->setBottom(0.0);
    auto* layoutHarmonic = labelGrid();
    layoutHarmonic->addWidget(new QLabel(tr("Frequency (Hz):")), 0, 0);
    layoutHarmonic->addWidget(txtFrequency, 0, 1);
    grpHarmonicAnalysis = new QGroupBox(tr("Harmonic analysis"));
    grpHarmonicAnalysis->setObjectName("grpHarmonicAnalysis");
    grpHarmonicAnalysis->setLayout(layoutHarmonic);

    cmbTransientMethod = new QComboBox();
    cmbTransientMethod->setObjectName("cmbTransientMethod");
    for (TimeStepMethod method :
         {TimeStepMethod_Fixed, TimeStepMethod_BDFTolerance, TimeStepMethod_BDFNumSteps})
        cmbTransientMethod->addItem(timeStepMethodString(method), int(method));
    txtTransientOrder = new QSpinBox();
    txtTransientOrder->setObjectName("txtTransientOrder");
    // A spin box clamps what it is given: a stored order of 5 would show as 3, and the next edit
    // of any connected control would write that 3 back.
    txtTransientOrder->setRange(1, 3);
    txtTransientTolerance = new LineEditDouble(0.0);
    txtTransientTolerance->setObjectName("txtTransientTolerance");
    txtTransientTolerance->setBottom(0.0);
    // Has no text yet, because the caption contains the problem's time unit; updateControls() sets
    // it at each load.
    lblTransientTimeTotal = new QLabel();
    lblTransientTimeTotal->setObjectName("lblTransientTimeTotal");
    txtTransientTimeTotal = new LineEditDouble(0.0);
    txtTransientTimeTotal->setObjectName("txtTransientTimeTotal");
    txtTransientTimeTotal->setBottom(0.0);
    lblTransientSteps = new QLabel(tr("Number of constant steps:"));
    lblTransientSteps->setObjectName("lblTransientSteps");
    txtTransientSteps = new QSpinBox();
    txtTransientSteps->setObjectName("txtTransientSteps");
    // The lower limit of 1 also keeps the division in transientChanged() defined: a stored 0 is
    // shown, and divided by, as 1.
    txtTransientSteps->setRange(1, 10000);
    chkTransientInitialStepSize = new QCheckBox();
    chkTransientInitialStepSize->setObjectName("chkTransientInitialStepSize");
    txtTransientInitialStepSize = new LineEditDouble(0.0);
    txtTransientInitialStepSize->setObjectName("txtTransientInitialStepSize");
    txtTransientInitialStepSize->setBottom(0.0);
    lblTransientTimeStep = new QLabel("0.0");
    lblTransientTimeStep->setObjectName("lblTransientTimeStep");

    auto* layoutTransient = labelGrid();
    layoutTransient->setColumnStretch(2, 1);
    // Captions span columns 0 and 1 because the row of the initial time step needs column 1 for
    // its check box; the input fields share the stretching column 2.
    layoutTransient->addWidget(new QLabel(tr("Method:")), 0, 0, 1, 2);
    layoutTransient->addWidget(cmbTransientMethod, 0, 2);
    layoutTransient->addWidget(new QLabel(tr("Order:")), 1, 0, 1, 2);
    layoutTransient->addWidget(txtTransientOrder, 1, 2);
    layoutTransient->addWidget(new QLabel(tr("Tolerance (%):")), 2, 0, 1, 2);
    layoutTransient->addWidget(txtTransientTolerance, 2, 2);
    layoutTransient->addWidget(lblTransientTimeTotal, 3, 0, 1, 2);
    layoutTransient->addWidget(txtTransientTimeTotal, 3, 2);
    layoutTransient->addWidget(lblTransientSteps, 4, 0, 1, 2);
    layoutTransient->addWidget(txtTransientSteps, 4, 2);
    layoutTransient->addWidget(new QLabel(tr("Initial time step:")), 5, 0);
    layoutTransient->addWidget(chkTransientInitialStepSize, 5, 1, Qt::AlignRight);
    layoutTransient->addWidget(txtTransientInitialStepSize, 5, 2);
    layoutTransient->addWidget(new QLabel(tr("Constant time step:")), 6, 0, 1, 2);
    layoutTransient->addWidget(lblTransientTimeStep, 6, 2);
    grpTransientAnalysis = new QGroupBox(tr("Transient analysis"));
    grpTransientAnalysis->setObjectName("grpTransientAnalysis");
    grpTransientAnalysis->setLayout(layoutTransient);

    txtStartupScript = new ScriptEditor(currentPythonEngine(), this);
    txtStartupScript->setObjectName("txtStartupScript");
    txtStartupScript->setLineNumbersVisible(false);
    lblStartupScriptError = new QLabel();
    lblStartupScriptError->setObjectName("lblStartupScriptError");
    QPalette palette = lblStartupScriptError->palette();
    palette.setBrush(QPalette::All, QPalette::WindowText, QColor(Qt::red));
    lblStartupScriptError->setPalette(palette);
    lblStartupScriptError->setVisible(false);
    auto* btnStartupScriptApply = new QPushButton(tr("Apply"));
    btnStartupScriptApply->setObjectName("btnStartupScriptApply");
    connect(btnStartupScriptApply, &QPushButton::clicked, this,
            &ProblemWidget::startupScriptChanged);
    auto* layoutApply = new QHBoxLayout();
    layoutApply->addStretch();
    layoutApply->addWidget(btnStartupScriptApply);
    auto* layoutScriptArea = new QVBoxLayout();
    layoutScriptArea->setContentsMargins(0, 0, 0, 0);
    layoutScriptArea->addWidget(txtStartupScript);
    layoutScriptArea->addWidget(lblStartupScriptError);
    layoutScriptArea->addLayout(layoutApply);
    widStartupScript = new QWidget();
    widStartupScript->setObjectName("widStartupScript");
    widStartupScript->setLayout(layoutScriptArea);

    grpScript = new CollapsableGroupBoxButton(tr("Script"));
    grpScript->setObjectName("grpScript");
    // widStartupScript has to exist before this connection: a collapse event raised by
    // setCollapsed() below runs startupScriptCollapse(), which dereferences it.
    connect(grpScript, &CollapsableGroupBoxButton::collapseEvent, this,
            &ProblemWidget::startupScriptCollapse);
    grpScript->setCollapsed(true);
    auto* layoutScript = new QVBoxLayout();
    layoutScript->addWidget(widStartupScript);
    grpScript->setLayout(layoutScript);

    auto* layoutArea = new QVBoxLayout();
    layoutArea->setContentsMargins(0, 0, 0, 0);
    layoutArea->addWidget(grpGeneral);
    layoutArea->addWidget(grpFields);
    layoutArea->addWidget(grpCouplings);
    layoutArea->addWidget(grpHarmonicAnalysis);
    layoutArea->addWidget(grpTransientAnalysis);
    // The stretch factor gives spare height to the script box, while the groups above have none.
    layoutArea->addWidget(grpScript, 1);
    auto* widgetArea = new QWidget();
    widgetArea->setLayout(layoutArea);

    auto* scrollArea = new QScrollArea();
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(true);
    scrollArea->setWidget(widgetArea);

    auto* layout = new QVBoxLayout();
    layout->setContentsMargins(2, 2, 2, 3);
    layout->addWidget(scrollArea);
    setLayout(layout);
}

// Cuts the connections from the controls to this panel and leaves those to other receivers alone.
// The list must name every sender used in connectControls(): a control missing here would write
// during loading and gain one more connection at each load, so that a single edit ran the slots
// several times.
void ProblemWidget::disconnectControls()
{
    // The element type is spelled out because the pointers have different classes, from which a
    // plain braced list could not deduce a common type.
    for (QObject* control : std::initializer_list<QObject*>{
             cmbCoordinateType, cmbMeshType, cmbTransientMethod, txtFrequency,
             txtTransientTimeTotal, txtTransientTolerance, txtTransientInitialStepSize,
             txtTransientOrder, txtTransientSteps, chkTransientInitialStepSize})
        disconnect(control, nullptr, this, nullptr);
}

// Must follow disconnectControls(), since connecting twice makes a slot run twice. Controls that
// affect the time step label or the enabled states get transientChanged() as a second slot; the
// others need only the write.
void ProblemWidget::connectControls()
{
    // QOverload picks the int version of signals that can exist with other argument types, where a
    // plain member pointer would be ambiguous.
    const auto indexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    const auto valueChanged = QOverload<int>::of(&QSpinBox::valueChanged);

    // The writes come first, so that transientChanged() reads the stored method.
    connect(cmbCoordinateType, indexChanged, this, &ProblemWidget::changedWithClear);
    connect(cmbMeshType, indexChanged, this, &ProblemWidget::changedWithClear);
    connect(cmbTransientMethod, indexChanged, this, &ProblemWidget::changedWithClear);
    // textChanged fires at each keystroke, so typing 50 into an empty field writes 5 and then 50,
    // each with its own round of changed signals. It also fires when code changes the text, which
    // is why loading disconnects first.
    for (LineEditDouble* edit :
         {txtFrequency, txtTransientTimeTotal, txtTransientTolerance, txtTransientInitialStepSize})
        connect(edit, &QLineEdit::textChanged, this, &ProblemWidget::changedWithClear);
    connect(txtTransientOrder, valueChanged, this, &ProblemWidget::changedWithClear);
    connect(txtTransientSteps, valueChanged, this, &ProblemWidget::changedWithClear);
    connect(chkTransientInitialStepSize, &QCheckBox::stateChanged, this,
            &ProblemWidget::changedWithClear);

    connect(cmbTransientMethod, indexChanged, this, &ProblemWidget::transientChanged);
    connect(txtTransientSteps, valueChanged, this, &ProblemWidget::transientChanged);
    connect(txtTransientOrder, valueChanged, this, &ProblemWidget::transientChanged);
    connect(txtTransientTimeTotal, &QLineEdit::textChanged, this, &ProblemWidget::transientChanged);
}

// Safe to call repeatedly, as the constructor, the scene, the problem and the tool bar do. With
// the signals still connected, the first control set would start changedWithClear() and write the
// old contents of the controls not yet loaded over the stored values.
void ProblemWidget::updateControls()
{
    disconnectControls();

    const Problem* problem = Zarvo2D::problem();
    const int coordinate = cmbCoordinateType->findData(int(config()->coordinateType()));
    // findData() gives -1 for a value not in the list; the first entry is then shown. The
    // configuration keeps its value until the next edit writes the shown one.
    cmbCoordinateType->setCurrentIndex(coordinate >= 0 ? coordinate : 0);
    cmbMeshType->setCurrentIndex(cmbMeshType->findData(int(config()->meshType())));

    grpHarmonicAnalysis->setVisible(problem->isHarmonic());
    // Loaded even when the group is hidden, because changedWithClear() writes the frequency
    // whatever the analysis type. The same holds for the transient values below.
    txtFrequency->setValue(config()->value(ProblemConfig::Frequency).toDouble());

    grpTransientAnalysis->setVisible(problem->isTransient());
    txtTransientSteps->setValue(config()->value(ProblemConfig::TimeSteps).toInt());
    txtTransientTimeTotal->setValue(config()->value(ProblemConfig::TimeTotal).toDouble());
    txtTransientTolerance->setValue(config()->value(ProblemConfig::TimeMethodTolerance).toDouble());

    const double initialStep = config()->value(ProblemConfig::TimeInitialStepSize).toDouble();
    // A stored 0 stands for no initial step, so the check box has no setting of its own: 0.5 loads
    // as checked with 0.5 in the field, 0 as unchecked with the field disabled.
    chkTransientInitialStepSize->setChecked(initialStep > 0.0);
    txtTransientInitialStepSize->setEnabled(chkTransientInitialStepSize->isChecked());
    txtTransientInitialStepSize->setValue(initialStep);

    txtTransientOrder->setValue(config()->value(ProblemConfig::TimeOrder).toInt());
    const int method = cmbTransientMethod->findData(config()->value(ProblemConfig::TimeMethod));
    // The fallback affects the combo box alone. transientChanged() reads the stored method, so an
    // unknown one reaches its default branch and not the branch of the entry shown.
    cmbTransientMethod->setCurrentIndex(method >= 0 ? method : 0);

    lblTransientTimeTotal->setText(QString("Total time (%1)").arg(problem->timeUnit()));

    fieldsToolbar->refresh();
    couplingsWidget->refresh();
    grpCouplings->setVisible(!problem->couplingInfos().isEmpty());

    // Called directly because the signals are disconnected. It needs the total time and the number
    // of steps already loaded, and must follow the enabling of the initial step field above, which
    // it overrides for the fixed method.
    transientChanged();

    const QString script =
        problem->setting()->value(ProblemSetting::Problem_StartupScript).toString();
    txtStartupScript->setPlainText(script);
    // A script of nothing but spaces or line breaks counts as empty and leaves the box collapsed.
    grpScript->setCollapsed(script.trimmed().isEmpty());
    // A hidden box announces nothing; the area follows the flag all the same.
    startupScriptCollapse(grpScript->isCollapsed());

    connectControls();
}

// The common slot of all edits: it writes the whole set of controls, not just the one that
// changed, so no sender has to be identified. Numbers without acceptable input keep their stored
// value, while combo boxes and spin boxes are written as they stand.
void ProblemWidget::changedWithClear()
{
    ProblemConfig* problemConfig = config();
    {
        // Keeps the setters below from announcing half-written settings. The enclosing braces end
        // the block before changed() is emitted by hand; inside them that emission would be
        // swallowed too.
        const QSignalBlocker blocker(problemConfig);
        problemConfig->setCoordinateType(CoordinateType(cmbCoordinateType->currentData().toInt()));
        problemConfig->setMeshType(MeshType(cmbMeshType->currentData().toInt()));
        // A field without an accepted number (emptied, say) writes nothing: it is no 0. The
        // field says why.
        const auto setNumber = [problemConfig](ProblemConfig::Type key,
                                               const LineEditDouble* edit) {
            if (edit->hasAcceptableInput())
                problemConfig->setValue(key, edit->value());
        };
        setNumber(ProblemConfig::Frequency, txtFrequency);
        problemConfig->setValue(ProblemConfig::TimeMethod,
                                cmbTransientMethod->currentData().toInt());
        problemConfig->setValue(ProblemConfig::TimeOrder, txtTransientOrder->value());
        setNumber(ProblemConfig::TimeMethodTolerance, txtTransientTolerance);
        problemConfig->setValue(ProblemConfig::TimeSteps, txtTransientSteps->value());
        setNumber(ProblemConfig::TimeTotal, txtTransientTimeTotal);

        // Done at each edit so that ticking the box opens the field at once. With the method
        // changed, transientChanged() runs afterwards and can still disable it.
        txtTransientInitialStepSize->setEnabled(chkTransientInitialStepSize->isChecked());
        if (chkTransientInitialStepSize->isChecked()) {
            setNumber(ProblemConfig::TimeInitialStepSize, txtTransientInitialStepSize);
        } else {
            // Showing 0 here must not write again.
            const QSignalBlocker fieldBlocker(txtTransientInitialStepSize);
            // Unticking with 0.5 in the field shows 0 and stores 0, which the next load reads as
            // unchecked again.
            txtTransientInitialStepSize->setValue(0.0);
            problemConfig->setValue(ProblemConfig::TimeInitialStepSize, 0.0);
        }

        // Runs before both emissions below, so their listeners are called after the couplings have
        // been handled.
        couplingsWidget->save();
    }
    // Emitted on the pointer fetched at the top, the same object whose signals were blocked. Its
    // listeners run before those of the panel's own signal.
    emit problemConfig->changed();
    emit changed();
}

// Derives the step label from the controls, but the enabled states from the stored method. After
// an edit it therefore has to run behind changedWithClear(), or it would apply the previous
// method.
void ProblemWidget::transientChanged()
{
    // With six significant digits, a total of 10 in 4 steps shows 2.5 and a total of 1 in 3 steps
    // shows 0.333333.
    lblTransientTimeStep->setText(
        QString("%1 %2")
            .arg(QString::number(txtTransientTimeTotal->value() / txtTransientSteps->value(), 'g',
                                 6))
            .arg(Zarvo2D::problem()->timeUnit()));

    switch (config()->value(ProblemConfig::TimeMethod).toInt()) {
    case TimeStepMethod_Fixed:
        chkTransientInitialStepSize->setEnabled(false);
        // Disabled whatever the check box says, since a fixed step leaves no separate first step
        // to choose. The stored value is not touched.
        txtTransientInitialStepSize->setEnabled(false);
        txtTransientTolerance->setEnabled(false);
        txtTransientSteps->setEnabled(true);
        lblTransientSteps->setText(tr("Number of steps:"));
        break;
    case TimeStepMethod_BDFTolerance:
        // Only the check box is enabled here. The field beside it was already set to follow the
        // check mark by updateControls() or changedWithClear(), whichever ran before.
        chkTransientInitialStepSize->setEnabled(true);
        txtTransientTolerance->setEnabled(true);
        // The number can't be edited with this method but keeps its value, and the step label
        // above is still computed from it.
        txtTransientSteps->setEnabled(false);
        lblTransientSteps->setText(tr("Approx. number of steps:"));
        break;
    case TimeStepMethod_BDFNumSteps:
        // The tolerance bounds the error of each step by number of steps too.
        chkTransientInitialStepSize->setEnabled(true);
        txtTransientTolerance->setEnabled(true);
        txtTransientSteps->setEnabled(true);
        lblTransientSteps->setText(tr("Approx. number of steps:"));
        break;
    // An unknown method leaves the enabled states and the caption as they were.
    default:
        break;
    }
}

// Hides the contents and not the group box, whose title stays available for expanding it again. It
// is reached by the box's signal and by a direct call from updateControls().
void ProblemWidget::startupScriptCollapse(bool collapsed)
{
    widStartupScript->setVisible(!collapsed);
}

// Runs on Apply, not while typing, so an unfinished script is not checked at each keystroke. The
// previous message is cleared first, so a corrected script does not keep showing an old error.
void ProblemWidget::startupScriptChanged()
{
    lblStartupScriptError->clear();
    lblStartupScriptError->setVisible(false);

    const QString error = Zarvo2D::scene()->checkStartupScript(txtStartupScript->toPlainText());
    // An empty string means that the check found no error; the edit then takes the same path as
    // the other controls. Otherwise neither changed signal is emitted from here, and the text
    // stays in the editor to be corrected.
    if (error.isEmpty()) {
        changedWithClear();
        return;
    }
    lblStartupScriptError->setText(tr("Error: %1").arg(error));
    lblStartupScriptError->setVisible(true);
}
