/*
 * Builds the panel in which the user edits the settings of the particle tracing, and moves the
 * values between its editors and the settings of the current problem. The editors are created once
 * and then filled from the settings, at construction and again after a script has run. What the
 * user types stays in the editors until Apply, which writes all values back and then asks the
 * scene view to trace the particles again. Reloading therefore discards edits that were not
 * applied. Loading and applying each have their own list of editors and keys, and the two must
 * stay in step.
 */
#include "particletracingwidget.h"

#include "pythonengine.h"
#include "scene.h"
#include "sceneview_particle.h"
#include "util/enums.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/problem_config.h"
#include "vosmek2d/problem_setting.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolBox>
#include <QVBoxLayout>
#include <gui/lineeditdouble.h>
#include <solver/butcher_table.h>

namespace
{

// Asks for the current problem at each call, so the widget holds no settings pointer that could
// outlive its problem.
ProblemSetting* setting()
{
    return Zarvo2D::problem()->setting();
}

// The label column of the editors' grids: narrower on a desktop exactly 1024 pixels wide.
int labelColumnWidth()
{
    // primaryScreen() is null when there is no screen, and the wider column is then used. The test
    // is for equality: a width of 1024 gives 70, while 800 and 1920 both give 110. The width is
    // taken while the grids are built and does not follow a later change of screen.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->geometry().width() == 1024 ? 70 : 110;
}

// The embedded explicit tables that the particle integrator takes.
const Vosmek::ButcherTableType particleTables[] = {
    Vosmek::EmbeddedHeunEuler, Vosmek::EmbeddedBogackiShampine, Vosmek::EmbeddedFehlberg,
    Vosmek::EmbeddedCashKarp, Vosmek::EmbeddedDormandPrince};

// Sets the format explicitly so that Qt does not have to detect the markup from the text. The
// label is created without a parent; it gets one when the layout it is added to is installed on a
// widget.
QLabel* richLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::RichText);
    return label;
}

} // namespace

// The scene view is only stored here and is used when Apply is pressed, so it must remain valid as
// long as the panel can be used.
ParticleTracingWidget::ParticleTracingWidget(SceneViewParticleTracing* sceneView, QWidget* parent)
    : QWidget(parent), m_sceneView(sceneView)
{
    setMinimumWidth(160);
    setObjectName("ParticleTracingView");
    // Must come before updateControls(), which writes to the editors and labels created here.
    createControls();
    connect(Zarvo2D::scene(), &Scene::cleared, this, &ParticleTracingWidget::refresh);
    updateControls();
    // A script may have changed the settings of the problem, so the editors are read again once it
    // has run. This also replaces values that the user typed but did not apply.
    connect(currentPythonEngine(), &PythonEngine::executedScript, this,
            &ParticleTracingWidget::updateControls);
}

