/*
 * Shows and stores one field's part of an edge: a combo box of boundaries whose items carry
 * SceneBoundary pointers, and a check box with a number for the refinement. fillComboBox() must
 * run before load(), which looks up the edge's boundary among the items; save() writes the choices
 * back to the edge and the field. The button instead edits the chosen boundary itself, at once and
 * whatever becomes of the edge dialog.
 */
#include "gui/sceneedgemarker.h"

#include "scene.h"
#include "sceneedge.h"
#include "scenemarker.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "vosmek2d/field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>

SceneEdgeMarker::SceneEdgeMarker(SceneEdge* edge, FieldInfo* fieldInfo, QWidget* parent)
    : QGroupBox(parent), m_fieldInfo(fieldInfo), m_edge(edge)
{
    registerSceneMarkerMetaTypes();
    setTitle(fieldInfo->name());

    cmbBoundary = new QComboBox(this);
    cmbBoundary->setObjectName("cmbBoundary");
    connect(cmbBoundary, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &SceneEdgeMarker::doBoundaryChanged);

    btnBoundary = new QPushButton(this);
    btnBoundary->setObjectName("btnBoundary");
    btnBoundary->setIcon(icon("three-dots"));
    btnBoundary->setMaximumSize(btnBoundary->sizeHint());
    connect(btnBoundary, &QPushButton::clicked, this, &SceneEdgeMarker::doBoundaryClicked);

    auto* boundaryLayout = new QHBoxLayout();
    boundaryLayout->addWidget(cmbBoundary, 1);
    boundaryLayout->addWidget(btnBoundary);

    chkRefineTowardsEdge = new QCheckBox(this);
    chkRefineTowardsEdge->setObjectName("chkRefineTowardsEdge");
    connect(chkRefineTowardsEdge, &QCheckBox::stateChanged, this,
            &SceneEdgeMarker::doRefineTowardsEdge);
    txtRefineTowardsEdge = new QSpinBox(this);
    txtRefineTowardsEdge->setObjectName("txtRefineTowardsEdge");
    txtRefineTowardsEdge->setMinimum(0);
    txtRefineTowardsEdge->setMaximum(10);

    auto* refinementLayout = new QHBoxLayout();
    refinementLayout->addWidget(chkRefineTowardsEdge);
    refinementLayout->addWidget(txtRefineTowardsEdge);
    refinementLayout->addStretch();

    auto* form = new QFormLayout();
    form->addRow(tr("Boundary condition:"), boundaryLayout);
    form->addRow(tr("Refine towards edge:"), refinementLayout);
    setLayout(form);
}

void SceneEdgeMarker::fillComboBox()
{
    cmbBoundary->clear();
    SceneBoundary* none = SceneBoundaryContainer::noneMarker(m_fieldInfo);
    // The "none" boundary must stay at index 0: doBoundaryChanged() disables the button there, and
    // load() leaves it current for an edge without a marker.
    cmbBoundary->addItem(none->name(), QVariant::fromValue(none));
    for (SceneBoundary* boundary : Zarvo2D::scene()->boundaries->filter(m_fieldInfo).items())
        cmbBoundary->addItem(boundary->name(), QVariant::fromValue(boundary));
}

void SceneEdgeMarker::load()
{
    if (m_edge->hasMarker(m_fieldInfo))
        cmbBoundary->setCurrentIndex(
            cmbBoundary->findData(QVariant::fromValue(m_edge->marker(m_fieldInfo))));

    const int refinement = m_fieldInfo->edgeRefinement(m_edge);
    chkRefineTowardsEdge->setChecked(refinement > 0);
    // Set explicitly because stateChanged comes only when the state changes: a box already
    // unchecked sends nothing for a refinement of 0.
    txtRefineTowardsEdge->setEnabled(chkRefineTowardsEdge->isChecked());
    txtRefineTowardsEdge->setValue(refinement);
}

bool SceneEdgeMarker::save()
{
    // Null when nothing is current; the edge then keeps the boundary it had.
    if (auto* boundary = cmbBoundary->currentData().value<SceneBoundary*>())
        m_edge->addMarker(boundary);

    // A cleared box drops the refinement whatever number the disabled spin box still shows.
    if (chkRefineTowardsEdge->isChecked())
        m_fieldInfo->setEdgeRefinement(m_edge, txtRefineTowardsEdge->value());
    else
        m_fieldInfo->removeEdgeRefinement(m_edge);
    return true;
}

void SceneEdgeMarker::doBoundaryChanged(int index)
{
    // Index 0 is "none" and -1 means no current item; the button has nothing to edit for either.
    btnBoundary->setEnabled(index > 0);
}

void SceneEdgeMarker::doBoundaryClicked()
{
    auto* boundary = cmbBoundary->currentData().value<SceneBoundary*>();
    if (!boundary)
        return;
    if (boundary->showDialog(this) == QDialog::Accepted) {
        // The name may have been changed in the dialog; the item's pointer stays the same, so only
        // its text is renewed.
        cmbBoundary->setItemText(cmbBoundary->currentIndex(), boundary->name());
        Zarvo2D::scene()->invalidate();
    }
}

void SceneEdgeMarker::doRefineTowardsEdge(int)
{
    txtRefineTowardsEdge->setEnabled(chkRefineTowardsEdge->isChecked());
}
