#pragma once

namespace Vosmek::Vosmek2D
{

/// Walks the packed orders (h + 32 * v) from a start order to an end order and writes each one
/// into a target.
///
/// Isotropic walks raise h and v together and stop when either reaches its end; anisotropic
/// walks run h fastest over [hs, he], then v over [vs, ve].
class OrderIterator
{
public:
    /// Sets the target to the start order.
    /// @param start_order, end_order packed orders
    /// @param target written after every step; not owned, must outlive the iterator
    OrderIterator(int start_order, int end_order, bool isotropic, int* target);

    /// Moves to the next order. @return false (and stays) when the walk is over.
    bool next();
    /// Back to the start order.
    void reset();
    /// @return the current packed order.
    int quad_order() const;

private:
    void write() const;

    int start_h, start_v;
    int end_h, end_v;
    int h, v;
    bool isotropic;
    int* target;
};

} // namespace Vosmek::Vosmek2D
