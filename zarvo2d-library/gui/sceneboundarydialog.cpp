#include "gui/sceneboundarydialog.h"

#include "gui/modaldialog.h"
#include "gui/scenefieldwidgetboundary.h"
#include "scene.h"
#include "scenemarker.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "vosmek2d/field.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

SceneBoundaryDialog::SceneBoundaryDialog(SceneBoundary* boundary, QWidget* parent)
    : QDialog(parent), m_boundary(boundary)
{
    setWindowIcon(icon("scene-edgemarker"));
    setWindowTitle(tr("Boundary condition - %1").arg(boundary->fieldInfo()->name()));

    layout = new QGridLayout();
    txtName = new QLineEdit(this);
    txtName->setObjectName("txtName");

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &SceneBoundaryDialog::doAccept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &SceneBoundaryDialog::doReject);

    layout->addWidget(new QLabel(tr("Name:")), 0, 0);
    layout->addWidget(txtName, 0, 2);

    m_fieldWidget =
        new SceneFieldWidgetBoundary(boundary->fieldInfo()->boundaryUI(), boundary, this);
    m_fieldWidget->createContent();
    layout->addWidget(m_fieldWidget, 10, 0, 1, 3);

    layout->addWidget(buttonBox, 100, 0, 1, 3);
    layout->setRowStretch(99, 1);
    txtName->setFocus();
    setLayout(layout);

    txtName->setText(boundary->name());
    m_fieldWidget->load();
}

void SceneBoundaryDialog::evaluated(bool isError)
{
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!isError);
}

void SceneBoundaryDialog::doAccept()
{
    if (save())
        accept();
}

void SceneBoundaryDialog::doReject()
{
    reject();
}

bool SceneBoundaryDialog::save()
{
    const MarkerContainer<SceneBoundary> same =
        Zarvo2D::scene()->boundaries->filter(m_boundary->fieldInfo());
    for (SceneBoundary* other : same.items()) {
        if (other != m_boundary && other->name() == txtName->text()) {
            showMessageBox(QMessageBox::Warning, this, tr("Boundary marker"),
                           tr("Boundary condition with the same name already exists."));
            return false;
        }
    }
    m_boundary->setName(txtName->text());
    return m_fieldWidget->save();
}
