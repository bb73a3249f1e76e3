#pragma once

#include "common/unset_vector.h"
#include "common/vector.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Vosmek::Algebra
{
template <typename Scalar> class SparseMatrix;
template <typename Scalar> class Vector;
} // namespace Vosmek::Algebra

namespace Vosmek::Vosmek2D
{

template <typename Scalar> class Space;
template <typename Scalar> class WeakForm;

/// Static condensation of element-interior DOFs (bubbles).
///
/// A bubble function lives on one element only, so the element's system can be solved for its
/// bubbles in terms of the other DOFs before anything is added to the global system:
///
///     [K_ii K_ib] [x_i]   [f_i]           x_i = K_ii^-1 (f_i - K_ib x_b) = z - Z x_b
///     [K_bi K_bb] [x_b] = [f_b]    gives  (K_bb - K_bi Z) x_b = f_b - K_bi z.
///
/// Only the Schur complement K_bb - K_bi Z and its right-hand side go into the global system,
/// which is numbered over the DOFs that are not interior: at high orders the interior DOFs are
/// most of the element's, and the global matrix, its ordering and its factor shrink
/// accordingly. Once that system is solved, `complete` recovers the interior DOFs from Z and z,
/// which are kept per element.
///
/// Each element (traversal state) has its own slot: assembly threads condense different
/// elements without locks.
template <typename Scalar> class StaticCondensation
{
public:
    /// Scratch of one assembly thread, reused from element to element. Each element writes the
    /// entries it reads, so the buffers grow without zeroing.
    struct Workspace {
        Vosmek::unset_vector<Scalar> interior_block;
        Vosmek::unset_vector<Scalar> coupling_block;
        Vosmek::unset_vector<Scalar> schur;
        Vosmek::unset_vector<Scalar> schur_rows;
        Vosmek::unset_vector<int> pivots;
        Vosmek::unset_vector<Scalar> inverse_pivots;
        std::vector<int> interior;
        std::vector<int> boundary;
    };

    /// What the condensation of one element system gives, over its positions: the part added to
    /// the condensed system and what the back substitution needs. The same system gives the same
    /// block, so a block can serve every element whose system is the same.
    struct Block {
        /// Entries made by resize are left unset: condense writes each one right after.
        using Entries = Vosmek::unset_vector<Scalar>;

        /// [Z | z] = K_ii^-1 [K_ib | f_i], column-major, interior by boundary + 1.
        Entries solved;
        /// K_bb - K_bi Z, boundary by boundary, row-major; of a symmetric block only the upper
        /// triangle, row by row (nb (nb + 1) / 2 entries), which `add` mirrors.
        Entries schur;
        bool symmetric = false;
        /// f_b - K_bi z.
        Entries schur_rhs;
    };

    /// Forgets every element, makes room for `count` of them and numbers the condensed system:
    /// the DOFs of the spaces that are not bubbles, in their order.
    /// @param split per space, by element id, the elements that the union of the spaces' meshes
    ///        cuts into pieces (empty: none): a bubble of such an element lies in several
    ///        element systems and is kept in the condensed system
    void reset(std::size_t count, const Vosmek::vector<std::shared_ptr<Space<Scalar>>>& spaces,
               const std::vector<std::vector<char>>& split = {});

    /// The condensed system's index of each DOF of the spaces; -1 for interior DOFs.
    const Vosmek::vector<int>& get_reduced_index() const { return reduced_index; }
    /// The number of unknowns of the condensed system.
    int get_reduced_size() const { return reduced_size; }

    /// Condenses one element system and adds the condensed part to the condensed system.
    /// @param element the element's slot (below the count given to reset)
    /// @param n the number of local positions
    /// @param K n x n, row-major: K[r * n + c] couples position r (row) with position c (column);
    ///        rows and columns of fixed positions are ignored
    /// @param upper K is symmetric and only its upper triangle (c >= r) is read
    /// @param f n right-hand side entries (Dirichlet lift included)
    /// @param dofs n DOFs of the spaces; negative for fixed positions
    /// @param interior n flags: the position is an element-interior DOF
    /// @throws Exceptions::Exception "Static condensation: the interior block of element %d is
    ///         singular." when the interior DOFs are not determined by the element's system
    /// @return the element's block, which `add` takes for another element of the same system
    std::shared_ptr<const Block> condense(std::size_t element, unsigned int n, const Scalar* K,
                                          bool upper, const Scalar* f, const int* dofs,
                                          const unsigned char* interior,
                                          Algebra::SparseMatrix<Scalar>* mat,
                                          Algebra::Vector<Scalar>* rhs, Workspace& scratch);
    /// Adds the block of an element system condensed before (by `condense`) in place of
    /// condensing the same system again.
    /// @param dofs, interior as for condense: of this element, the positions of that system
    void add(std::size_t element, std::shared_ptr<const Block> block, unsigned int n,
             const int* dofs, const unsigned char* interior, Algebra::SparseMatrix<Scalar>* mat,
             Algebra::Vector<Scalar>* rhs, Workspace& scratch);

    /// Expands a solution of the condensed system to all DOFs of the spaces.
    /// @param reduced get_reduced_size() entries
    /// @param full get_reduced_index().size() entries, overwritten
    void complete(const Scalar* reduced, Scalar* full, int thread_count) const;

private:
    /// What the back substitution of one element needs.
    struct Condensed {
        /// DOFs of the spaces.
        std::vector<int> interior_dofs;
        /// Indices of the condensed system.
        std::vector<int> boundary_dofs;
        std::shared_ptr<const Block> block;
    };

    std::vector<Condensed> elements;
    Vosmek::vector<int> reduced_index;
    int reduced_size = 0;
};

/// Condensed element systems kept from one assembly to the next, for a run that assembles the
/// same weak form on meshes that change in a few elements only (adaptivity): an element whose
/// system is the same as one of the last assembly takes that one's block instead of evaluating
/// its forms and condensing them again. The result is the same to the last bit.
///
/// An element system is known by its key: the element's geometry and marker, the integration
/// order and the assembly lists over the element's positions (shape functions, coefficients,
/// Dirichlet entries). The geometry is the element's vertices, or, when every form is position
/// independent, the Jacobian of a straight element: then elements of the same shape and size
/// share their systems, in one assembly as from one to the next. The store is therefore only right
/// for forms whose values on an element depend on nothing else: no external functions, no previous
/// iterates, no time or other parameter that changes between assemblies. DiscreteProblem uses it
/// only for linear assembly without external functions; the rest of the contract is the caller's.
///
/// Blocks found in one assembly live until the end of the next; a failed assembly keeps the
/// store as it was.
template <typename Scalar> class CondensedElementStore
{
public:
    using Key = std::vector<std::uint64_t>;
    using Block = typename StaticCondensation<Scalar>::Block;

    /// Starts an assembly of `count` element systems with the forms of `weak_form` (only
    /// compared, with its time and time step: another weak form or time empties the store).
    void begin(std::size_t count, const WeakForm<Scalar>* weak_form);
    /// The hash of a key, which find and keep take along with it: a key is hashed once.
    static std::size_t hash(const Key& key);
    /// Another store whose blocks `find` also offers: those of its last completed assembly, when
    /// it was made with the same weak form, time and time step as the assembly under way here.
    /// An adaptive run keeps one store for its coarse and one for its reference solves, which
    /// meet many of each other's systems (a son of the reference mesh has the system of a coarse
    /// element of the same orders); each store still keeps only what its own assemblies used.
    /// @param other null for none; it must outlive this store's use of it
    void set_companion(const CondensedElementStore* other) { companion = other; }
    /// The block of the last assembly with this key, or null; failing that, the companion's.
    /// Safe from many threads between begin and end.
    /// @param key_hash hash(key)
    std::shared_ptr<const Block> find(const Key& key, std::size_t key_hash) const;
    /// Keeps the block of element system `slot` of this assembly (below the count given to
    /// begin); each thread keeps its own slots.
    /// @param key copied at its own length: the caller's vector, made with room for the longest
    ///        key so far, keeps that room for the next key
    /// @param key_hash hash(key)
    /// @param reused whether the block was found, not made, in this assembly
    void keep(std::size_t slot, const Key& key, std::size_t key_hash,
              std::shared_ptr<const Block> block, bool reused);
    /// Ends a completed assembly: the blocks it kept replace those of the one before.
    void end();
    /// Ends a failed assembly: what it kept is dropped.
    void abandon();

    /// Of the last completed assembly: its element systems, and how many of them took a block
    /// of the assembly before.
    std::size_t get_count() const { return last_count; }
    std::size_t get_reused() const { return last_reused; }

private:
    struct Kept {
        Key key;
        std::size_t hash = 0;
        std::shared_ptr<const Block> block;
        bool reused = false;
    };

    /// The block with this key among `kept`, or null.
    static std::shared_ptr<const Block> find_in(const std::vector<Kept>& kept, const Key& key,
                                                std::size_t key_hash);

    const CondensedElementStore* companion = nullptr;
    const WeakForm<Scalar>* weak_form = nullptr;
    double time = 0.0;
    double time_step = 0.0;
    /// The blocks of the last completed assembly, in the order of their hashes.
    std::vector<Kept> blocks;
    std::vector<Kept> fresh;
    std::size_t last_count = 0;
    std::size_t last_reused = 0;
};

extern template class StaticCondensation<double>;
extern template class CondensedElementStore<double>;

} // namespace Vosmek::Vosmek2D
