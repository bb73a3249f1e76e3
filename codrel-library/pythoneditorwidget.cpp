/*
 * Builds one script tab, a text editor with a search bar under it and a tree of PyLint results
 * below, and runs two checkers on the editor's text. Both checks work on a temporary copy, so
 * unsaved changes are covered and the script's own file is not written. PyFlakes goes through the
 * engine on a timer and ends as marks in the editor. PyLint runs as a separate process whose
 * output file is parsed into the tree, where a double click leads back to the line. The layout
 * settings and the PyLint program and time limit are shared by all tabs.
 */
#include "pythoneditorwidget.h"

#include "pythonengine.h"
#include "scripteditor.h"
#include "searchwidget.h"
#include "util/gui_utils.h"
#include "util/util.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProcess>
#include <QSettings>
#include <QSplitter>
#include <QTextStream>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// How often a visible tab checks its text.
constexpr int pyFlakesIntervalMs = 4000;
// How long PyLint may take to start.
constexpr int pyLintStartMs = 30000;

QString s_pyLintProgram = "pylint";
// A large module takes PyLint some seconds; a minute means it hangs.
int s_pyLintTimeoutMs = 60000;

// One message per line: id (its first letter is the kind), line and column, message.
const char* const pyLintTemplate = "--msg-template={msg_id}:{line},{column}:{msg}";

} // namespace

// The controls must exist before the settings are restored, since restoreSettings() works on the
// splitter and the editor.
PythonEditorWidget::PythonEditorWidget(PythonEngine* engine, QWidget* parent)
    : QWidget(parent), m_engine(engine)
{
    createControls();
    restoreSettings();

    // The timer keeps firing while the tab is hidden; pyFlakesAnalyse() itself returns early then.
    m_pyFlakesTimer = new QTimer(this);
    connect(m_pyFlakesTimer, &QTimer::timeout, this, &PythonEditorWidget::pyFlakesAnalyse);
    m_pyFlakesTimer->start(pyFlakesIntervalMs);

    // Files dropped on the text reach the window, which opens them.
    m_editor->setAcceptDrops(false);

    connect(m_trvPyLint, &QTreeWidget::itemDoubleClicked, this,
            &PythonEditorWidget::doHighlightLine);
}

// The child widgets are still alive here, as QWidget deletes them only after this body. The keys
// are the same for every tab, so the tab destroyed last decides what the next one restores.
PythonEditorWidget::~PythonEditorWidget()
{
    QSettings settings;
    settings.setValue("PythonEditorWidget/Geometry", saveGeometry());
    settings.setValue("PythonEditorWidget/SplitterState", m_splitter->saveState());
    settings.setValue("PythonEditorWidget/SplitterGeometry", m_splitter->saveGeometry());
    settings.setValue("PythonEditorWidget/EditorHeight", m_editor->height());
}

void PythonEditorWidget::createControls()
{
    m_editor = new ScriptEditor(m_engine, this);
    m_searchWidget = new SearchWidget(m_editor, this);

    m_trvPyLint = new QTreeWidget(this);
    m_trvPyLint->setHeaderHidden(true);
    m_trvPyLint->setMouseTracking(true);
    m_trvPyLint->setColumnCount(1);
    m_trvPyLint->setIndentation(12);
    m_trvPyLint->setMaximumHeight(150);

    auto* holder = new QWidget(this);
    auto* editorLayout = new QVBoxLayout(holder);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->addWidget(m_editor);
    editorLayout->addWidget(m_searchWidget);

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->addWidget(holder);
    m_splitter->addWidget(m_trvPyLint);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_splitter);
}

void PythonEditorWidget::restoreSettings()
{
    QSettings settings;
    // With nothing stored yet the current geometry is the default, which leaves the widget as it
    // is.
    restoreGeometry(settings.value("PythonEditorWidget/Geometry", saveGeometry()).toByteArray());
    m_splitter->restoreState(settings.value("PythonEditorWidget/SplitterState").toByteArray());
    m_splitter->restoreGeometry(
        settings.value("PythonEditorWidget/SplitterGeometry").toByteArray());
    m_editor->resize(m_editor->width(),
                     settings.value("PythonEditorWidget/EditorHeight", 0).toInt());
}

void PythonEditorWidget::setFileName(const QString& fileName)
{
    // An empty name stays empty, because absoluteFilePath() should not be asked about a document
    // without a file. A relative name is resolved now, so a later change of the working folder
    // does not alter it.
    m_fileName = fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath();
}

QString PythonEditorWidget::pyLintProgram()
{
    return s_pyLintProgram;
}

void PythonEditorWidget::setPyLintProgram(const QString& program)
{
    s_pyLintProgram = program;
}

int PythonEditorWidget::pyLintTimeout()
{
    return s_pyLintTimeoutMs;
}

// Applies to the next PyLint run of any tab; a run that is already waiting keeps the limit it was
// given.
void PythonEditorWidget::setPyLintTimeout(int milliseconds)
{
    s_pyLintTimeoutMs = milliseconds;
}

// ------------------------------------------------------------------------------------------------
// PyFlakes

