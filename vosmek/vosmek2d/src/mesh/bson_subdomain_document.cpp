/*
 * Converts the records of a subdomain document to a BSON file and back. Writing opens, fills and
 * closes one top-level array after another in a single document and then hands the finished
 * document to BsonFile. Elements, edges and subdomains write and read themselves through their
 * record types, while vertices and arcs are handled here field by field. Reading replaces the
 * lists in the same key order and checks the vertex positions last, because the bound is the
 * number of vertices read.
 */
#include "mesh/bson_subdomain_document.h"

#include "bson_builder.h"
#include "bson_document_view.h"
#include "bson_file.h"

#include <string>

namespace Vosmek::Vosmek2D
{

namespace
{

// Owns a document being built, also when building fails half-way.
struct OwnedBson {
    OwnedBson() { bson_init(&doc); }
    ~OwnedBson() { bson_destroy(&doc); }
    // Two owners of one bson_t would both destroy its buffer, so copying is ruled out.
    OwnedBson(const OwnedBson&) = delete;
    OwnedBson& operator=(const OwnedBson&) = delete;
    bson_t doc;
};

// The count is an exclusive bound: with 4 vertices the positions 0 to 3 pass and 4 throws, and
// with no vertices every position throws. The index only names the offending record in the
// message.
void check_position(int position, int count, const char* what, int index)
{
    if (position < 0 || position >= count)
        throw BsonFormatError(std::string(what) + " #" + std::to_string(index) +
                              " refers to the vertex position " + std::to_string(position) +
                              ", but the file holds " + std::to_string(count) + " vertices.");
}

} // namespace

void BsonSubdomainDocument::write(const char* filename) const
{
    OwnedBson owned;
    bson_t* doc = &owned.doc;

    // One child handle serves all five arrays in turn, so each array has to be ended before the
    // next one begins.
    bson_t array;
    BsonBuilder::begin_array(doc, "vertices", &array);
    for (const BsonVertexRecord& v : vertices) {
        bson_t entry;
        BsonBuilder::begin_document(&array, "vertex", &entry);
        BsonBuilder::append_double(&entry, "x", v.x);
        BsonBuilder::append_double(&entry, "y", v.y);
        BsonBuilder::append_int(&entry, "i", v.i);
        BsonBuilder::end_document(&array, &entry);
    }
    BsonBuilder::end_array(doc, &array);

    BsonBuilder::begin_array(doc, "elements", &array);
    for (const BsonElementRecord& e : elements)
        e.write(&array);
    BsonBuilder::end_array(doc, &array);

    BsonBuilder::begin_array(doc, "edges", &array);
    for (const BsonEdgeRecord& e : edges)
        e.write(&array);
    BsonBuilder::end_array(doc, &array);

    BsonBuilder::begin_array(doc, "arcs", &array);
    for (const BsonArcRecord& a : arcs) {
        bson_t entry;
        BsonBuilder::begin_document(&array, "arc", &entry);
        BsonBuilder::append_int(&entry, "p1", a.p1);
        BsonBuilder::append_int(&entry, "p2", a.p2);
        BsonBuilder::append_double(&entry, "angle", a.angle);
        BsonBuilder::end_document(&array, &entry);
    }
    BsonBuilder::end_array(doc, &array);

    BsonBuilder::begin_array(doc, "subdomains", &array);
    for (const BsonSubdomainRecord& s : subdomains)
        s.write(&array);
    BsonBuilder::end_array(doc, &array);

    BsonFile::write(filename, doc);
}

void BsonSubdomainDocument::read(const BsonDocumentView& document)
{
    // Each list is cleared before it is filled, so reading into a used object does not append to
    // old records. An exception part-way leaves the lists read so far in place.
    vertices.clear();
    for (const BsonDocumentView& entry : document.get_document_array("vertices"))
        vertices.push_back(
            BsonVertexRecord{entry.get_double("x"), entry.get_double("y"), entry.get_int("i")});

    elements.clear();
    for (const BsonDocumentView& entry : document.get_document_array("elements")) {
        elements.emplace_back();
        elements.back().read(entry);
    }

    edges.clear();
    for (const BsonDocumentView& entry : document.get_document_array("edges")) {
        edges.emplace_back();
        edges.back().read(entry);
    }

    arcs.clear();
    for (const BsonDocumentView& entry : document.get_document_array("arcs"))
        arcs.push_back(
            BsonArcRecord{entry.get_int("p1"), entry.get_int("p2"), entry.get_double("angle")});

    subdomains.clear();
    for (const BsonDocumentView& entry : document.get_document_array("subdomains")) {
        subdomains.emplace_back();
        subdomains.back().read(entry);
    }

    // The bound is the length of the list; the number i stored with a vertex plays no part in
    // these checks.
    const int n = static_cast<int>(vertices.size());
    for (size_t k = 0; k < elements.size(); ++k) {
        const BsonElementRecord& e = elements[k];
        for (int v : {e.v1, e.v2, e.v3})
            check_position(v, n, "Element", static_cast<int>(k));
        // Only -1 means that there is no fourth vertex; another negative value still reaches the
        // check and throws.
        if (e.v4 != -1)
            check_position(e.v4, n, "Element", static_cast<int>(k));
    }
    for (size_t k = 0; k < edges.size(); ++k)
        for (int v : {edges[k].v1, edges[k].v2})
            check_position(v, n, "Edge", static_cast<int>(k));
    for (size_t k = 0; k < arcs.size(); ++k)
        for (int v : {arcs[k].p1, arcs[k].p2})
            check_position(v, n, "Arc", static_cast<int>(k));
}

} // namespace Vosmek::Vosmek2D
