#include "gui/scenefieldwidgetmaterial.h"

#include "gui/modaldialog.h"
#include "gui/valuelineedit.h"
#include "scenemarker.h"
#include "util/enums.h"
#include "util/util.h"
#include "vosmek2d/field.h"
#include "vosmek2d/module.h"

SceneFieldWidgetMaterial::SceneFieldWidgetMaterial(const Module::DialogUI& ui,
                                                   SceneMaterial* material, QWidget* parent)
    : SceneFieldWidget(ui, parent), material(material)
{
}

void SceneFieldWidgetMaterial::addCustomWidget(QVBoxLayout*) {}

ValueLineEdit* SceneFieldWidgetMaterial::addValueEditWidget(const Module::DialogEntry& entry)
{
    const FieldInfo* field = material->fieldInfo();
    for (const Module::MaterialTypeVariable& quantity : field->materialTypeVariables()) {
        if (quantity.id() != entry.id)
            continue;
        const bool timeDependent =
            quantity.isTimeDep() && field->analysisType() == AnalysisType_Transient;
        const bool nonlinear = !quantity.expressionNonlinear().isEmpty() &&
                               field->linearityType() != LinearityType_Linear;
        auto* edit =
            new ValueLineEdit(this, timeDependent, nonlinear, quantity.isBool(), quantity.id(),
                              quantity.onlyIf(), quantity.onlyIfNot(), quantity.isSource());
        // A material of the library fills the quantity it has: its short name in its unit. The
        // motion of the body (its velocities) is no property of a substance, which no library
        // material holds and whose lack no note lists.
        const bool motion = quantity.id().contains("_velocity");
        if (!quantity.isSource() && !quantity.isBool() && !motion)
            edit->setMaterialQuantity(entry.shortnameHtml, {entry.unit, entry.unitHtml});
        if (!quantity.expressionNonlinear().isEmpty()) {
            edit->setTitle(entry.name);
            edit->setLabelX(entry.shortnameDependence);
            edit->setLabelY(entry.shortname);
        }
        return edit;
    }
    return nullptr;
}

void SceneFieldWidgetMaterial::refresh()
{
    const FieldInfo* field = material->fieldInfo();
    setEquationImage(
        QString("%1/resources/images/equations/%2_equation_%3.png")
            .arg(datadir(), field->fieldId(), analysisTypeToStringKey(field->analysisType())));
}

void SceneFieldWidgetMaterial::load()
{
    for (int i = 0; i < m_values.count(); ++i)
        m_values.at(i)->setValue(*material->valueNakedPtr(m_ids.at(i)));
    // A range that names other quantities takes the material's numbers of them.
    for (int i = 0; i < m_values.count(); ++i)
        m_values.at(i)->setCondition(Module::materialCondition(material->fieldInfo(), m_ids.at(i),
                                                               Module::markerNumbers(material)));
}

bool SceneFieldWidgetMaterial::save()
{
    // Every value is checked before the material changes: a value the field cannot use as typed
    // (in the coordinates where it is evaluated once, say) is refused with the reason. A range
    // that names other quantities takes their numbers as typed.
    const QMap<QString, double> numbers = editedNumbers();
    for (int i = 0; i < m_values.count(); ++i) {
        ValueLineEdit* edit = m_values.at(i);
        if (!edit->isEnabled())
            continue;
        if (!edit->evaluate(/* quiet = */ true))
            return false;
        const QString refusal = Module::materialValueRefusal(
            material->fieldInfo(), material->name(), m_ids.at(i), edit->value(), numbers);
        if (!refusal.isEmpty()) {
            showMessageBox(QMessageBox::Warning, this, tr("Material"), refusal);
            return false;
        }
    }
    for (int i = 0; i < m_values.count(); ++i)
        if (m_values.at(i)->isEnabled())
            material->setValue(m_ids.at(i), m_values.at(i)->value());
    return true;
}
