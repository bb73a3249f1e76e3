/*
 * Builds the settings panel of the postprocessor and carries values between its controls, the
 * problem's settings and PostVosmek. Loading goes from the settings to the controls through
 * loadBasic and loadAdvanced. Apply goes the other way: doApply hands the selected field and steps
 * to PostVosmek, stores the controls with saveBasic and saveAdvanced, and then emits apply. A
 * change of field passes through doField, which refills the variable boxes, and on to
 * doScalarFieldVariable, which refills the component box. What is visible and enabled is decided
 * in refresh from the view mode, the state of the problem and the ticked boxes, so it has to run
 * after those change.
 */
#include "postprocessorwidget.h"

#include "codrel/pythonengine_zarvo.h"
#include "gui/collapsablegroupboxbutton.h"
#include "gui/fieldcombos.h"
#include "gui/lineeditdouble.h"
#include "gui/physicalfieldwidget.h"
#include "postvosmek.h"
#include "scene.h"
#include "scenemarker.h"
#include "sceneview_mesh.h"
#include "sceneview_post2d.h"
#include "sceneview_post3d.h"
#include "util/enums.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "vosmek2d/field.h"
#include "vosmek2d/module.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/problem_setting.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace
{

// Fetched from the problem at each call instead of being kept in a pointer, so readers and writers
// work on the settings the problem holds at that moment.
ProblemSetting* setting()
{
    return Zarvo2D::problem()->setting();
}

QVariant value(ProblemSetting::Type type)
{
    return setting()->value(type);
}

// Reads the default without touching the stored value, which lets the default slots show values
// that are not in force until Apply.
QVariant defaultValue(ProblemSetting::Type type)
{
    return setting()->defaultValue(type);
}

// A grid whose label column has the editors' width and whose second column stretches.
QGridLayout* labelGrid()
{
    auto* grid = new QGridLayout();
    grid->setColumnMinimumWidth(0, columnMinimumWidth());
    grid->setColumnStretch(1, 1);
    return grid;
}

// Selects the entry whose data is the integer; none when no entry has it.
void selectInt(QComboBox* comboBox, int data)
{
    comboBox->setCurrentIndex(comboBox->findData(data));
}

// Wraps one deform box in a titled group. The scalar, contour and vector contents each pass their
// own box, so the three deform settings stay independent.
QGroupBox* displacementGroup(QCheckBox* deform)
{
    auto* layout = new QGridLayout();
    layout->addWidget(deform, 0, 0);
    auto* group = new QGroupBox(QObject::tr("Displacement"));
    group->setLayout(layout);
    return group;
}

// A layout cannot be hidden, but a widget can. Putting a content layout on a widget of its own
// lets refresh and the collapse slots show or hide the whole content with one call. The widget
// takes over the layout and becomes the parent of the controls in it.
QWidget* carrier(QLayout* layout)
{
    auto* widget = new QWidget();
    widget->setLayout(layout);
    return widget;
}

// palette() gives a read-only reference, so a copy is changed and set back. QPalette::All covers
// the active, inactive and disabled states, so the text stays red when the window loses focus.
void setRed(QLabel* label)
{
    QPalette palette = label->palette();
    palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(Qt::red, Qt::SolidPattern));
    label->setPalette(palette);
}

// Without an engine the answer is false, so results are then handled as soon as they arrive.
bool scriptRunning()
{
    const PythonEngineZarvo* engine = currentPythonEngineZarvo();
    return engine && engine->isScriptRunning();
}

} // namespace

// The mesh, 2D and 3D views may be null, since refresh and loadAdvanced test them before use.
// postVosmek is used without a test in doApply and doCalculationFinished and has to be a valid
// object that outlives the panel. The controls must exist before the two load calls, which write
// straight into them.
PostprocessorWidget::PostprocessorWidget(PostVosmek* postVosmek,
                                         SceneViewPreprocessor* sceneGeometry,
                                         SceneViewMesh* sceneMesh, SceneViewPost2D* scenePost2D,
                                         SceneViewPost3D* scenePost3D, QWidget* parent)
    : QWidget(parent), m_postVosmek(postVosmek), m_sceneGeometry(sceneGeometry),
      m_sceneMesh(sceneMesh), m_scenePost2D(scenePost2D), m_scenePost3D(scenePost3D)
{
    registerSceneMarkerMetaTypes();
    setWindowIcon(icon("scene-properties"));
    setObjectName("PostprocessorView");

    createControls();

    loadBasic();
    loadAdvanced();
}

// Creates the controls from the inside out, then connects the parts into one column: field
// selection and view page on top, the settings groups in a scroll area, and Apply at the bottom.
void PostprocessorWidget::createControls()
{
    // Created before the groups because the slots of the range inputs enable this button, and
    // those inputs are connected while the scalar group is being built.
    btnApply = new QPushButton(tr("Apply"));
    btnApply->setObjectName("btnApply");
    connect(btnApply, &QPushButton::clicked, this, &PostprocessorWidget::doApply);

    // Meshing, solving and the end of a script lead to the same slot, which reads the state of the
    // problem itself and so does not need to know which signal called it.
    connect(Zarvo2D::problem(), &Problem::meshed, this,
            &PostprocessorWidget::doCalculationFinished);
    connect(Zarvo2D::problem(), &Problem::solved, this,
            &PostprocessorWidget::doCalculationFinished);
    // There may be no engine yet when the panel is created; the script connection is then left out
    // and the other two still work.
    if (PythonEngineZarvo* engine = currentPythonEngineZarvo())
        connect(engine, &PythonEngine::executedScript, this,
                &PostprocessorWidget::doCalculationFinished);

    fieldWidget = new PhysicalFieldWidget(this);
    connect(fieldWidget, &PhysicalFieldWidget::fieldChanged, this, &PostprocessorWidget::doField);

    grpMesh = createMeshGroup();
    grpOrder = createOrderGroup();
    grpPost2D = createPost2DGroup();
    grpPost3D = createPost3DGroup();

    // The three pages share one place in the panel. They are chosen by widget pointer in refresh,
    // so the order in which they are added has no effect there.
    layoutSelection = new QStackedLayout();
    layoutSelection->addWidget(grpMesh);
    layoutSelection->addWidget(grpPost2D);
    layoutSelection->addWidget(grpPost3D);

    auto* layoutTop = new QVBoxLayout();
    layoutTop->setContentsMargins(2, 2, 2, 3);
    layoutTop->addWidget(fieldWidget);
    layoutTop->addLayout(layoutSelection);
    layoutTop->addStretch(1);
    auto* widgetTop = new QWidget(this);
    widgetTop->setLayout(layoutTop);

    grpScalarField = createScalarFieldGroup();
    grpContourField = createContourFieldGroup();
    grpVectorField = createVectorFieldGroup();
    grpSolid = createSolidGroup();
    grpPost3DSettings = createPost3DSettingsGroup();

    auto* layoutArea = new QVBoxLayout();
    layoutArea->addWidget(grpOrder);
    layoutArea->addWidget(grpScalarField);
    layoutArea->addWidget(grpContourField);
    layoutArea->addWidget(grpVectorField);
    layoutArea->addWidget(grpSolid);
    layoutArea->addWidget(grpPost3DSettings);
    layoutArea->addStretch(1);
    auto* widgetArea = new QWidget(this);
    widgetArea->setLayout(layoutArea);

    // Only the settings groups scroll. The field selection and the Apply button lie outside the
    // area and stay in reach however many groups are open. With a resizable widget the groups
    // follow the width of the panel.
    auto* scrollArea = new QScrollArea();
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(true);
    scrollArea->setWidget(widgetArea);

    auto* layout = new QVBoxLayout();
    layout->setContentsMargins(2, 2, 2, 3);
    layout->addWidget(widgetTop, 0);
    layout->addWidget(scrollArea, 1);
    layout->addWidget(btnApply, 0, Qt::AlignRight);

    // Has to wait until every group exists. It uses all of them, and if updating the field widget
    // emits fieldChanged, doField runs at once and needs the variable boxes and the component
    // input.
    refresh();
    // The groups are created collapsed, so their contents start hidden to match. Later calls of
    // refresh show a content only when its group is visible and open.
    for (QWidget* content : {widScalarField, widContourField, widVectorField, widSolid, widPost3D})
        content->setVisible(false);
    setLayout(layout);
}

