#pragma once

#include <QDialog>

class Marker;
class QDialogButtonBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class SceneFieldWidget;

/// What the dialogs of a boundary condition and of a material share: the marker's name, unique
/// within its field, above the field widget of its quantities, with OK and Cancel. OK writes
/// everything into the marker and closes only when every enabled input evaluates.
class SceneMarkerDialog : public QDialog
{
    Q_OBJECT

public slots:
    /// Enables OK exactly when isError is false.
    void evaluated(bool isError);
    void doAccept();
    void doReject();

protected:
    /// The name row and the buttons, with the marker's name filled in.
    /// @param marker the edited marker (not owned)
    SceneMarkerDialog(Marker* marker, const QString& iconName, const QString& title,
                      QWidget* parent);

    /// Places the field widget of the marker's quantities (a child of the dialog), builds it and
    /// loads the marker's values.
    void setFieldWidget(SceneFieldWidget* widget);

    /// Whether another marker of the same field already has `name`.
    virtual bool nameTaken(const QString& name) const = 0;
    /// The title and the text of the warning shown for a name already taken.
    virtual QString duplicateTitle() const = 0;
    virtual QString duplicateText() const = 0;

private:
    bool save();

    QGridLayout* layout;
    QDialogButtonBox* buttonBox;
    QLineEdit* txtName;
    /// What a material of the library left unfilled.
    QLabel* lblMaterialNote;
    Marker* m_marker;
    SceneFieldWidget* m_fieldWidget = nullptr;
};
