/*
 * Chooses a refinement for one element by weighing candidate splits and orders against leaving it
 * as it is. The constructor tabulates, per mode, how many shape functions lie within each order,
 * so that DOF estimates become table lookups. select_refinement then runs a fixed chain over one
 * candidate list: generate, compute errors in the subclass, estimate DOFs, score, pick. Each step
 * reads what the earlier ones wrote into the candidates, so their order matters. Candidate 0 must
 * be the unrefined element, because scoring measures the others against it and index 0 means that
 * nothing is refined.
 */
#include "refinement_selectors/optimum_selector.h"

#include "common/exceptions.h"
#include "mesh/element.h"
#include "quadrature/quad.h"
#include "refinement_selectors/order_iterator.h"
#include "refinement_selectors/refinement_type.h"
#include "shapeset/shapeset.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vosmek::Vosmek2D
{

namespace
{
// Candidate lists hold at most 1 + 2 + 3^4 + 2 * 2^2 entries for isotropic orders, and at most a
// few hundred for anisotropic ones.
constexpr std::size_t reserved_candidates = 512;

// A son walks through at most every packed (h, v) pair.
constexpr int order_walk_size = 32 * 32;

// True for the lists whose P candidates on quadrilaterals raise both directions together. H_ISO
// needs no entry, since its order range is the single current order.
bool is_isotropic_list(CandidateList list)
{
    return list == P_ISO || list == HP_ISO || list == HP_ANISO_H;
}

// Maps the bit value of a ShapeType to its column in the shape counts, for example SHAPE_EDGE_V =
// 4 to COUNT_EDGE_V = 2. Bubbles (16) take the default branch.
int count_index(int type)
{
    switch (type) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    case 8:
        return 3;
    default:
        return 4;
    }
}
} // namespace

// The owned shapeset is moved into its member first and the raw pointer is then taken from that
// member, which relies on owned_shapeset being declared before shapeset in the class. The
// parameter of the same name is already empty by then, hence the this-> prefixes.
template <typename Scalar>
OptimumSelector<Scalar>::OptimumSelector(CandidateList cand_list, int max_order, Shapeset* shapeset,
                                         const OrderRange& vertex_order,
                                         const OrderRange& edge_bubble_order,
                                         std::unique_ptr<Shapeset> owned_shapeset)
    : Selector<Scalar>(1, max_order), cand_list(cand_list),
      owned_shapeset(std::move(owned_shapeset)),
      shapeset(this->owned_shapeset ? this->owned_shapeset.get() : shapeset),
      dof_score_exponent(1.0)
{
    // Checked before the body first uses the pointer; it is null only when neither an owned nor a
    // caller's shapeset was given.
    if (this->shapeset == nullptr)
        throw Exceptions::NullException(3);
    this->min_order = this->shapeset->get_min_order();
    cand_list_name(cand_list); // rejects values outside the table
    for (int mode = 0; mode < 2; mode++) {
        // The counts must be complete before the loop below, because get_shape_count reads them to
        // fill shapes_by_order.
        build_shape_indices(mode, vertex_order, edge_bubble_order);
        for (int o = 0; o < packed_orders; o++)
            shapes_by_order[mode][o] =
                get_shape_count(mode, V2D_GET_H_ORDER(o), V2D_GET_V_ORDER(o));
    }
}

// Defined here, where Shapeset is a complete type; the header only declares the class, and the
// unique_ptr needs the full type to delete it.
template <typename Scalar> OptimumSelector<Scalar>::~OptimumSelector() = default;

