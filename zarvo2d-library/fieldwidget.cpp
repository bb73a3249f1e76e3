/*
 * Edits the settings of one field through a form that works on its own copy of the values. The
 * constructor builds the controls, fills the combo boxes and loads the settings; nothing goes back
 * to the field until save(), which first lets refusal() test the typed numbers. Combo boxes carry
 * enumeration values or ids as item data, so the code does not depend on the translated texts or
 * on row numbers. The slots enable controls according to the chosen analysis, adaptivity,
 * linearity and matrix solver, and they call one another where one choice affects another.
 */
#include "fieldwidget.h"

#include "gui/fieldcombos.h"
#include "gui/lineeditdouble.h"
#include "util/enums.h"
#include "util/global.h"
#include "util/util.h"
#include "vosmek2d/field.h"
#include "vosmek2d/matrix_solver_naming.h"
#include "vosmek2d/module.h"
#include "vosmek2d/problem.h"

#include <QBitmap>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

// Grids stretch their last, empty row so that the controls stay at the top.
constexpr int stretchRow = 50;

// The shared minimum width of column 0 lines up the labels of grids that sit in separate group
// boxes.
QGridLayout* labelGrid()
{
    auto* grid = new QGridLayout();
    grid->setColumnMinimumWidth(0, columnMinimumWidth());
    return grid;
}

// A QSpinBox clamps what setValue() gives it, so the range also applies to loaded settings: with
// limits 1 and 10, a value of 12 would be shown, and later saved, as 10.
QSpinBox* spinBox(int minimum, int maximum)
{
    auto* box = new QSpinBox();
    box->setMinimum(minimum);
    box->setMaximum(maximum);
    return box;
}

// Selects the entry with the data; none when it is not offered.
void selectData(QComboBox* comboBox, const QVariant& data)
{
    // findData() compares variants, so the data should have the type it was added with. That is
    // why enumerations are cast to int both when the boxes are filled and when a setting is
    // selected.
    comboBox->setCurrentIndex(comboBox->findData(data));
}

// The enumeration value of the current entry; 0 when none is current.
int currentValue(const QComboBox* comboBox)
{
    return comboBox->currentData().toInt();
}

} // namespace

// The field pointer is set before the body runs, because createContent() already reads defaults
// and the lists of choices from it. The widget does not own the field, which must outlive it.
FieldWidget::FieldWidget(FieldInfo* fieldInfo, QWidget* parent)
    : QWidget(parent), m_fieldInfo(fieldInfo)
{
    createContent();
    load();
}

void FieldWidget::createContent()
{
    equationImage = new QLabel();
    equationImage->setObjectName("equationImage");

    // The combo boxes in this method are connected while still empty. The first entry added to an
    // empty box becomes current and emits the signal, so the slots already run during
    // fillComboBox(), before any setting is loaded.
    cmbAdaptivityType = new QComboBox();
    cmbAdaptivityType->setObjectName("cmbAdaptivityType");
    connect(cmbAdaptivityType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FieldWidget::doAdaptivityChanged);
    cmbAnalysisType = new QComboBox();
    cmbAnalysisType->setObjectName("cmbAnalysisType");
    connect(cmbAnalysisType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FieldWidget::doAnalysisTypeChanged);
    cmbLinearityType = new QComboBox();
    cmbLinearityType->setObjectName("cmbLinearityType");
    connect(cmbLinearityType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FieldWidget::doLinearityTypeChanged);
    cmbLinearSolver = new QComboBox();
    cmbLinearSolver->setObjectName("cmbLinearSolver");
    connect(cmbLinearSolver, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FieldWidget::doLinearSolverChanged);

    // These limits are the sole range check the form makes for the two mesh numbers, as refusal()
    // does not cover the spin boxes.
    txtNumberOfRefinements = spinBox(0, 5);
    txtNumberOfRefinements->setObjectName("txtNumberOfRefinements");
    txtPolynomialOrder = spinBox(1, 10);
    txtPolynomialOrder->setObjectName("txtPolynomialOrder");

    auto* layoutGeneral = labelGrid();
    layoutGeneral->setColumnStretch(1, 1);
    layoutGeneral->addWidget(new QLabel(tr("Analysis:")), 0, 0);
    layoutGeneral->addWidget(cmbAnalysisType, 0, 1);
    layoutGeneral->addWidget(new QLabel(tr("Solver:")), 1, 0);
    layoutGeneral->addWidget(cmbLinearityType, 1, 1);
    layoutGeneral->addWidget(new QLabel(tr("Matrix solver:")), 2, 0);
    layoutGeneral->addWidget(cmbLinearSolver, 2, 1);
    auto* grpGeneral = new QGroupBox(tr("General"));
    grpGeneral->setLayout(layoutGeneral);

    auto* layoutMesh = labelGrid();
    layoutMesh->setColumnStretch(1, 1);
    layoutMesh->addWidget(new QLabel(tr("Number of refinements:")), 0, 0);
    layoutMesh->addWidget(txtNumberOfRefinements, 0, 1);
    layoutMesh->addWidget(new QLabel(tr("Polynomial order:")), 1, 0);
    layoutMesh->addWidget(txtPolynomialOrder, 1, 1);
    layoutMesh->addWidget(new QLabel(tr("Space adaptivity:")), 2, 0);
    layoutMesh->addWidget(cmbAdaptivityType, 2, 1);
    layoutMesh->setRowStretch(stretchRow, 1);
    auto* grpMesh = new QGroupBox(tr("Mesh parameters"));
    grpMesh->setLayout(layoutMesh);

    auto* layoutLeft = new QVBoxLayout();
    layoutLeft->addWidget(grpGeneral);
    layoutLeft->addStretch();
    auto* layoutRight = new QVBoxLayout();
    layoutRight->addWidget(grpMesh);
    layoutRight->addStretch();
    auto* layoutPanel = new QHBoxLayout();
    layoutPanel->addLayout(layoutLeft);
    layoutPanel->addLayout(layoutRight);

    // The creators set the member pointers of their controls and return a widget, which addTab()
    // takes over. All four must have run before the combo boxes are filled, since the slots reach
    // into controls of several tabs.
    auto* tabWidget = new QTabWidget(this);
    tabWidget->addTab(createSolverWidget(), tr("Solver"));
    tabWidget->addTab(createAdaptivityWidget(), tr("Space adaptivity"));
    tabWidget->addTab(createTransientAnalysisWidget(), tr("Transient analysis"));
    tabWidget->addTab(createLinearSolverWidget(), tr("Matrix solver"));

    auto* layoutEquation = new QVBoxLayout();
    layoutEquation->addWidget(equationImage);
    layoutEquation->addStretch();
    auto* grpEquation = new QGroupBox(tr("Partial differential equation"));
    grpEquation->setLayout(layoutEquation);

    auto* layout = new QVBoxLayout();
    layout->addWidget(grpEquation);
    layout->addLayout(layoutPanel);
    layout->addWidget(tabWidget);

    // This has to follow the creation of all the controls. Adding the first analysis, for
    // instance, runs doAnalysisTypeChanged(), which touches the transient, adaptivity and solver
    // controls; a pointer not yet set would be dereferenced there.
    fillComboBox();

    setLayout(layout);
    // The size hint comes from the layout and the filled combo boxes, so it is read last. Before
    // setLayout() the widget would have no useful hint.
    setMinimumSize(sizeHint());
}