// The page shown for the mesh view. The boxes choose what is drawn, while the palette and labels
// of the polynomial order have a group of their own, made by createOrderGroup and shown when the
// order box is ticked.
QGroupBox* PostprocessorWidget::createMeshGroup()
{
    chkShowInitialMeshView = new QCheckBox(tr("Initial mesh"));
    chkShowInitialMeshView->setObjectName("chkShowInitialMeshView");
    chkShowSolutionMeshView = new QCheckBox(tr("Solution mesh"));
    chkShowSolutionMeshView->setObjectName("chkShowSolutionMeshView");
    chkShowOrderView = new QCheckBox(tr("Polynomial order"));
    chkShowOrderView->setObjectName("chkShowOrderView");
    // The order box decides whether the order group is visible, so a click has to run refresh.
    // clicked() comes from the user and not from setChecked(), so loadBasic can tick the box
    // without starting a refresh in the middle of loading.
    connect(chkShowOrderView, &QCheckBox::clicked, this, &PostprocessorWidget::refresh);
    txtOrderComponent = new QSpinBox(this);
    txtOrderComponent->setObjectName("txtOrderComponent");
    // Components are counted from 1. The upper limit depends on the field and is set in doField to
    // its number of solutions.
    txtOrderComponent->setMinimum(1);

    auto* layout = new QGridLayout();
    layout->addWidget(chkShowInitialMeshView, 0, 0, 1, 2);
    layout->addWidget(chkShowSolutionMeshView, 1, 0, 1, 2);
    layout->addWidget(chkShowOrderView, 2, 0, 1, 2);
    layout->addWidget(new QLabel(tr("Component:")), 3, 0);
    layout->addWidget(txtOrderComponent, 3, 1);
    auto* group = new QGroupBox(tr("Mesh"));
    group->setObjectName("grpMesh");
    group->setLayout(layout);
    return group;
}

QGroupBox* PostprocessorWidget::createPost2DGroup()
{
    chkShowPost2DScalarView = new QCheckBox(tr("Scalar view"));
    chkShowPost2DScalarView->setObjectName("chkShowPost2DScalarView");
    chkShowPost2DContourView = new QCheckBox(tr("Contours"));
    chkShowPost2DContourView->setObjectName("chkShowPost2DContourView");
    chkShowPost2DVectorView = new QCheckBox(tr("Vectors"));
    chkShowPost2DVectorView->setObjectName("chkShowPost2DVectorView");
    // Each box controls the visibility of its settings group below. Loading the boxes with
    // setChecked() does not emit clicked(), which is why updateControls ends with a refresh of its
    // own.
    for (QCheckBox* box :
         {chkShowPost2DScalarView, chkShowPost2DContourView, chkShowPost2DVectorView})
        connect(box, &QCheckBox::clicked, this, &PostprocessorWidget::refresh);

    auto* layout = new QGridLayout();
    layout->addWidget(chkShowPost2DScalarView, 0, 0);
    layout->addWidget(chkShowPost2DContourView, 1, 0);
    layout->addWidget(chkShowPost2DVectorView, 2, 0);
    // The boxes use rows 0 to 2. The stretch on the far row 50 takes the spare height, so the
    // boxes stay together at the top instead of being spread over the page.
    layout->setRowStretch(50, 1);
    auto* group = new QGroupBox(tr("Postprocessor 2D"));
    group->setObjectName("grpPost2D");
    group->setLayout(layout);
    return group;
}

QGroupBox* PostprocessorWidget::createPost3DGroup()
{
    radPost3DNone = new QRadioButton(tr("None"), this);
    radPost3DNone->setObjectName("radPost3DNone");
    radPost3DScalarField3D = new QRadioButton(tr("Scalar view"), this);
    radPost3DScalarField3D->setObjectName("radPost3DScalarField3D");
    radPost3DScalarField3DSolid = new QRadioButton(tr("Scalar view solid"), this);
    radPost3DScalarField3DSolid->setObjectName("radPost3DScalarField3DSolid");
    radPost3DModel = new QRadioButton("Model", this);
    radPost3DModel->setObjectName("radPost3DModel");

    // The group makes the buttons exclusive and gives one signal for all four. loadBasic relies on
    // the exclusiveness: checking one button releases the one checked before.
    butPost3DGroup = new QButtonGroup(this);
    for (QRadioButton* button :
         {radPost3DNone, radPost3DScalarField3D, radPost3DScalarField3DSolid, radPost3DModel})
        butPost3DGroup->addButton(button);
    // buttonClicked is emitted for clicks and not for setChecked(), so loadBasic has to call
    // refresh itself after it has chosen a button.
    connect(butPost3DGroup, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &PostprocessorWidget::doPostprocessorGroupClicked);

    auto* layout = new QGridLayout();
    layout->addWidget(radPost3DNone, 0, 0);
    layout->addWidget(radPost3DScalarField3D, 1, 0);
    layout->addWidget(radPost3DScalarField3DSolid, 2, 0);
    layout->addWidget(radPost3DModel, 3, 0);
    layout->setRowStretch(50, 1);
    auto* group = new QGroupBox(tr("Postprocessor 3D"));
    group->setObjectName("grpPost3D");
    group->setLayout(layout);
    return group;
}

QGroupBox* PostprocessorWidget::createOrderGroup()
{
    cmbOrderPaletteOrder = new QComboBox();
    cmbOrderPaletteOrder->setObjectName("cmbOrderPaletteOrder");
    // The position in this array is the number stored in View_OrderPaletteOrderType. "Copper" at
    // position 2 is stored as 2, so inserting or moving a name changes the meaning of values
    // already stored. New names belong at the end.
    const char* const palettes[] = {"Vosmek", "Jet",  "Copper",        "Hot",           "Cool",
                                    "Bone",   "Pink", "Spring",        "Summer",        "Autumn",
                                    "Winter", "HSV",  "B/W ascending", "B/W descending"};
    for (int type = 0; type < int(std::size(palettes)); type++)
        cmbOrderPaletteOrder->addItem(tr(palettes[type]), type);
    chkShowOrderColorbar = new QCheckBox(tr("Show colorbar"));
    chkShowOrderColorbar->setObjectName("chkShowOrderColorbar");
    chkOrderLabel = new QCheckBox(tr("Show labels"));
    chkOrderLabel->setObjectName("chkOrderLabel");

    auto* layout = new QGridLayout();
    layout->setColumnStretch(1, 1);
    layout->addWidget(new QLabel(tr("Palette:")), 0, 0);
    layout->addWidget(cmbOrderPaletteOrder, 0, 1);
    layout->addWidget(chkShowOrderColorbar, 1, 0, 1, 2);
    layout->addWidget(chkOrderLabel, 2, 0, 1, 2);
    auto* group = new QGroupBox(tr("Polynomial order"));
    group->setObjectName("grpOrder");
    group->setLayout(layout);
    return group;
}

// Variable and component sit in the group's own layout, while the palette, color bar, range and
// displacement settings are in widScalarField, the part that the collapse slot and refresh hide.
CollapsableGroupBoxButton* PostprocessorWidget::createScalarFieldGroup()
{
    cmbPostScalarFieldVariable = new QComboBox();
    cmbPostScalarFieldVariable->setObjectName("cmbPostScalarFieldVariable");
    // currentIndexChanged also comes when code changes the selection, so filling the box in
    // doField or selecting the stored variable in loadBasic refills the component box as well. The
    // slot can therefore run several times in a row and must give the same result each time.
    connect(cmbPostScalarFieldVariable, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PostprocessorWidget::doScalarFieldVariable);
    cmbPostScalarFieldVariableComp = new QComboBox();
    cmbPostScalarFieldVariableComp->setObjectName("cmbPostScalarFieldVariableComp");
    // Has to be created before createScalarFieldContent is called, because that method places this
    // box in its range grid.
    chkScalarFieldRangeAuto = new QCheckBox(tr("Auto range"));
    chkScalarFieldRangeAuto->setObjectName("chkScalarFieldRangeAuto");
    // stateChanged also comes from setChecked(), so the range inputs follow the box both on a
    // click and while settings are loaded.
    connect(chkScalarFieldRangeAuto, &QCheckBox::stateChanged, this,
            &PostprocessorWidget::doScalarFieldRangeAuto);
    widScalarField = createScalarFieldContent();

    auto* layout = labelGrid();
    layout->addWidget(new QLabel(tr("Variable:")), 0, 0);
    layout->addWidget(cmbPostScalarFieldVariable, 0, 1);
    layout->addWidget(new QLabel(tr("Component:")), 1, 0);
    layout->addWidget(cmbPostScalarFieldVariableComp, 1, 1);
    layout->addWidget(widScalarField, 2, 0, 1, 2);

    auto* group = new CollapsableGroupBoxButton(tr("Scalar field"));
    group->setObjectName("grpScalarField");
    // The content is created before this connection, since the slot uses widScalarField without a
    // test. The same order is kept in the other collapsible groups.
    connect(group, &CollapsableGroupBoxButton::collapseEvent, this,
            &PostprocessorWidget::doScalarFieldExpandCollapse);
    group->setCollapsed(true);
    group->setLayout(layout);
    return group;
}

