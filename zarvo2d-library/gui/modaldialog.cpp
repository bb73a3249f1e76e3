/*
 * Routes modal dialogs through one replaceable function, kept in a function-local static, and
 * falls back to exec() while it is empty.
 */
#include "gui/modaldialog.h"

#include <QDialog>

namespace
{

std::function<int(QDialog*)>& modalDialogRunner()
{
    static std::function<int(QDialog*)> runner;
    return runner;
}

} // namespace

int runModalDialog(QDialog* dialog)
{
    if (modalDialogRunner())
        return modalDialogRunner()(dialog);
    return dialog->exec();
}

void setModalDialogRunner(std::function<int(QDialog*)> runner)
{
    modalDialogRunner() = std::move(runner);
}

void showMessageBox(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                    const QString& text)
{
    // The box lives on the stack, so a runner must not keep the pointer after it returns.
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    runModalDialog(&box);
}
