#pragma once

#include <QByteArray>
#include <QString>

/// What the catalogues of module and coupling files keep of each file they have read, from one
/// run of the program to the next: reading the definition documents whole (with validation for
/// the couplings) took a tenth of the start of a script run, while the catalogues need a name or
/// a few keys of each.
///
/// A summary is filed under the file's content, the purpose of the read and the module schema
/// (its content too): a changed file, another reading of it or a changed schema finds nothing
/// and reads the file again. Only files that were read without fault are kept, so a broken file
/// is read, and refused with its reason, every time. The summaries live in one file of the
/// user's cache folder, replaced whole; one that cannot be read or written is no summary.
///
/// All operations may be called from any thread.
class DocumentSummaryCache
{
public:
    DocumentSummaryCache() = delete;

    /// The content of a definition document that may be looked up: null when the file cannot be
    /// read or is larger than any definition document (such a file is only read the usual way,
    /// within its reader's bounds).
    static QByteArray content(const QString& fileName);
    /// The summary kept for the content under the purpose, or a null array (also for a null
    /// content).
    static QByteArray summary(const QString& purpose, const QByteArray& content);
    /// Keeps the summary of the content under the purpose (and writes the cache file); a null
    /// content is not kept.
    static void keep(const QString& purpose, const QByteArray& content, const QByteArray& summary);

    /// The cache file.
    static QString fileName();
    /// Forgets what this process has read of the cache file, which the next lookup reads again
    /// as a new run of the program would.
    static void reload();
};
