#include "util/solution_archive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>
#include <sys/stat.h>

namespace SolutionArchive
{

namespace
{

// The texts of this file, in the translation context "Scene".
struct Text {
    Q_DECLARE_TR_FUNCTIONS(Scene)
};

// Blocks in which an entry goes from the archive to the disk.
constexpr qint64 blockBytes = 64 * 1024;

// Whether an entry name stays inside the folder it is unpacked into: relative, without a ".."
// step, and not a name that another system would read as a path of its own.
bool isInsideName(const QString& name)
{
    if (name.isEmpty() || name.startsWith('/') || name.contains('\\') || name.contains(':'))
        return false;
    const QStringList steps = name.split('/', Qt::SkipEmptyParts);
    return !steps.isEmpty() && !steps.contains("..") && steps != QStringList{"."};
}

// Whether the entry describes a symbolic link (Unix mode in the upper half of the external
// attributes); links could point anywhere, so none is unpacked.
bool isSymbolicLink(const QuaZipFileInfo64& info)
{
    return S_ISLNK(info.externalAttr >> 16);
}

// Makes the folders of the relative path below the root one step at a time, refusing a step
// that is a symbolic link (or no folder): following one could lead anywhere, and making the
// rest of the path first would already create folders there.
bool makeFoldersInside(const QString& root, const QStringList& steps)
{
    QString path = root;
    for (const QString& step : steps) {
        if (step == ".")
            continue;
        path += "/" + step;
        const QFileInfo info(path);
        if (info.isSymLink())
            return false;
        if (info.exists()) {
            if (!info.isDir())
                return false;
            continue;
        }
        if (!QDir().mkdir(path))
            return false;
    }
    return true;
}

enum class Copy { Done, TooLarge, Failed };

// Streams the open entry into the file, at most maxBytes; nothing is left of a failed copy.
Copy copyEntry(QuaZipFile& entry, const QString& fileName, qint64 maxBytes, qint64* written)
{
    // A link in the way is replaced, never followed.
    if (QFileInfo(fileName).isSymLink())
        QFile::remove(fileName);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return Copy::Failed;
    QByteArray block(static_cast<int>(blockBytes), Qt::Uninitialized);
    *written = 0;
    for (;;) {
        const qint64 read = entry.read(block.data(), blockBytes);
        if (read < 0) {
            file.cancelWriting();
            return Copy::Failed;
        }
        if (read == 0)
            break;
        if (*written + read > maxBytes) {
            file.cancelWriting();
            return Copy::TooLarge;
        }
        if (file.write(block.constData(), read) != read) {
            file.cancelWriting();
            return Copy::Failed;
        }
        *written += read;
    }
    if (entry.getZipError() != UNZ_OK) {
        file.cancelWriting();
        return Copy::Failed;
    }
    return file.commit() ? Copy::Done : Copy::Failed;
}

} // namespace

bool unpack(const QString& archive, const QString& folder, QStringList* errors,
            const Limits& limits)
{
    QuaZip zip(archive);
    if (!zip.open(QuaZip::mdUnzip))
        return false;
    const QString root = QDir(folder).absolutePath();
    qint64 total = 0;
    const auto refuse = [errors](const QString& message) { errors->append(message); };
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        zip.getCurrentFileInfo(&info);
        const QString name = info.name;
        QStringList steps = QDir::cleanPath(name).split('/', Qt::SkipEmptyParts);
        const bool isFolder = name.endsWith('/');
        const QString fileStep = isFolder || steps.isEmpty() ? QString() : steps.takeLast();
        if (!isInsideName(name) || isSymbolicLink(info) || !makeFoldersInside(root, steps)) {
            refuse(
                Text::tr("Entry '%1' of the solution archive is refused: it does not stay inside "
                         "the solution folder.")
                    .arg(name));
            continue;
        }
        if (isFolder)
            continue;

        const qint64 allowed = std::min(limits.maxEntryBytes, limits.maxTotalBytes - total);
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::ReadOnly)) {
            refuse(Text::tr("Entry '%1' of the solution archive cannot be read.").arg(name));
            continue;
        }
        qint64 written = 0;
        const QString target =
            root + "/" + (steps.isEmpty() ? QString() : steps.join('/') + "/") + fileStep;
        const Copy copy = copyEntry(entry, target, allowed, &written);
        entry.close();
        total += written;
        if (copy == Copy::TooLarge)
            refuse(Text::tr("Entry '%1' of the solution archive is refused: it is larger than %2 "
                            "bytes.")
                       .arg(name)
                       .arg(allowed));
        else if (copy == Copy::Failed)
            refuse(Text::tr("Entry '%1' of the solution archive cannot be unpacked.").arg(name));
    }
    zip.close();
    return true;
}

} // namespace SolutionArchive
