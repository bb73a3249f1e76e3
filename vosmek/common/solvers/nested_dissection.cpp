#include "common/solvers/nested_dissection.h"

#include "common/exceptions.h"
#include "common/parallel_team.h"

#include <algorithm>
#include <amd.h>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <numeric>

namespace Vosmek::Solvers
{

namespace
{

/// The sweeps of the search for a pseudo-peripheral node after the first structure: each starts
/// from a node of least degree in the last level of the structure before, and is kept when it
/// has more levels. The first structure of a part starts from an end of its parent's, so one
/// sweep turns the cuts across the part's longest extent; on the graph of a P2 mesh of 1.3e6
/// nodes more sweeps cost twice the time and save 1 % of the factor's entries.
constexpr int pseudo_peripheral_sweeps = 1;

/// A level cuts a part only when each side keeps this share of its nodes at least.
constexpr double least_side_share = 0.3;

/// The level that marks a node of a separator while a part is cut.
constexpr int separator_mark = -2;

/// A part of the graph in the tree of cuts: a piece, ordered by AMD, or a cut part, whose two
/// parts are eliminated before its separator.
struct Part {
    /// The part's nodes, increasing (emptied once the part is cut).
    std::vector<int> nodes;
    /// The parts of a cut part, else -1.
    int first = -1, second = -1;
    /// The separator of a cut part, increasing; empty when the part was not connected.
    std::vector<int> separator;
    /// A piece's nodes in AMD's order.
    std::vector<int> order;
    /// The node a cut's search starts from: an end of the level structure that cut the part
    /// this one came from, else -1 (the part's first node).
    int start = -1;
};

/// The outcome of cutting one part: its two parts and their separator, or nothing when no level
/// cuts it (it is then ordered as a piece).
struct Cut {
    bool made = false;
    std::vector<int> first, second, separator;
    /// The nodes the cuts of the two parts start from, or -1.
    int first_start = -1, second_start = -1;
};

/// Breadth-first level structures within one part.
struct Levels {
    /// The nodes reached, level by level.
    std::vector<int> queue;
    /// The start of each level in queue, and its size last.
    std::vector<int> starts;
    /// The number of nodes of each level that have a neighbour in the level after it.
    std::vector<int> reaching;

    int count() const { return static_cast<int>(starts.size()) - 1; }
};

/// The graph renumbered in breadth-first order, from its first node and then from the first
/// node not yet reached: the nodes of a level, and those of a level structure's part, lie close
/// together, so that the searches of the cuts read the nodes' lists and states in few cache
/// lines instead of across the whole graph.
struct BreadthFirstCopy {
    BreadthFirstCopy(int count, const int* graph_starts, const int* graph_neighbours, int threads)
    {
        std::vector<int> renumbered(count, -1);
        original.reserve(count);
        for (int seed = 0; seed < count; seed++) {
            if (renumbered[seed] >= 0)
                continue;
            renumbered[seed] = static_cast<int>(original.size());
            original.push_back(seed);
            // Level by level, so that the first node's structure is kept as find_levels makes
            // it: its nodes come numbered in the order of its queue.
            for (std::size_t begin = original.size() - 1; begin < original.size();) {
                const std::size_t end = original.size();
                int reaching = 0;
                for (std::size_t q = begin; q < end; q++) {
                    const int v = original[q];
                    bool beyond = false;
                    for (int k = graph_starts[v]; k < graph_starts[v + 1]; k++) {
                        const int w = graph_neighbours[k];
                        if (renumbered[w] < 0) {
                            renumbered[w] = static_cast<int>(original.size());
                            original.push_back(w);
                        }
                        beyond = beyond || renumbered[w] >= static_cast<int>(end);
                    }
                    reaching += beyond;
                }
                if (seed == 0) {
                    first_levels.starts.push_back(static_cast<int>(end));
                    first_levels.reaching.push_back(reaching);
                }
                begin = end;
            }
        }
        first_levels.queue.resize(first_levels.starts.back());
        std::iota(first_levels.queue.begin(), first_levels.queue.end(), 0);
        starts.resize(count + 1);
        starts[0] = 0;
        for (int i = 0; i < count; i++)
            starts[i + 1] = starts[i] + graph_starts[original[i] + 1] - graph_starts[original[i]];
        neighbours.resize(starts[count]);
        constexpr int chunk = 4096;
        const int chunks = (count + chunk - 1) / chunk;
        std::atomic<int> next{0};
        run_team(team_size(neighbours.size(), std::size_t(1) << 18, threads), [&](int) {
            for (int c = next++; c < chunks; c = next++)
                for (int i = c * chunk; i < std::min(count, (c + 1) * chunk); i++) {
                    const int v = original[i];
                    int* out = neighbours.data() + starts[i];
                    for (int k = graph_starts[v]; k < graph_starts[v + 1]; k++)
                        *out++ = renumbered[graph_neighbours[k]];
                }
        });
    }

