/*
 * Turns a choice of markers into a selection of scene edges or labels. The constructor lists the
 * boundaries and the materials of the active view field on two tabs, each item holding a pointer
 * to its marker. Accepting reads only the tab in front: it clears the scene's selection, triggers
 * the matching integral mode and selects what carries a checked marker. The pointers are borrowed
 * from the scene, so the markers must still exist when OK is pressed.
 */
#include "gui/scenemarkerselectdialog.h"

#include "postvosmek.h"
#include "scene.h"
#include "sceneedge.h"
#include "scenelabel.h"
#include "scenemarker.h"
#include "sceneview_post2d.h"
#include "util/global.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

// One unchecked item per marker, carrying the marker.
template <typename M> void fill(QListWidget* list, const QList<M*>& markers)
{
    for (M* marker : markers) {
        auto* item = new QListWidgetItem(marker->name(), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        // The pointer travels as void*, so checkedMarkers() must be called with the same M the
        // list was filled with; nothing checks the type at run time.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(marker)));
    }
}

// The markers of the checked items, in list order.
template <typename M> QList<M*> checkedMarkers(const QListWidget* list)
{
    QList<M*> markers;
    for (int i = 0; i < list->count(); i++)
        if (list->item(i)->checkState() == Qt::Checked)
            markers.append(static_cast<M*>(list->item(i)->data(Qt::UserRole).value<void*>()));
    return markers;
}

} // namespace

SceneMarkerSelectDialog::SceneMarkerSelectDialog(SceneViewPost2D* sceneView,
                                                 SceneModePostprocessor mode, QWidget* parent)
    : QDialog(parent), m_sceneView(sceneView)
{
    setWindowIcon(QIcon());
    setWindowTitle(tr("Select by marker"));

    const FieldInfo* field = m_sceneView->postVosmek()->activeViewField();
    m_surfaces = new QListWidget(this);
    m_surfaces->setObjectName("surfaces");
    m_volumes = new QListWidget(this);
    m_volumes->setObjectName("volumes");
    fill(m_surfaces, Zarvo2D::scene()->boundaries->filter(field).items());
    fill(m_volumes, Zarvo2D::scene()->materials->filter(field).items());

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName("tabs");
    m_tabs->addTab(m_surfaces, QIcon(), tr("Surface"));
    m_tabs->addTab(m_volumes, QIcon(), tr("Volume"));
    // For other modes neither branch applies, and the tab added first, the surfaces, stays in
    // front.
    if (mode == SceneModePostprocessor_SurfaceIntegral)
        m_tabs->setCurrentWidget(m_surfaces);
    else if (mode == SceneModePostprocessor_VolumeIntegral)
        m_tabs->setCurrentWidget(m_volumes);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &SceneMarkerSelectDialog::doAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SceneMarkerSelectDialog::doReject);

    auto* layout = new QVBoxLayout();
    layout->addWidget(m_tabs, 1);
    layout->addStretch();
    layout->addWidget(buttons);
    setLayout(layout);

    setMinimumSize(sizeHint());
    // Equal minimum and maximum sizes fix the dialog at its size hint, which is read after the
    // layout is complete.
    setMaximumSize(sizeHint());
}

SceneMarkerSelectDialog::~SceneMarkerSelectDialog() = default;

void SceneMarkerSelectDialog::doAccept()
{
    Scene* scene = Zarvo2D::scene();
    const FieldInfo* field = m_sceneView->postVosmek()->activeViewField();
    if (m_tabs->currentWidget() == m_surfaces) {
        // The loops below only add to the selection, so the old one has to be dropped first. With
        // nothing checked they add nothing.
        scene->selectNone();
        m_sceneView->actPostprocessorModeSurfaceIntegral->trigger();
        // Markers are matched by pointer, not by name. hasMarker() is asked first, so an edge
        // without a marker of this field is passed over before marker() is called.
        for (SceneBoundary* boundary : checkedMarkers<SceneBoundary>(m_surfaces))
            for (SceneEdge* edge : scene->edges->items())
                if (edge->hasMarker(field) && edge->marker(field) == boundary)
                    edge->setSelected(true);
        // The refresh comes last, when both the mode and the selection are set.
        m_sceneView->postVosmek()->refresh();
    } else if (m_tabs->currentWidget() == m_volumes) {
        scene->selectNone();
        m_sceneView->actPostprocessorModeVolumeIntegral->trigger();
        for (SceneMaterial* material : checkedMarkers<SceneMaterial>(m_volumes))
            for (SceneLabel* label : scene->labels->items())
                if (label->hasMarker(field) && label->marker(field) == material)
                    label->setSelected(true);
        m_sceneView->postVosmek()->refresh();
    }
    accept();
}

void SceneMarkerSelectDialog::doReject()
{
    reject();
}
