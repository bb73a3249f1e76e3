/*
 * Fills a list widget with one directory's entries and turns double clicks and menu choices into
 * navigation and file operations. Every listing goes through listDirectory(), which is also the
 * place where m_basePath is set and directoryChanged() is emitted. The rename and delete actions
 * pass no name, so targetPath() turns the current item into a path, and the folder or file variant
 * is then picked by looking at the disk. Changes made here end in a new listing, because the items
 * are a snapshot of the directory and do not follow it.
 */
#include "gui/filebrowser.h"

#include "util/gui_utils.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>

namespace
{
// @p dir followed by the native separator and @p name; the root keeps its one separator.
QString joinPath(const QString& dir, const QString& name)
{
    // Both separators are tested because Qt's own paths use "/" even where the native separator is
    // a backslash. With "/" as the native one, "/" and "a" give "/a", and "/home" and "a" give
    // "/home/a".
    const QString separator = QDir::separator();
    return dir.endsWith(separator) || dir.endsWith('/') ? dir + name : dir + separator + name;
}

// New and renamed files are Python scripts.
QString withPythonSuffix(const QString& fileName)
{
    // suffix() is the part after the last dot and the comparison is case-sensitive: "run.py" stays
    // as it is, while "notes.txt" becomes "notes.txt.py".
    return QFileInfo(fileName).suffix() == "py" ? fileName : fileName + ".py";
}

QIcon entryIcon(const QFileInfo& entry)
{
    // Folders are tested first, so a folder named "x.py" still gets the folder icon.
    if (entry.isDir())
        return icon("file-folder");
    return icon(entry.suffix() == "py" ? "file-python" : "file-text");
}
} // namespace

FileBrowser::FileBrowser(QWidget* parent) : QListWidget(parent)
{
    // This first directoryChanged() is emitted before a caller can connect to the new object;
    // basePath() tells the start directory instead.
    setDir(QDir::currentPath());
    setContextMenuPolicy(Qt::CustomContextMenu);
    createActions();

    connect(this, &QListWidget::customContextMenuRequested, this, &FileBrowser::doContextMenu);
    connect(this, &QListWidget::itemActivated, this, &FileBrowser::doFileItemActivated);
    connect(this, &QListWidget::itemPressed, this, &FileBrowser::doFileItemActivated);
    connect(this, &QListWidget::itemDoubleClicked, this, &FileBrowser::doFileItemDoubleClick);
}

void FileBrowser::createActions()
{
    actCreateDir = new QAction(icon("file-folder"), tr("&Create directory"), this);
    // The lambdas drop the checked flag of triggered() and leave the name at its empty default,
    // which makes the methods ask the user or take the current item.
    connect(actCreateDir, &QAction::triggered, this, [this] { createDir(); });

    actCreateFile = new QAction(icon("file-text"), tr("Create &file"), this);
    connect(actCreateFile, &QAction::triggered, this, [this] { createFile(); });

    actRename = new QAction(tr("&Rename"), this);
    connect(actRename, &QAction::triggered, this, [this] { renameObject(); });

    actDelete = new QAction(tr("&Delete"), this);
    connect(actDelete, &QAction::triggered, this, [this] { deleteObject(); });

    mnuContext = new QMenu(this);
    mnuContext->addAction(actCreateDir);
    mnuContext->addAction(actCreateFile);
    mnuContext->addSeparator();
    mnuContext->addAction(actRename);
    mnuContext->addAction(actDelete);
}

void FileBrowser::setDir(const QString& path)
{
    // m_basePath is canonical, so only that spelling counts as shown already; a path to the same
    // directory through ".." or a link is listed again.
    if (path == m_basePath)
        return;
    listDirectory(path);
}

void FileBrowser::refresh()
{
    listDirectory(m_basePath);
}

void FileBrowser::listDirectory(const QString& path)
{
    // Keeps the view from repainting for each item while the list is emptied and refilled.
    setUpdatesEnabled(false);
    clear();

    QDir dir(path);
    if (!m_nameFilter.isEmpty())
        dir.setNameFilters({m_nameFilter});
    // AllDirs exempts folders from the name filter: with "*.py", the folder "data" is listed but
    // "notes.txt" is not. Without it the user could not walk through folders while a filter is
    // set.
    const QStringList entries =
        dir.entryList(QDir::Files | QDir::Dirs | QDir::AllDirs, QDir::DirsFirst | QDir::Name);
    for (const QString& entry : entries) {
        // The ".." entry stays as the way up, except at the root, which has no parent.
        if (entry == "." || (entry == ".." && dir.isRoot()))
            continue;
        addItem(new QListWidgetItem(entryIcon(QFileInfo(joinPath(path, entry))), entry));
    }

    setUpdatesEnabled(true);
    // refresh() passes m_basePath itself as the path, so it is assigned only after the last use of
    // the path for the listing.
    m_basePath = QFileInfo(path).canonicalFilePath();
    emit directoryChanged(m_basePath);
}

