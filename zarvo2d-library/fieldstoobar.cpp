/*
 * Shows the problem's fields as rows of buttons and runs the dialogs that edit, delete or add one.
 * The rows are created once and refresh() fills or hides them, walking the fields in the same map
 * order that fieldAt() uses to turn a clicked row back into a field. After an accepted dialog the
 * solution is cleared, the rows are refreshed and changed() is emitted. Ownership of a field moves
 * here when it is deleted, and to the problem when it is added.
 */
#include "fieldstoobar.h"

#include "codrel/pythonengine_zarvo.h"
#include "fielddialog.h"
#include "fieldselectdialog.h"
#include "gui/fieldcombos.h"
#include "gui/modaldialog.h"
#include "scene.h"
#include "util/enums.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "vosmek2d/field.h"
#include "vosmek2d/module.h"
#include "vosmek2d/problem.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace
{

bool scriptRunning()
{
    // Without an engine nothing can be running, so a null pointer counts as no script.
    const PythonEngineZarvo* engine = currentPythonEngineZarvo();
    return engine && engine->isScriptRunning();
}

// The index-th field in the order of the problem's map (ascending id); null past the end.
FieldInfo* fieldAt(int index)
{
    const QList<FieldInfo*> fields = Zarvo2D::problem()->fieldInfos().values();
    return index >= 0 && index < fields.count() ? fields[index] : nullptr;
}

} // namespace

FieldsToobar::FieldsToobar(QWidget* parent) : QWidget(parent)
{
    createControls();

    connect(Zarvo2D::problem(), &Problem::fieldsChanged, this, &FieldsToobar::refresh);
    if (Zarvo2D::scene())
        connect(Zarvo2D::scene(), &Scene::invalidated, this, &FieldsToobar::refresh);
    // refresh() returns early during a script, so this signal brings the rows up to date once the
    // script has ended.
    if (PythonEngineZarvo* engine = currentPythonEngineZarvo())
        connect(engine, &PythonEngine::executedScript, this, &FieldsToobar::refresh);

    refresh();
}

void FieldsToobar::createControls()
{
    fieldsGroup = new QButtonGroup(this);
    connect(fieldsGroup, &QButtonGroup::idClicked, this, &FieldsToobar::fieldDialog);

    auto* layoutFields = new QGridLayout();
    const int rows = Module::availableModules(Zarvo2D::problem()->dataDir()).count();
    for (int i = 0; i < rows; i++) {
        auto* label = new QLabel(this);
        label->setVisible(false);
        label->setStyleSheet("QLabel { font-size: 8.5pt; }");

        auto* button = new QToolButton(this);
        button->setObjectName(QString("btnField%1").arg(i));
        button->setVisible(false);
        button->setMinimumWidth(columnMinimumWidth());
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setStyleSheet("QToolButton { font-size: 8pt; }");
        button->setIconSize(QSize(36, 36));
        // The button's id is its row number, which idClicked hands to fieldDialog() as the index
        // of the field.
        fieldsGroup->addButton(button, i);

        layoutFields->addWidget(button, i, 0);
        layoutFields->addWidget(label, i, 1);
        m_buttons.append(button);
        m_labels.append(label);
    }

    auto* btnAddField = new QPushButton(tr("Add field"));
    btnAddField->setObjectName("btnAddField");
    connect(btnAddField, &QPushButton::clicked, this, &FieldsToobar::addField);
    auto* layoutAdd = new QHBoxLayout();
    layoutAdd->addStretch();
    layoutAdd->addWidget(btnAddField);

    auto* layout = new QVBoxLayout();
    layout->setContentsMargins(0, 1, 0, 1);
    layout->addLayout(layoutFields);
    layout->addLayout(layoutAdd);
    layout->addStretch();
    setLayout(layout);
}

void FieldsToobar::refresh()
{
    if (scriptRunning())
        return;

    // Repainting is held back while the rows change, which avoids flicker. The loop leaves by
    // break and not by return, so updates are switched on again below.
    setUpdatesEnabled(false);
    int row = 0;
    for (const FieldInfo* field : Zarvo2D::problem()->fieldInfos()) {
        if (row >= m_buttons.count())
            break;
        // Each arg() call fills the lowest placeholder number left, not the next one in the text:
        // analysis goes to %1, adaptivity to %2 and linearity to %3, although %3 stands before %2
        // in the table.
        const QString summary =
            tr("<table>"
               "<tr><td><b>Analysis:</b></td><td>%1</td></tr>"
               "<tr><td><b>Solver:</b></td><td>%3</td></tr>"
               "<tr><td><b>Adaptivity:</b></td><td>%2</td></tr>"
               "<tr><td><b>Number of ref. / order:</b></td><td>%4 / %5</td></tr>"
               "</table>")
                .arg(analysisTypeString(field->analysisType()))
                .arg(adaptivityTypeString(field->adaptivityType()))
                .arg(linearityTypeString(field->linearityType()))
                .arg(field->value(FieldInfo::SpaceNumberOfRefinements).toInt())
                .arg(field->value(FieldInfo::SpacePolynomialOrder).toInt());
        m_labels[row]->setText(summary);
        m_labels[row]->setVisible(true);
        m_buttons[row]->setText(field->name());
        m_buttons[row]->setIcon(icon("fields/" + field->fieldId()));
        m_buttons[row]->setVisible(true);
        row++;
    }
    // The row counter carries on from the first loop: with five rows and two fields, rows 2 to 4
    // are hidden.
    for (; row < m_buttons.count(); row++) {
        m_labels[row]->setVisible(false);
        m_buttons[row]->setVisible(false);
    }
    setUpdatesEnabled(true);
}

void FieldsToobar::fieldDialog(int index)
{
    FieldInfo* field = fieldAt(index);
    if (!field)
        return;

    // The inner block destroys the dialog, whose widget points to the field, before the field may
    // be deleted below.
    int result = QDialog::Rejected;
    {
        FieldDialog dialog(field, this);
        result = runModalDialog(&dialog);
    }
    if (result != QDialog::Accepted)
        return;

    // A deleted field has left the problem, which no longer owns it.
    if (!Zarvo2D::problem()->hasField(field->fieldId()))
        delete field;

    // Acceptance alone clears the solution, even if no setting was changed.
    Zarvo2D::problem()->clearSolution();
    refresh();
    emit changed();
}

void FieldsToobar::addField()
{
    QString fieldId;
    {
        // The ids of the present fields are passed as the ones to leave out.
        FieldSelectDialog dialog(Zarvo2D::problem()->fieldInfos().keys(), this);
        if (runModalDialog(&dialog) != QDialog::Accepted)
            return;
        fieldId = dialog.selectedFieldId();
    }

    // The new field belongs to this function until the problem takes it, so a cancelled dialog
    // deletes it on return.
    std::unique_ptr<FieldInfo> field;
    try {
        field = std::make_unique<FieldInfo>(fieldId, Zarvo2D::problem()->dataDir());
    } catch (const ZarvoPluginException&) {
        // The field's constructor has logged "Cannot load plugin".
        return;
    }

    int result = QDialog::Rejected;
    {
        FieldDialog dialog(field.get(), this);
        result = runModalDialog(&dialog);
    }
    if (result != QDialog::Accepted)
        return;

    Zarvo2D::problem()->clearSolution();
    // release() gives up ownership in the same step that hands the field to the problem; keeping
    // it would delete the field twice.
    Zarvo2D::problem()->addField(field.release());
    refresh();
    emit changed();
}
