#pragma once

#include <bson/bson.h>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vosmek::Vosmek2D
{

/// A BSON document that is not well formed, or that lacks a value a reader needs. Readers turn
/// it into their own load failure.
class BsonFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Typed read access to one BSON document (a whole file or an embedded document of it). The
/// document must have passed BsonFile's structure check, so that iterating over it never leaves
/// its buffer. Values are looked up by key; array entries are taken in order whatever their keys.
///
/// Numbers convert between the BSON integer and double types; a 32-bit integer read from a
/// 64-bit integer or a double must fit (a double is truncated towards zero). A missing key or a
/// value of another type is a BsonFormatError naming the key, never a silent 0.
class BsonDocumentView
{
public:
    /// A view of a document that outlives it. @param document not null
    explicit BsonDocumentView(const bson_t* document);

    bool has(const char* key) const;

    /// @throws BsonFormatError when the key is missing or holds no number
    int32_t get_int(const char* key) const;
    double get_double(const char* key) const;
    /// @throws BsonFormatError when the key is missing or holds no boolean
    bool get_bool(const char* key) const;
    /// A text; a value of another type reads as an empty text.
    /// @throws BsonFormatError when the key is missing
    std::string get_string(const char* key) const;

    /// Every entry of the array under the key, in order.
    /// @throws BsonFormatError when the key is missing, holds no array or an entry of another type
    std::vector<int32_t> get_int_array(const char* key) const;
    std::vector<double> get_double_array(const char* key) const;
    /// Booleans; a number counts as true when it is not zero.
    std::vector<bool> get_bool_array(const char* key) const;
    /// Entries that are not texts read as empty texts.
    std::vector<std::string> get_string_array(const char* key) const;
    /// Arrays of integers, each an entry of the array under the key.
    std::vector<std::vector<int32_t>> get_int_array_list(const char* key) const;
    /// Embedded documents; the views point into this document's buffer.
    std::vector<BsonDocumentView> get_document_array(const char* key) const;

private:
    // An iterator positioned on the key, or a BsonFormatError.
    bson_iter_t find(const char* key) const;
    // An iterator over the entries of the array under the key.
    bson_iter_t find_array(const char* key) const;

    bson_t document;
};

} // namespace Vosmek::Vosmek2D
