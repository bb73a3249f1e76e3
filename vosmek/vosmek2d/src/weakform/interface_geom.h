#pragma once

#include "weakform/geom.h"

namespace Vosmek::Vosmek2D
{

/// The geometry of the points of an inner edge seen from one side, with the element on the other
/// side. It shares the arrays of the wrapped record and takes the wrapped record over: free()
/// releases both the arrays and the wrapped record, free_shallow() only the wrapped record.
template <typename T> class InterfaceGeom : public Geom<T>
{
public:
    /// @param geom the edge geometry of the central side; owned from now on.
    InterfaceGeom(Geom<T>* geom, int neighb_marker, int neighb_id, T neighb_diam);

    int get_neighbor_marker() const override { return neighb_marker; }
    int get_neighbor_id() const override { return neighb_id; }
    T get_neighbor_diam() const override { return neighb_diam; }

    /// Frees and deletes the wrapped record (which owns the shared arrays).
    void free() override;
    /// Deletes the wrapped record and leaves the arrays alone.
    void free_shallow() override;

    Geom<T>* wrapped;
    int neighb_marker;
    int neighb_id;
    T neighb_diam;
};

} // namespace Vosmek::Vosmek2D