// Lists one shape function and adds it to the cumulative counts. A negative index or one already
// listed is ignored, so a function that turns up again at a higher order keeps the orders it was
// first listed with. The index must not exceed the shapeset's largest for the mode, as it is used
// on `listed` unchecked.
template <typename Scalar>
void OptimumSelector<Scalar>::add_shape(int mode, std::vector<bool>& listed, int order_h,
                                        int order_v, int inx, ShapeType type)
{
    if (inx < 0 || listed[inx])
        return;
    listed[inx] = true;
    shape_indices[mode].push_back({order_h, order_v, inx, type});
    max_shape_inx[mode] = std::max(max_shape_inx[mode], inx);
    if (type == SHAPE_VERTEX)
        has_vertex_shape[mode] = true;
    else if (type == SHAPE_BUBBLE)
        has_bubble_shape[mode] = true;
    else
        has_edge_shape[mode] = true;

    const int kind = count_index(type);
    auto& counts = shape_counts[mode];
    // Cell [0][0] holds the totals. It is free for that use because the range cells below start at
    // 1.
    counts[0][0][kind]++;
    counts[0][0][COUNT_ANY]++;
    // Cell (a, b) counts orders strictly below a and b, so order o is looked up at o + 1. A
    // quadrilateral function of orders (3, 0) is added to a = 4 to 11 and b = 1 to 11, and a query
    // for (3, 0) finds it at [4][1].
    const int top = max_listed_order + 1;
    if (mode == VOSMEK_MODE_TRIANGLE) {
        for (int a = order_h + 1; a <= top; a++) {
            counts[a][0][kind]++;
            counts[a][0][COUNT_ANY]++;
        }
    } else {
        for (int a = std::max(order_h + 1, 1); a <= top; a++)
            for (int b = std::max(order_v + 1, 1); b <= top; b++) {
                counts[a][b][kind]++;
                counts[a][b][COUNT_ANY]++;
            }
    }
}

// Walks the orders upwards and lists vertex, edge and bubble functions of one mode. Going upwards
// matters: the first listing fixes a function's orders, and next_order_shape records a running
// total.
template <typename Scalar>
void OptimumSelector<Scalar>::build_shape_indices(int mode, const OrderRange& vertex_order,
                                                  const OrderRange& edge_bubble_order)
{
    // The arrays have no initial values and add_shape increments and compares them, so all of them
    // are reset first.
    shape_indices[mode].clear();
    max_shape_inx[mode] = 0;
    has_vertex_shape[mode] = has_edge_shape[mode] = has_bubble_shape[mode] = false;
    for (auto& row : shape_counts[mode])
        for (auto& cell : row)
            std::fill(std::begin(cell), std::end(cell), 0);
    std::fill(std::begin(next_order_shape[mode]), std::end(next_order_shape[mode]), 0);

    std::vector<bool> listed(shapeset->get_max_index(mode) + 1, false);
    const int num_vertices = mode == VOSMEK_MODE_TRIANGLE ? 3 : 4;
    // The envelope spans both ranges, and each kind is still tested against its own range inside
    // the loop. Orders beyond the tables or the shapeset are not visited, and their
    // next_order_shape stays 0.
    const OrderRange range = vertex_order.envelope(edge_bubble_order);
    const int last_order = std::min(max_listed_order, shapeset->get_max_order());

    for (int o = std::max(range.lower, 0); o <= last_order; o++) {
        // Vertex functions are asked for again at each order in the range; `listed` keeps one
        // entry apiece. Their orders are (1, 1) whatever o is.
        if (vertex_order.contains(o))
            for (int i = 0; i < num_vertices; i++)
                add_shape(mode, listed, 1, 1, shapeset->get_vertex_index(i, mode), SHAPE_VERTEX);

        if (edge_bubble_order.contains(o)) {
            for (int i = 0; i < num_vertices; i++) {
                // On a quadrilateral, even edges carry order (o, 0) and odd ones (0, o), so an
                // edge function is counted as soon as the order along its own direction suffices,
                // whatever the other direction has.
                const int inx = shapeset->get_edge_index(i, 0, o, mode);
                if (mode == VOSMEK_MODE_TRIANGLE)
                    add_shape(mode, listed, o, o, inx, SHAPE_EDGE_TRI);
                else if (i % 2 == 0)
                    add_shape(mode, listed, o, 0, inx, SHAPE_EDGE_H);
                else
                    add_shape(mode, listed, 0, o, inx, SHAPE_EDGE_V);
            }

            if (mode == VOSMEK_MODE_TRIANGLE) {
                const int* bubbles = shapeset->get_bubble_indices(o, mode);
                const int count = shapeset->get_num_bubbles(o, mode);
                for (int k = 0; k < count && bubbles != nullptr; k++)
                    add_shape(mode, listed, o, o, bubbles[k], SHAPE_BUBBLE);
            } else {
                // Step o adds the pairs whose larger order is o, in both arrangements; with the
                // earlier steps this covers the whole square. For o = 3 and a lower bound of 2 the
                // pairs are (3, 2), (2, 3) and (3, 3) twice, the repeat adding nothing.
                for (int k = std::max(edge_bubble_order.lower, 0); k <= o; k++) {
                    const int orders[2][2] = {{o, k}, {k, o}};
                    for (const auto& hv : orders) {
                        const int packed = V2D_MAKE_QUAD_ORDER(hv[0], hv[1]);
                        const int* bubbles = shapeset->get_bubble_indices(packed, mode);
                        const int count = shapeset->get_num_bubbles(packed, mode);
                        for (int b = 0; b < count && bubbles != nullptr; b++)
                            add_shape(mode, listed, hv[0], hv[1], bubbles[b], SHAPE_BUBBLE);
                    }
                }
            }
        }
        next_order_shape[mode][o] = static_cast<int>(shape_indices[mode].size());
    }
}

