/*
 * Edits a boundary condition's type and the values that belong to it. The base class's
 * createContent() calls addCustomWidget() for the type combo box, then addValueEditWidget() per
 * dialog row, and last refresh(). The index of an input in m_values is also the index of its id in
 * m_ids, which is how values travel between inputs and boundary. load() must follow
 * createContent(), and save() checks all enabled inputs before it writes.
 */
#include "gui/scenefieldwidgetboundary.h"

#include "gui/modaldialog.h"
#include "gui/valuelineedit.h"
#include "scenemarker.h"
#include "util/enums.h"
#include "util/util.h"
#include "vosmek2d/field.h"
#include "vosmek2d/module.h"

#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

SceneFieldWidgetBoundary::SceneFieldWidgetBoundary(const Module::DialogUI& ui,
                                                   SceneBoundary* boundary, QWidget* parent)
    : SceneFieldWidget(ui, parent), boundary(boundary)
{
}

void SceneFieldWidgetBoundary::addCustomWidget(QVBoxLayout* layout)
{
    comboType = new QComboBox(this);
    comboType->setObjectName("comboType");
    // The type's id goes in as item data because doTypeChanged(), load() and save() identify the
    // type by id, not by the displayed name.
    for (const Module::BoundaryType& type : boundary->fieldInfo()->boundaryTypes())
        comboType->addItem(type.name(), type.id());
    // Connected after the items are added: the first addItem() makes index 0 current, and
    // doTypeChanged() would then use equationImage, which createContent() creates only after this
    // method. The closing refresh() does the first update instead.
    connect(comboType, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &SceneFieldWidgetBoundary::doTypeChanged);

    auto* form = new QFormLayout();
    form->addRow(tr("Type:"), comboType);
    layout->addLayout(form);
}

ValueLineEdit* SceneFieldWidgetBoundary::addValueEditWidget(const Module::DialogEntry& entry)
{
    const FieldInfo* field = boundary->fieldInfo();
    // The first variable with the entry's id decides the input. Types that share a variable id
    // therefore share one input and its time dependence.
    for (const Module::BoundaryType& type : field->boundaryTypes()) {
        for (const Module::BoundaryTypeVariable& variable : type.variables()) {
            if (variable.id() != entry.id)
                continue;
            const bool timeDependent =
                variable.isTimeDep() && field->analysisType() == AnalysisType_Transient;
            return new ValueLineEdit(this, timeDependent, /* hasNonlin = */ false,
                                     /* isBool = */ false, QString(), QString(), QString(),
                                     /* isSource = */ true);
        }
    }
    // Null tells createContent() to skip the row, so m_ids and m_values stay parallel.
    return nullptr;
}

void SceneFieldWidgetBoundary::doTypeChanged(int index)
{
    // Everything is switched off first, so inputs of the previous type do not stay enabled.
    for (ValueLineEdit* edit : m_values)
        edit->setEnabled(false);

    const FieldInfo* field = boundary->fieldInfo();
    const Module::BoundaryType type = field->boundaryType(comboType->itemData(index).toString());
    for (const Module::BoundaryTypeVariable& variable : type.variables()) {
        // A variable without a row in the dialog gives -1 and is passed over.
        const int i = m_ids.indexOf(variable.id());
        if (i >= 0)
            m_values.at(i)->setEnabled(true);
    }

    setEquationImage(QString("%1/resources/images/equations/%2_equation_%3_%4.png")
                         .arg(datadir(), field->fieldId(),
                              analysisTypeToStringKey(field->analysisType()),
                              comboType->currentData().toString()));
}

void SceneFieldWidgetBoundary::refresh()
{
    // Called directly because the combo box signals only a change of index, and none happens when
    // the content has just been built.
    doTypeChanged(comboType->currentIndex());
}

void SceneFieldWidgetBoundary::load()
{
    const int index = comboType->findData(boundary->type());
    // A type the field does not know (a damaged or foreign file) cannot be shown: the field
    // names it in its exception.
    if (index < 0)
        boundary->fieldInfo()->boundaryType(boundary->type());
    // If the index is already current, no signal comes, but refresh() in createContent() has set
    // up the inputs for it.
    comboType->setCurrentIndex(index);
    // Disabled inputs are filled too, so switching the type shows the boundary's values for it.
    // The boundary must hold a value for each id, as the pointer is dereferenced.
    for (int i = 0; i < m_values.count(); ++i)
        m_values.at(i)->setValue(*boundary->valueNakedPtr(m_ids.at(i)));
    // A range that names other quantities takes the boundary's numbers of them.
    for (int i = 0; i < m_values.count(); ++i)
        m_values.at(i)->setCondition(Module::boundaryCondition(boundary->fieldInfo(), m_ids.at(i),
                                                               Module::markerNumbers(boundary)));
}

bool SceneFieldWidgetBoundary::save()
{
    const QString type = comboType->currentData().toString();
    // Every value is checked before the boundary changes: a value the field cannot use as typed
    // (in the coordinates where it is evaluated once, say) is refused with the reason. A range
    // that names other quantities takes their numbers as typed.
    const QMap<QString, double> numbers = editedNumbers();
    for (int i = 0; i < m_values.count(); ++i) {
        ValueLineEdit* edit = m_values.at(i);
        // Inputs of other types are neither checked here nor written below, so a bad text in one
        // of them does not block saving.
        if (!edit->isEnabled())
            continue;
        if (!edit->evaluate(/* quiet = */ true))
            return false;
        const QString refusal = Module::boundaryValueRefusal(
            boundary->fieldInfo(), boundary->name(), type, m_ids.at(i), edit->value(), numbers);
        if (!refusal.isEmpty()) {
            showMessageBox(QMessageBox::Warning, this, tr("Boundary condition"), refusal);
            return false;
        }
    }
    boundary->setType(type);
    for (int i = 0; i < m_values.count(); ++i)
        if (m_values.at(i)->isEnabled())
            boundary->setValue(m_ids.at(i), m_values.at(i)->value());
    return true;
}
