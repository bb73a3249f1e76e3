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
#include <unordered_map>
#include <unordered_set>

namespace Vosmek::Vosmek2D
{

namespace
{

/// A point as the key of a hash table: equal coordinates (0 and -0 alike) give equal keys.
struct PointHash {
    std::size_t operator()(const std::pair<double, double>& p) const
    {
        return std::hash<std::uint64_t>()(bits(p.first) * 0x9e3779b97f4a7c15ULL ^ bits(p.second));
    }
    static std::uint64_t bits(double x)
    {
        // Adding 0 turns -0 into +0, which compares equal to it.
        const double normal = x + 0.0;
        std::uint64_t b;
        std::memcpy(&b, &normal, sizeof b);
        return b;
    }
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

    // Hash tables: a mesh of 1e5 elements looks up its vertices and edges a million times.
    std::unordered_map<std::pair<double, double>, int, PointHash> points;
    std::unordered_map<std::uint64_t, int> edge_numbers;
    std::unordered_set<std::uint64_t> curve_collected;

    for (const MeshSharedPtr& mesh : meshes) {
        const bool all = mesh->get_num_used_base_elements() == mesh->get_num_base_elements();
        Subdomain subdomain;

        // Vertices: a point met before keeps its number.
        points.reserve(points.size() + mesh->ntopvert);
        std::vector<int> number_of_node(std::max(mesh->ntopvert, 0), -1);
        for (int k = 0; k < mesh->ntopvert; ++k) {
            const Node* node = mesh->get_node(k);
            const auto key = std::make_pair(node->x, node->y);
            auto found = points.find(key);
            if (found == points.end()) {
                found = points.emplace(key, static_cast<int>(vertices.size())).first;
                vertices.push_back(Vertex{node->x, node->y});
            }
            number_of_node[k] = found->second;
            if (!all)
                subdomain.vertices.push_back(found->second);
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
                    auto found = edge_numbers.find(edge_key(a, b));
                    if (found == edge_numbers.end()) {
                        found = edge_numbers.emplace(edge_key(a, b), static_cast<int>(edges.size()))
                                    .first;
                        edges.push_back(Edge{
                            a, b,
                            mesh->boundary_markers_conversion.get_user_marker(en->marker).marker});
                    }
                    if (!all)
                        list.push_back(found->second);
                }
            }
            return other_kind_met;
        };
        edge_numbers.reserve(edge_numbers.size() + 2 * std::size_t(mesh->get_num_base_elements()));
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
                if (!curve_collected.insert(edge_key(a, b)).second)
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
