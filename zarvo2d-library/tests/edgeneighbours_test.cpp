#include "meshgenerator/edgeneighbours.h"

#include <common/api.h>
#include <common/exceptions.h>
#include <common/parallel_team.h>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace
{

std::vector<int> neighbours(const MeshEdge& edge)
{
    return {edge.neighElem[0], edge.neighElem[1]};
}

// Two triangles over a square's diagonal and a quadrilateral beside them (nodes 0-3 the square
// counter-clockwise from the origin, 4 and 5 the quadrilateral's far corners); a merged-away
// element that still names the shared edge's nodes does not count.
TEST(EdgeNeighbours, SharedBoundaryAndSkippedEdges)
{
    QList<MeshElement> elements{MeshElement(0, 1, 2, -1, 0), MeshElement(1, 4, 5, 2, 0),
                                MeshElement(0, 1, 2, -1, 0), MeshElement(0, 2, 3, -1, 0)};
    elements[2].isUsed = false;
    QList<MeshEdge> edges{MeshEdge(0, 2, 0), MeshEdge(2, 1, 0),  MeshEdge(3, 0, 1),
                          MeshEdge(4, 5, 2), MeshEdge(0, 1, -1), MeshEdge(2, 3, 1)};
    edges[5].isUsed = false;
    fillEdgeNeighbours(elements, 6, edges);
    EXPECT_EQ(neighbours(edges[0]), (std::vector<int>{0, 3}));
    EXPECT_EQ(neighbours(edges[1]), (std::vector<int>{0, 1}));
    EXPECT_EQ(neighbours(edges[2]), (std::vector<int>{3, -1}));
    EXPECT_EQ(neighbours(edges[3]), (std::vector<int>{1, -1}));
    // No marker, or not used: left as they were.
    EXPECT_EQ(neighbours(edges[4]), (std::vector<int>{-1, -1}));
    EXPECT_EQ(neighbours(edges[5]), (std::vector<int>{-1, -1}));

    // An edge of no element, and one of three (the merged-away element used again).
    QList<MeshElement> crowded = elements;
    crowded[2].isUsed = true;
    const struct {
        const QList<MeshElement>& elements;
        MeshEdge edge;
    } bad[] = {{elements, MeshEdge(1, 3, 0)}, {crowded, MeshEdge(0, 2, 0)}};
    for (const auto& c : bad) {
        QList<MeshEdge> one{c.edge};
        try {
            fillEdgeNeighbours(c.elements, 6, one);
            ADD_FAILURE() << "no error for the edge " << c.edge.node[0] << "-" << c.edge.node[1];
        } catch (const Vosmek::Exceptions::Exception& e) {
            EXPECT_EQ(e.message(),
                      "Failed assertion: (neighbours.size() > 0) && (neighbours.size() <= 2)");
        }
    }
}

// A grid of 150 x 150 squares cut into triangles, past the count from which the threads take
// the edges: the same neighbours on 1 and 16 threads, those of a search of every element.
TEST(EdgeNeighbours, TheSameOnAnyNumberOfThreads)
{
    const int n = 150;
    auto node = [&](int i, int j) { return j * (n + 1) + i; };
    QList<MeshElement> elements;
    QList<MeshEdge> edges;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            elements.append(MeshElement(node(i, j), node(i + 1, j), node(i + 1, j + 1), -1, 0));
            elements.append(MeshElement(node(i, j), node(i + 1, j + 1), node(i, j + 1), -1, 0));
            edges.append(MeshEdge(node(i, j), node(i + 1, j), 0));
            edges.append(MeshEdge(node(i, j), node(i, j + 1), 0));
            edges.append(MeshEdge(node(i + 1, j + 1), node(i, j), 0));
        }
    ASSERT_GT(edges.count(), 20000);
    const int before = Vosmek::VosmekCommonApi.get_integral_param_value(Vosmek::ThreadCount);
    const Vosmek::Testing::FullTeams full;
    std::vector<std::vector<int>> runs[2];
    const int threads[2] = {1, 16};
    for (int run = 0; run < 2; ++run) {
        Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, threads[run]);
        QList<MeshEdge> filled = edges;
        fillEdgeNeighbours(elements, (n + 1) * (n + 1), filled);
        for (const MeshEdge& edge : filled)
            runs[run].push_back(neighbours(edge));
    }
    Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, before);
    EXPECT_EQ(runs[0], runs[1]);
    for (int k : {0, 1, 2, 3 * n - 2, 3 * n * n / 2 + 7, 3 * n * n - 1}) {
        const MeshEdge& edge = edges[k];
        std::vector<int> expected;
        for (int i = 0; i < elements.count(); ++i) {
            const std::set<int> corners(elements[i].node, elements[i].node + 3);
            if (corners.count(edge.node[0]) && corners.count(edge.node[1]))
                expected.push_back(i);
        }
        expected.resize(2, -1);
        EXPECT_EQ(runs[0][static_cast<std::size_t>(k)], expected) << "edge " << k;
    }
}

} // namespace
