/*
 * Builds version texts, finds the resource directory, creates the working directories, and reads
 * and writes whole files, with a few small conversions at the end. The temporary, cache and user
 * data paths are worked out at the first call and kept, while the directories themselves are
 * ensured again at every call. A missing data directory or an unusable temporary directory ends
 * the process; the readers answer failure with a null value, and the writers log a warning and
 * return false. The writers share one routine for opening, flushing and closing, so they differ
 * only in how the bytes are produced.
 */
#include "util/util.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>
#include <QtGlobal>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
// The last two digits of a zero-padded number: 5 -> "05", 123 -> "23".
QString twoDigits(int n)
{
    return ("0" + QString::number(n)).right(2);
}

// A file that every installation keeps among its resources; it marks the data directory.
const char* const datadirMarker = "/resources/python/functions_codrel.py";

// canonicalPath() follows the /proc link to the real executable and drops the file name, so a
// program started through a symbolic link still finds the resources beside its real file.
QString programDirectory()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before (or without) an application object: the running executable itself.
    return QFileInfo("/proc/self/exe").canonicalPath();
}

QString processId()
{
    return QString::number(QCoreApplication::applicationPid());
}

// Reads errno, so it must be called straight after the failing system call, before another call
// can overwrite the value.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// std::exit() runs exit handlers and static destructors but does not unwind the stack: destructors
// of the callers' local objects do not run.
[[noreturn]] void fatal(const QString& message)
{
    qCritical("%s", qPrintable(message));
    std::exit(1);
}

// The shared parent of the per-process temporary directories. Others may create their own
// directories in it, so it must not let them rename or replace ours: it is either not writable by
// them or sticky, as the system temporary directory is.
bool prepareSharedDirectory(const QString& dir, QString* error)
{
    const QByteArray path = QFile::encodeName(dir);
    // Creating first and accepting EEXIST, instead of testing for existence, lets two processes
    // start at the same moment: the one that comes second goes on to the checks below.
    if (::mkdir(path.constData(), 01777) == 0) {
        // mkdir applies the umask; the sticky, world-writable mode is set explicitly.
        if (::chmod(path.constData(), 01777) != 0) {
            *error =
                QString("Cannot set the mode of the directory '%1' (%2).").arg(dir, systemError());
            return false;
        }
    } else if (errno != EEXIST) {
        *error = QString("Cannot create the directory '%1' (%2).").arg(dir, systemError());
        return false;
    }

    // lstat() describes a symbolic link itself, not its target, so a link to a directory fails the
    // S_ISDIR test.
    struct stat st;
    if (::lstat(path.constData(), &st) != 0) {
        *error = QString("Cannot examine the directory '%1' (%2).").arg(dir, systemError());
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *error = QString("The path '%1' is not a directory (a symbolic link or a file).").arg(dir);
        return false;
    }
    // Modes 0755 and 01777 pass; 0775 and 0777 fail, because without the sticky bit anyone with
    // write permission could rename entries.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !(st.st_mode & S_ISVTX)) {
        *error = QString("The directory '%1' is writable by others and not sticky.").arg(dir);
        return false;
    }
    return true;
}
} // namespace

QString versionString(int major, int minor, int sub, int year, int month, int day)
{
    // For example, 4, 2, 0, 2024, 3, 7 gives "4.2.0.20240307".
    return QString("%1.%2.%3.%4%5%6")
        .arg(major)
        .arg(minor)
        .arg(sub)
        .arg(year)
        .arg(twoDigits(month))
        .arg(twoDigits(day));
}

QString versionString()
{
    return versionString(ZARVO_VERSION_MAJOR, ZARVO_VERSION_MINOR, ZARVO_VERSION_SUB,
                         ZARVO_RELEASE_YEAR, ZARVO_RELEASE_MONTH, ZARVO_RELEASE_DAY);
}

QString organizationDomain()
{
    return QStringLiteral(ZARVO_ORGANIZATION_DOMAIN);
}

