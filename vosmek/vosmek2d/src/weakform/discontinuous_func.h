#pragma once

#include "weakform/func.h"

namespace Vosmek::Vosmek2D
{

/// The values of a function on both sides of an inner edge: on the central element and on the
/// neighbour across the edge, either of which may be absent.
///
/// `val`, `dx` and `dy` point into the central record; `val_neighbor`, `dx_neighbor` and
/// `dy_neighbor` into the neighbour record or, when the neighbour's points run the other way
/// along the edge, into reversed copies that this object owns. The object owns both records.
template <typename Scalar> class DiscontinuousFunc : public Func<Scalar>
{
public:
    /// Both sides; takes ownership of both records. The point and component counts are the
    /// central record's.
    DiscontinuousFunc(Func<Scalar>* central, Func<Scalar>* neighbor, bool reverse = false);
    /// One side; takes ownership of the record. With `on_neighbor` false it is the central one
    /// and the neighbour pointers stay null, with true the neighbour one and the central pointers
    /// stay null.
    DiscontinuousFunc(Func<Scalar>* fn, bool on_neighbor, bool reverse = false);
    DiscontinuousFunc(const DiscontinuousFunc&) = delete;
    DiscontinuousFunc& operator=(const DiscontinuousFunc&) = delete;
    virtual ~DiscontinuousFunc();

    /// Subtracts side by side: the central records when both have one, the neighbour records
    /// when both have one, and the reversed copies when this side is reversed. Neighbour records
    /// that run different ways along the edge are combined point by point in the central order.
    void subtract(const DiscontinuousFunc& other);
    /// Releases both records and the reversed copies.
    void free_fn();

    Func<Scalar>* central_fn = nullptr;
    Func<Scalar>* neighbor_fn = nullptr;

    Scalar* val = nullptr;
    Scalar* dx = nullptr;
    Scalar* dy = nullptr;
    Scalar* val_neighbor = nullptr;
    Scalar* dx_neighbor = nullptr;
    Scalar* dy_neighbor = nullptr;

    bool reverse_neighbor_side;

private:
    void take_central(Func<Scalar>* fn);
    void take_neighbor(Func<Scalar>* fn);
    void release_reversed();
    void subtract_aligned_neighbor(const DiscontinuousFunc& other);
};

} // namespace Vosmek::Vosmek2D
