#include "mesh/subdomains_layout.h"

#include "common/exceptions.h"
#include "mesh/base_sequence.h"
#include "mesh/curved.h"
#include "mesh/mesh.h"
#include "mesh/mesh_util.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace Vosmek::Vosmek2D
{

namespace
{

/// The bits of a coordinate as a hash key: 0 and -0 alike.
std::uint64_t coordinate_bits(double x)
{
    // Adding 0 turns -0 into +0, which compares equal to it.
    const double normal = x + 0.0;
    std::uint64_t b;
    std::memcpy(&b, &normal, sizeof b);
    return b;
}

/// Numbers by key in one flat table of open addressing: a mesh of 1e5 elements looks up its
/// vertices and edges a million times, and a lookup is then one multiplication and a few
/// neighbouring slots, where a node-based hash table divides and follows a chain through memory.
class KeyNumbers
{
public:
    explicit KeyNumbers(std::size_t expected) { rehash(expected); }

    /// The number stored under the key that `same(number)` recognises among the numbers of the
    /// `hash`, or `fresh()`, stored then under it; `fresh` gives numbers that are not negative.
    template <typename Same, typename Fresh>
    int find_or_add(std::uint64_t hash, const Same& same, const Fresh& fresh)
    {
        if (2 * (count + 1) > slots.size())
            grow();
        std::size_t k = slot_of(hash);
        for (; slots[k].number >= 0; k = (k + 1) & mask)
            if (slots[k].hash == hash && same(slots[k].number))
                return slots[k].number;
        slots[k] = Slot{hash, fresh()};
        count++;
        return slots[k].number;
    }

    /// Makes room for `more` numbers besides those stored.
    void reserve(std::size_t more)
    {
        if (2 * (count + more) > slots.size())
            rehash(count + more);
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        int number = -1;
    };

    std::size_t slot_of(std::uint64_t hash) const
    {
        return static_cast<std::size_t>((hash * 0x9e3779b97f4a7c15ULL) >> shift) & mask;
    }
    void grow() { rehash(slots.size()); }
    void rehash(std::size_t expected)
    {
        std::size_t size = 16;
        int bits = 4;
        while (size < 2 * expected + 2) {
            size *= 2;
            bits++;
        }
        std::vector<Slot> old = std::move(slots);
        slots.assign(size, Slot());
        mask = size - 1;
        shift = 64 - bits;
        for (const Slot& slot : old) {
            if (slot.number < 0)
                continue;
            std::size_t k = slot_of(slot.hash);
            while (slots[k].number >= 0)
                k = (k + 1) & mask;
            slots[k] = slot;
        }
    }

    std::vector<Slot> slots;
    std::size_t count = 0;
    std::size_t mask = 0;
    int shift = 0;
};

/// The key of the edge between two vertex numbers, whichever way it runs.
std::uint64_t edge_key(int a, int b)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(std::min(a, b))) << 32) |
           static_cast<std::uint32_t>(std::max(a, b));
}

/// The last layout that `of` collected.
std::mutex kept_layout_mutex;
std::shared_ptr<const SubdomainsLayout> kept_layout;

} // namespace

