#pragma once

#include "gui/scenefieldwidget.h"

class QComboBox;
class SceneBoundary;

/// The quantities of a boundary condition, with the choice of its type: only the inputs of the
/// chosen type are enabled, and the equation shown is that type's.
class SceneFieldWidgetBoundary : public SceneFieldWidget
{
    Q_OBJECT

public:
    /// @param boundary the edited boundary (not owned)
    SceneFieldWidgetBoundary(const Module::DialogUI& ui, SceneBoundary* boundary, QWidget* parent);

    void addCustomWidget(QVBoxLayout* layout) override;
    ValueLineEdit* addValueEditWidget(const Module::DialogEntry& entry) override;
    void refresh() override;
    /// @throws ZarvoModuleException when the boundary's type is none of the field's types
    void load() override;
    /// Writes the chosen type, then the enabled inputs.
    bool save() override;

    QComboBox* typeComboBox() const { return comboType; }

public slots:
    /// Enables the inputs of the type at the index and shows its equation.
    void doTypeChanged(int index);

private:
    SceneBoundary* boundary;
    QComboBox* comboType = nullptr;
};