    /// original[i] is the node of the graph numbered i.
    std::vector<int> original;
    /// The level structure of the renumbered graph from its node 0 (as find_levels makes it).
    Levels first_levels{{}, {0}, {}};
    /// The renumbered graph.
    std::vector<int> starts, neighbours;
};

class Dissection
{
public:
    /// @param first_levels the level structure of the whole graph from its node 0
    Dissection(int count, const int* starts, const int* neighbours, int piece_size, int threads,
               const Levels& first_levels)
        : count(count), starts(starts), neighbours(neighbours), piece_size(std::max(piece_size, 2)),
          threads(threads), first_levels(first_levels), node(count)
    {
    }

    std::vector<int> order(std::vector<std::pair<int, int>>* piece_ranges)
    {
        parts.emplace_back();
        parts[0].nodes.resize(count);
        std::iota(parts[0].nodes.begin(), parts[0].nodes.end(), 0);
        // The pieces not yet ordered; those of one depth are ordered beside the next depth's
        // cuts, which do not read them, so that the threads left without a cut take them.
        std::vector<int> pieces;
        std::vector<int> active;
        (count > piece_size ? active : pieces).push_back(0);
        while (!active.empty()) {
            std::vector<Cut> cuts(active.size());
            const std::size_t cut_count = active.size();
            std::vector<int> tasks = active;
            tasks.insert(tasks.end(), pieces.begin(), pieces.end());
            run(tasks, [&](int i) {
                if (static_cast<std::size_t>(i) < cut_count)
                    cut(active[i], cuts[i]);
                else
                    order_piece(tasks[i]);
            });
            pieces.clear();
            std::vector<int> next;
            for (std::size_t i = 0; i < active.size(); i++) {
                Part& part = parts[active[i]];
                if (!cuts[i].made) {
                    pieces.push_back(active[i]);
                    continue;
                }
                part.nodes = std::vector<int>();
                part.separator = std::move(cuts[i].separator);
                part.first = static_cast<int>(parts.size());
                part.second = part.first + 1;
                for (const bool first : {true, false}) {
                    std::vector<int>& nodes = first ? cuts[i].first : cuts[i].second;
                    const int id = static_cast<int>(parts.size());
                    (static_cast<int>(nodes.size()) > piece_size ? next : pieces).push_back(id);
                    parts.emplace_back();
                    parts.back().nodes = std::move(nodes);
                    parts.back().start = first ? cuts[i].first_start : cuts[i].second_start;
                }
            }
            // The new parts' labels, each part's nodes by one member, once no cut reads them.
            run(active, [&](int i) {
                const Part& part = parts[active[i]];
                if (part.first < 0)
                    return;
                for (const int id : {part.first, part.second})
                    for (const int v : parts[id].nodes)
                        node[v].part = id;
                for (const int v : part.separator)
                    node[v].part = -1;
            });
            // The largest pieces first, so that no thread is left with a large one at the end.
            std::stable_sort(pieces.begin(), pieces.end(), [&](int a, int b) {
                return parts[a].nodes.size() > parts[b].nodes.size();
            });
            active.swap(next);
        }
        run(pieces, [&](int i) { order_piece(pieces[i]); });
        return concatenated(piece_ranges);
    }

private:
    /// Calls body(i) for each task i of `tasks` on the engine's threads.
    void run(const std::vector<int>& tasks, const std::function<void(int)>& body) const
    {
        std::size_t work = 0;
        for (const int p : tasks)
            work += parts[p].nodes.size();
        const int team = std::min(static_cast<int>(tasks.size()),
                                  team_size(work, std::size_t(1) << 14, threads));
        std::atomic<int> next{0};
        const int total = static_cast<int>(tasks.size());
        run_team(team, [&](int) {
            for (int i = next++; i < total; i = next++)
                body(i);
        });
    }