void PythonEditorWidget::pyFlakesAnalyse()
{
    if (!isVisible() || m_engine->isScriptRunning())
        return;

    const QString fileName = tempProblemFileName() + ".pyflakes_str.py";
    writeStringContent(fileName, m_editor->toPlainText());
    const QStringList messages = m_engine->codePyFlakes(fileName);

    // "name:line: message"; a later message of a line replaces an earlier one.
    QMap<int, QString> marks;
    for (const QString& message : messages) {
        if (message.isEmpty())
            continue;
        const QStringList parts = message.split(":");
        if (parts.count() == 3)
            marks.insert(parts.at(1).toInt(), parts.at(2));
    }
    m_editor->setErrorMarks(marks);

    QFile::remove(fileName);
    m_editor->viewport()->update();
    m_editor->update();
    // The margin is a child of the editor, not of its viewport.
    for (QWidget* child : m_editor->findChildren<ScriptEditorLineNumberArea*>())
        child->update();
}

// ------------------------------------------------------------------------------------------------
// PyLint

void PythonEditorWidget::showPyLintMessage(const QString& message)
{
    // The item holds no line number, so a double click on it acts as on a group item.
    qDebug().noquote() << message;
    auto* item = new QTreeWidgetItem(m_trvPyLint);
    item->setText(0, message);
    item->setIcon(0, icon("check-error"));
}

// Blocks the caller until PyLint ends or its time is up. The process is a local object, so it must
// be finished or killed before this returns.
void PythonEditorWidget::pyLintAnalyse()
{
    m_trvPyLint->clear();

    const QString base = tempProblemFileName();
    QProcess process;
    // Output goes to files under the same base name that pyLintAnalyseStopped() reads; truncating
    // keeps an earlier run's results out of the list.
    process.setStandardOutputFile(base + ".pylint.out", QIODevice::Truncate);
    process.setStandardErrorFile(base + ".pylint.err", QIODevice::Truncate);
    process.setWorkingDirectory(tempProblemDir());
    connect(&process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            [this](int exitCode, QProcess::ExitStatus) { pyLintAnalyseStopped(exitCode); });

    writeStringContent(base + ".pylint.py", m_editor->toPlainText());

    // A fixed argument list: the text is a file of ours, nothing reaches a shell.
    process.start(s_pyLintProgram, {"--output-format=text", pyLintTemplate, "--reports=n",
                                    "--score=n", "--persistent=n", base + ".pylint.py"});
    if (!process.waitForStarted(pyLintStartMs)) {
        showPyLintMessage(tr("Could not start PyLint: ") + process.errorString());
        process.kill();
        return;
    }

    // The results are listed while this waits (pyLintAnalyseStopped).
    if (!process.waitForFinished(s_pyLintTimeoutMs)) {
        // Disconnected before the kill, because the wait below would otherwise deliver finished()
        // and list partial results.
        process.disconnect(this);
        process.kill();
        process.waitForFinished();
        // Dividing by 1000.0 keeps fractions: 60000 is shown as 60, 1500 as 1.5.
        showPyLintMessage(tr("PyLint did not finish within %1 s.")
                              .arg(QString::number(s_pyLintTimeoutMs / 1000.0)));
    }
}

void PythonEditorWidget::pyLintAnalyseStopped(int exitCode)
{
    // PyLint also exits with a nonzero code when it merely has messages to report, so the code
    // does not tell failure from success.
    Q_UNUSED(exitCode)

    auto* convention = new QTreeWidgetItem(m_trvPyLint);
    convention->setText(0, tr("Convention"));
    convention->setIcon(0, icon("check-convention"));
    convention->setExpanded(false);
    auto* warning = new QTreeWidgetItem(m_trvPyLint);
    warning->setText(0, tr("Warning"));
    warning->setIcon(0, icon("check-warning"));
    warning->setExpanded(true);
    auto* error = new QTreeWidgetItem(m_trvPyLint);
    error->setText(0, tr("Error"));
    error->setIcon(0, icon("check-error"));
    error->setExpanded(true);

    QFile file(tempProblemFileName() + ".pylint.out");
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug() << "Could not read PyLint output.";
        return;
    }

    QTextStream stream(&file);
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        // Drops PyLint's module header lines and the message kinds that have no group here, such
        // as R and F.
        if (line.isEmpty() ||
            !(line.startsWith('C') || line.startsWith('W') || line.startsWith('E')))
            continue;
        const QStringList parts = line.split(":");
        if (parts.count() != 3)
            continue;

        // Only C, W and E pass the filter above, so what is neither C nor W is an error.
        QTreeWidgetItem* parent = error;
        if (parts.at(0).startsWith('C'))
            parent = convention;
        else if (parts.at(0).startsWith('W'))
            parent = warning;

        auto* item = new QTreeWidgetItem(parent);
        item->setText(0, QString("%1: %2").arg(parts.at(1), parts.at(2)));
        // Only the line, the part before the comma, is kept for doHighlightLine().
        item->setData(0, Qt::UserRole, parts.at(1).section(',', 0, 0).toInt());
    }

    m_editor->update();
}

void PythonEditorWidget::doHighlightLine(QTreeWidgetItem* item, int role)
{
    Q_UNUSED(role)
    if (!item)
        return;
    // The group items carry no line: they go to the start of the text.
    m_editor->gotoLine(item->data(0, Qt::UserRole).toInt(), true);
}
