/*
 * Assigns one material per field to a whole group of labels. The constructor has the shared
 * selection helpers build a combo box per field, fills these from the scene's materials and wires
 * the buttons; accepting writes the choices into the labels and then invalidates the scene.
 */
#include "gui/scenelabelselectdialog.h"

#include "gui/scenemarkerselection.h"
#include "scene.h"
#include "util/global.h"
#include "util/gui_utils.h"

#include <QDialogButtonBox>

SceneLabelSelectDialog::SceneLabelSelectDialog(
    MarkedSceneBasicContainer<SceneMaterial, SceneLabel> labels, QWidget* parent)
    : QDialog(parent), m_labels(std::move(labels))
{
    registerSceneMarkerMetaTypes();
    setWindowIcon(icon("scene-label"));
    setWindowTitle(tr("Labels"));

    QDialogButtonBox* buttonBox = SceneMarkerSelection::layOut(this, tr("Materials"), m_materials);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &SceneLabelSelectDialog::doAccept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &SceneLabelSelectDialog::doReject);

    // The combo boxes exist only once layOut() has filled m_materials, so loading follows it, and
    // the size hint is taken last.
    load();
    setMinimumSize(sizeHint());
}

void SceneLabelSelectDialog::load()
{
    SceneMarkerSelection::load(m_materials, m_labels, [](FieldInfo* field) {
        return Zarvo2D::scene()->materials->filter(field).items();
    });
}

bool SceneLabelSelectDialog::save()
{
    SceneMarkerSelection::save(m_materials, m_labels);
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
