#pragma once
// The exchange structure of the triangulation layer: plain arrays, as a C program would hold them.

/// Input and output of `triangulate`. Every array is allocated with `malloc`; arrays that
/// `triangulate` fills in its output are allocated by it and released by the caller with `free`.
/// Corner, segment, edge and neighbour indices count from 0 with the switch "z", from 1 without.
struct triangulateio {
    double* pointlist = nullptr;          ///< x, y of each point (2 per point)
    double* pointattributelist = nullptr; ///< not supported: must be null or empty on input
    int* pointmarkerlist = nullptr;       ///< one marker per point, or null
    int numberofpoints = 0;
    int numberofpointattributes = 0;

    int* trianglelist = nullptr; ///< `numberofcorners` indices per triangle, counter-clockwise
    double* triangleattributelist = nullptr; ///< regional attribute per triangle (switch "A")
    double* trianglearealist = nullptr;      ///< not read, not written
    int* neighborlist = nullptr; ///< 3 per triangle: the triangle opposite corner j, or -1
    int numberoftriangles = 0;
    int numberofcorners = 0; ///< 3, or 6 with "o2": corners a, b, c, then m_bc, m_ca, m_ab
    int numberoftriangleattributes = 0;

    int* segmentlist = nullptr; ///< 2 point indices per segment
    int* segmentmarkerlist = nullptr;
    int numberofsegments = 0;

    double* holelist = nullptr; ///< x, y of a point inside each hole (input only)
    int numberofholes = 0;

    double* regionlist = nullptr; ///< x, y, attribute, area constraint of each region (input only)
    int numberofregions = 0;

    int* edgelist = nullptr; ///< 2 point indices per edge (switch "e")
    int* edgemarkerlist = nullptr;
    double* normlist = nullptr; ///< not read, not written
    int numberofedges = 0;
};