QString datadirFrom(const QString& programDir)
{
    // The marker file decides, not the mere existence of a directory, and the program's own
    // directory wins over the shared one.
    if (QFile::exists(programDir + datadirMarker))
        return programDir;

    const QString shared = programDir + "/../share/zarvo2d";
    if (QFile::exists(shared + datadirMarker))
        return shared;

    return QString();
}

QString datadir()
{
    const QString dir = datadirFrom(programDirectory());
    if (dir.isNull())
        fatal("Datadir not found.");
    return dir;
}

bool preparePrivateDirectory(const QString& dir, QString* error)
{
    const QFileInfo info(dir);
    // For "/tmp/zarvo2d/4711" this ensures "/tmp", and the next call handles "/tmp/zarvo2d". The
    // result can be ignored: if the path is still missing, mkdir() in the next call fails and
    // reports it.
    QDir().mkpath(QFileInfo(info.absolutePath()).absolutePath());
    if (!prepareSharedDirectory(info.absolutePath(), error))
        return false;

    const QByteArray path = QFile::encodeName(dir);
    // An existing directory is normal here, since tempProblemDir() comes by at every call. EEXIST
    // does not tell what exists or whose it is, so the checks below apply to new and old
    // directories alike.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        *error = QString("Cannot create the directory '%1' (%2).").arg(dir, systemError());
        return false;
    }

    struct stat st;
    if (::lstat(path.constData(), &st) != 0) {
        *error = QString("Cannot examine the directory '%1' (%2).").arg(dir, systemError());
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *error = QString("The path '%1' is not a directory (a symbolic link or a file).").arg(dir);
        return false;
    }
    // Tested before chmod(), which would succeed on another user's directory when the process runs
    // as root.
    if (st.st_uid != ::geteuid()) {
        *error = QString("The directory '%1' belongs to another user.").arg(dir);
        return false;
    }
    // The mask includes the setuid, setgid and sticky bits, so a directory with mode 02700 is also
    // set back to 0700.
    if ((st.st_mode & 07777) != 0700 && ::chmod(path.constData(), 0700) != 0) {
        *error = QString("Cannot set the mode of the directory '%1' (%2).").arg(dir, systemError());
        return false;
    }
    return true;
}

QString tempProblemDir()
{
    static const QString path =
        QString("%1/zarvo2d/%2").arg(QDir(QDir::tempPath()).absolutePath(), processId());

    QString error;
    if (!preparePrivateDirectory(path, &error))
        fatal(QString("Temporary directory not usable: %1").arg(error));
    return path;
}

QString cacheProblemDir()
{
    // The standard location contains the application's name, so that name must be set before the
    // first call; later changes do not move the path.
    static const QString path =
        QString("%1/cache/%2")
            .arg(QStandardPaths::writableLocation(QStandardPaths::CacheLocation), processId());

    QDir().mkpath(path);
    return path;
}

QString userDataDir()
{
    // Ends with a slash, unlike the temporary and cache paths, so a file name can be appended
    // directly.
    static const QString path =
        QString("%1/zarvo2d/")
            .arg(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));

    QDir().mkpath(path);
    return path;
}

QString tempProblemFileName()
{
    // Goes through tempProblemDir(), so asking for the name also creates the directory and may end
    // the process.
    return tempProblemDir() + "/temp";
}

QString compatibleFilename(const QString& fileName)
{
    return fileName;
}

QString readFileContent(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();

    QTextStream stream(&file);
    const QString content = stream.readAll();
    // An empty file reads as an empty text, not as the null text of a failure.
    return content.isNull() ? QString("") : content;
}

QByteArray readFileContentByteArray(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();

    const QByteArray content = file.readAll();
    return content.isNull() ? QByteArray("") : content;
}