SubdomainsLayout::SubdomainsLayout(const std::vector<MeshSharedPtr>& meshes)
{
    for (size_t s = 0; s < meshes.size(); ++s)
        if (!meshes[s])
            throw Exceptions::NullException(2, static_cast<int>(s));

    // Collected flags of base elements, sized for every mesh of the list.
    int base_elements = 0;
    for (const MeshSharedPtr& mesh : meshes)
        base_elements = std::max(base_elements, mesh->get_num_base_elements());
    std::vector<char> element_collected(base_elements, 0);

    // A vertex number by the point's coordinates, an edge number by its two vertex numbers, and
    // the edges whose curve was collected.
    KeyNumbers points(0);
    KeyNumbers edge_numbers(0);
    KeyNumbers curve_collected(0);

    for (const MeshSharedPtr& mesh : meshes) {
        const bool all = mesh->get_num_used_base_elements() == mesh->get_num_base_elements();
        Subdomain subdomain;

        // Vertices: a point met before keeps its number.
        points.reserve(std::max(mesh->ntopvert, 0));
        std::vector<int> number_of_node(std::max(mesh->ntopvert, 0), -1);
        for (int k = 0; k < mesh->ntopvert; ++k) {
            const Node* node = mesh->get_node(k);
            const double x = node->x, y = node->y;
            const int number = points.find_or_add(
                coordinate_bits(x) * 0x9e3779b97f4a7c15ULL ^ coordinate_bits(y),
                [&](int known) { return vertices[known].x == x && vertices[known].y == y; },
                [&] {
                    vertices.push_back(Vertex{x, y});
                    return static_cast<int>(vertices.size()) - 1;
                });
            number_of_node[k] = number;
            if (!all)
                subdomain.vertices.push_back(number);
        }
        auto vertex = [&](const Element* e, int j) { return number_of_node.at(e->vn[j]->id); };

        // Base elements: each identifier once, as the first mesh that uses it has it.
        for (int k = 0; k < mesh->get_num_base_elements(); ++k) {
            const Element* e = mesh->get_element_fast(k);
            if (!e->used)
                continue;
            if (!element_collected[e->id]) {
                BaseElement element;
                for (int j = 0; j < static_cast<int>(e->nvert); ++j)
                    element.v[j] = vertex(e, j);
                element.triangle = e->is_triangle();
                element.marker = mesh->element_markers_conversion.get_user_marker(e->marker).marker;
                element.id = e->id;
                elements.push_back(std::move(element));
                element_collected[e->id] = 1;
            }
            if (!all)
                subdomain.elements.push_back(e->id);
        }

        // Edges of the base elements: boundary edges, then (when there are any) inner edges.
        // Each vertex pair has one number shared by all meshes.
        auto edge_pass = [&](bool boundary, std::vector<int>& list) {
            bool other_kind_met = false;
            for (int k = 0; k < mesh->get_num_base_elements(); ++k) {
                Element* e = mesh->get_element_fast(k);
                if (!e->used)
                    continue;
                for (int j = 0; j < static_cast<int>(e->nvert); ++j) {
                    const Node* en = MeshUtil::get_base_edge_node(e, j);
                    if (static_cast<bool>(en->bnd) != boundary) {
                        other_kind_met = true;
                        continue;
                    }
                    const int a = vertex(e, j);
                    const int b = vertex(e, e->next_vert(j));
                    const std::uint64_t key = edge_key(a, b);
                    const int number = edge_numbers.find_or_add(
                        key,
                        [&](int known) {
                            return edge_key(edges[known].v1, edges[known].v2) == key;
                        },
                        [&] {
                            edges.push_back(
                                Edge{a, b,
                                     mesh->boundary_markers_conversion.get_user_marker(en->marker)
                                         .marker});
                            return static_cast<int>(edges.size()) - 1;
                        });
                    if (!all)
                        list.push_back(number);
                }
            }
            return other_kind_met;
        };
        edge_numbers.reserve(2 * std::size_t(std::max(mesh->get_num_base_elements(), 0)));
        subdomain.has_inner_edges = edge_pass(true, subdomain.boundary_edges);
        if (subdomain.has_inner_edges)
            edge_pass(false, subdomain.inner_edges);

        // Curves of the base elements, each edge's curve once.
        for (int k = 0; k < mesh->get_num_base_elements(); ++k) {
            const Element* e = mesh->get_element_fast(k);
            if (!e->used || e->cm == nullptr || !e->cm->top_level)
                continue;
            for (int j = 0; j < static_cast<int>(e->nvert); ++j) {
                const Curve* curve = e->cm->curves[j];
                if (curve == nullptr)
                    continue;
                const int a = vertex(e, j);
                const int b = vertex(e, e->next_vert(j));
                const std::uint64_t key = edge_key(a, b);
                bool collected = true;
                curve_collected.find_or_add(
                    key,
                    [&](int known) { return edge_key(curves[known].v1, curves[known].v2) == key; },
                    [&] {
                        collected = false;
                        return static_cast<int>(curves.size());
                    });
                if (collected)
                    continue;
                curves.push_back(EdgeCurve{a, b, curve});
            }
        }

        subdomains.push_back(std::move(subdomain));
    }

    std::stable_sort(elements.begin(), elements.end(),
                     [](const BaseElement& a, const BaseElement& b) { return a.id < b.id; });
}

SubdomainsLayout::~SubdomainsLayout() = default;

std::shared_ptr<const SubdomainsLayout>
SubdomainsLayout::of(const std::vector<MeshSharedPtr>& meshes)
{
    for (size_t s = 0; s < meshes.size(); ++s)
        if (!meshes[s])
            throw Exceptions::NullException(2, static_cast<int>(s));

    std::vector<int> seqs;
    for (const MeshSharedPtr& mesh : meshes)
        seqs.push_back(BaseSequence::of(mesh->get_seq()));
    // A freed mesh (-1) filled without a new number may hold anything: collected every time.
    const bool keep = !meshes.empty() && std::find(seqs.begin(), seqs.end(), -1) == seqs.end();
    if (keep) {
        std::lock_guard<std::mutex> lock(kept_layout_mutex);
        if (kept_layout && kept_layout->base_seqs == seqs)
            return kept_layout;
    }

    auto layout = std::make_shared<SubdomainsLayout>(meshes);
    for (EdgeCurve& c : layout->curves) {
        layout->own_curves.emplace_back(copy_curve(c.curve));
        c.curve = layout->own_curves.back().get();
    }
    if (keep) {
        layout->base_seqs = seqs;
        std::lock_guard<std::mutex> lock(kept_layout_mutex);
        kept_layout = layout;
        BaseSequence::track(seqs);
    }
    return layout;
}

} // namespace Vosmek::Vosmek2D
