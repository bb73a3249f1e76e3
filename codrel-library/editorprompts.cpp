/*
 * Answers the script editor's questions with Qt's standard modal dialogs. Callers reach the
 * methods through editorPrompts(), which hands out one shared object and creates the standard one
 * on demand. As the methods are virtual, setEditorPrompts() can put another implementation in its
 * place.
 */
#include "editorprompts.h"

#include <QFileDialog>
#include <QInputDialog>

namespace
{
// Owns the prompts in use; null means that the standard ones are created at the next request.
std::unique_ptr<EditorPrompts> s_prompts;
} // namespace

QString EditorPrompts::openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                    const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString EditorPrompts::saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                    const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, folder, filter);
}

QString EditorPrompts::directory(QWidget* parent, const QString& caption, const QString& folder)
{
    return QFileDialog::getExistingDirectory(
        parent, caption, folder, QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

QMessageBox::StandardButton EditorPrompts::warning(QWidget* parent, const QString& title,
                                                   const QString& text,
                                                   QMessageBox::StandardButtons buttons)
{
    return QMessageBox::warning(parent, title, text, buttons);
}

void EditorPrompts::information(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::information(parent, title, text);
}

std::optional<int> EditorPrompts::lineNumber(QWidget* parent, int maximum)
{
    bool ok = false;
    const int line =
        QInputDialog::getInt(parent, QObject::tr("Goto line"), QObject::tr("Line number:"),
                             /* value = */ 1, /* minimum = */ 1, maximum, /* step = */ 1, &ok);
    // The dialog returns a number even when cancelled, so only `ok` tells the two cases apart.
    return ok ? std::optional<int>(line) : std::nullopt;
}

EditorPrompts& editorPrompts()
{
    if (!s_prompts)
        s_prompts = std::make_unique<EditorPrompts>();
    return *s_prompts;
}

void setEditorPrompts(std::unique_ptr<EditorPrompts> prompts)
{
    // Destroys the former prompts, so a reference from an earlier editorPrompts() must not be kept
    // across this call.
    s_prompts = std::move(prompts);
}