CollapsableGroupBoxButton* PostprocessorWidget::createContourFieldGroup()
{
    cmbPost2DContourVariable = new QComboBox();
    cmbPost2DContourVariable->setObjectName("cmbPost2DContourVariable");
    widContourField = createContourFieldContent();

    auto* layout = labelGrid();
    layout->addWidget(new QLabel(tr("Variable:")), 0, 0);
    layout->addWidget(cmbPost2DContourVariable, 0, 1);
    layout->addWidget(widContourField, 1, 0, 1, 2);

    auto* group = new CollapsableGroupBoxButton(tr("Contour field"));
    group->setObjectName("grpContourField");
    connect(group, &CollapsableGroupBoxButton::collapseEvent, this,
            &PostprocessorWidget::doContourFieldExpandCollapse);
    group->setCollapsed(true);
    group->setLayout(layout);
    return group;
}

CollapsableGroupBoxButton* PostprocessorWidget::createVectorFieldGroup()
{
    cmbPost2DVectorFieldVariable = new QComboBox();
    cmbPost2DVectorFieldVariable->setObjectName("cmbPost2DVectorFieldVariable");
    widVectorField = createVectorFieldContent();

    auto* layout = labelGrid();
    layout->addWidget(new QLabel(tr("Variable:")), 0, 0);
    layout->addWidget(cmbPost2DVectorFieldVariable, 0, 1);
    layout->addWidget(widVectorField, 1, 0, 1, 2);

    auto* group = new CollapsableGroupBoxButton(tr("Vector field"));
    group->setObjectName("grpVectorField");
    connect(group, &CollapsableGroupBoxButton::collapseEvent, this,
            &PostprocessorWidget::doVectorFieldExpandCollapse);
    group->setCollapsed(true);
    group->setLayout(layout);
    return group;
}

// Here the material list is the entire content, so the group's layout holds nothing but widSolid.
// Its rows are filled in loadAdvanced, when a solution and an active field exist.
CollapsableGroupBoxButton* PostprocessorWidget::createSolidGroup()
{
    widSolid = createSolidContent();
    auto* layout = new QVBoxLayout();
    layout->addWidget(widSolid);

    auto* group = new CollapsableGroupBoxButton(tr("Solid view"));
    group->setObjectName("grpSolid");
    connect(group, &CollapsableGroupBoxButton::collapseEvent, this,
            &PostprocessorWidget::doSolidExpandCollapse);
    group->setCollapsed(true);
    group->setLayout(layout);
    return group;
}

CollapsableGroupBoxButton* PostprocessorWidget::createPost3DSettingsGroup()
{
    widPost3D = createPost3DContent();
    auto* layout = new QVBoxLayout();
    layout->addWidget(widPost3D);

    auto* group = new CollapsableGroupBoxButton(tr("Settings"));
    group->setObjectName("grpPost3DSettings");
    connect(group, &CollapsableGroupBoxButton::collapseEvent, this,
            &PostprocessorWidget::doPost3DExpandCollapse);
    group->setCollapsed(true);
    group->setLayout(layout);
    return group;
}

QWidget* PostprocessorWidget::createScalarFieldContent()
{
    cmbPalette = new QComboBox();
    cmbPalette->setObjectName("cmbPalette");
    // The item data is the number of the enum value, and loading finds an entry by this number.
    // The order of the keys may change without affecting stored settings, but the numbers of the
    // enum may not.
    for (const QString& key : paletteTypeStringKeys()) {
        const PaletteType type = paletteTypeFromStringKey(key);
        cmbPalette->addItem(paletteTypeString(type), int(type));
    }
    chkPaletteFilter = new QCheckBox(tr("Filter"));
    chkPaletteFilter->setObjectName("chkPaletteFilter");
    connect(chkPaletteFilter, &QCheckBox::stateChanged, this,
            &PostprocessorWidget::doPaletteFilter);
    txtPaletteSteps = new QSpinBox(this);
    txtPaletteSteps->setObjectName("txtPaletteSteps");
    // The spin box limits what is loaded into it: a stored value of 300 shows as 256, and 256 is
    // what the next Apply stores.
    txtPaletteSteps->setRange(3, 256);
    chkScalarFieldRangeLog = new QCheckBox(tr("Log. scale"));
    chkScalarFieldRangeLog->setObjectName("chkScalarFieldRangeLog");
    connect(chkScalarFieldRangeLog, &QCheckBox::stateChanged, this,
            &PostprocessorWidget::doScalarFieldLog);
    txtScalarFieldRangeBase =
        new LineEditDouble(defaultValue(ProblemSetting::View_ScalarRangeBase).toDouble());
    txtScalarFieldRangeBase->setObjectName("txtScalarFieldRangeBase");

    // The starting value is a placeholder that loadAdvanced replaces at the end of the
    // constructor. The slot connected here reads both inputs and both error labels, and some of
    // those do not exist yet, so nothing may change this text before the rest of them are created.
    txtScalarFieldRangeMin = new LineEditDouble(0.1);
    txtScalarFieldRangeMin->setObjectName("txtScalarFieldRangeMin");
    connect(txtScalarFieldRangeMin, &QLineEdit::textChanged, this,
            &PostprocessorWidget::doScalarFieldRangeMinChanged);
    lblScalarFieldRangeMinError = new QLabel();
    lblScalarFieldRangeMinError->setObjectName("lblScalarFieldRangeMinError");
    setRed(lblScalarFieldRangeMinError);
    // The labels take up room only while there is a message. The two range slots fill and show
    // them.
    lblScalarFieldRangeMinError->setVisible(false);
    txtScalarFieldRangeMax = new LineEditDouble(0.1);
    txtScalarFieldRangeMax->setObjectName("txtScalarFieldRangeMax");
    connect(txtScalarFieldRangeMax, &QLineEdit::textChanged, this,
            &PostprocessorWidget::doScalarFieldRangeMaxChanged);
    lblScalarFieldRangeMaxError = new QLabel();
    lblScalarFieldRangeMaxError->setObjectName("lblScalarFieldRangeMaxError");
    setRed(lblScalarFieldRangeMaxError);
    lblScalarFieldRangeMaxError->setVisible(false);

    auto* layoutRange = new QGridLayout();
    layoutRange->addWidget(new QLabel(tr("Minimum:")), 0, 0);
    layoutRange->addWidget(txtScalarFieldRangeMin, 0, 1);
    layoutRange->addWidget(lblScalarFieldRangeMinError, 0, 2);
    // Placed in the third column beside the minimum, but it controls both inputs.
    layoutRange->addWidget(chkScalarFieldRangeAuto, 0, 3);
    layoutRange->addWidget(new QLabel(tr("Maximum:")), 1, 0);
    layoutRange->addWidget(txtScalarFieldRangeMax, 1, 1);
    layoutRange->addWidget(lblScalarFieldRangeMaxError, 1, 2);
    auto* grpRange = new QGroupBox(tr("Range"));
    grpRange->setLayout(layoutRange);

    auto* layoutPalette = labelGrid();
    layoutPalette->addWidget(new QLabel(tr("Palette:")), 0, 0);
    layoutPalette->addWidget(cmbPalette, 0, 1, 1, 2);
    layoutPalette->addWidget(new QLabel(tr("Steps:")), 2, 0);
    layoutPalette->addWidget(txtPaletteSteps, 2, 1);
    layoutPalette->addWidget(chkPaletteFilter, 2, 2);
    layoutPalette->addWidget(new QLabel(tr("Base:")), 3, 0);
    layoutPalette->addWidget(txtScalarFieldRangeBase, 3, 1);
    layoutPalette->addWidget(chkScalarFieldRangeLog, 3, 2);
    auto* grpPalette = new QGroupBox(tr("Palette"));
    grpPalette->setLayout(layoutPalette);

    txtScalarDecimalPlace = new QSpinBox(this);
    txtScalarDecimalPlace->setObjectName("txtScalarDecimalPlace");
    txtScalarDecimalPlace->setRange(0, 10);
    chkShowScalarColorBar = new QCheckBox(tr("Show colorbar"));
    chkShowScalarColorBar->setObjectName("chkShowScalarColorBar");
    auto* layoutColorBar = labelGrid();
    layoutColorBar->addWidget(new QLabel(tr("Decimal places:")), 0, 0);
    layoutColorBar->addWidget(txtScalarDecimalPlace, 0, 1);
    layoutColorBar->addWidget(chkShowScalarColorBar, 0, 2);
    auto* grpColorBar = new QGroupBox(tr("Colorbar"));
    grpColorBar->setLayout(layoutColorBar);

    chkDeformScalar = new QCheckBox(tr("Deform shape"));
    chkDeformScalar->setObjectName("chkDeformScalar");

    auto* layout = new QVBoxLayout();
    layout->addWidget(grpPalette);
    layout->addWidget(grpColorBar);
    layout->addWidget(grpRange);
    layout->addWidget(displacementGroup(chkDeformScalar));
    return carrier(layout);
}

