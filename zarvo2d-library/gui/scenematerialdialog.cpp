#include "gui/scenematerialdialog.h"

#include "gui/modaldialog.h"
#include "gui/scenefieldwidgetmaterial.h"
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

SceneMaterialDialog::SceneMaterialDialog(SceneMaterial* material, QWidget* parent)
    : QDialog(parent), m_material(material)
{
    setWindowIcon(icon("scene-labelmarker"));
    setWindowTitle(tr("Material - %1").arg(material->fieldInfo()->name()));

    layout = new QGridLayout();
    txtName = new QLineEdit(this);
    txtName->setObjectName("txtName");

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &SceneMaterialDialog::doAccept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &SceneMaterialDialog::doReject);

    layout->addWidget(new QLabel(tr("Name:")), 0, 0, 1, 2);
    layout->addWidget(txtName, 0, 2);

    m_fieldWidget =
        new SceneFieldWidgetMaterial(material->fieldInfo()->materialUI(), material, this);
    m_fieldWidget->createContent();
    layout->addWidget(m_fieldWidget, 10, 0, 1, 3);

    layout->addWidget(buttonBox, 100, 0, 1, 3);
    layout->setRowStretch(99, 1);
    txtName->setFocus();
    setLayout(layout);

    txtName->setText(material->name());
    m_fieldWidget->load();
}

void SceneMaterialDialog::evaluated(bool isError)
{
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!isError);
}

void SceneMaterialDialog::doAccept()
{
    if (save())
        accept();
}

void SceneMaterialDialog::doReject()
{
    reject();
}

bool SceneMaterialDialog::save()
{
    const MarkerContainer<SceneMaterial> same =
        Zarvo2D::scene()->materials->filter(m_material->fieldInfo());
    for (SceneMaterial* other : same.items()) {
        if (other != m_material && other->name() == txtName->text()) {
            showMessageBox(QMessageBox::Warning, this, tr("Material marker"),
                           tr("Material marker with the same name already exists."));
            return false;
        }
    }
    m_material->setName(txtName->text());
    return m_fieldWidget->save();
}
