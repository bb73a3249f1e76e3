/*
 * Gives a set of edges their boundary conditions in one step. The constructor lays out the combo
 * boxes into m_boundaries and then calls load(), which needs them to exist. Accepting runs save(),
 * which hands the choices and the edges to SceneMarkerSelection and then invalidates the scene.
 */
#include "gui/sceneedgeselectdialog.h"

#include "gui/scenemarkerselection.h"
#include "scene.h"
#include "util/global.h"
#include "util/gui_utils.h"

#include <QDialogButtonBox>

SceneEdgeSelectDialog::SceneEdgeSelectDialog(
    MarkedSceneBasicContainer<SceneBoundary, SceneEdge> edges, QWidget* parent)
    : QDialog(parent), m_edges(std::move(edges))
{
    registerSceneMarkerMetaTypes();
    setWindowIcon(icon("scene-edge"));
    setWindowTitle(tr("Edges"));

    QDialogButtonBox* buttonBox =
        SceneMarkerSelection::layOut(this, tr("Boundary conditions"), m_boundaries);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &SceneEdgeSelectDialog::doAccept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &SceneEdgeSelectDialog::doReject);

    load();
    setMinimumSize(sizeHint());
}

void SceneEdgeSelectDialog::load()
{
    // The callback supplies the choices per field, so a combo box gets just the boundaries of its
    // own field.
    SceneMarkerSelection::load(m_boundaries, m_edges, [](FieldInfo* field) {
        return Zarvo2D::scene()->boundaries->filter(field).items();
    });
}

bool SceneEdgeSelectDialog::save()
{
    SceneMarkerSelection::save(m_boundaries, m_edges);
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