QWidget* PostprocessorWidget::createContourFieldContent()
{
    txtContoursCount = new QSpinBox(this);
    txtContoursCount->setObjectName("txtContoursCount");
    // Keeps the number of contours at 1 or more. A stored 0 would be shown as 1 and written back
    // as 1 by the next Apply.
    txtContoursCount->setRange(1, 100);
    txtContourWidth = new QDoubleSpinBox(this);
    txtContourWidth->setObjectName("txtContourWidth");
    // A stored width outside 0.1 to 5.0 is moved to the nearer end when it is loaded, so 8.0
    // appears as 5.0.
    txtContourWidth->setRange(0.1, 5.0);
    txtContourWidth->setSingleStep(0.1);
    chkDeformContour = new QCheckBox(tr("Deform shape"));
    chkDeformContour->setObjectName("chkDeformContour");

    auto* layout = labelGrid();
    layout->addWidget(new QLabel(tr("Number of contours:")), 0, 0);
    layout->addWidget(txtContoursCount, 0, 1);
    layout->addWidget(new QLabel(tr("Contour width:")), 1, 0);
    layout->addWidget(txtContourWidth, 1, 1);
    layout->addWidget(displacementGroup(chkDeformContour), 2, 0, 1, 2);
    return carrier(layout);
}

QWidget* PostprocessorWidget::createVectorFieldContent()
{
    chkVectorProportional = new QCheckBox(tr("Proportional"));
    chkVectorProportional->setObjectName("chkVectorProportional");
    chkVectorColor = new QCheckBox(tr("Color (b/w)"));
    chkVectorColor->setObjectName("chkVectorColor");
    txtVectorCount = new QSpinBox(this);
    txtVectorCount->setObjectName("txtVectorCount");
    txtVectorCount->setRange(1, 500);
    txtVectorScale = new QDoubleSpinBox(this);
    txtVectorScale->setObjectName("txtVectorScale");
    txtVectorScale->setDecimals(2);
    // Loaded values are brought into this range: 25 becomes 20 and 0.05 becomes 0.1. The changed
    // number is stored by the next Apply.
    txtVectorScale->setRange(0.1, 20.0);
    txtVectorScale->setSingleStep(0.1);
    cmbVectorType = new QComboBox();
    cmbVectorType->setObjectName("cmbVectorType");
    // As with the palettes, the enum's number is the item data. saveAdvanced stores that number
    // and loadAdvanced looks it up, independent of the position in the list and of the translated
    // text.
    for (const QString& key : vectorTypeStringKeys()) {
        const VectorType type = vectorTypeFromStringKey(key);
        cmbVectorType->addItem(vectorTypeString(type), int(type));
    }
    cmbVectorCenter = new QComboBox();
    cmbVectorCenter->setObjectName("cmbVectorCenter");
    for (const QString& key : vectorCenterStringKeys()) {
        const VectorCenter center = vectorCenterFromStringKey(key);
        cmbVectorCenter->addItem(vectorCenterString(center), int(center));
    }
    chkDeformVector = new QCheckBox(tr("Deform shape"));
    chkDeformVector->setObjectName("chkDeformVector");

    auto* layout = labelGrid();
    layout->addWidget(new QLabel(tr("Number of vec.:")), 0, 0);
    layout->addWidget(txtVectorCount, 0, 1);
    layout->addWidget(chkVectorProportional, 0, 2);
    layout->addWidget(new QLabel(tr("Scale:")), 1, 0);
    layout->addWidget(txtVectorScale, 1, 1);
    layout->addWidget(chkVectorColor, 1, 2);
    layout->addWidget(new QLabel(tr("Type:")), 2, 0);
    layout->addWidget(cmbVectorType, 2, 1, 1, 2);
    layout->addWidget(new QLabel(tr("Center:")), 3, 0);
    layout->addWidget(cmbVectorCenter, 3, 1, 1, 2);
    layout->addWidget(displacementGroup(chkDeformVector), 4, 0, 1, 2);
    return carrier(layout);
}

// Builds an empty list. Each row added later carries a material and a check mark; a row without
// the mark stands for a material to be hidden.
QWidget* PostprocessorWidget::createSolidContent()
{
    lstSolidMaterials = new QListWidget(this);
    lstSolidMaterials->setObjectName("lstSolidMaterials");
    auto* layout = new QGridLayout();
    layout->setColumnMinimumWidth(0, columnMinimumWidth());
    layout->setColumnStretch(0, 1);
    layout->addWidget(lstSolidMaterials, 0, 0);
    return carrier(layout);
}

QWidget* PostprocessorWidget::createPost3DContent()
{
    chkView3DLighting = new QCheckBox(tr("Ligthing"), this);
    chkView3DLighting->setObjectName("chkView3DLighting");
    txtView3DAngle = new QDoubleSpinBox(this);
    txtView3DAngle->setObjectName("txtView3DAngle");
    // The number of decimals also rounds the value, not just its display: an angle loaded as 45.26
    // becomes 45.3, and Apply stores 45.3. It is set before the range because the limits are
    // rounded to the same precision.
    txtView3DAngle->setDecimals(1);
    txtView3DAngle->setSingleStep(1);
    txtView3DAngle->setRange(30, 360);
    chkView3DBackground = new QCheckBox(tr("Gradient back."), this);
    chkView3DBackground->setObjectName("chkView3DBackground");
    txtView3DHeight = new QDoubleSpinBox(this);
    txtView3DHeight->setObjectName("txtView3DHeight");
    txtView3DHeight->setDecimals(1);
    txtView3DHeight->setSingleStep(0.1);
    // The height is kept between 0.2 and 10, so it cannot reach zero; a stored 0 is shown as 0.2.
    txtView3DHeight->setRange(0.2, 10);
    chkView3DBoundingBox = new QCheckBox(tr("Bounding box"), this);
    chkView3DBoundingBox->setObjectName("chkView3DBoundingBox");
    chkView3DSolidGeometry = new QCheckBox(tr("Show edges"), this);
    chkView3DSolidGeometry->setObjectName("chkView3DSolidGeometry");

    auto* layout = new QGridLayout();
    layout->setColumnMinimumWidth(0, columnMinimumWidth());
    layout->addWidget(new QLabel(tr("Angle:")), 0, 0);
    layout->addWidget(txtView3DAngle, 0, 1);
    layout->addWidget(new QLabel(tr("Height:")), 1, 0);
    layout->addWidget(txtView3DHeight, 1, 1);
    layout->addWidget(chkView3DLighting, 2, 0, 1, 2);
    layout->addWidget(chkView3DBackground, 3, 0, 1, 2);
    layout->addWidget(chkView3DBoundingBox, 4, 0, 1, 2);
    layout->addWidget(chkView3DSolidGeometry, 5, 0, 1, 2);
    return carrier(layout);
}

// ---------------------------------------------------------------------------------------------
// Settings

