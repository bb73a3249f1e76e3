#pragma once

#include <bson/bson.h>
#include <cstddef>
#include <string>
#include <vector>

namespace Vosmek::Vosmek2D
{

/// Appends to BSON documents being built, failing loudly where the library refuses (a document
/// beyond the format's size limit). The engine's files give array entries fixed names ("c",
/// "vertex", ...) instead of running indices; the readers take entries in order.
class BsonBuilder
{
public:
    /// @throws Exceptions::Exception when the document cannot grow
    static void append_int(bson_t* doc, const char* key, int value);
    static void append_double(bson_t* doc, const char* key, double value);
    static void append_bool(bson_t* doc, const char* key, bool value);
    static void append_string(bson_t* doc, const char* key, const std::string& value);

    /// Starts an array or an embedded document under the key; the child must be ended before
    /// anything else is appended to the parent.
    static void begin_array(bson_t* parent, const char* key, bson_t* child);
    static void end_array(bson_t* parent, bson_t* child);
    static void begin_document(bson_t* parent, const char* key, bson_t* child);
    static void end_document(bson_t* parent, bson_t* child);

    /// An array under `key` whose entries all carry `entry_key`.
    static void append_int_array(bson_t* doc, const char* key, const char* entry_key,
                                 const std::vector<int>& values);
    static void append_double_array(bson_t* doc, const char* key, const char* entry_key,
                                    const std::vector<double>& values);
    /// The same arrays from count values at `values`, written in one piece.
    static void append_int_array(bson_t* doc, const char* key, const char* entry_key,
                                 const int* values, std::size_t count);
    static void append_double_array(bson_t* doc, const char* key, const char* entry_key,
                                    const double* values, std::size_t count);
};

} // namespace Vosmek::Vosmek2D
