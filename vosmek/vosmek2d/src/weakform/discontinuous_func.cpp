/*
 * Joins a function's records from the two sides of an edge and presents both in the point order of
 * the central side. The constructors take the records over; take_central and take_neighbor set the
 * pointers that readers use, and a neighbour that runs the other way gets reversed copies. From
 * then on such a neighbour exists twice, in its record and in the copies, and subtract has to
 * change both. free_fn ends the ownership and nulls the pointers.
 */
#include "weakform/discontinuous_func.h"

#include "common/exceptions.h"
#include "common/memory.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
DiscontinuousFunc<Scalar>::DiscontinuousFunc(Func<Scalar>* central, Func<Scalar>* neighbor,
                                             bool reverse)
    : Func<Scalar>(central->np, central->nc), reverse_neighbor_side(reverse)
{
    take_central(central);
    try {
        take_neighbor(neighbor);
    } catch (...) {
        // A constructor that throws gets no destructor call, so the records already taken over are
        // released here; the caller must not delete them again.
        free_fn();
        throw;
    }
}

template <typename Scalar>
DiscontinuousFunc<Scalar>::DiscontinuousFunc(Func<Scalar>* fn, bool on_neighbor, bool reverse)
    : Func<Scalar>(fn->np, fn->nc), reverse_neighbor_side(reverse)
{
    if (!on_neighbor) {
        take_central(fn);
        return;
    }
    try {
        take_neighbor(fn);
    } catch (...) {
        free_fn();
        throw;
    }
}

template <typename Scalar> DiscontinuousFunc<Scalar>::~DiscontinuousFunc()
{
    free_fn();
}

template <typename Scalar> void DiscontinuousFunc<Scalar>::take_central(Func<Scalar>* fn)
{
    central_fn = fn;
    val = fn->val;
    dx = fn->dx;
    dy = fn->dy;
}

template <typename Scalar> void DiscontinuousFunc<Scalar>::take_neighbor(Func<Scalar>* fn)
{
    // Set before the allocations below, so that free_fn still finds the record if one of them
    // throws.
    neighbor_fn = fn;
    if (!reverse_neighbor_side) {
        val_neighbor = fn->val;
        dx_neighbor = fn->dx;
        dy_neighbor = fn->dy;
        return;
    }
    // The neighbour's points run the other way along the edge: point i of the central side is
    // point np - 1 - i of the neighbour.
    const int np = fn->np;
    val_neighbor = malloc_with_check<Scalar>(np);
    dx_neighbor = malloc_with_check<Scalar>(np);
    dy_neighbor = malloc_with_check<Scalar>(np);
    for (int i = 0; i < np; i++) {
        val_neighbor[i] = fn->val[np - 1 - i];
        dx_neighbor[i] = fn->dx[np - 1 - i];
        dy_neighbor[i] = fn->dy[np - 1 - i];
    }
}

template <typename Scalar> void DiscontinuousFunc<Scalar>::subtract(const DiscontinuousFunc& other)
{
    if (central_fn != nullptr && other.central_fn != nullptr)
        central_fn->subtract(*other.central_fn);
    if (neighbor_fn != nullptr && other.neighbor_fn != nullptr) {
        if (reverse_neighbor_side != other.reverse_neighbor_side) {
            subtract_aligned_neighbor(other);
            return;
        }
        neighbor_fn->subtract(*other.neighbor_fn);
        // Without reversal val_neighbor points into the record just changed, and this loop would
        // subtract a second time.
        if (reverse_neighbor_side) {
            const int np = neighbor_fn->np;
            for (int i = 0; i < np; i++) {
                val_neighbor[i] -= other.val_neighbor[i];
                dx_neighbor[i] -= other.dx_neighbor[i];
                dy_neighbor[i] -= other.dy_neighbor[i];
            }
        }
    }
}

template <typename Scalar>
void DiscontinuousFunc<Scalar>::subtract_aligned_neighbor(const DiscontinuousFunc& other)
{
    // The two neighbour records run different ways along the edge: combine them in the central
    // order, in which `val_neighbor` of both sides runs.
    const int np = neighbor_fn->np;
    if (np != other.neighbor_fn->np)
        throw Exceptions::Exception("Unable to subtract a function due to a different number of "
                                    "integration points (this: %d, other: %d)",
                                    np, other.neighbor_fn->np);
    for (int i = 0; i < np; i++) {
        val_neighbor[i] -= other.val_neighbor[i];
        dx_neighbor[i] -= other.dx_neighbor[i];
        dy_neighbor[i] -= other.dy_neighbor[i];
    }
    if (!reverse_neighbor_side)
        return; // the aligned arrays are the record's own
    // Puts the result back in the record's own order. With np = 3, copies {3, 2, 1} minus {1, 1,
    // 0} leave {2, 1, 1}, and the record becomes {1, 1, 2}.
    for (int i = 0; i < np; i++) {
        neighbor_fn->val[np - 1 - i] = val_neighbor[i];
        neighbor_fn->dx[np - 1 - i] = dx_neighbor[i];
        neighbor_fn->dy[np - 1 - i] = dy_neighbor[i];
    }
}

template <typename Scalar> void DiscontinuousFunc<Scalar>::release_reversed()
{
    // The flag alone tells whether these arrays are owned, so it must not change after
    // construction. After a partly failed take_neighbor some are still null, which delete[]
    // accepts.
    if (reverse_neighbor_side) {
        delete[] val_neighbor;
        delete[] dx_neighbor;
        delete[] dy_neighbor;
    }
    val_neighbor = dx_neighbor = dy_neighbor = nullptr;
}

// Nulling the pointers makes a second call, such as the destructor's after an explicit one, do
// nothing.
template <typename Scalar> void DiscontinuousFunc<Scalar>::free_fn()
{
    delete central_fn;
    central_fn = nullptr;
    val = dx = dy = nullptr;
    delete neighbor_fn;
    neighbor_fn = nullptr;
    release_reversed();
}

template class DiscontinuousFunc<double>;

} // namespace Vosmek::Vosmek2D