// Builds the controls for convergence, damping and the two nonlinear methods. They are created
// without regard to the current solver; doLinearityTypeChanged() and the slots it calls decide
// which of them can be used.
QWidget* FieldWidget::createSolverWidget()
{
    // Each convergence condition is a tick box with a number beside it, but the field stores just
    // the number. A value above 0 means that the condition is used: load() derives the tick from
    // it, and save() writes 0 for an unticked box.
    chkNonlinearRelativeChangeOfSolutions = new QCheckBox();
    chkNonlinearRelativeChangeOfSolutions->setObjectName("chkNonlinearRelativeChangeOfSolutions");
    connect(chkNonlinearRelativeChangeOfSolutions, &QCheckBox::stateChanged, this,
            &FieldWidget::doNonlinearRelativeChangeOfSolutions);
    // The constructor argument comes from the field's default, not from its present value, which
    // load() puts in afterwards.
    txtNonlinearRelativeChangeOfSolutions = new LineEditDouble(
        m_fieldInfo->defaultValue(FieldInfo::NonlinearRelativeChangeOfSolutions).toDouble());
    txtNonlinearRelativeChangeOfSolutions->setObjectName("txtNonlinearRelativeChangeOfSolutions");
    txtNonlinearRelativeChangeOfSolutions->setBottom(0.0);
    chkNonlinearResidual = new QCheckBox();
    chkNonlinearResidual->setObjectName("chkNonlinearResidual");
    connect(chkNonlinearResidual, &QCheckBox::stateChanged, this,
            &FieldWidget::doNonlinearResidual);
    txtNonlinearResidual =
        new LineEditDouble(m_fieldInfo->defaultValue(FieldInfo::NonlinearResidualNorm).toDouble());
    txtNonlinearResidual->setObjectName("txtNonlinearResidual");
    txtNonlinearResidual->setBottom(0.0);

    auto* layoutConvergence = labelGrid();
    layoutConvergence->addWidget(new QLabel(tr("Relative change of solutions (%):")), 0, 0);
    layoutConvergence->addWidget(chkNonlinearRelativeChangeOfSolutions, 0, 1);
    layoutConvergence->addWidget(txtNonlinearRelativeChangeOfSolutions, 0, 2);
    layoutConvergence->addWidget(new QLabel(tr("Residual:")), 1, 0);
    layoutConvergence->addWidget(chkNonlinearResidual, 1, 1);
    layoutConvergence->addWidget(txtNonlinearResidual, 1, 2);
    auto* grpConvergence =
        new QGroupBox(tr("Convergence (all selected conditions have to be satisfied)"));
    grpConvergence->setLayout(layoutConvergence);

    cmbNonlinearDampingType = new QComboBox();
    cmbNonlinearDampingType->setObjectName("cmbNonlinearDampingType");
    connect(cmbNonlinearDampingType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FieldWidget::doNonlinearDampingChanged);
    txtNonlinearDampingFactor =
        new LineEditDouble(m_fieldInfo->defaultValue(FieldInfo::NonlinearDampingCoeff).toDouble());
    txtNonlinearDampingFactor->setObjectName("txtNonlinearDampingFactor");
    txtNonlinearDampingFactor->setBottom(0.0);
    // No limits are set on this ratio here. A number outside the setting's range is caught by
    // refusal(), which asks the field itself.
    txtNonlinearDampingDecreaseRatio = new LineEditDouble(0.0);
    txtNonlinearDampingDecreaseRatio->setObjectName("txtNonlinearDampingDecreaseRatio");
    txtNonlinearDampingStepsForFactorIncrease = spinBox(1, 5);
    txtNonlinearDampingStepsForFactorIncrease->setObjectName(
        "txtNonlinearDampingStepsForFactorIncrease");

    // The two long labels span columns 0 to 2, which puts their inputs in column 3 under the
    // damping factor. Row 0 is left empty and takes no height.
    auto* layoutDamping = new QGridLayout();
    layoutDamping->addWidget(new QLabel(tr("Damping type:")), 1, 0);
    layoutDamping->addWidget(cmbNonlinearDampingType, 1, 1);
    layoutDamping->addWidget(new QLabel(tr("Factor:")), 1, 2);
    layoutDamping->addWidget(txtNonlinearDampingFactor, 1, 3);
    layoutDamping->addWidget(new QLabel(tr("Min. residual ratio for factor decrease:")), 2, 0, 1,
                             3);
    layoutDamping->addWidget(txtNonlinearDampingDecreaseRatio, 2, 3);
    layoutDamping->addWidget(new QLabel(tr("Min. steps for factor increase:")), 3, 0, 1, 3);
    layoutDamping->addWidget(txtNonlinearDampingStepsForFactorIncrease, 3, 3);
    auto* grpDamping = new QGroupBox(tr("Damping"));
    grpDamping->setLayout(layoutDamping);

    chkNewtonReuseJacobian = new QCheckBox(tr("Reuse Jacobian if possible"));
    chkNewtonReuseJacobian->setObjectName("chkNewtonReuseJacobian");
    connect(chkNewtonReuseJacobian, &QCheckBox::toggled, this, &FieldWidget::doNewtonReuseJacobian);
    // As with the damping ratio, the range is left to the field's own check. The 0.0 is a
    // placeholder until load() runs.
    txtNewtonSufficientImprovementFactorForJacobianReuse = new LineEditDouble(0.0);
    txtNewtonSufficientImprovementFactorForJacobianReuse->setObjectName(
        "txtNewtonSufficientImprovementFactorForJacobianReuse");
    txtNewtonMaximumStepsWithReusedJacobian = spinBox(0, 100);
    txtNewtonMaximumStepsWithReusedJacobian->setObjectName(
        "txtNewtonMaximumStepsWithReusedJacobian");

    auto* layoutJacobian = new QGridLayout();
    layoutJacobian->addWidget(chkNewtonReuseJacobian, 1, 0, 1, 2);
    layoutJacobian->addWidget(new QLabel(tr("Max. residual ratio for Jacobian reuse:")), 2, 0);
    layoutJacobian->addWidget(txtNewtonSufficientImprovementFactorForJacobianReuse, 2, 1);
    layoutJacobian->addWidget(new QLabel(tr("Max. steps with the same Jacobian:")), 3, 0);
    layoutJacobian->addWidget(txtNewtonMaximumStepsWithReusedJacobian, 3, 1);
    auto* grpJacobian = new QGroupBox(tr("Jacobian reuse"));
    grpJacobian->setLayout(layoutJacobian);
    auto* layoutNewton = new QGridLayout();
    layoutNewton->addWidget(grpJacobian, 0, 0, 1, 2);
    auto* widgetNewton = new QWidget();
    widgetNewton->setLayout(layoutNewton);

    chkPicardAndersonAcceleration = new QCheckBox(tr("Use Anderson acceleration"));
    chkPicardAndersonAcceleration->setObjectName("chkPicardAndersonAcceleration");
    connect(chkPicardAndersonAcceleration, &QCheckBox::stateChanged, this,
            &FieldWidget::doPicardAndersonChanged);
    // The limits keep beta between 0 and 1. The starting 0.2 is replaced by the field's value in
    // load().
    txtPicardAndersonBeta = new LineEditDouble(0.2);
    txtPicardAndersonBeta->setObjectName("txtPicardAndersonBeta");
    txtPicardAndersonBeta->setBottom(0.0);
    txtPicardAndersonBeta->setTop(1.0);
    txtPicardAndersonNumberOfLastVectors = spinBox(1, 5);
    txtPicardAndersonNumberOfLastVectors->setObjectName("txtPicardAndersonNumberOfLastVectors");

    auto* layoutPicard = new QGridLayout();
    layoutPicard->addWidget(chkPicardAndersonAcceleration, 0, 0, 1, 2);
    layoutPicard->addWidget(new QLabel(tr("Anderson beta:")), 1, 0);
    layoutPicard->addWidget(txtPicardAndersonBeta, 1, 1);
    layoutPicard->addWidget(new QLabel(tr("Num. of last used iter.:")), 2, 0);
    layoutPicard->addWidget(txtPicardAndersonNumberOfLastVectors, 2, 1);
    layoutPicard->setRowStretch(stretchRow, 1);
    auto* widgetPicard = new QWidget();
    widgetPicard->setLayout(layoutPicard);

    // The visible tab does not follow the chosen solver. Both pages can be opened at any time, and
    // the page of the method not in use shows disabled controls.
    auto* tabSolvers = new QTabWidget();
    tabSolvers->addTab(widgetNewton, tr("Newton's solver"));
    tabSolvers->addTab(widgetPicard, tr("Picard's solver"));

    auto* layout = new QVBoxLayout();
    layout->addWidget(grpConvergence);
    layout->addWidget(grpDamping);
    layout->addWidget(tabSolvers);
    auto* widget = new QWidget(this);
    widget->setLayout(layout);
    return widget;
}

