#pragma once
// The numbering's passes over the elements of a mesh, taken in ranges of element ids on the
// engine's threads when the mesh is large enough to repay that.

#include "mesh/mesh.h"
#include "space/space.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Vosmek::Vosmek2D::NumberingPasses
{

/// The threads of a pass over `count` elements: the engine's thread count from a few ten
/// thousand elements on, else one.
int team_for(int count);

/// Runs `body(range, begin, end)` once for each of `ranges` contiguous ranges of [0, count), in
/// any order, on `team` threads.
void run_ranges(int team, int count, int ranges,
                const std::function<void(int range, int begin, int end)>& body);

/// Whether the numbering passes over a mesh of `count` element ids may be taken in ranges:
/// every place of an element (id, local index) fits one 32-bit key.
inline bool places_fit(int count)
{
    return count < (1 << 29);
}

/// Numbers nodes as one pass over the used active elements of positive order, in id order and
/// at each element's places 0 .. nvert - 1, numbers them: a node is numbered at the first place
/// that meets it, and what follows in that pass starts from what it took.
///
/// - `at(e, i)`: the node that element `e` meets at place `i`, or null for none;
/// - `met(node)`: whether the one pass, having got this far, has numbered the node (read by the
///   one pass only; the ranges find the first place of each node themselves);
/// - `prepare(node)`: sets the node's data but its first DOF and returns how many DOFs it takes
///   from the running count, or -1 when it takes no number at all;
/// - `assign(node, dof)`: gives the node its first DOF.
///
/// Taken in ranges, each node is prepared and assigned once, at its first place, by the thread of
/// that place's range, with the DOF the one pass would have given it: the numbering is the same
/// on any number of threads. Returns the DOFs taken; `next_dof` grows by them.
template <typename At, typename Met, typename Prepare, typename Assign>
int number_in_element_order(const Mesh& mesh, const std::vector<SpaceElementData>& edata,
                            int& next_dof, At at, Met met, Prepare prepare, Assign assign)
{
    const int count = mesh.get_max_element_id();
    auto numbered = [&](int id) {
        const Element* e = mesh.get_element_fast(id);
        return e->used && e->active && edata[id].order > 0;
    };
    const int team = places_fit(count) ? team_for(count) : 1;
    if (team <= 1) {
        int taken = 0;
        for (int id = 0; id < count; id++) {
            if (!numbered(id))
                continue;
            Element* e = mesh.get_element_fast(id);
            for (int i = 0; i < static_cast<int>(e->nvert); i++) {
                Node* node = at(e, i);
                if (node == nullptr || met(node))
                    continue;
                const int dofs = prepare(node);
                if (dofs < 0)
                    continue;
                assign(node, next_dof);
                next_dof += dofs;
                taken += dofs;
            }
        }
        return taken;
    }

    // The first place of every node, as element id * 4 + local index.
    constexpr std::uint32_t none = ~std::uint32_t(0);
    const int node_count = mesh.get_max_node_id();
    std::unique_ptr<std::atomic<std::uint32_t>[]> first(
        new std::atomic<std::uint32_t>[static_cast<std::size_t>(node_count)]);
    std::unique_ptr<int[]> takes(new int[static_cast<std::size_t>(node_count)]);
    const int ranges = 8 * team;
    run_ranges(team, node_count, ranges, [&](int, int begin, int end) {
        for (int k = begin; k < end; k++)
            first[k].store(none, std::memory_order_relaxed);
    });
    auto place = [](int id, int i) { return static_cast<std::uint32_t>(id) * 4u + i; };
    run_ranges(team, count, ranges, [&](int, int begin, int end) {
        for (int id = begin; id < end; id++) {
            if (!numbered(id))
                continue;
            Element* e = mesh.get_element_fast(id);
            for (int i = 0; i < static_cast<int>(e->nvert); i++) {
                const Node* node = at(e, i);
                if (node == nullptr)
                    continue;
                std::atomic<std::uint32_t>& slot = first[node->id];
                std::uint32_t seen = slot.load(std::memory_order_relaxed);
                while (place(id, i) < seen &&
                       !slot.compare_exchange_weak(seen, place(id, i), std::memory_order_relaxed))
                    ;
            }
        }
    });
    // Each range prepares the nodes it meets first and counts their DOFs; the ranges then number
    // theirs from the counts of the ranges before them.
    std::vector<long long> range_dofs(static_cast<std::size_t>(ranges), 0);
    auto first_meetings = [&](int begin, int end, const std::function<void(Node*)>& visit) {
        for (int id = begin; id < end; id++) {
            if (!numbered(id))
                continue;
            Element* e = mesh.get_element_fast(id);
            for (int i = 0; i < static_cast<int>(e->nvert); i++) {
                Node* node = at(e, i);
                if (node != nullptr &&
                    first[node->id].load(std::memory_order_relaxed) == place(id, i))
                    visit(node);
            }
        }
    };
    run_ranges(team, count, ranges, [&](int range, int begin, int end) {
        long long dofs = 0;
        first_meetings(begin, end, [&](Node* node) {
            takes[node->id] = prepare(node);
            dofs += std::max(takes[node->id], 0);
        });
        range_dofs[range] = dofs;
    });
    std::vector<int> range_start(static_cast<std::size_t>(ranges));
    long long total = 0;
    for (int r = 0; r < ranges; r++) {
        range_start[r] = static_cast<int>(next_dof + total);
        total += range_dofs[r];
    }
    run_ranges(team, count, ranges, [&](int range, int begin, int end) {
        int dof = range_start[range];
        first_meetings(begin, end, [&](Node* node) {
            if (takes[node->id] < 0)
                return;
            assign(node, dof);
            dof += takes[node->id];
        });
    });
    next_dof += static_cast<int>(total);
    return static_cast<int>(total);
}

} // namespace Vosmek::Vosmek2D::NumberingPasses
