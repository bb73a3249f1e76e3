/*
 * Finds the elements beside each marked edge without testing every edge against every element. The
 * used elements are first gathered into one list per node, and an edge's neighbours are the
 * entries common to the lists of its two nodes. The threads share these lists read-only and write
 * to separate places of `found`, whose contents go into the edges at the end.
 */
#include "meshgenerator/edgeneighbours.h"

#include <array>
#include <atomic>
#include <common/api.h>
#include <common/exceptions.h>
#include <common/parallel_team.h>
#include <cstddef>
#include <vector>

namespace
{

/// The fewest edges that the engine's threads take: below, waking them costs more.
constexpr std::size_t parallelEdges = 20000;

} // namespace

void fillEdgeNeighbours(const QList<MeshElement>& elements, int nodeCount, QList<MeshEdge>& edges)
{
    // The used elements of each node, in increasing order: a count, then a pass in element order.
    std::vector<int> start(static_cast<std::size_t>(nodeCount) + 1, 0);
    auto corners = [](const MeshElement& e) { return e.isTriangle() ? 3 : 4; };
    for (const MeshElement& e : elements)
        if (e.isUsed)
            for (int k = 0; k < corners(e); ++k)
                ++start[static_cast<std::size_t>(e.node[k]) + 1];
    // Running sums turn the counts into offsets: counts 2, 0, 3 give start = 0, 2, 2, 5. Node n
    // owns the places from start[n] up to but not including start[n + 1].
    for (std::size_t n = 0; n < static_cast<std::size_t>(nodeCount); ++n)
        start[n + 1] += start[n];
    std::vector<int> elementsOfNode(static_cast<std::size_t>(start.back()));
    std::vector<int> filled(start.begin(), start.end() - 1);
    for (int i = 0; i < elements.count(); ++i) {
        const MeshElement& e = elements[i];
        if (e.isUsed)
            for (int k = 0; k < corners(e); ++k)
                elementsOfNode[static_cast<std::size_t>(filled[e.node[k]]++)] = i;
    }

    // Each edge's neighbours, the common elements of its two nodes' lists, by ranges of edges.
    const int count = edges.count();
    std::vector<std::array<int, 2>> found(static_cast<std::size_t>(count), {-1, -1});
    // Reading through a const reference keeps the QList from detaching inside the threads.
    const QList<MeshEdge>& read = edges;
    const int threads =
        Vosmek::team_size(static_cast<std::size_t>(count), parallelEdges,
                          Vosmek::VosmekCommonApi.get_integral_param_value(Vosmek::ThreadCount));
    const int ranges = threads > 1 ? 8 * threads : 1;
    std::atomic<int> next{0};
    Vosmek::run_team(threads, [&](int) {
        for (int r = next++; r < ranges; r = next++) {
            // Ten edges in 4 ranges would be cut at 0, 2, 5, 7, 10. The product is formed in long
            // long because it can exceed an int.
            const int end = static_cast<int>(static_cast<long long>(count) * (r + 1) / ranges);
            for (int j = static_cast<int>(static_cast<long long>(count) * r / ranges); j < end;
                 ++j) {
                const MeshEdge& edge = read[j];
                if (!edge.isUsed || edge.marker == -1)
                    continue;
                const std::size_t a = static_cast<std::size_t>(edge.node[0]);
                const std::size_t b = static_cast<std::size_t>(edge.node[1]);
                // Both lists increase, so one merge pass is enough: {2, 5, 7} and {3, 5, 9} share
                // 5 alone, a boundary edge. Matches past the second are counted but not stored,
                // for the check below.
                int p = start[a], q = start[b], common = 0;
                while (p < start[a + 1] && q < start[b + 1]) {
                    if (elementsOfNode[p] < elementsOfNode[q]) {
                        ++p;
                    } else if (elementsOfNode[q] < elementsOfNode[p]) {
                        ++q;
                    } else {
                        if (common < 2)
                            found[j][common] = elementsOfNode[p];
                        ++common;
                        ++p;
                        ++q;
                    }
                }
                if (common == 0 || common > 2)
                    throw Vosmek::Exceptions::Exception(
                        "Failed assertion: (neighbours.size() > 0) && (neighbours.size() <= 2)");
            }
        }
    });

    for (int j = 0; j < count; ++j)
        if (found[j][0] != -1) {
            // The second place is not written for a boundary edge, so it must already hold -1.
            edges[j].neighElem[0] = found[j][0];
            if (found[j][1] != -1)
                edges[j].neighElem[1] = found[j][1];
        }
}