// One lookup in the cumulative counts. Orders above max_listed_order are clamped, so order 12
// yields the same count as order 10.
template <typename Scalar>
int OptimumSelector<Scalar>::get_shape_count(int mode, int order_h, int order_v) const
{
    const int top = max_listed_order + 1;
    const int a = std::min(order_h + 1, top);
    if (mode == VOSMEK_MODE_TRIANGLE)
        return shape_counts[mode][a][0][COUNT_ANY];
    return shape_counts[mode][a][std::min(order_v + 1, top)][COUNT_ANY];
}

// Lets each son of the split run through the same orders and appends every combination. A range
// that is negative or runs backwards in either direction appends nothing.
template <typename Scalar>
void OptimumSelector<Scalar>::append_split_candidates(std::vector<Cand>& candidates,
                                                      int start_order, int end_order, int split,
                                                      bool isotropic) const
{
    if (start_order < 0 || end_order < 0)
        return;
    if (V2D_GET_H_ORDER(end_order) < V2D_GET_H_ORDER(start_order) ||
        V2D_GET_V_ORDER(end_order) < V2D_GET_V_ORDER(start_order))
        return;

    // The orders one son walks through, then every combination of them, son 0 fastest.
    int walk[order_walk_size];
    int length = 0;
    int current = 0;
    OrderIterator iter(start_order, end_order, isotropic, &current);
    // The start order is recorded before the iterator first advances, so a range of one order
    // still gives a walk of length 1. For P candidates this puts the current order first.
    do {
        walk[length] = iter.quad_order();
        length++;
    } while (length < order_walk_size && iter.next());

    // The number of combinations is length to the power of the sons: a walk of 3 orders gives 81
    // candidates for four sons and 9 for two.
    const int num_sons = refinement_sons(split);
    std::size_t count = 1;
    for (int son = 0; son < num_sons; son++)
        count *= length;
    // Made in place, then given their splits and son orders through a pointer of this loop, a
    // loop per son, son 0 innermost; the sons beyond the split's walk through order 0 alone.
    const std::size_t first = candidates.size();
    candidates.resize(first + count);
    // Taken after the resize, which may move the list's storage; nothing grows the list while this
    // pointer is in use.
    Cand* next = candidates.data() + first;
    const int no_order = 0;
    const int* walks[4];
    int lengths[4];
    for (int son = 0; son < 4; son++) {
        walks[son] = son < num_sons ? walk : &no_order;
        lengths[son] = son < num_sons ? length : 1;
    }
    for (int i3 = 0; i3 < lengths[3]; i3++)
        for (int i2 = 0; i2 < lengths[2]; i2++)
            for (int i1 = 0; i1 < lengths[1]; i1++)
                for (int i0 = 0; i0 < lengths[0]; i0++, next++) {
                    next->split = split;
                    next->p[0] = walks[0][i0];
                    next->p[1] = walks[1][i1];
                    next->p[2] = walks[2][i2];
                    next->p[3] = walks[3][i3];
                }
}