void PostprocessorWidget::loadBasic()
{
    chkShowInitialMeshView->setChecked(value(ProblemSetting::View_ShowInitialMeshView).toBool());
    chkShowSolutionMeshView->setChecked(value(ProblemSetting::View_ShowSolutionMeshView).toBool());
    chkShowOrderView->setChecked(value(ProblemSetting::View_ShowOrderView).toBool());
    txtOrderComponent->setValue(value(ProblemSetting::View_OrderComponent).toInt());

    // An exclusive group does not let its checked button be unchecked directly, so
    // setChecked(false) on that button has no effect; it is released when the matching one is
    // checked. A mode that fits none of the four leaves the earlier choice in place.
    const int mode = value(ProblemSetting::View_ScalarView3DMode).toInt();
    radPost3DNone->setChecked(mode == SceneViewPost3DMode_None);
    radPost3DScalarField3D->setChecked(mode == SceneViewPost3DMode_ScalarView3D);
    radPost3DScalarField3DSolid->setChecked(mode == SceneViewPost3DMode_ScalarView3DSolid);
    radPost3DModel->setChecked(mode == SceneViewPost3DMode_Model);
    // Setting the radio buttons emits no click, so the visible groups are adjusted here. The 2D
    // boxes are loaded after this point, and updateControls runs refresh once more for them.
    refresh();

    chkShowPost2DContourView->setChecked(value(ProblemSetting::View_ShowContourView).toBool());
    chkShowPost2DVectorView->setChecked(value(ProblemSetting::View_ShowVectorView).toBool());
    chkShowPost2DScalarView->setChecked(value(ProblemSetting::View_ShowScalarView).toBool());

    // The lookup gives -1 when the field has no variable with the stored name. The box then has no
    // current data, nothing is written to the settings, and the test after it selects the first
    // entry. The setting keeps the old name until Apply.
    cmbPost2DContourVariable->setCurrentIndex(
        cmbPost2DContourVariable->findData(value(ProblemSetting::View_ContourVariable).toString()));
    if (cmbPost2DContourVariable->count() > 0 && cmbPost2DContourVariable->currentData().isValid())
        setting()->setValue(ProblemSetting::View_ContourVariable,
                            cmbPost2DContourVariable->currentData().toString());
    if (cmbPost2DContourVariable->currentIndex() == -1 && cmbPost2DContourVariable->count() > 0)
        cmbPost2DContourVariable->setCurrentIndex(0);

    // The scalar variable is handled like the contour variable, with the component as an extra
    // step: the component box has to be filled for this variable before the stored component can
    // be looked up.
    cmbPostScalarFieldVariable->setCurrentIndex(cmbPostScalarFieldVariable->findData(
        value(ProblemSetting::View_ScalarVariable).toString()));
    if (cmbPostScalarFieldVariable->count() > 0 &&
        cmbPostScalarFieldVariable->currentData().isValid()) {
        setting()->setValue(ProblemSetting::View_ScalarVariable,
                            cmbPostScalarFieldVariable->currentData().toString());
        // Called directly because the signal comes only when the index changes. If the stored
        // variable was selected already, the component box would otherwise not be rebuilt before
        // the lookup that follows.
        doScalarFieldVariable(cmbPostScalarFieldVariable->currentIndex());
        // Replaces the component that doScalarFieldVariable kept from the earlier selection with
        // the stored one.
        selectInt(cmbPostScalarFieldVariableComp,
                  value(ProblemSetting::View_ScalarVariableComp).toInt());
        setting()->setValue(ProblemSetting::View_ScalarVariableComp,
                            cmbPostScalarFieldVariableComp->currentData().toInt());
    }
    // When the stored variable is unknown, selecting the first entry emits currentIndexChanged,
    // and the slot fills the components for it.
    if (cmbPostScalarFieldVariable->currentIndex() == -1 && cmbPostScalarFieldVariable->count() > 0)
        cmbPostScalarFieldVariable->setCurrentIndex(0);

    if (cmbPost2DVectorFieldVariable->count() > 0 &&
        cmbPost2DVectorFieldVariable->currentData().isValid()) {
        cmbPost2DVectorFieldVariable->setCurrentIndex(cmbPost2DVectorFieldVariable->findData(
            value(ProblemSetting::View_VectorVariable).toString()));
        setting()->setValue(ProblemSetting::View_VectorVariable,
                            cmbPost2DVectorFieldVariable->currentData().toString());
    }
    // A stored vector variable that the field does not have leaves the box without a selection,
    // and the first entry is taken, as for the other two boxes.
    if (cmbPost2DVectorFieldVariable->currentIndex() == -1 &&
        cmbPost2DVectorFieldVariable->count() > 0)
        cmbPost2DVectorFieldVariable->setCurrentIndex(0);
}

// Stores the controls that loadBasic reads, and also the scalar range. Reading a setting here and
// loading it elsewhere must use the same key, so a new control needs a line on both sides.
void PostprocessorWidget::saveBasic()
{
    setting()->setValue(ProblemSetting::View_ShowInitialMeshView,
                        chkShowInitialMeshView->isChecked());
    setting()->setValue(ProblemSetting::View_ShowSolutionMeshView,
                        chkShowSolutionMeshView->isChecked());
    setting()->setValue(ProblemSetting::View_ShowOrderView, chkShowOrderView->isChecked());
    setting()->setValue(ProblemSetting::View_OrderComponent, txtOrderComponent->value());

    // One of the four modes is stored. If no button is checked, none of the branches runs and the
    // setting keeps its value.
    if (radPost3DNone->isChecked())
        setting()->setValue(ProblemSetting::View_ScalarView3DMode, int(SceneViewPost3DMode_None));
    else if (radPost3DScalarField3D->isChecked())
        setting()->setValue(ProblemSetting::View_ScalarView3DMode,
                            int(SceneViewPost3DMode_ScalarView3D));
    else if (radPost3DScalarField3DSolid->isChecked())
        setting()->setValue(ProblemSetting::View_ScalarView3DMode,
                            int(SceneViewPost3DMode_ScalarView3DSolid));
    else if (radPost3DModel->isChecked())
        setting()->setValue(ProblemSetting::View_ScalarView3DMode, int(SceneViewPost3DMode_Model));

    setting()->setValue(ProblemSetting::View_ShowContourView,
                        chkShowPost2DContourView->isChecked());
    setting()->setValue(ProblemSetting::View_ShowScalarView, chkShowPost2DScalarView->isChecked());
    setting()->setValue(ProblemSetting::View_ShowVectorView, chkShowPost2DVectorView->isChecked());

    // The item data holds the variable's identifier, which does not depend on the language of the
    // panel. The visible text must not be stored in its place, since loadBasic searches by data.
    setting()->setValue(ProblemSetting::View_ContourVariable,
                        cmbPost2DContourVariable->currentData().toString());
    setting()->setValue(ProblemSetting::View_ScalarVariable,
                        cmbPostScalarFieldVariable->currentData().toString());
    setting()->setValue(ProblemSetting::View_ScalarVariableComp,
                        cmbPostScalarFieldVariableComp->currentData().toInt());

    // The limits are stored in automatic mode too. doApply has to call this method before it
    // writes the computed range into the inputs, so the stored limits are those that stood in the
    // inputs when Apply was pressed.
    setting()->setValue(ProblemSetting::View_ScalarRangeAuto, chkScalarFieldRangeAuto->isChecked());
    setting()->setValue(ProblemSetting::View_ScalarRangeMin, txtScalarFieldRangeMin->value());
    setting()->setValue(ProblemSetting::View_ScalarRangeMax, txtScalarFieldRangeMax->value());

    setting()->setValue(ProblemSetting::View_VectorVariable,
                        cmbPost2DVectorFieldVariable->currentData().toString());
}

