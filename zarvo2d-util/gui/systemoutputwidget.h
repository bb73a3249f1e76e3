#pragma once

#include <QDialog>
#include <QStringList>

class QProcess;
class QTextEdit;

/// A dialog that runs a program and shows its output as it comes, with OK to close and Abort to
/// kill the program.
///
/// The program and its arguments are passed apart and no shell is involved, so no text can change
/// which program runs or what it is given; callers pass only command lines they build themselves.
class SystemOutputWidget : public QDialog
{
    Q_OBJECT

public:
    explicit SystemOutputWidget(QWidget* parent = nullptr);

    /// Shows the dialog and runs @p program with @p arguments in the program directory, waiting
    /// up to 30 s for it to start and up to 30 s more for it to finish; a program still running
    /// then reports the rest of its output and its end through the event loop.
    void execute(const QString& program, const QStringList& arguments = QStringList());

private slots:
    void updateText();
    void updateError();
    void finished(int exit);
    void breakProcess();

private:
    void appendHtml(const QString& html);
    void appendPlainText(const QString& text);

    QProcess* m_process;
    QTextEdit* m_output;
};
