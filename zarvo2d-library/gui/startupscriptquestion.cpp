/*
 * Puts a yes or no question before a problem file's script runs and returns the answer. A runner
 * stored through setRunner answers first; while none is stored, ask builds a modal message box and
 * blocks until it closes.
 */
#include "gui/startupscriptquestion.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace StartupScriptQuestion
{

namespace
{

QString tr(const char* text)
{
    return QCoreApplication::translate("StartupScriptQuestion", text);
}

Runner& runner()
{
    // Constructed on the first call, so it exists whenever setRunner or ask needs it; it starts
    // empty, which ask reads as no runner.
    static Runner instance;
    return instance;
}

} // namespace

void setRunner(Runner answer)
{
    runner() = std::move(answer);
}

bool ask(QWidget* parent, const QString& fileName, const QString& script)
{
    if (runner())
        return runner()(parent, fileName, script);
    QMessageBox box(parent);
    box.setObjectName("startupScriptQuestion");
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(tr("Start-up script"));
    box.setText(tr("The problem file '%1' has a start-up script. It is a Python program that runs "
                   "with your rights whenever the problem is meshed or solved, and its names may "
                   "be used by the values. Run it only when you trust the file.")
                    .arg(QFileInfo(fileName).fileName()));
    box.setInformativeText(tr("Run the start-up script? Without it, values that use its names "
                              "cannot be evaluated."));
    box.setDetailedText(script);
    QPushButton* run = box.addButton(tr("Run"), QMessageBox::AcceptRole);
    run->setObjectName("run");
    QPushButton* skip = box.addButton(tr("Do not run"), QMessageBox::RejectRole);
    skip->setObjectName("doNotRun");
    box.setDefaultButton(skip);
    box.setEscapeButton(skip);
    // The pressed button is compared instead of exec's result, so closing the box, which counts as
    // the escape button, gives false.
    box.exec();
    return box.clickedButton() == run;
}

} // namespace StartupScriptQuestion
