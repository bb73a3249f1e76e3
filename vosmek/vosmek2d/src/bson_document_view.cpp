/*
 * Reads typed values out of a BSON document without copying the document. The number getters find
 * the key, then hand the iterator to a converter that returns false for a value it cannot take; a
 * shared helper turns that into a BsonFormatError naming the key. Array getters step into the
 * array with find_array and go through its entries in stored order. The source's bytes must stay
 * in place while a view is in use.
 */
#include "bson_document_view.h"

#include <cmath>
#include <limits>

namespace Vosmek::Vosmek2D
{

namespace
{

std::string quoted(const char* key)
{
    return std::string("'") + key + "'";
}

// The number an iterator points at, as a 32-bit integer.
bool as_int32(const bson_iter_t& it, int32_t& out)
{
    // A double holds both limits exactly, so the range tests are exact at the edges: 2147483647
    // passes and 2147483648 does not.
    constexpr double lowest = std::numeric_limits<int32_t>::min();
    constexpr double highest = std::numeric_limits<int32_t>::max();
    switch (bson_iter_type(&it)) {
    case BSON_TYPE_INT32:
        out = bson_iter_int32(&it);
        return true;
    case BSON_TYPE_INT64: {
        const int64_t v = bson_iter_int64(&it);
        if (v < lowest || v > highest)
            return false;
        out = static_cast<int32_t>(v);
        return true;
    }
    case BSON_TYPE_DOUBLE: {
        // Truncating before the range test lets 2147483647.5 through as 2147483647; -2.7 becomes
        // -2.
        const double v = std::trunc(bson_iter_double(&it));
        // Written as a negation so that NaN, for which both comparisons are false, is refused;
        // casting it to an integer would be undefined.
        if (!(v >= lowest && v <= highest))
            return false;
        out = static_cast<int32_t>(v);
        return true;
    }
    default:
        return false;
    }
}

bool as_double(const bson_iter_t& it, double& out)
{
    switch (bson_iter_type(&it)) {
    case BSON_TYPE_INT32:
        out = bson_iter_int32(&it);
        return true;
    case BSON_TYPE_INT64:
        out = static_cast<double>(bson_iter_int64(&it));
        return true;
    case BSON_TYPE_DOUBLE:
        out = bson_iter_double(&it);
        return true;
    default:
        return false;
    }
}

std::string as_string(const bson_iter_t& it)
{
    // A value of another type gives an empty text, which callers cannot tell from a stored empty
    // text.
    if (!BSON_ITER_HOLDS_UTF8(&it))
        return std::string();
    uint32_t length = 0;
    const char* text = bson_iter_utf8(&it, &length);
    // The length is passed on so that a text with a zero byte inside is not cut there.
    return std::string(text, length);
}

// A boolean, or a number that stands for one (non-zero is true).
bool as_bool_or_number(const bson_iter_t& it, bool& out)
{
    int32_t number = 0;
    // Numbers go through as_int32, so one outside the 32-bit range is refused and not read as
    // true.
    if (BSON_ITER_HOLDS_BOOL(&it))
        out = bson_iter_bool(&it);
    else if (as_int32(it, number))
        out = number != 0;
    else
        return false;
    return true;
}

// Never reports failure; the bool result only gives it the shape that read_entries expects.
bool as_any_string(const bson_iter_t& it, std::string& out)
{
    out = as_string(it);
    return true;
}

// The value at the key's iterator, read by `read`; `kind` names what it must hold.
template <class T, class Read>
T read_value(const bson_iter_t& it, const char* key, Read read, const char* kind)
{
    T value{};
    if (!read(it, value))
        throw BsonFormatError("The key " + quoted(key) + " does not hold " + kind + ".");
    return value;
}

// The entries of the array at `it`, each read by `read`; `kind` names what each must hold.
template <class T, class Read>
std::vector<T> read_entries(const bson_iter_t& array, const char* key, Read read, const char* kind)
{
    bson_iter_t it = array;
    std::vector<T> values;
    // The iterator starts before the first entry, so the loop advances before it reads; an empty
    // array gives an empty vector.
    while (bson_iter_next(&it)) {
        // A local variable is needed because std::vector<bool> has no real bool elements that read
        // could fill by reference.
        T value{};
        if (!read(it, value))
            throw BsonFormatError("An entry of " + quoted(key) + " does not hold " + kind + ".");
        values.push_back(value);
    }
    return values;
}

} // namespace

BsonDocumentView::BsonDocumentView(const bson_t* source)
{
    // The view refers to the source's own bytes. This call checks the length and the closing zero,
    // not the entries.
    if (!bson_init_static(&document, bson_get_data(source), source->len))
        throw BsonFormatError("A BSON document is not well formed.");
}

bool BsonDocumentView::has(const char* key) const
{
    bson_iter_t it;
    return bson_iter_init_find(&it, &document, key);
}

bson_iter_t BsonDocumentView::find(const char* key) const
{
    bson_iter_t it;
    if (!bson_iter_init_find(&it, &document, key))
        throw BsonFormatError("The key " + quoted(key) + " is missing.");
    return it;
}

bson_iter_t BsonDocumentView::find_array(const char* key) const
{
    bson_iter_t it = find(key);
    bson_iter_t child;
    if (!BSON_ITER_HOLDS_ARRAY(&it) || !bson_iter_recurse(&it, &child))
        throw BsonFormatError("The key " + quoted(key) + " does not hold an array.");
    return child;
}

int32_t BsonDocumentView::get_int(const char* key) const
{
    return read_value<int32_t>(find(key), key, as_int32, "a 32-bit integer");
}

double BsonDocumentView::get_double(const char* key) const
{
    return read_value<double>(find(key), key, as_double, "a number");
}

bool BsonDocumentView::get_bool(const char* key) const
{
    bson_iter_t it = find(key);
    // Stricter than get_bool_array: a number is not accepted in place of a boolean here.
    if (!BSON_ITER_HOLDS_BOOL(&it))
        throw BsonFormatError("The key " + quoted(key) + " does not hold a boolean.");
    return bson_iter_bool(&it);
}

std::string BsonDocumentView::get_string(const char* key) const
{
    bson_iter_t it = find(key);
    return as_string(it);
}

std::vector<int32_t> BsonDocumentView::get_int_array(const char* key) const
{
    return read_entries<int32_t>(find_array(key), key, as_int32, "a 32-bit integer");
}

std::vector<double> BsonDocumentView::get_double_array(const char* key) const
{
    return read_entries<double>(find_array(key), key, as_double, "a number");
}

std::vector<bool> BsonDocumentView::get_bool_array(const char* key) const
{
    return read_entries<bool>(find_array(key), key, as_bool_or_number, "a boolean");
}

std::vector<std::string> BsonDocumentView::get_string_array(const char* key) const
{
    return read_entries<std::string>(find_array(key), key, as_any_string, "a string");
}

std::vector<std::vector<int32_t>> BsonDocumentView::get_int_array_list(const char* key) const
{
    bson_iter_t it = find_array(key);
    std::vector<std::vector<int32_t>> lists;
    while (bson_iter_next(&it)) {
        bson_iter_t entry;
        if (!BSON_ITER_HOLDS_ARRAY(&it) || !bson_iter_recurse(&it, &entry))
            throw BsonFormatError("An entry of " + quoted(key) + " is not an array.");
        // Added before the entries are read, so an empty inner array still gives an empty list and
        // the outer positions are kept.
        lists.emplace_back();
        while (bson_iter_next(&entry)) {
            int32_t value = 0;
            if (!as_int32(entry, value))
                throw BsonFormatError("An entry of " + quoted(key) +
                                      " holds a value that is not a 32-bit integer.");
            lists.back().push_back(value);
        }
    }
    return lists;
}

std::vector<BsonDocumentView> BsonDocumentView::get_document_array(const char* key) const
{
    bson_iter_t it = find_array(key);
    std::vector<BsonDocumentView> values;
    while (bson_iter_next(&it)) {
        uint32_t length = 0;
        const uint8_t* data = nullptr;
        bson_t entry;
        if (BSON_ITER_HOLDS_DOCUMENT(&it))
            bson_iter_document(&it, &length, &data);
        // The data pointer is still null when the entry is not a document, so one test covers both
        // a wrong type and bytes the library refuses.
        if (data == nullptr || !bson_init_static(&entry, data, length))
            throw BsonFormatError("An entry of " + quoted(key) + " is not a document.");
        values.emplace_back(&entry);
    }
    return values;
}

} // namespace Vosmek::Vosmek2D
