#pragma once

#include <QDialog>

class QDialogButtonBox;
class QGridLayout;
class QLineEdit;
class SceneMaterial;
class SceneFieldWidgetMaterial;

/// The dialog of one material: its name, unique within its field, and its quantities. OK writes
/// everything into the material and closes only when every enabled input evaluates.
class SceneMaterialDialog : public QDialog
{
    Q_OBJECT

public:
    /// @param material the edited material (not owned)
    SceneMaterialDialog(SceneMaterial* material, QWidget* parent);

    SceneFieldWidgetMaterial* fieldWidget() const { return m_fieldWidget; }

public slots:
    /// Enables OK exactly when isError is false.
    void evaluated(bool isError);
    void doAccept();
    void doReject();

private:
    bool save();

    QGridLayout* layout;
    QDialogButtonBox* buttonBox;
    QLineEdit* txtName;
    SceneMaterial* m_material;
    SceneFieldWidgetMaterial* m_fieldWidget;
};
