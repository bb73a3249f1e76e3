/*
 * Stores one subdomain as a nested BSON document and reads it back under the same keys. The four
 * number lists go through the integer-array helpers, while the refinements form an array of small
 * documents whose order is kept both ways.
 */
#include "mesh/bson_subdomain_record.h"

#include "bson_builder.h"
#include "bson_document_view.h"

namespace Vosmek::Vosmek2D
{

void BsonSubdomainRecord::write(bson_t* array) const
{
    bson_t entry;
    BsonBuilder::begin_document(array, "subdomain", &entry);
    BsonBuilder::append_int_array(&entry, "vertices", "i", vertices);
    BsonBuilder::append_int_array(&entry, "elements", "i", elements);
    BsonBuilder::append_int_array(&entry, "boundary_edges", "i", boundary_edges);
    BsonBuilder::append_int_array(&entry, "inner_edges", "i", inner_edges);
    // The refinement list is nested in the entry, so it is closed first, then the entry in the
    // outer array.
    bson_t list;
    BsonBuilder::begin_array(&entry, "refinements", &list);
    for (const BsonRefinementRecord& r : refinements) {
        bson_t ref;
        BsonBuilder::begin_document(&list, "refinement", &ref);
        BsonBuilder::append_int(&ref, "id", r.id);
        BsonBuilder::append_int(&ref, "type", r.type);
        BsonBuilder::end_document(&list, &ref);
    }
    BsonBuilder::end_array(&entry, &list);
    BsonBuilder::end_document(array, &entry);
}

void BsonSubdomainRecord::read(const BsonDocumentView& entry)
{
    vertices = entry.get_int_array("vertices");
    elements = entry.get_int_array("elements");
    boundary_edges = entry.get_int_array("boundary_edges");
    inner_edges = entry.get_int_array("inner_edges");
    // The lists above are replaced by assignment, but refinements are appended one by one and must
    // be emptied first.
    refinements.clear();
    for (const BsonDocumentView& r : entry.get_document_array("refinements"))
        refinements.push_back(BsonRefinementRecord{r.get_int("id"), r.get_int("type")});
}

} // namespace Vosmek::Vosmek2D