// Fills the list in a fixed sequence: P, then H, then the two anisotropic splits. The sequence has
// meaning, since candidate 0 is the baseline and equal scores go to the earlier candidate.
template <typename Scalar>
void OptimumSelector<Scalar>::generate_candidates(Element* element, int quad_order,
                                                  std::vector<Cand>& candidates) const
{
    candidates.clear();
    candidates.reserve(reserved_candidates);

    const bool triangle = element->is_triangle();
    const int h = V2D_GET_H_ORDER(quad_order);
    const int v = V2D_GET_V_ORDER(quad_order);
    int min_order = 0, max_order = 0;
    current_order_range(element, min_order, max_order);
    // An element already above the allowed maximum keeps its order as the limit. Otherwise the end
    // of the P range would fall below its start, no P candidate would be made, and the list would
    // lose its baseline.
    max_order = std::max(max_order, std::max(h, v));

    auto pack = V2D_MAKE_QUAD_ORDER;
    const int current = pack(h, v);
    const bool iso_orders = triangle || is_isotropic_list(cand_list);
    const bool h_only = cand_list == H_ISO || cand_list == H_ANISO;

    // P candidates: the current order up to one more in each direction.
    const int p_end =
        h_only ? current : pack(std::min(h + 1, max_order), std::min(v + 1, max_order));
    // With H_ISO and H_ANISO the range is just the current order, so this appends the unrefined
    // element alone, which scoring still needs.
    append_split_candidates(candidates, current, p_end, RefineP, iso_orders);

    // H candidates: four sons, each from one order less to one more.
    if (cand_list != P_ISO && cand_list != P_ANISO) {
        int start = pack(std::max(min_order, h - 1), std::max(min_order, v - 1));
        int end = pack(std::min(h + 1, max_order), std::min(v + 1, max_order));
        // Pure h-refinement keeps the order in all four sons, giving a single RefineH candidate.
        if (h_only)
            start = end = current;
        const bool iso_h = triangle || cand_list == HP_ISO || cand_list == HP_ANISO_H;
        append_split_candidates(candidates, start, end, RefineH, iso_h);
    }

    // Anisotropic splits of straight-enough quadrilaterals.
    const bool aniso_list =
        cand_list == H_ANISO || cand_list == HP_ANISO_H || cand_list == HP_ANISO;
    constexpr int max_curvature_for_aniso = 8;
    // Triangles must stay out of this branch: estimate_candidate_dofs throws for them on any split
    // other than RefineP and RefineH.
    if (!triangle && element->iro_cache < max_curvature_for_aniso && aniso_list) {
        // The halves of RefineAnisoH may keep or raise h and keep or lower v; those of
        // RefineAnisoV do the reverse. The limits min_order and max_order still apply.
        int start_h = pack(h, std::max(min_order, v - 1));
        int end_h = pack(std::min(h + 1, max_order), v);
        int start_v = pack(std::max(min_order, h - 1), v);
        int end_v = pack(h, std::min(v + 1, max_order));
        bool isotropic = false;
        if (cand_list == H_ANISO) {
            start_h = end_h = start_v = end_v = current;
        } else if (cand_list == HP_ANISO_H) {
            // Reduces both ends to equal orders by taking the smaller one. For order (3, 3) with
            // limits 2 and 4, the range (3, 2) to (4, 3) becomes (2, 2) to (3, 3), so two halves
            // with two orders each give 4 candidates per split.
            auto iso = [&](int o) {
                const int m = std::min(V2D_GET_H_ORDER(o), V2D_GET_V_ORDER(o));
                return pack(m, m);
            };
            start_h = iso(start_h);
            end_h = iso(end_h);
            start_v = iso(start_v);
            end_v = iso(end_v);
            isotropic = true;
        }
        append_split_candidates(candidates, start_h, end_h, RefineAnisoH, isotropic);
        append_split_candidates(candidates, start_v, end_v, RefineAnisoV, isotropic);
    }
}