// Loads how things are drawn: palette, contours, vectors, order, range, solid materials and the 3D
// view. It follows loadBasic in the constructor and in updateControls.
void PostprocessorWidget::loadAdvanced()
{
    chkShowScalarColorBar->setChecked(value(ProblemSetting::View_ShowScalarColorBar).toBool());
    selectInt(cmbPalette, value(ProblemSetting::View_PaletteType).toInt());
    chkPaletteFilter->setChecked(value(ProblemSetting::View_PaletteFilter).toBool());
    // Set directly although doPaletteFilter does the same, because stateChanged does not come when
    // the box already had the loaded state. The same holds for the logarithm base and the range
    // inputs further down.
    txtPaletteSteps->setEnabled(!chkPaletteFilter->isChecked());
    txtPaletteSteps->setValue(value(ProblemSetting::View_PaletteSteps).toInt());
    chkDeformScalar->setChecked(value(ProblemSetting::View_DeformScalar).toBool());

    txtContoursCount->setValue(value(ProblemSetting::View_ContoursCount).toInt());
    txtContourWidth->setValue(value(ProblemSetting::View_ContoursWidth).toDouble());
    chkDeformContour->setChecked(value(ProblemSetting::View_DeformContour).toBool());

    chkVectorProportional->setChecked(value(ProblemSetting::View_VectorProportional).toBool());
    chkVectorColor->setChecked(value(ProblemSetting::View_VectorColor).toBool());
    txtVectorCount->setValue(value(ProblemSetting::View_VectorCount).toInt());
    txtVectorCount->setToolTip(tr("Width and height of bounding box over vector count."));
    txtVectorScale->setValue(value(ProblemSetting::View_VectorScale).toDouble());
    selectInt(cmbVectorType, value(ProblemSetting::View_VectorType).toInt());
    selectInt(cmbVectorCenter, value(ProblemSetting::View_VectorCenter).toInt());
    chkDeformVector->setChecked(value(ProblemSetting::View_DeformVector).toBool());

    chkShowOrderColorbar->setChecked(value(ProblemSetting::View_ShowOrderColorBar).toBool());
    selectInt(cmbOrderPaletteOrder, value(ProblemSetting::View_OrderPaletteOrderType).toInt());
    chkOrderLabel->setChecked(value(ProblemSetting::View_ShowOrderLabel).toBool());

    chkScalarFieldRangeLog->setChecked(value(ProblemSetting::View_ScalarRangeLog).toBool());
    txtScalarFieldRangeBase->setEnabled(chkScalarFieldRangeLog->isChecked());
    txtScalarFieldRangeBase->setValue(value(ProblemSetting::View_ScalarRangeBase).toDouble());
    txtScalarDecimalPlace->setValue(value(ProblemSetting::View_ScalarDecimalPlace).toInt());

    chkScalarFieldRangeAuto->setChecked(value(ProblemSetting::View_ScalarRangeAuto).toBool());
    // With the automatic range the inputs only show numbers, so they are disabled; their stored
    // values are loaded all the same.
    txtScalarFieldRangeMin->setEnabled(!chkScalarFieldRangeAuto->isChecked());
    txtScalarFieldRangeMax->setEnabled(!chkScalarFieldRangeAuto->isChecked());
    // The minimum is set while the old maximum is still there, so a message can appear for a
    // moment. Going from 0..1 to 5..10, the 5 is first compared with 1 and gives "> 1"; setting
    // the maximum to 10 then clears both labels.
    txtScalarFieldRangeMin->setValue(value(ProblemSetting::View_ScalarRangeMin).toDouble());
    txtScalarFieldRangeMax->setValue(value(ProblemSetting::View_ScalarRangeMax).toDouble());

    // The list is rebuilt on each load. clear() deletes the old items along with the material
    // pointers they carry, but not the materials.
    lstSolidMaterials->clear();
    // The 2D view's postprocessor supplies the active field when that view exists; otherwise it
    // comes from the one given to the constructor.
    const FieldInfo* active = m_scenePost2D ? m_scenePost2D->postVosmek()->activeViewField()
                                            : m_postVosmek->activeViewField();
    // Without a solution or an active field the list stays empty.
    if (Zarvo2D::problem()->isSolved() && active) {
        const QStringList hidden = value(ProblemSetting::View_SolidViewHide).toStringList();
        for (SceneMaterial* material : Zarvo2D::scene()->materials->filter(active).items()) {
            // Passing the list to the constructor adds the item to it and gives the list
            // ownership, so the pointer need not be kept here.
            auto* item = new QListWidgetItem(material->name(), lstSolidMaterials);
            item->setData(Qt::UserRole, QVariant::fromValue(material));
            // Setting a check state is what gives the row its box. The setting lists the hidden
            // names, so with "Air" in it the row "Air" is unchecked and the others are checked; a
            // material that is new since the last save is therefore visible.
            item->setCheckState(hidden.contains(material->name()) ? Qt::Unchecked : Qt::Checked);
        }
    }

    chkView3DLighting->setChecked(value(ProblemSetting::View_ScalarView3DLighting).toBool());
    txtView3DAngle->setValue(value(ProblemSetting::View_ScalarView3DAngle).toDouble());
    chkView3DBackground->setChecked(value(ProblemSetting::View_ScalarView3DBackground).toBool());
    txtView3DHeight->setValue(value(ProblemSetting::View_ScalarView3DHeight).toDouble());
    chkView3DBoundingBox->setChecked(value(ProblemSetting::View_ScalarView3DBoundingBox).toBool());
    chkView3DSolidGeometry->setChecked(
        value(ProblemSetting::View_ScalarView3DSolidGeometry).toBool());
}

// The counterpart of loadAdvanced. Numbers come from the item data of the combo boxes and not from
// their positions, matching the lookup done by selectInt.
void PostprocessorWidget::saveAdvanced()
{
    setting()->setValue(ProblemSetting::View_ShowScalarColorBar,
                        chkShowScalarColorBar->isChecked());
    setting()->setValue(ProblemSetting::View_PaletteType, cmbPalette->currentData().toInt());
    setting()->setValue(ProblemSetting::View_PaletteFilter, chkPaletteFilter->isChecked());
    setting()->setValue(ProblemSetting::View_PaletteSteps, txtPaletteSteps->value());
    setting()->setValue(ProblemSetting::View_DeformScalar, chkDeformScalar->isChecked());

    setting()->setValue(ProblemSetting::View_ContoursCount, txtContoursCount->value());
    setting()->setValue(ProblemSetting::View_ContoursWidth, txtContourWidth->value());
    setting()->setValue(ProblemSetting::View_DeformContour, chkDeformContour->isChecked());

    setting()->setValue(ProblemSetting::View_VectorProportional,
                        chkVectorProportional->isChecked());
    setting()->setValue(ProblemSetting::View_VectorColor, chkVectorColor->isChecked());
    setting()->setValue(ProblemSetting::View_VectorCount, txtVectorCount->value());
    setting()->setValue(ProblemSetting::View_VectorScale, txtVectorScale->value());
    setting()->setValue(ProblemSetting::View_VectorType, cmbVectorType->currentData().toInt());
    setting()->setValue(ProblemSetting::View_VectorCenter, cmbVectorCenter->currentData().toInt());
    setting()->setValue(ProblemSetting::View_DeformVector, chkDeformVector->isChecked());

    setting()->setValue(ProblemSetting::View_ShowOrderColorBar, chkShowOrderColorbar->isChecked());
    setting()->setValue(ProblemSetting::View_OrderPaletteOrderType,
                        cmbOrderPaletteOrder->currentData().toInt());
    setting()->setValue(ProblemSetting::View_ShowOrderLabel, chkOrderLabel->isChecked());

    setting()->setValue(ProblemSetting::View_ScalarRangeLog, chkScalarFieldRangeLog->isChecked());
    setting()->setValue(ProblemSetting::View_ScalarRangeBase,
                        txtScalarFieldRangeBase->text().toDouble());
    setting()->setValue(ProblemSetting::View_ScalarDecimalPlace, txtScalarDecimalPlace->value());

    // A material deleted since the list was filled is not reached through its item: only the
    // scene's present materials are asked for their names.
    const QList<SceneMaterial*> present = Zarvo2D::scene()->materials->items();
    // Collects names because that is what loadAdvanced compares with. From the rows "Copper"
    // checked and "Air" unchecked the stored list is "Air" alone.
    QStringList hidden;
    for (int row = 0; row < lstSolidMaterials->count(); row++) {
        const QListWidgetItem* item = lstSolidMaterials->item(row);
        auto* material = item->data(Qt::UserRole).value<SceneMaterial*>();
        // The material is searched for by its address, which does not read the object. The name is
        // asked for after that test has succeeded, so the two must stay in this order.
        if (item->checkState() == Qt::Unchecked && present.contains(material))
            hidden.append(material->name());
    }
    setting()->setValue(ProblemSetting::View_SolidViewHide, hidden);

    setting()->setValue(ProblemSetting::View_ScalarView3DLighting, chkView3DLighting->isChecked());
    setting()->setValue(ProblemSetting::View_ScalarView3DAngle, txtView3DAngle->value());
    setting()->setValue(ProblemSetting::View_ScalarView3DBackground,
                        chkView3DBackground->isChecked());
    setting()->setValue(ProblemSetting::View_ScalarView3DHeight, txtView3DHeight->value());
    setting()->setValue(ProblemSetting::View_ScalarView3DBoundingBox,
                        chkView3DBoundingBox->isChecked());
    setting()->setValue(ProblemSetting::View_ScalarView3DSolidGeometry,
                        chkView3DSolidGeometry->isChecked());
}

// ---------------------------------------------------------------------------------------------
// Slots

