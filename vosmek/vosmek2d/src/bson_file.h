#pragma once

#include "bson_document_view.h"

#include <bson/bson.h>
#include <cstdint>
#include <vector>

namespace Vosmek::Vosmek2D
{

/// The file itself could not be opened or read (a missing file, a folder, a read error), as
/// opposed to a file that holds no well-formed document.
class BsonReadError : public BsonFormatError
{
public:
    using BsonFormatError::BsonFormatError;
};

/// A BSON document read whole from a file. The bytes are checked for structure before anything
/// is read from them: the length prefix must match the file size, and every element, embedded
/// document and array must lie inside its parent. Files may come from archives made elsewhere,
/// so nothing in them is trusted.
class BsonFile
{
public:
    /// Reads and checks the file.
    /// @throws BsonReadError when the file cannot be opened or read, or is no regular file;
    ///         BsonFormatError when it holds no well-formed document (both texts name the file)
    explicit BsonFile(const char* filename);
    /// Checks bytes held in memory, as for a file.
    explicit BsonFile(std::vector<uint8_t> bytes);

    BsonFile(const BsonFile&) = delete;
    BsonFile& operator=(const BsonFile&) = delete;

    /// The document; valid while this object lives.
    BsonDocumentView view() const { return BsonDocumentView(&document); }

    /// Writes a finished document's bytes to the file, replacing what it held.
    /// @throws Exceptions::IOException (write) when the file cannot be opened or written
    static void write(const char* filename, const bson_t* document);
    /// Writes the bytes of a finished document to the file, replacing what it held.
    /// @throws Exceptions::IOException (write) when the file cannot be opened or written
    static void write(const char* filename, const std::vector<uint8_t>& bytes);

    /// Largest file a reader accepts: the largest length a BSON document can declare.
    static constexpr int64_t max_size = INT32_MAX;

private:
    void check(const char* name);

    std::vector<uint8_t> bytes;
    bson_t document;
};

} // namespace Vosmek::Vosmek2D