// Builds the adaptivity controls in three groups. The first two depend on whether an adaptivity
// type is chosen; the transient group also depends on the analysis of this field and on the rest
// of the problem, as doAdaptivityChanged() works out.
QWidget* FieldWidget::createAdaptivityWidget()
{
    txtAdaptivitySteps = spinBox(1, 100);
    txtAdaptivitySteps->setObjectName("txtAdaptivitySteps");
    txtAdaptivitySteps->setValue(m_fieldInfo->defaultValue(FieldInfo::AdaptivitySteps).toInt());
    chkAdaptivityTolerance = new QCheckBox();
    chkAdaptivityTolerance->setObjectName("chkAdaptivityTolerance");
    connect(chkAdaptivityTolerance, &QCheckBox::stateChanged, this,
            &FieldWidget::doAdaptivityTolerance);
    txtAdaptivityTolerance = new LineEditDouble(1.0);
    txtAdaptivityTolerance->setObjectName("txtAdaptivityTolerance");
    txtAdaptivityTolerance->setBottom(0.0);
    cmbAdaptivityStoppingCriterionType = new QComboBox();
    cmbAdaptivityStoppingCriterionType->setObjectName("cmbAdaptivityStoppingCriterionType");
    // The list follows the string keys, so a criterion that gets a key appears here without a
    // change to this code. The box has no slot connected, so it can be filled at once, apart from
    // the others in fillComboBox().
    for (const QString& key : adaptivityStoppingCriterionTypeStringKeys()) {
        const AdaptivityStoppingCriterionType type = adaptivityStoppingCriterionFromStringKey(key);
        cmbAdaptivityStoppingCriterionType->addItem(adaptivityStoppingCriterionTypeString(type),
                                                    int(type));
    }
    txtAdaptivityThreshold =
        new LineEditDouble(m_fieldInfo->defaultValue(FieldInfo::AdaptivityThreshold).toDouble());
    txtAdaptivityThreshold->setObjectName("txtAdaptivityThreshold");

    auto* layoutControl = labelGrid();
    layoutControl->addWidget(new QLabel(tr("Maximum steps:")), 0, 0, 1, 2);
    layoutControl->addWidget(txtAdaptivitySteps, 0, 2);
    layoutControl->addWidget(new QLabel(tr("Tolerance (%):")), 1, 0);
    layoutControl->addWidget(chkAdaptivityTolerance, 1, 1, Qt::AlignRight);
    layoutControl->addWidget(txtAdaptivityTolerance, 1, 2);
    layoutControl->addWidget(new QLabel(tr("Stopping criterion:")), 0, 3);
    layoutControl->addWidget(cmbAdaptivityStoppingCriterionType, 0, 4);
    layoutControl->addWidget(new QLabel(tr("Threshold:")), 1, 3);
    layoutControl->addWidget(txtAdaptivityThreshold, 1, 4);
    layoutControl->setRowStretch(stretchRow, 1);
    auto* grpControl = new QGroupBox(tr("Control"));
    grpControl->setLayout(layoutControl);

    txtAdaptivityOrderIncrease = spinBox(1, 10);
    txtAdaptivityOrderIncrease->setObjectName("txtAdaptivityOrderIncrease");
    // This box stays empty until fillComboBox(), because its entries come from the field's module
    // and not from a fixed enumeration.
    cmbAdaptivityErrorCalculator = new QComboBox();
    cmbAdaptivityErrorCalculator->setObjectName("cmbAdaptivityErrorCalculator");
    chkAdaptivitySpaceRefinement = new QCheckBox(tr("Use space refinement for error estimation"));
    chkAdaptivitySpaceRefinement->setObjectName("chkAdaptivitySpaceRefinement");
    chkAdaptivityUseAniso = new QCheckBox(tr("Use anisotropic refinements"));
    chkAdaptivityUseAniso->setObjectName("chkAdaptivityUseAniso");
    chkAdaptivityFinerReference =
        new QCheckBox(tr("Use hp reference solution for h and p adaptivity"));
    chkAdaptivityFinerReference->setObjectName("chkAdaptivityFinerReference");

    auto* layoutReference = labelGrid();
    layoutReference->addWidget(new QLabel(tr("Order increase:")), 0, 0);
    layoutReference->addWidget(txtAdaptivityOrderIncrease, 0, 1);
    layoutReference->addWidget(new QLabel(tr("Error calculator:")), 1, 0);
    layoutReference->addWidget(cmbAdaptivityErrorCalculator, 1, 1);
    layoutReference->addWidget(chkAdaptivitySpaceRefinement, 0, 2);
    layoutReference->addWidget(chkAdaptivityUseAniso, 1, 2);
    layoutReference->addWidget(chkAdaptivityFinerReference, 2, 2);
    layoutReference->setRowStretch(stretchRow, 1);
    auto* grpReference = new QGroupBox(tr("Reference solution"));
    grpReference->setLayout(layoutReference);

    // Zero steps back is a valid choice, while the redo interval starts at 1, which means every
    // step.
    txtAdaptivityBackSteps = spinBox(0, 100);
    txtAdaptivityBackSteps->setObjectName("txtAdaptivityBackSteps");
    txtAdaptivityRedoneEach = spinBox(1, 100);
    txtAdaptivityRedoneEach->setObjectName("txtAdaptivityRedoneEach");

    auto* layoutTransient = labelGrid();
    layoutTransient->addWidget(new QLabel(tr("Steps back in transient:")), 0, 0);
    layoutTransient->addWidget(txtAdaptivityBackSteps, 0, 1);
    layoutTransient->addWidget(new QLabel(tr("Redone each trans. step:")), 1, 0);
    layoutTransient->addWidget(txtAdaptivityRedoneEach, 1, 1);
    layoutTransient->setRowStretch(stretchRow, 1);
    auto* grpTransient = new QGroupBox(tr("Transient analysis"));
    grpTransient->setLayout(layoutTransient);

    auto* layout = new QVBoxLayout();
    layout->addWidget(grpControl);
    layout->addWidget(grpReference);
    layout->addWidget(grpTransient);
    layout->addStretch(1);
    auto* widget = new QWidget(this);
    widget->setLayout(layout);
    return widget;
}

