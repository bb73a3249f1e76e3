#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

/// Runs a dialog modally and returns its result (QDialog::Accepted or QDialog::Rejected).
///
/// The program runs exec(); a test installs a runner that fills the dialog in and answers at
/// once, so that no test ever waits for a user.
int runModalDialog(QDialog* dialog);

/// The function that runModalDialog() calls instead of exec(); an empty function restores exec().
/// GUI thread only.
void setModalDialogRunner(std::function<int(QDialog*)> runner);

/// A message box with one OK button over the parent, run through runModalDialog(), so that a
/// test's runner sees its title and text.
void showMessageBox(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                    const QString& text);
