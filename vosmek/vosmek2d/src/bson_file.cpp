/*
 * Loads a BSON document from a file or from memory, and writes one to a file. Both constructors
 * fill bytes and end in check, so construction succeeds only when the structure has been verified.
 * The document member points into bytes, which must therefore not be resized afterwards. Trouble
 * with reading the file raises BsonReadError, unusable content BsonFormatError, and a failed write
 * IOException.
 */
#include "bson_file.h"

#include "common/exceptions.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace Vosmek::Vosmek2D
{

namespace
{

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The smallest document: a length and the terminating zero.
constexpr size_t min_document_size = 5;

} // namespace

BsonFile::BsonFile(const char* filename)
{
    const std::string name = filename ? filename : "";
    FilePtr file(filename ? std::fopen(filename, "rb") : nullptr);
    if (!file)
        throw BsonReadError("The file '" + name + "' cannot be opened for reading.");
    // A folder opens like a file, and its size is whatever the file system reports.
    struct stat status;
    // Asked of the open file and not of the path, so the answer concerns the very file that is
    // read below.
    if (fstat(fileno(file.get()), &status) != 0 || !S_ISREG(status.st_mode))
        throw BsonReadError("The file '" + name + "' is not a regular file.");
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        throw BsonReadError("The file '" + name + "' cannot be read.");
    const long size = std::ftell(file.get());
    if (size < 0)
        throw BsonReadError("The file '" + name + "' cannot be read.");
    // Tested before the buffer is sized, so an oversized file costs no memory.
    if (size > max_size)
        throw BsonFormatError("The file '" + name + "' is too large for a BSON document.");
    std::rewind(file.get());
    bytes.resize(static_cast<size_t>(size));
    // An empty file skips the read and is then refused in check as too short.
    if (size > 0 && std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        throw BsonReadError("The file '" + name + "' cannot be read.");
    check(name.c_str());
}

BsonFile::BsonFile(std::vector<uint8_t> data) : bytes(std::move(data))
{
    check("(memory)");
}

void BsonFile::check(const char* name)
{
    const std::string prefix = std::string("The file '") + name + "' ";
    if (bytes.size() < min_document_size)
        throw BsonFormatError(prefix + "is not a BSON document (too short).");
    uint32_t declared = 0;
    std::memcpy(&declared, bytes.data(), sizeof declared);
    declared = BSON_UINT32_FROM_LE(declared);
    // Catches cut files and trailing bytes: the first 60 bytes of a 100-byte document still
    // declare 100.
    if (static_cast<size_t>(declared) != bytes.size())
        throw BsonFormatError(prefix + "is not a BSON document (its length does not match).");
    if (!bson_init_static(&document, bytes.data(), bytes.size()))
        throw BsonFormatError(prefix + "is not a BSON document.");
    size_t offset = 0;
    // Walks the whole structure, so that corruption is found here and not during later iteration;
    // optional checks such as UTF-8 validity are not requested.
    if (!bson_validate(&document, BSON_VALIDATE_NONE, &offset))
        throw BsonFormatError(prefix + "holds a corrupted BSON document (at byte " +
                              std::to_string(offset) + ").");
}

namespace
{

void write_bytes(const char* filename, const uint8_t* data, size_t length)
{
    using Exceptions::IOException;
    FilePtr file(filename ? std::fopen(filename, "wb") : nullptr);
    if (!file)
        throw IOException(IOException::DirectionWrite, filename);
    if (std::fwrite(data, 1, length, file.get()) != length)
        throw IOException(IOException::DirectionWrite, filename);
    // Buffered bytes may be written out only at closing, so a full disk can show up here. Calling
    // release keeps FileCloser from closing the file a second time.
    if (std::fclose(file.release()) != 0)
        throw IOException(IOException::DirectionWrite, filename);
}

} // namespace

void BsonFile::write(const char* filename, const bson_t* document)
{
    write_bytes(filename, bson_get_data(document), document->len);
}

void BsonFile::write(const char* filename, const std::vector<uint8_t>& bytes)
{
    write_bytes(filename, bytes.data(), bytes.size());
}

} // namespace Vosmek::Vosmek2D
