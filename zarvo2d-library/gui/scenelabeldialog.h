#pragma once

#include "scenebasic.h"

#include <QList>

class QCheckBox;
class SceneLabel;
class SceneLabelMarker;
class ValueLineEdit;

/// The dialog of one label: its position (numbers or expressions), the largest element area, and
/// per field its material, refinement and polynomial order. A position another label holds is
/// refused; moving an existing label is one step on the scene's undo stack (everything else is
/// set directly).
class SceneLabelDialog : public SceneBasicDialog
{
    Q_OBJECT

public:
    /// @param label the edited label (not owned); with isNew a label not yet in the scene
    SceneLabelDialog(SceneLabel* label, QWidget* parent, bool isNew = false);

protected:
    QLayout* createContent() override;
    bool load() override;
    bool save() override;

private slots:
    void doArea(int);

private:
    SceneLabel* label() const;

    ValueLineEdit* txtPointX = nullptr;
    ValueLineEdit* txtPointY = nullptr;
    ValueLineEdit* txtArea = nullptr;
    QCheckBox* chkArea = nullptr;
    QList<SceneLabelMarker*> m_labelMarkers;
};
