#pragma once

#include "scenebasic.h"

class QLabel;
class SceneNode;
class ValueLineEdit;

/// The dialog of one node: its two coordinates (numbers or expressions) with the distance from
/// the origin and the polar angle. A position another node holds is refused; moving an existing
/// node is one step on the scene's undo stack.
class SceneNodeDialog : public SceneBasicDialog
{
    Q_OBJECT

public:
    /// @param node the edited node (not owned); with isNew a node not yet in the scene
    SceneNodeDialog(SceneNode* node, QWidget* parent, bool isNew = false);

protected:
    QLayout* createContent() override;
    bool load() override;
    bool save() override;

private slots:
    /// Shows the distance and the angle of the position entered.
    void doEditingFinished();

private:
    SceneNode* node() const;

    ValueLineEdit* txtPointX = nullptr;
    ValueLineEdit* txtPointY = nullptr;
    QLabel* lblDistance = nullptr;
    QLabel* lblAngle = nullptr;
};
