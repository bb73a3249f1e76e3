/*
 * Drives the file browser widget on a real temporary folder and checks both its list and the disk
 * after each kind of action. The fixture builds a new folder with known entries for each test, so
 * the tests may create, rename and delete freely. Actions that open a dialog would block, so a
 * DialogAnswerer has to be alive before the call; its timer answers the dialog and records what it
 * said. Several tests rely on that record to tell a refusal from a silent success.
 */
#include "gui/filebrowser.h"
#include "gui_test_main.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{
QStringList itemTexts(const QListWidget& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts.append(list.item(i)->text());
    return texts;
}

// A failed open ends only this helper, not the calling test, but the failure is still recorded.
void writeFile(const QString& fileName, const QByteArray& content = QByteArray())
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << fileName.toStdString();
    file.write(content);
}

// A missing file and an empty one both give an empty array, so existence has to be checked
// separately.
QByteArray fileContent(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the dialogs that appear while it lives: input dialogs get @p answer, message boxes are
// closed; the titles and texts are kept.
class DialogAnswerer
{
public:
    explicit DialogAnswerer(const QString& answer = QString()) : m_answer(answer)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                // A dialog that was answered is hidden but may still exist; skipping it avoids a
                // second answer and a second record.
                if (!widget->isVisible())
                    continue;
                if (auto* input = qobject_cast<QInputDialog*>(widget)) {
                    // Recorded before the answer is filled in, so the third part is the text the
                    // dialog proposed.
                    m_seen.append(input->windowTitle() + "|" + input->labelText() + "|" +
                                  input->textValue());
                    input->setTextValue(m_answer);
                    input->accept();
                } else if (auto* box = qobject_cast<QMessageBox*>(widget)) {
                    m_seen.append(box->windowTitle() + "|" + box->text());
                    box->accept();
                }
            }
        });
        m_timer.start(10);
    }
    const QStringList& seen() const { return m_seen; }

private:
    QString m_answer;
    QTimer m_timer;
    QStringList m_seen;
};

class FileBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The browsed folder sits one level below a folder of our own, so that its parent entry
        // ".." leads to a folder no other process writes into.
        ASSERT_TRUE(QDir(m_dir.path()).mkdir("browsed"));
        // The tests compare paths as exact strings, so symbolic links in the temporary path are
        // resolved first. The result is empty for a folder that does not exist, hence the mkdir
        // before it.
        m_path = QFileInfo(m_dir.path() + "/browsed").canonicalFilePath();
        QDir dir(m_path);
        ASSERT_TRUE(dir.mkdir("Zeta"));
        ASSERT_TRUE(dir.mkdir("alpha"));
        writeFile(dir.filePath("b.txt"));
        writeFile(dir.filePath("A.py"));
        writeFile(dir.filePath(".hidden.py"));
        browser.setDir(m_path);
    }

    QString path(const QString& name) const { return m_path + "/" + name; }

    // Declared before the browser and so destroyed after it: the folder outlives the widget that
    // shows it.
    QTemporaryDir m_dir;
    QString m_path;
    FileBrowser browser;
};
} // namespace

TEST_F(FileBrowserTest, ListsFoldersFirstThenFilesByName)
{
    EXPECT_EQ(browser.basePath(), m_path);
    // Case-sensitive order; hidden entries are not shown.
    EXPECT_EQ(itemTexts(browser), QStringList({"..", "Zeta", "alpha", "A.py", "b.txt"}));
}

TEST_F(FileBrowserTest, RootHasNoParentEntry)
{
    browser.setDir("/");
    EXPECT_EQ(browser.basePath(), "/");
    EXPECT_FALSE(itemTexts(browser).contains(".."));
    EXPECT_FALSE(itemTexts(browser).contains("."));
}

TEST_F(FileBrowserTest, NameFilterKeepsAllFolders)
{
    browser.setNameFilter("*.py");
    // Setting the filter is followed by an explicit refresh, as setDir() with the same folder
    // would not list it again.
    browser.refresh();
    EXPECT_EQ(itemTexts(browser), QStringList({"..", "Zeta", "alpha", "A.py"}));
}

