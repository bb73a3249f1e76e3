#pragma once

#include <functional>

class QDialog;

/// Runs a dialog modally and returns its result (QDialog::Accepted or QDialog::Rejected).
///
/// The program runs exec(); a test installs a runner that fills the dialog in and answers at
/// once, so that no test ever waits for a user.
int runModalDialog(QDialog* dialog);

/// The function that runModalDialog() calls instead of exec(); an empty function restores exec().
/// GUI thread only.
void setModalDialogRunner(std::function<int(QDialog*)> runner);
