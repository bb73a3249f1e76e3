/*
 * Keeps a function's point values inside the record and lets named pointers look into that
 * storage. Each constructor aims the pointers, and copying moves counts and values but not
 * pointers. Sums and differences share one routine that checks the counts, then changes this
 * record in place.
 */
#include "weakform/func.h"

#include "common/exceptions.h"

#include <algorithm>

namespace Vosmek::Vosmek2D
{

template <typename Scalar> Func<Scalar>::Func() : np(-1), nc(-1)
{
    point_views();
}

template <typename Scalar>
Func<Scalar>::Func(int num_points, int num_components) : np(num_points), nc(num_components)
{
    point_views();
}

template <typename Scalar> Func<Scalar>::Func(const Func& other) : np(other.np), nc(other.nc)
{
    // Copied pointers would still lead into `other` and dangle once it is gone.
    point_views();
    std::copy(&other.values[0][0], &other.values[0][0] + 4 * V2D_MAX_POINTS, &values[0][0]);
}

template <typename Scalar> Func<Scalar>& Func<Scalar>::operator=(const Func& other)
{
    np = other.np;
    nc = other.nc;
    // All four arrays are copied whatever `np` is; the pointers already aim at this record's own
    // storage.
    std::copy(&other.values[0][0], &other.values[0][0] + 4 * V2D_MAX_POINTS, &values[0][0]);
    return *this;
}

template <typename Scalar> void Func<Scalar>::point_views()
{
    val = val0 = values[0];
    dx = val1 = values[1];
    dy = curl = values[2];
    div = values[3];
}

template <typename Scalar> void Func<Scalar>::subtract(const Func& other)
{
    combine(other, -1.0, "subtract");
}

template <typename Scalar> void Func<Scalar>::add(const Func& other)
{
    combine(other, 1.0, "add");
}

template <typename Scalar>
void Func<Scalar>::combine(const Func& other, double sign, const char* verb)
{
    // Both checks come before the first write, so a throw leaves the values unchanged.
    if (np != other.np)
        throw Exceptions::Exception("Unable to %s a function due to a different number of "
                                    "integration points (this: %d, other: %d)",
                                    verb, np, other.np);
    if (nc != other.nc)
        throw Exceptions::Exception("Unable to %s a function due to a different number of "
                                    "components (this: %d, other: %d)",
                                    verb, nc, other.nc);
    // The scalar view uses the first three arrays, the vector view all four; the shared storage
    // means each array is visited once whichever view is meant.
    const int arrays = nc == 1 ? 3 : (nc == 2 ? 4 : 0);
    // With `nc` 2, all four arrays are combined; a count of -1 gives `arrays` = 0, so nothing
    // changes.
    for (int a = 0; a < arrays; a++)
        for (int i = 0; i < np; i++)
            values[a][i] += sign * other.values[a][i];
}

template class Func<double>;

} // namespace Vosmek::Vosmek2D
