#pragma once

#include "common/ord.h"

namespace Vosmek::Vosmek2D
{

/// Geometry of the integration points of an element or of one of its edges, as a form receives
/// it. Only Geom<double> and Geom<Ord> exist.
template <typename T> class Geom;

/// Coordinates of the points, and on edges the unit normal and tangent, with the element's
/// identity and markers.
///
/// The arrays are released by free(), never by the destructor: a record that only shares the
/// arrays of another (InterfaceGeom) must not release them. Callers release a record with free()
/// followed by delete.
template <> class Geom<double>
{
public:
    /// Null arrays, id 0, volume edge index 4, edge marker -1, orientation 0.
    Geom();
    Geom(const Geom&) = delete;
    Geom& operator=(const Geom&) = delete;

    /// Marker, id and diameter of the element on the other side of an inner edge.
    /// @throws Exceptions::Exception for a record without a neighbour (everything but
    ///         InterfaceGeom)
    virtual int get_neighbor_marker() const;
    virtual int get_neighbor_id() const;
    virtual double get_neighbor_diam() const;

    virtual ~Geom();

    /// Releases the six arrays.
    virtual void free();
    /// Releases what the record owns beyond shared arrays; nothing here.
    virtual void free_shallow();

    /// Physical coordinates of the points.
    double* x = nullptr;
    double* y = nullptr;
    /// Unit outer normal; edges only, null otherwise.
    double* nx = nullptr;
    double* ny = nullptr;
    /// Unit tangent; edges only, null otherwise.
    double* tx = nullptr;
    double* ty = nullptr;
    /// Id of the element.
    int id = 0;
    /// Edge index on edges; 4 for the element interior.
    int isurf = 4;
    /// Internal marker of the element.
    int elem_marker = 0;
    /// On edges the marker the caller gave; -1 for the element interior.
    int edge_marker = -1;
    /// On edges: 1 when the first vertex of the edge has the larger vertex id, else 0.
    int orientation = 0;
};

/// The geometry seen by the order computation: every entry is an order.
template <> class Geom<Ord>
{
public:
    Geom() = default;

    Ord x;
    Ord y;
    Ord nx;
    Ord ny;
    Ord tx;
    Ord ty;
    int id = 0;
    int isurf = 4;
    int elem_marker = 0;
    int edge_marker = -1;
    int orientation = 0;
};

} // namespace Vosmek::Vosmek2D
