// Solution archives: the cache directory packed beside the problem file and unpacked again byte
// for byte, archive names that keep apart problem files of one folder, and archives whose
// entries point outside the cache directory.
#include "app_environment.h"
#include "scene.h"
#include "util/global.h"
#include "util/log.h"
#include "util/solution_archive.h"
#include "util/util.h"
#include "zip_entries.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

QByteArray readAll(const QString& fileName)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(fileName);
    return file.readAll();
}

void writeAll(const QString& fileName, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(fileName);
    file.write(text);
}

// Every file below the folder, relative path to content.
QMap<QString, QByteArray> contents(const QString& folder)
{
    QMap<QString, QByteArray> result;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        result.insert(QDir(folder).relativeFilePath(file), readAll(file));
    }
    return result;
}

void emptyCache()
{
    QDir(cacheProblemDir()).removeRecursively();
    QDir().mkpath(cacheProblemDir());
}

class SolutionArchive : public ::testing::Test
{
protected:
    void SetUp() override { emptyCache(); }
    void TearDown() override { emptyCache(); }

    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

TEST_F(SolutionArchive, NamesKeepEveryDotButTheLast)
{
    EXPECT_EQ(Scene::solutionArchiveName("/work/demo.z2d"), "/work/demo.sol");
    EXPECT_EQ(Scene::solutionArchiveName("/a/b.c.z2d"), "/a/b.c.sol");
    EXPECT_NE(Scene::solutionArchiveName("/a/a.b.z2d"), Scene::solutionArchiveName("/a/a.c.z2d"));
    EXPECT_EQ(Scene::solutionArchiveName("relative.z2d"),
              QDir::current().absoluteFilePath("relative.sol"));
}

TEST_F(SolutionArchive, RoundTripRestoresTheRecordAndEverySolution)
{
    const QString cache = cacheProblemDir();
    writeAll(cache + "/runtime.xml", "<structure>the record</structure>\n");
    // Any file comes back byte for byte; a mesh named "initial.msh" would also be read onto the
    // problem (examples_test.cpp).
    writeAll(cache + "/mesh.msh", "mesh");
    for (int step = 0; step < 3; step++)
        writeAll(QString("%1/heat_%2_0_normal_0.sln").arg(cache).arg(step),
                 QByteArray(1000 + step, char('a' + step)));
    writeAll(cache + "/nested/space.spc", QByteArray("\0\1\2", 3));
    const QMap<QString, QByteArray> before = contents(cache);

    QSignalSpy messages(Zarvo2D::log(), &Log::messageMsg);
    QSignalSpy errors(Zarvo2D::log(), &Log::errorMsg);
    Zarvo2D::scene()->writeSolutionToFile(path("demo.z2d"));
    ASSERT_TRUE(QFile::exists(path("demo.sol")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"demo.sol"});

    // Writing again replaces the archive.
    writeAll(cache + "/extra.sln", "later");
    Zarvo2D::scene()->writeSolutionToFile(path("demo.z2d"));
    QFile::remove(cache + "/extra.sln");

    emptyCache();
    writeAll(cache + "/runtime.xml", "stale");
    Zarvo2D::scene()->readSolutionFromFile(path("demo.z2d"));
    QMap<QString, QByteArray> expected = before;
    expected.insert("extra.sln", "later");
    EXPECT_EQ(contents(cache), expected);
    EXPECT_EQ(errors.count(), 0);
    EXPECT_EQ(messages[0][1].toString(), "Saving solution to disk");
    EXPECT_EQ(messages.last()[1].toString(), "Loading solution from disk");
}

TEST_F(SolutionArchive, MissingArchiveLogsNothingAndUnwritableOneIsDenied)
{
    QSignalSpy messages(Zarvo2D::log(), &Log::messageMsg);
    Zarvo2D::scene()->readSolutionFromFile(path("none.z2d"));
    EXPECT_EQ(messages.count(), 0);

    QSignalSpy errors(Zarvo2D::log(), &Log::errorMsg);
    Zarvo2D::scene()->writeSolutionToFile(path("missing/folder/p.z2d"));
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors[0][0].toString(), "Solver");
    EXPECT_EQ(errors[0][1].toString(),
              QString("Access denied '%1'").arg(path("missing/folder/p.sol")));
}

