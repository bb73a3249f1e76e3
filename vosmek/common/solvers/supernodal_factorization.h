#pragma once

struct cholmod_factor_struct;
struct cholmod_sparse_struct;

namespace Vosmek::Solvers
{

/// The numeric supernodal Cholesky factorization P A P^T = L L^T into a factor that CHOLMOD has
/// analysed, by subtrees of the supernodes' elimination tree on the engine's threads.
///
/// CHOLMOD factorizes one supernode after the other on the calling thread; only the dense
/// products of its largest supernodes reach the engine's threads, and on the nested dissection
/// order of a 2-D mesh its factorization took as long on 8 threads as on one. Each supernode is
/// factorized left-looking: its columns of P A P^T, less the updates of every supernode that has
/// rows in them (in increasing order of those supernodes), then the Cholesky factorization of
/// its diagonal block and the triangular solve of the rows below. A supernode needs only its
/// descendants, so the subtrees of at most a fixed share of the work (the pieces) are
/// factorized at once, one piece per thread; the supernodes above them (the top) follow one by
/// one, the rows of each split into blocks of fixed size that the threads take. Every entry is
/// computed by the same operations in the same order on any number of threads, so the factor
/// is the same to the last bit; it equals CHOLMOD's to round-off.
///
/// @param lower the lower triangle of P A P^T, compressed columns with sorted rows
/// @param factor a numeric supernodal LL' factor of real doubles (its values are overwritten),
///        with its supernodes in a postorder of their tree
/// @param threads the engine's thread count
/// @return the first column whose pivot is not positive (then the factor holds no factor), or
///         the matrix size
int factorize_supernodes(const cholmod_sparse_struct& lower, cholmod_factor_struct* factor,
                         int threads);

/// Whether a supernodal factor is large enough for factorize_supernodes: from 4e7 entries on,
/// the factors of nested dissection orders, where on 8 threads it takes half of CHOLMOD's time
/// and on one no longer. On the smaller factors of AMD's orders CHOLMOD's factorization is the
/// faster on one thread (by a fifth at 2.5e7 entries). The choice depends on the factor alone,
/// so the numbers are the same on any number of threads.
bool factorized_by_engine(const cholmod_factor_struct* factor);

namespace Testing
{

/// While an object of this class lives, factorized_by_engine holds for every supernodal factor:
/// tests reach the engine's factorization with small matrices.
class EngineFactorizesSupernodes
{
public:
    EngineFactorizesSupernodes();
    ~EngineFactorizesSupernodes();
    EngineFactorizesSupernodes(const EngineFactorizesSupernodes&) = delete;
    EngineFactorizesSupernodes& operator=(const EngineFactorizesSupernodes&) = delete;
};

} // namespace Testing

} // namespace Vosmek::Solvers
