#include "discrete_problem/discrete_problem.h"

#include "common/algebra/cs_matrix.h"
#include "common/algebra/sparse_matrix.h"
#include "common/algebra/vector.h"
#include "common/exceptions.h"
#include "common/parallel_team.h"
#include "common/solvers/blas_threads.h"
#include "discrete_problem/discrete_problem_dg_assembler.h"
#include "discrete_problem/discrete_problem_thread_assembler.h"
#include "function/solution.h"
#include "mesh/mesh.h"
#include "mesh/traverse.h"
#include "shapeset/shapeset.h"
#include "space/space.h"
#include "weakform/form.h"
#include "weakform/weakform.h"

#include <algorithm>
#include <thread>

namespace Vosmek::Vosmek2D
{

template <typename Scalar> DiscreteProblem<Scalar>::DiscreteProblem()
{
    create_thread_assemblers();
}

template <typename Scalar>
DiscreteProblem<Scalar>::DiscreteProblem(WeakForm<Scalar>* wf, std::shared_ptr<Space<Scalar>> space)
{
    create_thread_assemblers();
    this->set_space(space);
    set_weak_formulation(wf);
}

template <typename Scalar> DiscreteProblem<Scalar>::~DiscreteProblem()
{
    free_thread_assemblers();
}

template <typename Scalar> void DiscreteProblem<Scalar>::create_thread_assemblers()
{
    // The Parallel base reads the thread count once; a count below 1 counts as one thread.
    if (num_threads < 1)
        num_threads = 1;
    for (int t = 0; t < num_threads; t++)
        thread_assemblers.push_back(
            std::make_unique<DiscreteProblemThreadAssembler<Scalar>>(&selective_assembler));
}

template <typename Scalar> void DiscreteProblem<Scalar>::free_thread_assemblers()
{
    thread_assemblers.clear();
}

template <typename Scalar>
void DiscreteProblem<Scalar>::set_linear(bool linear, bool dirichlet_lift)
{
    nonlinear = !linear;
    add_dirichlet_lift = (linear == dirichlet_lift);
}

template <typename Scalar> void DiscreteProblem<Scalar>::set_static_condensation(bool enabled)
{
    condensing = enabled;
    if (condensing && condensation == nullptr)
        condensation = std::make_unique<StaticCondensation<Scalar>>();
    selective_assembler.set_static_condensation(condensing ? condensation.get() : nullptr);
    condensed_assembly = false;
}

template <typename Scalar> int DiscreteProblem<Scalar>::get_num_condensed_dofs() const
{
    if (!condensed_assembly)
        throw Exceptions::Exception("No condensed system has been assembled.");
    return condensation->get_reduced_size();
}

template <typename Scalar>
void DiscreteProblem<Scalar>::complete_condensed_solution(const Scalar* reduced, Scalar* full) const
{
    if (!condensed_assembly)
        throw Exceptions::Exception("No condensed system has been assembled.");
    condensation->complete(reduced, full, static_cast<int>(thread_assemblers.size()));
}

template <typename Scalar> void DiscreteProblem<Scalar>::set_spaces(SpaceList spaces)
{
    if (spaces_size != 0 && static_cast<int>(spaces.size()) != spaces_size)
        throw Exceptions::LengthException(0, static_cast<int>(spaces.size()), spaces_size);
    for (std::size_t i = 0; i < spaces.size(); i++)
        if (spaces[i] == nullptr)
            throw Exceptions::NullException(0, static_cast<int>(i));
    for (const std::shared_ptr<Space<Scalar>>& space : spaces)
        space->check();

    this->spaces = std::move(spaces);
    spaces_size = static_cast<int>(this->spaces.size());
    selective_assembler.set_spaces(this->spaces);
    // Most assemblies run on the calling thread alone: the other threads' assemblers take the
    // spaces when an assembly first wakes them.
    thread_assemblers.front()->set_spaces(this->spaces);
    assemblers_on_spaces = 1;
}

template <typename Scalar> void DiscreteProblem<Scalar>::set_weak_formulation(WeakForm<Scalar>* wf)
{
    Mixins::DiscreteProblemWeakForm<Scalar>::set_weak_formulation(wf);
    selective_assembler.set_weak_formulation(wf);
}

template <typename Scalar>
void DiscreteProblem<Scalar>::set_RK(int spaces_per_stage, bool force_diagonal_blocks,
                                     const ButcherTable* butcher_table)
{
    Mixins::DiscreteProblemRungeKutta<Scalar>::set_RK(spaces_per_stage, force_diagonal_blocks,
                                                      butcher_table);
    selective_assembler.set_RK(spaces_per_stage, force_diagonal_blocks, butcher_table);
    for (auto& assembler : thread_assemblers)
        assembler->set_RK(spaces_per_stage, force_diagonal_blocks, butcher_table);
}

template <typename Scalar>
void DiscreteProblem<Scalar>::set_matrix(Algebra::SparseMatrix<Scalar>* mat)
{
    Mixins::DiscreteProblemMatrixVector<Scalar>::set_matrix(mat);
    for (auto& assembler : thread_assemblers)
        assembler->set_matrix(mat);
}

template <typename Scalar> void DiscreteProblem<Scalar>::set_rhs(Algebra::Vector<Scalar>* rhs)
{
    Mixins::DiscreteProblemMatrixVector<Scalar>::set_rhs(rhs);
    for (auto& assembler : thread_assemblers)
        assembler->set_rhs(rhs);
}

template <typename Scalar> bool DiscreteProblem<Scalar>::isOkay() const
{
    if (this->wf == nullptr || spaces_size == 0)
        return false;
    for (const std::shared_ptr<Space<Scalar>>& space : spaces) {
        // Asked before the space's own check, whose message for this case does not say what to
        // do about it.
        if (space->get_mesh() != nullptr && !space->is_up_to_date())
            throw Exceptions::Exception("Space is out of date, if you manually refine it, you "
                                        "have to call assign_dofs().");
        space->check();
    }
    return true;
}

template <typename Scalar>
void DiscreteProblem<Scalar>::assemble(const Scalar* coeff_vec, Algebra::SparseMatrix<Scalar>* mat,
                                       Algebra::Vector<Scalar>* rhs)
{
    this->check();
    Vosmek::vector<MeshFunctionPtr> u_ext_sln;
    if (nonlinear && coeff_vec != nullptr) {
        int start = 0;
        for (const std::shared_ptr<Space<Scalar>>& space : spaces) {
            auto solution = std::make_shared<Solution<Scalar>>(space->get_mesh());
            Solution<Scalar>::vector_to_solution(coeff_vec, space, solution, !this->rk_mode, start);
            start += space->get_num_dofs();
            u_ext_sln.push_back(solution);
        }
    }
    assemble(u_ext_sln, mat, rhs);
}

template <typename Scalar>
void DiscreteProblem<Scalar>::assemble(const Scalar* coeff_vec, Algebra::Vector<Scalar>* rhs)
{
    assemble(coeff_vec, nullptr, rhs);
}

template <typename Scalar>
Vosmek::vector<MeshSharedPtr> DiscreteProblem<Scalar>::assembly_meshes() const
{
    Vosmek::vector<MeshSharedPtr> meshes;
    for (const std::shared_ptr<Space<Scalar>>& space : spaces)
        meshes.push_back(space->get_mesh());
    for (const MeshFunctionPtr& function : this->wf->get_ext()) {
        VOSMEK_ASSERT(function != nullptr);
        meshes.push_back(function->get_mesh());
    }
    for (const Form<Scalar>* form : this->wf->get_forms())
        for (const MeshFunctionPtr& function : form->ext)
            if (function != nullptr)
                meshes.push_back(function->get_mesh());
    if (nonlinear)
        for (const std::shared_ptr<Space<Scalar>>& space : spaces)
            meshes.push_back(space->get_mesh());
    return meshes;
}

template <typename Scalar>
void DiscreteProblem<Scalar>::assemble(const Vosmek::vector<MeshFunctionPtr>& u_ext_sln,
                                       Algebra::SparseMatrix<Scalar>* mat,
                                       Algebra::Vector<Scalar>* rhs)
{
    this->check();
    if (!u_ext_sln.empty() && static_cast<int>(u_ext_sln.size()) != spaces_size)
        throw Exceptions::LengthException(0, static_cast<int>(u_ext_sln.size()), spaces_size);
    set_matrix(mat);
    set_rhs(rhs);

    const Vosmek::vector<MeshSharedPtr> meshes = assembly_meshes();
    states.update(meshes, spaces_size);
    // Inner-edge forms add into the DOFs of the neighbours too, and which of two neighbours
    // assembles their common edge depends on which comes first: one thread takes the states in
    // their order.
    const bool in_order = this->wf->is_DG();
    order.update(states, spaces, in_order);
    const int thread_count = in_order ? 1 : team_size();
    for (; assemblers_on_spaces < thread_count; assemblers_on_spaces++)
        thread_assemblers[assemblers_on_spaces]->set_spaces(spaces);
    // Every assembly works on fresh copies of the forms and of the external functions.
    for (int t = 0; t < thread_count; t++)
        thread_assemblers[t]->set_weak_formulation(this->wf);
    failed = false;
    this->exception_message_caught_in_parallel_block.clear();

    if (condensing) {
        if (mat == nullptr || rhs == nullptr)
            throw Exceptions::Exception(
                "Static condensation assembles the matrix and the right-hand side together.");
        if (this->wf->is_DG())
            throw Exceptions::Exception(
                "Static condensation cannot be used with inner-edge forms.");
        condensed_assembly = false;
        split_elements(split);
        condensation->reset(states.size(), spaces, split);
    }
    // An element's system is kept where its state is a whole element of each space (where the
    // components' meshes differ, the parts of elements are assembled anew).
    CondensedElementStore<Scalar>* used_store =
        condensing && store != nullptr && forms_depend_on_elements_only() ? store : nullptr;
    if (used_store != nullptr)
        used_store->begin(states.size(), this->wf);
    for (int t = 0; t < thread_count; t++)
        thread_assemblers[t]->set_condensation(condensing ? condensation.get() : nullptr,
                                               used_store);

    // Several threads zero a large compressed matrix together, part by part, before they add;
    // the calling thread zeroes one of less than a million values faster than it wakes them.
    auto* compressed = dynamic_cast<Algebra::CSMatrix<Scalar>*>(mat);
    constexpr std::size_t parallel_zeroing = std::size_t(1) << 20;
    const bool zero_in_threads =
        compressed != nullptr && thread_count > 1 &&
        Vosmek::team_size(compressed->get_nnz(), parallel_zeroing, thread_count) > 1;
    selective_assembler.prepare_sparse_structure(mat, rhs, spaces, states, !zero_in_threads,
                                                 thread_count);
    marks_by_state = states.whole_elements() && !this->wf->is_DG();

    // No two threads add into one entry at once (see AssemblyOrder): the additions into the
    // matrix and the right-hand side need no atomic updates.
    if (mat != nullptr)
        mat->set_concurrent_additions(false);
    if (rhs != nullptr)
        rhs->set_concurrent_additions(false);
    {
        // Forms may multiply their element matrices with the BLAS; each assembly thread runs
        // its products itself.
        const Solvers::SingleThreadedBlas single_threaded_blas;
        // The matrix is zeroed in parts, four for each thread, before anything is added.
        if (zero_in_threads) {
            const unsigned int parts = 4 * static_cast<unsigned int>(thread_count);
            std::atomic<unsigned int> next_part{0};
            run_team(thread_count, [&](int) {
                for (unsigned int part = next_part++; part < parts; part = next_part++)
                    compressed->zero_part(part, parts);
            });
        }
        // The blocks in the order's sequence, each taken by whichever thread is free once the
        // blocks it waits for are assembled: the blocks of a colour together, and those of the
        // next as soon as their DOFs are free.
        members.clear();
        members.resize(static_cast<std::size_t>(thread_count));
        const std::size_t total = order.block_total();
        waiting.reset(new std::atomic<std::uint32_t>[total]);
        ready.reset(new std::atomic<std::size_t>[total]);
        next_ready = 0;
        next_block = 0;
        for (std::size_t p = 0; p < total; p++) {
            waiting[p].store(order.wait_count(p), std::memory_order_relaxed);
            ready[p].store(not_ready, std::memory_order_relaxed);
        }
        for (std::size_t p = 0; p < total; p++)
            if (order.wait_count(p) == 0)
                ready[next_ready++].store(p, std::memory_order_relaxed);
        run_team(thread_count, [&](int member) { assemble_blocks(member, u_ext_sln, meshes); });
        // Release what the threads hold; a failure here adds nothing to the first one.
        for (std::size_t member = 0; member < members.size(); member++) {
            if (!members[member].ready)
                continue;
            members[member].dg_assembler.reset();
            try {
                thread_assemblers[member]->deinit_assembling();
            } catch (const Exceptions::Exception& e) {
                if (!failed)
                    record_failure(e.message());
            } catch (const std::exception& e) {
                if (!failed)
                    record_failure(e.what());
            }
        }
        members.clear();
    }

    if (mat != nullptr) {
        mat->set_concurrent_additions(true);
        mat->finish();
    }
    if (rhs != nullptr) {
        rhs->set_concurrent_additions(true);
        rhs->finish();
    }

    // The marks of the inner-edge assembly must not survive a failed assembly either.
    if (failed || !marks_by_state)
        clear_element_marks();
    if (used_store != nullptr) {
        if (failed)
            used_store->abandon();
        else
            used_store->end();
    }
    if (failed)
        throw Exceptions::Exception("%s", this->exception_message_caught_in_parallel_block.c_str());
    condensed_assembly = condensing;
}

template <typename Scalar>
void DiscreteProblem<Scalar>::split_elements(std::vector<std::vector<char>>& split) const
{
    split.clear();
    if (states.whole_elements())
        return;
    Traverse::State scratch;
    for (std::size_t s = 0; s < states.size(); s++) {
        const Traverse::State* state = states.get(s, scratch);
        for (int k = 0; k < spaces_size; k++) {
            const Element* e = state->e[k];
            if (e == nullptr || state->sub_idx[k] == 0)
                continue;
            if (split.empty())
                split.resize(spaces_size);
            std::vector<char>& cut = split[k];
            if (cut.empty())
                cut.assign(spaces[k]->get_mesh()->get_max_element_id() + 1, 0);
            cut[e->id] = 1;
        }
    }
}

template <typename Scalar> int DiscreteProblem<Scalar>::team_size() const
{
    const int threads = static_cast<int>(thread_assemblers.size());
    // A state whose elements have n shape functions in all costs about n^3 multiply-adds: n^2
    // products at about n quadrature points, and as many to condense the interior. Some millions
    // of them (a millisecond or more of one thread, less where elements keep their systems)
    // repay waking the other threads.
    constexpr std::size_t parallel_work = std::size_t(1) << 22;
    const auto shape_count = [](const Space<Scalar>& space, const Element* e) -> std::size_t {
        const int order = space.get_element_order(e->id);
        if (order < 0)
            return 0;
        if (e->is_triangle())
            return static_cast<std::size_t>((order + 1) * (order + 2) / 2);
        return static_cast<std::size_t>((V2D_GET_H_ORDER(order) + 1) *
                                        (V2D_GET_V_ORDER(order) + 1));
    };
    std::size_t work = 0;
    Traverse::State scratch;
    for (std::size_t s = 0; s < states.size() && work < parallel_work && threads > 1; s++) {
        const Traverse::State* state = states.get(s, scratch);
        std::size_t n = 0;
        for (int k = 0; k < spaces_size; k++)
            if (state->e[k] != nullptr)
                n += shape_count(*spaces[k], state->e[k]);
        work += n * n * n;
    }
    return Vosmek::team_size(work, parallel_work, threads);
}

template <typename Scalar> bool DiscreteProblem<Scalar>::forms_depend_on_elements_only() const
{
    if (nonlinear || this->rk_mode || !this->wf->get_ext().empty() ||
        (!element_functions && !this->wf->get_u_ext_fn().empty()))
        return false;
    for (const Form<Scalar>* form : this->wf->get_forms())
        if (!form->ext.empty() || (!element_functions && !form->u_ext_fn.empty()))
            return false;
    return true;
}

template <typename Scalar>
void DiscreteProblem<Scalar>::assemble_blocks(int member,
                                              const Vosmek::vector<MeshFunctionPtr>& u_ext_sln,
                                              const Vosmek::vector<MeshSharedPtr>& meshes)
{
    const std::size_t count = order.block_total();
    DiscreteProblemThreadAssembler<Scalar>* assembler = thread_assemblers[member].get();
    Member& own = members[static_cast<std::size_t>(member)];

    try {
        // A member's assembler is set up by its first pass and kept through the colours.
        if (!own.ready) {
            own.ready = true;
            assembler->init_assembling(u_ext_sln, spaces, nonlinear, add_dirichlet_lift);
            if (this->wf->is_DG())
                own.dg_assembler =
                    std::make_unique<DiscreteProblemDGAssembler<Scalar>>(assembler, spaces, meshes);
        }
        DiscreteProblemDGAssembler<Scalar>* dg_assembler = own.dg_assembler.get();
        Traverse::State scratch;
        // Every block comes to one place of the ready list; a thread takes the next place and
        // waits until its block is there.
        for (std::size_t place = next_block++; place < count; place = next_block++) {
            std::size_t k = ready[place].load(std::memory_order_acquire);
            for (unsigned int spins = 0; k == not_ready;
                 k = ready[place].load(std::memory_order_acquire)) {
                if (failed.load(std::memory_order_relaxed))
                    return;
                if (++spins % 64 == 0)
                    std::this_thread::yield();
            }
            const std::size_t end = order.end_state(k);
            for (std::size_t s = order.first_state(k); s < end; s++) {
                if (failed.load(std::memory_order_relaxed))
                    return;
                // Memory is asked for ahead in stages: the element two states on with its
                // nodes, then the spaces' records of the nodes of the next one.
                if (s + 2 < end)
                    states.prefetch(s + 2);
                if (s + 1 < end)
                    prefetch_node_data(states.element(s + 1));
                Traverse::State* state = states.get(s, scratch);
                assembler->set_state_index(s);
                assembler->init_assembling_one_state(spaces, state);
                assembler->assemble_one_state();
                if (dg_assembler != nullptr) {
                    dg_assembler->init_assembling_one_state(state);
                    dg_assembler->assemble_one_state();
                    dg_assembler->deinit_assembling_one_state();
                }
                assembler->deinit_assembling_one_state();
                if (marks_by_state)
                    clear_state_marks(state);
            }
            for (const std::size_t* f = order.followers_begin(k); f != order.followers_end(k); f++)
                if (waiting[*f].fetch_sub(1, std::memory_order_acq_rel) == 1)
                    ready[next_ready++].store(*f, std::memory_order_release);
        }
    } catch (const Exceptions::Exception& e) {
        record_failure(e.message());
    } catch (const std::exception& e) {
        record_failure(e.what());
    } catch (...) {
        record_failure("Unknown failure in a thread of the assembly.");
    }
}

template <typename Scalar> void DiscreteProblem<Scalar>::record_failure(const std::string& message)
{
    std::lock_guard<std::mutex> lock(failure_mutex);
    this->exception_message_caught_in_parallel_block = message;
    failed = true;
}

template <typename Scalar> void DiscreteProblem<Scalar>::clear_element_marks()
{
    // Every element is touched by one thread only; on large meshes a serial sweep would cost a
    // noticeable share of a cheap assembly, on small ones waking the threads costs more.
    const int thread_count = static_cast<int>(thread_assemblers.size());
    constexpr int parallel_sweep = 65536;
    // The inner-edge assembly marks the elements of every mesh of the states, active or not
    // (states of external functions may hold elements that are refined in the spaces' meshes);
    // nothing else in the assembly marks them.
    std::vector<Mesh*> marked;
    if (this->wf != nullptr && this->wf->is_DG())
        for (const MeshSharedPtr& mesh : states.meshes())
            if (std::find(marked.begin(), marked.end(), mesh.get()) == marked.end())
                marked.push_back(mesh.get());
    for (Mesh* mesh : marked) {
        const int max_id = mesh->get_max_element_id();
#pragma omp parallel for num_threads(thread_count) schedule(static) if (max_id > parallel_sweep)
        for (int id = 0; id < max_id; id++) {
            Element* e = mesh->get_element_fast(id);
            if (e != nullptr && e->used)
                e->visited = false;
        }
    }
    for (const std::shared_ptr<Space<Scalar>>& space : spaces) {
        MeshSharedPtr mesh = space->get_mesh();
        const int max_id = mesh->get_max_element_id();
#pragma omp parallel for num_threads(thread_count) schedule(static) if (max_id > parallel_sweep)
        for (int id = 0; id < max_id; id++) {
            Element* e = mesh->get_element_fast(id);
            if (e == nullptr || !e->used || !e->active)
                continue;
            if (static_cast<std::size_t>(id) < space->edata.size())
                space->edata[id].changed = false;
            e->visited = false;
        }
    }
}

template <typename Scalar> void DiscreteProblem<Scalar>::prefetch_node_data(const Element* e) const
{
    if (e == nullptr)
        return;
    for (const std::shared_ptr<Space<Scalar>>& space : spaces) {
        const std::size_t size = space->ndata.size();
        for (unsigned i = 0; i < e->nvert; i++) {
            const std::size_t vertex = static_cast<std::size_t>(e->vn[i]->id);
            const std::size_t edge = static_cast<std::size_t>(e->en[i]->id);
            if (vertex < size)
                __builtin_prefetch(&space->ndata[vertex]);
            if (space->edges_hold_functions && edge < size)
                __builtin_prefetch(&space->ndata[edge]);
        }
    }
}

template <typename Scalar>
void DiscreteProblem<Scalar>::clear_state_marks(const Traverse::State* state)
{
    // Every space has the state's element itself.
    Element* e = state->rep;
    for (const std::shared_ptr<Space<Scalar>>& space : spaces)
        if (static_cast<std::size_t>(e->id) < space->edata.size())
            space->edata[e->id].changed = false;
    e->visited = false;
}

template class DiscreteProblem<double>;

} // namespace Vosmek::Vosmek2D
