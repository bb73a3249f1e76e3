/*
 * Four combos form a chain: field, time step, adaptivity step, solution type. A change in one of
 * the first three runs its slot, which refills the next combo and calls the next slot, down to the
 * solution type. The getters read the combos' item data, and the later refills depend on those
 * getters, so the chain has to run in this order. The remembered field id and analysis type decide
 * when fieldChanged() goes out, and the id also brings the old choice back after the list was
 * emptied.
 */
#include "gui/physicalfieldwidget.h"

#include "gui/fieldcombos.h"
#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/solutionstore.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

// A group box holding a grid whose label column has the editors' width.
QGroupBox* createGroup(const QString& title, QGridLayout** grid)
{
    // Created without a parent; adding the group to the widget's layout gives it one, which then
    // owns it.
    auto* group = new QGroupBox(title);
    *grid = new QGridLayout(group);
    (*grid)->setColumnMinimumWidth(0, columnMinimumWidth());
    (*grid)->setColumnStretch(1, 1);
    return group;
}

bool isCurrentIndexValid(const QComboBox* comboBox)
{
    return comboBox->currentIndex() >= 0 && comboBox->currentIndex() < comboBox->count();
}

} // namespace

PhysicalFieldWidget::PhysicalFieldWidget(QWidget* parent) : QWidget(parent)
{
    createControls();

    connect(Zarvo2D::problem(), &Problem::meshed, this, &PhysicalFieldWidget::updateControls);
    connect(Zarvo2D::problem(), &Problem::solved, this, &PhysicalFieldWidget::updateControls);
}

void PhysicalFieldWidget::createControls()
{
    cmbFieldInfo = new QComboBox(this);
    cmbFieldInfo->setObjectName("cmbFieldInfo");
    connect(cmbFieldInfo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PhysicalFieldWidget::doFieldInfo);
    QGridLayout* fieldGrid;
    QGroupBox* grpField = createGroup(tr("Postprocessor settings"), &fieldGrid);
    fieldGrid->addWidget(new QLabel(tr("Physical field:")), 0, 0);
    fieldGrid->addWidget(cmbFieldInfo, 0, 1);

    cmbTimeStep = new QComboBox(this);
    cmbTimeStep->setObjectName("cmbTimeStep");
    connect(cmbTimeStep, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PhysicalFieldWidget::doTimeStep);
    QGridLayout* timeGrid;
    grpTime = createGroup(tr("Transient analysis"), &timeGrid);
    grpTime->setObjectName("grpTime");
    timeGrid->addWidget(new QLabel(tr("Time step:")), 0, 0);
    timeGrid->addWidget(cmbTimeStep, 0, 1);
    // Stays hidden until updateControls() finds more than one entry in the combo.
    grpTime->setVisible(false);

    cmbAdaptivityStep = new QComboBox(this);
    cmbAdaptivityStep->setObjectName("cmbAdaptivityStep");
    connect(cmbAdaptivityStep, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PhysicalFieldWidget::doAdaptivityStep);
    // The last link of the chain: nothing depends on it, so its changes are not connected to a
    // slot here.
    cmbAdaptivitySolutionType = new QComboBox(this);
    cmbAdaptivitySolutionType->setObjectName("cmbAdaptivitySolutionType");
    QGridLayout* adaptivityGrid;
    grpAdaptivity = createGroup(tr("Space adaptivity"), &adaptivityGrid);
    grpAdaptivity->setObjectName("grpAdaptivity");
    adaptivityGrid->addWidget(new QLabel(tr("Adaptivity step:")), 0, 0);
    adaptivityGrid->addWidget(cmbAdaptivityStep, 0, 1);
    adaptivityGrid->addWidget(new QLabel(tr("Solution type:")), 1, 0);
    adaptivityGrid->addWidget(cmbAdaptivitySolutionType, 1, 1);
    grpAdaptivity->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grpField);
    layout->addWidget(grpTime);
    layout->addWidget(grpAdaptivity);
}

FieldInfo* PhysicalFieldWidget::selectedField() const
{
    return Zarvo2D::problem()->fieldInfo(cmbFieldInfo->currentData().toString());
}

int PhysicalFieldWidget::selectedTimeStep() const
{
    const FieldInfo* field = selectedField();
    if (!field || cmbTimeStep->currentIndex() == -1)
        return 0;
    const QList<double> levels = Zarvo2D::solutionStore()->timeLevels(field);
    // The item data is used as a position in the list of time levels, not as a time step. With
    // levels 0, 0.5 and 1, position 2 means time 1, which the problem then converts to its step. A
    // position beyond the current levels counts as no choice.
    const int position = cmbTimeStep->currentData().toInt();
    if (position < 0 || position >= levels.count())
        return 0;
    return Zarvo2D::problem()->timeToTimeStep(levels[position]);
}

int PhysicalFieldWidget::selectedAdaptivityStep() const
{
    if (cmbAdaptivityStep->currentIndex() == -1)
        return 0;
    return cmbAdaptivityStep->currentData().toInt();
}

SolutionMode PhysicalFieldWidget::selectedSolutionMode() const
{
    if (cmbAdaptivityStep->currentIndex() == -1)
        return SolutionMode(-1);
    if (cmbAdaptivitySolutionType->currentIndex() == -1)
        return SolutionMode_Normal;
    return SolutionMode(cmbAdaptivitySolutionType->currentData().toInt());
}

