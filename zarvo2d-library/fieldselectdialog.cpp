/*
 * Lists the available modules whose ids the caller has not excluded and remembers the id of the
 * chosen one. Each entry carries its id as user data, which the selection slots copy into
 * m_selectedFieldId for the caller to read after the dialog is accepted. OK stays disabled until
 * an entry has been selected.
 */
#include "fieldselectdialog.h"

#include "util/global.h"
#include "util/gui_utils.h"
#include "vosmek2d/module.h"
#include "vosmek2d/problem.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

QString FieldSelectDialog::localeName(const QString& fieldId, const QString& name)
{
    if (fieldId.isEmpty())
        return name;
    const QString context = fieldId.left(1).toUpper() + fieldId.mid(1) + "Interface";
    // translate() returns the name unchanged when no translation is found. The temporary byte
    // arrays live until the call ends, so their pointers stay valid for it.
    return QCoreApplication::translate(context.toUtf8().constData(), name.toUtf8().constData());
}

FieldSelectDialog::FieldSelectDialog(const QList<QString>& fieldIds, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Select field"));
    setModal(true);

    lstFields = new QListWidget(this);
    lstFields->setObjectName("lstFields");
    lstFields->setIconSize(QSize(32, 32));
    lstFields->setMinimumHeight(324);

    const QMap<QString, QString> modules = Module::availableModules(Zarvo2D::problem()->dataDir());
    for (auto it = modules.cbegin(); it != modules.cend(); ++it) {
        if (fieldIds.contains(it.key()))
            continue;
        auto* item =
            new QListWidgetItem(icon("fields/" + it.key()), localeName(it.key(), it.value()));
        // The visible text is translated, so the id has to travel separately.
        item->setData(Qt::UserRole, it.key());
        lstFields->addItem(item);
    }

    connect(lstFields, &QListWidget::itemDoubleClicked, this,
            &FieldSelectDialog::doItemDoubleClicked);
    connect(lstFields, &QListWidget::itemActivated, this, &FieldSelectDialog::doItemSelected);
    connect(lstFields, &QListWidget::itemPressed, this, &FieldSelectDialog::doItemSelected);

    auto* layoutList = new QGridLayout();
    layoutList->addWidget(lstFields);
    auto* widgetList = new QWidget();
    widgetList->setLayout(layoutList);

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &FieldSelectDialog::doAccept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &FieldSelectDialog::doReject);

    auto* layout = new QVBoxLayout();
    layout->addWidget(widgetList, 1);
    layout->addStretch();
    layout->addWidget(buttonBox);
    setLayout(layout);

    // With no module left to add, the list is empty and OK stays disabled. Otherwise the first row
    // is selected by a direct call, because setCurrentRow() emits none of the signals connected
    // above. The button box must exist by then, as doItemSelected() enables its OK button.
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    if (lstFields->count() > 0) {
        lstFields->setCurrentRow(0);
        doItemSelected(lstFields->currentItem());
    }
}

void FieldSelectDialog::doAccept()
{
    accept();
}

void FieldSelectDialog::doReject()
{
    reject();
}

void FieldSelectDialog::doItemSelected(QListWidgetItem* item)
{
    m_selectedFieldId = item->data(Qt::UserRole).toString();
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(true);
}

void FieldSelectDialog::doItemDoubleClicked(QListWidgetItem* item)
{
    Q_UNUSED(item)
    if (!lstFields->currentItem())
        return;
    // The id is stored again before accepting, so the result does not depend on an earlier press
    // signal.
    m_selectedFieldId = lstFields->currentItem()->data(Qt::UserRole).toString();
    accept();
}
