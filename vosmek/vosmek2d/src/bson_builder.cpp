#include "bson_builder.h"

#include "common/exceptions.h"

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

} // namespace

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
    bson_t array;
    begin_array(doc, key, &array);
    for (int v : values)
        append_int(&array, entry_key, v);
    end_array(doc, &array);
}

void BsonBuilder::append_double_array(bson_t* doc, const char* key, const char* entry_key,
                                      const std::vector<double>& values)
{
    bson_t array;
    begin_array(doc, key, &array);
    for (double v : values)
        append_double(&array, entry_key, v);
    end_array(doc, &array);
}

} // namespace Vosmek::Vosmek2D
