/*
 * Descends through several refinements of one base mesh at once and cuts the domain into regions
 * small enough to lie inside one active element of each mesh that covers them. get_states walks
 * the base elements depth first on a fixed stack of entries and emits a state for a region without
 * refined elements. construct_union_mesh makes the same descent by recursion, but refines a real
 * mesh along the way and records tables. Quadrilaterals are compared through exact integer
 * rectangles, while triangles go by son number alone. The stack, the mesh count and the union mesh
 * pointer are members shared during one call.
 */
#include "mesh/traverse.h"

#include "mesh/internal_check.h"

#include <algorithm>
#include <array>

namespace Vosmek::Vosmek2D
{

namespace
{

using Coordinate = Traverse::Coordinate;

// The side of a base element, 2^127, leaves room for 127 exact halvings, and the assertion below
// keeps the refinement limit within that.
constexpr Coordinate one_side = Coordinate(1) << Traverse::max_depth;
static_assert(Traverse::max_depth >= Mesh::max_refinement_level &&
                  SubElementIndex::max_depth >= Mesh::max_refinement_level,
              "every refinement level has its own integer rectangle");

/// Bits of `bnd` cleared when descending into a son code: the son's edges inside the father.
const int triangle_cleared[4][4] = {{1}, {2}, {0}, {0, 1, 2, 3}};
// The counts are needed because the short rows of the table above are padded with zeros, which
// would otherwise read as edge 0.
const int triangle_cleared_count[4] = {1, 1, 1, 4};
// Rows 0 to 3 are quarters with two inner edges; rows 4 to 7 are halves with one, padded by -1.
// The bottom-left quarter, code 0, loses its right edge 1 and its top edge 2.
const int quad_cleared[8][2] = {{1, 2}, {2, 3}, {3, 0}, {0, 1}, {2, -1}, {0, -1}, {1, -1}, {3, -1}};

/// The sides {left, right, bottom, top} of a rectangle that move to its middle in each son code.
const bool son_moved_sides[8][4] = {{false, true, false, true},  {true, false, false, true},
                                    {true, false, true, false},  {false, true, true, false},
                                    {false, false, false, true}, {false, false, true, false},
                                    {false, true, false, false}, {true, false, false, false}};

/// A son that is part of the mesh, or null. A mesh can leave sons of a used element out of use
/// (a region cut out of a refined mesh keeps only some of them); the traversal skips those.
Element* in_use(Element* son)
{
    return son != nullptr && son->used ? son : nullptr;
}

/// The middle of [a, b] without overflow.
Coordinate middle(Coordinate a, Coordinate b)
{
    // The last term gives back the unit lost when both ends are odd: 3 and 5 give 1 + 2 + 1 = 4.
    return (a >> 1) + (b >> 1) + (a & b & 1);
}

/// Clears the boundary flags of the edges that lie inside the father in son code `code`.
void clear_inner_edges(bool* bnd, int code, bool triangle)
{
    if (triangle) {
        for (int k = 0; k < triangle_cleared_count[code]; k++)
            bnd[triangle_cleared[code][k]] = false;
    } else {
        for (int k : quad_cleared[code])
            if (k >= 0)
                bnd[k] = false;
    }
}

// The triangle branches pair son k of one mesh with son k of another, which needs four triangular
// sons. A refined triangle is rejected here when its first son is a quadrilateral.
void check_triangle_split(const Element* e)
{
    if (e->is_triangle() && !e->active && e->sons[0] != nullptr && e->sons[0]->is_quad())
        throw Exceptions::Exception(
            "Element #%d was split into quadrilaterals, which meshes cannot be "
            "traversed through.",
            e->id);
}

} // namespace

const Traverse::Rect Traverse::root_rect = {0, 0, one_side, one_side};

/// A state on the walk's stack, with its working fields.
struct Traverse::Entry {
    // Per mesh, the element that covers the region, active or still refined; null where the mesh
    // has none.
    std::vector<Element*> e;
    // Stays the identity while the mesh's element is refined; it starts to grow once an active
    // element is larger than the region.
    std::vector<SubElementIndex> sub_idx;
    // Rectangle of each mesh's element. Once an active element has a sub-element path, its
    // rectangle is no longer updated.
    std::vector<Rect> er;
    // Rectangle of the region itself; it stays at the root rectangle for triangles.
    Rect cr;
    bool bnd[4];
    // Set when the entry is processed. The entry remains below its children and is popped after
    // they are done.
    bool visited;
};

Traverse::Traverse(int spaces_size) : spaces_size(spaces_size) {}

Traverse::~Traverse() = default;

// A code outside 0 to 7 returns the rectangle unchanged. Code 1 on the root moves the left side
// and the top to the middle, giving [2^126, 2^127] by [0, 2^126].
Traverse::Rect Traverse::move_to_son(const Rect& rect, int code)
{
    Rect son = rect;
    if (code < 0 || code >= 8)
        return son;
    const Coordinate mx = middle(rect.l, rect.r);
    const Coordinate my = middle(rect.b, rect.t);
    const bool* moved = son_moved_sides[code];
    if (moved[0])
        son.l = mx;
    if (moved[1])
        son.r = mx;
    if (moved[2])
        son.b = my;
    if (moved[3])
        son.t = my;
    return son;
}

// Quarters are tested before halves, because a region in the bottom-left quarter also passes the
// test for the left half and would be narrowed in one direction only. The region must be strictly
// smaller than the rectangle: for equal ones no case matches.
int Traverse::son_code_towards(const Rect& rect, const Rect& cr)
{
    const Coordinate mx = middle(rect.l, rect.r);
    const Coordinate my = middle(rect.b, rect.t);
    if (cr.r <= mx && cr.t <= my)
        return 0;
    if (cr.l >= mx && cr.t <= my)
        return 1;
    if (cr.l >= mx && cr.b >= my)
        return 2;
    if (cr.r <= mx && cr.b >= my)
        return 3;
    if (cr.r <= mx)
        return 6;
    if (cr.l >= mx)
        return 7;
    if (cr.t <= my)
        return 4;
    if (cr.b >= my)
        return 5;
    internal_check(false, "son code of a rectangle towards a smaller one", "traverse", __LINE__);
    return -1;
}

// The result is a bit set, 1 for a cut into bottom and top and 2 for a cut into left and right, so
// callers can combine the needs of several meshes with a bitwise or. A cut is requested only where
// the middle line of the element runs through the region.
int Traverse::get_split_and_sons(const Rect& er, const Rect& cr, const Element* e, int sons[4])
{
    const Coordinate mx = middle(er.l, er.r);
    const Coordinate my = middle(er.b, er.t);
    auto set = [sons](int a, int b, int c, int d) {
        sons[0] = a;
        sons[1] = b;
        sons[2] = c;
        sons[3] = d;
    };
    // The kind of refinement is read from the son slots: 0 and 2 filled means quarters, 0 without
    // 2 means bottom and top, and otherwise slots 2 and 3 hold left and right.
    if (e->sons[0] != nullptr && e->sons[2] != nullptr) {
        // Split into quarters.
        if ((cr.r <= mx && cr.t <= my) || (cr.l >= mx && cr.t <= my) ||
            (cr.l >= mx && cr.b >= my) || (cr.r <= mx && cr.b >= my)) {
            // The region already fits in one son, so the element steps down without cutting the
            // region.
            int code = son_code_towards(er, cr);
            set(code, code, code, code);
            return 0;
        }
        // The region spans only the horizontal middle line. Its lower quarters take son 0 and its
        // upper ones son 3, so one cut into bottom and top suffices.
        if (cr.r <= mx) {
            set(0, 0, 3, 3);
            return 1;
        }
        if (cr.l >= mx) {
            set(1, 1, 2, 2);
            return 1;
        }
        if (cr.b >= my) {
            set(3, 2, 2, 3);
            return 2;
        }
        if (cr.t <= my) {
            set(0, 1, 1, 0);
            return 2;
        }
        set(0, 1, 2, 3);
        return 3;
    }
    if (e->sons[0] != nullptr) {
        // Cut horizontally: son 0 at the bottom, son 1 on top.
        if (cr.t <= my) {
            set(4, 4, 4, 4);
            return 0;
        }
        if (cr.b >= my) {
            set(5, 5, 5, 5);
            return 0;
        }
        set(4, 4, 5, 5);
        return 1;
    }
    // Cut vertically: son 2 on the left, son 3 on the right.
    if (cr.r <= mx) {
        set(6, 6, 6, 6);
        return 0;
    }
    if (cr.l >= mx) {
        set(7, 7, 7, 7);
        return 0;
    }
    set(6, 7, 7, 6);
    return 2;
}

// Slots are reused after a pop, so each field except the region rectangle is reset here; the
// caller must set that one. The stack keeps its size during a walk, so the returned reference
// stays valid while further entries are pushed.
Traverse::Entry& Traverse::push_state()
{
    if (top >= stack_size)
        throw Exceptions::Exception("Stack overflow. Increase stack size.");
    Entry& s = stack[top++];
    s.e.assign(num, nullptr);
    s.sub_idx.assign(num, SubElementIndex());
    s.er.assign(num, root_rect);
    s.visited = false;
    for (bool& b : s.bnd)
        b = true;
    return s;
}

// Several meshes may push the same code for one child; clearing the flags again then changes
// nothing.
void Traverse::push_transform(Entry& s, int code, int mesh, bool triangle) const
{
    s.sub_idx[mesh] = s.sub_idx[mesh].son(code);
    clear_inner_edges(s.bnd, code, triangle);
}

// At least one element must be non-null. The first one found stands for the region, since the
// meshes share their base element.
void Traverse::set_boundary_info(Entry& s) const
{
    Element* p = nullptr;
    for (Element* e : s.e)
        if (e != nullptr) {
            p = e;
            break;
        }
    if (p->is_triangle()) {
        for (int i = 0; i < 3; i++)
            s.bnd[i] = s.bnd[i] && p->en[i]->bnd;
    } else {
        // Steps through refined quadrilaterals do not clear flags, so the position decides as
        // well: an edge counts only if it lies on a side of the base element and the covering
        // element's edge node is marked as boundary.
        s.bnd[0] = s.bnd[0] && s.cr.b == 0 && p->en[0]->bnd;
        s.bnd[1] = s.bnd[1] && s.cr.r == one_side && p->en[1]->bnd;
        s.bnd[2] = s.bnd[2] && s.cr.t == one_side && p->en[2]->bnd;
        s.bnd[3] = s.bnd[3] && s.cr.l == 0 && p->en[3]->bnd;
    }
}

std::vector<std::unique_ptr<Traverse::State>>
Traverse::get_states(const std::vector<MeshSharedPtr>& meshes)
{
    return get_states(meshes.data(), static_cast<int>(meshes.size()));
}

std::vector<std::unique_ptr<Traverse::State>> Traverse::get_states(const MeshSharedPtr* meshes,
                                                                   int n)
{
    internal_check(n > 0, "n > 0", "traverse", __LINE__);
    for (int i = 0; i < n; i++)
        if (!meshes[i])
            throw Exceptions::NullException(0, i);
    num = n;
    // Sized once for the whole walk, because pointers and references to entries are held across
    // pushes.
    stack.assign(stack_size, Entry());
    top = 0;

    std::vector<std::unique_ptr<State>> result;
    int capacity = 0;
    for (int i = 0; i < n; i++)
        capacity = std::max(capacity, meshes[i]->get_num_active_elements());
    result.reserve(capacity);

    int next_base = 0;
    for (;;) {
        // A visited entry on top has no children left above it, so its subtree is finished.
        while (top > 0 && stack[top - 1].visited)
            top--;
        Entry* s;
        if (top > 0) {
            s = &stack[top - 1];
        } else {
            // The next base element that some mesh uses.
            std::vector<Element*> found(n, nullptr);
            bool any = false;
            while (!any && next_base < meshes[0]->get_num_base_elements()) {
                for (int l = 0; l < n; l++) {
                    Element* e = meshes[l]->get_element(next_base);
                    // Elements out of use count as absent. A base element is entered if at least
                    // one mesh uses it, and the scan runs to the base count of mesh 0.
                    found[l] = e->used ? e : nullptr;
                    any = any || e->used;
                }
                next_base++;
            }
            if (!any)
                break;
            s = &push_state();
            s->cr = root_rect;
            s->e = found;
        }

        s->visited = true;
        for (int i = 0; i < n; i++) {
            Element* e = s->e[i];
            // Narrowing is due only for an active quadrilateral that has just been reached as a
            // son. Suppose mesh 0 is cut into quarters and mesh 1 into bottom and top: in the
            // bottom-left region, mesh 1 holds its bottom half, and code 6 narrows that to the
            // left part. A path that is not the identity already leads to the region, and walking
            // it again from the old rectangle would double it.
            if (e == nullptr || !e->active || !e->is_quad() || !s->sub_idx[i].is_identity())
                continue;
            // Narrow the element's rectangle down to the state's, one son code at a time.
            while (!(s->er[i] == s->cr)) {
                int code = son_code_towards(s->er[i], s->cr);
                push_transform(*s, code, i, false);
                s->er[i] = move_to_son(s->er[i], code);
            }
        }

        bool leaf = true;
        Element* first = nullptr;
        for (Element* e : s->e) {
            if (e == nullptr)
                continue;
            if (first == nullptr)
                first = e;
            if (!e->active)
                leaf = false;
        }

        if (leaf) {
            // With no element in any mesh, the loop above leaves the entry a leaf; there is
            // nothing to emit.
            if (first == nullptr)
                continue;
            set_boundary_info(*s);
            // Searches downwards from the last space mesh. With three meshes, two of them for
            // spaces, and elements {A, null, C}, the representative is A at index 0; a region
            // covered by C alone yields no state.
            int rep_i = -1;
            for (int i = std::min(spaces_size, n) - 1; i >= 0; i--)
                if (s->e[i] != nullptr) {
                    rep_i = i;
                    break;
                }
            if (rep_i < 0)
                continue;
            auto state = std::make_unique<State>();
            state->e = s->e;
            state->sub_idx = s->sub_idx;
            std::copy(s->bnd, s->bnd + 4, state->bnd);
            state->isBnd = s->bnd[0] || s->bnd[1] || s->bnd[2] || s->bnd[3];
            // A boundary vertex is enough to mark the state, even if none of its edges is on the
            // boundary.
            for (unsigned k = 0; k < first->nvert; k++)
                if (first->vn[k]->bnd)
                    state->isBnd = true;
            state->rep = s->e[rep_i];
            state->rep_subidx = s->sub_idx[rep_i];
            state->rep_i = rep_i;
            state->num = n;
            // Growth by half stalls at small sizes, where 1 * 3 / 2 is 1, so at least one slot is
            // added.
            if (result.size() == result.capacity())
                result.reserve(std::max<size_t>(result.capacity() * 3 / 2, result.capacity() + 1));
            result.push_back(std::move(state));
            continue;
        }

        // Copy the parent: pushing children may not move it, but keep the code plain.
        const Entry parent = *s;
        // A triangular region is cut into four whenever one mesh is refined there. Refined
        // elements hand over son k, while active ones stay and append k to their path.
        if (first->is_triangle()) {
            for (Element* e : parent.e)
                if (e != nullptr)
                    check_triangle_split(e);
            for (int k = 0; k < 4; k++) {
                Entry& child = push_state();
                child.cr = parent.cr;
                std::copy(parent.bnd, parent.bnd + 4, child.bnd);
                for (int i = 0; i < n; i++) {
                    Element* e = parent.e[i];
                    if (e == nullptr)
                        continue;
                    if (e->active) {
                        child.e[i] = e;
                        child.sub_idx[i] = parent.sub_idx[i].son(k);
                    } else {
                        child.e[i] = in_use(e->sons[k]);
                    }
                }
                clear_inner_edges(child.bnd, k, /* triangle = */ true);
            }
            continue;
        }

        // A mesh asking for bottom and top (1) and one asking for left and right (2) combine to 3,
        // four quarters. The codes of active elements stay unset and are not read below.
        int kind = 0;
        std::vector<std::array<int, 4>> codes(n);
        for (int i = 0; i < n; i++) {
            Element* e = parent.e[i];
            if (e != nullptr && !e->active)
                kind |= get_split_and_sons(parent.er[i], parent.cr, e, codes[i].data());
        }

        // The child codes and the quarter of the parent's region each child starts in.
        int child_codes[4], quarters[4], count;
        switch (kind) {
        case 3:
            count = 4;
            for (int c = 0; c < 4; c++)
                child_codes[c] = quarters[c] = c;
            break;
        // The bottom-left quarter 0 and the top-right quarter 2 differ in both directions, so this
        // pair can look up the sons for a bottom/top cut as well as a left/right one.
        case 1:
            count = 2;
            child_codes[0] = 4, quarters[0] = 0;
            child_codes[1] = 5, quarters[1] = 2;
            break;
        case 2:
            count = 2;
            child_codes[0] = 6, quarters[0] = 0;
            child_codes[1] = 7, quarters[1] = 2;
            break;
        // Every refined element already has a son that contains the region. One child with the
        // same region lets those meshes step down a level, and it is examined again.
        default:
            count = 1;
            child_codes[0] = -1, quarters[0] = 0;
            break;
        }

        for (int c = 0; c < count; c++) {
            Entry& child = push_state();
            int code = child_codes[c];
            child.cr = (code >= 0) ? move_to_son(parent.cr, code) : parent.cr;
            std::copy(parent.bnd, parent.bnd + 4, child.bnd);
            for (int i = 0; i < n; i++) {
                Element* e = parent.e[i];
                if (e == nullptr)
                    continue;
                if (e->active) {
                    child.e[i] = e;
                    child.er[i] = parent.er[i];
                    child.sub_idx[i] = parent.sub_idx[i];
                    if (code >= 0)
                        push_transform(child, code, i, false);
                } else {
                    // The low two bits turn a code into a son slot: 0 to 3 stay, 4 and 5 become 0
                    // and 1, 6 and 7 become 2 and 3. The rectangle needs the full code.
                    int q = codes[i][quarters[c]];
                    child.e[i] = in_use(e->sons[q & 3]);
                    child.er[i] = move_to_son(parent.er[i], q);
                }
            }
        }
    }

    stack.clear();
    top = 0;
    return result;
}

// Works on a base copy of mesh 0, so base elements that mesh 0 does not use are skipped. The
// member pointer to the union mesh is set for the recursion and cleared after it.
std::vector<std::vector<Traverse::UniData>>
Traverse::construct_union_mesh(int n, const MeshSharedPtr* meshes, const MeshSharedPtr& unimesh_ptr)
{
    internal_check(n > 0, "n > 0", "traverse", __LINE__);
    for (int i = 0; i < n; i++)
        if (!meshes[i])
            throw Exceptions::NullException(1, i);
    for (int i = 1; i < n; i++)
        if (meshes[i]->get_num_base_elements() != meshes[0]->get_num_base_elements())
            throw Exceptions::Exception("Meshes not compatible in Traverse::begin().");

    num = n;
    unimesh = unimesh_ptr.get();
    unimesh->copy_base(meshes[0]);

    std::vector<std::vector<UniData>> unidata(n, std::vector<UniData>(1024));
    for (int id = 0; id < meshes[0]->get_num_base_elements(); id++) {
        if (!meshes[0]->get_element(id)->used)
            continue;
        std::vector<Element*> e(n);
        for (int i = 0; i < n; i++) {
            Element* found = meshes[i]->get_element(id);
            e[i] = found->used ? found : nullptr;
        }
        std::vector<Rect> er(n, root_rect);
        std::vector<SubElementIndex> idx(n);
        union_recurse(root_rect, e, er, idx, unimesh->get_element(id), unidata);
    }
    unimesh = nullptr;
    return unidata;
}

// Handles one union element u with region cr. Refined input elements force a refinement of u,
// followed by a call per son; once the remaining elements are active, the row of u is written in
// each mesh's table. Rows of refined union elements keep their defaults.
void Traverse::union_recurse(const Rect& cr, std::vector<Element*>& e, std::vector<Rect>& er,
                             std::vector<SubElementIndex>& idx, Element* u,
                             std::vector<std::vector<UniData>>& unidata)
{
    const int n = num;
    bool leaf = true;
    for (Element* el : e)
        if (el != nullptr && !el->active)
            leaf = false;

    if (leaf) {
        for (int i = 0; i < n; i++) {
            std::vector<UniData>& table = unidata[i];
            // Doubles until the identifier fits: from 1024 rows, identifier 5000 leads to 8192.
            if (u->id >= static_cast<int>(table.size())) {
                size_t size = table.size();
                while (static_cast<size_t>(u->id) >= size)
                    size *= 2;
                table.resize(size);
            }
            table[u->id] = {e[i], idx[i]};
        }
        return;
    }

    // The index of an active element reached as a son, from its rectangle down to the region.
    auto path_index = [](Rect rect, const Rect& region) {
        // The region must lie inside the rectangle; each round takes the son containing it, and
        // equal rectangles give the identity.
        SubElementIndex index;
        while (!(rect == region)) {
            int code = son_code_towards(rect, region);
            index = index.son(code);
            rect = move_to_son(rect, code);
        }
        return index;
    };

    if (u->is_triangle()) {
        for (Element* el : e)
            if (el != nullptr)
                check_triangle_split(el);
        // Refined before the descent, because the calls below take the sons of u.
        unimesh->refine_element_id(u->id, 0);
        for (int k = 0; k < 4; k++) {
            std::vector<Element*> ce(n);
            std::vector<Rect> cer(n, root_rect);
            std::vector<SubElementIndex> cidx(n);
            for (int i = 0; i < n; i++) {
                if (e[i] == nullptr)
                    continue;
                if (e[i]->active) {
                    ce[i] = e[i];
                    cidx[i] = idx[i].son(k);
                } else {
                    ce[i] = e[i]->sons[k];
                }
            }
            union_recurse(cr, ce, cer, cidx, u->sons[k], unidata);
        }
        return;
    }

    int kind = 0;
    std::vector<std::array<int, 4>> codes(n);
    for (int i = 0; i < n; i++)
        if (e[i] != nullptr && !e[i]->active)
            kind |= get_split_and_sons(er[i], cr, e[i], codes[i].data());

    int child_codes[4], quarters[4], slots[4], count;
    switch (kind) {
    case 3:
        unimesh->refine_element_id(u->id, 0);
        count = 4;
        for (int c = 0; c < 4; c++)
            child_codes[c] = quarters[c] = slots[c] = c;
        break;
    case 1:
        unimesh->refine_element_id(u->id, 1);
        count = 2;
        // The slots follow the son layout of a refined quadrilateral: bottom and top in 0 and 1
        // here, left and right in 2 and 3 below.
        child_codes[0] = 4, quarters[0] = 0, slots[0] = 0;
        child_codes[1] = 5, quarters[1] = 2, slots[1] = 1;
        break;
    case 2:
        unimesh->refine_element_id(u->id, 2);
        count = 2;
        child_codes[0] = 6, quarters[0] = 0, slots[0] = 2;
        child_codes[1] = 7, quarters[1] = 2, slots[1] = 3;
        break;
    // No cut is needed, so u is passed on unrefined while the input elements step down a level.
    default:
        count = 1;
        child_codes[0] = -1, quarters[0] = 0, slots[0] = -1;
        break;
    }

    for (int c = 0; c < count; c++) {
        int code = child_codes[c];
        Rect ccr = (code >= 0) ? move_to_son(cr, code) : cr;
        std::vector<Element*> ce(n, nullptr);
        std::vector<Rect> cer(n, root_rect);
        std::vector<SubElementIndex> cidx(n);
        for (int i = 0; i < n; i++) {
            if (e[i] == nullptr)
                continue;
            if (e[i]->active) {
                ce[i] = e[i];
                cer[i] = er[i];
                cidx[i] = (code >= 0) ? idx[i].son(code) : idx[i];
            } else {
                int q = codes[i][quarters[c]];
                ce[i] = e[i]->sons[q & 3];
                cer[i] = move_to_son(er[i], q);
                // An element that becomes active here may be larger than the child region, so its
                // path is computed once on arrival; later cuts append their code above.
                if (ce[i]->active)
                    cidx[i] = path_index(cer[i], ccr);
            }
        }
        union_recurse(ccr, ce, cer, cidx, (code >= 0) ? u->sons[slots[c]] : u, unidata);
    }
}

} // namespace Vosmek::Vosmek2D
