#pragma once

#include "gui/scenemarkerdialog.h"

class SceneBoundary;
class SceneFieldWidgetBoundary;

/// The dialog of one boundary condition: its name, unique within its field, its type and the
/// quantities of the type. OK writes everything into the boundary and closes only when every
/// enabled input evaluates.
class SceneBoundaryDialog : public SceneMarkerDialog
{
    Q_OBJECT

public:
    /// @param boundary the edited boundary (not owned)
    /// @throws ZarvoModuleException when the boundary's type is none of its field's types
    SceneBoundaryDialog(SceneBoundary* boundary, QWidget* parent);

    SceneFieldWidgetBoundary* fieldWidget() const { return m_fieldWidget; }

private:
    bool nameTaken(const QString& name) const override;
    QString duplicateTitle() const override;
    QString duplicateText() const override;

    SceneBoundary* m_boundary;
    SceneFieldWidgetBoundary* m_fieldWidget;
};
