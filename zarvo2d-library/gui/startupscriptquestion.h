#pragma once

#include <QString>
#include <functional>

class QWidget;

/// The question before the start-up script of a problem file runs: the script is Python that runs
/// with the user's rights, so it runs only where the user agrees. The dialog names the file and
/// shows the script; "Do not run" is the default and the answer of Escape and of closing it.
namespace StartupScriptQuestion
{

/// Asks modally (or through the runner, where one is set). @return whether the user chose to run
/// the script
bool ask(QWidget* parent, const QString& fileName, const QString& script);

/// Answers in place of the dialog (tests, which must never block); empty for the dialog.
using Runner = std::function<bool(QWidget* parent, const QString& fileName, const QString& script)>;
void setRunner(Runner runner);

} // namespace StartupScriptQuestion
