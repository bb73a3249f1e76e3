/*
 * Checks the general helper functions against real files, directories and processes. Most file
 * tests build their tree with makeFile in a temporary directory of their own, call one helper and
 * then look at the disk, with modeOf for permissions. The tests of the per-process temporary,
 * cache and user data directories use the paths the helpers choose and remove them afterwards.
 * Throughout, removeDirectory returns true when something could not be removed, so a false result
 * is the good one.
 */
#include "util/util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Creates the file with the given content, and every missing directory above it.
void makeFile(const QString& path, const QByteArray& content = QByteArray())
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed ASSERT leaves only makeFile. The calling test records the failure and goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

mode_t modeOf(const QString& path)
{
    struct stat st;
    // lstat() does not follow links, so a symbolic link reports its own mode. A missing path gives
    // 0, which matches none of the modes the tests expect.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    // The mask drops the file type but keeps the sticky bit, so a shared directory reads as 01777
    // and not as 0777.
    return st.st_mode & 07777;
}

// ---------------------------------------------------------------------------------------------
// Version

struct VersionCase {
    int major, minor, sub, year, month, day;
    const char* text;
};

class VersionString : public ::testing::TestWithParam<VersionCase>
{
};

TEST_P(VersionString, TwoDigitMonthAndDay)
{
    const VersionCase& c = GetParam();
    EXPECT_EQ(versionString(c.major, c.minor, c.sub, c.year, c.month, c.day), c.text);
}

// Month 3 or day 7 is padded to two digits, and a longer number keeps its last two: year 2022,
// month 123 and day 7 give 2022, 23 and 07.
INSTANTIATE_TEST_SUITE_P(Cases, VersionString,
                         ::testing::Values(VersionCase{1, 0, 0, 2020, 12, 3, "1.0.0.20201203"},
                                           VersionCase{3, 1, 12, 2021, 5, 21, "3.1.12.20210521"},
                                           VersionCase{1, 2, 3, 2022, 123, 7, "1.2.3.20222307"}));

// ---------------------------------------------------------------------------------------------
// Data directory

TEST(Datadir, ProgramDirectoryHoldingTheResources)
{
    QTemporaryDir root;
    const QString bin = root.path() + "/bin";
    makeFile(bin + "/resources/python/functions_codrel.py");
    // The program's own directory wins over an installed share directory.
    makeFile(root.path() + "/share/zarvo2d/resources/python/functions_codrel.py");

    EXPECT_EQ(datadirFrom(bin), bin);
}

TEST(Datadir, InstalledShareDirectoryKeptUnnormalised)
{
    QTemporaryDir root;
    const QString bin = root.path() + "/bin";
    // The directory must exist although it stays empty, because the system resolves "bin/.." by
    // going through bin.
    QDir().mkpath(bin);
    makeFile(root.path() + "/share/zarvo2d/resources/python/functions_codrel.py");

    EXPECT_EQ(datadirFrom(bin), bin + "/../share/zarvo2d");
}

TEST(Datadir, NoneFound)
{
    QTemporaryDir root;
    // Some other resources are not enough: the marker file is.
    makeFile(root.path() + "/resources/python/other.py");

    // A null string, not just an empty one, is the sign that no data directory was found.
    EXPECT_TRUE(datadirFrom(root.path()).isNull());
}

// ---------------------------------------------------------------------------------------------
// Temporary, cache and user directories

TEST(TempProblemDir, PrivatePerProcessAndRecreated)
{
    const QString expected =
        QString("%1/zarvo2d/%2").arg(QDir(QDir::tempPath()).absolutePath()).arg(::getpid());
    const QString dir = tempProblemDir();
    EXPECT_EQ(dir, expected);
    EXPECT_TRUE(QFileInfo(dir).isDir());
    EXPECT_EQ(modeOf(dir), 0700u);
    EXPECT_EQ(tempProblemFileName(), expected + "/temp");

    // A file inside shows that the removal also copes with a directory in use for a problem.
    makeFile(dir + "/mesh.poly", "x");
    ASSERT_FALSE(removeDirectory(dir));
    ASSERT_FALSE(QFileInfo::exists(dir));

    // The second call has to create the directory again and may not rely on having made it before.
    EXPECT_EQ(tempProblemDir(), expected);
    EXPECT_TRUE(QFileInfo(dir).isDir());
    removeDirectory(dir);
}

// Each test gets a fresh root in which neither directory exists yet. The parent plays the
// directory shared by all users, and "4242" plays the process id below it.
class PrivateDirectory : public ::testing::Test
{
protected:
    QTemporaryDir root;
    QString parent() const { return root.path() + "/zarvo2d"; }
    QString dir() const { return parent() + "/4242"; }
    QString error;
};

