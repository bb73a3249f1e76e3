/*
 * Edits a marker's name together with the quantities shown by a field widget that a derived dialog
 * supplies. The constructor builds the frame and fills in the name; the derived constructor must
 * then call setFieldWidget(), since doAccept() reaches the widget through save(). The dialog
 * closes only when the name is free and the widget's own save succeeds.
 */
#include "gui/scenemarkerdialog.h"

#include "gui/modaldialog.h"
#include "gui/numberinputsgate.h"
#include "gui/scenefieldwidget.h"
#include "util/gui_utils.h"
#include "vosmek2d/marker.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

SceneMarkerDialog::SceneMarkerDialog(Marker* marker, const QString& iconName, const QString& title,
                                     QWidget* parent)
    : QDialog(parent), m_marker(marker)
{
    setWindowIcon(icon(iconName));
    setWindowTitle(title);

    layout = new QGridLayout();
    txtName = new QLineEdit(this);
    txtName->setObjectName("txtName");

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &SceneMarkerDialog::doAccept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &SceneMarkerDialog::doReject);

    layout->addWidget(new QLabel(tr("Name:")), 0, 0, 1, 2);
    layout->addWidget(txtName, 0, 2);
    lblMaterialNote = new QLabel(this);
    lblMaterialNote->setObjectName("lblMaterialNote");
    lblMaterialNote->setWordWrap(true);
    lblMaterialNote->hide();
    // The rows leave gaps: the name is in 0, the field widget in 10, this note in 11, the stretch
    // in 99 and the buttons in 100. That lets setFieldWidget() fill row 10 later, and spare height
    // collects above the buttons.
    layout->addWidget(lblMaterialNote, 11, 0, 1, 3);
    layout->addWidget(buttonBox, 100, 0, 1, 3);
    layout->setRowStretch(99, 1);
    txtName->setFocus();
    setLayout(layout);

    txtName->setText(marker->name());
}

void SceneMarkerDialog::setFieldWidget(SceneFieldWidget* widget)
{
    m_fieldWidget = widget;
    m_fieldWidget->createContent();
    layout->addWidget(m_fieldWidget, 10, 0, 1, 3);
    // A material of the library names the marker and says what it could not fill.
    connect(m_fieldWidget, &SceneFieldWidget::materialUsed, this,
            [this](const QString& name, const QStringList& missing) {
                // A material without a name leaves the name already typed.
                if (!name.isEmpty())
                    txtName->setText(name);
                // With nothing missing the text is cleared and the label hidden, so the note of an
                // earlier material does not linger.
                lblMaterialNote->setText(
                    missing.isEmpty()
                        ? QString()
                        : tr("%1 has no value of: %2. These keep the values shown.")
                              .arg(name.isEmpty() ? tr("The material") : name, missing.join(", ")));
                lblMaterialNote->setVisible(!missing.isEmpty());
            });
    m_fieldWidget->load();
    // An empty or refused value keeps OK disabled, each input saying why.
    auto* gate = new NumberInputsGate(this, buttonBox->button(QDialogButtonBox::Ok));
    gate->watch();
}

void SceneMarkerDialog::evaluated(bool isError)
{
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!isError);
}

void SceneMarkerDialog::doAccept()
{
    if (save())
        accept();
}

void SceneMarkerDialog::doReject()
{
    reject();
}

bool SceneMarkerDialog::save()
{
    // The check comes before any write, so a taken name leaves the marker as it was.
    if (nameTaken(txtName->text())) {
        showMessageBox(QMessageBox::Warning, this, duplicateTitle(), duplicateText());
        return false;
    }
    m_marker->setName(txtName->text());
    return m_fieldWidget->save();
}