// The two inputs serve opposite cases. The initial condition belongs to a field that is itself
// transient, the time skip to a field that is not but shares the problem with a transient one;
// doAnalysisTypeChanged() enables them accordingly.
QWidget* FieldWidget::createTransientAnalysisWidget()
{
    txtTransientInitialCondition = new LineEditDouble(0.0);
    txtTransientInitialCondition->setObjectName("txtTransientInitialCondition");
    txtTransientTimeSkip = new LineEditDouble(0.0);
    txtTransientTimeSkip->setObjectName("txtTransientTimeSkip");
    txtTransientTimeSkip->setBottom(0.0);

    auto* layout = labelGrid();
    layout->setColumnStretch(1, 1);
    layout->addWidget(new QLabel(tr("Initial condition:")), 0, 0);
    layout->addWidget(txtTransientInitialCondition, 0, 1);
    layout->addWidget(new QLabel(tr("Time skip (s):")), 1, 0);
    layout->addWidget(txtTransientTimeSkip, 1, 1);
    layout->setRowStretch(stretchRow, 1);
    auto* widget = new QWidget(this);
    widget->setLayout(layout);
    return widget;
}

// Builds the options of the iterative matrix solvers. The solver itself is chosen in the General
// group, and doLinearSolverChanged() enables these controls to match it. Their values are saved
// even while they are disabled.
QWidget* FieldWidget::createLinearSolverWidget()
{
    cmbIterLinearSolverMethod = new QComboBox();
    cmbIterLinearSolverMethod->setObjectName("cmbIterLinearSolverMethod");
    cmbIterLinearSolverPreconditioner = new QComboBox();
    cmbIterLinearSolverPreconditioner->setObjectName("cmbIterLinearSolverPreconditioner");
    // Not the setting's default: the load replaces it at once.
    txtIterLinearSolverToleranceAbsolute = new LineEditDouble(1e-15);
    txtIterLinearSolverToleranceAbsolute->setObjectName("txtIterLinearSolverToleranceAbsolute");
    txtIterLinearSolverToleranceAbsolute->setBottom(0.0);
    txtIterLinearSolverIters = spinBox(1, 10000);
    txtIterLinearSolverIters->setObjectName("txtIterLinearSolverIters");

    auto* layoutIterative = new QGridLayout();
    layoutIterative->addWidget(new QLabel(tr("Method:")), 0, 0);
    layoutIterative->addWidget(cmbIterLinearSolverMethod, 0, 1);
    layoutIterative->addWidget(new QLabel(tr("Preconditioner:")), 1, 0);
    layoutIterative->addWidget(cmbIterLinearSolverPreconditioner, 1, 1);
    layoutIterative->addWidget(new QLabel(tr("Absolute tolerance:")), 2, 0);
    layoutIterative->addWidget(txtIterLinearSolverToleranceAbsolute, 2, 1);
    layoutIterative->addWidget(new QLabel(tr("Maximum number of iterations:")), 3, 0);
    layoutIterative->addWidget(txtIterLinearSolverIters, 3, 1);
    auto* grpIterative = new QGroupBox(tr("Iterative solver"));
    grpIterative->setLayout(layoutIterative);

    auto* layout = new QVBoxLayout();
    layout->addWidget(grpIterative);
    layout->addStretch();
    auto* widget = new QWidget(this);
    widget->setLayout(layout);
    return widget;
}