TEST_F(PrivateDirectory, CreatedWithParentsAndPrivateMode)
{
    ASSERT_TRUE(preparePrivateDirectory(dir(), &error)) << error.toStdString();
    EXPECT_EQ(modeOf(dir()), 0700u);
    // The shared parent is sticky so that users cannot remove each other's directories.
    EXPECT_EQ(modeOf(parent()), 01777u);
}

TEST_F(PrivateDirectory, OwnDirectoryIsTightened)
{
    // The chmod fixes the starting mode whatever the umask is, so the 0700 found afterwards can
    // only come from the call.
    QDir().mkpath(dir());
    ::chmod(QFile::encodeName(dir()).constData(), 0755);
    ASSERT_TRUE(preparePrivateDirectory(dir(), &error)) << error.toStdString();
    EXPECT_EQ(modeOf(dir()), 0700u);
}

TEST_F(PrivateDirectory, SymbolicLinkRefused)
{
    // The target is a real directory of the same user, so only the link itself can be the reason
    // for the refusal.
    QTemporaryDir elsewhere;
    QDir().mkpath(parent());
    ASSERT_TRUE(QFile::link(elsewhere.path(), dir()));

    EXPECT_FALSE(preparePrivateDirectory(dir(), &error));
    EXPECT_TRUE(error.contains(dir())) << error.toStdString();
    // The link's target is left as it was.
    EXPECT_EQ(modeOf(elsewhere.path()), 0700u);
}

TEST_F(PrivateDirectory, SymbolicLinkAsParentRefused)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), parent()));

    EXPECT_FALSE(preparePrivateDirectory(dir(), &error));
    // A directory made through the link would show up here, so the parent has to be checked before
    // anything is created below it.
    EXPECT_FALSE(QFileInfo::exists(elsewhere.path() + "/4242"));
}

TEST_F(PrivateDirectory, ParentWritableByOthersWithoutStickyBitRefused)
{
    // Whoever may write to a directory without the sticky bit can rename or delete its entries,
    // however private those are. The chmod is needed because the umask normally keeps mkpath from
    // granting such rights.
    QDir().mkpath(parent());
    ::chmod(QFile::encodeName(parent()).constData(), 0777);

    EXPECT_FALSE(preparePrivateDirectory(dir(), &error));
}

TEST_F(PrivateDirectory, DirectoryOfAnotherUserRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a directory to another user";
    QDir().mkpath(dir());
    // chown() takes plain numbers, so an account with this id need not exist. It only has to
    // differ from root's.
    const uid_t nobody = 65534;
    ASSERT_EQ(::chown(QFile::encodeName(dir()).constData(), nobody, nobody), 0);

    // Root could use the directory in spite of its owner, so the refusal has to come from
    // comparing owners and not from a failed access.
    EXPECT_FALSE(preparePrivateDirectory(dir(), &error));
    EXPECT_TRUE(error.contains("another user")) << error.toStdString();
}

