#pragma once

#include "gui/forminterface.h"

#include <QString>
#include <memory>

class PythonScriptingConsoleView;
class QLabel;
class QMenu;
class QProcess;
class QPushButton;
class QWidget;

namespace XMLForm
{
class form;
}

/// A custom form: the dialog built from a Qt Designer file (.ui) of the data folder's
/// resources/forms, whose OK turns the widgets' values into a Python script and runs it in the
/// console.
///
/// The script is the template "<base name>.py" beside the .ui file, expanded with one value per
/// widget by its object name ("edit_x_text" for the line edit edit_x, "_checked", "_index",
/// "_value", "_list", "_variable", "_fieldid"). Values enter the script unchanged: they are code
/// by design, so a form is a program like the problem files. A widget's dynamic property
/// "dataType" binds it to the application: line edits "double"/"int" get validators, list
/// widgets "nodes"/"edges"/"labels" list the scene's items, tree widgets "local_values",
/// "surface_integrals"/"volume_integrals" list the fields' variables or integrals.
///
/// The widgets' values can be saved to and loaded from form value files (.frm) under the
/// widgets' object names.
///
/// Settings: "FormScript/Geometry_<base name>" (the dialog's geometry), "FormScript/LastProblemDir"
/// (the folder of the last value file).
class FormScript : public FormInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.kolvy.zarvo2d.FormScript")
    Q_INTERFACES(FormInterface)

public:
    /// @param fileName the .ui file (may not exist: the dialog then says so in place of the form)
    /// @param consoleView the console in which the scripts run; not owned, may be null
    explicit FormScript(const QString& fileName = QString(),
                        PythonScriptingConsoleView* consoleView = nullptr,
                        QWidget* parent = nullptr);
    /// Stores the geometry.
    ~FormScript() override;

    /// "script_" and the base name of the .ui file.
    QString formId() override;
    QAction* action() override;
    QString fileName() const { return m_uiFileName; }

    /// The widget built from the .ui file (a message label without the file; null when the
    /// loader built nothing).
    QWidget* formWidget() const { return m_formWidget; }
    /// The message label under the form.
    QLabel* errorLabel() const { return m_errorLabel; }

    /// The script that OK would run now; empty without a template.
    QString script() const;

    /// The value of the first item of the document whose key is the name, else the default.
    static QString valueForWidget(const XMLForm::form* document, const QString& name,
                                  const QString& defaultValue);

    /// Replaces QDialog::exec in tests, which must not block: called with the dialog instead of
    /// running it modally; its result is the dialog's.
    static void setExecSeam(std::function<int(FormScript*)> seam);

public slots:
    int show() override;
    /// Refills the application-bound lists, loads the value file (when given) and shows the
    /// dialog modally. @return 1 accepted, 0 rejected
    int showForm(const QString& fileName = QString());
    /// Runs the script; the dialog closes when it succeeds and shows the error otherwise.
    void acceptForm() override;
    void rejectForm() override;
    /// Sets the widgets from a value file (a file dialog asks when the name is empty); a missing
    /// file changes nothing.
    /// @throws the bindings' failures for a file that is no form document (no widget changes)
    void loadFromFile(const QString& fileName = QString());
    /// Writes the widgets' values into a value file (a file dialog asks when the name is empty),
    /// with ".frm" appended to a name of another suffix.
    /// @return false when the file could not be written
    bool saveToFile(const QString& fileName = QString());

private slots:
    void reloadWidget();
    void showWidget();
    void designer();
    void designerFinished(int exitCode);

private:
    void loadWidget(const QString& fileName);
    void prepareWidgets();
    QList<QWidget*> widgets() const;

    QAction* m_menuAction;
    QWidget* m_formWidget = nullptr;
    QMenu* m_moreMenu;
    QPushButton* m_moreButton;
    QLabel* m_errorLabel;
    QString m_uiFileName;
    std::unique_ptr<QProcess> m_designerProcess;
    PythonScriptingConsoleView* m_consoleView;
};

/// Creates one FormScript per .ui file of the data folder's resources/forms (by name, without
/// regard to case) as a child of parent, and adds its action to the menu.
void addCustomFormsToMenu(QWidget* menu, PythonScriptingConsoleView* consoleView, QWidget* parent);