TEST_F(SolutionArchive, EntriesThatLeaveTheCacheDirectoryAreRefused)
{
    // A folder beside the cache directory that a hostile archive aims at.
    QTemporaryDir outside;
    const QString cache = cacheProblemDir();
    const QString escape = QDir(cache).relativeFilePath(outside.path() + "/x");
    writeZip(path("evil.sol"), {{"../x", "up"},
                                {escape, "up to a known folder"},
                                {outside.path() + "/absolute", "absolute"},
                                {"sub/../../y", "through a folder"},
                                {"ok/inner.sln", "kept"},
                                {"..\\windows", "backslash"},
                                {"runtime.xml", "record"}});

    QSignalSpy errors(Zarvo2D::log(), &Log::errorMsg);
    Zarvo2D::scene()->readSolutionFromFile(path("evil.z2d"));

    EXPECT_EQ(contents(outside.path()), (QMap<QString, QByteArray>()));
    EXPECT_EQ(contents(cache),
              (QMap<QString, QByteArray>{{"ok/inner.sln", "kept"}, {"runtime.xml", "record"}}));
    // Nothing beside the cache directory either (its folder holds other processes' caches, so
    // only the names aimed at are looked at).
    const QString parent = QFileInfo(cache).absolutePath();
    for (const char* name : {"x", "y", "..\\windows"})
        EXPECT_FALSE(QFileInfo::exists(parent + "/" + name)) << name;
    EXPECT_FALSE(QFile::exists(dir.path() + "/y"));
    EXPECT_EQ(errors.count(), 5);
}

TEST_F(SolutionArchive, ALinkInTheCacheDirectoryIsNotFollowed)
{
    QTemporaryDir outside;
    const QString cache = cacheProblemDir();
    ASSERT_TRUE(QFile::link(outside.path(), cache + "/linked"));
    // Not even the folders of a deeper path are made beyond the link.
    writeZip(path("link.sol"), {{"linked/planted", "through a link"},
                                {"linked/sub/deeper/planted", "folders through a link"},
                                {"linked/made/", ""},
                                {"kept/inner.sln", "kept"}});

    QSignalSpy errors(Zarvo2D::log(), &Log::errorMsg);
    Zarvo2D::scene()->readSolutionFromFile(path("link.z2d"));
    EXPECT_EQ(
        QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList());
    EXPECT_EQ(readAll(cache + "/kept/inner.sln"), "kept");
    EXPECT_EQ(errors.count(), 3);
}

// Entries go to the disk in blocks and stop at the entry bound (a small one here, the default
// one in the application); the total bound stops an archive of many entries below it.
TEST_F(SolutionArchive, EntriesBeyondTheSizeBoundsAreRefused)
{
    const QByteArray bound(1000, 'b');
    writeZip(path("big.sol"), {{"at_the_bound.sln", bound},
                               {"over_the_bound.sln", bound + "x"},
                               {"second.sln", bound},
                               {"third.sln", bound}});
    ::SolutionArchive::Limits limits;
    limits.maxEntryBytes = 1000;
    limits.maxTotalBytes = 2500;
    QStringList refused;
    ASSERT_TRUE(::SolutionArchive::unpack(path("big.sol"), cacheProblemDir(), &refused, limits));
    EXPECT_EQ(contents(cacheProblemDir()),
              (QMap<QString, QByteArray>{{"at_the_bound.sln", bound}, {"second.sln", bound}}));
    EXPECT_EQ(refused,
              QStringList({"Entry 'over_the_bound.sln' of the solution archive is refused: it is "
                           "larger than 1000 bytes.",
                           "Entry 'third.sln' of the solution archive is refused: it is larger "
                           "than 500 bytes."}));
    EXPECT_EQ(::SolutionArchive::Limits().maxEntryBytes, ::SolutionArchive::defaultMaxEntryBytes);
}

} // namespace
