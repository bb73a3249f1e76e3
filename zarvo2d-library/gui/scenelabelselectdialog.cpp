#include "gui/scenelabelselectdialog.h"

#include "scene.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "vosmek2d/field.h"
#include "vosmek2d/problem.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

SceneLabelSelectDialog::SceneLabelSelectDialog(
    MarkedSceneBasicContainer<SceneMaterial, SceneLabel> labels, QWidget* parent)
    : QDialog(parent), m_labels(std::move(labels))
{
    registerSceneMarkerMetaTypes();
    setWindowIcon(icon("scene-label"));
    setWindowTitle(tr("Labels"));

    auto* form = new QFormLayout();
    for (FieldInfo* field : Zarvo2D::problem()->fieldInfos()) {
        auto* combo = new QComboBox(this);
        form->addRow(field->name(), combo);
        m_materials.insert(field, combo);
    }
    auto* box = new QGroupBox(tr("Materials"));
    box->setLayout(form);

    auto* buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &SceneLabelSelectDialog::doAccept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &SceneLabelSelectDialog::doReject);

    auto* layout = new QVBoxLayout();
    layout->addWidget(box);
    layout->addStretch();
    layout->addWidget(buttonBox);
    setLayout(layout);

    load();
    setMinimumSize(sizeHint());
}

void SceneLabelSelectDialog::load()
{
    for (auto it = m_materials.cbegin(); it != m_materials.cend(); ++it) {
        FieldInfo* field = it.key();
        QComboBox* combo = it.value();
        combo->clear();
        SceneMaterial* none = SceneMaterialContainer::noneMarker(field);
        combo->addItem(none->name(), QVariant::fromValue(none));
        for (SceneMaterial* material : Zarvo2D::scene()->materials->filter(field).items())
            combo->addItem(material->name(), QVariant::fromValue(material));

        bool same = !m_labels.isEmpty();
        SceneMaterial* first = same ? m_labels.at(0)->marker(field) : nullptr;
        for (SceneLabel* label : m_labels.items())
            same = same && label->marker(field) == first;
        combo->setCurrentIndex(same ? combo->findData(QVariant::fromValue(first)) : -1);
    }
}

bool SceneLabelSelectDialog::save()
{
    for (SceneLabel* label : m_labels.items())
        for (auto it = m_materials.cbegin(); it != m_materials.cend(); ++it)
            if (it.value()->currentIndex() != -1)
                if (auto* material = it.value()->currentData().value<SceneMaterial*>())
                    label->addMarker(material);
    Zarvo2D::scene()->invalidate();
    return true;
}

void SceneLabelSelectDialog::doAccept()
{
    if (save())
        accept();
}

void SceneLabelSelectDialog::doReject()
{
    reject();
}