TEST_F(FileBrowserTest, SameDirectoryIsNotListedAgainButRefreshIs)
{
    QSignalSpy changed(&browser, &FileBrowser::directoryChanged);
    writeFile(path("new.py"));

    browser.setDir(m_path);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(itemTexts(browser).contains("new.py"));

    browser.refresh();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), m_path);
    EXPECT_TRUE(itemTexts(browser).contains("new.py"));
}

TEST_F(FileBrowserTest, DoubleClickOpensFilesAndEntersFolders)
{
    QSignalSpy opened(&browser, &FileBrowser::fileItemDoubleClick);

    // The signal is emitted directly, so no mouse event or visible widget is needed.
    emit browser.itemDoubleClicked(browser.findItems("b.txt", Qt::MatchExactly).first());
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toString(), path("b.txt"));

    emit browser.itemDoubleClicked(browser.findItems("alpha", Qt::MatchExactly).first());
    // A folder is reported through the same signal as a file, and is entered as well.
    ASSERT_EQ(opened.count(), 2);
    EXPECT_EQ(opened.at(1).at(0).toString(), path("alpha"));
    EXPECT_EQ(browser.basePath(), path("alpha"));

    emit browser.itemDoubleClicked(browser.findItems("..", Qt::MatchExactly).first());
    // The parent entry must lead to the plain path, not to one that ends in "alpha/..".
    EXPECT_EQ(browser.basePath(), m_path);
}

TEST_F(FileBrowserTest, CreatedFilesArePythonScripts)
{
    // The suffix is appended unless the name already ends in it; another suffix is not replaced,
    // so "notes.txt" becomes "notes.txt.py".
    const QList<QPair<QString, QString>> cases = {
        {"script", "script.py"}, {"data.py", "data.py"}, {"notes.txt", "notes.txt.py"}};
    for (const auto& [name, created] : cases) {
        browser.createFile(name);
        EXPECT_TRUE(QFileInfo(path(created)).isFile()) << created.toStdString();
        EXPECT_EQ(QFileInfo(path(created)).size(), 0);
        EXPECT_TRUE(itemTexts(browser).contains(created)) << created.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(path("notes.txt")));
}

TEST_F(FileBrowserTest, CreatingAnExistingFileKeepsItsContent)
{
    writeFile(path("keep.py"), "print('kept')\n");
    // The refusal opens a message box, which the answerer has to close for the call to return.
    const DialogAnswerer answerer;
    browser.createFile("keep.py");

    EXPECT_EQ(fileContent(path("keep.py")), "print('kept')\n");
    ASSERT_EQ(answerer.seen().size(), 1);
    EXPECT_TRUE(answerer.seen().first().startsWith("Create file|"));
}

