/*
 * Holds what the mesh file tests share, in three groups that a test chains together: a text goes
 * to disk and comes back byte for byte, two loaded meshes are walked side by side, and a sample
 * text is damaged for the next load. The mesh comparison goes through both meshes by identifier,
 * nodes first and then elements, and hands the curves of each unrefined base description to the
 * curve comparison. Fatal assertions stand before each step that would otherwise index or cast one
 * mesh by the shape of the other. Markers are compared by their user texts, because their internal
 * numbers belong to each mesh's own table.
 */
#pragma once
// Shared by the mesh file tests: loading meshes from document texts, comparing
// two meshes record by record (coordinates bit for bit), and mutating samples for fuzz runs.

#include "mesh/curved.h"
#include "mesh/mesh.h"
#include "temp_file.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace MeshFileTestSupport
{

using namespace Vosmek::Vosmek2D;

using Vosmek::Vosmek2D::Testing::TempFile;

inline void write_file(const std::string& path, const std::string& text)
{
    // Binary mode keeps line ends and zero bytes as they are, which BSON documents need.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string here, not an error.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Stricter than ==: 0.0 and -0.0 differ, while a NaN equals a copy of itself.
inline bool same_bits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline std::string user_marker(const Mesh::MarkersConversion& conversion, int marker)
{
    return conversion.get_user_marker(marker).marker;
}

// The ASSERT macros return from this function only, so a mismatch on one curve is recorded and the
// caller goes on with the next.
inline void expect_same_curve(const Curve* a, const Curve* b, const std::string& where)
{
    ASSERT_EQ(a == nullptr, b == nullptr) << where;
    if (a == nullptr)
        return;
    // Must hold before the casts below, which choose the type of both curves from the kind of the
    // first.
    ASSERT_EQ(a->kind, b->kind) << where;
    if (a->kind == 0) {
        const auto* x = static_cast<const Arc*>(a);
        const auto* y = static_cast<const Arc*>(b);
        EXPECT_TRUE(same_bits(x->angle, y->angle)) << where;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_TRUE(same_bits(x->control_points[i][j], y->control_points[i][j]))
                    << where << " control point " << i;
    } else {
        const auto* x = static_cast<const Nurbs*>(a);
        const auto* y = static_cast<const Nurbs*>(b);
        EXPECT_EQ(x->degree, y->degree) << where;
        EXPECT_EQ(x->control_points, y->control_points) << where;
        EXPECT_EQ(x->knots, y->knots) << where;
    }
}

// Two meshes hold the same nodes, elements, markers (as user texts), curves and refinement
// history, identifier by identifier.
inline void expect_same_mesh(const Mesh& a, const Mesh& b)
{
    EXPECT_EQ(a.ntopvert, b.ntopvert);
    EXPECT_EQ(a.nbase, b.nbase);
    EXPECT_EQ(a.ninitial, b.ninitial);
    EXPECT_EQ(a.nactive, b.nactive);
    EXPECT_EQ(a.refinements, b.refinements);
    // The loops below take their bounds from a and index b with them, so different sizes have to
    // end the comparison here.
    ASSERT_EQ(a.get_max_node_id(), b.get_max_node_id());
    ASSERT_EQ(a.get_max_element_id(), b.get_max_element_id());

    for (int id = 0; id < a.get_max_node_id(); ++id) {
        const Node* x = a.get_node(id);
        const Node* y = b.get_node(id);
        const std::string where = "node " + std::to_string(id);
        ASSERT_EQ(x->used, y->used) << where;
        // An unused slot has no contents to compare, but it must be unused in both meshes.
        if (!x->used)
            continue;
        ASSERT_EQ(x->type, y->type) << where;
        EXPECT_EQ(x->bnd, y->bnd) << where;
        EXPECT_EQ(x->p1, y->p1) << where;
        EXPECT_EQ(x->p2, y->p2) << where;
        if (x->type == VOSMEK_TYPE_VERTEX) {
            EXPECT_TRUE(same_bits(x->x, y->x)) << where << ": " << x->x << " vs " << y->x;
            EXPECT_TRUE(same_bits(x->y, y->y)) << where << ": " << x->y << " vs " << y->y;
        } else if (x->bnd) {
            // Marker texts are compared on boundary edges only; an inner edge may carry different
            // ones unnoticed.
            EXPECT_EQ(user_marker(a.boundary_markers_conversion, x->marker),
                      user_marker(b.boundary_markers_conversion, y->marker))
                << where;
        }
    }

    for (int id = 0; id < a.get_max_element_id(); ++id) {
        const Element* x = a.get_element_fast(id);
        const Element* y = b.get_element_fast(id);
        const std::string where = "element " + std::to_string(id);
        ASSERT_EQ(x->used, y->used) << where;
        if (!x->used)
            continue;
        ASSERT_EQ(x->nvert, y->nvert) << where;
        EXPECT_EQ(x->active, y->active) << where;
        EXPECT_EQ(user_marker(a.element_markers_conversion, x->marker),
                  user_marker(b.element_markers_conversion, y->marker))
            << where;
        // The pointers lead into two different meshes, so identifiers are compared, with -1 for no
        // parent.
        EXPECT_EQ(x->parent ? x->parent->id : -1, y->parent ? y->parent->id : -1) << where;
        for (unsigned i = 0; i < x->nvert; ++i) {
            EXPECT_EQ(x->vn[i]->id, y->vn[i]->id) << where;
            // An active element is compared by its edge nodes, a refined one by its sons, where -1
            // stands for an empty place.
            if (x->active)
                EXPECT_EQ(x->en[i]->id, y->en[i]->id) << where;
            else
                EXPECT_EQ(x->sons[i] ? x->sons[i]->id : -1, y->sons[i] ? y->sons[i]->id : -1)
                    << where;
        }
        ASSERT_EQ(x->cm == nullptr, y->cm == nullptr) << where;
        if (x->cm != nullptr) {
            // A top-level description is compared by its curves, another one by its sub-index, so
            // both sides must be of one sort first.
            ASSERT_EQ(x->cm->top_level, y->cm->top_level) << where;
            if (x->cm->top_level)
                for (unsigned i = 0; i < x->nvert; ++i)
                    expect_same_curve(x->cm->curves[i], y->cm->curves[i],
                                      where + " edge " + std::to_string(i));
            else
                EXPECT_EQ(x->cm->sub_index, y->cm->sub_index) << where;
        }
    }
}

// Flipped bits, overwritten bytes, removed spans and cut-off ends of a sample, from a fixed
// seed, so that every run tries the same inputs.
class Mutator
{
public:
    explicit Mutator(unsigned seed) : rng(seed) {}

    // Makes one to three edits on a copy of the sample. The alphabet must not be empty, as its
    // size is used as a divisor.
    std::string mutate(const std::string& sample, const std::string& alphabet)
    {
        std::string text = sample;
        const int edits = 1 + static_cast<int>(rng() % 3);
        // An edit can empty the text, and the next position would then be taken modulo zero.
        for (int k = 0; k < edits && !text.empty(); ++k) {
            const size_t at = rng() % text.size();
            switch (rng() % 5) {
            case 0:
                // Flips one of bits 0 to 6, so an ASCII character stays ASCII.
                text[at] = static_cast<char>(text[at] ^ (1 << (rng() % 7)));
                break;
            case 1:
                text[at] = alphabet[rng() % alphabet.size()];
                break;
            case 2:
                // Asks for 1 to 12 characters; erase stops at the end of the text when fewer are
                // left.
                text.erase(at, 1 + rng() % 12);
                break;
            case 3:
                text.insert(at, 1, alphabet[rng() % alphabet.size()]);
                break;
            case 4:
                // Keeps the characters before the position; position 0 leaves nothing and ends the
                // loop.
                text.resize(at);
                break;
            }
        }
        return text;
    }

private:
    std::mt19937 rng;
};

} // namespace MeshFileTestSupport
