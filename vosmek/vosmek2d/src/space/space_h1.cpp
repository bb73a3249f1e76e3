/*
 * Numbers the degrees of freedom of a continuous finite element space, lists the functions active
 * on an element and computes the coefficients that fix boundary edges. The three numbering passes
 * record a count and a first DOF per vertex, edge or element, and the assembly lists later read
 * these records. A negative DOF marks a function with no unknown of its own. Setup installs the
 * shapeset first, because the projection matrix, the numbering and the boundary projection depend
 * on it.
 */
#include "space/space_h1.h"

#include "common/dense.h"
#include "common/exceptions.h"
#include "quadrature/quad.h"
#include "shapeset/shapeset_h1.h"
#include "space/numbering_passes.h"

#include <vector>

namespace Vosmek::Vosmek2D
{

template <typename Scalar> H1Space<Scalar>::H1Space() = default;

template <typename Scalar>
H1Space<Scalar>::H1Space(MeshSharedPtr mesh, EssentialBCs* essential_bcs, int p_init,
                         Shapeset* shapeset)
    : Space<Scalar>(std::move(mesh), shapeset, essential_bcs)
{
    // During construction this call reaches H1Space's own init, even if a derived class overrides
    // it.
    init(shapeset, p_init, true);
}

template <typename Scalar>
void H1Space<Scalar>::init(Shapeset* shapeset, int p_init, bool assign_dofs)
{
    if (shapeset == nullptr) {
        this->owned_shapeset = std::make_unique<H1ShapesetJacobi>();
        this->shapeset = this->owned_shapeset.get();
    } else {
        set_shapeset(shapeset, false);
    }
    this->build_projection_matrix(2);
    if (!assign_dofs)
        return;
    // Checked only when numbering is requested, so a caller passing assign_dofs = false may give
    // any p_init.
    if (p_init < 1)
        throw Exceptions::Exception("P_INIT must be >=  1 in an H1 space.");
    this->apply_uniform_order(p_init, VOSMEK_ANY_INT);
    this->assign_dofs(0);
}

template <typename Scalar> void H1Space<Scalar>::set_shapeset(Shapeset* shapeset, bool clone)
{
    // The id is tested before the shapeset is taken, so a rejected one leaves the current one in
    // place. The pointer must not be null here; init handles null itself.
    if (shapeset->get_id() >= 10)
        throw Exceptions::Exception("Wrong shapeset type in H1Space<Scalar>::set_shapeset()");
    this->take_shapeset(shapeset, clone);
}

template <typename Scalar>
void H1Space<Scalar>::copy(SpaceSharedPtr<Scalar> space, MeshSharedPtr new_mesh)
{
    // Asks for a clone, whereas init passes false and uses the caller's shapeset.
    set_shapeset(space->get_shapeset(), true);
    this->build_projection_matrix(2);
    Space<Scalar>::copy(space, new_mesh);
    this->assign_dofs(0);
}

template <typename Scalar> void H1Space<Scalar>::assign_vertex_dofs()
{
    auto& ndata = this->ndata;
    this->vertex_function_count += NumberingPasses::number_in_element_order(
        *this->mesh, this->edata, this->next_dof,
        [](Element* e, int i) { return e->vn[i]->is_constrained_vertex() ? nullptr : e->vn[i]; },
        [&](const Node* vn) { return ndata[vn->id].dof != -2; },
        [&](const Node* vn) {
            auto& d = ndata[vn->id];
            // On entry n == 0 marks a fixed vertex. It must be read before the next line
            // overwrites it with 1, the function count of every vertex handled here.
            const bool fixed = d.n == 0;
            d.n = 1;
            if (!fixed)
                return 1;
            d.dof = -1;
            return -1;
        },
        [&](const Node* vn, int dof) { ndata[vn->id].dof = dof; });
}

template <typename Scalar> void H1Space<Scalar>::assign_edge_dofs()
{
    auto& ndata = this->ndata;
    this->edge_function_count += NumberingPasses::number_in_element_order(
        *this->mesh, this->edata, this->next_dof, [](Element* e, int i) { return e->en[i]; },
        [&](const Node* en) { return ndata[en->id].dof != -2; },
        [&](Node* en) {
            auto& d = ndata[en->id];
            if (!this->edge_carries_dofs(en)) {
                // A hanging edge; the constraint pass ties it to its constraining edge.
                d.n = -1;
                return -1;
            }
            // An edge of order 4 gets 3 functions, for orders 2, 3 and 4; order 1 gives 0. The
            // count is stored before the condition test, so a fixed edge keeps it although its DOF
            // is -1.
            d.n = this->edge_node_order(en) - 1;
            if (this->edge_has_condition(en)) {
                d.dof = -1;
                return -1;
            }
            return static_cast<int>(d.n);
        },
        [&](const Node* en, int dof) { ndata[en->id].dof = dof; });
}

template <typename Scalar> void H1Space<Scalar>::assign_bubble_dofs()
{
    this->assign_bubble_dofs_generic();
}

namespace
{

/// The entries of vertex iv of e in the space: those of the DOFs a constrained vertex is tied to,
/// else its own (a Dirichlet vertex's with the coefficient of its lift). Inlined into the lists
/// of whole elements, which take every vertex.
template <typename Scalar>
[[gnu::always_inline]] inline void add_vertex_entries(const Space<Scalar>& space, Element* e,
                                                      int iv, AsmList* al)
{
    Node* vn = e->vn[iv];
    const auto& d = space.ndata[vn->id];
    int index = space.get_shapeset()->get_vertex_index(iv, e->get_mode());
    // One local vertex function may yield several entries with the same index: components (DOF 4,
    // 0.5) and (DOF 7, 0.5) add two, each with its own coefficient. Zero coefficients are left
    // out.
    if (vn->is_constrained_vertex()) {
        for (int k = 0; k < d.ncomponents && d.baselist != nullptr; k++)
            if (d.baselist[k].coef != Scalar(0))
                al->add(index, d.baselist[k].dof, d.baselist[k].coef);
        return;
    }
    Scalar coef = 1.0;
    // A fixed vertex still gets an entry, with its negative DOF and the lift value as coefficient,
    // or 0 when no lift is stored.
    if (d.dof < 0)
        coef = d.vertex_bc_coef != nullptr ? *d.vertex_bc_coef : Scalar(0);
    al->add(index, d.dof, coef);
}

} // namespace

template <typename Scalar>
void H1Space<Scalar>::get_vertex_assembly_list(Element* e, int iv, AsmList* al) const
{
    add_vertex_entries(*this, e, iv, al);
}

template <typename Scalar>
void H1Space<Scalar>::get_edge_assembly_list(Element* e, int ie, AsmList* al) const
{
    this->get_edge_assembly_list_generic(e, ie, al, 2);
}

template <typename Scalar>
void H1Space<Scalar>::get_element_assembly_list_unchecked(Element* e, AsmList* al) const
{
    // The size test comes first so that edata is not indexed past its end.
    if (e->id >= static_cast<int>(this->edata.size()) || this->edata[e->id].order < 0)
        throw Exceptions::Exception(
            "Uninitialized element order in get_element_assembly_list(id = #%d).", e->id);
    // The helpers below only append, so the list is emptied here.
    al->cnt = 0;
    const int vertices = static_cast<int>(e->nvert);
    for (int i = 0; i < vertices; i++)
        add_vertex_entries(*this, e, i, al);
    // Without edge functions anywhere the edges' entries need not be read (an element of the
    // lowest order reads them only to find nothing there).
    for (int i = 0; this->edges_hold_functions && i < vertices; i++)
        if (this->ndata[e->en[i]->id].n != 0)
            this->get_edge_assembly_list_generic(e, i, al, 2);
    // Elements of the lowest order have no bubble functions.
    if (this->edata[e->id].n > 0)
        this->get_bubble_assembly_list_unchecked(e, al);
}

template <typename Scalar> void H1Space<Scalar>::build_constraints()
{
    this->build_constraints_generic(true);
}

template <typename Scalar>
std::unique_ptr<Scalar[]> H1Space<Scalar>::get_bc_projection(EdgePosition* pos, int order,
                                                             EssentialBoundaryCondition<Scalar>* bc)
{
    if (!(order >= 1))
        throw Exceptions::Exception("Failed assertion: %s in %s (%d)", "order >= 1",
                                    "src/space/space_h1", __LINE__);
    // Entries 0 and 1 hold the end values, entry k the coefficient of the edge function of order
    // k; order 3 gives four entries.
    std::unique_ptr<Scalar[]> proj(new Scalar[order + 1]);
    proj[0] = this->vertex_lift_value(pos->first_vertex, this->boundary_value(pos, bc, pos->lo));
    proj[1] = this->vertex_lift_value(pos->second_vertex, this->boundary_value(pos, bc, pos->hi));
    if (order < 2)
        return proj;

    Quad1DStd quad;
    const int quad_order = quad.get_max_order();
    const double2* pt = quad.get_points(quad_order);
    const int np = quad.get_num_points(quad_order);
    const int mode = pos->element->get_mode();

    // The boundary data less their linear part, at the integration points.
    std::vector<Scalar> rest(np);
    for (int k = 0; k < np; k++) {
        // Maps the point from [-1, 1] to s in [0, 1], then to the edge's parameter range: point 0
        // with lo = 0.2 and hi = 0.6 gives s = 0.5 and t = 0.4.
        double s = (pt[k][0] + 1) / 2;
        double t = (1 - s) * pos->lo + s * pos->hi;
        rest[k] = this->boundary_value(pos, bc, t) - ((1 - s) * proj[0] + s * proj[1]);
    }
    // Each right-hand side entry is the weighted sum of the remainder times one edge function,
    // evaluated along the reference edge y = -1.
    for (int i = 0; i <= order - 2; i++) {
        int index = this->shapeset->get_edge_index(0, 0, i + 2, mode);
        Scalar sum = 0;
        for (int k = 0; k < np; k++)
            sum +=
                pt[k][1] * this->shapeset->get_fn_value(index, pt[k][0], -1.0, 0, mode) * rest[k];
        proj[i + 2] = sum;
    }
    // Solves for the order - 1 edge coefficients in place: the right-hand side in proj from entry
    // 2 on is overwritten by the solution. A leading block of a Cholesky factor is the factor of
    // the matching smaller matrix, so one factorization serves lower orders too.
    cholsl(this->proj_mat_rows.data(), order - 1, this->chol_p.data(), proj.get() + 2,
           proj.get() + 2);
    return proj;
}

// The header declares this instantiation extern, so the template bodies can stay here; another
// Scalar type would need its own line.
template class H1Space<double>;

} // namespace Vosmek::Vosmek2D
