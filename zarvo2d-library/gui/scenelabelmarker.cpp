/*
 * Edits what one label has in one field: its material, and its own refinement and polynomial order
 * in place of the field's. The owner calls fillComboBox() before load(), and save() when its own
 * checks have passed. A check box beside each number decides whether save() stores the number for
 * the label or removes the label's setting. The material is written to the label, the two numbers
 * to the field.
 */
#include "gui/scenelabelmarker.h"

#include "scene.h"
#include "scenelabel.h"
#include "scenemarker.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "vosmek2d/field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace
{

// The check box says whether the label has its own number, the spin box holds it, and the text
// shows the field's number for comparison.
QHBoxLayout* settingRow(QCheckBox* check, QSpinBox* spin, const QString& global)
{
    auto* row = new QHBoxLayout();
    row->addWidget(check);
    row->addWidget(spin);
    row->addWidget(new QLabel(global));
    row->addStretch();
    return row;
}

} // namespace

SceneLabelMarker::SceneLabelMarker(SceneLabel* label, FieldInfo* fieldInfo, QWidget* parent)
    : QGroupBox(parent), m_fieldInfo(fieldInfo), m_label(label)
{
    registerSceneMarkerMetaTypes();
    setTitle(fieldInfo->name());

    cmbMaterial = new QComboBox(this);
    cmbMaterial->setObjectName("cmbMaterial");
    connect(cmbMaterial, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &SceneLabelMarker::doMaterialChanged);
    btnMaterial = new QPushButton(this);
    btnMaterial->setObjectName("btnMaterial");
    btnMaterial->setIcon(icon("three-dots"));
    // The icon is set first because the size hint depends on it.
    btnMaterial->setMaximumSize(btnMaterial->sizeHint());
    connect(btnMaterial, &QPushButton::clicked, this, &SceneLabelMarker::doMaterialClicked);
    auto* materialLayout = new QHBoxLayout();
    materialLayout->addWidget(cmbMaterial, 1);
    materialLayout->addWidget(btnMaterial);

    txtAreaRefinement = new QSpinBox(this);
    txtAreaRefinement->setObjectName("txtAreaRefinement");
    txtAreaRefinement->setMinimum(0);
    txtAreaRefinement->setMaximum(10);
    chkAreaRefinement = new QCheckBox(this);
    chkAreaRefinement->setObjectName("chkAreaRefinement");
    connect(chkAreaRefinement, &QCheckBox::stateChanged, this, &SceneLabelMarker::doAreaRefinement);

    txtPolynomialOrder = new QSpinBox(this);
    txtPolynomialOrder->setObjectName("txtPolynomialOrder");
    // The spin boxes clamp what load() puts in: an order of 0 would show as 1, a refinement of 12
    // as 10.
    txtPolynomialOrder->setMinimum(1);
    txtPolynomialOrder->setMaximum(10);
    chkPolynomialOrder = new QCheckBox(this);
    chkPolynomialOrder->setObjectName("chkPolynomialOrder");
    connect(chkPolynomialOrder, &QCheckBox::stateChanged, this,
            &SceneLabelMarker::doPolynomialOrder);

    auto* form = new QFormLayout();
    form->addRow(tr("Material:"), materialLayout);
    form->addRow(
        tr("Area refinement (-):"),
        settingRow(chkAreaRefinement, txtAreaRefinement,
                   tr("Global refinement is %1.")
                       .arg(fieldInfo->value(FieldInfo::SpaceNumberOfRefinements).toInt())));
    form->addRow(tr("Polynomial order (-):"),
                 settingRow(chkPolynomialOrder, txtPolynomialOrder,
                            tr("Global order is %1.")
                                .arg(fieldInfo->value(FieldInfo::SpacePolynomialOrder).toInt())));
    setLayout(form);
}