// Fills the boxes whose entries depend on the field, together with most of the fixed lists.
// Signals are not blocked, so the connected slots run along the way; load() sets the real
// selections afterwards.
void FieldWidget::fillComboBox()
{
    cmbNonlinearDampingType->clear();
    // The order in the braces is the order shown to the user. It can be changed freely, because
    // selections go through the item data and not through the row.
    for (DampingType type : {DampingType_Automatic, DampingType_Fixed, DampingType_Off})
        cmbNonlinearDampingType->addItem(dampingTypeString(type), int(type));

    cmbAdaptivityType->clear();
    for (AdaptivityType type :
         {AdaptivityType_None, AdaptivityType_H, AdaptivityType_P, AdaptivityType_HP})
        cmbAdaptivityType->addItem(adaptivityTypeString(type), int(type));

    // This full list is temporary. Adding the first analysis below runs doAnalysisTypeChanged(),
    // which replaces it with the types allowed for that analysis.
    for (LinearityType type : m_fieldInfo->availableLinearityTypes())
        cmbLinearityType->addItem(linearityTypeString(type), int(type));

    // The map is kept in a local variable so that cbegin() and cend() belong to the same
    // container. Calling analyses() for each of them could give iterators of two different
    // temporaries.
    const QMap<AnalysisType, QString> analyses = m_fieldInfo->analyses();
    for (auto it = analyses.cbegin(); it != analyses.cend(); ++it)
        cmbAnalysisType->addItem(it.value(), int(it.key()));

    // The external solver program (8) is the out-of-core MUMPS.
    for (Vosmek::MatrixSolverType type :
         {Vosmek::SolverUMFPACK, Vosmek::SolverMUMPS, Vosmek::SolverParalutionIterative,
          Vosmek::SolverParalutionAMG, Vosmek::SolverExternal})
        cmbLinearSolver->addItem(matrixSolverTypeString(type), int(type));

    // The data is the calculator's id, which load() looks up and save() writes back as a string,
    // unlike the integer data of the other boxes.
    for (const Module::ErrorCalculator& calculator : m_fieldInfo->errorCalculators())
        cmbAdaptivityErrorCalculator->addItem(calculator.name(), calculator.id());

    // The iterative back end offers every method and preconditioner that has a key.
    cmbIterLinearSolverMethod->clear();
    // Key, enumeration value and visible text are three forms of one method: the key is turned
    // into the value, the value gives the text, and the value is what the entry stores.
    for (const QString& key : iterLinearSolverMethodStringKeys()) {
        const auto method = iterLinearSolverMethodFromStringKey(key);
        cmbIterLinearSolverMethod->addItem(iterLinearSolverMethodString(method), int(method));
    }
    cmbIterLinearSolverPreconditioner->clear();
    for (const QString& key : iterLinearSolverPreconditionerTypeStringKeys()) {
        const auto preconditioner = iterLinearSolverPreconditionerTypeFromStringKey(key);
        cmbIterLinearSolverPreconditioner->addItem(
            iterLinearSolverPreconditionerTypeString(preconditioner), int(preconditioner));
    }
}

// Copies the settings into the controls. Each assignment may run a slot that sees a half-loaded
// form, so enabled states are provisional until the last call. The analysis must come before the
// linearity, because changing the analysis rebuilds the linearity list.
void FieldWidget::load()
{
    const FieldInfo* field = m_fieldInfo;
    const auto value = [field](FieldInfo::Type type) { return field->value(type); };

    // If the module does not offer the field's analysis, findData() gives -1 and the first entry
    // is taken instead, so that the slots and the equation have an analysis to work with.
    const int analysis = cmbAnalysisType->findData(int(field->analysisType()));
    cmbAnalysisType->setCurrentIndex(analysis >= 0 ? analysis : 0);
    selectData(cmbAdaptivityType, int(field->adaptivityType()));
    txtAdaptivitySteps->setValue(value(FieldInfo::AdaptivitySteps).toInt());
    // The tick is derived from the number: a tolerance of 0 shows an unticked box, a tolerance of
    // 5 a ticked one.
    chkAdaptivityTolerance->setChecked(value(FieldInfo::AdaptivityTolerance).toDouble() > 0.0);
    txtAdaptivityTolerance->setValue(value(FieldInfo::AdaptivityTolerance).toDouble());
    txtAdaptivityThreshold->setValue(value(FieldInfo::AdaptivityThreshold).toDouble());
    selectData(cmbAdaptivityStoppingCriterionType,
               value(FieldInfo::AdaptivityStoppingCriterion).toInt());
    selectData(cmbAdaptivityErrorCalculator,
               value(FieldInfo::AdaptivityErrorCalculator).toString());
    chkAdaptivityUseAniso->setChecked(value(FieldInfo::AdaptivityUseAniso).toBool());
    chkAdaptivityFinerReference->setChecked(value(FieldInfo::AdaptivityFinerReference).toBool());
    txtAdaptivityOrderIncrease->setValue(value(FieldInfo::AdaptivityOrderIncrease).toInt());
    chkAdaptivitySpaceRefinement->setChecked(value(FieldInfo::AdaptivitySpaceRefinement).toBool());
    txtAdaptivityBackSteps->setValue(value(FieldInfo::AdaptivityTransientBackSteps).toInt());
    txtAdaptivityRedoneEach->setValue(value(FieldInfo::AdaptivityTransientRedoneEach).toInt());

    // The box shows the solver the field would use now, whether or not the user has named it.
    // save() needs that distinction and asks for it separately.
    selectData(cmbLinearSolver, int(field->matrixSolver()));
    txtNumberOfRefinements->setValue(value(FieldInfo::SpaceNumberOfRefinements).toInt());
    txtPolynomialOrder->setValue(value(FieldInfo::SpacePolynomialOrder).toInt());
    txtTransientInitialCondition->setValue(value(FieldInfo::TransientInitialCondition).toDouble());
    txtTransientTimeSkip->setValue(value(FieldInfo::TransientTimeSkip).toDouble());

    // By now the list holds the types allowed for the loaded analysis. Selected any earlier, a
    // type missing from the first analysis' list could not have been found.
    selectData(cmbLinearityType, int(field->linearityType()));
    txtNonlinearResidual->setValue(value(FieldInfo::NonlinearResidualNorm).toDouble());
    // Same rule as for the tolerance: a norm above 0 means that the condition is in use. The
    // relative change below is treated alike.
    chkNonlinearResidual->setChecked(value(FieldInfo::NonlinearResidualNorm).toDouble() > 0.0);
    chkNonlinearRelativeChangeOfSolutions->setChecked(
        value(FieldInfo::NonlinearRelativeChangeOfSolutions).toDouble() > 0.0);
    txtNonlinearRelativeChangeOfSolutions->setValue(
        value(FieldInfo::NonlinearRelativeChangeOfSolutions).toDouble());
    selectData(cmbNonlinearDampingType, value(FieldInfo::NonlinearDampingType).toInt());
    txtNonlinearDampingFactor->setValue(value(FieldInfo::NonlinearDampingCoeff).toDouble());
    txtNewtonSufficientImprovementFactorForJacobianReuse->setValue(
        value(FieldInfo::NewtonJacobianReuseRatio).toDouble());
    txtNonlinearDampingDecreaseRatio->setValue(
        value(FieldInfo::NonlinearDampingFactorDecreaseRatio).toDouble());
    txtNewtonMaximumStepsWithReusedJacobian->setValue(
        value(FieldInfo::NewtonMaxStepsReuseJacobian).toInt());
    txtNonlinearDampingStepsForFactorIncrease->setValue(
        value(FieldInfo::NonlinearStepsToIncreaseDampingFactor).toInt());
    chkNewtonReuseJacobian->setChecked(value(FieldInfo::NewtonReuseJacobian).toBool());
    chkPicardAndersonAcceleration->setChecked(
        value(FieldInfo::PicardAndersonAcceleration).toBool());
    txtPicardAndersonBeta->setValue(value(FieldInfo::PicardAndersonBeta).toDouble());
    txtPicardAndersonNumberOfLastVectors->setValue(
        value(FieldInfo::PicardAndersonNumberOfLastVectors).toInt());

    selectData(cmbIterLinearSolverMethod, value(FieldInfo::LinearSolverIterMethod).toInt());
    selectData(cmbIterLinearSolverPreconditioner,
               value(FieldInfo::LinearSolverIterPreconditioner).toInt());
    txtIterLinearSolverToleranceAbsolute->setValue(
        value(FieldInfo::LinearSolverIterToleranceAbsolute).toDouble());
    txtIterLinearSolverIters->setValue(value(FieldInfo::LinearSolverIterIters).toInt());

    // The slots ran while the controls were set; this settles every enabled state.
    doAnalysisTypeChanged(cmbAnalysisType->currentIndex());
}