QString FileBrowser::targetPath(const QString& name) const
{
    // A given name is returned unchanged, not joined to m_basePath, so callers must pass a path
    // and not a bare entry name.
    if (!name.isEmpty())
        return name;
    const QListWidgetItem* item = currentItem();
    // The parent folder is only a way up, never something to rename or delete.
    if (!item || item->text() == "..")
        return QString();
    return joinPath(m_basePath, item->text());
}

void FileBrowser::doFileItemActivated(QListWidgetItem* item)
{
    // Opening happens on double click; a single activation only selects.
    Q_UNUSED(item)
}

void FileBrowser::doFileItemDoubleClick(QListWidgetItem* item)
{
    // The item's text is read before setDir(), whose listing clears the list and deletes the item;
    // it must not be used after that.
    const QString path = joinPath(m_basePath, item->text());
    const QFileInfo info(path);
    if (info.isDir()) {
        // Resolves "..": a double click on it in "/home/u" gives "/home/u/..", which becomes
        // "/home". The signal is emitted for folders as well as files, so receivers have to tell
        // them apart.
        const QString canonicalPath = info.canonicalFilePath();
        setDir(canonicalPath);
        emit fileItemDoubleClick(canonicalPath);
    } else {
        emit fileItemDoubleClick(path);
    }
}

void FileBrowser::doContextMenu(const QPoint& point)
{
    const QListWidgetItem* item = itemAt(point);
    // On empty space or on ".." only the two create actions remain usable.
    const bool onEntry = item && item->text() != "..";
    actRename->setEnabled(onEntry);
    actDelete->setEnabled(onEntry);

    mnuContext->exec(QCursor::pos());
}

void FileBrowser::createDir(const QString& dirName)
{
    QString name = dirName;
    if (name.isEmpty()) {
        bool ok = false;
        name = QInputDialog::getText(QApplication::activeWindow(), tr("Create directory"),
                                     tr("Enter directory name"), QLineEdit::Normal, QString(), &ok);
        if (!ok || name.isEmpty())
            return;
    }

    QDir(m_basePath).mkdir(name);
    setDir(joinPath(m_basePath, name));
}

void FileBrowser::createFile(const QString& fileName)
{
    QString name = fileName;
    if (name.isEmpty()) {
        bool ok = false;
        name = QInputDialog::getText(QApplication::activeWindow(), tr("Create file"),
                                     tr("Enter file name"), QLineEdit::Normal, QString(), &ok);
        if (!ok || name.isEmpty())
            return;
    }

    // NewOnly: a file of that name keeps its content, and the user learns why nothing was made.
    QFile file(joinPath(m_basePath, withPythonSuffix(name)));
    // Opening alone creates the file; nothing is written to it before it is closed and listed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::NewOnly)) {
        QMessageBox::critical(this, tr("Create file"), file.errorString());
        return;
    }
    file.close();
    refresh();
}

void FileBrowser::deleteDir(const QString& dirName)
{
    // rmdir() removes empty folders only, so a folder with content stays and reappears in the
    // refreshed list.
    if (!dirName.isEmpty() && QFileInfo(dirName).isDir())
        QDir().rmdir(dirName);
    refresh();
}

void FileBrowser::deleteFile(const QString& fileName)
{
    if (!fileName.isEmpty() && QFile::exists(fileName))
        QFile::remove(fileName);
    refresh();
}

void FileBrowser::deleteObject(const QString& name)
{
    const QString path = targetPath(name);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).isDir())
        deleteDir(path);
    else
        deleteFile(path);
}

void FileBrowser::renameDir(const QString& dirName)
{
    bool ok = false;
    const QString newName = QInputDialog::getText(
        QApplication::activeWindow(), tr("Rename directory"), tr("Enter directory name"),
        QLineEdit::Normal, QFileInfo(dirName).fileName(), &ok);
    if (!ok || newName.isEmpty())
        return;

    // An absolute dirName is used as it is, while the new name is taken relative to the shown
    // directory.
    QDir base(m_basePath);
    // Renaming onto an existing entry would replace an empty folder; it counts as a failure.
    if (!base.exists(newName) && base.rename(dirName, newName))
        refresh();
    else
        QMessageBox::warning(this, tr("Rename directory"), tr("Directory could not be renamed."));
}

void FileBrowser::renameFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    bool ok = false;
    // baseName() ends at the first dot, so "run.py" is offered as "run" and withPythonSuffix()
    // puts the extension back.
    const QString newName =
        QInputDialog::getText(QApplication::activeWindow(), tr("Rename file"),
                              tr("Enter file name"), QLineEdit::Normal, info.baseName(), &ok);
    if (!ok || newName.isEmpty())
        return;

    // QFile::rename refuses an existing target, so no file is overwritten.
    if (QFile::rename(fileName, joinPath(info.absolutePath(), withPythonSuffix(newName))))
        refresh();
    else
        QMessageBox::warning(this, tr("Rename file"), tr("File could not be renamed."));
}

void FileBrowser::renameObject(const QString& name)
{
    const QString path = targetPath(name);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).isDir())
        renameDir(path);
    else
        renameFile(path);
}
