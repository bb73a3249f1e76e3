#pragma once

#include <QDialog>
#include <QString>

class QAction;

/// A custom form of the main window's "Custom forms" menu: a dialog with its menu entry.
class FormInterface : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;
    ~FormInterface() override = default;

    /// The form's identifier.
    virtual QString formId() = 0;
    /// The form's entry in the menu; it opens the form.
    virtual QAction* action() = 0;

public slots:
    /// Shows the form modally. @return the dialog's result (1 accepted, 0 rejected)
    virtual int show() = 0;
    virtual void acceptForm() = 0;
    virtual void rejectForm() = 0;
};

Q_DECLARE_INTERFACE(FormInterface, "zarvo2d.FormInterface/1.0")