// Returns the field's reason for refusing the first number it cannot take, or an empty string when
// it takes them all. Spin boxes are left out, since they cannot hold a value outside their limits.
// The numbers in this list are tested even when their control is disabled, because save() writes
// them regardless.
QString FieldWidget::refusal() const
{
    const QList<QPair<FieldInfo::Type, double>> numbers = {
        {FieldInfo::AdaptivityThreshold, txtAdaptivityThreshold->value()},
        {FieldInfo::TransientInitialCondition, txtTransientInitialCondition->value()},
        {FieldInfo::TransientTimeSkip, txtTransientTimeSkip->value()},
        {FieldInfo::NonlinearDampingCoeff, txtNonlinearDampingFactor->value()},
        {FieldInfo::NewtonJacobianReuseRatio,
         txtNewtonSufficientImprovementFactorForJacobianReuse->value()},
        {FieldInfo::NonlinearDampingFactorDecreaseRatio, txtNonlinearDampingDecreaseRatio->value()},
        {FieldInfo::PicardAndersonBeta, txtPicardAndersonBeta->value()},
        {FieldInfo::LinearSolverIterToleranceAbsolute,
         txtIterLinearSolverToleranceAbsolute->value()},
    };
    // The three numbers with a tick box are tested just when the box is ticked. Otherwise save()
    // does not use the typed number, and a leftover entry must not block it.
    QList<QPair<FieldInfo::Type, double>> checked = numbers;
    if (chkAdaptivityTolerance->isChecked())
        checked.append({FieldInfo::AdaptivityTolerance, txtAdaptivityTolerance->value()});
    if (chkNonlinearResidual->isChecked())
        checked.append({FieldInfo::NonlinearResidualNorm, txtNonlinearResidual->value()});
    if (chkNonlinearRelativeChangeOfSolutions->isChecked())
        checked.append({FieldInfo::NonlinearRelativeChangeOfSolutions,
                        txtNonlinearRelativeChangeOfSolutions->value()});
    // The order of the list decides which message appears: if both the threshold and the residual
    // are refused, the threshold is reported, and the residual after that has been corrected.
    for (const auto& [type, number] : checked) {
        const QString reason = m_fieldInfo->refusal(type, number);
        if (!reason.isEmpty())
            return reason;
    }
    return QString();
}