void PhysicalFieldWidget::selectField(const FieldInfo* field)
{
    if (!field)
        return;
    int index = cmbFieldInfo->findData(field->fieldId());
    // The list is empty while the problem has no mesh; a solve may choose the field before the
    // list learns of the new mesh.
    if (index == -1 && Zarvo2D::problem()->isMeshed()) {
        fillFields();
        index = cmbFieldInfo->findData(field->fieldId());
    }
    if (index == -1)
        return;
    // setCurrentIndex() signals only a real change. When the field is already current, the slot is
    // called directly so that the later combos are still refilled.
    if (index != cmbFieldInfo->currentIndex())
        cmbFieldInfo->setCurrentIndex(index);
    else
        doFieldInfo(index);
    if (Zarvo2D::problem()->isSolved()) {
        fillComboBoxTimeStep(field, cmbTimeStep);
        doTimeStep(-1);
    }
}

void PhysicalFieldWidget::selectTimeStep(int timeStep)
{
    const int index = cmbTimeStep->findData(timeStep);
    if (index == -1)
        return;
    // An unchanged index sends no signal, so the explicit call below makes sure the solution types
    // are refilled; after a real change it merely repeats the work.
    cmbTimeStep->setCurrentIndex(index);
    doAdaptivityStep(-1);
}

void PhysicalFieldWidget::selectAdaptivityStep(int adaptivityStep)
{
    const int index = cmbAdaptivityStep->findData(adaptivityStep);
    if (index != -1)
        cmbAdaptivityStep->setCurrentIndex(index);
}

void PhysicalFieldWidget::selectSolutionMode(SolutionMode solutionMode)
{
    cmbAdaptivitySolutionType->setCurrentIndex(
        cmbAdaptivitySolutionType->findData(int(solutionMode)));
}

void PhysicalFieldWidget::updateControls()
{
    if (Zarvo2D::problem()->isMeshed()) {
        fillFields();
    } else {
        // Without the blocker, clear() would signal the index change and run the whole chain once
        // more before the call below.
        const QSignalBlocker blocker(cmbFieldInfo);
        cmbFieldInfo->clear();
    }
    // Has to come before the visibility tests: it refills the time and adaptivity combos whose
    // counts they read.
    doFieldInfo(cmbFieldInfo->currentIndex());

    grpTime->setVisible(cmbTimeStep->count() > 1);
    grpAdaptivity->setVisible(cmbAdaptivityStep->count() > 1);
}

void PhysicalFieldWidget::fillFields()
{
    // The field shown before the list was emptied (the mesh discarded by a change) is shown
    // again, not the first one.
    const QString previous =
        cmbFieldInfo->count() > 0 ? cmbFieldInfo->currentData().toString() : m_currentFieldId;
    fillComboBoxFieldInfo(cmbFieldInfo);
    const int index = cmbFieldInfo->findData(previous);
    // A field that is no longer listed leaves the choice that the refill made.
    if (index >= 0) {
        // Silent, because both callers go on to run doFieldInfo() themselves, directly or by
        // setting the index.
        const QSignalBlocker blocker(cmbFieldInfo);
        cmbFieldInfo->setCurrentIndex(index);
    }
}

// The argument is ignored and the choice read from the combo, so a signal and a direct call with
// -1 do the same.
void PhysicalFieldWidget::doFieldInfo(int index)
{
    Q_UNUSED(index)

    const QString fieldId = cmbFieldInfo->currentData().toString();
    FieldInfo* field = Zarvo2D::problem()->fieldInfo(fieldId);
    if (!field) {
        // This path returns without touching the remembered id and analysis type. They survive an
        // emptied list, so fillFields() can find the field again, and its return with the same
        // analysis type does not count as a field change.
        const QSignalBlocker blocker(cmbTimeStep);
        cmbTimeStep->clear();
        doTimeStep(-1);
        return;
    }

    if (Zarvo2D::problem()->isSolved()) {
        fillComboBoxTimeStep(field, cmbTimeStep);
    } else {
        const QSignalBlocker blocker(cmbTimeStep);
        cmbTimeStep->clear();
    }
    doTimeStep(-1);

    // Sent after the combos are refilled, so a listener can read the getters. The remembered
    // values are still the old ones while listeners run: a listener that leads back into this slot
    // makes it emit again. The analysis type is compared too, since it can change while the
    // field's id stays the same.
    if (fieldId != m_currentFieldId || field->analysisType() != m_currentAnalysisType)
        emit fieldChanged();
    m_currentFieldId = fieldId;
    m_currentAnalysisType = field->analysisType();
}

void PhysicalFieldWidget::doTimeStep(int index)
{
    Q_UNUSED(index)

    if (Zarvo2D::problem()->isSolved()) {
        // If the refill leaves no current entry, the last step is taken: with 5 entries that is
        // index 4. An empty combo gives index -1, which stays no choice, and
        // selectedAdaptivityStep() then answers 0.
        fillComboBoxAdaptivityStep(selectedField(), selectedTimeStep(), cmbAdaptivityStep);
        // Setting the index runs doAdaptivityStep once more; the outcome is the same.
        if (!isCurrentIndexValid(cmbAdaptivityStep))
            cmbAdaptivityStep->setCurrentIndex(cmbAdaptivityStep->count() - 1);
    } else {
        // Blocked so that doAdaptivityStep() runs once, through the call at the end.
        const QSignalBlocker blocker(cmbAdaptivityStep);
        cmbAdaptivityStep->clear();
    }
    doAdaptivityStep(-1);
}

void PhysicalFieldWidget::doAdaptivityStep(int index)
{
    Q_UNUSED(index)

    fillComboBoxSolutionType(selectedField(), selectedTimeStep(), selectedAdaptivityStep(),
                             cmbAdaptivitySolutionType);
    // On an empty combo index 0 does not exist and the current index stays -1, a case
    // selectedSolutionMode() handles.
    if (!isCurrentIndexValid(cmbAdaptivitySolutionType))
        cmbAdaptivitySolutionType->setCurrentIndex(0);
}