TEST_F(FileBrowserTest, CreateDirEntersTheNewFolder)
{
    QSignalSpy changed(&browser, &FileBrowser::directoryChanged);
    browser.createDir("work");
    EXPECT_TRUE(QFileInfo(path("work")).isDir());
    EXPECT_EQ(browser.basePath(), path("work"));
    EXPECT_EQ(itemTexts(browser), QStringList({".."}));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(FileBrowserTest, AskedNameCreatesAndCancelCreatesNothing)
{
    {
        const DialogAnswerer answerer("asked");
        browser.createFile();
        EXPECT_EQ(answerer.seen(), QStringList("Create file|Enter file name|"));
    }
    EXPECT_TRUE(QFileInfo(path("asked.py")).isFile());

    // Taken from the disk and not from the widget, so a folder created by mistake would show even
    // if the list were stale.
    const QStringList before = QDir(m_path).entryList();
    {
        const DialogAnswerer answerer(""); // an empty answer counts as a cancel
        browser.createDir();
    }
    EXPECT_EQ(QDir(m_path).entryList(), before);
    EXPECT_EQ(browser.basePath(), m_path);
}

TEST_F(FileBrowserTest, DeleteRemovesFilesAndEmptyFolders)
{
    // Without an argument the current item is deleted; the calls below name a path and do not
    // depend on the selection.
    browser.setCurrentItem(browser.findItems("b.txt", Qt::MatchExactly).first());
    browser.deleteObject();
    EXPECT_FALSE(QFileInfo::exists(path("b.txt")));

    browser.deleteObject(path("alpha"));
    EXPECT_FALSE(QFileInfo::exists(path("alpha")));

    writeFile(path("Zeta/inside.py"));
    browser.deleteObject(path("Zeta"));
    EXPECT_TRUE(QFileInfo(path("Zeta/inside.py")).isFile()) << "a folder with content stays";

    EXPECT_EQ(itemTexts(browser), QStringList({"..", "Zeta", "A.py"}));
}

TEST_F(FileBrowserTest, ParentEntryAndNoItemAreNeverActedOn)
{
    const QStringList before = QDir(m_path + "/..").entryList();
    browser.setCurrentItem(browser.findItems("..", Qt::MatchExactly).first());
    {
        // The answer is a usable name on purpose: if a rename dialog did open, it would be
        // recorded and would change the disk, and the checks would notice.
        const DialogAnswerer answerer("renamed");
        browser.deleteObject();
        browser.renameObject();
        EXPECT_TRUE(answerer.seen().isEmpty());
    }
    browser.setCurrentItem(nullptr);
    browser.deleteObject();
    browser.renameObject();
    EXPECT_EQ(QDir(m_path + "/..").entryList(), before);
    EXPECT_TRUE(QFileInfo(m_path).isDir());
}

TEST_F(FileBrowserTest, RenameFileKeepsPythonSuffix)
{
    {
        const DialogAnswerer answerer("renamed");
        browser.renameObject(path("b.txt"));
        // The proposal is the name up to its first dot.
        EXPECT_EQ(answerer.seen(), QStringList("Rename file|Enter file name|b"));
    }
    EXPECT_FALSE(QFileInfo::exists(path("b.txt")));
    // The old suffix is not kept: b.txt with the answer "renamed" becomes renamed.py.
    EXPECT_TRUE(QFileInfo(path("renamed.py")).isFile());
    EXPECT_TRUE(itemTexts(browser).contains("renamed.py"));
}

TEST_F(FileBrowserTest, RenameOntoAnExistingEntryFails)
{
    writeFile(path("A.py"), "original\n");
    {
        // The answer "A" stands for A.py, which exists. Two dialogs are expected, the question and
        // then the failure message.
        const DialogAnswerer answerer("A");
        browser.renameFile(path("b.txt"));
        ASSERT_EQ(answerer.seen().size(), 2);
        EXPECT_EQ(answerer.seen().at(1), "Rename file|File could not be renamed.");
    }
    EXPECT_EQ(fileContent(path("A.py")), "original\n");
    EXPECT_TRUE(QFileInfo(path("b.txt")).isFile());

    {
        // Folder names get no suffix, so "Zeta" meets the existing folder directly.
        const DialogAnswerer answerer("Zeta");
        browser.renameDir(path("alpha"));
        ASSERT_EQ(answerer.seen().size(), 2);
        EXPECT_EQ(answerer.seen().at(0), "Rename directory|Enter directory name|alpha");
        EXPECT_EQ(answerer.seen().at(1), "Rename directory|Directory could not be renamed.");
    }
    EXPECT_TRUE(QFileInfo(path("alpha")).isDir());
    EXPECT_TRUE(QFileInfo(path("Zeta")).isDir());
}

TEST_F(FileBrowserTest, RenameDirectory)
{
    {
        const DialogAnswerer answerer("beta");
        browser.renameObject(path("alpha"));
    }
    EXPECT_TRUE(QFileInfo(path("beta")).isDir());
    // The renamed folder is listed at its sorted place: "Z" (code 90) comes before "b" (98), and
    // folders come before files.
    EXPECT_EQ(itemTexts(browser), QStringList({"..", "Zeta", "beta", "A.py", "b.txt"}));
}