    /// The level structure of part p from root. The levels of the nodes reached are left in
    /// `level`; the caller resets them.
    void find_levels(int p, int root, Levels& levels)
    {
        levels.queue.clear();
        levels.starts.assign(1, 0);
        levels.reaching.clear();
        levels.queue.push_back(root);
        node[root].level = 0;
        for (std::size_t begin = 0; begin < levels.queue.size();) {
            const std::size_t end = levels.queue.size();
            const int next = levels.count() + 1;
            levels.starts.push_back(static_cast<int>(end));
            int reaching = 0;
            for (std::size_t q = begin; q < end; q++) {
                const int v = levels.queue[q];
                bool beyond = false;
                for (int k = starts[v]; k < starts[v + 1]; k++) {
                    const int w = neighbours[k];
                    if (node[w].part != p)
                        continue;
                    if (node[w].level < 0) {
                        node[w].level = next;
                        levels.queue.push_back(w);
                    }
                    beyond = beyond || node[w].level == next;
                }
                reaching += beyond;
            }
            levels.reaching.push_back(reaching);
            begin = end;
        }
    }

    void reset_levels(const std::vector<int>& nodes)
    {
        for (const int v : nodes)
            node[v].level = -1;
    }

    void cut(int p, Cut& cut)
    {
        const std::vector<int>& nodes = parts[p].nodes;
        const int size = static_cast<int>(nodes.size());
        Levels levels, trial;
        // The whole graph's first structure came with its numbering.
        if (p == 0)
            levels = first_levels;
        else
            find_levels(p, parts[p].start >= 0 ? parts[p].start : nodes[0], levels);
        if (static_cast<int>(levels.queue.size()) < size) {
            reset_levels(levels.queue);
            split_components(p, cut);
            return;
        }
        for (int sweep = 0; sweep < pseudo_peripheral_sweeps; sweep++) {
            reset_levels(nodes);
            find_levels(p, far_end(levels), trial);
            if (trial.count() <= levels.count())
                break;
            std::swap(levels, trial);
        }
        // `level` holds the last sweep's levels, which may not be the kept structure's.
        for (int l = 0; l < levels.count(); l++)
            for (int q = levels.starts[l]; q < levels.starts[l + 1]; q++)
                node[levels.queue[q]].level = l;

        const int cut_level = narrowest_level(levels, size);
        if (cut_level < 0) {
            reset_levels(nodes);
            return;
        }
        // The cut level less its nodes without a neighbour beyond it, which join the first part:
        // the first part holds the levels before the cut, which no edge links to those after.
        // The separator's nodes are marked first; a sweep over the part's nodes then lists each
        // side in increasing order.
        for (int q = levels.starts[cut_level]; q < levels.starts[cut_level + 1]; q++)
            if (reaches_beyond(p, levels.queue[q]))
                node[levels.queue[q]].level = separator_mark;
        cut.made = true;
        for (const int v : nodes) {
            if (node[v].level == separator_mark)
                cut.separator.push_back(v);
            else
                (node[v].level <= cut_level ? cut.first : cut.second).push_back(v);
        }
        reset_levels(nodes);
        cut.first_start = levels.queue[0];
        cut.second_start = far_end(levels);
    }

    /// The node of least degree in the last level of a structure (the first such on ties).
    int far_end(const Levels& levels) const
    {
        const int last = levels.count() - 1;
        int end = levels.queue[levels.starts[last]];
        for (int q = levels.starts[last]; q < levels.starts[last + 1]; q++) {
            const int v = levels.queue[q];
            const int degree = starts[v + 1] - starts[v];
            const int best = starts[end + 1] - starts[end];
            if (degree < best || (degree == best && v < end))
                end = v;
        }
        return end;
    }

    /// Whether node v, in a level of part p, has a neighbour in the level after it.
    bool reaches_beyond(int p, int v) const
    {
        for (int k = starts[v]; k < starts[v + 1]; k++) {
            const int w = neighbours[k];
            if (node[w].part == p && node[w].level == node[v].level + 1)
                return true;
        }
        return false;
    }

    /// The level with the fewest nodes that reach beyond it, among those that leave each side
    /// its share of the part's nodes (the nearest to the middle on ties), or else the middle
    /// level; -1 when the structure has fewer than three levels.
    static int narrowest_level(const Levels& levels, int size)
    {
        if (levels.count() < 3)
            return -1;
        int middle = 1;
        while (middle < levels.count() - 2 && levels.starts[middle + 1] <= size / 2)
            middle++;
        const int least = static_cast<int>(least_side_share * size);
        int best = middle, best_width = -1;
        for (int l = 1; l <= levels.count() - 2; l++) {
            if (levels.starts[l] < least || size - levels.starts[l + 1] < least)
                continue;
            const int width = levels.reaching[l];
            if (best_width < 0 || width < best_width ||
                (width == best_width && std::abs(l - middle) < std::abs(best - middle))) {
                best = l;
                best_width = width;
            }
        }
        return best;
    }

