/*
 * Turns the records of one domain into a BSON file and back. Writing builds the whole document in
 * memory, array by array, and passes it to the file only once it is complete; the vertex, element
 * and edge arrays go through a helper that can split the work over threads, while arcs and
 * subdomains are appended in a plain loop. Reading replaces the records array by array and checks
 * the vertex positions last, when the number of vertices is known.
 */
#include "mesh/bson_subdomain_document.h"

#include "bson_builder.h"
#include "bson_document_view.h"
#include "bson_file.h"
#include "common/api.h"
#include "common/exceptions.h"
#include "common/parallel_team.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Vosmek::Vosmek2D
{

namespace
{

// Owns a document being built, also when building fails half-way.
struct OwnedBson {
    OwnedBson() { bson_init(&doc); }
    ~OwnedBson() { bson_destroy(&doc); }
    // A copy would hold the same heap buffer, and both destructors would free it.
    OwnedBson(const OwnedBson&) = delete;
    OwnedBson& operator=(const OwnedBson&) = delete;
    bson_t doc;
};

// Accepts 0 .. count - 1: with 4 vertices, position 3 passes and 4 throws, as does every position
// when there are no vertices. `index` only serves the message and is the record's place in its
// array, not its stored number `i`.
void check_position(int position, int count, const char* what, int index)
{
    if (position < 0 || position >= count)
        throw BsonFormatError(std::string(what) + " #" + std::to_string(index) +
                              " refers to the vertex position " + std::to_string(position) +
                              ", but the file holds " + std::to_string(count) + " vertices.");
}

// Fewer entries are appended faster than the threads are woken.
constexpr std::size_t parallel_entries = 20000;

/// Appends to `array` the entries that `write(part, k)` appends for k = 0 .. count - 1. A long
/// list is written in ranges on the engine's threads, each range into a document of its own, and
/// the documents' entries appended in order: the same bytes as one pass appends.
template <typename Write> void append_entries(bson_t* array, std::size_t count, Write write)
{
    const int team =
        team_size(count, parallel_entries, VosmekCommonApi.get_integral_param_value(ThreadCount));
    // One thread appends straight into `array`, without temporary documents or a final
    // concatenation.
    if (team <= 1) {
        for (std::size_t k = 0; k < count; ++k)
            write(array, k);
        return;
    }
    // More ranges than threads let a thread that finishes early take another range.
    const int ranges = 8 * team;
    std::vector<std::unique_ptr<OwnedBson>> parts(static_cast<std::size_t>(ranges));
    for (auto& part : parts)
        part = std::make_unique<OwnedBson>();
    // The atomic counter hands each range to exactly one thread. `write` runs concurrently for
    // different k, so it may change nothing but the document it is given.
    std::atomic<int> next{0};
    run_team(team, [&](int) {
        for (int r = next++; r < ranges; r = next++) {
            // The end of range r is computed like the start of range r + 1, so the ranges meet
            // without gap or overlap. For 100000 entries and a team of 4 there are 32 ranges:
            // range 0 covers 0 .. 3124 and range 1 starts at 3125.
            const std::size_t end = count * static_cast<std::size_t>(r + 1) / ranges;
            for (std::size_t k = count * static_cast<std::size_t>(r) / ranges; k < end; ++k)
                write(&parts[static_cast<std::size_t>(r)]->doc, k);
        }
    });
    // Joined by range number, not by order of completion, which keeps the entries in the order of
    // k.
    for (const auto& part : parts)
        if (!bson_concat(array, &part->doc))
            throw Exceptions::Exception("A BSON document cannot take the value '%s': it would "
                                        "grow beyond the format's size limit.",
                                        "entries");
}

} // namespace

void BsonSubdomainDocument::write(const char* filename) const
{
    OwnedBson owned;
    bson_t* doc = &owned.doc;

    bson_t array;
    BsonBuilder::begin_array(doc, "vertices", &array);
    append_entries(&array, vertices.size(), [&](bson_t* part, std::size_t k) {
        const BsonVertexRecord& v = vertices[k];
        // Local to the call, so threads writing different vertices share no builder state.
        bson_t entry;
        BsonBuilder::begin_document(part, "vertex", &entry);
        BsonBuilder::append_double(&entry, "x", v.x);
        BsonBuilder::append_double(&entry, "y", v.y);
        BsonBuilder::append_int(&entry, "i", v.i);
        BsonBuilder::end_document(part, &entry);
    });
    BsonBuilder::end_array(doc, &array);

    BsonBuilder::begin_array(doc, "elements", &array);
    append_entries(&array, elements.size(),
                   [&](bson_t* part, std::size_t k) { elements[k].write(part); });
    BsonBuilder::end_array(doc, &array);

    BsonBuilder::begin_array(doc, "edges", &array);
    append_entries(&array, edges.size(),
                   [&](bson_t* part, std::size_t k) { edges[k].write(part); });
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

    // Comes last, so an exception while building leaves the file untouched.
    BsonFile::write(filename, doc);
}

void BsonSubdomainDocument::read(const BsonDocumentView& document)
{
    // Each list is emptied before it is filled, so reading into a used object does not add to old
    // records. An exception on the way leaves the lists read so far in place.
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

    const int n = static_cast<int>(vertices.size());
    for (size_t k = 0; k < elements.size(); ++k) {
        const BsonElementRecord& e = elements[k];
        for (int v : {e.v1, e.v2, e.v3})
            check_position(v, n, "Element", static_cast<int>(k));
        // Only v4 may be -1; the same value in v1, v2 or v3 has already been rejected above.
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
