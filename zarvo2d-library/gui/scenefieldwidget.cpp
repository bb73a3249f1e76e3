#include "gui/scenefieldwidget.h"

#include "gui/valuelineedit.h"
#include "value.h"
#include "vosmek2d/absolute_temperature.h"

#include <QBitmap>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>

namespace
{

// The check box of a boolean quantity stands in the value input itself.
bool isCheckBox(const ValueLineEdit* edit)
{
    return edit->findChild<QLineEdit*>("txtValue") == nullptr;
}

} // namespace

SceneFieldWidget::SceneFieldWidget(const Module::DialogUI& ui, QWidget* parent)
    : QWidget(parent), ui(ui)
{
}

void SceneFieldWidget::createContent()
{
    layout = new QVBoxLayout();
    setLayout(layout);
    addCustomWidget(layout);

    equationImage = new QLabel();
    equationImage->setObjectName("equationImage");
    auto* equationLayout = new QVBoxLayout();
    equationLayout->addWidget(equationImage);
    equationLayout->addStretch();
    auto* equationBox = new QGroupBox(tr("Equation"));
    equationBox->setLayout(equationLayout);
    layout->addWidget(equationBox);

    const QMap<QString, QList<Module::DialogEntry>> groups = ui.groups();
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        auto* grid = new QGridLayout();
        for (const Module::DialogEntry& entry : group.value()) {
            ValueLineEdit* edit = addValueEditWidget(entry);
            if (!edit)
                continue;
            m_ids.append(entry.id);
            edit->setObjectName(entry.id);

            const bool checkBox = isCheckBox(edit);
            QLabel* label = nullptr;
            if (checkBox) {
                label = new QLabel(entry.name, this);
                label->hide();
            } else {
                // The unit as the module writes it for display, else its plain unit; a quantity
                // without either is a pure number: "(-)", as elsewhere in the dialogs.
                QString unit = entry.unitHtml.trimmed();
                if (unit.isEmpty())
                    unit = entry.unit.trimmed();
                if (unit.isEmpty())
                    unit = "-";
                label = new QLabel(QString("%1 (%2):").arg(entry.shortnameHtml, unit));
                // A permittivity or a permeability without a unit is the relative one.
                edit->setRatio(unit == "-" && (entry.name.contains("ermittivity") ||
                                               entry.name.contains("ermeability")));
                // An absolute temperature is never below 0 K (a difference of two may be).
                if (isAbsoluteTemperature(entry))
                    edit->setMinimum(0.0);
                label->setToolTip(entry.name);
                label->setMinimumWidth(100);
            }
            labels.append(label);

            m_values.append(edit);
            edit->setValue(Value(QString::number(entry.defaultValue, 'g', 6)));
            conditions.append(entry.condition);

            m_names.append(entry.name);
            // A material chosen whole in one input fills every input of the dialog it has; the
            // dialog learns its name and which of the quantities it lacks.
            connect(edit, &ValueLineEdit::materialUsed, this,
                    [this](const QList<MaterialProperty>& material, const QString& name) {
                        QStringList missing;
                        for (int i = 0; i < m_values.count(); ++i)
                            if (!m_values[i]->useMaterial(material) && m_values[i]->takesMaterial())
                                missing.append(m_names.at(i));
                        emit materialUsed(name, missing);
                    });

            const int row = grid->rowCount();
            if (checkBox) {
                edit->setTitle(entry.name);
                grid->addWidget(edit, row, 0, 1, 2);
                connect(edit, &ValueLineEdit::enableFields, this,
                        [this](const QString& id, bool checked) {
                            for (ValueLineEdit* other : m_values)
                                other->doEnableFields(id, checked);
                        });
            } else {
                grid->addWidget(label, row, 0);
                grid->addWidget(edit, row, 1);
            }
        }
        auto* box = new QGroupBox(group.key().isEmpty() ? tr("Parameters") : group.key());
        box->setLayout(grid);
        layout->addWidget(box);
    }

    for (ValueLineEdit* edit : m_values)
        if (isCheckBox(edit))
            edit->doCheckBoxStateChanged();

    refresh();
}

void SceneFieldWidget::setEquationImage(const QString& fileName)
{
    const QPixmap picture(fileName);
    equationImage->setPixmap(picture);
    if (!picture.isNull())
        equationImage->setMask(picture.mask());
}

QMap<QString, double> SceneFieldWidget::editedNumbers() const
{
    QMap<QString, double> numbers;
    for (int i = 0; i < m_values.count(); ++i) {
        if (!m_values.at(i)->isEnabled())
            continue;
        const Value value = m_values.at(i)->value();
        if (value.isEvaluated())
            numbers.insert(m_ids.at(i), value.number());
    }
    return numbers;
}
