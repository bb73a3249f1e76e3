/*
 * Appends values to BSON documents and turns a refusal by the library into an exception. Single
 * values go straight to the matching library call, with key length -1 so that the library measures
 * the zero-terminated key itself. Number arrays are instead laid out byte by byte in a buffer and
 * joined to the document in one call, so the layout here must match the BSON format exactly.
 * Arrays and embedded documents are opened and closed in pairs around a child document.
 */
#include "bson_builder.h"

#include "common/exceptions.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace Vosmek::Vosmek2D
{

namespace
{

void check(bool appended, const char* key)
{
    if (!appended)
        throw Exceptions::Exception("A BSON document cannot take the value '%s': it would grow "
                                    "beyond the format's size limit.",
                                    key);
}

/// Writes the array's entries as the library would append them one by one (type, entry key,
/// little-endian value) into one buffer and appends that whole: one library call in place of one
/// per entry.
template <typename Value, typename Encode>
void append_packed_array(bson_t* doc, const char* key, const char* entry_key, uint8_t type,
                         const Value* values, std::size_t count, Encode encode)
{
    const std::size_t key_size = std::strlen(entry_key) + 1;
    // For the key "c" and int values this is 1 + 2 + 4 = 7 bytes, so three entries need 4 + 21 + 1
    // = 26 bytes in all.
    const std::size_t entry_size = 1 + key_size + sizeof(Value);
    // A document: its length, the entries, a closing zero.
    const std::size_t size = 4 + count * entry_size + 1;
    // BSON stores a document's length as a signed 32-bit number. Passing false makes check throw,
    // before the buffer is allocated.
    if (size > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        check(false, key);
    std::vector<uint8_t> bytes(size);
    const uint32_t length = BSON_UINT32_TO_LE(static_cast<uint32_t>(size));
    std::memcpy(bytes.data(), &length, 4);
    uint8_t* entry = bytes.data() + 4;
    for (std::size_t i = 0; i < count; i++, entry += entry_size) {
        entry[0] = type;
        std::memcpy(entry + 1, entry_key, key_size);
        const auto value = encode(values[i]);
        // The step between entries was computed from sizeof(Value), so an encoding of another
        // width would not fit its slot.
        static_assert(sizeof(value) == sizeof(Value));
        // Copied with memcpy because the value can lie at an unaligned address, such as offset 3
        // of an entry whose key is "c".
        std::memcpy(entry + 1 + key_size, &value, sizeof(Value));
    }
    bytes[size - 1] = 0;
    // This document only borrows the buffer, so bytes must live until bson_concat has copied the
    // entries into the array.
    bson_t entries;
    check(bson_init_static(&entries, bytes.data(), size), key);
    bson_t array;
    BsonBuilder::begin_array(doc, key, &array);
    check(bson_concat(&array, &entries), key);
    BsonBuilder::end_array(doc, &array);
}

} // namespace

void BsonBuilder::append_int_array(bson_t* doc, const char* key, const char* entry_key,
                                   const int* values, std::size_t count)
{
    append_packed_array(doc, key, entry_key, BSON_TYPE_INT32, values, count, [](int value) {
        // The swap works on the unsigned bit pattern, so negative values keep their two's
        // complement bytes: -1 becomes four bytes of 255.
        return static_cast<int32_t>(BSON_UINT32_TO_LE(static_cast<uint32_t>(value)));
    });
}

void BsonBuilder::append_double_array(bson_t* doc, const char* key, const char* entry_key,
                                      const double* values, std::size_t count)
{
    append_packed_array(doc, key, entry_key, BSON_TYPE_DOUBLE, values, count,
                        [](double value) { return BSON_DOUBLE_TO_LE(value); });
}

void BsonBuilder::append_int(bson_t* doc, const char* key, int value)
{
    check(bson_append_int32(doc, key, -1, value), key);
}

void BsonBuilder::append_double(bson_t* doc, const char* key, double value)
{
    check(bson_append_double(doc, key, -1, value), key);
}

void BsonBuilder::append_bool(bson_t* doc, const char* key, bool value)
{
    check(bson_append_bool(doc, key, -1, value), key);
}

void BsonBuilder::append_string(bson_t* doc, const char* key, const std::string& value)
{
    check(bson_append_utf8(doc, key, -1, value.c_str(), static_cast<int>(value.size())), key);
}

void BsonBuilder::begin_array(bson_t* parent, const char* key, bson_t* child)
{
    check(bson_append_array_begin(parent, key, -1, child), key);
}

void BsonBuilder::end_array(bson_t* parent, bson_t* child)
{
    // The key is not passed to this call, so a failure is reported under the word "array" instead.
    check(bson_append_array_end(parent, child), "array");
}

void BsonBuilder::begin_document(bson_t* parent, const char* key, bson_t* child)
{
    check(bson_append_document_begin(parent, key, -1, child), key);
}

void BsonBuilder::end_document(bson_t* parent, bson_t* child)
{
    check(bson_append_document_end(parent, child), "document");
}

void BsonBuilder::append_int_array(bson_t* doc, const char* key, const char* entry_key,
                                   const std::vector<int>& values)
{
    append_int_array(doc, key, entry_key, values.data(), values.size());
}

void BsonBuilder::append_double_array(bson_t* doc, const char* key, const char* entry_key,
                                      const std::vector<double>& values)
{
    append_double_array(doc, key, entry_key, values.data(), values.size());
}

} // namespace Vosmek::Vosmek2D
