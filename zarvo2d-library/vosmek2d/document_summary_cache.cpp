#include "vosmek2d/document_summary_cache.h"

#include "util/xml_document.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QStandardPaths>
#include <functional>
#include <mutex>
#include <string_view>

namespace
{

// The cache file's first text: a file of another layout (or of other keys) is no cache.
const char* const formatTag = "Zarvo2D document summaries 2";
// Bounds of what is read back and kept: the catalogues hold some twenty files, so a larger
// cache is stale (files of older versions) or not ours.
constexpr qint64 maximumFileSize = 1 << 20;
constexpr int maximumSummaries = 256;
// The largest definition document whose summary is kept; the shipped ones have at most 100 kB.
constexpr qint64 maximumDocumentSize = 4 << 20;

struct Store {
    std::mutex mutex;
    bool loaded = false;
    QHash<QByteArray, QByteArray> summaries;
};

Store& store()
{
    // Never destroyed: a catalogue may be read while static objects go.
    static auto* instance = new Store;
    return *instance;
}

// The key tells a changed file (or schema) from the one read before. It guards against no one:
// whoever can write a definition file or the cache can change what the program runs anyway, so a
// 64-bit hash beside the length tells the versions of a file apart as a digest would, in a tenth
// of the time (SHA-1 took half a millisecond over the catalogues, a hundredth of a script's
// start). A standard library that hashes otherwise only misses the summaries once.
QByteArray digest(const QByteArray& data)
{
    const quint64 values[] = {
        quint64(data.size()),
        quint64(std::hash<std::string_view>()(std::string_view(data.constData(), data.size())))};
    return QByteArray(reinterpret_cast<const char*>(values), sizeof values);
}

// The module schema's content, which decides how every definition document reads.
const QByteArray& schemaDigest()
{
    static const QByteArray value = [] {
        QFile schema(XmlDocument::schemaLocation("module_xml.xsd"));
        if (!schema.open(QIODevice::ReadOnly))
            return QByteArray();
        return digest(schema.readAll());
    }();
    return value;
}

QByteArray key(const QString& purpose, const QByteArray& content)
{
    return purpose.toUtf8() + '\0' + schemaDigest() + digest(content);
}

// The summaries of the cache file; none where it is missing, too large or of another layout.
QHash<QByteArray, QByteArray> readFile()
{
    QFile file(DocumentSummaryCache::fileName());
    if (file.size() > maximumFileSize || !file.open(QIODevice::ReadOnly))
        return {};
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_5_15);
    QByteArray tag;
    qint32 count = 0;
    in >> tag >> count;
    if (tag != formatTag || count < 0 || count > maximumSummaries)
        return {};
    QHash<QByteArray, QByteArray> summaries;
    for (qint32 i = 0; i < count; i++) {
        QByteArray name;
        QByteArray summary;
        in >> name >> summary;
        summaries.insert(name, summary);
    }
    return in.status() == QDataStream::Ok ? summaries : QHash<QByteArray, QByteArray>();
}

// Reads the cache file into the store; the caller holds the store's lock.
void load(Store& cache)
{
    cache.loaded = true;
    cache.summaries = readFile();
}

// Writes the store to the cache file; the caller holds the store's lock. What other runs of the
// program (a window and a script at once) kept in the file since this one read it stays there.
void save(Store& cache)
{
    QHash<QByteArray, QByteArray> merged = readFile();
    for (auto it = cache.summaries.cbegin(); it != cache.summaries.cend(); ++it)
        merged.insert(it.key(), it.value());
    if (merged.count() <= maximumSummaries)
        cache.summaries = merged;
    const QString fileName = DocumentSummaryCache::fileName();
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_5_15);
    out << QByteArray(formatTag) << qint32(cache.summaries.count());
    for (auto it = cache.summaries.cbegin(); it != cache.summaries.cend(); ++it)
        out << it.key() << it.value();
    file.commit();
}

} // namespace

QByteArray DocumentSummaryCache::content(const QString& fileName)
{
    QFile file(fileName);
    if (file.size() > maximumDocumentSize || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    // Read by its size (a buffer of the largest size for each file cost more than the reading);
    // what a file holds beyond the size it tells (one that grows, a device) is read within the
    // bound.
    const qint64 size = file.size();
    QByteArray text = file.read(size + 1);
    if (text.size() > size)
        text += file.read(maximumDocumentSize + 1 - text.size());
    return text.size() > maximumDocumentSize ? QByteArray() : text;
}

QByteArray DocumentSummaryCache::summary(const QString& purpose, const QByteArray& content)
{
    if (content.isNull())
        return QByteArray();
    Store& cache = store();
    const QByteArray name = key(purpose, content);
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (!cache.loaded)
        load(cache);
    return cache.summaries.value(name);
}

void DocumentSummaryCache::keep(const QString& purpose, const QByteArray& content,
                                const QByteArray& summary)
{
    if (content.isNull())
        return;
    Store& cache = store();
    const QByteArray name = key(purpose, content);
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (!cache.loaded)
        load(cache);
    if (cache.summaries.value(name) == summary)
        return;
    if (cache.summaries.count() >= maximumSummaries)
        cache.summaries.clear();
    cache.summaries.insert(name, summary);
    save(cache);
}

void DocumentSummaryCache::reload()
{
    Store& cache = store();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.loaded = false;
    cache.summaries.clear();
}

QString DocumentSummaryCache::fileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/document_summaries";
}
