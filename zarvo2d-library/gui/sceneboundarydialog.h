#pragma once

#include <QDialog>

class QDialogButtonBox;
class QGridLayout;
class QLineEdit;
class SceneBoundary;
class SceneFieldWidgetBoundary;

/// The dialog of one boundary condition: its name, unique within its field, its type and the
/// quantities of the type. OK writes everything into the boundary and closes only when every
/// enabled input evaluates.
class SceneBoundaryDialog : public QDialog
{
    Q_OBJECT

public:
    /// @param boundary the edited boundary (not owned)
    /// @throws ZarvoModuleException when the boundary's type is none of its field's types
    SceneBoundaryDialog(SceneBoundary* boundary, QWidget* parent);

    SceneFieldWidgetBoundary* fieldWidget() const { return m_fieldWidget; }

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
    SceneBoundary* m_boundary;
    SceneFieldWidgetBoundary* m_fieldWidget;
};