// Writes the form into the field, or writes nothing and returns false if a number is refused. The
// check comes before the first setter, so a refusal cannot leave the field half changed. Settings
// of disabled controls are written as well, which keeps them for a later change of solver or
// analysis.
bool FieldWidget::save()
{
    FieldInfo* field = m_fieldInfo;
    if (!refusal().isEmpty())
        return false;

    field->setAnalysisType(AnalysisType(currentValue(cmbAnalysisType)));
    field->setAdaptivityType(AdaptivityType(currentValue(cmbAdaptivityType)));

    field->setValue(FieldInfo::AdaptivitySteps, txtAdaptivitySteps->value());
    if (chkAdaptivityTolerance->isChecked())
        field->setValue(FieldInfo::AdaptivityTolerance, txtAdaptivityTolerance->value());
    field->setValue(FieldInfo::AdaptivityThreshold, txtAdaptivityThreshold->value());
    field->setValue(FieldInfo::AdaptivityStoppingCriterion,
                    currentValue(cmbAdaptivityStoppingCriterionType));
    field->setValue(FieldInfo::AdaptivityErrorCalculator,
                    cmbAdaptivityErrorCalculator->currentData().toString());
    field->setValue(FieldInfo::AdaptivityUseAniso, chkAdaptivityUseAniso->isChecked());
    field->setValue(FieldInfo::AdaptivityFinerReference, chkAdaptivityFinerReference->isChecked());
    field->setValue(FieldInfo::AdaptivityOrderIncrease, txtAdaptivityOrderIncrease->value());
    field->setValue(FieldInfo::AdaptivitySpaceRefinement,
                    chkAdaptivitySpaceRefinement->isChecked());
    field->setValue(FieldInfo::AdaptivityTransientBackSteps, txtAdaptivityBackSteps->value());
    field->setValue(FieldInfo::AdaptivityTransientRedoneEach, txtAdaptivityRedoneEach->value());

    // A solver left as it was shown stays unnamed, and so the fastest right one.
    const auto matrixSolver = Vosmek::MatrixSolverType(currentValue(cmbLinearSolver));
    // An example: a field without a named solver shows UMFPACK. Left alone, both conditions are
    // false and the field stays unnamed; switched to MUMPS, the second is true and the choice is
    // stored. A field that already has a named solver gets the current choice in either case.
    if (isMatrixSolverNamed(field) || matrixSolver != field->matrixSolver())
        field->setMatrixSolver(matrixSolver);

    field->setValue(FieldInfo::SpaceNumberOfRefinements, txtNumberOfRefinements->value());
    field->setValue(FieldInfo::SpacePolynomialOrder, txtPolynomialOrder->value());
    field->setValue(FieldInfo::TransientInitialCondition, txtTransientInitialCondition->value());
    field->setValue(FieldInfo::TransientTimeSkip, txtTransientTimeSkip->value());

    field->setLinearityType(LinearityType(currentValue(cmbLinearityType)));

    // Zero is how the field records an unused condition. With 0.001 typed and the box unticked,
    // 0.0 is stored, so the typed number is gone when the form is next loaded and the box appears
    // unticked again.
    field->setValue(FieldInfo::NonlinearResidualNorm,
                    chkNonlinearResidual->isChecked() ? txtNonlinearResidual->value() : 0.0);
    field->setValue(FieldInfo::NonlinearRelativeChangeOfSolutions,
                    chkNonlinearRelativeChangeOfSolutions->isChecked()
                        ? txtNonlinearRelativeChangeOfSolutions->value()
                        : 0.0);
    field->setValue(FieldInfo::NonlinearDampingCoeff, txtNonlinearDampingFactor->value());
    field->setValue(FieldInfo::NonlinearDampingType, currentValue(cmbNonlinearDampingType));
    field->setValue(FieldInfo::NewtonReuseJacobian, chkNewtonReuseJacobian->isChecked());
    field->setValue(FieldInfo::NewtonJacobianReuseRatio,
                    txtNewtonSufficientImprovementFactorForJacobianReuse->value());
    field->setValue(FieldInfo::NonlinearDampingFactorDecreaseRatio,
                    txtNonlinearDampingDecreaseRatio->value());
    field->setValue(FieldInfo::NewtonMaxStepsReuseJacobian,
                    txtNewtonMaximumStepsWithReusedJacobian->value());
    field->setValue(FieldInfo::NonlinearStepsToIncreaseDampingFactor,
                    txtNonlinearDampingStepsForFactorIncrease->value());
    field->setValue(FieldInfo::PicardAndersonAcceleration,
                    chkPicardAndersonAcceleration->isChecked());
    field->setValue(FieldInfo::PicardAndersonBeta, txtPicardAndersonBeta->value());
    field->setValue(FieldInfo::PicardAndersonNumberOfLastVectors,
                    txtPicardAndersonNumberOfLastVectors->value());
    field->setValue(FieldInfo::LinearSolverIterMethod, currentValue(cmbIterLinearSolverMethod));
    field->setValue(FieldInfo::LinearSolverIterPreconditioner,
                    currentValue(cmbIterLinearSolverPreconditioner));
    field->setValue(FieldInfo::LinearSolverIterToleranceAbsolute,
                    txtIterLinearSolverToleranceAbsolute->value());
    field->setValue(FieldInfo::LinearSolverIterIters, txtIterLinearSolverIters->value());

    return true;
}

// Lets the slots of other controls ask for the solver type without being given a row. It reads the
// form and not the field, so an unsaved choice already counts.
int FieldWidget::currentLinearity() const
{
    return currentValue(cmbLinearityType);
}

// Brings everything that depends on the analysis into line: the transient inputs, the permitted
// solver types, the equation and, through doAdaptivityChanged(), the adaptivity controls. It runs
// on the combo box signal and once more at the end of load(), so it must give the same result when
// repeated.
void FieldWidget::doAnalysisTypeChanged(int index)
{
    const auto analysisType = AnalysisType(cmbAnalysisType->itemData(index).toInt());
    const bool transient = analysisType == AnalysisType_Transient;

    txtTransientInitialCondition->setEnabled(transient);

    // This field is skipped by its id, because the problem may already hold it with the analysis
    // saved earlier, while the one that counts here is the choice in the form.
    bool otherFieldTransient = false;
    for (const FieldInfo* field : Zarvo2D::problem()->fieldInfos())
        if (field->fieldId() != m_fieldInfo->fieldId() &&
            field->analysisType() == AnalysisType_Transient)
            otherFieldTransient = true;
    // The time skip needs a steady field next to a transient one. If both are transient, or
    // neither is, the input is disabled.
    txtTransientTimeSkip->setEnabled(!transient && otherFieldTransient);

    // The choice is remembered before clear() removes it. Clearing and refilling emit signals, so
    // doLinearityTypeChanged() runs in between on passing states; the last selection below settles
    // the result.
    const QVariant linearity = cmbLinearityType->currentData();
    cmbLinearityType->clear();
    for (LinearityType type : m_fieldInfo->availableLinearityTypes(analysisType))
        cmbLinearityType->addItem(linearityTypeString(type), int(type));
    // The earlier solver type is kept if the new analysis offers it too, wherever it now stands in
    // the list. Otherwise the first type is chosen, so a non-empty list does not end without a
    // selection.
    const int kept = cmbLinearityType->findData(linearity);
    cmbLinearityType->setCurrentIndex(kept >= 0 ? kept : 0);

    doShowEquation();
    // The transient adaptivity inputs depend on the analysis as well, so they are worked out again
    // although the adaptivity type has not changed.
    doAdaptivityChanged(cmbAdaptivityType->currentIndex());
}

void FieldWidget::doAdaptivityChanged(int index)
{
    const bool adaptive = cmbAdaptivityType->itemData(index).toInt() != AdaptivityType_None;

    // The element type is spelled out because the controls are of different classes, from which no
    // common type could be deduced.
    for (QWidget* control : std::initializer_list<QWidget*>{
             txtAdaptivitySteps, chkAdaptivityTolerance, txtAdaptivityThreshold,
             cmbAdaptivityStoppingCriterionType, cmbAdaptivityErrorCalculator,
             chkAdaptivityUseAniso, chkAdaptivitySpaceRefinement, txtAdaptivityOrderIncrease,
             chkAdaptivityFinerReference})
        control->setEnabled(adaptive);
    // The tolerance needs two conditions, so it stays out of the loop: with adaptivity on and the
    // box unticked, the box can be used but the number cannot.
    txtAdaptivityTolerance->setEnabled(adaptive && chkAdaptivityTolerance->isChecked());

    // Two sources are combined here: whether the problem is transient comes from the problem, this
    // field's analysis from the form. The two inputs are for a steady, adaptive field in a
    // transient problem; if any of the three conditions fails, both are disabled.
    const bool steadyInTransientProblem = Zarvo2D::problem()->isTransient() &&
                                          currentValue(cmbAnalysisType) != AnalysisType_Transient;
    txtAdaptivityBackSteps->setEnabled(steadyInTransientProblem && adaptive);
    txtAdaptivityRedoneEach->setEnabled(steadyInTransientProblem && adaptive);
}

