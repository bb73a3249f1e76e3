/*
 * Converts a mesh element to and from one BSON entry; write and read must use the same keys and
 * types.
 */
#include "mesh/bson_element_record.h"

#include "bson_builder.h"
#include "bson_document_view.h"

namespace Vosmek::Vosmek2D
{

void BsonElementRecord::write(bson_t* array) const
{
    bson_t entry;
    BsonBuilder::begin_document(array, "element", &entry);
    BsonBuilder::append_int(&entry, "v1", v1);
    BsonBuilder::append_int(&entry, "v2", v2);
    BsonBuilder::append_int(&entry, "v3", v3);
    BsonBuilder::append_int(&entry, "v4", v4);
    BsonBuilder::append_string(&entry, "marker", marker);
    BsonBuilder::append_int(&entry, "i", i);
    BsonBuilder::end_document(array, &entry);
}

// Fields are assigned one after another, so an exception midway leaves the record partly
// overwritten.
void BsonElementRecord::read(const BsonDocumentView& entry)
{
    v1 = entry.get_int("v1");
    v2 = entry.get_int("v2");
    v3 = entry.get_int("v3");
    v4 = entry.get_int("v4");
    marker = entry.get_string("marker");
    i = entry.get_int("i");
}

} // namespace Vosmek::Vosmek2D