void SceneLabelMarker::fillComboBox()
{
    cmbMaterial->clear();
    SceneMaterial* none = SceneMaterialContainer::noneMarker(m_fieldInfo);
    // The "none" entry must stay first, because doMaterialChanged() takes index 0 as no material.
    // Adding it to the empty list makes it current, and the signal connected in the constructor
    // then disables the material button and both check boxes.
    cmbMaterial->addItem(none->name(), QVariant::fromValue(none));
    for (SceneMaterial* material : Zarvo2D::scene()->materials->filter(m_fieldInfo).items())
        cmbMaterial->addItem(material->name(), QVariant::fromValue(material));
}

void SceneLabelMarker::load()
{
    // A label without a marker in this field keeps the "none" entry that fillComboBox() made
    // current.
    if (m_label->hasMarker(m_fieldInfo))
        cmbMaterial->setCurrentIndex(
            cmbMaterial->findData(QVariant::fromValue(m_label->marker(m_fieldInfo))));

    const int refinement = m_fieldInfo->labelRefinement(m_label);
    txtAreaRefinement->setValue(refinement);
    // A refinement of 0 counts as no setting of the label's own, so the box is ticked from 1 up.
    chkAreaRefinement->setChecked(refinement > 0);
    txtAreaRefinement->setEnabled(chkAreaRefinement->isChecked());

    const int order = m_fieldInfo->labelPolynomialOrder(m_label);
    txtPolynomialOrder->setValue(order);
    // An order equal to the field's counts as not set. With a field order of 2, a label order of 3
    // ticks the box; 2 leaves it unticked, and save() then removes the label's entry, so the label
    // follows the field.
    chkPolynomialOrder->setChecked(order !=
                                   m_fieldInfo->value(FieldInfo::SpacePolynomialOrder).toInt());
    txtPolynomialOrder->setEnabled(chkPolynomialOrder->isChecked());
}

bool SceneLabelMarker::save()
{
    // The "none" entry carries a marker too, so choosing it passes that marker to the label. With
    // no current entry the pointer is null and the label's marker is left as it is.
    if (auto* material = cmbMaterial->currentData().value<SceneMaterial*>())
        m_label->addMarker(material);

    if (chkAreaRefinement->isChecked())
        m_fieldInfo->setLabelRefinement(m_label, txtAreaRefinement->text().toInt());
    else
        m_fieldInfo->removeLabelRefinement(m_label);

    if (chkPolynomialOrder->isChecked())
        m_fieldInfo->setLabelPolynomialOrder(m_label, txtPolynomialOrder->text().toInt());
    else
        m_fieldInfo->removeLabelPolynomialOrder(m_label);
    return true;
}

void SceneLabelMarker::doMaterialChanged(int index)
{
    // Covers both index 0, the "none" entry, and -1, which the combo box reports when it is
    // cleared.
    const bool isMaterial = index > 0;
    btnMaterial->setEnabled(isMaterial);
    chkAreaRefinement->setEnabled(isMaterial);
    chkPolynomialOrder->setEnabled(isMaterial);
}

void SceneLabelMarker::doMaterialClicked()
{
    auto* material = cmbMaterial->currentData().value<SceneMaterial*>();
    if (!material)
        return;
    if (material->showDialog(this) == QDialog::Accepted) {
        // The dialog may have renamed the material. Changing just the text keeps the selection and
        // the unsaved settings, which refilling the list would lose.
        cmbMaterial->setItemText(cmbMaterial->currentIndex(), material->name());
        Zarvo2D::scene()->invalidate();
    }
}

void SceneLabelMarker::doAreaRefinement(int)
{
    // Disabling keeps the number in the spin box, so ticking the box again brings it back.
    txtAreaRefinement->setEnabled(chkAreaRefinement->isChecked());
}

void SceneLabelMarker::doPolynomialOrder(int)
{
    // Runs only when the tick changes, which is why load() also sets the enabled state itself.
    txtPolynomialOrder->setEnabled(chkPolynomialOrder->isChecked());
}