TEST(StoredDirectories, CacheAndUserDataRecreatedWhenRemoved)
{
    // Test mode moves the standard locations away from the user's real data. It has to be set
    // before the first path is asked for, since the directories are removed below.
    QStandardPaths::setTestModeEnabled(true);
    const QString cache = cacheProblemDir();
    const QString user = userDataDir();

    EXPECT_EQ(cache, QString("%1/cache/%2")
                         .arg(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                         .arg(::getpid()));
    EXPECT_EQ(user,
              QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/zarvo2d/");

    for (const QString& dir : {cache, user}) {
        EXPECT_TRUE(QFileInfo(dir).isDir()) << dir.toStdString();
        removeDirectory(dir);
    }
    // The same paths must come back and exist again, although both directories were just removed.
    EXPECT_EQ(cacheProblemDir(), cache);
    EXPECT_EQ(userDataDir(), user);
    for (const QString& dir : {cache, user}) {
        EXPECT_TRUE(QFileInfo(dir).isDir()) << dir.toStdString();
        removeDirectory(dir);
    }
}

TEST(CompatibleFilename, PathUnchanged)
{
    // The file need not exist, and the spaces and capitals of its name are kept.
    EXPECT_EQ(compatibleFilename("/no/such/dir/Long File Name.z2d"),
              "/no/such/dir/Long File Name.z2d");
}

// ---------------------------------------------------------------------------------------------
// Whole files

class Files : public ::testing::Test
{
protected:
    QTemporaryDir root;
    QString path(const QString& name) const { return root.path() + "/" + name; }
};

TEST_F(Files, TextWrittenRawReadWithLineFeeds)
{
    // The text holds a carriage return and a letter that takes two bytes in UTF-8. Writing keeps
    // both, the byte reader returns them as stored, and the text reader turns "\r\n" into "\n".
    const QString text = QString::fromUtf8("first\r\nsecond \xc5\xbe\n");
    ASSERT_TRUE(writeStringContent(path("a.txt"), text));

    EXPECT_EQ(readFileContentByteArray(path("a.txt")), text.toUtf8());
    EXPECT_EQ(readFileContent(path("a.txt")), QString::fromUtf8("first\nsecond \xc5\xbe\n"));

    // Writing again replaces the content.
    ASSERT_TRUE(writeStringContent(path("a.txt"), &text));
    // The length is given because the data holds a zero byte: without it, the array would end
    // after the first byte.
    ASSERT_TRUE(writeStringContentByteArray(path("a.txt"), QByteArray("\x01\x00\x02", 3)));
    EXPECT_EQ(readFileContentByteArray(path("a.txt")), QByteArray("\x01\x00\x02", 3));
}

TEST_F(Files, EmptyFileIsNotAFailure)
{
    makeFile(path("empty"));
    // Null means that reading failed, while an empty file gives a string that is empty but not
    // null. Callers can tell the two apart only by isNull().
    EXPECT_FALSE(readFileContent(path("empty")).isNull());
    EXPECT_TRUE(readFileContent(path("empty")).isEmpty());
    EXPECT_FALSE(readFileContentByteArray(path("empty")).isNull());

    EXPECT_TRUE(readFileContent(path("missing")).isNull());
    EXPECT_TRUE(readFileContentByteArray(path("missing")).isNull());
    // A directory cannot be read as a file and counts as a failure too.
    EXPECT_TRUE(readFileContent(root.path()).isNull());
}

TEST_F(Files, AppendAddsLines)
{
    // The first call creates the file, and each call adds the line feed itself.
    ASSERT_TRUE(appendToFile(path("log"), "one"));
    ASSERT_TRUE(appendToFile(path("log"), "two"));
    EXPECT_EQ(readFileContentByteArray(path("log")), "one\ntwo\n");
}

TEST_F(Files, WriteFailuresReported)
{
    // The write functions create no directories, so a missing one makes the open fail.
    const QString inMissingDir = path("missing/a.txt");
    EXPECT_FALSE(writeStringContent(inMissingDir, QString("x")));
    EXPECT_FALSE(writeStringContentByteArray(inMissingDir, "x"));
    EXPECT_FALSE(appendToFile(inMissingDir, "x"));
    EXPECT_FALSE(writeStringContent(path("a.txt"), static_cast<const QString*>(nullptr)));

    // A device that accepts the open but not the data.
    if (!QFileInfo("/dev/full").exists())
        GTEST_SKIP() << "no /dev/full";
    // A single byte fits into the file's buffer, so the device's error appears only when the
    // buffer is flushed. A write function that looked only at the result of write() would report
    // success here.
    EXPECT_FALSE(writeStringContent("/dev/full", QString("x")));
    EXPECT_FALSE(writeStringContentByteArray("/dev/full", "x"));
    EXPECT_FALSE(appendToFile("/dev/full", "x"));
}

// ---------------------------------------------------------------------------------------------
// Removal of directories

TEST_F(Files, RemoveMissingDirectoryIsNoFailure)
{
    EXPECT_FALSE(removeDirectory(path("missing")));
}

TEST_F(Files, RemoveTree)
{
    const QString tree = path("tree");
    makeFile(tree + "/a.txt");
    makeFile(tree + "/sub/b.txt");
    makeFile(tree + "/sub/deeper/c.txt");
    QDir().mkpath(tree + "/empty");

    EXPECT_FALSE(removeDirectory(tree));
    EXPECT_FALSE(QFileInfo::exists(tree));
}

TEST_F(Files, RemoveKeepsHiddenEntries)
{
    const QString tree = path("tree");
    makeFile(tree + "/a.txt");
    makeFile(tree + "/sub/.hidden");
    makeFile(tree + "/sub/b.txt");

    // The hidden file stays, so "sub" and "tree" are not empty and stay as well, which the true
    // result reports. The removal still goes on with the other files.
    EXPECT_TRUE(removeDirectory(tree));
    EXPECT_TRUE(QFileInfo::exists(tree + "/sub/.hidden"));
    EXPECT_FALSE(QFileInfo::exists(tree + "/sub/b.txt"));
    EXPECT_FALSE(QFileInfo::exists(tree + "/a.txt"));
}

TEST_F(Files, RemoveLeavesTargetsOfLinks)
{
    const QString outside = path("outside");
    makeFile(outside + "/keep.txt");
    const QString tree = path("tree");
    makeFile(tree + "/a.txt");
    ASSERT_TRUE(QFile::link(outside, tree + "/dirlink"));
    ASSERT_TRUE(QFile::link(outside + "/keep.txt", tree + "/filelink"));

    // Links are removed as entries of the tree. Entering "dirlink" instead would delete keep.txt
    // outside it.
    EXPECT_FALSE(removeDirectory(tree));
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_TRUE(QFileInfo::exists(outside + "/keep.txt"));
}

// Runs the check as an unprivileged user: root deletes regardless of permissions. As root, the
// check runs in a child process that gives up its rights first.
template <typename Check> void runUnprivileged(const QString& tree, Check check)
{
    // Permissions already bind an ordinary user, so the check can run in this process.
    if (::geteuid() != 0) {
        check();
        return;
    }
    const uid_t nobody = 65534;
    // The child must own every entry, or deleting would fail for a reason other than the locked
    // directory. The list fits the tree of the one test that calls this. The chmod below lets the
    // child pass through the temporary directory, which is private to root.
    for (const QString& p : {tree, tree + "/locked", tree + "/locked/a.txt", tree + "/b.txt"})
        ASSERT_EQ(::chown(QFile::encodeName(p).constData(), nobody, nobody), 0);
    ::chmod(QFile::encodeName(QFileInfo(tree).absolutePath()).constData(), 0755);

    // Rights given up by setuid() cannot be regained, so a child gives them up and the test
    // process stays root.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, since after setuid() the process may no longer change it.
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            ::_exit(2);
        // Failures noted in the child are lost to the parent, so the exit code carries them: 0 for
        // passed, 1 for a failed check, 2 for rights not given up. _exit() runs no destructors, so
        // the child leaves the fixture's directory to the parent.
        check();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(Files, RemoveReportsFileThatCannotBeDeleted)
{
    const QString tree = path("tree");
    makeFile(tree + "/locked/a.txt");
    makeFile(tree + "/b.txt");
    // Entries of a directory without write permission cannot be deleted.
    ::chmod(QFile::encodeName(tree + "/locked").constData(), 0500);

    runUnprivileged(tree, [&tree] { EXPECT_TRUE(removeDirectory(tree)); });
    // The mode is set back after this check so that the fixture can delete its directory.
    EXPECT_TRUE(QFileInfo::exists(tree + "/locked/a.txt"));
    ::chmod(QFile::encodeName(tree + "/locked").constData(), 0700);
}

// ---------------------------------------------------------------------------------------------
// Small helpers

struct JoinCase {
    QStringList items;
    const char* joined;
};

class StringListToString : public ::testing::TestWithParam<JoinCase>
{
};

TEST_P(StringListToString, NonEmptyItemsJoined)
{
    EXPECT_EQ(stringListToString(GetParam().items), GetParam().joined);
}

// Empty items leave no separator behind: "a", "" and "b" give "a, b", and a list of only empty
// items gives an empty text.
INSTANTIATE_TEST_SUITE_P(Cases, StringListToString,
                         ::testing::Values(JoinCase{{}, ""}, JoinCase{{"a"}, "a"},
                                           JoinCase{{"a", "", "b"}, "a, b"}, JoinCase{{"", ""}, ""},
                                           JoinCase{{"", "a b", "c", ""}, "a b, c"}));

TEST(MilisecondsToTime, WholeDaysDropped)
{
    // The first sum is 90061001 ms. Less one day of 86400000 this leaves 3661001 ms, which is
    // 01:01:01.001.
    const int day = 86400000, hour = 3600000, minute = 60000, second = 1000;
    EXPECT_EQ(milisecondsToTime(day + hour + minute + second + 1).toString("hh:mm:ss.zzz"),
              "01:01:01.001");
    EXPECT_EQ(milisecondsToTime(0), QTime(0, 0));
    EXPECT_EQ(milisecondsToTime(day - 1), QTime(23, 59, 59, 999));
    EXPECT_EQ(milisecondsToTime(2 * day), QTime(0, 0));
}

TEST(Msleep, WaitsAtLeastTheTime)
{
    // The steady clock is never set back, so the difference is real waiting time. Only the lower
    // bound is checked, as the system may wake the thread later.
    const auto start = std::chrono::steady_clock::now();
    msleep(30);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

} // namespace