// Sums the function counts of the sons and subtracts those counted more than once. Only the
// differences to candidate 0 enter the scores.
template <typename Scalar>
void OptimumSelector<Scalar>::estimate_candidate_dofs(Element* element,
                                                      std::vector<Cand>& candidates) const
{
    const auto& t = shape_counts[VOSMEK_MODE_TRIANGLE];
    const auto& q = shape_counts[VOSMEK_MODE_QUAD];
    const int top = max_listed_order + 1;
    // Packed orders inside the table take the precomputed count; others fall back to the clamped
    // lookup, which gives the same result as get_shape_count.
    auto tri_any = [&](int o) {
        return o >= 0 && o < packed_orders ? shapes_by_order[VOSMEK_MODE_TRIANGLE][o]
                                           : t[std::min(V2D_GET_H_ORDER(o) + 1, top)][0][COUNT_ANY];
    };
    auto quad_any = [&](int o) {
        return o >= 0 && o < packed_orders ? shapes_by_order[VOSMEK_MODE_QUAD][o]
                                           : q[std::min(V2D_GET_H_ORDER(o) + 1, top)]
                                              [std::min(V2D_GET_V_ORDER(o) + 1, top)][COUNT_ANY];
    };

    if (element->is_triangle()) {
        const bool vertices = has_vertex_shape[VOSMEK_MODE_TRIANGLE];
        for (std::size_t i = 0; i < candidates.size(); i++) {
            Cand& c = candidates[i];
            if (c.split == RefineP) {
                c.dofs = tri_any(c.p[0]);
            } else if (c.split == RefineH) {
                // The corner sons share one edge each with the central son 3, and the six
                // vertices of the split are counted by every son that holds them.
                int dofs = 0;
                for (int j = 0; j < 4; j++)
                    dofs += tri_any(c.p[j]);
                const int p3 = V2D_GET_H_ORDER(c.p[3]);
                for (int j = 0; j < 3; j++) {
                    // A shared edge is counted at the smaller order of its two sons. The count
                    // covers the three edges of a triangle, hence the division by 3. If order 2
                    // has 3 vertex and 3 edge functions, four sons give 24 - 3 * 1 - 6 = 15.
                    const int shared = std::min(V2D_GET_H_ORDER(c.p[j]), p3);
                    dofs -= t[std::min(shared + 1, top)][0][COUNT_EDGE_TRI] / 3;
                }
                // Four sons hold 12 vertices between them, while the split triangle has 6 distinct
                // ones.
                if (vertices)
                    dofs -= 6;
                c.dofs = dofs;
            } else {
                throw Exceptions::Exception(
                    "Unknown split type \"%d\" at candidate %d (element #%d)", c.split,
                    static_cast<int>(i), element->id);
            }
        }
        return;
    }
    // 9 vertices instead of 16 for four sons, 6 instead of 8 for two.
    const bool vertices = has_vertex_shape[VOSMEK_MODE_QUAD];
    const int shared_by_sons = vertices ? 7 : 0;
    const int shared_by_halves = vertices ? 2 : 0;
    for (std::size_t i = 0; i < candidates.size(); i++) {
        Cand& c = candidates[i];
        switch (c.split) {
        case RefineP:
            c.dofs = quad_any(c.p[0]);
            break;
        case RefineH:
            c.dofs = quad_any(c.p[0]) + quad_any(c.p[1]) + quad_any(c.p[2]) + quad_any(c.p[3]) -
                     shared_by_sons;
            break;
        case RefineAnisoH:
        case RefineAnisoV:
            c.dofs = quad_any(c.p[0]) + quad_any(c.p[1]) - shared_by_halves;
            break;
        default:
            throw Exceptions::Exception("Unknown split type \"%d\" at candidate %d", c.split,
                                        static_cast<int>(i));
        }
    }
}

// Needs `error` and `dofs` of all candidates filled in. With an exponent of 1, lowering the error
// from 0.1 to 0.01 for 9 more DOFs scores ln(10) / 9, about 0.256.
template <typename Scalar>
void OptimumSelector<Scalar>::score_candidates(Element* element,
                                               std::vector<Cand>& candidates) const
{
    if (candidates.empty())
        return;
    // Held apart from the list, which the scores are written to.
    const double unrefined_error = candidates[0].error;
    const int unrefined_dofs = candidates[0].dofs;
    const double exponent = dof_score_exponent;
    candidates[0].score = 0.0;
    for (std::size_t i = 1; i < candidates.size(); i++) {
        Cand& c = candidates[i];
        // Strictly smaller errors alone earn a score; an equal, larger or NaN error ends at 0 and
        // cannot cause a refinement.
        if (unrefined_error > c.error) {
            const int added_dofs = c.dofs - unrefined_dofs;
            // A smaller error for no more DOFs beats every candidate that costs DOFs.
            // x^1 is x: most selectors weigh the DOFs linearly.
            const double cost = exponent == 1.0
                                    ? static_cast<double>(added_dofs)
                                    : std::pow(static_cast<double>(added_dofs), exponent);
            // The test on added_dofs also keeps an unusable cost out of the result: zero would
            // divide by zero, and a negative count raised to a fractional exponent is NaN.
            c.score = added_dofs <= 0 ? std::numeric_limits<double>::infinity()
                                      : std::log(unrefined_error / c.error) / cost;
        } else {
            c.score = 0.0;
        }
    }
}

