/*
 * Supplies the material's side of the marker dialog: the widget for its quantities, the search for
 * its name among the materials of the same field, and the warning texts.
 */
#include "gui/scenematerialdialog.h"

#include "gui/scenefieldwidgetmaterial.h"
#include "scene.h"
#include "scenemarker.h"
#include "util/global.h"
#include "vosmek2d/field.h"

SceneMaterialDialog::SceneMaterialDialog(SceneMaterial* material, QWidget* parent)
    : SceneMarkerDialog(material, "scene-labelmarker",
                        tr("Material - %1").arg(material->fieldInfo()->name()), parent),
      m_material(material)
{
    m_fieldWidget =
        new SceneFieldWidgetMaterial(material->fieldInfo()->materialUI(), material, this);
    // The base class keeps its own private pointer of the same name, which this call sets; the one
    // here serves fieldWidget().
    setFieldWidget(m_fieldWidget);
}

bool SceneMaterialDialog::nameTaken(const QString& name) const
{
    const MarkerContainer<SceneMaterial> same =
        Zarvo2D::scene()->materials->filter(m_material->fieldInfo());
    // The edited material is skipped, so saving it under its present name is accepted.
    for (SceneMaterial* other : same.items())
        if (other != m_material && other->name() == name)
            return true;
    return false;
}

QString SceneMaterialDialog::duplicateTitle() const
{
    return tr("Material marker");
}

QString SceneMaterialDialog::duplicateText() const
{
    return tr("Material marker with the same name already exists.");
}