void PostprocessorWidget::refresh()
{
    // This can emit fieldChanged and so run doField. doField in turn does not call refresh, which
    // keeps the two from calling each other without end.
    fieldWidget->updateControls();

    const Problem* problem = Zarvo2D::problem();
    const bool meshed = problem->isMeshed();
    const bool solved = problem->isSolved();

    // Keeps the user's choice of open and closed groups: a group that becomes visible again shows
    // its content only if it is not collapsed. Calling setVisible(true) on the content regardless
    // would open it under a collapsed header.
    const auto showGroup = [](CollapsableGroupBoxButton* group, QWidget* content, bool visible) {
        group->setVisible(visible);
        content->setVisible(visible && !group->isCollapsed());
    };

    if (m_sceneMesh && m_sceneMesh->actSceneModeMesh->isChecked()) {
        layoutSelection->setCurrentWidget(grpMesh);
        // The initial mesh is available after meshing, while the solution mesh and the polynomial
        // order need a solution.
        chkShowInitialMeshView->setEnabled(meshed);
        chkShowSolutionMeshView->setEnabled(solved);
        chkShowOrderView->setEnabled(solved);
        // The component matters to the order view and the solution mesh, so one of the two boxes
        // has to be ticked for it to be editable.
        txtOrderComponent->setEnabled(
            solved && (chkShowOrderView->isChecked() || chkShowSolutionMeshView->isChecked()));
        grpOrder->setVisible(solved && chkShowOrderView->isChecked());
        showGroup(grpScalarField, widScalarField, false);
        showGroup(grpContourField, widContourField, false);
        showGroup(grpVectorField, widVectorField, false);
        showGroup(grpSolid, widSolid, false);
        showGroup(grpPost3DSettings, widPost3D, false);
    }

    if (m_scenePost2D && m_scenePost2D->actSceneModePost2D->isChecked()) {
        layoutSelection->setCurrentWidget(grpPost2D);
        // A view can be chosen when there is a solution and the field offers at least one variable
        // for it. A field without vector variables thus leaves the vector box disabled.
        chkShowPost2DContourView->setEnabled(solved && cmbPost2DContourVariable->count() > 0);
        chkShowPost2DScalarView->setEnabled(solved && cmbPostScalarFieldVariable->count() > 0);
        chkShowPost2DVectorView->setEnabled(solved && cmbPost2DVectorFieldVariable->count() > 0);
        grpOrder->setVisible(false);
        // A disabled box keeps its tick, so both states are tested. If the mesh is changed and the
        // solution is gone, a ticked contour box no longer shows its group, and the group returns
        // with the next solution.
        showGroup(grpContourField, widContourField,
                  chkShowPost2DContourView->isEnabled() && chkShowPost2DContourView->isChecked());
        showGroup(grpScalarField, widScalarField,
                  chkShowPost2DScalarView->isEnabled() && chkShowPost2DScalarView->isChecked());
        showGroup(grpVectorField, widVectorField,
                  chkShowPost2DVectorView->isEnabled() && chkShowPost2DVectorView->isChecked());
        showGroup(grpSolid, widSolid, false);
        showGroup(grpPost3DSettings, widPost3D, false);
    }

    if (m_scenePost3D && m_scenePost3D->actSceneModePost3D->isChecked()) {
        layoutSelection->setCurrentWidget(grpPost3D);
        grpOrder->setVisible(false);
        for (QRadioButton* button :
             {radPost3DNone, radPost3DScalarField3D, radPost3DScalarField3DSolid, radPost3DModel})
            button->setEnabled(solved);
        // Like the 2D boxes, a disabled button may still be checked, and its settings must not be
        // shown then.
        const auto on = [](const QRadioButton* button) {
            return button->isEnabled() && button->isChecked();
        };
        // The solid scalar view is the one mode that shows two of these groups, the scalar
        // settings here and the material list below. The plain scalar view shows the first alone
        // and the model the second alone.
        showGroup(grpScalarField, widScalarField,
                  on(radPost3DScalarField3D) || on(radPost3DScalarField3DSolid));
        showGroup(grpContourField, widContourField, false);
        showGroup(grpVectorField, widVectorField, false);
        showGroup(grpSolid, widSolid, on(radPost3DScalarField3DSolid) || on(radPost3DModel));
        // The angle, height, lighting and background belong to the 3D view as a whole, so this
        // group is shown in every 3D mode, even before there is a solution.
        showGroup(grpPost3DSettings, widPost3D, true);
    }

    // isHidden() tells whether the group itself was hidden. isVisible() would also be false while
    // the panel is not on the screen, and the inputs would then miss their update.
    if (!grpScalarField->isHidden()) {
        txtScalarFieldRangeMin->setEnabled(!chkScalarFieldRangeAuto->isChecked());
        txtScalarFieldRangeMax->setEnabled(!chkScalarFieldRangeAuto->isChecked());
    }
}

// Brings the panel in line with the problem. Without a solution the settings are not loaded, so
// what stands in the controls is kept, and refresh alone adapts them.
void PostprocessorWidget::updateControls()
{
    const Problem* problem = Zarvo2D::problem();
    if (problem->isMeshed()) {
        // Comes before loadBasic, because a change of field reaches doField and fills the variable
        // boxes in which loadBasic looks up the stored names.
        fieldWidget->updateControls();
        if (problem->isSolved()) {
            loadBasic();
            loadAdvanced();
        }
    }
    refresh();
}

// Refills what depends on the selected field. The scalar and contour boxes offer the same list of
// scalar variables but keep separate selections.
void PostprocessorWidget::doField()
{
    FieldInfo* field = fieldWidget->selectedField();
    fillComboBoxScalarVariable(field, cmbPostScalarFieldVariable);
    fillComboBoxScalarVariable(field, cmbPost2DContourVariable);
    fillComboBoxVectorVariable(field, cmbPost2DVectorFieldVariable);

    // Called in addition to the signal, which does not come when the index stays the same. Index 0
    // may now stand for a variable of another field, with other components.
    doScalarFieldVariable(cmbPostScalarFieldVariable->currentIndex());

    // Without a field the old limit is kept. Lowering the maximum also lowers the value: with 2
    // solutions a component of 5 becomes 2.
    if (field)
        txtOrderComponent->setMaximum(field->numberOfSolutions());
}

// Rebuilds the component box for the variable at the given index and keeps the chosen component
// when the new variable has it too. Without a selected field or variable it returns before
// clearing, so the old entries remain.
void PostprocessorWidget::doScalarFieldVariable(int index)
{
    const FieldInfo* selected = fieldWidget->selectedField();
    if (!selected)
        return;

    // Has to be read before clear(), which removes the entry and its data. With an empty box there
    // is nothing to keep and 0 serves as the number to look for.
    const int component = cmbPostScalarFieldVariableComp->count() == 0
                              ? 0
                              : cmbPostScalarFieldVariableComp->currentData().toInt();
    if (cmbPostScalarFieldVariable->currentIndex() == -1)
        return;

    const QString variableId = cmbPostScalarFieldVariable->itemData(index).toString();
    const FieldInfo* field = Zarvo2D::problem()->fieldInfo(selected->fieldId());
    const Module::LocalVariable variable = field->localVariable(variableId);

    cmbPostScalarFieldVariableComp->clear();
    // A scalar has a single entry; a vector has its magnitude and two components, named after the
    // axes of the problem's configuration.
    if (variable.isScalar()) {
        cmbPostScalarFieldVariableComp->addItem(tr("Scalar"), int(PhysicFieldVariableComp_Scalar));
    } else {
        const ProblemConfig* config = Zarvo2D::problem()->config();
        cmbPostScalarFieldVariableComp->addItem(tr("Magnitude"),
                                                int(PhysicFieldVariableComp_Magnitude));
        cmbPostScalarFieldVariableComp->addItem(config->labelX(), int(PhysicFieldVariableComp_X));
        cmbPostScalarFieldVariableComp->addItem(config->labelY(), int(PhysicFieldVariableComp_Y));
    }

    // If Y was selected and the next variable is a vector as well, Y is found and stays selected.
    // If the next one is a scalar, Y is not among the entries and the first one is taken.
    const int kept = cmbPostScalarFieldVariableComp->findData(component);
    cmbPostScalarFieldVariableComp->setCurrentIndex(kept >= 0 ? kept : 0);
}

