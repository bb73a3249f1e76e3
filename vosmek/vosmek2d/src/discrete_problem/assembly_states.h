#pragma once

#include "mesh/traverse.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Vosmek::Vosmek2D
{

/// The states an assembly runs over, kept from one assembly to the next while no mesh changes
/// (a change renews the mesh's sequence number).
///
/// Meshes that are all one and the same mesh (one space and no external functions on other
/// meshes, the usual case) have the mesh's active elements as their union: each state is an
/// element with the identity transform in every mesh. Such states are made when asked for, into
/// a state of the caller's, and only the elements are kept, in the order a traversal gives
/// them. A kept traversal state costs about 200 bytes of heap; a large mesh has millions.
/// Other meshes keep the states of a traversal.
class AssemblyStates
{
public:
    /// Renews the states for `meshes` unless they are the meshes of the last call, unchanged.
    /// @param spaces_size the number of leading meshes that belong to spaces (the traversal's
    ///        representatives are chosen from these)
    /// @throws the traversal's exceptions
    void update(const std::vector<MeshSharedPtr>& meshes, int spaces_size);
    /// Forgets the states and releases the meshes.
    void clear();

    std::size_t size() const;
    /// Whether the states are the active elements of one mesh, each once.
    bool whole_elements() const { return traversal_states.empty() && !state_meshes.empty(); }
    /// State k (below size()).
    /// @param scratch receives the state when it is made on the way; a state made into it stays
    ///        valid until the next call with the same scratch
    Traverse::State* get(std::size_t k, Traverse::State& scratch) const;
    /// Starts loading what state k reads first: for states of whole elements the nodes of its
    /// element, and the element of the state after it. A hint only; any k is allowed.
    void prefetch(std::size_t k) const;
    /// The element of state k when the states are whole elements, else (and beyond the last
    /// state) null.
    const Element* element(std::size_t k) const
    {
        return k < elements.size() ? elements[k] : nullptr;
    }
    /// The meshes of the states, as given to update().
    const std::vector<MeshSharedPtr>& meshes() const { return state_meshes; }
    /// Tells the states apart: every renewal of the states of any object gets a number of its
    /// own (0 before the first).
    std::uint64_t generation() const { return states_generation; }

private:
    /// The active elements of the single mesh in traversal order: base elements by identifier,
    /// the sons of a refined element depth first, last son first.
    void collect_active_elements(const Mesh& mesh);

    std::vector<std::unique_ptr<Traverse::State>> traversal_states;
    std::vector<Element*> elements;
    /// The representative's mesh index of the states made from elements.
    int rep_i = 0;
    /// The meshes (held, so that none of them can be replaced by another at the same address)
    /// with the sequence numbers they had.
    std::vector<MeshSharedPtr> state_meshes;
    std::vector<int> state_mesh_seqs;
    std::uint64_t states_generation = 0;
};

} // namespace Vosmek::Vosmek2D
