#pragma once

#include <QString>
#include <QWidget>

class PythonEngine;
class ScriptEditor;
class SearchWidget;
class QSplitter;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

/// One tab of the script editor window: the editor with its search bar above a list of PyLint
/// results, and the file the tab shows. While visible it checks its text with PyFlakes every four
/// seconds and marks the lines of the messages in the editor's margin.
///
/// PyLint is Debian's `pylint` program, run with a fixed argument list and message template, and
/// given pyLintTimeout() to finish; a program that is missing, or that does not finish, leaves a
/// message in the result list.
class PythonEditorWidget : public QWidget
{
    Q_OBJECT

public:
    /// @param engine answers the checks and completions; not owned.
    PythonEditorWidget(PythonEngine* engine, QWidget* parent = nullptr);
    /// Writes the layout settings ("PythonEditorWidget/...").
    ~PythonEditorWidget() override;

    /// The absolute path of the tab's file; empty for a tab never saved.
    QString fileName() const { return m_fileName; }
    /// Stores the absolute path of @p fileName (relative names against the current folder); an
    /// empty name stays empty.
    void setFileName(const QString& fileName);

    ScriptEditor* editor() const { return m_editor; }
    SearchWidget* searchWidget() const { return m_searchWidget; }
    QTreeWidget* resultTree() const { return m_trvPyLint; }
    QTimer* pyFlakesTimer() const { return m_pyFlakesTimer; }

    /// The PyLint program (found on PATH unless it is a path) and how long a run may take.
    static QString pyLintProgram();
    static void setPyLintProgram(const QString& program);
    static int pyLintTimeout();
    static void setPyLintTimeout(int milliseconds);

public slots:
    /// Runs PyLint over the text and lists its conventions, warnings and errors; blocks until
    /// PyLint ends or its time is up.
    void pyLintAnalyse();
    /// Marks the lines of the PyFlakes messages of the text; skipped while hidden or while a
    /// script runs.
    void pyFlakesAnalyse();

private slots:
    void pyLintAnalyseStopped(int exitCode);
    void doHighlightLine(QTreeWidgetItem* item, int role);

private:
    void createControls();
    void restoreSettings();
    void showPyLintMessage(const QString& message);

    ScriptEditor* m_editor;
    QTreeWidget* m_trvPyLint;
    SearchWidget* m_searchWidget;
    QSplitter* m_splitter;
    QString m_fileName;
    PythonEngine* m_engine;
    QTimer* m_pyFlakesTimer;
};