// Works in two passes: first it creates the editors with their ranges, then it places them in
// grids, group boxes and tool box pages. It is meant to run once per widget, since Qt does not
// replace a layout that is already installed. The object names let findChild() reach an editor
// from outside, so renaming one can break such a lookup.
void ParticleTracingWidget::createControls()
{
    // The default value is only a first content; the constructor replaces it with the stored
    // setting through updateControls().
    const auto number = [this](const char* name, ProblemSetting::Type key) {
        auto* edit = new LineEditDouble(setting()->defaultValue(key).toDouble(), this);
        edit->setObjectName(name);
        return edit;
    };
    // The range has to be set before values are loaded: a QSpinBox starts with 0 to 99 and
    // silently moves a value outside its range to the nearest limit.
    const auto spin = [this](const char* name, int minimum, int maximum) {
        auto* box = new QSpinBox(this);
        box->setObjectName(name);
        box->setRange(minimum, maximum);
        return box;
    };
    const auto check = [this](const char* name, const QString& text) {
        auto* box = new QCheckBox(text, this);
        box->setObjectName(name);
        return box;
    };

    m_butcherTable = new QComboBox(this);
    m_butcherTable->setObjectName("butcherTable");
    // The table type travels as item data, so loading and applying work with the type and not with
    // the position in the list. The entries can be reordered without changing the meaning of a
    // stored setting.
    for (Vosmek::ButcherTableType type : particleTables)
        m_butcherTable->addItem(butcherTableTypeString(type), static_cast<int>(type));

    // With these limits a stored count of 500 is shown as 200, and the next Apply writes 200 back
    // to the problem. A script that sets a larger count is therefore overruled as soon as the user
    // applies the panel.
    m_numberOfParticles = spin("numberOfParticles", 1, 200);
    m_startingRadius = number("startingRadius", ProblemSetting::View_ParticleStartingRadius);
    // Radius, mass and the drag quantities get a lower limit of zero because they have no negative
    // meaning. Positions, velocities, the charge and the custom force get none, as their sign
    // gives a direction.
    m_startingRadius->setBottom(0.0);
    m_mass = number("mass", ProblemSetting::View_ParticleMass);
    m_mass->setBottom(0.0);
    m_startX = number("startX", ProblemSetting::View_ParticleStartX);
    m_startY = number("startY", ProblemSetting::View_ParticleStartY);
    m_velocityX = number("velocityX", ProblemSetting::View_ParticleStartVelocityX);
    m_velocityY = number("velocityY", ProblemSetting::View_ParticleStartVelocityY);
    // The charge is kept under the key View_ParticleConstant; loadValues() and doApply() use the
    // same key.
    m_charge = number("charge", ProblemSetting::View_ParticleConstant);
    m_dragDensity = number("dragDensity", ProblemSetting::View_ParticleDragDensity);
    m_dragDensity->setBottom(0.0);
    m_dragReferenceArea =
        number("dragReferenceArea", ProblemSetting::View_ParticleDragReferenceArea);
    m_dragReferenceArea->setBottom(0.0);
    m_dragCoefficient = number("dragCoefficient", ProblemSetting::View_ParticleDragCoefficient);
    m_dragCoefficient->setBottom(0.0);
    m_customForceX = number("customForceX", ProblemSetting::View_ParticleCustomForceX);
    m_customForceY = number("customForceY", ProblemSetting::View_ParticleCustomForceY);
    m_customForceZ = number("customForceZ", ProblemSetting::View_ParticleCustomForceZ);
    m_electricForce = check("electricForce", tr("Electrostatic interaction"));
    m_magneticForce = check("magneticForce", tr("Magnetic interaction"));
    m_reflectOnDifferentMaterial =
        check("reflectOnDifferentMaterial", tr("Reflection on different material"));
    m_reflectOnBoundary = check("reflectOnBoundary", tr("Reflection on boundary"));
    // The coefficient is the ratio of the speed after an impact to the speed before it, hence the
    // limits: 1 keeps the speed, 0 takes it all, and a value above 1 would add energy at each
    // reflection.
    m_restitution = number("restitution", ProblemSetting::View_ParticleCoefficientOfRestitution);
    m_restitution->setBottom(0.0);
    m_restitution->setTop(1.0);
    m_relativistic = check("relativistic", tr("Relativistic correction"));
    m_maximumRelativeError =
        number("maximumRelativeError", ProblemSetting::View_ParticleMaximumRelativeError);
    m_maximumRelativeError->setBottom(0.0);
    // Despite the name of its key, View_ParticleMinimumStep, this value is the upper limit of a
    // step. It is a length in metres, not a time.
    m_maximumStep = number("maximumStep", ProblemSetting::View_ParticleMinimumStep);
    m_maximumStep->setBottom(0.0);
    // The single step of 10 applies to the arrows only; a typed value such as 255 is accepted. A
    // stored value below 10 is shown as 10.
    m_maximumNumberOfSteps = spin("maximumNumberOfSteps", 10, 100000);
    m_maximumNumberOfSteps->setSingleStep(10);
    m_colorByVelocity = check("colorByVelocity", tr("Line color is controlled by velocity"));
    m_showPoints = check("showPoints", tr("Show points"));
    m_showBlendedFaces = check("showBlendedFaces", tr("Show blended faces"));
    m_numShowParticlesAxi = spin("numShowParticlesAxi", 1, 500);

    // These labels stay empty here because their texts depend on the coordinate system of the
    // problem; updateControls() fills them.
    m_equations = new QLabel(this);
    m_equations->setObjectName("equations");
    m_positionXLabel = new QLabel(this);
    m_positionYLabel = new QLabel(this);
    m_velocityXLabel = new QLabel(this);
    m_velocityYLabel = new QLabel(this);
    m_forceXLabel = new QLabel(this);
    m_forceYLabel = new QLabel(this);
    m_forceZLabel = new QLabel(this);
    m_positionXLabel->setObjectName("positionXLabel");
    m_velocityYLabel->setObjectName("velocityYLabel");
    m_forceZLabel->setObjectName("forceZLabel");

    // Installing the grid makes the box the parent of the widgets in it, including those created
    // with this widget as parent. The box itself has no parent until it is added to a layout or to
    // the tool box, so one that is never added would leak.
    const auto groupBox = [](const QString& title, QGridLayout* grid) {
        auto* box = new QGroupBox(title);
        box->setLayout(grid);
        return box;
    };

    auto* general = new QGridLayout();
    general->addWidget(new QLabel(tr("Equations:")), 0, 0);
    general->addWidget(m_equations, 1, 0, 1, 2);
    general->addWidget(new QLabel(tr("Number of particles:")), 2, 0);
    general->addWidget(m_numberOfParticles, 2, 1);
    general->addWidget(new QLabel(tr("Particles dispersion (m):")), 3, 0);
    general->addWidget(m_startingRadius, 3, 1);
    general->addWidget(new QLabel(tr("Mass (kg):")), 4, 0);
    general->addWidget(m_mass, 4, 1);

    // Only the two coordinates of the problem plane can be entered for the start position, and
    // likewise for the start velocity. The custom force below has all three components.
    auto* position = new QGridLayout();
    position->addWidget(m_positionXLabel, 0, 0);
    position->addWidget(m_startX, 0, 1);
    position->addWidget(m_positionYLabel, 1, 0);
    position->addWidget(m_startY, 1, 1);

    auto* velocity = new QGridLayout();
    velocity->addWidget(m_velocityXLabel, 0, 0);
    velocity->addWidget(m_velocityX, 0, 1);
    velocity->addWidget(m_velocityYLabel, 1, 0);
    velocity->addWidget(m_velocityY, 1, 1);

    auto* reflection = new QGridLayout();
    reflection->setContentsMargins(5, 5, 0, 0);
    reflection->setColumnMinimumWidth(0, labelColumnWidth());
    reflection->setColumnStretch(1, 1);
    reflection->addWidget(m_reflectOnDifferentMaterial, 0, 0, 1, 2);
    reflection->addWidget(m_reflectOnBoundary, 1, 0, 1, 2);
    reflection->addWidget(new QLabel(tr("Coefficient of restitution (-):")), 2, 0);
    reflection->addWidget(m_restitution, 2, 1);
    // The empty label and the stretch in row 10 take up the spare height, which keeps the controls
    // together at the top when the page is taller than they need.
    reflection->addWidget(new QLabel(""), 10, 0);
    reflection->setRowStretch(10, 1);

    auto* lorentz = new QGridLayout();
    lorentz->addWidget(new QLabel(tr("Equation:")), 0, 0);
    // Only the charge Q can be edited here. The fields E and B come from the solved problem, and v
    // is the current velocity of the particle.
    lorentz->addWidget(richLabel("<i><b>F</b></i><sub>L</sub> = <i>Q</i> (<i><b>E</b></i> + "
                                 "<i><b>v</b></i> x <i><b>B</b></i>)"),
                       0, 1);
    lorentz->addWidget(new QLabel(tr("Charge (C):")), 1, 0);
    lorentz->addWidget(m_charge, 1, 1);

    auto* drag = new QGridLayout();
    drag->setColumnMinimumWidth(0, labelColumnWidth());
    drag->setColumnStretch(1, 1);
    drag->addWidget(new QLabel(tr("Equation:")), 0, 0);
    // The minus sign turns the force against the motion. With a density of 1.2, a speed of 10, a
    // coefficient of 0.5 and an area of 0.01 the formula gives 0.5 * 1.2 * 100 * 0.5 * 0.01 = 0.3
    // N. A zero in any one of the three editors makes the drag vanish.
    drag->addWidget(richLabel("<i><b>F</b></i><sub>D</sub> = - &frac12; <i>&rho;</i> "
                              "<i>v</i><sup>2</sup> <i>C</i><sub>D</sub> <i>S</i> &sdot; "
                              "<i><b>v</b></i><sub>0</sub>"),
                    0, 1);
    drag->addWidget(richLabel(tr("Density (kg/m<sup>3</sup>):")), 1, 0);
    drag->addWidget(m_dragDensity, 1, 1);
    drag->addWidget(richLabel(tr("Reference area (m<sup>2</sup>):")), 2, 0);
    drag->addWidget(m_dragReferenceArea, 2, 1);
    drag->addWidget(new QLabel(tr("Coefficient (-):")), 3, 0);
    drag->addWidget(m_dragCoefficient, 3, 1);

    auto* custom = new QGridLayout();
    custom->addWidget(m_forceXLabel, 0, 0);
    custom->addWidget(m_customForceX, 0, 1);
    custom->addWidget(m_forceYLabel, 1, 0);
    custom->addWidget(m_customForceY, 1, 1);
    custom->addWidget(m_forceZLabel, 2, 0);
    custom->addWidget(m_customForceZ, 2, 1);

    auto* particleToParticle = new QGridLayout();
    particleToParticle->addWidget(m_electricForce, 0, 0);
    particleToParticle->addWidget(m_magneticForce, 1, 0);

    // This page holds several group boxes, so it needs a plain widget around them; the other pages
    // are one group box each. The stretch at the end keeps the boxes at the top.
    auto* forces = new QWidget(this);
    auto* forcesLayout = new QVBoxLayout();
    forcesLayout->setContentsMargins(5, 5, 0, 0);
    forcesLayout->addWidget(groupBox(tr("Lorentz force"), lorentz));
    forcesLayout->addWidget(groupBox(tr("Drag force"), drag));
    forcesLayout->addWidget(groupBox(tr("Custom force"), custom));
    forcesLayout->addWidget(groupBox(tr("Particle to particle"), particleToParticle));
    forcesLayout->addStretch(1);
    forces->setLayout(forcesLayout);

    auto* solver = new QGridLayout();
    solver->addWidget(new QLabel(tr("Butcher tableau:")), 0, 0);
    solver->addWidget(m_butcherTable, 0, 1);
    solver->addWidget(m_relativistic, 1, 0);
    // The formula shows what the check box switches on: at 0.6 of the speed of light the mass
    // grows by 1 / (1 - 0.36)^(1/2) = 1.25, while at everyday speeds the factor is practically 1.
    solver->addWidget(
        richLabel("<i>m</i><sub>p</sub> = m / (1 - v<sup>2</sup>/c<sup>2</sup>)<sup>1/2</sup>"), 1,
        1);
    // The limit is entered and stored in percent, so 1 stands for a relative error of 0.01.
    solver->addWidget(new QLabel(tr("Max. relative error (%):")), 2, 0);
    solver->addWidget(m_maximumRelativeError, 2, 1);
    solver->addWidget(new QLabel(tr("Max. step (m):")), 3, 0);
    solver->addWidget(m_maximumStep, 3, 1);
    solver->addWidget(new QLabel(tr("Max. number of steps:")), 4, 0);
    solver->addWidget(m_maximumNumberOfSteps, 4, 1);
    solver->addWidget(new QLabel(""), 10, 0);
    solver->setRowStretch(10, 1);

    auto* view = new QGridLayout();
    view->setColumnStretch(1, 1);
    view->setContentsMargins(5, 5, 0, 0);
    view->addWidget(m_colorByVelocity, 2, 0, 1, 2);
    view->addWidget(m_showPoints, 3, 0, 1, 2);
    view->addWidget(m_showBlendedFaces, 4, 0, 1, 2);
    view->addWidget(new QLabel(tr("Show particle multiple times:")), 5, 0);
    view->addWidget(m_numShowParticlesAxi, 5, 1);
    view->setRowStretch(10, 1);

    auto* toolBox = new QToolBox(this);
    toolBox->addItem(forces, icon(""), tr("Forces"));
    toolBox->addItem(groupBox(tr("Reflection"), reflection), icon(""), tr("Reflection"));
    toolBox->addItem(groupBox(tr("Solver"), solver), icon(""), tr("Solver"));
    toolBox->addItem(groupBox(tr("Settings"), view), icon(""), tr("Settings"));

    auto* content = new QWidget(this);
    auto* contentLayout = new QVBoxLayout();
    contentLayout->setContentsMargins(2, 2, 2, 3);
    contentLayout->addWidget(groupBox(tr("General"), general));
    contentLayout->addWidget(groupBox(tr("Initial particle position"), position));
    contentLayout->addWidget(groupBox(tr("Initial particle velocity"), velocity));
    contentLayout->addWidget(toolBox);
    content->setLayout(contentLayout);

    // The settings are taller than many windows, so they scroll. The content must have its layout
    // before setWidget(), or it would not become visible, and widgetResizable lets it follow the
    // width of the panel instead of staying at its preferred size.
    auto* scroll = new QScrollArea(this);
    scroll->setContentsMargins(0, 0, 0, 0);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);

    // The button is placed outside the scroll area, so it stays in sight wherever the user has
    // scrolled. The scroll area has the stretch and takes all the height the button leaves.
    auto* apply = new QPushButton(tr("Apply"), this);
    apply->setObjectName("apply");
    connect(apply, &QPushButton::clicked, this, &ParticleTracingWidget::doApply);

    auto* layout = new QVBoxLayout();
    layout->setContentsMargins(2, 2, 2, 3);
    layout->addWidget(scroll, 1);
    layout->addWidget(apply, 0, Qt::AlignRight);
    setLayout(layout);
}

