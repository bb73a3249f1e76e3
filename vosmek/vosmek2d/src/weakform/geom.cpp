/*
 * Answers neighbour queries on a plain record by throwing one shared exception, and releases the
 * point arrays only on an explicit call.
 */
#include "weakform/geom.h"

#include "common/exceptions.h"

namespace Vosmek::Vosmek2D
{

namespace
{

[[noreturn]] void no_neighbor()
{
    throw Exceptions::Exception(
        "Neighboring elements are not defined and so are not function traces on their "
        "interface. Did you forget setting V2D_ANY_INNER_EDGE in add_matrix/vector_form?");
}

} // namespace

Geom<double>::Geom() = default;

Geom<double>::~Geom() = default;

int Geom<double>::get_neighbor_marker() const
{
    no_neighbor();
}

int Geom<double>::get_neighbor_id() const
{
    no_neighbor();
}

double Geom<double>::get_neighbor_diam() const
{
    no_neighbor();
}

void Geom<double>::free()
{
    // Nulling each pointer lets a second call pass, as delete[] ignores null; the arrays must come
    // from new[].
    for (double** array : {&x, &y, &nx, &ny, &tx, &ty}) {
        delete[] * array;
        *array = nullptr;
    }
}

void Geom<double>::free_shallow() {}

} // namespace Vosmek::Vosmek2D