namespace
{
// Writes through a text stream or directly, then closes; every step's failure counts.
template <typename Write>
bool writeFile(const QString& fileName, QIODevice::OpenMode mode, Write write)
{
    // Opening with WriteOnly alone empties an existing file at once, so a write that fails later
    // does not leave the old content behind.
    QFile file(fileName);
    if (!file.open(mode)) {
        qWarning("File '%s' cannot be opened for writing (%s).", qPrintable(fileName),
                 qPrintable(file.errorString()));
        return false;
    }

    bool ok = write(file);
    // flush() stands on the left so that it runs even after a failed write. Buffered data may
    // reach the system only here, which is where a full disk can show.
    ok = file.flush() && ok;
    file.close();
    if (!ok || file.error() != QFileDevice::NoError) {
        qWarning("File '%s' cannot be written (%s).", qPrintable(fileName),
                 qPrintable(file.errorString()));
        return false;
    }
    return true;
}
} // namespace

bool writeStringContent(const QString& fileName, QString content)
{
    return writeStringContent(fileName, &content);
}

bool writeStringContent(const QString& fileName, const QString* content)
{
    // Checked before the file is opened, so a null pointer leaves an existing file untouched.
    if (!content) {
        qWarning("File '%s' cannot be written (no content).", qPrintable(fileName));
        return false;
    }
    return writeFile(fileName, QIODevice::WriteOnly, [content](QFile& file) {
        QTextStream stream(&file);
        stream << *content;
        // The stream has its own buffer; without this flush the status would be read before the
        // text had reached the file.
        stream.flush();
        return stream.status() == QTextStream::Ok;
    });
}

bool writeStringContentByteArray(const QString& fileName, QByteArray content)
{
    // write() returns the number of bytes taken, or -1 on error, so the comparison catches short
    // writes as well.
    return writeFile(fileName, QIODevice::WriteOnly,
                     [&content](QFile& file) { return file.write(content) == content.size(); });
}

bool appendToFile(const QString& fileName, const QString& str)
{
    return writeFile(fileName, QIODevice::Append | QIODevice::Text, [&str](QFile& file) {
        QTextStream stream(&file);
        // Qt::endl also flushes the stream, so the status below covers the whole text.
        stream << str << Qt::endl;
        return stream.status() == QTextStream::Ok;
    });
}

bool removeDirectory(const QString& str)
{
    QDir dir(str);
    if (!dir.exists())
        return false;

    bool failed = false;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        // A link is removed as a link: following it would empty a directory elsewhere.
        if (entry.isDir() && !entry.isSymLink()) {
            // The recursive call stands on the left of || so that it runs even after an earlier
            // failure. A failed subdirectory does not stop the loop, whereas a file that cannot be
            // removed does.
            failed = removeDirectory(entry.absoluteFilePath()) || failed;
        } else if (!QFile::remove(entry.absoluteFilePath())) {
            failed = true;
            break;
        }
    }

    // rmdir() removes only an empty directory, so anything left inside turns up here as a failure.
    if (!dir.rmdir(dir.absolutePath()))
        failed = true;
    return failed;
}

QString stringListToString(const QStringList& list)
{
    QStringList items;
    for (const QString& item : list)
        if (!item.isEmpty())
            items.append(item);
    return items.join(", ");
}

QTime milisecondsToTime(int ms)
{
    constexpr int msPerDay = 86400000;
    constexpr int msPerHour = 3600000;
    constexpr int msPerMinute = 60000;
    constexpr int msPerSecond = 1000;

    // For example, 90061001 leaves 3661001 after the whole day is dropped, which becomes
    // 01:01:01.001. A negative remainder stays negative and gives an invalid QTime.
    int rest = ms % msPerDay;
    const int hours = rest / msPerHour;
    rest %= msPerHour;
    const int minutes = rest / msPerMinute;
    rest %= msPerMinute;
    const int seconds = rest / msPerSecond;
    rest %= msPerSecond;

    return QTime(hours, minutes, seconds, rest);
}

void msleep(unsigned long msecs)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(msecs));
}