// Fills every editor either from the defaults or from the stored values, and does not write to the
// settings. A new setting needs an entry in one of the tables here and a matching line in
// doApply(); with only one of them it would be shown but not saved, or saved without having been
// loaded.
void ParticleTracingWidget::loadValues(bool defaults)
{
    const auto read = [defaults](ProblemSetting::Type key) {
        return defaults ? setting()->defaultValue(key) : setting()->value(key);
    };
    // findData() returns -1 for a stored type that is not among particleTables, which leaves the
    // box without a selection.
    m_butcherTable->setCurrentIndex(
        m_butcherTable->findData(read(ProblemSetting::View_ParticleButcherTableType).toInt()));
    // The tables are split by editor class because each class has its own setter and needs its own
    // conversion from the stored variant.
    const QList<QPair<QCheckBox*, ProblemSetting::Type>> checks = {
        {m_electricForce, ProblemSetting::View_ParticleP2PElectricForce},
        {m_magneticForce, ProblemSetting::View_ParticleP2PMagneticForce},
        {m_reflectOnDifferentMaterial, ProblemSetting::View_ParticleReflectOnDifferentMaterial},
        {m_reflectOnBoundary, ProblemSetting::View_ParticleReflectOnBoundary},
        {m_relativistic, ProblemSetting::View_ParticleIncludeRelativisticCorrection},
        {m_colorByVelocity, ProblemSetting::View_ParticleColorByVelocity},
        {m_showPoints, ProblemSetting::View_ParticleShowPoints},
        {m_showBlendedFaces, ProblemSetting::View_ParticleShowBlendedFaces}};
    for (const auto& [box, key] : checks)
        box->setChecked(read(key).toBool());
    const QList<QPair<QSpinBox*, ProblemSetting::Type>> spins = {
        {m_numberOfParticles, ProblemSetting::View_ParticleNumberOfParticles},
        {m_maximumNumberOfSteps, ProblemSetting::View_ParticleMaximumNumberOfSteps},
        {m_numShowParticlesAxi, ProblemSetting::View_ParticleNumShowParticlesAxi}};
    for (const auto& [box, key] : spins)
        box->setValue(read(key).toInt());
    const QList<QPair<LineEditDouble*, ProblemSetting::Type>> numbers = {
        {m_startingRadius, ProblemSetting::View_ParticleStartingRadius},
        {m_mass, ProblemSetting::View_ParticleMass},
        {m_startX, ProblemSetting::View_ParticleStartX},
        {m_startY, ProblemSetting::View_ParticleStartY},
        {m_velocityX, ProblemSetting::View_ParticleStartVelocityX},
        {m_velocityY, ProblemSetting::View_ParticleStartVelocityY},
        {m_charge, ProblemSetting::View_ParticleConstant},
        {m_dragDensity, ProblemSetting::View_ParticleDragDensity},
        {m_dragReferenceArea, ProblemSetting::View_ParticleDragReferenceArea},
        {m_dragCoefficient, ProblemSetting::View_ParticleDragCoefficient},
        {m_customForceX, ProblemSetting::View_ParticleCustomForceX},
        {m_customForceY, ProblemSetting::View_ParticleCustomForceY},
        {m_customForceZ, ProblemSetting::View_ParticleCustomForceZ},
        {m_restitution, ProblemSetting::View_ParticleCoefficientOfRestitution},
        {m_maximumRelativeError, ProblemSetting::View_ParticleMaximumRelativeError},
        {m_maximumStep, ProblemSetting::View_ParticleMinimumStep}};
    for (const auto& [edit, key] : numbers)
        edit->setValue(read(key).toDouble());
}