// Enables the controls of the chosen solver type. Any type other than the linear one counts as
// nonlinear and gets the convergence and damping controls; the Newton and Picard groups each
// depend on their own type.
void FieldWidget::doLinearityTypeChanged(int index)
{
    const int linearity = cmbLinearityType->itemData(index).toInt();
    const bool nonlinear = linearity != LinearityType_Linear;

    chkNonlinearResidual->setEnabled(nonlinear);
    chkNonlinearRelativeChangeOfSolutions->setEnabled(nonlinear);
    cmbNonlinearDampingType->setEnabled(nonlinear);
    txtNonlinearResidual->setEnabled(nonlinear && chkNonlinearResidual->isChecked());
    txtNonlinearRelativeChangeOfSolutions->setEnabled(
        nonlinear && chkNonlinearRelativeChangeOfSolutions->isChecked());
    // The damping inputs depend on both the solver type and the damping type, so their slot is run
    // again with the row unchanged.
    doNonlinearDampingChanged(cmbNonlinearDampingType->currentIndex());

    const bool newton = linearity == LinearityType_Newton;
    txtNewtonMaximumStepsWithReusedJacobian->setEnabled(newton);
    chkNewtonReuseJacobian->setEnabled(newton);
    txtNewtonSufficientImprovementFactorForJacobianReuse->setEnabled(newton);
    // This call must come after the three lines above. They enable the inputs for Newton as such,
    // and the slot then disables the ratio and the step count again if reuse is not ticked.
    doNewtonReuseJacobian(chkNewtonReuseJacobian->isChecked());

    const bool picard = linearity == LinearityType_Picard;
    chkPicardAndersonAcceleration->setEnabled(picard);
    txtPicardAndersonBeta->setEnabled(picard);
    txtPicardAndersonNumberOfLastVectors->setEnabled(picard);
    // Narrows the two lines above in the same way: beta and the number of vectors stay enabled
    // just while acceleration is ticked.
    doPicardAndersonChanged(chkPicardAndersonAcceleration->checkState());
}

// For a nonlinear solver, automatic damping enables the factor, the step count and the ratio;
// fixed damping enables the factor alone; damping switched off enables none of them. With the
// linear solver the three are disabled whatever the damping type.
void FieldWidget::doNonlinearDampingChanged(int index)
{
    const bool nonlinear = currentLinearity() != LinearityType_Linear;
    const int damping = cmbNonlinearDampingType->itemData(index).toInt();

    txtNonlinearDampingFactor->setEnabled(nonlinear && damping != DampingType_Off);
    txtNonlinearDampingStepsForFactorIncrease->setEnabled(nonlinear &&
                                                          damping == DampingType_Automatic);
    txtNonlinearDampingDecreaseRatio->setEnabled(nonlinear && damping == DampingType_Automatic);
}

void FieldWidget::doNewtonReuseJacobian(bool checked)
{
    // The argument is ignored and the tick box read directly, so a signal and a call from
    // doLinearityTypeChanged() lead to the same state.
    Q_UNUSED(checked)
    const bool reuse =
        currentLinearity() == LinearityType_Newton && chkNewtonReuseJacobian->isChecked();
    txtNewtonMaximumStepsWithReusedJacobian->setEnabled(reuse);
    txtNewtonSufficientImprovementFactorForJacobianReuse->setEnabled(reuse);
}

void FieldWidget::doPicardAndersonChanged(int index)
{
    // The value passed is a check state, both from the signal and from doLinearityTypeChanged(),
    // and not a row. The box is read instead.
    Q_UNUSED(index)
    const bool anderson =
        currentLinearity() == LinearityType_Picard && chkPicardAndersonAcceleration->isChecked();
    txtPicardAndersonBeta->setEnabled(anderson);
    txtPicardAndersonNumberOfLastVectors->setEnabled(anderson);
}

void FieldWidget::doNonlinearResidual(int state)
{
    // Ticking the box is not enough: loading ticks it for a positive norm even under the linear
    // solver, where the number has to stay disabled.
    Q_UNUSED(state)
    txtNonlinearResidual->setEnabled(currentLinearity() != LinearityType_Linear &&
                                     chkNonlinearResidual->isChecked());
}

void FieldWidget::doNonlinearRelativeChangeOfSolutions(int state)
{
    // Follows the same rule as the residual, with its own tick box.
    Q_UNUSED(state)
    txtNonlinearRelativeChangeOfSolutions->setEnabled(
        currentLinearity() != LinearityType_Linear &&
        chkNonlinearRelativeChangeOfSolutions->isChecked());
}

void FieldWidget::doAdaptivityTolerance(int state)
{
    // Uses the same two conditions as doAdaptivityChanged(); the two places must agree, or the
    // state would depend on which control was changed last.
    Q_UNUSED(state)
    txtAdaptivityTolerance->setEnabled(currentValue(cmbAdaptivityType) != AdaptivityType_None &&
                                       chkAdaptivityTolerance->isChecked());
}

// Both Paralution variants count as iterative and use the options on the matrix solver tab. For
// the other solvers the options are disabled but keep their values.
void FieldWidget::doLinearSolverChanged(int index)
{
    const int solver = cmbLinearSolver->itemData(index).toInt();
    const bool iterative =
        solver == Vosmek::SolverParalutionIterative || solver == Vosmek::SolverParalutionAMG;
    cmbIterLinearSolverMethod->setEnabled(iterative);
    cmbIterLinearSolverPreconditioner->setEnabled(iterative);
    txtIterLinearSolverToleranceAbsolute->setEnabled(iterative);
    txtIterLinearSolverIters->setEnabled(iterative);
}

void FieldWidget::doShowEquation()
{
    // The image is found by field id and analysis key: for the field "rf_te" the name begins with
    // "rf_te_equation_" and ends with the key. The arg() overload with several strings replaces
    // them in one pass, so a percent sign in the data path is not mistaken for a placeholder.
    const QString fileName =
        QString("%1/resources/images/equations/%2_equation_%3.png")
            .arg(datadir(), m_fieldInfo->fieldId(),
                 analysisTypeToStringKey(AnalysisType(currentValue(cmbAnalysisType))));
    const QPixmap pixmap(fileName);
    equationImage->setPixmap(pixmap);
    // A file that cannot be loaded gives a null pixmap and an empty label. The mask of the
    // equation shown before must then be removed, or it would go on clipping the label to the old
    // shape.
    if (pixmap.isNull())
        equationImage->clearMask();
    else
        equationImage->setMask(pixmap.mask());
}
