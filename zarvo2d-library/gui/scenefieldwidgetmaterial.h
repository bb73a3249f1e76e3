#pragma once

#include "gui/scenefieldwidget.h"

class SceneMaterial;

/// The quantities of a material; a boolean quantity is a check box that enables or disables the
/// inputs that depend on it.
class SceneFieldWidgetMaterial : public SceneFieldWidget
{
    Q_OBJECT

public:
    /// @param material the edited material (not owned)
    SceneFieldWidgetMaterial(const Module::DialogUI& ui, SceneMaterial* material, QWidget* parent);

    void addCustomWidget(QVBoxLayout* layout) override;
    ValueLineEdit* addValueEditWidget(const Module::DialogEntry& entry) override;
    void refresh() override;
    void load() override;
    /// Writes every enabled input; inputs whose text a check box switched off still count.
    bool save() override;

private:
    SceneMaterial* material;
};
