#include "gui/sceneedgeselectdialog.h"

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

SceneEdgeSelectDialog::SceneEdgeSelectDialog(
    MarkedSceneBasicContainer<SceneBoundary, SceneEdge> edges, QWidget* parent)
    : QDialog(parent), m_edges(std::move(edges))
{
    registerSceneMarkerMetaTypes();
    setWindowIcon(icon("scene-edge"));
    setWindowTitle(tr("Edges"));

    auto* form = new QFormLayout();
    for (FieldInfo* field : Zarvo2D::problem()->fieldInfos()) {
        auto* combo = new QComboBox(this);
        form->addRow(field->name(), combo);
        m_boundaries.insert(field, combo);
    }
    auto* box = new QGroupBox(tr("Boundary conditions"));
    box->setLayout(form);

    auto* buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &SceneEdgeSelectDialog::doAccept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &SceneEdgeSelectDialog::doReject);

    auto* layout = new QVBoxLayout();
    layout->addWidget(box);
    layout->addStretch();
    layout->addWidget(buttonBox);
    setLayout(layout);

    load();
    setMinimumSize(sizeHint());
}

void SceneEdgeSelectDialog::load()
{
    for (auto it = m_boundaries.cbegin(); it != m_boundaries.cend(); ++it) {
        FieldInfo* field = it.key();
        QComboBox* combo = it.value();
        combo->clear();
        SceneBoundary* none = SceneBoundaryContainer::noneMarker(field);
        combo->addItem(none->name(), QVariant::fromValue(none));
        for (SceneBoundary* boundary : Zarvo2D::scene()->boundaries->filter(field).items())
            combo->addItem(boundary->name(), QVariant::fromValue(boundary));

        bool same = !m_edges.isEmpty();
        SceneBoundary* first = same ? m_edges.at(0)->marker(field) : nullptr;
        for (SceneEdge* edge : m_edges.items())
            same = same && edge->marker(field) == first;
        combo->setCurrentIndex(same ? combo->findData(QVariant::fromValue(first)) : -1);
    }
}

bool SceneEdgeSelectDialog::save()
{
    for (SceneEdge* edge : m_edges.items())
        for (auto it = m_boundaries.cbegin(); it != m_boundaries.cend(); ++it)
            if (it.value()->currentIndex() != -1)
                if (auto* boundary = it.value()->currentData().value<SceneBoundary*>())
                    edge->addMarker(boundary);
    Zarvo2D::scene()->invalidate();
    return true;
}

void SceneEdgeSelectDialog::doAccept()
{
    if (save())
        accept();
}

void SceneEdgeSelectDialog::doReject()
{
    reject();
}
