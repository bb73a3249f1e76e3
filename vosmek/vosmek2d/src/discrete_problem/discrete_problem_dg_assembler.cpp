/*
 * Integrates the inner-edge forms of a weak form over one union-mesh state at a time and adds the
 * results to the thread assembler's matrix and right-hand side. Each non-boundary edge gets
 * neighbour searches, is cut into segments, and has its forms evaluated segment by segment with
 * values from both sides. The searches live for one edge and are indexed by mesh, like the thread
 * assembler's functions. Those functions and the reference maps are borrowed, so they are moved to
 * a segment and then moved back. A state is set with init_assembling_one_state before
 * assemble_one_state and dropped with deinit_assembling_one_state.
 */
#include "discrete_problem/discrete_problem_dg_assembler.h"

#include "common/algebra/sparse_matrix.h"
#include "common/algebra/vector.h"
#include "common/exceptions.h"
#include "discrete_problem/discrete_problem_selective_assembler.h"
#include "discrete_problem/discrete_problem_thread_assembler.h"
#include "discrete_problem/multimesh_dg_neighbor_tree.h"
#include "function/mesh_function.h"
#include "mesh/refmap.h"
#include "shapeset/precalc.h"
#include "space/space.h"
#include "weakform/discontinuous_func.h"
#include "weakform/forms.h"
#include "weakform/interface_geom.h"
#include "weakform/matrix_form_dg.h"
#include "weakform/vector_form_dg.h"
#include "weakform/weakform.h"

