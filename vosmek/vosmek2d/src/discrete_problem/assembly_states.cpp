#include "discrete_problem/assembly_states.h"

#include "mesh/element.h"
#include "mesh/mesh.h"

#include <algorithm>
#include <atomic>
#include <iterator>

namespace Vosmek::Vosmek2D
{

void AssemblyStates::update(const std::vector<MeshSharedPtr>& meshes, int spaces_size)
{
    bool same = !state_meshes.empty() && meshes.size() == state_meshes.size();
    for (std::size_t i = 0; same && i < meshes.size(); i++)
        same = meshes[i] == state_meshes[i] && meshes[i]->get_seq() == state_mesh_seqs[i];
    if (same)
        return;

    clear();
    const bool one_mesh = !meshes.empty() && meshes[0] != nullptr &&
                          std::all_of(meshes.begin(), meshes.end(),
                                      [&](const MeshSharedPtr& mesh) { return mesh == meshes[0]; });
    if (one_mesh) {
        collect_active_elements(*meshes[0]);
        rep_i = std::min(spaces_size, static_cast<int>(meshes.size())) - 1;
    } else {
        Traverse traverse(spaces_size);
        traversal_states = traverse.get_states(meshes);
    }
    state_meshes = meshes;
    for (const MeshSharedPtr& mesh : meshes)
        state_mesh_seqs.push_back(mesh->get_seq());
    static std::atomic<std::uint64_t> last_generation{0};
    states_generation = ++last_generation;
}

void AssemblyStates::clear()
{
    traversal_states.clear();
    elements.clear();
    elements.shrink_to_fit();
    state_meshes.clear();
    state_mesh_seqs.clear();
}

std::size_t AssemblyStates::size() const
{
    return state_meshes.empty() ? 0 : std::max(traversal_states.size(), elements.size());
}

Traverse::State* AssemblyStates::get(std::size_t k, Traverse::State& scratch) const
{
    if (!traversal_states.empty())
        return traversal_states[k].get();

    // An element of the one mesh: every mesh holds it untransformed; its edges on the domain
    // boundary are the boundary edges of the state.
    Element* e = elements[k];
    const std::size_t n = state_meshes.size();
    if (scratch.e.size() == n)
        std::fill(scratch.e.begin(), scratch.e.end(), e);
    else
        scratch.e.assign(n, e);
    // Whole elements only: the paths stay those of the element itself once set.
    if (scratch.sub_idx.size() != n)
        scratch.sub_idx.assign(n, SubElementIndex());
    // Edge k runs from vertex k: one pass over both.
    bool on_boundary = false;
    std::fill(std::begin(scratch.bnd), std::end(scratch.bnd), false);
    for (unsigned k = 0; k < e->nvert; k++) {
        const bool edge = e->en[k]->bnd;
        scratch.bnd[k] = edge;
        on_boundary = on_boundary || edge || e->vn[k]->bnd;
    }
    scratch.isBnd = on_boundary;
    scratch.rep = e;
    scratch.rep_subidx = SubElementIndex();
    scratch.rep_i = rep_i;
    scratch.num = static_cast<int>(n);
    scratch.isurf = -1;
    return &scratch;
}

void AssemblyStates::prefetch(std::size_t k) const
{
    if (k >= elements.size())
        return;
    // The element itself was asked for with the state before.
    const Element* e = elements[k];
    for (unsigned vertex = 0; vertex < e->nvert; vertex++) {
        __builtin_prefetch(e->vn[vertex]);
        __builtin_prefetch(e->en[vertex]);
    }
    if (k + 1 < elements.size()) {
        const char* next = reinterpret_cast<const char*>(elements[k + 1]);
        __builtin_prefetch(next);
        __builtin_prefetch(next + sizeof(Element) - 1);
    }
}

void AssemblyStates::collect_active_elements(const Mesh& mesh)
{
    elements.reserve(mesh.get_num_active_elements());
    std::vector<Element*> stack;
    for (int id = 0; id < mesh.get_num_base_elements(); id++) {
        Element* base = mesh.get_element(id);
        if (!base->used)
            continue;
        stack.push_back(base);
        while (!stack.empty()) {
            Element* e = stack.back();
            stack.pop_back();
            if (e->active) {
                elements.push_back(e);
                continue;
            }
            // A son left out of use (a region cut out of a refined mesh) is not assembled.
            for (Element* son : e->sons)
                if (son != nullptr && son->used)
                    stack.push_back(son);
        }
    }
}

} // namespace Vosmek::Vosmek2D
