/*
 * Builds the common body of the marker selection dialogs: a titled group with a combo box per
 * field of the problem, and OK and Cancel beneath it. The combo boxes start empty and are handed
 * back through the map, on which load() and save() then work.
 */
#include "gui/scenemarkerselection.h"

#include "util/global.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace SceneMarkerSelection
{

QDialogButtonBox* layOut(QDialog* dialog, const QString& title,
                         QMap<FieldInfo*, QComboBox*>& combos)
{
    auto* form = new QFormLayout();
    for (FieldInfo* field : Zarvo2D::problem()->fieldInfos()) {
        auto* combo = new QComboBox(dialog);
        form->addRow(field->name(), combo);
        combos.insert(field, combo);
    }
    auto* box = new QGroupBox(title);
    box->setLayout(form);

    auto* buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    auto* layout = new QVBoxLayout();
    layout->addWidget(box);
    layout->addStretch();
    layout->addWidget(buttonBox);
    dialog->setLayout(layout);
    return buttonBox;
}

} // namespace SceneMarkerSelection
