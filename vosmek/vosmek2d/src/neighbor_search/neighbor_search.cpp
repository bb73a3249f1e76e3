/*
 * Finds the elements across one edge of an active central element and prepares values and assembly
 * lists for both sides. set_active_edge, or activate_edge_multimesh for a sub-element region,
 * fills four parallel lists with one segment per neighbour: the element, its local edge, and the
 * son paths on both sides. select_segment then makes one segment current, and set_edge_quad_order
 * picks the quadrature points, which two_sided_values needs. Pieces of edges are kept as exact
 * integer intervals, so paths can be cut, mirrored and rebuilt without rounding.
 */
#include "neighbor_search/neighbor_search.h"

#include "common/exceptions.h"
#include "function/mesh_function.h"
#include "function/transformable.h"
#include "quadrature/quad.h"
#include "space/space.h"
#include "weakform/discontinuous_func.h"
#include "weakform/forms.h"

#include <algorithm>

namespace Vosmek::Vosmek2D
{

namespace
{

/// A position along an edge in integers: the whole edge is [0, 2^127], so the ends of every piece
/// reached by halvings, down to the deepest refinement level, are exact.
using EdgeCoordinate = unsigned __int128;
// With 127 bits the end point 2^127 itself still fits into the unsigned 128-bit type.
constexpr int whole_edge_bits = 127;
constexpr EdgeCoordinate whole_edge = EdgeCoordinate(1) << whole_edge_bits;
static_assert(whole_edge_bits >= static_cast<int>(Transformations::max_level),
              "every halving of an edge has its own integer piece");

/// A piece [lo, hi] of an edge in the edge's own parameter, 0 at its first vertex and
/// `whole_edge` at its second.
struct EdgePiece {
    EdgeCoordinate lo = 0;
    EdgeCoordinate hi = whole_edge;
    EdgeCoordinate length() const { return hi - lo; }
    EdgeCoordinate mid() const { return lo + (hi - lo) / 2; }
};

/// `x` times `to` / `from` for powers of two `to` and `from` (the lengths of pieces reached by
/// halvings): exact.
EdgeCoordinate rescale(EdgeCoordinate x, EdgeCoordinate from, EdgeCoordinate to)
{
    // The ratio is formed first, since x * to could exceed 128 bits. From length 8 to length 4, x
    // = 2 becomes 2 / (8 / 4) = 1.
    return to >= from ? x * (to / from) : x / (from / to);
}

/// The piece of edge `edge` that the sub-element reached by `path` covers.
EdgePiece piece_of(const Transformations& path, int edge, unsigned int nvert)
{
    // Starts with the whole edge and halves it per level. On edge 0, the path {0, 1} gives the
    // first half and then the second half of that, [1/4, 1/2] of the edge.
    EdgePiece piece;
    for (unsigned int level = 0; level < path.num_levels; level++) {
        const EdgeCoordinate mid = piece.mid();
        switch (edge_son_part(nvert, edge, path.transf[level])) {
        case 0:
            piece.hi = mid;
            break;
        case 1:
            piece.lo = mid;
            break;
        // The son contains the edge at full length, so the piece is unchanged.
        case 2:
            break;
        default:
            VOSMEK_ASSERT(!"a son path along an edge leaves the edge");
        }
    }
    return piece;
}

/// The halvings that lead from the whole edge `edge` to the dyadic piece `target`: the son at the
/// edge's first vertex for the first half, the son at its second vertex for the second half.
Transformations halving_path(const EdgePiece& target, int edge, unsigned int nvert)
{
    // Builds the path from corner sons alone, as these halve the edge at its two ends. For [1/2,
    // 3/4] on edge 3 of a quadrilateral, the second half pushes son (3 + 1) % 4 = 0, and the first
    // half of the rest pushes son 3.
    Transformations path;
    EdgePiece piece;
    while (piece.length() > target.length()) {
        const EdgeCoordinate mid = piece.mid();
        if (target.lo >= mid) {
            path.push((static_cast<unsigned int>(edge) + 1) % nvert);
            piece.lo = mid;
        } else {
            path.push(static_cast<unsigned int>(edge));
            piece.hi = mid;
        }
    }
    // Fails for a target that repeated halving cannot reach.
    VOSMEK_ASSERT(piece.lo == target.lo && piece.hi == target.hi);
    return path;
}

} // namespace

// The path has a fixed capacity; a full path must not be pushed to.
void Transformations::push(unsigned int son)
{
    VOSMEK_ASSERT(num_levels < max_level);
    transf[num_levels++] = son;
}

// Pushes from the first level to the last, on top of the transformation the function already has.
void Transformations::apply_on(Transformable* fn) const
{
    for (unsigned int level = 0; level < num_levels; level++)
        fn->push_transform(static_cast<int>(transf[level]));
}

std::vector<unsigned int> decode_sub_transform(const SubElementIndex& sub_idx)
{
    std::vector<unsigned int> path(static_cast<std::size_t>(sub_idx.depth()));
    for (int level = 0; level < sub_idx.depth(); level++)
        path[static_cast<std::size_t>(level)] = static_cast<unsigned int>(sub_idx.son_at(level));
    return path;
}

// Returns 0 if the son holds the first half of the edge, 1 for the second half, 2 for the full
// edge and -1 if it does not touch it. Edges run from vertex e to the next one, so on edge 3 of a
// quadrilateral son 3 gives 0 and son 0 gives 1.
int edge_son_part(unsigned int nvert, int edge, unsigned int son)
{
    const unsigned int e = static_cast<unsigned int>(edge);
    if (son < nvert) {
        // A corner son holds the halves of the two edges at its corner.
        if (son == e)
            return 0;
        if (son == (e + 1) % nvert)
            return 1;
        return -1;
    }
    if (nvert == 3)
        return -1; // the central son of a triangle touches no edge along a piece
    // Quadrilateral halves: 4 lower, 5 upper, 6 left, 7 right. Edges: 0 bottom (left to right),
    // 1 right (upwards), 2 top (right to left), 3 left (downwards).
    static const int parts[4][4] = {
        /* son 4 */ {2, 0, -1, 1},
        /* son 5 */ {-1, 1, 2, 0},
        /* son 6 */ {0, -1, 1, 2},
        /* son 7 */ {1, 2, 0, -1},
    };
    if (son > 7)
        return 2; // the identity
    // Direction matters: the lower half, son 4, holds the first half of the upward right edge but
    // the second half of the downward left edge.
    return parts[son - 4][e];
}

// The element must belong to the given mesh, because neighbours are looked up there by the
// identifiers of the element's vertices.
template <typename Scalar>
NeighborSearch<Scalar>::NeighborSearch(Element* el, MeshSharedPtr mesh)
    : central_el(el), mesh(std::move(mesh))
{
    if (el == nullptr || !el->active)
        throw Exceptions::Exception(
            "You must pass an active element to the NeighborSearch constructor.");
}

template <typename Scalar> NeighborSearch<Scalar>::~NeighborSearch()
{
    reset_neighbor_info();
}

// Empties the four lists together with their count and drops the selected segment. The lists keep
// their capacity for the next edge; reset_neighbor_info asks for that memory back too.
template <typename Scalar> void NeighborSearch<Scalar>::clear_neighbor_info()
{
    central_transformations.clear();
    neighbor_transformations.clear();
    neighbors.clear();
    neighbor_edges.clear();
    n_neighbors = 0;
    neighborhood_type = NotSearched;
    active_segment = -1;
    neighb_el = nullptr;
    neighbor_edge = NeighborEdgeInfo();
}

template <typename Scalar> void NeighborSearch<Scalar>::reset_neighbor_info()
{
    clear_neighbor_info();
    central_transformations.shrink_to_fit();
    neighbor_transformations.shrink_to_fit();
    neighbors.shrink_to_fit();
    neighbor_edges.shrink_to_fit();
}

// The one place where segments are added; it extends the four lists together so that index i means
// the same segment in each.
template <typename Scalar>
void NeighborSearch<Scalar>::add_segment(Element* neighbor, const NeighborEdgeInfo& edge,
                                         const Transformations& central,
                                         const Transformations& neighbor_path)
{
    neighbors.push_back(neighbor);
    neighbor_edges.push_back(edge);
    central_transformations.push_back(central);
    neighbor_transformations.push_back(neighbor_path);
    n_neighbors++;
}

// Later segments move down by one and the current selection is not adjusted, so a segment must be
// selected again afterwards.
template <typename Scalar> void NeighborSearch<Scalar>::remove_segment(int i)
{
    VOSMEK_ASSERT(i >= 0 && i < n_neighbors);
    neighbors.erase(neighbors.begin() + i);
    neighbor_edges.erase(neighbor_edges.begin() + i);
    central_transformations.erase(central_transformations.begin() + i);
    neighbor_transformations.erase(neighbor_transformations.begin() + i);
    n_neighbors--;
}

// Compares node pointers, because both elements at a common edge refer to the same edge node.
template <typename Scalar>
int NeighborSearch<Scalar>::find_local_edge(const Element* neighbor, const Node* edge_node)
{
    for (unsigned int j = 0; j < neighbor->nvert; j++)
        if (neighbor->en[j] == edge_node)
            return static_cast<int>(j);
    throw Exceptions::Exception("Neighbor edge wasn't found");
}

// Tries three cases in turn: an element at the same edge node, a vertex in the middle of the edge
// (smaller neighbours), and otherwise a larger neighbour reached through the ancestors. A boundary
// edge throws, or leaves the lists empty while ignore_errors is set.
template <typename Scalar> void NeighborSearch<Scalar>::set_active_edge(int edge)
{
    clear_neighbor_info();
    VOSMEK_ASSERT(edge >= 0 && edge < static_cast<int>(central_el->nvert));
    active_edge = edge;

    Node* edge_node = central_el->en[edge];
    if (edge_node->bnd) {
        if (ignore_errors)
            return;
        throw Exceptions::Exception("The given edge isn't inner");
    }

    const Node* first = central_el->vn[edge];
    const Node* second = central_el->vn[central_el->next_vert(edge)];

    Element* other = edge_node->elem[0] == central_el ? edge_node->elem[1] : edge_node->elem[0];
    if (other != nullptr) {
        neighborhood_type = SameSize;
        NeighborEdgeInfo info;
        info.local_num_of_edge = find_local_edge(other, edge_node);
        // Orientation 0 means that the neighbour's edge starts at the same vertex as the central
        // edge; 1 means that it runs the other way.
        info.orientation = other->vn[info.local_num_of_edge] == first ? 0 : 1;
        add_segment(other, info, Transformations(), Transformations());
        return;
    }

    if (Node* mid = mesh->peek_vertex_node(first->id, second->id)) {
        neighborhood_type = Smaller;
        Transformations path;
        find_smaller_neighbors(first->id, mid->id, second->id, path);
        return;
    }

    neighborhood_type = Larger;
    finding_act_elem_up();
}

// Visits the two halves of the edge from a to b in order, so segments follow the direction of the
// central edge. The path is shared by the recursion and holds the central sons leading to the
// current half.
template <typename Scalar>
void NeighborSearch<Scalar>::find_smaller_neighbors(int a, int mid, int b, Transformations& path)
{
    VOSMEK_ASSERT(path.num_levels < Transformations::max_level);
    const unsigned int nvert = central_el->nvert;
    for (int k = 0; k < 2; k++) {
        const int from = k == 0 ? a : mid;
        const int to = k == 0 ? mid : b;
        // The son at the edge's first vertex holds the first half and the son at the next vertex
        // the second: on edge 3 of a quadrilateral, sons 3 and 0.
        path.push((static_cast<unsigned int>(active_edge) + k) % nvert);
        if (Node* half = mesh->peek_edge_node(from, to)) {
            for (Element* neighbor : half->elem) {
                if (neighbor == nullptr || neighbor == central_el)
                    continue;
                NeighborEdgeInfo info;
                info.local_num_of_edge = find_local_edge(neighbor, half);
                info.orientation = neighbor->vn[info.local_num_of_edge]->id == from ? 0 : 1;
                // The neighbour's path is empty, since its full edge faces this piece of the
                // central edge.
                add_segment(neighbor, info, path, Transformations());
            }
        } else {
            // A half without an edge node must be split further, so it needs a middle vertex of
            // its own.
            Node* quarter = mesh->peek_vertex_node(from, to);
            if (quarter == nullptr)
                throw Exceptions::Exception("wasn't able to find middle vertex");
            find_smaller_neighbors(from, quarter->id, to, path);
        }
        // Takes back this half's son, so that the other half, or the caller, continues from the
        // parent path.
        path.num_levels--;
    }
}

template <typename Scalar> void NeighborSearch<Scalar>::finding_act_elem_up()
{
    // Walking up, the central edge is a piece of edge `active_edge` of every ancestor (the sons
    // keep the edge numbering of their parent). The halvings met on the way, read from the top,
    // give the piece of the neighbour's edge that the central edge covers.
    const int edge = active_edge;
    Node* own_edge = central_el->en[edge];
    int first = central_el->vn[edge]->id;
    int second = central_el->vn[central_el->next_vert(edge)]->id;
    std::vector<int> halves; // bottom-up: 0 first half, 1 second half

    for (Element* ancestor = central_el->parent;; ancestor = ancestor->parent) {
        if (ancestor == nullptr)
            throw Exceptions::Exception("Neighbor edge wasn't found");
        if (halves.size() >= Transformations::max_level)
            throw Exceptions::Exception("Maximum number of intermediate parents exceeded in "
                                        "NeighborSearch<Scalar>::finding_act_elem_up");
        const int a = ancestor->vn[edge]->id;
        const int b = ancestor->vn[ancestor->next_vert(edge)]->id;
        // If the ancestor has the same edge ends, refinement did not cut this edge at that level
        // and no half is recorded.
        if (!(a == first && b == second)) {
            Node* mid = mesh->peek_vertex_node(a, b);
            if (mid != nullptr && first == a && second == mid->id)
                halves.push_back(0);
            else if (mid != nullptr && first == mid->id && second == b)
                halves.push_back(1);
            else
                throw Exceptions::Exception("Neighbor edge wasn't found");
        }
        first = a;
        second = b;

        Node* edge_node = mesh->peek_edge_node(a, b);
        // An ancestor with an uncut edge finds the central element's own edge node, which has no
        // element on the other side.
        if (edge_node == nullptr || edge_node == own_edge)
            continue;
        Element* neighbor = edge_node->elem[0] != nullptr ? edge_node->elem[0] : edge_node->elem[1];
        if (neighbor == nullptr)
            continue;

        VOSMEK_ASSERT(n_neighbors == 0);
        NeighborEdgeInfo info;
        info.local_num_of_edge = find_local_edge(neighbor, edge_node);
        info.orientation = neighbor->vn[info.local_num_of_edge]->id == a ? 0 : 1;

        EdgePiece piece;
        // Read in reverse to go from the coarsest cut to the finest. Halves {1, 0}, collected
        // bottom-up, give the first half and then its second half, [1/4, 1/2].
        for (auto half = halves.rbegin(); half != halves.rend(); ++half) {
            const EdgeCoordinate mid = piece.mid();
            if (*half == 0)
                piece.hi = mid;
            else
                piece.lo = mid;
        }
        // The neighbour counts from the other end, so the piece is mirrored: [1/4, 1/2] becomes
        // [1/2, 3/4].
        if (info.orientation == 1)
            piece = EdgePiece{whole_edge - piece.hi, whole_edge - piece.lo};
        add_segment(neighbor, info, Transformations(),
                    halving_path(piece, info.local_num_of_edge, neighbor->nvert));
        return;
    }
}

// For a region that is a sub-element of the central element, given by
// original_central_el_transform. Returns true after searching across a real inner edge, and false
// if the region's edge lies inside the element or on the domain boundary.
template <typename Scalar> bool NeighborSearch<Scalar>::activate_edge_multimesh(int edge)
{
    const unsigned int nvert = central_el->nvert;
    const std::vector<unsigned int> path = decode_sub_transform(original_central_el_transform);

    // The piece of the central element's edge that the region's edge covers.
    EdgePiece region;
    bool inside = false;
    for (unsigned int son : path) {
        const EdgeCoordinate mid = region.mid();
        const int part = edge_son_part(nvert, edge, son);
        // One son that does not touch the edge is enough: whatever lies deeper in it has its own
        // edge of this number inside the element.
        if (part < 0) {
            inside = true;
            break;
        }
        if (part == 0)
            region.hi = mid;
        else if (part == 1)
            region.lo = mid;
    }

    if (inside) {
        // The function of this mesh is the same on both sides: the element is its own neighbour.
        clear_neighbor_info();
        active_edge = edge;
        neighborhood_type = SameSize;
        NeighborEdgeInfo info;
        info.local_num_of_edge = edge;
        info.orientation = 0;
        add_segment(central_el, info, Transformations(), Transformations());
        return false;
    }

    // Makes a boundary edge end with no segments instead of an exception. The flag is put back on
    // both ways out, so that later direct calls throw again.
    ignore_errors = true;
    try {
        set_active_edge(edge);
    } catch (...) {
        ignore_errors = false;
        throw;
    }
    ignore_errors = false;
    if (n_neighbors == 0)
        return false;

    // Keep the neighbours that the region's edge meets, cut to it, with the central paths taken
    // from the region.
    const std::vector<Element*> old_neighbors = neighbors;
    const std::vector<NeighborEdgeInfo> old_edges = neighbor_edges;
    const std::vector<Transformations> old_central = central_transformations;
    const std::vector<Transformations> old_neighbor = neighbor_transformations;
    const NeighborhoodType type = neighborhood_type;
    clear_neighbor_info();
    neighborhood_type = type;
    active_edge = edge;

    for (std::size_t s = 0; s < old_neighbors.size(); s++) {
        Element* neighbor = old_neighbors[s];
        const NeighborEdgeInfo& info = old_edges[s];
        const EdgePiece central = piece_of(old_central[s], edge, nvert);
        const EdgePiece far = piece_of(old_neighbor[s], info.local_num_of_edge, neighbor->nvert);
        // The overlap of the segment with the region on the central edge; pieces that are apart or
        // meet in a single point are dropped.
        const EdgePiece cut{std::max(central.lo, region.lo), std::min(central.hi, region.hi)};
        if (cut.hi <= cut.lo)
            continue;

        // The same piece seen from the neighbour's edge.
        auto on_far = [&](EdgeCoordinate x) {
            return rescale(x - central.lo, central.length(), far.length());
        };
        // Suppose the central edge faces [1/2, 1] of a larger neighbour's edge and the region
        // covers [0, 1/2] of the central edge. With equal direction the neighbour's piece is [1/2,
        // 3/4]; with opposite direction it is counted back from the end, giving [3/4, 1].
        EdgePiece neighbor_piece;
        if (info.orientation == 0)
            neighbor_piece = {far.lo + on_far(cut.lo), far.lo + on_far(cut.hi)};
        else
            neighbor_piece = {far.hi - on_far(cut.hi), far.hi - on_far(cut.lo)};

        // Central paths start at the region, not at the element, so the region is stretched to a
        // whole edge. A segment [0, 1/4] in the region [0, 1/2] becomes [0, 1/2], a single
        // halving.
        auto in_whole = [&](EdgeCoordinate x) {
            return rescale(x - region.lo, region.length(), whole_edge);
        };
        const EdgePiece in_region{in_whole(cut.lo), in_whole(cut.hi)};
        add_segment(neighbor, info, halving_path(in_region, edge, nvert),
                    halving_path(neighbor_piece, info.local_num_of_edge, neighbor->nvert));
    }
    return true;
}

// Makes segment i current. The quadrature, the two-sided values and the extended assembly list
// read this selection, so it comes before them.
template <typename Scalar> void NeighborSearch<Scalar>::select_segment(int i)
{
    VOSMEK_ASSERT(i >= 0 && i < n_neighbors);
    active_segment = i;
    neighb_el = neighbors[i];
    neighbor_edge = neighbor_edges[i];
}

// Each side uses its own local edge and element shape, as a triangle may border a quadrilateral.
// Repeat this after selecting another segment, because the neighbour's edge or shape may differ.
template <typename Scalar> void NeighborSearch<Scalar>::set_edge_quad_order(int order)
{
    VOSMEK_ASSERT(neighb_el != nullptr);
    central_quad_order = g_quad_2d_std.get_edge_points(active_edge, order, central_el->get_mode());
    neighbor_quad_order = g_quad_2d_std.get_edge_points(neighbor_edge.local_num_of_edge, order,
                                                        neighb_el->get_mode());
}

// The function must already be on the central side, which is evaluated first. For the other side
// it is moved to the neighbour and then put back. The result is a raw pointer from new, handed to
// the caller.
template <typename Scalar>
DiscontinuousFunc<Scalar>* NeighborSearch<Scalar>::two_sided_values(MeshFunction<Scalar>* fn)
{
    VOSMEK_ASSERT(neighb_el != nullptr && central_quad_order >= 0);
    std::unique_ptr<Func<Scalar>> central(init_fn(fn, central_quad_order));
    std::unique_ptr<Func<Scalar>> neighbor;
    if (neighb_el == central_el) {
        // An edge inside the element: the other side is the same sub-element.
        neighbor.reset(init_fn(fn, neighbor_quad_order));
    } else {
        Element* element = fn->get_active_element();
        const SubElementIndex transform = fn->get_transform();
        try {
            fn->set_active_element(neighb_el);
            neighbor_transformations[active_segment].apply_on(fn);
            neighbor.reset(init_fn(fn, neighbor_quad_order));
        } catch (...) {
            // An exception must not leave the function on the neighbour, so its element and
            // transformation are restored before it is passed on.
            fn->set_active_element(element);
            fn->set_transform(transform);
            throw;
        }
        fn->set_active_element(element);
        fn->set_transform(transform);
    }
    // With opposite directions, the neighbour's points run backwards relative to the central ones.
    const bool reverse = neighbor_edge.orientation == 1;
    Func<Scalar>* central_values = central.release();
    return new DiscontinuousFunc<Scalar>(central_values, neighbor.release(), reverse);
}

// Positions below the central count address the central list and the rest the neighbour's: with 3
// central entries, p = 4 is neighbour entry 1. The position is not checked; coef and idx split the
// same way.
template <typename Scalar> int NeighborSearch<Scalar>::ExtendedAsmList::dof(unsigned int p) const
{
    return p < central.cnt ? central.dof[p] : neighbor.dof[p - central.cnt];
}

template <typename Scalar>
double NeighborSearch<Scalar>::ExtendedAsmList::coef(unsigned int p) const
{
    return p < central.cnt ? central.coef[p] : neighbor.coef[p - central.cnt];
}

template <typename Scalar> int NeighborSearch<Scalar>::ExtendedAsmList::idx(unsigned int p) const
{
    return p < central.cnt ? central.idx[p] : neighbor.idx[p - central.cnt];
}

// Central entries come first, then the neighbour's. A number present on both sides appears twice.
template <typename Scalar> std::vector<int> NeighborSearch<Scalar>::ExtendedAsmList::dofs() const
{
    std::vector<int> all(central.dof, central.dof + central.cnt);
    all.insert(all.end(), neighbor.dof, neighbor.dof + neighbor.cnt);
    return all;
}

template <typename Scalar>
std::unique_ptr<typename NeighborSearch<Scalar>::ExtendedAsmList>
NeighborSearch<Scalar>::create_extended_asmlist(const Space<Scalar>* space,
                                                const AsmList* central_al) const
{
    const Element* neighbor_el = neighb_el;
    // Null without a selected segment, so the check below rejects both a missing central list and
    // a missing neighbour.
    const AsmList* neighbor_al = neighbor_el != nullptr ? central_al : nullptr;
    if (!(central_al != nullptr && neighbor_al != nullptr))
        throw Exceptions::Exception("Failed assertion: %s in %s (%d)",
                                    "central_al != nullptr && neighbor_al != nullptr",
                                    "src\\neighbor_search", 1056);
    auto list = std::make_unique<ExtendedAsmList>();
    list->central = *central_al;
    // The central list is copied from the caller, while the neighbour's is requested from the
    // space for the selected element.
    space->get_element_assembly_list(neighb_el, &list->neighbor);
    return list;
}

// The member templates are defined in this source file, so other files can link only the
// instantiation made here, for double.
template class NeighborSearch<double>;

} // namespace Vosmek::Vosmek2D
