#pragma once

#include "gui/scenemarkerdialog.h"

class SceneMaterial;
class SceneFieldWidgetMaterial;

/// The dialog of one material: its name, unique within its field, and its quantities. OK writes
/// everything into the material and closes only when every enabled input evaluates.
class SceneMaterialDialog : public SceneMarkerDialog
{
    Q_OBJECT

public:
    /// @param material the edited material (not owned)
    SceneMaterialDialog(SceneMaterial* material, QWidget* parent);

    SceneFieldWidgetMaterial* fieldWidget() const { return m_fieldWidget; }

private:
    bool nameTaken(const QString& name) const override;
    QString duplicateTitle() const override;
    QString duplicateText() const override;

    SceneMaterial* m_material;
    SceneFieldWidgetMaterial* m_fieldWidget;
};