// Takes over the panel's state. Everything is stored before apply is emitted, because slots
// connected directly run inside the emit and read the settings and the active field there.
void PostprocessorWidget::doApply()
{
    // Field, time step, adaptivity step and solution mode are handed to PostVosmek and are not
    // part of what the two save methods store. doCalculationFinished reads the same four back.
    m_postVosmek->setActiveViewField(fieldWidget->selectedField());
    m_postVosmek->setActiveTimeStep(fieldWidget->selectedTimeStep());
    m_postVosmek->setActiveAdaptivityStep(fieldWidget->selectedAdaptivityStep());
    m_postVosmek->setActiveSolutionMode(fieldWidget->selectedSolutionMode());

    saveBasic();
    saveAdvanced();

    // The settings are stored already; the inputs show the range of the last processing.
    const PostVosmek::ScalarLinearizer* linearizer = m_postVosmek->scalarLinearizer();
    // A range exists only after a scalar processing has been done, so the linearizer is tested
    // first. The values shown are from before this Apply, as the new processing has not started
    // yet.
    if (chkScalarFieldRangeAuto->isChecked() && linearizer) {
        txtScalarFieldRangeMin->setValue(linearizer->min_value());
        txtScalarFieldRangeMax->setValue(linearizer->max_value());
    } else {
        txtScalarFieldRangeMin->setValue(0.0);
        txtScalarFieldRangeMax->setValue(0.0);
    }

    refresh();
    emit apply();
    activateWindow();
}

// Takes the selection from PostVosmek into the field widget and asks for new processing. It emits
// apply directly and not through doApply, so changes in the controls that were not applied are not
// stored by a finished calculation.
void PostprocessorWidget::doCalculationFinished()
{
    // A script may mesh and solve many times. Reacting to each of these signals would process
    // views that the next command replaces.
    if (scriptRunning())
        return;

    const Problem* problem = Zarvo2D::problem();
    if (problem->isSolved()) {
        fieldWidget->selectField(m_postVosmek->activeViewField());
        fieldWidget->selectTimeStep(m_postVosmek->activeTimeStep());
        fieldWidget->selectAdaptivityStep(m_postVosmek->activeAdaptivityStep());
        fieldWidget->selectSolutionMode(SolutionMode(m_postVosmek->activeSolutionMode()));
    }

    // A mesh is enough for the mesh view, but while solving is under way a signal about the mesh
    // is passed over. With meshed true, solving true and solved false nothing is emitted; the
    // solved signal brings the next call.
    if ((problem->isMeshed() && !problem->isSolving()) || problem->isSolved())
        emit apply();
}

// The button is not needed, because refresh reads the four radio buttons itself.
void PostprocessorWidget::doPostprocessorGroupClicked(QAbstractButton* button)
{
    Q_UNUSED(button)
    refresh();
}

// Reads the box instead of the state, so the rule is written in the same form as in refresh and
// loadAdvanced. The three must agree, or the inputs would depend on which ran last.
void PostprocessorWidget::doScalarFieldRangeAuto(int state)
{
    Q_UNUSED(state)
    txtScalarFieldRangeMin->setEnabled(!chkScalarFieldRangeAuto->isChecked());
    txtScalarFieldRangeMax->setEnabled(!chkScalarFieldRangeAuto->isChecked());
}

// The number of steps can be edited only while the filter is off. loadAdvanced applies the same
// rule after loading.
void PostprocessorWidget::doPaletteFilter(int state)
{
    Q_UNUSED(state)
    txtPaletteSteps->setEnabled(!chkPaletteFilter->isChecked());
}

// The base has a meaning only for the logarithmic scale, so it is locked without it and keeps its
// value.
void PostprocessorWidget::doScalarFieldLog(int state)
{
    Q_UNUSED(state)
    txtScalarFieldRangeBase->setEnabled(chkScalarFieldRangeLog->isChecked());
}

// Runs at each change of the text, including setValue() from loading and from doApply. Both labels
// are cleared first, since a new minimum can also settle a message shown beside the maximum.
void PostprocessorWidget::doScalarFieldRangeMinChanged()
{
    for (QLabel* label : {lblScalarFieldRangeMinError, lblScalarFieldRangeMaxError}) {
        label->clear();
        label->setVisible(false);
    }
    btnApply->setEnabled(true);

    // Equal limits are accepted. With a maximum of 5 and a minimum of 7 the label beside the
    // minimum reads "> 5", naming the limit that was passed.
    if (txtScalarFieldRangeMax->value() < txtScalarFieldRangeMin->value()) {
        lblScalarFieldRangeMinError->setText(
            QString("> %1").arg(txtScalarFieldRangeMax->value(), 0, 'g', -1));
        lblScalarFieldRangeMinError->setVisible(true);
    }
}

// The mirror of the minimum's slot. The message appears beside the input that was edited last: for
// 7 and 5 the maximum's label reads "< 7".
void PostprocessorWidget::doScalarFieldRangeMaxChanged()
{
    for (QLabel* label : {lblScalarFieldRangeMinError, lblScalarFieldRangeMaxError}) {
        label->clear();
        label->setVisible(false);
    }
    btnApply->setEnabled(true);

    if (txtScalarFieldRangeMin->value() > txtScalarFieldRangeMax->value()) {
        lblScalarFieldRangeMaxError->setText(
            QString("< %1").arg(txtScalarFieldRangeMin->value(), 0, 'g', -1));
        lblScalarFieldRangeMaxError->setVisible(true);
    }
}

// Shows the defaults of the scalar settings without storing them, so Apply is needed to put them
// in force. The variable, the component, the limits and the automatic range are left alone.
// Changing the filter and logarithm boxes also updates the inputs that depend on them, through
// stateChanged.
void PostprocessorWidget::doScalarFieldDefault()
{
    selectInt(cmbPalette, defaultValue(ProblemSetting::View_PaletteType).toInt());
    chkPaletteFilter->setChecked(defaultValue(ProblemSetting::View_PaletteFilter).toBool());
    txtPaletteSteps->setValue(defaultValue(ProblemSetting::View_PaletteSteps).toInt());
    chkShowScalarColorBar->setChecked(
        defaultValue(ProblemSetting::View_ShowScalarColorBar).toBool());
    chkScalarFieldRangeLog->setChecked(defaultValue(ProblemSetting::View_ScalarRangeLog).toBool());
    txtScalarFieldRangeBase->setValue(defaultValue(ProblemSetting::View_ScalarRangeBase).toInt());
    txtScalarDecimalPlace->setValue(defaultValue(ProblemSetting::View_ScalarDecimalPlace).toInt());
    chkDeformScalar->setChecked(defaultValue(ProblemSetting::View_DeformScalar).toBool());
}

// Changes the controls alone, and the selected contour and vector variables stay as they are.
void PostprocessorWidget::doContoursVectorsDefault()
{
    txtContoursCount->setValue(defaultValue(ProblemSetting::View_ContoursCount).toInt());
    chkDeformContour->setChecked(defaultValue(ProblemSetting::View_DeformContour).toBool());
    chkVectorProportional->setChecked(
        defaultValue(ProblemSetting::View_VectorProportional).toBool());
    chkVectorColor->setChecked(defaultValue(ProblemSetting::View_VectorColor).toBool());
    txtVectorCount->setValue(defaultValue(ProblemSetting::View_VectorCount).toInt());
    txtVectorScale->setValue(defaultValue(ProblemSetting::View_VectorScale).toDouble());
    selectInt(cmbVectorType, defaultValue(ProblemSetting::View_VectorType).toInt());
    selectInt(cmbVectorCenter, defaultValue(ProblemSetting::View_VectorCenter).toInt());
    chkDeformVector->setChecked(defaultValue(ProblemSetting::View_DeformVector).toBool());
}

// Looks the default palette up by its number, which is its position in the array of
// createOrderGroup.
void PostprocessorWidget::doOrderDefault()
{
    selectInt(cmbOrderPaletteOrder,
              defaultValue(ProblemSetting::View_OrderPaletteOrderType).toInt());
    chkShowOrderColorbar->setChecked(defaultValue(ProblemSetting::View_ShowOrderColorBar).toBool());
    chkOrderLabel->setChecked(defaultValue(ProblemSetting::View_ShowOrderLabel).toBool());
}

// Shows or hides the content without calling refresh, so opening a group does not update the field
// widget. refresh reads the collapsed state from the group later and arrives at the same result.
void PostprocessorWidget::doScalarFieldExpandCollapse(bool collapsed)
{
    widScalarField->setVisible(!collapsed);
}

void PostprocessorWidget::doContourFieldExpandCollapse(bool collapsed)
{
    widContourField->setVisible(!collapsed);
}

void PostprocessorWidget::doVectorFieldExpandCollapse(bool collapsed)
{
    widVectorField->setVisible(!collapsed);
}

void PostprocessorWidget::doSolidExpandCollapse(bool collapsed)
{
    widSolid->setVisible(!collapsed);
}

// Like the other collapse slots it touches its own content only. A new collapsible group needs
// such a slot, a line in each view mode of refresh and a place in the list of contents hidden at
// the end of createControls.
void PostprocessorWidget::doPost3DExpandCollapse(bool collapsed)
{
    widPost3D->setVisible(!collapsed);
}
