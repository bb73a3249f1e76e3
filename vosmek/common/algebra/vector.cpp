/*
 * Builds the whole-vector copies and additions from the virtual get, set and single-entry add, so
 * a derived class that supplies entry access gets them and may override them.
 */
#include "common/algebra/vector.h"

#include "common/exceptions.h"

namespace Vosmek::Algebra
{

template <typename Scalar> Vector<Scalar>::Vector(unsigned int size) : size(size) {}

template <typename Scalar> Vector<Scalar>::~Vector() = default;

template <typename Scalar> void Vector<Scalar>::finish() {}

template <typename Scalar> void Vector<Scalar>::assign_from(const Scalar* v)
{
    for (unsigned int i = 0; i < size; i++)
        set(i, v[i]);
}

template <typename Scalar> void Vector<Scalar>::assign_from(const Vector<Scalar>* vec)
{
    // Checked before the first write, so a size mismatch throws with this vector unchanged.
    if (vec->get_size() != size)
        throw Exceptions::LengthException(1, vec->get_size(), size);
    for (unsigned int i = 0; i < size; i++)
        set(i, vec->get(i));
}

template <typename Scalar> void Vector<Scalar>::add_from(const Scalar* v)
{
    for (unsigned int i = 0; i < size; i++)
        add(i, v[i]);
}

template <typename Scalar> void Vector<Scalar>::add_from(const Vector<Scalar>* vec)
{
    if (vec->get_size() != size)
        throw Exceptions::LengthException(1, vec->get_size(), size);
    for (unsigned int i = 0; i < size; i++)
        add(i, vec->get(i));
}

// The template bodies are visible only here, so another scalar type needs its own instantiation
// line to link.
template class Vector<double>;

} // namespace Vosmek::Algebra
