/*
 * Wraps one FieldWidget in a modal dialog and decides what its buttons do to the field. OK asks
 * the widget for a refusal first and saves when there is none; the delete button asks for
 * confirmation and takes the field out of the problem. Both routes end in accept(), so a caller
 * tells them apart by asking the problem whether it still has the field.
 */
#include "fielddialog.h"

#include "fieldwidget.h"
#include "gui/modaldialog.h"
#include "gui/numberinputsgate.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace
{

const char* const geometryKey = "FieldDialog/Geometry";

// The function-local static is built on first use, so a runner can be set at any moment. An empty
// function tests as false and selects the message box.
FieldDialog::QuestionRunner& questionRunner()
{
    static FieldDialog::QuestionRunner runner;
    return runner;
}

// 0 for "&Yes" (the default), 1 for "&No".
int askQuestion(QWidget* parent, const QString& title, const QString& text)
{
    if (questionRunner())
        return questionRunner()(parent, title, text);
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QObject::tr("&Yes"), QMessageBox::YesRole);
    box.addButton(QObject::tr("&No"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.exec();
    // Anything but the Yes button, such as closing the box, counts as 1 and so keeps the field.
    return box.clickedButton() == yes ? 0 : 1;
}

} // namespace

void FieldDialog::setQuestionRunner(const QuestionRunner& runner)
{
    questionRunner() = runner;
}

FieldDialog::FieldDialog(FieldInfo* fieldInfo, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(fieldInfo->name());

    fieldWidget = new FieldWidget(fieldInfo, this);

    auto* btnDeleteField = new QPushButton(tr("Delete field"));
    btnDeleteField->setObjectName("btnDeleteField");
    // Push buttons in a dialog are auto-default, so without these two calls Enter could start a
    // deletion.
    btnDeleteField->setDefault(false);
    btnDeleteField->setAutoDefault(false);
    // A field that is being added is not in the problem yet.
    btnDeleteField->setEnabled(Zarvo2D::problem()->hasField(fieldInfo->fieldId()));
    connect(btnDeleteField, &QPushButton::clicked, this, &FieldDialog::deleteField);

    auto* buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttonBox->addButton(btnDeleteField, QDialogButtonBox::ActionRole);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &FieldDialog::doAccept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &FieldDialog::close);

    auto* layout = new QVBoxLayout();
    layout->addWidget(fieldWidget);
    layout->addStretch();
    layout->addWidget(buttonBox);
    setLayout(layout);
    // An emptied or refused number keeps OK disabled, the field saying why.
    auto* gate = new NumberInputsGate(this, buttonBox->button(QDialogButtonBox::Ok));
    gate->watch();

    restoreWindowSize(this, geometryKey, QSize());
}

FieldDialog::~FieldDialog()
{
    QSettings().setValue(geometryKey, saveGeometry());
}

void FieldDialog::doAccept()
{
    // A number the field cannot take keeps the dialog open, with the setting's range.
    const QString refusal = fieldWidget->refusal();
    if (!refusal.isEmpty()) {
        showMessageBox(QMessageBox::Warning, this, tr("Field"), refusal);
        return;
    }
    // save() repeats the refusal check, which has just passed, so its result needs no test here.
    fieldWidget->save();
    accept();
}

void FieldDialog::deleteField()
{
    FieldInfo* field = fieldWidget->fieldInfo();
    if (askQuestion(this, tr("Delete"),
                    tr("Physical field '%1' will be pernamently deleted. Are you sure?")
                        .arg(field->name())) != 0)
        return;
    // The object is not deleted here, since the widget still points to it;
    // FieldsToobar::fieldDialog() deletes it once the dialog is gone.
    Zarvo2D::problem()->removeField(field);
    accept();
}
