/*
 * Presents an edge's geometry together with its neighbour by copying the wrapped record's pointers
 * and markers into the base part, so readers of Geom<T> need no indirection.
 */
#include "weakform/interface_geom.h"

namespace Vosmek::Vosmek2D
{

template <typename T>
InterfaceGeom<T>::InterfaceGeom(Geom<T>* geom, int neighb_marker, int neighb_id, T neighb_diam)
    : wrapped(geom), neighb_marker(neighb_marker), neighb_id(neighb_id), neighb_diam(neighb_diam)
{
    // Only pointers are copied here, so both records refer to the same arrays.
    this->x = geom->x;
    this->y = geom->y;
    this->nx = geom->nx;
    this->ny = geom->ny;
    this->tx = geom->tx;
    this->ty = geom->ty;
    this->id = geom->id;
    this->isurf = geom->isurf;
    this->elem_marker = geom->elem_marker;
    this->edge_marker = geom->edge_marker;
    this->orientation = geom->orientation;
}

template <typename T> void InterfaceGeom<T>::free()
{
    // The null check makes a repeated free() harmless.
    if (wrapped != nullptr) {
        wrapped->free();
        delete wrapped;
        wrapped = nullptr;
    }
    // These aliases would dangle once the wrapped record has freed the arrays.
    this->x = this->y = this->nx = this->ny = this->tx = this->ty = nullptr;
}

template <typename T> void InterfaceGeom<T>::free_shallow()
{
    delete wrapped;
    wrapped = nullptr;
}

template class InterfaceGeom<double>;

} // namespace Vosmek::Vosmek2D