void ParticleTracingWidget::refresh() {}

// Brings the panel in line with the problem: first the values, then the texts and the enabled
// state that depend on the coordinate system. It has to run again after a change of the coordinate
// type, or the labels would name the wrong axes.
void ParticleTracingWidget::updateControls()
{
    loadValues(/* defaults = */ false);

    const ProblemConfig* config = Zarvo2D::problem()->config();
    const bool axisymmetric = config->coordinateType() == CoordinateType_Axisymmetric;
    // Repeating a trajectory around the axis makes sense only in an axisymmetric problem. The
    // disabled box is still loaded and applied, so its value is kept while the problem is planar.
    m_numShowParticlesAxi->setEnabled(axisymmetric);

    // The axis names come from the configuration: a name of r, for example, gives "r (m):" here
    // and "r (m/s):" for the velocity.
    m_positionXLabel->setText(QString("%1 (m):").arg(config->labelX()));
    m_positionYLabel->setText(QString("%1 (m):").arg(config->labelY()));
    m_velocityXLabel->setText(QString("%1 (m/s):").arg(config->labelX()));
    m_velocityYLabel->setText(QString("%1 (m/s):").arg(config->labelY()));
    m_forceXLabel->setText(QString("%1 (N):").arg(config->labelX()));
    m_forceYLabel->setText(QString("%1 (N):").arg(config->labelY()));
    m_forceZLabel->setText(QString("%1 (N):").arg(config->labelZ()));

    // These texts are for display only; changing them does not affect the integration. The radial
    // equation has an extra term from the rotation about the axis, which accelerates the particle
    // outwards even without a force: r = 0.1 m at 10 rad/s gives 0.1 * 100 = 10 m/s^2.
    if (axisymmetric)
        m_equations->setText(
            "<i>r</i>\" = <i>F</i><sub>r</sub> / <i>m</i> + <i>r</i> "
            "(<i>&phi;</i>')<sup>2</sup>, &nbsp; <i>z</i>\" = <i>F</i><sub>z</sub> / "
            "<i>m</i><br /><i>&phi;</i>\" = <i>F</i><sub>&phi;</sub> / <i>m</i> - 2<i>r</i> "
            "<i>r</i>' <i>&phi;</i>' / <i>r</i>");
    else
        m_equations->setText("<i>x</i>\" = <i>F</i><sub>x</sub> / <i>m</i>, &nbsp; <i>y</i>\" "
                             "= <i>F</i><sub>y</sub> / <i>m</i>, &nbsp; <i>z</i>\" = "
                             "<i>F</i><sub>z</sub> / <i>m</i>");
}