template <typename Scalar>
void OptimumSelector<Scalar>::pick_best_candidate(Element* element, std::vector<Cand>& candidates,
                                                  int& best, int best_by_split[4]) const
{
    // The first of the highest scores after the element itself, overall and per split other than
    // the element's own: the candidates a stable sort by decreasing score would put first,
    // without sorting them.
    for (int s = 0; s < 4; s++)
        best_by_split[s] = -1;
    // The element itself stands for RefineP; the loop skips other P candidates here, though they
    // still compete for the overall best.
    best_by_split[RefineP] = 0;
    // The best scores so far are kept beside their indices.
    std::size_t highest = candidates.size() > 1 ? 1 : 0;
    double highest_score = candidates.empty() ? 0.0 : candidates[highest].score;
    double split_scores[4] = {0.0, 0.0, 0.0, 0.0};
    for (std::size_t i = 1; i < candidates.size(); i++) {
        const double score = candidates[i].score;
        // The strict comparison keeps the earliest of equal scores. This also holds for infinite
        // ones, so among candidates that add no DOFs the first wins, not the one with the smallest
        // error.
        if (score > highest_score) {
            highest = i;
            highest_score = score;
        }
        const int split = candidates[i].split;
        if (split < 0 || split >= 4 || split == RefineP)
            continue;
        int& of_split = best_by_split[split];
        // The first candidate of a split is taken even with score 0, so a split that was tried has
        // an entry although it improves nothing.
        if (of_split < 0 || score > split_scores[split]) {
            of_split = static_cast<int>(i);
            split_scores[split] = score;
        }
    }
    // A highest score of 0 means that no candidate lowers the error, and index 0 tells the caller
    // to keep the element.
    best = (highest > 0 && highest_score != 0.0) ? static_cast<int>(highest) : 0;
}

template <typename Scalar>
bool OptimumSelector<Scalar>::select_refinement(Element* element, int order,
                                                MeshFunction<Scalar>* rsln,
                                                ElementRefinement& refinement)
{
    // A triangle's order is taken from the h part and packed into both directions, so that the
    // candidate ranges move h and v together.
    int quad_order = order;
    if (element->is_triangle()) {
        const int p = V2D_GET_H_ORDER(order);
        quad_order = V2D_MAKE_QUAD_ORDER(p, p);
    }

    // Each thread keeps its list from element to element: the room for the candidates is made
    // once.
    thread_local std::vector<Cand> candidates;
    // The list still holds the previous element's candidates at this point, so an override of
    // generate_candidates has to clear it as this class does.
    generate_candidates(element, quad_order, candidates);
    // A lone candidate is the element itself; returning here spares the error computation.
    // Whenever false is returned, `refinement` has not been touched.
    if (candidates.size() < 2)
        return false;

    compute_candidate_errors(element, rsln, candidates);
    estimate_candidate_dofs(element, candidates);
    score_candidates(element, candidates);
    int best = 0;
    int best_by_split[4];
    pick_best_candidate(element, candidates, best, best_by_split);
    if (best == 0)
        return false;

    const Cand& chosen = candidates[best];
    refinement.split = chosen.split;
    for (int i = 0; i < 4; i++) {
        refinement.refinement_polynomial_order[i] = chosen.p[i];
        refinement.errors[i] = chosen.errors[i];
    }
    // Rows of splits without a candidate are not filled from the list, for example both
    // anisotropic rows when the list is HP_ISO.
    for (int s = RefineH; s <= RefineAnisoV; s++)
        if (best_by_split[s] >= 0)
            for (int i = 0; i < 4; i++)
                refinement.best_refinement_polynomial_order_type[s][i] =
                    candidates[best_by_split[s]].p[i];

    // Callers get a triangle's order as plain p, so the packed form is undone: p = 3 was carried
    // as 3 + 32 * 3 = 99 and becomes 3 again. The assertion must come first, since the v part is
    // lost afterwards.
    if (element->is_triangle()) {
        for (int i = 0; i < 4; i++) {
            VOSMEK_ASSERT(V2D_GET_V_ORDER(refinement.refinement_polynomial_order[i]) == 0 ||
                          V2D_GET_H_ORDER(refinement.refinement_polynomial_order[i]) ==
                              V2D_GET_V_ORDER(refinement.refinement_polynomial_order[i]));
            refinement.refinement_polynomial_order[i] =
                V2D_GET_H_ORDER(refinement.refinement_polynomial_order[i]);
            for (int s = RefineH; s <= RefineAnisoV; s++)
                refinement.best_refinement_polynomial_order_type[s][i] =
                    V2D_GET_H_ORDER(refinement.best_refinement_polynomial_order_type[s][i]);
        }
    }
    return true;
}

// Provides the instantiation that the header declares extern; another scalar type would need a
// line in both places.
template class OptimumSelector<double>;

} // namespace Vosmek::Vosmek2D