namespace Vosmek::Vosmek2D
{

namespace
{
/// Values integrated along an edge with the edge weights come out twice the edge integral.
constexpr double edge_factor = 0.5;
} // namespace

// One mutex serves all assemblers of a scalar type, whichever thread owns them.
template <typename Scalar> std::mutex DiscreteProblemDGAssembler<Scalar>::dg_mutex;

// The weak form clone, the matrix and the right-hand side are taken from the thread assembler here
// and not looked up again, so it must already be set up for the assembly and must outlive this
// object. The clone must not be null, since its form lists are read at once.
template <typename Scalar>
DiscreteProblemDGAssembler<Scalar>::DiscreteProblemDGAssembler(
    DiscreteProblemThreadAssembler<Scalar>* thread_assembler, const SpaceList& spaces,
    const Vosmek::vector<MeshSharedPtr>& meshes)
    : thread_assembler(thread_assembler), spaces(spaces), meshes(meshes),
      wf(thread_assembler->wf_clone.get()),
      selective_assembler(thread_assembler->selective_assembler),
      current_mat(thread_assembler->current_mat), current_rhs(thread_assembler->current_rhs),
      spaces_size(thread_assembler->spaces_size), nonlinear(thread_assembler->nonlinear),
      has_dg_matrix_forms(!wf->get_mfDG().empty()), has_dg_vector_forms(!wf->get_vfDG().empty())
{
    // Matrix forms need basis functions of the neighbour as well, hence a second shapeset and
    // reference map per space. Vector forms test with the central element's functions alone and do
    // without them; both lists then stay empty.
    if (has_dg_matrix_forms) {
        for (unsigned int k = 0; k < spaces_size; k++) {
            neighbor_pss.push_back(std::make_unique<PrecalcShapeset>(spaces[k]->get_shapeset()));
            neighbor_refmaps.push_back(std::make_unique<RefMap>());
        }
        // One square buffer is reused for every form. Row r starts at r * block_stride, so an
        // extended list of a space must fit into block_stride entries.
        local_block.assign(std::size_t(block_stride) * block_stride, Scalar(0));
    }
}

template <typename Scalar> DiscreteProblemDGAssembler<Scalar>::~DiscreteProblemDGAssembler()
{
    release_edge_neighbor_searches();
}

template <typename Scalar>
void DiscreteProblemDGAssembler<Scalar>::init_assembling_one_state(Traverse::State* state)
{
    current_state = state;
    for (unsigned int k = 0; k < neighbor_pss.size(); k++) {
        neighbor_pss[k]->set_quad_2d(&g_quad_2d_std);
        neighbor_refmaps[k]->set_quad_2d(&g_quad_2d_std);
    }
}

// Harmless after a failed assembly too: the searches are then already released, and releasing
// empty lists does nothing.
template <typename Scalar> void DiscreteProblemDGAssembler<Scalar>::deinit_assembling_one_state()
{
    release_edge_neighbor_searches();
    current_state = nullptr;
}

template <typename Scalar> void DiscreteProblemDGAssembler<Scalar>::assemble_one_state()
{
    // Held for the whole state, so inner edges are assembled by one thread at a time. The marks
    // set below sit on mesh elements, which another thread can reach as neighbours of its own
    // states.
    std::lock_guard<std::mutex> lock(dg_mutex);
    Traverse::State* state = current_state;
    const std::size_t mesh_count = thread_assembler->fns.size();

    // The marks stay set when this method returns; DiscreteProblem clears them for its assemblies.
    for (std::size_t i = 0; i < mesh_count; i++)
        if (state->e[i] != nullptr)
            state->e[i]->visited = true;

    const int edges = static_cast<int>(state->rep->nvert);
    for (int edge = 0; edge < edges; edge++) {
        if (state->bnd[edge])
            continue;
        // assemble_segment takes the edge from the state when it builds the geometry points, so
        // this must be set before any segment is assembled.
        state->isurf = edge;
        try {
            if (init_edge_neighbor_searches(edge)) {
                MultimeshDGNeighborTree<Scalar>::build_segments(neighbor_searches, segment_count,
                                                                segment_done);
                for (unsigned int s = 0; s < segment_count; s++) {
                    // A matrix block couples the functions of both elements, so one visit to a
                    // segment is enough. A vector form covers the central side only, so with such
                    // forms a segment that is done must still be entered.
                    if (!has_dg_vector_forms && segment_done[s])
                        continue;
                    wf->set_active_DG_state(state->e.data(), edge);
                    assemble_segment(segment_done[s], static_cast<int>(s));
                }
            }
        } catch (...) {
            release_edge_neighbor_searches();
            throw;
        }
        // The searches are valid for this edge only. The handler above frees them as well, so
        // neither path leaves pointers to an old edge behind.
        release_edge_neighbor_searches();
    }
}

template <typename Scalar>
bool DiscreteProblemDGAssembler<Scalar>::init_edge_neighbor_searches(int edge)
{
    Traverse::State* state = current_state;
    const std::size_t mesh_count = thread_assembler->fns.size();
    neighbor_searches.assign(mesh_count, nullptr);
    segment_count = 0;
    segment_done.clear();

    bool dg_work = false;
    for (std::size_t i = 0; i < mesh_count; i++) {
        Element* e = state->e[i];
        if (e == nullptr)
            continue;
        bool shared = false;
        for (std::size_t j = 0; j < i && !shared; j++)
            if (state->e[j] == e) {
                // Meshes with the same element in this state share one search. For elements A, A,
                // B the second slot copies the first pointer and owned_searches holds two objects,
                // so each search is destroyed once.
                neighbor_searches[i] = neighbor_searches[j];
                shared = true;
            }
        if (shared)
            continue;

        owned_searches.push_back(std::make_unique<Search>(e, meshes[i]));
        Search* search = owned_searches.back().get();
        neighbor_searches[i] = search;
        // The search has to know which part of the element the state covers before the edge is
        // activated.
        search->set_starting_transformation(state->sub_idx[i]);
        if (search->activate_edge_multimesh(edge)) {
            const bool discontinuous = i >= spaces_size || spaces[i]->get_type() == VOSMEK_L2_SPACE;
            dg_work = dg_work || discontinuous;
        }
    }
    return dg_work;
}

template <typename Scalar> void DiscreteProblemDGAssembler<Scalar>::release_edge_neighbor_searches()
{
    // The plain pointers go first, so that none is left pointing to a search its owner has
    // destroyed.
    neighbor_searches.clear();
    owned_searches.clear();
    segment_count = 0;
    segment_done.clear();
}

// Appends one entry per external function of the weak form. The caller owns the entries and
// deletes them.
template <typename Scalar>
void DiscreteProblemDGAssembler<Scalar>::two_sided_ext_values(Vosmek::vector<Func<Scalar>*>& values)
{
    const Vosmek::vector<std::shared_ptr<MeshFunction<Scalar>>>& ext = wf->get_ext();
    for (std::size_t q = 0; q < ext.size(); q++) {
        // The meshes of the external functions follow those of the spaces: with 2 spaces, external
        // function 1 uses search 3.
        Search* search = neighbor_searches[spaces_size + q];
        if (search == nullptr || ext[q] == nullptr) {
            // A null entry keeps the later functions at their own index, by which the forms read
            // them.
            values.push_back(nullptr);
            continue;
        }
        search->set_edge_quad_order(dg_order);
        values.push_back(search->two_sided_values(ext[q].get()));
    }
}

// Assembles one segment in three steps: move the functions to the segment, compute geometry and
// values for all spaces, then evaluate the forms. With `done` set the matrix terms are left out
// and the vector terms still run.
template <typename Scalar>
void DiscreteProblemDGAssembler<Scalar>::assemble_segment(bool done, int segment)
{
    using ExtendedList = typename Search::ExtendedAsmList;
    Traverse::State* state = current_state;
    auto& fns = thread_assembler->fns;
    auto& pss = thread_assembler->pss;
    auto& refmaps = thread_assembler->refmaps;
    auto& als = thread_assembler->als;
    const std::size_t mesh_count = fns.size();

    // Every function descends from the state's region to the segment.
    for (std::size_t k = 0; k < mesh_count; k++) {
        Search* search = neighbor_searches[k];
        if (search == nullptr)
            continue;
        search->select_segment(segment);
        // This moves the thread assembler's own functions, not copies. Unless release() sets them
        // back, the next segment would start from this one instead of from the state's region.
        search->central_transformations[segment].apply_on(fns[k]);
    }

    const bool matrix_terms = current_mat != nullptr && has_dg_matrix_forms && !done;

    // Geometry, neighbour-side shape functions and the values of the basis functions, per space.
    std::vector<Geom<double>*> geometries(spaces_size, nullptr);
    // An interface takes over the geometry it is built from, so once it exists the geometry must
    // not be freed separately.
    std::vector<InterfaceGeom<double>*> interfaces(spaces_size, nullptr);
    std::vector<std::unique_ptr<double[]>> weights(spaces_size);
    std::vector<std::unique_ptr<ExtendedList>> lists(spaces_size);
    std::vector<std::vector<std::unique_ptr<DiscontinuousFunc<double>>>> values(spaces_size);
    Vosmek::vector<Func<Scalar>*> ext_values;
    Vosmek::vector<Func<Scalar>*> u_ext_values(spaces_size, nullptr);
    int np = 0;

    // Runs on success and on failure, so it has to cope with values that were only partly built.
    // Null entries mark what does not exist or is already freed.
    auto release = [&]() {
        for (Func<Scalar>* f : ext_values)
            delete static_cast<DiscontinuousFunc<Scalar>*>(f);
        ext_values.clear();
        for (Func<Scalar>*& f : u_ext_values) {
            delete static_cast<DiscontinuousFunc<Scalar>*>(f);
            f = nullptr;
        }
        for (unsigned int k = 0; k < spaces_size; k++) {
            if (interfaces[k] != nullptr) {
                interfaces[k]->free();
                // The other branch covers a failure between creating the geometry and wrapping it
                // in its interface.
                delete interfaces[k];
            } else if (geometries[k] != nullptr) {
                geometries[k]->free();
                delete geometries[k];
            }
            interfaces[k] = nullptr;
            geometries[k] = nullptr;
        }
        values.clear();
        lists.clear();
        // Back to the state's region.
        for (std::size_t k = 0; k < mesh_count; k++)
            if (neighbor_searches[k] != nullptr)
                fns[k]->set_transform(neighbor_searches[k]->get_starting_transformation());
        // The reference maps copy their transformation from the shapesets, so they can follow only
        // after the loop above has reset the functions.
        for (unsigned int k = 0; k < spaces_size; k++)
            if (state->e[k] != nullptr)
                refmaps[k]->force_transform(pss[k]->get_transform(),
                                            const_cast<TrfMatrix*>(pss[k]->get_ctm()));
    };

    try {
        for (unsigned int k = 0; k < spaces_size; k++) {
            if (state->e[k] == nullptr)
                continue;
            Search* search = neighbor_searches[k];
            refmaps[k]->force_transform(pss[k]->get_transform(),
                                        const_cast<TrfMatrix*>(pss[k]->get_ctm()));
            if (matrix_terms) {
                PrecalcShapeset* nps = neighbor_pss[k].get();
                nps->set_active_element(search->get_neighb_el());
                // Where the element is its own neighbour on this segment, both sides share the
                // central transformation. Otherwise the neighbour starts from its whole element
                // and descends by its own path.
                if (search->is_self_neighbor(segment)) {
                    nps->set_transform(pss[k]->get_transform());
                } else {
                    nps->reset_transform();
                    search->neighbor_transformations[segment].apply_on(nps);
                }
                neighbor_refmaps[k]->set_active_element(search->get_neighb_el());
                neighbor_refmaps[k]->force_transform(nps->get_transform(),
                                                     const_cast<TrfMatrix*>(nps->get_ctm()));
            }
        }

        // A separate loop, because the geometry call receives the reference maps of all spaces
        // together: each map must be on the segment before the first call.
        for (unsigned int k = 0; k < spaces_size; k++) {
            if (state->e[k] == nullptr)
                continue;
            Search* search = neighbor_searches[k];
            search->set_edge_quad_order(dg_order);
            int order = dg_order;
            double* jwt = nullptr;
            // The forms use a single point count, the one from the last space handled here. This
            // relies on every space using dg_order.
            np = init_surface_geometry_points(thread_assembler->refmap_pointers.data(), spaces_size,
                                              order, state->isurf, state->rep->marker,
                                              geometries[k], jwt);
            weights[k].reset(jwt);
            Element* neighbor = search->get_neighb_el();
            interfaces[k] = new InterfaceGeom<double>(geometries[k], neighbor->marker, neighbor->id,
                                                      neighbor->get_diameter());

            if (!matrix_terms)
                continue;
            // The list joins the central element's functions, taken from als[k], with those of the
            // neighbour; on_neighbor(p) tells the two apart.
            lists[k] = search->create_extended_asmlist(spaces[k].get(), &als[k]);
            const ExtendedList& list = *lists[k];
            // Orientation 1 means that the neighbour runs along the edge in the opposite
            // direction, which matters when values of both sides are paired point by point.
            const bool reverse = search->get_neighbor_edge().orientation == 1;
            values[k].resize(list.cnt());
            for (unsigned int p = 0; p < list.cnt(); p++) {
                // A negative DOF has no row or column in the matrix. Its value stays null, so the
                // form loop below must test the DOF before it reads the value.
                if (list.dof(p) < 0)
                    continue;
                if (list.on_neighbor(p)) {
                    neighbor_pss[k]->set_active_shape(list.idx(p));
                    Func<double>* fn = init_fn(neighbor_pss[k].get(), neighbor_refmaps[k].get(),
                                               search->get_neighbor_edge_points());
                    values[k][p].reset(new DiscontinuousFunc<double>(fn, true, reverse));
                } else {
                    pss[k]->set_active_shape(list.idx(p));
                    Func<double>* fn =
                        init_fn(pss[k].get(), refmaps[k].get(), search->get_central_edge_points());
                    values[k][p].reset(new DiscontinuousFunc<double>(fn, false, reverse));
                }
            }
        }

        two_sided_ext_values(ext_values);
        // Previous iterates live on the spaces' meshes, so they use the search of their space. In
        // linear assembly, or without an iterate, the entry stays null.
        if (nonlinear)
            for (unsigned int k = 0; k < spaces_size; k++)
                if (thread_assembler->u_ext.size() > k && thread_assembler->u_ext[k] != nullptr &&
                    neighbor_searches[k] != nullptr) {
                    neighbor_searches[k]->set_edge_quad_order(dg_order);
                    u_ext_values[k] =
                        neighbor_searches[k]->two_sided_values(thread_assembler->u_ext[k].get());
                }
        // Without external functions the forms get a null pointer, whereas u_ext is an array with
        // one entry per space, possibly null.
        Func<Scalar>** ext = ext_values.empty() ? nullptr : ext_values.data();
        Func<Scalar>** u_ext = u_ext_values.data();

        if (matrix_terms)
            for (MatrixFormDG<Scalar>* form : wf->get_mfDG()) {
                if (!selective_assembler->accepts_form(form, state))
                    continue;
                const ExtendedList& rows = *lists[form->i];
                const ExtendedList& cols = *lists[form->j];
                const unsigned int nr = rows.cnt(), nc = cols.cnt();
                for (unsigned int r = 0; r < nr; r++) {
                    Scalar* row = local_block.data() + std::size_t(r) * block_stride;
                    for (unsigned int c = 0; c < nc; c++) {
                        if (rows.dof(r) < 0 || cols.dof(c) < 0) {
                            // The zero must be written, because the buffer still holds the values
                            // of the form before.
                            row[c] = Scalar(0);
                            continue;
                        }
                        // The column function comes first and the row function second, with
                        // weights and geometry of the column's space. A form value of 4 with
                        // scaling 1 and coefficients 1 and -1 gives 1 * 4 * 0.5 * -1 = -2.
                        row[c] = rows.coef(r) *
                                 (form->value(np, weights[form->j].get(), u_ext,
                                              values[form->j][c].get(), values[form->i][r].get(),
                                              interfaces[form->j], ext) *
                                  form->scaling_factor) *
                                 edge_factor * cols.coef(c);
                    }
                }
                const std::vector<int> row_dofs = rows.dofs();
                const std::vector<int> col_dofs = cols.dofs();
                current_mat->add_dense_block(nr, nc, local_block.data(), row_dofs.data(),
                                             col_dofs.data(), block_stride);
            }

        if (current_rhs != nullptr && has_dg_vector_forms)
            for (VectorFormDG<Scalar>* form : wf->get_vfDG()) {
                // The first area decides: a form without areas, or with another marker in first
                // place, adds nothing here.
                if (form->areas.empty() || form->areas[0] != VOSMEK_DG_INNER_EDGE ||
                    !selective_assembler->accepts_form(form, state))
                    continue;
                const unsigned int i = form->i;
                // This is the central element's list, not the extended one. The neighbour's test
                // functions get their share when its own state is the central one.
                const AsmList& list = als[i];
                for (unsigned int p = 0; p < list.cnt; p++) {
                    if (list.dof[p] < 0)
                        continue;
                    // The loop over the extended list left another shape active, so it is selected
                    // again before init_fn evaluates it.
                    pss[i]->set_active_shape(list.idx[p]);
                    std::unique_ptr<Func<double>> v(
                        init_fn(pss[i].get(), refmaps[i].get(),
                                neighbor_searches[i]->get_central_edge_points()));
                    const Scalar value =
                        form->value(np, weights[i].get(), u_ext, v.get(), interfaces[i], ext);
                    current_rhs->add(list.dof[p],
                                     value * edge_factor * form->scaling_factor * list.coef[p]);
                }
            }
    } catch (...) {
        // The functions must be back in the state's region, and the values freed, before the
        // exception leaves.
        release();
        throw;
    }
    release();
}

// The member definitions are in this source file, so a further scalar type needs its own
// instantiation here.
template class DiscreteProblemDGAssembler<double>;

} // namespace Vosmek::Vosmek2D
