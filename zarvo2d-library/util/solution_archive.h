#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

/// Unpacking of solution archives (zip files of a problem's cache directory) into a folder.
namespace SolutionArchive
{

/// The largest entry unpacked: ten times the largest document the readers take (mesh, space and
/// solution files of some two million elements). An entry is streamed to disk in blocks and
/// stopped at the bound, so neither memory nor disk holds more of it.
constexpr qint64 defaultMaxEntryBytes = qint64(2560) << 20;
/// The most bytes one archive unpacks to, over all its entries: a small archive of highly
/// compressible entries must not fill the disk.
constexpr qint64 defaultMaxTotalBytes = qint64(8) << 30;

struct Limits {
    qint64 maxEntryBytes = defaultMaxEntryBytes;
    qint64 maxTotalBytes = defaultMaxTotalBytes;
};

/// Unpacks every entry that stays inside the folder, replacing files of the same names. Refused
/// are: absolute names, names with a ".." step or a backslash or colon, symbolic links, entries
/// whose path passes through a symbolic link already in the folder (no folder is created
/// beyond one), and entries larger than the limit (nothing of them is kept); once the total
/// limit is reached the remaining entries are refused too. Each refusal or failure adds one
/// line to errors.
/// @return false when the archive cannot be read at all
bool unpack(const QString& archive, const QString& folder, QStringList* errors,
            const Limits& limits = Limits());

} // namespace SolutionArchive