// Puts the defaults into the editors only. The stored settings and the drawn trajectories stay as
// they are until doApply() runs, and reloading the panel before that brings the stored values
// back.
void ParticleTracingWidget::doParticleDefault()
{
    loadValues(/* defaults = */ true);
}

// Writes every value, changed or not, and traces the particles again even if nothing was edited.
void ParticleTracingWidget::doApply()
{
    ProblemSetting* s = setting();
    // Stores the table type held as item data, not the row of the combo box, to match the
    // findData() lookup in loadValues().
    s->setValue(ProblemSetting::View_ParticleButcherTableType,
                m_butcherTable->currentData().toInt());
    s->setValue(ProblemSetting::View_ParticleNumberOfParticles, m_numberOfParticles->value());
    s->setValue(ProblemSetting::View_ParticleStartingRadius, m_startingRadius->value());
    s->setValue(ProblemSetting::View_ParticleMass, m_mass->value());
    s->setValue(ProblemSetting::View_ParticleStartX, m_startX->value());
    s->setValue(ProblemSetting::View_ParticleStartY, m_startY->value());
    s->setValue(ProblemSetting::View_ParticleStartVelocityX, m_velocityX->value());
    s->setValue(ProblemSetting::View_ParticleStartVelocityY, m_velocityY->value());
    s->setValue(ProblemSetting::View_ParticleConstant, m_charge->value());
    s->setValue(ProblemSetting::View_ParticleDragDensity, m_dragDensity->value());
    s->setValue(ProblemSetting::View_ParticleDragReferenceArea, m_dragReferenceArea->value());
    s->setValue(ProblemSetting::View_ParticleDragCoefficient, m_dragCoefficient->value());
    s->setValue(ProblemSetting::View_ParticleCustomForceX, m_customForceX->value());
    s->setValue(ProblemSetting::View_ParticleCustomForceY, m_customForceY->value());
    s->setValue(ProblemSetting::View_ParticleCustomForceZ, m_customForceZ->value());
    s->setValue(ProblemSetting::View_ParticleP2PElectricForce, m_electricForce->isChecked());
    s->setValue(ProblemSetting::View_ParticleP2PMagneticForce, m_magneticForce->isChecked());
    s->setValue(ProblemSetting::View_ParticleReflectOnDifferentMaterial,
                m_reflectOnDifferentMaterial->isChecked());
    s->setValue(ProblemSetting::View_ParticleReflectOnBoundary, m_reflectOnBoundary->isChecked());
    s->setValue(ProblemSetting::View_ParticleCoefficientOfRestitution, m_restitution->value());
    s->setValue(ProblemSetting::View_ParticleIncludeRelativisticCorrection,
                m_relativistic->isChecked());
    s->setValue(ProblemSetting::View_ParticleMaximumRelativeError, m_maximumRelativeError->value());
    s->setValue(ProblemSetting::View_ParticleMinimumStep, m_maximumStep->value());
    s->setValue(ProblemSetting::View_ParticleMaximumNumberOfSteps, m_maximumNumberOfSteps->value());
    s->setValue(ProblemSetting::View_ParticleColorByVelocity, m_colorByVelocity->isChecked());
    s->setValue(ProblemSetting::View_ParticleShowPoints, m_showPoints->isChecked());
    s->setValue(ProblemSetting::View_ParticleShowBlendedFaces, m_showBlendedFaces->isChecked());
    s->setValue(ProblemSetting::View_ParticleNumShowParticlesAxi, m_numShowParticlesAxi->value());

    // Has to come last: the particle settings are read from the problem when a run starts, so a
    // value written after this call would not take part in it.
    m_sceneView->processParticleTracing();
}