    /// Splits a part that is not connected into two groups of whole components of about equal
    /// numbers of nodes, the components taken in the order of their first nodes.
    void split_components(int p, Cut& cut)
    {
        const std::vector<int>& nodes = parts[p].nodes;
        const std::size_t half = nodes.size() / 2;
        Levels component;
        for (const int v : nodes) {
            if (node[v].level >= 0)
                continue;
            find_levels(p, v, component);
            std::vector<int>& group =
                cut.first.empty() || cut.first.size() + component.queue.size() <= half ? cut.first
                                                                                       : cut.second;
            group.insert(group.end(), component.queue.begin(), component.queue.end());
        }
        reset_levels(nodes);
        cut.made = true;
        std::sort(cut.first.begin(), cut.first.end());
        std::sort(cut.second.begin(), cut.second.end());
    }

    /// Orders a piece by AMD on the graph of its nodes.
    void order_piece(int p)
    {
        Part& part = parts[p];
        const int size = static_cast<int>(part.nodes.size());
        // The levels are free once every part is cut.
        for (int i = 0; i < size; i++)
            node[part.nodes[i]].level = i;
        std::vector<int> piece_starts(size + 1, 0), piece_neighbours;
        for (int i = 0; i < size; i++) {
            const int v = part.nodes[i];
            for (int k = starts[v]; k < starts[v + 1]; k++)
                if (node[neighbours[k]].part == p)
                    piece_neighbours.push_back(node[neighbours[k]].level);
            piece_starts[i + 1] = static_cast<int>(piece_neighbours.size());
        }
        const std::vector<int> elimination =
            minimum_degree_order(size, piece_starts.data(), piece_neighbours.data());
        part.order.resize(size);
        for (int i = 0; i < size; i++)
            part.order[i] = part.nodes[elimination[i]];
    }

    /// The pieces' orders and the separators, each cut part's after its two parts; the places
    /// of the pieces in it go to piece_ranges when given.
    std::vector<int> concatenated(std::vector<std::pair<int, int>>* piece_ranges) const
    {
        std::vector<int> result;
        result.reserve(count);
        // Each part is pushed once to be expanded and, if cut, once more to give its separator.
        std::vector<std::pair<int, bool>> stack{{0, false}};
        while (!stack.empty()) {
            const auto [p, expanded] = stack.back();
            stack.pop_back();
            const Part& part = parts[p];
            if (part.first < 0) {
                if (piece_ranges != nullptr && !part.order.empty())
                    piece_ranges->emplace_back(static_cast<int>(result.size()),
                                               static_cast<int>(result.size() + part.order.size()));
                result.insert(result.end(), part.order.begin(), part.order.end());
            } else if (expanded) {
                result.insert(result.end(), part.separator.begin(), part.separator.end());
            } else {
                stack.emplace_back(p, true);
                stack.emplace_back(part.second, false);
                stack.emplace_back(part.first, false);
            }
        }
        return result;
    }

    const int count;
    const int* starts;
    const int* neighbours;
    const int piece_size;
    const int threads;
    const Levels& first_levels;
    std::vector<Part> parts;
    /// What the passes know of each node, side by side since a search reads both.
    struct Node {
        /// The part the node lies in, -1 for the nodes of separators.
        int part = 0;
        /// The node's level in the structure being found, else -1; once every part is cut,
        /// the node's place in its piece.
        int level = -1;
    };
    std::vector<Node> node;
};

} // namespace

std::vector<int> nested_dissection_order(int count, const int* starts, const int* neighbours,
                                         int piece_size, int threads,
                                         std::vector<std::pair<int, int>>* piece_ranges)
{
    if (piece_ranges != nullptr)
        piece_ranges->clear();
    if (count <= 0)
        return {};
    const BreadthFirstCopy copy(count, starts, neighbours, threads);
    std::vector<int> order = Dissection(count, copy.starts.data(), copy.neighbours.data(),
                                        piece_size, threads, copy.first_levels)
                                 .order(piece_ranges);
    for (int& v : order)
        v = copy.original[v];
    return order;
}

std::vector<int> minimum_degree_order(int count, const int* starts, const int* neighbours)
{
    std::vector<int> elimination(count);
    std::iota(elimination.begin(), elimination.end(), 0);
    if (starts[count] == 0)
        return elimination;
    double control[AMD_CONTROL], info[AMD_INFO];
    amd_defaults(control);
    const int status = amd_order(count, starts, neighbours, elimination.data(), control, info);
    if (status != AMD_OK && status != AMD_OK_BUT_JUMBLED)
        throw Exceptions::LinearMatrixSolverException("AMD ordering failed (status %d)", status);
    return elimination;
}

} // namespace Vosmek::Solvers
