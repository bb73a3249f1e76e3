/*
 * Fills in what SceneMarkerDialog leaves to a boundary condition: the widget with the field's
 * inputs, the check for a name already in use and the wording of that message.
 */
#include "gui/sceneboundarydialog.h"

#include "gui/scenefieldwidgetboundary.h"
#include "scene.h"
#include "scenemarker.h"
#include "util/global.h"
#include "vosmek2d/field.h"

SceneBoundaryDialog::SceneBoundaryDialog(SceneBoundary* boundary, QWidget* parent)
    : SceneMarkerDialog(boundary, "scene-edgemarker",
                        tr("Boundary condition - %1").arg(boundary->fieldInfo()->name()), parent),
      m_boundary(boundary)
{
    m_fieldWidget =
        new SceneFieldWidgetBoundary(boundary->fieldInfo()->boundaryUI(), boundary, this);
    setFieldWidget(m_fieldWidget);
}

bool SceneBoundaryDialog::nameTaken(const QString& name) const
{
    // Filtering by field lets boundaries of two different fields share a name.
    const MarkerContainer<SceneBoundary> same =
        Zarvo2D::scene()->boundaries->filter(m_boundary->fieldInfo());
    // The edited boundary is skipped, so keeping its own name is no duplicate; the comparison is
    // case-sensitive.
    for (SceneBoundary* other : same.items())
        if (other != m_boundary && other->name() == name)
            return true;
    return false;
}

QString SceneBoundaryDialog::duplicateTitle() const
{
    return tr("Boundary marker");
}

QString SceneBoundaryDialog::duplicateText() const
{
    return tr("Boundary condition with the same name already exists.");
}
