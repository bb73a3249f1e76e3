/*
 * Runs an external program inside a dialog and copies its output into a read-only text view.
 * execute() shows the dialog, prints the command and blocks while it waits. Meanwhile the process
 * signals call updateText() for output and finished() for the closing line. Messages of the dialog
 * itself are added as HTML and program output as plain text, so text from outside has to be
 * escaped before it goes into a message.
 */
#include "gui/systemoutputwidget.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QProcess>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace
{
// How long execute() waits for the program to start, and then to finish.
constexpr int start_timeout_ms = 30000;
constexpr int finish_timeout_ms = 30000;
// The output view's font is this many points below the default.
constexpr int font_size_decrease = 2;
} // namespace

SystemOutputWidget::SystemOutputWidget(QWidget* parent)
    : QDialog(parent), m_process(new QProcess(this)), m_output(new QTextEdit(this))
{
    // execute() uses show(), which does not block like exec(), so modality has to be set here to
    // keep input from the other windows.
    setModal(true);
    setWindowTitle(tr("System shell"));
    // Closing deletes the dialog and with it the child process object, so it must be created with
    // new and not be used after it is closed.
    setAttribute(Qt::WA_DeleteOnClose);

    m_process->setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    // Error output arrives through the standard output channel, in the order in which the program
    // wrote it.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setWorkingDirectory(QCoreApplication::applicationDirPath());
    connect(m_process, &QProcess::readyReadStandardOutput, this, &SystemOutputWidget::updateText);
    connect(m_process, &QProcess::readyReadStandardError, this, &SystemOutputWidget::updateError);
    connect(m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this](int exitCode, QProcess::ExitStatus status) {
                // A killed program may leave code 0 behind; it did not complete.
                finished(status == QProcess::CrashExit && exitCode == 0 ? -1 : exitCode);
            });

    QFont font = m_output->font();
    font.setPointSize(font.pointSize() - font_size_decrease);
    m_output->setFont(font);
    m_output->setReadOnly(true);
    QPalette palette = m_output->palette();
    palette.setColor(QPalette::Active, QPalette::Text, QColor(230, 230, 230));
    palette.setColor(QPalette::Active, QPalette::Base, QColor(50, 50, 50));
    m_output->setPalette(palette);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Abort);
    connect(buttons, &QDialogButtonBox::accepted, this, &SystemOutputWidget::close);
    // Abort has the reject role; it is tied to killing the program only, so the dialog stays open
    // with the output so far.
    connect(buttons, &QDialogButtonBox::rejected, this, &SystemOutputWidget::breakProcess);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_output);
    layout->addWidget(buttons);
    setMinimumSize(800, 500);
}

void SystemOutputWidget::execute(const QString& program, const QStringList& arguments)
{
    show();

    // Joined for display only: the spaces lose the borders between arguments, so start() below
    // gets the list itself.
    const QString command = QStringList(QStringList(program) + arguments).join(' ');
    appendHtml(
        tr("<b>Working directory:</b> %1</br>").arg(m_process->workingDirectory().toHtmlEscaped()));
    appendHtml(tr("<b>Command:</b> %1</br></br>").arg(command.toHtmlEscaped()));
    // Lets the dialog paint itself before the waits below block the event loop.
    QApplication::processEvents();

    m_process->start(program, arguments, QIODevice::ReadWrite);
    // A program that fails to start never emits finished(), so the error string is the last thing
    // shown in that case.
    if (m_process->waitForStarted(start_timeout_ms))
        m_process->waitForFinished(finish_timeout_ms);
    else
        appendPlainText(m_process->errorString());
}

void SystemOutputWidget::appendHtml(const QString& html)
{
    m_output->append(html);
}

void SystemOutputWidget::appendPlainText(const QString& text)
{
    // The program's output is shown as it is; markup in it stays text.
    QTextCursor cursor(m_output->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock();
    cursor.insertText(text);
}

void SystemOutputWidget::updateText()
{
    // appendPlainText() opens a new block for each piece, so a trailing newline would add a blank
    // line if it were kept.
    QByteArray output = m_process->readAllStandardOutput().trimmed();
    // Typographic single quotation marks (UTF-8 of U+2018 and U+2019) become apostrophes.
    output.replace("\xE2\x80\x98", "'");
    output.replace("\xE2\x80\x99", "'");
    appendPlainText(QString::fromUtf8(output));
    QApplication::processEvents();
}

void SystemOutputWidget::updateError()
{
    appendPlainText(QString::fromUtf8(m_process->readAllStandardError().trimmed()));
    QApplication::processEvents();
}

// Hides the signal of the same name in QDialog: inside this class, finished() means this method.
void SystemOutputWidget::finished(int exit)
{
    appendHtml(exit == 0 ? tr("<b>Completed Successfully</b>") : tr("<b>Error</b>"));
}

void SystemOutputWidget::breakProcess()
{
    // The killed process ends with CrashExit, which the constructor's handler reports as an error
    // even if the exit code is 0.
    m_process->kill();
}
