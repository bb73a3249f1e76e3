#pragma once

#include <QListWidget>
#include <QString>

class QAction;
class QMenu;
class QPoint;

/// A list of one directory's entries, folders first, through which the user walks by double
/// click and creates, renames and deletes files and folders from a context menu. New files get
/// the extension ".py".
class FileBrowser : public QListWidget
{
    Q_OBJECT

public:
    /// Lists the process's current directory.
    explicit FileBrowser(QWidget* parent = nullptr);

    /// Shows the directory at @p path; nothing happens when it is shown already (see refresh()).
    /// Emits directoryChanged() with its canonical path.
    void setDir(const QString& path);
    /// Lists the shown directory again and emits directoryChanged().
    void refresh();
    /// The wildcard filter of the listed files (folders are always listed); applies from the next
    /// listing on.
    void setNameFilter(const QString& filter) { m_nameFilter = filter; }
    /// The canonical path of the shown directory.
    QString basePath() const { return m_basePath; }

public slots:
    /// Creates a folder in the shown directory and moves into it; the user is asked for a name
    /// when @p dirName is empty.
    void createDir(const QString& dirName = QString());
    /// Creates an empty file in the shown directory, ".py" added unless it is the suffix; the user
    /// is asked for a name when @p fileName is empty. An existing file is never emptied: the user
    /// is told that it cannot be created.
    void createFile(const QString& fileName = QString());
    /// Removes the (empty) folder at the path @p dirName.
    void deleteDir(const QString& dirName = QString());
    /// Deletes the file at the path @p fileName.
    void deleteFile(const QString& fileName = QString());
    /// Deletes the folder or file at the path @p name, or the current item when it is empty.
    void deleteObject(const QString& name = QString());
    /// Renames the folder at the path @p dirName to a name the user gives.
    void renameDir(const QString& dirName);
    /// Renames the file at the path @p fileName within its folder to a name the user gives.
    void renameFile(const QString& fileName);
    /// Renames the folder or file at the path @p name, or the current item when it is empty.
    void renameObject(const QString& name = QString());

signals:
    void fileItemActivated(const QString& path);
    void fileItemDoubleClick(const QString& path);
    void directoryChanged(const QString& path);

private slots:
    void doFileItemActivated(QListWidgetItem* item);
    void doFileItemDoubleClick(QListWidgetItem* item);
    void doContextMenu(const QPoint& point);

private:
    void createActions();
    void listDirectory(const QString& path);
    // The path that an empty name stands for: the current item's, or empty without one.
    QString targetPath(const QString& name) const;

    QString m_nameFilter;
    QString m_basePath;

    QAction* actCreateDir;
    QAction* actCreateFile;
    QAction* actRename;
    QAction* actDelete;
    QMenu* mnuContext;
};
